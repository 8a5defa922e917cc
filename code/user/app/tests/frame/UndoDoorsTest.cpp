// Undo in every editor of the started program, by every door a user has (Edit > Undo, Ctrl+Z,
// an Undo button put on the toolbar, the context menu), with a cell or text editor open or
// not, and with the document's undo list empty or holding a step. Each door is enabled as the
// one rule says and does what it says: the open editor takes its typing back, else the
// document its step, else nothing happens; no door is an internal error that ends the
// program, and no message comes up.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCustomToolBar.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <DataBlockEditor/PdDBDocument.h>
#include <DataBlockEditor/PdDBView.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <TableEditors/xref/PdXRefViews.h>
#include <ui/controls/CMenu.h>

#include <QAbstractItemModel>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

namespace undodoors
{

using shelltest::ShellFrame;

enum class Door
{
    EditMenu,
    Key,
    Toolbar,
    ContextMenu,
};

const char* NameOf(Door door)
{
    switch (door)
    {
    case Door::EditMenu:
        return "Edit > Undo";
    case Door::Key:
        return "Ctrl+Z";
    case Door::Toolbar:
        return "the toolbar's Undo";
    case Door::ContextMenu:
        return "the context menu's Undo";
    }
    return "?";
}

// One editor as the user reaches it.
struct Editor
{
    const char* name;
    // Shows the editor and gives its document the keys (no cell editor open).
    std::function<void()> focus;
    // Opens the cell (or text) editor and types into it; empty when the editor has none.
    std::function<void()> openCell;
    // Makes one step in the document's undo list as a user does; empty when nothing can.
    std::function<void()> makeStep;
    // Whether the document's undo list holds a step.
    std::function<bool()> undoable;
    // What the document shows.
    std::function<std::string()> content;
    // Empties the document's undo list (when it is not empty); empty: the steps are taken back.
    std::function<void()> flush = {};
    // Lays the editor out again from its document, as a scroll does (empty: nothing to redo).
    std::function<void()> relayout = {};
    // Puts the caret in a text field that stays, typing nothing (a program editor's title);
    // empty when the editor has none.
    std::function<void()> caretInField = {};
};

// The texts of a grid's cells, row by row.
std::string GridText(CZelGrid& grid)
{
    std::string text;
    QTableView* view = grid.GetView();
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return text;
    for (int r = 0; r < model->rowCount(); ++r)
    {
        for (int c = 0; c < model->columnCount(); ++c)
            text += model->index(r, c).data().toString().toStdString() + "|";
        text += "\n";
    }
    return text;
}

class UndoDoors : public ShellFrame, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        // The context menus the program shows: what they offer is read, and Undo chosen when
        // it is enabled (as the user's click chooses it).
        m_oldRunner = ZelSetPopupMenuRunner(
            [this](QMenu* menu)
            {
                ++m_popups;
                for (QAction* action : menu->actions())
                    if (action->property("zelCmd").toUInt() == ID_PD_EDIT_UNDO)
                    {
                        m_popupHasUndo = true;
                        m_popupUndoEnabled = action->isEnabled();
                        return m_popupUndoEnabled ? ID_PD_EDIT_UNDO : 0u;
                    }
                return 0u;
            });
    }
    void TearDown() override
    {
        ZelSetPopupMenuRunner(m_oldRunner);
        ShellFrame::TearDown();
    }

    void OpenProject()
    {
        Start();
        ShowActive();
    }

    PdEditorView* Program(UINT language)
    {
        if (language != 0)
        {
            ChooseMenu(language);
            QApplication::processEvents();
            m_boxes.clear();
        }
        return ActivateMainEditor();
    }

    static void FocusWidget(QWidget* w)
    {
        if (!w)
            return;
        w->setFocus();
        QApplication::processEvents();
    }

    // The grid's cell, current and with the keys.
    static void FocusCell(CZelGrid& grid, int row, int col)
    {
        grid.GetView()->setFocus();
        grid.SetCurrentCell(row, col);
        QApplication::processEvents();
    }

    // Types into the focus widget, the first letter opening a cell editor where it does.
    static void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
        {
            QTest::keyClick(QApplication::focusWidget(), *p);
            QApplication::processEvents();
        }
    }

    static QWidget* TextField()
    {
        QWidget* focus = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ? focus : nullptr;
    }
    static bool FieldCanUndo(QWidget* field)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->isUndoAvailable();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->document()->isUndoAvailable();
        return false;
    }
    static std::string TextOf(QWidget* field)
    {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text().toStdString();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->toPlainText().toStdString();
        return std::string();
    }

    std::vector<Editor> Editors();

    // The Undo button, put on the standard toolbar as Customize puts it there.
    QAction* ToolbarUndo()
    {
        for (QToolBar* bar : Window()->findChildren<QToolBar*>())
        {
            PdCustomToolBar* custom = PdCustomToolBar::Of(bar);
            if (!custom || !bar->isVisible())
                continue;
            auto find = [bar]() -> QAction*
            {
                for (QAction* action : bar->actions())
                    if (action->property("zelCmd").toUInt() == ID_PD_EDIT_UNDO)
                        return action;
                return nullptr;
            };
            if (QAction* action = find())
                return action;
            custom->InsertButton(0, ID_PD_EDIT_UNDO);
            QApplication::processEvents();
            return find();
        }
        return nullptr;
    }

    // Goes through the door and answers whether the door showed Undo enabled; a door that
    // shows no state (the key) answers `ruled`, what the rule says.
    bool GoThrough(Door door, bool ruled, bool& shown)
    {
        QWidget* focus = QApplication::focusWidget();
        QApplication::processEvents();
        Frame().UpdateCommandUI();
        shown = true;
        switch (door)
        {
        case Door::EditMenu:
        {
            QAction* action = MenuAction(ID_PD_EDIT_UNDO);
            if (!action)
            {
                ADD_FAILURE() << "no Edit > Undo";
                return false;
            }
            const bool enabled = action->isEnabled();
            // A greyed entry cannot be chosen; the trigger does nothing then.
            action->trigger();
            return enabled;
        }
        case Door::Key:
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            return ruled;
        case Door::Toolbar:
        {
            QAction* action = ToolbarUndo();
            if (!action)
            {
                ADD_FAILURE() << "no Undo button";
                return false;
            }
            Frame().UpdateCommandUI();
            const bool enabled = action->isEnabled();
            auto* bar = qobject_cast<QToolBar*>(action->parent());
            QWidget* button = bar ? bar->widgetForAction(action) : nullptr;
            if (!button)
            {
                ADD_FAILURE() << "the Undo button is not shown";
                return false;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            return enabled;
        }
        case Door::ContextMenu:
        {
            m_popups = 0;
            m_popupHasUndo = false;
            m_popupUndoEnabled = false;
            // A text field's own menu shows as a popup of its own: Undo is clicked there when
            // it is enabled, else the menu is closed.
            bool fieldMenu = false;
            bool fieldUndo = false;
            bool fieldUndoEnabled = false;
            QTimer poll;
            QDeadlineTimer deadline(30000);
            QObject::connect(&poll, &QTimer::timeout,
                             [&]
                             {
                                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                 if (!menu)
                                 {
                                     if (deadline.hasExpired())
                                         poll.stop();
                                     return;
                                 }
                                 poll.stop();
                                 fieldMenu = true;
                                 QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
                                 fieldUndo = undo != nullptr;
                                 fieldUndoEnabled = undo && undo->isEnabled();
                                 if (fieldUndoEnabled)
                                     QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                                       menu->actionGeometry(undo).center());
                                 else
                                     menu->close();
                             });
            poll.start(20);
            // The menu key: the menu of what has the keys, at its current cell.
            QTest::keyClick(focus, Qt::Key_Menu);
            while (poll.isActive() && m_popups == 0)
                QTest::qWait(20);
            poll.stop();
            QApplication::processEvents();
            if (m_popups > 0)
            {
                shown = m_popupHasUndo;
                return m_popupUndoEnabled;
            }
            shown = fieldMenu && fieldUndo;
            return fieldUndoEnabled;
        }
        }
        return false;
    }

    ZelPopupMenuRunner m_oldRunner;
    int m_popups = 0;
    bool m_popupHasUndo = false;
    bool m_popupUndoEnabled = false;
    PdEditorView* m_program = nullptr;
};

std::vector<Editor> UndoDoors::Editors()
{
    auto chartView = []
    {
        auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
        return frame ? frame->m_TabManager.GetActiveChartView() : nullptr;
    };
    auto symbolView = []
    {
        auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
        return frame ? frame->m_TabManager.GetActiveSymView() : nullptr;
    };
    auto blockView = []
    {
        auto* frame = dynamic_cast<PdDBFrame*>(PdChildFrame::FindByEditorKind(2));
        return frame ? frame->m_TabManager.GetActiveDBView() : nullptr;
    };
    // Whether a list holds a step, by the model's question (its status checked first).
    auto flag = [](const std::function<long(int&)>& ask)
    {
        int available = 0;
        const long status = ask(available);
        return status >= 0 && available != 0;
    };
    // A program editor in a language: the network's title is its text editor, and a title
    // typed and left is the unit's step.
    auto program = [this, flag](const char* name, UINT language, int codeKind) -> Editor
    {
        auto code = [this, codeKind]
        {
            PEBaseCtrl* part = m_program ? m_program->GetPart(0, codeKind) : nullptr;
            CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
            return wnd ? wnd->GetWidget() : nullptr;
        };
        auto title = [this]() -> QWidget*
        {
            PEBaseCtrl* part = m_program ? m_program->GetPart(0, PE_PART_TITLE) : nullptr;
            CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
            return wnd ? wnd->GetWidget() : nullptr;
        };
        auto focusTitle = [this]
        {
            PEBaseCtrl* part = m_program ? m_program->GetPart(0, PE_PART_TITLE) : nullptr;
            if (CWnd* wnd = part ? PEGetPartWnd(part) : nullptr)
            {
                wnd->SetFocus();
                FocusWidget(wnd->GetWidget());
            }
        };
        return {
            name,
            [this, language, code]
            {
                if (!m_program)
                {
                    m_program = Program(language);
                    ASSERT_NE(m_program, nullptr);
                    if (unsigned short networks = 0;
                        POU_GetNetCnt(m_program->GetObjectId(), networks) == 0 && networks == 0)
                    {
                        ASSERT_EQ(POU_InsNet(m_program->GetObjectId(), 0, 1), 0);
                        POU_FlushUndo(m_program->GetObjectId());
                        Frame().RefreshAll(7);
                        QApplication::processEvents();
                    }
                }
                FocusWidget(code());
            },
            [focusTitle]
            {
                focusTitle();
                Type("Fill");
            },
            // A network inserted is a step of the unit's list.
            [this, code]
            {
                FocusWidget(code());
                Frame().RouteCommand(ID_PD_EDIT_INSERT_NETWORK);
                QApplication::processEvents();
                FocusWidget(code());
            },
            [this, flag]
            { return flag([&](int& available) { return TAB_IsUndoAvailable(m_program->GetObjectId(), available); }); },
            [this, title]
            {
                unsigned short networks = 0;
                POU_GetNetCnt(m_program->GetObjectId(), networks);
                auto* field = qobject_cast<QPlainTextEdit*>(title());
                return std::to_string(networks) + " " + (field ? field->toPlainText().toStdString() : std::string("?"));
            },
            // A title left stores its text as a step of its own: the list is emptied.
            [this] { POU_FlushUndo(m_program->GetObjectId()); },
            // The view reloads its parts from the unit on every relayout and scroll.
            [this]
            {
                m_program->Relayout(1);
                QApplication::processEvents();
            },
            focusTitle};
    };
    return {
        {"the status chart",
         [this, chartView]
         {
             PdStatusChartView* view = chartView();
             if (!view)
             {
                 ChooseMenu(ID_PD_VIEW_STATUS_CHART);
                 QApplication::processEvents();
                 view = chartView();
             }
             ASSERT_NE(view, nullptr);
             FocusCell(view->GetGrid(), 3, 1);
         },
         // Row 3's Address cell clicked and VW0 typed.
         [chartView]
         {
             FocusCell(chartView()->GetGrid(), 3, 1);
             Type("VW0");
         },
         // A typed address is no step of the chart's list: Insert Row is.
         [this, chartView]
         {
             FocusCell(chartView()->GetGrid(), 1, 1);
             Frame().RouteCommand(ID_PD_CHT_INSERT_ROW);
             QApplication::processEvents();
             FocusCell(chartView()->GetGrid(), 3, 1);
         },
         [chartView, flag]
         { return flag([&](int& available) { return CHT_IsUndoAvailable(chartView()->GetObjectId(), available); }); },
         [chartView] { return GridText(chartView()->GetGrid()); }},
        {"the symbol table",
         [this, symbolView]
         {
             PdSymbolEditorView* view = symbolView();
             if (!view)
             {
                 ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
                 QApplication::processEvents();
                 view = symbolView();
             }
             ASSERT_NE(view, nullptr);
             FocusCell(view->GetGrid(), 2, 3);
         },
         [symbolView]
         {
             FocusCell(symbolView()->GetGrid(), 2, 3);
             Type("Pump");
         },
         [symbolView]
         {
             FocusCell(symbolView()->GetGrid(), 1, 3);
             Type("Motor");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QApplication::processEvents();
             FocusCell(symbolView()->GetGrid(), 2, 3);
         },
         [symbolView, flag]
         { return flag([&](int& available) { return SYM_IsUndoAvailable(symbolView()->GetTableId(), available); }); },
         [symbolView] { return GridText(symbolView()->GetGrid()); }},
        {"the local variable table",
         [this]
         {
             if (!m_program)
                 m_program = Program(0);
             ASSERT_NE(m_program, nullptr);
             ASSERT_NE(m_program->GetVarTableView(), nullptr);
             FocusCell(m_program->GetVarTableView()->GetGrid(), 2, 1);
         },
         [this]
         {
             FocusCell(m_program->GetVarTableView()->GetGrid(), 2, 1);
             Type("Level");
         },
         [this]
         {
             FocusCell(m_program->GetVarTableView()->GetGrid(), 1, 1);
             Type("Speed");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QApplication::processEvents();
             FocusCell(m_program->GetVarTableView()->GetGrid(), 2, 1);
         },
         [this, flag]
         { return flag([&](int& available) { return VAR_IsUndoAvailable(m_program->GetObjectId(), available); }); },
         [this] { return GridText(m_program->GetVarTableView()->GetGrid()); }},
        {"the data block",
         [this, blockView]
         {
             PdDBView* view = blockView();
             if (!view)
             {
                 ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
                 QApplication::processEvents();
                 view = blockView();
             }
             ASSERT_NE(view, nullptr);
             view->SetFocus();
             view->GetWidget()->setFocus();
             QApplication::processEvents();
         },
         {},
         []
         {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             Type("VB0 5");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QApplication::processEvents();
         },
         [blockView, flag]
         { return flag([&](int& available) { return TAB_IsUndoAvailable(blockView()->GetDBId(), available); }); },
         [blockView] { return shelltest::DataPageText(blockView()->GetDBId()); }},
        {"the cross reference",
         [this]
         {
             ChooseMenu(ID_PD_VIEW_CROSS_REFERENCE);
             QApplication::processEvents();
             auto* view = dynamic_cast<PdXRefViewBase*>(Frame().GetActiveView());
             ASSERT_NE(view, nullptr);
             FocusCell(view->GetGrid(), 1, 1);
         },
         {},
         {},
         [] { return false; },
         [this]
         {
             auto* view = dynamic_cast<PdXRefViewBase*>(Frame().GetActiveView());
             return view ? GridText(view->GetGrid()) : std::string("?");
         }},
        program("LAD", 0, PE_PART_LAD),
        program("FBD", ID_PD_VIEW_FBD, PE_PART_FBD),
        program("STL", ID_PD_VIEW_STL, PE_PART_STL),
    };
}

// Every door x a cell editor open or not x the undo list empty or not, in one editor; each
// editor is a case of its own, in a program of its own.
TEST_P(UndoDoors, EachDoorIsEnabledAndActsByTheOneRule)
{
    OpenProject();
    const std::vector<Editor> editors = Editors();
    ASSERT_LT(GetParam(), static_cast<int>(editors.size()));
    const Editor& editor = editors[GetParam()];
    m_answers.clear();
    editor.focus();
    ASSERT_FALSE(HasFatalFailure());
    m_boxes.clear();
    int walked = 0;
    enum class Field
    {
        None,
        Caret, // the caret in a text field that stays, nothing typed there
        Cell,  // a cell (or text) editor with typing
    };
    for (Door door : {Door::EditMenu, Door::Key, Door::Toolbar, Door::ContextMenu})
        for (Field state : {Field::None, Field::Caret, Field::Cell})
            for (bool step : {false, true})
            {
                const bool cell = state == Field::Cell;
                const bool caret = state == Field::Caret;
                if ((cell && !editor.openCell) || (caret && !editor.caretInField) || (step && !editor.makeStep))
                    continue;
                const std::string where = std::string(editor.name) + ", " + NameOf(door) +
                                          (cell    ? ", a cell being edited"
                                           : caret ? ", the caret in a title, nothing typed"
                                                   : ", no cell being edited") +
                                          (step ? ", a step to undo" : ", nothing to undo");
                SCOPED_TRACE(where);
                editor.focus();
                // The undo list as the case has it: a step made, or the steps taken back.
                if (step && !editor.undoable())
                    editor.makeStep();
                if (!step && editor.flush && editor.undoable())
                    editor.flush();
                for (int i = 0; i < 8 && !step && editor.undoable(); ++i)
                {
                    editor.focus();
                    Frame().RouteCommand(ID_PD_EDIT_UNDO);
                    QApplication::processEvents();
                }
                ASSERT_EQ(editor.undoable(), step) << where;
                editor.focus();
                QPointer<QWidget> field;
                std::string typed;
                if (cell)
                {
                    editor.openCell();
                    field = TextField();
                    ASSERT_NE(field, nullptr) << where << ": no text field has the keys";
                    typed = TextOf(field);
                }
                if (caret)
                {
                    editor.caretInField();
                    field = TextField();
                    ASSERT_NE(field, nullptr) << where << ": no text field has the keys";
                }
                const std::string before = editor.content();
                // What the rule says, from what the user has in front of them: the open field's
                // typing (when it has any to take back), else the document's step (a field that
                // holds the caret with nothing typed is no cell being edited).
                const bool bFieldUndo = cell && FieldCanUndo(field);
                const bool bDocument = !cell && step;
                const bool ruled = bFieldUndo || bDocument;
                // The field keeps the keys for the door (a network's cursor placed by the last
                // case's undo may still come in).
                QApplication::processEvents();
                if (field && QApplication::focusWidget() != field)
                    FocusWidget(field);
                bool shown = true;
                const bool enabled = GoThrough(door, ruled, shown);
                // What the field shows as the door has acted.
                const std::string afterDoor = field ? TextOf(field) : std::string();
                QApplication::processEvents();
                ++walked;
                EXPECT_TRUE(m_boxes.empty()) << where << ": " << m_boxes.front().text.GetString();
                m_boxes.clear();
                if (shown)
                {
                    EXPECT_EQ(enabled, ruled) << where;
                }
                // A door that does not offer Undo (a context menu without it) changes nothing.
                if (cell)
                {
                    // The typing went back; a cell editor leaves the document's list as it was (a
                    // title stores what it gives back, as its own typing does).
                    if (shown && bFieldUndo)
                    {
                        EXPECT_NE(afterDoor, typed) << where;
                        // What the field took back is what the editor has: it stays through a
                        // relayout of the editor from its document.
                        if (editor.relayout && field)
                        {
                            editor.relayout();
                            EXPECT_EQ(TextOf(field), afterDoor) << where << ": the typing came back";
                        }
                    }
                    else if (field)
                    {
                        EXPECT_EQ(TextOf(field), typed) << where;
                    }
                    if (qobject_cast<QLineEdit*>(field))
                    {
                        EXPECT_EQ(editor.undoable(), step) << where;
                    }
                    // The cell editor goes without storing.
                    if (QWidget* open = TextField())
                        QTest::keyClick(open, Qt::Key_Escape);
                    QApplication::processEvents();
                }
                else if (bDocument && shown)
                {
                    // A menu's choice comes as a message of its own.
                    QDeadlineTimer deadline(30000);
                    while (editor.content() == before && !deadline.hasExpired())
                        QTest::qWait(20);
                    EXPECT_NE(editor.content(), before) << where << ": the step was not taken back";
                }
                else
                {
                    EXPECT_EQ(editor.content(), before) << where;
                    EXPECT_EQ(editor.undoable(), step) << where;
                }
                QApplication::processEvents();
            }
    EXPECT_GT(walked, 0);
}

std::string EditorName(const ::testing::TestParamInfo<int>& info)
{
    static const char* names[] = {
        "StatusChart", "SymbolTable", "LocalVariables", "DataBlock", "CrossReference", "Ladder", "Fbd", "Stl"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Editors, UndoDoors, ::testing::Range(0, 8), EditorName);

} // namespace undodoors
