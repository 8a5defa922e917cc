// The clipboard and the instruction tree's drag in the running program: networks, ladder
// elements, symbol rows and chart rows copied in one editor and pasted in another through the
// desktop clipboard, the text form readable by other programs, private formats that come back
// from the desktop clipboard, and an instruction dragged or double-clicked from the tree into
// the network at the place the user chose.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/services/PdDesktopClipboard.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <DataBlockEditor/PdDBDocument.h>
#include <DataBlockEditor/PdDBView.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTree.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <Stashcheck/CommonClipboard.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>

#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QThread>

#include <chrono>
#include <fstream>
#include <functional>
#include <ui/controls/CMenu.h>

namespace
{

using shelltest::Eventually;
using shelltest::ShellFrame;

constexpr WORD kContact = 20;

// The keys and menu entries that copy or cut what is selected.
struct CopyDoor
{
    const char* name;
    bool cut;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    UINT menu;
    bool context = false; // the menu entry chosen in the selection's context menu
};
const CopyDoor kCopyDoors[] = {
    {"Ctrl+C", false, Qt::Key_C, Qt::ControlModifier, 0},
    {"Ctrl+Insert", false, Qt::Key_Insert, Qt::ControlModifier, 0},
    {"Edit > Copy", false, Qt::Key_unknown, {}, ID_PD_EDIT_COPY},
    {"Ctrl+X", true, Qt::Key_X, Qt::ControlModifier, 0},
    {"Shift+Delete", true, Qt::Key_Delete, Qt::ShiftModifier, 0},
    {"Edit > Cut", true, Qt::Key_unknown, {}, ID_PD_EDIT_CUT},
};
// The same, and the context menu's Copy and Cut.
const CopyDoor kCopyAndContextMenuDoors[] = {
    {"Ctrl+C", false, Qt::Key_C, Qt::ControlModifier, 0},
    {"Ctrl+Insert", false, Qt::Key_Insert, Qt::ControlModifier, 0},
    {"Edit > Copy", false, Qt::Key_unknown, {}, ID_PD_EDIT_COPY},
    {"the context menu's Copy", false, Qt::Key_unknown, {}, ID_PD_EDIT_COPY, true},
    {"Ctrl+X", true, Qt::Key_X, Qt::ControlModifier, 0},
    {"Shift+Delete", true, Qt::Key_Delete, Qt::ShiftModifier, 0},
    {"Edit > Cut", true, Qt::Key_unknown, {}, ID_PD_EDIT_CUT},
    {"the context menu's Cut", true, Qt::Key_unknown, {}, ID_PD_EDIT_CUT, true},
};

// What held the clipboard before the test's copy, and how it is put there.
struct ClipboardOwner
{
    const char* name;
    std::function<void()> put;
};

// Another program's data on the clipboard: a format of its own, and text.
void PutAnotherProgramsData()
{
    auto* data = new QMimeData;
    data->setData("application/x-other-program", QByteArray("\x01\x02", 2));
    data->setText("other");
    QGuiApplication::clipboard()->setMimeData(data);
}

class AppClipboard : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        if (QClipboard* board = QGuiApplication::clipboard())
            board->clear();
    }

    // The program started, its window active as the user's would be.
    void StartActive()
    {
        Start();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window(), 120000));
    }

    // An Edit command as the frame routes it from its menu, toolbar and keys: to the active
    // view first.
    void Edit(UINT nID)
    {
        QApplication::processEvents();
        EXPECT_TRUE(Frame().RouteCommand(nID)) << nID;
        QApplication::processEvents();
    }

    std::string Boxes() const
    {
        std::string texts;
        for (const shelltest::Box& box : m_boxes)
            texts += std::string(box.text.GetString()) + "\n";
        return texts;
    }

    // The program editor brought forward on the unit's tab, its view holding the focus.
    PdEditorView* ShowUnit(const Pd_ID& unit)
    {
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        PdTabManager* tabs = PdGetEditorTabManager(0);
        EXPECT_NE(tabs, nullptr);
        if (!tabs)
            return nullptr;
        tabs->ActivateObject(unit, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        EXPECT_NE(view, nullptr);
        if (view)
        {
            view->GetWidget()->resize(900, 500);
            view->GetWidget()->setFocus();
            QApplication::processEvents();
        }
        return view;
    }

    // The ladder control of a network of the shown unit.
    static PECodeGraphicsCtrl* Ladder(PdEditorView* view, int network)
    {
        return view ? dynamic_cast<PECodeGraphicsCtrl*>(view->GetPart(network, PE_PART_LAD)) : nullptr;
    }

    // The middle of a cell's line in the control, in its own coordinates.
    static QPoint CellPoint(int row, int column, int line, int kind = PE_PART_LAD)
    {
        PEGraphicsProperties metrics(kind);
        const int width = PEGraphicsProperties::CellWidth();
        const int height = PEGraphicsProperties::LineHeight();
        return QPoint(column * width + width / 2, (row * 3 + line) * height + height / 2);
    }

    // A click on the cell, as the user places the cursor.
    static void ClickCell(PECodeGraphicsCtrl* ctrl, int row, int column)
    {
        QTest::mouseClick(ctrl->GetWidget(), Qt::LeftButton, {}, CellPoint(row, column, 1));
        QApplication::processEvents();
    }

    static GRID_MATRIX_ELEMENT Element(const Pd_ID& unit, WORD network, int row, int column)
    {
        GRID_MATRIX_ELEMENT element{};
        GRID_CELL_LOCATION cell;
        cell.row = static_cast<BYTE>(row);
        cell.column = static_cast<BYTE>(column);
        EXPECT_EQ(GRID_GetElement(unit, network, cell, &element), 0);
        return element;
    }

    static std::string Operand(const Pd_ID& unit, WORD network, int row, int column)
    {
        GRID_OPERAND_LOCATION location;
        location.cell.row = static_cast<BYTE>(row);
        location.cell.column = static_cast<BYTE>(column);
        OPERAND_ELEMENT operand;
        if (GRID_GetOperand(unit, network, location, operand) != 0)
            return {};
        return CString(operand.address.IsEmpty() ? operand.symbol : operand.address).GetString();
    }

    static bool OnClipboard(const char* format)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat(PdDesktopClipboardMimeType(format));
    }

    // Goes through the door: its menu entry, or its key on the widget that has the focus (on
    // `fallback` where none has it).
    void UseDoor(const CopyDoor& door, QWidget* fallback)
    {
        if (door.menu)
            ChooseMenu(door.menu);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, door.key,
                            door.modifiers);
    }

    // The main program of two networks and an empty subroutine beside it.
    void ImportTwoNetworks(Pd_ID& subroutine)
    {
        std::ofstream(m_dir / "main.stl") << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                                             "NETWORK 1\nLD I0.0\n= Q0.0\n"
                                             "NETWORK 2\nLD I0.1\nAN I0.2\n= Q0.1\n"
                                             "END_ORGANIZATION_BLOCK\n";
        unsigned short errors = 0;
        ASSERT_EQ(PRJ_Import(Path("main.stl").GetString(), &errors), 0);
        ASSERT_EQ(errors, 0);
        ASSERT_EQ(TAB_Insert(1001, subroutine), 0);
        PdRefreshEditorTabs(1004, 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
    }

    const Pd_ID m_main{1000, 0, 1, GUID_NULL};
};

// Edit > Copy on the second network of the main program, Edit > Paste in the subroutine: the
// network arrives there through the desktop clipboard, which also holds it as text.
TEST_F(AppClipboard, ANetworkCopiedInTheMainProgramPastesIntoASubroutine)
{
    StartActive();
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);
    PdEditorView* main = ShowUnit(m_main);
    ASSERT_NE(main, nullptr);
    main->SelectRange(1, 1);
    Edit(ID_PD_EDIT_COPY);
    ASSERT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_TRUE(OnClipboard(PD_CF_NETWORK));

    PdEditorView* sub = ShowUnit(subroutine);
    ASSERT_NE(sub, nullptr);
    unsigned short before = 0;
    ASSERT_EQ(POU_GetNetCnt(subroutine, before), 0);
    Edit(ID_PD_EDIT_PASTE);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(subroutine, networks), 0);
    EXPECT_EQ(networks, before + 1);
    // The copied network stands first: LD I0.1, AN I0.2 as two contacts in a row.
    EXPECT_EQ(Element(subroutine, 0, 0, 0).graphic, CONTACT);
    EXPECT_EQ(Operand(subroutine, 0, 0, 0), "I0.1");
    EXPECT_EQ(Operand(subroutine, 0, 0, 1), "I0.2");
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(networks, 2) << "a copy leaves the source";
}

// A contact copied with Edit > Copy pastes into another cell with its operand.
TEST_F(AppClipboard, ALadderElementCopiedPastesIntoAnotherCell)
{
    StartActive();
    ASSERT_EQ(PdGetEditor(), 0) << "a new project is edited in ladder";
    PdEditorView* view = ShowUnit(m_main);
    PECodeGraphicsCtrl* ladder = Ladder(view, 0);
    ASSERT_NE(ladder, nullptr);
    ClickCell(ladder, 0, 0);
    ladder->InsertInstruction(kContact, 0);
    QApplication::processEvents();
    GRID_OPERAND_LOCATION first;
    ASSERT_EQ(GRID_SetOperand(m_main, 0, first, "I0.3"), 0);
    ASSERT_EQ(Element(m_main, 0, 0, 0).graphic, CONTACT);
    m_answers.assign(4, IDCANCEL);

    ClickCell(ladder, 0, 0);
    Edit(ID_PD_EDIT_COPY);
    ASSERT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_TRUE(OnClipboard(PD_CF_LAD_ELEMENT));
    ClickCell(ladder, 1, 0);
    Edit(ID_PD_EDIT_PASTE);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_EQ(Element(m_main, 0, 1, 0).graphic, CONTACT);
    EXPECT_EQ(Operand(m_main, 0, 1, 0), "I0.3");
}

class AppTableClipboard : public AppClipboard
{
protected:
    PdSymbolEditorView* SymbolView()
    {
        auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
        return frame ? frame->m_TabManager.GetActiveSymView() : nullptr;
    }
    PdStatusChartView* ChartView()
    {
        auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
        return frame ? frame->m_TabManager.GetActiveChartView() : nullptr;
    }
    // Selects a block of cells (1-based) and gives the grid the focus.
    static void SelectCells(CZelGrid& grid, int top, int left, int bottom, int right)
    {
        grid.GetView()->setFocus();
        grid.SetCurrentCell(top, left);
        grid.SelectRange(CZelGridRange{top, left, bottom, right});
        QApplication::processEvents();
    }
    // Selects whole rows.
    static void SelectRows(CZelGrid& grid, int first, int last)
    {
        SelectCells(grid, first, 1, last, grid.GetColCount());
    }
};

// Cut of a symbol row and paste further down: the row moves, and the desktop clipboard holds
// its text for other programs.
TEST_F(AppTableClipboard, ASymbolRowCutPastesElsewhereAndOtherProgramsReadItsText)
{
    StartActive();
    ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
    QApplication::processEvents();
    PdSymbolEditorView* view = SymbolView();
    ASSERT_NE(view, nullptr);
    const Pd_ID table = view->GetTableId();
    ASSERT_EQ(SYM_InsertRow(table, 0, 3), 0);
    for (const auto& [row, name, address] :
         {std::tuple{0, "Motor", "I0.0"}, std::tuple{1, "Pump", "Q0.1"}, std::tuple{2, "Lamp", "Q0.2"}})
    {
        ASSERT_EQ(SYM_SetName(table, static_cast<unsigned short>(row), name), 0);
        ASSERT_EQ(SYM_SetValue(table, static_cast<unsigned short>(row), address), 0);
    }
    view->OnDocumentHint(0);
    QApplication::processEvents();

    SelectRows(view->GetGrid(), 1, 1);
    Edit(ID_PD_EDIT_CUT);
    ASSERT_TRUE(m_boxes.empty()) << Boxes();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains("Motor") && text.contains("I0.0")) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\r'))) << "other programs here read LF line ends";
    EXPECT_TRUE(OnClipboard(CLIP_PRIVATE_FORMAT_NAME));
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(table, 0, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Pump") << "the cut row is gone";

    SelectRows(view->GetGrid(), 3, 3);
    Edit(ID_PD_EDIT_PASTE);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    ASSERT_EQ(SYM_GetRow(table, 2, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Motor");
    EXPECT_STREQ(row.strAddress.GetString(), "I0.0");
}

// Cut of a status chart row and paste into another row of the chart.
TEST_F(AppTableClipboard, AChartRowCutPastesIntoAnotherRow)
{
    StartActive();
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    QApplication::processEvents();
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    const Pd_ID chart = view->GetChartIdValue();
    ASSERT_EQ(CHT_InsertRow(chart, 0, 3), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VB0"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "VB1"), 0);
    view->OnDocumentHint(0);
    QApplication::processEvents();

    SelectRows(view->GetGrid(), 1, 1);
    Edit(ID_PD_EDIT_CUT);
    ASSERT_TRUE(m_boxes.empty()) << Boxes();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("VB0"));
    CHT_ELEMENT row;
    ASSERT_EQ(CHT_GetRow(chart, 0, row, CHT_REFRESH_WITH_TREND), 0);
    EXPECT_STRNE(row.operandText.GetString(), "VB0") << "the cut address is gone";

    SelectRows(view->GetGrid(), 3, 3);
    Edit(ID_PD_EDIT_PASTE);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    ASSERT_EQ(CHT_GetRow(chart, 2, row, CHT_REFRESH_WITH_TREND), 0);
    EXPECT_STREQ(row.operandText.GetString(), "VB0");
}

// Text another program put on the desktop clipboard pastes into the symbol table as rows.
TEST_F(AppTableClipboard, TextFromAnotherProgramPastesAsSymbolRows)
{
    StartActive();
    ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
    QApplication::processEvents();
    PdSymbolEditorView* view = SymbolView();
    ASSERT_NE(view, nullptr);
    const Pd_ID table = view->GetTableId();
    // Two rows with LF line ends, then two with CRLF ones: both paste as rows.
    for (const auto& [rows, first] :
         {std::pair{QStringLiteral("Valve\tQ0.5\tthe inlet valve\nDrain\tQ0.6\tto the sump\n"), 0},
          std::pair{QStringLiteral("Fan\tQ1.0\tcooling\r\nHeat\tQ1.1\theater\r\n"), 2}})
    {
        QGuiApplication::clipboard()->setText(rows);
        SelectCells(view->GetGrid(), first + 1, 3, first + 2, 5);
        Edit(ID_PD_EDIT_PASTE);
        QApplication::processEvents();
        EXPECT_TRUE(m_boxes.empty()) << Boxes();
    }
    const std::tuple<int, const char*, const char*> expected[] = {
        {0, "Valve", "Q0.5"}, {1, "Drain", "Q0.6"}, {2, "Fan", "Q1.0"}, {3, "Heat", "Q1.1"}};
    for (const auto& [index, name, address] : expected)
    {
        SYM_ELEMENT row;
        ASSERT_EQ(SYM_GetRow(table, static_cast<unsigned short>(index), row), 0) << index;
        EXPECT_STREQ(row.strName.GetString(), name) << index;
        EXPECT_STREQ(row.strAddress.GetString(), address) << index;
    }
}

// The instruction tree beside the program editor: its drag goes through the window as the
// desktop delivers drag events, and its double click inserts where the user left the cursor.
class AppTreeInsert : public AppClipboard
{
protected:
    void TearDown() override
    {
        PdTreeCtrl::SetDragRunner(nullptr);
        AppClipboard::TearDown();
    }
    PdTreeCtrl& Tree() { return Frame().GetTreeBar()->GetTreeCtrl(); }

    // The item of the instruction with that plain name, scrolled into view.
    QTreeWidgetItem* Instruction(const char* name, Pd_ID& id)
    {
        QTreeWidget* view = Tree().GetTreeWidget();
        for (QTreeWidgetItemIterator it(view); *it; ++it)
        {
            const unsigned long node = Tree().GetItemNode(*it);
            const Pd_ID nodeId = Tree().GetNodeId(node);
            if ((nodeId.type == 9000 || nodeId.type == 9001) && Tree().GetNodeName(node, TRUE) == CString(name))
            {
                for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                    p->setExpanded(true);
                view->scrollToItem(*it);
                QApplication::processEvents();
                id = nodeId;
                return *it;
            }
        }
        return nullptr;
    }

    // A double click on the item as the desktop delivers it: press, release, the second press
    // that the application turns into a double click, release.
    void DoubleClick(QTreeWidgetItem* item)
    {
        QTreeWidget* tree = Tree().GetTreeWidget();
        QWidget* window = Window()->window();
        const QPoint at = tree->viewport()->mapTo(window, tree->visualItemRect(item).center());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The drag events of a drag that enters the window at `from` and is dropped at `to`, as
    // the desktop's drag loop hands them to the window: enter, move, then the drop when the
    // last move was accepted. Answers the action of the drop.
    static Qt::DropAction DeliverDrag(QWidget* window, QPoint from, QPoint to, const QMimeData* data)
    {
        QWindow* handle = window->windowHandle();
        QDragEnterEvent enter(from, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(handle, &enter);
        const Qt::DropAction entered =
            enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction ? enter.dropAction() : Qt::IgnoreAction;
        QDragMoveEvent move(to, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        if (entered != Qt::IgnoreAction)
        {
            move.setDropAction(entered);
            move.accept();
        }
        QGuiApplication::sendEvent(handle, &move);
        if (!move.isAccepted())
        {
            QDragLeaveEvent leave;
            QGuiApplication::sendEvent(handle, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(to, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(handle, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

// A TON pressed in the tree and dragged onto the first row, third cell of the network: the
// box stands in that cell.
TEST_F(AppTreeInsert, ATimerDraggedFromTheTreeLandsInTheCellUnderTheMouse)
{
    StartActive();
    ASSERT_EQ(PdGetEditor(), 0) << "a new project is edited in ladder";
    PdEditorView* view = ShowUnit(m_main);
    PECodeGraphicsCtrl* ladder = Ladder(view, 0);
    ASSERT_NE(ladder, nullptr);
    Pd_ID ton;
    QTreeWidgetItem* item = Instruction("TON", ton);
    ASSERT_NE(item, nullptr);

    QTreeWidget* tree = Tree().GetTreeWidget();
    const QPoint pressed = tree->visualItemRect(item).center();
    QWidget* window = Window()->window();
    const QPoint from = tree->viewport()->mapTo(window, pressed);
    const QPoint to = ladder->GetWidget()->mapTo(window, CellPoint(0, 2, 1));
    Qt::DropAction action = Qt::IgnoreAction;
    bool ran = false;
    PdTreeCtrl::SetDragRunner(
        [&](QWidget*, QMimeData* data)
        {
            ran = true;
            action = DeliverDrag(window, from, to, data);
            return action;
        });
    m_answers.assign(4, IDCANCEL);
    // The user's drag: press on the item, move further than the drag distance.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, pressed);
    const QPoint away = pressed + QPoint(QApplication::startDragDistance() + 20, 0);
    // The view arms its drag on the first move and starts it on the next.
    for (const QPoint& at : {pressed + QPoint(2, 0), away})
    {
        QMouseEvent moved(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &moved);
    }
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, away);
    QApplication::processEvents();

    ASSERT_TRUE(ran) << "the tree started no drag";
    EXPECT_EQ(action, Qt::CopyAction);
    const GRID_MATRIX_ELEMENT element = Element(m_main, 0, 0, 2);
    EXPECT_EQ(element.instId, ton.offset) << "graphic " << element.graphic;
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
}

// A double click on TON in the tree with the cursor left on the first row, third cell: the
// box goes there, not to the start of the row; in the main program and in a subroutine, whose
// tab is not the editor's first, in ladder and in FBD.
TEST_F(AppTreeInsert, ADoubleClickedTimerGoesToTheCursor)
{
    StartActive();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    ASSERT_EQ(subroutine.type, 1001);
    ASSERT_EQ(POU_InsNet(subroutine, 0, 1), 0);
    struct Case
    {
        UINT language;
        int kind;
        Pd_ID unit;
    };
    const Case cases[] = {{ID_PD_VIEW_LADDER, PE_PART_LAD, m_main},
                          {ID_PD_VIEW_LADDER, PE_PART_LAD, subroutine},
                          {ID_PD_VIEW_FBD, PE_PART_FBD, m_main}};
    for (const Case& c : cases)
    {
        ChooseLanguageAfterEdits(c.language);
        QApplication::processEvents();
        PdEditorView* view = ShowUnit(c.unit);
        auto* network = view ? dynamic_cast<PECodeGraphicsCtrl*>(view->GetPart(0, c.kind)) : nullptr;
        ASSERT_NE(network, nullptr) << c.unit.type << " " << c.kind;
        QTest::mouseClick(network->GetWidget(), Qt::LeftButton, {}, CellPoint(0, 2, 1, c.kind));
        QApplication::processEvents();
        // The cell the click put the cursor in (a row of FBD is not three lines high).
        GRID_CELL_LOCATION cell;
        {
            PEGraphicsProperties metrics(c.kind);
            PEGraphicsCursor(network, c.kind, c.unit, 0).GetCursorCell(cell);
        }
        ASSERT_EQ(cell.column, 2) << c.kind;
        const int row = cell.row;
        Pd_ID ton;
        QTreeWidgetItem* item = Instruction("TON", ton);
        ASSERT_NE(item, nullptr);
        m_answers.assign(4, IDCANCEL);
        DoubleClick(item);

        EXPECT_EQ(Element(c.unit, 0, row, 2).instId, ton.offset) << c.unit.type << " " << c.kind;
        for (int column = 0; column < 2; ++column)
            EXPECT_NE(Element(c.unit, 0, row, column).instId, ton.offset)
                << c.unit.type << " " << c.kind << " " << column;
        EXPECT_TRUE(m_boxes.empty()) << Boxes();
        m_boxes.clear();
        ASSERT_EQ(POU_DelNet(c.unit, 0, 1), 0);
        ASSERT_EQ(POU_InsNet(c.unit, 0, 1), 0);
    }
}

// In statement list the double-clicked instruction's mnemonic goes in at the caret: on the
// empty line between the two statements, the lines around it as they were.
TEST_F(AppTreeInsert, ADoubleClickedInstructionGoesToTheStatementListCaret)
{
    StartActive();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    int line = 0;
    int column = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, line, column, "LD I0.0\r\n\r\n= Q0.0"), 0);
    Frame().RefreshAll(7);
    PdEditorView* view = ShowUnit(m_main);
    auto* text = view ? dynamic_cast<PECodeTextCtrl*>(view->GetPart(0, PE_PART_STL)) : nullptr;
    ASSERT_NE(text, nullptr);
    // The user clicks into the text and goes with the arrow keys to the empty line.
    QTest::mouseClick(text->GetWidget(), Qt::LeftButton, {}, QPoint(2, text->GetLineHeight() / 2));
    for (int step = 0; step < 4 && text->GetCaretLine() != 1; ++step)
        QTest::keyClick(text->GetWidget(), text->GetCaretLine() > 1 ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(text->GetCaretLine(), 1);
    Pd_ID nop;
    QTreeWidgetItem* item = Instruction("NOP", nop);
    ASSERT_NE(item, nullptr);
    DoubleClick(item);

    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i)
    {
        PdClrString read;
        EXPECT_EQ(TXT_GetLines(m_main, 0, i, read), 0) << i;
        lines.push_back(CString(read).Str());
    }
    EXPECT_NE(lines[0].find("LD"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("NOP"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Q0.0"), std::string::npos) << lines[2];
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
}

// Networks selected in the left margin of the program editor, in each language, copied or cut
// through each door the user has, whatever held the desktop clipboard before: the clipboard
// then holds exactly the selected networks (what a copy of them gives), a paste brings them
// into another unit, and a cut takes them from the unit, whose paste puts them back. The
// networks' number and the margin keep the keys away from the title the margin's click placed
// the caret in (Ctrl+C and Ctrl+Insert went to the empty title and copied nothing).
// A unit selected in the project tree, copied or cut through each key, Edit > Copy and Cut
// and the tree's context menu, whatever held the clipboard before: Edit > Paste in the tree
// makes a new unit of it, and a cut unit comes back as a new one.
TEST_F(AppTreeInsert, AUnitCopiedOrCutInTheTreePastesAsANewUnitByEveryDoor)
{
    StartActive();
    const auto& doors = kCopyAndContextMenuDoors;
    const Pd_ID main = m_main;
    const struct
    {
        const char* name;
        std::function<void()> put;
    } owners[] = {
        {"no owner", [] { QGuiApplication::clipboard()->clear(); }},
        {"another program's data",
         []
         {
             auto* data = new QMimeData;
             data->setData("application/x-other-program", QByteArray("\x01\x02", 2));
             data->setText("other");
             QGuiApplication::clipboard()->setMimeData(data);
         }},
        {"the program's own copy of a network", [main] { EXPECT_EQ(POU_CopyNet(main, 0, 1), 0); }},
    };
    // The first unit of a kind in the tree, clicked as the user selects it.
    auto select = [this](Pd_IDType type)
    {
        QTreeWidget* view = Tree().GetTreeWidget();
        for (QTreeWidgetItemIterator it(view); *it; ++it)
        {
            const unsigned long node = Tree().GetItemNode(*it);
            if (Tree().GetNodeId(node).type != type || !PdIsObjectKind(type))
                continue;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            view->scrollToItem(*it);
            QApplication::processEvents();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(*it).center());
            QApplication::processEvents();
            return Tree().GetSelectedId().type == type;
        }
        return false;
    };
    auto count = []
    {
        unsigned short units = 0;
        EXPECT_EQ(TAB_GetCount(1001, units), 0);
        return static_cast<int>(units);
    };
    int cases = 0;
    for (const CopyDoor& door : doors)
        for (const auto& owner : owners)
        {
            SCOPED_TRACE(std::string(door.name) + ", before: " + owner.name);
            m_boxes.clear();
            owner.put();
            QApplication::processEvents();
            const int before = count();
            ASSERT_GE(before, 1);
            ASSERT_TRUE(select(1001)) << "no subroutine to select";
            // A cut asks first; the user goes on.
            if (door.cut)
                m_answers.push_back(IDYES);
            if (door.context)
            {
                std::unique_ptr<QMenu> menu(Frame().GetTreeBar()->BuildContextMenu());
                QAction* entry = nullptr;
                for (QAction* action : menu->actions())
                    if (action->property("zelCmd").toUInt() == door.menu)
                        entry = action;
                ASSERT_NE(entry, nullptr) << "the context menu has no such entry";
                ASSERT_TRUE(entry->isEnabled());
                entry->trigger();
            }
            else if (door.menu)
                ChooseMenu(door.menu);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Tree().GetTreeWidget(),
                                door.key, door.modifiers);
            QApplication::processEvents();
            // The cut's question, and nothing else.
            EXPECT_EQ(m_boxes.size(), door.cut ? 1u : 0u) << Boxes();
            if (door.cut && !m_boxes.empty())
            {
                EXPECT_NE(std::string(m_boxes.front().text.GetString()).find("cut"), std::string::npos) << Boxes();
            }
            m_boxes.clear();
            m_answers.clear();
            int available = 0;
            ASSERT_EQ(TAB_IsPasteAvailable(1004, available), 0);
            EXPECT_TRUE(available) << "the unit is not on the clipboard";
            EXPECT_EQ(count(), door.cut ? before - 1 : before);

            // Edit > Paste with a unit of the program selected: a new unit.
            ASSERT_TRUE(select(1000));
            ChooseMenu(ID_PD_EDIT_PASTE);
            QApplication::processEvents();
            EXPECT_TRUE(m_boxes.empty()) << Boxes();
            EXPECT_EQ(count(), door.cut ? before : before + 1) << "the paste made no new unit";
            ++cases;
        }
    EXPECT_EQ(cases, 8 * 3);
}

class AppMarginCopy : public AppClipboard
{
protected:
    void SetUp() override
    {
        AppClipboard::SetUp();
        m_oldRunner = ZelSetPopupMenuRunner([this](QMenu*) { return m_menuChoice; });
    }
    void TearDown() override
    {
        ZelSetPopupMenuRunner(m_oldRunner);
        AppClipboard::TearDown();
    }

    // Networks selected as the user selects them: the first, how many, and the selecting.
    struct Selection
    {
        const char* name;
        int first;
        int count;
        std::function<void(PdEditorView*)> select;
    };

    // The bytes of the networks' own format on the desktop clipboard.
    static QByteArray NetworksOnClipboard()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(PdDesktopClipboardMimeType(PD_CF_NETWORK)) : QByteArray();
    }

    ZelPopupMenuRunner m_oldRunner;
    UINT m_menuChoice = 0;
};

TEST_F(AppMarginCopy, MarginSelectedNetworksReachTheClipboardByEveryDoor)
{
    StartActive();
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);

    struct Door
    {
        const char* name;
        bool cut;
        // Runs the door on the view whose networks are selected.
        std::function<void(PdEditorView*)> use;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers)
    {
        return [k, modifiers](PdEditorView* view)
        {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : view->GetWidget(), k, modifiers);
            QApplication::processEvents();
        };
    };
    auto menu = [this](UINT id) { return [this, id](PdEditorView*) { ChooseMenu(id); }; };
    // The margin's context menu at the selected network, its entry chosen.
    auto context = [this](UINT id)
    {
        return [this, id](PdEditorView* view)
        {
            const QPoint at = MarginOf(view, 0);
            QWidget* target = Margin(view);
            ASSERT_NE(target, nullptr);
            m_menuChoice = id;
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
            m_menuChoice = 0;
            QApplication::processEvents();
        };
    };
    const std::vector<Door> doors = {
        {"Ctrl+C", false, key(Qt::Key_C, Qt::ControlModifier)},
        {"Ctrl+Insert", false, key(Qt::Key_Insert, Qt::ControlModifier)},
        {"Edit > Copy", false, menu(ID_PD_EDIT_COPY)},
        {"the context menu's Copy", false, context(ID_PD_EDIT_COPY)},
        {"Ctrl+X", true, key(Qt::Key_X, Qt::ControlModifier)},
        {"Shift+Delete", true, key(Qt::Key_Delete, Qt::ShiftModifier)},
        {"Edit > Cut", true, menu(ID_PD_EDIT_CUT)},
        {"the context menu's Cut", true, context(ID_PD_EDIT_CUT)},
    };
    const Pd_ID main = m_main;
    const std::vector<ClipboardOwner> owners = {
        {"no owner", [] { QGuiApplication::clipboard()->clear(); }},
        {"another program's data", PutAnotherProgramsData},
        {"the program's own copy of the last network", [main] { EXPECT_EQ(POU_CopyNet(main, 1, 1), 0); }},
    };
    const std::vector<Selection> selections = {
        {"network 1 by the margin", 0, 1, [](PdEditorView* view) { ClickMargin(view, 0); }},
        {"networks 1 and 2 by the margin and Shift", 0, 2,
         [](PdEditorView* view)
         {
             ClickMargin(view, 0);
             ClickMargin(view, 1, Qt::ShiftModifier);
         }},
        {"network 2 by a double click on its number", 1, 1, [](PdEditorView* view) { DoubleClickNumber(view, 1); }},
    };

    int cases = 0;
    for (const UINT language : {ID_PD_VIEW_LADDER, ID_PD_VIEW_STL, ID_PD_VIEW_FBD})
    {
        // The cut and pasted networks left edits to undo: the switch asks, the user goes on.
        ChooseLanguageAfterEdits(language);
        QApplication::processEvents();
        ASSERT_EQ(PdGetEditor(), language == ID_PD_VIEW_LADDER ? PD_EDITOR_LAD
                                 : language == ID_PD_VIEW_STL  ? PD_EDITOR_STL
                                                               : PD_EDITOR_FBD);
        for (const Selection& selection : selections)
            for (const Door& door : doors)
                for (const ClipboardOwner& owner : owners)
                {
                    SCOPED_TRACE(std::string("view ") + std::to_string(language) + ", " + selection.name + ", " +
                                 door.name + ", before: " + owner.name);
                    m_boxes.clear();
                    // What the selected networks give on the clipboard.
                    ASSERT_EQ(POU_CopyNet(m_main, static_cast<unsigned short>(selection.first),
                                          static_cast<unsigned short>(selection.count)),
                              0);
                    const QByteArray wanted = NetworksOnClipboard();
                    ASSERT_FALSE(wanted.isEmpty());
                    owner.put();
                    QApplication::processEvents();

                    PdEditorView* view = ShowUnit(m_main);
                    ASSERT_NE(view, nullptr);
                    selection.select(view);
                    int first = -1;
                    int last = -1;
                    ASSERT_TRUE(view->GetSelectedRows(first, last));
                    ASSERT_EQ(first, selection.first);
                    ASSERT_EQ(last, selection.first + selection.count - 1);
                    door.use(view);
                    EXPECT_TRUE(m_boxes.empty()) << Boxes();
                    EXPECT_EQ(NetworksOnClipboard(), wanted) << "the clipboard does not hold the selection";

                    unsigned short networks = 0;
                    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
                    const unsigned short left = static_cast<unsigned short>(2 - selection.count);
                    EXPECT_EQ(networks, door.cut ? std::max<unsigned short>(left, 1) : 2);

                    // Into another unit: the subroutine gains the networks.
                    unsigned short before = 0;
                    ASSERT_EQ(POU_GetNetCnt(subroutine, before), 0);
                    ASSERT_NE(ShowUnit(subroutine), nullptr);
                    Edit(ID_PD_EDIT_PASTE);
                    unsigned short after = 0;
                    ASSERT_EQ(POU_GetNetCnt(subroutine, after), 0);
                    EXPECT_EQ(after, before + selection.count);
                    EXPECT_TRUE(m_boxes.empty()) << Boxes();
                    ASSERT_EQ(POU_DelNet(subroutine, 0, static_cast<unsigned short>(after - before)), 0);

                    if (door.cut && networks < 2)
                    {
                        // Into the same unit: Edit > Paste where they were puts the unit back
                        // as it was: in front of the network that followed them, or over an
                        // empty network in their place (the one a cut of all of them leaves,
                        // or a new one behind the last).
                        const bool behind = selection.first >= networks;
                        if (behind)
                        {
                            ASSERT_EQ(POU_InsNet(m_main, networks, 1), 0);
                            PdRefreshEditorTabs(1004, 0);
                            Frame().RefreshAll(7);
                        }
                        PdEditorView* back = ShowUnit(m_main);
                        ASSERT_NE(back, nullptr);
                        if (left == 0 || behind)
                            ClickMargin(back, selection.first);
                        else if (PEBaseCtrl* title = back->GetPart(selection.first, PE_PART_TITLE))
                            QTest::mouseClick(PEGetPartWnd(title)->GetWidget(), Qt::LeftButton, {}, QPoint(8, 8));
                        Edit(ID_PD_EDIT_PASTE);
                        EXPECT_TRUE(m_boxes.empty()) << Boxes();
                        ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
                        ASSERT_EQ(networks, 2);
                        ASSERT_EQ(POU_CopyNet(m_main, static_cast<unsigned short>(selection.first),
                                              static_cast<unsigned short>(selection.count)),
                                  0);
                        EXPECT_EQ(NetworksOnClipboard(), wanted) << "the unit is not as before the cut";
                    }
                    PdRefreshEditorTabs(1004, 0);
                    Frame().RefreshAll(7);
                    QApplication::processEvents();
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 3 * 3 * 8 * 3);
}

// The margin's click and the copy or cut key behind it reach the main window in one pass of
// the loop, as the window system hands them over on a busy machine: the key finds the
// selection the click made (the margin makes it by a posted message, which went out after
// the key: Ctrl+C copied the title field's empty selection and the clipboard kept what it had).
TEST_F(AppMarginCopy, AClickAndTheKeyBehindItTakenInOnePassReachTheSelection)
{
    StartActive();
    // Both networks in sight: the window finds the widget under the point (an earlier test's
    // smaller window left network 2 under the Output window).
    Window()->resize(1100, 900);
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);

    // Input given to the window as the window system does, the loop left alone in between;
    // its time stamps go on from the test library's clicks, so that none goes back in time.
    const auto press = [](QWidget* w, QPoint at, QEvent::Type type, Qt::KeyboardModifiers keys)
    {
        QWindow* window = w->window()->windowHandle();
        const QPointF local = w->mapTo(w->window(), at);
        QWidget* under = w->window()->childAt(local.toPoint());
        EXPECT_TRUE(under == w || w->isAncestorOf(under)) << "the point is not on the widget in sight";
        const Qt::MouseButtons down = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), down, Qt::LeftButton, type, keys,
                            ++QTest::lastMouseTimestamp);
    };
    const auto click = [&](QWidget* w, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval; // no double click with the click before
        press(w, at, QEvent::MouseButtonPress, keys);
        press(w, at, QEvent::MouseButtonRelease, keys);
    };
    const std::vector<Selection> selections = {
        {"network 1 by the margin", 0, 1, [&](PdEditorView* view) { click(Margin(view), MarginOf(view, 0)); }},
        {"networks 1 and 2 by the margin and Shift", 0, 2,
         [&](PdEditorView* view)
         {
             ClickMargin(view, 0);
             click(Margin(view), MarginOf(view, 1), Qt::ShiftModifier);
         }},
        {"network 2 by a double click on its number", 1, 1,
         [&](PdEditorView* view)
         {
             QWidget* number = PEGetPartWnd(view->GetPart(1, PE_PART_NET_NUMBER))->GetWidget();
             const QPoint at(number->width() / 2, number->height() / 2);
             click(number, at);
             press(number, at, QEvent::MouseButtonPress, {});
             press(number, at, QEvent::MouseButtonRelease, {});
         }},
    };
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool cut;
    } keys[] = {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false},
                {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, false},
                {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true},
                {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, true}};

    int cases = 0;
    for (const UINT language : {ID_PD_VIEW_LADDER, ID_PD_VIEW_STL, ID_PD_VIEW_FBD})
    {
        ChooseLanguageAfterEdits(language);
        QApplication::processEvents();
        for (const Selection& selection : selections)
            for (const auto& key : keys)
            {
                SCOPED_TRACE(std::string("view ") + std::to_string(language) + ", " + selection.name + ", " + key.name);
                m_boxes.clear();
                ASSERT_EQ(POU_CopyNet(m_main, 0, 2), 0);
                const QByteArray unit = NetworksOnClipboard();
                ASSERT_EQ(POU_CopyNet(m_main, static_cast<unsigned short>(selection.first),
                                      static_cast<unsigned short>(selection.count)),
                          0);
                const QByteArray wanted = NetworksOnClipboard();
                ASSERT_FALSE(wanted.isEmpty());
                PutAnotherProgramsData();
                PdEditorView* view = ShowUnit(m_main);
                ASSERT_NE(view, nullptr);
                view->Relayout();
                QApplication::processEvents();
                // The title field has the keys, as a click into the network left them.
                PEBaseCtrl* title = view->GetPart(0, PE_PART_TITLE);
                ASSERT_NE(title, nullptr);
                PEGetPartWnd(title)->GetWidget()->setFocus();
                QApplication::processEvents();

                selection.select(view);
                QWindow* window = view->GetWidget()->window()->windowHandle();
                qt_handleKeyEvent(window, QEvent::KeyPress, key.key, key.modifiers);
                qt_handleKeyEvent(window, QEvent::KeyRelease, key.key, key.modifiers);
                QApplication::processEvents();

                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                EXPECT_EQ(NetworksOnClipboard(), wanted) << "the clipboard does not hold the selection";
                unsigned short networks = 0;
                ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
                EXPECT_EQ(networks, key.cut ? std::max(2 - selection.count, 1) : 2);
                if (key.cut)
                {
                    // Taken back by the key and the Edit menu, with the caret left in a title:
                    // the unit's step (a cut of every network also undoes the empty network the
                    // unit cannot be without, a step of its own).
                    for (int step = 0; step < (selection.count == 2 ? 2 : 1); ++step)
                    {
                        if (key.key == Qt::Key_X)
                        {
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
                            QApplication::processEvents();
                        }
                        else
                            ASSERT_NO_FATAL_FAILURE(ChooseMenu(ID_PD_EDIT_UNDO));
                    }
                    QApplication::processEvents();
                    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
                    ASSERT_EQ(networks, 2) << "Undo did not bring the cut networks back";
                    ASSERT_EQ(POU_CopyNet(m_main, 0, 2), 0);
                    EXPECT_EQ(NetworksOnClipboard(), unit) << "the unit is not as before the cut";
                }
                PdRefreshEditorTabs(1004, 0);
                Frame().RefreshAll(7);
                QApplication::processEvents();
                ++cases;
            }
    }
    EXPECT_EQ(cases, 3 * 3 * 4);
}

// Rows selected in the symbol table and the status chart, lines of a data block page and a
// cell of the program editor's local variable table (made current by a click or by the keys
// alone), copied or cut through each key, Edit > Copy and Cut and the context menu's, whatever
// held the clipboard before: the clipboard holds what was selected (the tables' rows in the
// program's own format as well), and Edit > Paste puts a cut back where it was.
TEST_F(AppTableClipboard, SelectedRowsReachTheClipboardByEveryDoor)
{
    StartActive();
    // The context menu's entry is chosen when the menu offers it enabled.
    UINT menuChoice = 0;
    bool menuOffered = false;
    struct RunnerGuard
    {
        ZelPopupMenuRunner old;
        ~RunnerGuard() { ZelSetPopupMenuRunner(old); }
    } guard{ZelSetPopupMenuRunner(
        [&](QMenu* menu) -> UINT
        {
            for (QAction* action : menu->actions())
                if (action->property("zelCmd").toUInt() == menuChoice && action->isEnabled())
                {
                    menuOffered = true;
                    return menuChoice;
                }
            return 0;
        })};
    const auto& doors = kCopyAndContextMenuDoors;
    const struct
    {
        const char* name;
        std::function<void()> put;
    } owners[] = {
        {"no owner", [] { QGuiApplication::clipboard()->clear(); }},
        {"another program's data", PutAnotherProgramsData},
        {"the program's own text", [] { QGuiApplication::clipboard()->setText("Pump\tQ0.1"); }},
    };
    auto blockView = []() -> PdDBView*
    {
        auto* frame = dynamic_cast<PdDBFrame*>(PdChildFrame::FindByEditorKind(2));
        return frame ? frame->m_TabManager.GetActiveDBView() : nullptr;
    };
    // The data block page's line that holds the text, -1 for none.
    auto blockLine = [blockView](const char* text)
    {
        int count = 0;
        if (!blockView() || TXT_GetLineCount(blockView()->GetDBId(), 0, count) != 0)
            return -1;
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(blockView()->GetDBId(), 0, i, line) == 0 &&
                std::string(line.m_strBlock.GetString()).find(text) != std::string::npos)
                return i;
        }
        return -1;
    };
    PdEditorView* program = nullptr;
    auto localGrid = [&]() -> CZelGrid*
    {
        PdLocalVarTableView* table = program ? program->GetVarTableView() : nullptr;
        return table ? &table->GetGrid() : nullptr;
    };
    // Keys typed one by one into whatever has the keys (the first letter may open an editor).
    auto type = [](const char* text)
    {
        for (const char* p = text; *p; ++p)
        {
            QTest::keyClick(QApplication::focusWidget(), *p);
            QApplication::processEvents();
        }
    };
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };
    // A click on a cell of a grid (1-based), as the user makes it current.
    auto clickCell = [](CZelGrid& grid, int row, int col)
    {
        QTableView* view = grid.GetView();
        const QRect cell = view->visualRect(view->model()->index(row - 1, col - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QApplication::processEvents();
        ASSERT_TRUE(grid.IsCurrentCell(row, col));
    };
    struct Table
    {
        const char* name;
        // Brings the editor forward and fills it the first time.
        std::function<void()> open;
        // Selects what the doors take (the first row, the typed line, the typed cell).
        std::function<void()> select;
        // What was selected as the editor shows it.
        std::function<std::string()> first;
        // Whether the selection is on the clipboard in the editor's own format as well.
        bool ownFormat;
        // Places the cursor where a cut selection was, for the paste that puts it back.
        std::function<void()> place;
        // All of the editor's text where a cut and paste back must leave it as it was (may be
        // left empty).
        std::function<std::string()> whole{};
        // The cut goes back by Ctrl+V instead of Edit > Paste.
        bool pasteByKey = false;
    };
    Pd_ID symbols;
    Pd_ID chart;
    bool symbolsFilled = false;
    bool chartFilled = false;
    int blockAt = -1;
    const Table tables[] = {
        {"the symbol table",
         [&]
         {
             ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
             QApplication::processEvents();
             ASSERT_NE(SymbolView(), nullptr);
             if (!symbolsFilled)
             {
                 symbolsFilled = true;
                 symbols = SymbolView()->GetTableId();
                 ASSERT_EQ(SYM_SetName(symbols, 0, "Motor"), 0);
                 ASSERT_EQ(SYM_SetValue(symbols, 0, "I0.0"), 0);
                 SymbolView()->OnDocumentHint(0);
             }
         },
         [this] { SelectRows(SymbolView()->GetGrid(), 1, 1); },
         [&]
         {
             SYM_ELEMENT row;
             return SYM_GetRow(symbols, 0, row) == 0 ? std::string(row.strName.GetString()) : std::string();
         },
         true, [this] { SelectRows(SymbolView()->GetGrid(), 1, 1); }},
        {"the status chart",
         [&]
         {
             ChooseMenu(ID_PD_VIEW_STATUS_CHART);
             QApplication::processEvents();
             ASSERT_NE(ChartView(), nullptr);
             if (!chartFilled)
             {
                 chartFilled = true;
                 chart = ChartView()->GetChartIdValue();
                 ASSERT_EQ(CHT_InsertRow(chart, 0, 2), 0);
                 ASSERT_EQ(CHT_SetAddress(chart, 0, "VB7"), 0);
                 ChartView()->OnDocumentHint(0);
             }
         },
         [this] { SelectRows(ChartView()->GetGrid(), 1, 1); },
         [&]
         {
             CHT_ELEMENT row;
             return CHT_GetRow(chart, 0, row, CHT_REFRESH_WITH_TREND) == 0 ? std::string(row.operandText.GetString())
                                                                           : std::string();
         },
         true, [this] { SelectRows(ChartView()->GetGrid(), 1, 1); }},
        {"a line of a data block page",
         [&]
         {
             ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
             QApplication::processEvents();
             PdDBView* view = blockView();
             ASSERT_NE(view, nullptr);
             view->GetWidget()->resize(700, 400);
             view->GetWidget()->setFocus();
             QApplication::processEvents();
             if (blockLine("VB0") < 0)
             {
                 // The user types a line at the end of the page and leaves it.
                 press(Qt::Key_End, Qt::ControlModifier);
                 press(Qt::Key_Return);
                 type("VB0 5");
                 press(Qt::Key_Return);
             }
         },
         [&]
         {
             // A click at the start of the line, Shift+End to its end.
             PdDBView* view = blockView();
             const int line = blockLine("VB0");
             ASSERT_GE(line, 0);
             blockAt = line;
             const CPoint at = view->PositionToPoint(line, 0);
             QTest::mouseClick(view->GetWidget(), Qt::LeftButton, {}, QPoint(at.x + 1, at.y + 2));
             QApplication::processEvents();
             // The arrow keys to the line when the click landed beside it.
             for (int step = 0; step < 8 && view->GetCaretLine() != line; ++step)
                 press(view->GetCaretLine() > line ? Qt::Key_Up : Qt::Key_Down);
             press(Qt::Key_Home);
             press(Qt::Key_End, Qt::ShiftModifier);
             ASSERT_TRUE(view->HasSelection())
                 << "line " << line << " at " << at.x << "," << at.y << ", caret " << view->GetCaretLine() << ":"
                 << view->GetCaretColumn() << ", keys in "
                 << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
                 << (QApplication::focusWidget() == view->GetWidget() ? " (the page)" : "");
         },
         [&]
         {
             const int line = blockLine("VB0");
             PdClrString text;
             return line >= 0 && TXT_GetLines(blockView()->GetDBId(), 0, line, text) == 0
                        ? std::string(text.m_strBlock.GetString())
                        : std::string();
         },
         false,
         [&]
         {
             // A click where the line was, now empty.
             const CPoint at = blockView()->PositionToPoint(blockAt, 0);
             QTest::mouseClick(blockView()->GetWidget(), Qt::LeftButton, {}, QPoint(at.x + 1, at.y + 2));
             QApplication::processEvents();
             for (int step = 0; step < 8 && blockView()->GetCaretLine() != blockAt; ++step)
                 press(blockView()->GetCaretLine() > blockAt ? Qt::Key_Up : Qt::Key_Down);
             press(Qt::Key_Home);
         },
         [&] { return shelltest::DataPageText(blockView()->GetDBId()); }},
    };
    // The local variable table inside the program editor, its cell made current two ways.
    auto openLocals = [&]
    {
        program = ShowUnit(m_main);
        ASSERT_NE(localGrid(), nullptr);
        if (localGrid()->GetValueRowCol(1, 1).IsEmpty())
        {
            clickCell(*localGrid(), 1, 1);
            type("Speed");
            press(Qt::Key_Return);
        }
    };
    auto localFirst = [&] { return localGrid() ? std::string(localGrid()->GetValueRowCol(1, 1).GetString()) : ""; };
    // The table takes the keys and its current cell moves by arrow keys only.
    auto keysAlone = [&]
    {
        localGrid()->GetView()->setFocus();
        QApplication::processEvents();
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        ASSERT_TRUE(localGrid()->IsCurrentCell(1, 1));
    };
    const Table locals[] = {
        {"a local variable cell clicked", openLocals, [&] { clickCell(*localGrid(), 1, 1); }, localFirst, false,
         [&] { clickCell(*localGrid(), 1, 1); }},
        {"a local variable cell reached by the keys alone",
         openLocals,
         keysAlone,
         localFirst,
         false,
         keysAlone,
         {},
         true},
    };
    std::vector<const Table*> all;
    for (const Table& table : tables)
        all.push_back(&table);
    for (const Table& table : locals)
        all.push_back(&table);
    int cases = 0;
    for (const Table* table : all)
    {
        table->open();
        QApplication::processEvents();
        const std::string first = table->first();
        ASSERT_FALSE(first.empty()) << table->name;
        for (const CopyDoor& door : doors)
            for (const auto& owner : owners)
            {
                SCOPED_TRACE(std::string(table->name) + ", " + door.name + ", before: " + owner.name);
                m_boxes.clear();
                table->open();
                owner.put();
                const std::string before = table->whole ? table->whole() : std::string();
                table->select();
                QWidget* keys = QApplication::focusWidget();
                ASSERT_NE(keys, nullptr);
                if (door.context)
                {
                    menuChoice = door.menu;
                    menuOffered = false;
                    // The menu key: the menu comes up at the selection.
                    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), keys->mapToGlobal(QPoint(0, 0)));
                    QApplication::sendEvent(keys, &event);
                    menuChoice = 0;
                    EXPECT_TRUE(menuOffered) << "the context menu does not offer the entry enabled";
                }
                else if (door.menu)
                    ChooseMenu(door.menu);
                else
                    QTest::keyClick(keys, door.key, door.modifiers);
                QApplication::processEvents();
                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                if (table->ownFormat)
                {
                    EXPECT_TRUE(OnClipboard(CLIP_PRIVATE_FORMAT_NAME)) << "the rows are not on the clipboard";
                }
                EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QString::fromStdString(first).trimmed()))
                    << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
                ++cases;
                if (!door.cut)
                {
                    EXPECT_EQ(table->first(), first) << "a copy leaves the selection";
                    continue;
                }
                EXPECT_NE(table->first(), first) << "the cut selection is still there";
                if (table->first() == first)
                    continue;
                // Edit > Paste at the same place puts it back.
                table->place();
                QApplication::processEvents();
                if (table->pasteByKey)
                    press(Qt::Key_V, Qt::ControlModifier);
                else
                    ChooseMenu(ID_PD_EDIT_PASTE);
                QApplication::processEvents();
                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                EXPECT_EQ(table->first(), first) << "the pasted selection is not the cut one";
                if (table->whole)
                {
                    EXPECT_EQ(table->whole(), before) << "the paste did not put the text back as it was";
                }
            }
    }
    EXPECT_EQ(cases, 5 * 8 * 3);
}

// Networks selected in the margin are what the keys and Edit > Copy and Cut take, wherever the
// keys were before the click: a cell of the local variable table, a unit or a folder of the
// project tree. Edit > Paste puts a cut network back.
TEST_F(AppMarginCopy, MarginSelectedNetworksAreCopiedWhereverTheKeysWereBefore)
{
    StartActive();
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);
    PdTreeCtrl& tree = Frame().GetTreeBar()->GetTreeCtrl();
    // The first tree item that `pick` takes, clicked as the user selects it (the tree shows the
    // imported units, its folders open).
    auto clickTree = [this, &tree](const std::function<bool(QTreeWidgetItem*)>& pick)
    {
        Frame().RefreshTree();
        QTreeWidget* view = tree.GetTreeWidget();
        // The tree fills in its items in its own time: the click is made again on the item as
        // it stands until the tree has it current.
        const bool clicked = shelltest::Eventually(
            [&]
            {
                const auto current = [&]
                { return view->currentItem() && pick(view->currentItem()) && view->hasFocus(); };
                if (current())
                    return true;
                view->expandAll();
                QApplication::processEvents();
                for (QTreeWidgetItemIterator it(view); *it; ++it)
                {
                    if (!pick(*it))
                        continue;
                    // At the top of a tree that a smaller window leaves short.
                    view->scrollToItem(*it, QAbstractItemView::PositionAtTop);
                    QApplication::processEvents();
                    const QRect shown = view->visualItemRect(*it).intersected(view->viewport()->rect());
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, shown.center());
                    QApplication::processEvents();
                    break;
                }
                return current();
            });
        EXPECT_TRUE(clicked) << "the tree has no such item current";
    };
    struct Before
    {
        const char* name;
        std::function<void(PdEditorView*)> focus;
    };
    const Before befores[] = {
        {"a local variable cell clicked",
         [](PdEditorView* view)
         {
             PdLocalVarTableView* table = view->GetVarTableView();
             ASSERT_NE(table, nullptr);
             QTableView* grid = table->GetGrid().GetView();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(0, 0)).center());
             QApplication::processEvents();
             ASSERT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
         }},
        {"the subroutine clicked in the tree",
         [&](PdEditorView*)
         {
             clickTree([&](QTreeWidgetItem* item)
                       { return tree.GetNodeId(tree.GetItemNode(item)).type == PD_IDTYPE_SBR; });
             ASSERT_EQ(tree.GetSelectedId().type, PD_IDTYPE_SBR);
             ASSERT_TRUE(tree.CanCut());
             ASSERT_TRUE(tree.GetTreeWidget()->hasFocus());
         }},
        {"the project's item clicked in the tree",
         [&](PdEditorView*)
         {
             clickTree([](QTreeWidgetItem* item) { return item->parent() == nullptr; });
             ASSERT_TRUE(tree.GetTreeWidget()->hasFocus());
         }},
    };
    int cases = 0;
    for (const Before& before : befores)
        for (const CopyDoor& door : kCopyDoors)
        {
            SCOPED_TRACE(std::string(before.name) + ", " + door.name);
            m_boxes.clear();
            ASSERT_EQ(POU_CopyNet(m_main, 1, 1), 0);
            const QByteArray wanted = NetworksOnClipboard();
            ASSERT_FALSE(wanted.isEmpty());
            QGuiApplication::clipboard()->clear();
            unsigned short units = 0;
            ASSERT_EQ(TAB_GetCount(1001, units), 0);

            PdEditorView* view = ShowUnit(m_main);
            ASSERT_NE(view, nullptr);
            ASSERT_NO_FATAL_FAILURE(before.focus(view));
            ASSERT_NO_FATAL_FAILURE(ClickMargin(view, 1));
            UseDoor(door, view->GetWidget());
            QApplication::processEvents();
            EXPECT_TRUE(m_boxes.empty()) << Boxes();
            EXPECT_EQ(NetworksOnClipboard(), wanted) << "the clipboard does not hold the network";
            unsigned short networks = 0;
            ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
            EXPECT_EQ(networks, door.cut ? 1 : 2);
            unsigned short after = 0;
            ASSERT_EQ(TAB_GetCount(1001, after), 0);
            EXPECT_EQ(after, units) << "a unit of the tree was cut";

            if (networks < 2)
            {
                // Edit > Paste over an empty network behind the first puts the unit back.
                ASSERT_EQ(POU_InsNet(m_main, networks, 1), 0);
                PdRefreshEditorTabs(1004, 0);
                Frame().RefreshAll(7);
                PdEditorView* back = ShowUnit(m_main);
                ASSERT_NE(back, nullptr);
                ASSERT_NO_FATAL_FAILURE(ClickMargin(back, 1));
                Edit(ID_PD_EDIT_PASTE);
                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
                ASSERT_EQ(networks, 2);
                ASSERT_EQ(POU_CopyNet(m_main, 1, 1), 0);
                EXPECT_EQ(NetworksOnClipboard(), wanted) << "the unit is not as before the cut";
            }
            PdRefreshEditorTabs(1004, 0);
            Frame().RefreshAll(7);
            QApplication::processEvents();
            ++cases;
        }
    EXPECT_EQ(cases, 3 * 6);
}

// The other way round: networks selected in the margin, then a cell of the local variable
// table clicked. The keys and Edit > Copy, Cut and Delete take the cell, which the user acted
// on last, and leave the networks; Edit > Paste puts a cut cell back, Edit > Undo a deleted one.
// Edit > Select All while the cell has the keys selects the table's rows.
TEST_F(AppMarginCopy, ALocalVariableCellClickedAfterTheMarginIsWhatIsCopied)
{
    StartActive();
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);
    PdEditorView* view = ShowUnit(m_main);
    ASSERT_NE(view, nullptr);
    PdLocalVarTableView* table = view->GetVarTableView();
    ASSERT_NE(table, nullptr);
    CZelGrid& grid = table->GetGrid();
    auto clickCell = [&grid]
    {
        QTableView* cells = grid.GetView();
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                          cells->visualRect(cells->model()->index(0, 0)).center());
        QApplication::processEvents();
        ASSERT_TRUE(grid.IsCurrentCell(1, 1));
    };
    ASSERT_NO_FATAL_FAILURE(clickCell());
    for (const char* p = "Speed"; *p; ++p)
        QTest::keyClick(QApplication::focusWidget(), *p);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(std::string(grid.GetValueRowCol(1, 1).GetString()), "Speed");

    int cases = 0;
    for (const CopyDoor& door : kCopyDoors)
    {
        SCOPED_TRACE(door.name);
        m_boxes.clear();
        QGuiApplication::clipboard()->clear();
        view = ShowUnit(m_main);
        ASSERT_NE(view, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickMargin(view, 1));
        ASSERT_TRUE(view->HasRange());
        ASSERT_NO_FATAL_FAILURE(clickCell());
        UseDoor(door, grid.GetView());
        QApplication::processEvents();
        EXPECT_TRUE(m_boxes.empty()) << Boxes();
        EXPECT_TRUE(NetworksOnClipboard().isEmpty()) << "the networks went to the clipboard";
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Speed")))
            << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
        unsigned short networks = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
        EXPECT_EQ(networks, 2) << "the networks were cut";
        if (door.cut)
        {
            EXPECT_NE(std::string(grid.GetValueRowCol(1, 1).GetString()), "Speed") << "the cut cell is still there";
            ASSERT_NO_FATAL_FAILURE(clickCell());
            ChooseMenu(ID_PD_EDIT_PASTE);
            QApplication::processEvents();
            EXPECT_TRUE(m_boxes.empty()) << Boxes();
        }
        EXPECT_EQ(std::string(grid.GetValueRowCol(1, 1).GetString()), "Speed");
        ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
        ASSERT_EQ(networks, 2);
        PdRefreshEditorTabs(1004, 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
        ++cases;
    }
    EXPECT_EQ(cases, 6);

    // Edit > Delete after the same road deletes what the cell holds, not the networks selected
    // before the click; Edit > Undo gives it back.
    m_boxes.clear();
    view = ShowUnit(m_main);
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickMargin(view, 1));
    ASSERT_TRUE(view->HasRange());
    ASSERT_NO_FATAL_FAILURE(clickCell());
    ChooseMenu(ID_PD_EDIT_DELETE_SELECTION);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(networks, 2) << "Edit > Delete deleted the networks";
    EXPECT_NE(std::string(grid.GetValueRowCol(1, 1).GetString()), "Speed") << "Edit > Delete left the cell";
    ChooseMenu(ID_PD_EDIT_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(std::string(grid.GetValueRowCol(1, 1).GetString()), "Speed") << "Edit > Undo left the cell empty";
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(networks, 2);

    // Edit > Select All while the cell has the keys selects the table's rows, not the networks.
    m_boxes.clear();
    view = ShowUnit(m_main);
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickCell());
    grid.ClearSelection();
    ChooseMenu(ID_PD_EDIT_SELECT_ALL);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << Boxes();
    const CZelGridRange rows = grid.GetSelection();
    EXPECT_TRUE(rows.IsValid()) << "Edit > Select All selected none of the table's rows";
    EXPECT_EQ(rows.bottom, grid.GetRowCount());
    ASSERT_TRUE(grid.GetView()->isAncestorOf(QApplication::focusWidget()) || grid.GetView()->hasFocus());
}

// What the user selects inside a network, copied or cut through each key and Edit > Copy and
// Cut, whatever held the clipboard before: a contact of a ladder network goes as a ladder
// element, a line of a statement list as text; a cut takes it away and Edit > Paste at the
// same place puts it back.
TEST_F(AppMarginCopy, WhatANetworkSelectsReachesTheClipboardByEveryDoor)
{
    StartActive();
    Pd_ID subroutine;
    ImportTwoNetworks(subroutine);
    const Pd_ID main = m_main;
    const ClipboardOwner owners[] = {
        {"no owner", [] { QGuiApplication::clipboard()->clear(); }},
        {"another program's data", PutAnotherProgramsData},
        {"the program's own copy of a network", [main] { EXPECT_EQ(POU_CopyNet(main, 1, 1), 0); }},
    };
    auto lineOne = [this]
    {
        PdClrString read;
        return TXT_GetLines(m_main, 0, 0, read) == 0 ? CString(read).Str() : std::string();
    };
    struct Selection
    {
        const char* name;
        UINT language;
        std::function<void(PdEditorView*)> select;
        std::function<bool()> onClipboard;
        std::function<bool()> inPlace;
    };
    // The first element of network 1 as the function block view lays it out, and what it is.
    auto fbdCell = [this](int& row, int& column)
    {
        for (row = 0; row < 4; ++row)
            for (column = 0; column < 6; ++column)
            {
                GRID_MATRIX_ELEMENT element{};
                GRID_CELL_LOCATION cell;
                cell.row = static_cast<BYTE>(row);
                cell.column = static_cast<BYTE>(column);
                if (GRID_GetElement(m_main, 0, cell, &element) == 0 && element.graphic >= BOX_POWER &&
                    element.graphic <= COIL)
                    return true;
            }
        return false;
    };
    int fbdRow = -1;
    int fbdColumn = -1;
    LONG fbdGraphic = NO_ELEMENT;
    std::string fbdOperand;
    const Selection selections[] = {
        {"a box of a function block network", ID_PD_VIEW_FBD,
         [&](PdEditorView* view)
         {
             auto* fbd = dynamic_cast<PECodeGraphicsCtrl*>(view->GetPart(0, PE_PART_FBD));
             ASSERT_NE(fbd, nullptr);
             ASSERT_GE(fbdRow, 0);
             // Where the view lays the element out: the cell's rectangle as the cursor shows it.
             fbd->SetCursorLocation(fbdRow, fbdColumn, 0);
             RECT at{};
             fbd->GetCursorRect(&at);
             fbd->SetCursorLocation(0, 0, 0);
             QTest::mouseClick(fbd->GetWidget(), Qt::LeftButton, {},
                               QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2));
             QApplication::processEvents();
             short network = -1;
             int kind = 0;
             int row = -1;
             int column = -1;
             int length = 0;
             fbd->GetCursorLocation(&network, &kind, &row, &column, &length);
             ASSERT_TRUE(row == fbdRow && column == fbdColumn)
                 << "the click at " << fbdRow << "," << fbdColumn << " put the cursor at " << row << "," << column
                 << "; copy " << (fbd->CanCopy() ? "allowed" : "refused");
         },
         [] { return OnClipboard(PD_CF_FBD_ELEMENT); },
         [&]
         {
             if (fbdRow < 0)
             {
                 if (!fbdCell(fbdRow, fbdColumn))
                     return false;
                 fbdGraphic = Element(m_main, 0, fbdRow, fbdColumn).graphic;
                 fbdOperand = Operand(m_main, 0, fbdRow, fbdColumn);
             }
             return Element(m_main, 0, fbdRow, fbdColumn).graphic == fbdGraphic &&
                    Operand(m_main, 0, fbdRow, fbdColumn) == fbdOperand;
         }},
        {"a contact of a ladder network", ID_PD_VIEW_LADDER,
         [](PdEditorView* view) { ClickCell(Ladder(view, 0), 0, 0); }, [] { return OnClipboard(PD_CF_LAD_ELEMENT); },
         [this] { return Element(m_main, 0, 0, 0).graphic == CONTACT && Operand(m_main, 0, 0, 0) == "I0.0"; }},
        {"a line of a statement list", ID_PD_VIEW_STL,
         [](PdEditorView* view)
         {
             auto* text = dynamic_cast<PECodeTextCtrl*>(view->GetPart(0, PE_PART_STL));
             ASSERT_NE(text, nullptr);
             QTest::mouseClick(text->GetWidget(), Qt::LeftButton, {}, QPoint(2, text->GetLineHeight() / 2));
             for (int step = 0; step < 4 && text->GetCaretLine() > 0; ++step)
                 QTest::keyClick(text->GetWidget(), Qt::Key_Up);
             ASSERT_EQ(text->GetCaretLine(), 0);
             QTest::keyClick(text->GetWidget(), Qt::Key_Home);
             QTest::keyClick(text->GetWidget(), Qt::Key_End, Qt::ShiftModifier);
             QApplication::processEvents();
             ASSERT_TRUE(text->HasSelection())
                 << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
         },
         [] { return QGuiApplication::clipboard()->text().contains("I0.0"); },
         [lineOne] { return lineOne().find("I0.0") != std::string::npos; }},
    };
    for (const Selection& selection : selections)
    {
        ChooseLanguageAfterEdits(selection.language);
        QApplication::processEvents();
        for (const CopyDoor& door : kCopyDoors)
            for (const auto& owner : owners)
            {
                SCOPED_TRACE(std::string(selection.name) + ", " + door.name + ", before: " + owner.name);
                m_boxes.clear();
                owner.put();
                PdEditorView* view = ShowUnit(m_main);
                ASSERT_NE(view, nullptr);
                ASSERT_TRUE(selection.inPlace());
                selection.select(view);
                UseDoor(door, view->GetWidget());
                QApplication::processEvents();
                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                EXPECT_TRUE(selection.onClipboard())
                    << "the selection is not on the clipboard, which holds \""
                    << QGuiApplication::clipboard()->text().toStdString() << "\" and "
                    << (QGuiApplication::clipboard()->mimeData()
                            ? QGuiApplication::clipboard()->mimeData()->formats().join(", ").toStdString()
                            : std::string("nothing"))
                    << "; line 1: " << lineOne();
                if (!door.cut)
                {
                    EXPECT_TRUE(selection.inPlace()) << "a copy leaves it";
                    continue;
                }
                EXPECT_FALSE(selection.inPlace()) << "the cut left it";
                if (selection.inPlace())
                    continue;
                // Edit > Paste where it was puts it back.
                view = ShowUnit(m_main);
                ASSERT_NE(view, nullptr);
                if (selection.language == ID_PD_VIEW_LADDER)
                    ClickCell(Ladder(view, 0), 0, 0);
                else if (selection.language == ID_PD_VIEW_FBD)
                    selection.select(view);
                Edit(ID_PD_EDIT_PASTE);
                EXPECT_TRUE(m_boxes.empty()) << Boxes();
                ASSERT_TRUE(selection.inPlace()) << "the paste did not put it back";
            }
    }
}

} // namespace
