// PdZelLADCompiler, reverse direction: draws an instruction list as a ladder picture with a
// stack of partial pictures that mirrors the logic stack, and stores it into the network.
#include "Netcompile/PdZelLADCompiler.h"

#include "NcCompiledCode.h"

#include <Ifaceset/object/EXString.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdMacroRecognition.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>
#include <com/Bstr.h>
#include <win/CodePage.h>

#include <algorithm>
#include <cstring>

namespace
{

// The two links are separate bits, so a cell in the middle of a vertical line holds both. A line
// through rows 0, 1 and 2 leaves 2 in the top cell, 3 in the middle one and 1 in the bottom one.
constexpr GRID_VERTICAL LINK_UP = 1;
constexpr GRID_VERTICAL LINK_DOWN = 2;

bool InRange(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

// These ids draw as one plain contact cell. GenerateMatrix adds version 1 straight to the top
// picture and gives the other versions a layer of their own.
bool IsContactId(WORD id)
{
    return InRange(id, 20, 23) || InRange(id, 170, 195);
}
// These contacts are accepted in series alone (version 1), and the picture they end up in is
// marked m_bAndOnly, which bars it from being the right-hand block of a later series join.
bool IsAndOnlyContactId(WORD id)
{
    return InRange(id, 24, 26);
}
bool IsCoilId(WORD id)
{
    // With the coils of program control: return (35), JMP, SCRT, END, ENI, DISI and WDR.
    return InRange(id, 27, 35) || id == 365 || id == 366 || id == 431 || id == 434 || InRange(id, 438, 441);
}
bool IsVersionCoilId(WORD id)
{
    // Version 1 of the conditional end of a sequence step (455) is the only one: logic feeds it.
    return id == 367 || id == 430 || InRange(id, 435, 437) || id == 455;
}

void SetText(char (&field)[GRID_TEXT_SIZE], const CString& text)
{
    PdCopyGridText(field, text);
}

// A missing server, a failed call and a null name all end as an empty string, so callers need no
// error handling. The CComBSTR frees what the server returned on each way out.
CString SignatureName(ISigZelServer* pServer, int id, int subId)
{
    CComBSTR name;
    if (pServer == nullptr || FAILED(pServer->GetSignatureName(id, subId, &name)) || name.m_str == nullptr)
        return CString();
    return EXString(name.m_str);
}

// A negative index stands for a pin that does not exist and gives an empty name. BuildOutputBox
// relies on this when it sets power to -1 for a box on the rail.
CString ParameterName(ISigZelSignature* pSignature, int index)
{
    CComBSTR name;
    if (pSignature == nullptr || index < 0 || FAILED(pSignature->GetParameterName(index, &name)) ||
        name.m_str == nullptr)
        return CString();
    return EXString(name.m_str);
}

// The grid operations of the drawing's inner loops, here to be inlined; the members of the
// same meaning (GetElement, GetIndex, StoreElement, GetRowWidth, CheckFit) use them.
MATRIX_ELEMENT* CellAt(int row, int col, const NETWORK_LAYER& layer)
{
    // Callers probe neighbours such as row + 1 without checking the edge themselves. A place
    // outside the grid therefore reads like an empty one.
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return nullptr;
    return layer.m_pAt[row][col];
}

// Gives the position at which a new cell keeps m_aCells sorted by row, then column. With cells at
// (0,0), (0,1) and (2,0), place (1,0) gives 2; an occupied place gives the position just after its
// cell, so (0,1) gives 2 as well.
int IndexOf(int row, int col, const NETWORK_LAYER& layer)
{
    // A picture grows at its end: most places asked for lie at or after the last cell.
    if (layer.m_aCells.empty())
        return 0;
    const MATRIX_ELEMENT* pLast = layer.m_aCells.back().get();
    if (row > pLast->m_nRow || (row == pLast->m_nRow && col >= pLast->m_nCol))
        return static_cast<int>(layer.m_aCells.size());
    auto at =
        std::upper_bound(layer.m_aCells.begin(), layer.m_aCells.end(), std::make_pair(row, col),
                         [](const std::pair<int, int>& key, const std::unique_ptr<MATRIX_ELEMENT>& cell)
                         { return key.first != cell->m_nRow ? key.first < cell->m_nRow : key.second < cell->m_nCol; });
    return static_cast<int>(at - layer.m_aCells.begin());
}

// Keeps the three views of a layer in step: the sorted list that owns the cells, the table m_pAt
// and the row widths. It does not look for a cell already at the place, so BuildVertical, which
// may meet one, goes through CellOrEmpty. A place outside the grid is refused, and the cell,
// passed by value, is freed.
LONG Place(int row, int col, std::unique_ptr<MATRIX_ELEMENT> pCell, NETWORK_LAYER& layer)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    pCell->m_nRow = row;
    pCell->m_nCol = col;
    // The raw pointer is taken before the move below empties pCell. It stays good when the vector
    // grows, because the vector moves the owning pointers and not the cells.
    layer.m_pAt[row][col] = pCell.get();
    // A width is the rightmost occupied column plus one, whatever gaps lie to its left: a lone
    // cell in column 3 gives width 4. Widths grow here and go back to 0 in ForgetPlaces.
    layer.m_aRowWidth[row] = std::max(layer.m_aRowWidth[row], col + 1);
    const int index = IndexOf(row, col, layer);
    layer.m_aCells.insert(layer.m_aCells.begin() + index, std::move(pCell));
    return 0;
}

// A row outside the grid has width 0, so Fits accepts a cursor there and it is the next Place that
// refuses the row.
int RowWidth(int row, const NETWORK_LAYER& layer)
{
    return row < 0 || row >= LAD_GRID_SIZE ? 0 : layer.m_aRowWidth[row];
}

// The cursor fits when nothing in its row lies at or right of it. In a row of width 3, column 3
// fits, while column 1, as after a return to a branch point, does not.
bool Fits(const NETWORK_LAYER& layer)
{
    return layer.m_nCurCol >= RowWidth(layer.m_nCurRow, layer);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Grid operations.

MATRIX_ELEMENT* PdZelLADCompiler::GetElement(int row, int col, const NETWORK_LAYER& layer)
{
    return CellAt(row, col, layer);
}

// Clears the table and the widths by walking the cells, not the whole grid. It must run while the
// list still owns its cells and they still have their old coordinates, so each join calls it
// before moving cells out.
void PdZelLADCompiler::ForgetPlaces(NETWORK_LAYER& layer)
{
    for (const auto& pCell : layer.m_aCells)
    {
        // A join that stops halfway leaves moved-out, null entries behind, and the layer is still
        // dropped later through this method.
        if (pCell == nullptr)
            continue;
        layer.m_pAt[pCell->m_nRow][pCell->m_nCol] = nullptr;
        // The whole row goes to 0 at once, which is right because all cells of a layer are
        // forgotten together.
        layer.m_aRowWidth[pCell->m_nRow] = 0;
    }
}

int PdZelLADCompiler::GetIndex(int row, int col, const NETWORK_LAYER& layer)
{
    return IndexOf(row, col, layer);
}

LONG PdZelLADCompiler::StoreElement(int row, int col, std::unique_ptr<MATRIX_ELEMENT> pCell, NETWORK_LAYER& layer)
{
    return Place(row, col, std::move(pCell), layer);
}

// The list is sorted by row first, so its last cell has the highest row. The -1 of an empty layer
// makes the usual "last row + 1" shift come out as 0.
int PdZelLADCompiler::GetLastRow(const NETWORK_LAYER& layer)
{
    return layer.m_aCells.empty() ? -1 : layer.m_aCells.back()->m_nRow;
}

// The sort order says nothing about the highest column, so all cells are looked at.
int PdZelLADCompiler::GetLastCol(const NETWORK_LAYER& layer)
{
    int last = -1;
    for (const auto& pCell : layer.m_aCells)
        last = std::max(last, pCell->m_nCol);
    return last;
}

int PdZelLADCompiler::GetRowWidth(int row, const NETWORK_LAYER& layer)
{
    return RowWidth(row, layer);
}

int PdZelLADCompiler::GetLayerWidth(const NETWORK_LAYER& layer)
{
    int width = 0;
    for (const auto& pCell : layer.m_aCells)
        width = std::max(width, pCell->m_nCol + 1);
    return width;
}

bool PdZelLADCompiler::CheckFit(const NETWORK_LAYER& layer)
{
    return Fits(layer);
}

// Lets a caller add links to a place whether or not it is occupied. When the result is null,
// status holds the reason.
MATRIX_ELEMENT* PdZelLADCompiler::CellOrEmpty(int row, int col, NETWORK_LAYER& layer, LONG& status)
{
    status = 0;
    if (MATRIX_ELEMENT* pCell = CellAt(row, col, layer))
        return pCell;
    status = BuildEmptyElement(row, col, layer);
    return status == 0 ? CellAt(row, col, layer) : nullptr;
}

// Moves the cursor one row down and draws the wire for it. The cursor stands at the left edge of
// its column, so the line belongs to the column before it; at column 0 there is none and the
// cursor just moves. With follow set the descent runs along a line drawn earlier.
LONG PdZelLADCompiler::MoveRCDown(NETWORK_LAYER& layer, int follow)
{
    if (layer.m_nCurCol > 0)
    {
        const int c = layer.m_nCurCol - 1;
        if (!follow)
        {
            // A new line may not come down beside a cell that already shows something to its
            // right. A cell with NO_ELEMENT does not count, as it shows no element of its own.
            const MATRIX_ELEMENT* pBelow = CellAt(layer.m_nCurRow + 1, layer.m_nCurCol, layer);
            if (pBelow != nullptr && pBelow->m_Element.graphic != NO_ELEMENT)
                return SC_NC_BAD_STRUCTURE;
        }
        if (LONG status = BuildVertical(layer.m_nCurRow, c, layer))
            return status;
    }
    ++layer.m_nCurRow;
    return 0;
}

// Finds the row for the next element when the cursor's row is taken, as after LRD or LPP. With the
// branch point at (0,1), a contact in (0,0) and a coil in (0,1), the first drop links (0,0) to
// (1,0) and ends in row 1. Once row 1 holds a coil too, a third branch follows that link and
// extends it to row 2.
LONG PdZelLADCompiler::DropVertical(NETWORK_LAYER& layer)
{
    int follow = 1;
    while (!Fits(layer))
    {
        if (layer.m_nCurCol > 0)
        {
            // As soon as the cell on the left has no link down, the old line has ended. follow
            // then stays 0, so the rest of the descent counts as new wire and is checked by
            // MoveRCDown.
            const MATRIX_ELEMENT* pLeft = CellAt(layer.m_nCurRow, layer.m_nCurCol - 1, layer);
            if (pLeft == nullptr || (pLeft->m_Element.vertical & LINK_DOWN) == 0)
                follow = 0;
        }
        if (LONG status = MoveRCDown(layer, follow))
            return status;
        // Rows beyond the grid read as free, so without this test the loop could end there as if
        // it had found a row.
        if (layer.m_nCurRow >= LAD_GRID_SIZE)
            return SC_NC_BAD_STRUCTURE;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Builders.

LONG PdZelLADCompiler::BuildEmptyElement(int row, int col, NETWORK_LAYER& layer)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    return Place(row, col, NewCell(), layer);
}

// Links two cells of a column, one below the other, creating a missing one as an empty cell. The
// bits are added to those already set, so drawing the same piece twice changes nothing and pieces
// join into longer lines.
LONG PdZelLADCompiler::BuildVertical(int row, int col, NETWORK_LAYER& layer)
{
    // The lower cell needs row + 1, so 30 is the last row in which a piece can start.
    if (row < 0 || row > 30 || col < 0 || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    LONG status = 0;
    MATRIX_ELEMENT* pTop = CellOrEmpty(row, col, layer, status);
    if (pTop == nullptr)
        return status;
    pTop->m_Element.vertical |= LINK_DOWN;
    MATRIX_ELEMENT* pBottom = CellOrEmpty(row + 1, col, layer, status);
    if (pBottom == nullptr)
        return status;
    pBottom->m_Element.vertical |= LINK_UP;
    return 0;
}

LONG PdZelLADCompiler::BuildHorizontal(int row, int col, NETWORK_LAYER& layer)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    auto pCell = NewCell();
    pCell->m_Element.instId = NC_ID_WIRE;
    pCell->m_Element.graphic = HORIZONTAL;
    return Place(row, col, std::move(pCell), layer);
}

// Marks the enable output of a box after which nothing is drawn; when the power goes on,
// BuildHorizontal puts a wire there instead.
LONG PdZelLADCompiler::BuildOptionalPowerFlow(int row, int col, NETWORK_LAYER& layer)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    auto pCell = NewCell();
    pCell->m_Element.graphic = POWER_FLOW_OPTIONAL;
    return Place(row, col, std::move(pCell), layer);
}

// Draws a contact or, with kind COIL, a coil: both are one cell with the title in the middle
// region. The version is kept for coils alone. Operands may be moved out of the instruction, so
// the caller must not read them from it afterwards.
LONG PdZelLADCompiler::BuildContact(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                                    GRID_GRAPHIC kind, INSTRUCTION_VERSION version)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    auto pCell = NewCell();
    pCell->m_Element.instId = instruction.GetID();
    pCell->m_Element.graphic = kind;
    GRID_REGION& middle = pCell->m_Element.regions[1];
    if (DrawsTitles())
    {
        // Done at the first title of a reverse compile, so a compile that draws no titles never
        // asks for the name key.
        if (!m_bTitlesAligned)
            AlignTitles();
        const int id = instruction.GetID();
        // The titles found so far serve as a cache by instruction id, so an id that occurs many
        // times asks the signature server for its name once.
        auto title =
            std::find_if(m_Titles.begin(), m_Titles.end(), [id](const TITLE& known) { return known.m_nId == id; });
        if (title == m_Titles.end())
        {
            m_Titles.emplace_back();
            m_Titles.back().m_nId = id;
            SetText(m_Titles.back().m_Text, SignatureName(PdSigServerOf(m_pInput->GetContainer()), id, 0));
            // Adding an entry may move the vector's storage, so the iterator is taken afresh.
            title = m_Titles.end() - 1;
        }
        std::memcpy(middle.text1, title->m_Text, GRID_TEXT_SIZE);
    }
    middle.align1 = 1;
    // A check of a list only needs the picture's shape.
    if (KeepsCopies())
    {
        // Only the status colouring asks a cell for its instruction.
        if (m_bColouring)
            pCell->m_pInstruction = std::make_unique<PdInstruction>(instruction);
        // This has to follow the copy made for the colouring, since it may take the operands out
        // of the instruction.
        CopyOperands(*pCell, instruction, true);
    }
    if (kind == COIL)
        pCell->m_nVersion = version;
    return Place(row, col, std::move(pCell), layer);
}

// Draws one row of a box that has a power pin. The first row also carries the title, the enable
// output and the operands. power and powers, passed by reference, move on to the next pin and
// count the pins left, which is what brings the loop of BuildOutputBox to its end.
LONG PdZelLADCompiler::BuildBoxPowerCell(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                                         ISigZelSignature* signature, bool first, int top, int& power, int& powers,
                                         int& eno, int& inputs, int& outputs)
{
    const WORD id = instruction.GetID();
    auto pCell = NewCell();
    GRID_MATRIX_ELEMENT& e = pCell->m_Element;
    e.instId = id;
    e.graphic = BOX_POWER;
    // The cell keeps the instruction's sub-id (a call's unit number, else 0), as the editor
    // places it; the stored cell has one byte for it.
    e.subId = static_cast<WORD>(instruction.GetSubID());
    GRID_REGION& middle = e.regions[1];
    const CString powerName = ParameterName(signature, power);
    if (first)
    {
        const CString title = SignatureName(PdSigServerOf(m_pInput->GetContainer()), id, instruction.GetSubID());
        // Without a parameter above the box, the title has the top region to itself and the pin
        // names share the middle one.
        if (top < 0)
        {
            e.boxTop = 2;
            SetText(e.regions[0].text1, title);
            e.regions[0].align1 = 1;
            if (!powerName.IsEmpty())
            {
                SetText(middle.text1, powerName);
                middle.tick1 = 2;
            }
            if (eno > 0)
            {
                SetText(middle.text2, ParameterName(signature, eno));
                middle.align2 = 2;
                middle.tick2 = 2;
            }
        }
        else
        {
            // With a parameter above the box, the top region stays free and the title must share
            // the lower ones with the pin names. An eno of 0 gets its tick here but no name.
            e.boxTop = 5;
            middle.tick1 = 2;
            if (!powerName.IsEmpty())
                SetText(middle.text1, powerName);
            const CString enoName = ParameterName(signature, eno);
            if (eno >= 0)
            {
                middle.align2 = 2;
                middle.tick2 = 2;
                if (eno > 0)
                    SetText(middle.text2, enoName);
            }
            // The title takes a place the pin names leave free: the lowest region when the enable
            // output has a name, the right of the middle one when just the power pin has a name,
            // and the left of the middle one when neither has.
            if (!enoName.IsEmpty())
            {
                SetText(e.regions[2].text2, title);
                e.regions[2].align2 = 1;
            }
            else if (!powerName.IsEmpty())
            {
                SetText(middle.text2, title);
                middle.align2 = 2;
            }
            else
            {
                SetText(middle.text1, title);
                middle.align1 = 1;
            }
        }
        // A check of a list only needs the picture's shape.
        if (KeepsCopies())
        {
            // Only the status colouring asks a cell for its instruction.
            if (m_bColouring)
                pCell->m_pInstruction = std::make_unique<PdInstruction>(instruction);
            CopyOperands(*pCell, instruction);
        }
    }
    else
    {
        if (!powerName.IsEmpty())
            SetText(middle.text1, powerName);
        middle.tick1 = powerName.IsEmpty() ? 0 : 2;
    }
    // powers still counts this pin, so 1 means it is the last. With no inputs or outputs left
    // either, no further row follows and the box must close in this cell.
    if (inputs == 0 && outputs == 0 && powers == 1)
        e.boxBottom = 9;
    ++power;
    --powers;
    return Place(row, col, std::move(pCell), layer);
}

// Draws one row of a box below its power pins. Four inputs and one output take two cells: the
// first holds inputs 1 to 3 with the output beside input 1, the second holds input 4 on its first
// line.
LONG PdZelLADCompiler::BuildBoxNoPowerCell(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                                           ISigZelSignature* signature, int powers, int& input, int& inputs,
                                           int& output, int& outputs)
{
    auto pCell = NewCell();
    GRID_MATRIX_ELEMENT& e = pCell->m_Element;
    e.instId = instruction.GetID();
    e.graphic = BOX_NO_POWER;
    // Input and output names pair up line by line, three to a cell and side.
    for (int line = 0; powers == 0 && line < 3 && (inputs > 0 || outputs > 0); ++line)
    {
        GRID_REGION& region = e.regions[line];
        if (inputs > 0)
        {
            SetText(region.text1, ParameterName(signature, input));
            region.tick1 = 2;
            ++input;
            --inputs;
        }
        if (outputs > 0)
        {
            SetText(region.text2, ParameterName(signature, output));
            region.align2 = 2;
            region.tick2 = 2;
            ++output;
            --outputs;
        }
        // The box closes at the line that used up the last name: 3 after the first line of the
        // cell, 6 after the second, 9 after the third. A cell that leaves names over keeps its
        // bottom open for the next row.
        if (inputs == 0 && outputs == 0)
            e.boxBottom = 3 * (line + 1);
    }
    return Place(row, col, std::move(pCell), layer);
}

// Draws a box with a single power pin from (row, col) downwards and reports its width, which the
// callers use as the next cursor column. The width counts the wire in front, if there is one, the
// box and the column of the enable output: 3 with the wire, 2 without. A profile with several
// power pins is refused here; ProcessMultiPowerBox draws those.
LONG PdZelLADCompiler::BuildOutputBox(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                                      int enoContinues, int& width)
{
    CComPtr<ISigZelServer>& server = PdSigServerOf(m_pInput->GetContainer());
    if (!server)
        return SC_NC_BAD_STRUCTURE;
    const WORD id = instruction.GetID();
    const int subId = instruction.GetSubID();
    CComPtr<ISigZelSignature> signature;
    if (FAILED(server->GetSignature(id, subId, &signature)) || !signature)
        return SC_NC_BAD_STRUCTURE;
    int top = 0, power = 0, input = 0, eno = 0, output = 0, powers = 0, inputs = 0, outputs = 0;
    if (FAILED(signature->GetParamProfileInfo(&top, &power, &input, &eno, &output, &powers, &inputs, &outputs,
                                              id == NC_ID_CALL ? 1 : 0)))
        return SC_NC_BAD_STRUCTURE;
    // A label and the start of a sequence step stand on the rail itself: the rail feeds the
    // box, which has no enable pin of its own.
    const bool onRail = (id == 432 || id == 433) && powers == 0;
    // The box gets a made-up power pin: powers = 1 makes the loop draw one power row, and power =
    // -1 leaves that row without a pin name or tick.
    if (onRail)
    {
        power = -1;
        powers = 1;
    }
    if (powers != 1)
        return SC_NC_BAD_STRUCTURE;
    width = 0;
    // A wire cell goes before the box when it has inputs, which keeps a column free on their side.
    // Without inputs there is none, except for ids 35, 503 and a call, which get it all the same;
    // a box on the rail never does.
    const bool shifted = !onRail && !(input < 0 && id != 35 && id != 503 && id != NC_ID_CALL);
    const int boxCol = shifted ? col + 1 : col;
    if (boxCol >= LAD_GRID_SIZE)
        return SC_NC_BAD_STRUCTURE;
    int r = row;
    bool first = true;
    // Each pass draws one row and uses up the power pin or up to three names per side, so the loop
    // ends. One pin, four inputs and two outputs make three rows: the pin, then inputs 1 to 3 with
    // both outputs, then input 4.
    while (powers > 0 || inputs > 0 || outputs > 0)
    {
        if (r >= LAD_GRID_SIZE)
            return SC_NC_BAD_STRUCTURE;
        if (shifted)
        {
            width = 1;
            // The wire leads to the power pin in the first row alone; below it the column stays
            // empty.
            if (first)
            {
                if (LONG status = BuildHorizontal(r, col, layer))
                    return status;
            }
        }
        if (powers > 0)
        {
            if (LONG status = BuildBoxPowerCell(r, boxCol, layer, instruction, signature, first, top, power, powers,
                                                eno, inputs, outputs))
                return status;
            // The enable output lies beside the first row. It becomes a wire when the rung goes on
            // to the right and an open end when the box is last.
            if (first && eno >= 0)
            {
                const LONG status =
                    enoContinues ? BuildHorizontal(r, boxCol + 1, layer) : BuildOptionalPowerFlow(r, boxCol + 1, layer);
                if (status != 0)
                    return status;
            }
        }
        else if (LONG status = BuildBoxNoPowerCell(r, boxCol, layer, instruction, signature, powers, input, inputs,
                                                   output, outputs))
            return status;
        first = false;
        ++r;
    }
    width += 2;
    return 0;
}

// ---------------------------------------------------------------------------------------
// The reverse compiler.

void PdZelLADCompiler::FreeNetworkMemory(std::vector<std::unique_ptr<MATRIX_ELEMENT>>& cells)
{
    cells.clear();
}

// Cells are reused between drawings. SpareCells resets a cell when it is put aside, so a reused
// one needs no clearing here; it may still own an operand list, but an empty one.
std::unique_ptr<MATRIX_ELEMENT> PdZelLADCompiler::NewCell()
{
    std::unique_ptr<MATRIX_ELEMENT> pCell = m_aSpareCells.Take();
    return pCell != nullptr ? std::move(pCell) : std::make_unique<MATRIX_ELEMENT>();
}

// Fills a cell's operand list from an instruction, by a swap where take allows it and by a copy
// otherwise. For a call the first operand is replaced by null and not removed, so the others keep
// their index and with it their pin.
void PdZelLADCompiler::CopyOperands(MATRIX_ELEMENT& cell, const PdInstruction& instruction, bool take)
{
    // A spare cell keeps its emptied list, and the storage of its operands, for the next one.
    if (cell.m_pOperands == nullptr)
        cell.m_pOperands = std::make_unique<PdOperandList>(m_pInput->GetContainer());
    else
        cell.m_pOperands->SetContainer(m_pInput->GetContainer());
    // This comes before any operand goes in. The uses of a drawn picture are entered by
    // CommitMatrix instead.
    cell.m_pOperands->StopUseReports();
    // A contact or coil is drawn from the instruction the drawing recognised last, which is
    // emptied before the next one is recognised into it: its operands move into the cell
    // instead of being copied (neither list reports symbol uses).
    PdOperandList* pScratch = take ? m_ScratchInstruction.GetModelOperands() : nullptr;
    // The swap stands last because it changes both lists: it may run only when the instruction is
    // the scratch one itself and the cell's list is bare. If any test fails, both lists are
    // untouched and the copy below does the work.
    const bool moved = pScratch != nullptr && &instruction == &m_ScratchInstruction && cell.m_pOperands->IsBare() &&
                       cell.m_pOperands->SwapOperands(*pScratch);
    // Boxes come this way, as they call without take. An instruction without a list leaves the
    // cell's list empty.
    if (!moved && instruction.GetModelOperands() != nullptr)
        *cell.m_pOperands = *instruction.GetModelOperands();
    // A call's list names its subroutine first, where the box has its EN, which the rung
    // feeds: the pin keeps no operand.
    if (instruction.GetID() == NC_ID_CALL && cell.m_pOperands->GetSize() > 0 &&
        PdZelCompileUtils::NamesTheCalledUnit(instruction.GetID(), 0, cell.m_pOperands->GetAt(0)))
        cell.m_pOperands->ReplaceAt(0, nullptr);
}

void PdZelLADCompiler::SpareCells(std::vector<std::unique_ptr<MATRIX_ELEMENT>>& cells)
{
    // A spare cell is a new one; two full grids of them are kept, the rest freed.
    static const GRID_MATRIX_ELEMENT blank = GRID_MATRIX_ELEMENT();
    for (auto& pCell : cells)
    {
        // Whatever is not reset here would show up in the next picture drawn with this cell, such
        // as an old title or link. A new member of MATRIX_ELEMENT that a drawing reads has to be
        // reset here too.
        m_aSpareCells.Keep(std::move(pCell),
                           [](MATRIX_ELEMENT& cell)
                           {
                               cell.m_nRow = -1;
                               cell.m_nCol = -1;
                               cell.m_Element = blank;
                               // An empty list is read as no operands wherever a cell's are.
                               if (cell.m_pOperands != nullptr)
                               {
                                   // The container goes as well, so that a spare cell does not
                                   // point to that of an earlier input. CopyOperands sets the
                                   // current one before it uses the list.
                                   cell.m_pOperands->Empty();
                                   cell.m_pOperands->SetContainer(nullptr);
                               }
                               cell.m_pInstruction.reset();
                               cell.m_nWord = 1;
                               cell.m_nVersion = 0;
                           });
    }
    cells.clear();
}

// Takes a layer off the stack and puts its storage aside. Layers above it move down one index, and
// references to the dropped layer must not be used any more, since NewLayer may hand the same
// object out again.
void PdZelLADCompiler::DropLayer(size_t index)
{
    std::unique_ptr<NETWORK_LAYER> pLayer = std::move(m_aLayers[index]);
    m_aLayers.erase(m_aLayers.begin() + static_cast<std::ptrdiff_t>(index));
    if (pLayer == nullptr)
        return;
    // The places go first: SpareCells moves the cells out of the list and sets their coordinates
    // to -1, after which the table could no longer be cleared.
    ForgetPlaces(*pLayer);
    SpareCells(pLayer->m_aCells);
    // A spare layer has no cells, places or ENO records; its storage stays for the next one.
    m_aSpareLayers.Keep(std::move(pLayer),
                        [](NETWORK_LAYER& layer)
                        {
                            layer.m_aENOs.clear();
                            layer.m_nCurRow = 0;
                            layer.m_nCurCol = 0;
                            layer.m_nENOCount = 0;
                            layer.m_bHasOutput = 0;
                            layer.m_bAndOnly = 0;
                            layer.m_bENOBox = 0;
                        });
}

// Ends a reverse compile, whether it succeeded or failed: it keeps the drawn picture if
// KeepPicture asked for that, gives the layers back and points the compiler at its own input
// again.
void PdZelLADCompiler::FreeMemory()
{
    if (m_bKeepDrawn && !m_aLayers.empty() && m_aLayers.front() != nullptr)
    {
        // The drawn cells become the kept picture; it holds the drawing alone, as a copy would.
        SpareCells(m_aKeptPicture);
        // This must come before the swap. Afterwards the layer's list is empty, and DropLayer
        // would find no cells by which to clear the table, so a reused layer would still point to
        // cells of the kept picture.
        ForgetPlaces(*m_aLayers.front());
        m_aKeptPicture.swap(m_aLayers.front()->m_aCells);
        // m_aLastPicture holds plain pointers to cells that m_aKeptPicture owns, so the two are
        // always renewed together.
        m_aLastPicture.clear();
        for (const auto& pCell : m_aKeptPicture)
        {
            pCell->m_pOperands.reset();
            pCell->m_pInstruction.reset();
            m_aLastPicture.push_back(pCell.get());
        }
    }
    m_bKeepDrawn = false;
    // Dropping from the end spares the shifting of the layers above.
    while (!m_aLayers.empty())
        DropLayer(m_aLayers.size() - 1);
    m_aBranches.clear();
    // A list read where it lies stays as it is (a failed redraw may even have put its
    // network back); only the own copy is emptied.
    if (m_pInput == &m_Input)
        m_Input.Empty();
    // The list read in place belongs to the caller and may be gone by the next use, so the pointer
    // does not outlive the compile.
    m_pInput = &m_Input;
    m_nFront = 0;
}

// One checking compiler is made at the first call and then reused with its spare cells and layers;
// later calls just change its input. The list is not copied, so it must live as long as the check,
// and a second call redirects the compiler that the first one returned.
PdZelLADCompiler& PdZelLADCompiler::CheckerFor(PdInstructionList& list)
{
    if (m_pChecker == nullptr)
    {
        m_pChecker = std::make_unique<PdZelLADCompiler>(list, 1);
        m_pChecker->m_bChecker = true;
    }
    else
        m_pChecker->m_pInput = &list;
    return *m_pChecker;
}

// The result is always 0, so the callers do not look at it. A reused layer was reset by DropLayer
// and is as empty as a new one.
LONG PdZelLADCompiler::NewLayer(std::unique_ptr<NETWORK_LAYER>& pLayer)
{
    pLayer = m_aSpareLayers.Take();
    if (pLayer == nullptr)
        pLayer = std::make_unique<NETWORK_LAYER>();
    return 0;
}

// Clears what an earlier compile may have left behind, including one that stopped with an error.
// The titles themselves stay; the flag just makes the first title drawn check whether they still
// hold.
void PdZelLADCompiler::BeginReverse()
{
    m_bSpecialBit = 0;
    m_bMultiPower = 0;
    m_bTitlesAligned = false;
    m_bKeepDrawn = false;
    while (!m_aLayers.empty())
        DropLayer(m_aLayers.size() - 1);
    m_aBranches.clear();
}

// The titles of the networks before stay while the pass keeps what it learnt and the input's
// server, its name stamp and the code page are the same; else they are found anew.
void PdZelLADCompiler::AlignTitles()
{
    m_bTitlesAligned = true;
    const PdPassNameKey now = PdPassNameKey::Now(PdSigServerOf(m_pInput->GetContainer()).p);
    // Without a stamp the titles hold for this reverse compile alone.
    if (!m_TitlesKey.Holds(now))
        m_Titles.clear();
    // The key is replaced after the comparison, so that the titles are always judged by the key
    // under which they were last found valid.
    m_TitlesKey = now;
}

void PdZelLADCompiler::KeepPicture()
{
    // The picture is kept for the callers that look at it (nobody sees a check's): a copy
    // before the colouring changes the cells, else the cells themselves when they are
    // freed (FreeMemory).
    if (!m_bChecker && m_bColouring)
    {
        // Putting the old kept picture aside first lets NewCell use its cells for the copies
        // below.
        SpareCells(m_aKeptPicture);
        m_aLastPicture.clear();
        for (const auto& pCell : m_aLayers.front()->m_aCells)
        {
            auto pCopy = NewCell();
            pCopy->m_nRow = pCell->m_nRow;
            pCopy->m_nCol = pCell->m_nCol;
            pCopy->m_Element = pCell->m_Element;
            pCopy->m_nVersion = pCell->m_nVersion;
            m_aLastPicture.push_back(pCopy.get());
            m_aKeptPicture.push_back(std::move(pCopy));
        }
    }
    else
        m_bKeepDrawn = !m_bChecker;
}

PdUndoMgr& PdZelLADCompiler::CellManager()
{
    return m_LadMgr;
}

// Passes the status through, so that an error path can free everything and return in one
// statement.
LONG PdZelLADCompiler::RedrawFailed(LONG status)
{
    FreeMemory();
    return status;
}

// Joins the newest layer to the one below it: version 1 in series, version 2 in parallel, while
// version 0 leaves it on the stack as the start of a new block. The layer must already have been
// pushed.
LONG PdZelLADCompiler::ByVersion(INSTRUCTION_VERSION version)
{
    if (version == 0)
        return 0;
    if (version == 1)
        return ReverseCombineSerial();
    if (version == 2)
        return ReverseCombineParallel();
    return SC_NC_INTERNAL;
}

// Each pass recognises one element at m_nFront, draws it and joins it to the stack. A contact of
// version 0, one of version 2 and a coil give this: the first contact at (0,0), the second moved
// to (1,0) and linked in column 0, then the coil at (0,1). At the end a single picture with an
// output must remain.
LONG PdZelLADCompiler::GenerateMatrix()
{
    // The signature server's answers are asked once per kind of instruction in the network.
    const PdMacroRecognition::LookupScope lookups(*m_pInput);
    while (Remaining() > 0)
    {
        m_ScratchInstruction.Empty();
        // An id still 0 after the recognition means that no element was found, so the one left
        // from the pass before must be cleared.
        m_ScratchInstruction.SetID(0);
        int eno = 0;
        INSTRUCTION_VERSION version = 0;
        LONG status = m_pInput->MacroRecognition(m_nFront, m_nMode, PD_LANG_LAD, m_ScratchInstruction, eno, version);
        if (status != 0)
            return status;
        PdInstruction& element = m_ScratchInstruction;
        const WORD id = element.GetID();
        const PdOperandList* pOperands = element.GetModelOperands();
        // Reserved local memory carries the state of enable outputs between instructions and has
        // no place in a picture. Contacts and coils on it are turned into wiring further down; in
        // any other element it cannot be drawn.
        if (id != NC_ID_CONTACT && id != NC_ID_COIL && PdZelCompileUtils::HasReservedLocalMemory(pOperands))
            return SC_NC_BAD_STRUCTURE;
        // The operand belongs to the scratch instruction. It is looked at before a cell is built,
        // since building one may take the operands away.
        const CBaseOperand* pFirst = pOperands != nullptr && pOperands->GetSize() > 0 ? pOperands->GetAt(0) : nullptr;
        std::unique_ptr<NETWORK_LAYER> pLayer;

        // What is left without an element must be a stack instruction. These draw no cells of
        // their own but join pictures or move the cursor.
        if (id == 0)
        {
            const WORD stack = (*m_pInput)[m_nFront].GetID();
            if (stack == NC_ID_ALD || stack == NC_ID_OLD)
            {
                if (m_aLayers.size() < 2)
                    return SC_NC_BAD_STRUCTURE;
                // The upper picture becomes the right-hand block of the series here, and one that
                // holds an output or an enable output of a box cannot be joined this way.
                if (stack == NC_ID_ALD && (m_aLayers.back()->m_bHasOutput || m_aLayers.back()->m_bENOBox))
                    return SC_NC_BAD_STRUCTURE;
                // The upper picture's enable outputs are wired up while its rows still count from
                // its own top. Its records are then gone and need no shifting in the join.
                if (LONG s = ConnectENOCombinations())
                    return s;
                status = stack == NC_ID_ALD ? ReverseCombineSerial() : ReverseCombineParallel();
            }
            else if (stack == NC_ID_LPS)
                status = ProcessLPS();
            else if (stack == NC_ID_LRD || stack == NC_ID_LPP)
            {
                // The latest branch point must lie in the top picture. A block opened since then
                // has to be joined first, else the saved cursor would be set in the wrong layer.
                if (m_aBranches.empty() || m_aLayers.empty() ||
                    m_aBranches.back().m_nLayer != static_cast<int>(m_aLayers.size()) - 1)
                    return SC_NC_BAD_STRUCTURE;
                // The cursor goes back to the branch point. The row there is usually taken by the
                // branch before, and DropVertical finds the next free one when something is added.
                // LRD keeps the point for further branches; LPP removes it.
                m_aLayers.back()->m_nCurRow = m_aBranches.back().m_nRow;
                m_aLayers.back()->m_nCurCol = m_aBranches.back().m_nCol;
                if (stack == NC_ID_LPP)
                    m_aBranches.pop_back();
            }
            else
                return SC_NC_BAD_STRUCTURE;
            if (status != 0)
                return status;
            // Just the stack instructions are stepped over here. For a recognised element m_nFront
            // already stands behind it.
            ++m_nFront;
            continue;
        }

        // A contact on a reserved bit draws nothing. In parallel on an ordinary bit it ties the
        // current place to the enable output stored earlier; as the first contact of a block on a
        // special bit it sets the flag that a call with several power pins asks for.
        if (id == NC_ID_CONTACT && PdZelCompileUtils::IsReservedLocalMemoryBit(pFirst))
        {
            const bool special = PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(pFirst) != 0;
            if (version == 2 && !special)
                status = ProcessENO(pFirst);
            else if (version == 0 && special)
                m_bSpecialBit = 1;
            else
                return SC_NC_BAD_STRUCTURE;
            if (status != 0)
                return status;
            continue;
        }
        // The common case of one more contact in a row goes straight into the top picture, without
        // a layer of its own and a join.
        if (IsContactId(id) && version == 1)
        {
            if ((status = ReverseSerialCell(element, CONTACT)) != 0)
                return status;
            continue;
        }
        if (IsContactId(id))
        {
            NewLayer(pLayer);
            if ((status = BuildContact(0, 0, *pLayer, element, CONTACT, 0)) != 0)
                return status;
            // The cursor stands right of the contact, where the next element in series begins.
            pLayer->m_nCurCol = 1;
            m_aLayers.push_back(std::move(pLayer));
            if ((status = ByVersion(version)) != 0)
                return status;
            continue;
        }
        if (IsAndOnlyContactId(id))
        {
            if (version != 1)
                return SC_NC_INTERNAL;
            NewLayer(pLayer);
            if ((status = BuildContact(0, 0, *pLayer, element, CONTACT, 0)) != 0)
                return status;
            pLayer->m_nCurCol = 1;
            m_aLayers.push_back(std::move(pLayer));
            if ((status = ReverseCombineSerial()) != 0)
                return status;
            // The flag is set after the join because ReverseCombineSerial refuses an upper layer
            // that has it. On the joined picture it stops a later join from placing this block
            // behind others.
            m_aLayers.back()->m_bAndOnly = 1;
            continue;
        }
        // A coil on a reserved bit is no output of the rung either: an ordinary bit marks the
        // cursor as the place of an enable output, a special one sets the flag.
        if (id == NC_ID_COIL && PdZelCompileUtils::IsReservedLocalMemoryBit(pFirst))
        {
            if (PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(pFirst))
                m_bSpecialBit = 1;
            else if ((status = CreateENO(pFirst)) != 0)
                return status;
            continue;
        }
        if (IsCoilId(id) && !m_aLayers.empty())
        {
            if ((status = ReverseSerialCell(element, COIL)) != 0)
                return status;
            continue;
        }
        // With nothing on the stack the coil is itself the start of the picture and stands in the
        // first column.
        if (IsCoilId(id))
        {
            NewLayer(pLayer);
            if ((status = BuildCoil(0, 0, *pLayer, element, 0)) != 0)
                return status;
            pLayer->m_bHasOutput = 1;
            m_aLayers.push_back(std::move(pLayer));
            if (m_aLayers.size() > 1 && (status = ReverseCombineSerial()) != 0)
                return status;
            continue;
        }
        if (IsVersionCoilId(id))
        {
            // Version 0 is the form without logic, so it must be the only thing in the network:
            // nothing drawn before it and nothing left to read. Version 1 needs a picture in front
            // of it.
            if (version == 0 && !(m_aLayers.empty() && Remaining() == 0))
                return SC_NC_BAD_STRUCTURE;
            if (version == 1 && m_aLayers.empty())
                return SC_NC_BAD_STRUCTURE;
            if (version != 0 && version != 1)
                return SC_NC_INTERNAL;
            NewLayer(pLayer);
            if ((status = BuildCoil(0, 0, *pLayer, element, version)) != 0)
                return status;
            pLayer->m_bHasOutput = 1;
            m_aLayers.push_back(std::move(pLayer));
            if (version == 1 && (status = ReverseCombineSerial()) != 0)
                return status;
            continue;
        }
        // These boxes pass power on as contacts do, so their output is drawn as a wire and the
        // version decides how they join.
        if (InRange(id, 200, 207))
        {
            NewLayer(pLayer);
            int width = 0;
            if ((status = BuildOutputBox(0, 0, *pLayer, element, 1, width)) != 0)
                return status;
            pLayer->m_nCurCol = width;
            m_aLayers.push_back(std::move(pLayer));
            if ((status = ByVersion(version)) != 0)
                return status;
            continue;
        }
        if (id == 432 || id == 433)
        {
            if (!m_aLayers.empty() && Remaining() > 0)
                return SC_NC_BAD_STRUCTURE;
            NewLayer(pLayer);
            int width = 0;
            if ((status = BuildOutputBox(0, 0, *pLayer, element, eno, width)) != 0)
                return status;
            pLayer->m_bHasOutput = 1;
            // This layer is not joined to anything, so the final check passes only if it is the
            // single one on the stack.
            m_aLayers.push_back(std::move(pLayer));
            continue;
        }
        const bool multiCall = id == NC_ID_CALL && PdZelCompileUtils::IsMultiPowerBox(element);
        if (id == NC_ID_SR || id == NC_ID_RS || InRange(id, 300, 302) || InRange(id, 310, 312) || multiCall)
        {
            if (id != NC_ID_SR && id != NC_ID_RS)
            {
                // Of the boxes with several power pins, SR and RS alone may be followed by more
                // instructions. A call also needs the special bit seen before it.
                if (Remaining() > 0 || (multiCall && !m_bSpecialBit))
                    return SC_NC_BAD_STRUCTURE;
                // The call has used up the special bit; one that is still set at the end fails the
                // final check.
                m_bSpecialBit = 0;
                // From here on ConnectENOCombinations accepts an enable output that was stored but
                // never read back.
                m_bMultiPower = 1;
            }
            if ((status = ProcessMultiPowerBox(element, Remaining() > 0 ? 1 : 0)) != 0)
                return status;
            continue;
        }
        // Any other box.
        NewLayer(pLayer);
        int width = 0;
        if ((status = BuildOutputBox(0, 0, *pLayer, element, eno, width)) != 0)
            return status;
        // When the enable output is used, the picture goes on at the column after it and has no
        // output yet. Otherwise the box ends its branch.
        if (eno)
        {
            pLayer->m_nCurCol = width;
            pLayer->m_bENOBox = 1;
        }
        else
            pLayer->m_bHasOutput = 1;
        m_aLayers.push_back(std::move(pLayer));
        if (m_aLayers.size() > 1 && (status = ReverseCombineSerial()) != 0)
            return status;
    }
    // A complete network has each branch point taken back, one picture left with an output in it,
    // and no special bit waiting for its box.
    if (!m_aBranches.empty() || m_aLayers.size() != 1 || !m_aLayers.front()->m_bHasOutput || m_bSpecialBit)
        return SC_NC_BAD_STRUCTURE;
    return ConnectENOCombinations();
}

// Wires up the left edge of a block just placed at (r0, c0). It looks in column c0 for the lowest
// row that takes power and draws a line down to it in the column before. Two parallel contacts
// placed at (0,1) and (1,1) give bottom = 1 and a link from (0,0) to (1,0).
LONG PdZelLADCompiler::JoinSeries(NETWORK_LAYER& layer, int r0, int c0, int last)
{
    int bottom = -1;
    for (int row = r0; row <= r0 + last + 1 && row < LAD_GRID_SIZE; ++row)
    {
        const MATRIX_ELEMENT* pCell = CellAt(row, c0, layer);
        if (pCell == nullptr)
            continue;
        const GRID_GRAPHIC kind = pCell->m_Element.graphic;
        // A box takes the power of the series at its top cell, the one with boxTop set. Empty
        // cells and the lower rows of a box need no line.
        if (kind == CONTACT || kind == COIL || kind == HORIZONTAL ||
            (kind == BOX_POWER && pCell->m_Element.boxTop != 0))
            bottom = row;
    }
    // Without a cell that takes power there is nothing to join. In column 0 there is no column
    // before it in which a line to a lower row could run.
    if (bottom < 0 || (bottom > r0 && c0 == 0))
        return SC_NC_BAD_STRUCTURE;
    for (int row = r0; row < bottom; ++row)
    {
        if (LONG status = BuildVertical(row, c0 - 1, layer))
            return status;
    }
    return 0;
}

LONG PdZelLADCompiler::ReverseSerialCell(const PdInstruction& instruction, GRID_GRAPHIC kind)
{
    // The checks of ReverseCombineSerial, the cell's own layer being the one above the stack
    // (its layer is never and-only and has no ENO box and no ENOs; a coil's has the output
    // and leaves the cursor where it is).
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    const int top = static_cast<int>(m_aLayers.size());
    if (!m_aBranches.empty() && m_aBranches.back().m_nLayer == top)
        return SC_NC_BAD_STRUCTURE;
    NETWORK_LAYER& l = *m_aLayers.back();
    // The cursor may come back from a branch point, so a free row has to be found before its
    // position is read.
    if (LONG status = DropVertical(l))
        return status;
    const int r0 = l.m_nCurRow;
    const int c0 = l.m_nCurCol;
    if (LONG status = BuildContact(r0, c0, l, instruction, kind, 0))
        return status;
    // With nothing below the new cell, the series ends on its own row: no power to join.
    if (CellAt(r0 + 1, c0, l) != nullptr)
    {
        // A last row of 0 describes a block of one row, the new cell. The cell below may stem from
        // an earlier branch.
        if (LONG status = JoinSeries(l, r0, c0, 0))
            return status;
    }
    const bool coil = kind == COIL;
    l.m_nCurCol += coil ? 0 : 1;
    l.m_bHasOutput = coil ? 1 : 0;
    l.m_bENOBox = 0;
    return 0;
}

// Puts the top picture behind the one below it. Its cells are shifted by the lower cursor: with
// that at (0,2), a cell at (1,0) goes to (1,2), and an upper cursor of (0,1) leaves the joined one
// at (0,3). The lower picture's cells do not move, so branch points saved in it stay right.
LONG PdZelLADCompiler::ReverseCombineSerial()
{
    if (m_aLayers.size() < 2)
        return SC_NC_BAD_STRUCTURE;
    const int top = static_cast<int>(m_aLayers.size()) - 1;
    // A branch point still open in the upper picture would lose its layer and its coordinates in
    // the join.
    if ((!m_aBranches.empty() && m_aBranches.back().m_nLayer == top) || m_aLayers[top]->m_bAndOnly)
        return SC_NC_BAD_STRUCTURE;
    NETWORK_LAYER& r = *m_aLayers[top];
    NETWORK_LAYER& l = *m_aLayers[top - 1];
    if (LONG status = DropVertical(l))
        return status;
    const int r0 = l.m_nCurRow;
    const int c0 = l.m_nCurCol;
    // Both this and the clearing of the places need the cells still in the upper layer, so they
    // come before the loop that moves them out.
    const int last = GetLastRow(r);
    ForgetPlaces(r);
    for (auto& pCell : r.m_aCells)
    {
        const int row = pCell->m_nRow + r0;
        const int col = pCell->m_nCol + c0;
        if (LONG status = Place(row, col, std::move(pCell), l))
            return status;
    }
    r.m_aCells.clear();
    if (LONG status = JoinSeries(l, r0, c0, last))
        return status;
    // The upper cursor counts from that picture's own corner, which now lies at the old lower
    // cursor, so the two are added.
    l.m_nCurRow += r.m_nCurRow;
    l.m_nCurCol += r.m_nCurCol;
    l.m_bHasOutput = r.m_bHasOutput;
    // A NOT or an edge contact works on all the power that reaches it: a block that holds one,
    // wherever in its series, cannot follow other contacts in series.
    l.m_bAndOnly = l.m_bAndOnly || r.m_bAndOnly;
    l.m_bENOBox = r.m_bENOBox;
    // The open enable outputs move with their cells by the same offset and get new numbers,
    // continuing the count of the lower layer.
    for (ENO_RECORD& record : r.m_aENOs)
    {
        for (size_t k = 0; k < record.m_aRows.size(); ++k)
        {
            record.m_aRows[k] = static_cast<WORD>(record.m_aRows[k] + r0);
            record.m_aCols[k] = static_cast<WORD>(record.m_aCols[k] + c0);
        }
        record.m_nIndex = ++l.m_nENOCount;
        l.m_aENOs.push_back(std::move(record));
    }
    DropLayer(m_aLayers.size() - 1);
    return 0;
}

// Puts the top picture below the one before it and joins their right ends. With one contact above
// two in series, the upper row gets a wire at (0,1), the lower picture moves to row 1, a link in
// column 1 runs from row 0 to 1, and the cursor ends at (0,2).
LONG PdZelLADCompiler::ReverseCombineParallel()
{
    if (m_aLayers.size() < 2)
        return SC_NC_BAD_STRUCTURE;
    const int top = static_cast<int>(m_aLayers.size()) - 1;
    // A branch point in either picture must be closed first: both cursors are moved here, and the
    // upper layer goes away.
    if (!m_aBranches.empty() && (m_aBranches.back().m_nLayer == top || m_aBranches.back().m_nLayer == top - 1))
        return SC_NC_BAD_STRUCTURE;
    NETWORK_LAYER& b = *m_aLayers[top];
    NETWORK_LAYER& a = *m_aLayers[top - 1];
    // A picture that already ends in an output has no right end left to join.
    if (a.m_bHasOutput || b.m_bHasOutput)
        return SC_NC_BAD_STRUCTURE;
    const int wa = GetLayerWidth(a);
    const int wb = GetLayerWidth(b);
    // The joining line runs at the cursors, so neither picture may reach beyond its own. Otherwise
    // the wires that level the two could run into cells already drawn.
    if (a.m_nCurCol < wa || b.m_nCurCol < wb)
        return SC_NC_BAD_STRUCTURE;
    while (a.m_nCurCol < b.m_nCurCol)
    {
        if (LONG status = BuildHorizontal(a.m_nCurRow, a.m_nCurCol++, a))
            return status;
    }
    while (b.m_nCurCol < a.m_nCurCol)
    {
        if (LONG status = BuildHorizontal(b.m_nCurRow, b.m_nCurCol++, b))
            return status;
    }
    const int shift = GetLastRow(a) + 1;
    ForgetPlaces(b);
    for (auto& pCell : b.m_aCells)
    {
        const int row = pCell->m_nRow + shift;
        const int col = pCell->m_nCol;
        if (LONG status = Place(row, col, std::move(pCell), a))
            return status;
    }
    b.m_aCells.clear();
    const int col = a.m_nCurCol - 1;
    // Drawn after the cells have moved, so that the links go into the cells already there. Empty
    // cells are made just for the rows between without one.
    for (int row = a.m_nCurRow; row < b.m_nCurRow + shift; ++row)
    {
        if (LONG status = BuildVertical(row, col, a))
            return status;
    }
    // Both pictures start at the same left edge, so the places of enable outputs shift by rows
    // alone.
    for (ENO_RECORD& record : b.m_aENOs)
    {
        for (WORD& row : record.m_aRows)
            row = static_cast<WORD>(row + shift);
        record.m_nIndex = ++a.m_nENOCount;
        a.m_aENOs.push_back(std::move(record));
    }
    a.m_nCurRow = 0;
    a.m_bAndOnly = a.m_bAndOnly || b.m_bAndOnly;
    a.m_bENOBox = a.m_bENOBox || b.m_bENOBox;
    DropLayer(m_aLayers.size() - 1);
    return 0;
}

// Saves the cursor for the LRD and LPP that follow and draws nothing. The position counts within
// its layer, so the layer's index is kept with it. Nested branch points lie on top of each other
// and are taken back in reverse order.
LONG PdZelLADCompiler::ProcessLPS()
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    const NETWORK_LAYER& layer = *m_aLayers.back();
    m_aBranches.push_back({static_cast<int>(m_aLayers.size()) - 1, layer.m_nCurRow, layer.m_nCurCol});
    return 0;
}

// Starts the record of an enable output with the cursor as its first place. The bit's offset
// identifies the record; storing the same bit again in this layer leaves the first place as it is.
LONG PdZelLADCompiler::CreateENO(const CBaseOperand* pBit)
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    const CAddressOperand* pAddress = CAddressOperand::From(pBit);
    if (pAddress == nullptr)
        return SC_NC_INTERNAL;
    NETWORK_LAYER& layer = *m_aLayers.back();
    for (const ENO_RECORD& record : layer.m_aENOs)
    {
        if (record.m_Bit.GetOffset() == pAddress->GetOffset())
            return 0;
    }
    ENO_RECORD record;
    record.m_nIndex = ++layer.m_nENOCount;
    record.m_Bit.SetAddress(pAddress->GetAddress());
    record.m_aRows.push_back(static_cast<WORD>(layer.m_nCurRow));
    record.m_aCols.push_back(static_cast<WORD>(layer.m_nCurCol));
    layer.m_aENOs.push_back(std::move(record));
    return 0;
}

// Adds the cursor as another place whose power joins a recorded enable output. All places are
// brought to the same column with wires, while the vertical line waits for ConnectENOCombinations,
// when all places are known. Places (0,3) and (2,5) give wires at (0,3) and (0,4), and the cursor
// goes to (0,5).
LONG PdZelLADCompiler::ProcessENO(const CBaseOperand* pBit)
{
    if (m_aLayers.empty() || m_aLayers.back()->m_aENOs.empty())
        return SC_NC_BAD_STRUCTURE;
    const CAddressOperand* pAddress = CAddressOperand::From(pBit);
    if (pAddress == nullptr)
        return SC_NC_BAD_STRUCTURE;
    NETWORK_LAYER& layer = *m_aLayers.back();
    auto it = std::find_if(layer.m_aENOs.begin(), layer.m_aENOs.end(),
                           [&](const ENO_RECORD& record) { return record.m_Bit.GetOffset() == pAddress->GetOffset(); });
    if (it == layer.m_aENOs.end())
        return SC_NC_BAD_STRUCTURE;
    it->m_aRows.push_back(static_cast<WORD>(layer.m_nCurRow));
    it->m_aCols.push_back(static_cast<WORD>(layer.m_nCurCol));
    const WORD widest = *std::max_element(it->m_aCols.begin(), it->m_aCols.end());
    for (size_t k = 0; k < it->m_aRows.size(); ++k)
    {
        for (WORD c = it->m_aCols[k]; c < widest; ++c)
        {
            if (LONG status = BuildHorizontal(it->m_aRows[k], c, layer))
                return status;
        }
        // The new column is stored so that a further place starts from here and does not draw the
        // same wires again.
        it->m_aCols[k] = widest;
    }
    // The rung goes on from the first place, where the joined power is carried on.
    layer.m_nCurRow = it->m_aRows.front();
    layer.m_nCurCol = it->m_aCols.front();
    return 0;
}

// Draws the line that joins the places of each enable output in the top picture. It runs in the
// column before the shared one: places (0,5) and (2,5) are linked in column 4 from row 0 to row 2.
// An empty stack is no error.
LONG PdZelLADCompiler::ConnectENOCombinations()
{
    if (m_aLayers.empty())
        return 0;
    NETWORK_LAYER& layer = *m_aLayers.back();
    for (ENO_RECORD& record : layer.m_aENOs)
    {
        // A stored bit that no contact read back has a single place and is part of no combination.
        // This is accepted only once a box that sets m_bMultiPower has been met.
        if (!m_bMultiPower && record.m_aRows.size() < 2)
            return SC_NC_BAD_STRUCTURE;
        if (record.m_aRows.empty())
            continue;
        // ProcessENO has brought all places to one column, so the first stands for them all.
        const int col = record.m_aCols.front() - 1;
        for (int row = record.m_aRows.front(); row < record.m_aRows.back(); ++row)
        {
            if (LONG status = BuildVertical(row, col, layer))
                return status;
        }
    }
    // The records are removed once drawn, so a later join or the final call does not handle them
    // again.
    layer.m_aENOs.clear();
    return 0;
}

// Draws a box fed by several pictures, one for each power pin, in the order of the stack. All are
// led to one column and gathered below each other in the first picture, with the box running down
// beside them. moreFollows tells whether the enable output is wired on and where the cursor goes.
LONG PdZelLADCompiler::ProcessMultiPowerBox(const PdInstruction& instruction, int moreFollows)
{
    CComPtr<ISigZelServer>& server = PdSigServerOf(m_pInput->GetContainer());
    if (!server)
        return SC_NC_INTERNAL;
    const WORD id = instruction.GetID();
    const int subId = instruction.GetSubID();
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = server->GetSignature(id, subId, &signature);
    if (FAILED(hr))
        return hr;
    if (!signature)
        return SC_NC_INTERNAL;
    int top = 0, power = 0, input = 0, eno = 0, output = 0, powers = 0, inputs = 0, outputs = 0;
    hr = signature->GetParamProfileInfo(&top, &power, &input, &eno, &output, &powers, &inputs, &outputs,
                                        id == NC_ID_CALL ? 1 : 0);
    if (FAILED(hr))
        return hr;
    if (powers == 0)
        return 0;
    // Each power pin needs exactly one picture, so nothing else may be left on the stack when the
    // box comes.
    if (powers != static_cast<int>(m_aLayers.size()))
        return SC_NC_BAD_STRUCTURE;
    for (const auto& pLayer : m_aLayers)
    {
        if (pLayer == nullptr)
            return SC_NC_INTERNAL;
        if (pLayer->m_bHasOutput)
            return SC_NC_COUNTER_MARKERS;
    }
    // The box column: right of the widest row of every feeding layer.
    int boxCol = 0;
    for (const auto& pLayer : m_aLayers)
    {
        int running = -1;
        for (int row = 0; row <= GetLastRow(*pLayer); ++row)
        {
            const int width = RowWidth(row, *pLayer);
            // The column ends up at or just right of the widest row. Widths 2 and 3 give 3, as the
            // second row still fits; widths 2 and 4 give 3 and then 5.
            if (width > running)
                running = width + 1;
        }
        boxCol = std::max(boxCol, running);
    }
    // Each picture's power is led from its cursor to the box column, so the cell left of every
    // power pin is connected.
    for (const auto& pLayer : m_aLayers)
    {
        while (pLayer->m_nCurCol < boxCol)
        {
            if (LONG status = BuildHorizontal(pLayer->m_nCurRow, pLayer->m_nCurCol++, *pLayer))
                return status;
        }
    }
    NETWORK_LAYER& picture = *m_aLayers.front();
    const int firstRow = picture.m_nCurRow;
    // Draws the next power pin at the given row. The captured counters are shared by reference
    // with the code around, so each call moves on one pin. The first call also gives the box its
    // title, enable output and operands.
    auto powerCell = [&](int row, bool first) -> LONG
    {
        auto pCell = NewCell();
        GRID_MATRIX_ELEMENT& e = pCell->m_Element;
        e.instId = id;
        e.subId = static_cast<WORD>(subId);
        e.graphic = BOX_POWER;
        const CString name = ParameterName(signature, power);
        SetText(e.regions[1].text1, name);
        e.regions[1].tick1 = name.IsEmpty() ? 0 : 2;
        if (first && top >= 0)
        {
            // A block with its operand above the box (a counter, SR, RS), as the editor
            // places it: the operand takes the top line and the name the first free place
            // beside the first input.
            e.boxTop = 5;
            if (eno >= 0)
            {
                e.regions[1].align2 = 2;
                e.regions[1].tick2 = 2;
                if (eno > 0)
                    SetText(e.regions[1].text2, ParameterName(signature, eno));
            }
            const CString title = SignatureName(server, id, subId);
            if (e.regions[1].text1[0] == 0)
            {
                SetText(e.regions[1].text1, title);
                e.regions[1].align1 = 1;
            }
            else if (e.regions[1].text2[0] == 0)
            {
                SetText(e.regions[1].text2, title);
                e.regions[1].align2 = 2;
            }
            else
            {
                SetText(e.regions[2].text1, title);
                e.regions[2].align1 = 1;
            }
        }
        else if (first)
        {
            e.boxTop = 2;
            SetText(e.regions[0].text1, SignatureName(server, id, subId));
            e.regions[0].align1 = 1;
            if (eno > 0)
            {
                SetText(e.regions[1].text2, ParameterName(signature, eno));
                e.regions[1].align2 = 2;
                e.regions[1].tick2 = 2;
            }
        }
        if (first)
        {
            // A check of a list only needs the picture's shape.
            if (KeepsCopies())
            {
                // Only the status colouring asks a cell for its instruction.
                if (m_bColouring)
                    pCell->m_pInstruction = std::make_unique<PdInstruction>(instruction);
                CopyOperands(*pCell, instruction);
            }
        }
        // This is tested before the count goes down, so 1 means the pin being drawn is the last
        // one.
        if (inputs == 0 && outputs == 0 && powers == 1)
            e.boxBottom = 9;
        ++power;
        --powers;
        return Place(row, boxCol, std::move(pCell), picture);
    };
    // Draws a row of the box without a power pin. While pins are still to come it is a blank piece
    // of the body; after the last pin the inputs and outputs are written in, three lines to a
    // cell.
    auto noPowerCell = [&](int row) -> LONG
    {
        auto pCell = NewCell();
        GRID_MATRIX_ELEMENT& e = pCell->m_Element;
        e.instId = id;
        e.graphic = BOX_NO_POWER;
        if (powers == 0)
        {
            for (int line = 0; line < 3 && (inputs > 0 || outputs > 0); ++line)
            {
                GRID_REGION& region = e.regions[line];
                if (inputs > 0)
                {
                    SetText(region.text1, ParameterName(signature, input++));
                    region.tick1 = 2;
                    --inputs;
                }
                if (outputs > 0)
                {
                    SetText(region.text2, ParameterName(signature, output++));
                    region.align2 = 2;
                    region.tick2 = 2;
                    --outputs;
                }
                if (inputs == 0 && outputs == 0)
                    e.boxBottom = 3 * (line + 1);
            }
        }
        return Place(row, boxCol, std::move(pCell), picture);
    };
    if (LONG status = powerCell(picture.m_nCurRow, true))
        return status;
    if (eno >= 0)
    {
        const LONG status = moreFollows ? BuildHorizontal(picture.m_nCurRow, boxCol + 1, picture)
                                        : BuildOptionalPowerFlow(picture.m_nCurRow, boxCol + 1, picture);
        if (status != 0)
            return status;
    }
    int lastRow = picture.m_nCurRow;
    // The next picture is always at index 1, because dropping it moves the others down. If the
    // first picture covers rows 0 and 1, the second starts at row 2 and its pin, with its cursor
    // in its own row 0, is drawn there.
    while (m_aLayers.size() > 1)
    {
        NETWORK_LAYER& next = *m_aLayers[1];
        const int shift = GetLastRow(picture) + 1;
        ForgetPlaces(next);
        for (auto& pCell : next.m_aCells)
        {
            const int row = pCell->m_nRow + shift;
            const int col = pCell->m_nCol;
            if (LONG status = Place(row, col, std::move(pCell), picture))
                return status;
        }
        const int powerRow = next.m_nCurRow + shift;
        // The rows between two pins are filled so that the box has no gaps. With pins in rows 0
        // and 2, row 1 gets a blank body cell.
        for (int row = lastRow + 1; row < powerRow; ++row)
        {
            if (CellAt(row, boxCol, picture) == nullptr)
            {
                if (LONG status = noPowerCell(row))
                    return status;
            }
        }
        if (LONG status = powerCell(powerRow, false))
            return status;
        lastRow = powerRow;
        DropLayer(1);
    }
    // All power pins are drawn by now, so each row takes up to three inputs and three outputs, and
    // the loop ends when both run out.
    for (int row = lastRow + 1; inputs > 0 || outputs > 0; ++row)
    {
        if (row >= LAD_GRID_SIZE)
            return SC_NC_BAD_STRUCTURE;
        if (LONG status = noPowerCell(row))
            return status;
    }
    if (moreFollows)
    {
        // The rung goes on past the box and the column of its enable output. SR and RS do not
        // count as an output here, so something must still follow them to finish the network.
        picture.m_nCurCol = boxCol + 2;
        if (id != NC_ID_SR && id != NC_ID_RS)
            picture.m_bHasOutput = 1;
    }
    else
    {
        picture.m_bHasOutput = 1;
        // With nothing to follow, the cursor is left in the row after the last power pin.
        picture.m_nCurRow = firstRow + (lastRow - firstRow) + 1;
    }
    return 0;
}

// Tells whether the network already shows the drawn picture, without changing it. A network that
// cannot be fetched, or an empty stack, counts as not shown.
bool PdZelLADCompiler::PictureShown()
{
    PdNetwork* pNetwork = nullptr;
    if (m_aLayers.empty() || m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork) != 0)
        return false;
    // The picture as CommitMatrix stores it, compared in place where it can be.
    m_aShownCells.clear();
    for (const auto& pCell : m_aLayers.front()->m_aCells)
        m_aShownCells.push_back({static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), &pCell->m_Element,
                                 pCell->m_pOperands.get()});
    // An empty optional means that the comparison in place gave no answer; the picture is then
    // built up cell by cell below and compared as a whole.
    if (const std::optional<bool> shown = NcShownInPlace(*pNetwork, PD_LANG_LAD, m_aShownCells, false))
        return *shown;
    // The stores of CommitMatrix, in their order.
    NcDrawnPicture picture(*pNetwork, m_aLayers.front()->m_aCells.size());
    for (const auto& pCell : m_aLayers.front()->m_aCells)
    {
        if (!picture.Cell(static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), pCell->m_Element))
            return false;
        if (pCell->m_pOperands != nullptr)
            picture.Operands(*pCell->m_pOperands, false);
    }
    return picture.IsShownBy(PD_LANG_LAD);
}

// Hands the finished picture on: with bStore it goes into the network, and the symbol uses are
// entered either way unless the compile is a status colouring. The cell list holds pointers into
// the first layer, so the layers must stay until this is done.
LONG PdZelLADCompiler::CommitMatrix(bool bStore)
{
    if (m_aLayers.empty())
        return 0;
    // The cells with their operands, stored in one operation; the matrix goes after the
    // commit, so the stored cells take its operands instead of copies.
    std::vector<PdPictureCell> cells;
    cells.reserve(m_aLayers.front()->m_aCells.size());
    for (const auto& pCell : m_aLayers.front()->m_aCells)
    {
        cells.push_back({static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), &pCell->m_Element,
                         pCell->m_pOperands.get()});
        if (bStore && pCell->m_pOperands != nullptr)
            pCell->m_pOperands->StopUseReports();
    }
    LONG status = 0;
    if (bStore)
    {
        // The language is set and the old view cleared before the new cells go in, so that nothing
        // of the former picture remains beside them. A failure at any of these steps ends the
        // commit with its status.
        status = m_PouMgr.SetLanguage(m_Pou, m_nNetwork, PD_LANG_LAD);
        if (status == 0)
            status = m_PouMgr.ClearView(m_Pou, m_nNetwork);
        if (status != 0)
            return status;
        status = m_LadMgr.TakeCells(m_Pou, m_nNetwork, cells, false, 1);
        if (status != 0)
            return status;
    }
    // A status colouring enters no uses.
    if (!m_bColouring)
    {
        status = PdXrefObjMgr().AddLADReferences(m_Pou, m_nNetwork, cells);
        if (status != 0)
            return status;
    }
    return ShowInAddressMode(bStore);
}
