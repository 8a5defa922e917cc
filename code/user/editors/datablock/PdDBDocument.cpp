// The data block editor's document, frame and tabs.
#include <DataBlockEditor/PdDBDocument.h>

#include <DataBlockEditor/PdDBView.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <PrintView/PdPrintOptions.h>

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace
{

// Keeps one tab for each data block page and runs searching, renaming, navigation and printing
// across them. The frame creates the tab manager and fills it in the model's page order, so a
// tab's index doubles as the page's offset. Page controllers post their delete and bookmark
// requests to the manager, which acts on the active view or switches tabs first. For printing, the
// document collects the pages and rows, counts the sheets per page, maps each sheet back to a view
// and finally releases the views it made just for printing; PrintPage depends on the counts from
// CountPrintPages.
constexpr UINT kDbdGeneralFailure = 4694;
constexpr UINT kDbdBookmarkFailure = 4695;
constexpr LONG kDbdTextLocation = 4;
constexpr int kDbdNavigationDataBlock = 5;
constexpr UINT kDbdCompile = 33134;

// The id type that names a kind as a whole.
Pd_IDType DbdKindOf(Pd_IDType type)
{
    struct Range
    {
        Pd_IDType first;
        Pd_IDType last;
    };
    // A type maps to the last value of its range: 5000, 5001 and 5002 all give 5002, the kind used
    // throughout for data block pages. A type between ranges, such as 2000, gives 0.
    static constexpr Range kRanges[] = {{1000, 1004}, {3000, 3003}, {4000, 4002},   {5000, 5002},  {6000, 6001},
                                        {7000, 7014}, {8000, 8001}, {10000, 10001}, {11000, 11001}};
    for (const Range& r : kRanges)
        if (type >= r.first && type <= r.last)
            return r.last;
    return 0;
}

// Whether two ids name the same page: the same type and offset, and the same GUID when both
// carry one (the model may give its pages the same offset).
bool DbdSamePage(const Pd_ID& a, const Pd_ID& b)
{
    if (a.type != b.type || a.offset != b.offset)
        return false;
    // An id rebuilt from type and offset alone has a null GUID, so it still matches its page; the
    // GUIDs decide only when both are set.
    const bool bothGuids =
        std::memcmp(&a.guid, &GUID_NULL, sizeof(GUID)) != 0 && std::memcmp(&b.guid, &GUID_NULL, sizeof(GUID)) != 0;
    return !bothGuids || std::memcmp(&a.guid, &b.guid, sizeof(GUID)) == 0;
}

} // namespace

// --- PdDBTabManager

PdDBTabManager::PdDBTabManager() : PdTabManager([] { return std::make_unique<PdDBEditorBeam>(); })
{
    // The page's controller posts type and offset, and the id is put together again here with a
    // null GUID.
    OnMessage(WM_DB_DELETE_PAGE,
              [](WPARAM wParam, LPARAM lParam)
              {
                  PdGetEditorHost().DeleteProjectObject(
                      Pd_ID(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 1, GUID_NULL));
                  return LRESULT(1);
              });
    OnMessage(WM_DB_NEXT_BOOKMARK,
              [this](WPARAM, LPARAM)
              {
                  GoToBookmark(TRUE);
                  return LRESULT(1);
              });
    OnMessage(WM_DB_PREV_BOOKMARK,
              [this](WPARAM, LPARAM)
              {
                  GoToBookmark(FALSE);
                  return LRESULT(1);
              });
    // RenameTab posts the status through wParam; the cast back to LONG restores its negative
    // value.
    OnMessage(WM_DB_REPORT_RENAME,
              [](WPARAM wParam, LPARAM)
              {
                  PdGetEditorHost().ReportError(kDbdGeneralFailure, static_cast<LONG>(wParam));
                  return LRESULT(1);
              });
}

std::unique_ptr<CView> PdDBTabManager::CreateView()
{
    return std::make_unique<PdDBView>();
}

COLORREF PdDBTabManager::GetActiveTabColor()
{
    return PdColor::GetColor(91);
}
COLORREF PdDBTabManager::GetTabTextColor()
{
    return PdColor::GetColor(95);
}
CFont* PdDBTabManager::GetActiveTabFont()
{
    return PdFont::GetFont(45);
}
CFont* PdDBTabManager::GetTabFont()
{
    return PdFont::GetFont(46);
}

PdDBView* PdDBTabManager::GetActiveDBView() const
{
    // Null when there is no active pane or it is of another kind, so callers have to check the
    // result before using it.
    return dynamic_cast<PdDBView*>(GetActivePane());
}

// Creates the page's view and inserts its tab at the page's offset in the model. The index is
// capped at the number of tabs: offset 5 with only 2 tabs open inserts at 2, which is the end.
int PdDBTabManager::AddTab(const Pd_ID& id, int bActivate)
{
    PdEditorHost& host = PdGetEditorHost();
    const WORD position = host.GetObjectOffset(id, 5002);
    CDocument* doc = GetDocumentForId(id);
    if (!doc)
        doc = m_pDoc;
    CView* view = CreateTabView(CreateView(), host.GetObjectName(id), doc, std::min<int>(position, GetTabCount()));
    auto* page = dynamic_cast<PdDBView*>(view);
    if (!page)
        return 1;
    // The id has to be set before the initial update, so that the view already knows its page when
    // it first loads; GetPrintOnlyView keeps the same order.
    page->SetDBId(id);
    page->OnInitialUpdate();
    QWidget* w = GetWidget();
    // Nothing is activated while the manager is still hidden. CreateClientWindow passes 0 for
    // every tab and activates the first one itself when all are there.
    if (bActivate && w && w->isVisible())
    {
        ActivateTab(GetTabBeam().FindTab(view));
        page->UpdateScrollBars();
    }
    return 1;
}

int PdDBTabManager::RefreshTabNames()
{
    PdEditorHost& host = PdGetEditorHost();
    // A page a wizard deleted keeps its tab until the tabs are reloaded: it has no name to ask for.
    const int pages = host.HasMainFrame() ? host.GetObjectCount(5002) : GetTabCount();
    // Stops at the smaller of the two counts. With 4 tabs and 3 pages left, tabs 0 to 2 get new
    // labels and tab 3 keeps its old one.
    for (int i = 0; i < GetTabCount() && i < pages; ++i)
        GetTabBeam().GetTab(i).label = host.GetObjectName(host.GetObjectId(5002, static_cast<WORD>(i)));
    GetTabBeam().RecalcTabSizes();
    return GetTabCount();
}

// Tries to set the name, then reads back what the model holds and shows that. A refused name
// therefore never stays on the tab: the label returns to the stored name.
void PdDBTabManager::RenameTab(int nIndex, const CString& name)
{
    PdEditorHost& host = PdGetEditorHost();
    if (!host.HasMainFrame() || nIndex < 0 || nIndex >= GetTabCount())
        return;
    const Pd_ID id = host.GetObjectId(5002, static_cast<WORD>(nIndex));
    // A refusal is shown after the rename edit has gone: posted to the manager itself.
    if (const LONG status = TAB_SetName(id, name); status < 0)
        PostMessage(WM_DB_REPORT_RENAME, static_cast<WPARAM>(status), 0);
    CString kept;
    if (const LONG status = TAB_GetName(id, kept); status < 0)
    {
        PostMessage(WM_DB_REPORT_RENAME, static_cast<WPARAM>(status), 0);
        kept = host.GetObjectName(id);
    }
    GetTabBeam().GetTab(nIndex).label = kept;
    GetTabBeam().RecalcTabSizes();
    host.RefreshObject(id);
}

// An id with type 0 names no object and leaves the tabs alone. Otherwise the page's offset within
// its kind is taken as the tab index.
LONG PdDBTabManager::ShowObjectTab(const Pd_ID& id)
{
    if (id.type == 0)
        return 0;
    ActivateTab(PdGetEditorHost().GetObjectOffset(id, DbdKindOf(id.type)));
    return 1;
}

int PdDBTabManager::GoToObjectLine(const PdNavigationTarget& target, int bFocus)
{
    if (target.kind != kDbdNavigationDataBlock)
        return 0;
    PdDBView* view = GetActiveDBView();
    if (!view || !DbdSamePage(view->GetDBId(), target.id))
        ShowObjectTab(target.id);
    // Fetched again, because activating a tab may have changed which view is the active one.
    if ((view = GetActiveDBView()) != nullptr)
    {
        view->GoToPosition(static_cast<int>(target.row), 0, 0x7FFFFFFF);
        if (bFocus)
            view->SetFocus();
    }
    return 0;
}

// Fills path with the place the search starts from and, for a new search only, hands the options
// to the model. A continued search keeps the options set before. The caller must have made sure
// that there is an active view, since it is used here unchecked.
LONG PdDBTabManager::StartSearch(int newSearch, const FIND_REPLACE_OPTIONS& options, EDT_PATH& path)
{
    PdDBView* view = GetActiveDBView();
    view->GetFindLocation(path);
    if (!newSearch)
        return 0;
    return TAB_SetFindOptions(5002, options, path);
}

// The hit may lie on another page than the active one; its tab is brought to the front before the
// location is shown.
void PdDBTabManager::ShowFound(const EDT_PATH& path)
{
    PdDBView* view = GetActiveDBView();
    if (view && !DbdSamePage(view->GetDBId(), path.id))
        ShowObjectTab(path.id);
    if ((view = GetActiveDBView()) != nullptr)
        view->GoToLocation(path);
}

LONG PdDBTabManager::FindNext(int newSearch, const FIND_REPLACE_OPTIONS& options)
{
    if (!GetActiveDBView())
        return 0;
    EDT_PATH path;
    if (const LONG status = StartSearch(newSearch, options, path); status < 0)
        return status;
    if (const LONG status = TAB_Find(5002, path); status < 0)
    {
        GetActiveDBView()->OnDocumentHint(0);
        return status;
    }
    ShowFound(path);
    return 0;
}

LONG PdDBTabManager::Replace(int newSearch, const FIND_REPLACE_OPTIONS& options)
{
    if (!GetActiveDBView())
        return 0;
    EDT_PATH path;
    if (const LONG status = StartSearch(newSearch, options, path); status < 0)
        return status;
    if (const LONG status = TAB_Replace(5002, path); status < 0)
    {
        GetActiveDBView()->ClearSelection();
        return status;
    }
    // The text has changed in the model, so the cached lines must go before the location is shown,
    // or the view would draw the text from before the replacement.
    GetActiveDBView()->InvalidateBufferCache();
    ShowFound(path);
    return 0;
}

// Sets the options afresh each time, from the active view's location, and does not depend on an
// earlier FindNext. count is written only once the model's replacement has run, and is then set
// even if that call failed.
LONG PdDBTabManager::ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count)
{
    PdDBView* view = GetActiveDBView();
    if (!view)
        return 0;
    EDT_PATH path;
    view->GetFindLocation(path);
    if (const LONG status = TAB_SetFindOptions(5002, options, path); status < 0)
        return status;
    unsigned short replaced = 0;
    const LONG status = TAB_ReplaceAll(5002, replaced);
    count = replaced;
    view->ClearSelection();
    view->OnDocumentHint(0);
    return status;
}

LONG PdDBTabManager::GoToLine(int nLine)
{
    PdDBView* view = GetActiveDBView();
    if (!view)
        return 0;
    EDT_PATH path;
    path.id = view->GetDBId();
    path.region = kDbdTextLocation;
    path.column = 0;
    path.row = nLine;
    path.position = 0x7FFFFFFF;
    view->GoToLocation(path);
    return 0;
}

void PdDBTabManager::GoToBookmark(BOOL bNext)
{
    PdDBView* view = GetActiveDBView();
    if (!view)
        return;
    Pd_ID id = view->GetDBId();
    unsigned short network = 0;
    unsigned short line = static_cast<unsigned short>(view->GetCaretLine());
    int found = 0;
    // id and line go in as the current page and caret line and come back as the bookmark's place,
    // possibly on another page. That is why id is compared with the view's page below.
    const long status =
        bNext ? TAB_FindNextBookmark(id, network, line, found) : TAB_FindPrevBookmark(id, network, line, found);
    if (status < 0)
    {
        PdGetEditorHost().ReportError(kDbdBookmarkFailure, status);
        return;
    }
    if (!found)
        return;
    if (!DbdSamePage(id, view->GetDBId()))
        ShowObjectTab(id);
    if ((view = GetActiveDBView()) != nullptr)
    {
        view->GoToPosition(line, 0, 0);
        view->SetFocus();
    }
}

// --- PdDBDocument

PdDBDocument::PdDBDocument()
{
    m_nPreviewComponent = 1;
}

BOOL PdDBDocument::IsCompileEnabled()
{
    PdEditorHost& host = PdGetEditorHost();
    return !host.IsProgramStatusOn() && !host.IsChartStatusOn();
}

void PdUpdateUINotMonitoring(CCmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->Enable(PdDBDocument::IsCompileEnabled());
}

// With a pCmdUI the call asks for the command's state; without one it is the command itself. While
// status runs, both end here with TRUE, so compile goes no further; otherwise the base class
// routes it on.
BOOL PdDBDocument::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // Compile (33134) is the main frame's; the editor only disables it while status runs.
    if (nID == kDbdCompile && pCmdUI)
    {
        PdUpdateUINotMonitoring(pCmdUI);
        if (!IsCompileEnabled())
            return TRUE;
    }
    if (nID == kDbdCompile && !pCmdUI && !IsCompileEnabled())
        return TRUE;
    return PdDocument::OnCmdMsg(nID, pCmdUI);
}

// Settles what is printed before the base class works out the sheet range. Printing all takes
// every page in model order; otherwise the chosen pages and rows are copied from the application's
// options. Without application options the document's own stay as they are.
void PdDBDocument::SetPrintPageRange(CPrintInfo* pInfo)
{
    PdPrintOptions* app = PdGetAppPrintOptions();
    PdEditorHost& host = PdGetEditorHost();
    if (app && app->m_bPrintAll)
    {
        m_PrintOptions.m_Ids[3].clear();
        const WORD count = host.GetObjectCount(5002);
        for (WORD i = 0; i < count; ++i)
            m_PrintOptions.m_Ids[3].push_back(host.GetObjectId(5002, i));
        // A single page gets an explicit row range covering all of it, such as 1 to 40 for 40
        // lines. If the line count cannot be read, the error is reported and only row 1 is
        // printed.
        if (count == 1)
        {
            int lines = 1;
            if (const long status = TXT_GetLineCount(m_PrintOptions.m_Ids[3][0], 0, lines); status < 0)
            {
                host.ReportError(kDbdGeneralFailure, status);
                lines = 1;
            }
            m_PrintOptions.m_nFirstRow = 1;
            m_PrintOptions.m_nLastRow = lines;
        }
    }
    else if (app)
    {
        m_PrintOptions.m_Ids[3] = app->m_Ids[3];
        m_PrintOptions.m_nFirstRow = app->m_nFirstRow;
        m_PrintOptions.m_nLastRow = app->m_nLastRow;
    }
    PdDocument::SetPrintPageRange(pInfo);
}

// Counts the sheets of each chosen page and remembers the view that will print it. m_TabPageCounts
// and m_TabPrintViews run parallel to the list of pages; a page for which no view can be had keeps
// 0 and null and takes up no sheet. The total is capped at 65535, the most a WORD can hold.
WORD PdDBDocument::CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                   CPrintInfo* pInfo)
{
    const auto& pages = options.m_Ids[3];
    m_TabPageCounts.assign(pages.size(), 0);
    m_TabPrintViews.assign(pages.size(), nullptr);
    LONG total = 0;
    // Stands in when the caller has no device context, so that there is always one to measure
    // with.
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    const BOOL preview = PdGetEditorHost().IsInPrintPreview();
    // Every chosen page prints, whether the data block editor is open or not.
    std::vector<PdDBView*> tabViews;
    for (PdView* pd : GetPdViews())
        if (auto* view = dynamic_cast<PdDBView*>(pd))
            tabViews.push_back(view);
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        PdDBView* view = nullptr;
        for (PdDBView* candidate : tabViews)
            if (DbdSamePage(candidate->GetDBId(), pages[i]))
            {
                view = candidate;
                break;
            }
        if (!view)
            view = GetPrintOnlyView(pages[i]);
        if (!view)
            continue;
        m_TabPrintViews[i] = view;
        // The lines fill the page's body, the part between its header and its footer.
        view->SetPrintPageRect(CRect(nLeft, nTop, nRight, nBottom), dc->GetDeviceCaps(LOGPIXELSY));
        const CRect body = view->GetPrintAreaRect(PD_PRINT_BODY);
        // Only the body's size matters for counting, so the rectangle is moved to the origin.
        m_TabPageCounts[i] = view->CountPages(dc, CRect(0, 0, body.Width(), body.Height()), options.m_nFirstRow,
                                              options.m_nLastRow, preview);
        total += m_TabPageCounts[i];
    }
    return static_cast<WORD>(std::min<LONG>(total, 0xFFFF));
}

PdDBDocument::~PdDBDocument()
{
    ReleasePrintOnlyViews();
}

// Returns the hidden view for a page, making it at first use and reusing it for later counts. The
// document owns it, so the pointer is valid only until ReleasePrintOnlyViews.
PdDBView* PdDBDocument::GetPrintOnlyView(const Pd_ID& page)
{
    for (const auto& view : m_printOnlyViews)
        if (DbdSamePage(view->GetDBId(), page))
            return view.get();
    // A top-level window that is never shown: nothing of it appears on the screen.
    auto view = std::make_unique<PdDBView>();
    if (!view->Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 800, 600), 0xE8FF))
        return nullptr;
    AddView(view.get());
    view->SetDBId(page);
    view->OnInitialUpdate();
    m_printOnlyViews.push_back(std::move(view));
    return m_printOnlyViews.back().get();
}

void PdDBDocument::ReleasePrintOnlyViews()
{
    // Each view is taken off the document's list before it is destroyed; otherwise the document
    // would keep pointers to views that are gone. The destructor calls this too, for a document
    // closed without EndPrinting.
    for (const auto& view : m_printOnlyViews)
        RemoveView(view.get());
    m_printOnlyViews.clear();
}

void PdDBDocument::EndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The base class finishes first, while the views made for printing still exist.
    PdDocument::EndPrinting(pDC, pInfo);
    ReleasePrintOnlyViews();
}

// Finds the page that a sheet of the whole job belongs to. With counts of 2, 0 and 3, sheet 4
// skips the first page (first becomes 3) and the empty second one, falls in 3 to 5 and prints as
// sheet 4 - 3 + 1 = 2 of the third page.
void PdDBDocument::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    const UINT page = pInfo->m_nCurPage;
    UINT first = 1;
    for (std::size_t i = 0; i < m_TabPageCounts.size(); ++i)
    {
        const UINT count = static_cast<UINT>(m_TabPageCounts[i]);
        if (page >= first && page < first + count && m_TabPrintViews[i])
        {
            // The view numbers its sheets from 1, so it sees its own number during OnPrint; the
            // job's number is put back afterwards for the caller.
            pInfo->m_nCurPage = page - first + 1;
            if (auto* view = dynamic_cast<PdDBView*>(m_TabPrintViews[i]))
                view->OnPrint(pDC, pInfo);
            pInfo->m_nCurPage = page;
            return;
        }
        first += count;
    }
}

void PdDBDocument::SelectObject(const PdNavigationTarget& target, int nFlag)
{
    if (auto* manager = dynamic_cast<PdDBTabManager*>(GetTabManager()))
        manager->GoToObjectLine(target, nFlag);
}

// --- PdDBFrame

PdDBFrame::PdDBFrame() = default;

PdDBFrame::~PdDBFrame()
{
    // The window is taken down here, while the frame's members are all still alive, before their
    // own destructors run.
    m_TabManager.DestroyWindow();
}

BOOL PdDBFrame::CreateClientWindow(CDocument* pDoc)
{
    PdEditorHost& host = PdGetEditorHost();
    if (!m_TabManager.CreateManager(GetClientParent(), 0xE900))
        return TRUE;
    m_TabManager.SetFrame(this);
    // Set before the tabs are added, because AddTab falls back on the manager's document for a
    // page that has none of its own.
    m_TabManager.SetDocument(pDoc);
    // Tabs in the model's order of data block pages.
    const WORD count = host.GetObjectCount(5002);
    // Adding in model order makes tab i show page i, which RefreshTabNames and RenameTab rely on
    // when they turn an index into an id.
    for (WORD i = 0; i < count; ++i)
        m_TabManager.AddTab(host.GetObjectId(5002, i), 0);
    if (count > 0)
    {
        m_TabManager.ActivateTab(0);
        if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
            SetActiveView(view);
    }
    CreateRuler();
    m_Ruler.SetHorzOffset(DB_GUTTER_WIDTH);
    m_TabManager.RecalcLayout(FALSE);
    return TRUE;
}
