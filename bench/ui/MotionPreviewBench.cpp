// The motion profile dialog's preview graph, offscreen: a pulse output's profile of 29 steps
// (the most a profile holds) shown in the dialog; one iteration changes the current step's
// distance as the user leaves the field (the step taken, the total movement shown again, the
// graph invalidated) and repaints the graph. Goal: under 16 ms.
#include <Wizards/MotionWizard.h>

#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace
{

EX_PTOWizardConfiguration ConfigurationOf29Steps()
{
    EX_PTOWizardConfiguration config;
    config.EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(100000);
    config.EX_PositionControlBase::ValidateAndSetStartSpeedPulses(1000);
    MotionProfile profile(MOTION_PROFILE_RELATIVE);
    profile.RemoveAllSteps();
    for (int i = 0; i < 29; ++i)
    {
        MotionStep step;
        step.m_dwEndingSpeedPulses = static_cast<DWORD>(2000 + 3000 * (i % 7));
        step.m_lTargetPosPulses = 5000 + 700 * i;
        profile.AddStep(step);
    }
    profile.SetSymbolicName("Bench_Profile");
    config.AddProfile(profile);
    return config;
}

void BM_PreviewRedrawAfterAFieldChange(benchmark::State& state)
{
    EX_PTOWizardConfiguration config = ConfigurationOf29Steps();
    CMotionDefineProfile dialog(config, CString("pulses"), CString(), nullptr, 0, 0);
    dialog.Create(383, nullptr);
    QDialog* window = dialog.GetDialog();
    window->resize(600, 560);
    window->show();
    QApplication::processEvents();
    auto* position = qobject_cast<QLineEdit*>(dialog.GetDlgItemWidget(CMotionDefineProfile::IDC_POSITION));
    QWidget* graph = dialog.Preview().Widget();
    int distance = 5000;
    for (auto _ : state)
    {
        distance = distance == 5000 ? 9000 : 5000;
        position->setText(QString::number(distance));
        dialog.OnPositionFocusLost();
        graph->repaint();
    }
    state.counters["steps"] = dialog.GetProfile(0).GetNumSteps();
    window->hide();
}
BENCHMARK(BM_PreviewRedrawAfterAFieldChange)->Unit(benchmark::kMillisecond);

} // namespace
