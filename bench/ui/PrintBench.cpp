// Printing on the offscreen platform: a project of 64 program units with 100 statement-list
// networks each (6,400 networks) printed whole to PDF through the main frame's print job, with
// the program editor open (goal: under 10 s).
#include "PlindoraBenchSupport.h"

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace plindorabench;

// Built anew on each call because the work folder is empty until RunBenchmarks has named it, so a
// constant set at static initialization would miss the folder.
CString ProjectPath()
{
    return CString((WorkFolder() / "Print64.pdp").string().c_str());
}

// The 64 units of 100 networks, made once and saved.
bool MakeProject()
{
    return MakeStlProject(ProjectPath(), 100);
}

// Making the project, starting the program and opening the editor all happen before the timing
// loop, so only the printing is measured.
void BM_PrintWholeProjectToPdf(benchmark::State& state)
{
    if (!MakeProject())
    {
        state.SkipWithError("the project could not be made");
        return;
    }
    auto app = StartApp({ProjectPath()});
    if (!app)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    app->GetMainFrame()->RouteCommand(ID_PD_VIEW_PROGRAM_EDITOR);
    // Lets events queued by the command be handled before the check for the open editor document.
    QApplication::processEvents();
    if (!app->GetEditorDocument(0))
    {
        state.SkipWithError("the program editor did not open");
        // From here on the program runs, so each way out has to stop it.
        StopApp(app);
        return;
    }
    // Collects every unit into the print selection and counts the networks from the model, so the
    // counters report what the project really holds: 64 units of 100 give 6400.
    unsigned short units = 0;
    TAB_GetCount(1004, units);
    unsigned long networks = 0;
    PdPrintOptions options;
    for (unsigned short i = 0; i < units; ++i)
    {
        Pd_ID unit;
        TAB_GetId(1004, i, unit);
        unsigned short count = 0;
        POU_GetNetCnt(unit, count);
        networks += count;
        options.m_Ids[0].push_back(unit);
    }
    options.SystemBlock() = 1;
    state.counters["units"] = units;
    state.counters["networks"] = static_cast<double>(networks);
    LONG pages = 0;
    for (auto _ : state)
    {
        // The printer lives for one iteration, so its setup and destruction are part of the
        // measured time. Each iteration writes to the same file name.
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((WorkFolder() / "print.pdf").string()));
        // A fresh copy per iteration keeps any change made to the options during a print out of
        // the next one.
        PdPrintOptions job = options;
        pages = app->GetMainFrame()->File().PrintComponentsTo(printer, job);
        if (pages <= 0)
        {
            state.SkipWithError("nothing was printed");
            // Leaves only the loop, so the program is still stopped below.
            break;
        }
    }
    state.counters["pages"] = pages;

    StopApp(app);
}
// Three iterations are fixed here instead of letting the library choose a number from the run
// time.
BENCHMARK(BM_PrintWholeProjectToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // No clean-up is passed, since the benchmark stops its own program before it returns.
    return plindorabench::RunBenchmarks(argc, argv, "print");
}
