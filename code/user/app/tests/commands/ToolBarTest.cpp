// The customisable toolbars: buttons dragged onto them from the Customize sheet, moved,
// dragged off and reset, kept across runs; drags the bars must refuse; Reset All of the
// toolbars and of the frame.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCustomToolBar.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QListWidget>
#include <QToolBar>

#include <memory>

namespace
{

using shelltest::ShellFrame;

class ToolBars : public ShellFrame
{
protected:
    void TearDown() override
    {
        PdCustomToolBar::SetConfigMode(FALSE);
        ShellFrame::TearDown();
    }

    PdCustomToolBar& Bar(int position)
    {
        QToolBar* bar = Frame().GetCustomToolBar(position);
        EXPECT_NE(bar, nullptr);
        PdCustomToolBar* custom = PdCustomToolBar::Of(bar);
        EXPECT_NE(custom, nullptr);
        return *custom;
    }

    // Drops a button of a bar (0: a group of the Customize sheet) at the left end of `target`.
    BOOL DropAtStart(PdCustomToolBar& target, UINT nID, UINT sourceBar, int index)
    {
        target.GetToolBar()->show();
        QApplication::processEvents();
        std::unique_ptr<QMimeData> data(PdCustomToolBar::MakeButtonMime(nID, sourceBar, index));
        return target.DropButton(data.get(), QPoint(0, 0), TRUE);
    }
};

TEST_F(ToolBars, AButtonDraggedFromTheCustomizeSheetStaysOnItsBarAcrossRuns)
{
    Start();
    Frame().EnterProjectLayout();
    const std::vector<UINT> shipped = Bar(1).GetButtons();
    ASSERT_FALSE(shipped.empty());
    EXPECT_FALSE(PdCustomToolBar::IsConfigMode());
    m_dialogs.push_back(
        [&](QWidget*)
        {
            // The Commands page is up: the bars are being customised.
            EXPECT_TRUE(PdCustomToolBar::IsConfigMode());
            EXPECT_TRUE(DropAtStart(Bar(1), ID_PD_PLC_COMPILE_ALL, 0, -1));
            return IDOK;
        });
    ChooseMenu(ID_PD_TOOLS_CUSTOMIZE);
    EXPECT_FALSE(PdCustomToolBar::IsConfigMode());
    std::vector<UINT> expected = shipped;
    expected.insert(expected.begin(), ID_PD_PLC_COMPILE_ALL);
    EXPECT_EQ(Bar(1).GetButtons(), expected);
    // The new button runs its command like any other: it is ruled and routed.
    Frame().UpdateCommandUI();
    QAction* added = Frame().GetCustomToolBar(1)->actions().front();
    EXPECT_EQ(added->property("zelCmd").toUInt(), ID_PD_PLC_COMPILE_ALL);
    EXPECT_FALSE(added->toolTip().isEmpty());
    Frame().ShowCustomToolBar(1, TRUE);
    Window()->resize(900, 600);
    QApplication::processEvents();
    shelltest::Screenshot(Window(), "toolbars-customised");
    Stop();

    Start();
    EXPECT_EQ(Bar(1).GetButtons(), expected);
    EXPECT_EQ(Bar(1).GetDefaultButtons(), shipped) << "the Customize sheet still offers the shipped set";
    // Reset brings the shipped buttons back, also for the next run.
    Bar(1).ResetButtons();
    Stop();
    Start();
    EXPECT_EQ(Bar(1).GetButtons(), shipped);
}

TEST_F(ToolBars, ButtonsMoveWithinAndBetweenBarsAndGoWhenDraggedOff)
{
    Start();
    Frame().EnterProjectLayout();
    PdCustomToolBar::SetConfigMode(TRUE);
    PdCustomToolBar& debug = Bar(1);
    PdCustomToolBar& common = Bar(2);
    const std::vector<UINT> debugShipped = debug.GetButtons();
    const std::vector<UINT> commonShipped = common.GetButtons();
    // The debug bar's second button to the front of its own bar.
    ASSERT_TRUE(DropAtStart(debug, debugShipped[1], ID_PD_TOOLBAR_DEBUG, 1));
    std::vector<UINT> expected = debugShipped;
    std::swap(expected[0], expected[1]);
    EXPECT_EQ(debug.GetButtons(), expected);
    // Its first button over to the common bar: gone from the one, first on the other.
    ASSERT_TRUE(DropAtStart(common, expected[0], ID_PD_TOOLBAR_DEBUG, 0));
    EXPECT_EQ(common.GetButtons().front(), expected[0]);
    EXPECT_EQ(common.GetButtons().size(), commonShipped.size() + 1);
    expected.erase(expected.begin());
    EXPECT_EQ(debug.GetButtons(), expected);
    // A stale drag (the button is no longer where the drag says) changes nothing.
    EXPECT_FALSE(DropAtStart(common, ID_PD_PLC_RUN, ID_PD_TOOLBAR_DEBUG, 40));
    // Dragged off every bar, a button goes.
    common.OnButtonDraggedOff(0);
    EXPECT_EQ(common.GetButtons(), commonShipped);
}

TEST_F(ToolBars, DragsFromElsewhereOrOutsideCustomisingAreRefused)
{
    Start();
    Frame().EnterProjectLayout();
    QToolBar* widget = Frame().GetCustomToolBar(2);
    PdCustomToolBar& common = Bar(2);
    const std::vector<UINT> shipped = common.GetButtons();
    // Outside the Customize sheet nothing is taken.
    EXPECT_FALSE(DropAtStart(common, ID_PD_PLC_RUN, 0, -1));
    PdCustomToolBar::SetConfigMode(TRUE);
    // Data that claims another process, or does not parse.
    auto foreign = std::make_unique<QMimeData>();
    foreign->setData(QLatin1String(PdCustomToolBar::kMimeType), "1 33132 0 -1");
    EXPECT_FALSE(common.DropButton(foreign.get(), QPoint(0, 0), TRUE));
    auto garbage = std::make_unique<QMimeData>();
    garbage->setData(QLatin1String(PdCustomToolBar::kMimeType), "x 33132");
    EXPECT_FALSE(common.DropButton(garbage.get(), QPoint(0, 0), TRUE));
    // A drag that did not start in this program (it has no source here) is refused as it
    // enters the bar, and its drop, which the desktop sends after the enter, takes nothing.
    std::unique_ptr<QMimeData> ours(PdCustomToolBar::MakeButtonMime(ID_PD_PLC_RUN, 0, -1));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    QObject* filter = &common;
    filter->eventFilter(widget, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(common.GetButtons(), shipped);
}

} // namespace

namespace
{

TEST_F(ToolBars, ResetAllBringsBackEveryBarInItsPlace)
{
    Start();
    Frame().EnterProjectLayout();
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
        Frame().ShowCustomToolBar(i, FALSE);
    Frame().SetToolBarTips(0);
    Frame().GetOutputWindow().GetDock()->hide();
    Frame().ShowNavigationBar(FALSE);
    Frame().GetTreeBar()->Show(FALSE);

    ChooseMenu(ID_PD_TOOLBARS_RESET_ALL);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Frame().IsCustomToolBarVisible(i)) << i << " (a ladder editor keeps the instruction bar)";
    EXPECT_EQ(Frame().IsToolBarTips(), 1);
    // Standard and Debug share the first row; Common starts the second.
    QMainWindow* main = Window();
    EXPECT_TRUE(main->toolBarBreak(Frame().GetCustomToolBar(2)));
    EXPECT_FALSE(main->toolBarBreak(Frame().GetCustomToolBar(1)));
    EXPECT_FALSE(Frame().GetOutputWindow().GetDock()->isVisible()) << "the toolbars' reset leaves the bars";

    ChooseMenu(ID_PD_FRAME_RESET_ALL);
    QApplication::processEvents();
    EXPECT_TRUE(Frame().GetOutputWindow().GetDock()->isVisible());
    EXPECT_TRUE(Frame().GetTreeBar()->IsVisible());
    EXPECT_TRUE(Frame().GetGroupBar()->IsVisible());
    EXPECT_EQ(main->dockWidgetArea(Frame().GetGroupBar()->GetDock()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(main->dockWidgetArea(Frame().GetOutputWindow().GetDock()), Qt::BottomDockWidgetArea);
}

} // namespace

namespace
{

// The picture a button or entry shows at 16 pixels.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

TEST_F(ToolBars, AtFirstStartAndAfterResetAllTheBarsShowWithAPictureOnEachButton)
{
    // A fresh settings folder: the program has never laid out its bars.
    Start();
    Frame().EnterProjectLayout();
    Window()->show();
    QApplication::processEvents();
    auto checkBars = [this](const char* when)
    {
        for (int i = 0; i < 4; ++i)
        {
            QToolBar* bar = Frame().GetCustomToolBar(i);
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible()) << when << ": bar " << i;
            EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << when << ": bar " << i;
            std::vector<QImage> seen;
            for (QAction* action : bar->actions())
            {
                const UINT id = action->property("zelCmd").toUInt();
                if (id == 0)
                    continue;
                EXPECT_FALSE(action->icon().isNull()) << when << ": command " << id;
                const QImage picture = Picture(action->icon());
                for (const QImage& other : seen)
                    EXPECT_NE(picture, other) << when << ": command " << id << " looks like another";
                seen.push_back(picture);
            }
        }
    };
    checkBars("first start");
    for (int i = 0; i < 4; ++i)
        Frame().ShowCustomToolBar(i, FALSE);
    ChooseMenu(ID_PD_TOOLBARS_RESET_ALL);
    QApplication::processEvents();
    checkBars("after Reset All");
    shelltest::Screenshot(Window(), "toolbars-first-start");
}

TEST_F(ToolBars, TheNavigationBarsEntriesHaveTheirOwnPictures)
{
    Start();
    Frame().EnterProjectLayout();
    QApplication::processEvents();
    PdGroupBar* groups = Frame().GetGroupBar();
    ASSERT_NE(groups, nullptr);
    int entries = 0;
    for (QListWidget* list : groups->GetDock()->findChildren<QListWidget*>())
    {
        std::vector<std::pair<QString, QImage>> seen;
        for (int i = 0; i < list->count(); ++i)
        {
            QListWidgetItem* item = list->item(i);
            ASSERT_FALSE(item->icon().isNull()) << item->text().toStdString();
            const QImage picture = Picture(item->icon());
            for (const auto& [text, other] : seen)
                EXPECT_NE(picture, other) << item->text().toStdString() << " looks like " << text.toStdString();
            seen.emplace_back(item->text(), picture);
            ++entries;
        }
    }
    EXPECT_GT(entries, 10);
}

} // namespace
