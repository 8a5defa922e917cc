// PdFbdDataMgr: the block-diagram network manager (g_FbdDataMgr): opening an FBD network into
// the grid, cell queries, box creation and placement, rows and columns, deletion, operand
// numbering, blocking resolution, box inputs, negation ticks, power flow and the element
// clipboard ("Pd FBD ELEMENT").
#pragma once

#include <Datawarden/network/PdCellDataManager.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Signserver/SigZelTypes.h>
#include <Sysbase/code/PdOperandList.h>

#include <functional>
#include <utility>
#include <vector>

// What a cell offers on its right side: 0 a wire or vertical end, 1 a Boolean box output,
// 2 nothing, 3 a vertical line passing down its right edge.
using FBD_PROVIDER_TYPE = LONG;
// What a cell takes on its left side: 0 a Boolean signal, 1 nothing, 2 it is a power-flow
// element.
using FBD_CONSUMER_TYPE = LONG;

// Shows the verdict of the FBD network self-check to the user. The program installs one that
// opens a message box; without one the verdict is not shown.
class PdFbdMessages
{
public:
    virtual ~PdFbdMessages() = default;
    virtual void Show(const CString& text) = 0;
};
// Installs the message sink (not owned; null removes it); answers the one installed before.
PdFbdMessages* PdSetFbdMessages(PdFbdMessages* pMessages);

class PdFbdDataMgr final : public PdCellDataManager
{
public:
    PdFbdDataMgr();
    ~PdFbdDataMgr();

    using PdCellDataManager::GetElement;
    using PdCellDataManager::GetNetworkDimensions;
    using PdCellDataManager::InsertColumn;

    // Network.
    LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* pRows, BYTE* pColumns, BYTE* pDisplayColumns,
                              int bOpen) override;
    // The element of a cell for drawing (the empty template for an empty cell); the title of
    // a subroutine call box shows the called unit's current name.
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, PdGridMatrixElement* pElement);
    // The same into the caller's record, which receives the element whatever the result.
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* pRecord);
    // The self-check of a network: every box's operands located, every pin's data type
    // found. With bShowMessage the verdict (with the count of operands present) or an illegal
    // subroutine reference is shown; an illegal reference ends the check with 0.
    LONG ValidateNetwork(const Pd_ID& pou, WORD network, int bShowMessage);
    // Brings the pin names of every subroutine call box of the unit's FBD networks up to date;
    // 0xA0000274 when a call names no program unit (the other boxes are refreshed).
    LONG OpenPOU(const Pd_ID& pou, WORD network);
    LONG GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId);
    // The current project's diagnostic view of the operand (FBD); the project's answer.
    LONG DebugProperties(LONG initialView, const Pd_ID& pou, WORD network, const GRID_OPERAND_LOCATION& location) const;
    // The editor's diagnostic of a cell: 14 flags (see the definition).
    LONG TestCell(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* const apFlags[14]);
    // Reloads the network named by the path after the undo manager undid a transaction.
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event);

    // Creation: a horizontal wire (id 1), the empty box (id 4) or a box of a signature; the
    // target becomes the cell where the element went. bPasted: the element comes from the
    // clipboard (placed as a pasted one, the undo transaction left open for the paste to
    // complete); bConvertLanguage: a network of another language becomes an FBD network first
    // (an undo step of its own), else it is refused; bJoin: wires join the element to its
    // neighbours; bCreateAnew: the AND or OR instruction dropped over a box of its own family
    // makes a new box of the dropped id instead of the box anew with its own inputs; bCheck:
    // the placement is checked (and may move the target). The editor passes 0, 1, 1, 0, 1.
    LONG SetElementInst(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                        Pd_EDIT_MODE mode, GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle, int bPasted,
                        int bConvertLanguage, int bJoin, int bCreateAnew, int bCheck);

    LONG CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId,
                            Pd_EDIT_MODE mode, int* pCanDrop);

    // Rows, columns, verticals and deletion.
    LONG SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction,
                     GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle);
    LONG DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord);
    LONG InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count);
    LONG DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord);
    LONG CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pCanSet, int* pHasVertical);
    LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) override;

    // Box inputs of the AND and OR families.
    LONG CanAddRemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int& bCanAdd,
                                    int& bCanRemove);
    LONG AddInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* pCursor,
                           GRID_RECTANGLE* pRectangle);
    LONG RemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* pCursor,
                              GRID_RECTANGLE* pRectangle);
    static LONG InstructionCanExpand(WORD instId, int bGrow, int& bCan, WORD& newId);

    // Negation and immediate marks of Boolean pins.
    LONG CanToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side, int* pCanNegate,
                       int* pCanImmediate);
    LONG ToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE mark, GRID_ALIGN side);
    // The Boolean pins of a box in walking order (inputs from the top, then outputs): the
    // first one, the one after a pin (wrapping to the first), and whether a pin takes marks.
    LONG GetClosestInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* pCell,
                            GRID_ALIGN* pSide, int bSearch);
    LONG GetNextInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side,
                         GRID_CELL_LOCATION* pCell, GRID_ALIGN* pSide);
    LONG IsModifiableTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side, int* pModifiable);

    // Operands and their cells.
    LONG IsOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pIsOperand);
    LONG GetOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, COperand& operand,
                    CBaseOperand*& pBaseOperand, OPERAND_FLAGS* pFlags, GRID_TICK_TYPE& tick,
                    eSIGZel_LITERAL_TYPE& literalType);
    LONG GetOperandDataType(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, DWORD& dataTypes);
    LONG GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network, GRID_CELL_LOCATION current,
                           WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* pCell,
                               int bValidateCalls);
    LONG GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION current, GRID_CELL_LOCATION* pCell);
    LONG SetOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION location, COperand operand);

    // Extent of an element, and of an element with its operand cells.
    LONG SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle, int bOpen);
    LONG SizeVisibleRectangle(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle,
                              int bOpen);

    // Element clipboard ("Pd FBD ELEMENT").
    LONG CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell) override;
    LONG PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION target, Pd_EDIT_MODE mode,
                      GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle);

    // Cell queries (also used by the tests and the benchmark).
    LONG GetInstCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell) override;
    void GetAllBlocks(BYTE row, BYTE column, int& bBelow, int& bBoxLeft, int& bBoxRight, GRID_TICK_TYPE& leftTick2,
                      GRID_TICK_TYPE& rightTick1);
    LONG GetCellPowerInfo(BYTE row, BYTE column, FBD_PROVIDER_TYPE& provider, FBD_CONSUMER_TYPE& consumer);
    LONG GetOperandLocation(BYTE row, BYTE column, WORD number, GRID_CELL_LOCATION& location);
    // A program-control box that logic feeds has an EN its signature lacks (its first pin):
    // the EN's operand follows the signature's parameters. The index of the EN's operand, or
    // -1 for any other box.
    int ControlEnableIndex(GRID_CELL_LOCATION mainCell) const;
    LONG GetOperandNumber(GRID_OPERAND_LOCATION location, GRID_CELL_LOCATION mainCell, WORD& number,
                          GRID_ALIGN& side) override;
    // Repairs cells squeezed between facing pins in the columns first to last of the open
    // network; the tracked column follows every column inserted at or left of it.
    LONG ResolveBlocking(BYTE first, BYTE last, BYTE& tracked);
    // Passes of the last ResolveBlocking (for the tests).
    int LastBlockingPasses() const { return m_nLastPasses; }

    // The most passes a blocking resolution makes: every pass that changes something inserts
    // a column, rows or moves a box, and a grid of 32 columns has room for fewer changes.
    static constexpr int MaxBlockingPasses = 64;
    // The saved marks of a box: at most 32 pins.
    static constexpr int MaxTicks = 32;

private:
    struct TickSet
    {
        int count = -1;
        GRID_TICK_TYPE ticks[MaxTicks] = {};
        GRID_ALIGN sides[MaxTicks] = {};
    };

    // Slots of the base.
    LONG InsertColumn(int column, int count, BYTE rows, BYTE columns) override;
    LONG UpdatePowerFlow() override;
    LONG OpenNetwork(const Pd_ID& pou, WORD network) override;

    LONG Init();
    LONG EnsureFbd(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell);
    LONG OpenOperands(const Pd_ID& pou, WORD network, BYTE row, BYTE column, int cache);
    int IsNetworkOpen(const Pd_ID& pou, WORD network) const;

    // Queries.
    LONG GetMainCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell);
    LONG GetDataType(BYTE row, BYTE column, BYTE boxColumn, DWORD& dataTypes, WORD& number, GRID_ALIGN& side);
    int IsFunctionBlock(WORD instId, WORD subId) const;
    int CellHasTick(BYTE row, BYTE column, GRID_ALIGN side) const;
    LONG InstructionHasInputs(WORD instId, WORD subId, int& bHasInputs);
    static LONG GetSigProfile(ISigZelSignature* pSignature, int& valueIn, int& powerIn, int& valueOut, int& powerOut);
    static LONG InstructionHasExtendedTop(WORD instId);
    LONG CanPlaceHorizontal(BYTE row, BYTE column, int& operandIndex, GRID_CELL_LOCATION& instCell);
    LONG CanPlaceBox(BYTE& row, BYTE& column, WORD instId, WORD subId, int bPowerIn, int bPowerOut);
    LONG CanPlaceBoxFromClipboard(BYTE& row, BYTE& column, WORD instId, WORD subId, int bPowerIn, int bPowerOut);
    static void GetInstructionPowerFlows(ISigZelSignature* pSignature, WORD instId, int& bPowerIn, int& bPowerOut);
    int IsExtendedTop(BYTE row, BYTE column);
    // The Boolean pins of a box: the box row of each and its side.
    LONG BooleanPins(GRID_CELL_LOCATION mainCell, std::vector<std::pair<GRID_CELL_LOCATION, GRID_ALIGN>>& pins);

    // Adding and removing a box input: the frame both share, around the grid edit of each.
    using InputChange = std::function<LONG(GRID_CELL_LOCATION& inst, GRID_CELL_LOCATION& bottom, WORD newId)>;
    LONG ChangeInputCount(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, bool add,
                          GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle, const InputChange& change);

    // Creation and layout.
    LONG CreateInstruction(GRID_CELL_LOCATION& target, WORD instId, WORD subId, int bJoin, int bPasted, int bCheck);
    LONG JoinBoxes(GRID_CELL_LOCATION location);
    // Draws wires from the nearest signal source on the left to the Boolean inputs of a
    // placed element.
    LONG ExtendPowerFlow(GRID_CELL_LOCATION location, int bNested);
    LONG PlaceWireOverPlaceholder(BYTE row, BYTE column, bool& bPlaced);
    LONG JoinBoxesForward(GRID_CELL_LOCATION location);
    LONG PlaceJoiningWire(BYTE row, BYTE column);
    LONG CreateHorizontal(GRID_CELL_LOCATION target);
    // Makes room for the wire staged at a cell: a wire over a vertical-only or power-flow cell
    // keeps its vertical; in insert mode a box standing there moves one column right.
    LONG PrepareArraysForHorizontal(BYTE row, BYTE column);
    // Makes room for the box staged in one column: columns for vertical lines and a box at
    // the target, the row layout of its Boolean rows (ExpandArrays) and a column for outputs
    // that face a wire. The column follows the box as columns are inserted on its left.
    LONG PrepareArraysForBox(BYTE row, BYTE& column, BYTE rows, BYTE booleanRows, int bPowerIn, int bPowerOut);
    // Lays out the rows of the staged box below its first row: each further Boolean row on a
    // grid row with a signal on its left (the box stretched to reach it), else a compact box
    // with grid rows inserted where its rows would cover a wire.
    LONG ExpandArrays(BYTE furtherBooleanRows, BYTE otherRows, BYTE row, BYTE column, BYTE& lastRow);
    // 1 when a row inserted at the row would carry nothing in any column but the given one.
    int NewRowWouldBeEmpty(BYTE row, BYTE column);
    int IsColumnEmpty(BYTE column) const;
    // Moves the staged box, top to bottom, into the grid.
    LONG MergeBox(GRID_CELL_LOCATION mainCell, ISigZelSignature* pSignature, int bEmptyBox, int bPasted);
    // Moves one staged cell into the grid; its staging slot is empty afterwards.
    LONG MergeElement(GRID_CELL_LOCATION cell, ISigZelSignature* pSignature, int& bTicksCarry, int& bOperandsCarry,
                      int bEmptyBox);
    // After a wire was drawn the cursor moves on in the wire's direction (sub-id 0 rightwards,
    // any other leftwards) when a wire could be drawn there too.
    void UpdateCursor(GRID_CELL_LOCATION* pCursor, GRID_GRAPHIC graphic, WORD subId);
    // A placed subroutine call checked against its subroutine (pin-row count 0: counted from
    // the box): 0, 0xA00007D2 or 0xA0000274.
    LONG InstructionIsLegal(BYTE row, BYTE column, BYTE pinRows);
    LONG MakeRoom(BYTE row, BYTE column, int height);
    LONG PutCell(const PdGridMatrixElement& element, BYTE row, BYTE column);
    // Initial operands for every parameter, power-flow pins included.
    LONG CreateAndStoreOperands(BYTE row, BYTE column, ISigZelSignature* pSignature);
    LONG SecondaryExpansion(BYTE row, BYTE& column, BYTE leftColumn, int& bChanged);
    LONG InsertColumnAt(int column, BYTE& tracked);
    // Rows inserted at a row of a network of the given extent: boxes that the new rows pass
    // through are stretched or moved whole, vertical lines they cut are continued.
    LONG CanInsertRows(int row, int count, int rows, int columns);
    LONG InsertRow(int row, int count, BYTE rows, BYTE columns);
    // Moves a cell with its operands after clearing the destination; a power-flow element
    // moves only its vertical (the power-flow update draws it again).
    LONG MoveElementAndOperands(BYTE fromRow, BYTE fromColumn, BYTE toRow, BYTE toColumn);
    LONG MoveCell(BYTE fromRow, BYTE fromColumn, BYTE toRow, BYTE toColumn);
    LONG DeleteElementPrivate(GRID_CELL_LOCATION& cell);
    // Deletes every row of the box whose main cell is given, giving back the operands it
    // covered; its own operand list is the caller's.
    LONG DeleteMultiCellElement(GRID_CELL_LOCATION mainCell);
    LONG DeleteCoveredOperands(GRID_CELL_LOCATION mainCell);
    LONG DeleteCoveredOperandsForHorizontal(GRID_OPERAND_LOCATION location);
    LONG CreateUncoveredOperands(GRID_CELL_LOCATION mainCell);
    LONG CreateUncoveredOperandsOfThisBox(GRID_CELL_LOCATION mainCell);
    LONG CreateInitialOperandAtLocation(GRID_CELL_LOCATION operandCell, GRID_CELL_LOCATION boxCell, int unused);
    LONG DeleteHorizontal(GRID_CELL_LOCATION cell);
    LONG CleanImmediateTicks(GRID_CELL_LOCATION mainCell);
    LONG CanDeleteRows(int row, int count, int columns);
    // The operand cells of a box in walking order (instance, inputs, outputs), with whether a
    // wire or a box covers each.
    LONG GetOperandAtOrNearest(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD network,
                               GRID_CELL_LOCATION start, WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG OperandCells(GRID_CELL_LOCATION mainCell, std::vector<std::pair<GRID_CELL_LOCATION, int>>& cells);
    LONG CanDeleteColumns(int column, int count, int rows);
    LONG GetLowestInsertRow(GRID_CELL_LOCATION mainCell, BYTE& row);
    LAD_ROW_STATUS GetRowStatus(BYTE row, BYTE column);

    // Inputs, ticks and operands.
    LONG ChangeInstructionId(GRID_CELL_LOCATION cell, WORD newId);
    LONG MoveOperand(GRID_CELL_LOCATION mainCell, WORD instId, WORD source, WORD target);
    LONG StoreOperand(BYTE row, BYTE column, WORD number, const COperand& operand);
    // The cached operands (an empty slot: the default operand) become the operands of a new
    // box at the main cell, each stored with respect to its pin's wiring; the cache stays.
    LONG ReplaceOperands(BYTE row, BYTE column, int cache);
    LONG RefreshOperand(GRID_CELL_LOCATION mainCell, WORD number, COperand operand);
    LONG ToggleTick(GRID_CELL_LOCATION mainCell, GRID_CELL_LOCATION operandCell, GRID_TICK_TYPE mark, int bInside);
    // The box and side of the pin whose operand cell is given; 0 when no pin has it.
    int PinOfOperandCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell, GRID_ALIGN& side);
    // A subroutine call box must still name a valid subroutine for its marks to change
    // (0xA0000203); any other box passes.
    LONG ValidateTickBox(GRID_CELL_LOCATION mainCell);
    LONG PinIsBoolean(GRID_CELL_LOCATION mainCell, GRID_CELL_LOCATION operandCell, int& bBoolean);
    LONG OpenTicks(GRID_CELL_LOCATION cell, int set);
    void CloseTicks(int set);
    LONG ReplaceTicks(GRID_CELL_LOCATION mainCell, const GRID_TICK_TYPE* pTicks, const GRID_ALIGN* pSides, int count);
    LONG CanCopyBox(GRID_CELL_LOCATION mainCell);
    static LONG CompareBoxSignatures(ISigZelSignature* pFirst, ISigZelSignature* pSecond, int& bSame);

    PdFbdObjMgr* m_pFbdObjMgr = nullptr;
    PdGridMatrixElement* m_pBoxPin = nullptr;
    PdGridMatrixElement* m_pPowerFlow = nullptr;
    PdGridMatrixElement* m_pEmptyTitle = nullptr;
    PdGridMatrixElement* m_pEnEno = nullptr;
    COperand* m_pDefaultOperand = nullptr;
    Pd_EDIT_MODE m_eEditMode = PD_EDIT_INSERT;
    TickSet m_aTickSets[2];
    GRID_TICK_TYPE m_nPastedTick1 = 0;
    GRID_TICK_TYPE m_nPastedTick2 = 0;
    int m_nLastPasses = 0;
};

// The block-diagram network manager of the library.
extern PdFbdDataMgr g_FbdDataMgr;
