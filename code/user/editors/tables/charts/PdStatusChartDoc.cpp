// The status chart window's document, frame and tabs.
#include <TableEditors/charts/PdStatusChartDoc.h>

#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/shell/PdTableShell.h>

#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPrintOptions.h>

#include <QWidget>

// --- PdTabCHTManager

PdTabCHTManager::PdTabCHTManager()
    : PdTabManager([] { return std::make_unique<PdTabChtBeam>(); }), m_Id(0, 0, 1, GUID_NULL)
{
    SetTabLook({121, 125, 26, 27});
    // Delete Chart posts the chart's type and offset; the main frame deletes it with its checks.
    OnMessage(WM_PD_DELETE_TABLE,
              [](WPARAM wParam, LPARAM lParam)
              {
                  // The message carries type and offset by value, so nothing of the sending view
                  // has to outlive the post. Posting also lets the view's command return before
                  // its own chart is deleted here.
                  Pd_ID id(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 1, GUID_NULL);
                  PdGetEditorHost().DeleteProjectObject(id);
                  return LRESULT(0);
              });
}

std::unique_ptr<CView> PdTabCHTManager::CreateView()
{
    return std::make_unique<PdStatusChartView>();
}

// A tab's index is meant to equal its chart's offset. The index is capped at the tab count, so a
// chart with offset 5 added to two tabs goes in at index 2. Returns 1 when a view was created and
// 0 when not.
int PdTabCHTManager::AddTab(const Pd_ID& id, int bActivate)
{
    IPdTableShell& shell = PdGetTableShell();
    const WORD position = shell.GetObjectOffset(id, PD_IDTYPE_CHART_KIND);
    CDocument* doc = GetDocumentForId(id);
    if (!doc)
        doc = m_pDoc;
    CView* view = CreateTabView(CreateView(), shell.GetObjectName(id), doc, std::min<int>(position, GetTabCount()));
    auto* chartView = dynamic_cast<PdStatusChartView*>(view);
    if (!chartView)
        return view ? 1 : 0;
    // The id has to be set before WM_INITIALUPDATE, because the initial update reads the row
    // count, the look and the header of the chart that m_ChartId names.
    chartView->SetChartId(id);
    chartView->SendMessage(WM_INITIALUPDATE);
    QWidget* w = GetWidget();
    if (w && w->isVisible())
    {
        if (bActivate)
            ActivateTab(GetTabBeam().FindTab(view));
        chartView->GetGrid().Redraw();
    }
    return 1;
}

// Tabs are bound to charts by position alone: tab 0 gets chart 0 and so on. The views are not made
// anew, only pointed at another chart. Sizes are computed once, after the last label is in place.
int PdTabCHTManager::RefreshTabNames()
{
    IPdTableShell& shell = PdGetTableShell();
    for (int i = 0; i < GetTabCount(); ++i)
    {
        // After charts were inserted or deleted each tab shows the chart at its position.
        const Pd_ID id = shell.GetObjectId(PD_IDTYPE_CHART_KIND, static_cast<WORD>(i));
        if (auto* view = dynamic_cast<PdStatusChartView*>(GetPane(i)))
            view->SetChartId(id);
        GetTabBeam().GetTab(i).label = shell.GetObjectName(id);
    }
    GetTabBeam().RecalcTabSizes();
    return GetTabCount();
}

// The label is taken from the stored name and not from the text typed in, so a refused rename puts
// the old name back on the tab. That is why the code goes on after reporting a failed
// SetObjectName.
void PdTabCHTManager::RenameTab(int nIndex, const CString& name)
{
    PdEditorHost& host = PdGetEditorHost();
    if (!host.HasMainFrame() || nIndex < 0 || nIndex >= GetTabCount())
        return;
    const Pd_ID id = PdGetTableShell().GetObjectId(PD_IDTYPE_CHART_KIND, static_cast<WORD>(nIndex));
    if (const LONG status = host.SetObjectName(id, name); status != 0)
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
    CString kept;
    if (const LONG status = host.GetObjectNameStatus(id, kept); status != 0)
    {
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
        kept = PdGetTableShell().GetObjectName(id);
    }
    GetTabBeam().GetTab(nIndex).label = kept;
    GetTabBeam().RecalcTabSizes();
    host.RefreshObject(id);
}

int PdTabCHTManager::CanRenameTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return 0;
    return PdGetTableShell().GetObjectId(PD_IDTYPE_CHART_KIND, static_cast<WORD>(nIndex)).type == PD_IDTYPE_CHART_FIRST
               ? 1
               : 0;
}

BOOL PdTabCHTManager::CanSwitchTab(int nIndex)
{
    // The pending cell edit of the view being left is stored first.
    if (auto* view = dynamic_cast<PdView*>(GetActivePane()))
        view->CommitEdit();
    return TRUE;
}

// Null when there is no active pane or when it is no chart view; the callers test for this.
PdStatusChartView* PdTabCHTManager::GetActiveChartView() const
{
    return dynamic_cast<PdStatusChartView*>(GetActivePane());
}

// The chart's offset serves as the tab index. The refit hint also ends a paused trend, because the
// view's OnDocumentHint clears the shell's paused flag and the frozen rows.
void PdTabCHTManager::ActivateChartById(const Pd_ID& id)
{
    ActivateTab(PdGetTableShell().GetObjectOffset(id, PD_IDTYPE_CHART_KIND));
    if (PdStatusChartView* view = GetActiveChartView())
    {
        if (GetFrame())
            GetFrame()->SetActiveView(view);
        view->OnDocumentHint(PD_HINT_REFIT);
        view->SetFocus();
        view->Invalidate();
    }
}

// Turns the current grid cell into a search position: rows become zero-based, columns stay
// one-based. Cell (5, 0) gives row 4, column 1. Without an active chart view the default location
// is returned.
CHT_FIND_LOCATION PdTabCHTManager::StartLocation()
{
    CHT_FIND_LOCATION location;
    if (PdStatusChartView* view = GetActiveChartView())
    {
        int row = 0;
        int col = 0;
        view->GetGrid().GetCurrentCell(row, col);
        location.id = view->GetChartIdValue();
        location.row = static_cast<WORD>(row > 0 ? row - 1 : 0);
        location.column = static_cast<WORD>(col == 0 ? 1 : col);
    }
    return location;
}

// Reverses StartLocation by adding 1 to the row. The tab must be activated first, since the hit
// may be in another chart and the cell is selected in whichever view is active.
LONG PdTabCHTManager::ShowHit(const CHT_FIND_LOCATION& location)
{
    ActivateTab(PdGetTableShell().GetObjectOffset(location.id, PD_IDTYPE_CHART_KIND));
    if (PdStatusChartView* view = GetActiveChartView())
    {
        view->SelectCell(location.row + 1, location.column);
        view->GetStatus().RefreshStatusRows();
    }
    return 0;
}

// The options go to the executor when bInitialize is set; a repeated search relies on those set
// before. An error returns before any tab or cell changes, so the selection stays where the search
// began.
LONG PdTabCHTManager::FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options)
{
    IPdChartExec& exec = PdGetChartExec();
    CHT_FIND_LOCATION location = StartLocation();
    if (bInitialize)
        if (const LONG status = exec.SetFindOptions(options, location); status < 0)
            return status;
    if (const LONG status = exec.Find(location); status < 0)
        return status;
    return ShowHit(location);
}

LONG PdTabCHTManager::Replace(int bInitialize, FIND_REPLACE_OPTIONS& options)
{
    IPdChartExec& exec = PdGetChartExec();
    CHT_FIND_LOCATION location = StartLocation();
    if (bInitialize)
        if (const LONG status = exec.SetFindOptions(options, location); status < 0)
            return status;
    // PD_STATUS_REPLACED_LAST is let through like a success: something was replaced, so the view
    // still has to be refreshed, and the Find below decides what the caller gets.
    if (const LONG status = exec.Replace(location); status < 0 && status != PD_STATUS_REPLACED_LAST)
        return status;
    // Refreshed before the next search, so that the replaced text shows even when Find comes back
    // with an error.
    if (PdStatusChartView* view = GetActiveChartView())
        view->OnDocumentHint(PD_HINT_REFRESH);
    if (const LONG status = exec.Find(location); status < 0)
        return status;
    return ShowHit(location);
}

LONG PdTabCHTManager::ReplaceAll(FIND_REPLACE_OPTIONS& options, WORD& count)
{
    IPdChartExec& exec = PdGetChartExec();
    CHT_FIND_LOCATION location = StartLocation();
    if (const LONG status = exec.SetFindOptions(options, location); status < 0)
        return status;
    exec.ReplaceAll(count);
    if (PdStatusChartView* view = GetActiveChartView())
    {
        view->GetGrid().Redraw();
        view->GetStatus().RefreshStatusRows();
    }
    if (auto* doc = dynamic_cast<PdDocument*>(m_pDoc))
        doc->NotifyViews(PD_HINT_REFRESH);
    return 0;
}

// nRow is zero-based and the grid counts from 1. With 3 rows, nRow 2 selects grid row 3, while 3
// and -1 both give PD_STATUS_ROW_OUT_OF_RANGE, as does 0 in an empty chart. Without an active
// chart view it returns 0, which SelectObject takes as nothing to report.
LONG PdTabCHTManager::GoToRow(int nRow)
{
    PdStatusChartView* view = GetActiveChartView();
    if (!view)
        return 0;
    const int row = nRow + 1;
    if (row <= 0 || row > view->GetGrid().GetRowCount())
        return PD_STATUS_ROW_OUT_OF_RANGE;
    view->SelectCell(row, 1);
    view->GetStatus().RefreshStatusRows();
    return 0;
}

// --- PdStatusChartDoc

PdStatusChartDoc::PdStatusChartDoc()
{
    m_nPreviewComponent = 2;
}

// m_TabPageCounts and m_TabPrintViews run parallel to the chosen charts. A chart without an open
// view keeps 0 pages and a null view, so counts of 2, none and 3 add up to 5. The break after the
// first matching view keeps a chart from being counted twice. When no device context is passed, a
// small memory one is used for measuring.
WORD PdStatusChartDoc::CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                       CPrintInfo* pInfo)
{
    // The charts are the print options' third list.
    const auto& charts = options.m_Ids[2];
    m_TabPageCounts.assign(charts.size(), 0);
    m_TabPrintViews.assign(charts.size(), nullptr);
    LONG total = 0;
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    for (std::size_t i = 0; i < charts.size(); ++i)
    {
        for (PdView* pd : GetPdViews())
        {
            auto* view = dynamic_cast<PdStatusChartView*>(pd);
            if (!view || view->GetChartIdValue().type != charts[i].type ||
                view->GetChartIdValue().offset != charts[i].offset)
                continue;
            m_TabPrintViews[i] = view;
            m_TabPageCounts[i] = view->PaginateForPrint(dc, CRect(nLeft, nTop, nRight, nBottom), options);
            total += m_TabPageCounts[i];
            break;
        }
    }
    return static_cast<WORD>(total);
}

// pInfo gets its range only after ChooseTablePrintRange has accepted the choice. If a chart's row
// count can't be read, the callback reports the error and returns false.
void PdStatusChartDoc::SetPrintPageRange(CPrintInfo* pInfo)
{
    IPdTableShell& shell = PdGetTableShell();
    // The charts are the print options' third list.
    const bool chosen = ChooseTablePrintRange(
        2, [&] { return shell.GetObjectCount(PD_IDTYPE_CHART_KIND); },
        [&](WORD i) { return shell.GetObjectId(PD_IDTYPE_CHART_KIND, i); },
        [&](const Pd_ID& chart, WORD& rows)
        {
            if (const LONG status = PdGetChartExec().GetNumberRows(chart, rows); status < 0)
            {
                shell.ReportError(IDS_PD_EDITOR_FAILED, status);
                return false;
            }
            return true;
        });
    if (chosen)
        PdDocument::SetPrintPageRange(pInfo);
}

void PdStatusChartDoc::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    PrintTabPage(pDC, pInfo);
}

// Kinds other than 1 are accepted without doing anything. The main frame gets its activation
// message only while status is off, and before the view toggles it.
int PdStatusChartDoc::OnStartStatus(int nKind)
{
    if (nKind != 1)
        return 1;
    PdTabManager* manager = GetTabManager();
    if (!PdGetTableShell().IsChartStatusOn())
        PdGetEditorHost().SendToMainFrame(WM_PD_EDITOR_ACTIVATE, 3, 0);
    if (manager)
        if (auto* view = dynamic_cast<PdView*>(manager->GetActivePane()))
            view->OnStartStatus(1);
    return 1;
}

// Targets of a kind other than 4 are ignored. The chart is activated before GoToRow, which works
// on the active view; target.row is zero-based.
void PdStatusChartDoc::SelectObject(const PdNavigationTarget& target, int nFlag)
{
    if (target.kind != 4)
        return;
    auto* manager = dynamic_cast<PdTabCHTManager*>(GetTabManager());
    if (!manager)
        return;
    manager->ActivateChartById(target.id);
    if (const LONG status = manager->GoToRow(static_cast<int>(target.row)); status != 0)
        PdGetTableShell().ReportError(IDS_PD_EDITOR_FAILED, status);
}

void PdStatusChartDoc::OnDebugSingleRead()
{
    PdGetEditorHost().SendToMainFrame(WM_PD_EDITOR_ACTIVATE, 3, 0);
    // The view tests the paused trend before it reads.
    if (PdTabManager* manager = GetTabManager())
        if (auto* view = dynamic_cast<PdStatusChartView*>(manager->GetActivePane()))
            if (view->GetStatus().CanSingleRead())
                view->GetStatus().OnSingleRead();
}

// --- PdStatusChartFrame

PdStatusChartFrame::PdStatusChartFrame() = default;

// The tabs' window is destroyed in the destructor's body, while the frame's members still exist.
PdStatusChartFrame::~PdStatusChartFrame()
{
    m_TabManager.DestroyWindow();
}

// Both OnClose and DestroyWindow call this. The test of IsChartStatusOn makes the second call do
// nothing once the first has switched status off.
void PdStatusChartFrame::StopChartStatus()
{
    IPdTableShell& shell = PdGetTableShell();
    if (!shell.HasMainFrame() || !shell.IsChartStatusOn())
        return;
    if (const LONG status = PdGetChartExec().StatusOff(nullptr); status < 0)
        shell.ReportError(IDS_PD_EDITOR_FAILED, status);
}

// Status goes off while the views still have their windows, because the status loop posts its
// refreshes to them.
void PdStatusChartFrame::OnClose()
{
    StopChartStatus();
    PdChildFrame::OnClose();
}

// A frame can be destroyed without having been closed, so the status is stopped on this path too.
BOOL PdStatusChartFrame::DestroyWindow()
{
    StopChartStatus();
    return PdChildFrame::DestroyWindow();
}

// The frame and document are handed to the tab manager before the tabs are added, because AddTab
// falls back on the manager's document. Tabs are added in chart order without activation, and the
// first is activated once all exist. With no charts the window is still created, without an active
// view.
BOOL PdStatusChartFrame::CreateClientWindow(CDocument* pDoc)
{
    IPdTableShell& shell = PdGetTableShell();
    if (!m_TabManager.CreateManager(GetClientParent(), 0xE900))
        return FALSE;
    m_TabManager.SetFrame(this);
    m_TabManager.SetDocument(pDoc);
    const WORD count = shell.GetObjectCount(PD_IDTYPE_CHART_KIND);
    for (WORD i = 0; i < count; ++i)
        m_TabManager.AddTab(shell.GetObjectId(PD_IDTYPE_CHART_KIND, i), 0);
    if (count > 0)
    {
        m_TabManager.ActivateTab(0);
        if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
            SetActiveView(view);
    }
    CreateRuler();
    m_TabManager.RecalcLayout(FALSE);
    return TRUE;
}
