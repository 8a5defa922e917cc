// Tests of coloured lines and line lists: cutting, comparing, empty places, stored forms.
#include "Ifaceset/object/PdClrString.h"
#include "Ifaceset/object/PdClrStringList.h"
#include "Ifaceset/object/StatusCode.h"

#include "../MemoryRecordStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Builds a line whose runs replace the single run made from the text. Colours count up from 1 and
// attributes are 0, so {3, 5} gives a run of 3 in colour 1 and a run of 5 in colour 2. The lengths
// are not checked against the text.
PdClrString Line(const char* text, std::vector<LONG> runLengths)
{
    PdClrString line(text);
    PdStrDelin runs;
    LONG nColor = 1;
    for (LONG n : runLengths)
        runs.Add(STR_DELIN{n, nColor++, 0});
    line.SetDelin(runs);
    return line;
}

TEST(PdClrStringTest, InitGivesOnePlainRun)
{
    PdClrString line(CString("LD I0.0"));
    ASSERT_EQ(line.GetSize(), 1);
    // The one run spans the whole text: "LD I0.0" has 7 characters.
    EXPECT_EQ(line[0].nLength, 7);
    EXPECT_EQ(line[0].nColor, 0);
    EXPECT_EQ(line[0].nAttribute, 0);
    // A line made from text starts with an empty status array, while a default one starts with 30
    // entries.
    EXPECT_EQ(line.m_astrStatus.GetSize(), 0);
    PdClrString fresh;
    EXPECT_EQ(fresh.m_astrStatus.GetSize(), 30);
    EXPECT_EQ(fresh.m_aForcing.GetSize(), 30);
    EXPECT_EQ(fresh.IsLineValid(), 1);

    line = PdStrDelin(STR_DELIN{3, 2, 1}); // runs replace the text
    EXPECT_EQ(line.GetLength(), 0);
    EXPECT_EQ(line.GetSize(), 1);
}

TEST(PdClrStringTest, SetLengthCutsRuns)
{
    PdClrString a = Line("abcdefgh", {3, 5});
    // The cut falls inside the second run: 3 characters come from the first, so the second shrinks
    // from 5 to 2.
    EXPECT_EQ(a.SetLength(5), 5);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[0].nLength, 3);
    EXPECT_EQ(a[1].nLength, 2);
    EXPECT_EQ(CString(a), "abcde");

    PdClrString b = Line("abcdefgh", {3, 5});
    // The cut falls exactly between the runs. The second is dropped, not kept with length 0.
    EXPECT_EQ(b.SetLength(3), 3);
    ASSERT_EQ(b.GetSize(), 1);
    EXPECT_EQ(b[0].nLength, 3);

    PdClrString c = Line("abcdefgh", {3, 5});
    // A length beyond the text does not extend it. The result is the length really reached, here
    // 8.
    EXPECT_EQ(c.SetLength(20), 8);
    EXPECT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[1].nLength, 5);

    PdClrString d = Line("abcdefgh", {3, 5});
    EXPECT_EQ(d.SetLength(0), 0);
    EXPECT_EQ(d.GetSize(), 0);
}

// The result is a count of matching characters and not an ordering, so 0 means that nothing
// matched. Case is ignored. In these cases a comma equals a space in the middle of a text, but not
// as its first or last character: "A,," against "A, " stops at 2.
TEST(PdClrStringTest, CompareCountsSharedCharacters)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"LD Motor", "ld MOTOR", 8}, {"I0.0,Q0.0", "I0.0 Q0.0", 9},
        {"A,,", "A, ", 2},           {",x", " x", 0},
        {"abc", "abd", 2},           {"ab", "abc", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdClrString(c.a).Compare(PdClrString(c.b)), c.expected) << c.a << "|" << c.b;
}

TEST(PdClrStringTest, AppendingLinesJoinsTextAndRuns)
{
    PdClrString a("ab");
    PdClrString b("cde");
    b.SetLineValid(0);
    b.SetBookMark(1);
    // The runs are put one after the other without merging, and the joined line shows the validity
    // and bookmark of b.
    a += b;
    EXPECT_EQ(CString(a), "abcde");
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.IsLineValid(), 0);
    EXPECT_EQ(a.IsBookMark(), 1u);
    // Appending a line to itself changes nothing: the length stays 5 instead of becoming 10.
    a += a;
    EXPECT_EQ(a.GetLength(), 5);
    // Injecting text collapses the two runs into one over the new length, 5 + 2 = 7, so the former
    // split is lost.
    a.Inject(2, "XY");
    EXPECT_EQ(CString(a), "abXYcde");
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a[0].nLength, 7);
    // With a number, >> gives the text from that position on and << the text before it.
    EXPECT_EQ(a >> 2, "XYcde");
    EXPECT_EQ(a << 2, "ab");
}

TEST(PdClrStringListTest, IndexingInsertsNewLines)
{
    PdClrStringList list;
    // Writing past the end of an empty list makes places 0 and 1 empty and puts the line at 2.
    list[2] = "third";
    EXPECT_EQ(list.GetSize(), 3);
    // The dummy non-null value proves that GetAt really writes null for an empty place. It is
    // never followed.
    PdClrString* pLine = reinterpret_cast<PdClrString*>(1);
    // The result tells whether the index is in range, not whether a line is there: an empty place
    // still gives 1.
    EXPECT_EQ(list.GetAt(0, pLine), 1);
    EXPECT_EQ(pLine, nullptr);
    EXPECT_EQ(list.GetAt(3, pLine), 0);

    // An empty place inside the list moves up with everything after it.
    list[0] = "first";
    // Reads go through a const reference, because the non-const index would insert a line at an
    // empty place. Here list[0] did so: the size went from 3 to 4 and "third" moved from 2 to 3.
    const PdClrStringList& view = list;
    EXPECT_EQ(view.GetSize(), 4);
    EXPECT_EQ(CString(*view[0]), "first");
    EXPECT_EQ(view[1], nullptr);
    EXPECT_EQ(CString(*view[3]), "third");
}

TEST(PdClrStringListTest, ReplaceAndRemoveBounds)
{
    PdClrStringList list;
    PdClrString line("x");
    list.Add(&line);
    list.Add(nullptr);
    // Index 2 equals the size. ReplaceAt does not grow the list, it refuses.
    EXPECT_EQ(list.ReplaceAt(2, &line), 0);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.ReplaceAt(1, &line), 1);
    const PdClrStringList& view = list;
    EXPECT_NE(view[1], nullptr);
    // The list keeps a copy of its own, so the caller's line on the stack is not shared with it.
    EXPECT_NE(view[1], &line);
    EXPECT_EQ(list.RemoveAt(2), 0);
    EXPECT_EQ(list.RemoveAt(0), 1);
    EXPECT_EQ(list.GetSize(), 1);
    const PdClrStringList copy(list);
    EXPECT_EQ(copy.GetSize(), 1);
    // Copying a list copies its lines too, so the two lists hold different objects.
    EXPECT_NE(copy[0], view[0]);
}

// The list form of three entries with an empty middle, byte by byte.
const std::vector<BYTE> kListFixture = {
    0x00, 0x03, 0x00,                               // version, count 3
    0x00, 0x00,                                     // index 0
    0x00, 0x02, 0x00, 'L',  'D',                    // line: version, text "LD"
    0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00,       // runs: version, 1 run, length 2
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // colour 5, attribute 0
    0xFF, 0xFF,                                     // empty place
    0x02, 0x00,                                     // index 2
    0x00, 0x00, 0x00,                               // line: version, empty text
    0x00, 0x00, 0x00,                               // runs: version, none
};

TEST(PdClrStringListTest, StoredFormMatchesFixtureAndRoundTrips)
{
    PdClrStringList list;
    PdClrString ld("LD");
    // Recolours the run that the text constructor made, to get a value other than 0 into the
    // stored form.
    ld[0].nColor = 5;
    PdClrString empty;
    list.Add(&ld);
    list.Add(nullptr);
    list.Add(&empty);
    MemoryRecordStream out;
    list.Store(out);
    EXPECT_EQ(out.Bytes(), kListFixture);

    MemoryRecordStream in(kListFixture);
    PdClrStringList stored;
    stored.Retrieve(in);
    const PdClrStringList& back = stored;
    // Retrieve must stop exactly at the end of its record, or whatever is read next would start at
    // the wrong byte.
    EXPECT_EQ(in.Position(), kListFixture.size());
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(CString(*back[0]), "LD");
    EXPECT_EQ((*back[0])[0].nColor, 5);
    EXPECT_EQ(back[1], nullptr);
    ASSERT_NE(back[2], nullptr);
    EXPECT_EQ(back[2]->GetLength(), 0);
}

TEST(PdClrStringListTest, EveryCutOffRecordFailsWithStatus)
{
    // Tries each proper prefix, from no bytes at all up to one byte short of the full record.
    for (std::size_t n = 0; n < kListFixture.size(); ++n)
    {
        MemoryRecordStream in(std::vector<BYTE>(kListFixture.begin(), kListFixture.begin() + n));
        PdClrStringList list;
        // The old entry shows that a failed Retrieve leaves the list empty, with neither former
        // content nor a half-read record.
        list[0] = "old";
        try
        {
            list.Retrieve(in);
            ADD_FAILURE() << "no failure for " << n << " bytes";
        }
        catch (const CStatusException& e)
        {
            EXPECT_EQ(e.GetStatusCode(), SC_PRJ_FILE_CORRUPT);
        }
        EXPECT_EQ(list.GetSize(), 0);
    }
}

TEST(PdClrStringListTest, RunCountBeyondDataFails)
{
    // A run list that claims 1000 runs but holds one.
    MemoryRecordStream in({0x00, 0xE8, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The count is stored low byte first: E8 03 is 0x03E8 = 1000. The 12 bytes after it are enough
    // for one run of three 4-byte values, so reading the second one must fail.
    PdStrDelin runs;
    EXPECT_THROW(runs.Retrieve(in), CStatusException);
}

} // namespace
