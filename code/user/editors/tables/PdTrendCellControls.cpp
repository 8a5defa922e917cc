// The trend view's drawing cell controls.
#include <TableEditors/PdTrendCellControls.h>

#include <algorithm>

// Measures the widest of a set of texts, counting an empty one as a space, and draws a trend row's
// scale according to its time base.
int PdGridBaseCellControl::GetMaxTextWidth(CDC* pDC, const std::vector<CString>& texts)
{
    int nWidth = 0;
    for (const CString& text : texts)
        nWidth = std::max(nWidth, static_cast<int>(pDC->GetTextExtent(text.IsEmpty() ? CString(" ") : text).cx));
    return nWidth;
}

void PdGridScaleHeaderControl::Draw(CDC* pDC, const CRect& cell, const CHT_ELEMENT* pRow)
{
    // A null row or a time base outside 1 to 6 becomes kind 1, giving spacing 4 and factor 4.
    m_nScaleKind = pRow != nullptr && pRow->timeBase >= 1 && pRow->timeBase <= 6 ? static_cast<int>(pRow->timeBase) : 1;
    m_nLabelSpacing = m_nScaleKind == 3 || m_nScaleKind == 5 ? 5 : 4;
    m_nScaleFactor = m_nScaleKind == 2 ? 2 : m_nScaleKind == 3 || m_nScaleKind == 5 ? 1 : m_nScaleKind == 1 ? 4 : 5;
    PdTrendPainter::DrawScale(pDC, cell, m_nScaleKind);
}
