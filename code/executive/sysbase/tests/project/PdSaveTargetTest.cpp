// What a save of the user's project writes at the name the user chose, in folders that other
// users may write too: a link is followed only when it is the user's and leads to a regular
// file of the user's; a link another user planted, a dangling link, a FIFO, a folder and a file
// of another user's are refused, and what they name is left as it was.
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectFileHeader.h>

#include <registry/Registry.h>
#include <win/OwnFile.h>
#include <testing/OrdinaryUser.h>
#include <testing/PlantedNames.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using zeltest::ReadFileBytes;
using zeltest::WriteFileBytes;

// A user who is neither the test's ordinary user nor root: the one who plants links.
constexpr uid_t kOtherUid = 65533;

constexpr const char* kNew = "the new project";
constexpr const char* kOld = "the user's own work";

struct Folders
{
    fs::path shared;  // where the project is saved (sticky or group folder)
    fs::path mine;    // the user's private folder, mode 0700
    fs::path another; // a folder of the other user's that everybody may write
};

struct LinkCase
{
    const char* name;
    // Made as root before the user saves at shared/"q.pdp".
    std::function<void(const Folders&, const fs::path& at)> plant;
    STATUSCODE sticky; // the save's result in a sticky folder
    STATUSCODE group;  // and in a group folder
    // After the save, as root: the named path and what it names are as they should be.
    std::function<bool(const Folders&, const fs::path& at, STATUSCODE result)> check;
};

void Own(const fs::path& path, uid_t uid)
{
    ASSERT_EQ(::lchown(path.c_str(), uid, static_cast<gid_t>(-1)), 0) << path;
}

std::string ContentOf(const fs::path& path)
{
    return fs::exists(fs::symlink_status(path)) && fs::is_regular_file(path) ? ReadFileBytes(path) : std::string("-");
}

std::vector<LinkCase> Cases()
{
    const auto mineUnchanged = [](const Folders& f, const fs::path& at, STATUSCODE)
    { return ContentOf(f.mine / "thesis.txt") == kOld && fs::is_symlink(at); };
    return {
        {"ALinkOfTheUsersToAFileOfTheUsers",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "thesis.txt", at);
             Own(at, zeltest::kOrdinaryUid);
         },
         0, 0,
         [](const Folders& f, const fs::path& at, STATUSCODE)
         { return ContentOf(f.mine / "thesis.txt") == kNew && fs::is_symlink(at); }},
        {"AnotherUsersLinkToTheUsersPrivateFile",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "thesis.txt", at);
             Own(at, kOtherUid);
         },
         SC_PRJ_LINK_REFUSED, SC_PRJ_LINK_REFUSED, mineUnchanged},
        {"AnotherUsersDanglingLinkIntoTheUsersFolder",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "new.pdp", at);
             Own(at, kOtherUid);
         },
         SC_PRJ_LINK_REFUSED, SC_PRJ_LINK_REFUSED,
         [](const Folders& f, const fs::path& at, STATUSCODE)
         { return !fs::exists(f.mine / "new.pdp") && fs::is_symlink(at); }},
        {"ADanglingLinkOfTheUsers",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.another / "new.pdp", at);
             Own(at, zeltest::kOrdinaryUid);
         },
         SC_PRJ_LINK_REFUSED, SC_PRJ_LINK_REFUSED,
         [](const Folders& f, const fs::path&, STATUSCODE) { return !fs::exists(f.another / "new.pdp"); }},
        {"ALinkOfTheUsersToAnotherUsersWritableFile",
         [](const Folders& f, const fs::path& at)
         {
             WriteFileBytes(f.another / "theirs.pdp", "theirs");
             Own(f.another / "theirs.pdp", kOtherUid);
             fs::permissions(f.another / "theirs.pdp", fs::perms(0666));
             fs::create_symlink(f.another / "theirs.pdp", at);
             Own(at, zeltest::kOrdinaryUid);
         },
         SC_PRJ_LINK_REFUSED, SC_PRJ_LINK_REFUSED,
         [](const Folders& f, const fs::path&, STATUSCODE) { return ContentOf(f.another / "theirs.pdp") == "theirs"; }},
        {"AChainWhoseSecondLinkIsAnotherUsers",
         [](const Folders& f, const fs::path& at)
         {
             fs::create_symlink(f.mine / "thesis.txt", f.another / "hop");
             Own(f.another / "hop", kOtherUid);
             fs::create_symlink(f.another / "hop", at);
             Own(at, zeltest::kOrdinaryUid);
         },
         SC_PRJ_LINK_REFUSED, SC_PRJ_LINK_REFUSED,
         [](const Folders& f, const fs::path&, STATUSCODE) { return ContentOf(f.mine / "thesis.txt") == kOld; }},
        {"AFifo",
         [](const Folders&, const fs::path& at)
         {
             ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
             Own(at, zeltest::kOrdinaryUid);
         },
         SC_PRJ_BAD_PATH, SC_PRJ_BAD_PATH,
         [](const Folders&, const fs::path& at, STATUSCODE) { return fs::is_fifo(at); }},
        {"AFolder",
         [](const Folders&, const fs::path& at)
         {
             fs::create_directory(at);
             Own(at, zeltest::kOrdinaryUid);
         },
         SC_PRJ_ACCESS_DENIED, SC_PRJ_ACCESS_DENIED,
         [](const Folders&, const fs::path& at, STATUSCODE) { return fs::is_directory(fs::symlink_status(at)); }},
        {"AnotherUsersFileTheUserMayNotWrite",
         [](const Folders&, const fs::path& at)
         {
             WriteFileBytes(at, "theirs");
             Own(at, kOtherUid);
             fs::permissions(at, fs::perms(0644));
         },
         SC_PRJ_ACCESS_DENIED, SC_PRJ_ACCESS_DENIED,
         [](const Folders&, const fs::path& at, STATUSCODE) { return ContentOf(at) == "theirs"; }},
        // Shared for writing in a group folder, the project is saved; a sticky folder keeps
        // another user's file from being replaced.
        {"AnotherUsersFileTheUserMayWrite",
         [](const Folders&, const fs::path& at)
         {
             WriteFileBytes(at, "theirs");
             Own(at, kOtherUid);
             fs::permissions(at, fs::perms(0666));
         },
         SC_PRJ_ACCESS_DENIED, 0,
         [](const Folders&, const fs::path& at, STATUSCODE result)
         { return ContentOf(at) == (result == 0 ? kNew : "theirs"); }},
    };
}

// As a user who is not root, the save at each planted name, in a sticky folder (mode 1777) and
// in a group folder (mode 2775 of the user's group) beside it.
TEST(SaveTarget, EveryKindOfNameInASharedFolderAsAnOrdinaryUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant the files and links of another user and to run as a user who is not root";
    const std::vector<LinkCase> cases = Cases();
    for (const bool sticky : {true, false})
        for (const LinkCase& c : cases)
        {
            SCOPED_TRACE(std::string(sticky ? "sticky folder: " : "group folder: ") + c.name);
            const zeltest::OrdinaryUserHome home;
            Folders f{home.Path() / "shared", home.Path() / "mine", home.Path() / "another"};
            fs::create_directory(f.shared);
            fs::create_directory(f.mine);
            fs::create_directory(f.another);
            WriteFileBytes(f.mine / "thesis.txt", kOld);
            home.Give(f.mine);
            ::chmod(f.mine.c_str(), 0700);
            ASSERT_EQ(::chown(f.another.c_str(), kOtherUid, kOtherUid), 0);
            ::chmod(f.another.c_str(), 0777);
            if (sticky)
                ::chmod(f.shared.c_str(), 01777);
            else
            {
                ASSERT_EQ(::chown(f.shared.c_str(), kOtherUid, zeltest::kOrdinaryGid), 0);
                ::chmod(f.shared.c_str(), 02775);
            }
            const fs::path at = f.shared / "q.pdp";
            c.plant(f, at);
            const int result = zeltest::RunAsOrdinaryUser(
                home,
                [&]
                {
                    if (::geteuid() == 0)
                        return 250;
                    STATUSCODE rc = 0;
                    try
                    {
                        PdReplaceFileWith(CString(at.c_str()), reinterpret_cast<const BYTE*>(kNew),
                                          std::char_traits<char>::length(kNew));
                    }
                    catch (const CStatusException& e)
                    {
                        rc = e.GetStatusCode();
                    }
                    const STATUSCODE want = sticky ? c.sticky : c.group;
                    return rc == want                   ? 0
                           : rc == 0                    ? 1
                           : rc == SC_PRJ_LINK_REFUSED  ? 2
                           : rc == SC_PRJ_ACCESS_DENIED ? 3
                           : rc == SC_PRJ_BAD_PATH      ? 4
                                                        : 5;
                });
            EXPECT_EQ(result, 0) << "1: saved, 2: link refused, 3: access denied, 4: bad path, 5: another code";
            EXPECT_TRUE(c.check(f, at, sticky ? c.sticky : c.group));
            // Nothing of the save is left beside the name or the file the link names.
            for (const fs::path& folder : {f.shared, f.mine, f.another})
                for (const auto& entry : fs::directory_iterator(folder))
                    EXPECT_EQ(entry.path().filename().string().find(".sav"), std::string::npos) << entry.path();
        }
}

// The user's own links, as whoever runs the tests: a chain of the user's links to the user's
// file is followed and stays; a dangling link of the user's and a loop are refused, and
// nothing is made where they point.
TEST(SaveTarget, TheUsersOwnLinks)
{
    const zeltest::ScopedRegistry registry;
    const zeltest::TempDir dir;
    PdInstallPasswordScrambler();
    PdProject project;
    ASSERT_EQ(project.SavePrj(CString((dir / "real.pdp").c_str())), 0);
    fs::create_directory(dir / "elsewhere");
    fs::create_symlink(dir / "real.pdp", dir / "link.pdp");
    fs::create_symlink("../link.pdp", dir / "elsewhere" / "chain.pdp");
    fs::create_symlink("later.pdp", dir / "dangling.pdp");
    fs::create_symlink("loop-b.pdp", dir / "loop-a.pdp");
    fs::create_symlink("loop-a.pdp", dir / "loop-b.pdp");
    fs::create_symlink(dir / "elsewhere", dir / "folder.pdp");
    const std::string before = ReadFileBytes(dir / "real.pdp");
    project.SetEditor(PD_EDITOR_IEC_LD);
    ASSERT_EQ(project.SavePrj(CString((dir / "elsewhere" / "chain.pdp").c_str())), 0);
    EXPECT_NE(ReadFileBytes(dir / "real.pdp"), before);
    EXPECT_TRUE(fs::is_symlink(dir / "elsewhere" / "chain.pdp"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdp"));
    for (const char* refused : {"dangling.pdp", "loop-a.pdp", "folder.pdp"})
        EXPECT_EQ(project.SavePrj(CString((dir / refused).c_str())), SC_PRJ_LINK_REFUSED) << refused;
    EXPECT_FALSE(fs::exists(dir / "later.pdp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 1);

    ZelSaveTarget target;
    EXPECT_EQ(ZelResolveSaveTarget((dir / "dangling.pdp").string(), target), ELOOP);
    EXPECT_EQ(target.link, (dir / "dangling.pdp").string());
    EXPECT_EQ(target.linkTarget, "later.pdp");
    EXPECT_EQ(ZelResolveSaveTarget((dir / "elsewhere" / "chain.pdp").string(), target), 0);
    EXPECT_EQ(target.path, (dir / "real.pdp").string());
}

// The same walk as every writer of the user's files takes: the save follows a link of the
// user's to a file of the user's and refuses every other planted name.
TEST(SaveTarget, TheSaveWalksThePlantedNames)
{
    if (std::string reason; zeltest::PlantedNamesSkipped(reason))
        GTEST_SKIP() << reason;
    const std::vector<std::string> problems =
        zeltest::WalkPlantedNames("q.pdp", zeltest::OwnLinks::Followed,
                                  [](const std::string& path)
                                  {
                                      try
                                      {
                                          PdReplaceFileWith(CString(path.c_str()), reinterpret_cast<const BYTE*>(kNew),
                                                            std::char_traits<char>::length(kNew));
                                          return true;
                                      }
                                      catch (const CStatusException&)
                                      {
                                          return false;
                                      }
                                  });
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

} // namespace
