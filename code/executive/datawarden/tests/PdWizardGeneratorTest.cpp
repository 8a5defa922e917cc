// The wizard program generators: the code-generation primitives, the STL emitter and the
// high-speed counter generator, in STL and in LAD projects.
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Ifaceset/textdisplay/EXTDLanguageSet.h>
#include <Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h>
#include <Ifaceset/textdisplay/EX_TDQ3Message.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Datawarden/documents/PdVarDataMgr.h>

#include <testing/DocumentFixture.h>
#include <testing/ObjkeepFixture.h>
#include "WizardStlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using doctest::DocumentTest;

constexpr PROGRAMMING_EDITOR EditorLad = PD_EDITOR_LAD;
constexpr PROGRAMMING_EDITOR EditorStl = PD_EDITOR_STL;

std::string Golden(const char* name)
{
    return wiztest::ReadFile(std::string(ZEL_WIZARD_GOLDEN_DIR) + "/" + name);
}

class WizardGeneratorTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        UseEditor(EditorStl);
    }
    void UseEditor(PROGRAMMING_EDITOR editor)
    {
        ASSERT_EQ(g_PrjDataMgr.SetEditor(editor), 0);
        ASSERT_EQ(m_Prj.SetLang(editor == EditorStl ? PD_LANG_STL : PD_LANG_LAD), 0);
        g_WizDataMgr.editor = editor;
    }
    static Pd_ID Unit(const char* name)
    {
        Pd_ID id;
        EXPECT_EQ(g_PouDataMgr.FindPouByName(name, id), 0) << name;
        return id;
    }
    static bool Exists(const char* name)
    {
        Pd_ID id;
        return g_PouDataMgr.FindPouByName(name, id) == 0;
    }
    static CString LineComment(const Pd_ID& unit, WORD network, WORD line)
    {
        const PdComment* pComment = nullptr;
        PdTxtObjMgr txt(FALSE);
        if (txt.GetLine(unit, network, line, pComment) != 0 || pComment == nullptr)
            return CString("<none>");
        return pComment->m_Text;
    }
    std::vector<BYTE> Stored() const { return objkeeptest::StoredProject(*g_pProject); }
};

// ---- the primitives ----

// The setters leave nothing of what a slot held before: an address after a literal and a
// literal after an address; the two words stay.
TEST_F(WizardGeneratorTest, OperandSettersResetTheOtherParts)
{
    PdWizardDataMgr manager;
    COperand symbol;
    VARIABLE_STRUCT variable;
    variable.m_strName = "Speed";
    symbol.SetVariable(variable);
    symbol.m_dwFlags = 7;
    symbol.m_dwWordA = 5;
    manager.SetOperandUnionAt(2, symbol);
    EXPECT_EQ(manager.GetOperandAt(2), symbol);

    manager.SetAddressOperandAt(2, ADDR_ADDRESSOF, AREA_V, OPSIZE_BYTE, 100);
    const COperand& slot = manager.GetOperandAt(2);
    EXPECT_EQ(slot.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(slot.m_Variable.m_strName, CString(""));
    EXPECT_EQ(slot.m_Variable.m_eKind, ADDR_INVALID);
    EXPECT_EQ(slot.m_dwFlags, 0u);
    EXPECT_EQ(slot.m_dwWordA, 5u);
    EXPECT_EQ(wiztest::OperandText(slot), "&VB100");

    manager.SetLiteralOperandAt(2, LITERAL_SIGNED, OPSIZE_DWORD, static_cast<DWORD>(-5));
    EXPECT_EQ(slot.m_nKind, OPERAND_LITERAL);
    EXPECT_EQ(slot.m_Address.m_eMode, ADDR_INVALID);
    EXPECT_EQ(slot.m_Address.m_eSize, OPSIZE_UNDEFINED);
    EXPECT_EQ(slot.m_Address.m_eArea, AREA_NONE);
    EXPECT_EQ(slot.m_Address.m_ulOffset, 0u);
    EXPECT_EQ(slot.m_Literal.m_Data.m_strText, CString(""));
    EXPECT_EQ(wiztest::OperandText(slot), "-5");
}

// A new unit has the next free number, no network and an empty comment whatever a new unit
// gets by default; instructions go in with as many operands as counted, comments after them.
TEST_F(WizardGeneratorTest, GeneratedUnitStartsEmptyAndTakesLines)
{
    PdWizardDataMgr& manager = g_WizDataMgr;
    Pd_ID first;
    Pd_ID second;
    ASSERT_EQ(ZelCatchStatus([&] { manager.GeneratePOU(PD_IDTYPE_SBR, "FIRST", first); }), 0);
    ASSERT_EQ(ZelCatchStatus([&] { manager.GeneratePOU(PD_IDTYPE_SBR, "SECOND", second); }), 0);
    EXPECT_EQ(second.offset, first.offset + 1);
    EXPECT_EQ(Networks(second), 0);
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(second, comment), 0);
    EXPECT_EQ(comment.m_Text, CString(""));

    const LONG status = ZelCatchStatus(
        [&]
        {
            manager.GenerateNetwork(second, 0, CString("Title"));
            manager.SetAddressOperandAt(0, ADDR_DIRECT, AREA_SM, OPSIZE_BIT, 0);
            manager.SetAddressOperandAt(1, ADDR_DIRECT, AREA_Q, OPSIZE_BIT, 3);
            manager.GenerateInstruction(second, 0, 0, 510, manager.GetOperands(), 1);
            // Slot 1 still holds Q0.3 but is not read.
            manager.GenerateInstruction(second, 1, 0, 753, manager.GetOperands(), 0, CString("note"));
        });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Title(second, 0), CString("Title"));
    EXPECT_EQ(wiztest::WrittenStl(second),
              "NETWORK 0\n" + wiztest::Mnemonic(510) + " SM0.0\n" + wiztest::Mnemonic(753) + "\n");
    EXPECT_EQ(LineComment(second, 0, 1), CString("note"));
    EXPECT_EQ(LineComment(second, 0, 0), CString("<none>"));
}

// Properties: author and comment are cut to their fields, the name stays the unit's own.
TEST_F(WizardGeneratorTest, UnitPropertiesAreCutNotRefused)
{
    Pd_ID unit;
    const std::string author(60, 'a');
    const std::string comment(5000, 'c');
    ASSERT_EQ(ZelCatchStatus(
                  [&]
                  {
                      g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "PROPS", unit);
                      g_WizDataMgr.SetPOUProperties(unit, PdString(author.c_str()), PdString(comment.c_str()));
                  }),
              0);
    OBJECT_PROPERTIES properties{};
    ASSERT_EQ(g_PouDataMgr.GetProperties(unit, properties), 0);
    EXPECT_EQ(std::string(properties.m_szAuthor), std::string(47, 'a'));
    EXPECT_EQ(UnitName(unit), CString("PROPS"));
    PdString stored;
    ASSERT_EQ(g_PouDataMgr.GetComment(unit, stored), 0);
    EXPECT_EQ(stored.m_Text.GetLength(), 4095);
}

// In an STL project nothing is converted; in a graphical one a failing compilation is
// raised before any conversion.
TEST_F(WizardGeneratorTest, ConversionFollowsTheEditor)
{
    Pd_ID unit;
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "CONV", unit); }), 0);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GenerateNetwork(unit, 0); }), 0);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.ReverseCompileIfNecessary(unit); }), 0);
    EXPECT_EQ(m_Compiler.m_nCompiles + m_Compiler.m_nConversions, 0);

    UseEditor(EditorLad);
    m_Compiler.m_nFailure = ZelResult(0xA0000101);
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.ReverseCompileIfNecessary(unit); }), ZelResult(0xA0000101));
    EXPECT_EQ(m_Compiler.m_nConversions, 0);
    m_Compiler.m_nFailure = 0;
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.ReverseCompileIfNecessary(unit); }), 0);
    EXPECT_EQ(m_Compiler.m_nConversions, 1);
}

TEST(PdWizardPrimitivesTest, AddressTextsForComments)
{
    struct Row
    {
        MEMORY_AREA_MASK area;
        int added;
        const char* text;
    } rows[] = {{AREA_I, 0, "IB10"},   {AREA_Q, 2, "QB12"}, {AREA_V, 5, "VB15"}, {AREA_M, 0, "MB10"},
                {AREA_SM, 1, "SMB11"}, {AREA_L, 0, ""},     {AREA_AI, 0, ""}};
    for (const Row& row : rows)
    {
        ADDRESS_STRUCT address;
        address.m_eArea = row.area;
        address.m_eSize = OPSIZE_BYTE;
        address.m_ulOffset = 10;
        EXPECT_EQ(PdWizardDataMgr::GenerateAddressStringForComment(address, row.added), CString(row.text)) << row.text;
    }
}

// Formats come from text files: a conversion that does not fit its argument, or one without
// an argument, never reads what was not given.
TEST(PdWizardPrimitivesTest, TextFormatsAreAppliedSafely)
{
    struct Row
    {
        const char* format;
        std::vector<WizArg> args;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"HC%d mode %d", {3, 11}, "HC3 mode 11"},
        {"%s at %d", {CString("INT_1"), 12}, "INT_1 at 12"},
        {"%s", {7}, "7"},
        {"%d", {CString("text")}, "text"},
        {"%s %s %s", {CString("one")}, "one  "},
        {"%04X|%-3d|%%|%5s", {0xAB, 7, CString("ab")}, "00AB|7  |%|   ab"},
        {"%ld and %lu", {-2, 3}, "-2 and 3"},
        {"100%% sure %q", {}, "100% sure %q"},
    };
    for (const Row& row : rows)
    {
        CString format(row.format);
        CString result;
        switch (row.args.size())
        {
        case 0:
            result = WizFormat(format, {});
            break;
        case 1:
            result = WizFormat(format, {row.args[0]});
            break;
        case 2:
            result = WizFormat(format, {row.args[0], row.args[1]});
            break;
        default:
            result = WizFormat(format, {row.args[0], row.args[1], row.args[2]});
            break;
        }
        EXPECT_EQ(result, CString(row.expected)) << row.format;
    }
}

// ---- the emitter ----

// A table with parameters: an address moved by a parameter's byte, a bit address moved by a
// byte, a literal plus a parameter, a whole operand; a missing parameter is an internal fault.
TEST_F(WizardGeneratorTest, EmitterFillsTablesFromParameters)
{
    enum
    {
        Block,
        Count,
        Source,
        Name,
    };
    const WizPou table{PD_IDTYPE_SBR,
                       "TABLE",
                       "",
                       "author",
                       "comment",
                       {},
                       {{WizText::FromText("first"),
                         WizText::FromParam(Name),
                         {{510, {WizBit(AREA_V, 2, 3, Block)}, {}},
                          {780, {WizWhole(Source), WizAddr(AREA_V, OPSIZE_BYTE, 1, Block)}, WizText::FromParam(Name)},
                          {784,
                           {WizAddr(AREA_V, OPSIZE_BYTE, 0, Block, ADDR_DIRECT), WizAddr(AREA_V, OPSIZE_BYTE, 0),
                            WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 2, Count)},
                           {}}}}}};
    COperand source;
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = AREA_M;
    address.m_eSize = OPSIZE_BYTE;
    address.m_ulOffset = 4;
    source.SetAddress(address);
    WizParams params;
    params.Value(Block, 100).Value(Count, 8).Operand(Source, source).Text(Name, "network text");
    Pd_ID unit;
    ASSERT_EQ(ZelCatchStatus([&] { unit = WizEmitPou(g_WizDataMgr, table, params); }), 0);
    EXPECT_EQ(wiztest::WrittenStl(unit), "NETWORK 0\n" + wiztest::Mnemonic(510) + " V102.3\n" + wiztest::Mnemonic(780) +
                                             " MB4, VB101\n" + wiztest::Mnemonic(784) + " VB100, VB0, 10\n");
    EXPECT_EQ(Title(unit, 0), CString("first"));
    EXPECT_EQ(LineComment(unit, 0, 1), CString("network text"));
    PdString networkComment;
    ASSERT_EQ(g_PouDataMgr.GetComment(unit, 0, networkComment), 0);
    EXPECT_EQ(networkComment.m_Text, CString("network text"));

    WizParams missing;
    WizPou other = table;
    other.m_strName = "OTHER";
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(WizRunGeneration([&] { WizEmitPou(g_WizDataMgr, other, missing); }), SC_WIZ_INTERNAL_TABLE);
    EXPECT_EQ(Stored(), before);
}

// A unit of the generated name is taken over only when the wizard generated it (protected at
// the generated level): then its networks are replaced, not doubled. The user's unit of the
// name is refused and stays as it was.
TEST_F(WizardGeneratorTest, EmitterReplacesItsOwnUnitAndRefusesTheUsers)
{
    const WizPou table{
        PD_IDTYPE_SBR, "OWN", "P7N3", "a", "c", {}, {{{}, {}, {{510, {WizBit(AREA_SM, 0, 0)}, {}}, {753, {}, {}}}}}};
    WizParams params;
    Pd_ID first;
    ASSERT_EQ(WizRunGeneration([&] { first = WizEmitPou(g_WizDataMgr, table, params); }), 0);
    Pd_PROTECTION protection = 0;
    ASSERT_EQ(g_PouDataMgr.GetProtection(first, protection), 0);
    EXPECT_EQ(protection, PdWizardDataMgr::GeneratedPouProtection);
    Pd_ID again;
    ASSERT_EQ(WizRunGeneration([&] { again = WizEmitPou(g_WizDataMgr, table, params); }), 0);
    EXPECT_EQ(again.offset, first.offset);
    EXPECT_EQ(Networks(first), 1);

    Pd_ID user;
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "MINE", user); }), 0);
    WizPou mine = table;
    mine.m_strName = "MINE";
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(WizRunGeneration([&] { WizEmitPou(g_WizDataMgr, mine, params); }), SC_WIZ_NAME_TAKEN);
    EXPECT_EQ(Stored(), before);
}

// ---- the high-speed counter ----

EXHSC_Step Step(int bCurrent, LONG current, int bPreset, LONG preset, int bDirection, SHORT direction,
                const char* attach)
{
    EXHSC_Step step;
    step.m_bUpdateCurrent = bCurrent;
    step.m_nNewCurrent = current;
    step.m_bUpdatePreset = bPreset;
    step.m_nNewPreset = preset;
    step.m_bUpdateDirection = bDirection;
    step.m_nNewDirection = direction;
    step.m_bInterruptAttached = attach != nullptr ? 1 : 0;
    step.m_strInterruptName = attach != nullptr ? attach : "";
    return step;
}

COperand SignedLiteral(LONG value)
{
    COperand operand;
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal.m_eType = LITERAL_SIGNED;
    operand.m_Literal.m_eSize = OPSIZE_DWORD;
    operand.m_Literal.m_Data.m_ulValue = static_cast<DWORD>(value);
    return operand;
}

// Counter 0 in mode 11 with every option, all three events and a chain of three steps: the
// second step's routine runs the second and the third step, the third returns to the CV = PV
// routine.
EXHSCWizardConfiguration FullCounter()
{
    EXHSCWizardConfiguration config;
    config.m_nCounter = 0;
    config.m_nMode = 11;
    config.m_strInitName = "HSC_INIT";
    config.m_nDirection = 0;
    config.m_nResetLevel = 1;
    config.m_nStartLevel = 1;
    config.m_nRate = 1;
    config.m_Current = SignedLiteral(0);
    config.m_Preset = SignedLiteral(1000);
    config.m_bExternalResetAttached = 1;
    config.m_strExternalResetName = "HC0_RESET";
    config.m_bDirectionAttached = 1;
    config.m_strDirectionName = "HC0_DIR";
    config.m_bCvEqPvAttached = 1;
    config.m_strCvEqPvName = "HC0_CVPV";
    config.m_Steps = {Step(0, 0, 1, 2000, 1, 1, "HC0_STEP2"), Step(1, 0, 1, 500, 0, 0, nullptr),
                      Step(0, 0, 0, 0, 1, 0, "HC0_CVPV")};
    return config;
}

std::string AllRoutines(bool bCompiled)
{
    std::string text;
    for (const char* name : {"HSC_INIT", "HC0_RESET", "HC0_DIR", "HC0_CVPV", "HC0_STEP2"})
    {
        Pd_ID id;
        if (g_PouDataMgr.FindPouByName(name, id) != 0)
        {
            text += std::string("missing ") + name + "\n";
            continue;
        }
        text += std::string("UNIT ") + name + (id.type == PD_IDTYPE_INT ? " INT " : " SBR ") +
                std::to_string(id.offset) + "\n";
        text += bCompiled ? wiztest::CompiledStl(id) : wiztest::WrittenStl(id);
    }
    return text;
}

TEST_F(WizardGeneratorTest, CounterProgramMatchesItsGoldenText)
{
    EXHSCWizardConfiguration config = FullCounter();
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(config), 0);
    EXPECT_EQ(AllRoutines(false), Golden("hsc_counter0_mode11.stl"));

    // The texts of the initialisation network, by id.
    const Pd_ID init = Unit("HSC_INIT");
    EXPECT_EQ(Title(init, 0), WizLoadText(10027));
    CString expected;
    BYTE control = 0;
    PdWizardDataMgr::GenerateHSCInitByte(config, control, expected);
    EXPECT_EQ(LineComment(init, 0, 1), expected);
    EXPECT_EQ(LineComment(init, 0, 2), WizLoadText(11382));
    EXPECT_EQ(LineComment(init, 0, 5), WizFormat(11214, {CString("HC0_RESET"), WizFormat(11215, {0})}));
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(init, 0, comment), 0);
    const CString network =
        WizFormat(11197, {0}) + "\r\n" + WizFormat(11198, {0, 11}) + WizFormat(11200, {0}) + WizFormat(11201, {1000}) +
        WizLoadText(11202) + "\r\n" + WizFormat(11213, {CString("HC0_RESET"), 28, WizFormat(11215, {0})}) + "\r\n" +
        WizFormat(11213, {CString("HC0_DIR"), 27, WizFormat(11216, {0})}) + "\r\n" +
        WizFormat(11213, {CString("HC0_CVPV"), 12, WizFormat(11217, {0})}) + "\r\n" + WizLoadText(11218);
    EXPECT_EQ(comment.m_Text, network);
    // The routines are ordinary user code: not protected.
    Pd_PROTECTION protection = 0;
    ASSERT_EQ(g_PouDataMgr.GetProtection(init, protection), 0);
    EXPECT_NE(protection, PdWizardDataMgr::GeneratedPouProtection);
}

// In a LAD project every generated network is converted, and its code is the golden one.
TEST_F(WizardGeneratorTest, CounterProgramIsConvertedInALadProject)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    UseEditor(EditorLad);
    EXHSCWizardConfiguration config = FullCounter();
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(config), 0);
    EXPECT_EQ(AllRoutines(true), Golden("hsc_counter0_mode11.stl"));
    PdPouObjMgr pou(FALSE);
    for (const char* name : {"HSC_INIT", "HC0_RESET", "HC0_DIR", "HC0_CVPV", "HC0_STEP2"})
    {
        const Pd_ID id = Unit(name);
        for (WORD n = 0; n < Networks(id); ++n)
        {
            LANGUAGE language = PD_LANG_NONE;
            ASSERT_EQ(pou.GetLanguage(id, n, language), 0);
            EXPECT_EQ(language, PD_LANG_LAD) << name << " " << n;
        }
    }
}

TEST(PdWizardHscTest, ControlByteOfTheInitialisation)
{
    struct Row
    {
        WORD mode;
        SHORT direction, reset, start, rate;
        BYTE expected;
        std::vector<int> texts;
    } rows[] = {
        {11, 0, 1, 1, 1, 0xFF, {11221, 11202, 11205, 11207, 11211, 11210}},
        {0, 0, 1, 1, 1, 0xF8, {11221, 11202, 11210}},
        {0, 1, 1, 1, 1, 0xF0, {11221, 11203, 11210}},
        {12, 0, 1, 1, 1, 0xF8, {11221, 11202, 11210}},
        {9, 1, 1, 1, 0, 0xF0, {11221, 11203, 11212, 11210}},
        {1, 0, 0, 1, 1, 0xF8, {11221, 11202, 11204, 11210}},
        {2, 0, 1, 0, 0, 0xF9, {11221, 11202, 11205, 11206, 11210}},
    };
    for (const Row& row : rows)
    {
        EXHSCWizardConfiguration config;
        config.m_nMode = row.mode;
        config.m_nDirection = row.direction;
        config.m_nResetLevel = row.reset;
        config.m_nStartLevel = row.start;
        config.m_nRate = row.rate;
        BYTE byte = 0;
        CString comment;
        PdWizardDataMgr::GenerateHSCInitByte(config, byte, comment);
        EXPECT_EQ(byte, row.expected) << row.mode;
        CString expected;
        for (int id : row.texts)
            expected += WizLoadText(id);
        EXPECT_EQ(comment, expected) << row.mode;
    }
}

TEST(PdWizardHscTest, SpecialMemoryAndEventNumbers)
{
    const int offsets[] = {37, 47, 57, 137, 147, 157, 0};
    const int events[][3] = {{28, 27, 12}, {15, 14, 13}, {18, 17, 16}, {0, 0, 32},
                             {31, 30, 29}, {0, 0, 33},   {12, 12, 12}};
    for (int counter = 0; counter < 7; ++counter)
    {
        EXPECT_EQ(PdWizardDataMgr::GetSMOffset(counter), offsets[counter]) << counter;
        EXPECT_EQ(PdWizardDataMgr::GetEventNumber(counter, 1), events[counter][0]) << counter;
        EXPECT_EQ(PdWizardDataMgr::GetEventNumber(counter, 2), events[counter][1]) << counter;
        EXPECT_EQ(PdWizardDataMgr::GetEventNumber(counter, 4), events[counter][2]) << counter;
    }
    EXPECT_EQ(PdWizardDataMgr::GetEventNumber(1, 3), 0);
}

// Smaller chains: no event; the CV = PV event without steps; one step without a routine;
// two steps of which the last attaches nothing (it detaches the event).
TEST_F(WizardGeneratorTest, CounterChainsWithoutRoutines)
{
    const std::string ld = wiztest::Mnemonic(510), movb = wiztest::Mnemonic(780), movd = wiztest::Mnemonic(782),
                      hdef = wiztest::Mnemonic(703), atch = wiztest::Mnemonic(755), dtch = wiztest::Mnemonic(756),
                      eni = wiztest::Mnemonic(753), run = wiztest::Mnemonic(704);

    EXHSCWizardConfiguration none;
    none.m_nCounter = 2;
    none.m_nMode = 0;
    none.m_strInitName = "PLAIN";
    none.m_nDirection = 1;
    none.m_Current = SignedLiteral(5);
    none.m_Preset = SignedLiteral(6);
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(none), 0);
    EXPECT_EQ(wiztest::WrittenStl(Unit("PLAIN")), "NETWORK 0\n" + ld + " SM0.0\n" + movb + " 16#F0, SMB57\n" + movd +
                                                      " 5, SMD58\n" + movd + " 6, SMD62\n" + hdef + " 2, 0\n" + eni +
                                                      "\n" + run + " 2\n");

    EXHSCWizardConfiguration bare = none;
    bare.m_strInitName = "BARE";
    bare.m_bCvEqPvAttached = 1;
    bare.m_strCvEqPvName = "BARE_CV";
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(bare), 0);
    EXPECT_EQ(Networks(Unit("BARE_CV")), 0);

    EXHSCWizardConfiguration one = bare;
    one.m_strInitName = "ONE";
    one.m_strCvEqPvName = "ONE_CV";
    one.m_Steps = {Step(1, 7, 0, 0, 0, 0, nullptr)};
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(one), 0);
    EXPECT_EQ(wiztest::WrittenStl(Unit("ONE_CV")),
              "NETWORK 0\n" + ld + " SM0.0\n" + movb + " 16#C0, SMB57\n" + movd + " 7, SMD58\n" + run + " 2\n");

    EXHSCWizardConfiguration two = bare;
    two.m_strInitName = "TWO";
    two.m_strCvEqPvName = "TWO_CV";
    two.m_Steps = {Step(0, 0, 1, 9, 0, 0, nullptr), Step(0, 0, 0, 0, 1, 1, nullptr)};
    ASSERT_EQ(g_WizDataMgr.EncodeHSC(two), 0);
    const Pd_ID cv = Unit("TWO_CV");
    EXPECT_EQ(wiztest::WrittenStl(cv), "NETWORK 0\n" + ld + " SM0.0\n" + movb + " 16#90, SMB57\n" + dtch + " 16\n" +
                                           run + " 2\n" + "NETWORK 1\n" + ld + " SM0.0\n" + movb + " 16#A0, SMB57\n" +
                                           movd + " 9, SMD62\n" + dtch + " 16\n" + run + " 2\n");
    EXPECT_EQ(atch, wiztest::Mnemonic(755));
}

// Routine names are checked before anything is made: a name the project uses for the user's
// own unit, the same name twice, an empty or too long name; the project stays as it was.
TEST_F(WizardGeneratorTest, CounterRefusesNamesItDoesNotOwn)
{
    Pd_ID user;
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOU(PD_IDTYPE_INT, "USER_INT", user); }), 0);
    struct Row
    {
        const char* init;
        const char* reset;
        const char* step;
        LONG status;
    } rows[] = {
        {"USER_INT", "R", nullptr, SC_WIZ_NAME_TAKEN}, {"INIT", "USER_INT", nullptr, SC_WIZ_NAME_TAKEN},
        {"INIT", "INIT", nullptr, SC_WIZ_NAME_TAKEN},  {"INIT", "R", "USER_INT", SC_WIZ_NAME_TAKEN},
        {"", "R", nullptr, SC_WIZ_NAME_EMPTY},         {"INIT", "R", "A_NAME_OF_24_CHARACTERS_", SC_WIZ_NAME_TOO_LONG},
    };
    const std::vector<BYTE> before = Stored();
    for (const Row& row : rows)
    {
        EXHSCWizardConfiguration config = FullCounter();
        config.m_strInitName = row.init;
        config.m_strExternalResetName = row.reset;
        if (row.step != nullptr)
            config.m_Steps[0].m_strInterruptName = row.step;
        EXPECT_EQ(g_WizDataMgr.EncodeHSC(config), row.status) << row.init << " " << row.reset;
        EXPECT_EQ(Stored(), before) << row.init << " " << row.reset;
    }
}

// A failure half way (here the conversion of the first event routine in a LAD project) is
// returned, and the units made before it do not stay.
TEST_F(WizardGeneratorTest, CounterFailingHalfWayLeavesTheProjectUnchanged)
{
    UseEditor(EditorLad);
    const std::vector<BYTE> before = Stored();
    m_Compiler.m_nFailure = ZelResult(0xA0000101);
    EXHSCWizardConfiguration config = FullCounter();
    EXPECT_EQ(g_WizDataMgr.EncodeHSC(config), ZelResult(0xA0000101));
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(Exists("HSC_INIT"));
    EXPECT_FALSE(Exists("HC0_RESET"));

    m_Compiler.m_nFailure = 0;
    EXPECT_EQ(g_WizDataMgr.EncodeHSC(config), 0);
    EXPECT_TRUE(Exists("HC0_STEP2"));
}

} // namespace

namespace
{

// ---- data-block rows ----

class WizardRowTest : public WizardGeneratorTest
{
protected:
    void SetUp() override
    {
        WizardGeneratorTest::SetUp();
        ASSERT_EQ(g_DBDataMgr.Insert(PdWizardDataMgr::DataPageType, m_Page), 0);
        g_WizDataMgr.SetCurrentDataPage(m_Page);
        int count = 0;
        ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, count), 0);
        // A new page starts with comment rows; the rows written here follow them.
        m_nFirst = count;
    }
    static ADDRESS_STRUCT VB(DWORD offset, OPERAND_SIZE size = OPSIZE_BYTE)
    {
        return objkeeptest::Address(AREA_V, size, offset).m_Address;
    }
    static LITERAL_STRUCT Unsigned(DWORD value, OPERAND_SIZE size = OPSIZE_BYTE)
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = size;
        literal.m_Data.m_ulValue = value;
        return literal;
    }
    // A row of the address operand and the values, as the data block editor makes one.
    void InsertRow(int row, const COperand& address, const std::vector<COperand>& values)
    {
        PdDBLine line;
        std::unique_ptr<CBaseOperand> pAddress(PdBaseOperand::CreateOperand(address));
        line.GetOperandList().Add(pAddress.get());
        for (const COperand& value : values)
        {
            std::unique_ptr<CBaseOperand> pValue(PdBaseOperand::CreateOperand(value));
            line.GetOperandList().Add(pValue.get());
        }
        ASSERT_EQ(g_DBDataMgr.InsertLine(m_Page, static_cast<WORD>(row), 1), 0);
        ASSERT_EQ(g_DBDataMgr.SetLine(m_Page, static_cast<WORD>(row), line), 0);
    }

    Pd_ID m_Page;
    int m_nFirst = 0;
};

// A text written as a text row is read back by both readers past the comment rows above it,
// and the row index ends behind it.
TEST_F(WizardRowTest, TextRowsAreReadBackInEitherShape)
{
    PdWizardDataMgr& manager = g_WizDataMgr;
    const CString comment("name");
    ASSERT_EQ(ZelCatchStatus(
                  [&]
                  {
                      manager.InsertDBLine(m_nFirst, VB(10), CString("Hello"), &comment);
                      // The two-row shape: a length row, then the string.
                      manager.InsertDBLine(m_nFirst + 1, VB(20), Unsigned(5), nullptr);
                      manager.InsertDBLine(m_nFirst + 2, VB(21), CString("World"), nullptr);
                      // A length row that says 5 before a text of 4.
                      manager.InsertDBLine(m_nFirst + 3, VB(30), Unsigned(5), nullptr);
                      manager.InsertDBLine(m_nFirst + 4, VB(31), CString("Four"), nullptr);
                  }),
              0);
    WORD row = 0;
    CString text;
    ASSERT_EQ(ZelCatchStatus([&] { text = manager.ReadDBStringOfLen(row, 5); }), 0);
    EXPECT_EQ(text, CString("Hello"));
    EXPECT_EQ(row, m_nFirst + 1);
    ASSERT_EQ(ZelCatchStatus([&] { text = manager.ReadDBStringAnyLen(row); }), 0);
    EXPECT_EQ(text, CString("World"));
    EXPECT_EQ(row, m_nFirst + 3);
    EXPECT_EQ(ZelCatchStatus([&] { text = manager.ReadDBStringAnyLen(row); }), SC_WIZ_BAD_BLOCK);

    struct Row
    {
        int start;
        int length;
        LONG status;
    } rows[] = {{0, 5, 0},
                {0, 4, SC_WIZ_BAD_BLOCK},
                {0, 0, SC_WIZ_BAD_BLOCK},
                {m_nFirst + 1, 5, 0},
                {m_nFirst + 1, 6, SC_WIZ_BAD_BLOCK},
                {m_nFirst + 3, 4, 0}};
    for (const Row& r : rows)
    {
        WORD at = static_cast<WORD>(r.start);
        EXPECT_EQ(ZelCatchStatus([&] { manager.ReadDBStringOfLen(at, r.length); }), r.status)
            << r.start << " " << r.length;
    }
    // The comment is the row's.
    PdComment stored;
    ASSERT_EQ(g_DBDataMgr.GetLine(m_Page, static_cast<WORD>(m_nFirst), stored), 0);
    EXPECT_EQ(stored.m_Text, comment);
}

// Bytes of a type other than ASCII give one byte value per byte in one row; ASCII bytes give
// one string value.
TEST_F(WizardRowTest, ByteValuesMakeOneValuePerByte)
{
    CByteArray bytes;
    for (BYTE b : {0x12, 0xAB, 0x00})
        bytes.Add(b);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.InsertDBLine(m_nFirst, VB(4), bytes, LITERAL_HEX, nullptr); }), 0);
    CByteArray text;
    for (char c : std::string("TD"))
        text.Add(static_cast<BYTE>(c));
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.InsertDBLine(m_nFirst + 1, VB(8), text, LITERAL_ASCII, nullptr); }), 0);

    PdDBLine line;
    int count = 0;
    ASSERT_EQ(g_WizDataMgr.GetDataBlockRow(static_cast<WORD>(m_nFirst), line, count), 0);
    ASSERT_EQ(count, 4);
    for (int i = 1; i < 4; ++i)
    {
        LITERAL_STRUCT value;
        ASSERT_EQ(ZelCatchStatus([&] { value = g_WizDataMgr.GetRowLiteralAtIndex(line, i); }), 0);
        EXPECT_EQ(value.m_eType, LITERAL_HEX);
        EXPECT_EQ(value.m_eSize, OPSIZE_BYTE);
        EXPECT_EQ(value.m_Data.m_ulValue, bytes[i - 1]);
    }
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GetRowLiteralAtIndex(line, 4); }), SC_WIZ_BAD_ROW);
    ASSERT_EQ(g_WizDataMgr.GetDataBlockRow(static_cast<WORD>(m_nFirst + 1), line, count), 0);
    ASSERT_EQ(count, 2);
    const LITERAL_STRUCT value = g_WizDataMgr.GetRowLiteralAtIndex(line, 1);
    EXPECT_EQ(value.m_eType, LITERAL_ASCII);
    EXPECT_EQ(value.m_eSize, OPSIZE_STRING);
    EXPECT_EQ(value.m_Data.m_strText, CString("TD"));
    // A comment row has no operands: no address to give.
    ASSERT_EQ(g_WizDataMgr.GetDataBlockRow(0, line, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GetStartingAddressForRow(line); }), SC_WIZ_BAD_ROW);
}

// A symbolic start address is the symbol's address taken the operand's way; a symbolic
// constant gives its literal; a name the symbol table lacks gives the table's status.
TEST_F(WizardRowTest, SymbolsInRowsResolveThroughTheSymbolTable)
{
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3003, 0, table), 0);
    PdGlobal block = objkeeptest::Symbol("Block", "");
    block.SetAddress(VB(100));
    ASSERT_EQ(g_SymDataMgr.InsertSymbol(table, block, 0), 0);
    PdGlobal limit = objkeeptest::Symbol("Limit", "");
    COperand constant;
    constant.m_nKind = OPERAND_LITERAL;
    constant.m_Literal = Unsigned(42, OPSIZE_WORD);
    limit.SetValue(constant);
    ASSERT_EQ(g_SymDataMgr.InsertSymbol(table, limit, 0), 0);

    auto symbol = [](const char* name, ADDRESSING_MODE mode)
    {
        COperand operand;
        VARIABLE_STRUCT variable;
        variable.m_strName = name;
        variable.m_eKind = mode;
        operand.SetVariable(variable);
        return operand;
    };
    InsertRow(m_nFirst, symbol("Block", ADDR_ADDRESSOF), {symbol("Limit", ADDR_DIRECT), symbol("Block", ADDR_DIRECT)});
    InsertRow(m_nFirst + 1, symbol("Missing", ADDR_DIRECT), {symbol("Missing", ADDR_DIRECT)});

    PdDBLine line;
    int count = 0;
    ASSERT_EQ(g_WizDataMgr.GetDataBlockRow(static_cast<WORD>(m_nFirst), line, count), 0);
    ADDRESS_STRUCT address;
    ASSERT_EQ(ZelCatchStatus([&] { address = g_WizDataMgr.GetStartingAddressForRow(line); }), 0);
    EXPECT_EQ(address.m_eMode, ADDR_ADDRESSOF);
    EXPECT_EQ(address.m_eArea, AREA_V);
    EXPECT_EQ(address.m_ulOffset, 100u);
    EXPECT_EQ(g_WizDataMgr.GetRowLiteralAtIndex(line, 1).m_Data.m_ulValue, 42u);
    // An address symbol as a value gives the default literal.
    EXPECT_EQ(g_WizDataMgr.GetRowLiteralAtIndex(line, 2).m_eType, LITERAL_NOFORMAT);

    ASSERT_EQ(g_WizDataMgr.GetDataBlockRow(static_cast<WORD>(m_nFirst + 1), line, count), 0);
    PdGlobal missing;
    const LONG lookup = g_SymDataMgr.GetSymbol(CString("Missing"), missing, GUID_NULL);
    ASSERT_NE(lookup, 0);
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GetStartingAddressForRow(line); }), lookup);
    EXPECT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GetRowLiteralAtIndex(line, 1); }), lookup);
}

} // namespace

namespace
{

// ---- the first-generation text display block ----

// The rows of a page as text: a data row as its address and values, a row without operands as
// "--" (their texts come from the text files), except the block's fixed closing row.
std::vector<std::string> PageRows(const Pd_ID& page)
{
    std::vector<std::string> rows;
    int count = 0;
    EXPECT_EQ(g_DBDataMgr.GetLineCnt(page, count), 0);
    for (int r = 0; r < count; ++r)
    {
        PdDBLine line;
        PdDbObjMgr db(FALSE);
        if (db.GetRow(page, static_cast<WORD>(r), line) != 0 || line.GetOperandCnt() == 0)
        {
            PdComment comment;
            g_DBDataMgr.GetLine(page, static_cast<WORD>(r), comment);
            const std::string text = comment.m_Text.Str();
            rows.push_back(text.rfind("END TDQ3_BLOCK", 0) == 0 ? text : "--");
            continue;
        }
        std::string text;
        for (int i = 0; i < line.GetOperandCnt(); ++i)
            text += (i == 0   ? ""
                     : i == 1 ? " "
                              : ", ") +
                    wiztest::OperandText(static_cast<COperand>(*line.GetOperand(static_cast<WORD>(i))));
        rows.push_back(text);
    }
    return rows;
}

std::string Hex(BYTE value)
{
    char text[8];
    std::snprintf(text, sizeof text, "16#%X", value);
    return text;
}

class WizardV2xTest : public WizardRowTest
{
protected:
    // Two messages of 20 bytes at VB120, enable bits at VB112, block at VB100; message 0 has
    // a word value at byte 5.
    static void Fill(EX_TDQ3WizardConfiguration& config)
    {
        config.GetCurrentLanguageSetRef().SetCodePage(0);
        config.SetEnablePassword(FALSE);
        config.ValidateAnSetStartingAddressOffset(100);
        config.SetNumberRowsPerAlarm(1);
        ASSERT_TRUE(config.ValidateAndSetNumMessagePerSet(2));
        config.SetMessagesAddressOffsetWithoutValidation(120);
        ASSERT_TRUE(config.ValidateAnSetEnablesAddressOffset(112));
        config.SetEnablePassword(FALSE);
        config.SetPointerAtVW0(TRUE);
        Text(config.GetMessageRefAt(0), 0, "Hello");
        Text(config.GetMessageRefAt(0), 9, "world here.");
        EX_TDQ3EmbeddedData item(5);
        item.SetLength(4);
        item.SetDataSizeClass(1);
        item.SetDisplayFormat(1);
        item.SetEditAllowed(TRUE);
        item.SetDigitsToRight(2);
        ASSERT_GE(config.GetMessageRefAt(0).AddData(item), 0);
        Text(config.GetMessageRefAt(1), 0, "Second message");
    }
    static void Text(EX_TDQ3Message& message, int cell, const std::string& text)
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char one[2] = {text[i], 0};
            message.SetTextAtCharOffset(cell + static_cast<int>(i), one);
        }
    }
    static std::string Cells(const EX_TDQ3Message& message, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            const std::string cell = message.GetTextAsString(i).Str();
            text += cell.empty() ? " " : cell;
        }
        return text;
    }
    // The block's rows as the layout gives them, for the configuration's own bytes.
    static std::vector<std::string> BlockRows(const EX_TDQ3WizardConfiguration& config)
    {
        const EX_TDQ3EmbeddedData& item =
            const_cast<EX_TDQ3WizardConfiguration&>(config).GetMessageRefAt(0).GetDataRefAt(0);
        return {"VW0 100",
                "VB100 'TD'",
                "VB102 " + Hex(config.EncodeHighConfigByte()),
                "VB103 " + Hex(config.EncodeLowConfigByte()),
                "VB104 2",
                "VB105 " + Hex(config.GetEncodedFKeyByte()),
                "VW106 120",
                "VW108 112",
                "--",
                "--",
                "VB120 'Hello'",
                "VB125 " + Hex(item.EncodeFormatMSB_V2(FALSE)),
                "VB126 " + Hex(item.EncodeFormatLSB_V2()),
                "VW127 16#0",
                "VB129 'world here.'",
                "--",
                "--",
                "VB140 'Second message      '"};
    }
    LONG Write(EX_TDQ3WizardConfiguration& config, PdV2xBlockPlace& place)
    {
        place.m_strPageName = ("TD_OLD" + std::to_string(m_nPages++)).c_str();
        const LONG status = g_WizDataMgr.EncodeOriginalTDQ3(config, place);
        m_Block = place.m_Page;
        return status;
    }
    Pd_ID m_Block;
    int m_nPages = 0;
};

// The parameter block without password and alternate code page has the pointer row and
// seven rows; a message's value item splits its text at the item.
TEST_F(WizardV2xTest, WriterLaysOutTheBlock)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    std::vector<std::string> expected = BlockRows(config);
    expected.push_back("END TDQ3_BLOCK ------------------------------");
    const std::vector<std::string> rows = PageRows(m_Block);
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(place.m_nStartRow, 1);
    EXPECT_EQ(place.m_nEndRow, 17);
    CString name;
    ASSERT_EQ(g_DBDataMgr.GetName(m_Block, name), 0);
    EXPECT_EQ(name, CString("TD_OLD0"));
}

// The password row follows when the password is on; the code page row only with an alternate
// code page (which also asks for the password row, 16#FFFF without a password).
TEST_F(WizardV2xTest, PasswordAndCodePageRows)
{
    struct Row
    {
        BOOL password;
        int codePage;
        std::vector<std::string> tail;
    } rows[] = {
        {TRUE, 0, {"VW110 4711"}},
        {FALSE, 128, {}},
        {FALSE, 5, {"VW110 65535", "VW112 5"}},
    };
    for (const Row& row : rows)
    {
        EX_TDQ3WizardConfiguration config;
        Fill(config);
        config.SetPointerAtVW0(FALSE);
        config.SetEnablePassword(row.password);
        config.ValidateAndSetPassword(4711);
        config.GetCurrentLanguageSetRef().SetCodePage(row.codePage);
        // The enables must not lie in the longer block.
        ASSERT_TRUE(config.ValidateAnSetEnablesAddressOffset(116));
        PdV2xBlockPlace place;
        ASSERT_EQ(Write(config, place), 0);
        const std::vector<std::string> written = PageRows(m_Block);
        std::vector<std::string> expected = {"VW108 116"};
        expected.insert(expected.end(), row.tail.begin(), row.tail.end());
        expected.push_back("--");
        ASSERT_GE(written.size(), 8 + row.tail.size());
        EXPECT_EQ(
            std::vector<std::string>(written.begin() + 6, written.begin() + 8 + static_cast<long>(row.tail.size())),
            expected)
            << row.codePage;
        EXPECT_EQ((config.EncodeHighConfigByte() & 0x80) != 0, row.codePage == 128);

        // Read back: the password and the code page come from their rows.
        EXTDQ3ConfigReferenceArray references;
        ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
        const EXTDQ3ConfigReference* pFound = nullptr;
        for (int i = 0; i < references.GetSize(); ++i)
            if (references[i].m_DataPage.offset == m_Block.offset)
                pFound = &references[i];
        ASSERT_NE(pFound, nullptr);
        EX_TDQ3WizardConfiguration back;
        PdV2xBlockPlace read;
        ASSERT_EQ(g_WizDataMgr.ReadOriginalTDQ3Configuration(*pFound, back, read), 0) << row.codePage;
        EXPECT_EQ(back.GetPasswordInt(), row.password ? 4711 : -1);
        EXPECT_EQ(back.GetCurrentLanguageSetRef().GetCodePage(), row.codePage);
        EXPECT_EQ(Cells(back.GetMessageRefAt(1), 14), "Second message");
    }
}

// The search finds the block by its "TD" row, not in a page the wizards' encoders wrote, nor
// a "TD" row with a second value; the reader gives the configuration back.
TEST_F(WizardV2xTest, SearchAndReaderGiveTheBlockBack)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    // A protected page and a row with a second value hold "TD" too.
    g_WizDataMgr.SetCurrentDataPage(m_Page);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.InsertDBLine(m_nFirst, VB(300), CString("TD"), nullptr); }), 0);
    ASSERT_EQ(g_DBDataMgr.SetProtection(m_Page, PdWizardDataMgr::GeneratedPageProtection, "X1F5"), 0);
    Pd_ID other;
    ASSERT_EQ(g_DBDataMgr.Insert(PdWizardDataMgr::DataPageType, other), 0);
    COperand text;
    text.m_nKind = OPERAND_LITERAL;
    text.m_Literal.m_eType = LITERAL_ASCII;
    text.m_Literal.m_eSize = OPSIZE_STRING;
    text.m_Literal.m_Data.m_strText = "TD";
    g_WizDataMgr.SetCurrentDataPage(other);
    m_Page = other;
    InsertRow(0, objkeeptest::Address(AREA_V, OPSIZE_BYTE, 400), {text, text});

    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    const EXTDQ3ConfigReference& found = references[0];
    EXPECT_EQ(found.m_nHardwareVersion, 0);
    EXPECT_EQ(found.GetUI(), 100);
    EXPECT_EQ(found.m_DataPage.offset, m_Block.offset);
    EXPECT_EQ(found.m_nStartRow, 1);

    EX_TDQ3WizardConfiguration back;
    PdV2xBlockPlace read;
    ASSERT_EQ(g_WizDataMgr.ReadOriginalTDQ3Configuration(found, back, read), 0);
    EXPECT_EQ(back.GetStartingAddressOffset(), 100);
    EXPECT_EQ(back.GetMessagesAddressOffset(), 120);
    EXPECT_EQ(back.GetEnablesAddressOffset(), 112);
    EXPECT_EQ(back.GetOriginalTDMessageLength(), 20);
    EXPECT_EQ(back.GetLanguageSets().GetNumberAlarmsPerSet(), 2);
    EXPECT_EQ(back.EncodeLowConfigByte(), config.EncodeLowConfigByte());
    EXPECT_EQ(read.m_nStartRow, 1);
    EXPECT_EQ(read.m_nEndRow, 17);
    EXPECT_TRUE(read.m_bExistingBlock);
    EXPECT_EQ(Cells(back.GetMessageRefAt(0), 5), "Hello");
    EXPECT_EQ(Cells(back.GetMessageRefAt(1), 20), "Second message      ");
    ASSERT_EQ(back.GetMessageRefAt(0).GetDataCount(), 1);
    const EX_TDQ3EmbeddedData& item = back.GetMessageRefAt(0).GetDataRefAt(0);
    EXPECT_EQ(item.GetMessageOffset(), 5);
    EXPECT_EQ(item.GetLength(), 4);
    EXPECT_TRUE(item.IsEditAllowed());
    EXPECT_EQ(item.GetDigitsToRight(), 2);
    EXPECT_EQ(item.GetDataSizeClass(), 1);
    EXPECT_EQ(item.GetDisplayFormat(), 1);
}

// Deleting the block removes its rows and the VW0 pointer row; the closing row and everything
// else stay. A reference whose block cannot be read removes nothing.
TEST_F(WizardV2xTest, DeletionRemovesTheBlockAndItsPointer)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    const std::vector<std::string> written = PageRows(m_Block);

    EXTDQ3ConfigReference wrong(0, 104);
    wrong.m_DataPage = m_Block;
    wrong.m_nStartRow = 0;
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(wrong), SC_WIZ_BAD_BLOCK);
    EXPECT_EQ(Stored(), before);

    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    EXPECT_EQ(g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(references[0]), 0);
    const std::vector<std::string> after = PageRows(m_Block);
    const std::vector<std::string> expected(written.begin() + 18, written.end());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after.front(), "END TDQ3_BLOCK ------------------------------");
}

// Writing a block read from the data block replaces it where it stood; its closing row stays
// the one of the first writing.
TEST_F(WizardV2xTest, RewritingAnExistingBlockKeepsItsPlace)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    const std::vector<std::string> first = PageRows(m_Block);

    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    EX_TDQ3WizardConfiguration back;
    PdV2xBlockPlace read;
    ASSERT_EQ(g_WizDataMgr.ReadOriginalTDQ3Configuration(references[0], back, read), 0);
    Text(back.GetMessageRefAt(1), 0, "Changed");
    ASSERT_EQ(g_WizDataMgr.EncodeOriginalTDQ3(back, read), 0);
    std::vector<std::string> expected = first;
    expected[17] = "VB140 'Changedmessage      '";
    EXPECT_EQ(PageRows(m_Block), expected);
}

} // namespace

namespace
{

// The kinds' passwords are settings with the built-in defaults; the high-speed counter has
// none; a setting must be four characters.
TEST(PdWizardPasswordTest, PasswordsAreSettingsWithTheirDefaults)
{
    const std::pair<WIZARD_CONFIG_TYPE, const char*> defaults[] = {{WIZ_KIND_ASI_MODULE, "K2V8"},
                                                                   {WIZ_KIND_DATA_LOG, "P7N3"},
                                                                   {WIZ_KIND_MODEM_MODULE, "D3Y7"},
                                                                   {WIZ_KIND_ETHERNET_MODULE, "Q9B6"},
                                                                   {WIZ_KIND_POSITION_MODULE, "T8P2"},
                                                                   {WIZ_KIND_INTERNET_MODULE, "C8L4"},
                                                                   {WIZ_KIND_PULSE_OUTPUTS, "Z6D1"},
                                                                   {WIZ_KIND_RECIPE, "H5T2"},
                                                                   {WIZ_KIND_TEXT_DISPLAY, "X1F5"},
                                                                   {WIZ_KIND_NET_READ_WRITE, "R3X9"},
                                                                   {WIZ_KIND_PID, "M4Q7"},
                                                                   {WIZ_KIND_HIGH_SPEED_COUNTER, ""}};
    for (const auto& [type, password] : defaults)
        EXPECT_EQ(PdWizardDataMgr::GetProtectionPassword(type), CString(password)) << type;
    EXPECT_EQ(PdWizardDataMgr::GetProtectionPasswordSetting(WIZ_KIND_RECIPE), CString("WizardPassword130"));
    EXPECT_EQ(PdWizardDataMgr::GetProtectionPasswordSetting(WIZ_KIND_HIGH_SPEED_COUNTER), CString(""));

    EXPECT_FALSE(PdWizardDataMgr::SetProtectionPassword(WIZ_KIND_RECIPE, "TOO LONG"));
    EXPECT_FALSE(PdWizardDataMgr::SetProtectionPassword(WIZ_KIND_HIGH_SPEED_COUNTER, "ABCD"));
    ASSERT_TRUE(PdWizardDataMgr::SetProtectionPassword(WIZ_KIND_RECIPE, "ABCD"));
    EXPECT_EQ(PdWizardDataMgr::GetProtectionPassword(WIZ_KIND_RECIPE), CString("ABCD"));
    ASSERT_TRUE(PdWizardDataMgr::SetProtectionPassword(WIZ_KIND_RECIPE, "H5T2"));
}

} // namespace

namespace
{

// In the two-byte code page every cell holds two bytes: an item's byte position is twice its
// cell, and the text rows are cut at the items in bytes. The reader puts it all back.
TEST_F(WizardV2xTest, TwoByteMessagesRoundTrip)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    config.GetCurrentLanguageSetRef().SetCodePage(256);
    ASSERT_TRUE(config.ValidateAnSetEnablesAddressOffset(116));
    for (int i = 0; i < 2; ++i)
    {
        EX_TDQ3Message& message = config.GetMessageRefAt(i);
        message.InitializeMBCS();
        message.SetTextAtCharOffset(0, "AB");
        message.SetTextAtCharOffset(1, "CD");
    }
    EX_TDQ3EmbeddedData item(3);
    item.SetLength(2);
    ASSERT_GE(config.GetMessageRefAt(0).AddData(item), 0);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    const std::vector<std::string> rows = PageRows(m_Block);
    const std::vector<std::string> message0 = {"VB120 'ABCD  '", "VB126 16#0", "VB127 16#0", "VB128 '            '"};
    ASSERT_GE(rows.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 12, rows.begin() + 16), message0);

    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    EX_TDQ3WizardConfiguration back;
    PdV2xBlockPlace read;
    ASSERT_EQ(g_WizDataMgr.ReadOriginalTDQ3Configuration(references[0], back, read), 0);
    EXPECT_EQ(back.GetCurrentLanguageSetRef().GetCodePage(), 256);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(back.GetMessageRefAt(i).GetTextAsString(0), CString("AB")) << i;
        EXPECT_EQ(back.GetMessageRefAt(i).GetTextAsString(1), CString("CD")) << i;
    }
    ASSERT_EQ(back.GetMessageRefAt(0).GetDataCount(), 1);
    EXPECT_EQ(back.GetMessageRefAt(0).GetDataRefAt(0).GetMessageOffset(), 3);
    EXPECT_EQ(back.GetMessageRefAt(0).GetDataRefAt(0).GetLength(), 2);
    EXPECT_EQ(read.m_nEndRow, place.m_nEndRow);
}

} // namespace

namespace
{

// A parameter row is written with its name, type and comment; a row the table refuses is
// reported, never passed over.
TEST_F(WizardGeneratorTest, ParameterRowsAreWrittenOrRefused)
{
    Pd_ID unit;
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "PARAMS", unit); }), 0);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOUParameter(unit, 0, 4, "Mode", "the mode"); }), 0);
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.GetRow(unit, 0, local), 0);
    EXPECT_EQ(local.GetName().m_Text, CString("Mode"));
    EXPECT_EQ(local.GetDataType() & 0xFFFF, 4u);
    EXPECT_EQ(local.GetComment().m_Text, CString("the mode"));
    EXPECT_NE(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOUParameter(unit, 900, 4, "Far", ""); }), 0);
}

} // namespace

namespace
{

// A unit under a fixed id starts as empty as any other; an id in use is refused.
TEST_F(WizardGeneratorTest, UnitUnderAFixedId)
{
    const Pd_ID at(PD_IDTYPE_SBR, 20, 1, GUID_NULL);
    ASSERT_EQ(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOUat(at, "FIXED"); }), 0);
    const Pd_ID found = Unit("FIXED");
    EXPECT_EQ(found.offset, 20);
    EXPECT_EQ(Networks(found), 0);
    EXPECT_NE(ZelCatchStatus([&] { g_WizDataMgr.GeneratePOUat(at, "AGAIN"); }), 0);
    EXPECT_FALSE(Exists("AGAIN"));
}

} // namespace

namespace
{

// A message that ends early is reported, and the next message is read from the row that
// ended it.
TEST_F(WizardV2xTest, IncompleteMessageDoesNotSwallowTheNext)
{
    EX_TDQ3WizardConfiguration config;
    Fill(config);
    PdV2xBlockPlace place;
    ASSERT_EQ(Write(config, place), 0);
    // Row 14 is message 0's last text row.
    ASSERT_EQ(PageRows(m_Block)[14], "VB129 'world here.'");
    ASSERT_EQ(g_DBDataMgr.DeleteLine(m_Block, 14, 1), 0);

    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    EX_TDQ3WizardConfiguration back;
    PdV2xBlockPlace read;
    EXPECT_EQ(g_WizDataMgr.ReadOriginalTDQ3Configuration(references[0], back, read), SC_WIZ_BAD_BLOCK);
    EXPECT_EQ(Cells(back.GetMessageRefAt(1), 14), "Second message");
    // A block not read completely is not deleted.
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(references[0]), SC_WIZ_BAD_BLOCK);
    EXPECT_EQ(Stored(), before);
}

} // namespace
