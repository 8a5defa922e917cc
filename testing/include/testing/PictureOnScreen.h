// Whether a window shows a picture where it places it: the window is grabbed as the user sees
// it and the picture, drawn over the background it stands on, compared with the grabbed corner,
// pixel by pixel with a small tolerance for the painter's rounding. A window that is still laying
// itself out is given time: the check polls up to a deadline far above the slowest machine.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace zeltest
{

// The picture's top-left corner in the window's logical pixels, shown now.
inline bool ShowsPictureNow(QWidget* window, QPoint topLeft, const QPixmap& picture, const QColor& background)
{
    if (picture.isNull())
        return false;
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = shot.devicePixelRatio();
    QImage expected((picture.deviceIndependentSize() * dpr).toSize(), QImage::Format_ARGB32);
    expected.setDevicePixelRatio(dpr);
    expected.fill(background);
    {
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, picture);
    }
    const QImage seen = shot.copy(
        QRect(QPoint(static_cast<int>(topLeft.x() * dpr), static_cast<int>(topLeft.y() * dpr)), expected.size()));
    if (seen.size() != expected.size())
        return false;
    int differing = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
        {
            const QRgb a = seen.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                std::abs(qBlue(a) - qBlue(b)) > 16)
                ++differing;
        }
    return differing <= seen.width() * seen.height() / 50;
}

// The picture at the place the window gives (asked again on each look, as the window may still
// move its parts) within the deadline.
inline bool ShowsPicture(QWidget* window, const std::function<QPoint()>& place, const QPixmap& picture,
                         const QColor& background)
{
    const QDeadlineTimer deadline(std::chrono::seconds(120));
    for (;;)
    {
        QCoreApplication::processEvents();
        if (ShowsPictureNow(window, place(), picture, background))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace zeltest
