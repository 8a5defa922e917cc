// The symbol table editor in the running program over the real model: opened from the View
// menu, a symbol typed into its grid reaches the project, and an illegal name is kept by the
// model with its mark, which the grid shows.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <PrintView/PdPreviewView.h>

#include <EditorFramework/PdDocument.h>
#include <Execgate/ExecSym.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecSym.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEExecNetworkModel.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Eventkeep/Eventkeep.h>

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include <QDir>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <string>
#include <tuple>
#include <vector>

namespace
{

using shelltest::ShellFrame;

class SymbolEditor : public ShellFrame
{
protected:
    PdSymbolEditorFrame* EditorFrame() { return dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4)); }
    PdSymbolEditorView* View() { return EditorFrame()->m_TabManager.GetActiveSymView(); }
    // Where a key goes: the cell editor while one is open, the grid otherwise.
    QWidget* KeyTarget()
    {
        if (QWidget* editor = View()->GetGrid().GetActiveEditor())
            return editor;
        return View()->GetGrid().GetView();
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            QTest::keyClick(KeyTarget(), *p);
    }
    // View > Symbol Table, as the user chooses it.
    void OpenFromMenu()
    {
        ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
        QApplication::processEvents();
    }
};

// Ctrl+Z in the table with nothing to undo (a table just opened, its steps taken back): the
// key is the table's whatever the menu's Undo says, and the program goes on without a message.
TEST_F(SymbolEditor, CtrlZWithNothingToUndoLeavesTheTableAsItIs)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(EditorFrame(), nullptr);
    ASSERT_NE(View(), nullptr);
    const Pd_ID table = PdGetObjectId(3003, 0);
    int available = -1;
    ASSERT_EQ(SYM_IsUndoAvailable(table, available), 0);
    ASSERT_EQ(available, 0);
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    // A symbol typed, taken back, and Ctrl+Z once more.
    Type("Motor");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    Type("Q0.0");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    ASSERT_EQ(SYM_IsUndoAvailable(table, available), 0);
    EXPECT_EQ(available, 1) << "the typing did not reach the table";
    for (int i = 0; i < 4 && available; ++i)
    {
        QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(SYM_IsUndoAvailable(table, available), 0);
    }
    EXPECT_EQ(available, 0);
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
}

TEST_F(SymbolEditor, OpensFromTheMenuAndATypedSymbolReachesTheProject)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(EditorFrame(), nullptr);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(EditorFrame()->m_bShown);
    const Pd_ID table = View()->GetTableId();
    QTableView* grid = View()->GetGrid().GetView();
    View()->GetGrid().SetCurrentCell(1, 3);
    grid->setFocus();
    Type("Motor");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    Type("I0.0");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(table, 0, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Motor");
    EXPECT_STREQ(row.strAddress.GetString(), "I0.0");
    EXPECT_TRUE(m_boxes.empty());

    // An address typed as a name: the model keeps the text and marks it as illegal; the grid
    // shows the mark (the zigzag in the marking colour 80) and no message.
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    if (rows < 2)
    {
        ASSERT_EQ(SYM_InsertRow(table, 1, 1), 0);
    }
    View()->OnDocumentHint(0);
    View()->GetGrid().SetCurrentCell(2, 3);
    grid->setFocus();
    Type("I0.1");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
    SYM_ELEMENT second;
    ASSERT_EQ(SYM_GetRow(table, 1, second), 0);
    EXPECT_STREQ(second.strName.GetString(), "I0.1");
    EXPECT_NE(second.flags & 0x8, 0u);
    const CZelGridStyle style = View()->GetGrid().ComposeStyle(2, 3, FALSE);
    EXPECT_EQ(style.userFlags.value_or(0), 0x1u | (80u << 16));
}

// A name typed over a symbol's name in the grid renames the symbol's uses too: the main
// program's statement-list line shows the new name, and Undo in the editor takes both back.
TEST_F(SymbolEditor, ATypedNewNameReachesTheProgram)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    const Pd_ID table = View()->GetTableId();
    ASSERT_EQ(SYM_SetName(table, 0, "Motor"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q0.0"), 0);
    const Pd_ID main(1000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, "LD I0.0\r\n= Motor"), 0);
    const auto mainText = [&]()
    {
        PdClrString line;
        EXPECT_EQ(TXT_GetLines(main, 0, 1, line), 0);
        return std::string(static_cast<CString>(line).Str());
    };
    ASSERT_NE(mainText().find("Motor"), std::string::npos) << mainText();
    View()->OnDocumentHint(0);
    QTableView* grid = View()->GetGrid().GetView();
    View()->GetGrid().SetCurrentCell(1, 3);
    grid->setFocus();
    Type("Belt");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(table, 0, row), 0);
    ASSERT_STREQ(row.strName.GetString(), "Belt");
    EXPECT_NE(mainText().find("Belt"), std::string::npos) << mainText();
    EXPECT_EQ(mainText().find("Motor"), std::string::npos) << mainText();
    EXPECT_EQ(row.flags & 0x0400, 0u) << "Belt is marked unused";
    EXPECT_TRUE(m_boxes.empty());
    SYM_RECTANGLE changed{};
    SYM_UNDO_OPTION option = 0;
    ASSERT_EQ(SYM_Undo(table, changed, option), 0);
    EXPECT_NE(mainText().find("Motor"), std::string::npos) << mainText();
}

TEST_F(SymbolEditor, ClosingHidesTheWindowAndTheMenuBringsItBack)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(EditorFrame(), nullptr);
    EditorFrame()->OnSysClose();
    QApplication::processEvents();
    EXPECT_FALSE(EditorFrame()->m_bShown);
    EXPECT_NE(EditorFrame()->GetWidget(), nullptr); // hidden, not destroyed
    OpenFromMenu();
    EXPECT_TRUE(EditorFrame()->m_bShown);
}

// File > Print Preview while the symbol table editor is active shows the symbol tables'
// pages in the preview; closing it removes the window.
TEST_F(SymbolEditor, PrintPreviewShowsTheSymbolTables)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(SYM_SetName(View()->GetTableId(), 0, "Motor"), 0);
    View()->OnDocumentHint(0);
    ChooseMenu(ID_PD_PRINT_PREVIEW);
    PdPreviewView* preview = Frame().File().GetPreviewView();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    EXPECT_EQ(preview->GetCurrentComponent(), 3);
    EXPECT_GE(preview->GetMaxPage(), 1u);
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(ZEL_SCREENSHOT_DIR));
    preview->GetWidget()->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/symbol-table-preview.png"));
    preview->OnPreviewCommand(58112);
    QApplication::processEvents();
    EXPECT_EQ(Frame().File().GetPreviewView(), nullptr);
}

// The local variable table above the networks of a subroutine, as the program wires it: a
// name typed into row 2, Tab, a data type typed into its list and Enter keep both; Tab goes
// from the name straight to the data type.
class LocalVarTableInProgram : public ShellFrame
{
protected:
    PdLocalVarTableView* m_table = nullptr;
    Pd_ID m_unit;

    // Brings the first subroutine's tab forward and gives its variable table the focus.
    void OpenSubroutine()
    {
        PdTabManager* tabs = PdGetEditorTabManager(0);
        ASSERT_NE(tabs, nullptr);
        ASSERT_GE(tabs->GetTabCount(), 2);
        tabs->ActivateTabAndFocus(1, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        ASSERT_NE(view, nullptr);
        m_unit = view->GetObjectId();
        ASSERT_EQ(m_unit.type, 1001) << "the second tab is a subroutine";
        m_table = view->GetVarTableView();
        ASSERT_NE(m_table, nullptr);
        ASSERT_EQ(Pd_ID::CompareKeys(m_table->m_PouId, m_unit), 0);
    }
    QWidget* KeyTarget()
    {
        if (QWidget* editor = m_table->GetGrid().GetActiveEditor())
            return editor;
        return m_table->GetGrid().GetView();
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            QTest::keyClick(KeyTarget(), *p);
    }
    std::pair<int, int> Current()
    {
        int row = 0;
        int col = 0;
        m_table->GetGrid().GetCurrentCell(row, col);
        return {row, col};
    }
};

TEST_F(LocalVarTableInProgram, NameTabDataTypeEnterKeepsBoth)
{
    Start();
    Window()->show();
    OpenSubroutine();
    ASSERT_NE(m_table, nullptr);
    unsigned short rows = 0;
    ASSERT_EQ(VAR_GetNumberRows(m_unit, rows), 0);
    ASSERT_GE(rows, 2);

    QTableView* grid = m_table->GetGrid().GetView();
    m_table->GetGrid().SetCurrentCell(2, 1);
    grid->setFocus();
    QApplication::processEvents();
    Type("Count");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(Current(), std::make_pair(2, 3)) << "Tab goes from the name to the data type";
    VAR_ELEMENT row;
    ASSERT_EQ(VAR_GetRow(m_unit, 1, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Count");

    Type("INT");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(VAR_GetRow(m_unit, 1, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Count");
    EXPECT_STREQ(row.strDataType.GetString(), "INT");
    EXPECT_STREQ(m_table->GetGrid().GetValueRowCol(2, 3).GetString(), "INT");
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());

    // Tab on from the data type reaches the comment, and a comment typed there is kept.
    m_table->GetGrid().SetCurrentCell(2, 3);
    grid->setFocus();
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(Current(), std::make_pair(2, 4));
    Type("Pieces");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(VAR_GetRow(m_unit, 1, row), 0);
    EXPECT_STREQ(row.strComment.GetString(), "Pieces");
    EXPECT_STREQ(row.strDataType.GetString(), "INT");
}

// The rows of the unit's table as "name type data type" lines, open rows with their kind only.
std::vector<std::string> VarRows(const Pd_ID& unit)
{
    std::vector<std::string> rows;
    unsigned short count = 0;
    EXPECT_EQ(VAR_GetNumberRows(unit, count), 0);
    for (unsigned short row = 0; row < count; ++row)
    {
        VAR_ELEMENT element;
        EXPECT_EQ(VAR_GetRow(unit, row, element), 0);
        std::string line = std::string(element.strName.GetString()) + " " + element.strVarType.GetString();
        if (!element.strDataType.IsEmpty())
            line += std::string(" ") + element.strDataType.GetString();
        rows.push_back(line);
    }
    return rows;
}

// A new subroutine's variable table filled with clicks and keys: one variable into the open
// row of IN, IN_OUT and OUT each, found on the screen where the table shows it. The table
// opens at its top, every section gets one open row below its variables and no more, and the
// same clicks on a second subroutine give the same table. A call with a parameter for each
// compiles.
TEST_F(LocalVarTableInProgram, VariablesTypedIntoEachSectionGiveTheSameTableEveryTime)
{
    Start();
    Window()->show();
    Window()->resize(1200, 800);
    QApplication::processEvents();
    Pd_ID second;
    ASSERT_EQ(TAB_Insert(1001, second), 0);
    PdRefreshEditorTabs(1001, 0);
    QApplication::processEvents();

    const std::vector<std::string> expected = {"EN IN BOOL", "In1 IN BOOL",  " IN",  "Io1 IN_OUT WORD",
                                               " IN_OUT",    "Out1 OUT INT", " OUT", " TEMP"};
    std::vector<std::vector<std::string>> tables;
    for (int tab : {1, 2})
    {
        SCOPED_TRACE("subroutine tab " + std::to_string(tab));
        PdTabManager* tabs = PdGetEditorTabManager(0);
        ASSERT_NE(tabs, nullptr);
        ASSERT_GT(tabs->GetTabCount(), tab);
        tabs->ActivateTabAndFocus(tab, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        ASSERT_NE(view, nullptr);
        m_unit = view->GetObjectId();
        ASSERT_EQ(m_unit.type, 1001);
        m_table = view->GetVarTableView();
        ASSERT_NE(m_table, nullptr);
        QTableView* grid = m_table->GetGrid().GetView();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        QApplication::processEvents();
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0) << "the table opens scrolled";
        EXPECT_EQ(grid->rowAt(0), 0) << "the table's first row is not at its top";

        for (const auto& [kind, name, type] : {std::tuple<const char*, const char*, const char*>{"IN", "In1", "BOOL"},
                                               {"IN_OUT", "Io1", "WORD"},
                                               {"OUT", "Out1", "INT"}})
        {
            SCOPED_TRACE(kind);
            // The open row of the section, as the table shows it.
            const std::vector<std::string> rows = VarRows(m_unit);
            int open = -1;
            for (size_t r = 0; r < rows.size() && open < 0; ++r)
                if (rows[r] == std::string(" ") + kind)
                    open = static_cast<int>(r);
            ASSERT_GE(open, 0) << "no open row of the section";
            // Grid row open + 1 is model row open; the name is the model's first column.
            const QModelIndex cell = grid->model()->index(open, 0);
            grid->scrollTo(cell);
            QApplication::processEvents();
            const QRect rect = grid->visualRect(cell);
            ASSERT_TRUE(grid->viewport()->rect().contains(rect.center()));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QApplication::processEvents();
            ASSERT_EQ(Current(), std::make_pair(open + 1, 1)) << "the click chose another cell";
            Type(name);
            QTest::keyClick(KeyTarget(), Qt::Key_Tab);
            QApplication::processEvents();
            Type(type);
            QTest::keyClick(KeyTarget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        tables.push_back(VarRows(m_unit));
        EXPECT_EQ(tables.back(), expected);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    }
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], tables[1]);

    // The main program calls the first subroutine with a parameter for each variable.
    CString name;
    ASSERT_EQ(TAB_GetName(PdGetObjectId(1001, 0), name), 0);
    const Pd_ID main = PdGetObjectId(1000, 0);
    int line = 0;
    int column = 0;
    const std::string call = "LD SM0.0\r\nCALL " + std::string(name.GetString()) + ", I0.0, VW10, VW20\r\n";
    ASSERT_GE(TXT_InsBlock(main, 0, 0, 0, line, column, call.c_str()), 0);
    LOG_ClearEvents();
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(main, errors, size, 0), 0);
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
}

// The rows the grid of a variable table shows, as "name type data type" lines.
std::vector<std::string> ShownVarRows(PdLocalVarTableView& table)
{
    std::vector<std::string> rows;
    const PdGridCore& grid = table.GetGrid();
    for (int row = 1; row <= grid.GetRowCount(); ++row)
    {
        std::string line =
            std::string(grid.GetValueRowCol(row, 1).GetString()) + " " + grid.GetValueRowCol(row, 2).GetString();
        if (!grid.GetValueRowCol(row, 3).IsEmpty())
            line += std::string(" ") + grid.GetValueRowCol(row, 3).GetString();
        rows.push_back(line);
    }
    return rows;
}

// The subroutine's table is the same in every language, with the enable input only where the
// language draws it: LAD and FBD show the EN row, fixed, above the open IN row; STL shows no EN
// row, and its first row is the open IN row, which takes a name and a data type clicked and typed
// into it. The variable typed in STL is the subroutine's first input in every language.
TEST_F(LocalVarTableInProgram, EveryLanguageOffersTheOpenInputRowToTypeInto)
{
    Start();
    Window()->show();
    Window()->resize(1200, 800);
    QApplication::processEvents();
    const std::vector<std::string> open = {" IN", " IN_OUT", " OUT", " TEMP"};
    std::vector<std::string> withEn = open;
    withEn.insert(withEn.begin(), "EN IN BOOL");
    const struct
    {
        UINT view;
        const char* name;
        std::vector<std::string> rows;
    } languages[] = {
        {ID_PD_VIEW_LADDER, "LAD", withEn}, {ID_PD_VIEW_FBD, "FBD", withEn}, {ID_PD_VIEW_STL, "STL", open}};
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.name);
        ChooseLanguageAfterEdits(language.view);
        QApplication::processEvents();
        OpenSubroutine();
        QApplication::processEvents();
        EXPECT_EQ(ShownVarRows(*m_table), language.rows);
        EXPECT_EQ(VarRows(m_unit), language.rows);
        const bool hasEn = language.rows.front() == "EN IN BOOL";
        EXPECT_EQ(m_table->GetVarData()->IsCellEditable(1, 1), hasEn ? FALSE : TRUE) << "the first row";
        EXPECT_TRUE(m_table->GetVarData()->IsCellEditable(hasEn ? 2 : 1, 1)) << "the open IN row";
    }

    // In STL: a click on the first row's name, a name, Tab, a data type and Enter.
    QTableView* grid = m_table->GetGrid().GetView();
    const QModelIndex cell = grid->model()->index(0, 0);
    grid->scrollTo(cell);
    QApplication::processEvents();
    const QRect rect = grid->visualRect(cell);
    ASSERT_TRUE(grid->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QApplication::processEvents();
    ASSERT_EQ(Current(), std::make_pair(1, 1));
    Type("Start");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    QApplication::processEvents();
    Type("BOOL");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    std::vector<std::string> typed = open;
    typed.insert(typed.begin(), "Start IN BOOL");
    EXPECT_EQ(VarRows(m_unit), typed);
    EXPECT_EQ(ShownVarRows(*m_table), typed);

    typed.insert(typed.begin(), "EN IN BOOL");
    for (const UINT view : {ID_PD_VIEW_LADDER, ID_PD_VIEW_FBD})
    {
        SCOPED_TRACE(view);
        ChooseLanguageAfterEdits(view);
        QApplication::processEvents();
        OpenSubroutine();
        QApplication::processEvents();
        EXPECT_EQ(ShownVarRows(*m_table), typed);
    }
}

// The same keys into a new subroutine's table in LAD, FBD and STL: a click on the open IN row,
// then only keys (a data type taken back with Ctrl+Z; a name, Tab, a data type, Tab, Tab onto
// the next row, Down to the next section's open row, and so on). Each language gives the same
// rows below its enable input, every section one open row below its variables; a call with a
// parameter for each compiles.
TEST_F(LocalVarTableInProgram, TheSameKeysGiveTheSameTableInEveryLanguage)
{
    Start();
    Window()->show();
    Window()->resize(1200, 800);
    QApplication::processEvents();
    const std::vector<std::string> rows = {"In1 IN BOOL", " IN",  "Io1 IN_OUT WORD", " IN_OUT", "Out1 OUT INT",
                                           " OUT",        " TEMP"};
    const struct
    {
        UINT view;
        const char* name;
    } languages[] = {{ID_PD_VIEW_LADDER, "LAD"}, {ID_PD_VIEW_FBD, "FBD"}, {ID_PD_VIEW_STL, "STL"}};
    int tab = 1;
    for (const auto& language : languages)
    {
        SCOPED_TRACE(language.name);
        ChooseLanguageAfterEdits(language.view);
        QApplication::processEvents();
        if (tab > 1)
        {
            Pd_ID added;
            ASSERT_EQ(TAB_Insert(1001, added), 0);
            PdRefreshEditorTabs(1001, 0);
            QApplication::processEvents();
        }
        PdTabManager* tabs = PdGetEditorTabManager(0);
        ASSERT_NE(tabs, nullptr);
        ASSERT_GT(tabs->GetTabCount(), tab);
        tabs->ActivateTabAndFocus(tab, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        ASSERT_NE(view, nullptr);
        m_unit = view->GetObjectId();
        ASSERT_EQ(m_unit.type, 1001);
        m_table = view->GetVarTableView();
        ASSERT_NE(m_table, nullptr);
        QTableView* grid = m_table->GetGrid().GetView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        const bool hasEn = language.view != ID_PD_VIEW_STL;
        const int open = hasEn ? 1 : 0;
        const QModelIndex cell = grid->model()->index(open, 0);
        grid->scrollTo(cell);
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
        QApplication::processEvents();
        ASSERT_EQ(Current(), std::make_pair(open + 1, 1));
        // A data type typed and taken back with Ctrl+Z: the undo puts the current cell on the
        // cell it took back, where the keys go on.
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        QApplication::processEvents();
        Type("DINT");
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(m_table->GetGrid().GetActiveEditor(), nullptr);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Current(), std::make_pair(open + 1, 3)) << "the undo chose another row";
        EXPECT_EQ(ShownVarRows(*m_table)[open], " IN");
        m_table->GetGrid().SetCurrentCell(open + 1, 1);
        QApplication::processEvents();
        for (const auto& [name, type] :
             {std::pair<const char*, const char*>{"In1", "BOOL"}, {"Io1", "WORD"}, {"Out1", "INT"}})
        {
            SCOPED_TRACE(name);
            Type(name);
            QTest::keyClick(KeyTarget(), Qt::Key_Tab);
            QApplication::processEvents();
            Type(type);
            for (int i = 0; i < 2; ++i)
            {
                QTest::keyClick(KeyTarget(), Qt::Key_Tab);
                QApplication::processEvents();
            }
            QTest::keyClick(KeyTarget(), Qt::Key_Down);
            QApplication::processEvents();
        }
        std::vector<std::string> expected = rows;
        if (hasEn)
            expected.insert(expected.begin(), "EN IN BOOL");
        EXPECT_EQ(VarRows(m_unit), expected);
        EXPECT_EQ(ShownVarRows(*m_table), expected);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();

        // The main program calls the subroutine with a parameter for each variable.
        CString name;
        ASSERT_EQ(TAB_GetName(m_unit, name), 0);
        const Pd_ID main = PdGetObjectId(1000, 0);
        int line = 0;
        int column = 0;
        const std::string call = "LD SM0.0\r\nCALL " + std::string(name.GetString()) + ", I0.0, VW10, VW20\r\n";
        ASSERT_GE(TXT_InsBlock(main, 0, 0, 0, line, column, call.c_str()), 0);
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(main, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << "the call of " << name.GetString();
        ++tab;
    }
}

// Rows on the desktop clipboard pasted with Ctrl+V into the open IN row of a subroutine fill
// the section, and one Ctrl+Z takes the whole paste back.
TEST_F(LocalVarTableInProgram, CtrlVPastesRowsIntoTheSectionAndCtrlZTakesThemBackWhole)
{
    Start();
    Window()->show();
    OpenSubroutine();
    ASSERT_NE(m_table, nullptr);
    const std::vector<std::string> before = VarRows(m_unit);
    ASSERT_EQ(before, (std::vector<std::string>{"EN IN BOOL", " IN", " IN_OUT", " OUT", " TEMP"}));

    QApplication::clipboard()->setText("Speed\tIN\tREAL\tmeasured\nCount\tIN\tINT\tpieces\n");
    QTableView* grid = m_table->GetGrid().GetView();
    m_table->GetGrid().SetCurrentCell(2, 1);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_table->GetGrid().GetActiveEditor(), nullptr) << "Ctrl+V opened a cell editor";
    EXPECT_EQ(VarRows(m_unit), (std::vector<std::string>{"EN IN BOOL", "Speed IN REAL", "Count IN INT", " IN",
                                                         " IN_OUT", " OUT", " TEMP"}));
    EXPECT_STREQ(m_table->GetGrid().GetValueRowCol(3, 1).GetString(), "Count") << "the grid shows the paste";
    VAR_ELEMENT row;
    ASSERT_EQ(VAR_GetRow(m_unit, 2, row), 0);
    EXPECT_STREQ(row.strComment.GetString(), "pieces");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(VarRows(m_unit), before) << "one undo takes the paste back";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
}

// A symbol used in a LAD contact: the network shows the symbol with its address, as the
// operand display option gives it by default ("symbol:address").
TEST_F(SymbolEditor, ALadContactShowsTheSymbolAndItsAddress)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    const Pd_ID table = View()->GetTableId();
    ASSERT_EQ(SYM_SetName(table, 0, "Start1"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "I0.0"), 0);

    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    tabs->ActivateTabAndFocus(0, 1);
    auto* editor = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(editor, nullptr);
    const Pd_ID main = editor->GetObjectId();
    GRID_OPERAND_LOCATION at;
    GRID_CELL_LOCATION placed;
    GRID_RECTANGLE changed;
    ASSERT_EQ(GRID_SetElementInst(main, 0, at, 20, 0, PD_EDIT_INSERT, &placed, &changed), 0);
    ASSERT_EQ(GRID_SetOperand(main, 0, at, "Start1"), 0);

    OPERAND_ELEMENT read;
    ASSERT_EQ(GRID_GetOperand(main, 0, at, read), 0);
    EXPECT_STREQ(read.symbol.GetString(), "Start1");
    EXPECT_STREQ(read.address.GetString(), "I0.0");
    EXPECT_NE(read.flags.m_dwFlags & 0x200u, 0u) << "the symbol stands for an address";
    // The text the network painter builds for the operand.
    PE_OPERAND operand;
    ASSERT_EQ(PEExecNetworkModel().GetOperand(main, 0, at, operand), 0);
    EXPECT_STREQ(PECodeGraphicsMatrix::OperandText(operand, FALSE).GetString(), "Start1:I0.0");
}

// The program written first, by address, as an import brings it; then the symbols typed into the
// grid as the user types them (name, Tab, address, Tab, comment, Return): the symbols the program
// uses lose their unused mark as they are typed, and keep it lost through Compile All; the one
// the program does not use keeps its mark.
TEST_F(SymbolEditor, SymbolsTypedAfterTheProgramAreNotMarkedUnused)
{
    Start();
    const Pd_ID main(1000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn,
                           "LD I0.0\r\nO Q0.0\r\nAN I0.1\r\n= Q0.0\r\nLD SM0.0\r\nMOVR VD0, VD4\r\n"),
              0);
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    const char* const symbols[][3] = {{"StartBtn", "I0.0", "Start"},
                                      {"Conveyor", "Q0.0", "Motor"},
                                      {"Spare", "Q0.7", "Not wired"},
                                      {"Level_m", "VD0", "Metres"}};
    View()->GetGrid().SetCurrentCell(1, 3);
    View()->GetGrid().GetView()->setFocus();
    for (const auto& symbol : symbols)
    {
        Type(symbol[0]);
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        Type(symbol[1]);
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        Type(symbol[2]);
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    // The names whose row shows the unused mark (icon flag 32 in the mark's column).
    const auto marked = [&]
    {
        std::string names;
        for (int row = 1; row <= 4; ++row)
            if ((View()->GetGrid().ComposeStyle(row, 2, FALSE).userFlags.value_or(0) & 32u) != 0)
                names += std::string(names.empty() ? "" : " ") + symbols[row - 1][0];
        return names;
    };
    const Pd_ID table = View()->GetTableId();
    SYM_ELEMENT last;
    ASSERT_EQ(SYM_GetRow(table, 3, last), 0);
    ASSERT_STREQ(last.strName.GetString(), "Level_m") << "the four symbols typed into four rows";
    EXPECT_EQ(marked(), "Spare") << "as typed";
    ChooseMenu(ID_PD_PLC_COMPILE_ALL);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    View()->OnDocumentHint(0);
    EXPECT_EQ(marked(), "Spare") << "after Compile All";
}

// The marks of the rows: a name that two rows have is marked in both; an empty row shows no
// unused mark, a defined symbol that no network uses does, one used in a LAD contact does not;
// overlapping addresses show the overlap mark; the marks and the headers of their columns
// give their tool tips.
TEST_F(SymbolEditor, RowMarksAndTheirToolTips)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    const Pd_ID table = View()->GetTableId();
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    ASSERT_EQ(SYM_InsertRow(table, rows, static_cast<unsigned short>(6 - rows)), 0);
    const char* cells[][2] = {{"Motor", "Q0.0"}, {"Pump", "Q0.0"}, {"Motor", "Q0.5"}, {"Start1", "I0.0"}};
    for (unsigned short i = 0; i < 4; ++i)
    {
        ASSERT_EQ(SYM_SetName(table, i, cells[i][0]), 0) << i;
        ASSERT_EQ(SYM_SetValue(table, i, cells[i][1]), 0) << i;
    }
    // Start1 in a contact of the main program.
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    auto* editor = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(editor, nullptr);
    const Pd_ID main = editor->GetObjectId();
    GRID_OPERAND_LOCATION at;
    GRID_CELL_LOCATION placed;
    GRID_RECTANGLE changed;
    ASSERT_EQ(GRID_SetElementInst(main, 0, at, 20, 0, PD_EDIT_INSERT, &placed, &changed), 0);
    ASSERT_EQ(GRID_SetOperand(main, 0, at, "Start1"), 0);
    View()->OnDocumentHint(0);
    QApplication::processEvents();

    auto flags = [&](unsigned short row)
    {
        SYM_ELEMENT element;
        EXPECT_EQ(SYM_GetRow(table, row, element), 0);
        return element.flags;
    };
    auto shown = [&](int row, int col)
    { return View()->GetGrid().ComposeStyle(row, col, FALSE).userFlags.value_or(0); };
    // Both rows named Motor: the name use mark (marking colour 80); Pump is not marked.
    EXPECT_NE(flags(0) & 0x8, 0u);
    EXPECT_NE(flags(2) & 0x8, 0u);
    EXPECT_EQ(flags(1) & 0x8, 0u);
    EXPECT_EQ(shown(1, 3), 0x1u | (80u << 16));
    EXPECT_EQ(shown(3, 3), 0x1u | (80u << 16));
    EXPECT_EQ(shown(2, 3) & 0x1u, 0u);
    // Unused: Pump only (defined, valid, in no network); not the empty rows, not Start1.
    EXPECT_NE(flags(1) & 0x400, 0u);
    EXPECT_EQ(flags(3) & 0x400, 0u) << "Start1 is used in the main program";
    EXPECT_EQ(flags(4) & 0x400, 0u) << "an empty row";
    EXPECT_EQ(flags(5) & 0x400, 0u) << "an empty row";
    EXPECT_EQ(shown(2, 2), 32u);
    EXPECT_EQ(shown(5, 2), 0u);
    EXPECT_EQ(shown(6, 2), 0u);
    // Motor and Pump name the same output.
    EXPECT_NE(flags(0) & 0x200, 0u);
    EXPECT_EQ(shown(1, 1), 16u);
    EXPECT_EQ(flags(3) & 0x200, 0u);

    // Hovering the marks gives their tool tips; a cell without a mark gives none.
    CString overlapTip;
    CString unusedTip;
    overlapTip.LoadString(10991);
    unusedTip.LoadString(10992);
    EXPECT_FALSE(overlapTip.IsEmpty());
    EXPECT_FALSE(unusedTip.IsEmpty());
    EXPECT_STRNE(overlapTip.GetString(), "10991");
    QTableView* grid = View()->GetGrid().GetView();
    Window()->show();
    QApplication::processEvents();
    // A tool tip event over a cell shows the tip of that cell (showing replaces any tip
    // shown before).
    auto hover = [&](QWidget* target, QPoint pos)
    {
        QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    auto cellCentre = [&](int row, int col)
    { return grid->visualRect(View()->GetGrid().GetModel()->index(row - 1, col - 1)).center(); };
    EXPECT_EQ(hover(grid->viewport(), cellCentre(1, 1)), ZelQString(overlapTip));
    EXPECT_EQ(hover(grid->viewport(), cellCentre(2, 2)), ZelQString(unusedTip));
    QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(hover(header, QPoint(header->sectionViewportPosition(0) + 3, header->height() / 2)),
              ZelQString(overlapTip));
    EXPECT_EQ(hover(header, QPoint(header->sectionViewportPosition(1) + 3, header->height() / 2)),
              ZelQString(unusedTip));
    // Cells without a mark have no tip.
    EXPECT_TRUE(View()->GetCellToolTip(5, 2).IsEmpty()) << "an empty row";
    EXPECT_TRUE(View()->GetCellToolTip(4, 1).IsEmpty()) << "no overlap";
    EXPECT_TRUE(View()->GetCellToolTip(2, 3).IsEmpty()) << "a name";
    QToolTip::hideText();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
}

} // namespace

namespace
{

class SymbolEditorKeys : public SymbolEditor
{
protected:
    void StartShown()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        OpenFromMenu();
        ASSERT_NE(View(), nullptr);
        m_table = View()->GetTableId();
    }
    // A click on the row header of a grid row (from 1).
    void ClickRowHeader(int row)
    {
        QHeaderView* header = View()->GetGrid().GetView()->verticalHeader();
        const int y = header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header->width() / 2, y));
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    std::string Row(unsigned short row)
    {
        SYM_ELEMENT element;
        if (SYM_GetRow(m_table, row, element) != 0)
            return "<none>";
        return element.strName.Str() + "|" + element.strAddress.Str() + "|" + element.strComment.Str();
    }
    Pd_ID m_table;
};

// A click on a row header selects the row; Ctrl+C copies the selected rows, not a cell's text;
// pasted over other rows they keep names, addresses and comments; Ctrl+Z takes the paste back.
TEST_F(SymbolEditorKeys, RowHeadersSelectAndTheTableCopiesPastesAndUndoesRows)
{
    StartShown();
    ASSERT_EQ(SYM_SetName(m_table, 0, "Motor"), 0);
    ASSERT_EQ(SYM_SetValue(m_table, 0, "Q0.0"), 0);
    ASSERT_EQ(SYM_SetComment(m_table, 0, "runs the belt"), 0);
    ASSERT_EQ(SYM_SetName(m_table, 1, "Lamp"), 0);
    ASSERT_EQ(SYM_SetValue(m_table, 1, "Q0.1"), 0);
    ASSERT_EQ(SYM_SetComment(m_table, 1, "shows it"), 0);
    View()->OnDocumentHint(0);
    QApplication::processEvents();
    View()->GetGrid().GetView()->setFocus();
    QApplication::processEvents();

    // The first two rows selected from their headers (a click, then a click with Shift).
    ClickRowHeader(1);
    CZelGridRange range = View()->GetGrid().GetSelection();
    ASSERT_TRUE(range.IsValid()) << "a click on a row header selects the row";
    EXPECT_EQ(range.top, 1);
    EXPECT_EQ(range.bottom, 1);
    EXPECT_LE(range.left, 3);
    EXPECT_GE(range.right, 6);
    QHeaderView* header = View()->GetGrid().GetView()->verticalHeader();
    const int y = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(header->width() / 2, y));
    QApplication::processEvents();
    range = View()->GetGrid().GetSelection();
    EXPECT_EQ(range.top, 1);
    EXPECT_EQ(range.bottom, 2);

    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(View()->GetGrid().GetActiveEditor(), nullptr) << "Ctrl+C opened a cell editor";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Motor\tQ0.0\truns the belt\nLamp\tQ0.1\tshows it\n");
    // Pasted over rows 4 and 5.
    ClickRowHeader(4);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(View()->GetGrid().GetActiveEditor(), nullptr) << "Ctrl+V opened a cell editor";
    EXPECT_EQ(Row(3), "Motor|Q0.0|runs the belt");
    EXPECT_EQ(Row(4), "Lamp|Q0.1|shows it");

    // Ctrl+Z takes the paste back, whatever cell is current.
    View()->GetGrid().SetCurrentCell(1, 3);
    QApplication::processEvents();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View()->GetGrid().GetActiveEditor(), nullptr) << "Ctrl+Z opened a cell editor";
    EXPECT_EQ(Row(0), "Motor|Q0.0|runs the belt");
    EXPECT_NE(Row(3), "Motor|Q0.0|runs the belt") << "the paste was undone";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace
