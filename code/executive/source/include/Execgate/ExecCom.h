// The COM_ functions: online requests to the controller and the connection server.
#pragma once

#include <ExecgateInterfaces/DialogRecords.h>
#include <Execgate/ExecTypes.h>
#include <ExecgateInterfaces/UpDownRecords.h>

#include <cstddef>
#include <functional>

long COM_CacheActualDevObj();
long COM_ReleaseActualDevObj();
// The text of a non-fatal controller error, into a buffer of textSize bytes (terminated; a
// text that does not fit is cut and EXEC_BUFFER_TOO_SMALL returned).
long COM_GetNonFatalError(unsigned short errorCode, unsigned short programAddress, char* text, size_t textSize,
                          int flag);
// The two texts of a module's information, each into a buffer of its own size (terminated; a
// text that does not fit is cut and EXEC_BUFFER_TOO_SMALL returned).
long COM_GetModuleInformation(eCOMMZel_MODULE_TYPES type, DWORD firstAddress, DWORD secondAddress, char* firstText,
                              size_t firstSize, char* secondText, size_t secondSize);
long COM_GetOpMode(unsigned short* mode);
long COM_SetOpMode(unsigned short mode);
long COM_ProgramEEPROM(int which);
void COM_LogDownloadCompileError(long& status);
long COM_GetPlcTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified);
long COM_GetAccessPointData(sCOMMZel_AP_DATA* data);
long COM_SetAccessPoint(sCOMMZel_AP_DATA* data);
long COM_SetAccessPointByName(const char* name);
long COM_IsModemConnected(int* connected);
long COM_IsModemConfigured(int* configured);
long COM_ModemDisconnect(HWND window);
long COM_ModemConnect(HWND window);
long COM_GetRemoteAddress(PdNetworkInfo& address);
long COM_SetRemoteAddress(const PdNetworkInfo& address);
long COM_GetASiMasterVersion(PdNetworkInfo& destination, int status, int control, int input, int output,
                             CString& version);
long COM_ChangeASiSlaveAddress(PdNetworkInfo& destination, int status, int control, int input, int output,
                               unsigned char oldAddress, unsigned char newAddress);
long COM_GetASiExtTotalConfiguration(PdNetworkInfo& destination, int status, int control, int input, int output,
                                     sASI_EXT_TOTAL_CONFIG*& config);
long COM_GetStatusInfo(unsigned short* fatal, unsigned short* nonFatal, unsigned short* mode);
long COM_GetConnectedPLCPort(unsigned short* port);
long COM_PowerUpReset();
long COM_EraseEEPROM(int which);
long COM_GetScanTimes(SCAN_TIMES_STRUCT* times);
long COM_ExecuteScans(unsigned short count);
long COM_ExecuteScans(PdNetworkInfo& destination, int count);
long COM_ResetScanTimes();
long COM_Authorize(char* password);
long COM_DeAuthorize();
long COM_GetTimeDate(TIME_DATE_STRUCT* clock);
long COM_SetTimeDate(TIME_DATE_STRUCT* clock);
long COM_ValidPLC_InRunMode();
long COM_CreateDataBlockFromRAM();
long COM_DebugWrite(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count);
long COM_Write(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count);
long COM_Force(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count);
long COM_DataRead(PdNetworkInfo& destination, sCOMMZel_MEM_STRUCT* items, int count);
long COM_GetActualDevice(PdNetworkInfo& destination, LPOLESTR* type, LPOLESTR* version);
long COM_GetActualCPUOnlyDevice(PdNetworkInfo& destination, CString& type, CString& version);
long COM_ClearDeviceIdentitiesCache();
long COM_CloseAllDevices(int process);
long COM_SendPoll(PdNetworkInfo& destination);
long COM_GetMCSize(PdNetworkInfo& destination, sCOMMZel_MC_DATA* data);
long COM_SetDefaultLocale(long locale);
long COM_RunDvPCInterface();
long COM_ShowIPAddressBrowser(PdNetworkInfo& destination, DWORD helpContext);
long COM_IsEventLogSupported(PdNetworkInfo& destination, int& supported);
long COM_IsAutoTuneSupported(PdNetworkInfo& destination, int& supported);
long COM_UnAdvise(HWND window);
long COM_GetDownloadProgress(unsigned short* progress, unsigned short* finished);
long COM_GetAbortHandle(unsigned long process, long* handle);
// The connection server the project model holds (in process, or the host's for the program's
// own thread), for a worker that has no host to ask; E_NOINTERFACE without one. The caller
// releases the reference.
long COM_GetConnectionServer(ICommZel** server);
long COM_Advise(long window);
long COM_GetDeviceIdentities(int autoBaud, int newList, sCOMMZel_DEVICE_LIFE_LIST** list, int* count);
long COM_GetDeviceInformation(PdNetworkInfo& destination, sCOMMZel_DEVICE_INFORMATION** info,
                              sCOMMZel_DEVICE_MODULE_INFORMATION** modules, int* count, int* total, int& cpuGroup,
                              int& memory);
long COM_GetDPModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_DP_MODULE_INFO** info);
long COM_GetMotionModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MOTION_MODULE_INFO** info,
                             CString& configuration);
long COM_GetModemModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MODEM_MODULE_INFO** info,
                            CString& configuration);
long COM_GetEthernetModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_ETHERNET_MODULE_INFO** info,
                               CString& configuration);
long COM_GetUnknownIntModule(PdNetworkInfo& destination, int offset, sCOMMZel_INTELLIGENT_MODULE_HEADER** info);
long COM_GetL3Info(PdNetworkInfo& destination, sCOMMZel_L3_INFO** info);
long COM_GetAllTypesAndVersions(int cpuOnly, CArray<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER filter);
long COM_ProgramRemoteModem(int tenBit, EXRemoteModemConfig& config);
// The records below are guarded: a null one is refused with EXEC_NULL_RECORD (through the filter).
long COM_ValidateBaudRate(eCOMMZel_BAUDRATES baudRate, int* valid);
long COM_SetDSTStatus(PdNetworkInfo& destination, sCOMMZel_DST_STATUS* status);
long COM_GetDSTStatus(PdNetworkInfo& destination, sCOMMZel_DST_STATUS* status);
long COM_GetEventLog(PdNetworkInfo& destination, sCOMMZel_EVENT_LOG** entries, int& count);
long COM_Directory1(PdNetworkInfo& destination, int& programBlocks, int& dataBlocks, int& systemBlocks);
long COM_Directory2(PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, sCOMMZel_DIR2_DATA** entries, int& count);
long COM_Directory3(PdNetworkInfo& destination, eCOMMZel_BLOCK_TYPES type, int number, eCOMMZel_BLOCK_STATUS status,
                    sCOMMZel_DIR3_DATA& data);

// How a load or download run tells its dialog that the shared record changed (sent and
// handled before the run goes on); null posts the message through the window poster instead.
void COM_SetUpdateHandler(std::function<void(HWND)> handler);
// Puts the connection server's windows (the IP address browser and the interface setting) that
// the online requests show in place; null removes them. Not owned.
void COM_SetCommDialogs(IPdCommDialogs* dialogs);
// Clears what the last load or download run left in its record: the conditions and notes it
// found and the cartridge group with the images it held.
void COM_ClearUpDownFindings(UDMGR_DATA& state);
