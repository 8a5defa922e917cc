// EX_TDQ3WizardConfiguration: defaults, model rules, password and the V-memory block of a text display.
#include "Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h"

#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <afx/CException.h>
#include <afx/CFile.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>

// {ECBD5AFC-84DC-4E23-B54A-ABE32905601E}
const GUID g_tdWizardConfigurationID = {0xECBD5AFC, 0x84DC, 0x4E23, {0xB5, 0x4A, 0xAB, 0xE3, 0x29, 0x05, 0x60, 0x1E}};

PD_REGISTER_FACTORY(EX_TDQ3WizardConfiguration, g_tdWizardConfigurationID)

namespace
{
// Shared by all configurations in the process; being atomic, it can be read and set from different
// threads.
std::atomic<int> g_nDefaultPanelPassword{9173};
} // namespace

int EX_TDQ3WizardConfiguration::GetDefaultPanelPassword()
{
    return g_nDefaultPanelPassword.load();
}

// Affects only later uses of the default, in Empty and when a password is switched off.
// Configurations that already copied the old default keep it.
void EX_TDQ3WizardConfiguration::SetDefaultPanelPassword(int nPassword)
{
    g_nDefaultPanelPassword.store(nPassword);
}

// The language sets must exist before Empty runs, because Empty initializes them through the
// pointer.
EX_TDQ3WizardConfiguration::EX_TDQ3WizardConfiguration(PdObject* pContainer)
    : PdObject(pContainer), m_pLanguageSets(std::make_unique<EXTDLanguageSetArray>(this))
{
    Empty();
}

// Creates a language set array of its own first, since the assignment copies into the existing
// array and does not replace the pointer.
EX_TDQ3WizardConfiguration::EX_TDQ3WizardConfiguration(const EX_TDQ3WizardConfiguration& other)
    : PdObject(), ITDConfigurationContext(), m_pLanguageSets(std::make_unique<EXTDLanguageSetArray>(this))
{
    *this = other;
}

EX_TDQ3WizardConfiguration::~EX_TDQ3WizardConfiguration() = default;

// The copy constructor, Clone and Copy all come through here, so a new member has to be added to
// this list or copies will lose it.
EX_TDQ3WizardConfiguration& EX_TDQ3WizardConfiguration::operator=(const EX_TDQ3WizardConfiguration& other)
{
    if (this == &other)
        return *this;
    m_nStartingAddressOffset = other.m_nStartingAddressOffset;
    m_nEnablesAddressOffset = other.m_nEnablesAddressOffset;
    m_nMessagesAddressOffset = other.m_nMessagesAddressOffset;
    m_bFKeyFlag = other.m_bFKeyFlag;
    m_nFKeyByteOffset = other.m_nFKeyByteOffset;
    m_nFirstRow = other.m_nFirstRow;
    m_nLastRow = other.m_nLastRow;
    m_DataPageID = other.m_DataPageID;
    m_eHardwareVersion = other.m_eHardwareVersion;
    m_nRowsPerAlarm = other.m_nRowsPerAlarm;
    m_eTDQ1Font = other.m_eTDQ1Font;
    m_bAlarmsDominant = other.m_bAlarmsDominant;
    m_nOriginalMessageLength = other.m_nOriginalMessageLength;
    m_nTDQ1FontByte = other.m_nTDQ1FontByte;
    m_nUpdateRate = other.m_nUpdateRate;
    m_bPointerAtVW0 = other.m_bPointerAtVW0;
    m_bTimeOfDayMenu = other.m_bTimeOfDayMenu;
    m_bForceMenu = other.m_bForceMenu;
    m_bCartridgeMenu = other.m_bCartridgeMenu;
    m_bModeMenu = other.m_bModeMenu;
    m_bEditVMenu = other.m_bEditVMenu;
    m_bPasswordEnabled = other.m_bPasswordEnabled;
    m_bButtonPressIcon = other.m_bButtonPressIcon;
    m_nPassword = other.m_nPassword;
    *m_pLanguageSets = *other.m_pLanguageSets;
    // The copied sets must refer to this configuration and not to the one they came from.
    m_pLanguageSets->SetContainer(this);
    m_bCustomPanel = other.m_bCustomPanel;
    // Without a custom panel the picture data is not copied. The old m_Panel content may remain,
    // but drawing checks m_bCustomPanel first.
    if (other.m_bCustomPanel)
        m_Panel = other.m_Panel;
    m_Buttons = other.m_Buttons;
    m_strKeypadPath = other.m_strKeypadPath;
    m_strAlarmSubroutine = other.m_strAlarmSubroutine;
    m_strControlSubroutine = other.m_strControlSubroutine;
    m_strNewAlarmSubroutine = other.m_strNewAlarmSubroutine;
    m_strNewControlSubroutine = other.m_strNewControlSubroutine;
    m_nSavedAddress = other.m_nSavedAddress;
    return *this;
}

// Passing in the configuration's own array is allowed: the copy is skipped and only the container
// is set again.
int EX_TDQ3WizardConfiguration::UpdateLanguageSets(const EXTDLanguageSetArray& sets)
{
    if (&sets != m_pLanguageSets.get())
        *m_pLanguageSets = sets;
    m_pLanguageSets->SetContainer(this);
    return 1;
}

// A null source, or an object that does not answer to this class's GUID, leaves the configuration
// unchanged.
PdObject& EX_TDQ3WizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther =
            static_cast<const EX_TDQ3WizardConfiguration*>(pSource->QueryBase(g_tdWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

void* EX_TDQ3WizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdWizardConfigurationID || clsid == g_pdObjID)
        return const_cast<EX_TDQ3WizardConfiguration*>(this);
    // The context interface is a second base class and may lie at another address than the object,
    // so it needs its own cast. The result is a void pointer, and the caller must cast it to
    // exactly the type that belongs to the GUID.
    if (clsid == g_tdConfigurationContextID)
        return const_cast<ITDConfigurationContext*>(static_cast<const ITDConfigurationContext*>(this));
    return nullptr;
}

PdObject* EX_TDQ3WizardConfiguration::Factory()
{
    return PdMakeObject<EX_TDQ3WizardConfiguration>();
}

PdObject* EX_TDQ3WizardConfiguration::Clone() const
{
    return new EX_TDQ3WizardConfiguration(*this);
}

// Compares identity and not settings: two configurations with equal content but different
// identifiers differ. The saved address of the right-hand side also counts as a match, so swapping
// the operands can change the result.
bool EX_TDQ3WizardConfiguration::operator==(const EX_TDQ3WizardConfiguration& other) const
{
    return GetUniqueIdentifier() == other.GetUniqueIdentifier() || other.m_nSavedAddress == GetUniqueIdentifier();
}

void EX_TDQ3WizardConfiguration::Copy(const EX_TDQ3WizardConfiguration& other)
{
    m_nSavedAddress = -1;
    *this = other;
}

// Sets the defaults but keeps the starting address offset and derives the other two from it: a
// start of 100 gives enables at 114 and messages at 124.
void EX_TDQ3WizardConfiguration::Empty()
{
    m_DataPageID = Pd_ID();
    // Must be set before SetUseStandardPanel at the end, which picks the key layout by model.
    m_eHardwareVersion = 2;
    m_nRowsPerAlarm = 2;
    m_eTDQ1Font = 16;
    m_bPointerAtVW0 = 1;
    m_bTimeOfDayMenu = m_bForceMenu = m_bCartridgeMenu = m_bModeMenu = 1;
    m_bEditVMenu = 0;
    m_bPasswordEnabled = 1;
    m_bButtonPressIcon = 1;
    m_nOriginalMessageLength = 40;
    m_nTDQ1FontByte = 20;
    m_nUpdateRate = 0;
    m_bFKeyFlag = 0;
    m_nFKeyByteOffset = 0;
    m_nPassword = GetDefaultPanelPassword();
    m_bAlarmsDominant = 0;
    m_bCustomPanel = 0;
    m_nSavedAddress = -1;
    m_nEnablesAddressOffset = m_nStartingAddressOffset + 14;
    m_nMessagesAddressOffset = m_nStartingAddressOffset + 24;
    m_pLanguageSets->SetContainer(this);
    m_pLanguageSets->Initialize();
    m_pLanguageSets->SetCurrentLanguageSetIndex(0);
    SetUseStandardPanel();
}

bool EX_TDQ3WizardConfiguration::ValidateAnSetStartingAddressOffset(int nOffset)
{
    // Keeps the low 16 bits, so 65540 becomes 4 instead of being refused. The enables and messages
    // offsets are not moved along.
    m_nStartingAddressOffset = nOffset & 0xFFFF;
    return true;
}

// ---- model ----------------------------------------------------------------------------------

void EX_TDQ3WizardConfiguration::SetHardwareVersion(eTDQ3_HardwareVersion eVersion)
{
    // Choosing the same model again must change nothing, because the steps below can delete
    // messages and always return to the standard panel.
    if (eVersion == m_eHardwareVersion)
        return;
    // Model tests up to the assignment of m_eHardwareVersion still see the old model, so this
    // applies when leaving a TDQ1.
    if (IsTDQ1())
        SetNumberRowsPerAlarm(2);
    // Has to run before the version changes, as the decision compares the old model with the new
    // one.
    if (HardwareConversionWillRequireMessageDeletion(eVersion))
    {
        m_pLanguageSets->DeleteNonPrimaryLanguageSets();
        m_pLanguageSets->DeleteAllUserMessages();
    }
    if (eVersion == 3)
    {
        m_eTDQ1Font = 16;
        GetCurrentLanguageSetRef().SetCodePage(1);
    }
    m_pLanguageSets->ConvertToHardwareVersion(eVersion);
    m_eHardwareVersion = eVersion;
    // Comes after the version is stored, since the standard keys depend on it. A custom keypad is
    // given up with any change of model.
    SetUseStandardPanel();
}

// With neither alarms nor an operator menu there is nothing to lose, and the answer is false.
// Otherwise the models form groups: 0, 1 and 2 convert among themselves and 4 converts to 5, but 5
// to 4 needs deletion, as does any change to or from 3.
bool EX_TDQ3WizardConfiguration::HardwareConversionWillRequireMessageDeletion(eTDQ3_HardwareVersion eVersion) const
{
    if (!GetUseAlarms() && !GetUseOperatorMenu())
        return false;
    switch (m_eHardwareVersion)
    {
    case 3:
        return eVersion != 3;
    case 4:
        return eVersion != 4 && eVersion != 5;
    case 5:
        return eVersion != 5;
    default:
        return eVersion == 3 || eVersion == 4 || eVersion == 5;
    }
}

// Code pages that are not listed are accepted on every model. Page 2, for example, is refused on
// versions 3 and 4, and page 1 only on version 4.
bool EX_TDQ3WizardConfiguration::SupportsCodePage(int nCodePage) const
{
    switch (nCodePage)
    {
    case 0:
    case 128:
        return !IsTDQ5();
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 15:
        return m_eHardwareVersion != 4;
    case 2:
    case 6:
    case 11:
    case 13:
        return m_eHardwareVersion != 3 && m_eHardwareVersion != 4;
    default:
        return true;
    }
}

// Languages 1 and 6 are available on every model; version 4 offers no others.
bool EX_TDQ3WizardConfiguration::SupportsStandardPromptsLanguage(int nLanguage) const
{
    return nLanguage == 1 || nLanguage == 6 || m_eHardwareVersion != 4;
}

// Pages 0 and 128 are covered by the top bit of the high configuration byte. Any other page sets
// the top bit of the low byte and reserves 14 bytes instead of 12 in
// ValidateAnSetEnablesAddressOffset.
bool EX_TDQ3WizardConfiguration::AlternateCodePageNeeded() const
{
    const int nCodePage = m_pLanguageSets->GetCurrentLanguageSetRef().GetCodePage();
    return nCodePage != 0 && nCodePage != 128;
}

bool EX_TDQ3WizardConfiguration::NeedsFontPage() const
{
    return IsTDQ1() && !m_pLanguageSets->GetCurrentLanguageSetRef().CodePageIsMBCS();
}

int EX_TDQ3WizardConfiguration::GetMaxNumAlarms() const
{
    return IsTDQ1() ? 40 : 80;
}

// An unknown version, including 0, has no menu choices.
int EX_TDQ3WizardConfiguration::GetMaxNumMenuChoices() const
{
    switch (m_eHardwareVersion)
    {
    case 1:
    case 2:
    case 4:
    case 5:
        return 8;
    case 3:
        return 4;
    default:
        return 0;
    }
}

int EX_TDQ3WizardConfiguration::GetMaxNumLanguageSets() const
{
    return m_eHardwareVersion == 4 ? 2 : 10;
}

// Serves both as the limit for keys of a custom keypad and as the key count given to the keyboard
// encoders, so the two cannot drift apart.
int EX_TDQ3WizardConfiguration::GetMaxNumberKeyboardButtons() const
{
    return IsTDQ1() ? 14 : (IsTDQ5() ? 15 : 20);
}

int EX_TDQ3WizardConfiguration::GetMaxNumberEmbeddedDataPerMessage() const
{
    return IsTDQ1() ? 4 : 6;
}

int EX_TDQ3WizardConfiguration::GetMenuChoiceSizeInBytes() const
{
    return IsTDQ1() ? 16 : (IsTDQ5() ? 24 : 20);
}

int EX_TDQ3WizardConfiguration::GetNumCharactersPerEditCell() const
{
    return m_pLanguageSets->GetCurrentLanguageSetRef().CodePageIsMBCS() ? 2 : 1;
}

// TDQ5 loses two characters of each choice: 24 bytes give 22 characters, or 10 with a multi-byte
// code page. The 20-byte choice gives 20 or 10.
int EX_TDQ3WizardConfiguration::GetMenuChoiceSizeInChars() const
{
    return GetMenuChoiceSizeInBytes() / GetNumCharactersPerEditCell() - (IsTDQ5() ? 2 : 0);
}

int EX_TDQ3WizardConfiguration::GetNumberRowsPerScreen() const
{
    return (IsTDQ1() || IsTDQ5()) ? 4 : 2;
}

// ---- messages -------------------------------------------------------------------------------

bool EX_TDQ3WizardConfiguration::GetUseAlarms() const
{
    // The first set can answer for all of them because ValidateAndSetNumMessagePerSet brings every
    // set to the same number of alarms.
    return FirstSet().GetNumberAlarms() > 0;
}

bool EX_TDQ3WizardConfiguration::GetUseOperatorMenu() const
{
    return !FirstSet().GetMenuRef().IsEmpty();
}

int EX_TDQ3WizardConfiguration::GetNumberMenuChoices() const
{
    return FirstSet().GetMenuRef().GetNumberUsedMenuChoices();
}

int EX_TDQ3WizardConfiguration::GetTotalNumberTopicScreens() const
{
    return FirstSet().GetMenuRef().GetTotalNumberTopicScreens();
}

int EX_TDQ3WizardConfiguration::GetDefaultTopicScreen() const
{
    return FirstSet().GetMenuRef().GetDefaultTopicScreen();
}

// Refuses counts below 1 or above the model's maximum before touching anything. Otherwise every
// language set is filled with new messages or cut from the end until it has n alarms, so an alarm
// index means the same alarm in each language.
bool EX_TDQ3WizardConfiguration::ValidateAndSetNumMessagePerSet(int n)
{
    if (n < 1 || n > GetMaxNumAlarms())
        return false;
    for (int k = 0; k < m_pLanguageSets->GetSize(); ++k)
    {
        EXTDLanguageSet& set = m_pLanguageSets->GetAt(k);
        while (set.GetNumberAlarms() < n)
        {
            EX_TDQ3Message message(&set);
            // With a multi-byte code page a new message needs its cells set up in the two-byte
            // form before it is added.
            if (set.CodePageIsMBCS())
                message.InitializeMBCS();
            set.AddMessage(message);
        }
        while (set.GetNumberAlarms() > n)
            set.RemoveMessageAt(set.GetNumberAlarms() - 1);
    }
    return true;
}

bool EX_TDQ3WizardConfiguration::SetNumberRowsPerAlarm(int nRows)
{
    // Fewer rows mean that alarm text is cut, so raising the number again does not bring the lost
    // rows back.
    if (nRows < m_nRowsPerAlarm)
    {
        m_nRowsPerAlarm = nRows;
        m_pLanguageSets->ShortenAlarms();
        return true;
    }
    // Going up to four rows first gives every row of every alarm font 16. If that fails, the old
    // row count stays.
    if (m_nRowsPerAlarm < 4 && nRows == 4 && !m_pLanguageSets->SetFontForAllRowsOfAllAlarms(16))
        return false;
    m_nRowsPerAlarm = nRows;
    return true;
}

int EX_TDQ3WizardConfiguration::AddLanguageSetAsCopyOf(int i)
{
    const int nNew = m_pLanguageSets->AddLanguageSetAsCopy(i);
    // The current index is moved to the last set, so later calls that work on the current set edit
    // that one.
    m_pLanguageSets->SetCurrentLanguageSetIndex(m_pLanguageSets->GetSize() - 1);
    return nNew;
}

int EX_TDQ3WizardConfiguration::GetNumScreensForMenuChoiceAt(int i)
{
    EXTDOperatorMenu& menu = m_pLanguageSets->GetCurrentLanguageSetRef().GetMenuRef();
    return i >= 0 && i < menu.GetSize() ? menu.GetAt(i).GetNumberTopicScreens() : 0;
}

// ---- options and password -------------------------------------------------------------------

void EX_TDQ3WizardConfiguration::SetMenus(BOOL bTimeOfDay, BOOL bForce, BOOL bCartridge, BOOL bMode, BOOL bEditV)
{
    // Any nonzero BOOL is reduced to 1 because EncodeMenuEnablesByte shifts these values into
    // place. A raw 2 here would set the bit of the force menu.
    m_bTimeOfDayMenu = bTimeOfDay ? 1 : 0;
    m_bForceMenu = bForce ? 1 : 0;
    m_bCartridgeMenu = bCartridge ? 1 : 0;
    m_bModeMenu = bMode ? 1 : 0;
    m_bEditVMenu = bEditV ? 1 : 0;
}

int EX_TDQ3WizardConfiguration::SetEnablePassword(BOOL bEnable)
{
    m_bPasswordEnabled = bEnable ? 1 : 0;
    // Switching the password off discards the user's number, so switching it on again starts from
    // the default.
    if (!bEnable)
        m_nPassword = GetDefaultPanelPassword();
    return m_bPasswordEnabled;
}

bool EX_TDQ3WizardConfiguration::ValidateAndSetPassword(int nPassword)
{
    m_nPassword = nPassword;
    return true;
}

bool EX_TDQ3WizardConfiguration::ValidateAndSetPassword(const CString& text)
{
    // The leading decimal number; at most nine digits, so that it cannot overflow.
    const std::string in(text.GetString());
    int nValue = 0;
    // Stops at the first character that is not a digit: "12ab" gives 12, while "ab" and an empty
    // text give 0. The cast is needed because isdigit is undefined for negative char values.
    for (std::size_t i = 0; i < in.size() && i < 9 && std::isdigit(static_cast<unsigned char>(in[i])); ++i)
        nValue = nValue * 10 + (in[i] - '0');
    m_nPassword = nValue;
    return true;
}

CString EX_TDQ3WizardConfiguration::GetPasswordString() const
{
    // For the wizard's masked password field only; never written to a trace or dump.
    char szText[16];
    // Pads to four digits, so 7 shows as 0007. Longer numbers are not cut, and 16 characters hold
    // any 32-bit value.
    std::snprintf(szText, sizeof szText, "%04d", m_nPassword);
    return CString(szText);
}

// Gives -1 when no password is in use, which callers must tell apart from the valid number 0.
int EX_TDQ3WizardConfiguration::GetPasswordInt() const
{
    return m_bPasswordEnabled ? m_nPassword : -1;
}

// Clears the custom flag and rebuilds the keys for the current model, so the hardware version must
// be set before the call.
bool EX_TDQ3WizardConfiguration::SetUseStandardPanel()
{
    m_bCustomPanel = 0;
    if (IsTDQ1())
        m_Buttons.InitializeToStandardTDQ1CPanel();
    else if (IsTDQ5())
        m_Buttons.InitializeToStandardTDQ5CPanel();
    else
        m_Buttons.InitializeToStandardTDQ3CPanel();
    return true;
}

// Loads a keypad file, checks it against the current model and takes it over only if every check
// passes. On refusal the reason goes to pRefusal, which may be null, and the keypad in use stays.
bool EX_TDQ3WizardConfiguration::SetUseCustomPanel(const CString& path, KeypadRefusal* pRefusal)
{
    const auto refuse = [pRefusal](KeypadRefusal eWhy)
    {
        if (pRefusal != nullptr)
            *pRefusal = eWhy;
        return false;
    };
    // Cleared at the start so that a caller who reuses the variable does not see an old reason
    // after a success.
    if (pRefusal != nullptr)
        *pRefusal = KeypadRefusal::None;
    if (path.IsEmpty())
    {
        m_bCustomPanel = 0;
        m_strKeypadPath.Empty();
        return true;
    }
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone))
        return refuse(KeypadRefusal::CannotOpen);
    // The file's type tag names the display family it was drawn for; a tag of another known
    // family is refused before anything is read.
    char tag[4] = {};
    // A file that is too short or has an unknown tag is not refused here; the loader below decides
    // about it.
    if (file.Read(tag, sizeof tag) == sizeof tag && tag[3] == '\0')
    {
        const std::string family(tag, 3);
        const char* pszOwn = IsTDQ1() ? "TQ1" : IsTDQ5() ? "TQ5" : "TDP";
        if ((family == "TQ1" || family == "TDP" || family == "TQ5") && family != pszOwn)
            return refuse(KeypadRefusal::OtherFamily);
    }
    // The tag belongs to the data the loader expects, so the file goes back to the start.
    file.SeekToBegin();
    // Read into a keypad of its own: the one in use is replaced only by a keypad that loaded
    // and gave keys.
    CPanelData panel;
    // Stays false unless the load returns success, so both kinds of exception and a plain failure
    // end in the same refusal.
    bool bLoaded = false;
    try
    {
        CCompMemFile stream;
        stream.LoadFromFile(&file);
        bLoaded = panel.Load(stream, static_cast<BYTE>(m_eHardwareVersion));
    }
    catch (const CStatusException&)
    {
        bLoaded = false;
    }
    catch (CException* pError)
    {
        // MFC exceptions are thrown as pointers and have to be released by whoever catches them.
        pError->Delete();
        bLoaded = false;
    }
    if (!bLoaded)
        return refuse(KeypadRefusal::NotAKeypad);
    // Works on a copy, because the checks that follow can still refuse the keypad and m_Buttons
    // must not be half changed by then.
    EX_TDPanelButtonArray keys(m_Buttons);
    if (!keys.InitializeToCustomPanel(panel))
        return refuse(KeypadRefusal::NotAKeypad);
    // The display holds as many keys as its model does, on the cells of its key map: a keypad
    // with more keys (or a key numbered past them), or with a key off the map, could not be
    // encoded into the configuration when it is generated.
    const int nMaxKeys = GetMaxNumberKeyboardButtons();
    const int nMapCells = IsTDQ1() ? EX_TDPanelButtonArray::kTDQ1KeyMapSize : EX_TDPanelButtonArray::kTDQ3KeyMapSize;
    // The keys are numbered from 1 (a set-bit key and its shifted twin share a number).
    for (int i = 0; i < keys.GetNumButtons(); ++i)
    {
        const EX_TDPanelButton& key = *keys.GetButtonRefAt(i);
        if (key.m_nKey < 1 || key.m_nKey > nMaxKeys)
            return refuse(KeypadRefusal::TooManyKeys);
        for (int nCell : key.m_Cells)
            if (nCell < 0 || nCell >= nMapCells)
                return refuse(KeypadRefusal::OffTheKeyMap);
    }
    // A trial run of the encoding used for the generated block. The bytes are dropped; only the
    // success counts, so that a keypad which cannot be encoded is refused now and not at
    // generation.
    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    if (!(IsTDQ1() ? keys.EncodeTDQ1KeyboardDescription(nMaxKeys, keyMap, functions)
                   : keys.EncodeTDQ3KeyboardDescription(nMaxKeys, keyMap, functions)))
        return refuse(KeypadRefusal::NotAKeypad);
    // Nothing below can refuse any more, so the picture, the keys, the flag and the path change
    // together.
    m_Panel = panel;
    m_Buttons = keys;
    m_bCustomPanel = 1;
    m_strKeypadPath = path;
    return true;
}

bool EX_TDQ3WizardConfiguration::DrawKeyboardBackground(ITDPanelCanvas& canvas, const RECT& rect)
{
    // Standard panels have no picture of their own here, and false tells the caller that none was
    // drawn. For a custom panel the result depends on whether it has a background picture.
    if (!m_bCustomPanel)
        return false;
    m_Panel.DrawBackground(canvas, rect, static_cast<BYTE>(m_eHardwareVersion));
    return m_Panel.HasBackgroundPicture();
}

CString EX_TDQ3WizardConfiguration::GetSetBitButtonNameAt(int i)
{
    const EX_TDPanelButton* pKey = m_Buttons.GetSetBitButtonRefAt(i);
    return pKey != nullptr ? pKey->m_strName : CString();
}

CString EX_TDQ3WizardConfiguration::GetSetBitButtonSymbolNameAt(int i)
{
    const EX_TDPanelButton* pKey = m_Buttons.GetSetBitButtonRefAt(i);
    return pKey != nullptr ? pKey->m_strSymbolName : CString();
}

bool EX_TDQ3WizardConfiguration::SetSetBitButtonSymbolNameAt(int i, const CString& name)
{
    // An index without a key is ignored, and the result is true either way.
    if (EX_TDPanelButton* pKey = m_Buttons.GetSetBitButtonRefAt(i))
        pKey->m_strSymbolName = name;
    return true;
}

CString EX_TDQ3WizardConfiguration::GetSetBitButtonActionAt(int i)
{
    const EX_TDPanelButton* pKey = m_Buttons.GetSetBitButtonRefAt(i);
    // A missing key gets the same text as a key whose action is 0.
    return TDLoadText(pKey != nullptr && pKey->m_nAction ? 18620 : 18619);
}

bool EX_TDQ3WizardConfiguration::SetSetBitButtonActionAt(int i, const CString& text)
{
    // The reverse of GetSetBitButtonActionAt: only the exact text 18619 gives 0, anything else
    // gives 1. The text must therefore come from the same resource.
    if (EX_TDPanelButton* pKey = m_Buttons.GetSetBitButtonRefAt(i))
        pKey->m_nAction = std::string(text.GetString()) == TDLoadText(18619).GetString() ? 0 : 1;
    return true;
}

// Compares the key's symbol with all other set-bit keys and with the alarm symbols of the current
// language set. Case matters, and an empty symbol clashes with another empty one.
bool EX_TDQ3WizardConfiguration::IsButtonSymbolAtIndexUnique(int i)
{
    const std::string symbol(GetSetBitButtonSymbolNameAt(i).GetString());
    for (int k = 0; k < GetNumSetBitButtons(); ++k)
    {
        if (k != i && symbol == GetSetBitButtonSymbolNameAt(k).GetString())
            return false;
    }
    const EXTDLanguageSet& set = m_pLanguageSets->GetCurrentLanguageSetRef();
    for (int m = 0; m < set.GetNumberAlarms(); ++m)
    {
        const EX_TDQ3Message& message = set.GetMessageRefAt(m);
        if (symbol == message.GetSymbolicName().GetString())
            return false;
        // The acknowledge name counts only while the alarm requires acknowledgement, so a leftover
        // name does not block a key.
        if (message.GetRequireAcknowledge() && symbol == message.GetAckSymbolicName().GetString())
            return false;
        for (int d = 0; d < message.GetDataCount(); ++d)
        {
            if (symbol == message.GetDataRefAt(d).GetEditNotifySymbol().GetString())
                return false;
        }
    }
    return true;
}

void EX_TDQ3WizardConfiguration::EncodeSetBitKeyModeBytes(std::vector<BYTE>& bytes) const
{
    // Keys and their shifted twins are both counted, which makes 40 for the larger models. TDQ5
    // also uses 40, although it has only 15 keys, while TDQ1 counts its 14 keys once.
    const int nCount = IsTDQ1() ? GetMaxNumberKeyboardButtons() : (IsTDQ5() ? 40 : 2 * GetMaxNumberKeyboardButtons());
    m_Buttons.EncodeSetBitKeyModeBytes(nCount, bytes);
}

bool EX_TDQ3WizardConfiguration::EncodeKeyboardDescription(std::vector<BYTE>& keyMap,
                                                           std::vector<BYTE>& functions) const
{
    if (IsTDQ1())
        return m_Buttons.EncodeTDQ1KeyboardDescription(GetMaxNumberKeyboardButtons(), keyMap, functions);
    return m_Buttons.EncodeTDQ3KeyboardDescription(GetMaxNumberKeyboardButtons(), keyMap, functions);
}

// ---- V-memory block -------------------------------------------------------------------------

int EX_TDQ3WizardConfiguration::GetParameterBlockLength() const
{
    // First link of the address chain. The block holds, in order, parameters, keyboard definition,
    // language set directory, alarm enables block, message flags, alarm lengths, screen lengths
    // and language sets. Each offset method adds the length of the part before it, so a wrong
    // length moves everything behind it.
    return IsTDQ1() ? 19 : 22;
}

int EX_TDQ3WizardConfiguration::GetParamBlockVersion() const
{
    return IsTDQ1() ? 100 : (IsTDQ5() ? 40 : 1);
}

int EX_TDQ3WizardConfiguration::GetKeyboardDefinitionLength() const
{
    // The standard panel takes no room in the block, so the directory then follows the parameters
    // directly: with a start of 100 and 22 parameter bytes, both offsets are 122.
    if (!m_bCustomPanel)
        return 0;
    return IsTDQ1() ? 70 : (IsTDQ5() ? 30 : 120);
}

int EX_TDQ3WizardConfiguration::GetAlarmLengthsTableLength() const
{
    // Only TDQ5 has the two length tables, with one byte per alarm in this one. For other models
    // the length is 0 and the chain passes over them.
    return IsTDQ5() ? GetNumberAlarms() : 0;
}

int EX_TDQ3WizardConfiguration::GetScreenLengthsTableLength() const
{
    return IsTDQ5() ? FirstSet().GetMenuRef().GetScreenLengthsTableLength() : 0;
}

int EX_TDQ3WizardConfiguration::GetAlarmByteCount(int i) const
{
    return FirstSet().GetMessageRefAt(i).GetActualBytesInAlarmMessage();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForKeyboardDefinition() const
{
    return m_nStartingAddressOffset + GetParameterBlockLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForLanguageSetsDirectory() const
{
    return GetAddressOffsetForKeyboardDefinition() + GetKeyboardDefinitionLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForAlarmEnablesBlock() const
{
    return GetAddressOffsetForLanguageSetsDirectory() +
           m_pLanguageSets->GetSize() * FirstSet().GetDirectoryEntryLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForAlarmEnableAt(int i) const
{
    // A bit address, byte times 8 plus bit. The first byte of the block is skipped and alarms run
    // from the top bit down. With the block at 100, alarm 0 is bit 7 of byte 101, which is 815,
    // and alarm 9 is bit 6 of byte 102, which is 822.
    const int nByte = GetAddressOffsetForAlarmEnablesBlock() + 1 + i / 8;
    return nByte * 8 + (7 - i % 8);
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForKeyFlags() const
{
    return GetAddressOffsetForAlarmEnablesBlock() + 1 + GetAlarmEnableBitsLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForSetBitButtonBits() const
{
    // One byte further than the key flags, which take the byte directly behind the enable bits.
    return GetAddressOffsetForAlarmEnablesBlock() + 2 + GetAlarmEnableBitsLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForSetBitButtonAt(int nButton, BOOL bShifted) const
{
    // Buttons are numbered from 1 and, unlike alarms, run from the lowest bit up. With the bits at
    // byte 50, button 10 has k = 9 and the address 51 * 8 + 1 = 409.
    int k = nButton - 1;
    // Shifted keys follow the plain ones. On TDQ5 they start at a fixed 20, so shifted button 1 is
    // bit 20 and the bits from 15 to 19 belong to no key.
    if (bShifted)
        k = IsTDQ5() ? nButton + 19 : GetMaxNumberKeyboardButtons() + nButton - 1;
    return (GetAddressOffsetForSetBitButtonBits() + k / 8) * 8 + k % 8;
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForCurrentLanguageSetByte() const
{
    // The language set byte and the topic screen byte are the last two of the enables block, so
    // they are found from its end.
    return GetAddressOffsetForAlarmEnablesBlock() + GetAlarmEnableBlockLength() - 2;
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForCurrentTopicScreenByte() const
{
    return GetAddressOffsetForAlarmEnablesBlock() + GetAlarmEnableBlockLength() - 1;
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForMessageFlagsBlock() const
{
    return GetAddressOffsetForAlarmEnablesBlock() + GetAlarmEnableBlockLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForAlarmAckAt(int i) const
{
    // Each alarm has one flag byte, with the acknowledge bit on top and the data items from bit 0.
    // At most six items per message keep the two apart. With the flags at 200, alarm 2 has its
    // acknowledge bit at 1623 and item 1 at 1617.
    return (GetAddressOffsetForMessageFlagsBlock() + i) * 8 + 7;
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForAlarmDataEditNotifyAt(int i, int d) const
{
    return (GetAddressOffsetForMessageFlagsBlock() + i) * 8 + d;
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForScreenDataEditNotifyAt(int j, int d) const
{
    // The flag bytes of the topic screens follow those of all alarms, so adding an alarm moves
    // them.
    return (GetAddressOffsetForMessageFlagsBlock() + GetNumberAlarms() + j) * 8 + d;
}

int EX_TDQ3WizardConfiguration::GetStartingAddressOffsetForAlarmLengthsTable() const
{
    return GetAddressOffsetForMessageFlagsBlock() + GetNumberAlarms() + GetTotalNumberTopicScreens();
}

int EX_TDQ3WizardConfiguration::GetStartingAddressOffsetForScreenLengthsTable() const
{
    return GetStartingAddressOffsetForAlarmLengthsTable() + GetAlarmLengthsTableLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForLanguageSets() const
{
    return GetStartingAddressOffsetForScreenLengthsTable() + GetScreenLengthsTableLength();
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForLanguageSetAt(int k) const
{
    // Multiplies by the size of the first set, so every set has to need the same number of bytes
    // for its messages.
    return GetAddressOffsetForLanguageSets() +
           k * FirstSet().CalculateMemoryRequiredForMessages(GetMenuChoiceSizeInBytes());
}

int EX_TDQ3WizardConfiguration::GetStartingAddressOffsetForAlarms() const
{
    return GetAddressOffsetForLanguageSetAt(m_pLanguageSets->GetCurrentLanguageSetIndex());
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForAlarmAt(int i) const
{
    // Alarms can differ in length, so the lengths of all earlier ones are added up. An index equal
    // to the number of alarms is allowed and gives the end of the alarms, where the operator menu
    // starts.
    int nOffset = GetStartingAddressOffsetForAlarms();
    for (int k = 0; k < i; ++k)
        nOffset += GetAlarmByteCount(k);
    return nOffset;
}

int EX_TDQ3WizardConfiguration::GetStartingAddressOffsetForOperatorMenu() const
{
    return GetAddressOffsetForAlarmAt(GetNumberAlarms());
}

int EX_TDQ3WizardConfiguration::GetStartingAddressOffsetForTopicScreens() const
{
    // Each menu choice takes one byte more than its text.
    return GetStartingAddressOffsetForOperatorMenu() + GetNumberMenuChoices() * (GetMenuChoiceSizeInBytes() + 1);
}

int EX_TDQ3WizardConfiguration::GetAddressOffsetForTopicScreenAt(int j) const
{
    const EXTDOperatorMenu& menu = m_pLanguageSets->GetCurrentLanguageSetRef().GetMenuRef();
    int nOffset = GetStartingAddressOffsetForTopicScreens();
    // j counts screens across all choices, and g is that running number. With choices of 2 and 3
    // screens, j = 3 adds both screens of the first choice and the first screen of the second.
    int g = 0;
    for (int c = 0; c < menu.GetSize() && g < j; ++c)
    {
        const EXTDMenuChoice& choice = menu.GetAt(c);
        for (int s = 0; s < choice.GetNumberTopicScreens() && g < j; ++s, ++g)
            nOffset += choice.GetTopicScreenRefAt(s).GetActualBytesInScreenMessage();
    }
    return nOffset;
}

int EX_TDQ3WizardConfiguration::CalculateMessageEnablesBlockSize() const
{
    // One bit per alarm, rounded up to whole bytes: 8 alarms need 1 byte and 9 need 2.
    return (GetNumberAlarms() + 7) / 8;
}

int EX_TDQ3WizardConfiguration::CalculateMessageTextBlockSize() const
{
    int n = 0;
    for (int i = 0; i < GetNumberAlarms(); ++i)
        n += GetAlarmByteCount(i);
    return n;
}

int EX_TDQ3WizardConfiguration::CalculateConfigSize() const
{
    if (m_eHardwareVersion == 0)
        return 1;
    int n = GetParameterBlockLength() + GetAlarmEnableBlockLength();
    // Counts 120 bytes on every model, the largest value GetKeyboardDefinitionLength can give.
    if (m_bCustomPanel)
        n += 120;
    if (IsTDQ5())
        n += GetNumberAlarms() + GetTotalNumberTopicScreens();
    return n + m_pLanguageSets->CalculateMemoryRequirements(GetMenuChoiceSizeInBytes());
}

BYTE EX_TDQ3WizardConfiguration::EncodeMenuEnablesByte() const
{
    // Relies on each flag being exactly 0 or 1. The defaults, with all menus on except V editing,
    // give 0x0F.
    return static_cast<BYTE>(m_bTimeOfDayMenu | (m_bForceMenu << 1) | (m_bCartridgeMenu << 2) | (m_bModeMenu << 3) |
                             (m_bEditVMenu << 4));
}

BYTE EX_TDQ3WizardConfiguration::EncodeModeByte() const
{
    BYTE value = 0;
    if (IsTDQ5())
    {
        // TDQ5 needs two bits for the row count, so its other flags sit one bit higher than on the
        // other models. Two rows, alarms not dominant and the key icon on give 0x0D here, but 0x07
        // below before the TDQ1 font bit is added.
        value = static_cast<BYTE>(m_nRowsPerAlarm == 4 ? 2 : (m_nRowsPerAlarm == 2 ? 1 : 0));
        if (!m_bAlarmsDominant)
            value |= 0x04;
        if (m_bButtonPressIcon)
            value |= 0x08;
        return value;
    }
    if (m_nRowsPerAlarm == 2)
        value |= 0x01;
    if (!m_bAlarmsDominant)
        value |= 0x02;
    if (m_bButtonPressIcon)
        value |= 0x04;
    if (IsTDQ1() && m_eTDQ1Font == 16)
        value |= 0x08;
    return value;
}

void EX_TDQ3WizardConfiguration::EncodeAlarmLengthsTable(std::vector<BYTE>& bytes) const
{
    bytes.clear();
    // An entry is a single byte, so an alarm has to stay below 256 bytes for its length to be
    // stored in full.
    for (int i = 0; i < GetNumberAlarms(); ++i)
        bytes.push_back(static_cast<BYTE>(GetAlarmByteCount(i)));
}

void EX_TDQ3WizardConfiguration::EncodeTopicScreenLengthsTable(std::vector<BYTE>& bytes) const
{
    FirstSet().GetMenuRef().EncodeTopicScreenLengthsTable(bytes);
}

void EX_TDQ3WizardConfiguration::EncodeAlarmAt(int i, std::vector<BYTE>& bytes)
{
    EX_TDQ3Message& alarm = GetMessageRefAt(i);
    // TDQ5 reads the lengths from a table and has its own encoding; other models get a string
    // encoded for the byte count that the address calculation uses, so text and offsets agree.
    if (IsTDQ5())
        alarm.EncodeTDQ5AlarmString(bytes);
    else
        alarm.EncodeMessageString(GetAlarmByteCount(i), bytes);
}

void EX_TDQ3WizardConfiguration::EncodeMenuChoiceAt(int i, std::vector<BYTE>& bytes, int nFirstScreen) const
{
    const EXTDOperatorMenu& menu = m_pLanguageSets->GetCurrentLanguageSetRef().GetMenuRef();
    menu.GetAt(i).EncodeMenuChoice(bytes, IsTDQ5() ? 24 : GetMenuChoiceSizeInBytes(), nFirstScreen);
}

void EX_TDQ3WizardConfiguration::EncodeTopicScreenAt(int j, std::vector<BYTE>& bytes)
{
    EX_TDQ3Message& screen = m_pLanguageSets->GetCurrentLanguageSetRef().GetMenuRef().GetTopicScreenRefAt(j);
    if (IsTDQ5())
        screen.EncodeTDQ5ScreenString(bytes);
    else
        screen.EncodeMessageString(screen.GetActualBytesInScreenMessage(), bytes);
}

BYTE EX_TDQ3WizardConfiguration::EncodeHighConfigByte() const
{
    const EXTDLanguageSet& set = m_pLanguageSets->GetCurrentLanguageSetRef();
    // Update rate in bits 0 to 3, language in bits 4 to 6, code page 128 in bit 7. Rate 3,
    // language 2 and page 128 give 0xA3.
    BYTE value = static_cast<BYTE>((m_nUpdateRate & 0x0F) | ((set.GetLanguageSet() & 0x07) << 4));
    if (set.GetCodePage() == 128)
        value |= 0x80;
    return value;
}

BYTE EX_TDQ3WizardConfiguration::EncodeLowConfigByte() const
{
    // With force and time-of-day menu, password on, a length other than 20 and page 0, the result
    // is 0x71.
    BYTE value = GetOriginalTDMessageLength() != 20 ? 0x01 : 0x00;
    if (m_bForceMenu)
        value |= 0x10;
    if (m_bTimeOfDayMenu)
        value |= 0x20;
    if (m_bPasswordEnabled)
        value |= 0x40;
    if (AlternateCodePageNeeded())
        value |= 0x80;
    return value;
}

bool EX_TDQ3WizardConfiguration::ValidateAndDecodeHighConfigByte(BYTE byte)
{
    EXTDLanguageSet& set = m_pLanguageSets->GetCurrentLanguageSetRef();
    set.SetLanguageSet((byte >> 4) & 0x07);
    m_nUpdateRate = byte & 0x0F;
    // Sets page 0 or 128 in any case, so this byte has to be decoded before the low one; the other
    // way round, the alternate page set there would be lost.
    set.SetCodePage((byte & 0x80) ? 128 : 0);
    return true;
}

bool EX_TDQ3WizardConfiguration::ValidateAndDecodeLowConfigByte(BYTE byte)
{
    m_bTimeOfDayMenu = (byte & 0x20) ? 1 : 0;
    m_bForceMenu = (byte & 0x10) ? 1 : 0;
    // Goes through the setter, so a byte without the password bit also resets the number to the
    // default.
    SetEnablePassword((byte & 0x40) ? TRUE : FALSE);
    SetNumberRowsPerAlarm((byte & 0x01) ? 2 : 1);
    // The byte only says that an alternate page is in use and not which one, so page 1 is taken.
    if (byte & 0x80)
        m_pLanguageSets->GetCurrentLanguageSetRef().SetCodePage(1);
    return true;
}

bool EX_TDQ3WizardConfiguration::ValidateEncodedFKeyByte(int nValue)
{
    // The byte is the mode (its top bit) and the offset of the keys' memory byte: an offset
    // without the top bit is kept too, or a byte written as 5 would read back as 0.
    m_bFKeyFlag = nValue >= 128 ? 1 : 0;
    m_nFKeyByteOffset = nValue & 0x7F;
    return true;
}

bool EX_TDQ3WizardConfiguration::ValidateAndSetFKeyByteOffest(int nOffset)
{
    m_nFKeyByteOffset = nOffset;
    return true;
}

bool EX_TDQ3WizardConfiguration::ValidateAnSetEnablesAddressOffset(int x)
{
    const int s = m_nStartingAddressOffset;
    const int e = CalculateMessageEnablesBlockSize();
    // A block placed below the parameters must end at least one byte before them. With a start of
    // 100 and 9 alarms the block has 2 bytes, so 97 is accepted and 98 is refused.
    if (x < s && x + e >= s)
        return false;
    // From the start upward, the first 12 or 14 bytes belong to the parameters. The offset is
    // stored only when both tests pass, so a refusal keeps the old one.
    if (x >= s && x < s + (AlternateCodePageNeeded() ? 14 : 12))
        return false;
    m_nEnablesAddressOffset = x;
    return true;
}

// Checks the text block against the parameters and then against the enables block. It uses the
// stored enables offset, so that one should be set first; moving the enables later does not repeat
// this check.
bool EX_TDQ3WizardConfiguration::ValidateAnSetMessagesAddressOffset(int x)
{
    const int s = m_nStartingAddressOffset;
    const int t = CalculateMessageTextBlockSize();
    const int e = CalculateMessageEnablesBlockSize();
    if (x < s && x + t >= s)
        return false;
    if (x >= s && x < s + 14)
        return false;
    const int n = m_nEnablesAddressOffset;
    // Here the text may end exactly where the enables begin: with enables at 200 and 80 bytes of
    // text, 120 fits and 121 does not.
    if (x < n && x + t > n)
        return false;
    if (x >= n && x < n + e)
        return false;
    m_nMessagesAddressOffset = x;
    return true;
}
