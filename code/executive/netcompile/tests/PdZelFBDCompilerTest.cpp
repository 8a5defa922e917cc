// The block-diagram compiler: drawing mistakes become events at their cell, and the
// network keeps no instructions; the exported compiler object.
#include "FbdPictures.h"
#include "NetcompileFixture.h"

#include <Netcompile/Netcompile.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using namespace nctest;

// Fixture for tests that draw a network in m_Pou and compile it. Compile() runs without the
// redraw; the chain test, which needs the redraw, calls g_FbdCompiler itself.
class PdZelFBDCompilerTest : public NetcompileTest
{
protected:
    // Compiles a drawing; the error count.
    int Compile(WORD network)
    {
        // Starting at -1 makes a compile that leaves the count unset differ from the 0 or more
        // that the callers expect. The status must be 0 even for a faulty drawing: mistakes show
        // in the count and the events, not in the status.
        int errors = -1;
        int size = -1;
        EXPECT_EQ(g_FbdCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        return errors;
    }
};

// Each case stores an old instruction list, draws a faulty picture over it and compiles. The
// compile must count as many errors as it logs events, place them at the listed cells and leave
// the list empty.
TEST_F(PdZelFBDCompilerTest, DrawingMistakesAreEventsAtTheirCellAndLeaveNoInstructions)
{
    struct Mistake
    {
        const char* name;
        std::vector<FbdCell> picture;
        // Compared by position with the logged events, so the order counts: of the two unfinished
        // elements, the one at row 1, column 3 must come before the one at row 4, column 0.
        std::vector<std::pair<LONG, std::pair<int, int>>> events; // code, row and column
    };
    FbdCell unfinished{1, 3, 2, BOX_POWER, 0, 1, 1, 2, 2, {}};
    FbdCell unfinishedToo{4, 0, 3, BOX_POWER, 0, 1, 1, 2, 2, {}};
    // In the vertical case the box at row 0 already feeds the connectors of column 1, and the
    // second box joins them from row 2, so the short circuit is reported at (2, 1). Two separate
    // circuits are a mistake of the network as a whole: the event carries 255 for row and column
    // instead of the place of either circuit.
    const std::vector<Mistake> mistakes = {
        {"two unfinished elements",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, Out(0)), {unfinished, unfinishedToo}}),
         {{SC_NC_UNFINISHED_ELEMENT, {1, 3}}, {SC_NC_UNFINISHED_ELEMENT, {4, 0}}}},
        {"an output wire that leads nowhere",
         Join({LogicBox(2, 1, true, {{In(0)}, {In(1)}}, std::nullopt), {FbdWire(2, 2)}}),
         {{SC_NC_OPEN_CIRCUIT, {2, 2}}}},
        {"a box output left open",
         LogicBox(3, 0, false, {{In(0)}, {In(1)}}, std::nullopt),
         {{SC_NC_OPEN_CIRCUIT, {3, 0}}}},
        {"a wire in column 0",
         Join({{FbdWire(0, 0)}, LogicBox(0, 1, true, {{}, {In(1)}}, Out(0))}),
         {{SC_NC_OPEN_CIRCUIT, {0, 0}}}},
        {"a second source on a vertical",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
               LogicBox(2, 0, true, {{In(2)}, {In(3)}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 3), FbdWire(2, 1, 1)},
               LogicBox(0, 2, true, {{}, {In(4)}}, Out(0))}),
         {{SC_NC_SHORT_CIRCUIT, {2, 1}}}},
        {"two separate circuits",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, Out(0)), LogicBox(2, 0, true, {{In(2)}, {In(3)}}, Out(1))}),
         {{SC_NC_BAD_STRUCTURE, {255, 255}}}},
    };
    for (const Mistake& m : mistakes)
    {
        SCOPED_TRACE(m.name);
        // Drops what the previous case logged, so that the count below covers this compile alone.
        LOG_ClearEvents();
        const WORD network = NewNetwork(PD_LANG_FBD);
        // An earlier compile's instructions must go.
        PdInstructionList old(g_pProject);
        // One load of I0.0 stands for the earlier code. Without it the final check for an empty
        // list would also pass for a compiler that never clears a network's instructions when it
        // finds a mistake.
        PdInstruction load(g_pProject);
        load.SetID(NC_ID_LD);
        const PdAddressOperand bit = BitOf(AREA_I, 0, 0);
        load.AddOperand(&bit);
        old.Add(load);
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
        DrawFbd(m_Pou, network, m.picture);

        EXPECT_EQ(Compile(network), static_cast<int>(m.events.size()));
        const auto events = Events();
        // Must stop here on a mismatch, because the loop indexes both vectors with the same i.
        ASSERT_EQ(events.size(), m.events.size());
        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].code, m.events[i].first);
            EXPECT_EQ(events[i].row, m.events[i].second.first);
            EXPECT_EQ(events[i].col, m.events[i].second.second);
            EXPECT_EQ(events[i].network, network);
            EXPECT_FALSE(events[i].text.empty());
        }
        EXPECT_EQ(Instructions(network).GetSize(), 0);
    }
}

// A network without cells is no mistake: the count is 0 and nothing is logged, although the list
// is as empty as after a faulty drawing.
TEST_F(PdZelFBDCompilerTest, AnEmptyNetworkCompilesToNoInstructions)
{
    const WORD network = NewNetwork(PD_LANG_FBD);
    EXPECT_EQ(Compile(network), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

// A chain of AND and OR boxes across the whole grid compiles, but its list needs more columns than the
// grid has when it is drawn back (each box's operand takes a column of its own): the compile
// that draws back (as Compile All does) puts the network back as it was, and the network
// keeps the code, the same code a compile without the redraw stores over it.
TEST_F(PdZelFBDCompilerTest, AChainAcrossTheGridKeepsItsCodeWhenItCannotBeDrawnBack)
{
    std::vector<FbdCell> cells;
    // Thirty boxes fill columns 0 to 29, AND in even columns and OR in odd ones. The box in column
    // 0 has two operands of its own; each later one takes its first input from the box to its
    // left. The second operand cycles through inputs 1 to 8, so column 9 uses In(2).
    for (int col = 0; col < 30; ++col)
    {
        const auto box =
            LogicBox(0, col, col % 2 == 0,
                     {{col == 0 ? std::optional<FbdBit>(In(0)) : std::nullopt}, {In(col % 8 + 1)}}, std::nullopt);
        cells.insert(cells.end(), box.begin(), box.end());
    }
    cells.push_back(Assign(0, 30, Out(0)));
    const WORD network = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, network, cells);
    const std::vector<std::string> drawing = FbdPicture(m_Pou, network);
    // Taken before the compile. The stored form covers the instructions as well as the picture, so
    // later it must differ while the picture stays equal.
    const std::vector<BYTE> stored = StoredForm(network);

    int errors = -1;
    int size = -1;
    m_PouMgr.FlushUndo(m_Pou);
    ASSERT_EQ(g_FbdCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
    // A list that cannot be drawn back is not an error of the drawing: the count stays 0 and the
    // status stays 0.
    EXPECT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text);
    EXPECT_EQ(FbdPicture(m_Pou, network), drawing);
    const std::vector<WORD> code = Ids(Instructions(network));
    // One load, one AND or OR for each of the 30 boxes and the assignment: 1 + 30 + 1 = 32.
    ASSERT_EQ(code.size(), 32u);
    EXPECT_EQ(code.front(), NC_ID_LD);
    EXPECT_EQ(code.back(), NC_ID_ASSIGN);
    EXPECT_NE(StoredForm(network), stored) << "the code is kept";

    // Compiled again without the redraw, over the code it keeps: the same list.
    ASSERT_EQ(g_FbdCompiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(Ids(Instructions(network)), code);
    EXPECT_EQ(FbdPicture(m_Pou, network), drawing);
}

TEST_F(PdZelFBDCompilerTest, AnImmediateInputOutsideTheInputsIsRefusedAtTheBox)
{
    auto box = LogicBox(1, 0, true, {{Out(4)}, {In(1)}}, Out(0));
    // Makes the first pin immediate, which is allowed on an input but not on the output Out(4) it
    // holds here. The event must name the box's own cell, row 1 and column 0, where LogicBox
    // placed it.
    box[0].inPin = 3;
    const WORD network = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, network, box);
    EXPECT_EQ(Compile(network), 1);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SC_NC_IMMEDIATE_AREA);
    EXPECT_EQ(events[0].row, 1);
    EXPECT_EQ(events[0].col, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);

    // The same pin on an input compiles to the immediate load.
    box[0].operands[0] = In(4);
    const WORD good = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, good, box);
    LOG_ClearEvents();
    EXPECT_EQ(Compile(good), 0);
    // The immediate pin gives the load 516, the second input keeps its plain AND 511, and 532
    // assigns the result.
    EXPECT_EQ(Ids(Instructions(good)), (std::vector<WORD>{516, 511, 532}));
}

// An OR box in column 1 has a bit on its first input and a compare box in column 0 feeding its
// second. The compare must be folded into one OR instruction instead of being loaded on its own
// and joined.
TEST_F(PdZelFBDCompilerTest, ACompareIntoASecondInputTakesItsOrForm)
{
    auto byteOf = [](DWORD byte)
    {
        ADDRESS_STRUCT a;
        a.m_eMode = ADDR_DIRECT;
        a.m_eArea = AREA_I;
        a.m_eSize = OPSIZE_BYTE;
        a.m_ulOffset = byte;
        return PdAddressOperand(a);
    };
    const WORD network = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, network, Join({LogicBox(0, 1, false, {{In(0)}, {}}, Out(0), 1)}));
    // The compare box (byte equal) on rows 2 and 3 of column 0.
    auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(m_Pou, network));
    // The pointer form of the cast yields null for a network that is not made of cells, so the
    // test can end here before pNetwork is used below.
    ASSERT_NE(pNetwork, nullptr);
    // A box two rows high is two cells: row 2 is the top and carries the power output, row 3 is
    // the bottom and carries none.
    for (int row = 2; row <= 3; ++row)
    {
        PdCellElement cell;
        GRID_MATRIX_ELEMENT e;
        e.instId = 210;
        e.graphic = row == 2 ? BOX_POWER : BOX_NO_POWER;
        e.boxTop = row == 2 ? 1 : 0;
        e.boxBottom = row == 3 ? 1 : 0;
        e.regions[0].tick2 = row == 2 ? 2 : 0;
        cell.SetMatrixElement(e);
        // The operands hang on the top cell alone: input bytes 1 and 2, then a third slot left
        // empty.
        if (row == 2)
        {
            const PdAddressOperand first = byteOf(1);
            const PdAddressOperand second = byteOf(2);
            cell.AddOperand(&first);
            cell.AddOperand(&second);
            cell.AddOperand(nullptr);
        }
        ASSERT_TRUE(pNetwork->GetElements().InsertAt(static_cast<WORD>(row), 0, &cell));
    }
    EXPECT_EQ(Compile(network), 0) << (Events().empty() ? "" : Events()[0].text);
    // 510 loads In(0), 572 is the compare in its OR form and 532 assigns. There is no second load
    // and no OLD (528).
    EXPECT_EQ(Ids(Instructions(network)), (std::vector<WORD>{510, 572, 532}));
}

// The graph turns a junction's cells into wires and branches as it goes: the network's own
// cells stay as they were drawn, so that a second compile finds the same picture.
TEST_F(PdZelFBDCompilerTest, AJunctionLeavesTheNetworksCellsAsDrawn)
{
    struct Junction
    {
        const char* name;
        std::vector<FbdCell> picture;
    };
    // In both pictures one box output enters column 1 and runs down its connectors: to boxes at
    // rows 0 and 2 in the first, and on to an assignment at row 4 in the second.
    const std::vector<Junction> junctions = {
        {"a branch into two boxes", Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
                                          {FbdWire(0, 1, 2), Connector(1, 1, 3), Connector(2, 1, 1)},
                                          LogicBox(0, 2, true, {{}, {In(2)}}, Out(0)),
                                          LogicBox(2, 2, false, {{std::nullopt, true}, {In(3)}}, Out(1))})},
        {"a branch into two boxes and an assignment",
         Join({LogicBox(0, 0, false, {{In(0)}, {In(1)}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 3), Connector(2, 1, 3), Connector(3, 1, 3), Connector(4, 1, 1)},
               LogicBox(0, 2, true, {{}, {In(2)}}, Out(0)),
               LogicBox(2, 2, true, {{}, {In(3)}}, Out(1)),
               {Assign(4, 2, Out(2))}})},
    };
    // Serializes the cells alone. StoredForm() would not do here, since it also changes when the
    // compile stores new instructions.
    const auto cellsStored = [this](WORD network)
    {
        auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(m_Pou, network));
        CCompMemFile file;
        if (pNetwork != nullptr)
            pNetwork->GetElements().Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        // Storing leaves the position at the end of the file, so it has to go back before the
        // bytes can be read.
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    for (const Junction& junction : junctions)
    {
        SCOPED_TRACE(junction.name);
        const WORD network = NewNetwork(PD_LANG_FBD);
        DrawFbd(m_Pou, network, junction.picture);
        const std::vector<BYTE> drawn = cellsStored(network);
        const std::vector<std::string> picture = FbdPicture(m_Pou, network);
        ASSERT_EQ(Compile(network), 0) << (Events().empty() ? "" : Events()[0].text);
        const std::vector<WORD> code = Ids(Instructions(network));
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(cellsStored(network), drawn);
        EXPECT_EQ(FbdPicture(m_Pou, network), picture);
        // The second run starts from the cells the first one left. A wire or branch written back
        // into them could give another list, even if the picture still looked the same.
        ASSERT_EQ(Compile(network), 0) << (Events().empty() ? "" : Events()[0].text);
        EXPECT_EQ(Ids(Instructions(network)), code);
        EXPECT_EQ(cellsStored(network), drawn);
    }
}

TEST(FbdFlowListTest, FlowsArePlacedByTheirPositionRules)
{
    // The nodes have no element; the list is checked by node address alone.
    CircuitNode a(nullptr), b(nullptr), c(nullptr), d(nullptr);
    FlowList flows;
    EXPECT_EQ(flows.AddFlowAt(0, &a), 0);  // at the count: appended
    EXPECT_EQ(flows.AddFlowAt(-1, &b), 0); // -1: in front
    EXPECT_EQ(flows.AddFlowAt(0, &c), 1);  // directly after position 0
    // The flow goes to position + 1 = 6. The list held three flows, so slots 3 to 5 are filled
    // with null and the size becomes 7.
    EXPECT_EQ(flows.AddFlowAt(5, &d), 6);  // past the end: empty slots, then the flow
    ASSERT_EQ(flows.GetSize(), 7);
    EXPECT_EQ(flows.GetAt(0)->GetNode(), &b);
    EXPECT_EQ(flows.GetAt(1)->GetNode(), &c);
    EXPECT_EQ(flows.GetAt(2)->GetNode(), &a);
    EXPECT_EQ(flows.GetAt(3), nullptr);
    EXPECT_EQ(flows.FindFlow(&d), 6);
    // Turns the flow of a at position 2 into a second flow of d. FindFlow and RemoveFlow both take
    // the last match, so position 6 goes first and position 2 is found next.
    flows.UpdateFlow(&a, &d);
    EXPECT_EQ(flows.FindFlow(&d), 6); // the last one
    flows.RemoveFlow(&d);
    EXPECT_EQ(flows.FindFlow(&d), 2);
    FlowList other;
    other.AddFlow(&a);
    other.AddFlow(&b);
    // Inserts the flows of other at position 1 in their order and empties it: b, c becomes b, a,
    // b, c.
    flows.MoveTo(1, other);
    EXPECT_EQ(other.GetSize(), 0);
    EXPECT_EQ(flows.GetAt(1)->GetNode(), &a);
    EXPECT_EQ(flows.GetAt(2)->GetNode(), &b);
    EXPECT_EQ(flows.GetAt(3)->GetNode(), &c);
}

// Removed flows and nodes are kept for the next graph: one used again starts empty.
TEST(FbdFlowListTest, AFlowOrNodeUsedAgainStartsEmpty)
{
    const PdAddressOperand operand;
    // Sets each field that expectEmpty checks to something other than its empty value, so that a
    // field not reset on reuse shows up. An empty row is -1, because 0 is a real row.
    auto fill = [&](Flow& flow, CircuitNode* pNode)
    {
        flow.m_pNode = pNode;
        flow.m_pOperand = &operand;
        flow.m_nPinKind = 3;
        flow.m_nRow = 4;
        flow.m_Code.push_back(FBD_CODE_ITEM{std::make_unique<PdInstruction>(nullptr), 1, 2});
    };
    auto expectEmpty = [](const Flow* pFlow)
    {
        ASSERT_NE(pFlow, nullptr);
        EXPECT_EQ(pFlow->GetNode(), nullptr);
        EXPECT_EQ(pFlow->m_pOperand, nullptr);
        EXPECT_EQ(pFlow->m_nPinKind, 0);
        EXPECT_EQ(pFlow->m_nRow, -1);
        EXPECT_TRUE(pFlow->m_Code.empty());
    };
    CircuitNode a(nullptr);
    FlowList flows;
    fill(*flows.PutNew(0), &a);
    fill(*flows.PutNew(1), &a);
    flows.RemoveAt(0);
    fill(*flows.PutNew(0), &a); // in place of the one there
    expectEmpty(flows.PutNew(0));
    fill(*flows.PutNew(0), &a);
    flows.Clean();
    // PutNew past the end of the cleaned list leaves the slots before it null, so position 0 holds
    // no flow, not an empty one.
    expectEmpty(flows.PutNew(2));
    EXPECT_EQ(flows.GetAt(0), nullptr);
    expectEmpty(flows.GetAt(flows.AddFlowAt(0, nullptr)));
    expectEmpty(flows.GetAt(flows.AddFlow(nullptr)));

    PdCellElement first;
    PdCellElement second;
    CircuitNodeList nodes;
    nodes.AddNode(&first);
    CircuitNode* pUsed = nodes.GetAt(0);
    // Fills both flow lists and the node's own code before the removal. From RemoveNode on, pUsed
    // must not be used: the list may hand the same node out again for another cell.
    fill(*pUsed->m_In.PutNew(0), pUsed);
    fill(*pUsed->m_Out.PutNew(1), pUsed);
    pUsed->m_Code.push_back(FBD_CODE_ITEM{std::make_unique<PdInstruction>(nullptr), -1, -1});
    nodes.RemoveNode(pUsed);
    EXPECT_EQ(nodes.GetSize(), 0);
    nodes.AddNode(&second);
    ASSERT_EQ(nodes.GetSize(), 1);
    const CircuitNode* pAgain = nodes.GetAt(0);
    EXPECT_EQ(pAgain->Element(), &second);
    EXPECT_EQ(pAgain->m_In.GetSize(), 0);
    EXPECT_EQ(pAgain->m_Out.GetSize(), 0);
    EXPECT_TRUE(pAgain->m_Code.empty());
    EXPECT_EQ(nodes.FindNode(static_cast<int>(second.Row()), static_cast<int>(second.Col())), pAgain);
}

// The node list against a plain list of the same steps: removals at the front, in the first
// half, in the second half and at the back, appends and insertions after a position, then
// the list emptied and filled again. The order, each node's position and the lookup by place
// follow every step.
TEST(CircuitNodeListTest, RemovalsAndInsertionsAnywhereKeepTheOrderOfTheOthers)
{
    std::vector<PdCellElement> cells(16);
    // Four cells to a row: cell 6 lies at row 1, column 2. Distinct places let the lookup by row
    // and column tell the cells apart.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].SetRowCol(static_cast<WORD>(i / 4), static_cast<WORD>(i % 4));
    CircuitNodeList nodes;
    std::vector<const PdCellElement*> model;
    // An ASSERT in here leaves the lambda, not the test, so the later steps still run.
    const auto expectSame = [&](const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(nodes.GetSize(), static_cast<int>(model.size()));
        for (int i = 0; i < nodes.GetSize(); ++i)
        {
            ASSERT_NE(nodes.GetAt(i), nullptr);
            EXPECT_EQ(nodes.GetAt(i)->Element(), model[static_cast<size_t>(i)]) << "at " << i;
            EXPECT_EQ(nodes.FindNode(nodes.GetAt(i)), i);
            EXPECT_EQ(nodes.FindNode(nodes.GetAt(i), i), i);
        }
        EXPECT_EQ(nodes.GetAt(-1), nullptr);
        EXPECT_EQ(nodes.GetAt(nodes.GetSize()), nullptr);
        // Goes through the unlisted cells too: after a removal the lookup by place must give null
        // for that cell.
        for (const PdCellElement& cell : cells)
        {
            const bool listed = std::find(model.begin(), model.end(), &cell) != model.end();
            const CircuitNode* pAt = nodes.FindNode(static_cast<int>(cell.Row()), static_cast<int>(cell.Col()));
            EXPECT_EQ(pAt != nullptr, listed) << "cell " << cell.Row() << "," << cell.Col();
            if (pAt != nullptr)
            {
                EXPECT_EQ(pAt->Element(), &cell);
            }
        }
    };
    const auto add = [&](size_t cell)
    {
        nodes.AddNode(&cells[cell]);
        model.push_back(&cells[cell]);
    };
    const auto remove = [&](int index)
    {
        nodes.RemoveNode(nodes.GetAt(index), index);
        model.erase(model.begin() + index);
    };
    const auto insertAfter = [&](int position, size_t cell)
    {
        const int at = nodes.AddNodeAt(position, std::make_unique<CircuitNode>(&cells[cell]));
        // The node lands after the given position, or at the end if that lies beyond it: with 7
        // nodes, position 10 gives min(11, 7) = 7. Unlike FlowList, no empty slots are added.
        const size_t expected = std::min(static_cast<size_t>(position + 1), model.size());
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(expected), &cells[cell]);
        EXPECT_EQ(at, static_cast<int>(expected));
    };

    for (size_t i = 0; i < 10; ++i)
        add(i);
    expectSame("filled");
    struct Step
    {
        const char* name;
        int index;
    };
    for (const Step& step : {Step{"the first", 0}, Step{"the first again", 0}, Step{"in the first half", 2},
                             Step{"in the second half", 5}, Step{"the last", -1}, Step{"the middle", -2}})
    {
        // -1 and -2 stand for the last and the middle node. They are worked out here because each
        // removal shortens the list: with five nodes left, the middle is position 2.
        remove(step.index == -1 ? nodes.GetSize() - 1 : step.index == -2 ? nodes.GetSize() / 2 : step.index);
        expectSame(step.name);
    }
    add(10);
    expectSame("appended after the removals");
    insertAfter(0, 11);
    expectSame("inserted after the first");
    insertAfter(nodes.GetSize() - 2, 12);
    expectSame("inserted before the last");
    insertAfter(nodes.GetSize() + 3, 13);
    expectSame("inserted past the end");
    // A node that is not in the list changes nothing.
    CircuitNode stranger(&cells[15]);
    nodes.RemoveNode(&stranger);
    expectSame("a node not listed");
    while (nodes.GetSize() > 0)
        remove(0);
    expectSame("all removed from the front");
    add(14);
    add(15);
    remove(1);
    expectSame("filled again");
    nodes.Clean();
    model.clear();
    expectSame("cleaned");
    // Cell 3 lies to the right of cell 2 but is added first: the list keeps the order of adding,
    // not of place.
    add(3);
    add(2);
    expectSame("filled after the cleaning");
}

} // namespace
