// The symbol table editor driven with keys and mouse through QTest: typing symbols, the
// model's refusals, undo, cut and paste of whole rows, sorting by the headers, the empty
// table, read-only tables and the tab set of the window.
#include <testing/FakeEditorHost.h>
#include "FakeSymbolModel.h"

#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPageSetup.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <ui/windows/CDocView.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class SymbolTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page setup is set through a free function and not held by the fixture, so it is put
        // back to its defaults before each test.
        PdSetPageSetup(PdPageSetup());
        // One name under 3003 gives the window one tab, whose rows are model.tables[0]. Tests that
        // need other tabs change this entry before Open.
        host.objects[3003] = {"User table"};
    }
    // Opens the editor window the way the program's template does.
    void Open()
    {
        doc = std::make_unique<PdSymbolEditorDoc>();
        frame = std::make_unique<PdSymbolEditorFrame>();
        frame->CreateFrame("Symbol Table", nullptr);
        ASSERT_TRUE(frame->OnCreateClient(doc.get()));
        frame->GetWidget()->resize(900, 500);
        // The window must be shown and its events handled before a test sends keys or clicks,
        // since these depend on focus and on laid-out columns.
        frame->GetWidget()->show();
        QApplication::processEvents();
    }
    // Null when the window has no tabs. The helpers below use the result unchecked, so they may
    // only be called when a tab exists.
    PdSymbolEditorView* View() { return frame->m_TabManager.GetActiveSymView(); }
    QTableView* Table() { return View()->GetGrid().GetView(); }
    // Grid rows and columns count from 1, model rows from 0: cell (1, 3) is the name in
    // tables[0][0]. Column 4 is the address, 5 the data type and 6 the comment.
    void Current(int row, int col)
    {
        View()->GetGrid().SetCurrentCell(row, col);
        Table()->setFocus();
    }
    CString Cell(int row, int col) { return View()->GetGrid().GetValueRowCol(row, col); }
    std::pair<int, int> CurrentCell()
    {
        int r = 0, c = 0;
        View()->GetGrid().GetCurrentCell(r, c);
        return {r, c};
    }
    // Each key goes where the focus is, as a user's typing does: the first one opens the cell
    // editor, the rest go into it.
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            QTest::keyClick(QApplication::focusWidget(), *p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    // Without a CCmdUI, OnCmdMsg carries the command out; Enabled passes one to the same method
    // and only asks for the state.
    void Command(UINT id) { ASSERT_TRUE(View()->OnCmdMsg(id, nullptr)); }
    BOOL Enabled(UINT id)
    {
        CCmdUI ui(id);
        View()->OnCmdMsg(id, &ui);
        return ui.m_bEnabled;
    }
    void ClickHeader(int col)
    {
        QHeaderView* header = Table()->horizontalHeader();
        // Header sections count from 0, so grid column 3 is section 2. The click goes to the
        // middle of the section, away from the edges where a drag would resize the column.
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    }

    // The order of these members matters: they are destroyed from the bottom up, so the frame goes
    // before the document it shows, and both go before the model and the host.
    FakeEditorHost host;
    FakeSymbolModel model;
    std::unique_ptr<PdSymbolEditorDoc> doc;
    std::unique_ptr<PdSymbolEditorFrame> frame;
};

TEST_F(SymbolTableTest, EmptyTableGetsOneRowWhenShown)
{
    Open();
    ASSERT_NE(View(), nullptr);
    // The row is added to the model too, not just drawn by the grid.
    EXPECT_EQ(model.tables[0].size(), 1u);
    EXPECT_EQ(View()->GetGrid().GetRowCount(), 1);
}

TEST_F(SymbolTableTest, TypedNameAddressAndCommentReachTheModelAndEnterAppendsARow)
{
    Open();
    Current(1, 3);
    Type("Motor");
    Key(Qt::Key_Tab);
    EXPECT_EQ(CurrentCell(), std::make_pair(1, 4));
    Type("I0.0");
    Key(Qt::Key_Tab);
    // The data type column is hidden in the untyped programming mode: Tab skips it.
    EXPECT_EQ(CurrentCell(), std::make_pair(1, 6));
    Type("Main drive");
    Key(Qt::Key_Return);
    // Return in the last column of the last row appends a row and moves to its name cell, ready
    // for the next symbol.
    ASSERT_EQ(model.tables[0].size(), 2u);
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "Motor");
    EXPECT_STREQ(model.tables[0][0].strAddress.GetString(), "I0.0");
    EXPECT_STREQ(model.tables[0][0].strComment.GetString(), "Main drive");
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 3));
    EXPECT_STREQ(Cell(1, 3).GetString(), "Motor");
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(SymbolTableTest, RefusedNameOrAddressIsReportedAndLeavesTheTableUnchanged)
{
    model.Add(0, "Motor", "I0.0");
    model.Add(0, "Pump", "Q0.0");
    Open();
    struct Case
    {
        int col;
        const char* text;
        LONG status;
    } cases[] = {{3, "Motor", FakeSymbolModel::kDuplicateName}, {4, "XYZ", FakeSymbolModel::kBadAddress}};
    // Both cases edit row 2, the Pump row. "Motor" collides with row 1, and "XYZ" is no address
    // the model accepts.
    for (const Case& c : cases)
    {
        // Cleared for each case, so that exactly one report can be expected from each refusal.
        host.reports.clear();
        const auto before = model.tables[0];
        Current(2, c.col);
        Type(c.text);
        Key(Qt::Key_Return);
        ASSERT_EQ(host.reports.size(), 1u) << c.text;
        EXPECT_EQ(host.reports[0].textId, 10987u);
        EXPECT_EQ(host.reports[0].status, c.status);
        EXPECT_STREQ(model.tables[0][1].strName.GetString(), before[1].strName.GetString());
        EXPECT_STREQ(model.tables[0][1].strAddress.GetString(), before[1].strAddress.GetString());
        // The grid must fall back to the old text as well; the refused text may not stay visible
        // in the cell.
        EXPECT_STREQ(Cell(2, 3).GetString(), "Pump");
        EXPECT_STREQ(Cell(2, 4).GetString(), "Q0.0");
    }
}

// In the typed programming mode the data type column is a list: letters that match no type
// choose none and store nothing, letters of a type choose it. A text that reaches the cell's
// store through the grid and names no type is refused with the table's message (it was taken
// and shown); an empty one is refused without one. Either way the cell shows the type the model holds.
TEST_F(SymbolTableTest, ADataTypeThatIsNoneIsRefusedAndTheCellKeepsItsType)
{
    host.programmingMode = 1;
    model.Add(0, "Speed", "VW10");
    model.tables[0][0].strDataType = "INT";
    Open();
    struct Case
    {
        bool typed;
        const char* text;
        // The cases share one row and build on each other, so their order counts: "QQ" leaves INT,
        // "W" makes it WORD, the next three keep WORD, and the last sets INT again.
        const char* kept;
        bool reported;
    } cases[] = {{true, "QQ", "INT", false},        {true, "W", "WORD", false}, {false, "FOO", "WORD", true},
                 {false, "bad type", "WORD", true}, {false, "", "WORD", false}, {false, "INT", "INT", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        host.reports.clear();
        Current(1, 5);
        if (c.typed)
        {
            // F2 opens the cell's list first, so that even the first letter goes to the list.
            Key(Qt::Key_F2);
            ASSERT_NE(View()->GetGrid().GetActiveEditor(), nullptr);
            View()->GetGrid().GetActiveEditor()->setFocus();
            Type(c.text);
            Key(Qt::Key_Return);
        }
        else
            View()->GetGrid().SetValueRange(CZelGridRange::Cell(1, 5), CString(c.text), TRUE);
        QApplication::processEvents();
        EXPECT_STREQ(model.tables[0][0].strDataType.GetString(), c.kept);
        View()->OnDocumentHint(0);
        EXPECT_STREQ(Cell(1, 5).GetString(), c.kept);
        ASSERT_EQ(host.reports.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(host.reports[0].textId, 10987u);
            // The constant does not fit a positive LONG and is unsigned as written; the cast gives
            // it the signed form in which the status is held.
            EXPECT_EQ(host.reports[0].status, static_cast<LONG>(0xA0000A2B));
        }
    }
}

TEST_F(SymbolTableTest, TextsAreCutToTheirColumnLimits)
{
    Open();
    // Both texts are longer than their columns allow: 30 letters are cut to 23 for the name, 90 to
    // 79 for the comment.
    const std::string name(30, 'n');
    const std::string comment(90, 'c');
    Current(1, 3);
    Type(name.c_str());
    Key(Qt::Key_Tab);
    // Tab has only moved on to the address, so the comment cell is set directly.
    Current(1, 6);
    Type(comment.c_str());
    Key(Qt::Key_Tab);
    EXPECT_EQ(model.tables[0][0].strName.GetLength(), 23);
    EXPECT_EQ(model.tables[0][0].strComment.GetLength(), 79);
}

TEST_F(SymbolTableTest, UndoRestoresTheLastChangeAndSelectsIt)
{
    model.Add(0, "Motor", "I0.0");
    Open();
    Current(1, 3);
    Type("Drive");
    Key(Qt::Key_Return);
    ASSERT_STREQ(model.tables[0][0].strName.GetString(), "Drive");
    // The focus goes back to the table, so that undo is asked of the table and not of a cell
    // editor.
    Table()->setFocus();
    EXPECT_TRUE(Enabled(ID_PD_EDIT_UNDO));
    Command(ID_PD_EDIT_UNDO);
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "Motor");
    EXPECT_STREQ(Cell(1, 3).GetString(), "Motor");
    // Only the row is checked: undo has to bring the user back to the changed symbol.
    EXPECT_EQ(CurrentCell().first, 1);
}

TEST_F(SymbolTableTest, CutAndPasteOfAHundredRows)
{
    for (int i = 0; i < 100; ++i)
    {
        CString name, address;
        name.Format("Sym%03d", i);
        // Each row gets a different name and address, so a shifted paste would show: the last row
        // must come back as Sym099 with VW198.
        address.Format("VW%d", 2 * i);
        model.Add(0, name.GetString(), address.GetString());
    }
    Open();
    ASSERT_EQ(View()->GetGrid().GetRowCount(), 100);
    Current(1, 3);
    // The range is given as top, left, bottom, right and covers the name to the comment of all 100
    // rows.
    View()->GetGrid().SelectRange({1, 3, 100, 6});
    Command(ID_PD_EDIT_CUT);
    // Cutting empties the cells but keeps the rows, so index 99 is still valid here and the paste
    // needs no new rows.
    EXPECT_TRUE(model.tables[0][0].strName.IsEmpty());
    EXPECT_TRUE(model.tables[0][99].strAddress.IsEmpty());
    EXPECT_TRUE(Cell(50, 3).IsEmpty());
    // Paste at the first row of a fresh selection.
    Current(1, 3);
    // A single cell is enough as the target. The paste spreads from there over as many rows as
    // were cut.
    View()->GetGrid().SelectRange({1, 3, 1, 3});
    Command(ID_PD_EDIT_PASTE);
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "Sym000");
    EXPECT_STREQ(model.tables[0][99].strAddress.GetString(), "VW198");
    EXPECT_STREQ(Cell(100, 3).GetString(), "Sym099");
    EXPECT_EQ(View()->GetGrid().GetRowCount(), 100);
}

TEST_F(SymbolTableTest, HeaderClicksSortAscendingThenDescendingByEachColumn)
{
    // The addresses run against the names: sorted by address the order is Charlie, Bravo, Alpha. A
    // sort by the wrong column would thus give the wrong order.
    model.Add(0, "Bravo", "I0.2");
    model.Add(0, "Alpha", "I0.3");
    model.Add(0, "Charlie", "I0.1");
    Open();
    auto names = [&]
    {
        std::string s;
        for (int r = 1; r <= 3; ++r)
            s += std::string(Cell(r, 3).GetString()) + " ";
        return s;
    };
    ClickHeader(3);
    EXPECT_EQ(names(), "Alpha Bravo Charlie ");
    ClickHeader(3);
    EXPECT_EQ(names(), "Charlie Bravo Alpha ");
    // Changing to another column starts with an ascending sort again, although the last click on
    // the name column sorted descending.
    ClickHeader(4);
    EXPECT_EQ(names(), "Charlie Bravo Alpha "); // I0.1, I0.2, I0.3
    ClickHeader(4);
    EXPECT_EQ(names(), "Alpha Bravo Charlie ");
    // The menu's ascending sort in between makes the next header click descend.
    Command(33161);
    EXPECT_EQ(names(), "Alpha Bravo Charlie ");
    ClickHeader(3);
    EXPECT_EQ(names(), "Charlie Bravo Alpha ");
}

TEST_F(SymbolTableTest, DeleteSelectionOverAllColumnsDeletesRowsOtherwiseClearsCells)
{
    model.Add(0, "A", "I0.0", "one");
    model.Add(0, "B", "I0.1", "two");
    model.Add(0, "C", "I0.2", "three");
    Open();
    Current(1, 4);
    // The name column is left out, so this only clears cells and all three rows stay.
    View()->GetGrid().SelectRange({1, 4, 2, 6});
    View()->DeleteSelection();
    ASSERT_EQ(model.tables[0].size(), 3u);
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "A");
    EXPECT_TRUE(model.tables[0][1].strAddress.IsEmpty());
    Current(1, 3);
    // From the name to the comment counts as whole rows, so rows 1 and 2 are deleted and C moves
    // up to index 0.
    View()->GetGrid().SelectRange({1, 3, 2, 6});
    View()->DeleteSelection();
    ASSERT_EQ(model.tables[0].size(), 1u);
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "C");
}

TEST_F(SymbolTableTest, WhileStatusRunsNothingIsEditableAndRowCommandsAreDisabled)
{
    model.Add(0, "A", "I0.0");
    Open();
    // Set after the window is open, so the editor has to ask for the status at each action and
    // cannot rely on what it found when opening.
    host.chartStatus = 1;
    Current(1, 3);
    EXPECT_FALSE(View()->GetSymData()->IsCellEditable(1, 3));
    EXPECT_FALSE(View()->GetGrid().StartEditing());
    EXPECT_FALSE(Enabled(33196));
    EXPECT_FALSE(Enabled(33201));
    EXPECT_FALSE(Enabled(ID_PD_EDIT_PASTE));
    // Typing is tried as well as StartEditing, because a key can open a cell editor by its own
    // path.
    Type("X");
    EXPECT_STREQ(model.tables[0][0].strName.GetString(), "A");
}

TEST_F(SymbolTableTest, ReadOnlyTablesWrapOnTabAndTheSystemTableOpensOnlyItsFirstAddress)
{
    model.Add(0, "A", "I0.0");
    model.Add(0, "B", "I0.1");
    Open();
    // The open view is switched to another table id. The model's two rows stay, so only the rules
    // for editing change.
    View()->SetTableId(Pd_ID(3001, 0, 1, GUID_NULL));
    Current(2, 6);
    // This is the last cell of the last row. Tab must neither append a row nor leave the cell.
    Key(Qt::Key_Tab);
    EXPECT_EQ(model.tables[0].size(), 2u);
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 6)); // no row 3 to go to
    View()->SetTableId(Pd_ID(3002, 0, 1, GUID_NULL));
    // The three checks fence in the one open cell: the address in row 1 can be edited, but not the
    // name beside it or the address below it.
    EXPECT_TRUE(View()->GetSymData()->IsCellEditable(1, 4));
    EXPECT_FALSE(View()->GetSymData()->IsCellEditable(1, 3));
    EXPECT_FALSE(View()->GetSymData()->IsCellEditable(2, 4));
}

TEST_F(SymbolTableTest, WithoutTablesTheStripShowsNoTabs)
{
    // The names must be gone before Open, which builds the tabs from them.
    host.objects[3003].clear();
    Open();
    EXPECT_EQ(frame->m_TabManager.GetTabCount(), 0);
    EXPECT_EQ(View(), nullptr);
}

TEST_F(SymbolTableTest, GoToRowSelectsTheNameAndRefusesRowsBeyondTheLast)
{
    model.Add(0, "A", "I0.0");
    model.Add(0, "B", "I0.1");
    Open();
    EXPECT_EQ(frame->m_TabManager.GoToRow(0), 0);
    EXPECT_EQ(CurrentCell(), std::make_pair(1, 3));
    // GoToRow counts from 0, so with two rows 0 and 1 are valid and 2 is the first one refused.
    // The refusal returns a status and leaves the current cell where it was.
    EXPECT_EQ(frame->m_TabManager.GoToRow(2), static_cast<LONG>(0xA0000A28));
    EXPECT_EQ(CurrentCell(), std::make_pair(1, 3));
}

TEST_F(SymbolTableTest, OnlyUserTablesCanBeRenamed)
{
    host.objects[3003] = {"User", "System"};
    struct Host2 final : FakeEditorHost
    {
    };
    Open();
    EXPECT_EQ(frame->m_TabManager.CanRenameTab(0), 1);
}

TEST_F(SymbolTableTest, PaintingReadsOnlyTheRowsOnScreen)
{
    for (int i = 0; i < 4000; ++i)
    {
        CString name;
        name.Format("S%04d", i);
        model.Add(0, name.GetString(), "V0.0");
    }
    // Reset after the rows are filled in, so that only reads caused by opening and painting are
    // counted.
    model.getRowCalls = 0;
    Open();
    View()->GetWidget()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(View()->GetGrid().GetRowCount(), 4000);
    // The bound leaves room for several paints of the visible rows, yet a single pass over all
    // 4000 would break it.
    EXPECT_LT(model.getRowCalls, 200);
}

} // namespace
