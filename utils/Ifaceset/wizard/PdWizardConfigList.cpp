// PdWizardConfigList: the project's wizard configurations, their queries and stored form.
#include "Ifaceset/wizard/PdWizardConfigList.h"
#include "Ifaceset/wizard/EX_EMQ6WizardConfiguration.h"
#include "Ifaceset/wizard/EX_PTOWizardConfiguration.h"

#include "Ifaceset/wizard/EXNETWizardConfiguration.h"
#include "Ifaceset/wizard/EXPIDWizardConfiguration.h"
#include "Ifaceset/wizard/EX_EMQ2WizardConfiguration.h"
#include "Ifaceset/wizard/EX_EMQ4WizardConfiguration.h"
#include "Ifaceset/wizard/EX_InternetWizardConfiguration.h"
#include "Ifaceset/wizard/EX_RecipeWizardConfiguration.h"
#include "Ifaceset/wizard/EX_DataLogWizardConfiguration.h"
#include "Ifaceset/wizard/EX_ASiWizardConfiguration.h"
#include "Ifaceset/wizard/EX_UnknownWizardConfiguration.h"
#include "Ifaceset/wizard/PdTextDisplayConfiguration.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <win/Time.h>

#include <algorithm>
#include <set>

// {57720758-523A-4479-B659-718AA1F104E9}
const GUID g_pdWizardConfigListID = {0x57720758, 0x523A, 0x4479, {0xB6, 0x59, 0x71, 0x8A, 0xA1, 0xF1, 0x04, 0xE9}};

PD_REGISTER_FACTORY(PdWizardConfigList, g_pdWizardConfigListID)

namespace
{
// The list's stored form: a reserved 0 byte and a 32-bit count. Files of the first form
// begin with 1 and a 16-bit count; both frame each record with its type and length.
constexpr BYTE ListForm = 0;
constexpr BYTE FirstListForm = 1;
constexpr WIZARD_CONFIG_TYPE TextDisplayType = WIZ_KIND_TEXT_DISPLAY;
constexpr WIZARD_CONFIG_TYPE ModemModuleType = WIZ_KIND_MODEM_MODULE;
constexpr WIZARD_CONFIG_TYPE UnknownType = WIZ_KIND_UNKNOWN;
constexpr WIZARD_CONFIG_TYPE NetType = WIZ_KIND_NET_READ_WRITE;
constexpr WIZARD_CONFIG_TYPE EthernetType = WIZ_KIND_ETHERNET_MODULE;
constexpr WIZARD_CONFIG_TYPE PidType = WIZ_KIND_PID;
constexpr WIZARD_CONFIG_TYPE InternetType = WIZ_KIND_INTERNET_MODULE;
constexpr WIZARD_CONFIG_TYPE RecipeType = WIZ_KIND_RECIPE;
constexpr WIZARD_CONFIG_TYPE DataLogType = WIZ_KIND_DATA_LOG;
// The types the list keeps, besides the unknown one.
constexpr WIZARD_CONFIG_TYPE KeptTypes[] = {
    WIZ_KIND_TEXT_DISPLAY, WIZ_KIND_PID,        WIZ_KIND_NET_READ_WRITE,  WIZ_KIND_POSITION_MODULE,
    WIZ_KIND_MODEM_MODULE, WIZ_KIND_ASI_MODULE, WIZ_KIND_ETHERNET_MODULE, WIZ_KIND_INTERNET_MODULE,
    WIZ_KIND_RECIPE,       WIZ_KIND_DATA_LOG,   WIZ_KIND_PULSE_OUTPUTS};
// The first byte of a configuration's own stream; the common-part record starts with 1.
constexpr BYTE OwnStreamMark = 0;

bool IsKeptType(WIZARD_CONFIG_TYPE type)
{
    return std::find(std::begin(KeptTypes), std::end(KeptTypes), type) != std::end(KeptTypes);
}

// The wizard folders in the order the tree shows them: the type kept there (0 for none), the
// name's text id, the node type, the kind of the folder's id and its help id.
struct WizardFolderEntry
{
    WIZARD_CONFIG_TYPE type;
    UINT nameId;
    PdNodeType nodeType;
    Pd_IDType idType;
    DWORD help;
};
// A row's index is also the index of its folder in m_Folders. Fewer rows than WizardFolderCount
// would still compile and leave zeroed rows at the end, so the count and the table have to change
// together.
constexpr WizardFolderEntry WizardFolders[PdWizardConfigList::WizardFolderCount] = {
    {WIZ_KIND_ASI_MODULE, 18973, 52, 7000, 0x2024D},
    {WIZ_KIND_DATA_LOG, 18976, 55, 7011, 0x4114},
    {WIZ_KIND_MODEM_MODULE, 18971, 58, 7002, 0x60020},
    {WIZ_KIND_POSITION_MODULE, 18970, 61, 7001, 0x20188},
    {WIZ_KIND_ETHERNET_MODULE, 18972, 64, 7003, 0x20264},
    {WIZ_KIND_HIGH_SPEED_COUNTER, 18979, 67, 7010, 0x20159},
    {WIZ_KIND_INTERNET_MODULE, 18974, 68, 7004, 0x20286},
    {WIZ_KIND_NET_READ_WRITE, 18978, 71, 7012, 0x20154},
    {WIZ_KIND_PID, 18977, 74, 7005, 0x2014C},
    {WIZ_KIND_PULSE_OUTPUTS, 18980, 77, 7006, 0x20194},
    {WIZ_KIND_RECIPE, 18975, 80, 7007, 0x410D},
    {WIZ_KIND_NONE, 18981, 83, 7008, 0x201F5},
    {WIZ_KIND_TEXT_DISPLAY, 18982, 84, 7009, 0x18178},
};
// Write protection set by the system, and the offset of a folder's id.
constexpr Pd_PROTECTION SystemWriteProtection = 0x80;
constexpr WORD FolderIdOffset = 0xFFFF;
} // namespace

// The folders have to exist before Empty runs, because ResetFolders names them and lists them as
// nodes.
PdWizardConfigList::PdWizardConfigList(PdObject* pContainer) : PdFolder(pContainer)
{
    Register(g_pdWizardConfigListID, &PdWizardConfigList::Factory);
    for (auto& pFolder : m_Folders)
        pFolder = std::make_unique<PdFolder>(this);
    Empty();
}

// Takes nothing from the source and starts as an empty list without a container. Contents are
// copied by assignment, which is how Clone does it.
PdWizardConfigList::PdWizardConfigList(const PdWizardConfigList&) : PdFolder(nullptr)
{
    for (auto& pFolder : m_Folders)
        pFolder = std::make_unique<PdFolder>(this);
    Empty();
}

PdWizardConfigList::~PdWizardConfigList()
{
    // The folders list the configurations' nodes: they are unlisted before either goes.
    for (auto& pFolder : m_Folders)
        if (pFolder)
            pFolder->Empty();
    m_Configs.clear();
    while (GetNodeCnt() > 0)
        RemoveNodeAt(0);
}

// Out of range gives null, so the -1 of GetWizardFolderIndex can be passed straight in, as
// ShowInTree does.
PdFolder* PdWizardConfigList::GetWizardFolder(int nIndex) const
{
    if (nIndex < 0 || nIndex >= WizardFolderCount)
        return nullptr;
    return m_Folders[static_cast<size_t>(nIndex)].get();
}

int PdWizardConfigList::GetWizardFolderIndex(WIZARD_CONFIG_TYPE type)
{
    // The table has a row for no wizard whose type is 0. Without this test a configuration of type
    // 0 would be put in that folder; other types are searched, so WIZ_KIND_PID gives 8.
    if (type == 0)
        return -1;
    for (int i = 0; i < WizardFolderCount; ++i)
        if (WizardFolders[i].type == type)
            return i;
    return -1;
}

// Clears each folder and gives it the name, id, protection and help of its row, then lists it
// under this one in table order. The list's own nodes must be gone beforehand, as each call adds
// the folders again; Empty sees to that.
void PdWizardConfigList::ResetFolders()
{
    for (int i = 0; i < WizardFolderCount; ++i)
    {
        PdFolder* pFolder = m_Folders[static_cast<size_t>(i)].get();
        if (pFolder == nullptr)
            continue;
        pFolder->Empty();
        pFolder->SetName(EXString(static_cast<int>(WizardFolders[i].nameId)));
        pFolder->SetNodeType(WizardFolders[i].nodeType);
        // Only the type and offset of the id are replaced; its other parts keep the values the
        // folder already has.
        Pd_ID id = pFolder->GetID();
        id.type = WizardFolders[i].idType;
        id.offset = FolderIdOffset;
        pFolder->SetID(id);
        pFolder->SetProtection(SystemWriteProtection);
        pFolder->SetHelp(WizardFolders[i].help);
        AddNode(pFolder->GetHandle());
    }
}

// Lists a configuration in the folder of its type, or in none if the type has no folder. The index
// test keeps it from appearing twice when StoreConfig shows an updated entry again.
void PdWizardConfigList::ShowInTree(PdWizardConfiguration& config)
{
    config.AddTreeNodesForConfig();
    PdFolder* pFolder = GetWizardFolder(GetWizardFolderIndex(config.GetConfigType()));
    if (pFolder != nullptr && pFolder->GetNodeIdx(config.GetHandle()) < 0)
        pFolder->AddNode(config.GetHandle());
}

// Searches every folder instead of the one for the type, and repeats until the handle is gone.
// Call it while the configuration still exists, since the folders refer to it by its handle.
void PdWizardConfigList::HideFromTree(const PdWizardConfiguration& config)
{
    for (auto& pFolder : m_Folders)
        if (pFolder)
            while (pFolder->GetNodeIdx(config.GetHandle()) >= 0)
                pFolder->DelNode(config.GetHandle());
}

PdObject& PdWizardConfigList::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const PdWizardConfigList*>(pSource->QueryBase(g_pdWizardConfigListID)))
        *this = *pOther;
    return *this;
}

PdWizardConfigList& PdWizardConfigList::operator=(const PdWizardConfigList& other)
{
    // Without this test Empty would destroy the very entries about to be copied.
    if (this == &other)
        return *this;
    Empty();
    // The dereferenced argument selects the overload that takes a reference. With 0 it appends a
    // copy of each entry in order, without merging entries that look alike.
    for (const auto& pConfig : other.m_Configs)
        StoreConfig(*pConfig, 0);
    return *this;
}

const GUID& PdWizardConfigList::GetClsId() const
{
    return g_pdWizardConfigListID;
}

void* PdWizardConfigList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdWizardConfigListID)
        return const_cast<PdWizardConfigList*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdWizardConfigList::Clone() const
{
    auto* pNew = new PdWizardConfigList();
    *pNew = *this;
    return pNew;
}

PdObject* PdWizardConfigList::Factory()
{
    return PdMakeObject<PdWizardConfigList>();
}

void PdWizardConfigList::Empty()
{
    // The entries leave their folders while they are still alive; only then are they destroyed.
    // The list's own nodes follow, and ResetFolders builds the folder nodes anew.
    for (const auto& pConfig : m_Configs)
        HideFromTree(*pConfig);
    m_Configs.clear();
    while (GetNodeCnt() > 0)
        RemoveNodeAt(0);
    // The list shows in the project tree as the wizards folder, one folder per wizard in it.
    SetName(EXString(19004));
    ResetFolders();
    SetNodeType(51);
}

// The list keeps ownership of the entry; the pointer is good only until that entry is removed or
// replaced.
PdWizardConfiguration* PdWizardConfigList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return nullptr;
    return m_Configs[static_cast<size_t>(nIndex)].get();
}

void PdWizardConfigList::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize())
        return;
    // The range is cut at the end of the list: with 5 entries, index 3 and count 4 the end is
    // min(5, 7) = 5, so entries 3 and 4 go.
    const int nEnd = std::min(GetSize(), nIndex + nCount);
    for (int i = nIndex; i < nEnd; ++i)
        HideFromTree(*m_Configs[static_cast<size_t>(i)]);
    m_Configs.erase(m_Configs.begin() + nIndex, m_Configs.begin() + nEnd);
}

// Stores a copy of the configuration's own class. With bReplace set, the first entry of the same
// type and identifier is replaced in its place, so the order of the list stays; if there is none,
// or bReplace is 0, the copy is appended.
void PdWizardConfigList::StoreConfig(const PdWizardConfiguration& config, int bReplace)
{
    auto pCopy = std::unique_ptr<PdWizardConfiguration>(static_cast<PdWizardConfiguration*>(
        static_cast<PdObject*>(config.Clone())->QueryBase(g_pdWizardConfigurationID)));
    pCopy->SetContainer(this);
    pCopy->SetExistingConfiguration(1);
    // A nameless configuration is named as the list names one it reads.
    CString name;
    pCopy->GetConfigurationName(name);
    if (name.IsEmpty())
        pCopy->AssignDefaultName(CString());
    if (bReplace != 0)
    {
        for (auto& pHeld : m_Configs)
        {
            if (pHeld->GetConfigType() == config.GetConfigType() &&
                pHeld->GetUniqueIdentifier() == config.GetUniqueIdentifier())
            {
                // Must come before the move, which destroys the held configuration while a folder
                // would still list its handle.
                HideFromTree(*pHeld);
                pHeld = std::move(pCopy);
                ShowInTree(*pHeld);
                return;
            }
        }
    }
    m_Configs.push_back(std::move(pCopy));
    // pCopy is empty after the move, so the entry is reached through the list.
    ShowInTree(*m_Configs.back());
}

// Chooses the concrete class for a type. The caller owns the result and has to test for null.
std::unique_ptr<PdWizardConfiguration> PdWizardConfigList::New(WIZARD_CONFIG_TYPE type, PdObject* pContainer)
{
    if (type == UnknownType)
        return std::make_unique<EX_UnknownWizardConfiguration>(WIZ_KIND_UNKNOWN, pContainer);
    if (type == NetType)
        return std::make_unique<EXNETWizardConfiguration>(pContainer);
    if (type == ModemModuleType)
        return std::make_unique<EX_EMQ2WizardConfiguration>(pContainer);
    if (type == PidType)
        return std::make_unique<EXPIDWizardConfiguration>(pContainer);
    if (type == EthernetType)
        return std::make_unique<EX_EMQ4WizardConfiguration>(EthernetType, pContainer);
    if (type == InternetType)
        return std::make_unique<EX_InternetWizardConfiguration>(pContainer);
    if (type == EX_EMQ6WizardConfiguration::PositionModuleType)
        return std::make_unique<EX_EMQ6WizardConfiguration>(pContainer);
    if (type == WIZ_KIND_PULSE_OUTPUTS)
        return std::make_unique<EX_PTOWizardConfiguration>(pContainer);
    if (type == RecipeType)
        return std::make_unique<EX_RecipeWizardConfiguration>(pContainer);
    if (type == DataLogType)
        return std::make_unique<EX_DataLogWizardConfiguration>(pContainer);
    if (type == EX_ASiWizardConfiguration::ASiType)
        return std::make_unique<EX_ASiWizardConfiguration>(pContainer);
    if (type == TextDisplayType)
        return std::make_unique<PdTextDisplayConfiguration>(pContainer);
    if (IsKeptType(type))
        return std::make_unique<PdWizardConfiguration>(type, pContainer);
    // What null means differs by caller: MakeCopy passes it on and StoreConfig then adds nothing,
    // while Retrieve falls back to a plain PdWizardConfiguration that keeps the record.
    return nullptr;
}

std::unique_ptr<PdWizardConfiguration> PdWizardConfigList::NewByClsId(const GUID& clsid)
{
    std::unique_ptr<PdObject> pObject(PdObject::Create(clsid));
    if (pObject == nullptr)
        return nullptr;
    auto* pConfig = static_cast<PdWizardConfiguration*>(pObject->QueryBase(g_pdWizardConfigurationID));
    // The result will be deleted through this pointer, so it has to be the created object itself
    // seen as its base class, not some other object that QueryBase might answer with.
    if (pConfig == nullptr || pConfig != dynamic_cast<PdWizardConfiguration*>(pObject.get()))
        return nullptr;
    // Ownership passes to the pointer returned below. Without the release both would delete the
    // same object.
    pObject.release();
    return std::unique_ptr<PdWizardConfiguration>(pConfig);
}

// Copies into a fresh object of the class New picks for the type. If the source is of another
// class it is cloned instead, except for a text display that is not raw, which the assignment
// turns into PdTextDisplayConfiguration. Null means no source or a type New does not make.
std::unique_ptr<PdWizardConfiguration> PdWizardConfigList::MakeCopy(const PdWizardConfiguration* pSource)
{
    if (pSource == nullptr)
        return nullptr;
    auto pCopy = New(pSource->GetConfigType(), this);
    if (pCopy == nullptr)
        return nullptr;
    // A text display held as its common part with the display's part as its kind data
    // becomes the display's own class; a record kept raw does not.
    const bool bDisplay = pSource->GetConfigType() == TextDisplayType && !pSource->IsRawRecord();
    if (pCopy->GetClsId() != pSource->GetClsId() && !bDisplay)
    {
        // A configuration held as its common part (read from a record this program keeps
        // as it stands) stays what it is: a copy of its own class.
        pCopy.reset(static_cast<PdWizardConfiguration*>(
            static_cast<PdObject*>(pSource->Clone())->QueryBase(g_pdWizardConfigurationID)));
        pCopy->SetContainer(this);
        return pCopy;
    }
    // Through the object model's assignment, so that the concrete class copies all it has.
    static_cast<PdObject&>(*pCopy) = static_cast<const PdObject*>(pSource);
    pCopy->SetContainer(this);
    return pCopy;
}

// Updates, removes or moves the first held entry equal to the given one, according to its update
// type: 0 takes over the data, 1 removes the entry, 2 takes over the data and carries out the
// move. The update type is looked at only when a match is held; otherwise a copy is appended.
void PdWizardConfigList::StoreConfig(const PdWizardConfiguration* pConfig, int nTouch)
{
    if (pConfig == nullptr)
        return;
    PdWizardConfiguration* pStored = nullptr;
    for (const auto& pHeld : m_Configs)
    {
        if (*pHeld == *pConfig)
        {
            pStored = pHeld.get();
            break;
        }
    }
    CString name;
    if (pStored != nullptr)
    {
        switch (pConfig->GetUpdateType())
        {
        case 0:
            // Going through PdObject reaches the assignment of the concrete class, which also
            // copies what the common part does not hold. The container is set afterwards so that
            // the entry belongs to this list whatever was assigned.
            static_cast<PdObject&>(*pStored) = static_cast<const PdObject*>(pConfig);
            pStored->SetContainer(this);
            // A plain update changes the modification time only on request, whereas a move sets it
            // every time.
            if (nTouch != 0)
                pStored->SetTimeModified(nullptr);
            pStored->GetConfigurationName(name);
            if (name.IsEmpty())
                pStored->AssignDefaultName(CString());
            break;
        case 1:
            // RemoveAt wants an index but the search above kept a pointer, so the entry is looked
            // up once more.
            for (size_t i = 0; i < m_Configs.size(); ++i)
            {
                if (m_Configs[i].get() == pStored)
                {
                    RemoveAt(static_cast<int>(i));
                    break;
                }
            }
            // pStored no longer points to a live entry here, so the steps after the switch must
            // not run.
            return;
        case 2:
            static_cast<PdObject&>(*pStored) = static_cast<const PdObject*>(pConfig);
            pStored->SetContainer(this);
            // The move works on the data just assigned, so it comes after the assignment. The
            // update type then goes back to 0, so that the held entry no longer asks for a move.
            pStored->MoveConfig();
            pStored->SetTimeModified(nullptr);
            pStored->SetUpdateType(0);
            break;
        // Other update types leave the held data alone, yet the entry is still marked as existing
        // and shown.
        default:
            break;
        }
    }
    else
    {
        auto pCopy = MakeCopy(pConfig);
        if (pCopy == nullptr)
            return;
        pCopy->GetConfigurationName(name);
        if (name.IsEmpty())
            pCopy->AssignDefaultName(CString());
        // Taken before the move empties pCopy. It stays valid when the vector grows, because only
        // the owning pointers are relocated, not the configurations.
        pStored = pCopy.get();
        m_Configs.push_back(std::move(pCopy));
    }
    pStored->SetContainer(this);
    pStored->SetExistingConfiguration(1);
    ShowInTree(*pStored);
}

// The index counts entries of this type only, not places in the whole list. No such entry gives
// -1.
int PdWizardConfigList::GetUniqueIdentifierOfConfigTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const
{
    const PdWizardConfiguration* pConfig = GetWizardConfigOfTypeAtIndex(type, nIndex);
    return pConfig != nullptr ? static_cast<int>(pConfig->GetUniqueIdentifier()) : -1;
}

// Gives the index GetWizardConfigOfTypeAtIndex takes. With a PID entry of identifier 0, a network
// one and a PID entry of identifier 1, asking for PID and 1 gives 1, although that entry is third
// in the list.
int PdWizardConfigList::GetIndexOfConfigTypeAtUniqueIdentifier(WIZARD_CONFIG_TYPE type, int nIdentifier) const
{
    int n = 0;
    for (const auto& pConfig : m_Configs)
    {
        if (pConfig->GetConfigType() != type)
            continue;
        if (pConfig->GetUniqueIdentifier() == nIdentifier)
            return n;
        ++n;
    }
    return -1;
}

PdWizardConfiguration* PdWizardConfigList::GetByName(const CString& name) const
{
    CString held;
    for (const auto& pConfig : m_Configs)
    {
        pConfig->GetConfigurationName(held);
        if (held == name)
            return pConfig.get();
    }
    return nullptr;
}

CString PdWizardConfigList::GetNameForConfigAt(int nIndex) const
{
    CString name;
    if (const PdWizardConfiguration* pConfig = GetAt(nIndex))
        pConfig->GetConfigurationName(name);
    return name;
}

// 0 means the name is free. An entry already held counts against its own name too, so a caller
// checking an unchanged name gets SC_NAME_IN_USE.
long PdWizardConfigList::ValidateConfigurationName(const CString& name) const
{
    return GetByName(name) != nullptr ? SC_NAME_IN_USE : 0;
}

bool PdWizardConfigList::IsIntelligentModuleType(WIZARD_CONFIG_TYPE type)
{
    return type == WIZ_KIND_POSITION_MODULE || type == WIZ_KIND_MODEM_MODULE || type == WIZ_KIND_ASI_MODULE ||
           type == WIZ_KIND_ETHERNET_MODULE || type == WIZ_KIND_INTERNET_MODULE;
}

// Finds the lowest free identifier below nLimit: with 0, 1 and 3 used and a limit of 7 it gives 2.
// Gaps left by removed entries are filled again.
int PdWizardConfigList::FindNextAvailableUniqueID(WIZARD_CONFIG_TYPE type, int nLimit) const
{
    if (nLimit <= 0)
        return 0;
    const bool bModule = IsIntelligentModuleType(type);
    std::set<LONG> used;
    for (const auto& pConfig : m_Configs)
    {
        // Module types draw on one common pool, because their identifier is also the position that
        // CheckForIMPositionOverlap compares. Each other type is numbered by itself.
        if (bModule ? IsIntelligentModuleConfig(*pConfig) : pConfig->GetConfigType() == type)
            used.insert(pConfig->GetUniqueIdentifier());
    }
    for (int n = 0; n < nLimit; ++n)
    {
        if (used.count(n) == 0)
            return n;
    }
    // The limit itself means that nothing is free; with 0, 1 and 2 used and a limit of 3 the
    // result is 3. Callers have to test for it before using the number.
    return nLimit;
}

// Modules of different types collide as well, since the type is not compared. A module already in
// the list counts against its own position.
int PdWizardConfigList::CheckForIMPositionOverlap(int nPosition) const
{
    for (const auto& pConfig : m_Configs)
    {
        if (IsIntelligentModuleConfig(*pConfig) && pConfig->GetUniqueIdentifier() == nPosition)
            return 1;
    }
    return 0;
}

int PdWizardConfigList::CheckForIMCommandByteOverlap(int nCommandByte) const
{
    for (const auto& pConfig : m_Configs)
    {
        if (IsIntelligentModuleConfig(*pConfig) && pConfig->GetCommandByte() == nCommandByte)
            return 1;
    }
    return 0;
}

int PdWizardConfigList::GetWizardTypeForModuleIdString(const CString& text, WIZARD_CONFIG_TYPE& type)
{
    CString upper = text;
    upper.MakeUpper();
    // The longer text is tested first because it contains the next one: for "cpq09-1 internet" the
    // upper-cased text would also match "CPQ09-1" and come out as the Ethernet module.
    if (upper.Find("CPQ09-1 INTERNET") >= 0)
        type = WIZ_KIND_INTERNET_MODULE;
    else if (upper.Find("CPQ09-1") >= 0)
        type = WIZ_KIND_ETHERNET_MODULE;
    else if (upper.Find("EMQ6") >= 0)
        type = WIZ_KIND_POSITION_MODULE;
    else if (upper.Find("EMQ2") >= 0)
        type = WIZ_KIND_MODEM_MODULE;
    else if (upper.Find("CPQ09-2 ASI") >= 0)
        type = WIZ_KIND_ASI_MODULE;
    else
        type = WIZ_KIND_NONE;
    // Returned for unrecognised text too, so the caller has to look at type, which is then
    // WIZ_KIND_NONE.
    return 1;
}

int PdWizardConfigList::GetModuleIdStringForWizardType(CString& text, WIZARD_CONFIG_TYPE type)
{
    switch (type)
    {
    case 16:
        text = "EMQ6";
        break;
    case 32:
        text = "EMQ2";
        break;
    case 128:
        text = "CPQ09-1";
        break;
    case 129:
        text = "CPQ09-1 INTERNET";
        break;
    // A type without a text clears the output and still returns 1, so the caller recognises it by
    // the empty string.
    default:
        text.Empty();
        break;
    }
    return 1;
}

bool PdWizardConfigList::IsOBWizardConfig(const PdWizardConfiguration& config)
{
    return config.GetConfigType() != RecipeType && config.GetConfigType() != DataLogType;
}

// Only block 1 is counted, and there every type but recipes and data logs. nCount is cleared
// first, so it holds 0 even when the call returns 0.
int PdWizardConfigList::GetOBWizardCount(int nBlock, int& nCount) const
{
    nCount = 0;
    if (nBlock != 1)
        return 0;
    for (const auto& pConfig : m_Configs)
        nCount += IsOBWizardConfig(*pConfig) ? 1 : 0;
    return 1;
}

int PdWizardConfigList::GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type) const
{
    int n = 0;
    for (const auto& pConfig : m_Configs)
        n += pConfig->GetConfigType() == type ? 1 : 0;
    return n;
}

PdWizardConfiguration* PdWizardConfigList::GetWizardConfigOfTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const
{
    for (const auto& pConfig : m_Configs)
    {
        if (pConfig->GetConfigType() != type)
            continue;
        // Counts down over entries of the type: for index 1 the first match lowers it to 0 and the
        // second is returned. A negative index does not reach 0 and ends in null.
        if (nIndex-- == 0)
            return pConfig.get();
    }
    return nullptr;
}

bool PdWizardConfigList::AnyTextDisplay(LONG nCode) const
{
    for (const auto& pConfig : m_Configs)
    {
        if (pConfig->GetConfigType() == TextDisplayType && pConfig->GetTextDisplayCode() == nCode)
            return true;
    }
    return false;
}

int PdWizardConfigList::Is402WizardUsed() const
{
    return AnyTextDisplay(3) ? 1 : 0;
}

int PdWizardConfigList::Is404WizardUsed() const
{
    return AnyTextDisplay(4) ? 1 : 0;
}

// A modem configuration that uses version 11 features counts as well, so the answer can be 1
// without any text display in the project.
int PdWizardConfigList::Is406WizardUsed() const
{
    for (const auto& pConfig : m_Configs)
    {
        if (pConfig->GetConfigType() == ModemModuleType && pConfig->UsesVersion11Features())
            return 1;
    }
    return AnyTextDisplay(5) ? 1 : 0;
}

// Writes the form byte, the count, then type, length and bytes for each entry. An empty list
// therefore takes 5 bytes, all 0. The first form is still read but no longer written.
void PdWizardConfigList::Store(CCompMemFile& file) const
{
    if (m_Configs.size() > 0xFFFFFFFFu)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(ListForm);
    file.WriteDWord(static_cast<DWORD>(m_Configs.size()));
    CByteArray record;
    for (const auto& pConfig : m_Configs)
    {
        // The length stands before the bytes, so a configuration with its own stream is first
        // stored in a temporary file to learn how long it is.
        if (pConfig->HasOwnStream())
        {
            CCompMemFile own;
            pConfig->Store(own);
            const auto n = static_cast<UINT>(own.GetLength());
            record.SetSize(static_cast<int>(n));
            own.SeekToBegin();
            if (n > 0)
                own.ReadBytes(record.GetData(), n);
        }
        else
            pConfig->StoreRecord(record);
        file.WriteLong(pConfig->GetConfigType());
        file.WriteDWord(static_cast<DWORD>(record.GetSize()));
        if (record.GetSize() > 0)
            file.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    }
}

// The old entries are dropped before the first byte is read. An exception later on leaves the list
// with the entries read up to that point.
void PdWizardConfigList::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE form = file.ReadByte();
    if (form != ListForm && form != FirstListForm)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    // The form decides the width of the count, 32 bits or 16; read with the wrong width, every
    // entry after it would be out of step. The check that follows holds the count against the file
    // before the loop trusts it: 1000 entries need at least 8000 bytes.
    const DWORD nCount = form == ListForm ? file.ReadDWord() : file.ReadWord();
    // Every entry takes at least its type and length.
    file.RequireBytes(nCount, 8);
    CByteArray record;
    for (DWORD i = 0; i < nCount; ++i)
    {
        const auto type = static_cast<WIZARD_CONFIG_TYPE>(file.ReadLong());
        const DWORD nLength = file.ReadDWord();
        // The length comes from the file, so it is checked before the record is sized by it.
        file.RequireBytes(nLength);
        record.SetSize(nLength);
        if (nLength > 0)
            file.ReadBytes(record.GetData(), nLength);
        // The own class gets the first try. Its failure is no error for the list, since the bytes
        // are still in record and the common class takes them over below.
        auto pConfig = RetrieveOwnStream(type, record);
        if (pConfig == nullptr)
        {
            // The common-part record, or one this program cannot read as its class: kept
            // as it stands. A text display whose record reads is the display's own class.
            pConfig = std::make_unique<PdWizardConfiguration>(type, this);
            pConfig->RetrieveRecord(type, record);
            if (type == TextDisplayType && !pConfig->IsRawRecord())
            {
                // The condition above is the one PdTextDisplayConfiguration's assignment tests, so
                // the data is taken over. For a raw record the assignment would do nothing and the
                // new object would stay empty.
                auto pDisplay = std::make_unique<PdTextDisplayConfiguration>(this);
                static_cast<PdObject&>(*pDisplay) = static_cast<const PdObject*>(pConfig.get());
                pConfig = std::move(pDisplay);
            }
        }
        pConfig->SetExistingConfiguration(1);
        m_Configs.push_back(std::move(pConfig));
        ShowInTree(*m_Configs.back());
    }
}

// Returns null for whatever does not read completely as the type's own class, and leaves record
// untouched so that Retrieve can keep it as it stands.
std::unique_ptr<PdWizardConfiguration> PdWizardConfigList::RetrieveOwnStream(WIZARD_CONFIG_TYPE type,
                                                                             const CByteArray& record)
{
    // Three bytes are the least such a record can have: one for the mark and two for the type.
    if (record.GetSize() < 3 || record[0] != OwnStreamMark)
        return nullptr;
    auto pConfig = New(type, this);
    if (pConfig == nullptr || !pConfig->HasOwnStream())
        return nullptr;
    CCompMemFile file;
    file.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    file.SeekToBegin();
    try
    {
        // The mark was already tested in record, so it is only stepped over here.
        file.ReadByte();
        // The order of the tests matters: the type word is read first, then the configuration, and
        // only then can the rest be measured. Bytes left over mean a layout this class does not
        // know; refusing it keeps the whole record instead of losing its tail at the next Store.
        if (file.ReadWord() != static_cast<WORD>(type) || pConfig->Retrieve(file) == 0 || file.GetRemaining() != 0)
            return nullptr;
    }
    catch (const CStatusException&)
    {
        // A record that ends too early or holds bad values is treated like one of another layout.
        // The half-read object is destroyed on return.
        return nullptr;
    }
    return pConfig;
}
