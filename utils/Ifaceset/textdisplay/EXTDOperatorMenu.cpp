// EXTDOperatorMenu: choices, topic screen numbering, flags and stored forms of an operator menu.
#include "Ifaceset/textdisplay/EXTDOperatorMenu.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

// {11B37E91-7157-4E18-BEB4-4E6ABBD098DA}
const GUID g_tdOperatorMenuID = {0x11B37E91, 0x7157, 0x4E18, {0xBE, 0xB4, 0x4E, 0x6A, 0xBB, 0xD0, 0x98, 0xDA}};

PD_REGISTER_FACTORY(EXTDOperatorMenu, g_tdOperatorMenuID)

EXTDOperatorMenu::EXTDOperatorMenu(PdObject* pContainer) : PdObject(pContainer)
{
    Initialize();
}

EXTDOperatorMenu::EXTDOperatorMenu(const EXTDOperatorMenu& other) : PdObject()
{
    *this = other;
}

EXTDOperatorMenu& EXTDOperatorMenu::operator=(const EXTDOperatorMenu& other)
{
    if (this == &other)
        return *this;
    m_Choices = other.m_Choices;
    SetContainerForScreens();
    return *this;
}

PdObject& EXTDOperatorMenu::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const EXTDOperatorMenu*>(pSource->QueryBase(g_tdOperatorMenuID)))
        *this = *pOther;
    return *this;
}

void* EXTDOperatorMenu::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdOperatorMenuID || clsid == g_pdObjID)
        return const_cast<EXTDOperatorMenu*>(this);
    return nullptr;
}

PdObject* EXTDOperatorMenu::Factory()
{
    return PdMakeObject<EXTDOperatorMenu>();
}

PdObject* EXTDOperatorMenu::Clone() const
{
    return new EXTDOperatorMenu(*this);
}

void EXTDOperatorMenu::FillToEight()
{
    while (GetSize() < kNumChoices)
        m_Choices.emplace_back(GetContainer());
}

void EXTDOperatorMenu::Initialize()
{
    m_Choices.clear();
    FillToEight();
}

void EXTDOperatorMenu::SetAt(int i, const EXTDMenuChoice& choice)
{
    EXTDMenuChoice& target = GetAt(i);
    target = choice;
    target.SetContainer(GetContainer());
    target.SetContainerForScreens();
}

bool EXTDOperatorMenu::IsEmpty() const
{
    for (const EXTDMenuChoice& choice : m_Choices)
    {
        if (!choice.IsEmpty())
            return false;
    }
    return true;
}

int EXTDOperatorMenu::GetNumberUsedMenuChoices() const
{
    int n = 0;
    for (const EXTDMenuChoice& choice : m_Choices)
        n += choice.IsEmpty() ? 0 : 1;
    return n;
}

int EXTDOperatorMenu::GetTotalNumberTopicScreens() const
{
    int n = 0;
    for (const EXTDMenuChoice& choice : m_Choices)
        n += choice.IsEmpty() ? 0 : choice.GetNumberTopicScreens();
    return n;
}

int EXTDOperatorMenu::CalculateMemoryRequirements(int nChoiceBytes) const
{
    int n = 0;
    for (const EXTDMenuChoice& choice : m_Choices)
        n += choice.CalculateMemoryRequirements(nChoiceBytes);
    return n;
}

int EXTDOperatorMenu::GetChoiceAndIndexForTopicScreenAt(int g, int& nChoice, int& nIndex) const
{
    if (g < 0)
        return 0;
    int nBefore = 0;
    for (int c = 0; c < GetSize(); ++c)
    {
        const int nScreens = m_Choices[static_cast<std::size_t>(c)].GetNumberTopicScreens();
        if (g < nBefore + nScreens)
        {
            nChoice = c;
            nIndex = g - nBefore;
            return 1;
        }
        nBefore += nScreens;
    }
    // Behind the last screen: the caller's limit; answer a position that names no screen.
    nChoice = GetSize();
    nIndex = g - nBefore;
    return 0;
}

EX_TDQ3Message& EXTDOperatorMenu::GetTopicScreenRefAt(int g)
{
    int nChoice = 0;
    int nIndex = 0;
    GetChoiceAndIndexForTopicScreenAt(g, nChoice, nIndex);
    return GetAt(nChoice).GetTopicScreenRefAt(nIndex);
}

BYTE EXTDOperatorMenu::GetEncodedFlagByteForTopicScreenAt(int g) const
{
    int nChoice = 0;
    int nIndex = 0;
    if (!GetChoiceAndIndexForTopicScreenAt(g, nChoice, nIndex))
        return 0;
    const EXTDMenuChoice& choice = GetAt(nChoice);
    BYTE flags = choice.GetTopicScreenRefAt(nIndex).EncodeMessageFlagByte();
    if (nIndex == 0)
        flags |= 0x80;
    if (nIndex == choice.GetNumberTopicScreens() - 1)
        flags |= 0x40;
    return flags;
}

int EXTDOperatorMenu::SetDefaultTopicScreen(int nChoice, int nScreen, BOOL bFlag)
{
    if (nChoice < 0 || nChoice >= kNumChoices || nChoice >= GetSize() || nScreen < 0 ||
        nScreen >= GetAt(nChoice).GetNumberTopicScreens())
        return 0;
    if (bFlag)
    {
        for (int c = 0; c < kNumChoices && c < GetSize(); ++c)
        {
            EXTDMenuChoice& choice = GetAt(c);
            for (int s = 0; s < choice.GetNumberTopicScreens(); ++s)
                choice.GetTopicScreenRefAt(s).SetIsDefault(FALSE);
        }
    }
    GetAt(nChoice).GetTopicScreenRefAt(nScreen).SetIsDefault(bFlag);
    return 1;
}

int EXTDOperatorMenu::GetDefaultTopicScreen() const
{
    int g = 0;
    for (const EXTDMenuChoice& choice : m_Choices)
    {
        for (int s = 0; s < choice.GetNumberTopicScreens(); ++s, ++g)
        {
            if (choice.GetTopicScreenRefAt(s).GetIsDefault())
                return g;
        }
    }
    return 0;
}

void EXTDOperatorMenu::EncodeTopicScreenLengthsTable(std::vector<BYTE>& out) const
{
    out.clear();
    for (const EXTDMenuChoice& choice : m_Choices)
    {
        for (int s = 0; s < choice.GetNumberTopicScreens(); ++s)
            out.push_back(static_cast<BYTE>(choice.GetTopicScreenRefAt(s).GetActualBytesInScreenMessage()));
    }
}

int EXTDOperatorMenu::Normalize()
{
    std::erase_if(m_Choices, [](const EXTDMenuChoice& choice) { return choice.IsEmpty(); });
    FillToEight();
    return 1;
}

void EXTDOperatorMenu::RemoveChoiceAt(int i)
{
    if (i < 0 || i >= GetSize())
        return;
    const bool bRefill = GetSize() <= kNumChoices;
    m_Choices.erase(m_Choices.begin() + i);
    if (bRefill)
        FillToEight();
}

void EXTDOperatorMenu::MoveMenuChoice(int nFrom, int nTo)
{
    if (nFrom < 0 || nFrom >= GetSize() || nTo < 0)
        return;
    EXTDMenuChoice moved = m_Choices[static_cast<std::size_t>(nFrom)];
    m_Choices.erase(m_Choices.begin() + nFrom);
    if (nTo >= GetSize())
    {
        while (GetSize() < nTo + 1)
            m_Choices.emplace_back(GetContainer());
        m_Choices[static_cast<std::size_t>(nTo)] = moved;
    }
    else
    {
        m_Choices.insert(m_Choices.begin() + nTo, moved);
    }
    SetContainerForScreens();
}

int EXTDOperatorMenu::ConvertToHardwareVersion(int nVersion)
{
    for (EXTDMenuChoice& choice : m_Choices)
        choice.ConvertToHardwareVersion(nVersion);
    return 1;
}

int EXTDOperatorMenu::ConvertBetweenCodePages(int nFrom, int nTo)
{
    for (EXTDMenuChoice& choice : m_Choices)
        choice.ConvertBetweenCodePages(nFrom, nTo);
    return 1;
}

void EXTDOperatorMenu::SetContainerForScreens()
{
    for (EXTDMenuChoice& choice : m_Choices)
    {
        choice.SetContainer(GetContainer());
        choice.SetContainerForScreens();
    }
}

bool EXTDOperatorMenu::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteDWord(static_cast<DWORD>(m_Choices.size()));
    for (const EXTDMenuChoice& choice : m_Choices)
        choice.Store(stream);
    return true;
}

bool EXTDOperatorMenu::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const DWORD nChoices = stream.ReadDWord();
    if (nChoices > kMaxStoredChoices)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EXTDMenuChoice> choices;
    for (DWORD i = 0; i < nChoices; ++i)
    {
        EXTDMenuChoice choice(GetContainer());
        choice.Retrieve(stream);
        choices.push_back(choice);
    }
    m_Choices = std::move(choices);
    SetContainerForScreens();
    return true;
}

std::size_t EXTDOperatorMenu::GetDescriptionParamSize() const
{
    std::size_t n = 2;
    for (const EXTDMenuChoice& choice : m_Choices)
        n += choice.GetDescriptionParamSize();
    return n;
}

void EXTDOperatorMenu::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 0);
    TDWriteByte(pOut, static_cast<BYTE>(m_Choices.size()));
    for (const EXTDMenuChoice& choice : m_Choices)
        choice.CreateDescriptionParam(pOut);
}

int EXTDOperatorMenu::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd, PdObject* pScreenContainer)
{
    if (pIn == nullptr || pEnd < pIn)
        return 0;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    BYTE nChoices = 0;
    if (!head.ReadByte(nVersion) || nVersion != 0 || !head.ReadByte(nChoices))
        return 0;
    const BYTE* pCursor = head.GetCurrent();
    std::vector<EXTDMenuChoice> choices;
    for (int i = 0; i < nChoices; ++i)
    {
        EXTDMenuChoice choice(pScreenContainer);
        if (!choice.InitFromDescriptionParam(pCursor, pEnd, pScreenContainer))
            return 0;
        choices.push_back(choice);
    }
    m_Choices = std::move(choices);
    SetContainerForScreens();
    pIn = pCursor;
    return 1;
}
