// Tests of the project settings that the project object manager hands to the current project.
#include <Objkeep/PdPrjObjMgr.h>

#include <Sysbase/project/PdComServers.h>

#include "FakeCommZel.h"
#include <testing/ObjkeepFixture.h>

namespace
{

using objkeeptest::ObjkeepTest;

TEST(PdPrjObjMgrSettingsTest, EverySettingNeedsACurrentProject)
{
    // Runs without the fixture and relies on earlier tests having removed their projects; a
    // leftover current project would make the calls below succeed.
    ASSERT_EQ(g_pProject, nullptr);
    PdPrjObjMgr prj;
    Pd_PROTECTION level = 0;
    int flag = 0;
    WORD word = 0;
    PdNetworkInfo address;
    PdString text;
    BAUD_RATE rate = 0;
    EDITOR_PRINT_PROPERTIES options{};
    EXCompilerProperties props;
    // The calls run in the order listed, and all of them before the first comparison, so one wrong
    // result does not hide the others. The output variables only need to exist, as their content
    // is not looked at.
    const LONG results[] = {
        prj.GetProtection(level),
        prj.SetProtection(0x800, CByteArray()),
        prj.StampCompile(1, 1),
        prj.NeedsCompile(1, 1, flag),
        prj.SetLang(PD_LANG_LAD),
        prj.GetLadPrintOptions(options),
        prj.SetDBPrintOptions(options),
        prj.GetCommRemoteAddress(address),
        prj.SetPrjRemoteAddress(address, 0, 1),
        prj.SetNetworkInfoType(),
        prj.GetDeviceIDs(text, text),
        prj.GetBaudRate(rate),
        prj.SetCommEntryPoint(text),
        prj.IsDirty(flag),
        prj.SetStatusOperandMode(1),
        prj.GetRunModeEdit(flag),
        prj.SetStopRunCnt(3),
        prj.GetTimeStampLock(flag),
        prj.SwitchToValues(0x0BB80000),
        prj.ValidateSystemBlock(word, word),
        prj.SetExeBaseOffsets(),
        prj.GetCompilerProperties(props),
    };
    for (LONG result : results)
        EXPECT_EQ(result, SC_OBJ_NO_PROJECT);
}

TEST_F(ObjkeepTest, SettingsReachTheCurrentProject)
{
    // The same object that the manager works on, held directly so that some values can be checked
    // without going through the manager's own getters.
    PdProject& project = *g_pProject;

    // Protection follows the password; setting it marks the project modified.
    project.SetDirty(FALSE);
    CByteArray password;
    for (BYTE b : {'p', 'w'})
        password.Add(b);
    ASSERT_EQ(m_Prj.SetProtection(0x800, password), 0);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(m_Prj.GetProtection(level), 0);
    EXPECT_EQ(level, 0x800u);
    int flag = 0;
    ASSERT_EQ(m_Prj.IsDirty(flag), 0);
    EXPECT_EQ(flag, 1);
    // Clearing goes through the manager and is read back from the project, which shows that both
    // use one flag.
    ASSERT_EQ(m_Prj.SetDirty(0), 0);
    EXPECT_FALSE(project.IsDirty());

    ASSERT_EQ(m_Prj.SetLang(PD_LANG_STL), 0);
    LANGUAGE lang = PD_LANG_NONE;
    ASSERT_EQ(m_Prj.GetLang(lang), 0);
    EXPECT_EQ(lang, 6);

    // Six different values are stored; reading the last through the manager and the first from the
    // project shows that the whole structure arrived.
    EDITOR_PRINT_PROPERTIES options{{1, 2, 3, 4, 5, 6}};
    ASSERT_EQ(m_Prj.SetChtPrintOptions(options), 0);
    EDITOR_PRINT_PROPERTIES read{};
    ASSERT_EQ(m_Prj.GetChtPrintOptions(read), 0);
    EXPECT_EQ(read.m_Values[5], 6);
    EXPECT_EQ(project.GetCHTPrintOptions().m_Values[0], 1);

    PdNetworkInfo address;
    address.SetStationAddress(9);
    ASSERT_EQ(m_Prj.SetCommRemoteAddress(address), 0);
    PdNetworkInfo back;
    ASSERT_EQ(m_Prj.GetCommRemoteAddress(back), 0);
    EXPECT_EQ(back.GetStationAddress(), 9);
    // The communication address and the project's own address are separate settings: the first is
    // now 9, the second keeps its 2.
    ASSERT_EQ(m_Prj.GetPrjRemoteAddress(back), 0);
    EXPECT_EQ(back.GetStationAddress(), 2);

    ASSERT_EQ(m_Prj.SetBaudRate(2, 1), 0);
    BAUD_RATE rate = 0;
    ASSERT_EQ(m_Prj.GetBaudRate(rate), 0);
    EXPECT_EQ(rate, 2);
    // The rate is not merely remembered for the getter; it also lands in the communication
    // parameters of the system block.
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetBaudRate(1), 2);

    ASSERT_EQ(m_Prj.SetCommEntryPoint(PdString("PC/Tarvic cable(Tarvic)")), 0);
    PdString entry;
    ASSERT_EQ(m_Prj.GetCommEntryPoint(entry), 0);
    EXPECT_EQ(entry.m_Text, CString("PC/Tarvic cable(Tarvic)"));

    ASSERT_EQ(m_Prj.SetDefaultName(1), 0);
    ASSERT_EQ(m_Prj.IsDefaultName(flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(m_Prj.SetStatusOperandMode(2), 0);
    STATUS_OPERAND_MODE statusMode = 0;
    ASSERT_EQ(m_Prj.GetStatusOperandMode(statusMode), 0);
    EXPECT_EQ(statusMode, 2);
    ASSERT_EQ(m_Prj.SetStopRunCnt(4), 0);
    WORD count = 0;
    ASSERT_EQ(m_Prj.GetStopRunCnt(count), 0);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(m_Prj.SetTimeStampLock(TRUE), 0);
    ASSERT_EQ(m_Prj.GetTimeStampLock(flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(m_Prj.GetRunModeEdit(flag), 0);
    EXPECT_EQ(flag, 0);

    int needs = 0;
    ASSERT_EQ(m_Prj.NeedsCompile(3, 1, needs), 0);
    EXPECT_EQ(needs, 1);

    // Starts from the project's present properties and changes the GUID alone, so the comparison
    // below rests on that one value.
    EXCompilerProperties props = project.GetCompilerProperties();
    props.m_guid = GUID{0x1234, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    // Earlier setters have already marked the project, so the flag is cleared to show that this
    // setter marks it by itself.
    project.SetDirty(FALSE);
    ASSERT_EQ(m_Prj.SetCompilerProperties(props), 0);
    EXPECT_TRUE(project.IsDirty());
    EXCompilerProperties got;
    ASSERT_EQ(m_Prj.GetCompilerProperties(got), 0);
    EXPECT_EQ(got.m_guid, props.m_guid);

    // A table that does not exist cannot be switched to.
    EXPECT_EQ(m_Prj.SwitchToValues(0x0BB80009), SC_OBJ_NO_SYM_TABLE);
}

} // namespace
