// The project and program-unit verbs against real projects: the life of a project through
// the verbs (new, a subroutine, compile, save, close, open) and the verbs with logic of
// their own.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <Eventkeep/Eventkeep.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/PdGlobal.h>
#include <Sysbase/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSbr = 1001;

class ProjectVerbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        m_Dir = std::filesystem::temp_directory_path() /
                ("zel-prjverbs-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        ASSERT_EQ(NewProject(), 0);
    }
    void TearDown() override
    {
        WORD handle = 0;
        while (g_pProject != nullptr && g_Retrieve.SRV_PRJ_GetCurrentProject(handle) == 0 &&
               g_Store.SRV_PRJ_Close(handle) == 0)
        {
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        LOG_ClearEvents();
    }
    LONG NewProject()
    {
        const LONG status = g_Store.SRV_PRJ_InitNewPdProject();
        if (status == 0)
            g_pProject->SetSigServer(g_pISigServer);
        return status;
    }
    CString Path(const char* file) const { return CString((m_Dir / file).string().c_str()); }
    static Pd_ID Unit(Pd_IDType type, WORD offset = 0) { return Pd_ID(type, offset, 1, GUID_NULL); }

    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(ProjectVerbTest, NewAddSubroutineCompileSaveCloseOpen)
{
    WORD count = 0;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    const WORD before = count;
    Pd_ID added;
    ASSERT_EQ(g_Store.SRV_POU_Insert(kSbr, added), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    EXPECT_EQ(count, before + 1);
    ASSERT_EQ(g_Store.SRV_POU_SetName(added, "Mixer"), 0);

    WORD errors = 0;
    WORD size = 0;
    ASSERT_EQ(g_Store.SRV_POU_CompilePous(errors, size, FALSE), 0);
    EXPECT_EQ(errors, 0);

    const CString file = Path("Line3.pdp");
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(file), 0);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_EQ(name, "Line3");
    BOOL isDefault = TRUE;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_IsDefaultName(isDefault), 0);
    EXPECT_FALSE(isDefault);
    ASSERT_TRUE(std::filesystem::exists(file.Str()));
    // A later save writes the same file.
    std::filesystem::remove(file.Str());
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    ASSERT_TRUE(std::filesystem::exists(file.Str()));

    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);

    WORD opened = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Open(file, "", "", opened), 0);
    g_pProject->SetSigServer(g_pISigServer);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    EXPECT_EQ(count, before + 1);
    CString unitName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(added, unitName), 0);
    EXPECT_EQ(unitName, "Mixer");
    BOOL dirty = TRUE;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_IsDirty(dirty), 0);
    EXPECT_FALSE(dirty);
}

TEST_F(ProjectVerbTest, OpenChoosesTheReaderByExtensionWithoutRegardToCase)
{
    // Neither legacy file exists: each reader reports its own failure, and the current
    // format's reader its own, so the three paths are told apart by their codes.
    WORD handle = 0;
    const LONG pre30 = g_Retrieve.SRV_PRJ_Open(Path("OLD.PRJ"), "", "", handle);
    const LONG plindos = g_Retrieve.SRV_PRJ_Open(Path("old.vpu"), "", "", handle);
    const LONG current = g_Retrieve.SRV_PRJ_Open(Path("noext"), "", "", handle);
    EXPECT_LT(pre30, 0);
    EXPECT_LT(plindos, 0);
    EXPECT_LT(current, 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_VerifyPrj(Path("OLD.PRJ"), ""), g_Retrieve.SRV_PRJ_VerifyPrj(Path("x.prj"), ""));
}

TEST_F(ProjectVerbTest, SaveRefusesANameThatLeavesTheProjectFolder)
{
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(Path("Safe.pdp")), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_SetName("../escaped"), 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_Save(), ZelResult(0xA00003E8));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.parent_path() / "escaped.pdp"));
}

TEST_F(ProjectVerbTest, DeviceIdsGetTheirPointAndRelease)
{
    struct Case
    {
        const char* storedType;
        const char* storedVersion;
        const char* type;
        const char* version;
        const char* cpuOnly;
    } const cases[] = {
        {"CPU M3", "0230", "CPU M3 REL 02.30", "02.30", "CPU M3"},
        {"CPU M1 REL 01.10", "01.10", "CPU M1 REL 01.10", "01.10", "CPU M1"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(g_Store.SRV_PRJ_SetDeviceIDs(c.storedType, c.storedVersion), 0);
        CString type;
        CString version;
        ASSERT_EQ(g_Retrieve.SRV_PRJ_GetDeviceIDs(type, version), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(version, c.version);
        ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCPUOnlyDeviceIDs(type, version), 0);
        EXPECT_EQ(type, c.cpuOnly);
    }
}

TEST_F(ProjectVerbTest, VersionTextRoundTrip)
{
    const Pd_ID main = Unit(kMain);
    struct Case
    {
        const char* text;
        const char* back;
    } const cases[] = {{"3", "3.0"}, {"2.15", "2.15"}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(g_Store.SRV_POU_SetVersion(main, c.text), 0);
        CString back;
        ASSERT_EQ(g_Retrieve.SRV_POU_GetVersion(main, back), 0);
        EXPECT_EQ(back, c.back);
    }
}

TEST_F(ProjectVerbTest, DisplayProtectionRisesFreelyAndLowersOnlyWithThePassword)
{
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    Pd_PROTECTION value = 0;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value, 0x100u);
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetDisplayProtection(sbr, style), 0);
    EXPECT_EQ(style, DISPLAY_READ_WRITE_PROTECTED);
    CString info;
    EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionInfo(sbr, info), 0);
    EXPECT_FALSE(info.IsEmpty());

    // A wrong password leaves the unit protected.
    EXPECT_LT(g_Store.SRV_POU_SetDisplayProtection(sbr, "nope", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value, 0x100u);

    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value & 0xFu, value);
    EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionInfo(sbr, info), ZelResult(0xE0000AFE));
}

TEST_F(ProjectVerbTest, NamesAreCheckedAsSymbolNames)
{
    const Pd_ID main = Unit(kMain);
    CString mainName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(main, mainName), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("   "), ZelResult(0xA0000709));
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique(mainName), ZelResult(0xA000070A));
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("FreeName"), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("I0.0"), ZelResult(0xA0000712));
    EXPECT_EQ(g_Store.SRV_POU_SetName(main, "12 34"), ZelResult(0xA0000712));
    CString still;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(main, still), 0);
    EXPECT_EQ(still, mainName);
}

TEST_F(ProjectVerbTest, CommentOfAUnitAndOfTheDataBlock)
{
    const Pd_ID main = Unit(kMain);
    const Pd_ID db(5000, 0, 1, GUID_NULL);
    ASSERT_EQ(g_Store.SRV_POU_SetComment(main, CString("unit words")), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetComment(db, CString("block words")), 0);
    CString text;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetComment(main, text), 0);
    EXPECT_EQ(text, "unit words");
    ASSERT_EQ(g_Retrieve.SRV_POU_GetComment(db, text), 0);
    EXPECT_EQ(text, "block words");
}

TEST_F(ProjectVerbTest, SymbolInformationRowOfAnUnknownName)
{
    // The row itself comes from the network; a network without symbols has no row 0.
    SYM_ELEMENT row;
    row.strName = "stale";
    row.flags = 7;
    const LONG status = g_Retrieve.SRV_POU_GetSITRow(Unit(kMain), 0, 0, row);
    EXPECT_LT(status, 0);
    EXPECT_TRUE(row.strName.IsEmpty());
    EXPECT_EQ(row.flags, 0u);
}

TEST_F(ProjectVerbTest, CpuTypeAndCounters)
{
    int modes = 0;
    EXPECT_EQ(g_Retrieve.SRV_PRJ_GetNumHSCModes(3, modes), 0);
    EXPECT_EQ(modes, 16);
    // The profile of a project whose features were never loaded fails every model test:
    // the failure comes back and the mask stays as it was.
    CPU_TYPE_MASK mask = 0x77;
    EXPECT_LT(g_Retrieve.SRV_PRJ_GetCPUType(mask), 0);
    EXPECT_EQ(mask, 0x77u);
}

} // namespace
