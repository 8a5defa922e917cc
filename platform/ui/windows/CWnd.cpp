// Windows over widgets: the event bridge that hands Qt's events to the window's handlers, and
// the window table through which messages are posted.
#include <ui/windows/CWnd.h>

#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>

#include <ui/windows/ZelVirtualKey.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include <deque>
#include <unordered_map>

namespace
{

constexpr QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::User + 0x5A1);
const char* const kCtrlIdProperty = "zelId";

// A key the system's keyboard names no code for passes its Qt code (its low 16 bits).
UINT VirtualKeyOf(int qtKey)
{
    const UINT vk = ZelVirtualKeyOf(qtKey);
    // A special key without a code of its own is no key for the handlers: its low bits
    // would name another key.
    if (vk != 0 || qtKey >= Qt::Key_Escape)
        return vk;
    return static_cast<UINT>(qtKey & 0xFFFF);
}

UINT MouseFlags(const QMouseEvent* e)
{
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

struct QueuedMessage
{
    HWND hWnd;
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// Delivers the queued messages: when the loop wakes it, and before each input the window
// system hands to a window (a window's posted work comes before the user's next input, as
// it does where these windows come from: a click that posts its selection and the Ctrl+C
// read in the same pass of the loop otherwise copied before the selection was made).
class MessageDispatcher final : public QObject
{
public:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

struct WindowTable
{
    QMutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
    ULONG_PTR nextHandle = 0x10000;
    std::deque<QueuedMessage> queue;
    bool wakePending = false;
    // A delivery under way on the user-interface thread: a modal loop that a message's
    // handler runs does not deliver the messages behind it before its handler returned.
    int delivering = 0;
    MessageDispatcher* dispatcher = nullptr; // lives on the user-interface thread

    HWND Register(CWnd* pWnd)
    {
        QMutexLocker lock(&mutex);
        if (!dispatcher && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
        {
            dispatcher = new MessageDispatcher; // lives until the process ends
            QCoreApplication::instance()->installEventFilter(dispatcher);
        }
        HWND h = reinterpret_cast<HWND>(nextHandle);
        nextHandle += 4;
        windows[h] = pWnd;
        return h;
    }
    void Unregister(HWND h)
    {
        QMutexLocker lock(&mutex);
        windows.erase(h);
        std::erase_if(queue, [h](const QueuedMessage& m) { return m.hWnd == h; });
    }
    CWnd* Find(HWND h)
    {
        QMutexLocker lock(&mutex);
        auto it = windows.find(h);
        return it == windows.end() ? nullptr : it->second;
    }
    BOOL Queue(const QueuedMessage& m, bool single)
    {
        QMutexLocker lock(&mutex);
        if (!windows.count(m.hWnd) || !dispatcher)
            return FALSE;
        if (single)
            std::erase_if(queue, [&m](const QueuedMessage& q) { return q.hWnd == m.hWnd && q.nMsg == m.nMsg; });
        queue.push_back(m);
        if (!wakePending)
        {
            wakePending = true;
            QCoreApplication::postEvent(dispatcher, new QEvent(kMessageEvent));
        }
        return TRUE;
    }
    void Deliver()
    {
        ++delivering;
        struct Done
        {
            int& depth;
            ~Done() { --depth; }
        } done{delivering};
        for (;;)
        {
            QueuedMessage m;
            CWnd* target = nullptr;
            {
                QMutexLocker lock(&mutex);
                if (queue.empty())
                {
                    wakePending = false;
                    return;
                }
                m = queue.front();
                queue.pop_front();
                auto it = windows.find(m.hWnd);
                target = it == windows.end() ? nullptr : it->second;
            }
            if (target)
                ZelGuard([&] { target->WindowProc(m.nMsg, m.wParam, m.lParam); });
        }
    }
};

WindowTable& Table()
{
    static WindowTable table;
    return table;
}

bool MessageDispatcher::event(QEvent* e)
{
    if (e->type() != kMessageEvent)
        return QObject::event(e);
    Table().Deliver();
    return true;
}

bool IsInput(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool MessageDispatcher::eventFilter(QObject* watched, QEvent* e)
{
    // Input reaches a top-level window first, which then finds the widget it is for: the
    // messages go out before that, so that the widget and what it acts on are as they left.
    // (A key's shortcut check, which comes before the key, reaches the window first too.)
    if (IsInput(e->type()) && watched->isWindowType() && thread() == QThread::currentThread())
    {
        WindowTable& table = Table();
        bool pending = false;
        {
            QMutexLocker lock(&table.mutex);
            pending = !table.queue.empty() && table.delivering == 0;
        }
        if (pending)
        {
            // A window that a message took away gets nothing more.
            const QPointer<QObject> alive(watched);
            table.Deliver();
            if (!alive)
                return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

// The plain widget of a window of our own: painting goes to the window's OnPaint.
class CZelPlainWidget final : public QWidget
{
public:
    explicit CZelPlainWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
};

} // namespace

// Hands the widget's events to the window's handlers.
class CWndEventBridge final : public QObject
{
public:
    explicit CWndEventBridge(CWnd* pWnd) : m_pWnd(pWnd) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A handler may cause events of the same window (a focus change inside a key handler):
    // their own answers must not become this event's.
    template <typename Fn> bool Run(Fn fn)
    {
        const BOOL outer = m_pWnd->m_bDefault;
        m_pWnd->m_bDefault = FALSE;
        const bool consumed = !ZelGuard(fn) || !m_pWnd->m_bDefault;
        m_pWnd->m_bDefault = outer;
        return consumed;
    }
    CWnd* m_pWnd;
};

namespace
{
// Whether the keys move for a menu: a popup menu opening or closing, the menu bar entered or
// left by its keys.
bool ForMenu(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}
} // namespace

bool CWndEventBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWnd->GetWidget())
        return false;
    switch (event->type())
    {
    case QEvent::Paint:
    {
        bool consumed = Run([this] { m_pWnd->OnPaint(); });
        if (consumed)
            ++m_pWnd->m_nPaintCount;
        return consumed;
    }
    case QEvent::KeyPress:
    {
        auto* e = static_cast<QKeyEvent*>(event);
        UINT vk = VirtualKeyOf(e->key());
        UINT rep = e->isAutoRepeat() ? 1 : 1;
        bool consumed = vk != 0 && Run([&] { m_pWnd->OnKeyDown(vk, rep, 0); });
        if (consumed)
            return true;
        QString text = e->text();
        if (!text.isEmpty() && text[0].isPrint())
        {
            UINT ch = text[0].unicode();
            return Run([&] { m_pWnd->OnChar(ch, rep, 0); });
        }
        return false;
    }
    case QEvent::KeyRelease:
    {
        auto* e = static_cast<QKeyEvent*>(event);
        const UINT vk = VirtualKeyOf(e->key());
        return vk != 0 && Run([&] { m_pWnd->OnKeyUp(vk, 1, 0); });
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    {
        auto* e = static_cast<QMouseEvent*>(event);
        CPoint pt(e->position().toPoint());
        UINT flags = MouseFlags(e);
        bool left = e->button() == Qt::LeftButton;
        bool right = e->button() == Qt::RightButton;
        if (event->type() == QEvent::MouseMove)
        {
            bool consumed = Run([&] { m_pWnd->OnMouseMove(flags, pt); });
            QWidget* w = m_pWnd->GetWidget();
            const QCursor* cursor = nullptr;
            ZelGuard([&] { cursor = m_pWnd->OnSetCursor(pt); });
            if (w && cursor)
                w->setCursor(*cursor);
            else if (w)
                w->unsetCursor();
            return consumed;
        }
        if (event->type() == QEvent::MouseButtonPress)
            return left    ? Run([&] { m_pWnd->OnLButtonDown(flags, pt); })
                   : right ? Run([&] { m_pWnd->OnRButtonDown(flags, pt); })
                           : false;
        if (event->type() == QEvent::MouseButtonRelease)
            return left    ? Run([&] { m_pWnd->OnLButtonUp(flags, pt); })
                   : right ? Run([&] { m_pWnd->OnRButtonUp(flags, pt); })
                           : false;
        return left ? Run([&] { m_pWnd->OnLButtonDblClk(flags, pt); }) : false;
    }
    // A menu that opens, or the menu bar that the keys walk, does not take the keys from the
    // window: the window neither loses nor gets them again (its editor would commit, and could
    // ask or refuse, inside the menu's opening, and a box there closes the menu under the menu
    // bar's hands).
    case QEvent::FocusIn:
        if (!ForMenu(static_cast<QFocusEvent*>(event)->reason()))
            Run([this] { m_pWnd->OnSetFocus(nullptr); });
        return false;
    case QEvent::FocusOut:
        if (!ForMenu(static_cast<QFocusEvent*>(event)->reason()))
            Run([this] { m_pWnd->OnKillFocus(nullptr); });
        return false;
    case QEvent::Close:
    {
        if (Run([this] { m_pWnd->OnClose(); }))
        {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu:
    {
        auto* e = static_cast<QContextMenuEvent*>(event);
        const CPoint at = e->reason() == QContextMenuEvent::Keyboard ? CPoint(-1, -1) : CPoint(e->globalPos());
        return Run([&] { m_pWnd->OnContextMenu(m_pWnd, at); });
    }
    case QEvent::Resize:
    {
        auto* e = static_cast<QResizeEvent*>(event);
        ZelGuard([&] { m_pWnd->OnSize(0, e->size().width(), e->size().height()); });
        return false;
    }
    default:
        break;
    }
    if (event->type() == kMessageEvent)
        return true;
    return false;
}

namespace
{

// A widget names its window by the window's handle, never by its address: a handle is not
// used again, and the table forgets it when the window goes, so a widget that outlives its
// window (one its Qt parent owns) finds nothing rather than a window that is gone.
constexpr const char* kWndProperty = "zelWnd";

CWnd* WndOfWidget(const QWidget* pWidget)
{
    const QVariant v = pWidget->property(kWndProperty);
    if (!v.isValid())
        return nullptr;
    return Table().Find(reinterpret_cast<HWND>(v.value<quintptr>()));
}

// Lets the widget forget the window of the handle; a window that took the widget over since
// keeps it.
void ForgetWnd(QWidget* pWidget, HWND hWnd)
{
    const QVariant v = pWidget->property(kWndProperty);
    if (v.isValid() && reinterpret_cast<HWND>(v.value<quintptr>()) == hWnd)
        pWidget->setProperty(kWndProperty, QVariant());
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    m_timers.clear();
    if (m_hWnd)
        Table().Unregister(m_hWnd);
    if (QWidget* w = m_pWidget.data())
    {
        if (m_pBridge)
            w->removeEventFilter(m_pBridge.get());
        ForgetWnd(w, m_hWnd);
        if (m_bOwnsWidget)
            delete w;
    }
}

QWidget* CWnd::CreateWidget(QWidget* pParent)
{
    return new CZelPlainWidget(pParent);
}

void CWnd::AttachWidget(QWidget* pWidget, BOOL bOwned)
{
    m_pWidget = pWidget;
    m_bOwnsWidget = bOwned;
    if (!m_hWnd)
        m_hWnd = Table().Register(this);
    pWidget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(m_hWnd)));
    if (!m_pBridge)
        m_pBridge = std::make_unique<CWndEventBridge>(this);
    pWidget->installEventFilter(m_pBridge.get());
}

BOOL CWnd::Create(CWnd* pParent, const CRect& rect, UINT nID)
{
    return Create(pParent ? pParent->GetWidget() : nullptr, rect, nID);
}

BOOL CWnd::Create(QWidget* pParent, const CRect& rect, UINT nID)
{
    if (m_pWidget)
        return FALSE;
    QWidget* w = CreateWidget(pParent);
    if (!w)
        return FALSE;
    // Without a parent the window is a top-level one that the window owns.
    AttachWidget(w, pParent == nullptr);
    if (!rect.IsRectEmpty())
        w->setGeometry(rect.ToQt());
    SetDlgCtrlID(static_cast<int>(nID));
    ZelGuard([this] { PreSubclassWindow(); });
    if (pParent)
        w->show();
    return TRUE;
}

BOOL CWnd::SubclassWindow(QWidget* pWidget)
{
    if (!pWidget || m_pWidget)
        return FALSE;
    AttachWidget(pWidget, FALSE);
    PreSubclassWindow();
    return TRUE;
}

QWidget* CWnd::UnsubclassWindow()
{
    QWidget* w = m_pWidget.data();
    if (w && m_pBridge)
        w->removeEventFilter(m_pBridge.get());
    if (w)
        ForgetWnd(w, m_hWnd);
    m_pWidget = nullptr;
    m_bOwnsWidget = FALSE;
    return w;
}

BOOL CWnd::DestroyWindow()
{
    QWidget* w = m_pWidget.data();
    if (!w)
        return FALSE;
    UnsubclassWindow();
    delete w;
    return TRUE;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return Table().Find(hWnd);
}

CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    for (const QWidget* w = pWidget; w; w = w->parentWidget())
    {
        if (CWnd* wnd = WndOfWidget(w))
            return wnd;
        if (w != pWidget)
            break;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return m_pWidget ? m_pWidget->property(kCtrlIdProperty).toInt() : 0;
}

void CWnd::SetDlgCtrlID(int nID)
{
    if (m_pWidget)
        m_pWidget->setProperty(kCtrlIdProperty, nID);
}

namespace
{

// The first widget below `parent` whose control id is nID, depth first in the order of the
// children (the order findChildren lists them in). The walk stops at the first one: a frame
// holds thousands of widgets (an editor's network controls), and the ids asked for are
// mostly its own bars and rulers, near the top.
QWidget* FindDlgItem(const QObject* parent, int nID)
{
    for (QObject* child : parent->children())
    {
        // The id is a dynamic property: a widget that has none is passed over without the
        // look-up by name through its class's properties, which costs the walk most.
        if (child->isWidgetType() && child->dynamicPropertyNames().contains(kCtrlIdProperty))
        {
            const QVariant id = child->property(kCtrlIdProperty);
            if (id.isValid() && id.toInt() == nID)
                return static_cast<QWidget*>(child);
        }
        if (QWidget* found = FindDlgItem(child, nID))
            return found;
    }
    return nullptr;
}

} // namespace

QWidget* CWnd::GetDlgItemWidget(int nID) const
{
    return m_pWidget ? FindDlgItem(m_pWidget, nID) : nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    QWidget* w = GetDlgItemWidget(nID);
    if (!w)
        return nullptr;
    return WndOfWidget(w);
}

CWnd* CWnd::GetParent() const
{
    if (!m_pWidget)
        return nullptr;
    for (QWidget* w = m_pWidget->parentWidget(); w; w = w->parentWidget())
    {
        if (CWnd* wnd = WndOfWidget(w))
            return wnd;
    }
    return nullptr;
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_pWidget)
        m_pWidget->setWindowTitle(ZelQString(text));
}

CString CWnd::GetWindowText() const
{
    return m_pWidget ? ZelCString(m_pWidget->windowTitle()) : CString();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (!m_pWidget || !pFont)
        return;
    m_pWidget->setFont(pFont->GetQFont());
    if (bRedraw)
        m_pWidget->update();
}

CFont* CWnd::GetFont()
{
    if (!m_pWidget)
        return nullptr;
    if (!m_pFont)
        m_pFont = std::make_unique<CFont>();
    m_pFont->SetQFont(m_pWidget->font());
    return m_pFont.get();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    BOOL wasDisabled = m_pWidget && !m_pWidget->isEnabled();
    if (m_pWidget)
        m_pWidget->setEnabled(bEnable != 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && m_pWidget->isEnabled();
}

BOOL CWnd::ShowWindow(BOOL bShow)
{
    BOOL was = IsWindowVisible();
    if (m_pWidget)
        m_pWidget->setVisible(bShow != 0);
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget && m_pWidget->isVisible();
}

void CWnd::SetFocus()
{
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::HasFocus() const
{
    return m_pWidget && m_pWidget->hasFocus();
}

CWnd* CWnd::GetFocus()
{
    return FromWidget(QApplication::focusWidget());
}

void CWnd::SetCapture()
{
    if (m_pWidget)
        m_pWidget->grabMouse();
}

void CWnd::ReleaseCapture()
{
    if (QWidget* w = QWidget::mouseGrabber())
        w->releaseMouse();
}

BOOL CWnd::HasCapture() const
{
    return m_pWidget && QWidget::mouseGrabber() == m_pWidget.data();
}

void CWnd::GetClientRect(CRect* pRect) const
{
    if (pRect)
        *pRect = m_pWidget ? CRect(0, 0, m_pWidget->width(), m_pWidget->height()) : CRect();
}

void CWnd::GetWindowRect(CRect* pRect) const
{
    if (!pRect)
        return;
    if (!m_pWidget)
    {
        *pRect = CRect();
        return;
    }
    QPoint tl = m_pWidget->mapToGlobal(QPoint(0, 0));
    *pRect = CRect(tl.x(), tl.y(), tl.x() + m_pWidget->width(), tl.y() + m_pWidget->height());
}

void CWnd::MoveWindow(const CRect& rect, BOOL bRepaint)
{
    if (!m_pWidget)
        return;
    if (m_pWidget->isWindow())
        m_pWidget->move(rect.left, rect.top);
    else
        m_pWidget->move(rect.left, rect.top);
    m_pWidget->resize(rect.Width(), rect.Height());
    if (bRepaint)
        m_pWidget->update();
}

void CWnd::ClientToScreen(CPoint* pPoint) const
{
    if (m_pWidget && pPoint)
        *pPoint = CPoint(m_pWidget->mapToGlobal(pPoint->ToQt()));
}

void CWnd::ScreenToClient(CPoint* pPoint) const
{
    if (m_pWidget && pPoint)
        *pPoint = CPoint(m_pWidget->mapFromGlobal(pPoint->ToQt()));
}

void CWnd::Invalidate(BOOL bErase)
{
    if (m_pWidget)
        m_pWidget->update();
}

void CWnd::InvalidateRect(const CRect* pRect, BOOL bErase)
{
    if (!m_pWidget)
        return;
    if (pRect)
        m_pWidget->update(pRect->ToQt());
    else
        m_pWidget->update();
}

void CWnd::UpdateWindow()
{
    if (!m_pWidget || !m_pWidget->isVisible())
        return;
    // Inside a paint the backing store is being painted: a paint at once would end it under
    // the painter still drawing. The request then waits for the next paint.
    if (ZelPaintPass::IsOn())
        m_pWidget->update();
    else
        m_pWidget->repaint();
}

LRESULT CWnd::SendMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    ZelGuard([&] { result = WindowProc(nMsg, wParam, lParam); });
    return result;
}

BOOL CWnd::PostMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return ZelWindowTable::Post(m_hWnd, nMsg, wParam, lParam);
}

void CWnd::OnMessage(UINT nMsg, MessageHandler handler)
{
    m_messages[nMsg] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (auto it = m_messages.find(nMsg); it != m_messages.end())
    {
        MessageHandler handler = it->second;
        return handler(wParam, lParam);
    }
    if (nMsg == WM_COMMAND)
        return OnCmdMsg(LOWORD(wParam), nullptr);
    return 0;
}

void CWnd::OnPaint()
{
    // Only the plain widgets of our own windows paint through OnDraw; controls paint
    // themselves unless a derived class draws them.
    if (!dynamic_cast<CZelPlainWidget*>(m_pWidget.data()))
    {
        Default();
        return;
    }
    QPainter painter(m_pWidget.data());
    CDC dc(&painter);
    OnDraw(&dc);
}

void CWnd::OnDraw(CDC* pDC) {}

BOOL CWnd::IsKeyDown(UINT nVirtKey)
{
    Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    if (nVirtKey == VK_SHIFT)
        return (mods & Qt::ShiftModifier) != 0;
    if (nVirtKey == VK_CONTROL)
        return (mods & Qt::ControlModifier) != 0;
    return FALSE;
}

BOOL ZelWindowTable::Post(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return Table().Queue({hWnd, nMsg, wParam, lParam}, false);
}

BOOL ZelWindowTable::PostSingle(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return Table().Queue({hWnd, nMsg, wParam, lParam}, true);
}

int ZelWindowTable::PendingCount()
{
    QMutexLocker lock(&Table().mutex);
    return static_cast<int>(Table().queue.size());
}

int ZelWindowTable::RemovePending(HWND hWnd, UINT nMsg)
{
    QMutexLocker lock(&Table().mutex);
    return static_cast<int>(std::erase_if(Table().queue, [hWnd, nMsg](const QueuedMessage& q)
                                          { return q.hWnd == hWnd && q.nMsg == nMsg; }));
}

void ZelWindowTable::DeliverPending()
{
    Table().Deliver();
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    QWidget* w = GetWidget();
    if (!w)
        return 0;
    auto& timer = m_timers[nIDEvent];
    if (!timer)
    {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, w,
                         [this, nIDEvent] { ZelGuard([this, nIDEvent] { OnTimer(nIDEvent); }); });
    }
    timer->start(static_cast<int>(nElapse));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    // The timer may be the one whose tick runs this handler: let it go after the tick.
    it->second->stop();
    it->second.release()->deleteLater();
    m_timers.erase(it);
    return TRUE;
}
