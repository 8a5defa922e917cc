// Switching a unit's language back to STL: a unit of n ladder (or block-diagram) networks drawn
// back as statement lists, the whole unit at once and network by network, as the program-unit
// data manager runs them (goal: 1,000 networks in under 1 s, and linear in the networks).
// With LANGSWITCH_BENCH_DUMP naming a file, the converted unit's stored networks go there
// after the last pass: two builds convert alike when their dumps are equal.
#include "SigServerLoader.h"

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Netcompile/Netcompile.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The offset is the plain bit number, not split into a byte and a bit.
PdAddressOperand Bit(MEMORY_AREA_MASK area, DWORD bit)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = OPSIZE_BIT;
    a.m_ulOffset = bit;
    return PdAddressOperand(a);
}

// LD I, A I, ON I, = Q: a contact, a series contact with a parallel one, and a coil.
void Lines(PdLineNetwork& network, int n)
{
    const WORD ids[] = {510, 511, 515, 532};
    for (WORD line = 0; line < 4; ++line)
    {
        PdLineElement element;
        element.SetInstId(ids[line]);
        // Each network takes four neighbouring bits, and the numbers repeat after 16 networks: n =
        // 17 gives 68 % 64 = 4 for its first line, then 5, 6 and 7.
        const PdAddressOperand operand =
            Bit(ids[line] == 532 ? AREA_Q : AREA_I, static_cast<DWORD>((n * 4 + line) % 64));
        element.AddOperand(&operand);
        network.AddElement(&element);
    }
}

// A project with one subroutine unit, which Make refills for each pass. The server is declared
// first, so it is built before the project manager and destroyed after it, when the destructor has
// already removed the project.
struct Unit
{
    zeltest::ScopedSigServer server;
    PdPrjObjMgr prj;
    WORD handle = 0;
    Pd_ID id;

    Unit()
    {
        prj.Add(handle);
        // The project is made current before g_pProject is used on the next line.
        prj.SetCurrentProject(handle);
        g_pProject->SetSigServer(g_pISigServer);
        PdPouObjMgr pous;
        pous.Insert(PD_IDTYPE_SBR, id);
    }
    ~Unit() { prj.Remove(handle); }

    // n networks typed as statement lists, compiled, then drawn in the language.
    bool Make(int n, LANGUAGE language)
    {
        PdPouObjMgr pous;
        WORD count = 0;
        // Networks may be left from the insertion of the unit or from an earlier pass. All are
        // deleted, so that the new ones are numbered from 0 and the unit holds exactly n.
        pous.GetNetCnt(id, count);
        if (count > 0 && pous.Delete(id, 0, count) != 0)
            return false;
        PdPouObjMgr::Pou(id).InsertNetwork(0, PD_LANG_STL, static_cast<WORD>(n));
        for (int i = 0; i < n; ++i)
        {
            const WORD network = static_cast<WORD>(i);
            // The cast to a reference throws if the inserted network is not a line network.
            Lines(dynamic_cast<PdLineNetwork&>(PdPouObjMgr::Network(id, network)), i);
            int errors = 0;
            int size = 0;
            // Both results count: a call that returns 0 may still have found errors in the
            // network.
            if (g_StlCompiler.CompileNetwork(id, network, errors, size, 0) != 0 || errors != 0)
                return false;
            // Any language but LAD is drawn as a block diagram.
            const LONG drawn = language == PD_LANG_LAD
                                   ? g_LadCompiler.ReverseCompileNetwork(id, network, 1, 0, 0, 0, 1)
                                   : g_FbdCompiler.ReverseCompileNetwork(id, network, 1, 0, 0, 0, 1);
            if (drawn != 0)
                return false;
        }
        // Undo entries and events of the preparation are dropped here, so that they do not burden
        // the conversion that is timed next.
        pous.FlushUndo(id);
        LOG_ClearEvents();
        return true;
    }

    // Every network back in STL with a line for each instruction.
    bool AllStl() const
    {
        PdPou& pou = PdPouObjMgr::Pou(id);
        for (WORD n = 0; n < pou.GetNumNetworks(); ++n)
        {
            // A network still in ladder or block-diagram form gives a null pointer here and fails
            // the check. For the networks of Lines, the two counts compared below should both be
            // 4.
            auto* pLines = dynamic_cast<PdLineNetwork*>(pou.GetNetwork(n));
            if (pLines == nullptr || pLines->GetLanguage() != PD_LANG_STL ||
                pLines->GetNetLineCnt() != pLines->GetCompInsts().GetSize())
                return false;
        }
        return true;
    }

    // Writes the stored records one after another with nothing between them, in network order. A
    // file that cannot be opened is passed over silently, so the benchmark result does not depend
    // on it.
    void Dump(const char* path) const
    {
        std::FILE* out = std::fopen(path, "wb");
        if (out == nullptr)
            return;
        PdPou& pou = PdPouObjMgr::Pou(id);
        for (WORD n = 0; n < pou.GetNumNetworks(); ++n)
        {
            CCompMemFile file;
            pou.GetNetwork(n)->Store(file);
            std::vector<BYTE> record(file.GetLength());
            // Store leaves the position behind the written data, so it goes back to the start
            // before the record is read.
            file.SeekToBegin();
            if (!record.empty())
                file.ReadBytes(record.data(), static_cast<UINT>(record.size()));
            std::fwrite(record.data(), 1, record.size(), out);
        }
        std::fclose(out);
    }
};

// Built on the first call and shared by all four benchmarks and their sizes, so the project is set
// up only once.
Unit& TheUnit()
{
    static Unit unit;
    return unit;
}

// Out of line, so that a profile can collect the conversions alone (--toggle-collect=*Convert*).
[[gnu::noinline]] LONG ConvertUnit(const Pd_ID& id, int networks, bool byNetwork)
{
    if (!byNetwork)
        return g_PouDataMgr.ReverseCompilePou(id, PD_LANG_STL);
    for (int n = 0; n < networks; ++n)
    {
        // The first network that fails ends the conversion with its status, and the undo list is
        // then not flushed.
        if (const LONG status = g_PouDataMgr.ReverseCompileNetwork(id, static_cast<WORD>(n), PD_LANG_STL); status != 0)
            return status;
    }
    // In the network by network form the undo list is flushed once, after the last network, and
    // this is part of the measured time.
    PdPouObjMgr().FlushUndo(id);
    return 0;
}

// The common body of the four benchmarks: draw the unit with the clock stopped, convert it with
// the clock running, then check and perhaps dump what the last pass left.
void ToStl(benchmark::State& state, LANGUAGE from, bool byNetwork)
{
    Unit& unit = TheUnit();
    if (!unit.server.Loaded())
    {
        state.SkipWithError("libSignserver.so and zelkor.sig beside the benchmark");
        return;
    }
    const int networks = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // A conversion leaves the unit in STL, so every pass needs it drawn afresh; pausing keeps
        // that work out of the result.
        state.PauseTiming();
        if (!unit.Make(networks, from))
        {
            state.SkipWithError("the unit could not be drawn");
            return;
        }
        state.ResumeTiming();
        if (ConvertUnit(unit.id, networks, byNetwork) != 0)
            state.SkipWithError("the conversion failed");
    }
    if (!unit.AllStl())
        state.SkipWithError("a network is not in STL after the conversion");
    if (const char* dump = std::getenv("LANGSWITCH_BENCH_DUMP"))
    {
        // Language, way of converting and size go into the name, so that no run overwrites
        // another's dump: "out" becomes "out.lad.net.500" for 500 ladder networks converted one by
        // one.
        const std::string path = std::string(dump) + "." + (from == PD_LANG_LAD ? "lad" : "fbd") +
                                 (byNetwork ? ".net" : ".unit") + "." + std::to_string(networks);
        unit.Dump(path.c_str());
    }
    LOG_ClearEvents();
    state.counters["networks"] = networks;
    // Counted in networks, so the rate stays about level over the sizes when the conversion is
    // linear.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * networks);
}

void BM_LadToStl(benchmark::State& state)
{
    ToStl(state, PD_LANG_LAD, false);
}
void BM_FbdToStl(benchmark::State& state)
{
    ToStl(state, PD_LANG_FBD, false);
}
void BM_LadToStlByNetwork(benchmark::State& state)
{
    ToStl(state, PD_LANG_LAD, true);
}
void BM_FbdToStlByNetwork(benchmark::State& state)
{
    ToStl(state, PD_LANG_FBD, true);
}

// The sizes double, so a linear conversion takes about twice as long at each step. One iteration
// is enough, as a single pass already covers hundreds of networks.
BENCHMARK(BM_LadToStl)
    ->ArgName("networks")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbdToStl)
    ->ArgName("networks")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadToStlByNetwork)
    ->ArgName("networks")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbdToStlByNetwork)
    ->ArgName("networks")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
