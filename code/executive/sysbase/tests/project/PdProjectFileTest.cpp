// Tests of the project file: round trips of whole projects, the written file read by an
// independent Python reader, hand-built older headers and bodies, every refusal of opening,
// saves that fail without harm, library files and the wizard configuration records.
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include "FullProject.h"
#include "OlderProjectBodies.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using zeltest::ReadFileBytes;
using zeltest::WriteFileBytes;

constexpr GUID ProjectGuid = zeltest::FullProjectGuid;

// The folder of these tests (the parent of the fixture folder).
std::filesystem::path TestsFolder()
{
    return std::filesystem::path(std::getenv("ZEL_TEST_DATA")).parent_path();
}

std::string BodyOf(const PdProject& project)
{
    CCompMemFile file;
    project.Store(file);
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CByteArray Bytes(const char* text)
{
    CByteArray bytes;
    for (; *text != 0; ++text)
        bytes.Add(static_cast<BYTE>(*text));
    return bytes;
}

std::string Text(const CByteArray& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

PdDataBlockMap& DataBlocks(PdProject& project)
{
    return *static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
}

// A text display configuration whose display code the file version choice reads.
class TextDisplayConfig final : public PdWizardConfiguration
{
public:
    explicit TextDisplayConfig(LONG nCode) : PdWizardConfiguration(WIZ_KIND_TEXT_DISPLAY), m_nCode(nCode) {}
    LONG GetTextDisplayCode() const override { return m_nCode; }
    PdObject* Clone() const override { return new TextDisplayConfig(*this); }

private:
    LONG m_nCode;
};

class ModemConfig final : public PdWizardConfiguration
{
public:
    ModemConfig() : PdWizardConfiguration(WIZ_KIND_MODEM_MODULE) {}
    BOOL UsesVersion11Features() const override { return TRUE; }
    PdObject* Clone() const override { return new ModemConfig(*this); }
};

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct ProjectFileTest : ::testing::Test
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir;

    void SetUp() override { PdInstallPasswordScrambler(); }
    CString PathOf(const std::string& name) const { return CString((dir / name).c_str()); }
};

TEST_F(ProjectFileTest, FullProjectSavesAndOpensBackEqual)
{
    PdProject source;
    zeltest::FillProject(source);
    source.SetDirty(TRUE);
    ASSERT_EQ(source.SavePrj(PathOf("Plant.pdp")), 0);
    EXPECT_FALSE(source.IsDirty());

    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("Plant.pdp"), "secret", "entry"), 0);
    EXPECT_EQ(BodyOf(read), BodyOf(source));

    CByteArray password;
    read.GetPassword(password);
    EXPECT_EQ(Text(password), "secret");
    EXPECT_EQ(read.GetProtection(), 0x800u);
    EXPECT_EQ(read.GetGuid(), ProjectGuid);
    EXPECT_EQ(std::string(read.GetName().GetString()), "Plant");
    EXPECT_EQ(std::string(read.GetPath().GetString()), dir.Path().string());
    EXPECT_EQ(std::string(read.GetCommEntryPoint().GetString()), "entry");
    EXPECT_EQ(read.GetAddressMode(), 1);
    EXPECT_EQ(read.GetStatusMode(), 2);
    EXPECT_EQ(read.GetBaudRate(), 9);
    EXPECT_EQ(Text(read.GetUnknownParms()), "unknown");
    CByteArray features;
    read.GetFeatureList(features);
    EXPECT_EQ(Text(features), "features");
    CString type, version;
    read.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M4X");
    EXPECT_EQ(version, "02.01");
    EXPECT_EQ(read.GetSTLPrintOptions().m_Values[5], 6);
    EXPECT_EQ(read.GetPrintProperties().m_Bytes[1000], 0x5A);
    EXPECT_EQ(read.GetPrjRemoteAddress().m_nPROFIBUSAddress, 7);
    EXPECT_EQ(read.GetCommRemoteAddress().m_nPROFIBUSAddress, 7);
    EXPECT_EQ(read.SystemBlockData().GetProtection().GetRestrictionClass(), 3);
    EXPECT_EQ(read.SystemBlockData().GetBackgroundTime().GetBackgroundPercent(), 15);

    auto* pPous = static_cast<PdPouMap*>(read.GetPouMapObject()->QueryBase(g_pdPouMapID));
    EXPECT_EQ(pPous->GetCount(), 4);
    for (WORD n = 0; n < 3; ++n)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(pPous->GetAt(Pd_ID(PD_IDTYPE_SBR, n, PD_PROT_DEFAULT, GUID_NULL), pPou));
        EXPECT_EQ(pPou->GetNumNetworks(), 3);
    }
    PdPou* pMain = nullptr;
    ASSERT_TRUE(pPous->GetAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL), pMain));
    ASSERT_EQ(pMain->GetNumNetworks(), 3);
    const LANGUAGE mainLanguages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    for (WORD n = 0; n < 3; ++n)
    {
        const PdNetwork* pNetwork = pMain->GetNetwork(n);
        EXPECT_EQ(pNetwork->GetLanguage(), mainLanguages[n]) << n;
        PdString title;
        pNetwork->GetTitle(title);
        EXPECT_EQ(std::string(title.m_Text.GetString()), "Network " + std::to_string(n));
        EXPECT_EQ(pNetwork->GetCompInsts().GetSize(), 2) << n;
    }
    auto* pCharts = static_cast<PdStatusChartMap*>(read.GetStatusChartMapObject()->QueryBase(g_pdStatChartMapID));
    EXPECT_EQ(pCharts->GetCnt(4000), 1);
    EXPECT_EQ(DataBlocks(read).GetCnt(5000), 3);
    EXPECT_TRUE(SameTime(read.GetTimeCreated(), SYSTEMTIME{2023, 1, 0, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(SameTime(read.GetTimeModified(), SYSTEMTIME{2023, 2, 0, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(SameTime(read.GetDbTimeCreated(), SYSTEMTIME{2023, 3, 0, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(SameTime(read.GetDbTimeModified(), SYSTEMTIME{2023, 4, 0, 5, 6, 7, 8, 9}));

    const PdWizardConfigList* pWizards = read.GetWizardListPointer();
    ASSERT_EQ(pWizards->GetSize(), 2);
    CString name;
    pWizards->GetAt(0)->GetConfigurationName(name);
    EXPECT_EQ(name, "Loop 1");
    EXPECT_EQ(pWizards->GetAt(0)->GetVersion().m_byMinor, 1);
    EXPECT_EQ(Text(pWizards->GetAt(0)->GetKindData()), "pid data");
    EXPECT_TRUE(pWizards->GetAt(1)->IsRawRecord());
    EXPECT_EQ(pWizards->GetAt(1)->GetConfigType(), 200);
}

// A project opened and saved again writes the file it was opened from, byte for byte: units
// of every language with texts and compiled instructions of up to seven operands, a data block with lines and an empty
// slot, and a symbol table whose names
// differ only in case, repeat, or have no value, whose addresses overlap, with constants and
// comments. The opened table finds every row by its exact name and address, with the overlap
// counts the saved one had.
TEST_F(ProjectFileTest, AnOpenedProjectSavesTheFileItWasOpenedFrom)
{
    PdProject source;
    zeltest::FillProject(source);
    auto* pPous = static_cast<PdPouMap*>(source.GetPouMapObject()->QueryBase(g_pdPouMapID));
    // Compiled instructions of none to seven operands (fewer and more than an operand list
    // keeps in itself), one of them an empty slot.
    PdInstructionList instructions;
    const int operandCounts[] = {0, 1, 4, 5, 7, 2};
    for (WORD id = 500; id < 506; ++id)
    {
        PdInstruction instruction;
        instruction.SetID(id);
        for (int o = 0; o < operandCounts[id - 500]; ++o)
        {
            const PdAddressOperand bit(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_M, static_cast<DWORD>(8 * id + o)});
            ASSERT_TRUE(instruction.GetModelOperands()->Add(&bit));
        }
        if (id == 504)
        {
            ASSERT_TRUE(instruction.GetModelOperands()->InsertAt(3, nullptr));
        }
        instructions.Add(instruction);
    }
    const LANGUAGE languages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    for (WORD u = 0; u < 6; ++u)
    {
        PdPou unit;
        unit.InsertNetwork(0, languages[u % 3], 4);
        for (WORD n = 0; n < 4; ++n)
        {
            unit.GetNetwork(n)->ReplaceCompInsts(instructions);
            unit.GetNetwork(n)->SetComment(PdString(("Comment " + std::to_string(n)).c_str()));
            // Statement-list networks of 1 to 9 lines (fewer and more than a block of the
            // lines' pool), a line with a bit operand, one without, a status and an offset,
            // and an empty entry.
            if (auto* pLines = dynamic_cast<PdLineNetwork*>(unit.GetNetwork(n)))
            {
                for (int l = 0; l < 1 + 8 * n / 3; ++l)
                {
                    PdLineElement element;
                    element.SetInstId(static_cast<WORD>(l % 3 == 2 ? 529 : 510 + l % 2));
                    element.SetStatus(l % 4 == 3 ? PD_LINE_SYNTAX : 0);
                    element.SetLineOffset(3 * l);
                    if (l % 3 != 2)
                    {
                        const PdAddressOperand bit(
                            ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_I, static_cast<DWORD>(l)});
                        element.AddOperand(&bit);
                    }
                    ASSERT_TRUE(pLines->AddElement(&element));
                }
                if (n == 2)
                {
                    ASSERT_TRUE(pLines->GetElements().InsertAt(1, nullptr));
                }
            }
        }
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(10 + u), PD_PROT_DEFAULT, GUID_NULL), &unit);
    }

    struct Row
    {
        const char* name;
        int kind; // 0 an address (area V, size, byte offset), 1 a constant, 2 no value
        OPERAND_SIZE size;
        DWORD offset;
    };
    const Row rows[] = {
        {"Motor", 0, OPSIZE_WORD, 0},   {"motor", 0, OPSIZE_BYTE, 1},  {"MOTOR", 0, OPSIZE_DWORD, 0},
        {"Motor_2", 0, OPSIZE_WORD, 8}, {"Motor", 0, OPSIZE_WORD, 20}, {"a", 1, OPSIZE_WORD, 0},
        {"B", 2, OPSIZE_WORD, 0},       {"_x", 0, OPSIZE_BYTE, 9},     {"zeta", 0, OPSIZE_WORD, 30},
        {"Zeta", 0, OPSIZE_WORD, 30},   {"b", 1, OPSIZE_WORD, 0},      {"motor_1", 0, OPSIZE_BYTE, 40},
    };
    PdGlbTable table;
    for (const Row& row : rows)
    {
        PdGlobal symbol;
        symbol.SetName(PdString(row.name));
        symbol.SetComment(PdString((std::string("Comment of ") + row.name).c_str()));
        if (row.kind == 0)
            symbol.SetAddress(ADDRESS_STRUCT{ADDR_DIRECT, row.size, AREA_V, row.offset});
        else if (row.kind == 1)
            symbol.SetLiteral(LITERAL_STRUCT{});
        ASSERT_TRUE(table.Add(symbol));
    }
    auto* pTables = static_cast<PdGlbTableMap*>(source.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
    const Pd_ID tableId(PD_IDTYPE_SYM_LAST, 7, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_TRUE(pTables->InsertAt(tableId, table));
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(DataBlocks(source).GetAt(DataBlocks(source).Add(5000), pBlock));
    PdDBLine line;
    for (WORD n = 0; n < 6; ++n)
    {
        line.SetID(static_cast<WORD>(n % 2 == 0 ? PD_DBLINE_BYTE : PD_DBLINE_WORD));
        line.SetExtra(static_cast<DWORD>(100 + n));
        ASSERT_TRUE(pBlock->InsertAt(n, &line));
    }
    ASSERT_TRUE(pBlock->InsertAt(3, nullptr));

    // The project takes its name from its file: the second save goes to a file of the same
    // name in another folder.
    ASSERT_EQ(source.SavePrj(PathOf("Plant.pdp")), 0);

    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("Plant.pdp"), "secret", "entry"), 0);
    std::filesystem::create_directory(dir / "again");
    ASSERT_EQ(read.SavePrj(PathOf("again/Plant.pdp")), 0);
    const std::string saved = ReadFileBytes(dir / "Plant.pdp");
    EXPECT_GT(saved.size(), 0u);
    EXPECT_TRUE(saved == ReadFileBytes(dir / "again" / "Plant.pdp")) << "the opened project saves other bytes";

    PdGlbTable* pSaved = nullptr;
    PdGlbTable* pRead = nullptr;
    ASSERT_TRUE(pTables->GetAt(tableId, pSaved));
    ASSERT_TRUE(
        static_cast<PdGlbTableMap*>(read.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID))->GetAt(tableId, pRead));
    ASSERT_EQ(pRead->GetSize(), pSaved->GetSize());
    for (int i = 0; i < pRead->GetSize(); ++i)
    {
        const PdGlobal* pRow = pRead->GetAt(i);
        SCOPED_TRACE(pRow->GetName().m_Text.GetString());
        EXPECT_TRUE(*pRow == *pSaved->GetAt(i));
        EXPECT_EQ(pRow->GetAddressOverlapping(), pSaved->GetAt(i)->GetAddressOverlapping());
        const PdGlobal* pByName = pRead->FindName(pRow->GetName());
        ASSERT_NE(pByName, nullptr);
        EXPECT_EQ(std::string(pByName->GetName().m_Text.GetString()), pRow->GetName().m_Text.GetString());
        if (i != 4)
        {
            EXPECT_EQ(pByName, pRow);
        }
        if (pRow->IsAddress())
        {
            const PdGlobal* pByAddress = pRead->FindAddress(pRow->GetAddress(), 1);
            ASSERT_NE(pByAddress, nullptr);
            EXPECT_TRUE(pByAddress->GetAddress() == pRow->GetAddress());
        }
    }
    // The first of two rows of one name is the one found, in both tables.
    EXPECT_EQ(pRead->FindName(PdString("Motor")), pRead->GetAt(0));
    EXPECT_EQ(pSaved->FindName(PdString("Motor")), pSaved->GetAt(0));
    EXPECT_EQ(pRead->FindName(PdString("mOTOR")), nullptr);
}

// The compiled instructions of an opened project's networks are kept as the file stored them
// until something asks for them. Asked for, they are the saved ones, in a copy of the unit made
// before as well; a change made to them then is what the next save writes, and a network
// whose instructions nothing asked for saves them as they were.
TEST_F(ProjectFileTest, CompiledInstructionsOfAnOpenedNetworkComeBackWhenAskedFor)
{
    PdProject source;
    PdInstructionList instructions;
    for (WORD id = 510; id < 514; ++id)
    {
        PdInstruction instruction;
        instruction.SetID(id);
        const PdAddressOperand bit(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_I, static_cast<DWORD>(id - 510)});
        ASSERT_TRUE(instruction.GetModelOperands()->Add(&bit));
        instructions.Add(instruction);
    }
    const Pd_ID unitId(PD_IDTYPE_SBR, 3, PD_PROT_DEFAULT, GUID_NULL);
    {
        PdPou unit;
        unit.InsertNetwork(0, PD_LANG_LAD, 1);
        unit.InsertNetwork(1, PD_LANG_STL, 1);
        for (WORD n = 0; n < 2; ++n)
            unit.GetNetwork(n)->ReplaceCompInsts(instructions);
        static_cast<PdPouMap*>(source.GetPouMapObject()->QueryBase(g_pdPouMapID))->InsertAt(unitId, &unit);
    }
    // The project has the name that an opened one takes from its file.
    source.SetName(EXString("Kept"));
    ASSERT_EQ(source.SavePrj(PathOf("Kept.pdp")), 0);
    const auto unitOf = [&unitId](PdProject& project)
    {
        PdPou* pUnit = nullptr;
        static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID))->GetAt(unitId, pUnit);
        return pUnit;
    };

    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("Kept.pdp"), "", ""), 0);
    PdPou* pUnit = unitOf(read);
    ASSERT_NE(pUnit, nullptr);
    ASSERT_EQ(pUnit->GetNumNetworks(), 2);
    PdPou copy;
    copy = *pUnit;
    for (WORD n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        const PdNetwork& network = *pUnit->GetNetwork(n);
        EXPECT_TRUE(network.KeepsStoredInsts());
        EXPECT_TRUE(copy.GetNetwork(n)->KeepsStoredInsts());
        EXPECT_EQ(network.GetCompInsts().Compare(instructions), -1);
        EXPECT_FALSE(network.KeepsStoredInsts());
        EXPECT_EQ(network.GetCompInsts().GetSize(), 4);
        EXPECT_EQ(copy.GetNetwork(n)->GetCompInsts().Compare(instructions), -1);
    }
    std::filesystem::create_directory(dir / "again");
    ASSERT_EQ(read.SavePrj(PathOf("again/Kept.pdp")), 0);
    EXPECT_TRUE(ReadFileBytes(dir / "Kept.pdp") == ReadFileBytes(dir / "again" / "Kept.pdp"));

    PdProject changed;
    ASSERT_EQ(changed.OpenPrj(PathOf("Kept.pdp"), "", ""), 0);
    ASSERT_NE(unitOf(changed), nullptr);
    unitOf(changed)->GetNetwork(0)->GetCompInsts()[2].SetID(600);
    EXPECT_TRUE(unitOf(changed)->GetNetwork(1)->KeepsStoredInsts());
    ASSERT_EQ(changed.SavePrj(PathOf("Changed.pdp")), 0);
    PdProject reread;
    ASSERT_EQ(reread.OpenPrj(PathOf("Changed.pdp"), "", ""), 0);
    ASSERT_NE(unitOf(reread), nullptr);
    const PdInstructionList& first = unitOf(reread)->GetNetwork(0)->GetCompInsts();
    ASSERT_EQ(first.GetSize(), 4);
    EXPECT_EQ(first[2].GetID(), 600);
    EXPECT_EQ(first.Compare(instructions), 2);
    EXPECT_EQ(unitOf(reread)->GetNetwork(1)->GetCompInsts().Compare(instructions), -1);
}

// A network keeps the record of its compiled instructions as the file holds it, byte for byte:
// also bytes that the list reads past and would write otherwise (its two leading bytes, the
// index word of an instruction's slot), and the list made from it is the one stored.
TEST_F(ProjectFileTest, ANetworkKeepsTheRecordOfItsInstructionsAsItWasRead)
{
    PdInstructionList instructions;
    for (WORD id = 510; id < 513; ++id)
    {
        PdInstruction instruction;
        instruction.SetID(id);
        const PdAddressOperand bit(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_Q, static_cast<DWORD>(id - 510)});
        ASSERT_TRUE(instruction.GetModelOperands()->Add(&bit));
        instructions.Add(instruction);
    }
    const auto bytesOf = [](CCompMemFile& file)
    {
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    std::vector<BYTE> stored;
    {
        PdLineNetwork network;
        network.ReplaceCompInsts(instructions);
        CCompMemFile file;
        network.Store(file);
        stored = bytesOf(file);
    }
    std::vector<BYTE> record;
    {
        CCompMemFile file;
        instructions.Store(file);
        record = bytesOf(file);
    }
    const auto at = std::search(stored.begin(), stored.end(), record.begin(), record.end());
    ASSERT_NE(at, stored.end());
    const size_t start = static_cast<size_t>(at - stored.begin());
    struct Case
    {
        const char* what;
        size_t offset; // in the record
        BYTE value;
    };
    const Case cases[] = {
        {"as the list stores it", 0, 0},
        {"the list's first byte", 0, 5},
        {"the list's second byte", 1, 7},
        {"the index word of the first slot", 4, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes = stored;
        bytes[start + c.offset] = c.value;
        CCompMemFile in;
        in.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        in.SeekToBegin();
        PdLineNetwork network;
        ASSERT_NO_THROW(network.Retrieve(in));
        EXPECT_EQ(in.GetPosition(), bytes.size()) << "the record is read whole";
        ASSERT_TRUE(network.KeepsStoredInsts());
        CCompMemFile out;
        network.Store(out);
        EXPECT_TRUE(bytesOf(out) == bytes) << "saved as it was read";
        EXPECT_EQ(network.GetCompInsts().Compare(instructions), -1);
    }
}

TEST_F(ProjectFileTest, PythonReadsTheHeaderAndInflatesTheBody)
{
    PdProject project;
    zeltest::FillProject(project);
    ASSERT_EQ(project.SavePrj(PathOf("oracle.pdp")), 0);
    const std::string script = (TestsFolder() / "projectfile_oracle.py").string();
    const std::string command = "python3 '" + script + "' '" + (dir / "oracle.pdp").string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::string> fields;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        text.erase(text.find_last_not_of("\r\n") + 1);
        const size_t eq = text.find('=');
        if (eq != std::string::npos)
            fields[text.substr(0, eq)] = text.substr(eq + 1);
    }
    ASSERT_EQ(pclose(pipe), 0);

    BYTE field[16] = {};
    std::memcpy(field, "secret", 6);
    Pd_GLOBAL_EnCrypt(field, DEFAULT_PROJECT_PASSWORD_KEY, 16);
    char hex[33] = {};
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", field[i]);

    EXPECT_EQ(fields["magic"], "56545100");
    EXPECT_EQ(fields["version"], "R04.00");
    EXPECT_EQ(fields["editor"], std::to_string(project.GetEditor()));
    EXPECT_EQ(fields["type"], "0");
    EXPECT_EQ(fields["guid"], "{1234ABCD-1111-2222-0102-030405060708}");
    EXPECT_EQ(fields["password"], hex);
    EXPECT_EQ(fields["length"], std::to_string(BodyOf(project).size()));
    EXPECT_EQ(fields["inflated"], fields["length"]);
    EXPECT_EQ(fields["bodyversion"], "16");
}

TEST_F(ProjectFileTest, FileVersionFollowsTheFirstMatchingRule)
{
    struct Case
    {
        std::vector<LONG> displayCodes;
        bool modem;
        int restriction;
        const char* version;
    };
    const Case cases[] = {
        {{}, false, 1, "R04.00"},     {{3}, false, 1, "R04.02"},    {{3}, false, 4, "R04.03"},
        {{4, 3}, false, 4, "R04.05"}, {{4, 5}, false, 1, "R04.06"}, {{}, true, 4, "R04.06"},
    };
    for (const Case& c : cases)
    {
        PdProject project;
        for (LONG code : c.displayCodes)
            project.GetWizardListPointer()->StoreConfig(TextDisplayConfig(code), 0);
        if (c.modem)
            project.GetWizardListPointer()->StoreConfig(ModemConfig(), 0);
        project.SystemBlockData().GetProtection().SetRestrictionClass(c.restriction);
        EXPECT_EQ(std::string(project.SelectFileVersion().m_Text.GetString()), c.version);
    }
}

TEST_F(ProjectFileTest, PasswordRulesOfOpening)
{
    PdProject withPassword;
    withPassword.SetProtectionLevel(0x800, Bytes("abc"));
    ASSERT_EQ(withPassword.SavePrj(PathOf("p.pdp")), 0);
    PdProject none;
    ASSERT_EQ(none.SavePrj(PathOf("n.pdp")), 0);

    EXPECT_EQ(PdProject().OpenPrj(PathOf("p.pdp"), "", ""), SC_PRJ_WRONG_PASSWORD);
    EXPECT_EQ(PdProject().OpenPrj(PathOf("p.pdp"), "abd", ""), SC_PRJ_WRONG_PASSWORD);
    EXPECT_EQ(PdProject().OpenPrj(PathOf("p.pdp"), "abc", ""), 0);

    // No password: the field is the scramble of zeros, not zeros, and opens with none.
    const std::string bytes = ReadFileBytes(dir / "n.pdp");
    EXPECT_NE(bytes.substr(36, 16), std::string(16, '\0'));
    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("n.pdp"), "", ""), 0);
    CByteArray password;
    read.GetPassword(password);
    EXPECT_EQ(password.GetSize(), 0);
    EXPECT_EQ(read.GetProtection(), 1u);
}

TEST_F(ProjectFileTest, NameKeepsEveryDotButTheLast)
{
    ASSERT_EQ(PdProject().SavePrj(PathOf("line.v2.pdp")), 0);
    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("line.v2.pdp"), "", ""), 0);
    EXPECT_EQ(std::string(read.GetName().GetString()), "line.v2");
}

TEST_F(ProjectFileTest, ScrambleKeyIsASetting)
{
    BYTE field[16] = {'p', 'w'};
    BYTE copy[16];
    std::memcpy(copy, field, 16);
    Pd_GLOBAL_EnCrypt(field, 0x1234, 16);
    EXPECT_EQ(field[0], 'p' ^ 0x34);
    EXPECT_EQ(field[1], 'w' ^ 0x12);
    EXPECT_EQ(field[2], field[0] ^ 0x34); // next word: key and the scrambled word before it
    Pd_GLOBAL_DeCrypt(field, 0x1234, 16);
    EXPECT_EQ(std::memcmp(field, copy, 16), 0);
    BYTE odd[3] = {1, 2, 3};
    Pd_GLOBAL_EnCrypt(odd, 0x1234, 3);
    Pd_GLOBAL_DeCrypt(odd, 0x1234, 3);
    EXPECT_EQ(odd[2], 3);

    EXPECT_EQ(PdGetProjectPasswordKey(), DEFAULT_PROJECT_PASSWORD_KEY);
    PdProject project;
    project.SetProtectionLevel(0x800, Bytes("abc"));
    ASSERT_EQ(project.SavePrj(PathOf("k.pdp")), 0);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\ProjectFile", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    const DWORD key = 0x4321;
    RegSetValueExA(hKey, "PasswordKey", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&key), sizeof key);
    RegCloseKey(hKey);
    EXPECT_EQ(PdGetProjectPasswordKey(), 0x4321);
    // A file scrambled under another key does not give its password back.
    EXPECT_EQ(PdProject().OpenPrj(PathOf("k.pdp"), "abc", ""), SC_PRJ_WRONG_PASSWORD);
}

// Unit and data block passwords are held scrambled under the block key setting.
TEST_F(ProjectFileTest, BlockPasswordKeyIsASetting)
{
    auto scrambled = [](const char* text, WORD nKey)
    {
        CByteArray bytes = Bytes(text);
        Pd_GLOBAL_EnCrypt(bytes.GetData(), nKey, static_cast<int>(bytes.GetSize()));
        return Text(bytes);
    };
    auto held = []
    {
        PdPou unit;
        unit.SetProtection(0x100, Bytes("unit"));
        PdDataBlock block;
        block.SetProtection(0x100, Bytes("block"));
        return std::make_pair(Text(unit.GetPassword()), Text(block.GetPassword()));
    };
    EXPECT_EQ(PdBlockPasswordKey(), DEFAULT_BLOCK_PASSWORD_KEY);
    EXPECT_EQ(held(), std::make_pair(scrambled("unit", DEFAULT_BLOCK_PASSWORD_KEY),
                                     scrambled("block", DEFAULT_BLOCK_PASSWORD_KEY)));

    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\ProjectFile", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    const DWORD key = 0x1357;
    RegSetValueExA(hKey, "BlockPasswordKey", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&key), sizeof key);
    // A value of another type is no key.
    RegSetValueExA(hKey, "PasswordKey", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    RegCloseKey(hKey);
    EXPECT_EQ(PdBlockPasswordKey(), 0x1357);
    EXPECT_EQ(PdGetProjectPasswordKey(), DEFAULT_PROJECT_PASSWORD_KEY);
    EXPECT_EQ(held(), std::make_pair(scrambled("unit", 0x1357), scrambled("block", 0x1357)));
}

// Older headers: a body behind a header of the given layout.
std::string FileWithHeader(const std::string& header, const std::string& body)
{
    CCompMemFile file;
    file.Write(header.data(), static_cast<UINT>(header.size()));
    file.Write(body.data(), static_cast<UINT>(body.size()));
    EXPECT_NE(file.CompressFrom(static_cast<LONG>(header.size())), 0);
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::string Le32(DWORD v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

std::string Version(const char* text)
{
    std::string v(text);
    v.resize(8, '\0');
    return v;
}

TEST_F(ProjectFileTest, OlderHeadersOpen)
{
    PdProject source;
    source.SetGuid(ProjectGuid);
    const std::string body = BodyOf(source);
    const std::string magic("VTQ\0", 4);
    // R03.00: magic, version, editor, body length.
    WriteFileBytes(dir / "old.pdp", FileWithHeader(magic + Version("R03.10") + Le32(0) + Le32(0), body));
    // R03.20: an ignored word and the project type before the length.
    WriteFileBytes(dir / "mid.pdp",
                   FileWithHeader(magic + Version("R03.20") + Le32(0) + Le32(77) + Le32(0) + Le32(0), body));
    for (const char* name : {"old.pdp", "mid.pdp"})
    {
        PdProject read;
        EXPECT_EQ(read.OpenPrj(PathOf(name), "", ""), 0) << name;
        EXPECT_EQ(read.GetGuid(), ProjectGuid) << name;
    }
    CFile file;
    ASSERT_TRUE(file.Open(PathOf("old.pdp"), CFile::modeRead));
    PdProjectFileHeader header;
    header.Read(file, false);
    EXPECT_EQ(header.m_nBodyLength, body.size());
    EXPECT_EQ(header.m_nProjectType, 0);
}

// The system block as bodies before version 14 hold it, from the system block's own format-5
// fixture.
std::string OlderSystemBlock(int v)
{
    const std::string fixture = ReadFileBytes(ZEL_SYSBLOCK_FORMAT5);
    EXPECT_EQ(fixture.size(), 221u);
    return zeltest::OlderSystemBlock(v, fixture);
}

// The fields of an older body as a writer of that version put them, up to the print settings.
void WriteCommonHead(CCompMemFile& file, int v, BYTE editor)
{
    file.WriteByte(1); // default name
    file.WriteByte(0); // the byte dropped in version 16
    file.WriteByte(editor);
    file.WriteByte(1); // address mode
    file.WriteByte(2); // status mode
    if (v >= 8)
        file.WriteByte(0);
}

void WriteCommonMiddle(CCompMemFile& file, int v, WORD station)
{
    file.WriteByte(1);
    BYTE print[PRINT_PROPERTIES::Size] = {};
    print[3] = 0x33;
    file.Write(print, sizeof print);
    for (int i = 0; i < 6; ++i)
    {
        file.WriteByte(1);
        for (WORD w = 0; w < 6; ++w)
            file.WriteWord(static_cast<WORD>(10 * i + w));
    }
    file.WriteByteArray(Bytes("up"));
    SYSTEMTIME t{2020, 1, 0, 2, 3, 4, 5, 6};
    file.WriteSystemTime(t);
    file.WriteSystemTime(t);
    file.WriteByte(0);
    const std::string sysblock = OlderSystemBlock(v);
    file.Write(sysblock.data(), static_cast<UINT>(sysblock.size()));
    file.WriteWord(station);
    file.WriteByte(4); // baud rate
    for (int i = 0; i < 4; ++i)
        file.WriteSystemTime(t);
    PdPouMap().Store(file);
    PdGlbTableMap().Store(file);
    PdStatusChartMap().Store(file);
    PdDataBlockMap().Store(file);
}

TEST_F(ProjectFileTest, BodyVersionSixTakesTheDeviceRecord)
{
    CCompMemFile file;
    file.WriteByte(6);
    WriteCommonHead(file, 6, 1);
    file.WriteByte(2); // device record selector: 368 bytes
    BYTE record[368] = {};
    std::memcpy(record + 4, "CPU M3P", 8);
    std::memcpy(record + 28, "01.22", 6);
    file.Write(record, sizeof record);
    WriteCommonMiddle(file, 6, 200);
    PdWizardConfigList().Store(file);
    file.SeekToBegin();

    PdProject read;
    read.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    CString type, version;
    read.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M3P");
    EXPECT_EQ(version, "01.22");
    EXPECT_EQ(read.GetEditor(), 1);
    EXPECT_EQ(read.GetStatusMode(), 2);
    EXPECT_EQ(read.GetBaudRate(), 4);
    EXPECT_EQ(read.GetPrintProperties().m_Bytes[3], 0x33);
    EXPECT_EQ(read.GetDBPrintOptions().m_Values[5], 55);
    EXPECT_EQ(Text(read.GetUnknownParms()), "up");
    // A station address above 126 becomes 2.
    EXPECT_EQ(read.GetPrjRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_EQ(read.GetPrjRemoteAddress().m_nPROFIBUSAddress, 2);
    EXPECT_EQ(read.GetGuid(), GUID_NULL);
    EXPECT_EQ(read.SystemBlockData().GetProtection().GetRestrictionClass(), 3);
}

TEST_F(ProjectFileTest, BodyVersionTwelveReadsABareIpAddress)
{
    CCompMemFile file;
    file.WriteByte(12);
    file.WriteDWord(0x0A00A8C0); // 192.168.0.10 as held
    PdString("3.1.0.0").Store(file);
    PdString("Twelve").Store(file);
    WriteCommonHead(file, 12, 0);
    WriteCommonMiddle(file, 12, 9);
    PdString("CPU M2").Store(file);
    PdString("01.10").Store(file);
    file.WriteByteArray(Bytes("f"));
    PdWizardConfigList().Store(file);
    EXCompilerProperties().Store(file);
    file.WriteGuid(ProjectGuid);
    file.SeekToBegin();

    PdProject read;
    read.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.GetPrjRemoteAddress().m_sTCPIPInfo.m_lIPAddress, 0x0A00A8C0u);
    EXPECT_EQ(read.GetPrjRemoteAddress().m_nPROFIBUSAddress, 9);
    EXPECT_EQ(read.GetCommRemoteAddress().m_sTCPIPInfo.m_lIPAddress, 0x0A00A8C0u);
    EXPECT_EQ(std::string(read.GetVersionText().GetString()), "3.1.0.0");
    EXPECT_EQ(std::string(read.GetName().GetString()), "Twelve");
    EXPECT_EQ(read.GetGuid(), ProjectGuid);
    CString type, version;
    read.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M2");
}

TEST_F(ProjectFileTest, EveryRefusalOfOpening)
{
    PdProject source;
    zeltest::FillProject(source);
    ASSERT_EQ(source.SavePrj(PathOf("good.pdp")), 0);
    const std::string good = ReadFileBytes(dir / "good.pdp");
    auto variant = [&](const std::string& name, std::string bytes)
    {
        WriteFileBytes(dir / name, bytes);
        return PathOf(name);
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string newer = good;
    newer.replace(4, 6, "R04.07");
    std::string older = good;
    older.replace(4, 6, "R02.99");
    std::string badBody = good;
    badBody[60] = static_cast<char>(badBody[60] ^ 0xFF);
    std::string shorter = good;
    shorter.replace(52, 4, Le32(static_cast<DWORD>(BodyOf(source).size() - 1)));
    std::string badEditor = good;
    badEditor.replace(12, 4, Le32(6));

    struct Case
    {
        const char* what;
        CString path;
        const char* password;
        LONG code;
    };
    const Case cases[] = {
        {"missing file", PathOf("none.pdp"), "secret", SC_PRJ_FILE_NOT_FOUND},
        {"missing folder", PathOf("no/where.pdp"), "secret", SC_PRJ_FILE_NOT_FOUND},
        {"wrong magic", variant("m.pdp", badMagic), "secret", SC_PRJ_FILE_CORRUPT},
        {"40 bytes", variant("s.pdp", good.substr(0, 40)), "secret", SC_PRJ_FILE_CORRUPT},
        {"empty", variant("z.pdp", std::string()), "secret", SC_PRJ_FILE_CORRUPT},
        {"version bytes 0xFF", variant("f.pdp", good.substr(0, 4) + std::string(8, '\xFF') + good.substr(12)), "secret",
         SC_PRJ_FILE_CORRUPT},
        {"header only", variant("h.pdp", good.substr(0, 56)), "secret", SC_PRJ_FILE_CORRUPT},
        {"truncated body", variant("t.pdp", good.substr(0, good.size() - 9)), "secret", SC_PRJ_FILE_CORRUPT},
        {"corrupt body", variant("c.pdp", badBody), "secret", SC_PRJ_FILE_CORRUPT},
        {"length short of the body", variant("l.pdp", shorter), "secret", SC_PRJ_FILE_CORRUPT},
        {"newer version", variant("v.pdp", newer), "secret", SC_PRJ_VERSION_UNSUPPORTED},
        {"older version", variant("o.pdp", older), "secret", SC_PRJ_VERSION_UNSUPPORTED},
        {"wrong password", PathOf("good.pdp"), "Secret", SC_PRJ_WRONG_PASSWORD},
    };
    for (const Case& c : cases)
    {
        PdProject project;
        const std::string before = BodyOf(project);
        EXPECT_EQ(project.OpenPrj(c.path, c.password, ""), c.code) << c.what;
        EXPECT_EQ(BodyOf(project), before) << c.what;
    }
    // The editor checks run only for a project in the project list.
    PdProject loose;
    EXPECT_EQ(loose.OpenPrj(variant("e.pdp", badEditor), "secret", ""), 0);
    // A folder where the file should be cannot be read as one, also by root: the refusal says
    // that what is there is not a regular file.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "folder.pdp"));
    PdProject denied;
    const std::string before = BodyOf(denied);
    EXPECT_EQ(denied.OpenPrj(PathOf("folder.pdp"), "secret", ""), SC_PRJ_FILE_NOT_REGULAR);
    EXPECT_EQ(BodyOf(denied), before);
}

// A declared body length larger than the real one reads the body whole; the stream keeps the
// body's real size (a smaller one is refused above).
TEST_F(ProjectFileTest, ALongerDeclaredBodyLengthOpens)
{
    PdProject source;
    zeltest::FillProject(source);
    ASSERT_EQ(source.SavePrj(PathOf("good.pdp")), 0);
    const std::string good = ReadFileBytes(dir / "good.pdp");
    const std::string body = BodyOf(source);
    // The project takes its name from the file: the same name as the source's.
    std::filesystem::create_directory(dir / "longer");
    const CString path = PathOf("longer/" + std::string(CString(source.GetName()).GetString()) + ".pdp");
    for (const DWORD extra : {1u, 1000u, static_cast<DWORD>(body.size()) * 20})
    {
        SCOPED_TRACE(extra);
        std::string longer = good;
        longer.replace(52, 4, Le32(static_cast<DWORD>(body.size()) + extra));
        WriteFileBytes(std::filesystem::path(path.GetString()), longer);
        PdProject project;
        ASSERT_EQ(project.OpenPrj(path, "secret", ""), 0);
        EXPECT_EQ(BodyOf(project), body);

        CFile file;
        ASSERT_TRUE(file.Open(path.GetString(), CFile::modeRead));
        file.Seek(PdProjectFileHeader::Size, CFile::begin);
        CCompMemFile stream;
        EXPECT_EQ(stream.UncompressFrom(0, static_cast<LONG>(body.size() + extra), &file),
                  static_cast<LONG>(body.size()));
        EXPECT_EQ(stream.GetLength(), body.size());
    }
}

TEST_F(ProjectFileTest, EditorMustFitTheProgrammingMode)
{
    PdProject native;
    native.SetEditor(PD_EDITOR_LAD);
    ASSERT_EQ(native.SavePrj(PathOf("native.pdp")), 0);
    PdProject iec;
    iec.SetEditor(PD_EDITOR_IEC_LD);
    ASSERT_EQ(iec.SavePrj(PathOf("iec.pdp")), 0);
    // Editors that no program writes: the file is damaged, whatever the mode.
    const std::string nativeBytes = ReadFileBytes(dir / "native.pdp");
    const LONG oddEditors[] = {-1, 5, 6, 8, 9, 15, 16, 255, 256, 0x7FFFFFFF, static_cast<LONG>(0x80000000), -7};
    for (size_t i = 0; i < std::size(oddEditors); ++i)
    {
        std::string odd = nativeBytes;
        odd.replace(12, 4, Le32(static_cast<DWORD>(oddEditors[i])));
        WriteFileBytes(dir / ("odd" + std::to_string(i) + ".pdp"), odd);
    }

    const PROGRAMMING_EDITOR saved = g_Projects.GetEditor();
    const int slot = g_Projects.GetFirstFreeSlot();
    struct Case
    {
        PROGRAMMING_EDITOR listEditor;
        const char* file;
        LONG code;
    };
    std::vector<Case> cases = {{PD_EDITOR_LAD, "native.pdp", 0},
                               {PD_EDITOR_IEC_LD, "native.pdp", SC_PRJ_NEEDS_NATIVE_MODE},
                               {PD_EDITOR_LAD, "iec.pdp", SC_PRJ_NEEDS_IEC_MODE},
                               {PD_EDITOR_IEC_LD, "iec.pdp", 0}};
    std::vector<std::string> oddFiles;
    for (size_t i = 0; i < std::size(oddEditors); ++i)
        oddFiles.push_back("odd" + std::to_string(i) + ".pdp");
    for (const std::string& file : oddFiles)
        for (const PROGRAMMING_EDITOR listEditor : {PD_EDITOR_LAD, PD_EDITOR_IEC_LD})
            cases.push_back({listEditor, file.c_str(), SC_PRJ_FILE_CORRUPT});
    for (const Case& c : cases)
    {
        g_Projects.InitAt(slot);
        g_Projects.SetEditor(c.listEditor);
        EXPECT_EQ(g_Projects.GetAt(slot)->OpenPrj(PathOf(c.file), "", ""), c.code) << c.file;
        EXPECT_EQ(g_Projects.VerifyPrj(PathOf(c.file), ""), c.code) << c.file;
        if (c.code != 0)
        {
            EXPECT_EQ(g_Projects.GetEditor(), c.listEditor) << c.file;
        }
        g_Projects.RemoveAt(slot);
    }
    g_Projects.SetEditor(saved);
}

// The body's editor becomes the user's editor setting: one that no program writes is damage,
// and the setting stays as it was.
TEST_F(ProjectFileTest, AnUnknownEditorInTheBodyIsDamage)
{
    const PROGRAMMING_EDITOR saved = g_Projects.GetEditor();
    g_Projects.SetEditor(PD_EDITOR_LAD);
    PdProject source;
    source.SetEditor(PD_EDITOR_LAD);
    const std::string body = BodyOf(source);
    // Body version 16: version, address form, address (4 + 4), version and name strings (a
    // version byte and a word string each), the default-name flag, then the editor.
    const auto wordAt = [&body](size_t i)
    { return static_cast<size_t>(static_cast<BYTE>(body[i]) | (static_cast<BYTE>(body[i + 1]) << 8)); };
    size_t at = 10;
    at += 3 + wordAt(at + 1);
    at += 3 + wordAt(at + 1);
    at += 1;
    ASSERT_LT(at, body.size());
    ASSERT_EQ(body[at], 0);
    const int slot = g_Projects.GetFirstFreeSlot();
    for (const BYTE editor : {BYTE{5}, BYTE{6}, BYTE{8}, BYTE{0xFF}})
    {
        SCOPED_TRACE(static_cast<int>(editor));
        std::string damaged = body;
        damaged[at] = static_cast<char>(editor);
        CCompMemFile file;
        PdProjectFileHeader header;
        header.m_nEditor = 0;
        header.Write(file);
        file.Write(damaged.data(), static_cast<UINT>(damaged.size()));
        ASSERT_GT(file.CompressFrom(PdProjectFileHeader::Size), 0);
        std::string bytes(file.GetLength(), '\0');
        file.SeekToBegin();
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        WriteFileBytes(dir / "body-editor.pdp", bytes);
        g_Projects.InitAt(slot);
        EXPECT_EQ(g_Projects.GetAt(slot)->OpenPrj(PathOf("body-editor.pdp"), "", ""), SC_PRJ_FILE_CORRUPT);
        EXPECT_EQ(g_Projects.GetEditor(), 0);
        g_Projects.RemoveAt(slot);
    }
    g_Projects.SetEditor(saved);
}

// Limits the size of files this process writes, as a full disk would; root is bound by it
// too. The signal the limit raises is ignored so that the write fails with EFBIG.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t nBytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Old;
        limit.rlim_cur = nBytes;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = SIG_DFL;
    bool m_bSet = false;
};

TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFileAndTheModifiedFlag)
{
    PdProject first;
    ASSERT_EQ(first.SavePrj(PathOf("keep.pdp")), 0);
    const std::string before = ReadFileBytes(dir / "keep.pdp");

    PdProject changed;
    zeltest::FillProject(changed);
    changed.SetDirty(TRUE);
    EXPECT_EQ(changed.SavePrj(PathOf("missing/keep.pdp")), SC_PRJ_BAD_PATH);
    EXPECT_TRUE(changed.IsDirty());

    // The new file cannot be written whole: the old one stays as it was.
    LONG rc = 0;
    {
        ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsSet());
        rc = changed.SavePrj(PathOf("keep.pdp"));
    }
    EXPECT_EQ(rc, SC_PRJ_DISK_FULL);
    EXPECT_TRUE(changed.IsDirty());
    EXPECT_EQ(ReadFileBytes(dir / "keep.pdp"), before);

    // A folder in the file's place cannot be replaced by the new file.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "taken.pdp"));
    EXPECT_EQ(changed.SavePrj(PathOf("taken.pdp")), SC_PRJ_ACCESS_DENIED);
    EXPECT_TRUE(changed.IsDirty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.pdp"));

    // No temporary file is left behind.
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 2);

    // Once the way is clear the save goes through.
    EXPECT_EQ(changed.SavePrj(PathOf("keep.pdp")), 0);
    EXPECT_FALSE(changed.IsDirty());
    EXPECT_NE(ReadFileBytes(dir / "keep.pdp"), before);
}

// Only a regular file is a project: a named pipe in the file's place is refused at once (an
// open would wait for a writer for ever) and a save does not replace it.
TEST_F(ProjectFileTest, ANamedPipeIsNoProjectFile)
{
    ASSERT_EQ(::mkfifo((dir / "pipe.pdp").c_str(), 0644), 0);
    PdProject project;
    EXPECT_EQ(project.OpenPrj(PathOf("pipe.pdp"), "", ""), SC_PRJ_BAD_PATH);
    EXPECT_EQ(g_Projects.VerifyPrj(PathOf("pipe.pdp"), ""), SC_PRJ_BAD_PATH);
    GUID guid = GUID_NULL;
    EXPECT_NE(g_Projects.VerifyLib(PathOf("pipe.pdp"), guid, 0, 0), 0);
    EXPECT_EQ(project.SavePrj(PathOf("pipe.pdp")), SC_PRJ_BAD_PATH);
    struct stat st
    {
    };
    ASSERT_EQ(::stat((dir / "pipe.pdp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A project file without write permission is not replaced, whoever saves (root could rename
// over it), and the user's changes stay marked as unsaved.
TEST_F(ProjectFileTest, AReadOnlyProjectFileIsNotReplaced)
{
    PdProject first;
    ASSERT_EQ(first.SavePrj(PathOf("ro.pdp")), 0);
    const std::string before = ReadFileBytes(dir / "ro.pdp");
    std::filesystem::permissions(dir / "ro.pdp", std::filesystem::perms(0444));
    PdProject changed;
    zeltest::FillProject(changed);
    changed.SetDirty(TRUE);
    EXPECT_EQ(changed.SavePrj(PathOf("ro.pdp")), SC_PRJ_ACCESS_DENIED);
    EXPECT_TRUE(changed.IsDirty());
    EXPECT_EQ(ReadFileBytes(dir / "ro.pdp"), before);
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 1);
}

// A save through a symbolic link of the user's replaces the file the link names and keeps the
// link (also a chain of links); a project with a further hard link is written so that every
// name sees the new project; a link to a file not there yet and a loop of links are refused.
TEST_F(ProjectFileTest, ASaveGoesThroughLinksToTheirTarget)
{
    namespace fs = std::filesystem;
    PdProject first;
    ASSERT_EQ(first.SavePrj(PathOf("real.pdp")), 0);
    const std::string before = ReadFileBytes(dir / "real.pdp");
    fs::create_directory(dir / "elsewhere");
    fs::create_symlink(dir / "real.pdp", dir / "link.pdp");
    fs::create_symlink("../link.pdp", dir / "elsewhere" / "chain.pdp");
    fs::create_symlink("later.pdp", dir / "dangling.pdp");
    fs::create_hard_link(dir / "real.pdp", dir / "hard.pdp");
    fs::create_symlink("loop-b.pdp", dir / "loop-a.pdp");
    fs::create_symlink("loop-a.pdp", dir / "loop-b.pdp");

    PdProject changed;
    zeltest::FillProject(changed);
    ASSERT_EQ(changed.SavePrj(PathOf("elsewhere/chain.pdp")), 0);
    const std::string saved = ReadFileBytes(dir / "real.pdp");
    EXPECT_NE(saved, before) << "the target has the new project";
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdp"));
    EXPECT_TRUE(fs::is_symlink(dir / "elsewhere" / "chain.pdp"));
    EXPECT_EQ(ReadFileBytes(dir / "hard.pdp"), saved) << "the hard link sees the new project";
    EXPECT_EQ(fs::hard_link_count(dir / "real.pdp"), 2u);

    // Saved through the hard link: the other name sees it too.
    PdProject third;
    third.SetEditor(PD_EDITOR_IEC_LD);
    ASSERT_EQ(third.SavePrj(PathOf("hard.pdp")), 0);
    EXPECT_NE(ReadFileBytes(dir / "real.pdp"), saved);
    EXPECT_EQ(ReadFileBytes(dir / "real.pdp"), ReadFileBytes(dir / "hard.pdp"));
    PdProject reopened;
    ASSERT_EQ(reopened.OpenPrj(PathOf("link.pdp"), "", ""), 0);
    EXPECT_EQ(reopened.GetEditor(), 3);

    // A link to nothing, and a loop, lead to no file of the user's: refused.
    EXPECT_EQ(changed.SavePrj(PathOf("dangling.pdp")), SC_PRJ_LINK_REFUSED);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.pdp"));
    EXPECT_FALSE(fs::exists(dir / "later.pdp"));

    EXPECT_EQ(changed.SavePrj(PathOf("loop-a.pdp")), SC_PRJ_LINK_REFUSED);

    // Nothing but the files and links made above.
    int nEntries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++nEntries;
    EXPECT_EQ(nEntries, 7);
}

// The temporary file of a save that was killed is removed by the next save or open of the same
// project; one that a running save holds stays, and so do the user's own files beside it.
TEST_F(ProjectFileTest, LeftoversOfAKilledSaveGoAtTheNextSaveOrOpen)
{
    namespace fs = std::filesystem;
    PdProject project;
    zeltest::FillProject(project);
    ASSERT_EQ(project.SavePrj(PathOf("plant.pdp")), 0);
    const std::string full = ReadFileBytes(dir / "plant.pdp");
    const auto leave = [&](const std::string& name) { WriteFileBytes(dir / name, full); };
    const char* kept[] = {"plant.pdp.backup", "plant.pdp.saving-", "plant.pdp.saving-1234567",
                          "other.pdp.saving-abc123", "plant.pdp.Saving-abc123"};
    for (const char* name : kept)
        leave(name);

    // The open removes what a killed save left.
    leave("plant.pdp.saving-Ab3dE9");
    PdProject opened;
    ASSERT_EQ(opened.OpenPrj(PathOf("plant.pdp"), "secret", ""), 0);
    EXPECT_FALSE(fs::exists(dir / "plant.pdp.saving-Ab3dE9"));

    // The save too, but not the file a running save holds locked.
    leave("plant.pdp.saving-qQ0zZ1");
    leave("plant.pdp.saving-held00");
    const int held = ::open((dir / "plant.pdp.saving-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(project.SavePrj(PathOf("plant.pdp")), 0);
    EXPECT_FALSE(fs::exists(dir / "plant.pdp.saving-qQ0zZ1"));
    EXPECT_TRUE(fs::exists(dir / "plant.pdp.saving-held00"));
    ::close(held);

    // Through a link, the leftovers beside the target go.
    fs::create_directory(dir / "links");
    fs::create_symlink(dir / "plant.pdp", dir / "links" / "plant.pdp");
    ASSERT_EQ(project.SavePrj(PathOf("links/plant.pdp")), 0);
    EXPECT_FALSE(fs::exists(dir / "plant.pdp.saving-held00"));
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

// A save larger than the process may write is refused before anything is written: the
// program does not ignore the signal that writing past the limit raises, and it must not end.
TEST_F(ProjectFileTest, ASaveOverTheFileSizeLimitIsAnErrorNotTheEndOfTheProgram)
{
    PdProject first;
    ASSERT_EQ(first.SavePrj(PathOf("big.pdp")), 0);
    const std::string before = ReadFileBytes(dir / "big.pdp");
    const CString path = PathOf("big.pdp");
    EXPECT_EXIT(
        {
            // The test's own output goes to a file, which the limit would stop first.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            PdProject changed;
            zeltest::FillProject(changed);
            std::_Exit(changed.SavePrj(path) == SC_PRJ_DISK_FULL ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFileBytes(dir / "big.pdp"), before);
    int nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 1);
}

TEST_F(ProjectFileTest, LibraryFileRules)
{
    PdProject lib;
    lib.SetProjectType(1);
    lib.SetGuid(ProjectGuid);
    ASSERT_EQ(lib.SavePrj(PathOf("lib.pdl")), 0);
    PdProject plain;
    ASSERT_EQ(plain.SavePrj(PathOf("plain.pdl")), 0);
    WriteFileBytes(dir / "LIB.PDL", ReadFileBytes(dir / "lib.pdl"));

    GUID guid = GUID_NULL;
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("LIB.PDL"), guid, 0, 0), 0);
    EXPECT_EQ(guid, ProjectGuid);
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("plain.pdl"), guid, 0, 0), SC_PRJ_FILE_CORRUPT);
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("none.pdl"), guid, 0, 0), static_cast<LONG>(0xA00008CA));
    for (const char* name : {"lib.pdl.bak", "lib"})
    {
        EXPECT_EQ(g_Projects.OpenLib(PathOf(name), 0), static_cast<LONG>(0xA00008D9)) << name;
        EXPECT_EQ(g_Projects.VerifyLib(PathOf(name), guid, 0, 0), static_cast<LONG>(0xA00008D9)) << name;
    }
    EXPECT_EQ(g_Projects.OpenLib(PathOf("plain.pdl"), 0), SC_PRJ_FILE_CORRUPT);
    EXPECT_EQ(g_Projects.OpenLib(PathOf("gone.pdl"), 0), static_cast<LONG>(0xA00008DA));

    // A library in the toolbox key is refused unless the checks are skipped.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Halvren\\Brunnel\\Common\\Toolbox\\{2D6D3911-EBE2-46E6-B737-FF1038523615}\\"
                              "{1234abcd-1111-2222-0102-030405060708}",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("lib.pdl"), guid, 0, 0), static_cast<LONG>(0xA00008D9));
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("lib.pdl"), guid, 1, 0), 0);
}

std::filesystem::path BinFolder()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    return std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
}

// Libraries saved and opened through the project list, with the real signature server
// registered in the test's own class registry as the program's shared server.
struct LibraryFileTest : ProjectFileTest
{
    CComPtr<ISigZelServer> m_pSaved;

    void SetUp() override
    {
        ProjectFileTest::SetUp();
        ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libSignserver.so").c_str()), S_OK);
        m_pSaved = g_pISigServer;
        g_pISigServer.Release();
        ASSERT_EQ(g_pISigServer.CoCreateInstance(CLSID_SigZelServer), S_OK);
        ASSERT_EQ(g_pISigServer->CreateInstructionSignatures(nullptr), S_OK);
        ASSERT_EQ(g_pISigServer->CreateLibrarySignatureListMap(), S_OK);
    }
    void TearDown() override
    {
        g_Projects.RemoveAllLibs();
        g_pISigServer = m_pSaved;
    }
};

TEST_F(LibraryFileTest, SavedLibraryOpensBackWithItsUnits)
{
    const int nIndex = g_Projects.CreateLibProject(ProjectGuid);
    ASSERT_GE(nIndex, 0);
    PdProject* pLib = g_Projects.GetLibAt(nIndex);
    ASSERT_NE(pLib, nullptr);
    auto* pPous = static_cast<PdPouMap*>(pLib->GetPouMapObject()->QueryBase(g_pdPouMapID));
    for (WORD n = 0; n < 2; ++n)
    {
        PdPou unit;
        unit.SetAuthor(PdString("lib author"));
        unit.InsertNetwork(0, PD_LANG_LAD, 2);
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, n, PD_PROT_DEFAULT, GUID_NULL), &unit);
    }
    pLib->SetDirty(TRUE);
    const std::string body = BodyOf(*pLib);
    ASSERT_EQ(g_Projects.SaveLib(nIndex, PathOf("tools.pdl")), 0);
    EXPECT_FALSE(pLib->IsDirty());
    // An index that names no library saves nothing.
    EXPECT_EQ(g_Projects.SaveLib(g_Projects.GetNumLibs(), PathOf("none.pdl")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdl"));
    // A library file carries sixteen zero bytes for no password, and the library type.
    const std::string bytes = ReadFileBytes(dir / "tools.pdl");
    EXPECT_EQ(bytes.substr(36, 16), std::string(16, '\0'));
    EXPECT_EQ(bytes.substr(16, 4), Le32(1));

    GUID guid = GUID_NULL;
    EXPECT_EQ(g_Projects.VerifyLib(PathOf("tools.pdl"), guid, 0, 0), static_cast<LONG>(0xA00008D7)); // already loaded
    EXPECT_EQ(g_Projects.OpenLib(PathOf("tools.pdl"), 0), static_cast<LONG>(0xA00008D7));            // already loaded
    g_Projects.RemoveLibAt(ProjectGuid);
    ASSERT_EQ(g_Projects.GetLibAt(ProjectGuid), nullptr);

    const int nBefore = g_Projects.GetNumLibs();
    ASSERT_EQ(g_Projects.OpenLib(PathOf("tools.pdl"), 0), 0);
    EXPECT_EQ(g_Projects.GetNumLibs(), nBefore + 1);
    PdProject* pRead = g_Projects.GetLibAt(ProjectGuid);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetProjectType(), 1);
    EXPECT_EQ(BodyOf(*pRead), body);
    auto* pReadPous = static_cast<PdPouMap*>(pRead->GetPouMapObject()->QueryBase(g_pdPouMapID));
    PdPou* pUnit = nullptr;
    ASSERT_TRUE(pReadPous->GetAt(Pd_ID(PD_IDTYPE_SBR, 1, PD_PROT_DEFAULT, GUID_NULL), pUnit));
    EXPECT_EQ(pUnit->GetNumNetworks(), 2);

    // A corrupt body leaves no library behind.
    g_Projects.RemoveLibAt(ProjectGuid);
    std::string cut = bytes;
    cut.resize(cut.size() - 5);
    WriteFileBytes(dir / "cut.pdl", cut);
    EXPECT_NE(g_Projects.OpenLib(PathOf("cut.pdl"), 0), 0);
    EXPECT_EQ(g_Projects.GetNumLibs(), nBefore);
    EXPECT_EQ(g_Projects.GetLibAt(ProjectGuid), nullptr);
}

TEST(WizardConfigListTest, UnknownRecordsRoundTripByteForByte)
{
    CCompMemFile file;
    file.WriteByte(1);
    file.WriteWord(2);
    // A record in the known form with kind data, and one of another form.
    PdWizardConfiguration known(WIZ_KIND_DATA_LOG);
    known.SetConfigurationName("Log");
    known.SetKindData(Bytes("rows"));
    CByteArray record;
    known.StoreRecord(record);
    file.WriteLong(131);
    file.WriteDWord(static_cast<DWORD>(record.GetSize()));
    file.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    const BYTE raw[] = {7, 1, 2, 3};
    file.WriteLong(64);
    file.WriteDWord(sizeof raw);
    file.Write(raw, sizeof raw);
    const auto nLength = static_cast<UINT>(file.GetLength());
    std::string original(nLength, '\0');
    file.SeekToBegin();
    file.ReadBytes(original.data(), nLength);
    file.SeekToBegin();

    PdWizardConfigList list;
    list.Retrieve(file);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_FALSE(list.GetAt(0)->IsRawRecord());
    EXPECT_TRUE(list.GetAt(1)->IsRawRecord());
    EXPECT_EQ(list.GetAt(0)->GetExistingConfiguration(), 1);
    EXPECT_EQ(list.GetNumWizardConfigsOfType(WIZ_KIND_ASI_MODULE), 1);
    EXPECT_EQ(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_DATA_LOG, 0), list.GetAt(0));
    EXPECT_EQ(list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_DATA_LOG, 1), nullptr);

    CCompMemFile again;
    list.Store(again);
    std::string written(again.GetLength(), '\0');
    again.SeekToBegin();
    again.ReadBytes(written.data(), static_cast<UINT>(written.size()));
    // The records as read, behind the list's present head (0 and a 32-bit count) in place of
    // the first form's (1 and a 16-bit count) that the file had.
    EXPECT_EQ(written, std::string("\0\2\0\0\0", 5) + original.substr(3));

    // A record longer than the stream is refused.
    CCompMemFile cut;
    cut.Write(original.data(), nLength - 1);
    cut.SeekToBegin();
    try
    {
        list.Retrieve(cut);
        FAIL() << "a cut record was read";
    }
    catch (const CStatusException& code)
    {
        EXPECT_EQ(code.GetStatusCode(), SC_PRJ_FILE_CORRUPT);
    }
}

// The symbol table folder of the project tree is built from the stored tables on opening.
TEST_F(ProjectFileTest, ReopenedProjectListsItsSymbolTablesInTheTree)
{
    PdProject source;
    const Pd_ID first = source.AddSymTable(3000);
    const Pd_ID second = source.AddSymTable(3000);
    const Pd_ID library = source.AddSymTable(3002);
    source.GetSymTable(first)->SetName("Pumps");
    source.GetSymTable(second)->SetName("Valves");
    source.GetSymTable(library)->SetName("LIB0");
    ASSERT_TRUE(source.DelSymTable(second));
    ASSERT_EQ(source.SavePrj(PathOf("Tables.pdp")), 0);

    PdProject read;
    ASSERT_EQ(read.OpenPrj(PathOf("Tables.pdp"), "", ""), 0);
    const PdFolder* pFolder = nullptr;
    for (int i = 0; i < read.GetNodeCnt() && pFolder == nullptr; ++i)
    {
        const PdNode* pNode = read.GetNode(read.GetNodeAt(i));
        if (pNode != nullptr && pNode->GetNodeType() == 21)
            pFolder = static_cast<const PdFolder*>(pNode->QueryBase(g_pdFolderID));
    }
    ASSERT_NE(pFolder, nullptr);
    std::vector<std::string> names;
    std::vector<Pd_IDType> types;
    for (int i = 0; i < pFolder->GetNodeCnt(); ++i)
    {
        const PdNode* pNode = pFolder->GetNode(pFolder->GetNodeAt(i));
        ASSERT_NE(pNode, nullptr);
        names.emplace_back(pNode->GetName().GetString());
        types.push_back(pNode->GetIDType());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Pumps", "LIB0"}));
    EXPECT_EQ(types, (std::vector<Pd_IDType>{3000, 3002}));
}

} // namespace
