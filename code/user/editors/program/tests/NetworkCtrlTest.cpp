// The LAD/FBD network controls as a user drives them, offscreen through QTest: elements placed
// by keyboard and the instruction list, operands typed in place, refusals, undo, drag and drop
// within a network, and the paint's failure report.
#include "NetworkFixture.h"
#include <testing/PEFakeShell.h>

#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/graphics/PEToolTip.h>

#include <ui/controls/CMenu.h>

#include <testing/TestLocale.h>
#include <ui/services/ZelClipboard.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <memory>

namespace
{
using namespace petest;

// The program editor view as the control sees it: a parent that counts the messages.
class HostView final : public CWnd
{
public:
    // The view has no parent, so it is a top-level window that can be shown and activated. Each
    // listed message is counted and answered with 0; a test that needs another message counted
    // must add it to this list, or its count stays at 0.
    HostView()
    {
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 900, 500), 0);
        for (UINT message : {WM_PE_LAYOUT, WM_PE_CURSOR_MOVED, WM_PE_LEAVE_UP, WM_PE_LEAVE_DOWN, WM_PE_END_SELECTION,
                             WM_PE_DELETE_KEY, WM_PE_BEFORE_FOCUS, WM_PE_FOCUS_GAINED, WM_PE_GO_FIRST})
            OnMessage(message,
                      [this, message](WPARAM, LPARAM)
                      {
                          ++m_counts[message];
                          return 0;
                      });
    }
    // Keyed by message. Reading a message that never came through operator[] inserts and returns
    // 0, so tests can compare counts without looking the key up first.
    std::map<UINT, int> m_counts;
};

// Puts a control of the given type on top of a network fixture. Base has to supply SetUp,
// TearDown, m_model, m_pou and Kind(); as it is a template parameter, its members are reached
// through this-> or the using declaration below.
template <typename Base, typename Control> class ControlFixture : public Base
{
protected:
    // The order matters: the base fills m_pou, the view must exist as the control's parent, and
    // the control is created before it is initialized. Focus is set last, on a window already
    // exposed, because Key and Type send to the application's focus widget. A failed ASSERT here
    // makes GoogleTest skip the test body.
    void SetUp() override
    {
        Base::SetUp();
        m_view = std::make_unique<HostView>();
        m_ctrl = std::make_unique<Control>();
        m_ctrl->SetPouId(this->m_pou);
        ASSERT_TRUE(m_ctrl->Create(m_view.get(), 1000 + this->Kind()));
        ASSERT_TRUE(m_ctrl->Initialize(this->m_pou, 0, 0));
        m_ctrl->MoveWindow(CRect(21, 0, 880, 480), TRUE);
        QWidget* top = m_view->GetWidget();
        top->show();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top, 120000));
        m_ctrl->SetFocus();
        QApplication::processEvents();
    }
    // Undoes SetUp in reverse: the control goes before its parent view, and both go before the
    // base takes the network down.
    void TearDown() override
    {
        m_ctrl.reset();
        m_view.reset();
        Base::TearDown();
    }
    QWidget* Widget() const { return m_ctrl->GetWidget(); }
    // Sends the key to whatever has the focus, as a real keyboard would, so the same call reaches
    // the network, the operand editor or the instruction list. The control is the fallback when
    // nothing has the focus. Pending events are run before returning, so the caller can check the
    // result at once.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Widget();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // Has no fallback as Key has: some widget must hold the focus when this is called, normally
    // the open operand editor.
    void Type(const char* text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    // Picks the entry of the open instruction list whose instruction is the given one.
    void Choose(WORD instruction)
    {
        // A failed ASSERT in this helper leaves the helper but not the test that called it, so the
        // caller's own checks run on and may fail as well.
        PEInstructionList* list = m_ctrl->GetInstructionList();
        ASSERT_TRUE(list->IsWindowVisible());
        int found = -1;
        for (int i = 0; i < list->GetCount(); ++i)
        {
            // The instruction is in the low word of the item data, so the upper bits are masked
            // off before comparing. The loop does not stop at a match: if an instruction were
            // listed twice, the last entry would be picked.
            if ((list->GetItemData(i) & 0xFFFF) == instruction)
                found = i;
        }
        // The pick list opens on the focus; the user's Enter goes to it.
        ASSERT_GE(found, 0) << "instruction " << instruction << " not offered";
        list->SetCurSel(found);
        QTest::keyClick(list->GetWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Gives the address if there is one and otherwise the symbol, so a test compares against a
    // single text whichever way the operand was entered. The call is checked with EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    CString Operand(int row, int column, int line)
    {
        PE_OPERAND operand;
        EXPECT_EQ(m_model.GetOperand(this->m_pou, 0, GridOperand(row, column, line), operand), 0);
        return operand.address.IsEmpty() ? operand.symbol : operand.address;
    }
    void CursorTo(int row, int column, int line)
    {
        PEGraphicsCursor cursor(m_ctrl.get(), this->Kind(), this->m_pou, 0);
        cursor.SetCursorCellLine(GridCell(row, column), line);
    }

    using Base::m_model;
    // Declared before m_ctrl, so that the control is also destroyed first when the members are
    // released without TearDown.
    std::unique_ptr<HostView> m_view;
    std::unique_ptr<Control> m_ctrl;
};

using LadCtrlTest = ControlFixture<NetworkFixture, PELADCtrl>;
using FbdCtrlTest = ControlFixture<FbdNetworkFixture, PEFBDCtrl>;

// Builds a whole rung from the keyboard: a contact in column 0, a coil in column 3, and nothing
// placed in between. The two HORIZONTAL elements checked at the end must therefore come from the
// model.
TEST_F(LadCtrlTest, ContactAndCoilTypedByKeyboardGiveTheWiresBetweenThem)
{
    CursorTo(0, 0, 1);
    Key(Qt::Key_F4);
    EXPECT_EQ(m_ctrl->GetInstructionList()->GetFilter(), 1) << "F4 lists the contacts";
    Choose(kContact);
    EXPECT_EQ(Element(0, 0).graphic, CONTACT);
    // The cursor went on to the next cell; back on the contact, Enter opens its operand.
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    ASSERT_TRUE(m_ctrl->GetOperandEditor()->IsWindowVisible());
    Type("I0.0");
    Key(Qt::Key_Return);
    EXPECT_EQ(Operand(0, 0, 0), CString("I0.0"));

    ASSERT_EQ(QApplication::focusWidget(), Widget()) << "the last operand written, the network has the focus";
    CursorTo(0, 0, 1);
    // Three steps from column 0 end in column 3, which leaves columns 1 and 2 empty for the wires.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    Key(Qt::Key_F6);
    EXPECT_EQ(m_ctrl->GetInstructionList()->GetFilter(), 2) << "F6 lists the coils";
    Choose(kCoil);
    // The coil ends the rung: the cursor stays on it.
    GRID_CELL_LOCATION at;
    PEGraphicsCursor(m_ctrl.get(), Kind(), m_pou, 0).GetCursorCell(at);
    EXPECT_EQ(at.column, 3);
    // No Key_Left is needed here as it was after the contact, since the cursor is still on the
    // coil and Enter opens its operand directly.
    Key(Qt::Key_Return);
    Type("Q0.0");
    Key(Qt::Key_Return);

    EXPECT_EQ(Element(0, 1).graphic, HORIZONTAL);
    EXPECT_EQ(Element(0, 2).graphic, HORIZONTAL);
    EXPECT_EQ(Element(0, 3).graphic, COIL);
    EXPECT_EQ(Operand(0, 3, 0), CString("Q0.0"));
    EXPECT_TRUE(m_model.m_reports.empty());
    EXPECT_GT(m_view->m_counts[WM_PE_CURSOR_MOVED], 0);
}

TEST_F(LadCtrlTest, TypingALetterOpensTheOperandEditorWithIt)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    CursorTo(0, 0, 1);
    Key(Qt::Key_M);
    PEGraphicsOperandEditor* editor = m_ctrl->GetOperandEditor();
    ASSERT_TRUE(editor->IsWindowVisible());
    // QTest sends Key_M without Shift as a lower-case letter, hence "m". Just the first character
    // is compared, so anything the editor may add after it does not matter.
    EXPECT_EQ(editor->GetWindowText().Left(1), CString("m"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_NE(Operand(0, 0, 0).Left(1), CString("M")) << "Escape writes nothing";
}

// The pins are not assumed from a layout: the test asks the editor for its location before and
// after Tab, and later reads the operands back from exactly those two places.
TEST_F(LadCtrlTest, BoxOperandsTypedWithTabBetweenPins)
{
    CursorTo(0, 1, 1);
    Key(Qt::Key_F9);
    EXPECT_EQ(m_ctrl->GetInstructionList()->GetFilter(), 3);
    Choose(416);
    const GRID_MATRIX_ELEMENT box = Element(0, 1);
    ASSERT_TRUE(box.graphic == BOX_POWER || box.graphic == BOX_NO_POWER);
    // Placing the box moved the cursor past it, so one step back is needed before Enter can open a
    // pin.
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    ASSERT_TRUE(m_ctrl->GetOperandEditor()->IsWindowVisible());
    // Must be read while the editor is open on the first pin, because Tab moves the same editor to
    // another location.
    const GRID_OPERAND_LOCATION first = m_ctrl->GetOperandEditor()->GetLocation();
    Type("VW0");
    Key(Qt::Key_Tab);

    ASSERT_TRUE(m_ctrl->GetOperandEditor()->IsWindowVisible());
    const GRID_OPERAND_LOCATION second = m_ctrl->GetOperandEditor()->GetLocation();
    EXPECT_NE(first, second) << "Tab moves to the next pin";
    Type("VW2");
    Key(Qt::Key_Return);
    EXPECT_EQ(Operand(first.cell.row, first.cell.column, first.region), CString("VW0"));
    EXPECT_EQ(Operand(second.cell.row, second.cell.column, second.region), CString("VW2"));
    EXPECT_TRUE(m_model.m_reports.empty());
}

TEST_F(LadCtrlTest, ARealTypedIntoABoxUnderAGermanOrFrenchLocaleKeepsItsValue)
{
    // The program sets the C library's locale from the environment at start; there a German
    // strtod read 1.5 as 1.0 and the pin showed "1,0".
    CursorTo(0, 1, 1);
    Key(Qt::Key_F9);
    Choose(418); // MOVR
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    ASSERT_TRUE(m_ctrl->GetOperandEditor()->IsWindowVisible());
    // The editor is opened and cancelled just to learn where the box's input pin is; every later
    // round types into that location.
    const GRID_OPERAND_LOCATION in = m_ctrl->GetOperandEditor()->GetLocation();
    Key(Qt::Key_Escape);
    // Prefers the operand's value and falls back to its address, so the comparison works whichever
    // of the two fields holds the number.
    const auto value = [&]
    {
        PE_OPERAND operand;
        EXPECT_EQ(m_model.GetOperand(m_pou, 0, GridOperand(in.cell.row, in.cell.column, in.region), operand), 0);
        return operand.value.IsEmpty() ? operand.address : operand.value;
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            // The second pair checks that the exponent form is shown as a plain decimal number:
            // 2.5E-3 becomes 0.0025. Both texts go into the same pin under each locale, so every
            // entry overwrites the one before.
            for (auto [typed, shown] : {std::pair{"1.5", "1.5"}, {"2.5E-3", "0.0025"}})
            {
                m_ctrl->SetFocus();
                CursorTo(in.cell.row, in.cell.column, in.region);
                // The first character typed opens the operand editor with it; the rest go there.
                Type(std::string(typed, 1).c_str());
                ASSERT_TRUE(m_ctrl->GetOperandEditor()->IsWindowVisible()) << typed;
                // The rest of the text after its first character: for "2.5E-3", "2" has opened the
                // editor and ".5E-3" is typed here.
                Type(typed + 1);
                Key(Qt::Key_Return);
                EXPECT_EQ(value(), CString(shown)) << typed;
            }
        });
    EXPECT_TRUE(m_model.m_reports.empty());
}

TEST_F(LadCtrlTest, RefusedOperandLeavesTheNetworkUnchangedAndUndoRestores)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    // Gives the contact a known operand through the model, so that the check after the refusal can
    // tell the old text from a lost or half-written one.
    ASSERT_EQ(m_model.SetOperand(m_pou, 0, GridOperand(0, 0, 0), "I0.1"), 0);
    // The test model refuses exactly this text, which lets the test provoke a refusal without
    // depending on real address limits.
    m_model.m_refusedText = "I9.9";
    CursorTo(0, 0, 1);
    Key(Qt::Key_Return);
    Type("I9.9");
    Key(Qt::Key_Return);
    ASSERT_EQ(m_model.m_reports.size(), 1u) << "the refusal is shown";
    EXPECT_EQ(m_model.m_reports[0].textId, 4694u);
    EXPECT_EQ(Operand(0, 0, 0), CString("I0.1"));
    EXPECT_FALSE(m_ctrl->GetOperandEditor()->IsWindowVisible()) << "the refused text is not kept open";
    m_model.m_reports.clear();

    m_ctrl->SetFocus();
    CursorTo(0, 2, 1);
    Key(Qt::Key_F6);
    Choose(kCoil);
    ASSERT_EQ(Element(0, 2).graphic, COIL);
    m_ctrl->SetFocus();
    EXPECT_TRUE(m_ctrl->CanUndo());
    // One Undo takes back the coil and no more: the contact placed before it has to survive.
    m_ctrl->Undo();
    EXPECT_NE(Element(0, 2).graphic, COIL);
    EXPECT_EQ(Element(0, 0).graphic, CONTACT);
}

TEST_F(LadCtrlTest, ReadOnlyNetworkIgnoresEnter)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    m_model.m_bStatusOn = TRUE;
    CursorTo(0, 0, 1);
    // Counted after CursorTo, so that any message caused by placing the cursor is not mistaken for
    // a reaction to Enter.
    const int moves = m_view->m_counts[WM_PE_CURSOR_MOVED];
    Key(Qt::Key_Return);
    EXPECT_FALSE(m_ctrl->GetOperandEditor()->IsWindowVisible());
    EXPECT_EQ(m_view->m_counts[WM_PE_CURSOR_MOVED], moves) << "no tail";
    // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
    // they fail and teardown runs with the status off.
    m_model.m_bStatusOn = FALSE;
}

// The commands of a popup and of its submenus.
void CollectCommands(QMenu* menu, std::vector<UINT>& ids)
{
    // Walks the menu depth first. A submenu's title adds no id of its own, separators are skipped,
    // and an action without the zelCmd property would appear as 0.
    for (QAction* action : menu->actions())
    {
        if (action->menu())
            CollectCommands(action->menu(), ids);
        else if (!action->isSeparator())
            ids.push_back(action->property("zelCmd").toUInt());
    }
}

// The entries of the context menu at the cursor, as the popup would show them.
std::vector<UINT> MenuAt(PECodeGraphicsCtrl& ctrl)
{
    std::vector<UINT> ids;
    // The runner stands in for the popup, so no menu waits on the screen for input. It records the
    // entries and returns 0, so none of them is run as a chosen command.
    ZelPopupMenuRunner previous = ZelSetPopupMenuRunner(
        [&ids](QMenu* menu)
        {
            CollectCommands(menu, ids);
            return 0u;
        });
    // The point (-1, -1) is the Windows convention for a context menu opened from the keyboard,
    // which is why the menu belongs to the cursor and not to a mouse position.
    ctrl.OnContextMenu(&ctrl, CPoint(-1, -1));
    // The runner holds a reference to the local ids, so the previous one must be back in place
    // before this function returns.
    ZelSetPopupMenuRunner(previous);
    return ids;
}

bool Has(const std::vector<UINT>& ids, UINT id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(LadCtrlTest, ContextMenuOnAnOperandKeepsOnlyTheOperandEntries)
{
    // The menu is trimmed where a main frame translates it, as in the program.
    PEFakeShell shell;
    ASSERT_EQ(Place(0, 0, kContact), 0);
    CursorTo(0, 0, 0);
    const std::vector<UINT> onOperand = MenuAt(*m_ctrl);
    EXPECT_FALSE(Has(onOperand, ID_PE_NET_UNDO));
    EXPECT_FALSE(Has(onOperand, ID_PE_NET_CUT));
    EXPECT_FALSE(Has(onOperand, ID_PE_INSERT_ROW));
    EXPECT_TRUE(Has(onOperand, ID_PE_SELECT_SYMBOL));
    EXPECT_TRUE(Has(onOperand, ID_PE_OPTIONS));
    EXPECT_FALSE(Has(onOperand, ID_PE_WRITE)) << "no program status";

    // Column 5 was never filled, so the same call now yields the menu of an empty cell, with the
    // operand and network entries swapped.
    CursorTo(0, 5, 1);
    const std::vector<UINT> onEmpty = MenuAt(*m_ctrl);
    EXPECT_TRUE(Has(onEmpty, ID_PE_NET_UNDO));
    EXPECT_TRUE(Has(onEmpty, ID_PE_NET_PASTE));
    EXPECT_TRUE(Has(onEmpty, ID_PE_INSERT_ROW));
    EXPECT_FALSE(Has(onEmpty, ID_PE_SELECT_SYMBOL));
    EXPECT_FALSE(Has(onEmpty, ID_PE_TOGGLE_NEGATE)) << "a LAD network";
}

TEST_F(LadCtrlTest, ShortenedOperandArmsTheToolTipWithItsFullText)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(m_model.SetOperand(m_pou, 0, GridOperand(0, 0, 0), "Conveyor_Motor_Start"), 0);
    Widget()->repaint();
    const int width = PEGraphicsProperties::CellWidth();
    const int height = PEGraphicsProperties::LineHeight();
    m_ctrl->UpdateToolTip(0, width / 2, height / 2);
    EXPECT_TRUE(m_ctrl->GetToolTip()->IsEnabled());
    EXPECT_TRUE(m_ctrl->GetToolTip()->IsArmed());
    EXPECT_TRUE(m_ctrl->GetToolTip()->GetText().Find("Conveyor_Motor_Start") >= 0)
        << m_ctrl->GetToolTip()->GetText().GetString();
    // Nothing shortened in an empty cell: no tip.
    m_ctrl->UpdateToolTip(0, width * 6 + 3, height + 3);
    EXPECT_FALSE(m_ctrl->GetToolTip()->IsEnabled());
}

// A shown tip holds the mouse; a button anywhere, a key, the loss of the application's
// activation or a move off the tip hides it and gives the mouse back.
TEST_F(LadCtrlTest, AShownTipHidesOnButtonsKeysCancelModeAndLeavingIt)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(m_model.SetOperand(m_pou, 0, GridOperand(0, 0, 0), "Conveyor_Motor_Start"), 0);
    Widget()->repaint();
    const int width = PEGraphicsProperties::CellWidth();
    const int height = PEGraphicsProperties::LineHeight();
    PEToolTip* tip = m_ctrl->GetToolTip();
    // One way to hide a shown tip; the name is there for SCOPED_TRACE, so that a failure in the
    // common loop tells which case it was.
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    // The lambdas capture the locals by reference and run later, in the loop. The presses aim at
    // column 3, away from the operand the tip belongs to: any button has to hide the tip wherever
    // it lands.
    const Case cases[] = {
        {"left button on the network", [&] { QTest::mousePress(Widget(), Qt::LeftButton, {}, QPoint(width * 3, 2)); }},
        {"right button", [&] { QTest::mousePress(Widget(), Qt::RightButton, {}, QPoint(width * 3, 2)); }},
        {"middle button", [&] { QTest::mousePress(Widget(), Qt::MiddleButton, {}, QPoint(width * 3, 2)); }},
        {"a key", [&] { QTest::keyClick(Widget(), Qt::Key_Shift); }},
        {"cancel mode",
         [&]
         {
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QApplication::sendEvent(qApp, &deactivate);
         }},
        {"the mouse leaves the tip",
         [&]
         {
             // Sent straight to the tip's widget, which holds the mouse at this moment. The local
             // point (-50, -50) lies outside its rectangle, and the global point is mapped from it
             // so that the two agree.
             QMouseEvent move(QEvent::MouseMove, QPointF(-50, -50), tip->GetWidget()->mapToGlobal(QPointF(-50, -50)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(tip->GetWidget(), &move);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts each round one pixel aside, so the next call always hands in a changed position,
        // even though the previous round ended on the same spot.
        m_ctrl->UpdateToolTip(0, width / 2 + 1, height / 2);
        m_ctrl->UpdateToolTip(0, width / 2, height / 2);
        ASSERT_TRUE(tip->IsArmed());
        // Shown directly once it is armed, so the test does not have to wait for the tip to
        // appear.
        tip->Show();
        ASSERT_TRUE(tip->IsShown());
        EXPECT_TRUE(tip->HasCapture());
        // A static pointer to the tip now on screen. It must follow Show and Hide together with
        // the capture, which is why both are checked before and after each case.
        EXPECT_EQ(PEToolTip::s_pShown, tip);
        c.act();
        EXPECT_FALSE(tip->IsShown());
        EXPECT_FALSE(tip->HasCapture());
        EXPECT_EQ(PEToolTip::s_pShown, nullptr);
    }
    // Other messages leave the tip as it is.
    tip->Show();
    EXPECT_FALSE(tip->PreTranslateMessage(0x0200));
    EXPECT_TRUE(tip->IsShown());
    // Gives the mouse back before the fixture destroys the control that the tip belongs to.
    tip->Hide();
}

TEST_F(LadCtrlTest, GeometryOfTheNetworkPart)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int line = PEGraphicsProperties::LineHeight();
    EXPECT_EQ(m_ctrl->GetWidth(), 32 * width) << "32 cells whatever the network uses";
    EXPECT_EQ(m_ctrl->GetHeight(FALSE), 4 * line + 1)
        << "a new network's one row: three lines and the empty line below";
    // SetPosition changes the rectangle it is given: the left edge 5 becomes 21, the offset the
    // fixture also uses, and the right edge 300 becomes 640, the right edge of the clip.
    RECT rect{5, 10, 300, 200};
    RECT visible{};
    const RECT clip{0, 0, 640, 480};
    m_ctrl->SetPosition(&rect, &visible, &clip);
    EXPECT_EQ(rect.left, 21);
    EXPECT_EQ(rect.right, 640);
    ASSERT_EQ(Place(0, 0, kContact), 0);
    RECT shown{};
    m_ctrl->ShowLocation(&shown, 0, 0, 40, 0);
    EXPECT_EQ(shown.left, 31 * width) << "a column beyond the grid sizes column 31";
    // Both start at -1, which is no valid cell, so a hit test that left them untouched would fail
    // the checks. Points outside the grid are brought to the nearest cell: (-5, -5) gives row 0
    // and column 0, and x = 100000 gives column 31.
    int row = -1;
    int column = -1;
    m_ctrl->HitTestLocation(0, -5, -5, &row, &column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    m_ctrl->HitTestLocation(0, 100000, 3, &row, &column);
    EXPECT_EQ(column, 31);
}

TEST_F(LadCtrlTest, WideNetworkPrintsInStripsWithConnectors)
{
    for (int column = 0; column < 10; ++column)
        ASSERT_EQ(Place(0, column, kContact), 0) << column;
    BYTE rows = 0;
    BYTE columns = 0;
    BYTE draw = 0;
    ASSERT_EQ(m_model.GetNetworkDimensions(m_pou, 0, &rows, &columns, &draw), 0);
    // The network width is static and so shared by all tables in the process; it is kept here and
    // put back at the end of the test.
    const int previousWidth = PEGraphicsTable::NetworkWidth();
    PEGraphicsTable::SetNetworkWidth(3 * PEGraphicsProperties::CellWidth());
    PEGraphicsTable table(nullptr, Kind(), m_pou, 0, TRUE);
    // A width of three cells yields four columns per strip, so the ten contacts in columns 0 to 9
    // cannot fit into the first strip.
    ASSERT_EQ(table.ColumnsPerStrip(), 4);
    // StripCount counts the strips after the first, hence the + 1 in the row count below: with one
    // row and a StripCount of 2, the print has 1 * (2 + 1) + 1 = 4 rows.
    ASSERT_GT(table.StripCount(), 0);
    // The rows of all strips, and the empty row below them.
    EXPECT_EQ(m_ctrl->GetPrintRowCount(), rows * (table.StripCount() + 1) + 1);
    EXPECT_EQ(m_ctrl->GetPrintRowHeight(nullptr, 0), 3 * PEGraphicsProperties::LineHeight());

    CMemDC page(2400, 3000);
    // The page is filled with pure white first, since the search below takes any other colour as
    // ink.
    page.FillSolidRect(CRect(0, 0, 2400, 3000), RGB(255, 255, 255));
    page.SetPrinting(TRUE);
    m_ctrl->Draw(&page);
    EXPECT_TRUE(m_model.m_reports.empty());
    // Something is drawn in the second strip's rows: the network went on below the first.
    const QImage picture = page.ToImage();
    // Each row is three lines high, so the second strip begins 3 * rows line heights down. The 2
    // extra pixels keep the search off the border between the strips. It then covers the three
    // lines of the second strip's first row and stops at the first coloured pixel.
    const int secondStrip = 3 * rows * PEGraphicsProperties::LineHeight() + 2;
    bool inked = false;
    for (int y = secondStrip; y < secondStrip + 3 * PEGraphicsProperties::LineHeight() && !inked; ++y)
        for (int x = 0; x < picture.width() && !inked; ++x)
            inked = picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
    PEGraphicsTable::SetNetworkWidth(previousWidth);
}

TEST_F(LadCtrlTest, FunctionKeysListTheirOwnInstructions)
{
    struct Case
    {
        int key;
        WORD offered;
        WORD notOffered;
    };
    // Each key is tested with an instruction it must list and one it must not, so a list that
    // ignored its filter and showed everything would fail.
    for (const Case c :
         {Case{Qt::Key_F4, kContact, kCoil}, Case{Qt::Key_F6, kCoil, kContact}, Case{Qt::Key_F9, 416, kContact}})
    {
        m_ctrl->SetFocus();
        CursorTo(0, 0, 1);
        Key(c.key);
        PEInstructionList* list = m_ctrl->GetInstructionList();
        ASSERT_TRUE(list->IsWindowVisible());
        bool offered = false;
        bool other = false;
        for (int i = 0; i < list->GetCount(); ++i)
        {
            const WORD instruction = static_cast<WORD>(list->GetItemData(i) & 0xFFFF);
            offered = offered || instruction == c.offered;
            other = other || instruction == c.notOffered;
            // The contact is offered by F4 and ruled out for the other two keys, so this check
            // takes effect in the F4 round.
            if (instruction == kContact)
            {
                EXPECT_TRUE(list->GetText(i).Find("|") >= 0) << "instruction 20 keeps its picture in its name";
            }
        }
        EXPECT_TRUE(offered) << c.key;
        EXPECT_FALSE(other) << c.key;
        // The list has to be closed before the next round, because Key sends to the focus and an
        // open list would receive the next function key.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(list->IsWindowVisible());
    }
    EXPECT_EQ(Element(0, 0).graphic == CONTACT, false) << "Escape changes nothing";
}

TEST_F(LadCtrlTest, UpOnTheFirstRowLeavesTheNetwork)
{
    CursorTo(0, 0, 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(m_view->m_counts[WM_PE_LEAVE_UP], 1);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m_view->m_counts[WM_PE_GO_FIRST], 1);
}

// Replaces the system's drag loop, which would wait for real mouse input, by a runner that plays
// the drop target's calls at once on the same control.
class DragTest : public LadCtrlTest
{
protected:
    void SetUp() override
    {
        LadCtrlTest::SetUp();
        // Installed after the base set up m_ctrl, which the runner drives. It records the effects
        // offered and answered, so a test can check both after the mouse calls return.
        m_previousRunner = PECodeGraphicsCtrl::SetDragRunner(
            [this](PECodeGraphicsCtrl* source, COleDataSource& data, DROPEFFECT allowed)
            {
                (void)source;
                m_allowed = allowed;
                // Detach hands over the mime data, so it is owned here; the data object declared
                // after it is destroyed first and never outlives it.
                std::unique_ptr<QMimeData> mime(data.Detach());
                COleDataObject object(mime.get());
                object.SetFromThisProcess(m_bOwnProcess);
                m_ctrl->OnDragEnter(&object, 0, m_dropPoint);
                m_effect = m_ctrl->OnDragOver(&object, 0, m_dropPoint);
                // Keeps the order of an OLE drag: after enter and over comes either a drop, if the
                // target accepted, or a leave, but not both.
                if (m_effect != DROPEFFECT_NONE)
                    m_ctrl->OnDrop(&object, m_effect, m_dropPoint);
                else
                    m_ctrl->OnDragLeave();
                return m_effect;
            });
    }
    // The runner reaches m_ctrl through this fixture, so it is taken out before the base destroys
    // the control.
    void TearDown() override
    {
        PECodeGraphicsCtrl::SetDragRunner(m_previousRunner);
        LadCtrlTest::TearDown();
    }
    CPoint CellCentre(int row, int column, int line) const
    {
        const int width = PEGraphicsProperties::CellWidth();
        const int height = PEGraphicsProperties::LineHeight();
        return CPoint(column * width + width / 2, (row * 3 + line) * height + height / 2);
    }
    void DragWithMouse(CPoint from, CPoint to)
    {
        // Set before the mouse is pressed, because the runner takes its drop position from here
        // and not from the mouse event.
        m_dropPoint = to;
        QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
        QApplication::processEvents();
        // Built by hand so that it carries the left button as held. A move has no button of its
        // own, hence NoButton for the one that caused the event.
        QMouseEvent move(QEvent::MouseMove, QPointF(to.x, to.y), QPointF(to.x, to.y), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Widget(), &move);
        QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
        QApplication::processEvents();
    }

    PECodeGraphicsCtrl::DragRunner m_previousRunner;
    CPoint m_dropPoint;
    BOOL m_bOwnProcess = TRUE;
    // Stays 0 as long as the runner has not been called, which is how a test can tell that no drag
    // began.
    DROPEFFECT m_allowed = 0;
    DROPEFFECT m_effect = 0;
};

TEST_F(DragTest, ContactMovesToAnotherRowWithoutTouchingTheClipboard)
{
    // Row 0 also has contacts, one of them in the source's own column, so deleting the wrong cell
    // after the move would show up below.
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(Place(1, 0, kContact), 0);
    ASSERT_EQ(m_model.SetOperand(m_pou, 0, GridOperand(1, 0, 0), "I0.5"), 0);
    ASSERT_EQ(Place(0, 1, kContact), 0);
    QApplication::clipboard()->setText("the user's own text");
    m_model.m_reports.clear();

    DragWithMouse(CellCentre(1, 0, 1), CellCentre(0, 2, 1));
    EXPECT_EQ(m_allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(m_effect, DROPEFFECT_MOVE) << "same network, Ctrl up";
    EXPECT_EQ(Element(0, 2).graphic, CONTACT);
    EXPECT_EQ(Operand(0, 2, 0), CString("I0.5")) << "the operand travels with the element";
    EXPECT_NE(Element(1, 0).graphic, CONTACT) << "the source cell of this drag is gone";
    EXPECT_EQ(Element(0, 0).graphic, CONTACT) << "no other cell was deleted";
    EXPECT_EQ(QApplication::clipboard()->text(), QString("the user's own text"));
    EXPECT_TRUE(m_model.m_reports.empty());
}

TEST_F(DragTest, NoDragWithinFourteenPixels)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    const CPoint from = CellCentre(0, 0, 1);
    // Ten pixels on each axis is below fourteen, although the straight line between the points is
    // about 14.1 pixels long.
    DragWithMouse(from, CPoint(from.x + 10, from.y + 10));
    EXPECT_EQ(m_allowed, 0u);
}

TEST_F(DragTest, DragsFromAnotherProcessAreRefused)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    // The runner marks the data as foreign, so the target answers DROPEFFECT_NONE and gets a leave
    // instead of a drop. The source contact has to stay: a refused move must not delete anything.
    m_bOwnProcess = FALSE;
    DragWithMouse(CellCentre(0, 0, 1), CellCentre(0, 2, 1));
    EXPECT_EQ(m_effect, DROPEFFECT_NONE);
    EXPECT_EQ(Element(0, 0).graphic, CONTACT);
    EXPECT_NE(Element(0, 2).graphic, CONTACT);
}

TEST_F(DragTest, TextDropsOnlyOnAnOperand)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    // Lives on the stack and is merely lent to the data object, which is declared after it and so
    // is gone first.
    QMimeData mime;
    mime.setText("M0.3");
    COleDataObject object(&mime);
    object.SetFromThisProcess(FALSE);
    // Calls the drop target directly, without the runner. The text is marked as foreign and still
    // accepted, because the point is on an operand; over the empty cell in column 5 the same text
    // is refused.
    m_ctrl->OnDragEnter(&object, 0, CellCentre(0, 0, 0));
    EXPECT_EQ(m_ctrl->OnDragOver(&object, 0, CellCentre(0, 0, 0)), DROPEFFECT_COPY);
    m_ctrl->OnDrop(&object, DROPEFFECT_COPY, CellCentre(0, 0, 0));
    EXPECT_EQ(Operand(0, 0, 0), CString("M0.3"));
    EXPECT_EQ(m_ctrl->OnDragOver(&object, 0, CellCentre(0, 5, 1)), DROPEFFECT_NONE);
    m_ctrl->OnDragLeave();
}

TEST_F(LadCtrlTest, FailedModelCallWhilePaintingIsReportedOnceAfterThePaint)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(Place(1, 0, kContact), 0);
    // Lets paints that are still waiting run now, so they cannot add to the counters cleared
    // below.
    QApplication::processEvents();
    m_model.m_reports.clear();
    m_model.m_nElementReads = 0;
    m_model.m_nFailElementReads = static_cast<LONG>(0xA0000999);
    // repaint() paints before it returns, so the reports can be checked straight away.
    Widget()->repaint();
    ASSERT_EQ(m_model.m_reports.size(), 1u) << "one report for the paint, not one per cell";
    EXPECT_EQ(m_model.m_reports[0].status, static_cast<LONG>(0xA0000999));
    EXPECT_EQ(m_model.m_nElementReads, 1) << "the paint ended at the first failure";
    Widget()->repaint();
    EXPECT_EQ(m_model.m_reports.size(), 1u) << "the same failure again stays quiet";
    m_model.m_nFailElementReads = 0;
    // A paint without failure ends the silence about the repeated status, so the same status set
    // again below is reported a second time.
    Widget()->repaint();
    m_model.m_nFailElementReads = static_cast<LONG>(0xA0000999);
    Widget()->repaint();
    m_model.m_nFailElementReads = 0;
    EXPECT_EQ(m_model.m_reports.size(), 2u) << "after a good paint a new failure is shown again";
}

TEST_F(FbdCtrlTest, BoxesWithNegationAndAWireToASecondBox)
{
    CursorTo(0, 0, 0);
    Key(Qt::Key_F4);
    // The cursor was in cell (0, 0), but the box lands one row and one column further, at (1, 1).
    // F4 places it directly, with no instruction list to choose from.
    const GRID_MATRIX_ELEMENT first = Element(1, 1);
    ASSERT_TRUE(first.graphic == BOX_POWER || first.graphic == BOX_NO_POWER) << "F4 places AND in FBD";
    EXPECT_EQ(first.instId, kAnd);
    // The pin cursor stands on the first input; F11 negates it.
    CursorTo(1, 1, 0);
    PEGraphicsTickCursor tick(m_ctrl.get(), Kind(), m_pou, 0);
    // Takes the pin from the cell cursor just set; without it GetTick would have no pin to give
    // that belongs to this cell.
    ASSERT_TRUE(tick.SyncTickCursor());
    GRID_CELL_LOCATION pin;
    GRID_ALIGN side = 0;
    tick.GetTick(pin, side);
    EXPECT_EQ(side, GRID_ALIGN_LEFT);
    Key(Qt::Key_F11);
    EXPECT_EQ(Element(pin.row, pin.column).regions[0].tick1, GRID_TICK_NEGATION);

    // A second box two cells to the right of the output: the model draws the wire to it.
    CursorTo(1, 4, 0);
    Key(Qt::Key_F6);
    // With the first box at column 1 and this one at column 4, columns 2 and 3 are left for the
    // wire.
    EXPECT_EQ(Element(1, 4).instId, kOr);
    EXPECT_EQ(Element(1, 2).graphic, HORIZONTAL);
    EXPECT_EQ(Element(1, 3).graphic, HORIZONTAL);
    EXPECT_TRUE(m_model.m_reports.empty());
    // Undo takes the second box away again.
    m_ctrl->SetFocus();
    m_ctrl->Undo();
    EXPECT_NE(Element(1, 4).instId, kOr);
}
} // namespace
