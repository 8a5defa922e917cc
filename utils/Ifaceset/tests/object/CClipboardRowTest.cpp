// Tests of the clipboard rows and of the memory file's clipboard transfer.
#include <Ifaceset/object/CClipboardRow.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/COleDataSource.h>

#include <gtest/gtest.h>

#include <map>

namespace
{

// Asking for a cell beyond the end is allowed and gives empty text, so code that reads rows of
// uneven length needs no count check first.
TEST(CClipboardRow, ColumnsPastTheLastCellGiveTheEmptyText)
{
    CClipboardRow row;
    row.AddColumn("Start");
    row.AddColumn("I0.0");
    EXPECT_EQ(row.GetColumn(0), CString("Start"));
    EXPECT_EQ(row.GetColumn(1), CString("I0.0"));
    EXPECT_EQ(row.GetColumn(2), CString(""));
    EXPECT_EQ(row.GetColumn(40), CString(""));
}

TEST(CClipboardRow, CopiesTakeTheCellsAndSelfAssignmentChangesNothing)
{
    CClipboardRow source;
    source.AddColumn("a");
    source.AddColumn("b");
    CClipboardRowArray rows;
    EXPECT_EQ(rows.Add(source), 0);
    CClipboardRow other;
    other.AddColumn("x");
    EXPECT_EQ(rows.Add(other), 1);
    // The target held one cell. A count of 2 afterwards shows that assignment replaces the cells
    // and does not append to them.
    rows[1] = source;
    EXPECT_EQ(rows[1].GetColumnCount(), 2);
    EXPECT_EQ(rows[1].GetColumn(1), CString("b"));
    // The reference makes both sides the same object. An assignment that emptied its target before
    // copying would lose both cells here.
    CClipboardRow& same = rows[0];
    same = rows[0];
    EXPECT_EQ(rows[0].GetColumnCount(), 2);
}

// Keeps the clipboard as a map from format to bytes, with switches that make storing or fetching
// fail.
class FakeAccess final : public IZelClipboardAccess
{
public:
    bool IsFormatAvailable(UINT format) const override { return m_Data.count(format) != 0; }
    bool GetData(UINT format, std::vector<BYTE>& data) const override
    {
        if (m_bFailGet || m_Data.count(format) == 0)
            return false;
        data = m_Data.at(format);
        return true;
    }
    bool SetSource(const COleDataSource& source) override
    {
        // Counted before the refusal check, so refused attempts count as well.
        ++m_nSets;
        if (m_bRefuse)
            return false;
        // A new source replaces the whole content, including formats it does not offer itself. A
        // refused one never gets this far, so the old content stays.
        m_Data.clear();
        for (const auto& [format, bytes] : source.Items())
            m_Data[format] = bytes;
        return true;
    }
    std::map<UINT, std::vector<BYTE>> m_Data;
    bool m_bRefuse = false;
    // Fetching then fails while IsFormatAvailable still reports the format as present.
    bool m_bFailGet = false;
    int m_nSets = 0;
};

class ClipboardTransfer : public ::testing::Test
{
protected:
    void SetUp() override { ZelSetClipboardAccess(&m_Access); }
    // The access is installed globally by pointer, so it has to be taken out before the fixture
    // and its m_Access are destroyed.
    void TearDown() override { ZelSetClipboardAccess(nullptr); }
    FakeAccess m_Access;
};

TEST_F(ClipboardTransfer, WrittenBytesReadBackAtTheStart)
{
    CCompMemFile out;
    out.WriteDWord(0x01020304);
    out.WriteWord(7);
    out.SeekToBegin();
    ASSERT_EQ(out.WriteToClipboard(0xC001), 1);
    CCompMemFile in;
    ASSERT_EQ(in.ReadFromClipboard(0xC001), 1);
    EXPECT_EQ(in.GetPosition(), 0u);
    EXPECT_EQ(in.GetLength(), 6u);
    EXPECT_EQ(in.ReadDWord(), 0x01020304u);
    EXPECT_EQ(in.ReadWord(), 7);
}

TEST_F(ClipboardTransfer, AnEmptyFileLeavesAnEmptySourceOnTheClipboard)
{
    // Old content under another format, there to show that the empty source really displaces it.
    m_Access.m_Data[5] = {1};
    CCompMemFile empty;
    EXPECT_EQ(empty.WriteToClipboard(0xC001), 1);
    EXPECT_TRUE(m_Access.m_Data.empty());
    EXPECT_EQ(m_Access.m_nSets, 1);
}

TEST_F(ClipboardTransfer, ACallersSourceCollectsFormatsAndIsNotHandedOver)
{
    COleDataSource source;
    CCompMemFile a;
    a.WriteWord(1);
    a.SeekToBegin();
    CCompMemFile b;
    b.WriteWord(2);
    b.SeekToBegin();
    EXPECT_EQ(a.WriteToClipboard(0xC001, nullptr, &source), 1);
    EXPECT_EQ(b.WriteToClipboard(0xC002, "second", &source), 1);
    EXPECT_EQ(source.Items().size(), 2u);
    // With a source passed in, the call only adds its format to it. The clipboard stays untouched
    // until the caller hands the source over, so several formats can arrive together.
    EXPECT_EQ(m_Access.m_nSets, 0);
    ASSERT_TRUE(source.SetClipboard());
    EXPECT_EQ(m_Access.m_Data.size(), 2u);
}

TEST_F(ClipboardTransfer, ARefusingClipboardIsReportedAndMissingDataReadsNothing)
{
    m_Access.m_bRefuse = true;
    CCompMemFile out;
    out.WriteWord(1);
    out.SeekToBegin();
    EXPECT_EQ(out.WriteToClipboard(0xC001), 0);

    CCompMemFile in;
    in.WriteWord(9);
    EXPECT_EQ(in.ReadFromClipboard(0xC001), 0);
    // A failed read must keep the two bytes and the position the file already had.
    EXPECT_EQ(in.GetLength(), 2u);
    EXPECT_EQ(in.GetPosition(), 2u);
    m_Access.m_Data[0xC001] = {1, 2};
    m_Access.m_bFailGet = true;
    EXPECT_EQ(in.ReadFromClipboard(0xC001), 0);
    m_Access.m_bFailGet = false;
    // A format that is present with no bytes differs from a missing one: the read succeeds and
    // gives an empty file.
    m_Access.m_Data[0xC003] = {};
    CCompMemFile blank;
    EXPECT_EQ(blank.ReadFromClipboard(0xC003), 1);
    EXPECT_EQ(blank.GetLength(), 0u);
    // Without an access installed the same read fails, although the fake still holds the format.
    ZelSetClipboardAccess(nullptr);
    EXPECT_EQ(blank.ReadFromClipboard(0xC003), 0);
}

} // namespace
