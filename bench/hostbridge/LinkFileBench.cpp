// Benchmark of the host module's link file: reading a chain of n blocks reads each block once,
// whether the chain ends as it should or its last block points back at its first (a damaged
// file, read and refused in one walk); writing a list over such a chain walks it once.
#include <Hostbridge/shelves/LinkFile.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::string FilePath(const char* what)
{
    return "/tmp/zel-linkbench-" + std::to_string(::getpid()) + "-" + what + ".lnk";
}

void PutWordAt(const std::string& path, long offset, DWORD value)
{
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
        return;
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fseek(file, offset, SEEK_SET);
    std::fwrite(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
}

void ReadChain(benchmark::State& state, bool circle)
{
    const std::string path = FilePath(circle ? "circle" : "chain");
    ::unlink(path.c_str());
    const DWORD blocks = static_cast<DWORD>(state.range(0));
    DWORD first = 0;
    {
        CLinkFile file(path, true, 1, 2);
        std::vector<HbLinkEntry> entries(static_cast<size_t>(blocks) * file.EntriesPerBlock());
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {0x145201, 7, 0x145300, static_cast<LONG>(100 + i), 3, 1};
        if (file.EnsureOpen() != 0 || file.WriteList(first, entries) != 0)
        {
            state.SkipWithError("the chain cannot be written");
            return;
        }
        if (circle)
        {
            // The last block points back at the first, and the list claims one entry more than
            // the chain holds, so that a reader would follow the circle.
            const DWORD size = file.BlockSize();
            PutWordAt(path, static_cast<long>(blocks) * size + 12, first);
            for (DWORD b = 1; b <= blocks; ++b)
                PutWordAt(path, static_cast<long>(b) * size + 8, static_cast<DWORD>(entries.size() + 1));
        }
    }
    CLinkFile file(path, false, 1, 2);
    std::vector<HbLinkEntry> read;
    DWORD header[4] = {};
    for (auto _ : state)
    {
        read.clear();
        benchmark::DoNotOptimize(file.ReadList(first, read, header));
        benchmark::DoNotOptimize(read.data());
    }
    state.SetComplexityN(state.range(0));
    ::unlink(path.c_str());
}

std::string Bytes(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// A short list written over a chain of n blocks whose last block points back at its first: the
// old chain is walked once, and its blocks beyond the first go to the free list once each. Each
// round puts the damaged file back first.
void RewriteChainThatTurnsBack(benchmark::State& state)
{
    const std::string path = FilePath("rewrite");
    ::unlink(path.c_str());
    const DWORD blocks = static_cast<DWORD>(state.range(0));
    DWORD first = 0;
    {
        CLinkFile file(path, true, 1, 2);
        std::vector<HbLinkEntry> entries(static_cast<size_t>(blocks) * file.EntriesPerBlock());
        if (file.EnsureOpen() != 0 || file.WriteList(first, entries) != 0)
        {
            state.SkipWithError("the chain cannot be written");
            return;
        }
        PutWordAt(path, static_cast<long>(blocks) * file.BlockSize() + 12, first);
    }
    const std::string damaged = Bytes(path);
    const std::vector<HbLinkEntry> links(3, HbLinkEntry{0x145201, 7, 0x145300, 100, 3, 1});
    for (auto _ : state)
    {
        if (FILE* out = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(damaged.data(), 1, damaged.size(), out);
            std::fclose(out);
        }
        CLinkFile file(path, false, 1, 2);
        DWORD start = first;
        benchmark::DoNotOptimize(file.WriteList(start, links));
    }
    state.SetComplexityN(state.range(0));
    ::unlink(path.c_str());
}

void ReadWholeChain(benchmark::State& state)
{
    ReadChain(state, false);
}

void ReadChainThatTurnsBack(benchmark::State& state)
{
    ReadChain(state, true);
}

// Two blocks and the header are a link file of 1.5 KB.
BENCHMARK(ReadWholeChain)->RangeMultiplier(4)->Range(2, 512)->Complexity(benchmark::oN);
BENCHMARK(ReadChainThatTurnsBack)->RangeMultiplier(4)->Range(2, 512)->Complexity(benchmark::oN);
BENCHMARK(RewriteChainThatTurnsBack)->RangeMultiplier(4)->Range(2, 512)->Complexity(benchmark::oN);

} // namespace
