// The editor ruler.
#include <EditorFramework/PERulerCtrl.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <PrintView/PdPageSetup.h>

#include <QPainter>
#include <QWidget>

#include <array>

namespace
{

// Distances are in twips, 1440 to the inch. The position of an entry is the unit index that
// UpdatePageSetup() gets from PdGetRulerUnit(), so reordering the entries changes which unit a
// stored setting selects.
constexpr std::array<PERulerUnit, 7> kRulerUnits = {{
    {1440, 180, 720, 1440, 90, 2587, 0},
    {568, 142, 284, 568, 142, 2591, 1},
    {20, 120, 720, 720, 100, 2592, 1},
    {240, 240, 1440, 1440, 120, 2593, 1},
    {1440, 180, 720, 1440, 90, 2588, 0},
    {1440, 180, 720, 1440, 90, 2589, 0},
    {1440, 180, 720, 1440, 90, 2590, 0},
}};

constexpr int kRulerHeight = 25;

} // namespace

PERulerCtrl::PERulerCtrl(int bDraw3DEdge)
    : m_unit(kRulerUnits[0]), m_pageColor(RGB(255, 255, 255)), m_markColor(RGB(0, 0, 0)), m_bDraw3DEdge(bDraw3DEdge)
{
}

PERulerCtrl::~PERulerCtrl() = default;

const PERulerUnit& PERulerCtrl::GetUnitEntry(int nIndex)
{
    // An index out of range takes the nearest entry: -1 gives entry 0 and 9 gives entry 6. The
    // upper limit is written out, so it has to follow the size of the table.
    return kRulerUnits[static_cast<std::size_t>(std::clamp(nIndex, 0, 6))];
}

BOOL PERulerCtrl::Create(CWnd* pParent, DWORD dwStyle, UINT nID)
{
    return Create(pParent ? pParent->GetWidget() : nullptr, dwStyle, nID);
}

BOOL PERulerCtrl::Create(QWidget* pParent, DWORD dwStyle, UINT nID)
{
    // The width is only provisional, as the owning frame moves the ruler to its real size when it
    // lays itself out.
    if (!CWnd::Create(pParent, CRect(0, 0, 1500, kRulerHeight), nID))
        return FALSE;
    // The page starts as the default letter page; the first time for this ruler the paper and
    // the side margins are rounded down to the unit's small division.
    PdPageSetup setup = PdGetPageSetup();
    // The page setup is shared by the whole program, not held per ruler, so creating a ruler
    // replaces whatever setup was in force.
    const PdPageSetup defaults;
    if (!(setup == defaults))
        PdSetPageSetup(defaults);
    // Each value loses its remainder: with a small division of 180, a margin of 1000 becomes 900.
    // The flag keeps a second Create() on the same ruler from rounding again.
    if (!m_bRounded)
    {
        setup = PdGetPageSetup();
        const LONG step = m_unit.smallDivision;
        setup.paperWidth -= setup.paperWidth % step;
        setup.paperHeight -= setup.paperHeight % step;
        setup.leftMargin -= setup.leftMargin % step;
        setup.rightMargin -= setup.rightMargin % step;
        PdSetPageSetup(setup);
        m_bRounded = TRUE;
    }
    if (QWidget* w = GetWidget())
    {
        w->setCursor(Qt::ArrowCursor);
        w->setAutoFillBackground(false);
        // Qt then does not clear the background before a paint. That works because OnPaint()
        // covers the whole client area with its bitmap.
        w->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    PlaceMarkers();
    // The handler captures this, so the ruler object has to stay alive as long as the message can
    // reach its window.
    OnMessage(32778,
              [this](WPARAM, LPARAM)
              {
                  RecalcUnits();
                  return LRESULT(0);
              });
    return TRUE;
}

void PERulerCtrl::SetPixelsPerInch(int nDpi)
{
    // A resolution of zero or less falls back to 96. The offset is then applied again because the
    // origin derived from it is in pixels and depends on the resolution.
    m_nPixelsPerInch = nDpi > 0 ? nDpi : 96;
    m_bLargeFonts = m_nPixelsPerInch >= 120;
    SetHorzOffset(m_nHorzOffset);
}

int PERulerCtrl::TwipsToPixels(LONG twips) const
{
    // The product is formed in 64 bits so that a long distance cannot overflow before the
    // division. The result is cut, not rounded: 1000 twips at 96 dpi give 66 pixels.
    return static_cast<int>(static_cast<long long>(twips) * m_nPixelsPerInch / 1440);
}

// Marker positions are twips from the left edge of the paper, so the right marker is the paper
// width less the right margin: 12240 - 1440 = 10800. Tabs all go back to the left margin, losing
// any position they had.
void PERulerCtrl::PlaceMarkers()
{
    const PdPageSetup& setup = PdGetPageSetup();
    m_leftMargin.m_nPos = setup.leftMargin;
    m_leftMargin.m_nIndentPos = setup.leftMargin;
    m_rightMargin.m_nPos = setup.paperWidth - setup.rightMargin;
    for (CTabRulerItem& tab : m_tabs)
        tab.m_nPos = setup.leftMargin;
}

void PERulerCtrl::SyncWithParent(int nParentOriginX, int nParentScrollX)
{
    // Unchanged values cause no repaint, so the parent can call this as often as it likes. The
    // origin written below is the same field SetHorzOffset() computes, and the later call wins.
    if (nParentOriginX == m_nPageLeft && nParentScrollX == m_nHorzOrigin)
        return;
    m_nPageLeft = nParentOriginX;
    m_nHorzOrigin = nParentScrollX;
    Invalidate();
}

int PERulerCtrl::GetPageWidth() const
{
    const PdPageSetup& setup = PdGetPageSetup();
    // The margins are taken off in twips before the conversion, so the result is cut only once.
    return TwipsToPixels(setup.paperWidth - setup.rightMargin - setup.leftMargin);
}

void PERulerCtrl::SetHorzOffset(int nOffset)
{
    m_nHorzOffset = nOffset;
    // With a left margin of 1440 twips at 96 dpi and offset 0 the origin is 96. OnDraw() then
    // starts the paper 96 pixels left of m_nPageLeft, which puts the margin exactly on it. An
    // offset of 20 moves everything 20 pixels to the right.
    m_nHorzOrigin = TwipsToPixels(PdGetPageSetup().leftMargin) - nOffset;
    Invalidate();
}

void PERulerCtrl::UpdatePageSetup()
{
    // The markers and the origin both come from the current page setup, so both are refreshed
    // here. SetHorzOffset() comes last and also asks for the repaint.
    m_nUnitIndex = PdGetRulerUnit();
    m_unit = GetUnitEntry(m_nUnitIndex);
    PlaceMarkers();
    SetHorzOffset(m_nHorzOffset);
}

void PERulerCtrl::SetRulerColors(COLORREF lineColor, COLORREF fillColor)
{
    m_markColor = lineColor;
    m_pageColor = fillColor;
    m_bOwnColors = true;
    Invalidate();
}

void PERulerCtrl::RecalcUnits()
{
    // The unit is looked up only on the first call. Later calls just repaint, at once instead of
    // with the next paint event, and a change of unit comes in through UpdatePageSetup().
    if (!m_bUnitsComputed)
    {
        m_unit = GetUnitEntry(m_nUnitIndex);
        m_bUnitsComputed = TRUE;
    }
    Invalidate();
    UpdateWindow();
}

// Each pair is a position in twips and the number to print there, counted from the edge of the
// paper, not from the margin. With 1440 for both the unit and the large division, paper 12240 wide
// and margins of 1440, position 1440 is skipped and 2880 to 11520 carry 2 to 8.
std::vector<std::pair<LONG, int>> PERulerCtrl::GetScaleNumbers() const
{
    std::vector<std::pair<LONG, int>> numbers;
    // A unit of zero twips means no scale, and it would divide by zero below.
    if (m_unit.twipsPerUnit == 0)
        return numbers;
    const PdPageSetup& setup = PdGetPageSetup();
    const LONG right = setup.paperWidth - setup.rightMargin;
    for (LONG pos = m_unit.largeDivision; pos <= setup.paperWidth; pos += m_unit.largeDivision)
    {
        // Numbers closer than 100 twips to either margin are left out. The tick loop in OnDraw()
        // uses the same distance, so the two should change together.
        if (std::abs(pos - setup.leftMargin) < 100 || std::abs(pos - right) < 100)
            continue;
        numbers.emplace_back(pos, static_cast<int>(pos / m_unit.twipsPerUnit));
    }
    return numbers;
}

void PERulerCtrl::OnPaint()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // Drawn into a bitmap first, then copied to the screen in one piece.
    CRect client;
    GetClientRect(&client);
    // A window without width or height still gets a bitmap of one pixel.
    CMemDC mem(std::max(1, static_cast<int>(client.Width())), std::max(1, static_cast<int>(client.Height())));
    OnDraw(&mem);
    QPainter painter(w);
    painter.drawImage(0, 0, mem.ToImage());
}

void PERulerCtrl::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // System colours are read at each paint, so they follow a change of scheme unless
    // SetRulerColors() has set its own.
    const COLORREF pageColor = m_bOwnColors ? m_pageColor : GetSysColor(COLOR_WINDOW);
    const COLORREF markColor = m_bOwnColors ? m_markColor : GetSysColor(COLOR_WINDOWTEXT);
    pDC->FillSolidRect(client, face);
    if (m_unit.twipsPerUnit == 0)
        return;
    const PdPageSetup& setup = PdGetPageSetup();
    // This is the pixel of the paper's left edge, and all positions in the band are measured from
    // it. It can lie left of the window when the parent is scrolled.
    const int x0 = m_nPageLeft - m_nHorzOrigin;
    const int y0 = m_nVerticalOffset;
    const int pw = TwipsToPixels(setup.paperWidth);
    const int lm = TwipsToPixels(setup.leftMargin);
    const int rm = TwipsToPixels(setup.paperWidth - setup.rightMargin);

    // Below the band, across the whole window.
    pDC->FillSolidRect(CRect(client.left, y0 + 17, client.right, y0 + 19), face);
    pDC->FillSolidRect(CRect(client.left, y0 + 21, client.right, y0 + 26), pageColor);
    if (m_bDraw3DEdge)
    {
        // The frame has to follow the fill above, because its lower edge at y0 + 24 lies on that
        // fill.
        pDC->Draw3dRect(CRect(client.left, y0 + 19, client.right, y0 + 25), GetSysColor(COLOR_BTNHIGHLIGHT),
                        GetSysColor(COLOR_BTNSHADOW));
    }
    else
    {
        pDC->FillSolidRect(CRect(client.left, y0 + 19, client.right, y0 + 20), GetSysColor(COLOR_WINDOWFRAME));
        pDC->FillSolidRect(CRect(client.left, y0 + 20, client.right, y0 + 21), GetSysColor(COLOR_BTNSHADOW));
    }
    // The scale band: a sunken frame around the paper, the page colour between the margins.
    CRect band(x0, y0, x0 + pw, y0 + 17);
    pDC->Draw3dRect(band, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The three fills stay inside the band's frame, which would otherwise be painted over.
    pDC->FillSolidRect(CRect(x0 + 1, y0 + 2, x0 + lm, y0 + 15), face);
    pDC->FillSolidRect(CRect(x0 + lm + 1, y0 + 2, x0 + rm - 1, y0 + 15), pageColor);
    pDC->FillSolidRect(CRect(x0 + rm, y0 + 2, x0 + pw - 1, y0 + 15), face);

    // Ticks and numbers in the marking colour.
    CPen pen(PS_DOT, 1, markColor);
    CPen* oldPen = pDC->SelectObject(&pen);
    const LONG right = setup.paperWidth - setup.rightMargin;
    for (LONG pos = m_unit.smallDivision; pos <= setup.paperWidth; pos += m_unit.smallDivision)
    {
        // Large divisions get no tick, as that is where the numbers stand.
        if (pos % m_unit.largeDivision == 0)
            continue;
        if (std::abs(pos - setup.leftMargin) < 100 || std::abs(pos - right) < 100)
            continue;
        // LineTo leaves out its end point, so a medium tick spans 5 pixels, y0 + 6 to y0 + 10, and
        // a small one 3, both centred on y0 + 8.
        const int half = pos % m_unit.mediumDivision == 0 ? 2 : 1;
        const int x = x0 + TwipsToPixels(pos);
        pDC->MoveTo(x, y0 + 8 - half);
        pDC->LineTo(x, y0 + 8 + half + 1);
    }
    // The pen is a local object and must not stay selected in the device context once it is
    // destroyed.
    pDC->SelectObject(oldPen);
    CFont* font = PdFont::GetFont(18);
    // Without the font the text is drawn in whatever the context holds, and the restore at the end
    // is skipped too.
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(markColor);
    for (auto [pos, number] : GetScaleNumbers())
    {
        CString text;
        text.Format("%d", number);
        CSize size = pDC->GetTextExtent(text);
        const int x = x0 + TwipsToPixels(pos);
        // Half the text size is taken off both ways, which centres the number on its position and
        // on the same line as the ticks.
        pDC->TextOut(x - size.cx / 2, y0 + 8 - size.cy / 2, text);
    }
    if (font)
        pDC->SelectObject(oldFont);
}
