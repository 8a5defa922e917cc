// The SYS_ functions: system-wide services that belong to no project. Their results are the
// verbs' own codes, never thrown.
#pragma once

#include <Execgate/ExecTypes.h>

#include <ExecgateInterfaces/DesktopClipboard.h>
#include <ExecgateInterfaces/ServerStatus.h>
#include <ExecgateInterfaces/WindowPoster.h>

// The system's shared servers, created at start-up and released at exit (the project model's
// own functions of these names, which the service verbs forward to as well). What became of
// each server in the last creation.
LONG SYS_CreateCOMServers(CString& accessPoint);
LONG SYS_ReleaseCOMServers();
const PdComServerStatus& SYS_GetComServerStatus();
// The status that a request needing the connection server answers when there is none: why the
// connection host did not come up at start-up, else `otherwise`.
long SYS_NoConnectionStatus(long otherwise);
// Why the connection host did not come up at start-up, as the start's output line says it
// (the folder or program and what went wrong); empty while the host is up or was not tried.
CString SYS_ConnectionHostLine();
// Whether a status comes of the connection host being down since start-up: its own codes, and
// the codes of the internal kind that the servers it did not bring give. The message of such a
// status is SYS_ConnectionHostLine: every request that needs the host says what the start said.
bool SYS_IsNoConnectionStatus(long status);
// The program's poster of window messages for the model's workers, and its main window: set
// before the first worker starts and once the window exists, cleared (null) at the end.
void SYS_SetWindowPoster(IZelWindowPoster* poster);
void SYS_SetMainWindow(HWND window);
// The program's desktop clipboard, through which the data managers copy and paste: set at
// start-up, cleared (null) at exit, which puts back the clipboard they had before it.
void SYS_SetDesktopClipboard(IPdDesktopClipboard* clipboard);
// The name of a clipboard format id that the data managers registered; null for an id never
// handed out.
const char* SYS_GetClipFormatName(WORD id);

// The paths of the signature and device profile files, into a buffer of size bytes.
long SYS_GetSigProfilePath(unsigned char* buffer, int size);
long SYS_GetDevProfilePath(unsigned char* buffer, int size);
long SYS_SetMnemonic(MNEMONIC_SET set);
// The text of a display format, into a buffer of size bytes.
long SYS_GetFormatType(unsigned short index, char* buffer, unsigned short size);
long SYS_CtrlF11DebugEvent();
long SYS_GetNumFormatTypes(unsigned short* count);
long SYS_SetMainWindowHandle(void* window);

// The data type names (and their masks) that the filter keeps.
long SYS_GetDataTypes(DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks);
// The communication record of the controller; a null record is refused with EXEC_NULL_ARGUMENT.
long SYS_GetPlcCommData(PLC_COMM_DATA* record);
