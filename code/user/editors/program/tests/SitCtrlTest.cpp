// The symbol information table under a network, over the real executive, and the grid part
// control beneath it: rows per symbol, the hidden data-type column, column fitting, the keys
// that leave the table, and a table without rows that takes no room.
#include <ProgramEditor/parts/PESITCtrl.h>
#include <ProgramEditor/view/PEShared.h>

#include <testing/StlProject.h>

#include <Execgate/ExecGrid.h>
#include <Execgate/ExecSym.h>

#include <QTest>

namespace
{

using stltest::RecordingHost;
using stltest::StlProject;

class SitCtrl : public StlProject
{
protected:
    void SetUp() override
    {
        StlProject::SetUp();
        Pd_ID table;
        ASSERT_EQ(TAB_GetId(3000, 0, table), 0);
        for (const auto& [name, address] : {std::pair{"Start", "I0.0"}, std::pair{"Motor", "Q0.0"}})
        {
            SYM_ELEMENT symbol;
            symbol.strName = name;
            symbol.strAddress = address;
            ASSERT_EQ(SYM_InsertSymbol(table, symbol), 0) << name;
        }
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_unit, 0, 0, 0, endLine, endColumn, "LD Start\r\nA I0.1\r\n= Motor"), 0);
        for (int line = 0; line < 3; ++line)
            ASSERT_EQ(TXT_FormatLine(m_unit, 0, line), 0);
        // Opening the unit in the network editor works out which symbols each network uses.
        unsigned short errors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(m_unit, errors, size, 0), 0);
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_LAD), 0);
        ASSERT_EQ(POU_ReverseCompilePou(m_unit), 0);
        ASSERT_EQ(GRID_OpenPOU(m_unit, 0), 0);
        m_sit.SetPouId(m_unit);
        ASSERT_TRUE(m_sit.Create(&m_host, PEPartControlId(0, PE_PART_SIT)));
    }
    void Place()
    {
        RECT rect{0, 0, 600, m_sit.GetHeight(FALSE)};
        RECT visible{};
        const RECT clip{0, 0, 640, 480};
        m_sit.SetPosition(&rect, &visible, &clip);
    }
    RecordingHost m_host;
    PESITCtrl m_sit;
};

TEST_F(SitCtrl, OneRowPerSymbolWithTheHeaderTextsAndTheDataTypeColumnHiddenInMode0)
{
    ASSERT_TRUE(m_sit.Initialize(m_unit, 0, 0));
    const int rows = m_sit.GetRowCount();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(m_sit.GetHeight(FALSE), m_sit.GetRowY(rows + 1) + 1);
    ASSERT_TRUE(m_sit.LoadRow(0));
    CString text;
    m_sit.GetCellText(&text, 0, 0);
    EXPECT_EQ(text, m_shell.LoadText(10981));
    ASSERT_TRUE(m_sit.LoadRow(1));
    m_sit.GetCellText(&text, 1, 0);
    EXPECT_FALSE(text.IsEmpty());

    EXPECT_FALSE(m_sit.IsColumnVisible(2));
    EXPECT_EQ(m_sit.GetColumnWidth(2), 0);
    m_sit.SetCursorLocation(1, 3, 0);
    CString position;
    m_sit.GetPositionText(&position);
    EXPECT_EQ(position, m_shell.LoadText(10922) + " 2, " + m_shell.LoadText(10923) + " 3")
        << "the comment column counts as the third the user sees";
}

TEST_F(SitCtrl, ColumnsFillThePageAndANarrowPageKeepsEveryMinimum)
{
    const int stored = PEGetPageWidth();
    PESetPageWidth(500);
    ASSERT_TRUE(m_sit.Initialize(m_unit, 0, 0));
    // The visible columns fill the page width.
    EXPECT_EQ(m_sit.GetTotalWidth() + 5, 500);
    for (int k : {0, 1, 3})
        EXPECT_GE(m_sit.GetColumnWidth(k), 75);
    // A page narrower than the minimum widths leaves every column at its minimum.
    PESetPageWidth(100);
    m_sit.Reload();
    for (int k : {0, 1, 3})
        EXPECT_EQ(m_sit.GetColumnWidth(k), 75) << k;
    EXPECT_EQ(m_sit.GetColumnWidth(2), 0);
    PESetPageWidth(stored);
}

TEST_F(SitCtrl, UpOnTheFirstRowLeavesTheTableAndKeepsItsCursor)
{
    ASSERT_TRUE(m_sit.Initialize(m_unit, 0, 0));
    Place();
    m_host.GetWidget()->show();
    m_host.GetWidget()->activateWindow();
    (void)QTest::qWaitForWindowActive(m_host.GetWidget());
    m_sit.SetCursorLocation(1, 1, 0);
    QTest::keyClick(m_sit.GetWidget(), Qt::Key_Up);
    const RecordingHost::Message* up = m_host.Last(WM_PE_LEAVE_UP);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->wParam, 38u);
    EXPECT_EQ(m_sit.GetCursorRow(), 1);
    // With Shift and the part not selected nothing is sent.
    const int before = m_host.Count(WM_PE_EXTEND_UP);
    QTest::keyClick(m_sit.GetWidget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(m_host.Count(WM_PE_EXTEND_UP), before);
    // Down on the last row leaves downwards.
    m_sit.SetCursorLocation(m_sit.GetRowCount(), 0, 0);
    QTest::keyClick(m_sit.GetWidget(), Qt::Key_Down);
    ASSERT_NE(m_host.Last(WM_PE_LEAVE_DOWN), nullptr);
    // Right moves over the hidden data-type column.
    m_sit.SetCursorLocation(1, 1, 0);
    QTest::keyClick(m_sit.GetWidget(), Qt::Key_Right);
    EXPECT_EQ(m_sit.GetCursorColumn(), 3);
}

TEST_F(SitCtrl, ATableWithoutRowsTakesNoRoomAndPrintsNothing)
{
    // A network the model does not have shows no table.
    ASSERT_TRUE(m_sit.Initialize(m_unit, 3, 5));
    EXPECT_EQ(m_sit.GetRowCount(), 0);
    EXPECT_EQ(m_sit.GetHeight(FALSE), 0);
    EXPECT_EQ(m_sit.GetPrintRowCount(), 0);
    // The network that has symbols shows them.
    m_sit.SetNetwork(0);
    m_sit.Reload();
    const int rows = m_sit.GetRowCount();
    EXPECT_GE(rows, 2);
    EXPECT_GT(m_sit.GetHeight(FALSE), 0);
    EXPECT_EQ(m_sit.GetPrintRowCount(), rows + 1) << "the header prints too";
}

} // namespace
