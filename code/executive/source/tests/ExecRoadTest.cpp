// The road a new user walks through the executive functions alone: a project made or opened
// with the PRJ_ functions compiles, keeps its controller address, and the functions that need a
// project answer a user error without one.
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecStatus.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <Eventkeep/Eventkeep.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <unistd.h>

namespace
{
constexpr Pd_IDType kSubroutine = 1001;
constexpr LANGUAGE kStl = PD_LANG_STL;
// The data block's pages, all kinds together.
constexpr Pd_IDType kDataPages = 5002;

class ExecRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main program's start-up creates the model's signature server; nothing else is
        // wired here.
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        // A death test's child ends without TearDown: its folder carries the parent's number
        // and goes with the parent's. A child started again for the thread-safe style sets that
        // style only in the test's body, after this, so it is told by the flag it was run with.
        const bool child = ::testing::internal::InDeathTestChild() || !GTEST_FLAG_GET(internal_run_death_test).empty();
        m_Dir = std::filesystem::temp_directory_path() /
                ("zel-road-" + std::to_string(child ? getppid() : getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + (child ? "-child" : ""));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        CloseAll();
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        std::filesystem::remove_all(m_Dir.string() + "-child", ignored);
        LOG_ClearEvents();
    }
    static void CloseAll()
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    std::string Path(const char* file) const { return (m_Dir / file).string(); }

    // The event log's lines, for the message of a failed expectation.
    static std::string Events()
    {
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

    // Saves the current project under the file name, closes it and opens the file again.
    void SaveCloseOpen(const char* file)
    {
        const std::string path = Path(file);
        ASSERT_EQ(PRJ_SaveAs(path.c_str()), 0);
        unsigned short project = 0;
        ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
        ASSERT_EQ(PRJ_Close(project), 0);
        ASSERT_EQ(g_pProject, nullptr);
        unsigned short opened = 0;
        ASSERT_EQ(PRJ_Open(CString(path.c_str()), "", "", &opened), 0);
    }

    // Types a statement-list network into a new subroutine and compiles it: the errors found.
    static unsigned short CompileStlSubroutine(Pd_ID& unit)
    {
        EXPECT_EQ(PRJ_SetLanguage(kStl), 0);
        EXPECT_EQ(TAB_Insert(kSubroutine, unit), 0);
        int endLine = 0;
        int endColumn = 0;
        EXPECT_EQ(TXT_InsBlock(unit, 0, 0, 0, endLine, endColumn, "LD I0.0\r\nO I0.1\r\n= Q0.0"), 0);
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        EXPECT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
        return errors;
    }

    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(ExecRoad, NewAndOpenedProjectsCompileStatementListWithTheModelsSignatures)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    Pd_ID unit;
    EXPECT_EQ(CompileStlSubroutine(unit), 0) << Events();

    SaveCloseOpen("Signatures.pdp");
    unsigned short errors = 0xFFFF;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_GT(size, 0);
}

TEST_F(ExecRoad, ReopenedProjectKeepsItsControllerAddress)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    PdNetworkInfo before;
    ASSERT_EQ(PRJ_GetRemoteAddress(before), 0);
    ASSERT_NE(before.GetNetworkType(), 0);

    SaveCloseOpen("Address.pdp");
    PdNetworkInfo after;
    ASSERT_EQ(PRJ_GetRemoteAddress(after), 0);
    EXPECT_EQ(after.GetNetworkType(), before.GetNetworkType());
    EXPECT_EQ(after.GetInfo().m_nPROFIBUSAddress, before.GetInfo().m_nPROFIBUSAddress);
}

// The executive's up/down entry and the up/down manager's own are different functions: a
// state request, linked as the main program links, runs once and comes back.
TEST_F(ExecRoad, UpDownStateRequestReturns)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    void* state = nullptr;
    ASSERT_EQ(PRJ_GetUDMStateStruct(&state), 0);
    ASSERT_NE(state, nullptr);
    long status = 0;
    ASSERT_NO_THROW(status = PRJ_SetUDMState(4));
    EXPECT_FALSE(IsInternalStatus(status));
}
TEST_F(ExecRoad, EditingFunctionsWithoutAProjectAnswerAUserError)
{
    ASSERT_EQ(g_pProject, nullptr);
    const Pd_ID unit(kSubroutine, 0, 1, GUID_NULL);
    const Pd_ID page(5000, 0, 1, GUID_NULL);
    CString info = "stale";
    int authorized = 7;
    struct Case
    {
        const char* name;
        std::function<long()> call;
    } const cases[] = {
        {"POU_InsNet", [&] { return POU_InsNet(unit, 0, 1); }},
        {"POU_DelNet", [&] { return POU_DelNet(unit, 0, 1); }},
        {"TXT_DelBlock", [&] { return TXT_DelBlock(unit, 0, 0, 0, 0, 3); }},
        {"TXT_DelBlock on a data page", [&] { return TXT_DelBlock(page, 0, 0, 0, 0, 3); }},
        {"VAR_InsertRow", [&] { return VAR_InsertRow(unit, 0); }},
        {"TAB_GetProtectionInfo", [&] { return TAB_GetProtectionInfo(unit, info); }},
        {"TAB_GetProtectionInfo of a page", [&] { return TAB_GetProtectionInfo(page, info); }},
        // No connection server was created in this process.
        {"PRJ_IsAuthorized", [&] { return PRJ_IsAuthorized(&authorized); }},
    };
    for (const Case& c : cases)
    {
        long status = 0;
        ASSERT_NO_THROW(status = c.call()) << c.name;
        EXPECT_NE(status, 0) << c.name;
        EXPECT_FALSE(IsInternalStatus(status)) << c.name << " 0x" << std::hex << status;
    }
}

// A text that does not fit the caller's buffer comes back cut, terminated and reported.
TEST_F(ExecRoad, SystemTextsReportAShortBuffer)
{
    char whole[256] = {};
    ASSERT_EQ(SYS_GetFormatType(11052, whole, sizeof whole), 0);
    const std::size_t length = std::strlen(whole);
    ASSERT_GT(length, 1u);
    char cut[256];
    std::memset(cut, 'x', sizeof cut);
    EXPECT_EQ(SYS_GetFormatType(11052, cut, static_cast<unsigned short>(length)), EXEC_BUFFER_TOO_SMALL);
    EXPECT_EQ(std::string(cut), std::string(whole, length - 1));

    unsigned char path[1024] = {};
    ASSERT_EQ(SYS_GetSigProfilePath(path, sizeof path), 0);
    const std::size_t pathLength = std::strlen(reinterpret_cast<const char*>(path));
    ASSERT_GT(pathLength, 1u);
    unsigned char shortPath[1024];
    std::memset(shortPath, 'x', sizeof shortPath);
    EXPECT_EQ(SYS_GetSigProfilePath(shortPath, static_cast<int>(pathLength)), EXEC_BUFFER_TOO_SMALL);
    EXPECT_EQ(shortPath[pathLength - 1], 0);
}

// The process ends with a project open and a network typed: the open projects go at the end
// of the process while everything they use (texts, signature server) is still there.
TEST_F(ExecRoad, ProcessEndsCleanlyWithAProjectOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Pd_ID unit;
            if (PRJ_InitNewPdProject() != 0 || CompileStlSubroutine(unit) != 0)
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A statement-list line as the user types it, in either mnemonic set: in the set that knows
// its mnemonic it compiles; in the other it is one error whose code has a text (a line that
// did not parse once reported a code of -1, shown as error 65535 without a text).
TEST_F(ExecRoad, TypedLinesCompileOrReportASyntaxErrorWithItsText)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    const struct
    {
        eSIGZel_MNEMONICS set;
        const char* text;
        unsigned short errors;
        int errorLine;
    } cases[] = {
        {eSIGZel_MNEMONICS_INTERNATIONAL, "LD I0.0\r\nA I0.1\r\nAN I0.2\r\n= Q0.0", 0, -1},
        {eSIGZel_MNEMONICS_TESSALY, "LD I0.0\r\nU I0.1\r\nUN I0.2\r\n= Q0.0", 0, -1},
        {eSIGZel_MNEMONICS_TESSALY, "LD I0.0\r\nA I0.1\r\n= Q0.0", 1, 1},
        {eSIGZel_MNEMONICS_INTERNATIONAL, "LD I0.0\r\nX I0.1\r\n= Q0.0", 1, 1},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(g_pISigServer->SetMnemonic(c.set), S_OK);
        Pd_ID unit;
        ASSERT_EQ(TAB_Insert(kSubroutine, unit), 0);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(unit, 0, 0, 0, endLine, endColumn, c.text), 0) << c.text;
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(unit, errors, size, 0), 0) << c.text;
        EXPECT_EQ(errors, c.errors) << c.text << "\n" << Events();
        if (c.errorLine < 0)
            continue;
        int events = 0;
        LOG_GetNumEvents(&events);
        ASSERT_EQ(events, 1) << Events();
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(0, text, &path);
        EXPECT_EQ(path.stl.line, static_cast<DWORD>(c.errorLine));
        EXPECT_EQ(static_cast<DWORD>(path.status), 0xA0000A8Cu) << text;
        EXPECT_EQ(std::string(text).find("Translation Required"), std::string::npos) << text;
    }
    g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY);
}

// The data block's pages, as the data block editor walks them by their place among the
// pages: each has an id of its own, and the id's offset is that place.
TEST_F(ExecRoad, EveryDataPageHasAnIdOfItsOwn)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    for (int i = 0; i < 2; ++i)
    {
        Pd_ID added;
        ASSERT_EQ(TAB_Insert(kDataPages, added), 0);
    }
    unsigned short count = 0;
    ASSERT_EQ(TAB_GetCount(kDataPages, count), 0);
    ASSERT_GE(count, 3);
    std::set<std::pair<int, int>> seen;
    for (unsigned short n = 0; n < count; ++n)
    {
        Pd_ID page;
        ASSERT_EQ(TAB_GetId(kDataPages, n, page), 0) << n;
        EXPECT_EQ(page.offset, n);
        EXPECT_TRUE(seen.insert({page.type, page.offset}).second) << "page " << n << " repeats an id";
        unsigned short offset = 0xFFFF;
        ASSERT_EQ(TAB_GetOffset(page, offset, kDataPages), 0) << n;
        EXPECT_EQ(offset, n);
        CString name;
        EXPECT_EQ(TAB_GetName(page, name), 0) << n;
    }
}

} // namespace
