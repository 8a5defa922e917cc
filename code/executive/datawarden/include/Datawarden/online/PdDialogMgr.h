// PdDialogMgr: the online dialogs' one-shot operations on a controller (clear, upload of a
// block, execution status, authorisation) and the options that the clear, compare, clock and
// multiple-scans dialogs keep between two openings. The library holds one instance,
// g_DialogMgr; it works on the calling (user-interface) thread.
#pragma once

#include <Datawarden/online/PdStatusLoopLink.h>
#include <ExecgateInterfaces/DialogOptions.h>
#include <ExecgateInterfaces/DialogRecords.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <Featserver/DeviceZelTypes.h>
#include <Ifaceset/sysblock/EXRemoteModemConfig.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <string>

inline constexpr LONG SC_DLG_NO_OPTIONS = ZelResult(0xE0000AF0);
inline constexpr LONG SC_DLG_NULL_POINTER = ZelResult(0xE0000AF1);
inline constexpr LONG SC_DLG_ID_RANGE = ZelResult(0xE0000AF2);
// A buffer whose capacity cannot take what it is to receive.
inline constexpr LONG SC_DLG_BUFFER_SMALL = ZelResult(0xE0000AF3);
// The controller's program is not the project's: an error position cannot be placed.
inline constexpr LONG SC_DLG_OTHER_PROGRAM = ZelResult(0xA00003F7);
// The controller reported a compile error during a download.
inline constexpr LONG SC_DLG_DOWNLOAD_COMPILE = ZelResult(0xA0000323);
// The text added to the program block's differences when its time stamps already matched.
inline constexpr int IDS_DLG_COMPARE_TIMESTAMPS_MATCH = 12095;

// The modem side of the connection server: configuration, the call and the programming of
// the remote modem. Without one every modem request answers E_NOINTERFACE.
class IPdModemLink
{
public:
    virtual ~IPdModemLink() = default;
    virtual HRESULT IsConfigured(LONG* pbConfigured) = 0;
    virtual HRESULT IsConnected(LONG* pbConnected) = 0;
    virtual HRESULT Connect(LONG langId, HWND window) = 0;
    virtual HRESULT Disconnect(LONG langId, HWND window) = 0;
    // The PIN bytes are the caller's and are not kept.
    virtual HRESULT ProgramRemote(BOOL bBrightcord, BOOL b10bit, int nPINLength, const BYTE* pPIN, int nConfigLength,
                                  const BYTE* pConfig, int nSuffixLength, const BYTE* pSuffix, LONG lProcessId) = 0;
};

struct DLG3_OPTIONS
{
    LONG nValue1 = 0;
    LONG nValue2 = 0;
    WORD wValue = 0;
};

struct DLG7_OPTIONS
{
    CString text1;
    CString text2;
    LONG nValue = 0;
    LONG aValues[9] = {2, 0, 0, 1, 1, 1, 1, 1, 0};
    WORD aWords[3] = {0, 0, 0};
    Pd_ID id{1000, 0, 1, GUID_NULL};
    WORD wValue = 0;
    LONG nValue2 = 1;
    BYTE aBytes[2] = {0, 0};
    LONG aTail[7] = {0, 0, 0, 0, 0, 0, 0};
};

class PdDialogMgr
{
public:
    PdDialogMgr() = default;
    PdDialogMgr(const PdDialogMgr& other);
    PdDialogMgr& operator=(const PdDialogMgr& other);
    virtual ~PdDialogMgr() = default;

    // The record of the id into the buffer, whose capacity (bytes) must hold the record
    // type of the id; size gets the record's size as the dialogs know it.
    LONG GetDialogOptions(DIALOG_ID id, WORD* pSize, void* pBuffer, size_t capacity);
    // Keeps the record of the id; for the clear options with a block to clear, clears.
    LONG SetDialogOptions(const CString& unused, DIALOG_ID id, const void* pBuffer, size_t capacity);

    // The block's bytes into the caller's buffer of the given capacity; a block that does not
    // fit is refused (nothing written) and its size still reported.
    LONG UploadBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber, LONG blockStatus, BYTE* pBuffer,
                     size_t capacity, int& nBytes);
    LONG GatherExecutionStatus(const PdNetworkInfo& dest, BYTE* pBuffer, size_t capacity, int& nBytes);
    // The password goes as 9 bytes, padded with zero bytes.
    LONG Authorize(const PdNetworkInfo& dest, const CString& password);
    LONG ClearBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber);

    // The size of each record as the dialogs exchange it.
    static WORD RecordSize(DIALOG_ID id);

    // Compares the project with the controller for the parts the options ask for; a program
    // block that carries the project's time stamps is not compared but noted.
    LONG ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int bFlagA, int bFlagB);
    // The program unit, network and line of a byte position in the controller's program.
    LONG GetNonFatalErrorPath(WORD position, Pd_ID& pou, WORD& network, WORD& line, int bSkipCheck);
    // Turns a compile error of a download into 0xA0000323 and logs where it happened.
    void LogDownloadCompileError(LONG& status);
    // Logs the compile error that the controller at the destination reports, with its place
    // in the program.
    void LogCompileErrorAt(PdNetworkInfo dest);
    // The instruction that holds a byte position, among records in ascending byte offset:
    // the first at the position, else the one before the first beyond it; -1 for none.
    static LONG FindInstruction(const sBLOCKZel_INST_INFO* pInfo, LONG nInfo, LONG position);
    // The event id of a download compile error by the controller's error number.
    static LONG DownloadEventId(LONG errorNumber);

    // Access point.
    LONG GetAccessPointData(sCOMMZel_AP_DATA& data);
    LONG SetAccessPoint(sCOMMZel_AP_DATA& data);
    LONG SetAccessPointByName(const CString& name);
    LONG SetDefaultLocale(LONG localeId);
    LONG ValidateBaudRate(eCOMMZel_BAUDRATES baudRate, int& bValid);

    // Memory and scans.
    LONG DataRead(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems);
    LONG DataWrite(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems);
    LONG DebugWrite(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems);
    LONG Force(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems);
    LONG ExecuteScans(const PdNetworkInfo& dest, int nScans);
    LONG ResetScanTimes(const PdNetworkInfo& dest);
    LONG SendPoll(const PdNetworkInfo& dest);
    LONG GetPortInfo(const PdNetworkInfo& dest, int& nCurrentPort, int& nPortsAvailable);

    // Controller information.
    LONG GetDSTStatus(const PdNetworkInfo& dest, sCOMMZel_DST_STATUS& status);
    LONG SetDSTStatus(const PdNetworkInfo& dest, sCOMMZel_DST_STATUS& status);
    LONG GetMCSize(const PdNetworkInfo& dest, sCOMMZel_MC_DATA& data);
    LONG GetEventLog(const PdNetworkInfo& dest, sCOMMZel_EVENT_LOG** ppEntries, int& nEntries);
    LONG Directory1(const PdNetworkInfo& dest, int& nProgramBlocks, int& nDataBlocks, int& nSystemBlocks);
    LONG Directory2(const PdNetworkInfo& dest, eCOMMZel_BLOCK_TYPES type, sCOMMZel_DIR2_DATA** ppEntries,
                    int& nEntries);
    LONG Directory3(const PdNetworkInfo& dest, eCOMMZel_BLOCK_TYPES type, int nBlock, eCOMMZel_BLOCK_STATUS status,
                    sCOMMZel_DIR3_DATA& data);
    LONG GetDeviceIdentities(int bAutoBaud, int bNewList, sCOMMZel_DEVICE_LIFE_LIST** ppList, int& nDevices);
    LONG ClearDeviceIdentitiesCache();
    LONG GetDeviceInformation(const PdNetworkInfo& dest, sCOMMZel_DEVICE_INFORMATION** ppInfo,
                              sCOMMZel_DEVICE_MODULE_INFORMATION** ppModules, int& nModules, int& nTotalModules,
                              int& bCPUGroup, int& bMemory);
    LONG GetDPModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_DP_MODULE_INFO** ppInfo);
    LONG GetMotionModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_MOTION_MODULE_INFO** ppInfo);
    LONG GetModemModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_MODEM_MODULE_INFO** ppInfo);
    LONG GetEthernetModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_ETHERNET_MODULE_INFO** ppInfo);
    LONG GetUnknownIntModule(const PdNetworkInfo& dest, int nOffset, sCOMMZel_INTELLIGENT_MODULE_HEADER** ppInfo);
    LONG GetL3Info(const PdNetworkInfo& dest, sCOMMZel_L3_INFO** ppInfo);
    LONG IsEventLogSupported(const PdNetworkInfo& dest, int& bSupported);
    LONG IsAutoTuneSupported(const PdNetworkInfo& dest, int& bSupported);
    // The controller types of the feature server, sorted; task memory.
    LONG GetAllTypesAndVersions(int bCPUOnly, sDEVICEZel_TYPE_AND_VERSION** ppList, LONG& nCount);

    // Connections.
    LONG CloseAllDevices(int bAllProcesses);
    LONG RunDvPCInterface();
    // The destination becomes the station the user chose in the browser.
    LONG ShowIPAddressBrowser(PdNetworkInfo& dest, DWORD helpContext);

    // Modem.
    LONG ModemConnect(HWND window);
    LONG ModemDisconnect(HWND window);
    LONG IsModemConnected(int& bConnected);
    LONG IsModemConfigured(int& bConfigured);
    LONG ProgramRemoteModem(int b10bit, const EXRemoteModemConfig& config);

    // The windows and the modem side that the program (or a test) puts in place; null
    // removes them. Not owned.
    static void SetCommDialogs(IPdCommDialogs* pDialogs);
    static void SetModemLink(IPdModemLink* pModem);

private:
    LONG ExecuteClear(const PdNetworkInfo& dest);
    LONG RefreshDestination(PdNetworkInfo& dest, CString& deviceType);
    IPdOnlineLink* Link(LONG& status);

    CLEAR_DLG_OPTIONS m_Clear;
    COMPARE_DLG_OPTIONS m_Compare;
    DLG3_OPTIONS m_Dlg3;
    LONG m_nScans = 1;
    CLOCK_DLG_OPTIONS m_Clock;
    DLG7_OPTIONS m_Dlg7;
    LONG m_nTrailing = 0;
    std::unique_ptr<IPdOnlineLink> m_pLink;
};

extern PdDialogMgr g_DialogMgr;
