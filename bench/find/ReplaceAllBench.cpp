// Replace All over the statement-list units of a project, through the real executive: 64
// subroutines of n networks each (the benchmark's argument), every network holding one hit.
// Each pass replaces every hit and the next pass replaces them back, so that every pass finds
// the same project. The pass is out of line so that a profile can collect it alone
// (--toggle-collect=*ReplaceAllPass*).
#include "SigServerLoader.h"

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int kUnits = 64;
constexpr Pd_IDType kSubroutine = 1001;
constexpr Pd_IDType kUnitTree = PD_IDTYPE_POU_TREE;
// The region of an edit path that is the unit's comment: the search starts there.
constexpr LONG kUnitComment = 1;

// A new statement-list project of kUnits subroutines of `networks` networks each; closed at the end.
class StlProject
{
public:
    explicit StlProject(int networks)
    {
        PRJ_InitNewPdProject();
        g_pProject->SetSigServer(g_pISigServer);
        PRJ_SetLanguage(PD_LANG_STL);
        // The mnemonics the program starts with unless the user chose others, so that every
        // line below is an instruction the editor reads, as in a program an engineer writes.
        if (SYS_SetMnemonic(MNEMONIC_INTERNATIONAL) != 0)
            return;
        for (int u = 0; u < kUnits; ++u)
        {
            Pd_ID unit;
            if (TAB_Insert(kSubroutine, unit) < 0)
                return;
            int endLine = 0;
            int endColumn = 0;
            if (TXT_InsBlock(unit, 0, 0, 0, endLine, endColumn, CString(Text(u, networks).c_str())) < 0)
                return;
        }
        m_ok = true;
    }
    ~StlProject()
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    bool Ok() const { return m_ok; }

    // A unit's networks: a contact, a timer and a coil; the contact's input is the hit.
    static std::string Text(int unit, int networks)
    {
        std::string text;
        for (int n = 0; n < networks; ++n)
        {
            if (n > 0)
                text += "NETWORK\r\n";
            const std::string k = std::to_string((unit * networks + n) % 100);
            text += "LD M10.3 // guard closed\r\n";
            text += "A I7.5\r\n";
            text += "TON T" + k + ", +" + k + "\r\n";
            text += "= Q" + std::to_string(n % 8) + ".1\r\n";
        }
        return text;
    }

private:
    bool m_ok = false;
};

[[gnu::noinline]] long ReplaceAllPass(const char* find, const char* replace, unsigned short& count)
{
    FIND_REPLACE_OPTIONS options;
    options.findText = find;
    options.replaceText = replace;
    options.direction = 2;
    options.spanTabs = 1;
    EDT_PATH start;
    TAB_GetId(kUnitTree, 0, start.id);
    start.network = 0;
    start.region = kUnitComment;
    start.element = -1;
    start.column = 0;
    start.row = 0;
    count = 0;
    const long status = TAB_SetFindOptions(kUnitTree, options, start);
    if (status < 0)
        return status;
    return TAB_ReplaceAll(kUnitTree, count);
}

void BM_ReplaceAllInStatementLists(benchmark::State& state)
{
    const int networks = static_cast<int>(state.range(0));
    StlProject project(networks);
    if (!project.Ok())
    {
        state.SkipWithError("the project was not built");
        return;
    }
    const int hits = kUnits * networks;
    bool forward = true;
    for (auto _ : state)
    {
        unsigned short count = 0;
        ReplaceAllPass(forward ? "I7.5" : "I6.4", forward ? "I6.4" : "I7.5", count);
        if (count != hits)
            state.SkipWithError("Replace All did not replace every hit");
        forward = !forward;
    }
    state.counters["hits"] = hits;
    state.counters["us_per_hit"] =
        benchmark::Counter(static_cast<double>(hits) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(hits);
}
BENCHMARK(BM_ReplaceAllInStatementLists)
    ->ArgName("networks")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    zeltest::ScopedSigServer server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
