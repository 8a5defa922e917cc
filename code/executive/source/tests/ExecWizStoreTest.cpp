// The wizard stores over the real service layer, data managers and project model, driven as a
// wizard window drives them: a configuration read back and stored again keeps one data page,
// a delete leaves only the user's pages, and the data block compile names both rows of an
// overlap.
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Netcompile/PdZelDBCompiler.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>

#include <Execgate/ExecSys.h>
#include <Sysbase/project/PdComServers.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>

#include "ExecInstall.h"
#include "ExecWizKinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using wizkinds::kEveryPage;
constexpr WIZARD_CONFIG_TYPE kPid = WIZ_KIND_PID;
using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

class ExecWizStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LOG_ClearEvents();
        InstallAccessPoint();
        InstallServers();
        ASSERT_EQ(PdCreateCOMServers(CString(kAccessPoint), CString(), &m_Servers), 0) << m_Servers.FailedServer();
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3P"), CString("02.01")), 0);
        m_UserPages = PageNames();
    }
    void TearDown() override
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        SYS_ReleaseCOMServers();
        LOG_ClearEvents();
    }

    static std::vector<std::string> PageNames() { return wizkinds::NamesOf(kEveryPage); }
    std::vector<std::string> PagesWith(const char* wizardPage) const
    {
        std::vector<std::string> names = m_UserPages;
        names.emplace_back(wizardPage);
        return names;
    }
    static Pd_ID FirstPage()
    {
        Pd_ID page;
        EXPECT_EQ(TAB_GetId(kEveryPage, 0, page), 0);
        return page;
    }
    static std::vector<std::pair<long, std::string>> Events()
    {
        std::vector<std::pair<long, std::string>> events;
        int count = 0;
        LOG_GetNumEvents(&count);
        for (int i = 0; i < count; ++i)
        {
            char text[EVENT_TEXT_BUFFER_SIZE] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            events.emplace_back(path.status, text);
        }
        return events;
    }
    static unsigned short CompileDataBlock()
    {
        unsigned short size = 0;
        unsigned short errors = 0;
        EXPECT_EQ(DB_Compile(FirstPage(), &size, &errors), 0);
        return errors;
    }
    // A row VB<offset> <value> at the top of a page, as the data page editor keeps it.
    static void SetUserByte(const Pd_ID& page, DWORD offset, ULONG value)
    {
        PdDBLine row;
        row.SetID(PD_DBLINE_BYTE);
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = OPSIZE_BYTE;
        address.m_ulOffset = offset;
        const PdAddressOperand at(address);
        row.AddOperand(&at);
        LITERAL_STRUCT literalValue;
        literalValue.m_eType = LITERAL_UNSIGNED;
        literalValue.m_eSize = OPSIZE_BYTE;
        literalValue.m_Data.m_ulValue = value;
        const PdLiteralOperand literal(literalValue);
        row.AddOperand(&literal);
        ASSERT_EQ(g_DBDataMgr.SetLine(page, 0, row), 0);
    }
    // Whether an overlap event of the compile names both pages.
    static bool OverlapNames(const std::string& first, const std::string& second)
    {
        for (const auto& [code, text] : Events())
        {
            if (code == SC_DB_OVERLAP_ROWS && text.find(first) != std::string::npos &&
                text.find(second) != std::string::npos)
                return true;
        }
        return false;
    }
    static std::string AllEvents()
    {
        std::string all;
        for (const auto& [code, text] : Events())
            all += text + " | ";
        return all;
    }
    // A new loop as the window gets it, with every name the system suggests.
    static EXPIDWizardConfiguration NewLoop(int key)
    {
        EXPIDWizardConfiguration loop;
        EXPECT_EQ(WIZ_GetPIDWizardConfigAt(&loop, key), 0);
        return loop;
    }

    PdComServerStatus m_Servers;
    std::vector<std::string> m_UserPages;
};

// A loop stored once compiles; one whose page the user named in the window, read back and
// stored again, keeps one page (the read back names it after the loop) and the earlier page is
// gone; the delete leaves only the user's pages.
TEST_F(ExecWizStore, APidLoopStoredAgainKeepsOnePageAndItsDeleteLeavesTheUsersPages)
{
    EXPIDWizardConfiguration loop = NewLoop(0);
    EXPECT_EQ(loop.GetDataPageName(), CString("PID0_DATA"));
    ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
    EXPECT_EQ(PageNames(), PagesWith("PID0_DATA"));
    EXPECT_EQ(CompileDataBlock(), 0);

    // The user names the page in the window; the store writes it under that name.
    EXPIDWizardConfiguration named;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&named, 0), 0);
    ASSERT_TRUE(named.ValidateAndSetDataPageName("Loop page"));
    ASSERT_EQ(WIZ_StorePIDWizardConfig(named), 0);
    EXPECT_EQ(PageNames(), PagesWith("Loop page"));

    EXPIDWizardConfiguration back;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&back, 0), 0);
    EXPECT_EQ(back.GetDataPageName(), CString("PID0_DATA"));
    ASSERT_EQ(WIZ_StorePIDWizardConfig(back), 0);
    EXPECT_EQ(PageNames(), PagesWith("PID0_DATA"));
    LOG_ClearEvents();
    EXPECT_EQ(CompileDataBlock(), 0);

    ASSERT_EQ(WIZ_DeleteWizardComponentsAndConfig(kPid, 0), 0);
    EXPECT_EQ(PageNames(), m_UserPages);
    EXPECT_EQ(g_pProject->GetNumWizardConfigsOfType(kPid), 0);
}

// A user row that sets a byte of the loop table is an error of the compile, and its message
// names the loop's page and row as well as its own.
TEST_F(ExecWizStore, ARowOverlappingTheLoopTableIsAnErrorNamingBothRows)
{
    EXPIDWizardConfiguration loop = NewLoop(0);
    ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
    const Pd_ID user = FirstPage();
    CString userName;
    ASSERT_EQ(TAB_GetName(user, userName), 0);
    ASSERT_NE(userName, CString("PID0_DATA"));
    // The user's row VB(start + 2) 7, as the data page editor keeps it.
    SetUserByte(user, loop.GetStartingAddressOffset() + 2, 7);
    LOG_ClearEvents();
    EXPECT_EQ(CompileDataBlock(), 2);
    EXPECT_TRUE(OverlapNames(userName.Str(), "PID0_DATA")) << AllEvents();
}

// The text display's pointer row at VW0 and a user row at VB0 set the same byte: the compile
// names both pages' rows.
TEST_F(ExecWizStore, TheTextDisplaysPointerRowMeetingAUserRowAtVB0IsNamed)
{
    PdTextDisplayConfiguration display;
    ASSERT_EQ(wizkinds::StartTextDisplay(display, 0), 0);
    ASSERT_EQ(WIZ_EncodeTDQ3(display), 0);
    LOG_ClearEvents();
    EXPECT_EQ(CompileDataBlock(), 0) << AllEvents();

    const Pd_ID user = FirstPage();
    CString userName;
    ASSERT_EQ(TAB_GetName(user, userName), 0);
    ASSERT_NE(userName, display.GetDataPageName());
    SetUserByte(user, 0, 7);
    LOG_ClearEvents();
    EXPECT_GT(CompileDataBlock(), 0);
    EXPECT_TRUE(OverlapNames(userName.Str(), display.GetDataPageName().Str())) << AllEvents();
}

} // namespace
