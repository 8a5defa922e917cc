// Sorting 4,000 symbol rows by each column, as the symbol views do on a column click.
#include "Ifaceset/object/EXSymbolsVector.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

constexpr int kRows = 4000;

EXSymbolsVector MakeRows()
{
    static const char* const kAreas[] = {"I", "Q", "VB", "VW", "VD", "M", "SM", "T", "C"};
    static const char* const kTypes[] = {"BOOL", "BYTE", "WORD", "INT", "DWORD", "REAL"};
    std::mt19937 rng(99u);
    EXSymbolsVector rows;
    for (int i = 0; i < kRows; ++i)
    {
        SYM_ELEMENT row;
        row.strName.Format("Symbol_%05u", static_cast<unsigned>(rng() % 100000));
        row.strAddress.Format("%s%u.%u", kAreas[rng() % 9], static_cast<unsigned>(rng() % 1000),
                              static_cast<unsigned>(rng() % 8));
        row.strDataType = kTypes[rng() % 6];
        row.strComment.Format("Comment %u", static_cast<unsigned>(rng() % 5000));
        row.strTable.Format("Table %u", static_cast<unsigned>(rng() % 4));
        rows.Add(row);
    }
    return rows;
}

void BM_SortSymbols(benchmark::State& state)
{
    const EXSymbolsVector source = MakeRows();
    const auto eColumn = static_cast<SELECT_COLUMNS>(state.range(0));
    // Only the sort is timed: the copy it starts from is made, and the one before it freed,
    // with the clock stopped.
    EXSymbolsVector rows;
    for (auto _ : state)
    {
        state.PauseTiming();
        rows = source;
        state.ResumeTiming();
        rows.SortColumn(eColumn);
        benchmark::DoNotOptimize(rows.ElementAt(0));
    }
}
BENCHMARK(BM_SortSymbols)->ArgName("column")->DenseRange(SELECT_NAME, SELECT_COMMENT)->Unit(benchmark::kMillisecond);

} // namespace
