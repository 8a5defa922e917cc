// The local variable table through QTest: Tab and Enter skip the variable type, the last row
// grows by Tab, Enter and Down unless the unit is protected, a fixed first row, a read-only
// unit, deleting the last rows, Go To and F2.
#include <testing/ChartFakes.h>

#include <EditorFramework/PdEditorIds.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <QAction>
#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using charttest::FakeShell;

// Stands in for the local variable model, so the tests can drive the real table view with key
// presses and commands and then look at the rows and logged calls. The fixture fills three rows,
// Open() builds and shows a view on them, and Current() and Key() place the cursor and type. The
// view counts rows from 1 below its header while the model counts from 0, so grid row 2 is
// rows[1]. Later classes add a program status switch, a host for import and export, and a paint
// device that records printed texts.
class MemoryVarExec final : public IPdVarExec
{
public:
    std::vector<VAR_ELEMENT> rows;
    // Holds an entry for naming, inserting, deleting and pasting only; SetDataType and SetComment
    // change rows without leaving one.
    std::vector<std::string> calls;

    static VAR_ELEMENT Row(const char* name, const char* kind, WORD flags = 0x8)
    {
        VAR_ELEMENT row;
        row.strName = name;
        row.strVarType = kind;
        row.strDataType = "INT";
        row.flags = flags;
        return row;
    }
    LONG GetNumberRows(const Pd_ID&, WORD& count) override
    {
        count = static_cast<WORD>(rows.size());
        return 0;
    }
    LONG GetRow(const Pd_ID&, WORD row, VAR_ELEMENT& element) override
    {
        if (row >= rows.size())
            return PD_STATUS_ROW_OUT_OF_RANGE;
        element = rows[row];
        // The address follows from the position and is not stored: row 1 reads LW2, and rows
        // behind an insertion or deletion get new addresses by themselves.
        element.strAddress.Format("LW%d", 2 * row);
        return 0;
    }
    LONG SetName(const Pd_ID&, WORD row, const CString& text) override
    {
        calls.emplace_back("SetName");
        rows.at(row).strName = text;
        return 0;
    }
    LONG SetDataType(const Pd_ID&, WORD row, const CString& text) override
    {
        rows.at(row).strDataType = text;
        return 0;
    }
    LONG SetComment(const Pd_ID&, WORD row, const CString& text) override
    {
        rows.at(row).strComment = text;
        return 0;
    }
    LONG GetDataTypes(const Pd_ID&, WORD, CString& types) override
    {
        types = "BOOL\r\nINT\r\n";
        return 0;
    }
    LONG InsertRow(const Pd_ID&, WORD row) override
    {
        calls.emplace_back("InsertRow");
        // A position past the end appends. The new row has no name and is a TEMP of type INT.
        rows.insert(rows.begin() + std::min<size_t>(row, rows.size()), Row("", "TEMP"));
        return 0;
    }
    // Goes through InsertRow and is therefore logged as "InsertRow"; below the last of three rows,
    // 2 + 1 = 3 appends.
    LONG InsertRowBelow(const Pd_ID&, WORD row) override { return InsertRow(Pd_ID(), static_cast<WORD>(row + 1)); }
    LONG DeleteRect(const Pd_ID&, const VAR_RECTANGLE& rect) override
    {
        calls.emplace_back("DeleteRect");
        // Rows are removed only when the rectangle covers columns 1 to 4; a narrower one is just
        // logged. endRow is inclusive, hence the + 1: rows 1 to 2 of three erase the range from 1
        // up to 3 and leave one row.
        if (rect.startColumn <= 1 && rect.endColumn >= 4)
            rows.erase(rows.begin() + rect.startRow, rows.begin() + std::min<size_t>(rect.endRow + 1, rows.size()));
        return 0;
    }
    LONG PasteRect(const Pd_ID&, const VAR_RECTANGLE& rect) override
    {
        calls.emplace_back("PasteRect " + std::to_string(rect.startRow) + " " + std::to_string(rect.startColumn));
        return 0;
    }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = 1;
        return 0;
    }
    LONG Undo(const Pd_ID&, VAR_RECTANGLE&) override { return 0; }
    LONG SetFindOptions(const FIND_REPLACE_OPTIONS&, VAR_FIND_LOCATION&) override { return 0; }
    LONG Find(VAR_FIND_LOCATION& location) override
    {
        // A fixed hit whatever is searched for; model row 2 is grid row 3, which the find test
        // expects as the current cell.
        location.row = 2;
        location.column = 4;
        return 0;
    }
    LONG Replace(VAR_FIND_LOCATION&) override { return 0; }
    LONG ReplaceAll(WORD& count) override
    {
        count = 3;
        return 0;
    }
};

// Adds a switch for the program status to the shared fake shell. Tests that need it on set it
// before Open(), so the view sees it from the start.
class ProgramStatusShellForVars : public FakeShell
{
public:
    int bProgramStatus = 0;
    int IsProgramStatusOn() override { return bProgramStatus; }
};

class LocalVarTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // EN has flags 0 where the others have 0x8, and the view is expected to lock it as the
        // fixed first row.
        exec.rows = {MemoryVarExec::Row("EN", "IN", 0), MemoryVarExec::Row("Count", "IN"),
                     MemoryVarExec::Row("Speed", "TEMP")};
    }
    void Open(const Pd_ID& pou = Pd_ID(1001, 0, 1, GUID_NULL))
    {
        view = std::make_unique<PdLocalVarTableView>(&exec);
        // The unit is set before the window is created and filled, so the first load already reads
        // the right one.
        view->SetPouId(pou);
        view->Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 700, 200), 1);
        view->OnInitialUpdate();
        view->GetWidget()->show();
        // Lets the show and layout events run, so that the grid can take the focus before keys are
        // sent.
        QApplication::processEvents();
    }
    QTableView* Table() { return view->GetGrid().GetView(); }
    void Current(int row, int col)
    {
        view->GetGrid().SetCurrentCell(row, col);
        // Key() types into whatever has the focus, so the grid has to get it back here.
        Table()->setFocus();
    }
    std::pair<int, int> CurrentCell()
    {
        int r = 0;
        int c = 0;
        view->GetGrid().GetCurrentCell(r, c);
        return {r, c};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Goes to the focus widget and not to the grid: once a cell is being edited, the key
        // reaches the open cell editor.
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    MemoryVarExec exec;
    ProgramStatusShellForVars shell;
    // Declared last so that it is destroyed first, while the model it points to still exists.
    std::unique_ptr<PdLocalVarTableView> view;
};

TEST_F(LocalVarTable, TabAndEnterJumpFromTheNameToTheDataType)
{
    Open();
    EXPECT_EQ(view->GetGrid().GetValueRowCol(2, 0), CString("LW2"));
    Current(2, 1);
    Key(Qt::Key_Tab);
    // Column 2, the variable type, is stepped over in both directions.
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 3));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 1));
    Current(2, 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(CurrentCell(), std::make_pair(2, 3));
    Current(2, 4);
    Key(Qt::Key_Return);
    // Column 4 is the last, so Enter wraps to the name of the next row.
    EXPECT_EQ(CurrentCell(), std::make_pair(3, 1));
}

TEST_F(LocalVarTable, TheLastRowGrowsUnlessTheUnitIsProtected)
{
    Open();
    // Grid row 3 is the last of the three, and Tab from its last column has nowhere to go without
    // a new row.
    Current(3, 4);
    Key(Qt::Key_Tab);
    EXPECT_EQ(exec.rows.size(), 4u);
    EXPECT_EQ(view->GetGrid().GetRowCount(), 4);
    Current(4, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(exec.rows.size(), 5u);
    // The view goes before the rows are cut back to three, so no open grid is left with a row
    // count of five.
    view.reset();
    exec.rows.resize(3);
    // Differs from the default id only by 0x100 in the third argument, which makes the unit
    // protected.
    Open(Pd_ID(1001, 0, 0x101, GUID_NULL));
    Current(3, 4);
    Key(Qt::Key_Tab);
    Current(3, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(exec.rows.size(), 3u);
}

TEST_F(LocalVarTable, AFixedFirstRowCannotBeEditedAndSelectAllStartsBelowIt)
{
    Open();
    EXPECT_EQ(view->GetVarData()->m_bFirstRowLocked, 1);
    EXPECT_FALSE(view->GetVarData()->IsCellEditable(1, 1));
    // The variable type cannot be edited in an ordinary row either, so this does not depend on the
    // lock.
    EXPECT_FALSE(view->GetVarData()->IsCellEditable(2, 2));
    view->OnCmdMsg(ID_PD_SELECT_ALL, nullptr);
    EXPECT_EQ(view->GetGrid().GetSelection().top, 2);
}

TEST_F(LocalVarTable, NothingChangesInAReadOnlyUnitOrWhileProgramStatusRuns)
{
    shell.bProgramStatus = 1;
    Open();
    Current(2, 1);
    view->GetGrid().SelectRange(CZelGridRange{2, 1, 3, 4});
    Key(Qt::Key_Delete);
    view->OnCmdMsg(ID_PD_VAR_INSERT_ROW, nullptr);
    CCmdUI ui(ID_PD_VAR_INSERT_ROW_BELOW);
    // With a CCmdUI the call only asks whether the command is enabled; with a null pointer, as
    // above, it carries the command out.
    view->OnCmdMsg(ID_PD_VAR_INSERT_ROW_BELOW, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(exec.rows.size(), 3u);
    // An empty log shows that the view stopped the delete and the insert itself, before the model
    // was asked.
    EXPECT_TRUE(exec.calls.empty());
    EXPECT_FALSE(view->GetVarData()->IsCellEditable(2, 4));
}

TEST_F(LocalVarTable, DeletingTheLastRowsLeavesTheCurrentCellOnTheNewLastRow)
{
    Open();
    Current(2, 1);
    // Columns 1 to 4 make these whole rows, so Delete removes them and does not just clear cells.
    view->GetGrid().SelectRange(CZelGridRange{2, 1, 3, 4});
    Key(Qt::Key_Delete);
    EXPECT_EQ(exec.rows.size(), 1u);
    EXPECT_EQ(CurrentCell().first, 1);
    EXPECT_EQ(view->GoToRow(-1), PD_STATUS_ROW_OUT_OF_RANGE);
    // GoToRow counts from 0: with one row left, 0 is the only valid target and 1 is already
    // outside.
    EXPECT_EQ(view->GoToRow(1), PD_STATUS_ROW_OUT_OF_RANGE);
    EXPECT_EQ(view->GoToRow(0), 0);
}

TEST_F(LocalVarTable, FindSelectsTheHitAndReplaceAllCounts)
{
    Open();
    Current(1, 1);
    FIND_REPLACE_OPTIONS options;
    EXPECT_EQ(view->FindNext(1, options), 0);
    EXPECT_EQ(CurrentCell(), std::make_pair(3, 4));
    WORD count = 0;
    EXPECT_EQ(view->ReplaceAll(options, count), 0);
    EXPECT_EQ(count, 3);
}

// The window's F2 shortcut (Next Bookmark in the program editor) never sees F2 in the table:
// on the grid it edits the current cell, in the open cell editor it does nothing.
TEST_F(LocalVarTable, F2EditsTheCellAndNeverReachesTheWindowsShortcut)
{
    Open();
    QAction nextBookmark(view->GetWidget());
    nextBookmark.setShortcut(QKeySequence(Qt::Key_F2));
    // The widest context, so the shortcut would fire wherever the focus is; a count of 0 then
    // means the table kept the key.
    nextBookmark.setShortcutContext(Qt::ApplicationShortcut);
    view->GetWidget()->addAction(&nextBookmark);
    int fired = 0;
    QObject::connect(&nextBookmark, &QAction::triggered, [&] { ++fired; });
    Current(2, 1);
    Key(Qt::Key_F2);
    EXPECT_TRUE(view->GetGrid().IsActiveEditing());
    // This second press lands in the cell editor opened by the first, which must swallow it and
    // stay open.
    Key(Qt::Key_F2);
    EXPECT_TRUE(view->GetGrid().IsActiveEditing());
    EXPECT_EQ(fired, 0);
}

// Answers both permission questions from one field and logs which object type was imported or
// exported, so one list shows what got through and in which order.
class ImportExportHost final : public PdEditorHost
{
public:
    int bAllowed = 0;
    std::vector<std::string> calls;
    int CanImport(const Pd_ID&) override { return bAllowed; }
    int CanExport(const Pd_ID&) override { return bAllowed; }
    void ImportObject(Pd_IDType type) override { calls.push_back("import " + std::to_string(type)); }
    void ExportObject(const Pd_ID& id) override { calls.push_back("export " + std::to_string(id.type)); }
};

// Import and Export go to the main frame for the unit's type and id, read-only or not, and
// only while the program allows them.
TEST_F(LocalVarTable, ImportAndExportGoToTheMainFrameWhenAllowed)
{
    ImportExportHost host;
    PdSetEditorHost(&host);
    // Program status blocks editing, so the test also shows that import and export do not depend
    // on that lock.
    shell.bProgramStatus = 1;
    Open();
    for (const int allowed : {0, 1})
    {
        host.bAllowed = allowed;
        for (UINT id : {ID_PD_VAR_IMPORT, ID_PD_VAR_EXPORT})
        {
            CCmdUI ui(id);
            view->OnCmdMsg(id, &ui);
            EXPECT_EQ(ui.m_bEnabled, allowed != 0) << id;
            view->OnCmdMsg(id, nullptr);
        }
    }
    // Exactly two entries: the pass with 0 sent both commands as well and must have added nothing.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"import 1001", "export 1001"}));
    // The view is destroyed and the host withdrawn before the local host goes out of scope, so
    // neither is left with a dangling pointer.
    view.reset();
    PdSetEditorHost(nullptr);
}
// A page that keeps the texts drawn on it, each with the left end of its line.
class VarTextPage final : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        qreal x;
    };
    std::vector<Text> texts;

    VarTextPage() : m_engine(this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric)
        {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the ratio times a fixed scale, so a ratio of 1 is the scale
            // itself.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        // Claiming all features keeps QPainter from emulating missing ones, so text arrives at
        // drawTextItem as text.
        explicit Engine(VarTextPage* page) : QPaintEngine(QPaintEngine::AllFeatures), m_page(page) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // The point is in the painter's own coordinates; mapping it through the transform
            // makes texts drawn under different offsets comparable on the page.
            m_page->texts.push_back({item.text(), painter()->transform().map(p).x()});
        }
        Type type() const override { return User; }

    private:
        VarTextPage* m_page;
    };
    // Mutable because paintEngine() is const but has to hand out a pointer that can be written
    // through.
    mutable Engine m_engine;
};

// A printed row puts each column at the sum of the widths before it: the address (the grid's
// row header) has its own width, so the name never overlaps it; the header row leaves the
// address column blank.
TEST_F(LocalVarTable, PrintedRowsGiveTheAddressItsColumn)
{
    Open();
    view->SetPrintPouId(Pd_ID(1001, 0, 1, GUID_NULL));
    // The widths the ruler's fit gives the address and name columns.
    view->GetGrid().SetRowHeaderWidth(60);
    // Unlike the address width of 60, so a mix-up of the two columns would show in the positions.
    view->GetGrid().SetColWidth(1, 110);
    QApplication::processEvents();
    VarTextPage page;
    {
        // The inner block ends this painter before the next one starts, as a paint device takes
        // one painter at a time.
        QPainter painter(&page);
        CDC dc(&painter);
        dc.SetPrinting(TRUE);
        EXPECT_GT(view->PrintRow(&dc, 2), 0);
    }
    auto find = [&](const char* text) -> const VarTextPage::Text*
    {
        for (const VarTextPage::Text& t : page.texts)
            if (t.text == QLatin1String(text))
                return &t;
        // Records the failure but does not stop the test, so the pointers must still be checked
        // before they are used.
        ADD_FAILURE() << "not printed: " << text;
        return nullptr;
    };
    const VarTextPage::Text* address = find("LW2");
    const VarTextPage::Text* name = find("Count");
    const VarTextPage::Text* type = find("IN");
    ASSERT_TRUE(address && name && type);
    const int addressWidth = 60;
    EXPECT_NEAR(name->x, address->x + addressWidth, 1.0);
    EXPECT_NEAR(type->x, name->x + 110, 1.0);

    // Ends the life of the texts that address, name and type point to; they must not be used
    // below.
    page.texts.clear();
    {
        QPainter painter(&page);
        CDC dc(&painter);
        view->PrintRow(&dc, 0);
    }
    // The header gives five texts, a blank one for the address and four column titles; the
    // assertion guards the indexing that follows.
    ASSERT_EQ(page.texts.size(), 5u);
    EXPECT_EQ(page.texts[0].text.trimmed(), QString());
    EXPECT_NEAR(page.texts[1].x, page.texts[0].x + addressWidth, 1.0);
}
} // namespace
