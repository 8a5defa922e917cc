// The PRJ_ functions: forwards to the project verbs, with their pointer checks and the
// entry-point text copy.
#include <Execgate/ExecPrj.h>

#include "ExecPatterns.h"

#include <Sysbase/project/PdString.h>

// The up/down manager's shared record (Datawarden); the executive hands out only its address.
struct UDMGR_DATA;
extern UDMGR_DATA g_sState;

#include <cstring>

namespace
{
// A required pointer of a project function is missing: the code goes the way the verb's
// status would have gone (thrown by the filter).
long NullArgument()
{
    return FilterStatus(EXEC_NULL_ARGUMENT);
}

// The six print-option reads share their check.
template <class Verb> long GetPrintOptions(EDITOR_PRINT_PROPERTIES* options, Verb verb)
{
    if (!options)
        return NullArgument();
    return FilterStatus(verb(*options));
}
} // namespace

long PRJ_InitNewPdProject()
{
    return ExecStore().SRV_PRJ_InitNewPdProject();
}

long PRJ_New(const char* path, const char* second, unsigned short* project, const CString& deviceType,
             const CString& deviceVersion)
{
    if (!path || !second || !project)
        return NullArgument();
    const CString pathText(path);
    const CString secondText(second);
    return FilterStatus(ExecStore().SRV_PRJ_New(pathText, secondText, *project, deviceType, deviceVersion));
}

long PRJ_Open(const CString& path, const CString& password, const CString& third, unsigned short* project)
{
    if (!project)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_Open(path, password, third, *project));
}

long PRJ_ValidateProjectFile(const CString& path, const CString& password)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_VerifyPrj(path, password));
}

long PRJ_Save()
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_Save());
}

long PRJ_SaveAs(const char* path)
{
    if (!path)
        return NullArgument();
    const CString pathText(path);
    return FilterStatus(ExecRetrieve().SRV_PRJ_SaveAs(pathText));
}

long PRJ_Close(unsigned short project)
{
    return FilterStatus(ExecStore().SRV_PRJ_Close(project));
}

long PRJ_GetCurrentProject(unsigned short* project)
{
    if (!project)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_PRJ_GetCurrentProject(*project);
}

long PRJ_SetCurrentProject(unsigned short project)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetCurrentProject(project));
}

long PRJ_IsOpen(int* open)
{
    if (!open)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsOpen(*open));
}

long PRJ_Import(const char* path, unsigned short* result)
{
    if (!path || !result)
        return NullArgument();
    const CString pathText(path);
    return FilterStatus(ExecStore().PrjImport(pathText, *result));
}

long PRJ_Export(Pd_ID object, const char* path)
{
    if (!path)
        return NullArgument();
    const CString pathText(path);
    if (object.type >= 5000 && object.type <= 5002)
        return FilterStatus(ExecRetrieve().SRV_PRJ_ExportDB(object, pathText));
    return FilterStatus(ExecRetrieve().SRV_PRJ_Export(object, pathText));
}

long PRJ_GetName(CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetName(name));
}

long PRJ_GetPath(CString& path)
{
    PdString text;
    const long status = FilterStatus(ExecRetrieve().SRV_PRJ_GetPath(text));
    path = status >= 0 ? CString(text.m_Text) : CString();
    return status;
}

long PRJ_SetName(const CString& name)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetName(name));
}

long PRJ_IsDefaultName(int* flag)
{
    if (!flag)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsDefaultName(*flag));
}

long PRJ_SetDefaultName(int flag)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetDefaultName(flag));
}

long PRJ_IsDirty(int* flag)
{
    if (!flag)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsDirty(*flag));
}

long PRJ_SetDirty(int flag)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetDirty(flag));
}

long PRJ_SetPassword(const CString& password)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetPassword(password));
}

long PRJ_IsProtected(int& flag)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsProtected(flag));
}

long PRJ_IsAuthorized(int* authorized)
{
    if (!authorized)
        return EXEC_NULL_ARGUMENT;
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsAuthorized(*authorized));
}

long PRJ_IsPLCPasswordProtected(int& flag)
{
    return ExecRetrieve().SRV_PRJ_IsPLCPasswordProtected(flag);
}

long PRJ_IsPLCUploadRestricted(int& flag)
{
    return ExecRetrieve().SRV_PRJ_IsPLCUploadRestricted(flag);
}

long PRJ_GetProgrammingMode(PROGRAMMING_MODE* mode)
{
    if (!mode)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetProgrammingMode(*mode));
}

long PRJ_GetLanguage(LANGUAGE& language)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetLang(language));
}

long PRJ_SetLanguage(LANGUAGE language)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetLang(language));
}

long PRJ_GetEditor(PROGRAMMING_EDITOR* editor)
{
    if (!editor)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetEditor(*editor));
}

long PRJ_SetEditor(PROGRAMMING_EDITOR editor)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetEditor(editor));
}

long PRJ_GetAddressMode(OPRND_ADDRESS_MODE* mode)
{
    if (!mode)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetAddressMode(*mode));
}

long PRJ_SetAddressMode(OPRND_ADDRESS_MODE mode)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetAddressMode(mode));
}

long PRJ_GetStatusOperandMode(STATUS_OPERAND_MODE* mode)
{
    if (!mode)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetStatusOperandMode(*mode));
}

long PRJ_SetStatusOperandMode(STATUS_OPERAND_MODE mode)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetStatusOperandMode(mode));
}

long PRJ_SwitchToSymbols()
{
    return FilterStatus(ExecStore().SRV_PRJ_SwitchToSymbols(0));
}

long PRJ_SwitchToValues()
{
    return FilterStatus(ExecStore().SRV_PRJ_SwitchToValues(0));
}

long PRJ_GetCompilerProperties(EXCompilerProperties& properties)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetCompilerProperties(properties));
}

long PRJ_SetCompilerProperties(const EXCompilerProperties& properties)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetCompilerProperties(properties));
}

long PRJ_GetCompilerSwitch(COMPILER_SWITCH& compilerSwitch)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetCompilerSwitch(compilerSwitch));
}

long PRJ_GetPrintProperties(PRINT_PROPERTIES* properties)
{
    if (!properties)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetPrintProperties(*properties));
}

long PRJ_SetPrintProperties(PRINT_PROPERTIES properties)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetPrintProperties(properties));
}

long PRJ_GetLadPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetLadPrintOptions(o); });
}

long PRJ_GetFBDPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetFBDPrintOptions(o); });
}

long PRJ_GetSTLPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetSTLPrintOptions(o); });
}

long PRJ_GetSymPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetSymPrintOptions(o); });
}

long PRJ_GetChtPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetChtPrintOptions(o); });
}

long PRJ_GetDBPrintOptions(EDITOR_PRINT_PROPERTIES* options)
{
    return GetPrintOptions(options,
                           [](EDITOR_PRINT_PROPERTIES& o) { return ExecRetrieve().SRV_PRJ_GetDBPrintOptions(o); });
}

long PRJ_SetLadPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetLadPrintOptions(options));
}

long PRJ_SetFBDPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetFBDPrintOptions(options));
}

long PRJ_SetSTLPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetSTLPrintOptions(options));
}

long PRJ_SetSymPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetSymPrintOptions(options));
}

long PRJ_SetChtPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetChtPrintOptions(options));
}

long PRJ_SetDBPrintOptions(EDITOR_PRINT_PROPERTIES options)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetDBPrintOptions(options));
}

long PRJ_DrawPanel(int panel, CDC* dc)
{
    return FilterStatus(ExecStore().SRV_PRJ_DrawPanel(panel, dc));
}

long PRJ_SetAccessPoint(const CString& name)
{
    return ExecStore().SRV_PRJ_SetAccessPoint(name);
}

long PRJ_GetAccessPoint(CString& name)
{
    return ExecStore().SRV_PRJ_GetAccessPoint(name);
}

long PRJ_GetCommZelHostGUID(GUID& guid)
{
    return ExecStore().SRV_PRJ_GetCommZelHostGUID(guid);
}

long PRJ_GetDeviceIDs(CString& type, CString& version)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetDeviceIDs(type, version));
}

long PRJ_GetCPUOnlyDeviceIDs(CString& type, CString& version)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetCPUOnlyDeviceIDs(type, version));
}

long PRJ_SetDeviceIDs(const CString& type, const CString& version)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetDeviceIDs(type, version));
}

long PRJ_GetRemoteAddress(PdNetworkInfo& address)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetPrjRemoteAddress(address));
}

long PRJ_SetRemoteAddress(const PdNetworkInfo& address, int apply, int option)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetPrjRemoteAddress(address, apply, option));
}

long PRJ_GetBaudRate(BAUD_RATE* rate)
{
    if (!rate)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetBaudRate(*rate));
}

long PRJ_SetBaudRate(BAUD_RATE rate)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetBaudRate(rate));
}

long PRJ_GetCommEntryPoint(char* buffer, int size)
{
    if (!buffer)
        return NullArgument();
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
        return NullArgument();
    const CString text(entryPoint);
    return FilterStatus(ExecStore().SRV_PRJ_SetCommEntryPoint(text));
}

long PRJ_GetSystemBlockData(EXSBData& data)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetSystemBlockData(data));
}

long PRJ_SetSystemBlockData(const EXSBData& data)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetSystemBlockData(data));
}

long PRJ_ValidateSystemBlock(unsigned short* first, unsigned short* count)
{
    if (!first || !count)
        return NullArgument();
    return FilterStatus(ExecStore().SRV_PRJ_ValidateSystemBlock(*first, *count));
}

long PRJ_StampCompile(eBLOCKZel_BLOCKTYPES block, int number)
{
    return ExecStore().SRV_PRJ_StampCompile(block, number);
}

long PRJ_KeepCompiledState()
{
    return FilterStatus(ExecStore().SRV_PRJ_KeepCompiledState());
}

long PRJ_PutBackCompiledState(int putBack)
{
    return FilterStatus(ExecStore().SRV_PRJ_PutBackCompiledState(putBack));
}

long PRJ_NeedsCompile(eBLOCKZel_BLOCKTYPES block, int number, int& needs)
{
    return ExecStore().SRV_PRJ_NeedsCompile(block, number, needs);
}

long PRJ_SetTimeStampLock(int lock)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetTimeStampLock(lock));
}

long PRJ_ComparePrjToPlcTimeStamps(int* result)
{
    if (!result)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_ComparePrjToPlcTimeStamps(*result));
}

long PRJ_GetPrjTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified)
{
    // The first record is tested too: a null one would be written through.
    if (!created || !modified)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetPrjTimeStamps(*created, *modified));
}

long PRJ_GetPrjComparedTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified)
{
    if (!created || !modified)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetPrjComparedTimeStamps(*created, *modified));
}

long PRJ_UnforceAll()
{
    return FilterStatus(ExecStore().SRV_PRJ_UnforceAll());
}

long PRJ_InRunModeEdit(int* flag)
{
    if (!flag)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_InRunModeEdit(*flag));
}

long PRJ_SetRunModeEdit(int flag)
{
    return FilterStatus(ExecStore().SRV_PRJ_SetRunModeEdit(flag));
}

long PRJ_IsRunModeEditSupported(int& flag)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsRunModeEditSupported(flag));
}

long PRJ_HasPLCModeChanged(int* flag)
{
    if (!flag)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_HasPLCModeChanged(*flag));
}

long PRJ_SetUDMState(int state)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_SetUDMState(state));
}

long PRJ_GetUDMStateStruct(void** state)
{
    if (!state)
        return EXEC_NULL_ARGUMENT;
    *state = &g_sState;
    return 0;
}

long PRJ_ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS* results, int flagA, int flagB)
{
    if (!results)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_PRJ_ExecuteCompare(options, *results, flagA, flagB));
}

long DLG_GetDialogOptions(DIALOG_ID dialog, unsigned short* size, unsigned char* record, size_t capacity)
{
    if (!size || !record)
        return NullArgument();
    return FilterStatus(ExecRetrieve().SRV_DLG_GetDialogOptions(dialog, size, record, capacity));
}

long DLG_SetDialogOptions(const char* text, DIALOG_ID dialog, unsigned char* record, size_t capacity)
{
    if (!text || !record)
        return NullArgument();
    return FilterStatus(ExecStore().SRV_DLG_SetDialogOptions(text, dialog, record, capacity));
}

long PRJ_GetLibInfo(GUID& library, LIB_CATEGORY_INFO& info)
{
    info = LIB_CATEGORY_INFO{};
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetLibInfo(library, info));
}

long PRJ_CreateUserLibrary()
{
    return FilterStatus(ExecStore().SRV_PRJ_CreateUserLibrary());
}

long PRJ_LoadInstructionLibs()
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_LoadInstructionLibs());
}

long PRJ_ReloadInstructionLibs()
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_ReloadInstructionLibs());
}

long PRJ_ValidateUserLibrary(CString& path, GUID& guid, int option)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_VerifyLib(path, guid, option));
}

long PRJ_GetInstLibraryProperties(const GUID& library, EXInstuctionLibProperties& properties)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetInstLibraryProperties(library, properties));
}

long PRJ_VersionCheckLibraryUsage(const GUID& library, CString& text, int option)
{
    return FilterStatus(ExecStore().SRV_PRJ_VersionCheckLibraryUsage(library, text, option));
}

long PRJ_GetNumLibsInUse(int& count)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumLibsInUse(count));
}

long PRJ_GetLibInUseAt(int index, GUID& guid)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetLibInUseAt(index, guid));
}
