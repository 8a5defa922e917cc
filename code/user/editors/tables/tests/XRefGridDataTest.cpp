// The cross reference window's data: the list's and maps' cells, when the row count is read
// again, and where a reference jumps to in each program language.
#include <testing/ChartFakes.h>
#include "XRefFakes.h"

#include <TableEditors/xref/PdXRefGridData.h>

#include <Controls/PdColor.h>

#include <gtest/gtest.h>

namespace
{
using charttest::FakeShell;
using xreftest::FakeXRefExec;
using xreftest::kXRefFailed;

using xreftest::InRunShell;

// Checks the cross reference data objects without a window, each built over a FakeXRefExec.
// XRefStyle and UsageStyle fetch one cell, ReadRowCount turns a hint into a row count, and
// BuildJumpTarget turns a clicked cell into an event path. Row 0 is the heading and row 1 the
// model's first row. A shell object exists in each test, and its reports show which failures
// reached the user.
PdTableCellStyle XRefStyle(PdXRefGridData& data, int row, int col)
{
    PdTableCellStyle style;
    EXPECT_TRUE(data.GetCellStyle(row, col, style, PD_STYLE_REQUEST_DRAW));
    return style;
}

PdTableCellStyle UsageStyle(PdUsageGridData& data, int row, int col)
{
    PdTableCellStyle style;
    EXPECT_TRUE(data.GetCellStyle(row, col, style, PD_STYLE_REQUEST_DRAW));
    return style;
}

// The first column joins symbol and address with a colon. Row 2 asks the fake for a second
// reference, which it refuses; unlike a failed currency check, this must not raise a report.
TEST(XRefGridData, ListCellsShowTheReferenceInTheirColours)
{
    FakeXRefExec exec;
    FakeShell shell;
    exec.references.push_back({"Start", "I0.0", "MAIN (OB1)", "Network 2", "-| |-"});
    PdXRefGridData data(&exec);
    EXPECT_EQ(XRefStyle(data, 1, 1).GetValue(), CString("Start:I0.0"));
    EXPECT_EQ(XRefStyle(data, 1, 1).textColor, PdColor::GetColor(158));
    EXPECT_EQ(XRefStyle(data, 1, 2).GetValue(), CString("MAIN (OB1)"));
    EXPECT_EQ(XRefStyle(data, 1, 4).textColor, PdColor::GetColor(177));
    EXPECT_EQ(XRefStyle(data, 1, 3).interiorColor, PdColor::GetColor(153));
    EXPECT_FALSE(XRefStyle(data, 0, 1).GetValue().IsEmpty());
    // A row that cannot be read stays empty, without a message.
    EXPECT_FALSE(XRefStyle(data, 2, 1).value.has_value());
    EXPECT_TRUE(shell.reports.empty());
    EXPECT_FALSE(data.IsCellEditable(1, 1));
}

// The argument is a hint. Hint 1 reads the count; hint 0 answers -1, which means that the present
// count stands, unless the offsets are out of date.
TEST(XRefGridData, TheListEmptiesWhenStaleAndReadsItsCountOnlyWhenNeeded)
{
    FakeXRefExec exec;
    FakeShell shell;
    exec.references.resize(3);
    PdXRefGridData data(&exec);
    EXPECT_EQ(data.ReadRowCount(1), 3);
    EXPECT_EQ(data.ReadRowCount(0), -1);
    exec.offsetsCurrent = 0;
    EXPECT_EQ(data.ReadRowCount(0), 3);
    exec.current = 0;
    // A stale cross reference gives 0 and not -1, so the old rows disappear. It is no failure: the
    // single report expected below belongs to the failed check that follows.
    EXPECT_EQ(data.ReadRowCount(1), 0);
    exec.currentStatus = kXRefFailed;
    EXPECT_EQ(data.ReadRowCount(1), 0);
    EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_XREF_FAILED, kXRefFailed}}));
}

TEST(XRefGridData, AJumpGoesToTheBlockNetworkOrElementByTheClickedColumn)
{
    FakeXRefExec exec;
    FakeShell shell;
    PdXRefGridData data(&exec);
    exec.path.m_eKind = XR_PATH_LAD;
    exec.path.m_Lad.m_Pou = Pd_ID(1001, 2, 1, GUID{});
    exec.path.m_Lad.m_nNetwork = 5;
    // The column is in the high byte and the row in the low one, so the target must come out as
    // row 7, column 3.
    exec.path.m_Lad.m_nCell = (3 << 8) | 7; // column 3, row 7
    const struct
    {
        int col;
        WORD network;
        BYTE row;
        BYTE column;
        LONG depth;
    } cases[] = {{2, 0, 0, 0, PD_XREF_DEPTH_BLOCK},
                 {3, 5, 0, 0, PD_XREF_DEPTH_BLOCK},
                 {1, 5, 7, 3, PD_XREF_DEPTH_ELEMENT},
                 {4, 5, 7, 3, PD_XREF_DEPTH_ELEMENT}};
    for (const auto& c : cases)
    {
        EVENT_PATH_UNION target;
        // The third argument is the language the program editor shows: 2 accepts the ladder path,
        // and 6, used further down, is STL.
        ASSERT_TRUE(data.BuildJumpTarget(1, c.col, 2, target)) << c.col;
        EXPECT_EQ(target.pathType, EVENT_PATH_LAD);
        EXPECT_EQ(target.ladFbd.pouId.offset, 2);
        EXPECT_EQ(target.ladFbd.network, c.network) << c.col;
        EXPECT_EQ(target.ladFbd.row, c.row) << c.col;
        EXPECT_EQ(target.ladFbd.column, c.column) << c.col;
        EXPECT_EQ(target.ladFbd.depth, c.depth) << c.col;
    }
    // With the editor showing STL a ladder reference does not jump.
    EVENT_PATH_UNION target;
    EXPECT_FALSE(data.BuildJumpTarget(1, 1, 6, target));
    // The heading row has no reference behind it, so it gives no target.
    EXPECT_FALSE(data.BuildJumpTarget(0, 1, 2, target));
    // A statement-list place: the block alone, or the line.
    exec.path.m_eKind = XR_PATH_STL;
    exec.path.m_Stl.m_nNetwork = 1;
    exec.path.m_Stl.m_nLine = 4;
    ASSERT_TRUE(data.BuildJumpTarget(1, 3, 6, target));
    EXPECT_EQ(target.pathType, EVENT_PATH_STL);
    EXPECT_EQ(target.stl.line, 4u);
    ASSERT_TRUE(data.BuildJumpTarget(1, 2, 6, target));
    EXPECT_EQ(target.stl.line, 0u);
    // The language must fit in this direction too: a statement-list place is refused while the
    // editor shows language 2.
    EXPECT_FALSE(data.BuildJumpTarget(1, 3, 2, target));
}

// With 10 positions, column c shows position 10 - c, which is also the index into the usage text:
// column 1 shows J at index 9, column 10 shows A at index 0. Column 0 holds the address. The bit
// map is 8 wide, so its first heading is 7.
TEST(XRefGridData, AUsageRowShowsItsPositionsFromTheHighestOnTheLeft)
{
    FakeXRefExec exec;
    FakeShell shell;
    exec.usage.push_back({"VB0", "ABCDEFGHIJ"});
    PdByteGridData bytes(&exec);
    EXPECT_EQ(UsageStyle(bytes, 0, 1).GetValue(), CString("9"));
    EXPECT_EQ(UsageStyle(bytes, 1, 1).GetValue(), CString("J"));
    EXPECT_EQ(UsageStyle(bytes, 0, 10).GetValue(), CString("0"));
    EXPECT_EQ(UsageStyle(bytes, 1, 10).GetValue(), CString("A"));
    EXPECT_EQ(UsageStyle(bytes, 1, 0).GetValue(), CString("VB0"));
    EXPECT_EQ(UsageStyle(bytes, 1, 0).textColor, PdColor::GetColor(158));
    PdBitGridData bits(&exec);
    EXPECT_EQ(bits.GetWidth(), 8);
    EXPECT_EQ(UsageStyle(bits, 0, 1).GetValue(), CString("7"));
}

// Outside edit-in-RUN mode the edge map has no rows, even though the fake says that the cross
// reference is current.
TEST(XRefGridData, TheEdgeMapIsCurrentOnlyInEditInRunModeAndRereadsOnFontChanges)
{
    FakeXRefExec exec;
    InRunShell shell;
    exec.usage.resize(2);
    PdEdgeGridData edges(&exec);
    PdByteGridData bytes(&exec);
    EXPECT_EQ(edges.ReadRowCount(1), 0);
    shell.bRunEdit = 1;
    EXPECT_EQ(edges.ReadRowCount(1), 2);
    exec.nCountReads = 0;
    // Hint 17 makes the edge map read again, while the byte map keeps its count. Hint 4 makes the
    // byte map read, so two reads are counted in all.
    EXPECT_EQ(edges.ReadRowCount(17), 2);
    EXPECT_EQ(bytes.ReadRowCount(17), -1);
    EXPECT_EQ(bytes.ReadRowCount(4), 2);
    EXPECT_EQ(exec.nCountReads, 2);
    // A failed currency check is reported with the map's own text.
    exec.currentStatus = kXRefFailed;
    PdBitGridData bits(&exec);
    EXPECT_EQ(bits.ReadRowCount(1), 0);
    EXPECT_EQ(shell.reports.back(), std::make_pair(IDS_PD_BIT_USAGE_FAILED, kXRefFailed));
}
} // namespace
