// The command line as argument tokens and the single-instance lock.
#include <Plindora/PdCommandLine.h>

#include <ui/CWinApp.h>
#include <ui/ZelSingleInstance.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks PdParseCommandLine against a table of argument lists, then two ZelSingleInstance objects
// against each other. SetUp makes a directory of small files for each test, since the expected
// paths depend on what is on the disk, and TearDown removes it. The parsing cases share nothing
// but those files. The lock part also points XDG_RUNTIME_DIR at that directory and swaps the modal
// runner, and puts the runner back at the end.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = fs::temp_directory_path() / ("zel-cmdline-" + std::to_string(getpid()));
        // These names hold the characters of the switches, +, * and /p, so a parser that looked
        // for switches inside a path would fail the case that uses them.
        fs::create_directories(m_dir / "odd+dir*" / "with /p");
        for (const char* name : {"Line.pdp", "Mixed.PDP"})
            std::ofstream(m_dir / name) << "x";
        std::ofstream(m_dir / "odd+dir*" / "with /p" / "+7.pdp") << "x";
    }
    void TearDown() override { fs::remove_all(m_dir); }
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
        WORD station;
        WORD number;
        const char* accessPoint;
        int print;
        CString path;
    };
    // With no arguments the station number is 2. "*+3" must give integrated 1, station 1, number 3
    // and the other access point, the same as "*" and "+3" apart. A path that does not exist comes
    // back empty.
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
        {"path with switches in it", {Path("odd+dir*/with /p/+7.pdp")}, 0, 0, 2, "Plindora", 0,
         Path("odd+dir*/with /p/+7.pdp")},
        {"letter case from the disk", {Path("mixed.pdp")}, 0, 0, 2, "Plindora", 0, Path("Mixed.PDP")},
        {"missing file", {Path("Gone.pdp")}, 0, 0, 2, "Plindora", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PdCommandLineInfo info = PdParseCommandLine(c.args);
        EXPECT_EQ(info.m_nIntegrated, c.integrated);
        EXPECT_EQ(info.m_nStation, c.station);
        EXPECT_EQ(info.m_nStationNumber, c.number);
        EXPECT_STREQ(info.m_strAccessPoint.GetString(), c.accessPoint);
        EXPECT_EQ(info.m_nPrint, c.print);
        EXPECT_STREQ(info.m_strPath.GetString(), c.path.GetString());
    }

    // A second instance: the first holds the lock, the second is refused with text 4742.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1), 0);
    ZelSingleInstance first("Plindora");
    ZelSingleInstance second("Plindora");
    int boxes = 0;
    // The runner answers the message box, which would otherwise wait for a user. It holds boxes by
    // reference, so the old runner must be back before this function ends.
    ZelModalRunner old = ZelSetModalRunner({nullptr, [&](const CString& text, const CString&, UINT nType) {
                                                ++boxes;
                                                EXPECT_NE(nType & MB_ICONERROR, 0u);
                                                return IDOK;
                                            }});
    // The order matters: the first check takes the lock, and only then can the second be refused,
    // with one error box for both calls.
    EXPECT_EQ(PdCheckInstanceAllowed(first), 0);
    EXPECT_EQ(PdCheckInstanceAllowed(second), 1);
    EXPECT_EQ(boxes, 1);
    ZelSetModalRunner(old);
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
