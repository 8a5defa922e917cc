// Arbitrary bytes as the desktop's recently used list: a list the program cannot read is left
// as it was; one it takes gets the project's entry, keeps the entries of other programs, and
// takes the same entry again.
#include "PlindoraFuzzFolder.h"

#include <Plindora/app/PdDesktopRecent.h>

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bookmarks of the list, and whether one of them names the project.
int Bookmarks(const QByteArray& bytes, const QString& href, bool* named)
{
    QDomDocument doc;
    if (!doc.setContent(bytes, true))
        std::abort(); // the program wrote a list it cannot read
    int count = 0;
    *named = false;
    const QDomElement root = doc.documentElement();
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
    {
        ++count;
        *named = *named || b.attribute(QStringLiteral("href")) == href;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::filesystem::path& folder = zelfuzz::UseFolderFor("XDG_DATA_HOME", "desktop-recent-fuzz");
    const QString list = PdDesktopRecentFile();
    if (list != QString::fromStdString((folder / "recently-used.xbel").string()))
        std::abort(); // never the user's own list
    zelfuzz::WriteWhole(list.toStdString(), data, size);
    const QByteArray before(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString project = QStringLiteral("/home/user/projects/Mixer line.pdp");
    const QString href = QStringLiteral("file:///home/user/projects/Mixer%20line.pdp");
    if (!PdAddToDesktopRecent(project, QStringLiteral("application/x-plindora-project")))
    {
        if (ReadWhole(list) != before)
            std::abort(); // a list the program did not take was changed
        return 0;
    }
    bool named = false;
    const int count = Bookmarks(ReadWhole(list), href, &named);
    if (!named)
        std::abort();
    if (!PdAddToDesktopRecent(project, QStringLiteral("application/x-plindora-project")))
        std::abort();
    bool again = false;
    if (Bookmarks(ReadWhole(list), href, &again) != count || !again)
        std::abort();
    return 0;
}
