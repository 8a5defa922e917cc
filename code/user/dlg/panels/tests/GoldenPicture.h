// The comparison of a picture with its committed reference: the picture is saved in the
// output folder the test names (its own temporary folder), compared pixel by pixel with a
// tolerance, and a picture of the differences is saved there when too many pixels are off. ZEL_UPDATE_GOLDEN=1 writes
// the reference instead.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace paneltest
{

// `name` without extension, in `referenceDir` and `outputDir`.
inline void ExpectLikeReference(const QImage& shot, const QString& referenceDir, const QString& outputDir,
                                const QString& name, double allowedShare = 0.002)
{
    const QImage picture = shot.convertToFormat(QImage::Format_RGB32);
    const QString reference = referenceDir + QLatin1Char('/') + name + QStringLiteral(".png");
    QDir().mkpath(outputDir);
    const QString output = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(picture.save(output));
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(picture.save(reference));
        return;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << reference.toStdString();
    ASSERT_EQ(expected.size(), picture.size()) << "see " << output.toStdString();
    QImage diff(picture.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int off = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor p = picture.pixelColor(x, y);
            const QColor q = expected.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
            {
                ++off;
                diff.setPixelColor(x, y, Qt::red);
            }
        }
    const double share = static_cast<double>(off) / (picture.width() * picture.height());
    if (share > allowedShare)
        diff.save(outputDir + QLatin1Char('/') + name + QStringLiteral("-diff.png"));
    EXPECT_LE(share, allowedShare) << "see " << output.toStdString();
}

} // namespace paneltest
