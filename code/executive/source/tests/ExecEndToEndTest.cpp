// The executive functions over the real service layer, data managers and project model: a
// project's life driven only through the flat functions the main program calls.
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>

#include <Eventkeep/Eventkeep.h>
#include <Sysbase/PdGlobal.h>
#include <Sysbase/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
constexpr Pd_IDType kSubroutine = 1001;

class ExecEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        m_Dir = std::filesystem::temp_directory_path() /
                ("zel-exec-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        LOG_ClearEvents();
    }
    // The signature server comes from the program's start-up (SYS_CreateCOMServers) in the
    // main program; here the test's loader hands it to each project opened.
    static void UseSigServer() { g_pProject->SetSigServer(g_pISigServer); }

    std::string Path(const char* file) const { return (m_Dir / file).string(); }

    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(ExecEndToEnd, NewProjectWithSubroutineSurvivesSaveCloseOpen)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    UseSigServer();
    int open = 0;
    ASSERT_EQ(PRJ_IsOpen(&open), 0);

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
    EXPECT_EQ(g_pProject, nullptr);

    unsigned short opened = 0;
    ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &opened), 0);
    UseSigServer();
    unsigned short after = 0;
    ASSERT_EQ(TAB_GetCount(kSubroutine, after), 0);
    EXPECT_EQ(after, before + 1);
    CString name;
    ASSERT_EQ(TAB_GetName(unit, name), 0);
    EXPECT_EQ(name, "Mixer");
    CString projectName;
    ASSERT_EQ(PRJ_GetName(projectName), 0);
    EXPECT_EQ(projectName, "Line3");
}

TEST_F(ExecEndToEnd, ProjectFunctionsWithoutAProjectAnswerAUserError)
{
    ASSERT_EQ(g_pProject, nullptr);
    unsigned short count = 0;
    const long status = TAB_GetCount(kSubroutine, count);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(IsInternalStatus(status));
    int allowed = 1;
    EXPECT_EQ(TAB_CanDelete(Pd_ID(kSubroutine, 0, 1, GUID_NULL), allowed), 0);
    EXPECT_EQ(allowed, 0);
}
} // namespace
