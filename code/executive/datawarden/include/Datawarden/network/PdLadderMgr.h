// PdLadderMgr: the ladder network manager (g_LadderMgr): opening a ladder network into the
// grid, placement rules, creation and replacement of contacts, coils and boxes, rows,
// columns, verticals and deletion, operands, cursor navigation, power flow and the element
// clipboard.
#pragma once

#include <Datawarden/network/PdCellDataManager.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Signserver/SigZelTypes.h>
#include <Sysbase/code/PdOperandList.h>

class PdLadderMgr final : public PdCellDataManager
{
public:
    PdLadderMgr();
    ~PdLadderMgr();

    using PdCellDataManager::GetElement;
    using PdCellDataManager::GetNetworkDimensions;
    using PdCellDataManager::InsertColumn;

    // Network (opening, dimensions, subroutine-call refresh).
    LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* pRows, BYTE* pColumns, BYTE* pDisplayColumns,
                              int bOpen) override;
    LONG OpenPOU(const Pd_ID& pou, WORD network);

    // Placement and creation.
    LONG CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId,
                            Pd_EDIT_MODE mode, int* pCanDrop);
    LONG SetElementInst(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                        Pd_EDIT_MODE mode, GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle,
                        int bKeepTransaction, int bLanguage);

    // Rows, columns, verticals and deletion.
    LONG DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord);
    LONG InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count);
    LONG DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count, int bRecord);
    LONG SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction,
                     GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle);
    LONG CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* pCanSet, int* pHasVertical);
    LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) override;

    // Operands.
    LONG IsOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, int* pIsOperand);
    LONG GetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, COperand& operand,
                    CBaseOperand*& pBaseOperand, OPERAND_FLAGS* pFlags, eSIGZel_LITERAL_TYPE& literalType);
    LONG SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, COperand operand);
    // Before a typed operand is stored: SC_OPERAND_REFUSED when the parameter at the location
    // does not take it, 0 otherwise (the position itself is checked by SetOperand).
    LONG CheckOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const COperand& operand);
    LONG StoreOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION mainCell, WORD number, COperand operand);
    LONG GetOperandDataType(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& dataTypes);
    LONG GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId);
    // The current project's diagnostic view of the operand (LAD); the project's answer.
    LONG DebugProperties(LONG initialView, const Pd_ID& pou, WORD network, const GRID_OPERAND_LOCATION& location) const;

    // Cursor and operand navigation.
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, PdGridMatrixElement* pElement);
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* pRecord);
    LONG SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle, int bOpen);
    LONG SizeVisibleRectangle(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                              GRID_RECTANGLE* pRectangle, int bOpen);
    LONG GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork,
                           GRID_OPERAND_LOCATION* pLocation);
    LONG GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network, GRID_OPERAND_LOCATION current,
                           WORD* pNetwork, GRID_OPERAND_LOCATION* pLocation);
    LONG GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                               GRID_OPERAND_LOCATION* pLocation, int bCheckCall);
    LONG GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION current,
                               GRID_OPERAND_LOCATION* pLocation);

    // Element clipboard ("Pd LAD ELEMENT").
    LONG CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell) override;
    LONG PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION target, Pd_EDIT_MODE mode,
                      GRID_CELL_LOCATION* pCursor, GRID_RECTANGLE* pRectangle);

private:
    // SC_OPERAND_REFUSED when the instruction's parameter at the number does not take the
    // operand (an address of another size or area, a constant where it takes none); 0 else.
    LONG RefuseUntakenOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION mainCell, WORD number,
                              const COperand& operand);

    // Slots of the base.
    LONG InsertColumn(int column, int count, BYTE rows, BYTE columns) override;
    LONG UpdatePowerFlow() override;
    LONG OpenNetwork(const Pd_ID& pou, WORD network) override;
    LONG GetInstCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell) override;
    LONG GetOperandNumber(GRID_OPERAND_LOCATION location, GRID_CELL_LOCATION mainCell, WORD& number,
                          GRID_ALIGN& side) override;

    LONG CreatePrototypes();
    LONG OpenOperands(const Pd_ID& pou, WORD network, BYTE row, BYTE column);
    LAD_CELL_BLOCKED GetCellBlock(int row, int column) const;
    int CellHasRightConnection(BYTE row, BYTE column) const;
    int CellHasLeftConnection(BYTE row, BYTE column) const;
    int IsNetworkOpen(const Pd_ID& pou, WORD network) const;
    static int RowHasRightPin(const PdGridMatrixElement& element, int region);
    static int RowHasLeftPin(const PdGridMatrixElement& element, int region);

    // Power flow.
    LONG ApplyPowerFlow(int row, int column, int bRequired);
    LONG ExtendPowerFlow(GRID_CELL_LOCATION cell, int bSingle);
    static int InstructionRequiresPowerFlow(WORD instId) { return instId >= 200 && instId <= 207 ? 1 : 0; }

    // Placement checks.
    LONG CanPlaceContact(int row, int column);
    LONG CanPlaceCoil(BYTE row, BYTE column);
    LONG CanPlaceBox(BYTE row, BYTE& column, int bPowerFlowOut, WORD instId);
    LONG ComputeCellsNeeded(ISigZelSignature* pSignature, BYTE& powerFlowInputs, BYTE& powerFlowOutput,
                            LONG& operandInputs, LONG& operandOutputs, BYTE& cells, GRID_CELL_LINE& bottomLine);
    LONG CompareBoxSignatures(ISigZelSignature* pFirst, ISigZelSignature* pSecond, int& bSame);
    static int InstructionHasSignature(WORD instId) { return instId > 4 ? 1 : 0; }
    LONG InstructionIsLegal(BYTE row, BYTE column, BYTE powerFlowRows);
    int IsColumnEmpty(BYTE column) const;
    int HasSlackColumn(BYTE row, BYTE startColumn, BYTE& slackColumn, int bFlag) const;
    int NewRowWouldBeEmpty(BYTE row, BYTE column) const;
    LAD_ROW_STATUS GetRowStatus(BYTE row, BYTE column) const;

    // Creation.
    LONG CreateInstruction(const Pd_ID& pou, GRID_CELL_LOCATION& target, WORD instId, WORD subId,
                           GRID_CELL_LOCATION* pCursor);
    LONG CreateHorizontal(const Pd_ID& pou, GRID_CELL_LOCATION target);
    LONG CreateContact(const Pd_ID& pou, GRID_CELL_LOCATION target, WORD instId, WORD subId,
                       ISigZelSignature* pSignature, const CString& mnemonic);
    LONG CreateCoil(const Pd_ID& pou, GRID_CELL_LOCATION& target, WORD instId, WORD subId, ISigZelSignature* pSignature,
                    const CString& mnemonic);
    LONG CreateBox(GRID_CELL_LOCATION& target, WORD instId, WORD subId, ISigZelSignature* pSignature,
                   const CString& title, GRID_CELL_LOCATION* pCursor);
    LONG CreateBoxParameter(ISigZelParameter* pParameter, int index, WORD instId, PdGridMatrixElement* pCell,
                            GRID_CELL_LOCATION top, GRID_CELL_LOCATION bottom, GRID_OPERAND_LOCATION& current,
                            GRID_OPERAND_LOCATION& next, GRID_ALIGN& side);
    LONG FinishSimpleElement(GRID_CELL_LOCATION target, ISigZelSignature* pSignature, int bContact, int bFlag);
    LONG MergeElement(GRID_CELL_LOCATION cell, ISigZelSignature* pSignature);
    LONG MergeBox(GRID_CELL_LOCATION top, ISigZelSignature* pSignature);
    void UpdateCursor(GRID_CELL_LOCATION* pCursor, GRID_GRAPHIC graphic, WORD direction);

    // Grid expansion.
    LONG PrepareArraysForContact(BYTE row, BYTE column, int bFlag);
    LONG PrepareArraysForNonBox(BYTE row, BYTE column, int bFlag);
    LONG PrepareArraysForBox(BYTE row, BYTE& column, BYTE cells, BYTE powerFlowRows, int bPowerFlowOut);
    LONG ExpandArrays(int furtherPowerFlowRows, int operandRows, int top, int column, int& lastRow);
    LONG ExpandFallback(int furtherPowerFlowRows, int operandRows, int top, int column, int& lastRow);
    LONG SlideCells(BYTE row, BYTE firstColumn, BYTE lastColumn, BYTE count);
    LONG Rebound(BYTE row, BYTE column, BYTE count);
    LONG MoveElementAndOperands(BYTE sourceRow, BYTE sourceColumn, BYTE targetRow, BYTE targetColumn);
    LONG InsertInstRow(BYTE row, BYTE count);
    LONG InsertColumns(int column, int count);
    LONG RightSideColumn(int top, int lastRow, int stopRow, int column, LONG refusal);

    // Rows, columns and deletion.
    LONG CanDeleteColumns(int column, int count, int rows);
    LONG InsertRow(int row, int count, BYTE rows, BYTE columns);
    LONG CanInsertRows(int row, int count, int rows, int columns);
    LONG DeleteMultiCellElement(GRID_CELL_LOCATION top);
    LONG EnsureLadder(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell);

    // Replacement.
    LONG ReplaceElement(const Pd_ID& pou, WORD network, BYTE row, BYTE column, const PdGridMatrixElement* pNew);
    LONG ReplaceOperands(BYTE row, BYTE column);
    LONG RefreshOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD number, COperand operand);

    // Operand positions.
    LONG GetDataType(GRID_OPERAND_LOCATION location, DWORD& dataTypes, WORD& number, GRID_ALIGN& side);
    LONG GetInstOperandAtOrNearest(GRID_OPERAND_LOCATION start, GRID_CELL_LOCATION top, GRID_CELL_LOCATION bottom,
                                   GRID_OPERAND_LOCATION* pOut, GRID_ALIGN& side, int& bPowerFlow);
    LONG IncrementInstOperandLocation(GRID_CELL_LOCATION top, GRID_CELL_LOCATION bottom, GRID_OPERAND_LOCATION current,
                                      GRID_OPERAND_LOCATION* pNext, GRID_ALIGN& side);
    LONG GetBoxTopParameterLocation(GRID_CELL_LOCATION top, GRID_OPERAND_LOCATION& location);
    int RegionHasTick(GRID_OPERAND_LOCATION location, GRID_ALIGN side) const;

    // Navigation.
    LONG GetOperandAtOrNearest(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD network,
                               GRID_OPERAND_LOCATION start, WORD* pNetwork, GRID_OPERAND_LOCATION* pOut);
    LONG GetVisibleOperandWithinCellAtOrNearest(GRID_OPERAND_LOCATION location, GRID_OPERAND_LOCATION* pOut,
                                                int bFirstRow, int bLastRow);
    static int RegionIsVisible(const GRID_OPERAND_LOCATION* pLocation, int row0, int row1, int row2);
    LONG SizeCursorOpen(WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* pRectangle);

    PdLadObjMgr* m_pLadObjMgr = nullptr;
    Pd_EDIT_MODE m_eEditMode = PD_EDIT_INSERT;
    int m_aFirstRowVisible[3] = {1, 1, 1};
    int m_aLastRowVisible[3] = {1, 1, 1};
};

// The ladder network manager of the library.
extern PdLadderMgr g_LadderMgr;
