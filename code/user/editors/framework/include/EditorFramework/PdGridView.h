// PdGridView and PdGridData: the common grid view of the table editors (one per tab) and its
// cell data. The data object is the grid's cell store: it answers each cell from the model
// when the cell is painted or edited, so only the rows on screen are ever built. The view adds
// column widths that fill the printed page and persist, the keyboard and mouse conventions,
// text drag and drop, the context menu, the cell position in the status bar, find hooks, tab
// navigation and printing by rows.
#pragma once

#include <Controls/PdGridData.h>
#include <Controls/PdListControl.h>
#include <EditorFramework/PERulerCtrl.h>
#include <PrintView/PdView.h>
#include <ui/windows/CDocView.h>
#include <ui/controls/CZelGrid.h>
#include <ui/services/ZelDragDrop.h>

class PdGridView;
class PdPrintOptions;

// Test aids on a grid's cells (commands 33381 and 33382 while "TestingClipboard" is set):
// every cell of rows 0 to the row count and columns 0 to the column count, tab-separated,
// one line per row ending in a line feed. The values as the cells show them:
CString PdGridCopyValuesToClipboard(const CZelGrid& grid);
// One code per cell, the first rule that matches: "1" text in named colour 19; with the mark
// (user flag 1) "2" for marking colour 20, "3" for 21, else "0"; "4" user flag 2, "5" flag
// 8, "6" flag 4, "7" flag 16, "8" flag 32; otherwise "0".
CString PdGridCopyStylesToClipboard(const CZelGrid& grid);
// The code of one cell style (the rules above).
char PdGridStyleCode(const CZelGridStyle& style);
// Puts the text on the clipboard; a failure says so in a message box. Both copy functions
// end here and answer the text they put.
BOOL PdGridPutTextOnClipboard(const CString& text);

// Control ids of the cell controls every table grid registers.
inline constexpr UINT PD_CTRL_ICON_EDIT = 33302;
inline constexpr UINT PD_CTRL_AUTOCOMPLETE = 33391;

// The grid core of a view: hands its events to the view.
class PdGridCore final : public CZelGrid
{
public:
    explicit PdGridCore(PdGridView* pView) : m_pView(pView) {}
    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
    void OnEditorCreated(int nRow, int nCol, QWidget* pEditor) override;
    BOOL OnStartEditing(int nRow, int nCol) override;
    void OnEndEditing(int nRow, int nCol) override;
    void OnCurrentCellChanged(int nRow, int nCol) override;
    void OnHeaderClick(int nCol, BOOL bRight) override;
    void OnColWidthDragged(int nCol, int nWidth) override;
    void OnTextNotInCodePage(int nRow, int nCol) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    PdGridView* m_pView;
};

// The drop target of a grid view's cells: every drag event goes to the view.
class PdGridDropTarget final : public COleDropTarget
{
public:
    explicit PdGridDropTarget(PdGridView* pView) : m_pView(pView) {}
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

private:
    PdGridView* m_pView;
};

class PdGridView : public CView, public PdView
{
public:
    PdGridView();
    ~PdGridView() override;

    std::unique_ptr<PdGridData> m_pData;
    std::vector<int> m_PageFirstRows;
    std::vector<int> m_PageLastRows;
    // Registered with the grid on the first initial update: a symbol or operand dragged
    // within the program is dropped on a cell as its text.
    PdGridDropTarget m_DropTarget{this};
    int m_bInitialized = 0;
    int m_bDragOver = 0;
    int m_bCellChanged = 0;

    PdGridCore& GetGrid() { return m_grid; }
    // Whether the desktop's text fits the project's code page, as a paste into the table needs;
    // when it does not, the user is told why (as for a letter typed into a cell).
    BOOL ClipboardTextFitsCodePage();

    // Virtual operations in slot order.
    virtual int GetDataState() { return m_pData ? m_pData->GetDataState() : 0; }
    virtual int GetRulerOffset() { return 0; }
    virtual UINT GetContextMenuId() { return 0; }
    virtual int GetColumnWidthKey() { return 8; }
    virtual int GetFindKind() { return 0; }
    virtual UINT GetHelpContextBase() { return 0; }
    virtual int GetColumnCount() { return 0; }
    virtual int GetDisplayColumn(int nCol) { return nCol; }
    virtual void CreateGridData() {}
    virtual int GetHeaderFontIndex() { return 0; }
    virtual int GetCellFontIndex() { return 0; }
    virtual int GetCurrentRowFillColorIndex() { return 4; }
    virtual int GetCurrentRowTextColorIndex() { return 23; }
    virtual void RegisterCellControls();
    virtual int UseEqualColumnWidths() { return 0; }
    virtual void FitColumns();
    virtual void FitColumnsToPage();
    virtual void EqualizeColumns();
    virtual void SaveColumnWidths(int nCol, int nWidth);
    virtual void ShowContextMenu(int x, int y);
    virtual void ShowCellPosition(int nRow, int nCol);
    virtual CString GetEmptyCellPrintText(int nCol) { return CString(); }
    virtual int DeleteSelection() { return 0; }
    virtual int GetDefaultColumnWidth(int nCol) { return 150; }
    virtual int GetMinColumnWidth(int nCol) { return 75; }

    // Keys before the grid's own handling; TRUE consumes the key.
    virtual BOOL OnGridKey(UINT nChar, UINT nFlags);
    // A header click (the symbol table sorts here).
    virtual void OnHeaderClick(int nCol, BOOL bRight);
    // Draws marks over a cell's text (status icons).
    virtual void OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style);
    virtual void OnViewSetFocus(CWnd* pOldWnd);
    virtual void OnViewKillFocus(CWnd* pNewWnd);
    virtual void OnEditorCreated(int nRow, int nCol, QWidget* pEditor);
    // The length limit of a cell's edit control (0: none).
    virtual int GetCellTextLimit(int nCol) { return 0; }

    // PdView.
    BOOL OnDocumentHint(LPARAM lHint) override;
    void CommitEdit() override;
    void MakeFindTarget() override;
    BOOL GetSelectedRows(int& nFirst, int& nLast) override;
    BOOL GetAllRows(int& nFirst, int& nLast) override;
    BOOL GetFindText(CString& text) override;
    PERulerCtrl* GetRuler() override;
    void EndPrinting() override;
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override;
    int GetRulerLineColorIndex() override { return 5; }
    int GetRulerFillColorIndex() override { return 1; }

    // CView.
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override { OnDocumentHint(lHint); }
    void OnActivateView(BOOL bActivate) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnSize(UINT nType, int cx, int cy) override;

    void SelectCell(int nRow, int nCol);
    // The stored widths, each at least its column's minimum (print preview: the defaults).
    std::vector<int> LoadColumnWidths();
    void ApplyColumnWidths(const std::vector<int>& widths);
    // Pagination of the rows for printing on the page rectangle; answers the page count.
    int PaginateForPrint(CDC* pDC, const CRect& rect, const PdPrintOptions& options);
    // The height a row takes in print, measured in the DC (row 0 is the header row).
    virtual int MeasurePrintRow(CDC* pDC, int nRow, const std::vector<int>& widths);
    // The ruler used instead of the frame's (a view shown without a frame).
    void SetRuler(PERulerCtrl* pRuler) { m_pRuler = pRuler; }
    // Whether the view is fitting its own columns (width changes are then not stored).
    BOOL IsFitting() const { return m_bFitting; }
    // Stores the current cell's pending edit with validation and keeps the cell current.
    void StorePendingEdit();

    // Drags over the cells (points in the grid's viewport). Only text dragged within this
    // program is taken, and only by a cell that may be edited and is not a drop-down list;
    // the current cell follows the pointer.
    DROPEFFECT OnCellDragEnter(COleDataObject* pDataObject, CPoint point);
    DROPEFFECT OnCellDragOver(COleDataObject* pDataObject, CPoint point);
    void OnCellDragLeave();
    // The dropped text becomes the cell's value through the cell store.
    BOOL OnCellDrop(COleDataObject* pDataObject, CPoint point);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void RefreshCurrentRowColors();
    void ApplyFonts();
    // Prints one row (the header row with bHeader) at `top` in the page body, its cells as
    // wide as `widths` says and the row as high as MeasurePrintRow measured it.
    virtual void PrintRow(CDC* pDC, int nRow, int top, int height, const std::vector<int>& widths, BOOL bHeader);

    PdGridCore m_grid;

private:
    PERulerCtrl* m_pRuler = nullptr;
    BOOL m_bFitting = FALSE;
    int m_bScrollGuard = 0;
    int m_bNT4 = 0;
};
