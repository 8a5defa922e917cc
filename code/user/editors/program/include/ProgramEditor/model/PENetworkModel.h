// PENetworkModel: the narrow road from the LAD/FBD network controls to the project model and
// the shell: the GRID_, FBD_, POU_, TAB_ and TREE_ calls they make, and the few shell queries
// (program status, edit mode, language) and the error report. The program installs the
// executive's form; tests install fakes that fail or record on demand.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <ExecgateInterfaces/GridRecords.h>
#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>

// One operand as the network controls read it: its three texts (symbol, address, literal or
// status value) and its two flag words.
struct PE_OPERAND
{
    CString symbol;
    CString address;
    CString value;
    DWORD flags = 0;
    DWORD flags2 = 0;
};

// A place that an undo reverted: the network, the cell and the kind of change.
struct PE_UNDO_PLACE
{
    LONG network = -1;
    LONG row = 0;
    LONG column = 0;
    LONG event = 0;
};

class PENetworkModel
{
public:
    virtual ~PENetworkModel() = default;

    // Ladder and FBD networks.
    virtual LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* rows, BYTE* columns, BYTE* drawColumns) = 0;
    virtual LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) = 0;
    virtual LONG SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect) = 0;
    virtual LONG GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId) = 0;
    virtual LONG IsOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, int* isOperand) = 0;
    virtual LONG GetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, PE_OPERAND& operand) = 0;
    virtual LONG GetOperandFlags(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& flags,
                                 DWORD& flags2) = 0;
    virtual LONG GetOperandDataType(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& mask) = 0;
    virtual LONG SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const char* text) = 0;
    virtual LONG GetClosestElement(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network, GRID_CELL_LOCATION* cell) = 0;
    virtual LONG GetNextElementLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell,
                                   WORD* nextNetwork, GRID_CELL_LOCATION* next) = 0;
    virtual LONG GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network,
                                   GRID_OPERAND_LOCATION* location) = 0;
    virtual LONG GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network, GRID_OPERAND_LOCATION location,
                                   WORD* nextNetwork, GRID_OPERAND_LOCATION* next) = 0;
    virtual LONG GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                       GRID_OPERAND_LOCATION* location) = 0;
    virtual LONG GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                                       GRID_OPERAND_LOCATION* next) = 0;
    virtual LONG SetElementInst(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, WORD instruction,
                                WORD variant, LONG editMode, GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) = 0;
    virtual LONG CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instruction,
                                    WORD variant, LONG editMode, int* possible) = 0;
    virtual LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) = 0;
    virtual LONG CutElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) = 0;
    virtual LONG CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell) = 0;
    virtual LONG PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, LONG editMode,
                              GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) = 0;
    virtual LONG DeleteSelection(const Pd_ID& pou, GRID_RECTANGLE rect) = 0;
    virtual LONG InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column) = 0;
    virtual LONG DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column) = 0;
    virtual LONG InsertColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column) = 0;
    virtual LONG DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column) = 0;
    virtual LONG CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* canSet,
                                   int* canDelete) = 0;
    virtual LONG SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical,
                             GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) = 0;
    virtual LONG DeleteVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical) = 0;
    virtual LONG UnforceOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location) = 0;
    virtual LONG DebugProperties(int which, const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location) = 0;

    // FBD boxes and pins.
    virtual LONG GetClosestInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* tick,
                                    GRID_ALIGN* align) = 0;
    virtual LONG GetNextInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                                 GRID_CELL_LOCATION* next, GRID_ALIGN* nextAlign) = 0;
    virtual LONG IsModifiableTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                                  int* modifiable) = 0;
    virtual LONG CanToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align, int* first,
                               int* second) = 0;
    virtual LONG ToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE tick,
                            GRID_ALIGN align) = 0;
    virtual LONG CanAddRemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int& canAdd,
                                            int& canRemove) = 0;
    virtual LONG AddInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                                   GRID_RECTANGLE* changed) = 0;
    virtual LONG RemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                      GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed) = 0;

    // Program units, undo and the clipboard.
    virtual LONG IsValidNet(const Pd_ID& pou, WORD network, int& valid) = 0;
    virtual LONG ColorStatus() = 0;
    virtual LONG IsElementOnClipboard(int& available, LONG& clipType) = 0;
    virtual LONG Undo(const Pd_ID& pou, PE_UNDO_PLACE& place) = 0;
    virtual LONG IsUndoAvailable(const Pd_ID& pou, int& available) = 0;

    // The instruction tree.
    virtual LONG TreeGetInstRoot(unsigned long& root) = 0;
    virtual LONG TreeGetCount(unsigned long node, int& count) = 0;
    virtual LONG TreeGetAt(unsigned long node, int index, unsigned long& child) = 0;
    virtual LONG TreeGetId(unsigned long node, Pd_ID& id) = 0;
    virtual LONG TreeGetName(unsigned long node, CString& name) = 0;
    virtual LONG TreeGetType(unsigned long node, LONG& type) = 0;

    // Shell state.
    virtual BOOL IsProgramStatusOn() = 0;
    virtual BOOL IsExecutionStatusOn() = 0;
    virtual BOOL IsAnyStatusOn() = 0;
    virtual LONG IsPlcInRunMode(int& run) = 0;
    virtual LONG GetEditMode() = 0;
    // 1 FBD, 2 LAD, 6 STL.
    virtual int GetLanguage() = 0;
    // Shows the failure of a model call: the message text of the id with the status code.
    virtual void ReportError(UINT textId, LONG status) = 0;
    // Asks the main window to refresh the open editors (message 0xA006).
    virtual void RefreshOpenEditors() = 0;
};

// The model the controls use: the installed one, else the executive's.
PENetworkModel& PEModel();
// Installs a model (not owned; null returns to the executive's) and answers the previous one.
PENetworkModel* PESetModel(PENetworkModel* pModel);
// The executive's form of the model (defined beside the executive calls).
PENetworkModel& PEExecutiveModel();
