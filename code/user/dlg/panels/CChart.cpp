// The PID trend chart and the process-variable bar.
#include <Panels/CChart.h>

#include <Online/PdOnlineServices.h>

#include <ui/windows/UiTypes.h>
#include <win/Numbers.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QTime>

#include <cmath>
#include <cstdio>

// Draws a scrolling trend of three value series and, in a second widget, a vertical bar with alarm
// marks and two readings. New samples go through AddPoint into a pending queue, and Advance moves
// them to the front of the history, which paintEvent reads from the right edge to the left. Index
// 0 is the newest sample in both queues, and the drawing depends on that order. The bar works on
// its own: SetRange should come before SetRawValue, since a raw value is placed on the range held
// at that moment.
CChart::CChart(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(75 + kColumns * kColumnWidth + 75, 200);
}

// Queues a sample that is not drawn until Advance is called. A series number outside 0 to 2 is
// ignored.
void CChart::AddPoint(int nSeries, float value)
{
    if (nSeries < 0 || nSeries > 2)
        return;
    m_pending[static_cast<size_t>(nSeries)].push_front(value);
}

// Takes the pending samples into the history: with 3 and 2 pending, newest first, and 1 and 0
// held, the history becomes 3, 2, 1, 0.
void CChart::Advance()
{
    for (size_t s = 0; s < 3; ++s)
    {
        // The pending samples are newest first: they go in front of the history as they stand.
        m_history[s].insert(m_history[s].begin(), m_pending[s].begin(), m_pending[s].end());
        m_pending[s].clear();
        // The oldest samples are at the end, so the cut drops them. The size test matters, because
        // resize on a shorter queue would fill it up with zeros.
        if (m_history[s].size() > kHistoryCap)
            m_history[s].resize(kHistoryCap);
    }
    update();
}

void CChart::Clear()
{
    for (auto& h : m_history)
        h.clear();
    update();
}

void CChart::SetLeftScale(float high, float low)
{
    m_fLeftHigh = high;
    m_fLeftLow = low;
    update();
}

void CChart::SetRightScale(float high, float low)
{
    m_fRightHigh = high;
    m_fRightLow = low;
    update();
}

// Gives the number of columns between two long ticks. With 10, 15 or 20 seconds per column the
// ticks come 60 seconds apart (6 x 10, 4 x 15, 3 x 20), with 30 they come 120 apart.
int CChart::LabelInterval(int nSecondsPerColumn)
{
    switch (nSecondsPerColumn)
    {
    case 10:
        return 6;
    case 15:
    case 30:
        return 4;
    case 20:
        return 3;
    default:
        return 5;
    }
}

void CChart::paintEvent(QPaintEvent*)
{
    // The constructor sets WA_OpaquePaintEvent, so Qt clears nothing beforehand and the picture
    // has to cover the entire widget. It is built off screen and copied in one go at the end.
    QPixmap buffer(size());
    buffer.fill(palette().color(QPalette::Base));
    QPainter p(&buffer);
    p.setFont(font());
    const QRect client = rect();
    const int left = 75;
    const int top = 25;
    int height = client.height() - top - 20;
    // A multiple of 5 makes the five grid bands equally high: a widget 203 high leaves 158, cut to
    // 155, or 31 pixels a band.
    height -= height % 5;
    const QRect plot(left, top, kColumns * kColumnWidth, std::max(height, 5));
    p.setPen(Qt::black);
    p.drawRect(plot);

    const float span = m_fLeftHigh - m_fLeftLow;
    auto y = [&](float v)
    {
        // The three series share the left scale. On a scale of 0 to 100 and a height of 155, the
        // value 25 lies 39 pixels above the bottom; a scale with equal ends puts the curve on the
        // bottom line instead of dividing by zero.
        const float f = span != 0.0f ? (v - m_fLeftLow) / span : 0.0f;
        return plot.bottom() - static_cast<int>(std::lround(f * plot.height()));
    };
    // A column is this many samples wide, so the time labels are right only if the history gains
    // one sample a second.
    const size_t step = static_cast<size_t>(std::max(1, m_nSecondsPerColumn));
    for (int s = 2; s >= 0; --s)
    {
        const std::deque<float>& h = m_history[static_cast<size_t>(s)];
        if (h.empty())
            continue;
        p.setPen(QPen(m_colors[static_cast<size_t>(s)], 1));
        QPoint last(plot.right(), y(h[0]));
        for (int k = 1; k <= kColumns; ++k)
        {
            const size_t index = static_cast<size_t>(k) * step;
            if (index >= h.size())
                break;
            const QPoint next(plot.right() - k * kColumnWidth, y(h[index]));
            p.drawLine(last, next);
            last = next;
        }
    }

    // Grid and scale ticks.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int i = 1; i < 5; ++i)
    {
        const int gy = plot.top() + plot.height() * i / 5;
        p.drawLine(plot.left(), gy, plot.right(), gy);
    }
    p.setPen(Qt::black);
    for (int i = 0; i <= 5; ++i)
    {
        const int gy = plot.top() + plot.height() * i / 5;
        p.drawLine(plot.left() - 5, gy, plot.left(), gy);
        p.drawLine(plot.right(), gy, plot.right() + 5, gy);
        char text[32];
        ZelNumbers::FormatInto(text, sizeof(text), "%1.2f",
                               static_cast<double>(m_fLeftHigh - (m_fLeftHigh - m_fLeftLow) / 5 * i));
        p.drawText(QRect(0, gy - 8, plot.left() - 8, 16), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(text));
        ZelNumbers::FormatInto(text, sizeof(text), "%1.2f",
                               static_cast<double>(m_fRightHigh - (m_fRightHigh - m_fRightLow) / 5 * i));
        p.drawText(QRect(plot.right() + 8, gy - 8, client.width() - plot.right() - 8, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
    }

    // Time ticks and labels above the plot.
    const int interval = LabelInterval(m_nSecondsPerColumn);
    // For these spacings just every second long tick gets a label, which leaves the texts more
    // room: at 15 seconds a column they read 0, 120 and so on.
    const bool everySecond = m_nSecondsPerColumn > 166 || m_nSecondsPerColumn == 15 || m_nSecondsPerColumn == 20 ||
                             m_nSecondsPerColumn == 30;
    const QString unit = ZelQString(PdOnlineText(18903));
    int labelled = 0;
    for (int t = 0; t <= kColumns; ++t)
    {
        const int x = plot.right() - t * kColumnWidth;
        const bool longTick = t % interval == 0;
        p.drawLine(x, plot.top(), x, plot.top() - (longTick ? 6 : 3));
        if (!longTick)
            continue;
        if (!everySecond || labelled % 2 == 0)
            p.drawText(QRect(x - 30, 0, 60, plot.top() - 6), Qt::AlignHCenter | Qt::AlignBottom,
                       QString::number(m_nSecondsPerColumn * t) + unit);
        ++labelled;
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), 18), Qt::AlignLeft | Qt::AlignTop,
               ZelQString(PdOnlineText(16186)));
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), 18), Qt::AlignRight | Qt::AlignTop,
               ZelQString(PdOnlineText(16184)));
    p.drawText(QRect(plot.left() + 5, plot.bottom() + 2, plot.width() - 10, 18), Qt::AlignHCenter | Qt::AlignTop,
               (m_shownTime.isValid() ? m_shownTime : QTime::currentTime()).toString(QStringLiteral("HH:mm:ss")));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(client.adjusted(0, 0, -1, -1));
    p.end();
    QPainter screen(this);
    screen.drawPixmap(0, 0, buffer);
}

void CChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* clear = menu.addAction(ZelQString(PdOnlineText(ID_PD_CHART_CLEAR)));
    QAction* pause = menu.addAction(ZelQString(PdOnlineText(ID_PD_CHART_PAUSE)));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen && m_onCommand)
        m_onCommand(chosen == clear ? ID_PD_CHART_CLEAR : ID_PD_CHART_PAUSE);
    (void)pause;
}

// --- the process-variable bar

CPVProgCtrl::CPVProgCtrl(QWidget* pParent) : QWidget(pParent)
{
    m_pBar = new QProgressBar(this);
    m_pBar->setOrientation(Qt::Vertical);
    m_pBar->setRange(0, 100);
    m_pBar->setTextVisible(false);
    m_pBar->setValue(0);
    m_pHigh = new QLabel(this);
    m_pLow = new QLabel(this);
    m_pHighMark = new QLabel(QStringLiteral("\u25B6"), this);
    m_pLowMark = new QLabel(QStringLiteral("\u25B6"), this);
    m_pHighMark->hide();
    m_pLowMark->hide();
    m_pRaw = new QLabel(this);
    m_pProcess = new QLabel(this);
    for (QLabel* l : {m_pHigh, m_pLow, m_pRaw, m_pProcess})
        l->setAlignment(Qt::AlignCenter);
    setMinimumSize(110, 220);
}

void CPVProgCtrl::Setup(const char* rawFormat, const char* processFormat, int nBarWidth)
{
    m_rawFormat = rawFormat;
    m_processFormat = processFormat;
    m_nBarWidth = nBarWidth;
    Layout();
}

static QString FormatOne(const QByteArray& format, float value)
{
    char text[128];
    ZelNumbers::FormatInto(text, sizeof(text), format.constData(), static_cast<double>(value));
    return QString::fromLatin1(text);
}

// Stores the ends and labels them; the bar itself moves at the next SetRawValue.
void CPVProgCtrl::SetRange(float low, float high)
{
    m_fLow = low;
    m_fHigh = high;
    m_pLow->setText(FormatOne("%6.0f", low).trimmed());
    m_pHigh->setText(FormatOne("%6.0f", high).trimmed());
}

void CPVProgCtrl::SetAlarmMarks(int nLowPercent, int nHighPercent, BOOL bShowLow, BOOL bShowHigh)
{
    m_nLowPercent = nLowPercent;
    m_nHighPercent = nHighPercent;
    m_pLowMark->setVisible(bShowLow != FALSE);
    m_pHighMark->setVisible(bShowHigh != FALSE);
    Layout();
}

// The position is the value's percentage of the range: 8000 on 0 to 32000 gives 25. Beyond the
// range the bar stops at 0 or 100 while the label still shows the value itself.
void CPVProgCtrl::SetRawValue(float value)
{
    int position = 0;
    if (m_fHigh != m_fLow)
    {
        const double p = (static_cast<double>(value) - m_fLow) * 100.0 / (static_cast<double>(m_fHigh) - m_fLow);
        // Converting NaN or a number too large for int is undefined, so both are dealt with before
        // the cast.
        position = std::isnan(p) ? 0 : static_cast<int>(std::clamp(p, -1.0e6, 1.0e6));
    }
    m_pBar->setValue(std::clamp(position, 0, 100));
    m_pRaw->setText(FormatOne(m_rawFormat, value));
}

void CPVProgCtrl::SetScaledValue(float value)
{
    m_pProcess->setText(FormatOne(m_processFormat, value));
}

int CPVProgCtrl::Position() const
{
    return m_pBar->value();
}
QString CPVProgCtrl::RawText() const
{
    return m_pRaw->text();
}
QString CPVProgCtrl::ProcessText() const
{
    return m_pProcess->text();
}
bool CPVProgCtrl::IsLowMarkShown() const
{
    // isHidden reflects the mark's own setting, so the answer holds even while the parent is not
    // on screen.
    return !m_pLowMark->isHidden();
}
bool CPVProgCtrl::IsHighMarkShown() const
{
    return !m_pHighMark->isHidden();
}

void CPVProgCtrl::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CPVProgCtrl::Layout()
{
    const int w = width();
    const int h = height();
    const int b = m_nBarWidth;
    const QRect bar((w - b) / 2, 30, b, std::max(10, h - 90 - 30));
    m_pBar->setGeometry(bar);
    m_pHigh->setGeometry((w - (b + 50)) / 2, 8, b + 50, 20);
    m_pLow->setGeometry((w - (b + 50)) / 2, h - 80, b + 50, 20);
    m_pRaw->setGeometry(0, h - 60, w, 20);
    m_pProcess->setGeometry(0, h - 30, w, 20);
    auto place = [&](QLabel* mark, int percent)
    {
        const int mh = 18;
        const int mw = 13;
        // Centres the mark on its percentage, counted from the bar's lower end: with a bar 100
        // high, 80 puts it 80 pixels above that end.
        mark->setGeometry(bar.left() - mw - 2, bar.bottom() - bar.height() * percent / 100 - mh / 2, mw, mh);
    };
    place(m_pLowMark, m_nLowPercent);
    place(m_pHighMark, m_nHighPercent);
}
