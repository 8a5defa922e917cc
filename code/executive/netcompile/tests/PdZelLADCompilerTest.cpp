// The LAD compiler's errors: drawing mistakes are events with their unit, network, row and
// column, never internal codes; a network with errors keeps no instructions; the reverse
// compiler refuses what it cannot draw and leaves the network as it was.
#include "DeviceProfileFixture.h"

#include <Netcompile/Netcompile.h>
#include <Netcompile/PdZelCompileUtils.h>
#include <Objkeep/PdObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

namespace
{
using namespace nctest;

class PdZelLADCompilerTest : public NetcompileTest
{
protected:
    // Compiles a drawing in a new network; the network number.
    WORD CompileDrawing(const std::vector<LadCell>& cells, int& errors, LONG& result)
    {
        const WORD network = NewNetwork(PD_LANG_LAD);
        Draw(network, cells);
        // Old instructions that an erroneous compile must remove.
        PdInstructionList old(g_pProject);
        old.AddNew(NC_ID_LD);
        EXPECT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
        LOG_ClearEvents();
        int size = 0;
        result = g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0);
        return network;
    }
};

struct ErrorCase
{
    const char* name;
    std::vector<LadCell> cells;
    LONG code;
    int row;
    int col;
};

TEST_F(PdZelLADCompilerTest, DrawingMistakesAreUserErrorsAtTheirCells)
{
    const std::vector<ErrorCase> cases = {
        {"contact not reached from the rail",
         {Contact(0, 0, 0), Coil(0, 1, 0), Contact(1, 1, 1)},
         SC_NC_NOT_CONNECTED,
         1,
         1},
        {"vertical line into an empty cell", {Contact(0, 0, 0, 2), Coil(0, 1, 0)}, SC_NC_OPEN_CIRCUIT, 0, 0},
        {"vertical line up into a cell that does not reach down",
         {Contact(0, 0, 0), Coil(0, 1, 0), Contact(1, 0, 1, 1), Coil(1, 1, 1)},
         SC_NC_OPEN_CIRCUIT,
         1,
         0},
        {"dangling wire from a junction",
         {Contact(0, 0, 0, 2), Coil(0, 1, 0), Contact(1, 0, 1, 1), Wire(1, 1)},
         SC_NC_OPEN_CIRCUIT,
         1,
         2},
        {"contact with nothing after it", {Contact(0, 0, 0), Contact(0, 1, 1)}, SC_NC_OPEN_CIRCUIT, 0, 2},
        {"coil at the rail", {Coil(0, 0, 0)}, SC_NC_OUTPUT_AT_RAIL, 0, 0},
        {"short circuit",
         {Contact(0, 0, 0, 2), Contact(0, 1, 1, 2), Coil(0, 2, 0), Empty(1, 0, 1), Wire(1, 1, 1)},
         SC_NC_SHORT_CIRCUIT,
         0,
         1},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int errors = 0;
        LONG result = -1;
        const WORD network = CompileDrawing(c.cells, errors, result);
        EXPECT_EQ(result, 0);
        EXPECT_GE(errors, 1);
        EXPECT_EQ(Instructions(network).GetSize(), 0);
        const auto events = Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].code, c.code) << events[0].text;
        EXPECT_EQ(events[0].row, c.row);
        EXPECT_EQ(events[0].col, c.col);
        EXPECT_EQ(events[0].network, network);
        EXPECT_GT(PdZelCompileUtils::GetErrorClass(events[0].code), 1);
        EXPECT_NE(events[0].text.find(std::to_string(network + 1)), std::string::npos) << events[0].text;
    }
}

TEST_F(PdZelLADCompilerTest, TwoUnfinishedElementsGiveTwoEventsAndRemoveTheInstructions)
{
    int errors = 0;
    LONG result = -1;
    LadCell unfinished = Contact(0, 1, 1);
    unfinished.id = 2;
    LadCell unfinished2 = Contact(1, 0, 2);
    unfinished2.id = 3;
    const WORD network = CompileDrawing({Contact(0, 0, 0), unfinished, Coil(0, 2, 0), unfinished2}, errors, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, SC_NC_UNFINISHED_ELEMENT);
    EXPECT_EQ(events[0].row, 0);
    EXPECT_EQ(events[0].col, 1);
    EXPECT_EQ(events[1].row, 1);
    EXPECT_EQ(events[1].col, 0);
}

// The operands are checked against each element's own signature: in one network a timer
// bit is taken by a contact and refused by a coil, and a word address is refused by both, at
// the cell that holds it.
TEST_F(PdZelLADCompilerTest, EachOperandIsCheckedAgainstItsOwnElement)
{
    ADDRESS_STRUCT word;
    word.m_eMode = ADDR_DIRECT;
    word.m_eArea = AREA_M;
    word.m_eSize = OPSIZE_WORD;
    word.m_ulOffset = 0;
    const PdAddressOperand wordOperand(word);
    const PdAddressOperand timerBit = BitOf(AREA_T, 0, 5);
    const struct
    {
        const char* name;
        int col; // the cell given the operand (-1: none)
        const PdAddressOperand* pOperand;
        bool refused;
    } cases[] = {{"as drawn", -1, nullptr, false},
                 {"timer bit on the second contact", 1, &timerBit, false},
                 {"timer bit on the coil", 2, &timerBit, true},
                 {"word on the first contact", 0, &wordOperand, true},
                 {"word on the second contact", 1, &wordOperand, true},
                 {"word on the coil", 2, &wordOperand, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD network = NewNetwork(PD_LANG_LAD);
        Draw(network, {Contact(0, 0, 0), Contact(0, 1, 1), Coil(0, 2, 0)});
        if (c.col >= 0)
        {
            PdLadObjMgr lad;
            ASSERT_EQ(lad.StoreOperand(m_Pou, network, 0, static_cast<WORD>(c.col), 0, c.pOperand, 0), 0);
        }
        LOG_ClearEvents();
        int errors = -1;
        int size = 0;
        const LONG result = g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0);
        const auto events = Events();
        if (!c.refused)
        {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(errors, 0);
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(Instructions(network).GetSize(), 3);
            continue;
        }
        // A refused operand ends the compile with its code.
        EXPECT_EQ(result, SC_OPERAND_REFUSED);
        EXPECT_EQ(errors, 1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, SC_OPERAND_REFUSED);
        EXPECT_EQ(events[0].row, 0);
        EXPECT_EQ(events[0].col, c.col);
        EXPECT_EQ(Instructions(network).GetSize(), 0);
    }
}

// An operand repeated over the cells of one network is checked at each of them against that
// cell's element: the verdict of one cell never stands for another with another element,
// another address or other flags, and a user error is reported at every cell that has it.
TEST_F(PdZelLADCompilerTest, AnOperandRepeatedInANetworkIsCheckedAtEveryCell)
{
    ADDRESS_STRUCT word;
    word.m_eMode = ADDR_DIRECT;
    word.m_eArea = AREA_M;
    word.m_eSize = OPSIZE_WORD;
    word.m_ulOffset = 0;
    const PdAddressOperand mBit = BitOf(AREA_M, 0, 0);
    const PdAddressOperand mWord(word);
    const PdAddressOperand timerBit = BitOf(AREA_T, 0, 5);
    const PdAddressOperand low = BitOf(AREA_I, 0, 1);
    PdAddressOperand unfilled = BitOf(AREA_I, 0, 1);
    unfilled.SetFlags(DF_INITIAL);
    struct Expected
    {
        LONG code;
        int col;
    };
    const struct
    {
        const char* name;
        // The operands of the contacts at columns 0, 1, ... and of the coil after them.
        std::vector<const PdAddressOperand*> operands;
        std::vector<Expected> events;
        LONG result;
    } cases[] = {
        {"the same bit everywhere", {&low, &low, &low, &mBit}, {}, 0},
        {"a placeholder on every contact but one",
         {&unfilled, &low, &unfilled, &unfilled, &mBit},
         {{SC_NC_OPERAND_INVALID, 0}, {SC_NC_OPERAND_INVALID, 2}, {SC_NC_OPERAND_INVALID, 3}},
         0},
        {"a timer bit taken by a contact, refused by the coil",
         {&timerBit, &timerBit, &timerBit},
         {{SC_OPERAND_REFUSED, 2}},
         SC_OPERAND_REFUSED},
        {"a word after a bit of the same area and offset",
         {&mBit, &mWord, &mBit},
         {{SC_OPERAND_REFUSED, 1}},
         SC_OPERAND_REFUSED},
        {"a placeholder after the filled bit", {&low, &unfilled, &mBit}, {{SC_NC_OPERAND_INVALID, 1}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD network = NewNetwork(PD_LANG_LAD);
        std::vector<LadCell> cells;
        const int contacts = static_cast<int>(c.operands.size()) - 1;
        for (int col = 0; col < contacts; ++col)
            cells.push_back(Contact(0, col, col));
        cells.push_back(Coil(0, contacts, 0));
        Draw(network, cells);
        PdLadObjMgr lad;
        for (int col = 0; col <= contacts; ++col)
        {
            ASSERT_EQ(
                lad.StoreOperand(m_Pou, network, 0, static_cast<WORD>(col), 0, c.operands[static_cast<size_t>(col)], 0),
                0);
        }
        LOG_ClearEvents();
        int errors = -1;
        int size = 0;
        EXPECT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), c.result);
        const auto events = Events();
        EXPECT_EQ(errors, static_cast<int>(c.events.size()));
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].code, c.events[i].code) << events[i].text;
            EXPECT_EQ(events[i].row, 0);
            EXPECT_EQ(events[i].col, c.events[i].col);
        }
        EXPECT_EQ(Instructions(network).GetSize(), c.events.empty() ? contacts + 1 : 0);
    }
}

// Branches that each end in their own coil after a contact share the first contact through
// the logic stack: a push before the first branch, a read before each middle one and a pop
// before the last, however many branches there are.
TEST_F(PdZelLADCompilerTest, BranchesOfOneContactReadTheStackBetweenPushAndPop)
{
    for (int branches = 2; branches <= 7; ++branches)
    {
        SCOPED_TRACE(std::to_string(branches) + " branches");
        std::vector<LadCell> cells;
        std::vector<WORD> expected = {NC_ID_LD};
        for (int row = 0; row < branches; ++row)
        {
            const GRID_VERTICAL links = row == 0 ? 2 : row + 1 < branches ? 3 : 1;
            cells.push_back(row == 0 ? Contact(0, 0, 0, links) : Empty(row, 0, links));
            cells.push_back(Contact(row, 1, row + 1));
            cells.push_back(Coil(row, 2, row));
            expected.push_back(row == 0 ? NC_ID_LPS : row + 1 < branches ? NC_ID_LRD : NC_ID_LPP);
            expected.push_back(NC_ID_A);
            expected.push_back(NC_ID_ASSIGN);
        }
        int errors = -1;
        LONG result = -1;
        const WORD network = CompileDrawing(cells, errors, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Ids(Instructions(network)), expected);
    }
}

// The compile refills the network's last code where it lies: whatever the network held
// before (no code, less, as much or more, with operands and status of its own), it holds
// the new code alone afterwards, as a network that held nothing does.
TEST_F(PdZelLADCompilerTest, ARecompiledNetworkHoldsOnlyTheNewCode)
{
    // Three branches of one contact: 10 instructions.
    std::vector<LadCell> cells;
    for (int row = 0; row < 3; ++row)
    {
        const GRID_VERTICAL links = row == 0 ? 2 : row + 1 < 3 ? 3 : 1;
        cells.push_back(row == 0 ? Contact(0, 0, 0, links) : Empty(row, 0, links));
        cells.push_back(Contact(row, 1, row + 1));
        cells.push_back(Coil(row, 2, row));
    }
    int errors = -1;
    int size = 0;
    const WORD fresh = NewNetwork(PD_LANG_LAD);
    Draw(fresh, cells);
    ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, fresh, errors, size, 0, 0), 0);
    const PdInstructionList expected = Instructions(fresh);
    ASSERT_EQ(expected.GetSize(), 10);
    for (const int held : {1, 9, 10, 11, 40})
    {
        SCOPED_TRACE(std::to_string(held) + " instructions held");
        const WORD network = NewNetwork(PD_LANG_LAD);
        Draw(network, cells);
        PdInstructionList old(g_pProject);
        for (int i = 0; i < held; ++i)
        {
            PdInstruction& instruction = old.AddNew(i % 2 == 0 ? NC_ID_LD : NC_ID_O);
            const PdAddressOperand operand = BitOf(AREA_M, 7, static_cast<DWORD>(i % 8));
            instruction.AddOperand(&operand);
            instruction.AddOperand(&operand);
            instruction.SetStk2(1);
        }
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        EXPECT_EQ(errors, 0);
        const PdInstructionList compiled = Instructions(network);
        ASSERT_EQ(compiled.GetSize(), expected.GetSize());
        EXPECT_EQ(compiled.Compare(expected), -1);
        for (int i = 0; i < compiled.GetSize(); ++i)
        {
            EXPECT_EQ(compiled[i].GetNumOperands(), expected[i].GetNumOperands()) << i;
            EXPECT_EQ(compiled[i].GetStk2(), 0) << i;
        }
        // A drawing that fails leaves the network without code, after a good compile too.
        Draw(network, {Contact(0, 3, 5)});
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        EXPECT_GT(errors, 0);
        EXPECT_EQ(Instructions(network).GetSize(), 0);
    }
}

// One compiler compiles network after network: what a larger network before left in its
// grids (junctions, elements) must not reach the next one, which compiles as it does with a
// compiler of its own.
TEST_F(PdZelLADCompilerTest, ANetworkAfterALargerOneCompilesAsWithAFreshCompiler)
{
    // Two contacts in parallel at every column but the last, then a coil.
    std::vector<LadCell> wide;
    for (int col = 0; col < 6; ++col)
    {
        wide.push_back(Contact(0, col, col, 2));
        wide.push_back(Contact(1, col, 8 + col, 1));
    }
    wide.push_back(Coil(0, 6, 0));
    const std::vector<std::vector<LadCell>> drawings = {
        wide,
        {Contact(0, 0, 0), Contact(0, 1, 1), Coil(0, 2, 0)},
        wide,
        {Contact(0, 0, 2), Coil(0, 1, 1), Contact(1, 1, 1)},
        {Contact(0, 0, 3, 2), Contact(1, 0, 4, 1), Contact(0, 1, 5), Coil(0, 2, 2)},
    };
    for (size_t i = 0; i < drawings.size(); ++i)
    {
        SCOPED_TRACE(i);
        const WORD shared = NewNetwork(PD_LANG_LAD);
        const WORD own = NewNetwork(PD_LANG_LAD);
        Draw(shared, drawings[i]);
        Draw(own, drawings[i]);
        int errors = -1;
        int freshErrors = -1;
        int size = 0;
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, shared, errors, size, 0, 0), 0);
        PdZelLADCompiler alone;
        ASSERT_EQ(alone.CompileNetwork(m_Pou, own, freshErrors, size, 0, 0), 0);
        EXPECT_EQ(errors, freshErrors);
        const PdInstructionList compiled = Instructions(shared);
        const PdInstructionList expected = Instructions(own);
        EXPECT_EQ(Ids(compiled), Ids(expected));
        EXPECT_EQ(compiled.Compare(expected), -1);
    }
}

// A contact or coil whose operand names a symbol compiles to the symbol's address, as one
// drawn with the address does; an address drawn as it is stays as it is.
TEST_F(PdZelLADCompilerTest, ASymbolicOperandCompilesToItsAddress)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    const PdAddressOperand start = BitOf(AREA_I, 0, 5);
    const PdAddressOperand motor = BitOf(AREA_Q, 0, 3);
    int row = 0;
    for (const auto& [name, address] : {std::pair{"Start", &start}, std::pair{"Motor", &motor}})
    {
        ASSERT_EQ(InsertSymbol(symbols, table, static_cast<WORD>(row++), name, address->GetAddress()), 0);
    }
    PdZelCompileUtils utils;
    const auto named = [&](const PdAddressOperand& address)
    {
        COperand symbolic;
        EXPECT_EQ(utils.ConvertOperand(1, &address, symbolic, m_Pou), 0);
        EXPECT_EQ(symbolic.m_nKind, OPERAND_VARIABLE);
        return PdVariableOperand(symbolic);
    };
    // Contact, then coil: one with the symbols, one with the addresses.
    const WORD bySymbol = NewNetwork(PD_LANG_LAD);
    const WORD byAddress = NewNetwork(PD_LANG_LAD);
    Draw(bySymbol, {{0, 0, 20, CONTACT, 0, AREA_NONE, 0, 0}, {0, 1, 27, COIL, 0, AREA_NONE, 0, 0}});
    Draw(byAddress, {Contact(0, 0, 5), Coil(0, 1, 3)});
    PdLadObjMgr lad;
    const PdVariableOperand startByName = named(start);
    const PdVariableOperand motorByName = named(motor);
    ASSERT_EQ(lad.StoreOperand(m_Pou, bySymbol, 0, 0, 0, &startByName, 0), 0);
    ASSERT_EQ(lad.StoreOperand(m_Pou, bySymbol, 0, 1, 0, &motorByName, 0), 0);
    for (const WORD network : {bySymbol, byAddress})
    {
        SCOPED_TRACE(network == bySymbol ? "symbols" : "addresses");
        int errors = -1;
        int size = 0;
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        EXPECT_EQ(errors, 0);
        const PdInstructionList code = Instructions(network);
        ASSERT_EQ(Ids(code), (std::vector<WORD>{NC_ID_LD, NC_ID_ASSIGN}));
        const PdAddressOperand* expected[] = {&start, &motor};
        for (int i = 0; i < 2; ++i)
        {
            const CBaseOperand* pOperand = nullptr;
            code[i].GetOperandAt(0, pOperand);
            ASSERT_NE(pOperand, nullptr);
            ASSERT_EQ(pOperand->GetOperandType(), OPERAND_ADDRESS) << i;
            EXPECT_TRUE(*pOperand == *expected[i]) << i;
        }
    }
    ASSERT_EQ(symbols.DeleteRow(table, 1), 0);
    ASSERT_EQ(symbols.DeleteRow(table, 0), 0);
}

TEST_F(PdZelLADCompilerTest, AnEmptyNetworkCompilesToAnEmptyList)
{
    int errors = -1;
    LONG result = -1;
    const WORD network = CompileDrawing({}, errors, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(PdZelLADCompilerTest, CommitRedrawsTheNetworkFromItsInstructions)
{
    // A wire between a contact and a coil leaves no code; the committed picture is the
    // one drawn from the instructions.
    const WORD network = NewNetwork(PD_LANG_LAD);
    Draw(network, {Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)});
    int errors = -1;
    int size = 0;
    ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(Ids(Instructions(network)), (std::vector<WORD>{510, 532}));
    EXPECT_EQ(Picture(network), (std::vector<LadCell>{Contact(0, 0, 0), Coil(0, 1, 0)}));
    // The redraw is one step of the unit's undo list: undone, the drawing comes back whole
    // and the instructions stay.
    ASSERT_EQ(UndoUnit(), 0);
    EXPECT_EQ(Picture(network), (std::vector<LadCell>{Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)}));
    EXPECT_EQ(Ids(Instructions(network)), (std::vector<WORD>{510, 532}));
}

// A redraw changes one network: undone, the whole unit is back byte for byte, its time
// stamp with it, and the network has its class again when the redraw changed its language.
TEST_F(PdZelLADCompilerTest, ARedrawIsUndoneToTheUnitAsItWas)
{
    const auto unitBytes = [this]()
    {
        CCompMemFile file;
        PdPouObjMgr::Pou(m_Pou).Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    const WORD drawn = NewNetwork(PD_LANG_LAD);
    Draw(drawn, {Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)});
    const WORD listed = NewNetwork(PD_LANG_STL);
    WriteStl(listed,
             {{0, 0, NC_ID_LD, NO_ELEMENT, 0, AREA_I, 0, 1}, {0, 0, NC_ID_ASSIGN, NO_ELEMENT, 0, AREA_Q, 0, 1}});
    const WORD other = NewNetwork(PD_LANG_LAD);
    Draw(other, {Contact(0, 0, 2), Coil(0, 1, 2)});
    int errors = -1;
    int size = 0;
    // The lists the redraws start from: compiled without a redraw.
    for (const WORD network : {drawn, other})
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, listed, errors, size, 0), 0);
    ASSERT_EQ(errors, 0);

    struct Redraw
    {
        const char* name;
        WORD network;
        LANGUAGE language;
        std::function<LONG()> run;
    };
    const std::vector<Redraw> cases = {
        {"a compile that draws the network again", drawn, PD_LANG_LAD,
         [&]() { return g_LadCompiler.CompileNetwork(m_Pou, drawn, errors, size, 1, 0); }},
        {"a statement list drawn as a ladder", listed, PD_LANG_STL,
         [&]() { return g_LadCompiler.ReverseCompileNetwork(m_Pou, listed, 1, 0, 0, 0, 1); }},
    };
    for (const Redraw& c : cases)
    {
        SCOPED_TRACE(c.name);
        SYSTEMTIME old{};
        old.wYear = 2001;
        old.wMonth = 2;
        old.wDay = 3;
        PdPouObjMgr::Pou(m_Pou).SetTimeModified(&old);
        m_PouMgr.FlushUndo(m_Pou);
        const std::vector<BYTE> before = unitBytes();
        const std::vector<BYTE> network = StoredForm(c.network);
        ASSERT_EQ(c.run(), 0);
        ASSERT_NE(StoredForm(c.network), network);
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, c.network, language), 0);
        EXPECT_EQ(language, PD_LANG_LAD);
        ASSERT_EQ(UndoUnit(), 0);
        EXPECT_EQ(unitBytes(), before);
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, c.network, language), 0);
        EXPECT_EQ(language, c.language);
        PdNetwork* pNetwork = nullptr;
        ASSERT_EQ(m_PouMgr.GetNetwork(m_Pou, c.network, pNetwork), 0);
        EXPECT_EQ(dynamic_cast<PdLineNetwork*>(pNetwork) != nullptr, c.language == PD_LANG_STL);
    }
}

// The redraw's record holds the old picture itself: undone, done again and undone again, the
// unit is back byte for byte each time, even when the redrawn cells were changed outside any
// recording in between; dropped by FlushUndo, it leaves the redrawn picture as it is.
TEST_F(PdZelLADCompilerTest, ARedrawIsUndoneDoneAgainAndUndoneAgain)
{
    const auto unitBytes = [this]()
    {
        CCompMemFile file;
        PdPouObjMgr::Pou(m_Pou).Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    const WORD network = NewNetwork(PD_LANG_LAD);
    const std::vector<LadCell> picture = {Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)};
    Draw(network, picture);
    int errors = -1;
    int size = 0;
    ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
    m_PouMgr.FlushUndo(m_Pou);
    const std::vector<BYTE> before = unitBytes();
    std::vector<BYTE> drawn;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        ASSERT_EQ(errors, 0);
        if (round == 0)
            drawn = StoredForm(network);
        EXPECT_EQ(StoredForm(network), drawn);
        ASSERT_NE(drawn, before);
        auto& cells = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
        ASSERT_NE(cells.GetElements().GetAt(0, 1), nullptr);
        cells.GetElements().GetAt(0, 1)->SetStatusWord(2, 7);
        cells.RemoveElement(0, 0);
        ASSERT_EQ(UndoUnit(), 0);
        EXPECT_EQ(unitBytes(), before);
        EXPECT_EQ(Picture(network), picture);
    }
    ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
    ASSERT_EQ(m_PouMgr.FlushUndo(m_Pou), 0);
    EXPECT_EQ(StoredForm(network), drawn);
    EXPECT_EQ(UndoUnit(), SC_UNDO_NOTHING);
}

TEST_F(PdZelLADCompilerTest, ACommitThatDrawsWhatTheNetworkShowsStoresNothing)
{
    // Compiled once, the network shows the picture drawn from its instructions: compiled
    // again, it stays byte for byte and the unit gets no undo step. Whatever of the network
    // the redraw replaces makes it store the picture again, as one step that Undo takes back.
    struct Alteration
    {
        const char* name;
        std::function<void(PdCellNetwork&)> alter;
        bool redrawn;
    };
    const std::vector<Alteration> cases = {
        {"nothing", [](PdCellNetwork&) {}, false},
        {"a status word a colouring left",
         [](PdCellNetwork& net) { net.GetElements().GetAt(0, 1)->SetStatusWord(2, 7); }, true},
        {"an empty slot after the coil's operand",
         [](PdCellNetwork& net) { net.GetElements().GetAt(0, 1)->GetOperands().InsertAt(1, nullptr); }, true},
        {"a typed line",
         [](PdCellNetwork& net)
         {
             const PdString line(CString("LD I0.0"));
             net.GetCodeLines().Add(&line);
         },
         true},
        {"an empty comment record at the end",
         [](PdCellNetwork& net)
         {
             const PdComment blank;
             net.GetCodeComments().Add(&blank);
         },
         true},
    };
    for (const Alteration& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD network = NewNetwork(PD_LANG_LAD);
        Draw(network, {Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)});
        int errors = -1;
        int size = 0;
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        const std::vector<BYTE> drawn = StoredForm(network);
        m_PouMgr.FlushUndo(m_Pou);
        auto& cells = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
        c.alter(cells);
        const std::vector<BYTE> altered = StoredForm(network);

        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Ids(Instructions(network)), (std::vector<WORD>{510, 532}));
        EXPECT_EQ(StoredForm(network), drawn);
        ASSERT_NE(cells.GetElements().GetAt(0, 1), nullptr);
        EXPECT_EQ(cells.GetElements().GetAt(0, 1)->GetStatusWord(2), 0);
        const bool undoable = UndoAvailable();
        EXPECT_EQ(undoable, c.redrawn);
        if (!undoable)
            continue;
        ASSERT_EQ(UndoUnit(), 0);
        EXPECT_EQ(StoredForm(network), altered);
        EXPECT_EQ(Ids(Instructions(network)), (std::vector<WORD>{510, 532}));
    }
}

// A network compiled again keeps its picture only where the redraw would store the same: a
// field of a cell's record or of its operand, an operand or a cell more each leave it as a
// twin whose redraw stores in any case (where the compile reads the field, the picture drawn
// is the new code's). A field the compile ignores is drawn back as it was, as one step that
// Undo takes back; one the stored form leaves out stores nothing.
TEST_F(PdZelLADCompilerTest, EachStoredFieldThatDiffersFromTheDrawnPictureIsRedrawn)
{
    using Alter = std::function<void(PdCellElementMap&)>;
    const auto cellAt = [](PdCellElementMap& cells, WORD row, WORD col)
    {
        PdCellElement* pCell = cells.GetAt(row, col);
        if (pCell == nullptr)
            throw std::runtime_error("no cell there");
        return pCell;
    };
    const auto record = [&](WORD col, std::function<void(GRID_MATRIX_ELEMENT&)> change)
    {
        return Alter(
            [=](PdCellElementMap& cells)
            {
                PdCellElement* pCell = cellAt(cells, 0, col);
                GRID_MATRIX_ELEMENT element = pCell->GetMatrixElement();
                change(element);
                pCell->SetMatrixElement(element);
            });
    };
    const auto address = [&](WORD col, std::function<void(PdAddressOperand&)> change)
    {
        return Alter(
            [=](PdCellElementMap& cells)
            {
                PdCellElement* pCell = cellAt(cells, 0, col);
                const auto* pOld = dynamic_cast<const PdAddressOperand*>(pCell->GetOperands().GetAt(0));
                if (pOld == nullptr)
                    throw std::runtime_error("no address there");
                PdAddressOperand changed(*pOld);
                change(changed);
                pCell->GetOperands().ReplaceAt(0, &changed);
            });
    };
    const auto flip = [](char& c) { c = c == 'x' ? 'y' : 'x'; };
    struct Alteration
    {
        const char* name;
        Alter alter;
        // Whether the redraw stores the picture: not known where the compile reads the field.
        std::optional<bool> redrawn;
    };
    CLiteralOperand literal;
    literal.SetValue(DWORD{1});
    // The compiled picture: the contact at (0,0) and the coil at (0,1).
    const std::vector<Alteration> cases = {
        {"nothing", [](PdCellElementMap&) {}, false},
        {"instruction", record(0, [](GRID_MATRIX_ELEMENT& e) { e.instId = 21; }), std::nullopt},
        {"sub-id", record(1, [](GRID_MATRIX_ELEMENT& e) { e.subId = 1; }), std::nullopt},
        {"vertical", record(1, [](GRID_MATRIX_ELEMENT& e) { e.vertical = 1; }), std::nullopt},
        {"top box line", record(0, [](GRID_MATRIX_ELEMENT& e) { e.boxTop = 1; }), std::nullopt},
        {"bottom box line", record(1, [](GRID_MATRIX_ELEMENT& e) { e.boxBottom = 1; }), std::nullopt},
        {"a text's first byte", record(0, [&](GRID_MATRIX_ELEMENT& e) { flip(e.regions[1].text1[0]); }), true},
        {"a text's last byte", record(1, [&](GRID_MATRIX_ELEMENT& e) { flip(e.regions[2].text2[GRID_TEXT_SIZE - 2]); }),
         true},
        {"alignment", record(0, [](GRID_MATRIX_ELEMENT& e) { e.regions[2].align1 = e.regions[2].align1 == 1 ? 2 : 1; }),
         true},
        {"tick", record(1, [](GRID_MATRIX_ELEMENT& e) { e.regions[0].tick2 = e.regions[0].tick2 == 1 ? 2 : 1; }), true},
        {"the extra status word", record(0, [](GRID_MATRIX_ELEMENT& e) { e.status5 = 3; }), true},
        {"a text's power, not stored", record(0, [](GRID_MATRIX_ELEMENT& e) { e.regions[1].power1 = 1; }), false},
        {"a bracket, not stored", record(1, [](GRID_MATRIX_ELEMENT& e) { e.regions[0].bracket = 1; }), false},
        {"area", address(0, [](PdAddressOperand& o) { o.GetAddress().m_eArea = AREA_M; }), std::nullopt},
        {"offset", address(1, [](PdAddressOperand& o) { ++o.GetAddress().m_ulOffset; }), std::nullopt},
        {"flags", address(0, [](PdAddressOperand& o) { o.SetFlags(o.GetFlags() | DF_FORCE_1); }), std::nullopt},
        {"line offset", address(1, [](PdAddressOperand& o) { o.SetLineOffset(4); }), std::nullopt},
        {"an empty slot after the operand",
         [&](PdCellElementMap& cells) { cellAt(cells, 0, 1)->GetOperands().InsertAt(1, nullptr); }, true},
        {"a cell more",
         [](PdCellElementMap& cells)
         {
             PdCellElement empty;
             empty.SetMatrixElement(GRID_MATRIX_ELEMENT{});
             cells.InsertAt(3, 5, &empty);
         },
         std::nullopt},
    };
    for (const Alteration& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The network as the compile leaves it, and its twin, which a status word left in a
        // cell makes store the picture whatever the alteration.
        std::vector<BYTE> stored[2];
        for (const bool forced : {false, true})
        {
            SCOPED_TRACE(forced ? "stored" : "checked");
            const WORD network = NewNetwork(PD_LANG_LAD);
            Draw(network, {Contact(0, 0, 0), Wire(0, 1), Coil(0, 2, 0)});
            int errors = -1;
            int size = 0;
            ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
            m_PouMgr.FlushUndo(m_Pou);
            auto& cells = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
            ASSERT_NO_THROW(c.alter(cells.GetElements()));
            const std::vector<BYTE> altered = StoredForm(network);
            if (forced)
                cells.GetElements().GetAt(0, 0)->SetStatusWord(2, 7);

            ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
            EXPECT_EQ(errors, 0);
            stored[forced] = StoredForm(network);
            const bool undoable = UndoAvailable();
            EXPECT_TRUE(undoable || !forced);
            // The code of a field the compile reads is new, and no undo takes it back.
            if (forced || !c.redrawn)
                continue;
            EXPECT_EQ(undoable, *c.redrawn);
            if (undoable)
            {
                EXPECT_EQ(UndoUnit(), 0);
            }
            EXPECT_EQ(StoredForm(network), altered);
        }
        EXPECT_EQ(stored[0], stored[1]);
    }
}

TEST_F(PdZelLADCompilerTest, ATallPictureIsMatchedCellByCellInEveryRow)
{
    // Seven branches: three cells a row, the cells of a column one above the other. Compiled
    // again, the network shows its picture; a status word left in any one cell of it, the
    // lowest row's included, makes the redraw store the picture again.
    constexpr int kBranches = 7;
    std::vector<LadCell> picture;
    for (int row = 0; row < kBranches; ++row)
    {
        const GRID_VERTICAL links = row == 0 ? 2 : row + 1 < kBranches ? 3 : 1;
        picture.push_back(row == 0 ? Contact(0, 0, 0, links) : Empty(row, 0, links));
        picture.push_back(Contact(row, 1, row + 1));
        picture.push_back(Coil(row, 2, row));
    }
    struct Place
    {
        int row;
        int col;
    };
    const std::vector<std::optional<Place>> cases = {std::nullopt, Place{0, 1}, Place{3, 2}, Place{kBranches - 1, 1},
                                                     Place{kBranches - 1, 2}};
    for (const std::optional<Place>& at : cases)
    {
        SCOPED_TRACE(at ? "a status word at " + std::to_string(at->row) + "," + std::to_string(at->col)
                        : std::string("nothing"));
        const WORD network = NewNetwork(PD_LANG_LAD);
        Draw(network, picture);
        int errors = -1;
        int size = 0;
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        ASSERT_EQ(errors, 0);
        const std::vector<BYTE> drawn = StoredForm(network);
        m_PouMgr.FlushUndo(m_Pou);
        auto& cells = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
        if (at)
        {
            PdCellElement* pCell = cells.GetElements().GetAt(static_cast<WORD>(at->row), static_cast<WORD>(at->col));
            ASSERT_NE(pCell, nullptr);
            pCell->SetStatusWord(2, 7);
        }

        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(StoredForm(network), drawn);
        EXPECT_EQ(UndoAvailable(), at.has_value());
    }
}

TEST_F(PdZelLADCompilerTest, AConversionThatCannotBeDrawnFailsAndChangesNothing)
{
    struct Refused
    {
        const char* name;
        std::vector<WORD> ids;
    };
    const std::vector<Refused> cases = {
        {"LRD without LPS", {510, 530, 532}},
        {"ALD with one layer", {510, 527, 532}},
        {"no output", {510, 511}},
        {"a contact in series with nothing", {511, 532}},
        {"a series wider than the grid",
         []
         {
             std::vector<WORD> ids{510};
             ids.insert(ids.end(), 32, 511);
             ids.push_back(532);
             return ids;
         }()},
    };
    for (const Refused& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD network = NewNetwork(PD_LANG_STL);
        std::vector<LadCell> lines;
        for (WORD id : c.ids)
        {
            LadCell line{0, 0, id, NO_ELEMENT, 0};
            if (id == 510 || id == 511)
                line.area = AREA_I;
            if (id == 532)
                line.area = AREA_Q;
            lines.push_back(line);
        }
        WriteStl(network, lines);
        const PdInstructionList before = Instructions(network);
        PdInstructionList given(g_pProject);
        for (WORD id : c.ids)
        {
            PdInstruction& instruction = given.AddNew(id);
            if (id == 510 || id == 511 || id == 532)
            {
                const PdAddressOperand bit = BitOf(id == 532 ? AREA_Q : AREA_I, 0, 0);
                instruction.AddOperand(&bit);
            }
        }
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, given), 0);
        EXPECT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), SC_NC_BAD_STRUCTURE);
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
        EXPECT_EQ(language, PD_LANG_STL);
        EXPECT_EQ(Instructions(network).Compare(given), -1);
        // The status loop (colouring) is not told.
        EXPECT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 1, 0, 1), 0);
    }
}

TEST_F(PdZelLADCompilerTest, NoInstructionsAndNoSourceGiveAnEmptyLadNetwork)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    EXPECT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
    EXPECT_EQ(language, PD_LANG_LAD);

    // With source left (lines but no instructions) nothing changes.
    const WORD written = NewNetwork(PD_LANG_STL);
    WriteStl(written, {{0, 0, 510, NO_ELEMENT, 0, AREA_I, 0, 0}});
    EXPECT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, written, 1, 0, 0, 0, 1), 0);
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, written, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
}

// The compiler takes the expansion of a contact or coil as the instruction itself where the
// macro expansion would give just that: the code of every id 20 to 29, in each place of a
// rung, must be what the macro expansion gives, and an id it refuses must still fail.
TEST_F(PdZelLADCompilerTest, ContactsAndCoilsCompileToWhatTheMacroExpansionGives)
{
    PROGRAMMING_MODE mode = 0;
    ASSERT_EQ(PdPrjObjMgr().GetMode(mode), 0);
    struct Part
    {
        WORD id;
        const PdAddressOperand* pBit;
        int eno;
        INSTRUCTION_VERSION version;
    };
    struct Form
    {
        const char* name;
        std::vector<LadCell> cells;
        std::vector<Part> code;
    };
    const PdAddressOperand i0 = BitOf(AREA_I, 0, 0);
    const PdAddressOperand i1 = BitOf(AREA_I, 0, 1);
    const PdAddressOperand q0 = BitOf(AREA_Q, 0, 0);
    const PdAddressOperand q1 = BitOf(AREA_Q, 0, 1);
    int compiled = 0;
    for (WORD id = 20; id <= 29; ++id)
    {
        const bool output = id >= 27;
        // The and-only contacts (not, the edges) take no operand.
        const bool andOnly = id >= 24 && id <= 26;
        LadCell element = Contact(0, 0, 1, 0, id);
        element.kind = output ? COIL : CONTACT;
        if (andOnly)
            element.area = AREA_NONE;
        std::vector<Form> forms;
        if (output)
        {
            LadCell end = element;
            end.col = 1;
            end.area = AREA_Q;
            end.bit = 1;
            forms.push_back({"rung end", {Contact(0, 0, 0), end}, {{20, &i0, 0, 0}, {id, &q1, 0, 0}}});
            LadCell lower = end;
            lower.row = 1;
            forms.push_back({"two rung ends",
                             {Contact(0, 0, 0, 2), Coil(0, 1, 0), Empty(1, 0, 1), lower},
                             {{20, &i0, 0, 0}, {27, &q0, 0, 0}, {id, &q1, 0, 0}}});
        }
        else
        {
            LadCell series = element;
            series.col = 1;
            forms.push_back({"series",
                             {Contact(0, 0, 0), series, Coil(0, 2, 0)},
                             {{20, &i0, 0, 0}, {id, andOnly ? nullptr : &i1, 0, andOnly ? 0 : 1}, {27, &q0, 0, 0}}});
            if (!andOnly)
            {
                forms.push_back({"rail", {element, Coil(0, 1, 0)}, {{id, &i1, 0, 0}, {27, &q0, 0, 0}}});
                LadCell lower = element;
                lower.row = 1;
                lower.links = 1;
                forms.push_back({"parallel",
                                 {Contact(0, 0, 0, 2), lower, Coil(0, 1, 0)},
                                 {{20, &i0, 0, 0}, {id, &i1, 0, 2}, {27, &q0, 0, 0}}});
            }
        }
        for (const Form& form : forms)
        {
            SCOPED_TRACE(std::string(form.name) + " id " + std::to_string(id));
            PdInstructionList expected(g_pProject);
            bool refused = false;
            for (const Part& part : form.code)
            {
                PdInstructionList expansion(g_pProject);
                PdInstruction instruction(g_pProject);
                instruction.SetID(part.id);
                if (part.pBit != nullptr)
                    instruction.AddOperand(part.pBit);
                CWordArray codes;
                const LONG status = expansion.MacroExpansion(mode, PD_LANG_LAD, part.eno, instruction, m_Pou, 0, 0, 0,
                                                             codes, part.version);
                refused = refused || status != 0 || codes.GetSize() != 0;
                for (int i = 0; i < expansion.GetSize(); ++i)
                    expected.Add(expansion[i]);
            }
            int errors = -1;
            LONG result = -1;
            const WORD network = CompileDrawing(form.cells, errors, result);
            EXPECT_EQ(result, 0);
            if (refused)
            {
                EXPECT_GE(errors, 1);
                EXPECT_EQ(Instructions(network).GetSize(), 0);
                continue;
            }
            ++compiled;
            EXPECT_EQ(errors, 0) << (Events().empty() ? 0 : Events()[0].code);
            const PdInstructionList code = Instructions(network);
            ASSERT_EQ(Ids(code), Ids(expected));
            for (int i = 0; i < code.GetSize(); ++i)
                EXPECT_TRUE(code[i] == expected[i]) << i;
        }
    }
    // The contacts, the coil and its forms at least.
    EXPECT_GE(compiled, 6);
}

} // namespace

namespace
{
using namespace nctest;

class PdZelLADStatusTest : public NetcompileTest
{
protected:
    // LD I0.0, O I0.1, = Q0.0 with the status of each instruction: whether the contact
    // passes power (ENO) and the top of the stack.
    WORD Network(bool aPasses, bool bPasses, bool scanned)
    {
        const WORD network = NewNetwork(PD_LANG_LAD);
        PdInstructionList list(g_pProject);
        const struct
        {
            WORD id;
            MEMORY_AREA_MASK area;
            DWORD bit;
            bool eno;
        } rows[] = {{510, AREA_I, 0, aPasses}, {512, AREA_I, 1, bPasses}, {532, AREA_Q, 0, aPasses || bPasses}};
        for (const auto& r : rows)
        {
            PdInstruction& instruction = list.AddNew(r.id);
            const PdAddressOperand bit = BitOf(r.area, 0, r.bit);
            instruction.AddOperand(&bit);
            instruction.SetValid(scanned ? 1 : 0);
            instruction.SetENO(r.eno ? 1 : 0);
            instruction.SetStk0(r.eno ? 1 : 0);
        }
        EXPECT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        return network;
    }
    LONG Word(WORD network, WORD row, WORD col, int index)
    {
        PdLadObjMgr lad;
        PdCellElement* pCell = nullptr;
        EXPECT_EQ(lad.GetCell(m_Pou, network, row, col, pCell), 0);
        return pCell != nullptr ? pCell->GetStatusWord(index) : -1;
    }
};

TEST_F(PdZelLADStatusTest, PowerFromTheLowerBranchRunsUpTheLineToTheCoil)
{
    const WORD network = Network(false, true, true);
    ASSERT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 1, 1, 1), 0);
    // A at (0, 0) and B at (1, 0) in parallel, the coil at (0, 1).
    EXPECT_EQ(Word(network, 0, 0, 1) & 4, 0);             // A passes nothing
    EXPECT_EQ(Word(network, 1, 0, 1) & 4, 4);             // B does
    EXPECT_EQ(Word(network, 1, 0, 3) & 0x10000, 0x10000); // B's line up
    EXPECT_EQ(Word(network, 0, 0, 3) & 0x20000, 0x20000); // A's line down
    EXPECT_EQ(Word(network, 0, 1, 1) & 2, 2);             // power arrives at the coil
    EXPECT_EQ(Word(network, 0, 1, 1) & 4, 4);             // and leaves it
    EXPECT_EQ(Word(network, 0, 0, 0) & 3, 3);             // requested and visited
}

// The cells of a coloured picture are used again by the compiler's next drawing: it stores
// what a compiler that never coloured stores.
TEST_F(PdZelLADStatusTest, ADrawingAfterAColouredOneStoresWhatAFreshCompilerStores)
{
    const WORD coloured = Network(true, true, true);
    ASSERT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, coloured, 1, 0, 1, 1, 1), 0);
    ASSERT_NE(Word(coloured, 0, 0, 0), 0);
    const WORD next = Network(true, true, true);
    ASSERT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, next, 1, 0, 0, 0, 1), 0);
    const WORD fresh = Network(true, true, true);
    {
        PdZelLADCompiler compiler;
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, fresh, 1, 0, 0, 0, 1), 0);
    }
    EXPECT_EQ(Picture(next), Picture(fresh));
    for (const auto& [row, col] : {std::pair<WORD, WORD>{0, 0}, {1, 0}, {0, 1}})
    {
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(Word(next, row, col, index), Word(fresh, row, col, index)) << row << "," << col << " " << index;
    }
}

TEST_F(PdZelLADStatusTest, WithoutCurrentStatusOnlyTheRailFeedsColumnZero)
{
    const WORD network = Network(true, true, true);
    ASSERT_EQ(g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 1, 1, 0), 0);
    EXPECT_EQ(Word(network, 0, 0, 1), 2); // power arrives, nothing passes
    EXPECT_EQ(Word(network, 1, 0, 1), 2);
    EXPECT_EQ(Word(network, 0, 1, 1), 0); // nothing reaches the coil
}

} // namespace

namespace
{
using namespace nctest;

class PdZelLADScratchTest : public NetcompileTest
{
};

// Three groups of 16 adding boxes in parallel, one behind the other: every pair of boxes
// that passes power on between two junctions keeps its result in a scratch bit, 45 in all,
// more than L63.7 down to L60.1 hold.
TEST_F(PdZelLADScratchTest, TheScratchBitsStayInTheirBytesOrTheCompileFails)
{
    const WORD network = NewNetwork(PD_LANG_LAD);
    auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(m_Pou, network));
    ASSERT_NE(pNetwork, nullptr);
    auto put =
        [&](int row, int col, WORD id, GRID_GRAPHIC kind, GRID_VERTICAL links, LONG top, LONG bottom, bool operands)
    {
        PdCellElement cell;
        GRID_MATRIX_ELEMENT e;
        e.instId = id;
        e.graphic = kind;
        e.vertical = links;
        e.boxTop = top;
        e.boxBottom = bottom;
        cell.SetMatrixElement(e);
        if (operands)
        {
            cell.AddOperand(nullptr);
            for (DWORD byte : {0u, 2u})
            {
                ADDRESS_STRUCT a;
                a.m_eMode = ADDR_DIRECT;
                a.m_eArea = AREA_V;
                a.m_eSize = OPSIZE_WORD;
                a.m_ulOffset = byte;
                const PdAddressOperand word(a);
                cell.AddOperand(&word);
            }
            cell.AddOperand(nullptr);
            ADDRESS_STRUCT out;
            out.m_eMode = ADDR_DIRECT;
            out.m_eArea = AREA_V;
            out.m_eSize = OPSIZE_WORD;
            out.m_ulOffset = static_cast<DWORD>(100 + row * 2 + col * 64);
            const PdAddressOperand result(out);
            cell.AddOperand(&result);
        }
        if (!pNetwork->GetElements().InsertAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell))
            pNetwork->GetElements().ReplaceAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell);
    };
    auto linksAt = [](int row) -> GRID_VERTICAL { return row == 0 ? 2 : row == 30 ? 1 : 3; };
    put(0, 0, 20, CONTACT, 2, 0, 0, false);
    for (int row = 1; row <= 30; ++row)
        put(row, 0, 0, NO_ELEMENT, linksAt(row), 0, 0, false);
    for (int group = 0; group < 3; ++group)
    {
        const int boxCol = 1 + 2 * group;
        for (int row = 0; row < 32; ++row)
        {
            if (row % 2 == 0)
            {
                put(row, boxCol, 345, BOX_POWER, 0, 2, 0, true);
                if (row <= 30)
                    put(row, boxCol + 1, 1, HORIZONTAL, linksAt(row), 0, 0, false);
            }
            else
            {
                put(row, boxCol, 345, BOX_NO_POWER, 0, 0, 6, false);
                if (row < 30)
                    put(row, boxCol + 1, 0, NO_ELEMENT, 3, 0, 0, false);
            }
        }
    }
    put(0, 7, 27, COIL, 0, 0, 0, false);
    const PdAddressOperand q = BitOf(AREA_Q, 0, 0);
    pNetwork->GetElement(0, 7)->AddOperand(&q);
    const PdAddressOperand i = BitOf(AREA_I, 0, 0);
    pNetwork->GetElement(0, 0)->AddOperand(&i);

    int errors = 0;
    int size = 0;
    LOG_ClearEvents();
    EXPECT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
    EXPECT_GE(errors, 1);
    const auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, SC_NC_SCRATCH_EXHAUSTED) << events.back().text;
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

} // namespace

namespace
{
using namespace nctest;

class PdZelLADScratchBoundTest : public NetcompileTest
{
protected:
    // Groups of adding boxes in parallel, one group behind the other, fed by one contact and
    // ending in one coil: group g has counts[g] boxes on rows 0, 2, 4, ... (the first group
    // the tallest).
    WORD BoxGroups(const std::vector<int>& counts)
    {
        const WORD network = NewNetwork(PD_LANG_LAD);
        auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(m_Pou, network));
        EXPECT_NE(pNetwork, nullptr);
        auto put =
            [&](int row, int col, WORD id, GRID_GRAPHIC kind, GRID_VERTICAL links, LONG top, LONG bottom, int output)
        {
            PdCellElement cell;
            GRID_MATRIX_ELEMENT e;
            e.instId = id;
            e.graphic = kind;
            e.vertical = links;
            e.boxTop = top;
            e.boxBottom = bottom;
            cell.SetMatrixElement(e);
            if (output >= 0)
            {
                cell.AddOperand(nullptr);
                for (DWORD byte : {0u, 2u})
                {
                    ADDRESS_STRUCT a;
                    a.m_eMode = ADDR_DIRECT;
                    a.m_eArea = AREA_V;
                    a.m_eSize = OPSIZE_WORD;
                    a.m_ulOffset = byte;
                    const PdAddressOperand word(a);
                    cell.AddOperand(&word);
                }
                cell.AddOperand(nullptr);
                ADDRESS_STRUCT out;
                out.m_eMode = ADDR_DIRECT;
                out.m_eArea = AREA_V;
                out.m_eSize = OPSIZE_WORD;
                out.m_ulOffset = static_cast<DWORD>(100 + output * 2);
                const PdAddressOperand result(out);
                cell.AddOperand(&result);
            }
            if (!pNetwork->GetElements().InsertAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell))
                pNetwork->GetElements().ReplaceAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell);
        };
        const int tallest = 2 * counts.front() - 2;
        auto linksAt = [](int row, int last) -> GRID_VERTICAL { return row == 0 ? 2 : row == last ? 1 : 3; };
        put(0, 0, 20, CONTACT, 2, 0, 0, -1);
        for (int row = 1; row <= tallest; ++row)
            put(row, 0, 0, NO_ELEMENT, linksAt(row, tallest), 0, 0, -1);
        int output = 0;
        for (size_t group = 0; group < counts.size(); ++group)
        {
            const int boxCol = 1 + 2 * static_cast<int>(group);
            const int last = 2 * counts[group] - 2;
            for (int row = 0; row <= last + 1; ++row)
            {
                if (row % 2 == 0)
                {
                    put(row, boxCol, 345, BOX_POWER, 0, 2, 0, output++);
                    put(row, boxCol + 1, 1, HORIZONTAL, linksAt(row, last), 0, 0, -1);
                }
                else
                {
                    put(row, boxCol, 345, BOX_NO_POWER, 0, 0, 6, -1);
                    if (row < last)
                        put(row, boxCol + 1, 0, NO_ELEMENT, 3, 0, 0, -1);
                }
            }
        }
        const int coilCol = 1 + 2 * static_cast<int>(counts.size());
        put(0, coilCol, 27, COIL, 0, 0, 0, -1);
        const PdAddressOperand q = BitOf(AREA_Q, 0, 0);
        pNetwork->GetElement(0, static_cast<WORD>(coilCol))->AddOperand(&q);
        const PdAddressOperand i = BitOf(AREA_I, 0, 0);
        pNetwork->GetElement(0, 0)->AddOperand(&i);
        return network;
    }

    // The local bits that the code assigns.
    std::set<DWORD> AssignedLocalBits(WORD network)
    {
        std::set<DWORD> bits;
        const PdInstructionList list = Instructions(network);
        for (int k = 0; k < list.GetSize(); ++k)
        {
            const CBaseOperand* pOperand = nullptr;
            list[k].GetOperandAt(0, pOperand);
            const CAddressOperand* p = CAddressOperand::From(pOperand);
            if (list[k].GetID() == 532 && p != nullptr && p->GetMemoryArea() == AREA_L)
                bits.insert(p->GetOffset());
        }
        return bits;
    }
};

// The scratch bits are L63.7 down to L60.1, all 31 of them: the network that needs the
// last one compiles, one that needs a 32nd fails without touching L60.0.
TEST_F(PdZelLADScratchBoundTest, EveryScratchBitDownToL60Point1IsUsable)
{
    int needed = 0;
    for (const std::vector<int>& counts : {std::vector<int>{16, 16, 2}, std::vector<int>{16, 16, 3}})
    {
        const WORD network = BoxGroups(counts);
        int errors = -1;
        int size = 0;
        LOG_ClearEvents();
        ASSERT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        if (needed == 0)
        {
            ASSERT_EQ(errors, 0) << (Events().empty() ? "" : Events().back().text);
            const std::set<DWORD> bits = AssignedLocalBits(network);
            EXPECT_EQ(bits.size(), 31u);
            EXPECT_EQ(*bits.begin(), 60u * 8 + 1);
            EXPECT_EQ(*bits.rbegin(), 63u * 8 + 7);
            needed = static_cast<int>(bits.size());
            continue;
        }
        EXPECT_GE(errors, 1);
        const auto events = Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().code, SC_NC_SCRATCH_EXHAUSTED) << events.back().text;
        EXPECT_EQ(Instructions(network).GetSize(), 0);
    }
}

// Operand checks kept from one network to the next of a compile pass hold only while the
// pass keeps what it learnt: a change of the controller type in the middle of the pass
// checks the same contact again, against the new device's memory.
class PdZelLADPassCheckTest : public DeviceProfileTest
{
protected:
    // The V memory of a controller type, in bytes.
    static LONG VBytes(const char* type, const char* version)
    {
        EXPECT_EQ(g_pProject->SetDeviceIDs(type, version), S_OK);
        LONG size = 0;
        EXPECT_EQ(g_pProject->GetProjectProfile()->GetMemoryLimits(5, &size), S_OK);
        return size;
    }

    // The compile's errors, and whether one was the address beyond the device.
    int Compile(WORD network, bool& beyond)
    {
        LOG_ClearEvents();
        int errors = -1;
        int size = 0;
        EXPECT_EQ(g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        beyond = false;
        for (const auto& event : Events())
            beyond = beyond || event.code == SC_NC_ADDRESS_RANGE;
        return errors;
    }
};

TEST_F(PdZelLADPassCheckTest, AChangeOfControllerInThePassChecksTheOperandsAgain)
{
    const LONG small = VBytes("CPU K0", "01.00");
    const LONG large = VBytes("CPU M3P", "02.01");
    ASSERT_GT(small, 0);
    ASSERT_GT(large, small);
    // A contact on the first V byte the smaller controller lacks, in three networks.
    LadCell contact = Contact(0, 0, 0);
    contact.area = AREA_V;
    contact.byte = static_cast<DWORD>(small);
    std::vector<WORD> networks;
    for (int n = 0; n < 3; ++n)
    {
        networks.push_back(NewNetwork(PD_LANG_LAD));
        Draw(networks.back(), {contact, Coil(0, 1, n)});
    }
    const PdInstructionList::CompilePassScope pass;
    bool beyond = true;
    EXPECT_EQ(Compile(networks[0], beyond), 0);
    EXPECT_FALSE(beyond);
    ASSERT_EQ(g_pProject->SetDeviceIDs("CPU K0", "01.00"), S_OK);
    EXPECT_GE(Compile(networks[1], beyond), 1);
    EXPECT_TRUE(beyond);
    // Kept over the pass from here on, the check still refuses the contact.
    EXPECT_GE(Compile(networks[2], beyond), 1);
    EXPECT_TRUE(beyond);
    ASSERT_EQ(g_pProject->SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    EXPECT_EQ(Compile(networks[1], beyond), 0);
    EXPECT_FALSE(beyond);
}

// The server answers kept from one network to the next of a compile pass (whether an id
// is overloaded, the native id of a contact or coil) hold only while the pass keeps what it
// learnt: opcode support taken away in the middle of the pass refuses the same network's
// contact and coil, and given back compiles them again.
class PdZelLADPassAnswerTest : public PdZelLADPassCheckTest
{
protected:
    // Opcode support of a controller that executes all or none of the instructions.
    class Opcodes final : public ZelComObject<Opcodes, IDeviceZelOpcode>
    {
    public:
        bool m_bAll = true;
        HRESULT IsOpcodeSupported(LONG, BOOL* supported) override
        {
            *supported = m_bAll ? TRUE : FALSE;
            return S_OK;
        }
        HRESULT IsENOSupported(BOOL* supported) override
        {
            *supported = TRUE;
            return S_OK;
        }
    };

    LONG Support(bool all)
    {
        CComPtr<IDeviceZelOpcode> pOpcodes;
        EXPECT_EQ(ZelCreateInstance<Opcodes>(IDeviceZelOpcode::iid, reinterpret_cast<void**>(&pOpcodes)), S_OK);
        static_cast<Opcodes*>(pOpcodes.p)->m_bAll = all;
        return g_pProject->UpdateOpcodeSupport(pOpcodes);
    }
};

TEST_F(PdZelLADPassAnswerTest, AChangeOfOpcodeSupportInThePassAsksTheServerAgain)
{
    std::vector<WORD> networks;
    for (int n = 0; n < 3; ++n)
    {
        networks.push_back(NewNetwork(PD_LANG_LAD));
        Draw(networks.back(), {Contact(0, 0, n), Coil(0, 1, n)});
    }
    const PdInstructionList::CompilePassScope pass;
    bool beyond = false;
    ASSERT_EQ(Support(true), S_OK);
    EXPECT_EQ(Compile(networks[0], beyond), 0);
    EXPECT_EQ(Compile(networks[1], beyond), 0);
    ASSERT_EQ(Support(false), S_OK);
    EXPECT_GE(Compile(networks[1], beyond), 1);
    EXPECT_GE(Compile(networks[2], beyond), 1);
    ASSERT_EQ(Support(true), S_OK);
    EXPECT_EQ(Compile(networks[2], beyond), 0);
    EXPECT_EQ(Compile(networks[0], beyond), 0);
}

} // namespace
