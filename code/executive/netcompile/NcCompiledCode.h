// NcCompiledCode: how a compiler replaces or removes a network's compiled instructions.
#pragma once

#include <Objkeep/PdObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdInstructionList.h>

#include <optional>
#include <utility>
#include <vector>

class PdOperandList;

// Compiled instructions are derived from the network's source, and the POU data manager
// flushes the unit's undo list before it compiles. So, while no undo recording of the units
// is open, they are written straight into the network (marking the project changed, and
// stamping the unit when they are removed) instead of through the object manager, whose
// every edit takes a snapshot of all units for its rollback: that made Compile All grow
// with the square of the program. Inside a recording the object manager does it, so that
// the recording can undo it.
LONG NcSetInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network, const PdInstructionList& list);
LONG NcDelInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network);
// The list a compile of the network generates its code into. Outside a recording it is the
// network's own list: the code is written where it is kept instead of being copied there at
// the end (NcSetInstructions of that list only marks the project changed), and a compile that
// fails removes it, as it removes the code it replaces. Inside a recording it is the staging
// list, which NcSetInstructions stores through the object manager.
PdInstructionList& NcCodeListFor(const PdPouObjMgr& manager, const Pd_ID& pou, WORD network,
                                 PdInstructionList& staging);

// Whether an undo recording of the units is open: then the object manager makes the changes.
bool NcUnitsRecording(const PdPouObjMgr& manager);

// Empties the view of a statement-list network that is listed again from its instructions,
// keeping its typed lines: what PdPouObjMgr::ClearView with its typed lines kept and
// SetLanguage to PD_LANG_STL do to a statement list. Outside a recording only, straight in the
// network: it cannot fail halfway, so the manager's snapshot of all units for a rollback
// would be thrown away.
LONG NcClearListedView(const Pd_ID& pou, PdNetwork& network);

// Readies the stored network for a compile: the output list gets the network as its
// container, and the network's operands are shown in the project's address mode (symbols or
// values). A network switched to symbols is given in pSymbolsShown (else nullptr). 0, or the
// first failing status.
LONG NcPrepareStoredNetwork(PdPouObjMgr& pous, PdPrjObjMgr& project, const Pd_ID& pou, WORD network,
                            PdInstructionList& output, const PdNetwork** pSymbolsShown = nullptr);

// The picture that a redraw of a ladder or block-diagram network stores, as the cell
// manager builds it after ClearView (StoreCell, StoreOperand, InsertOperand), but away from
// the network. A redraw of an unchanged compiled list usually draws exactly what the network
// shows already: then it stores nothing and needs no recording, whose snapshot of the whole
// unit is most of what Compile All spends on a network. The stores are noted per position and
// compared with the cell shown there field by field; a cell is built from them only where
// the fields cannot tell, one at a time. The operands noted are the caller's, which stay in
// place until IsShownBy.
class NcDrawnPicture
{
public:
    // `expectedCells`: how many cells the redraw stores, so that the notes are made without
    // growing their storage.
    explicit NcDrawnPicture(PdNetwork& network, size_t expectedCells = 0);

    // As StoreCell: a new cell at the position, or the record taken by the cell there (its
    // operands stay). The record is not copied: it stays where it is until IsShownBy.
    bool Cell(WORD row, WORD col, const GRID_MATRIX_ELEMENT& element);
    // As StoreOperand of the last cell: empty slots up to the index, then a copy of the
    // operand in the slot.
    void Operand(WORD index, const CBaseOperand* pOperand);
    // As InsertOperand of the last cell: empty slots up to the index, then an empty slot
    // inserted there.
    void EmptySlot(WORD index);
    // As Operand for each operand of the list, in its slot, and with `emptySlots` EmptySlot
    // for each empty one, in the order of the slots. The list is not copied: it stays as it
    // is until IsShownBy.
    void Operands(const COperandList& list, bool emptySlots);

    // Whether the redraw would leave the network as it is: a network of the language without
    // typed lines or trailing empty comments (ClearView removes them), whose cells are the
    // picture's, position by position, in their stored form and their status words.
    bool IsShownBy(LANGUAGE language) const;

private:
    // One operand store: the slot, the operand (null: an empty slot inserted), and the next
    // store of the same cell (none: -1). The stores of all cells share one vector.
    struct OperandStore
    {
        WORD slot = 0;
        const CBaseOperand* pOperand = nullptr;
        int next = -1;
    };
    struct Drawn
    {
        WORD row = 0;
        WORD col = 0;
        // The record the cell holds: the last one stored at the position.
        const GRID_MATRIX_ELEMENT* pElement = nullptr;
        // The cell's operand stores in their order, first and last (none: -1).
        int first = -1;
        int last = -1;
        // Or, for a cell whose operands were stored as one list alone, that list's first
        // `listed` slots (its empty slots after the last operand are not stored without
        // emptySlots).
        const COperandList* pList = nullptr;
        int listed = 0;
    };
    // The cell the stores at the position build.
    void Build(const Drawn& drawn, PdCellElement& cell) const;
    // The operands the stores at the position put in their slots (null: an empty slot), where
    // each goes at the end of the list; false where a store goes before the end.
    bool Slots(const Drawn& drawn, std::vector<const CBaseOperand*>& slots) const;
    void Note(WORD slot, const CBaseOperand* pOperand);
    // The stores of the last cell's list, noted one by one: before a store that follows it.
    void NoteList();

    PdNetwork& m_Network;
    std::vector<Drawn> m_aCells;
    std::vector<OperandStore> m_aStores;
    // Whether the cells came in the order of their positions, row by row and column by column
    // (each stored after the one before it, or at its position again), as a redraw stores
    // them: then m_aCells is in the order of the network's cells and needs no index.
    bool m_bInOrder = true;
    // Otherwise the index into m_aCells by row and column: open addressing in a power of two of
    // slots, at most half of them taken; a free slot holds the index -1.
    std::vector<std::pair<DWORD, int>> m_Positions;
    size_t SlotOf(DWORD key) const;
    void Grow();
    // The index of the cells noted so far, when their order breaks.
    void Index();
    Drawn* m_pCell = nullptr;
};

// NcDrawnPicture's answer for the commonest picture, compared where it lies: cells stored
// once each at their positions (the cells are put in the order of their positions), each
// cell's operands one list (null: none) whose empty slots after its last operand are stored
// only with emptySlots. Nothing when the cells are not in that form or the comparison needs
// more than the fields (a shown cell with symbols, operands only their stored bytes can
// tell): then NcDrawnPicture answers.
std::optional<bool> NcShownInPlace(PdNetwork& network, LANGUAGE language, std::vector<PdPictureCell>& cells,
                                   bool emptySlots);

// What the stores of a redraw do besides the cells, for a redraw that stores none: the unit
// stamped changed and the project marked changed. Outside a recording only.
LONG NcStampRedrawn(const Pd_ID& pou);
