// Tests of the block-diagram network manager: box creation and layout, box inputs, ticks,
// columns, blocking resolution, the element clipboard and undo, against the real signature
// server and object managers.
#include "FbdFixture.h"

#include <Datawarden/network/PdElementClipboard.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <com/Bstr.h>
#include <texts/Resbroker.h>
#include <win/CodePage.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace
{

using namespace fbdtest;

[[maybe_unused]] std::pair<int, int> P(int row, int column)
{
    return {row, column};
}

// Records what the FBD manager shows while it is alive.
class RecordingMessages final : public PdFbdMessages
{
public:
    RecordingMessages() { m_pBefore = PdSetFbdMessages(this); }
    ~RecordingMessages() override { PdSetFbdMessages(m_pBefore); }
    void Show(const CString& text) override { m_Texts.emplace_back(text.GetString()); }

    std::vector<std::string> m_Texts;
    PdFbdMessages* m_pBefore = nullptr;
};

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
    EXPECT_EQ(cells[P(0, 1)].graphic, BOX_NO_POWER);
    EXPECT_EQ(cells[P(0, 1)].boxTop, 2);
    EXPECT_STREQ(cells[P(0, 1)].regions[0].text1, "AND");
    EXPECT_EQ(cells[P(1, 1)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(2, 1)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(2, 1)].boxBottom, 3);
    EXPECT_STREQ(cells[P(1, 1)].regions[0].text1, "IN1");
    EXPECT_STREQ(cells[P(1, 1)].regions[0].text2, "OUT");
    EXPECT_STREQ(cells[P(2, 1)].regions[0].text1, "IN2");
    EXPECT_EQ(cells[P(2, 1)].regions[0].tick2, 0);
    for (const auto& [at, cell] : cells)
        EXPECT_EQ(cell.instId, ID_AND2) << at.first << "," << at.second;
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

// An undo through the unit's data manager reaches the network the block-diagram manager
// holds open: the box placed is gone from its grid too.
TEST_F(FbdTest, AnUndoneTransactionReachesTheOpenNetwork)
{
    LANGUAGE previous = PD_LANG_NONE;
    ASSERT_EQ(g_PrjDataMgr.GetLang(previous), 0);
    ASSERT_EQ(g_PrjDataMgr.Objects().SetLang(PD_LANG_FBD), 0);
    ASSERT_EQ(Place(0, 0, ID_AND2), 0);
    GRID_CELL_LOCATION main;
    ASSERT_EQ(g_FbdDataMgr.GetInstCell(GridCell(1, 1), main), 0);
    EDT_PATH path;
    path.id = m_PouId;
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(g_PouDataMgr.Undo(path, event), 0);
    EXPECT_NE(g_FbdDataMgr.GetInstCell(GridCell(1, 1), main), 0);
    g_FbdDataMgr.CloseCurrentNetwork();
    g_PrjDataMgr.Objects().SetLang(previous);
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
    EXPECT_EQ(cells[P(box.row, box.column)].instId, ID_AND3);
    EXPECT_STREQ(cells[P(box.row - 1, box.column)].regions[0].text1, "AND");
    EXPECT_EQ(cells[P(box.row + 2, box.column)].boxBottom, 3);
    EXPECT_EQ(cells[P(box.row + 1, box.column)].boxBottom, 0);
    EXPECT_STREQ(cells[P(box.row + 2, box.column)].regions[0].text1, "IN3");
    ASSERT_EQ(Operands(box.row, box.column).size(), 4u);

    // Operands typed by the user, and the second input negated.
    const char* names[] = {"Start", "Enable", "Spare", "Motor"};
    const GRID_CELL_LOCATION operandCells[] = {GridCell(box.row, box.column - 1), GridCell(box.row + 1, box.column - 1),
                                               GridCell(box.row + 2, box.column - 1),
                                               GridCell(box.row, box.column + 1)};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, operandCells[i], Symbol(names[i])), 0) << i;
    int bNegate = 0;
    int bImmediate = 0;
    ASSERT_EQ(g_FbdDataMgr.CanToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_ALIGN_LEFT, &bNegate,
                                         &bImmediate),
              0);
    EXPECT_EQ(bNegate, 1);
    EXPECT_EQ(bImmediate, 1);
    ASSERT_EQ(
        g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT), 0);
    EXPECT_EQ(Cells()[P(box.row + 1, box.column)].regions[0].tick1, GRID_TICK_NEGATION);
    // Outputs are not negated.
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, box, GRID_TICK_NEGATION, GRID_ALIGN_RIGHT), ZelResult(0xA00001FA));

    ASSERT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, GridCell(box.row + 2, box.column)), 0);
    ASSERT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 1, GridCell(3, 3), PD_EDIT_INSERT, &m_Cursor, &m_Rect), 0);
    const GRID_CELL_LOCATION pasted = m_Cursor;
    auto copy = Cells(1);
    ASSERT_EQ(copy.count(P(pasted.row, pasted.column)), 1u);
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].instId, ID_AND3);
    EXPECT_STREQ(copy[P(pasted.row - 1, pasted.column)].regions[0].text1, "AND");
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].regions[0].tick1, GRID_TICK_PIN);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].regions[0].tick1, GRID_TICK_NEGATION);
    EXPECT_EQ(copy[P(pasted.row + 2, pasted.column)].regions[0].tick1, GRID_TICK_PIN);
    auto operands = Operands(pasted.row, pasted.column, 1);
    ASSERT_EQ(operands.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(operands[i], Symbol(names[i])) << i;

    // One input fewer: the id, the title and the operands of the two-input box.
    ASSERT_EQ(g_FbdDataMgr.CanAddRemoveInputParameter(m_PouId, 1, GridCell(pasted.row + 2, pasted.column), bCanAdd,
                                                      bCanRemove),
              0);
    EXPECT_EQ(bCanRemove, 1);
    ASSERT_EQ(
        g_FbdDataMgr.RemoveInputParameter(m_PouId, 1, GridCell(pasted.row + 2, pasted.column), &m_Cursor, &m_Rect), 0);
    copy = Cells(1);
    EXPECT_EQ(copy[P(pasted.row, pasted.column)].instId, ID_AND2);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].instId, ID_AND2);
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].boxBottom, 3);
    EXPECT_EQ(copy.count(P(pasted.row + 2, pasted.column)), 0u);
    EXPECT_STREQ(copy[P(pasted.row - 1, pasted.column)].regions[0].text1, "AND");
    EXPECT_EQ(copy[P(pasted.row + 1, pasted.column)].regions[0].tick1, GRID_TICK_NEGATION);
    operands = Operands(pasted.row, pasted.column, 1);
    ASSERT_EQ(operands.size(), 3u);
    EXPECT_EQ(operands[0], Symbol("Start"));
    EXPECT_EQ(operands[1], Symbol("Enable"));
    EXPECT_EQ(operands[2], Symbol("Motor"));
    // The original box is untouched by all this.
    EXPECT_EQ(Cells()[P(box.row, box.column)].instId, ID_AND3);
}

TEST_F(FbdTest, EditsAreRefusedWhileProgramStatusIsShownAndNullAnswersAreErrors)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    const std::vector<BYTE> before = Stored();
    g_FbdDataMgr.StatusOn();
    EXPECT_EQ(Place(5, 5, ID_OR2), SC_FBD_STATUS_ON);
    EXPECT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 0, 0, 1, 1), SC_FBD_STATUS_ON);
    EXPECT_EQ(g_FbdDataMgr.DeleteColumn(m_PouId, 0, 0, 1, 1, 1), SC_FBD_STATUS_ON);
    EXPECT_EQ(g_FbdDataMgr.AddInputParameter(m_PouId, 0, m_Placed, &m_Cursor, &m_Rect), SC_FBD_STATUS_ON);
    EXPECT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, GridCell(m_Placed.row, m_Placed.column - 1), Symbol("X")),
              SC_FBD_STATUS_ON);
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, m_Placed, GRID_TICK_NEGATION, GRID_ALIGN_LEFT), SC_FBD_STATUS_ON);
    // Neither the copy (the clipboard keeps what it holds) nor the paste.
    m_Clipboard.m_Formats.clear();
    m_Clipboard.m_Formats[PD_CF_FBD_ELEMENT] = {1, 2, 3};
    const auto clipboard = m_Clipboard.m_Formats;
    EXPECT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, box), SC_FBD_STATUS_ON);
    EXPECT_EQ(m_Clipboard.m_Formats, clipboard);
    EXPECT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(6, 6), PD_EDIT_INSERT, &m_Cursor, &m_Rect),
              SC_FBD_STATUS_ON);
    g_FbdDataMgr.StatusOff();
    EXPECT_EQ(Stored(), before);
    // The vertical query writes both answers: without a place for one it is an error, not
    // a write through a null pointer.
    int bCanSet = 0;
    int bHasVertical = 0;
    EXPECT_EQ(g_FbdDataMgr.CanChangeVertical(m_PouId, 0, GridCell(1, 1), nullptr, &bHasVertical), SC_DW_NULL);
    EXPECT_EQ(g_FbdDataMgr.CanChangeVertical(m_PouId, 0, GridCell(1, 1), &bCanSet, nullptr), SC_DW_NULL);
    ASSERT_EQ(g_FbdDataMgr.CanChangeVertical(m_PouId, 0, GridCell(8, 0), &bCanSet, &bHasVertical), 0);
    EXPECT_EQ(bCanSet, 0);
    ASSERT_EQ(g_FbdDataMgr.CanChangeVertical(m_PouId, 0, GridCell(8, 4), &bCanSet, &bHasVertical), 0);
    EXPECT_EQ(bCanSet, 1);
    EXPECT_EQ(bHasVertical, 0);
    ASSERT_EQ(g_FbdDataMgr.CanChangeVertical(m_PouId, 0, box, &bCanSet, &bHasVertical), 0);
    EXPECT_EQ(bCanSet, 0);
    GRID_CELL_LOCATION target = box;
    EXPECT_EQ(g_FbdDataMgr.SetElementInst(m_PouId, 0, target, ID_AND2, 0, 0, nullptr, &m_Rect, 0, 1, 1, 0, 1),
              SC_DW_NULL);
}

TEST_F(FbdTest, AColumnInsertionOutsideTheGridIsRefusedAndOneInsideIsOneUndoStep)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 0, GRID_MAX_ROWS, 1, 1), ZelResult(0xE0000AF5));
    EXPECT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 0, 0, GRID_MAX_COLUMNS, 1), ZelResult(0xE0000AF5));
    EXPECT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 0, 2, 1, 0), 0);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 0, 2, 1, 1), 0);
    EXPECT_NE(Stored(), before);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, PlacementRefusalsLeaveTheNetworkUnchanged)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const std::vector<BYTE> before = Stored();
    struct Case
    {
        int row;
        int column;
        WORD instId;
        LONG expected;
    };
    const Case cases[] = {
        {0, 5, ID_AND2, ZelResult(0xA0000206)},    // row 0 of a network that is not empty
        {4, 0, ID_AND2, SC_LAD_BOX_IN_COLUMN0},    // a box with inputs needs a column on its left
        {4, 31, ID_AND2, SC_LAD_LAST_COLUMN_BOX},  // no room for the output operand
        {31, 5, ID_AND2, SC_LAD_BOX_LAST_ROW},     // no room below
        {30, 5, ID_COUNTER, SC_LAD_TOO_MANY_ROWS}, // three pin rows from row 30
        {5, 1, 1, ZelResult(0xA00001F4)},          // handled below: a wire at column 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row * 100 + c.column);
        const int column = c.instId == 1 ? 0 : c.column;
        EXPECT_EQ(Place(c.row, column, c.instId), c.expected);
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(Place(5, 31, 1), ZelResult(0xA00001F5));
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, CounterBlockTakesItsInstanceRowAboveAndItsTitleInTheTopRow)
{
    ASSERT_EQ(Place(3, 2, ID_COUNTER), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    auto cells = Cells();
    // CU and R (power flow), PV in; Q and CV (values) out: two power-flow rows, then the
    // value rows, four in all.
    EXPECT_EQ(cells[P(box.row, box.column)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(box.row + 1, box.column)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(box.row + 2, box.column)].graphic, BOX_NO_POWER);
    EXPECT_EQ(cells[P(box.row, box.column)].boxTop, 2);
    EXPECT_EQ(cells[P(box.row + 3, box.column)].boxBottom, 3);
    EXPECT_STREQ(cells[P(box.row + 2, box.column)].regions[0].text2, "Q");
    EXPECT_STREQ(cells[P(box.row, box.column)].regions[0].text2, "CTU");
    EXPECT_STREQ(cells[P(box.row, box.column)].regions[0].text1, "CU");
    EXPECT_STREQ(cells[P(box.row + 2, box.column)].regions[0].text1, "PV");
    EXPECT_EQ(cells.count(P(box.row - 1, box.column)), 0u);
    // The free cell above holds the instance operand (number 0).
    GRID_CELL_LOCATION main;
    ASSERT_EQ(g_FbdDataMgr.GetInstCell(GridCell(box.row - 1, box.column), main), 0);
    EXPECT_EQ(main, box);
    WORD number = 9;
    GRID_ALIGN side = 0;
    ASSERT_EQ(g_FbdDataMgr.GetOperandNumber(GridOperand(box.row - 1, box.column, 0), box, number, side), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(side, GRID_ALIGN_CENTER);
    ASSERT_EQ(g_FbdDataMgr.GetOperandNumber(GridOperand(box.row + 3, box.column + 1, 0), box, number, side), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(side, GRID_ALIGN_RIGHT);
    EXPECT_EQ(g_FbdDataMgr.GetOperandNumber(GridOperand(box.row + 1, box.column + 1, 0), box, number, side),
              SC_LAD_NO_MORE);
    EXPECT_EQ(Operands(box.row, box.column).size(), 6u);
    // A value pin takes no negation.
    EXPECT_EQ(
        g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 2, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT),
        ZelResult(0xA00001FB));
    RecordingMessages messages;
    ASSERT_EQ(g_FbdDataMgr.ValidateNetwork(m_PouId, 0, 1), 0);
    EXPECT_EQ(messages.m_Texts, std::vector<std::string>{"VALID NETWORK \nConfirmed operands: 6"});
    // The block with its operands: the instance row above and a column on each side.
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_FbdDataMgr.SizeVisibleRectangle(m_PouId, 0, GridCell(box.row + 2, box.column), &rect, 1), 0);
    EXPECT_EQ(rect.start.cell, GridCell(box.row - 1, box.column - 1));
    EXPECT_EQ(rect.end.cell, GridCell(box.row + 3, box.column + 1));
    ASSERT_EQ(g_FbdDataMgr.SizeCursor(m_PouId, 0, GridCell(box.row + 2, box.column), &rect, 1), 0);
    EXPECT_EQ(rect.start.cell, box);
    EXPECT_EQ(rect.end.cell, GridCell(box.row + 3, box.column));
}

TEST_F(FbdTest, ABoxOneCellRightOfAnOutputIsWiredToItOrMovedApart)
{
    ASSERT_EQ(Place(1, 1, ID_AND2), 0);
    ASSERT_EQ(m_Placed, GridCell(1, 1));
    // The output still has its placeholder: a wire joins the new box to it, and neither
    // pin keeps an operand.
    ASSERT_EQ(Place(1, 3, ID_OR2), 0);
    EXPECT_EQ(m_Placed, GridCell(1, 3));
    auto cells = Cells();
    EXPECT_EQ(cells[P(1, 2)].graphic, HORIZONTAL);
    EXPECT_EQ(Operands(1, 1).count(2), 0u);
    EXPECT_EQ(Operands(1, 3).count(0), 0u);
    EXPECT_EQ(Operands(1, 3).count(1), 1u);
    ASSERT_EQ(Undo(), 0);
    // A typed output operand is kept: the second box's first input would share its cell,
    // so the cells are moved apart by a column.
    ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, GridCell(1, 2), Symbol("Lamp")), 0);
    ASSERT_EQ(Place(1, 3, ID_OR2), 0);
    EXPECT_EQ(m_Placed, GridCell(1, 4));
    cells = Cells();
    EXPECT_EQ(cells[P(1, 4)].instId, ID_OR2);
    EXPECT_EQ(cells.count(P(1, 2)), 0u);
    EXPECT_EQ(cells.count(P(1, 3)), 0u);
    EXPECT_EQ(Operands(1, 1)[2], Symbol("Lamp"));
    EXPECT_EQ(g_FbdDataMgr.LastBlockingPasses(), 2);
    // A band with nothing blocked: one pass, nothing stored.
    const std::vector<BYTE> before = Stored();
    BYTE tracked = 3;
    ASSERT_EQ(g_FbdDataMgr.ResolveBlocking(0, 40, tracked), 0);
    EXPECT_EQ(g_FbdDataMgr.LastBlockingPasses(), 1);
    EXPECT_EQ(tracked, 3);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(g_FbdDataMgr.ResolveBlocking(32, 40, tracked), SC_LAD_TOO_MANY_COLUMNS);
}

// A box placed on the output operand cell of another touches it: the left box's output
// operand and the new box's first input operand both go, so the two are joined.
TEST_F(FbdTest, ABoxPlacedOnAnOutputTouchesItAndBothPinsLoseTheirOperands)
{
    ASSERT_EQ(Place(1, 1, ID_AND2), 0);
    ASSERT_EQ(Operands(1, 1).count(2), 1u);
    ASSERT_EQ(Place(1, 2, ID_OR2), 0);
    ASSERT_EQ(m_Placed, GridCell(1, 2));
    EXPECT_EQ(Cells()[P(1, 2)].instId, ID_OR2);
    EXPECT_EQ(Operands(1, 1).count(2), 0u);
    EXPECT_EQ(Operands(1, 2).count(0), 0u);
    // The OR box's other pins keep theirs.
    EXPECT_EQ(Operands(1, 2).size(), 2u);
}

TEST_F(FbdTest, DeleteColumnDeletesEveryColumnAskedFor)
{
    ASSERT_EQ(Place(1, 1, ID_AND2), 0);
    ASSERT_EQ(Place(5, 3, ID_OR2), 0);
    ASSERT_EQ(Place(9, 4, ID_ADD_INT), 0);
    ASSERT_EQ(Place(14, 6, ID_AND2), 0);
    auto cells = Cells();
    ASSERT_EQ(cells[P(5, 3)].instId, ID_OR2);
    ASSERT_EQ(cells[P(9, 4)].instId, ID_ADD_INT);
    ASSERT_EQ(cells[P(14, 6)].instId, ID_AND2);
    ASSERT_EQ(g_FbdDataMgr.DeleteColumn(m_PouId, 0, 0, 3, 2, 1), 0);
    cells = Cells();
    for (const auto& [at, cell] : cells)
    {
        EXPECT_NE(cell.instId, ID_OR2) << at.first << "," << at.second;
        EXPECT_NE(cell.instId, ID_ADD_INT) << at.first << "," << at.second;
    }
    // What stood right of the two columns moved two columns left, with its operands.
    EXPECT_EQ(cells[P(14, 4)].instId, ID_AND2);
    EXPECT_EQ(Operands(14, 4).size(), 3u);
    EXPECT_EQ(cells[P(1, 1)].instId, ID_AND2);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Cells()[P(9, 4)].instId, ID_ADD_INT);
}

// A pasted stream from outside: the element record of a box, its operand slots and the
// saved marks.
std::vector<BYTE> BoxStream(WORD instId, WORD ticks)
{
    GRID_MATRIX_ELEMENT record;
    record.graphic = BOX_POWER;
    record.instId = instId;
    PdElementWriter writer;
    PdElementClipboard::WriteRecord(writer, record);
    writer.Byte(2);
    writer.Word(0);
    writer.Word(ticks);
    for (WORD i = 0; i < ticks; ++i)
    {
        writer.DWord(i == 1 ? 1 : 2);
        writer.DWord(0);
    }
    return PdElementClipboard::Wrap(writer.Data(), 0);
}

TEST_F(FbdTest, PastedTickSetsOfMoreThan32EntriesAreRefused)
{
    const std::vector<BYTE> before = Stored();
    m_Clipboard.SetData(PD_CF_FBD_ELEMENT, BoxStream(ID_AND2, 33));
    EXPECT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(2, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect),
              SC_DW_CLIPBOARD_EMPTY);
    EXPECT_EQ(Stored(), before);
    m_Clipboard.SetData(PD_CF_FBD_ELEMENT, BoxStream(ID_AND2, 32));
    ASSERT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(2, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(m_Cursor.row, m_Cursor.column)].instId, ID_AND2);
    EXPECT_EQ(cells[P(m_Cursor.row + 1, m_Cursor.column)].regions[0].tick1, GRID_TICK_NEGATION);
    // A damaged envelope changes nothing either.
    const std::vector<BYTE> whole = BoxStream(ID_AND2, 2);
    const std::vector<BYTE> damaged(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    m_Clipboard.SetData(PD_CF_FBD_ELEMENT, damaged);
    const std::vector<BYTE> now = Stored();
    EXPECT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(8, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect),
              SC_DW_CLIPBOARD_EMPTY);
    EXPECT_EQ(Stored(), now);
}

TEST_F(FbdTest, AWireOnAnOperandCellTakesThePinsOperandAndGivesItBackWhenDeleted)
{
    ASSERT_EQ(Place(2, 3, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    ASSERT_EQ(Operands(box.row, box.column).count(0), 1u);
    // A wire in the first input's operand cell feeds the input: the operand goes.
    ASSERT_EQ(Place(box.row, box.column - 1, 1), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column - 1)].graphic, HORIZONTAL);
    EXPECT_EQ(Operands(box.row, box.column).count(0), 0u);
    EXPECT_EQ(Operands(box.row, box.column).count(1), 1u);
    // An immediate mark needs a free operand cell.
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, box, 3, GRID_ALIGN_LEFT), ZelResult(0xA00001F9));
    GRID_CELL_LOCATION wire = GridCell(box.row, box.column - 1);
    ASSERT_EQ(g_FbdDataMgr.DeleteElement(m_PouId, 0, wire), 0);
    EXPECT_EQ(Cells().count(P(box.row, box.column - 1)), 0u);
    ASSERT_EQ(Operands(box.row, box.column).count(0), 1u);
    EXPECT_EQ(Operands(box.row, box.column)[0].m_Address.m_eSize, OPSIZE_RESERVED);
    ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, box, 3, GRID_ALIGN_LEFT), 0);
    EXPECT_EQ(Cells()[P(box.row, box.column)].regions[0].tick1, 3);
    // Deleting a box by any of its cells deletes all of them with its operands.
    GRID_CELL_LOCATION title = GridCell(box.row - 1, box.column);
    ASSERT_EQ(g_FbdDataMgr.DeleteElement(m_PouId, 0, title), 0);
    EXPECT_EQ(title, box);
    EXPECT_TRUE(Cells().empty());
    EXPECT_TRUE(Operands(box.row, box.column).empty());
}

TEST_F(FbdTest, TheBooleanPinsOfABoxAreWalkedInOrderAndWrap)
{
    ASSERT_EQ(Place(2, 2, ID_AND3), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    GRID_CELL_LOCATION pin;
    GRID_ALIGN side = 9;
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstTick(m_PouId, 0, GridCell(box.row + 1, box.column), &pin, &side, 1), 0);
    EXPECT_EQ(pin, box);
    EXPECT_EQ(side, GRID_ALIGN_LEFT);
    std::vector<std::pair<GRID_CELL_LOCATION, GRID_ALIGN>> walk;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(g_FbdDataMgr.GetNextInstTick(m_PouId, 0, pin, side, &pin, &side), 0);
        walk.emplace_back(pin, side);
    }
    EXPECT_EQ(walk[0], std::make_pair(GridCell(box.row + 1, box.column), GRID_ALIGN_LEFT));
    EXPECT_EQ(walk[1], std::make_pair(GridCell(box.row + 2, box.column), GRID_ALIGN_LEFT));
    EXPECT_EQ(walk[2], std::make_pair(box, GRID_ALIGN_RIGHT));
    EXPECT_EQ(walk[3], std::make_pair(box, GRID_ALIGN_LEFT)); // back to the first
    int bModifiable = 0;
    ASSERT_EQ(g_FbdDataMgr.IsModifiableTick(m_PouId, 0, box, GRID_ALIGN_RIGHT, &bModifiable), 0);
    EXPECT_EQ(bModifiable, 1);
    g_FbdDataMgr.StatusOn();
    ASSERT_EQ(g_FbdDataMgr.IsModifiableTick(m_PouId, 0, box, GRID_ALIGN_RIGHT, &bModifiable), 0);
    EXPECT_EQ(bModifiable, 0);
    g_FbdDataMgr.StatusOff();
    // The value pins of an addition box are no tick pins: its first Boolean pin is EN.
    ASSERT_EQ(Place(10, 2, ID_ADD_INT), 0);
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstTick(m_PouId, 0, m_Placed, &pin, &side, 1), 0);
    EXPECT_EQ(pin, m_Placed);
    ASSERT_EQ(g_FbdDataMgr.GetNextInstTick(m_PouId, 0, pin, side, &pin, &side), 0);
    EXPECT_EQ(side, GRID_ALIGN_RIGHT); // ENO, past IN1 and IN2
    ASSERT_EQ(g_FbdDataMgr.IsModifiableTick(m_PouId, 0, GridCell(m_Placed.row + 1, m_Placed.column), GRID_ALIGN_LEFT,
                                            &bModifiable),
              0);
    EXPECT_EQ(bModifiable, 0);
}

TEST_F(FbdTest, RowsInsertedMoveBoxesAsAWholeAndDeletedRowsTakeTheirBoxes)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    ASSERT_EQ(Place(6, 2, ID_OR2), 0);
    ASSERT_EQ(g_FbdDataMgr.InsertRow(m_PouId, 0, 4, 0, 1), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(7, 2)].instId, ID_OR2);
    EXPECT_EQ(cells[P(2, 2)].instId, ID_AND2);
    EXPECT_EQ(Operands(7, 2).size(), 3u);
    // A row in the middle of a box moves the box down whole.
    ASSERT_EQ(g_FbdDataMgr.InsertRow(m_PouId, 0, 2, 2, 1), 0);
    cells = Cells();
    EXPECT_EQ(cells[P(3, 2)].instId, ID_AND2);
    EXPECT_EQ(cells[P(2, 2)].boxTop, 2);
    EXPECT_EQ(cells.count(P(1, 2)), 0u);
    ASSERT_EQ(g_FbdDataMgr.DeleteRow(m_PouId, 0, 4, 2, 1, 1), 0);
    cells = Cells();
    for (const auto& [at, cell] : cells)
        EXPECT_NE(cell.instId, ID_AND2) << at.first << "," << at.second;
    EXPECT_TRUE(Operands(3, 2).empty());
    EXPECT_EQ(cells[P(7, 2)].instId, ID_OR2);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Cells()[P(3, 2)].instId, ID_AND2);
}

TEST_F(FbdTest, TheOperandCellsOfABoxAreFoundReadAndWalked)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    const int left = box.column - 1;
    const int right = box.column + 1;
    struct Case
    {
        GRID_CELL_LOCATION cell;
        int expected;
    };
    const Case cases[] = {{GridCell(box.row, left), 1},
                          {GridCell(box.row + 1, left), 1},
                          {GridCell(box.row, right), 1},
                          {GridCell(box.row + 1, right), 0},
                          {box, 0},
                          {GridCell(box.row + 5, left), 0}};
    for (const Case& c : cases)
    {
        int bOperand = 7;
        ASSERT_EQ(g_FbdDataMgr.IsOperand(m_PouId, 0, c.cell, &bOperand), 0);
        EXPECT_EQ(bOperand, c.expected) << int(c.cell.row) << "," << int(c.cell.column);
    }
    GRID_CELL_LOCATION at;
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstOperand(m_PouId, 0, box, &at, 1), 0);
    EXPECT_EQ(at, GridCell(box.row, left));
    ASSERT_EQ(g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, at, &at), 0);
    EXPECT_EQ(at, GridCell(box.row + 1, left));
    ASSERT_EQ(g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, at, &at), 0);
    EXPECT_EQ(at, GridCell(box.row, right));
    EXPECT_EQ(g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, at, &at), SC_LAD_NO_MORE);
    EXPECT_EQ(at, box);
    // The second input negated and given an operand: read back for drawing.
    ASSERT_EQ(
        g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT), 0);
    ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, GridCell(box.row + 1, left), Symbol("Door")), 0);
    COperand operand;
    CBaseOperand* pBase = nullptr;
    OPERAND_FLAGS flags;
    GRID_TICK_TYPE tick = 0;
    eSIGZel_LITERAL_TYPE literal{};
    ASSERT_EQ(g_FbdDataMgr.GetOperand(m_PouId, 0, GridCell(box.row + 1, left), operand, pBase, &flags, tick, literal),
              0);
    EXPECT_EQ(operand, Symbol("Door"));
    EXPECT_NE(pBase, nullptr);
    EXPECT_EQ(tick, GRID_TICK_NEGATION);
    EXPECT_EQ(flags.m_dwFlags & 0x3000u, 0x2000u);
    DWORD types = 0;
    ASSERT_EQ(g_FbdDataMgr.GetOperandDataType(m_PouId, 0, GridCell(box.row + 1, left), types), 0);
    EXPECT_EQ(types, 0x80000002u);
    // A wire on the first input's cell: the walk passes over it.
    ASSERT_EQ(Place(box.row, left, 1), 0);
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstOperand(m_PouId, 0, box, &at, 1), 0);
    EXPECT_EQ(at, GridCell(box.row + 1, left));
}

// The Tab walk over the operand cells of every box family: from the box it starts at the
// first operand (the instance operand above a block), visits each operand cell once in pin
// order and ends on the box with 0xA0000269; an editor that walks until then comes to an end.
TEST_F(FbdTest, TheOperandWalkVisitsEveryOperandOfEachBoxFamilyOnce)
{
    struct Case
    {
        WORD instId;
        std::vector<std::pair<int, int>> cells; // row and column offsets from the main cell
    };
    const Case cases[] = {
        {ID_AND2, {{0, -1}, {1, -1}, {0, 1}}},
        {ID_OR2, {{0, -1}, {1, -1}, {0, 1}}},
        {ID_ADD_INT, {{0, -1}, {1, -1}, {2, -1}, {0, 1}, {1, 1}}},
        {ID_COUNTER, {{-1, 0}, {0, -1}, {1, -1}, {2, -1}, {2, 1}, {3, 1}}},
        {4, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.instId);
        ASSERT_EQ(Place(3, 3, c.instId), 0);
        const GRID_CELL_LOCATION box = m_Placed;
        std::vector<std::pair<int, int>> walked;
        GRID_CELL_LOCATION at;
        LONG status = g_FbdDataMgr.GetClosestInstOperand(m_PouId, 0, box, &at, 1);
        for (int step = 0; status == 0 && step < 16; ++step)
        {
            walked.emplace_back(at.row - box.row, at.column - box.column);
            status = g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, at, &at);
        }
        EXPECT_EQ(status, SC_LAD_NO_MORE);
        EXPECT_EQ(walked, c.cells);
        if (!c.cells.empty())
        {
            EXPECT_EQ(at, box);
        }
        // Every cell of the walk is an operand cell; from the box itself the next step is the
        // first input, as it is from the instance operand.
        for (const auto& [dr, dc] : c.cells)
        {
            int bOperand = 0;
            ASSERT_EQ(g_FbdDataMgr.IsOperand(m_PouId, 0, GridCell(box.row + dr, box.column + dc), &bOperand), 0);
            EXPECT_EQ(bOperand, 1) << dr << "," << dc;
        }
        if (c.instId != 4)
        {
            ASSERT_EQ(g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, box, &at), 0);
            EXPECT_EQ(at, GridCell(box.row, box.column - 1));
        }
        ASSERT_EQ(Undo(), 0);
        m_Pou.FlushUndo(m_PouId);
    }
}

// The display columns: one more than the columns in use when a box in the last column has an
// output pin (its operand needs the room), none for an empty network.
TEST_F(FbdTest, DisplayColumnsLeaveRoomForTheOperandOfAnOutputInTheLastColumn)
{
    BYTE rows = 9;
    BYTE columns = 9;
    BYTE display = 9;
    ASSERT_EQ(g_FbdDataMgr.GetNetworkDimensions(m_PouId, 0, &rows, &columns, &display, 1), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(display, 0);

    for (const WORD instId : {ID_AND2, ID_COUNTER})
    {
        SCOPED_TRACE(instId);
        ASSERT_EQ(Place(3, 3, instId), 0);
        const GRID_CELL_LOCATION box = m_Placed;
        ASSERT_EQ(g_FbdDataMgr.GetNetworkDimensions(m_PouId, 0, &rows, &columns, &display, 1), 0);
        EXPECT_EQ(columns, box.column + 1);
        EXPECT_EQ(display, columns + 1);
        ASSERT_EQ(Undo(), 0);
    }
    // The empty box's ENO output counts too; a wire in the last column does not.
    ASSERT_EQ(Place(3, 3, 4), 0);
    ASSERT_EQ(g_FbdDataMgr.GetNetworkDimensions(m_PouId, 0, &rows, &columns, &display, 1), 0);
    EXPECT_EQ(display, columns + 1);
    ASSERT_EQ(Place(m_Placed.row, m_Placed.column + 1, 1), 0);
    ASSERT_EQ(g_FbdDataMgr.GetNetworkDimensions(m_PouId, 0, &rows, &columns, &display, 1), 0);
    EXPECT_GT(columns, m_Placed.column);
    EXPECT_EQ(display, columns);
}

// What the element copy takes: a box or a wire; an empty cell or a power-flow element leaves
// the clipboard as it is; a ladder element in an FBD network is refused. A copy closes the
// network.
TEST_F(FbdTest, TheElementCopyTakesBoxesAndWiresAndRefusesLadderElements)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    ASSERT_EQ(Place(box.row, box.column + 1, 1), 0); // a wire with a power-flow end after it
    for (const GRID_GRAPHIC graphic : {GRID_GRAPHIC(3), GRID_GRAPHIC(4), GRID_GRAPHIC(7)})
    {
        GRID_MATRIX_ELEMENT record;
        record.graphic = graphic;
        record.instId = 20;
        ASSERT_EQ(m_Fbd.StoreCell(m_PouId, 0, 8, static_cast<WORD>(graphic), record, 0), 0);
    }
    g_FbdDataMgr.CloseCurrentNetwork();
    auto cells = Cells();
    const auto powerFlow = std::find_if(cells.begin(), cells.end(),
                                        [](const auto& cell) { return cell.second.graphic == POWER_FLOW_REQUIRED; });
    ASSERT_NE(powerFlow, cells.end());
    struct Case
    {
        GRID_CELL_LOCATION cell;
        LONG expected;
        bool copied;
    };
    const Case cases[] = {
        {GridCell(12, 12), 0, false},
        {GridCell(powerFlow->first.first, powerFlow->first.second), 0, false},
        {GridCell(8, 3), SC_DW_LANGUAGE, false},
        {GridCell(8, 4), SC_DW_LANGUAGE, false},
        {GridCell(8, 7), SC_DW_LANGUAGE, false},
        {GridCell(box.row, box.column + 1), 0, true},
        {GridCell(box.row + 1, box.column), 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.cell.row) * 100 + c.cell.column);
        m_Clipboard.m_Formats.clear();
        EXPECT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, c.cell), c.expected);
        EXPECT_EQ(m_Clipboard.m_Formats.count(PD_CF_FBD_ELEMENT), c.copied ? 1u : 0u);
        if (c.copied)
        {
            EXPECT_EQ(g_FbdDataMgr.IsNetworkOpenFlag(), 0);
        }
    }
}

// A box replaced by one of the same shape keeps its marks, but not an immediate mark on an
// input after the first: the new box would otherwise carry a mark that the copy refuses.
TEST_F(FbdTest, ASameShapeReplacementDropsImmediateMarksBelowTheFirstInput)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    for (const int row : {int(box.row), box.row + 1})
        ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(row, box.column), GRID_TICK_TYPE(3), GRID_ALIGN_LEFT), 0)
            << row;
    ASSERT_EQ(Cells()[P(box.row + 1, box.column)].regions[0].tick1, 3);
    EXPECT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, box), ZelResult(0xA0000207));
    // The AND instruction dropped on the AND box makes the box anew with its own inputs.
    ASSERT_EQ(Place(box.row, box.column, ID_AND2, PD_EDIT_OVERWRITE), 0);
    ASSERT_EQ(m_Placed, box);
    auto cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column)].regions[0].tick1, 3);
    EXPECT_EQ(cells[P(box.row + 1, box.column)].regions[0].tick1, GRID_TICK_PIN);
    EXPECT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, box), 0);
}

// The placement's own arguments: join draws the wire to a box output one free cell on the
// left; create anew makes the AND box dropped on an AND box a new box of the dropped id
// instead of the old box anew with its own inputs.
TEST_F(FbdTest, SetElementInstJoinsAndCreatesAnewAsAsked)
{
    auto set = [&](int row, int column, WORD instId, Pd_EDIT_MODE mode, int bJoin, int bCreateAnew)
    {
        m_Placed = GridCell(row, column);
        return g_FbdDataMgr.SetElementInst(m_PouId, 0, m_Placed, instId, 0, mode, &m_Cursor, &m_Rect, 0, 1, bJoin,
                                           bCreateAnew, 1);
    };
    for (const int bJoin : {1, 0})
    {
        SCOPED_TRACE(bJoin);
        ASSERT_EQ(set(1, 1, ID_AND2, PD_EDIT_INSERT, 1, 0), 0);
        ASSERT_EQ(set(1, 3, ID_OR2, PD_EDIT_INSERT, bJoin, 0), 0);
        EXPECT_EQ(Cells()[P(1, 2)].graphic == HORIZONTAL, bJoin == 1);
        ASSERT_EQ(Undo(), 0);
        ASSERT_EQ(Undo(), 0);
        m_Pou.FlushUndo(m_PouId);
    }
    for (const int bCreateAnew : {0, 1})
    {
        SCOPED_TRACE(bCreateAnew);
        ASSERT_EQ(set(2, 2, ID_AND3, PD_EDIT_INSERT, 1, 0), 0);
        const GRID_CELL_LOCATION box = m_Placed;
        ASSERT_EQ(set(box.row, box.column, ID_AND2, PD_EDIT_OVERWRITE, 1, bCreateAnew), 0);
        EXPECT_EQ(Cells()[P(box.row, box.column)].instId, bCreateAnew ? ID_AND2 : ID_AND3);
        ASSERT_EQ(Undo(), 0);
        ASSERT_EQ(Undo(), 0);
        m_Pou.FlushUndo(m_PouId);
    }
}

TEST_F(FbdTest, AnAndBoxOverwrittenByTheOrFamilyKeepsItsInputsAndOperands)
{
    ASSERT_EQ(Place(2, 2, ID_AND3), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, GridCell(box.row + 2, box.column - 1), Symbol("Third")), 0);
    int bCanDrop = 0;
    ASSERT_EQ(g_FbdDataMgr.CanDropInstruction(m_PouId, 0, GridCell(box.row + 1, box.column), ID_OR2, 0,
                                              PD_EDIT_OVERWRITE, &bCanDrop),
              0);
    EXPECT_EQ(bCanDrop, 1);
    ASSERT_EQ(Place(box.row + 1, box.column, ID_OR2, PD_EDIT_OVERWRITE), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column)].instId, ID_OR2 + 1); // the OR box with three inputs
    EXPECT_STREQ(cells[P(box.row - 1, box.column)].regions[0].text1, "OR");
    EXPECT_EQ(Operands(box.row, box.column)[2], Symbol("Third"));
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Cells()[P(box.row, box.column)].instId, ID_AND3);
    // The empty box and wires are no drop of an instruction.
    EXPECT_EQ(g_FbdDataMgr.CanDropInstruction(m_PouId, 0, GridCell(8, 8), 4, 0, PD_EDIT_INSERT, &bCanDrop),
              ZelResult(0xE0000AF5));
}

TEST_F(FbdTest, AVerticalJoinsRowsAndTakesTheSignalOfABoxOnItsLeft)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    // Refusals first: column 0, a box cell, up from row 0.
    EXPECT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(5, 0), GRID_VERT_DOWN, &cursor, &rect),
              ZelResult(0xA0000204));
    EXPECT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, box, GRID_VERT_DOWN, &cursor, &rect), SC_LAD_VERTICAL_ON_BOX);
    EXPECT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(0, 5), GRID_VERT_UP, &cursor, &rect),
              SC_LAD_VERTICAL_UP_ROW0);
    // Down from the box's output cell: the output feeds a wire that branches down.
    ASSERT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(box.row, box.column + 1), GRID_VERT_DOWN, &cursor, &rect),
              0);
    EXPECT_EQ(cursor, GridCell(box.row + 1, box.column + 1));
    auto cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column + 1)].graphic, HORIZONTAL);
    EXPECT_EQ(cells[P(box.row, box.column + 1)].vertical, GRID_VERT_DOWN);
    EXPECT_EQ(cells[P(box.row + 1, box.column + 1)].vertical, GRID_VERT_UP);
    EXPECT_EQ(Operands(box.row, box.column).count(2), 0u);
    int bCanSet = 0;
    int bHasVertical = 0;
    ASSERT_EQ(
        g_FbdDataMgr.CanChangeVertical(m_PouId, 0, GridCell(box.row + 1, box.column + 1), &bCanSet, &bHasVertical), 0);
    EXPECT_EQ(bHasVertical, 1);
}

TEST_F(FbdTest, OperandCellsOfARectangleAcrossNetworksAndHelpIds)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    ASSERT_EQ(Place(3, 2, ID_OR2, PD_EDIT_INSERT, 1), 0);
    const GRID_CELL_LOCATION second = m_Placed;
    GRID_RECTANGLE rect;
    rect.start.network = 0;
    rect.start.cell = GridCell(0, 0);
    rect.end.network = 1;
    rect.end.cell = GridCell(31, 31);
    WORD network = 9;
    GRID_CELL_LOCATION at;
    ASSERT_EQ(g_FbdDataMgr.GetClosestOperand(m_PouId, rect, &network, &at), 0);
    EXPECT_EQ(network, 0);
    EXPECT_EQ(at, GridCell(2, 1));
    std::vector<std::pair<WORD, GRID_CELL_LOCATION>> walk{{network, at}};
    while (g_FbdDataMgr.GetNextOperandLoc(m_PouId, rect, network, at, &network, &at) == 0 && walk.size() < 20)
        walk.emplace_back(network, at);
    const std::vector<std::pair<WORD, GRID_CELL_LOCATION>> expected = {
        {0, GridCell(2, 1)},
        {0, GridCell(2, 3)},
        {0, GridCell(3, 1)},
        {1, GridCell(second.row, second.column - 1)},
        {1, GridCell(second.row, second.column + 1)},
        {1, GridCell(second.row + 1, second.column - 1)}};
    EXPECT_EQ(walk, expected);

    DWORD helpId = 0;
    ASSERT_EQ(g_FbdDataMgr.GetHelpId(m_PouId, 0, 2, 1, helpId), 0);
    EXPECT_EQ(helpId, static_cast<DWORD>(Resbroker_GetInstructionHelpId(ID_AND2)));
    ASSERT_EQ(g_FbdDataMgr.GetHelpId(m_PouId, 0, 1, 2, helpId), 0); // the title row
    EXPECT_EQ(helpId, static_cast<DWORD>(Resbroker_GetInstructionHelpId(ID_AND2)));
    ASSERT_EQ(g_FbdDataMgr.GetHelpId(m_PouId, 0, 9, 9, helpId), 0);
    EXPECT_EQ(helpId, 5577u);
    ASSERT_EQ(Place(6, 3, 1), 0);
    ASSERT_EQ(g_FbdDataMgr.GetHelpId(m_PouId, 0, 6, 3, helpId), 0);
    EXPECT_EQ(helpId, 5551u);
    // No subroutine calls: nothing to refresh, and the named network is left open.
    EXPECT_EQ(g_FbdDataMgr.OpenPOU(m_PouId, 1), 0);
    EXPECT_EQ(g_FbdDataMgr.GetGrid().GetNetNumber(), 1);
}

TEST_F(FbdTest, ANewInputTakesTheRowWhereASignalEndsOnTheLeft)
{
    ASSERT_EQ(Place(2, 3, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    ASSERT_EQ(Place(box.row + 3, box.column - 1, 1), 0); // a wire ending two rows below the box
    ASSERT_EQ(g_FbdDataMgr.AddInputParameter(m_PouId, 0, box, &m_Cursor, &m_Rect), 0);
    auto cells = Cells();
    // The free row between becomes part of the box; the new input lines up with the wire.
    EXPECT_EQ(cells[P(box.row + 2, box.column)].graphic, BOX_NO_POWER);
    EXPECT_EQ(cells[P(box.row + 2, box.column)].boxBottom, 0);
    EXPECT_EQ(cells[P(box.row + 3, box.column)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(box.row + 3, box.column)].boxBottom, 3);
    EXPECT_EQ(cells[P(box.row + 3, box.column)].instId, ID_AND3);
    // The wire feeds the new input: no operand for it; the output moved behind it.
    auto operands = Operands(box.row, box.column);
    EXPECT_EQ(operands.count(2), 0u);
    EXPECT_EQ(operands.count(3), 1u);
    int bOperand = 1;
    ASSERT_EQ(g_FbdDataMgr.IsOperand(m_PouId, 0, GridCell(box.row + 2, box.column - 1), &bOperand), 0);
    EXPECT_EQ(bOperand, 0);
    // The area to redraw: the box with the operand cells on both sides.
    EXPECT_EQ(m_Rect.start.cell, GridCell(box.row - 1, box.column - 1));
    EXPECT_EQ(m_Rect.end.cell, GridCell(box.row + 3, box.column + 1));
}

TEST_F(FbdTest, NetworksOfAnotherLanguageAreRefusedOrTurnedIntoFbdByADrop)
{
    ASSERT_EQ(m_Pou.Insert(m_PouId, 2, 1, PD_LANG_STL), 0);
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    m_Pou.FlushUndo(m_PouId);
    const std::vector<BYTE> before = Stored();
    GRID_MATRIX_ELEMENT record;
    ASSERT_EQ(g_FbdDataMgr.GetElement(m_PouId, 2, GridCell(0, 0), &record), 0);
    EXPECT_EQ(g_FbdDataMgr.IsNetworkOpenFlag(), 0);
    // An edit that does not turn the network into FBD does not reach the network opened before.
    EXPECT_EQ(g_FbdDataMgr.InsertColumn(m_PouId, 2, 0, 0, 1), SC_DW_LANGUAGE);
    EXPECT_EQ(g_FbdDataMgr.DeleteColumn(m_PouId, 2, 0, 0, 1, 1), SC_DW_LANGUAGE);
    GRID_CELL_LOCATION target = GridCell(2, 2);
    EXPECT_EQ(
        g_FbdDataMgr.SetElementInst(m_PouId, 2, target, ID_OR2, 0, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 0, 1, 0, 1),
        SC_DW_LANGUAGE);
    EXPECT_EQ(Stored(), before);
    // A drop turns it into an FBD network in an undo step of its own.
    ASSERT_EQ(Place(2, 2, ID_OR2, PD_EDIT_INSERT, 2), 0);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_Pou.GetLanguage(m_PouId, 2, language), 0);
    EXPECT_EQ(language, PD_LANG_FBD);
    EXPECT_EQ(Cells(2)[P(2, 2)].instId, ID_OR2);
    ASSERT_EQ(Undo(), 0);
    EXPECT_TRUE(Cells(2).empty());
    ASSERT_EQ(Undo(), 0);
    ASSERT_EQ(m_Pou.GetLanguage(m_PouId, 2, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, ABoxPlacedRightOfAWireIsFedThroughTheFreeCellsBetween)
{
    ASSERT_EQ(Place(2, 1, 1), 0);
    // A lone wire ends in a power-flow element.
    EXPECT_EQ(Cells()[P(2, 2)].graphic, POWER_FLOW_REQUIRED);
    ASSERT_EQ(Place(2, 4, ID_AND2), 0);
    ASSERT_EQ(m_Placed, GridCell(2, 4));
    auto cells = Cells();
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(cells[P(2, c)].graphic, HORIZONTAL) << c;
    EXPECT_EQ(cells.count(P(3, 3)), 0u);
    auto operands = Operands(2, 4);
    EXPECT_EQ(operands.count(0), 0u); // fed by the wire
    EXPECT_EQ(operands.count(1), 1u);
    EXPECT_EQ(operands.count(2), 1u);
}

TEST_F(FbdTest, ABoxOverwrittenByOneOfTheSameShapeKeepsItsOperandsAndMarks)
{
    const WORD ID_SUB_INT = 347;
    ASSERT_EQ(Place(2, 2, ID_ADD_INT), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    // EN, IN1, IN2 in; ENO, OUT out: IN1 sits on the second row.
    ASSERT_EQ(g_FbdDataMgr.SetOperand(m_PouId, 0, GridCell(box.row + 1, box.column - 1), Symbol("Count")), 0);
    ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, box, GRID_TICK_NEGATION, GRID_ALIGN_LEFT), 0);
    ASSERT_EQ(Place(box.row + 1, box.column, ID_SUB_INT, PD_EDIT_OVERWRITE), 0);
    auto cells = Cells();
    EXPECT_STREQ(cells[P(box.row - 1, box.column)].regions[0].text1, "-I");
    EXPECT_EQ(cells[P(box.row, box.column)].instId, ID_SUB_INT);
    EXPECT_EQ(cells[P(box.row, box.column)].regions[0].tick1, GRID_TICK_NEGATION);
    EXPECT_EQ(Operands(box.row, box.column)[1], Symbol("Count"));
    // A box of another shape starts afresh.
    ASSERT_EQ(Place(box.row, box.column, ID_COUNTER, PD_EDIT_OVERWRITE), 0);
    for (const auto& [number, operand] : Operands(m_Placed.row, m_Placed.column))
        EXPECT_NE(operand, Symbol("Count")) << number;
}

TEST_F(FbdTest, AWireKeepsTheVerticalItIsDrawnOverAndReplacesOrPushesABox)
{
    // Over a cell that holds only a vertical: the wire takes the vertical, and the cursor
    // moves on to the right where another wire could go.
    ASSERT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(5, 5), GRID_VERT_DOWN, &m_Cursor, &m_Rect), 0);
    ASSERT_EQ(Place(5, 5, 1), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(5, 5)].graphic, HORIZONTAL);
    EXPECT_EQ(cells[P(5, 5)].vertical, GRID_VERT_DOWN);
    EXPECT_EQ(cells[P(6, 5)].vertical, GRID_VERT_UP);
    EXPECT_EQ(m_Cursor, GridCell(5, 6));

    // Insert mode on a box row that takes a Boolean signal: the box moves one column right.
    ASSERT_EQ(Place(10, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    ASSERT_EQ(Place(box.row, box.column, 1), 0);
    cells = Cells();
    EXPECT_EQ(cells[P(box.row, box.column)].graphic, HORIZONTAL);
    EXPECT_EQ(cells[P(box.row, box.column + 1)].instId, ID_AND2);
    EXPECT_EQ(cells[P(box.row - 1, box.column + 1)].instId, ID_AND2);
    ASSERT_EQ(Undo(), 0);

    // Overwrite mode: the whole box goes with its operands, title row included; no row of it
    // is left behind under the wire.
    ASSERT_EQ(Place(box.row + 1, box.column, 1, PD_EDIT_OVERWRITE), 0);
    cells = Cells();
    for (const auto& [at, cell] : cells)
        EXPECT_NE(cell.instId, ID_AND2) << at.first << "," << at.second;
    EXPECT_EQ(cells[P(box.row, box.column)].graphic, HORIZONTAL);
    EXPECT_TRUE(Operands(box.row, box.column).empty());
}

TEST_F(FbdTest, MarksAreToggledThroughTheOperandCellOfAPin)
{
    ASSERT_EQ(Place(2, 2, ID_AND2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    const GRID_CELL_LOCATION input2 = GridCell(box.row + 1, box.column - 1);
    const GRID_CELL_LOCATION output = GridCell(box.row, box.column + 1);
    const GRID_CELL_LOCATION nowhere = GridCell(box.row + 4, box.column + 3);
    struct Case
    {
        GRID_CELL_LOCATION cell;
        int negate;
        int immediate;
    } cases[] = {{input2, 1, 1}, {output, 0, 1}, {nowhere, 0, 0}};
    for (const Case& c : cases)
    {
        int bNegate = -1;
        int bImmediate = -1;
        ASSERT_EQ(g_FbdDataMgr.CanToggleTick(m_PouId, 0, c.cell, GRID_ALIGN_CENTER, &bNegate, &bImmediate), 0);
        EXPECT_EQ(bNegate, c.negate) << c.cell.row << "," << c.cell.column;
        EXPECT_EQ(bImmediate, c.immediate) << c.cell.row << "," << c.cell.column;
    }
    ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, input2, GRID_TICK_NEGATION, GRID_ALIGN_CENTER), 0);
    EXPECT_EQ(Cells()[P(box.row + 1, box.column)].regions[0].tick1, GRID_TICK_NEGATION);
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, output, GRID_TICK_NEGATION, GRID_ALIGN_CENTER),
              ZelResult(0xA00001FA));
    ASSERT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, output, GRID_TICK_TYPE(3), GRID_ALIGN_CENTER), 0);
    EXPECT_EQ(Cells()[P(box.row, box.column)].regions[0].tick2, GRID_TICK_TYPE(3));
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_FbdDataMgr.ToggleTick(m_PouId, 0, nowhere, GRID_TICK_NEGATION, GRID_ALIGN_CENTER),
              ZelResult(0xA0000269));
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, ABoxPlacedRightOfAVerticalLineKeepsAColumnForItsInputs)
{
    ASSERT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(3, 3), GRID_VERT_DOWN, &m_Cursor, &m_Rect), 0);
    ASSERT_EQ(Place(3, 4, ID_ADD_INT), 0);
    EXPECT_EQ(m_Placed, GridCell(3, 5));
    auto cells = Cells();
    EXPECT_EQ(cells[P(3, 3)].vertical, GRID_VERT_DOWN);
    EXPECT_EQ(cells[P(4, 3)].vertical, GRID_VERT_UP);
    // IN1 on the second row has its operand cell free of the line, and keeps its operand.
    EXPECT_EQ(cells.count(P(4, 4)), 0u);
    EXPECT_EQ(Operands(3, 5).count(1), 1u);
}

TEST_F(FbdTest, AValueOutputFacingAWireGetsAColumnForItsOperand)
{
    // +I's OUT lies on the second pin row: a wire there would take a value output.
    ASSERT_EQ(Place(4, 5, 1), 0);
    ASSERT_EQ(Place(3, 4, ID_ADD_INT), 0);
    ASSERT_EQ(m_Placed, GridCell(3, 4));
    auto cells = Cells();
    EXPECT_EQ(cells.count(P(4, 5)), 0u);
    EXPECT_EQ(cells[P(4, 6)].graphic, HORIZONTAL);
    EXPECT_EQ(Operands(3, 4).count(4), 1u);
}

// Where the rows of a new box go: each further Boolean input on a row with a signal on its
// left (the box stretched to reach it), the other rows below it; a wire that the box's rows
// would cover moves down under the box instead of the box moving a column right.
TEST_F(FbdTest, TheRowsOfANewBoxLineUpWithSignalsOrPushCoveredWiresDown)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> wires; // single wires, each ending in a power-flow cell
        WORD instId;
        std::vector<int> pinRows;                    // rows of the new box with an input pin
        int bottom;                                  // last row of the new box
        std::vector<std::pair<int, int>> wiresAfter; // where the wires stand afterwards
    };
    const Case cases[] = {
        {"no signal below: compact", {{2, 1}}, ID_AND3, {2, 3, 4}, 4, {{2, 1}}},
        {"each input faces a wire end", {{2, 1}, {4, 1}, {6, 1}}, ID_AND3, {2, 4, 6}, 6, {{2, 1}, {4, 1}, {6, 1}}},
        {"one input stretched, the last on the next free row",
         {{2, 1}, {5, 1}},
         ID_AND3,
         {2, 5, 6},
         6,
         {{2, 1}, {5, 1}}},
        {"a wire in the box's column under its Boolean row", {{4, 3}}, ID_AND2, {3, 4}, 4, {{5, 3}}},
        {"a wire under the value rows of a box",
         {{4, 1}, {4, 3}, {4, 5}},
         ID_ADD_INT,
         {3, 4, 5},
         5,
         {{6, 1}, {6, 3}, {6, 5}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        for (const auto& [row, column] : test.wires)
            ASSERT_EQ(Place(row, column, 1), 0);
        const int top = test.pinRows.front();
        ASSERT_EQ(Place(top, 3, test.instId), 0);
        // Rows were made, or the box stretched: it keeps the column it was dropped on.
        ASSERT_EQ(m_Placed, GridCell(top, 3));
        auto cells = Cells();
        for (int r = top; r <= test.bottom; ++r)
        {
            const bool pin = std::find(test.pinRows.begin(), test.pinRows.end(), r) != test.pinRows.end();
            ASSERT_EQ(cells.count(P(r, 3)), 1u) << r;
            EXPECT_TRUE(cells[P(r, 3)].graphic == BOX_POWER || cells[P(r, 3)].graphic == BOX_NO_POWER) << r;
            EXPECT_EQ(cells[P(r, 3)].instId, test.instId) << r;
            EXPECT_EQ(cells[P(r, 3)].regions[0].tick1 != 0, pin) << r;
            EXPECT_EQ(cells[P(r, 3)].boxBottom != 0, r == test.bottom) << r;
        }
        EXPECT_NE(cells[P(test.bottom + 1, 3)].graphic, BOX_POWER);
        EXPECT_NE(cells[P(test.bottom + 1, 3)].graphic, BOX_NO_POWER);
        for (const auto& [row, column] : test.wiresAfter)
            EXPECT_EQ(cells[P(row, column)].graphic, HORIZONTAL) << row << "," << column;
        // One undo step takes the box and the rows made for it away again.
        ASSERT_EQ(Undo(), 0);
        for (const auto& [row, column] : test.wires)
            EXPECT_EQ(Cells()[P(row, column)].graphic, HORIZONTAL) << row << "," << column;
        for (size_t i = 0; i < test.wires.size(); ++i)
            ASSERT_EQ(Undo(), 0);
        ASSERT_TRUE(Cells().empty());
    }
}

TEST_F(FbdTest, ABoxDroppedOnABoxPushesItRightOnlyWhenInserting)
{
    struct Case
    {
        Pd_EDIT_MODE mode;
        int oldColumn; // where the first box stands afterwards, -1: replaced
    };
    const Case cases[] = {{PD_EDIT_INSERT, 4}, {PD_EDIT_OVERWRITE, -1}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mode);
        ASSERT_EQ(Place(3, 3, ID_AND2), 0);
        ASSERT_EQ(Place(3, 3, ID_OR2, test.mode), 0);
        EXPECT_EQ(m_Placed, GridCell(3, 3));
        auto cells = Cells();
        EXPECT_EQ(cells[P(3, 3)].instId, ID_OR2);
        EXPECT_EQ(cells[P(4, 3)].instId, ID_OR2);
        if (test.oldColumn >= 0)
        {
            EXPECT_EQ(cells[P(3, test.oldColumn)].instId, ID_AND2);
            EXPECT_EQ(cells[P(4, test.oldColumn)].instId, ID_AND2);
        }
        for (const auto& [at, cell] : cells)
            EXPECT_LE(at.second, 4) << at.first << "," << at.second;
        ASSERT_EQ(Undo(), 0);
        ASSERT_EQ(Undo(), 0);
        ASSERT_TRUE(Cells().empty());
    }
}

TEST_F(FbdTest, ABoxWithoutRoomBelowForTheWireItCoversIsRefusedWithoutChange)
{
    // +I from row 29 needs rows 29 to 31; the wire in row 30 cannot move below it.
    ASSERT_EQ(Place(30, 3, 1), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(Place(29, 3, ID_ADD_INT), SC_LAD_TOO_MANY_ROWS);
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, ABoxAboveAnotherBoxInItsColumnPushesItDownWhole)
{
    ASSERT_EQ(Place(5, 3, ID_AND2), 0); // title in row 4, pins in rows 5 and 6
    ASSERT_EQ(Place(2, 3, ID_AND3), 0);
    ASSERT_EQ(m_Placed, GridCell(2, 3));
    auto cells = Cells();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(cells[P(r, 3)].instId, ID_AND3) << r;
    EXPECT_EQ(cells[P(4, 3)].boxBottom, 3);
    // The other box keeps its title row and both pins, below the new one.
    int titles = 0;
    int pins = 0;
    for (const auto& [at, cell] : cells)
    {
        if (cell.instId != ID_AND2)
            continue;
        EXPECT_GT(at.first, 4) << at.first << "," << at.second;
        titles += cell.boxTop != 0 ? 1 : 0;
        pins += cell.graphic == BOX_POWER ? 1 : 0;
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(pins, 2);
}

TEST_F(FbdTest, DeletingAVerticalOnlyCellOrAPowerFlowElement)
{
    ASSERT_EQ(g_FbdDataMgr.SetVertical(m_PouId, 0, GridCell(3, 4), GRID_VERT_DOWN, &m_Cursor, &m_Rect), 0);
    GRID_CELL_LOCATION cell = GridCell(3, 4);
    ASSERT_EQ(g_FbdDataMgr.DeleteElement(m_PouId, 0, cell), 0);
    // Both halves of the line are gone, and with them the cells that held only the line.
    auto cells = Cells();
    EXPECT_EQ(cells.count(P(3, 4)), 0u);
    EXPECT_EQ(cells.count(P(4, 4)), 0u);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Cells()[P(4, 4)].vertical, GRID_VERT_UP);

    // The open end of a lone wire is the manager's own: nothing for the user to delete.
    ASSERT_EQ(Place(8, 1, 1), 0);
    ASSERT_EQ(Cells()[P(8, 2)].graphic, POWER_FLOW_REQUIRED);
    const std::vector<BYTE> before = Stored();
    cell = GridCell(8, 2);
    EXPECT_EQ(g_FbdDataMgr.DeleteElement(m_PouId, 0, cell), ZelResult(0xA0000271));
    EXPECT_EQ(Stored(), before);
}

TEST_F(FbdTest, APastedOperandBeyondTheBoxsPinsIsRefusedWithoutChange)
{
    GRID_MATRIX_ELEMENT record;
    record.graphic = BOX_POWER;
    record.instId = ID_AND2;
    PdElementWriter writer;
    PdElementClipboard::WriteRecord(writer, record);
    writer.Byte(2);
    writer.Word(1);
    PdElementClipboard::WriteOperand(writer, Symbol("Far"), 7); // the AND box has 3 operands
    writer.Word(0);
    m_Clipboard.SetData(PD_CF_FBD_ELEMENT, PdElementClipboard::Wrap(writer.Data(), 0));
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(2, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect),
              ZelResult(0xA0000276));
    EXPECT_EQ(Stored(), before);
}

// A pasted subroutine call is checked against the subroutine: a stream that claims more
// power-flow rows than the subroutine has pins is refused and changes nothing.
TEST_F(FbdTest, APastedSubroutineCallIsCheckedAgainstItsSubroutine)
{
    Pd_ID callee;
    ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, callee, PD_LANG_LAD), 0);
    m_Pou.FlushUndo(m_PouId);
    for (const BYTE powerFlowRows : {BYTE(3), BYTE(1)})
    {
        SCOPED_TRACE(int(powerFlowRows));
        GRID_MATRIX_ELEMENT record;
        record.graphic = BOX_POWER;
        record.instId = 1001;
        record.subId = callee.offset;
        PdElementWriter writer;
        PdElementClipboard::WriteRecord(writer, record);
        writer.Byte(powerFlowRows);
        writer.Word(0);
        writer.Word(0);
        m_Clipboard.SetData(PD_CF_FBD_ELEMENT, PdElementClipboard::Wrap(writer.Data(), 0));
        const std::vector<BYTE> before = Stored();
        const LONG status = g_FbdDataMgr.PasteElement(m_PouId, 0, GridCell(4, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect);
        if (powerFlowRows == 3)
        {
            EXPECT_EQ(status, ZelResult(0xA0000276));
            EXPECT_EQ(Stored(), before);
        }
        else
        {
            ASSERT_EQ(status, 0);
            EXPECT_EQ(Cells()[P(m_Cursor.row, m_Cursor.column)].instId, 1001);
        }
    }
}

// Every box cell of a network lies on a whole spine: up to a cell with a box top point and
// down to one with a box bottom point, box cells of one instruction id all the way. Empty when
// so; otherwise the first cell that is not.
std::string BrokenSpine(const std::map<std::pair<int, int>, GRID_MATRIX_ELEMENT>& cells)
{
    auto isBox = [](const GRID_MATRIX_ELEMENT& e) { return e.graphic == BOX_POWER || e.graphic == BOX_NO_POWER; };
    for (const auto& [at, cell] : cells)
    {
        if (!isBox(cell))
            continue;
        const std::string where = std::to_string(at.first) + "," + std::to_string(at.second);
        for (int step : {-1, 1})
        {
            for (int r = at.first;; r += step)
            {
                const auto it = cells.find({r, at.second});
                if (it == cells.end() || !isBox(it->second) || it->second.instId != cell.instId)
                    return "box cell " + where + (step < 0 ? " has no top" : " has no bottom");
                if ((step < 0 ? it->second.boxTop : it->second.boxBottom) != 0)
                    break;
            }
        }
    }
    return {};
}

// Random edits, then as many undos: the stored unit is back byte for byte. Edits the manager
// refuses must change nothing.
TEST_F(FbdTest, RandomEditsUndoneRestoreTheStoredNetwork)
{
    const WORD instructions[] = {1, 4, ID_AND2, ID_AND3, ID_OR2, ID_ADD_INT, ID_COUNTER};
    int changes = 0;
    int refusals = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<std::vector<BYTE>> states{Stored()};
        for (int step = 0; step < 16; ++step)
        {
            const int row = static_cast<int>(random() % 8);
            const int column = static_cast<int>(random() % 8);
            const std::vector<BYTE> beforeStep = Stored();
            LONG status = 0;
            GRID_CELL_LOCATION cell = GridCell(row, column);
            GRID_CELL_LOCATION cursor;
            GRID_RECTANGLE rect;
            switch (random() % 10)
            {
            case 0:
            case 1:
            case 2:
                status = Place(row, column, instructions[random() % std::size(instructions)],
                               random() % 2 ? PD_EDIT_INSERT : PD_EDIT_OVERWRITE);
                break;
            case 3:
                status = g_FbdDataMgr.InsertColumn(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column), 1);
                break;
            case 4:
                status = g_FbdDataMgr.InsertRow(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column), 1);
                break;
            case 5:
                status = random() % 2 ? g_FbdDataMgr.DeleteElement(m_PouId, 0, cell)
                                      : g_FbdDataMgr.DeleteRow(m_PouId, 0, static_cast<BYTE>(row),
                                                               static_cast<BYTE>(column), 1, 1);
                break;
            case 6:
                status = g_FbdDataMgr.DeleteColumn(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column),
                                                   static_cast<WORD>(1 + random() % 2), 1);
                break;
            case 7:
                status = random() % 2 ? g_FbdDataMgr.AddInputParameter(m_PouId, 0, cell, &cursor, &rect)
                                      : g_FbdDataMgr.RemoveInputParameter(m_PouId, 0, cell, &cursor, &rect);
                break;
            case 8:
                status = g_FbdDataMgr.ToggleTick(m_PouId, 0, cell, random() % 2 ? 1 : 3,
                                                 random() % 2 ? GRID_ALIGN_LEFT : GRID_ALIGN_RIGHT);
                break;
            default:
                status = g_FbdDataMgr.SetVertical(m_PouId, 0, cell, random() % 2 ? GRID_VERT_UP : GRID_VERT_DOWN,
                                                  &cursor, &rect);
                break;
            }
            const bool changed = Stored() != beforeStep;
            refusals += status < 0 ? 1 : 0;
            if (status >= 0)
            {
                EXPECT_EQ(BrokenSpine(Cells()), "") << "after step " << step;
            }
            if (status < 0)
                EXPECT_FALSE(changed) << "refused edit changed the unit, status " << std::hex << status;
            else if (changed)
                states.push_back(Stored());
        }
        changes += static_cast<int>(states.size()) - 1;
        while (states.size() > 1)
        {
            ASSERT_EQ(Undo(), 0) << states.size() - 1 << " states left";
            const std::vector<BYTE> now = Stored();
            if (now == states.back())
                continue;
            states.pop_back();
            ASSERT_EQ(now, states.back()) << "undo did not restore the state before the edit";
        }
        while (Undo() == 0)
            EXPECT_EQ(Stored(), states.front());
        EXPECT_EQ(Stored(), states.front());
        m_Pou.FlushUndo(m_PouId);
    }
    // The walk exercised both: edits that changed the unit and edits that were refused.
    std::printf("random edits: %d changes, %d refusals\n", changes, refusals);
    EXPECT_GT(changes, 60);
    EXPECT_GT(refusals, 0);
}

} // namespace

namespace
{
using namespace fbdtest;

// A project whose units have their symbols (as every project made by the system has), and a
// subroutine with a Boolean and a word input and a Boolean and a word output to call.
class FbdCallTest : public FbdTest
{
protected:
    void SetUp() override
    {
        FbdTest::SetUp();
        PdSymObjMgr symbols;
        Pd_ID table;
        ASSERT_EQ(symbols.Insert(PD_IDTYPE_SYM_POU, table), 0);
        ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, m_Callee, PD_LANG_LAD), 0);
        Define(1, VAR_IN, "a", PdVarTypes::Bool);
        Define(2, VAR_IN, "w", PdVarTypes::Word);
        Define(3, VAR_OUT, "q", PdVarTypes::Bool);
        Define(4, VAR_OUT, "v", PdVarTypes::Word);
        m_Pou.FlushUndo(m_PouId);
    }
    void Define(WORD row, VAR_TYPE kind, const char* name, DWORD type)
    {
        PdLocal local;
        ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(m_Callee, row, local), 0);
        local.SetEditable(1);
        local.SetVarType(kind);
        local.SetName(PdString(name));
        local.SetIllegalSyntaxName(0);
        local.SetIllegalUseName(0);
        ASSERT_EQ(g_VarDataMgr.SetRow(m_Callee, row, local, 1), 0);
        ASSERT_EQ(g_VarDataMgr.SetDataType(m_Callee, row, type, TRUE), 0);
    }
    LONG PlaceCall(int row, int column, WORD network = 0)
    {
        m_Placed = GridCell(row, column);
        return g_FbdDataMgr.SetElementInst(m_PouId, network, m_Placed, 1001, m_Callee.offset, PD_EDIT_INSERT, &m_Cursor,
                                           &m_Rect, 0, 1, 1, 0, 1);
    }

    Pd_ID m_Callee;
};

// A call box carries an operand on every pin, the power-flow pins too: placed, it is a valid
// call that can be copied and pasted, refreshed, walked, read and negated.
TEST_F(FbdCallTest, APlacedSubroutineCallIsValidForEveryOperationOnIt)
{
    ASSERT_EQ(PlaceCall(2, 2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    auto cells = Cells();
    // Title row, EN and a (power flow), w with q, v.
    ASSERT_STREQ(cells[P(box.row - 1, box.column)].regions[0].text1, "SBR_1");
    ASSERT_STREQ(cells[P(box.row + 2, box.column)].regions[0].text1, "w");
    ASSERT_EQ(cells[P(box.row + 3, box.column)].boxBottom, 3);
    EXPECT_EQ(Operands(box.row, box.column).size(), 5u);

    // Copied and pasted into the second network.
    ASSERT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, box), 0);
    ASSERT_EQ(m_Clipboard.m_Formats.count(PD_CF_FBD_ELEMENT), 1u);
    ASSERT_EQ(g_FbdDataMgr.PasteElement(m_PouId, 1, GridCell(2, 2), PD_EDIT_INSERT, &m_Cursor, &m_Rect), 0);
    EXPECT_EQ(Cells(1)[P(m_Cursor.row, m_Cursor.column)].instId, 1001);

    // Every operand cell of the box is one, and the walk visits them in pin order.
    const GRID_CELL_LOCATION operandCells[] = {
        GridCell(box.row, box.column - 1), GridCell(box.row + 1, box.column - 1), GridCell(box.row + 2, box.column - 1),
        GridCell(box.row + 2, box.column + 1), GridCell(box.row + 3, box.column + 1)};
    for (const GRID_CELL_LOCATION& cell : operandCells)
    {
        int bOperand = 0;
        ASSERT_EQ(g_FbdDataMgr.IsOperand(m_PouId, 0, cell, &bOperand), 0);
        EXPECT_EQ(bOperand, 1) << int(cell.row) << "," << int(cell.column);
    }
    GRID_CELL_LOCATION at;
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstOperand(m_PouId, 0, box, &at, 1), 0);
    for (size_t i = 0; i < std::size(operandCells); ++i)
    {
        EXPECT_EQ(at, operandCells[i]) << i;
        const LONG status = g_FbdDataMgr.GetNextInstOperandLoc(m_PouId, 0, at, &at);
        ASSERT_EQ(status, i + 1 < std::size(operandCells) ? 0 : SC_LAD_NO_MORE) << i;
    }
    EXPECT_EQ(at, box);
    COperand operand;
    CBaseOperand* pBase = nullptr;
    OPERAND_FLAGS flags;
    GRID_TICK_TYPE tick = 0;
    eSIGZel_LITERAL_TYPE literal{};
    ASSERT_EQ(g_FbdDataMgr.GetOperand(m_PouId, 0, operandCells[2], operand, pBase, &flags, tick, literal), 0);
    EXPECT_EQ(operand.m_dwFlags & 0x1u, 0u); // not marked as an operand of an invalid call

    // The Boolean input a takes a negation.
    ASSERT_EQ(
        g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT), 0);
    EXPECT_EQ(Cells()[P(box.row + 1, box.column)].regions[0].tick1, GRID_TICK_NEGATION);

    // The network self-check passes the call and counts its operands (one per pin).
    {
        RecordingMessages messages;
        ASSERT_EQ(g_FbdDataMgr.ValidateNetwork(m_PouId, 0, 1), 0);
        EXPECT_EQ(messages.m_Texts, std::vector<std::string>{"VALID NETWORK \nConfirmed operands: 5"});
    }

    // A pin renamed in the subroutine is renamed on the call box when the unit is opened.
    ASSERT_EQ(g_VarDataMgr.SetName(m_Callee, 2, CString("width"), 0, TRUE), 0);
    ASSERT_EQ(g_FbdDataMgr.OpenPOU(m_PouId, 0), 0);
    EXPECT_STREQ(Cells()[P(box.row + 2, box.column)].regions[0].text1, "width");
    EXPECT_STREQ(Cells(1)[P(m_Cursor.row + 2, m_Cursor.column)].regions[0].text1, "width");
}

// A call that no longer fits its subroutine: the self-check says so (and only when asked),
// the walk and the tick operations refuse it, and the title still shows the stored name.
TEST_F(FbdCallTest, ACallThatNoLongerFitsItsSubroutineIsReportedNotChecked)
{
    ASSERT_EQ(PlaceCall(2, 2), 0);
    const GRID_CELL_LOCATION box = m_Placed;
    Define(5, VAR_OUT, "extra", PdVarTypes::Word);
    {
        RecordingMessages messages;
        ASSERT_EQ(g_FbdDataMgr.ValidateNetwork(m_PouId, 0, 1), 0);
        EXPECT_EQ(messages.m_Texts, std::vector<std::string>{"Cannot validate networks with illegal POU references."});
        ASSERT_EQ(g_FbdDataMgr.ValidateNetwork(m_PouId, 0, 0), 0);
        EXPECT_EQ(messages.m_Texts.size(), 1u);
    }
    GRID_CELL_LOCATION at;
    EXPECT_EQ(g_FbdDataMgr.GetClosestInstOperand(m_PouId, 0, box, &at, 1), SC_LAD_CALL_NO_SUBROUTINE);
    EXPECT_EQ(
        g_FbdDataMgr.ToggleTick(m_PouId, 0, GridCell(box.row + 1, box.column), GRID_TICK_NEGATION, GRID_ALIGN_LEFT),
        ZelResult(0xA0000203));
    EXPECT_EQ(g_FbdDataMgr.CopyElement(m_PouId, 0, box), SC_LAD_CALL_NOT_COPIED);
    EXPECT_EQ(g_FbdDataMgr.OpenPOU(m_PouId, 0), SC_LAD_CALL_MISMATCH);
}

// The element of a cell for drawing, in both forms: the title of a call box shows the called
// unit's name as the signature server has it; a cell outside the grid or a null answer is
// an error.
TEST_F(FbdCallTest, GetElementShowsTheCalleesNameInTheTitleOfACallBox)
{
    ASSERT_EQ(PlaceCall(2, 2), 0);
    const GRID_CELL_LOCATION title = GridCell(m_Placed.row - 1, m_Placed.column);
    // The signature server names the subroutine anew; the stored title stays as it was.
    ASSERT_EQ(g_pISigServer->ChangeSignatureName(1001, m_Callee.offset, u"Conveyor_Belt_Controller_Main"), S_OK);
    PdGridMatrixElement element;
    ASSERT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, title, &element), 0);
    EXPECT_STREQ(element.GetTextString_1(0).GetString(), "Conveyor_Belt_Controlle");
    GRID_MATRIX_ELEMENT record;
    ASSERT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, title, &record), 0);
    EXPECT_STREQ(record.regions[0].text1, "Conveyor_Belt_Controlle");
    EXPECT_EQ(record.instId, 1001);
    EXPECT_STREQ(Cells()[P(title.row, title.column)].regions[0].text1, "SBR_1");
    // Other cells of the box are drawn as stored.
    ASSERT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, m_Placed, &record), 0);
    EXPECT_STREQ(record.regions[0].text1, "EN");
    ASSERT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, GridCell(20, 20), &element), 0);
    EXPECT_EQ(element.GetElementType(), NO_ELEMENT);
    EXPECT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, GridCell(32, 0), &element), ZelResult(0xE0000AF5));
    EXPECT_EQ(g_FbdDataMgr.GetElement(m_PouId, 0, title, static_cast<PdGridMatrixElement*>(nullptr)), SC_DW_NULL);
}
} // namespace
