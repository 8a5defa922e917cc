// The SYS_ functions: raw forwards to the system verbs, and to the project model's shared
// servers, window poster and the data managers' clipboard.
#include <Execgate/ExecSys.h>

#include "ExecVerbs.h"

#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/ZelWindowPoster.h>

const PdComServerStatus& SYS_GetComServerStatus()
{
    return PdLastComServerStatus();
}

long SYS_NoConnectionStatus(long otherwise)
{
    return PdNoConnectionStatus(otherwise);
}

CString SYS_ConnectionHostLine()
{
    return PdConnectionHostLine();
}

bool SYS_IsNoConnectionStatus(long status)
{
    return PdIsNoConnectionStatus(status);
}

void SYS_SetWindowPoster(IZelWindowPoster* poster)
{
    ZelSetWindowPoster(poster);
}

void SYS_SetMainWindow(HWND window)
{
    ZelSetMainWindow(window);
}

void SYS_SetDesktopClipboard(IPdDesktopClipboard* clipboard)
{
    PdSetDesktopClipboard(clipboard);
}

const char* SYS_GetClipFormatName(WORD id)
{
    return PdGetClipFormatName(id);
}

long SYS_SetMnemonic(MNEMONIC_SET set)
{
    return ExecStore().SRV_SYS_SetMnemonic(set);
}

long SYS_GetNumFormatTypes(unsigned short* count)
{
    if (!count)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetNumFormatTypes(count);
}

long SYS_SetMainWindowHandle(void* window)
{
    return ExecStore().SRV_SYS_SetMainWindowHandle(window);
}

long SYS_GetSigProfilePath(unsigned char* buffer, int size)
{
    if (!buffer || size <= 0)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetSigProfilePath(buffer, size);
}

long SYS_GetDevProfilePath(unsigned char* buffer, int size)
{
    if (!buffer || size <= 0)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetDevProfilePath(buffer, size);
}

long SYS_GetFormatType(unsigned short index, char* buffer, unsigned short size)
{
    if (!buffer || size == 0)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetFormatType(index, buffer, size);
}

long SYS_CtrlF11DebugEvent()
{
    return ExecRetrieve().SRV_SYS_CtrlF11DebugEvent();
}

long SYS_GetDataTypes(DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks)
{
    const DATA_TYPE_MASK copy = filter;
    return ExecRetrieve().SRV_SYS_GetDataTypes(copy, names, masks);
}

long SYS_GetPlcCommData(PLC_COMM_DATA* record)
{
    if (!record)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetPlcCommData(*record);
}
