// The scrolling view's speed, offscreen: one wheel step through a custom-drawn picture of
// 100,000 text lines with its repaint (the view draws only the lines its clip box shows),
// and an XOR rubber band dragged across a full-screen picture.
#include <ui/windows/CScrollView.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWheelEvent>

#include <cstdlib>

namespace
{

constexpr int kLines = 100000;
constexpr int kLineHeight = 16;

// A statement-list-like picture: one text line per row, drawn for the rows in the clip box.
class LinesView final : public CScrollView
{
public:
    LinesView()
    {
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 1);
        GetWidget()->resize(800, 600);
        SetScrollSizes(MM_TEXT, CSize(1200, kLines * kLineHeight), CSize(0, 0), CSize(8, kLineHeight));
        GetWidget()->show();
    }
    void OnDraw(CDC* pDC) override
    {
        CRect clip;
        pDC->GetClipBox(&clip);
        const int first = std::max(0, static_cast<int>(clip.top) / kLineHeight);
        const int last = std::min(kLines - 1, static_cast<int>(clip.bottom) / kLineHeight);
        pDC->FillSolidRect(clip, RGB(255, 255, 255));
        CString text;
        for (int line = first; line <= last; ++line)
        {
            text.Format("Network %d   LD I%d.%d   = Q%d.%d", line / 8 + 1, line % 16, line % 8, line % 12, line % 8);
            pDC->TextOut(4, line * kLineHeight, text);
        }
        m_nDrawn = last - first + 1;
    }
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(GetWidget())->viewport(); }
    int m_nDrawn = 0;
};

// One notch of the wheel (three lines) and the repaint of the window, 600 pixels high.
void BM_WheelStepAndRepaint(benchmark::State& state)
{
    LinesView view;
    view.ScrollToPosition(CPoint(0, kLines * kLineHeight / 2));
    QCoreApplication::processEvents();
    int direction = -120;
    for (auto _ : state)
    {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.Viewport(), &wheel);
        view.Viewport()->repaint();
        direction = -direction;
    }
    state.counters["lines"] = view.m_nDrawn;
}
BENCHMARK(BM_WheelStepAndRepaint)->Unit(benchmark::kMicrosecond);

// A drag outline drawn and taken back again on a 1920 x 1080 picture.
void BM_RubberBandOnFullScreen(benchmark::State& state)
{
    CMemDC dc(1920, 1080);
    int x = 0;
    for (auto _ : state)
    {
        const CRect band(100 + x, 100, 1200 + x, 800);
        dc.DrawDragRect(band, 2);
        dc.DrawDragRect(band, 2);
        x = (x + 7) % 500;
    }
}
BENCHMARK(BM_RubberBandOnFullScreen)->Unit(benchmark::kMicrosecond);

} // namespace
