// The symbol table editor with 4,000 rows, offscreen: opening its window (goal: under
// 100 ms) and scrolling it end to end a page at a time with each page repainted (goal: under
// 5 ms a page).
#include <EditorFramework/PdEditorHost.h>
#include <TableEditors/symbols/PdSymbolAccess.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

constexpr int kRows = 4000;

// One table of 4,000 symbols, read a row at a time as the executive hands them out.
class BenchSymbols final : public PdSymbolAccess
{
public:
    // Row 3 becomes Symbol_0003, VW6, "Comment of symbol 3". Addresses step by 2 because a VW
    // address covers two bytes, so no two rows overlap; the last row is VW7998.
    BenchSymbols()
    {
        rows.resize(kRows);
        for (int i = 0; i < kRows; ++i)
        {
            rows[i].strName.Format("Symbol_%04d", i);
            rows[i].strAddress.Format("VW%d", 2 * i);
            rows[i].strComment.Format("Comment of symbol %d", i);
        }
    }
    std::vector<SYM_ELEMENT> rows;
    LONG GetNumberRows(const Pd_ID&, WORD& count) override
    {
        // The count travels as a WORD, so kRows must stay at or below 65535 or it would wrap here.
        count = static_cast<WORD>(rows.size());
        return 0;
    }
    LONG GetRow(const Pd_ID&, WORD row, SYM_ELEMENT& e) override
    {
        // Hands out a copy of the row; at() throws for a row past the end instead of reading
        // beyond the vector.
        e = rows.at(row);
        return 0;
    }
    // The editing calls report success and change nothing, so every iteration sees the same 4,000
    // rows.
    LONG SetRow(const Pd_ID&, WORD, const SYM_ELEMENT&) override { return 0; }
    LONG SetName(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG SetValue(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG SetDataType(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG SetComment(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG GetTypesForRow(const Pd_ID&, WORD, CString&) override { return 0; }
    LONG InsertRow(const Pd_ID&, WORD, WORD) override { return 0; }
    LONG DeleteRow(const Pd_ID&, WORD, WORD) override { return 0; }
    LONG DeleteRect(const Pd_ID&, PdSymRect&) override { return 0; }
    LONG CutRect(const Pd_ID&, PdSymRect&) override { return 0; }
    LONG CopyRect(const Pd_ID&, PdSymRect&) override { return 0; }
    LONG PasteRect(const Pd_ID&, PdSymRect&, WORD& count) override
    {
        count = 0;
        return 0;
    }
    LONG IsPasteAvailable(int& a) override
    {
        a = 0;
        return 0;
    }
    LONG IsUndoAvailable(const Pd_ID&, int& a) override
    {
        a = 0;
        return 0;
    }
    LONG Undo(const Pd_ID&, PdSymRect&, LONG&) override { return 0; }
    LONG Sort(const Pd_ID&, int) override { return 0; }
    LONG SetFindOptions(const void*, PdSymLocation&) override { return 0; }
    LONG Find(PdSymLocation&) override { return 0; }
    LONG Replace(PdSymLocation&) override { return 0; }
    LONG ReplaceAll(WORD&) override { return 0; }
    LONG LoadSymbolTable(const Pd_ID&) override { return 0; }
    LONG SaveSymbolTable(const Pd_ID&) override { return 0; }
    LONG InsertSymbol(const Pd_ID&, const SYM_ELEMENT&) override { return 0; }
    LONG FindSymbol(const CString&, Pd_ID&, WORD&) override { return 0; }
    LONG ValSym(DWORD, SYM_ELEMENT&) override { return 0; }
    LONG GetNamesFromType(DWORD, EXSymbolsVector&) override { return 0; }
    LONG GetDataTypes(DWORD, std::vector<std::pair<CString, DWORD>>&) override { return 0; }
};

class BenchHost final : public PdEditorHost
{
public:
    WORD GetObjectCount(Pd_IDType type) override { return type == 3003 ? 1 : 0; }
    // The type is ignored and n goes into the id: n = 0 gives Pd_ID(3000, 0, 1, GUID_NULL).
    Pd_ID GetObjectId(Pd_IDType, WORD n) override { return Pd_ID(3000, n, 1, GUID_NULL); }
    CString GetObjectName(const Pd_ID&) override { return "USER1"; }
    int HasMainFrame() override { return 1; }
};

// The frame is given a pointer to the document, so doc is declared first: members are destroyed in
// reverse order and the frame goes while the document still exists.
struct Window
{
    PdSymbolEditorDoc doc;
    PdSymbolEditorFrame frame;
    void Open()
    {
        frame.CreateFrame("Symbol Table", nullptr);
        frame.OnCreateClient(&doc);
        frame.GetWidget()->resize(900, 700);
        frame.GetWidget()->show();
        // Delivers the pending show and paint events here, so the first paint belongs to the
        // opening and is not left for later.
        QCoreApplication::processEvents();
    }
};

// Creates the window with its tab and view, reads the row count and paints the first page.
void BM_OpenSymbolTable4000(benchmark::State& state)
{
    BenchHost host;
    BenchSymbols symbols;
    PdSetEditorHost(&host);
    PdSetSymbolAccess(&symbols);
    for (auto _ : state)
    {
        // The window is destroyed at the end of each iteration, so closing it is part of the
        // measured time too.
        Window w;
        w.Open();
        benchmark::DoNotOptimize(w.frame.m_TabManager.GetActiveSymView()->GetGrid().GetRowCount());
    }
    PdSetSymbolAccess(nullptr);
    PdSetEditorHost(nullptr);
}
BENCHMARK(BM_OpenSymbolTable4000)->Unit(benchmark::kMillisecond);

// Scrolls from the first row to the last a page at a time, each page repainted at once; the
// time is per page.
void BM_ScrollPageSymbolTable4000(benchmark::State& state)
{
    BenchHost host;
    BenchSymbols symbols;
    PdSetEditorHost(&host);
    PdSetSymbolAccess(&symbols);
    Window w;
    // Opened once before the loop, so the opening does not count towards the time per page.
    w.Open();
    QTableView* view = w.frame.m_TabManager.GetActiveSymView()->GetGrid().GetView();
    QScrollBar* bar = view->verticalScrollBar();
    int pages = 0;
    for (auto _ : state)
    {
        // A step that would pass the maximum goes back to the top, so the loop can run for any
        // number of iterations. With a maximum of 3980 and a page step of 20, the value 3980 is
        // followed by 0.
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        // repaint() paints before it returns; update() would only queue the paint and leave it out
        // of the measurement.
        view->viewport()->repaint();
        ++pages;
    }
    state.counters["rows_per_page"] = bar->pageStep();
    // The maximum is the last top position, so one page step is added to get the whole length:
    // (3980 + 20) / 20 = 200 pages. The lower bound of 1 avoids a division by zero.
    state.counters["pages_end_to_end"] = (bar->maximum() + bar->pageStep()) / std::max(1, bar->pageStep());
    PdSetSymbolAccess(nullptr);
    PdSetEditorHost(nullptr);
}
BENCHMARK(BM_ScrollPageSymbolTable4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is created, so this must come first. A
    // platform set by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // mkdtemp writes the real name over the X characters, so this must be a writable array; the
    // same array names the folder to remove at the end.
    char folder[] = "/tmp/zel-symbol-bench-XXXXXX";
    if (const char* dir = mkdtemp(folder))
        setenv("ZEL_REGISTRY_DIR", dir, 1);
    CWinApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The settings folder of this run goes with it.
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal does not fail the run.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
