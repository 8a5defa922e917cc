// PdGridControl: the grid of the data-log, recipe and text-display wizard pages: Enter and Tab
// move on, moving past the last row appends one, whole rows or columns (data sets) are cut,
// copied and pasted, and every changed cell is reported to the page. PdDrawingAndFormatting:
// multi-line cell text with each line aligned by itself and over-wide lines clipped.
#pragma once

#include <afx/CArray.h>
#include <ui/CZelGrid.h>

// The per-cell permissions that the page's grid data keeps in a cell's item data (not owned).
struct PdGridCellFlags
{
    int bEnabled = 0;
    int bCut = 0;
    int bCopyPaste = 0;
    int bInsert = 0;
    int bDelete = 0;
};

// The message a grid posts to its page when a cell changed: row in wParam, column in lParam.
inline constexpr UINT WM_PD_GRID_CELL_CHANGED = 0x8036;

class PdGridControl : public CZelGrid
{
public:
    PdGridControl();

    // Takes the placeholder control's place in the parent; FALSE without a parent or
    // placeholder.
    BOOL Create(CWnd* pParent, UINT nPlaceholderID, int nContextMenuId, int bAppendAllowed);
    int GetContextMenuId() const { return m_nContextMenuId; }
    void SetContextMenuId(int nId) { m_nContextMenuId = nId; }
    int FirstVisibleColumn() const;
    int LastVisibleColumn() const;
    void EditCell(int nRow, int nCol);
    void CancelCell(int nRow, int nCol);
    BOOL StartEditing();

    // 0 cells, 1 data sets are columns, 2 data sets are rows.
    int m_nClipboardMode = 0;
    int m_bAppendAllowed = 1;
    CStringArray m_dataSet;

    // The data-set clipboard and the row commands.
    BOOL CutDataSet();
    BOOL CopyDataSet();
    BOOL PasteDataSet();
    BOOL CanCut() const;
    BOOL CanCopy() const;
    BOOL CanPaste() const;
    void InsertRowAtCurrent();
    void InsertRowAfterCurrent();
    // The permissions of the current cell (all zero without a record).
    PdGridCellFlags CurrentFlags() const;

    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnModifyCell(int nRow, int nCol) override;
    // Tab and Shift+Tab as the grid core moves them.
    void MoveTab(BOOL bBack);

private:
    void BindCommands();
    int m_nContextMenuId = 0;
};

class PdDrawingAndFormatting
{
public:
    struct Line
    {
        CString text;
        int x = 0;
        int top = 0;
        int width = 0;
        BOOL clipped = FALSE;
    };
    // Breaks and places the lines of a cell text (at most 32).
    static std::vector<Line> LayoutLines(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat,
                                         const CRect* pClip);
    static int DrawMultiLineText(CDC* pDC, const CString& text, int nLength, CRect rect, UINT nFormat,
                                 const CRect* pClip, BOOL bMark, COLORREF markColor);
};
