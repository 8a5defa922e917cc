// EXTDLanguageSetArray: keeps the language sets in step, the copy buffer, memory and stored forms.
#include "Ifaceset/textdisplay/EXTDLanguageSetArray.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/textdisplay/ITDConfigurationContext.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <cctype>
#include <string>

// {11B37E91-7154-4E18-BEB4-4E6ABBD098DA}
const GUID g_tdLanguageSetArrayID = {0x11B37E91, 0x7154, 0x4E18, {0xBE, 0xB4, 0x4E, 0x6A, 0xBB, 0xD0, 0x98, 0xDA}};

PD_REGISTER_FACTORY(EXTDLanguageSetArray, g_tdLanguageSetArrayID)

namespace
{
constexpr int kTextCopiedSetName = 18521;

// True when exactly one side is MBCS. The update methods below convert a copied message only in
// that case; between two code pages of the same kind the cells are carried over unchanged.
bool CrossesCodePageKind(int nFrom, int nTo)
{
    return (nFrom == TD_CODEPAGE_MBCS) != (nTo == TD_CODEPAGE_MBCS);
}
} // namespace

EXTDLanguageSetArray::EXTDLanguageSetArray(PdObject* pContainer) : PdObject(pContainer)
{
    Initialize();
}

EXTDLanguageSetArray::EXTDLanguageSetArray(const EXTDLanguageSetArray& other) : PdObject()
{
    *this = other;
}

EXTDLanguageSetArray::~EXTDLanguageSetArray() = default;

// Deep copy: each set is cloned into a local list that replaces m_Sets at the end, so an exception
// while copying the sets leaves the old sets in place.
EXTDLanguageSetArray& EXTDLanguageSetArray::operator=(const EXTDLanguageSetArray& other)
{
    if (this == &other)
        return *this;
    SetContainer(const_cast<PdObject*>(other.GetContainer()));
    std::vector<std::unique_ptr<EXTDLanguageSet>> sets;
    for (const auto& pSet : other.m_Sets)
    {
        auto pCopy = NewSet();
        *pCopy = *pSet;
        // Assigning a set also copies its container, which is the other array. Without this line
        // the copy would refer to an array that may be destroyed before this one.
        pCopy->SetContainer(this);
        sets.push_back(std::move(pCopy));
    }
    m_Sets = std::move(sets);
    m_nCurrent = other.m_nCurrent;
    m_nPrimary = other.m_nPrimary;
    if (other.m_pCopyBuffer != nullptr)
        m_pCopyBuffer = std::make_unique<EX_TDQ3Message>(*other.m_pCopyBuffer);
    return *this;
}

// Objects that do not answer for the array's id, and null, are ignored without any error.
PdObject& EXTDLanguageSetArray::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const EXTDLanguageSetArray*>(pSource->QueryBase(g_tdLanguageSetArrayID)))
        *this = *pOther;
    return *this;
}

void* EXTDLanguageSetArray::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdLanguageSetArrayID || clsid == g_pdObjID)
        return const_cast<EXTDLanguageSetArray*>(this);
    return nullptr;
}

PdObject* EXTDLanguageSetArray::Factory()
{
    return PdMakeObject<EXTDLanguageSetArray>();
}

PdObject* EXTDLanguageSetArray::Clone() const
{
    return new EXTDLanguageSetArray(*this);
}

// Makes a set that has this array as its container but is not yet in m_Sets; the caller fills it
// and adds it. The const_cast is needed because the method is const while a container is passed as
// a non-const pointer.
std::unique_ptr<EXTDLanguageSet> EXTDLanguageSetArray::NewSet() const
{
    return std::make_unique<EXTDLanguageSet>(const_cast<EXTDLanguageSetArray*>(this));
}

// Leaves one fresh set that is both current and primary, so that both indexes are valid right
// after construction.
void EXTDLanguageSetArray::Initialize()
{
    m_Sets.clear();
    m_Sets.push_back(NewSet());
    m_nCurrent = 0;
    m_nPrimary = 0;
    m_pCopyBuffer.reset();
}

// An index that names no set is refused with 0 and the current set stays selected.
int EXTDLanguageSetArray::SetCurrentLanguageSetIndex(int i)
{
    if (i < 0 || i >= GetSize())
        return 0;
    m_nCurrent = i;
    return 1;
}

// An unknown name gives index -1 and therefore false.
bool EXTDLanguageSetArray::IsPrimaryLanguageSet(const CString& name) const
{
    const int i = GetLanguageSetIndexForName(name);
    return i >= 0 && i == m_nPrimary;
}

void EXTDLanguageSetArray::SetPrimaryLanguageSet(int i)
{
    if (i >= 0)
        m_nPrimary = i;
}

// A name that no set has leaves the primary set as it is; the caller gets no notice of that.
void EXTDLanguageSetArray::SetPrimaryLanguageSet(const CString& name)
{
    const int i = GetLanguageSetIndexForName(name);
    if (i >= 0)
        m_nPrimary = i;
}

// Compares the exact characters, so names that differ only in case count as different. Returns the
// first match, or -1 if there is none.
int EXTDLanguageSetArray::GetLanguageSetIndexForName(const CString& name) const
{
    const std::string wanted(name.GetString());
    for (int i = 0; i < GetSize(); ++i)
    {
        if (std::string(GetAt(i).GetSymbolicName().GetString()) == wanted)
            return i;
    }
    return -1;
}

int EXTDLanguageSetArray::ValidateAndSetCurrentLanguageSetName(CString& name)
{
    std::string text(name.GetString());
    // The cast matters for characters above 127: where char is signed they are negative, and
    // std::isspace is undefined for such values.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.erase(text.begin());
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    name = CString(text.c_str());
    if (text.empty() || text.size() > static_cast<std::size_t>(EXTDLanguageSet::kMaxNameLength) ||
        GetLanguageSetIndexForName(name) >= 0)
        return 0;
    GetCurrentLanguageSetRef().SetSymbolicName(name);
    return 1;
}

// Appends a copy of set i under a name no other set has and returns the new index. The index i
// must be valid. The current and primary sets stay the same.
int EXTDLanguageSetArray::AddLanguageSetAsCopy(int i)
{
    const int nSets = GetSize();
    const CString format = TDLoadText(kTextCopiedSetName);
    // Counting starts at the number of sets minus one, so the first copy in an array with one set
    // is numbered 0. Each name already taken raises the number by one.
    long n = nSets - 1;
    CString name = TDFormatNumbers(format, {n});
    while (GetLanguageSetIndexForName(name) >= 0)
    {
        // If the text has no place for a number, say "Copy", an array of two sets that already
        // uses "Copy" starts with n = 1, finds the name taken, raises n to 2, gets "Copy" again
        // and so ends with "Copy 2".
        const CString next = TDFormatNumbers(format, {++n});
        // A text without a number would repeat the same name for ever: number it plainly.
        name = std::string(next.GetString()) == name.GetString()
                   ? CString((std::string(next.GetString()) + " " + std::to_string(n)).c_str())
                   : next;
    }
    auto pCopy = NewSet();
    *pCopy = GetAt(i);
    pCopy->SetContainer(this);
    // The assignment above also copied the name of set i, so the new name has to be set after it.
    pCopy->SetSymbolicName(name);
    m_Sets.push_back(std::move(pCopy));
    return GetSize() - 1;
}

int EXTDLanguageSetArray::DeleteLanguageSetAt(int i)
{
    if (i >= 0 && i < GetSize())
        m_Sets.erase(m_Sets.begin() + i);
    return 1;
}

// Does nothing if m_nPrimary names no set. Otherwise the remaining set moves to index 0, and both
// indexes follow it there.
void EXTDLanguageSetArray::DeleteNonPrimaryLanguageSets()
{
    if (m_nPrimary < 0 || m_nPrimary >= GetSize())
        return;
    // The set is moved out first, since clear would destroy it along with the others.
    std::unique_ptr<EXTDLanguageSet> pPrimary = std::move(m_Sets[static_cast<std::size_t>(m_nPrimary)]);
    m_Sets.clear();
    m_Sets.push_back(std::move(pPrimary));
    m_nCurrent = 0;
    m_nPrimary = 0;
}

// Empties the alarms and the menu of each set. The sets themselves remain, with their names,
// languages and code pages.
void EXTDLanguageSetArray::DeleteAllUserMessages()
{
    for (auto& pSet : m_Sets)
    {
        pSet->RemoveAllMessages();
        pSet->GetMenuRef().Initialize();
    }
}

// Each set gets its own copy at the end of its list. The methods here rely on an alarm index
// meaning the same alarm in each set, so alarms are added to and deleted from all sets together.
int EXTDLanguageSetArray::AddMessage(const EX_TDQ3Message& message)
{
    for (auto& pSet : m_Sets)
        pSet->AddMessage(message);
    return 1;
}

// Sets that have no alarm at i are left alone, and the result is 1 even then.
int EXTDLanguageSetArray::DeleteMessageAt(int i)
{
    for (auto& pSet : m_Sets)
        pSet->RemoveMessageAt(i);
    return 1;
}

// Copies alarm i of the primary set over the same alarm in the other sets, replacing their text.
// The index must be valid in the primary set; other sets that are too short are skipped, not
// extended.
int EXTDLanguageSetArray::UpdateAllLanguageSetsWithAlarmAt(int i)
{
    const EXTDLanguageSet& primary = GetAt(m_nPrimary);
    const EX_TDQ3Message& source = primary.GetMessageRefAt(i);
    for (int k = 0; k < GetSize(); ++k)
    {
        if (k == m_nPrimary)
            continue;
        EXTDLanguageSet& set = GetAt(k);
        if (i >= set.GetNumberAlarms())
            continue;
        set.SetMessageAt(i, source);
        // The copy arrives in the primary set's code page, so it is converted in place after it
        // has been stored.
        if (CrossesCodePageKind(primary.GetCodePage(), set.GetCodePage()))
            set.GetMessageRefAt(i).ConvertBetweenCodePages(primary.GetCodePage(), set.GetCodePage());
    }
    return 1;
}

// Gives each set a new blank screen under the same choice instead of a shared copy, because a set
// with the MBCS code page needs its screen initialized differently.
int EXTDLanguageSetArray::AddTopicScreenAt(int nChoice)
{
    for (auto& pSet : m_Sets)
    {
        EXTDOperatorMenu& menu = pSet->GetMenuRef();
        if (nChoice < 0 || nChoice >= menu.GetSize())
            continue;
        EX_TDQ3Message screen(pSet.get());
        if (pSet->CodePageIsMBCS())
            screen.InitializeMBCS();
        menu.GetAt(nChoice).AddTopicScreen(screen);
    }
    return 1;
}

// Works like UpdateAllLanguageSetsWithAlarmAt, but for a screen of a menu choice. Only the screen
// index is checked for the other sets; nChoice must exist in the menu of each set.
int EXTDLanguageSetArray::UpdateAllLanguageSetsWithTopicScreenAt(int nChoice, int i)
{
    EXTDLanguageSet& primary = GetAt(m_nPrimary);
    const EX_TDQ3Message source = primary.GetMenuRef().GetAt(nChoice).GetTopicScreenRefAt(i);
    for (int k = 0; k < GetSize(); ++k)
    {
        if (k == m_nPrimary)
            continue;
        EXTDLanguageSet& set = GetAt(k);
        EXTDMenuChoice& choice = set.GetMenuRef().GetAt(nChoice);
        if (i >= choice.GetNumberTopicScreens())
            continue;
        choice.SetTopicScreenAt(i, source);
        if (CrossesCodePageKind(primary.GetCodePage(), set.GetCodePage()))
            choice.GetTopicScreenRefAt(i).ConvertBetweenCodePages(primary.GetCodePage(), set.GetCodePage());
    }
    return 1;
}

// Fills gaps without touching translated texts. If the primary set has "Pumps" at a choice, a set
// with an empty text there receives the whole choice, while a set with "Pumpen" keeps its own.
// Where the primary text is empty, the choice is cleared in the other sets. Returns 1 only if at
// least one choice was copied; clearing alone gives 0.
int EXTDLanguageSetArray::UpdateAllLanguageSetsWithNewMenuChoices()
{
    int nResult = 0;
    EXTDLanguageSet& primary = GetAt(m_nPrimary);
    const EXTDOperatorMenu& primaryMenu = primary.GetMenuRef();
    for (int c = 0; c < primaryMenu.GetSize(); ++c)
    {
        const EXTDMenuChoice& source = primaryMenu.GetAt(c);
        for (auto& pSet : m_Sets)
        {
            EXTDOperatorMenu& menu = pSet->GetMenuRef();
            if (pSet.get() == &primary || c >= menu.GetSize())
                continue;
            EXTDMenuChoice& target = menu.GetAt(c);
            if (!source.GetChoiceString().IsEmpty())
            {
                if (!target.GetChoiceString().IsEmpty())
                    continue;
                menu.SetAt(c, source);
                // The choice was copied as a whole, so its contents are still in the primary set's
                // code page and are converted where they now lie.
                if (CrossesCodePageKind(primary.GetCodePage(), pSet->GetCodePage()))
                    menu.GetAt(c).ConvertBetweenCodePages(primary.GetCodePage(), pSet->GetCodePage());
                nResult = 1;
            }
            else if (!target.IsEmpty())
            {
                target.Initialize();
            }
        }
    }
    return nResult;
}

// Removing the choice from each set keeps the choice indexes equal across the languages.
int EXTDLanguageSetArray::DeleteMenuChoiceAt(int i)
{
    for (auto& pSet : m_Sets)
        pSet->GetMenuRef().RemoveChoiceAt(i);
    return 1;
}

// The same move is applied to each menu, so that a choice and its translations stay at one index.
int EXTDLanguageSetArray::MoveMenuChoice(int nFrom, int nTo)
{
    for (auto& pSet : m_Sets)
        pSet->GetMenuRef().MoveMenuChoice(nFrom, nTo);
    return 1;
}

// Only the choice index is checked here; the screen index is handed on to the choice.
int EXTDLanguageSetArray::DeleteTopicScreenAt(int nChoice, int i)
{
    for (auto& pSet : m_Sets)
    {
        EXTDOperatorMenu& menu = pSet->GetMenuRef();
        if (nChoice >= 0 && nChoice < menu.GetSize())
            menu.GetAt(nChoice).DeleteTopicScreenAt(i);
    }
    return 1;
}

int EXTDLanguageSetArray::ConvertToHardwareVersion(int nVersion)
{
    for (auto& pSet : m_Sets)
        pSet->ConvertToHardwareVersion(nVersion);
    return 1;
}

void EXTDLanguageSetArray::ShortenAlarms()
{
    for (auto& pSet : m_Sets)
        pSet->ShortenAlarms();
}

// Stops at the first set that reports failure. Sets handled before it have the new font by then.
int EXTDLanguageSetArray::SetFontForAllRowsOfAllAlarms(eTD_MessageFont eFont)
{
    for (auto& pSet : m_Sets)
    {
        if (!pSet->SetFontForAllRowsOfAllAlarms(eFont))
            return 0;
    }
    return 1;
}

// The buffer owns a separate copy, so it outlives the deletion in CutAlarmAt. It is the same
// buffer the topic screens use: each copy replaces the last one, and a copied alarm can be pasted
// as a screen.
int EXTDLanguageSetArray::CopyAlarmAt(int i)
{
    if (i < 0 || i >= GetNumberAlarmsPerSet())
        return 0;
    m_pCopyBuffer = std::make_unique<EX_TDQ3Message>(GetMessageRefAt(i));
    return 1;
}

// The alarm is deleted only if the copy succeeded. It disappears from each set, while the buffer
// holds just the one message that was copied.
int EXTDLanguageSetArray::CutAlarmAt(int i)
{
    if (!CopyAlarmAt(i))
        return 0;
    DeleteMessageAt(i);
    return 1;
}

// The index must name an existing alarm even when inserting, so a paste goes in front of an alarm
// and not behind the last one. With 3 alarms, inserting at 2 puts the copy there and moves the old
// alarm to 3. The buffer is kept, so the same message can be pasted again.
int EXTDLanguageSetArray::PasteAlarmAt(int i, BOOL bReplace)
{
    if (i < 0 || i >= GetNumberAlarmsPerSet() || m_pCopyBuffer == nullptr)
        return 0;
    for (auto& pSet : m_Sets)
    {
        // When replacing, a set that is too short is skipped. When inserting, InsertMessageAt
        // appends to such a set instead.
        if (bReplace && i < pSet->GetNumberAlarms())
            pSet->SetMessageAt(i, *m_pCopyBuffer);
        else if (!bReplace)
            pSet->InsertMessageAt(i, *m_pCopyBuffer);
    }
    return 1;
}

// Checks both indexes against the current set only; the loops that change other sets test their
// menus again. The order matters, as the choice may be fetched only once nChoice is known to be in
// range.
bool EXTDLanguageSetArray::CopyIndexesValid(int nChoice, int i) const
{
    const EXTDOperatorMenu& menu = GetCurrentLanguageSetRef().GetMenuRef();
    return nChoice >= 0 && nChoice < menu.GetSize() && i >= 0 && i < menu.GetAt(nChoice).GetNumberTopicScreens();
}

int EXTDLanguageSetArray::CopyTopicScreenAt(int nChoice, int i)
{
    if (!CopyIndexesValid(nChoice, i))
        return 0;
    m_pCopyBuffer = std::make_unique<EX_TDQ3Message>(GetMenuRef().GetAt(nChoice).GetTopicScreenRefAt(i));
    return 1;
}

// Relies on CopyTopicScreenAt to check the indexes, and deletes from all sets only after it
// succeeded.
int EXTDLanguageSetArray::CutTopicScreenAt(int nChoice, int i)
{
    if (!CopyTopicScreenAt(nChoice, i))
        return 0;
    DeleteTopicScreenAt(nChoice, i);
    return 1;
}

// As with alarms, the screen index must already exist in the current set, so a choice without
// screens cannot take a paste.
int EXTDLanguageSetArray::PasteTopicScreenAt(int nChoice, int i, BOOL bReplace)
{
    if (!CopyIndexesValid(nChoice, i) || m_pCopyBuffer == nullptr)
        return 0;
    for (auto& pSet : m_Sets)
    {
        EXTDOperatorMenu& menu = pSet->GetMenuRef();
        if (nChoice >= menu.GetSize())
            continue;
        EXTDMenuChoice& choice = menu.GetAt(nChoice);
        if (bReplace && i < choice.GetNumberTopicScreens())
            choice.SetTopicScreenAt(i, *m_pCopyBuffer);
        else if (!bReplace)
            choice.InsertTopicScreenAt(i, *m_pCopyBuffer);
    }
    return 1;
}

// Each set's figure leaves out its topic screen count, and one entry per alarm and per topic
// screen is added for the whole array, taken from set 0. With 3 sets, 10 alarms and 5 screens, 15
// is added once and not three times.
int EXTDLanguageSetArray::CalculateMemoryRequirements(int nChoiceBytes) const
{
    int n = 0;
    for (const auto& pSet : m_Sets)
        n += pSet->CalculateMemoryRequirements(nChoiceBytes);
    if (GetSize() > 0)
        n += GetAt(0).GetNumberAlarms() + GetAt(0).GetMenuRef().GetTotalNumberTopicScreens();
    return n;
}

// Set 0 stands for all sets, because screens are added and deleted in step. An array without sets
// gives 0.
int EXTDLanguageSetArray::GetScreenLengthsTableLength() const
{
    return GetSize() > 0 ? GetAt(0).GetMenuRef().GetTotalNumberTopicScreens() : 0;
}

// Without a configuration among its containers the array answers 2, the same default a single set
// uses. The three getters below follow the same pattern with their own defaults.
int EXTDLanguageSetArray::GetHardwareVersion() const
{
    const auto* pConfig = static_cast<const ITDConfigurationContext*>(QueryContainer(g_tdConfigurationContextID));
    return pConfig != nullptr ? pConfig->GetHardwareVersion() : 2;
}

int EXTDLanguageSetArray::GetFontForConfiguration() const
{
    const auto* pConfig = static_cast<const ITDConfigurationContext*>(QueryContainer(g_tdConfigurationContextID));
    return pConfig != nullptr ? pConfig->GetTDQ1MessageFont() : TD_FONT_STANDARD;
}

int EXTDLanguageSetArray::GetNumberRowsPerAlarm() const
{
    const auto* pConfig = static_cast<const ITDConfigurationContext*>(QueryContainer(g_tdConfigurationContextID));
    return pConfig != nullptr ? pConfig->GetNumberRowsPerAlarm() : 2;
}

int EXTDLanguageSetArray::GetNumberRowsPerScreen() const
{
    const auto* pConfig = static_cast<const ITDConfigurationContext*>(QueryContainer(g_tdConfigurationContextID));
    return pConfig != nullptr ? pConfig->GetNumberRowsPerScreen() : 2;
}

// Writes the indexes and the count ahead of the sets, so Retrieve can check them before it builds
// anything. The copy buffer is not stored.
bool EXTDLanguageSetArray::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteLong(m_nCurrent);
    stream.WriteLong(m_nPrimary);
    stream.WriteDWord(static_cast<DWORD>(m_Sets.size()));
    for (const auto& pSet : m_Sets)
        pSet->Store(stream);
    return true;
}

// The sets are read into a local list, and a failing set ends the method by exception. In that
// case the array keeps its old sets and indexes, and the sets read so far are freed with the list.
bool EXTDLanguageSetArray::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const LONG nCurrent = stream.ReadLong();
    const LONG nPrimary = stream.ReadLong();
    const DWORD nSets = stream.ReadDWord();
    // An array names at least one set, and its indexes name sets of it.
    if (nSets == 0 || nSets > kMaxStoredSets || nCurrent < 0 || nPrimary < 0 || static_cast<DWORD>(nCurrent) >= nSets ||
        static_cast<DWORD>(nPrimary) >= nSets)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<std::unique_ptr<EXTDLanguageSet>> sets;
    for (DWORD i = 0; i < nSets; ++i)
    {
        auto pSet = NewSet();
        pSet->Retrieve(stream);
        sets.push_back(std::move(pSet));
    }
    m_Sets = std::move(sets);
    m_nCurrent = nCurrent;
    m_nPrimary = nPrimary;
    // The copied message belongs to the contents just replaced, so it is dropped with them.
    m_pCopyBuffer.reset();
    return true;
}

// The 13 fixed bytes are 1 for the version and 4 each for the current index, the primary index and
// the number of sets.
std::size_t EXTDLanguageSetArray::GetDescriptionParamSize() const
{
    std::size_t n = 13;
    for (const auto& pSet : m_Sets)
        n += pSet->GetDescriptionParamSize();
    return n;
}

// The caller's buffer must hold GetDescriptionParamSize bytes. Each set moves pOut on, so the next
// one starts directly behind it.
void EXTDLanguageSetArray::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 0);
    TDWriteDWord(pOut, static_cast<DWORD>(m_nCurrent));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nPrimary));
    TDWriteDWord(pOut, static_cast<DWORD>(m_Sets.size()));
    for (const auto& pSet : m_Sets)
        pSet->CreateDescriptionParam(pOut);
}

// Accepts version 0 only and returns 0 on bad input, leaving the array and pIn as they were. As in
// Retrieve, there must be at least one set and both indexes must lie below the count.
int EXTDLanguageSetArray::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return 0;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    LONG nCurrent = 0;
    LONG nPrimary = 0;
    DWORD nSets = 0;
    // The reads run from left to right and stop at the first failure, so no value is tested before
    // it was read. The negative check precedes the casts, which would turn -1 into a huge number.
    if (!head.ReadByte(nVersion) || nVersion != 0 || !head.ReadLong(nCurrent) || !head.ReadLong(nPrimary) ||
        !head.ReadDWord(nSets) || nSets == 0 || nSets > kMaxStoredSets || nCurrent < 0 || nPrimary < 0 ||
        static_cast<DWORD>(nCurrent) >= nSets || static_cast<DWORD>(nPrimary) >= nSets)
        return 0;
    const BYTE* pCursor = head.GetCurrent();
    std::vector<std::unique_ptr<EXTDLanguageSet>> sets;
    for (DWORD i = 0; i < nSets; ++i)
    {
        auto pSet = NewSet();
        // Each set moves pCursor behind its own data. If one fails, the local list frees the sets
        // read before it.
        if (!pSet->InitFromDescriptionParam(pCursor, pEnd))
            return 0;
        sets.push_back(std::move(pSet));
    }
    m_Sets = std::move(sets);
    m_nCurrent = nCurrent;
    m_nPrimary = nPrimary;
    // The caller's pointer moves only now, when nothing can fail any more.
    pIn = pCursor;
    return 1;
}
