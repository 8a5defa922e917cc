// The grid part control: a small table of a network row in the program editor.
#include <ProgramEditor/parts/PEGridBaseCtrl.h>

#include <ProgramEditor/model/PEShell.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Regbroker/Regbroker.h>
#include <registry/RegistryWriteBatch.h>

#include <QPainter>

#include <algorithm>
#include <climits>

namespace
{

// Draws a table of header and data rows and handles its cursor, selection, column resizing and
// printing. Reload sets the heights, row count and column widths that the geometry methods need,
// so it has to run before anything is placed or drawn. GetColumnX and GetRowY turn cells into
// pixels, RowAt and ColumnAt turn pixels back into cells, and painting and mouse handling share
// them. The selection is the block between anchor and cursor cell, or all data rows when
// m_bSelected is set. Moves beyond the table are sent to the parent window through ToHost.
constexpr UINT kGridRowLabel = 10922;
constexpr UINT kGridColumnLabel = 10923;
constexpr int kGridPrintBlack = 272;

CRegDeclKey* GridProgramEditorKey()
{
    // Null when there is no user registry object; widths then are not saved, and the defaults
    // apply on loading.
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? &user->m_Product.m_ProgramEditor : nullptr;
}

QCursor& GridResizeCursor()
{
    // Built on the first call and kept for the life of the program, because OnSetCursor hands out
    // a pointer to it.
    static QCursor cursor(Qt::SplitHCursor);
    return cursor;
}

} // namespace

// A negative column count is taken as zero. The width of 25 is a starting value that
// LoadColumnWidths replaces.
PEGridBaseCtrl::PEGridBaseCtrl(int nColumns) : m_columnWidths(static_cast<std::size_t>(std::max(0, nColumns)), 25) {}

PEGridBaseCtrl::~PEGridBaseCtrl() = default;

LRESULT PEGridBaseCtrl::ToHost(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* host = GetParent();
    // Without a parent the message is dropped and the result is 0.
    return host ? host->SendMessage(nMsg, wParam, lParam) : 0;
}

// --- geometry

int PEGridBaseCtrl::GetColumnX(int nColumn) const
{
    // Adds up the widths left of nColumn; hidden columns have width 0 and add nothing. Passing the
    // column count gives the right edge of the table. With no margin and widths 25, 0, 40, column
    // 2 starts at 25 and the table ends at 65.
    int x = m_nLeftMargin;
    for (int k = 0; k < nColumn && k < GetColumnCount(); ++k)
        x += m_columnWidths[static_cast<std::size_t>(k)];
    return x;
}

int PEGridBaseCtrl::GetRowY(int nRow) const
{
    // Data rows follow the header block. With no top margin, one header row of 20 and data rows of
    // 16, rows 0 to 3 start at 0, 20, 36 and 52. Passing the row count gives the bottom edge.
    int y = m_nTopMargin;
    if (nRow >= m_nHeaderRows)
        y += m_nHeaderHeight;
    if (nRow > m_nHeaderRows)
        y += (nRow - 1) * m_nRowHeight;
    return y;
}

// Right and bottom reach one pixel into the next cell, so neighbours share a border line instead
// of drawing a double one.
void PEGridBaseCtrl::GetCellRect(RECT* pOut, int nRow, int nColumn)
{
    *pOut = CRect(GetColumnX(nColumn), GetRowY(nRow), GetColumnX(nColumn + 1) + 1, GetRowY(nRow + 1) + 1);
}

void PEGridBaseCtrl::GetCellTextRect(RECT* pOut, int nRow, int nColumn)
{
    GetCellRect(pOut, nRow, nColumn);
    pOut->left += m_nCellMarginX;
    pOut->right -= m_nCellMarginX;
    pOut->top += m_nCellMarginY;
    pOut->bottom -= m_nCellMarginY;
}

void PEGridBaseCtrl::GetCellFocusRect(RECT* pOut, int nRow, int nColumn)
{
    // Inset by one pixel so the focus frame sits inside the cell frame and does not paint over it.
    GetCellRect(pOut, nRow, nColumn);
    pOut->left += 1;
    pOut->top += 1;
    pOut->right -= 1;
    pOut->bottom -= 1;
}

int PEGridBaseCtrl::RowAt(int y) const
{
    // y is a window position, so the top of the visible part is added first. With rows starting at
    // 0, 20 and 36 and a visible top of 30, y = 10 means 40, which is row 2. Points below the
    // table give the last row, and an empty table gives 0.
    int row = 0;
    for (int r = 0; r < m_nRowCount; ++r)
        if (GetRowY(r) <= y + static_cast<int>(m_visibleRect.top))
            row = r;
    return std::min(row, std::max(0, m_nRowCount - 1));
}

int PEGridBaseCtrl::ColumnAt(int x) const
{
    // Points right of the table count as the last visible column.
    if (x >= GetColumnX(GetColumnCount()))
        return LastVisibleColumn();
    int column = 0;
    // The last column starting at or before x wins. A hidden column starts at the same x as its
    // right neighbour, so the neighbour is found: widths 25, 0, 40 with no margin give column 2
    // for x = 25.
    for (int k = 0; k < GetColumnCount(); ++k)
        if (GetColumnX(k) <= x)
            column = k;
    return column;
}

int PEGridBaseCtrl::PreviousVisibleColumn(int nColumn) const
{
    // Returns nColumn itself when no visible column lies to the left, so callers can assign the
    // result without a test. NextVisibleColumn does the same to the right.
    for (int k = nColumn - 1; k >= m_nFirstColumn; --k)
        if (m_columnWidths[static_cast<std::size_t>(k)] > 0)
            return k;
    return nColumn;
}

int PEGridBaseCtrl::NextVisibleColumn(int nColumn) const
{
    for (int k = nColumn + 1; k < GetColumnCount(); ++k)
        if (m_columnWidths[static_cast<std::size_t>(k)] > 0)
            return k;
    return nColumn;
}

int PEGridBaseCtrl::GetTotalWidth()
{
    // The sum of the widths alone, without the left margin.
    int total = 0;
    for (int w : m_columnWidths)
        total += w;
    return total;
}

// --- appearance

CFont* PEGridBaseCtrl::GetHeaderFont()
{
    return PdFont::GetFont(1);
}
CFont* PEGridBaseCtrl::GetCellFont()
{
    return PdFont::GetFont(1);
}
COLORREF PEGridBaseCtrl::GetHeaderFaceColor()
{
    return PdColor::GetColor(279);
}
COLORREF PEGridBaseCtrl::GetSelectionColor()
{
    return PdColor::GetColor(34);
}
COLORREF PEGridBaseCtrl::GetSelectedTextColor()
{
    return PdColor::GetColor(53);
}
COLORREF PEGridBaseCtrl::GetCellFrameColor()
{
    // These are the indexes GetSelectedTextColor and GetSelectionColor use, so on a selected grid
    // the frame has the text colour over the selection background.
    return PdColor::GetColor(IsSelected() ? 53 : 277);
}
COLORREF PEGridBaseCtrl::GetFocusFrameColor()
{
    return PdColor::GetColor(IsSelected() ? 53 : 278);
}
COLORREF PEGridBaseCtrl::GetBackgroundColor()
{
    return PdColor::GetColor(IsSelected() ? 34 : 31);
}
COLORREF PEGridBaseCtrl::GetCellTextColor(int, int)
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

// --- painting

void PEGridBaseCtrl::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The background is filled before DrawAll shifts the painter, so it covers the whole client
    // area.
    pDC->FillSolidRect(client, GetBackgroundColor());
    DrawAll(pDC);
}

int PEGridBaseCtrl::DrawAll(CDC* pDC)
{
    // A window trimmed to its visible rows shows them from the right origin.
    QPainter* painter = pDC->GetPainter();
    if (painter)
    {
        // The shift matches the offset RowAt adds, so the row drawn at a point is also the row a
        // click there finds. save and restore keep it from reaching later drawing.
        painter->save();
        painter->translate(0, -static_cast<int>(m_visibleRect.top));
    }
    DrawCells(pDC);
    if (painter)
        painter->restore();
    return 1;
}

int PEGridBaseCtrl::DrawHeaderCell(CDC* pDC, RECT rect)
{
    CPen white(PS_SOLID, m_nPenWidth, RGB(255, 255, 255));
    CPen black(PS_SOLID, m_nPenWidth, RGB(0, 0, 0));
    // Black along the bottom and right and white along the left and top make the cell look raised.
    // Only this first SelectObject result is kept, because the pen to restore is the one from
    // before both.
    CPen* old = pDC->SelectObject(&black);
    pDC->MoveTo(rect.left + 1, rect.bottom - 2);
    pDC->LineTo(rect.right - 2, rect.bottom - 2);
    pDC->LineTo(rect.right - 2, rect.top);
    pDC->SelectObject(&white);
    pDC->MoveTo(rect.left + 1, rect.bottom - 3);
    pDC->LineTo(rect.left + 1, rect.top + 1);
    pDC->LineTo(rect.right - 2, rect.top + 1);
    pDC->SelectObject(old);
    pDC->FillSolidRect(CRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2), GetHeaderFaceColor());
    return 1;
}

int PEGridBaseCtrl::DrawCellText(CDC* pDC, int nRow, int nColumn, BOOL)
{
    // The text colour is already set on pDC by DrawCells, so the selected flag is not needed here.
    CString text;
    GetCellText(&text, nRow, nColumn);
    RECT rect;
    GetCellTextRect(&rect, nRow, nColumn);
    CRect r(rect);
    pDC->DrawText(text, &r, m_nTextFormat);
    return 1;
}

BOOL PEGridBaseCtrl::InSelection(int nRow, int nColumn) const
{
    // Anchor and cursor may lie in either order, and the upper bounds are exclusive. Anchor (4,2)
    // with cursor (2,3) covers rows 2 to 4 and columns 2 to 3.
    int r1 = std::min(m_nAnchorRow, m_nCursorRow);
    int r2 = std::max(m_nAnchorRow, m_nCursorRow) + 1;
    int c1 = std::min(m_nAnchorColumn, m_nCursorColumn);
    int c2 = std::max(m_nAnchorColumn, m_nCursorColumn) + 1;
    // A selected grid counts as selected in all its data cells, whatever the anchor and cursor
    // say.
    if (m_bSelected)
    {
        r1 = m_nHeaderRows;
        r2 = m_nRowCount;
        c1 = m_nFirstColumn;
        c2 = LastVisibleColumn() + 1;
    }
    return nRow >= r1 && nRow < r2 && nColumn >= c1 && nColumn < c2;
}

int PEGridBaseCtrl::DrawCells(CDC* pDC)
{
    // InSelection covers at least the cursor cell, so without this test a plain cursor would be
    // painted as a selection.
    const BOOL hasSelection = m_bSelected || HasCellSelection();
    CRect client;
    GetClientRect(&client);
    // Only rows and columns that reach into the client area are drawn, including partly visible
    // ones.
    const int firstRow = RowAt(0);
    const int lastRow = RowAt(client.Height());
    const int firstColumn = ColumnAt(0);
    const int lastColumn = std::min(GetColumnCount() - 1, ColumnAt(client.Width()));
    CFont* old = pDC->SelectObject(GetHeaderFont());
    pDC->SetBkMode(TRANSPARENT);
    // The visible data rows are requested as one range before any cell is asked for its text;
    // header rows are left out.
    LoadRows(std::max(firstRow, m_nHeaderRows), lastRow);
    CBrush selectedFrame(GetSelectedTextColor());
    CBrush cellFrame(GetCellFrameColor());
    CBrush focusFrame(GetFocusFrameColor());
    // RowAt answers 0 even for an empty table, so the row count has to be tested as well.
    for (int row = firstRow; row <= lastRow && row < m_nRowCount; ++row)
    {
        if (row >= m_nHeaderRows)
            pDC->SelectObject(GetCellFont());
        LoadRow(row);
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            // GetCellRect adds a pixel on the right, so a hidden column would otherwise still show
            // as a thin line.
            if (GetColumnWidth(column) <= 0)
                continue;
            RECT cell;
            GetCellRect(&cell, row, column);
            const BOOL selected = hasSelection && row >= m_nHeaderRows && InSelection(row, column);
            // Painting goes from back to front: selection fill, header face, frame, text, icon.
            // Moving the fill later would cover the others.
            if (selected)
                pDC->FillSolidRect(CRect(cell), GetSelectionColor());
            if (row < m_nHeaderRows)
                DrawHeaderCell(pDC, cell);
            pDC->SetTextColor(selected ? GetSelectedTextColor() : GetCellTextColor(row, column));
            CRect frame(cell);
            const COLORREF frameColor = selected ? GetSelectedTextColor() : GetCellFrameColor();
            pDC->FillSolidRect(CRect(frame.left, frame.top, frame.right, frame.top + 1), frameColor);
            pDC->FillSolidRect(CRect(frame.left, frame.bottom - 1, frame.right, frame.bottom), frameColor);
            pDC->FillSolidRect(CRect(frame.left, frame.top, frame.left + 1, frame.bottom), frameColor);
            pDC->FillSolidRect(CRect(frame.right - 1, frame.top, frame.right, frame.bottom), frameColor);
            DrawCellText(pDC, row, column, selected);
            DrawCellIcon(pDC, row, column);
        }
    }
    pDC->SelectObject(old);
    // The focus frame marks a single cell, so it is left out when a selection is shown or when
    // there are no data rows. Coming after the loop, it is not covered by neighbouring cells.
    if ((IsActive() || HasFocus()) && !hasSelection && m_nRowCount > m_nHeaderRows)
    {
        RECT focus;
        GetCellFocusRect(&focus, m_nCursorRow, m_nCursorColumn);
        const COLORREF color = GetFocusFrameColor();
        const CRect f(focus);
        pDC->FillSolidRect(CRect(f.left, f.top, f.right, f.top + 1), color);
        pDC->FillSolidRect(CRect(f.left, f.bottom - 1, f.right, f.bottom), color);
        pDC->FillSolidRect(CRect(f.left, f.top, f.left + 1, f.bottom), color);
        pDC->FillSolidRect(CRect(f.right - 1, f.top, f.right, f.bottom), color);
    }
    return 1;
}

void PEGridBaseCtrl::Draw(CDC* pDC)
{
    QPainter* painter = pDC->GetPainter();
    if (painter)
    {
        painter->save();
        painter->translate(m_nCellMarginX, 0);
    }
    // DrawCells finds its first row through RowAt, which adds the visible top. Clearing the
    // rectangle makes this output start at row 0 even when the window is trimmed; the saved value
    // goes back straight afterwards.
    const RECT visible = m_visibleRect;
    m_visibleRect = RECT{0, 0, 0, 0};
    DrawCells(pDC);
    m_visibleRect = visible;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    // Rules above the first row, below it and under the last one.
    for (int y : {GetRowY(0) - 1, GetRowY(1), GetRowY(m_nRowCount)})
    {
        pDC->MoveTo(GetColumnX(0), y);
        pDC->LineTo(GetColumnX(GetColumnCount()), y);
    }
    pDC->SelectObject(old);
    if (painter)
        painter->restore();
}

int PEGridBaseCtrl::PrintRows(CDC* pDC, int nFirst, int nLast)
{
    // Rows are stacked from 0 and the total height is returned. Unlike on the screen, each row is
    // as tall as its longest wrapped cell, so heights depend on the text and the font in pDC.
    int height = 0;
    const BOOL color = PEGetShell().IsPrintInColor();
    for (int row = nFirst; row <= nLast; ++row)
    {
        CFont* font = row < m_nHeaderRows ? GetHeaderFont() : GetCellFont();
        CFont* old = pDC->SelectObject(font);
        LoadRow(row);
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // Kept at 1 or more because it is a divisor below.
        const int textHeight = std::max(1, static_cast<int>(tm.tmHeight));
        int lines = 1;
        // At most the first four columns are printed.
        for (int column = 0; column < std::min(4, GetColumnCount()); ++column)
        {
            if (GetColumnWidth(column) <= 0)
                continue;
            pDC->SetTextColor(color ? GetCellTextColor(row, column) : PdColor::GetColor(kGridPrintBlack));
            CString text;
            GetCellText(&text, row, column);
            // The 10000 leaves room for wrapped text, whose height is not known yet. DT_CALCRECT
            // only measures and changes its rectangle, so it gets a copy.
            CRect rect(GetColumnX(column), height, GetColumnX(column + 1), height + 10000);
            CRect measured = rect;
            const int used = pDC->DrawText(text, &measured, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            pDC->DrawText(text, &rect, DT_WORDBREAK | DT_NOPREFIX);
            // The tallest cell sets the row height: 48 units used at a text height of 16 make 3
            // lines. An empty cell still counts as one.
            lines = std::max(lines, std::max(1, used / textHeight));
        }
        height += lines * textHeight;
        pDC->SelectObject(old);
    }
    return height;
}

int PEGridBaseCtrl::GetPrintRowCount()
{
    const int rows = GetRowCount();
    // The extra one is the header row. With no data rows the result is 0, so a header is not
    // printed alone.
    return rows > 0 ? rows + 1 : 0;
}

int PEGridBaseCtrl::GetPrintRowHeight(CDC* pDC, int nRow)
{
    return PrintRows(pDC, nRow, nRow);
}

int PEGridBaseCtrl::GetPrintHeight(CDC* pDC)
{
    // With nothing to print the last row is -1, the loop does not run and the height is 0.
    return PrintRows(pDC, 0, GetPrintRowCount() - 1);
}

// --- the part-control interface

BOOL PEGridBaseCtrl::Create(CWnd* pParent, UINT nID)
{
    const BOOL created = CWnd::Create(pParent, CRect(0, 0, 0, 0), nID);
    // Strong focus lets both Tab and a click give the widget the keyboard, which the cursor keys
    // depend on.
    if (created && GetWidget())
        GetWidget()->setFocusPolicy(Qt::StrongFocus);
    return created;
}

BOOL PEGridBaseCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    // Reload works with the id, row and network, so they are set first. The mask keeps the low 16
    // bits of the row: 0x10005 becomes 5.
    SetPouId(id);
    SetRow(nRow & 0xFFFF);
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    return TRUE;
}

void PEGridBaseCtrl::Reload()
{
    // Heights come from the fonts. With a text height of 14 and a vertical margin of 2, the header
    // is 20 and a data row 18.
    SetHeaderHeight(PdFont::GetTextHeight(GetHeaderFont()) + 2 * m_nCellMarginY + 2);
    m_nRowHeight = PdFont::GetTextHeight(GetCellFont()) + 2 * m_nCellMarginY;
    // GetRowCount counts data rows only, while m_nRowCount includes the header, so the last valid
    // row index equals GetRowCount. m_rowData is reset to one zero entry per row.
    m_nRowCount = GetRowCount() + 1;
    m_rowData.assign(static_cast<std::size_t>(m_nRowCount), 0);
    MeasureFonts();
    LoadColumnWidths();
    UpdateColumnWidths();
}

void PEGridBaseCtrl::Repaint()
{
    Invalidate();
    UpdateWindow();
}

void PEGridBaseCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    // The grid is stretched to the right edge of the clip before clipping, so pRect and pClip must
    // both be valid pointers.
    pRect->right = pClip->right;
    SetPositionClipped(pRect, pVisibleOut, pClip);
    if (GetWidget())
        MoveWindow(CRect(*pRect), FALSE);
}

int PEGridBaseCtrl::GetHeight(BOOL)
{
    // A table with only a header takes no height at all. The extra pixel is the bottom border that
    // GetCellRect adds to the last row.
    return m_nRowCount > m_nHeaderRows ? GetRowY(m_nRowCount) + 1 : 0;
}

RECT* PEGridBaseCtrl::GetCursorRect(RECT* pOut)
{
    GetCellRect(pOut, m_nCursorRow, m_nCursorColumn);
    return pOut;
}

POINT* PEGridBaseCtrl::GetCursorPoint(POINT* pOut)
{
    RECT cell;
    GetCellRect(&cell, m_nCursorRow, m_nCursorColumn);
    *pOut = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    return pOut;
}

BOOL PEGridBaseCtrl::PlaceCursor(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    // Acts as a click without Shift, so the selection collapses to the cell. y is kept below the
    // header, where ResizableBorderAt could take the point for a column border. The inner max
    // keeps the bounds in order when the window is very small.
    x = std::clamp(x, 0, std::max(0, client.Width() - 1));
    y = std::clamp(y, GetRowY(m_nHeaderRows), std::max(GetRowY(m_nHeaderRows), client.Height() - 2));
    OnLButtonDown(0, CPoint(x, y));
    OnLButtonUp(0, CPoint(x, y));
    return TRUE;
}

void PEGridBaseCtrl::Collapse()
{
    m_nAnchorRow = m_nCursorRow;
    m_nAnchorColumn = m_nCursorColumn;
}

void PEGridBaseCtrl::ClearSelection()
{
    // Only a block of cells is dropped; m_bSelected stays as it is.
    if (HasCellSelection())
        Collapse();
}

// The row counts from the header, so the first data row is m_nHeaderRows. Each pointer is written
// without a test and must not be null.
void PEGridBaseCtrl::GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength)
{
    *pNetwork = m_nNetwork;
    *pKind = m_nKind;
    *pRow = m_nCursorRow;
    *pColumn = m_nCursorColumn;
    *pLength = 0;
}

void PEGridBaseCtrl::SetCursorLocation(int nRow, int nColumn, int)
{
    // With the header at index 0, five data rows have indexes 1 to 5, so the count itself is the
    // last valid row. nColumn is stored as given and has to be a valid column.
    const int rows = GetRowCount();
    m_nCursorRow = std::max(m_nHeaderRows, nRow);
    if (m_nCursorRow >= rows)
        m_nCursorRow = rows;
    m_nCursorColumn = nColumn;
    Collapse();
    SetFocus();
}

RECT* PEGridBaseCtrl::ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int)
{
    // The network is switched only while the rows are counted and then put back, so the cursor and
    // the shown network stay unchanged.
    const short current = m_nNetwork;
    SetNetwork(static_cast<short>(nNetwork));
    const int rows = GetRowCount();
    SetNetwork(current);
    GetCellRect(pOut, std::clamp(nRow, m_nHeaderRows, std::max(m_nHeaderRows, rows)),
                std::min(nColumn, GetColumnCount()));
    return pOut;
}

BOOL PEGridBaseCtrl::HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn)
{
    *pColumn = std::min(ColumnAt(x), GetColumnCount());
    const short current = m_nNetwork;
    SetNetwork(static_cast<short>(nNetwork));
    const int rows = GetRowCount();
    SetNetwork(current);
    // The inverse of GetRowY for data rows: with a header of 20 and rows of 16, y = 40 gives 20 /
    // 16 + 1 = 2. A row height of 0, as before the first Reload, must not be divided by.
    const int row = m_nRowHeight > 0 ? (y - m_nHeaderHeight) / m_nRowHeight + 1 : m_nHeaderRows;
    *pRow = std::max(m_nHeaderRows, std::min(row, rows));
    return TRUE;
}

int PEGridBaseCtrl::UpdateStatusBar()
{
    // Without the focus the status bar is left alone, so a grid in the background does not
    // overwrite the text of the active part.
    if (!HasFocus())
        return 1;
    return PENetworkCtrl::UpdateStatusBar();
}

void PEGridBaseCtrl::GetPositionText(CString* pOut)
{
    IPEShell& shell = PEGetShell();
    // Both numbers are shown from 1 and the header counts as a row, so cursor cell (2,0) reads as
    // row 3, column 1.
    pOut->Format("%s %d, %s %d", shell.LoadText(kGridRowLabel).GetString(), m_nCursorRow + 1,
                 shell.LoadText(kGridColumnLabel).GetString(), m_nCursorColumn + 1);
}

// --- column widths and tool tips

int PEGridBaseCtrl::UpdateColumnWidths()
{
    return m_bTooltipsEnabled ? RebuildToolTips() : 0;
}

int PEGridBaseCtrl::RebuildToolTips()
{
    // Tool tips follow the mouse (OnMouseMove); this answers how many columns have a tool.
    return GetColumnCount();
}

void PEGridBaseCtrl::SaveColumnWidths()
{
    CString format;
    GetWidthValueFormat(&format);
    CRegDeclKey* key = GridProgramEditorKey();
    // An empty name format means this table keeps no widths. Otherwise the format receives the
    // column index and yields one value name per column.
    if (format.IsEmpty() || !key)
        return;
    const ZelRegistryWriteBatch batch; // every width in one save
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        CString name;
        name.Format(format.GetString(), i);
        key->WriteIntValue(name, GetColumnWidth(i));
    }
}

void PEGridBaseCtrl::LoadColumnWidths()
{
    CString format;
    GetWidthValueFormat(&format);
    CRegDeclKey* key = GridProgramEditorKey();
    // While s_bOptionsRefresh is set the stored widths are ignored and each column returns to its
    // default.
    const BOOL defaults = s_bOptionsRefresh;
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        int width = GetDefaultColumnWidth(i);
        if (!defaults && key && !format.IsEmpty())
        {
            CString name;
            name.Format(format.GetString(), i);
            width = key->ReadIntValue(name, width);
        }
        SetColumnWidth(i, width);
    }
}

// --- input

void PEGridBaseCtrl::SetCursorCell(int nRow, int nColumn)
{
    // Row and column are checked separately: a click on the header moves the cursor to that column
    // but keeps its row.
    if (nRow >= m_nHeaderRows && nRow < m_nRowCount)
        m_nCursorRow = nRow;
    if (nColumn >= m_nFirstColumn && nColumn < GetColumnCount())
        m_nCursorColumn = nColumn;
}

int PEGridBaseCtrl::ResizableBorderAt(CPoint point) const
{
    // Columns can be resized only from the header area; -1 means no border is near.
    if (!m_bCanResize || point.y >= GetRowY(m_nHeaderRows))
        return -1;
    const int k = ColumnAt(point.x);
    // The first five pixels of a column belong to the border on its left, so they resize the
    // previous visible column. With no margin and widths 25 and 40, x = 27 resizes column 0, and
    // so does x = 22 through the test below.
    if (k > 0 && point.x - GetColumnX(k) < 5 && point.x >= GetColumnX(k))
        return PreviousVisibleColumn(k);
    if (GetColumnX(k) + GetColumnWidth(k) - point.x < 5 && GetColumnX(k) + GetColumnWidth(k) - point.x >= 0)
        return k;
    return -1;
}

void PEGridBaseCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bMouseDown = TRUE;
    const int border = ResizableBorderAt(point);
    if (border >= 0)
    {
        m_bResizeHot = TRUE;
        m_nResizeColumn = border;
    }
    // A press on a column border starts a resize and leaves cursor and selection alone.
    if (!m_bResizeHot)
    {
        SetCursorCell(RowAt(point.y), ColumnAt(point.x));
        const bool shift = (nFlags & MK_SHIFT) != 0;
        // This has to come before SetFocus below, as it asks whether the focus is still in another
        // window. The host is then told to extend the selection to this network.
        if (shift && !HasFocus() && CWnd::GetFocus() != nullptr)
            ToHost(WM_PE_EXTEND_TO_NETWORK, static_cast<WPARAM>(m_nNetwork));
        // With Shift the anchor stays where it was, so the selection stretches to the clicked
        // cell.
        if (!shift)
            Collapse();
    }
    Repaint();
    SetFocus();
    ToHost(WM_PE_CURSOR_MOVED);
    UpdateStatusBar();
    // Capture keeps mouse moves and the button release coming here when the drag leaves the
    // window.
    SetCapture();
}

void PEGridBaseCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTooltipsEnabled && GetWidget())
    {
        CString tip;
        GetColumnToolTip(&tip, ColumnAt(point.x));
        GetWidget()->setToolTip(ZelQString(tip));
    }
    // With no button down the mouse only updates which border it is over, for OnSetCursor and the
    // next press.
    if (!(nFlags & MK_LBUTTON))
    {
        const int border = ResizableBorderAt(point);
        m_bResizeHot = border >= 0;
        if (border >= 0)
            m_nResizeColumn = border;
        return;
    }
    if (m_bResizeHot)
    {
        // Each drag step starts again from the stored or default widths, then sets the dragged
        // column and saves it for the next step.
        LoadColumnWidths();
        // The new width is the distance from the column's left edge to the mouse: a column
        // starting at 25 with the mouse at 90 becomes 65, within the minimum and maximum.
        const int width =
            std::clamp(static_cast<int>(point.x) - GetColumnX(m_nResizeColumn), m_nMinColumnWidth, m_nMaxColumnWidth);
        SetColumnWidth(m_nResizeColumn, width);
        UpdateColumnWidths();
        SaveColumnWidths();
        Repaint();
        return;
    }
    // A button pressed elsewhere and dragged over the grid must not move the cursor.
    if (!m_bMouseDown)
        return;
    const int row = m_nCursorRow;
    const int column = m_nCursorColumn;
    // The anchor is not touched, so dragging grows the selection. Repainting only when the cell
    // changes avoids needless work on small moves.
    SetCursorCell(RowAt(point.y), ColumnAt(point.x));
    if (row != m_nCursorRow || column != m_nCursorColumn)
        Repaint();
}

void PEGridBaseCtrl::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    if (m_bResizeHot)
    {
        m_bResizeHot = FALSE;
        // The host is asked for a new layout once, when the resize ends, and not at each step.
        ToHost(WM_PE_LAYOUT);
    }
    ToHost(WM_PE_END_SELECTION);
    m_bMouseDown = FALSE;
}

void PEGridBaseCtrl::OnLButtonDblClk(UINT, CPoint)
{
    OnDefaultAction();
}

void PEGridBaseCtrl::OnRButtonDown(UINT, CPoint point)
{
    const int row = RowAt(point.y);
    const int column = ColumnAt(point.x);
    // A right click inside the selection keeps it, so a command can act on the whole block;
    // elsewhere it moves the cursor and drops the selection.
    if (!HasCellSelection() || !InSelection(row, column))
    {
        SetCursorCell(row, column);
        Collapse();
    }
    SetFocus();
    ToHost(WM_PE_CURSOR_MOVED);
    UpdateStatusBar();
}

const QCursor* PEGridBaseCtrl::OnSetCursor(CPoint point)
{
    // The flag keeps the resize cursor during a drag, even when the mouse runs off the border.
    // Null means no special cursor.
    return m_bResizeHot || ResizableBorderAt(point) >= 0 ? &GridResizeCursor() : nullptr;
}

void PEGridBaseCtrl::OnSetFocus(CWnd*)
{
    // The host is told before the grid becomes active and again when the change is complete.
    ToHost(WM_PE_BEFORE_FOCUS);
    SetActive(TRUE);
    Default();
    ToHost(WM_PE_FOCUS_GAINED);
}

void PEGridBaseCtrl::OnKillFocus(CWnd*)
{
    // The cell selection does not survive the loss of focus: the anchor returns to the cursor
    // cell.
    Collapse();
    Repaint();
    Default();
}

void PEGridBaseCtrl::OnKeyUp(UINT, UINT, UINT)
{
    UpdateStatusBar();
    Default();
}

void PEGridBaseCtrl::OnContextMenu(CWnd*, CPoint)
{
    // The tables build their menus; the base shows none.
}

void PEGridBaseCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Pressing a modifier alone must not reach the messages at the end, which would report an end
    // of selection and a cursor move.
    if (nChar == VK_SHIFT || nChar == VK_CONTROL)
        return;
    const BOOL shift = CWnd::IsKeyDown(VK_SHIFT);
    const BOOL ctrl = CWnd::IsKeyDown(VK_CONTROL);
    const BOOL plain = !shift && !ctrl;
    const int firstData = m_nHeaderRows;
    const int lastRow = m_nRowCount - 1;
    const int lastColumn = LastVisibleColumn();
    switch (nChar)
    {
    case VK_PRIOR:
        // Paging is left to the host. Shift extends, with or without Ctrl, while Ctrl alone does
        // nothing.
        if (plain)
            ToHost(WM_PE_PAGE_UP);
        else if (shift)
            ToHost(WM_PE_EXTEND_UP, 33);
        break;
    case VK_NEXT:
        if (plain)
            ToHost(WM_PE_PAGE_DOWN);
        else if (shift)
            ToHost(WM_PE_EXTEND_DOWN, 34);
        break;
    case VK_HOME:
        // Without Ctrl the cursor moves within its row; with Ctrl the host decides where to go and
        // learns from the first argument whether Shift was held.
        if (!ctrl)
        {
            m_nCursorColumn = m_nFirstColumn;
            if (!shift)
                Collapse();
        }
        else
        {
            if (!shift)
                Collapse();
            ToHost(WM_PE_GO_FIRST, shift ? 1 : 0);
        }
        break;
    case VK_END:
        if (!ctrl)
        {
            m_nCursorColumn = lastColumn;
            if (!shift)
                Collapse();
        }
        else
        {
            if (!shift)
                Collapse();
            ToHost(WM_PE_GO_LAST, shift ? 1 : 0);
        }
        break;
    case VK_LEFT:
        if (m_nCursorColumn > m_nFirstColumn)
        {
            // Ctrl jumps to the first column; otherwise hidden columns are skipped. Shift leaves
            // the anchor behind and so extends the selection.
            m_nCursorColumn = ctrl ? m_nFirstColumn : PreviousVisibleColumn(m_nCursorColumn);
            if (!shift)
                Collapse();
        }
        break;
    case VK_RIGHT:
        if (m_nCursorColumn < lastColumn)
        {
            m_nCursorColumn = ctrl ? lastColumn : NextVisibleColumn(m_nCursorColumn);
            if (!shift)
                Collapse();
        }
        break;
    case VK_UP:
        // Inside the table the cursor moves by one row, or to the first data row with Ctrl. The
        // host is asked to extend across networks only when the whole grid is selected.
        if (m_nCursorRow > firstData)
        {
            m_nCursorRow = ctrl ? firstData : m_nCursorRow - 1;
            if (!shift)
                Collapse();
            else if (!ctrl && m_bSelected)
                ToHost(WM_PE_EXTEND_UP, 38);
        }
        else if (plain)
        {
            // At the top edge a plain key leaves the grid. The middle of the cell goes along as x,
            // so the host can keep the horizontal position.
            POINT point;
            GetCursorPoint(&point);
            ToHost(WM_PE_LEAVE_UP, 38, point.x);
        }
        else if (shift && m_bSelected)
            ToHost(WM_PE_EXTEND_UP, 38);
        break;
    case VK_DOWN:
        // Mirrors the upward case, with the last row as the edge.
        if (m_nCursorRow < lastRow)
        {
            m_nCursorRow = ctrl ? lastRow : m_nCursorRow + 1;
            if (!shift)
                Collapse();
            else if (!ctrl && m_bSelected)
                ToHost(WM_PE_EXTEND_DOWN, 40);
        }
        else if (plain)
        {
            POINT point;
            GetCursorPoint(&point);
            ToHost(WM_PE_LEAVE_DOWN, 40, point.x);
        }
        else if (shift && m_bSelected)
            ToHost(WM_PE_EXTEND_DOWN, 40);
        break;
    case VK_DELETE:
        ToHost(WM_PE_DELETE_KEY);
        break;
    case VK_F2:
        OnDefaultAction();
        break;
    default:
        break;
    }
    // Reached by each key except a lone Shift or Ctrl, even when the cursor did not move or the
    // key is not handled above.
    Repaint();
    ToHost(WM_PE_END_SELECTION);
    ToHost(WM_PE_CURSOR_MOVED);
}
