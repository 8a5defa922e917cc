// The planted names of a shared folder, walked over a writer of the user's files.
#include "testing/PlantedNames.h"

#include "testing/OrdinaryUser.h"
#include "testing/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace zeltest
{

namespace
{

namespace fs = std::filesystem;

// The user who plants: neither root nor the ordinary user.
constexpr uid_t kOtherUid = 65533;
// Starting content of the user's files. Changed takes any other content as proof of a write, so
// the writer under test must put something else into the file.
constexpr const char* kOld = "the user's own work";
// Opening a FIFO that nobody reads can block for ever. The alarm then ends the child by a signal,
// so that the walk goes on and reports the hang.
constexpr int kHangSeconds = 20;

// The places one case plays in. They are built anew for each case, so nothing planted by one case
// is seen by the next.
struct Folders
{
    fs::path shared;  // where the writer writes
    fs::path mine;    // the user's private folder (0700)
    fs::path another; // the other user's folder that everybody may write
};

enum class Outcome
{
    Written,
    Refused,
};

// One thing planted at the name and what should come of it. Both functions run in the parent, as
// root: plant before the writer's process starts and check after it has ended, so check can read
// files of any owner.
struct Case
{
    const char* name;
    std::function<void(const Folders&, const fs::path& at)> plant;
    Outcome outcome;
    // After the write: the file written (Written) or what must be as it was (Refused).
    std::function<bool(const Folders&, const fs::path& at)> check;
};

// Changes a link itself and not the file it names, which is what makes a link "another user's".
// The group -1 leaves the group as it is.
void Own(const fs::path& path, uid_t uid)
{
    (void)::lchown(path.c_str(), uid, static_cast<gid_t>(-1));
}

// Follows links, so a link to a file gives the target's content. Anything else, such as a missing
// name, a folder or a FIFO, gives "-" without being opened, which for a FIFO could block.
std::string ContentOf(const fs::path& path)
{
    return fs::is_regular_file(path) ? ReadFileBytes(path) : std::string("-");
}

// A file that is gone does not count as written.
bool Changed(const fs::path& path)
{
    const std::string now = ContentOf(path);
    return now != "-" && now != kOld;
}

std::vector<Case> Cases(OwnLinks ownLinks)
{
    const auto thesisKept = [](const Folders& f, const fs::path&) { return ContentOf(f.mine / "thesis.txt") == kOld; };
    // The caller's choice changes one case only, the user's own link to the user's own file. All
    // other links must be refused either way.
    const Outcome own = ownLinks == OwnLinks::Followed ? Outcome::Written : Outcome::Refused;
    return {
        {"nothing at the name", [](const Folders&, const fs::path&) {}, Outcome::Written,
         [](const Folders&, const fs::path& at) { return fs::is_regular_file(fs::symlink_status(at)); }},
        {"a file of the user's",
         [](const Folders&, const fs::path& at)
         {
             WriteFileBytes(at, kOld);
             Own(at, kOrdinaryUid);
         },
         Outcome::Written, [](const Folders&, const fs::path& at) { return Changed(at); }},
        {"a link of the user's to a file of the user's",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "thesis.txt", at);
             Own(at, kOrdinaryUid);
         },
         own,
         [own](const Folders& f, const fs::path& at)
         {
             // The link must survive in both outcomes: a writer that moves a finished file over
             // the name would leave a plain file there and lose the user's link.
             return fs::is_symlink(at) && (own == Outcome::Written ? Changed(f.mine / "thesis.txt")
                                                                   : ContentOf(f.mine / "thesis.txt") == kOld);
         }},
        {"another user's link to the user's private file",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "thesis.txt", at);
             Own(at, kOtherUid);
         },
         Outcome::Refused, thesisKept},
        {"another user's dangling link into the user's folder",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "new.pdp", at);
             Own(at, kOtherUid);
         },
         Outcome::Refused, [](const Folders& f, const fs::path&) { return !fs::exists(f.mine / "new.pdp"); }},
        {"a dangling link of the user's",
         [](const Folders& f, const fs::path& at)
         {
             // Refused even when own links are followed, since the target does not exist; the
             // check makes sure that it was not created through the link.
             fs::create_symlink(f.another / "new.pdp", at);
             Own(at, kOrdinaryUid);
         },
         Outcome::Refused, [](const Folders& f, const fs::path&) { return !fs::exists(f.another / "new.pdp"); }},
        {"a link of the user's to another user's file",
         [](const Folders& f, const fs::path& at)
         {
             WriteFileBytes(f.another / "theirs", "theirs");
             Own(f.another / "theirs", kOtherUid);
             // Everybody may write this file, so its mode does not stop the writer. The refusal
             // has to come from the writer looking at the owner.
             fs::permissions(f.another / "theirs", fs::perms(0666));
             fs::create_symlink(f.another / "theirs", at);
             Own(at, kOrdinaryUid);
         },
         Outcome::Refused,
         [](const Folders& f, const fs::path&) { return ContentOf(f.another / "theirs") == "theirs"; }},
        {"a FIFO",
         [](const Folders&, const fs::path& at)
         {
             ::mkfifo(at.c_str(), 0666);
             Own(at, kOrdinaryUid);
         },
         Outcome::Refused, [](const Folders&, const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }},
        {"a folder",
         [](const Folders&, const fs::path& at)
         {
             fs::create_directory(at);
             Own(at, kOrdinaryUid);
         },
         Outcome::Refused, [](const Folders&, const fs::path& at) { return fs::is_directory(fs::symlink_status(at)); }},
        {"another user's file",
         [](const Folders&, const fs::path& at)
         {
             WriteFileBytes(at, "theirs");
             Own(at, kOtherUid);
             fs::permissions(at, fs::perms(0644));
         },
         Outcome::Refused, [](const Folders&, const fs::path& at) { return ContentOf(at) == "theirs"; }},
    };
}

} // namespace

bool PlantedNamesSkipped(std::string& reason)
{
    if (::geteuid() == 0)
        return false;
    reason = "needs root to plant the files and links of another user and to run as a user who is not root";
    return true;
}

// Runs each case in a sticky and in a group folder and returns one line per problem; an empty list
// means that all went as expected. Problems are collected, so one bad case does not hide the rest.
std::vector<std::string> WalkPlantedNames(const std::string& fileName, OwnLinks ownLinks,
                                          const std::function<bool(const std::string& path)>& write)
{
    std::vector<std::string> problems;
    for (const bool sticky : {true, false})
        for (const Case& c : Cases(ownLinks))
        {
            const std::string where = std::string(sticky ? "sticky folder, " : "group folder, ") + c.name + ": ";
            const OrdinaryUserHome home;
            const Folders f{home.Path() / "shared", home.Path() / "mine", home.Path() / "another"};
            fs::create_directory(f.shared);
            fs::create_directory(f.mine);
            fs::create_directory(f.another);
            WriteFileBytes(f.mine / "thesis.txt", kOld);
            // Comes after the file is written, because it hands over the folder with what is in it
            // at that moment.
            home.Give(f.mine);
            ::chmod(f.mine.c_str(), 0700);
            (void)::chown(f.another.c_str(), kOtherUid, kOtherUid);
            ::chmod(f.another.c_str(), 0777);
            // In the sticky folder everybody may create names, but a user cannot remove or rename
            // another user's. The other folder is writable through the ordinary user's group and
            // has no sticky bit, so there the writer could replace another user's entry.
            if (sticky)
                ::chmod(f.shared.c_str(), 01777);
            else
            {
                (void)::chown(f.shared.c_str(), kOtherUid, kOrdinaryGid);
                ::chmod(f.shared.c_str(), 02775);
            }
            const fs::path at = f.shared / fileName;
            c.plant(f, at);
            const int result = RunAsOrdinaryUser(home,
                                                 [&]
                                                 {
                                                     // Still being root would make every refusal
                                                     // meaningless. 250 is also what RunAsOrdinaryUser
                                                     // ends with when it cannot change the user.
                                                     if (::geteuid() == 0)
                                                         return 250;
                                                     ::alarm(kHangSeconds);
                                                     return write(at.string()) ? 1 : 0;
                                                 });
            // Negative means no normal exit, 0 refused, 1 written, and anything larger a set-up
            // failure.
            if (result < 0)
                problems.push_back(where + "the writer hung or ended by a signal");
            else if (result > 1)
                problems.push_back(where + "the writer could not run as the ordinary user (" + std::to_string(result) +
                                   ")");
            else if ((result == 1) != (c.outcome == Outcome::Written))
                problems.push_back(where +
                                   (result == 1 ? "written, but should be refused" : "refused, but should be written"));
            // Checked whatever the writer reported, so a refusal that still did damage shows up
            // too.
            if (!c.check(f, at))
                problems.push_back(where + (c.outcome == Outcome::Written
                                                ? "the file was not written"
                                                : "what the name holds or names was changed"));
            // Nothing of the write is left beside the name, nor beside a file a link names.
            for (const fs::path& folder : {f.shared, f.mine, f.another})
                for (const auto& entry : fs::directory_iterator(folder))
                {
                    const std::string name = entry.path().filename().string();
                    // Lock files may stay: for "a.pdp" the name "a.pdp.lock" passes, while a
                    // leftover "a.pdp.tmp" is reported.
                    if (name != fileName && name != "thesis.txt" && name != "theirs" &&
                        name.rfind(fileName + ".lock", 0) != 0 && name.find(".~lock.") == std::string::npos)
                        problems.push_back(where + "left " + entry.path().string());
                }
        }
    return problems;
}

} // namespace zeltest
