// The picture in a wizard's header band as the user sees it: the sheet's window is grabbed and
// the band's picture corner compared with the picture the program draws for the header's id.
#pragma once

#include <Sheets/PdWizardPictures.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace headerpicture
{

inline bool Shows(QWidget* sheet, UINT nBitmapId)
{
    QApplication::processEvents();
    const QImage shot = sheet->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = shot.devicePixelRatio();
    QImage expected(QSize(48, 48) * dpr, QImage::Format_ARGB32);
    expected.setDevicePixelRatio(dpr);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, PdDrawWizardPicture(nBitmapId, dpr));
    }
    const QImage seen = shot.copy(
        QRect(QPoint(static_cast<int>((sheet->width() - 58) * dpr), static_cast<int>(8 * dpr)), expected.size()));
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

} // namespace headerpicture
