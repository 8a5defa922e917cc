// EXTDLanguageSet: alarms, menu, code page, memory, directory entry and stored forms of a language set.
#include "Ifaceset/textdisplay/EXTDLanguageSet.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/textdisplay/ITDConfigurationContext.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <Regcommon/Regcommon.h>

#include <algorithm>
#include <cstring>

// {11B37E91-7155-4E18-BEB4-4E6ABBD098DA}
const GUID g_tdLanguageSetID = {0x11B37E91, 0x7155, 0x4E18, {0xBE, 0xB4, 0x4E, 0x6A, 0xBB, 0xD0, 0x98, 0xDA}};
// The interface id the text display configuration answers for its language sets.
const GUID g_tdConfigurationContextID = {0x5C0E2A42, 0x93D7, 0x4B61, {0x8E, 0x21, 0x6F, 0x3A, 0x0C, 0x94, 0x7B, 0x15}};

PD_REGISTER_FACTORY(EXTDLanguageSet, g_tdLanguageSetID)

namespace
{
constexpr int kTextFirstLanguageName = 10430;

// Gives null when no container of the object answers for the configuration id. The getters further
// down test for that and fall back to fixed defaults.
const ITDConfigurationContext* ConfigurationOf(const PdObject& object)
{
    return static_cast<const ITDConfigurationContext*>(object.QueryContainer(g_tdConfigurationContextID));
}
} // namespace

EXTDLanguageSet::EXTDLanguageSet(PdObject* pContainer, int /*nUnused*/) : PdObject(pContainer), m_Menu(this)
{
    Initialize();
}

// The object starts without a container and the assignment fills in the rest, including the other
// set's container. Initialize is not run, since language and code page come from the other set.
EXTDLanguageSet::EXTDLanguageSet(const EXTDLanguageSet& other) : PdObject(), ITDMessageContext(), m_Menu(this)
{
    *this = other;
}

// Puts this set into the same container as the other one. A caller that keeps the copy somewhere
// else has to set the container again afterwards, as the array does.
EXTDLanguageSet& EXTDLanguageSet::operator=(const EXTDLanguageSet& other)
{
    if (this == &other)
        return *this;
    m_strName = other.m_strName;
    m_eLanguage = other.m_eLanguage;
    m_eCodePage = other.m_eCodePage;
    m_Alarms = other.m_Alarms;
    m_Menu = other.m_Menu;
    SetContainer(const_cast<PdObject*>(other.GetContainer()));
    // The alarms and the menu were just taken from another set, so they are tied to this one only
    // after both members are filled.
    AdoptMessages();
    return *this;
}

// Needed after m_Alarms or m_Menu is replaced as a whole: operator=, Retrieve and
// InitFromDescriptionParam finish with it. Methods that place a single message set its container
// themselves.
void EXTDLanguageSet::AdoptMessages()
{
    for (EX_TDQ3Message& alarm : m_Alarms)
        alarm.SetContainer(this);
    m_Menu.SetContainer(this);
    m_Menu.SetContainerForScreens();
}

// QueryBase serves as the type test here: a null source, or an object that does not answer for the
// language set id, leaves this set unchanged.
PdObject& EXTDLanguageSet::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const EXTDLanguageSet*>(pSource->QueryBase(g_tdLanguageSetID)))
        *this = *pOther;
    return *this;
}

void* EXTDLanguageSet::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdLanguageSetID || clsid == g_pdObjID)
        return const_cast<EXTDLanguageSet*>(this);
    // The result is a bare void pointer, so the caller can only cast it back to the type the id
    // stands for. The cast to ITDMessageContext comes first because that second base can lie at
    // another address than the object itself.
    if (clsid == g_tdMessageContextID)
        return const_cast<ITDMessageContext*>(static_cast<const ITDMessageContext*>(this));
    return nullptr;
}

PdObject* EXTDLanguageSet::Factory()
{
    return PdMakeObject<EXTDLanguageSet>();
}

// The copy is made with new and handed out as a raw pointer, so the caller owns it.
PdObject* EXTDLanguageSet::Clone() const
{
    return new EXTDLanguageSet(*this);
}

// Sets only the language and the code page, from the current user's language id. Five ids lead to
// languages 1 to 5 with code page 2, for example 1036 to language 3. Any other id gives language 6
// together with the MBCS code page.
void EXTDLanguageSet::Initialize()
{
    // This value stands when there is no user object, so the set then gets language 1.
    int nLangId = 1033;
    if (CRDCLg_oRegCmnCUser* pUser = GetCmnCUser())
        nLangId = static_cast<int>(pUser->m_Common.m_Languages.m_CurrentLangId.GetValue());
    m_eCodePage = 2;
    switch (nLangId)
    {
    case 1033:
        m_eLanguage = 1;
        break;
    case 1031:
        m_eLanguage = 2;
        break;
    case 1036:
        m_eLanguage = 3;
        break;
    case 1040:
        m_eLanguage = 4;
        break;
    case 1034:
        m_eLanguage = 5;
        break;
    default:
        m_eLanguage = 6;
        m_eCodePage = TD_CODEPAGE_MBCS;
        break;
    }
}

void EXTDLanguageSet::SetCodePage(eTDQ3_MessageCodePage eCodePage)
{
    // Must run before the assignment below: with m_eCodePage already changed, both arguments would
    // be equal and no text would be converted.
    ConvertBetweenCodePages(m_eCodePage, eCodePage);
    m_eCodePage = eCodePage;
}

// True only if user messages exist and the change goes from MBCS to another kind of code page or
// back. A change between two code pages that are both not MBCS gives false.
bool EXTDLanguageSet::CodePageChangeWillRequireMessageDeletion(eTDQ3_MessageCodePage eCodePage) const
{
    if (eCodePage == m_eCodePage || !HasUserMessages())
        return false;
    return CodePageIsMBCS() != (eCodePage == TD_CODEPAGE_MBCS);
}

// Converts the menu and alarms only when exactly one of the two code pages is MBCS; otherwise the
// cells stay as they are. The result is 1 in both cases, and m_eCodePage is left for the caller to
// update.
int EXTDLanguageSet::ConvertBetweenCodePages(int nFrom, int nTo)
{
    if ((nFrom == TD_CODEPAGE_MBCS) == (nTo == TD_CODEPAGE_MBCS))
        return 1;
    m_Menu.ConvertBetweenCodePages(nFrom, nTo);
    for (EX_TDQ3Message& alarm : m_Alarms)
        alarm.ConvertBetweenCodePages(nFrom, nTo);
    return 1;
}

int EXTDLanguageSet::AddMessage(const EX_TDQ3Message& message)
{
    m_Alarms.push_back(message);
    // The container is set on the stored copy, not on the caller's message. The push_back may move
    // the vector's storage, so references to alarms obtained earlier must not be used after this
    // call.
    m_Alarms.back().SetContainer(this);
    return 1;
}

// An index outside the list appends instead of failing. With 3 alarms, 1 inserts before the second
// alarm, while 3, 7 and -1 all add at the end.
void EXTDLanguageSet::InsertMessageAt(int i, const EX_TDQ3Message& message)
{
    if (i < 0 || i >= GetNumberAlarms())
    {
        AddMessage(message);
        return;
    }
    auto it = m_Alarms.insert(m_Alarms.begin() + i, message);
    it->SetContainer(this);
}

// Does no range check of its own, so the caller has to bound i first, as the array's methods do
// against GetNumberAlarms.
void EXTDLanguageSet::SetMessageAt(int i, const EX_TDQ3Message& message)
{
    EX_TDQ3Message& target = GetMessageRefAt(i);
    target = message;
    target.SetContainer(this);
}

// Returns 0 and changes nothing when i names no alarm, which lets the array call it on sets of
// different length.
int EXTDLanguageSet::RemoveMessageAt(int i)
{
    if (i < 0 || i >= GetNumberAlarms())
        return 0;
    m_Alarms.erase(m_Alarms.begin() + i);
    return 1;
}

void EXTDLanguageSet::ShortenAlarms()
{
    for (EX_TDQ3Message& alarm : m_Alarms)
        alarm.ShortenAlarmMessage();
}

// Stops at the first alarm that refuses the font and returns 0; the alarms before it have the new
// font by then. An empty list counts as success.
int EXTDLanguageSet::SetFontForAllRowsOfAllAlarms(eTD_MessageFont eFont)
{
    for (EX_TDQ3Message& alarm : m_Alarms)
    {
        if (!alarm.SetFontForAllRowsOfAlarm(eFont))
            return 0;
    }
    return 1;
}

int EXTDLanguageSet::ConvertToHardwareVersion(int nVersion)
{
    for (EX_TDQ3Message& alarm : m_Alarms)
        alarm.ConvertToHardwareVersion(nVersion);
    m_Menu.ConvertToHardwareVersion(nVersion);
    return 1;
}

// Applies to code pages 0 and 128 only, and to the alarms, not to the menu.
void EXTDLanguageSet::MapALTKeysForOriginalCharSet(int nMode)
{
    if (m_eCodePage != 0 && m_eCodePage != 128)
        return;
    for (EX_TDQ3Message& alarm : m_Alarms)
        alarm.MapALTKeysForOriginalCharSet(nMode);
}

int EXTDLanguageSet::CalculateMemoryRequiredForAlarms() const
{
    int n = 0;
    for (const EX_TDQ3Message& alarm : m_Alarms)
        n += alarm.GetActualBytesInAlarmMessage();
    return n;
}

// The number of topic screens is taken off the menu's figure here. EXTDLanguageSetArray adds that
// number once for all its sets.
int EXTDLanguageSet::CalculateMemoryRequiredForMessages(int nChoiceBytes) const
{
    return CalculateMemoryRequiredForAlarms() + m_Menu.CalculateMemoryRequirements(nChoiceBytes) -
           m_Menu.GetTotalNumberTopicScreens();
}

int EXTDLanguageSet::CalculateMemoryRequirements(int nChoiceBytes) const
{
    return CalculateMemoryRequiredForMessages(nChoiceBytes) + GetDirectoryEntryLength();
}

// Builds a fixed-length entry: the name padded with blanks, one byte for the language, then the
// code page with its high byte first. Code page 300, which is 0x012C, is written as 0x01, 0x2C.
// The entry length must be at least 3, or nField would wrap around.
void EXTDLanguageSet::EncodeLangSetDirectoryEntry(std::vector<BYTE>& out) const
{
    const std::size_t nLength = static_cast<std::size_t>(GetDirectoryEntryLength());
    const std::size_t nField = nLength - 3;
    out.assign(nLength, ' ');
    CString name = m_strName;
    // An unnamed set gets the default name of its language: language 3 loads text 10430 + 3 - 1 =
    // 10432. Outside 1 to 6 the name stays empty and the field holds blanks only.
    if (name.IsEmpty() && m_eLanguage >= 1 && m_eLanguage <= 6)
        name = TDLoadText(kTextFirstLanguageName + m_eLanguage - 1);
    // A name longer than the field is cut, and no terminator is written, so the three bytes behind
    // the name are never overwritten by it.
    const std::size_t nName = std::min(static_cast<std::size_t>(name.GetLength()), nField);
    std::memcpy(out.data(), name.GetString(), nName);
    out[nLength - 3] = static_cast<BYTE>(m_eLanguage);
    out[nLength - 2] = static_cast<BYTE>((m_eCodePage >> 8) & 0xFF);
    out[nLength - 1] = static_cast<BYTE>(m_eCodePage & 0xFF);
}

int EXTDLanguageSet::GetHardwareVersion() const
{
    const ITDConfigurationContext* pConfig = ConfigurationOf(*this);
    return pConfig != nullptr ? pConfig->GetHardwareVersion() : 2;
}

int EXTDLanguageSet::GetFontForConfiguration() const
{
    const ITDConfigurationContext* pConfig = ConfigurationOf(*this);
    return pConfig != nullptr ? pConfig->GetTDQ1MessageFont() : TD_FONT_STANDARD;
}

int EXTDLanguageSet::GetNumberRowsPerAlarm() const
{
    const ITDConfigurationContext* pConfig = ConfigurationOf(*this);
    return pConfig != nullptr ? pConfig->GetNumberRowsPerAlarm() : 2;
}

int EXTDLanguageSet::GetNumberRowsPerScreen() const
{
    const ITDConfigurationContext* pConfig = ConfigurationOf(*this);
    return pConfig != nullptr ? pConfig->GetNumberRowsPerScreen() : 2;
}

bool EXTDLanguageSet::IsLeadByte(BYTE byte) const
{
    // The lead-byte range shared by the double-byte code pages of the displays.
    return CodePageIsMBCS() && byte >= 0x81 && byte <= 0xFE;
}

// Retrieve reads in exactly this order. The code page has to precede the menu and the alarms,
// since it is needed to read them. Here the menu comes before the alarms; the description
// parameter has them the other way round.
bool EXTDLanguageSet::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteWordString(m_strName);
    stream.WriteLong(m_eLanguage);
    stream.WriteLong(m_eCodePage);
    m_Menu.Store(stream);
    stream.WriteDWord(static_cast<DWORD>(m_Alarms.size()));
    for (const EX_TDQ3Message& alarm : m_Alarms)
        alarm.Store(stream);
    return true;
}

// Reads into local objects and takes them over only after the last read, so a record that breaks
// off or is refused by an exception leaves the set's contents as they were.
bool EXTDLanguageSet::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    CString name;
    TDReadBoundedWordString(stream, name, EX_TDQ3Message::kMaxNameLength);
    const LONG nLanguage = stream.ReadLong();
    const LONG nCodePage = stream.ReadLong();
    // The messages read their cells by the code page they were stored with.
    const eTDQ3_MessageCodePage eOldCodePage = m_eCodePage;
    // The one member changed before everything is read; the catch block puts the old value back
    // and passes the exception on.
    m_eCodePage = nCodePage;
    try
    {
        EXTDOperatorMenu menu(this);
        menu.Retrieve(stream);
        const DWORD nAlarms = stream.ReadDWord();
        // The count is checked before the loop so that a damaged record cannot make it build an
        // unlimited number of alarms.
        if (nAlarms > kMaxStoredAlarms)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        std::vector<EX_TDQ3Message> alarms;
        for (DWORD i = 0; i < nAlarms; ++i)
        {
            EX_TDQ3Message alarm(this);
            alarm.Retrieve(stream);
            alarms.push_back(alarm);
        }
        m_strName = name;
        m_eLanguage = nLanguage;
        m_Alarms = std::move(alarms);
        m_Menu = menu;
        AdoptMessages();
    }
    catch (...)
    {
        m_eCodePage = eOldCodePage;
        throw;
    }
    return true;
}

// The 14 fixed bytes are 1 for the version, 1 for the language, 4 for the code page and 4 for the
// alarm count, which leaves 4 for the length of the name. The sum must follow each change to
// CreateDescriptionParam.
std::size_t EXTDLanguageSet::GetDescriptionParamSize() const
{
    std::size_t n = 14 + static_cast<std::size_t>(m_strName.GetLength());
    for (const EX_TDQ3Message& alarm : m_Alarms)
        n += alarm.GetDescriptionParamSize();
    return n + m_Menu.GetDescriptionParamSize();
}

// Moves pOut past the written bytes. Nothing here checks the space, so the caller's buffer must
// hold at least GetDescriptionParamSize bytes.
void EXTDLanguageSet::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 1);
    TDWriteLongString(pOut, m_strName);
    TDWriteByte(pOut, static_cast<BYTE>(m_eLanguage));
    TDWriteDWord(pOut, static_cast<DWORD>(m_eCodePage));
    TDWriteDWord(pOut, static_cast<DWORD>(m_Alarms.size()));
    for (const EX_TDQ3Message& alarm : m_Alarms)
        alarm.CreateDescriptionParam(pOut);
    m_Menu.CreateDescriptionParam(pOut);
}

// Returns 0 on bad or short input, with the set and pIn as they were before the call. On success
// pIn stands behind this set's data, which is how the array reads several sets in a row.
int EXTDLanguageSet::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return 0;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    CString name;
    BYTE nLanguage = 0;
    DWORD nCodePage = 0;
    DWORD nAlarms = 0;
    if (!head.ReadByte(nVersion) || nVersion > 1 || !head.ReadLongString(name, EX_TDQ3Message::kMaxNameLength) ||
        !head.ReadByte(nLanguage))
        return 0;
    // Version 1, the one CreateDescriptionParam writes, has a four-byte code page. Version 0 has a
    // single byte there, so it can only name code pages up to 255.
    if (nVersion == 1)
    {
        if (!head.ReadDWord(nCodePage))
            return 0;
    }
    else
    {
        BYTE nSmall = 0;
        if (!head.ReadByte(nSmall))
            return 0;
        nCodePage = nSmall;
    }
    if (!head.ReadDWord(nAlarms) || nAlarms > kMaxStoredAlarms)
        return 0;
    const eTDQ3_MessageCodePage eOldCodePage = m_eCodePage;
    // Set early because the alarms and the menu below are read with this set as their container; a
    // failure restores the old value.
    m_eCodePage = static_cast<eTDQ3_MessageCodePage>(nCodePage);
    const BYTE* pCursor = head.GetCurrent();
    std::vector<EX_TDQ3Message> alarms;
    EXTDOperatorMenu menu(this);
    bool bRead = true;
    for (DWORD i = 0; i < nAlarms && bRead; ++i)
    {
        EX_TDQ3Message alarm(this);
        bRead = alarm.InitFromDescriptionParam(pCursor, pEnd) != 0;
        alarms.push_back(alarm);
    }
    // If an alarm failed, the menu is not tried, because the cursor no longer stands at a known
    // place.
    if (!bRead || !menu.InitFromDescriptionParam(pCursor, pEnd, this))
    {
        m_eCodePage = eOldCodePage;
        return 0;
    }
    m_strName = name;
    m_eLanguage = nLanguage;
    m_Alarms = std::move(alarms);
    m_Menu = menu;
    AdoptMessages();
    pIn = pCursor;
    return 1;
}
