// PdCellDataManager: the common base of the ladder and block-diagram network managers: one
// open network as a grid of cells, the abort path of every failed edit, and the edits and
// queries that work alike in both languages.
#pragma once

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/GridTypes.h>
#include <Datawarden/network/PdGridManager.h>
#include <Ifaceset/codec/COperand.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Objkeep/PdObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <com/ComPtr.h>

#include <memory>
#include <vector>

class CBaseOperand;
class PdOperandList;

// The grid is a cache of the model: every edit writes each changed cell at once through
// the language's object manager inside one undo transaction, and any failure drops the grid
// (the abort path) so that the next operation reloads it. The managers run on the
// user-interface thread only.
class PdCellDataManager
{
public:
    PdCellDataManager();
    PdCellDataManager(const PdCellDataManager&) = delete;
    PdCellDataManager& operator=(const PdCellDataManager&) = delete;
    // Not virtual: the derived managers are static objects destroyed as themselves.
    ~PdCellDataManager();

    // Drops the open network and makes the next opening start afresh.
    LONG CloseCurrentNetwork();
    // While program status is shown every edit is refused with the manager's refusal code.
    LONG StatusOn();
    LONG StatusOff();
    int IsStatusOn() const { return m_bStatusOn; }

    // Removes the whole vertical line through a cell; with bTransaction the operation opens
    // the network and records its own undo transaction.
    LONG DeleteVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int bTransaction);
    // Deletes every cell of the rectangle's cell range in the open network.
    LONG DeleteSelection(const Pd_ID& pou, GRID_RECTANGLE rectangle);
    LONG InsertColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column, WORD count);
    LONG GetClosestElement(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG GetNextElement(const Pd_ID& pou, GRID_RECTANGLE rectangle, WORD network, GRID_CELL_LOCATION cell,
                        WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG GetPOUDimensions(const Pd_ID& pou, BYTE* pColumns);
    LONG GetElementInstID(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD* pInstId, WORD* pSubId);
    LONG GetMainCellLocation(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell);
    // The formal parameter of an instruction's signature; the caller owns the one reference
    // that *ppParameter carries.
    LONG GetFormalParameterOfInstruction(WORD instId, WORD subId, WORD index, ISigZelParameter** ppParameter);

    virtual LONG CloseNetwork();
    virtual LONG CutElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell);
    virtual LONG CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell) = 0;
    virtual LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) = 0;
    virtual LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* pRows, BYTE* pColumns,
                                      BYTE* pDisplayColumns, int bOpen) = 0;

    // The grid element at a cell, or null.
    PdGridMatrixElement* GetElement(BYTE row, BYTE column) const { return m_Grid(row, column); }
    const PdGridManager& GetGrid() const { return m_Grid; }
    int IsNetworkOpenFlag() const { return m_bNetworkOpen; }

protected:
    // The derived manager's private operations, reached through these slots.
    virtual LONG InsertColumn(int column, int count, BYTE rows, BYTE columns) = 0;
    // Rows and columns in use (MeasureGrid).
    virtual LONG GetNetworkDimensions(BYTE& rows, BYTE& columns);
    // Drops the open operand set.
    virtual LONG CloseOperands(int unused);
    virtual LONG UpdatePowerFlow() = 0;
    virtual LONG OpenNetwork(const Pd_ID& pou, WORD network) = 0;
    virtual LONG GetInstCell(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& mainCell) = 0;
    virtual LONG GetOperandNumber(GRID_OPERAND_LOCATION location, GRID_CELL_LOCATION mainCell, WORD& number,
                                  GRID_ALIGN& side) = 0;

    // Rolls back (with bRollback) and drops the grid; returns the code, or 0xE0000AF3 for
    // a code that is no failure.
    LONG AbortFunction(LONG code, int bRollback);
    // Runs a public operation's body: a thrown code or an exhausted memory takes the abort
    // path, rolling back what an open transaction recorded.
    template <class F> LONG Guarded(F&& body);

    // Opens the network for an edit: a network of another language is not opened, and an
    // edit of it is refused (0xE0000AF2) instead of reaching the network opened before.
    LONG OpenEditable(const Pd_ID& pou, WORD network)
    {
        const LONG status = OpenNetwork(pou, network);
        if (status < 0)
            return status;
        return m_bNetworkOpen && m_CurrentPou.type == pou.type && m_CurrentPou.offset == pou.offset &&
                       m_nCurrentNetwork == network
                   ? 0
                   : SC_DW_LANGUAGE;
    }
    LONG IsNetworkEmpty(const Pd_ID& pou, WORD network, int* pEmpty);
    // Loads a network of the language from the object manager that keeps its cells into the
    // grid and makes it the open network; a network that is not one of the language stays
    // closed (0).
    LONG LoadNetworkGrid(const Pd_ID& pou, WORD network, LANGUAGE language, const PdObjMgr& cells);
    static int CellIsEmpty(const PdGridMatrixElement* pElement)
    {
        return pElement == nullptr || pElement->IsCellEmpty() ? 1 : 0;
    }
    int IsRowEmpty(BYTE row) const;
    static void ClearElement(PdGridMatrixElement* pElement)
    {
        if (pElement != nullptr)
            pElement->Clear();
    }
    void ClearInstArray();
    LONG GetSpineTop(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& top) const;
    LONG GetSpineBottom(GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& bottom) const;
    LONG DeleteElementAndOperands(BYTE row, BYTE column);
    LONG DeleteAndRetainVertical(BYTE row, BYTE column);
    LONG DeleteLooseVerticals(BYTE firstRow, BYTE firstColumn, BYTE lastRow, BYTE lastColumn);
    LONG CanInsertColumns(int column, int count, int rows, int columns);
    LONG InsertInstColumn(BYTE column, BYTE count);
    LONG CanExpandBox(BYTE row, BYTE column, BYTE count, int& bCan) const;
    LONG ExpandBox(BYTE row, BYTE column, BYTE count);
    LONG CreateInitialOperand(ISigZelParameter* pParameter, COperand& operand, int& bPowerFlow);
    LONG CreateAndStoreOperands(BYTE row, BYTE column, ISigZelSignature* pSignature);
    LONG ValidatePOUCall(ISigZelSignature* pSignature, const PdOperandList* pOperands, LANGUAGE language,
                         BYTE powerFlowPins);

    // Shared helpers of both managers.
    // Rows and columns in use: one more than the largest row and column holding a cell.
    void MeasureGrid(BYTE& rows, BYTE& columns) const;
    // Opens the operand set as a copy of a cell's operand list (null: an empty set); an empty
    // slot of the list stays empty.
    void TakeOperands(PdOperandList* pList, bool bContactOrCoil = false);
    // The edit path of the current unit and network, with a cell when given.
    EDT_PATH EditPath(int row = 0, int column = 0) const;
    LONG RecordOn(const EDT_PATH& path, EDT_UNDO_EVENT event);
    LONG RecordOff();
    // Stores a grid cell's record in the model, or deletes the cell from grid and model when
    // it carries nothing (graphic 0, no vertical).
    LONG StoreOrDeleteCell(BYTE row, BYTE column);
    LONG StoreGridCell(BYTE row, BYTE column);
    // The signature of an instruction; a subroutine call takes its subroutine's.
    static LONG GetSignature(WORD instId, WORD subId, CComPtr<ISigZelSignature>& signature);
    static int IsPowerFlowMask(DWORD dataTypes) { return (dataTypes & 0x80000000u) != 0 ? 1 : 0; }
    // The subroutine call at a cell of the open network checked against its subroutine's
    // current interface: 0, 0xA00007D2 when the box's name is no symbol, 0xA0000274 when it
    // names no subroutine or the call no longer fits it; other failures unchanged.
    LONG ValidateCallAt(BYTE row, BYTE column);
    // Under program status an operand whose parameter has no status format takes the literal
    // type that the overloaded instruction takes from the cell's operands; SC_DW_GRID when
    // that cannot be determined. Without status, or with a format, nothing changes.
    LONG StatusLiteralType(BYTE row, BYTE column, WORD instId, eSIGZel_LITERAL_TYPE& literalType);

    PdPouObjMgr m_PouMgr{TRUE};
    PdObjMgr* m_pObjMgr = nullptr;
    PdGridManager m_Grid;
    PdGridMatrixElement* m_apInst[GRID_MAX_ROWS][GRID_MAX_COLUMNS] = {};
    LONG m_nStatusCode = 0;
    // What an argument out of range answers: the manager's own code.
    LONG m_nRangeCode = SC_DW_RANGE;

    PdGridMatrixElement* m_pEmptyCell = nullptr;
    PdGridMatrixElement* m_pHorizontal = nullptr;
    PdGridMatrixElement* m_pPowerRequired = nullptr;
    PdGridMatrixElement* m_pPowerOptional = nullptr;
    PdGridMatrixElement* m_pCoil = nullptr;
    PdGridMatrixElement* m_pContact = nullptr;
    PdGridMatrixElement* m_pBoxBody = nullptr;
    PdGridMatrixElement* m_pBoxTop = nullptr;
    PdGridMatrixElement* m_pBoxTemplate = nullptr;

    Pd_ID m_CurrentPou;
    WORD m_nCurrentNetwork = 0;
    int m_bOperandsOpen = 0;
    int m_bNetworkOpen = 0;
    int m_bStatusOn = 0;
    int m_bReopen = 1;
    std::vector<std::unique_ptr<COperand>> m_apOperands;
    std::vector<CBaseOperand*> m_apBaseOperands;

private:
    LONG ScanForElement(const Pd_ID& pou, const GRID_RECTANGLE& rectangle, WORD firstNetwork, int firstRow,
                        int firstColumn, const GRID_CELL_LOCATION* pAfter, WORD* pNetwork, GRID_CELL_LOCATION* pCell);
    LONG WalkLooseLine(BYTE row, BYTE column, int direction);
};

template <class F> LONG PdCellDataManager::Guarded(F&& body)
{
    const LONG status = ZelCatchStatus(std::forward<F>(body));
    if (status >= 0 || (m_pObjMgr == nullptr || !m_pObjMgr->IsRecording()))
        return status;
    // A thrown code reached here with a transaction still open: roll it back.
    return AbortFunction(status, 1);
}
