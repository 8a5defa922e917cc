// Tests of the pre-3.0 readers over byte fixtures built from the file layouts, and of the
// file layer that loads a set from disk.
#include "LegacyImport/LegacyFiles.h"
#include "LegacyImport/Pre30Decode.h"

#include <testing/LegacyFixtures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

using legacyfix::Bytes;

TEST(Pre30DecodeTest, SetConvertsWithSymbolsDataBlockChartAndConfiguration)
{
    Pre30Project project;
    ASSERT_EQ(0, DecodePre30Project(legacyfix::Pre30Set(), project));

    EXPECT_EQ(LEGACY_EDITOR_STL, project.m_Header.m_lEditor);
    EXPECT_EQ("CPU L3", project.m_strDeviceName.Str());
    EXPECT_EQ("0102", project.m_strDeviceVersion.Str());

    // The routine names go to the list, the empty address is skipped, two rows remain.
    ASSERT_EQ(2u, project.m_Symbols.m_Symbols.size());
    EXPECT_EQ("Pump", project.m_Symbols.m_Symbols[0].m_strName.Str());
    EXPECT_EQ("Q0.1", project.m_Symbols.m_Symbols[0].m_strAddress.Str());
    EXPECT_EQ("Main pump", project.m_Symbols.m_Symbols[0].m_strComment.Str());
    EXPECT_EQ("Level", project.m_Symbols.m_Symbols[1].m_strName.Str());
    ASSERT_EQ(2u, project.m_Symbols.m_PouNames.size());
    EXPECT_EQ(1001, project.m_Symbols.m_PouNames[0].m_lType);
    EXPECT_EQ(3, project.m_Symbols.m_PouNames[0].m_wNumber);
    EXPECT_EQ("Filler", project.m_Symbols.m_PouNames[0].m_strName.Str());
    EXPECT_EQ(1002, project.m_Symbols.m_PouNames[1].m_lType);
    EXPECT_EQ(0, project.m_Symbols.m_PouNames[1].m_wNumber);

    ASSERT_EQ(2u, project.m_DataBlockLines.size());
    EXPECT_EQ("VB0 1 // first", project.m_DataBlockLines[0].Str());
    EXPECT_EQ("VW2 300", project.m_DataBlockLines[1].Str());

    ASSERT_EQ(3u, project.m_ChartRows.size());
    EXPECT_TRUE(project.m_ChartRows[0].m_bEmpty);
    EXPECT_FALSE(project.m_ChartRows[1].m_bEmpty);
    EXPECT_EQ(AREA_V, project.m_ChartRows[1].m_Address.m_eArea);
    EXPECT_EQ(OPSIZE_BIT, project.m_ChartRows[1].m_Address.m_eSize);
    EXPECT_EQ(8, project.m_ChartRows[1].m_lFormat);
    EXPECT_EQ(0x80u, project.m_ChartRows[1].m_dwFlags);
    EXPECT_EQ(0, project.m_ChartRows[2].m_lFormat);

    const Pre30Config& config = project.m_Config;
    EXPECT_TRUE(config.m_bLongLayout);
    EXPECT_EQ(2, config.m_Ports[0].m_bNodeAddress);
    EXPECT_EQ(31, config.m_Ports[0].m_bHighAddress);
    EXPECT_EQ(0, config.m_Ports[0].m_bBaudRate);
    EXPECT_EQ(3, config.m_Ports[0].m_bRetryCount);
    EXPECT_EQ(10, config.m_Ports[0].m_bGapUpdateFactor);
    EXPECT_EQ(2, config.m_Ports[1].m_bBaudRate);
    EXPECT_EQ(AREA_V, config.m_Ranges[0].m_Address.m_eArea);
    EXPECT_EQ(OPSIZE_BYTE, config.m_Ranges[0].m_Address.m_eSize);
    EXPECT_EQ(100, config.m_Ranges[0].m_wElements);
    EXPECT_EQ(AREA_T, config.m_Ranges[1].m_Address.m_eArea);
    EXPECT_EQ(OPSIZE_WORD, config.m_Ranges[1].m_Address.m_eSize);
    EXPECT_EQ(ADDR_INVALID, config.m_Ranges[3].m_Address.m_eMode); // a literal type
    EXPECT_EQ(OPSIZE_UNDEFINED, config.m_Ranges[3].m_Address.m_eSize);
    EXPECT_EQ(2, config.m_wRestrictionClass);
    EXPECT_STREQ("secret12", reinterpret_cast<const char*>(config.m_Password.m_Bytes));
    EXPECT_EQ(1, config.m_wFreezeOutputs);
    EXPECT_EQ(8, config.m_OutputTable[7]);
    const BYTE codes[4] = {1, 2, 6, 6}; // 0x21, 0x9F: 1, 2, 15, 9
    EXPECT_EQ(0, std::memcmp(codes, config.m_FilterCodes, 4));
}

TEST(Pre30DecodeTest, EditorDecidesBeforeAndAfterTheSymbols)
{
    Pre30Files lad = legacyfix::Pre30Set();
    lad.m_obc = legacyfix::Obc(7130, 1);
    lad.m_sym.reset(); // never reached
    Pre30Project project;
    EXPECT_EQ(SC_LEGACY_CANNOT_CONVERT, DecodePre30Project(lad, project));
    EXPECT_EQ(LEGACY_EDITOR_LAD, project.m_Header.m_lEditor);

    Pre30Files other = legacyfix::Pre30Set();
    other.m_obc = legacyfix::Obc(0, 3);
    Pre30Project project3;
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, DecodePre30Project(other, project3));
    EXPECT_EQ(2u, project3.m_Symbols.m_Symbols.size()); // read before the refusal
}

TEST(Pre30DecodeTest, DamagedOrMissingFilesGiveTheirStatus)
{
    struct Case
    {
        const char* m_pszWhat;
        void (*m_change)(Pre30Files&);
        LONG m_status;
    };
    const Case cases[] = {
        {"no chart", [](Pre30Files& f) { f.m_cht.reset(); }, 0},
        {"unknown model", [](Pre30Files& f) { f.m_obc = legacyfix::Obc(0, 2); }, 0},
        {"no data block", [](Pre30Files& f) { f.m_db1.reset(); }, SC_LEGACY_FILE_CORRUPT},
        {"no configuration", [](Pre30Files& f) { f.m_cfg.reset(); }, SC_LEGACY_FILE_CORRUPT},
        {"symbol record cut", [](Pre30Files& f) { f.m_sym->pop_back(); }, SC_LEGACY_FILE_CORRUPT},
        {"chart record cut", [](Pre30Files& f) { f.m_cht->pop_back(); }, SC_LEGACY_FILE_CORRUPT},
        {"configuration ends in the output table",
         [](Pre30Files& f) { f.m_cfg->erase(f.m_cfg->end() - 8, f.m_cfg->end()); }, SC_LEGACY_FILE_CORRUPT},
        {"chart type 36", [](Pre30Files& f) { legacyfix::ChtRecord(*f.m_cht, 36, 0, 0); }, SC_LEGACY_CANNOT_CONVERT},
        {"bad header", [](Pre30Files& f) { (*f.m_sym)[0] = 'X'; }, SC_LEGACY_FILE_CORRUPT},
    };
    for (const Case& c : cases)
    {
        Pre30Files files = legacyfix::Pre30Set();
        c.m_change(files);
        Pre30Project project;
        EXPECT_EQ(c.m_status, DecodePre30Project(files, project)) << c.m_pszWhat;
    }
}

TEST(Pre30DecodeTest, ShortLayoutSetsOnlyPortZerosNodeAddress)
{
    const legacyfix::CfgRange ranges[6] = {};
    const Bytes cfg = legacyfix::Cfg("B02.00", {5}, ranges, 0, "", 0, Bytes(8, 0), {});
    const Pre30Config config = ReadPre30Config(LegacyBytes(cfg));
    EXPECT_FALSE(config.m_bLongLayout);
    EXPECT_EQ(5, config.m_Ports[0].m_bNodeAddress);
    EXPECT_EQ(0, config.m_Ports[0].m_bHighAddress);
    EXPECT_EQ(0, config.m_Ports[1].m_bNodeAddress);
    EXPECT_EQ(0, config.m_FilterCodes[0]);
    EXPECT_EQ(AREA_V, config.m_Ranges[0].m_Address.m_eArea); // type 0 is a V byte range
}

TEST(Pre30DecodeTest, EmptyDataBlockFileGivesNoLines)
{
    EXPECT_TRUE(ReadPre30DataBlock(LegacyBytes()).empty());
    const std::string text = "VB0 1";
    EXPECT_EQ(1u, ReadPre30DataBlock(LegacyBytes(reinterpret_cast<const BYTE*>(text.data()), text.size())).size());
}

class Pre30FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("legacy-pre30-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Write(const std::string& name, const std::optional<Bytes>& bytes)
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    std::filesystem::path m_dir;
};

TEST_F(Pre30FilesTest, SetIsReadFromDiskWithNamesInAnyCase)
{
    const Pre30Files set = legacyfix::Pre30Set();
    Write("plant.OBC", set.m_obc);
    Write("plant.sym", set.m_sym);
    Write("Plant.Db1", set.m_db1);
    Write("plant.cfg", set.m_cfg);
    const CString path((m_dir / "plant.prj").string());

    EXPECT_EQ(0, ValidatePre30Project(path, 0));
    EXPECT_EQ(SC_LEGACY_MODE_REFUSED, ValidatePre30Project(path, 1));
    EXPECT_EQ(SC_LEGACY_WRONG_EXTENSION, ValidatePre30Project(CString((m_dir / "plant.vpu").string()), 0));
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePre30Project(CString((m_dir / "other.prj").string()), 0));

    Pre30Project project;
    ASSERT_EQ(0, ReadPre30Project(path, project));
    EXPECT_FALSE(project.m_bHasChart);
    EXPECT_EQ(2u, project.m_DataBlockLines.size());
}

TEST_F(Pre30FilesTest, FolderInPlaceOfAFileIsNoFile)
{
    // A folder where a file is expected: it exists but cannot be read as a file.
    std::filesystem::create_directories(m_dir / "plant.obc");
    std::optional<Bytes> bytes;
    EXPECT_EQ(0, LoadLegacyFile(CString((m_dir / "plant").string()), ".obc", bytes));
    EXPECT_FALSE(bytes.has_value());
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePre30Project(CString((m_dir / "plant.prj").string()), 0));
}

} // namespace
