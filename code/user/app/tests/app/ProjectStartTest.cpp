// How a project becomes current beyond New: a protected project asks for its password once,
// and an instruction library named on the command line joins the user's libraries only when
// the user agrees.
#include <shelltest/ShellFixture.h>

#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/commands/PdCommandIds.h>

#include <ui/controls/CDialog.h>
#include <ui/services/ZelPrint.h>

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <cstring>
#include <fstream>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>
#include <iterator>
#include <vector>

namespace
{

using shelltest::ShellFrame;

class ProjectStart : public ShellFrame
{
protected:
    // A project protected by a password, saved under `file`, and then a new project current.
    CString MakeProtectedProject(const char* file, const char* password)
    {
        Start();
        EXPECT_EQ(PRJ_SetPassword(password), 0);
        const CString path = Path(file);
        EXPECT_EQ(PRJ_SaveAs(path.GetString()), 0);
        m_answers.push_back(IDNO); // the new project: the protected one is not saved again
        m_app->OnFileNew();
        m_answers.clear();
        m_boxes.clear();
        return path;
    }

    // Answers the password dialog with a text and OK, or with Cancel (null text).
    void AnswerPassword(const char* text)
    {
        m_dialogs.push_back(
            [text](QWidget* dialog)
            {
                auto* dlg = qobject_cast<QDialog*>(dialog);
                if (!text)
                    return IDCANCEL;
                for (auto* edit : dialog->findChildren<QLineEdit*>())
                    if (ZelGetCtrlId(edit) == 834)
                    {
                        EXPECT_TRUE(edit->isVisibleTo(dialog));
                        edit->setText(QString::fromLatin1(text));
                    }
                for (auto* button : dialog->findChildren<QAbstractButton*>())
                    if (ZelGetCtrlId(button) == IDOK)
                        button->click();
                return dlg->result();
            });
    }

    CString CurrentName()
    {
        CString name;
        unsigned short project = 0;
        if (PRJ_GetCurrentProject(&project) == 0)
            PRJ_GetName(name);
        return name;
    }
};

TEST_F(ProjectStart, AProtectedProjectAsksForItsPasswordOnce)
{
    const CString path = MakeProtectedProject("Locked.pdp", "abcd");
    const CString before = CurrentName();

    // Cancel: the project that was open stays.
    AnswerPassword(nullptr);
    EXPECT_EQ(m_app->OpenProject(path), 0);
    EXPECT_STREQ(CurrentName().GetString(), before.GetString());
    EXPECT_TRUE(m_dialogs.empty());

    // The right password opens it; the dialog comes once.
    AnswerPassword("abcd");
    EXPECT_EQ(m_app->OpenProject(path), 1);
    EXPECT_STREQ(CurrentName().GetString(), "Locked");
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(m_boxes.empty());
}

// The password is checked as the file is read: a wrong one is refused, and the project that
// was open stays open.
TEST_F(ProjectStart, AWrongPasswordIsRefusedAndKeepsTheOpenProject)
{
    const CString path = MakeProtectedProject("Locked.pdp", "abcd");
    const CString before = CurrentName();
    AnswerPassword("wxyz");
    m_answers.push_back(IDOK);
    EXPECT_EQ(m_app->OpenProject(path), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(IDS_PD_OPEN_FAILED).GetString());
    EXPECT_GE(m_boxes[0].text.Find(path), 0);
    unsigned short project = 0;
    EXPECT_EQ(PRJ_GetCurrentProject(&project), 0);
    EXPECT_STREQ(CurrentName().GetString(), before.GetString());
    EXPECT_TRUE(Frame().IsProjectLayout());
}

// A file named on the command line that does not exist is said, and a new project opens.
TEST_F(ProjectStart, AMissingFileNamedIsReportedAndANewProjectOpens)
{
    m_answers.push_back(IDOK);
    Start({Path("Gone.pdp")});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find(Path("Gone.pdp")), 0);
    EXPECT_GE(m_boxes[0].text.Find("does not exist"), 0);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(IDS_PD_OPEN_FAILED).GetString());
    unsigned short project = 0;
    EXPECT_EQ(PRJ_GetCurrentProject(&project), 0);
    EXPECT_TRUE(m_answers.empty());
}

// A later start of the real program, from another working folder, hands its file to the
// running program, which opens it, and ends with 0; one that names a missing file ends
// refused, and the running program says so.
TEST_F(ProjectStart, ALaterStartHandsItsFileToTheRunningProgram)
{
    Start();
    ASSERT_EQ(PRJ_SaveAs(Path("Handed.pdp").GetString()), 0);
    Stop();
    Start();
    ASSERT_STRNE(CurrentName().GetString(), "Handed");
    const auto laterStart = [this](const QString& file, const char* expectName)
    {
        QProcess later;
        later.setWorkingDirectory(QString::fromStdString(m_dir.string()));
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(QStringLiteral(ZEL_BIN_DIR "/Plindora"), {file});
        EXPECT_TRUE(later.waitForStarted(10000));
        // The running program's message loop goes on while the later start runs.
        const QDeadlineTimer deadline(120000);
        while (later.state() != QProcess::NotRunning && !deadline.hasExpired())
        {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            later.waitForFinished(20);
        }
        while ((expectName && CurrentName() != expectName) || (!expectName && m_boxes.empty()))
        {
            if (deadline.hasExpired())
                break;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        return later.exitCode();
    };
    EXPECT_EQ(laterStart(QStringLiteral("Handed.pdp"), "Handed"), 0);
    EXPECT_STREQ(CurrentName().GetString(), "Handed");
    EXPECT_TRUE(m_boxes.empty());

    m_answers.push_back(IDOK);
    EXPECT_EQ(laterStart(QStringLiteral("Gone.pdp"), nullptr), PD_REFUSED_EXIT_CODE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find("Gone.pdp"), 0);
    EXPECT_STREQ(CurrentName().GetString(), "Handed");
}

// "/p" with a project path opens the project and starts the print run on it (its dialog is
// cancelled here); without "/p" no print dialog comes.
TEST_F(ProjectStart, PrintAfterOpenStartsThePrintRun)
{
    Start();
    ASSERT_EQ(PRJ_SaveAs(Path("Press.pdp").GetString()), 0);
    Stop();
    int printDialogs = 0;
    m_dialogs.push_back(
        [&printDialogs](QWidget*)
        {
            ++printDialogs;
            return IDCANCEL;
        });
    Start({"/p", Path("Press.pdp")});
    EXPECT_EQ(printDialogs, 1);
    EXPECT_STREQ(CurrentName().GetString(), "Press");
    Stop();
    Start({Path("Press.pdp")});
    EXPECT_EQ(printDialogs, 1);
    EXPECT_STREQ(CurrentName().GetString(), "Press");
}

// A project in program edit in RUN changes only after that mode ended: a user who keeps it
// (the changes dialog closed without a choice) keeps the project; leaving it lets New go on.
TEST_F(ProjectStart, NewAndCloseLeaveProgramEditInRunFirst)
{
    Start();
    ASSERT_EQ(PRJ_SetName("Running"), 0);
    if (PRJ_SetRunModeEdit(1) != 0 || !PdInRunModeEdit())
        GTEST_SKIP() << "the model takes program edit in RUN only from a controller";
    int changesDialogs = 0;
    auto keep = [&changesDialogs](QWidget*)
    {
        ++changesDialogs;
        return IDCANCEL;
    };
    m_dialogs.push_back(keep);
    m_app->OnFileNew();
    EXPECT_STREQ(CurrentName().GetString(), "Running");
    EXPECT_TRUE(PdInRunModeEdit());
    m_dialogs.push_back(keep);
    EXPECT_EQ(Frame().File().CloseProject(), 0);
    EXPECT_STREQ(CurrentName().GetString(), "Running");
    EXPECT_EQ(changesDialogs, 2);
}

// A library named on the command line: declined, no project at all; accepted but not a
// library, the refusal is reported and the program starts with a new project.
TEST_F(ProjectStart, ALibraryOnTheCommandLineJoinsOnlyWhenTheUserAgrees)
{
    std::ofstream(m_dir / "Conveyor.pdl") << "not a library";
    m_answers.push_back(IDNO);
    Start({Path("Conveyor.pdl")});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find(Path("Conveyor.pdl")), 0);
    unsigned short project = 0;
    EXPECT_NE(PRJ_GetCurrentProject(&project), 0) << "no project, not even a new one";
    Stop();

    m_boxes.clear();
    m_answers.push_back(IDYES);
    m_answers.push_back(IDOK);
    Start({Path("Conveyor.pdl")});
    ASSERT_EQ(m_boxes.size(), 2u) << "the question, then the refusal";
    UserLibRegArray libraries;
    PdReadUserLibraries(libraries);
    for (const UserLibRegEntry& entry : libraries)
        EXPECT_STRNE(entry.m_strPath.GetString(), Path("Conveyor.pdl").GetString());
    EXPECT_EQ(PRJ_GetCurrentProject(&project), 0) << "a new project";
    EXPECT_TRUE(Frame().IsProjectLayout());
}

// Files that cannot be opened, each while the user's project has unsaved changes (a new
// name and another editor): a header of a newer program, and files whose header reads well
// but whose body is cut short or scrambled. The open fails with a message that names the
// file and the reason; the user's project is still open, still changed, in its own editor.
TEST_F(ProjectStart, AFileThatCannotBeOpenedLeavesTheUsersProjectAsItWas)
{
    Start();
    ASSERT_EQ(PRJ_SaveAs(Path("Good.pdp").GetString()), 0);
    std::ifstream in(m_dir / "Good.pdp", std::ios::binary);
    const std::vector<char> good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(good.size(), 128u);

    struct Damage
    {
        const char* file;
        bool headerGood;
        const char* reason; // a part of the message, or null
        std::function<void(std::vector<char>&)> change;
    };
    const Damage damages[] = {
        {"Newer.pdp", false, "newer version",
         [](std::vector<char>& b) { std::copy_n("R99.99\0\0", 8, b.begin() + 4); }},
        {"Cut.pdp", true, nullptr, [](std::vector<char>& b) { b.resize(b.size() - b.size() / 3); }},
        {"Scrambled.pdp", true, nullptr,
         [](std::vector<char>& b)
         {
             for (size_t i = b.size() / 2; i < b.size(); ++i)
                 b[i] = static_cast<char>(b[i] ^ 0x5A);
         }},
    };

    ASSERT_EQ(PRJ_SetName("Mixer"), 0);
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    ASSERT_EQ(PRJ_GetEditor(&editor), 0);
    const PROGRAMMING_EDITOR other =
        editor == PD_EDITOR_FBD ? PD_EDITOR_LAD : PD_EDITOR_FBD; // LAD and FBD: the same mode
    ASSERT_EQ(PRJ_SetEditor(other), 0);
    ASSERT_EQ(PRJ_GetEditor(&editor), 0);
    ASSERT_EQ(editor, other);
    int dirty = 0;
    ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
    ASSERT_EQ(dirty, 1);

    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.file);
        std::vector<char> bytes = good;
        damage.change(bytes);
        std::ofstream(m_dir / damage.file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const CString path = Path(damage.file);
        EXPECT_EQ(PRJ_ValidateProjectFile(path, "") == 0, damage.headerGood);

        m_boxes.clear();
        if (damage.headerGood)
            m_answers.push_back(IDNO); // the changes are not saved now
        m_answers.push_back(IDOK);
        EXPECT_EQ(m_app->OpenProject(path), 0);
        EXPECT_TRUE(m_answers.empty());

        EXPECT_STREQ(CurrentName().GetString(), "Mixer");
        dirty = 0;
        EXPECT_EQ(PRJ_IsDirty(&dirty), 0);
        EXPECT_EQ(dirty, 1);
        PROGRAMMING_EDITOR now = PD_EDITOR_NONE;
        EXPECT_EQ(PRJ_GetEditor(&now), 0);
        EXPECT_EQ(now, other);
        EXPECT_TRUE(Frame().IsProjectLayout());

        ASSERT_FALSE(m_boxes.empty());
        const shelltest::Box& failure = m_boxes.back();
        EXPECT_STREQ(failure.caption.GetString(), PdLoadText(IDS_PD_OPEN_FAILED).GetString());
        EXPECT_GE(failure.text.Find(path), 0) << failure.text.GetString();
        EXPECT_LT(failure.text.Find("Translation Required"), 0) << failure.text.GetString();
        EXPECT_GT(failure.text.GetLength(), path.GetLength() + 10) << failure.text.GetString();
        if (damage.reason)
        {
            EXPECT_GE(failure.text.Find(damage.reason), 0) << failure.text.GetString();
        }
    }

    // The sound file still opens, in place of the user's project.
    m_answers.push_back(IDNO);
    EXPECT_EQ(m_app->OpenProject(Path("Good.pdp")), 1);
    EXPECT_STREQ(CurrentName().GetString(), "Good");
    dirty = 1;
    EXPECT_EQ(PRJ_IsDirty(&dirty), 0);
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(PRJ_GetEditor(&editor), 0);
    EXPECT_NE(editor, other) << "the file's own editor";
}

// A new or opened project's paper is the printer's, read when it is first asked for: the size
// in twips of the printer's page, not the zero of a size never read.
TEST_F(ProjectStart, AProjectsPaperIsThePrintersPage)
{
    Start();
    const CSize paper = ZelGetPaperSize();
    ASSERT_GT(paper.cx, 0);
    const CString path = Path("Paper.pdp");
    ASSERT_EQ(PRJ_SaveAs(path.GetString()), 0);
    m_app->OnFileNew();
    EXPECT_EQ(Frame().File().GetPaperWidth(), static_cast<int>(paper.cx * 1440L / 254));
    EXPECT_EQ(Frame().File().GetPaperHeight(), static_cast<int>(paper.cy * 1440L / 254));
    m_answers.push_back(IDNO);
    EXPECT_EQ(m_app->OpenProject(path), 1);
    EXPECT_EQ(Frame().File().GetPaperWidth(), static_cast<int>(paper.cx * 1440L / 254));
    EXPECT_EQ(Frame().File().GetPaperHeight(), static_cast<int>(paper.cy * 1440L / 254));
}

// Save As starts in the project's own folder; a project never saved starts in the projects
// folder, and when that does not exist (as on a fresh install), in the user's documents
// folder, else the home folder.
TEST_F(ProjectStart, SaveAsProposesTheProjectsFolderOrTheDocumentsFolder)
{
    const std::filesystem::path home = m_dir / "home";
    std::filesystem::create_directories(home);
    SetEnv("HOME", home.string());
    Start();
    std::vector<CString> proposed;
    ZelSetFileDialogRunner(
        [&proposed](ZelFileRequest& request)
        {
            proposed.push_back(request.initialFolder);
            return IDCANCEL;
        });

    m_app->SetProjectDirectory(Path("no-such-folder"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    std::filesystem::create_directories(home / "Documents");
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    m_app->SetProjectDirectory(CString(m_dir.c_str()));
    ChooseMenu(ID_PD_FILE_SAVE_AS);

    std::filesystem::create_directories(m_dir / "plant");
    ASSERT_EQ(PRJ_SaveAs(Path("plant/Line.pdp").GetString()), 0);
    m_app->SetProjectPath(Path("plant/Line.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);

    ASSERT_EQ(proposed.size(), 4u);
    EXPECT_STREQ(proposed[0].GetString(), home.string().c_str());
    EXPECT_STREQ(proposed[1].GetString(), (home / "Documents").string().c_str());
    EXPECT_STREQ(proposed[2].GetString(), m_dir.string().c_str());
    EXPECT_STREQ(proposed[3].GetString(), (m_dir / "plant").string().c_str());
}

// The saves of each hive of a registry folder (a file written in its place or renamed onto it),
// counted from the kernel's notices of the folder, by any process: the program's and its
// connection host's.
class HiveSaves final
{
public:
    explicit HiveSaves(const std::filesystem::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }
    ~HiveSaves() { close(m_fd); }
    HiveSaves(const HiveSaves&) = delete;
    HiveSaves& operator=(const HiveSaves&) = delete;

    // The saves since the last call, by hive, once no save came for a second and a half: a
    // save the operation left for its end of batch, or the host's answer to it, is counted with
    // the operation. The program's events run meanwhile.
    std::map<std::string, int> Take()
    {
        std::map<std::string, int> saves{{"user.reg", 0}, {"machine.reg", 0}, {"classes.reg", 0}};
        auto quietSince = std::chrono::steady_clock::now();
        const auto deadline = quietSince + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(1500) &&
               std::chrono::steady_clock::now() < deadline)
        {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            alignas(inotify_event) char buffer[16384];
            for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;)
                for (char* at = buffer; at < buffer + got;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    if (event->len > 0 && saves.count(event->name) > 0)
                    {
                        ++saves[event->name];
                        quietSince = std::chrono::steady_clock::now();
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            usleep(20000);
        }
        return saves;
    }

private:
    int m_fd;
};

// Each thing a user does saves each hive at most once, in the registry's write batch: the first
// start (the machine's settings excepted, see below), File > New, a project handed over by a
// later start (as a file manager's xdg-open does) that the program has not seen before, Save As
// and the exit; a later start and exit that change nothing save nothing of the machine's
// settings.
TEST_F(ProjectStart, EachOperationSavesEachHiveAtMostOnce)
{
    HiveSaves saves(m_dir / "registry");
    std::vector<std::pair<std::string, std::map<std::string, int>>> counted;
    Start();
    counted.emplace_back("first start", saves.Take());
    // The project to hand over, written by the model alone: the program has not seen it (it is
    // in no list of recent projects), and a new project is current.
    ASSERT_EQ(PRJ_SaveAs(Path("Handed.pdp").GetString()), 0);
    saves.Take();
    m_answers.push_back(IDNO);
    ChooseMenu(ID_PD_FILE_NEW);
    m_answers.clear();
    counted.emplace_back("File > New", saves.Take());

    QProcess later;
    later.setWorkingDirectory(QString::fromStdString(m_dir.string()));
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    later.start(QStringLiteral(ZEL_BIN_DIR "/Plindora"), {QStringLiteral("Handed.pdp")});
    ASSERT_TRUE(later.waitForStarted(10000));
    const QDeadlineTimer deadline(120000);
    while ((later.state() != QProcess::NotRunning || CurrentName() != "Handed") && !deadline.hasExpired())
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        later.waitForFinished(20);
    }
    ASSERT_STREQ(CurrentName().GetString(), "Handed");
    counted.emplace_back("a project handed over", saves.Take());

    m_files.push_back(Path("Saved.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(m_dir / "Saved.pdp"));
    counted.emplace_back("Save As", saves.Take());

    Stop();
    counted.emplace_back("exit", saves.Take());
    Start();
    counted.emplace_back("a later start", saves.Take());
    Stop();
    counted.emplace_back("its exit", saves.Take());

    for (const auto& [operation, hives] : counted)
    {
        std::printf("saves of %-22s user.reg %d, machine.reg %d, classes.reg %d\n", operation.c_str(),
                    hives.at("user.reg"), hives.at("machine.reg"), hives.at("classes.reg"));
        // The first start saves the machine's settings twice: the servers' registration and the
        // access point before the connection host starts (it reads them at its start), then
        // what the rest of the start writes.
        for (const auto& [hive, count] : hives)
            EXPECT_LE(count, operation == "first start" && hive == "machine.reg" ? 2 : 1) << operation << ": " << hive;
    }
    EXPECT_EQ(counted[5].second.at("machine.reg"), 0);
    EXPECT_EQ(counted[6].second.at("machine.reg"), 0);
}

// A later start's file dialogs begin in the last folder used (the newest recent project's), and
// where that folder is gone, in the user's documents folder; never in the folder the program was
// started from.
TEST_F(ProjectStart, ALaterStartProposesTheLastFolderUsedElseTheDocumentsFolder)
{
    const std::filesystem::path home = m_dir / "home";
    std::filesystem::create_directories(home / "Documents");
    SetEnv("HOME", home.string());
    const std::filesystem::path started = m_dir / "launcher";
    std::filesystem::create_directories(started);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(started);
    Start();
    std::filesystem::create_directories(m_dir / "plant");
    const CString project = Path("plant/Line.pdp");
    ASSERT_EQ(PRJ_SaveAs(project.GetString()), 0);
    m_app->GetRecentFiles().Add(project);
    m_app->GetRecentFiles().Save();
    Stop();

    std::vector<CString> proposed;
    // A start as the program's main makes it, without the fixture's project folder.
    auto startAnew = [this, &proposed]
    {
        static int argc = 1;
        static char name[] = "Plindora";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<PdPlindoraApp>(argc, argv, std::vector<CString>{});
        ASSERT_TRUE(m_app->InitInstance());
        if (PdSplashWnd* splash = PdSplashWnd::Current())
            splash->HideSplashScreen();
        QApplication::processEvents();
        ZelSetFileDialogRunner(
            [&proposed](ZelFileRequest& request)
            {
                proposed.push_back(request.initialFolder);
                return IDCANCEL;
            });
        m_answers.push_back(IDNO);
        m_app->OnFileNew();
        ChooseMenu(ID_PD_FILE_SAVE_AS);
    };
    startAnew();
    Stop();
    std::filesystem::remove_all(m_dir / "plant");
    startAnew();
    std::filesystem::current_path(before);

    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_STREQ(proposed[0].GetString(), (m_dir / "plant").string().c_str());
    EXPECT_STREQ(proposed[1].GetString(), (home / "Documents").string().c_str());
}

} // namespace
