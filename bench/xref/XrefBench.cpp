// XrefBench: uses added to a cross reference in program order, then the reference index and
// the byte map built from them; the argument is the number of uses (15,000 to 120,000: the
// time should grow in proportion).
#include <Sysbase/data/PdCrossRefElementList.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

struct Use
{
    ADDRESS_STRUCT address;
    PdReference reference;
};

// A program of networks with 100 operand uses each, mostly V memory, some bits, counters and
// timers; the order is the program's, not sorted.
std::vector<Use> MakeUses(int count)
{
    std::mt19937 random(2026);
    const DWORD areas[] = {AREA_V, AREA_V, AREA_V, AREA_M, AREA_I, AREA_Q, AREA_C, AREA_T, AREA_SM};
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD};
    std::vector<Use> uses;
    uses.reserve(static_cast<size_t>(count));
    for (WORD network = 0; network < count / 100; ++network)
    {
        for (int cell = 0; cell < 100; ++cell)
        {
            ADDRESS_STRUCT a;
            a.m_eMode = ADDR_DIRECT;
            a.m_eArea = static_cast<MEMORY_AREA_MASK>(areas[random() % 9]);
            a.m_eSize = sizes[random() % 4];
            a.m_ulOffset = random() % 2000;
            XR_LAD_PATH path;
            path.m_Pou = Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL);
            path.m_nNetwork = network;
            path.m_nCell = static_cast<WORD>(cell);
            uses.push_back({a, PdReference(1, 0, path)});
        }
    }
    return uses;
}

void BM_BuildCrossReference(benchmark::State& state)
{
    const std::vector<Use> uses = MakeUses(static_cast<int>(state.range(0)));
    PdCrossRefElementList list;
    for (auto _ : state)
    {
        list.RemoveAllReferences();
        for (const Use& u : uses)
            list.AddReference(u.address, u.reference);
        benchmark::DoNotOptimize(list.GetTotalReferences());
        benchmark::DoNotOptimize(list.GetByteUsageLines(16));
    }
    state.counters["elements"] = list.GetNumElements();
    state.counters["references"] = static_cast<double>(uses.size());
}
BENCHMARK(BM_BuildCrossReference)
    ->ArgName("uses")
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond);

} // namespace
