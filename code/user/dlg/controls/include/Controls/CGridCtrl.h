// CGridCtrl: the editable grid of the AS-Interface wizard's slave pages, with an error flag
// per cell drawn as a wavy underline, the pages' keyboard conventions, and an in-place
// drop-down list that reports every selection to its page. Rows and columns count from 0
// with the fixed row and column included, as the pages address them.
#pragma once

#include <ui/controls/CZelGrid.h>

// Cell state bits.
inline constexpr UINT GVIS_FOCUSED = 0x01;
inline constexpr UINT GVIS_SELECTED = 0x02;
inline constexpr UINT GVIS_READONLY = 0x08;

// What a slave page offers its grid.
class IGridCtrlPage
{
public:
    virtual ~IGridCtrlPage() = default;
    virtual BOOL OnQueryCancel() = 0;
    // Ends the page's dialog with the cancel code.
    virtual void EndWithCancel() = 0;
    virtual void OnCellTextChanged(int nRow, int nCol, const CString& text) = 0;
    // Digital pages convert per column; analog pages ignore the column.
    virtual int ProfileFromListIndex(int nCol, int nIndex) = 0;
    virtual void OnProfileChanged(int nCol, int nProfile, int nReserved) = 0;
};

class CGridCtrl : public CZelGrid
{
public:
    // The page that gets the grid's reports (not owned); null for any other parent.
    void SetPage(IGridCtrlPage* pPage) { m_pPage = pPage; }

    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixed);
    BOOL SetFixedColumnCount(int nFixed);
    int GetRowCount() const { return CZelGrid::GetRowCount() + 1; }
    int GetColumnCount() const { return CZelGrid::GetColCount() + 1; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL DeleteAllItems();
    BOOL SetItemText(int nRow, int nCol, const CString& text);
    CString GetItemText(int nRow, int nCol) const;
    BOOL SetItemEditable(int nRow, int nCol, BOOL bEditable);
    BOOL SetItemData(int nRow, int nCol, DWORD_PTR data);
    DWORD_PTR GetItemData(int nRow, int nCol) const;
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF color);
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF color);
    BOOL SetItemFlag(int nRow, int nCol, DWORD dwFlag);
    DWORD GetItemFlag(int nRow, int nCol) const;
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT nState);
    // The choices of a cell that edits with the drop-down list.
    BOOL SetItemChoices(int nRow, int nCol, const std::vector<CString>& choices);
    BOOL SetColumnWidth(int nCol, int nWidth);
    BOOL AutoSizeColumn(int nCol);
    BOOL SetFocusCell(int nRow, int nCol);
    void ResetSelectedRange();
    BOOL RedrawCell(int nRow, int nCol);

    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
    void OnEditorCreated(int nRow, int nCol, QWidget* pEditor) override;
    // The zigzag points under a text of that width, starting at (x, y).
    static std::vector<CPoint> ErrorMarkPoints(int x, int y, int nWidth);
    // Keys with explicit modifiers (the handler and tests share it).
    BOOL HandleKey(UINT nChar, BOOL bShift, BOOL bCtrl);

private:
    BOOL Valid(int nRow, int nCol) const
    {
        return nRow >= 0 && nCol >= 0 && nRow < GetRowCount() && nCol < GetColumnCount();
    }
    void ReportProfile(int nCol, int nIndex);
    void LeaveGrid(BOOL bBack, int nRow);
    IGridCtrlPage* m_pPage = nullptr;
    int m_nFixedRows = 1;
    int m_nFixedCols = 1;
};
