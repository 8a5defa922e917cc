// The program block: layout of area 1 and area 3, unit protection, program offsets, and the
// round trip of whole projects through assembly and decoding.
#include <testing/BlockFixtures.h>
#include <testing/BlockTestSupport.h>

#include "BlockScramble.h"
#include "BlockZlib.h"

#include <Ifaceset/object/PasswordScramble.h>
#include <registry/Registry.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>

namespace
{

using namespace blockfixtures;

// The byte form of the end of the main program (806) in the shipped signatures.
constexpr BYTE kMainEnd = 0xDE;

class BlockProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSig = CallerSigServer();
        m_pBuilder = NewBlockZel();
    }

    std::vector<BYTE> Assemble(FakeBlockProject& project, LONG version, HRESULT expected = S_OK)
    {
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        EXPECT_EQ(m_pBuilder->AssembleBlock(&project, m_pSig, 1, 1, version, FALSE, FALSE, FALSE, &pBlock, &nBlock,
                                            nullptr, nullptr),
                  expected);
        return TakeBlock(pBlock, nBlock);
    }

    std::vector<BYTE> AssembleOther(FakeBlockProject& project, LONG type, LONG number, LONG version)
    {
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        EXPECT_EQ(m_pBuilder->AssembleBlock(&project, m_pSig, type, number, version, FALSE, FALSE, FALSE, &pBlock,
                                            &nBlock, nullptr, nullptr),
                  S_OK);
        return TakeBlock(pBlock, nBlock);
    }

    HRESULT Disassemble(FakeBlockProject& project, const std::vector<BYTE>& block, LONG language,
                        LONG* pVersion = nullptr)
    {
        LONG version = 0;
        BOOL ordered = FALSE;
        return m_pBuilder->DisassembleBlock(&project, m_pSig, block.data(), static_cast<LONG>(block.size()), nullptr, 0,
                                            language, FALSE, pVersion ? pVersion : &version, &ordered);
    }

    CComPtr<ISigZelServer> m_pSig;
    CComPtr<CBlockZel> m_pBuilder;
};

// Every fixture's program block (in the fixture's version and editor language), data block
// (version 2) and system data block go into a new project, which stores what the source does
// and gives the same blocks again.
TEST_F(BlockProgramTest, ProjectsRoundTripThroughTheirBlocks)
{
    for (const Fixture& fixture : kFixtures)
    {
        SCOPED_TRACE(fixture.name);
        CComPtr<FakeBlockProject> source = NewProject();
        fixture.fill(*source);
        source->m_eLanguage = fixture.language;
        const std::vector<BYTE> program = Assemble(*source, fixture.version);
        ASSERT_GE(program.size(), 36u);
        EXPECT_EQ((program[2] & 0x80) != 0, fixture.expanded);
        const std::vector<BYTE> data = AssembleOther(*source, 2, 1, 2);
        const std::vector<BYTE> system = AssembleOther(*source, 3, 0, 0);
        CComPtr<FakeBlockProject> read = NewProject();
        LONG version = -5;
        ASSERT_EQ(Disassemble(*read, data, fixture.language), S_OK);
        ASSERT_EQ(Disassemble(*read, system, fixture.language), S_OK);
        ASSERT_EQ(Disassemble(*read, program, fixture.language, &version), S_OK);
        EXPECT_EQ(version, fixture.version);
        // Below version 3 the block carries no name of the main program.
        if (fixture.version < 3)
            source->m_Pous[0].m_strName.clear();
        EXPECT_EQ(read->Serialize(), source->Serialize());
        EXPECT_EQ(Assemble(*read, fixture.version), program);
        EXPECT_EQ(AssembleOther(*read, 2, 1, 2), data);
        EXPECT_EQ(AssembleOther(*read, 3, 0, 0), system);
    }
}

TEST_F(BlockProgramTest, EmptyMainProgramLayout)
{
    CComPtr<FakeBlockProject> project = NewProject();
    FakePou main;
    main.m_strName = "MAIN";
    main.m_Networks.emplace_back();
    project->m_Pous.push_back(main);
    const std::vector<BYTE> block = Assemble(*project, 3);
    ASSERT_GE(block.size(), 36u);
    const std::size_t area1 = static_cast<std::size_t>((block[34] << 8) | block[35]);
    ASSERT_EQ(area1, 8u);
    const std::vector<BYTE> prefix(block.begin() + 36, block.begin() + 43);
    EXPECT_EQ(prefix, (std::vector<BYTE>{0xFE, 0x24, 0x01, 0x4A, 0x82, 0x34, 0x06}));
    EXPECT_EQ(block[43], kMainEnd);
    // Area 3: two entries (7 and 1), then the main record 0x0A of length 10 + name length.
    const std::size_t area3At = 36 + area1;
    const std::vector<BYTE> area3(block.begin() + static_cast<long>(area3At), block.end());
    ASSERT_GE(area3.size(), 4u);
    EXPECT_EQ(area3[0], 2);
    const std::size_t length = area3[2] | (area3[3] << 8);
    std::vector<BYTE> content;
    ASSERT_TRUE(ZlibInflate(area3.data() + 4, area3.size() - 4, length, content));
    EXPECT_EQ(content, (std::vector<BYTE>{7, 0, 1, 0, 0x0A, 14, 0, 2, 0, 0, 0, 0, 0, 4, 'M', 'A', 'I', 'N'}));

    // First generation: area 1 is only the end instruction; the entry packs into one byte.
    const std::vector<BYTE> first = Assemble(*project, -1);
    ASSERT_GE(first.size(), 36u);
    EXPECT_EQ((first[34] << 8) | first[35], 1);
    EXPECT_EQ(std::vector<BYTE>(first.begin() + 37, first.end()), (std::vector<BYTE>{1, 0, 1, 0, 0x01}));
}

// The decoded block tells whether its routines came in order (main program, subroutines,
// interrupt routines, each type by number): a first-generation block in another order clears
// the flag; a second-generation block always keeps it.
TEST_F(BlockProgramTest, TheRoutinesOrderFlagFollowsTheLabelsOfAFirstGenerationBlock)
{
    struct Routine
    {
        LONG type;
        LONG number;
    };
    struct Case
    {
        const char* what;
        LONG version;
        std::vector<Routine> routines;
        BOOL ordered;
    };
    const Case cases[] = {
        {"subroutines 1 and 2, then interrupt 0", -1, {{1001, 1}, {1001, 2}, {1002, 0}}, TRUE},
        {"interrupt 1 before interrupt 0", -1, {{1001, 1}, {1002, 1}, {1002, 0}}, FALSE},
        {"subroutine 3 before subroutine 2", -1, {{1001, 3}, {1001, 2}}, FALSE},
        {"second generation, subroutine 3 before subroutine 2", 3, {{1001, 3}, {1001, 2}}, TRUE},
        {"second generation, interrupt 0 before subroutine 1", 3, {{1002, 0}, {1001, 1}}, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CComPtr<FakeBlockProject> source = NewProject();
        Base(*source);
        source->m_Pous.push_back(Pou(1000, 0, "MAIN", 1));
        for (const Routine& r : c.routines)
            source->m_Pous.push_back(Pou(r.type, r.number, "R" + std::to_string(r.number), 1));
        const std::vector<BYTE> block = Assemble(*source, c.version);
        CComPtr<FakeBlockProject> read = NewProject();
        LONG version = 0;
        BOOL ordered = 7;
        ASSERT_EQ(m_pBuilder->DisassembleBlock(read.p, m_pSig, block.data(), static_cast<LONG>(block.size()), nullptr,
                                               0, 1, FALSE, &version, &ordered),
                  S_OK);
        EXPECT_EQ(ordered, c.ordered);
    }
}

TEST_F(BlockProgramTest, FirstGenerationEntriesPackByTheirSize)
{
    // 63 fits 6 bits, 64 needs 8, 1023 needs 10, 1024 needs 16 (plus the 2-bit prefix each).
    CComPtr<FakeBlockProject> project = NewProject();
    FakePou main;
    for (int n = 0; n < 4; ++n)
        main.m_Networks.push_back(Rung(static_cast<DWORD>(n)));
    project->m_Pous.push_back(main);
    const std::vector<BYTE> block = Assemble(*project, -1);
    ASSERT_GE(block.size(), 36u);
    CComPtr<FakeBlockProject> read = NewProject();
    ASSERT_EQ(Disassemble(*read, block, 0), S_OK);
    ASSERT_EQ(read->m_Pous.size(), 1u);
    // Networks of a first-generation block end where their code ends; the end instruction
    // leaves an empty last network.
    EXPECT_EQ(read->m_Pous[0].m_Networks.size(), 5u);
    EXPECT_EQ(Assemble(*read, -1), block);
}

TEST_F(BlockProgramTest, SubroutineInterfaceListsTheLastParameterFirst)
{
    CComPtr<FakeBlockProject> project = NewProject();
    project->m_Pous.push_back(Pou(1000, 0, "MAIN", 0));
    FakePou sbr = Pou(1001, 0, "S", 0);
    sbr.m_Params = {{"A", 0, 0x2, 1}, {"B", 2, 0x4, 1}, {"", 0, 0x2, 1}, {"L", 3, 0x2, 1}};
    project->m_Pous.push_back(sbr);
    const std::vector<BYTE> block = Assemble(*project, 3);
    ASSERT_GE(block.size(), 36u);
    const std::size_t area1 = static_cast<std::size_t>((block[34] << 8) | block[35]);
    const std::vector<BYTE> area3(block.begin() + 36 + static_cast<long>(area1), block.end());
    std::vector<BYTE> content;
    ASSERT_TRUE(ZlibInflate(area3.data() + 4, area3.size() - 4, area3[2] | (area3[3] << 8), content));
    const std::vector<BYTE> expected = {0, 2, 0, 1, 'B', 4, 0, 0, 0, 0x21, 1, 'A', 2, 0, 0, 0, 0x01};
    EXPECT_NE(std::search(content.begin(), content.end(), expected.begin(), expected.end()), content.end());
}

TEST_F(BlockProgramTest, ProtectionRecordCarriesPlainOrScrambledPassword)
{
    for (LONG version : {1, 3})
    {
        SCOPED_TRACE(version);
        CComPtr<FakeBlockProject> project = NewProject();
        project->m_Pous.push_back(Pou(1000, 0, "MAIN", 1));
        Protect(project->m_Pous[0], "ab12");
        const std::vector<BYTE> block = Assemble(*project, version);
        ASSERT_GE(block.size(), 52u);
        EXPECT_EQ(block[43], 0xFE);
        EXPECT_EQ(block[44], 0x1E);
        const std::vector<BYTE> password(block.begin() + 48, block.begin() + 52);
        if (version == 1)
            EXPECT_EQ(password, (std::vector<BYTE>{'a', 'b', '1', '2'}));
        else
            EXPECT_EQ(password, std::vector<BYTE>(project->m_Pous[0].m_Password, project->m_Pous[0].m_Password + 4));
        // The protected region is scrambled: the first network's LD does not stand in the clear.
        const std::size_t region = static_cast<std::size_t>((block[46] << 8) | block[47]);
        EXPECT_EQ(52 + region, 36u + ((block[34] << 8) | block[35]));
        const BYTE key = RegionKeyByte(block.data(), kDefaultFallbackKeyByte);
        std::vector<BYTE> restored(block.begin() + 52, block.begin() + 52 + static_cast<long>(region));
        ScrambleRegion(restored.data(), restored.size(), key, kDefaultRegionStep);
        EXPECT_NE(std::vector<BYTE>(block.begin() + 52, block.begin() + 52 + static_cast<long>(region)), restored);
        EXPECT_EQ(restored.back(), kMainEnd);
    }
}

TEST_F(BlockProgramTest, UnauthorisedProtectedUnitIsNotDecoded)
{
    CComPtr<FakeBlockProject> source = NewProject();
    Protected(*source);
    const std::vector<BYTE> block = Assemble(*source, 3);
    CComPtr<FakeBlockProject> read = NewProject();
    read->m_bRefusePasswords = true;
    read->m_Pous.push_back(Pou(1000, 0, "Kept", 1));
    const std::string before = read->Serialize();
    EXPECT_EQ(Disassemble(*read, block, 0), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(read->Serialize(), before);
}

TEST_F(BlockProgramTest, FailedDecodingLeavesTheProjectAsItWas)
{
    CComPtr<FakeBlockProject> source = NewProject();
    WithRecords(*source);
    const std::vector<BYTE> block = Assemble(*source, 4);
    ASSERT_GE(block.size(), 60u);
    CComPtr<FakeBlockProject> read = NewProject();
    read->m_Pous.push_back(Pou(1000, 0, "Kept", 2));
    read->m_SysParams.emplace_back(3, std::vector<BYTE>{1, 2});
    const std::string before = read->Serialize();
    // The last unit's end instruction damaged: the first units decode, the last fails.
    std::vector<BYTE> broken = block;
    const std::size_t area1 = static_cast<std::size_t>((block[34] << 8) | block[35]);
    broken[36 + area1 - 1] = kMainEnd; // in the interrupt routine
    EXPECT_EQ(Disassemble(*read, broken, 0), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(read->Serialize(), before);
    // Damaged area 3, and a cut image.
    std::vector<BYTE> corrupt = block;
    corrupt.back() ^= 0xFF;
    EXPECT_EQ(Disassemble(*read, corrupt, 0), eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    std::vector<BYTE> cut(block.begin(), block.end() - 1);
    EXPECT_EQ(Disassemble(*read, cut, 0), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(read->Serialize(), before);
}

TEST_F(BlockProgramTest, ProgramOffsetsOfOneNetwork)
{
    CComPtr<FakeBlockProject> project = NewProject();
    FakePou main;
    FakeNetwork network;
    network.m_Instructions.push_back(Inst(510, {Bit(0x1, 0, 0)}));
    network.m_Instructions.push_back(Inst(532, {Bit(0x2, 0, 0)}));
    main.m_Networks.push_back(network);
    project->m_Pous.push_back(main);
    sBLOCKZel_INST_INFO* pInfo = nullptr;
    LONG count = 0;
    ASSERT_EQ(m_pBuilder->GenProgramOffsets(project.p, m_pSig, 1, 3, &pInfo, &count), S_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(pInfo[0].nByteOffset, 7);
    EXPECT_EQ(pInfo[1].nByteOffset, 9);
    EXPECT_EQ(pInfo[2].nByteOffset, 11);
    EXPECT_EQ(pInfo[2].nPouInstOffset, 2);
    EXPECT_EQ(pInfo[2].nNetworlInstOffset, 2);
    EXPECT_EQ(pInfo[2].nProgramInstOffset, 2);
    CoTaskMemFree(pInfo);
}

TEST_F(BlockProgramTest, BlockSizesAndWizardRecords)
{
    CComPtr<FakeBlockProject> project = NewProject();
    WithRecords(*project);
    LONG ob = 0, obNoWiz = 0, dbArea3 = -1;
    EXPECT_EQ(m_pBuilder->CalcBlockSizes(project.p, m_pSig, 3, 1, nullptr, &obNoWiz, &dbArea3), E_POINTER);
    ASSERT_EQ(m_pBuilder->CalcBlockSizes(project.p, m_pSig, 3, 1, &ob, &obNoWiz, &dbArea3), S_OK);
    EXPECT_GT(ob, obNoWiz);
    EXPECT_EQ(ob, static_cast<LONG>(Assemble(*project, 3).size()));
    const std::vector<BYTE> data = AssembleOther(*project, 2, 1, 1);
    ASSERT_GE(data.size(), 36u);
    EXPECT_EQ(dbArea3, (data[30] << 8) | data[31]);
    EXPECT_GT(dbArea3, 0);
}

// A dump file left from before, readable by others, is made owner-only before the dump of
// the program's code goes into it.
TEST_F(BlockProgramTest, PreviousDumpFileBecomesOwnerOnly)
{
    const std::string folder = ::testing::TempDir() + "blockdump-mode";
    std::filesystem::create_directories(folder + "/zelkor");
    const std::string path = folder + "/zelkor/BlockDump.txt";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    HKEY hKey = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
        ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExA(hKey, "Dump", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(hKey);
    {
        CComPtr<CBlockZel> watched = NewBlockZel();
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        ASSERT_EQ(watched->GetGPB(&pBlock, &nBlock), S_OK);
        CoTaskMemFree(pBlock);
    }
    ::unsetenv("XDG_DATA_HOME");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("old"), std::string::npos) << "the dump replaced the old content";
    EXPECT_FALSE(text.str().empty());
}

TEST_F(BlockProgramTest, DumpWatchesWithoutChangingTheBlockAndHidesPasswords)
{
    CComPtr<FakeBlockProject> project = NewProject();
    Protected(*project);
    project->m_SysParams.emplace_back(15, std::vector<BYTE>{'s', 'e', 'c', 'r', 'e', 't', '9', '9'});
    const std::vector<BYTE> quiet = Assemble(*project, 3);

    const std::string folder = ::testing::TempDir() + "blockdump-data";
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    HKEY hKey = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
        ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExA(hKey, "Dump", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(hKey);
    std::string dumped;
    {
        CComPtr<CBlockZel> watched = NewBlockZel();
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        ASSERT_EQ(
            watched->AssembleBlock(project.p, m_pSig, 1, 1, 3, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr, nullptr),
            S_OK);
        EXPECT_EQ(TakeBlock(pBlock, nBlock), quiet);
        ASSERT_EQ(
            watched->AssembleBlock(project.p, m_pSig, 3, 0, 0, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr, nullptr),
            S_OK);
        const std::vector<BYTE> sdb = TakeBlock(pBlock, nBlock);
        CComPtr<FakeBlockProject> read = NewProject();
        LONG version = 0;
        BOOL ordered = FALSE;
        ASSERT_EQ(watched->DisassembleBlock(read.p, m_pSig, quiet.data(), static_cast<LONG>(quiet.size()), nullptr, 0,
                                            0, FALSE, &version, &ordered),
                  S_OK);
        // The data block's tabs and items, assembled and decoded.
        ASSERT_EQ(
            watched->AssembleBlock(project.p, m_pSig, 2, 1, 2, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr, nullptr),
            S_OK);
        const std::vector<BYTE> db = TakeBlock(pBlock, nBlock);
        ASSERT_EQ(watched->DisassembleBlock(read.p, m_pSig, db.data(), static_cast<LONG>(db.size()), nullptr, 0, 0,
                                            FALSE, &version, &ordered),
                  S_OK);
        // A recipe block with its areas.
        FakeBlockProject::WizardBlock recipe;
        recipe.m_nNumber = 0xFF02;
        recipe.m_Definition = {1, 2, 3};
        recipe.m_Info.nCount = 1;
        recipe.m_Info.nSize = 1;
        project->m_WizardBlocks.push_back(recipe);
        ASSERT_EQ(watched->AssembleBlock(project.p, m_pSig, 2, 0xFF02, -1, FALSE, FALSE, FALSE, &pBlock, &nBlock,
                                         nullptr, nullptr),
                  S_OK);
        CoTaskMemFree(pBlock);
        // The container in detail; a damaged one is named so.
        const BYTE note[] = "hello hello hello hello";
        ASSERT_EQ(watched->AddUserFileData("note.txt", note, sizeof note), S_OK);
        ASSERT_EQ(watched->GetGPB(&pBlock, &nBlock), S_OK);
        std::vector<BYTE> gpb = TakeBlock(pBlock, nBlock);
        gpb[36 + 12] ^= 0xFF;
        EXPECT_EQ(watched->SetGPB(gpb.data(), static_cast<LONG>(gpb.size())), eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
        std::ifstream file(folder + "/zelkor/BlockDump.txt");
        std::stringstream text;
        text << file.rdbuf();
        dumped = text.str();
    }
    ::unsetenv("XDG_DATA_HOME");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath);
    ASSERT_FALSE(dumped.empty());
    EXPECT_NE(dumped.find("OB1"), std::string::npos);
    EXPECT_NE(dumped.find("SDB0"), std::string::npos);
    EXPECT_NE(dumped.find("SDB0 - Ver: eBLOCKZel_SDB_VERSION_0 (Original SDB)"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("%%%% Begin Dump of GPB %%%%"), std::string::npos);
    EXPECT_NE(dumped.find("Name = note.txt"), std::string::npos);
    EXPECT_NE(dumped.find("Corrupt GPB!!!"), std::string::npos);
    EXPECT_NE(dumped.find("Sub Parameter(0) - Name:Alarm"), std::string::npos);
    EXPECT_NE(dumped.find("DB Tabs - Count:2"), std::string::npos);
    EXPECT_NE(dumped.find("\tRecipe2"), std::string::npos);
    EXPECT_NE(dumped.find("Tab(1) ID:1 - Name:Limits"), std::string::npos);
    EXPECT_NE(dumped.find("Entry type:Unsized line"), std::string::npos);
    // Neither the controller password parameter nor a unit password appears.
    EXPECT_EQ(dumped.find("73 65 63 72"), std::string::npos);
    EXPECT_EQ(dumped.find("secret"), std::string::npos);
    char hex[16];
    const BYTE* pw = project->m_Pous[1].m_Password;
    std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", pw[0], pw[1], pw[2], pw[3]);
    EXPECT_EQ(dumped.find(hex), std::string::npos);
}

} // namespace
