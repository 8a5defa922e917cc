// The data block editor's speed, offscreen, over the real executive: a keystroke in a page of
// 2,000 lines up to its repaint, pasting 1,000 lines, and opening a page of 10,000 lines up to
// its first painted screen.
#include <DataBlockEditor/PdDBView.h>

#include "SigServerLoader.h"

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>
#include <string>

namespace
{

// A new project whose data block page holds `lines` lines of values.
class DataBlockProject
{
public:
    explicit DataBlockProject(int lines)
    {
        PRJ_InitNewPdProject();
        g_pProject->SetSigServer(g_pISigServer);
        TAB_GetId(5002, 0, m_page);
        int count = 0;
        int length = 0;
        TXT_GetLineCount(m_page, 0, count);
        if (count > 0)
        {
            TXT_GetLineLength(m_page, 0, count - 1, length);
            TXT_DelBlock(m_page, 0, 0, 0, count - 1, length);
        }
        if (lines > 0)
        {
            int endLine = 0;
            int endColumn = 0;
            TXT_InsBlock(m_page, 0, 0, 0, endLine, endColumn, Lines(lines, 0));
        }
    }
    ~DataBlockProject()
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    static CString Lines(int count, int base)
    {
        std::string text;
        text.reserve(static_cast<std::size_t>(count) * 24);
        for (int i = 0; i < count; ++i)
            text += "VW" + std::to_string(2 * (base + i)) + " " + std::to_string(i) + " // value\r\n";
        return CString(text.c_str());
    }
    const Pd_ID& Page() const { return m_page; }

private:
    Pd_ID m_page;
};

// A key as the user presses it: press and release through the application.
void PressKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void ShowAndPaint(PdDBView& view)
{
    QWidget* widget = view.GetWidget();
    widget->show();
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    area->viewport()->repaint();
}

void BM_KeystrokeToRepaintIn2000Lines(benchmark::State& state)
{
    DataBlockProject project(2000);
    PdDBView view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 0xE900);
    view.SetDBId(project.Page());
    view.OnInitialUpdate();
    ShowAndPaint(view);
    view.SetCaret(1000, 3);
    auto* area = qobject_cast<QAbstractScrollArea*>(view.GetWidget());
    // A keystroke that reaches no line would time nothing: the typed digit must show in the
    // model's line and the backspace take it away again.
    const CString before = view.GetModel()->GetLineText(1000);
    PressKey(view.GetWidget(), Qt::Key_7, QStringLiteral("7"));
    const CString typed = view.GetModel()->GetLineText(1000);
    PressKey(view.GetWidget(), Qt::Key_Backspace, QString());
    if (typed.Find('7') < 0 || typed == before || view.GetModel()->GetLineText(1000) != before)
    {
        state.SkipWithError("the keystroke did not reach the line");
        return;
    }
    bool add = true;
    for (auto _ : state)
    {
        // Typing and taking the character back again keeps the page as it was.
        if (add)
            PressKey(view.GetWidget(), Qt::Key_7, QStringLiteral("7"));
        else
            PressKey(view.GetWidget(), Qt::Key_Backspace, QString());
        add = !add;
        area->viewport()->repaint();
    }
}
BENCHMARK(BM_KeystrokeToRepaintIn2000Lines)->Unit(benchmark::kMillisecond);

void BM_Paste1000Lines(benchmark::State& state)
{
    DataBlockProject project(10);
    PdDBView view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 0xE900);
    view.SetDBId(project.Page());
    view.OnInitialUpdate();
    ShowAndPaint(view);
    const CString text = DataBlockProject::Lines(1000, 100);
    auto* area = qobject_cast<QAbstractScrollArea*>(view.GetWidget());
    for (auto _ : state)
    {
        view.SetCaret(5, 0);
        view.ReplaceSelection(text);
        area->viewport()->repaint();
        state.PauseTiming();
        view.SetSelection(5, 0, 1005, 0);
        view.DeleteSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste1000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open10000Lines(benchmark::State& state)
{
    DataBlockProject project(10000);
    for (auto _ : state)
    {
        PdDBView view;
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 0xE900);
        view.SetDBId(project.Page());
        view.OnInitialUpdate();
        ShowAndPaint(view);
        benchmark::DoNotOptimize(view.GetLineCount());
    }
}
BENCHMARK(BM_Open10000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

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
