// The COM_ functions: online requests to the controller and the connection server.
#pragma once

#include <Execgate/ExecVerbs.h>

#include <cstddef>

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
