// The keypad file: exact bytes, each family written and read back byte for byte, version and
// tag checks, and damaged files refused without changing the open keypad.
#include "KeypadDamage.h"
#include "KeypadSamples.h"

#include "Padwright/KeypadStream.h"
#include "Padwright/PanelDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Padwright;
using Bytes = std::vector<std::uint8_t>;

namespace
{

// Builds keypad documents in memory, writes them with WriteKeypad, and compares the bytes with a
// layout put together by hand, with what a second document writes after reading them, or with the
// open document's own bytes after a refused read. Header and EmptyBody supply the two halves of
// the smallest file, which the version test varies. A successful read also switches the global
// grid family that key numbers and cell rectangles depend on, so TearDown puts kFamilyQ3 back
// after each test.
class KeypadFileTest : public ::testing::Test
{
protected:
    void TearDown() override { SetGridFamily(kFamilyQ3); }
};

// Places the tag at byte 0 and the version at byte 4 of 11 zero bytes. The limits of 3 and 6
// characters keep bytes 3 and 10 zero as terminators, and a shorter or empty tag simply leaves
// zeros in its place.
Bytes Header(const char* pszTag, const char* pszVersion)
{
    Bytes b(11, 0);
    std::memcpy(b.data(), pszTag, std::min<std::size_t>(std::strlen(pszTag), 3));
    std::memcpy(b.data() + 4, pszVersion, std::min<std::size_t>(std::strlen(pszVersion), 6));
    return b;
}

// The 22 bytes after the head when there is nothing to store: a byte and a 32-bit zero for the
// buttons, the same five bytes for the pictures, then four bytes each for the missing panel, the
// background colour and the trailing value.
Bytes EmptyBody()
{
    return {0,
            0,
            0,
            0,
            0,
            /* pictures */ 0,
            0,
            0,
            0,
            0,
            /* no panel */ 0,
            0,
            0,
            0,
            /* white */ 0xFF,
            0xFF,
            0xFF,
            0,
            /* trailing */ 0,
            0,
            0,
            0};
}

TEST_F(KeypadFileTest, EmptyKeypadBytes)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ1);
    Bytes expected{0x54, 0x51, 0x31, 0x00, 0x52, 0x30, 0x31, 0x2E, 0x30, 0x30, 0x00};
    const Bytes body = EmptyBody();
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(doc.WriteKeypad(), expected);
}

TEST_F(KeypadFileTest, ButtonRecordBytes)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    doc.AssignCells(7, padsample::CellsAt({{0, 12}}));
    const Bytes file = doc.WriteKeypad();
    KeypadWriter expected;
    expected.WriteBytes(Header("TDP", "R01.00").data(), 11);
    expected.WriteByte(0);  // button list
    // A 1 announces an entry and a 0 closes the list, so the number of buttons is not stored up
    // front. The cells inside the record follow the same scheme.
    expected.WriteInt32(1); // one follows
    expected.WriteByte(0);  // button record
    expected.WriteByte(0);  // properties
    expected.WriteInt32(7); // id
    expected.WriteByte(0);  // empty name: two zero bytes
    expected.WriteByte(0);
    expected.WriteInt32(1); // reserved
    expected.WriteInt32(0); // function
    expected.WriteInt32(0); // set-bit option
    expected.WriteByte(0);  // cell list
    expected.WriteInt32(1);
    expected.WriteInt32(1);  // key 1
    // The file holds the row before the column, the reverse of the argument order of FindOrAdd.
    expected.WriteInt32(0);  // row
    expected.WriteInt32(12); // column
    // Left is 11 + 12 × 47 + 1 = 576 and top is 11 + 1 = 12; a cell of 47 × 43 then ends at 623
    // and 55. With a single cell, the button's own rectangle repeats these four numbers.
    for (int v : {576, 12, 623, 55})
        expected.WriteInt32(v); // cell rectangle
    expected.WriteInt32(0);     // end of cells
    expected.WriteInt32(0);     // trailing value of the properties
    for (int v : {576, 12, 623, 55})
        expected.WriteInt32(v); // button rectangle
    expected.WriteInt32(0);     // end of buttons
    // EmptyBody without its first five bytes, since the button list has already been written: 17
    // bytes remain.
    const Bytes rest{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    expected.WriteBytes(rest.data(), rest.size());
    EXPECT_EQ(file, expected.Data());
}

TEST_F(KeypadFileTest, EachFamilyReadsBackByteForByte)
{
    for (int nFamily : {kFamilyQ1, kFamilyQ3, kFamilyQ5})
    {
        SCOPED_TRACE(nFamily);
        CPanelDoc doc;
        padsample::FillSample(doc, nFamily);
        const Bytes file = doc.WriteKeypad();
        EXPECT_EQ(std::string(file.begin(), file.begin() + 3), GetFamilyInfo(nFamily).pszTag);

        CPanelDoc other;
        // The reading document starts in a different family from the file, so a read that left the
        // family or the grid as it was would fail the checks below.
        other.NewDocument(nFamily == kFamilyQ1 ? kFamilyQ5 : kFamilyQ1);
        ASSERT_EQ(other.ReadKeypad(file), KeypadLoadResult::Loaded);
        EXPECT_EQ(other.GetFamily(), nFamily);
        EXPECT_EQ(GetGridFamily(), nFamily);
        EXPECT_FALSE(other.IsModified());
        EXPECT_EQ(other.buttons.Count(), doc.buttons.Count());
        EXPECT_EQ(other.pictures.Count(), 2u);
        EXPECT_TRUE(other.pictures.At(1).pScaled); // drawn at 40 × 30
        EXPECT_FALSE(other.pictures.At(0).pScaled);
        ASSERT_TRUE(other.pPanelImage);
        ASSERT_TRUE(other.pDisplayCopy);
        EXPECT_EQ(other.pDisplayCopy->Image().Width(), GetFamilyInfo(nFamily).nDisplayWidth);
        EXPECT_EQ(other.pictures.At(0).pPicture->Image().XResolution(), 2835);
        EXPECT_EQ(other.background, Rgb(200, 220, 240));
        // Writing the loaded document again also covers the fields that are not compared one by
        // one above.
        EXPECT_EQ(other.WriteKeypad(), file);
    }
}

TEST_F(KeypadFileTest, EmptyButtonsAreDroppedOutsideTheFreeFamily)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ1);
    doc.AssignCells(1, padsample::CellsAt({{4, 0}}));
    doc.AssignCells(2, padsample::CellsAt({{4, 1}}));
    doc.EraseCells(padsample::CellsAt({{4, 1}}));
    ASSERT_EQ(doc.buttons.Count(), 2u);
    // Writing changes the document itself: button 2, left without cells by EraseCells, is gone
    // from the list afterwards and not merely from the file.
    doc.WriteKeypad();
    EXPECT_EQ(doc.buttons.Count(), 1u);

    doc.NewDocument(kFamilyQ5);
    // In this family a button can have a rectangle and no cells, so the same clean-up must not
    // touch it.
    doc.buttons.GetOrCreate(4, {10, 10, 50, 50});
    const Bytes file = doc.WriteKeypad();
    EXPECT_EQ(doc.buttons.Count(), 1u);
    CPanelDoc back;
    ASSERT_EQ(back.ReadKeypad(file), KeypadLoadResult::Loaded);
    ASSERT_EQ(back.buttons.Count(), 1u);
    EXPECT_TRUE(back.buttons.At(0).data.cells.IsEmpty());
    EXPECT_EQ(back.buttons.At(0).rect, (Rect{10, 10, 50, 50}));
}

TEST_F(KeypadFileTest, VersionIsTestedBeforeTheTag)
{
    struct Case
    {
        const char* pszTag;
        const char* pszVersion;
        KeypadLoadResult result;
    };
    // The first row shows the order: its tag is unknown and its version too new, and the version
    // decides the result. S01.00 would sort after R01.00 as plain text, yet it counts as damage
    // because the leading R is missing. An older version such as R00.99 still loads.
    const Case cases[] = {
        {"XYZ", "R01.01", KeypadLoadResult::NewerVersion},
        {"TDP", "R02.00", KeypadLoadResult::NewerVersion},
        // Only a version text as releases write it names a later release; other bytes in its
        // place are damage.
        {"TDP",
         "\xD0"
         "01.00",
         KeypadLoadResult::Damaged},
        {"TQ1", "\xFF\xFF\xFF\xFF\xFF\xFF", KeypadLoadResult::Damaged},
        {"TQ1", "S01.00", KeypadLoadResult::Damaged},
        {"TDP", "R10.00", KeypadLoadResult::NewerVersion},
        {"TQ5", "R00.99", KeypadLoadResult::Loaded},
        {"TQ1", "R01.00", KeypadLoadResult::Loaded},
        {"TQ3", "R01.00", KeypadLoadResult::UnknownFormat},
        {"", "R01.00", KeypadLoadResult::UnknownFormat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszTag) + " " + c.pszVersion);
        Bytes file = Header(c.pszTag, c.pszVersion);
        const Bytes body = EmptyBody();
        file.insert(file.end(), body.begin(), body.end());
        CPanelDoc doc;
        EXPECT_EQ(doc.ReadKeypad(file), c.result);
    }
}

// A keypad whose buttons contradict each other is refused with the reason the reader found:
// two buttons on one key, two buttons with one number; the open document stays as it was.
TEST_F(KeypadFileTest, ContradictingButtonsAreRefusedWithTheirReason)
{
    CPanelDoc open;
    padsample::FillSample(open, kFamilyQ3);
    const std::vector<std::uint8_t> before = open.WriteKeypad();
    const struct
    {
        const char* name;
        std::function<void(CPanelDoc&)> spoil;
        KeypadLoadResult result;
    } cases[] = {
        {"button 3 also on button 1's keys",
         [](CPanelDoc& doc) { doc.buttons.Find(3)->data.AddCells(doc.buttons.Find(1)->data.cells); },
         KeypadLoadResult::KeyHeldTwice},
        {"button 3 numbered 1", [](CPanelDoc& doc) { doc.buttons.Find(3)->data.id = 1; },
         KeypadLoadResult::NumberHeldTwice},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPanelDoc spoilt;
        padsample::FillSample(spoilt, kFamilyQ3);
        c.spoil(spoilt);
        // WriteKeypad writes the contradiction without objecting; it is the reader that finds it
        // and names the reason.
        EXPECT_EQ(open.ReadKeypad(spoilt.WriteKeypad()), c.result);
        EXPECT_EQ(open.WriteKeypad(), before);
    }
}

TEST_F(KeypadFileTest, DamagedFilesAreRefusedAndChangeNothing)
{
    // The damaged files come from samples of all three families, and building those changes the
    // global grid family. They are therefore made before the open document is filled, so that the
    // grid is at kFamilyQ1 when the loop starts.
    const std::vector<padsample::Damage> damaged = padsample::DamagedFiles();
    // Without a lower bound, a list that came out empty would let the loop below pass without
    // testing anything.
    ASSERT_GE(damaged.size(), 300u);

    CPanelDoc open;
    padsample::FillSample(open, kFamilyQ1);
    // The modified flag and an undo step are set up first, so that a refused read which cleared
    // either would be noticed.
    open.SetModifiedFlag();
    open.MarkEdited();
    const Bytes before = open.WriteKeypad();
    for (const padsample::Damage& d : damaged)
    {
        SCOPED_TRACE(d.what);
        const KeypadLoadResult result = open.ReadKeypad(d.file);
        EXPECT_NE(result, KeypadLoadResult::Loaded);
        EXPECT_EQ(open.GetFamily(), kFamilyQ1);
        EXPECT_EQ(GetGridFamily(), kFamilyQ1);
        EXPECT_TRUE(open.IsModified());
        EXPECT_TRUE(open.CanUndo());
        EXPECT_EQ(open.WriteKeypad(), before);
    }
}

} // namespace
