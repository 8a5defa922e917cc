// PEToolTip: arming, showing and hiding the tool tip of a LAD/FBD network.
#include <ProgramEditor/graphics/PEToolTip.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

// Shows a tip after the mouse has rested on a spot in the owner window. Arm stores text and
// position and starts the timer, OnTimer calls Show, and Show takes the mouse capture so that
// leaving the tip hides it. s_pShown holds the one tip on display, through which an
// application-wide event filter, shared by the tips, passes on keys, mouse buttons and
// deactivation. Hide ends display, capture and timer together.
PEToolTip* PEToolTip::s_pShown = nullptr;

namespace
{
// Counts the living tips; the first installs the shared filter and the last removes it.
int g_nToolTips = 0;

// Any key hides the tip that is shown (the thread's keyboard hook); the mouse buttons and the
// loss of the application's activation (cancel mode) reach the shown tip's PreTranslateMessage.
// Nothing is consumed.
class PEToolTipKeyHook final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        PEToolTip* shown = PEToolTip::s_pShown;
        if (shown == nullptr)
            return QObject::eventFilter(watched, event);
        switch (event->type())
        {
        case QEvent::KeyPress:
            shown->Hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Qt delivers a press to the native window object as well as to the widget; only the
            // widget's delivery is used.
            if (watched->isWidgetType())
            {
                const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
                shown->PreTranslateMessage(button == Qt::RightButton    ? PEToolTip::kRButtonDown
                                           : button == Qt::MiddleButton ? PEToolTip::kMButtonDown
                                                                        : PEToolTip::kLButtonDown);
            }
            break;
        case QEvent::ApplicationDeactivate:
            shown->PreTranslateMessage(PEToolTip::kCancelMode);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};
PEToolTipKeyHook* g_pKeyHook = nullptr;
} // namespace

PEToolTip::PEToolTip()
{
    if (g_nToolTips++ == 0 && qApp != nullptr)
    {
        g_pKeyHook = new PEToolTipKeyHook;
        qApp->installEventFilter(g_pKeyHook);
    }
}

PEToolTip::~PEToolTip()
{
    // The filter calls through this pointer, so it must not outlast the tip.
    if (s_pShown == this)
        s_pShown = nullptr;
    if (--g_nToolTips == 0 && g_pKeyHook != nullptr)
    {
        if (qApp != nullptr)
            qApp->removeEventFilter(g_pKeyHook);
        delete g_pKeyHook;
        g_pKeyHook = nullptr;
    }
}

QWidget* PEToolTip::CreateWidget(QWidget* pParent)
{
    // With the ToolTip flag the label is a window of its own, so Show positions it in screen
    // coordinates.
    auto* label = new QLabel(pParent, Qt::ToolTip);
    label->setAutoFillBackground(true);
    label->setPalette(QToolTip::palette());
    label->setMargin(2);
    // The tip follows the mouse while it holds it, buttons up or down.
    label->setMouseTracking(true);
    m_pLabel = label;
    return label;
}

BOOL PEToolTip::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    m_bCreated = CWnd::Create(pOwner, CRect(0, 0, 10, 10), 0);
    ShowWindow(FALSE);
    return m_bCreated;
}

BOOL PEToolTip::IsShown() const
{
    return m_bCreated && IsWindowVisible();
}

// The point is in client coordinates of the owner and is converted here. The rectangle is stored
// as it comes and used by Show as screen coordinates, so the caller must convert it.
void PEToolTip::Arm(CPoint point, const CRect& rect, const CString& text)
{
    if (!m_bEnabled || m_pOwner == nullptr)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    m_pOwner->ClientToScreen(&point);
    // Hide keeps m_point, so further mouse messages at the same spot neither restart the delay nor
    // bring back a tip that was just hidden.
    if (point == m_point)
        return;
    m_text = text;
    m_point = point;
    m_targetRect = rect;
    KillTimer(kTimerId);
    SetTimer(kTimerId, kArmDelay);
    m_bArmed = TRUE;
}

// One timer serves two phases: the first tick, after kArmDelay, shows the tip, and the next, after
// kShowTime, hides it.
void PEToolTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId)
        return;
    KillTimer(kTimerId);
    if (IsShown())
    {
        Hide();
        return;
    }
    // Started before the mouse is checked. If the mouse has moved away, the check repeats after
    // kShowTime, and the tip can still appear once the mouse is back at the armed point.
    SetTimer(kTimerId, kShowTime);
    const QPoint mouse = QCursor::pos();
    if (CPoint(mouse.x(), mouse.y()) == m_point)
        Show();
}

void PEToolTip::Show()
{
    if (!m_bCreated || m_pLabel == nullptr)
        return;
    if (s_pShown != nullptr && s_pShown != this)
        s_pShown->Hide();
    m_pLabel->setText(ZelQString(m_text));
    // The font must be set before sizeHint measures the text.
    if (m_pFont != nullptr && m_bMultiLine)
        m_pLabel->setFont(m_pFont->GetQFont());
    const QSize size = m_pLabel->sizeHint();
    CRect rect;
    if (m_bMultiLine)
    {
        // The text fits into its target, so no tip is needed. For a target 100 wide, a text of 95
        // shows none and one of 96 does.
        if (size.width() < m_targetRect.Width() - 4)
            return;
        // Centres the text over the target. With a target height of 20 and a text height of 14, e
        // is 3 and the tip reaches from 1 to 19 below the target's top.
        const int e = (m_targetRect.Height() - size.height()) / 2;
        rect = CRect(m_targetRect.left + 2, m_targetRect.top + e - 2, m_targetRect.left + size.width() + 5,
                     m_targetRect.top + size.height() + e + 2);
    }
    else
    {
        rect = CRect(m_point.x - 4, m_point.y - 2, m_point.x + size.width() + 4, m_point.y + size.height() + 2);
        rect.OffsetRect(m_offset.x, m_offset.y);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
    {
        const int right = screen->geometry().right();
        if (rect.right > right)
            rect.OffsetRect(right - rect.right, 0);
    }
    rect.right += 5;
    if (QWidget* widget = GetWidget())
    {
        widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        widget->show();
        widget->raise();
    }
    // Screen coordinates, against which OnMouseMove tests the mouse.
    m_windowRect = rect;
    s_pShown = this;
    // The tip follows the mouse itself: a move outside it hides it (WM_MOUSEMOVE below).
    SetCapture();
}

BOOL PEToolTip::PreTranslateMessage(UINT nMsg)
{
    switch (nMsg)
    {
    case kCancelMode:
    case kLButtonDown:
    case kRButtonDown:
    case kMButtonDown:
        Hide();
        break;
    default:
        break;
    }
    // FALSE lets the message go on to its receiver after the tip is hidden.
    return FALSE;
}

void PEToolTip::Hide()
{
    if (!m_bCreated)
        return;
    if (HasCapture())
        ReleaseCapture();
    ShowWindow(FALSE);
    // Also cancels a tip that is armed but not yet shown.
    KillTimer(kTimerId);
    m_bArmed = FALSE;
    if (s_pShown == this)
        s_pShown = nullptr;
}

BOOL PEToolTip::DestroyWindow()
{
    KillTimer(kTimerId);
    if (HasCapture())
        ReleaseCapture();
    if (s_pShown == this)
        s_pShown = nullptr;
    // Cleared before the window goes, so a later Show or Hide returns early instead of using the
    // destroyed label.
    m_bCreated = FALSE;
    m_pLabel = nullptr;
    return CWnd::DestroyWindow();
}

void PEToolTip::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // With the capture, moves outside the tip arrive here too, relative to the tip, hence the
    // conversion before the test.
    ClientToScreen(&point);
    if (!m_windowRect.PtInRect(point))
        Hide();
}
