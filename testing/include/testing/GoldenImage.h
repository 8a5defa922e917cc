// The comparison of a rendered picture with its committed reference, shared by the window tests.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zeltest
{

// How far a picture may stray from its reference: a pixel is off when one of its colour
// channels differs by more than `channel`, and the picture matches while no more than `share`
// of its pixels are off (anti-aliasing moves a few edge pixels from one machine to another).
struct GoldenTolerance
{
    int channel = 24;
    double share = 0.002;
};

// Compares `picture` with the reference `referenceDir`/`name`.png. The picture is saved as
// `outputDir`/`name`.png; when too many pixels are off, `name`-diff.png beside it shows them in
// red. ZEL_UPDATE_GOLDEN=1 writes the reference instead (and fails only when it cannot).
inline ::testing::AssertionResult MatchesGolden(const QImage& shot, const QString& referenceDir,
                                                const QString& outputDir, const QString& name,
                                                GoldenTolerance tolerance = {})
{
    const QImage picture = shot.convertToFormat(QImage::Format_RGB32);
    const QString reference = referenceDir + QLatin1Char('/') + name + QStringLiteral(".png");
    QDir().mkpath(outputDir);
    const QString output = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!picture.save(output))
        return ::testing::AssertionFailure() << "cannot write " << output.toStdString();
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        if (!picture.save(reference))
            return ::testing::AssertionFailure() << "cannot write the reference " << reference.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reference picture " << reference.toStdString();
    if (expected.size() != picture.size())
        return ::testing::AssertionFailure()
               << "the picture is " << picture.width() << " x " << picture.height() << ", its reference "
               << expected.width() << " x " << expected.height() << "; see " << output.toStdString();
    QImage diff(picture.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int off = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor p = picture.pixelColor(x, y);
            const QColor q = expected.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance.channel ||
                std::abs(p.green() - q.green()) > tolerance.channel ||
                std::abs(p.blue() - q.blue()) > tolerance.channel)
            {
                ++off;
                diff.setPixelColor(x, y, Qt::red);
            }
        }
    const double share = static_cast<double>(off) / (picture.width() * picture.height());
    if (share <= tolerance.share)
        return ::testing::AssertionSuccess();
    diff.save(outputDir + QLatin1Char('/') + name + QStringLiteral("-diff.png"));
    return ::testing::AssertionFailure() << off << " pixels (" << share << " of the picture) differ from "
                                         << reference.toStdString() << "; see " << output.toStdString();
}

} // namespace zeltest
