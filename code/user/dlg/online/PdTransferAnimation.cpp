// The transfer picture of the upload/download dialog.
#include "PdTransferAnimation.h"

#include <QPainter>
#include <QPainterPath>

PdTransferAnimation::PdTransferAnimation(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(96, 40);
    m_timer.setInterval(90);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Advance(); });
}

bool PdTransferAnimation::Open(const QString& name)
{
    if (name == m_name)
        return true;
    static const QString kNames[] = {QStringLiteral("upload.avi"), QStringLiteral("uploadmod.avi"),
                                     QStringLiteral("download.avi"), QStringLiteral("downloadmod.avi")};
    int kind = -1;
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i])
            kind = i;
    if (kind < 0)
        return false;
    m_name = name;
    m_bUpload = kind < 2;
    m_bModule = kind % 2 == 1;
    m_nFrame = 0;
    update();
    return true;
}

void PdTransferAnimation::Play()
{
    if (m_name.isEmpty() || m_timer.isActive())
        return;
    m_nFrame = 0;
    m_timer.start();
    update();
}

void PdTransferAnimation::Stop()
{
    m_timer.stop();
    m_nFrame = 0;
    update();
}

void PdTransferAnimation::Advance()
{
    m_nFrame = (m_nFrame + 1) % kFrames;
    update();
}

void PdTransferAnimation::paintEvent(QPaintEvent*)
{
    if (m_name.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const int h = height();
    const int w = width();
    const int mid = h / 2;
    // The computer on the left: a screen on a foot.
    const QRect screen(2, mid - 12, 22, 16);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(QColor(0xD8, 0xE8, 0xF8));
    painter.drawRect(screen);
    painter.drawLine(screen.center().x(), screen.bottom(), screen.center().x(), screen.bottom() + 4);
    painter.drawLine(screen.center().x() - 6, screen.bottom() + 4, screen.center().x() + 6, screen.bottom() + 4);
    // The controller on the right, with its module beside it when the link goes through one.
    const QRect plc(w - 22, mid - 14, 20, 28);
    painter.setBrush(QColor(0xC8, 0xC8, 0xC8));
    painter.drawRect(plc);
    painter.setBrush(QColor(0x30, 0xA0, 0x30));
    painter.drawEllipse(QRect(plc.left() + 4, plc.top() + 4, 5, 5));
    int trackEnd = plc.left() - 4;
    if (m_bModule)
    {
        const QRect module(plc.left() - 12, mid - 12, 10, 24);
        painter.setBrush(QColor(0xE8, 0xD0, 0x90));
        painter.drawRect(module);
        trackEnd = module.left() - 4;
    }
    // The track and the block on its way: towards the controller for a download, back for an
    // upload; the first frame has it at its start.
    const int trackStart = screen.right() + 4;
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawLine(trackStart, mid, trackEnd, mid);
    const double t = static_cast<double>(m_nFrame) / (kFrames - 1);
    const int span = trackEnd - trackStart - 8;
    const int x = m_bUpload ? trackEnd - 8 - static_cast<int>(t * span) : trackStart + static_cast<int>(t * span);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QColor(0x20, 0x60, 0xC0));
    painter.drawRect(QRect(x, mid - 4, 8, 8));
    // An arrow head shows the direction.
    QPainterPath head;
    const int tip = m_bUpload ? trackStart : trackEnd;
    const int back = m_bUpload ? tip + 6 : tip - 6;
    head.moveTo(tip, mid);
    head.lineTo(back, mid - 4);
    head.lineTo(back, mid + 4);
    head.closeSubpath();
    painter.setBrush(ink);
    painter.drawPath(head);
}
