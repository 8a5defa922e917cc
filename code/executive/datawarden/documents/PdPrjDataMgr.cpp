// PdPrjDataMgr: new projects, closing, settings and undo lists of the project.
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Sysbase/project/PdProjectList.h>
#include <texts/Resbroker.h>

namespace
{

// The access point that new projects talk through; kept for the process, in no project.
CString& AccessPoint()
{
    static CString name;
    return name;
}

// The first id of a new project's unit-symbol table.
const Pd_ID Pd_ID_SymUnit(3001, 0, 1, GUID_NULL);

void Check(LONG status)
{
    if (status < 0)
        THROW_STATUS(status);
}

// Flushing a list that holds nothing is no failure.
LONG Flushed(LONG status)
{
    return status == SC_UNDO_NOTHING ? 0 : status;
}

} // namespace

PdPrjDataMgr& PdPrjDataMgr::operator=(const PdPrjDataMgr&)
{
    return *this;
}

LONG PdPrjDataMgr::SetDefaultName(int bDefault)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    g_pProject->DefaultName(bDefault ? TRUE : FALSE);
    return 0;
}

LONG PdPrjDataMgr::IsDefaultName(int& bDefault) const
{
    bDefault = g_pProject != nullptr && g_pProject->DefaultName() ? 1 : 0;
    return 0;
}

LONG PdPrjDataMgr::SetAccessPoint(const CString& name)
{
    AccessPoint() = name;
    return 0;
}

LONG PdPrjDataMgr::GetAccessPoint(CString& name) const
{
    name = AccessPoint();
    return 0;
}

LONG PdPrjDataMgr::New(const CString& path, const CString& accessPoint, WORD& handle, const CString& model,
                       const CString& version)
{
    LONG status = m_Prj.Add(handle, accessPoint, model, version);
    if (status < 0)
        return status;
    status = m_Prj.SetCurrentProject(handle);
    if (status < 0)
        return status;
    CString base;
    Resbroker_GetString(4729, base);
    CString name;
    name.Format("%s%d", base.GetString(), static_cast<int>(handle));
    if (m_Prj.SetName(name) < 0)
        return SC_DW_DEFAULT_NAME;
    // Setting the path clears the flag, so the flag follows it.
    status = m_Prj.SetPath(path);
    if (status < 0)
        return status;
    return SetDefaultName(1);
}

LONG PdPrjDataMgr::InitNewPdProject(WORD& handle)
{
    Check(New(CString(), AccessPoint(), handle, CString(), CString()));
    Pd_ID symbols = Pd_ID_SymUnit;
    Check(g_SymDataMgr.Insert(3001, symbols, FALSE));
    CString symbolName;
    Resbroker_GetString(12351, symbolName);
    Check(g_SymDataMgr.SetName(symbols, symbolName));
    Pd_ID unit;
    const LONG sbr = g_PouDataMgr.Insert(PD_IDTYPE_SBR, unit, PD_LANG_NONE);
    if (sbr < 0 && sbr != SC_OBJ_NO_FREE_POU_NUMBER)
        THROW_STATUS(sbr);
    g_PouDataMgr.Insert(PD_IDTYPE_INT, unit, PD_LANG_NONE);
    Check(g_PouDataMgr.Insert(PD_IDTYPE_OB, unit, PD_LANG_NONE));
    Pd_ID userSymbols;
    Check(g_SymDataMgr.Insert(3000, userSymbols, TRUE));
    Pd_ID chart;
    Check(g_ChtDataMgr.Insert(4000, chart));
    Pd_ID page;
    Check(g_DBDataMgr.Insert(5000, page));
    if (m_bLastTcpIp)
    {
        PdNetworkInfo address;
        Check(m_Prj.GetCommRemoteAddress(address));
        address.GetInfo().m_sTCPIPInfo = m_LastTcpIp;
        Check(m_Prj.SetPrjRemoteAddress(address, 0xFFFF, FALSE));
        Check(m_Prj.SetCommRemoteAddress(address));
    }
    return 0;
}

LONG PdPrjDataMgr::Close(WORD handle)
{
    PdNetworkInfo address;
    if (m_Prj.GetCommRemoteAddress(address) >= 0 && address.GetIPAddress() != 0)
    {
        m_LastTcpIp = address.GetInfo().m_sTCPIPInfo;
        m_bLastTcpIp = true;
    }
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    const LONG status = m_Prj.GetEditor(editor);
    if (status < 0)
        return status;
    switch (editor)
    {
    case 0:
    case 3:
        g_LadderMgr.CloseCurrentNetwork();
        [[fallthrough]];
    case 1:
    case 2:
    case 4:
    case 7:
        FlushUndo();
        return m_Prj.Remove(handle);
    default:
        return SC_DW_LANGUAGE;
    }
}

LONG PdPrjDataMgr::FlushUndo()
{
    return ZelCatchStatus(
        [&]()
        {
            WORD count = 0;
            Check(g_PouDataMgr.GetCount(1003, count));
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                Check(g_PouDataMgr.GetId(1003, i, id));
                Check(Flushed(g_PouDataMgr.FlushUndo(id)));
                Check(Flushed(g_VarDataMgr.FlushUndo(id)));
            }
            Check(g_SymDataMgr.GetCount(3003, count));
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                Check(g_SymDataMgr.GetId(3003, i, id));
                Check(Flushed(g_SymDataMgr.FlushUndo(id)));
            }
            Check(g_ChtDataMgr.GetCount(4002, count));
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                Check(g_ChtDataMgr.GetId(4002, i, id));
                Check(Flushed(g_ChtDataMgr.FlushUndo(id)));
            }
            Check(g_DBDataMgr.GetCount(5001, count));
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                Check(g_DBDataMgr.GetId(5001, i, id));
                Check(Flushed(g_DBDataMgr.FlushUndo(id)));
            }
        });
}

LONG PdPrjDataMgr::GetTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const
{
    const LONG status = m_Prj.GetTimeCreated(created);
    if (status < 0)
        return status;
    return m_Prj.GetTimeModified(modified);
}
