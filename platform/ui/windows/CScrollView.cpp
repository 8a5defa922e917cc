// The scrolling view over QAbstractScrollArea: the viewport paints through OnDraw with the
// scroll position taken off, the bars follow the picture's size, the wheel scrolls by lines.
#include <ui/windows/CScrollView.h>

#include <ui/windows/CWinApp.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

namespace
{

// Only the left and right buttons, Shift and Ctrl have a flag here. A held middle button or Alt
// leaves the result unchanged, so handlers cannot tell from the flags that it is down.
UINT ScrollMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

} // namespace

// The widget of a scrolling view. Events of the viewport reach the scroll area's own event
// functions (not its event filters), so the view's handlers are called from here.
class CZelScrollArea final : public QAbstractScrollArea
{
public:
    // The area keeps a plain pointer back to the view and does not own it, so the view must
    // outlive every event the widget can still receive.
    CZelScrollArea(CScrollView* pView, QWidget* pParent) : QAbstractScrollArea(pParent), m_pView(pView)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(true);
        // Without tracking, moves would arrive only while a button is held, and OnSetCursor could
        // not change the cursor on a plain hover.
        viewport()->setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scroll area gets the viewport's paint events, so the painter must be opened on
        // viewport(), not on this widget.
        ZelGuard([this] { m_pView->PaintViewport(viewport()); });
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The bar ranges depend on the viewport's size, so each resize computes them again. A
        // larger viewport may pull the scroll position back into the shorter range.
        m_pView->UpdateBars();
    }
    // Runs for each bar that changes its value. A ScrollToPosition that moves both bars therefore
    // calls OnScrolled twice, the first time with the new x and the old y.
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        const CPoint position = m_pView->GetScrollPosition();
        ZelGuard([&] { m_pView->OnScrolled(position); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const CPoint pt(e->position().toPoint());
        // On a press, buttons() already contains the button that went down. On a release it no
        // longer does, so OnLButtonUp comes without MK_LBUTTON unless something else set it.
        const UINT flags = ScrollMouseFlags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            ZelGuard([&] { m_pView->OnLButtonDown(flags, pt); });
        else if (e->button() == Qt::RightButton)
            ZelGuard([&] { m_pView->OnRButtonDown(flags, pt); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const CPoint pt(e->position().toPoint());
        const UINT flags = ScrollMouseFlags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            ZelGuard([&] { m_pView->OnLButtonUp(flags, pt); });
        else if (e->button() == Qt::RightButton)
            ZelGuard([&] { m_pView->OnRButtonUp(flags, pt); });
    }
    // The second press of a left pair comes here instead of mousePressEvent, so the view gets
    // OnLButtonDblClk and no second OnLButtonDown. The release after it still arrives as
    // OnLButtonUp.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const CPoint pt(e->position().toPoint());
        const UINT flags = ScrollMouseFlags(e->buttons(), e->modifiers());
        ZelGuard([&] { m_pView->OnLButtonDblClk(flags, pt); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const CPoint pt(e->position().toPoint());
        const UINT flags = ScrollMouseFlags(e->buttons(), e->modifiers());
        ZelGuard([&] { m_pView->OnMouseMove(flags, pt); });
        // Stays null if OnSetCursor throws, because ZelGuard swallows the exception. The viewport
        // then falls back to its inherited cursor.
        const QCursor* cursor = nullptr;
        ZelGuard([&] { cursor = m_pView->OnSetCursor(pt); });
        if (cursor)
            viewport()->setCursor(*cursor);
        else
            viewport()->unsetCursor();
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // A menu asked for by keyboard has no mouse point and is marked by (-1, -1). Otherwise the
        // point is in screen coordinates, unlike the viewport coordinates of the mouse handlers.
        const CPoint at = e->reason() == QContextMenuEvent::Keyboard ? CPoint(-1, -1) : CPoint(e->globalPos());
        ZelGuard([&] { m_pView->OnContextMenu(m_pView, at); });
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // A trackpad may report pixels only; eight pixels count as a degree.
        int delta = e->angleDelta().y();
        if (delta == 0)
            delta = e->angleDelta().x();
        if (delta == 0)
            delta = e->pixelDelta().y() * 8;
        const CPoint pt(e->position().toPoint());
        const UINT flags = ScrollMouseFlags(e->buttons(), e->modifiers());
        // The clamp comes before the cast because a short would wrap: 40000 would turn into -25536
        // and scroll the other way.
        ZelGuard([&] { m_pView->OnMouseWheel(flags, static_cast<short>(std::clamp(delta, -32768, 32767)), pt); });
        e->accept();
    }

private:
    CScrollView* m_pView;
};

CScrollView::CScrollView() = default;

CScrollView::~CScrollView()
{
    // The timer's callback uses this view, so the timer goes first, before the other members are
    // torn down.
    m_pCaretTimer.reset();
}

QWidget* CScrollView::CreateWidget(QWidget* pParent)
{
    return new CZelScrollArea(this, pParent);
}

// Null while there is no widget or when the widget is of another kind. The callers below test for
// it and do nothing then.
CZelScrollArea* CScrollView::Area() const
{
    return dynamic_cast<CZelScrollArea*>(GetWidget());
}

// Page and line sizes that are zero or negative are derived, each at least 1. A total width of
// 1000 with neither given makes a page of 100 and a line of 10. The page must be settled first, as
// the line is a tenth of it.
void CScrollView::SetScrollSizes(int nMapMode, CSize sizeTotal, CSize sizePage, CSize sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalSize = CSize(std::max(0, static_cast<int>(sizeTotal.cx)), std::max(0, static_cast<int>(sizeTotal.cy)));
    m_pageSize = sizePage;
    if (m_pageSize.cx <= 0)
        m_pageSize.cx = std::max(1, static_cast<int>(m_totalSize.cx / 10));
    if (m_pageSize.cy <= 0)
        m_pageSize.cy = std::max(1, static_cast<int>(m_totalSize.cy / 10));
    m_lineSize = sizeLine;
    if (m_lineSize.cx <= 0)
        m_lineSize.cx = std::max(1, static_cast<int>(m_pageSize.cx / 10));
    if (m_lineSize.cy <= 0)
        m_lineSize.cy = std::max(1, static_cast<int>(m_pageSize.cy / 10));
    UpdateBars();
}

void CScrollView::UpdateBars()
{
    CZelScrollArea* area = Area();
    if (!area)
        return;
    const QSize view = area->viewport()->size();
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    // The largest value puts the picture's far edge at the viewport's edge: a width of 1000 in a
    // viewport of 300 gives 0 to 700. A picture that fits gives 0 to 0, which leaves nothing to
    // scroll.
    h->setRange(0, std::max(0, static_cast<int>(m_totalSize.cx) - view.width()));
    v->setRange(0, std::max(0, static_cast<int>(m_totalSize.cy) - view.height()));
    // A page step is never longer than the viewport, so paging skips no part of the picture.
    h->setPageStep(std::max(1, std::min(static_cast<int>(m_pageSize.cx), view.width())));
    v->setPageStep(std::max(1, std::min(static_cast<int>(m_pageSize.cy), view.height())));
    h->setSingleStep(m_lineSize.cx);
    v->setSingleStep(m_lineSize.cy);
}

CPoint CScrollView::GetScrollPosition() const
{
    CZelScrollArea* area = Area();
    if (!area)
        return CPoint();
    return CPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
}

void CScrollView::ScrollToPosition(CPoint pt)
{
    CZelScrollArea* area = Area();
    if (!area)
        return;
    // The bars clamp the values to their ranges, so callers may pass a point outside the picture.
    area->horizontalScrollBar()->setValue(pt.x);
    area->verticalScrollBar()->setValue(pt.y);
}

// Moves the view no further than needed. The left and top edges are tested last and so win when
// the rectangle is larger than the viewport. With a view of 100 at 0 and a rectangle from 50 to
// 200, the right edge asks for 100, then the left edge brings it back to 50.
void CScrollView::EnsureVisible(const CRect& rect)
{
    CZelScrollArea* area = Area();
    if (!area)
        return;
    const QSize view = area->viewport()->size();
    CPoint pos = GetScrollPosition();
    if (rect.right > pos.x + view.width())
        pos.x = rect.right - view.width();
    if (rect.left < pos.x)
        pos.x = rect.left;
    if (rect.bottom > pos.y + view.height())
        pos.y = rect.bottom - view.height();
    if (rect.top < pos.y)
        pos.y = rect.top;
    ScrollToPosition(pos);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // A printed page starts at the picture's origin; the screen shows the scrolled part.
    if (pDC && !pInfo && !pDC->IsPrinting())
    {
        const CPoint pos = GetScrollPosition();
        pDC->SetViewportOrg(-pos.x, -pos.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

// Shift turns the wheel to the horizontal bar, and Ctrl scrolls by pages instead of three lines.
// Returns TRUE only if the bar moved, so a wheel turn at the end of the range gives FALSE.
BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    CZelScrollArea* area = Area();
    if (!area || zDelta == 0)
        return FALSE;
    const bool sideways = (nFlags & MK_SHIFT) != 0;
    QScrollBar* bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
    // A delta smaller than one notch would divide to 0, so it counts as a whole notch in its
    // direction: 40 gives 1, -40 gives -1, 240 gives 2.
    const int notches = zDelta / WHEEL_DELTA != 0 ? zDelta / WHEEL_DELTA : (zDelta > 0 ? 1 : -1);
    const int step = (nFlags & MK_CONTROL) ? bar->pageStep() : 3 * bar->singleStep();
    const int before = bar->value();
    // Away from the user shows what lies above (or to the left).
    bar->setValue(before - notches * step);
    return bar->value() != before;
}

void CScrollView::PaintViewport(QWidget* pViewport)
{
    QPainter painter(pViewport);
    {
        CDC dc(&painter);
        OnPrepareDC(&dc);
        OnDraw(&dc);
    }
    if (IsCaretVisible() && m_bCaretPhase)
    {
        // The caret's position is in viewport coordinates. The scroll origin and any clipping left
        // from OnDraw must go first, or the caret would be shifted or cut.
        painter.resetTransform();
        painter.setClipping(false);
        // XOR with white inverts the pixels below, so the caret shows on both light and dark
        // backgrounds.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(m_caretPos.x, m_caretPos.y, m_caretSize.cx, m_caretSize.cy), Qt::white);
    }
}

void CScrollView::RepaintCaret()
{
    if (CZelScrollArea* area = Area())
        area->viewport()->update(QRect(m_caretPos.x, m_caretPos.y, m_caretSize.cx, m_caretSize.cy));
}

void CScrollView::CreateSolidCaret(int nWidth, int nHeight)
{
    // The old caret must go while its size is still known, because its rectangle is what gets
    // repainted.
    DestroyCaret();
    m_caretSize = CSize(std::max(1, nWidth), std::max(1, nHeight));
    m_bCaretCreated = TRUE;
    // A new caret starts hidden once, so it needs one ShowCaret to appear. The timer is only
    // prepared here and starts there.
    m_nCaretHidden = 1;
    m_bCaretPhase = TRUE;
    m_pCaretTimer = std::make_unique<QTimer>();
    const int flash = QApplication::styleHints()->cursorFlashTime();
    // The flash time covers a full on and off cycle, so each phase gets half: 1000 ms gives 500.
    // The same 500 serves when the platform reports no flashing.
    m_pCaretTimer->setInterval(flash > 0 ? flash / 2 : 500);
    QObject::connect(m_pCaretTimer.get(), &QTimer::timeout,
                     [this]
                     {
                         m_bCaretPhase = !m_bCaretPhase;
                         RepaintCaret();
                     });
}

void CScrollView::DestroyCaret()
{
    if (!m_bCaretCreated)
        return;
    // update() only queues the paint. By the time it runs the caret is marked as gone, and the
    // paint leaves it out.
    RepaintCaret();
    m_pCaretTimer.reset();
    m_bCaretCreated = FALSE;
    m_nCaretHidden = 1;
}

void CScrollView::SetCaretPos(CPoint point)
{
    // Called before and after the move, so that both the old rectangle and the new one are painted
    // again.
    RepaintCaret();
    m_caretPos = point;
    // A moved caret shows at once, so the user sees where typing goes.
    m_bCaretPhase = TRUE;
    // Restarting gives the caret a full visible phase at its new place. The timer of a hidden
    // caret is not running and stays stopped.
    if (m_pCaretTimer && m_pCaretTimer->isActive())
        m_pCaretTimer->start();
    RepaintCaret();
}

void CScrollView::ShowCaret()
{
    if (!m_bCaretCreated || m_nCaretHidden == 0)
        return;
    // Hides and shows are counted: after two HideCaret calls the first ShowCaret takes 2 to 1 and
    // returns, and the second reaches 0 and shows the caret. The test above keeps the count from
    // going below 0.
    if (--m_nCaretHidden > 0)
        return;
    m_bCaretPhase = TRUE;
    if (m_pCaretTimer && m_pCaretTimer->interval() > 0)
        m_pCaretTimer->start();
    RepaintCaret();
}

void CScrollView::HideCaret()
{
    if (!m_bCaretCreated)
        return;
    // Only the step from 0 to 1 changes the screen. Further calls just raise the count.
    if (m_nCaretHidden++ == 0)
    {
        if (m_pCaretTimer)
            m_pCaretTimer->stop();
        RepaintCaret();
    }
}
