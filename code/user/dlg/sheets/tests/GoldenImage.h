// The golden picture check of the sheets' tests: a picture is compared with its committed
// reference in tests/data within a small tolerance; a mismatch writes the picture and the
// difference into the build tree, and ZEL_UPDATE_GOLDEN=1 writes the reference instead.
#pragma once

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <string>

namespace sheetstest
{

inline bool MatchesGolden(const QImage& picture, const std::string& name)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QString file = QString::fromStdString(name) + QStringLiteral(".png");
    const QString reference = QStringLiteral(ZEL_SHEETS_TEST_DATA "/") + file;
    QDir().mkpath(QStringLiteral(ZEL_SHEETS_TEST_OUTPUT));
    image.save(QStringLiteral(ZEL_SHEETS_TEST_OUTPUT "/") + file);
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
        return image.save(reference);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull() || expected.size() != image.size())
        return false;
    QImage diff(image.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int off = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor p = image.pixelColor(x, y);
            const QColor q = expected.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
            {
                ++off;
                diff.setPixelColor(x, y, Qt::red);
            }
        }
    const bool same = static_cast<double>(off) / (image.width() * image.height()) <= 0.002;
    if (!same)
        diff.save(QStringLiteral(ZEL_SHEETS_TEST_OUTPUT "/") + QString::fromStdString(name) +
                  QStringLiteral("-diff.png"));
    return same;
}

} // namespace sheetstest
