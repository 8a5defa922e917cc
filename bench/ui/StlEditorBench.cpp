// The statement-list network control over the real executive, offscreen: a keystroke in a
// network of 2,000 lines up to its repaint (goal: under 16 ms); a paste of a text of many
// networks through the control as Ctrl+V pastes it, and its undo (goal: in proportion to the
// pasted text, 2,000 networks under 2 s in the release build).
#include <ProgramEditor/stl/PECodeTextCtrl.h>

#include "SigServerLoader.h"

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <ui/services/ZelClipboard.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <string>

namespace
{

// A new statement-list project with a subroutine whose first network holds `lines` lines.
class StlUnitProject
{
public:
    explicit StlUnitProject(int lines)
    {
        PRJ_InitNewPdProject();
        g_pProject->SetSigServer(g_pISigServer);
        PRJ_SetLanguage(PD_LANG_STL);
        TAB_Insert(1001, m_unit);
        std::string text;
        for (int i = 0; i < lines / 2; ++i)
            text += "LD I" + std::to_string(i % 16) + "." + std::to_string(i % 8) + "\r\n= Q0." +
                    std::to_string(i % 8) + "\r\n";
        int endLine = 0;
        int endColumn = 0;
        TXT_InsBlock(m_unit, 0, 0, 0, endLine, endColumn, CString(text.c_str()));
    }
    ~StlUnitProject()
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    const Pd_ID& Unit() const { return m_unit; }

private:
    Pd_ID m_unit;
};

// The view the control lives in: a plain window that answers every part message with 0.
class HostWindow final : public CWnd
{
public:
    HostWindow() { Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 0xE900); }
};

void BM_StlKeystrokeToRepaintIn2000Lines(benchmark::State& state)
{
    StlUnitProject project(2000);
    HostWindow host;
    PESTLCtrl ctrl;
    ctrl.SetPouId(project.Unit());
    ctrl.Create(&host, PEPartControlId(0, PE_PART_STL));
    ctrl.Initialize(project.Unit(), 0, 0);
    RECT rect{0, 0, 780, 580};
    RECT visible{};
    const RECT clip{0, 0, 800, 600};
    ctrl.SetPosition(&rect, &visible, &clip);
    host.GetWidget()->show();
    ctrl.SetFocus();
    ctrl.SetCursorLocation(1000, 4, 0);
    QApplication::processEvents();
    QWidget* widget = ctrl.GetWidget();
    // A keystroke that reaches no line would time nothing.
    const CString before = ctrl.GetModel()->GetLineText(1000);
    QTest::keyClick(widget, Qt::Key_7);
    const CString typed = ctrl.GetModel()->GetLineText(1000);
    QTest::keyClick(widget, Qt::Key_Backspace);
    if (typed.Find('7') < 0 || ctrl.GetModel()->GetLineText(1000) != before)
    {
        state.SkipWithError("the keystroke did not reach the line");
        return;
    }
    bool add = true;
    for (auto _ : state)
    {
        QTest::keyClick(widget, add ? Qt::Key_7 : Qt::Key_Backspace);
        add = !add;
        widget->repaint();
    }
}
BENCHMARK(BM_StlKeystrokeToRepaintIn2000Lines)->Unit(benchmark::kMillisecond);

// The clipboard holds `networks` networks of two statements each (the shape of a text copied
// from another program's export); the control's Ctrl+V pastes it into a network of 2 lines of a
// unit that holds `held` networks pasted so before (the road of a second paste of a huge text),
// then the paste is undone as the editor's Undo does it (not timed). Time per paste.
void BM_StlPasteOfManyNetworks(benchmark::State& state)
{
    const int networks = static_cast<int>(state.range(0));
    StlUnitProject project(2);
    HostWindow host;
    PESTLCtrl ctrl;
    ctrl.SetPouId(project.Unit());
    ctrl.Create(&host, PEPartControlId(0, PE_PART_STL));
    ctrl.Initialize(project.Unit(), 0, 0);
    RECT rect{0, 0, 780, 580};
    RECT visible{};
    const RECT clip{0, 0, 800, 600};
    ctrl.SetPosition(&rect, &visible, &clip);
    host.GetWidget()->show();
    ctrl.SetFocus();
    QApplication::processEvents();
    std::string text;
    for (int i = 0; i < networks; ++i)
        text += "LD I0." + std::to_string(i % 8) + "\r\n= Q0." + std::to_string(i % 8) + "\r\nNETWORK\r\n";
    ZelSetClipboardText(CString(text.c_str()));
    for (int held = static_cast<int>(state.range(1)); held > 0; held -= networks)
    {
        ctrl.SetCursorLocation(1, 0, 0);
        ctrl.Paste();
    }
    unsigned short before = 0;
    POU_GetNetCnt(project.Unit(), before);
    for (auto _ : state)
    {
        ctrl.SetCursorLocation(1, 0, 0);
        ctrl.Paste();
        state.PauseTiming();
        unsigned short after = 0;
        POU_GetNetCnt(project.Unit(), after);
        EDT_PATH path;
        path.id = project.Unit();
        EDT_UNDO_EVENT event = EDT_NONE;
        const long undone = TAB_Undo(path, event);
        unsigned short restored = 0;
        POU_GetNetCnt(project.Unit(), restored);
        if (after < before + networks || undone < 0 || restored != before)
        {
            state.SkipWithError("the paste did not make its networks or its undo did not take them back");
            return;
        }
        ctrl.Initialize(project.Unit(), 0, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * networks);
}
BENCHMARK(BM_StlPasteOfManyNetworks)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({8000, 8000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CWinApp app(argc, argv);
    zeltest::ScopedSigServer sig;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
