// The command line as argument tokens, the options answered before any window, and the
// single-instance lock with the hand-over of a later start's file.
#include <Plindora/app/PdCommandLine.h>
#include <Plindora/app/PdInstanceChannel.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/ZelSingleInstance.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Each test gets a real folder of files, because the parser's results depend on what exists on
// disk and in which letter case. The instance tests also point XDG_RUNTIME_DIR at this folder, so
// lock and socket live beside the files and go with them in TearDown.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = zeltest::SocketFolderBase() / ("zel-cmdline-" + std::to_string(getpid()));
        // The slash splits "with /p" into two levels, a folder "with " with a trailing blank and
        // "p" inside it. The whole path then holds "+", "*" and " /p", which a parser that
        // searched inside an argument would take for switches.
        fs::create_directories(m_dir / "odd+dir*" / "with /p");
        for (const char* name : {"Line.pdp", "Mixed.PDP"})
            std::ofstream(m_dir / name) << "x";
        std::ofstream(m_dir / "odd+dir*" / "with /p" / "+7.pdp") << "x";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The file need not exist: Gone.pdp is never created, and mixed.pdp is there only as
    // Mixed.PDP.
    CString Path(const std::string& relative) const { return CString((m_dir / relative).string().c_str()); }
    fs::path m_dir;
};

TEST_F(CommandLine, VariantsAndASecondInstance)
{
    struct Case
    {
        const char* what;
        std::vector<CString> args;
        WORD integrated;
        // Station is a flag and number its value: "+3" gives 1 and 3, while a line without a
        // station gives 0 and 2.
        WORD station;
        WORD number;
        // Without "*" the rows expect "Plindora", with it "QnONLINE"; a text after the station
        // replaces the default, as "Bench AP" does.
        const char* accessPoint;
        int print;
        CString path;
        CString missing = "";
    };
    // The first file argument decides. Gone.pdp ahead of Line.pdp leaves the path empty and is
    // reported as missing, although Line.pdp exists. Likewise "/p" counts as print before "--" but
    // as a missing file after it, so print stays 0 there.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 2, "Plindora", 0, ""},
        {"print and path", {"/p", Path("Line.pdp")}, 0, 0, 2, "Plindora", 1, Path("Line.pdp")},
        {"path then print", {Path("Line.pdp"), "/p"}, 0, 0, 2, "Plindora", 1, Path("Line.pdp")},
        {"integrated and path", {"*", Path("Line.pdp")}, 1, 0, 2, "QnONLINE", 0, Path("Line.pdp")},
        {"station", {"+3"}, 0, 1, 3, "Plindora", 0, ""},
        {"station, blank, number", {"+", "3"}, 0, 1, 3, "Plindora", 0, ""},
        {"station and access point", {"+3", "Bench AP"}, 0, 1, 3, "Bench AP", 0, ""},
        {"integrated station", {"*+3"}, 1, 1, 3, "QnONLINE", 0, ""},
        {"integrated then station", {"*", "+3"}, 1, 1, 3, "QnONLINE", 0, ""},
        {"path with switches in it",
         {Path("odd+dir*/with /p/+7.pdp")},
         0,
         0,
         2,
         "Plindora",
         0,
         Path("odd+dir*/with /p/+7.pdp")},
        {"letter case from the disk", {Path("mixed.pdp")}, 0, 0, 2, "Plindora", 0, Path("Mixed.PDP")},
        {"missing file", {Path("Gone.pdp")}, 0, 0, 2, "Plindora", 0, "", Path("Gone.pdp")},
        {"missing file, then an existing one",
         {Path("Gone.pdp"), Path("Line.pdp")},
         0,
         0,
         2,
         "Plindora",
         0,
         "",
         Path("Gone.pdp")},
        {"after --, switches are files", {"--", "/p", Path("Line.pdp")}, 0, 0, 2, "Plindora", 0, "", "/p"},
        {"-- then a path", {"/p", "--", Path("Line.pdp")}, 0, 0, 2, "Plindora", 1, Path("Line.pdp")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The arguments come without the program's own name; an empty list is a plain start.
        const PdCommandLineInfo info = PdParseCommandLine(c.args);
        EXPECT_EQ(info.m_nIntegrated, c.integrated);
        EXPECT_EQ(info.m_nStation, c.station);
        EXPECT_EQ(info.m_nStationNumber, c.number);
        EXPECT_STREQ(info.m_strAccessPoint.GetString(), c.accessPoint);
        EXPECT_EQ(info.m_nPrint, c.print);
        EXPECT_STREQ(info.m_strPath.GetString(), c.path.GetString());
        EXPECT_STREQ(info.m_strMissingPath.GetString(), c.missing.GetString());
    }

    // A second instance: the first holds the lock, the second is refused with text 4742.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1), 0);
    // Both objects use one name, so they compete for the same lock even within this process. The
    // first must be asked first and stay alive while the second asks.
    ZelSingleInstance first("Plindora");
    ZelSingleInstance second("Plindora");
    int boxes = 0;
    // The replaced runner answers the message box in code, so the test does not wait for a user.
    // It refers to the local counter and must be put back before that goes out of scope.
    ZelModalRunner old = ZelSetModalRunner({nullptr, [&](const CString& text, const CString&, UINT nType)
                                            {
                                                ++boxes;
                                                EXPECT_NE(nType & MB_ICONERROR, 0u);
                                                return IDOK;
                                            }});
    EXPECT_EQ(PdCheckInstanceAllowed(first), 0);
    EXPECT_EQ(PdCheckInstanceAllowed(second), 1);
    // One box for two checks: the allowed start showed none, the refused one exactly one.
    EXPECT_EQ(boxes, 1);
    ZelSetModalRunner(old);
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(CommandLine, OptionsAnsweredBeforeAnyWindow)
{
    std::ofstream(m_dir / "-dash.pdp") << "x";
    struct Case
    {
        const char* what;
        std::vector<CString> args;
        PdStartOption option;
        const char* unknown;
    };
    // Scanning stops at the first option, known or not: "--frobnicate" before "--help" gives
    // Unknown, not Help. Switches such as "/p" and "+3" are no options here and give Run.
    const Case cases[] = {
        {"nothing", {}, PdStartOption::Run, ""},
        {"the Parts' forms", {"/p", "*", "+3", "Bench AP", Path("Line.pdp")}, PdStartOption::Run, ""},
        {"help", {"--help"}, PdStartOption::Help, ""},
        {"short help after a file", {Path("Line.pdp"), "-h"}, PdStartOption::Help, ""},
        {"version", {"--version"}, PdStartOption::Version, ""},
        {"the first option wins", {"--version", "--help"}, PdStartOption::Version, ""},
        {"unknown", {"--frobnicate", "--help"}, PdStartOption::Unknown, "--frobnicate"},
        {"a single dash is no option", {"-"}, PdStartOption::Run, ""},
        {"an existing file that starts with a dash", {Path("-dash.pdp")}, PdStartOption::Run, ""},
        {"after --, nothing is an option", {"--", "--help"}, PdStartOption::Run, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh string for each row, so the text of an earlier unknown option cannot leak into a
        // row that expects none.
        CString unknown;
        EXPECT_EQ(PdReadStartOption(c.args, &unknown), c.option);
        EXPECT_STREQ(unknown.GetString(), c.unknown);
    }
    EXPECT_NE(PdUsageText().Find("--version"), -1);
    EXPECT_STREQ(PdVersionText().GetString(), (CString("Plindora ") + PD_PROGRAM_VERSION).GetString());
}

// A later start hands its file, made absolute, to the holder of the lock and ends with 0; a
// missing file goes there too (the running program reports it) and the start ends refused;
// with nobody listening the start is refused with text 4742.
TEST_F(CommandLine, LaterStartHandsItsFileOver)
{
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1), 0);
    ZelSingleInstance running("Plindora");
    ASSERT_TRUE(running.Acquire());
    PdInstanceChannel listening("Plindora");
    std::vector<CString> handed;
    ASSERT_TRUE(listening.Listen([&](const CString& path) { handed.push_back(path); }));

    // The later start runs beside the running program's message loop.
    const auto laterStart = [&](const std::vector<CString>& args, int* exitCode)
    {
        ZelSingleInstance later("Plindora");
        PdInstanceChannel channel("Plindora");
        const PdCommandLineInfo info = PdParseCommandLine(args);
        // The result is written before this flag is set and read only after the join, so it needs
        // no atomic of its own.
        std::atomic<bool> done{false};
        int refused = 0;
        std::thread start(
            [&]
            {
                refused = PdCheckInstanceAllowed(later, channel, info, exitCode);
                done = true;
            });
        // The listener is served by this thread's event loop. Joining at once would stop that loop
        // while the later start still waits for its answer.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        start.join();
        // One more round delivers what is still queued, so the list of handed files is complete
        // when the caller checks it.
        QCoreApplication::processEvents();
        return refused;
    };
    const fs::path before = fs::current_path();
    // The bare name "Line.pdp" is found only from this folder. The working folder belongs to the
    // whole process, so the old one is restored afterwards.
    fs::current_path(m_dir);
    int exitCode = -1;
    // 1 means that this start must not go on, even when the hand-over worked; only the exit code
    // tells success from refusal.
    EXPECT_EQ(laterStart({"Line.pdp"}, &exitCode), 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(laterStart({}, &exitCode), 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(laterStart({"Gone.pdp"}, &exitCode), 1);
    EXPECT_EQ(exitCode, PD_REFUSED_EXIT_CODE);
    fs::current_path(before);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_STREQ(handed[0].GetString(), fs::canonical(m_dir / "Line.pdp").c_str());
    // A start without a file still reaches the running program, with an empty path.
    EXPECT_STREQ(handed[1].GetString(), "");
    // The missing name arrives as typed, unlike the existing file, which arrives as an absolute
    // path.
    EXPECT_STREQ(handed[2].GetString(), "Gone.pdp");

    // A stranger's message on the socket gets no answer and hands nothing over.
    {
        std::atomic<bool> done{false};
        // The starting text differs from an empty answer, so a connection that fails leaves "none"
        // and the check below does not pass by mistake.
        QByteArray answer = "none";
        std::thread send(
            [&]
            {
                // The socket is created in the thread that uses it, and its blocking waits need no
                // event loop there.
                QLocalSocket socket;
                socket.connectToServer(
                    QString::fromLocal8Bit((ZelSingleInstance::RuntimeFolder() + "/Plindora.socket").GetString()));
                if (socket.waitForConnected(2000))
                {
                    socket.write("GET / HTTP/1.0\n\n");
                    socket.waitForBytesWritten(2000);
                    socket.waitForDisconnected(2000);
                    answer = socket.readAll();
                }
                done = true;
            });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        send.join();
        EXPECT_TRUE(answer.isEmpty()) << answer.constData();
        EXPECT_EQ(handed.size(), 3u);
    }

    // The lock held, nobody listening: text 4742 and a refused start.
    ZelSingleInstance holder("Plindora2");
    // Another name keeps the channel that still listens for "Plindora" out of this case.
    ASSERT_TRUE(holder.Acquire());
    ZelSingleInstance second("Plindora2");
    PdInstanceChannel silent("Plindora2");
    int boxes = 0;
    ZelModalRunner old = ZelSetModalRunner({nullptr, [&](const CString& text, const CString&, UINT)
                                            {
                                                ++boxes;
                                                EXPECT_NE(text.Find("already running"), -1);
                                                return IDOK;
                                            }});
    // No thread is needed here, since no listener in this process has to be served meanwhile.
    EXPECT_EQ(PdCheckInstanceAllowed(second, silent, PdParseCommandLine({}), &exitCode, 200), 1);
    EXPECT_EQ(exitCode, PD_REFUSED_EXIT_CODE);
    EXPECT_EQ(boxes, 1);
    ZelSetModalRunner(old);
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
