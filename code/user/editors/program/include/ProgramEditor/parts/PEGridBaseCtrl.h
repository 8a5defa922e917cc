// PEGridBaseCtrl: the part control that shows a small table under or beside a network: a
// header row and data rows in columns of fixed width, with a cell cursor, a rectangular cell
// selection, column resizing by dragging the header borders, keys that hand the cursor on to
// the neighbouring parts, printing, column tool tips and column widths kept in the registry.
// The symbol information table and the STL status columns fill in its content operations.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <ui/windows/CWnd.h>

#include <vector>

// Keeps the geometry, cell cursor, selection and window events of a table, and leaves the cell
// content to virtual operations. Until a derived table overrides them, the row loaders answer
// FALSE and the cell text is empty. The vector of column widths also determines the number of
// columns, and the anchor and cursor cells together define the selection. Each object is a window
// and a part through two separate bases, so a CWnd pointer and a part pointer to it must be
// converted by proper casts, not by reinterpreting the address.
class PEGridBaseCtrl : public CWnd, public PENetworkCtrl
{
public:
    explicit PEGridBaseCtrl(int nColumns);
    ~PEGridBaseCtrl() override;

    // Content and appearance, overridden by the tables.
    virtual UINT GetHelpContextId() { return 1; }
    // This getter and the setter below share m_nHeaderHeight. A table that overrides only one of
    // them can make a height read back differ from the one just set.
    virtual int GetHeaderHeight() { return m_nHeaderHeight; }
    virtual void SetHeaderHeight(int nHeight) { m_nHeaderHeight = nHeight; }
    virtual BOOL LoadRow(int nRow) { return FALSE; }
    virtual BOOL LoadRows(int nFirst, int nLast) { return FALSE; }
    // The base stores nothing and answers FALSE, so cells cannot be changed this way until a table
    // overrides it.
    virtual BOOL SetCellText(int nRow, int nColumn, const CString& text) { return FALSE; }
    virtual void GetCellText(CString* pOut, int nRow, int nColumn) { pOut->Empty(); }
    virtual void GetCellRect(RECT* pOut, int nRow, int nColumn);
    virtual void GetCellTextRect(RECT* pOut, int nRow, int nColumn);
    virtual void GetCellFocusRect(RECT* pOut, int nRow, int nColumn);
    virtual CFont* GetHeaderFont();
    virtual CFont* GetCellFont();
    virtual COLORREF GetHeaderFaceColor();
    virtual COLORREF GetSelectionColor();
    virtual COLORREF GetSelectedTextColor();
    virtual COLORREF GetCellFrameColor();
    virtual COLORREF GetFocusFrameColor();
    virtual COLORREF GetBackgroundColor();
    virtual COLORREF GetCellTextColor(int nRow, int nColumn);
    virtual int DrawAll(CDC* pDC);
    virtual int DrawHeaderCell(CDC* pDC, RECT rect);
    virtual int DrawCells(CDC* pDC);
    virtual int DrawCellText(CDC* pDC, int nRow, int nColumn, BOOL bSelected);
    virtual int DrawCellIcon(CDC* pDC, int nRow, int nColumn) { return 1; }
    virtual void MeasureFonts() {}
    virtual int UpdateColumnWidths();
    virtual int GetTotalWidth();
    // Hiding a column does not remove it: with column 1 of 4 hidden, GetColumnCount() still
    // answers 4 and the width stays in the vector. Code that walks the columns therefore has to
    // ask for visibility.
    virtual BOOL IsColumnVisible(int nColumn) { return TRUE; }
    virtual int GetDefaultColumnWidth(int nColumn) { return 25; }
    // Equals the default width of 25 above. A table that raises only this one, say to 40, would
    // have a default width below its own minimum, so override the two together.
    virtual int GetMinColumnWidth(int nColumn) { return 25; }
    virtual void GetWidthValueFormat(CString* pOut) { pOut->Empty(); }
    virtual int RebuildToolTips();
    virtual void GetColumnToolTip(CString* pOut, int nColumn) { pOut->Empty(); }
    virtual void SaveColumnWidths();
    virtual void LoadColumnWidths();
    virtual BOOL OffersSymbolCommands() { return FALSE; }
    virtual BOOL OffersWriteForce() { return FALSE; }
    // While the views refresh after the options changed the display, widths return to their
    // defaults (the main program sets it around that refresh).
    static void SetOptionsRefresh(BOOL bOn) { s_bOptionsRefresh = bOn; }

    // The part-control interface.
    CWnd* GetHostWnd() override { return GetParent(); }
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override { DestroyWindow(); }
    void Reload() override;
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    int GetHeight(BOOL bFlag) override;
    RECT* GetCursorRect(RECT* pOut) override;
    POINT* GetCursorPoint(POINT* pOut) override;
    BOOL PlaceCursor(int x, int y) override;
    void ClearSelection() override;
    void Draw(CDC* pDC) override;
    int PrintRows(CDC* pDC, int nFirst, int nLast) override;
    int GetPrintRowCount() override;
    int GetPrintRowHeight(CDC* pDC, int nRow) override;
    int GetPrintHeight(CDC* pDC) override;
    void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength) override;
    void SetCursorLocation(int nRow, int nColumn, int nLength) override;
    RECT* ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int nLength) override;
    BOOL HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn) override;
    int UpdateStatusBar() override;
    void GetPositionText(CString* pOut) override;

    // Geometry.
    int GetColumnX(int nColumn) const;
    int GetRowY(int nRow) const;
    int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    // The index is not checked: nColumn must lie in 0 to GetColumnCount() - 1. The -1 that
    // ResizableBorderAt answers for no border would become a huge index through the cast, so test
    // for it first.
    int GetColumnWidth(int nColumn) const { return m_columnWidths[static_cast<std::size_t>(nColumn)]; }
    // Stores the width as given, without clamping it to the minimum or maximum and without a
    // repaint; both are left to the caller. The index rule of GetColumnWidth holds here too.
    void SetColumnWidth(int nColumn, int nWidth) { m_columnWidths[static_cast<std::size_t>(nColumn)] = nWidth; }
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    int PreviousVisibleColumn(int nColumn) const;
    int NextVisibleColumn(int nColumn) const;
    // Starts the search one place past the end: with 4 columns it passes 4, so that column 3 is
    // the first candidate. PreviousVisibleColumn must therefore accept the column count itself and
    // not look it up as a column.
    int LastVisibleColumn() const { return PreviousVisibleColumn(GetColumnCount()); }
    int GetCursorRow() const { return m_nCursorRow; }
    int GetCursorColumn() const { return m_nCursorColumn; }
    int GetAnchorRow() const { return m_nAnchorRow; }
    int GetAnchorColumn() const { return m_nAnchorColumn; }
    // A single cell does not count as a selection: anchor and cursor both at row 2, column 1 give
    // FALSE, and moving the cursor to column 3 gives TRUE.
    BOOL HasCellSelection() const { return m_nAnchorRow != m_nCursorRow || m_nAnchorColumn != m_nCursorColumn; }
    int GetRowHeightPixels() const { return m_nRowHeight; }
    int GetHeaderRows() const { return m_nHeaderRows; }
    int GetRowTotal() const { return m_nRowCount; }

    // Window handlers.
    void OnDraw(CDC* pDC) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    const QCursor* OnSetCursor(CPoint point) override;

protected:
    // Double-click or F2 on a cell.
    virtual void OnDefaultAction() {}
    // Returns the host's answer, so a message can also serve as a question to the host view.
    LRESULT ToHost(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void Collapse();
    BOOL InSelection(int nRow, int nColumn) const;
    void SetCursorCell(int nRow, int nColumn);
    // The column whose right border lies under the point, -1 when none.
    int ResizableBorderAt(CPoint point) const;

    BOOL m_bTooltipsEnabled = FALSE;
    int m_nHeaderRows = 0;
    int m_nFirstColumn = 0;
    int m_nCursorRow = 0;
    int m_nCursorColumn = 0;
    // Code that moves the cursor without moving the anchor creates or changes a selection, so a
    // plain cursor move has to set both cells.
    int m_nAnchorRow = 0;
    int m_nAnchorColumn = 0;
    BOOL m_bMouseDown = FALSE;
    // Held separately from m_rowData: resizing that vector does not change what GetRowTotal()
    // answers, so code that alters the rows has to update this count itself.
    int m_nRowCount = 0;
    std::vector<LONG> m_rowData;
    std::vector<int> m_columnWidths;
    int m_nMinColumnWidth = 20;
    int m_nMaxColumnWidth = 1000;
    BOOL m_bCanResize = FALSE;
    BOOL m_bResizeHot = FALSE;
    int m_nResizeColumn = 0;
    int m_nCellMarginX = 5;
    int m_nCellMarginY = 1;
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nHeaderHeight = 0;
    int m_nRowHeight = 0;
    UINT m_nTextFormat = 0x8024;
    int m_nPenWidth = 1;
    // One flag shared by all tables, not one per object, so it must be switched off again after
    // the refresh or it stays set for tables created later.
    static inline BOOL s_bOptionsRefresh = FALSE;
};
