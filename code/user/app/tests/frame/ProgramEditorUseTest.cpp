// The program editor as a new user drives it in the started program: an element left without
// its operand and a refused switch to STL, a compile with errors, undo across language
// switches, and deleting every network. Message boxes run a
// modal loop as the real ones do, so the windows repaint while a box is up.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <EditorFramework/PERulerCtrl.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <Sysbase/code/PdCellElement.h>
#include <Eventkeep/Eventkeep.h>
#include <testing/TypeKeys.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWheelEvent>
#include <QWindow>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using shelltest::ShellFrame;

// The warnings Qt writes when a window is painted under a painter that is still drawing or
// with one that is not active.
std::vector<std::string> g_paintWarnings;
QtMessageHandler g_previousHandler = nullptr;

void CatchPaintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("painter"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("paint device"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("endPaint"), Qt::CaseInsensitive))
        g_paintWarnings.push_back(message.toStdString());
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The lines STL shows for a network of a unit (defined below).
std::vector<std::string> NetworkLines(const Pd_ID& unit, unsigned short network);

// The box families the placement tests put in one network each.
struct BoxFamily
{
    const char* name;
    WORD id;
};
constexpr BoxFamily kBoxFamilies[] = {{"maths +I", 345},   {"move MOVW", 416},   {"convert BTI", 270},
                                      {"logic INVW", 381}, {"shift SHL_B", 470}, {"timer TON", 500},
                                      {"timer TOF", 502},  {"counter CTU", 310}};

class ProgramEditorUse : public ShellFrame
{
protected:
    // The networks of the box families compile without an error, show valid in each of the
    // views in turn with the lines STL showed first, and compile again without an error.
    void ExpectBoxNetworksCompileAndShowIn(std::initializer_list<UINT> views)
    {
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(m_main, errors, size, 0), 0);
        std::string events;
        int count = 0;
        LOG_GetNumEvents(&count);
        for (int i = 0; i < count; ++i)
        {
            char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            events += std::string(text) + "\n";
        }
        EXPECT_EQ(errors, 0) << events;

        std::vector<std::vector<std::string>> lines;
        ChooseMenu(ID_PD_VIEW_STL);
        RunModalLoop();
        for (unsigned short network = 0; network < std::size(kBoxFamilies); ++network)
        {
            lines.push_back(NetworkLines(m_main, network));
            EXPECT_FALSE(lines.back().empty()) << kBoxFamilies[network].name;
        }
        for (UINT view : views)
        {
            ChooseMenu(view);
            RunModalLoop();
            for (unsigned short network = 0; network < std::size(kBoxFamilies); ++network)
            {
                int valid = 0;
                ASSERT_EQ(PEGetModel().IsValidNet(m_main, network, valid), 0);
                std::string shown;
                for (const std::string& line : lines[network])
                    shown += line + " / ";

                EXPECT_NE(valid, 0) << kBoxFamilies[network].name << " in view " << view << ": " << shown;
            }
            EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
        }
        for (unsigned short network = 0; network < std::size(kBoxFamilies); ++network)
            EXPECT_EQ(NetworkLines(m_main, network), lines[network]) << kBoxFamilies[network].name;
        errors = 0xFFFF;
        ASSERT_EQ(POU_CompilePou(m_main, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
    }

    void SetUp() override
    {
        ShellFrame::SetUp();
        // A message box is modal: while it is up the event loop runs and the windows behind
        // it repaint. The shell's scripted answers stay.
        const ZelModalRunner shell = ZelSetModalRunner({});
        ZelSetModalRunner({shell.runDialog, [this, shell](const CString& text, const CString& caption, UINT type)
                           {
                               ++m_nBoxDepth;
                               RunModalLoop();
                               const int answer = shell.messageBox(text, caption, type);
                               --m_nBoxDepth;
                               return answer;
                           }});
        g_paintWarnings.clear();
        g_previousHandler = qInstallMessageHandler(CatchPaintWarnings);
    }

    void TearDown() override
    {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        ShellFrame::TearDown();
    }

    // What a modal box's own loop does while it is shown over the frame.
    void RunModalLoop()
    {
        if (!m_app)
            return;
        Window()->update();
        for (QWidget* w : Window()->findChildren<QWidget*>())
            if (w->isVisible())
                w->update();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The program editor on the main unit, shown, active and painted.
    void OpenMain()
    {
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        m_view = ActivateMainEditor();
        ASSERT_NE(m_view, nullptr);
        m_main = m_view->GetObjectId();
        RunModalLoop();
    }

    // The ladder control of the first network with the cursor on the cell of row 0, column 0.
    QWidget* FocusFirstCell()
    {
        PEBaseCtrl* part = m_view->GetPart(0, PE_PART_LAD);
        if (!part)
            return nullptr;
        CWnd* wnd = PEGetPartWnd(part);
        if (!wnd)
            return nullptr;
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        PEGraphicsCursor cursor(wnd, PE_PART_LAD, m_main, 0);
        cursor.SetCursorCellLine(GridCell(0, 0), 1);
        return wnd->GetWidget();
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    void Type(const char* text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    // The instruction with this id placed from the F9 list, by keys, at the first cell of the
    // main program's network 1 in FBD.
    void PlaceFbdBoxFromList(unsigned instruction)
    {
        PEBaseCtrl* part = m_view->GetPart(0, PE_PART_FBD);
        ASSERT_NE(part, nullptr);
        CWnd* wnd = PEGetPartWnd(part);
        auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(wnd);
        ASSERT_NE(ctrl, nullptr);
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        PEGraphicsCursor(wnd, PE_PART_FBD, m_main, 0).SetCursorCellLine(GridCell(0, 0), 0);
        Key(Qt::Key_F9);
        PEInstructionList* list = ctrl->GetInstructionList();
        ASSERT_TRUE(list->IsWindowVisible());
        int found = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemData(i) & 0xFFFF) == instruction)
                found = i;
        ASSERT_GE(found, 0);
        list->SetCurSel(found);
        QTest::keyClick(list->GetWidget(), Qt::Key_Return);
        RunModalLoop();
    }

    // A contact with the first operand at row 0, column 0 and a coil with the second at the
    // end of the rung; the operands typed as a user does.
    void PlaceContactAndCoil(const char* contact, const char* coil)
    {
        ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 0, 1), kContactId, 0, 0, &m_cell, &m_rect), 0);
        ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 3, 1), kCoilId, 0, 0, &m_cell, &m_rect), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
        for (const auto& [column, text] :
             {std::pair<int, const char*>{0, contact}, std::pair<int, const char*>{3, coil}})
        {
            QWidget* cell = FocusFirstCell();
            ASSERT_NE(cell, nullptr);
            PEGraphicsCursor(CWnd::FromWidget(cell), PE_PART_LAD, m_main, 0).SetCursorCellLine(GridCell(0, column), 1);
            Key(Qt::Key_Return);
            Type(text);
            Key(Qt::Key_Return);
        }
    }

    // Focuses the statement-list text of a network.
    bool FocusStl(int network)
    {
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_STL);
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd)
            return false;
        wnd->SetFocus();
        QApplication::processEvents();
        return QApplication::focusWidget() != nullptr;
    }

    CString BoxTexts() const
    {
        CString all;
        for (const shelltest::Box& box : m_boxes)
            all += box.text + " | ";
        return all;
    }

    std::string PaintWarnings() const
    {
        std::string all;
        for (const std::string& w : g_paintWarnings)
            all += w + "\n";
        return all;
    }

    // The main program with `count` networks ("LD I0.n" and "= Q0.n" each, the addresses named
    // in the symbol table, so that each network shows its symbol table), typed into the model in
    // STL, shown in a window of a fixed size in the language of `view`.
    void OpenLongProgram(int count, UINT view)
    {
        OpenMain();
        const Pd_ID symbols = PdGetObjectId(3003, 0);
        unsigned short rows = 0;
        ASSERT_EQ(SYM_GetNumberRows(symbols, rows), 0);
        if (rows < 16)
        {
            ASSERT_EQ(SYM_InsertRow(symbols, rows, static_cast<unsigned short>(16 - rows)), 0);
        }
        for (unsigned short bit = 0; bit < 8; ++bit)
        {
            for (const auto& [row, name, address] :
                 {std::tuple<unsigned short, std::string, std::string>{bit, "In" + std::to_string(bit),
                                                                       "I0." + std::to_string(bit)},
                  {static_cast<unsigned short>(8 + bit), "Out" + std::to_string(bit), "Q0." + std::to_string(bit)}})
            {
                ASSERT_EQ(SYM_SetName(symbols, row, name.c_str()), 0);
                ASSERT_EQ(SYM_SetValue(symbols, row, address.c_str()), 0);
            }
        }
        ChooseMenu(ID_PD_VIEW_STL);
        RunModalLoop();
        // The empty networks the new unit has, then networks added up to the count.
        unsigned short networks = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
        if (networks > count)
        {
            ASSERT_EQ(POU_DelNet(m_main, static_cast<unsigned short>(count), networks - count), 0);
        }
        for (int network = 0; network < count; ++network)
        {
            if (network >= networks)
            {
                ASSERT_EQ(POU_InsNet(m_main, static_cast<unsigned short>(network), 1), 0);
            }
            const std::string text = "LD I0." + std::to_string(network % 8) + "\r\n= Q0." + std::to_string(network % 8);
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(
                TXT_InsBlock(m_main, static_cast<unsigned short>(network), 0, 0, endLine, endColumn, text.c_str()), 0);
        }
        ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
        ASSERT_EQ(networks, count);
        Frame().RefreshAll(7);
        if (QMdiSubWindow* active = Frame().GetMdiArea()->activeSubWindow())
            active->showMaximized();
        Window()->resize(1280, 1000);
        RunModalLoop();
        if (view != ID_PD_VIEW_STL)
            ChooseLanguageAfterEdits(view);
        RunModalLoop();
        ASSERT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }

    // The part whose window has the keys; null when none has them.
    static PEBaseCtrl* FocusedPart()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? dynamic_cast<PEBaseCtrl*>(CWnd::FromWidget(focus)) : nullptr;
    }

    // Where a click into the code of a network goes, in the code's own window: in LAD and FBD
    // the first row between its first two cells, in STL the first line. Null when that point of
    // the network is not on the screen.
    std::optional<std::pair<QWidget*, QPoint>> CodePoint(int network) const
    {
        PEBaseCtrl* part = m_view->GetPart(network, m_view->GetCodeKindOfEditor());
        if (!part)
            return std::nullopt;
        QWidget* widget = PEGetPartWnd(part)->GetWidget();
        PEGraphicsProperties metrics(part->GetKind());
        const QPoint at = part->GetKind() == PE_PART_STL
                              ? QPoint(40, 8)
                              : QPoint(PEGraphicsProperties::CellWidth(), PEGraphicsProperties::LineHeight() / 2);
        const QPoint onView = widget->mapTo(m_view->GetWidget(), at);
        if (!widget->isVisible() || !QRect(0, 0, m_view->GetViewWidth(), m_view->GetViewHeight()).contains(onView))
            return std::nullopt;
        return std::make_pair(widget, at);
    }

    // The first network whose code can be clicked on the screen.
    int FirstNetworkOnScreen() const
    {
        for (int network = m_view->GetFirstLaidOut(); network <= m_view->GetLastVisible(); ++network)
            if (CodePoint(network))
                return network;
        return -1;
    }

    // A click into the code of a network shown on the screen.
    void ClickIntoCode(int network)
    {
        const auto point = CodePoint(network);
        ASSERT_TRUE(point) << "network " << network + 1 << " is not on the screen";
        const auto [widget, at] = *point;
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        RunModalLoop();
        // A click on an operand opens its editor: Escape leaves it, the cursor in the network.
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            Key(Qt::Key_Escape);
        RunModalLoop();
    }

    // The open unit shown in another language, the cursor put into the code by a click and taken
    // to the top by Ctrl+Home.
    void ToTheTopIn(UINT view)
    {
        ChooseLanguageAfterEdits(view);
        RunModalLoop();
        ClickIntoCode(FirstNetworkOnScreen());
        Key(Qt::Key_Home, Qt::ControlModifier);
        RunModalLoop();
    }

    // The cursor is in this network (0-based) and on the screen: the part with the keys is the
    // network's, the view's cursor says so, the cursor's rectangle lies inside the view, and the
    // label at the window's foot names the network.
    void ExpectCursorShownIn(int network, int kind = 0)
    {
        RunModalLoop();
        PEBaseCtrl* part = FocusedPart();
        ASSERT_NE(part, nullptr) << "no part of the editor has the keys";
        EXPECT_EQ(part->GetNetwork(), network) << "the part with the keys";
        EXPECT_EQ(m_view->GetCursor().network, network) << "the view's cursor";
        RECT cursor{};
        part->GetCursorRect(&cursor);
        const int top = m_view->GetTable().PartTop(part->GetNetwork(), part->GetKind()) + cursor.top -
                        m_view->GetTable().GetScrollPos(TRUE);
        EXPECT_GE(top, 0) << "the cursor is above the view";
        EXPECT_LE(top + (cursor.bottom - cursor.top), m_view->GetViewHeight()) << "the cursor is below the view";
        QWidget* widget = PEGetPartWnd(part)->GetWidget();
        const QRect onView(widget->mapTo(m_view->GetWidget(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(widget->isVisible() && onView.intersects(m_view->GetWidget()->rect()))
            << "the part with the keys is off the screen";
        if (kind != 0)
        {
            EXPECT_EQ(part->GetKind(), kind);
        }
        CString label;
        if (kind != PE_PART_POU_COMMENT)
            label.Format("%s %d", PdLoadText(10916).GetString(), network + 1);
        EXPECT_EQ(Frame().GetPaneTextById(ID_PD_PANE_POS1), label) << "the label at the foot";
    }

    PdEditorView* m_view = nullptr;
    Pd_ID m_main;
    int m_nBoxDepth = 0;
    GRID_CELL_LOCATION m_cell;
    GRID_RECTANGLE m_rect;
    static constexpr WORD kContactId = 20;
    static constexpr WORD kCoilId = 27;
    // Edit > Delete > Selection.
    static constexpr UINT kEditDeleteSelection = 33269;
};

// F4, three times Down and Enter put a contact without its operand ("??.?") into the first
// network; View > STL refuses to show that network with a box. While the box is up the editor
// repaints, and after it the program goes on: no painter is used outside its paint.
TEST_F(ProgramEditorUse, ARefusedSwitchToStlPaintsWithoutAStalePainter)
{
    Start();
    OpenMain();
    ASSERT_NE(FocusFirstCell(), nullptr);
    Key(Qt::Key_F4);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    GRID_MATRIX_ELEMENT element;
    ASSERT_EQ(GRID_GetElement(m_main, 0, GridCell(0, 0), &element), 0);
    ASSERT_EQ(element.graphic, CONTACT);
    for (int i = 0; i < 4; ++i)
        m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_VIEW_STL);
    RunModalLoop();
    RunModalLoop();
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
    // A network that STL cannot show is no failure of the text: no box with a bare code, and
    // none at every repaint.
    for (const shelltest::Box& box : m_boxes)
        EXPECT_EQ(box.text.Find("0x"), -1) << "a box shows its text, not a code: " << box.text.GetString();
    EXPECT_LE(m_boxes.size(), 1u) << BoxTexts().GetString();
}

// A contact on I0.8 and a coil on Q99.9 do not compile: each is refused with a box as it is
// entered and kept, Compile All reports them with a box, and the networks repaint under
// those boxes and after them without a stale painter.
TEST_F(ProgramEditorUse, CompileAllWithErrorsPaintsWithoutAStalePainter)
{
    Start();
    OpenMain();
    ASSERT_NE(FocusFirstCell(), nullptr);
    m_answers.push_back(IDOK);
    m_answers.push_back(IDOK);
    PlaceContactAndCoil("I0.8", "Q99.9");
    ASSERT_EQ(m_boxes.size(), 2u) << BoxTexts().GetString();
    m_boxes.clear();
    for (int i = 0; i < 4; ++i)
        m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_PLC_COMPILE_ALL);
    RunModalLoop();
    RunModalLoop();
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
}

// The cursor keys in the first network, as the user enters a rung: F4 and a contact, then Left,
// Right and Enter on the contact. Whatever the view measures meanwhile, what covers the first
// network's rung on the screen stays the first network's own control (a control used to
// measure networks came over it, and the network area showed blank there).
TEST_F(ProgramEditorUse, TheCursorKeysLeaveTheFirstNetworkOnTheScreen)
{
    Start();
    OpenMain();
    QWidget* ladder = FocusFirstCell();
    ASSERT_NE(ladder, nullptr);
    QWidget* view = m_view->GetWidget();
    const QPoint rung = ladder->mapTo(view, QPoint(ladder->width() / 2, 20));
    ASSERT_TRUE(view->rect().contains(rung));
    const auto shownAtRung = [&](const char* what)
    {
        QWidget* shown = view->childAt(rung);
        EXPECT_TRUE(shown == ladder || (shown && ladder->isAncestorOf(shown)))
            << what << ": " << (shown ? shown->metaObject()->className() : "nothing") << " at the rung";
        const CWnd* wnd = shown ? CWnd::FromWidget(shown) : nullptr;
        const auto* part = dynamic_cast<const PEBaseCtrl*>(wnd);
        if (part && shown != ladder)
        {
            EXPECT_EQ(part->GetNetwork(), 0) << what;
        }
    };
    Key(Qt::Key_F4);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    shownAtRung("a contact placed");
    const struct
    {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_Left, "Left"},
                {Qt::Key_Right, "Right"},
                {Qt::Key_Left, "Left again"},
                {Qt::Key_Return, "Enter on the contact"},
                {Qt::Key_Escape, "Escape"}};
    for (const auto& k : keys)
    {
        Key(k.key);
        RunModalLoop();
        shownAtRung(k.name);
    }
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// Every tab's view of the program editor draws against its frame's one ruler: the control the
// frame finds by the ruler's id, also for a view made after the frame.
TEST_F(ProgramEditorUse, EveryViewHasItsFramesRuler)
{
    Start();
    OpenMain();
    auto* frame = dynamic_cast<PdChildFrame*>(m_view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CWnd* byId = frame->GetDlgItem(1000);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId, &frame->m_Ruler);
    EXPECT_EQ(m_view->GetRuler(), static_cast<PdPageRuler*>(&frame->m_Ruler));
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    tabs->ActivateTabAndFocus(1, 1);
    QApplication::processEvents();
    auto* other = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, m_view);
    EXPECT_EQ(other->GetRuler(), static_cast<PdPageRuler*>(&frame->m_Ruler));
}

// Edit > Delete with every network selected leaves the unit one empty network, as the Delete
// key does.
TEST_F(ProgramEditorUse, DeletingEveryNetworkLeavesOneEmptyNetwork)
{
    Start();
    OpenMain();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(POU_InsNet(m_main, 0, 1), 0);
    ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 0, 1), kContactId, 0, 0, &m_cell, &m_rect), 0);
    Frame().RefreshAll(7);
    QApplication::processEvents();
    ASSERT_NE(FocusFirstCell(), nullptr);
    m_view->OnSelectAll();
    ASSERT_TRUE(m_view->HasRange());
    // Edit > Delete > Selection, as the frame routes it to the active editor.
    Frame().UpdateCommandUI();
    Frame().SendMessage(WM_COMMAND, kEditDeleteSelection, 0);
    QApplication::processEvents();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(networks, 1);
    GRID_MATRIX_ELEMENT element;
    EXPECT_NE(GRID_GetElement(m_main, 0, GridCell(0, 0), &element) == 0 && element.graphic == CONTACT, true)
        << "the network left is a new, empty one";
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// Ladder edits, then STL, FBD and STL again, everything selected and deleted, and Ctrl+Z
// pressed 25 times: the program stays up, and every network of the unit reads as text and as a
// grid.
TEST_F(ProgramEditorUse, UndoAcrossLanguageSwitchesKeepsTheUnitConsistent)
{
    Start();
    OpenMain();
    ASSERT_NE(FocusFirstCell(), nullptr);
    PlaceContactAndCoil("I0.0", "Q0.0");
    // The first switch asks before it ends the undo list; the others find nothing to undo.
    m_answers = {IDOK};
    for (UINT command : {ID_PD_VIEW_STL, ID_PD_VIEW_FBD, ID_PD_VIEW_STL})
    {
        ChooseMenu(command);
        QApplication::processEvents();
    }
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
    m_boxes.clear();
    ASSERT_TRUE(FocusStl(0));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    for (int i = 0; i < 25; ++i)
    {
        if (!QApplication::focusWidget())
            m_view->GetWidget()->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
    }
    RunModalLoop();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    ASSERT_GE(networks, 1);
    EXPECT_EQ(m_view->GetNetworkCount(), networks) << "the editor shows the unit's networks";
    // Every network reads: as text, or as a network without lines (one kept in its graphic
    // language or an empty one).
    for (unsigned short network = 0; network < networks; ++network)
    {
        int lines = 0;
        const long status = TXT_GetLineCount(m_main, network, lines);
        EXPECT_TRUE(status == 0 || static_cast<LONG>(status) == static_cast<LONG>(0xA00007D4))
            << network << ": " << status;
    }
    for (UINT command : {ID_PD_VIEW_LADDER, ID_PD_VIEW_FBD})
    {
        ChooseMenu(command);
        RunModalLoop();
    }
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
}

// Ladder edits, then View > STL, FBD and LAD: showing the unit in another language is no edit
// to undo. Twenty Ctrl+Z after the switches change nothing: every network is still drawn in
// the ladder editor (none is put back into a language shown before) and the rung stays.
TEST_F(ProgramEditorUse, UndoAfterTheLanguageSwitchesLeavesEveryNetworkShown)
{
    Start();
    OpenMain();
    ASSERT_NE(FocusFirstCell(), nullptr);
    PlaceContactAndCoil("I0.0", "Q0.0");
    int available = 0;
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    EXPECT_NE(available, 0) << "the typed operands are steps to undo";
    m_answers = {IDOK};
    for (UINT command : {ID_PD_VIEW_STL, ID_PD_VIEW_FBD, ID_PD_VIEW_LADDER})
    {
        ChooseMenu(command);
        RunModalLoop();
    }
    ASSERT_EQ(m_boxes.size(), 1u) << "the first switch asks before it ends the undo list; " << BoxTexts().GetString();
    m_boxes.clear();
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    EXPECT_EQ(available, 0) << "the conversions are on the undo list";
    ASSERT_NE(FocusFirstCell(), nullptr);
    for (int i = 0; i < 20; ++i)
    {
        if (!QApplication::focusWidget())
            m_view->GetWidget()->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
    }
    RunModalLoop();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    for (unsigned short network = 0; network < networks; ++network)
    {
        int valid = 0;
        ASSERT_EQ(PEGetModel().IsValidNet(m_main, network, valid), 0) << network;
        EXPECT_NE(valid, 0) << "network " << network + 1 << " is not drawn in the ladder editor";
    }
    GRID_MATRIX_ELEMENT element;
    ASSERT_EQ(GRID_GetElement(m_main, 0, GridCell(0, 0), &element), 0);
    EXPECT_EQ(element.graphic, CONTACT);

    // An edit after the switches is undone: the contact leaves network 3.
    ASSERT_GE(networks, 3);
    ASSERT_EQ(GRID_SetElementInst(m_main, 2, GridOperand(0, 0, 1), kContactId, 0, 0, &m_cell, &m_rect), 0);
    Frame().RefreshAll(7);
    QApplication::processEvents();
    ASSERT_NE(FocusFirstCell(), nullptr);
    Key(Qt::Key_Z, Qt::ControlModifier);
    RunModalLoop();
    EXPECT_FALSE(GRID_GetElement(m_main, 2, GridCell(0, 0), &element) == 0 && element.graphic == CONTACT)
        << "the contact is still in network 3";
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
}

// A box placed in FBD with the keys, then View > Ladder: the switch compiles the units, which
// ends their undo lists, so the user is asked first. Cancel keeps FBD and the step, and
// Edit > Undo takes the box back; OK switches, and nothing before the switch is left to undo.
TEST_F(ProgramEditorUse, ASwitchAsksBeforeItEndsTheUndoList)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_FBD);
    RunModalLoop();
    ASSERT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    const int fbd = PdGetEditor();
    // The cells of network 1 that hold an element.
    auto elements = [&]
    {
        int count = 0;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                GRID_MATRIX_ELEMENT element;
                count += GRID_GetElement(m_main, 0, GridCell(row, column), &element) == 0 && element.graphic != 0;
            }
        return count;
    };
    ASSERT_EQ(elements(), 0);
    // MOVW from the F9 list at the first cell of network 1.
    auto placeBox = [&]
    {
        PlaceFbdBoxFromList(416);
        if (HasFatalFailure())
            return;
        ASSERT_GT(elements(), 0) << "no box placed";
        int available = 0;
        ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
        ASSERT_NE(available, 0);
    };
    placeBox();
    if (HasFatalFailure())
        return;
    const std::string question(PdLoadText(16950).GetString());

    m_answers = {IDCANCEL};
    ChooseMenu(ID_PD_VIEW_LADDER);
    RunModalLoop();
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
    EXPECT_EQ(std::string(m_boxes[0].text.GetString()), question);
    EXPECT_EQ(PdGetEditor(), fbd) << "the refused switch changed the language";
    ChooseMenu(ID_PD_EDIT_UNDO);
    RunModalLoop();
    EXPECT_EQ(elements(), 0) << "Undo did not take the box back";
    m_boxes.clear();

    placeBox();
    if (HasFatalFailure())
        return;
    m_answers = {IDOK};
    ChooseMenu(ID_PD_VIEW_LADDER);
    RunModalLoop();
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
    EXPECT_EQ(std::string(m_boxes[0].text.GetString()), question);
    EXPECT_NE(PdGetEditor(), fbd);
    int available = 1;
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    EXPECT_EQ(available, 0);
    m_boxes.clear();
    // Nothing to undo now: the next switch asks nothing.
    ChooseMenu(ID_PD_VIEW_FBD);
    RunModalLoop();
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    EXPECT_EQ(PdGetEditor(), fbd);
}

// A double click on a network's number selects the network as the desktop delivers it: press,
// release, the double click and its release (the release must not end the selection it made);
// a single click on the number afterwards ends it and puts the caret in the title.
TEST_F(ProgramEditorUse, ADoubleClickOnTheNetworkNumberSelectsTheNetwork)
{
    Start();
    OpenMain();
    // The unit's start on the screen (the window keeps the size and place a test before left
    // it), then the first network whose number can be seen.
    Window()->resize(1280, 1000);
    ASSERT_NE(FocusFirstCell(), nullptr);
    Key(Qt::Key_Home, Qt::ControlModifier);
    RunModalLoop();
    PEBaseCtrl* number = nullptr;
    QWidget* widget = nullptr;
    QPoint at;
    for (int network = 0; network < m_view->GetNetworkCount() && !number; ++network)
    {
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_NET_NUMBER);
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd)
            continue;
        QWidget* w = wnd->GetWidget();
        const QPoint point = w->mapTo(w->window(), QPoint(10, w->height() / 2));
        if (w->isVisible() && w->window()->childAt(point) == w)
        {
            number = part;
            widget = w;
            at = point;
        }
    }
    ASSERT_NE(number, nullptr) << "no network number on the screen";
    // Through the top-level window, as the window system's events come: the toolkit finds the
    // widget under the pointer and hands what it does not take to the parents.
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_TRUE(m_view->HasRange()) << "the release after the double click ended the selection";
    EXPECT_NE(number->IsSelected(), FALSE);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_FALSE(m_view->HasRange());
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// The cursor moved along a rung past the right edge of the view: the view scrolls, and the
// rung scrolls with the titles and comments (the ladder drew its cells from a scroll bar the
// view does not move, so the rung stood still and the cursor went out of sight).
TEST_F(ProgramEditorUse, TheRungScrollsWithTheViewWhenTheCursorPassesItsRightEdge)
{
    Start();
    OpenMain();
    Window()->resize(1000, 800);
    RunModalLoop();
    QWidget* cell = FocusFirstCell();
    ASSERT_NE(cell, nullptr);
    PEBaseCtrl* title = m_view->GetPart(0, PE_PART_TITLE);
    PEBaseCtrl* ladder = m_view->GetPart(0, PE_PART_LAD);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(ladder, nullptr);
    QWidget* titleWidget = PEGetPartWnd(title)->GetWidget();
    const int titleLeft = titleWidget->x();
    EXPECT_EQ(ladder->GetScrollPosition(FALSE), 0);
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Right);
    RunModalLoop();
    const int scrolled = titleLeft - titleWidget->x();
    ASSERT_GT(scrolled, 0) << "the view did not scroll to the cursor";
    EXPECT_EQ(ladder->GetScrollPosition(FALSE), scrolled) << "the rung stands still while the titles scroll";
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// The lines of a network's text, each with its runs of blanks squeezed to one.
std::vector<std::string> NetworkLines(const Pd_ID& unit, unsigned short network)
{
    std::vector<std::string> lines;
    int count = 0;
    if (TXT_GetLineCount(unit, network, count) != 0)
        return lines;
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        if (TXT_GetLines(unit, network, i, line) != 0)
            continue;
        std::string squeezed;
        for (char c : std::string(line.m_strBlock.GetString()))
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' '))
                squeezed += c == '\t' ? ' ' : c;
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        if (!squeezed.empty())
            lines.push_back(squeezed);
    }
    return lines;
}

// "LD I0.0", Enter and "= Q0.0" typed key by key into an STL network: Ctrl+Z takes back the
// second line whole, a second Ctrl+Z the first line's typing; the undo list of another unit,
// edited before, keeps its step.
TEST_F(ProgramEditorUse, CtrlZInStlUndoesALineNotACharacter)
{
    Start();
    OpenMain();
    // The view shows STL first: switching the view converts the units and drops their lists.
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    Pd_ID sub;
    ASSERT_EQ(TAB_Insert(1001, sub), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(sub, 0, 0, 0, endLine, endColumn, "LD I0.1\r\n= Q0.1"), 0);
    const std::vector<std::string> subLines = NetworkLines(sub, 0);
    ASSERT_TRUE(FocusStl(0));
    Type("LD I0.0");
    Key(Qt::Key_Return);
    Type("= Q0.0");
    RunModalLoop();
    ASSERT_EQ(NetworkLines(m_main, 0), (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    ASSERT_TRUE(m_boxes.empty()) << BoxTexts().GetString();

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NetworkLines(m_main, 0), std::vector<std::string>{"LD I0.0"});
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    if (!QApplication::focusWidget())
        m_view->GetWidget()->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NetworkLines(m_main, 0), std::vector<std::string>{});

    // The other unit's text and its undo step are as they were.
    EXPECT_EQ(NetworkLines(sub, 0), subLines);
    int available = 0;
    ASSERT_EQ(TAB_IsUndoAvailable(sub, available), 0);
    EXPECT_EQ(available, 1);
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// Three counters typed in STL, one a network, shown in the ladder editor: each is a counter box
// with its loads on the power inputs, the counter above the box and the preset beside its pin,
// painted without a failure (the preset's place was refused and the program ended with an
// internal error). The counter above the box takes a new operand typed over it; Compile All
// finds no error; STL and FBD give the typed lines back.
TEST_F(ProgramEditorUse, CountersFromStlPaintAsBoxesInLadder)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    const std::vector<std::vector<std::string>> networks = {
        {"LD I0.0", "LD I0.1", "CTU C0, 5"},
        {"LD I0.2", "LD I0.3", "CTD C1, 3"},
        {"LD I0.4", "LD I0.5", "LD I0.6", "CTUD C2, 7"},
    };
    unsigned short count = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, count), 0);
    ASSERT_GE(count, networks.size());
    for (unsigned short network = 0; network < networks.size(); ++network)
    {
        std::string text;
        for (const std::string& line : networks[network])
            text += line + "\r\n";
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, network, 0, 0, endLine, endColumn, CString(text.c_str())), 0);
    }
    // The typed lines are steps to undo: the switch asks before it ends them.
    m_answers = {IDOK};
    ChooseMenu(ID_PD_VIEW_LADDER);
    RunModalLoop();
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
    m_boxes.clear();
    Window()->resize(1200, 1000);
    if (QMdiSubWindow* active = Frame().GetMdiArea()->activeSubWindow())
        active->showMaximized();
    RunModalLoop();
    const char* const counters[] = {"C0", "C1", "C2"};
    const char* const presets[] = {"5", "3", "7"};
    for (unsigned short network = 0; network < networks.size(); ++network)
    {
        SCOPED_TRACE(network + 1);
        int valid = 0;
        ASSERT_EQ(PEGetModel().IsValidNet(m_main, network, valid), 0);
        EXPECT_NE(valid, 0) << "the counter's network is a ladder network";
        // The box stands right of the load contacts and their wire; its counter is above it,
        // its preset beside the pin under the power inputs.
        const BYTE powers = network == 2 ? 3 : 2;
        GRID_MATRIX_ELEMENT element;
        ASSERT_EQ(GRID_GetElement(m_main, network, GridCell(0, 2), &element), 0);
        EXPECT_EQ(element.graphic, BOX_POWER);
        OPERAND_ELEMENT operand;
        ASSERT_EQ(GRID_GetOperand(m_main, network, GridOperand(0, 2, 0), operand), 0);
        EXPECT_EQ(operand.address, CString(counters[network]));
        ASSERT_EQ(GRID_GetOperand(m_main, network, GridOperand(powers, 1, 0), operand), 0);
        EXPECT_EQ(operand.value, CString(presets[network]));
        // Each network's rung painted as the view paints it, scrolled into view or not.
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_LAD);
        CWnd* rung = part ? PEGetPartWnd(part) : nullptr;
        ASSERT_NE(rung, nullptr);
        const std::string name = "counters_ladder_network" + std::to_string(network + 1);
        shelltest::Screenshot(rung->GetWidget(), name.c_str());
        RunModalLoop();
    }
    shelltest::Screenshot(Window(), "counters_ladder");
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();

    // C0 typed over the first counter as a user does: the cursor on the box, Enter, the name.
    QWidget* cell = FocusFirstCell();
    ASSERT_NE(cell, nullptr);
    PEGraphicsCursor(CWnd::FromWidget(cell), PE_PART_LAD, m_main, 0).SetCursorCellLine(GridCell(0, 2), 0);
    Key(Qt::Key_Return);
    Type("C9");
    Key(Qt::Key_Return);
    RunModalLoop();
    OPERAND_ELEMENT typed;
    ASSERT_EQ(GRID_GetOperand(m_main, 0, GridOperand(0, 2, 0), typed), 0);
    EXPECT_EQ(typed.address, CString("C9"));
    shelltest::Screenshot(Window(), "counters_ladder_edited");
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();

    ChooseMenu(ID_PD_PLC_COMPILE_ALL);
    RunModalLoop();
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(m_main, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);

    std::vector<std::vector<std::string>> expected = networks;
    expected[0].back() = "CTU C9, 5";
    for (UINT view : {ID_PD_VIEW_STL, ID_PD_VIEW_FBD, ID_PD_VIEW_STL})
    {
        ChooseMenu(view);
        RunModalLoop();
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }
    shelltest::Screenshot(Window(), "counters_stl_after_fbd");
    for (unsigned short network = 0; network < networks.size(); ++network)
        EXPECT_EQ(NetworkLines(m_main, network), expected[network]) << network + 1;
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
}

// Keywords and text typed key by key on a line of their own between two lines of an STL
// network: after every key the line shows what was typed so far and nothing else changes,
// neither the other lines nor the network after it nor the number of networks; Backspace
// takes the characters back the same way. "NETWORK" no longer vanishes at its K, with the
// caret jumping into the line before it; ended by Return, it starts a network there.
TEST_F(ProgramEditorUse, TypingAKeywordInStlChangesOnlyTheLineBeingTyped)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 1, 0, 0, endLine, endColumn, "LD I0.5\r\n= Q0.5"), 0);
    const std::vector<std::string> second = NetworkLines(m_main, 1);
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    ASSERT_TRUE(FocusStl(0));
    Type("LD I0.0");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Type("= Q0.0");
    Key(Qt::Key_Up);
    RunModalLoop();
    ASSERT_EQ(NetworkLines(m_main, 0), (std::vector<std::string>{"LD I0.0", "= Q0.0"}));

    for (const std::string text :
         {"NETWORK", "NETWORK 2", "TITLE=step one", "SBR 0", "INT 1", "MEND", "RET", "LSCR S0.1", "// a note"})
    {
        SCOPED_TRACE(text);
        std::vector<std::string> prefixes;
        for (size_t n = 1; n <= text.size(); ++n)
        {
            Type(text.substr(n - 1, 1).c_str());
            prefixes.push_back(text.substr(0, n));
            std::string shown = prefixes.back();
            while (!shown.empty() && shown.back() == ' ')
                shown.pop_back();
            ASSERT_EQ(NetworkLines(m_main, 0), (std::vector<std::string>{"LD I0.0", shown, "= Q0.0"}));
            unsigned short now = 0;
            ASSERT_EQ(POU_GetNetCnt(m_main, now), 0);
            ASSERT_EQ(now, networks);
            ASSERT_EQ(NetworkLines(m_main, 1), second);
        }
        for (size_t n = text.size(); n > 0; --n)
        {
            Key(Qt::Key_Backspace);
            std::vector<std::string> expected = {"LD I0.0", text.substr(0, n - 1), "= Q0.0"};
            while (!expected[1].empty() && expected[1].back() == ' ')
                expected[1].pop_back();
            if (expected[1].empty())
                expected.erase(expected.begin() + 1);
            ASSERT_EQ(NetworkLines(m_main, 0), expected);
            unsigned short now = 0;
            ASSERT_EQ(POU_GetNetCnt(m_main, now), 0);
            ASSERT_EQ(now, networks);
        }
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }

    // Ended by Return, the header starts the next network at its line.
    Type("NETWORK");
    Key(Qt::Key_Return);
    RunModalLoop();
    unsigned short now = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, now), 0);
    EXPECT_EQ(now, networks + 1);
    EXPECT_EQ(NetworkLines(m_main, 0), std::vector<std::string>{"LD I0.0"});
    EXPECT_EQ(NetworkLines(m_main, 1), std::vector<std::string>{"= Q0.0"});
    EXPECT_EQ(NetworkLines(m_main, 2), second);
    EXPECT_EQ(g_paintWarnings, std::vector<std::string>()) << PaintWarnings();
}

// A box of each family placed in the block diagram from the F9 list by keyboard (the cursor
// on the network's first cell, F9, the box chosen and Enter) and given its operands pin by pin
// as the operand editor enters them: each network compiles without an error (the
// maths box gave "Internal error: the network grid or an instruction signature is not as
// expected", and STL and LAD then showed an empty invalid network), and STL, LAD, FBD and
// STL again show it valid with the same lines; back in FBD each pin has its operand again and
// the unused ENO its empty one.
TEST_F(ProgramEditorUse, EveryFamilysBoxPlacedInFbdCompilesAndShowsInEveryLanguage)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_FBD);
    RunModalLoop();
    const auto& families = kBoxFamilies;
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    ASSERT_GE(networks, std::size(families));
    struct Typed
    {
        unsigned short network;
        GRID_OPERAND_LOCATION at;
        std::string text;
    };
    std::vector<Typed> typed;
    for (unsigned short network = 0; network < std::size(families); ++network)
    {
        const BoxFamily& family = families[network];
        SCOPED_TRACE(family.name);
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_FBD);
        ASSERT_NE(part, nullptr);
        CWnd* wnd = PEGetPartWnd(part);
        auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(wnd);
        ASSERT_NE(ctrl, nullptr);
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        PEGraphicsCursor(wnd, PE_PART_FBD, m_main, network).SetCursorCellLine(GridCell(0, 0), 0);
        Key(Qt::Key_F9);
        PEInstructionList* list = ctrl->GetInstructionList();
        ASSERT_TRUE(list->IsWindowVisible());
        int found = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemData(i) & 0xFFFF) == family.id)
                found = i;
        ASSERT_GE(found, 0) << "the F9 list offers " << family.id;
        list->SetCurSel(found);
        QTest::keyClick(list->GetWidget(), Qt::Key_Return);
        RunModalLoop();
        EXPECT_FALSE(list->IsWindowVisible()) << "the list closes once the box is placed";

        // The operands, pin by pin as the editor offers them: a bit on a power input, a
        // constant or a memory word on an input, memory on an output.
        int bits = 0;
        int words = 0;
        int pins = 0;
        for (int row = 0; row < 8; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                GRID_MATRIX_ELEMENT element{};
                if (GRID_GetElement(m_main, network, GridCell(row, column), &element) != 0 ||
                    element.graphic != NO_ELEMENT)
                    continue;
                const GRID_OPERAND_LOCATION at = GridOperand(row, column, 0);
                int isOperand = 0;
                if (GRID_IsOperand(m_main, network, at, &isOperand) != 0 || isOperand == 0)
                    continue;
                DATA_TYPE_MASK types = DT_NONE;
                ASSERT_EQ(GRID_GetOperandDataType(m_main, network, at, types), 0);
                GRID_MATRIX_ELEMENT right{};
                const bool input = GRID_GetElement(m_main, network, GridCell(row, column + 1), &right) == 0 &&
                                   (right.graphic == BOX_POWER || right.graphic == BOX_NO_POWER);
                std::string text;
                if ((types & 0x80000000u) != 0)
                {
                    if (!input)
                        continue; // the ENO
                    text = "I0." + std::to_string(bits++);
                }
                else if ((types & (DT_TON | DT_TOF | DT_TP)) != 0)
                    text = family.id == 500 ? "T37" : "T33";
                else if ((types & (DT_CTU | DT_CTD | DT_CTUD)) != 0)
                    text = "C1";
                else if ((types & (DT_WORD | DT_INT)) != 0)
                    text = "VW" + std::to_string(100 + 2 * words++);
                else if ((types & DT_BYTE) != 0)
                    text = input ? "3" : "VB40";
                else
                    FAIL() << "pin " << row << "," << column << " of types " << std::hex << types;
                // Through the verb the operand editor enters its text with.
                ASSERT_EQ(GRID_SetOperand(m_main, network, at, text.c_str()), 0) << row << "," << column;
                typed.push_back({network, at, text});
                OPERAND_ELEMENT operand;
                ASSERT_EQ(GRID_GetOperand(m_main, network, at, operand), 0);
                EXPECT_EQ(operand.address.IsEmpty() ? operand.value : operand.address, CString(text.c_str()))
                    << row << "," << column;
                ++pins;
            }
        }
        EXPECT_GE(pins, 2);
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }

    ExpectBoxNetworksCompileAndShowIn({ID_PD_VIEW_LADDER, ID_PD_VIEW_FBD, ID_PD_VIEW_STL});
}

// +I placed in FBD from the F9 list and given its operands by keys as a user does: Enter on the
// box, then an operand and Tab for each pin. The walk takes the inputs top down (EN, IN1, IN2)
// and then the outputs top down (ENO beside EN, then OUT), so the user passes the ENO with one
// Tab and types the result on OUT; the ENO stays open and the box compiles.
TEST_F(ProgramEditorUse, TabInAnFbdBoxWalksItsInputsThenItsOutputsTopDown)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_FBD);
    RunModalLoop();
    PlaceFbdBoxFromList(345);
    if (HasFatalFailure())
        return;

    Key(Qt::Key_Return);
    for (const char* text : {"I0.0", "VW0", "VW2", "", "VW4"})
    {
        Type(text);
        Key(Qt::Key_Tab);
    }
    Key(Qt::Key_Escape);
    RunModalLoop();

    // The pins read back: inputs (a box cell to their right) top to bottom, the word output,
    // and the Boolean ENO.
    std::vector<std::string> inputs;
    std::string output = "(none)";
    std::string eno = "(none)";
    std::string en = "(none)";
    for (int row = 0; row < 8; ++row)
    {
        for (int column = 0; column < 6; ++column)
        {
            GRID_MATRIX_ELEMENT element{};
            if (GRID_GetElement(m_main, 0, GridCell(row, column), &element) != 0 || element.graphic != NO_ELEMENT)
                continue;
            const GRID_OPERAND_LOCATION at = GridOperand(row, column, 0);
            int isOperand = 0;
            if (GRID_IsOperand(m_main, 0, at, &isOperand) != 0 || isOperand == 0)
                continue;
            DATA_TYPE_MASK types = DT_NONE;
            ASSERT_EQ(GRID_GetOperandDataType(m_main, 0, at, types), 0);
            GRID_MATRIX_ELEMENT right{};
            const bool input = GRID_GetElement(m_main, 0, GridCell(row, column + 1), &right) == 0 &&
                               (right.graphic == BOX_POWER || right.graphic == BOX_NO_POWER);
            OPERAND_ELEMENT operand;
            ASSERT_EQ(GRID_GetOperand(m_main, 0, at, operand), 0);
            const std::string text((operand.address.IsEmpty() ? operand.value : operand.address).GetString());
            if (input && (types & 0x80000000u) != 0)
                en = text;
            else if (input)
                inputs.push_back(text);
            else
                ((types & 0x80000000u) != 0 ? eno : output) = text;
        }
    }
    EXPECT_EQ(en, "I0.0");
    EXPECT_EQ(inputs, (std::vector<std::string>{"VW0", "VW2"}));
    EXPECT_EQ(output, "VW4");
    EXPECT_TRUE(eno.empty() || eno.find('?') != std::string::npos) << "the ENO took " << eno;
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(m_main, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// The same families placed in the ladder from the F9 list by keyboard behind a contact, their
// operands given pin by pin in the order the editor walks them: the networks compile without
// an error and show valid in STL, FBD and LAD again with the same lines.
TEST_F(ProgramEditorUse, EveryFamilysBoxPlacedInLadCompilesAndShowsInEveryLanguage)
{
    Start();
    OpenMain();
    const auto& families = kBoxFamilies;
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    ASSERT_GE(networks, std::size(families));
    for (unsigned short network = 0; network < std::size(families); ++network)
    {
        const BoxFamily& family = families[network];
        SCOPED_TRACE(family.name);
        ASSERT_EQ(GRID_SetElementInst(m_main, network, GridOperand(0, 0, 1), kContactId, 0, 0, &m_cell, &m_rect), 0);
        ASSERT_EQ(GRID_SetOperand(m_main, network, GridOperand(0, 0, 0), "I0.0"), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_LAD);
        ASSERT_NE(part, nullptr);
        CWnd* wnd = PEGetPartWnd(part);
        auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(wnd);
        ASSERT_NE(ctrl, nullptr);
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        PEGraphicsCursor(wnd, PE_PART_LAD, m_main, network).SetCursorCellLine(GridCell(0, 1), 1);
        Key(Qt::Key_F9);
        PEInstructionList* list = ctrl->GetInstructionList();
        ASSERT_TRUE(list->IsWindowVisible());
        int found = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemData(i) & 0xFFFF) == family.id)
                found = i;
        ASSERT_GE(found, 0) << "the F9 list offers " << family.id;
        list->SetCurSel(found);
        QTest::keyClick(list->GetWidget(), Qt::Key_Return);
        RunModalLoop();
        EXPECT_FALSE(list->IsWindowVisible()) << "the list closes once the box is placed";

        // The box's operands in the editor's order, from the one nearest its first cell.
        GRID_MATRIX_ELEMENT box{};
        int column = -1;
        for (int c = 1; c < 4 && column < 0; ++c)
            if (GRID_GetElement(m_main, network, GridCell(0, c), &box) == 0 && box.instId == family.id)
                column = c;
        ASSERT_GE(column, 0) << "the box stands in the rung";
        GRID_OPERAND_LOCATION first{};
        ASSERT_EQ(GRID_GetClosestInstOperand(m_main, network, GridCell(0, column), &first), 0);
        GRID_OPERAND_LOCATION at = first;
        int words = 0;
        int pins = 0;
        do
        {
            DATA_TYPE_MASK types = DT_NONE;
            ASSERT_EQ(GRID_GetOperandDataType(m_main, network, at, types), 0);
            std::string text;
            if ((types & (DT_TON | DT_TOF | DT_TP)) != 0)
                text = family.id == 500 ? "T37" : "T33";
            else if ((types & (DT_CTU | DT_CTD | DT_CTUD)) != 0)
                text = "C1";
            else if ((types & (DT_WORD | DT_INT)) != 0)
                text = "VW" + std::to_string(100 + 2 * words++);
            else if ((types & DT_BYTE) != 0)
                text = "VB40";
            if (!text.empty())
            {
                // An input byte of a shift is its count: a constant.
                OPERAND_ELEMENT shown;
                ASSERT_EQ(GRID_GetOperand(m_main, network, at, shown), 0);
                if (family.id == 470 && shown.symbol == CString("????") && pins == 1)
                    text = "3";
                ASSERT_EQ(GRID_SetOperand(m_main, network, at, text.c_str()), 0)
                    << int(at.cell.row) << "," << int(at.cell.column) << "/" << int(at.region) << " " << text;
                ++pins;
            }
            GRID_OPERAND_LOCATION next{};
            if (GRID_GetNextInstOperandLoc(m_main, network, at, &next) != 0)
                break;
            at = next;
        } while (!(at == first) && pins < 8);
        EXPECT_GE(pins, 2);
        // The counter's reset input is a rung of its own: a contact before it.
        if (family.id == 310)
        {
            ASSERT_EQ(GRID_SetElementInst(m_main, network, GridOperand(1, 0, 1), kContactId, 0, 0, &m_cell, &m_rect),
                      0);
            ASSERT_EQ(GRID_SetOperand(m_main, network, GridOperand(1, 0, 0), "I0.1"), 0);
        }
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }
    ExpectBoxNetworksCompileAndShowIn({ID_PD_VIEW_FBD, ID_PD_VIEW_LADDER, ID_PD_VIEW_STL});
}

// Edit > Go To in the statement list, the user's way: the number typed into the sheet, Go To
// clicked and the sheet closed. The part that has the keys is the network asked for and is on
// the screen, wherever the cursor stood before and however far the view had to scroll.
TEST_F(ProgramEditorUse, GoToNetworkInStlPutsTheCursorInThatNetwork)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    RunModalLoop();
    // More networks than the window shows at once.
    constexpr int kNetworks = 14;
    for (int network = 0; network < kNetworks; ++network)
    {
        if (network > 0)
        {
            ASSERT_EQ(POU_InsNet(m_main, static_cast<unsigned short>(network), 1), 0);
        }
        const std::string text = "LD I0." + std::to_string(network % 8) + "\r\nA I1.0\r\nO I1.1\r\n= Q0." +
                                 std::to_string(network % 8) + "\r\n";
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, static_cast<unsigned short>(network), 0, 0, endLine, endColumn, text.c_str()),
                  0);
    }
    Frame().RefreshAll(7);
    if (QMdiSubWindow* active = Frame().GetMdiArea()->activeSubWindow())
        active->showMaximized();
    Window()->resize(900, 600);
    RunModalLoop();
    ASSERT_TRUE(FocusStl(0));

    auto focusedPart = []() -> PEBaseCtrl*
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? dynamic_cast<PEBaseCtrl*>(CWnd::FromWidget(focus)) : nullptr;
    };
    // Network 4 from the first, then one far below, then one above again, then the last.
    for (const int number : {4, 12, 2, kNetworks})
    {
        SCOPED_TRACE("Go To " + std::to_string(number));
        ChooseMenu(ID_PD_GOTO);
        CFindReplaceGoto* sheet = Frame().Edit().GetFindSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetPage(), 2);
        auto* edit = qobject_cast<QLineEdit*>(sheet->GetDlgItemWidget(1245));
        auto* go = qobject_cast<QPushButton*>(sheet->GetDlgItemWidget(1239));
        auto* close = qobject_cast<QPushButton*>(sheet->GetDlgItemWidget(1232));
        ASSERT_TRUE(edit && go && close);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(number));
        ASSERT_TRUE(go->isEnabled());
        QTest::mouseClick(go, Qt::LeftButton);
        RunModalLoop();
        QTest::mouseClick(close, Qt::LeftButton);
        RunModalLoop();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        RunModalLoop();

        PEBaseCtrl* part = focusedPart();
        ASSERT_NE(part, nullptr) << "no part of the editor has the keys";
        EXPECT_EQ(part->GetNetwork(), number - 1);
        // The network's part is on the screen.
        CWnd* wnd = PEGetPartWnd(part);
        ASSERT_NE(wnd, nullptr);
        QWidget* shown = wnd->GetWidget();
        const QRect onView(shown->mapTo(m_view->GetWidget(), QPoint(0, 0)), shown->size());
        EXPECT_TRUE(onView.intersects(m_view->GetWidget()->rect())) << "the network is off the screen";
    }
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
}

// Edge instructions typed in STL without their edge number, as a user writes them, shown in
// ladder and FBD and back in STL: each view takes the network without a message, it is a valid
// network there, it compiles, and STL shows the typed lines again.
// A comment typed on an STL line takes an umlaut, which the project's code page holds, and
// refuses a Greek letter with the message that names the reason: the line keeps what it held
// (the letter would have been stored as a question mark). The same for a pasted text.
TEST_F(ProgramEditorUse, AnStlCommentRefusesLettersTheCodePageLacks)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    RunModalLoop();
    ASSERT_TRUE(FocusStl(0));
    Type("LD I0.0 // Pr");
    zeltest::TypeKeys(QApplication::focusWidget(), QStringLiteral("\u00FCfen"));
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    const QString greek = QStringLiteral("\u0394");
    m_answers.push_back(IDOK);
    zeltest::TypeKeys(QApplication::focusWidget(), greek);
    RunModalLoop();
    ASSERT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
    EXPECT_GE(m_boxes[0].text.Find(PdStatusText(static_cast<LONG>(0xA0000729))), 0) << m_boxes[0].text.GetString();
    m_boxes.clear();
    QApplication::clipboard()->setText(QStringLiteral(" x") + greek);
    m_answers.push_back(IDOK);
    Key(Qt::Key_V, Qt::ControlModifier);
    RunModalLoop();
    ASSERT_EQ(m_boxes.size(), 1u) << "pasted: " << BoxTexts().GetString();
    m_boxes.clear();
    Key(Qt::Key_Return);
    RunModalLoop();
    EXPECT_EQ(NetworkLines(m_main, 0), (std::vector<std::string>{"LD I0.0 // Pr\xFC"
                                                                 "fen"}));
}

TEST_F(ProgramEditorUse, EdgesTypedInStlGoThroughLadAndFbdAndBack)
{
    Start();
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    RunModalLoop();
    const std::vector<std::vector<std::string>> networks = {
        {"LD I0.0", "EU", "= Q0.0"},
        {"LD I0.1", "A I0.2", "ED", "= Q0.1"},
    };
    for (unsigned short network = 0; network < networks.size(); ++network)
    {
        if (network > 0)
        {
            ASSERT_EQ(POU_InsNet(m_main, network, 1), 0);
        }
        ASSERT_TRUE(FocusStl(network));
        for (const std::string& line : networks[network])
        {
            Type(line.c_str());
            Key(Qt::Key_Return);
        }
        RunModalLoop();
        ASSERT_EQ(NetworkLines(m_main, network), networks[network]);
    }
    for (const UINT view : {ID_PD_VIEW_LADDER, ID_PD_VIEW_STL, ID_PD_VIEW_FBD, ID_PD_VIEW_STL})
    {
        SCOPED_TRACE(view);
        // The typed lines are steps to undo: the first switch asks before it ends them.
        ChooseLanguageAfterEdits(view);
        RunModalLoop();
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
        m_boxes.clear();
        for (unsigned short network = 0; network < networks.size(); ++network)
        {
            SCOPED_TRACE(network + 1);
            int valid = 0;
            ASSERT_EQ(PEGetModel().IsValidNet(m_main, network, valid), 0);
            EXPECT_NE(valid, 0);
            if (view == ID_PD_VIEW_STL)
            {
                EXPECT_EQ(NetworkLines(m_main, network), networks[network]);
            }
        }
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(m_main, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
    }
}

// The three languages a program is shown in.
const struct
{
    UINT view;
    const char* name;
} kProgramLanguages[] = {{ID_PD_VIEW_LADDER, "LAD"}, {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_STL, "STL"}};

// Ctrl+End and Ctrl+Home in a program of 25 networks, in each language: Ctrl+End from the first
// network puts the cursor into the last network's last part and the view shows it, with the label
// at the window's foot naming it; Ctrl+Home takes the cursor to the unit's comment at the top. The
// label kept "Network 1" (the symbol table that takes the cursor last never told it), and in STL
// named the network that the jump gave the control with the keys.
TEST_F(ProgramEditorUse, CtrlEndAndCtrlHomeShowTheCursorInEveryLanguage)
{
    Start();
    constexpr int kNetworks = 25;
    OpenLongProgram(kNetworks, ID_PD_VIEW_STL);
    for (const auto& language : kProgramLanguages)
    {
        SCOPED_TRACE(language.name);
        ToTheTopIn(language.view);
        ClickIntoCode(0);
        ExpectCursorShownIn(0);

        Key(Qt::Key_End, Qt::ControlModifier);
        {
            SCOPED_TRACE("Ctrl+End");
            ExpectCursorShownIn(kNetworks - 1);
            EXPECT_EQ(m_view->GetLastVisible(), kNetworks - 1) << "the last network is not shown";
            if (language.view == ID_PD_VIEW_STL)
            {
                // On the picture: the last network's number stands where its control is.
                PEBaseCtrl* number = m_view->GetPart(kNetworks - 1, PE_PART_NET_NUMBER);
                ASSERT_NE(number, nullptr);
                QWidget* widget = PEGetPartWnd(number)->GetWidget();
                const QRect onWindow(widget->mapTo(Window(), QPoint(0, 0)), widget->size());
                const QImage screen = Window()->grab().toImage();
                const QImage own = widget->grab().toImage();
                ASSERT_TRUE(screen.rect().contains(onWindow)) << "the number is off the window";
                EXPECT_EQ(screen.copy(onWindow), own.convertToFormat(screen.format()))
                    << "the window does not show the last network's number";
            }
        }
        Key(Qt::Key_Home, Qt::ControlModifier);
        {
            SCOPED_TRACE("Ctrl+Home");
            // The first stop is the unit's comment above network 1, which names no network.
            ExpectCursorShownIn(0, PE_PART_POU_COMMENT);
            EXPECT_EQ(m_view->GetTable().GetScrollPos(TRUE), 0) << "the view is not at its top";
        }
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }
}

// The label at the window's foot names the network of the cursor after every scroll and cursor
// move, in each language: the cursor put into network 4 by a click, the wheel and the scroll bar
// (the cursor stays in network 4 and no part of another network takes the keys), a click into a
// network shown further down and Page Down from it (which can put the cursor into a comment).
TEST_F(ProgramEditorUse, TheNetworkLabelFollowsTheCursorThroughScrollsInEveryLanguage)
{
    Start();
    constexpr int kNetworks = 25;
    OpenLongProgram(kNetworks, ID_PD_VIEW_STL);
    for (const auto& language : kProgramLanguages)
    {
        SCOPED_TRACE(language.name);
        ToTheTopIn(language.view);
        // Network 4, shown after a few notches of the wheel if it is not on the screen yet.
        QWidget* view = m_view->GetWidget();
        for (int i = 0; i < 40 && !CodePoint(3); ++i)
        {
            QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            RunModalLoop();
        }
        ClickIntoCode(3);
        {
            SCOPED_TRACE("a click into network 4");
            ExpectCursorShownIn(3);
        }

        // The wheel: four notches down. The cursor stays in network 4.
        for (int i = 0; i < 4; ++i)
        {
            QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        }
        RunModalLoop();
        {
            SCOPED_TRACE("the wheel");
            const int cursor = m_view->GetCursor().network;
            EXPECT_EQ(cursor, 3);
            CString label;
            label.Format("%s %d", PdLoadText(10916).GetString(), cursor + 1);
            EXPECT_EQ(Frame().GetPaneTextById(ID_PD_PANE_POS1), label);
            if (PEBaseCtrl* part = FocusedPart())
            {
                EXPECT_EQ(part->GetNetwork(), cursor) << "a part of another network has the keys";
            }
        }

        // The scroll bar: a click into its lower half pages the view down.
        auto* bar =
            qobject_cast<QScrollBar*>(m_view->GetScrollBarCtrl(1) ? m_view->GetScrollBarCtrl(1)->GetWidget() : nullptr);
        if (!bar)
            bar = view->findChild<QScrollBar*>(QStringLiteral(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        const int before = m_view->GetTable().GetScrollPos(TRUE);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 30));
        RunModalLoop();
        ASSERT_GT(m_view->GetTable().GetScrollPos(TRUE), before) << "the bar did not scroll the view";
        {
            SCOPED_TRACE("the scroll bar");
            const int cursor = m_view->GetCursor().network;
            CString label;
            label.Format("%s %d", PdLoadText(10916).GetString(), cursor + 1);
            EXPECT_EQ(Frame().GetPaneTextById(ID_PD_PANE_POS1), label);
            if (PEBaseCtrl* part = FocusedPart())
            {
                EXPECT_EQ(part->GetNetwork(), cursor) << "a part of another network has the keys";
            }
        }

        // A click into a network shown now, then Page Down from it.
        const int shown = m_view->GetTable().NetworkAt(m_view->GetTable().GetScrollPos(TRUE) + 40);
        ClickIntoCode(shown + 1);
        {
            SCOPED_TRACE("a click after the scrolls");
            ExpectCursorShownIn(shown + 1);
        }
        Key(Qt::Key_PageDown);
        {
            SCOPED_TRACE("Page Down");
            const int cursor = m_view->GetCursor().network;
            EXPECT_GT(cursor, shown + 1) << "Page Down left the cursor where it was";
            ExpectCursorShownIn(cursor);
        }
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }
}

// Leaving a LAD or FBD operand's in-place editor, opened by a click, with Escape or with Enter
// after its last operand gives the keys back to the network's code, and the view's cursor says
// so: the next key moves that cursor, and the view's cursor follows it. In STL, Escape after a
// click into the text leaves the cursor in the text the same way. The editor was hidden
// while it had the keys, so the keys went on to the network's symbol table for a moment and the
// view kept the cursor there while the code had the keys.
TEST_F(ProgramEditorUse, LeavingAnOperandEditorLeavesTheCursorInTheCode)
{
    Start();
    OpenLongProgram(3, ID_PD_VIEW_STL);
    const struct
    {
        UINT view;
        int kind;
        const char* name;
    } languages[] = {{ID_PD_VIEW_LADDER, PE_PART_LAD, "LAD"},
                     {ID_PD_VIEW_FBD, PE_PART_FBD, "FBD"},
                     {ID_PD_VIEW_STL, PE_PART_STL, "STL"}};
    for (const auto& language : languages)
    {
        ChooseLanguageAfterEdits(language.view);
        RunModalLoop();
        for (const int leave : {int(Qt::Key_Escape), int(Qt::Key_Return)})
        {
            // Enter in STL breaks the line.
            if (language.kind == PE_PART_STL && leave == Qt::Key_Return)
                continue;
            SCOPED_TRACE(std::string(language.name) + (leave == Qt::Key_Escape ? ", Escape" : ", Enter"));
            PEBaseCtrl* code = m_view->GetPart(1, language.kind);
            ASSERT_NE(code, nullptr);
            QWidget* widget = PEGetPartWnd(code)->GetWidget();
            // The first point of the network's first cells whose click opens an operand's editor.
            // STL has none: its operands are typed into its text, which keeps the keys.
            bool opened = language.kind == PE_PART_STL;
            if (opened)
            {
                const auto point = CodePoint(1);
                ASSERT_TRUE(point);
                QTest::mouseClick(point->first, Qt::LeftButton, Qt::NoModifier, point->second);
                RunModalLoop();
            }
            for (int column = 0; column < 3 && !opened; ++column)
            {
                for (int y = 2; y < 4 * PEGraphicsProperties::LineHeight() && !opened; y += 4)
                {
                    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                                      QPoint(column * PEGraphicsProperties::CellWidth() + 12, y));
                    RunModalLoop();
                    opened = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
                }
            }
            ASSERT_TRUE(opened) << "no click opened an operand's editor";
            Key(leave);
            RunModalLoop();
            ASSERT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the editor is still open";
            ExpectCursorShownIn(1, language.kind);
            EXPECT_EQ(m_view->GetCursor().kind, language.kind) << "the view's cursor";
            EXPECT_EQ(Frame().GetPaneTextById(ID_PD_PANE_POS1), PdLoadText(10916) + " 2");

            // The next key moves the code's cursor, and the view's cursor is where it went.
            short network = 0;
            int kind = 0;
            int row = 0;
            int column = 0;
            int length = 0;
            code->GetCursorLocation(&network, &kind, &row, &column, &length);
            // Down from the code's last line goes on to the symbol table.
            Key(row > 0 ? Qt::Key_Up : Qt::Key_Down);
            PEBaseCtrl* part = FocusedPart();
            ASSERT_EQ(part, code) << "the code lost the keys";
            int rowAfter = 0;
            code->GetCursorLocation(&network, &kind, &rowAfter, &column, &length);
            EXPECT_NE(rowAfter, row) << "the key did not move the code's cursor";
            EXPECT_EQ(m_view->GetCursor().kind, language.kind);
            EXPECT_EQ(m_view->GetCursor().network, 1);
            EXPECT_EQ(m_view->GetCursor().row, rowAfter);
        }
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
    }
}

// A menu opened over an operand's editor that holds a text the operand refuses: opening the
// menu leaves the editor and its text as they were, as a menu does on the desktop, so no
// refusal comes up inside the menu's opening (a box there closed the menu under the menu bar,
// which then opened a menu that was gone and ended the program). Each menu of the menu bar by
// its letter, and Escape after it; the editor then still has the keys and its text, and
// refuses the text once, when the user leaves it by Enter.
TEST_F(ProgramEditorUse, AMenuOpenedOverARefusedOperandLeavesTheEditorAsItWas)
{
    Start();
    OpenMain();
    ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 0, 1), kContactId, 0, 0, &m_cell, &m_rect), 0);
    Frame().RefreshAll(7);
    QApplication::processEvents();
    ASSERT_NE(FocusFirstCell(), nullptr);
    Key(Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "Enter on the contact opened no operand editor";
    Type("LD I0.0");
    const QString typed = editor->text();
    QMenuBar* bar = Window()->menuBar();
    for (const char letter : {'F', 'E', 'V', 'P', 'D', 'T', 'W', 'H'})
    {
        SCOPED_TRACE(std::string("Alt+") + letter);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(letter), Qt::AltModifier);
        RunModalLoop();
        EXPECT_TRUE(m_boxes.empty()) << BoxTexts().GetString();
        m_boxes.clear();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_EQ(bar->activeAction() ? bar->activeAction()->menu() : nullptr, menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        RunModalLoop();
        // Escape leaves the menu bar with the keys; a second Escape gives them back.
        if (QApplication::focusWidget() == bar)
            QTest::keyClick(bar, Qt::Key_Escape);
        RunModalLoop();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), editor)
            << "the editor lost the keys to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), typed);
    }
    m_answers.push_back(IDOK);
    Key(Qt::Key_Return);
    RunModalLoop();
    EXPECT_EQ(m_boxes.size(), 1u) << BoxTexts().GetString();
}

} // namespace
