// The editor child frame: closing hides instead of destroying, and which editor comes up
// after it; hiding a frame whose status runs switches that status off.
#include <testing/FakeEditorHost.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdEditorIds.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace
{

// Closes, hides and looks up two child frames inside a real MDI main window, and judges the
// outcome by the state of their subwindows and by what a fake host recorded. The fixture shows
// both frames before each test; a test then sets the stacking order or window state and acts on
// one frame. Where a close names the next editor, the recorded WM_PD_EDITOR_ACTIVATE message
// carries that editor's kind as its first parameter. The frames differ from their base only in the
// kind they report.
class KindFrame final : public PdChildFrame
{
public:
    explicit KindFrame(int kind) : m_kind(kind) {}
    int GetEditorKind() override { return m_kind; }

private:
    int m_kind;
};

class ChildFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.CreateFrame("Main", nullptr);
        main.GetWidget()->resize(800, 600);
        main.GetWidget()->show();
        for (KindFrame* f : {&chart, &symbols})
        {
            f->CreateFrame("Editor", nullptr);
            main.AddChild(f);
            f->ShowChildWindow(SW_SHOW);
        }
        QApplication::processEvents();
    }
    // The MDI area wraps the frame's widget in a subwindow, so being visible, maximized or active
    // is asked of the wrapper and not of the widget.
    QMdiSubWindow* Sub(KindFrame& f) { return qobject_cast<QMdiSubWindow*>(f.GetWidget()->parentWidget()); }
    // Puts `top` on top of the stacking order, `below` right under it.
    void Stack(KindFrame& below, KindFrame& top)
    {
        // Activating a subwindow raises it, so the one activated last ends on top; swapping the
        // two calls would reverse the stack.
        main.GetMdiArea()->setActiveSubWindow(Sub(below));
        main.GetMdiArea()->setActiveSubWindow(Sub(top));
    }
    int Activations()
    {
        int n = 0;
        for (auto& [msg, w, l] : host.sent)
            if (msg == WM_PD_EDITOR_ACTIVATE)
                ++n;
        return n;
    }
    // Declared first, so the host exists before the frames are built and is destroyed after them.
    FakeEditorHost host;
    CMDIFrameWnd main;
    KindFrame chart{3};
    KindFrame symbols{4};
};

TEST_F(ChildFrameTest, CloseHidesAndNamesTheShownEditorBelowIt)
{
    Stack(chart, symbols);
    symbols.OnSysClose();
    EXPECT_FALSE(Sub(symbols)->isVisible());
    EXPECT_NE(symbols.GetWidget(), nullptr);
    EXPECT_EQ(symbols.m_bShown, 0);
    ASSERT_EQ(Activations(), 1);
    EXPECT_EQ(std::get<1>(host.sent.back()), 3u);
}

TEST_F(ChildFrameTest, ClosingTheOnlyShownMaximizedEditorRestoresHidesAndNamesNone)
{
    chart.ShowChildWindow(SW_HIDE);
    Sub(symbols)->showMaximized();
    QApplication::processEvents();
    symbols.OnSysClose();
    EXPECT_FALSE(Sub(symbols)->isVisible());
    EXPECT_FALSE(Sub(symbols)->isMaximized());
    ASSERT_EQ(Activations(), 1);
    // Kind 0 stands for no editor: the chart was hidden beforehand, so nothing is shown below the
    // closed frame.
    EXPECT_EQ(std::get<1>(host.sent.back()), 0u);
}

TEST_F(ChildFrameTest, ClosingAMinimizedEditorActivatesTheShownOneBelowWithoutAMessage)
{
    Stack(chart, symbols);
    Sub(symbols)->showMinimized();
    QApplication::processEvents();
    symbols.OnSysClose();
    EXPECT_FALSE(Sub(symbols)->isVisible());
    EXPECT_EQ(Activations(), 0);
    EXPECT_EQ(main.GetMdiArea()->activeSubWindow(), Sub(chart));
}

TEST_F(ChildFrameTest, HidingTheChartWindowSwitchesChartStatusOffMinimizingDoesNot)
{
    struct StatusHost final : FakeEditorHost
    {
        LONG ChartStatusOff() override
        {
            ++offs;
            // The status falls to 0 here, so it has to be raised again before the symbols frame is
            // hidden; otherwise an unchanged count would prove nothing.
            chartStatus = 0;
            return 0;
        }
        int offs = 0;
    } statusHost;
    statusHost.chartStatus = 1;
    chart.ShowChildWindow(SW_MINIMIZE);
    EXPECT_EQ(statusHost.offs, 0);
    chart.ShowChildWindow(SW_HIDE);
    EXPECT_EQ(statusHost.offs, 1);
    // The symbol table's window has no status of its own to stop.
    statusHost.chartStatus = 1;
    symbols.ShowChildWindow(SW_HIDE);
    EXPECT_EQ(statusHost.offs, 1);
}

TEST_F(ChildFrameTest, FramesAreFoundByTheirEditorKind)
{
    EXPECT_EQ(PdChildFrame::FindByEditorKind(3), &chart);
    EXPECT_EQ(PdChildFrame::FindByEditorKind(4), &symbols);
    EXPECT_EQ(PdChildFrame::FindByEditorKind(1), nullptr);
}

} // namespace
