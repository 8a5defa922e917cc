// The preview graph of a motion profile: speed upwards over travel, each step a ramp to its
// speed and a line at it, the last step ending with the ramp down to standstill.
#include <Wizards/MotionWizard.h>

#include <Sheets/PdSheetServices.h>

#include <ui/windows/UiTypes.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The painting widget; the pane holds what it draws.
class PreviewWidget : public QWidget
{
public:
    // The pane is held by reference and read during each paint, so it must outlive the widget's
    // last paint.
    PreviewWidget(QWidget* parent, CMotionPreviewPane& pane) : QWidget(parent), m_pane(pane)
    {
        setMinimumSize(260, 130);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = width();
        const int h = height();
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(QPen(palette().color(QPalette::Dark), 1));
        // With a one pixel pen, drawRect covers one pixel more than the size it is given, so w - 1
        // and h - 1 keep the right and bottom edges inside the widget.
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.setPen(QPen(palette().color(QPalette::Light), 1));
        painter.drawLine(1, h - 1, w - 1, h - 1);
        painter.drawLine(w - 1, 1, w - 1, h - 1);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(15);
        painter.setFont(font);
        const QString caption = ZelQString(PdSheetText(CMotionPreviewPane::IDS_CAPTION));
        const QFontMetrics metrics(font);
        painter.setPen(Qt::black);
        // drawText takes the baseline: the text box starts at h - height - 3, and adding the
        // ascent moves from its top to the baseline.
        painter.drawText(w / 2 - metrics.horizontalAdvance(caption) / 2, h - metrics.height() - 3 + metrics.ascent(),
                         caption);
        // The lines are worked out afresh from the current size and profile at every paint, so
        // nothing cached can go stale after a resize.
        for (const MotionPreviewLine& line :
             MotionPreviewLines(m_pane.GetProfile(), m_pane.UseEngr(), m_pane.GetHighlightStep(), w, h))
        {
            const QColor colour = line.pen == MotionPreviewLine::Black  ? QColor(0, 0, 0)
                                  : line.pen == MotionPreviewLine::Blue ? QColor(0, 0, 255)
                                                                        : QColor(0, 255, 0);
            painter.setPen(QPen(colour, 1, line.dotted ? Qt::DotLine : Qt::SolidLine));
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
        }
    }

private:
    CMotionPreviewPane& m_pane;
};

// The drawing of one profile: lines from the current point with the pen of the moment.
struct Drawing
{
    std::vector<MotionPreviewLine> lines;
    int cx = 0;
    int cy = 0;
    MotionPreviewLine::Pen pen = MotionPreviewLine::Black;
    bool dotted = false;

    void MoveTo(int x, int y)
    {
        cx = x;
        cy = y;
    }
    void LineTo(int x, int y)
    {
        // Each line ends by moving the current point, so successive calls draw one connected path.
        lines.push_back({cx, cy, x, y, pen, dotted});
        MoveTo(x, y);
    }
    void Line(int x1, int y1, int x2, int y2, MotionPreviewLine::Pen p)
    {
        pen = p;
        dotted = false;
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
};

} // namespace

// Coordinates are widget pixels with y growing downwards. Without a profile, or with a mode or
// direction that cannot be drawn, the result holds just the base line. nHighlight is a zero-based
// step index; one that matches no step leaves a profile of several steps blue.
std::vector<MotionPreviewLine> MotionPreviewLines(const MotionProfile* pProfile, int useEngr, int nHighlight, int w,
                                                  int h)
{
    Drawing d;
    d.Line(10, h - 20, w - 10, h - 20, MotionPreviewLine::Black);
    if (!pProfile)
        return d.lines;
    const MotionProfile& profile = *pProfile;
    const int direction = profile.GetProfileDirection(useEngr);
    const bool absolute = profile.GetMode() == MOTION_PROFILE_ABSOLUTE;
    bool forwards = true;
    if (absolute)
    {
        if (direction == MOTION_DIRECTION_MIXED)
            return d.lines;
        forwards = direction != MOTION_DIRECTION_NEGATIVE;
    }
    else if (profile.GetMode() == MOTION_PROFILE_RELATIVE)
    {
        // Unlike the absolute case, which takes every direction but mixed and negative as
        // forwards, a relative profile needs a definite direction to choose the side for its
        // vertical axis.
        if (direction != MOTION_DIRECTION_POSITIVE && direction != MOTION_DIRECTION_NEGATIVE)
            return d.lines;
        forwards = direction == MOTION_DIRECTION_POSITIVE;
        const int x = forwards ? 20 : w - 20;
        d.Line(x, 10, x, h - 10, MotionPreviewLine::Black);
    }
    else
    {
        return d.lines;
    }
    const int n = profile.GetNumSteps();
    // A single step gets a fixed shape, always green, whatever its speed and distance. At 260 by
    // 130, a is 90 / 5 = 18 and the path runs (20,110), (38,20), (222,20), (240,110).
    if (n == 1 && !profile.GetStep(0).StepIsEmpty(useEngr))
    {
        const int a = (h - 40) / 5;
        d.pen = MotionPreviewLine::Green;
        d.dotted = absolute;
        d.MoveTo(20, h - 20);
        d.LineTo(20 + a, 20);
        d.LineTo(w - a - 20, 20);
        d.LineTo(w - 20, h - 20);
        return d.lines;
    }
    const int W = w - 40;
    const int H = h - 40;
    const int base = h - 20;
    const double total = profile.GetTotalMovement(useEngr);
    // The span of a profile that runs backwards is negative, as are its distances: both are
    // taken by their size.
    const double span = std::fabs(absolute ? total * 4.0 / 3.0 : total);
    // This is the divisor in level(). The negated test below also turns away a NaN, which top <=
    // 0.0 would let through.
    const double top = profile.GetMaxSpeed(useEngr);
    // Without a top speed no level can be placed: no steps are drawn. Without a span only the
    // first step of an absolute profile has a width.
    if (!(top > 0.0) || n < 1)
        return d.lines;
    // The top speed lands at y = 20 and zero on the base line. With H = 90 and base = 110, half
    // the top speed gives 110 - 45 = 65.
    auto level = [&](const MotionStep& step)
    { return base - static_cast<int>(H * static_cast<double>(step.GetEndingSpeed(useEngr)) / top); };
    // Gives the unsigned pixel width of a step. A relative target is itself the distance; an
    // absolute one is measured from the target before it, which step 0 lacks, so that step gets a
    // fixed quarter. The 4/3 in span leaves three quarters for the rest: a total of 300 gives a
    // span of 400, and a move of 100 takes 0.25 of W.
    auto width = [&](int i)
    {
        const MotionStep& step = profile.GetStep(i);
        double fraction = 0.0;
        if (!(span > 0.0))
            fraction = absolute && i == 0 ? 0.25 : 0.0;
        else if (absolute)
            fraction = i == 0 ? 0.25
                              : std::fabs(static_cast<double>(step.GetTargetPos(useEngr)) -
                                          static_cast<double>(profile.GetStep(i - 1).GetTargetPos(useEngr))) /
                                    span;
        else
            fraction = std::fabs(static_cast<double>(step.GetTargetPos(useEngr))) / span;
        return static_cast<int>(W * fraction);
    };
    int cx = forwards ? 20 : w - 20;
    int py = base;
    d.MoveTo(cx, base);
    // The last step is left out because it also needs the ramp down. Empty steps move neither cx
    // nor py, so the next step joins on directly.
    for (int i = 0; i + 1 < n; ++i)
    {
        const MotionStep& step = profile.GetStep(i);
        if (step.StepIsEmpty(useEngr))
            continue;
        d.pen = i == nHighlight ? MotionPreviewLine::Green : MotionPreviewLine::Blue;
        d.dotted = absolute && i == 0;
        const int y = level(step);
        const int dx = width(i);
        // Ramps rise or fall five pixels for each pixel across: a change of 45 in height takes 9
        // in width.
        const int ramp = std::abs(y - py) / 5;
        const int x1 = forwards ? cx + ramp : cx - ramp;
        const int x2 = forwards ? cx + dx : cx - dx;
        if (forwards ? x1 <= x2 : x1 >= x2)
        {
            d.LineTo(x1, y);
            d.LineTo(x2, y);
            py = y;
        }
        else
        {
            // The step is too narrow for its ramp, so a single line fills its width. py then takes
            // the height where that line ended, not the step's level, and the next ramp starts
            // from there.
            const int run = 5 * std::abs(x2 - cx);
            int y2 = 0;
            if (forwards)
                y2 = py >= y ? y + run : y - run;
            else
                y2 = py - run;
            d.LineTo(x2, y2);
            py = y2;
        }
        cx = x2;
    }
    const int last = n - 1;
    const MotionStep& step = profile.GetStep(last);
    if (step.StepIsEmpty(useEngr))
        return d.lines;
    if (absolute && last > 0 && step.GetTargetPos(useEngr) == profile.GetStep(last - 1).GetTargetPos(useEngr))
        return d.lines;
    d.pen = last == nHighlight ? MotionPreviewLine::Green : MotionPreviewLine::Blue;
    // With two steps in an absolute profile, the loop has just left the pen dotted.
    d.dotted = false;
    const int y = level(step);
    const int dx = width(last);
    // Width of the closing ramp from this step's level to the base line, at the same slope as the
    // others.
    const int E = std::abs(base - y) / 5;
    const int ramp = std::abs(y - py) / 5;
    int x1 = forwards ? cx + ramp : cx - ramp;
    if (forwards)
    {
        if (x1 > w - 20)
            x1 = w - 20;
        // The ramp down starts no earlier than the ramp up ends, so the path never doubles back; a
        // short step is then drawn wider than dx. With cx = 150, dx = 20, E = 18 and x1 = 168, x3
        // is 168 and not 152.
        const int x3 = std::max(cx + dx - E, x1);
        d.LineTo(x1, y);
        d.LineTo(x3, y);
        d.LineTo(x3 + E, base);
    }
    else
    {
        const int x2 = cx - dx;
        if (x1 >= x2 + E)
        {
            d.LineTo(x1, y);
            d.LineTo(x2 + E, y);
            d.LineTo(x2, base);
        }
        else
        {
            // The two ramps would overlap, so they meet in a peak below the level. With cx = 240,
            // py = 110, x1 = 222, x2 = 220 and E = 18, m is 230 and the peak is at 110 - 50 = 60,
            // from where the line falls to the base at 220.
            const int m = (x1 + x2 + E) / 2;
            d.LineTo(m, py - 5 * std::abs(cx - m));
            d.LineTo(x2, base);
        }
    }
    return d.lines;
}

QWidget* CMotionPreviewPane::Create(QWidget* parent, int nID)
{
    // A non-null parent owns the widget and deletes it, as usual in Qt.
    m_pWidget = new PreviewWidget(parent, *this);
    ZelSetCtrlId(m_pWidget, nID);
    return m_pWidget;
}

void CMotionPreviewPane::SetHighlightStep(int nStep)
{
    m_nHighlight = nStep;
    Invalidate();
}

void CMotionPreviewPane::Invalidate()
{
    // Does nothing before Create. Otherwise update() only queues a repaint, which then reads the
    // profile and highlight as they are at that time.
    if (m_pWidget)
        m_pWidget->update();
}
