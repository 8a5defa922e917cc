// Tests of the project object manager: slots, the current project and its settings.
#include <Objkeep/PdPrjObjMgr.h>

#include <Sysbase/project/PdComServers.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include "FakeCommZel.h"
#include <testing/ObjkeepFixture.h>

#include <testing/TempDir.h>

namespace
{

using objkeeptest::ObjkeepTest;
using objkeeptest::Wizard;

TEST(PdPrjObjMgrTest, SlotsAndTheCurrentProject)
{
    // No fixture is used, because the test has to see the state before the first project and after
    // the last one.
    PdPrjObjMgr prj;
    WORD current = 0;
    EXPECT_EQ(prj.GetCurrentProject(current), SC_OBJ_NO_PROJECT);
    WORD first = 0;
    WORD second = 0;
    ASSERT_EQ(prj.Add(first), 0);
    ASSERT_EQ(prj.Add(second, "CPU M3P", "02.01"), 0);
    // Slots are handed out from 1 upward, so 0 never comes back from Add here.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Adding leaves the current project alone.
    EXPECT_EQ(g_pProject, nullptr);
    CString type;
    CString version;
    // The manager's getters answer for the current project, and there is none yet, so the new slot
    // is read directly from g_Projects.
    g_Projects[second].GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M3P");

    EXPECT_EQ(prj.SetCurrentProject(7), SC_OBJ_NO_SUCH_SLOT);
    ASSERT_EQ(prj.SetCurrentProject(second), 0);
    ASSERT_EQ(prj.GetCurrentProject(current), 0);
    EXPECT_EQ(current, second);

    // Removing another slot keeps the current project; removing the current one clears it.
    ASSERT_EQ(prj.Remove(first), 0);
    EXPECT_EQ(g_Project, second);
    WORD reused = 0;
    ASSERT_EQ(prj.Add(reused), 0);
    // Slot 1 was freed above and is given out again ahead of a new slot 3. A handle kept after
    // Remove may therefore come to mean another project.
    EXPECT_EQ(reused, 1);
    ASSERT_EQ(prj.Remove(second), 0);
    EXPECT_EQ(g_pProject, nullptr);
    // The pointer and the slot number describe the same thing and are reset together, to null and
    // -1.
    EXPECT_EQ(g_Project, -1);
    EXPECT_EQ(prj.GetCurrentProject(current), SC_OBJ_NO_PROJECT);
    // The project table is global, so the slot is given back to leave it empty for the next test.
    ASSERT_EQ(prj.Remove(reused), 0);
}

TEST(PdPrjObjMgrTest, SettingsNeedACurrentProject)
{
    PdPrjObjMgr prj;
    CString text;
    LANGUAGE lang = PD_LANG_NONE;
    OPRND_ADDRESS_MODE mode = 0;
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    SYSTEMTIME time{};
    EXPECT_EQ(prj.GetName(text), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.SetName("x"), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.SetPath("x"), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.GetLang(lang), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.SetAddressMode(1), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.GetAddressMode(mode), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.GetEditor(editor), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.GetTimeCreated(time), SC_OBJ_NO_PROJECT);
}

TEST_F(ObjkeepTest, SettersMarkTheProjectModified)
{
    // The flag is cleared before each setter; otherwise the mark left by an earlier one would pass
    // for the work of the setter under test.
    g_pProject->SetDirty(FALSE);
    ASSERT_EQ(m_Prj.SetName("Mixer"), 0);
    EXPECT_TRUE(g_pProject->IsDirty());
    CString name;
    ASSERT_EQ(m_Prj.GetName(name), 0);
    EXPECT_EQ(name, "Mixer");

    g_pProject->SetDirty(FALSE);
    ASSERT_EQ(m_Prj.SetAddressMode(1), 0);
    EXPECT_TRUE(g_pProject->IsDirty());
    OPRND_ADDRESS_MODE mode = 0;
    ASSERT_EQ(m_Prj.GetAddressMode(mode), 0);
    EXPECT_EQ(mode, 1);
    // The same mode again changes nothing, so nothing is left to save.
    g_pProject->SetDirty(FALSE);
    ASSERT_EQ(m_Prj.SetAddressMode(1), 0);
    EXPECT_FALSE(g_pProject->IsDirty());
}

} // namespace

namespace
{

class PdPrjFileTest : public ObjkeepTest
{
protected:
    CString PathOf(const char* name) const { return CString((m_Dir.Path() / name).string().c_str()); }

    zeltest::ScopedRegistry m_Registry;
    zeltest::TempDir m_Dir;
};

TEST_F(PdPrjFileTest, SaveThenOpenGivesTheSameBody)
{
    // The opened project takes its name from the file name.
    ASSERT_EQ(m_Prj.SetName("mixer"), 0);
    const CString path = PathOf("mixer.pdp");
    ASSERT_EQ(m_Prj.SavePrj(path), 0);
    // Taken from the fixture's project while it is still current. After the open, Stored() is
    // expected to read the opened project, so the two bodies can be compared.
    const std::vector<BYTE> saved = Stored();
    EXPECT_EQ(m_Prj.VerifyPrj(path, ""), 0);

    WORD opened = 0;
    ASSERT_EQ(m_Prj.OpenPrj(path, "", "", opened), 0);
    // Opening takes a new slot and makes it current, leaving the first project loaded beside it.
    EXPECT_NE(opened, m_nHandle);
    EXPECT_EQ(g_Project, opened);
    CString name;
    ASSERT_EQ(m_Prj.GetName(name), 0);
    EXPECT_EQ(name, "mixer");
    EXPECT_EQ(Stored(), saved);
    ASSERT_EQ(m_Prj.Remove(opened), 0);
    // Removing the opened project leaves no current one, so the fixture's project is made current
    // again before the teardown.
    ASSERT_EQ(m_Prj.SetCurrentProject(m_nHandle), 0);
}

TEST_F(PdPrjFileTest, AFailedOpenKeepsTheCurrentProject)
{
    const int slots = g_Projects.GetSize();
    // A recognisable value that a failed open must leave as it is.
    WORD opened = 0xBEEF;
    EXPECT_LT(m_Prj.OpenPrj(PathOf("missing.pdp"), "", "", opened), 0);
    EXPECT_EQ(opened, 0xBEEF);
    EXPECT_EQ(g_Project, m_nHandle);
    EXPECT_EQ(g_pProject, g_Projects.GetAt(m_nHandle));
    // The slot table may have grown by one during the attempt, but the slot has to be free again,
    // right after the fixture's own.
    EXPECT_EQ(g_Projects.GetFirstFreeSlot(), m_nHandle + 1);
    EXPECT_LE(g_Projects.GetSize(), slots + 1);
    EXPECT_LT(m_Prj.VerifyPrj(PathOf("missing.pdp"), ""), 0);
}

TEST(PdPrjObjMgrTest, FileOperationsWithoutAProject)
{
    PdPrjObjMgr prj;
    EXPECT_EQ(prj.SavePrj("x.pdp"), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.SwitchToSymbols(0x0BB80000), SC_OBJ_NO_PROJECT);
}

} // namespace

namespace
{

// A text display configuration whose display code the block version choice reads.
class TextDisplayConfig final : public PdWizardConfiguration
{
public:
    explicit TextDisplayConfig(LONG nCode) : PdWizardConfiguration(WIZ_KIND_TEXT_DISPLAY), m_nCode(nCode) {}
    LONG GetTextDisplayCode() const override { return m_nCode; }
    // The clone has to be of this class: a copy of the base alone would lose both the code and the
    // override that reports it.
    PdObject* Clone() const override { return new TextDisplayConfig(*this); }

private:
    LONG m_nCode;
};

// A modem module configuration that uses the features of its version 1.1.
class ModemConfig final : public PdWizardConfiguration
{
public:
    ModemConfig() : PdWizardConfiguration(WIZ_KIND_MODEM_MODULE) {}
    // The base class is not asked; this answer alone is what lifts the block version in the test
    // below.
    BOOL UsesVersion11Features() const override { return TRUE; }
    PdObject* Clone() const override { return new ModemConfig(*this); }
};

TEST(PdPrjObjMgrTest, WizardAndControllerOperationsNeedACurrentProject)
{
    PdPrjObjMgr prj;
    // Both flags start as TRUE so that the FALSE read afterwards must have been written by the
    // refused call.
    BOOL flag = TRUE;
    EXPECT_EQ(prj.IsPLCPasswordProtected(flag), SC_OBJ_NO_PROJECT);
    EXPECT_FALSE(flag);
    flag = TRUE;
    EXPECT_EQ(prj.IsPLCRestrictedUpload(flag), SC_OBJ_NO_PROJECT);
    EXPECT_FALSE(flag);
    EXPECT_EQ(prj.SelectBlockVersion(1), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 1, "Loop")), SC_OBJ_NO_PROJECT);
    int count = 0;
    EXPECT_EQ(prj.GetNumWizardConfigsOfType(WIZ_KIND_PID, count), SC_OBJ_NO_PROJECT);
    std::unique_ptr<PdWizardConfiguration> config;
    EXPECT_EQ(prj.GetPIDWizardConfigAt(0, config), SC_OBJ_NO_PROJECT);
    EXPECT_EQ(config, nullptr);
}

TEST_F(ObjkeepTest, BlockVersionFollowsTheWizardsInUse)
{
    // Without wizards the version is 6, and a PID wizard does not raise it. These two checks give
    // the base line for the cases that follow.
    EXPECT_EQ(m_Prj.SelectBlockVersion(1), 6);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 1, "Loop")), 0);
    EXPECT_EQ(m_Prj.SelectBlockVersion(1), 6);
    const struct
    {
        LONG m_nCode;
        LONG m_nVersion;
    } cases[] = {{0, 6}, {3, 7}, {4, 8}, {5, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_nCode);
        TextDisplayConfig display(c.m_nCode);
        // Each display gets its own identifier, so it joins the earlier ones and does not replace
        // them. In the last round codes 0, 3, 4 and 5 are all stored and the result is 9, the
        // highest version that one of them needs.
        display.SetUniqueIdentifier(c.m_nCode);
        ASSERT_EQ(m_Prj.StoreWizardConfig(display), 0);
        EXPECT_EQ(m_Prj.SelectBlockVersion(1), c.m_nVersion);
        // Flag 0 answers -1 whatever the wizards.
        EXPECT_EQ(m_Prj.SelectBlockVersion(0), -1);
    }
    // The display with code 5 already asks for version 9, so the list is emptied to make sure that
    // the 9 below comes from the modem module.
    g_pProject->GetWizardListPointer()->Empty();
    ASSERT_EQ(m_Prj.StoreWizardConfig(ModemConfig()), 0);
    EXPECT_EQ(m_Prj.SelectBlockVersion(1), 9);
    EXPECT_EQ(m_Prj.SelectBlockVersion(0), -1);
}

TEST_F(ObjkeepTest, WizardConfigurationsByKind)
{
    using Getter = LONG (PdPrjObjMgr::*)(int, std::unique_ptr<PdWizardConfiguration>&) const;
    // Pairs each kind with its getter through a member pointer, so that all getters go through the
    // same checks and a getter bound to the wrong kind is noticed.
    const struct
    {
        const char* m_Name;
        WIZARD_CONFIG_TYPE m_nType;
        Getter m_pGet;
    } kinds[] = {
        {"text display", WIZ_KIND_TEXT_DISPLAY, &PdPrjObjMgr::GetTDQ3WizardConfigAt},
        {"PID", WIZ_KIND_PID, &PdPrjObjMgr::GetPIDWizardConfigAt},
        {"network read/write", WIZ_KIND_NET_READ_WRITE, &PdPrjObjMgr::GetNETWizardConfigAt},
        {"motion module", WIZ_KIND_POSITION_MODULE, &PdPrjObjMgr::GetMotionModuleWizardConfigAt},
        {"modem module", WIZ_KIND_MODEM_MODULE, &PdPrjObjMgr::GetModemModuleWizardConfigAt},
        {"AS-Interface", WIZ_KIND_ASI_MODULE, &PdPrjObjMgr::GetASiWizardConfigAt},
        {"Ethernet", WIZ_KIND_ETHERNET_MODULE, &PdPrjObjMgr::GetEthernetWizardConfigAt},
        {"Internet", WIZ_KIND_INTERNET_MODULE, &PdPrjObjMgr::GetInternetWizardConfigAt},
        {"recipe", WIZ_KIND_RECIPE, &PdPrjObjMgr::GetRecipeWizardConfigAt},
        {"data log", WIZ_KIND_DATA_LOG, &PdPrjObjMgr::GetDataLogWizardConfigAt},
        {"pulse train", WIZ_KIND_PULSE_OUTPUTS, &PdPrjObjMgr::GetPTOWizardConfigAt},
    };
    // Two of each kind, interleaved, so that every index counts only its own kind.
    for (LONG round = 0; round < 2; ++round)
    {
        // With eleven kinds the second PID entry is stored at overall index 11 + 1 = 12, yet its
        // getter must find it under index 1.
        for (const auto& k : kinds)
        {
            const CString name = CString(k.m_Name) + (round == 0 ? " A" : " B");
            ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(k.m_nType, round, name)), 0);
        }
    }
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.m_Name);
        int count = 0;
        ASSERT_EQ(m_Prj.GetNumWizardConfigsOfType(k.m_nType, count), 0);
        EXPECT_EQ(count, 2);
        std::unique_ptr<PdWizardConfiguration> config;
        // The parentheses around the member pointer expression are required, since a call binds
        // more tightly than the .* operator.
        ASSERT_EQ((m_Prj.*k.m_pGet)(1, config), 0);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->GetConfigType(), k.m_nType);
        EXPECT_EQ(config->GetUniqueIdentifier(), 1);
        CString name;
        config->GetConfigurationName(name);
        EXPECT_EQ(name, CString(k.m_Name) + " B");
        // The copy is the caller's: changing it leaves the stored one alone.
        config->SetConfigurationName("changed");
        // Fetched into a second pointer, because the first copy now carries the changed name and
        // would prove nothing about the stored one.
        std::unique_ptr<PdWizardConfiguration> again;
        ASSERT_EQ((m_Prj.*k.m_pGet)(1, again), 0);
        again->GetConfigurationName(name);
        EXPECT_EQ(name, CString(k.m_Name) + " B");

        // Past the kind's range, and a negative index: the copy stays as it was.
        const PdWizardConfiguration* pKept = again.get();
        EXPECT_EQ((m_Prj.*k.m_pGet)(2, again), SC_OBJ_NO_WIZARD_CONFIG);
        EXPECT_EQ((m_Prj.*k.m_pGet)(-1, again), SC_OBJ_NO_WIZARD_CONFIG);
        EXPECT_EQ(again.get(), pKept);
    }
}

TEST_F(ObjkeepTest, StoringAWizardConfigurationReplacesTheSameOneAndMarksTheProject)
{
    g_pProject->SetDirty(FALSE);
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_RECIPE, 7, "Recipe")), 0);
    EXPECT_TRUE(g_pProject->IsDirty());
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_RECIPE, 7, "Recipe 2")), 0);
    // Same identifier but another kind. A configuration is identified by kind and identifier
    // together, so three stores leave two entries: the second recipe replaced the first, and the
    // log stands beside it.
    ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_DATA_LOG, 7, "Log")), 0);
    int count = 0;
    ASSERT_EQ(m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_RECIPE, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g_pProject->GetNumWizardConfigs(), 2);
    std::unique_ptr<PdWizardConfiguration> config;
    ASSERT_EQ(m_Prj.GetRecipeWizardConfigAt(0, config), 0);
    CString name;
    config->GetConfigurationName(name);
    EXPECT_EQ(name, "Recipe 2");
}

} // namespace

namespace
{

// The controller reads through a fake connection server in g_pIComm.
class PdPrjControllerTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        m_pComm = new FakeCommZel;
        // The test's own reference, given back in TearDown; it keeps the fake usable even while
        // the global is set to null.
        m_pComm->AddRef();
        m_pSaved = g_pIComm;
        g_pIComm = m_pComm;
        sCOMMZel_NETWORK_INFO remote{};
        // An address that the test later finds in the recorded destination, which shows that the
        // read goes to the project's communication address.
        remote.m_nPROFIBUSAddress = 5;
        g_pProject->SetCommRemoteAddress(remote);
    }
    void TearDown() override
    {
        // The global is switched back before the fake is released, so it never points to a
        // destroyed object.
        g_pIComm = m_pSaved;
        m_pComm->Release();
        ObjkeepTest::TearDown();
    }

    FakeCommZel* m_pComm = nullptr;
    ICommZel* m_pSaved = nullptr;
};

TEST_F(PdPrjControllerTest, ProtectionLevelOfTheController)
{
    // The two bytes count as a whole: 00 04 restricts the upload, whereas 01 04 is protected but
    // not restricted. Looking at the last byte alone would get the fourth case wrong.
    const struct
    {
        const char* m_Bytes;
        int m_nLength;
        HRESULT m_hr;
        BOOL m_bProtected;
        BOOL m_bRestricted;
    } cases[] = {
        {"\x00\x01", 2, S_OK, FALSE, FALSE},
        {"\x00\x02", 2, S_OK, TRUE, FALSE},
        {"\x00\x04", 2, S_OK, TRUE, TRUE},
        {"\x01\x04", 2, S_OK, TRUE, FALSE},
        // A short reply gives no level.
        {"\x04", 1, E_FAIL, FALSE, FALSE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_nLength == 2 ? c.m_Bytes[1] : -1);
        // The length is passed explicitly because most replies begin with a zero byte, which would
        // end an ordinary C string at once.
        m_pComm->m_ReadBytes.assign(c.m_Bytes, static_cast<size_t>(c.m_nLength));
        BOOL flag = TRUE;
        EXPECT_EQ(m_Prj.IsPLCPasswordProtected(flag), c.m_hr);
        EXPECT_EQ(flag, c.m_bProtected);
        flag = TRUE;
        EXPECT_EQ(m_Prj.IsPLCRestrictedUpload(flag), c.m_hr);
        EXPECT_EQ(flag, c.m_bRestricted);
    }
    // The word read is the system data word at byte 186 of the communication address.
    EXPECT_EQ(m_pComm->m_LastDestination.m_nPROFIBUSAddress, 5);
    EXPECT_EQ(m_pComm->m_LastRead.m_sAddress.m_dwMemoryArea, static_cast<DWORD>(eCOMMZel_MEM_AREA_SD));
    // Checked after the loop, so these values belong to the last read made there; the short reply
    // came from the same place as the others.
    EXPECT_EQ(m_pComm->m_LastRead.m_sAddress.m_nByteOffset, 186);

    // A failed read gives its status and the flag 0.
    m_pComm->m_ReadBytes.assign("\x00\x04", 2);
    // The bytes set above would mean a restricted upload, so the FALSE that follows can only come
    // from the failed status.
    m_pComm->m_hrRead = ZelResult(0xA0080002);
    BOOL flag = TRUE;
    EXPECT_EQ(m_Prj.IsPLCRestrictedUpload(flag), ZelResult(0xA0080002));
    EXPECT_FALSE(flag);
    flag = TRUE;
    EXPECT_EQ(m_Prj.IsPLCPasswordProtected(flag), ZelResult(0xA0080002));
    EXPECT_FALSE(flag);

    // Without a connection server there is nothing to read.
    g_pIComm = nullptr;
    // Set again because the previous call cleared it; the call must write FALSE even when no
    // server can be asked.
    flag = TRUE;
    EXPECT_EQ(m_Prj.IsPLCPasswordProtected(flag), E_POINTER);
    EXPECT_FALSE(flag);
}

} // namespace
