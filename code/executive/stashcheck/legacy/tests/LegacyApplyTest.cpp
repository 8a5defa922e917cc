// Tests of the project-side step: a decoded set becomes the current project with its
// settings, and a set that fails leaves no project behind.
#include "LegacyImport/LegacyApply.h"

#include <testing/LegacyFixtures.h>

#include <Ifaceset/sysblock/EXSBData.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdProjectList.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace
{

using legacyfix::Bytes;

class LegacyApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                (std::string("legacy-apply-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        if (m_handle != 0)
            m_prj.Remove(m_handle);
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& name, const std::optional<Bytes>& bytes)
    {
        if (!bytes)
            return;
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    void WritePre30(const Pre30Files& set)
    {
        Write("plant.obc", set.m_obc);
        Write("plant.sym", set.m_sym);
        Write("plant.db1", set.m_db1);
        Write("plant.cht", set.m_cht);
        Write("plant.cfg", set.m_cfg);
    }
    EXSBData SystemBlock()
    {
        EXSBData data;
        EXPECT_EQ(0, m_prj.GetSystemBlockData(data));
        return data;
    }
    static std::string Upper(std::string text)
    {
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    std::filesystem::path m_dir;
    PdPrjObjMgr m_prj;
    WORD m_handle = 0;
};

TEST_F(LegacyApplyTest, Pre30SetBecomesTheCurrentProjectWithItsSettings)
{
    WritePre30(legacyfix::Pre30Set());
    ASSERT_EQ(0, ConvertPre30Project(m_prj, CString((m_dir / "plant.prj").string()), m_handle));
    ASSERT_NE(0, m_handle);
    WORD current = 0;
    ASSERT_EQ(0, m_prj.GetCurrentProject(current));
    EXPECT_EQ(m_handle, current);
    CString name;
    ASSERT_EQ(0, m_prj.GetName(name));
    EXPECT_EQ("plant", name.Str());

    EXSBData data = SystemBlock();
    EXPECT_EQ(2, data.GetCommunicationParms().GetNodeAddress(0));
    EXPECT_EQ(31, data.GetCommunicationParms().GetHighAddress(0));
    EXPECT_EQ(2, data.GetProtection().GetRestrictionClass());
    EXPECT_EQ("SECRET12", Upper(data.GetProtection().GetPassword(1).Str()).substr(0, 8));
    CString type;
    CString version;
    g_Projects[m_handle].GetDeviceIDs(type, version);
    EXPECT_EQ("CPU L3", type.Str());
}

TEST_F(LegacyApplyTest, SetThatFailsLeavesNoProject)
{
    Pre30Files lad = legacyfix::Pre30Set();
    lad.m_obc = legacyfix::Obc(7130, 1);
    WritePre30(lad);
    EXPECT_EQ(SC_LEGACY_CANNOT_CONVERT, ConvertPre30Project(m_prj, CString((m_dir / "plant.prj").string()), m_handle));
    EXPECT_EQ(0, m_handle);
    EXPECT_EQ(nullptr, g_pProject);

    PlinDOSFiles damaged = legacyfix::PlinDOSSet();
    damaged.m_vpu->resize(200);
    Write("line.vpu", damaged.m_vpu);
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ConvertPlinDOSProject(m_prj, CString((m_dir / "line.vpu").string()), m_handle));
    EXPECT_EQ(nullptr, g_pProject);
}

TEST_F(LegacyApplyTest, PlinDOSSystemBlockAndDeviceGoToTheProject)
{
    PlinDOSProject project;
    ASSERT_EQ(0, DecodePlinDOSProject(legacyfix::PlinDOSSet(), project));
    ASSERT_EQ(0, ApplyPlinDOSProject(m_prj, CString("C:\\work\\line.vpu"), project, m_handle));
    CString folder;
    ASSERT_EQ(0, m_prj.GetPath(folder));
    EXPECT_EQ("C:\\work", folder.Str());
    EXSBData data = SystemBlock();
    EXPECT_EQ(7, data.GetCommunicationParms().GetNodeAddress(0));
    EXPECT_EQ(1, data.GetProtection().GetRestrictionClass());
    EXPECT_EQ("PASSWORD", Upper(data.GetProtection().GetPassword(1).Str()).substr(0, 8));
    EXPECT_EQ(32, data.GetRetentiveRanges().GetNumberElements(0));
    CString type;
    CString version;
    g_Projects[m_handle].GetDeviceIDs(type, version);
    EXPECT_EQ("CPU L3", type.Str());
}

} // namespace
