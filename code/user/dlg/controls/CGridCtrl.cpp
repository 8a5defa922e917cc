// The AS-Interface slave grid.
#include <Controls/CGridCtrl.h>

#include <Controls/PdColor.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTableView>

// Presents a grid whose row and column counts include the header, on top of a base grid that
// counts only the cells after it. Cell attributes are set by checking the index, filling one field
// of a style and applying it to that cell, and they are read back from the composed style. Keys
// pass through one handler that moves the current cell, empties a cell, or leaves the grid at
// either end of a row. A page object, when set, is told of combo box choices, of cells emptied by
// Delete and of Escape.
BOOL CGridCtrl::SetRowCount(int nRows)
{
    return nRows >= 1 && CZelGrid::SetRowCount(nRows - 1);
}
BOOL CGridCtrl::SetColumnCount(int nCols)
{
    // The header column counts too: 5 gives four data columns, 1 gives none, and 0 is refused.
    return nCols >= 1 && CZelGrid::SetColCount(nCols - 1);
}

BOOL CGridCtrl::SetFixedRowCount(int nFixed)
{
    // The header row is always fixed; further fixed rows are read-only rows in the header's face.
    if (nFixed < 1)
        return FALSE;
    m_nFixedRows = nFixed;
    // A fixed count of 3 styles rows 1 and 2, since row 0 is the header. Only rows that exist now
    // are styled, so the row count has to be set first. HandleKey also uses the stored count as
    // the first row that the arrow keys can reach.
    for (int r = 1; r < nFixed && r < GetRowCount(); ++r)
    {
        CZelGridStyle s;
        s.readOnly = TRUE;
        s.interiorColor = GetSysColor(COLOR_BTNFACE);
        SetStyleRange({r, 1, r, CZelGrid::GetColCount()}, s);
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixed)
{
    if (nFixed < 1)
        return FALSE;
    m_nFixedCols = nFixed;
    for (int c = 1; c < nFixed && c < GetColumnCount(); ++c)
    {
        CZelGridStyle s;
        s.readOnly = TRUE;
        s.interiorColor = GetSysColor(COLOR_BTNFACE);
        SetStyleRange({1, c, CZelGrid::GetRowCount(), c}, s);
    }
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    CZelGrid::SetRowCount(0);
    CZelGrid::SetColCount(0);
    // The fixed counts go back to the header alone. Otherwise HandleKey would still skip the
    // former fixed rows after the grid is filled again.
    m_nFixedRows = m_nFixedCols = 1;
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, const CString& text)
{
    return Valid(nRow, nCol) && SetValueRange(CZelGridRange::Cell(nRow, nCol), text, FALSE);
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    return Valid(nRow, nCol) ? GetValueRowCol(nRow, nCol) : CString();
}

BOOL CGridCtrl::SetItemEditable(int nRow, int nCol, BOOL bEditable)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    CZelGridStyle s;
    s.readOnly = !bEditable;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, DWORD_PTR data)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    // Only the field to be changed is filled in. The other fields stay unset, as in the setters
    // that follow.
    CZelGridStyle s;
    s.itemData = data;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

DWORD_PTR CGridCtrl::GetItemData(int nRow, int nCol) const
{
    // A cell without data and an invalid index both give 0, so a caller cannot tell them from
    // stored data of 0.
    return Valid(nRow, nCol) ? ComposeStyle(nRow, nCol).itemData.value_or(0) : 0;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF color)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    CZelGridStyle s;
    s.interiorColor = color;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF color)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    CZelGridStyle s;
    s.textColor = color;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

BOOL CGridCtrl::SetItemFlag(int nRow, int nCol, DWORD dwFlag)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    CZelGridStyle s;
    s.userFlags = dwFlag;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

DWORD CGridCtrl::GetItemFlag(int nRow, int nCol) const
{
    return Valid(nRow, nCol) ? ComposeStyle(nRow, nCol).userFlags.value_or(0) : 0;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    if (!Valid(nRow, nCol))
        return 0;
    UINT state = 0;
    if (IsCurrentCell(nRow, nCol))
        state |= GVIS_FOCUSED;
    CZelGridRange sel = GetSelection();
    // A range of a single cell does not count as selected. With row 2, columns 1 to 3 selected,
    // cell (2, 2) has the flag; with only (2, 2) selected, it does not.
    if (sel.IsValid() && nRow >= sel.top && nRow <= sel.bottom && nCol >= sel.left && nCol <= sel.right &&
        !(sel.top == sel.bottom && sel.left == sel.right))
        state |= GVIS_SELECTED;
    // Header cells count as read-only whether or not a style says so.
    if (ComposeStyle(nRow, nCol).readOnly.value_or(FALSE) || nRow == 0 || nCol == 0)
        state |= GVIS_READONLY;
    return state;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT nState)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    // The whole read-only state is replaced: a call that passes only GVIS_FOCUSED also makes the
    // cell editable. To keep a cell read-only, pass that flag along. Header cells are left alone,
    // although the call still returns TRUE.
    if (nRow > 0 && nCol > 0)
        SetItemEditable(nRow, nCol, !(nState & GVIS_READONLY));
    // The flag can only move the focus here. Leaving it out does not take the focus away from the
    // cell.
    if ((nState & GVIS_FOCUSED) && nRow > 0 && nCol > 0)
        SetCurrentCell(nRow, nCol);
    return TRUE;
}

BOOL CGridCtrl::SetItemChoices(int nRow, int nCol, const std::vector<CString>& choices)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    CZelGridStyle s;
    s.control = GX_IDS_CTRL_COMBOBOX;
    s.choices = choices;
    return SetStyleRange(CZelGridRange::Cell(nRow, nCol), s);
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 1 || nCol >= GetColumnCount())
        return FALSE;
    SetColWidth(nCol, nWidth);
    return TRUE;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol)
{
    if (nCol < 1 || nCol >= GetColumnCount() || !GetWidget())
        return FALSE;
    QFontMetrics fm(GetWidget()->font());
    int widest = 0;
    // Row 0 is measured as well, so the header text fits too. The eight extra pixels are a margin:
    // a widest text of 92 gives a column of 100.
    for (int r = 0; r < GetRowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(ZelQString(GetValueRowCol(r, nCol))));
    SetColWidth(nCol, widest + 8);
    return TRUE;
}

BOOL CGridCtrl::SetFocusCell(int nRow, int nCol)
{
    return SetCurrentCell(nRow, nCol);
}

void CGridCtrl::ResetSelectedRange()
{
    ClearSelection();
    // The view keeps its current cell apart from the selection, so it is dropped separately by
    // means of an invalid index.
    if (QTableView* view = GetView())
        view->setCurrentIndex(QModelIndex());
}

BOOL CGridCtrl::RedrawCell(int nRow, int nCol)
{
    if (!Valid(nRow, nCol))
        return FALSE;
    RedrawRowCol(nRow, nCol);
    return TRUE;
}

std::vector<CPoint> CGridCtrl::ErrorMarkPoints(int x, int y, int nWidth)
{
    std::vector<CPoint> points{CPoint(x, y)};
    for (int i = 0; i < nWidth; i += 2)
    {
        x += 2;
        // The line goes down two pixels and up two in turn. A width of 6 gives (x, y), (x+2, y+2),
        // (x+4, y) and (x+6, y+2); a width of 0 gives the start point alone.
        y += (i % 4 == 0) ? 2 : -2;
        points.push_back(CPoint(x, y));
    }
    return points;
}

void CGridCtrl::OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style)
{
    // Any flag other than zero marks the cell with the zigzag line; which bits are set makes no
    // difference.
    if (style.userFlags.value_or(0) == 0)
        return;
    CString text = style.GetValue();
    CSize extent = pDC->GetTextExtent(text);
    // Finds the top of vertically centred text, so that the line starts right under it. In a
    // rectangle 20 high with text 14 high, that is 3 + 14 = 17 below the top.
    int top = textRect.top + (textRect.Height() - extent.cy) / 2;
    CPen pen(PS_SOLID, 1, PdColor(21).m_color);
    CPen* old = pDC->SelectObject(&pen);
    std::vector<CPoint> points = ErrorMarkPoints(textRect.left, top + extent.cy, extent.cx);
    pDC->MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        pDC->LineTo(points[i].x, points[i].y);
    pDC->SelectObject(old);
}

void CGridCtrl::OnEditorCreated(int nRow, int nCol, QWidget* pEditor)
{
    auto* combo = qobject_cast<QComboBox*>(pEditor);
    if (!combo)
        return;
    // A drop-down list: first item, then the one that begins with the cell's text; reported at
    // once and at every change.
    combo->setEditable(false);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    int match = combo->findText(ZelQString(GetValueRowCol(nRow, nCol)), Qt::MatchStartsWith);
    if (match >= 0)
        combo->setCurrentIndex(match);
    // Reported by hand before the signal is connected, so the steps that found the opening item
    // are not reported one by one. An empty list has index -1, which ReportProfile ignores.
    ReportProfile(nCol, combo->currentIndex());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [this, nCol](int index) { ReportProfile(nCol, index); });
}

void CGridCtrl::ReportProfile(int nCol, int nIndex)
{
    if (!m_pPage || nIndex < 0)
        return;
    m_pPage->OnProfileChanged(nCol, m_pPage->ProfileFromListIndex(nCol, nIndex), 0);
}

void CGridCtrl::LeaveGrid(BOOL bBack, int nRow)
{
    int lastCol = GetColumnCount() - 1;
    int newCol = bBack ? lastCol : 1;
    // The current cell is parked at the other end of the row: column 1 after leaving forwards, the
    // last column after leaving backwards.
    SetCurrentCell(nRow, newCol);
    if (QWidget* w = GetWidget())
    {
        QWidget* next = bBack ? w->previousInFocusChain() : w->nextInFocusChain();
        // The focus chain is a ring, so a widget that is alone in it finds itself and the focus
        // stays.
        if (next && next != w)
            next->setFocus(bBack ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
}

BOOL CGridCtrl::HandleKey(UINT nChar, BOOL bShift, BOOL bCtrl)
{
    int row = 0, col = 0;
    // Without a current cell there is nothing to move from, and the key is swallowed.
    if (!GetCurrentCell(row, col))
        return TRUE;
    // Fixed rows and columns are out of reach for the movement keys. With two fixed rows, Up stops
    // at row 2.
    int firstRow = std::max(1, m_nFixedRows), lastRow = GetRowCount() - 1;
    int firstCol = std::max(1, m_nFixedCols), lastCol = GetColumnCount() - 1;
    int tr = row, tc = col;
    switch (nChar)
    {
    case VK_TAB:
        if (!bShift)
        {
            // Tab stays within its row: at the last column it leaves the grid instead of going on
            // to the next row.
            if (col >= lastCol)
            {
                LeaveGrid(FALSE, row);
                return TRUE;
            }
            tc = col + 1;
        }
        else
        {
            if (col <= firstCol)
            {
                LeaveGrid(TRUE, row);
                return TRUE;
            }
            tc = col - 1;
        }
        break;
    case VK_RETURN:
    case VK_DOWN:
        // Return moves like Down. With Ctrl the move goes straight to the last row; otherwise it
        // stops there.
        tr = bCtrl ? lastRow : std::min(row + 1, lastRow);
        break;
    case VK_UP:
        tr = bCtrl ? firstRow : std::max(row - 1, firstRow);
        break;
    case VK_LEFT:
        tc = bCtrl ? firstCol : std::max(col - 1, firstCol);
        break;
    case VK_RIGHT:
        tc = bCtrl ? lastCol : std::min(col + 1, lastCol);
        break;
    case VK_HOME:
        tc = firstCol;
        break;
    case VK_END:
        tc = lastCol;
        break;
    case VK_PRIOR:
    case VK_NEXT:
    {
        QTableView* view = GetView();
        // A page is the number of whole rows that fit the view, so 200 pixels with rows of 24 give
        // 8. The inner limit avoids a division by zero when the row height is 0, and the outer one
        // makes the key move by at least one row.
        int page = view ? std::max(1, view->viewport()->height() / std::max(1, view->rowHeight(0))) : 10;
        tr = nChar == VK_PRIOR ? std::max(firstRow, row - page) : std::min(lastRow, row + page);
        break;
    }
    case VK_ESCAPE:
        // The page can refuse the cancel. The key counts as handled in either case.
        if (m_pPage && m_pPage->OnQueryCancel())
            m_pPage->EndWithCancel();
        return TRUE;
    case VK_DELETE:
        if (!(GetItemState(row, col) & GVIS_READONLY))
        {
            // The value is emptied before the page is told, so a page that reads the cell back
            // finds it empty.
            SetValueRange(CZelGridRange::Cell(row, col), CString(), TRUE);
            if (m_pPage)
                m_pPage->OnCellTextChanged(row, col, CString());
            RedrawCell(row, col);
        }
        return TRUE;
    default:
        return FALSE;
    }
    if (tr != row || tc != col)
    {
        // Shift keeps the selection while moving, except with Tab, where Shift only means
        // backwards.
        if (!bShift || nChar == VK_TAB)
            ClearSelection();
        SetCurrentCell(tr, tc);
        // The model counts data cells from zero, so grid cell (1, 1) is index (0, 0).
        if (QTableView* view = GetView())
            view->scrollTo(GetModel()->index(tr - 1, tc - 1));
    }
    return TRUE;
}

BOOL CGridCtrl::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    return HandleKey(nChar, IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
}
