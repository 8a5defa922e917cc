// Tests of the ladder network manager: placement, power flow, structure edits, operands,
// navigation and undo, against the real signature server and object managers.
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include "LadderFixture.h"

#include <Datawarden/network/PdElementClipboard.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>

#include <functional>
#include <random>

namespace
{

using laddertest::ID_ADD_INT;
using laddertest::ID_COIL;
using laddertest::ID_CONTACT;
using laddertest::ID_COUNTER;
using laddertest::ID_NC_CONTACT;
using laddertest::LadderTest;
using objkeeptest::Address;

std::pair<int, int> P(int row, int column)
{
    return {row, column};
}

TEST_F(LadderTest, ContactThenCoilGetsWiresAndTwoUndosRestoreTheEmptyNetwork)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(0, 3, ID_COIL), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(0, 0)].graphic, CONTACT);
    EXPECT_EQ(cells[P(0, 1)].graphic, HORIZONTAL);
    EXPECT_EQ(cells[P(0, 2)].graphic, HORIZONTAL);
    EXPECT_EQ(cells[P(0, 3)].graphic, COIL);
    EXPECT_EQ(cells.size(), 4u);
    // The contact shows its mnemonic and got its initial operand.
    EXPECT_STREQ(cells[P(0, 0)].regions[1].text1, "-||-");
    PdOperandList* pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 0, 0, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    EXPECT_EQ(pOperands->GetCount(), 1);

    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(GraphicAt(0, 3), NO_ELEMENT);
    EXPECT_EQ(GraphicAt(0, 1), POWER_FLOW_REQUIRED);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Undo(), SC_UNDO_NOTHING);
}

TEST_F(LadderTest, BoxLandsInColumnOneTwoRowsTallAndTheTabWalkVisitsItsOperands)
{
    ASSERT_EQ(Place(0, 0, ID_ADD_INT), 0);
    auto cells = Cells();
    ASSERT_EQ(cells[P(0, 1)].graphic, BOX_POWER);
    ASSERT_EQ(cells[P(1, 1)].graphic, BOX_NO_POWER);
    EXPECT_EQ(cells.count(P(2, 1)), 0u);
    const GRID_MATRIX_ELEMENT& top = cells[P(0, 1)];
    EXPECT_EQ(top.boxTop, 2);
    EXPECT_STREQ(top.regions[0].text1, "+I");
    EXPECT_STREQ(top.regions[1].text1, "EN");
    EXPECT_EQ(top.regions[1].tick1, GRID_TICK_PIN);
    EXPECT_STREQ(top.regions[1].text2, "ENO");
    EXPECT_EQ(top.regions[1].align2, GRID_ALIGN_RIGHT);
    const GRID_MATRIX_ELEMENT& body = cells[P(1, 1)];
    EXPECT_STREQ(body.regions[0].text1, "IN1");
    EXPECT_STREQ(body.regions[1].text1, "IN2");
    EXPECT_STREQ(body.regions[0].text2, "OUT");
    EXPECT_EQ(body.boxBottom, 6);
    // The rail feeds EN through a wire in column 0.
    EXPECT_EQ(cells[P(0, 0)].graphic, HORIZONTAL);

    GRID_OPERAND_LOCATION at;
    ASSERT_EQ(g_LadderMgr.GetClosestInstOperand(m_PouId, 0, GridCell(0, 1), &at, 1), 0);
    EXPECT_EQ(at, GridOperand(1, 0, 0));
    std::vector<GRID_OPERAND_LOCATION> walk{at};
    GRID_OPERAND_LOCATION next;
    LONG status = 0;
    while ((status = g_LadderMgr.GetNextInstOperandLoc(m_PouId, 0, walk.back(), &next)) == 0 && walk.size() < 8)
        walk.push_back(next);
    EXPECT_EQ(status, SC_LAD_NO_MORE);
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[1], GridOperand(1, 0, 1));
    EXPECT_EQ(walk[2], GridOperand(1, 2, 0));

    // The operand numbers are the signature's parameter indexes (EN is 0).
    int bOperand = 0;
    ASSERT_EQ(g_LadderMgr.IsOperand(m_PouId, 0, GridOperand(1, 2, 0), &bOperand), 0);
    EXPECT_EQ(bOperand, 1);
    COperand value = Address(AREA_V, OPSIZE_WORD, 20);
    ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, GridOperand(1, 2, 0), value), 0);
    PdOperandList* pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 0, 1, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    ASSERT_NE(pOperands->GetAt(4), nullptr);
    EXPECT_EQ(static_cast<COperand>(*pOperands->GetAt(4)).m_Address.m_ulOffset, 20u);
}

TEST_F(LadderTest, BoxTooTallAtRow30IsRefusedAndChangesNothing)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(Place(30, 2, ID_COUNTER), SC_LAD_TOO_MANY_ROWS);
    EXPECT_EQ(Stored(), before);
    // The undo list still holds only the contact.
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Undo(), SC_UNDO_NOTHING);
}

TEST_F(LadderTest, EveryEditIsRefusedWhileProgramStatusIsShown)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(g_LadderMgr.CopyElement(m_PouId, 0, GridCell(0, 0)), 0);
    const std::vector<BYTE> before = Stored();
    g_LadderMgr.StatusOn();
    const Pd_ID pou = m_PouId;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    const std::vector<std::pair<const char*, std::function<LONG()>>> edits = {
        {"SetElementInst", [&] { return Place(0, 5, ID_CONTACT); }},
        {"InsertColumn", [&] { return g_LadderMgr.InsertColumn(pou, 0, 0, 0, 1); }},
        {"DeleteColumn", [&] { return g_LadderMgr.DeleteColumn(pou, 0, 0, 0, 1, 1); }},
        {"InsertRow", [&] { return g_LadderMgr.InsertRow(pou, 0, 0, 0, 1); }},
        {"DeleteRow", [&] { return g_LadderMgr.DeleteRow(pou, 0, 0, 0, 1, 1); }},
        {"SetVertical",
         [&] { return g_LadderMgr.SetVertical(pou, 0, GridCell(0, 0), GRID_VERT_DOWN, &cursor, &rect); }},
        {"DeleteVertical", [&] { return g_LadderMgr.DeleteVertical(pou, 0, GridCell(0, 0), 1); }},
        {"DeleteElement",
         [&]
         {
             GRID_CELL_LOCATION c = GridCell(0, 0);
             return g_LadderMgr.DeleteElement(pou, 0, c);
         }},
        {"SetOperand",
         [&] { return g_LadderMgr.SetOperand(pou, 0, GridOperand(0, 0, 0), Address(AREA_I, OPSIZE_BIT, 1)); }},
        {"CopyElement", [&] { return g_LadderMgr.CopyElement(pou, 0, GridCell(0, 0)); }},
        {"PasteElement",
         [&] { return g_LadderMgr.PasteElement(pou, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect); }},
        {"CutElement",
         [&]
         {
             GRID_CELL_LOCATION c = GridCell(0, 0);
             return g_LadderMgr.CutElement(pou, 0, c);
         }},
    };
    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(edit(), SC_LAD_STATUS_ON);
    }
    g_LadderMgr.StatusOff();
    EXPECT_EQ(Stored(), before);
}

TEST_F(LadderTest, PlacementRefusalsTable)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(0, 3, ID_COIL), 0);
    const std::vector<BYTE> before = Stored();
    struct Case
    {
        const char* m_Name;
        int m_Row;
        int m_Column;
        WORD m_InstId;
        Pd_EDIT_MODE m_Mode;
        LONG m_Expected;
    };
    const Case cases[] = {
        {"contact in the last column", 2, 31, ID_CONTACT, PD_EDIT_INSERT, SC_LAD_LAST_COLUMN_CONTACT},
        {"contact right of a coil", 0, 4, ID_CONTACT, PD_EDIT_INSERT, SC_LAD_CONTACT_BLOCKED},
        {"coil inserted before a contact", 0, 0, ID_COIL, PD_EDIT_INSERT, SC_LAD_COIL_RIGHT_TAKEN},
        {"box in column 0 of a used network", 2, 0, ID_ADD_INT, PD_EDIT_INSERT, SC_LAD_BOX_IN_COLUMN0},
        {"instruction id 0", 2, 2, 0, PD_EDIT_INSERT, SC_DW_RANGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EQ(Place(c.m_Row, c.m_Column, c.m_InstId, c.m_Mode), c.m_Expected);
        EXPECT_EQ(Stored(), before);
    }
    // A coil replaces a coil in overwrite mode.
    EXPECT_EQ(Place(0, 3, ID_COIL, PD_EDIT_OVERWRITE), 0);
}

TEST_F(LadderTest, OverwritingAContactByAnotherKeepsItsOperand)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, GridOperand(0, 0, 0), Address(AREA_I, OPSIZE_BIT, 3)), 0);
    ASSERT_EQ(Place(0, 0, ID_NC_CONTACT, PD_EDIT_OVERWRITE), 0);
    EXPECT_STREQ(Cells()[std::make_pair(0, 0)].regions[1].text1, "-|/|-");
    COperand operand;
    CBaseOperand* pBase = nullptr;
    OPERAND_FLAGS flags;
    eSIGZel_LITERAL_TYPE type = eSIGZel_LITERAL_NO_FORMAT;
    ASSERT_EQ(g_LadderMgr.GetOperand(m_PouId, 0, GridOperand(0, 0, 0), operand, pBase, &flags, type), 0);
    EXPECT_EQ(operand.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(operand.m_Address.m_eArea, AREA_I);
    EXPECT_EQ(operand.m_Address.m_ulOffset, 3u);
}

// The grid's column insertion is one body for both network managers: each refuses a place
// outside the grid with its own code, inserts nothing for a count of 0, and answers 0 for an
// insertion that is one undo step.
TEST_F(LadderTest, AColumnInsertionOutsideTheGridIsRefusedAndOneInsideIsOneUndoStep)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(0, 3, ID_COIL), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, GRID_MAX_ROWS, 2, 1), SC_DW_RANGE);
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, GRID_MAX_COLUMNS, 1), SC_DW_RANGE);
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 0), 0);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 1), 0);
    EXPECT_NE(Stored(), before);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(LadderTest, ColumnRowAndVerticalEdits)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(0, 3, ID_COIL), 0);
    // A column inserted inside the rung is filled with a wire.
    ASSERT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 1), 0);
    EXPECT_EQ(GraphicAt(0, 2), HORIZONTAL);
    EXPECT_EQ(GraphicAt(0, 4), COIL);
    ASSERT_EQ(g_LadderMgr.DeleteColumn(m_PouId, 0, 0, 2, 1, 1), 0);
    EXPECT_EQ(GraphicAt(0, 3), COIL);
    // A vertical down from the contact adds an empty cell linked up below it.
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, GridCell(0, 0), GRID_VERT_DOWN, &cursor, &rect), 0);
    EXPECT_EQ(cursor, GridCell(1, 0));
    EXPECT_EQ(rect.start.cell, GridCell(0, 0));
    EXPECT_EQ(rect.end.cell, GridCell(1, 0));
    EXPECT_EQ(rect.end.region, 2);
    auto cells = Cells();
    EXPECT_EQ(cells[P(0, 0)].vertical, GRID_VERT_DOWN);
    EXPECT_EQ(cells[P(1, 0)].vertical, GRID_VERT_UP);
    // The open end of the new branch gets a required power-flow wire.
    EXPECT_EQ(cells[P(1, 1)].graphic, POWER_FLOW_REQUIRED);
    // Verticals may not touch coils; up from row 0 is refused.
    EXPECT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, GridCell(0, 3), GRID_VERT_DOWN, &cursor, &rect),
              SC_LAD_VERTICAL_ON_COIL);
    EXPECT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, GridCell(0, 1), GRID_VERT_UP, &cursor, &rect),
              SC_LAD_VERTICAL_UP_ROW0);
    // Deleting the vertical removes the empty cell that only carried it.
    ASSERT_EQ(g_LadderMgr.DeleteVertical(m_PouId, 0, GridCell(0, 0), 1), 0);
    EXPECT_EQ(GraphicAt(1, 0), NO_ELEMENT);
    EXPECT_EQ(Cells().count(P(1, 0)), 0u);
    // A row inserted above the rung moves it down.
    ASSERT_EQ(g_LadderMgr.InsertRow(m_PouId, 0, 0, 0, 1), 0);
    EXPECT_EQ(GraphicAt(1, 0), CONTACT);
    ASSERT_EQ(g_LadderMgr.DeleteRow(m_PouId, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(GraphicAt(0, 0), CONTACT);
    // Deleting an optional wire without vertical answers the quiet code and changes nothing.
    GRID_CELL_LOCATION cell = GridCell(0, 0);
    ASSERT_EQ(g_LadderMgr.DeleteElement(m_PouId, 0, cell), 0);
    ASSERT_EQ(g_LadderMgr.DeleteElement(m_PouId, 0, (cell = GridCell(0, 3))), 0);
}

// Deleting columns is refused where it would put a box into column 0 or join elements that
// may not touch; a refused deletion changes nothing.
TEST_F(LadderTest, ColumnDeletionsThatWouldBreakTheRungAreRefused)
{
    ASSERT_EQ(Place(0, 0, ID_ADD_INT), 0); // the box in column 1, fed by a wire in column 0
    std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_LadderMgr.DeleteColumn(m_PouId, 0, 0, 0, 1, 1), SC_LAD_BOX_TO_COLUMN0);
    EXPECT_EQ(Stored(), before);

    // A coil followed by a contact once the column between them is gone.
    StoreCell(2, 0, CONTACT, ID_CONTACT);
    StoreCell(2, 1, COIL, ID_COIL);
    StoreCell(2, 3, CONTACT, ID_CONTACT);
    before = Stored();
    EXPECT_EQ(g_LadderMgr.DeleteColumn(m_PouId, 0, 2, 2, 1, 1), SC_LAD_COLUMNS_JOIN);
    EXPECT_EQ(Stored(), before);
    // Behind a contact the same deletion is allowed.
    StoreCell(2, 1, CONTACT, ID_CONTACT);
    EXPECT_EQ(g_LadderMgr.DeleteColumn(m_PouId, 0, 2, 2, 1, 1), 0);
    EXPECT_EQ(GraphicAt(2, 2), CONTACT);
}

TEST_F(LadderTest, DeletingABoxByAnyCellDeletesAllItsCells)
{
    ASSERT_EQ(Place(0, 0, ID_ADD_INT), 0);
    GRID_CELL_LOCATION cell = GridCell(1, 1);
    ASSERT_EQ(g_LadderMgr.DeleteElement(m_PouId, 0, cell), 0);
    EXPECT_EQ(cell, GridCell(0, 1));
    // The rung now ends at the wire in column 0 and must go on.
    EXPECT_EQ(GraphicAt(0, 1), POWER_FLOW_REQUIRED);
    EXPECT_EQ(Cells().count(P(1, 1)), 0u);
}

TEST_F(LadderTest, NoPowerFlowWireBeyondTheLastColumn)
{
    // A network read from the model with a contact in the last column: its output has no
    // cell to the right to take a wire.
    StoreCell(0, 31, CONTACT, ID_CONTACT);
    StoreCell(1, 0, CONTACT, ID_CONTACT);
    GRID_CELL_LOCATION cell = GridCell(1, 0);
    ASSERT_EQ(g_LadderMgr.DeleteElement(m_PouId, 0, cell), 0);
    for (const auto& [key, record] : Cells())
        EXPECT_LT(key.second, 32) << "cell in column " << key.second;
    EXPECT_EQ(GraphicAt(0, 31), CONTACT);
}

TEST_F(LadderTest, FailedPasteLeavesTheUnitAndItsUndoListAsTheyWere)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    const std::vector<BYTE> before = Stored();
    // A contact whose operand record names a parameter the contact does not have.
    PdElementWriter writer;
    GRID_MATRIX_ELEMENT record;
    record.instId = ID_CONTACT;
    record.graphic = CONTACT;
    PdElementClipboard::WriteRecord(writer, record);
    writer.Byte(0);
    writer.Word(1);
    PdElementClipboard::WriteOperand(writer, Address(AREA_I, OPSIZE_BIT, 1), 7);
    m_Clipboard.SetData(PD_CF_LAD_ELEMENT, PdElementClipboard::Wrap(writer.Data(), 0));
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    EXPECT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect),
              SC_DW_CLIPBOARD_EMPTY);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(Undo(), SC_UNDO_NOTHING);
}

TEST_F(LadderTest, CopyAndPasteCarryTheOperands)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, GridOperand(0, 0, 0), Address(AREA_M, OPSIZE_BIT, 12)), 0);
    // Copying a power-flow wire leaves the clipboard alone.
    ASSERT_EQ(g_LadderMgr.CopyElement(m_PouId, 0, GridCell(0, 1)), 0);
    EXPECT_TRUE(m_Clipboard.m_Formats.empty());
    ASSERT_EQ(g_LadderMgr.CopyElement(m_PouId, 0, GridCell(0, 0)), 0);
    ASSERT_TRUE(m_Clipboard.IsFormatAvailable(PD_CF_LAD_ELEMENT));
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect), 0);
    EXPECT_EQ(GraphicAt(1, 0), CONTACT);
    PdOperandList* pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 1, 0, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    ASSERT_NE(pOperands->GetAt(0), nullptr);
    const COperand pasted = static_cast<COperand>(*pOperands->GetAt(0));
    EXPECT_EQ(pasted.m_Address.m_eArea, AREA_M);
    EXPECT_EQ(pasted.m_Address.m_ulOffset, 12u);
    // The paste is one undo step.
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(GraphicAt(1, 0), NO_ELEMENT);
    EXPECT_EQ(GraphicAt(0, 0), CONTACT);
}

TEST_F(LadderTest, ClipboardWithoutElementOrDamagedIsRefused)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    const std::vector<BYTE> before = Stored();
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    EXPECT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect),
              SC_DW_CLIPBOARD_EMPTY);
    m_Clipboard.SetData(PD_CF_LAD_ELEMENT, {1, 2, 3});
    EXPECT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect),
              SC_DW_CLIPBOARD_EMPTY);
    EXPECT_EQ(Stored(), before);
}

TEST_F(LadderTest, CounterTakesTheRungThatEndsAtItsColumnAsItsSecondPowerFlowRow)
{
    for (int column = 0; column < 3; ++column)
    {
        ASSERT_EQ(Place(0, column, ID_CONTACT), 0);
        ASSERT_EQ(Place(2, column, ID_CONTACT), 0);
    }
    ASSERT_EQ(GraphicAt(2, 3), POWER_FLOW_REQUIRED);
    ASSERT_EQ(Place(0, 3, ID_COUNTER), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(0, 3)].graphic, BOX_POWER);
    EXPECT_EQ(cells[P(0, 3)].boxTop, 5);
    EXPECT_STREQ(cells[P(0, 3)].regions[1].text1, "CU");
    EXPECT_STREQ(cells[P(0, 3)].regions[1].text2, "CTU");
    EXPECT_EQ(cells[P(1, 3)].graphic, BOX_NO_POWER);
    EXPECT_EQ(cells[P(2, 3)].graphic, BOX_POWER);
    EXPECT_STREQ(cells[P(2, 3)].regions[1].text1, "R");
    EXPECT_EQ(cells[P(3, 3)].graphic, BOX_NO_POWER);
    EXPECT_NE(cells[P(3, 3)].boxBottom, 0);
    EXPECT_STREQ(cells[P(3, 3)].regions[0].text1, "PV");
    // Both rungs reach the box; the instance operand stands above it.
    EXPECT_EQ(cells[P(2, 2)].graphic, CONTACT);
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.SizeCursor(m_PouId, 0, GridCell(2, 3), &rect, 1), 0);
    EXPECT_EQ(rect.start.cell, GridCell(0, 3));
    EXPECT_EQ(rect.start.region, 0);
    EXPECT_EQ(rect.end.cell, GridCell(3, 3));
    int bOperand = 0;
    ASSERT_EQ(g_LadderMgr.IsOperand(m_PouId, 0, GridOperand(0, 3, 0), &bOperand), 0);
    EXPECT_EQ(bOperand, 1);
}

TEST_F(LadderTest, DropQueriesAndElementSearch)
{
    int bCan = 0;
    ASSERT_EQ(g_LadderMgr.CanDropInstruction(m_PouId, 0, GridCell(0, 31), ID_CONTACT, 0, PD_EDIT_INSERT, &bCan), 0);
    EXPECT_EQ(bCan, 0);
    ASSERT_EQ(g_LadderMgr.CanDropInstruction(m_PouId, 0, GridCell(0, 0), ID_ADD_INT, 0, PD_EDIT_INSERT, &bCan), 0);
    EXPECT_EQ(bCan, 1);
    ASSERT_EQ(Place(1, 0, ID_CONTACT), 0);
    ASSERT_EQ(g_LadderMgr.CanDropInstruction(m_PouId, 0, GridCell(1, 0), ID_ADD_INT, 0, PD_EDIT_INSERT, &bCan), 0);
    EXPECT_EQ(bCan, 0);
    EXPECT_EQ(g_LadderMgr.CanDropInstruction(m_PouId, 0, GridCell(1, 0), 3, 0, PD_EDIT_INSERT, &bCan), SC_DW_RANGE);

    GRID_RECTANGLE area;
    area.start.cell = GridCell(0, 0);
    area.end.area = GRID_AREA_CELLS;
    area.end.cell = GridCell(5, 5);
    WORD network = 9;
    GRID_CELL_LOCATION found;
    ASSERT_EQ(g_LadderMgr.GetClosestElement(m_PouId, area, &network, &found), 0);
    EXPECT_EQ(network, 0);
    EXPECT_EQ(found, GridCell(1, 0));
    ASSERT_EQ(g_LadderMgr.GetNextElement(m_PouId, area, 0, found, &network, &found), 0);
    EXPECT_EQ(found, GridCell(1, 1));
    EXPECT_EQ(g_LadderMgr.GetNextElement(m_PouId, area, 0, found, &network, &found), SC_LAD_NO_ELEMENT);
    BYTE columns = 0;
    ASSERT_EQ(g_LadderMgr.GetPOUDimensions(m_PouId, &columns), 0);
    EXPECT_EQ(columns, 2);
    WORD instId = 0;
    WORD subId = 0;
    ASSERT_EQ(g_LadderMgr.GetElementInstID(m_PouId, 0, GridCell(1, 0), &instId, &subId), 0);
    EXPECT_EQ(instId, ID_CONTACT);
    EXPECT_EQ(g_LadderMgr.GetElementInstID(m_PouId, 0, GridCell(32, 0), &instId, &subId), SC_DW_RANGE);
    DWORD helpId = 0;
    ASSERT_EQ(g_LadderMgr.GetHelpId(m_PouId, 0, 1, 1, helpId), 0);
    EXPECT_EQ(helpId, 5551u);
    ASSERT_EQ(g_LadderMgr.GetHelpId(m_PouId, 0, 4, 4, helpId), 0);
    EXPECT_EQ(helpId, 5575u);
}

TEST_F(LadderTest, ColumnsUpTo32AreRefusedWhenTheLastColumnWouldPushAContactOut)
{
    StoreCell(0, 30, CONTACT, ID_CONTACT);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 1), SC_LAD_LAST_COLUMN_CONTACT);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 2), SC_LAD_TOO_MANY_COLUMNS);
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 32, 1), SC_DW_RANGE);
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 0), 0);
    GRID_CELL_LOCATION cell = GridCell(0, 30);
    ASSERT_EQ(g_LadderMgr.DeleteElement(m_PouId, 0, cell), 0);
    StoreCell(0, 30, COIL, ID_COIL);
    g_LadderMgr.CloseCurrentNetwork();
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 0, 0, 2, 1), 0);
    EXPECT_EQ(GraphicAt(0, 31), COIL);
}

TEST_F(LadderTest, NetworksOfAnotherLanguageAreNotOpened)
{
    ASSERT_EQ(m_Pou.Insert(m_PouId, 2, 1, PD_LANG_STL), 0);
    PdGridMatrixElement element;
    ASSERT_EQ(g_LadderMgr.GetElement(m_PouId, 2, GridCell(0, 0), &element), 0);
    EXPECT_EQ(g_LadderMgr.IsNetworkOpenFlag(), 0);
    // An edit that does not turn the network into ladder is refused; it does not reach the
    // network opened before.
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    const std::vector<BYTE> before = Stored();
    EXPECT_EQ(g_LadderMgr.InsertColumn(m_PouId, 2, 0, 0, 1), SC_DW_LANGUAGE);
    GRID_CELL_LOCATION target = GridCell(0, 0);
    EXPECT_EQ(g_LadderMgr.SetElementInst(m_PouId, 2, target, ID_COIL, 0, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 0),
              SC_DW_LANGUAGE);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(Undo(), 0);
    // Dropping onto it turns it into a ladder network in an undo step of its own.
    ASSERT_EQ(Place(0, 0, ID_CONTACT, PD_EDIT_INSERT, 2), 0);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_Pou.GetLanguage(m_PouId, 2, language), 0);
    EXPECT_EQ(language, 2);
    EXPECT_EQ(GraphicAt(0, 0, 2), CONTACT);
    ASSERT_EQ(Undo(), 0);
    EXPECT_EQ(GraphicAt(0, 0, 2), POWER_FLOW_OPTIONAL);
    ASSERT_EQ(Undo(), 0);
    ASSERT_EQ(m_Pou.GetLanguage(m_PouId, 2, language), 0);
    EXPECT_EQ(language, 6);
}

TEST_F(LadderTest, DeletingTheLowerRungOfABranchRemovesTheLooseVertical)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(1, 0, ID_CONTACT), 0);
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, GridCell(0, 0), GRID_VERT_DOWN, &cursor, &rect), 0);
    auto cells = Cells();
    EXPECT_EQ(cells[P(0, 0)].vertical, GRID_VERT_DOWN);
    EXPECT_EQ(cells[P(1, 0)].vertical, GRID_VERT_UP);
    // The lower rung ends at the branch: no wire of its own.
    EXPECT_EQ(cells.count(P(1, 1)), 0u);
    ASSERT_EQ(g_LadderMgr.DeleteRow(m_PouId, 0, 1, 0, 1, 1), 0);
    cells = Cells();
    EXPECT_EQ(cells[P(0, 0)].vertical, 0);
    EXPECT_EQ(cells.count(P(1, 0)), 0u);
    EXPECT_EQ(cells[P(0, 1)].graphic, POWER_FLOW_REQUIRED);
    // The vertical limits.
    const struct
    {
        GRID_CELL_LOCATION m_Cell;
        GRID_VERTICAL m_Direction;
        LONG m_Expected;
    } refusals[] = {
        {GridCell(0, 31), GRID_VERT_DOWN, SC_LAD_LAST_COLUMN_VERTICAL},
        {GridCell(31, 2), GRID_VERT_DOWN, SC_LAD_VERTICAL_DOWN_LAST},
        {GridCell(2, 2), GRID_VERT_BOTH, SC_DW_RANGE},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, refusal.m_Cell, refusal.m_Direction, &cursor, &rect),
                  refusal.m_Expected);
    EXPECT_EQ(g_LadderMgr.SetVertical(m_PouId, 0, GridCell(0, 0), GRID_VERT_DOWN, nullptr, &rect), SC_DW_NULL);
}

TEST_F(LadderTest, ABoxIsNeverStretchedPastTheLastRow)
{
    // The only rung that could feed the counter's second input lies in row 31: stretching
    // the box down to it would push the box's bottom out of the grid.
    for (int column = 0; column < 3; ++column)
        ASSERT_EQ(Place(31, column, ID_CONTACT), 0);
    ASSERT_EQ(Place(27, 3, ID_COUNTER), 0);
    auto cells = Cells();
    int bottoms = 0;
    int row = 27;
    for (; row < 32 && cells.count(P(row, 3)) != 0; ++row)
    {
        const GRID_MATRIX_ELEMENT& cell = cells[P(row, 3)];
        if (cell.graphic != BOX_POWER && cell.graphic != BOX_NO_POWER)
            break;
        if (cell.boxBottom != 0)
        {
            ++bottoms;
            break;
        }
    }
    EXPECT_EQ(bottoms, 1);
    EXPECT_LT(row, 31);
}

TEST_F(LadderTest, OperandDataTypesFromTheSignatureOrFromTypedOperands)
{
    ASSERT_EQ(Place(0, 0, ID_ADD_INT), 0);
    const GRID_OPERAND_LOCATION in1 = GridOperand(1, 0, 0);
    DWORD types = 0;
    ASSERT_EQ(g_LadderMgr.GetOperandDataType(m_PouId, 0, in1, types), 0);
    EXPECT_EQ(types, 0x40u); // INT, as the signature has it

    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    ASSERT_NE(pMachine, nullptr);
    auto& general = pMachine->m_Product.m_Version.m_General;
    general.WriteIntValue("TypedSymbols", 1);
    struct Case
    {
        MEMORY_AREA_MASK m_Area;
        DWORD m_Expected;
    };
    for (const Case& c : {Case{AREA_V, 0x4u | 0x100000u}, Case{AREA_M, 0x4u}})
    {
        ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, in1, Address(c.m_Area, OPSIZE_BYTE, 10)), 0);
        types = 0x100000u;
        ASSERT_EQ(g_LadderMgr.GetOperandDataType(m_PouId, 0, in1, types), 0);
        EXPECT_EQ(types, c.m_Expected) << c.m_Area;
    }
    general.WriteIntValue("TypedSymbols", 0);
}

TEST_F(LadderTest, EdgeContactsCopiedInRunModeEditGetANewEdgeBitOnPaste)
{
    const WORD ID_EDGE_CONTACT = 25;
    g_pProject->SetInRunModeEdit(TRUE);
    ASSERT_EQ(Place(0, 0, ID_EDGE_CONTACT), 0);
    ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, GridOperand(0, 0, 0), Address(AREA_V, OPSIZE_BYTE, 99)), 0);
    ASSERT_EQ(g_LadderMgr.CopyElement(m_PouId, 0, GridCell(0, 0)), 0);
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(1, 0), PD_EDIT_INSERT, &cursor, &rect), 0);
    PdOperandList* pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 1, 0, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    ASSERT_NE(pOperands->GetAt(0), nullptr);
    // The copied edge bit (V byte 99) is not carried over: the paste made a new one.
    EXPECT_NE(static_cast<COperand>(*pOperands->GetAt(0)).m_Address.m_ulOffset, 99u);
    // Outside run-mode edit the same stream pastes the contact without an operand.
    g_pProject->SetInRunModeEdit(FALSE);
    ASSERT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(2, 0), PD_EDIT_INSERT, &cursor, &rect), 0);
    pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 2, 0, pOperands), 0);
    EXPECT_TRUE(pOperands == nullptr || pOperands->GetAt(0) == nullptr);
}

TEST_F(LadderTest, OverwritingABoxByOneOfTheSameShapeKeepsItsOperands)
{
    const WORD ID_SUB_INT = 347;
    ASSERT_EQ(Place(0, 0, ID_ADD_INT), 0);
    ASSERT_EQ(g_LadderMgr.SetOperand(m_PouId, 0, GridOperand(1, 0, 0), Address(AREA_V, OPSIZE_WORD, 40)), 0);
    ASSERT_EQ(Place(1, 1, ID_SUB_INT, PD_EDIT_OVERWRITE), 0);
    auto cells = Cells();
    EXPECT_STREQ(cells[P(0, 1)].regions[0].text1, "-I");
    EXPECT_EQ(cells[P(1, 1)].graphic, BOX_NO_POWER);
    PdOperandList* pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 0, 1, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    ASSERT_NE(pOperands->GetAt(1), nullptr);
    EXPECT_EQ(static_cast<COperand>(*pOperands->GetAt(1)).m_Address.m_ulOffset, 40u);
    // A box of another shape gets initial operands.
    ASSERT_EQ(Place(0, 1, ID_COUNTER, PD_EDIT_OVERWRITE), 0);
    pOperands = nullptr;
    ASSERT_EQ(m_Lad.GetOperands(m_PouId, 0, 0, 1, pOperands), 0);
    ASSERT_NE(pOperands, nullptr);
    for (int i = 0; i < pOperands->GetCount(); ++i)
    {
        const CBaseOperand* pOperand = pOperands->GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr)
            continue;
        EXPECT_NE(static_cast<COperand>(*pOperand).m_Address.m_ulOffset, 40u);
    }
}

TEST_F(LadderTest, OperandWalkThroughAVisibleRectangle)
{
    ASSERT_EQ(Place(0, 0, ID_CONTACT), 0);
    ASSERT_EQ(Place(0, 3, ID_COIL), 0);
    GRID_RECTANGLE view;
    view.start.cell = GridCell(0, 0);
    view.start.region = 0;
    view.end.area = GRID_AREA_CELLS;
    view.end.cell = GridCell(0, 5);
    view.end.region = 2;
    WORD network = 7;
    GRID_OPERAND_LOCATION at;
    ASSERT_EQ(g_LadderMgr.GetClosestOperand(m_PouId, view, &network, &at), 0);
    EXPECT_EQ(network, 0);
    EXPECT_EQ(at, GridOperand(0, 0, 0));
    ASSERT_EQ(g_LadderMgr.GetNextOperandLoc(m_PouId, view, network, at, &network, &at), 0);
    EXPECT_EQ(at, GridOperand(0, 3, 0));
    EXPECT_EQ(g_LadderMgr.GetNextOperandLoc(m_PouId, view, network, at, &network, &at), SC_LAD_NO_MORE);
    // A view whose first row shows only the bottom text rows skips the operands above.
    view.start.region = 2;
    EXPECT_EQ(g_LadderMgr.GetClosestOperand(m_PouId, view, &network, &at), SC_LAD_NO_MORE);
    // The cursor frames: a contact spans its three text rows, the free row below only row 0.
    GRID_RECTANGLE rect;
    ASSERT_EQ(g_LadderMgr.SizeCursor(m_PouId, 0, GridCell(0, 0), &rect, 1), 0);
    EXPECT_EQ(rect.end.region, 2);
    ASSERT_EQ(g_LadderMgr.SizeCursor(m_PouId, 0, GridCell(1, 0), &rect, 1), 0);
    EXPECT_EQ(rect.end.region, 0);
    // The contact's next operand: none, the cursor rests one cell to its right.
    GRID_OPERAND_LOCATION rest;
    EXPECT_EQ(g_LadderMgr.GetNextInstOperandLoc(m_PouId, 0, GridOperand(0, 0, 0), &rest), SC_LAD_NO_MORE);
    EXPECT_EQ(rest, GridOperand(0, 1, 1));
    EXPECT_EQ(g_LadderMgr.GetNextInstOperandLoc(m_PouId, 0, GridOperand(0, 3, 0), &rest), SC_LAD_NO_MORE);
    EXPECT_EQ(rest, GridOperand(0, 3, 1));
}

// Random legal edits, then as many undos: the stored unit is back byte for byte. Edits the
// manager refuses must change nothing and record nothing.
TEST_F(LadderTest, RandomEditsUndoneRestoreTheStoredNetwork)
{
    const WORD instructions[] = {1, 2, 3, 4, ID_CONTACT, ID_NC_CONTACT, ID_COIL, ID_ADD_INT};
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // The stored unit after every edit that changed it, the original first.
        std::vector<std::vector<BYTE>> states{Stored()};
        for (int step = 0; step < 16; ++step)
        {
            const int row = static_cast<int>(random() % 6);
            const int column = static_cast<int>(random() % 8);
            const std::vector<BYTE> beforeStep = Stored();
            LONG status = 0;
            GRID_CELL_LOCATION cell = GridCell(row, column);
            GRID_CELL_LOCATION cursor;
            GRID_RECTANGLE rect;
            switch (random() % 8)
            {
            case 0:
            case 1:
            case 2:
                status = Place(row, column, instructions[random() % std::size(instructions)],
                               random() % 2 ? PD_EDIT_INSERT : PD_EDIT_OVERWRITE);
                break;
            case 3:
                status = g_LadderMgr.InsertColumn(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column), 1);
                break;
            case 4:
                status = g_LadderMgr.InsertRow(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column), 1);
                break;
            case 5:
                status = g_LadderMgr.SetVertical(m_PouId, 0, cell, random() % 2 ? GRID_VERT_UP : GRID_VERT_DOWN,
                                                 &cursor, &rect);
                break;
            case 6:
                status = g_LadderMgr.DeleteElement(m_PouId, 0, cell);
                break;
            default:
                status = g_LadderMgr.DeleteRow(m_PouId, 0, static_cast<BYTE>(row), static_cast<BYTE>(column), 1, 1);
                break;
            }
            const bool changed = Stored() != beforeStep;
            if (status < 0)
                EXPECT_FALSE(changed) << "refused edit changed the unit, status " << std::hex << status;
            else if (changed)
                states.push_back(Stored());
        }
        // Undo walks the states back one by one (an edit that succeeded without changing
        // anything undoes to the same state).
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
}

} // namespace

namespace laddertest
{
// A call of a freshly made subroutine (its local table as a new unit has it) drops as a box
// with EN and ENO on the power flow.
TEST_F(LadderTest, ACallOfAFreshSubroutineDrops)
{
    Pd_ID callee;
    ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, callee, PD_LANG_LAD), 0);
    // The callee's call signature follows its local table: EN only, the empty rows of a new
    // unit hold no parameter yet.
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(g_pISigServer->GetSignature(1001, callee.offset, &signature), S_OK);
    int count = 0;
    ASSERT_EQ(signature->GetParameterCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    CComPtr<ISigZelParameter> en;
    ASSERT_EQ(signature->GetParameter(0, &en), S_OK);
    DWORD types = 0;
    en->GetDataTypes(&types);
    EXPECT_EQ(types, 0x80000002u);
    GRID_CELL_LOCATION target = GridCell(0, 1);
    EXPECT_EQ(
        g_LadderMgr.SetElementInst(m_PouId, 0, target, 1001, callee.offset, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 1),
        0);
    const auto cells = Cells();
    auto it = cells.find({0, 1});
    ASSERT_NE(it, cells.end());
    EXPECT_EQ(it->second.instId, 1001);
}

// The ladder manager checks a placed call with the same compilers' check in the ladder's own
// language: a call with a value input is valid, copied and pasted, its operand cell is one.
TEST_F(LadderTest, APlacedCallWithAValueInputIsValidForCopyAndOperands)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(PD_IDTYPE_SYM_POU, table), 0);
    Pd_ID callee;
    ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, callee, PD_LANG_LAD), 0);
    PdLocal local;
    ASSERT_EQ(g_VarDataMgr.PdVarObjMgr::GetRow(callee, 1, local), 0);
    local.SetEditable(1);
    local.SetVarType(VAR_IN);
    local.SetName(PdString("w"));
    local.SetIllegalSyntaxName(0);
    local.SetIllegalUseName(0);
    ASSERT_EQ(g_VarDataMgr.SetRow(callee, 1, local, 1), 0);
    ASSERT_EQ(g_VarDataMgr.SetDataType(callee, 1, PdVarTypes::Word, TRUE), 0);
    m_Pou.FlushUndo(m_PouId);
    GRID_CELL_LOCATION target = GridCell(0, 1);
    ASSERT_EQ(
        g_LadderMgr.SetElementInst(m_PouId, 0, target, 1001, callee.offset, PD_EDIT_INSERT, &m_Cursor, &m_Rect, 0, 1),
        0);
    const GRID_CELL_LOCATION box = m_Cursor;
    ASSERT_EQ(g_LadderMgr.CopyElement(m_PouId, 0, box), 0);
    ASSERT_EQ(g_LadderMgr.PasteElement(m_PouId, 0, GridCell(4, 1), PD_EDIT_INSERT, &m_Cursor, &m_Rect), 0);
    int bOperand = 0;
    ASSERT_EQ(g_LadderMgr.IsOperand(m_PouId, 0, GridOperand(box.row + 1, box.column - 1, 0), &bOperand), 0);
    EXPECT_EQ(bOperand, 1);
}
} // namespace laddertest
