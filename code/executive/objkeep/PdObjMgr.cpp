// PdObjMgr: cells and operands of cell networks, changed through snapshots for undo.
#include <Objkeep/PdObjMgr.h>

#include "PdSlotHelper.h"

#include <Ifaceset/codec/COperand.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace
{

// The unit changed now; without keep-code the compiled instructions no longer match.
void Changed(const Pd_ID& id, PdCellNetwork& net, int bKeepCode)
{
    // Changed runs as the last step of each edit below, so a step that throws skips the discarding
    // of compiled instructions, the new time stamp and the dirty flag.
    if (!bKeepCode)
        net.RemoveCompInsts();
    PdPouObjMgr::Pou(id).SetTimeModified(nullptr);
    g_pProject->SetDirty(TRUE);
}

// Looks a cell up for callers that cannot go on without it: a missing cell throws, so the
// reference they get is valid. Call it inside Edit or ZelCatchStatus, which turn the throw into a
// status.
PdCellElement& Cell(PdCellNetwork& net, WORD row, WORD col)
{
    PdCellElement* pCell = net.GetElement(row, col);
    if (pCell == nullptr)
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
    return *pCell;
}

} // namespace

PdObjMgr::PdObjMgr(int bRegister) : PdUndoMgr(bRegister) {}

// Only the base part is copied, here and in the assignment below; a data member added to this
// class would have to be added to both by hand.
PdObjMgr::PdObjMgr(const PdObjMgr& other) : PdUndoMgr(other) {}

PdObjMgr& PdObjMgr::operator=(const PdObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

// Finds the network through PdPouObjMgr, which throws for an unknown unit or network number, then
// asks it for its cell form. QueryBase answers null for a network of another kind, such as a line
// network, and that is reported as a missing element. The static_cast is valid only because the id
// asked for is that of the class cast to.
PdCellNetwork& PdObjMgr::CellNetwork(const Pd_ID& id, WORD network)
{
    PdNetwork& net = PdPouObjMgr::Network(id, network);
    auto* pCells = static_cast<PdCellNetwork*>(net.QueryBase(g_pdCellNetworkID));
    if (pCells == nullptr)
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
    return *pCells;
}

// Works on a copy, so the caller's path keeps its region; whatever region came in is replaced
// before the base class sees the path.
LONG PdObjMgr::RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event)
{
    EDT_PATH cellPath = path;
    cellPath.region = 4;
    return PdUndoMgr::RecordOn(cellPath, event);
}

// The pointer leads into the live network and is null on failure. Changes made through it take no
// snapshot and leave the compiled instructions alone, so edits belong in the Store and Delete
// methods.
LONG PdObjMgr::GetNetwork(const Pd_ID& id, WORD network, PdCellElementMap*& pCells) const
{
    pCells = nullptr;
    return ZelCatchStatus([&]() { pCells = &CellNetwork(id, network).GetElements(); });
}

LONG PdObjMgr::GetCell(const Pd_ID& id, WORD network, WORD row, WORD col, PdCellElement*& pCell) const
{
    pCell = nullptr;
    return ZelCatchStatus([&]() { pCell = &Cell(CellNetwork(id, network), row, col); });
}

// The order matters: the network is looked up first, so a wrong number fails before a snapshot is
// taken; TouchPou comes before PutCell, so the snapshot holds the old cell.
LONG PdObjMgr::StoreCell(const Pd_ID& id, WORD network, WORD row, WORD col, const GRID_MATRIX_ELEMENT& element,
                         int bKeepCode)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            TouchPou(id);
            PutCell(net, row, col, element);
            Changed(id, net, bKeepCode);
        });
}

// Copies operands slot by slot to the same index. For A, empty, B with bInsertEmpty set, A is
// stored at 0, an empty slot is inserted at 1 and B is stored at 2. Without it slot 1 is passed
// over, and an empty slot after the last operand adds nothing.
void PdObjMgr::StoreOperands(PdOperandList& list, const PdOperandList& operands, bool bInsertEmpty)
{
    for (int i = 0; i < operands.GetSize(); ++i)
    {
        if (const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i)))
            PdSlotHelper::Store(list, i, pOperand);
        else if (bInsertEmpty)
        {
            PdSlotHelper::PadTo(list, i);
            if (!list.InsertAt(static_cast<WORD>(i), nullptr))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
        }
    }
}

// The whole picture is one edit with one snapshot. A cell whose pOperands is null changes only its
// matrix element, and the operands a stored cell already has are not touched here.
LONG PdObjMgr::StoreCells(const Pd_ID& id, WORD network, const std::vector<PdPictureCell>& cells, bool bInsertEmpty,
                          int bKeepCode)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            TouchPou(id);
            for (const PdPictureCell& cell : cells)
            {
                PdCellElement& stored = PutCell(net, cell.row, cell.col, *cell.pElement);
                if (cell.pOperands != nullptr)
                    StoreOperands(stored.GetOperands(), *cell.pOperands, bInsertEmpty);
            }
            Changed(id, net, bKeepCode);
        });
}

// Works like StoreCells but moves the operand lists out of the picture where it can. The caller's
// cells are changed: each pOperands that was set ends up pointing at the list inside the network,
// so it is good only as long as that stored cell exists.
LONG PdObjMgr::TakeCells(const Pd_ID& id, WORD network, std::vector<PdPictureCell>& cells, bool bInsertEmpty,
                         int bKeepCode)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            TouchPou(id);
            // The taken operands are reported to the network in one pass, in their order:
            // any copy reports its own uses as it is stored, so what is pending goes first.
            std::vector<const PdOperandList*> pending;
            // pending holds addresses of lists inside stored cells, so those cells must not be
            // removed before report has run.
            pending.reserve(cells.size());
            const auto report = [&]()
            {
                net.UpdateListSymUses(pending, 0);
                pending.clear();
            };
            // A network whose cells went to the undo record takes the whole picture into
            // one block (a network that holds cells keeps its storage as it is).
            net.GetElements().Reserve(static_cast<int>(std::min<std::size_t>(cells.size(), 0x10000)));
            // The sink is checked once, on the first cell that has operands, and the answer holds
            // for the remaining cells of this call. If it is negative, every list goes through the
            // copying store instead.
            bool bSinkChecked = false;
            bool bTake = true;
            for (PdPictureCell& cell : cells)
            {
                PdCellElement& stored = PutCell(net, cell.row, cell.col, *cell.pElement);
                if (cell.pOperands == nullptr)
                    continue;
                PdOperandList& list = stored.GetOperands();
                if (bTake && !bSinkChecked)
                {
                    // A cell's list reports to its network: taken operands are reported there.
                    bTake = list.ReportsUses() &&
                            list.QueryContainer(g_pdSymUseSinkID) == static_cast<IPdSymUseSink*>(&net);
                    bSinkChecked = true;
                }
                // Without empty slots inserted, the store passes over the empty slots at the
                // end; those before an operand are filled up to it.
                if (bTake && list.TakeOperands(*cell.pOperands, !bInsertEmpty))
                    pending.push_back(&list);
                else
                {
                    // Flushing before the copy keeps the order of uses: if lists 1 and 2 were
                    // taken and list 3 must be copied, 1 and 2 are reported first, then 3 reports
                    // itself.
                    report();
                    StoreOperands(list, *cell.pOperands, bInsertEmpty);
                }
                // From here on the picture refers to the stored list, as the one it brought may
                // have given up its operands.
                cell.pOperands = &list;
            }
            // Reports the lists taken since the last copy; without this call their uses would be
            // missing from the network.
            report();
            Changed(id, net, bKeepCode);
        });
}

// Returns the cell as it lies in the network, trying three cases in turn: a free position, a
// position with a cell, and a position held without one. An existing cell gets a new matrix
// element but keeps its operand list as far as this method is concerned.
PdCellElement& PdObjMgr::PutCell(PdCellNetwork& net, WORD row, WORD col, const GRID_MATRIX_ELEMENT& element)
{
    PdCellElementMap& cells = net.GetElements();
    // A new cell (a redrawn picture's every cell) is filled where it lies, not built aside and
    // copied in; the map is searched for the position once.
    if (PdCellElement* pCell = cells.Emplace(row, col))
    {
        if (!pCell->SetMatrixElement(element))
        {
            // The position was free before, so the cell just made is taken out again rather than
            // left behind without a valid element.
            cells.RemoveAt(row, col);
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
        }
        return *pCell;
    }
    if (PdCellElement* pCell = net.GetElement(row, col))
    {
        if (!pCell->SetMatrixElement(element))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
        return *pCell;
    }
    // A position held without a cell: the network's replacement fills it.
    PdCellElement cell;
    cell.SetRowCol(row, col);
    if (!cell.SetMatrixElement(element) || !net.ReplaceElement(row, col, &cell))
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
    // Looked up again because the local cell ends with this method; the caller needs a reference
    // to the one the network holds.
    return Cell(net, row, col);
}

LONG PdObjMgr::DeleteCell(const Pd_ID& id, WORD network, WORD row, WORD col)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            // Called for its check alone: a missing cell throws before the snapshot is taken.
            Cell(net, row, col);
            TouchPou(id);
            if (!net.RemoveElement(row, col))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            Changed(id, net, 0);
        });
}

// A missing cell or an empty operand list is no error here: the status is success and pOperands
// stays null. GetCell, by contrast, fails for a missing cell.
LONG PdObjMgr::GetOperands(const Pd_ID& id, WORD network, WORD row, WORD col, PdOperandList*& pOperands) const
{
    pOperands = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            PdCellElement* pCell = CellNetwork(id, network).GetElement(row, col);
            if (pCell != nullptr && pCell->GetOperands().GetSize() > 0)
                pOperands = &pCell->GetOperands();
        });
}

// Builds a model operand from the interface operand and passes it on. The unique_ptr keeps
// ownership, so the model is freed when the inner call returns, whether or not the store
// succeeded.
LONG PdObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, const COperand& operand,
                            int bKeepCode)
{
    std::unique_ptr<CBaseOperand> pModel(PdBaseOperand::CreateOperand(operand));
    return StoreOperand(id, network, row, col, index, pModel.get(), bKeepCode);
}

// The cell must exist already; unlike StoreCell, this method does not make one.
LONG PdObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, const CBaseOperand* pOperand,
                            int bKeepCode)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            PdOperandList& list = Cell(net, row, col).GetOperands();
            TouchPou(id);
            PdSlotHelper::Store(list, index, pOperand);
            Changed(id, net, bKeepCode);
        });
}

// Opens an empty slot at index. PadTo runs first so that an index beyond the end of the list can
// be inserted at as well.
LONG PdObjMgr::InsertOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, int bKeepCode)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            PdOperandList& list = Cell(net, row, col).GetOperands();
            TouchPou(id);
            PdSlotHelper::PadTo(list, index);
            if (!list.InsertAt(index, nullptr))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            Changed(id, net, bKeepCode);
        });
}

// Empties a slot but keeps it, so later operands hold their numbers: deleting index 1 of A, B, C
// leaves A, empty, C. If there is nothing to delete, the method returns before the snapshot and
// the compiled instructions stay.
LONG PdObjMgr::DeleteOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            PdCellElement* pCell = net.GetElement(row, col);
            if (pCell == nullptr || index >= pCell->GetOperands().GetSize() ||
                pCell->GetOperands().GetAt(index) == nullptr)
                return;
            TouchPou(id);
            if (!pCell->GetOperands().ReplaceAt(index, nullptr))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            Changed(id, net, 0);
        });
}

// Takes the slot out, so later operands move down: removing index 1 of A, B, C leaves A, C. A slot
// that is already empty is removed too, which is why only the index is checked.
LONG PdObjMgr::RemoveOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            PdCellElement* pCell = net.GetElement(row, col);
            if (pCell == nullptr || index >= pCell->GetOperands().GetSize())
                return;
            TouchPou(id);
            if (!pCell->GetOperands().RemoveAt(index))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            Changed(id, net, 0);
        });
}

LONG PdObjMgr::DeleteOperands(const Pd_ID& id, WORD network, WORD row, WORD col)
{
    return Edit(
        [&]()
        {
            PdCellNetwork& net = CellNetwork(id, network);
            PdCellElement* pCell = net.GetElement(row, col);
            // An empty list returns early, which spares the snapshot and keeps the compiled
            // instructions valid.
            if (pCell == nullptr || pCell->GetOperands().GetSize() == 0)
                return;
            TouchPou(id);
            PdOperandList& list = pCell->GetOperands();
            // Last first, so that each removal reports its symbol use and no number moves.
            for (int i = list.GetSize() - 1; i >= 0; --i)
            {
                if (!list.RemoveAt(static_cast<WORD>(i)))
                    THROW_STATUS(SC_OBJ_NO_ELEMENT);
            }
            Changed(id, net, 0);
        });
}
