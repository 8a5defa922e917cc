// The gutter of the program editor.
#include <ProgramEditor/parts/PEGutterCtrl.h>

#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/model/PEShell.h>

#include <Controls/PdColor.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/controls/CMenu.h>

#include <QBrush>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace
{

// OnLButtonDown starts the timer under this id, OnTimer filters on it and OnLButtonUp stops it, so
// the three have to use the same value.
constexpr UINT_PTR kDragTimer = 0;
constexpr UINT kDragInterval = 100;
// The bookmark shape in DrawMarks is drawn 19 wide as well, so a new strip width means changing
// that literal too.
constexpr int kStripWidth = 19;

QColor PEColor(int nIndex)
{
    return ZelQColor(PdColor::GetColor(nIndex));
}

} // namespace

PEGutterCtrl::PEGutterCtrl()
{
    SetKind(PE_PART_GUTTER);
}

PEGutterCtrl::~PEGutterCtrl()
{
    DestroyWindow();
}

// The window starts with an empty rectangle and gets its real place from SetPosition. The widget
// is used once the base call has succeeded.
BOOL PEGutterCtrl::Create(CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(pParent, CRect(), nID))
        return FALSE;
    GetWidget()->setAccessibleName(QStringLiteral("gutter"));
    return TRUE;
}

BOOL PEGutterCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    SetPouId(id);
    SetRow(nRow);
    SetNetwork(static_cast<short>(nNetwork));
    return TRUE;
}

void PEGutterCtrl::Repaint()
{
    Invalidate();
    UpdateWindow();
}

// The base class gets the rectangle first and through a non-const pointer, so the geometry is
// taken from whatever the rectangle holds afterwards. A null pRect leaves the widget where it was.
void PEGutterCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    PEBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    if (QWidget* w = GetWidget(); w && pRect)
    {
        w->setGeometry(CRect(*pRect).ToQt());
        // Puts the gutter above its sibling widgets, so that parts overlapping it do not cover the
        // marks.
        w->raise();
    }
}

// The Add methods append without looking for duplicates, so the marks must be cleared before a new
// round of adding; otherwise old positions stay on screen beside the new ones.
void PEGutterCtrl::ClearMarks()
{
    m_bookmarkMarks.clear();
    for (auto& marks : m_errorMarks)
        marks.clear();
    for (auto& marks : m_lineBookmarks)
        marks.clear();
}

// The network number bar calls this from ShowBookmark. The mark belongs to no row, so
// ClearErrorMarks and ClearLineBookmarks leave it alone.
void PEGutterCtrl::AddBookmarkMark(int y)
{
    m_bookmarkMarks.push_back(y);
}

void PEGutterCtrl::ClearErrorMarks(int nRow)
{
    if (nRow >= 0 && nRow < PE_PART_ROWS)
        m_errorMarks[static_cast<size_t>(nRow)].clear();
}

void PEGutterCtrl::ClearLineBookmarks(int nRow)
{
    if (nRow >= 0 && nRow < PE_PART_ROWS)
        m_lineBookmarks[static_cast<size_t>(nRow)].clear();
}

void PEGutterCtrl::AddErrorMark(int nRow, int y, int nLineHeight)
{
    if (nRow < 0 || nRow >= PE_PART_ROWS)
        return;
    // One height serves the crosses of all rows, and the latest call wins. A line height of 16
    // gives 13, so a cross at y = 40 runs down to 53.
    m_nErrorMarkHeight = nLineHeight - 3;
    m_errorMarks[static_cast<size_t>(nRow)].push_back(y);
}

void PEGutterCtrl::AddLineBookmark(int nRow, int y)
{
    if (nRow >= 0 && nRow < PE_PART_ROWS)
        m_lineBookmarks[static_cast<size_t>(nRow)].push_back(y);
}

BOOL PEGutterCtrl::ShowsPowerRail()
{
    return !PEIsDataBlock(m_pouId) && PEGetShell().GetLanguage() == PD_LANG_LAD && GetScrollPosition(FALSE) == 0;
}

// Later marks cover earlier ones: line bookmarks, then error crosses, then network bookmarks.
void PEGutterCtrl::DrawMarks(CDC* pDC)
{
    QPainter* p = pDC->GetPainter();
    if (!p)
        return;
    auto bookmark = [&](int y)
    {
        QPainterPath path;
        // The shape starts one pixel above y: for y = 20 it covers 19 to 32.
        path.addRoundedRect(QRectF(0, y - 1, 19, 13), 2.5, 2.5);
        p->setPen(QPen(PEColor(272), 1));
        p->setBrush(PEColor(54));
        p->drawPath(path);
    };
    for (const auto& row : m_lineBookmarks)
        for (int y : row)
            bookmark(y);
    // The bookmark lambda sets its own pen, so the pen for the crosses has to be set after the
    // line bookmarks are done.
    p->setPen(QPen(PEColor(49), 2));
    for (const auto& row : m_errorMarks)
    {
        for (int y : row)
        {
            p->drawLine(4, y, 15, y + m_nErrorMarkHeight);
            p->drawLine(15, y, 4, y + m_nErrorMarkHeight);
        }
    }
    for (int y : m_bookmarkMarks)
        bookmark(y);
}

// Paints from back to front: background, strip, power rail, marks and then the lock, which
// therefore lies over any mark at the top.
void PEGutterCtrl::OnDraw(CDC* pDC)
{
    QPainter* p = pDC->GetPainter();
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, PdColor::GetColor(31));
    if (p)
    {
        // The strip: the palette's window colour under a dotted pattern of colour 276.
        const QRect strip(0, 0, kStripWidth, rect.Height());
        p->fillRect(strip, ZelQColor(GetSysColor(COLOR_WINDOW)));
        p->fillRect(strip, QBrush(PEColor(276), Qt::Dense6Pattern));
        if (ShowsPowerRail())
        {
            IPEShell& shell = PEGetShell();
            const int color = shell.IsProgramStatusOn() && shell.IsExecutionStatusOn() ? 45 : 41;
            p->setPen(QPen(PEColor(color), 2));
            p->drawLine(rect.right - 1, 0, rect.right - 1, rect.bottom);
        }
    }
    DrawMarks(pDC);
    if (IsProtected() && p)
    {
        // The lock of a password-protected POU.
        p->setPen(QPen(PEColor(272), 1));
        p->setBrush(PEColor(54));
        p->drawRect(3, 8, 13, 10);
        p->setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse. Its middle is at 2 + 12 / 2 = 8, where the body of the lock begins.
        p->drawArc(5, 2, 9, 12, 0, 180 * 16);
        // The text is loaded while the tooltip is still empty, so later paints do not load it
        // again.
        if (QWidget* w = GetWidget(); w && w->toolTip().isEmpty())
            w->setToolTip(ZelQString(PEGetShell().LoadText(IDS_PE_PROTECTED_TIP)));
    }
}

// The printed form, placed by m_nPrintTop and m_nPrintBottom instead of the client area; both must
// be set before the call. The negative x values put it to the left of the drawing origin. A
// protected unit gets the lock and no rail.
void PEGutterCtrl::Draw(CDC* pDC)
{
    QPainter* p = pDC ? pDC->GetPainter() : nullptr;
    if (!p)
        return;
    if (IsProtected())
    {
        p->setPen(QPen(PEColor(272), 1));
        p->drawRect(-20, m_nPrintTop + 2 + 6, 13, 10);
        p->drawArc(-18, m_nPrintTop + 2, 9, 12, 0, 180 * 16);
        return;
    }
    if (PEIsProgramUnit(m_pouId) && PEGetShell().GetLanguage() == PD_LANG_LAD)
    {
        const int color = PEGetShell().IsPrintInColor() ? 41 : 272;
        p->setPen(QPen(PEColor(color), 2));
        p->drawLine(-2, m_nPrintTop, -2, m_nPrintBottom);
    }
}

// Starts a drag. Shift extends the selection to this line, a plain click begins a new one; the
// timer then carries the drag on until the button is released.
void PEGutterCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_lastMouse = point;
    Default();
    if (CWnd* host = GetHostWnd())
    {
        if (nFlags & MK_SHIFT)
        {
            // Sent, not posted, because the answer is needed now: the last argument of the extend
            // message is 1 if no selection is running yet, otherwise 0.
            const LRESULT selecting = host->SendMessage(WM_PE_IS_SELECTING);
            host->PostMessage(WM_PE_EXTEND_AT, static_cast<WPARAM>(point.y), selecting ? 0 : 1);
        }
        else
        {
            // Both messages are posted so that they arrive in this order; selecting first would
            // let the clear remove the new selection.
            host->PostMessage(WM_PE_CLEAR_SELECTION);
            host->PostMessage(WM_PE_SELECT_AT, static_cast<WPARAM>(point.y));
        }
    }
    SetCapture();
    m_bCapturing = TRUE;
    SetTimer(kDragTimer, kDragInterval);
}

// Just records the position. OnTimer does the extending, so the selection grows at the pace of the
// timer and not with each mouse event.
void PEGutterCtrl::OnMouseMove(UINT, CPoint point)
{
    m_lastMouse = point;
    Default();
}

void PEGutterCtrl::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    m_bCapturing = FALSE;
    KillTimer(kDragTimer);
    Default();
}

// Runs while the button is down, even if the mouse rests, so holding it outside the gutter keeps
// scrolling.
void PEGutterCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer)
        return;
    CWnd* host = GetHostWnd();
    if (!host)
        return;
    host->PostMessage(WM_PE_EXTEND_AT, static_cast<WPARAM>(m_lastMouse.y), 0);
    CRect rect;
    GetClientRect(&rect);
    // The distance past the edge is passed along: with a height of 100, y = 130 sends 30 and y =
    // -12 sends -12. The negative value travels in an unsigned parameter and needs a signed cast
    // at the other end.
    if (m_lastMouse.y < 0)
        host->PostMessage(WM_PE_SCROLL, static_cast<WPARAM>(m_lastMouse.y));
    else if (m_lastMouse.y > rect.Height())
        host->PostMessage(WM_PE_SCROLL, static_cast<WPARAM>(m_lastMouse.y - rect.Height()));
}

void PEGutterCtrl::OnContextMenu(CWnd*, CPoint point)
{
    const BOOL statusLock = PEGetShell().IsProgramStatusOn() && PEIsProgramUnit(m_pouId);
    CMenu menu;
    if (!PELoadContextMenu(menu, PEIsDataBlock(m_pouId) ? IDR_PE_CONTEXT_DATABLOCK : IDR_PE_CONTEXT_PROGRAM))
        return;
    PrepareContextMenu(&menu, !statusLock, !statusLock, !statusLock, 1, 0, 0, 0, IsSelected());
    TrackContextMenu(this, point.x, point.y, &menu);
}

const QCursor* PEGutterCtrl::OnSetCursor(CPoint)
{
    // A right-pointing arrow over the gutter, except in edit-in-RUN mode.
    static const QCursor kGutterCursor(Qt::PointingHandCursor);
    // The cursor is static because the caller gets a pointer to it, which must stay valid after
    // the return.
    return PEGetShell().InRunModeEdit() ? nullptr : &kGutterCursor;
}
