// FbdNetworkLayer: the cell and point operations on one partial picture of the
// block-diagram reverse compiler.
#include "Netcompile/FbdNetworkLayer.h"

#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace
{

// Keeps one partial picture as cells owned by m_aCells, a grid of plain pointers m_At for finding
// a cell by row and column, and the points and midlines that go with them. Whatever moves a cell
// must change both its own row and column and its place in m_At, or later lookups go astray. The
// front point is the current end of the picture: AddCurrentCell, CurrentCell, ExtendWire and
// IsOutputSideFree work from it. Edits answer 0 or a status: SC_NC_BAD_STRUCTURE is typical for a
// picture that does not fit, SC_NC_INTERNAL for a bad index or missing object. Cells and whole
// layers can be recycled through stocks, which strip them on return and set them up again when
// they are taken.
constexpr int kColumns = FBD_LAYER_COLUMNS;

} // namespace

FBD_MATRIX_CELL::FBD_MATRIX_CELL() : m_Operands(g_pProject)
{
    // A cell belongs to a picture, not to stored code, so the operands put in it must not count as
    // uses of their symbols.
    m_Operands.StopUseReports();
}

FBD_MATRIX_CELL::~FBD_MATRIX_CELL()
{
    m_Operands.Empty();
}

const CBaseOperand* FBD_MATRIX_CELL::OperandAt(int index) const
{
    // The range is tested on the int, before the cast: as a WORD, -1 would become 65535.
    if (index < 0 || index >= m_Operands.GetSize())
        return nullptr;
    return m_Operands.GetAt(static_cast<WORD>(index));
}

std::unique_ptr<FBD_MATRIX_CELL> FBD_CELL_STOCK::New(WORD id, GRID_GRAPHIC kind)
{
    std::unique_ptr<FBD_MATRIX_CELL> pCell = m_Kept.Take();
    if (pCell == nullptr)
        return FBD_NETWORK_LAYER::NewCell(id, kind);
    // Give drops only the operands and the instruction, so a kept cell still carries the position,
    // flags and element of its last use. A field added to the cell has to be reset here or there.
    pCell->m_nRow = 1;
    pCell->m_nCol = 1;
    pCell->m_wFlags = 0;
    // A copy of one blank element: no blank is made for every cell.
    static const GRID_MATRIX_ELEMENT blank;
    pCell->m_Element = blank;
    pCell->m_Element.instId = id;
    pCell->m_Element.graphic = kind;
    // The constructor tied the list to the g_pProject of its time; a reused cell is tied to the
    // present one.
    pCell->m_Operands.SetContainer(g_pProject);
    pCell->m_bScanned = 1;
    return pCell;
}

void FBD_CELL_STOCK::Give(std::unique_ptr<FBD_MATRIX_CELL> pCell) noexcept
{
    m_Kept.Keep(std::move(pCell),
                [](FBD_MATRIX_CELL& cell)
                {
                    cell.m_Operands.Empty();
                    cell.m_pInstruction.reset();
                });
}

FBD_NETWORK_LAYER::FBD_NETWORK_LAYER(PROGRAMMING_MODE mode, FBD_CELL_STOCK* pStock) : m_nMode(mode), m_pStock(pStock)
{
    // A layer without cells still has one point, so the operations on the front point work at
    // once. With orient 0 the current cell is at the point itself, row 1, column 1. Empty restores
    // this same state.
    m_aPoints.emplace_back(1, 1, 0);
}

FBD_NETWORK_LAYER::~FBD_NETWORK_LAYER()
{
    m_aPoints.clear();
    m_aMidlines.clear();
    // The cells go back to the stock here, so the stock must outlive every layer that was given
    // it.
    if (m_pStock != nullptr)
    {
        for (std::unique_ptr<FBD_MATRIX_CELL>& pCell : m_aCells)
            m_pStock->Give(std::move(pCell));
    }
    m_aCells.clear();
}

void FBD_NETWORK_LAYER::Empty(PROGRAMMING_MODE mode, FBD_CELL_STOCK* pStock) noexcept
{
    for (std::unique_ptr<FBD_MATRIX_CELL>& pCell : m_aCells)
    {
        // The layer lives on after this, unlike in the destructor, so each place in m_At must be
        // freed before its cell is given away; otherwise the grid would point to a cell the layer
        // no longer owns.
        Unplace(pCell.get());
        if (m_pStock != nullptr)
            m_pStock->Give(std::move(pCell));
        else
            pCell.reset();
    }
    m_aCells.clear();
    m_aPoints.clear();
    m_aPoints.emplace_back(1, 1, 0);
    m_aMidlines.clear();
    m_bHasOutput = 0;
    m_bFeedsMultiPowerBox = 0;
    // The operand is reset only if the flag says one was stored, so this test has to come before
    // the flag is cleared.
    if (m_bStoresLocalBit)
        m_LocalBit = PdAddressOperand();
    m_bStoresLocalBit = 0;
    m_nMode = mode;
    // The new stock is set last: the loop above returns the cells to the stock they were used
    // with.
    m_pStock = pStock;
}

std::unique_ptr<FBD_NETWORK_LAYER> FBD_LAYER_STOCK::New(PROGRAMMING_MODE mode, FBD_CELL_STOCK* pStock)
{
    std::unique_ptr<FBD_NETWORK_LAYER> pLayer = m_Kept.Take();
    if (pLayer == nullptr)
        return std::make_unique<FBD_NETWORK_LAYER>(mode, pStock);
    // Give left the layer empty with mode 0 and no stock, so these two fields are all that is
    // still to be set.
    pLayer->m_nMode = mode;
    pLayer->m_pStock = pStock;
    return pLayer;
}

// Takes ownership in every case. A plain layer is emptied for reuse; one of a derived class is
// destroyed on return, since New hands out plain layers only.
void FBD_LAYER_STOCK::Give(std::unique_ptr<FBD_NETWORK_LAYER> pLayer) noexcept
{
    // A layer of another class than the plain one goes as it came.
    if (pLayer != nullptr && typeid(*pLayer) != typeid(FBD_NETWORK_LAYER))
        return;
    // Empty sends the cells to the stock the layer still has, which must therefore be alive, and
    // then leaves the layer with none, so a kept layer does not refer to a stock that may go
    // before it.
    m_Kept.Keep(std::move(pLayer), [](FBD_NETWORK_LAYER& layer) { layer.Empty(0, nullptr); });
}

std::unique_ptr<FBD_MATRIX_CELL> FBD_NETWORK_LAYER::NewCell(WORD id, GRID_GRAPHIC kind)
{
    auto pCell = std::make_unique<FBD_MATRIX_CELL>();
    pCell->m_Element.instId = id;
    pCell->m_Element.graphic = kind;
    return pCell;
}

std::unique_ptr<FBD_MATRIX_CELL> FBD_NETWORK_LAYER::MakeCell(WORD id, GRID_GRAPHIC kind) const
{
    return m_pStock != nullptr ? m_pStock->New(id, kind) : NewCell(id, kind);
}

// ---------------------------------------------------------------------------------------
// Points.

CRCPoint* FBD_NETWORK_LAYER::Point(int index)
{
    // The pointer leads into m_aPoints, so it holds only until a point is appended or removed. The
    // setters below turn the null for a bad index into SC_NC_INTERNAL.
    return index >= 0 && index < GetPointCount() ? &m_aPoints[static_cast<size_t>(index)] : nullptr;
}

LONG FBD_NETWORK_LAYER::GetLayerPoint(int index, int& row, int& column, int& orient) const
{
    if (index < 0 || index >= GetPointCount())
        return SC_NC_INTERNAL;
    m_aPoints[static_cast<size_t>(index)].GetRCPoint(row, column, orient);
    return 0;
}

LONG FBD_NETWORK_LAYER::CopyLayerPoint(int index, CRCPoint& point) const
{
    if (index < 0 || index >= GetPointCount())
        return SC_NC_INTERNAL;
    point = m_aPoints[static_cast<size_t>(index)];
    return 0;
}

// Moves a point and drops its T-branch mark; ReplaceLayerPoint takes the mark from the given point
// instead. On a bad index or a position off the grid the point stays as it was.
LONG FBD_NETWORK_LAYER::SetLayerPoint(int row, int column, int orient, int index)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    if (!OnGrid(row, column))
        return SC_NC_BAD_STRUCTURE;
    pPoint->SetRCPoint(row, column, orient);
    pPoint->SetTBranch(0);
    return 0;
}

// Takes over position, orient and T-branch mark. The negation of the given point is not carried
// over; SetPointNegate and ClearPointNegate set that.
LONG FBD_NETWORK_LAYER::ReplaceLayerPoint(const CRCPoint& point, int index)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    if (!OnGrid(point.GetRow(), point.GetColumn()))
        return SC_NC_BAD_STRUCTURE;
    pPoint->SetRCPoint(point.GetRow(), point.GetColumn(), point.GetOrient());
    pPoint->SetTBranch(point.GetTBranch());
    return 0;
}

LONG FBD_NETWORK_LAYER::AppendLayerPoint(int row, int column, int orient)
{
    if (!OnGrid(row, column))
        return SC_NC_BAD_STRUCTURE;
    m_aPoints.emplace_back(row, column, orient);
    return 0;
}

// The points behind the removed one move down by one index, so indexes held by a caller shift, and
// removing index 0 makes the next point the current one.
LONG FBD_NETWORK_LAYER::RemoveLayerPoint(int index)
{
    if (index < 0 || index >= GetPointCount())
        return SC_NC_INTERNAL;
    m_aPoints.erase(m_aPoints.begin() + index);
    return 0;
}

LONG FBD_NETWORK_LAYER::SetPointNegate(int index)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    pPoint->SetNegate(1);
    return 0;
}

LONG FBD_NETWORK_LAYER::ClearPointNegate(int index)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    pPoint->SetNegate(0);
    return 0;
}

LONG FBD_NETWORK_LAYER::SetPointTBranch(int index)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    pPoint->SetTBranch(1);
    return 0;
}

bool FBD_NETWORK_LAYER::IsPointNegated(int index) const
{
    return index >= 0 && index < GetPointCount() && m_aPoints[static_cast<size_t>(index)].GetNegate() != 0;
}

bool FBD_NETWORK_LAYER::IsPointTBranch(int index) const
{
    return index >= 0 && index < GetPointCount() && m_aPoints[static_cast<size_t>(index)].GetTBranch() != 0;
}

// ---------------------------------------------------------------------------------------
// Cells.

void FBD_NETWORK_LAYER::MovePlaces(int first, int last, int rows)
{
    // Only the pointers in m_At move; the callers change m_nRow in the cells themselves and must
    // make sure that the target rows are on the grid, as nothing is checked here.
    if (first > last || rows == 0)
        return;
    std::memmove(m_At[first + rows], m_At[first], static_cast<size_t>(last - first + 1) * sizeof m_At[0]);
    // Only the rows that held places before are cleared: the others were free already.
    const int clearFrom = rows > 0 ? first : std::max(first, last + rows + 1);
    // Rows 2 to 5 moved by 2 land in 4 to 7, and 2 to 3 are cleared. Rows 1 to 4 moved by -1 land
    // in 0 to 3, and only row 4 is cleared.
    const int clearTo = rows > 0 ? std::min(last, first + rows - 1) : last;
    std::memset(m_At[clearFrom], 0, static_cast<size_t>(clearTo - clearFrom + 1) * sizeof m_At[0]);
}

FBD_MATRIX_CELL* FBD_NETWORK_LAYER::SearchCell(int row, int column) const
{
    if (OnGrid(row, column))
        return m_At[row][column];
    // A cell off the grid, such as one RemoveTopRow took to row -1, has no place in m_At and is
    // found only by walking the list.
    for (const auto& pCell : m_aCells)
    {
        if (pCell->m_nRow == row && pCell->m_nCol == column)
            return pCell.get();
    }
    return nullptr;
}

// A missing cell is no error. An occupied position is never overwritten: the call fails, and the
// cell passed in is destroyed with the parameter.
LONG FBD_NETWORK_LAYER::AddCell(int row, int column, std::unique_ptr<FBD_MATRIX_CELL> pCell)
{
    if (pCell == nullptr)
        return 0;
    if (!OnGrid(row, column) || FindCell(row, column) != nullptr)
        return SC_NC_BAD_STRUCTURE;
    pCell->m_nRow = row;
    pCell->m_nCol = column;
    // The place takes the plain pointer first, because pCell is null once it has been moved into
    // the list.
    m_At[row][column] = pCell.get();
    m_aCells.push_back(std::move(pCell));
    return 0;
}

LONG FBD_NETWORK_LAYER::AddCurrentCell(std::unique_ptr<FBD_MATRIX_CELL> pCell)
{
    if (m_aPoints.empty())
        return SC_NC_INTERNAL;
    const CRCPoint& point = m_aPoints.front();
    // The orient leads from the point back to its cell: a point at column 5 with orient 1 belongs
    // to a cell at column 4, with orient 0 to one at column 5.
    return AddCell(point.GetRow(), point.GetColumn() - point.GetOrient(), std::move(pCell));
}

LONG FBD_NETWORK_LAYER::AddEmpty(int row, int column)
{
    // Success means that some cell stands there, not that it is blank: a box or wire already in
    // place is left alone.
    if (FindCell(row, column) != nullptr)
        return 0;
    return AddCell(row, column, MakeCell());
}

FBD_MATRIX_CELL* FBD_NETWORK_LAYER::CurrentCell() const
{
    if (m_aPoints.empty())
        return nullptr;
    const CRCPoint& point = m_aPoints.front();
    return FindCell(point.GetRow(), point.GetColumn() - point.GetOrient());
}

std::unique_ptr<FBD_MATRIX_CELL> FBD_NETWORK_LAYER::DetachCell(int row, int column)
{
    const FBD_MATRIX_CELL* pFound = FindCell(row, column);
    if (pFound == nullptr)
        return nullptr;
    for (auto it = m_aCells.begin(); it != m_aCells.end(); ++it)
    {
        if (it->get() == pFound)
        {
            // Ownership is taken out before the erase, which would otherwise destroy the cell. The
            // others keep their order, and the detached cell keeps its row and column.
            std::unique_ptr<FBD_MATRIX_CELL> pCell = std::move(*it);
            m_aCells.erase(it);
            Unplace(pCell.get());
            return pCell;
        }
    }
    return nullptr;
}

// Takes the cells of three columns in one pass, from column - 1 to column + 1, into slots 0 to 2:
// for column 4 a cell in column 3 goes to slot 0 and one in column 5 to slot 2. Cells off the
// grid, or whose slot is already filled, stay in the layer.
void FBD_NETWORK_LAYER::DetachColumns(int column, FBD_COLUMN_CELLS& taken)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_aCells.size(); ++i)
    {
        std::unique_ptr<FBD_MATRIX_CELL>& pCell = m_aCells[i];
        const int offset = pCell->m_nCol - column + 1;
        if (OnGrid(pCell->m_nRow, pCell->m_nCol) && offset >= 0 && offset <= 2)
        {
            std::unique_ptr<FBD_MATRIX_CELL>& pSlot = taken.m_At[pCell->m_nRow][offset];
            if (pSlot == nullptr)
            {
                Unplace(pCell.get());
                pSlot = std::move(pCell);
                continue;
            }
        }
        // The cells that stay close up over the gaps in their old order, so the entries from kept
        // on are empty and can be cut off at the end.
        if (kept != i)
            m_aCells[kept] = std::move(pCell);
        ++kept;
    }
    m_aCells.resize(kept);
}

LONG FBD_NETWORK_LAYER::MoveCell(int toRow, int toColumn, int fromRow, int fromColumn)
{
    if (!OnGrid(toRow, toColumn) || !OnGrid(fromRow, fromColumn))
        return SC_NC_INTERNAL;
    // Moving a cell onto itself succeeds before anything is looked up, even when no cell stands
    // there.
    if (toRow == fromRow && toColumn == fromColumn)
        return 0;
    FBD_MATRIX_CELL* pCell = FindCell(fromRow, fromColumn);
    // Only a blank cell without vertical lines may move, since a vertical line also has its other
    // half in the cell above or below.
    if (pCell == nullptr || pCell->Kind() != NO_ELEMENT || pCell->m_Element.vertical != 0 ||
        FindCell(toRow, toColumn) != nullptr)
        return SC_NC_BAD_STRUCTURE;
    // The old place must be given up while the cell still carries its old row and column.
    Unplace(pCell);
    pCell->m_nRow = toRow;
    pCell->m_nCol = toColumn;
    Place(pCell);
    return 0;
}

LONG FBD_NETWORK_LAYER::InsertRows(int row, int count)
{
    if (count <= 0)
        return 0;
    if (row < 0 || row + count - 1 >= FBD_LAYER_ROWS)
        return SC_NC_BAD_STRUCTURE;
    // This pass only checks and finds the lowest used row; nothing has changed yet, so a refusal
    // leaves the layer whole. If no cell stands at or below the row, last is less than row and
    // MovePlaces does nothing.
    int last = -1;
    for (const auto& pCell : m_aCells)
    {
        if (pCell->m_nRow >= row && pCell->m_nRow + count >= FBD_LAYER_ROWS)
            return SC_NC_BAD_STRUCTURE;
        last = std::max(last, pCell->m_nRow);
    }
    for (const auto& pCell : m_aCells)
    {
        // With row 3 and count 2, a cell in row 3 goes to row 5 and one in row 2 stays.
        if (pCell->m_nRow >= row)
            pCell->m_nRow += count;
    }
    // Every used row from the row on moves down (nothing stands in the last ones, see
    // above), and its places with it.
    MovePlaces(row, last, count);
    for (CRCPoint& point : m_aPoints)
    {
        if (point.GetRow() >= row)
            point.MoveDown(count);
    }
    for (PdMidline& midline : m_aMidlines)
    {
        if (midline.GetRow() >= row)
            midline.MoveDown(count);
    }
    return 0;
}

void FBD_NETWORK_LAYER::RemoveTopRow()
{
    int last = -1;
    for (const auto& pCell : m_aCells)
    {
        // The row is noted before it is lowered, because MovePlaces needs the rows as m_At still
        // has them.
        last = std::max(last, pCell->m_nRow);
        --pCell->m_nRow;
    }
    // A cell left on row 0 goes off the grid (row -1) and is then searched for.
    std::memset(m_At[0], 0, sizeof m_At[0]);
    // If the last used row is 0 this call does nothing, which is why row 0 is cleared separately.
    // If it is 3, rows 1 to 3 go to 0 to 2 and row 3 is cleared.
    MovePlaces(1, std::min(last, FBD_LAYER_ROWS - 1), -1);
    for (CRCPoint& point : m_aPoints)
        point.MoveUp(1);
    for (PdMidline& midline : m_aMidlines)
        midline.MoveUp(1);
}

bool FBD_NETWORK_LAYER::IsRowFreeFrom(int row, int column) const
{
    for (const auto& pCell : m_aCells)
    {
        if (pCell->m_nRow == row && pCell->m_nCol >= column)
            return false;
    }
    return true;
}

int FBD_NETWORK_LAYER::GetFirstUsedRow() const
{
    int first = -1;
    for (const auto& pCell : m_aCells)
    {
        if (first < 0 || pCell->m_nRow < first)
            first = pCell->m_nRow;
    }
    return first;
}

int FBD_NETWORK_LAYER::GetLayerWidth() const
{
    int last = -1;
    for (const auto& pCell : m_aCells)
        last = std::max(last, pCell->m_nCol);
    if (last < 0)
        return 0;
    // A second pass, as the last column must be known first. A cell there with a second tick that
    // does not pass power needs one more column: with last column 4 the width is 6 instead of 5.
    for (const auto& pCell : m_aCells)
    {
        if (pCell->m_nCol == last && pCell->Line().tick2 != NO_TICK && !pCell->PassesPower())
            return last + 2;
    }
    return last + 1;
}

// Counts from row 0, so empty rows above the first cell are part of the height. An empty layer
// gives 0.
int FBD_NETWORK_LAYER::GetLayerHeight() const
{
    int last = -1;
    for (const auto& pCell : m_aCells)
        last = std::max(last, pCell->m_nRow);
    return last + 1;
}

// Walks up from the given row, itself included, to the first cell with a box top line. A gap in
// the column ends the walk with -1, so a box is found only through an unbroken run of cells.
int FBD_NETWORK_LAYER::GetBoxTopRow(int row, int column) const
{
    for (int r = row; r >= 0; --r)
    {
        const FBD_MATRIX_CELL* pCell = FindCell(r, column);
        if (pCell == nullptr)
            return -1;
        if (pCell->m_Element.boxTop != CELL_LINE_NONE)
            return r;
    }
    return -1;
}

FBD_MATRIX_CELL* FBD_NETWORK_LAYER::GetBoxOperandCell(int row, int column) const
{
    const FBD_MATRIX_CELL* pCell = FindCell(row, column);
    if (pCell == nullptr || !pCell->IsBoxRow())
        return nullptr;
    const int top = GetBoxTopRow(row, column);
    FBD_MATRIX_CELL* pTop = top >= 0 ? FindCell(top, column) : nullptr;
    if (pTop == nullptr)
        return nullptr;
    FBD_MATRIX_CELL* pBelow = FindCell(top + 1, column);
    // The operands stand in the top cell or in the one below it. The top cell is also the answer
    // when it is empty but has nothing below; if both cells are there and empty, there is no
    // operand cell.
    if (pTop->m_Operands.GetSize() > 0 || pBelow == nullptr)
        return pTop;
    return pBelow->m_Operands.GetSize() > 0 ? pBelow : nullptr;
}

// True for a tick on either side that is left justified. Null counts as no pin, so callers can
// pass the result of FindCell directly.
bool FBD_NETWORK_LAYER::HasOpenPin(const FBD_MATRIX_CELL* pCell)
{
    if (pCell == nullptr)
        return false;
    const GRID_REGION& line = pCell->Line();
    return (line.tick1 != NO_TICK && line.align1 == LEFT_JUSTIFIED) ||
           (line.tick2 != NO_TICK && line.align2 == LEFT_JUSTIFIED);
}

LONG FBD_NETWORK_LAYER::ShiftLayerRight(int n)
{
    if (n <= 0)
        return 0;
    int last = -1;
    for (const auto& pCell : m_aCells)
    {
        // Every cell is checked before one is moved, so a shift that does not fit changes nothing.
        if (pCell->m_nCol + n >= 32)
            return SC_NC_BAD_STRUCTURE;
        last = std::max(last, pCell->m_nRow);
    }
    for (const auto& pCell : m_aCells)
        pCell->m_nCol += n;
    // No cell stands in the last n columns (see above).
    for (int r = 0; r <= std::min(last, FBD_LAYER_ROWS - 1); ++r)
    {
        FBD_MATRIX_CELL** places = m_At[r];
        // With n = 2 the place of column 0 goes to column 2, and columns 0 and 1 are then cleared.
        // Rows below the last used one hold no places and are skipped.
        std::memmove(places + n, places, static_cast<size_t>(kColumns - n) * sizeof places[0]);
        std::memset(places, 0, static_cast<size_t>(n) * sizeof places[0]);
    }
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const CRCPoint& point = m_aPoints[static_cast<size_t>(i)];
        if (LONG status = SetLayerPoint(point.GetRow(), point.GetColumn() + n, point.GetOrient(), i))
            return status;
    }
    for (PdMidline& midline : m_aMidlines)
        midline.MoveRight(n);
    return 0;
}

// Shifts the cells from the given column on, starting one row above the given row, then mends the
// column below that row, where pins and their texts must stay side by side.
LONG FBD_NETWORK_LAYER::ShiftColumnsRight(int row, int column, int n)
{
    if (!OnGrid(row, column))
        return SC_NC_INTERNAL;
    if (n <= 0)
        return 0;
    // A member serves as the work list so that its memory is reused. Its pointers mean something
    // only during this call.
    std::vector<FBD_MATRIX_CELL*>& moved = m_aMoved;
    moved.clear();
    for (const auto& pCell : m_aCells)
    {
        if (pCell->m_nRow >= row - 1 && pCell->m_nCol >= column)
        {
            if (pCell->m_nCol + n >= 32)
                return SC_NC_BAD_STRUCTURE;
            moved.push_back(pCell.get());
        }
    }
    // All of them leave their places before any takes its new one: a moved cell may land
    // where another moved cell stood.
    for (FBD_MATRIX_CELL* pCell : moved)
        Unplace(pCell);
    for (FBD_MATRIX_CELL* pCell : moved)
    {
        pCell->m_nCol += n;
        Place(pCell);
    }
    for (FBD_MATRIX_CELL* pCell : moved)
    {
        // Only cells that stood in the given column, below the given row, need mending; the rest
        // are right where they landed.
        if (pCell->m_nRow <= row || pCell->m_nCol != column + n)
            continue;
        switch (pCell->Kind())
        {
        case NO_ELEMENT:
            // A blank cell stays shifted only if the cell to its right has an open pin, whose text
            // it then carries. Otherwise it goes back: with column 4 and n = 2 it went to 6 and
            // returns to 4.
            if (!HasOpenPin(FindCell(pCell->m_nRow, pCell->m_nCol + 1)))
            {
                if (FindCell(pCell->m_nRow, column) != nullptr)
                    return SC_NC_BAD_STRUCTURE;
                Unplace(pCell);
                pCell->m_nCol = column;
                Place(pCell);
            }
            break;
        case BOX_POWER:
        case BOX_NO_POWER:
            if (HasOpenPin(pCell))
            {
                // The text of the pin stood left of the shifted range and must follow its box:
                // with column 4 and n = 2 the box is now in 6, and the text goes from 3 to 5.
                FBD_MATRIX_CELL* pLeft = FindCell(pCell->m_nRow, column - 1);
                // Only the cell that carries the pin's operand text goes along: a box row
                // there belongs to the box that feeds the pin, and moving one of its rows
                // would tear that box apart.
                if (pLeft != nullptr && pLeft->Kind() != NO_ELEMENT)
                    return SC_NC_BAD_STRUCTURE;
                if (pLeft != nullptr)
                {
                    if (FindCell(pCell->m_nRow, column + n - 1) != nullptr)
                        return SC_NC_BAD_STRUCTURE;
                    Unplace(pLeft);
                    pLeft->m_nCol = column + n - 1;
                    Place(pLeft);
                }
            }
            break;
        case HORIZONTAL:
            return SC_NC_BAD_STRUCTURE;
        default:
            return SC_NC_INTERNAL;
        }
    }
    return 0;
}

LONG FBD_NETWORK_LAYER::AppendLayerBelow(FBD_NETWORK_LAYER& target, int rowOffset, FBD_NETWORK_LAYER* pSource)
{
    if (pSource == nullptr)
        return SC_NC_INTERNAL;
    // A source whose row 0 has no cells is moved up by one, so that its picture starts at
    // rowOffset either way: with rowOffset 5, row 1 lands in row 5 here, and row 0 would land
    // there otherwise.
    const int offset = pSource->IsRowFreeFrom(0, 0) ? rowOffset - 1 : rowOffset;
    // The cells go in their order; one that does not fit is lost, and those after it stay
    // where they were.
    std::vector<std::unique_ptr<FBD_MATRIX_CELL>>& cells = pSource->m_aCells;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        std::unique_ptr<FBD_MATRIX_CELL> pCell = std::move(cells[i]);
        // The source's place is freed before AddCell writes the new row into the cell. Row and
        // column are read before the move as well, because pCell may be null by the time they are
        // needed.
        pSource->Unplace(pCell.get());
        const int row = pCell->m_nRow + offset;
        const int column = pCell->m_nCol;
        if (LONG status = target.AddCell(row, column, std::move(pCell)))
        {
            // The entries up to this one are already moved out and null; they must go, since the
            // other methods use the list's cells without a null test.
            cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return status;
        }
    }
    cells.clear();
    return 0;
}

// Draws a vertical line between a row and the next one, making blank cells where none stand. The
// row must therefore have another below it, which is why the last grid row is refused.
LONG FBD_NETWORK_LAYER::AddVertical(int row, int column)
{
    if (row < 0 || row > FBD_LAYER_ROWS - 2 || column < 0 || column > 31)
        return SC_NC_BAD_STRUCTURE;
    FBD_MATRIX_CELL* pUpper = FindCell(row, column);
    const bool blockedRight = HasOpenPin(FindCell(row, column + 1));
    if (pUpper != nullptr)
    {
        // The upper end may be a blank cell or a wire, the lower one only a blank cell. A blank
        // cell next to an open pin is refused, as it has to carry the text of that pin.
        if (pUpper->Kind() != NO_ELEMENT && pUpper->Kind() != HORIZONTAL)
            return SC_NC_BAD_STRUCTURE;
        if (pUpper->Kind() == NO_ELEMENT && blockedRight)
            return SC_NC_BAD_STRUCTURE;
    }
    else
    {
        if (LONG status = AddCell(row, column, MakeCell()))
            return status;
        // AddCell has taken the new cell over, so it is looked up again.
        pUpper = FindCell(row, column);
    }
    FBD_MATRIX_CELL* pLower = FindCell(row + 1, column);
    if (pLower != nullptr && (pLower->Kind() != NO_ELEMENT || blockedRight))
        return SC_NC_BAD_STRUCTURE;
    // Bit 2 marks the line going down from a cell, bit 1 the line coming from above. The bits are
    // added to those present, so the middle cell of a line over three rows ends with 3.
    pUpper->m_Element.vertical |= 2;
    if (pLower == nullptr)
    {
        if (LONG status = AddCell(row + 1, column, MakeCell()))
            return status;
        pLower = FindCell(row + 1, column);
    }
    pLower->m_Element.vertical |= 1;
    return 0;
}

LONG FBD_NETWORK_LAYER::AddWire(int row, int column)
{
    if (!OnGrid(row, column))
        return SC_NC_BAD_STRUCTURE;
    FBD_MATRIX_CELL* pCell = FindCell(row, column);
    if (pCell == nullptr)
    {
        if (LONG status = AddCell(row, column, MakeCell()))
            return status;
        pCell = FindCell(row, column);
    }
    else if (pCell->Kind() != NO_ELEMENT && pCell->Kind() != HORIZONTAL)
        return SC_NC_BAD_STRUCTURE;
    // A blank cell turned into a wire keeps its vertical lines, so a wire can cross or leave a
    // branch. On a cell that is already a wire this can be repeated.
    pCell->m_wFlags |= FBD_PASSES_POWER;
    pCell->m_Element.instId = NC_ID_WIRE;
    pCell->m_Element.graphic = HORIZONTAL;
    return 0;
}

LONG FBD_NETWORK_LAYER::ExtendWire(int n)
{
    if (m_aPoints.empty())
        return SC_NC_INTERNAL;
    CRCPoint& point = m_aPoints.front();
    // With the point at column 5 and n = 3, wires go into columns 5, 6 and 7 and the point ends at
    // 8. The point moves only after all of them are in, so a failure leaves it where it was.
    for (int i = 0; i < n; ++i)
    {
        if (LONG status = AddWire(point.GetRow(), point.GetColumn() + i))
            return status;
    }
    point.MoveRight(n);
    return 0;
}

LONG FBD_NETWORK_LAYER::ExtendToOutput(int index, int toFullWidth, ISigZelServer* pServer)
{
    CRCPoint* pPoint = Point(index);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    const FBD_MATRIX_CELL* pCell = FindCell(pPoint->GetRow(), pPoint->GetColumn() - pPoint->GetOrient());
    // Only a point with orient 1 and a cell directly to its left can be extended.
    if (pPoint->GetOrient() != 1 || pCell == nullptr)
        return SC_NC_BAD_STRUCTURE;
    if (toFullWidth)
    {
        const int width = GetLayerWidth();
        // ExtendWire works on the front point, so other points are left as they are. With width 8
        // and the point at column 5, three wires fill columns 5 to 7.
        if (width > pPoint->GetColumn() && index == 0)
            return ExtendWire(width - pPoint->GetColumn());
        return 0;
    }
    // A wire or a cell with id 0 has no instruction to look up, so there is nothing to extend and
    // the server is not needed.
    if (pCell->Id() == NC_ID_WIRE || pCell->Id() == 0)
        return 0;
    if (pCell->Id() == NC_ID_CALL)
        return SC_NC_BAD_STRUCTURE;
    if (pServer == nullptr)
        return SC_NC_INTERNAL;
    int top = 0, power = 0, input = 0, eno = 0, output = 0, powers = 0, inputs = 0, outputs = 0;
    // The instruction's parameter profile decides: a negative eno refuses the extension, a
    // positive output adds one wire at the front point, and anything else leaves the picture
    // unchanged. A failed call is passed on as the status.
    const HRESULT hr = pServer->GetParamProfileInfo(pCell->Id(), pCell->m_Element.subId, &top, &power, &input, &eno,
                                                    &output, &powers, &inputs, &outputs, 0);
    if (FAILED(hr))
        return hr;
    if (eno < 0)
        return SC_NC_BAD_STRUCTURE;
    if (output > 0 && index == 0)
        return ExtendWire(1);
    return 0;
}

bool FBD_NETWORK_LAYER::IsOutputSideFree() const
{
    if (m_aPoints.empty())
        return true;
    const CRCPoint& point = m_aPoints.front();
    for (const auto& pCell : m_aCells)
    {
        // Blank cells do not block the output side, unlike in IsRowFreeFrom, where any cell
        // counts. The point's own column is included, and a layer without points counts as free.
        if (pCell->m_nRow == point.GetRow() && pCell->m_nCol >= point.GetColumn() && pCell->Kind() != NO_ELEMENT)
            return false;
    }
    return true;
}
