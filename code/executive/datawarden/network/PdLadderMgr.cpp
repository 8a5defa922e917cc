// PdLadderMgr: construction, network opening, cell queries and power flow of the ladder
// network manager.
#include "LadderCommon.h"

#include <Ifaceset/codec/CBaseOperand.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/Bstr.h>
#include <win/CodePage.h>

#include <algorithm>

using namespace ladder;

// The one manager object defined here holds the state its methods share: one open network with its
// grid, plus the operands of one opened cell. Opening another network therefore replaces what an
// earlier call had loaded.
PdLadderMgr g_LadderMgr;

// Converts the text to the system's ANSI code page, so characters outside that page cannot be
// carried over exactly.
CString ladder::TextOf(BSTR text)
{
    return CString(std::string_view(ZelBytesFromBstr(text, CP_ACP)));
}

PdLadderMgr::PdLadderMgr()
{
    m_pLadObjMgr = new PdLadObjMgr(TRUE);
    // Both members point to the same object. The destructor deletes it once, through m_pLadObjMgr,
    // and clears both.
    m_pObjMgr = m_pLadObjMgr;
    m_nStatusCode = SC_LAD_STATUS_ON;
    // Makes the first OpenNetwork call run its extra pass over the last network.
    m_bReopen = 1;
    // A static manager cannot report a failure: without its prototypes every creation
    // answers SC_DW_NO_MEMORY when it finds them missing.
    CreatePrototypes();
}

PdLadderMgr::~PdLadderMgr()
{
    // The list holds the addresses of the members so that each pointer can be cleared after its
    // delete. A prototype that is null needs no special case, because deleting null does nothing.
    for (PdGridMatrixElement** pp : {&m_pEmptyCell, &m_pHorizontal, &m_pPowerRequired, &m_pPowerOptional, &m_pCoil,
                                     &m_pContact, &m_pBoxBody, &m_pBoxTop, &m_pBoxTemplate})
    {
        delete *pp;
        *pp = nullptr;
    }
    ClearInstArray();
    m_apOperands.clear();
    m_apBaseOperands.clear();
    m_Grid.Reset();
    delete m_pLadObjMgr;
    m_pLadObjMgr = nullptr;
    m_pObjMgr = nullptr;
}

// Builds the model cells that later edits copy onto the grid. If memory runs out midway, the
// prototypes already made stay in their members and the destructor frees them.
LONG PdLadderMgr::CreatePrototypes()
{
    struct Prototype
    {
        PdGridMatrixElement** m_pp;
        GRID_GRAPHIC m_eGraphic;
        WORD m_nInstId;
    };
    // Graphic and instruction id are what distinguish most prototypes. The box template has the
    // same graphic as the plain box top, and receives its pins and texts after the loop.
    const Prototype prototypes[] = {
        {&m_pEmptyCell, NO_ELEMENT, 0},
        {&m_pHorizontal, HORIZONTAL, 1},
        {&m_pPowerRequired, POWER_FLOW_REQUIRED, 0},
        {&m_pPowerOptional, POWER_FLOW_OPTIONAL, 0},
        {&m_pCoil, COIL, 0},
        {&m_pContact, CONTACT, 0},
        {&m_pBoxBody, BOX_NO_POWER, 0},
        {&m_pBoxTop, BOX_POWER, 0},
        {&m_pBoxTemplate, BOX_POWER, 4},
    };
    for (const Prototype& prototype : prototypes)
    {
        auto* pElement = new (std::nothrow) PdGridMatrixElement();
        if (pElement == nullptr)
            return SC_DW_NO_MEMORY;
        // Clear must come first, since it resets the graphic and the instruction id that the next
        // two calls set.
        pElement->Clear();
        pElement->SetElementType(prototype.m_eGraphic);
        pElement->SetInstID(prototype.m_nInstId);
        *prototype.m_pp = pElement;
    }
    m_pBoxTemplate->SetBoxTopPoint(2);
    m_pBoxTemplate->SetBoxBottomPoint(9);
    m_pBoxTemplate->SetTextString_1(0, "???", GRID_ALIGN_CENTER);
    // EN sits ticked on the left and ENO ticked on the right of region 1, so both RowHasLeftPin
    // and RowHasRightPin find a pin there. The power flow methods look at that same region.
    m_pBoxTemplate->SetTextString_1(1, "EN", GRID_ALIGN_LEFT);
    m_pBoxTemplate->SetTick_1(1, GRID_TICK_PIN);
    m_pBoxTemplate->SetTextString_2(1, "ENO", GRID_ALIGN_RIGHT);
    m_pBoxTemplate->SetTick_2(1, GRID_TICK_PIN);
    return 0;
}

// Compares identity only and does not look at m_bNetworkOpen. OpenNetwork therefore tests that
// flag first; without it, leftover identity values could pass for an open network.
int PdLadderMgr::IsNetworkOpen(const Pd_ID& pou, WORD network) const
{
    return pou.type == m_CurrentPou.type && pou.offset == m_CurrentPou.offset && network == m_nCurrentNetwork ? 1 : 0;
}

// Loads a network into the shared grid, closing a different one that is open. Other methods read
// m_Grid directly, so they depend on this having run for the right network.
LONG PdLadderMgr::OpenNetwork(const Pd_ID& pou, WORD network)
{
    if (m_bReopen)
    {
        // The flag is cleared before the nested OpenNetwork call below, which would otherwise
        // enter this block again without end. It also means that the pass is not repeated after a
        // failure.
        m_bReopen = 0;
        WORD count = 0;
        DW_CHECK(m_PouMgr.GetNetCnt(pou, count));
        if (count > 0)
        {
            // Networks count from 0, so with 5 networks the last one is 4. The count test above
            // keeps an empty POU from wrapping round to 65535.
            const WORD last = static_cast<WORD>(count - 1);
            DW_CHECK(OpenNetwork(pou, last));
            int bEmpty = 0;
            DW_CHECK(IsNetworkEmpty(pou, last, &bEmpty));
            int bValid = 0;
            m_PouMgr.IsValidNet(pou, last, bValid, PD_LANG_LAD);
            DW_CHECK(CloseNetwork());
        }
    }
    if (m_bNetworkOpen)
    {
        // A network that is already open is not loaded again, so cell pointers and changes in the
        // grid survive repeated calls.
        if (IsNetworkOpen(pou, network))
            return 0;
        DW_CHECK(CloseNetwork());
    }
    return LoadNetworkGrid(pou, network, PD_LANG_LAD, *m_pLadObjMgr);
}

// Loads the operands of one cell into m_apOperands. The list must be empty beforehand: a second
// call without CloseOperands between them returns an error instead of mixing two cells.
LONG PdLadderMgr::OpenOperands(const Pd_ID& pou, WORD network, BYTE row, BYTE column)
{
    if (row > 32 || column > 32 || !m_apOperands.empty())
        return SC_DW_RANGE;
    PdOperandList* pList = nullptr;
    DW_CHECK(m_pLadObjMgr->GetOperands(pou, network, row, column, pList));
    const PdGridMatrixElement* pElement = m_Grid(row, column);
    const GRID_GRAPHIC graphic = pElement != nullptr ? pElement->GetElementType() : NO_ELEMENT;
    // The flag tells TakeOperands whether the cell is a contact or a coil. A missing cell counts
    // as NO_ELEMENT and so gives false.
    TakeOperands(pList, graphic == CONTACT || graphic == COIL);
    return 0;
}

// A right pin can stand in either text slot of a region, so both are examined. A slot counts when
// it is ticked and aligned right; a right-aligned text without a tick is just a label.
int PdLadderMgr::RowHasRightPin(const PdGridMatrixElement& element, int region)
{
    if (!IsBox(element.GetElementType()))
        return 0;
    return (element.GetTick_1(region) != 0 && element.GetAlignment1(region) == GRID_ALIGN_RIGHT) ||
                   (element.GetTick_2(region) != 0 && element.GetAlignment2(region) == GRID_ALIGN_RIGHT)
               ? 1
               : 0;
}

int PdLadderMgr::RowHasLeftPin(const PdGridMatrixElement& element, int region)
{
    if (!IsBox(element.GetElementType()))
        return 0;
    // Left pins are looked for in the first slot only, and a centred ticked text counts as left
    // too.
    return element.GetTick_1(region) != 0 && (element.GetAlignment1(region) == GRID_ALIGN_LEFT ||
                                              element.GetAlignment1(region) == GRID_ALIGN_CENTER)
               ? 1
               : 0;
}

// Reports the size of the grid and the number of columns needed to draw it, which can be one more.
// With bOpen other than 1 the network must be open already, because the sizes come from the shared
// grid.
LONG PdLadderMgr::GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* pRows, BYTE* pColumns,
                                       BYTE* pDisplayColumns, int bOpen)
{
    return Guarded(
        [&]() -> LONG
        {
            if (pRows == nullptr || pColumns == nullptr || pDisplayColumns == nullptr)
                return SC_DW_NULL;
            if (bOpen == 1)
            {
                LONG status = OpenNetwork(pou, network);
                if (status < 0)
                    return AbortFunction(status, 0);
            }
            GetNetworkDimensions(*pRows, *pColumns);
            *pDisplayColumns = *pColumns;
            // An empty grid stops here; otherwise the column below would be -1.
            if (*pColumns == 0)
                return 0;
            // A right pin on a box body in the last column needs drawing space beyond the grid.
            // With 4 columns and such a pin in column 3, the display width becomes 5. One pin is
            // enough, so the search ends at the first.
            for (int row = 0; row < *pRows; ++row)
            {
                const PdGridMatrixElement* pCell = m_Grid(row, *pColumns - 1);
                if (pCell == nullptr || pCell->GetElementType() != BOX_NO_POWER)
                    continue;
                if (RowHasRightPin(*pCell, 0) || RowHasRightPin(*pCell, 1) || RowHasRightPin(*pCell, 2))
                {
                    *pDisplayColumns = static_cast<BYTE>(*pColumns + 1);
                    break;
                }
            }
            return 0;
        });
}

// Finds the cell that stands for the whole instruction at a position. Any row of a box leads to
// its top cell, contacts and coils stand for themselves, and an empty cell beside a box may belong
// to that box.
LONG PdLadderMgr::GetInstCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell)
{
    const PdGridMatrixElement* pElement = m_Grid(cell.row, cell.column);
    if (pElement != nullptr && pElement->GetElementType() != NO_ELEMENT)
    {
        switch (pElement->GetElementType())
        {
        case BOX_POWER:
        case BOX_NO_POWER:
            return GetSpineTop(cell, mainCell);
        case CONTACT:
        case COIL:
            mainCell = cell;
            return 0;
        // Wires belong to no instruction. mainCell is not written in this case, so callers must
        // look at the status first.
        case HORIZONTAL:
        case POWER_FLOW_REQUIRED:
        case POWER_FLOW_OPTIONAL:
            return SC_LAD_NO_SPINE;
        default:
            return SC_DW_GRID;
        }
    }
    switch (GetCellBlock(cell.row, cell.column))
    {
    // Hands back the cell itself but with an error status, since there is no instruction here.
    case LAD_NOT_BLOCKED:
    case LAD_BLOCKED_COIL_LEFT:
        mainCell = cell;
        return SC_DW_RANGE;
    // The box lies in the neighbouring column, so the search moves one step towards it.
    // GetCellBlock gives this answer only when column is above 0, which keeps the subtraction in
    // range.
    case LAD_BLOCKED_BOX_LEFT:
        return GetSpineTop(GridCell(cell.row, cell.column - 1), mainCell);
    case LAD_BLOCKED_BOX_RIGHT:
        return GetSpineTop(GridCell(cell.row, cell.column + 1), mainCell);
    }
    return SC_DW_GRID;
}

// Tells whether a neighbour claims this cell. A box body blocks both sides, while a power row
// blocks a side only if region 1 has no pin there, because a pin needs the space for its wire.
// Boxes are tested before coils, so a cell between a coil and a box on its right reports the box.
LAD_CELL_BLOCKED PdLadderMgr::GetCellBlock(int row, int column) const
{
    if (column > 0)
    {
        const PdGridMatrixElement* pLeft = m_Grid(row, column - 1);
        if (pLeft != nullptr && (pLeft->GetElementType() == BOX_NO_POWER ||
                                 (pLeft->GetElementType() == BOX_POWER && !RowHasRightPin(*pLeft, 1))))
            return LAD_BLOCKED_BOX_LEFT;
    }
    // Column 31 is the last one and has no right neighbour to ask about.
    if (column <= 30)
    {
        const PdGridMatrixElement* pRight = m_Grid(row, column + 1);
        if (pRight != nullptr && (pRight->GetElementType() == BOX_NO_POWER ||
                                  (pRight->GetElementType() == BOX_POWER && !RowHasLeftPin(*pRight, 1))))
            return LAD_BLOCKED_BOX_RIGHT;
    }
    if (column > 0 && GraphicOf(m_Grid(row, column - 1)) == COIL)
        return LAD_BLOCKED_COIL_LEFT;
    return LAD_NOT_BLOCKED;
}

// Answers whether power can leave the cell to the right. A missing cell answers 0, but a stored
// cell without a graphic answers 1, since it can carry a vertical line that joins the row.
int PdLadderMgr::CellHasRightConnection(BYTE row, BYTE column) const
{
    const PdGridMatrixElement* pCell = m_Grid(row, column);
    if (pCell == nullptr)
        return 0;
    switch (pCell->GetElementType())
    {
    case NO_ELEMENT:
    case CONTACT:
    case HORIZONTAL:
        return 1;
    case BOX_POWER:
        // A box passes power on only through a right pin in region 1.
        return RowHasRightPin(*pCell, 1);
    case POWER_FLOW_REQUIRED:
    case POWER_FLOW_OPTIONAL:
        return pCell->GetVerticalType() == GRID_VERT_BOTH ? 0 : 1;
    // Coils and box bodies end here: neither hands power on to the next column.
    default:
        return 0;
    }
}

// Answers whether the cell takes power from its left. Unlike the right-hand test, a stored cell
// without a graphic gives 0 here, and so does a box body.
int PdLadderMgr::CellHasLeftConnection(BYTE row, BYTE column) const
{
    switch (GraphicOf(m_Grid(row, column)))
    {
    case BOX_POWER:
    case CONTACT:
    case COIL:
    case HORIZONTAL:
    case POWER_FLOW_REQUIRED:
    case POWER_FLOW_OPTIONAL:
        return 1;
    default:
        return 0;
    }
}

// Walks through the valid ladder networks of a POU, checks every call box and brings its pin names
// into line with the called signature, then opens the requested network. A mismatching call does
// not stop the walk; it is reported at the end, with the requested network open.
LONG PdLadderMgr::OpenPOU(const Pd_ID& pou, WORD network)
{
    return Guarded(
        [&]() -> LONG
        {
            WORD count = 0;
            LONG status = m_PouMgr.GetNetCnt(pou, count);
            if (status < 0)
                return AbortFunction(status, 0);
            bool mismatch = false;
            bool differenceMet = false;
            for (DWORD n = 0; n < count; ++n)
            {
                const WORD net = static_cast<WORD>(n);
                int bValid = 0;
                // A network that is not valid ladder, or whose check fails, is passed over without
                // an error.
                if (m_PouMgr.IsValidNet(pou, net, bValid, PD_LANG_LAD) < 0 || !bValid)
                    continue;
                status = OpenNetwork(pou, net);
                if (status < 0)
                    return AbortFunction(status, 0);
                BYTE rows = 0;
                BYTE columns = 0;
                GetNetworkDimensions(rows, columns);
                for (int row = 0; row < rows; ++row)
                {
                    for (int column = 0; column < columns; ++column)
                    {
                        PdGridMatrixElement* pCell = m_Grid(row, column);
                        if (pCell == nullptr || pCell->GetElementType() != BOX_POWER || pCell->GetInstID() != 1001)
                            continue;
                        GRID_CELL_LOCATION mainCell;
                        status = GetInstCell(GridCell(row, column), mainCell);
                        if (status < 0)
                            return AbortFunction(status, 0);
                        // Only the top cell of a box goes on, so a call with several power rows is
                        // handled once.
                        if (mainCell != GridCell(row, column))
                            continue;
                        status = ValidateCallAt(B(row), B(column));
                        if (status == SC_LAD_CALL_MISMATCH || status == SC_DW_NO_POU_NAME)
                        {
                            // The pin names of such a call are left alone, as they cannot be
                            // matched to the signature's parameters.
                            mismatch = true;
                            continue;
                        }
                        if (status < 0)
                            return AbortFunction(status, 0);
                        GRID_CELL_LOCATION bottom;
                        status = GetSpineBottom(mainCell, bottom);
                        CComPtr<ISigZelSignature> signature;
                        if (status >= 0)
                            status = GetSignature(1001, pCell->GetSubID(), signature);
                        if (status < 0)
                            return AbortFunction(status, 0);
                        // The index runs on across both sides: left pins from top to bottom first,
                        // then right pins. With two pins on the left and one on the right, they
                        // take parameters 0, 1 and 2. Changing the order of these loops would put
                        // names on the wrong pins.
                        int index = 0;
                        for (int side = 0; side < 2; ++side)
                        {
                            for (int r = row; r <= bottom.row; ++r)
                            {
                                PdGridMatrixElement* pPin = m_Grid(r, column);
                                for (int region = 0; region < 3 && pPin != nullptr; ++region)
                                {
                                    int textSlot = 0;
                                    // Slot 1 holds a left pin, or a right pin when it is aligned
                                    // right; slot 2 is used for right pins only. A region yields
                                    // at most one pin per side, with slot 1 preferred.
                                    if (side == 0 && pPin->GetTick_1(region) != 0 &&
                                        pPin->GetAlignment1(region) == GRID_ALIGN_LEFT)
                                        textSlot = 1;
                                    else if (side == 1 && pPin->GetTick_1(region) != 0 &&
                                             pPin->GetAlignment1(region) == GRID_ALIGN_RIGHT)
                                        textSlot = 1;
                                    else if (side == 1 && pPin->GetTick_2(region) != 0 &&
                                             pPin->GetAlignment2(region) == GRID_ALIGN_RIGHT)
                                        textSlot = 2;
                                    if (textSlot == 0)
                                        continue;
                                    CComBSTR name;
                                    // The index advances for every pin found, including those
                                    // whose text already fits, so later pins keep their own
                                    // parameter.
                                    status = signature->GetParameterName(index++, &name);
                                    if (status < 0)
                                        return AbortFunction(status, 0);
                                    const CString text = TextOf(name);
                                    const CString shown =
                                        textSlot == 1 ? pPin->GetTextString_1(region) : pPin->GetTextString_2(region);
                                    // Only the first 23 characters of the name are compared, so a
                                    // longer name is no difference merely because the cell shows
                                    // it shortened. After the first difference this shortcut is
                                    // off for all remaining pins, in later networks too, because
                                    // the flag is declared outside the loops.
                                    if (!differenceMet && shown.Str() == text.Left(23).Str())
                                        continue;
                                    differenceMet = true;
                                    // The text goes back into the slot it was read from, with its
                                    // alignment unchanged, so the pin is still recognised on the
                                    // same side.
                                    if (textSlot == 1)
                                        pPin->SetTextString_1(region, text, pPin->GetAlignment1(region));
                                    else
                                        pPin->SetTextString_2(region, text, pPin->GetAlignment2(region));
                                    status = StoreGridCell(B(r), B(column));
                                    if (status < 0)
                                        return AbortFunction(status, 0);
                                }
                            }
                        }
                    }
                }
                DW_CHECK(CloseNetwork());
            }
            // The loop closed each network it opened, so the requested one is loaded only now.
            DW_CHECK(OpenNetwork(pou, network));
            return mismatch ? SC_LAD_CALL_MISMATCH : 0;
        });
}

// Turns a cell into an open power wire, either required or optional, and stores it. The cell is
// created if the grid has none at this place.
LONG PdLadderMgr::ApplyPowerFlow(int row, int column, int bRequired)
{
    PdGridMatrixElement* pCell = m_Grid(row, column);
    GRID_VERTICAL keep = 0;
    if (pCell == nullptr)
    {
        if (!m_Grid.AddElement(row, column))
            return SC_DW_NO_MEMORY;
        pCell = m_Grid(row, column);
    }
    else
    {
        // A wire of the wanted kind stays as it is and is not stored again.
        if ((pCell->GetElementType() == POWER_FLOW_REQUIRED && bRequired) ||
            (pCell->GetElementType() == POWER_FLOW_OPTIONAL && !bRequired))
            return 0;
        // Assigning the prototype overwrites the vertical line, so the old one is saved here and
        // put back afterwards. Without this, a branch running through the cell would lose its
        // connection.
        keep = pCell->GetVerticalType();
    }
    const PdGridMatrixElement* pPrototype = bRequired ? m_pPowerRequired : m_pPowerOptional;
    if (pPrototype == nullptr)
        return SC_DW_NO_MEMORY;
    *pCell = *pPrototype;
    pCell->SetVerticalType(keep);
    return StoreGridCell(B(row), B(column));
}

// Rebuilds the open wires of the network in two steps: it removes all existing ones, then adds a
// new one wherever power leaves an element and nothing takes it up.
LONG PdLadderMgr::UpdatePowerFlow()
{
    BYTE rows = 0;
    BYTE columns = 0;
    GetNetworkDimensions(rows, columns);
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            // Vertical lines are retained, because they belong to the branches and not to the wire
            // being removed.
            if (IsPowerWire(GraphicOf(m_Grid(row, column))))
                DW_CHECK(DeleteAndRetainVertical(B(row), B(column)));
        }
    }
    // Removing wires can shrink the grid, so the size is read again before the second step.
    GetNetworkDimensions(rows, columns);
    // Begins one column past the last where there is room: 5 columns start at 5, 31 at 30+1 would
    // exceed nothing further, and 32 start at 31.
    const int start = columns <= 30 ? columns : columns - 1;
    // A network with no rows left receives a single optional wire in its first cell, as a place to
    // begin.
    if (rows == 0)
        return ApplyPowerFlow(0, 0, 0);
    for (int row = 0; row < rows; ++row)
    {
        // Going from right to left, a wire added at c + 1 lies in a column already visited, so it
        // is not examined again in this row.
        for (int c = start; c >= 0; --c)
        {
            const PdGridMatrixElement* pCell = m_Grid(row, c);
            if (pCell == nullptr)
                continue;
            // The grid ends at column 31: an output there has no cell on its right to take
            // a power-flow wire.
            if (c + 1 >= GRID_MAX_COLUMNS)
                continue;
            const GRID_VERTICAL vertical = pCell->GetVerticalType();
            switch (pCell->GetElementType())
            {
            case NO_ELEMENT:
                // A stored cell without a graphic matters only for its vertical line. An upward or
                // downward branch end gets a required wire if the cell to its right is free and
                // empty.
                if ((vertical == GRID_VERT_UP || vertical == GRID_VERT_DOWN) &&
                    GetCellBlock(row, c + 1) == LAD_NOT_BLOCKED && GraphicOf(m_Grid(row, c + 1)) == NO_ELEMENT)
                    DW_CHECK(ApplyPowerFlow(row, c + 1, 1));
                break;
            case BOX_POWER:
                // The instruction decides whether the wire after a box is required or optional.
                // After contacts and horizontal lines it is required.
                if (RowHasRightPin(*pCell, 1) && !CellHasLeftConnection(B(row), B(c + 1)))
                    DW_CHECK(ApplyPowerFlow(row, c + 1, InstructionRequiresPowerFlow(pCell->GetInstID())));
                break;
            case CONTACT:
            case HORIZONTAL:
                // An upward line, alone or with a downward one, gets no wire here. Otherwise the
                // right neighbour must be neither claimed by a box or coil nor already taking
                // power.
                if ((vertical == GRID_VERT_NONE || vertical == GRID_VERT_DOWN) &&
                    GetCellBlock(row, c + 1) == LAD_NOT_BLOCKED && !CellHasLeftConnection(B(row), B(c + 1)))
                    DW_CHECK(ApplyPowerFlow(row, c + 1, 1));
                break;
            default:
                break;
            }
        }
    }
    return 0;
}

// Closes the gap between a cell and the nearest element on its left with horizontal lines. With
// bSingle set, only the cell's own row is handled; otherwise a box is handled over all its rows.
LONG PdLadderMgr::ExtendPowerFlow(GRID_CELL_LOCATION cell, int bSingle)
{
    const int r = cell.row;
    const int c = cell.column;
    if (c == 0)
        return 0;
    int lastRow = r;
    if (!bSingle && GraphicOf(m_Grid(r, c)) == BOX_POWER)
    {
        // Looks up to three columns to the right for the next element and joins that one as well.
        // A box in column 4 looks at 5, 6 and 7. The nested call passes bSingle as 1, so it does
        // not search further in turn.
        for (int n = c + 1; n <= std::min(c + 3, 31); ++n)
        {
            const GRID_GRAPHIC graphic = GraphicOf(m_Grid(r, n));
            if (graphic == BOX_POWER || graphic == CONTACT || graphic == COIL || graphic == HORIZONTAL)
            {
                DW_CHECK(ExtendPowerFlow(GridCell(r, n), 1));
                break;
            }
        }
        GRID_CELL_LOCATION bottom;
        DW_CHECK(GetSpineBottom(cell, bottom));
        lastRow = bottom.row;
    }
    if (m_pHorizontal == nullptr)
        return SC_DW_NO_MEMORY;
    for (int j = r; j <= lastRow; ++j)
    {
        if (m_Grid(j, c) == nullptr)
            return 0;
        // Box rows that take no power from the left, such as body rows, need no line.
        if (!CellHasLeftConnection(B(j), B(c)))
            continue;
        // Missing cells are skipped until the first stored cell, and that cell alone decides. If
        // there is none down to column 0, nothing is drawn.
        for (int n = c - 1; n >= 0; --n)
        {
            PdGridMatrixElement* pLeft = m_Grid(j, n);
            int fillFrom = -1;
            // A wire without a vertical line becomes a horizontal one itself. For a cell in column
            // 6 and a wire in column 3, column 3 is converted and columns 4 and 5 are filled.
            if (pLeft != nullptr && IsPowerWire(pLeft->GetElementType()) && pLeft->GetVerticalType() == 0)
            {
                *pLeft = *m_pHorizontal;
                pLeft->SetVerticalType(0);
                DW_CHECK(StoreGridCell(B(j), B(n)));
                fillFrom = n + 1;
            }
            else if (pLeft != nullptr && CellHasRightConnection(B(j), B(n)))
            {
                fillFrom = n + 1;
            }
            else if (pLeft == nullptr)
            {
                continue;
            }
            if (fillFrom >= 0)
            {
                for (int k = fillFrom; k < c; ++k)
                {
                    // The search found no cells between the two ends, so adding here replaces
                    // nothing.
                    if (!m_Grid.AddElement(m_pHorizontal, j, k))
                        return SC_DW_NO_MEMORY;
                    m_Grid(j, k)->SetVerticalType(0);
                    DW_CHECK(StoreGridCell(B(j), B(k)));
                }
            }
            break;
        }
    }
    return 0;
}

LONG PdLadderMgr::DebugProperties(LONG initialView, const Pd_ID& pou, WORD network,
                                  const GRID_OPERAND_LOCATION& location) const
{
    // Without a project there is nothing to pass the request to, so a status is returned instead
    // of using a null pointer.
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return g_pProject->DebugProperties(PD_LANG_LAD, initialView, pou, network, location);
}
