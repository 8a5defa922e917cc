// PdSymbolEditorView and PdSymGridData: the grid of one symbol table: an overlap and an unused
// indicator, the symbol name, its address, its data type and a comment per row, read and
// written one cell at a time through the executive's symbol-table functions; row operations
// go to the model as rectangles and the view re-reads what changed.
#pragma once

#include <EditorFramework/PdGridView.h>
#include <TableEditors/symbols/PdSymbolAccess.h>

#include <unordered_map>

class PdSymbolEditorView;

class PdSymGridData final : public PdGridData
{
public:
    PdSymGridData(PdSymbolEditorView* pView, const Pd_ID& id);
    Pd_ID m_TableId;

    int IsCellEditable(int nRow, int nCol) override;
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override;
    // Forgets the rows read so far (after every change of the table).
    void Invalidate() { m_rows.clear(); }
    // The table's type as the model resolves it: 3000 user, 3001 read only, 3002 system.
    Pd_IDType GetTableType() const { return m_TableId.type; }

private:
    const SYM_ELEMENT* Row(int nRow);
    PdSymbolEditorView* m_pView;
    std::unordered_map<int, SYM_ELEMENT> m_rows;
};

class PdSymbolEditorView final : public PdGridView
{
public:
    PdSymbolEditorView();
    ~PdSymbolEditorView() override;

    int m_bShowDataType = 0;
    int m_nNextNameOrder = 0;
    int m_nNextAddressOrder = 2;

    void SetTableId(const Pd_ID& id);
    const Pd_ID& GetTableId() const { return m_TableId; }
    WORD GetTableOffset();
    // The model's rectangle of the selection; FALSE when nothing is selected.
    BOOL GetSelectionRect(PdSymRect& rect);
    int InsertRowsAt(int nRow, int nCount);
    void Sort(int nOrder);
    PdSymGridData* GetSymData() const { return static_cast<PdSymGridData*>(m_pData.get()); }
    BOOL IsUserTable() const { return m_TableId.type == 3000; }
    // The tool tip of a cell (row 0 is the header): the texts of the overlap and the unused
    // mark where the cell shows one; empty elsewhere.
    CString GetCellToolTip(int nRow, int nCol);

    // PdGridView.
    UINT GetContextMenuId() override { return 3631; }
    int GetColumnWidthKey() override { return 2; }
    int GetFindKind() override { return 3; }
    UINT GetHelpContextBase() override { return 24010; }
    int GetColumnCount() override { return 6; }
    int GetDisplayColumn(int nCol) override;
    void CreateGridData() override;
    int GetHeaderFontIndex() override { return 22; }
    int GetCellFontIndex() override { return 23; }
    int GetCurrentRowFillColorIndex() override { return 64; }
    int GetCurrentRowTextColorIndex() override { return 83; }
    int GetDefaultColumnWidth(int nCol) override;
    int GetMinColumnWidth(int nCol) override { return nCol <= 2 ? 25 : 75; }
    int GetRulerLineColorIndex() override { return 65; }
    int GetRulerFillColorIndex() override { return 61; }
    int GetCellTextLimit(int nCol) override;
    int DeleteSelection() override;
    BOOL OnGridKey(UINT nChar, UINT nFlags) override;
    void OnHeaderClick(int nCol, BOOL bRight) override;
    void OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
    void OnViewSetFocus(CWnd* pOldWnd) override;
    BOOL OnDocumentHint(LPARAM lHint) override;
    Pd_ID GetObjectId() override { return m_TableId; }
    void GetPrintTitle(CString& title) override;
    void OnInitialUpdate() override;

    // The commands (bound in the constructor) as operations of their own.
    void OnInsertRow();
    void OnDeleteRow();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnUndo();

private:
    // Refreshes the grid from the model (row count, hidden columns); 0 after a failure.
    int Refresh();
    void SetCurrent(int nRow, int nCol);
    void AppendRowAndMove(int nCol);
    BOOL GridHasFocus() const;
    BOOL EditorHasSelection() const;
    void BindCommands();
    void Report(LONG status, UINT nTextId = 10987);

    Pd_ID m_TableId;
};
