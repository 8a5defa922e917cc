// Tests of the PlinDOS readers over byte fixtures built from the file layouts.
#include "LegacyImport/LegacyFiles.h"
#include "LegacyImport/PlinDOSDecode.h"

#include <testing/LegacyFixtures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

using legacyfix::Bytes;

TEST(PlinDOSDecodeTest, SetOpensAsMainSubroutinesAndInterruptsWithAllBlocks)
{
    PlinDOSProject project;
    ASSERT_EQ(0, DecodePlinDOSProject(legacyfix::PlinDOSSet(), project));

    ASSERT_EQ(6u, project.m_Program.m_Networks.size());
    const std::vector<PlinDOSUnit> units =
        SplitPlinDOSUnits(project.m_Program, project.m_NetworkComments, legacyfix::ClassifyFake);
    ASSERT_EQ(3u, units.size());
    EXPECT_EQ(1000, units[0].m_lType);
    ASSERT_EQ(2u, units[0].m_Networks.size());
    EXPECT_FALSE(units[0].m_Networks[0].m_bEmptied);
    EXPECT_TRUE(units[0].m_Networks[1].m_bEmptied);
    EXPECT_EQ("Start conditions\r\n", units[0].m_Networks[0].m_strComment.Str());
    EXPECT_EQ(1001, units[1].m_lType);
    EXPECT_EQ(5, units[1].m_wNumber);
    ASSERT_EQ(2u, units[1].m_Networks.size());
    EXPECT_TRUE(units[1].m_Networks[0].m_bEmptied); // the opening network, emptied
    EXPECT_EQ("Fill the bottles\r\n", units[1].m_Networks[0].m_strComment.Str());
    EXPECT_EQ(3u, units[1].m_Networks[1].m_nSource);
    EXPECT_EQ(1002, units[2].m_lType);
    EXPECT_EQ(1, units[2].m_wNumber);
    // The chain of the index's last entry is read.
    EXPECT_EQ("Timer interrupt\r\n", units[2].m_Networks[1].m_strComment.Str());

    EXPECT_EQ("Bottling line  ", project.m_strTitle.Str());
    EXPECT_EQ(11u, project.m_DataBlock.size());
    EXPECT_EQ(9, project.m_DataBlock[10]);

    ASSERT_EQ(3u, project.m_ChartRows.size()); // type 15 leaves no gap
    EXPECT_EQ(AREA_I, project.m_ChartRows[0].m_Address.m_eArea);
    EXPECT_EQ(OPSIZE_BIT, project.m_ChartRows[0].m_Address.m_eSize);
    EXPECT_EQ(11u, project.m_ChartRows[0].m_Address.m_ulOffset); // I1.3
    EXPECT_EQ(1, project.m_ChartRows[0].m_lFormat);
    EXPECT_EQ(AREA_V, project.m_ChartRows[1].m_Address.m_eArea);
    EXPECT_EQ(AREA_T, project.m_ChartRows[2].m_Address.m_eArea);

    ASSERT_EQ(2u, project.m_Symbols.size());
    EXPECT_EQ("Start_button", project.m_Symbols[0].m_strName.Str());
    EXPECT_EQ("Pushbutton on the front panel, left side", project.m_Symbols[0].m_strComment.Str());
    EXPECT_EQ(AREA_I, project.m_Symbols[0].m_Address.m_eArea);
    EXPECT_EQ(OPSIZE_BYTE, project.m_Symbols[0].m_Address.m_eSize);
    EXPECT_EQ(5u, project.m_Symbols[0].m_Address.m_ulOffset);
    EXPECT_EQ("IB5", project.m_Symbols[0].m_strAddress.Str());
    EXPECT_EQ("Level", project.m_Symbols[1].m_strName.Str());
    EXPECT_EQ("", project.m_Symbols[1].m_strComment.Str());
    EXPECT_EQ("VW3", project.m_Symbols[1].m_strAddress.Str());

    const PlinDOSSystemBlock& block = project.m_SystemBlock;
    EXPECT_EQ(1, block.m_lRestrictionClass);
    EXPECT_STREQ("PASSWORD", reinterpret_cast<const char*>(block.m_Password.m_Bytes));
    const BYTE codes[4] = {6, 6, 2, 3};
    EXPECT_EQ(0, std::memcmp(codes, block.m_FilterCodes, 4));
    EXPECT_EQ(1, block.m_bFreezeOutputs);
    EXPECT_EQ(0x88, block.m_OutputTable[7]);
    EXPECT_EQ(7, block.m_Ports[0].m_bNodeAddress); // from byte 20, not 131, at level 3
    EXPECT_EQ(0, block.m_Ports[0].m_bBaudRate);    // 1 becomes 0
    EXPECT_EQ(2, block.m_Ports[1].m_bBaudRate);
    EXPECT_EQ("CPU L3", block.m_strDeviceName.Str());
    EXPECT_EQ(32, block.m_Ranges[0].m_wElements);
    EXPECT_EQ(AREA_V, block.m_Ranges[5].m_Address.m_eArea);
    EXPECT_EQ(500u, block.m_Ranges[5].m_Address.m_ulOffset);
}

TEST(PlinDOSDecodeTest, NetworkTableEndsAtTheCodeLengthOrTheEndOfTheFile)
{
    legacyfix::MainFileLayout layout;
    layout.m_networks = {{1, 2}, {}, {3}};
    for (const std::vector<unsigned>& trailer : std::vector<std::vector<unsigned>>{{}, {0xFFFF}, {0, 0, 1}})
    {
        layout.m_trailer = trailer;
        const Bytes vpu = legacyfix::MainFile(layout);
        const PlinDOSProgram program = ReadPlinDOSProgram(LegacyBytes(vpu));
        // Zero-length entries after the last network are networks too, up to the first
        // entry that passes the code length.
        const std::size_t zeros = trailer.size() == 3 ? 2 : 0;
        ASSERT_EQ(3u + zeros, program.m_Networks.size());
        EXPECT_TRUE(program.m_Networks[1].empty());
        EXPECT_EQ(Bytes{3}, program.m_Networks[2]);
    }
    Bytes dangling = legacyfix::MainFile(layout);
    dangling.pop_back(); // half an entry
    EXPECT_THROW(ReadPlinDOSProgram(LegacyBytes(dangling)), CStatusException);
}

TEST(PlinDOSDecodeTest, SecondOpeningOfARoutineIsRefused)
{
    PlinDOSProgram program;
    program.m_Networks = {{0xA1, 5}, {0x10}, {0xA1, 5}};
    try
    {
        SplitPlinDOSUnits(program, {}, legacyfix::ClassifyFake);
        ADD_FAILURE();
    }
    catch (const CStatusException& code)
    {
        EXPECT_EQ(SC_LEGACY_UNIT_EXISTS, code.GetStatusCode());
    }
    program.m_Networks = {{0xA1, 5, 0x10}}; // two instructions' worth: stored as it is
    const std::vector<PlinDOSUnit> units = SplitPlinDOSUnits(program, {}, legacyfix::ClassifyFake);
    ASSERT_EQ(1u, units.size());
    EXPECT_FALSE(units[0].m_Networks[0].m_bEmptied);
}

TEST(PlinDOSDecodeTest, CommentChainsAreBoundedAndSplitIntoLines)
{
    const std::string long61(61, 'x');
    const Bytes cmt = legacyfix::Comments({{long61.substr(0, 59), 1, true},
                                           {long61.substr(59), 0xFFFF, false},
                                           {"loop", 3, true},
                                           {"back", 2, false}}); // 2 -> 3 -> 2: a cycle
    const Bytes cjp = legacyfix::Index16({0, 2, 0xFFFF, 0});     // the last entry is beyond the networks
    const std::vector<CString> comments = ReadPlinDOSComments(LegacyBytes(cmt), LegacyBytes(cjp), 3);
    ASSERT_EQ(3u, comments.size());
    EXPECT_EQ(std::string(60, 'x') + "\r\nx\r\n", comments[0].Str());
    EXPECT_EQ("loopback\r\n", comments[1].Str());
    EXPECT_EQ("", comments[2].Str());

    const Bytes odd = {0xFF, 0xFF, 0xFF};
    EXPECT_THROW(ReadPlinDOSComments(LegacyBytes(cmt), LegacyBytes(odd), 3), CStatusException);
    const Bytes beyond = legacyfix::Index16({9});
    EXPECT_THROW(ReadPlinDOSComments(LegacyBytes(cmt), LegacyBytes(beyond), 3), CStatusException);

    PlinDOSFiles files = legacyfix::PlinDOSSet();
    files.m_cjp.reset();
    PlinDOSProject project;
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, DecodePlinDOSProject(files, project));
    files.m_cmt.reset();
    EXPECT_EQ(0, DecodePlinDOSProject(files, project));
}

TEST(PlinDOSDecodeTest, TitleIsCutIntoTrimmedPieces)
{
    EXPECT_EQ("  ", ReadPlinDOSTitle(LegacyBytes(legacyfix::Title("", 0))).Str());
    const std::string sixty = " " + std::string(58, 't') + " ";
    EXPECT_EQ(std::string(58, 't') + "    ", ReadPlinDOSTitle(LegacyBytes(legacyfix::Title(sixty, 60))).Str());
    // A length beyond the text area reads the area and no more.
    const std::string title = ReadPlinDOSTitle(LegacyBytes(legacyfix::Title(std::string(960, 'a'), 0xFFFF))).Str();
    EXPECT_EQ(16u * 62u + 2u, title.size());
    EXPECT_THROW(ReadPlinDOSTitle(LegacyBytes(Bytes(961, 0))), CStatusException);
}

TEST(PlinDOSDecodeTest, DataBlockTakesVMemoryUpToItsLastNonZeroByte)
{
    legacyfix::MainFileLayout layout;
    Bytes image(80, 0);
    image[10] = 4;
    image[2] = 1;
    const Bytes level3 = legacyfix::MainFile(layout);
    EXPECT_EQ(11u, ReadPlinDOSDataBlock(LegacyBytes(level3), image).size());
    layout.m_level = 2;
    const Bytes level2 = legacyfix::MainFile(layout);
    EXPECT_EQ(3u, ReadPlinDOSDataBlock(LegacyBytes(level2), image).size());
    image.pop_back();
    EXPECT_TRUE(ReadPlinDOSDataBlock(LegacyBytes(level3), image).empty()); // 79 bytes: ignored
    EXPECT_TRUE(ReadPlinDOSDataBlock(LegacyBytes(level3), Bytes(80, 0)).empty());
    EXPECT_TRUE(ReadPlinDOSDataBlock(LegacyBytes(level3), std::nullopt).empty());
}

TEST(PlinDOSDecodeTest, ChartRowsFollowTheTypeTable)
{
    const Bytes invalid = legacyfix::Chart(std::vector<std::pair<unsigned, unsigned>>(57, {15, 0}));
    EXPECT_TRUE(ReadPlinDOSChart(LegacyBytes(invalid)).empty());
    const Bytes chart = legacyfix::Chart({{0, 0}, {17, 4}, {29, 0}, {18, 4}, {19, 2}, {20, 2}, {16, 1}}, 77);
    const std::vector<PlinDOSChartRow> rows = ReadPlinDOSChart(LegacyBytes(chart));
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ(rows[0].m_Address, rows[1].m_Address); // 17 and 18: the same timer row
    EXPECT_EQ(rows[2].m_Address, rows[3].m_Address);
    EXPECT_EQ(AREA_C, rows[2].m_Address.m_eArea);
    EXPECT_EQ(AREA_HC, rows[4].m_Address.m_eArea);
    EXPECT_EQ(-1, rows[4].m_lFormat); // a code outside the table sets no format
    Bytes shortChart = chart;
    shortChart.pop_back();
    EXPECT_THROW(ReadPlinDOSChart(LegacyBytes(shortChart)), CStatusException);
}

TEST(PlinDOSDecodeTest, SymbolIndexEntriesNameTheirAddresses)
{
    struct Case
    {
        unsigned m_entry;
        const char* m_pszAddress;
    };
    const Case cases[] = {{0x0105, "IB5"}, {0x02C9, "M1.1"}, {0x1495, "T5"}, {0x1440, "AC0"}};
    for (const Case& c : cases)
    {
        PlinDOSFiles files;
        Bytes sip(3 * (c.m_entry + 1), 0xFF);
        sip[3 * c.m_entry] = sip[3 * c.m_entry + 1] = sip[3 * c.m_entry + 2] = 0;
        files.m_sip = sip;
        Bytes syn = {0, 0, 0, 0};
        legacyfix::SynSymbol(syn, 0, "S", 0xFFFFFF);
        files.m_syn = syn;
        const std::vector<PlinDOSSymbol> symbols = ReadPlinDOSSymbols(files);
        ASSERT_EQ(1u, symbols.size());
        EXPECT_EQ(c.m_pszAddress, symbols[0].m_strAddress.Str());
    }

    // Without the header the V index's entry 0x2003 is VB3; a seven-byte address index
    // holds two entries.
    PlinDOSFiles files;
    files.m_sip = Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF, 0x00};
    Bytes svp;
    for (unsigned i = 0; i <= 0x2003; ++i)
    {
        legacyfix::Be24(svp, i == 0x2003 ? 0 : 0xFFFFFF);
        svp.push_back(0);
    }
    files.m_svp = svp;
    Bytes syn = {0, 0, 0, 0};
    legacyfix::SynSymbol(syn, 0, "S", 0xFFFFFF);
    files.m_syn = syn;
    const std::vector<PlinDOSSymbol> symbols = ReadPlinDOSSymbols(files);
    ASSERT_EQ(2u, symbols.size());
    EXPECT_EQ("I0.0", symbols[0].m_strAddress.Str());
    EXPECT_EQ("VB3", symbols[1].m_strAddress.Str());

    files.m_syn.reset();
    EXPECT_TRUE(ReadPlinDOSSymbols(files).empty());
    files.m_syn = syn;
    files.m_sip.reset();
    files.m_svp = Bytes(11, 0xFF);
    EXPECT_THROW(ReadPlinDOSSymbols(files), CStatusException);
}

TEST(PlinDOSDecodeTest, SystemBlockAtFormatLevelOneKeepsFiltersTablesAndPorts)
{
    legacyfix::MainFileLayout layout;
    layout.m_level = 1;
    layout.m_controller = 0x3E;
    Bytes vpu = legacyfix::MainFile(layout);
    vpu[132] = 3;
    const PlinDOSSystemBlock block = ReadPlinDOSSystemBlock(LegacyBytes(vpu));
    EXPECT_EQ(3, block.m_lRestrictionClass);
    EXPECT_FALSE(block.m_bHasFilters);
    EXPECT_FALSE(block.m_bHasOutputTable);
    EXPECT_FALSE(block.m_bHasPorts);
    EXPECT_EQ(9, block.m_Ports[0].m_bNodeAddress);
    EXPECT_EQ("CPU L1", block.m_strDeviceName.Str());
    EXPECT_EQ("0110", block.m_strDeviceVersion.Str());
    CString name;
    CString version;
    LookUpPlinDOSController(0x41, name, version);
    EXPECT_EQ("CPU L4", name.Str());

    vpu[legacyfix::RANGES_AT] = 0; // not a pointer record
    EXPECT_THROW(ReadPlinDOSSystemBlock(LegacyBytes(vpu)), CStatusException);
}

TEST(PlinDOSDecodeTest, ValidationLooksAtTheFirstFourBytesOnly)
{
    EXPECT_EQ(0, ValidatePlinDOSBytes(Bytes{0x00, 0x00, 0xFF, 0x04}));
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePlinDOSBytes(Bytes{0x04, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePlinDOSBytes(Bytes{0x00, 0x00, 0xFF}));
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePlinDOSBytes(std::nullopt));
    EXPECT_EQ(SC_LEGACY_WRONG_EXTENSION, ValidatePlinDOSProject(CString("/nowhere/plant.vpu.bak")));
    EXPECT_EQ(SC_LEGACY_FILE_CORRUPT, ValidatePlinDOSProject(CString("/nowhere/plant.VPU")));
}

TEST(PlinDOSDecodeTest, EveryCutOfTheMainFileIsRefusedCleanly)
{
    // Bounded reads: a main file cut anywhere gives the corrupt-file code or a project,
    // never a read past its end (the sanitizers watch). Cut inside the code area it is
    // corrupt; cut after it, the network table ends with the file at an entry boundary
    // (complete, fewer networks) or inside an entry (corrupt).
    const PlinDOSFiles whole = legacyfix::PlinDOSSet();
    const std::size_t tableAt = legacyfix::CODE_AT + 11;
    for (std::size_t size = 0; size < whole.m_vpu->size(); ++size)
    {
        PlinDOSFiles files = whole;
        files.m_vpu->resize(size);
        PlinDOSProject project;
        const bool bComplete = size >= tableAt && (size - tableAt) % 2 == 0;
        EXPECT_EQ(bComplete ? 0 : SC_LEGACY_FILE_CORRUPT, DecodePlinDOSProject(files, project)) << size;
        if (bComplete)
        {
            EXPECT_EQ(std::min<std::size_t>((size - tableAt) / 2, 6), project.m_Program.m_Networks.size());
        }
    }
    for (std::optional<Bytes> PlinDOSFiles::*member :
         {&PlinDOSFiles::m_syn, &PlinDOSFiles::m_cmt, &PlinDOSFiles::m_sip, &PlinDOSFiles::m_ttl})
    {
        for (std::size_t size = 0; size < (whole.*member)->size(); size += 7)
        {
            PlinDOSFiles files = whole;
            (files.*member)->resize(size);
            PlinDOSProject project;
            const LONG status = DecodePlinDOSProject(files, project);
            EXPECT_TRUE(status == 0 || status == SC_LEGACY_FILE_CORRUPT) << size;
        }
    }
}

} // namespace
