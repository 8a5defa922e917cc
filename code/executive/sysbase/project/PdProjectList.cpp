// The project list: numbered project slots, libraries, the shared editor and the globals.
#include "Sysbase/project/PdProjectList.h"

#include <Regbroker/Regbroker.h>

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/PdLeaf.h>
#include <Sysbase/code/PdProgramHost.h>
#include <com/Bstr.h>
#include <texts/Resbroker.h>

#include <cstdio>
#include <memory>
#include <vector>

// {52CC28BC-077B-4256-8072-E756A79B6860}
const GUID g_pdProjectListID = {0x52CC28BC, 0x077B, 0x4256, {0x80, 0x72, 0xE7, 0x56, 0xA7, 0x9B, 0x68, 0x60}};

PD_REGISTER_FACTORY(PdProjectList, g_pdProjectListID)

PdProject* g_pProject = nullptr;
int g_Project = -1;
// The one list shared by the process. Its destructor takes a path of its own, and InitCmd and
// InitTip look up their handles, language and mode here.
PdProjectList g_Projects;

namespace
{

// Slot numbers travel as 16-bit handles.
constexpr int MaxSlot = 0xFFFF;
// Instruction leaves are write protected by the system.
constexpr Pd_PROTECTION InstProtection = 0x80;
// InitSignatures leaves signatures with this category out of all folders, just like those with
// category 0.
constexpr int NotVisible = 1048576;

// One row of the table below. InitCat compares the category as a whole and not bit by bit: 8320 is
// 8192 + 128 and 131088 is 131072 + 16, yet each is a single category with its own folder.
struct CategoryText
{
    int nCategory;
    int nTextId;
    PdNodeType nNodeType;
};

// Category values of the signature data with the folder's text and node type.
constexpr CategoryText Categories[] = {
    {1, 4830, 93},      {2, 4835, 94},      {4, 4831, 95},       {8, 4832, 96},     {16, 4833, 97},
    {32, 4834, 98},     {64, 4836, 100},    {128, 4838, 101},    {256, 4858, 102},  {512, 4840, 103},
    {1024, 4839, 99},   {2048, 4841, 104},  {4096, 4860, 99},    {8320, 4842, 105}, {16384, 4843, 106},
    {32768, 4859, 107}, {65536, 4844, 108}, {131088, 4845, 109}, {262144, 4865, 0}, {524288, 4846, 111},
};

constexpr int kSubroutineCategory = 524288;

// QueryBase returns an untyped pointer, so the cast has to name exactly the class whose id is
// asked for. A null node gives null, which lets callers pass the result of GetNode unchecked.
PdFolder* AsFolder(PdNode* pNode)
{
    return pNode != nullptr ? static_cast<PdFolder*>(pNode->QueryBase(g_pdFolderID)) : nullptr;
}

// The registry key name of a favourite: id 12 gives "fav12". CanAddFav, AddFav and DelFav find the
// key by this name, whereas InitFavs takes the id from the value "ID" inside it.
CString FavName(int nId)
{
    char name[32];
    std::snprintf(name, sizeof name, "fav%d", nId);
    return CString(name);
}

// Null when there is no machine registry object. The callers then use a fallback of their own or
// skip the registry.
CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* ProductGeneral()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version.m_General : nullptr;
}

} // namespace

// The library and subroutine folders are built with null instead of this, because InitLang adds
// the same two folders to each of the three language folders.
PdProjectList::PdProjectList()
    : PdFolder(nullptr), m_LadFolder(this), m_FbdFolder(this), m_StlFolder(this), m_LibFolder(nullptr),
      m_SbrFolder(nullptr)
{
    Register(g_pdProjectListID, &PdProjectList::Factory);
}

namespace
{
// Projects and libraries still open when the process ends. They are not torn down then: the
// objects of other libraries that a project reports to while it goes (texts, code pages,
// identifiers of the model) may be gone already. The holder is never destroyed, so the
// projects stay reachable until the process is gone. An orderly end closes them first.
std::vector<PdObject*>* g_pOpenAtExit = nullptr;
} // namespace

PdProjectList::~PdProjectList()
{
    if (this != &g_Projects)
    {
        // Any other list really closes its projects. The call is qualified because a destructor
        // must not count on reaching an override in a derived class.
        PdProjectList::Empty();
        return;
    }
    if (g_pOpenAtExit == nullptr)
        g_pOpenAtExit = new std::vector<PdObject*>;
    for (int i = 0; i < GetNumLibs(); ++i)
        g_pOpenAtExit->push_back(static_cast<PdProject*>(m_aLibraries[i]));
    // Both arrays are cleared once their pointers are handed over, so nothing that runs later in
    // the teardown can reach the projects through this list.
    m_aLibraries.RemoveAll();
    for (int slot = 0; slot < GetSize(); ++slot)
    {
        if (m_aProjects[slot] != nullptr)
            g_pOpenAtExit->push_back(static_cast<PdProject*>(m_aProjects[slot]));
        m_aProjects[slot] = nullptr;
    }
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

// Gives a new, empty list: projects belong to one list only, which is also why assignment above
// does nothing.
PdObject* PdProjectList::Clone() const
{
    return Factory();
}

// Deletes all libraries and projects the list owns. The slot array keeps its length and holds null
// afterwards, so slot numbers stay valid for InitAt and pointers obtained from GetAt or GetLibAt
// before the call are dead.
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

// Puts a new, empty project into the slot and destroys the one already there. A slot past the end
// grows the array: slot 5 in an array of 2 makes it 6 long. Numbers that do not fit a 16-bit
// handle throw before anything is changed.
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
    // A new project starts with the default editor from the registry, not with the current one
    // that GetEditor returns.
    pProject->SetEditor(pGeneral != nullptr ? static_cast<PROGRAMMING_EDITOR>(pGeneral->m_DefaultEditor.GetValue())
                                            : PD_EDITOR_LAD);
    PdProject* pNew = pProject.release();
    // From here the list owns the project, and RemoveAt or Empty deletes it.
    m_aProjects[nSlot] = pNew;
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    if (pUser != nullptr && pUser->m_Product.m_AddSymbolsToProject.GetValue() != 0)
    {
        // The system symbols are a convenience: a project without them is still opened.
        Pd_ID id;
        pNew->LoadSystemTable(id);
    }
}

// A number out of range or an empty slot is ignored, so Empty can call this for every slot. The
// array does not shrink, since the numbers of the other projects must not move.
void PdProjectList::RemoveAt(int nSlot)
{
    if (nSlot < 0 || nSlot >= GetSize())
        return;
    PdProject* pProject = static_cast<PdProject*>(m_aProjects[nSlot]);
    if (pProject == nullptr)
        return;
    // The project is emptied while it still belongs to the list. Its handle is needed to take the
    // node out, so the delete comes last, and the slot is then cleared to keep GetAt from
    // returning a dead pointer.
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

// For callers that need a project to be there: where GetAt returns null for a bad or empty slot,
// this throws.
PdProject& PdProjectList::operator[](int nSlot) const
{
    PdProject* pProject = GetAt(nSlot);
    if (pProject == nullptr)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    return *pProject;
}

// Slot 0 is never offered. With slots 1 and 3 in use the answer is 2; with 1 to 3 in use in an
// array of 4 it is 4, one past the end, and InitAt then grows the array.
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

int PdProjectList::GetLibIndex(DWORD nHandle) const
{
    for (int i = 0; i < GetNumLibs(); ++i)
    {
        const PdProject* pLib = GetLibAt(i);
        if (pLib != nullptr && pLib->GetHandle() == nHandle)
            return i;
    }
    return -1;
}

// Without such a library the result is null and number is not written, so test the pointer before
// using number.
PdPou* PdProjectList::GetLibExplicitPou(int nLibrary, int nIndex, int& number) const
{
    const PdProject* pLib = GetLibAt(nLibrary);
    return pLib != nullptr ? pLib->GetLibExplicitPou(nIndex, number) : nullptr;
}

int PdProjectList::GetNumLibExplicitPous(int nLibrary) const
{
    const PdProject* pLib = GetLibAt(nLibrary);
    return pLib != nullptr ? pLib->GetNumLibExplicitPous() : 0;
}

// Read from the registry on each call. The member counts only when there is no registry object,
// and SetEditor keeps it up to date for that case.
PROGRAMMING_EDITOR PdProjectList::GetEditor() const
{
    CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = ProductGeneral();
    return pGeneral != nullptr ? static_cast<PROGRAMMING_EDITOR>(pGeneral->m_CurrentEditor.GetValue())
                               : m_nEditorFallback;
}

// Null for a language without a folder; SetEditor then adds or removes nothing and GetLangFolder
// returns 0.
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
    // The old folder has been taken out by now, because after this change GetLang may name another
    // language and the old folder would stay in the list beside the new one.
    m_nEditorFallback = editor;
    if (CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = ProductGeneral())
    {
        pGeneral->m_CurrentEditor.SetValue(editor);
        pGeneral->m_CurrentMode.SetValue(PdEditorMode(editor));
    }
    if (PdFolder* pNew = LangFolder(PdEditorLanguage(editor)))
        AddNode(pNew->GetHandle());
}

// Changes the language and keeps the mode; SetMode does the reverse. A pair for which there is no
// editor is ignored without an error.
void PdProjectList::SetLang(LANGUAGE lang)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(lang, GetMode());
    if (editor != PD_EDITOR_NONE)
        SetEditor(editor);
}

void PdProjectList::SetMode(PROGRAMMING_MODE mode)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(GetLang(), mode);
    if (editor != PD_EDITOR_NONE)
        SetEditor(editor);
}

// Sorts the server's signatures by category into one map per language and rebuilds the three
// language folders from them. One signature may land in several maps: in mode 0, editors 5 with
// sets 1 goes to STL and LAD, while in mode 1 the same one goes to STL only. If the count cannot
// be read, the folders stay as they are.
void PdProjectList::InitSignatures(ISigZelServer* pServer)
{
    if (pServer == nullptr)
        return;
    PdCategoryMap lad;
    PdCategoryMap fbd;
    PdCategoryMap stl;
    const PROGRAMMING_MODE mode = GetMode();
    int nCount = 0;
    if (FAILED(pServer->GetInstructionSignatureCount(&nCount)))
        return;
    for (int i = 0; i < nCount; ++i)
    {
        CComPtr<ISigZelSignature> pSig;
        int editors = 0;
        int sets = 0;
        int category = 0;
        // A failed query ends the loop, not the method: the folders are still built from the
        // signatures read up to this one.
        if (FAILED(pServer->GetInstructionSignatureByIndex(i, &pSig)) || pSig == nullptr ||
            FAILED(pSig->GetEditors(&editors)) || FAILED(pSig->GetInstructionSets(&sets)))
            break;
        const HRESULT hr =
            mode == 1 ? pSig->GetIECInstructionCategory(&category) : pSig->GetInstructionCategory(&category);
        if (FAILED(hr))
            break;
        if (category == 0 || category == NotVisible)
            continue;
        // Tested before the instruction set, so the STL folder takes its signatures in either
        // mode.
        if (editors & 4)
            stl[category].Add(pSig);
        // Mode 0 asks for set bit 1, mode 1 for bit 2 or 4. In any other mode nothing gets into
        // the LAD and FBD maps.
        const bool inSet = mode == 0 ? (sets & 1) != 0 : mode == 1 && (sets & (2 | 4)) != 0;
        if (!inSet)
            continue;
        if (editors & 1)
            lad[category].Add(pSig);
        if (editors & 2)
            fbd[category].Add(pSig);
    }
    // Each language folder picks up the favourites of its own editor.
    const PROGRAMMING_EDITOR editor = GetEditor();
    // InitLang leads to InitFavs, which picks its registry key by the current editor, so the
    // language has to be switched before each folder. The switches also overwrite the stored
    // editor; the last call puts the user's choice back.
    SetLang(PD_LANG_STL);
    InitLang(m_StlFolder.GetHandle(), stl);
    SetLang(PD_LANG_LAD);
    InitLang(m_LadFolder.GetHandle(), lad);
    SetLang(PD_LANG_FBD);
    InitLang(m_FbdFolder.GetHandle(), fbd);
    SetEditor(editor);
}

// Rebuilds one language folder: favourites first, then the categories, then the library and
// subroutine folders. The handle comes back unchanged, even when it names no folder.
DWORD PdProjectList::InitLang(DWORD nFolder, const PdCategoryMap& categories)
{
    PdFolder* pFolder = AsFolder(GetNode(nFolder));
    if (pFolder == nullptr)
        return nFolder;
    pFolder->Empty();
    pFolder->SetName(EXString(4829));
    pFolder->SetNodeType(91);
    InitFavs(pFolder->NewFolderNode());
    // The subroutine category (the call) is the subroutine folder below, which lists the
    // project's subroutines: a folder of its own would show "Call Subroutines" twice.
    for (const auto& [nCategory, list] : categories)
        if (nCategory != kSubroutineCategory)
            InitCat(pFolder->NewFolderNode(), nCategory, list);
    // These two folders are shared, so each language folder gets the same handles. InitLibs and
    // InitSbrs empty them on every call.
    pFolder->AddNode(InitLibs());
    pFolder->AddNode(InitSbrs());
    return nFolder;
}

// Null for an editor without favourites, which turns CanAddFav, AddFav and DelFav into refusals.
// Two of the editors share one key and therefore one set of favourites.
CRegDeclKey* PdProjectList::FavsKey(PROGRAMMING_EDITOR editor)
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    if (pMachine == nullptr)
        return nullptr;
    auto& favs = pMachine->m_Common.m_General.m_Favorites;
    switch (editor)
    {
    case 0:
        return &favs.m_TessalyLAD;
    case 2:
        return &favs.m_TessalyFBD;
    case 1:
    case 7:
        return &favs.m_TessalySTL;
    case 3:
        return &favs.m_IECLD;
    case 4:
        return &favs.m_IECFBD;
    default:
        return nullptr;
    }
}

// Fills the folder from the registry keys of the current editor. The name and node type are set
// before the key is looked up, so without a key the folder is still labelled and FavsFolder can
// find it, but it has no leaves and the result is 0.
DWORD PdProjectList::InitFavs(DWORD nFolder)
{
    PdFolder* pFolder = AsFolder(GetNode(nFolder));
    if (pFolder == nullptr)
        return 0;
    pFolder->SetName(EXString(4864));
    pFolder->SetNodeType(92);
    CRegDeclKey* pKey = FavsKey(GetEditor());
    if (pKey == nullptr)
        return 0;
    pKey->ReadCache();
    CStringArray names;
    pKey->ReadKeyNames(nullptr, names, 0);
    const CString path = pKey->GetFullPath();
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString subkey = path + "\\" + names[i];
        if (!pKey->KeyExists(subkey.GetString()))
            continue;
        // The id comes from the value and not from the key's name; a key without the value gives a
        // leaf with id 0.
        const int nId = pKey->ReadIntValue(subkey.GetString(), "ID", 0);
        if (PdNode* pLeaf = GetNode(pFolder->NewLeafNode()))
            pLeaf->SetID(Pd_ID(9000, static_cast<WORD>(nId), InstProtection, GUID_NULL));
    }
    return nFolder;
}

DWORD PdProjectList::InitCat(DWORD nFolder, int nCategory, const PdCategoryList& list)
{
    PdFolder* pFolder = AsFolder(GetNode(nFolder));
    if (pFolder == nullptr)
        return nFolder;
    // The categories in the table are all different, so at most one row matches. A category
    // missing from it still gets its leaves, but the folder is given no name or node type here.
    for (const CategoryText& entry : Categories)
    {
        if (entry.nCategory != nCategory)
            continue;
        pFolder->SetName(EXString(entry.nTextId));
        pFolder->SetNodeType(entry.nNodeType);
    }
    for (const CComPtr<ISigZelSignature>& pSig : list)
    {
        PdNode* pLeaf = GetNode(pFolder->NewLeafNode());
        int nId = 0;
        // Built with the same arguments as the ids in InitFavs and AddFav, so a favourite and its
        // catalogue leaf carry the same offset. DelFav relies on that.
        if (pLeaf != nullptr && SUCCEEDED(pSig->GetInstId(&nId)))
            pLeaf->SetID(Pd_ID(9000, static_cast<WORD>(nId), InstProtection, GUID_NULL));
    }
    return nFolder;
}

DWORD PdProjectList::InitLibs()
{
    m_LibFolder.Empty();
    m_LibFolder.SetName(EXString(12355));
    m_LibFolder.SetNodeType(110);
    return m_LibFolder.GetHandle();
}

// Emptying also drops the subroutines that AddSbr put in, so they have to be added again after
// InitSignatures has run.
DWORD PdProjectList::InitSbrs()
{
    m_SbrFolder.Empty();
    m_SbrFolder.SetName(EXString(4846));
    m_SbrFolder.SetNodeType(111);
    return m_SbrFolder.GetHandle();
}

// Finds the favourites of the current language by node type 92, which InitFavs sets, so it returns
// null until the language folder has been built.
PdFolder* PdProjectList::FavsFolder() const
{
    const PdFolder* pLang = AsFolder(const_cast<PdProjectList*>(this)->GetNode(GetLangFolder()));
    if (pLang == nullptr)
        return nullptr;
    for (int i = 0; i < pLang->GetNodeCnt(); ++i)
    {
        PdNode* pNode = const_cast<PdProjectList*>(this)->GetNode(pLang->GetNodeAt(i));
        if (pNode != nullptr && pNode->GetNodeType() == 92)
            return AsFolder(pNode);
    }
    return nullptr;
}

DWORD PdProjectList::GetFavsFolder() const
{
    const PdFolder* pFavs = FavsFolder();
    return pFavs != nullptr ? pFavs->GetHandle() : 0;
}

// The registry decides, not the tree: 1 only for an instruction node whose "fav" key does not
// exist yet under the current editor.
int PdProjectList::CanAddFav(DWORD nHandle)
{
    const PdNode* pNode = GetNode(nHandle);
    if (pNode == nullptr || pNode->IsCMD() == 0)
        return 0;
    CRegDeclKey* pKey = FavsKey(GetEditor());
    if (pKey == nullptr)
        return 0;
    const CString subkey = pKey->GetFullPath() + "\\" + FavName(pNode->GetIDOffset());
    return pKey->KeyExists(subkey.GetString()) ? 0 : 1;
}

// Returns the favourites folder when the instruction was added and the caller's own handle when it
// was not, so comparing the two tells the outcome.
DWORD PdProjectList::AddFav(DWORD nHandle)
{
    if (CanAddFav(nHandle) == 0)
        return nHandle;
    const int nId = GetNode(nHandle)->GetIDOffset();
    PdFolder* pFavs = FavsFolder();
    if (pFavs == nullptr)
        return nHandle;
    PdNode* pLeaf = GetNode(pFavs->NewLeafNode());
    if (pLeaf == nullptr)
        return nHandle;
    pLeaf->SetID(Pd_ID(9000, static_cast<WORD>(nId), InstProtection, GUID_NULL));
    CRegDeclKey* pKey = FavsKey(GetEditor());
    // The key is not null here, since CanAddFav has just found it for the same editor.
    CRegDeclKey* pChild = pKey->GetChildKey(FavName(nId).GetString());
    if (pChild == nullptr)
    {
        // Without a registry key the leaf would be gone after the next rebuild, so it is taken out
        // again and the tree keeps matching the registry.
        pFavs->DelNode(pLeaf->GetHandle());
        return nHandle;
    }
    pChild->WriteIntValue("ID", nId);
    pChild->WriteCache(1);
    return pFavs->GetHandle();
}

// Accepts the favourite itself or the catalogue leaf of the same instruction, because the match is
// by id offset. The registry key goes first; if the folder has no matching leaf the result is 0
// although the key may have been removed.
DWORD PdProjectList::DelFav(DWORD nHandle)
{
    const PdNode* pNode = GetNode(nHandle);
    if (pNode == nullptr || pNode->IsCMD() == 0)
        return 0;
    // Copied by value, as the node under nHandle may be the very leaf that is deleted below.
    const WORD nId = pNode->GetIDOffset();
    CRegDeclKey* pKey = FavsKey(GetEditor());
    PdFolder* pFavs = FavsFolder();
    if (pKey == nullptr || pFavs == nullptr)
        return 0;
    // The key may only be in the registry (read there by InitFavs): declare it to delete it.
    if (CRegDeclKey* pChild = pKey->GetChildKey(FavName(nId).GetString()))
        pKey->RemoveChild(pChild, 1);
    for (int i = 0; i < pFavs->GetNodeCnt(); ++i)
    {
        const PdNode* pFav = GetNode(pFavs->GetNodeAt(i));
        if (pFav != nullptr && pFav->IsCMD() != 0 && pFav->GetIDOffset() == nId)
        {
            pFavs->DelNode(pFav->GetHandle());
            // Leaves right after the deletion: pFav and the node count the loop started with no
            // longer hold.
            return pFavs->GetHandle();
        }
    }
    return 0;
}

// Lists the project's own subroutine node under the shared folder and makes no new leaf.
// Library-protected nodes and other types are refused, and the caller gets its handle back.
DWORD PdProjectList::AddSbr(DWORD nHandle)
{
    const PdNode* pNode = GetNode(nHandle);
    if (pNode == nullptr || pNode->GetIDType() != PD_IDTYPE_SBR || pNode->IsLibProtected() != 0)
        return nHandle;
    return m_SbrFolder.AddNode(nHandle);
}

// Returns the folder's handle only if the node was really taken out, and 0 otherwise, including
// for nodes that AddSbr would have refused.
DWORD PdProjectList::DelSbr(DWORD nHandle)
{
    const PdNode* pNode = GetNode(nHandle);
    if (pNode == nullptr || pNode->GetIDType() != PD_IDTYPE_SBR || pNode->IsLibProtected() != 0)
        return 0;
    return m_SbrFolder.DelNode(nHandle) != 0 ? m_SbrFolder.GetHandle() : 0;
}

namespace
{
constexpr int IecMode = 1;
// Instruction sets bit of the IEC instructions that the standard does not define.
constexpr int NonStandardIec = 4;
// The top bit of a parameter's data type mask; InitTip marks such a parameter with ",POWER".
constexpr DWORD PowerFlowPin = 0x80000000;
// Tooltip texts of instructions are numbered from the instruction id upward.
constexpr int InstructionTipBase = 5000;

// The instruction leaf of the tree under the handle, or null.
PdNode* InstructionLeaf(DWORD nHandle)
{
    PdNode* pNode = g_Projects.GetNode(nHandle);
    if (pNode == nullptr || pNode->QueryBase(g_pdLeafID) == nullptr)
        return nullptr;
    return pNode;
}

PdNodeType CommandNodeType(eSIGZel_INST_TYPE type, bool stl, bool nonStandard, bool supported)
{
    // STL has a single pair of node types, so neither the instruction type nor the non-standard
    // mark counts there.
    if (stl)
        return supported ? 126 : 127;
    switch (type)
    {
    case eSIGZel_INST_TYPE_CONTACT:
        if (nonStandard)
            return supported ? 116 : 117;
        return supported ? 114 : 115;
    case eSIGZel_INST_TYPE_COIL:
        if (nonStandard)
            return supported ? 120 : 125;
        return supported ? 118 : 119;
    default:
        if (nonStandard)
            return supported ? 124 : 125;
        return supported ? 122 : 123;
    }
}

// Draws the wires around contact and coil names outside STL: a contact "NOT" becomes "-|NOT|-" and
// a coil "S" becomes "-(S)". Functions and all STL names stay as they are.
CString CommandDisplayName(eSIGZel_INST_TYPE type, bool stl, const CString& name)
{
    // A signature name that already carries the wires ("-|NOT|-", "-(S)") is not wired twice.
    CString text;
    if (!stl && type == eSIGZel_INST_TYPE_CONTACT && !(name.Left(2) == "-|" && name.Right(2) == "|-"))
        text.Format("-|%s|-", name.GetString());
    else if (!stl && type == eSIGZel_INST_TYPE_COIL && !(name.Left(2) == "-(" && name.Right(1) == ")"))
        text.Format("-(%s)", name.GetString());
    else
        text = name;
    return text;
}

} // namespace

// Sets node type, name and help of an instruction leaf from the signature server. All queries come
// before the first change, so a failed one leaves the leaf as it was. The handle is returned in
// every case.
DWORD InitCmd(DWORD nHandle)
{
    ISigZelServer* pServer = g_pISigServer;
    PdNode* pNode = InstructionLeaf(nHandle);
    if (pServer == nullptr || pNode == nullptr)
        return nHandle;
    const int nInst = pNode->GetInstID();
    const int nSub = pNode->GetSubID();
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    int sets = 0;
    CComBSTR name;
    // The server leaves the flag alone when it knows nothing of the controller's support.
    int supported = 1;
    if (FAILED(pServer->GetInstructionType(nInst, nSub, &type)) ||
        FAILED(pServer->GetInstructionSets(nInst, nSub, &sets)) ||
        FAILED(pServer->GetSignatureName(nInst, nSub, &name)) || FAILED(pServer->GetSupported(nInst, nSub, &supported)))
        return nHandle;
    // Language and mode are those in force in the shared list and not those of the folder the leaf
    // sits in, so call this while the leaf's own language is selected.
    const bool stl = g_Projects.GetLang() == PD_LANG_STL;
    const bool nonStandard = g_Projects.GetMode() == IecMode && (sets & NonStandardIec) != 0;
    pNode->SetNodeType(CommandNodeType(type, stl, nonStandard, supported != 0));
    pNode->SetName(CommandDisplayName(type, stl, EXString(name.m_str)));
    if (pNode->IsLSBR() == 0)
        pNode->SetHelp(static_cast<DWORD>(Resbroker_GetInstructionHelpId(nInst)));
    return nHandle;
}

// Builds the tip text: a title line, then one line per parameter with its name, its kind in
// brackets and its data types. A handle that is no leaf, or a missing server, changes nothing.
DWORD InitTip(DWORD nHandle)
{
    ISigZelServer* pServer = g_pISigServer;
    PdNode* pNode = InstructionLeaf(nHandle);
    if (pServer == nullptr || pNode == nullptr)
        return nHandle;
    const int nInst = pNode->GetInstID();
    const int nSub = pNode->GetSubID();
    EXString tip;
    if (pNode->IsSBR() != 0 || pNode->IsLSBR() != 0)
    {
        // Subroutines are named by the user, so their tip starts with the signature's name.
        CComBSTR name;
        if (SUCCEEDED(pServer->GetSignatureName(nInst, nSub, &name)))
            tip = EXString(name.m_str);
    }
    else
    {
        // Instruction 12 takes its title from text 5012.
        tip = EXString(nInst + InstructionTipBase);
    }
    tip += "\r\n";
    int nCount = 0;
    if (FAILED(pServer->GetSignatureParameterCount(nInst, nSub, &nCount)))
        nCount = 0;
    const CBuildOperand build;
    for (int i = 0; i < nCount; ++i)
    {
        CComPtr<ISigZelParameter> pParam;
        CComBSTR paramName;
        DWORD dataTypes = 0;
        eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
        // A parameter that cannot be read completely is left out, and the others still get their
        // lines.
        if (FAILED(pServer->GetSignatureParameter(nInst, nSub, i, &pParam)) || pParam == nullptr ||
            FAILED(pParam->GetName(&paramName)) || FAILED(pParam->GetDataTypes(&dataTypes)) ||
            FAILED(pParam->GetVarType(&varType)))
            continue;
        tip += "  ";
        tip += EXString(paramName.m_str);
        tip += "(";
        tip += build.BuildVarTypeString(varType);
        tip += "):";
        tip += build.BuildTypeString(dataTypes);
        if ((dataTypes & PowerFlowPin) != 0)
            tip += ",POWER";
        if (i < nCount - 1)
            tip += "\r\n";
    }
    pNode->SetTip(tip);
    return nHandle;
}
