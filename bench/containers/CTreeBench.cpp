// CTree against std::map on the same random mix of insertions, removals and lookups.
#include "Templates/CTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{

// Runs one fixed workload through CTree and through std::map so that their times can be compared.
// Fill supplies the starting keys and Mix the operations that follow; both are generated once from
// constant seeds and then shared, so the two containers see identical input. Each pass builds,
// fills, exercises and destroys its container, all within the measured time.
constexpr int kKeys = 10000;

struct Operation
{
    int nKind; // 0 insert, 1 remove, 2 lookup
    std::uint32_t nKey;
};

// Keys drawn from a range twice the key count, so that about half the inserts and removes
// find their key; the tree is first filled with kKeys keys.
const std::vector<Operation>& Mix()
{
    static const std::vector<Operation> s_mix = []
    {
        std::mt19937 rng(4242u);
        std::uniform_int_distribution<std::uint32_t> keys(0, 2 * kKeys);
        std::vector<Operation> mix;
        // 40,000 operations, each kind having about a third. Multiplying by an odd constant modulo
        // 2^32 keeps different keys different but scatters their order: 1 becomes 2654435761 and 2
        // becomes 1013904226.
        for (int i = 0; i < 4 * kKeys; ++i)
            mix.push_back({static_cast<int>(rng() % 3), keys(rng) * 2654435761u});
        return mix;
    }();
    return s_mix;
}

const std::vector<std::uint32_t>& Fill()
{
    static const std::vector<std::uint32_t> s_fill = []
    {
        std::mt19937 rng(777u);
        std::uniform_int_distribution<std::uint32_t> keys(0, 2 * kKeys);
        std::vector<std::uint32_t> fill;
        // Draws can repeat, so a container may start with fewer than kKeys distinct keys.
        for (int i = 0; i < kKeys; ++i)
            fill.push_back(keys(rng) * 2654435761u);
        return fill;
    }();
    return s_fill;
}

void BM_CTreeMix(benchmark::State& state)
{
    using Tree = CTree<std::uint32_t, std::uint32_t, void*, void*>;
    for (auto _ : state)
    {
        Tree tree;
        for (std::uint32_t k : Fill())
            tree.SetAt(k, nullptr);
        // Sums the successful lookups, and its address doubles as a non-null value to store.
        std::size_t nFound = 0;
        for (const Operation& op : Mix())
        {
            void* pValue = nullptr;
            if (op.nKind == 0)
                tree.SetAt(op.nKey, &nFound);
            else if (op.nKind == 1)
                tree.RemoveKey(op.nKey);
            else
                nFound += static_cast<std::size_t>(tree.Lookup(op.nKey, pValue));
        }
        benchmark::DoNotOptimize(nFound);
    }
    // Counts the mixed operations only, although the time also covers the initial fill.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Mix().size()));
}
BENCHMARK(BM_CTreeMix)->Unit(benchmark::kMicrosecond);

void BM_StdMapMix(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::map<std::uint32_t, void*> map;
        for (std::uint32_t k : Fill())
            map.emplace(k, nullptr);
        std::size_t nFound = 0;
        for (const Operation& op : Mix())
        {
            // On a key already present, emplace keeps the old value.
            if (op.nKind == 0)
                map.emplace(op.nKey, &nFound);
            else if (op.nKind == 1)
                map.erase(op.nKey);
            else
                nFound += map.count(op.nKey);
        }
        // Makes the count observable, so the compiler cannot drop the lookups.
        benchmark::DoNotOptimize(nFound);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Mix().size()));
}
BENCHMARK(BM_StdMapMix)->Unit(benchmark::kMicrosecond);

} // namespace
