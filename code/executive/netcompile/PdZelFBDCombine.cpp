// PdZelFBDCompiler, reverse direction: joins the layers of a block diagram under
// construction. A box built on its own layer is connected to the outputs of the layers
// below it; ALD and OLD combine the two top layers by growing, merging or creating AND and
// OR boxes; LPS, LRD and LPP open, reread and close branches, which hang from a vertical
// line drawn from the layer's output point.
#include "Netcompile/PdZelFBDCompiler.h"

#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>

namespace
{

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}
// Ids count inputs: an AND box with n inputs has id 48 + n (49 to 80) and an OR box has 83 + n (84
// to 115), so both stop at 32 inputs. The growing and merging code below does its arithmetic on
// this.
bool IsAndOrBox(WORD id)
{
    return InRange(id, 49, 80) || InRange(id, 84, 115);
}

// The AND or OR instruction of the form that a tick shows.
WORD InstructionOfTick(GRID_TICK_TYPE tick, bool isAnd)
{
    // Both families keep their variants at the same distances from the base, so one switch serves
    // AND and OR. A tick not listed gives the plain instruction.
    const WORD base = isAnd ? NC_ID_A : NC_ID_O;
    switch (tick)
    {
    case NEG_TICK:
        return static_cast<WORD>(base + 3);
    case IMMEDIATE_TICK:
        return static_cast<WORD>(base + 6);
    case NEG_IMMEDIATE_TICK:
        return static_cast<WORD>(base + 9);
    default:
        return base;
    }
}

} // namespace

// Takes the box on the top layer off the stack and connects its open power inputs to the layers
// below. A layer holding a single loaded operand is folded into the box's operand list; the others
// are stacked into one layer D, whose rows are matched to the box's pins before CopyInstruction
// moves the box in. From the pop on, the box's layer belongs to this method, so an error return
// discards it.
LONG PdZelFBDCompiler::AddInstructionInCurrentLayerToPreviousLayer()
{
    std::unique_ptr<FBD_NETWORK_LAYER> pX = PopLayer();
    if (pX == nullptr)
        return SC_NC_INTERNAL;
    FBD_MATRIX_CELL* pBox = pX->CurrentCell();
    if (pBox == nullptr || pBox->HasInlineOutput())
        return SC_NC_BAD_STRUCTURE;
    PROFILE profile;
    if (LONG status = GetProfile(pBox->Id(), pBox->m_Element.subId, profile))
        return status;
    int r = 0, c = 0, o = 0;
    pX->GetLayerPoint(0, r, c, o);
    // With orient 1 the output point stands one column right of the box, with orient 0 on the box
    // itself. Column minus orient therefore gives the box column either way: point column 5 with
    // orient 1 means column 4.
    const int k = c - o;
    FBD_MATRIX_CELL* pOperands = pX->GetBoxOperandCell(pBox->m_nRow, pBox->m_nCol);
    if (pOperands == nullptr)
        pOperands = pBox;
    // The profile gives the number of power inputs and the operand index of the first one, so
    // input n has its operand at index power + n. Negative values count as 0.
    const int powers = std::max(profile.m_nPowers, 0);
    const int power = std::max(profile.m_nPower, 0);
    // Which power inputs a layer below feeds (the compiler's own list, used again by every box).
    std::vector<bool>& fed = m_aFed;
    // The list still holds the previous box's marks, so it is sized and cleared for this one.
    fed.assign(static_cast<size_t>(powers), false);
    int toFeed = powers;
    int i = static_cast<int>(m_aLayers.size()) - 1;
    // Inputs are served from last to first because the top layer was built last. With three
    // inputs, the middle one already filled, input 2 takes the top layer and input 0 the one below
    // it.
    for (int n = powers - 1; n >= 0; --n)
    {
        // An input that already has its operand uses up no layer, so i stays where it is.
        if (pOperands->OperandAt(power + n) != nullptr)
        {
            --toFeed;
            continue;
        }
        if (i < 0)
            return SC_NC_BAD_STRUCTURE;
        FBD_NETWORK_LAYER* pLayer = m_aLayers[static_cast<size_t>(i)].get();
        if (pLayer == nullptr)
            return SC_NC_INTERNAL;
        FBD_MATRIX_CELL* pCurrent = pLayer->CurrentCell();
        if (pCurrent == nullptr)
            return SC_NC_INTERNAL;
        if (pCurrent->IsLoadedOperand())
        {
            const CBaseOperand* pOperand = pCurrent->OperandAt(0);
            FBD_MATRIX_CELL* pRow = pX->FindCell(pBox->m_nRow + n, k);
            if (pOperand == nullptr || pRow == nullptr)
                return SC_NC_INTERNAL;
            // ReplaceAt needs an existing place. With power 1 and n 2, a list of two entries is
            // padded with nulls to four before index 3 is set.
            while (pOperands->m_Operands.GetSize() <= power + n)
                pOperands->m_Operands.InsertAt(static_cast<WORD>(pOperands->m_Operands.GetSize()), nullptr);
            pOperands->m_Operands.ReplaceAt(static_cast<WORD>(power + n), pOperand);
            // The pin takes over the tick and power of the loaded operand, so a negated load
            // remains a negated input once its layer is gone.
            pRow->Line().tick1 = pCurrent->Line().tick1;
            pRow->Line().power1 = pCurrent->Line().power1;
            if (LONG status = pX->AddEmpty(pBox->m_nRow + n, k - 1))
                return status;
            // Dropping layer i leaves the indexes below it unchanged, so the walk goes on at i -
            // 1. Layers already passed slide down by one, but they are not visited again.
            DropLayer(static_cast<size_t>(i));
            --toFeed;
        }
        else
            fed[static_cast<size_t>(n)] = true;
        --i;
    }
    // SplitFirstInput relies on this flag to know that the first input has an operand of its own
    // which can be pulled out in front of the box.
    if (powers > 0 && pOperands->OperandAt(power) != nullptr)
        pBox->m_wFlags |= FBD_OWN_FIRST;
    // By now toFeed equals the number of inputs marked in fed. At zero there is nothing to wire,
    // and the box stays on the stack as a layer of its own.
    if (toFeed == 0)
    {
        m_aLayers.push_back(std::move(pX));
        return 0;
    }
    if (static_cast<int>(m_aLayers.size()) < toFeed)
        return SC_NC_BAD_STRUCTURE;
    // The outputs must share one column before stacking, because CopyInstruction places the box
    // against point 0 and draws the wires for all inputs from that same column.
    if (LONG status = AlignRCPoints(toFeed))
        return status;
    if (LONG status = CombineLayers(toFeed))
        return status;
    FBD_NETWORK_LAYER* pD = TopLayer();
    if (pD == nullptr)
        return SC_NC_INTERNAL;

    // Rows: every fed input stands level with its layer's output.
    int j = 0;
    int remaining = toFeed;
    bool anyFed = false;
    int inserted = 0;
    const int firstRow = pBox->m_nRow;
    for (int n = 0; n < powers; ++n)
    {
        // Row of input n in X, counting the body rows already inserted above it. For a box at row
        // 1 with points at rows 1 and 4, input 1 starts at row 2; rows 2 and 3 are filled in and
        // the pin lands on row 4.
        int f = pBox->m_nRow + n + (n == 0 ? 0 : inserted);
        int d = 0, e = 0, od = 0;
        if (LONG status = pD->GetLayerPoint(j, d, e, od))
            return status;
        if (fed[static_cast<size_t>(n)])
        {
            // Before the first fed input X moves down as a whole: the rows go in at once (X
            // is the box's own layer, which a failure drops whole).
            if ((n == 0 || !anyFed) && f < d)
            {
                if (LONG status = pX->InsertRows(0, d - f))
                    return status;
                f = d;
            }
            for (; f < d; ++f)
            {
                if (LONG status = pX->InsertRow(f))
                    return status;
                // The filler row carries the box's id but no pin, so the box outline stays
                // unbroken between two inputs that are further apart than one row.
                if (LONG status = pX->AddCell(f, k, m_CellStock.New(pBox->Id(), BOX_NO_POWER)))
                    return status;
                pX->FindCell(f, k)->m_Element.subId = pBox->m_Element.subId;
                ++inserted;
            }
            anyFed = true;
            --remaining;
            // The index moves on only while a fed input is left; otherwise the next turn of the
            // loop would ask for a point that does not exist.
            if (remaining > 0)
                ++j;
        }
        else if (!anyFed)
        {
            // An input with its own operand stands above the first fed one, so D moves down to
            // leave it a row. A second row is added when D's row 0 already holds something left of
            // the output column.
            bool twoRows = false;
            for (const auto& pCell : pD->Cells())
            {
                if (pCell->m_nRow == 0 && pCell->m_nCol < e)
                    twoRows = true;
            }
            if (LONG status = pD->InsertRow(0))
                return status;
            if (twoRows)
            {
                if (LONG status = pD->InsertRow(0))
                    return status;
            }
        }
        else if (d <= f && remaining > 0)
        {
            if (LONG status = pD->InsertRow(0))
                return status;
        }
    }
    (void)firstRow;
    std::unique_ptr<FBD_NETWORK_LAYER> pD2 = PopLayer();
    FBD_NETWORK_LAYER* pTarget = pD2.get();
    m_aLayers.push_back(std::move(pD2));
    return CopyInstruction(pTarget, std::move(pX));
}

// Brings the outputs of the top count layers into one column by moving the narrower layers right.
// Every layer is checked before the first one moves, and an output that is not to the right of its
// element (orient 1) is refused. Columns 2, 5 and 3 lead to shifts of 3, 0 and 2.
LONG PdZelFBDCompiler::AlignRCPoints(int count)
{
    if (count > static_cast<int>(m_aLayers.size()))
        return SC_NC_BAD_STRUCTURE;
    int widest = 0;
    for (int i = 0; i < count; ++i)
    {
        FBD_NETWORK_LAYER* pLayer = m_aLayers[m_aLayers.size() - 1 - static_cast<size_t>(i)].get();
        if (pLayer == nullptr)
            return SC_NC_INTERNAL;
        int row = 0, column = 0, orient = 0;
        if (LONG status = pLayer->GetLayerPoint(0, row, column, orient))
            return status;
        if (orient != 1)
            return SC_NC_BAD_STRUCTURE;
        widest = std::max(widest, column);
    }
    for (int i = 0; i < count; ++i)
    {
        FBD_NETWORK_LAYER* pLayer = m_aLayers[m_aLayers.size() - 1 - static_cast<size_t>(i)].get();
        if (LONG status = pLayer->ShiftLayerRight(widest - pLayer->Point(0)->GetColumn()))
            return status;
    }
    return 0;
}

// Stacks the top count layers into the lowest of them, which keeps its own content on top and
// collects one output point per appended layer. Zero or one layer needs no work and succeeds.
LONG PdZelFBDCompiler::CombineLayers(int count)
{
    if (count < 0)
        return SC_NC_INTERNAL;
    if (count <= 1)
        return 0;
    if (count > static_cast<int>(m_aLayers.size()))
        return SC_NC_BAD_STRUCTURE;
    const size_t first = m_aLayers.size() - static_cast<size_t>(count);
    for (size_t i = first; i < m_aLayers.size(); ++i)
    {
        if (m_aLayers[i] == nullptr)
            return SC_NC_INTERNAL;
    }
    FBD_NETWORK_LAYER* pQ = m_aLayers[first].get();
    while (m_aLayers.size() > first + 1)
    {
        // The layer to append is read at the same index in each round, because DropLayer at the
        // end of the round moves the next one into that place.
        FBD_NETWORK_LAYER* pR = m_aLayers[first + 1].get();
        // A branch still open in an appended layer would keep its old row and column, so only the
        // lowest layer may have open branches.
        if (!pR->m_aMidlines.empty())
            return SC_NC_BAD_STRUCTURE;
        const int height = pQ->GetLayerHeight();
        // When row 0 of the appended layer is free, its content moves up by one. With a height of
        // 4, a point at row 1 lands on row 4 in that case and on row 5 otherwise.
        const int offset = pR->IsRowFreeFrom(0, 0) ? height - 1 : height;
        // The point is copied before the append, which takes the layer's content over. Its
        // negation is set separately below, because AppendLayerPoint is given only the position.
        CRCPoint point = pR->m_aPoints.empty() ? CRCPoint() : pR->m_aPoints.front();
        if (LONG status = FBD_NETWORK_LAYER::AppendLayerBelow(*pQ, height, pR))
            return status;
        if (LONG status = pQ->AppendLayerPoint(point.GetRow() + offset, point.GetColumn(), point.GetOrient()))
            return status;
        pQ->m_aPoints.back().SetNegate(point.GetNegate());
        DropLayer(first + 1);
    }
    return 0;
}

// Moves the box from X to the right of D's content, and leaves D with one output point. The rows
// of X and D must already match, since a cell at row b of X goes to row b of D. X is owned here
// and is given back to the layer stock at the end.
LONG PdZelFBDCompiler::CopyInstruction(FBD_NETWORK_LAYER* pD, std::unique_ptr<FBD_NETWORK_LAYER> pX)
{
    if (pD == nullptr || pX == nullptr)
        return SC_NC_INTERNAL;
    int d = 0, e = 0, od = 0;
    pD->GetLayerPoint(0, d, e, od);
    int r = 0, c = 0, o = 0;
    pX->GetLayerPoint(0, r, c, o);
    const int k = c - o;
    FBD_MATRIX_CELL* pBox = pX->FindCell(r, k);
    if (pBox == nullptr)
        return SC_NC_INTERNAL;
    PROFILE profile;
    if (LONG status = GetProfile(pBox->Id(), pBox->m_Element.subId, profile))
        return status;
    const int power = std::max(profile.m_nPower, 0);
    FBD_MATRIX_CELL* pOperands = pX->GetBoxOperandCell(r, k);
    if (pOperands == nullptr)
        pOperands = pBox;
    const int last = pX->GetLayerHeight() - 1;
    const bool andOr = IsAndOrBox(pBox->Id());

    // The gap between D's content and the box: 0, 1 or 2 columns.
    int gap = 0;
    // Works out the gap needed in row b. D content in the output column, or an output pin just
    // before it, needs one column, or two if X also has something left of the box. True means that
    // the largest gap, 2, has been reached and the search can stop.
    auto test = [&](int b)
    {
        const FBD_MATRIX_CELL* pAtE = pD->FindCell(b, e);
        const FBD_MATRIX_CELL* pBefore = pD->FindCell(b, e - 1);
        const bool outputPin = !andOr && pBefore != nullptr && pBefore->Line().tick2 != NO_TICK;
        const bool boxRow = pX->FindCell(b, k) != nullptr;
        const bool leftOfBox = pX->FindCell(b, k - 1) != nullptr;
        if ((pAtE != nullptr || outputPin) && boxRow)
        {
            gap = std::max(gap, leftOfBox ? 2 : 1);
            return leftOfBox;
        }
        if (pBefore != nullptr && leftOfBox)
            gap = std::max(gap, 1);
        return false;
    };
    int tested = last;
    if (andOr)
    {
        // i becomes the last row whose pin has no operand of its own, that is, the last one fed
        // from D. Rows below it hold just the box's own operands and can still slide down.
        int i = r;
        int m = 0;
        for (int b = r; b <= last; ++b)
        {
            const FBD_MATRIX_CELL* pRow = pX->FindCell(b, k);
            if (pRow == nullptr)
                break;
            if (pRow->Kind() == BOX_POWER)
            {
                if (pOperands->OperandAt(m) == nullptr)
                    i = b;
                ++m;
            }
        }
        tested = i;
        for (int b = r; b <= i; ++b)
        {
            if (test(b))
                break;
        }
        // A gap of one column may still be too small for operands beside the lower pins, so those
        // rows are tested as well. With tested at the last row, no body rows are inserted further
        // down.
        if (gap == 1)
        {
            for (int b = i + 1; b <= last; ++b)
            {
                if (test(b))
                    break;
            }
            tested = last;
        }
        else
        {
            for (int b = i + 1; pD->FindCell(b, e - 1) != nullptr; ++b)
            {
                if (pD->FindCell(b, e) != nullptr)
                    gap = std::max(gap, 1);
            }
        }
        if (i < last && tested < last)
        {
            // A body row for every row of D's content below: the rows go in at once.
            int rows = 0;
            // The remaining own inputs move below D's content instead of beside it. If tested is 2
            // and D has cells in rows 3 and 4 of that column, two body rows go in and the pin from
            // row 3 ends up on row 5.
            while (pD->FindCell(tested + 1 + rows, e - od) != nullptr)
                ++rows;
            if (LONG status = pX->InsertRows(tested + 1, rows))
                return status;
            for (int b = tested + 1; b <= tested + rows; ++b)
            {
                if (LONG status = pX->AddCell(b, k, m_CellStock.New(pBox->Id(), BOX_NO_POWER)))
                    return status;
            }
        }
    }
    else
    {
        for (int b = r; b <= last; ++b)
        {
            if (test(b))
                break;
        }
    }

    // The box's rows move into D. A negated point feeds its box through a negated pin; a box
    // that passes power on starts a new point. One that does not (an assignment, a set or
    // reset box) leaves the point where it was: its value, negated, still feeds the outputs
    // after it, which then take the negation on their own pins too.
    const bool passes = pBox->PassesPower();
    int j = 0;
    int m = 0;
    // The height is read again here because the body rows inserted above may have made X taller.
    const int height = pX->GetLayerHeight();
    const int first = std::max(pX->GetFirstUsedRow(), 0);
    // The box's columns, taken out at once instead of one search of X per place, into the
    // compiler's own places (every cell of X stands between its first and last row). What
    // is left there when this ends, on a failure, goes.
    FBD_COLUMN_CELLS& taken = m_Taken;
    // For each row, taken holds the column left of the box at index 0, the box column at index 1
    // and the one right of it at index 2.
    pX->DetachColumns(k, taken);
    struct LEFT_CELLS
    {
        FBD_COLUMN_CELLS& m_Taken;
        int m_nFirst;
        int m_nEnd;
        ~LEFT_CELLS()
        {
            for (int b = m_nFirst; b < m_nEnd; ++b)
            {
                for (std::unique_ptr<FBD_MATRIX_CELL>& pLeft : m_Taken.m_At[b])
                    pLeft.reset();
            }
        }
    } left{taken, first, std::min(height, FBD_LAYER_ROWS)};
    for (int b = first; b < std::min(height, FBD_LAYER_ROWS); ++b)
    {
        FBD_MATRIX_CELL* pRow = taken.m_At[b][1].get();
        // m counts the pins from the box's first row down. AND and OR boxes may use up to 32 of
        // them even if the profile names fewer; other boxes stop at the profile's number.
        if (pRow != nullptr && pRow->Kind() == BOX_POWER && b >= r && m < std::max(profile.m_nPowers, andOr ? 32 : 0))
        {
            const bool own = pOperands->OperandAt(power + m) != nullptr;
            ++m;
            if (!own)
            {
                // The wire bridges the gap from the output column to the box. This works because
                // the pin and point j stand on the same row; j advances on fed pins only, so pins
                // with their own operand do not use up a point.
                for (int g = 0; g < gap; ++g)
                {
                    if (LONG status = pD->AddWire(b, e + g))
                        return status;
                }
                if (pD->IsPointNegated(j))
                {
                    pRow->Line().tick1 = NEG_TICK;
                    if (j > 0 || passes)
                        pD->ClearPointNegate(j);
                }
                ++j;
            }
        }
        for (int dc = -1; dc <= 1; ++dc)
        {
            std::unique_ptr<FBD_MATRIX_CELL>& pCell = taken.m_At[b][dc + 1];
            if (pCell == nullptr)
                continue;
            // Column k of X becomes column e + gap of D, with its neighbours on either side. The
            // move leaves a null place behind, so after a full run nothing is left for the
            // destructor to discard.
            if (LONG status = pD->AddCell(b, e + gap + dc, std::move(pCell)))
                return status;
        }
    }
    // The extra points were the sources of the inputs just wired. Only the box's own output
    // remains.
    while (pD->GetPointCount() > 1)
        pD->RemoveLayerPoint(pD->GetPointCount() - 1);
    if (passes)
    {
        // The output stands right of the box: with e at 3 and a gap of 1 the box is in column 4
        // and the point in column 5 with orient 1.
        pD->SetLayerPoint(r, e + gap + 1, 1, 0);
        pD->ClearPointNegate(0);
    }
    else
        pD->SetLayerPoint(r, e + gap, 0, 0);
    if (pX->m_bHasOutput)
        pD->m_bHasOutput = 1;
    m_LayerStock.Give(std::move(pX));
    return 0;
}

// The layer's output is the point of a branch that is still open and not drawn yet: the
// branch's vertical line will later run down from there.
bool PdZelFBDCompiler::BranchesAtOutput(FBD_NETWORK_LAYER& layer)
{
    // Only the branch opened last is compared, since it is the one that can start at the present
    // output. A vertical mark in the cell means that the line has already been drawn there.
    const CRCPoint* pPoint = layer.Point(0);
    if (layer.m_aMidlines.empty() || pPoint == nullptr || pPoint->GetOrient() != 1 || !pPoint->GetTBranch())
        return false;
    const PdMidline& midline = layer.m_aMidlines.back();
    if (midline.GetRow() != pPoint->GetRow() || midline.GetColumn() != pPoint->GetColumn())
        return false;
    const FBD_MATRIX_CELL* pAt = layer.FindCell(pPoint->GetRow(), pPoint->GetColumn());
    return pAt == nullptr || (pAt->Kind() == HORIZONTAL && pAt->m_Element.vertical == 0);
}

// The lower layer keeps open branches, and the upper layer is about to be stacked below its
// content: each branch's vertical line will later run down its column past the upper layer's
// rows. A branch that opens at the lower layer's output is left by a wire, and the upper
// layer moves right of every branch column, so that the lines pass beside its boxes instead
// of through them.
LONG PdZelFBDCompiler::KeepBranchesClear(FBD_NETWORK_LAYER& lower, FBD_NETWORK_LAYER& upper)
{
    if (BranchesAtOutput(lower))
    {
        if (LONG status = lower.ExtendWire(1))
            return status;
        // The output is now past the branch column, so it is an ordinary output again. The branch
        // itself lives on in m_aMidlines.
        lower.Point(0)->SetTBranch(0);
    }
    int branch = -1;
    // The rightmost branch column decides the shift. With branches in columns 3 and 5 and the
    // upper layer starting in column 1, that layer moves right by 5 and starts in column 6.
    for (const PdMidline& midline : lower.m_aMidlines)
        branch = std::max(branch, midline.GetColumn());
    int first = 32;
    for (const auto& pCell : upper.Cells())
        first = std::min(first, pCell->m_nCol);
    if (first <= branch)
        return upper.ShiftLayerRight(branch + 1 - first);
    return 0;
}

// Joins the two top layers, T above B on the stack, with AND or OR. What is done depends on the
// current cell of each: Q in T and P in B may be a loaded operand, a box of the same operation, or
// anything else. Boxes of the same operation are grown or merged so that no nested box is needed;
// otherwise a new box joins the two. In the drawing B's part stands above T's.
LONG PdZelFBDCompiler::CombineLayersALDOLD(WORD id)
{
    if (m_aLayers.size() < 2)
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pT = m_aLayers[m_aLayers.size() - 1].get();
    FBD_NETWORK_LAYER* pB = m_aLayers[m_aLayers.size() - 2].get();
    if (pT == nullptr || pB == nullptr)
        return SC_NC_INTERNAL;
    // Only B may keep open branches. T is about to be absorbed, and its branch positions would be
    // lost.
    if (!pT->m_aMidlines.empty())
        return SC_NC_BAD_STRUCTURE;
    // Both layers first get a plain output: an operand moved off the output side where needed, and
    // an open branch drawn down at least two rows.
    for (FBD_NETWORK_LAYER* pLayer : {pT, pB})
    {
        int moved = 0;
        if (pLayer->IsOutputSideFree())
        {
            if (LONG status = MoveOutputOperandToAssignmentInst(moved, pLayer))
                return status;
        }
        int dropped = 0;
        if (LONG status = DropBranchPoint(pLayer, dropped, 2))
            return status;
    }
    if (id != NC_ID_ALD && id != NC_ID_OLD)
        return SC_NC_INTERNAL;
    // With branches open on B, B ending in a wire reaches the box that joins it to T by a
    // longer wire rather than moving right as a whole: moving would take its branch columns
    // onto T's content.
    const bool keepsBranches = !pB->m_aMidlines.empty();
    if (keepsBranches)
    {
        if (LONG status = KeepBranchesClear(*pB, *pT))
            return status;
    }
    auto shiftLower = [&](int n)
    {
        const FBD_MATRIX_CELL* pEnd = pB->CurrentCell();
        const bool byWire = keepsBranches && pEnd != nullptr && pEnd->Id() == NC_ID_WIRE;
        return byWire ? pB->ExtendWire(n) : pB->ShiftLayerRight(n);
    };
    const bool isAnd = id == NC_ID_ALD;
    // The current cells are read after the preparation, which may have replaced the element at the
    // output.
    FBD_MATRIX_CELL* pQ = pT->CurrentCell();
    FBD_MATRIX_CELL* pP = pB->CurrentCell();
    if (pQ == nullptr || pP == nullptr || pQ->HasInlineOutput() || pP->HasInlineOutput())
        return SC_NC_BAD_STRUCTURE;
    const int low = isAnd ? 49 : 85;
    const int full = isAnd ? 80 : 115;
    // A box whose output is negated or starts a branch cannot take further inputs, because they
    // would change the value that is negated or branched off.
    const bool plainT = !pT->IsPointNegated(0) && !pT->IsPointTBranch(0);
    const bool plainB = !pB->IsPointNegated(0) && !pB->IsPointTBranch(0);
    const bool qLoaded = pQ->IsLoadedOperand();
    const bool pLoaded = pP->IsLoadedOperand();
    const bool qBox = plainT && InRange(pQ->Id(), low, full);
    // P must have room for at least one more input, so the full box (80 or 115) is excluded here.
    const bool pBox = plainB && InRange(pP->Id(), low, full - 1);
    ISigZelServer* pServer = SigServer();
    LONG status = 0;
    auto removeAt = [&](size_t index) { DropLayer(index); };
    auto buildJoinBox = [&]() -> LONG
    {
        // A box with two inputs, 50 for AND and 85 for OR. The third null operand is the output's
        // place, which follows the inputs in the list.
        PdInstruction box(m_pInput->GetContainer());
        box.SetID(static_cast<WORD>(isAnd ? 50 : 85));
        box.AddOperand(nullptr);
        box.AddOperand(nullptr);
        box.AddOperand(nullptr);
        if (LONG s = BuildInstruction(box, 0))
            return s;
        return AddInstructionInCurrentLayerToPreviousLayer();
    };
    auto operandInput = [&](FBD_MATRIX_CELL* pCell, const CBaseOperand* pOperand)
    {
        PdInstruction input(m_pInput->GetContainer());
        // With a cell, the input repeats its operand and tick. Without one it is an open input
        // with no operand, to be fed later from the layer below.
        input.SetID(pCell != nullptr ? InstructionOfTick(pCell->Line().tick1, isAnd) : (isAnd ? NC_ID_A : NC_ID_O));
        input.AddOperand(pOperand);
        return input;
    };

    if (!qLoaded && qBox && !pLoaded && pBox)
    {
        // MergeInstructions looks for both boxes in the same column, so the outputs are aligned
        // first.
        if ((status = AlignRCPoints(2)) != 0 || (status = MergeInstructions(pB, pT)) != 0)
            return status;
        removeAt(m_aLayers.size() - 1);
    }
    else if (!qLoaded && qBox && pLoaded)
    {
        // The input is built before B is dropped because it reads P. Afterwards T is the top
        // layer, and P's operand becomes the first input of its box.
        PdInstruction input = operandInput(pP, pP->OperandAt(0));
        removeAt(m_aLayers.size() - 2);
        status = AddOperandInputToAndOrInst(input, 0);
    }
    else if (!qLoaded && qBox)
    {
        if (pP->Id() == full)
            return SC_NC_BAD_STRUCTURE;
        if ((status = pB->ExtendToOutput(0, 0, pServer)) != 0)
            return status;
        const int b = pB->Point(0)->GetColumn();
        const int t = pT->Point(0)->GetColumn();
        // B's output must end in T's box column, one left of T's output. With b at 3 and t at 6, B
        // moves 2 to column 5; with b at 6 and t at 4, T moves 3 to column 7.
        if (b < t)
            status = shiftLower(t - b - 1);
        else
            status = pT->ShiftLayerRight(b - t + 1);
        if (status != 0 || (status = ExtendInstUpward(pB, pT)) != 0)
            return status;
        removeAt(m_aLayers.size() - 1);
    }
    else if (!qLoaded && !pLoaded && pBox)
    {
        if ((status = pT->ExtendToOutput(0, 1, pServer)) != 0)
            return status;
        const int b = pB->Point(0)->GetColumn();
        // The mirror case: T's output must end in B's box column, one left of B's output, where
        // the new bottom pin will be.
        const int t = pT->Point(0)->GetColumn();
        if (t < b)
            status = pT->ShiftLayerRight(b - t - 1);
        else
            status = shiftLower(t - b + 1);
        if (status != 0 || (status = ExtendInstDownward(pB, pT)) != 0)
            return status;
        removeAt(m_aLayers.size() - 1);
    }
    else if (!qLoaded && !pLoaded)
    {
        if (pP->Id() == full)
            return SC_NC_BAD_STRUCTURE;
        if ((status = pB->ExtendToOutput(0, 0, pServer)) != 0 || (status = pT->ExtendToOutput(0, 1, pServer)) != 0)
            return status;
        const int b = pB->Point(0)->GetColumn();
        const int t = pT->Point(0)->GetColumn();
        // Neither side can grow, so both outputs come to the same column and a new two-input box
        // takes them.
        status = b < t ? shiftLower(t - b) : pT->ShiftLayerRight(b - t);
        if (status != 0 || (status = buildJoinBox()) != 0)
            return status;
    }
    else if (!qLoaded && pLoaded)
    {
        if ((status = pT->ExtendToOutput(0, 1, pServer)) != 0)
            return status;
        // The operand goes on top so that it can be turned into a box with an open second input.
        // The other layer, now below it, then feeds that input, which keeps the operand first.
        std::swap(m_aLayers[m_aLayers.size() - 1], m_aLayers[m_aLayers.size() - 2]);
        PdInstruction input = operandInput(nullptr, nullptr);
        if ((status = AddOperandInputToAndOrInst(input, 1)) != 0)
            return status;
        status = AddInstructionInCurrentLayerToPreviousLayer();
    }
    else if (qLoaded && pLoaded)
        status = buildJoinBox();
    else if (qLoaded && pBox)
    {
        PdInstruction input = operandInput(pQ, pQ->OperandAt(0));
        removeAt(m_aLayers.size() - 1);
        status = AddOperandInputToAndOrInst(input, 1);
    }
    else
    {
        if (pP->Id() == full)
            return SC_NC_BAD_STRUCTURE;
        // The reverse order: Q's operand becomes a box with an open first input, which B then
        // feeds.
        PdInstruction input = operandInput(nullptr, nullptr);
        if ((status = AddOperandInputToAndOrInst(input, 0)) != 0)
            return status;
        status = AddInstructionInCurrentLayerToPreviousLayer();
    }
    if (status != 0)
        return status;
    if (TopLayer() != nullptr)
        TopLayer()->m_bHasOutput = 0;
    return 0;
}

// Gives T's box one more input at the top, fed by B's output. T's content goes below B, a new head
// cell is added level with B's output, and the old head Q becomes an ordinary pin row. The caller
// must have lined up the columns and drops T afterwards.
LONG PdZelFBDCompiler::ExtendInstUpward(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT)
{
    FBD_MATRIX_CELL* pQ = pT->CurrentCell();
    if (pQ == nullptr)
        return SC_NC_INTERNAL;
    if (pQ->Id() == 80 || pQ->Id() >= 115)
        return SC_NC_BAD_STRUCTURE;
    const WORD newId = static_cast<WORD>(pQ->Id() + 1);
    const int k = pT->Point(0)->GetColumn() - pT->Point(0)->GetOrient();
    if (LONG status = FBD_NETWORK_LAYER::AppendLayerBelow(*pB, pB->GetLayerHeight(), pT))
        return status;
    auto pS = m_CellStock.New();
    // The new head takes over the flags, element data and operand list of Q, with a null in front
    // for the input that comes from B. It has no bottom border, since the box goes on below it.
    pS->m_wFlags = pQ->m_wFlags;
    pS->m_Element = pQ->m_Element;
    pS->m_Element.instId = newId;
    pS->m_Element.boxBottom = CELL_LINE_NONE;
    // B's negation moves onto the new pin. The point is cleared because it will stand for the
    // box's output from now on.
    pS->Line().tick1 = pB->IsPointNegated(0) ? NEG_TICK : NORMAL_TICK;
    pS->Line().power1 = 0;
    pB->ClearPointNegate(0);
    pS->m_Operands = pQ->m_Operands;
    pS->m_Operands.InsertAt(0, nullptr);
    pQ->m_Operands.Empty();
    pQ->m_wFlags = 0;
    int br = 0, bc = 0, bo = 0;
    pB->GetLayerPoint(0, br, bc, bo);
    if (LONG status = pB->AddCell(br, k, std::move(pS)))
        return status;
    if (bc < k)
    {
        if (LONG status = pB->AddWire(br, k - 1))
            return status;
    }
    int row = br + 1;
    for (; row < 32 && pB->FindCell(row, k) == nullptr; ++row)
    {
        if (LONG status = pB->AddCell(row, k, m_CellStock.New(newId, BOX_NO_POWER)))
            return status;
    }
    // The first occupied cell below the new head must be Q itself; anything else means that
    // foreign content stands in the box's column.
    if (pB->FindCell(row, k) != pQ)
        return SC_NC_BAD_STRUCTURE;
    // Q keeps just the tick and power of its own pin. The top border and the other line data of a
    // head row are removed.
    const GRID_TICK_TYPE tick = pQ->Line().tick1;
    const LONG power = pQ->Line().power1;
    pQ->m_Element.boxTop = CELL_LINE_NONE;
    pQ->Line() = GRID_REGION();
    pQ->Line().tick1 = tick;
    pQ->Line().power1 = power;
    // The rows from Q down get the new id. The cell with a bottom border ends the walk, so a box
    // has to be closed by one.
    for (;; ++row)
    {
        FBD_MATRIX_CELL* pRow = pB->FindCell(row, k);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        pRow->m_Element.instId = newId;
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
            break;
    }
    CRCPoint* pPoint = pB->Point(0);
    pPoint->SetRow(br);
    pPoint->SetColumn(k + 1);
    return 0;
}

// Gives B's box one more input at the bottom, fed by T's output. The old bottom border is opened,
// body rows run down to the row where T's output lands, and a new pin closes the box there. B's
// output stays at the head row.
LONG PdZelFBDCompiler::ExtendInstDownward(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT)
{
    FBD_MATRIX_CELL* pQ = pB->CurrentCell();
    if (pQ == nullptr)
        return SC_NC_INTERNAL;
    const bool isAnd = InRange(pQ->Id(), 49, 80);
    const WORD newId = static_cast<WORD>(pQ->Id() + 1);
    if (newId > (isAnd ? 80 : 115))
        return SC_NC_BAD_STRUCTURE;
    const bool rowZeroFree = pT->IsRowFreeFrom(0, 0);
    const int height = pB->GetLayerHeight();
    // Worked out before the append takes T's rows away. With a height of 5, a free row 0 and T's
    // output at row 2, the new pin goes to row 6.
    const int target = pT->Point(0)->GetRow() + (rowZeroFree ? height - 1 : height);
    const bool negated = pT->IsPointNegated(0);
    if (LONG status = FBD_NETWORK_LAYER::AppendLayerBelow(*pB, height, pT))
        return status;
    int br = 0, bc = 0, bo = 0;
    pB->GetLayerPoint(0, br, bc, bo);
    const int k = bc - bo;
    int row = br;
    for (;; ++row)
    {
        FBD_MATRIX_CELL* pRow = pB->FindCell(row, k);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        pRow->m_Element.instId = newId;
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
        {
            pRow->m_Element.boxBottom = CELL_LINE_NONE;
            break;
        }
    }
    for (++row; row < target; ++row)
    {
        if (LONG status = pB->AddCell(row, k, m_CellStock.New(newId, BOX_NO_POWER)))
            return status;
    }
    auto pBottom = m_CellStock.New(newId, BOX_POWER);
    pBottom->m_Element.boxBottom = CELL_LINE3;
    pBottom->Line().tick1 = negated ? NEG_TICK : NORMAL_TICK;
    if (LONG status = pB->AddCell(target, k, std::move(pBottom)))
        return status;
    pT->m_aPoints.clear();
    FBD_MATRIX_CELL* pOperands = pB->GetBoxOperandCell(br, k);
    if (pOperands == nullptr)
        return SC_NC_INTERNAL;
    const int size = pOperands->m_Operands.GetSize();
    // The new input goes in before the last entry, which is the output's place: in a list of three
    // it is inserted at index 2.
    pOperands->m_Operands.InsertAt(static_cast<WORD>(size > 0 ? size - 1 : 0), nullptr);
    if (pB->FindCell(target, k - 1) == nullptr)
        return pB->AddWire(target, k - 1);
    return 0;
}

// Joins two boxes of the same operation into the one of B, with T's content below. The head of T's
// box becomes a plain pin row, body rows fill the space between, and T's inputs follow B's. Both
// boxes must be in the same column, or the search for T's head fails.
LONG PdZelFBDCompiler::MergeInstructions(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT)
{
    FBD_MATRIX_CELL* pQ = pB->CurrentCell();
    FBD_MATRIX_CELL* pR = pT->CurrentCell();
    if (pQ == nullptr || pR == nullptr)
        return SC_NC_INTERNAL;
    const bool isAnd = InRange(pQ->Id(), 49, 80);
    // Adding the ids counts the base twice, so it is taken off once: AND boxes 50 and 51, with two
    // and three inputs, give 50 + 51 - 48 = 53, five inputs.
    const int newId = isAnd ? pQ->Id() + pR->Id() - 48 : pQ->Id() + pR->Id() - 83;
    if (newId > (isAnd ? 80 : 115))
        return SC_NC_BAD_STRUCTURE;
    int br = 0, bc = 0, bo = 0;
    pB->GetLayerPoint(0, br, bc, bo);
    const int k = bc - bo;
    if (LONG status = FBD_NETWORK_LAYER::AppendLayerBelow(*pB, pB->GetLayerHeight(), pT))
        return status;
    int row = br;
    for (;; ++row)
    {
        FBD_MATRIX_CELL* pRow = pB->FindCell(row, k);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        pRow->m_Element.instId = static_cast<WORD>(newId);
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
        {
            pRow->m_Element.boxBottom = CELL_LINE_NONE;
            break;
        }
    }
    for (++row; row < 32 && pB->FindCell(row, k) != pR; ++row)
    {
        if (pB->FindCell(row, k) != nullptr)
            return SC_NC_BAD_STRUCTURE;
        if (LONG status = pB->AddCell(row, k, m_CellStock.New(static_cast<WORD>(newId), BOX_NO_POWER)))
            return status;
    }
    if (row >= 32 || !IsAndOrBox(pR->Id()))
        return SC_NC_BAD_STRUCTURE;
    pR->m_Element.boxTop = CELL_LINE_NONE;
    pR->Line().text1[0] = 0;
    pR->Line().align1 = LEFT_JUSTIFIED;
    pR->Line().tick2 = NO_TICK;
    pR->Line().align2 = LEFT_JUSTIFIED;
    pR->m_wFlags = 0;
    // The last operand of T's box is its output place and is left out. Lists (a, b, out) and (c,
    // d, out) become (a, b, c, d, out), as the insert position moves along with the growing list.
    const int inputs = pR->m_Operands.GetSize() - 1;
    for (int i = 0; i < inputs; ++i)
    {
        const int size = pQ->m_Operands.GetSize();
        pQ->m_Operands.InsertAt(static_cast<WORD>(size > 0 ? size - 1 : 0), pR->m_Operands.GetAt(static_cast<WORD>(i)));
    }
    pR->m_Operands.Empty();
    // T's rows take the new id down to their bottom border, which now closes the merged box.
    for (;; ++row)
    {
        FBD_MATRIX_CELL* pRow = pB->FindCell(row, k);
        if (pRow == nullptr)
            return SC_NC_INTERNAL;
        pRow->m_Element.instId = static_cast<WORD>(newId);
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Branches.

LONG PdZelFBDCompiler::ProcessLPS()
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr || pLayer->GetPointCount() > 1)
        return SC_NC_INTERNAL;
    pLayer->SetPointTBranch(0);
    // The branch is remembered by its point and layer index. Open branches form a stack, so nested
    // ones are reread and closed from the last one opened.
    pLayer->m_aMidlines.emplace_back(*pLayer->Point(0), static_cast<int>(m_aLayers.size()) - 1);
    return 0;
}

// Puts the layer's output back to the branch opened last, so that the next instructions continue
// from its value. With pop set the branch is closed as well; without it, it stays open for another
// reread.
LONG PdZelFBDCompiler::ProcessLRD(int pop)
{
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr || pLayer->m_aMidlines.empty())
        return SC_NC_BAD_STRUCTURE;
    if (pLayer->GetPointCount() >= 2)
        return SC_NC_INTERNAL;
    // This is a copy because the entry may be removed before its position and negation are used.
    const PdMidline midline = pLayer->m_aMidlines.back();
    if (pop)
        pLayer->m_aMidlines.pop_back();
    if (LONG status = pLayer->ReplaceLayerPoint(midline, 0))
        return status;
    pLayer->Point(0)->SetNegate(midline.GetNegate());
    return 0;
}

// A branch line needs an output wire to hang from, and a loaded operand has none. It becomes a
// one-input box with the output on its right. Layers without an open branch or a loaded operand
// are left as they are.
LONG PdZelFBDCompiler::PromoteOperandToBox(FBD_NETWORK_LAYER& layer)
{
    FBD_MATRIX_CELL* pCell = layer.CurrentCell();
    if (pCell == nullptr || !pCell->IsLoadedOperand() || layer.m_aMidlines.empty())
        return 0;
    MakeOneInputBox(*pCell, true);
    if (pCell->m_Operands.GetSize() < 2)
        pCell->m_Operands.InsertAt(static_cast<WORD>(pCell->m_Operands.GetSize()), nullptr);
    CRCPoint* pPoint = layer.Point(0);
    pPoint->SetRCPoint(pPoint->GetRow(), pPoint->GetColumn() + 1, 1);
    // The open branch moves along with the output; otherwise a later reread would return to the
    // operand's old place.
    layer.m_aMidlines.back().SetRCPoint(pPoint->GetRow(), pPoint->GetColumn(), 1);
    return 0;
}

// For a box that does not pass power on and has its own operand at the first input, the operand is
// moved into a one-input box in front. The branch can then start between the two. In other cases
// nothing changes.
LONG PdZelFBDCompiler::SplitFirstInput(FBD_NETWORK_LAYER& layer)
{
    FBD_MATRIX_CELL* pCell = layer.CurrentCell();
    if (pCell == nullptr || layer.Point(0)->GetOrient() != 0 || pCell->Id() == 0 ||
        (pCell->m_wFlags & FBD_OWN_FIRST) == 0 || pCell->HasInlineOutput())
        return 0;
    PROFILE profile;
    if (LONG status = GetProfile(pCell->Id(), pCell->m_Element.subId, profile))
        return status;
    FBD_MATRIX_CELL* pOperands = layer.GetBoxOperandCell(pCell->m_nRow, pCell->m_nCol);
    if (pOperands == nullptr)
        pOperands = pCell;
    const int power = std::max(profile.m_nPower, 0);
    const CBaseOperand* pOperand = pOperands->OperandAt(power);
    if (pOperand == nullptr)
        return SC_NC_BAD_STRUCTURE;
    auto pAnd = m_CellStock.New(0, BOX_POWER);
    MakeOneInputBox(*pAnd, true);
    // The tick moves with the operand and the old pin becomes normal, so a negation is applied
    // once, not twice.
    pAnd->Line().tick1 = pCell->Line().tick1;
    pAnd->Line().power1 = pCell->Line().power1;
    // The operand is put into the new box before its old place is cleared.
    pAnd->m_Operands.InsertAt(0, pOperand);
    pAnd->m_Operands.InsertAt(1, nullptr);
    pOperands->m_Operands.ReplaceAt(static_cast<WORD>(power), nullptr);
    pCell->m_wFlags = static_cast<WORD>(pCell->m_wFlags & ~FBD_OWN_FIRST);
    pCell->Line().tick1 = NORMAL_TICK;
    if (LONG status = layer.ShiftColumnsRight(1, 1, 1))
        return status;
    if (layer.FindCell(1, 1) != nullptr)
    {
        if (LONG status = layer.MoveCell(1, 0, 1, 1))
            return status;
    }
    if (LONG status = layer.AddCell(1, 1, std::move(pAnd)))
        return status;
    if (LONG status = layer.SetLayerPoint(1, 2, 1, 0))
        return status;
    return layer.SetPointTBranch(0);
}

// Walks down the column to the cell whose vertical mark is 1, the last one of the line. Rows 1 and
// 2 with other nonzero marks and row 3 with 1 give end 3. A gap in the line, or a cell without a
// mark, is an error.
LONG PdZelFBDCompiler::FindVerticalEnd(const FBD_NETWORK_LAYER& layer, int row, int column, int& end)
{
    for (int r = row;; ++r)
    {
        if (r < 0 || r >= FBD_LAYER_ROWS)
            return SC_NC_INTERNAL;
        const FBD_MATRIX_CELL* pCell = layer.FindCell(r, column);
        if (pCell == nullptr)
            return SC_NC_BAD_STRUCTURE;
        if (pCell->m_Element.vertical == 0)
            return SC_NC_INTERNAL;
        if (pCell->m_Element.vertical == 1)
        {
            end = r;
            return 0;
        }
    }
}

// If a line already runs down from the branch point, the output moves to its lower end, so that
// the next branch continues the line below the earlier ones.
LONG PdZelFBDCompiler::FollowBranchDown(FBD_NETWORK_LAYER& layer)
{
    CRCPoint* pPoint = layer.Point(0);
    if (pPoint == nullptr || pPoint->GetOrient() != 1 || !pPoint->GetTBranch())
        return 0;
    const FBD_MATRIX_CELL* pCell = layer.FindCell(pPoint->GetRow(), pPoint->GetColumn());
    if (pCell == nullptr || pCell->m_Element.vertical == 0)
        return 0;
    int end = 0;
    if (LONG status = FindVerticalEnd(layer, pPoint->GetRow(), pPoint->GetColumn(), end))
        return status;
    pPoint->SetRow(end);
    return 0;
}

// Makes sure that the branch point has a wire in its own column and another to the right, so that
// a line can run down without touching a box. An output on the box itself (orient 0) is first
// moved to a place on the wire.
LONG PdZelFBDCompiler::MakeBranchRoom(FBD_NETWORK_LAYER& layer)
{
    CRCPoint* pPoint = layer.Point(0);
    const int r = pPoint->GetRow();
    const int c = pPoint->GetColumn();
    LONG status = 0;
    if (pPoint->GetOrient() == 0)
    {
        const FBD_MATRIX_CELL* pNext = layer.FindCell(r, c + 1);
        // Two wires already lead away to the right of the box, so the branch can start at the
        // first of them.
        if (pPoint->GetTBranch() && pNext != nullptr && pNext->Kind() == HORIZONTAL)
        {
            const FBD_MATRIX_CELL* pAfter = layer.FindCell(r, c + 2);
            if (pAfter == nullptr || pAfter->Kind() != HORIZONTAL)
                return SC_NC_BAD_STRUCTURE;
            pPoint->SetRCPoint(r, c + 1, 1);
            return 0;
        }
        if (pNext != nullptr && pNext->Kind() != NO_ELEMENT)
            return SC_NC_BAD_STRUCTURE;
        const FBD_MATRIX_CELL* pLeft = layer.FindCell(r, c - 1);
        if (pLeft == nullptr)
            return 0;
        int column = c;
        if (pLeft->Kind() != HORIZONTAL)
        {
            // The box touches its neighbour. It moves two columns right, and wires fill its old
            // column and the next: a box in column 4 goes to column 6, with wires in 4 and 5 and
            // the branch in 4.
            if ((status = layer.ShiftColumnsRight(r, c, 2)) != 0 || (status = layer.AddWire(r, c)) != 0 ||
                (status = layer.AddWire(r, c + 1)) != 0)
                return status;
        }
        else
        {
            const FBD_MATRIX_CELL* pFar = layer.FindCell(r, c - 2);
            // One wire lies left of the box. If the place before it is free, a wire or the end of
            // a vertical line, the branch goes there; otherwise a second wire is inserted and the
            // branch starts on it.
            if (pFar == nullptr || (pFar->Kind() == NO_ELEMENT && pFar->m_Element.vertical == 1) ||
                pFar->Kind() == HORIZONTAL)
                column = c - 2;
            else
            {
                if ((status = layer.ShiftColumnsRight(r, c - 1, 1)) != 0 || (status = layer.AddWire(r, c - 1)) != 0)
                    return status;
                column = c - 1;
            }
        }
        pPoint->SetRCPoint(r, column, 1);
        pPoint->SetTBranch(1);
        return 0;
    }
    const FBD_MATRIX_CELL* pAt = layer.FindCell(r, c);
    if (pAt == nullptr || pAt->Kind() == NO_ELEMENT)
        return 0;
    if (pAt->IsBoxRow())
    {
        if ((status = layer.ShiftColumnsRight(r, c, 2)) != 0 || (status = layer.AddWire(r, c)) != 0 ||
            (status = layer.AddWire(r, c + 1)) != 0)
            return status;
        return 0;
    }
    if (pAt->Kind() == HORIZONTAL)
    {
        const FBD_MATRIX_CELL* pNext = layer.FindCell(r, c + 1);
        if (pNext == nullptr || pNext->Kind() != HORIZONTAL)
        {
            if ((status = layer.ShiftColumnsRight(r, c + 1, 1)) != 0 || (status = layer.AddWire(r, c + 1)) != 0)
                return status;
        }
    }
    return 0;
}

// Draws the open branch from the output down to a free row and puts the output there. The helpers
// run in this order because each may move the output point that the next one reads. If there is
// nothing to draw, it returns success with dropped at 0.
LONG PdZelFBDCompiler::DropBranchPoint(FBD_NETWORK_LAYER* pLayer, int& dropped, int count)
{
    dropped = 0;
    if (pLayer == nullptr || pLayer->GetPointCount() == 0)
        return SC_NC_INTERNAL;
    FBD_NETWORK_LAYER& layer = *pLayer;
    LONG status = PromoteOperandToBox(layer);
    if (status == 0)
        status = SplitFirstInput(layer);
    if (status == 0)
        status = FollowBranchDown(layer);
    if (status == 0)
        status = MakeBranchRoom(layer);
    if (status != 0)
        return status;
    CRCPoint* pPoint = layer.Point(0);
    const int r = pPoint->GetRow();
    const int c = pPoint->GetColumn();
    const FBD_MATRIX_CELL* pAt = layer.FindCell(r, c);
    // A line can hang only from a wire or from the end of an earlier line.
    if (pPoint->GetOrient() != 1 || !pPoint->GetTBranch() || pAt == nullptr ||
        !(pAt->Kind() == HORIZONTAL || (pAt->Kind() == NO_ELEMENT && pAt->m_Element.vertical == 1)))
        return 0;
    int row = r;
    // At least count rows are drawn. The row limit leaves space for the new output below the last
    // vertical piece.
    for (int i = 0; i < count; ++i, ++row)
    {
        if (row > FBD_LAYER_ROWS - 2)
            return SC_NC_BAD_STRUCTURE;
        if ((status = layer.AddVertical(row, c)) != 0)
            return status;
    }
    // The line goes on past all rows that have content right of the branch column, since the new
    // output needs that space.
    while (!layer.IsRowFreeFrom(row, c + 1))
    {
        if (row > FBD_LAYER_ROWS - 2)
            return SC_NC_BAD_STRUCTURE;
        if ((status = layer.AddVertical(row, c)) != 0)
            return status;
        ++row;
    }
    // The row above must be free as well. From row 1 with a count of 2 the line covers rows 1 and
    // 2; if row 3 is taken, it covers 3 and 4 too and the output goes to row 5.
    if (!layer.IsRowFreeFrom(row - 1, c + 1))
    {
        if (row > FBD_LAYER_ROWS - 2)
            return SC_NC_BAD_STRUCTURE;
        if ((status = layer.AddVertical(row, c)) != 0)
            return status;
        ++row;
    }
    if ((status = layer.AddWire(row, c + 1)) != 0)
        return status;
    if ((status = layer.SetLayerPoint(row, c + 2, 1, 0)) != 0)
        return status;
    // The new output is an ordinary one. The branch stays in m_aMidlines until it is popped.
    layer.SetPointTBranch(0);
    dropped = 1;
    return 0;
}
