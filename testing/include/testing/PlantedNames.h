// What another user (or an accident) can put at the name of a file the user saves, in a folder
// that other users may write too: a writer of the user's files is walked over every case, in a
// sticky folder (mode 1777) and in a group folder (mode 2775 of the user's group), as a user who
// is not root, and what each case must leave behind is checked.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zeltest
{

// How a writer treats a symbolic link of the user's that leads to a regular file of the user's:
// it writes that file (a project's save), or it refuses every link (what the program writes
// beside the user's files).
enum class OwnLinks
{
    Followed,
    Refused,
};

// Walks `write` over every planted name: `write(path)` runs as the ordinary user (in a child
// process; a writer that does not come back within seconds counts as hanging) and answers true
// when it reports success. The cases: nothing at the name and a file of the user's (written); a
// link of the user's to a file of the user's (as `ownLinks` says); another user's link to the
// user's private file, another user's dangling link into the user's private folder, a dangling
// link of the user's, a link of the user's to another user's file, a FIFO, a folder and another
// user's file that the user may not write (each refused, and what it names left as it was).
// Answers the problems found, one text each, empty when all is well. Needs root (to make the
// other user's files and to run as the ordinary user): `Skipped` says so.
std::vector<std::string> WalkPlantedNames(const std::string& fileName, OwnLinks ownLinks,
                                          const std::function<bool(const std::string& path)>& write);
// True when the walk cannot run here (not root): the test skips with that reason.
bool PlantedNamesSkipped(std::string& reason);

} // namespace zeltest
