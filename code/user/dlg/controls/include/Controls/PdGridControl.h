// PdGridControl: the grid of the data-log, recipe and text-display wizard pages: Enter and Tab
// move on, moving past the last row appends one, whole rows or columns (data sets) are cut,
// copied and pasted, and every changed cell is reported to the page. PdDrawingAndFormatting:
// multi-line cell text with each line aligned by itself and over-wide lines clipped.
#pragma once

#include <Controls/PdGridData.h>

#include <afx/CArray.h>
#include <ui/controls/CZelGrid.h>

#include <functional>
#include <memory>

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
    // The same with the page's grid data (not owned) bound as the cell store, and the list
    // cell control registered; FALSE without a parent or grid data.
    BOOL Create(CWnd* pParent, UINT nPlaceholderID, PdGridData* pData, int nContextMenuId, int bAppendAllowed);
    // A new grid data of the grid's own, used as the cell store from now on.
    PdGridData* CreateGridData();
    PdGridData* GetGridData() const { return m_pData; }
    // The testing commands 33381 and 33382 run only while the machine setting
    // "TestingClipboard" is non-zero; otherwise they beep.
    static int IsClipboardTesting();
    void RunClipboardTest(int nTest);
    // The cell context menu at a screen point, when the grid has one and the cell allows it;
    // answers whether a menu was shown. Tests replace the menu runner.
    BOOL ShowCellMenu(int nRow, int nCol, CPoint point);
    using MenuRunner = std::function<void(UINT nMenuId, CPoint point, CWnd* pTarget)>;
    static MenuRunner SetMenuRunner(MenuRunner runner);
    // Builds a context menu by its resource id (the program installs its menus).
    using MenuLoader = std::function<BOOL(UINT nMenuId, class CMenu& menu)>;
    static MenuLoader SetMenuLoader(MenuLoader loader);
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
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
    // Says that the text had a letter the project's code page cannot hold.
    void OnTextNotInCodePage(int nRow, int nCol) override;
    // Tab and Shift+Tab as the grid core moves them.
    void MoveTab(BOOL bBack);

private:
    void BindCommands();
    int m_nContextMenuId = 0;
    PdGridData* m_pData = nullptr;
    std::unique_ptr<PdGridData> m_pOwnData;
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
