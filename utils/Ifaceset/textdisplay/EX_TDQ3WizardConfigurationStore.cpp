// EX_TDQ3WizardConfiguration: the text display part of the project-stream record and of the
// description parameter.
#include "Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

namespace
{
// The texts of the description parameter are read into a buffer of 260 bytes.
constexpr std::size_t kMaxParamText = 259;
// The first byte of a record: 0 for the TD Q3 models, 1 for TD Q1C and TD Q5C, 2 for the
// first-generation TD Q3 whose record ends with the places of its blocks and its function key
// byte (records of that display written before carry 0 and keep reading without them).
constexpr BYTE kFirstGenerationRecord = 2;
} // namespace

// The byte depends on the model: rows per alarm for TDQ5, characters per message for the others.
// Store and CreateDescriptionParam both write it and ApplyMessageLengthByte turns it back, so the
// two methods must change together.
BYTE EX_TDQ3WizardConfiguration::EncodeMessageLengthByte() const
{
    // The first-generation display's messages are 20 or 40 characters by its rows per alarm.
    if (m_eHardwareVersion == 0)
        return static_cast<BYTE>(GetOriginalTDMessageLength());
    if (IsTDQ5())
        return static_cast<BYTE>(m_nRowsPerAlarm);
    const bool bOneRow = m_nRowsPerAlarm == 1;
    // Font 17 gives 12 characters to a row and any other font 16, so two rows with font 17 give
    // 24.
    if (IsTDQ1())
        return static_cast<BYTE>(m_eTDQ1Font == 17 ? (bOneRow ? 12 : 24) : (bOneRow ? 16 : 32));
    return static_cast<BYTE>(bOneRow ? 20 : 40);
}

// Undoes EncodeMessageLengthByte. m_eHardwareVersion must already be set, because it decides how m
// is understood; nFontByte counts only for TDQ1.
void EX_TDQ3WizardConfiguration::ApplyMessageLengthByte(BYTE m, BYTE nFontByte)
{
    if (m_eHardwareVersion == 0)
    {
        m_nOriginalMessageLength = m;
        m_nRowsPerAlarm = m == 20 ? 1 : 2;
        return;
    }
    if (IsTDQ5())
    {
        m_nRowsPerAlarm = m;
        return;
    }
    m_nOriginalMessageLength = m;
    if (IsTDQ1())
    {
        m_nTDQ1FontByte = nFontByte;
        m_eTDQ1Font = nFontByte == 12 ? 17 : 16;
        // The one-row length depends on the font byte: 12 with font byte 12, otherwise 16. So m =
        // 24 with font byte 12 gives two rows, and m = 16 with font byte 16 gives one.
        m_nRowsPerAlarm = (m == (nFontByte == 12 ? 12 : 16)) ? 1 : 2;
        return;
    }
    m_nRowsPerAlarm = m == 20 ? 1 : 2;
}

// Fields go out without tags in the order in which Retrieve takes them, so a field added or moved
// here needs the same change there.
bool EX_TDQ3WizardConfiguration::Store(IRecordStream& stream) const
{
    const bool bFirstGeneration = m_eHardwareVersion == 0;
    stream.WriteByte(bFirstGeneration ? kFirstGenerationRecord : (IsTDQ1() || IsTDQ5() ? 1 : 0));
    stream.WriteByte(static_cast<BYTE>(m_eHardwareVersion));
    stream.WriteByte(static_cast<BYTE>(m_bAlarmsDominant));
    stream.WriteByte(EncodeMessageLengthByte());
    if (IsTDQ1())
        stream.WriteByte(m_eTDQ1Font == 16 ? 16 : 12);
    for (int flag : {m_nUpdateRate, m_bPointerAtVW0, m_bTimeOfDayMenu, m_bForceMenu, m_bCartridgeMenu, m_bModeMenu,
                     m_bEditVMenu, m_bPasswordEnabled, m_bButtonPressIcon})
        stream.WriteByte(static_cast<BYTE>(flag));
    stream.WriteLong(m_nPassword);
    m_pLanguageSets->Store(stream);
    stream.WriteWordString(m_strAlarmSubroutine);
    stream.WriteWordString(m_strControlSubroutine);
    stream.WriteByte(static_cast<BYTE>(m_bCustomPanel));
    // The panel and the keypad path take space only when the flag just written is nonzero, which
    // Retrieve tests before it reads them.
    if (m_bCustomPanel)
    {
        m_Panel.Save(stream);
        stream.WriteWordString(m_strKeypadPath);
    }
    m_Buttons.Store(stream);
    if (bFirstGeneration)
    {
        stream.WriteWord(static_cast<WORD>(m_nEnablesAddressOffset));
        stream.WriteWord(static_cast<WORD>(m_nMessagesAddressOffset));
        stream.WriteByte(GetEncodedFKeyByte());
    }
    return true;
}

bool EX_TDQ3WizardConfiguration::Retrieve(IRecordStream& stream)
{
    const BYTE lead = stream.ReadByte();
    if (lead > kFirstGenerationRecord)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // Read into a copy: a record refused half way leaves this configuration as it was.
    EX_TDQ3WizardConfiguration read(*this);
    // The version has to be known first: the font byte, the meaning of the length byte and the
    // loading of the panel all depend on it.
    read.m_eHardwareVersion = stream.ReadByte();
    // Lead byte 2 promises the extra fields at the end, which Store writes only for version 0.
    if (lead == kFirstGenerationRecord && read.m_eHardwareVersion != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    read.m_bAlarmsDominant = stream.ReadByte();
    const BYTE m = stream.ReadByte();
    const BYTE nFont = read.IsTDQ1() ? stream.ReadByte() : 0;
    read.ApplyMessageLengthByte(m, nFont);
    int* flags[] = {&read.m_nUpdateRate, &read.m_bPointerAtVW0,    &read.m_bTimeOfDayMenu,
                    &read.m_bForceMenu,  &read.m_bCartridgeMenu,   &read.m_bModeMenu,
                    &read.m_bEditVMenu,  &read.m_bPasswordEnabled, &read.m_bButtonPressIcon};
    // The pointers stand in the order of the flag list in Store; each value comes back as 0 to
    // 255.
    for (int* pFlag : flags)
        *pFlag = stream.ReadByte();
    read.m_nPassword = stream.ReadLong();
    read.m_pLanguageSets->Retrieve(stream);
    TDReadBoundedWordString(stream, read.m_strAlarmSubroutine, EX_TDQ3Message::kMaxNameLength);
    TDReadBoundedWordString(stream, read.m_strControlSubroutine, EX_TDQ3Message::kMaxNameLength);
    read.m_bCustomPanel = stream.ReadByte();
    if (read.m_bCustomPanel)
    {
        // A keypad of a newer layout leaves the rest of the record unreadable.
        if (!read.m_Panel.Load(stream, static_cast<BYTE>(read.m_eHardwareVersion)))
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        TDReadBoundedWordString(stream, read.m_strKeypadPath, kMaxParamText);
    }
    read.m_Buttons.Retrieve(stream);
    // A version 0 record with a lower lead byte stops before these fields, and the values copied
    // from this configuration remain.
    if (lead == kFirstGenerationRecord)
    {
        read.m_nEnablesAddressOffset = stream.ReadWord();
        read.m_nMessagesAddressOffset = stream.ReadWord();
        read.ValidateEncodedFKeyByte(stream.ReadByte());
    }
    *this = read;
    return true;
}

// Has to equal the number of bytes CreateDescriptionParam writes, so a field added there must be
// counted here.
std::size_t EX_TDQ3WizardConfiguration::GetDescriptionParamSize() const
{
    int nButtons = 0;
    m_Buttons.GetDescriptionParamSize(&nButtons);
    // 5 head bytes, the font byte of TDQ1, 13 for nine flag bytes and the 4-byte password, 1 for
    // the custom panel byte, and 12 for the 4-byte lengths of three texts. Texts of 10, 5 and 5
    // characters thus add 32.
    return 5 + (IsTDQ1() ? 1 : 0) + 13 + m_pLanguageSets->GetDescriptionParamSize() + 1 +
           static_cast<std::size_t>(nButtons) + 12 + static_cast<std::size_t>(m_strKeypadPath.GetLength()) +
           static_cast<std::size_t>(m_strAlarmSubroutine.GetLength()) +
           static_cast<std::size_t>(m_strControlSubroutine.GetLength());
}

// The buffer must hold GetDescriptionParamSize() bytes. The custom panel flag is written but not
// the panel itself, and the first-generation extra fields of Store have no place here.
void EX_TDQ3WizardConfiguration::CreateDescriptionParam(BYTE*& pOut) const
{
    BYTE* pStart = pOut;
    TDWriteByte(pOut, IsTDQ5() ? 1 : 0);
    TDWriteByte(pOut, 1);
    TDWriteByte(pOut, static_cast<BYTE>(m_eHardwareVersion));
    TDWriteByte(pOut, static_cast<BYTE>(m_bAlarmsDominant));
    TDWriteByte(pOut, EncodeMessageLengthByte());
    if (IsTDQ1())
        TDWriteByte(pOut, m_eTDQ1Font == 16 ? 16 : 12);
    for (int flag : {m_nUpdateRate, m_bPointerAtVW0, m_bTimeOfDayMenu, m_bForceMenu, m_bCartridgeMenu, m_bModeMenu,
                     m_bEditVMenu, m_bPasswordEnabled, m_bButtonPressIcon})
        TDWriteByte(pOut, static_cast<BYTE>(flag));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nPassword));
    m_pLanguageSets->CreateDescriptionParam(pOut);
    TDWriteByte(pOut, static_cast<BYTE>(m_bCustomPanel));
    m_Buttons.CreateDescriptionParam(pOut);
    TDWriteLongString(pOut, m_strKeypadPath);
    TDWriteLongString(pOut, m_strAlarmSubroutine);
    TDWriteLongString(pOut, m_strControlSubroutine);
    // The cursor goes back to the start, so a caller that wants to write on must add the size
    // itself.
    pOut = pStart;
}

// Both the assignment to this configuration and the move of pIn come last, after all reads have
// succeeded.
bool EX_TDQ3WizardConfiguration::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return false;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nMajor = 0;
    BYTE nMinor = 0;
    BYTE nVersion = 0;
    BYTE bDominant = 0;
    BYTE m = 0;
    if (!head.ReadByte(nMajor) || nMajor > 1 || !head.ReadByte(nMinor) || !head.ReadByte(nVersion) ||
        !head.ReadByte(bDominant) || !head.ReadByte(m))
        return false;
    EX_TDQ3WizardConfiguration read(*this);
    read.Empty();
    read.m_eHardwareVersion = nVersion;
    read.m_bAlarmsDominant = bDominant;
    BYTE nFont = 0;
    if (read.IsTDQ1() && !head.ReadByte(nFont))
        return false;
    // For version 0 the length byte is read past but not applied.
    if (nVersion != 0)
        read.ApplyMessageLengthByte(m, nFont);
    int* flags[] = {&read.m_nUpdateRate, &read.m_bPointerAtVW0,    &read.m_bTimeOfDayMenu,
                    &read.m_bForceMenu,  &read.m_bCartridgeMenu,   &read.m_bModeMenu,
                    &read.m_bEditVMenu,  &read.m_bPasswordEnabled, &read.m_bButtonPressIcon};
    for (int* pFlag : flags)
    {
        BYTE b = 0;
        if (!head.ReadByte(b))
            return false;
        *pFlag = b;
    }
    LONG nPassword = 0;
    if (!head.ReadLong(nPassword))
        return false;
    read.m_nPassword = nPassword;
    const BYTE* pCursor = head.GetCurrent();
    if (!read.m_pLanguageSets->InitFromDescriptionParam(pCursor, pEnd))
        return false;
    // The language sets and the buttons move a bare pointer, so a new reader is set up behind each
    // of them; pCursor must not be beyond pEnd, as the difference becomes an unsigned size.
    TDParamReader middle(pCursor, static_cast<std::size_t>(pEnd - pCursor));
    BYTE bCustom = 0;
    if (!middle.ReadByte(bCustom))
        return false;
    read.m_bCustomPanel = bCustom;
    pCursor = middle.GetCurrent();
    if (!read.m_Buttons.InitFromDescriptionParam(pCursor, pEnd))
        return false;
    TDParamReader tail(pCursor, static_cast<std::size_t>(pEnd - pCursor));
    // The keypad path comes first here, whereas Store writes it after the two subroutine names. A
    // text over 259 characters is refused.
    if (!tail.ReadLongString(read.m_strKeypadPath, kMaxParamText) ||
        !tail.ReadLongString(read.m_strAlarmSubroutine, kMaxParamText) ||
        !tail.ReadLongString(read.m_strControlSubroutine, kMaxParamText))
        return false;
    *this = read;
    pIn = tail.GetCurrent();
    return true;
}
