// The data block editor window over the real executive: a tab per page in the model's order,
// go-to-line, bookmarks that lead across pages, and a rename the model refuses.
#include <DataBlockEditor/PdDBDocument.h>
#include <DataBlockEditor/PdDBView.h>

#include <testing/StlProject.h>

#include <EditorFramework/PdEditorHost.h>
#include <PrintView/PdPageSetup.h>

#include <QApplication>

#include <cstring>

namespace
{

using stltest::StlProject;

// The editors' host as the main program answers it, for what the data block editor asks.
class ExecEditorHost final : public PdEditorHost
{
public:
    // The host registers itself here and unregisters in the destructor, so framework code that
    // asks for the editor host gets this object for exactly as long as it lives. Only one instance
    // should exist at a time, because the second to go would clear the registration of the first.
    ExecEditorHost() { PdSetEditorHost(this); }
    ~ExecEditorHost() override { PdSetEditorHost(nullptr); }
    // Errors are collected as pairs of text id and status instead of being shown, which lets a
    // test check both how many came and which.
    void ReportError(UINT nTextId, LONG status) override { reports.push_back({nTextId, status}); }
    int HasMainFrame() override { return 1; }
    int IsProgramStatusOn() override { return programStatus; }
    int IsChartStatusOn() override { return chartStatus; }
    int programStatus = 0;
    int chartStatus = 0;
    WORD GetObjectCount(Pd_IDType type) override
    {
        // The status of the call is dropped. Starting at 0 means a call that leaves the count
        // untouched reads as no objects.
        unsigned short count = 0;
        TAB_GetCount(type, count);
        return count;
    }
    Pd_ID GetObjectId(Pd_IDType type, WORD n) override
    {
        Pd_ID id;
        TAB_GetId(type, n, id);
        return id;
    }
    // The position of a page among the pages (the model tells pages apart by their GUID).
    WORD GetObjectOffset(const Pd_ID& id, Pd_IDType kind) override
    {
        // The search goes by GUID, so an id whose stored offset is out of date still finds its
        // present position. With no match the id's own offset is returned.
        for (WORD i = 0; i < GetObjectCount(kind); ++i)
        {
            const Pd_ID other = GetObjectId(kind, i);
            if (std::memcmp(&other.guid, &id.guid, sizeof(GUID)) == 0)
                return i;
        }
        return id.offset;
    }
    CString GetObjectName(const Pd_ID& id) override
    {
        CString name;
        TAB_GetName(id, name);
        return name;
    }
    std::vector<std::pair<UINT, LONG>> reports;
};

// The pages live in the model that the base fixture sets up, and the window is built on demand by
// Open(), so a test can put text on a page before any view exists.
class DataBlockEditor : public StlProject
{
protected:
    // The document comes first because the frame takes a raw pointer to it in OnCreateClient. A
    // failed assertion leaves only this helper, not the calling test, which is why the tests check
    // Active() before using it.
    void Open()
    {
        m_doc = std::make_unique<PdDBDocument>();
        m_frame = std::make_unique<PdDBFrame>();
        m_frame->CreateFrame("Data Block", nullptr);
        ASSERT_TRUE(m_frame->OnCreateClient(m_doc.get()));
        m_frame->GetWidget()->resize(700, 500);
        m_frame->GetWidget()->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The frame goes before the document it was given, and both go before the base fixture
        // takes down its own part.
        m_frame.reset();
        m_doc.reset();
        StlProject::TearDown();
    }
    Pd_ID Page(WORD n) { return m_host.GetObjectId(5002, n); }
    void Fill(const Pd_ID& page, const char* text)
    {
        int count = 0;
        ASSERT_EQ(TXT_GetLineCount(page, 0, count), 0);
        int length = 0;
        // An empty page has no last line, and count - 1 would then ask for line -1.
        if (count > 0)
        {
            ASSERT_EQ(TXT_GetLineLength(page, 0, count - 1, length), 0);
            ASSERT_EQ(TXT_DelBlock(page, 0, 0, 0, count - 1, length), 0);
        }
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, text), 0);
    }
    PdDBView* Active() { return m_frame->m_TabManager.GetActiveDBView(); }

    // Members are destroyed in reverse order, so declaring the host first keeps it registered
    // until the frame and the document are gone.
    ExecEditorHost m_host;
    std::unique_ptr<PdDBDocument> m_doc;
    std::unique_ptr<PdDBFrame> m_frame;
};

TEST_F(DataBlockEditor, OnePageShowsOneTabAndGoToLineSelectsTheWholeLine)
{
    ASSERT_EQ(m_host.GetObjectCount(5002), 1);
    Fill(Page(0), "VB0 1\r\nVW2 300\r\nVD4 70000");
    Open();
    EXPECT_EQ(m_frame->m_TabManager.GetTabCount(), 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(m_frame->m_TabManager.GetTabBeam().GetTab(0).label, m_host.GetObjectName(Page(0)));
    // Lines count from 0 here, so 1 means "VW2 300", the second line of the page.
    EXPECT_EQ(m_frame->m_TabManager.GoToLine(1), 0);
    int l1, c1, l2, c2;
    Active()->GetSelection(l1, c1, l2, c2);
    EXPECT_EQ(l1, 1);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(l2, 1);
    EXPECT_EQ(c2, Active()->GetEditModel()->GetLineLength(1));
}

TEST_F(DataBlockEditor, NextBookmarkMovesTheCaretToItAndWithoutOneNothingMoves)
{
    Fill(Page(0), "VB0 1\r\nVB1 2\r\nVB2 3\r\nVB3 4");
    Open();
    ASSERT_NE(Active(), nullptr);
    // A caret away from line and column 0 makes a stray jump to the start of the page show up in
    // the checks below.
    Active()->SetCaret(1, 3);
    m_frame->m_TabManager.GoToBookmark(TRUE);
    EXPECT_EQ(Active()->GetCaretLine(), 1);
    EXPECT_EQ(Active()->GetCaretColumn(), 3);

    // The bookmark is set in the model, not through the view, and the jump goes by window message
    // this time, where the first half called the method directly.
    ASSERT_EQ(TAB_SetBookmark(Page(0), 0, 3, 1), 0);
    m_frame->m_TabManager.SendMessage(WM_DB_NEXT_BOOKMARK);
    EXPECT_EQ(Active()->GetCaretLine(), 3);
    EXPECT_EQ(Active()->GetCaretColumn(), 0);
    EXPECT_FALSE(Active()->HasSelection());
    EXPECT_TRUE(m_host.reports.empty());
}

TEST_F(DataBlockEditor, ARefusedRenameIsShownAfterTheEditAndTheTabKeepsTheModelsName)
{
    Open();
    const CString before = m_host.GetObjectName(Page(0));
    // The empty name is the one the model refuses. The report is held back until pending messages
    // are delivered, so the list must still be empty straight after the call.
    m_frame->m_TabManager.RenameTab(0, "");
    EXPECT_TRUE(m_host.reports.empty()) << "shown only after the rename edit has gone";
    ZelWindowTable::DeliverPending();
    ASSERT_EQ(m_host.reports.size(), 1u);
    EXPECT_EQ(m_host.reports[0].first, 4694u);
    EXPECT_EQ(m_frame->m_TabManager.GetTabBeam().GetTab(0).label, before);

    m_frame->m_TabManager.RenameTab(0, "Recipes");
    ZelWindowTable::DeliverPending();
    // The count stays at the one report from the refused name: an accepted rename adds none.
    EXPECT_EQ(m_host.reports.size(), 1u);
    EXPECT_EQ(m_frame->m_TabManager.GetTabBeam().GetTab(0).label, "Recipes");
}

TEST_F(DataBlockEditor, CompileIsRefusedWhileStatusRuns)
{
    // The document needs neither frame nor view for this, as the command state depends on the
    // host's two status flags alone. Either flag by itself must disable the command.
    PdDBDocument doc;
    for (const auto& [program, chart, enabled] :
         {std::tuple{0, 0, TRUE}, std::tuple{1, 0, FALSE}, std::tuple{0, 1, FALSE}})
    {
        m_host.programStatus = program;
        m_host.chartStatus = chart;
        CCmdUI ui(33134);
        doc.OnCmdMsg(33134, &ui);
        EXPECT_EQ(ui.m_bEnabled, enabled) << program << chart;
    }
}

} // namespace
