// The SYS_ functions: system-wide services that belong to no project. Their results are the
// verbs' own codes, never thrown.
#pragma once

#include <Execgate/ExecTypes.h>

// SYS_CreateCOMServers and SYS_ReleaseCOMServers are the project model's own functions of the
// same names and arguments (Sysbase/PdComServers.h), which the service verbs forward to; the
// main program calls them through this header.
#include <Sysbase/project/PdComServers.h>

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
