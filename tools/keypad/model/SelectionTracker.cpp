// SelectionTracker: hit tests, the three tracking modes with snapping and resizing.
#include "Padwright/SelectionTracker.h"

#include <cstdlib>

namespace Padwright
{

namespace
{

Point HandlePoint(const Rect& r, int nHandle)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    switch (nHandle)
    {
    case 1:
        return {r.left, r.top};
    case 2:
        return {cx, r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.left, cy};
    case 5:
        return {r.right, cy};
    case 6:
        return {r.left, r.bottom};
    case 7:
        return {cx, r.bottom};
    default:
        return {r.right, r.bottom};
    }
}

bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

void SelectionTracker::SelectAll()
{
    m_Selection.Clear();
    for (Selection::Item* p = m_Pictures.GetLast(); p != nullptr; p = m_Pictures.GetPrevious(p))
        m_Selection.Add(p);
    for (Selection::Item* p = m_Buttons.GetLast(); p != nullptr; p = m_Buttons.GetPrevious(p))
        m_Selection.Add(p);
}

void SelectionTracker::Draw(KeypadCanvas& canvas, const GridCells& cells, const ViewGeometry& view) const
{
    for (Selection::Item* pItem : m_Selection.Items())
    {
        if (dynamic_cast<CButtonList::Item*>(pItem) != nullptr)
        {
            for (const KeyCell& key : pItem->GetKeyCells().Cells())
            {
                const int nIndex = GridIndexOfKey(key.nKey);
                if (nIndex < 0)
                    continue;
                const int x = view.nOriginX + 1 + (nIndex % view.nColumns) * view.nCellWidth;
                const int y = view.nOriginY + 1 + (nIndex / view.nColumns) * view.nCellHeight;
                cells[static_cast<std::size_t>(nIndex)].DrawHandles(canvas, x, y, view.nCellWidth, view.nCellHeight);
            }
            continue;
        }
        const Rect r = pItem->GetRect();
        for (int nHandle = 1; nHandle <= 8; ++nHandle)
        {
            const Point h = HandlePoint(r, nHandle);
            canvas.DrawHandle(h.x, h.y);
        }
    }
    if (m_bTracking)
        canvas.DrawTrackingRect(Normalised(m_Tracking));
}

SelectionTracker::Hit SelectionTracker::HitTest(Point point) const
{
    Hit hit;
    for (Selection::Item* p = m_Pictures.GetLast(); p != nullptr; p = m_Pictures.GetPrevious(p))
        if (p->HitTest(point))
        {
            hit.pItem = p;
            hit.bPicture = true;
            return hit;
        }
    for (Selection::Item* p = m_Buttons.GetLast(); p != nullptr; p = m_Buttons.GetPrevious(p))
        if (p->HitTest(point))
        {
            hit.pItem = p;
            hit.pButton = static_cast<CButtonList::Item*>(p);
            return hit;
        }
    return hit;
}

int SelectionTracker::HandleAt(const Rect& rect, Point point)
{
    for (int nHandle = 1; nHandle <= 8; ++nHandle)
    {
        const Point h = HandlePoint(rect, nHandle);
        const bool bLeft = nHandle == 1 || nHandle == 4 || nHandle == 6;
        const bool bRight = nHandle == 3 || nHandle == 5 || nHandle == 8;
        const bool bTop = nHandle <= 3;
        const bool bBottom = nHandle >= 6;
        const int x0 = bLeft ? h.x - 5 : bRight ? h.x - 3 : h.x - 4;
        const int y0 = bTop ? h.y - 5 : bBottom ? h.y - 3 : h.y - 4;
        if (point.x >= x0 && point.x < x0 + 8 && point.y >= y0 && point.y < y0 + 8)
            return nHandle;
    }
    return 0;
}

void SelectionTracker::MouseDown(unsigned flags, Point point)
{
    Selection::Item* pItem = nullptr;
    int nHandle = 0;
    for (Selection::Item* pSelected : m_Selection.Items())
    {
        // Buttons have no handles to drag; pictures do.
        if (dynamic_cast<CPictureList::Item*>(pSelected) == nullptr)
            continue;
        nHandle = HandleAt(pSelected->GetRect(), point);
        if (nHandle != 0)
        {
            pItem = pSelected;
            break;
        }
    }
    if (pItem == nullptr)
        pItem = HitTest(point).pItem;

    if (pItem == nullptr)
    {
        if ((flags & (kTrackShift | kTrackControl)) == 0)
            m_Selection.Clear();
        m_bTracking = true;
        m_eMode = RubberBand;
        m_nDelay = 0;
        m_Tracking = {point.x, point.y, point.x, point.y};
        m_StartPoint = point;
        return;
    }
    if (nHandle != 0)
    {
        m_Start = m_Tracking = pItem->GetRect();
        m_StartPoint = point;
        m_pResizeItem = pItem;
        m_nHandle = nHandle;
        m_nDelay = 1;
        m_eMode = Resize;
        return;
    }
    if (flags & kTrackControl)
    {
        if (m_Selection.Contains(pItem))
        {
            m_Selection.Remove(pItem);
            return;
        }
        m_Selection.Add(pItem);
    }
    else if (flags & kTrackShift)
        m_Selection.Add(pItem);
    else if (!m_Selection.Contains(pItem))
    {
        m_Selection.Clear();
        m_Selection.Add(pItem);
    }
    Rect start;
    for (Selection::Item* p : m_Selection.Items())
        start = UnionRect(start, p->GetRect());
    m_Start = m_Tracking = start;
    m_StartPoint = point;
    m_nDelay = 1;
    m_eMode = Move;
}

void SelectionTracker::MouseMove(unsigned flags, Point point)
{
    if (m_nDelay != 0 && --m_nDelay == 0)
        m_bTracking = true;
    if (!m_bTracking)
        return;
    const int dx = point.x - m_StartPoint.x;
    const int dy = point.y - m_StartPoint.y;
    switch (m_eMode)
    {
    case RubberBand:
        m_Tracking.right = point.x;
        m_Tracking.bottom = point.y;
        break;
    case Move:
    {
        m_Tracking = {m_Start.left + dx, m_Start.top + dy, m_Start.right + dx, m_Start.bottom + dy};
        const CellHit cell = CellAtPoint(m_Tracking.left, m_Tracking.top);
        if (cell.bKeyCell)
        {
            const Rect origin = CellRect(cell.nRow, cell.nColumn);
            const int sx = origin.left - m_Tracking.left;
            const int sy = origin.top - m_Tracking.top;
            m_Tracking = {m_Tracking.left + sx, m_Tracking.top + sy, m_Tracking.right + sx, m_Tracking.bottom + sy};
        }
        break;
    }
    case Resize:
        m_Tracking = ResizedAt(dx, dy, (flags & kTrackShift) != 0);
        break;
    }
}

Rect SelectionTracker::ResizedAt(int dx, int dy, bool bKeepRatio) const
{
    Rect r = m_Start;
    const int W = m_Start.Width();
    const int H = m_Start.Height();
    const int cx = (m_Start.left + m_Start.right) / 2;
    const int cy = (m_Start.top + m_Start.bottom) / 2;
    const int h = m_nHandle;
    if (!bKeepRatio)
    {
        if (h == 1 || h == 4 || h == 6)
            r.left += dx;
        if (h == 3 || h == 5 || h == 8)
            r.right += dx;
        if (h == 1 || h == 2 || h == 3)
            r.top += dy;
        if (h == 6 || h == 7 || h == 8)
            r.bottom += dy;
        return r;
    }
    switch (h)
    {
    case 2:
    case 7:
        if (h == 2)
            r.top += dy;
        else
            r.bottom += dy;
        if (H != 0)
        {
            const int nWidth = W * (r.bottom - r.top) / H;
            r.left = cx - nWidth / 2;
            r.right = r.left + nWidth;
        }
        return r;
    case 4:
    case 5:
        if (h == 4)
            r.left += dx;
        else
            r.right += dx;
        if (W != 0)
        {
            const int nHeight = H * (r.right - r.left) / W;
            r.top = cy - nHeight / 2;
            r.bottom = r.top + nHeight;
        }
        return r;
    default:
        break;
    }
    // Corners: the opposite corner stays; the rectangle only grows to keep the ratio.
    const bool bLeft = h == 1 || h == 6;
    const bool bTop = h == 1 || h == 3;
    const int fx = bLeft ? m_Start.right : m_Start.left;
    const int fy = bTop ? m_Start.bottom : m_Start.top;
    const int mx = (bLeft ? m_Start.left : m_Start.right) + dx;
    const int my = (bTop ? m_Start.top : m_Start.bottom) + dy;
    int w = mx - fx;
    int hgt = my - fy;
    if (H != 0 && std::abs(w) < std::abs(W * hgt / H))
        w = (w < 0 ? -1 : 1) * std::abs(W * hgt / H);
    else if (W != 0 && std::abs(hgt) < std::abs(H * w / W))
        hgt = (hgt < 0 ? -1 : 1) * std::abs(H * w / W);
    const int nx = fx + w;
    const int ny = fy + hgt;
    return Rect{bLeft ? nx : fx, bTop ? ny : fy, bLeft ? fx : nx, bTop ? fy : ny};
}

Rect SelectionTracker::Normalised(const Rect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

bool SelectionTracker::MouseUp(unsigned flags, Point /*point*/)
{
    if (!m_bTracking)
    {
        m_nDelay = 0;
        return false;
    }
    bool bDone = false;
    switch (m_eMode)
    {
    case Move:
    {
        const int dx = m_Tracking.left - m_Start.left;
        const int dy = m_Tracking.top - m_Start.top;
        bool bAllAgree = true;
        for (Selection::Item* p : m_Selection.Items())
        {
            // Each item is tested at its own place moved by the common offset.
            const Rect r = p->GetRect();
            const Rect cells = p->GetKeyCells().BoundingRect();
            const Point own = cells.IsEmpty() ? Point{r.left + dx, r.top + dy} : Point{cells.left + dx, cells.top + dy};
            const Selection::ItemList& list = dynamic_cast<CButtonList::Item*>(p) != nullptr
                                                  ? static_cast<const Selection::ItemList&>(m_Buttons)
                                                  : static_cast<const Selection::ItemList&>(m_Pictures);
            if (!p->CanDropAt(own, list, m_Selection))
                bAllAgree = false;
        }
        if (bAllAgree && (dx != 0 || dy != 0))
        {
            for (Selection::Item* p : m_Selection.Items())
            {
                const Rect r = p->GetRect();
                p->Place({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
            }
            bDone = true;
        }
        break;
    }
    case Resize:
        if (m_pResizeItem != nullptr)
        {
            m_pResizeItem->Place(Normalised(m_Tracking));
            bDone = true;
        }
        break;
    case RubberBand:
    {
        if ((flags & (kTrackShift | kTrackControl)) == 0)
            m_Selection.Clear();
        const Rect band = Normalised(m_Tracking);
        const auto take = [&](Selection::Item* p)
        {
            if (!Inside(p->GetRect(), band))
                return;
            if ((flags & kTrackControl) && m_Selection.Contains(p))
                m_Selection.Remove(p);
            else
                m_Selection.Add(p);
        };
        for (const auto& p : m_Pictures.Items())
            take(p.get());
        for (const auto& p : m_Buttons.Items())
            take(p.get());
        bDone = true;
        break;
    }
    }
    m_bTracking = false;
    m_nDelay = 0;
    m_pResizeItem = nullptr;
    return bDone;
}

} // namespace Padwright
