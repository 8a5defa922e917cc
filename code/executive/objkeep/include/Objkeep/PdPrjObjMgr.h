// PdPrjObjMgr: the object manager of the open projects: slots, the current project and the
// project's own settings.
#pragma once

#include <afx/CArray.h>
#include <afx/CMap.h>
#include <afx/CString.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/project/PdProject.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <memory>

class EXInstuctionLibProperties;
class EXLibPOUIdentifier;
class EXSBData;
class EX_IMWizardInfoArray;
class PdUndoMgr;

// Library units by name, with their ids.
using PdLibPouMap = CMap<CString, const CString&, Pd_ID, const Pd_ID&>;

// Every operation on the current project returns SC_OBJ_NO_PROJECT while there is none.
// Of the project settings the wizard configurations are undone, as the project's own
// document (RecordOn below); the others are not part of any undo list.
class PdPrjObjMgr
{
public:
    PdPrjObjMgr() = default;

    // Puts a new project into the lowest slot from 1 upward that is empty or past the end
    // of the project list and gives its handle; the current project stays.
    LONG Add(WORD& handle);
    // The same, setting the device identification when both texts are given.
    LONG Add(WORD& handle, const CString& model, const CString& version);
    // The same, also naming the access point the project talks through.
    LONG Add(WORD& handle, const CString& accessPoint, const CString& model, const CString& version);
    // Removes the project of the slot (clearing the current project when it was that one)
    // with its undo lists.
    LONG Remove(WORD handle);
    // SC_OBJ_NO_SUCH_SLOT for an empty slot.
    LONG SetCurrentProject(WORD handle);
    LONG GetCurrentProject(WORD& handle) const;

    LONG GetName(CString& name) const;
    LONG SetName(const CString& name);
    LONG GetPath(CString& path) const;
    LONG SetPath(const CString& path);
    LONG GetEditor(PROGRAMMING_EDITOR& editor) const;
    LONG SetEditor(const PROGRAMMING_EDITOR& editor);
    LONG GetLang(LANGUAGE& lang) const;
    LONG GetMode(PROGRAMMING_MODE& mode) const;
    LONG GetAddressMode(OPRND_ADDRESS_MODE& mode) const;
    LONG SetAddressMode(const OPRND_ADDRESS_MODE& mode);
    LONG SetCompromised(BOOL bCompromised);
    LONG GetTimeCreated(SYSTEMTIME& time) const;
    LONG GetTimeModified(SYSTEMTIME& time) const;
    LONG GetComparedTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const;
    LONG SetComparedTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified);
    LONG InitComparedTimes();
    LONG SetComparedCpuMx(BOOL bMx);
    LONG GetEdgeTable(CByteArray& bytes) const;
    LONG SetEdgeTable(const CByteArray& bytes);
    LONG SetSDBBlockMode(int bPortSettings, int bOtherSettings);
    LONG GetSystemBlockData(EXSBData& data) const;
    LONG SetSystemBlockData(const EXSBData& data);
    LONG SetRunModeEdit(BOOL bOn);
    LONG InRunModeEdit(BOOL& bOn) const;
    LONG SetTimeStampLock(BOOL bLock);

    // The program block version for the device group (flag: the device is of the Mx
    // group): -1 for flag 0, else 6 to 9 as the wizards in use need.
    LONG SelectBlockVersion(int bMx) const;
    // The protection level of the controller at the communication address: protected when
    // it is not 1, upload restricted when it is 4. The read's status is returned; a failed
    // read (or no connection server) leaves the flag 0.
    LONG IsPLCPasswordProtected(BOOL& bFlag);
    LONG IsPLCRestrictedUpload(BOOL& bFlag);

    // Wizard configurations. StoreWizardConfig replaces the configuration of the same type
    // and unique identifier, else adds a copy, and marks the project modified.
    LONG StoreWizardConfig(const PdWizardConfiguration& config);
    LONG GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type, int& count) const;
    // A copy of the index-th configuration of the kind (counted in list order);
    // SC_OBJ_NO_WIZARD_CONFIG outside the kind's range, the copy left as it was.
    LONG GetTDQ3WizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetPIDWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetNETWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetMotionModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetModemModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetASiWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetEthernetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetInternetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetRecipeWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetDataLogWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;
    LONG GetPTOWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const;

    // Project files. OpenPrj adds a slot, makes it current and reads the file into it; a
    // failure removes the slot again, keeps the current project as it was and gives the
    // reader's code.
    LONG OpenPrj(const CString& path, const CString& password, const CString& accessPoint, WORD& handle);
    LONG SavePrj(const CString& path);
    // Whether the file opens with the password (nothing is kept).
    LONG VerifyPrj(const CString& path, const CString& password);
    // Switches the operands of the program to the symbols of the table whose id has the type
    // in its high 16 bits and the offset in its low 16 bits (every unit for the project's
    // own tables, a library's units for its table); SC_OBJ_NO_SYM_TABLE for no such table.
    LONG SwitchToSymbols(DWORD tableId);

    // Instruction libraries of the project list.
    LONG OpenLib(const CString& path, int bStandard);
    LONG SaveLib(int index, const CString& path);
    LONG VerifyLib(const CString& path, GUID& guid, int bSkipChecks, int bCheckCurrentProject);
    LONG CreateLibProject(const GUID& guid, int& index);
    LONG RemoveLibAt(int index);
    LONG RemoveLibAt(const GUID& guid);
    LONG RemoveAllLibs();
    LONG GetReloadLibsOnNextOpen(int& bReload) const;
    LONG SetReloadLibsOnNextOpen(int bReload);

    // ---- Instruction libraries in the project, intelligent modules, upload lists ----
    // The library units (by name, with their ids in the library) that a call of the library
    // unit of the id needs and the project lacks: the unit and every unit it depends on,
    // directly or not; a unit counts as present when a unit of the project has its name and
    // the library's GUID. The version is the library's (that of its first subroutine).
    // SC_OBJ_NO_LIBRARY when no library of the GUID is loaded, SC_OBJ_NO_POU when it has no
    // unit of the id.
    LONG CheckLibPouDependencies(const GUID& library, const Pd_ID& target, VERSION_TAG& version,
                                 PdLibPouMap& pous) const;
    // Copies the library units of the map into the current project as new subroutines (they
    // keep the library's GUID and protection); the target becomes the id of the copy of the
    // library unit it named. The map keeps the library ids. A failure removes the copies.
    LONG CopyLibPous(const GUID& library, const PdLibPouMap& pous, Pd_ID& target);
    // Turns the calls among library units (library ids, as in the map) into calls of their
    // copies in the project (found by name and GUID): in the copies only with bCopiesOnly,
    // else in every unit of the project.
    LONG UpdateLibPouReferences(const GUID& library, const PdLibPouMap& pous, int bCopiesOnly);
    // Checks the current project's use of the loaded library of the GUID against that
    // library: each copy of a library unit against the library's unit of its name (its
    // version; whether the library still has it), the library units those need and the
    // project lacks, and the project's symbol table of the library (its version against the
    // library's; a table without any unit of the library left is not needed). The report is
    // one line per finding, lines separated by "|". With bUpdate the project is brought in
    // line in one operation (a failure puts everything back): outdated copies take the
    // library's unit in their place, missing units are copied, the calls among them go to
    // the copies, the symbol table takes the library's (its block of V memory staying where
    // the project placed it) or, not needed, goes; a copy the library no longer has stays.
    // 0xA00008DC when the use differed (and, with bUpdate, was brought in line), 0 when there
    // was nothing to change; SC_OBJ_LIB_NOT_FOUND when no library of the GUID is loaded.
    LONG VersionCheckLibraryUsage(const GUID& library, CString& report, int bUpdate);
    // Adds to the map, by name, the global symbols that the unit to be included in a
    // library uses (its networks' symbol information), as the unit sees them (a library
    // unit in its library's table). SC_OBJ_NO_POU when the project lacks the unit.
    LONG GenerateLibrarySymbolMap(const EXLibPOUIdentifier& pou, PdLibSymbolMap& symbols) const;
    // The project's use of libraries: the count of its library symbol tables and the GUID
    // of the index-th (SC_OBJ_NO_SYM_TABLE outside them); what it knows of one library
    // from its table (m_bFound 0 when it has none).
    LONG GetNumLibsInUse(int& count) const;
    LONG GetLibInUseAt(int index, GUID& guid) const;
    LONG GetInstLibraryProperties(const GUID& library, EXInstuctionLibProperties& props) const;
    // The reload-libraries flag (as GetReloadLibsOnNextOpen).
    LONG ReloadLibsOnNextOpen(int& bReload) const;
    // A user library made from the current project: AddUserLibrary adds an empty library
    // to the project list and gives its index (SC_OBJ_NO_LIBRARY when none can be made);
    // CreateUserLibrary fills it with the project's compiler properties (name, version,
    // GUID), copies of the units they include (with the library's GUID) and the project's
    // symbol table of that GUID; UnloadUserLibrary and UnloadAllLibraries take libraries
    // out of the project list again.
    LONG AddUserLibrary(int& index);
    LONG CreateUserLibrary(int index);
    LONG UnloadUserLibrary(int index);
    LONG UnloadAllLibraries();

    // One reference per intelligent-module configuration in list order (type, module
    // position, 0); the array's old references go, its duplicate marker stays.
    LONG GetWizardToIntelligentModuleMapping(EX_IMWizardInfoArray& info) const;
    // The wizard type of a module from the identification text the controller reports: 129
    // Internet module, 128 Ethernet module, 16 motion, 32 modem, 64 AS-Interface, else 0.
    LONG GetWizardTypeForModuleIdString(const CString& text, WIZARD_CONFIG_TYPE& type) const;
    // Empties the lists of the units and data pages an upload created or refilled
    // (g_aPousUploaded, g_aDBsUploaded); also done when the current project is removed.
    LONG ClearUploadLists();

    // Undo of the project's own settings (its wizard configurations), one document per
    // project: the path's id is not used; codes as PdUndoMgr's.
    LONG RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event);
    LONG RecordOff();
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event);
    LONG FlushUndo();
    LONG IsUndoAvailable(int& bAvailable) const;

    // Project settings forwarded to the current project (PdPrjObjMgrSettings.cpp).
    LONG GetProtection(Pd_PROTECTION& level) const;
    LONG SetProtection(Pd_PROTECTION level, const CByteArray& password);
    LONG StampCompile(int nBlockType, int nFlag);
    // What a compile writes into the project, kept before a wizard's first compile and put
    // back when the wizard is cancelled (PdProject::KeepCompiledState).
    LONG KeepCompiledState();
    LONG PutBackCompiledState(int bPutBack);
    LONG NeedsCompile(int nBlockType, int nFlag, int& needs) const;
    LONG SetLang(const LANGUAGE& lang);
    LONG GetPrintProperties(PRINT_PROPERTIES& props) const;
    LONG SetPrintProperties(const PRINT_PROPERTIES& props);
    LONG GetLadPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetLadPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetFBDPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetFBDPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetSTLPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetSTLPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetSymPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetSymPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetChtPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetChtPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetDBPrintOptions(EDITOR_PRINT_PROPERTIES& options) const;
    LONG SetDBPrintOptions(const EDITOR_PRINT_PROPERTIES& options);
    LONG GetCommRemoteAddress(PdNetworkInfo& address) const;
    LONG SetCommRemoteAddress(const PdNetworkInfo& address);
    LONG GetPrjRemoteAddress(PdNetworkInfo& address) const;
    LONG SetPrjRemoteAddress(const PdNetworkInfo& address, WORD nPort, int bSetStation);
    LONG SetNetworkInfoType();
    LONG GetDeviceIDs(PdString& type, PdString& version) const;
    LONG SetDeviceIDs(const PdString& type, const PdString& version);
    LONG GetBaudRate(BAUD_RATE& rate) const;
    LONG SetBaudRate(const BAUD_RATE& rate, WORD nPort);
    LONG GetCommEntryPoint(PdString& entryPoint) const;
    LONG SetCommEntryPoint(const PdString& entryPoint);
    LONG SetDefaultName(int bDefault);
    LONG IsDefaultName(int& bDefault) const;
    LONG SetDirty(int bDirty);
    LONG IsDirty(int& bDirty) const;
    LONG GetStatusOperandMode(STATUS_OPERAND_MODE& mode) const;
    LONG SetStatusOperandMode(const STATUS_OPERAND_MODE& mode);
    LONG GetRunModeEdit(int& bOn) const;
    LONG ExitStatus();
    LONG GetStopRunCnt(WORD& count) const;
    LONG SetStopRunCnt(WORD count);
    LONG GetTimeStampLock(int& bLock) const;
    // The table id as SwitchToSymbols takes it; the units go back to absolute operands.
    LONG SwitchToValues(DWORD tableId);
    LONG ValidateSystemBlock(WORD& first, WORD& count);
    LONG SetExeBaseOffsets();
    LONG GetCompilerProperties(EXCompilerProperties& props) const;
    LONG SetCompilerProperties(const EXCompilerProperties& props);

private:
    // The recorder of the project document, made on first use; copies share it.
    PdUndoMgr& Recorder() const;
    mutable std::shared_ptr<PdUndoMgr> m_pUndo;

    // The current project, or SC_OBJ_NO_PROJECT thrown.
    static PdProject& Current();
    // Marks the current project modified.
    static void Modified() { Current().SetDirty(TRUE); }
    // A copy through the project's typed getter into the out pointer.
    using WizardGetter = std::unique_ptr<PdWizardConfiguration> (PdProject::*)(int) const;
    static LONG WizardConfigAt(WizardGetter getter, int index, std::unique_ptr<PdWizardConfiguration>& config);
};
