// The fonts every picture of the window tests is drawn with, pinned by their own family names.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace zeltest
{

// DejaVu Sans and DejaVu Sans Mono (Debian's fonts-dejavu-core, which `make deps` installs).
inline const QString kPictureSans = QStringLiteral("DejaVu Sans");
inline const QString kPictureMono = QStringLiteral("DejaVu Sans Mono");

// The program asks for its fonts by the names a desktop gives them ("Courier", "MS Sans
// Serif", the generic "Monospace"), and the machine's font configuration decides what they
// become: another monospace font installed beside these (Noto Mono, say) takes over "Courier"
// and "Monospace" and moves every character of a picture. A test program calls this once,
// after its application object is made: the application's font and each of those names then
// select one of the two families above, so that a picture changes only when its drawing does.
// Without the two families the program stops with a message that says which package they
// come from.
inline void PinPictureFonts()
{
    for (const QString& family : {kPictureSans, kPictureMono})
    {
        if (QFontInfo(QFont(family)).family() != family)
        {
            std::fprintf(stderr,
                         "The window tests draw their pictures with the font %s, which is not installed "
                         "(Debian's fonts-dejavu-core: make deps installs it).\n",
                         family.toLocal8Bit().constData());
            std::exit(2);
        }
    }
    const char* const monospaced[] = {"Monospace", "Courier", "Courier New"};
    const char* const proportional[] = {"Sans Serif", "MS Sans Serif", "Arial", "Haettenschweiler"};
    for (const char* face : monospaced)
        QFont::insertSubstitution(QString::fromLatin1(face), kPictureMono);
    for (const char* face : proportional)
        QFont::insertSubstitution(QString::fromLatin1(face), kPictureSans);
    QFont font(kPictureSans);
    font.setPointSizeF(QApplication::font().pointSizeF());
    QApplication::setFont(font);
}

} // namespace zeltest
