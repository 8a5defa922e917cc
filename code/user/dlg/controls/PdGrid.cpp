// The owner-drawn grid window.
#include <Controls/PdGrid.h>

#include <QPainter>

// Draws a grid of rows and columns and keeps its selection in step with mouse and keyboard.
// Painting and hit testing share ColumnLeft and RowTop, which work from the size arrays, the
// origin and the scroll offset. The selection is the rectangle between an anchor cell and a focus
// cell; the input handlers move these two and repaint. Paint records the focus state, then Draw
// creates the pens and brushes, paints the layers from back to front and deletes the objects
// again.
PdGrid::PdGrid() = default;
PdGrid::~PdGrid() = default;

int PdGrid::ClampRowHeight(int nHeight) const
{
    return std::clamp(nHeight, m_nMinRowHeight, m_nMaxRowHeight);
}

int PdGrid::ClampColumnWidth(int nWidth) const
{
    return std::clamp(nWidth, m_nMinColWidth, m_nMaxColWidth);
}

// Adds up the widths before nCol and takes off the scroll offset. A column at or past the count
// gives the right edge of the grid: with origin 0, offset 30 and widths 100 and 50, columns 2 and
// 5 both give 120.
int PdGrid::ColumnLeft(int nCol)
{
    int x = m_nOriginX - GetScrollOffset(0);
    for (int c = 0; c < nCol && c < GetColCount(); ++c)
        x += static_cast<int>(m_colWidths[c]);
    return x;
}

int PdGrid::RowTop(int nRow)
{
    int y = m_nOriginY - GetScrollOffset(1);
    for (int r = 0; r < nRow && r < GetRowCount(); ++r)
        y += static_cast<int>(m_rowHeights[r]);
    return y;
}

// Right and bottom reach one pixel further than the cell size, so that neighbours share a grid
// line: left 0 with width 100 gives right 101, and Rectangle then covers x 100, where the next
// column starts.
CRect PdGrid::CellRect(int nRow, int nCol)
{
    int left = ColumnLeft(nCol), top = RowTop(nRow);
    int width = nCol < GetColCount() ? static_cast<int>(m_colWidths[nCol]) : 0;
    int height = nRow < GetRowCount() ? static_cast<int>(m_rowHeights[nRow]) : 0;
    return CRect(left, top, left + width + 1, top + height + 1);
}

// Takes the last row whose top is at or above y, so a point above the grid gives row 0 and one
// below it the last row. An empty grid also gives 0, which is no valid index.
int PdGrid::RowAt(int y)
{
    int row = 0;
    for (int r = 1; r < GetRowCount(); ++r)
        if (RowTop(r) <= y)
            row = r;
    return row;
}

int PdGrid::ColumnAt(int x)
{
    int col = 0;
    for (int c = 1; c < GetColCount(); ++c)
        if (ColumnLeft(c) <= x)
            col = c;
    return col;
}

void PdGrid::SetFocusFromPoint(CPoint point)
{
    m_nFocusRow = RowAt(point.y);
    m_nFocusCol = ColumnAt(point.x);
    // A point in the fixed rows moves to the first row below them. If all rows are fixed there is
    // no such row, and the hit row stays.
    if (m_nFocusRow < m_nFixedRows && m_nFixedRows < GetRowCount())
        m_nFocusRow = m_nFixedRows;
    if (m_nFocusCol < m_nFixedCols && m_nFixedCols < GetColCount())
        m_nFocusCol = m_nFixedCols;
}

void PdGrid::Paint(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(client, GetBackgroundColor());
    // DrawFocus reads this value instead of asking the window, so it has to be set before Draw.
    m_bHasFocusForDraw = HasFocus();
    Draw(pDC);
}

void PdGrid::OnPaint()
{
    QPainter painter(GetWidget());
    CDC dc(&painter);
    CRect client;
    GetClientRect(&client);
    Paint(&dc, client);
}

void PdGrid::Draw(CDC* pDC)
{
    // These objects live for one Draw call. The helpers restore the old pen and brush before they
    // return, so none is still selected when the loop at the end deletes them.
    m_gridPen.CreatePen(m_nGridLineStyle, m_nGridLineWidth, GetGridLineColor());
    m_focusPen.CreatePen(PS_SOLID, m_nGridLineWidth, GetFocusColor());
    m_whitePen.CreatePen(PS_SOLID, m_nGridLineWidth, RGB(255, 255, 255));
    m_blackPen.CreatePen(PS_SOLID, m_nGridLineWidth, RGB(0, 0, 0));
    m_headerPen.CreatePen(PS_SOLID, m_nGridLineWidth, GetHeaderColor());
    m_headerBrush.CreateSolidBrush(GetHeaderColor());
    m_selectionPen.CreatePen(PS_SOLID, m_nGridLineWidth, GetSelectionColor());
    m_selectionBrush.CreateSolidBrush(GetSelectionColor());
    m_backgroundBrush.CreateSolidBrush(GetBackgroundColor());
    // Later layers cover earlier ones: the focus and header rectangles are filled and would hide
    // text drawn before them. When printing, only the cell text is drawn.
    if (!pDC->IsPrinting())
    {
        DrawSelection(pDC);
        DrawGridLines(pDC);
        DrawFocus(pDC);
        DrawHeaders(pDC);
    }
    DrawCells(pDC);
    for (CGdiObject* o :
         std::initializer_list<CGdiObject*>{&m_gridPen, &m_focusPen, &m_whitePen, &m_blackPen, &m_headerPen,
                                            &m_selectionPen, &m_headerBrush, &m_selectionBrush, &m_backgroundBrush})
        o->DeleteObject();
}

void PdGrid::DrawSelection(CDC* pDC)
{
    if (!m_bShowSelection || SelectionIsSingleCell() || GetRowCount() == 0 || GetColCount() == 0)
        return;
    // The focus can lie on either side of the anchor, so the corners are sorted: anchor row 5 and
    // focus row 2 give rows 2 to 5.
    int r0 = std::min(m_nFocusRow, m_nAnchorRow), r1 = std::max(m_nFocusRow, m_nAnchorRow);
    int c0 = std::min(m_nFocusCol, m_nAnchorCol), c1 = std::max(m_nFocusCol, m_nAnchorCol);
    CRect first = CellRect(r0, c0), last = CellRect(r1, c1);
    CPen* oldPen = pDC->SelectObject(&m_selectionPen);
    CBrush* oldBrush = pDC->SelectObject(&m_selectionBrush);
    pDC->Rectangle(CRect(first.left, first.top, last.right, last.bottom));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void PdGrid::DrawGridLines(CDC* pDC)
{
    if (!m_bShowGridLines || GetRowCount() == 0 || GetColCount() == 0)
        return;
    CPen* old = pDC->SelectObject(&m_gridPen);
    int left = ColumnLeft(0), right = ColumnLeft(GetColCount());
    int top = RowTop(0), bottom = RowTop(GetRowCount());
    // The count itself is included because n rows need n + 1 lines; RowTop of the count is the
    // bottom edge.
    for (int r = 0; r <= GetRowCount(); ++r)
    {
        pDC->MoveTo(left, RowTop(r));
        pDC->LineTo(right, RowTop(r));
    }
    for (int c = 0; c <= GetColCount(); ++c)
    {
        pDC->MoveTo(ColumnLeft(c), top);
        pDC->LineTo(ColumnLeft(c), bottom);
    }
    pDC->SelectObject(old);
}

void PdGrid::DrawFocus(CDC* pDC)
{
    if (!m_bShowFocus || !m_bHasFocusForDraw || !SelectionIsSingleCell() || GetRowCount() == 0 || GetColCount() == 0)
        return;
    CRect r = CellRect(m_nFocusRow, m_nFocusCol);
    r.DeflateRect(1, 1);
    CPen* oldPen = pDC->SelectObject(&m_focusPen);
    CBrush* oldBrush = pDC->SelectObject(&m_backgroundBrush);
    pDC->Rectangle(r);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void PdGrid::DrawHeaders(CDC* pDC)
{
    for (int r = 0; r < m_nFixedRows && r < GetRowCount(); ++r)
        for (int c = 0; c < GetColCount(); ++c)
            DrawHeaderCell(pDC, CellRect(r, c));
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < m_nFixedCols && c < GetColCount(); ++c)
            DrawHeaderCell(pDC, CellRect(r, c));
}

// Gives the cell a raised look, with black at the bottom and right, white at the left and top, and
// a filled face inside. With left 0 and width 100, the black edge at right - 2 falls on x 99, just
// inside the grid line at 100.
void PdGrid::DrawHeaderCell(CDC* pDC, CRect rect)
{
    CPen* old = pDC->SelectObject(&m_blackPen);
    pDC->MoveTo(rect.left + 1, rect.bottom - 2);
    pDC->LineTo(rect.right - 2, rect.bottom - 2);
    pDC->LineTo(rect.right - 2, rect.top);
    pDC->SelectObject(&m_whitePen);
    pDC->MoveTo(rect.left + 1, rect.bottom - 3);
    pDC->LineTo(rect.left + 1, rect.top + 1);
    pDC->LineTo(rect.right - 2, rect.top + 1);
    rect.DeflateRect(2, 2);
    pDC->SelectObject(&m_headerPen);
    CBrush* oldBrush = pDC->SelectObject(&m_headerBrush);
    pDC->Rectangle(rect);
    pDC->SelectObject(old);
    pDC->SelectObject(oldBrush);
}

void PdGrid::DrawCells(CDC* pDC)
{
    if (GetRowCount() == 0 || GetColCount() == 0)
        return;
    pDC->SaveDC();
    CFont* oldFont = pDC->SelectObject(GetHeaderFont());
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    int r0 = 0, c0 = 0, r1 = GetRowCount() - 1, c1 = GetColCount() - 1;
    // Limits drawing to the client area, except when rows are fitted, as all of them must then be
    // measured. An empty client area keeps the full range. Bottom and right are exclusive, hence
    // the - 1.
    if (!m_bFitRows)
    {
        CRect client;
        GetClientRect(&client);
        if (!client.IsRectEmpty())
        {
            r0 = RowAt(client.top), c0 = ColumnAt(client.left);
            r1 = RowAt(client.bottom - 1), c1 = ColumnAt(client.right - 1);
        }
    }
    BOOL multi = !SelectionIsSingleCell();
    int sr0 = std::min(m_nFocusRow, m_nAnchorRow), sr1 = std::max(m_nFocusRow, m_nAnchorRow);
    int sc0 = std::min(m_nFocusCol, m_nAnchorCol), sc1 = std::max(m_nFocusCol, m_nAnchorCol);
    for (int r = r0; r <= r1; ++r)
    {
        if (r == m_nFixedRows)
            pDC->SelectObject(GetCellFont());
        OnDrawRow(r);
        int tallest = 0;
        for (int c = c0; c <= c1; ++c)
        {
            CRect rect = CellRect(r, c);
            rect.DeflateRect(m_nHorzMargin, m_nVertMargin);
            BOOL inside = multi && r >= sr0 && r <= sr1 && c >= sc0 && c <= sc1;
            pDC->SetTextColor(inside ? GetSelectionTextColor() : GetCellTextColor(r, c));
            tallest = std::max(tallest, DrawCellText(pDC, r, c, rect));
        }
        // A text height of 16 with a margin of 2 gives 20 before clamping. Storing it before the
        // next row starts lets CellRect place that row by the new height.
        if (m_bFitRows)
            m_rowHeights[r] = static_cast<UINT>(ClampRowHeight(tallest + 2 * m_nVertMargin));
    }
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
    pDC->RestoreDC(-1);
}

int PdGrid::DrawCellText(CDC* pDC, int nRow, int nCol, CRect rect)
{
    return pDC->DrawText(GetCellText(nRow, nCol), &rect, m_nTextFormat);
}

void PdGrid::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocusFromPoint(point);
    // With Shift down the anchor stays, so the click extends the selection; otherwise both ends
    // meet in the clicked cell.
    if (!(nFlags & MK_SHIFT))
    {
        m_nAnchorRow = m_nFocusRow;
        m_nAnchorCol = m_nFocusCol;
    }
    Invalidate();
    SetFocus();
    Default();
}

void PdGrid::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click inside a selection of several cells keeps it; elsewhere it selects the cell
    // under the pointer.
    BOOL keep = FALSE;
    if (!SelectionIsSingleCell())
    {
        int r0 = std::min(m_nFocusRow, m_nAnchorRow), r1 = std::max(m_nFocusRow, m_nAnchorRow);
        int c0 = std::min(m_nFocusCol, m_nAnchorCol), c1 = std::max(m_nFocusCol, m_nAnchorCol);
        CRect first = CellRect(r0, c0), last = CellRect(r1, c1);
        keep = CRect(first.left, first.top, last.right, last.bottom).PtInRect(point);
    }
    if (!keep)
    {
        SetFocusFromPoint(point);
        m_nAnchorRow = m_nFocusRow;
        m_nAnchorCol = m_nFocusCol;
        Invalidate();
    }
    SetFocus();
    Default();
}

void PdGrid::OnMouseMove(UINT nFlags, CPoint point)
{
    // RowAt and ColumnAt give 0 for an empty grid, which would index empty size arrays below.
    if (GetRowCount() == 0 || GetColCount() == 0)
    {
        Default();
        return;
    }
    // Moves without the left button only note which border is under the pointer. A drag relies on
    // what the last such move stored, so these flags are left alone while the button is down.
    if (!(nFlags & MK_LBUTTON))
    {
        m_bOverRowBorder = m_bOverColBorder = 0;
        if (m_bRowsResizable && point.x < ColumnLeft(m_nFixedCols))
        {
            int r = RowAt(point.y);
            int bottom = RowTop(r) + static_cast<int>(m_rowHeights[r]);
            // The grip covers both sides of a border. If row 2 has top 40 and height 20, y 56 to
            // 59 matches here, while y 60 to 64 lies in row 3 and the branch below turns it back
            // into row 2.
            if (point.y >= bottom - 4 && point.y <= bottom)
            {
                m_bOverRowBorder = 1;
                m_nResizingRow = r;
            }
            else if (r > 0 && point.y - RowTop(r) < 5)
            {
                m_bOverRowBorder = 1;
                m_nResizingRow = r - 1;
            }
        }
        if (m_bColsResizable && point.y < RowTop(m_nFixedRows))
        {
            int c = ColumnAt(point.x);
            int right = ColumnLeft(c) + static_cast<int>(m_colWidths[c]);
            if (point.x >= right - 4 && point.x <= right)
            {
                m_bOverColBorder = 1;
                m_nResizingCol = c;
            }
            else if (c > 0 && point.x - ColumnLeft(c) < 5)
            {
                m_bOverColBorder = 1;
                m_nResizingCol = c - 1;
            }
        }
        Default();
        return;
    }
    if (m_bOverColBorder)
    {
        // The left edge stays put, so the new width is its distance to the pointer. Left of that
        // edge the distance is negative, and the clamp raises it to the minimum.
        m_colWidths[m_nResizingCol] = static_cast<UINT>(ClampColumnWidth(point.x - ColumnLeft(m_nResizingCol)));
        Invalidate();
    }
    else if (m_bOverRowBorder)
    {
        m_rowHeights[m_nResizingRow] = static_cast<UINT>(ClampRowHeight(point.y - RowTop(m_nResizingRow)));
        Invalidate();
    }
    else
    {
        int row = m_nFocusRow, col = m_nFocusCol;
        SetFocusFromPoint(point);
        if (row != m_nFocusRow || col != m_nFocusCol)
            Invalidate();
    }
    Default();
}

const QCursor* PdGrid::OnSetCursor(CPoint point)
{
    if (m_bOverColBorder)
        return &m_colCursor;
    if (m_bOverRowBorder)
        return &m_rowCursor;
    return nullptr;
}

void PdGrid::HandleKey(UINT nChar, UINT nRepCnt, BOOL bShift, BOOL bCtrl)
{
    // Keys move the focus only outside the fixed rows and columns. In an empty grid the last index
    // is -1, so the range test below turns down each move.
    int firstRow = m_nFixedRows, lastRow = GetRowCount() - 1;
    int firstCol = m_nFixedCols, lastCol = GetColCount() - 1;
    // A repeat count of 0 still makes one move. Steps are tried one by one, so 5 steps right from
    // column 3, with 4 as the last column, stop at 4.
    for (UINT n = 0; n < std::max(1u, nRepCnt); ++n)
    {
        int row = m_nFocusRow, col = m_nFocusCol;
        switch (nChar)
        {
        case VK_LEFT:
            col = bCtrl ? firstCol : col - 1;
            break;
        case VK_RIGHT:
            col = bCtrl ? lastCol : col + 1;
            break;
        case VK_UP:
            row = bCtrl ? firstRow : row - 1;
            break;
        case VK_DOWN:
            row = bCtrl ? lastRow : row + 1;
            break;
        case VK_HOME:
            col = firstCol;
            if (bCtrl)
                row = firstRow;
            break;
        case VK_END:
            col = lastCol;
            if (bCtrl)
                row = lastRow;
            break;
        default:
            return;
        }
        // A move that would leave the range does nothing.
        if (row < firstRow || row > lastRow || col < firstCol || col > lastCol)
            continue;
        m_nFocusRow = row;
        m_nFocusCol = col;
        if (!bShift)
        {
            m_nAnchorRow = row;
            m_nAnchorCol = col;
        }
    }
}

void PdGrid::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HandleKey(nChar, nRepCnt, IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
    Invalidate();
    Default();
}

void PdGrid::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Default();
    Invalidate();
}

void PdGrid::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    // Losing the keyboard focus shrinks the selection to the focus cell.
    m_nAnchorRow = m_nFocusRow;
    m_nAnchorCol = m_nFocusCol;
    Invalidate();
}
