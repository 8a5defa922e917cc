// The transfer pictures of the wizard pages, painted with the palette of the page.
#include <Wizards/PdTransferPicture.h>

#include <ui/controls/CDialog.h>

#include <QColor>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QRectF>

namespace pdwiz
{

namespace
{

constexpr int kControllerWidth = 40;
constexpr int kControllerHeight = 44;
constexpr int kArrowWidth = 40;
constexpr int kArrowHeight = 22;

// The run light keeps its colour in every palette; grey when the picture is disabled.
QColor RunLight(const QWidget& widget)
{
    return widget.isEnabled() ? QColor(0x2e, 0xa0, 0x43) : widget.palette().color(QPalette::Mid);
}

} // namespace

PdControllerPicture::PdControllerPicture(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kControllerWidth, kControllerHeight);
}

QSize PdControllerPicture::sizeHint() const
{
    return {kControllerWidth, kControllerHeight};
}

void PdControllerPicture::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The housing, with its terminal covers at the top and the bottom.
    const QRectF body(1.5, 1.5, width() - 3.0, height() - 3.0);
    painter.setPen(QPen(pal.color(QPalette::Shadow), 1.0));
    painter.setBrush(pal.color(QPalette::Light));
    painter.drawRoundedRect(body, 2.5, 2.5);
    const QRectF top(body.left() + 3, body.top() + 3, body.width() - 6, 7);
    const QRectF bottom(body.left() + 3, body.bottom() - 10, body.width() - 6, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::Dark));
    painter.drawRect(top);
    painter.drawRect(bottom);
    // The screws of the terminals.
    painter.setBrush(pal.color(QPalette::Light));
    for (const QRectF& strip : {top, bottom})
        for (int i = 0; i < 5; ++i)
            painter.drawEllipse(QPointF(strip.left() + 3.5 + i * (strip.width() - 7) / 4.0, strip.center().y()), 1.6,
                                1.6);
    // The front: the run light and a row of input and output lights.
    const qreal middle = body.center().y();
    painter.setBrush(RunLight(*this));
    painter.drawRect(QRectF(body.left() + 4, middle - 5, 5, 3));
    painter.setBrush(pal.color(QPalette::Mid));
    for (int i = 0; i < 2; ++i)
        painter.drawRect(QRectF(body.left() + 4, middle + i * 4, 5, 2.5));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i)
            painter.drawRect(QRectF(body.left() + 13 + i * 4.5, middle - 4 + row * 5, 2.5, 2.5));
}

PdTransferArrow::PdTransferArrow(QWidget* parent, PdTransferDirection direction)
    : QWidget(parent), m_direction(direction)
{
    setFixedSize(kArrowWidth, kArrowHeight);
}

void PdTransferArrow::SetDirection(PdTransferDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    update();
}

QSize PdTransferArrow::sizeHint() const
{
    return {kArrowWidth, kArrowHeight};
}

void PdTransferArrow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // Drawn pointing right, mirrored for a read.
    if (m_direction == PdTransferDirection::Read)
    {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    const qreal w = width();
    const qreal mid = height() / 2.0;
    const qreal head = 11.0;
    const qreal shaft = 3.0;
    const QPolygonF arrow({QPointF(2, mid - shaft), QPointF(w - 2 - head, mid - shaft), QPointF(w - 2 - head, mid - 8),
                           QPointF(w - 2, mid), QPointF(w - 2 - head, mid + 8), QPointF(w - 2 - head, mid + shaft),
                           QPointF(2, mid + shaft)});
    painter.setPen(QPen(pal.color(QPalette::Shadow), 1.0));
    painter.setBrush(pal.color(isEnabled() ? QPalette::Highlight : QPalette::Mid));
    painter.drawPolygon(arrow);
}

QWidget* TransferPictures(QWidget* parent, int nLocalId, int nArrowId, int nRemoteId, PdTransferDirection direction)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* local = new PdControllerPicture(box);
    ZelSetCtrlId(local, nLocalId);
    auto* arrow = new PdTransferArrow(box, direction);
    ZelSetCtrlId(arrow, nArrowId);
    auto* remote = new PdControllerPicture(box);
    ZelSetCtrlId(remote, nRemoteId);
    row->addWidget(local);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    row->addWidget(remote);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

void SetTransferDirection(CWnd& wnd, int nArrowId, bool bWrite)
{
    if (auto* arrow = dynamic_cast<PdTransferArrow*>(wnd.GetDlgItemWidget(nArrowId)))
        arrow->SetDirection(bWrite ? PdTransferDirection::Write : PdTransferDirection::Read);
}

} // namespace pdwiz
