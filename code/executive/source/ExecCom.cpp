// The COM_ functions: forwards to the online verbs, with the record-pointer guards, the text
// copies into the caller's buffers and the wait cursor around the modem disconnection, and
// the up/down run's update handler and the connection server's windows.
#include <Execgate/ExecCom.h>

#include "ExecPatterns.h"

#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/updown/PdUpDownMgr.h>

#include <utility>

namespace
{
// Puts the noted cursor back when the request ends, however it ends.
class CursorKeeper final
{
public:
    CursorKeeper() : m_cursor(ExecShell().GetCursor()) {}
    ~CursorKeeper() { ExecShell().SetCursor(m_cursor); }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    EXEC_CURSOR m_cursor;
};
} // namespace

long COM_CacheActualDevObj()
{
    // The caller decides about every status of this verb itself, internal ones included.
    return ExecRetrieve().SRV_COM_CacheActualDevObj();
}

long COM_ReleaseActualDevObj()
{
    return FilterStatus(ExecRetrieve().SRV_COM_ReleaseActualDevObj());
}

long COM_GetNonFatalError(unsigned short errorCode, unsigned short programAddress, char* text, size_t textSize,
                          int flag)
{
    if (!text)
        return FilterStatus(EXEC_NULL_OUTPUT);
    CString message;
    long status = ExecRetrieve().SRV_COM_GetNonFatalError(errorCode, programAddress, message, flag);
    const long copied = ExecCopyText(message, text, textSize);
    if (status == 0)
        status = copied;
    return FilterStatus(status);
}

long COM_GetModuleInformation(eCOMMZel_MODULE_TYPES type, DWORD firstAddress, DWORD secondAddress, char* firstText,
                              size_t firstSize, char* secondText, size_t secondSize)
{
    if (!firstText || !secondText)
        return FilterStatus(EXEC_NULL_OUTPUT);
    CString first;
    CString second;
    long status = ExecRetrieve().SRV_COM_GetModuleInformation(type, firstAddress, secondAddress, first, second);
    const long firstCopied = ExecCopyText(first, firstText, firstSize);
    const long secondCopied = ExecCopyText(second, secondText, secondSize);
    if (status == 0)
        status = firstCopied != 0 ? firstCopied : secondCopied;
    return FilterStatus(status);
}

long COM_GetOpMode(unsigned short* mode)
{
    if (!mode)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_GetOpMode(mode));
}

long COM_SetOpMode(unsigned short mode)
{
    return FilterStatus(ExecStore().SRV_COM_SetOpMode(mode));
}

long COM_ProgramEEPROM(int which)
{
    return FilterStatus(ExecStore().SRV_COM_ProgramEEPROM(which));
}

void COM_LogDownloadCompileError(long& status)
{
    ExecStore().SRV_COM_LogDownloadCompileError(status);
}

long COM_GetPlcTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified)
{
    if (!created || !modified)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_GetPlcTimeStamps(*created, *modified));
}

long COM_GetAccessPointData(sCOMMZel_AP_DATA* data)
{
    if (!data)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetAccessPointData(*data));
}

long COM_SetAccessPoint(sCOMMZel_AP_DATA* data)
{
    if (!data)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecStore().SRV_COM_SetAccessPoint(*data));
}

long COM_SetAccessPointByName(const char* name)
{
    if (!name)
        return EXEC_NULL_RECORD;
    const CString text(name);
    return FilterStatus(ExecStore().SRV_COM_SetAccessPointByName(text));
}

long COM_IsModemConnected(int* connected)
{
    if (!connected)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_IsModemConnected(*connected));
}

long COM_IsModemConfigured(int* configured)
{
    if (!configured)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_IsModemConfigured(*configured));
}

long COM_ModemDisconnect(HWND window)
{
    const CursorKeeper cursor;
    return FilterStatus(ExecRetrieve().SRV_COM_ModemDisconnect(window));
}

long COM_ModemConnect(HWND window)
{
    return FilterStatus(ExecRetrieve().SRV_COM_ModemConnect(window));
}

long COM_GetRemoteAddress(PdNetworkInfo& address)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetCommRemoteAddress(address));
}

long COM_SetRemoteAddress(const PdNetworkInfo& address)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetCommRemoteAddress(address));
}

long COM_GetASiMasterVersion(PdNetworkInfo& destination, int status, int control, int input, int output,
                             CString& version)
{
    return FilterStatus(
        ExecRetrieve().SRV_COM_GetASiMasterVersion(destination, status, control, input, output, version));
}

long COM_ChangeASiSlaveAddress(PdNetworkInfo& destination, int status, int control, int input, int output,
                               unsigned char oldAddress, unsigned char newAddress)
{
    return FilterStatus(ExecRetrieve().SRV_COM_ChangeASiSlaveAddress(destination, status, control, input, output,
                                                                     oldAddress, newAddress));
}

long COM_GetASiExtTotalConfiguration(PdNetworkInfo& destination, int status, int control, int input, int output,
                                     sASI_EXT_TOTAL_CONFIG*& config)
{
    return FilterStatus(
        ExecRetrieve().SRV_COM_GetASiExtTotalConfiguration(destination, status, control, input, output, &config));
}

long COM_GetStatusInfo(unsigned short* fatal, unsigned short* nonFatal, unsigned short* mode)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetStatusInfo(fatal, nonFatal, mode));
}

long COM_GetConnectedPLCPort(unsigned short* port)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetConnectedPLCPort(port));
}

long COM_PowerUpReset()
{
    return FilterStatus(ExecStore().SRV_COM_PowerUpReset());
}

long COM_EraseEEPROM(int which)
{
    return FilterStatus(ExecStore().SRV_COM_EraseEEPROM(which));
}

long COM_GetScanTimes(SCAN_TIMES_STRUCT* times)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetScanTimes(times));
}

long COM_ExecuteScans(unsigned short count)
{
    return FilterStatus(ExecStore().SRV_COM_ExecuteScans(count));
}

long COM_ExecuteScans(PdNetworkInfo& destination, int count)
{
    return FilterStatus(ExecRetrieve().SRV_COM_ExecuteScans(destination, count));
}

long COM_ResetScanTimes()
{
    return FilterStatus(ExecStore().SRV_COM_ResetScanTimes());
}

long COM_Authorize(char* password)
{
    return FilterStatus(ExecRetrieve().SRV_COM_Authorize(password));
}

long COM_DeAuthorize()
{
    return FilterStatus(ExecRetrieve().SRV_COM_DeAuthorize());
}

long COM_GetTimeDate(TIME_DATE_STRUCT* clock)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetTimeDate(clock));
}

long COM_SetTimeDate(TIME_DATE_STRUCT* clock)
{
    return FilterStatus(ExecStore().SRV_COM_SetTimeDate(clock));
}

long COM_ValidPLC_InRunMode()
{
    return FilterStatus(ExecRetrieve().SRV_COM_ValidPLC_InRunMode());
}

long COM_CreateDataBlockFromRAM()
{
    return FilterStatus(ExecStore().SRV_COM_CreateDataBlockFromRAM());
}

long COM_DebugWrite(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count)
{
    return FilterStatus(ExecStore().SRV_COM_DebugWrite(destination, items, count));
}

long COM_Write(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count)
{
    return FilterStatus(ExecStore().SRV_COM_Write(destination, items, count));
}

long COM_Force(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count)
{
    return FilterStatus(ExecStore().SRV_COM_Force(destination, items, count));
}

long COM_DataRead(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count)
{
    return FilterStatus(ExecRetrieve().SRV_COM_DataRead(destination, items, count));
}

long COM_GetActualDevice(PdNetworkInfo& destination, LPOLESTR* type, LPOLESTR* version)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetActualDevice(destination, type, version));
}

long COM_GetActualCPUOnlyDevice(PdNetworkInfo& destination, CString& type, CString& version)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetActualCPUOnlyDevice(destination, type, version));
}

long COM_ClearDeviceIdentitiesCache()
{
    return FilterStatus(ExecRetrieve().SRV_COM_ClearDeviceIdentitiesCache());
}

long COM_CloseAllDevices(int process)
{
    return FilterStatus(ExecRetrieve().SRV_COM_CloseAllDevices(process));
}

long COM_SendPoll(PdNetworkInfo& destination)
{
    return FilterStatus(ExecRetrieve().SRV_COM_SendPoll(destination));
}

long COM_GetMCSize(PdNetworkInfo& destination, sCOMMZel_MC_DATA* data)
{
    if (!data)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_GetMCSize(destination, *data));
}

long COM_SetDefaultLocale(long locale)
{
    return FilterStatus(ExecStore().SRV_COM_SetDefaultLocale(locale));
}

long COM_RunDvPCInterface()
{
    return FilterStatus(ExecRetrieve().SRV_COM_RunDvPCInterface());
}

long COM_ShowIPAddressBrowser(PdNetworkInfo& destination, DWORD helpContext)
{
    return FilterStatus(ExecRetrieve().SRV_COM_ShowIPAddressBrowser(destination, helpContext));
}

long COM_IsEventLogSupported(PdNetworkInfo& destination, int& supported)
{
    return FilterStatus(ExecRetrieve().SRV_COM_IsEventLogSupported(destination, supported));
}

long COM_IsAutoTuneSupported(PdNetworkInfo& destination, int& supported)
{
    return FilterStatus(ExecRetrieve().SRV_COM_IsAutoTuneSupported(destination, supported));
}

long COM_UnAdvise(HWND window)
{
    return FilterStatus(ExecRetrieve().SRV_COM_UnAdvise(window));
}

long COM_GetDownloadProgress(unsigned short* progress, unsigned short* finished)
{
    if (!progress || !finished)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_GetDownloadProgress(*progress, *finished));
}

long COM_GetAbortHandle(unsigned long process, long* handle)
{
    if (!handle)
        return FilterStatus(EXEC_NULL_RECORD);
    LONG_PTR abortHandle = 0;
    const long status = ExecRetrieve().SRV_COM_GetAbortHandle(static_cast<long>(process), abortHandle);
    *handle = static_cast<long>(abortHandle);
    return FilterStatus(status);
}

long COM_GetConnectionServer(ICommZel** server)
{
    if (!server)
        return EXEC_NULL_RECORD;
    *server = nullptr;
    return FilterStatus(ExecRetrieve().SRV_COM_GetConnectionServer(*server));
}

long COM_Advise(long window)
{
    return FilterStatus(ExecRetrieve().SRV_COM_Advise(reinterpret_cast<HWND>(static_cast<intptr_t>(window)), 0));
}

long COM_GetDeviceIdentities(int autoBaud, int newList, sCOMMZel_DEVICE_LIFE_LIST** list, int* count)
{
    if (!list || !count)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetDeviceIdentities(autoBaud, newList, list, *count));
}

long COM_GetDeviceInformation(PdNetworkInfo& destination, sCOMMZel_DEVICE_INFORMATION** info,
                              sCOMMZel_DEVICE_MODULE_INFORMATION** modules, int* count, int* total, int& cpuGroup,
                              int& memory)
{
    if (!info || !modules || !count || !total)
        return EXEC_NULL_RECORD;
    return FilterStatus(
        ExecRetrieve().SRV_COM_GetDeviceInformation(destination, info, modules, *count, *total, cpuGroup, memory));
}

long COM_GetDPModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_DP_MODULE_INFO** info)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetDPModuleInfo(destination, offset, info));
}

long COM_GetMotionModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MOTION_MODULE_INFO** info,
                             CString& configuration)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetMotionModuleInfo(destination, offset, info, configuration));
}

long COM_GetModemModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MODEM_MODULE_INFO** info,
                            CString& configuration)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetModemModuleInfo(destination, offset, info, configuration));
}

long COM_GetEthernetModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_ETHERNET_MODULE_INFO** info,
                               CString& configuration)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetEthernetModuleInfo(destination, offset, info, configuration));
}

long COM_GetUnknownIntModule(PdNetworkInfo& destination, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER** info)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetUnknownIntModule(destination, offset, info));
}

long COM_GetL3Info(PdNetworkInfo& destination, sCOMMZel_L3_INFO** info)
{
    if (!info)
        return EXEC_NULL_RECORD;
    return FilterStatus(ExecRetrieve().SRV_COM_GetL3Info(destination, info));
}

long COM_GetAllTypesAndVersions(int cpuOnly, CArray<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER filter)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetAllTypesAndVersions(cpuOnly, list, filter));
}

long COM_ProgramRemoteModem(int tenBit, EXRemoteModemConfig& config)
{
    return FilterStatus(ExecStore().SRV_COM_ProgramRemoteModem(tenBit, config));
}

long COM_ValidateBaudRate(eCOMMZel_BAUDRATES baudRate, int* valid)
{
    if (!valid)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_ValidateBaudRate(baudRate, *valid));
}

long COM_SetDSTStatus(PdNetworkInfo& destination, sCOMMZel_DST_STATUS* status)
{
    if (!status)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecStore().SRV_COM_SetDSTStatus(destination, *status));
}

long COM_GetDSTStatus(PdNetworkInfo& destination, sCOMMZel_DST_STATUS* status)
{
    if (!status)
        return FilterStatus(EXEC_NULL_RECORD);
    return FilterStatus(ExecRetrieve().SRV_COM_GetDSTStatus(destination, *status));
}

long COM_GetEventLog(PdNetworkInfo& destination, sCOMMZel_EVENT_LOG** entries, int& count)
{
    return FilterStatus(ExecRetrieve().SRV_COM_GetEventLog(destination, entries, count));
}

long COM_Directory1(PdNetworkInfo& destination, int& programBlocks, int& dataBlocks, int& systemBlocks)
{
    return FilterStatus(ExecRetrieve().SRV_COM_Directory1(destination, programBlocks, dataBlocks, systemBlocks));
}

long COM_Directory2(PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, sCOMMZel_DIR2_DATA** entries, int& count)
{
    return FilterStatus(ExecRetrieve().SRV_COM_Directory2(destination, type, entries, count));
}

long COM_Directory3(PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, int number, eCOMMZel_BLOCK_STATUS status,
                    sCOMMZel_DIR3_DATA& data)
{
    return FilterStatus(ExecRetrieve().SRV_COM_Directory3(destination, type, number, status, data));
}

void COM_SetUpdateHandler(std::function<void(HWND)> handler)
{
    UDM_SetUpdateHandler(std::move(handler));
}

void COM_SetCommDialogs(IPdCommDialogs* dialogs)
{
    PdDialogMgr::SetCommDialogs(dialogs);
}

void COM_ClearUpDownFindings(UDMGR_DATA& state)
{
    state.ZeroConditions();
    state.ZeroNotes();
    state.FreeCartridgeGroup();
}
