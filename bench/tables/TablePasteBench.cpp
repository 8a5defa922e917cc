// The tables' pastes over the real executive, by the number of rows pasted (the benchmark's
// argument): a symbol table's, a status chart's and a subroutine's local variable table's
// paste into an empty table and the undo of each, a data page's paste of lines and its undo, the refusal of a paste
// that would take a data page past its 65,535 lines, and the refusal of a huge statement list
// pasted into a symbol table and into a local variable table.
#include "SigServerLoader.h"

#include <Execgate/ExecCht.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Ifaceset/object/COleDataSource.h>
#include <Sysbase/project/PdProjectList.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

// The clipboard's text format.
constexpr UINT kTextFormat = 1;

// A clipboard that holds one text.
class TextClipboard final : public IZelClipboardAccess
{
public:
    bool IsFormatAvailable(UINT format) const override { return format == kTextFormat; }
    bool GetData(UINT format, std::vector<BYTE>& data) const override
    {
        if (format != kTextFormat)
            return false;
        data = m_Text;
        return true;
    }
    bool SetSource(const COleDataSource&) override { return true; }
    void Put(const std::string& text)
    {
        m_Text.assign(text.begin(), text.end());
        m_Text.push_back(0);
    }

private:
    std::vector<BYTE> m_Text;
};

// A new project with the clipboard installed; closed at the end.
class Project
{
public:
    Project()
    {
        PRJ_InitNewPdProject();
        g_pProject->SetSigServer(g_pISigServer);
        ZelSetClipboardAccess(&m_Clip);
    }
    ~Project()
    {
        ZelSetClipboardAccess(nullptr);
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    TextClipboard m_Clip;
};

std::string SymbolRows(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text +=
            "Sym" + std::to_string(i) + "\tVW" + std::to_string(2 * i) + "\tpasted row " + std::to_string(i) + "\r\n";
    return text;
}

std::string ChartRows(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "VW" + std::to_string(2 * i) + "\tSigned\r\n";
    return text;
}

std::string LocalRows(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Tmp" + std::to_string(i) + "\tTEMP\tBYTE\tpasted row " + std::to_string(i) + "\r\n";
    return text;
}

CString DataLines(int count, int base)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "VW" + std::to_string(2 * (base + i)) + " " + std::to_string(i) + " // value\r\n";
    return CString(text.c_str());
}

void Check(benchmark::State& state, long status, const char* what)
{
    if (status != 0)
        state.SkipWithError(what);
}

// Pastes `rows` symbol rows into an empty table; the undo that empties it again is not timed.
void BM_SymbolPaste(benchmark::State& state)
{
    Project project;
    Pd_ID table;
    TAB_GetId(3000, 0, table);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(SymbolRows(rows));
    for (auto _ : state)
    {
        SYM_RECTANGLE rect{3, 0, 6, static_cast<WORD>(rows - 1), 0};
        unsigned short count = 0;
        Check(state, SYM_PasteRect(table, rect, count), "paste");
        state.PauseTiming();
        SYM_UNDO_OPTION option = 0;
        Check(state, SYM_Undo(table, rect, option), "undo");
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

// The undo of that paste; the paste is not timed.
void BM_SymbolPasteUndo(benchmark::State& state)
{
    Project project;
    Pd_ID table;
    TAB_GetId(3000, 0, table);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(SymbolRows(rows));
    for (auto _ : state)
    {
        state.PauseTiming();
        SYM_RECTANGLE rect{3, 0, 6, static_cast<WORD>(rows - 1), 0};
        unsigned short count = 0;
        Check(state, SYM_PasteRect(table, rect, count), "paste");
        state.ResumeTiming();
        SYM_UNDO_OPTION option = 0;
        Check(state, SYM_Undo(table, rect, option), "undo");
    }
    state.SetComplexityN(rows);
}

// Pastes `rows` local variables onto the open TEMP row of the first subroutine (EN, IN,
// IN_OUT, OUT, TEMP); the undo is not timed.
void BM_LocalPaste(benchmark::State& state)
{
    Project project;
    Pd_ID unit;
    TAB_GetId(1001, 0, unit);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(LocalRows(rows));
    const VAR_RECTANGLE rect{1, 4, 1, 4};
    for (auto _ : state)
    {
        Check(state, VAR_PasteRect(unit, rect), "paste");
        state.PauseTiming();
        VAR_RECTANGLE changed{};
        VAR_UNDO_OPTION option = 0;
        Check(state, VAR_Undo(unit, changed, option), "undo");
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

// The undo of that paste; the paste is not timed.
void BM_LocalPasteUndo(benchmark::State& state)
{
    Project project;
    Pd_ID unit;
    TAB_GetId(1001, 0, unit);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(LocalRows(rows));
    const VAR_RECTANGLE rect{1, 4, 1, 4};
    for (auto _ : state)
    {
        state.PauseTiming();
        Check(state, VAR_PasteRect(unit, rect), "paste");
        state.ResumeTiming();
        VAR_RECTANGLE changed{};
        VAR_UNDO_OPTION option = 0;
        Check(state, VAR_Undo(unit, changed, option), "undo");
    }
    state.SetComplexityN(rows);
}

void BM_ChartPaste(benchmark::State& state)
{
    Project project;
    Pd_ID chart;
    TAB_GetId(4000, 0, chart);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(ChartRows(rows));
    for (auto _ : state)
    {
        CHT_RECTANGLE rect{1, 0, 2, static_cast<WORD>(rows - 1), 0};
        unsigned short pasted = 0;
        Check(state, CHT_PasteRect(chart, rect, pasted), "paste");
        state.PauseTiming();
        CHT_UNDO_OPTION option = 0;
        Check(state, CHT_Undo(chart, rect, option), "undo");
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

void BM_ChartPasteUndo(benchmark::State& state)
{
    Project project;
    Pd_ID chart;
    TAB_GetId(4000, 0, chart);
    const int rows = static_cast<int>(state.range(0));
    project.m_Clip.Put(ChartRows(rows));
    for (auto _ : state)
    {
        state.PauseTiming();
        CHT_RECTANGLE rect{1, 0, 2, static_cast<WORD>(rows - 1), 0};
        unsigned short pasted = 0;
        Check(state, CHT_PasteRect(chart, rect, pasted), "paste");
        state.ResumeTiming();
        CHT_UNDO_OPTION option = 0;
        Check(state, CHT_Undo(chart, rect, option), "undo");
    }
    state.SetComplexityN(rows);
}

// A data page emptied down to its one empty line.
Pd_ID EmptyPage()
{
    Pd_ID page;
    TAB_GetId(5002, 0, page);
    int count = 0;
    int length = 0;
    TXT_GetLineCount(page, 0, count);
    if (count > 0)
    {
        TXT_GetLineLength(page, 0, count - 1, length);
        TXT_DelBlock(page, 0, 0, 0, count - 1, length);
    }
    return page;
}

void BM_DataPagePaste(benchmark::State& state)
{
    Project project;
    const Pd_ID page = EmptyPage();
    const int rows = static_cast<int>(state.range(0));
    const CString text = DataLines(rows, 0);
    for (auto _ : state)
    {
        int endLine = 0;
        int endColumn = 0;
        Check(state, TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, text), "paste");
        state.PauseTiming();
        EDT_PATH path;
        path.id = page;
        EDT_UNDO_EVENT event = EDT_NONE;
        Check(state, TAB_Undo(path, event), "undo");
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

void BM_DataPagePasteUndo(benchmark::State& state)
{
    Project project;
    const Pd_ID page = EmptyPage();
    const int rows = static_cast<int>(state.range(0));
    const CString text = DataLines(rows, 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        int endLine = 0;
        int endColumn = 0;
        Check(state, TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, text), "paste");
        state.ResumeTiming();
        EDT_PATH path;
        path.id = page;
        EDT_UNDO_EVENT event = EDT_NONE;
        Check(state, TAB_Undo(path, event), "undo");
    }
    state.SetComplexityN(rows);
}

// A paste of `rows` lines into a page that holds 65,535 - rows / 2 lines: refused, and the page
// keeps its lines.
void BM_DataPageOverfullPaste(benchmark::State& state)
{
    Project project;
    const Pd_ID page = EmptyPage();
    const int rows = static_cast<int>(state.range(0));
    int endLine = 0;
    int endColumn = 0;
    Check(state, TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, DataLines(65535 - rows / 2 - 1, 0)), "fill");
    const CString text = DataLines(rows, 0);
    for (auto _ : state)
    {
        if (TXT_InsBlock(page, 0, 10, 0, endLine, endColumn, text) == 0)
            state.SkipWithError("the overfull paste was taken");
    }
    int count = 0;
    TXT_GetLineCount(page, 0, count);
    if (count != 65535 - rows / 2)
        state.SkipWithError("the refused paste changed the page");
    state.SetComplexityN(rows);
}

// The random road's huge clipboard: a statement list of `networks` networks, three lines each.
std::string HugeStatementList(int networks)
{
    std::string text;
    for (int i = 0; i < networks; ++i)
        text += "LD I0.0\n= Q0.0\nNETWORK\n";
    return text;
}

// The huge text pasted onto a symbol table's name cell: refused (a table holds at most 1,000
// rows), and the table keeps its rows.
void BM_SymbolHugePasteRefused(benchmark::State& state)
{
    Project project;
    Pd_ID table;
    TAB_GetId(3000, 0, table);
    unsigned short before = 0;
    SYM_GetNumberRows(table, before);
    project.m_Clip.Put(HugeStatementList(static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        SYM_RECTANGLE rect{3, 0, 3, 0, 0};
        unsigned short count = 0;
        if (SYM_PasteRect(table, rect, count) == 0)
            state.SkipWithError("the huge paste was taken");
    }
    unsigned short after = 0;
    SYM_GetNumberRows(table, after);
    if (after != before)
        state.SkipWithError("the refused paste changed the table");
    state.SetComplexityN(state.range(0));
}

// The huge text pasted onto the comment cell of a subroutine's open TEMP row: refused (more
// lines than a table has rows), and the table keeps its rows.
void BM_LocalHugePasteRefused(benchmark::State& state)
{
    Project project;
    Pd_ID unit;
    TAB_GetId(1001, 0, unit);
    unsigned short before = 0;
    VAR_GetNumberRows(unit, before);
    project.m_Clip.Put(HugeStatementList(static_cast<int>(state.range(0))));
    const VAR_RECTANGLE rect{4, 4, 4, 4};
    for (auto _ : state)
    {
        if (VAR_PasteRect(unit, rect) == 0)
            state.SkipWithError("the huge paste was taken");
    }
    unsigned short after = 0;
    VAR_GetNumberRows(unit, after);
    if (after != before)
        state.SkipWithError("the refused paste changed the table");
    state.SetComplexityN(state.range(0));
}

// The random road's other huge clipboard, megabytes on one line, pasted onto the name cell of a
// subroutine's open TEMP row: the name is read by the statement list's scanner, whose time grows
// with the square of a token's length.
void BM_LocalLongLinePaste(benchmark::State& state)
{
    Project project;
    Pd_ID unit;
    TAB_GetId(1001, 0, unit);
    project.m_Clip.Put(std::string(static_cast<size_t>(state.range(0)), 'x'));
    const VAR_RECTANGLE rect{1, 4, 1, 4};
    for (auto _ : state)
    {
        const long status = VAR_PasteRect(unit, rect);
        state.PauseTiming();
        if (status == 0)
        {
            VAR_RECTANGLE changed{};
            VAR_UNDO_OPTION option = 0;
            VAR_Undo(unit, changed, option);
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// A symbol table holds at most 1,000 rows, a status chart 150; a data page 65,535 lines.
void SymbolSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
}

void ChartSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(25)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Complexity();
}

void PageSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_SymbolPaste)->Apply(SymbolSizes);
BENCHMARK(BM_SymbolPasteUndo)->Apply(SymbolSizes);
BENCHMARK(BM_LocalPaste)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LocalPasteUndo)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ChartPaste)->Apply(ChartSizes);
BENCHMARK(BM_ChartPasteUndo)->Apply(ChartSizes);
BENCHMARK(BM_DataPagePaste)->Apply(PageSizes);
BENCHMARK(BM_DataPagePasteUndo)->Apply(PageSizes);
// 60,000 networks are the random road's 180,000 lines.
BENCHMARK(BM_SymbolHugePasteRefused)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocalHugePasteRefused)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocalLongLinePaste)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataPageOverfullPaste)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    zeltest::ScopedSigServer sig;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
