// EXTDMenuChoice: topic screens, memory, encoding and stored forms of a menu entry.
#include "Ifaceset/textdisplay/EXTDMenuChoice.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

#include <algorithm>
#include <cstring>

// {11B37E91-7158-4E18-BEB4-4E6ABBD098DA}
const GUID g_tdMenuChoiceID = {0x11B37E91, 0x7158, 0x4E18, {0xBE, 0xB4, 0x4E, 0x6A, 0xBB, 0xD0, 0x98, 0xDA}};

PD_REGISTER_FACTORY(EXTDMenuChoice, g_tdMenuChoiceID)

EXTDMenuChoice::EXTDMenuChoice(PdObject* pContainer) : PdObject(pContainer)
{
    Initialize();
}

EXTDMenuChoice::EXTDMenuChoice(const EXTDMenuChoice& other) : PdObject()
{
    *this = other;
}

EXTDMenuChoice& EXTDMenuChoice::operator=(const EXTDMenuChoice& other)
{
    if (this == &other)
        return *this;
    m_Screens = other.m_Screens;
    m_strChoice = other.m_strChoice;
    SetContainer(const_cast<PdObject*>(other.GetContainer()));
    SetContainerForScreens();
    return *this;
}

PdObject& EXTDMenuChoice::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const EXTDMenuChoice*>(pSource->QueryBase(g_tdMenuChoiceID)))
        *this = *pOther;
    return *this;
}

void* EXTDMenuChoice::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdMenuChoiceID || clsid == g_pdObjID)
        return const_cast<EXTDMenuChoice*>(this);
    return nullptr;
}

PdObject* EXTDMenuChoice::Factory()
{
    return PdMakeObject<EXTDMenuChoice>();
}

PdObject* EXTDMenuChoice::Clone() const
{
    return new EXTDMenuChoice(*this);
}

void EXTDMenuChoice::Initialize()
{
    m_Screens.clear();
    m_strChoice = CString();
}

int EXTDMenuChoice::ValidateAndSaveChoiceString(const CString& text)
{
    m_strChoice = text;
    return 1;
}

int EXTDMenuChoice::AddTopicScreen(const EX_TDQ3Message& screen)
{
    m_Screens.push_back(screen);
    m_Screens.back().SetContainer(GetContainer());
    return GetNumberTopicScreens() - 1;
}

void EXTDMenuChoice::InsertTopicScreenAt(int i, const EX_TDQ3Message& screen)
{
    if (i < 0 || i >= GetNumberTopicScreens())
    {
        AddTopicScreen(screen);
        return;
    }
    auto it = m_Screens.insert(m_Screens.begin() + i, screen);
    it->SetContainer(GetContainer());
}

void EXTDMenuChoice::SetTopicScreenAt(int i, const EX_TDQ3Message& screen)
{
    EX_TDQ3Message& target = GetTopicScreenRefAt(i);
    target = screen;
    target.SetContainer(GetContainer());
}

int EXTDMenuChoice::DeleteTopicScreenAt(int i)
{
    if (i >= 0 && i < GetNumberTopicScreens())
        m_Screens.erase(m_Screens.begin() + i);
    return 1;
}

int EXTDMenuChoice::ConvertToHardwareVersion(int nVersion)
{
    for (EX_TDQ3Message& screen : m_Screens)
        screen.ConvertToHardwareVersion(nVersion);
    return 1;
}

int EXTDMenuChoice::ConvertBetweenCodePages(int nFrom, int nTo)
{
    for (EX_TDQ3Message& screen : m_Screens)
        screen.ConvertBetweenCodePages(nFrom, nTo);
    return 1;
}

void EXTDMenuChoice::SetContainerForScreens()
{
    for (EX_TDQ3Message& screen : m_Screens)
        screen.SetContainer(GetContainer());
}

int EXTDMenuChoice::CalculateMemoryRequirements(int nChoiceBytes) const
{
    if (IsEmpty())
        return 0;
    int nBytes = nChoiceBytes + 1;
    for (const EX_TDQ3Message& screen : m_Screens)
        nBytes += screen.GetActualBytesInScreenMessage() + 1;
    return nBytes;
}

void EXTDMenuChoice::EncodeMenuChoice(std::vector<BYTE>& out, int nLength, int nFirstScreen) const
{
    nLength = std::max(nLength, 0);
    out.assign(static_cast<std::size_t>(nLength) + 1, ' ');
    const std::size_t nText =
        std::min<std::size_t>(static_cast<std::size_t>(m_strChoice.GetLength()), static_cast<std::size_t>(nLength));
    std::memcpy(out.data(), m_strChoice.GetString(), nText);
    out[static_cast<std::size_t>(nLength)] = static_cast<BYTE>(nFirstScreen);
}

bool EXTDMenuChoice::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteDWord(static_cast<DWORD>(m_Screens.size()));
    for (const EX_TDQ3Message& screen : m_Screens)
        screen.Store(stream);
    stream.WriteWordString(m_strChoice);
    return true;
}

bool EXTDMenuChoice::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const DWORD nScreens = stream.ReadDWord();
    if (nScreens > kMaxStoredScreens)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EX_TDQ3Message> screens;
    for (DWORD i = 0; i < nScreens; ++i)
    {
        EX_TDQ3Message screen(GetContainer());
        screen.Retrieve(stream);
        screens.push_back(screen);
    }
    CString text;
    TDReadBoundedWordString(stream, text, EX_TDQ3Message::kMaxNameLength);
    m_Screens = std::move(screens);
    m_strChoice = text;
    return true;
}

std::size_t EXTDMenuChoice::GetDescriptionParamSize() const
{
    std::size_t nSize = 6 + static_cast<std::size_t>(m_strChoice.GetLength());
    for (const EX_TDQ3Message& screen : m_Screens)
        nSize += screen.GetDescriptionParamSize();
    return nSize;
}

void EXTDMenuChoice::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 0);
    TDWriteByte(pOut, static_cast<BYTE>(m_Screens.size()));
    for (const EX_TDQ3Message& screen : m_Screens)
        screen.CreateDescriptionParam(pOut);
    TDWriteLongString(pOut, m_strChoice);
}

int EXTDMenuChoice::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd, PdObject* pScreenContainer)
{
    if (pIn == nullptr || pEnd < pIn)
        return 0;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    BYTE nScreens = 0;
    if (!head.ReadByte(nVersion) || nVersion != 0 || !head.ReadByte(nScreens))
        return 0;
    const BYTE* pCursor = head.GetCurrent();
    std::vector<EX_TDQ3Message> screens;
    for (int i = 0; i < nScreens; ++i)
    {
        EX_TDQ3Message screen(pScreenContainer);
        if (!screen.InitFromDescriptionParam(pCursor, pEnd))
            return 0;
        screens.push_back(screen);
    }
    TDParamReader tail(pCursor, static_cast<std::size_t>(pEnd - pCursor));
    CString text;
    if (!tail.ReadLongString(text, EX_TDQ3Message::kMaxNameLength))
        return 0;
    m_Screens = std::move(screens);
    m_strChoice = text;
    pIn = tail.GetCurrent();
    return 1;
}
