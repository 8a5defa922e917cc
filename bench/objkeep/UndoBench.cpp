// Benchmark of undo per document: a transaction of one unit snapshots that unit only, so its
// cost stays the same however many units the project holds.
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/PdProjectList.h>

#include <benchmark/benchmark.h>

namespace
{

void OneUnitTransaction(benchmark::State& state)
{
    PdPrjObjMgr prj;
    WORD handle = 0;
    if (prj.Add(handle) != 0 || prj.SetCurrentProject(handle) != 0)
    {
        state.SkipWithError("no project");
        return;
    }
    PdPouObjMgr pou;
    Pd_ID edited;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        Pd_ID id;
        pou.Insert(PD_IDTYPE_SBR, id);
        pou.Insert(id, 0, 10, PD_LANG_STL);
        if (i == 0)
            edited = id;
    }
    PdString title;
    title = "Start";
    EDT_PATH path;
    path.id = edited;
    for (auto _ : state)
    {
        EDT_UNDO_EVENT event = EDT_SET_CHAR_NORM;
        pou.RecordOn(path, event);
        pou.SetTitle(edited, 0, title);
        pou.RecordOff();
        pou.Undo(path, event);
    }
    prj.Remove(handle);
}

BENCHMARK(OneUnitTransaction)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
