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
#include <ui/CDocView.h>
#include <ui/CZelGrid.h>

class PdGridView;
class PdPrintOptions;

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
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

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
    int m_bInitialized = 0;
    int m_bDragOver = 0;
    int m_bCellChanged = 0;

    PdGridCore& GetGrid() { return m_grid; }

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
    // The height a row takes in print, measured in the DC.
    int MeasurePrintRow(CDC* pDC, int nRow, const std::vector<int>& widths);
    // The ruler used instead of the frame's (a view shown without a frame).
    void SetRuler(PERulerCtrl* pRuler) { m_pRuler = pRuler; }
    // Whether the view is fitting its own columns (width changes are then not stored).
    BOOL IsFitting() const { return m_bFitting; }
    // Stores the current cell's pending edit with validation and keeps the cell current.
    void StorePendingEdit();

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void RefreshCurrentRowColors();
    void ApplyFonts();

    PdGridCore m_grid;

private:
    void PrintRow(CDC* pDC, int nRow, int top, int height, const std::vector<int>& widths, BOOL bHeader);
    PERulerCtrl* m_pRuler = nullptr;
    BOOL m_bFitting = FALSE;
    int m_bScrollGuard = 0;
    int m_bNT4 = 0;
};
