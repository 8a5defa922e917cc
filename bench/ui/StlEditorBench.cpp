// The statement-list network control over the real executive, offscreen: a keystroke in a
// network of 2,000 lines up to its repaint (goal: under 16 ms).
#include <ProgramEditor/stl/PECodeTextCtrl.h>

#include "SigServerLoader.h"

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>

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
        PRJ_SetLanguage(6);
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
