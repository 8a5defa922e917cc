// The symbol table editor's document, frame and tabs.
#include <TableEditors/PdSymbolEditorDoc.h>

#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPrintOptions.h>
#include <TableEditors/PdSymbolEditorView.h>

#include <QWidget>

namespace
{

// Returned by GoToRow when the requested row is not in the grid. The cast is needed because the
// value does not fit a positive LONG, so this status and the others here are negative when
// compared as numbers.
constexpr LONG kStatusRowOutside = static_cast<LONG>(0xA0000A28);
// Replace lets this status through like 0 and goes on to the refresh and the next find. Every
// other non-zero status ends the call.
constexpr LONG kStatusReplacedLast = static_cast<LONG>(0xA000026C);
// No symbol-table access is installed: the editor services are not started.
constexpr LONG kNoSymbolAccess = static_cast<LONG>(0xE0000B05);

} // namespace

// --- PdTabSYMManager

PdTabSYMManager::PdTabSYMManager()
    : PdTabManager([] { return std::make_unique<PdTabSymBeam>(); }), m_TableId(0, 0, 1, GUID_NULL)
{
    SetTabLook({61, 65, 20, 21});
    // The message has room for only a type and a WORD, so the id is rebuilt here with the fixed 1
    // and GUID_NULL that the constructor also uses for m_TableId.
    OnMessage(WM_PD_DELETE_TABLE,
              [this](WPARAM wParam, LPARAM lParam)
              {
                  Pd_ID id(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 1, GUID_NULL);
                  PdGetEditorHost().DeleteProjectObject(id);
                  return LRESULT(0);
              });
}

std::unique_ptr<CView> PdTabSYMManager::CreateView()
{
    return std::make_unique<PdSymbolEditorView>();
}

// Makes a view for one table and places its tab at the table's position in the project. The result
// is 1 when a view was made, even one of another type, and 0 when there is none.
int PdTabSYMManager::AddTab(const Pd_ID& id, int bActivate)
{
    PdEditorHost& host = PdGetEditorHost();
    const WORD position = host.GetObjectOffset(id, 3003);
    CDocument* doc = GetDocumentForId(id);
    // A table without a document of its own shares the manager's, so SetDocument has to run before
    // the first AddTab.
    if (!doc)
        doc = m_pDoc;
    // The position is held to the end of the strip: a table at offset 5 added to a strip of 2 tabs
    // goes in at 2.
    CView* view = CreateTabView(CreateView(), host.GetObjectName(id), doc, std::min<int>(position, GetTabCount()));
    auto* symView = dynamic_cast<PdSymbolEditorView*>(view);
    if (!symView)
        return view ? 1 : 0;
    // The table id is set before WM_INITIALUPDATE, so the view already knows its table when it
    // does its first update.
    symView->SetTableId(id);
    symView->SendMessage(WM_INITIALUPDATE);
    QWidget* w = GetWidget();
    // While the strip is hidden, bActivate has no effect. The frame adds its tabs that way and
    // activates the first one itself afterwards.
    if (w && w->isVisible())
    {
        if (bActivate)
            ActivateTab(GetTabBeam().FindTab(view));
        symView->GetGrid().Redraw();
    }
    return 1;
}

// Tab i is taken to show table i, so the labels are only right while the tab set matches the
// project's tables. The sizes are recalculated once, after the last label.
int PdTabSYMManager::RefreshTabNames()
{
    PdEditorHost& host = PdGetEditorHost();
    for (int i = 0; i < GetTabCount(); ++i)
        GetTabBeam().GetTab(i).label = host.GetObjectName(host.GetObjectId(3003, static_cast<WORD>(i)));
    GetTabBeam().RecalcTabSizes();
    return GetTabCount();
}

// Asks the project to rename the table, then labels the tab with the name the project reports, not
// with the text passed in. A refused name therefore leaves the tab showing the stored one. Without
// a main frame, or with an index outside the strip, nothing happens.
void PdTabSYMManager::RenameTab(int nIndex, const CString& name)
{
    PdEditorHost& host = PdGetEditorHost();
    if (!host.HasMainFrame() || nIndex < 0 || nIndex >= GetTabCount())
        return;
    const Pd_ID id = host.GetObjectId(3003, static_cast<WORD>(nIndex));
    if (const LONG status = host.SetObjectName(id, name); status != 0)
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
    CString kept;
    // The name is read back after a failed rename too. If this read also fails, the error is
    // reported and GetObjectName supplies the label.
    if (const LONG status = host.GetObjectNameStatus(id, kept); status != 0)
    {
        host.ReportError(IDS_PD_EDITOR_GENERAL, status);
        kept = host.GetObjectName(id);
    }
    GetTabBeam().GetTab(nIndex).label = kept;
    GetTabBeam().RecalcTabSizes();
    host.RefreshObject(id);
}

// An object fetched through list 3003 carries its own type, and only type 3000 may be renamed. An
// index outside the strip gives 0.
int PdTabSYMManager::CanRenameTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return 0;
    return PdGetEditorHost().GetObjectId(3003, static_cast<WORD>(nIndex)).type == 3000 ? 1 : 0;
}

// Compares tabs and tables position by position and rebuilds only on a difference, which keeps it
// cheap enough to run before each NotifyViews. A mere change of order counts: tabs B, A against
// tables A, B have equal counts but differ at position 0.
void PdTabSYMManager::UpdateTabSet()
{
    PdEditorHost& host = PdGetEditorHost();
    const WORD count = host.GetObjectCount(3003);
    BOOL same = count == GetTabCount();
    for (int i = 0; same && i < count; ++i)
    {
        auto* view = dynamic_cast<PdSymbolEditorView*>(GetPane(i));
        same = view && Pd_ID::CompareKeys(view->GetTableId(), host.GetObjectId(3003, static_cast<WORD>(i))) == 0;
    }
    if (same)
        return;
    // The active index is read before the rebuild, because the tabs it refers to may be gone
    // afterwards.
    int active = 0;
    GetActiveTab(active);
    // An empty project needs its own branch, since the clamp below would otherwise produce the
    // index -1.
    if (count == 0)
    {
        // Without tables the strip shows no tab at all.
        while (GetTabCount() > 0)
            DeleteTab(0);
        return;
    }
    // The old position is kept where it still exists. With tab 4 active and 3 tables left, the
    // index becomes 2.
    LoadTabs(std::min<int>(active, count - 1));
    if (GetFrame())
        if (auto* view = dynamic_cast<CView*>(GetActivePane()))
            GetFrame()->SetActiveView(view);
}

// A switch is never refused: the result is TRUE whatever becomes of the edit.
BOOL PdTabSYMManager::CanSwitchTab(int nIndex)
{
    // The pending cell edit of the view being left is stored first.
    if (auto* view = dynamic_cast<PdView*>(GetActivePane()))
        view->CommitEdit();
    return TRUE;
}

PdSymbolEditorView* PdTabSYMManager::GetActiveSymView() const
{
    return dynamic_cast<PdSymbolEditorView*>(GetActivePane());
}

// The table's offset in the project is used directly as the tab index. The tab set must match the
// tables first, which is why SelectObject calls UpdateTabSet before this.
void PdTabSYMManager::ActivateTableById(const Pd_ID& id)
{
    const int index = PdGetEditorHost().GetObjectOffset(id, 3003);
    ActivateTab(index);
    if (auto* view = dynamic_cast<CView*>(GetActivePane()))
    {
        if (GetFrame())
            GetFrame()->SetActiveView(view);
        view->SetFocus();
        view->Invalidate();
    }
}

// Turns the current grid cell into a table location. Grid rows count from 1 and table rows from 0,
// and column 0 is taken as column 1, so cell (5, 0) becomes row 4, column 1. Without an active
// symbol view the default location is returned.
PdSymLocation PdTabSYMManager::StartLocation()
{
    PdSymLocation location;
    if (PdSymbolEditorView* view = GetActiveSymView())
    {
        int row = 0, col = 0;
        view->GetGrid().GetCurrentCell(row, col);
        location.table = view->GetTableId();
        location.row = static_cast<WORD>(row - 1);
        location.column = static_cast<WORD>(col == 0 ? 1 : col);
    }
    return location;
}

// Runs the search from the given location and shows the hit, which may lie in another table.
// Callers must have checked the symbol access, as it is used here without a test. If Find fails,
// the active tab and selection stay as they were.
LONG PdTabSYMManager::FinishFind(PdSymLocation& location)
{
    PdSymbolAccess* access = PdGetSymbolAccess();
    if (const LONG status = access->Find(location); status != 0)
        return status;
    ActivateTab(PdGetEditorHost().GetObjectOffset(location.table, 3003));
    // Adding 1 undoes the row shift made in StartLocation.
    if (PdSymbolEditorView* view = GetActiveSymView())
        view->SelectCell(location.row + 1, location.column);
    return 0;
}

// The options are handed over only when bInitialize is set. Later calls rely on the ones set
// earlier and simply start again from the current cell.
LONG PdTabSYMManager::FindNext(int bInitialize, const void* pOptions)
{
    PdSymbolAccess* access = PdGetSymbolAccess();
    if (!access)
        return kNoSymbolAccess;
    PdSymLocation location = StartLocation();
    if (bInitialize)
        if (const LONG status = access->SetFindOptions(pOptions, location); status != 0)
            return status;
    return FinishFind(location);
}

LONG PdTabSYMManager::Replace(int bInitialize, const void* pOptions)
{
    PdSymbolAccess* access = PdGetSymbolAccess();
    if (!access)
        return kNoSymbolAccess;
    PdSymLocation location = StartLocation();
    if (bInitialize)
        if (const LONG status = access->SetFindOptions(pOptions, location); status != 0)
            return status;
    if (const LONG status = access->Replace(location); status != 0 && status != kStatusReplacedLast)
        return status;
    // The active view is refreshed before the search moves on, since FinishFind may activate
    // another table's tab.
    if (PdSymbolEditorView* view = GetActiveSymView())
        view->OnDocumentHint(PD_HINT_REFRESH);
    return FinishFind(location);
}

// There is no bInitialize here, so the options are set on each call. Once the replacing has run,
// the selection is cleared and the views are refreshed whatever its status, and that status is
// returned last.
LONG PdTabSYMManager::ReplaceAll(const void* pOptions, WORD& count)
{
    PdSymbolAccess* access = PdGetSymbolAccess();
    if (!access)
        return kNoSymbolAccess;
    PdSymLocation location = StartLocation();
    if (const LONG status = access->SetFindOptions(pOptions, location); status != 0)
        return status;
    const LONG status = access->ReplaceAll(count);
    if (PdSymbolEditorView* view = GetActiveSymView())
        view->GetGrid().ClearSelection();
    if (CDocument* doc = m_pDoc)
        if (auto* pd = dynamic_cast<PdDocument*>(doc))
            pd->NotifyViews(PD_HINT_REFRESH);
    return status;
}

// nRow counts from 0. In a grid of 10 rows, 9 selects grid row 10, while 10 and -1 are refused.
// Without an active symbol view the result is 0, so the caller reports no error.
LONG PdTabSYMManager::GoToRow(int nRow)
{
    PdSymbolEditorView* view = GetActiveSymView();
    if (!view)
        return 0;
    const int row = nRow + 1;
    if (row <= 0 || row > view->GetGrid().GetRowCount())
        return kStatusRowOutside;
    view->SelectCell(row, 3);
    return 0;
}

// --- PdSymbolEditorDoc

PdSymbolEditorDoc::PdSymbolEditorDoc()
{
    m_nPreviewComponent = 3;
}

// Paginates each table chosen for printing and fills two lists that run parallel to
// options.m_Ids[1]: the page count and the view that prints it. A table with no matching view
// keeps 0 pages and a null view, so counts of 2, 0 and 3 give 5 pages in all.
WORD PdSymbolEditorDoc::CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                        CPrintInfo* pInfo)
{
    const auto& tables = options.m_Ids[1];
    m_TabPageCounts.assign(tables.size(), 0);
    m_TabPrintViews.assign(tables.size(), nullptr);
    LONG total = 0;
    // Stands in as the measuring device when the caller passes no device context.
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        for (PdView* pd : GetPdViews())
        {
            auto* view = dynamic_cast<PdSymbolEditorView*>(pd);
            if (!view || view->GetTableId().type != tables[i].type || view->GetTableId().offset != tables[i].offset)
                continue;
            m_TabPrintViews[i] = view;
            m_TabPageCounts[i] = view->PaginateForPrint(dc, CRect(nLeft, nTop, nRight, nBottom), options);
            total += m_TabPageCounts[i];
            break;
        }
    }
    return static_cast<WORD>(total);
}

// The base class sets the page range only after a table choice was made. A failed row count is
// reported inside the callback, which then answers false, so the caller has nothing left to
// report.
void PdSymbolEditorDoc::SetPrintPageRange(CPrintInfo* pInfo)
{
    PdEditorHost& host = PdGetEditorHost();
    // The symbol tables are the print options' second list.
    const bool chosen = ChooseTablePrintRange(
        1, [&] { return host.GetObjectCount(3003); }, [&](WORD i) { return host.GetObjectId(3003, i); },
        [&](const Pd_ID& table, WORD& rows)
        {
            PdSymbolAccess* access = PdGetSymbolAccess();
            const LONG status = access ? access->GetNumberRows(table, rows) : kNoSymbolAccess;
            if (status != 0)
            {
                host.ReportError(IDS_PD_EDITOR_GENERAL, status);
                return false;
            }
            return true;
        });
    if (chosen)
        PdDocument::SetPrintPageRange(pInfo);
}

void PdSymbolEditorDoc::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    PrintTabPage(pDC, pInfo);
}

// The tabs are brought into line with the project first, so the hint goes out to views that match
// the present tables.
void PdSymbolEditorDoc::NotifyViews(LPARAM lHint)
{
    if (PdTabManager* manager = GetTabManager())
        manager->UpdateTabSet();
    PdDocument::NotifyViews(lHint);
}

// Handles targets of kind 3 only and ignores others. The table's tab has to be active before
// GoToRow runs, because GoToRow works on whichever view is active.
void PdSymbolEditorDoc::SelectObject(const PdNavigationTarget& target, int nFlag)
{
    if (target.kind != 3)
        return;
    PdTabSYMManager* manager = dynamic_cast<PdTabSYMManager*>(GetTabManager());
    if (!manager)
        return;
    // A table added since the tabs were made gets its tab before it is shown.
    manager->UpdateTabSet();
    manager->ActivateTableById(target.id);
    if (const LONG status = manager->GoToRow(static_cast<int>(target.row)); status != 0)
        PdGetEditorHost().ReportError(IDS_PD_EDITOR_GENERAL, status);
}

// --- PdSymbolEditorFrame

PdSymbolEditorFrame::PdSymbolEditorFrame() = default;

// Destroys the strip's window while m_TabManager is still a complete object, since members are
// destroyed only after this body has run.
PdSymbolEditorFrame::~PdSymbolEditorFrame()
{
    m_TabManager.DestroyWindow();
}

BOOL PdSymbolEditorFrame::CreateClientWindow(CDocument* pDoc)
{
    PdEditorHost& host = PdGetEditorHost();
    if (!m_TabManager.CreateManager(GetClientParent(), 0xE900))
        return FALSE;
    // Frame and document are set before any tab is added, because AddTab falls back on the
    // manager's document.
    m_TabManager.SetFrame(this);
    m_TabManager.SetDocument(pDoc);
    // One tab per table in table order; a project without tables shows no tab at all.
    const WORD count = host.GetObjectCount(3003);
    // Tabs are added without activation, and the first one is activated once when all are in
    // place.
    for (WORD i = 0; i < count; ++i)
        m_TabManager.AddTab(host.GetObjectId(3003, i), 0);
    if (count > 0)
    {
        m_TabManager.ActivateTab(0);
        if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
            SetActiveView(view);
    }
    CreateRuler();
    m_TabManager.RecalcLayout(FALSE);
    // The views fit their columns to the page now that the ruler knows it.
    if (auto* doc = dynamic_cast<PdDocument*>(pDoc))
        for (PdView* view : doc->GetPdViews())
            view->OnDocumentHint(PD_HINT_REFIT);
    return TRUE;
}
