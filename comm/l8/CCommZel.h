// CCommZel: the connection server object. Every request runs in the call frame (nesting
// count, port taken and given back on every path, a catch-all that turns an escaping
// exception into a status), requests that change a controller check the caller's
// semaphore entry for the destination first, and the protocol server's events are passed
// on to the clients' sinks.
#pragma once

#include "CDebounceThread.h"
#include "CModemLine.h"
#include "CProcessWatcher.h"
#include "CommZelAsi.h"

#include <LinkeightInterfaces/ICommZel.h>
#include <Featserver/IDeviceZelFeatures.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CCommZelEventRelay;
class CSysRead;

class CCommZel final : public ZelComObject<CCommZel, ICommZel, ICommZelUDM, ICommZelModem, ICommZelSilentModem,
                                           ICommZelAsi, IConnectionPointContainer, INotifyZel, ICommZelHostEvent>
{
public:
    static constexpr CLSID clsid = CLSID_CommZel;

    // How the protocol server is created; the default creates it by its class id. Tests and
    // the simulated host hand in one over a simulated controller.
    using ProtocolServerFactory = std::function<HRESULT(ICommZelL7** ppServer)>;
    static void SetProtocolServerFactory(ProtocolServerFactory factory);
    // How the device feature server is found; the default creates it by its class id. A
    // factory that fails (or gives none) means no feature server: the services then take
    // the answers meant for a controller without a feature record.
    using FeatureServerFactory = std::function<HRESULT(IDeviceZelFeatureServer** ppServer)>;
    static void SetFeatureServerFactory(FeatureServerFactory factory);
    // The check interval and the pause of the client-process watch (5000 and 1000 ms).
    static void SetProcessWatchIntervals(CProcessWatcher::Intervals intervals);

    // The modem dialogs (the settings sheet, the connection dialog) belong to the user
    // interface, which hands them in; without them nothing is shown. The connection dialog
    // says whether it ended with OK.
    using ModemSheetRunner = std::function<void(LONG locale)>;
    using ConnectionDialogRunner = std::function<bool(CCommZel* server, LONG locale, LONG mainWnd, bool silent)>;
    static void SetModemDialogs(ModemSheetRunner sheet, ConnectionDialogRunner dialog);
    // The IP address browser dialog: a runner that shows it in a language, with or without
    // the TSAP fields and with a help context, and says whether the user confirmed; it then
    // gives the chosen address (as the socket functions hold it) and the local and remote
    // TSAP texts ("10.00": two hexadecimal digits, a separator, two more). Without one
    // nothing is shown and nothing is chosen.
    struct IPAddressChoice
    {
        DWORD ipAddress = 0;
        std::string localTsap;
        std::string remoteTsap;
    };
    using IPAddressBrowserRunner =
        std::function<bool(LONG locale, LONG helpContext, bool showSAPs, IPAddressChoice* choice)>;
    static void SetIPAddressBrowser(IPAddressBrowserRunner runner);
    // The interface-setting program: a runner that shows it for an access point in a
    // language and says whether it could; without one the program counts as not installed.
    using SettingsProgramRunner = std::function<bool(const std::string& accessPoint, const std::string& language)>;
    static void SetSettingsProgram(SettingsProgramRunner runner);

    // "<type> REL <release>" from the 16 type and 4 release characters of the controller's
    // identification; both texts are changed in place.
    static HRESULT FormatDeviceType(std::string& type, std::string& release);
    // S_OK, or eCOMMZel_ERROR_IM_PLACEMENT when among the first four module positions of
    // the 14 module bytes an intelligent module follows a plain one.
    static HRESULT CheckIntelligentModulePlacement(const BYTE* moduleBytes, bool imAddressingSupported);

    CCommZel();
    ~CCommZel() override;
    HRESULT FinalConstruct();

    // One semaphore entry: the owner's process id, its lock count and the destination it holds.
    struct SemaphoreEntry
    {
        LONG owner;
        LONG count;
        sCOMMZel_NETWORK_INFO dest;
    };
    std::vector<SemaphoreEntry> Semaphores() const;
    std::vector<LONG> ClientProcesses() const;
    int CallNesting() const { return m_nNesting; }
    CDebounceThread* Debounce() const { return m_pDebounce.get(); }
    // The modem line controller, for the connection dialog.
    CModemLine& ModemLine() { return m_modemLine; }
    CProcessWatcher* ProcessWatcher() const { return m_pWatcher.get(); }
    bool ClosePending() const;
    static bool SameDestination(const sCOMMZel_NETWORK_INFO& a, const sCOMMZel_NETWORK_INFO& b);

    // ICommZel
    HRESULT BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                        LONG* pbExists) override;
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                        BYTE** ppbyBlockBuffer, int* pnBytesReturned) override;
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, BYTE* pbyBlockBuffer,
                          int nBytes) override;
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                        LONG eBlockStatus) override;
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                               sCOMMZel_SYSTEMTIME* psCreateTime, sCOMMZel_SYSTEMTIME* psModifyTime) override;
    HRESULT Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs, int* pnNumofSDBs) override;
    HRESULT Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                       int* pnNumberOfBlocks) override;
    HRESULT Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                       sCOMMZel_DIR3_DATA* psData) override;
    HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_BLOCK_INFORMATION** ppsaBlockInfo,
                         int* pnNumBlockElements) override;
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                  int nEntries) override;
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) override;
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                  int nEntries) override;
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) override;
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, LONG nBlockNumber, BYTE* pbyBlockBuffer, int nBlockLen,
                         BYTE* pbyEdgeTable, int nEdgeLen) override;
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, LONG nBlockNumber, BYTE** ppbyEdgeTable,
                         int* pnBytesReturned) override;
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) override;
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) override;
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* psData) override;
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA* psData) override;
    HRESULT SetAccessPointByName(const WCHAR* pszAccessPointName) override;
    HRESULT Authorize(sCOMMZel_NETWORK_INFO sDestInfo, const char* szPassword) override;
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) override;
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG* peOpMode) override;
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG eOpMode) override;
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MC_DATA* psData) override;
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PROGRAM_MC_DATA sMCData) override;
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) override;
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) override;
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO sDestInfo, LONG nCount) override;
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO sDestInfo, int* pnCurPortNum, int* pnPortsAvailable) override;
    HRESULT ValidateBaudRate(LONG eBaud, LONG* pbIsValid) override;
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements,
                               int* pnElementsReturned, int* pnBytesReturned) override;
    HRESULT DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* pasMemory, int nElements) override;
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) override;
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetServerObject(REFIID rServerIID, void** pIServerObject) override;
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) override;
    HRESULT DecodeAnyPointer(BYTE* pbyData, int nSize, sCOMMZel_MEM_STRUCT* psMemArea) override;
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddrStruct, int nElements, BYTE** ppbyData,
                                          int* pnDataSize) override;
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize, sCOMMZel_ADDRESS_STRUCT* psAddrStruct) override;
    HRESULT CloseAllDevices(LONG lProcessID) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) override;
    HRESULT LockSemaphore(LONG lProcessID) override;
    HRESULT UnlockSemaphore(LONG lProcessID) override;
    HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) override;
    HRESULT AddProcessID(LONG lProcessID) override;
    HRESULT DelProcessID(LONG lProcessID) override;
    HRESULT SetHostThreadID(LONG lHostHandle) override;
    HRESULT DeBounce(LONG lTimeout, LONG lProcessID) override;
    HRESULT RunDvPCInterface(LONG lLocaleID) override;
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber) override;
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_FORCE_LOCATIONS** ppInputForceInfo,
                            int* nNumInElements, sCOMMZel_FORCE_LOCATIONS** ppOutputForceInfo, int* nNumOutElements,
                            sCOMMZel_MEM_STRUCT** ppMemoryForceInfo, int* nNumMemoryElements) override;
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** paOutputTable, int* pnElements, BYTE* pbyFreezeFlag,
                            int* pnTableSize) override;
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyOutputTable, int nSize) override;
    HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_RME_INFORMATION* psData) override;
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO sDestInfo, WCHAR** ppszDeviceType,
                            WCHAR** ppszDeviceVersion) override;
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DEVICE_ERROR_INFORMATION* psData) override;
    HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetDeviceIdentities(LONG bAutoBaud, LONG bNewDeviceList, sCOMMZel_DEVICE_LIFE_LIST** paData,
                                int* pnNumberOfDevices) override;
    HRESULT ClearDeviceIdentitiesCache() override;
    HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PLC_SCAN_TIMES* psData) override;
    HRESULT GetL3Info(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_L3_INFO** ppsData) override;
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DEVICE_INFORMATION** ppDeviceInfo,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION** paDeviceModInfo, int* nNumModElements) override;
    HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                            sCOMMZel_DP_MODULE_INFO** ppsData) override;
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                sCOMMZel_MOTION_MODULE_INFO** ppsData) override;
    HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                               sCOMMZel_MODEM_MODULE_INFO** ppsData) override;
    HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                sCOMMZel_INTELLIGENT_MODULE_HEADER** ppsData) override;
    HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                  sCOMMZel_ETHERNET_MODULE_INFO** ppsData) override;
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* psDestInfo, LONG lLocaleID, LONG lHelpContext,
                                 LONG bShowSAPs) override;
    HRESULT Advise(LONG_PTR hWindowToAdvise) override;
    HRESULT Unadvise(LONG_PTR hWindowToUnadvise) override;
    // The advised windows and threads, in the order of registration.
    std::vector<LONG_PTR> AdvisedWindows() const;
    HRESULT GetErrorString(LONG lLocaleID, HRESULT hrErrCode, WCHAR** ppszError) override;
    HRESULT SetDefaultLocale(LONG lLocaleID) override;

    // ICommZelUDM (GetAllBlocks is the one of ICommZel)
    HRESULT MustReadForceInfo(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbReadForceFromPLC, LONG* pbIsFirstGen) override;
    HRESULT GetUDMInformation(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                              sCOMMZel_UDM_INFORMATION* pUDMInfo) override;
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs) override;

    // ICommZelModem
    HRESULT Configure(LONG lLocaleID) override;
    HRESULT Connect(LONG lLocaleID, LONG lhMainWnd) override;
    HRESULT Disconnect(LONG lLocaleID, LONG lhMainWnd) override;
    HRESULT IsConfigured(LONG* pbIsConfigured) override;
    HRESULT IsConnected(LONG* pbIsConnected) override;
    HRESULT ProgramRemote(LONG bBrightcord, LONG b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                          BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer, LONG lProcessID) override;

    // ICommZelSilentModem
    HRESULT GetCurrConnectionName(WCHAR** ppszConnectionName) override;
    HRESULT ConnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) override;
    HRESULT DisconnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) override;

    // ICommZelAsi: each step of the exchange is a request of its own.
    HRESULT GetASiMasterVersion(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                int nInputOffset, int nOutputOffset, WCHAR** ppstrVersion) override
    {
        return CommZelAsiMasterVersion(this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset},
                                       ppstrVersion);
    }
    HRESULT ChangeASiSlaveAddress(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                  int nInputOffset, int nOutputOffset, BYTE byOldAddr, BYTE byNewAddr) override
    {
        return CommZelAsiChangeSlaveAddress(
            this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset}, byOldAddr, byNewAddr);
    }
    HRESULT GetASiExtTotalConfiguration(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                        int nInputOffset, int nOutputOffset,
                                        sASI_EXT_TOTAL_CONFIG** sTotalConfig) override
    {
        return CommZelAsiExtTotalConfiguration(
            this, sDestInfo, {nStatusOffset, nControlOffset, nInputOffset, nOutputOffset}, sTotalConfig);
    }

    // Reads one station's identity, keeps it in the identity cache and returns it.
    sCOMMZel_DEVICE_LIFE_LIST IdentifyStation(const sCOMMZel_DEVICE& device);
    // The controller generation named by a device type text.
    static LONG BasePlcType(const char* deviceType);

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // INotifyZel: the protocol server's events, passed on to this object's sinks.
    HRESULT FoundStation(sCOMMZel_DEVICE* psDevInfo) override;
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* psDevInfo) override;
    HRESULT UpdateAddress(sCOMMZel_DEVICE* psDevInfo) override;
    HRESULT TransferTotal(int* pnBytes) override;
    HRESULT Transferred(int* pnBytes) override;

    // ICommZelHostEvent
    HRESULT SetQuitEvent(LONG_PTR hQuitEvent) override;

private:
    // Every request runs between these: the nesting count, and the single-access test for
    // the requests that need the access point to themselves.
    HRESULT EnterCall(bool singleAccess);
    HRESULT LeaveCall(HRESULT status);
    template <class Work> HRESULT Frame(Work&& work, bool singleAccess = false);
    template <class Work> HRESULT PortFrame(Work&& work);
    // The frame the intelligent-module records share: the offset checked, the module header
    // and the record's own items read (addItems), a record made, its header taken and the
    // rest filled in (fill) before it is handed out.
    template <class Record, class AddItems, class Fill>
    HRESULT ReadModuleRecord(const sCOMMZel_NETWORK_INFO& d, int off, Record** ppsData, AddItems addItems, Fill fill);
    HRESULT CheckDestination(const sCOMMZel_NETWORK_INFO& dest);
    // The call frame of a request that changes or watches one controller: the destination
    // is checked first, then (withPort) the port is taken around the work.
    template <class Work> HRESULT DestFrame(const sCOMMZel_NETWORK_INFO& dest, bool withPort, Work&& work);
    // The feature test of a request: the destination's controller is identified and its
    // feature record asked. Without a feature server the request goes ahead; a false
    // answer gives eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED.
    HRESULT RequireFeature(const sCOMMZel_NETWORK_INFO& dest, HRESULT (IDeviceZelFeatures::*ask)(BOOL*));
    // The modem dialogs' frame: the call frame, the process-wide busy flags (one dialog at a
    // time; a second request returns the frame's result at once) and the construction status.
    template <class Work> HRESULT ModemDialogFrame(std::atomic<LONG>& busyFlag, Work&& work);
    // Whether the protocol server reports a modem connection (false without modem side).
    bool ModemConnected();
    bool ModemConfigured();
    // Before the devices close while a modem connection is up: every authorisation is given
    // back and the call ends.
    void EndModemConnection();
    // The name of the current connection when a modem connection is configured and up.
    std::string CurrentModemConnectionName();
    // Refuses a change of access point while a modem connection is up.
    HRESULT ModemAllowsAccessPointChange();
    void RememberModemPort();
    static void MapTypes(sCOMMZel_MEM_STRUCT* items, int count);

    // Controller identification and its feature record.
    HRESULT ReadDeviceIdentity(const sCOMMZel_NETWORK_INFO& dest, std::string* type, std::string* release);
    // The language table: one row per language the server speaks, its text file's language
    // code empty when the language has no texts here. The default language is the first
    // row with texts; eCOMMZel_ERROR_NO_LANGUAGES_FOUND when there is none.
    struct LanguageRow
    {
        LONG locale;
        std::string code;
    };
    HRESULT LoadLanguages();

    // The device feature server, created when first needed (null when there is none).
    CComPtr<IDeviceZelFeatureServer> FeatureServer();
    HRESULT SelectActualDevice(const sCOMMZel_NETWORK_INFO& dest, const std::string& type, const std::string& release);
    HRESULT IdentifyAndSelect(const sCOMMZel_NETWORK_INFO& dest);
    CComPtr<IDeviceZelFeatures> ActualDevice() const;
    HRESULT RebuildSystemBlock(const sCOMMZel_NETWORK_INFO& dest);
    // The expansion slots of the rack from the identification bytes (SMB 6 onwards) and the
    // I/O table words of the device read; the slots not reached keep zero.
    void DecodeModules(const sCOMMZel_NETWORK_INFO& dest, const std::string& type, const std::string& release,
                       const BYTE* identities, const CSysRead& read, sCOMMZel_DEVICE_MODULE_INFORMATION* modules,
                       sCOMMZel_DEVICE_INFORMATION* device);
    static void PostProcessModules(sCOMMZel_DEVICE_MODULE_INFORMATION* modules);
    HRESULT ClearOutputTable(const sCOMMZel_NETWORK_INFO& dest);

    CComPtr<ICommZelL7> m_l7;
    CComPtr<ICommZelL7NonPublic> m_l7Private;
    CComPtr<IDeviceZelFeatureServer> m_features;
    std::vector<LanguageRow> m_languages;
    std::string m_defaultLanguage;
    // The feature record of the controller identified last.
    CComPtr<IDeviceZelFeatures> m_actualDevice;
    // The identities of the stations found, by address (the IP value for TCP/IP stations).
    std::map<DWORD, sCOMMZel_DEVICE_LIFE_LIST> m_identities;
    // Connects the relay to the protocol server's events, once.
    HRESULT ConnectRelay();
    CCommZelEventRelay* m_relay = nullptr;
    // The windows and threads that receive station and progress messages (duplicates count).
    std::vector<LONG_PTR> m_advised;
    // Their number, so that progress at every exchange passes by when nobody is advised.
    std::atomic<std::size_t> m_nAdvised{0};
    DWORD m_dwRelayCookie = 0;
    ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
    mutable std::recursive_mutex m_lock;
    std::vector<SemaphoreEntry> m_semaphores;
    std::vector<LONG> m_clients;
    std::atomic<int> m_nNesting{0};
    bool m_bClosePending = false;
    LONG_PTR m_hIdleEvent = 0;
    // The result of the construction steps after the protocol server; the modem methods
    // answer with it first when it is a failure.
    HRESULT m_hrConstruct = S_OK;
    DWORD m_dwHostThreadId = 0;
    std::unique_ptr<CDebounceThread> m_pDebounce;
    std::unique_ptr<CProcessWatcher> m_pWatcher;
    LONG m_lSavedTimeout = 0;
    // The serial port of the access point, for the modem line's worker.
    std::atomic<LONG> m_nModemComPort{1};
    CComPtr<ICommZelL7Modem> m_l7Modem;
    CModemLine m_modemLine;
};

template <class Work> inline HRESULT CCommZel::Frame(Work&& work, bool singleAccess)
{
    HRESULT hr = EnterCall(singleAccess);
    if (FAILED(hr))
        return LeaveCall(hr);
    try
    {
        hr = work();
    }
    catch (...)
    {
        hr = eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT;
    }
    return LeaveCall(hr);
}

template <class Work> inline HRESULT CCommZel::PortFrame(Work&& work)
{
    return Frame(
        [&]() -> HRESULT
        {
            const HRESULT locked = m_l7->LockPort();
            if (FAILED(locked))
                return locked;
            struct Unlock
            {
                ICommZelL7* server;
                ~Unlock() { server->UnlockPort(); }
            } unlock{m_l7};
            return work();
        });
}

template <class Work> inline HRESULT CCommZel::DestFrame(const sCOMMZel_NETWORK_INFO& dest, bool withPort, Work&& work)
{
    return Frame(
        [&]() -> HRESULT
        {
            const HRESULT checked = CheckDestination(dest);
            if (FAILED(checked))
                return checked;
            if (!withPort)
                return work();
            const HRESULT locked = m_l7->LockPort();
            if (FAILED(locked))
                return locked;
            struct Unlock
            {
                ICommZelL7* server;
                ~Unlock() { server->UnlockPort(); }
            } unlock{m_l7};
            return work();
        });
}
