// PdPrjObjMgr: project slots, the current project and its settings.
#include <Objkeep/PdPrjObjMgr.h>

#include <Ifaceset/EXSBData.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/PdProjectList.h>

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
