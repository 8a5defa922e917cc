// Tests of the block-diagram network manager: box creation and layout, box inputs, ticks,
// columns, blocking resolution, the element clipboard and undo, against the real signature
// server and object managers.
#include "FbdFixture.h"

#include <Datawarden/PdElementClipboard.h>
#include <com/Bstr.h>
#include <win/CodePage.h>

#include <cstdio>
#include <random>

namespace
{

using namespace fbdtest;

[[maybe_unused]] std::pair<int, int> P(int row, int column)
{
    return {row, column};
}

COperand Symbol(const char* name)
{
    VARIABLE_STRUCT variable;
    variable.m_eKind = ADDR_DIRECT;
    variable.m_strName = name;
    COperand operand;
    operand.SetVariable(variable);
    return operand;
}

TEST_F(FbdTest, AndBoxInAnEmptyNetworkGetsATitleRowAndAnOperandPerPin)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(Place(0, 0, ID_AND2), 0);
    // Row 0 and column 0 of an empty network move to (1, 1): the title row and the input
    // operands need room.
    EXPECT_EQ(m_Placed, GridCell(1, 1));
    auto cells = Cells();
    ASSERT_EQ(cells.count(P(0, 1)), 1u);
    EXPECT_EQ(cells[P(0, 1)].eGraphic, BOX_NO_POWER);
    EXPECT_EQ(cells[P(0, 1)].eBoxTop, 2);
    EXPECT_STREQ(cells[P(0, 1)].aRegions[0].szText1, "AND");
    EXPECT_EQ(cells[P(1, 1)].eGraphic, BOX_POWER);
    EXPECT_EQ(cells[P(2, 1)].eGraphic, BOX_POWER);
    EXPECT_EQ(cells[P(2, 1)].eBoxBottom, 3);
    EXPECT_STREQ(cells[P(1, 1)].aRegions[0].szText1, "IN1");
    EXPECT_STREQ(cells[P(1, 1)].aRegions[0].szText2, "OUT");
    EXPECT_STREQ(cells[P(2, 1)].aRegions[0].szText1, "IN2");
    EXPECT_EQ(cells[P(2, 1)].aRegions[0].eTick2, 0);
    for (const auto& [at, cell] : cells)
        EXPECT_EQ(cell.wInstId, ID_AND2) << at.first << "," << at.second;
    // Every pin has its operand, the Boolean ones too.
    EXPECT_EQ(Operands(1, 1).size(), 3u);
    // Cell queries on the new box.
    GRID_CELL_LOCATION main;
    ASSERT_EQ(g_FbdDataMgr.GetInstCell(GridCell(0, 1), main), 0);
    EXPECT_EQ(main, GridCell(1, 1));
    ASSERT_EQ(g_FbdDataMgr.GetInstCell(GridCell(2, 0), main), 0);
    EXPECT_EQ(main, GridCell(1, 1));
    ASSERT_EQ(g_FbdDataMgr.GetInstCell(GridCell(1, 2), main), 0);
    EXPECT_EQ(main, GridCell(1, 1));
    EXPECT_EQ(g_FbdDataMgr.GetInstCell(GridCell(2, 2), main), SC_LAD_NO_SPINE);
    FBD_PROVIDER_TYPE provider = 0;
    FBD_CONSUMER_TYPE consumer = 0;
    ASSERT_EQ(g_FbdDataMgr.GetCellPowerInfo(1, 1, provider, consumer), 0);
    EXPECT_EQ(provider, 1);
    EXPECT_EQ(consumer, 0);
    ASSERT_EQ(g_FbdDataMgr.GetCellPowerInfo(5, 5, provider, consumer), 0);
    EXPECT_EQ(provider, 2);
    EXPECT_EQ(consumer, 1);
    GRID_CELL_LOCATION location;
    ASSERT_EQ(g_FbdDataMgr.GetOperandLocation(1, 1, 2, location), 0);
    EXPECT_EQ(location, GridCell(1, 2));
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(), before);
}

// The figure of the issue: an AND box grown to three inputs, its second input negated,
// copied and pasted into another network with the marks and operands, then shrunk again.
TEST_F(FbdTest, GrownAndBoxCopiedWithNegationAndOperandsThenShrunk)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    int bCanAdd = 0;
    int bCanRemove = 0;
    ASSERT_EQ(g_FbdDataMgr.CanAddRemoveInputParameter(m_PouId, 0, box, bCanAdd, bCanRemove), 0);
    EXPECT_EQ(bCanAdd, 1);
    EXPECT_EQ(bCanRemove, 0); // only at the bottom row
    ASSERT_EQ(g_FbdDataMgr.AddInputParameter(m_PouId, 0, box, &m_Cursor, &m_Rect), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column)].wInstId, ID_AND3);
    EXPECT_STREQ(cells[P(box.row - 1, box.column)].aRegions[0].szText1, "AND");
    EXPECT_EQ(cells[P(box.row + 2, box.column)].eBoxBottom, 3);
    EXPECT_EQ(cells[P(box.row + 1, box.column)].eBoxBottom, 0);
    EXPECT_STREQ(cells[P(box.row + 2, box.column)].aRegions[0].szText1, "IN3");
    ASSERT_EQ(Operands(box.row, box.column).size(), 4u);

    // Operands typed by the user, and the second input negated.
    const char* names[] = {"Start", "Enable", "Spare", "Motor"};
    const GRID_CELL_LOCATION operandCells[] = {GridCell(box.row, box.column - 1), GridCell(box.row + 1, box.column - 1),
                                               GridCell(box.row + 2, box.column - 1), GridCell(box.row, box.column + 1)};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, operandCells[i], Symbol(names[i])), 0) << i;
    int bNegate = 0;
    int bImmediate = 0;
    ASSERT_EQ(g_FbdDataMgr.CanToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_ALIGN_LEFT, &bNegate,
                                         &bImmediate),
              0);
    EXPECT_EQ(bNegate, 1);
    EXPECT_EQ(bImmediate, 1);
    ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT),
              0);
    EXPECT_EQ(Cells()[P(box.row + 1, box.column)].aRegions[0].eTick1, GRID_TICK_NEGATION);
    // Outputs are not negated.
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, box, GRID_TICK_NEGATION, GRID_ALIGN_RIGHT), ZelResult(0xA00001FA));

    ASSERT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, GridCell(box.row + 2, box.column)), 0);
    ASSERT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 1, GridCell(3, 3), PD_EDIT_INSERT, &m_Cursor, &m_Rect), 0);
    const GRID_CELL_LOCATION pasted = m_Cursor;
    auto copy = Cells(1);
    ASSERT_EQ(copy.count(P(pasted.row, pasted.column)), 1u);
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].wInstId, ID_AND3);
    EXPECT_STREQ(copy[P(pasted.row - 1, pasted.column)].aRegions[0].szText1, "AND");
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].aRegions[0].eTick1, GRID_TICK_PIN);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].aRegions[0].eTick1, GRID_TICK_NEGATION);
    EXPECT_EQ(copy[P(pasted.row + 2, pasted.column)].aRegions[0].eTick1, GRID_TICK_PIN);
    auto operands = Operands(pasted.row, pasted.column, 1);
    ASSERT_EQ(operands.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(operands[i], Symbol(names[i])) << i;

    // One input fewer: the id, the title and the operands of the two-input box.
    ASSERT_EQ(g_FbdDataMgr.CanAddRemoveInputParameter(m_PouId, 1, GridCell(pasted.row + 2, pasted.column), bCanAdd,
                                                      bCanRemove),
              0);
    EXPECT_EQ(bCanRemove, 1);
    ASSERT_EQ(g_FbdDataMgr.RemoveInputParameter(m_PouId, 1, GridCell(pasted.row + 2, pasted.column), &m_Cursor,
                                                &m_Rect),
              0);
    copy = Cells(1);
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].wInstId, ID_AND2);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].wInstId, ID_AND2);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].eBoxBottom, 3);
    EXPECT_EQ(copy.count(P(pasted.row + 2, pasted.column)), 0u);
    EXPECT_STREQ(copy[P(pasted.row - 1, pasted.column)].aRegions[0].szText1, "AND");
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].aRegions[0].eTick1, GRID_TICK_NEGATION);
    operands = Operands(pasted.row, pasted.column, 1);
    ASSERT_EQ(operands.size(), 3u);
    EXPECT_EQ(operands[0], Symbol("Start"));
    EXPECT_EQ(operands[1], Symbol("Enable"));
    EXPECT_EQ(operands[2], Symbol("Motor"));
    // The original box is untouched by all this.
    EXPECT_EQ(Cells()[P(box.row, box.column)].wInstId, ID_AND3);
}

} // namespace
