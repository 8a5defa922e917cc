// Tests of the text display message: geometry, items and icons, editing, encoding and storage.
#include <Ifaceset/textdisplay/EX_TDQ3Message.h>

#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../FakeTDLanguageSet.h"
#include "../MemoryRecordStream.h"

namespace
{

// Fixture for the message tests: a message bound to a fake language set. The message consults the
// set at the time of each call, so a test switches hardware version, configured font, code page or
// row count by assigning to the set's members, without building a new message.
class EX_TDQ3MessageTest : public ::testing::Test
{
protected:
    FakeTDLanguageSet m_Set;
    // The message holds a pointer to the set, so the set must be declared first: members are
    // constructed in this order and destroyed in reverse, which keeps the pointer valid for the
    // message's whole life.
    EX_TDQ3Message m_Msg{&m_Set};

    // The text of cells [first, last] with each cell's bytes; double cells show both bytes.
    std::string Text(int nFirst, int nLast) const
    {
        std::string text;
        for (int c = nFirst; c <= nLast; ++c)
            text += m_Msg.GetTextAsString(c).GetString();
        return text;
    }
    void Type(int nFirst, const std::string& text)
    {
        // One call fills one cell, so each byte becomes a string of its own. That suits
        // single-byte text only; double-byte characters need TypePairs, where each entry is the
        // content of a whole cell.
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char sz[2] = {text[i], '\0'};
            m_Msg.SetTextAtCharOffset(nFirst + static_cast<int>(i), sz);
        }
    }
    void TypePairs(int nFirst, const std::vector<std::string>& cells)
    {
        for (std::size_t i = 0; i < cells.size(); ++i)
            m_Msg.SetTextAtCharOffset(nFirst + static_cast<int>(i), cells[i].c_str());
    }
    EX_TDQ3EmbeddedData Item(int nOffset, int nLength)
    {
        EX_TDQ3EmbeddedData item(nOffset);
        item.SetLength(nLength);
        return item;
    }
};

TEST_F(EX_TDQ3MessageTest, RowGeometryFollowsModelFontAndCodePage)
{
    struct Case
    {
        int nVersion;
        int nConfigFont;
        bool bMBCS;
        int nRow0Font;
        int nCellsRow0;
        int nFirstRow1;
        int nHeight;
        int nWidth;
        int nWeight;
        int nYOffset;
    };
    // Versions 2 and 3 ignore the row's font: version 3 goes from 16 to 12 cells when the
    // configured font changes. Versions 4 and 5 go by the row's font instead, so version 5 with
    // configured font 17 and row font 16 still has 24 cells. A multi-byte set halves the cells and
    // doubles the width, as in 16 to 8 cells and 18 to 36 for the large font.
    const Case cases[] = {
        {2, 16, false, 16, 20, 20, 24, 14, 400, 6}, {2, 16, true, 16, 10, 10, 24, 28, 400, 6},
        {3, 16, false, 16, 16, 16, 12, 7, 400, 9},  {3, 17, false, 16, 12, 12, 16, 10, 700, 4},
        {4, 16, false, 17, 16, 16, 34, 18, 400, 7}, {5, 17, false, 16, 24, 24, 23, 12, 400, 7},
        {5, 16, true, 17, 8, 8, 34, 36, 400, 7},
    };
    for (const Case& c : cases)
    {
        m_Set.m_nHardwareVersion = c.nVersion;
        m_Set.m_nConfigFont = c.nConfigFont;
        m_Set.m_bMBCS = c.bMBCS;
        m_Msg.SetFontForRow(0, c.nRow0Font);
        EXPECT_EQ(m_Msg.GetNumberEditCellsPerRow(0), c.nCellsRow0) << c.nVersion;
        int nRow = -1;
        int nFirst = -1;
        int nLast = -1;
        // With n cells in row 0, numbered 0 to n - 1, cell n is the first of row 1. The outputs
        // start at -1 so that a call which leaves them alone fails the checks.
        m_Msg.GetRowDimensionsForEditCellAt(c.nCellsRow0, nRow, nFirst, nLast);
        EXPECT_EQ(nRow, 1);
        EXPECT_EQ(nFirst, c.nFirstRow1);
        EXPECT_EQ(m_Msg.GetCellHeightForMessageRow(0), c.nHeight) << c.nVersion;
        EXPECT_EQ(m_Msg.GetCellWidthForMessageRow(0), c.nWidth) << c.nVersion;
        EXPECT_EQ(m_Msg.GetFontWeightForMessageRow(0), c.nWeight) << c.nVersion;
        EXPECT_EQ(m_Msg.GetInterCellYOffsetForMessageRow(0), c.nYOffset) << c.nVersion;
        // The message is shared by all cases, so row 0 gets its standard font back before the next
        // one.
        m_Msg.SetFontForRow(0, 16);
    }
    // The loop leaves the hardware version at 5, which allows 96 cells. Version 4 allows 64, and a
    // message without a container falls back to 96.
    EXPECT_EQ(m_Msg.GetMaxMessageLength(), 96);
    m_Set.m_nHardwareVersion = 4;
    EXPECT_EQ(m_Msg.GetMaxMessageLength(), 64);
    EX_TDQ3Message loose;
    EXPECT_EQ(loose.GetMaxMessageLength(), 96);
}

TEST_F(EX_TDQ3MessageTest, TDQ5ScreenWithALargeFirstRowIs67Bytes)
{
    m_Set.m_nHardwareVersion = 5;
    m_Set.m_nRowsPerScreen = 4;
    ASSERT_EQ(m_Msg.SetFontForRow(0, TD_FONT_LARGE), 1);
    // A large row takes the height of two, so four display rows hold one large and two standard
    // rows.
    EXPECT_EQ(m_Msg.GetActualRowsInScreenMessage(), 3);
    // Each row is sent as a font byte followed by its cells: (1 + 16) + (1 + 24) + (1 + 24) = 67.
    EXPECT_EQ(m_Msg.GetActualBytesInScreenMessage(), 67);
    // Cell 16 is the first of row 1, because the large row 0 has only 16 cells. The "B" in cell 17
    // lies under the item added below, whose bytes are sent in its place.
    Type(16, "AB");
    EX_TDQ3EmbeddedData item = Item(17, 2);
    item.ValdateAndSaveAddress(item.GetAddress());
    ASSERT_EQ(m_Msg.AddData(item), 0);
    std::vector<BYTE> bytes;
    m_Msg.EncodeTDQ5ScreenString(bytes);
    ASSERT_EQ(bytes.size(), 67u);
    EXPECT_EQ(bytes[0], 17);
    EXPECT_EQ(bytes[17], 16) << "font byte of row 1 after 16 cells of row 0";
    EXPECT_EQ(bytes[18], 'A');
    // The item at cell 17 sits behind two font bytes: 2 + 17 = 19.
    EXPECT_EQ(bytes[19], item.EncodeFormatMSB());
    EXPECT_EQ(bytes[20], item.EncodeFormatLSB());

    m_Set.m_nRowsPerAlarm = 4;
    m_Msg.EncodeTDQ5AlarmString(bytes);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(m_Msg.GetActualBytesInAlarmMessage()));
    // An alarm has a single font byte in front of all rows, so it is two bytes shorter than the
    // screen: 1 + 16 + 24 + 24 = 65. The vector still held the screen's 67 bytes, so the encoder
    // replaces the content instead of appending to it.
    EXPECT_EQ(bytes.size(), 1u + 16 + 24 + 24);
    // With one font byte ahead of it, cell 17 is at index 18 here and not at 19 as on the screen.
    EXPECT_EQ(bytes[1 + 17], item.EncodeFormatMSB());
}

TEST_F(EX_TDQ3MessageTest, MessageStringBlanksEmptyCellsAndDropsItemsThatDoNotFit)
{
    // This cell holds an empty string, unlike the untouched cells, which hold a blank. It must
    // still take up one byte in the output, or everything behind it would move forward.
    m_Msg.SetTextAtCharOffset(3, "");
    Type(0, "Hi");
    m_Msg.AddData(Item(38, 2));
    m_Msg.AddIcon(EX_TDMessageIcon(0x0102, 4, 2));
    std::vector<BYTE> bytes;
    m_Msg.EncodeMessageString(40, bytes);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Hi  ");
    EXPECT_STREQ(m_Msg.GetTextAsString(3).GetString(), " ");
    // The icon's number goes out high byte first over its two cells, so 0x0102 at cell 4 becomes
    // 0x01 and 0x02.
    EXPECT_EQ(bytes[4], 0x01);
    EXPECT_EQ(bytes[5], 0x02);
    EXPECT_EQ(bytes[38], ' ') << "the item's 4 bytes would pass the end and are not written";
    EXPECT_EQ(bytes[39], ' ');
    m_Msg.EncodeMessageString(20, bytes);
    EXPECT_EQ(bytes.size(), 20u);
}

TEST_F(EX_TDQ3MessageTest, ItemsAndIconsAreLimitedAndKeptApart)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(m_Msg.AddData(Item(i * 3, 2)), i);
    // AddData returns the new item's index, 0 to 5 in the loop above, and -1 once six items are
    // present.
    EXPECT_EQ(m_Msg.AddData(Item(30, 2)), -1);
    EXPECT_EQ(m_Msg.GetDataCount(), 6);

    // An icon cannot go onto an item's cells; beside them it takes two single-byte cells.
    EXPECT_EQ(m_Msg.SetIconAtMsgOffset(0, 5), 0);
    // A refused icon returns the offset it was given, while a placed one returns the cell behind
    // it. The count is needed to tell the two apart for certain.
    EXPECT_EQ(m_Msg.GetIconCount(), 0);
    EXPECT_EQ(m_Msg.SetIconAtMsgOffset(22, 5), 24);
    // Cell 23 is the second cell of the icon at 22; a lookup at either cell finds it.
    EXPECT_EQ(m_Msg.GetIconTypeAtMsgOffset(23), 5);
    // Again at the same place only changes its type.
    EXPECT_EQ(m_Msg.SetIconAtMsgOffset(23, 6), 24);
    EXPECT_EQ(m_Msg.GetIconCount(), 1);
    EXPECT_EQ(m_Msg.GetIconTypeAtMsgOffset(22), 6);
    // At the last cell of a row the icon starts one cell earlier.
    EXPECT_EQ(m_Msg.SetIconAtMsgOffset(39, 7), 40);
    // Row 1 ends at cell 39, so a two-cell icon starts at 38 and the call returns 38 + 2 = 40.
    EXPECT_EQ(m_Msg.GetIconRefAt(1).GetMessageOffset(), 38);
    // An item placed over an icon blanks its cells and removes the icon.
    Type(30, "xy");
    // Cells 37 and 38 overlap the icon at 38 and 39. One shared cell is enough for the whole icon
    // to go.
    EX_TDQ3EmbeddedData item = Item(37, 2);
    ASSERT_EQ(m_Msg.SetDataAt(5, item), 1);
    EXPECT_EQ(m_Msg.GetIconCount(), 1);
    // Six items have the indexes 0 to 5, so index 6 is refused.
    EXPECT_EQ(m_Msg.SetDataAt(6, item), 0);

    // The set's flag is switched before the message is converted, here and again on the way back.
    m_Set.m_bMBCS = true;
    m_Msg.ConvertBetweenCodePages(2, 256);
    EXPECT_EQ(m_Msg.GetIconCount(), 0);
    // Two single-byte cells make one multi-byte cell, and odd offsets round down: 37 / 2 = 18.
    EXPECT_EQ(m_Msg.GetDataRefAt(5).GetMessageOffset(), 18);
    EXPECT_EQ(m_Msg.GetDataRefAt(1).GetMessageOffset(), 1) << "3 halves to 1";
    EXPECT_EQ(m_Msg.SetIconAtMsgOffset(25, 9), 26) << "one cell in a multi-byte set";
    EXPECT_STREQ(m_Msg.GetTextAsString(63).GetString(), "  ");
    m_Set.m_bMBCS = false;
    m_Msg.ConvertBetweenCodePages(256, 2);
    // The conversion is not reversible. An item at 3 went to 1 and now comes back at 2, its length
    // has grown from 2 to 4, and icons are removed in both directions.
    EXPECT_EQ(m_Msg.GetDataRefAt(1).GetMessageOffset(), 2);
    EXPECT_EQ(m_Msg.GetDataRefAt(1).GetLength(), 4);
    EXPECT_EQ(m_Msg.GetIconCount(), 0);
}

TEST_F(EX_TDQ3MessageTest, LargeFontIsRefusedWhenAnItemWouldPassTheRowEnd)
{
    m_Set.m_nHardwareVersion = 5;
    // The item covers cells 14 to 17. That fits the 24 cells of a standard row but not the 16 of a
    // large one, where cell 15 is the last. Row 1 has no item in the way and accepts the font.
    m_Msg.AddData(Item(14, 4));
    EXPECT_EQ(m_Msg.SetFontForRow(0, TD_FONT_LARGE), 0);
    EXPECT_EQ(m_Msg.GetFontForRow(0), TD_FONT_STANDARD);
    EXPECT_EQ(m_Msg.SetFontForRow(1, TD_FONT_LARGE), 1);
}

TEST_F(EX_TDQ3MessageTest, ShorteningAndRowRemoval)
{
    Type(0, "first");
    Type(20, "second");
    m_Msg.AddData(Item(2, 2));
    m_Msg.AddData(Item(20, 2));
    m_Msg.AddIcon(EX_TDMessageIcon(1, 25, 2));
    // Removing a row copies the text of the rows behind it one row up. The last row has nothing
    // behind it, so it keeps its text and a second call on it changes nothing.
    m_Msg.RemoveRowOfTextFromAlarm(0);
    EXPECT_EQ(Text(0, 5), "second");
    EXPECT_EQ(m_Msg.GetDataRefAt(1).GetMessageOffset(), 20) << "items do not move";
    m_Msg.RemoveRowOfTextFromAlarm(1);
    EXPECT_EQ(Text(20, 25), "second") << "the last row is left alone";

    m_Set.m_nRowsPerAlarm = 1;
    // With one row left, everything from cell 20 on goes: the item at 20, the icon at 25 and the
    // text. The item at 2 and the text of row 0 remain.
    m_Msg.ShortenAlarmMessage();
    EXPECT_EQ(m_Msg.GetDataCount(), 1);
    EXPECT_EQ(m_Msg.GetIconCount(), 0);
    EXPECT_EQ(Text(20, 25), "      ");
    EXPECT_EQ(Text(0, 5), "second");
}

TEST_F(EX_TDQ3MessageTest, CellTextIsAtMostTwoBytes)
{
    // Text that is too long is refused as a whole, not cut to two bytes, so the cell stays blank.
    EXPECT_EQ(m_Msg.SetTextAtCharOffset(4, "abc"), 0);
    EXPECT_STREQ(m_Msg.GetTextAsString(4).GetString(), " ");
    EXPECT_EQ(m_Msg.SetTextAtCharOffset(4, "ab"), 1);
    // Valid cells run from 0 to 95 here, so 96 is the first one past the end.
    EXPECT_EQ(m_Msg.SetTextAtCharOffset(96, "a"), 0);
    EXPECT_EQ(m_Msg.SetTextAtCharOffset(-1, "a"), 0);
}

TEST_F(EX_TDQ3MessageTest, LegacyCharacterMapsAreInverse)
{
    m_Msg.SetTextAtCharOffset(0, "\\");
    m_Msg.SetTextAtCharOffset(1, "\xE4");
    m_Msg.SetTextAtCharOffset(2, "\xF6");
    // The two directions overlap: 0xF6 becomes 0xE4, while 0xE4 itself becomes 0xE6. Each cell
    // must therefore be mapped exactly once, because a second pass would turn the 0xF6 into 0xE6
    // and the way back would no longer restore it.
    m_Msg.MapALTKeysForOriginalCharSet(1);
    EXPECT_EQ(Text(0, 2), "\x9D\xE6\xE4");
    m_Msg.MapALTKeysForOriginalCharSet(0);
    EXPECT_EQ(Text(0, 2), "\\\xE4\xF6");
}

// Single-byte editing: each row of the table starts from "abcdefgh" in row 0 of a TDQ3C
// message (cells 0-19) with one item of two cells at cell 4.
TEST_F(EX_TDQ3MessageTest, SingleByteEditingAroundItemsAndIcons)
{
    Type(0, "abcd");
    Type(6, "efgh");
    m_Msg.AddData(Item(4, 2));
    m_Msg.AddData(Item(19, 1)); // at the row's last cell: never moves on delete

    // Deleting cell 0 pulls the rest of the row left, the item included, which goes from 4 to 3.
    // The return value is the cell where the cursor stands afterwards.
    EXPECT_EQ(m_Msg.DeleteSBCSCharAt(0), 0);
    EXPECT_EQ(Text(0, 2), "bcd");
    EXPECT_EQ(m_Msg.GetDataRefAt(0).GetMessageOffset(), 3);
    EXPECT_EQ(m_Msg.GetDataRefAt(1).GetMessageOffset(), 19);

    // A full row (the last cell covered) takes no insertion.
    EXPECT_EQ(m_Msg.InsertSBCSCharAt(0, "z", TD_EDIT_INSERT, 40), 0);
    EXPECT_EQ(Text(0, 2), "bcd");
    // With the item gone from cell 19 the row has room at its end again, and the same insertion
    // now succeeds.
    m_Msg.RemoveDataAt(1);

    EXPECT_EQ(m_Msg.InsertSBCSCharAt(0, "z", TD_EDIT_INSERT, 40), 1);
    EXPECT_EQ(Text(0, 3), "zbcd");
    EXPECT_EQ(m_Msg.GetDataRefAt(0).GetMessageOffset(), 4);
    // Inside an item, or overwriting its first cell: nothing.
    EXPECT_EQ(m_Msg.InsertSBCSCharAt(5, "q", TD_EDIT_INSERT, 40), 5);
    EXPECT_EQ(m_Msg.InsertSBCSCharAt(4, "q", TD_EDIT_OVERWRITE, 40), 4);
    // Inserting at the item's first cell pushes the item.
    EXPECT_EQ(m_Msg.InsertSBCSCharAt(4, "q", TD_EDIT_INSERT, 40), 5);
    EXPECT_EQ(m_Msg.GetDataRefAt(0).GetMessageOffset(), 5);
    EXPECT_STREQ(m_Msg.GetTextAsString(4).GetString(), "q");
    // Deleting a covered cell removes the item and nothing else.
    EXPECT_EQ(m_Msg.DeleteSBCSCharAt(6), 6);
    EXPECT_EQ(m_Msg.GetDataCount(), 0);
    // Overwrite at the last message cell keeps the cursor there.
    EXPECT_EQ(m_Msg.InsertSBCSCharAt(39, "!", TD_EDIT_OVERWRITE, 40), 39);

    m_Msg.SetIconAtMsgOffset(10, 3);
    // The icon covers cells 10 and 11. Deleting at its second cell removes the whole icon and
    // leaves the cursor where it was.
    EXPECT_EQ(m_Msg.DeleteSBCSCharAt(11), 11);
    EXPECT_EQ(m_Msg.GetIconCount(), 0);
}

class EX_TDQ3MessageMBCSTest : public EX_TDQ3MessageTest
{
protected:
    void SetUp() override
    {
        // The base fixture has already built the message against a single-byte set, so the flag is
        // switched first and the message then set up again for multi-byte cells.
        m_Set.m_bMBCS = true;
        m_Msg.InitializeMBCS();
    }
};

TEST_F(EX_TDQ3MessageMBCSTest, InsertingASingleByteCharacterShiftsHalves)
{
    TypePairs(0, {"ab", "cd", "e "});
    // The cursor is a cell plus a half, 0 for the cell's first byte and 1 for its second. The half
    // goes in with the call and is updated by it, so consecutive calls must pass on both it and
    // the returned cell.
    int nHalf = 0;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(0, "x", TD_EDIT_INSERT, 64, nHalf, TRUE), 0);
    EXPECT_EQ(nHalf, 1);
    // Single bytes move across cell borders: the cells are now "xa", "bc", "de" and a blank one.
    EXPECT_EQ(Text(0, 3), "xabcde  ");
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(0, "y", TD_EDIT_INSERT, 64, nHalf, TRUE), 1);
    EXPECT_EQ(nHalf, 0);
    // The second character goes in at cell 0, half 1, and fills the cell, so the cursor moves on
    // to cell 1, half 0.
    EXPECT_EQ(Text(0, 3), "xyabcde ");
}

TEST_F(EX_TDQ3MessageMBCSTest, DoubleByteCharactersMoveAsWholeCells)
{
    TypePairs(0, {"\x88\xA0", "ab", "\x89\xA1"});
    int nHalf = 0;
    // Overwriting the left half of a double-byte character leaves a blank right half.
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(0, "x", TD_EDIT_OVERWRITE, 64, nHalf, TRUE), 0);
    EXPECT_EQ(nHalf, 1);
    EXPECT_EQ(Text(0, 2), "x ab\x89\xA1");

    // Inserting a double-byte character at a cell pushes the whole cell right.
    nHalf = 0;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(1, "\x8A\xA2", TD_EDIT_INSERT, 64, nHalf, TRUE), 2);
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "ab" would become part of \xA2.
    EXPECT_EQ(Text(0, 3), "x \x8A\xA2"
                          "ab\x89\xA1");

    // Deleting the double-byte character pulls the next half into its right half; a
    // double-byte character never straddles two cells, so it stays where it is.
    nHalf = 0;
    EXPECT_EQ(m_Msg.DeleteMBCSCharAt(1, nHalf, TRUE), 1);
    // The cells are now "x ", " a", "b " and the double-byte character, which kept its cell while
    // the single bytes in front of it moved.
    EXPECT_EQ(Text(0, 3), "x  ab \x89\xA1");

    // Deleting the left single-byte half pulls the following halves.
    EXPECT_EQ(m_Msg.DeleteMBCSCharAt(1, nHalf, TRUE), 1);
    EXPECT_EQ(Text(0, 3), "x ab  \x89\xA1");
}

// Overtyping at a cell's second byte: a double-byte character goes whole into the next cell
// (a blank in the half cell), never a cell further; at the row's last cell or before an item
// it is not typed.
TEST_F(EX_TDQ3MessageMBCSTest, DoubleByteAtSecondHalfGoesToNextCell)
{
    TypePairs(0, {"cd", "ef", "gh"});
    int nHalf = 1;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(0, "\x8A\xA2", TD_EDIT_OVERWRITE, 64, nHalf, TRUE), 2);
    EXPECT_EQ(nHalf, 0);
    // The "d" gives way to a blank and the character takes cell 1. Only "e" is used up, so "f"
    // moves behind the character and the cells end as "fg" and "h ".
    EXPECT_EQ(Text(0, 3), "c \x8A\xA2"
                          "fgh ")
        << "the character's two bytes replace the cell's first";

    TypePairs(8, {"pq", "rs"});
    nHalf = 1;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(9, "\x8A\xA2", TD_EDIT_OVERWRITE, 64, nHalf, TRUE), 9);
    // A multi-byte row has 10 cells, so cell 9 has no next cell in its row. The call must leave
    // even the half cell unblanked when it refuses.
    EXPECT_EQ(Text(8, 9), "pqrs") << "the row's last cell";
    m_Msg.AddData(Item(6, 1));
    nHalf = 1;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(5, "\x8A\xA2", TD_EDIT_OVERWRITE, 64, nHalf, TRUE), 5);
    EXPECT_EQ(nHalf, 1);
}

TEST_F(EX_TDQ3MessageMBCSTest, InsertingAtAnItemMovesItAndAFullRowRefuses)
{
    TypePairs(0, {"ab", "cd"});
    m_Msg.AddData(Item(1, 2));
    int nHalf = 0;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(1, "x", TD_EDIT_INSERT, 64, nHalf, TRUE), 1);
    // The item gives up cell 1 and moves to 2. The typed byte fills only the first half of the
    // freed cell, so the cursor stays in it at half 1.
    EXPECT_EQ(m_Msg.GetDataRefAt(0).GetMessageOffset(), 2);
    EXPECT_STREQ(m_Msg.GetTextAsString(1).GetString(), "x ");
    EXPECT_EQ(nHalf, 1);

    m_Msg.AddData(Item(9, 1)); // the row's last cell (10 cells a row)
    nHalf = 0;
    EXPECT_EQ(m_Msg.InsertMBCSCharAt(0, "q", TD_EDIT_INSERT, 64, nHalf, TRUE), 0);
    EXPECT_EQ(nHalf, 0);
    EXPECT_EQ(Text(0, 0), "ab");
}

TEST_F(EX_TDQ3MessageTest, StoredFormKeeps40CellsOnTDQ3AndRefusesBadRecords)
{
    Type(0, "Tank low");
    // Cell 45 lies beyond the 40 cells that are stored on this model, so this text exists only in
    // memory.
    Type(45, "gone");
    m_Msg.SetTextAtCharOffset(9, "");
    m_Msg.SetRequireAcknowledge(TRUE);
    m_Msg.ValidateAndSetSymbolicName("Alarm_1");
    m_Msg.AddData(Item(10, 2));
    m_Msg.AddIcon(EX_TDMessageIcon(4, 14, 2));
    MemoryRecordStream out;
    m_Msg.Store(out);
    EXPECT_EQ(out.Bytes()[0], 0);
    // 40 cells: 39 of one character and one empty one.
    EXPECT_EQ(out.Bytes()[1 + 9 * 3], 0);
    // A cell is stored as a two-byte length and its characters, three bytes for a single one. Cell
    // 9 therefore starts at 1 + 9 * 3 = 28, and both its length bytes are 0.
    EXPECT_EQ(out.Bytes()[1 + 9 * 3 + 1], 0);

    EX_TDQ3Message back(&m_Set);
    // The target starts with text in cell 45, so the blank found there later shows that Retrieve
    // clears the cells the record does not cover.
    back.SetTextAtCharOffset(45, "z");
    MemoryRecordStream in(out.Bytes());
    back.Retrieve(in);
    EXPECT_EQ(in.Position(), out.Bytes().size());
    EXPECT_EQ(Text(0, 7), "Tank low");
    EXPECT_STREQ(back.GetTextAsString(45).GetString(), " ") << "cells 40-63 come back blank";
    EXPECT_TRUE(back.GetRequireAcknowledge());
    EXPECT_STREQ(back.GetSymbolicName().GetString(), "Alarm_1");
    EXPECT_EQ(back.GetDataCount(), 1);
    EXPECT_EQ(back.GetIconCount(), 1);

    const auto expectRefused = [this](std::vector<BYTE> bytes)
    {
        MemoryRecordStream bad(std::move(bytes));
        EX_TDQ3Message target(&m_Set);
        target.ValidateAndSetSymbolicName("kept");
        EXPECT_THROW(
            {
                try
                {
                    target.Retrieve(bad);
                }
                catch (const CStatusException& code)
                {
                    EXPECT_EQ(code.GetStatusCode(), SC_RECORD_VERSION_UNKNOWN);
                    // The inner handler checks the status code and throws the exception on,
                    // because EXPECT_THROW has to see it leave the block.
                    throw;
                }
            },
            CStatusException);
        EXPECT_STREQ(target.GetSymbolicName().GetString(), "kept");
    };
    std::vector<BYTE> bytes = out.Bytes();
    bytes[0] = 1; // a TDQ5C record in a TDQ3 configuration
    expectRefused(bytes);
    bytes[0] = 3;
    expectRefused(bytes);
    // A fresh copy brings back the valid first byte, so the cell length is the only thing wrong
    // with this record.
    bytes = out.Bytes();
    bytes[1] = 3; // a cell of three bytes
    expectRefused(bytes);

    // TDQ5C 2.0 stores 96 cells and the fonts, version 1.0 64 cells.
    for (int nVersion : {4, 5})
    {
        m_Set.m_nHardwareVersion = nVersion;
        EX_TDQ3Message tdq5(&m_Set);
        tdq5.SetFontForRow(2, TD_FONT_LARGE);
        MemoryRecordStream stored;
        tdq5.Store(stored);
        const std::size_t nCells = nVersion == 5 ? 96 : 64;
        EXPECT_EQ(stored.Bytes()[0], 1);
        // A new message has one blank in each cell, so a cell takes three bytes. The whole record
        // is 96 * 3 + 19 = 307 bytes for version 5 and 64 * 3 + 19 = 211 for version 4.
        EXPECT_EQ(stored.Bytes().size(), 1 + nCells * 3 + 4 + 2 + 2 + 2 + 4 + 4);
        EX_TDQ3Message read(&m_Set);
        MemoryRecordStream again(stored.Bytes());
        read.Retrieve(again);
        EXPECT_EQ(read.GetFontForRow(2), TD_FONT_LARGE);
    }
}

TEST_F(EX_TDQ3MessageTest, DescriptionImageHasItsAnnouncedSizeAndRefusesCutImages)
{
    for (int nVersion : {2, 3, 5})
    {
        m_Set.m_nHardwareVersion = nVersion;
        EX_TDQ3Message msg(&m_Set);
        msg.SetTextAtCharOffset(0, "A");
        msg.ValidateAndSetAckSymbolicName("Ack");
        EX_TDQ3EmbeddedData item(3);
        item.ValidateAndSaveEditNotifySymbol("N");
        msg.AddData(item);
        msg.AddIcon(EX_TDMessageIcon(2, 6, 2));
        // The size depends on the symbols, items and icons, so it is asked for only when the
        // message is complete.
        std::vector<BYTE> image(msg.GetDescriptionParamSize());
        BYTE* pOut = image.data();
        msg.CreateDescriptionParam(pOut);
        ASSERT_EQ(pOut, image.data() + image.size()) << nVersion;

        EX_TDQ3Message back(&m_Set);
        const BYTE* pIn = image.data();
        ASSERT_EQ(back.InitFromDescriptionParam(pIn, image.data() + image.size()), 1);
        EXPECT_EQ(pIn, image.data() + image.size());
        EXPECT_STREQ(back.GetAckSymbolicName().GetString(), "Ack");
        EXPECT_EQ(back.GetDataCount(), 1);
        EXPECT_EQ(back.GetIconCount(), 1);

        // The cuts fall at the start, early on and close to the end. Even the late ones must leave
        // the target without items, so nothing may be applied before the whole image has been
        // read.
        for (std::size_t nCut : {std::size_t{0}, std::size_t{50}, image.size() - 12, image.size() - 1})
        {
            EX_TDQ3Message target(&m_Set);
            const BYTE* p = image.data();
            EXPECT_EQ(target.InitFromDescriptionParam(p, image.data() + nCut), 0) << nCut;
            EXPECT_EQ(p, image.data());
            EXPECT_EQ(target.GetDataCount(), 0);
        }
    }
}

TEST_F(EX_TDQ3MessageTest, DefaultSymbolsComeFromTheTextsAndCopiesTakeTheContainer)
{
    m_Msg.GenerateDefaultSymbol(7, 3);
    // Both numbers go into both names: 7 into the prefix and 3, the message's own number, at the
    // end.
    EXPECT_STREQ(m_Msg.GetSymbolicName().GetString(), "TD7_Msg3");
    EXPECT_STREQ(m_Msg.GetAckSymbolicName().GetString(), "TD7_Ack3");
    EXPECT_EQ(m_Msg.EncodeMessageFlagByte(), 0x00);
    m_Msg.SetRequireAcknowledge(TRUE);
    // The acknowledge setting is the bit 0x40 of the flag byte.
    EXPECT_EQ(m_Msg.EncodeMessageFlagByte(), 0x40);

    // The caller owns the clone, and the unique_ptr frees it. pCopy only points into it and must
    // not be deleted or used after pClone is gone.
    std::unique_ptr<PdObject> pClone(m_Msg.Clone());
    auto* pCopy = static_cast<EX_TDQ3Message*>(pClone->QueryBase(g_tdMessageID));
    ASSERT_NE(pCopy, nullptr);
    // The copy shares the original's container pointer, so the language set has to outlive the
    // clones as well.
    EXPECT_EQ(pCopy->GetContainer(), &m_Set);
    EXPECT_STREQ(pCopy->GetSymbolicName().GetString(), "TD7_Msg3");
    std::unique_ptr<PdObject> pMade(PdObject::Create(g_tdMessageID));
    EXPECT_NE(pMade, nullptr);
}

} // namespace
