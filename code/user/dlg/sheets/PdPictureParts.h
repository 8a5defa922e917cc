// What the wizards' pictures share: the outline colour and the controller they show.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>

namespace PdPictureParts
{

inline const QColor kOutline(40, 40, 48);

// The controller: its body, the terminal strips and two status lights, side by side below the
// top strip on a wide body and one above the other along the left on a tall one.
inline void Controller(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(body.left() + 3, body.top() + 3, body.width() - 6, 4));
    p.drawRect(QRectF(body.left() + 3, body.bottom() - 7, body.width() - 6, 4));
    const bool bWide = body.width() > body.height();
    const QPointF first = bWide ? QPointF(5, 10) : QPointF(4, 11);
    const QPointF second = bWide ? QPointF(10, 10) : QPointF(4, 16);
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(body.topLeft() + first, QSizeF(3, 3)));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(body.topLeft() + second, QSizeF(3, 3)));
}

} // namespace PdPictureParts
