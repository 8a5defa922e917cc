// PdProjectList: the open projects in numbered slots, the loaded libraries, the programming
// editor that all projects share, and the exported globals of the current project.
#pragma once

#include <afx/CArray.h>
#include <map>
#include <vector>
#include <Ifaceset/object/PdFolder.h>
#include <Ifaceset/object/StatusCode.h>
#include <Sysbase/project/PdLibFolder.h>
#include <Sysbase/code/PdCategoryList.h>
#include <Sysbase/project/PdProject.h>

class CCompMemFile;
class CRegDeclKey;
class PdPou;

extern const GUID g_pdProjectListID;

// The open projects. A slot number is the 16-bit project handle of the whole system; an
// empty slot holds null and the slot array only grows.
class PdProjectList : public PdFolder
{
public:
    PdProjectList();
    PdProjectList(const PdProjectList&) = delete;
    PdProjectList& operator=(const PdProjectList&) = delete;
    ~PdProjectList() override;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Removes every library and every project.
    void Empty() override;
    static PdObject* Factory();

    // Puts a new empty project into the slot (deleting a project already there); the slot
    // array grows as needed. A negative slot or one past the 16-bit handle range throws the
    // internal index code.
    void InitAt(int nSlot);
    // Empties and deletes the project of the slot; a slot outside the array is ignored.
    void RemoveAt(int nSlot);
    // The project of the slot, null for an empty slot or a slot outside the array.
    PdProject* GetAt(int nSlot) const;
    // The project of a filled slot; any other slot throws the internal index code.
    PdProject& operator[](int nSlot) const;
    int GetSize() const { return static_cast<int>(m_aProjects.GetSize()); }
    // The lowest empty slot from 1 upward (the slot the object managers open into).
    int GetFirstFreeSlot() const;
    // Node handle of the current project, 0 when there is none.
    DWORD GetPrjHandle() const;

    int GetNumLibs() const { return static_cast<int>(m_aLibraries.GetSize()); }
    // The library at the index, null outside the list.
    PdProject* GetLibAt(int nIndex) const;
    PdProject* GetLibAt(const GUID& guid) const;
    // The index of the library whose project node has the handle, else -1.
    int GetLibIndex(DWORD nHandle) const;
    // The library's operations of the same names; null or 0 for no such library.
    PdPou* GetLibExplicitPou(int nLibrary, int nIndex, int& number) const;
    int GetNumLibExplicitPous(int nLibrary) const;
    // ---- Instruction libraries (PdProjectListLib.cpp) ----
    // A new empty library with a signature server of its own; its index, or -1.
    int AddLib();
    int CreateLibProject(const GUID& guid);
    // AddLib, then the library body from the stream.
    // 0, or 0xA00008CA when no library project could be added (no signature server).
    long RetrieveLib(CCompMemFile& file);
    long OpenLib(const CString& path, int bSkipChecks);
    long SaveLib(int nIndex, const CString& path);
    long VerifyLib(const CString& path, GUID& guid, int bSkipChecks, int bCheckCurrentProject);
    long VerifyPrj(const CString& path, const CString& password);
    void RemoveLibAt(int nIndex);
    int RemoveLibAt(const GUID& guid);
    void RemoveAllLibs();
    // ---- end of instruction libraries ----
    // The system's COM servers for the access point, created at start-up; released at exit
    // (PdComServers.cpp). Create returns the status of the start-up entry point; Release 0.
    long CreateCOMServers(CString& accessPoint);
    long ReleaseCOMServers();

    int GetReloadLibsOnNextOpen() const { return m_bReloadLibsOnNextOpen; }
    void SetReloadLibsOnNextOpen(int bReload) { m_bReloadLibsOnNextOpen = bReload; }

    // The editor lives in the product settings (CurrentEditor, CurrentMode).
    PROGRAMMING_EDITOR GetEditor() const;
    void SetEditor(PROGRAMMING_EDITOR editor);
    LANGUAGE GetLang() const { return PdEditorLanguage(GetEditor()); }
    void SetLang(LANGUAGE lang);
    PROGRAMMING_MODE GetMode() const { return PdEditorMode(GetEditor()); }
    void SetMode(PROGRAMMING_MODE mode);

    // Handle of the current language's instruction folder, 0 when the editor names none.
    DWORD GetInstHandle() const { return GetLangFolder(); }
    DWORD GetLangFolder() const;

    // The instruction tree. InitSignatures builds the three language folders from the
    // server's signatures (nothing without a server); the editor is restored afterwards.
    void InitSignatures(ISigZelServer* pServer);
    void ReleaseSignatures() {}
    // Favourites of the current editor, kept in the registry: 1 when the instruction node
    // can be added; AddFav and DelFav return the favourites folder when they changed it
    // (AddFav otherwise the handle given, DelFav 0).
    int CanAddFav(DWORD nHandle);
    DWORD AddFav(DWORD nHandle);
    DWORD DelFav(DWORD nHandle);
    // Subroutine nodes in the subroutine folder that every language folder shows.
    DWORD AddSbr(DWORD nHandle);
    DWORD DelSbr(DWORD nHandle);
    DWORD GetFavsFolder() const;
    DWORD GetLibFolder() const { return m_LibFolder.GetHandle(); }
    DWORD GetSbrFolder() const { return m_SbrFolder.GetHandle(); }

protected:
    DWORD InitLang(DWORD nFolder, const PdCategoryMap& categories);
    DWORD InitFavs(DWORD nFolder);
    DWORD InitCat(DWORD nFolder, int nCategory, const PdCategoryList& list);
    DWORD InitLibs();
    DWORD InitSbrs();

private:
    PdFolder* LangFolder(LANGUAGE lang);
    // The favourites key of the current editor, null for an editor without one.
    static CRegDeclKey* FavsKey(PROGRAMMING_EDITOR editor);
    PdFolder* FavsFolder() const;

    CPtrArray m_aProjects;
    CPtrArray m_aLibraries;
    PdFolder m_LadFolder;
    PdFolder m_FbdFolder;
    PdFolder m_StlFolder;
    PdLibFolder m_LibFolder;
    PdFolder m_SbrFolder;
    int m_bReloadLibsOnNextOpen = 0;
    // Used while the product settings are not loaded (tests without the settings library).
    PROGRAMMING_EDITOR m_nEditorFallback = PD_EDITOR_LAD;
};

// The project list, built when the library loads.
extern PdProjectList g_Projects;
// The current project and its slot (-1 when there is none); set and cleared together by the
// object managers.
extern PdProject* g_pProject;
extern int g_Project;

// Fill an instruction leaf of the tree (an instruction, subroutine or library subroutine
// node) from the signature server g_pISigServer just before it is shown: InitCmd its display
// name, node type and help id, InitTip its tooltip with one line per parameter. Without a
// server, for a node that is no leaf, or when the server cannot describe the instruction,
// the node stays as it was. Both return the handle they received.
DWORD InitCmd(DWORD nHandle);
DWORD InitTip(DWORD nHandle);
