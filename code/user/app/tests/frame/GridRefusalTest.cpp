// A cell's text refused with a message box while the cell is committed, in the started program
// with real boxes, real keys and real clicks: every table of the program x every door that
// commits a cell x every way of answering the box, and then the next key in the table. The box
// runs an event loop of its own inside the commit, in which the editor loses the focus and other
// doors ask to commit and close it again; the editor must outlive the commit, the box show once,
// the cell keep its value and the table take the next key.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <testing/MessageBoxAnswers.h>
#include <testing/TypeKeys.h>

#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

namespace gridrefusal
{

using shelltest::Eventually;
using shelltest::ShellFrame;

// Letters the project's code page cannot hold.
const QString kGreek = QStringLiteral("\u0394\u03C1\u03CC\u03BC\u03BF\u03C2");
constexpr LONG kNotInCodePage = static_cast<LONG>(0xA0000729);

using Answer = zeltest::MessageBoxAnswers::Answer;
using BoxAnswers = zeltest::MessageBoxAnswers;

// A door that ends the cell's editing.
enum class Door
{
    Return,
    Tab,
    ShiftTab,
    Up,
    Down,
    ClickOtherCell,
    ClickOutside,
    OtherWindow,
    EditMenu,
    CtrlZ,
    Escape
};

struct DoorCase
{
    const char* name;
    Door door;
    bool commits; // the text is stored (and refused); Escape throws it away
};

const DoorCase kDoors[] = {
    {"Return", Door::Return, true},
    {"Tab", Door::Tab, true},
    {"Shift+Tab", Door::ShiftTab, true},
    {"Up", Door::Up, true},
    {"Down", Door::Down, true},
    {"a click on another cell", Door::ClickOtherCell, true},
    {"a click outside the table", Door::ClickOutside, true},
    {"another window (View > Data Block)", Door::OtherWindow, true},
    {"Edit > Select All", Door::EditMenu, true},
    {"Ctrl+Z (the editor's own undo)", Door::CtrlZ, false},
    {"Escape", Door::Escape, false},
};

const std::pair<const char*, Answer> kAnswers[] = {
    {"Return", Answer::Return},
    {"Escape", Answer::Escape},
    {"a click", Answer::Click},
};

enum class Table
{
    Symbols,
    StatusChart,
    LocalVariables
};

class GridRefusal : public ShellFrame, public ::testing::WithParamInterface<Table>
{
protected:
    // The table opened as the user opens it, with at least three rows; the cell of a text.
    CZelGrid* OpenTable(int& row, int& col)
    {
        switch (GetParam())
        {
        case Table::Symbols:
        {
            Pd_ID table;
            EXPECT_EQ(TAB_GetId(3000, 0, table), 0);
            EXPECT_EQ(SYM_InsertRow(table, 0, 3), 0);
            ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
            QApplication::processEvents();
            auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
            PdSymbolEditorView* view = frame ? frame->m_TabManager.GetActiveSymView() : nullptr;
            row = 2, col = 3; // the name
            return view ? &view->GetGrid() : nullptr;
        }
        case Table::StatusChart:
        {
            Pd_ID chart;
            EXPECT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
            EXPECT_EQ(CHT_InsertRow(chart, 0, 3), 0);
            ChooseMenu(ID_PD_VIEW_STATUS_CHART);
            QApplication::processEvents();
            auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
            PdStatusChartView* view = frame ? frame->m_TabManager.GetActiveChartView() : nullptr;
            row = 2, col = 1; // the address
            return view ? &view->GetGrid() : nullptr;
        }
        case Table::LocalVariables:
        {
            // The first subroutine's variables, in ladder.
            ChooseMenu(ID_PD_VIEW_LADDER);
            QApplication::processEvents();
            PdTabManager* tabs = PdGetEditorTabManager(0);
            if (!tabs || tabs->GetTabCount() < 2)
                return nullptr;
            tabs->ActivateTabAndFocus(1, 1);
            QApplication::processEvents();
            auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
            PdLocalVarTableView* vars = view ? view->GetVarTableView() : nullptr;
            row = 2, col = 1; // the name
            return vars ? &vars->GetGrid() : nullptr;
        }
        }
        return nullptr;
    }

    static bool InGrid(CZelGrid& grid, QWidget* w)
    {
        return w && (w == grid.GetView() || grid.GetView()->isAncestorOf(w));
    }
    static QPoint CellCenter(CZelGrid& grid, int row, int col)
    {
        QTableView* view = grid.GetView();
        return view->visualRect(view->model()->index(row - 1, col - 1)).center();
    }
    // A widget outside the table that takes the focus from a click: the project tree.
    QWidget* Outside(CZelGrid& grid)
    {
        for (QTreeView* tree : Window()->findChildren<QTreeView*>())
            if (tree->isVisible() && !InGrid(grid, tree) && tree->focusPolicy() != Qt::NoFocus)
                return tree;
        return nullptr;
    }
    // The main window active again and a widget of it focused, after a box.
    bool BackInTheWindow()
    {
        return Eventually(
            [&]
            {
                return QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == Window() &&
                       QApplication::focusWidget() != nullptr;
            });
    }

    void Walk(CZelGrid& grid, int row, int col, BoxAnswers& boxes, const DoorCase& door)
    {
        const bool commits = door.commits && !(door.door == Door::EditMenu && GetParam() == Table::LocalVariables);
        Frame().RefreshAll(0);
        QApplication::processEvents();
        const CString before = grid.GetValueRowCol(row, col);
        grid.ClearSelection();
        grid.SetCurrentCell(row, col);
        grid.GetView()->setFocus();
        ASSERT_TRUE(BackInTheWindow());
        // Typed into the cell: the first key opens its editor.
        zeltest::TypeKeys(QApplication::focusWidget(), QStringLiteral("X"));
        ASSERT_NE(grid.GetActiveEditor(), nullptr) << "the key opened no editor";
        zeltest::TypeKeys(QApplication::focusWidget(), kGreek);
        boxes.texts.clear();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(InGrid(grid, editor));
        switch (door.door)
        {
        case Door::Return:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Door::Tab:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case Door::ShiftTab:
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Door::Up:
            QTest::keyClick(editor, Qt::Key_Up);
            break;
        case Door::Down:
            QTest::keyClick(editor, Qt::Key_Down);
            break;
        case Door::ClickOtherCell:
            QTest::mouseClick(grid.GetView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              CellCenter(grid, row + 1, col));
            break;
        case Door::ClickOutside:
        {
            QWidget* outside = Outside(grid);
            ASSERT_NE(outside, nullptr);
            QTest::mouseClick(outside, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            break;
        }
        case Door::OtherWindow:
            ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
            break;
        case Door::EditMenu:
            ChooseMenu(ID_PD_EDIT_SELECT_ALL);
            if (!commits)
            {
                // Beside the variable table the command is the program editor's (its networks):
                // the open cell keeps its editor and its text, and the user leaves it by Escape.
                QApplication::processEvents();
                ASSERT_NE(grid.GetActiveEditor(), nullptr) << "the editor was closed";
                QTest::keyClick(grid.GetActiveEditor(), Qt::Key_Escape);
            }
            break;
        case Door::CtrlZ:
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_NE(grid.GetActiveEditor(), nullptr) << "Ctrl+Z closed the editor";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Door::Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        }
        ASSERT_TRUE(BackInTheWindow());
        QApplication::processEvents();
        // One box, naming the reason; none when the text was thrown away.
        if (commits)
        {
            EXPECT_EQ(boxes.texts.size(), 1u);
            for (const QString& text : boxes.texts)
                EXPECT_TRUE(text.contains(ZelQString(PdStatusText(kNotInCodePage)))) << text.toStdString();
        }
        else
        {
            EXPECT_TRUE(boxes.texts.empty());
        }
        EXPECT_EQ(grid.GetActiveEditor(), nullptr) << "the editor stays open";
        const std::size_t shown = boxes.texts.size();
        // The next key goes to the table (after a click elsewhere the user clicks a cell of it
        // first) and moves its current cell.
        if (door.door == Door::ClickOutside || door.door == Door::OtherWindow)
        {
            EXPECT_FALSE(InGrid(grid, QApplication::focusWidget()));
            QTest::mouseClick(grid.GetView()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(grid, row, col));
            QApplication::processEvents();
        }
        ASSERT_TRUE(InGrid(grid, QApplication::focusWidget()))
            << "the focus is on " << QApplication::focusWidget()->metaObject()->className();
        int at = 0, atCol = 0;
        ASSERT_TRUE(grid.GetCurrentCell(at, atCol));
        const bool up = at > 1;
        QTest::keyClick(QApplication::focusWidget(), up ? Qt::Key_Up : Qt::Key_Down);
        QApplication::processEvents();
        int now = 0, nowCol = 0;
        ASSERT_TRUE(grid.GetCurrentCell(now, nowCol));
        EXPECT_EQ(now, up ? at - 1 : at + 1) << "the key did not reach the table";
        EXPECT_EQ(boxes.texts.size(), shown) << "the next key showed a box: " << boxes.texts.back().toStdString();
        // The cell kept what stood there.
        Frame().RefreshAll(0);
        QApplication::processEvents();
        EXPECT_EQ(grid.GetValueRowCol(row, col), before);
    }
};

TEST_P(GridRefusal, ARefusedCommitLeavesTheTableTakingTheNextKeyByEveryDoorAndAnswer)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    int row = 0, col = 0;
    CZelGrid* grid = OpenTable(row, col);
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->GetRowCount(), 3);
    // The boxes as the program shows them: real ones, answered by real keys and clicks.
    ZelSetModalRunner({nullptr, nullptr});
    BoxAnswers boxes;
    for (const DoorCase& door : kDoors)
        for (const auto& [answerName, answer] : kAnswers)
        {
            SCOPED_TRACE(std::string(door.name) + ", the box answered by " + answerName);
            boxes.answer = answer;
            ASSERT_NO_FATAL_FAILURE(Walk(*grid, row, col, boxes, door));
        }
}

INSTANTIATE_TEST_SUITE_P(Tables, GridRefusal,
                         ::testing::Values(Table::Symbols, Table::StatusChart, Table::LocalVariables),
                         [](const ::testing::TestParamInfo<Table>& info)
                         {
                             switch (info.param)
                             {
                             case Table::Symbols:
                                 return std::string("SymbolTable");
                             case Table::StatusChart:
                                 return std::string("StatusChart");
                             case Table::LocalVariables:
                                 return std::string("LocalVariables");
                             }
                             return std::string("Other");
                         });

} // namespace gridrefusal
