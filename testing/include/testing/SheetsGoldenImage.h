// The golden picture check of the sheets' and wizards' tests: the shared comparison with the
// references in the test program's data folder and its output folder in the build tree.
#pragma once

#include <testing/GoldenImage.h>

#include <QImage>
#include <QString>

#include <string>

namespace sheetstest
{

// True when the picture matches its reference (ZEL_UPDATE_GOLDEN=1 writes the reference); a
// check to poll, so it records no failure of its own.
inline bool MatchesGolden(const QImage& picture, const std::string& name)
{
    return static_cast<bool>(zeltest::MatchesGolden(picture, QStringLiteral(ZEL_SHEETS_TEST_DATA),
                                                    QStringLiteral(ZEL_SHEETS_TEST_OUTPUT),
                                                    QString::fromStdString(name)));
}

} // namespace sheetstest
