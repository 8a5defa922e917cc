// PEExecNetworkModel: the network controls' model over the executive interface; the shell's
// questions (program status, edit mode, language, error report) go to the program editor's
// shell.
#pragma once

#include <ProgramEditor/model/PENetworkModel.h>

// Answers the network controls' reads, edits and questions through overrides of PENetworkModel, so
// a signature can change only together with the base class. The class adds no fields: the POU,
// network and position a call works on come in as arguments, and positions come back through
// pointers or references for the caller to keep. Most calls return a LONG and hand the real answer
// out separately, while the shell queries near the end mostly return it directly. Edits that can
// move the cursor also report the new cell, and several report the changed rectangle.
class PEExecNetworkModel : public PENetworkModel
{
public:
    LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* rows, BYTE* columns, BYTE* drawColumns) override;
    // The record must keep the 268-byte layout asserted in PEGridElement.h. Its readers test bits
    // of status1: HasPowerFlow accepts 3 but not 2, because both low bits must be set.
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override;
    LONG SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect) override;
    LONG GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId) override;
    LONG IsOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, int* isOperand) override;
    LONG GetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, PE_OPERAND& operand) override;
    LONG GetOperandFlags(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& flags,
                         DWORD& flags2) override;
    LONG GetOperandDataType(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& mask) override;
    LONG SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const char* text) override;
    // The network is purely a result here; the search starts from the POU and rectangle alone.
    LONG GetClosestElement(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network, GRID_CELL_LOCATION* cell) override;
    // The current place goes in by value and the next one comes out separately, so a caller
    // stepping on must feed both the new network and the new cell into the following call.
    LONG GetNextElementLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell,
                           WORD* nextNetwork, GRID_CELL_LOCATION* next) override;
    LONG GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network,
                           GRID_OPERAND_LOCATION* location) override;
    LONG GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network, GRID_OPERAND_LOCATION location,
                           WORD* nextNetwork, GRID_OPERAND_LOCATION* next) override;
    LONG GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                               GRID_OPERAND_LOCATION* location) override;
    // Unlike GetNextOperandLoc, this has no network result: the step stays in the network passed
    // in.
    LONG GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                               GRID_OPERAND_LOCATION* next) override;
    // The changed rectangle has the type PEGraphicsCursor::SetChangedRect records, and newCell the
    // type SetCursorCell takes.
    LONG SetElementInst(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, WORD instruction, WORD variant,
                        LONG editMode, GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) override;
    LONG CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instruction, WORD variant,
                            LONG editMode, int* possible) override;
    // The cell is passed by reference and may come back different; keep a copy if the old position
    // is still needed. CopyElement takes it by value and cannot move it.
    LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) override;
    LONG CutElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) override;
    LONG CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell) override;
    LONG PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, LONG editMode,
                      GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) override;
    LONG DeleteSelection(const Pd_ID& pou, GRID_RECTANGLE rect) override;
    // Row and column are bytes, so a wider value is cut without an error: 256 arrives as 0.
    LONG InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column) override;
    LONG DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column) override;
    LONG InsertColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column) override;
    LONG DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column) override;
    LONG CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* canSet,
                           int* canDelete) override;
    LONG SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical,
                     GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) override;
    LONG DeleteVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical) override;
    LONG UnforceOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location) override;
    LONG DebugProperties(int which, const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location) override;
    // A pin is named by cell and alignment together; both results are needed to continue with
    // GetNextInstTick.
    LONG GetClosestInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* tick,
                            GRID_ALIGN* align) override;
    LONG GetNextInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                         GRID_CELL_LOCATION* next, GRID_ALIGN* nextAlign) override;
    LONG IsModifiableTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                          int* modifiable) override;
    LONG CanToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align, int* first,
                       int* second) override;
    LONG ToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE tick,
                    GRID_ALIGN align) override;
    LONG CanAddRemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int& canAdd,
                                    int& canRemove) override;
    LONG AddInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                           GRID_RECTANGLE* changed) override;
    LONG RemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                              GRID_RECTANGLE* changed) override;
    LONG IsValidNet(const Pd_ID& pou, WORD network, int& valid) override;
    LONG ColorStatus() override;
    LONG IsElementOnClipboard(int& available, LONG& clipType) override;
    LONG Undo(const Pd_ID& pou, PE_UNDO_PLACE& place) override;
    LONG IsUndoAvailable(const Pd_ID& pou, int& available) override;
    // Walk the tree from this root: TreeGetCount gives the number of children, TreeGetAt turns an
    // index into a child node, and that node goes into the same calls for the next level.
    LONG TreeGetInstRoot(unsigned long& root) override;
    LONG TreeGetCount(unsigned long node, int& count) override;
    LONG TreeGetAt(unsigned long node, int index, unsigned long& child) override;
    LONG TreeGetId(unsigned long node, Pd_ID& id) override;
    LONG TreeGetName(unsigned long node, CString& name) override;
    LONG TreeGetType(unsigned long node, LONG& type) override;
    BOOL IsProgramStatusOn() override;
    BOOL IsExecutionStatusOn() override;
    BOOL IsAnyStatusOn() override;
    // The answer is in run, not in the returned LONG.
    LONG IsPlcInRunMode(int& run) override;
    // Here the LONG is the mode itself, the type SetElementInst, CanDropInstruction and
    // PasteElement take as editMode.
    LONG GetEditMode() override;
    int GetLanguage() override;
    void ReportError(UINT textId, LONG status) override;
    void RefreshOpenEditors() override;
};
