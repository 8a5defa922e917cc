// PdWizardEncoders: the position module: its configuration block (settings, interactive
// block, motion profiles and their index bytes) as a protected data page, its symbols, its
// system block entry, and the decoder that reads the block back.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdDbDataMgr.h>

#include <cstring>
#include <memory>

namespace
{

// Encoding and decoding share one fixed byte layout measured from the configuration's starting
// offset: a header with the settings, a 14-byte interactive block at 78, 34-byte profile records
// from 92, then one index byte per profile. The encoder writes it as data page rows and stores
// where the index bytes begin, which the symbol encoder then needs, so the data block has to be
// encoded before the symbols. Decoding finds the signature row, walks the settings in block order,
// then reads profiles and names. A row cursor passed by reference runs through these steps and
// only moves forward, so a layout change has to be made on both sides.
constexpr DWORD PosInteractive = 78;
constexpr DWORD PosInteractiveLength = 14;
// One profile record: a step count byte, a mode byte and four steps of 8 bytes, so 2 + 4 * 8 = 34.
// A change to PosStepBytes or PosMaxSteps has to be carried into this value by hand.
constexpr DWORD PosProfileBytes = 34;
constexpr DWORD PosStepBytes = 8;
constexpr DWORD PosMaxSteps = 4;
// The first profile starts directly behind the interactive block: 78 + 14 = 92.
constexpr DWORD PosProfiles = 92;

// Maps a stored response to the id of the text shown in its row comment. The ids don't follow the
// order of the values (2 gives the lowest id), so this can't be replaced by adding the value to a
// base. Any value outside 0 to 2 throws.
int PosResponseText(int response)
{
    switch (response)
    {
    case 0:
        return 12601;
    case 1:
        return 12602;
    case 2:
        return 12600;
    default:
        THROW_STATUS(SC_INTERNAL_BAD_LITERAL_WIDTH);
    }
}

} // namespace

// Supplies only the module's own steps as member pointers; the sequence that uses them lives in
// EncodeIMModule, to which the configuration is passed on as its base type.
LONG PdWizardEncoders::EncodeEMQ6(PdWizardConfiguration& base)
{
    return EncodeIMModule(base, false, &PdWizardEncoders::RemoveExistingEMQ6Configuration,
                          &PdWizardEncoders::EncodeEMQ6DataBlock, &PdWizardEncoders::EncodeEMQ6Symbols,
                          &IPdWizardProgramBlocks::EncodeEMQ6ProgramBlock);
}

// Handles the units of an earlier configuration, between BeginModuleRemoval, whose result decides
// whether the names move, and EndModuleRemoval.
void PdWizardEncoders::RemoveExistingEMQ6Configuration(EX_EMQ6WizardConfiguration& config)
{
    const CString password = PositionPassword();
    const bool bMove = BeginModuleRemoval(config, password);
    for (int i = 0; i < EX_EMQ6WizardConfiguration::NameCount; ++i)
        ReplaceUnit(config.m_strNames[i], config.m_strNewNames[i], password, bMove, config.GetUpdateType() != 1);
    // The new names may overwrite the current ones only after the loop above, because ReplaceUnit
    // needs both the old and the new name of each unit.
    if (bMove)
    {
        TakeNewNames(config);
        for (int i = 0; i < EX_EMQ6WizardConfiguration::NameCount; ++i)
            config.m_strNames[i] = config.m_strNewNames[i];
    }
    EndModuleRemoval(config);
}

// Writes the whole block in ascending offset order, which the decoder depends on: it never goes
// back to an earlier row. Offsets in the calls below are relative to the block start s.
void PdWizardEncoders::EncodeEMQ6DataBlock(EX_EMQ6WizardConfiguration& config)
{
    const DWORD s = config.GetStartingAddressOffset();
    WORD row = BeginNewDataPage(config.GetDataPageName(), PositionPassword(), {WizLoadText(14140)});

    const bool bEngr = config.UseEngineeringUnits() != 0;
    // Writes one value at s + offset. A comment id of 0 means the row gets no comment at all, not
    // an empty one.
    const auto put = [&](OPERAND_SIZE size, DWORD offset, LITERAL_TYPE type, DWORD value, int commentId)
    {
        const CString comment = commentId != 0 ? WizLoadText(commentId) : CString();
        PutRow(row, WizDirect(AREA_V, size, s + offset), WizValue(type, size, value),
               commentId != 0 ? &comment : nullptr);
    };
    // A value in engineering units (a real) or in pulses (a signed integer).
    const auto units = [&](DWORD offset, float engr, LONG pulses, int commentId)
    {
        // Both forms take the same four bytes, so the unit choice alters the literal type and the
        // bits but never the offsets that follow.
        put(OPSIZE_DWORD, offset, bEngr ? LITERAL_REAL : LITERAL_SIGNED,
            bEngr ? WizRealBits(engr) : static_cast<DWORD>(pulses), commentId);
    };
    // For values the configuration has already encoded in the active unit. Only the literal type
    // is chosen here; passing the value through WizRealBits again would corrupt it.
    const auto encoded = [&](DWORD offset, unsigned long value, int commentId)
    { put(OPSIZE_DWORD, offset, bEngr ? LITERAL_REAL : LITERAL_SIGNED, value, commentId); };

    CString comment = WizFormat(14219, {config.GetEffectivePosition()});
    // The five characters fill offsets 0 to 4, which is why the next value sits at 5.
    // FindEMQ6Configuration recognises the block by exactly this text.
    PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, s), CString("MQ06A"), &comment);
    put(OPSIZE_BYTE, 5, LITERAL_UNSIGNED, PosInteractive, 12957);
    put(OPSIZE_BYTE, 6, LITERAL_UNSIGNED, PosInteractiveLength, 12963);
    put(OPSIZE_BYTE, 7, LITERAL_UNSIGNED, PosProfileBytes, 12963);
    put(OPSIZE_BYTE, 8, LITERAL_UNSIGNED, PosStepBytes, 12963);
    // The profile records are laid out with PosMaxSteps, so this getter has to agree with that
    // constant for the header to describe them correctly. The decoder compares the byte with the
    // same getter.
    put(OPSIZE_BYTE, 9, LITERAL_UNSIGNED, config.GetMaxStepsPerProfile(), 12963);
    const auto profiles = static_cast<DWORD>(config.GetNumProfiles());
    put(OPSIZE_BYTE, 10, LITERAL_UNSIGNED, profiles, 14185);
    // Two zero bytes at 11 and 12 keep the next setting at 13. The decoder has no entry for them
    // and skips the row, as it does for the zero bytes at 19 and 33.
    put(OPSIZE_WORD, 11, LITERAL_UNSIGNED, 0, 12963);
    // The configuration bytes carry the text that describes them as their comment.
    const auto putConfigByte =
        [&](DWORD offset, void (EX_EMQ6WizardConfiguration::*generate)(unsigned char&, CString&) const)
    {
        unsigned char value = 0;
        CString text;
        (config.*generate)(value, text);
        PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, s + offset), WizValue(LITERAL_HEX, OPSIZE_BYTE, value), &text);
    };
    putConfigByte(13, &EX_EMQ6WizardConfiguration::GenerateInOutConfig);
    const int responses[] = {config.m_nStpResponse, config.m_nLmtMinusResponse, config.m_nLmtPlusResponse};
    // The three responses take consecutive bytes and consecutive comment ids: i = 1 writes the
    // limit minus response at s + 15 with text 14191. A response outside 0 to 2 throws in
    // PosResponseText before its row is written.
    for (int i = 0; i < 3; ++i)
    {
        comment = WizFormat(14190 + i, {WizLoadText(PosResponseText(responses[i]))});
        PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, s + 14 + static_cast<DWORD>(i)),
               WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(responses[i])), &comment);
    }
    put(OPSIZE_BYTE, 17, LITERAL_HEX, config.GenerateFilterTimeConfigByte(), 14193);
    // This flag tells the decoder how to read the unit-dependent values, so it has to stay ahead
    // of all of them in the block.
    put(OPSIZE_BYTE, 18, LITERAL_UNSIGNED, bEngr ? 1 : 0, bEngr ? 14194 : 14195);
    put(OPSIZE_BYTE, 19, LITERAL_UNSIGNED, 0, 12963);
    // In pulse mode this value and the two that follow are still written, as zeros and blanks, so
    // that the later offsets stay fixed.
    put(OPSIZE_DWORD, 20, LITERAL_UNSIGNED, bEngr ? static_cast<DWORD>(config.GetPulsesPerRevolution()) : 0,
        bEngr ? 14196 : 12963);
    put(OPSIZE_DWORD, 24, LITERAL_REAL, bEngr ? WizRealBits(config.GetUnitsPerRevolution()) : 0, bEngr ? 14197 : 12963);
    // The unit text always fills offsets 28 to 31: longer names are cut to four characters and
    // shorter ones padded, so "mm" is stored with two trailing blanks. The decoder trims them off
    // again.
    CString unitText = bEngr ? config.GetEngineeringUnitsString().Left(4) : CString();
    while (unitText.GetLength() < 4)
        unitText += ' ';
    comment = WizLoadText(bEngr ? 14198 : 12963);
    PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, s + 28), unitText, &comment);
    putConfigByte(32, &EX_EMQ6WizardConfiguration::GenerateRPConfig);
    put(OPSIZE_BYTE, 33, LITERAL_UNSIGNED, 0, 12963);
    put(OPSIZE_DWORD, 34, LITERAL_UNSIGNED, static_cast<DWORD>(config.m_nRpzCount), 14204);
    units(38, config.m_fRpFastSpeedEngr, config.m_lRpFastSpeedPulses, 14205);
    units(42, config.m_fRpSlowSpeedEngr, config.m_lRpSlowSpeedPulses, 14206);
    encoded(46, config.GetStartSpeedEncoded(), 14207);
    encoded(50, config.GetMaxSpeedEncoded(), 14208);
    encoded(54, config.GetJogSpeedEncoded(), 14209);
    encoded(58, config.GetJogIncrementEncoded(), 14210);
    put(OPSIZE_DWORD, 62, LITERAL_SIGNED, static_cast<DWORD>(config.GetAccelTime()), 14211);
    put(OPSIZE_DWORD, 66, LITERAL_SIGNED, static_cast<DWORD>(config.GetDecelTime()), 14212);
    units(70, config.m_fBacklashEngr, config.m_nBacklashPulses, 14213);
    put(OPSIZE_DWORD, 74, LITERAL_SIGNED, static_cast<DWORD>(config.GetJerkTime()), 14214);

    PutComment(row, CString('-', 73));
    PutComment(row, WizLoadText(14141));
    PutComment(row, WizLoadText(14142));
    PutComment(row, CString('-', 73));
    // The interactive block: two bytes and three double words, 1 + 1 + 4 + 4 + 4 = 14, matching
    // PosInteractiveLength. Of these, the decoder reads back only the offset value at 88.
    put(OPSIZE_BYTE, 78, LITERAL_UNSIGNED, 0, 0);
    put(OPSIZE_BYTE, 79, LITERAL_UNSIGNED, 0, 0);
    units(80, 0.0F, 0, 0);
    units(84, 0.0F, 0, 0);
    units(88, config.m_fRpOffsetEngr, config.m_nRpOffsetPulses, 14320);

    DWORD offset = PosProfiles;
    if (profiles > 0)
    {
        PutComment(row, CString('-', 74));
        PutComment(row, WizLoadText(14143));
        PutComment(row, CString('-', 73));
        for (DWORD k = 0; k < profiles; ++k)
        {
            if (k != 0)
                PutComment(row, CString('-', 8));
            // A copy, because the profile encoder advances the offset it is given, while the loop
            // adds the record size to its own relative offset. Counting both in one variable would
            // skip a record's length each time.
            DWORD at = s + offset;
            WIZ_ENCODE_STEP(EncodeEMQ6MotionProfile(config.GetProfile(static_cast<int>(k)), bEngr ? 1 : 0,
                                                    static_cast<int>(k), row, at));
            offset += PosProfileBytes;
        }
    }
    // Stored as an absolute offset, s included, since the symbols are placed on these bytes. With
    // two profiles it is s + 92 + 2 * 34 = s + 160.
    config.m_nProfileIndexOffset = static_cast<int>(s + offset);
    // Each index byte holds its own profile number, which the decoder uses to match names to
    // profiles. A profile thus costs 34 + 1 = 35 bytes in the size check below; two profiles with
    // the extra byte give 92 + 70 + 1 = 163.
    for (DWORD k = 0; k < profiles; ++k)
        put(OPSIZE_BYTE, offset + k, LITERAL_UNSIGNED, k, 0);
    // The block and the program's byte behind it take what the configuration reserves.
    if (static_cast<int>(PosProfiles + 35 * profiles + 1) != config.CalculateConfigSize())
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}

// Needs m_nProfileIndexOffset as left by EncodeEMQ6DataBlock. The first negative status from
// InsertSymbol ends the method and is returned, with the earlier symbols already inserted.
LONG PdWizardEncoders::EncodeEMQ6Symbols(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    for (int k = 0; k < config.GetNumProfiles(); ++k)
    {
        const CString& name = config.GetProfile(k).GetSymbolicName();
        // An unnamed profile gets no symbol but keeps its number, so the names behind it still
        // land on their own index bytes.
        if (name.IsEmpty())
            continue;
        if (const LONG status = InsertSymbol(
                name, WizDirect(AREA_V, OPSIZE_BYTE, static_cast<DWORD>(config.m_nProfileIndexOffset + k)), 4);
            status < 0)
            return status;
    }
    const int p = addresses.m_nModulePosition;
    // The special memory addresses of neighbouring module positions lie 50 bytes apart:
    // POS0_CUR_POS is at byte 226, POS1_CUR_POS at 276.
    const auto s = static_cast<DWORD>(50 * p);
    // Bit addresses are counted in bits, byte * 8 + bit. For position 0, (223 + 0) * 8 + 1 = 1785
    // is bit 1 of byte 223. The addresses taken from the caller are used as they are.
    const struct
    {
        const char* m_pName;
        ADDRESS_STRUCT m_Address;
        DWORD m_nType;
    } symbols[] = {
        {"POS%d_CMD_BYTE", addresses.m_CommandByte, 4},
        {"POS%d_Q_ByteAddr", WizDirect(AREA_SM, OPSIZE_BYTE, 245 + s), 4},
        {"POS%d_NOT_PRESENT", addresses.m_NotPresentBit, 2},
        {"POS%d_CONF_ERR", addresses.m_ConfigErrorBit, 2},
        {"POS%d_CFG_TABLE", WizDirect(AREA_SM, OPSIZE_DWORD, 246 + s), 16},
        {"POS%d_STATUS", addresses.m_StatusWord, 64},
        {"POS%d_CUR_DIR", WizDirect(AREA_SM, OPSIZE_BIT, (223 + s) * 8 + 1), 2},
        {"POS%d_OUT_RANG", WizDirect(AREA_SM, OPSIZE_BIT, (223 + s) * 8 + 2), 2},
        {"POS%d_CUR_PF", WizDirect(AREA_SM, OPSIZE_BYTE, 224 + s), 4},
        {"POS%d_CUR_STP", WizDirect(AREA_SM, OPSIZE_BYTE, 225 + s), 4},
        {"POS%d_CUR_POS", WizDirect(AREA_SM, OPSIZE_DWORD, 226 + s), 16},
        {"POS%d_CUR_SPD", WizDirect(AREA_SM, OPSIZE_DWORD, 230 + s), 16},
        {"POS%d_CMD_STATUS", WizDirect(AREA_SM, OPSIZE_BYTE, 234 + s), 4},
    };
    for (const auto& symbol : symbols)
    {
        CString name;
        name.Format(symbol.m_pName, p);
        if (const LONG status = InsertSymbol(name, symbol.m_Address, symbol.m_nType); status < 0)
            return status;
    }
    return 0;
}

// ---- the decoder ----

LONG PdWizardEncoders::FindEMQ6Configuration(PdWizardConfiguration& base)
{
    // Scans the opened page for the two-operand row at the configured start address. A row found
    // there without the signature ends the search as "not a position block"; reaching the last row
    // without a match gives "not found".
    return FindAs<EX_EMQ6WizardConfiguration>(base, SC_WIZ_POSITION_NOT_FOUND,
                                              [&](EX_EMQ6WizardConfiguration& config) -> LONG
                                              {
                                                  OpenBlockPage(config.GetDataPageName());
                                                  const WORD rows = RowCount();
                                                  const ADDRESS_STRUCT start = config.GetStartingAddress();
                                                  for (WORD row = 0; row < rows; ++row)
                                                  {
                                                      if (RowOperands(row) != 2 || RowAddress(row) != start)
                                                          continue;
                                                      const LITERAL_STRUCT value = RowValue(row);
                                                      if (value.m_eType != LITERAL_ASCII ||
                                                          value.m_Data.m_strText != "MQ06A")
                                                      {
                                                          return SC_WIZ_NOT_POSITION_BLOCK;
                                                      }
                                                      // Has to precede the decoding, which starts from the
                                                      // first data block row stored here.
                                                      config.SetDataBlockRows(row, config.GetLastDataBlockRow());
                                                      return DecodeEMQ6Configuration(config);
                                                  }
                                                  return SC_WIZ_POSITION_NOT_FOUND;
                                              });
}

// Rebuilds the configuration from the rows of the open page. A wrong header constant doesn't stop
// the reading: it is kept in result and returned at the end, so the configuration may be filled in
// even when the status reports an error.
LONG PdWizardEncoders::DecodeEMQ6Configuration(EX_EMQ6WizardConfiguration& config)
{
    const WORD rows = RowCount();
    const DWORD s = config.GetStartingAddressOffset();
    LONG result = 0;
    DWORD profiles = 0;
    DWORD profileStart = PosProfiles;
    // Only a starting value: the flag at offset 18 replaces it before any unit-dependent line is
    // reached.
    bool bEngr = config.UseEngineeringUnits() != 0;
    // The fixed lines in block order: offset and size.
    const struct
    {
        DWORD m_nOffset;
        OPERAND_SIZE m_eSize;
    } lines[] = {{5, OPSIZE_BYTE},   {6, OPSIZE_BYTE},   {7, OPSIZE_BYTE},   {8, OPSIZE_BYTE},   {9, OPSIZE_BYTE},
                 {10, OPSIZE_BYTE},  {13, OPSIZE_BYTE},  {14, OPSIZE_BYTE},  {15, OPSIZE_BYTE},  {16, OPSIZE_BYTE},
                 {17, OPSIZE_BYTE},  {18, OPSIZE_BYTE},  {20, OPSIZE_DWORD}, {24, OPSIZE_DWORD}, {28, OPSIZE_BYTE},
                 {32, OPSIZE_BYTE},  {34, OPSIZE_DWORD}, {38, OPSIZE_DWORD}, {42, OPSIZE_DWORD}, {46, OPSIZE_DWORD},
                 {50, OPSIZE_DWORD}, {54, OPSIZE_DWORD}, {58, OPSIZE_DWORD}, {62, OPSIZE_DWORD}, {66, OPSIZE_DWORD},
                 {70, OPSIZE_DWORD}, {74, OPSIZE_DWORD}, {88, OPSIZE_DWORD}};
    // Starts behind the signature row, which FindEMQ6Configuration has already checked.
    WORD row = static_cast<WORD>(config.GetFirstDataBlockRow() + 1);
    size_t line = 0;
    for (; row < rows && line < std::size(lines); ++row)
    {
        if (RowOperands(row) != 2)
            continue;
        const ADDRESS_STRUCT address = RowAddress(row);
        // The row must be exactly the next expected line in size and offset; comments and reserved
        // values are passed over. If one line is missing, the cursor stays on it, the rest of the
        // page is skipped and the check behind the loop reports it.
        if (address.m_eSize != lines[line].m_eSize || address.m_ulOffset != s + lines[line].m_nOffset)
            continue;
        const LITERAL_STRUCT literal = RowValue(row);
        const DWORD value = literal.m_Data.m_ulValue;
        // A value in engineering units (a real) or in pulses.
        const auto engr = [&]() { return WizReal(value); };
        const auto pulses = [&]() { return static_cast<LONG>(value); };
        switch (lines[line].m_nOffset)
        {
        case 5:
            // Keeps an earlier error: a later matching value leaves result unchanged instead of
            // resetting it to 0.
            result = value != PosInteractive ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 6:
            result = value != PosInteractiveLength ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 7:
            result = value != PosProfileBytes ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 8:
            result = value != PosStepBytes ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 9:
            result = value != config.GetMaxStepsPerProfile() ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 10:
            profiles = value;
            result = value > config.GetMaxNumProfiles() ? SC_WIZ_NOT_POSITION_BLOCK : result;
            break;
        case 13:
            config.DecodeInOutConfig(static_cast<BYTE>(value));
            break;
        case 14:
            config.m_nStpResponse = static_cast<int>(value);
            break;
        case 15:
            config.m_nLmtMinusResponse = static_cast<int>(value);
            break;
        case 16:
            config.m_nLmtPlusResponse = static_cast<int>(value);
            break;
        case 17:
            config.DecodeFilterTimeConfig(static_cast<BYTE>(value));
            break;
        case 18:
            bEngr = value != 0;
            config.SetUseEngineeringUnits(bEngr ? TRUE : FALSE);
            break;
        case 20:
            if (bEngr)
                config.ValidateAndSetPulsesPerRevolution(static_cast<LONG>(value));
            break;
        case 24:
            if (bEngr)
                config.ValidateAndSetUnitsPerRevolution(engr());
            break;
        case 28:
            // The literal type is checked in pulse mode too, because the encoder writes text here
            // in both modes, blank when no units are in use.
            if (literal.m_eType != LITERAL_ASCII)
                return SC_WIZ_POSITION_NOT_FOUND;
            if (bEngr)
            {
                CString unitText = literal.m_Data.m_strText;
                unitText.TrimRight();
                config.ValidateAndSetEngineeringUnitsString(unitText);
            }
            break;
        case 32:
            config.DecodeRPConfig(static_cast<BYTE>(value));
            break;
        case 34:
            config.m_nRpzCount = static_cast<int>(value);
            break;
        case 38:
            bEngr ? void(config.m_fRpFastSpeedEngr = engr()) : void(config.m_lRpFastSpeedPulses = pulses());
            break;
        case 42:
            bEngr ? void(config.m_fRpSlowSpeedEngr = engr()) : void(config.m_lRpSlowSpeedPulses = pulses());
            break;
        case 46:
            // The cast to void gives both arms of the conditional the same type. The qualified
            // call in the pulse arm picks the base class function by name, even if the
            // configuration class declares one of its own.
            bEngr ? config.ValidateAndSetStartSpeedEngr(engr())
                  : void(config.EX_PositionControlBase::ValidateAndSetStartSpeedPulses(value));
            break;
        case 50:
            bEngr ? config.ValidateAndSetMaxSpeedEngr(engr())
                  : void(config.EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(value));
            break;
        case 54:
            bEngr ? config.ValidateAndSetJogSpeedEngr(engr())
                  : void(config.EX_PositionControlBase::ValidateAndSetJogSpeedPulses(value));
            break;
        case 58:
            bEngr ? config.ValidateAndSetJogIncrementEngr(engr())
                  : void(config.EX_PositionControlBase::ValidateAndSetJogIncrementPulses(value));
            break;
        case 62:
            config.ValidateAndSetAccelTime(pulses());
            break;
        case 66:
            config.ValidateAndSetDecelTime(pulses());
            break;
        case 70:
            bEngr ? void(config.m_fBacklashEngr = engr()) : void(config.m_nBacklashPulses = pulses());
            break;
        case 74:
            config.ValidateAndSetJerkTime(pulses());
            break;
        // Reached only for offset 88, the one entry of the table without a case. A new table entry
        // without its own case would overwrite the reference point offset.
        default:
            bEngr ? void(config.m_fRpOffsetEngr = engr()) : void(config.m_nRpOffsetPulses = pulses());
            break;
        }
        ++line;
    }
    // An incomplete block takes precedence over a header mismatch noted in result.
    if (line < std::size(lines))
        return SC_WIZ_POSITION_NOT_FOUND;
    // Profiles are appended below, so any already in the configuration would otherwise stay in
    // front of the decoded ones.
    config.RemoveAllProfiles();
    DWORD offset = s + profileStart;
    for (DWORD k = 0; k < profiles; ++k)
    {
        MotionProfile profile;
        WIZ_ENCODE_STEP(DecodeEMQ6MotionProfile(profile, bEngr ? 1 : 0, static_cast<int>(PosMaxSteps),
                                                static_cast<int>(PosProfileBytes), static_cast<int>(PosStepBytes), row,
                                                offset));
        config.AddProfile(profile);
    }
    // The profile decoder has moved offset past each record, so this is the same absolute position
    // the encoder stores: s + 92 when there are no profiles.
    config.m_nProfileIndexOffset = static_cast<int>(offset);
    if (profiles > 0)
        WIZ_ENCODE_STEP(DecodeEMQ6Symbols(config, row));
    // The cursor stands one row behind the last row consumed, hence the - 1.
    config.SetDataBlockRows(config.GetFirstDataBlockRow(), row - 1);
    return result;
}

// ---- profiles and steps ----

LONG PdWizardEncoders::EncodeEMQ6MotionProfile(const MotionProfile& profile, int useEngr, int index, WORD& row,
                                               DWORD& offset)
{
    // Rejects the profile before any row is written. The cast turns a negative count into a very
    // large one, so that is refused as well.
    if (static_cast<DWORD>(profile.GetNumSteps()) > PosMaxSteps)
        return SC_PROFILE_TOO_MANY_STEPS;
    CString text = WizFormat(14215, {index});
    PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, offset),
           WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(profile.GetNumSteps())), &text);
    text = WizFormat(14216, {index});
    PutRow(row, WizDirect(AREA_V, OPSIZE_BYTE, offset + 1),
           WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(profile.GetMode())), &text);
    // Steps begin at 2, 10, 18 and 26 within the record and end at 34. Writing all four, whatever
    // the profile uses, keeps the records the same length, so the next one can be found without
    // looking at the step count.
    DWORD at = offset + 2;
    // The profile's steps, then zero steps up to the maximum.
    for (DWORD j = 0; j < PosMaxSteps; ++j)
    {
        MotionStep step;
        if (j < static_cast<DWORD>(profile.GetNumSteps()))
            step = profile.GetStep(static_cast<int>(j));
        if (const LONG status = EncodeEMQ6MotionStep(step, useEngr, row, at); status != 0)
            return status;
    }
    // The caller's offset moves only when every step was written; on a failure it still points at
    // the start of the record.
    offset += PosProfileBytes;
    return 0;
}

// Writes the target position at the offset and the ending speed 4 bytes behind it, then moves the
// offset on by 8 to the next step.
LONG PdWizardEncoders::EncodeEMQ6MotionStep(const MotionStep& step, int useEngr, WORD& row, DWORD& offset)
{
    const auto value = [&](DWORD at, float engr, LONG pulses, int commentId)
    {
        const CString comment = WizLoadText(commentId);
        PutRow(row, WizDirect(AREA_V, OPSIZE_DWORD, at),
               WizValue(useEngr != 0 ? LITERAL_REAL : LITERAL_SIGNED, OPSIZE_DWORD,
                        useEngr != 0 ? WizRealBits(engr) : static_cast<DWORD>(pulses)),
               &comment);
    };
    value(offset, step.m_fTargetPosEngr, step.m_lTargetPosPulses, 14217);
    // The unsigned speed passes through LONG only to fit the lambda's parameter; its bits stay the
    // same and DecodeEMQ6MotionStep reads them back as unsigned.
    value(offset + 4, step.m_fEndingSpeedEngr, static_cast<LONG>(step.m_dwEndingSpeedPulses), 14218);
    offset += PosStepBytes;
    return 0;
}

// Reverses EncodeEMQ6MotionProfile, with the record sizes passed in by the caller. On success, row
// stands behind the last row read and offset at the next record.
LONG PdWizardEncoders::DecodeEMQ6MotionProfile(MotionProfile& profile, int useEngr, int maxSteps, int profileBytes,
                                               int stepBytes, WORD& row, DWORD& offset)
{
    const WORD rows = RowCount();
    // The step count at the offset, the mode behind it.
    DWORD head[2] = {};
    // The row advances on every pass but v only on a match, so separators in between are skipped.
    // Running out of rows throws instead of returning a status.
    for (DWORD v = 0; v < 2; ++row)
    {
        if (row >= rows)
            THROW_STATUS(SC_WIZ_POSITION_NOT_FOUND);
        if (RowOperands(row) == 2 && RowAddress(row).m_ulOffset == offset + v)
            head[v++] = RowValue(row).m_Data.m_ulValue;
    }
    profile.SetMode(static_cast<MOTION_PROFILE_MODE>(head[1]));
    profile.RemoveAllSteps();
    DWORD at = offset + 2;
    // Every step slot is read, whatever the count says, to bring the row cursor to the end of the
    // record. A stored count above maxSteps yields no more than maxSteps steps.
    for (int j = 0; j < maxSteps; ++j)
    {
        MotionStep step;
        if (const LONG status = DecodeEMQ6MotionStep(step, useEngr, stepBytes, row, at); status != 0)
            return status;
        // The zero steps that fill the record are read and dropped.
        if (static_cast<DWORD>(j) < head[0])
            profile.AddStep(step);
    }
    offset += static_cast<DWORD>(profileBytes);
    return 0;
}

// Looks for the two double words at offset and offset + 4, in that order, skipping other rows.
// Only the fields of the active unit are set; those of the other unit keep what the step was
// constructed with.
LONG PdWizardEncoders::DecodeEMQ6MotionStep(MotionStep& step, int useEngr, int stepBytes, WORD& row, DWORD& offset)
{
    const WORD rows = RowCount();
    DWORD values[2] = {};
    for (DWORD v = 0; v < 2; ++row)
    {
        if (row >= rows)
            THROW_STATUS(SC_WIZ_POSITION_NOT_FOUND);
        if (RowOperands(row) == 2 && RowAddress(row).m_ulOffset == offset + 4 * v)
            values[v++] = RowValue(row).m_Data.m_ulValue;
    }
    if (useEngr != 0)
    {
        step.m_fTargetPosEngr = WizReal(values[0]);
        step.m_fEndingSpeedEngr = WizReal(values[1]);
    }
    else
    {
        step.m_lTargetPosPulses = static_cast<LONG>(values[0]);
        step.m_dwEndingSpeedPulses = values[1];
    }
    offset += static_cast<DWORD>(stepBytes);
    return 0;
}

// Reads the index bytes behind the profiles and gives each profile the symbol found at its byte's
// address. The profiles must already have been added, since their number bounds the loop and they
// are changed in place.
LONG PdWizardEncoders::DecodeEMQ6Symbols(EX_EMQ6WizardConfiguration& config, WORD& row)
{
    const WORD rows = RowCount();
    const auto profiles = static_cast<DWORD>(config.GetNumProfiles());
    for (DWORD found = 0; found < profiles; ++row)
    {
        if (row >= rows)
            THROW_STATUS(SC_WIZ_CONFIG_NOT_FOUND);
        if (RowOperands(row) != 2)
            continue;
        const DWORD i = RowValue(row).m_Data.m_ulValue;
        // A value that is no profile number ends the reading without an error. The row isn't
        // consumed, so the caller's last data block row stays in front of it.
        if (i >= profiles)
            break;
        config.GetProfile(static_cast<int>(i)).SetSymbolicName(FindWizardSymbol(RowAddress(row)));
        // Progress follows the index that was read, not a count of rows: with three profiles, the
        // loop ends once the row holding 2 has been handled.
        found = i + 1;
    }
    return 0;
}
