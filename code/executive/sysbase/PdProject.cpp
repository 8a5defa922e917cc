// The project object: identity, protection, programming settings and time stamps.
#include "Sysbase/PdProject.h"

#include "Sysbase/PdProjectList.h"

#include <algorithm>

// {8D66DB2F-FB07-11D5-9CEC-00065B86EC20}
const GUID g_pdProjectID = {0x8D66DB2F, 0xFB07, 0x11D5, {0x9C, 0xEC, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdProject, g_pdProjectID)

namespace {
constexpr int MaxPasswordBytes = 16;
} // namespace

LANGUAGE PdEditorLanguage(PROGRAMMING_EDITOR editor)
{
    switch (editor)
    {
    case 0:
    case 3:
        return 2;
    case 1:
    case 7:
        return 6;
    case 2:
    case 4:
        return 1;
    default:
        return 0;
    }
}

PROGRAMMING_MODE PdEditorMode(PROGRAMMING_EDITOR editor)
{
    if (editor >= 0 && editor <= 2)
        return 0;
    if (editor == 3 || editor == 4 || editor == 7)
        return 1;
    return 2;
}

PROGRAMMING_EDITOR PdEditorFor(LANGUAGE lang, PROGRAMMING_MODE mode)
{
    if (mode != 0 && mode != 1)
        return -1;
    switch (lang)
    {
    case 1:
        return mode == 0 ? 2 : 4;
    case 2:
        return mode == 0 ? 0 : 3;
    case 6:
        return mode == 0 ? 1 : 7;
    default:
        return -1;
    }
}

PdProject::PdProject() : PdFolder(nullptr)
{
    Register(g_pdProjectID, &PdProject::Factory);
    PdProject::Empty();
    InitProjectSettings();
}

PdProject::PdProject(const PdProject& other) : PdFolder(nullptr)
{
    PdProject::Empty();
    InitProjectSettings();
    *this = other;
}

PdProject::~PdProject()
{
    PdProject::Empty();
}

void PdProject::InitProjectSettings()
{
    m_bCompromised = FALSE;
    m_bDirty = FALSE;
    m_bInRunModeEdit = FALSE;
    m_bDefaultName = FALSE;
    m_bTimeStampLock = FALSE;
    m_nProjectType = 0;
    m_nStopRunCnt = 0xFFFF;
    m_Guid = GUID_NULL;
    m_strVersion = "4.0.6.35";
}

PdObject& PdProject::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdProjectID) != nullptr)
        *this = *static_cast<const PdProject*>(pSource->QueryBase(g_pdProjectID));
    return *this;
}

PdProject& PdProject::operator=(const PdProject& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdFolder::operator=(other);
    // Password, GUID, compromised and run-mode flags and the entry point stay the target's.
    m_bDefaultName = other.m_bDefaultName;
    m_bDirty = other.m_bDirty;
    m_bTimeStampLock = other.m_bTimeStampLock;
    m_nStopRunCnt = other.m_nStopRunCnt;
    m_strVersion = other.m_strVersion;
    m_strPath = other.m_strPath;
    m_nEditor = other.m_nEditor;
    SetProjectType(other.m_nProjectType);
    return *this;
}

const GUID& PdProject::GetClsId() const
{
    return g_pdProjectID;
}

void* PdProject::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdProjectID)
        return const_cast<PdProject*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdProject::Factory()
{
    return PdMakeObject<PdProject>();
}

PdObject* PdProject::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdProject::Empty()
{
    PdFolder::Empty();
    SetNodeType(1);
}

void PdProject::SetProtectionLevel(Pd_PROTECTION level, const CByteArray& password)
{
    if (password.GetSize() == 0)
        level = PD_PROT_DEFAULT;
    SetProtection(level);
    if (&password == &m_Password)
        return;
    m_Password.RemoveAll();
    if (IsUnProtected() != 0)
        return;
    const int n = std::min<int>(static_cast<int>(password.GetSize()), MaxPasswordBytes);
    for (int i = 0; i < n; ++i)
        m_Password.Add(password[i]);
}

void PdProject::GetPassword(CByteArray& password) const
{
    password.RemoveAll();
    for (int i = 0; i < m_Password.GetSize(); ++i)
        password.Add(m_Password[i]);
}

PdProjectList* PdProject::GetList() const
{
    return static_cast<PdProjectList*>(QueryContainer(g_pdProjectListID));
}

PROGRAMMING_EDITOR PdProject::GetEditor() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetEditor() : m_nEditor;
}

void PdProject::SetEditor(PROGRAMMING_EDITOR editor)
{
    PdProjectList* pList = GetList();
    if (m_nProjectType == 0 && pList != nullptr)
        pList->SetEditor(editor);
    m_nEditor = editor;
}

PROGRAMMING_MODE PdProject::GetMode() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetMode() : PdEditorMode(m_nEditor);
}

LANGUAGE PdProject::GetLang() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetLang() : PdEditorLanguage(m_nEditor);
}

void PdProject::SetLang(LANGUAGE lang)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(lang, GetMode());
    if (editor >= 0)
        SetEditor(editor);
}

void PdProject::SetMode(PROGRAMMING_MODE mode)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(GetLang(), mode);
    if (editor >= 0)
        SetEditor(editor);
}

void PdProject::SetProjectType(PLIND_PROJECT_TYPE type)
{
    if (type == m_nProjectType)
        return;
    while (GetNodeCnt() > 0)
        RemoveNodeAt(0);
    if (type == 1)
    {
        SetNodeType(113);
        SetHelp(16012);
    }
    else if (type == 0)
    {
        SetNodeType(1);
    }
    m_nProjectType = type;
}

SYSTEMTIME PdProject::GetTimeCreated() const
{
    return SYSTEMTIME{};
}

SYSTEMTIME PdProject::GetTimeModified() const
{
    return SYSTEMTIME{};
}

void PdProject::SetTimeCreated(const SYSTEMTIME&)
{
    SetDirty(TRUE);
}

void PdProject::SetTimeModified(const SYSTEMTIME&, BOOL)
{
    SetDirty(TRUE);
}
