// The COM_ functions: forwards to the online verbs, with the record-pointer guards, the text
// copies into the caller's buffers and the wait cursor around the modem disconnection.
#include <Execgate/ExecCom.h>

#include "ExecPatterns.h"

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

long COM_ReleaseActualDevObj() { return FilterStatus(ExecRetrieve().SRV_COM_ReleaseActualDevObj()); }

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

long COM_SetOpMode(unsigned short mode) { return FilterStatus(ExecStore().SRV_COM_SetOpMode(mode)); }

long COM_ProgramEEPROM(int which) { return FilterStatus(ExecStore().SRV_COM_ProgramEEPROM(which)); }

void COM_LogDownloadCompileError(long& status) { ExecStore().SRV_COM_LogDownloadCompileError(status); }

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

long COM_ModemConnect(HWND window) { return FilterStatus(ExecRetrieve().SRV_COM_ModemConnect(window)); }
