// Seeds of the desktop's recently used list: the list the program writes for a project, the
// same with another program's entry beside it, and an empty file.
#include "PlindoraFuzzFolder.h"

#include <Plindora/app/PdDesktopRecent.h>

#include <fuzz/SeedWriter.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Returns the list as it stands on disk now, so each call shows the additions made before it. A
// file that cannot be opened gives an empty string.
std::string ListFile()
{
    std::ifstream in(PdDesktopRecentFile().toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    // Has to come before the first PdAddToDesktopRecent: the list's path follows XDG_DATA_HOME,
    // and without the change the entries would go into the user's own list.
    zelfuzz::UseFolderFor("XDG_DATA_HOME", "desktop-recent-seeds");
    PdAddToDesktopRecent(QStringLiteral("/home/user/a.pdp"), QStringLiteral("application/x-plindora-project"));
    seeds.Add("one_project", ListFile());
    // Goes into the same file as the first entry, so this seed holds both. The blank in the name
    // is a character that the list's address has to escape, as %20.
    PdAddToDesktopRecent(QStringLiteral("/home/user/library one.pdl"),
                         QStringLiteral("application/x-plindora-library"));
    seeds.Add("two_entries", ListFile());
    // This text goes straight to the seed and never through the list file. Its bookmark is not the
    // fuzz target's project, so a run that takes the list has to add an entry beside an existing
    // one.
    seeds.Add(
        "another_program",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""
                    " xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                    " <bookmark href=\"file:///home/user/notes.txt\" added=\"2024-01-01T10:00:00Z\""
                    " modified=\"2024-01-01T10:00:00Z\" visited=\"2024-01-01T10:00:00Z\">\n"
                    "  <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
                    "<bookmark:applications><bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\""
                    " modified=\"2024-01-01T10:00:00Z\" count=\"3\"/></bookmark:applications></metadata></info>\n"
                    " </bookmark>\n</xbel>\n"));
    seeds.Add("empty", std::string());
    return seeds.Finish();
}
