// Tests of the operator menu, the language sets and the language-set array: numbering,
// propagation between sets, memory, directory entries and stored forms.
#include <Ifaceset/textdisplay/EXTDLanguageSetArray.h>

#include <Ifaceset/textdisplay/ITDConfigurationContext.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../MemoryRecordStream.h"

namespace
{

// A configuration stand-in that the array finds as its container.
class FakeTDConfiguration final : public PdObject, public ITDConfigurationContext
{
public:
    int m_nHardwareVersion = 2;
    int m_nRowsPerAlarm = 2;
    int m_nRowsPerScreen = 2;

    PdObject& operator=(const PdObject*) override { return *this; }
    const GUID& GetClsId() const override { return g_tdConfigurationContextID; }
    // The cast to ITDConfigurationContext comes before the conversion to void*. With two bases the
    // interface part lies at another address than the object, so returning plain this would hand
    // the caller a pointer it misreads.
    void* QueryBase(const GUID& clsid) const override
    {
        if (clsid == g_tdConfigurationContextID)
            return const_cast<ITDConfigurationContext*>(static_cast<const ITDConfigurationContext*>(this));
        // Any other id gets null, so a caller has to test the result before casting it.
        return nullptr;
    }
    PdObject* Clone() const override { return nullptr; }
    void Empty() override {}
    int GetHardwareVersion() const override { return m_nHardwareVersion; }
    int GetTDQ1MessageFont() const override { return 16; }
    int GetNumberRowsPerAlarm() const override { return m_nRowsPerAlarm; }
    int GetNumberRowsPerScreen() const override { return m_nRowsPerScreen; }
};

class EXTDLanguageSetArrayTest : public ::testing::Test
{
protected:
    FakeTDConfiguration m_Config;
    // Declared after m_Config on purpose: members are built in order and destroyed in reverse, so
    // the pointer given here stays valid for the whole life of the array.
    EXTDLanguageSetArray m_Sets{&m_Config};

    void SetUp() override
    {
        // The sets take the user's language; the tests want a known one.
        m_Sets.GetAt(0).SetLanguageSet(1);
        // The directory test reads these two settings back as byte 20 (1) and bytes 21 and 22 (0
        // and 2).
        m_Sets.GetAt(0).SetCodePage(2);
    }
    // Returns a std::string so that EXPECT_EQ compares characters; two const char* values would be
    // compared as addresses.
    std::string Cell(const EX_TDQ3Message& message, int nCell) { return message.GetTextAsString(nCell).GetString(); }
};

TEST_F(EXTDLanguageSetArrayTest, MenuNumbersScreensAcrossChoices)
{
    EXTDOperatorMenu& menu = m_Sets.GetMenuRef();
    EXPECT_EQ(menu.GetSize(), 8);
    EXPECT_TRUE(menu.IsEmpty());
    EXPECT_EQ(menu.GetNumberUsedMenuChoices(), 0);

    menu.GetAt(0).ValidateAndSaveChoiceString("Pumps");
    menu.GetAt(1).ValidateAndSaveChoiceString("Tanks");
    for (int i = 0; i < 2; ++i)
        m_Sets.AddTopicScreenAt(0);
    // Choice 0 now has two screens and choice 1 three, so the running screen numbers are 0 and 1
    // for "Pumps" and 2 to 4 for "Tanks".
    for (int i = 0; i < 3; ++i)
        m_Sets.AddTopicScreenAt(1);
    EXPECT_EQ(menu.GetTotalNumberTopicScreens(), 5);
    int nChoice = -1;
    int nIndex = -1;
    // Screen 3 less the two screens of choice 0 leaves index 1 within choice 1. Both outputs start
    // at -1, so the values checked can only come from the call.
    ASSERT_EQ(menu.GetChoiceAndIndexForTopicScreenAt(3, nChoice, nIndex), 1);
    EXPECT_EQ(nChoice, 1);
    EXPECT_EQ(nIndex, 1);
    EXPECT_EQ(menu.GetChoiceAndIndexForTopicScreenAt(-1, nChoice, nIndex), 0);
    // Screen 3 is in the middle of its choice and has no flag; screen 2, the first of the choice,
    // has 0x80 and screen 4, the last, has 0x40.
    EXPECT_EQ(menu.GetEncodedFlagByteForTopicScreenAt(3), 0x00);
    EXPECT_EQ(menu.GetEncodedFlagByteForTopicScreenAt(2), 0x80);
    EXPECT_EQ(menu.GetEncodedFlagByteForTopicScreenAt(4), 0x40);
    // The last screen already carries 0x40, so asking for an acknowledgement leaves its byte at
    // the same value.
    menu.GetAt(1).GetTopicScreenRefAt(2).SetRequireAcknowledge(TRUE);
    EXPECT_EQ(menu.GetEncodedFlagByteForTopicScreenAt(4), 0x40 | 0x40);

    EXPECT_EQ(menu.GetDefaultTopicScreen(), 0);
    // Choice 1, index 2 is screen 4. The next call moves the default to choice 0, index 1, which
    // is screen 1, and has to clear this one.
    EXPECT_EQ(menu.SetDefaultTopicScreen(1, 2, TRUE), 1);
    EXPECT_EQ(menu.SetDefaultTopicScreen(0, 1, TRUE), 1);
    EXPECT_EQ(menu.GetDefaultTopicScreen(), 1);
    EXPECT_FALSE(menu.GetAt(1).GetTopicScreenRefAt(2).GetIsDefault()) << "at most one default";
    // Choices run from 0 to 7, and choice 0 has only screens 0 and 1, so both calls are refused
    // with 0.
    EXPECT_EQ(menu.SetDefaultTopicScreen(8, 0, TRUE), 0);
    EXPECT_EQ(menu.SetDefaultTopicScreen(0, 2, TRUE), 0);

    std::vector<BYTE> lengths;
    menu.EncodeTopicScreenLengthsTable(lengths);
    // One length byte for each of the five screens; the cost below is 2 * 21 + 5 * 41 = 247.
    EXPECT_EQ(lengths, std::vector<BYTE>(5, 40));
    // Choices with text cost choice bytes + 1 and each screen its bytes + 1.
    EXPECT_EQ(menu.CalculateMemoryRequirements(20), 2 * 21 + 5 * 41);

    std::vector<BYTE> bytes;
    // The 5 letters are padded with blanks to the 20 bytes asked for and one more byte follows,
    // which makes the 21 bytes counted for a choice above.
    menu.GetAt(0).EncodeMenuChoice(bytes, 20, 0);
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), "Pumps               ");
    EXPECT_EQ(bytes[20], 0);
}

TEST_F(EXTDLanguageSetArrayTest, NormalizeRemoveAndMoveKeepEightChoices)
{
    EXTDOperatorMenu& menu = m_Sets.GetMenuRef();
    menu.GetAt(1).ValidateAndSaveChoiceString("B");
    menu.GetAt(5).ValidateAndSaveChoiceString("F");
    // Normalize closes the gaps but keeps the order: the texts from slots 1 and 5 move to 0 and 1,
    // and empty choices fill the menu up to eight again.
    menu.Normalize();
    EXPECT_EQ(menu.GetSize(), 8);
    EXPECT_STREQ(menu.GetAt(0).GetChoiceString().GetString(), "B");
    EXPECT_STREQ(menu.GetAt(1).GetChoiceString().GetString(), "F");
    for (int i = 2; i < 8; ++i)
        EXPECT_TRUE(menu.GetAt(i).IsEmpty());

    menu.RemoveChoiceAt(0);
    EXPECT_EQ(menu.GetSize(), 8);
    EXPECT_STREQ(menu.GetAt(0).GetChoiceString().GetString(), "F");
    EXPECT_TRUE(menu.GetAt(7).IsEmpty());

    // A target past the last slot makes the menu grow instead of being refused: index 9 needs ten
    // slots. The slot moved from is left empty.
    menu.MoveMenuChoice(0, 9);
    EXPECT_EQ(menu.GetSize(), 10);
    EXPECT_STREQ(menu.GetAt(9).GetChoiceString().GetString(), "F");
    EXPECT_TRUE(menu.GetAt(0).IsEmpty());
}

TEST_F(EXTDLanguageSetArrayTest, EditsOfThePrimarySetReachTheOthers)
{
    m_Sets.AddMessage(EX_TDQ3Message());
    m_Sets.GetMessageRefAt(0).SetTextAtCharOffset(0, "A");
    // The call returns the index of the new set, which goes to the end of the array.
    const int nCopy = m_Sets.AddLanguageSetAsCopy(0);
    ASSERT_EQ(nCopy, 1);
    EXPECT_STREQ(m_Sets.GetAt(1).GetSymbolicName().GetString(), "Language Set 0");
    EXPECT_EQ(m_Sets.GetAt(1).GetNumberAlarms(), 1);
    // A copied message has to name the copy as its container. If it still named the source, it
    // would follow another set's code page and outlive that set with a dangling pointer.
    EXPECT_EQ(m_Sets.GetAt(1).GetMessageRefAt(0).GetContainer(), &m_Sets.GetAt(1));
    EXPECT_STREQ(m_Sets.GetAt(2 - 1).GetMenuRef().GetAt(0).GetContainer() == &m_Sets.GetAt(1) ? "ok" : "no", "ok");
    // A second copy while "Language Set 1" is free takes that name; then the next number.
    m_Sets.AddLanguageSetAsCopy(0);
    EXPECT_STREQ(m_Sets.GetAt(2).GetSymbolicName().GetString(), "Language Set 1");
    // Renaming set 0 takes the number 2, so the next copy has to skip to 3.
    m_Sets.GetAt(0).SetSymbolicName("Language Set 2");
    m_Sets.AddLanguageSetAsCopy(0);
    EXPECT_STREQ(m_Sets.GetAt(3).GetSymbolicName().GetString(), "Language Set 3");
    // The higher index goes first; deleting 2 first would move set 3 down to 2 and leave index 3
    // naming nothing.
    m_Sets.DeleteLanguageSetAt(3);
    m_Sets.DeleteLanguageSetAt(2);

    // Set 1 uses the multi-byte code page: the primary's alarm reaches it converted.
    m_Sets.GetAt(1).SetCodePage(TD_CODEPAGE_MBCS);
    // The change of code page replaced the copied "A" by blanks, and a cell is now two bytes wide.
    EXPECT_EQ(Cell(m_Sets.GetAt(1).GetMessageRefAt(0), 0), "  ");
    m_Sets.GetMessageRefAt(0).SetTextAtCharOffset(0, "Z");
    EX_TDQ3EmbeddedData item(6);
    m_Sets.GetMessageRefAt(0).AddData(item);
    m_Sets.UpdateAllLanguageSetsWithAlarmAt(0);
    // The reference is taken after the update, so it names the message that the update left in the
    // set.
    const EX_TDQ3Message& converted = m_Sets.GetAt(1).GetMessageRefAt(0);
    EXPECT_EQ(Cell(converted, 0), "  ");
    // The item was made with offset 6; with two bytes to a cell it lies at 6 / 2 = 3. The text "Z"
    // is not carried over, but the item is.
    EXPECT_EQ(converted.GetDataRefAt(0).GetMessageOffset(), 3);
    EXPECT_EQ(converted.GetContainer(), &m_Sets.GetAt(1));
    EXPECT_EQ(converted.GetBytesPerEditCell(), 2);

    // New choices of the primary are copied into sets whose choice has no text.
    m_Sets.GetMenuRef().GetAt(2).ValidateAndSaveChoiceString("Setup");
    // The new screen appears in set 1 as well, although its choice there has no text yet, and it
    // is blank in that set's own cell width.
    m_Sets.AddTopicScreenAt(2);
    EXPECT_EQ(Cell(m_Sets.GetAt(1).GetMenuRef().GetAt(2).GetTopicScreenRefAt(0), 0), "  ");
    EXPECT_EQ(m_Sets.UpdateAllLanguageSetsWithNewMenuChoices(), 1);
    EXPECT_STREQ(m_Sets.GetAt(1).GetMenuRef().GetAt(2).GetChoiceString().GetString(), "Setup");
    // The second call returns 0 because the choice in set 1 now has text and nothing is left to
    // copy.
    EXPECT_EQ(m_Sets.UpdateAllLanguageSetsWithNewMenuChoices(), 0);

    // Cut and paste of an alarm act on every set.
    m_Sets.AddMessage(EX_TDQ3Message());
    // Both sets hold two alarms here, so a cut brings set 1 to one and the paste brings it back to
    // two.
    EXPECT_EQ(m_Sets.CutAlarmAt(0), 1);
    EXPECT_EQ(m_Sets.GetAt(1).GetNumberAlarms(), 1);
    EXPECT_EQ(m_Sets.PasteAlarmAt(0, FALSE), 1);
    EXPECT_EQ(m_Sets.GetAt(1).GetNumberAlarms(), 2);
    EXPECT_EQ(Cell(m_Sets.GetAt(0).GetMessageRefAt(0), 0), "Z");
    // With two alarms, index 5 is refused by the paste and index 2 by the copy.
    EXPECT_EQ(m_Sets.PasteAlarmAt(5, FALSE), 0);
    EXPECT_EQ(m_Sets.CopyAlarmAt(2), 0);

    m_Sets.SetPrimaryLanguageSet(1);
    // The set that survives moves from index 1 to 0; its code page shows that it is the one made
    // primary.
    m_Sets.DeleteNonPrimaryLanguageSets();
    EXPECT_EQ(m_Sets.GetSize(), 1);
    EXPECT_EQ(m_Sets.GetAt(0).GetCodePage(), TD_CODEPAGE_MBCS);
}

TEST_F(EXTDLanguageSetArrayTest, SetNamesAreTrimmedBoundedAndUnique)
{
    CString name("  Deutsch ");
    // The name is trimmed in the caller's own string, which is why the argument is a named CString
    // and not a temporary.
    EXPECT_EQ(m_Sets.ValidateAndSetCurrentLanguageSetName(name), 1);
    EXPECT_STREQ(name.GetString(), "Deutsch");
    EXPECT_EQ(m_Sets.GetLanguageSetIndexForName("Deutsch"), 0);
    // The refused names are one that is empty after trimming, one already in use, even by the
    // current set itself, and one of 21 characters, one more than the 20-byte name field of the
    // directory entry.
    for (const char* bad : {"   ", "Deutsch", "A name of twenty-one!"})
    {
        CString text(bad);
        EXPECT_EQ(m_Sets.ValidateAndSetCurrentLanguageSetName(text), 0) << bad;
    }
    EXPECT_TRUE(m_Sets.IsPrimaryLanguageSet(CString("Deutsch")));
}

TEST_F(EXTDLanguageSetArrayTest, DirectoryEntryAndMemory)
{
    std::vector<BYTE> entry;
    m_Sets.GetAt(0).EncodeLangSetDirectoryEntry(entry);
    // 20 bytes of name padded with blanks, one of language and two of code page, high byte first.
    ASSERT_EQ(entry.size(), 23u);
    EXPECT_EQ(std::string(entry.begin(), entry.begin() + 20), "English             ");
    EXPECT_EQ(entry[20], 1);
    EXPECT_EQ(entry[21], 0);
    EXPECT_EQ(entry[22], 2);
    // SetSymbolicName takes these 22 characters as they are; the cut to the field's width happens
    // when the entry is encoded.
    m_Sets.GetAt(0).SetSymbolicName("A rather long set name");
    m_Sets.GetAt(0).SetCodePage(TD_CODEPAGE_MBCS);
    m_Config.m_nHardwareVersion = 3;
    m_Sets.GetAt(0).EncodeLangSetDirectoryEntry(entry);
    // This hardware version has a name field of 16 bytes: 16 + 1 + 2 = 19. The vector still held
    // 23 bytes, so the encoder replaces its content and does not append.
    ASSERT_EQ(entry.size(), 19u);
    EXPECT_EQ(std::string(entry.begin(), entry.begin() + 16), "A rather long se");
    EXPECT_EQ(entry[17], 0x01);
    EXPECT_EQ(entry[18], 0x00);

    // Version and code page go back, so that the sums below use the 23-byte entry and 40-byte
    // messages.
    m_Config.m_nHardwareVersion = 2;
    m_Sets.GetAt(0).SetCodePage(2);
    EXPECT_EQ(m_Sets.CalculateMemoryRequirements(20), 23);
    m_Sets.AddMessage(EX_TDQ3Message());
    m_Sets.AddMessage(EX_TDQ3Message());
    // 23 for the directory entry, 40 for each of two messages and 2 more make 105.
    EXPECT_EQ(m_Sets.CalculateMemoryRequirements(20), 23 + 2 * 40 + 2);
}

TEST_F(EXTDLanguageSetArrayTest, DefaultArrayImageIs77BytesAndRoundTrips)
{
    EXPECT_EQ(m_Sets.GetDescriptionParamSize(), 77u);
    std::vector<BYTE> image(m_Sets.GetDescriptionParamSize());
    BYTE* pOut = image.data();
    m_Sets.CreateDescriptionParam(pOut);
    // The call moves pOut past what it wrote. Ending exactly at the buffer's end shows that the
    // size method and the writer agree; if they differed, the writer would run over the buffer.
    ASSERT_EQ(pOut, image.data() + image.size());

    m_Sets.AddMessage(EX_TDQ3Message());
    m_Sets.GetMessageRefAt(0).SetTextAtCharOffset(1, "Q");
    m_Sets.GetMenuRef().GetAt(0).ValidateAndSaveChoiceString("Menu");
    m_Sets.AddTopicScreenAt(0);
    m_Sets.AddLanguageSetAsCopy(0);
    m_Sets.SetCurrentLanguageSetIndex(1);
    image.assign(m_Sets.GetDescriptionParamSize(), 0);
    pOut = image.data();
    m_Sets.CreateDescriptionParam(pOut);
    ASSERT_EQ(pOut, image.data() + image.size());

    EXTDLanguageSetArray back(&m_Config);
    const BYTE* pIn = image.data();
    ASSERT_EQ(back.InitFromDescriptionParam(pIn, image.data() + image.size()), 1);
    EXPECT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetCurrentLanguageSetIndex(), 1);
    EXPECT_EQ(Cell(back.GetAt(1).GetMessageRefAt(0), 1), "Q");
    // Containers are pointers and cannot come from the image, so the reader has to link them to
    // the sets it builds.
    EXPECT_EQ(back.GetAt(1).GetMenuRef().GetAt(0).GetTopicScreenRefAt(0).GetContainer(), &back.GetAt(1));

    for (std::size_t nCut : {std::size_t{5}, std::size_t{40}, image.size() / 2, image.size() - 1})
    {
        EXTDLanguageSetArray target(&m_Config);
        const BYTE* p = image.data();
        // Only the end pointer marks the cut; the remaining bytes are still in the buffer, so a
        // reader that ignored the end would succeed here and fail the test. A refusal leaves both
        // the read pointer and the target as they were.
        EXPECT_EQ(target.InitFromDescriptionParam(p, image.data() + nCut), 0) << nCut;
        EXPECT_EQ(p, image.data());
        EXPECT_EQ(target.GetSize(), 1);
    }
}

TEST_F(EXTDLanguageSetArrayTest, StreamRoundTripAndRefusals)
{
    m_Sets.AddMessage(EX_TDQ3Message());
    m_Sets.GetMessageRefAt(0).ValidateAndSetSymbolicName("Low");
    m_Sets.GetMenuRef().GetAt(3).ValidateAndSaveChoiceString("Four");
    m_Sets.AddTopicScreenAt(3);
    m_Sets.AddLanguageSetAsCopy(0);
    m_Sets.GetAt(1).SetCodePage(TD_CODEPAGE_MBCS);
    // Fills the copy buffer before storing, so that the check on the array read back shows the
    // buffer is not part of the stream.
    m_Sets.CopyAlarmAt(0);
    MemoryRecordStream out;
    m_Sets.Store(out);

    EXTDLanguageSetArray back(&m_Config);
    MemoryRecordStream in(out.Bytes());
    back.Retrieve(in);
    // Retrieve has to stop exactly where Store ended, or the next object in a longer stream would
    // be read from the wrong place.
    EXPECT_EQ(in.Position(), out.Bytes().size());
    EXPECT_EQ(back.GetSize(), 2);
    EXPECT_FALSE(back.CopyBufferFull());
    EXPECT_STREQ(back.GetAt(0).GetMessageRefAt(0).GetSymbolicName().GetString(), "Low");
    EXPECT_EQ(back.GetAt(1).GetCodePage(), TD_CODEPAGE_MBCS);
    EXPECT_EQ(Cell(back.GetAt(1).GetMessageRefAt(0), 0), "  ");
    EXPECT_EQ(back.GetAt(1).GetMenuRef().GetAt(3).GetNumberTopicScreens(), 1);

    // Clone hands over a new object that the caller must delete. Its messages and screens must
    // name the clone as container, not the set it was made from.
    std::unique_ptr<PdObject> pClone(back.GetAt(1).Clone());
    auto* pSet = static_cast<EXTDLanguageSet*>(pClone->QueryBase(g_tdLanguageSetID));
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->GetMessageRefAt(0).GetContainer(), pSet);
    EXPECT_EQ(pSet->GetMenuRef().GetAt(3).GetTopicScreenRefAt(0).GetContainer(), pSet);

    struct Bad
    {
        std::size_t nAt;
        BYTE value;
        STATUSCODE expected;
    };
    // An unknown version, an index naming no set, no sets or too many, a bad set version;
    // 200 sets that the stream does not hold end with the stream's cut-off status.
    for (const Bad& bad : {Bad{0, 1, SC_RECORD_VERSION_UNKNOWN}, Bad{1, 5, SC_RECORD_VERSION_UNKNOWN},
                           Bad{9, 0, SC_RECORD_VERSION_UNKNOWN}, Bad{10, 1, SC_RECORD_VERSION_UNKNOWN},
                           Bad{9, 200, SC_PRJ_FILE_CORRUPT}, Bad{13, 1, SC_RECORD_VERSION_UNKNOWN}})
    {
        std::vector<BYTE> bytes = out.Bytes();
        bytes[bad.nAt] = bad.value;
        // The count of sets takes bytes 9 to 12, low byte first. Clearing the upper three makes it
        // exactly 0 or 200.
        if (bad.nAt == 9)
            bytes[10] = bytes[11] = bytes[12] = 0;
        // With a low byte of 0 and a 1 in byte 10 the count is 256, which is refused at once,
        // while 200 is accepted and then runs into the end of the stream.
        if (bad.nAt == 10)
            bytes[9] = 0;
        MemoryRecordStream corrupt(bytes);
        EXTDLanguageSetArray target(&m_Config);
        try
        {
            target.Retrieve(corrupt);
            ADD_FAILURE() << "accepted a change at " << bad.nAt;
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), bad.expected) << bad.nAt;
        }
        // Each failure leaves the target with the single set it was built with, even when the
        // error comes while sets are being read.
        EXPECT_EQ(target.GetSize(), 1);
    }
}

} // namespace
