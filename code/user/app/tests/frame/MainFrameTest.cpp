// The main program over the real executive: start, New, Compile All with its output lines,
// Save and Save As, Close, reopen from the recent list; the mended behaviours (a failed save
// stops the close, Save keeps the project's own path and letter case, a command's refused
// setter is reported, the controller mode shows "unknown"), and the backup save of a fault
// in a child process.
#include <shelltest/AppDriver.h>

#include <testing/OrdinaryUser.h>
#include <testing/TempDir.h>
#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdAbout.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Eventkeep/Eventkeep.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>
#include <LinkeightInterfaces/CommZelRemote.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>

#include <DataBlockEditor/PdDBDocument.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMainWindow>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

struct Box
{
    CString text;
    CString caption;
    UINT type;
};

class MainFrame : public ::testing::Test, protected PlindoraAppDriver
{
protected:
    void SetUp() override
    {
        // A death test's child ends without TearDown: its folder carries the parent's number
        // and goes with the parent's.
        const bool child = ::testing::internal::InDeathTestChild();
        m_dir = zeltest::SocketFolderBase() /
                ("zel-frame-" + std::to_string(child ? getppid() : getpid()) + "-" +
                 zeltest::ShortName(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 (child ? "-child" : ""));
        fs::create_directories(m_dir);
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        m_old = ZelSetModalRunner({[](QWidget*) { return IDCANCEL; },
                                   [this](const CString& text, const CString& caption, UINT type)
                                   {
                                       m_boxes.push_back({text, caption, type});
                                       if (m_answers.empty())
                                       {
                                           ADD_FAILURE() << "unexpected message box: " << text.GetString();
                                           return IDCANCEL;
                                       }
                                       const int answer = m_answers.front();
                                       m_answers.pop_front();
                                       return answer;
                                   }});
        m_oldFiles = ZelSetFileDialogRunner(
            [this](ZelFileRequest& request)
            {
                if (m_files.empty())
                    return IDCANCEL;
                request.path = m_files.front();
                m_files.pop_front();
                return IDOK;
            });
    }

    void TearDown() override
    {
        Stop();
        ZelSetModalRunner(m_old);
        ZelSetFileDialogRunner(m_oldFiles);
        zeltest::RemoveTree(m_dir);
        zeltest::RemoveTree(m_dir.string() + "-child");
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
    }

    // Clicks the toolbar button of a command, as the user does.
    void ClickToolBar(UINT nID)
    {
        QToolBar* bar = Frame().GetStandardToolBar();
        for (QAction* action : bar->actions())
            if (action->property("zelCmd").isValid() && action->property("zelCmd").toUInt() == nID)
            {
                QWidget* button = bar->widgetForAction(action);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << "no toolbar button for " << nID;
    }

    // Chooses a menu entry of a command (the menu bar's action).
    void ChooseMenu(UINT nID)
    {
        Frame().UpdateCommandUI();
        for (QAction* action : Frame().FindActions(nID))
            if (!action->parent() || !qobject_cast<QToolBar*>(action->parent()))
            {
                ASSERT_TRUE(action->isEnabled()) << nID;
                action->trigger();
                return;
            }
        FAIL() << "no menu entry for " << nID;
    }

    std::vector<CString> OutputLines()
    {
        std::vector<CString> lines;
        PdOutputWindow& output = Frame().GetOutputWindow();
        for (int i = 0; i < output.GetLineCount(); ++i)
            lines.push_back(output.GetLine(i));
        return lines;
    }

    static bool Contains(const std::vector<CString>& lines, const CString& text)
    {
        for (const CString& line : lines)
            if (line.Find(text) >= 0)
                return true;
        return false;
    }

    CString Title() { return ZelCString(Window()->windowTitle()); }

    // The program started by hand in a death test's child, which leaves with exit code 2 where
    // the start does not happen: a child's failed assertion would say nothing the parent sees.
    void StartInDeathChild()
    {
        static int argc = 1;
        static char name[] = "Plindora";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<PdPlindoraApp>(argc, argv, std::vector<CString>());
        if (!m_app->InitInstance())
        {
            std::fprintf(stderr, "the start did not happen (exit code %d)\n", m_app->GetExitCode());
            std::fflush(nullptr);
            ::_exit(2);
        }
    }

    ZelModalRunner m_old;
    ZelFileDialogRunner m_oldFiles;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
    std::deque<CString> m_files;
};

TEST_F(MainFrame, NewCompileAllSaveCloseAndReopenFromTheRecentList)
{
    // Started with an empty recent list, whatever earlier tests left there: the menus then
    // built hold the blank entry of an empty list, which must not stand in for the first file.
    Start();
    while (m_app->GetRecentFiles().GetCount() > 0)
        m_app->GetRecentFiles().Remove(0);
    Stop();
    Start();
    ASSERT_EQ(m_app->GetRecentFiles().GetCount(), 0);
    EXPECT_TRUE(Frame().IsProjectLayout());
    EXPECT_NE(Title().Find("Verrick-Plindora - Project"), -1) << Title().GetString();

    ClickToolBar(ID_PD_PLC_COMPILE_ALL);
    const std::vector<CString> lines = OutputLines();
    EXPECT_TRUE(Contains(lines, PdLoadText(11076))) << "no start line";
    EXPECT_TRUE(Contains(lines, "(OB1)")) << "no line of the main program";
    EXPECT_TRUE(Contains(lines, "Block size = ")) << "no size line";
    EXPECT_TRUE(Contains(lines, "Total errors: 0")) << "no summary";
    EXPECT_FALSE(Frame().GetOutputWindow().GetDock()->isHidden());
    EXPECT_GT(Frame().Plc().GetProgramSize(), 0);

    // Save of a project with the default name asks for a name (Save As).
    m_files.push_back(Path("Line3.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE);
    ASSERT_TRUE(fs::exists(m_dir / "Line3.pdp"));
    EXPECT_NE(Title().Find("Line3"), -1);
    EXPECT_STREQ(m_app->GetRecentFiles().GetAt(0).GetString(), Path("Line3.pdp").GetString());

    ChooseMenu(ID_PD_FILE_CLOSE);
    EXPECT_FALSE(Frame().IsProjectLayout());
    unsigned short project = 0;
    EXPECT_EQ(PRJ_GetCurrentProject(&project), PD_NO_PROJECT);
    EXPECT_STREQ(Title().GetString(), "Verrick-Plindora");

    ChooseMenu(ID_PD_FILE_MRU_FIRST);
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    EXPECT_NE(Title().Find("Line3"), -1);
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Line3.pdp").GetString());
    EXPECT_TRUE(m_boxes.empty());
}

// A settings file replaced with random bytes (the class registry, the user's and the
// machine's settings) does not end the start: the file is kept aside under a name of its own,
// the output window names it, the hive starts as at a first start (the servers registered
// again), and the program compiles.
TEST_F(MainFrame, AStartWithADamagedSettingsFileKeepsItAsideAndStarts)
{
    const char* given = std::getenv("ZEL_REGISTRY_DIR");
    ASSERT_TRUE(given != nullptr && *given != '\0');
    const fs::path folder = given;
    std::string random(4096, '\0');
    unsigned state = 12345;
    for (char& c : random)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    const struct
    {
        const char* file;
        UINT text;
    } hives[] = {{"classes.reg", 4794}, {"user.reg", 4793}};
    for (const auto& hive : hives)
    {
        SCOPED_TRACE(hive.file);
        Start();
        Stop();
        const fs::path file = folder / hive.file;
        ASSERT_TRUE(fs::exists(file));
        zeltest::WriteFileBytes(file, random);
        // What a new process of the program reads.
        ZelRegistryResetForTests();
        Start();
        fs::path kept;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(std::string(hive.file) + ".damaged-", 0) == 0)
                kept = entry.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(zeltest::ReadFileBytes(kept), random);
        CString said;
        said.Format(PdLoadText(hive.text).GetString(), file.c_str());
        CString keptAs;
        keptAs.Format(PdLoadText(4796).GetString(), kept.c_str());
        EXPECT_TRUE(Contains(OutputLines(), said)) << said.GetString();
        EXPECT_TRUE(Contains(OutputLines(), keptAs)) << keptAs.GetString();
        EXPECT_FALSE(Frame().GetOutputWindow().GetDock()->isHidden());
        // The servers are there again, and the hive is sound.
        CLSID host{};
        std::string program;
        EXPECT_EQ(ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &host), S_OK);
        EXPECT_EQ(ZelGetLocalServerPath(host, &program), S_OK);
        ClickToolBar(ID_PD_PLC_COMPILE_ALL);
        EXPECT_TRUE(Contains(OutputLines(), "Total errors: 0"));
        Stop();
        EXPECT_TRUE(ZelRegistryTakeDamagedHives().empty());
        fs::remove(kept);
    }
    EXPECT_TRUE(m_boxes.empty());
}

// The machine's settings are read once a process: a start of a process of its own meets the
// damaged file, keeps it aside, says so and starts with the machine's first settings.
TEST_F(MainFrame, AStartWithADamagedMachineFileKeepsItAsideAndStarts)
{
    const char* given = std::getenv("ZEL_REGISTRY_DIR");
    ASSERT_TRUE(given != nullptr && *given != '\0');
    const std::string shared = given;
    // The settings in a folder of their own: a connection host of an earlier test that is still
    // ending writes the shard's machine file, and would write over the damaged one.
    fs::path folder = shared;
    if (!::testing::internal::InDeathTestChild())
    {
        folder /= "damaged-machine";
        fs::create_directories(folder);
        ::setenv("ZEL_REGISTRY_DIR", folder.c_str(), 1);
    }
    const fs::path file = folder / "machine.reg";
    const std::string random = "\x9c\x01 machine settings of random bytes \xfe\xff\x00\x13";
    if (!::testing::internal::InDeathTestChild())
        zeltest::WriteFileBytes(file, random);
    const auto start = [&]
    {
        // The start by hand: a child's failed assertion would say nothing the parent sees.
        StartInDeathChild();
        fs::path kept;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("machine.reg.damaged-", 0) == 0 &&
                zeltest::ReadFileBytes(entry.path()) == random)
                kept = entry.path();
        CString said;
        said.Format(PdLoadText(4793).GetString(), file.c_str());
        CString keptAs;
        keptAs.Format(PdLoadText(4796).GetString(), kept.c_str());
        const bool told = !kept.empty() && Contains(OutputLines(), said) && Contains(OutputLines(), keptAs);
        const bool started = Frame().GetWidget()->isVisible();
        CLSID host{};
        const bool registered = ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &host) == S_OK;
        std::fprintf(stderr, "kept %s, told %d, started %d, registered %d\n", kept.c_str(), told, started, registered);
        std::fflush(nullptr);
        ::_exit(told && started && registered ? 0 : 1);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
    ::setenv("ZEL_REGISTRY_DIR", shared.c_str(), 1);
    bool found = false;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("machine.reg.damaged-", 0) == 0)
        {
            EXPECT_EQ(zeltest::ReadFileBytes(entry.path()), random);
            found = true;
        }
    EXPECT_TRUE(found);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A class registry of random bytes in a settings folder the user cannot write (a user who is
// not root: root writes any folder) cannot be set aside. The start goes on all the same, with
// no message box: the servers are registered in memory for this run, as at a first start, the
// output window names the damaged file and why it cannot be set aside, and the file stays as
// it was.
TEST_F(MainFrame, AStartWithADamagedClassRegistryInAFolderItCannotWriteStarts)
{
    // The home of the user is made by the parent; the child, which runs this test again, finds
    // it through the environment.
    std::unique_ptr<zeltest::OrdinaryUserHome> home;
    if (!::testing::internal::InDeathTestChild())
    {
        home = std::make_unique<zeltest::OrdinaryUserHome>();
        ::setenv("ZEL_TEST_CLOSED_HOME", home->Path().c_str(), 1);
    }
    const fs::path base = std::getenv("ZEL_TEST_CLOSED_HOME");
    const fs::path folder = base / "config" / "zelkor";
    const fs::path file = folder / "classes.reg";
    std::string random(4096, '\0');
    unsigned state = 4242;
    for (char& c : random)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    if (!::testing::internal::InDeathTestChild())
    {
        fs::create_directories(folder);
        zeltest::WriteFileBytes(file, random);
        home->Give(base);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    const auto start = [&]
    {
        // The start by hand, as the user: a child's failed assertion would say nothing the
        // parent sees.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(zeltest::kOrdinaryGid) != 0 ||
                                 ::setuid(zeltest::kOrdinaryUid) != 0))
            ::_exit(3);
        ::setenv("HOME", base.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (base / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
        ::unsetenv("ZEL_REGISTRY_DIR");
        StartInDeathChild();
        bool told = false;
        for (const CString& line : OutputLines())
            told = told || (line.Find(file.c_str()) >= 0 && line.Find("cannot be set aside") >= 0);
        const bool started = Frame().GetWidget()->isVisible();
        CLSID host{};
        const bool registered = ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &host) == S_OK;
        for (const CString& line : OutputLines())
            std::fprintf(stderr, "output: %s\n", line.GetString());
        for (const auto& box : m_boxes)
            std::fprintf(stderr, "box: %s\n", box.text.GetString());
        std::fprintf(stderr, "told %d, started %d, registered %d\n", told, started, registered);
        std::fflush(nullptr);
        ::_exit(told && started && registered && m_boxes.empty() ? 0 : 1);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
    ::chmod(folder.c_str(), 0755);
    ::unsetenv("ZEL_TEST_CLOSED_HOME");
    EXPECT_EQ(zeltest::ReadFileBytes(file), random);
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != file)
            others.push_back(entry.path().filename().string());
    EXPECT_TRUE(others.empty()) << (others.empty() ? std::string() : others.front());
}

// A runtime folder too deep for the sockets gives way to the one in the user's cache: the
// connection host starts there and the program compiles. With a home as deep, the start's line
// on the connection host begins with what to set.
TEST_F(MainFrame, ARuntimeFolderTooDeepForTheSocketsGivesWayOrIsTold)
{
    const fs::path deep = m_dir / std::string(60, 'r') / std::string(60, 's');
    fs::create_directories(deep);
    fs::create_directories(m_dir / "h");
    zeltest::ScopedEnv runtime("XDG_RUNTIME_DIR", deep.string());
    zeltest::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    {
        zeltest::ScopedEnv home("HOME", (m_dir / "h").string());
        Start();
        EXPECT_FALSE(Contains(OutputLines(), "connection host"));
        ClickToolBar(ID_PD_PLC_COMPILE_ALL);
        EXPECT_TRUE(Contains(OutputLines(), "Total errors: 0"));
        EXPECT_TRUE(fs::is_directory(m_dir / "h" / ".cache/zelkor/run"));
        Stop();
    }
    zeltest::ScopedEnv home("HOME", deep.string());
    Start();
    CString said;
    said.Format(PdLoadText(4767).GetString(), "Set XDG_RUNTIME_DIR to a shorter folder of your own");
    EXPECT_TRUE(Contains(OutputLines(), said)) << said.GetString();
    EXPECT_TRUE(m_boxes.empty());
}

// With the runtime folder and the cache both too deep for the sockets, the connection host does
// not start, and every command that needs it says why as the start did (what to set first),
// in its message or its output line: none ends in an internal error.
TEST_F(MainFrame, EveryCommandThatNeedsTheConnectionHostSaysWhyItDidNotStart)
{
    const fs::path deep = m_dir / std::string(60, 'r') / std::string(60, 's');
    fs::create_directories(deep);
    zeltest::ScopedEnv runtime("XDG_RUNTIME_DIR", deep.string());
    zeltest::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    zeltest::ScopedEnv home("HOME", deep.string());
    Start();
    const CString why("Set XDG_RUNTIME_DIR to a shorter folder of your own");
    ASSERT_TRUE(Contains(OutputLines(), why)) << "the start's line";
    // The dialogs the commands open are gone on with: their OK (or default) button pressed, as
    // the user presses it to run what the dialog does.
    std::vector<std::string> dialogs;
    ZelModalRunner runner = ZelSetModalRunner({});
    // What a dialog shows of its own (the up/down dialog tells its end in its window).
    const auto shown = [](QWidget* dialog)
    {
        std::string all;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            all += label->text().toStdString() + " ";
        for (QPlainTextEdit* edit : dialog->findChildren<QPlainTextEdit*>())
            all += edit->toPlainText().toStdString() + " ";
        return all;
    };
    runner.runDialog = [&dialogs, &shown, why](QWidget* dialog)
    {
        auto* d = qobject_cast<QDialog*>(dialog);
        QPushButton* press = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isEnabled() && (ZelGetCtrlId(b) == IDOK || (press == nullptr && b->isDefault())))
                press = b;
        if (press != nullptr && dialogs.size() < 20)
            press->click();
        QCoreApplication::processEvents();
        // A dialog still open after its button tells its end in its window: it is waited for.
        if (dialog->isVisible())
            static_cast<void>(
                QTest::qWaitFor([&] { return shown(dialog).find(why.GetString()) != std::string::npos; }, 20000));
        dialogs.push_back(dialog->windowTitle().toStdString() + ": " + shown(dialog));
        return d != nullptr && d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    // Every question is answered so that the command goes on: Yes, OK, and No to saving first.
    runner.messageBox = [this](const CString& text, const CString& caption, UINT type)
    {
        m_boxes.push_back({text, caption, type});
        switch (type & 0x0F)
        {
        case MB_YESNOCANCEL:
            return IDNO;
        case MB_YESNO:
            return IDYES;
        default:
            return IDOK;
        }
    };
    ZelSetModalRunner(runner);
    const struct
    {
        const char* name;
        UINT command;
    } commands[] = {{"Compile", ID_PD_PLC_COMPILE},
                    {"Compile All", ID_PD_PLC_COMPILE_ALL},
                    {"Download", ID_PD_DOWNLOAD},
                    {"Upload", ID_PD_UPLOAD},
                    {"RUN", ID_PD_PLC_RUN},
                    {"STOP", ID_PD_PLC_STOP},
                    {"Information", ID_PD_PLC_INFORMATION},
                    {"Clear", ID_PD_PLC_CLEAR},
                    {"Power-up reset", ID_PD_PLC_POWER_UP_RESET},
                    {"Program memory cartridge", ID_PD_PLC_PROGRAM_CARTRIDGE},
                    {"Erase memory cartridge", ID_PD_PLC_ERASE_CARTRIDGE},
                    {"Data block from RAM", ID_PD_PLC_DB_FROM_RAM},
                    {"Time of day clock", ID_PD_PLC_CLOCK},
                    {"Compare", ID_PD_PLC_COMPARE},
                    {"Controller type", ID_PD_PLC_TYPE},
                    {"Program status", ID_PD_DEBUG_PROGRAM_STATUS},
                    {"Chart status", ID_PD_DEBUG_CHART_STATUS},
                    {"Communications", ID_PD_TOOLS_COMMUNICATIONS}};
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.name);
        Frame().GetOutputWindow().Clear();
        m_boxes.clear();
        ChooseMenu(c.command);
        QCoreApplication::processEvents();
        std::string said;
        for (const Box& box : m_boxes)
            said += std::string(box.text.GetString()) + " | ";
        for (const CString& line : OutputLines())
            said += std::string(line.GetString()) + " / ";
        for (const std::string& title : dialogs)
            said += "[" + title + "] ";
        dialogs.clear();
        std::printf("%s: %s\n", c.name, said.c_str());
        EXPECT_EQ(said.find("Internal error"), std::string::npos) << said;
        EXPECT_NE(said.find(why.GetString()), std::string::npos) << said;
    }
}

// A data block that holds values compiles without errors, and its size and error count land in
// their own places of the output line.
TEST_F(MainFrame, CompileAllOfADataBlockWithValuesReportsItsSizeAndNoErrors)
{
    Start();
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5\r\nVW2 1000, 2000\r\nVD8 3.5\r\n"), 0);

    ClickToolBar(ID_PD_PLC_COMPILE_ALL);
    const std::vector<CString> lines = OutputLines();
    bool sizeLine = false;
    for (const CString& line : lines)
    {
        unsigned size = 0;
        unsigned errors = 0;
        if (std::sscanf(line.GetString(), "Block size = %u (words), %u errors", &size, &errors) == 2)
        {
            sizeLine = true;
            EXPECT_EQ(errors, 0u) << line.GetString();
        }
    }
    EXPECT_TRUE(sizeLine) << "no data block size line";
    EXPECT_TRUE(Contains(lines, "Total errors: 0")) << "the data block was counted as failed";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainFrame, StartWithAPathOpensIt)
{
    Start();
    m_files.push_back(Path("Mixer.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    Stop();
    Start({Path("Mixer.pdp")});
    EXPECT_NE(Title().Find("Mixer"), -1) << Title().GetString();
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Mixer.pdp").GetString());
}

TEST_F(MainFrame, AFailedSaveStopsTheCloseAndKeepsTheProject)
{
    Start();
    ASSERT_EQ(PRJ_SetDirty(1), 0);
    // Yes to the save question; the chosen folder does not exist, so the save fails.
    m_answers = {IDYES, IDOK};
    m_files.push_back(Path("missing/Line.pdp"));
    ChooseMenu(ID_PD_FILE_CLOSE);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_STREQ(m_boxes[1].caption.GetString(), PdLoadText(IDS_PD_FILE_FAILED).GetString());
    unsigned short project = 0;
    EXPECT_EQ(PRJ_GetCurrentProject(&project), 0) << "the project was closed after a failed save";
    EXPECT_TRUE(Frame().IsProjectLayout());
    int dirty = 0;
    ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
    EXPECT_EQ(dirty, 1);
}

TEST_F(MainFrame, AForcedExitAsksToSaveWithoutCancel)
{
    Start();
    for (const BOOL forced : {FALSE, TRUE})
    {
        SCOPED_TRACE(forced);
        m_app->SetForcedExit(forced);
        ASSERT_EQ(PRJ_SetDirty(1), 0);
        m_boxes.clear();
        // No: the project closes unsaved; a new one is made for the next round.
        m_answers = {IDNO};
        ChooseMenu(ID_PD_FILE_CLOSE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].type & 0x0F, forced ? UINT(MB_YESNO) : UINT(MB_YESNOCANCEL));
        ChooseMenu(ID_PD_FILE_NEW);
    }
    m_app->SetForcedExit(FALSE);
}

TEST_F(MainFrame, SaveUsesTheProjectsOwnPathAndCase)
{
    Start();
    m_files.push_back(Path("Other.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    m_files.push_back(Path("MixedCase.PDP"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    // Another project becomes the newest entry of the recent list.
    m_app->GetRecentFiles().Add(Path("Other.pdp"));
    const auto otherTime = fs::last_write_time(m_dir / "Other.pdp");
    ASSERT_EQ(PRJ_SetDirty(1), 0);
    fs::remove(m_dir / "MixedCase.PDP");
    QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    if (!fs::exists(m_dir / "MixedCase.PDP"))
        ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(fs::exists(m_dir / "MixedCase.PDP"));
    EXPECT_FALSE(fs::exists(m_dir / "mixedcase.pdp"));
    EXPECT_EQ(fs::last_write_time(m_dir / "Other.pdp"), otherTime);
    EXPECT_STREQ(m_app->GetRecentFiles().GetAt(0).GetString(), Path("MixedCase.PDP").GetString());
}

TEST_F(MainFrame, ARefusedSetterInACommandIsReportedAndTheProgramGoesOn)
{
    Start();
    Frame().BindCommand(0x7F01, [] { throw static_cast<long>(0xA0000712); });
    m_answers = {IDOK};
    EXPECT_TRUE(Frame().RouteCommand(0x7F01));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_app->GetReportedExceptionCount(), 0);
}

TEST_F(MainFrame, AFailedModeQueryShowsUnknown)
{
    Start();
    Frame().ShowStatusPanes();
    Frame().CheckConnectionStatus();
    EXPECT_STREQ(Frame().GetPaneTextById(ID_PD_PANE_MODE).GetString(), "unknown");
}

TEST_F(MainFrame, TheOutputWindowsLinesGoToTheClipboard)
{
    Start();
    ClickToolBar(ID_PD_PLC_COMPILE_ALL);
    ASSERT_GT(Frame().GetOutputWindow().GetLineCount(), 3);
    EXPECT_TRUE(Frame().RouteCommand(ID_PD_OUTPUT_COPY_ALL)); // the context menu's entry
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), Frame().GetOutputWindow().GetLineCount());
    // Clearing empties the window; a second show of an empty log adds nothing.
    EXPECT_TRUE(Frame().RouteCommand(ID_PD_OUTPUT_CLEAR));
    EXPECT_EQ(Frame().GetOutputWindow().GetLineCount(), 0);
    Frame().GetOutputWindow().ShowLog();
    EXPECT_EQ(Frame().GetOutputWindow().GetLineCount(), 0);
}

// A handler that throws an internal error ends the program with the backup save.
void RunFaultingProgram(const std::string& dir)
{
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    ZelSetModalRunner({[](QWidget*) { return IDCANCEL; }, [](const CString&, const CString&, UINT) { return IDOK; }});
    ZelSetFileDialogRunner(
        [dir](ZelFileRequest& request)
        {
            request.path = CString((dir + "/Line.pdp").c_str());
            return IDOK;
        });
    static int argc = 1;
    static char name[] = "Plindora";
    static char* argv[] = {name, nullptr};
    PdPlindoraApp app(argc, argv, {});
    if (!app.InitInstance())
        std::exit(98);
    CMainFrame* frame = app.GetMainFrame();
    frame->RouteCommand(ID_PD_FILE_SAVE_AS);
    frame->BindCommand(0x7F02, [] { throw static_cast<long>(0xE0000AF0); });
    frame->PostMessage(WM_COMMAND, 0x7F02, 0);
    // The message loop: the posted command faults inside it.
    QApplication::exec();
    std::exit(app.ExitInstance() == 0 ? 0 : 99);
}

TEST_F(MainFrame, AFaultWritesTheBackupAndEndsNonZero)
{
    // The child runs this test again in a process of its own: it finds the parent's folder
    // in the environment (a folder of this process only, as other test runs share the
    // machine).
    const char* given = std::getenv("ZEL_FAULT_TEST_DIR");
    const fs::path dir = ::testing::internal::InDeathTestChild() && given
                             ? fs::path(given)
                             : fs::temp_directory_path() / ("zel-frame-fault-" + std::to_string(getpid()));
    if (!::testing::internal::InDeathTestChild())
    {
        setenv("ZEL_FAULT_TEST_DIR", dir.c_str(), 1);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    EXPECT_EXIT(RunFaultingProgram(dir.string()), ::testing::ExitedWithCode(PD_FAULT_EXIT_CODE), "");
    EXPECT_TRUE(fs::exists(dir / "Line.pdp"));
    EXPECT_TRUE(fs::exists(dir / "Line_back.pdp"));

    // The fault exit leaves the lock file beside the project. The next open sees it as this
    // user's program that ended: it asks about no other program and takes the lock file over.
    const fs::path marker = dir / ".~lock.Line.pdp#";
    ASSERT_TRUE(fs::exists(marker)) << "the fault exit removes no lock file";
    std::string left;
    std::getline(std::ifstream(marker), left);
    EXPECT_EQ(left.find(", process " + std::to_string(getpid())), std::string::npos) << left;
    Start();
    m_files.push_back(CString((dir / "Line.pdp").c_str()));
    ChooseMenu(ID_PD_FILE_OPEN);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), (dir / "Line.pdp").c_str());
    std::string now;
    std::getline(std::ifstream(marker), now);
    EXPECT_NE(now.find(", process " + std::to_string(getpid())), std::string::npos) << now;
    Stop();
    fs::remove_all(dir);
    unsetenv("ZEL_FAULT_TEST_DIR");
}

TEST_F(MainFrame, TheBackupGoesToTheUsersDataFolderWhenTheProjectFolderTakesNoFile)
{
    Start();
    // A "folder" that is a file takes no file, whoever runs the test.
    std::ofstream(m_dir / "notafolder") << "x";
    m_app->SetProjectPath(Path("notafolder/Line.pdp"));
    const CString backup = m_app->GetBackupPath("Line");
    EXPECT_EQ(backup.Find(CString((m_dir / "data" / "Plindora").c_str())), 0) << backup.GetString();
    EXPECT_NE(backup.Find("/Line_back.pdp"), -1);
    m_app->SetProjectPath(Path("Line.pdp"));
    EXPECT_STREQ(m_app->GetBackupPath("Line").GetString(), Path("Line_back.pdp").GetString());

    // A link, a FIFO or another user's file at the backup's name is left as it is: the backup
    // takes the next free name, and the save never writes through the link.
    std::ofstream(m_dir / "victim.txt") << "victim";
    fs::create_symlink(m_dir / "victim.txt", m_dir / "Line_back.pdp");
    EXPECT_STREQ(m_app->GetBackupPath("Line").GetString(), Path("Line_back-2.pdp").GetString());
    ASSERT_EQ(::mkfifo((m_dir / "Line_back-2.pdp").c_str(), 0600), 0);
    if (::geteuid() == 0)
    {
        std::ofstream(m_dir / "Line_back-3.pdp") << "theirs";
        ASSERT_EQ(::chown((m_dir / "Line_back-3.pdp").c_str(), 65534, 65534), 0);
        EXPECT_STREQ(m_app->GetBackupPath("Line").GetString(), Path("Line_back-4.pdp").GetString());
    }
    else
    {
        EXPECT_STREQ(m_app->GetBackupPath("Line").GetString(), Path("Line_back-3.pdp").GetString());
    }
    ASSERT_EQ(PRJ_SaveAs(m_app->GetBackupPath("Line").GetString()), 0);
    std::string victim;
    std::getline(std::ifstream(m_dir / "victim.txt"), victim);
    EXPECT_EQ(victim, "victim");
    EXPECT_TRUE(fs::is_symlink(m_dir / "Line_back.pdp"));
}

} // namespace

namespace
{

TEST_F(MainFrame, MenusTakeTheirTextsByCommandId)
{
    Start();
    QMenu menu;
    QMenu* known = menu.addMenu(QStringLiteral("***&View and more"));
    QMenu* unknown = menu.addMenu(QStringLiteral("***Nothing Known"));
    QAction* save = known->addAction(QStringLiteral("***"));
    save->setProperty("zelCmd", ID_PD_FILE_SAVE);
    QAction* stranger = unknown->addAction(QStringLiteral("***"));
    stranger->setProperty("zelCmd", 0x7F10u);
    Frame().TranslateMenu(&menu);
    EXPECT_EQ(known->title(), ZelQString(PdLoadText(4166)));
    EXPECT_EQ(unknown->title(), QStringLiteral("***"));
    EXPECT_EQ(save->text(), ZelQString(PdLoadText(4149)));
    EXPECT_EQ(stranger->text(), QStringLiteral("***"));
    CString text;
    EXPECT_EQ(Frame().GetCommandText(0x7F10, 0, text), 0);
    EXPECT_STREQ(text.GetString(), "*********");
    // The menu bar the user sees holds no placeholder.
    for (QAction* top : Window()->menuBar()->actions())
    {
        EXPECT_FALSE(top->text().startsWith(QStringLiteral("***"))) << top->text().toStdString();
        for (QAction* entry : top->menu()->actions())
            EXPECT_FALSE(entry->text().startsWith(QStringLiteral("***"))) << entry->text().toStdString();
    }
}

TEST_F(MainFrame, ReturnOnAnOutputLineGoesToItsPlace)
{
    Start();
    PdOutputWindow& output = Frame().GetOutputWindow();
    LOG_SendInfo("an information line");
    LOG_SendDBEvent(static_cast<LONG>(0xA0000134), Pd_ID(5000, 0, 1, GUID_NULL), "DataBlock", 2, 0);
    output.ShowLog();
    ASSERT_EQ(output.GetLineCount(), 2);
    QListWidget* list = output.GetList().GetList();
    // An information line leads nowhere.
    output.GetList().SetCurSel(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(m_boxes.empty());
    // A data-block line brings the data block editor forward with the line's page.
    output.GetList().SetCurSel(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(m_boxes.empty());
    PdPlindoraApp* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp());
    ASSERT_NE(app, nullptr);
    EXPECT_NE(dynamic_cast<PdDBDocument*>(app->GetEditorDocument(1)), nullptr) << "the data block editor is open";
}

// The splash covers the main frame's coming up and is gone once the main window shows: it
// never stands over the editors the start opens.
TEST_F(MainFrame, TheSplashShowsWhileTheFrameComesUpAndGoesWhenTheMainWindowShows)
{
    struct Watch final : QObject
    {
        // Each window's showing and hiding in turn: whether it was the splash, whether it showed.
        std::vector<std::pair<QWidget*, std::pair<bool, bool>>> seen;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && object->isWidgetType())
                if (auto* w = static_cast<QWidget*>(object); w->isWindow())
                    seen.push_back({w, {w->windowType() == Qt::SplashScreen, event->type() == QEvent::Show}});
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    Start();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(PdSplashWnd::Current(), nullptr);
    auto at = [&](auto match)
    {
        for (size_t i = 0; i < watch.seen.size(); ++i)
            if (match(watch.seen[i]))
                return static_cast<int>(i);
        return -1;
    };
    const int splashShown = at([](const auto& e) { return e.second.first && e.second.second; });
    const int splashHidden = at([](const auto& e) { return e.second.first && !e.second.second; });
    const int mainShown = at([this](const auto& e) { return e.first == Window() && e.second.second; });
    ASSERT_GE(splashShown, 0) << "the splash showed";
    ASSERT_GE(mainShown, 0);
    EXPECT_LT(splashShown, mainShown) << "the splash shows while the frame comes up";
    EXPECT_GT(splashHidden, mainShown) << "and goes when the main window shows";
}

TEST_F(MainFrame, TheSplashGoesAtTheFirstClickAndEatsIt)
{
    Start();
    int clicks = 0;
    Frame().BindCommand(0x7F11, [&clicks] { ++clicks; });
    QToolBar* bar = Frame().GetStandardToolBar();
    QAction* action = bar->addAction(QStringLiteral("probe"));
    action->setProperty("zelCmd", 0x7F11u);
    QObject::connect(action, &QAction::triggered, [this] { Frame().RouteCommand(0x7F11); });
    PdSplashWnd::ShowSplashScreen(&Frame(), TRUE);
    ASSERT_NE(PdSplashWnd::Current(), nullptr);
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(PdSplashWnd::Current(), nullptr);
    EXPECT_EQ(clicks, 0) << "the click that closed the splash reached the program";
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace
{

TEST_F(MainFrame, PromptsAndToolTipsByCommand)
{
    Start();
    EXPECT_STREQ(Frame().GetToolTipText(ID_PD_PLC_COMPILE_ALL).GetString(), PdLoadText(4617).GetString());
    EXPECT_TRUE(Frame().GetToolTipText(ID_PD_FILE_SAVE_AS).IsEmpty());
    Frame().OnSetMessageString(ID_PD_FILE_OPEN);
    EXPECT_STREQ(Frame().GetMessageText().GetString(), PdLoadText(4388).GetString());
    EXPECT_EQ(Frame().OnSetMessageString(12220), ID_PD_FILE_OPEN);
    EXPECT_STREQ(Frame().GetMessageText().GetString(), PdLoadText(12220).GetString());
    // The toolbar shows pictures and tips, never a command's number.
    for (QAction* action : Frame().GetStandardToolBar()->actions())
    {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_FALSE(action->toolTip().isEmpty());
        bool number = false;
        action->text().toUInt(&number);
        EXPECT_FALSE(number) << action->text().toStdString();
    }
}

} // namespace

namespace
{

TEST_F(MainFrame, AFailedSaveStopsTheExitAndTheOpenToo)
{
    Start();
    m_files.push_back(Path("Other.pdp"));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(m_dir / "Other.pdp"));
    ChooseMenu(ID_PD_FILE_NEW);
    Window()->show();
    struct Case
    {
        const char* what;
        std::function<void()> ask;
    } const cases[] = {
        {"exit", [this] { ChooseMenu(ID_PD_APP_EXIT); }},
        {"open", [this] { m_app->OpenProject(Path("Other.pdp")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(PRJ_SetDirty(1), 0);
        m_boxes.clear();
        // Yes to the save question; the chosen folder does not exist, so the save fails.
        m_answers = {IDYES, IDOK};
        m_files.push_back(Path("missing/Line.pdp"));
        c.ask();
        QApplication::processEvents();
        EXPECT_EQ(m_boxes.size(), 2u);
        EXPECT_TRUE(Window()->isVisible());
        CString name;
        ASSERT_EQ(PRJ_GetName(name), 0);
        EXPECT_NE(name, "Other") << "the other project was opened over unsaved changes";
        int dirty = 0;
        ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
        EXPECT_EQ(dirty, 1);
    }
}

} // namespace

namespace
{

// Without recent files the File menu shows no empty entry between its separators; with one,
// the entry is there with its number.
TEST_F(MainFrame, TheFileMenuShowsNoEmptyRecentEntry)
{
    Start();
    while (m_app->GetRecentFiles().GetCount() > 0)
        m_app->GetRecentFiles().Remove(0);
    QMenu* file = nullptr;
    for (QAction* top : Window()->menuBar()->actions())
        if (top->menu() && top->text() == ZelQString(PdLoadText(4145)))
            file = top->menu();
    ASSERT_NE(file, nullptr);
    auto shown = [&]
    {
        emit file->aboutToShow();
        std::vector<QAction*> visible;
        for (QAction* action : file->actions())
            if (action->isVisible())
                visible.push_back(action);
        return visible;
    };
    for (QAction* action : shown())
        EXPECT_FALSE(!action->isSeparator() && action->text().trimmed().isEmpty()) << "an empty entry";
    m_app->GetRecentFiles().Add(Path("Line.pdp"));
    bool numbered = false;
    for (QAction* action : shown())
        numbered = numbered || action->text().startsWith(QStringLiteral("&1 "));
    EXPECT_TRUE(numbered);
}

TEST_F(MainFrame, SymbolicAddressingTogglesTheAddressMode)
{
    Start();
    OPRND_ADDRESS_MODE before = 0;
    ASSERT_EQ(PRJ_GetAddressMode(&before), 0);
    ChooseMenu(ID_PD_VIEW_SYMBOLIC_ADDRESSING);
    OPRND_ADDRESS_MODE after = 0;
    ASSERT_EQ(PRJ_GetAddressMode(&after), 0);
    EXPECT_NE(after, before);
    ChooseMenu(ID_PD_VIEW_SYMBOLIC_ADDRESSING);
    ASSERT_EQ(PRJ_GetAddressMode(&after), 0);
    EXPECT_EQ(after, before);
    // Apply Symbols ends with symbols shown.
    ChooseMenu(ID_PD_APPLY_SYMBOLS);
    ASSERT_EQ(PRJ_GetAddressMode(&after), 0);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
