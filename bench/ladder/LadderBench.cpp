// LadderBench: a 2-in/1-out box dropped in insert mode onto a contact of a dense ladder
// network (31 rows of 30 contacts, each with its operand): the manager inserts a column for
// the box (and, dropped on row 0, a row for its operand row), moving every cell and operand
// through the object manager inside one undo transaction. The target is under 20 ms per drop.
#include <Datawarden/network/PdLadderMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{

// state.range(0): the row the box is dropped on. Row 30 leaves the box's operand row in the
// free row 31, so only a column is inserted; row 0 also inserts a row for it.
void BM_InsertBoxWithColumnInDenseNetwork(benchmark::State& state)
{
    const int targetRow = static_cast<int>(state.range(0));
    const std::filesystem::path registry = std::filesystem::temp_directory_path() / "zel-ladder-bench";
    setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
    zeltest::ScopedSigServer sig;
    if (!sig.Loaded())
    {
        state.SkipWithError("no signature server");
        return;
    }
    PdPrjObjMgr project;
    WORD handle = 0;
    project.Add(handle);
    project.SetCurrentProject(handle);
    g_pProject->SetSigServer(g_pISigServer);
    PdPouObjMgr pou;
    PdLadObjMgr lad;
    Pd_ID id;
    pou.Insert(PD_IDTYPE_SBR, id);
    pou.Insert(id, 0, 1, PD_LANG_LAD);
    for (int row = 0; row < 31; ++row)
    {
        for (int column = 0; column < 30; ++column)
        {
            GRID_MATRIX_ELEMENT contact;
            contact.instId = 20;
            contact.graphic = CONTACT;
            lad.StoreCell(id, 0, static_cast<WORD>(row), static_cast<WORD>(column), contact, 0);
            COperand operand;
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eArea = AREA_M;
            address.m_eSize = OPSIZE_BIT;
            address.m_ulOffset = static_cast<DWORD>(row * 32 + column);
            operand.SetAddress(address);
            lad.StoreOperand(id, 0, static_cast<WORD>(row), static_cast<WORD>(column), 0, operand, 0);
        }
    }
    pou.FlushUndo(id);
    g_LadderMgr.CloseCurrentNetwork();
    for (auto _ : state)
    {
        GRID_CELL_LOCATION target = GridCell(targetRow, 5);
        GRID_CELL_LOCATION cursor;
        GRID_RECTANGLE rect;
        const LONG status = g_LadderMgr.SetElementInst(id, 0, target, 345, 0, PD_EDIT_INSERT, &cursor, &rect, 0, 1);
        state.PauseTiming();
        if (status != 0)
        {
            state.SkipWithError("the box was not placed");
            break;
        }
        EDT_PATH path;
        path.id = id;
        EDT_UNDO_EVENT event = EDT_NONE;
        lad.Undo(path, event);
        g_LadderMgr.CloseCurrentNetwork();
        state.ResumeTiming();
    }
    g_LadderMgr.CloseCurrentNetwork();
    project.Remove(handle);
}
BENCHMARK(BM_InsertBoxWithColumnInDenseNetwork)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
