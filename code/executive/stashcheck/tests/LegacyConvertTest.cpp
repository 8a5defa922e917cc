// Opening the earlier products' projects through the open verb: a pre-3.0 set and a PlinDOS
// set become projects whose units, symbols, data block and chart read back through the
// retrieve verbs as the decoded records say; a set that fails part way converts nothing and
// leaves the project that was open before as it was.
#include <Stashcheck/DBLineParser.h>
#include <Stashcheck/PdFolderConvert.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <testing/LegacyFixtures.h>

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using legacyfix::Bytes;

constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSbr = 1001;
constexpr Pd_IDType kInt = 1002;
constexpr Pd_IDType kSym = 3000;
constexpr Pd_IDType kPouSym = 3001;
constexpr Pd_IDType kCht = 4000;
constexpr Pd_IDType kDb = 5000;

// The code of one network as the code model writes it: (instruction id, operands).
struct Op
{
    WORD m_id;
    std::vector<const CBaseOperand*> m_operands;
};

Bytes Code(const std::vector<Op>& instructions)
{
    PdInstructionList list;
    for (const Op& op : instructions)
    {
        PdInstruction instruction;
        instruction.SetID(op.m_id);
        for (const CBaseOperand* pOperand : op.m_operands)
            instruction.AddOperand(pOperand);
        list.Add(instruction);
    }
    CByteArray bytes;
    CEdgeTable edges;
    EXPECT_EQ(0, list.Assemble(bytes, edges, Pd_ID(kMain, 0, 0, GUID{})));
    Bytes code;
    for (int i = 0; i < bytes.GetSize(); ++i)
        code.push_back(bytes[i]);
    return code;
}

CAddressOperand Bit(MEMORY_AREA_MASK area, DWORD byte, DWORD bit)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = OPSIZE_BIT;
    address.m_ulOffset = byte * 8 + bit;
    return CAddressOperand(address);
}

CLiteralOperand Number(DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_UNSIGNED;
    literal.m_eSize = OPSIZE_BYTE;
    literal.m_Data.m_ulValue = value;
    return CLiteralOperand(literal);
}

class LegacyConvertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sig.Loaded());
        m_Dir =
            std::filesystem::temp_directory_path() / ("zel-legacy-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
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
    }
    void Write(const std::string& name, const std::optional<Bytes>& bytes)
    {
        if (!bytes)
            return;
        std::ofstream out(m_Dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream out(m_Dir / name, std::ios::binary);
        out << text;
    }
    void WritePlinDOS(const PlinDOSFiles& set)
    {
        Write("line.vpu", set.m_vpu);
        Write("line.vmm", set.m_vmm);
        Write("line.ch2", set.m_ch2);
        Write("LINE.SIP", set.m_sip); // the names are matched without regard to case
        Write("line.svp", set.m_svp);
        Write("line.syn", set.m_syn);
        Write("line.ttl", set.m_ttl);
        Write("line.cmt", set.m_cmt);
        Write("line.cjp", set.m_cjp);
    }
    void WritePre30(const Pre30Files& set)
    {
        Write("plant.obc", set.m_obc);
        Write("plant.sym", set.m_sym);
        Write("plant.db1", set.m_db1);
        Write("plant.cht", set.m_cht);
        Write("plant.cfg", set.m_cfg);
    }
    CString Path(const char* file) const { return CString((m_Dir / file).string().c_str()); }

    // The networks of the showcase PlinDOS set in the controller's own code: a plain
    // network, one stored emptied, subroutine 5 with one network, interrupt 1 with one.
    static PlinDOSFiles PlinDOSSet()
    {
        const CAddressOperand i00 = Bit(AREA_I, 0, 0);
        const CAddressOperand q01 = Bit(AREA_Q, 0, 1);
        const CLiteralOperand five = Number(5);
        const CLiteralOperand one = Number(1);
        legacyfix::MainFileLayout layout;
        layout.m_networks = {
            Code({{510, {&i00}}, {532, {&q01}}}), Code({{804, {}}}),     Code({{802, {&five}}}),
            Code({{510, {&q01}}, {532, {&q01}}}), Code({{750, {&one}}}), Code({{510, {&i00}}, {532, {&q01}}})};
        PlinDOSFiles files = legacyfix::PlinDOSSet();
        files.m_vpu = legacyfix::MainFile(layout);
        return files;
    }

    static Pd_ID Unit(Pd_IDType type, WORD number) { return Pd_ID(type, number, 0, GUID{}); }
    static Pd_ID First(Pd_IDType type)
    {
        Pd_ID id;
        EXPECT_EQ(0, g_Retrieve.SRV_POU_GetId(type, 0, id));
        return id;
    }

    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(LegacyConvertTest, PlinDOSSetOpensAsMainAndRoutinesWithItsObjects)
{
    WritePlinDOS(PlinDOSSet());
    PlinDOSProject decoded;
    ASSERT_EQ(0, DecodePlinDOSProject(PlinDOSSet(), decoded));

    WORD handle = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_VerifyPrj(Path("line.vpu"), ""));
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_Open(Path("line.vpu"), "", "", handle));
    ASSERT_NE(0, handle);
    CString name;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetName(name));
    EXPECT_EQ("line", name.Str());

    // MAIN: networks 0 and 1 (the emptied one); subroutine 5 and interrupt 1 begin at their
    // opening networks, which they hold emptied as network 0.
    const struct
    {
        Pd_IDType m_type;
        WORD m_number;
        const char* m_name;
        WORD m_networks;
    } units[] = {{kMain, 0, "MAIN", 2}, {kSbr, 5, "SBR_5", 2}, {kInt, 1, "INT_1", 2}};
    for (const auto& unit : units)
    {
        SCOPED_TRACE(unit.m_name);
        WORD count = 0;
        ASSERT_EQ(0, g_Retrieve.SRV_POU_GetCount(unit.m_type, count));
        ASSERT_EQ(1, count);
        const Pd_ID id = First(unit.m_type);
        EXPECT_EQ(unit.m_number, id.offset);
        ASSERT_EQ(0, g_Retrieve.SRV_POU_GetName(id, name));
        EXPECT_EQ(unit.m_name, name.Str());
        WORD networks = 0;
        ASSERT_EQ(0, g_Retrieve.SRV_POU_GetNetCnt(id, networks));
        EXPECT_EQ(unit.m_networks, networks);
    }

    // The networks hold the decoded code: MAIN's second network is stored emptied, the
    // subroutine's second network keeps its two instructions.
    PdPouObjMgr pous;
    PdInstructionList list;
    ASSERT_EQ(0, pous.GetInstructions(First(kMain), 1, list));
    EXPECT_EQ(0, list.GetSize());
    ASSERT_EQ(0, pous.GetInstructions(First(kSbr), 1, list));
    ASSERT_EQ(2, list.GetSize());
    EXPECT_EQ(510, list[0].GetID());
    EXPECT_EQ(532, list[1].GetID());

    // Comments by table index: network 0 of MAIN, network 0 of SBR 5 (a chain of two
    // records), and network 1 of INT 1, the index's last entry.
    CString comment;
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetComment(First(kMain), 0, comment));
    EXPECT_EQ(decoded.m_NetworkComments[0].Str(), comment.Str());
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetComment(First(kSbr), 0, comment));
    EXPECT_EQ(decoded.m_NetworkComments[2].Str(), comment.Str());
    EXPECT_NE(std::string::npos, comment.Str().find("the bottles"));
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetComment(First(kInt), 1, comment));
    EXPECT_EQ(decoded.m_NetworkComments[5].Str(), comment.Str());
    EXPECT_FALSE(comment.IsEmpty());
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetComment(First(kMain), comment));
    EXPECT_EQ(decoded.m_strTitle.Str(), comment.Str());

    // Data block: one line per byte up to the last non-zero one.
    WORD count = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_DB_GetCount(kDb, count));
    ASSERT_EQ(1, count);
    Pd_ID block;
    ASSERT_EQ(0, g_Retrieve.SRV_DB_GetId(kDb, 0, block));
    int lines = 0;
    ASSERT_EQ(0, g_Store.DBGetLineCnt(block, lines));
    EXPECT_GE(lines, int(decoded.m_DataBlock.size()));
    CString line;
    ASSERT_EQ(0, g_Store.DBGetLine(block, 3, line));
    EXPECT_NE(std::string::npos, line.Str().find("7")) << line.Str();

    // Symbols: the user table holds the decoded rows in their order.
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetCount(kSym, count));
    ASSERT_EQ(1, count);
    Pd_ID table;
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetId(kSym, 0, table));
    ASSERT_FALSE(decoded.m_Symbols.empty());
    for (WORD row = 0; row < decoded.m_Symbols.size(); ++row)
    {
        SYM_ELEMENT element;
        ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetRow(table, row, element));
        EXPECT_EQ(decoded.m_Symbols[row].m_strName.Str(), element.strName.Str());
        EXPECT_EQ(decoded.m_Symbols[row].m_strComment.Str(), element.strComment.Str());
    }

    // Chart: "CHT1" with the decoded rows first.
    unsigned short charts = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetCount(kCht, charts));
    ASSERT_EQ(1, charts);
    Pd_ID chart;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetId(kCht, 0, chart));
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetName(chart, name));
    EXPECT_EQ("CHT1", name.Str());
    unsigned short rows = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetNumberRows(chart, rows));
    EXPECT_GE(rows, decoded.m_ChartRows.size());
    CHT_ELEMENT element;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND));
    EXPECT_EQ("I1.3", element.operandText.Str()); // the first record: input area, bit 11
}

TEST_F(LegacyConvertTest, Pre30SetConvertsWithSymbolsDataBlockAndChart)
{
    const Pre30Files set = legacyfix::Pre30Set();
    WritePre30(set);
    // The program text, its name in other letter case than the set's.
    WriteText("PLANT.OB1", "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\n= Q0.1\r\n"
                           "END_ORGANIZATION_BLOCK\r\n");
    Pre30Project decoded;
    ASSERT_EQ(0, DecodePre30Project(set, decoded));

    WORD handle = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_Open(Path("plant.prj"), "", "", handle));
    CString name;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetName(name));
    EXPECT_EQ("plant", name.Str());

    WORD count = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetCount(kMain, count));
    EXPECT_EQ(1, count);
    PdInstructionList list;
    ASSERT_EQ(0, PdPouObjMgr().GetInstructions(First(kMain), 0, list));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "PLANT.OB1.ERR")); // imported without errors
    ASSERT_EQ(2, list.GetSize());                                   // the imported LD and =
    EXPECT_EQ(510, list[0].GetID());
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetCount(kPouSym, count));
    ASSERT_EQ(1, count);
    Pd_ID pouSymbols;
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetId(kPouSym, 0, pouSymbols));
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetName(pouSymbols, name));
    EXPECT_EQ("POU Symbols", name.Str());
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetCount(kSym, count));
    ASSERT_EQ(1, count);
    Pd_ID table;
    ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetId(kSym, 0, table));
    WORD row = 0;
    for (const Pre30Symbol& symbol : decoded.m_Symbols.m_Symbols)
    {
        if (symbol.m_strName.IsEmpty() || symbol.m_strAddress.IsEmpty())
            continue;
        SYM_ELEMENT element;
        ASSERT_EQ(0, g_Retrieve.SRV_SYM_GetRow(table, row++, element));
        EXPECT_EQ(symbol.m_strName.Str(), element.strName.Str());
        EXPECT_EQ(symbol.m_strComment.Str(), element.strComment.Str());
    }
    EXPECT_EQ(2, row); // Pump and Level: the routine names and the symbol without address make no row

    Pd_ID block;
    ASSERT_EQ(0, g_Retrieve.SRV_DB_GetId(kDb, 0, block));
    int lines = 0;
    ASSERT_EQ(0, g_Store.DBGetLineCnt(block, lines));
    ASSERT_GE(lines, int(decoded.m_DataBlockLines.size()));
    CString line;
    ASSERT_EQ(0, g_Store.DBGetLine(block, 1, line));
    EXPECT_NE(std::string::npos, line.Str().find("300")) << line.Str();

    Pd_ID chart;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetId(kCht, 0, chart));
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetName(chart, name));
    EXPECT_EQ("CHT1", name.Str());
    CHT_ELEMENT element;
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetRow(chart, 0, element, CHT_REFRESH_NO_TREND));
    EXPECT_TRUE(element.operandText.IsEmpty()); // the literal left an empty row
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetRow(chart, 1, element, CHT_REFRESH_NO_TREND));
    EXPECT_EQ("V10.3", element.operandText.Str());
    ASSERT_EQ(0, g_Retrieve.SRV_CHT_GetRow(chart, 2, element, CHT_REFRESH_NO_TREND));
    EXPECT_EQ("VW4", element.operandText.Str());
}

// A pre-3.0 set named "Prüfstand" in a folder "Anlage Süd" (the file system's UTF-8), under
// every number locale: the project is named "Prüfstand" in its code page with the folder as
// the file system names it, the program and the data block are read from beside it, and the
// real in the data block keeps its point. A set whose name the project cannot hold is not
// converted, and the project that was open stays.
TEST_F(LegacyConvertTest, Pre30SetBeyondAsciiConvertsUnderEveryLocale)
{
    const std::filesystem::path folder = m_Dir / "Anlage S\xC3\xBC"
                                                 "d";
    std::filesystem::create_directories(folder);
    const std::string base = "Pr\xC3\xBC"
                             "fstand";
    const auto write = [&](const std::string& file, const std::optional<Bytes>& bytes)
    {
        std::ofstream out(folder / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    };
    Pre30Files set = legacyfix::Pre30Set();
    const std::string db = "VB0 1\r\nVD4 1.5\r\n";
    set.m_db1 = Bytes(db.begin(), db.end());
    const std::string program = "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\n= Q0.1\r\n"
                                "END_ORGANIZATION_BLOCK\r\n";
    for (const char* greek : {"\xCE\x94\xCE\xBF\xCE\xBA", ""})
    {
        const std::string name = *greek ? greek : base;
        write(name + ".obc", set.m_obc);
        write(name + ".sym", set.m_sym);
        write(name + ".db1", set.m_db1);
        write(name + ".cht", set.m_cht);
        write(name + ".cfg", set.m_cfg);
        write(name + ".ob1", Bytes(program.begin(), program.end()));
    }

    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            WORD handle = 0;
            ASSERT_EQ(0, g_Retrieve.SRV_PRJ_Open(CString((folder / (base + ".prj")).string().c_str()), "", "", handle));
            CString name;
            ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetName(name));
            EXPECT_EQ("Pr\xFC"
                      "fstand",
                      name.Str());
            PdString path;
            ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetPath(path));
            EXPECT_EQ(folder.string(), CString(path.m_Text).Str());
            PdInstructionList list;
            ASSERT_EQ(0, PdPouObjMgr().GetInstructions(First(kMain), 0, list));
            EXPECT_EQ(2, list.GetSize()) << "the program beside the set was not read";
            Pd_ID block;
            ASSERT_EQ(0, g_Retrieve.SRV_DB_GetId(kDb, 0, block));
            int lines = 0;
            ASSERT_EQ(0, g_Store.DBGetLineCnt(block, lines));
            CString real;
            for (int i = 0; i <= lines; ++i)
            {
                CString line;
                if (g_Store.DBGetLine(block, i, line) >= 0 && line.Str().find("VD4") != std::string::npos)
                    real = line;
            }
            EXPECT_NE(std::string::npos, real.Str().find("1.5")) << real.Str();
            EXPECT_EQ(std::string::npos, real.Str().find("1,5")) << real.Str();

            WORD refused = 1234;
            EXPECT_EQ(ZelResult(0xA00003ED),
                      g_Retrieve.SRV_PRJ_Open(CString((folder / "\xCE\x94\xCE\xBF\xCE\xBA.prj").string().c_str()), "",
                                              "", refused));
            WORD current = 0;
            ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(current));
            EXPECT_EQ(handle, current);
            ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetName(name));
            EXPECT_EQ("Pr\xFC"
                      "fstand",
                      name.Str());
            ASSERT_EQ(0, g_Store.SRV_PRJ_Close(handle));
        });
}

// A LAD-edited PlinDOS set opens with its networks drawn as ladders; a network that no
// ladder shows (two loads and no output) stays a statement list, and the project opens.
TEST_F(LegacyConvertTest, LadEditedPlinDOSSetKeepsAnUndrawableNetworkInStl)
{
    const CAddressOperand i00 = Bit(AREA_I, 0, 0);
    const CAddressOperand q01 = Bit(AREA_Q, 0, 1);
    legacyfix::MainFileLayout layout;
    layout.m_editor = 2;
    layout.m_networks = {Code({{510, {&i00}}, {532, {&q01}}}), Code({{510, {&i00}}, {510, {&q01}}}),
                         Code({{510, {&q01}}, {532, {&q01}}})};
    PlinDOSFiles files = PlinDOSSet();
    files.m_vpu = legacyfix::MainFile(layout);
    WritePlinDOS(files);
    WORD handle = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_Open(Path("line.vpu"), "", "", handle));
    const LANGUAGE expected[] = {PD_LANG_LAD, PD_LANG_STL, PD_LANG_LAD};
    PdPouObjMgr pous;
    for (WORD n = 0; n < 3; ++n)
    {
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(0, pous.GetLanguage(First(kMain), n, language));
        EXPECT_EQ(expected[n], language) << n;
    }
}

// A data-block line that does not parse (here a value the data-block syntax lacks, and a
// bit past the area) stops the conversion with the syntax code; the open project stays.
TEST_F(LegacyConvertTest, Pre30DataBlockLineThatDoesNotParseStopsTheConversion)
{
    ASSERT_EQ(0, g_Store.SRV_PRJ_InitNewPdProject());
    g_pProject->SetSigServer(g_pISigServer);
    WORD before = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(before));
    WriteText("PLANT.OB1", "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\n= Q0.1\r\n"
                           "END_ORGANIZATION_BLOCK\r\n");
    for (const std::string db : {"VB0 1\r\nVB1 nan\r\n", "V536870912.3 1\r\n"})
    {
        Pre30Files set = legacyfix::Pre30Set();
        set.m_db1 = Bytes(db.begin(), db.end());
        WritePre30(set);
        WORD handle = 1234;
        EXPECT_EQ(PD_E_DB_SYNTAX, g_Retrieve.SRV_PRJ_Open(Path("plant.prj"), "", "", handle)) << db;
        WORD current = 0;
        ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(current));
        EXPECT_EQ(before, current) << db;
    }
}

TEST_F(LegacyConvertTest, SetThatFailsPartWayConvertsNothingAndKeepsTheOpenProject)
{
    ASSERT_EQ(0, g_Store.SRV_PRJ_InitNewPdProject());
    g_pProject->SetSigServer(g_pISigServer);
    WORD before = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(before));
    WORD subroutines = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetCount(kSbr, subroutines));
    ASSERT_EQ(0, g_Store.SRV_PRJ_SetName(CString("kept")));

    // The fourth network is not code the decoder knows: the units before it were stored
    // already and go again with the whole new project.
    PlinDOSFiles broken = PlinDOSSet();
    legacyfix::MainFileLayout layout;
    const CAddressOperand i00 = Bit(AREA_I, 0, 0);
    const CLiteralOperand five = Number(5);
    layout.m_networks = {Code({{510, {&i00}}}), Code({{802, {&five}}}), Code({{510, {&i00}}}), {0xFF, 0xFF, 0xFF}};
    broken.m_vpu = legacyfix::MainFile(layout);
    WritePlinDOS(broken);
    WORD handle = 1234;
    EXPECT_LT(g_Retrieve.SRV_PRJ_Open(Path("line.vpu"), "", "", handle), 0);
    EXPECT_EQ(0, handle);

    WORD current = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(current));
    EXPECT_EQ(before, current);
    CString name;
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetName(name));
    EXPECT_EQ("kept", name.Str());
    WORD count = 0;
    ASSERT_EQ(0, g_Retrieve.SRV_POU_GetCount(kSbr, count));
    EXPECT_EQ(subroutines, count);

    // A LAD-edited pre-3.0 set gives its refusal code and likewise converts nothing.
    Pre30Files lad = legacyfix::Pre30Set();
    lad.m_obc = legacyfix::Obc(7130, 1);
    WritePre30(lad);
    EXPECT_EQ(SC_LEGACY_CANNOT_CONVERT, g_Retrieve.SRV_PRJ_Open(Path("plant.prj"), "", "", handle));
    ASSERT_EQ(0, g_Retrieve.SRV_PRJ_GetCurrentProject(current));
    EXPECT_EQ(before, current);
}

} // namespace
