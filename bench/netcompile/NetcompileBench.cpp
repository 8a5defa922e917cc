// Compile All: 64 units of 100 networks (a dense 32 x 32 ladder network, a dense 32 x 32
// block-diagram network, 39 small ladder networks, 20 small block-diagram networks and 39
// statement-list networks in each unit), compiled one network at a time as the POU data
// manager does. The time of one whole pass, which starts, as the program's Compile All
// does, by emptying the cross reference that the compilers fill again.
#include "SigServerLoader.h"

#include <Eventkeep/Eventkeep.h>
#include <Netcompile/Netcompile.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdReference.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kUnits = 64;
constexpr int kNetworks = 100;
constexpr int kDenseLad = 1;
constexpr int kSmallLad = 39;
constexpr int kDenseFbd = 1;
constexpr int kSmallFbd = 20;
constexpr int kLad = kDenseLad + kSmallLad;
constexpr int kFbd = kLad + kDenseFbd + kSmallFbd;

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
    e.instId = id;
    e.graphic = kind;
    e.vertical = links;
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

// One cell of a block diagram; the operands (area AREA_NONE: a wire pin) go to the box's
// first cell.
void FbdCell(PdCellNetwork& network, int row, int col, WORD id, GRID_GRAPHIC kind, GRID_VERTICAL links,
             GRID_CELL_LINE top, GRID_CELL_LINE bottom, int inPin, int outPin,
             const std::vector<std::pair<MEMORY_AREA_MASK, DWORD>>& operands)
{
    PdCellElement cell;
    GRID_MATRIX_ELEMENT e;
    e.instId = id;
    e.graphic = kind;
    e.vertical = links;
    e.boxTop = top;
    e.boxBottom = bottom;
    e.regions[0].tick1 = inPin;
    e.regions[0].tick2 = outPin;
    cell.SetMatrixElement(e);
    for (const auto& [area, bit] : operands)
    {
        if (area == AREA_NONE)
        {
            cell.AddOperand(nullptr);
            continue;
        }
        const PdAddressOperand operand = Bit(area, bit);
        cell.AddOperand(&operand);
    }
    if (!network.GetElements().InsertAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell))
        network.GetElements().ReplaceAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell);
}

// A two-input AND or OR box on rows row and row + 1: input 0 an operand (bit >= 0) or a wire
// from the left, input 1 an operand; its output a wire to the right.
void LogicBox(PdCellNetwork& network, int row, int col, bool isAnd, int first, int second, bool negated)
{
    const WORD id = isAnd ? 50 : 85;
    const auto in = [](int bit)
    { return bit < 0 ? std::make_pair(AREA_NONE, DWORD{0}) : std::make_pair(AREA_I, static_cast<DWORD>(bit)); };
    FbdCell(network, row, col, id, BOX_POWER, 0, 1, 0, negated ? 1 : 2, 2, {in(first), in(second), {AREA_NONE, 0}});
    FbdCell(network, row + 1, col, id, BOX_POWER, 0, 0, 1, 2, 0, {});
}

// 32 rows by 32 columns: 16 chains of 30 two-input boxes, each fed by the box on its left
// and an input, joined by one 16-input OR box and an assignment.
void DenseFbd(PdCellNetwork& network)
{
    for (int chain = 0; chain < 16; ++chain)
    {
        for (int col = 0; col < 30; ++col)
            LogicBox(network, chain * 2, col, (chain + col) % 3 != 0, col == 0 ? (chain + 1) % 64 : -1,
                     (chain * 7 + col * 3) % 64, col % 4 == 0 && col > 0);
    }
    const WORD orBox = 83 + 16;
    for (int row = 0; row < 32; ++row)
    {
        std::vector<std::pair<MEMORY_AREA_MASK, DWORD>> operands;
        if (row == 0)
            operands.assign(17, {AREA_NONE, 0});
        FbdCell(network, row, 30, orBox, row % 2 == 0 ? BOX_POWER : BOX_NO_POWER, 0, row == 0 ? 1 : 0,
                row == 30 ? 1 : 0, row % 2 == 0 ? 2 : 0, row == 0 ? 2 : 0, operands);
        if (row == 30)
            break;
    }
    FbdCell(network, 0, 31, 122, BOX_POWER, 0, 1, 1, 2, 0, {{AREA_Q, 0}, {AREA_NONE, 0}});
}

// An AND box whose output branches into two AND boxes, each assigned to an output.
void SmallFbd(PdCellNetwork& network, int n)
{
    LogicBox(network, 0, 0, true, n % 64, 1, false);
    FbdCell(network, 0, 1, 1, HORIZONTAL, 2, 0, 0, 0, 0, {});
    FbdCell(network, 1, 1, 0, NO_ELEMENT, 3, 0, 0, 0, 0, {});
    FbdCell(network, 2, 1, 0, NO_ELEMENT, 1, 0, 0, 0, 0, {});
    LogicBox(network, 0, 2, true, -1, 2, false);
    LogicBox(network, 2, 2, false, -1, 3, true);
    FbdCell(network, 0, 3, 122, BOX_POWER, 0, 1, 1, 2, 0, {{AREA_Q, static_cast<DWORD>(n % 32)}, {AREA_NONE, 0}});
    FbdCell(network, 2, 3, 122, BOX_POWER, 0, 1, 1, 2, 0, {{AREA_Q, 33}, {AREA_NONE, 0}});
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
                const LANGUAGE language = n < kLad ? PD_LANG_LAD : n < kFbd ? PD_LANG_FBD : PD_LANG_STL;
                PdPouObjMgr::Pou(unit).InsertNetwork(static_cast<WORD>(n), language, 1);
                PdNetwork& network = PdPouObjMgr::Network(unit, static_cast<WORD>(n));
                if (n < kDenseLad)
                    DenseLad(dynamic_cast<PdCellNetwork&>(network));
                else if (n < kLad)
                    SmallLad(dynamic_cast<PdCellNetwork&>(network), n);
                else if (n < kLad + kDenseFbd)
                    DenseFbd(dynamic_cast<PdCellNetwork&>(network));
                else if (n < kFbd)
                    SmallFbd(dynamic_cast<PdCellNetwork&>(network), n);
                else
                    Stl(dynamic_cast<PdLineNetwork&>(network));
            }
        }
    }
    ~Program() { prj.Remove(handle); }
};

// With NETCOMPILE_BENCH_DUMP naming a file, the compiled program after the last pass goes
// there: per network its stored record and its assembled code, then the cross reference.
// Two builds of the compilers produce the same program when their dumps are equal.
void DumpProgram(const Program& program, const char* path)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return;
    const auto put = [out](const void* data, size_t size) { std::fwrite(data, 1, size, out); };
    for (const Pd_ID& unit : program.units)
    {
        for (WORD n = 0; n < kNetworks; ++n)
        {
            PdNetwork& network = PdPouObjMgr::Network(unit, n);
            CCompMemFile file;
            network.Store(file);
            std::vector<BYTE> record(file.GetLength());
            file.SeekToBegin();
            if (!record.empty())
                file.ReadBytes(record.data(), static_cast<UINT>(record.size()));
            put(record.data(), record.size());
            CByteArray code;
            CEdgeTable edges;
            const LONG status = network.GetCompInsts().Assemble(code, edges, unit);
            put(&status, sizeof status);
            for (int i = 0; i < code.GetSize(); ++i)
                put(&code[i], 1);
        }
    }
    PdXrefObjMgr xref;
    WORD count = 0;
    xref.GetNumberReferences(&count);
    put(&count, sizeof count);
    for (WORD i = 0; i < count; ++i)
    {
        ADDRESS_STRUCT address;
        PdReference reference;
        xref.GetReference(i, address, reference);
        const DWORD fields[] = {static_cast<DWORD>(address.m_eArea),
                                static_cast<DWORD>(address.m_eSize),
                                address.m_ulOffset,
                                reference.GetInstId(),
                                reference.GetSubId(),
                                static_cast<DWORD>(reference.GetPath().m_eKind),
                                reference.GetPath().m_Lad.m_nNetwork,
                                reference.GetPath().m_Lad.m_nCell,
                                reference.GetPath().m_Fbd.m_nNetwork,
                                reference.GetPath().m_Fbd.m_nCell,
                                reference.GetPath().m_Stl.m_nNetwork,
                                reference.GetPath().m_Stl.m_nLine};
        put(fields, sizeof fields);
    }
    std::fclose(out);
}

// One pass of Compile All. The menu compiles each network as the POU data manager does:
// with the project's time stamp locked, the unit's undo list dropped first, and commit set,
// so that the reverse-compile check draws the compiled list back into the network. The
// benchmark with commit 0 compiles without that redraw, as a caller that only wants the code.
// Out of line, so that a profile can collect the passes alone (--toggle-collect=*CompilePass*).
[[gnu::noinline]] void CompilePass(Program& program, int commit, long long& errors, long long& bytes)
{
    errors = 0;
    bytes = 0;
    PdXrefObjMgr().Clear();
    PdPrjObjMgr prj;
    PdPouObjMgr pous;
    // As the menu's pass: what is learnt of the signature server is kept over the pass, and
    // dropped at each unit, where the menu lets other work run.
    const PdInstructionList::CompilePassScope pass;
    for (const Pd_ID& unit : program.units)
    {
        PdInstructionList::DropPassMemo();
        for (WORD n = 0; n < kNetworks; ++n)
        {
            int networkErrors = 0;
            int size = 0;
            if (commit != 0)
            {
                prj.SetTimeStampLock(TRUE);
                pous.FlushUndo(unit);
            }
            if (n < kLad)
                g_LadCompiler.CompileNetwork(unit, n, networkErrors, size, commit, 0);
            else if (n < kFbd)
                g_FbdCompiler.CompileNetwork(unit, n, networkErrors, size, commit, 0);
            else
                g_StlCompiler.CompileNetwork(unit, n, networkErrors, size, commit);
            if (commit != 0)
                prj.SetTimeStampLock(FALSE);
            errors += networkErrors;
            bytes += size;
        }
    }
    LOG_ClearEvents();
}

void CompileAll(benchmark::State& state, int commit)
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
        CompilePass(program, commit, errors, bytes);
    if (const char* dump = std::getenv("NETCOMPILE_BENCH_DUMP"))
        DumpProgram(program, dump);
    if (errors != 0)
        state.SkipWithError("the program does not compile cleanly");
    state.counters["units"] = static_cast<double>(program.units.size());
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["code_bytes"] = static_cast<double>(bytes);
}

void BM_CompileAll(benchmark::State& state)
{
    CompileAll(state, 1);
}
BENCHMARK(BM_CompileAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompileAllUncommitted(benchmark::State& state)
{
    CompileAll(state, 0);
}
BENCHMARK(BM_CompileAllUncommitted)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
