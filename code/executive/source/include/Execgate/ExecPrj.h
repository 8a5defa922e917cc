// The PRJ_ functions: the project as a whole (life cycle, names and dirty state, programming,
// print and communication settings, system block, compile bookkeeping, edit in RUN mode,
// instruction libraries).
#pragma once

#include <Execgate/ExecTypes.h>

#include <cstddef>

// Project life cycle
long PRJ_InitNewPdProject();
long PRJ_New(const char* path, const char* second, unsigned short* project, const CString& deviceType,
             const CString& deviceVersion);
long PRJ_Open(const CString& path, const CString& password, const CString& third, unsigned short* project);
long PRJ_ValidateProjectFile(const CString& path, const CString& password);
long PRJ_Save();
long PRJ_SaveAs(const char* path);
long PRJ_Close(unsigned short project);
long PRJ_GetCurrentProject(unsigned short* project);
long PRJ_SetCurrentProject(unsigned short project);
long PRJ_IsOpen(int* open);
long PRJ_Import(const char* path, unsigned short* result);
long PRJ_Export(Pd_ID object, const char* path);

// Names, dirty state and protection
long PRJ_GetName(CString& name);
// The project file's path; empty while the project has not been saved.
long PRJ_GetPath(CString& path);
long PRJ_SetName(const CString& name);
long PRJ_IsDefaultName(int* flag);
long PRJ_SetDefaultName(int flag);
long PRJ_IsDirty(int* flag);
long PRJ_SetDirty(int flag);
long PRJ_SetPassword(const CString& password);
long PRJ_IsProtected(int& flag);
long PRJ_IsAuthorized(int* authorized);
long PRJ_IsPLCPasswordProtected(int& flag);
long PRJ_IsPLCUploadRestricted(int& flag);

// Programming settings
long PRJ_GetProgrammingMode(PROGRAMMING_MODE* mode);
long PRJ_GetLanguage(LANGUAGE& language);
long PRJ_SetLanguage(LANGUAGE language);
long PRJ_GetEditor(PROGRAMMING_EDITOR* editor);
long PRJ_SetEditor(PROGRAMMING_EDITOR editor);
long PRJ_GetAddressMode(OPRND_ADDRESS_MODE* mode);
long PRJ_SetAddressMode(OPRND_ADDRESS_MODE mode);
long PRJ_GetStatusOperandMode(STATUS_OPERAND_MODE* mode);
long PRJ_SetStatusOperandMode(STATUS_OPERAND_MODE mode);
long PRJ_SwitchToSymbols();
long PRJ_SwitchToValues();
long PRJ_GetCompilerProperties(EXCompilerProperties& properties);
long PRJ_SetCompilerProperties(const EXCompilerProperties& properties);
long PRJ_GetCompilerSwitch(COMPILER_SWITCH& compilerSwitch);

// Print settings
long PRJ_GetPrintProperties(PRINT_PROPERTIES* properties);
long PRJ_SetPrintProperties(PRINT_PROPERTIES properties);
long PRJ_GetLadPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_GetFBDPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_GetSTLPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_GetSymPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_GetChtPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_GetDBPrintOptions(EDITOR_PRINT_PROPERTIES* options);
long PRJ_SetLadPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_SetFBDPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_SetSTLPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_SetSymPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_SetChtPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_SetDBPrintOptions(EDITOR_PRINT_PROPERTIES options);
long PRJ_DrawPanel(int panel, CDC* dc);

// Communication settings and system block
long PRJ_SetAccessPoint(const CString& name);
long PRJ_GetAccessPoint(CString& name);
long PRJ_GetCommZelHostGUID(GUID& guid);
long PRJ_GetDeviceIDs(CString& type, CString& version);
long PRJ_GetCPUOnlyDeviceIDs(CString& type, CString& version);
long PRJ_SetDeviceIDs(const CString& type, const CString& version);
long PRJ_GetRemoteAddress(PdNetworkInfo& address);
long PRJ_SetRemoteAddress(const PdNetworkInfo& address, int apply, int option);
long PRJ_GetBaudRate(BAUD_RATE* rate);
long PRJ_SetBaudRate(BAUD_RATE rate);
// The communication entry point into a buffer of size bytes, always terminated: a text that
// does not fit is cut and EXEC_BUFFER_TOO_SMALL returned; a failing verb leaves it all zero.
long PRJ_GetCommEntryPoint(char* buffer, int size);
long PRJ_SetCommEntryPoint(const char* entryPoint);
long PRJ_GetSystemBlockData(EXSBData& data);
long PRJ_SetSystemBlockData(const EXSBData& data);
long PRJ_ValidateSystemBlock(unsigned short* first, unsigned short* count);

// Compile bookkeeping and time stamps
long PRJ_StampCompile(eBLOCKZel_BLOCKTYPES block, int number);
long PRJ_NeedsCompile(eBLOCKZel_BLOCKTYPES block, int number, int& needs);
// What a compile writes into the project (the units with their compiled code, the data block
// with its image, the compile stamps), kept before a wizard's first compile; put back (1) when
// the wizard is cancelled, or dropped (0) when it finished.
long PRJ_KeepCompiledState();
long PRJ_PutBackCompiledState(int putBack);
long PRJ_SetTimeStampLock(int lock);
long PRJ_ComparePrjToPlcTimeStamps(int* result);
long PRJ_GetPrjTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified);
long PRJ_GetPrjComparedTimeStamps(SYSTEMTIME* created, SYSTEMTIME* modified);

// Edit in RUN mode, forcing and the upload/download state
long PRJ_UnforceAll();
long PRJ_InRunModeEdit(int* flag);
long PRJ_SetRunModeEdit(int flag);
long PRJ_IsRunModeEditSupported(int& flag);
long PRJ_HasPLCModeChanged(int* flag);
long PRJ_SetUDMState(int state);
// The address of the up/down manager's shared state record (a UDMGR_DATA); always 0.
long PRJ_GetUDMStateStruct(void** state);
// Compares the project with the controller as the compare dialog's options ask.
long PRJ_ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS* results, int flagA, int flagB);

// The stored options of the online dialogs: the record of the dialog's own type, in a buffer
// of capacity bytes (a smaller buffer is refused and left as it was).
long DLG_GetDialogOptions(DIALOG_ID dialog, unsigned short* size, unsigned char* record, size_t capacity);
long DLG_SetDialogOptions(const char* text, DIALOG_ID dialog, unsigned char* record, size_t capacity);

// Instruction libraries
long PRJ_GetLibInfo(GUID& library, LIB_CATEGORY_INFO& info);
long PRJ_CreateUserLibrary();
long PRJ_LoadInstructionLibs();
long PRJ_ReloadInstructionLibs();
long PRJ_ValidateUserLibrary(CString& path, GUID& guid, int option);
long PRJ_GetInstLibraryProperties(const GUID& library, EXInstuctionLibProperties& properties);
long PRJ_VersionCheckLibraryUsage(const GUID& library, CString& text, int option);
long PRJ_GetNumLibsInUse(int& count);
long PRJ_GetLibInUseAt(int index, GUID& guid);
