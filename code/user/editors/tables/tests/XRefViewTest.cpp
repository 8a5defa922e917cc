// The cross reference window driven through QTest: its tabs and the edge tab of edit-in-RUN
// mode, the notice of a stale cross reference, jumps to the program editor by the clicked
// column, Go To, and a golden picture of the list.
#include "XRefFakes.h"

#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintOptions.h>
#include <ui/services/CPrintInfo.h>
#include <TableEditors/xref/PdXRefDoc.h>
#include <TableEditors/xref/PdXRefViews.h>
#include <testing/GoldenImage.h>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
using xreftest::FakeXRefExec;
using xreftest::InRunShell;

// Runs the whole cross reference window over the fakes. Open builds document and frame, connects
// them and shows the window at a fixed size; a test then works on the tab manager, on the list in
// pane 0, or on its table with mouse and keys. Jumps arrive in the shell's list, and rows come
// from exec. Changes to exec or the shell take effect only when a hint, a tab update or a user
// action makes the window look again.
class XRefView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdSetPageSetup(PdPageSetup());
        exec.references = {{"Start", "I0.0", "MAIN (OB1)", "Network 1", "-| |-"},
                           {"Motor", "Q0.0", "MAIN (OB1)", "Network 1", "-( )"},
                           {"", "VW10", "SBR_0 (SBR0)", "Network 3", "MOV_W"}};
        // Ten characters per address, one for each position of the byte map; the last character
        // belongs to column 1.
        exec.usage = {{"VB0", "bbbw--w---"}, {"VB10", "----dddd--"}};
        // Every reference jumps to this place: network 2, column 1, row 0.
        exec.path.m_eKind = XR_PATH_LAD;
        exec.path.m_Lad.m_Pou = Pd_ID(1000, 0, 1, GUID{});
        exec.path.m_Lad.m_nNetwork = 2;
        exec.path.m_Lad.m_nCell = (1 << 8) | 0;
    }
    // The frame was given the document as a plain pointer, so it has to go first.
    void TearDown() override
    {
        frame.reset();
        doc.reset();
    }
    // Kept out of SetUp so that a test can change the fakes before the window first reads them, as
    // the stale case does.
    void Open()
    {
        doc = std::make_unique<PdxRefDoc>();
        frame = std::make_unique<PdxRefFrame>(&exec);
        frame->CreateFrame("Cross Reference", nullptr);
        ASSERT_TRUE(frame->OnCreateClient(doc.get()));
        frame->GetWidget()->resize(640, 220);
        frame->GetWidget()->show();
        QApplication::processEvents();
    }
    PdxRefView* List() { return dynamic_cast<PdxRefView*>(frame->m_TabManager.GetPane(0)); }
    QTableView* Table() { return List()->GetGrid().GetView(); }
    // Takes grid coordinates, where row 0 and column 0 are the headings. The model has no headings
    // among its cells and counts from 0, so grid cell (1, 2) is model index (0, 1).
    void DoubleClick(int row, int col)
    {
        const QRect cell = Table()->visualRect(List()->GetGrid().GetModel()->index(row - 1, col - 1));
        // The table view takes a double click as one only on the cell it saw pressed before, so a
        // plain click comes first.
        QTest::mousePress(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Declared before the frame, which holds a pointer to exec, so both fakes outlive it.
    FakeXRefExec exec;
    InRunShell shell;
    std::unique_ptr<PdxRefDoc> doc;
    std::unique_ptr<PdxRefFrame> frame;
};

TEST_F(XRefView, TheEdgeTabComesAndGoesWithEditInRun)
{
    Open();
    EXPECT_EQ(frame->m_TabManager.GetTabCount(), 3);
    shell.bRunEdit = 1;
    // A change of mode does not alter the tabs by itself; the tab set has to be updated.
    frame->m_TabManager.UpdateTabSet();
    EXPECT_EQ(frame->m_TabManager.GetTabCount(), 4);
    // The edge tab is made the active one, so that its removal must move the selection. It goes
    // back to the first tab.
    frame->m_TabManager.ActivateTab(3);
    shell.bRunEdit = 0;
    frame->m_TabManager.UpdateTabSet();
    EXPECT_EQ(frame->m_TabManager.GetTabCount(), 3);
    int active = -1;
    frame->m_TabManager.GetActiveTab(active);
    EXPECT_EQ(active, 0);
}

TEST_F(XRefView, AStaleCrossReferenceIsEmptyAndSaysSoUntilCompiled)
{
    // Set before Open, so that the window finds the cross reference stale on its first read.
    exec.current = 0;
    Open();
    EXPECT_EQ(List()->GetGrid().GetRowCount(), 0);
    EXPECT_TRUE(List()->IsNoticeShown());
    exec.current = 1;
    // This hint makes the list read again, as after a compile: the rows appear and the notice
    // goes.
    List()->OnDocumentHint(1);
    EXPECT_EQ(List()->GetGrid().GetRowCount(), 3);
    EXPECT_FALSE(List()->IsNoticeShown());
    EXPECT_EQ(List()->GetGrid().GetValueRowCol(1, 1), CString("Start:I0.0"));
    // Go To counts rows from 0, so with three references 2 is the last valid row and 3 is already
    // out of range.
    EXPECT_EQ(frame->m_TabManager.GoToRow(0), 0);
    EXPECT_EQ(frame->m_TabManager.GoToRow(3), PD_STATUS_ROW_OUT_OF_RANGE);
    EXPECT_EQ(frame->m_TabManager.GoToRow(-1), PD_STATUS_ROW_OUT_OF_RANGE);
}

TEST_F(XRefView, ADoubleClickJumpsToTheBlockOrTheElementAndEnterWithShiftDoesNot)
{
    Open();
    // Column 2 names the block, so the jump carries network 0. The double click on column 1 below
    // goes on to network 2 and the cell in column 1.
    DoubleClick(1, 2);
    ASSERT_EQ(shell.jumps.size(), 1u);
    EXPECT_EQ(shell.jumps[0].pathType, EVENT_PATH_LAD);
    EXPECT_EQ(shell.jumps[0].ladFbd.network, 0);
    EXPECT_EQ(shell.jumps[0].ladFbd.depth, EVENT_DEPTH_NETWORK);
    DoubleClick(1, 1);
    ASSERT_EQ(shell.jumps.size(), 2u);
    EXPECT_EQ(shell.jumps[1].ladFbd.network, 2);
    EXPECT_EQ(shell.jumps[1].ladFbd.column, 1);
    EXPECT_EQ(shell.jumps[1].ladFbd.depth, EVENT_DEPTH_CELL);
    // With the program editor in STL a ladder reference goes nowhere.
    shell.nLanguage = 6;
    DoubleClick(1, 1);
    EXPECT_EQ(shell.jumps.size(), 2u);
    shell.nLanguage = 2;
    // A key acts on the current cell of the focused table, so both are set first. Enter with Shift
    // must leave the count alone, and Enter by itself adds the third jump.
    List()->GetGrid().SetCurrentCell(2, 3);
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(shell.jumps.size(), 2u);
    QTest::keyClick(Table(), Qt::Key_Return);
    EXPECT_EQ(shell.jumps.size(), 3u);
    // The Delete key changes nothing and the edit commands are off.
    QTest::keyClick(Table(), Qt::Key_Delete);
    // With a CCmdUI passed along, the view is asked only for the command's state and does not
    // carry it out.
    CCmdUI ui(ID_PD_EDIT_PASTE);
    List()->OnCmdMsg(ID_PD_EDIT_PASTE, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(XRefView, TheByteUsageShowsItsPositionsFromNineToZero)
{
    Open();
    auto* bytes = dynamic_cast<PdByteUsageView*>(frame->m_TabManager.GetPane(1));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->GetGrid().GetRowCount(), 2);
    EXPECT_EQ(bytes->GetGrid().GetValueRowCol(0, 1), CString("9"));
    EXPECT_EQ(bytes->GetGrid().GetValueRowCol(1, 0), CString("VB0"));
    EXPECT_EQ(bytes->GetGrid().GetValueRowCol(1, 10), CString("b"));
    // Column 4 shows position 10 - 4 = 6, and index 6 of the second usage text is a d.
    EXPECT_EQ(bytes->GetGrid().GetValueRowCol(2, 4), CString("d"));
}

TEST_F(XRefView, TheReferenceListLooksAsCommitted)
{
    Open();
    // Lets pending layout and painting finish before the picture is taken. Only the list's widget
    // is grabbed, not the tab strip around it.
    QApplication::processEvents();
    EXPECT_TRUE(zeltest::MatchesGolden(List()->GetWidget()->grab().toImage(), QStringLiteral(ZEL_CHART_TEST_DATA),
                                       QStringLiteral(ZEL_CHART_TEST_OUTPUT), QStringLiteral("cross-reference")));
}
} // namespace

namespace
{
TEST_F(XRefView, PrintingEverythingOutsideEditInRunPrintsThreeTabs)
{
    Open();
    PdPrintOptions* app = PdGetAppPrintOptions();
    ASSERT_NE(app, nullptr);
    // The options belong to the application, and other tests run in the same process, so they are
    // copied here and put back at the end.
    const PdPrintOptions saved = *app;
    app->m_bPrintAll = 1;
    CPrintInfo info;
    doc->SetPrintPageRange(&info);
    // Counting the pages also leaves one print view per tab in the document. Each of the three
    // tabs gives at least one page.
    const WORD pages = doc->CountPrintPages(0, 0, 2000, 2000, nullptr, doc->m_PrintOptions, &info);
    EXPECT_EQ(doc->m_TabPrintViews.size(), 3u);
    EXPECT_GE(pages, 3);
    // In edit-in-RUN mode the edge usage is printed too.
    shell.bRunEdit = 1;
    // The edge tab must be there before the pages are counted again. Four views afterwards, and
    // not seven, show that the earlier ones were replaced.
    frame->m_TabManager.UpdateTabSet();
    doc->SetPrintPageRange(&info);
    doc->CountPrintPages(0, 0, 2000, 2000, nullptr, doc->m_PrintOptions, &info);
    EXPECT_EQ(doc->m_TabPrintViews.size(), 4u);
    *app = saved;
}
} // namespace
