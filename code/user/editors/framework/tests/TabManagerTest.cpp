// The tab manager: tab order and wrap-around, renaming in place, rebuilding from the model.
#include <testing/FakeEditorHost.h>

#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdTabManager.h>
#include <ui/windows/CDocView.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// A view whose widget calls it on every resize, as the text and grid views' widgets do.
class CallingView final : public CView
{
public:
    // CallingWidget raises this count through a plain pointer to the view, so a resize that
    // arrives after the view is freed would write to freed memory.
    int resizes = 0;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
};

class CallingWidget final : public QWidget
{
public:
    // The widget keeps a plain pointer and does not own the view; nothing here clears it when the
    // view goes first.
    CallingWidget(CallingView* pView, QWidget* pParent) : QWidget(pParent), m_pView(pView) {}

protected:
    void resizeEvent(QResizeEvent*) override { ++m_pView->resizes; }

private:
    CallingView* m_pView;
};

QWidget* CallingView::CreateWidget(QWidget* pParent)
{
    return new CallingWidget(this, pParent);
}

// A manager of the fake host's objects of kind 3003, one plain view per object; renames go to
// the host and tabs take the name the host kept.
class TestManager final : public PdTabManager
{
public:
    Pd_IDType GetObjectType() override { return 3003; }
    // Makes the view, hands its ownership to CreateTabView and keeps only the returned pointer,
    // which is checked before the tab is activated. Returns 1 for a tab made and 0 for a failure,
    // which is what stops LoadTabs.
    int AddTab(const Pd_ID& id, int bActivate) override
    {
        // The value -1 switches the forced failure off; failAt = 1 lets object 0 through and fails
        // at object 1.
        if (failAt >= 0 && id.offset == failAt)
            return 0;
        std::unique_ptr<CView> made = calling ? std::make_unique<CallingView>() : std::make_unique<CView>();
        CView* view = CreateTabView(std::move(made), PdGetEditorHost().GetObjectName(id), nullptr,
                                    PdGetEditorHost().GetObjectOffset(id, 3003));
        if (view && bActivate)
            ActivateTab(PdGetEditorHost().GetObjectOffset(id, 3003));
        return view ? 1 : 0;
    }
    // Takes tab i to stand for object i of kind 3003, so the labels are right only while tabs and
    // objects have the same order.
    int RefreshTabNames() override
    {
        for (int i = 0; i < GetTabCount(); ++i)
            GetTabBeam().GetTab(i).label = PdGetEditorHost().GetObjectName(PdGetEditorHost().GetObjectId(3003, i));
        return GetTabCount();
    }
    void RenameTab(int nIndex, const CString& name) override
    {
        ++renames;
        PdGetEditorHost().SetObjectName(PdGetEditorHost().GetObjectId(3003, nIndex), name);
        // Reading all names back from the host makes the label show what the host stored, not what
        // was typed.
        RefreshTabNames();
    }
    int CanRenameTab(int) override { return 1; }
    int renames = 0;
    int failAt = -1;
    bool calling = false;
};

class TabManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.objects[3003] = {"Alpha", "Beta", "Gamma"};
        ASSERT_TRUE(manager.CreateManager(nullptr, 0xE900));
        // The panes can count as visible only if the manager's own widget is shown, which the
        // wrap-around test relies on.
        manager.GetWidget()->resize(600, 300);
        manager.GetWidget()->show();
        ASSERT_EQ(manager.LoadTabs(0), 1);
    }
    CString Label(int i) { return manager.GetTabBeam().GetTab(i).label; }
    int Active()
    {
        // Starts at -1, so a manager that sets no active index cannot pass for one with tab 0
        // active.
        int a = -1;
        manager.GetActiveTab(a);
        return a;
    }
    // Declared before the manager, so the host is built first and destroyed last; the manager can
    // still reach it while it is torn down.
    FakeEditorHost host;
    TestManager manager;
};

TEST_F(TabManagerTest, LoadsOneTabPerObjectInOrder)
{
    ASSERT_EQ(manager.GetTabCount(), 3);
    EXPECT_STREQ(Label(0).GetString(), "Alpha");
    EXPECT_STREQ(Label(2).GetString(), "Gamma");
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(manager.GetActivePane(), manager.GetPane(0));
}

TEST_F(TabManagerTest, NextAndPreviousWrapAround)
{
    // From the last of three tabs, next goes 2 to 0 and previous goes 0 back to 2; afterwards only
    // the pane of the active tab may be visible.
    manager.ActivateTab(2);
    manager.NextTab();
    EXPECT_EQ(Active(), 0);
    manager.PreviousTab();
    EXPECT_EQ(Active(), 2);
    EXPECT_TRUE(manager.GetPane(2)->IsWindowVisible());
    EXPECT_FALSE(manager.GetPane(0)->IsWindowVisible());
}

TEST_F(TabManagerTest, LoadTabsWithoutObjectsKeepsTheOldFirstTab)
{
    // The three tabs of SetUp are still there when the model becomes empty; the reload drops two
    // and leaves one, so the manager is not left without a tab.
    host.objects[3003].clear();
    manager.LoadTabs(0);
    EXPECT_EQ(manager.GetTabCount(), 1);
}

TEST_F(TabManagerTest, LoadTabsStopsAtTheFirstFailureAndKeepsTheOldFirstTab)
{
    // Object 0 gets its tab, object 1 fails and object 2 is not reached: one old tab plus one new
    // tab makes two.
    manager.failAt = 1;
    EXPECT_EQ(manager.LoadTabs(0), 0);
    // The old first tab, then the new tab of object 0.
    ASSERT_EQ(manager.GetTabCount(), 2);
}

// A deleted tab's window outlives its view until the event loop deletes it; meanwhile it is
// hidden and no event reaches its widgets, which would call the freed view.
TEST_F(TabManagerTest, ADeletedTabsWindowHearsNothingAndGoesWithTheEventLoop)
{
    // Must be set before the reload, since AddTab picks the view class when the tab is made; the
    // tabs from SetUp hold plain views.
    manager.calling = true;
    ASSERT_EQ(manager.LoadTabs(0), 1);
    ASSERT_NE(dynamic_cast<CallingView*>(manager.GetPane(1)), nullptr);
    // QPointer turns null when the widget is destroyed, so the test can tell a window that is
    // still waiting from one that is gone.
    QPointer<QWidget> left = manager.GetPane(1)->GetWidget();
    manager.DeleteTab(1);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->isVisible());
    // A resize and a rendering of the parent are the ways a resize event could still reach the
    // widget, whose view is already freed.
    left->resize(left->size() + QSize(20, 10));
    manager.GetWidget()->grab();
    QApplication::processEvents();
    // processEvents does not carry out deferred deletes, so they are sent explicitly before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(manager.GetTabCount(), 2);
}

TEST_F(TabManagerTest, RenameTypedAndEnteredRenamesTheObject)
{
    manager.ActivateTab(1);
    manager.SendMessage(WM_PD_TAB_RENAME);
    PdTabBeam& beam = manager.GetTabBeam();
    ASSERT_TRUE(beam.IsRenaming());
    QWidget* edit = beam.m_TabEdit.GetWidget();
    // Ctrl+A selects the old name, so the typed text replaces \"Beta\" instead of being added to
    // it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "Pumps");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(beam.IsRenaming());
    EXPECT_EQ(manager.renames, 1);
    EXPECT_STREQ(host.objects[3003][1].GetString(), "Pumps");
    EXPECT_STREQ(Label(1).GetString(), "Pumps");
}

// A name with umlauts reaches the model in its code page; one with letters the code page lacks
// is refused with a message, and the tab keeps the model's name.
TEST_F(TabManagerTest, RenameBeyondAsciiKeepsTheLettersOrRefusesTheName)
{
    struct Case
    {
        QString typed;
        const char* stored; // null: refused
    };
    // The literal is split after \\xDF because a hex escape takes every hex digit that follows,
    // and the \"e\" of \"en\" would become part of it. The six letters are stored as six bytes.
    const Case cases[] = {{QStringLiteral("Gr\u00F6\u00DFen"), "Gr\xF6\xDF"
                                                               "en"},
                          {QStringLiteral("\u0394\u03BF\u03BA"), nullptr},
                          {QStringLiteral("Motor\u4E2D"), nullptr}};
    for (const Case& c : cases)
    {
        // Read anew for each case, because the first case changes the name: the refused ones must
        // leave its umlaut name in place, not \"Beta\".
        const CString before = host.objects[3003][1];
        const size_t reports = host.reports.size();
        const int renames = manager.renames;
        manager.ActivateTab(1);
        manager.SendMessage(WM_PD_TAB_RENAME);
        auto* edit = qobject_cast<QLineEdit*>(manager.GetTabBeam().m_TabEdit.GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // Puts the whole text in at once, so letters outside ASCII need no simulated key presses.
        edit->insert(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(manager.GetTabBeam().IsRenaming());
        if (c.stored)
        {
            EXPECT_EQ(manager.renames, renames + 1);
            EXPECT_STREQ(host.objects[3003][1].GetString(), c.stored);
            EXPECT_EQ(host.reports.size(), reports);
        }
        else
        {
            // A refusal must come before RenameTab is called: the count stays, the model keeps its
            // name and exactly one report is added.
            EXPECT_EQ(manager.renames, renames) << c.typed.toStdString();
            EXPECT_STREQ(host.objects[3003][1].GetString(), before.GetString());
            ASSERT_EQ(host.reports.size(), reports + 1);
            EXPECT_EQ(host.reports.back().status, ZelResult(0xA0000729));
            EXPECT_STREQ(Label(1).GetString(), before.GetString());
        }
    }
}

TEST_F(TabManagerTest, EscapeRestoresTheModelsNameWithoutRenaming)
{
    manager.SendMessage(WM_PD_TAB_RENAME);
    PdTabBeam& beam = manager.GetTabBeam();
    QWidget* edit = beam.m_TabEdit.GetWidget();
    ASSERT_NE(edit, nullptr);
    // Nothing is selected here first, so a label of \"Other\" and not \"AlphaOther\" also shows
    // that the edit opens with the old name selected.
    QTest::keyClicks(edit, "Other");
    EXPECT_STREQ(Label(0).GetString(), "Other"); // the label follows the typing
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(manager.renames, 0);
    EXPECT_STREQ(Label(0).GetString(), "Alpha");
}

TEST_F(TabManagerTest, RenameTakesAtMost23Characters)
{
    manager.SendMessage(WM_PD_TAB_RENAME);
    auto* edit = qobject_cast<QLineEdit*>(manager.GetTabBeam().m_TabEdit.GetWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // Of the 26 letters the edit takes A to W and drops X, Y and Z; the model then receives the
    // same 23.
    QTest::keyClicks(edit, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(edit->text().size(), 23);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(host.objects[3003][0].GetLength(), 23);
}

TEST_F(TabManagerTest, KindRangesNameTheirFolderType)
{
    // The distance from type to kind differs, 2 for 1002 but 9 for 7005, so the kind cannot be had
    // by adding a constant. A type outside the ranges, such as 9000, gives 0.
    EXPECT_EQ(PdTabManager::KindOfType(1002), 1004);
    EXPECT_EQ(PdTabManager::KindOfType(3001), 3003);
    EXPECT_EQ(PdTabManager::KindOfType(7005), 7014);
    EXPECT_EQ(PdTabManager::KindOfType(9000), 0);
}

} // namespace
