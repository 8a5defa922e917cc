// The editor document and child frame.
#include <EditorFramework/PdDocument.h>

#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdTabManager.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdView.h>
#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>

#include <algorithm>
#include <memory>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

// An id without a string gives a visible marker in its place, such as "#4694", so the caller never
// gets an empty text merely because the string is absent.
CString PdEditorText(UINT nId)
{
    CString text;
    if (!text.LoadString(nId))
        text.Format("#%u", nId);
    return text;
}

// --- PdDocument

BOOL PdAppPrintsAll(const PdPrintOptions& options)
{
    if (options.m_bPrintAll)
        return TRUE;
    // Nothing chosen counts as everything: this is FALSE only if some id list has an entry or some
    // page counter is not 0.
    const bool bChosen =
        std::any_of(options.m_Ids.begin(), options.m_Ids.end(), [](const auto& ids) { return !ids.empty(); }) ||
        std::any_of(options.m_nPageCounters.begin(), options.m_nPageCounters.end(), [](int n) { return n != 0; });
    return bChosen ? FALSE : TRUE;
}

PdDocument::PdDocument() = default;

void PdDocument::ShowPreviewPageNumber(UINT nPage)
{
    if (!PdPrintIsInPreview())
        return;
    // The total covers all tabs, since the preview numbers the pages of the whole job and not
    // those of one tab.
    LONG total = 0;
    for (LONG count : m_TabPageCounts)
        total += count;
    PdPrintSetPage(nPage);
    PdPrintSetPageCount(static_cast<UINT>(total));
}

// Turns a page number of the whole job into a tab and a page within it by adding up the counts.
// With counts 3 and 2, page 4 falls to the second tab, which starts at 4, and is drawn as its page
// 1.
void PdDocument::PrintTabPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    const UINT page = pInfo->m_nCurPage;
    ShowPreviewPageNumber(page);
    UINT first = 1;
    for (std::size_t i = 0; i < m_TabPageCounts.size(); ++i)
    {
        const UINT count = static_cast<UINT>(m_TabPageCounts[i]);
        // The two lists run in parallel, one entry per tab. A tab with no view draws nothing, but
        // its pages still count, so the tabs after it keep their numbers.
        if (page >= first && page < first + count && m_TabPrintViews[i])
        {
            pInfo->m_nCurPage = page - first + 1;
            m_TabPrintViews[i]->PrintPageAreas(pDC, pInfo);
            // The caller's page number is put back, because it counts through the job and the view
            // was only lent its own numbering.
            pInfo->m_nCurPage = page;
            return;
        }
        first += count;
    }
}

// Fills one id list of the document's print options, plus the row range. The callbacks supply the
// tables, so the same code serves any kind of table. Without application options nothing changes
// and the result is still true; false comes only from a failed row query. nList must be a valid
// index, as it is not checked.
bool PdDocument::ChooseTablePrintRange(std::size_t nList, const std::function<WORD()>& count,
                                       const std::function<Pd_ID(WORD)>& idOf,
                                       const std::function<bool(const Pd_ID&, WORD&)>& rowsOf)
{
    PdPrintOptions* app = PdGetAppPrintOptions();
    std::vector<Pd_ID>& tables = m_PrintOptions.m_Ids[nList];
    if (app && PdAppPrintsAll(*app))
    {
        tables.clear();
        const WORD tableCount = count();
        for (WORD i = 0; i < tableCount; ++i)
            tables.push_back(idOf(i));
        // Every row of every table: no row range, with one table as with several.
        m_PrintOptions.m_nFirstRow = -1;
        m_PrintOptions.m_nLastRow = -1;
        if (tableCount == 1)
        {
            WORD rows = 0;
            if (!rowsOf(tables[0], rows))
                return false;
            m_PrintOptions.m_nFirstRow = 1;
            m_PrintOptions.m_nLastRow = rows;
        }
    }
    else if (app)
    {
        // With a selection made, the list and the row range are taken over together, as the range
        // refers to the tables in that list.
        tables = app->m_Ids[nList];
        m_PrintOptions.m_nFirstRow = app->m_nFirstRow;
        m_PrintOptions.m_nLastRow = app->m_nLastRow;
    }
    return true;
}

void PdDocument::OnPrintPreview()
{
    PdTabManager* manager = GetTabManager();
    // Preview needs an active pane that is a view, so a window without tabs ignores the command
    // silently.
    if (!manager || !dynamic_cast<CView*>(manager->GetActivePane()))
        return;
    if (!PdGetEditorHost().ShowPrintPreview(m_nPreviewComponent))
        AfxMessageBox(61705, MB_OK);
}
PdDocument::~PdDocument() = default;

// Views of other classes are left out. The pointers are borrowed, so the list is good only until a
// view is closed.
std::vector<PdView*> PdDocument::GetPdViews() const
{
    std::vector<PdView*> views;
    for (CView* view : GetViews())
        if (auto* pd = dynamic_cast<PdView*>(view))
            views.push_back(pd);
    return views;
}

PdTabManager* PdDocument::GetTabManager() const
{
    // A window without any tab still has its manager: the frame's client window.
    if (m_pFrame)
        if (auto* manager = dynamic_cast<PdTabManager*>(m_pFrame->GetClientWindow()))
            return manager;
    // Without a usable frame the manager is sought through the views: first as the direct parent,
    // then by asking the manager class which one holds the pane.
    for (CView* view : GetViews())
    {
        if (auto* manager = dynamic_cast<PdTabManager*>(view->GetParent()))
            return manager;
        if (auto* manager = PdTabManager::FromPane(view))
            return manager;
    }
    return nullptr;
}

void PdDocument::EndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    for (PdView* view : GetPdViews())
        view->EndPrinting();
    // Both lists go together, since PrintTabPage() indexes one by the size of the other. The
    // parameters are not used, which is why ResetPrintOptions() can pass null for both.
    m_TabPageCounts.clear();
    m_TabPrintViews.clear();
}

int PdDocument::IsColorOutput()
{
    // On screen the answer is always 1; the colour setting for printing counts only while a print
    // job runs.
    return m_bPrinting ? (PdView::IsPrintInColor() ? 1 : 0) : 1;
}

void PdDocument::SetPrintPageRange(CPrintInfo* pInfo)
{
    if (!pInfo || !PdGetEditorHost().HasMainFrame())
        return;
    // The printable area wins when it has been set; an empty one means the rectangle of the print
    // job.
    CRect rect = m_printableRect.IsRectEmpty() ? pInfo->m_rectDraw : m_printableRect;
    // The pages are counted on a device like the one they are drawn on, never on none.
    std::unique_ptr<CMemDC> page;
    CDC* dc = m_pPrintPageDC;
    if (!dc)
    {
        // The smart pointer is declared outside this block so that the page made here lives until
        // the counting below is done.
        page = PdCreatePreviewPage(PdGetPageSetup());
        dc = page.get();
    }
    const WORD count = CountPrintPages(rect.left, rect.top, rect.right, rect.bottom, dc, m_PrintOptions, pInfo);
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(count);
}

void PdDocument::ResetPrintOptions()
{
    for (auto& list : m_PrintOptions.m_Ids)
        list.clear();
    // The state after a reset is to print everything, with -1 in both row fields for no range.
    // EndPrinting() then drops the page counts of the previous job as well.
    m_PrintOptions.m_bPrintAll = 1;
    m_PrintOptions.m_nPageCounters.fill(0);
    m_PrintOptions.m_nFirstRow = -1;
    m_PrintOptions.m_nLastRow = -1;
    m_PrintOptions.m_bLast = 0;
    EndPrinting(nullptr, nullptr);
}

// Adds the pages of the tabs before the active one to the offset within its view. With counts 3, 2
// and 4 and tab 2 active, the view's pages start after 5 others.
LONG PdDocument::GetActiveTabPageOffset()
{
    PdTabManager* manager = GetTabManager();
    if (!manager)
        return 0;
    int active = 0;
    manager->GetActiveTab(active);
    LONG offset = 0;
    // The second condition covers the time before the pages are counted and after EndPrinting(),
    // when the list is shorter than the row of tabs or empty.
    for (int i = 0; i < active && i < static_cast<int>(m_TabPageCounts.size()); ++i)
        offset += m_TabPageCounts[static_cast<std::size_t>(i)];
    if (auto* view = dynamic_cast<PdView*>(manager->GetActivePane()))
        offset += view->GetPageOffset();
    return offset;
}

void PdDocument::NotifyViews(LPARAM lHint)
{
    // The views get the hint before the tabs are refreshed, so the tab names and the layout are
    // brought up to date after the views have reacted.
    for (PdView* view : GetPdViews())
        view->OnDocumentHint(lHint);
    RefreshTabManager();
}

void PdDocument::RefreshTabManager()
{
    if (PdTabManager* manager = GetTabManager())
    {
        // The set of tabs is settled first, then their names, and the layout is worked out last
        // from the result.
        manager->UpdateTabSet();
        manager->RefreshTabNames();
        manager->RecalcLayout(FALSE);
    }
}

// Every view is asked to commit and the result is 1 regardless, so a caller cannot learn from it
// whether an edit was turned down.
int PdDocument::CommitViewEdits()
{
    for (PdView* view : GetPdViews())
        view->CommitEdit();
    return 1;
}

// --- PdChildFrame

namespace
{

// The frame's client area: the ruler strip over the client window, laid out on resize.
class PdFrameClientWidget final : public QWidget
{
public:
    PdFrameClientWidget(PdChildFrame* pFrame, QWidget* parent) : QWidget(parent), m_pFrame(pFrame) {}

protected:
    // The base class handles the event first. The frame is a borrowed pointer and must outlive the
    // resize events of this widget.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        m_pFrame->RecalcFrameLayout();
    }

private:
    PdChildFrame* m_pFrame;
};

QMdiSubWindow* SubWindowOf(const CWnd* pWnd)
{
    // The result is null for a null window, for one without a widget and for a frame not placed in
    // an MDI area. Callers then work on the frame's own widget.
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

} // namespace

namespace
{

// Each frame enters itself on construction and leaves on destruction, so the list never owns what
// it points to. The static inside the function is created on first use, whatever the order of
// static initialisation.
std::vector<PdChildFrame*>& LiveFrames()
{
    static std::vector<PdChildFrame*> frames;
    return frames;
}

} // namespace

PdChildFrame::PdChildFrame() : m_Ruler(1)
{
    LiveFrames().push_back(this);
}

PdChildFrame::~PdChildFrame()
{
    std::erase(LiveFrames(), this);
}

PdChildFrame* PdChildFrame::FindByEditorKind(int nKind)
{
    // Frames stand in the order of their creation, so the oldest is found if two share a kind.
    for (PdChildFrame* frame : LiveFrames())
        if (frame->GetEditorKind() == nKind)
            return frame;
    return nullptr;
}

QWidget* PdChildFrame::CreateWidget(QWidget* pParent)
{
    QWidget* w = CMDIChildWnd::CreateWidget(pParent);
    if (auto* main = qobject_cast<QMainWindow*>(w))
    {
        // Only a main window can take the central widget, and it then owns it. CreateRuler() and
        // RecalcFrameLayout() do nothing while there is no such widget.
        m_pClient = new PdFrameClientWidget(this, main);
        main->setCentralWidget(m_pClient);
    }
    return w;
}

BOOL PdChildFrame::OnCreateClient(CDocument* pDoc)
{
    // Closing hides: the close request is answered here and never reaches the widget.
    if (auto* doc = dynamic_cast<PdDocument*>(pDoc))
        doc->SetFrame(this);
    if (!CreateClientWindow(pDoc))
        return FALSE;
    return TRUE;
}

int PdChildFrame::CreateRuler()
{
    if (!m_pClient)
        return 0;
    // The ruler window is made once; further calls only reset its offset and lay the frame out
    // again.
    if (!m_Ruler.GetWidget())
        m_Ruler.Create(m_pClient, 0x80, 1000);
    m_Ruler.SetHorzOffset(0);
    RecalcFrameLayout();
    return 1;
}

int PdChildFrame::GetRulerHeight() const
{
    // A hidden ruler takes no height, which also gives its strip to the client window. The cast is
    // needed because the reduction is queried through a non-const method.
    return m_bRulerVisible ? 25 - const_cast<PdChildFrame*>(this)->GetRulerHeightReduction() : 0;
}

void PdChildFrame::RecalcFrameLayout()
{
    if (!m_pClient)
        return;
    const int width = m_pClient->width();
    const int height = m_pClient->height();
    const int ruler = GetRulerHeight();
    // The lower edge is kept from rising above the upper one: with a ruler of 25 and a height of
    // 10 the client window gets an empty rectangle at 25, not an inverted one.
    if (CWnd* client = GetClientWindow(); client && client->GetWidget())
        client->MoveWindow(CRect(0, ruler, width, std::max(ruler, height)));
    if (m_Ruler.GetWidget())
    {
        m_Ruler.MoveWindow(CRect(0, 0, width, ruler));
        // The comparison doubles as the show command: 0 is SW_HIDE and 1 shows the window
        // normally.
        m_Ruler.ShowWindow(ruler > 0);
    }
}

BOOL PdChildFrame::ShowChildWindow(int nCmdShow)
{
    // This records what was asked for, even if there is no widget yet. StorePlacement() and
    // OnSysClose() go by it rather than by what is on screen.
    m_bShown = nCmdShow != SW_HIDE ? 1 : 0;
    PdEditorHost& host = PdGetEditorHost();
    if (nCmdShow == SW_HIDE)
    {
        // Hiding the editor ends the status display that belongs to it, for kinds 1 and 3 only. A
        // failure is reported but does not stop the hiding.
        if (GetEditorKind() == 1 && host.IsProgramStatusOn())
            if (const LONG status = host.ProgramStatusOff(); status != 0)
                host.ReportError(IDS_PD_PROGRAM_STATUS_FAILED, status);
        if (GetEditorKind() == 3 && host.IsChartStatusOn())
            if (const LONG status = host.ChartStatusOff(); status != 0)
                host.ReportError(IDS_PD_CHART_STATUS_FAILED, status);
    }
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    // Inside an MDI area the sub-window around the frame is what has to be shown, hidden or
    // resized; otherwise the frame's own widget is used.
    QWidget* outer = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : w;
    // Read before the switch, because the result tells whether the window was visible earlier, as
    // ShowWindow does in Win32.
    const bool wasVisible = outer->isVisible();
    switch (nCmdShow)
    {
    case SW_HIDE:
        outer->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        outer->show();
        outer->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        outer->show();
        outer->showMaximized();
        break;
    case SW_RESTORE:
        outer->showNormal();
        break;
    default:
        outer->show();
        // Showing the sub-window does not bring back an inner widget that was itself hidden, so
        // that one is shown too.
        w->show();
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

void PdChildFrame::ActivateFindTarget()
{
    if (auto* view = dynamic_cast<PdView*>(GetActiveView()))
        view->MakeFindTarget();
}

void PdChildFrame::ApplyStoredPlacement()
{
    PdEditorHost& host = PdGetEditorHost();
    if (!host.HasMainFrame())
        return;
    const std::array<BYTE, 5> order = host.LoadWindowOrder();
    PdEditorPlacement placement;
    // When loading fails the frame keeps the geometry it has, and the error is the only effect.
    if (const LONG status = host.LoadPlacement(GetEditorKind(), placement); status != 0)
    {
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
        return;
    }
    // A width or height of -1 stands for no stored size. The frame then fills the free client area
    // less 2 pixels on each side: 800 by 600 at the origin gives 796 by 596 at (2, 2).
    if (placement.width == -1 || placement.height == -1)
    {
        CRect free = host.GetFreeClientRect();
        free.DeflateRect(2, 2);
        placement.x = free.left;
        placement.y = free.top;
        placement.width = free.Width();
        placement.height = free.Height();
    }
    m_bShown = placement.visible;
    QWidget* outer = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : GetWidget();
    if (!outer)
        return;
    // The normal geometry is set before minimising or maximising, so that a later restore has a
    // size to return to.
    if (placement.width > 0 && placement.height > 0)
        outer->setGeometry(placement.x, placement.y, placement.width, placement.height);
    if (placement.minimized)
        outer->showMinimized();
    else if (placement.maximized)
        outer->showMaximized();
    // Only the kind that was on top comes up visible at once.
    const bool onTop = order[4] == GetEditorKind();
    // This comes last because showMinimized() and showMaximized() make the window visible
    // themselves. A frame that is not on top stays hidden here, yet m_bShown keeps the stored
    // value, so it is still saved as shown.
    outer->setVisible(placement.visible && onTop);
}

void PdChildFrame::StorePlacement()
{
    PdEditorHost& host = PdGetEditorHost();
    QWidget* outer = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : GetWidget();
    if (!outer || !host.HasMainFrame())
        return;
    PdEditorPlacement placement;
    // The wish to be shown is stored, not the widget's present visibility, which is false for a
    // frame held back at start.
    placement.visible = m_bShown;
    placement.minimized = outer->isMinimized() ? 1 : 0;
    placement.maximized = outer->isMaximized() ? 1 : 0;
    // For a minimised or maximised window the geometry it would return to is saved, not that of
    // the icon or of the full area.
    QRect normal = outer->isMinimized() || outer->isMaximized() ? outer->normalGeometry() : outer->geometry();
    placement.x = normal.x();
    placement.y = normal.y();
    placement.width = normal.width();
    placement.height = normal.height();
    if (const LONG status = host.SavePlacement(GetEditorKind(), placement); status != 0)
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
}

BOOL PdChildFrame::DestroyWindow()
{
    // The placement is read from the live widget, so it has to be stored before the base class
    // destroys the window.
    StorePlacement();
    return CMDIChildWnd::DestroyWindow();
}

void PdChildFrame::OnSysClose()
{
    // The next editor frame in window order that is meant to be shown.
    QMdiSubWindow* sub = SubWindowOf(this);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    PdChildFrame* sibling = nullptr;
    // Both states are read before anything is hidden or restored, as the calls below can change
    // them.
    const bool maximized = sub && sub->isMaximized();
    const bool minimized = sub && sub->isMinimized();
    if (area)
    {
        // If this window is not in the list, indexOf gives -1, the loop starts at -2 and no
        // sibling is found.
        const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
        // Stacking order runs bottom to top: the windows after this one in window order lie
        // below it.
        for (int i = static_cast<int>(list.indexOf(sub)) - 1; i >= 0; --i)
        {
            auto* frame = dynamic_cast<PdChildFrame*>(CWnd::FromWidget(list[i]->widget()));
            if (!frame || !frame->m_bShown)
                continue;
            // Closing a window of normal size passes over minimised ones, while closing a
            // minimised or maximised window accepts them.
            if (!maximized && !minimized && list[i]->isMinimized())
                continue;
            sibling = frame;
            break;
        }
    }
    PdEditorHost& host = PdGetEditorHost();
    // Kind 0 tells the main frame that no other editor is left to activate.
    const WPARAM siblingKind = sibling ? static_cast<WPARAM>(sibling->GetEditorKind()) : 0;
    if (maximized)
    {
        // With no sibling to take over, the window goes back to its normal size before it is
        // hidden, so a placement stored later does not record it as maximised.
        if (!sibling)
            ShowChildWindow(SW_RESTORE);
        ShowChildWindow(SW_HIDE);
        host.SendToMainFrame(WM_PD_EDITOR_ACTIVATE, siblingKind, 0);
        // The message can set off further window changes, so the frame is hidden once more after
        // it, which also puts m_bShown back to 0.
        ShowChildWindow(SW_HIDE);
        return;
    }
    if (minimized)
    {
        ShowChildWindow(SW_HIDE);
        // Here the sibling is activated directly in the MDI area, and the main frame hears of it
        // only when there is none.
        if (sibling && area)
            area->setActiveSubWindow(SubWindowOf(sibling));
        else
            host.SendToMainFrame(WM_PD_EDITOR_ACTIVATE, 0, 0);
        return;
    }
    ShowChildWindow(SW_HIDE);
    host.SendToMainFrame(WM_PD_EDITOR_ACTIVATE, siblingKind, 0);
}

BOOL PdChildFrame::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // A tab name under rename takes the edit commands.
    if (CWnd* focus = CWnd::GetFocus())
    {
        // The edit's answer is final even when it did not handle the command, so the frame cannot
        // act on a command while a name is being typed.
        if (auto* edit = dynamic_cast<PdTabEdit*>(focus))
            return edit->OnCmdMsg(nID, pCmdUI);
    }
    return CMDIChildWnd::OnCmdMsg(nID, pCmdUI);
}
