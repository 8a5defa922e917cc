// PdWizardEncoders: the text display: the parameter block, keyboard, language-set directory,
// alarm enables, message flags and the texts of every language set as the protected data page
// the display reads from V memory, the bits and bytes through which the program talks to the
// display as symbols, and the two subroutines.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Regbroker/Regbroker.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>

namespace
{

constexpr WIZARD_CONFIG_TYPE TdConfigType = WIZ_KIND_TEXT_DISPLAY;

// Whether rows get the comments that only debugging needs (read for every such row).
bool TdDebugComments()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr && pMachine->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols.GetValue() != 0;
}

// The models as the page tells them apart: TDQ1 is hardware version 3, TDQ5 versions 4 and 5,
// TDQ3 every other version.
bool TdIsTDQ1(const EX_TDQ3WizardConfiguration& display)
{
    return display.IsTDQ1Config();
}
bool TdIsTDQ5(const EX_TDQ3WizardConfiguration& display)
{
    return display.IsTDQ5cConfig();
}

ADDRESS_STRUCT TdBit(int bit)
{
    return WizV(OPSIZE_BIT, static_cast<DWORD>(bit));
}

ADDRESS_STRUCT TdByte(int offset)
{
    return WizV(OPSIZE_BYTE, static_cast<DWORD>(offset));
}

CByteArray TdByteArray(const std::vector<BYTE>& bytes)
{
    CByteArray array;
    for (BYTE byte : bytes)
        array.Add(byte);
    return array;
}

} // namespace

// A debug comment of a row: the text while the switch is on, none otherwise.
#define TD_DEBUG_COMMENT(text) (TdDebugComments() ? &(debugText = (text)) : nullptr)

LONG PdWizardEncoders::EncodeTD(PdWizardConfiguration& config)
{
    if (config.GetConfigType() != TdConfigType)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_TDQ3WizardConfiguration display;
    if (!PdReadTextDisplayKind(config, display))
        return SC_RECORD_VERSION_UNKNOWN;
    if (display.IsOriginalTDQ3Config())
        return SC_WIZ_CONFIG_NOT_FOUND;
    return RunEncodeRestoring(config, false,
                              [&]()
                              {
                                  const int language = display.GetCurrentLanguageSetIndex();
                                  const bool bMove = config.GetUpdateType() == 2;
                                  if (config.IsExistingConfig())
                                      RemoveExistingTDConfiguration(config, display);
                                  if (config.GetUpdateType() == 1)
                                      return;
                                  WIZ_ENCODE_STEP(EncodeTDSymbols(config, display));
                                  WIZ_ENCODE_STEP(EncodeTDDataBlock(config, display));
                                  CString name;
                                  config.GetConfigurationName(name);
                                  WIZ_ENCODE_STEP(ProgramBlocks().EncodeTDProgramBlock(display, name));
                                  display.SetCurrentLanguageSet(language);
                                  // A move renamed the subroutines: the configuration keeps the names it now has.
                                  if (bMove)
                                      PdWriteTextDisplayKind(display, config);
                              });
}

LONG PdWizardEncoders::EncodeOriginalTDQ3(PdWizardConfiguration& config)
{
    if (config.GetConfigType() != TdConfigType)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_TDQ3WizardConfiguration display;
    if (!PdReadTextDisplayKind(config, display))
        return SC_RECORD_VERSION_UNKNOWN;
    // A display read from the data block is written over its own block (its start is the
    // configuration's identifier): a second block of it would overlap the first.
    if (config.IsExistingConfig())
    {
        EXTDQ3ConfigReferenceArray references;
        const LONG found = g_WizDataMgr.FindTDConfigurations(references);
        if (found != 0)
            return found;
        for (int i = 0; i < references.GetSize(); ++i)
        {
            if (!references[i].IsOriginalTDQ3() || references[i].GetUI() != config.GetUniqueIdentifier())
                continue;
            EX_TDQ3WizardConfiguration stored;
            PdV2xBlockPlace place;
            const LONG read = g_WizDataMgr.ReadOriginalTDQ3Configuration(references[i], stored, place);
            if (read != 0)
                return read;
            return g_WizDataMgr.EncodeOriginalTDQ3(display, place);
        }
    }
    return g_WizDataMgr.EncodeOriginalTDQ3(display);
}

LONG PdWizardEncoders::ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                                     PdWizardConfiguration& config)
{
    if (config.GetConfigType() != TdConfigType)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_TDQ3WizardConfiguration display;
    const LONG status = g_WizDataMgr.ReadOriginalTDQ3Configuration(reference, display);
    if (status < 0)
        return status;
    const int start = display.GetStartingAddressOffset();
    config.SetStartingAddress(start);
    config.SetUniqueIdentifier(start);
    config.SetExistingConfig(1);
    PdWriteTextDisplayKind(display, config);
    return status;
}

void PdWizardEncoders::RemoveExistingTDConfiguration(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display)
{
    const CString password = TDPassword();
    RemoveDataPage(config.GetDataPageName(), password);
    const bool bMove = config.GetUpdateType() == 2;
    const bool bAgain = config.GetUpdateType() != 1;
    CString alarm = display.GetAlarmSubroutineName();
    CString control = display.GetControlSubroutineName();
    const CString newAlarm = display.GetNewAlarmSubroutineName();
    const CString newControl = display.GetNewControlSubroutineName();
    ReplaceUnit(alarm, newAlarm, password, bMove && !newAlarm.IsEmpty(), bAgain);
    ReplaceUnit(control, newControl, password, bMove && !newControl.IsEmpty(), bAgain);
    RemoveSymbolTable(config.GetSymTableName());
    if (bMove)
    {
        display.SetSubroutineNames(newAlarm.IsEmpty() ? alarm : newAlarm, newControl.IsEmpty() ? control : newControl);
        TakeNewNames(config);
    }
}

// ---- symbols ----

LONG PdWizardEncoders::EncodeTDSymbols(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display)
{
    const LONG status = ZelCatchStatus([&]() { BeginSymbolTable(config.GetSymTableName(), PageProtection); });
    if (status < 0)
        return status;
    const int b = display.GetStartingAddressOffset();
    const CString model = display.GetModelString();
    const auto bit = [&](const CString& name, int address, const CString& comment)
    { InsertSymbol(name, TdBit(address), DT_BOOL, comment); };

    EXTDLanguageSet& set = display.GetCurrentLanguageSetRef();
    for (int i = 0; i < set.GetNumberAlarms(); ++i)
    {
        const EX_TDQ3Message& alarm = set.GetMessageRefAt(i);
        bit(alarm.GetSymbolicName(), display.GetAddressOffsetForAlarmEnableAt(i),
            WizFormat("%s %d", {WizLoadText(18566), i}));
        if (alarm.GetRequireAcknowledge())
            bit(alarm.GetAckSymbolicName(), display.GetAddressOffsetForAlarmAckAt(i),
                WizFormat("%s %d", {WizLoadText(18567), i}));
        for (int d = 0; d < alarm.GetDataCount(); ++d)
        {
            const EX_TDQ3EmbeddedData& item = alarm.GetDataRefAt(d);
            if (item.IsEditAllowed())
                bit(item.GetEditNotifySymbol(), display.GetAddressOffsetForAlarmDataEditNotifyAt(i, d),
                    WizFormat(18572, {item.RenderAddress()}));
        }
    }
    EXTDOperatorMenu& menu = set.GetMenuRef();
    for (int j = 0; j < menu.GetTotalNumberTopicScreens(); ++j)
    {
        const EX_TDQ3Message& screen = menu.GetTopicScreenRefAt(j);
        for (int d = 0; d < screen.GetDataCount(); ++d)
        {
            const EX_TDQ3EmbeddedData& item = screen.GetDataRefAt(d);
            if (item.IsEditAllowed())
                bit(item.GetEditNotifySymbol(), display.GetAddressOffsetForScreenDataEditNotifyAt(j, d),
                    WizFormat(18572, {item.RenderAddress()}));
        }
    }
    bit(WizFormat(18568, {b}), display.GetAddressOffsetForTDResetCommandByte() * 8, WizFormat(18569, {model, b}));
    const int keys = display.GetAddressOffsetForKeyFlags() * 8;
    const struct
    {
        bool m_bPresent;
        int m_nBit;
        int m_nName;
        int m_nComment;
    } panelKeys[] = {{display.PanelHasUpButton(), 0, 19033, 19038},
                     {display.PanelHasDownButton(), 1, 19034, 19039},
                     {display.PanelHasEnterButton(), 2, 19037, 19042},
                     {display.PanelHasRightButton(), 3, 19035, 19040},
                     {display.PanelHasLeftButton(), 4, 19036, 19041}};
    for (const auto& key : panelKeys)
        if (key.m_bPresent)
            bit(WizFormat(key.m_nName, {b}), keys + key.m_nBit, WizLoadText(key.m_nComment));

    LONG last = InsertSymbol(WizFormat(18570, {b}), TdByte(display.GetAddressOffsetForCurrentTopicScreenByte()),
                             DT_BYTE, WizFormat(18571, {model, b}));
    if (display.GetNumberLanguageSets() > 1)
        last = InsertSymbol(WizFormat(18645, {b}), TdByte(display.GetAddressOffsetForCurrentLanguageSetByte()), DT_BYTE,
                            WizFormat(18646, {model, b}));
    for (int k = 0; k < display.GetNumSetBitButtons(); ++k)
    {
        const EX_TDPanelButton* pButton = display.GetSetBitButtonRefAt(k);
        if (pButton == nullptr)
            continue;
        last = InsertSymbol(pButton->m_strSymbolName,
                            TdBit(display.GetAddressOffsetForSetBitButtonAt(pButton->m_nKey, pButton->m_bShifted)),
                            DT_BOOL, display.GetSetBitButtonSymbolCommentAt(k));
    }
    return last < 0 ? last : 0;
}

// ---- data page ----

LONG PdWizardEncoders::EncodeTDDataBlock(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display)
{
    CString name;
    config.GetConfigurationName(name);
    WORD row = BeginDataPage(config.GetDataPageName(), TDPassword(), {WizFormat(18573, {name}), WizLoadText(18574)});
    EncodeTDParameterBlock(display, row);
    if (TdIsTDQ1(display))
        EncodeTDQ1KeyboardDefinition(display, row);
    else if (TdIsTDQ5(display))
        EncodeTDQ5KeyboardDefinition(display, row);
    else
        EncodeTDQ3KeyboardDefinition(display, row);
    EncodeTDQ3LanguageSetDirectory(display, row);
    EncodeTDAlarmEnablesBlock(display, row);
    EncodeTDMessageFlagsBlock(display, row);
    if (TdIsTDQ5(display))
    {
        EncodeTDQ5AlarmLengths(display, row);
        EncodeTDQ5ScreenLengths(display, row);
    }
    const CString dashes('-', DashLine);
    const int sets = display.GetNumberLanguageSets();
    for (int k = 0; k < sets; ++k)
    {
        display.SetCurrentLanguageSet(k);
        PutComment(row, dashes);
        PutComment(row, sets == 1 ? WizLoadText(18636) : WizFormat(18575, {display.GetLanguageSetNameAt(k)}));
        PutComment(row, dashes);
        for (int i = 0; i < display.GetCurrentLanguageSetRef().GetNumberAlarms(); ++i)
            EncodeTDAlarmMessageAt(display, i, row);
        EncodeTDOperatorMenu(display, row);
        for (int j = 0; j < display.GetOperatorMenuRef().GetTotalNumberTopicScreens(); ++j)
            EncodeTDTopicScreenAt(display, j, row);
    }
    return 0;
}

void PdWizardEncoders::PutTDBytes(const EX_TDQ3WizardConfiguration& display, WORD& row, DWORD offset,
                                  const std::vector<BYTE>& bytes, LITERAL_TYPE type, const CString* pComment)
{
    if (bytes.empty())
        return;
    // Every row stays inside the bytes the configuration reserves: one that would reach into
    // the memory behind them is refused, never written.
    const DWORD start = static_cast<DWORD>(display.GetStartingAddressOffset());
    if (offset < start || offset + bytes.size() > start + static_cast<DWORD>(display.CalculateConfigSize()))
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
    PutBytes(row, TdByte(static_cast<int>(offset)), TdByteArray(bytes), pComment, type);
}

void PdWizardEncoders::EncodeTDParameterBlock(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    const int b = display.GetStartingAddressOffset();
    CString debugText;
    if (display.IsOffsetAtVB0())
        PutRow(row, WizV(OPSIZE_WORD, 0), WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, static_cast<DWORD>(b)), nullptr);
    PutTDBytes(display, row, static_cast<DWORD>(b), {'t', 'd'}, LITERAL_ASCII, nullptr);
    const auto byte = [&](int offset, LITERAL_TYPE type, int value, const char* label)
    {
        PutTDBytes(display, row, static_cast<DWORD>(b + offset), {static_cast<BYTE>(value)}, type,
                   TD_DEBUG_COMMENT(label));
    };
    byte(2, LITERAL_UNSIGNED, display.GetParameterBlockLength(), "PARAM_LEN");
    byte(3, LITERAL_UNSIGNED, display.GetParamBlockVersion(), "VERSION");
    byte(4, LITERAL_UNSIGNED, display.GetUpdateRate(), "UPDATE RATE");
    byte(5, LITERAL_HEX, display.EncodeMenuEnablesByte(), "MENU ENABLES");
    byte(6, LITERAL_UNSIGNED, 0, "MENU ENABLES (SPARE)");
    byte(7, LITERAL_HEX, display.EncodeModeByte(), "MODE BITS 1");
    byte(8, LITERAL_UNSIGNED, 0, "MODE BITS 2");
    byte(9, LITERAL_UNSIGNED, display.GetKeyboardDefinitionLength(), "KEYBOARD CONFIG LENGTH");
    byte(10, LITERAL_UNSIGNED, display.GetNumberLanguageSets(), "NUMBER LANGUAGE SETS");
    byte(11, LITERAL_UNSIGNED, display.GetNumberAlarmsPerSet(), "NUMBER OF ALARM MESSAGES");
    byte(12, LITERAL_UNSIGNED, display.GetNumberMenuChoices(), "NUMBER OF MENU CHOICES");
    byte(13, LITERAL_UNSIGNED, display.GetTotalNumberTopicScreens(), "NUMBER OF TOPIC SCREENS");
    byte(14, LITERAL_UNSIGNED, display.GetDefaultTopicScreen(), "DEFAULT TOPIC SCREEN");
    // The password word: the display's 4-digit password, 16#FFFF without protection.
    const int password = display.GetPasswordInt();
    const DWORD word = password < 0 ? 0xFFFF : static_cast<DWORD>(password) & 0xFFFF;
    PutRow(row, WizV(OPSIZE_WORD, static_cast<DWORD>(b + 15)), WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, word),
           TD_DEBUG_COMMENT("PASSWORD"));
    std::vector<BYTE> modes;
    display.EncodeSetBitKeyModeBytes(modes);
    const int count = display.GetSetBitsBlockLength();
    for (int k = 0; k < count; ++k)
    {
        const BYTE value = k < static_cast<int>(modes.size()) ? modes[static_cast<size_t>(k)] : 0;
        PutTDBytes(display, row, static_cast<DWORD>(b + 17 + k), {value}, LITERAL_BINARY,
                   TD_DEBUG_COMMENT(WizFormat("SET BIT KEY MODE %d", {k})));
    }
}

void PdWizardEncoders::EncodeTDKeyboard(EX_TDQ3WizardConfiguration& display, WORD& row, int shortRow, int longRow,
                                        int buttons, int codeWidth, bool bKeyRows)
{
    if (!display.GetUseCustomPanel())
        return;
    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    if (!display.EncodeKeyboardDescription(keyMap, functions))
        THROW_STATUS(SC_WIZ_KEYBOARD_NOT_ENCODED);
    const size_t keyBytes = static_cast<size_t>(4 * shortRow + 4 * longRow);
    const size_t codeBytes = static_cast<size_t>(buttons * codeWidth);
    if ((bKeyRows && keyMap.size() < keyBytes) || functions.size() < codeBytes)
        THROW_STATUS(SC_WIZ_KEYBOARD_NOT_ENCODED);
    DWORD offset = static_cast<DWORD>(display.GetAddressOffsetForKeyboardDefinition());
    const CString dashes('-', DashLine);
    const auto rows = [&](const std::vector<BYTE>& bytes, size_t first, int width)
    {
        const std::vector<BYTE> part(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(first) + width);
        PutTDBytes(display, row, offset, part, LITERAL_UNSIGNED, nullptr);
        offset += static_cast<DWORD>(width);
    };
    if (bKeyRows)
    {
        PutComment(row, dashes);
        PutComment(row, WizLoadText(18633));
        PutComment(row, dashes);
        size_t first = 0;
        for (int r = 0; r < 8; ++r)
        {
            const int width = r < 4 ? shortRow : longRow;
            rows(keyMap, first, width);
            first += static_cast<size_t>(width);
        }
    }
    PutComment(row, dashes);
    PutComment(row, WizLoadText(18632));
    PutComment(row, dashes);
    for (int n = 0; n < buttons; ++n)
        rows(functions, static_cast<size_t>(n * codeWidth), codeWidth);
}

void PdWizardEncoders::EncodeTDQ3KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    EncodeTDKeyboard(display, row, 4, 16, 20, 2, true);
}

void PdWizardEncoders::EncodeTDQ1KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    EncodeTDKeyboard(display, row, 4, 10, 14, 1, true);
}

void PdWizardEncoders::EncodeTDQ5KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    EncodeTDKeyboard(display, row, 0, 0, 15, 2, false);
}

void PdWizardEncoders::EncodeTDQ3LanguageSetDirectory(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    const int sets = display.GetNumberLanguageSets();
    if (sets > 1)
    {
        const CString dashes('-', DashLine);
        PutComment(row, dashes);
        PutComment(row, WizLoadText(18406));
        PutComment(row, dashes);
    }
    const DWORD entry = TdIsTDQ1(display) ? 19 : 23;
    DWORD offset = static_cast<DWORD>(display.GetAddressOffsetForLanguageSetsDirectory());
    CString debugText;
    for (int k = 0; k < sets; ++k)
    {
        std::vector<BYTE> bytes;
        display.GetLanguageSets().GetAt(k).EncodeLangSetDirectoryEntry(bytes);
        // An entry longer than its slot would run into the next one.
        if (bytes.size() > entry)
            THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
        PutTDBytes(display, row, offset, bytes, LITERAL_ASCII, TD_DEBUG_COMMENT(WizFormat("Language Set %d ", {k})));
        offset += entry;
    }
}

void PdWizardEncoders::EncodeTDAlarmEnablesBlock(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    const CString dashes('-', DashLine);
    PutComment(row, dashes);
    PutComment(row, WizLoadText(18635));
    PutComment(row, dashes);
    DWORD offset = static_cast<DWORD>(display.GetAddressOffsetForAlarmEnablesBlock());
    CString debugText;
    const auto byte = [&](int value, const CString* pComment)
    { PutTDBytes(display, row, offset++, {static_cast<BYTE>(value)}, LITERAL_UNSIGNED, pComment); };
    const CString reset = WizLoadText(18562);
    byte(1, &reset);
    const CString enables = WizLoadText(18565);
    for (int n = 0; n < display.GetAlarmEnableBitsLength(); ++n)
        byte(0, &enables);
    byte(0, TD_DEBUG_COMMENT("KEY FLAGS"));
    for (int k = 0; k < display.GetSetBitsBlockLength(); ++k)
        byte(0, TD_DEBUG_COMMENT(WizFormat("Set Bit Buttons %d", {k})));
    byte(0, nullptr);
    byte(0, nullptr);
}

void PdWizardEncoders::EncodeTDMessageFlagsBlock(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    DWORD offset = static_cast<DWORD>(display.GetAddressOffsetForMessageFlagsBlock());
    CString debugText;
    EXTDLanguageSet& set = display.GetCurrentLanguageSetRef();
    for (int i = 0; i < set.GetNumberAlarms(); ++i)
        PutTDBytes(display, row, offset++, {set.GetMessageRefAt(i).EncodeMessageFlagByte()}, LITERAL_HEX,
                   TD_DEBUG_COMMENT(WizFormat("Alarm %d Flag", {i})));
    const EXTDOperatorMenu& menu = set.GetMenuRef();
    for (int j = 0; j < menu.GetTotalNumberTopicScreens(); ++j)
        PutTDBytes(display, row, offset++, {menu.GetEncodedFlagByteForTopicScreenAt(j)}, LITERAL_HEX,
                   TD_DEBUG_COMMENT(WizFormat("Topic Screen %d Flag", {j})));
}

void PdWizardEncoders::EncodeTDQ5AlarmLengths(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    std::vector<BYTE> lengths;
    display.EncodeAlarmLengthsTable(lengths);
    DWORD offset = static_cast<DWORD>(display.GetStartingAddressOffsetForAlarmLengthsTable());
    CString debugText;
    for (size_t i = 0; i < lengths.size(); ++i)
        PutTDBytes(display, row, offset++, {lengths[i]}, LITERAL_UNSIGNED,
                   TD_DEBUG_COMMENT(WizFormat("Length of Alarm %d", {static_cast<int>(i)})));
}

void PdWizardEncoders::EncodeTDQ5ScreenLengths(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    std::vector<BYTE> lengths;
    display.EncodeTopicScreenLengthsTable(lengths);
    DWORD offset = static_cast<DWORD>(display.GetStartingAddressOffsetForScreenLengthsTable());
    CString debugText;
    for (size_t j = 0; j < lengths.size(); ++j)
        PutTDBytes(display, row, offset++, {lengths[j]}, LITERAL_UNSIGNED,
                   TD_DEBUG_COMMENT(WizFormat("Length of Screen %d", {static_cast<int>(j)})));
}

void PdWizardEncoders::EncodeTDOperatorMenu(EX_TDQ3WizardConfiguration& display, WORD& row)
{
    const EXTDOperatorMenu& menu = display.GetOperatorMenuRef();
    DWORD offset = static_cast<DWORD>(display.GetStartingAddressOffsetForOperatorMenu());
    int screens = 0;
    for (int i = 0; i < menu.GetSize(); ++i)
    {
        const EXTDMenuChoice& choice = menu.GetAt(i);
        if (choice.IsEmpty())
            continue;
        const int count = choice.GetNumberTopicScreens();
        std::vector<BYTE> bytes;
        display.EncodeMenuChoiceAt(i, bytes, count > 0 ? screens : 255);
        PutTDBytes(display, row, offset, bytes, LITERAL_ASCII, nullptr);
        offset += static_cast<DWORD>(bytes.size());
        screens += count;
    }
}

void PdWizardEncoders::EncodeTDAlarmMessageAt(EX_TDQ3WizardConfiguration& display, int i, WORD& row)
{
    std::vector<BYTE> bytes;
    display.EncodeAlarmAt(i, bytes);
    PutTDBytes(display, row, static_cast<DWORD>(display.GetAddressOffsetForAlarmAt(i)), bytes, LITERAL_ASCII, nullptr);
}

void PdWizardEncoders::EncodeTDTopicScreenAt(EX_TDQ3WizardConfiguration& display, int j, WORD& row)
{
    std::vector<BYTE> bytes;
    display.EncodeTopicScreenAt(j, bytes);
    PutTDBytes(display, row, static_cast<DWORD>(display.GetAddressOffsetForTopicScreenAt(j)), bytes, LITERAL_ASCII,
               nullptr);
}

#undef TD_DEBUG_COMMENT
