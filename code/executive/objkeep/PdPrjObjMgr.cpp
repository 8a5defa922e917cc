// PdPrjObjMgr: project slots, the current project and its settings.
#include <Objkeep/PdPrjObjMgr.h>

#include <Ifaceset/CCompMemFile.h>
#include <Ifaceset/EXSBData.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/PdGlbTableMap.h>
#include <Sysbase/PdProjectList.h>
#include <Sysbase/PdWizardConfigList.h>

namespace
{

PdWizardConfigList* WizardListOf(PdProject& project)
{
    return project.GetWizardListPointer();
}

const bool g_bWizardAreas =
    (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_WIZARD_LIST, PdWholeAreaOps<&WizardListOf>()), true);

// The project's settings belong to no document of their own: a change of the wizard list
// is taken into whatever transactions are open on the project (an unregistered recorder).
class PdWizardRecorder final : public PdUndoMgr
{
public:
    PdWizardRecorder() : PdUndoMgr(TRUE) {}

    template <class F> LONG Run(F&& body) const
    {
        return Edit(
            [&]()
            {
                Touch(PD_UNDO_AREA_WIZARD_LIST);
                body();
            });
    }
};

} // namespace

PdProject& PdPrjObjMgr::Current()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    return *g_pProject;
}

LONG PdPrjObjMgr::Add(WORD& handle)
{
    return ZelCatchStatus(
        [&]()
        {
            const int slot = g_Projects.GetFirstFreeSlot();
            g_Projects.InitAt(slot);
            handle = static_cast<WORD>(slot);
        });
}

LONG PdPrjObjMgr::Add(WORD& handle, const CString& model, const CString& version)
{
    const LONG status = Add(handle);
    if (status != 0)
        return status;
    return ZelCatchStatus(
        [&]()
        {
            if (!model.IsEmpty() && !version.IsEmpty())
                g_Projects[handle].SetDeviceIDs(model, version);
        });
}

LONG PdPrjObjMgr::Add(WORD& handle, const CString& accessPoint, const CString& model,
                      const CString& version)
{
    const LONG status = Add(handle, model, version);
    if (status != 0)
        return status;
    return ZelCatchStatus([&]() { g_Projects[handle].SetCommEntryPoint(accessPoint); });
}

LONG PdPrjObjMgr::Remove(WORD handle)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject* pProject = g_Projects.GetAt(handle);
            if (pProject != nullptr && pProject == g_pProject)
            {
                g_Project = -1;
                g_pProject = nullptr;
            }
            PdUndoMgr::FlushProjectUndo(pProject);
            g_Projects.RemoveAt(handle);
        });
}

LONG PdPrjObjMgr::SetCurrentProject(WORD handle)
{
    PdProject* pProject = g_Projects.GetAt(handle);
    if (pProject == nullptr)
        return SC_OBJ_NO_SUCH_SLOT;
    g_Project = handle;
    g_pProject = pProject;
    return 0;
}

LONG PdPrjObjMgr::GetCurrentProject(WORD& handle) const
{
    if (g_pProject == nullptr || g_Project < 0)
        return SC_OBJ_NO_PROJECT;
    handle = static_cast<WORD>(g_Project);
    return 0;
}

LONG PdPrjObjMgr::GetName(CString& name) const
{
    return ZelCatchStatus([&]() { name = Current().GetName(); });
}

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
            Current().SetAddressMode(mode);
            Modified();
        });
}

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

LONG PdPrjObjMgr::OpenPrj(const CString& path, const CString& password, const CString& accessPoint,
                          WORD& handle)
{
    const int previous = g_Project;
    PdProject* pPrevious = g_pProject;
    WORD slot = 0;
    LONG status = Add(slot);
    if (status != 0)
        return status;
    g_Project = slot;
    g_pProject = &g_Projects[slot];
    status = ZelCatchStatus([&]() { return g_pProject->OpenPrj(path, password, accessPoint); });
    if (status < 0)
    {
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

LONG PdPrjObjMgr::VerifyPrj(const CString& path, const CString& password)
{
    return ZelCatchStatus([&]() { return g_Projects.VerifyPrj(path, password); });
}

LONG PdPrjObjMgr::SwitchToSymbols(DWORD tableId)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject& project = Current();
            PdGlbTableMap* pTables = project.GetSymTableMap();
            const Pd_ID id(static_cast<Pd_IDType>(tableId >> 16),
                           static_cast<WORD>(tableId & 0xFFFF), PD_PROT_DEFAULT, GUID_NULL);
            PdGlbTable* pTable = nullptr;
            if (pTables == nullptr || !pTables->GetAt(id, pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            project.SwitchToSymbol(1, pTable->GetGUID());
            Modified();
        });
}

LONG PdPrjObjMgr::OpenLib(const CString& path, int bStandard)
{
    return ZelCatchStatus([&]() { return g_Projects.OpenLib(path, bStandard); });
}

LONG PdPrjObjMgr::SaveLib(int index, const CString& path)
{
    return ZelCatchStatus([&]() { return g_Projects.SaveLib(index, path); });
}

LONG PdPrjObjMgr::VerifyLib(const CString& path, GUID& guid, int bSkipChecks,
                            int bCheckCurrentProject)
{
    return ZelCatchStatus(
        [&]() { return g_Projects.VerifyLib(path, guid, bSkipChecks, bCheckCurrentProject); });
}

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

LONG PdPrjObjMgr::StoreWizardConfig(const PdWizardConfiguration& config)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    const PdWizardRecorder recorder;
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

LONG PdPrjObjMgr::WizardConfigAt(WizardGetter getter, int index,
                                 std::unique_ptr<PdWizardConfiguration>& config)
{
    return ZelCatchStatus([&]() { config = (Current().*getter)(index); });
}

LONG PdPrjObjMgr::GetTDQ3WizardConfigAt(int index,
                                        std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetTDQ3WizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetPIDWizardConfigAt(int index,
                                       std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetPIDWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetNETWizardConfigAt(int index,
                                       std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetNETWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetMotionModuleWizardConfigAt(
    int index, std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetMotionModuleWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetModemModuleWizardConfigAt(int index,
                                               std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetModemModuleWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetASiWizardConfigAt(int index,
                                       std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetASiWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetEthernetWizardConfigAt(int index,
                                            std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetEthernetWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetInternetWizardConfigAt(int index,
                                            std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetInternetWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetRecipeWizardConfigAt(int index,
                                          std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetRecipeWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetDataLogWizardConfigAt(int index,
                                           std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetDataLogWizardConfigAt, index, config);
}

LONG PdPrjObjMgr::GetPTOWizardConfigAt(int index,
                                       std::unique_ptr<PdWizardConfiguration>& config) const
{
    return WizardConfigAt(&PdProject::GetPTOWizardConfigAt, index, config);
}
