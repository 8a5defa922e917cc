// The settings files as the started program saves them: each operation a user makes (the first
// start, File > New, File > Open, Save As, an exit after work, the first exit of a new user, and
// a start, an open and an exit of the host tool's) saves each settings file at most once, and
// an operation that changes no setting saves none.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdHostIntegration.h>
#include <Plindora/commands/PdCommandIds.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace
{

// The saves of the files of one folder, counted from the kernel's notices of the folder: a
// file written in its place or a temporary file renamed over it is one save. The notices of
// a save are queued before the call that saves returns, so what an operation saved is there
// when it returns.
class FolderSaves final
{
public:
    explicit FolderSaves(const std::filesystem::path& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd >= 0 ? ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) : -1)
    {
    }
    ~FolderSaves()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderSaves(const FolderSaves&) = delete;
    FolderSaves& operator=(const FolderSaves&) = delete;

    bool Watching() const { return m_watch >= 0; }

    // The saves of each file since the last call.
    std::map<std::string, int> Take()
    {
        std::map<std::string, int> saves;
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;)
        {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    ++saves[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return saves;
    }

private:
    int m_fd;
    int m_watch;
};

class SettingsSaves : public shelltest::ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        m_saves = std::make_unique<FolderSaves>(m_dir / "registry");
        ASSERT_TRUE(m_saves->Watching()) << std::strerror(errno);
    }
    void TearDown() override
    {
        ShellFrame::TearDown();
        m_saves.reset();
    }

    // The saves of the settings files by the operation: the user's hive and the host file.
    std::map<std::string, int> SavesOf(const std::function<void()>& operation)
    {
        m_saves->Take();
        operation();
        const std::map<std::string, int> all = m_saves->Take();
        std::map<std::string, int> saves;
        for (const char* file : kFiles)
            saves[file] = all.count(file) ? all.at(file) : 0;
        return saves;
    }

    static std::string Text(const std::map<std::string, int>& saves)
    {
        std::string text;
        for (const auto& [file, count] : saves)
            text += file + " " + std::to_string(count) + "; ";
        return text;
    }

    static constexpr const char* kFiles[] = {"user.reg", PD_HOST_FILE};

    // The exit the File menu starts, to the end of the program's run as its main ends it.
    void Exit()
    {
        Window()->show();
        ChooseMenu(ID_PD_APP_EXIT);
        QApplication::processEvents();
        ASSERT_FALSE(Window()->isVisible()) << "the exit stopped";
        m_app->ExitInstance();
        m_app.reset();
    }

    std::unique_ptr<FolderSaves> m_saves;
};

// Each operation saves each settings file at most once, and a second File > New, which
// changes no setting, saves none. The table of each operation's saves is printed.
TEST_F(SettingsSaves, EachOperationSavesEachFileAtMostOnce)
{
    const std::map<std::string, int> firstStart = SavesOf([this] { Start(); });
    ASSERT_NE(m_app, nullptr);
    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool nothingChanged; // no save at all
    };
    const Step steps[] = {
        {"File > Save As",
         [this]
         {
             m_files.push_back(Path("Saved.pdp"));
             ChooseMenu(ID_PD_FILE_SAVE_AS);
         },
         false},
        {"File > New", [this] { ChooseMenu(ID_PD_FILE_NEW); }, false},
        {"File > New again", [this] { ChooseMenu(ID_PD_FILE_NEW); }, true},
        {"File > Open",
         [this]
         {
             m_files.push_back(Path("Saved.pdp"));
             ChooseMenu(ID_PD_FILE_OPEN);
         },
         false},
        {"File > Open of the open project's file again",
         [this]
         {
             m_files.push_back(Path("Saved.pdp"));
             ChooseMenu(ID_PD_FILE_OPEN);
         },
         false},
        {"first exit", [this] { Exit(); }, false},
        {"start again", [this] { Start(); }, false},
        {"File > New after the start", [this] { ChooseMenu(ID_PD_FILE_NEW); }, false},
        {"File > Open from the start",
         [this]
         {
             m_files.push_back(Path("Saved.pdp"));
             ChooseMenu(ID_PD_FILE_OPEN);
         },
         false},
        {"exit after work", [this] { Exit(); }, false},
        {"start and exit with nothing changed",
         [this]
         {
             Start();
             Exit();
         },
         false},
        // Started by the host tool: the exit gives the host file's keys back.
        {"start from the host tool", [this] { Start({"*"}); }, false},
        {"File > Open started from the host tool", [this] { ASSERT_EQ(m_app->OpenProject(Path("Saved.pdp")), 1); },
         false},
        {"exit started from the host tool", [this] { Exit(); }, false},
    };
    std::cout << "| operation | saves |\n|---|---|\n| first start | " << Text(firstStart) << "|\n";
    for (const char* file : kFiles)
        EXPECT_LE(firstStart.at(file), 1) << "first start: " << file;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        m_boxes.clear();
        const std::map<std::string, int> saves = SavesOf(step.run);
        std::cout << "| " << step.what << " | " << Text(saves) << "|\n";
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        for (const char* file : kFiles)
            EXPECT_LE(saves.at(file), step.nothingChanged ? 0 : 1) << file;
    }
}

} // namespace
