// The program editor window: one tab per POU, only the active tab's view holding parts, and
// find and bookmarks that end in another POU bringing its tab up first.
#include <ProgramEditor/PdPEDocument.h>
#include <ProgramEditor/PdEditorView.h>

#include "PEFakeModel.h"
#include "PEFakeShell.h"

#include <EditorFramework/PdEditorHost.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three program units: the main program and two subroutines.
class PEFakeHost final : public PdEditorHost
{
public:
    PEFakeHost() { PdSetEditorHost(this); }
    ~PEFakeHost() override { PdSetEditorHost(nullptr); }
    int HasMainFrame() override { return 1; }
    WORD GetObjectCount(Pd_IDType type) override { return type == 1004 ? 3 : 0; }
    Pd_ID GetObjectId(Pd_IDType, WORD n) override { return Pd_ID(n == 0 ? 1000 : 1001, n, 1, GUID_NULL); }
    WORD GetObjectOffset(const Pd_ID& id, Pd_IDType) override { return id.offset; }
    CString GetObjectName(const Pd_ID& id) override
    {
        CString name;
        name.Format(id.offset == 0 ? "MAIN" : "SBR_%d", id.offset - 1);
        return name;
    }
    void ReportError(UINT, LONG status) override { reports.push_back(status); }
    std::vector<LONG> reports;
};

class PdPEDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_doc = std::make_unique<PdPEDocument>();
        m_frame = std::make_unique<PdPEFrame>();
        m_frame->CreateFrame("Program Block", nullptr);
        ASSERT_TRUE(m_frame->OnCreateClient(m_doc.get()));
        m_frame->GetWidget()->resize(900, 600);
        m_frame->GetWidget()->show();
        QTest::qWait(5);
    }
    void TearDown() override
    {
        m_frame.reset();
        m_doc.reset();
    }
    PdEditorView* View(int tab) const { return dynamic_cast<PdEditorView*>(m_frame->m_TabManager.GetPane(tab)); }
    int ActiveTab() const
    {
        int active = -1;
        m_frame->m_TabManager.GetActiveTab(active);
        return active;
    }

    PEFakeShell m_shell;
    PEFakeHost m_host;
    PEFakeModel m_model{60};
    std::unique_ptr<PdPEDocument> m_doc;
    std::unique_ptr<PdPEFrame> m_frame;
};

TEST_F(PdPEDocumentTest, OneTabPerPouAndOnlyTheActiveOneHoldsParts)
{
    ASSERT_EQ(m_frame->m_TabManager.GetTabCount(), 3);
    EXPECT_EQ(m_frame->m_TabManager.GetTabBeam().GetTab(1).label, CString("SBR_0"));
    EXPECT_EQ(ActiveTab(), 0);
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
    m_shell.m_bStatusOn = FALSE;
}

}  // namespace
