// Golden pictures of the table editors: a rendered window compared with its committed
// reference within a small tolerance.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace charttest
{
// Compares a picture with its committed reference (ZEL_UPDATE_GOLDEN=1 writes the reference);
// a mismatch leaves the picture and the difference in the build tree.
inline void ExpectGolden(const QImage& picture, const char* name)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QString reference = QString(ZEL_CHART_TEST_DATA "/") + name + ".png";
    QDir().mkpath(QStringLiteral(ZEL_CHART_TEST_OUTPUT));
    const QString output = QString(ZEL_CHART_TEST_OUTPUT "/") + name + ".png";
    ASSERT_TRUE(image.save(output));
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(image.save(reference));
        return;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << reference.toStdString();
    ASSERT_EQ(expected.size(), image.size());
    QImage diff = image.copy();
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
    const double share = static_cast<double>(off) / (image.width() * image.height());
    if (share > 0.002)
        diff.save(QString(ZEL_CHART_TEST_OUTPUT "/") + name + "-diff.png");
    EXPECT_LE(share, 0.002) << "see " << output.toStdString();
}

} // namespace charttest
