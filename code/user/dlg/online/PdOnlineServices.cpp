// The default online services: each executive call as the executive interface offers it, with
// the task-memory records copied into the caller's values and freed here.
#include <Online/PdOnlineServices.h>

#include <Online/PdCommLinks.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/EXString.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <win/CodePage.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <QCoreApplication>

#include <cstring>

namespace
{

PdOnlineServices g_defaultOnline;
PdOnlineServices* g_pOnline = nullptr;

// A task-memory wide text as a string of the code page; the block is freed.
CString TakeWide(LPOLESTR text)
{
    if (!text)
        return CString();
    const std::u16string wide(reinterpret_cast<const char16_t*>(text));
    CoTaskMemFree(text);
    return CString(EXString(wide.c_str()));
}

// Copies a task-memory record into the caller's value and frees the block.
template <class T> void TakeRecord(T*& block, T& out)
{
    if (!block)
        return;
    std::memcpy(&out, block, sizeof(T));
    CoTaskMemFree(block);
    block = nullptr;
}

} // namespace

PdOnlineServices& PdOnline()
{
    return g_pOnline ? *g_pOnline : g_defaultOnline;
}

PdOnlineServices* PdSetOnlineServices(PdOnlineServices* pServices)
{
    PdOnlineServices* previous = g_pOnline;
    g_pOnline = pServices;
    return previous;
}

CString PdOnlineText(LONG nId)
{
    // Id 0 is "no text" in the records the dialogs show (a header or companion text the
    // manager did not choose), never a text to look up.
    if (nId == 0)
        return CString();
    return CString(EXString(static_cast<int>(nId)));
}

UDMGR_DATA* PdOnlineServices::GetUDMState()
{
    void* record = nullptr;
    if (PRJ_GetUDMStateStruct(&record) != 0)
        return nullptr;
    return static_cast<UDMGR_DATA*>(record);
}

LONG PdOnlineServices::SetUDMState(int nState)
{
    return PRJ_SetUDMState(nState);
}
LONG PdOnlineServices::IsDirty(int& bDirty)
{
    return PRJ_IsDirty(&bDirty);
}
LONG PdOnlineServices::NeedsCompile(eBLOCKZel_BLOCKTYPES block, int& bNeeds)
{
    return PRJ_NeedsCompile(block, 1, bNeeds);
}
LONG PdOnlineServices::StampCompile(eBLOCKZel_BLOCKTYPES block)
{
    return PRJ_StampCompile(block, 1);
}
LONG PdOnlineServices::SetRunModeEdit(int bOn)
{
    return PRJ_SetRunModeEdit(bOn);
}

int PdOnlineServices::InRunModeEdit()
{
    int flag = 0;
    const LONG status = PRJ_InRunModeEdit(&flag);
    if (status < 0 && status != static_cast<LONG>(0xA00007DE))
    {
        ReportError(4694, status);
        return 0;
    }
    return flag;
}

int PdOnlineServices::IsProgramStatusOn()
{
    int on = 0;
    if (const LONG status = POU_IsStatusOn(on); status < 0)
    {
        ReportError(10929, status);
        return 0;
    }
    return on;
}

LONG PdOnlineServices::IsUploadRestricted(int& bRestricted)
{
    return PRJ_IsPLCUploadRestricted(bRestricted);
}
LONG PdOnlineServices::GetPrjTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified)
{
    return PRJ_GetPrjTimeStamps(&created, &modified);
}
LONG PdOnlineServices::GetPrjComparedTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified)
{
    return PRJ_GetPrjComparedTimeStamps(&created, &modified);
}
LONG PdOnlineServices::ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int a, int b)
{
    return PRJ_ExecuteCompare(options, &results, a, b);
}
LONG PdOnlineServices::CountRecipeConfigs(int& nCount)
{
    return WIZ_GetCountRecipeWizardConfigs(&nCount);
}
LONG PdOnlineServices::CountDataLogConfigs(int& nCount)
{
    return WIZ_GetCountDataLogWizardConfigs(&nCount);
}
LONG PdOnlineServices::GetCPUOnlyDeviceIDs(CString& type, CString& version)
{
    return PRJ_GetCPUOnlyDeviceIDs(type, version);
}
LONG PdOnlineServices::GetDeviceIDs(CString& type, CString& version)
{
    return PRJ_GetDeviceIDs(type, version);
}
LONG PdOnlineServices::SetDeviceIDs(const CString& type, const CString& version)
{
    return PRJ_SetDeviceIDs(type, version);
}

LONG PdOnlineServices::GetAllTypesAndVersions(std::vector<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER filter)
{
    CArray<sDEVICEZel_TYPE_AND_VERSION> records;
    const LONG status = COM_GetAllTypesAndVersions(1, records, filter);
    list.clear();
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        list.push_back(records[i]);
    return status;
}

LONG PdOnlineServices::GetAccessPointName(CString& name)
{
    return PRJ_GetAccessPoint(name);
}
LONG PdOnlineServices::IsAuthorized(int& bAuthorized)
{
    return PRJ_IsAuthorized(&bAuthorized);
}

LONG PdOnlineServices::GetClockOptions(CLOCK_DLG_OPTIONS& options)
{
    unsigned short size = 0;
    return DLG_GetDialogOptions(DIALOG_ID_CLOCK, &size, reinterpret_cast<unsigned char*>(&options), sizeof(options));
}

LONG PdOnlineServices::GetRemoteAddress(PdNetworkInfo& target)
{
    return COM_GetRemoteAddress(target);
}
LONG PdOnlineServices::SetRemoteAddress(const PdNetworkInfo& target)
{
    return COM_SetRemoteAddress(target);
}
LONG PdOnlineServices::StoreRemoteAddress(const PdNetworkInfo& target, int nApply, int nOption)
{
    return PRJ_SetRemoteAddress(target, nApply, nOption);
}
LONG PdOnlineServices::GetAccessPointData(sCOMMZel_AP_DATA& data)
{
    return COM_GetAccessPointData(&data);
}
LONG PdOnlineServices::SetAccessPoint(sCOMMZel_AP_DATA& data)
{
    return COM_SetAccessPoint(&data);
}
LONG PdOnlineServices::SetAccessPointByName(const CString& name)
{
    return COM_SetAccessPointByName(name.GetString());
}

LONG PdOnlineServices::GetActualDevice(PdNetworkInfo& target, CString& type, CString& version)
{
    LPOLESTR wideType = nullptr;
    LPOLESTR wideVersion = nullptr;
    const LONG status = COM_GetActualDevice(target, &wideType, &wideVersion);
    type = TakeWide(wideType);
    version = TakeWide(wideVersion);
    return status;
}

LONG PdOnlineServices::GetActualCPUOnlyDevice(PdNetworkInfo& target, CString& type, CString& version)
{
    return COM_GetActualCPUOnlyDevice(target, type, version);
}

LONG PdOnlineServices::GetOpMode(unsigned short& mode)
{
    return COM_GetOpMode(&mode);
}
LONG PdOnlineServices::SetOpMode(unsigned short mode)
{
    return COM_SetOpMode(mode);
}

LONG PdOnlineServices::Authorize(const PdControllerPassword& password)
{
    PdControllerPassword copy = password;
    const LONG status = COM_Authorize(reinterpret_cast<char*>(copy.bytes));
    volatile BYTE* p = copy.bytes;
    for (size_t i = 0; i < sizeof(copy.bytes); ++i)
        p[i] = 0;
    return status;
}

LONG PdOnlineServices::DeAuthorize()
{
    return COM_DeAuthorize();
}
LONG PdOnlineServices::GetDownloadProgress(unsigned short& progress, unsigned short& finished)
{
    return COM_GetDownloadProgress(&progress, &finished);
}
void PdOnlineServices::LogDownloadCompileError(LONG& status)
{
    long value = status;
    COM_LogDownloadCompileError(value);
    status = static_cast<LONG>(value);
}
LONG PdOnlineServices::GetDSTStatus(PdNetworkInfo& target, sCOMMZel_DST_STATUS& status)
{
    return COM_GetDSTStatus(target, &status);
}
LONG PdOnlineServices::SetDSTStatus(PdNetworkInfo& target, sCOMMZel_DST_STATUS& status)
{
    return COM_SetDSTStatus(target, &status);
}
LONG PdOnlineServices::GetTimeDate(TIME_DATE_STRUCT& clock)
{
    return COM_GetTimeDate(&clock);
}
LONG PdOnlineServices::SetTimeDate(TIME_DATE_STRUCT& clock)
{
    return COM_SetTimeDate(&clock);
}
LONG PdOnlineServices::IsEventLogSupported(PdNetworkInfo& target, int& bSupported)
{
    return COM_IsEventLogSupported(target, bSupported);
}

LONG PdOnlineServices::GetEventLog(PdNetworkInfo& target, std::vector<sCOMMZel_EVENT_LOG>& entries)
{
    sCOMMZel_EVENT_LOG* block = nullptr;
    int count = 0;
    const LONG status = COM_GetEventLog(target, &block, count);
    entries.clear();
    if (block)
    {
        if (status >= 0)
            entries.assign(block, block + (count > 0 ? count : 0));
        CoTaskMemFree(block);
    }
    return status;
}

LONG PdOnlineServices::GetDeviceInformation(PdNetworkInfo& target, sCOMMZel_DEVICE_INFORMATION& info,
                                            std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& modules, int& nExpansion,
                                            int& bNoFatalHistory, int& bAnalogCpu)
{
    sCOMMZel_DEVICE_INFORMATION* pInfo = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int count = 0;
    const LONG status =
        COM_GetDeviceInformation(target, &pInfo, &pModules, &count, &nExpansion, bNoFatalHistory, bAnalogCpu);
    TakeRecord(pInfo, info);
    modules.clear();
    if (pModules)
    {
        // The module list always holds the controller and seven places.
        modules.assign(pModules, pModules + 8);
        CoTaskMemFree(pModules);
    }
    return status;
}

LONG PdOnlineServices::GetNonFatalError(unsigned short code, unsigned short address, CString& text, int bFlag)
{
    char buffer[257] = {};
    const LONG status = COM_GetNonFatalError(code, address, buffer, sizeof(buffer), bFlag);
    text = buffer;
    return status;
}

LONG PdOnlineServices::GetModuleInformation(eCOMMZel_MODULE_TYPES kind, DWORD inputStart, DWORD outputStart,
                                            CString& inputs, CString& outputs)
{
    char in[257] = {};
    char out[257] = {};
    const LONG status = COM_GetModuleInformation(kind, inputStart, outputStart, in, sizeof(in), out, sizeof(out));
    inputs = in;
    outputs = out;
    return status;
}

LONG PdOnlineServices::GetScanTimes(SCAN_TIMES_STRUCT& times)
{
    return COM_GetScanTimes(&times);
}
LONG PdOnlineServices::ResetScanTimes()
{
    return COM_ResetScanTimes();
}

LONG PdOnlineServices::GetL3Info(PdNetworkInfo& target, sCOMMZel_L3_INFO& info)
{
    sCOMMZel_L3_INFO* block = nullptr;
    const LONG status = COM_GetL3Info(target, &block);
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetDPModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_DP_MODULE_INFO& info)
{
    sCOMMZel_DP_MODULE_INFO* block = nullptr;
    const LONG status = COM_GetDPModuleInfo(target, offset, &block);
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetModemModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_MODEM_MODULE_INFO& info,
                                          CString& pointer)
{
    sCOMMZel_MODEM_MODULE_INFO* block = nullptr;
    const LONG status = COM_GetModemModuleInfo(target, offset, &block, pointer);
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetMotionModuleInfo(PdNetworkInfo& target, int offset, sCOMMZel_MOTION_MODULE_INFO& info,
                                           CString& pointer)
{
    sCOMMZel_MOTION_MODULE_INFO* block = nullptr;
    const LONG status = COM_GetMotionModuleInfo(target, offset, &block, pointer);
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetUnknownIntModule(PdNetworkInfo& target, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER& info)
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER* block = nullptr;
    const LONG status = COM_GetUnknownIntModule(target, offset, &block);
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetEthernetModuleInfo(PdNetworkInfo& target, int position, sCOMMZel_ETHERNET_MODULE_INFO& info,
                                             CString& pointer, BOOL& bGotRecord)
{
    sCOMMZel_ETHERNET_MODULE_INFO* block = nullptr;
    const LONG status = COM_GetEthernetModuleInfo(target, position, &block, pointer);
    bGotRecord = block != nullptr;
    TakeRecord(block, info);
    return status;
}

LONG PdOnlineServices::GetDeviceIdentities(int bAutoBaud, int bNewList,
                                           std::vector<sCOMMZel_DEVICE_LIFE_LIST>& stations)
{
    sCOMMZel_DEVICE_LIFE_LIST* block = nullptr;
    int count = 0;
    const LONG status = COM_GetDeviceIdentities(bAutoBaud, bNewList, &block, &count);
    stations.clear();
    if (block)
    {
        if (status >= 0)
            stations.assign(block, block + (count > 0 ? count : 0));
        CoTaskMemFree(block);
    }
    return status;
}

LONG PdOnlineServices::ClearDeviceIdentitiesCache()
{
    return COM_ClearDeviceIdentitiesCache();
}
LONG PdOnlineServices::IsModemConnected(int& bConnected)
{
    return COM_IsModemConnected(&bConnected);
}
LONG PdOnlineServices::ModemConnect(HWND hOwner)
{
    return COM_ModemConnect(hOwner);
}
LONG PdOnlineServices::ModemDisconnect(HWND hOwner)
{
    return COM_ModemDisconnect(hOwner);
}
LONG PdOnlineServices::RunDvPCInterface()
{
    return COM_RunDvPCInterface();
}
LONG PdOnlineServices::ShowIPAddressBrowser(PdNetworkInfo& target)
{
    return COM_ShowIPAddressBrowser(target, 0);
}
LONG PdOnlineServices::Advise(HWND hWnd)
{
    return COM_Advise(static_cast<long>(reinterpret_cast<intptr_t>(hWnd)));
}
LONG PdOnlineServices::UnAdvise(HWND hWnd)
{
    return COM_UnAdvise(hWnd);
}
LONG PdOnlineServices::GetAbortHandle(unsigned long process, long& handle)
{
    return COM_GetAbortHandle(process, &handle);
}
void PdOnlineServices::SignalAbort(long handle)
{
    if (handle)
        SetEvent(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
}

int PdOnlineServices::ReportError(UINT nCaptionId, LONG status)
{
    const DWORD code = static_cast<DWORD>(status);
    if (code == 0xA00007D2u || code == 0xA00007D3u || code == 0xA00007DCu || code == 0xA00007DDu)
        return 1;
    AfxMessageBox(PdOnlineText(status), 0x2030, PdOnlineText(static_cast<LONG>(nCaptionId)));
    return 1;
}

LONG PdOnlineServices::CompileProgramBlocks(int& nErrors)
{
    nErrors = 0;
    return 0;
}
LONG PdOnlineServices::CompileDataBlock(int& nErrors)
{
    nErrors = 0;
    return 0;
}
LONG PdOnlineServices::CompileSystemBlock(int& nErrors)
{
    nErrors = 0;
    return 0;
}
LONG PdOnlineServices::PostCompile(int& nErrors)
{
    nErrors = 0;
    return 0;
}
BOOL PdOnlineServices::SaveProject()
{
    return FALSE;
}
LRESULT PdOnlineServices::SendToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* frame = AfxGetMainWnd();
    return frame ? frame->SendMessage(nMsg, wParam, lParam) : 0;
}
HWND PdOnlineServices::GetMainWindowHandle()
{
    CWnd* frame = AfxGetMainWnd();
    return frame ? frame->GetSafeHwnd() : nullptr;
}
void PdOnlineServices::RemoveFrameMessages(UINT nMsg)
{
    if (HWND frame = GetMainWindowHandle())
        ZelWindowTable::RemovePending(frame, nMsg);
}
void PdOnlineServices::LogInfo(const CString& text)
{
    LOG_SendInfo(text.GetString());
}
int PdOnlineServices::GetDateFormat()
{
    return 0;
}
int PdOnlineServices::GetTimeFormat24()
{
    return 1;
}
CString PdOnlineServices::GetProgramFolder()
{
    return ZelPathCString(QCoreApplication::applicationDirPath());
}

void PdOnlineServices::SetUpdateHandler(std::function<void()> handler)
{
    if (!handler)
    {
        COM_SetUpdateHandler(nullptr);
        return;
    }
    COM_SetUpdateHandler([handler = std::move(handler)](HWND) { handler(); });
}

BOOL PdOnlineServices::RunCommunications(CWnd* pParent)
{
    PdCommLinks dialog(pParent);
    return dialog.DoModal() == IDOK;
}
