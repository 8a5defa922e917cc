// FbdNetworkLayer: the partial pictures of the block-diagram reverse compiler. A layer holds
// the cells of one partial picture and its connection points; point 0 is where the next
// element attaches. Row 0 of a layer is kept for the top parameter of a box.
#pragma once

#include <Netcompile/CRCPoint.h>
#include <Netcompile/NcSpares.h>
#include <Netcompile/NetcompileTypes.h>

#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdOperandList.h>

#include <cstdint>
#include <memory>
#include <vector>

struct ISigZelServer;

// Rows a layer may use while it is built: the grid's 32 and the top row that every layer
// keeps free for a box's top parameter, so that a picture as tall as the grid can be built;
// the finished picture gives the free top row up (RemoveTopRow) and fits the grid.
inline constexpr int FBD_LAYER_ROWS = 33;
inline constexpr int FBD_LAYER_COLUMNS = 32;
// The boxes of program control that stand alone in a network, fed by nothing: NEXT, LBL,
// LSCR, SCRE, ENI, DISI and WDR.
inline constexpr bool IsFbdStandAloneId(WORD id)
{
    return id == 430 || id == 432 || id == 433 || id == 435 || (id >= 439 && id <= 441);
}
// The boxes of program control that the statement list runs on the logic stack's top (a
// sequence step, a jump, the ends, a return, STOP, the watchdog, interrupts on and off, the
// conditional end of a sequence step): their signatures have no EN, and a box that logic feeds
// gets one, after the box's own parameters.
inline constexpr bool IsFbdConditionedControlId(WORD id)
{
    return id == 367 || id == 372 || id == 431 || id == 434 || (id >= 436 && id <= 441) || id == 455;
}

// Ticks and justifications of a pin.
inline constexpr GRID_TICK_TYPE NO_TICK = 0;
inline constexpr GRID_TICK_TYPE NEG_TICK = 1;
inline constexpr GRID_TICK_TYPE NORMAL_TICK = 2;
inline constexpr GRID_TICK_TYPE IMMEDIATE_TICK = 3;
inline constexpr GRID_TICK_TYPE NEG_IMMEDIATE_TICK = 4;
inline constexpr GRID_ALIGN LEFT_JUSTIFIED = 0;
inline constexpr GRID_ALIGN CENTER_JUSTIFIED = 1;
inline constexpr GRID_ALIGN RIGHT_JUSTIFIED = 2;

// Cell flags.
inline constexpr WORD FBD_POWER_IN = 0x0001;      // the box has a power-flow input
inline constexpr WORD FBD_PASSES_POWER = 0x0002;  // power goes on to the right
inline constexpr WORD FBD_ENO_CONTINUES = 0x0004; // the box's ENO carries the flow on
inline constexpr WORD FBD_OWN_FIRST = 0x0010;     // the first power input has an operand
inline constexpr WORD FBD_INLINE_OUTPUT = 0x0020; // the ENO operand is an assignment target

// One cell of a layer.
struct FBD_MATRIX_CELL
{
    FBD_MATRIX_CELL();
    FBD_MATRIX_CELL(const FBD_MATRIX_CELL&) = delete;
    FBD_MATRIX_CELL& operator=(const FBD_MATRIX_CELL&) = delete;
    virtual ~FBD_MATRIX_CELL();

    GRID_REGION& Line() { return m_Element.regions[0]; }
    const GRID_REGION& Line() const { return m_Element.regions[0]; }
    WORD Id() const { return m_Element.instId; }
    GRID_GRAPHIC Kind() const { return m_Element.graphic; }
    bool IsBoxRow() const { return Kind() == BOX_POWER || Kind() == BOX_NO_POWER; }
    bool PassesPower() const { return (m_wFlags & (FBD_PASSES_POWER | FBD_ENO_CONTINUES)) != 0; }
    bool HasInlineOutput() const { return (m_wFlags & FBD_INLINE_OUTPUT) != 0; }
    // A plain loaded operand: a box row without an id.
    bool IsLoadedOperand() const { return Kind() == BOX_POWER && Id() == 0; }
    const CBaseOperand* OperandAt(int index) const;

    int m_nRow = 1;
    int m_nCol = 1;
    WORD m_wFlags = 0;
    GRID_MATRIX_ELEMENT m_Element;
    PdOperandList m_Operands;
    // The box's instruction, on its first row; kept for the status colouring only.
    std::unique_ptr<PdInstruction> m_pInstruction;
    int m_bScanned = 1;
};

// Emptied cells kept for the next layers: a picture is drawn cell by cell, and the pictures
// of the next network take the cells of the last instead of allocating them (a cell's
// operand list keeps its storage when it is emptied).
class FBD_CELL_STOCK
{
public:
    FBD_CELL_STOCK() = default;
    FBD_CELL_STOCK(const FBD_CELL_STOCK&) = delete;
    FBD_CELL_STOCK& operator=(const FBD_CELL_STOCK&) = delete;
    // A cell as FBD_NETWORK_LAYER::NewCell makes it.
    std::unique_ptr<FBD_MATRIX_CELL> New(WORD id = 0, GRID_GRAPHIC kind = NO_ELEMENT);
    // Keeps the cell, emptied (or lets it go when the stock is full).
    void Give(std::unique_ptr<FBD_MATRIX_CELL> pCell) noexcept;

private:
    NcSpares<FBD_MATRIX_CELL, 2048> m_Kept;
};

// The cells of three neighbouring columns, taken out of a layer by their places.
struct FBD_COLUMN_CELLS
{
    std::unique_ptr<FBD_MATRIX_CELL> m_At[FBD_LAYER_ROWS][3];
};

// One partial picture.
class FBD_NETWORK_LAYER
{
public:
    // A layer with a stock takes its new cells from it and gives its cells back to it when
    // it goes; the stock must outlive the layer.
    explicit FBD_NETWORK_LAYER(PROGRAMMING_MODE mode = 0, FBD_CELL_STOCK* pStock = nullptr);
    FBD_NETWORK_LAYER(const FBD_NETWORK_LAYER&) = delete;
    FBD_NETWORK_LAYER& operator=(const FBD_NETWORK_LAYER&) = delete;
    virtual ~FBD_NETWORK_LAYER();

    // Points.
    int GetPointCount() const { return static_cast<int>(m_aPoints.size()); }
    LONG GetLayerPoint(int index, int& row, int& column, int& orient) const;
    LONG CopyLayerPoint(int index, CRCPoint& point) const;
    LONG SetLayerPoint(int row, int column, int orient, int index);
    LONG ReplaceLayerPoint(const CRCPoint& point, int index);
    LONG AppendLayerPoint(int row, int column, int orient);
    LONG RemoveLayerPoint(int index);
    LONG SetPointNegate(int index);
    LONG ClearPointNegate(int index);
    LONG SetPointTBranch(int index);
    bool IsPointNegated(int index) const;
    bool IsPointTBranch(int index) const;
    CRCPoint* Point(int index);

    // Cells.
    FBD_MATRIX_CELL* FindCell(int row, int column) const
    {
        // Every place of the grid knows its cell, without a call.
        if (row >= 0 && column >= 0 && row < FBD_LAYER_ROWS && column < FBD_LAYER_COLUMNS)
            return m_At[row][column];
        return SearchCell(row, column);
    }
    // Takes ownership of the cell in every case but an occupied place.
    LONG AddCell(int row, int column, std::unique_ptr<FBD_MATRIX_CELL> pCell);
    LONG AddCurrentCell(std::unique_ptr<FBD_MATRIX_CELL> pCell);
    // The cell at point 0 (its element; for orient 1 the element left of the point).
    FBD_MATRIX_CELL* CurrentCell() const;
    std::unique_ptr<FBD_MATRIX_CELL> DetachCell(int row, int column);
    // Takes the cells of the columns column - 1 to column + 1 out of the layer, each into
    // its place in taken (of two at one place the first, as DetachCell finds it).
    void DetachColumns(int column, FBD_COLUMN_CELLS& taken);
    LONG MoveCell(int toRow, int toColumn, int fromRow, int fromColumn);
    LONG InsertRow(int row) { return InsertRows(row, 1); }
    // As count InsertRow(row + i) one after the other, each followed by nothing at the row
    // it made: every cell, point and branch from the row on moves count rows down.
    LONG InsertRows(int row, int count);
    // Every cell, point and branch moves one row up; row 0 must be free.
    void RemoveTopRow();
    bool IsRowFreeFrom(int row, int column) const;
    int GetFirstUsedRow() const;
    int GetLayerWidth() const;
    int GetLayerHeight() const;
    int GetBoxTopRow(int row, int column) const;
    FBD_MATRIX_CELL* GetBoxOperandCell(int row, int column) const;
    static bool HasOpenPin(const FBD_MATRIX_CELL* pCell);
    LONG ShiftLayerRight(int n);
    LONG ShiftColumnsRight(int row, int column, int n);
    static LONG AppendLayerBelow(FBD_NETWORK_LAYER& target, int rowOffset, FBD_NETWORK_LAYER* pSource);
    LONG AddVertical(int row, int column);
    LONG AddWire(int row, int column);
    LONG AddEmpty(int row, int column);
    LONG ExtendWire(int n);
    LONG ExtendToOutput(int index, int toFullWidth, ISigZelServer* pServer);
    bool IsOutputSideFree() const;
    // A new, empty connector cell.
    static std::unique_ptr<FBD_MATRIX_CELL> NewCell(WORD id = 0, GRID_GRAPHIC kind = NO_ELEMENT);
    // The same, from the layer's stock when it has one.
    std::unique_ptr<FBD_MATRIX_CELL> MakeCell(WORD id = 0, GRID_GRAPHIC kind = NO_ELEMENT) const;

    const std::vector<std::unique_ptr<FBD_MATRIX_CELL>>& Cells() const { return m_aCells; }

    int m_bHasOutput = 0;
    int m_bFeedsMultiPowerBox = 0;
    int m_bStoresLocalBit = 0;
    PdAddressOperand m_LocalBit;
    std::vector<CRCPoint> m_aPoints;
    std::vector<PdMidline> m_aMidlines;
    PROGRAMMING_MODE m_nMode = 0;

private:
    friend class FBD_LAYER_STOCK;

    // Cell lookups by place are what the reverse compiler does most: every place of the grid
    // holds its cell (null: free), kept up to date by every member that adds, takes out or
    // moves a cell. A place holds one cell at most: no member puts a cell on an occupied one.
    static bool OnGrid(int row, int column)
    {
        return row >= 0 && column >= 0 && row < FBD_LAYER_ROWS && column < FBD_LAYER_COLUMNS;
    }
    void Place(FBD_MATRIX_CELL* pCell)
    {
        if (OnGrid(pCell->m_nRow, pCell->m_nCol))
            m_At[pCell->m_nRow][pCell->m_nCol] = pCell;
    }
    void Unplace(const FBD_MATRIX_CELL* pCell)
    {
        if (OnGrid(pCell->m_nRow, pCell->m_nCol) && m_At[pCell->m_nRow][pCell->m_nCol] == pCell)
            m_At[pCell->m_nRow][pCell->m_nCol] = nullptr;
    }
    // The places of the rows first to last move by rows; the rows outside them hold none.
    void MovePlaces(int first, int last, int rows);
    // A cell outside the grid (none is put there) is searched for.
    FBD_MATRIX_CELL* SearchCell(int row, int column) const;
    // Gives the cells back (to the stock when there is one) and leaves the layer as a new one.
    void Empty(PROGRAMMING_MODE mode, FBD_CELL_STOCK* pStock) noexcept;

    std::vector<std::unique_ptr<FBD_MATRIX_CELL>> m_aCells;
    FBD_CELL_STOCK* m_pStock = nullptr;
    FBD_MATRIX_CELL* m_At[FBD_LAYER_ROWS][FBD_LAYER_COLUMNS] = {};
    // The cells ShiftColumnsRight moves (the layer's own list, filled anew by every shift).
    std::vector<FBD_MATRIX_CELL*> m_aMoved;
};

// Emptied layers kept for the next ones: every box and every loaded operand of a network
// opens a layer, and a layer taken from here keeps the storage of its cells and points.
class FBD_LAYER_STOCK
{
public:
    FBD_LAYER_STOCK() = default;
    FBD_LAYER_STOCK(const FBD_LAYER_STOCK&) = delete;
    FBD_LAYER_STOCK& operator=(const FBD_LAYER_STOCK&) = delete;
    // A layer as FBD_NETWORK_LAYER(mode, pStock) makes it.
    std::unique_ptr<FBD_NETWORK_LAYER> New(PROGRAMMING_MODE mode, FBD_CELL_STOCK* pStock);
    // Keeps the layer, emptied (its cells go to its own stock), or lets it go when the stock
    // is full.
    void Give(std::unique_ptr<FBD_NETWORK_LAYER> pLayer) noexcept;

private:
    // A layer holds the places of the whole grid: only as many are kept as a drawing
    // stacks up at once.
    NcSpares<FBD_NETWORK_LAYER, 16> m_Kept;
};
