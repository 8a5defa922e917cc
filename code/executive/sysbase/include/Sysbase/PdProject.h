// PdProject: the root of the project model: identity, protection, programming settings and
// time stamps of one open project or instruction library.
#pragma once

#include <afx/CArray.h>
#include <Ifaceset/PdFolder.h>
#include <Sysbase/PdString.h>

extern const GUID g_pdProjectID;

// Programming editor: 0 LAD, 1 STL, 2 FBD (own set); 3 LD, 4 FBD, 7 STL (IEC set).
using PROGRAMMING_EDITOR = LONG;
// Language: 0 none, 1 FBD, 2 LAD, 6 STL. Mode: 0 own set, 1 IEC set, 2 none.
using LANGUAGE = LONG;
using PROGRAMMING_MODE = LONG;
// 0 project, 1 instruction library.
using PLIND_PROJECT_TYPE = LONG;

// The mapping between editor, language and mode shared by the project and the project list.
LANGUAGE PdEditorLanguage(PROGRAMMING_EDITOR editor);
PROGRAMMING_MODE PdEditorMode(PROGRAMMING_EDITOR editor);
// The editor for a language in a mode, or -1 when the pair names none.
PROGRAMMING_EDITOR PdEditorFor(LANGUAGE lang, PROGRAMMING_MODE mode);

class PdProjectList;

// The maps of units, data blocks, charts and symbol tables, the system block, the cross
// reference and the device link belong to their own classes and are not held yet: the
// time stamps of the main program and data block therefore read as zero.
class PdProject : public PdFolder
{
public:
    PdProject();
    PdProject(const PdProject& other);
    ~PdProject() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdProject& operator=(const PdProject& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    CString GetPath() const { return m_strPath.m_Text; }
    void SetPath(const CString& path) { m_strPath = path; }
    GUID GetGuid() const { return m_Guid; }
    void SetGuid(const GUID& guid) { m_Guid = guid; }
    BOOL DefaultName() const { return m_bDefaultName; }
    void SetDirty(BOOL bDirty) { m_bDirty = bDirty; }
    BOOL IsDirty() const { return m_bDirty; }
    void SetCompromised(BOOL b) { m_bCompromised = b; }
    BOOL IsCompromised() const { return m_bCompromised; }
    WORD GetStopRunCnt() const { return m_nStopRunCnt; }
    void SetStopRunCnt(WORD n) { m_nStopRunCnt = n; }
    CString GetCommEntryPoint() const { return m_strCommEntryPoint.m_Text; }
    void SetCommEntryPoint(const CString& s) { m_strCommEntryPoint = s; }

    // Protection follows the password: 0x800 with one, 0x001 without.
    void GetProtectionLevel(Pd_PROTECTION& level) const { level = GetProtection(); }
    void SetProtectionLevel(Pd_PROTECTION level, const CByteArray& password);
    void GetPassword(CByteArray& password) const;

    // In the project list the list's editor is the one setting for all projects.
    PROGRAMMING_EDITOR GetEditor() const;
    void SetEditor(PROGRAMMING_EDITOR editor);
    PROGRAMMING_MODE GetMode() const;
    LANGUAGE GetLang() const;
    void SetLang(LANGUAGE lang);
    void SetMode(PROGRAMMING_MODE mode);
    PLIND_PROJECT_TYPE GetProjectType() const { return m_nProjectType; }
    void SetProjectType(PLIND_PROJECT_TYPE type);
    BOOL IsLIB() const { return m_nProjectType != 0; }

    // Time stamps of the main program and data block (zero while the maps are missing).
    SYSTEMTIME GetTimeCreated() const;
    SYSTEMTIME GetTimeModified() const;
    void SetTimeCreated(const SYSTEMTIME& time);
    void SetTimeModified(const SYSTEMTIME& time, BOOL bFlag);
    void LockTimeStamp(BOOL bLock) { m_bTimeStampLock = bLock; }
    BOOL IsTimeStampLocked() const { return m_bTimeStampLock; }

private:
    PdProjectList* GetList() const;
    void InitProjectSettings();

    BOOL m_bDefaultName = FALSE;
    BOOL m_bCompromised = FALSE;
    BOOL m_bDirty = FALSE;
    BOOL m_bTimeStampLock = FALSE;
    BOOL m_bInRunModeEdit = FALSE;
    CByteArray m_Password;
    PdString m_strVersion;
    PdString m_strPath;
    PROGRAMMING_EDITOR m_nEditor = 0;
    PLIND_PROJECT_TYPE m_nProjectType = 0;
    GUID m_Guid = GUID_NULL;
    WORD m_nStopRunCnt = 0xFFFF;
    PdString m_strCommEntryPoint;
};
