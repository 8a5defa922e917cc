// The tab manager, its strip and the rename edit.
#include <EditorFramework/PdTabManager.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdEditorMenus.h>
#include <PrintView/PdView.h>
#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/UiTypes.h>
#include <ui/windows/CDocView.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace
{

constexpr UINT kTabEditId = 23001;
// QLineEdit counts this limit in UTF-16 units. StartRename sets it before the label goes into the
// edit.
constexpr int kTabNameLimit = 23;

// Keeps every event from a window whose view has gone, but its own deletion: its widgets
// hold the view's address and would call it.
class PdRetiredWindowFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true stops an event from reaching its object. DeferredDelete must pass, because
    // deleteLater() works through that event and the window would otherwise stay alive.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() != QEvent::DeferredDelete; }
};

// Takes a tab's window from its view before the view goes: hidden, deaf and deleted from the
// event loop. A tab may be deleted from inside its view's own handlers (an undo in a table
// that removes a table), so the window cannot be deleted at once.
void RetireViewWindow(CView* pView)
{
    // A view without a widget has nothing to retire.
    QWidget* w = pView->GetWidget();
    if (!w)
        return;
    w->hide();
    // Cuts the view object loose from its widget, so that the widget can outlive it until the
    // event loop runs. The filter goes in after hide(), as it would swallow the hide event too.
    pView->UnsubclassWindow();
    // The filter is a child of the window and dies with it. That also puts it in the
    // findChildren() result, hence the test in the loop.
    auto* filter = new PdRetiredWindowFilter(w);
    w->installEventFilter(filter);
    // An event filter sees only the events of the object it is installed on, so each descendant
    // needs it as well as the window. The search is recursive.
    for (QObject* child : w->findChildren<QObject*>())
        if (child != filter)
            child->installEventFilter(filter);
    w->deleteLater();
}

} // namespace

// --- PdTabEdit

PdTabEdit::PdTabEdit()
{
    OnCommand(ID_PD_SELECT_ALL, [this] { SetSel(0, -1); });
    OnCommand(ID_PD_EDIT_DELETE,
              [this]
              {
                  Clear();
                  if (m_pBeam)
                      m_pBeam->OnEditChanged();
              });
    // Undo and paste can lengthen the text, so the edit is widened first. OnEditChanged then
    // copies the new text to the tab and fits the edit to it again.
    OnCommand(ID_PD_EDIT_UNDO,
              [this]
              {
                  Widen();
                  if (QLineEdit* e = GetEdit())
                      e->undo();
                  if (m_pBeam)
                      m_pBeam->OnEditChanged();
              });
    OnCommand(ID_PD_EDIT_CUT,
              [this]
              {
                  if (QLineEdit* e = GetEdit())
                      e->cut();
                  if (m_pBeam)
                      m_pBeam->OnEditChanged();
              });
    OnCommand(ID_PD_EDIT_COPY,
              [this]
              {
                  if (QLineEdit* e = GetEdit())
                      e->copy();
              });
    OnCommand(ID_PD_EDIT_PASTE,
              [this]
              {
                  Widen();
                  if (QLineEdit* e = GetEdit())
                      e->paste();
                  if (m_pBeam)
                      m_pBeam->OnEditChanged();
              });
    // Shared by delete, cut and copy. GetEdit() may give null when no rename is open, and the item
    // is then disabled.
    auto hasSelection = [this](CCmdUI* ui)
    {
        QLineEdit* e = GetEdit();
        ui->Enable(e && e->hasSelectedText());
    };
    OnUpdateCommandUI(ID_PD_EDIT_DELETE, hasSelection);
    OnUpdateCommandUI(ID_PD_EDIT_CUT, hasSelection);
    OnUpdateCommandUI(ID_PD_EDIT_COPY, hasSelection);
    OnUpdateCommandUI(ID_PD_EDIT_UNDO,
                      [this](CCmdUI* ui)
                      {
                          QLineEdit* e = GetEdit();
                          ui->Enable(e && e->isUndoAvailable());
                      });
    OnUpdateCommandUI(ID_PD_EDIT_PASTE,
                      [](CCmdUI* ui)
                      {
                          QClipboard* cb = QApplication::clipboard();
                          ui->Enable(cb && !cb->text().isEmpty());
                      });
    OnUpdateCommandUI(ID_PD_SELECT_ALL, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

PdTabEdit::~PdTabEdit() = default;

// The extra 500 pixels are temporary: the MoveWindow call in OnEditChanged puts the edit back to
// the width of its tab.
void PdTabEdit::Widen()
{
    // Wider than the text can grow, so the text never scrolls inside the edit.
    if (QWidget* w = GetWidget())
        w->resize(w->width() + 500, w->height());
}

// Return and Escape end the rename and are not passed to Default(). Other keys are handled by the
// edit itself.
void PdTabEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Widen();
    if (nChar == VK_RETURN)
    {
        Finish(TRUE);
        return;
    }
    if (nChar == VK_ESCAPE)
    {
        // Set before Finish, because hiding the edit can take the focus away and OnKillFocus would
        // otherwise accept the name. The flag stays set until the next StartRename.
        m_bCancelled = 1;
        // The typed text is already in the tab's label through OnEditChanged, so a cancel has to
        // send the manager a message that refreshes the names.
        PdTabManager* manager = m_pBeam ? m_pBeam->GetManager() : nullptr;
        Finish(FALSE);
        if (manager)
            manager->SendMessage(WM_PD_TAB_RENAME_CANCEL);
        return;
    }
    Default();
}

void PdTabEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    Default();
}

void PdTabEdit::OnUpdate()
{
    if (m_pBeam && !m_bFinishing)
        m_pBeam->OnEditChanged();
}

// Losing the focus accepts the name, unless Escape was pressed or Finish is already running.
// Finish hides the edit itself and can so bring control back here.
void PdTabEdit::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    if (!m_bCancelled && !m_bFinishing)
        Finish(TRUE);
}

// Ends the rename, with or without taking the name. m_bFinishing blocks a nested call, for
// instance when the focus moves while an error is reported or the tab is renamed. Without a widget
// there is no rename to end.
void PdTabEdit::Finish(BOOL bAccept)
{
    if (m_bFinishing || !GetWidget())
        return;
    m_bFinishing = TRUE;
    PdTabManager* manager = m_pBeam ? m_pBeam->GetManager() : nullptr;
    // Read now, while the widget is still attached.
    const CString text = GetWindowText();
    const auto* line = qobject_cast<const QLineEdit*>(GetWidget());
    if (bAccept && !m_bCancelled && manager && line && !ZelTextFitsCodePage(line->text()))
    {
        // A letter that the project cannot hold would come back as another one: the tab
        // keeps its name.
        PdGetEditorHost().ReportError(IDS_PD_EDITOR_GENERAL, SC_NAME_NOT_IN_CODE_PAGE);
        manager->RefreshTabNames();
    }
    else if (bAccept && !m_bCancelled && manager)
    {
        // The name goes to the active tab, whichever tab StartRename was given. The rename must
        // therefore end before another tab becomes active.
        int active = 0;
        manager->GetActiveTab(active);
        manager->RenameTab(active, text);
    }
    // The widget goes after the handler that ended the rename has returned.
    if (QWidget* w = GetWidget())
    {
        w->hide();
        // Detached at once, so that this same edit object can be created again for the next rename
        // while the old widget still waits for its deletion.
        UnsubclassWindow();
        w->deleteLater();
    }
    m_bFinishing = FALSE;
}

// --- PdTabBeam

PdTabBeam::PdTabBeam()
{
    m_TabEdit.SetBeam(this);
}

PdTabBeam::~PdTabBeam() = default;

// Null when the beam sits in a tab window that is not a PdTabManager. Callers have to test for it.
PdTabManager* PdTabBeam::GetManager() const
{
    return dynamic_cast<PdTabManager*>(GetTabWnd());
}

// Measures the label in both fonts and keeps the wider result, so a tab does not change width when
// it becomes active. With 60 pixels in one font, 66 in the other and a margin of 8, the width is
// 74. A missing font is replaced by that of the widget or the application.
int PdTabBeam::CalcTabWidth(const CString& label) const
{
    QWidget* w = GetWidget();
    int width = 0;
    for (CFont* font : {m_pTabFont, m_pActiveTabFont})
    {
        QFont qf = w ? w->font() : QApplication::font();
        if (font)
            qf = font->GetQFont();
        width = std::max(width, QFontMetrics(qf).horizontalAdvance(ZelQString(label)));
    }
    return std::max(0, width) + m_nMargin;
}

void PdTabBeam::RecalcTabSizes()
{
    for (int i = 0; i < GetCount(); ++i)
        GetTab(i).width = CalcTabWidth(GetTab(i).label);
    const int scroll = GetSystemMetrics(SM_CYHSCROLL);
    const int tabHeight = m_pTabFont ? PdFont::GetTextHeight(m_pTabFont) : 0;
    const int activeHeight = m_pActiveTabFont ? PdFont::GetTextHeight(m_pActiveTabFont) : 0;
    // The strip is at least as high as a horizontal scroll bar. The tab font is tried first: with
    // a scroll bar of 17, a tab font of 20 and an active font of 24, the height is 20. The active
    // font counts only when the tab font does not exceed the scroll bar.
    m_nHeight = tabHeight > scroll ? tabHeight : activeHeight > scroll ? activeHeight : scroll;
    Invalidate();
}

// A negative nWidth asks for the width to be measured, while 0 is taken as given. The tab only
// points to pWnd; for the manager's tabs the view belongs to m_views.
void PdTabBeam::InsertTab(int nIndex, const CString& label, CWnd* pWnd, void* pExtra, int nWidth, void* hMenu)
{
    CZelTab tab;
    tab.label = label;
    tab.pWnd = pWnd;
    tab.pExtra = pExtra;
    tab.hMenu = hMenu;
    tab.bOwnFace = FALSE;
    tab.bOwnActiveFace = FALSE;
    tab.faceColor = m_faceColor;
    tab.activeFaceColor = m_activeFaceColor;
    tab.width = nWidth < 0 ? CalcTabWidth(label) : nWidth;
    InsertTabRecord(nIndex, tab);
    Invalidate();
}

// Gives -1 for an empty strip, and the first visible tab even when that one does not fit. Example:
// left offset 40, margin 8, three tabs of 60, client width 200. x starts at 41 and goes to 117,
// 185 and 253, so the result is index 1.
int PdTabBeam::CalcLastVisibleTab() const
{
    if (GetCount() == 0)
        return -1;
    CRect client;
    GetClientRect(&client);
    int x = GetLeftOffset() + 1;
    int last = GetFirstVisible();
    for (int i = GetFirstVisible(); i < GetCount(); ++i)
    {
        x += GetTab(i).width + (i == GetFirstVisible() ? 2 * m_nMargin : m_nMargin);
        if (x > client.Width())
            return last;
        last = i;
    }
    return GetCount() - 1;
}

CString PdTabBeam::GetRenameText() const
{
    return m_TabEdit.GetWindowText();
}

// nIndex has to be the active tab, as RenameActiveTab passes it, because OnEditChanged and Finish
// both work on the active one.
void PdTabBeam::StartRename(int nIndex)
{
    if (IsRenaming() || nIndex < 0 || nIndex >= GetCount())
        return;
    m_TabEdit.m_bCancelled = 0;
    // The rectangle is a placeholder; OnEditChanged below moves the edit over its tab before it is
    // shown.
    if (!m_TabEdit.Create(this, CRect(0, 0, 10, 10), kTabEditId))
        return;
    if (QLineEdit* e = m_TabEdit.GetEdit())
    {
        e->setMaxLength(kTabNameLimit);
        e->setFrame(false);
        if (m_pActiveTabFont)
            e->setFont(m_pActiveTabFont->GetQFont());
    }
    m_TabEdit.SetWindowText(GetTab(nIndex).label);
    m_TabEdit.SetSel(0, -1);
    OnEditChanged();
    m_TabEdit.ShowWindow(TRUE);
    m_TabEdit.SetFocus();
}

// Carries the typed text into the tab while the user types, so the tab grows with it. Only the
// label in the strip changes here; the object gets its name through RenameTab.
LRESULT PdTabBeam::OnEditChanged()
{
    const int active = GetActiveIndex();
    if (!IsRenaming() || active < 0)
        return 1;
    CZelTab& tab = GetTab(active);
    tab.label = m_TabEdit.GetWindowText();
    tab.width = CalcTabWidth(tab.label);
    CRect r = GetTabRect(active);
    // With the tab's left edge at 100, a margin of 8, a width of 70 and a strip height of 20, the
    // edit spans 111 to 178 across and 2 to 18 down. The max calls keep the rectangle from turning
    // inside out for very small tabs.
    m_TabEdit.MoveWindow(CRect(r.left + m_nMargin + 3, 2, r.left + m_nMargin + 3 + std::max(0, tab.width - 3),
                               std::max(2, m_nHeight - 2)));
    Invalidate();
    return 1;
}

void PdTabBeam::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Done before the base class sees the click, which may activate another tab: Finish would then
    // give the name to the wrong one.
    if (IsRenaming())
        m_TabEdit.Finish(TRUE);
    CZelTabBeam::OnLButtonDown(nFlags, point);
}

void PdTabBeam::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsRenaming())
        m_TabEdit.Finish(TRUE);
    CZelTabBeam::OnLButtonDblClk(nFlags, point);
}

// A right click selects the tab under it. A click in the margin before the first visible tab
// counts as the tab scrolled out before it: with first visible 3, index 2 is selected. At the
// start of the strip the index stays 0.
void PdTabBeam::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (point.x < GetLeftOffset())
        return;
    int index = HitTest(point);
    if (index == -1 && point.x < GetLeftOffset() + 1 + m_nMargin)
        index = std::max(0, GetFirstVisible() - 1);
    if (index >= 0 && index < GetCount() && index != GetActiveIndex())
        if (PdTabManager* manager = GetManager())
            manager->OnTabSelected(index);
}

void PdTabBeam::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (IsRenaming())
        m_TabEdit.Finish(TRUE);
    PdTabManager* manager = GetManager();
    if (manager)
        if (CWnd* view = manager->GetActivePane())
            view->SetFocus();
    if (GetContextMenuId() <= 0 || !PdGetEditorHost().HasMainFrame())
        return;
    CMenu menu;
    if (!PdLoadEditorMenu(static_cast<UINT>(GetContextMenuId()), menu))
        return;
    // Item states and the chosen command both go to the same owner, the frame if there is one and
    // otherwise the beam.
    CWnd* owner = manager && manager->GetFrame() ? static_cast<CWnd*>(manager->GetFrame()) : this;
    PdUpdateMenuItems(menu, owner);
    const CPoint at = PdContextMenuPoint(this, point, CPoint(0, 0));
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, owner);
}

// --- PdTabManager

PdTabManager::PdTabManager(std::function<std::unique_ptr<PdTabBeam>()> beamFactory)
    : CZelTabWnd(beamFactory ? beamFactory() : std::make_unique<PdTabBeam>())
{
    OnMessage(WM_PD_TAB_RENAME,
              [this](WPARAM, LPARAM)
              {
                  RenameActiveTab();
                  return LRESULT(1);
              });
    // Takes the text straight from the open edit, so it must be sent before Finish detaches the
    // widget.
    OnMessage(WM_PD_TAB_RENAME_DONE,
              [this](WPARAM, LPARAM)
              {
                  int active = 0;
                  GetActiveTab(active);
                  RenameTab(active, GetTabBeam().GetRenameText());
                  return LRESULT(0);
              });
    OnMessage(WM_PD_TAB_RENAME_CANCEL,
              [this](WPARAM, LPARAM)
              {
                  RefreshTabNames();
                  GetBeam().Invalidate();
                  return LRESULT(1);
              });
    // The result is turned round for the sender: 0 means the tab was switched, 1 that it was
    // refused or does not exist.
    OnMessage(WM_PD_TAB_SWITCH,
              [this](WPARAM wParam, LPARAM) { return LRESULT(OnTabSelected(static_cast<int>(wParam)) ? 0 : 1); });
}

COLORREF PdTabManager::GetActiveTabColor()
{
    return m_Look ? PdColor::GetColor(m_Look->activeColor) : RGB(255, 255, 255);
}

COLORREF PdTabManager::GetTabTextColor()
{
    return m_Look ? PdColor::GetColor(m_Look->textColor) : RGB(0, 0, 0);
}

// Null without a look, which CalcTabWidth and RecalcTabSizes both accept.
CFont* PdTabManager::GetActiveTabFont()
{
    return m_Look ? PdFont::GetFont(m_Look->activeFont) : nullptr;
}

CFont* PdTabManager::GetTabFont()
{
    return m_Look ? PdFont::GetFont(m_Look->font) : nullptr;
}

PdTabManager::~PdTabManager()
{
    // The views go before the window that holds them, each with its own window.
    for (const auto& view : m_views)
        RetireViewWindow(view.get());
    m_views.clear();
}

// Climbs the Qt parents, since other widgets may lie between a pane and its manager. The search
// starts at the parent, so a manager passed in finds only one that encloses it.
PdTabManager* PdTabManager::FromPane(const CWnd* pPane)
{
    QWidget* w = pPane ? pPane->GetWidget() : nullptr;
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* manager = dynamic_cast<PdTabManager*>(CWnd::FromWidget(p)))
            return manager;
    return nullptr;
}

BOOL PdTabManager::CreateManager(QWidget* pParent, UINT nID)
{
    if (!CreateTabWnd(pParent, CRect(0, 0, 400, 300), nID))
        return FALSE;
    const int width = PdGetEditorHost().ReadInt(PdEditorSettingsKey(GetEditorKind()), "TabWidth", 300);
    // A stored width of zero or less falls back to 300.
    SetStripWidth(width > 0 ? width : 300);
    RecalcLayout(FALSE);
    return TRUE;
}

BOOL PdTabManager::DestroyWindow()
{
    // Saved before the base call, while the strip still exists. Only the low 16 bits are kept.
    PdGetEditorHost().SaveTabStripWidth(GetEditorKind(), GetStripWidth() & 0xFFFF);
    return CZelTabWnd::DestroyWindow();
}

CDocument* PdTabManager::GetDocumentForId(const Pd_ID& id)
{
    PdEditorHost& host = PdGetEditorHost();
    const int category = host.GetObjectCategory(id);
    return category >= 0 && category <= 4 ? host.GetEditorDocument(category) : nullptr;
}

// The object is created first and its tab second. If the host refuses, the error is reported and
// no tab is added.
int PdTabManager::InsertObject(Pd_IDType type, Pd_ID& id)
{
    PdEditorHost& host = PdGetEditorHost();
    if (const LONG status = host.InsertObject(type, id); status != 0)
    {
        host.ReportError(GetInsertErrorText(), status);
        return 0;
    }
    return AddTab(id, 1);
}

int PdTabManager::GetActiveTab(int& nIndex) const
{
    nIndex = GetBeam().GetActiveIndex();
    return 1;
}

// Takes ownership of the view. It enters m_views only once its window exists; on failure it is
// destroyed with pView. The raw pointer stays valid after the move, as only the owner changes.
CView* PdTabManager::CreateTabView(std::unique_ptr<CView> pView, const CString& label, CDocument* pDoc, int nPosition)
{
    // Counts up even on failure and is not lowered in DeleteTab, so a new view does not get the
    // window id of an earlier one.
    ++m_nViewCount;
    if (!pView)
        return nullptr;
    CView* view = pView.get();
    // Taken before the tab is inserted. Only the first view is shown and made active; later ones
    // stay hidden until ActivateTab.
    const BOOL first = GetTabCount() == 0;
    if (!view->Create(GetPaneParent(), GetPaneRect(), static_cast<UINT>(m_nViewCount)))
        return nullptr;
    view->ShowWindow(first);
    view->SetParentFrame(m_pFrame);
    if (pDoc)
        pDoc->AddView(view);
    m_views.push_back(std::move(pView));
    GetTabBeam().InsertTab(nPosition, label, view, nullptr, -1, nullptr);
    view->MoveWindow(GetPaneRect());
    if (first)
    {
        GetBeam().SetActiveIndex(0);
        SetActivePane(view);
        AttachScrollBars(view);
    }
    return view;
}

void PdTabManager::DeleteTab(int nIndex)
{
    // The pointer is fetched before RemoveTab, after which nIndex no longer stands for this tab.
    // The tab goes first and the view last, so the strip does not point to a destroyed view.
    CWnd* pane = GetPane(nIndex);
    // The frame must not keep the view that goes as its active one.
    if (m_pFrame && pane && m_pFrame->GetActiveView() == pane)
        m_pFrame->SetActiveView(nullptr);
    RemoveTab(nIndex);
    auto it = std::find_if(m_views.begin(), m_views.end(), [pane](const auto& v) { return v.get() == pane; });
    if (it == m_views.end())
        return;
    RetireViewWindow(it->get());
    m_views.erase(it);
}

void PdTabManager::ActivateTab(int nIndex)
{
    CWnd* view = GetPane(nIndex);
    if (!view)
        return;
    CWnd* current = GetActivePane();
    if (current && current != view)
    {
        // Asked before anything is changed, so a refusal leaves the current tab fully in place.
        if (!CanSwitchTab(nIndex))
            return;
        // The old view gives up the scroll bars and is hidden before the new one is shown and gets
        // them.
        DetachScrollBars(current);
        current->ShowWindow(FALSE);
    }
    if (GetBeam().GetActiveIndex() != nIndex)
        GetBeam().SetActiveIndex(nIndex);
    GetBeam().UpdateWindow();
    SetActivePane(view);
    view->ShowWindow(TRUE);
    if (auto* cview = dynamic_cast<CView*>(view); cview && m_pFrame)
        m_pFrame->SetActiveView(cview);
    AttachScrollBars(view);
    view->Invalidate();
    view->MoveWindow(GetPaneRect());
    RecalcLayout(FALSE);
}

BOOL PdTabManager::OnTabSelected(int nIndex)
{
    // The view fits its columns before it is shown, and refits once it is active.
    CWnd* view = GetPane(nIndex);
    if (!view)
        return FALSE;
    // Sent, so it is done before the switch, whereas the refit below is posted and runs once this
    // call has returned to the event loop.
    view->SendMessage(WM_PD_VIEW_FIT_COLUMNS);
    // ActivateTab asks again but returns nothing; this check lets the caller learn of a refusal.
    if (!CanSwitchTab(nIndex))
        return FALSE;
    ActivateTab(nIndex);
    if (CWnd* active = GetActivePane())
        active->PostMessage(WM_PD_VIEW_REFIT);
    return TRUE;
}

void PdTabManager::OnTabRButtonDown(int nIndex)
{
    if (nIndex != GetBeam().GetActiveIndex())
        OnTabSelected(nIndex);
}

void PdTabManager::OnTabContextMenu(CPoint point) {}

void PdTabManager::ActivateTabAndFocus(int nIndex, int bFocus)
{
    ActivateTab(nIndex);
    if (bFocus)
        if (CWnd* view = GetActivePane())
            view->SetFocus();
}

// Maps a type to the last one of its range, both ends included: 3001 gives 3003. A type outside
// the ranges gives 0.
Pd_IDType PdTabManager::KindOfType(Pd_IDType type)
{
    static const std::pair<Pd_IDType, Pd_IDType> ranges[] = {{1000, 1004}, {3000, 3003},   {4000, 4002},
                                                             {5000, 5002}, {6000, 6001},   {7000, 7014},
                                                             {8000, 8001}, {10000, 10001}, {11000, 11001}};
    for (auto [first, last] : ranges)
        if (type >= first && type <= last)
            return last;
    return 0;
}

// The host's offset of the object is used as the tab index, so the tabs must stand in the host's
// order. A type of 0 leaves the active tab and only sets the focus if asked.
void PdTabManager::ActivateObject(const Pd_ID& id, int bFocus)
{
    if (id.type != 0)
        ActivateTab(PdGetEditorHost().GetObjectOffset(id, KindOfType(id.type)));
    if (bFocus)
        if (CWnd* view = GetActivePane())
            view->SetFocus();
}

void PdTabManager::NextTab()
{
    int active = 0;
    GetActiveTab(active);
    const int count = GetTabCount();
    if (count == 0)
        return;
    // Wraps at the end: with three tabs, 2 is followed by 0. An active index of -1 also leads to
    // 0.
    ActivateTabAndFocus(active + 1 >= count ? 0 : active + 1, 1);
}

void PdTabManager::PreviousTab()
{
    int active = 0;
    GetActiveTab(active);
    const int count = GetTabCount();
    if (count == 0)
        return;
    // Wraps at the start: with three tabs, 0 is followed by 2, and so is -1.
    ActivateTabAndFocus(active <= 0 ? count - 1 : active - 1, 1);
}

void PdTabManager::RenameActiveTab()
{
    int active = 0;
    GetActiveTab(active);
    if (CanRenameTab(active))
        GetTabBeam().StartRename(active);
}

// Rebuilds the strip but keeps the old first tab until the new ones are in. With 4 old tabs, 3
// objects and nActive 5, tab 0 is activated, three tabs go, three are added, the old one at index
// 3 is deleted and tab 2 becomes active.
int PdTabManager::LoadTabs(int nActive)
{
    const int n = GetTabCount();
    const WORD count = PdGetEditorHost().GetObjectCount(GetObjectType());
    // Painting is off during the rebuild and must be turned on again below, so the method has no
    // early return in between.
    if (QWidget* w = GetWidget())
        w->setUpdatesEnabled(false);
    if (n > 0)
        ActivateTab(0);
    // Index 1 each time, as the remaining tabs move down after a deletion.
    for (int i = 1; i < n; ++i)
        DeleteTab(1);
    BOOL ok = TRUE;
    for (WORD i = 0; i < count && ok; ++i)
        ok = AddTab(PdGetEditorHost().GetObjectId(GetObjectType(), i), 0) != 0;
    if (ok && count > 0 && n > 0)
    {
        // The old first tab now follows the new ones.
        if (GetActivePane() == GetPane(count))
            SetActivePane(nullptr);
        // The active pane was cleared above because ActivateTab would otherwise try to hide a view
        // that is already destroyed.
        DeleteTab(count);
    }
    // The test for count also keeps the upper bound of clamp from falling below 0.
    if (ok && count > 0)
        ActivateTab(std::clamp(nActive, 0, GetTabCount() - 1));
    if (QWidget* w = GetWidget())
    {
        w->setUpdatesEnabled(true);
        w->update();
    }
    return ok ? 1 : 0;
}

void PdTabManager::ApplyTabAppearance()
{
    PdTabBeam& beam = GetTabBeam();
    const COLORREF a = GetActiveTabColor();
    const COLORREF b = GetTabTextColor();
    for (int i = 0; i < beam.GetCount(); ++i)
    {
        beam.GetTab(i).activeFaceColor = a;
        beam.GetTab(i).bOwnActiveFace = TRUE;
    }
    beam.SetActiveTabTextColor(b);
    beam.SetTabTextColor(b);
    beam.SetTabFaceColor(b);
    beam.SetActiveTabFaceColor(a);
    // Tabs with a face colour of their own keep it; the others get the system's button colour.
    // This comes after the beam's general face colour has been set.
    for (int i = 0; i < beam.GetCount(); ++i)
        if (!beam.GetTab(i).bOwnFace)
            beam.GetTab(i).faceColor = GetSysColor(COLOR_BTNFACE);
    beam.SetTabFont(GetTabFont());
    beam.SetActiveTabFont(GetActiveTabFont());
    // The fonts must be set by now, because the widths and the strip height are measured with
    // them.
    beam.RecalcTabSizes();
    beam.Invalidate();
}

// Colours, fonts and tab sizes are brought up to date before the base class lays out the window.
// CreateManager and ActivateTab both end here, so new tabs get their look at the next activation.
void PdTabManager::RecalcLayout(BOOL bNotify)
{
    ApplyTabAppearance();
    CZelTabWnd::RecalcLayout(bNotify);
}
