// What the user types or pastes into the cells of the tables, in the started program: a cell
// that takes a kind (a local variable's data type, a chart row's display format) takes one,
// refuses a text that names none with its table's message and keeps what stood there; a text
// with letters the project's code page cannot hold is refused in every text cell, typed or
// pasted with the view's Paste, with the message that names that reason.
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
#include <testing/TypeKeys.h>
#include <ui/services/ZelClipboard.h>
#include <ui/windows/UiTypes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace celltexts
{

using shelltest::ShellFrame;

const QString kGreek = QStringLiteral("\u0394\u03C1\u03CC\u03BC\u03BF\u03C2");
constexpr LONG kNoDataType = static_cast<LONG>(0xA0000A2B);
constexpr LONG kNotInCodePage = static_cast<LONG>(0xA0000729);

class CellTexts : public ShellFrame
{
protected:
    // The program started and shown, the first subroutine's tab forward.
    void OpenSubroutine()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        // The program editor in ladder whatever view the last start left (in statement list
        // Ctrl+V does not reach the variable table).
        ChooseMenu(ID_PD_VIEW_LADDER);
        QApplication::processEvents();
        PdTabManager* tabs = PdGetEditorTabManager(0);
        ASSERT_NE(tabs, nullptr);
        ASSERT_GE(tabs->GetTabCount(), 2);
        tabs->ActivateTabAndFocus(1, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        ASSERT_NE(view, nullptr);
        m_unit = view->GetObjectId();
        m_vars = view->GetVarTableView();
        ASSERT_NE(m_vars, nullptr);
    }
    PdStatusChartView* OpenChart()
    {
        ChooseMenu(ID_PD_VIEW_STATUS_CHART);
        QApplication::processEvents();
        auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
        return frame ? frame->m_TabManager.GetActiveChartView() : nullptr;
    }
    PdSymbolEditorView* OpenSymbols()
    {
        ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
        QApplication::processEvents();
        auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
        return frame ? frame->m_TabManager.GetActiveSymView() : nullptr;
    }
    // Each key goes where the focus is, as a user's typing does: on the table the first one
    // opens the cell's editor, the rest go into it.
    static void Type(const QString& text)
    {
        for (const QChar ch : text)
            zeltest::TypeKeys(QApplication::focusWidget(), QString(ch));
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    // Types into the cell as the user does: the cell current, F2 opens its editor, an edit's
    // text is selected and replaced by the keys (a list takes them as its choice), Return.
    static void TypeIntoCell(CZelGrid& grid, int row, int col, const QString& text)
    {
        grid.SetCurrentCell(row, col);
        grid.GetView()->setFocus();
        QApplication::processEvents();
        Key(Qt::Key_F2);
        ASSERT_NE(grid.GetActiveEditor(), nullptr) << "F2 opened no editor";
        grid.GetActiveEditor()->setFocus();
        if (qobject_cast<QLineEdit*>(grid.GetActiveEditor()) != nullptr)
        {
            Key(Qt::Key_A, Qt::ControlModifier);
            Key(Qt::Key_Backspace);
        }
        Type(text);
        Key(Qt::Key_Return);
    }
    // Pastes the text with the table's Paste (Ctrl+V on the table, no cell editor open).
    static void PasteIntoCell(CZelGrid& grid, int row, int col, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        ASSERT_EQ(QGuiApplication::clipboard()->text(), text) << "the clipboard took the text";
        ASSERT_EQ(ZelGetClipboardText(), ZelCString(text)) << "the program reads the text";
        // The user clicks the cell, then presses Ctrl+V.
        QTableView* view = grid.GetView();
        const QRect cell = view->visualRect(view->model()->index(row - 1, col - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QApplication::processEvents();
        ASSERT_TRUE(grid.IsCurrentCell(row, col));
        ASSERT_EQ(grid.GetActiveEditor(), nullptr);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // The one box since the last call names the status's text (none when the status is 0).
    void ExpectBox(LONG status, const std::string& where)
    {
        if (status == 0)
        {
            EXPECT_TRUE(m_boxes.empty()) << where << ": " << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
        }
        else
        {
            ASSERT_EQ(m_boxes.size(), 1u) << where;
            EXPECT_GE(m_boxes[0].text.Find(PdStatusText(status)), 0) << where << ": " << m_boxes[0].text.GetString();
        }
        m_boxes.clear();
        m_answers.clear();
    }
    VAR_ELEMENT Var(unsigned short row)
    {
        VAR_ELEMENT element;
        EXPECT_EQ(VAR_GetRow(m_unit, row, element), 0);
        return element;
    }

    Pd_ID m_unit;
    PdLocalVarTableView* m_vars = nullptr;
};

// The road the user took: a name, Tab, letters that are no data type, Tab: the data type list
// takes none of its choices for them, and the row is not given one it was not given (it showed
// BOOL at L6.0). Then each cell that takes a kind, typed and pasted, with a bad, an empty and a
// valid text and one the code page cannot hold.
TEST_F(CellTexts, ACellOfAKindRefusesATextThatNamesNoneAndKeepsWhatStoodThere)
{
    OpenSubroutine();
    CZelGrid& vars = m_vars->GetGrid();
    vars.SetCurrentCell(2, 1);
    vars.GetView()->setFocus();
    QApplication::processEvents();
    Type(QStringLiteral("bad_t"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("FOO"));
    Key(Qt::Key_Tab);
    ExpectBox(0, "letters that match no data type");
    EXPECT_EQ(Var(1).strName, "bad_t");
    EXPECT_TRUE(Var(1).strDataType.IsEmpty()) << Var(1).strDataType.GetString();
    EXPECT_TRUE(Var(1).strAddress.IsEmpty()) << Var(1).strAddress.GetString();
    Key(Qt::Key_Escape);

    // The variable gets its type; then every kind cell of the tables with its texts.
    ASSERT_EQ(VAR_SetDataType(m_unit, 1, "INT"), 0);
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW10"), 0);
    ASSERT_EQ(CHT_SetFormat(chart, 0, CString("Hexadecimal")), 0);
    PdStatusChartView* chartView = OpenChart();
    ASSERT_NE(chartView, nullptr);
    Frame().RefreshAll(0);
    QApplication::processEvents();
    const auto varType = [&] { return std::string(Var(1).strDataType.GetString()); };
    const auto chartFormat = [&]
    {
        CHT_ELEMENT element;
        EXPECT_EQ(CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND), 0);
        return std::string(element.formatText.GetString());
    };
    enum class Road
    {
        Typed,
        Pasted
    };
    struct Case
    {
        const char* cell;
        Road road;
        CZelGrid* grid;
        int row;
        int col;
        QString text;
        bool refused; // a box says why
        LONG status;  // the status it names, 0 for any
        std::function<std::string()> held;
        const char* kept;
    };
    CZelGrid* charts = &chartView->GetGrid();
    const Case cases[] = {
        {"local data type, letters of none", Road::Typed, &vars, 2, 3, QStringLiteral("FOO"), false, 0, varType, "INT"},
        {"local data type, chosen", Road::Typed, &vars, 2, 3, QStringLiteral("W"), false, 0, varType, "WORD"},
        {"local data type, pasted bad", Road::Pasted, &vars, 2, 3, QStringLiteral("FOO"), true, kNoDataType, varType,
         "WORD"},
        {"local data type, pasted two words", Road::Pasted, &vars, 2, 3, QStringLiteral("bad type"), true, kNoDataType,
         varType, "WORD"},
        {"local data type, pasted Greek", Road::Pasted, &vars, 2, 3, kGreek, true, kNotInCodePage, varType, "WORD"},
        {"local data type, pasted valid", Road::Pasted, &vars, 2, 3, QStringLiteral("DINT"), false, 0, varType, "DINT"},
        {"chart format, letters of none", Road::Typed, charts, 1, 2, QStringLiteral("QQ"), false, 0, chartFormat,
         "Hexadecimal"},
        {"chart format, pasted bad", Road::Pasted, charts, 1, 2, QStringLiteral("Octal"), true, 0, chartFormat,
         "Hexadecimal"},
        {"chart format, pasted Greek", Road::Pasted, charts, 1, 2, kGreek, true, kNotInCodePage, chartFormat,
         "Hexadecimal"},
        {"chart format, chosen", Road::Typed, charts, 1, 2, QStringLiteral("S"), false, 0, chartFormat, "Signed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell);
        if (c.refused)
            m_answers.push_back(IDOK);
        if (c.road == Road::Typed)
            TypeIntoCell(*c.grid, c.row, c.col, c.text);
        else
            PasteIntoCell(*c.grid, c.row, c.col, c.text);
        if (c.refused && c.status == 0)
        {
            EXPECT_EQ(m_boxes.size(), 1u);
            m_boxes.clear();
            m_answers.clear();
        }
        else
            ExpectBox(c.refused ? c.status : 0, c.cell);
        EXPECT_EQ(c.held(), c.kept);
        Frame().RefreshAll(0);
        QApplication::processEvents();
        EXPECT_EQ(c.grid->GetValueRowCol(c.row, c.col).GetString(), std::string(c.kept)) << "the cell shows it";
    }
}

// Text pasted with the view's Paste (Ctrl+V on the table, no cell editor open) that has
// letters the code page cannot hold is refused with that reason in each table; nothing of it
// reaches a row. Letters it can hold are pasted.
TEST_F(CellTexts, PastedTextBeyondTheCodePageIsRefusedInEveryTable)
{
    OpenSubroutine();
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3000, 0, table), 0);
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    const auto symbolName = [&]
    {
        SYM_ELEMENT element;
        return SYM_GetRow(table, 0, element) == 0 ? std::string(element.strName.GetString()) : std::string("?");
    };
    const auto chartAddress = [&]
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND) == 0 ? std::string(element.operandText.GetString())
                                                                        : std::string("?");
    };
    const auto varName = [&] { return std::string(Var(1).strName.GetString()); };
    struct Table
    {
        const char* name;
        std::function<CZelGrid*()> open;
        int row;
        int col;
        QString good;
        std::function<std::string()> held;
        const char* pasted;
    };
    const Table tables[] = {
        {"local variables", [&] { return &m_vars->GetGrid(); }, 2, 1, QStringLiteral("Drehzahl"), varName, "Drehzahl"},
        {"symbol table",
         [&]
         {
             PdSymbolEditorView* view = OpenSymbols();
             return view ? &view->GetGrid() : nullptr;
         },
         1, 3, QStringLiteral("Pumpe_S\u00FCd"), symbolName,
         "Pumpe_S\xFC"
         "d"},
        {"status chart",
         [&]
         {
             PdStatusChartView* view = OpenChart();
             return view ? &view->GetGrid() : nullptr;
         },
         1, 1, QStringLiteral("VW20"), chartAddress, "VW20"},
    };
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.name);
        CZelGrid* grid = t.open();
        ASSERT_NE(grid, nullptr);
        Frame().RefreshAll(0);
        QApplication::processEvents();
        const std::string before = t.held();
        for (const QString& text : {QStringLiteral("X") + kGreek, kGreek + QStringLiteral("\t\x01\x02")})
        {
            m_answers.push_back(IDOK);
            PasteIntoCell(*grid, t.row, t.col, text);
            ExpectBox(kNotInCodePage, t.name);
            EXPECT_EQ(t.held(), before);
        }
        PasteIntoCell(*grid, t.row, t.col, t.good);
        ExpectBox(0, t.name);
        EXPECT_EQ(t.held(), t.pasted);
    }
}

} // namespace celltexts
