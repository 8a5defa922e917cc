// Tests of the text display configuration: model rules, password, and the configuration block
// in V memory with its offsets, bytes and sizes.
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>

#include <Ifaceset/textdisplay/EX_TDMessageIcon.h>
#include <Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h>
#include <Ifaceset/textdisplay/ITDTreeNodeSink.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include "../MemoryRecordStream.h"

#include <string>
#include <vector>

namespace
{

// The start address is nonzero, so an offset calculated without it cannot match an expectation by
// chance. Bit offsets are written as byte address times 8 plus bit number, so byte S begins at bit
// 800.
constexpr int S = 100;

// The framework builds a new fixture object for each test, so changes to m_Config do not carry
// over from one test to the next. The default panel password is static and does carry over, so the
// test that changes it has to put it back.
class EX_TDQ3WizardConfigurationTest : public ::testing::Test
{
protected:
    EX_TDQ3WizardConfiguration m_Config;

    void SetUp() override
    {
        // Every S-based expectation below rests on this call; a test that moves the start has to
        // restate its offsets.
        m_Config.ValidateAnSetStartingAddressOffset(S);
        // This language set and the code page on the next line come back later: the set as the
        // upper half of the legacy high config byte, the page as one that model 3 does not
        // support.
        m_Config.GetCurrentLanguageSetRef().SetLanguageSet(1);
        m_Config.GetCurrentLanguageSetRef().SetCodePage(2);
    }
};

// No model is chosen here, so this also pins model 2 as the default. With no alarms, choices or
// screens just the fixed parts remain: 22 parameter bytes from S, a 23-byte directory entry from S
// + 22, and 19 enable bytes from S + 45, which end where the flags block starts, at S + 64.
TEST_F(EX_TDQ3WizardConfigurationTest, TDQ3CWithOneSetAndNoPanel)
{
    EXPECT_EQ(m_Config.GetHardwareVersionValue(), 2);
    EXPECT_EQ(m_Config.GetKeyboardDefinitionLength(), 0);
    EXPECT_EQ(m_Config.GetAddressOffsetForLanguageSetsDirectory(), S + 22);
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmEnablesBlock(), S + 45);
    EXPECT_EQ(m_Config.GetAlarmEnableBlockLength(), 19);
    EXPECT_EQ(m_Config.GetAddressOffsetForCurrentLanguageSetByte(), S + 62);
    EXPECT_EQ(m_Config.GetAddressOffsetForCurrentTopicScreenByte(), S + 63);
    EXPECT_EQ(m_Config.GetAddressOffsetForMessageFlagsBlock(), S + 64);
    EXPECT_EQ(m_Config.GetAddressOffsetForKeyFlags(), S + 56);
    EXPECT_EQ(m_Config.GetAddressOffsetForSetBitButtonBits(), S + 57);
    // Alarm 0 is the most significant bit of E + 1, alarm 8 of E + 2.
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmEnableAt(0), (S + 46) * 8 + 7);
    // Alarm 8 opens the second group of eight: 8 / 8 moves one byte on from S + 46, and 7 - 8 % 8
    // gives bit 7. Alarm 9 is one bit lower in the same byte.
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmEnableAt(8), (S + 47) * 8 + 7);
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmEnableAt(9), (S + 47) * 8 + 6);
    // Set-bit buttons count from the least significant bit; shifted ones start at index 20.
    EXPECT_EQ(m_Config.GetAddressOffsetForSetBitButtonAt(1, FALSE), (S + 57) * 8 + 0);
    // Shifted button 1 has index 20, so it lies 20 / 8 = 2 bytes after S + 57, at bit 20 % 8 = 4.
    EXPECT_EQ(m_Config.GetAddressOffsetForSetBitButtonAt(1, TRUE), (S + 59) * 8 + 4);
    EXPECT_EQ(m_Config.CalculateConfigSize(), 22 + 19 + 23);
    // The flags block is empty without messages, so the language sets begin at the very address of
    // that block.
    EXPECT_EQ(m_Config.GetAddressOffsetForLanguageSets(), S + 64);
}

TEST_F(EX_TDQ3WizardConfigurationTest, MessagesAndMenuFollowTheFlagsBlock)
{
    // A failed count would make every offset below wrong, so the test stops here instead of
    // reporting them one by one.
    ASSERT_TRUE(m_Config.ValidateAndSetNumMessagePerSet(3));
    EXTDOperatorMenu& menu = m_Config.GetLanguageSets().GetMenuRef();
    // Saving a text puts the choice in use. It then takes 21 bytes in the layout, where the
    // untouched menu of the previous test took none.
    menu.GetAt(0).ValidateAndSaveChoiceString("Run");
    m_Config.GetLanguageSets().AddTopicScreenAt(0);
    m_Config.GetLanguageSets().AddTopicScreenAt(0);
    // The flags block stays at S + 64 although there are messages now, because the enables block
    // before it has a fixed length of 19 bytes, whatever the number of alarms.
    const int F = S + 64;
    EXPECT_EQ(m_Config.GetAddressOffsetForMessageFlagsBlock(), F);
    // An alarm's flag byte holds its acknowledgement in bit 7 and the edit flags of its data items
    // from bit 0 upwards, so item 3 of alarm 1 is bit 3 of byte F + 1.
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmAckAt(2), (F + 2) * 8 + 7);
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmDataEditNotifyAt(1, 3), (F + 1) * 8 + 3);
    // The flag bytes of the screens follow those of the alarms: three alarms come first, so screen
    // 1 uses byte F + 4.
    EXPECT_EQ(m_Config.GetAddressOffsetForScreenDataEditNotifyAt(1, 0), (F + 3 + 1) * 8);
    // Five flag bytes, three for alarms and two for screens, put the language sets at G = 164 + 5
    // = 169.
    const int G = F + 3 + 2;
    EXPECT_EQ(m_Config.GetAddressOffsetForLanguageSets(), G);
    // Within a set the order is alarms, menu, screens. Alarm 2 follows two records of 40 bytes,
    // the menu follows three (120), the screens follow one choice of 21 (141), and screen 1 is
    // another 40 on (181).
    EXPECT_EQ(m_Config.GetAddressOffsetForAlarmAt(2), G + 80);
    EXPECT_EQ(m_Config.GetStartingAddressOffsetForOperatorMenu(), G + 120);
    EXPECT_EQ(m_Config.GetStartingAddressOffsetForTopicScreens(), G + 141);
    EXPECT_EQ(m_Config.GetAddressOffsetForTopicScreenAt(1), G + 181);
    // Per set: 3 alarms of 40, one choice of 21 and two screens of 40, the directory entry;
    // then one flag byte per alarm and screen.
    EXPECT_EQ(m_Config.CalculateConfigSize(), 22 + 19 + (120 + 21 + 80 + 23) + 5);
    // The setter takes 1 to 80 on this model. It refuses zero even though a new configuration
    // starts without messages.
    EXPECT_FALSE(m_Config.ValidateAndSetNumMessagePerSet(0));
    EXPECT_FALSE(m_Config.ValidateAndSetNumMessagePerSet(81));

    std::vector<BYTE> bytes;
    m_Config.EncodeMenuChoiceAt(0, bytes, 0);
    // The encoded choice is one byte longer than the 20 bytes GetMenuChoiceSizeInBytes reports for
    // this model.
    EXPECT_EQ(bytes.size(), 21u);
    m_Config.GetMessageRefAt(1).SetTextAtCharOffset(0, "X");
    m_Config.EncodeAlarmAt(1, bytes);
    // The vector still held the 21 bytes of the menu choice. A size of 40 and not 61 shows that
    // the encoder replaces the contents and does not append to them.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 'X');
}

TEST_F(EX_TDQ3WizardConfigurationTest, TDQ5CHasLengthTablesAndOtherModeBits)
{
    // The model is set before the messages, because a change from model 2 to model 5 with messages
    // present would delete them.
    m_Config.SetHardwareVersion(5);
    ASSERT_TRUE(m_Config.ValidateAndSetNumMessagePerSet(2));
    EXPECT_EQ(m_Config.GetParamBlockVersion(), 40);
    EXPECT_EQ(m_Config.GetMenuChoiceSizeInBytes(), 24);
    EXPECT_EQ(m_Config.GetMenuChoiceSizeInChars(), 22);
    // The length table has one byte per alarm and stands between the flags block and the language
    // sets: two flag bytes, then two table bytes, so the sets start at F + 4.
    EXPECT_EQ(m_Config.GetAlarmLengthsTableLength(), 2);
    const int F = m_Config.GetAddressOffsetForMessageFlagsBlock();
    EXPECT_EQ(m_Config.GetStartingAddressOffsetForAlarmLengthsTable(), F + 2);
    EXPECT_EQ(m_Config.GetAddressOffsetForLanguageSets(), F + 4);
    std::vector<BYTE> table;
    m_Config.EncodeAlarmLengthsTable(table);
    // Each entry is 1 + 2 * 24 = 49, so the table has to be encoded again after a change in the
    // number of rows per alarm.
    EXPECT_EQ(table, (std::vector<BYTE>{49, 49})) << "a font byte and two rows of 24";
    // Shifted button 2 has index 21, which is byte 2, bit 5, the same counting as on the TD Q3C.
    EXPECT_EQ(m_Config.GetAddressOffsetForSetBitButtonAt(2, TRUE),
              (m_Config.GetAddressOffsetForSetBitButtonBits() + 2) * 8 + 5);
    // The mode byte starts as 13. Four rows and dominant alarms together turn it into 10: bits
    // 0x01 and 0x04 go, 0x02 appears and 0x08 stays.
    EXPECT_EQ(m_Config.EncodeModeByte(), 0x01 | 0x04 | 0x08);
    m_Config.SetNumberRowsPerAlarm(4);
    m_Config.SetAlarmsDominant(TRUE);
    EXPECT_EQ(m_Config.EncodeModeByte(), 0x02 | 0x08);
}

TEST_F(EX_TDQ3WizardConfigurationTest, ModelLimitsAndCodePages)
{
    // One row per model with the limits expected of it. The members follow the order of the checks
    // in the loop, so a new limit needs a member, a value in each row and a check.
    struct Case
    {
        int nVersion;
        int nAlarms, nChoices, nSets, nButtons, nData, nChoiceBytes, nRows;
    };
    const Case cases[] = {
        {0, 80, 0, 10, 20, 6, 20, 2}, {2, 80, 8, 10, 20, 6, 20, 2}, {3, 40, 4, 10, 14, 4, 16, 4},
        {4, 80, 8, 2, 15, 6, 24, 4},  {5, 80, 8, 10, 15, 6, 24, 4},
    };
    for (const Case& c : cases)
    {
        // A new object for each row keeps code pages, messages or limits of the previous model
        // from influencing the next. The version streamed after each check names the failing row.
        EX_TDQ3WizardConfiguration config;
        config.SetHardwareVersion(c.nVersion);
        EXPECT_EQ(config.GetMaxNumAlarms(), c.nAlarms) << c.nVersion;
        EXPECT_EQ(config.GetMaxNumMenuChoices(), c.nChoices) << c.nVersion;
        EXPECT_EQ(config.GetMaxNumLanguageSets(), c.nSets) << c.nVersion;
        EXPECT_EQ(config.GetMaxNumberKeyboardButtons(), c.nButtons) << c.nVersion;
        EXPECT_EQ(config.GetMaxNumberEmbeddedDataPerMessage(), c.nData) << c.nVersion;
        EXPECT_EQ(config.GetMenuChoiceSizeInBytes(), c.nChoiceBytes) << c.nVersion;
        EXPECT_EQ(config.GetNumberRowsPerScreen(), c.nRows) << c.nVersion;
    }
    // Page numbers are not a continuous range: 0, 7 and 13 are refused on model 4 while 256 is
    // accepted, so a simple upper limit could not replace the check.
    m_Config.SetHardwareVersion(4);
    EXPECT_FALSE(m_Config.SupportsCodePage(0));
    EXPECT_FALSE(m_Config.SupportsCodePage(7));
    EXPECT_FALSE(m_Config.SupportsCodePage(13));
    EXPECT_TRUE(m_Config.SupportsCodePage(256));
    EXPECT_FALSE(m_Config.SupportsStandardPromptsLanguage(3));
    m_Config.SetHardwareVersion(3);
    // Support depends on the model: page 7, refused just before by model 4, is accepted here, and
    // page 2 is not.
    EXPECT_TRUE(m_Config.SupportsCodePage(7));
    EXPECT_FALSE(m_Config.SupportsCodePage(2));
    // After the model changes, page 2 from SetUp has given way to page 1. A current page is
    // replaced when needed and not left at a value the model cannot show.
    EXPECT_EQ(m_Config.GetCurrentLanguageSetRef().GetCodePage(), 1);
    // The parameter block of this model is three bytes shorter than the 22 of the TD Q3C, which
    // pulls the directory and all that follows it forward.
    EXPECT_EQ(m_Config.GetParameterBlockLength(), 19);
    EXPECT_EQ(m_Config.GetAddressOffsetForLanguageSetsDirectory(), S + 19);
}

// The question about deletion is asked before the conversion and changes nothing. The two
// conversions that follow show both outcomes, one that keeps the language sets and one that drops
// the added set.
TEST_F(EX_TDQ3WizardConfigurationTest, ChangingModelDeletesMessagesOnlyWhenItMust)
{
    m_Config.ValidateAndSetNumMessagePerSet(2);
    m_Config.AddLanguageSetAsCopyOf(0);
    // The added copy becomes the current set, so code that goes on working with the first set has
    // to select it again.
    EXPECT_EQ(m_Config.GetLanguageSets().GetCurrentLanguageSetIndex(), 1);
    EXPECT_STREQ(m_Config.GetLanguageSetNameAt(1).GetString(), "Language Set 0");
    EXPECT_FALSE(m_Config.IsPrimaryLanguageSet(1));
    EXPECT_EQ(m_Config.GetNumScreensForMenuChoiceAt(0), 0);
    // The model has 8 menu choices, so index 9 is outside the menu. The answer is 0 screens and
    // not an error.
    EXPECT_EQ(m_Config.GetNumScreensForMenuChoiceAt(9), 0);
    EXPECT_FALSE(m_Config.HardwareConversionWillRequireMessageDeletion(1));
    EXPECT_TRUE(m_Config.HardwareConversionWillRequireMessageDeletion(5));
    // Models 2 and 1 can exchange their messages, so both language sets survive this step.
    m_Config.SetHardwareVersion(1);
    EXPECT_EQ(m_Config.GetLanguageSets().GetSize(), 2);
    // Moving on to model 4 cannot keep the messages. One language set is left and the use of
    // alarms is switched off with them.
    m_Config.SetHardwareVersion(4);
    EXPECT_EQ(m_Config.GetLanguageSets().GetSize(), 1);
    EXPECT_FALSE(m_Config.GetUseAlarms());
}

TEST_F(EX_TDQ3WizardConfigurationTest, PasswordWordAndDefaultSetting)
{
    // A new configuration starts with the static default password, so this check depends on no
    // earlier test having left another default behind.
    EXPECT_EQ(m_Config.GetPasswordInt(), 9173);
    m_Config.ValidateAndSetPassword(CString("42abc"));
    // Reading stops at the first character that is not a digit, so "42abc" gives 42. The text form
    // is filled up to four digits with leading zeros.
    EXPECT_EQ(m_Config.GetPasswordInt(), 42);
    EXPECT_STREQ(m_Config.GetPasswordString().GetString(), "0042");
    m_Config.ValidateAndSetPassword(CString("x"));
    // Text without a leading digit counts as 0, which is still an enabled password; -1 is the
    // value for none.
    EXPECT_EQ(m_Config.GetPasswordInt(), 0);
    m_Config.ValidateAndSetPassword(CString("99999999999999999999"));
    // Twenty nines would overflow an int, so the value is held at 999999999.
    EXPECT_EQ(m_Config.GetPasswordInt(), 999999999);
    EXPECT_EQ(m_Config.SetEnablePassword(FALSE), 0);
    // Switching the password off loses the number: GetPasswordInt then answers -1, and switching
    // it on again brings the default, not the old value.
    EXPECT_EQ(m_Config.GetPasswordInt(), -1);

    // The default is static: it reaches the existing object the next time its password is switched
    // on and a new object when it is constructed.
    EX_TDQ3WizardConfiguration::SetDefaultPanelPassword(1234);
    // The password was off, so this call takes up the new default. Going off and on once more must
    // end at the same value.
    m_Config.SetEnablePassword(TRUE);
    m_Config.SetEnablePassword(FALSE);
    m_Config.SetEnablePassword(TRUE);
    EXPECT_EQ(m_Config.GetPasswordInt(), 1234);
    EX_TDQ3WizardConfiguration fresh;
    EXPECT_EQ(fresh.GetPasswordInt(), 1234);
    // Without this the changed default would outlive the test, and a repeated run would fail at
    // its first check.
    EX_TDQ3WizardConfiguration::SetDefaultPanelPassword(9173);
}

TEST_F(EX_TDQ3WizardConfigurationTest, LegacyConfigBytesAndPlacementChecks)
{
    m_Config.SetHardwareVersion(0);
    m_Config.SetUpdateRate(5);
    EXPECT_EQ(m_Config.CalculateConfigSize(), 1);
    // The high byte joins the language set 1 from SetUp in the upper half with the update rate 5
    // in the lower half.
    EXPECT_EQ(m_Config.EncodeHighConfigByte(), 0x15);
    EXPECT_EQ(m_Config.EncodeLowConfigByte(), 0x01 | 0x10 | 0x20 | 0x40 | 0x80);
    // Decoding splits the byte the other way: 0xA3 has its top bit set, which gives code page 128,
    // and the three bits below it hold language set 2.
    m_Config.ValidateAndDecodeHighConfigByte(0xA3);
    EXPECT_EQ(m_Config.GetCurrentLanguageSetRef().GetCodePage(), 128);
    EXPECT_EQ(m_Config.GetCurrentLanguageSetRef().GetLanguageSet(), 2);
    EXPECT_FALSE(m_Config.AlternateCodePageNeeded());
    // A zero low byte means one row per alarm and no password. The one row also matters further
    // down, as it makes each message 20 characters long.
    m_Config.ValidateAndDecodeLowConfigByte(0x00);
    EXPECT_EQ(m_Config.GetNumberRowsPerAlarm(), 1);
    EXPECT_EQ(m_Config.GetPasswordInt(), -1);
    m_Config.ValidateEncodedFKeyByte(130);
    EXPECT_EQ(m_Config.GetEncodedFKeyByte(), 130);
    m_Config.ValidateEncodedFKeyByte(5);
    EXPECT_EQ(m_Config.GetEncodedFKeyByte(), 5) << "an offset without the mode bit is kept";

    m_Config.ValidateAndSetNumMessagePerSet(9); // 2 enable bytes, 9 × 20 text bytes
    // Nine enable bits do not fit into one byte, so the block is rounded up to two.
    EXPECT_EQ(m_Config.CalculateMessageEnablesBlockSize(), 2);
    EXPECT_EQ(m_Config.CalculateMessageTextBlockSize(), 180);
    // A block in front of S must leave a byte free: two bytes from S - 2 end exactly at S and are
    // refused, while from S - 3 they end at S - 1.
    EXPECT_FALSE(m_Config.ValidateAnSetEnablesAddressOffset(S - 2)) << "ends exactly at S";
    EXPECT_TRUE(m_Config.ValidateAnSetEnablesAddressOffset(S - 3));
    // The 12 bytes from S on belong to the configuration itself, so S + 11 is refused and S + 12
    // is the first free place.
    EXPECT_FALSE(m_Config.ValidateAnSetEnablesAddressOffset(S + 11));
    EXPECT_TRUE(m_Config.ValidateAnSetEnablesAddressOffset(S + 12));
    // The enables were last accepted at S + 12 and fill S + 12 and S + 13, so the message text can
    // start at S + 14 at the earliest.
    EXPECT_FALSE(m_Config.ValidateAnSetMessagesAddressOffset(S + 13));
    EXPECT_TRUE(m_Config.ValidateAnSetMessagesAddressOffset(S + 14));
    // The enables are accepted here although the message text, set to S + 14 above, reaches over S
    // + 20. The messages are compared with the enables and not the other way round, so place the
    // enables first and the messages after them.
    ASSERT_TRUE(m_Config.ValidateAnSetEnablesAddressOffset(S + 20));
    // From S + 14 the 180 text bytes run to S + 193, across the enable bytes at S + 20 and S + 21.
    EXPECT_FALSE(m_Config.ValidateAnSetMessagesAddressOffset(S + 14)) << "its text runs over the enable bytes";
    EXPECT_FALSE(m_Config.ValidateAnSetMessagesAddressOffset(S + 21));
    EXPECT_TRUE(m_Config.ValidateAnSetMessagesAddressOffset(S + 22));
    EXPECT_FALSE(m_Config.ValidateAnSetMessagesAddressOffset(S - 180)) << "ends exactly at S";
    // A refused address leaves the stored one alone, so the last accepted place still stands after
    // the failed call.
    EXPECT_EQ(m_Config.GetMessagesAddressOffset(), S + 22);
}

TEST_F(EX_TDQ3WizardConfigurationTest, StoredFormsOfTheTextDisplayPart)
{
    // The model is set first, since the font and the size limits of the messages belong to this
    // model, and a later change could delete messages.
    m_Config.SetHardwareVersion(3);
    m_Config.SetTDQ1MessageFont(17);
    m_Config.ValidateAndSetNumMessagePerSet(2);
    m_Config.GetMessageRefAt(1).SetTextAtCharOffset(0, "Q");
    m_Config.ValidateAndSetPassword(1234);
    m_Config.SetSubroutineNames("TD_Alarms", "TD_Control");
    MemoryRecordStream out;
    m_Config.Store(out);
    // The first byte selects the form of the record: 1 for a record without the layout tail, 2 for
    // one of the first-generation display that has it.
    EXPECT_EQ(out.Bytes()[0], 1);
    EXPECT_EQ(out.Bytes()[3], 24) << "TDQ1, font 17, two rows";
    EXPECT_EQ(out.Bytes()[4], 12);

    EX_TDQ3WizardConfiguration back;
    MemoryRecordStream in(out.Bytes());
    ASSERT_TRUE(back.Retrieve(in));
    // Equal positions show that the reader consumed the whole record. A field missing from one
    // side would leave bytes over or run past the end.
    EXPECT_EQ(in.Position(), out.Bytes().size());
    EXPECT_EQ(back.GetHardwareVersionValue(), 3);
    EXPECT_EQ(back.GetTDQ1MessageFont(), 17);
    EXPECT_EQ(back.GetNumberRowsPerAlarm(), 2);
    EXPECT_EQ(back.GetPasswordInt(), 1234);
    EXPECT_STREQ(back.GetAlarmSubroutineName().GetString(), "TD_Alarms");
    EXPECT_STREQ(back.GetMessageRefAt(1).GetTextAsString(0).GetString(), "Q");
    // The back pointer of a message must lead to the set inside the object just read. A pointer
    // kept from a temporary or from the source would dangle once that object is gone.
    EXPECT_EQ(back.GetMessageRefAt(1).GetContainer(), &back.GetCurrentLanguageSetRef());
    EXPECT_EQ(back.GetNumKeyboardButtons(), 8);

    std::vector<BYTE> bad = out.Bytes();
    // Form 2 belongs to the first-generation display, so the same bytes with a 2 in front
    // contradict their own model number and are refused with an exception.
    bad[0] = 2;
    MemoryRecordStream refused(bad);
    EXPECT_THROW(back.Retrieve(refused), CStatusException);
    EXPECT_EQ(back.GetHardwareVersionValue(), 3);

    // The caller provides the memory and asks for the size beforehand. The size has to be asked
    // after the last change, since messages and names are part of the image.
    std::vector<BYTE> image(m_Config.GetDescriptionParamSize());
    BYTE* pOut = image.data();
    m_Config.CreateDescriptionParam(pOut);
    EXPECT_EQ(pOut, image.data()) << "the writer leaves the pointer where it was";
    EX_TDQ3WizardConfiguration fromImage;
    const BYTE* pIn = image.data();
    ASSERT_TRUE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
    // Unlike the writer, the reader moves the caller's pointer, here to the end of the image, so
    // that a following part could be read from there.
    EXPECT_EQ(pIn, image.data() + image.size());
    EXPECT_EQ(fromImage.GetTDQ1MessageFont(), 17);
    EXPECT_STREQ(fromImage.GetMessageRefAt(1).GetTextAsString(0).GetString(), "Q");
    // The cuts fall near the start, further in, and just before the last byte, so that an early
    // and a late shortage are both covered.
    for (std::size_t nCut : {std::size_t{3}, std::size_t{30}, image.size() - 1})
    {
        EX_TDQ3WizardConfiguration target;
        const BYTE* p = image.data();
        EXPECT_FALSE(target.InitFromDescriptionParam(p, image.data() + nCut)) << nCut;
        // The image holds model 3 but the target still reports its default, 2: a failed read does
        // not take over the model from the part it could see.
        EXPECT_EQ(target.GetHardwareVersionValue(), 2);
    }
}

// The first-generation display's record carries the places of its blocks, its function key
// byte and its message length; a record of that display written before them still reads.
TEST_F(EX_TDQ3WizardConfigurationTest, FirstGenerationRecordKeepsLayout)
{
    m_Config.SetHardwareVersion(0);
    m_Config.ValidateAndSetNumMessagePerSet(3);
    // One row makes the message length 20. That is the value byte 3 of the record carries, and it
    // also decides how much room the text needs.
    m_Config.SetNumberRowsPerAlarm(1);
    m_Config.ValidateAnSetStartingAddressOffset(100);
    // The start comes first, then the enables, then the messages, as later places are checked
    // against earlier ones. Three alarms need one enable byte at 120 and 60 text bytes from 130.
    ASSERT_TRUE(m_Config.ValidateAnSetEnablesAddressOffset(120));
    ASSERT_TRUE(m_Config.ValidateAnSetMessagesAddressOffset(130));
    m_Config.ValidateAndSetFKeyByteOffest(5);
    MemoryRecordStream out;
    m_Config.Store(out);
    EXPECT_EQ(out.Bytes()[0], 2);
    EXPECT_EQ(out.Bytes()[3], 20) << "one row: 20 characters";

    EX_TDQ3WizardConfiguration back;
    MemoryRecordStream in(out.Bytes());
    ASSERT_TRUE(back.Retrieve(in));
    EXPECT_EQ(in.Position(), out.Bytes().size());
    EXPECT_EQ(back.GetHardwareVersionValue(), 0);
    EXPECT_EQ(back.GetOriginalTDMessageLength(), 20);
    EXPECT_EQ(back.GetEnablesAddressOffset(), 120);
    EXPECT_EQ(back.GetMessagesAddressOffset(), 130);
    EXPECT_EQ(back.GetEncodedFKeyByte(), 5);
    EXPECT_EQ(back.GetNumberAlarmsPerSet(), 3);

    // The older record: first byte 0, no layout at its end, 40-character messages.
    std::vector<BYTE> older(out.Bytes().begin(), out.Bytes().end() - 5);
    // The five tail bytes were cut off above, so the form byte has to change with them; left at 2,
    // it would promise a layout that is no longer there.
    older[0] = 0;
    older[3] = 40;
    EX_TDQ3WizardConfiguration old;
    MemoryRecordStream oldIn(older);
    ASSERT_TRUE(old.Retrieve(oldIn));
    EXPECT_EQ(oldIn.Position(), older.size());
    EXPECT_EQ(old.GetHardwareVersionValue(), 0);
    // The length comes from byte 3 and not from a default for old records, so it has to be kept
    // even where the layout is absent.
    EXPECT_EQ(old.GetOriginalTDMessageLength(), 40);
    EXPECT_EQ(old.GetNumberAlarmsPerSet(), 3);

    // A layout tail is only the first-generation display's.
    std::vector<BYTE> bad = out.Bytes();
    // Byte 1 is the model number. With 2 there the record claims a tail for a model that has none.
    bad[1] = 2;
    MemoryRecordStream refused(bad);
    EXPECT_THROW(back.Retrieve(refused), CStatusException);
}

TEST_F(EX_TDQ3WizardConfigurationTest, ModelTextsFollowTheHardwareVersion)
{
    // Three texts per model. Two models share the file type "tq3", so the type alone cannot tell
    // which of them a file was made for.
    struct Case
    {
        int nVersion;
        const char* model;
        const char* type;
        const char* single;
    };
    const Case cases[] = {
        {1, "TD Q3 (version 3.0 and earlier)", "tq3", "One line of 20 characters per alarm"},
        {2, "TD Q3C", "tq3", "One line of 20 characters per alarm"},
        {3, "TD Q1C", "tq1", "One line of 16 characters per alarm"},
        {5, "TD Q5C", "tq5", "One line per alarm"},
    };
    for (const Case& c : cases)
    {
        EX_TDQ3WizardConfiguration config;
        config.SetHardwareVersion(c.nVersion);
        EXPECT_STREQ(config.GetModelString().GetString(), c.model);
        CString type;
        CString description;
        config.GetKeypadFileTypeAndDescription(type, description);
        EXPECT_STREQ(type.GetString(), c.type);
        // The output parameter starts empty, so any text shows that the call filled it; the
        // wording is not pinned.
        EXPECT_FALSE(description.IsEmpty());
        EXPECT_STREQ(config.GetSingleLineAlarmDescription().GetString(), c.single);
    }
    m_Config.SetSubroutineNames("TD_Alarm", "TD_Ctrl");
    EXPECT_NE(std::string(m_Config.GetCompletionUsageText().GetString()).find("TD_Ctrl"), std::string::npos);
    // The extension shows where the configuration starts, so it changes with the start address
    // that SetUp gave.
    EXPECT_STREQ(m_Config.GetWizardUIExtensionString().GetString(), "(VB100)");
    m_Config.SetHardwareVersion(0);
    // The first-generation display needs no control subroutine, and its usage text is empty even
    // though names are still set.
    EXPECT_TRUE(m_Config.GetCompletionUsageText().IsEmpty());
    EXPECT_EQ(EX_TDQ3WizardConfiguration::GetHelpLinkForConfig(-2), 16714);

    const std::string bare = m_Config.GetWizardTitle(TRUE, FALSE, "TD 1").GetString();
    // The name is appended when both flags are set. With either one off the title stays the same,
    // whatever name is passed.
    EXPECT_EQ(bare, m_Config.GetWizardTitle(FALSE, TRUE, "TD 1").GetString());
    EXPECT_EQ(std::string(m_Config.GetWizardTitle(TRUE, TRUE, "TD 1").GetString()), bare + " (TD 1)");
}

// Keeps the nodes in the order in which they are added and builds no tree, so the tests can
// compare the complete sequence at once.
class RecordingTreeSink final : public ITDTreeNodeSink
{
public:
    std::vector<std::pair<int, int>> m_Nodes; // page, help id
    std::vector<std::string> m_Texts;
    void AddPageNode(const CString& text, int nPage, int nHelpId) override
    {
        m_Nodes.emplace_back(nPage, nHelpId);
        m_Texts.emplace_back(text.GetString());
    }
};

TEST_F(EX_TDQ3WizardConfigurationTest, TreeNodesShowTheLanguageSetsOnlyWhenThereAreSeveral)
{
    m_Config.ValidateAndSetNumMessagePerSet(3);
    RecordingTreeSink one;
    m_Config.AddTreeNodesForConfig(one);
    // Comparing whole vectors also checks the order and that there are no further nodes. The
    // number in brackets in the first text is the count of messages, 3.
    EXPECT_EQ(one.m_Nodes, (std::vector<std::pair<int, int>>{{718, 131803}, {719, 131793}}));
    EXPECT_NE(one.m_Texts[0].find("(3)"), std::string::npos) << one.m_Texts[0];

    m_Config.AddLanguageSetAsCopyOf(0);
    RecordingTreeSink two;
    m_Config.AddTreeNodesForConfig(two);
    // A second language set adds page 710 in front of the same two pages. Its help id is 0, and
    // its text counts the sets, 2, instead of the messages.
    EXPECT_EQ(two.m_Nodes, (std::vector<std::pair<int, int>>{{710, 0}, {718, 131803}, {719, 131793}}));
    EXPECT_NE(two.m_Texts[0].find("(2)"), std::string::npos) << two.m_Texts[0];
}

} // namespace

namespace
{

TEST_F(EX_TDQ3WizardConfigurationTest, ModelQueriesFollowTheHardwareVersion)
{
    // One row per model. The column editAny also serves for the MC program menu, the PLC mode menu
    // and the icons, and symbolTable also for the two program units, since these answers go
    // together on every model.
    struct Case
    {
        int version;
        bool symbolTable, customKeyboard, forceMenu, severalSets, editAny, fourLine;
    };
    const Case cases[] = {
        {0, false, false, true, false, false, false}, {1, true, false, true, true, false, false},
        {2, true, true, true, true, true, false},     {3, true, true, false, false, false, false},
        {4, true, true, true, true, true, true},      {5, true, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        m_Config.SetHardwareVersion(c.version);
        // Each model must answer to exactly one of the six tests, so the sum of the answers is 1.
        // IsTDQ5cConfig is left out because it holds for both models 4 and 5 and would make their
        // sum 2.
        const int tests = int(m_Config.IsOriginalTDQ3Config()) + m_Config.IsTDQ3V3Config() + m_Config.IsTDQ3cConfig() +
                          m_Config.IsTDQ1Config() + m_Config.IsTDQ5cV1Config() + m_Config.IsTDQ5cV2Config();
        EXPECT_EQ(tests, 1) << c.version;
        EXPECT_EQ(m_Config.GetNeedSymbolTable(), c.symbolTable) << c.version;
        EXPECT_EQ(m_Config.GetNeedCtrlPOU(), c.symbolTable) << c.version;
        EXPECT_EQ(m_Config.GetNeedEnablePOU(), c.symbolTable) << c.version;
        EXPECT_EQ(m_Config.SupportsCustomKeyboard(), c.customKeyboard) << c.version;
        EXPECT_EQ(m_Config.SupportsForceMenu(), c.forceMenu) << c.version;
        EXPECT_EQ(m_Config.SupportsMultipleLanguageSets(), c.severalSets) << c.version;
        EXPECT_EQ(m_Config.SupportsEditAnyMenu(), c.editAny) << c.version;
        EXPECT_EQ(m_Config.SupportsProgramMCMenu(), c.editAny) << c.version;
        EXPECT_EQ(m_Config.SupportsPLCModeMenu(), c.editAny) << c.version;
        EXPECT_EQ(m_Config.SupportsIcons(), c.editAny) << c.version;
        EXPECT_EQ(m_Config.SupportsFourLineAlarms(), c.fourLine) << c.version;
        EXPECT_EQ(m_Config.IsTDQ5cConfig(), c.fourLine) << c.version;
        EXPECT_TRUE(m_Config.SupportsOneLineAlarms() && m_Config.SupportsTwoLineAlarms());
    }
}

TEST_F(EX_TDQ3WizardConfigurationTest, OptionSettersLayoutAndLanguageSets)
{
    // A new configuration: offsets from the start, menus on but edit-any, password on.
    EXPECT_EQ(m_Config.GetStartingEnablesOffset(), m_Config.GetEnablesAddressOffset());
    EXPECT_TRUE(m_Config.IsOffsetAtVB0());
    EXPECT_TRUE(m_Config.IsTODMenuEnabled() && m_Config.IsForceMenuEnabled() && m_Config.IsProgramMCMenuEnabled() &&
                m_Config.IsChangePLCModeMenuEnabled());
    EXPECT_FALSE(m_Config.IsEditAnyMenuEnabled());
    EXPECT_TRUE(m_Config.IsPasswordEnabled());
    EXPECT_TRUE(m_Config.IsShowButtonPressEnabled());
    EXPECT_FALSE(m_Config.GetAlarmsDominant());
    EXPECT_EQ(m_Config.GetFKeyOpType(), TDQ3_FKEY_SET_BITS);

    // The setters return what they stored.
    EXPECT_EQ(m_Config.SetAlarmsDominant(TRUE), 1);
    // The options are turned to the opposite of their starting values, so a setter that ignored
    // its argument would be noticed in the value returned.
    EXPECT_EQ(m_Config.SetOffsetAtVB0(FALSE), 0);
    EXPECT_EQ(m_Config.SetEnableTODMenu(FALSE), 0);
    EXPECT_EQ(m_Config.SetEnableForceMenu(FALSE), 0);
    EXPECT_EQ(m_Config.SetEnableProgramMCMenu(FALSE), 0);
    EXPECT_EQ(m_Config.SetEnableEditAnyMenu(TRUE), 1);
    EXPECT_TRUE(m_Config.GetAlarmsDominant());
    EXPECT_FALSE(m_Config.IsTODMenuEnabled());
    EXPECT_TRUE(m_Config.IsEditAnyMenuEnabled());
    m_Config.SetEnablePassword(FALSE);
    EXPECT_EQ(m_Config.GetPasswordInt(), -1);

    // The data page identifier and rows travel with a copy; a new start forgets the page.
    Pd_ID page;
    page.type = 5000;
    page.offset = 7;
    m_Config.SetDataPageID(page);
    m_Config.SetDataBlockStartIndex(3);
    m_Config.SetDataBlockEndIndex(9);
    EX_TDQ3WizardConfiguration copy(m_Config);
    EXPECT_EQ(copy.GetDataPageID().offset, 7);
    EXPECT_EQ(copy.GetDataBlockEndIndex(), 9);
    // Emptying the copy forgets the page but does not reach m_Config, which the copy was made
    // from.
    copy.Empty();
    EXPECT_EQ(copy.GetDataPageID().offset, 0);

    // A whole language-set array is taken over and belongs to the configuration.
    EX_TDQ3WizardConfiguration other;
    other.AddLanguageSetAsCopyOf(0);
    ASSERT_EQ(other.GetNumberLanguageSets(), 2);
    // The second set is selected before the transfer, so the current set the target ends up with
    // can be compared with it.
    other.SetCurrentLanguageSet(1);
    EXPECT_EQ(m_Config.UpdateLanguageSets(other.GetLanguageSetsRef()), 1);
    EXPECT_EQ(m_Config.GetNumberLanguageSets(), 2);
    EXPECT_EQ(m_Config.GetCurrentLanguageSetName(), other.GetCurrentLanguageSetName());
    // The array still belonged to the other object when it was passed. The target has to enter
    // itself as container, or its sets would point to a configuration with a different lifetime.
    EXPECT_EQ(m_Config.GetLanguageSetsRef().GetContainer(), &m_Config);
    // Both ways lead to the same menu object, not to equal copies, so a change through one is
    // visible through the other. The reference belongs to the current set and has to be fetched
    // again after selecting another.
    EXPECT_EQ(&m_Config.GetOperatorMenuRef(), &m_Config.GetCurrentLanguageSetRef().GetMenuRef());
}

TEST(EX_TDQ3EmbeddedDataTest, NewItemAndItsOtherNames)
{
    // The constructor argument is the position in the message. The other values are the starting
    // ones: a word in V memory at offset 0, two characters wide.
    EX_TDQ3EmbeddedData item(5);
    EXPECT_EQ(item.GetOffset(), 5);
    EXPECT_EQ(item.GetFieldWidth(), 2);
    EXPECT_EQ(item.GetDigitsToRight(), 0);
    EXPECT_EQ(item.GetDisplayFormat(), 1);
    EXPECT_EQ(item.GetDataFormat(), 0);
    EXPECT_EQ(item.GetAddress().m_eArea, AREA_V);
    EXPECT_EQ(item.GetAddress().m_eSize, OPSIZE_WORD);
    EXPECT_EQ(item.GetAddress().m_ulOffset, 0u);
    item.SetFieldWidth(6);
    item.SetAllowEdit(TRUE);
    item.SetDataFormat(2);
    // Several getters are second names for the same value: the length is the field width and the
    // size class is the data format. A change through one setter therefore shows in both.
    EXPECT_EQ(item.GetLength(), 6);
    EXPECT_TRUE(item.IsEditAllowed());
    EXPECT_EQ(item.GetDataSizeClass(), 2);
    EX_TDMessageIcon icon;
    icon.SetOffset(4);
    icon.SetFieldWidth(3);
    EXPECT_EQ(icon.GetMessageOffset(), 4);
    EXPECT_EQ(icon.GetWidth(), 3);
}

TEST(EX_TDQ3WizardConfigurationCompareTest, SavedAddressFindsTheConfigurationACopyCameFrom)
{
    EX_TDQ3WizardConfiguration original;
    original.ValidateAnSetStartingAddressOffset(100);
    EX_TDQ3WizardConfiguration moved(original);
    moved.SetHardwareVersion(4);
    // The identifier is the start address. Both are at 100, so a different model does not make
    // them unequal.
    EXPECT_TRUE(moved == original) << "the unique identifier decides, not the contents";

    // The address has to be saved before the move; afterwards the old one, 100, would be gone and
    // nothing would link the copy to its original.
    moved.SaveCurrentAddress();
    EXPECT_EQ(moved.GetSavedAddress(), 100);
    moved.ValidateAnSetStartingAddressOffset(300);
    EXPECT_TRUE(original == moved) << "the moved copy's saved address is the original's identifier";
    // Equality is not symmetric here. The original has no saved address, and its identifier 100
    // differs from 300, so the object that may have moved belongs on the right-hand side.
    EXPECT_FALSE(moved == original) << "the comparison looks at the other's saved address only";

    EX_TDQ3WizardConfiguration fresh;
    fresh.ValidateAnSetStartingAddressOffset(500);
    fresh.Copy(moved);
    EXPECT_EQ(fresh.GetSavedAddress(), 100) << "Copy assigns the saved address along with the rest";
    // This gives the object a saved address again, so the -1 after the next copy must come from
    // the source and is not a leftover.
    fresh.SaveCurrentAddress();
    fresh.Copy(original);
    EXPECT_EQ(fresh.GetSavedAddress(), -1);
    EXPECT_EQ(fresh.GetOriginalTDMessageLength(), TDQ3_MESSAGE_LENGTH_40);
    // The message length follows the number of rows: two rows are 40 characters, one row is 20.
    fresh.SetNumberRowsPerAlarm(1);
    EXPECT_EQ(fresh.GetOriginalTDMessageLength(), TDQ3_MESSAGE_LENGTH_20);
}

} // namespace
