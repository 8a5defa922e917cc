// The trend view's drawing cell controls.
#include <TableEditors/trend/PdTrendCellControls.h>

#include <algorithm>

// Links the grid's cell controls to PdTrendPainter, which does the real drawing. The controls turn
// what the grid hands them, a style or a row, into painter arguments: status flags, a scale kind
// or the current row. A missing style value gets a default, so a bare style still draws.
void PdGridBaseCellControl::DrawStatusIcon(CDC* pDC, int x, int y, const CZelGridStyle& style)
{
    PdTrendPainter::DrawStatusIcon(pDC, x, y, style.userFlags.value_or(0));
}

int PdGridBaseCellControl::GetMaxTextWidth(CDC* pDC, const std::vector<CString>& texts)
{
    int nWidth = 0;
    for (const CString& text : texts)
        nWidth = std::max(nWidth, static_cast<int>(pDC->GetTextExtent(text.IsEmpty() ? CString(" ") : text).cx));
    return nWidth;
}

void PdGridScaleHeaderControl::SetScaleKind(int nKind)
{
    // A kind outside 1 to 6 becomes 1, so DrawScale gets a known kind from both drawing methods.
    m_nScaleKind = nKind >= 1 && nKind <= 6 ? nKind : 1;
    m_nLabelSpacing = m_nScaleKind == 3 || m_nScaleKind == 5 ? 5 : 4;
    switch (m_nScaleKind)
    {
    case 1:
        m_nScaleFactor = 4;
        break;
    case 2:
        m_nScaleFactor = 2;
        break;
    case 3:
    case 5:
        m_nScaleFactor = 1;
        break;
    default:
        m_nScaleFactor = 5;
        break;
    }
}

void PdGridScaleHeaderControl::DrawTrendCell(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow, DWORD)
{
    SetScaleKind(pRow != nullptr ? static_cast<int>(pRow->timeBase) : 1);
    PdTrendPainter::DrawScale(pDC, cell, m_nScaleKind);
}

BOOL PdGridScaleHeaderControl::Draw(CDC* pDC, const CRect& rect, int, int, const CZelGridStyle& style)
{
    // The grid has drawn the header cell; the scale goes over it.
    SetScaleKind(static_cast<int>(style.itemData.value_or(1)));
    PdTrendPainter::DrawScale(pDC, rect, m_nScaleKind);
    return TRUE;
}

BOOL PdGridCursorHeaderControl::Draw(CDC* pDC, const CRect& rect, int nRow, int, const CZelGridStyle&)
{
    int curRow = 0;
    int curCol = 0;
    // Rows other than the current one keep what the grid drew.
    if (m_pGrid == nullptr || !m_pGrid->GetCurrentCell(curRow, curCol) || curRow != nRow)
        return TRUE;
    // The cursor takes the place of the row's number.
    CRect face = rect;
    // Leaves the outermost pixel on each side, so the header's edge survives the fill.
    face.DeflateRect(1, 1);
    pDC->FillSolidRect(face, GetSysColor(COLOR_BTNFACE));
    PdTrendPainter::DrawCursor(pDC, rect);
    return TRUE;
}
