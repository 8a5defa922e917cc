// EX_RecipeWizardConfiguration: the recipe configuration's stored forms, identity and texts.
#include "Ifaceset/wizard/EX_RecipeWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

// {27D62644-D911-4A72-8A75-1C40B8D4A001}
const GUID g_exRecipeWizardConfigurationID = {
    0x27D62644, 0xD911, 0x4A72, {0x8A, 0x75, 0x1C, 0x40, 0xB8, 0xD4, 0xA0, 0x01}};

PD_REGISTER_FACTORY(EX_RecipeWizardConfiguration, g_exRecipeWizardConfigurationID)

namespace
{
constexpr int RcpMaxRecipes = 4;
constexpr int RcpDefaultNameTextId = 15602;
constexpr int RcpExtensionTextId = 15611;
constexpr int RcpUsageTextIds[] = {18183, 18184};
constexpr int RcpSubroutineTextId = 10016;
constexpr int RcpSymbolTableTextId = 12925;
constexpr int RcpDataPageTextId = 18182;
constexpr int RcpCartridgeBytesTextId = 18351;
constexpr int RcpDefinitionPageTextId = 18153;
constexpr int RcpDefinitionPageId = 692;
constexpr int RcpRecipesPageTextId = 19002;
constexpr int RcpCountTextId = 15615;
constexpr int RcpRecipesPageId = 693;
constexpr int RcpRecipesHelpId = 16652;
} // namespace

EX_RecipeWizardConfiguration::EX_RecipeWizardConfiguration(PdObject* pContainer)
    : EX_CartridgeWizardConfiguration(RecipeType, TitleTextId, pContainer)
{
    Register(g_exRecipeWizardConfigurationID, &EX_RecipeWizardConfiguration::Factory);
    EX_RecipeWizardConfiguration::Empty();
}

EX_RecipeWizardConfiguration::EX_RecipeWizardConfiguration(const EX_RecipeWizardConfiguration& other)
    : EX_CartridgeWizardConfiguration(other)
{
    *this = other;
}

EX_RecipeWizardConfiguration::~EX_RecipeWizardConfiguration() = default;

PdObject& EX_RecipeWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther =
            static_cast<const EX_RecipeWizardConfiguration*>(pSource->QueryBase(g_exRecipeWizardConfigurationID));
        pOther != nullptr && pOther->GetConfigType() == RecipeType)
        *this = *pOther;
    return *this;
}

EX_RecipeWizardConfiguration& EX_RecipeWizardConfiguration::operator=(const EX_RecipeWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    CopyRecord(other);
    SetIdentifier(other.GetIdentifier());
    m_strReadName = other.m_strReadName;
    m_strWriteName = other.m_strWriteName;
    m_strFurtherName1 = other.m_strFurtherName1;
    m_strFurtherName2 = other.m_strFurtherName2;
    return *this;
}

void EX_RecipeWizardConfiguration::Copy(const PdWizardConfiguration* pSource)
{
    if (pSource != nullptr)
        *this = *static_cast<const EX_RecipeWizardConfiguration*>(pSource);
}

const GUID& EX_RecipeWizardConfiguration::GetClsId() const
{
    return g_exRecipeWizardConfigurationID;
}

void* EX_RecipeWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exRecipeWizardConfigurationID)
        return const_cast<EX_RecipeWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* EX_RecipeWizardConfiguration::Clone() const
{
    return new EX_RecipeWizardConfiguration(*this);
}

PdObject* EX_RecipeWizardConfiguration::Factory()
{
    return PdMakeObject<EX_RecipeWizardConfiguration>();
}

void EX_RecipeWizardConfiguration::Empty()
{
    EmptyRecord();
    AddEmptyFields(4);
}

int EX_RecipeWizardConfiguration::InitializeIndexToNextAvailable()
{
    PdObject* pContainer = GetContainer();
    if (pContainer == nullptr)
        return 0;
    auto* pList = static_cast<PdWizardConfigList*>(pContainer->QueryBase(g_pdWizardConfigListID));
    if (pList == nullptr)
        return 0;
    SetIdentifier(pList->FindNextAvailableUniqueID(RecipeType, RcpMaxRecipes));
    return 1;
}

void EX_RecipeWizardConfiguration::Store(CCompMemFile& file) const
{
    StoreHead(file);
    file.WriteWordString(m_strReadName);
    file.WriteWordString(m_strWriteName);
}

int EX_RecipeWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (RetrieveHead(file) == 0)
        return 0;
    file.ReadWordString(m_strReadName);
    file.ReadWordString(m_strWriteName);
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

int EX_RecipeWizardConfiguration::GetDescriptionParamSize() const
{
    return DescriptionHeadSize() + 8 + m_strReadName.GetLength() + m_strWriteName.GetLength();
}

void EX_RecipeWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    CreateDescriptionHead(pCursor);
    PutString(pCursor, m_strReadName);
    PutString(pCursor, m_strWriteName);
    EX_MemCartridgeRecord::CreateDescriptionParam(pCursor);
    pCursor = pEntry;
}

int EX_RecipeWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    if (!InitFromDescriptionHead(cursor, pEntry))
        return 0;
    cursor.ReadString(m_strReadName);
    cursor.ReadString(m_strWriteName);
    return InitFromDescriptionRecord(cursor, pEntry) ? 1 : 0;
}

void EX_RecipeWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    AssignNumberedName(baseName, RcpDefaultNameTextId);
}

CString EX_RecipeWizardConfiguration::GetWizardUIExtensionString() const
{
    return NumberedText(RcpExtensionTextId);
}

CString EX_RecipeWizardConfiguration::GetCompletionUsageText() const
{
    CString format;
    for (int id : RcpUsageTextIds)
        format += CString(EXString(id));
    CString text;
    text.Format(static_cast<LPCSTR>(format), static_cast<LPCSTR>(m_strReadName), static_cast<LPCSTR>(m_strWriteName));
    return text;
}

void EX_RecipeWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(RcpSubroutineTextId)), static_cast<LPCSTR>(m_strReadName));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(RcpSubroutineTextId)), static_cast<LPCSTR>(m_strWriteName));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(RcpSymbolTableTextId)), static_cast<LPCSTR>(GetSymTableName()));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(RcpDataPageTextId)), static_cast<LPCSTR>(GetDataPageName()),
                static_cast<int>(GetStartingAddressOffset()), GetEndingAddressOffset());
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(RcpCartridgeBytesTextId)), GetEncodedDataSetSize() * GetNumberDataSets());
    texts.Add(text);
}

void EX_RecipeWizardConfiguration::AddTreeNodesForConfig()
{
    PdWizardConfiguration::AddTreeNodesForConfig();
    AddPageNode(CString(EXString(RcpDefinitionPageTextId)), RcpDefinitionPageId, 0);
    CString count;
    count.Format(static_cast<LPCSTR>(EXString(RcpCountTextId)), GetNumberDataSets());
    CString text;
    text.Format("%s %s", static_cast<LPCSTR>(EXString(RcpRecipesPageTextId)), static_cast<LPCSTR>(count));
    AddPageNode(text, RcpRecipesPageId, RcpRecipesHelpId);
}

CString* EX_RecipeWizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    // A recipe is not moved: it has the current names only.
    if (set != WIZ_NAMES_CURRENT)
        return nullptr;
    switch (slot)
    {
    case 0:
        return &m_strReadName;
    case 1:
        return &m_strWriteName;
    default:
        return nullptr;
    }
}
