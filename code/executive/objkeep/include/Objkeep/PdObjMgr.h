// PdObjMgr: the object manager of the cell networks (ladder and block diagram): cells and
// their operands, with undo.
#pragma once

#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/code/PdCellElement.h>

#include <vector>

class CBaseOperand;
class COperand;
class PdCellElementMap;
class PdCellNetwork;
class PdOperandList;

// A cell of a picture stored whole (PdObjMgr::StoreCells and TakeCells): its position, its
// record and its operand slots in order (none: no operands).
struct PdPictureCell
{
    WORD row = 0;
    WORD col = 0;
    const GRID_MATRIX_ELEMENT* pElement = nullptr;
    PdOperandList* pOperands = nullptr;
};

// Every operation names the unit, the network and, for a cell, its row and column. It
// returns SC_OBJ_NO_PROJECT without a current project, SC_OBJ_NO_POU for a unit the project
// lacks, SC_OBJ_NO_NETWORK for a network the unit lacks and SC_OBJ_NO_ELEMENT for a network
// that holds lines, not cells; a failed operation changes nothing. Changes are recorded in
// the unit's undo list while a recording is open, and stamp the unit modified.
//
// The keep-code flag: 1 keeps the network's compiled instructions, 0 drops them (the
// picture no longer matches them).
class PdObjMgr : public PdUndoMgr
{
public:
    explicit PdObjMgr(int bRegister = TRUE);
    PdObjMgr(const PdObjMgr& other);
    PdObjMgr& operator=(const PdObjMgr& other);
    ~PdObjMgr() override = default;

    LONG GetMaxX() const override { return 32; }
    LONG GetMaxY() const override { return 32; }
    // The language of the networks this manager edits; 0: any cell network.
    virtual LANGUAGE GetLanguage() const { return PD_LANG_NONE; }

    // The transaction of a cell edit; the path's region becomes 4 (network).
    LONG RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event);

    // The network's cell map (the model's own).
    LONG GetNetwork(const Pd_ID& id, WORD network, PdCellElementMap*& pCells) const;
    // The stored cell; SC_OBJ_NO_ELEMENT when the network has none there.
    LONG GetCell(const Pd_ID& id, WORD network, WORD row, WORD col, PdCellElement*& pCell) const;
    // Inserts the cell when it is absent, then takes the record as its content (its
    // operands stay).
    LONG StoreCell(const Pd_ID& id, WORD network, WORD row, WORD col, const GRID_MATRIX_ELEMENT& element,
                   int bKeepCode);
    // The cells in their order as one operation: what StoreCell of each cell, then StoreOperand
    // of each of its operands in slot order, would store. An empty slot is passed over, or,
    // with bInsertEmpty, inserted as InsertOperand inserts it.
    LONG StoreCells(const Pd_ID& id, WORD network, const std::vector<PdPictureCell>& cells, bool bInsertEmpty,
                    int bKeepCode);
    // Stores what StoreCells stores, without copying an operand: a new cell takes the operands
    // of its given list (one that reports no symbol uses; it is left empty), and the entry then
    // points at the stored cell's list (each entry has a list of its own). A cell that holds
    // operands already, or a list that reports uses, gets copies as StoreCells makes them.
    // After a failure the given lists may have lost their operands.
    LONG TakeCells(const Pd_ID& id, WORD network, std::vector<PdPictureCell>& cells, bool bInsertEmpty, int bKeepCode);
    // Removes the cell with its operands; SC_OBJ_NO_ELEMENT when there is none.
    LONG DeleteCell(const Pd_ID& id, WORD network, WORD row, WORD col);

    // The cell's operand list (the model's own), or null when the cell is absent or has no
    // operands (not a failure).
    LONG GetOperands(const Pd_ID& id, WORD network, WORD row, WORD col, PdOperandList*& pOperands) const;
    // Stores a model operand built from the record (or a copy of the operand) under the
    // number, creating the slot (and empty slots before it) when it is missing.
    // SC_OBJ_NO_ELEMENT without a cell; an operand of no kind empties the slot.
    LONG StoreOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, const COperand& operand,
                      int bKeepCode);
    LONG StoreOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, const CBaseOperand* pOperand,
                      int bKeepCode);
    // Inserts an empty slot under the number; the operands from there move up one number.
    // SC_OBJ_NO_ELEMENT without a cell.
    LONG InsertOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index, int bKeepCode);
    // Empties the slot; later operands keep their numbers. A slot or cell that is not there
    // is empty already (0).
    LONG DeleteOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index);
    // Removes the slot; later operands move down one number. Nothing to remove: 0.
    LONG RemoveOperand(const Pd_ID& id, WORD network, WORD row, WORD col, WORD index);
    // Removes every operand of the cell, last first. A cell that is gone has none (0).
    LONG DeleteOperands(const Pd_ID& id, WORD network, WORD row, WORD col);

protected:
    // The cell network, thrown codes as above.
    static PdCellNetwork& CellNetwork(const Pd_ID& id, WORD network);

private:
    // StoreCell's change of the network: the cell stored there afterwards.
    static PdCellElement& PutCell(PdCellNetwork& net, WORD row, WORD col, const GRID_MATRIX_ELEMENT& element);
    // StoreOperand of each operand of the list in slot order (an empty slot inserted with
    // bInsertEmpty, passed over without).
    static void StoreOperands(PdOperandList& list, const PdOperandList& operands, bool bInsertEmpty);
};
