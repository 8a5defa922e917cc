// PdPrjObjMgr: project slots, the current project and its settings.
#include <Objkeep/PdPrjObjMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Objkeep/PdUndoMgr.h>
#include <Ifaceset/object/EXInstuctionLibProperties.h>
#include <Ifaceset/object/EXLibPOUIdentifier.h>
#include <Ifaceset/wizard/EX_IMWizardInfoArray.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProjectDataZel.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <com/ComApi.h>
#include <texts/Resbroker.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{

// The project list's code for a library file that does not exist.
constexpr STATUSCODE SC_LIB_FILE_NOT_FOUND = ZelResult(0xA00008DA);

// A free function, because the undo area operations take the accessor as a template argument. It
// hands out the project's own list, so whatever is done through the pointer happens to the project
// itself.
PdWizardConfigList* WizardListOf(PdProject& project)
{
    return project.GetWizardListPointer();
}

// Registers the wizard list with the undo manager while this file's globals are initialised,
// before any recorder can touch the area. The comma expression gives true whatever SetAreaOps
// returns; the variable exists only to have the call made.
const bool g_bWizardAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_WIZARD_LIST, PdWholeAreaOps<&WizardListOf>()), true);

// The recorder of the project's own settings: its document is the project (the null id in
// the project list); a change of the wizard list is taken into that document's open
// transaction.
class PdPrjUndoRecorder final : public PdUndoMgr
{
public:
    PdPrjUndoRecorder() : PdUndoMgr(TRUE) {}

    // Touch() has to come before the body: the wizard list is taken into the transaction as it
    // stands before the change. Touching it afterwards would record the new state as the old one.
    template <class F> LONG Run(F&& body) const
    {
        return Edit(
            [&]()
            {
                Touch(PD_UNDO_AREA_WIZARD_LIST);
                body();
            });
    }

protected:
    // Every recorder of this class names the same list, so the short-lived one in
    // StoreWizardConfig and the one kept by Recorder() work on the same undo history.
    PdUndoList GetUndoList() const override { return PD_UNDO_LIST_PRJ; }
};

} // namespace

// Throws instead of returning a status, so it belongs inside a ZelCatchStatus or Edit body, which
// turns the exception into the LONG the callers get. The reference is to the global current
// project and is good only until that project is removed.
PdProject& PdPrjObjMgr::Current()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    return *g_pProject;
}

// Takes a slot and sets up an empty project in it without making it current; SetCurrentProject or
// OpenPrj does that. The handle is written last, so a throw on the way leaves the caller's value
// as it was.
LONG PdPrjObjMgr::Add(WORD& handle)
{
    return ZelCatchStatus(
        [&]()
        {
            const int slot = g_Projects.GetFirstFreeSlot();
            g_Projects.InitAt(slot);
            // Every project, new or about to be read from a file, works with the model's
            // signature server as the start-up made it: without one no instruction compiles.
            if (g_pISigServer)
                g_Projects[slot].SetSigServer(g_pISigServer);
            handle = static_cast<WORD>(slot);
        });
}

// Builds on the plain Add. Any non-zero status of that step ends the call, so the handle is used
// as an index only after a slot has really been set up.
LONG PdPrjObjMgr::Add(WORD& handle, const CString& model, const CString& version)
{
    const LONG status = Add(handle);
    if (status != 0)
        return status;
    return ZelCatchStatus(
        [&]()
        {
            // The device is set only when both texts are given; with one of them empty the project
            // keeps the device it was initialised with, and the call still succeeds.
            if (!model.IsEmpty() && !version.IsEmpty())
                g_Projects[handle].SetDeviceIDs(model, version);
        });
}

// The last link of the chain: slot, then device, then communication entry point. Each step runs
// only when the one before returned 0.
LONG PdPrjObjMgr::Add(WORD& handle, const CString& accessPoint, const CString& model, const CString& version)
{
    const LONG status = Add(handle, model, version);
    if (status != 0)
        return status;
    return ZelCatchStatus([&]() { g_Projects[handle].SetCommEntryPoint(accessPoint); });
}

// Works for any slot, current or not. The order matters: first the globals let go of the project,
// then its undo records are flushed, and only then is the slot given up, since the first two steps
// still use the pointer.
LONG PdPrjObjMgr::Remove(WORD handle)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject* pProject = g_Projects.GetAt(handle);
            // The null test is needed besides the comparison: with no current project and an empty
            // slot both pointers are null and would count as equal, and the upload lists would be
            // cleared for nothing.
            if (pProject != nullptr && pProject == g_pProject)
            {
                // Number and pointer change together: -1 and null mean that no project is current.
                // GetCurrentProject tests both.
                g_Project = -1;
                g_pProject = nullptr;
                // The upload lists name units and pages of that project.
                g_aPousUploaded.RemoveAll();
                g_aDBsUploaded.RemoveAll();
            }
            PdUndoMgr::FlushProjectUndo(pProject);
            g_Projects.RemoveAt(handle);
        });
}

// Checks the slot before touching the globals, so an unknown handle leaves the former project
// current. The pointer is kept beside the number so that Current() needs no lookup.
LONG PdPrjObjMgr::SetCurrentProject(WORD handle)
{
    PdProject* pProject = g_Projects.GetAt(handle);
    if (pProject == nullptr)
        return SC_OBJ_NO_SUCH_SLOT;
    g_Project = handle;
    g_pProject = pProject;
    return 0;
}

// Does not go through Current(): having no project is returned as a plain status, and the handle
// then keeps the caller's value.
LONG PdPrjObjMgr::GetCurrentProject(WORD& handle) const
{
    if (g_pProject == nullptr || g_Project < 0)
        return SC_OBJ_NO_PROJECT;
    handle = static_cast<WORD>(g_Project);
    return 0;
}

// The pattern of the simple getters: Current() throws without a project, ZelCatchStatus makes a
// status of it, and the output is assigned only when the project's getter has returned.
LONG PdPrjObjMgr::GetName(CString& name) const
{
    return ZelCatchStatus([&]() { name = Current().GetName(); });
}

// The setters that change what is saved call Modified() after the change, inside the same guarded
// body; when the setter throws, Modified() is not reached.
LONG PdPrjObjMgr::SetName(const CString& name)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetName(EXString(name));
            Modified();
        });
}

LONG PdPrjObjMgr::GetPath(CString& path) const
{
    return ZelCatchStatus([&]() { path = Current().GetPath(); });
}

LONG PdPrjObjMgr::SetPath(const CString& path)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetPath(path);
            Modified();
        });
}

LONG PdPrjObjMgr::GetEditor(PROGRAMMING_EDITOR& editor) const
{
    return ZelCatchStatus([&]() { editor = Current().GetEditor(); });
}

LONG PdPrjObjMgr::SetEditor(const PROGRAMMING_EDITOR& editor)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetEditor(editor);
            Modified();
        });
}

LONG PdPrjObjMgr::GetLang(LANGUAGE& lang) const
{
    return ZelCatchStatus([&]() { lang = Current().GetLang(); });
}

LONG PdPrjObjMgr::GetMode(PROGRAMMING_MODE& mode) const
{
    return ZelCatchStatus([&]() { mode = Current().GetMode(); });
}

LONG PdPrjObjMgr::GetAddressMode(OPRND_ADDRESS_MODE& mode) const
{
    return ZelCatchStatus([&]() { mode = Current().GetAddressMode(); });
}

LONG PdPrjObjMgr::SetAddressMode(const OPRND_ADDRESS_MODE& mode)
{
    return ZelCatchStatus(
        [&]()
        {
            // The Options sheet sets the mode it shows on every OK: the same mode again is
            // no change to save.
            if (Current().GetAddressMode() == mode)
                return;
            Current().SetAddressMode(mode);
            Modified();
        });
}

// Does not call Modified(), unlike SetName or SetPath; the same holds for the compared times, the
// edge table, the run mode edit and the time stamp lock below.
LONG PdPrjObjMgr::SetCompromised(BOOL bCompromised)
{
    return ZelCatchStatus([&]() { Current().SetCompromised(bCompromised); });
}

LONG PdPrjObjMgr::GetTimeCreated(SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Current().GetTimeCreated(); });
}

LONG PdPrjObjMgr::GetTimeModified(SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Current().GetTimeModified(); });
}

LONG PdPrjObjMgr::GetComparedTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const
{
    return ZelCatchStatus([&]() { Current().GetComparedTimes(created, modified); });
}

LONG PdPrjObjMgr::SetComparedTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified)
{
    return ZelCatchStatus([&]() { Current().SetComparedTimes(created, modified); });
}

LONG PdPrjObjMgr::InitComparedTimes()
{
    return ZelCatchStatus([&]() { Current().CleanComparedTimes(); });
}

LONG PdPrjObjMgr::SetComparedCpuMx(BOOL bMx)
{
    return ZelCatchStatus([&]() { Current().SetComparedWithMx(bMx); });
}

LONG PdPrjObjMgr::GetEdgeTable(CByteArray& bytes) const
{
    return ZelCatchStatus([&]() { Current().GetEdgeTable(bytes); });
}

LONG PdPrjObjMgr::SetEdgeTable(const CByteArray& bytes)
{
    return ZelCatchStatus([&]() { Current().SetEdgeTable(bytes); });
}

// Both modes go to the project in one call; there is no way here to set one and keep the other, so
// a caller has to know both.
LONG PdPrjObjMgr::SetSDBBlockMode(int bPortSettings, int bOtherSettings)
{
    return ZelCatchStatus([&]() { Current().SetSDBBlockMode(bPortSettings, bOtherSettings); });
}

LONG PdPrjObjMgr::GetSystemBlockData(EXSBData& data) const
{
    return ZelCatchStatus([&]() { Current().GetSystemBlockData(data); });
}

LONG PdPrjObjMgr::SetSystemBlockData(const EXSBData& data)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetSystemBlockData(data);
            Modified();
        });
}

LONG PdPrjObjMgr::SetRunModeEdit(BOOL bOn)
{
    return ZelCatchStatus([&]() { Current().SetInRunModeEdit(bOn); });
}

LONG PdPrjObjMgr::InRunModeEdit(BOOL& bOn) const
{
    return ZelCatchStatus([&]() { bOn = Current().IsInRunModeEdit(); });
}

LONG PdPrjObjMgr::SetTimeStampLock(BOOL bLock)
{
    return ZelCatchStatus([&]() { Current().LockTimeStamp(bLock); });
}

// Opens into a new slot and leaves the project current on success. The one that was current before
// keeps its slot and is not closed. On failure the new slot is given back and the former project
// is current again, so a failed open changes nothing for the caller.
LONG PdPrjObjMgr::OpenPrj(const CString& path, const CString& password, const CString& accessPoint, WORD& handle)
{
    // Number and pointer are both remembered, since both are replaced before the outcome of the
    // open is known. With slot 0 current and slot 1 taken for the file, a failed open ends with
    // slot 1 free and 0 current again.
    const int previous = g_Project;
    PdProject* pPrevious = g_pProject;
    WORD slot = 0;
    LONG status = Add(slot);
    if (status != 0)
        return status;
    // The new project becomes current before it is read, so that code reached during the open that
    // asks for the current project gets this one and not the previous one.
    g_Project = slot;
    g_pProject = &g_Projects[slot];
    // The body returns the project's own status, so more than success and failure can come
    // through: a positive value passes unchanged to the caller.
    status = ZelCatchStatus([&]() { return g_pProject->OpenPrj(path, password, accessPoint); });
    // Only negative values are failures here. A positive status means that the project is open,
    // and it must keep its slot.
    if (status < 0)
    {
        // As in Remove, the undo records go while the project still exists, and the slot after
        // them.
        PdUndoMgr::FlushProjectUndo(g_pProject);
        g_Projects.RemoveAt(slot);
        g_Project = previous;
        g_pProject = pPrevious;
        return status;
    }
    handle = slot;
    return status;
}

LONG PdPrjObjMgr::SavePrj(const CString& path)
{
    return ZelCatchStatus([&]() { return Current().SavePrj(path); });
}

// Asks the project list and not the current project, so a file can be checked while no project is
// open.
LONG PdPrjObjMgr::VerifyPrj(const CString& path, const CString& password)
{
    return ZelCatchStatus([&]() { return g_Projects.VerifyPrj(path, password); });
}

// Finds the symbol table by its packed id and switches the project to it by the table's GUID. An
// unknown table throws before anything is switched.
LONG PdPrjObjMgr::SwitchToSymbols(DWORD tableId)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject& project = Current();
            PdGlbTableMap* pTables = project.GetSymTableMap();
            // The high word of tableId is the type and the low word the number: 0x00030002 gives
            // type 3, number 2. DWORD is unsigned, so the shift brings in zeros and no sign.
            const Pd_ID id(static_cast<Pd_IDType>(tableId >> 16), static_cast<WORD>(tableId & 0xFFFF), PD_PROT_DEFAULT,
                           GUID_NULL);
            PdGlbTable* pTable = nullptr;
            // The tests run from left to right: no table map, no entry for the id, an entry
            // without a table. All three end in the same status.
            if (pTables == nullptr || !pTables->GetAt(id, pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            project.SwitchToSymbol(1, pTable->GetGUID());
            Modified();
        });
}

LONG PdPrjObjMgr::OpenLib(const CString& path, int bStandard)
{
    // The project list reports a missing library file with its own code; callers of the
    // object manager (the loading of the standard libraries, which falls back to the
    // language-neutral file) know a missing file by the file-open code.
    const LONG status = ZelCatchStatus([&]() { return g_Projects.OpenLib(path, bStandard); });
    // Only this one code is exchanged. Success and every other failure pass through as the project
    // list gave them.
    return status == SC_LIB_FILE_NOT_FOUND ? static_cast<LONG>(SC_PRJ_FILE_NOT_FOUND) : status;
}

LONG PdPrjObjMgr::SaveLib(int index, const CString& path)
{
    return ZelCatchStatus([&]() { return g_Projects.SaveLib(index, path); });
}

LONG PdPrjObjMgr::VerifyLib(const CString& path, GUID& guid, int bSkipChecks, int bCheckCurrentProject)
{
    return ZelCatchStatus([&]() { return g_Projects.VerifyLib(path, guid, bSkipChecks, bCheckCurrentProject); });
}

// The project list reports a failure as a negative index, which becomes a status here. The output
// has been overwritten by then, so index is meaningful only when the call succeeds.
LONG PdPrjObjMgr::CreateLibProject(const GUID& guid, int& index)
{
    return ZelCatchStatus(
        [&]()
        {
            index = g_Projects.CreateLibProject(guid);
            if (index < 0)
                THROW_STATUS(E_OUTOFMEMORY);
        });
}

LONG PdPrjObjMgr::RemoveLibAt(int index)
{
    return ZelCatchStatus([&]() { g_Projects.RemoveLibAt(index); });
}

LONG PdPrjObjMgr::RemoveLibAt(const GUID& guid)
{
    return ZelCatchStatus([&]() { g_Projects.RemoveLibAt(guid); });
}

LONG PdPrjObjMgr::RemoveAllLibs()
{
    return ZelCatchStatus([&]() { g_Projects.RemoveAllLibs(); });
}

// The reload flag belongs to the project list, not to a project; reading and setting it works
// without a current project and returns 0.
LONG PdPrjObjMgr::GetReloadLibsOnNextOpen(int& bReload) const
{
    bReload = g_Projects.GetReloadLibsOnNextOpen();
    return 0;
}

LONG PdPrjObjMgr::SetReloadLibsOnNextOpen(int bReload)
{
    g_Projects.SetReloadLibsOnNextOpen(bReload);
    return 0;
}

LONG PdPrjObjMgr::SelectBlockVersion(int bMx) const
{
    return ZelCatchStatus([&]() { return Current().SelectBlockVersion(bMx); });
}

// The flag is cleared before the guarded part, so that without a project the caller finds FALSE
// and not whatever the variable held before. The status still has to be looked at to tell "not
// protected" from "could not ask".
LONG PdPrjObjMgr::IsPLCPasswordProtected(BOOL& bFlag)
{
    bFlag = FALSE;
    return ZelCatchStatus([&]() { return Current().IsPLCPasswordProtected(bFlag); });
}

LONG PdPrjObjMgr::IsPLCRestrictedUpload(BOOL& bFlag)
{
    bFlag = FALSE;
    return ZelCatchStatus([&]() { return Current().IsPLCRestrictedUpload(bFlag); });
}

// Stores the configuration as one undoable edit. The project is checked before the recorder runs,
// so no transaction is opened when there is no project to record.
LONG PdPrjObjMgr::StoreWizardConfig(const PdWizardConfiguration& config)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    const PdPrjUndoRecorder recorder;
    return recorder.Run(
        [&]()
        {
            Current().StoreWizardConfig(config);
            Modified();
        });
}

LONG PdPrjObjMgr::GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type, int& count) const
{
    return ZelCatchStatus([&]() { count = Current().GetNumWizardConfigsOfType(type); });
}

// The shared body of the typed getters below. The result is owned by the caller; what config held
// before is released by the assignment, but only once the project's getter has returned, so a
// throw leaves it in place.
LONG PdPrjObjMgr::WizardConfigAt(WizardGetter getter, int index, std::unique_ptr<PdWizardConfiguration>& config)
{
    // The brackets around the member pointer expression are required: the call operator binds
    // tighter than ".*".
    return ZelCatchStatus([&]() { config = (Current().*getter)(index); });
}

// This getter and those after it differ only in the PdProject member they name. The index counts
// within that one kind of wizard, not within the whole list.
LONG PdPrjObjMgr::GetTDQ3WizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetTDQ3WizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetPIDWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetPIDWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetNETWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetNETWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetMotionModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetMotionModuleWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetModemModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetModemModuleWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetASiWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetASiWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetEthernetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetEthernetWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetInternetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetInternetWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetRecipeWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetRecipeWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetDataLogWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetDataLogWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetPTOWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetPTOWizardConfigAt, index, config);
}

// Made on first use and kept, which is why a const method may fill the member. Everything that
// records or undoes through this class goes through here, so there is no other place that has to
// care whether the recorder exists.
PdUndoMgr& PdPrjObjMgr::Recorder() const
{
    if (m_pUndo == nullptr)
        m_pUndo = std::make_shared<PdPrjUndoRecorder>();
    return *m_pUndo;
}

// The path is copied because the caller's is const, and its id is replaced by the null id, the key
// of the project's own document. RecordOff takes no path; Undo, FlushUndo and IsUndoAvailable use
// the same key, and with another one they would miss what was recorded here.
LONG PdPrjObjMgr::RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event)
{
    EDT_PATH own = path;
    own.id = Pd_ID();
    return Recorder().RecordOn(own, event);
}

LONG PdPrjObjMgr::RecordOff()
{
    return Recorder().RecordOff();
}

// Unlike RecordOn this writes into the caller's path: the id is set to the null id whatever it
// was, and the path is then handed on for the recorder to work with.
LONG PdPrjObjMgr::Undo(EDT_PATH& path, EDT_UNDO_EVENT& event)
{
    path.id = Pd_ID();
    return Recorder().Undo(path, event);
}

LONG PdPrjObjMgr::FlushUndo()
{
    return Recorder().FlushUndo(Pd_ID());
}

LONG PdPrjObjMgr::IsUndoAvailable(int& bAvailable) const
{
    return Recorder().IsUndoAvailable(Pd_ID(), bAvailable);
}

namespace
{

// The unit map of a project, or null when the project has no map object or the object does not
// answer to the map's id. The project is const, the map is not: changes through the pointer reach
// the project.
PdPouMap* PousOf(const PdProject& project)
{
    PdObject* pObject = project.GetPouMapObject();
    return pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
}

// The unit of the project with the name and GUID, or null.
PdPou* FindLibUnit(const PdPouMap& map, const CString& name, const GUID& library)
{
    for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdPou* pPou = nullptr;
        PdPouMap::GetNextAssoc(pos, id, pPou);
        // Both tests are needed. A unit written by the user may have the name of a library unit,
        // and only the GUID tells that it is not a copy; the GUID alone is shared by all units of
        // the library. Upper and lower case make no difference in the name.
        if (pPou->GetGUID() == library && pPou->GetName().CompareNoCase(name) == 0)
            return pPou;
    }
    return nullptr;
}

// The loaded library of the GUID, or SC_OBJ_NO_LIBRARY thrown.
PdProject& Library(const GUID& library)
{
    PdProject* pLib = g_Projects.GetLibAt(library);
    // A library without a unit map counts as not loaded. Callers therefore use
    // PousOf(Library(...)) without a null test of their own.
    if (pLib == nullptr || PousOf(*pLib) == nullptr)
        THROW_STATUS(SC_OBJ_NO_LIBRARY);
    return *pLib;
}

// Compares whole values, not bits: 48 is no match although it is made of 16 and 32, and 129 has to
// be listed beside 128.
bool IsIntelligentModuleType(WIZARD_CONFIG_TYPE type)
{
    return type == 16 || type == 32 || type == 64 || type == 128 || type == 129;
}

// Runs a change of the project's units as one operation (a failure puts back every unit it
// touched) recorded like any unit edit.
class PdPrjUnitEdit final : public PdUndoMgr
{
public:
    PdPrjUnitEdit() : PdUndoMgr(TRUE) {}

    template <class F> LONG Run(F&& body) const { return Edit(std::forward<F>(body)); }
    // To be called before a unit is changed or replaced, since what is taken is the unit as it is
    // at that moment.
    void Before(const Pd_ID& id) const { Touch(PD_UNDO_AREA_POU, id); }
    // The counterpart for a unit that was not there before. It can be called only after the unit
    // has been added, because its id is not known earlier.
    void Added(const Pd_ID& id) const { TouchAdded(PD_UNDO_AREA_POU, id); }
};

// A call's move from a library unit's id to the id of its copy in the project.
using PdCallMoves = std::vector<std::pair<Pd_ID, Pd_ID>>;

// Turns the calls of the units that name a library id of the moves into calls of the copy.
// Two steps through numbers no call uses, so that a copy's new number that is also another
// unit's old number is not moved twice.
void RenumberLibCalls(const PdPrjUnitEdit& edit, const std::vector<PdPou*>& units, const PdCallMoves& moves)
{
    // Temporary numbers counted down from the top of the range, one for each move: the first move
    // gets 65535, the second 65534. The same index gives the same number in both passes, which is
    // how the second pass finds the calls again.
    const auto parked = [](size_t i)
    { return Pd_ID(PD_IDTYPE_INT, static_cast<WORD>(0xFFFF - i), PD_PROT_DEFAULT, GUID_NULL); };
    for (PdPou* pPou : units)
    {
        edit.Before(pPou->GetID());
        // Take the moves 5 to 7 and 7 to 9. Done directly, a call of 5 would become 7 and then 9.
        // Here 5 becomes 65535 and 7 becomes 65534, and after that 65535 becomes 7 and 65534
        // becomes 9. The first loop has to finish before the second begins.
        for (size_t i = 0; i < moves.size(); ++i)
            pPou->RenumberCall(moves[i].first, parked(i));
        for (size_t i = 0; i < moves.size(); ++i)
            pPou->RenumberCall(parked(i), moves[i].second);
    }
}

// A library's version: that of its first subroutine (none: 0.0).
VERSION_TAG LibraryVersion(const PdPouMap& lib)
{
    PdPou* pFirst = nullptr;
    // The count is tested first because index 0 exists only when there is at least one subroutine.
    // CreateUserLibrary gives each unit it puts in the same version, so there the first one speaks
    // for all.
    if (lib.GetCnt(PD_IDTYPE_SBR) > 0 && lib.GetAt(lib.GetId(PD_IDTYPE_SBR, 0), pFirst) && pFirst != nullptr)
        return pFirst->GetVersion();
    return VERSION_TAG();
}

} // namespace

// Collects the library units the project still lacks for a call of the target, by name with their
// library ids. That is the map CopyLibPous and UpdateLibPouReferences take. Entries are added to
// what the map already holds; it is not emptied here.
LONG PdPrjObjMgr::CheckLibPouDependencies(const GUID& library, const Pd_ID& target, VERSION_TAG& version,
                                          PdLibPouMap& pous) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdPouMap& own = *PousOf(Current());
            const PdPouMap& lib = *PousOf(Library(library));
            PdPou* pTarget = nullptr;
            if (!lib.GetAt(target, pTarget) || pTarget == nullptr)
                THROW_STATUS(SC_OBJ_NO_POU);
            version = LibraryVersion(lib);
            // The called unit and, breadth first, what it depends on; each unit once.
            std::vector<PdPou*> pending{pTarget};
            // Guards against endless work as well as double work: units that depend on each other
            // would otherwise put each other back on the list for ever.
            PdLibPouMap seen;
            while (!pending.empty())
            {
                // The unit added last is taken first. The order has no effect on the result, as
                // each name is handled once. If A needs B and C and both need D, then D is put on
                // the list twice and passed over the second time.
                PdPou* pPou = pending.back();
                pending.pop_back();
                const CString name = pPou->GetName().GetString();
                Pd_ID known;
                if (seen.Lookup(name, known))
                    continue;
                seen.SetAt(name, pPou->GetID());
                // A unit the project already has is not reported, but the walk goes on into what
                // it depends on: a copy may be there while something it needs is not.
                if (FindLibUnit(own, name, library) == nullptr)
                    pous.SetAt(name, pPou->GetID());
                pPou->GetDependancies().ForEach(
                    [&](const EXString&, const Pd_ID& id)
                    {
                        PdPou* pNeeded = nullptr;
                        // Dependencies that are not units of this library are dropped without an
                        // error.
                        if (lib.GetAt(id, pNeeded) && pNeeded != nullptr)
                            pending.push_back(pNeeded);
                    });
            }
        });
}

// Copies the given library units into the project as one recorded operation. On input target is
// the library id of the unit being called; on output it is the id of its copy, or the old value
// when that unit is not among those copied.
LONG PdPrjObjMgr::CopyLibPous(const GUID& library, const PdLibPouMap& pous, Pd_ID& target)
{
    const PdPrjUnitEdit edit;
    return edit.Run(
        [&]()
        {
            PdProject& project = Current();
            PdPouMap& own = *PousOf(project);
            const PdPouMap& lib = *PousOf(Library(library));
            // The new id is held back until the loop is done. The loop compares every library id
            // with target, so target may not change meanwhile, and a throw must leave the caller's
            // value alone.
            Pd_ID newTarget = target;
            CString name;
            Pd_ID libId;
            for (POSITION pos = pous.GetStartPosition(); pos != nullptr;)
            {
                pous.GetNextAssoc(pos, name, libId);
                PdPou* pSource = nullptr;
                if (!lib.GetAt(libId, pSource) || pSource == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                // Add returns an id in any case; whether a unit really went in is seen from the
                // count. With 12 units before and still 12 after, no number was free and the whole
                // copy fails.
                const LONG before = own.GetCount();
                const Pd_ID added = own.Add(PD_IDTYPE_SBR, pSource);
                if (own.GetCount() == before)
                    THROW_STATUS(SC_OBJ_NO_FREE_POU_NUMBER);
                // Registers the copy with the running edit, so that a failure at a later unit also
                // takes this one out again.
                edit.Added(added);
                if (Pd_ID::CompareKeys(libId, target) == 0)
                    newTarget = added;
            }
            target = newTarget;
            project.SetDirty(TRUE);
        });
}

// To be called after CopyLibPous, with the same map. The copies still carry calls in the library's
// numbering; these are turned to the numbers the units have in the project. With bCopiesOnly set
// only the copies are rewritten, otherwise every unit of the project.
LONG PdPrjObjMgr::UpdateLibPouReferences(const GUID& library, const PdLibPouMap& pous, int bCopiesOnly)
{
    const PdPrjUnitEdit edit;
    return edit.Run(
        [&]()
        {
            PdProject& project = Current();
            PdPouMap& own = *PousOf(project);
            PdCallMoves moves;
            std::vector<PdPou*> copies;
            CString name;
            Pd_ID libId;
            for (POSITION pos = pous.GetStartPosition(); pos != nullptr;)
            {
                pous.GetNextAssoc(pos, name, libId);
                PdPou* pCopy = FindLibUnit(own, name, library);
                // All copies are looked up before the first call is rewritten, so a missing one
                // stops the operation with the units unchanged.
                if (pCopy == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                copies.push_back(pCopy);
                moves.emplace_back(libId, pCopy->GetID());
            }
            std::vector<PdPou*> units;
            if (bCopiesOnly)
                units = copies;
            else
            {
                for (PdPouMap::POSITION pos = own.GetStartPosition(); pos != nullptr;)
                {
                    Pd_ID id;
                    PdPou* pPou = nullptr;
                    PdPouMap::GetNextAssoc(pos, id, pPou);
                    // The units are gathered first and changed afterwards, so the map is not
                    // altered while it is being walked.
                    units.push_back(pPou);
                }
            }
            RenumberLibCalls(edit, units, moves);
            project.SetDirty(TRUE);
        });
}

// Looks up every symbol name used in the unit's networks and puts those that are found into the
// map. A name used in several networks sets the same entry again, and earlier contents of the map
// stay.
LONG PdPrjObjMgr::GenerateLibrarySymbolMap(const EXLibPOUIdentifier& pou, PdLibSymbolMap& symbols) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPou* pPou = nullptr;
            if (!PousOf(Current())->GetAt(pou, pPou) || pPou == nullptr)
                THROW_STATUS(SC_OBJ_NO_POU);
            // The uses are gathered afresh: they are worked out, not stored.
            pPou->RefreshSymUses(1);
            PdSymObjMgr sym(FALSE);
            for (WORD n = 0; n < pPou->GetNumNetworks(); ++n)
            {
                const PdNetwork* pNetwork = pPou->GetNetwork(n);
                // The null test stands in the loop condition, so a network that is not there
                // simply contributes nothing.
                for (int r = 0; pNetwork != nullptr && r < pNetwork->GetSymUseCnt(); ++r)
                {
                    const CString name = pNetwork->GetSymUseRow(r)->GetString();
                    PdGlobal symbol;
                    // Names the symbol manager does not know are left out of the map and do not
                    // fail the call. The unit's id goes along, so the name is looked up for this
                    // unit.
                    if (sym.GetSymbol(name, symbol, pPou->GetID()) == 0)
                        symbols.SetAt(name, symbol);
                }
            }
        });
}

// Lists type and identifier of each wizard configuration that belongs to an intelligent module.
// Without a wizard list the result is empty and the call succeeds.
LONG PdPrjObjMgr::GetWizardToIntelligentModuleMapping(EX_IMWizardInfoArray& info) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdWizardConfigList* pList = Current().GetWizardListPointer();
            // Emptied only after Current() has succeeded: without a project the caller's array
            // keeps its contents.
            info.RemoveAll();
            for (int i = 0; pList != nullptr && i < pList->GetSize(); ++i)
            {
                const PdWizardConfiguration* pConfig = pList->GetAt(i);
                if (pConfig != nullptr && IsIntelligentModuleType(pConfig->GetConfigType()))
                    info.CreateAndAddElement(pConfig->GetConfigType(), static_cast<int>(pConfig->GetUniqueIdentifier()),
                                             0);
            }
        });
}

// Finds the module's wizard by searching the text for known order names. A text without any of
// them gives WIZ_KIND_NONE and still status 0, so callers must look at the type and not only at
// the status.
LONG PdPrjObjMgr::GetWizardTypeForModuleIdString(const CString& text, WIZARD_CONFIG_TYPE& type) const
{
    return ZelCatchStatus(
        [&]()
        {
            // Called only for its exception: without a project the lookup is refused although
            // nothing in it uses the project.
            Current();
            CString upper = text;
            upper.MakeUpper();
            // The order of the rows decides, as the first text contained in the name wins.
            // "CPQ09-1 Internet" also contains "CPQ09-1"; were the shorter row first, it would be
            // taken for the Ethernet module. New rows that contain another row's text have to
            // stand before it.
            const struct
            {
                const char* m_pText;
                WIZARD_CONFIG_TYPE m_nType;
            } modules[] = {{"CPQ09-1 INTERNET", WIZ_KIND_INTERNET_MODULE},
                           {"CPQ09-1", WIZ_KIND_ETHERNET_MODULE},
                           {"EMQ6", WIZ_KIND_POSITION_MODULE},
                           {"EMQ2", WIZ_KIND_MODEM_MODULE},
                           {"CPQ09-2 ASI", WIZ_KIND_ASI_MODULE}};
            type = WIZ_KIND_NONE;
            for (const auto& module : modules)
            {
                if (upper.Find(module.m_pText) >= 0)
                {
                    type = module.m_nType;
                    return;
                }
            }
        });
}

// Clears the same two lists Remove() clears for the current project, here without regard to any
// project.
LONG PdPrjObjMgr::ClearUploadLists()
{
    g_aPousUploaded.RemoveAll();
    g_aDBsUploaded.RemoveAll();
    return 0;
}

namespace
{

// Works like PousOf, for the symbol tables: null when there is no map, and a map that can be
// changed although the project is const.
PdGlbTableMap* TablesOf(const PdProject& project)
{
    PdObject* pObject = project.GetSymTableMapObject();
    return pObject != nullptr ? static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID)) : nullptr;
}

// Bytes an address of the size fills.
LONG BytesOf(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    // Every size other than word and double word counts as one byte, a single bit included.
    default:
        return 1;
    }
}

} // namespace

// Counts the library symbol tables in the current project, not the libraries loaded in the project
// list. A library can be loaded and not be in use, and the other way round.
LONG PdPrjObjMgr::GetNumLibsInUse(int& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlbTableMap* pTables = TablesOf(Current());
            count = pTables != nullptr ? pTables->GetCnt(PD_IDTYPE_SYM_LIB) : 0;
        });
}

LONG PdPrjObjMgr::GetLibInUseAt(int index, GUID& guid) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlbTableMap* pTables = TablesOf(Current());
            PdGlbTable* pTable = nullptr;
            // The range test must come before GetId, which gets only an index from 0 to the count
            // less one. GetNumLibsInUse gives the count.
            if (pTables == nullptr || index < 0 || index >= pTables->GetCnt(PD_IDTYPE_SYM_LIB) ||
                !pTables->GetAt(pTables->GetId(PD_IDTYPE_SYM_LIB, index), pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            guid = pTable->GetGUID();
        });
}

// An unknown library is not an error: the call returns 0 with freshly constructed properties that
// carry only the GUID asked for. Callers have to look at m_bFound before using the rest.
LONG PdPrjObjMgr::GetInstLibraryProperties(const GUID& library, EXInstuctionLibProperties& props) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlbTableMap* pTables = TablesOf(Current());
            props = EXInstuctionLibProperties();
            props.m_guid = library;
            PdGlbTable* pTable = nullptr;
            if (library == GUID_NULL || pTables == nullptr || !pTables->GetAt(library, pTable) || pTable == nullptr)
                return;
            const PdGlbTable& table = *pTable;
            props.m_bFound = 1;
            props.m_strName = table.GetName();
            // A table without a name is shown by the text of its GUID, so there is always
            // something to display.
            if (props.m_strName.GetLength() == 0)
                props.m_strName = ZelGuidToString(library).c_str();
            props.m_version.m_nMajor = table.GetVersion().m_byMajor;
            props.m_version.m_nMinor = table.GetVersion().m_byMinor;
            // Only the first row is looked at, and an empty table is marked as an error too. The
            // size test in front keeps GetAt(0) from being called on an empty table.
            props.m_bSymbolError = table.GetSize() > 0 && table.GetAt(0)->IsValid() ? 0 : 1;
            // The V-memory block of the library's symbols: from its lowest byte to the end
            // of its highest symbol.
            LONG first = -1;
            // -1 stands for "no V-memory symbol yet", since 0 is a real offset.
            LONG end = -1;
            for (int i = 0; i < table.GetSize(); ++i)
            {
                const PdGlobal* pRow = table.GetAt(i);
                // Rows that are no address, or that lie in another memory area, take no part in
                // the block.
                if (!pRow->IsAddress() || pRow->GetAddress().m_eArea != AREA_V)
                    continue;
                const ADDRESS_STRUCT address = pRow->GetAddress();
                const LONG offset = static_cast<LONG>(address.m_ulOffset);
                // The whole address of the lowest symbol is kept, not only its offset. When two
                // symbols share the offset, the one that comes first in the table stays.
                if (first < 0 || offset < first)
                {
                    first = offset;
                    props.m_addrData = address;
                }
                // The end lies one past the last byte. A word at 100 and a double word at 104 give
                // first 100 and end 108, so a length of 8; the unused bytes 102 and 103 are
                // counted, as the block is one piece.
                end = std::max(end, offset + BytesOf(address.m_eSize));
            }
            props.m_nDataLength = first >= 0 ? end - first : 0;
        });
}

// A second name for GetReloadLibsOnNextOpen with the same result.
LONG PdPrjObjMgr::ReloadLibsOnNextOpen(int& bReload) const
{
    return GetReloadLibsOnNextOpen(bReload);
}

// Reserves an empty library in the project list. CreateUserLibrary then fills it by this index,
// and UnloadUserLibrary gives it up again.
LONG PdPrjObjMgr::AddUserLibrary(int& index)
{
    return ZelCatchStatus(
        [&]()
        {
            Current();
            index = g_Projects.AddLib();
            if (index < 0)
                THROW_STATUS(SC_OBJ_NO_LIBRARY);
        });
}

// Fills the library at the index from the current project: identity and version come from the
// project's compiler properties, units and symbol table from the project itself. Only the library
// is changed, so nothing is recorded for undo.
LONG PdPrjObjMgr::CreateUserLibrary(int index)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject& project = Current();
            PdProject* pLib = g_Projects.GetLibAt(index);
            if (pLib == nullptr || PousOf(*pLib) == nullptr)
                THROW_STATUS(SC_OBJ_NO_LIBRARY);
            const EXCompilerProperties props = project.GetCompilerProperties();
            pLib->SetProjectType(1);
            pLib->SetGuid(props.m_guid);
            pLib->SetCompilerProperties(props);
            PdPouMap& own = *PousOf(project);
            PdPouMap& lib = *PousOf(*pLib);
            // The library's units carry the version the library is built in.
            VERSION_TAG version;
            version.m_byMajor = props.m_version.m_nMajor;
            version.m_byMinor = props.m_version.m_nMinor;
            for (int i = 0; i < props.GetNumIncludedPous(); ++i)
            {
                EXLibPOUIdentifier included;
                // An entry that cannot be read from the list is passed over, while an entry naming
                // a unit the project does not have fails the call.
                if (props.GetIncludedPouAt(i, included) != 0)
                    continue;
                PdPou* pPou = nullptr;
                if (!own.GetAt(included, pPou) || pPou == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                Pd_ID id = pPou->GetID();
                // The id is a local copy, so the project's unit keeps its own GUID. The library's
                // GUID in the id is what marks the unit as belonging to the library, and the check
                // below looks it up by the same id.
                id.guid = props.m_guid;
                // The unit goes in also when its symbol finds no table in the library yet.
                lib.InsertAt(id, pPou);
                PdPou* pIn = nullptr;
                // Whether the unit is in is judged by looking it up, not by what InsertAt returns.
                if (!lib.GetAt(id, pIn) || pIn == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                pIn->SetVersion(version);
            }
            const PdGlbTableMap* pTables = TablesOf(project);
            PdGlbTableMap* pLibTables = TablesOf(*pLib);
            PdGlbTable* pTable = nullptr;
            // A project without a symbol table for this GUID is accepted; the library then simply
            // gets no table. A null GUID is never looked up, as it identifies no library.
            if (pTables != nullptr && pLibTables != nullptr && props.m_guid != GUID_NULL &&
                pTables->GetAt(props.m_guid, pTable) && pTable != nullptr)
                pLibTables->InsertAt(pTable->GetID(), *pTable);
            pLib->SetDirty(TRUE);
        });
}

// Reports an index without a library as an error before asking for the removal, whereas
// RemoveLibAt passes the index straight on.
LONG PdPrjObjMgr::UnloadUserLibrary(int index)
{
    return ZelCatchStatus(
        [&]()
        {
            if (g_Projects.GetLibAt(index) == nullptr)
                THROW_STATUS(SC_OBJ_NO_LIBRARY);
            g_Projects.RemoveLibAt(index);
        });
}

LONG PdPrjObjMgr::UnloadAllLibraries()
{
    return ZelCatchStatus([&]() { g_Projects.RemoveAllLibs(); });
}

namespace
{

// Texts of the library version check.
constexpr int kUsageUpToDate = 14080;
// Reported when the project has neither units nor a symbol table of the library.
constexpr int kUsageNone = 14081;
// Takes three values in this order: unit name, version of the project's copy, version in the
// library. A translated text has to keep the order, as values are placed by position.
constexpr int kUnitVersion = 14082;
constexpr int kUnitGone = 14083;
constexpr int kUnitMissing = 14084;
// Takes the library's name, the version of the project's table and the library's version, in this
// order.
constexpr int kTableVersion = 14085;
constexpr int kTableUnneeded = 14086;
constexpr int kUsageUpdated = 14087;

// The unit of the map with the name, whatever its GUID, or null.
PdPou* FindUnitByName(const PdPouMap& map, const CString& name)
{
    // Used on a library's own map, to find the unit a project's copy came from. The first match
    // wins, and upper and lower case do not matter.
    for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdPou* pPou = nullptr;
        PdPouMap::GetNextAssoc(pos, id, pPou);
        if (pPou->GetName().CompareNoCase(name) == 0)
            return pPou;
    }
    return nullptr;
}

CString VersionText(const VERSION_TAG& version)
{
    CString text;
    // The minor number is not padded: 2 and 5 give "2.5", 2 and 10 give "2.10". The casts make the
    // arguments match "%u" whatever the width of the fields.
    text.Format("%u.%u", static_cast<unsigned>(version.m_byMajor), static_cast<unsigned>(version.m_byMinor));
    return text;
}

// The text of the id with each "%s" replaced, in order, by the next value; nothing else of
// the text is read as a format, so that a translated text cannot ask for more than it gets.
// Without a text the values alone, separated by blanks.
CString ReportLine(int id, std::initializer_list<CString> values)
{
    std::string line;
    CString text;
    if (!Resbroker_GetString(id, text))
    {
        // With the values "Pump" and "1.2" and no text the line reads "Pump 1.2", so the report
        // still says what it is about.
        for (const CString& value : values)
            line += (line.empty() ? "" : " ") + value.Str();
    }
    else
    {
        const std::string format = text.Str();
        auto next = values.begin();
        for (size_t i = 0; i < format.size(); ++i)
        {
            // "Unit %s: %s" with "A" and "1.0" becomes "Unit A: 1.0". Any other "%" is copied as
            // it stands. Values go straight to the output and are not scanned again, so a "%s"
            // inside a name stays as text.
            if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's')
            {
                // A placeholder beyond the last value yields nothing instead of reading past the
                // list.
                if (next != values.end())
                    line += (next++)->Str();
                ++i;
                continue;
            }
            line += format[i];
        }
    }
    // "|" separates the report's lines: a name cannot start a line of its own.
    std::replace(line.begin(), line.end(), '|', '/');
    return CString(line.c_str());
}

// The V-memory start of a library table's block: its first V-memory symbol's address.
bool LibraryBlockStart(const PdGlbTable& table, ADDRESS_STRUCT& start)
{
    for (int i = 0; i < table.GetSize(); ++i)
    {
        const PdGlobal* pRow = table.GetAt(i);
        if (pRow->IsAddress() && pRow->GetAddress().m_eArea == AREA_V)
        {
            // Written only when a V-memory symbol is found; with false as the result, start holds
            // what the caller had in it.
            start = pRow->GetAddress();
            return true;
        }
    }
    return false;
}

} // namespace

// Compares the project's copies and table of a library with the loaded library and, with bUpdate,
// brings the project in line. The result is 0 without differences and SC_OBJ_LIB_USAGE_CHANGED
// with them, also after a successful update. The report holds the lines joined by "|"; when the
// call fails it is left alone.
LONG PdPrjObjMgr::VersionCheckLibraryUsage(const GUID& library, CString& report, int bUpdate)
{
    std::vector<CString> lines;
    bool bDiffers = false;
    const PdPrjUnitEdit edit;
    const LONG status = edit.Run(
        [&]()
        {
            PdProject& project = Current();
            // The library is the user's choice: one that is not loaded is a user error.
            if (library == GUID_NULL || g_Projects.GetLibAt(library) == nullptr)
                THROW_STATUS(SC_OBJ_LIB_NOT_FOUND);
            // The library is known to be loaded at this point; Library() adds the check that it
            // has a unit map, which is used without a null test below.
            PdProject& libProject = Library(library);
            PdPouMap& own = *PousOf(project);
            const PdPouMap& lib = *PousOf(libProject);
            // A library read from its file has no project name: the name it was built with.
            CString libName = libProject.GetName().GetString();
            if (libName.IsEmpty())
                libName = libProject.GetCompilerProperties().m_strName;
            const VERSION_TAG libVersion = LibraryVersion(lib);

            // The project's copies of the library's units, against the library's units.
            std::vector<std::pair<Pd_ID, PdPou*>> outdated; // copy's id, library unit
            std::vector<PdPou*> pending;                    // library units in use
            for (PdPouMap::POSITION pos = own.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID id;
                PdPou* pCopy = nullptr;
                PdPouMap::GetNextAssoc(pos, id, pCopy);
                // The GUID tells a copy from the project's own units, which take no part in the
                // comparison.
                if (pCopy->GetGUID() != library)
                    continue;
                const CString name = pCopy->GetName().GetString();
                PdPou* pUnit = FindUnitByName(lib, name);
                // Reported only. The update neither removes nor changes such a copy, since the
                // library has nothing to put in its place.
                if (pUnit == nullptr)
                {
                    lines.push_back(ReportLine(kUnitGone, {name}));
                    bDiffers = true;
                    continue;
                }
                pending.push_back(pUnit);
                // Any difference counts, not only an older copy: a copy with a higher version than
                // the library's is also replaced by the library's unit.
                if (!(pCopy->GetVersion() == pUnit->GetVersion()))
                {
                    lines.push_back(ReportLine(
                        kUnitVersion, {name, VersionText(pCopy->GetVersion()), VersionText(pUnit->GetVersion())}));
                    outdated.emplace_back(id, pUnit);
                    bDiffers = true;
                }
            }
            // Has to be worked out here, as the next loop empties the list. A copy whose unit is
            // gone from the library still counts as use through bDiffers, so the project's table
            // is not called unneeded because of it.
            const bool bUsesUnits = !pending.empty() || bDiffers;

            // What the library's units in use need, directly or not, in their library
            // version; what the project lacks of it is copied.
            PdLibPouMap needed;  // every library unit in use, by name
            PdLibPouMap missing; // those the project has no copy of
            // The same walk as in CheckLibPouDependencies, started from all units in use. If the
            // project has A and the library's A now needs B, then B comes in through A and is
            // reported missing when the project has no copy.
            while (!pending.empty())
            {
                PdPou* pUnit = pending.back();
                pending.pop_back();
                const CString name = pUnit->GetName().GetString();
                Pd_ID known;
                if (needed.Lookup(name, known))
                    continue;
                needed.SetAt(name, pUnit->GetID());
                // Searched with the GUID: a unit of the user's that happens to have the same name
                // does not stand in for the library's.
                if (FindLibUnit(own, name, library) == nullptr)
                {
                    lines.push_back(ReportLine(kUnitMissing, {name}));
                    missing.SetAt(name, pUnit->GetID());
                    bDiffers = true;
                }
                pUnit->GetDependancies().ForEach(
                    [&](const EXString&, const Pd_ID& id)
                    {
                        PdPou* pNeeded = nullptr;
                        if (lib.GetAt(id, pNeeded) && pNeeded != nullptr)
                            pending.push_back(pNeeded);
                    });
            }

            // The project's symbol table of the library.
            PdGlbTableMap* pTables = TablesOf(project);
            PdGlbTable* pOwnTable = nullptr;
            // A failed lookup is brought back to null, so that the code below needs to test only
            // the pointer.
            if (pTables == nullptr || !pTables->GetAt(library, pOwnTable))
                pOwnTable = nullptr;
            bool bTableUnneeded = false;
            bool bTableOutdated = false;
            // At most one of the two flags gets set. A table nobody needs is to be deleted, so its
            // version is not looked at. A project without a table for the library gives no line
            // here.
            if (pOwnTable != nullptr && !bUsesUnits)
            {
                lines.push_back(ReportLine(kTableUnneeded, {libName}));
                bTableUnneeded = bDiffers = true;
            }
            else if (pOwnTable != nullptr && !(pOwnTable->GetVersion() == libVersion))
            {
                lines.push_back(ReportLine(kTableVersion,
                                           {libName, VersionText(pOwnTable->GetVersion()), VersionText(libVersion)}));
                bTableOutdated = bDiffers = true;
            }

            if (!bDiffers)
            {
                lines.push_back(
                    ReportLine(bUsesUnits || pOwnTable != nullptr ? kUsageUpToDate : kUsageNone, {libName}));
                return;
            }
            // The check alone ends here, before the first unit is touched; the edit then has
            // nothing to record.
            if (!bUpdate)
                return;

            // Bringing the project in line, as one operation.
            std::vector<Pd_ID> changed;
            for (const auto& [id, pUnit] : outdated)
            {
                // Must precede ReplaceAt, so that the old copy can be put back on undo or failure.
                edit.Before(id);
                // The unit goes in also when its symbol finds no place in the project's
                // table of the library.
                own.ReplaceAt(id, pUnit);
                // As in CreateUserLibrary, success is judged by finding the unit afterwards.
                PdPou* pIn = nullptr;
                if (!own.GetAt(id, pIn) || pIn == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                // Ids are collected, not pointers; the units are looked up from them once all
                // replacing and copying is done.
                changed.push_back(id);
            }
            if (!missing.IsEmpty())
            {
                // CopyLibPous wants a unit to follow. There is no call being placed here, so any
                // id will do, and what comes back is not used.
                Pd_ID target = g_cStdPouID;
                const LONG copied = CopyLibPous(library, missing, target);
                // The inner call reports failure by its status. It has to be thrown again, or this
                // edit would go on and be completed with units missing.
                if (copied < 0)
                    THROW_STATUS(copied);
                CString name;
                Pd_ID libId;
                for (POSITION pos = missing.GetStartPosition(); pos != nullptr;)
                {
                    missing.GetNextAssoc(pos, name, libId);
                    if (PdPou* pCopy = FindLibUnit(own, name, library))
                        changed.push_back(pCopy->GetID());
                }
            }
            // The units that came from the library call library ids: those go to the copies.
            PdCallMoves moves;
            CString name;
            Pd_ID libId;
            // Built from all needed units and not just the missing ones: a replaced unit may call
            // one the project had already. If B is 3 in the library and 9 in the project, the new
            // A calls 3 and has to be turned to 9.
            for (POSITION pos = needed.GetStartPosition(); pos != nullptr;)
            {
                needed.GetNextAssoc(pos, name, libId);
                PdPou* pCopy = FindLibUnit(own, name, library);
                if (pCopy == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                moves.emplace_back(libId, pCopy->GetID());
            }
            std::vector<PdPou*> units;
            for (const Pd_ID& id : changed)
            {
                PdPou* pPou = nullptr;
                if (!own.GetAt(id, pPou) || pPou == nullptr)
                    THROW_STATUS(SC_OBJ_NO_POU);
                units.push_back(pPou);
            }
            // Only replaced and newly copied units hold library numbers. The project's other units
            // call the copies by project ids, which replacing in place has kept.
            RenumberLibCalls(edit, units, moves);

            PdSymObjMgr sym(FALSE);
            // This case means that no unit of the library is in use, so the lists of units above
            // were empty and deleting the table is all the update does.
            if (bTableUnneeded)
            {
                const LONG deleted = sym.Delete(pOwnTable->GetID());
                if (deleted < 0)
                    THROW_STATUS(deleted);
            }
            else if (bTableOutdated)
            {
                // The library's table when it has one, else the project's with the new
                // version; the block stays where the project placed it.
                const Pd_ID tableId = pOwnTable->GetID();
                ADDRESS_STRUCT start;
                // Read before the table is replaced, since afterwards the project's own placement
                // is gone.
                const bool bPlaced = LibraryBlockStart(*pOwnTable, start);
                PdGlbTableMap* pLibTables = TablesOf(libProject);
                PdGlbTable* pLibTable = nullptr;
                // Works on a local copy, so neither the project's table nor the library's is
                // altered until ReplaceAt puts the finished one in.
                PdGlbTable table(*pOwnTable);
                if (pLibTables != nullptr && pLibTables->GetAt(library, pLibTable) && pLibTable != nullptr)
                    table = *pLibTable;
                // Set in both cases, and to the very version the check compares with. Otherwise
                // the next check would report the table as outdated again.
                table.SetVersion(libVersion);
                LONG result = sym.ReplaceAt(tableId, table);
                // Skipped when the old table had no V-memory symbol, because there is then no
                // place to keep. If the old block began at 200, the new table's addresses are laid
                // out from 200 again.
                if (result >= 0 && bPlaced)
                    result = sym.AllocateLibraryAddresses(library, start);
                if (result < 0)
                    THROW_STATUS(result);
            }
            project.SetDirty(TRUE);
            // Comes after the lines on the differences, so the report first tells what was found
            // and last that it was dealt with.
            lines.push_back(ReportLine(kUsageUpdated, {libName, VersionText(libVersion)}));
        });
    if (status < 0)
        return status;
    report.Empty();
    // The separator goes before every line but the first: two lines give "a|b", with no "|" at
    // either end.
    for (size_t i = 0; i < lines.size(); ++i)
        report += (i == 0 ? "" : "|") + lines[i];
    return bDiffers ? SC_OBJ_LIB_USAGE_CHANGED : 0;
}
