// The executive functions over the real service layer, data managers and project model: a
// project's life driven only through the flat functions the main program calls.
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <Eventkeep/Eventkeep.h>
#include <Stashcheck/PdServiceTypes.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// The tests drive one process-wide project, g_pProject, through create, edit, compile, save, close
// and open, and compare what comes back with what went in. Two of them build a project and read it
// again from its file, two call the functions while no project is open, and the last passes option
// records through byte buffers of a stated size. A new or opened project gets the signature server
// before the test goes on working with it. Project and event log outlive a single test, so the
// fixture clears both.
constexpr Pd_IDType kSubroutine = 1001;
constexpr LANGUAGE kLad = PD_LANG_LAD;
constexpr LANGUAGE kStl = PD_LANG_STL;

class ExecEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        // The process id and the test's name keep runs side by side out of each other's files:
        // process 4711 running DialogOptionsTravelWithTheirCapacity would use
        // zel-exec-4711-DialogOptionsTravelWithTheirCapacity.
        m_Dir =
            std::filesystem::temp_directory_path() / ("zel-exec-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        unsigned short project = 0;
        // Closes one project per turn until none is left. A call that fails also ends the loop, so
        // a project that refuses to close cannot make it spin. The tests that need g_pProject to
        // be null at their start depend on this.
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        // With an error code passed in, remove_all reports a failure there instead of throwing,
        // and leftover files do not fail the test. GoogleTest runs TearDown even after an ASSERT
        // in SetUp has failed; m_Dir may then still be empty, and nothing is removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        LOG_ClearEvents();
    }
    // The signature server comes from the program's start-up (SYS_CreateCOMServers) in the
    // main program; here the test's loader hands it to each project opened.
    static void UseSigServer() { g_pProject->SetSigServer(g_pISigServer); }

    std::string Path(const char* file) const { return (m_Dir / file).string(); }

    // The statement-list lines of a network as the editor reads them, trimmed of the line ends.
    static std::vector<std::string> StlLines(const Pd_ID& unit, unsigned short network)
    {
        std::vector<std::string> lines;
        int count = 0;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // must return its lines.
        EXPECT_EQ(TXT_GetLineCount(unit, network, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            EXPECT_EQ(TXT_GetLines(unit, network, i, line), 0);
            std::string text = static_cast<CString>(line).Str();
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                text.pop_back();
            // The laid-out line aligns its operand in a column: compare words, not blanks.
            std::string words;
            for (const char c : text)
            {
                const bool blank = c == ' ' || c == '\t';
                // Drops blanks at the start and every blank after the first of a run; a tab counts
                // as a blank. "LD", five spaces and "I0.0" thus become "LD I0.0".
                if (blank && (words.empty() || words.back() == ' '))
                    continue;
                words += blank ? ' ' : c;
            }
            // Lines without words are left out, so the result can be shorter than the editor's
            // line count.
            if (!words.empty())
                lines.push_back(words);
        }
        return lines;
    }

    static std::string Events()
    {
        // The text is meant for failure messages: one line per event, with its status as a decimal
        // number in brackets.
        int count = 0;
        LOG_GetNumEvents(&count);
        std::string all;
        for (int i = 0; i < count; ++i)
        {
            char text[EVENT_TEXT_BUFFER_SIZE] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            all += std::string(text) + " [" + std::to_string(path.status) + "]\n";
        }
        return all;
    }

    // The language the unit's first network is held in now.
    static LANGUAGE NetworkLanguage(const Pd_ID& unit)
    {
        PdPou* pPou = nullptr;
        PdPouMap* pMap = g_pProject->GetPouMap();
        // The checks run from left to right, so network 0 is touched only in a unit that was found
        // and has one. Otherwise the result is -1, which equals neither language the tests compare
        // with, and the expectation fails instead of the program crashing.
        if (pMap == nullptr || !pMap->GetAt(unit, pPou) || pPou == nullptr || pPou->GetNumNetworks() == 0)
            return static_cast<LANGUAGE>(-1);
        return pPou->GetNetwork(0)->GetLanguage();
    }

    // As a member it lives until after TearDown, so the projects are closed while the signature
    // server is still there.
    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(ExecEndToEnd, NewProjectWithSubroutineSurvivesSaveCloseOpen)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    UseSigServer();
    int open = 0;
    ASSERT_EQ(PRJ_IsOpen(&open), 0);

    // Counted before the insertion, so the check after reopening does not depend on how many
    // subroutines a new project brings along.
    unsigned short before = 0;
    ASSERT_EQ(TAB_GetCount(kSubroutine, before), 0);
    Pd_ID unit;
    ASSERT_EQ(TAB_Insert(kSubroutine, unit), 0);
    EXPECT_EQ(unit.type, kSubroutine);
    ASSERT_EQ(TAB_SetName(unit, "Mixer"), 0);

    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    EXPECT_EQ(errors, 0);

    const std::string file = Path("Line3.pdp");
    ASSERT_EQ(PRJ_SaveAs(file.c_str()), 0);
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    ASSERT_EQ(PRJ_Close(project), 0);
    // With no project left in memory, what is read below can only come from the file.
    EXPECT_EQ(g_pProject, nullptr);

    unsigned short opened = 0;
    ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &opened), 0);
    UseSigServer();
    unsigned short after = 0;
    ASSERT_EQ(TAB_GetCount(kSubroutine, after), 0);
    EXPECT_EQ(after, before + 1);
    CString name;
    // The id handed out before the save must still name the same unit in the reopened project.
    ASSERT_EQ(TAB_GetName(unit, name), 0);
    EXPECT_EQ(name, "Mixer");
    CString projectName;
    ASSERT_EQ(PRJ_GetName(projectName), 0);
    // The name follows the file: saved as Line3.pdp, the project is called Line3.
    EXPECT_EQ(projectName, "Line3");
}

TEST_F(ExecEndToEnd, StlNetworkSurvivesLadderRoundTripSaveAndOpen)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    UseSigServer();
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    Pd_ID unit;
    ASSERT_EQ(TAB_Insert(kSubroutine, unit), 0);

    // Type the network in the statement-list editor.
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(unit, 0, 0, 0, endLine, endColumn, "LD I0.0\r\nO I0.1\r\n= Q0.0"), 0);
    const std::vector<std::string> typed = StlLines(unit, 0);
    // Checked before any conversion, so that a later difference cannot be blamed on the typing.
    // The last line was typed without a line end and must still count as the third.
    ASSERT_EQ(typed, (std::vector<std::string>{"LD I0.0", "O I0.1", "= Q0.0"}));

    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0) << Events();
    EXPECT_GT(size, 0);

    // To ladder and back: the editor's language, then the unit built anew from its code.
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    // The ladder form is built from compiled code, so the compile without errors has to come
    // first.
    ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
    EXPECT_EQ(NetworkLanguage(unit), kLad);
    // Compiling the ladder form renews the code, so the way back to statement list starts from
    // what ladder produced.
    ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(POU_ReverseCompilePou(unit), 0);
    EXPECT_EQ(NetworkLanguage(unit), kStl);

    const std::string file = Path("Mixer.pdp");
    ASSERT_EQ(PRJ_SaveAs(file.c_str()), 0);
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    ASSERT_EQ(PRJ_Close(project), 0);

    unsigned short opened = 0;
    ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &opened), 0);
    UseSigServer();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(unit, networks), 0);
    EXPECT_GE(networks, 1);
    // The same three lines as typed, after two conversions and a trip through the file.
    EXPECT_EQ(StlLines(unit, 0), (std::vector<std::string>{"LD I0.0", "O I0.1", "= Q0.0"}));
}

TEST_F(ExecEndToEnd, ProjectFunctionsWithoutAProjectAnswerAUserError)
{
    ASSERT_EQ(g_pProject, nullptr);
    unsigned short count = 0;
    const long status = TAB_GetCount(kSubroutine, count);
    EXPECT_NE(status, 0);
    // The failure must be one the user can be told about, not an internal one.
    EXPECT_FALSE(IsInternalStatus(status));
    int allowed = 1;
    // This call succeeds even without a project and gives its answer in the flag. The flag starts
    // at 1, so the 0 below shows that it was written.
    EXPECT_EQ(TAB_CanDelete(Pd_ID(kSubroutine, 0, 1, GUID_NULL), allowed), 0);
    EXPECT_EQ(allowed, 0);
}
TEST_F(ExecEndToEnd, OnlineFunctionsWithoutAProjectAnswerAUserError)
{
    ASSERT_EQ(g_pProject, nullptr);
    // The odd starting values 7, 42 and 7 are markers: a call that wrote to its output despite
    // failing would change them.
    unsigned short mode = 7;
    TIME_DATE_STRUCT clock;
    clock.year = 42;
    unsigned short port = 7;
    unsigned short progress = 0;
    unsigned short finished = 0;
    struct Case
    {
        const char* name;
        std::function<long()> call;
    } const cases[] = {
        {"COM_GetOpMode", [&] { return COM_GetOpMode(&mode); }},
        {"COM_GetTimeDate", [&] { return COM_GetTimeDate(&clock); }},
        {"COM_ExecuteScans", [] { return COM_ExecuteScans(3); }},
        {"COM_ResetScanTimes", [] { return COM_ResetScanTimes(); }},
        {"COM_GetConnectedPLCPort", [&] { return COM_GetConnectedPLCPort(&port); }},
        {"COM_EraseEEPROM", [] { return COM_EraseEEPROM(0); }},
        {"COM_CreateDataBlockFromRAM", [] { return COM_CreateDataBlockFromRAM(); }},
        {"COM_ValidPLC_InRunMode", [] { return COM_ValidPLC_InRunMode(); }},
        {"COM_GetDownloadProgress", [&] { return COM_GetDownloadProgress(&progress, &finished); }},
    };
    for (const Case& c : cases)
    {
        long status = 0;
        // Status starts at 0, which the next check rejects, so a case passes only by returning an
        // error. An exception ends the test and names the call.
        ASSERT_NO_THROW(status = c.call()) << c.name;
        EXPECT_NE(status, 0) << c.name;
        EXPECT_FALSE(IsInternalStatus(status)) << c.name;
    }
    // Nothing was read into the caller's records.
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(clock.year, 42);
    EXPECT_EQ(port, 7);
    // A non-fatal error code 0 has no location, project or not.
    char text[16] = "stale";
    // The buffer starts with text, so an empty string afterwards proves the call cleared it.
    EXPECT_EQ(COM_GetNonFatalError(0, 12, text, sizeof text, 0), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(ExecEndToEnd, DialogOptionsTravelWithTheirCapacity)
{
    LONG scans = 5;
    ASSERT_EQ(DLG_SetDialogOptions("", DIALOG_ID_SCANS, reinterpret_cast<unsigned char*>(&scans), sizeof scans), 0);
    LONG back = 0;
    unsigned short size = 0;
    ASSERT_EQ(DLG_GetDialogOptions(DIALOG_ID_SCANS, &size, reinterpret_cast<unsigned char*>(&back), sizeof back), 0);
    // The size reported is that of the record, here one 4-byte LONG.
    EXPECT_EQ(size, 4);
    EXPECT_EQ(back, 5);

    // A buffer that cannot hold the dialog's record is refused and left alone.
    DLG7_OPTIONS seven;
    unsigned char small[sizeof(DLG7_OPTIONS) / 2];
    std::fill(std::begin(small), std::end(small), 0xEE);
    // Too small a buffer is answered with an exception and not with a status. The 0xEE fill shows
    // whether anything was copied before the refusal.
    EXPECT_THROW(DLG_GetDialogOptions(DIALOG_ID_7, &size, small, sizeof small), CStatusException);
    EXPECT_EQ(small[0], 0xEE);
    ASSERT_EQ(DLG_GetDialogOptions(DIALOG_ID_7, &size, reinterpret_cast<unsigned char*>(&seven), sizeof seven), 0);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(seven.aValues[0], 2);

    // The data types of the status chart come back in pairs of name and mask.
    CStringArray names;
    CUIntArray masks;
    // All bits are set in the mask, so no data type is filtered out.
    EXPECT_EQ(SYS_GetDataTypes(static_cast<DATA_TYPE_MASK>(0xFFFFFFFF), names, masks), 0);
    EXPECT_GT(names.GetSize(), 0);
    // The two arrays are read side by side by index, so they must be equally long.
    EXPECT_EQ(names.GetSize(), masks.GetSize());
}
} // namespace
