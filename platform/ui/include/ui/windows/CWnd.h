// CWnd: a window of the window model over a QWidget: handle and control id, texts, state,
// numbered messages (sent at once or posted through the window table), and the message
// handlers that derived windows override (paint, keys, mouse, focus, owner drawing).
#pragma once

#include <ui/windows/CCmdTarget.h>
#include <ui/drawing/CDC.h>

#include <QPointer>
#include <QWidget>

class CWndEventBridge;
class QTimer;

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates a plain child window of our own, painted by OnPaint.
    BOOL Create(CWnd* pParent, const CRect& rect, UINT nID);
    BOOL Create(QWidget* pParent, const CRect& rect, UINT nID);
    // Takes over an existing widget (a dialog's control): events reach this window's handlers
    // first. The widget stays owned by its Qt parent.
    BOOL SubclassWindow(QWidget* pWidget);
    // Releases the widget without destroying it.
    QWidget* UnsubclassWindow();
    // Destroys the widget when this window created it.
    virtual BOOL DestroyWindow();

    QWidget* GetWidget() const { return m_pWidget.data(); }
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromWidget(const QWidget* pWidget);

    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int nID);
    // The child control with that id, at any depth; null when none.
    QWidget* GetDlgItemWidget(int nID) const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }

    virtual void SetWindowText(const CString& text);
    virtual CString GetWindowText() const;
    void GetWindowText(CString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return GetWindowText().GetLength(); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont();

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(BOOL bShow);
    BOOL IsWindowVisible() const;
    void SetFocus();
    BOOL HasFocus() const;
    static CWnd* GetFocus();
    void SetCapture();
    static void ReleaseCapture();
    BOOL HasCapture() const;

    void GetClientRect(CRect* pRect) const;
    void GetWindowRect(CRect* pRect) const; // in screen coordinates
    void MoveWindow(const CRect& rect, BOOL bRepaint = TRUE);
    void ClientToScreen(CPoint* pPoint) const;
    void ScreenToClient(CPoint* pPoint) const;

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const CRect* pRect, BOOL bErase = TRUE);
    // Paints the pending region at once.
    void UpdateWindow();
    // Counts the paint passes of the window; tests use it to see whether a setter redrew.
    int GetPaintCount() const { return m_nPaintCount; }

    // Numbered messages. SendMessage runs WindowProc at once on the calling (user-interface)
    // thread; PostMessage queues it through the window table and may be called from any
    // thread.
    LRESULT SendMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void OnMessage(UINT nMsg, MessageHandler handler);
    // The window's message procedure: WM_COMMAND is routed as a command, bound numbered
    // messages reach their handler, anything else answers 0.
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);

    // Handlers of the window's events. Each base implementation asks for the default
    // processing (the widget's own), so a derived handler that calls its base gets it.
    virtual void OnPaint();
    virtual void OnDraw(CDC* pDC);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    virtual void OnLButtonDown(UINT nFlags, CPoint point) { Default(); }
    virtual void OnLButtonUp(UINT nFlags, CPoint point) { Default(); }
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point) { Default(); }
    virtual void OnRButtonDown(UINT nFlags, CPoint point) { Default(); }
    virtual void OnRButtonUp(UINT nFlags, CPoint point) { Default(); }
    virtual void OnMouseMove(UINT nFlags, CPoint point) { Default(); }
    virtual void OnSetFocus(CWnd* pOldWnd) { Default(); }
    virtual void OnKillFocus(CWnd* pNewWnd) { Default(); }
    virtual void OnSize(UINT nType, int cx, int cy) {}
    // A request to close the window (the user's close button, Alt+F4, or close()); the window
    // closes only when the handler asks for the default processing.
    virtual void OnClose() { Default(); }
    // The user asked for the window's context menu: the right button, Shift+F10 or the menu
    // key. `point` is in screen coordinates, (-1, -1) when it came from the keyboard.
    virtual void OnContextMenu(CWnd* pWnd, CPoint point) { Default(); }
    // A timer of this window fired.
    virtual void OnTimer(UINT_PTR nIDEvent) {}
    // Answers the cursor to show over the point, or null for the default one.
    virtual const QCursor* OnSetCursor(CPoint point) { return nullptr; }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {}
    // Called after SubclassWindow attached the widget.
    virtual void PreSubclassWindow() {}

    // Per-window timers: SetTimer starts (or restarts) timer nIDEvent with the interval in
    // milliseconds and answers the id, 0 without a widget; OnTimer runs for each tick until
    // KillTimer or the window goes.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Current keyboard and mouse state as the handlers see it.
    static BOOL IsKeyDown(UINT nVirtKey);

protected:
    // Asks that the widget's own handling runs for the event being handled.
    void Default() { m_bDefault = TRUE; }
    // Makes the widget this window draws on; derived classes of other widget kinds override
    // it (the default is a plain widget that paints through OnPaint).
    virtual QWidget* CreateWidget(QWidget* pParent);
    void AttachWidget(QWidget* pWidget, BOOL bOwned);

private:
    friend class CWndEventBridge;
    friend class CPropertySheet;
    QPointer<QWidget> m_pWidget;
    BOOL m_bOwnsWidget = FALSE;
    HWND m_hWnd = nullptr;
    CWnd* m_pOwner = nullptr;
    std::unique_ptr<CWndEventBridge> m_pBridge;
    std::map<UINT, MessageHandler> m_messages;
    BOOL m_bDefault = FALSE;
    int m_nPaintCount = 0;
    std::unique_ptr<CFont> m_pFont;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};

// The window table: every window gets a handle when it is created or subclassed, and loses
// it when it goes. Posting is safe from any thread and tolerates windows that are gone: the
// message is checked against the table again when it is delivered.
namespace ZelWindowTable
{
// Queues a message; FALSE when no window of that handle exists (nothing is queued).
BOOL Post(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Drops every queued copy of the same message for the same window, then queues this one.
BOOL PostSingle(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// How many messages are queued and not yet delivered.
int PendingCount();
// Drops every queued copy of one message for one window; answers how many were dropped.
int RemovePending(HWND hWnd, UINT nMsg);
// Delivers every queued message now (the event loop does this by itself).
void DeliverPending();
} // namespace ZelWindowTable
