// PdWizardConfigList: the project's wizard configurations, their queries and stored form.
#include "Sysbase/PdWizardConfigList.h"

#include <Ifaceset/CCompMemFile.h>

// {57720758-523A-4479-B659-718AA1F104E9}
const GUID g_pdWizardConfigListID = {0x57720758, 0x523A, 0x4479, {0xB6, 0x59, 0x71, 0x8A, 0xA1, 0xF1, 0x04, 0xE9}};

PD_REGISTER_FACTORY(PdWizardConfigList, g_pdWizardConfigListID)

namespace {
constexpr BYTE ListForm = 1;
constexpr WIZARD_CONFIG_TYPE TextDisplayType = 1;
constexpr WIZARD_CONFIG_TYPE ModemModuleType = 32;
} // namespace

PdWizardConfigList::PdWizardConfigList(PdObject* pContainer) : PdFolder(pContainer)
{
    Register(g_pdWizardConfigListID, &PdWizardConfigList::Factory);
}

PdWizardConfigList::PdWizardConfigList(const PdWizardConfigList&) : PdFolder(nullptr)
{
}

PdWizardConfigList::~PdWizardConfigList() = default;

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
    if (this == &other)
        return *this;
    Empty();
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
    m_Configs.clear();
}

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
    const int nEnd = std::min(GetSize(), nIndex + nCount);
    m_Configs.erase(m_Configs.begin() + nIndex, m_Configs.begin() + nEnd);
}

void PdWizardConfigList::StoreConfig(const PdWizardConfiguration& config, int bReplace)
{
    auto pCopy = std::unique_ptr<PdWizardConfiguration>(static_cast<PdWizardConfiguration*>(
        static_cast<PdObject*>(config.Clone())->QueryBase(g_pdWizardConfigurationID)));
    pCopy->SetContainer(this);
    pCopy->SetExistingConfiguration(1);
    if (bReplace != 0)
    {
        for (auto& pHeld : m_Configs)
        {
            if (pHeld->GetConfigType() == config.GetConfigType() &&
                pHeld->GetUniqueIdentifier() == config.GetUniqueIdentifier())
            {
                pHeld = std::move(pCopy);
                return;
            }
        }
    }
    m_Configs.push_back(std::move(pCopy));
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

int PdWizardConfigList::Is406WizardUsed() const
{
    for (const auto& pConfig : m_Configs)
    {
        if (pConfig->GetConfigType() == ModemModuleType && pConfig->UsesVersion11Features())
            return 1;
    }
    return AnyTextDisplay(5) ? 1 : 0;
}

void PdWizardConfigList::Store(CCompMemFile& file) const
{
    if (m_Configs.size() > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(ListForm);
    file.WriteWord(static_cast<WORD>(m_Configs.size()));
    CByteArray record;
    for (const auto& pConfig : m_Configs)
    {
        pConfig->StoreRecord(record);
        file.WriteLong(pConfig->GetConfigType());
        file.WriteDWord(static_cast<DWORD>(record.GetSize()));
        if (record.GetSize() > 0)
            file.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    }
}

void PdWizardConfigList::Retrieve(CCompMemFile& file)
{
    Empty();
    if (file.ReadByte() != ListForm)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const WORD nCount = file.ReadWord();
    // Every entry takes at least its type and length.
    file.RequireBytes(nCount, 8);
    CByteArray record;
    for (WORD i = 0; i < nCount; ++i)
    {
        const WIZARD_CONFIG_TYPE type = file.ReadLong();
        const DWORD nLength = file.ReadDWord();
        file.RequireBytes(nLength);
        record.SetSize(nLength);
        if (nLength > 0)
            file.ReadBytes(record.GetData(), nLength);
        auto pConfig = std::make_unique<PdWizardConfiguration>(type, this);
        pConfig->SetExistingConfiguration(1);
        pConfig->RetrieveRecord(type, record);
        m_Configs.push_back(std::move(pConfig));
    }
}
