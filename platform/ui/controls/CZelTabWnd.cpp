// The tab window and its strip.
#include <ui/controls/CZelTabWnd.h>

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

namespace
{

// The strip's four scroll buttons: first, previous, next, last.
constexpr int kButtonCount = 4;

} // namespace

CZelTabBeam::CZelTabBeam()
{
    // The scroll buttons are squares whose side is the system scroll bar height, with 17 as the
    // fallback when the metric is not positive. That side is also the strip height, and tabs start
    // right of the four buttons: a side of 17 gives a left offset of 68.
    m_nButtonWidth = GetSystemMetrics(SM_CYHSCROLL);
    if (m_nButtonWidth <= 0)
        m_nButtonWidth = 17;
    m_nLeftOffset = kButtonCount * m_nButtonWidth;
    m_nHeight = m_nButtonWidth;
}

CZelTabBeam::~CZelTabBeam() = default;

// An index out of range is clamped, so a large one appends. The active index moves up when the new
// tab lands at or before it, so the same tab stays active: active 2 with an insert at 1 becomes 3.
// With no active tab, -1 is below every index and stays -1.
void CZelTabBeam::InsertTabRecord(int nIndex, const CZelTab& tab)
{
    nIndex = std::clamp(nIndex, 0, GetCount());
    m_tabs.insert(m_tabs.begin() + nIndex, tab);
    if (m_nActive >= nIndex)
        ++m_nActive;
    Invalidate();
}

void CZelTabBeam::RemoveTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_tabs.erase(m_tabs.begin() + nIndex);
    // Runs after the erase, so GetCount() is already the new count. With three tabs and active 2,
    // removing tab 0 gives 1, and removing tab 2 itself also gives 1 because 2 is now past the
    // end.
    if (m_nActive > nIndex || m_nActive >= GetCount())
        --m_nActive;
    if (m_nFirstVisible >= GetCount())
        m_nFirstVisible = std::max(0, GetCount() - 1);
    Invalidate();
}

// Returns the first match, or -1 when no tab holds the window.
int CZelTabBeam::FindTab(const CWnd* pWnd) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetTab(i).pWnd == pWnd)
            return i;
    return -1;
}

// Accepts -1 for no active tab and ignores other indexes out of range. This changes the strip
// only; CZelTabWnd::ShowPane is what swaps the panes.
void CZelTabBeam::SetActiveIndex(int nIndex)
{
    if (nIndex < -1 || nIndex >= GetCount())
        return;
    m_nActive = nIndex;
    EnsureVisible(nIndex);
    Invalidate();
}

void CZelTabBeam::SetFirstVisible(int nIndex)
{
    // The inner max keeps the upper bound at 0 for an empty strip, since std::clamp needs a low
    // bound no greater than the high one.
    m_nFirstVisible = std::clamp(nIndex, 0, std::max(0, GetCount() - 1));
    Invalidate();
}

void CZelTabBeam::EnsureVisible(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    if (nIndex < m_nFirstVisible)
    {
        m_nFirstVisible = nIndex;
        return;
    }
    // Drops tabs from the left until the wanted one fits. The first condition ends the loop for a
    // tab wider than the strip, which then becomes the first visible one.
    while (m_nFirstVisible < nIndex && CalcLastVisibleTab() < nIndex)
        ++m_nFirstVisible;
}

// Neighbouring tabs overlap by one margin, since each is its width plus two margins but the next
// starts after the width plus one. With offset 68, margin 10 and widths of 50, the first spans 69
// to 139 and the second starts at 129. Tabs scrolled off to the left get an empty rectangle.
CRect CZelTabBeam::GetTabRect(int nIndex) const
{
    if (nIndex < m_nFirstVisible || nIndex >= GetCount())
        return CRect();
    int x = m_nLeftOffset + 1;
    for (int i = m_nFirstVisible; i < nIndex; ++i)
        x += GetTab(i).width + m_nMargin;
    return CRect(x, 0, x + GetTab(nIndex).width + 2 * m_nMargin, m_nHeight);
}

// Gives the last tab that fits completely, or -1 for an empty strip. The first visible tab is
// returned even when it does not fit, so callers have at least one tab to draw.
int CZelTabBeam::CalcLastVisibleTab() const
{
    CRect client;
    GetClientRect(&client);
    if (GetCount() == 0)
        return -1;
    int x = m_nLeftOffset + 1;
    int last = m_nFirstVisible;
    for (int i = m_nFirstVisible; i < GetCount(); ++i)
    {
        // Keeps x at the right edge of tab i, in step with GetTabRect: the first tab adds both
        // margins, later ones add one because of the overlap.
        x += GetTab(i).width + (i == m_nFirstVisible ? 2 * m_nMargin : m_nMargin);
        if (x > client.Width())
            break;
        last = i;
    }
    return last;
}

// Returns a tab index, -2 over the scroll buttons, or -1 where there is no tab. Only x is tested.
int CZelTabBeam::HitTest(CPoint point) const
{
    if (point.x < m_nLeftOffset)
        return -2;
    for (int i = m_nFirstVisible; i < GetCount(); ++i)
    {
        CRect r = GetTabRect(i);
        // Half a margin is cut from each side so that overlapping neighbours meet in the middle.
        // With tabs at 69 to 139 and from 129, margin 10, both limits are 134, and that pixel goes
        // to the second tab.
        if (point.x >= r.left + m_nMargin / 2 && point.x < r.right - m_nMargin / 2)
            return i;
    }
    return -1;
}

void CZelTabBeam::OnPaint()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    QPainter painter(w);
    CDC dc(&painter);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    // The four scroll buttons with their arrows.
    for (int b = 0; b < kButtonCount; ++b)
    {
        CRect r(b * m_nButtonWidth, 0, (b + 1) * m_nButtonWidth, m_nHeight);
        dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        const int cy = r.top + r.Height() / 2;
        const int cx = r.left + r.Width() / 2;
        const bool left = b < 2;
        QPolygon arrow;
        const int d = left ? -1 : 1;
        // The tip lies two pixels from the centre in direction d and the base two pixels behind
        // it, so one formula draws both left and right arrows.
        arrow << QPoint(cx + 2 * d, cy) << QPoint(cx - 2 * d, cy - 4) << QPoint(cx - 2 * d, cy + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ZelQColor(GetSysColor(COLOR_BTNTEXT)));
        painter.drawPolygon(arrow);
        // The outer two buttons get a bar beyond the arrow tip to mark the jump to the first or
        // last tab.
        if (b == 0 || b == 3)
            painter.fillRect(QRect(left ? cx - 4 : cx + 3, cy - 4, 1, 9), ZelQColor(GetSysColor(COLOR_BTNTEXT)));
    }
    // Tabs from the last visible one to the first, then the active one on top.
    const int last = CalcLastVisibleTab();
    auto drawTab = [&](int i)
    {
        const CZelTab& tab = GetTab(i);
        const BOOL active = i == m_nActive;
        CRect r = GetTabRect(i);
        QPolygon shape;
        // The shape is a trapezoid with its wide side on top, since the tabs hang from the upper
        // edge of the strip.
        shape << QPoint(r.left, 0) << QPoint(r.right, 0) << QPoint(r.right - m_nMargin / 2, r.bottom - 1)
              << QPoint(r.left + m_nMargin / 2, r.bottom - 1);
        painter.setPen(ZelQColor(GetSysColor(COLOR_WINDOWFRAME)));
        painter.setBrush(ZelQColor(active ? tab.activeFaceColor : tab.faceColor));
        painter.drawPolygon(shape);
        if (CFont* font = GetDrawFont(active))
            dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(active ? m_activeTextColor : m_textColor);
        CRect text(r.left + m_nMargin, 0, r.right - m_nMargin, r.bottom);
        dc.DrawText(tab.label, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    // Going backwards lets each tab cover the overlapping edge of its right neighbour. The active
    // tab is left out so that it can be drawn over both neighbours afterwards.
    for (int i = last; i >= m_nFirstVisible && i >= 0; --i)
        if (i != m_nActive)
            drawTab(i);
    if (m_nActive >= m_nFirstVisible && m_nActive <= last)
        drawTab(m_nActive);
    painter.setPen(ZelQColor(GetSysColor(COLOR_WINDOWFRAME)));
    painter.drawLine(m_nLeftOffset, 0, client.right, 0);
}

// The scroll buttons move the first visible tab without changing the active one. A click on a tab
// only asks the tab window, which may refuse the switch.
void CZelTabBeam::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.x < m_nLeftOffset)
    {
        switch (point.x / std::max(1, m_nButtonWidth))
        {
        case 0:
            SetFirstVisible(0);
            break;
        case 1:
            SetFirstVisible(m_nFirstVisible - 1);
            break;
        case 2:
            SetFirstVisible(std::min(m_nFirstVisible + 1, std::max(0, GetCount() - 1)));
            break;
        default:
        {
            int first = m_nFirstVisible;
            // Scrolls just far enough for the last tab to fit. SetFirstVisible must run on each
            // pass because CalcLastVisibleTab reads m_nFirstVisible.
            while (first < GetCount() - 1 && CalcLastVisibleTab() < GetCount() - 1)
                SetFirstVisible(++first);
            break;
        }
        }
        return;
    }
    int index = HitTest(point);
    if (index >= 0 && m_pTabWnd)
        m_pTabWnd->OnTabSelected(index);
}

void CZelTabBeam::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int index = HitTest(point);
    if (index >= 0 && m_pTabWnd)
        m_pTabWnd->OnTabDblClk(index);
}

void CZelTabBeam::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (point.x < m_nLeftOffset)
        return;
    int index = HitTest(point);
    // Within the first margin: the tab before the first visible one.
    if (index == -1 && point.x < m_nLeftOffset + 1 + m_nMargin)
        index = std::max(0, m_nFirstVisible - 1);
    if (m_pTabWnd && index >= 0 && index < GetCount())
        m_pTabWnd->OnTabRButtonDown(index);
}

void CZelTabBeam::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (m_pTabWnd)
        m_pTabWnd->OnTabContextMenu(point);
}

// --- CZelTabWnd

CZelTabWnd::CZelTabWnd(std::unique_ptr<CZelTabBeam> pBeam) : m_pBeam(std::move(pBeam))
{
    if (!m_pBeam)
        m_pBeam = std::make_unique<CZelTabBeam>();
    // The strip reports clicks through this back pointer, so a strip passed in by the caller needs
    // it as much as the default one.
    m_pBeam->SetTabWnd(this);
}

CZelTabWnd::~CZelTabWnd() = default;

BOOL CZelTabWnd::CreateTabWnd(QWidget* pParent, const CRect& rect, UINT nID)
{
    if (!Create(pParent, rect, nID))
        return FALSE;
    // The width of 100 is only a placeholder; RecalcLayout below sets the real position once the
    // scroll bar exists.
    if (!m_pBeam->Create(this, CRect(0, 0, 100, m_pBeam->m_nHeight), 0))
        return FALSE;
    m_pHScroll = new QScrollBar(Qt::Horizontal, GetWidget());
    m_pHScroll->setRange(0, 0);
    // Without tracking, Qt sends move events only while a button is held down.
    GetWidget()->setMouseTracking(true);
    RecalcLayout(FALSE);
    return TRUE;
}

CWnd* CZelTabWnd::GetPane(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return nullptr;
    return m_pBeam->GetTab(nIndex).pWnd;
}

// Takes the tab out and hides its pane but does not destroy the pane window. The strip record goes
// last, because GetPane needs it to find the pane.
void CZelTabWnd::RemoveTab(int nIndex)
{
    CWnd* pane = GetPane(nIndex);
    // GetPane also returns null for a valid tab that has no window, and such a tab must still be
    // removable.
    if (!pane && (nIndex < 0 || nIndex >= GetTabCount()))
        return;
    if (pane == m_pScrollPane)
        DetachScrollBars(pane);
    if (pane == m_pActivePane)
        m_pActivePane = nullptr;
    if (pane)
        pane->ShowWindow(FALSE);
    m_pBeam->RemoveTab(nIndex);
}

void CZelTabWnd::SetStripWidth(int nWidth)
{
    m_nStripWidth = std::max(0, nWidth);
    RecalcLayout(FALSE);
}

// CanSwitchTab can veto the switch here. ShowPane does not ask it, so a direct call bypasses the
// veto.
BOOL CZelTabWnd::OnTabSelected(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount() || !CanSwitchTab(nIndex))
        return FALSE;
    ShowPane(nIndex);
    return TRUE;
}

// Scroll bars are detached from the old pane before it is hidden, and the new pane gets its size
// before it is shown. A tab without a pane leaves the current state untouched.
void CZelTabWnd::ShowPane(int nIndex)
{
    CWnd* pane = GetPane(nIndex);
    if (!pane)
        return;
    if (m_pActivePane && m_pActivePane != pane)
    {
        DetachScrollBars(m_pActivePane);
        m_pActivePane->ShowWindow(FALSE);
    }
    m_pBeam->SetActiveIndex(nIndex);
    m_pActivePane = pane;
    pane->MoveWindow(GetPaneRect());
    pane->ShowWindow(TRUE);
    AttachScrollBars(pane);
    RecalcLayout(FALSE);
}

namespace
{

// The scrolling part of a pane: the pane itself or the first scroll area inside it.
QAbstractScrollArea* ScrollAreaOf(CWnd* pPane)
{
    QWidget* w = pPane ? pPane->GetWidget() : nullptr;
    if (!w)
        return nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        return area;
    return w->findChild<QAbstractScrollArea*>();
}

} // namespace

// Makes the shared horizontal bar in the bottom band stand in for the pane's own bar, with values
// passed both ways.
void CZelTabWnd::AttachScrollBars(CWnd* pPane)
{
    auto* area = ScrollAreaOf(pPane);
    if (!area || !m_pHScroll)
        return;
    // Also matters when the same pane is shown again: without it, every connection below would be
    // made twice.
    DetachScrollBars(m_pScrollPane);
    m_pScrollPane = pPane;
    // The pane's own bar is hidden but still holds the range and value that are mirrored here.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* own = area->horizontalScrollBar();
    // The range must come before the value, since a scroll bar limits its value to the current
    // range. Copying before connecting also keeps these calls from moving the pane.
    m_pHScroll->setRange(own->minimum(), own->maximum());
    m_pHScroll->setPageStep(own->pageStep());
    m_pHScroll->setSingleStep(own->singleStep());
    m_pHScroll->setValue(own->value());
    QObject::connect(own, &QScrollBar::rangeChanged, m_pHScroll,
                     [this](int lo, int hi) { m_pHScroll->setRange(lo, hi); });
    QObject::connect(own, &QScrollBar::valueChanged, m_pHScroll, &QScrollBar::setValue);
    // The two value connections do not loop, because setValue emits valueChanged only when the
    // value really changes.
    QObject::connect(m_pHScroll, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
}

// Does nothing unless the pane is the one now attached, so callers may pass any pane or null.
void CZelTabWnd::DetachScrollBars(CWnd* pPane)
{
    auto* area = ScrollAreaOf(pPane);
    if (!area || !m_pHScroll || pPane != m_pScrollPane)
        return;
    // The lambda connection was made with m_pHScroll as its context object, so this call removes
    // it too.
    QObject::disconnect(area->horizontalScrollBar(), nullptr, m_pHScroll, nullptr);
    QObject::disconnect(m_pHScroll, nullptr, area->horizontalScrollBar(), nullptr);
    m_pScrollPane = nullptr;
}

CRect CZelTabWnd::GetPaneRect() const
{
    CRect client;
    GetClientRect(&client);
    // The max keeps the height from going negative when the window is lower than the band.
    client.bottom = std::max(client.top, client.bottom - GetBandHeight());
    return client;
}

CRect CZelTabWnd::SplitterRect() const
{
    CRect client;
    GetClientRect(&client);
    // The stored strip width is limited only here, so a strip squeezed by a small window gets its
    // width back when the window grows. With a strip of 300, a splitter of 6 and a client width of
    // 200, the splitter starts at 194.
    const int strip = std::min(m_nStripWidth, std::max(0, client.Width() - m_nSplitterWidth));
    return CRect(strip, client.bottom - GetBandHeight(), strip + m_nSplitterWidth, client.bottom);
}

void CZelTabWnd::RecalcLayout(BOOL bNotify)
{
    if (!GetWidget())
        return;
    CRect client;
    GetClientRect(&client);
    const int band = GetBandHeight();
    CRect split = SplitterRect();
    m_pBeam->MoveWindow(CRect(0, client.bottom - band + m_nBorder, split.left, client.bottom - m_nBorder));
    if (m_pHScroll)
    {
        // Leaves a gap as wide as a vertical scroll bar at the right end of the band.
        const int size = GetSystemMetrics(SM_CXVSCROLL);
        m_pHScroll->setGeometry(split.right, client.bottom - band + m_nBorder,
                                std::max(0, client.right - split.right - size), band - 2 * m_nBorder);
    }
    if (m_pActivePane)
        m_pActivePane->MoveWindow(GetPaneRect());
    Invalidate();
}

void CZelTabWnd::OnSize(UINT nType, int cx, int cy)
{
    RecalcLayout(FALSE);
}

void CZelTabWnd::OnPaint()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    QPainter painter(w);
    CDC dc(&painter);
    CRect client;
    GetClientRect(&client);
    CRect band(0, client.bottom - GetBandHeight(), client.right, client.bottom);
    dc.FillSolidRect(band, GetSysColor(COLOR_BTNFACE));
    CRect split = SplitterRect();
    dc.Draw3dRect(split, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CZelTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (SplitterRect().PtInRect(point))
    {
        m_bSplitting = TRUE;
        // Capture keeps the moves and the button release coming when the pointer leaves the window
        // during a drag.
        SetCapture();
    }
}

void CZelTabWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bSplitting)
        return;
    m_bSplitting = FALSE;
    ReleaseCapture();
}

void CZelTabWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bSplitting)
        return;
    CRect client;
    GetClientRect(&client);
    // The strip starts at x 0, so the pointer position is the new width. At least 40 pixels stay
    // to its right: a client width of 300 allows up to 260. Below 40 the bound becomes 0, never
    // negative, as std::clamp requires.
    SetStripWidth(std::clamp(static_cast<int>(point.x), 0, std::max(0, static_cast<int>(client.Width()) - 40)));
}

const QCursor* CZelTabWnd::OnSetCursor(CPoint point)
{
    // Static because the caller receives a pointer to it, which must outlive this call.
    static const QCursor split(Qt::SplitHCursor);
    return m_bSplitting || SplitterRect().PtInRect(point) ? &split : nullptr;
}
