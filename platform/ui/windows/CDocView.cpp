// Documents, views, templates, frames, bars and the command route.
#include <ui/windows/CDocView.h>

#include <ui/windows/CWinApp.h>

#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

namespace
{
// A template builds a document, its frame and its view and keeps them in one entry, which it tears
// down in a fixed order. Each menu or tool bar action carries its command number as a property;
// triggering it sends the number from the active view to the view's document, then the frame, then
// the application, and UpdateCommandUI sends the same numbers along that route to refresh the
// actions. An MDI frame also keeps its children in a list ordered by activation, so the route has
// a target when Qt reports no current subwindow.
const char* const kCommandProperty = "zelCmd";

// Qt shows the prompt of the menu entry under the mouse only while the entry is enabled; a
// greyed entry shows its prompt too, which may say why it is grey.
class GreyedEntryPrompt final : public QObject
{
public:
    GreyedEntryPrompt(QMainWindow* main, QObject* parent) : QObject(parent), m_main(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || m_main == nullptr)
            return false;
        if (event->type() == QEvent::MouseMove)
        {
            QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (action != nullptr && !action->isEnabled() && !action->isSeparator() && !action->statusTip().isEmpty())
            {
                Show(action->statusTip());
                m_bShown = true;
            }
            else if (m_bShown && (action == nullptr || !action->isEnabled()))
            {
                // An enabled entry shows its own prompt.
                Show(QString());
                m_bShown = false;
            }
        }
        else if (event->type() == QEvent::Hide && m_bShown)
        {
            Show(QString());
            m_bShown = false;
        }
        // The filter just watches; returning false lets the menu handle the event as usual.
        return false;
    }

private:
    // The menu is a window of its own, where a prompt would stop: it goes to the frame.
    void Show(const QString& text)
    {
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(m_main, &tip);
    }

    // Becomes null once the main window is destroyed, which eventFilter tests before it sends
    // anything there.
    QPointer<QMainWindow> m_main;
    // True while a prompt put up by this filter stands, so that leaving the entry or hiding the
    // menu wipes that prompt and no other.
    bool m_bShown = false;
};
} // namespace

// --- CDocument

CDocument::~CDocument() = default;

// The template destroys this document before CloseDocument returns, so nothing may touch a member
// after the call. A document without a template stays as it is.
void CDocument::OnCloseDocument()
{
    if (m_pTemplate)
        m_pTemplate->CloseDocument(this);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Walks a copy, because an OnUpdate that adds or removes a view would invalidate an iteration
    // over m_views itself. A view added meanwhile is not called in this round.
    for (CView* view : std::vector<CView*>(m_views))
        if (view != pSender)
            ZelGuard([&] { view->OnUpdate(pSender, lHint, pHint); });
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    // A null or unknown view does no harm here. The back pointer is cleared only while it still
    // names this document, so a view already handed to another document keeps its link.
    std::erase(m_views, pView);
    if (pView && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

// --- CView

CView::~CView()
{
    // Keeps a dead view out of the document's list. The document must therefore still be alive
    // when its views are destroyed.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// With a maximum of 0xFFFF, page 1 sets the flag to true and page 2 sets it to false, so one page
// is printed. Any other maximum, or a null pInfo, leaves the flag alone.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // A printed page ends after the view's last page unless the view says otherwise.
    if (pInfo && pInfo->GetMaxPage() == 0xFFFF)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    if (DispatchOwn(nID, pCmdUI))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, pCmdUI);
}

// --- CFrameWnd

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateWidget(QWidget* pParent)
{
    return new QMainWindow(pParent);
}

QMainWindow* CFrameWnd::GetMainWindow() const
{
    return qobject_cast<QMainWindow*>(GetWidget());
}

BOOL CFrameWnd::CreateFrame(const CString& title, QWidget* pParent)
{
    if (GetWidget())
        return FALSE;
    QWidget* w = CreateWidget(pParent);
    AttachWidget(w, pParent == nullptr);
    w->setWindowTitle(ZelQString(title));
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pView)
{
    // Setting the same view again sends no notification. Otherwise the old view is told while
    // m_pActiveView still names it, and the new one after the switch; null just deactivates.
    if (m_pActiveView == pView)
        return;
    if (m_pActiveView)
        m_pActiveView->OnActivateView(FALSE);
    m_pActiveView = pView;
    if (pView)
        pView->OnActivateView(TRUE);
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::WireAction(QAction* pAction, UINT nID)
{
    pAction->setProperty(kCommandProperty, nID);
    // The action is also the context object, so the connection ends when the action is destroyed.
    QObject::connect(pAction, &QAction::triggered, pAction, [this, nID] { RouteCommand(nID); });
}

QMenu* CFrameWnd::AddMenu(const CString& title)
{
    QMainWindow* main = GetMainWindow();
    if (!main)
        return nullptr;
    QMenu* menu = main->menuBar()->addMenu(ZelQString(title));
    // The menu is the filter's parent and deletes it along with itself.
    menu->installEventFilter(new GreyedEntryPrompt(main, menu));
    // Menus are brought up to date right before they open.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { ZelGuard([this] { UpdateCommandUI(); }); });
    return menu;
}

QAction* CFrameWnd::AddCommand(QMenu* pMenu, UINT nID, const CString& text, const QKeySequence& shortcut)
{
    if (!pMenu)
        return nullptr;
    QAction* action = pMenu->addAction(ZelQString(text));
    WireAction(action, nID);
    if (!shortcut.isEmpty())
    {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    const CString prompt = GetCommandPrompt(nID);
    // This tip is also what GreyedEntryPrompt reads; an entry without one shows nothing when grey.
    if (!prompt.IsEmpty())
        action->setStatusTip(ZelQString(prompt));
    return action;
}

QIcon CFrameWnd::GetCommandIcon(UINT nID) const
{
    // With an empty icon a Qt tool button falls back to the action's text, which AddToolBar takes
    // from the tool tip.
    return QIcon();
}

QToolBar* CFrameWnd::AddToolBar(UINT nBarID, const CString& title, const std::vector<UINT>& commands)
{
    QMainWindow* main = GetMainWindow();
    if (!main)
        return nullptr;
    QToolBar* bar = main->addToolBar(ZelQString(title));
    // Qt matches bars by object name when it saves and restores their state, so the id must be
    // unique and stay the same between runs. Id 5 gives "bar5".
    bar->setObjectName(QStringLiteral("bar%1").arg(nBarID));
    for (UINT nID : commands)
    {
        // A zero stands for a separator: {10, 0, 11} gives two buttons with a divider between
        // them.
        if (nID == 0)
        {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(GetCommandIcon(nID), ZelQString(GetCommandToolTip(nID)));
        WireAction(action, nID);
        action->setToolTip(ZelQString(GetCommandToolTip(nID)));
        const CString prompt = GetCommandPrompt(nID);
        if (!prompt.IsEmpty())
            action->setStatusTip(ZelQString(prompt));
    }
    return bar;
}

QDockWidget* CFrameWnd::AddDockingBar(UINT nBarID, const CString& title, QWidget* pContent, Qt::DockWidgetArea area)
{
    QMainWindow* main = GetMainWindow();
    if (!main)
        return nullptr;
    auto* dock = new QDockWidget(ZelQString(title), main);
    // The prefix differs from the tool bars', so a dock and a tool bar may share an id without
    // sharing a name in the saved state.
    dock->setObjectName(QStringLiteral("dock%1").arg(nBarID));
    dock->setWidget(pContent);
    main->addDockWidget(area, dock);
    return dock;
}

QStatusBar* CFrameWnd::CreateStatusBar(const std::vector<UINT>& indicators)
{
    QMainWindow* main = GetMainWindow();
    if (!main)
        return nullptr;
    QStatusBar* bar = main->statusBar();
    m_indicators = indicators;
    for (std::size_t i = 0; i < indicators.size(); ++i)
    {
        auto* pane = new QLabel(bar);
        // The first pane takes all spare width and is covered while Qt shows a temporary message
        // such as a status tip; the others sit at the right and stay visible.
        if (i == 0)
            bar->addWidget(pane, 1);
        else
            bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    return bar;
}

void CFrameWnd::SetPaneText(int nIndex, const CString& text)
{
    // An index without a pane is ignored, so a call made before CreateStatusBar has no effect.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()))
        m_panes[nIndex]->setText(ZelQString(text));
}

CString CFrameWnd::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return CString();
    return ZelCString(m_panes[nIndex]->text());
}

std::vector<QAction*> CFrameWnd::FindActions(UINT nID) const
{
    std::vector<QAction*> result;
    if (!GetWidget())
        return result;
    const auto actions = GetWidget()->findChildren<QAction*>();
    // The validity test matters for number 0: a missing property also converts to 0, and Qt's own
    // actions would match.
    for (QAction* a : actions)
        if (a->property(kCommandProperty).isValid() && a->property(kCommandProperty).toUInt() == nID)
            result.push_back(a);
    return result;
}

BOOL CFrameWnd::RouteCommand(UINT nID)
{
    // Stays FALSE when OnCmdMsg does not return normally.
    BOOL handled = FALSE;
    ZelGuard([&] { handled = OnCmdMsg(nID, nullptr); });
    return handled;
}

// The first target that answers ends the search, for updates too: a view with only a command
// handler for a number answers "enabled", and the frame's update handler for it is not asked.
BOOL CFrameWnd::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // The active view (and through it its document) first, then this frame, then the
    // application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, pCmdUI))
        return TRUE;
    if (DispatchOwn(nID, pCmdUI))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, pCmdUI);
}

void CFrameWnd::UpdateCommandUI()
{
    if (!GetWidget())
        return;
    // Grouped so that each number is asked once: a menu entry and a tool button for command 7 cost
    // one query and get the same answer. Actions without the property, such as those of submenus,
    // are left alone.
    std::map<UINT, std::vector<QAction*>> byId;
    const auto actions = GetWidget()->findChildren<QAction*>();
    for (QAction* a : actions)
        if (a->property(kCommandProperty).isValid())
            byId[a->property(kCommandProperty).toUInt()].push_back(a);
    for (auto& [nID, list] : byId)
    {
        CCmdUI cmdUI(nID);
        ZelGuard([&] { ZelUpdateCommand(this, &cmdUI); });
        for (QAction* a : list)
            ZelApplyCmdUI(cmdUI, a);
    }
}

BOOL CFrameWnd::SaveBarState(LPCSTR profileKey, LPCSTR section) const
{
    QMainWindow* main = GetMainWindow();
    if (!main || !profileKey || !section)
        return FALSE;
    QByteArray state = main->saveState();
    std::string path = std::string("Software\\") + profileKey + "\\" + section;
    const ZelRegistryWriteBatch batch; // the key when new and its value in one save
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    LONG rc = RegSetValueExA(key, "BarState", 0, REG_BINARY, reinterpret_cast<const BYTE*>(state.constData()),
                             static_cast<DWORD>(state.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// The bars must exist before this call, since Qt applies the state to bars it finds by object
// name.
BOOL CFrameWnd::LoadBarState(LPCSTR profileKey, LPCSTR section)
{
    QMainWindow* main = GetMainWindow();
    if (!main || !profileKey || !section)
        return FALSE;
    std::string path = std::string("Software\\") + profileKey + "\\" + section;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0, size = 0;
    // The first query has no buffer and fetches just type and size; the second reads the data. A
    // value of another type or of size zero leaves the array empty, and the result is FALSE.
    LONG rc = RegQueryValueExA(key, "BarState", nullptr, &type, nullptr, &size);
    QByteArray state;
    if (rc == ERROR_SUCCESS && type == REG_BINARY && size > 0)
    {
        state.resize(static_cast<qsizetype>(size));
        rc = RegQueryValueExA(key, "BarState", nullptr, &type, reinterpret_cast<BYTE*>(state.data()), &size);
    }
    RegCloseKey(key);
    // A damaged stored state is refused by Qt and leaves the bars as they are.
    return rc == ERROR_SUCCESS && !state.isEmpty() && main->restoreState(state);
}

// --- MDI

CMDIChildWnd::~CMDIChildWnd()
{
    // Must happen here, while the base part still holds the widget by which RemoveChild finds the
    // subwindow.
    if (m_pMDIFrame)
        m_pMDIFrame->RemoveChild(this);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, pCmdUI))
        return TRUE;
    // The route of a child frame ends at its own handlers; unlike CFrameWnd it does not go on to
    // the application.
    return DispatchOwn(nID, pCmdUI);
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // Children may outlive the frame; without this their destructors would call RemoveChild on a
    // dead object.
    for (CMDIChildWnd* child : m_children)
        child->m_pMDIFrame = nullptr;
}

BOOL CMDIFrameWnd::CreateFrame(const CString& title, QWidget* pParent)
{
    if (!CFrameWnd::CreateFrame(title, pParent))
        return FALSE;
    m_pArea = new QMdiArea(GetMainWindow());
    GetMainWindow()->setCentralWidget(m_pArea);
    return TRUE;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* pChild)
{
    // Both widgets must exist first, so CreateFrame has to run on this frame and on the child;
    // otherwise the child is not added.
    if (!m_pArea || !pChild || !pChild->GetWidget())
        return;
    pChild->m_pMDIFrame = this;
    QMdiSubWindow* sub = m_pArea->addSubWindow(pChild->GetWidget());
    // Closing the subwindow then only hides it. Deleting it would take along the child's widget,
    // which the CMDIChildWnd still uses.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    m_children.push_back(pChild);
    sub->show();
    m_pArea->setActiveSubWindow(sub);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* pChild)
{
    std::erase(m_children, pChild);
    if (!m_pArea || !pChild)
        return;
    for (QMdiSubWindow* sub : m_pArea->subWindowList())
        if (sub->widget() == pChild->GetWidget())
        {
            // The widget is detached first, or deleting the subwindow would delete it too.
            // removeSubWindow does not free the subwindow, hence the explicit delete. The loop
            // runs over a list returned by value, so removal does not disturb it.
            sub->setWidget(nullptr);
            m_pArea->removeSubWindow(sub);
            delete sub;
        }
    pChild->m_pMDIFrame = nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    if (!m_pArea)
        return nullptr;
    QMdiSubWindow* sub = m_pArea->activeSubWindow();
    // Qt reports no active subwindow while the main window itself is inactive; the current one
    // still tells which child was last in use.
    if (!sub)
        sub = m_pArea->currentSubWindow();
    for (CMDIChildWnd* child : m_children)
        if (sub && child->GetWidget() == sub->widget())
            return child;
    // The back of the list is the child added or activated last through this class.
    return m_children.empty() ? nullptr : m_children.back();
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* pChild)
{
    if (!m_pArea || !pChild)
        return;
    for (QMdiSubWindow* sub : m_pArea->subWindowList())
        if (sub->widget() == pChild->GetWidget())
            m_pArea->setActiveSubWindow(sub);
    // The activation is remembered for the route even while the frame is hidden.
    std::erase(m_children, pChild);
    // Moving the child to the back makes it the fallback of MDIGetActive: with A, B, C, activating
    // A gives B, C, A.
    m_children.push_back(pChild);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    // Without children the frame falls back to a view set on itself.
    return child ? child->GetActiveView() : m_pActiveView;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// --- CDocTemplate

CDocTemplate::CDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame, ViewFactory view)
    : m_nIDResource(nIDResource), m_docFactory(std::move(doc)), m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view))
{
}

CDocTemplate::~CDocTemplate()
{
    // Views go before their frames' widgets, documents last.
    for (Entry& e : m_docs)
    {
        // Takes the child's widget out of the subwindow before it is destroyed. RemoveChild also
        // clears m_pMDIFrame, so the child's destructor does not repeat the work.
        if (e.frame && e.frame->m_pMDIFrame)
            e.frame->m_pMDIFrame->RemoveChild(e.frame.get());
        e.view.reset();
        e.frame.reset();
    }
}

CDocument* CDocTemplate::OpenDocumentFile(LPCSTR pathName, CMDIFrameWnd* pMainFrame)
{
    Entry e;
    e.doc = m_docFactory ? m_docFactory() : std::make_unique<CDocument>();
    e.doc->m_pTemplate = this;
    // A null or empty path starts a new document. If either call fails, the entry is dropped here
    // with its document, before a frame or view was made.
    BOOL ok = pathName && *pathName ? e.doc->OnOpenDocument(pathName) : e.doc->OnNewDocument();
    if (!ok)
        return nullptr;
    if (pathName)
        e.doc->SetPathName(pathName);
    e.frame = m_frameFactory ? m_frameFactory() : std::make_unique<CMDIChildWnd>();
    e.frame->m_pTemplate = this;
    e.frame->CreateFrame(e.doc->GetTitle(), nullptr);
    // On this path the view factory is not used, the entry's view stays empty and OnInitialUpdate
    // is not called here.
    if (e.frame->OnCreateClient(e.doc.get()))
    {
        // The frame made and owns its views (a tabbed editor window).
        if (pMainFrame)
            pMainFrame->AddChild(e.frame.get());
        CDocument* doc = e.doc.get();
        m_docs.push_back(std::move(e));
        return doc;
    }
    e.view = m_viewFactory ? m_viewFactory() : std::make_unique<CView>();
    e.view->Create(e.frame->GetWidget(), CRect(), 0xE900);
    e.frame->GetMainWindow()->setCentralWidget(e.view->GetWidget());
    e.view->m_pFrame = e.frame.get();
    e.doc->AddView(e.view.get());
    e.frame->SetActiveView(e.view.get());
    if (pMainFrame)
        pMainFrame->AddChild(e.frame.get());
    // Comes last so that the view can already reach its document and its frame, and is the frame's
    // active view.
    e.view->OnInitialUpdate();
    // Taken before the move, which empties e.doc; the document itself stays at the same address.
    CDocument* doc = e.doc.get();
    m_docs.push_back(std::move(e));
    return doc;
}

void CDocTemplate::CloseDocument(CDocument* pDoc)
{
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [pDoc](const Entry& e) { return e.doc.get() == pDoc; });
    if (it == m_docs.end())
        return;
    // Moved out of the list before the teardown, so a second close of the same document during it
    // finds no entry and returns. The document lives in this local until the function ends, after
    // its view and frame are gone.
    Entry e = std::move(*it);
    m_docs.erase(it);
    if (e.frame && e.frame->m_pMDIFrame)
        e.frame->m_pMDIFrame->RemoveChild(e.frame.get());
    e.view.reset();
    e.frame.reset();
}
