// PdGrid: a light grid window of the program's own: fixed header rows and columns drawn in
// 3-D, grid lines, a focus cell, a rectangular selection, keyboard and mouse navigation and
// rows and columns the user can size. It holds no cell data: derived classes supply texts,
// fonts and colours and set the layout members directly.
#pragma once

#include <afx/CArray.h>
#include <ui/windows/CWnd.h>

#include <QCursor>

class PdGrid : public CWnd
{
public:
    PdGrid();
    ~PdGrid() override;

    int ClampRowHeight(int nHeight) const;
    int ClampColumnWidth(int nWidth) const;

    // The layout, set directly by derived classes.
    int m_bShowFocus = 1;
    int m_bShowSelection = 1;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    int m_nFocusRow = 0;
    int m_nFocusCol = 0;
    int m_nAnchorRow = 0;
    int m_nAnchorCol = 0;
    CUIntArray m_rowHeights;
    CUIntArray m_colWidths;
    int m_nMinRowHeight = 4;
    int m_nMaxRowHeight = 500;
    int m_nMinColWidth = 10;
    int m_nMaxColWidth = 1000;
    int m_nGridLineStyle = PS_SOLID;
    int m_nGridLineWidth = 1;
    int m_bShowGridLines = 1;
    UINT m_nTextFormat = DT_SINGLELINE;
    int m_nResizingRow = 0;
    int m_nResizingCol = 0;
    int m_bRowsResizable = 0;
    int m_bColsResizable = 0;
    int m_bOverRowBorder = 0;
    int m_bOverColBorder = 0;
    int m_bFitRows = 0;
    int m_nHorzMargin = 5;
    int m_nVertMargin = 1;
    int m_nOriginX = 0;
    int m_nOriginY = 0;

    virtual void OnDrawRow(int nRow) {}
    virtual int SetCellText(int nRow, int nCol, const CString& text) { return 0; }
    virtual CString GetCellText(int nRow, int nCol) { return CString(); }
    virtual CFont* GetHeaderFont() { return nullptr; }
    virtual CFont* GetCellFont() { return nullptr; }
    virtual COLORREF GetGridLineColor() { return GetSysColor(COLOR_WINDOWTEXT); }
    virtual COLORREF GetFocusColor() { return GetSysColor(COLOR_WINDOWTEXT); }
    virtual COLORREF GetHeaderColor() { return GetSysColor(COLOR_BTNFACE); }
    virtual COLORREF GetSelectionColor() { return GetSysColor(COLOR_HIGHLIGHT); }
    virtual COLORREF GetSelectionTextColor() { return GetSysColor(COLOR_HIGHLIGHTTEXT); }
    virtual COLORREF GetBackgroundColor() { return GetSysColor(COLOR_BACKGROUND); }
    // The same background under the name the option sheet's previews give it.
    COLORREF GetBackColor() { return GetBackgroundColor(); }
    virtual COLORREF GetCellTextColor(int nRow, int nCol) { return GetSysColor(COLOR_WINDOWTEXT); }
    virtual void Draw(CDC* pDC);
    virtual void DrawGridLines(CDC* pDC);
    virtual void DrawFocus(CDC* pDC);
    virtual void DrawHeaders(CDC* pDC);
    virtual void DrawHeaderCell(CDC* pDC, CRect rect);
    virtual void DrawCells(CDC* pDC);
    virtual void DrawSelection(CDC* pDC);
    virtual int DrawCellText(CDC* pDC, int nRow, int nCol, CRect rect);
    virtual int GetScrollOffset(int nAxis) { return 0; }

    int GetRowCount() const { return static_cast<int>(m_rowHeights.GetSize()); }
    int GetColCount() const { return static_cast<int>(m_colWidths.GetSize()); }
    int ColumnLeft(int nCol);
    int RowTop(int nRow);
    CRect CellRect(int nRow, int nCol);
    int RowAt(int y);
    int ColumnAt(int x);
    void SetFocusFromPoint(CPoint point);
    BOOL SelectionIsSingleCell() const { return m_nFocusRow == m_nAnchorRow && m_nFocusCol == m_nAnchorCol; }
    // Paints the whole window into the context, as a paint pass does.
    void Paint(CDC* pDC, const CRect& client);

    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    const QCursor* OnSetCursor(CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    // Keys as the handler sees them, with explicit modifiers (tests and the handler share it).
    void HandleKey(UINT nChar, UINT nRepCnt, BOOL bShift, BOOL bCtrl);

protected:
    // The drawing tools of one pass.
    CPen m_gridPen, m_focusPen, m_whitePen, m_blackPen, m_headerPen, m_selectionPen;
    CBrush m_headerBrush, m_selectionBrush, m_backgroundBrush;
    QCursor m_rowCursor{Qt::SizeVerCursor};
    QCursor m_colCursor{Qt::SizeHorCursor};
    BOOL m_bHasFocusForDraw = FALSE;
};
