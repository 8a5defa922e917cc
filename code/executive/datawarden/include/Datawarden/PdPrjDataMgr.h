// PdPrjDataMgr: the document manager of the project as a whole: a new project with its
// default content, closing, the project's settings and the flushing of every undo list.
#pragma once

#include <Objkeep/PdPrjObjMgr.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_DW_DEFAULT_NAME = ZelResult(0xE0000AFD);

class PdPrjDataMgr
{
public:
    PdPrjDataMgr() = default;
    PdPrjDataMgr& operator=(const PdPrjDataMgr& other);

    // ---- Forwarded to the project object manager ----
    LONG GetName(CString& name) const { return m_Prj.GetName(name); }
    LONG SetName(const CString& name) { return m_Prj.SetName(name); }
    LONG GetPath(CString& path) const { return m_Prj.GetPath(path); }
    LONG SetPath(const CString& path) { return m_Prj.SetPath(path); }
    LONG GetMode(PROGRAMMING_MODE& mode) const { return m_Prj.GetMode(mode); }
    LONG GetEditor(PROGRAMMING_EDITOR& editor) const { return m_Prj.GetEditor(editor); }
    LONG SetEditor(const PROGRAMMING_EDITOR& editor) { return m_Prj.SetEditor(editor); }
    LONG GetLang(LANGUAGE& lang) const { return m_Prj.GetLang(lang); }
    LONG GetAddressMode(OPRND_ADDRESS_MODE& mode) const { return m_Prj.GetAddressMode(mode); }
    LONG SetAddressMode(const OPRND_ADDRESS_MODE& mode) { return m_Prj.SetAddressMode(mode); }
    LONG GetCurrentProject(WORD& handle) const { return m_Prj.GetCurrentProject(handle); }
    LONG SetCurrentProject(WORD handle) { return m_Prj.SetCurrentProject(handle); }
    LONG InRunModeEdit(BOOL& bOn) const { return m_Prj.InRunModeEdit(bOn); }
    LONG SetTimeStampLock(BOOL bLock) { return m_Prj.SetTimeStampLock(bLock); }
    LONG GetTimeCreated(SYSTEMTIME& time) const { return m_Prj.GetTimeCreated(time); }
    LONG GetTimeModified(SYSTEMTIME& time) const { return m_Prj.GetTimeModified(time); }
    LONG GetEdgeTable(CByteArray& bytes) const { return m_Prj.GetEdgeTable(bytes); }
    LONG SetEdgeTable(const CByteArray& bytes) { return m_Prj.SetEdgeTable(bytes); }
    // The default-name flag of the current project.
    LONG SetDefaultName(int bDefault);
    LONG IsDefaultName(int& bDefault) const;

    // ---- Own operations ----
    LONG SetAccessPoint(const CString& name);
    LONG GetAccessPoint(CString& name) const;
    // Adds a project, makes it current and names it "Project<handle>".
    LONG New(const CString& path, const CString& accessPoint, WORD& handle, const CString& model,
             const CString& version);
    // A new current project with every default: symbol tables, a subroutine, an interrupt
    // routine, the main program, a status chart and a data page. Throws the status code of
    // a failed step.
    LONG InitNewPdProject(WORD& handle);
    // Closes the project of the handle; editors outside 0 to 4 and 7 give SC_DW_LANGUAGE.
    LONG Close(WORD handle);
    // Drops every undo list of the project; the first failure stops.
    LONG FlushUndo();
    LONG GetTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const;

private:
    PdPrjObjMgr m_Prj;
};

extern PdPrjDataMgr g_PrjDataMgr;
