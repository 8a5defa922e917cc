// Tests of the project object manager: slots, the current project and its settings.
#include <Objkeep/PdPrjObjMgr.h>

#include "ObjkeepFixture.h"

#include <testing/TempDir.h>

namespace
{

using objkeeptest::ObjkeepTest;

TEST(PdPrjObjMgrTest, SlotsAndTheCurrentProject)
{
    PdPrjObjMgr prj;
    WORD current = 0;
    EXPECT_EQ(prj.GetCurrentProject(current), SC_OBJ_NO_PROJECT);
    WORD first = 0;
    WORD second = 0;
    ASSERT_EQ(prj.Add(first), 0);
    ASSERT_EQ(prj.Add(second, "CPU 224", "02.01"), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Adding leaves the current project alone.
    EXPECT_EQ(g_pProject, nullptr);
    CString type;
    CString version;
    g_Projects[second].GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU 224");

    EXPECT_EQ(prj.SetCurrentProject(7), SC_OBJ_NO_SUCH_SLOT);
    ASSERT_EQ(prj.SetCurrentProject(second), 0);
    ASSERT_EQ(prj.GetCurrentProject(current), 0);
    EXPECT_EQ(current, second);

    // Removing another slot keeps the current project; removing the current one clears it.
    ASSERT_EQ(prj.Remove(first), 0);
    EXPECT_EQ(g_Project, second);
    WORD reused = 0;
    ASSERT_EQ(prj.Add(reused), 0);
    EXPECT_EQ(reused, 1);
    ASSERT_EQ(prj.Remove(second), 0);
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(g_Project, -1);
    EXPECT_EQ(prj.GetCurrentProject(current), SC_OBJ_NO_PROJECT);
    ASSERT_EQ(prj.Remove(reused), 0);
}

TEST(PdPrjObjMgrTest, SettingsNeedACurrentProject)
{
    PdPrjObjMgr prj;
    CString text;
    LANGUAGE lang = 0;
    OPRND_ADDRESS_MODE mode = 0;
    PROGRAMMING_EDITOR editor = 0;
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
    const std::vector<BYTE> saved = Stored();
    EXPECT_EQ(m_Prj.VerifyPrj(path, ""), 0);

    WORD opened = 0;
    ASSERT_EQ(m_Prj.OpenPrj(path, "", "", opened), 0);
    EXPECT_NE(opened, m_nHandle);
    EXPECT_EQ(g_Project, opened);
    CString name;
    ASSERT_EQ(m_Prj.GetName(name), 0);
    EXPECT_EQ(name, "mixer");
    EXPECT_EQ(Stored(), saved);
    ASSERT_EQ(m_Prj.Remove(opened), 0);
    ASSERT_EQ(m_Prj.SetCurrentProject(m_nHandle), 0);
}

TEST_F(PdPrjFileTest, AFailedOpenKeepsTheCurrentProject)
{
    const int slots = g_Projects.GetSize();
    WORD opened = 0xBEEF;
    EXPECT_LT(m_Prj.OpenPrj(PathOf("missing.pdp"), "", "", opened), 0);
    EXPECT_EQ(opened, 0xBEEF);
    EXPECT_EQ(g_Project, m_nHandle);
    EXPECT_EQ(g_pProject, g_Projects.GetAt(m_nHandle));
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
