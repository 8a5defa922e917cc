// PEToolTip: arming, showing and hiding the tool tip of a LAD/FBD network.
#include <ProgramEditor/PEToolTip.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>

// Shows at most one tool tip at a time. Arm stores the text and place and starts a timer; OnTimer
// shows the tip if the mouse has not moved since, and a later tick hides it. All instances share
// s_pShown, through which Show hides another's tip and the key filter finds the one to hide. The
// filter is installed with the first instance and removed with the last.
PEToolTip* PEToolTip::s_pShown = nullptr;

namespace
{
int g_nToolTips = 0;

// Any key hides the tip that is shown (the thread's keyboard hook).
class PEToolTipKeyHook final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && PEToolTip::s_pShown != nullptr)
            PEToolTip::s_pShown->Hide();
        // The key is not consumed; it still reaches the widget it was meant for.
        return QObject::eventFilter(watched, event);
    }
};
PEToolTipKeyHook* g_pKeyHook = nullptr;
}  // namespace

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
    // Without this the key filter would call Hide on a destroyed tip.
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
    auto* label = new QLabel(pParent, Qt::ToolTip);
    label->setAutoFillBackground(true);
    label->setPalette(QToolTip::palette());
    label->setMargin(2);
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

// The point comes in client coordinates of the owner and is converted; the rectangle is stored as
// given, and Show uses it directly as a screen position.
void PEToolTip::Arm(CPoint point, const CRect& rect, const CString& text)
{
    if (!m_bEnabled || m_pOwner == nullptr)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    m_pOwner->ClientToScreen(&point);
    // Repeated calls for the same spot do not restart the delay.
    if (point == m_point)
        return;
    m_text = text;
    m_point = point;
    m_targetRect = rect;
    KillTimer(kTimerId);
    SetTimer(kTimerId, kArmDelay);
    m_bArmed = TRUE;
}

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
    // Started before Show, so the next tick finds the tip visible and hides it. If the mouse has
    // moved, nothing is shown and that tick checks again.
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
    if (m_pFont != nullptr && m_bMultiLine)
        m_pLabel->setFont(m_pFont->GetQFont());
    const QSize size = m_pLabel->sizeHint();
    CRect rect;
    if (m_bMultiLine)
    {
        // Text that fits its field needs no tip: in a field 100 wide, a label 90 wide is below 96
        // and nothing is shown.
        if (size.width() < m_targetRect.Width() - 4)
            return;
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
        // Moves the tip left without narrowing it: with a right edge of 1919, a tip ending at 1950
        // moves by -31.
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
    m_windowRect = rect;
    s_pShown = this;
}

void PEToolTip::Hide()
{
    if (!m_bCreated)
        return;
    ShowWindow(FALSE);
    KillTimer(kTimerId);
    m_bArmed = FALSE;
    if (s_pShown == this)
        s_pShown = nullptr;
}

BOOL PEToolTip::DestroyWindow()
{
    KillTimer(kTimerId);
    if (s_pShown == this)
        s_pShown = nullptr;
    // Later calls of Show and Hide return at once, as the label goes with the window.
    m_bCreated = FALSE;
    m_pLabel = nullptr;
    return CWnd::DestroyWindow();
}

void PEToolTip::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // The stored window rectangle is in screen coordinates, so the point must be converted before
    // the test.
    ClientToScreen(&point);
    if (!m_windowRect.PtInRect(point))
        Hide();
}
