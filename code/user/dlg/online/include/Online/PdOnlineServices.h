// PdOnlineServices: the narrow road from the online dialogs to the executive interface and to
// the main frame. The default implementation calls the executive and leaves the frame's steps
// undone; the program installs one that also reaches its main frame, and tests install fakes.
#pragma once

#include <ExecgateInterfaces/DialogOptions.h>
#include <ExecgateInterfaces/DialogRecords.h>
#include <ExecgateInterfaces/PdComVerbTypes.h>
#include <ExecgateInterfaces/UpDownRecords.h>
#include <Featserver/DeviceZelTypes.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>
#include <vector>

class CWnd;

// The controller's 10-byte password record: the typed text, padded with zero bytes.
struct PdControllerPassword
{
    BYTE bytes[10] = {};
};

// The modem line of the phone book's current connection, as the Communications dialog shows it.
struct PdModemLine
{
    LONG nLineId = -1;
    CString strLineName;
    CString strName;
    CString strPhoneNumber;
    // The number as dialled while connected (the phone number when none is kept).
    CString strDialedNumber;
};

// Reads the phone book's current connection; an empty line when there is none.
PdModemLine PdReadModemLine();

class PdOnlineServices
{
public:
    virtual ~PdOnlineServices() = default;

    // --- Up/down manager and project state.
    virtual UDMGR_DATA* GetUDMState();
    virtual LONG SetUDMState(int nState);
    virtual LONG IsDirty(int& bDirty);
    virtual LONG NeedsCompile(eBLOCKZel_BLOCKTYPES block, int& bNeeds);
    virtual LONG StampCompile(eBLOCKZel_BLOCKTYPES block);
    virtual LONG SetRunModeEdit(int bOn);
    virtual int InRunModeEdit();
    virtual int IsProgramStatusOn();
    virtual LONG IsUploadRestricted(int& bRestricted);
    virtual LONG GetPrjTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified);
    virtual LONG GetPrjComparedTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified);
    virtual LONG ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int a, int b);
    virtual LONG CountRecipeConfigs(int& nCount);
    virtual LONG CountDataLogConfigs(int& nCount);
    virtual LONG GetCPUOnlyDeviceIDs(CString& type, CString& version);
    virtual LONG GetDeviceIDs(CString& type, CString& version);
    virtual LONG SetDeviceIDs(const CString& type, const CString& version);
    virtual LONG GetAllTypesAndVersions(std::vector<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER filter);
    virtual LONG GetAccessPointName(CString& name);
    virtual LONG IsAuthorized(int& bAuthorized);
    virtual LONG GetClockOptions(CLOCK_DLG_OPTIONS& options);

    // --- Target and access point.
    virtual LONG GetRemoteAddress(PdNetworkInfo& target);
    virtual LONG SetRemoteAddress(const PdNetworkInfo& target);
    virtual LONG StoreRemoteAddress(const PdNetworkInfo& target, int nApply, int nOption);
    virtual LONG GetAccessPointData(sCOMMZel_AP_DATA& data);
    virtual LONG SetAccessPoint(sCOMMZel_AP_DATA& data);
    virtual LONG SetAccessPointByName(const CString& name);

    // --- Controller.
    virtual LONG GetActualDevice(PdNetworkInfo& target, CString& type, CString& version);
    virtual LONG GetActualCPUOnlyDevice(PdNetworkInfo& target, CString& type, CString& version);
    virtual LONG GetOpMode(unsigned short& mode);
    virtual LONG SetOpMode(unsigned short mode);
    virtual LONG Authorize(const PdControllerPassword& password);
    virtual LONG DeAuthorize();
    virtual LONG GetDownloadProgress(unsigned short& progress, unsigned short& finished);
    virtual void LogDownloadCompileError(LONG& status);
    virtual LONG GetDSTStatus(PdNetworkInfo& target, sCOMMZel_DST_STATUS& status);
    virtual LONG SetDSTStatus(PdNetworkInfo& target, sCOMMZel_DST_STATUS& status);
    virtual LONG GetTimeDate(TIME_DATE_STRUCT& clock);
    virtual LONG SetTimeDate(TIME_DATE_STRUCT& clock);
    virtual LONG IsEventLogSupported(PdNetworkInfo& target, int& bSupported);
    virtual LONG GetEventLog(PdNetworkInfo& target, std::vector<sCOMMZel_EVENT_LOG>& entries);
    // The device record and the eight module places; the count and the expansion places.
    virtual LONG GetDeviceInformation(PdNetworkInfo& target, sCOMMZel_DEVICE_INFORMATION& info,
                                      std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& modules, int& nExpansion,
                                      int& bNoFatalHistory, int& bAnalogCpu);
    virtual LONG GetNonFatalError(unsigned short code, unsigned short address, CString& text, int bFlag);
    virtual LONG GetModuleInformation(eCOMMZel_MODULE_TYPES kind, DWORD inputStart, DWORD outputStart, CString& inputs,
                                      CString& outputs);
    virtual LONG GetScanTimes(SCAN_TIMES_STRUCT& times);
    virtual LONG ResetScanTimes();
    virtual LONG GetL3Info(PdNetworkInfo& target, sCOMMZel_L3_INFO& info);
    virtual LONG GetDPModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_DP_MODULE_INFO& info);
    virtual LONG GetModemModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_MODEM_MODULE_INFO& info,
                                    CString& pointer);
    virtual LONG GetMotionModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_MOTION_MODULE_INFO& info,
                                     CString& pointer);
    virtual LONG GetUnknownIntModule(PdNetworkInfo& target, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER& info);
    virtual LONG GetEthernetModuleInfo(PdNetworkInfo& target, int position, sCOMMZel_ETHERNET_MODULE_INFO& info,
                                       CString& pointer, BOOL& bGotRecord);

    // --- Station search and modem.
    virtual LONG GetDeviceIdentities(int bAutoBaud, int bNewList, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& stations);
    virtual LONG ClearDeviceIdentitiesCache();
    virtual LONG IsModemConnected(int& bConnected);
    // The phone book's current modem line (the default reads the connection server's book).
    virtual PdModemLine GetModemLine() { return PdReadModemLine(); }
    virtual LONG ModemConnect(HWND hOwner);
    virtual LONG ModemDisconnect(HWND hOwner);
    virtual LONG RunDvPCInterface();
    virtual LONG ShowIPAddressBrowser(PdNetworkInfo& target);
    virtual LONG Advise(HWND hWnd);
    virtual LONG UnAdvise(HWND hWnd);
    virtual LONG GetAbortHandle(unsigned long process, long& handle);
    virtual void SignalAbort(long handle);

    // The up/down manager's update, called on this thread while it runs (null: none).
    virtual void SetUpdateHandler(std::function<void()> handler);
    // Runs the Communications dialog; TRUE after OK.
    virtual BOOL RunCommunications(CWnd* pParent);

    // --- Main frame (the default does nothing and answers success).
    virtual int ReportError(UINT nCaptionId, LONG status);
    virtual LONG CompileProgramBlocks(int& nErrors);
    virtual LONG CompileDataBlock(int& nErrors);
    virtual LONG CompileSystemBlock(int& nErrors);
    virtual LONG PostCompile(int& nErrors);
    virtual BOOL SaveProject();
    virtual LRESULT SendToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam);
    virtual HWND GetMainWindowHandle();
    virtual void ClearOutput() {}
    virtual void ShowOutput() {}
    virtual void SetStatusText(UINT nTextId) {}
    virtual void BeginStatusProgress(int nRange) {}
    virtual void SetStatusProgress(int nPosition) {}
    virtual void ShowStatusPanes() {}
    virtual void CheckConnection() {}
    // Drops the main frame's queued copies of a message (the default reaches the frame
    // through its window handle).
    virtual void RemoveFrameMessages(UINT nMsg);
    virtual void RefreshTree() {}
    virtual void SaveEditorWindowOrder() {}
    virtual void LoadEditorWindowOrder() {}
    virtual void ActivateObject(int nKind, int nIndex) {}
    virtual void LogInfo(const CString& text);
    // The application's display options: date order (0 m/d/y, 1 d.m.y, 2 y.m.d), 24 hours.
    virtual int GetDateFormat();
    virtual int GetTimeFormat24();
    // The folder of the program file (the animations live there).
    virtual CString GetProgramFolder();
};

// The services the online dialogs use; never null (a default instance until one is set).
PdOnlineServices& PdOnline();
// Installs services (not owned); null restores the default. Answers the previous ones.
PdOnlineServices* PdSetOnlineServices(PdOnlineServices* pServices);

// The text of an id (or of a status code) through the text library.
CString PdOnlineText(LONG nId);
