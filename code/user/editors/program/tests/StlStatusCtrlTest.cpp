// The STL status columns: which columns the program options show and how wide, the header
// texts, at least three rows, the commands on the operand columns only, and the live values
// of held lines drawn beside their statements.
#include <ProgramEditor/status/PESTLStatusCtrl.h>

#include <testing/StlProject.h>

#include <Controls/PdColor.h>
#include <Regbroker/Regbroker.h>
#include <ui/drawing/CDC.h>

namespace
{

using stltest::RecordingHost;
using stltest::StlProject;

// The machine's "STL" key, where the Options sheet's STL status page writes.
void SetStatusSetting(const char* name, int value)
{
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_STL.WriteIntValue(name, value);
}

class StlStatusCtrl : public StlProject
{
protected:
    void SetUp() override
    {
        StlProject::SetUp();
        // The options' defaults.
        for (const auto& [name, value] :
             {std::pair{"ShowOperands", 1}, std::pair{"NumOperands", 3}, std::pair{"ShowStacks", 1},
              std::pair{"NumStacks", 1}, std::pair{"ShowFlags", 1}, std::pair{"ShowZero", 0}})
            SetStatusSetting(name, value);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_unit, 0, 0, 0, endLine, endColumn, "LD I0.0"), 0);
        m_status.SetPouId(m_unit);
        ASSERT_TRUE(m_status.Create(&m_host, PEPartControlId(0, PE_PART_STL_STATUS)));
    }
    RecordingHost m_host;
    PESTLStatusCtrl m_status;
};

TEST_F(StlStatusCtrl, TheOptionsChooseTheColumnsAndAStatementOfOneLineGetsThreeRows)
{
    ASSERT_TRUE(m_status.Initialize(m_unit, 0, 0));
    EXPECT_EQ(m_status.GetRowCount(), 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_GT(m_status.GetColumnWidth(k), 0) << k;
    EXPECT_EQ(m_status.GetColumnWidth(4), 0);
    EXPECT_EQ(m_status.GetColumnWidth(18), m_status.GetCharWidth() + 10) << "one stack bit by default";
    for (int k = 19; k < 30; ++k)
        EXPECT_EQ(m_status.GetColumnWidth(k), 0) << "flag columns are off by default: " << k;
    EXPECT_EQ(m_status.GetWidth(), m_status.GetTotalWidth() + 21);

    // No operands shown, whatever the count says; four stack bits; the zero flag on.
    SetStatusSetting("ShowOperands", 0);
    SetStatusSetting("NumOperands", 9);
    SetStatusSetting("NumStacks", 4);
    SetStatusSetting("ShowZero", 1);
    m_status.Reload();
    for (int k = 1; k <= 17; ++k)
        EXPECT_EQ(m_status.GetColumnWidth(k), 0) << k;
    CString header;
    m_status.GetCellText(&header, 0, 18);
    EXPECT_EQ(header, "0123");
    EXPECT_EQ(m_status.GetColumnWidth(18), 4 * m_status.GetCharWidth() + 10);
    EXPECT_GT(m_status.GetColumnWidth(22), 0);
    // The stack column cannot be widened: the widths are set again to their minimum.
    m_status.SetColumnWidth(18, 300);
    m_status.UpdateColumnWidths();
    EXPECT_EQ(m_status.GetColumnWidth(18), 4 * m_status.GetCharWidth() + 10);
    CString tip;
    m_status.GetColumnToolTip(&tip, 22);
    EXPECT_EQ(tip, m_shell.LoadText(12265));
}

// An operand column as wide as it starts shows a real of eight characters in full beside the
// forcing icon's room (SQRT's 2.236068 lost its last digit at the edge).
TEST_F(StlStatusCtrl, AnOperandColumnShowsARealOfEightCharactersInFull)
{
    // The widths a column starts with, not those an earlier test stored.
    PEGridBaseCtrl::SetOptionsRefresh(TRUE);
    const bool initialized = m_status.Initialize(m_unit, 0, 0);
    PEGridBaseCtrl::SetOptionsRefresh(FALSE);
    ASSERT_TRUE(initialized);
    CDC measure;
    measure.SelectObject(m_status.GetCellFont());
    for (int column = 1; column <= 3; ++column)
    {
        RECT rect;
        m_status.GetCellTextRect(&rect, 1, column);
        for (const char* value : {"2.236068", "-1.25", "16#00FF"})
            EXPECT_GE(rect.right - rect.left, measure.GetTextExtent(CString(value)).cx) << column << " " << value;
    }
}

TEST_F(StlStatusCtrl, WriteAndForceApplyOnlyToOperandColumns)
{
    ASSERT_TRUE(m_status.Initialize(m_unit, 0, 0));
    for (int column : {0, 18, 22})
    {
        m_status.SetCursorLocation(1, column, 0);
        EXPECT_FALSE(m_status.IsCommandEnabled(ID_PE_WRITE_OPERAND)) << column;
        EXPECT_FALSE(m_status.IsCommandEnabled(ID_PE_FORCE_OPERAND)) << column;
        EXPECT_FALSE(m_status.IsCommandEnabled(ID_PE_UNFORCE_OPERAND)) << column;
    }
}

// Held lines with live values, as the status of a running controller fills them.
class HeldStatusCtrl final : public PESTLStatusCtrl
{
public:
    BOOL LoadRows(int nFirst, int nLast) override
    {
        const BOOL ok = PESTLStatusCtrl::LoadRows(nFirst, nLast);
        PdClrStringList& lines = const_cast<PdClrStringList&>(GetLines());
        for (int i = 0; ok && i < lines.GetSize(); ++i)
        {
            PdClrString& line = lines[i];
            line.m_astrStatus.SetSize(30);
            line.m_aForcing.SetSize(30);
            line.m_astrStatus[1] = i == 0 ? "ON" : "OFF";
            line.m_astrStatus[18] = "10110000";
            line.m_nStatusKind = i == 0 ? 1 : 2;
        }
        return ok;
    }
};

TEST_F(StlStatusCtrl, HeldLinesShowTheirValuesBesideTheirStatements)
{
    HeldStatusCtrl held;
    held.SetPouId(m_unit);
    ASSERT_TRUE(held.Create(&m_host, PEPartControlId(1, PE_PART_STL_STATUS)));
    SetStatusSetting("NumStacks", 3);
    ASSERT_TRUE(held.Initialize(m_unit, 1, 0));
    ASSERT_TRUE(held.LoadRows(1, 3));
    CString text;
    held.GetCellText(&text, 1, 1);
    EXPECT_EQ(text, "ON");
    held.GetCellText(&text, 1, 18);
    EXPECT_EQ(text, "101") << "cut to the stack bits shown";
    held.GetCellText(&text, 1, 0);
    EXPECT_EQ(CString(text).Left(2), "LD");
    EXPECT_EQ(held.GetCellTextColor(1, 1), PdColor::GetColor(48));
    EXPECT_EQ(held.GetFirstStatusLine(), 1);
    EXPECT_EQ(held.GetLastStatusLine(), 1) << "only rows with a line are held";
    EXPECT_TRUE(m_shell.m_reports.empty()) << "rows past the network's lines are no failure";
    // A row outside the held lines shows nothing.
    held.GetCellText(&text, 5, 1);
    EXPECT_TRUE(text.IsEmpty());
}

} // namespace
