// Compile All: 64 units of 100 networks (a dense 32 x 32 ladder network, 59 small ladder
// networks and 40 statement-list networks in each unit), compiled one network at a time
// as the POU data manager does. The time of one whole pass.
#include "SigServerLoader.h"

#include <Eventkeep/Eventkeep.h>
#include <Netcompile/Netcompile.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/PdAddressOperand.h>
#include <Sysbase/PdCellNetwork.h>
#include <Sysbase/PdLineElement.h>
#include <Sysbase/PdLineNetwork.h>
#include <Sysbase/PdPou.h>
#include <Sysbase/PdProject.h>
#include <Sysbase/PdProjectList.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

constexpr int kUnits = 64;
constexpr int kNetworks = 100;
constexpr int kDenseLad = 1;
constexpr int kSmallLad = 59;

PdAddressOperand Bit(MEMORY_AREA_MASK area, DWORD bit)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = OPSIZE_BIT;
    a.m_ulOffset = bit;
    return PdAddressOperand(a);
}

// The program is built straight in the model: the object managers' per-edit snapshots
// would make building it the slow part.
void Cell(PdCellNetwork& network, int row, int col, WORD id, GRID_GRAPHIC kind, GRID_VERTICAL links,
          MEMORY_AREA_MASK area, DWORD bit)
{
    PdCellElement cell;
    GRID_MATRIX_ELEMENT e;
    e.wInstId = id;
    e.eGraphic = kind;
    e.eVertical = links;
    cell.SetMatrixElement(e);
    if (area != AREA_NONE)
    {
        const PdAddressOperand operand = Bit(area, bit);
        cell.AddOperand(&operand);
    }
    // A new ladder network already holds its start cell at (0, 0).
    if (!network.GetElements().InsertAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell))
        network.GetElements().ReplaceAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell);
}

// 32 rows by 32 columns: one contact at the rail feeding 32 branches of 30 contacts and a
// coil each (LD, LPS, then A ... = per branch with LRD and LPP).
void DenseLad(PdCellNetwork& network)
{
    for (int row = 0; row < 32; ++row)
    {
        const GRID_VERTICAL links = row == 0 ? 2 : row == 31 ? 1 : 3;
        if (row == 0)
            Cell(network, 0, 0, 20, CONTACT, links, AREA_I, 0);
        else
            Cell(network, row, 0, 0, NO_ELEMENT, links, AREA_NONE, 0);
        for (int col = 1; col < 31; ++col)
            Cell(network, row, col, (row + col) % 3 == 0 ? 21 : 20, CONTACT, 0, AREA_I,
                 static_cast<DWORD>((row * 31 + col) % 128));
        Cell(network, row, 31, 27, COIL, 0, AREA_Q, static_cast<DWORD>(row));
    }
}

// A parallel pair at the rail feeding three branches of a contact and a coil each.
void SmallLad(PdCellNetwork& network, int n)
{
    Cell(network, 0, 0, 20, CONTACT, 2, AREA_I, static_cast<DWORD>(n % 64));
    Cell(network, 0, 1, 20, CONTACT, 0, AREA_I, 2);
    Cell(network, 0, 2, 27, COIL, 0, AREA_Q, static_cast<DWORD>(n % 32));
    Cell(network, 1, 0, 21, CONTACT, 3, AREA_I, 1);
    Cell(network, 1, 1, 20, CONTACT, 0, AREA_I, 3);
    Cell(network, 1, 2, 27, COIL, 0, AREA_Q, 33);
    Cell(network, 2, 0, 0, NO_ELEMENT, 1, AREA_NONE, 0);
    Cell(network, 2, 1, 21, CONTACT, 0, AREA_I, 4);
    Cell(network, 2, 2, 27, COIL, 0, AREA_Q, 34);
}

void Stl(PdLineNetwork& network)
{
    const WORD ids[] = {510, 511, 512, 514, 529, 511, 532, 531, 514, 532};
    for (WORD line = 0; line < 10; ++line)
    {
        PdLineElement element;
        element.SetInstId(ids[line]);
        if (ids[line] != 529 && ids[line] != 531)
        {
            const PdAddressOperand operand = Bit(ids[line] == 532 ? AREA_Q : AREA_I, line);
            element.AddOperand(&operand);
        }
        network.AddElement(&element);
    }
}

struct Program
{
    zeltest::ScopedSigServer server;
    PdPrjObjMgr prj;
    WORD handle = 0;
    std::vector<Pd_ID> units;

    Program()
    {
        prj.Add(handle);
        prj.SetCurrentProject(handle);
        g_pProject->SetSigServer(g_pISigServer);
        PdPouObjMgr pous;
        for (int u = 0; u < kUnits; ++u)
        {
            Pd_ID unit;
            if (pous.Insert(PD_IDTYPE_SBR, unit) != 0)
                break;
            units.push_back(unit);
            WORD count = 0;
            pous.GetNetCnt(unit, count);
            if (count > 0)
                pous.Delete(unit, 0, count);
            for (int n = 0; n < kNetworks; ++n)
            {
                const LANGUAGE language = n < kDenseLad + kSmallLad ? PD_LANG_LAD : PD_LANG_STL;
                PdPouObjMgr::Pou(unit).InsertNetwork(static_cast<WORD>(n), language, 1);
                PdNetwork& network = PdPouObjMgr::Network(unit, static_cast<WORD>(n));
                if (n < kDenseLad)
                    DenseLad(dynamic_cast<PdCellNetwork&>(network));
                else if (n < kDenseLad + kSmallLad)
                    SmallLad(dynamic_cast<PdCellNetwork&>(network), n);
                else
                    Stl(dynamic_cast<PdLineNetwork&>(network));
            }
        }
    }
    ~Program() { prj.Remove(handle); }
};

void BM_CompileAll(benchmark::State& state)
{
    static Program program;
    if (!program.server.Loaded())
    {
        state.SkipWithError("libSignserver.so and zelkor.sig beside the benchmark");
        return;
    }
    long long errors = 0;
    long long bytes = 0;
    for (auto _ : state)
    {
        errors = 0;
        bytes = 0;
        for (const Pd_ID& unit : program.units)
        {
            for (WORD n = 0; n < kNetworks; ++n)
            {
                int networkErrors = 0;
                int size = 0;
                if (n < kDenseLad + kSmallLad)
                    g_LadCompiler.CompileNetwork(unit, n, networkErrors, size, 0, 0);
                else
                    g_StlCompiler.CompileNetwork(unit, n, networkErrors, size, 0);
                errors += networkErrors;
                bytes += size;
            }
        }
        LOG_ClearEvents();
    }
    if (errors != 0)
        state.SkipWithError("the program does not compile cleanly");
    state.counters["units"] = static_cast<double>(program.units.size());
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["code_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CompileAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
