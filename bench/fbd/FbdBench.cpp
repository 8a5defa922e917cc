// FbdBench: a dense block-diagram network (ten columns of ten AND boxes, each box's first input
// wired to the output of the box on its left, the other pins with their operands): a blocking
// repair over every column, and an input added to a box in the middle,
// which inserts a row through all columns and moves every cell and operand below it through
// the object manager inside one undo transaction. The target is under 20 ms per operation.
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{

constexpr WORD ID_AND2 = 50;

struct DenseNetwork
{
    DenseNetwork()
    {
        const std::filesystem::path registry = std::filesystem::temp_directory_path() / "zel-fbd-bench";
        setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
        m_pSig = std::make_unique<zeltest::ScopedSigServer>();
        if (!m_pSig->Loaded())
            return;
        m_Project.Add(m_nHandle);
        m_Project.SetCurrentProject(m_nHandle);
        g_pProject->SetSigServer(g_pISigServer);
        m_Pou.Insert(PD_IDTYPE_SBR, m_Id);
        m_Pou.Insert(m_Id, 0, 1, PD_LANG_FBD);
        g_FbdDataMgr.CloseCurrentNetwork();
        // Boxes three columns apart (input operand, box, output operand) and three rows apart
        // (title, two inputs). The columns are filled from the right: a box dropped right of an
        // output is joined to it, which would pull the boxes into one another.
        for (int column = 28; column >= 1; column -= 3)
        {
            for (int row = 1; row < 30; row += 3)
            {
                GRID_CELL_LOCATION target = GridCell(row, column);
                GRID_CELL_LOCATION cursor;
                GRID_RECTANGLE rect;
                if (g_FbdDataMgr.SetElementInst(m_Id, 0, target, ID_AND2, 0, PD_EDIT_INSERT, &cursor, &rect, 0, 1, 1, 0,
                                                1) != 0 ||
                    target != GridCell(row, column))
                    return;
            }
        }
        m_Pou.FlushUndo(m_Id);
        g_FbdDataMgr.CloseCurrentNetwork();
        m_bReady = true;
    }
    ~DenseNetwork()
    {
        g_FbdDataMgr.CloseCurrentNetwork();
        if (m_nHandle != 0)
            m_Project.Remove(m_nHandle);
    }
    void Undo()
    {
        EDT_PATH path;
        path.id = m_Id;
        EDT_UNDO_EVENT event = EDT_NONE;
        m_Fbd.Undo(path, event);
        g_FbdDataMgr.CloseCurrentNetwork();
    }

    std::unique_ptr<zeltest::ScopedSigServer> m_pSig;
    PdPrjObjMgr m_Project;
    WORD m_nHandle = 0;
    PdPouObjMgr m_Pou;
    PdFbdObjMgr m_Fbd;
    Pd_ID m_Id;
    bool m_bReady = false;
};

// A repair pass over all 32 columns of the dense network, which finds nothing to change.
void BM_ResolveBlockingDenseNetwork(benchmark::State& state)
{
    DenseNetwork network;
    if (!network.m_bReady)
    {
        state.SkipWithError("the dense network was not built");
        return;
    }
    BYTE rows = 0;
    BYTE columns = 0;
    BYTE display = 0;
    g_FbdDataMgr.GetNetworkDimensions(network.m_Id, 0, &rows, &columns, &display, 1);
    for (auto _ : state)
    {
        BYTE tracked = 15;
        if (g_FbdDataMgr.ResolveBlocking(0, 31, tracked) != 0)
        {
            state.SkipWithError("the repair failed");
            break;
        }
    }
}
BENCHMARK(BM_ResolveBlockingDenseNetwork)->Unit(benchmark::kMillisecond);

// An input added to an AND box of the dense network. state.range(0): the box's main row. Row
// 13 is in the middle: the row below it is taken by the next box's title, so a row is inserted
// through every column and every cell below moves. Row 28 is the last box of its column: the
// new input takes the free row below it.
void BM_AddInputParameterDenseNetwork(benchmark::State& state)
{
    const int row = static_cast<int>(state.range(0));
    DenseNetwork network;
    if (!network.m_bReady)
    {
        state.SkipWithError("the dense network was not built");
        return;
    }
    for (auto _ : state)
    {
        GRID_CELL_LOCATION cursor;
        GRID_RECTANGLE rect;
        const LONG status = g_FbdDataMgr.AddInputParameter(network.m_Id, 0, GridCell(row, 13), &cursor, &rect);
        state.PauseTiming();
        if (status != 0)
        {
            state.SkipWithError("the input was not added");
            break;
        }
        network.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddInputParameterDenseNetwork)->Arg(13)->Arg(28)->Unit(benchmark::kMillisecond);

} // namespace
