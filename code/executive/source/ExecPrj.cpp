// The PRJ_ functions: forwards to the project verbs, with their pointer checks.
#include <Execgate/ExecPrj.h>

#include "ExecPatterns.h"

#include <cstring>

long PRJ_New(const char* path, const char* second, unsigned short* project, const CString& deviceType,
             const CString& deviceVersion)
{
    if (!path || !second || !project)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    const CString pathText(path);
    const CString secondText(second);
    return FilterStatus(ExecStore().SRV_PRJ_New(pathText, secondText, *project, deviceType, deviceVersion));
}

long PRJ_Open(const CString& path, const CString& password, const CString& third, unsigned short* project)
{
    if (!project)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(ExecRetrieve().SRV_PRJ_Open(path, password, third, *project));
}

long PRJ_Save() { return FilterStatus(ExecRetrieve().SRV_PRJ_Save()); }

long PRJ_SaveAs(const char* path)
{
    if (!path)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    const CString pathText(path);
    return FilterStatus(ExecRetrieve().SRV_PRJ_SaveAs(pathText));
}

long PRJ_Close(unsigned short project) { return FilterStatus(ExecStore().SRV_PRJ_Close(project)); }

long PRJ_GetCurrentProject(unsigned short* project)
{
    if (!project)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_PRJ_GetCurrentProject(*project);
}

long PRJ_IsOpen(int* open)
{
    if (!open)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsOpen(*open));
}

long PRJ_IsAuthorized(int* authorized)
{
    if (!authorized)
        return EXEC_NULL_ARGUMENT;
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsAuthorized(*authorized));
}

long PRJ_GetLanguage(LANGUAGE& language) { return FilterStatus(ExecRetrieve().SRV_PRJ_GetLang(language)); }

long PRJ_SetLanguage(LANGUAGE language) { return FilterStatus(ExecStore().SRV_PRJ_SetLang(language)); }

long PRJ_SetEditor(PROGRAMMING_EDITOR editor) { return FilterStatus(ExecStore().SRV_PRJ_SetEditor(editor)); }

long PRJ_GetCommEntryPoint(char* buffer, int size)
{
    if (!buffer)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    if (size <= 0)
        return FilterStatus(EXEC_BUFFER_TOO_SMALL);
    std::memset(buffer, 0, static_cast<size_t>(size));
    CString entryPoint;
    long status = ExecRetrieve().SRV_PRJ_GetCommEntryPoint(entryPoint);
    if (status == 0)
        status = ExecCopyText(entryPoint, buffer, static_cast<size_t>(size));
    return FilterStatus(status);
}

long PRJ_SetCommEntryPoint(const char* entryPoint)
{
    if (!entryPoint)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    const CString text(entryPoint);
    return FilterStatus(ExecStore().SRV_PRJ_SetCommEntryPoint(text));
}
