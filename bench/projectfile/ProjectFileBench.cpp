// Benchmarks of SavePrj and OpenPrj on a large project: 200 units with 2,000 networks and
// 20,000 instructions, 3,000 symbols, 128 data-block tabs and 10 charts. The counter PeakRSS_MB is the process's
// peak resident size after the benchmark; run each benchmark in a process of its own
// (--benchmark_filter) to read its own peak.
#include <testing/BenchProjects.h>

#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/status/PdStatus.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <memory>
#include <string>
#include <utility>

namespace
{

using namespace benchprojects;

constexpr int Units = 200;
constexpr int NetworksPerUnit = 10;
constexpr int InstructionsPerNetwork = 10;
constexpr int Symbols = 3000;
constexpr int Charts = 10;
constexpr int DataBlockTabs = 128;
constexpr WORD LinesPerDataBlock = 8;

// A fresh folder for the benchmark's file, removed with it.
class BenchDir final
{
public:
    BenchDir()
    {
        char name[] = "/tmp/ProjectFileBench.XXXXXX";
        if (mkdtemp(name) != nullptr)
            m_path = name;
    }
    ~BenchDir() { std::filesystem::remove_all(m_path); }
    std::filesystem::path operator/(const char* file) const { return m_path / file; }

private:
    std::filesystem::path m_path;
};

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void FillLargeProject(PdProject& project)
{
    auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    PdInstructionList instructions;
    PdInstruction instruction;
    instruction.SetID(510);
    for (int i = 0; i < InstructionsPerNetwork; ++i)
        instructions.Add(instruction);
    const LANGUAGE languages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    for (int u = 0; u < Units; ++u)
    {
        PdPou unit;
        unit.InsertNetwork(0, languages[u % 3], NetworksPerUnit);
        for (WORD n = 0; n < NetworksPerUnit; ++n)
            unit.GetNetwork(n)->ReplaceCompInsts(instructions);
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(u), PD_PROT_DEFAULT, GUID_NULL), &unit);
    }
    auto* pTables = static_cast<PdGlbTableMap*>(project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
    PdGlbTable table;
    for (int s = 0; s < Symbols; ++s)
    {
        PdGlobal symbol;
        symbol.SetName(PdString(("Symbol_" + std::to_string(s)).c_str()));
        symbol.SetAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_WORD, AREA_V, static_cast<DWORD>(2 * s)});
        table.Add(symbol);
    }
    pTables->InsertAt(Pd_ID(3000, 0, PD_PROT_DEFAULT, GUID_NULL), table);
    auto* pCharts = static_cast<PdStatusChartMap*>(project.GetStatusChartMapObject()->QueryBase(g_pdStatChartMapID));
    for (int c = 0; c < Charts; ++c)
        pCharts->Add(4000);
    auto* pBlocks = static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
    PdDBLine line;
    for (int b = 0; b < DataBlockTabs; ++b)
    {
        PdDataBlock* pBlock = nullptr;
        if (!pBlocks->GetAt(pBlocks->Add(5000), pBlock) || pBlock == nullptr)
            continue;
        for (WORD n = 0; n < LinesPerDataBlock; ++n)
        {
            line.SetID(n);
            pBlock->InsertAt(n, &line);
        }
    }
}

int CountNetworks(PdProject& project)
{
    auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    int nNetworks = 0;
    for (int u = 0; u < Units; ++u)
    {
        PdPou* pPou = nullptr;
        if (pPous->GetAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(u), PD_PROT_DEFAULT, GUID_NULL), pPou))
            nNetworks += pPou->GetNumNetworks();
    }
    return nNetworks;
}

int CountDataBlocks(PdProject& project)
{
    return static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID))->GetCnt(5000);
}

void BM_SavePrj(benchmark::State& state)
{
    BenchDir dir;
    PdProject project;
    FillLargeProject(project);
    const CString path((dir / "large.pdp").c_str());
    for (auto _ : state)
    {
        if (project.SavePrj(path) != 0)
            state.SkipWithError("save failed");
    }
    state.counters["FileBytes"] = static_cast<double>(std::filesystem::file_size(dir / "large.pdp"));
    state.counters["PeakRSS_MB"] = PeakRssMb();
}
BENCHMARK(BM_SavePrj)->Unit(benchmark::kMillisecond);

void BM_OpenPrj(benchmark::State& state)
{
    BenchDir dir;
    const CString path((dir / "large.pdp").c_str());
    {
        PdProject project;
        FillLargeProject(project);
        if (project.SavePrj(path) != 0)
            state.SkipWithError("save failed");
    }
    {
        // The file holds the whole project: every unit, network and data-block tab comes back.
        PdProject project;
        if (project.OpenPrj(path, "", "") != 0 || CountNetworks(project) != Units * NetworksPerUnit ||
            CountDataBlocks(project) != DataBlockTabs)
            state.SkipWithError("the project did not come back whole");
    }
    for (auto _ : state)
    {
        PdProject project;
        if (project.OpenPrj(path, "", "") != 0)
            state.SkipWithError("open failed");
    }
    state.counters["PeakRSS_MB"] = PeakRssMb();
}
BENCHMARK(BM_OpenPrj)->Unit(benchmark::kMillisecond);

// One opening and one closing, each out of line so that a profile can collect it alone
// (--toggle-collect=*OpenPass* or *ClosePass*).
[[gnu::noinline]] std::unique_ptr<PdProject> OpenPass(const CString& path, benchmark::State& state)
{
    auto project = std::make_unique<PdProject>();
    if (project->OpenPrj(path, "", "") != 0)
        state.SkipWithError("open failed");
    return project;
}

[[gnu::noinline]] void ClosePass(std::unique_ptr<PdProject> project)
{
    project.reset();
}

void BM_SaveLargeProject(benchmark::State& state)
{
    BenchDir dir;
    PdProject project;
    FillSaveProject(project, static_cast<int>(state.range(0)));
    const CString path((dir / "save.pdp").c_str());
    for (auto _ : state)
    {
        if (project.SavePrj(path) != 0)
            state.SkipWithError("save failed");
    }
    state.counters["FileBytes"] = static_cast<double>(std::filesystem::file_size(dir / "save.pdp"));
}
BENCHMARK(BM_SaveLargeProject)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The large project's file, saved at the scale, in a folder removed with it.
class SavedProject final
{
public:
    SavedProject(int scale, benchmark::State& state) : m_path((m_dir / "open.pdp").c_str())
    {
        PdProject project;
        FillSaveProject(project, scale);
        if (project.SavePrj(m_path) != 0)
            state.SkipWithError("save failed");
    }
    const CString& Path() const { return m_path; }

private:
    BenchDir m_dir;
    CString m_path;
};

void CountUnits(benchmark::State& state, int scale)
{
    state.counters["units"] = 64.0 * scale;
    state.counters["ms_per_unit"] = benchmark::Counter(64.0 * scale * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The opening of the same project from its file, up to the project in memory (goal: under
// 20 ms at 1, and linear: the time per unit stays the same as the project grows to 512 units).
void BM_OpenLargeProject(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const SavedProject saved(scale, state);
    for (auto _ : state)
    {
        auto project = OpenPass(saved.Path(), state);
        state.PauseTiming();
        ClosePass(std::move(project));
        state.ResumeTiming();
    }
    CountUnits(state, scale);
}
BENCHMARK(BM_OpenLargeProject)->ArgName("scale")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The closing of the opened project: everything it holds destroyed (goal: under 5 ms at 1,
// and linear).
void BM_CloseLargeProject(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const SavedProject saved(scale, state);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto project = OpenPass(saved.Path(), state);
        state.ResumeTiming();
        ClosePass(std::move(project));
    }
    CountUnits(state, scale);
}
BENCHMARK(BM_CloseLargeProject)->ArgName("scale")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Heap bytes in use: the arena's and those of the blocks mapped on their own.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The heap that a project of the shape holds once opened from its file.
double OpenedBytes(const ProjectShape& shape, benchmark::State& state)
{
    BenchDir dir;
    const CString path((dir / "memory.pdp").c_str());
    {
        PdProject project;
        FillProject(project, shape);
        if (project.SavePrj(path) != 0)
            state.SkipWithError("save failed");
    }
    const double before = HeapBytes();
    auto project = OpenPass(path, state);
    const double held = HeapBytes() - before;
    ClosePass(std::move(project));
    return held;
}

// What an opened project costs in memory: the whole large project (64 units of 100 networks,
// 4,000 symbols, the data block and the charts, times the scale; goal: under 30 MB at 1), and
// what one unit, one network and one symbol of it cost (every part's cost stays the same as
// the project grows).
void BM_OpenedProjectMemory(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const ProjectShape empty{0, 0, 0, 0, 0};
    const ProjectShape full = SaveShape(scale);
    ProjectShape units = empty;
    units.units = full.units;
    units.networksPerUnit = 1;
    ProjectShape networks = units;
    networks.networksPerUnit = full.networksPerUnit;
    ProjectShape symbols = empty;
    symbols.symbols = full.symbols;
    // The first opening makes what every later one shares (signatures, texts, registry).
    OpenedBytes(empty, state);
    double project = 0;
    double unit = 0;
    double network = 0;
    double symbol = 0;
    for (auto _ : state)
    {
        const double bare = OpenedBytes(empty, state);
        project = OpenedBytes(full, state) - bare;
        const double oneNetworkEach = OpenedBytes(units, state) - bare;
        network = (OpenedBytes(networks, state) - bare - oneNetworkEach) /
                  (static_cast<double>(full.units) * (full.networksPerUnit - 1));
        unit = oneNetworkEach / full.units - network;
        symbol = (OpenedBytes(symbols, state) - bare) / full.symbols;
    }
    state.counters["project_MB"] = project / (1024.0 * 1024.0);
    state.counters["bytes_per_unit"] = unit;
    state.counters["bytes_per_network"] = network;
    state.counters["bytes_per_symbol"] = symbol;
}
BENCHMARK(BM_OpenedProjectMemory)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's resident size in bytes as /proc/self/status gives it under the key (VmRSS
// now, VmHWM its peak); 0 when it cannot be read.
double ResidentBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name)
    {
        if (name == std::string(key) + ":")
        {
            double kb = 0;
            status >> kb;
            return kb * 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Gives the heap's free pages back to the system and starts the peak resident size again
// from the present one; false when the peak cannot be reset.
bool RestartResidentPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// What the whole process's resident size grows by while a project is opened from its file
// (its peak over the opening, the project held), from the size before it.
template <class Fill> double OpenedPeak(Fill&& fill, benchmark::State& state)
{
    BenchDir dir;
    const CString path((dir / "peak.pdp").c_str());
    {
        PdProject project;
        fill(project);
        if (project.SavePrj(path) != 0)
            state.SkipWithError("save failed");
    }
    if (!RestartResidentPeak())
        state.SkipWithError("the peak resident size cannot be reset");
    const double before = ResidentBytes("VmRSS");
    auto project = OpenPass(path, state);
    const double peak = ResidentBytes("VmHWM") - before;
    ClosePass(std::move(project));
    return peak;
}

// The whole process's peak resident size over the opening of a project, above the process
// before it: the large project (64 units of 100 networks, FillProject) and one of 64 units of
// 100 four-line statement-list networks, each times the scale (goal: under 25 MB at 1, and
// linear); and what a line, a network, an operand list and a symbol cost in it (the same at
// every scale).
void BM_OpenedProjectPeak(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const LineShape lines{64, 100 * scale, 4, true, 0};
    LineShape noLines = lines;
    noLines.linesPerNetwork = 0;
    LineShape oneNetwork = noLines;
    oneNetwork.networksPerUnit = 1;
    LineShape noOperands = lines;
    noOperands.withOperands = false;
    LineShape symbols = lines;
    symbols.symbols = 4000 * scale;
    const auto withLines = [](const LineShape& shape) { return [&shape](PdProject& p) { FillLineProject(p, shape); }; };
    // The first opening makes what every later one shares (signatures, texts, registry).
    OpenedPeak(withLines(oneNetwork), state);
    double large = 0;
    double stl = 0;
    double line = 0;
    double network = 0;
    double operands = 0;
    double symbol = 0;
    for (auto _ : state)
    {
        large = OpenedPeak([scale](PdProject& p) { FillSaveProject(p, scale); }, state);
        stl = OpenedPeak(withLines(lines), state);
        const double networks = static_cast<double>(lines.units) * (lines.networksPerUnit - 1);
        const double allLines = static_cast<double>(lines.units) * lines.networksPerUnit * lines.linesPerNetwork;
        const double bareNetworks = OpenedPeak(withLines(noLines), state);
        line = (stl - bareNetworks) / allLines;
        network = (bareNetworks - OpenedPeak(withLines(oneNetwork), state)) / networks;
        operands = (stl - OpenedPeak(withLines(noOperands), state)) / allLines;
        symbol = (OpenedPeak(withLines(symbols), state) - stl) / symbols.symbols;
    }
    state.counters["large_MB"] = large / (1024.0 * 1024.0);
    state.counters["stl_MB"] = stl / (1024.0 * 1024.0);
    state.counters["bytes_per_line"] = line;
    state.counters["bytes_per_network"] = network;
    state.counters["bytes_per_operand_list"] = operands;
    state.counters["bytes_per_symbol"] = symbol;
}
BENCHMARK(BM_OpenedProjectPeak)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
