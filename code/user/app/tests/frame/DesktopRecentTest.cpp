// The desktop's list of recently used files: the program's entries added beside other programs'
// ones, one entry a file however often it is used, a list the program cannot read left alone;
// and a project saved and opened in the started program lands there.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdDesktopRecent.h>
#include <Plindora/commands/PdCommandIds.h>

#include <QDomDocument>
#include <QFile>
#include <QUrl>

namespace
{

using shelltest::ShellFrame;

// The bookmarks of a list: each file's path with its programs and their use counts.
struct Entry
{
    QString path;
    QString mime;
    std::map<QString, int> counts;
};
std::vector<Entry> ReadList(const QString& file)
{
    std::vector<Entry> entries;
    QFile in(file);
    QDomDocument doc;
    if (!in.open(QIODevice::ReadOnly) || !doc.setContent(&in, true))
        return entries;
    for (QDomElement b = doc.documentElement().firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
    {
        Entry entry;
        entry.path = QUrl(b.attribute(QStringLiteral("href"))).toLocalFile();
        const QDomNodeList types = b.elementsByTagNameNS(
            QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"), QStringLiteral("mime-type"));
        if (!types.isEmpty())
            entry.mime = types.at(0).toElement().attribute(QStringLiteral("type"));
        const QDomNodeList apps = b.elementsByTagNameNS(
            QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"), QStringLiteral("application"));
        for (int i = 0; i < apps.size(); ++i)
            entry.counts[apps.at(i).toElement().attribute(QStringLiteral("name"))] =
                apps.at(i).toElement().attribute(QStringLiteral("count")).toInt();
        entries.push_back(entry);
    }
    return entries;
}

class DesktopRecent : public ShellFrame
{
protected:
    QString List() const { return PdDesktopRecentFile(); }
};

// Another program's list is kept whole; the program's entry is added once and counted.
TEST_F(DesktopRecent, EntriesGoBesideOtherProgramsOnesOnceAFile)
{
    ASSERT_EQ(List(), QString::fromStdString((m_dir / "data" / "recently-used.xbel").string()));
    std::filesystem::create_directories(m_dir / "data");
    const char* theirs = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/notes.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="Text Editor" exec="&apos;editor %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";
    zeltest::WriteFileBytes(m_dir / "data" / "recently-used.xbel", theirs);
    const QString project = QString::fromStdString((m_dir / "Anlage S\u00fcd" / "Pr\u00fcfstand.pdp").string());
    ASSERT_TRUE(PdAddToDesktopRecent(project, QStringLiteral("application/x-zelkor-project")));
    ASSERT_TRUE(PdAddToDesktopRecent(project, QStringLiteral("application/x-zelkor-project")));
    ASSERT_TRUE(
        PdAddToDesktopRecent(QStringLiteral("/srv/lib/pumps.pdl"), QStringLiteral("application/x-zelkor-library")));
    const std::vector<Entry> entries = ReadList(List());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, QStringLiteral("/home/u/notes.txt"));
    EXPECT_EQ(entries[0].mime, QStringLiteral("text/plain"));
    EXPECT_EQ(entries[0].counts, (std::map<QString, int>{{QStringLiteral("Text Editor"), 3}}));
    EXPECT_EQ(entries[1].path, project) << "a name beyond ASCII comes back whole";
    EXPECT_EQ(entries[1].mime, QStringLiteral("application/x-zelkor-project"));
    EXPECT_EQ(entries[1].counts, (std::map<QString, int>{{QStringLiteral("Plindora"), 2}}));
    EXPECT_EQ(entries[2].mime, QStringLiteral("application/x-zelkor-library"));
}

// A list the program cannot read as one is not replaced; nor is one it reads but could only
// write back as a list nobody reads (control characters in its names: the fuzz target's find,
// which the program once wrote over the list).
TEST_F(DesktopRecent, AListThatCannotBeReadIsLeftAlone)
{
    std::filesystem::create_directories(m_dir / "data");
    const std::string unwritable("<?x\0\0\0\0\0\0\x04\x16"
                                 "F-?>\n<xbel vers\0\x03n=\"wktoks\">\n  </xbel>\n",
                                 50);
    for (const std::string& damaged : {std::string("<xbel version=\"1.0\"><bookmark href="),
                                       std::string("not xml at all"), std::string("<other/>"), unwritable})
    {
        zeltest::WriteFileBytes(m_dir / "data" / "recently-used.xbel", damaged);
        EXPECT_FALSE(PdAddToDesktopRecent(QStringLiteral("/p/a.pdp"), QStringLiteral("application/x-zelkor-project")));
        EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "data" / "recently-used.xbel"), damaged);
    }
}

// The list is written beside its file and renamed over it: a link at its name (the list another
// user's link names, say) is left as it is and nothing is written where it points.
TEST_F(DesktopRecent, ALinkAtTheListsNameIsLeftAsItIs)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_dir / "data");
    const char* list = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"/>
)";
    zeltest::WriteFileBytes(m_dir / "victim.xbel", list);
    fs::create_symlink(m_dir / "victim.xbel", m_dir / "data" / "recently-used.xbel");
    EXPECT_FALSE(PdAddToDesktopRecent(QStringLiteral("/p/a.pdp"), QStringLiteral("application/x-zelkor-project")));
    EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "victim.xbel"), list);
    EXPECT_TRUE(fs::is_symlink(m_dir / "data" / "recently-used.xbel"));
}

// Saved and opened in the started program: the desktop's list names the project.
TEST_F(DesktopRecent, ASavedAndOpenedProjectIsOnTheDesktopsList)
{
    Start();
    m_files.push_back(Path("Mixer.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(m_boxes.empty());
    ChooseMenu(ID_PD_FILE_NEW);
    m_files.push_back(Path("Mixer.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_TRUE(m_boxes.empty());
    const std::vector<Entry> entries = ReadList(List());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, QString::fromLocal8Bit(Path("Mixer.pdp").GetString()));
    EXPECT_EQ(entries[0].mime, QStringLiteral("application/x-zelkor-project"));
    EXPECT_GE(entries[0].counts.at(QStringLiteral("Plindora")), 2);
}

} // namespace
