// The project list: numbered project slots, libraries, the shared editor and the globals.
#include "Sysbase/PdProjectList.h"

#include <Regbroker/Regbroker.h>

#include <memory>

// {52CC28BC-077B-4256-8072-E756A79B6860}
const GUID g_pdProjectListID = {0x52CC28BC, 0x077B, 0x4256, {0x80, 0x72, 0xE7, 0x56, 0xA7, 0x9B, 0x68, 0x60}};

PD_REGISTER_FACTORY(PdProjectList, g_pdProjectListID)

PdProject* g_pProject = nullptr;
int g_Project = -1;
PdProjectList g_Projects;

namespace {

// Slot numbers travel as 16-bit handles.
constexpr int MaxSlot = 0xFFFF;

CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* ProductGeneral()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version.m_General : nullptr;
}

} // namespace

PdProjectList::PdProjectList() : PdFolder(nullptr), m_LadFolder(this), m_FbdFolder(this), m_StlFolder(this)
{
    Register(g_pdProjectListID, &PdProjectList::Factory);
}

PdProjectList::~PdProjectList()
{
    PdProjectList::Empty();
}

PdObject& PdProjectList::operator=(const PdObject*)
{
    // The list owns live projects and is never copied.
    return *this;
}

const GUID& PdProjectList::GetClsId() const
{
    return g_pdProjectListID;
}

void* PdProjectList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdProjectListID)
        return const_cast<PdProjectList*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdProjectList::Factory()
{
    return PdMakeObject<PdProjectList>();
}

PdObject* PdProjectList::Clone() const
{
    return Factory();
}

void PdProjectList::Empty()
{
    PdFolder::Empty();
    for (int i = 0; i < GetNumLibs(); ++i)
    {
        PdProject* pLib = static_cast<PdProject*>(m_aLibraries[i]);
        delete pLib;
    }
    m_aLibraries.RemoveAll();
    for (int slot = 0; slot < GetSize(); ++slot)
        RemoveAt(slot);
}

void PdProjectList::InitAt(int nSlot)
{
    if (nSlot < 0 || nSlot > MaxSlot)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    if (nSlot < GetSize())
        RemoveAt(nSlot);
    else
        m_aProjects.SetSize(nSlot + 1);
    auto pProject = std::make_unique<PdProject>();
    pProject->SetContainer(this);
    AddNode(pProject->GetHandle());
    CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = ProductGeneral();
    pProject->SetEditor(pGeneral != nullptr ? pGeneral->m_DefaultEditor.GetValue() : 0);
    PdProject* pNew = pProject.release();
    m_aProjects[nSlot] = pNew;
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    if (pUser != nullptr && pUser->m_Product.m_AddSymbolsToProject.GetValue() != 0)
    {
        // The system symbols are a convenience: a project without them is still opened.
        Pd_ID id;
        pNew->LoadSystemTable(id);
    }
}

void PdProjectList::RemoveAt(int nSlot)
{
    if (nSlot < 0 || nSlot >= GetSize())
        return;
    PdProject* pProject = static_cast<PdProject*>(m_aProjects[nSlot]);
    if (pProject == nullptr)
        return;
    pProject->Empty();
    pProject->SetContainer(nullptr);
    DelNode(pProject->GetHandle());
    delete pProject;
    m_aProjects[nSlot] = nullptr;
}

PdProject* PdProjectList::GetAt(int nSlot) const
{
    if (nSlot < 0 || nSlot >= GetSize())
        return nullptr;
    return static_cast<PdProject*>(m_aProjects[nSlot]);
}

PdProject& PdProjectList::operator[](int nSlot) const
{
    PdProject* pProject = GetAt(nSlot);
    if (pProject == nullptr)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    return *pProject;
}

int PdProjectList::GetFirstFreeSlot() const
{
    int slot = 1;
    while (slot < GetSize() && m_aProjects[slot] != nullptr)
        ++slot;
    return slot;
}

DWORD PdProjectList::GetPrjHandle() const
{
    return g_pProject != nullptr ? g_pProject->GetHandle() : 0;
}

PdProject* PdProjectList::GetLibAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetNumLibs())
        return nullptr;
    return static_cast<PdProject*>(m_aLibraries[nIndex]);
}

PdProject* PdProjectList::GetLibAt(const GUID& guid) const
{
    for (int i = 0; i < GetNumLibs(); ++i)
    {
        PdProject* pLib = GetLibAt(i);
        if (pLib != nullptr && pLib->GetGuid() == guid)
            return pLib;
    }
    return nullptr;
}

PROGRAMMING_EDITOR PdProjectList::GetEditor() const
{
    CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = ProductGeneral();
    return pGeneral != nullptr ? pGeneral->m_CurrentEditor.GetValue() : m_nEditorFallback;
}

PdFolder* PdProjectList::LangFolder(LANGUAGE lang)
{
    switch (lang)
    {
    case 2:
        return &m_LadFolder;
    case 1:
        return &m_FbdFolder;
    case 6:
        return &m_StlFolder;
    default:
        return nullptr;
    }
}

DWORD PdProjectList::GetLangFolder() const
{
    PdFolder* pFolder = const_cast<PdProjectList*>(this)->LangFolder(GetLang());
    return pFolder != nullptr ? pFolder->GetHandle() : 0;
}

void PdProjectList::SetEditor(PROGRAMMING_EDITOR editor)
{
    // The list's children are the open projects plus the one language folder of the editor.
    if (PdFolder* pOld = LangFolder(GetLang()))
        DelNode(pOld->GetHandle());
    m_nEditorFallback = editor;
    if (CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = ProductGeneral())
    {
        pGeneral->m_CurrentEditor.SetValue(editor);
        pGeneral->m_CurrentMode.SetValue(PdEditorMode(editor));
    }
    if (PdFolder* pNew = LangFolder(PdEditorLanguage(editor)))
        AddNode(pNew->GetHandle());
}

void PdProjectList::SetLang(LANGUAGE lang)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(lang, GetMode());
    if (editor >= 0)
        SetEditor(editor);
}

void PdProjectList::SetMode(PROGRAMMING_MODE mode)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(GetLang(), mode);
    if (editor >= 0)
        SetEditor(editor);
}
