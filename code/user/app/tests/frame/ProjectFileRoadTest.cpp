// Project files as a user meets them in the started program: damaged files opened through
// File > Open, saves that fail (a file size limit, a read-only folder, a named pipe or a folder
// in the file's place) with the message each shows, a failed Save As that changes nothing,
// saves through links, the leftovers of a killed save, and a project that another program
// saves or holds open too.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdProjectFileGuard.h>
#include <Plindora/commands/PdCommandIds.h>

#include <DataBlockEditor/PdDBDocument.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/project/PdProject.h>
#include <testing/OrdinaryUser.h>
#include <testing/TestLocale.h>
#include <ui/windows/UiTypes.h>

#include <fcntl.h>
#include <pwd.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using shelltest::ShellFrame;
using Bytes = std::string;

// Another program that holds a project's marker: it writes its text there (the text made in the
// other program, which may name its own process) and keeps the marker locked until released.
struct MarkerHolder
{
    pid_t pid = -1;
    int ready = -1;
    int done = -1;
};

// Starts the other program; whether it holds the marker.
bool HoldMarker(const std::filesystem::path& marker, const std::function<std::string()>& text, MarkerHolder& holder)
{
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0 || ::pipe(done) != 0)
        return false;
    holder.pid = ::fork();
    if (holder.pid < 0)
        return false;
    if (holder.pid == 0)
    {
        ::close(ready[0]);
        ::close(done[1]);
        const std::string written = text();
        const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, written.data(), written.size()) > 0;
        const char answer = held ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            std::_Exit(1);
        char ignored = 0;
        while (::read(done[0], &ignored, 1) > 0)
        {
        }
        std::_Exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    holder.ready = ready[0];
    holder.done = done[1];
    char answer = 0;
    return ::read(holder.ready, &answer, 1) == 1 && answer == 'y';
}

// Lets the other program go and waits for its end.
void ReleaseMarker(MarkerHolder& holder)
{
    ::close(holder.done);
    ::waitpid(holder.pid, nullptr, 0);
    ::close(holder.ready);
}

constexpr LONG kDamaged = static_cast<LONG>(0xA00003F6);
constexpr LONG kVersion = static_cast<LONG>(0xA00003FB);
constexpr LONG kDenied = static_cast<LONG>(0xA00003EC);
constexpr LONG kDiskFull = static_cast<LONG>(0xA00003F4);
constexpr LONG kBadPath = static_cast<LONG>(0xA00003EA);
constexpr size_t kHeader = 56;

Bytes Le32(std::uint32_t v)
{
    return Bytes{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
}

Bytes ReadAll(const std::filesystem::path& path)
{
    return zeltest::ReadFileBytes(path);
}

// The body of a project file, inflated.
Bytes BodyOf(const Bytes& file)
{
    CCompMemFile stream;
    stream.Write(file.data() + kHeader, static_cast<UINT>(file.size() - kHeader));
    stream.SeekToBegin();
    const std::uint32_t length = static_cast<std::uint8_t>(file[52]) | (static_cast<std::uint8_t>(file[53]) << 8) |
                                 (static_cast<std::uint8_t>(file[54]) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[55])) << 24);
    EXPECT_GT(stream.UncompressFrom(0, static_cast<LONG>(length)), 0);
    Bytes body(stream.GetLength(), '\0');
    stream.SeekToBegin();
    stream.ReadBytes(body.data(), static_cast<UINT>(body.size()));
    return body;
}

// A project file of the header of `file` and the given body, compressed as a save does it.
Bytes WithBody(const Bytes& file, const Bytes& body)
{
    CCompMemFile stream;
    stream.Write(file.data(), kHeader);
    stream.Write(body.data(), static_cast<UINT>(body.size()));
    EXPECT_GT(stream.CompressFrom(static_cast<LONG>(kHeader)), 0);
    Bytes out(stream.GetLength(), '\0');
    stream.SeekToBegin();
    stream.ReadBytes(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Where the editor stands in a body of version 16: after the version byte, the address form,
// the address (4 + 4), the version and name strings (a version byte and a word string each)
// and the default-name flag.
size_t EditorOffset(const Bytes& body)
{
    const auto word = [&body](size_t i)
    { return static_cast<size_t>(static_cast<std::uint8_t>(body[i]) | (static_cast<std::uint8_t>(body[i + 1]) << 8)); };
    size_t at = 10;
    at += 3 + word(at + 1);
    at += 3 + word(at + 1);
    return at + 1;
}

class ProjectFileRoad : public ShellFrame
{
protected:
    // A started program whose project was saved through File > Save As as `file`.
    void StartWithSavedProject(const char* name, const char* file)
    {
        Start();
        ASSERT_EQ(PRJ_SetName(name), 0);
        m_files.push_back(Path(file));
        ChooseMenu(ID_PD_FILE_SAVE_AS);
        ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        ASSERT_STREQ(m_app->GetProjectPath().GetString(), Path(file).GetString());
    }

    CString CurrentName()
    {
        CString name;
        unsigned short project = 0;
        if (PRJ_GetCurrentProject(&project) == 0)
            PRJ_GetName(name);
        return name;
    }

    CString Title() { return ZelCString(Window()->windowTitle()); }

    int Dirty()
    {
        int dirty = -1;
        EXPECT_EQ(PRJ_IsDirty(&dirty), 0);
        return dirty;
    }

    // Runs a command of the menu in a child process prepared by `prepare` (which runs in the
    // child first) and hands back the texts of the message boxes the child showed, one a line.
    // The child's exit is checked: a signal (the file size limit's) ends the test.
    std::string InChild(const std::function<bool()>& prepare, UINT nCommand)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return "no pipe";
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::close(pipeFds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string out = "not prepared\n";
            if (prepare())
            {
                m_answers.push_back(IDOK);
                m_boxes.clear();
                ChooseMenu(nCommand);
                out.clear();
                for (const shelltest::Box& box : m_boxes)
                    out += std::string(box.caption.GetString()) + "|" + box.text.GetString() + "\n";
            }
            const ssize_t written = ::write(pipeFds[1], out.data(), out.size());
            std::_Exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
        }
        ::close(pipeFds[1]);
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) > 0)
            {
                char buffer[512];
                const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                text.append(buffer, static_cast<size_t>(n));
            }
            if (std::chrono::steady_clock::now() > deadline)
            {
                ::kill(pid, SIGKILL);
                ADD_FAILURE() << "the child did not finish";
                break;
            }
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exit");
        return text;
    }

    // The message box a failed save shows: its caption and the full English text of the code.
    std::string SaveFailureBox(LONG code) const
    {
        return std::string(PdLoadText(IDS_PD_FILE_FAILED).GetString()) + "|" + PdStatusText(code).GetString() + "\n";
    }
};

// Damaged project files opened through File > Open: every one is refused with a message that
// names the file and gives the reason in English; the program goes on and the project that was
// open stays open. A body length declared larger than the real one opens.
TEST_F(ProjectFileRoad, DamagedFilesThroughFileOpen)
{
    StartWithSavedProject("Mixer", "Good.pdp");
    const Bytes good = ReadAll(m_dir / "Good.pdp");
    ASSERT_GT(good.size(), 200u);
    const Bytes body = BodyOf(good);
    ASSERT_GT(body.size(), 400u);
    const size_t editorAt = EditorOffset(body);
    ASSERT_EQ(body[editorAt], good[12]) << "the body's editor is the header's";

    struct Case
    {
        std::string what;
        Bytes file;
        LONG code; // 0: opens
    };
    std::vector<Case> cases;
    const auto patched = [&](size_t at, const Bytes& bytes)
    {
        Bytes b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    for (const std::int32_t editor : {-1, 5, 6, 8, 9, 10, 15, 16, 100, 255, 256, 0x10000, INT_MAX, INT_MIN, -2, -1000})
        cases.push_back({"header editor " + std::to_string(editor),
                         patched(12, Le32(static_cast<std::uint32_t>(editor))), kDamaged});
    cases.push_back({"magic XTQ", patched(0, "XTQ"), kDamaged});
    cases.push_back({"version R99.99", patched(4, Bytes("R99.99\0\0", 8)), kVersion});
    cases.push_back({"version R02.00", patched(4, Bytes("R02.00\0\0", 8)), kVersion});
    cases.push_back({"version bytes 0xFF", patched(4, Bytes(8, '\xFF')), kDamaged});
    cases.push_back({"empty file", Bytes(), kDamaged});
    cases.push_back({"header cut at 40 bytes", good.substr(0, 40), kDamaged});
    cases.push_back({"header only", good.substr(0, kHeader), kDamaged});
    cases.push_back({"body length doubled", patched(52, Le32(static_cast<std::uint32_t>(body.size() * 2))), 0});
    cases.push_back(
        {"body length one short", patched(52, Le32(static_cast<std::uint32_t>(body.size() - 1))), kDamaged});
    cases.push_back({"body length 0", patched(52, Le32(0)), kDamaged});
    cases.push_back({"body length 0xFFFFFFFF", patched(52, Le32(0xFFFFFFFFu)), kDamaged});
    cases.push_back({"compressed body cut in half", good.substr(0, kHeader + (good.size() - kHeader) / 2), kDamaged});
    {
        Bytes flipped = good;
        for (size_t i = kHeader + 20; i < flipped.size(); i += 7)
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
        cases.push_back({"compressed body scrambled", flipped, kDamaged});
    }
    for (const std::uint8_t editor : {5, 6, 8, 0xFF})
    {
        Bytes b = body;
        b[editorAt] = static_cast<char>(editor);
        cases.push_back({"body editor " + std::to_string(editor), WithBody(good, b), kDamaged});
    }
    for (const size_t keep : {body.size() / 4, body.size() / 2, body.size() * 3 / 4, body.size() - 3})
        cases.push_back({"body records cut at " + std::to_string(keep),
                         WithBody(patched(52, Le32(static_cast<std::uint32_t>(keep))), body.substr(0, keep)),
                         kDamaged});
    for (const size_t from : {editorAt + 1, body.size() / 3, body.size() / 2})
    {
        Bytes repeated = body;
        repeated.insert(from, body.substr(from, 48));
        cases.push_back({"48 body bytes repeated at " + std::to_string(from),
                         WithBody(patched(52, Le32(static_cast<std::uint32_t>(repeated.size()))), repeated), kDamaged});
    }
    {
        Bytes noise(body.size(), '\0');
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 131 + 7) % 251);
        noise[0] = 16;
        cases.push_back({"body of noise", WithBody(good, noise), kDamaged});
    }

    std::cout << "| file | message shown |\n|---|---|\n";
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "Damaged" + std::to_string(index++) + ".pdp";
        zeltest::WriteFileBytes(m_dir / name, c.file);
        ASSERT_EQ(PRJ_SetDirty(0), 0);
        m_boxes.clear();
        m_answers.clear();
        if (c.code != 0)
            m_answers.push_back(IDOK);
        m_files.push_back(Path(name.c_str()));
        ChooseMenu(ID_PD_FILE_OPEN);
        EXPECT_TRUE(m_answers.empty());
        ASSERT_NE(m_app, nullptr);
        EXPECT_TRUE(Frame().IsProjectLayout());
        if (c.code == 0)
        {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_STREQ(CurrentName().GetString(), name.substr(0, name.size() - 4).c_str());
            std::cout << "| " << c.what << " | (opens) |\n";
            // Back to the project of the other cases.
            m_files.push_back(Path("Good.pdp"));
            ChooseMenu(ID_PD_FILE_OPEN);
            ASSERT_STREQ(CurrentName().GetString(), "Good");
            continue;
        }
        EXPECT_STREQ(CurrentName().GetString(), "Good") << "the project that was open stays";
        ASSERT_EQ(m_boxes.size(), 1u);
        const shelltest::Box& box = m_boxes.front();
        EXPECT_STREQ(box.caption.GetString(), PdLoadText(IDS_PD_OPEN_FAILED).GetString());
        const CString expected = Path(name.c_str()) + "\n\n" + PdStatusText(c.code);
        EXPECT_STREQ(box.text.GetString(), expected.GetString());
        EXPECT_LT(box.text.Find("Internal error"), 0);
        EXPECT_LT(box.text.Find("Translation Required"), 0);
        CString reason = box.text.Mid(box.text.Find("\n\n") + 2);
        std::cout << "| " << c.what << " | " << reason.GetString() << " |\n";
    }
    // The user's own settings were not touched by what a damaged file held.
    PROGRAMMING_EDITOR editor = PD_EDITOR_NONE;
    EXPECT_EQ(PRJ_GetEditor(&editor), 0);
    EXPECT_EQ(editor, static_cast<PROGRAMMING_EDITOR>(good[12]));
}

// Each way a save fails, provoked as it happens to a user, shows the English text of its code
// under the save failure caption; the project keeps its name, stays modified, and its file on
// disk is as it was. The size limit and the read-only folder run in a child process (the
// limit's signal would end the test; root ignores permissions, so the child drops them).
TEST_F(ProjectFileRoad, EachSaveFailureShowsItsMessage)
{
    StartWithSavedProject("Plant", "Plant.pdp");
    const Bytes saved = ReadAll(m_dir / "Plant.pdp");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
    ASSERT_EQ(Dirty(), 1);
    const CString title = Title();

    std::cout << "| save failure | message shown |\n|---|---|\n";
    const auto report = [](const char* what, const std::string& boxes)
    {
        std::string line = boxes.substr(boxes.find('|') + 1);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        std::cout << "| " << what << " | " << line << " |\n";
    };

    // A file size limit smaller than the project: the program is not ended by the limit's
    // signal, and says the disk is full.
    const rlim_t limit = saved.size() / 2;
    const std::string sizeLimit = InChild(
        [limit]
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limit;
            return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
        },
        ID_PD_FILE_SAVE);
    EXPECT_EQ(sizeLimit, SaveFailureBox(kDiskFull));
    report("file size limit (ulimit -f) below the project's size", sizeLimit);

    // A folder the user may not write in, as a user who is not root.
    std::filesystem::create_directory(m_dir / "locked");
    const CString lockedPath = Path("locked/Plant.pdp");
    const std::string readOnly = InChild(
        [this, lockedPath]
        {
            if (::geteuid() == 0)
            {
                if (::chown((m_dir / "locked").c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
                    ::setuid(65534) != 0)
                    return false;
            }
            ::chmod((m_dir / "locked").c_str(), 0555);
            m_files.push_back(lockedPath);
            return true;
        },
        ID_PD_FILE_SAVE_AS);
    EXPECT_EQ(readOnly, SaveFailureBox(kDenied));
    report("read-only folder (Save As into it, not root)", readOnly);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "locked" / "Plant.pdp"));

    // A named pipe and a folder where the file should go, through Save As.
    ASSERT_EQ(::mkfifo((m_dir / "Pipe.pdp").c_str(), 0644), 0);
    std::filesystem::create_directory(m_dir / "Folder.pdp");
    struct Target
    {
        const char* what;
        const char* file;
        LONG code;
    };
    for (const Target& t : {Target{"a named pipe in the file's place", "Pipe.pdp", kBadPath},
                            Target{"a folder in the file's place", "Folder.pdp", kDenied}})
    {
        SCOPED_TRACE(t.what);
        m_boxes.clear();
        m_answers.push_back(IDOK);
        m_files.push_back(Path(t.file));
        ChooseMenu(ID_PD_FILE_SAVE_AS);
        ASSERT_EQ(m_boxes.size(), 1u);
        const std::string shown =
            std::string(m_boxes[0].caption.GetString()) + "|" + m_boxes[0].text.GetString() + "\n";
        EXPECT_EQ(shown, SaveFailureBox(t.code));
        report(t.what, shown);
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat((m_dir / "Pipe.pdp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Folder.pdp"));

    // Nothing of the user's work was lost or renamed.
    EXPECT_STREQ(CurrentName().GetString(), "Plant");
    EXPECT_EQ(Dirty(), 1);
    EXPECT_STREQ(Title().GetString(), title.GetString());
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Plant.pdp").GetString());
    EXPECT_EQ(ReadAll(m_dir / "Plant.pdp"), saved);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
}

// A Save As that fails changes nothing: the project keeps its name, folder, title and
// modified flag, and the next Save writes the project's own file.
TEST_F(ProjectFileRoad, AFailedSaveAsChangesNothing)
{
    StartWithSavedProject("Line", "Line.pdp");
    const Bytes saved = ReadAll(m_dir / "Line.pdp");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
    const CString title = Title();
    std::filesystem::create_directories(m_dir / "other" / "Renamed.pdp");

    m_answers.push_back(IDOK);
    m_files.push_back(Path("other/Renamed.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(CurrentName().GetString(), "Line");
    EXPECT_EQ(Dirty(), 1);
    EXPECT_STREQ(Title().GetString(), title.GetString());
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Line.pdp").GetString());
    std::cout << "Save As to a folder in the file's place: " << m_boxes[0].text.GetString() << "; name "
              << CurrentName().GetString() << ", title \"" << Title().GetString() << "\"\n";

    m_boxes.clear();
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Dirty(), 0);
    EXPECT_NE(ReadAll(m_dir / "Line.pdp"), saved) << "the project's own file holds the change";
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "other" / "Renamed.pdp"));
    std::cout << "then Save: Line.pdp written, " << ReadAll(m_dir / "Line.pdp").size() << " bytes\n";
}

// A project opened through a symbolic link or a hard link is saved to the file they share: the
// link stays a link and every name reads the saved project. The temporary file that a killed
// save left beside the project goes when the project is opened.
TEST_F(ProjectFileRoad, SavesGoThroughLinksAndLeftoversGo)
{
    StartWithSavedProject("Station", "Station.pdp");
    std::filesystem::create_directory(m_dir / "desk");
    std::filesystem::create_symlink(m_dir / "Station.pdp", m_dir / "desk" / "Shortcut.pdp");
    std::filesystem::create_hard_link(m_dir / "Station.pdp", m_dir / "Second.pdp");
    zeltest::WriteFileBytes(m_dir / "Station.pdp.saving-k1LLed", ReadAll(m_dir / "Station.pdp"));
    zeltest::WriteFileBytes(m_dir / "Station.pdp.bak", "the user's own copy");

    // Opened through the link: the leftover goes, Save writes the link's target.
    m_files.push_back(Path("desk/Shortcut.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_STREQ(CurrentName().GetString(), "Shortcut");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Station.pdp.saving-k1LLed"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Station.pdp.bak"));
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "desk" / "Shortcut.pdp"));
    const Bytes viaLink = ReadAll(m_dir / "Station.pdp");
    EXPECT_EQ(ReadAll(m_dir / "desk" / "Shortcut.pdp"), viaLink);
    EXPECT_EQ(ReadAll(m_dir / "Second.pdp"), viaLink) << "the hard link sees the save";
    EXPECT_EQ(static_cast<std::uint8_t>(viaLink[12]), 2);
    std::cout << "symbolic link: still a link to Station.pdp, which holds editor " << int(viaLink[12]) << "\n";

    // Opened through the hard link: the save reaches every name.
    m_files.push_back(Path("Second.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_STREQ(CurrentName().GetString(), "Second");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_LAD), 0);
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(std::filesystem::hard_link_count(m_dir / "Second.pdp"), 2u);
    const Bytes viaHardLink = ReadAll(m_dir / "Second.pdp");
    EXPECT_EQ(ReadAll(m_dir / "Station.pdp"), viaHardLink);
    EXPECT_EQ(static_cast<std::uint8_t>(viaHardLink[12]), 0);
    std::cout << "hard link: both names hold editor " << int(viaHardLink[12]) << "\n";
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
}

// Two programs on one project: a Save over a file another program saved since this one read or
// wrote it asks first. Cancel writes nothing, No saves under another name, Yes overwrites; the
// next Save asks nothing.
TEST_F(ProjectFileRoad, ASaveOverAnotherProgramsSaveAsksFirst)
{
    StartWithSavedProject("Press", "Press.pdp");
    const auto saveOfAnotherProgram = [this](const char* file)
    {
        // Another program's save: a new file renamed over the old one, with other bytes.
        const Bytes theirs = ReadAll(m_dir / file) + "x";
        zeltest::WriteFileBytes(m_dir / "their.tmp", theirs);
        std::filesystem::rename(m_dir / "their.tmp", m_dir / file);
        return theirs;
    };
    const Bytes theirs = saveOfAnotherProgram("Press.pdp");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);

    m_boxes.clear();
    m_answers.push_back(IDCANCEL);
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("changed by another program"), std::string::npos)
        << m_boxes[0].text.GetString();
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(Path("Press.pdp").GetString()), std::string::npos);
    std::cout << "Save over another program's save: " << m_boxes[0].text.GetString() << "\n";
    EXPECT_EQ(ReadAll(m_dir / "Press.pdp"), theirs) << "Cancel writes nothing";
    EXPECT_EQ(Dirty(), 1);

    m_boxes.clear();
    m_answers.push_back(IDNO);
    m_files.push_back(Path("Mine.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(ReadAll(m_dir / "Press.pdp"), theirs) << "No saves under another name";
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Mine.pdp"));
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Mine.pdp").GetString());
    EXPECT_EQ(Dirty(), 0);

    const Bytes theirsAgain = saveOfAnotherProgram("Mine.pdp");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_LAD), 0);
    m_boxes.clear();
    m_answers.push_back(IDYES);
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(ReadAll(m_dir / "Mine.pdp"), theirsAgain) << "Yes overwrites";
    EXPECT_EQ(Dirty(), 0);

    // The program's own save is no change by another program.
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
    m_boxes.clear();
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_TRUE(m_answers.empty());
}

// A link that another user put in the place of the open project (in a folder both may write) is
// refused by Save before anything is asked, and by Save As, with a message that names the link
// and where it points; the file it names keeps its bytes. At a link of the user's own, the
// question before the save names the file that is really written.
TEST_F(ProjectFileRoad, ALinkOfAnotherUserInTheProjectsPlaceIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    namespace fs = std::filesystem;
    StartWithSavedProject("Press", "Press.pdp");
    fs::create_directory(m_dir / "private");
    fs::permissions(m_dir / "private", fs::perms(0700));
    zeltest::WriteFileBytes(m_dir / "private" / "notes.txt", "the owner's notes");
    const auto plant = [this](const char* name, const fs::path& target)
    {
        fs::create_symlink(target, m_dir / name);
        ASSERT_EQ(::lchown((m_dir / name).c_str(), 65534, 65534), 0);
    };
    // The other user's swap: the project moved aside and a link in its place.
    fs::rename(m_dir / "Press.pdp", m_dir / "Press.old");
    plant("Press.pdp", m_dir / "private" / "notes.txt");
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);

    const std::string notes = (m_dir / "private" / "notes.txt").string();
    const auto refusal = [&](const char* link)
    {
        ASSERT_EQ(m_boxes.size(), 1u);
        const std::string text = m_boxes[0].text.GetString();
        EXPECT_NE(text.find(Path(link).GetString() + std::string(" is a symbolic link to ") + notes), std::string::npos)
            << text;
        EXPECT_EQ(text.find("changed by another program"), std::string::npos) << text;
        EXPECT_EQ(ReadAll(m_dir / "private" / "notes.txt"), "the owner's notes");
        EXPECT_TRUE(fs::is_symlink(m_dir / link));
        EXPECT_EQ(Dirty(), 1);
    };
    m_boxes.clear();
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_FILE_SAVE);
    refusal("Press.pdp");
    std::cout << "Save at another user's link: " << m_boxes[0].text.GetString() << "\n";

    plant("q1.pdp", m_dir / "private" / "notes.txt");
    m_boxes.clear();
    m_answers.push_back(IDOK);
    m_files.push_back(Path("q1.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    refusal("q1.pdp");
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Press.pdp").GetString());

    // The user's own link to the user's file: the question names that file.
    fs::remove(m_dir / "Press.pdp");
    zeltest::WriteFileBytes(m_dir / "Press.old", ReadAll(m_dir / "Press.old") + "x");
    fs::create_symlink(m_dir / "Press.old", m_dir / "Press.pdp");
    m_boxes.clear();
    m_answers.push_back(IDCANCEL);
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::string question = m_boxes[0].text.GetString();
    EXPECT_NE(question.find("The file " + (m_dir / "Press.old").string() + " was changed"), std::string::npos)
        << question;
    m_boxes.clear();
    m_answers.push_back(IDYES);
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Dirty(), 0);
    EXPECT_TRUE(fs::is_symlink(m_dir / "Press.pdp"));
    EXPECT_EQ(ReadAll(m_dir / "private" / "notes.txt"), "the owner's notes");
}

// A project another program has open: opening it says which program holds it, No leaves the
// project that was open, Yes opens it. The open project's marker names this program and goes
// when the project closes.
TEST_F(ProjectFileRoad, OpeningAProjectAnotherProgramHoldsSaysWhich)
{
    StartWithSavedProject("Held", "Held.pdp");
    const std::string marker = PdProjectFileGuard::MarkerPath(Path("Held.pdp")).GetString();
    EXPECT_NE(ReadAll(marker).find("process " + std::to_string(::getpid())), std::string::npos) << ReadAll(marker);
    ChooseMenu(ID_PD_FILE_NEW);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the marker goes with the project";

    // Another program opens the project and holds its marker until told to end.
    MarkerHolder other;
    ASSERT_TRUE(HoldMarker(
        marker, [] { return std::string("engineer on drafting-pc, process 4242\n"); }, other));

    m_boxes.clear();
    m_answers.push_back(IDNO);
    m_files.push_back(Path("Held.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("engineer on drafting-pc, process 4242"), std::string::npos)
        << m_boxes[0].text.GetString();
    std::cout << "Open of a project another program holds: " << m_boxes[0].text.GetString() << "\n";
    EXPECT_STRNE(CurrentName().GetString(), "Held") << "No leaves the project that was open";

    m_boxes.clear();
    m_answers.push_back(IDYES);
    m_files.push_back(Path("Held.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(CurrentName().GetString(), "Held");

    ReleaseMarker(other);
    // Once the other program is gone, the project opens without a word.
    ChooseMenu(ID_PD_FILE_NEW);
    m_boxes.clear();
    m_files.push_back(Path("Held.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_STREQ(CurrentName().GetString(), "Held");
}

// A link, a FIFO or another user's file where the lock file belongs: opening the project says
// so and what it means, No leaves the project that was open, Yes opens it without a lock file;
// what was planted is left as it is and nothing is written through it.
TEST_F(ProjectFileRoad, ALockFileThatIsNoRegularFileOfTheUsersIsLeftAndTheOpenAsks)
{
    StartWithSavedProject("Planted", "Planted.pdp");
    ChooseMenu(ID_PD_FILE_NEW);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    const std::string marker = PdProjectFileGuard::MarkerPath(Path("Planted.pdp")).GetString();
    const std::filesystem::path victim = m_dir / "victim.txt";
    struct Plant
    {
        const char* what;
        const char* reason;
        std::function<bool()> make;
    };
    std::vector<Plant> plants = {
        {"a link (an unpacked archive's)", "symbolic link",
         [&] { return ::symlink("victim.txt", marker.c_str()) == 0; }},
        {"a dangling link", "symbolic link", [&] { return ::symlink("nowhere.txt", marker.c_str()) == 0; }},
        {"a FIFO", "not a regular file", [&] { return ::mkfifo(marker.c_str(), 0666) == 0; }},
    };
    if (::geteuid() == 0)
        plants.push_back({"another user's file", "another user",
                          [&]
                          {
                              zeltest::WriteFileBytes(marker, "theirs");
                              return ::chmod(marker.c_str(), 0666) == 0 && ::chown(marker.c_str(), 65534, 65534) == 0;
                          }});
    for (const Plant& plant : plants)
    {
        SCOPED_TRACE(plant.what);
        zeltest::WriteFileBytes(victim, "victim");
        std::filesystem::remove(marker);
        ASSERT_TRUE(plant.make());
        const auto kind = std::filesystem::symlink_status(marker).type();

        m_boxes.clear();
        m_answers.push_back(IDNO);
        m_files.push_back(Path("Planted.pdp"));
        ChooseMenu(ID_PD_FILE_OPEN);
        ASSERT_EQ(m_boxes.size(), 1u);
        const std::string text = m_boxes[0].text.GetString();
        EXPECT_NE(text.find("lock file"), std::string::npos) << text;
        EXPECT_NE(text.find(marker), std::string::npos) << text;
        EXPECT_NE(text.find(plant.reason), std::string::npos) << text;
        EXPECT_EQ(m_boxes[0].type & 0x0F, UINT(MB_YESNO));
        EXPECT_STRNE(CurrentName().GetString(), "Planted") << "No leaves the project that was open";

        m_boxes.clear();
        m_answers.push_back(IDYES);
        m_files.push_back(Path("Planted.pdp"));
        ChooseMenu(ID_PD_FILE_OPEN);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_STREQ(CurrentName().GetString(), "Planted") << "Yes opens the project";
        ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
        ChooseMenu(ID_PD_FILE_SAVE);
        EXPECT_EQ(m_boxes.size(), 1u) << m_boxes.back().text.GetString();

        EXPECT_EQ(ReadAll(victim), "victim") << "nothing written through the link";
        EXPECT_FALSE(std::filesystem::exists(m_dir / "nowhere.txt"));
        EXPECT_EQ(std::filesystem::symlink_status(marker).type(), kind) << "what was planted stays";
        if (kind == std::filesystem::file_type::regular)
        {
            EXPECT_EQ(ReadAll(marker), "theirs");
        }
        if (&plant == &plants.front())
            std::cout << "Open beside a planted lock file: " << text << "\n";
        m_boxes.clear();
        ChooseMenu(ID_PD_FILE_NEW);
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        EXPECT_EQ(std::filesystem::symlink_status(marker).type(), kind) << "closing removes no planted name";
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root to make (the other cases ran)";
}

// The lock file of a program of this user on this host whose process ended (a fault exit left
// it, and a descriptor another process inherited still holds it) is this user's own: the open
// asks about no other program and opens the project. A live process named in it is asked about.
TEST_F(ProjectFileRoad, ALockFileOfThisUsersEndedProgramAsksAboutNoOther)
{
    StartWithSavedProject("Left", "Left.pdp");
    ChooseMenu(ID_PD_FILE_NEW);
    const std::string marker = PdProjectFileGuard::MarkerPath(Path("Left.pdp")).GetString();
    std::string user = std::to_string(::getuid());
    if (const passwd* entry = ::getpwuid(::getuid()))
        user = entry->pw_name;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string prefix = user + " on " + (host[0] ? host : "this computer") + ", process ";
    // A process number that no process has any more.
    const pid_t ended = ::fork();
    if (ended == 0)
        std::_Exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);

    for (const bool alive : {false, true})
    {
        SCOPED_TRACE(alive ? "the named process lives" : "the named process ended");
        MarkerHolder holder;
        ASSERT_TRUE(HoldMarker(
            marker, [&] { return prefix + std::to_string(alive ? ::getpid() : ended) + "\n"; }, holder));

        m_boxes.clear();
        if (alive)
            m_answers.push_back(IDYES);
        m_files.push_back(Path("Left.pdp"));
        ChooseMenu(ID_PD_FILE_OPEN);
        EXPECT_STREQ(CurrentName().GetString(), "Left");
        if (alive)
        {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(prefix + std::to_string(holder.pid)),
                      std::string::npos)
                << m_boxes[0].text.GetString();
        }
        else
        {
            EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        }
        ReleaseMarker(holder);
        m_boxes.clear();
        ChooseMenu(ID_PD_FILE_NEW);
    }
}

// As a user who is not root, in a project folder the group shares: a lock file another user
// left there (writable by all) is not taken and keeps its bytes; the user's own is.
TEST_F(ProjectFileRoad, AsAnOrdinaryUserAnotherUsersLockFileIsNotTaken)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const zeltest::OrdinaryUserHome home;
    const std::filesystem::path folder = home.Path() / "shared";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 02777);
    const CString project((folder / "Cell.pdp").c_str());
    zeltest::WriteFileBytes(folder / "Cell.pdp", "project");
    home.Give(folder / "Cell.pdp");
    const std::string marker = PdProjectFileGuard::MarkerPath(project).GetString();
    zeltest::WriteFileBytes(marker, "theirs");
    ::chmod(marker.c_str(), 0666);
    const int result = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            if (::geteuid() == 0)
                return 9;
            PdProjectFileGuard guard;
            if (guard.MarkerProblem(project) != EPERM)
                return 10;
            guard.Track(project);
            if (guard.MarkerError() != EPERM || ReadAll(marker) != "theirs")
                return 11;
            guard.Track(CString());
            if (::unlink(marker.c_str()) != 0)
                return 12;
            PdProjectFileGuard own;
            own.Track(project);
            if (own.MarkerError() != 0 || own.MarkerProblem(project) != 0 ||
                ReadAll(marker).find(", process " + std::to_string(::getpid())) == std::string::npos)
                return 13;
            return 0;
        });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the user's own lock file goes with the guard";
}

// A file name made on a system of another encoding (Latin-1 bytes) under a Turkish locale: the
// title bar, the box of a save over another program's save and the box of a project another
// program holds show the name alike, as the code page has its letters.
TEST_F(ProjectFileRoad, ALatin1FileNameShowsAlikeInTheTitleAndTheConflictBoxes)
{
    const testing_locale::ScopedLocale turkish("tr_TR.UTF-8");
    const std::string folder = "Caf\xE9 dir";
    const std::string file = folder + "/caf\xE9 proj.pdp";
    std::filesystem::create_directory(m_dir / folder);
    StartWithSavedProject("Cafe", file.c_str());
    const std::string shownFile = Path(file.c_str()).GetString(); // the code page has these letters
    ChooseMenu(ID_PD_FILE_NEW);
    m_files.push_back(Path(file.c_str()));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_NE(std::string(Title().GetString()).find("caf\xE9 proj"), std::string::npos) << Title().GetString();

    // Another program's save over the file.
    const Bytes theirs = ReadAll(m_dir / file) + "x";
    zeltest::WriteFileBytes(m_dir / folder / "their.tmp", theirs);
    std::filesystem::rename(m_dir / folder / "their.tmp", m_dir / file);
    ASSERT_EQ(PRJ_SetEditor(PD_EDITOR_FBD), 0);
    m_boxes.clear();
    m_answers.push_back(IDCANCEL);
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(shownFile), std::string::npos)
        << m_boxes[0].text.GetString();
    EXPECT_EQ(std::string(m_boxes[0].text.GetString()).find("caf?"), std::string::npos) << m_boxes[0].text.GetString();

    // Another program holds the file.
    const std::string marker = PdProjectFileGuard::MarkerPath(Path(file.c_str())).GetString();
    m_answers.push_back(IDNO);
    ChooseMenu(ID_PD_FILE_NEW);
    m_boxes.clear();
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::close(done[1]);
        const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT, 0644);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "other on pc, process 7\n", 23) > 0;
        const char answer = held ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            std::_Exit(1);
        char ignored = 0;
        while (::read(done[0], &ignored, 1) > 0)
        {
        }
        std::_Exit(0);
    }
    ::close(done[0]);
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    m_answers.push_back(IDNO);
    m_files.push_back(Path(file.c_str()));
    ChooseMenu(ID_PD_FILE_OPEN);
    ::close(done[1]);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(shownFile), std::string::npos)
        << m_boxes[0].text.GetString();
    EXPECT_EQ(std::string(m_boxes[0].text.GetString()).find("caf?"), std::string::npos) << m_boxes[0].text.GetString();
    std::cout << "Title: " << Title().GetString() << "\nBox: " << m_boxes[0].text.GetString() << "\n";
}

// A project the model writes without the program: units of statement-list networks and a data
// block whose page holds no line. The program opens it as the model does, with no message and
// its program editor showing, and the data block editor shows the page empty.
TEST_F(ProjectFileRoad, AProjectWithADataPageWithoutLinesOpensWithItsEditors)
{
    const std::filesystem::path file = m_dir / "Lines.pdp";
    {
        PdProject project;
        auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
        for (WORD u = 0; u < 3; ++u)
        {
            PdPou unit;
            unit.InsertNetwork(0, PD_LANG_STL, 4);
            for (WORD n = 0; n < 4; ++n)
            {
                auto* pNetwork = dynamic_cast<PdLineNetwork*>(unit.GetNetwork(n));
                ASSERT_NE(pNetwork, nullptr);
                for (int l = 0; l < 4; ++l)
                {
                    PdLineElement line;
                    line.SetInstId(l % 2 == 0 ? 510 : 532);
                    ADDRESS_STRUCT a;
                    a.m_eMode = ADDR_DIRECT;
                    a.m_eArea = l % 2 == 0 ? AREA_I : AREA_Q;
                    a.m_eSize = OPSIZE_BIT;
                    a.m_ulOffset = static_cast<DWORD>(n * 8 + l);
                    const PdAddressOperand operand(a);
                    line.AddOperand(&operand);
                    pNetwork->AddElement(&line);
                }
            }
            pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, u, PD_PROT_DEFAULT, GUID_NULL), &unit);
        }
        auto* pBlocks = static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
        PdDataBlock* pBlock = nullptr;
        ASSERT_TRUE(pBlocks->GetAt(pBlocks->Add(5000), pBlock) && pBlock != nullptr);
        ASSERT_EQ(pBlock->GetLineCnt(), 0);
        ASSERT_EQ(project.SavePrj(CString(file.c_str())), 0);
    }
    Start();
    Window()->show();
    m_files.push_back(Path("Lines.pdp"));
    ChooseMenu(ID_PD_FILE_OPEN);
    // The windows draw: a message from a paint would come here, and again at each paint.
    for (int i = 0; i < 5; ++i)
    {
        Window()->repaint();
        QApplication::processEvents();
    }
    for (const shelltest::Box& box : m_boxes)
        ADD_FAILURE() << "message: " << box.text.GetString();
    EXPECT_STREQ(CurrentName().GetString(), "Lines");
    EXPECT_NE(m_app->GetEditorDocument(0), nullptr) << "the program editor is open";
    // The data block editor with the page: no line, and no message either.
    m_app->OpenEditorWindow(1);
    auto* pDataBlock = dynamic_cast<PdDBDocument*>(m_app->GetEditorDocument(1));
    ASSERT_NE(pDataBlock, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        Window()->repaint();
        QApplication::processEvents();
    }
    for (const shelltest::Box& box : m_boxes)
        ADD_FAILURE() << "message in the data block editor: " << box.text.GetString();
}

} // namespace
