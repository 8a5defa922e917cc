// The program editor window: one tab per POU, only the active tab's view holding parts, and
// find and bookmarks that end in another POU bringing its tab up first.
#include <ProgramEditor/view/PdPEDocument.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <testing/PEFakeModel.h>
#include <testing/PEFakeShell.h>
#include "PEFakeVarExec.h"

#include <EditorFramework/PdEditorHost.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintOptions.h>
#include <ProgramEditor/view/PEPOUScrollBarTable.h>
#include <ui/drawing/CDC.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Three program units: the main program and two subroutines.
class PEFakeHost final : public PdEditorHost
{
public:
    // Registering in the constructor and clearing in the destructor ties the global host pointer
    // to this object's lifetime, so two of these can't usefully exist at once: the second would
    // replace the first, and the first to go would clear the pointer for both.
    PEFakeHost() { PdSetEditorHost(this); }
    ~PEFakeHost() override { PdSetEditorHost(nullptr); }
    int HasMainFrame() override { return 1; }
    WORD GetObjectCount(Pd_IDType type) override { return type == 1004 ? 3 : 0; }
    // The offset runs on across both types: n = 0 gives type 1000 with offset 0, n = 1 and 2 give
    // type 1001 with offsets 1 and 2. The tests rely on offset and tab index being the same
    // number.
    Pd_ID GetObjectId(Pd_IDType, WORD n) override { return Pd_ID(n == 0 ? 1000 : 1001, n, 1, GUID_NULL); }
    WORD GetObjectOffset(const Pd_ID& id, Pd_IDType) override { return id.offset; }
    CString GetObjectName(const Pd_ID& id) override
    {
        CString name;
        // Subroutine names count from zero although their offsets start at 1, so offset 1 reads
        // SBR_0 and offset 2 reads SBR_1.
        name.Format(id.offset == 0 ? "MAIN" : "SBR_%d", id.offset - 1);
        return name;
    }
    void ReportError(UINT, LONG status) override { reports.push_back(status); }
    int CanImport(const Pd_ID&) override { return allowTransfer; }
    int CanExport(const Pd_ID&) override { return allowTransfer; }
    // Import is passed a type and no offset, so its record is shorter than the one export leaves.
    void ImportObject(Pd_IDType type) override { transfers.push_back("import " + std::to_string(type)); }
    void ExportObject(const Pd_ID& id) override
    {
        transfers.push_back("export " + std::to_string(id.type) + "/" + std::to_string(id.offset));
    }
    std::vector<LONG> reports;
    // Transfers are refused until a test sets this to 1.
    int allowTransfer = 0;
    std::vector<std::string> transfers;
};

class PdPEDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The heights must be in the model before the frame is built, because the first tab is
        // already active, at its stored height, when a test begins. Entry 1 is left unset on
        // purpose: the first subroutine stands for a POU without a stored height.
        m_model.m_varTableHeights[0] = 120;
        m_model.m_varTableHeights[2] = 170;
        m_doc = std::make_unique<PdPEDocument>();
        m_frame = std::make_unique<PdPEFrame>();
        m_frame->CreateFrame("Program Block", nullptr);
        ASSERT_TRUE(m_frame->OnCreateClient(m_doc.get()));
        m_frame->GetWidget()->resize(900, 600);
        m_frame->GetWidget()->show();
        // Runs the event loop briefly so that the resize and show are handled before a test
        // measures positions or sizes.
        QTest::qWait(5);
    }
    void TearDown() override
    {
        // The frame was handed a raw pointer to the document in OnCreateClient, so it is destroyed
        // while the document still exists.
        m_frame.reset();
        m_doc.reset();
    }
    // Gives null if the pane is not a PdEditorView. The tests dereference the result directly, so
    // pass only tabs 0 to 2.
    PdEditorView* View(int tab) const { return dynamic_cast<PdEditorView*>(m_frame->m_TabManager.GetPane(tab)); }
    int ActiveTab() const
    {
        // Starts at -1, which is no valid tab, so an index that was never filled in can't pass for
        // tab 0.
        int active = -1;
        m_frame->m_TabManager.GetActiveTab(active);
        return active;
    }

    // Where a widget's top lies in the frame.
    int TopInFrame(QWidget* w) const { return w->mapTo(m_frame->GetWidget(), QPoint(0, 0)).y(); }
    int VarTableHeight() const
    {
        // Row 0 of the splitter is the variable table. The minimum is fetched only because
        // GetRowInfo hands back both values.
        int height = 0;
        int minimum = 0;
        m_frame->GetSplitter()->GetRowInfo(0, height, minimum);
        return height;
    }

    // The fakes are declared before the document and the frame, and members are destroyed in
    // reverse order, so the fakes outlive both even if TearDown did not reset them.
    PEFakeShell m_shell;
    PEFakeHost m_host;
    PEFakeVarExec m_vars;
    PEFakeModel m_model{60};
    std::unique_ptr<PdPEDocument> m_doc;
    std::unique_ptr<PdPEFrame> m_frame;
};

TEST_F(PdPEDocumentTest, OneTabPerPouAndOnlyTheActiveOneHoldsParts)
{
    ASSERT_EQ(m_frame->m_TabManager.GetTabCount(), 3);
    EXPECT_EQ(m_frame->m_TabManager.GetTabBeam().GetTab(1).label, CString("SBR_0"));
    EXPECT_EQ(ActiveTab(), 0);
    // The layout is asked for directly, so the part count does not depend on whether a paint has
    // happened yet.
    View(0)->Relayout();
    EXPECT_GT(View(0)->GetPartCount(), 0);
    EXPECT_EQ(View(1)->GetPartCount(), 0);

    m_frame->m_TabManager.ActivateTab(2);
    EXPECT_EQ(ActiveTab(), 2);
    View(2)->Relayout();
    EXPECT_GT(View(2)->GetPartCount(), 0);
    EXPECT_EQ(View(0)->GetPartCount(), 0) << "the view left behind gives up its parts";
}

TEST_F(PdPEDocumentTest, AFindThatEndsInAnotherPouBringsItsTabUpFirst)
{
    EDT_PATH match;
    // Offset 2 is the POU of the third tab, while tab 0 is active, so the find can only succeed by
    // switching tabs.
    match.id = Pd_ID(1001, 2, 1, GUID_NULL);
    match.network = 7;
    match.region = 2;
    match.column = 1;
    match.position = 3;
    m_model.m_foreignMatch = match;
    FIND_REPLACE_OPTIONS options;
    options.findText = "itl";
    EXPECT_EQ(m_frame->m_TabManager.Find(TRUE, options), 0);
    EXPECT_EQ(ActiveTab(), 2);
    EXPECT_EQ(View(2)->GetCursor().network, 7);
    EXPECT_EQ(View(2)->GetCursor().kind, PE_PART_TITLE);
    EXPECT_EQ(View(2)->GetCursor().column, 1);
}

TEST_F(PdPEDocumentTest, NextBookmarkInAnotherPouAndAJumpFromOutside)
{
    m_model.m_bookmarkElsewhere = Pd_ID(1001, 1, 1, GUID_NULL);
    EXPECT_EQ(m_frame->m_TabManager.SendMessage(WM_PE_TAB_NEXT_BOOKMARK), 1);
    EXPECT_EQ(ActiveTab(), 1);
    EXPECT_EQ(View(1)->GetCursor().network, 3);
    EXPECT_EQ(View(1)->GetCursor().kind, PE_PART_TITLE);

    // An STL error location while the editor shows ladder asks for the STL editor first.
    PdNavigationTarget target;
    // Tab 1 is still active from the bookmark step, so this jump to offset 0 also has to bring tab
    // 0 back up.
    target.kind = 1;
    target.id = Pd_ID(1000, 0, 1, GUID_NULL);
    target.network = 12;
    target.row = 1;
    m_doc->SelectObject(target, 1);
    EXPECT_EQ(ActiveTab(), 0);
    bool asked = false;
    for (const auto& m : m_shell.m_mainFrameMessages)
        asked = asked || (m.msg == WM_PE_MF_SHOW_EDITOR && m.lParam == 6);
    EXPECT_TRUE(asked);
    // The jump reaches its network as well as sending the request for the other editor.
    EXPECT_EQ(View(0)->GetCursor().network, 12);

    // A place whose row and column read 255 is the network's title.
    target.kind = 0;
    target.row = target.column = 255;
    target.network = 4;
    m_doc->SelectObject(target, 1);
    EXPECT_EQ(View(0)->GetCursor().kind, PE_PART_TITLE);
    EXPECT_EQ(View(0)->GetCursor().network, 4);
}

TEST_F(PdPEDocumentTest, ClosingTheWindowSwitchesProgramStatusOff)
{
    m_shell.m_bStatusOn = TRUE;
    m_model.m_bStatusOn = true;
    m_frame->StatusOffOnClose();
    EXPECT_FALSE(m_model.m_bStatusOn);
    // The shell's flag is set back by hand so that TearDown closes the window with status off.
    m_shell.m_bStatusOn = FALSE;
}

TEST_F(PdPEDocumentTest, TheLocalVariableTableStandsAboveTheNetworksAndFollowsTheActiveTab)
{
    PdLocalVarTableView* table = m_frame->GetVarTableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(m_frame->GetSplitter()->GetPane(0, 0), table);
    ASSERT_EQ(m_frame->GetSplitter()->GetPane(1, 0), &m_frame->m_TabWnd);
    EXPECT_EQ(m_doc->GetTabManager(), &m_frame->m_TabManager) << "the tabs are still the document's manager";
    // The table above, the networks below it, both across the whole width.
    EXPECT_LT(TopInFrame(table->GetWidget()) + table->GetWidget()->height(), TopInFrame(View(0)->GetWidget()) + 1);
    // The splitter pane is m_TabWnd, with the tab manager inside it; equal sizes show that the
    // manager fills its pane completely.
    EXPECT_EQ(m_frame->m_TabManager.GetWidget()->width(), m_frame->m_TabWnd.GetWidget()->width());
    EXPECT_EQ(m_frame->m_TabManager.GetWidget()->height(), m_frame->m_TabWnd.GetWidget()->height());
    EXPECT_EQ(table->m_PouId.offset, 0);
    EXPECT_EQ(VarTableHeight(), 120) << "the height stored for the main program";

    // Another tab: the table shows that POU's locals at the height stored for it, its first
    // row current.
    m_frame->m_TabManager.ActivateTab(2);
    QApplication::processEvents();
    EXPECT_EQ(table->m_PouId.offset, 2);
    EXPECT_EQ(m_vars.m_lastPou.offset, 2);
    EXPECT_EQ(VarTableHeight(), 170);
    int row = 0;
    int column = 0;
    table->GetGrid().GetCurrentCell(row, column);
    // Variables start at grid row 1, so the first local is read from row 1 below as well.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(table->GetGrid().GetValueRowCol(1, 1), CString("Pou2_Var0"));

    // Resizing the window changes nothing stored: the table keeps its height.
    m_model.m_calls.clear();
    m_frame->GetWidget()->resize(900, 640);
    QApplication::processEvents();
    EXPECT_EQ(VarTableHeight(), 170);
    EXPECT_EQ(std::count(m_model.m_calls.begin(), m_model.m_calls.end(), std::string("SetVarTblHeight")), 0);

    // The user drags the bar up: the height is stored for the active POU when the tabs resize,
    // and comes back when the tab is activated again.
    QSplitter* rows = m_frame->GetSplitter()->GetRowSplitter();
    // Qt numbers a splitter handle by the widget that follows it, so handle 1 is the bar between
    // table and networks; handle 0 exists but stays hidden.
    QWidget* bar = rows->handle(1);
    ASSERT_NE(bar, nullptr);
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, -60));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, -60));
    QApplication::processEvents();
    // The height reached is read back instead of being computed from the 60 pixels. What matters
    // is that it shrank and that exactly this value was stored for offset 2.
    const int dragged = VarTableHeight();
    EXPECT_LT(dragged, 170);
    EXPECT_EQ(m_model.m_varTableHeights[2], dragged);
    // Going through a tab with no stored height puts the table at the default of 100, so the
    // dragged height seen afterwards must have been read back from the model and not simply left
    // in place.
    m_frame->m_TabManager.ActivateTab(1);
    QApplication::processEvents();
    EXPECT_EQ(VarTableHeight(), 100) << "no height stored for the first subroutine";
    m_frame->m_TabManager.ActivateTab(2);
    QApplication::processEvents();
    EXPECT_EQ(VarTableHeight(), dragged);

    // A failed read is reported and the default height used.
    m_host.reports.clear();
    // SetUp stored 120 for the main program, so a height of 100 below shows that the failed read
    // led to the default and not to the stored value.
    m_model.m_failures["GetVarTblHeight"] = static_cast<LONG>(0xA0000271);
    m_frame->m_TabManager.ActivateTab(0);
    QApplication::processEvents();
    EXPECT_EQ(VarTableHeight(), 100);
    m_model.m_failures.clear();

    const QString dir = QDir(QStringLiteral(ZEL_PE_SHOT_DIR)).absolutePath();
    // Creates any missing parent directories too, since saving an image does not create them. The
    // picture is only written out; nothing compares it.
    QDir().mkpath(dir);
    m_frame->GetWidget()->grab().save(dir + QStringLiteral("/program-editor-with-locals.png"));
}

TEST_F(PdPEDocumentTest, CtrlShiftF9MovesTheKeyboardBetweenTheLocalsAndTheNetworks)
{
    // Qt reports a focus widget only while one of the application's windows is active; without
    // this the key clicks would have no target.
    m_frame->GetWidget()->activateWindow();
    View(0)->SetFocus();
    QApplication::processEvents();
    PdLocalVarTableView* table = m_frame->GetVarTableView();
    // The focus widget is looked up anew for each key click, because the first click moves the
    // focus and the second must start from the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_frame->GetActiveView(), table);
    // The focus lands on a child of the table's widget: isAncestorOf is false for the widget
    // itself.
    EXPECT_TRUE(table->GetWidget()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_frame->GetActiveView(), View(0));
}

TEST_F(PdPEDocumentTest, APrintedPouStartsWithItsPropertiesAndItsLocalVariables)
{
    PdPrintOptions options;
    // Only the main program is listed, so the page table to look at is that of View(0).
    options.m_Ids[0] = {Pd_ID(1000, 0, 1, GUID_NULL)};
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    struct Case
    {
        int properties;
        int locals;
        std::vector<int> leading; // the networks of the first entries: -2 properties, -1 locals
    };
    const Case cases[] = {{1, 1, {-2, -1, 0}}, {0, 1, {-1, 0}}, {1, 0, {-2, 0}}, {0, 0, {0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.properties << c.locals);
        // The settings are written before the pages are counted, because counting is what builds
        // the page table examined below. With 1 and 0, for example, the table must begin with -2
        // and go straight on to network 0.
        PEWriteSetting("PrintProperties", c.properties);
        PEWriteSetting("PrintVariableTable", c.locals);
        ASSERT_GT(m_doc->CountPrintPages(0, 0, 700, 1000, &dc, options, nullptr), 0);
        const auto& table = View(0)->GetPageTable();
        // Strictly greater, so at least one more entry must follow the leading ones.
        ASSERT_GT(table.size(), c.leading.size());
        // Starting at -1 lets the first entry stand at y = 0 and still pass the strict comparison.
        int y = -1;
        for (size_t i = 0; i < c.leading.size(); ++i)
        {
            EXPECT_EQ(table[i].network, c.leading[i]) << i;
            EXPECT_GT(table[i].y, y) << "one below the other";
            y = table[i].y;
        }
        if (c.locals)
        {
            const auto locals =
                std::find_if(table.begin(), table.end(), [](const PENetworkItem& e) { return e.network == -1; });
            ASSERT_NE(locals, table.end());
            EXPECT_EQ(locals->firstRow, 0);
            EXPECT_EQ(locals->lastRow, 3) << "the heading and the three locals";
        }
    }

    // Page 1 drawn: the band of the local variable table holds ink.
    PEWriteSetting("PrintProperties", 1);
    PEWriteSetting("PrintVariableTable", 1);
    m_doc->CountPrintPages(0, 0, 700, 1000, &dc, options, nullptr);
    View(0)->SetPrintPageRect(CRect(0, 0, 700, 1000), 96);
    CPrintInfo info;
    info.m_nCurPage = 1;
    View(0)->PrintPageBody(&dc, &info);
    // The painter is ended before the image is read, so that all drawing has reached the pixels.
    painter.end();
    // With both settings on, entry 0 is the properties, entry 1 the locals and entry 2 the first
    // network, so the locals' band runs from the top of entry 1 to just above the top of entry 2.
    const int localsTop = View(0)->GetPageTable()[1].y;
    const int networksTop = View(0)->GetPageTable()[2].y;
    int ink = 0;
    for (int yy = localsTop; yy < networksTop; ++yy)
        for (int xx = 0; xx < 700; ++xx)
            ink += image.pixel(xx, yy) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(ink, 200);
    const QString dir = QDir(QStringLiteral(ZEL_PE_SHOT_DIR)).absolutePath();
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/printed-pou-first-page.png"));
}

// A wheel turned over the splitter itself scrolls nothing: the splitter takes the event (it is
// accepted, so it travels no further to the frame) and does nothing with it.
TEST_F(PdPEDocumentTest, TheSplitterTakesTheWheelAndDoesNothing)
{
    QSplitter* rows = m_frame->GetSplitter()->GetRowSplitter();
    const QList<int> sizes = rows->sizes();
    // One pixel past the first pane's height, which lies on the bar. The event is sent straight to
    // the splitter, so no pane gets to see it first. The turn of -240 is two ordinary wheel
    // notches towards the user.
    const QPointF at(3, rows->sizes().value(0) + 1);
    QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(rows, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(rows->sizes(), sizes);
    EXPECT_EQ(View(0)->GetTable().GetScrollPos(TRUE), 0);
}

// Import and Export in a POU's tab go to the main frame for that POU, and only when it allows
// them.
TEST_F(PdPEDocumentTest, ImportAndExportOfThePouGoToTheMainFrame)
{
    // Tab 0 stays active here, so the expected offset 2 shows that the commands act on the view's
    // own POU and not on the active tab's.
    PdEditorView* view = View(2);
    for (int allow : {0, 1})
    {
        SCOPED_TRACE(allow);
        m_host.allowTransfer = allow;
        m_host.transfers.clear();
        for (UINT id : {ID_PE_IMPORT, ID_PE_EXPORT})
        {
            // With a CCmdUI the view is only asked whether the command is enabled; the call with a
            // null pointer runs it. It is run even when disabled, so with allow = 0 the empty list
            // shows that the handler itself refuses.
            CCmdUI ui(id);
            ASSERT_TRUE(view->OnCmdMsg(id, &ui));
            EXPECT_EQ(ui.m_bEnabled, allow != 0) << id;
            view->OnCmdMsg(id, nullptr);
        }
        const std::vector<std::string> expected =
            allow ? std::vector<std::string>{"import 1001", "export 1001/2"} : std::vector<std::string>{};
        EXPECT_EQ(m_host.transfers, expected);
    }
}

// Print preview over the three POUs: the pages follow one another, the preview's page number
// and count run over the document, and each POU's body starts on its own first page.
TEST_F(PdPEDocumentTest, PreviewPagesRunOverThePousOfTheDocument)
{
    PEWriteSetting("PrintProperties", 0);
    PEWriteSetting("PrintVariableTable", 0);
    PdPrintOptions options;
    for (WORD i = 0; i < 3; ++i)
        options.m_Ids[0].push_back(m_host.GetObjectId(1004, i));
    const CRect page(0, 0, 700, 900);
    // This image only gives the page count a device to measure with; its pixels are never read.
    QImage scratch(page.Width(), page.Height(), QImage::Format_RGB32);
    QPainter scratchPainter(&scratch);
    CDC scratchDc(&scratchPainter);
    const WORD total =
        m_doc->CountPrintPages(page.left, page.top, page.right, page.bottom, &scratchDc, options, nullptr);
    ASSERT_EQ(m_doc->m_TabPageCounts.size(), 3u);
    const LONG first = m_doc->m_TabPageCounts[0];
    EXPECT_EQ(total, first + m_doc->m_TabPageCounts[1] + m_doc->m_TabPageCounts[2]);
    // The second POU needs a page of its own, or job page first + 1 would belong to the third.
    // With first = 4, for example, job page 5 is the second POU's page 1.
    ASSERT_GT(m_doc->m_TabPageCounts[1], 0);

    auto render = [&](const std::function<void(CDC*, CPrintInfo*)>& print, UINT number)
    {
        // Every rendering gets a new white image of the same size and a new CPrintInfo, so two
        // results can be compared pixel for pixel with nothing left over from the one before.
        QImage image(page.Width(), page.Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(&painter);
        CPrintInfo info;
        info.m_rectDraw = page;
        info.m_nCurPage = number;
        print(&dc, &info);
        EXPECT_EQ(info.m_nCurPage, number) << "the page number is given back";
        return image;
    };
    // The first page of the second POU, as the preview shows it.
    const UINT jobPage = static_cast<UINT>(first + 1);
    PdPrintSetInPreview(TRUE);
    const QImage printed = render([&](CDC* dc, CPrintInfo* info) { m_doc->PrintPage(dc, info); }, jobPage);
    // Page and count are read right after PrintPage, before the direct PrintJobPage calls below
    // have a chance to change them.
    EXPECT_EQ(PdPrintGetPage(), jobPage);
    EXPECT_EQ(PdPrintGetPageCount(), total);
    // The view is given its own page number, 1, while the print info still carries the job's
    // number, so anything on the page that depends on the job's number comes out the same in both
    // images.
    const QImage own = render([&](CDC* dc, CPrintInfo* info) { View(1)->PrintJobPage(dc, info, 1); }, jobPage);
    EXPECT_EQ(printed, own) << "the second POU's first page";
    // The first POU's last page is drawn under the same job number, which makes the difference one
    // of content and not of numbering.
    const QImage firstPou =
        render([&](CDC* dc, CPrintInfo* info) { View(0)->PrintJobPage(dc, info, static_cast<UINT>(first)); }, jobPage);
    EXPECT_NE(printed, firstPou);
    // Preview mode and the two settings are not held by the fixture, so they are set here
    // explicitly instead of being left as this test used them.
    PdPrintSetInPreview(FALSE);
    PEWriteSetting("PrintProperties", 1);
    PEWriteSetting("PrintVariableTable", 1);
}

} // namespace
