// The program editor's document, frame, POU tabs and tab manager.
#include <ProgramEditor/view/PdPEDocument.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintOptions.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <ui/drawing/CDC.h>

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr UINT kGeneralText = 4694;
constexpr UINT kBookmarkText = 4695;
// Used as a selection length that reaches the end of any row, whatever its text.
constexpr int kRowEnd = 0x7FFFFFFF;
constexpr int kDefaultVarTableHeight = 100;
constexpr int kMinVarTableHeight = 10;
// Base for window ids here: the splitter, the variable table and the tab manager use it as it is,
// the tab window takes it plus 16, and print-only views take it minus 1.
constexpr UINT kPaneFirst = 0xE900;
constexpr LONG kOutOfMemory = static_cast<LONG>(0xA0000048);

// The stored height of a POU's local variable table; a failed read is reported and the
// default height is used.
int PEVarTableHeight(const Pd_ID& pou)
{
    int height = kDefaultVarTableHeight;
    if (const LONG rc = PEGetModel().GetVarTblHeight(pou, height); rc != 0)
    {
        PEReportFailure(kGeneralText, rc);
        return kDefaultVarTableHeight;
    }
    // A stored height of zero or less counts as not set and gives the default of 100.
    return height > 0 ? height : kDefaultVarTableHeight;
}

// Eats the wheel events that reach the splitter's own widgets: a wheel turned over a bar
// scrolls nothing.
class PESplitterWheelFilter final : public QObject
{
public:
    explicit PESplitterWheelFilter(PdEditorSplitter* pSplitter) : m_pSplitter(pSplitter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only wheel events whose receiver is a splitter are handled. OnMouseWheel returns TRUE,
        // so the filter reports the event as consumed and Qt passes it no further.
        if (event->type() != QEvent::Wheel || !qobject_cast<QSplitter*>(watched))
            return false;
        return m_pSplitter->OnMouseWheel(0, 0, CPoint()) != FALSE;
    }

private:
    // Not owned. The splitter holds this filter in m_pWheelFilter.
    PdEditorSplitter* m_pSplitter;
};

bool PESamePou(const Pd_ID& a, const Pd_ID& b)
{
    // Only type and offset identify a POU here. The other fields may differ, since ids rebuilt
    // from message parameters carry a fixed 1 and GUID_NULL in their place.
    return a.type == b.type && a.offset == b.offset;
}

} // namespace

// --- PdEditorTabManager

PdEditorTabManager::PdEditorTabManager() : PdTabManager([] { return std::make_unique<PdPEEditorBeam>(); })
{
    // The manager has no layout of its own for this message: it passes it to the active pane and
    // answers 1 even when there is none.
    OnMessage(WM_PE_LAYOUT,
              [this](WPARAM, LPARAM)
              {
                  if (CWnd* view = GetActivePane())
                      view->SendMessage(WM_PE_LAYOUT);
                  return LRESULT(1);
              });
    // The object id travels in two parameters, its type in wParam and its offset in lParam, and is
    // put together again here.
    OnMessage(WM_PE_TAB_DELETE_OBJECT,
              [](WPARAM wParam, LPARAM lParam)
              {
                  PdGetEditorHost().DeleteProjectObject(
                      Pd_ID(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam), 1, GUID_NULL));
                  return LRESULT(1);
              });
    OnMessage(WM_PE_TAB_NEXT_BOOKMARK, [this](WPARAM, LPARAM) { return GoToBookmark(TRUE); });
    OnMessage(WM_PE_TAB_PREV_BOOKMARK, [this](WPARAM, LPARAM) { return GoToBookmark(FALSE); });
    OnMessage(WM_PE_TAB_SWITCH,
              [this](WPARAM wParam, LPARAM)
              {
                  ActivateTab(static_cast<int>(wParam));
                  return LRESULT(1);
              });
}

// Returns 0 only when no view could be made. A view that is not a program editor counts as added
// but gets no POU. The POU is set before OnInitialUpdate so that the first update already knows
// its unit.
int PdEditorTabManager::AddTab(const Pd_ID& id, int bActivate)
{
    PdEditorHost& host = PdGetEditorHost();
    const WORD position = host.GetObjectOffset(id, GetObjectType());
    CDocument* doc = GetDocumentForId(id);
    if (!doc)
        doc = m_pDoc;
    // The tab goes to the object's place in the project, limited to the current tab count: offset
    // 7 with three tabs open inserts at 3, the end. Without a document for the id, the manager's
    // own document is used.
    CView* view = CreateTabView(CreateView(), host.GetObjectName(id), doc, std::min<int>(position, GetTabCount()));
    auto* editorView = dynamic_cast<PdEditorView*>(view);
    if (!editorView)
        return view ? 1 : 0;
    editorView->SetPou(id, FALSE);
    editorView->OnInitialUpdate();
    QWidget* w = GetWidget();
    // A hidden manager activates nothing. PdEditorTabWnd::OnCreate therefore adds its tabs
    // unactivated and picks the first one once the manager has been shown.
    if (bActivate && w && w->isVisible())
        ActivateTab(GetTabBeam().FindTab(view));
    return 1;
}

int PdEditorTabManager::RefreshTabNames()
{
    PdEditorHost& host = PdGetEditorHost();
    // Tabs of units that have just gone from the project are the framework's to remove.
    const int count = std::min<int>(GetTabCount(), host.GetObjectCount(GetObjectType()));
    for (int i = 0; i < count; ++i)
        GetTabBeam().GetTab(i).label = host.GetObjectName(host.GetObjectId(GetObjectType(), static_cast<WORD>(i)));
    GetTabBeam().RecalcTabSizes();
    return GetTabCount();
}

UINT PdEditorTabManager::GetInsertErrorText()
{
    // The language codes are those GoToLocation uses: 1 goes with the FBD part, 2 with LAD and 6
    // with STL.
    switch (PEGetShell().GetLanguage())
    {
    case 1:
        return 4698;
    case 2:
        return 4695;
    case 6:
        return 4701;
    default:
        return kGeneralText;
    }
}

void PdEditorTabManager::ActivateTab(int nIndex)
{
    // The old view is read before the base call, since afterwards GetActiveEditorView returns the
    // new tab. Activating the tab that is already active destroys nothing because both views are
    // then the same.
    PdEditorView* previous = GetActiveEditorView();
    PdTabManager::ActivateTab(nIndex);
    OnTabActivated();
    // Only the POU on screen holds part controls.
    if (previous && previous != GetActiveEditorView())
        previous->DestroyAllParts();
}

// Brings the frame and the variable table into line with the newly active POU. It does nothing
// while the manager is invisible, and the table part is skipped when the parent frame is not a
// PdPEFrame.
void PdEditorTabManager::OnTabActivated()
{
    QWidget* w = GetWidget();
    PdEditorView* view = GetActiveEditorView();
    if (!w || !w->isVisible() || !view)
        return;
    // The local variable table takes the height stored for this POU.
    CFrameWnd* frame = view->GetParentFrame();
    if (frame)
        frame->SendMessage(WM_PE_FRAME_VARTABLE_HEIGHT, static_cast<WPARAM>(PEVarTableHeight(view->GetObjectId())));
    view->OnDocumentHint(5);
    auto* pe = dynamic_cast<PdPEFrame*>(frame);
    PdLocalVarTableView* table = pe ? pe->GetVarTableView() : nullptr;
    if (!table)
        return;
    // Pending input is committed before SetPouId, while the table still belongs to the POU in
    // which it was typed.
    table->CommitEdit();
    table->GetGrid().SetCurrentCell(1, 1);
    table->SetPouId(view->GetObjectId());
    table->OnDocumentHint(5);
}

void PdEditorTabManager::OnSize(UINT nType, int cx, int cy)
{
    // The height the user gave the local variable table is kept for the active POU.
    PdEditorView* view = GetActiveEditorView();
    // The message names only the POU; the frame supplies the height from m_nVarTableHeight and
    // skips the write when it equals the stored one. Frequent resizes thus do not rewrite the
    // project.
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
    {
        const Pd_ID id = view->GetObjectId();
        frame->SendMessage(WM_PE_FRAME_STORE_VARTABLE_HEIGHT, static_cast<WPARAM>(id.type),
                           static_cast<LPARAM>(id.offset));
    }
    PdTabManager::OnSize(nType, cx, cy);
}

PdEditorView* PdEditorTabManager::GetActiveEditorView() const
{
    return dynamic_cast<PdEditorView*>(GetActivePane());
}

// The active view is tried first, so asking for the POU already shown causes no tab change. When
// no tab holds the id, the result is the view that was active before, which may be null; a
// non-null result alone does not prove that the POU was found.
PdEditorView* PdEditorTabManager::ActivatePou(const Pd_ID& id)
{
    PdEditorView* view = GetActiveEditorView();
    if (view && PESamePou(view->GetObjectId(), id))
        return view;
    for (int i = 0; i < GetTabCount(); ++i)
    {
        auto* candidate = dynamic_cast<PdEditorView*>(GetPane(i));
        if (candidate && PESamePou(candidate->GetObjectId(), id))
        {
            ActivateTab(i);
            return GetActiveEditorView();
        }
    }
    return view;
}

// Shared path of Find and Replace. The active view searches first and a nonzero code ends the
// call. A match it leaves for another POU is collected with TakeForeignMatch and shown there.
// Without an active view the result is 0.
LONG PdEditorTabManager::FindOrReplace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options, BOOL bReplace)
{
    PdEditorView* view = GetActiveEditorView();
    if (!view)
        return 0;
    if (const LONG rc = bReplace ? view->Replace(bNewSearch, options) : view->Find(bNewSearch, options); rc != 0)
        return rc;
    // A match in another POU: its tab first, then the caret.
    EDT_PATH found;
    if (view->TakeForeignMatch(found))
    {
        if (PdEditorView* target = ActivatePou(found.id))
            target->GoToFoundLocation(found);
    }
    return 0;
}

LONG PdEditorTabManager::Find(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    return FindOrReplace(bNewSearch, options, FALSE);
}

LONG PdEditorTabManager::Replace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    return FindOrReplace(bNewSearch, options, TRUE);
}

LONG PdEditorTabManager::ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count)
{
    PdEditorView* view = GetActiveEditorView();
    return view ? view->ReplaceAll(options, count) : 0;
}

LONG PdEditorTabManager::GoTo(int nNumber)
{
    if (PdEditorView* view = GetActiveEditorView())
        view->GoTo(nNumber);
    return 0;
}

// With no active editor view both outputs keep the values the caller gave them.
void PdEditorTabManager::GetCurrentLocation(Pd_ID& pou, int& network)
{
    if (PdEditorView* view = GetActiveEditorView())
    {
        pou = view->GetObjectId();
        network = view->GetCursor().network;
    }
}

// Turns a navigation target into a part kind, row, column and selection length, then switches the
// editor language if needed, activates the POU and moves its cursor. The language stays 0 for
// targets that do not depend on one, and no switch is requested for them.
void PdEditorTabManager::GoToLocation(const PdNavigationTarget& target, BOOL bActivate)
{
    int kind = 0;
    int row = static_cast<int>(target.row);
    int column = static_cast<int>(target.column);
    int length = 0;
    int language = 0;
    int network = static_cast<int>(target.network);
    switch (target.kind)
    {
    case 0:
        kind = PE_PART_LAD, language = 2;
        break;
    case 1:
        // While program status is on, the status part stands in for the STL part and its rows lie
        // one further down, so target row 4 becomes row 5. Length kRowEnd selects the whole line
        // from column 0.
        kind = PEGetShell().IsProgramStatusOn() ? PE_PART_STL_STATUS : PE_PART_STL;
        row = kind == PE_PART_STL_STATUS ? static_cast<int>(target.row) + 1 : static_cast<int>(target.row);
        column = 0, length = kRowEnd, language = 6;
        break;
    case 2:
        kind = PE_PART_FBD, language = 1;
        break;
    case 5:
        // Always addresses network 0 and leaves the language alone, unlike the STL case above.
        kind = PE_PART_STL, network = 0, column = 0, length = kRowEnd;
        break;
    default:
        network = 0, kind = 0, row = column = 0;
        break;
    }
    // Row and column both at 255 mean the network as a whole, so the cursor goes to the start of
    // its title instead of an element.
    if ((target.kind == 0 || target.kind == 2) && target.row == 255 && target.column == 255)
        kind = PE_PART_TITLE, row = 0, column = 0;
    if (language && language != PEGetShell().GetLanguage())
        PEGetShell().SendToMainFrame(WM_PE_MF_SHOW_EDITOR, 0, static_cast<LPARAM>(language));
    PdEditorView* view = ActivatePou(target.id);
    if (!view)
        return;
    view->MoveCursor(network, kind, row, column, length, FALSE, TRUE);
    if (bActivate)
    {
        view->SendMessage(WM_PE_LAYOUT);
        view->SetFocus();
    }
}

// Returns 0 when there is no active view or the model reports an error, and 1 otherwise, also when
// no bookmark was found.
LRESULT PdEditorTabManager::GoToBookmark(BOOL bNext)
{
    PdEditorView* view = GetActiveEditorView();
    if (!view)
        return 0;
    // The three variables enter the search as the caret's position and are read afterwards as the
    // place of the match, so they must not be const or shared with the view.
    Pd_ID pou = view->GetObjectId();
    WORD network = static_cast<WORD>(view->GetCursor().network);
    WORD line = static_cast<WORD>(view->GetCursor().row);
    int found = 0;
    IPEModel& model = PEGetModel();
    const LONG rc =
        bNext ? model.FindNextBookmark(pou, network, line, found) : model.FindPrevBookmark(pou, network, line, found);
    if (rc != 0)
    {
        PEReportFailure(kBookmarkText, rc);
        return 0;
    }
    if (!found)
        return 1;
    PdEditorView* target = ActivatePou(pou);
    if (!target)
        return 1;
    // In a data block the cursor goes to the bookmarked line itself; in any other unit it goes to
    // the title of the bookmarked network.
    if (PEIsDataBlock(pou))
        target->MoveCursor(network, PE_PART_STL, line, 0, 0, TRUE, TRUE);
    else
        target->MoveCursor(network, PE_PART_TITLE, 0, 0, 0, TRUE, TRUE);
    target->SetFocus();
    return 1;
}

// --- PdPETabManager

PdPETabManager::PdPETabManager()
{
    SetTabLook({31, 35, 2, 3});
}

std::unique_ptr<CView> PdPETabManager::CreateView()
{
    return std::make_unique<PdPEView>();
}

// The label is read back from the project rather than taken from the text typed, so after a
// refused rename the tab shows the name the project still has. The tab index is used directly as
// the object's index in the project.
void PdPETabManager::RenameTab(int nIndex, const CString& name)
{
    PdEditorHost& host = PdGetEditorHost();
    if (nIndex < 0 || nIndex >= GetTabCount())
        return;
    const Pd_ID id = host.GetObjectId(1004, static_cast<WORD>(nIndex));
    if (const LONG status = host.SetObjectName(id, name); status != 0)
        PEReportFailure(kGeneralText, status);
    CString kept;
    // If the checked read fails, the failure is reported and the plain name lookup supplies the
    // label.
    if (const LONG status = host.GetObjectNameStatus(id, kept); status != 0)
    {
        PEReportFailure(kGeneralText, status);
        kept = host.GetObjectName(id);
    }
    GetTabBeam().GetTab(nIndex).label = kept;
    GetTabBeam().RecalcTabSizes();
    host.RefreshObject(id);
}

int PdPETabManager::CanRenameTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetTabCount())
        return 0;
    const Pd_ID id = PdGetEditorHost().GetObjectId(1004, static_cast<WORD>(nIndex));
    // Renaming needs a nonzero low half of the protection byte and program status off. A value of
    // 0x13 leaves 3 and permits it; 0x10 leaves 0 and does not.
    return (id.protection & 0x0F) != 0 && !PEGetShell().IsProgramStatusOn() ? 1 : 0;
}

// --- PdEditorDocument

PdEditorDocument::PdEditorDocument() = default;

PdEditorDocument::~PdEditorDocument()
{
    // The views must leave the document's list while the document is still whole, before the base
    // destructor runs.
    ReleasePrintOnlyViews();
}

PdEditorView* PdEditorDocument::GetPrintOnlyView(const Pd_ID& pou)
{
    // A view made earlier in the job is reused, so each POU has at most one print-only view.
    for (const auto& view : m_printOnlyViews)
        if (PESamePou(view->GetObjectId(), pou))
            return view.get();
    // A top-level window that is never shown: nothing of it appears on the screen.
    auto view = std::make_unique<PdPEView>();
    if (!view->CreateView(static_cast<QWidget*>(nullptr), kPaneFirst - 1))
        return nullptr;
    // The view joins the document before it gets its POU, because printing finds the variable
    // table through the view's document. The document's list does not own it; m_printOnlyViews
    // does.
    AddView(view.get());
    view->SetPou(pou, FALSE);
    view->OnInitialUpdate();
    m_printOnlyViews.push_back(std::move(view));
    return m_printOnlyViews.back().get();
}

void PdEditorDocument::ReleasePrintOnlyViews()
{
    // Every view is taken off the document's list before the vector frees it, so the list never
    // holds a deleted view.
    for (const auto& view : m_printOnlyViews)
        RemoveView(view.get());
    m_printOnlyViews.clear();
}

WORD PdEditorDocument::CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                       CPrintInfo* pInfo)
{
    // Counts and views are parallel to the list of chosen units: index i means the same unit in
    // all three. Both start at zero and null, so a unit for which no view can be made takes no
    // pages and PrintPage steps over it.
    const auto& pous = options.m_Ids[0];
    m_TabPageCounts.assign(pous.size(), 0);
    m_TabPrintViews.assign(pous.size(), nullptr);
    // Every chosen unit prints, whether its tab is open or not.
    std::vector<PdEditorView*> tabViews;
    for (PdView* pd : GetPdViews())
        if (auto* view = dynamic_cast<PdEditorView*>(pd))
            tabViews.push_back(view);
    LONG total = 0;
    // The parts measure their rows by drawing them: on the device itself (its fonts), with
    // everything clipped away, since the device may be the job's first page.
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    // The clip set for measuring is undone by RestoreDC. Without that, the first page drawn on the
    // same device would come out empty.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(CRect(0, 0, 0, 0));
    for (std::size_t i = 0; i < pous.size(); ++i)
    {
        PdEditorView* view = nullptr;
        for (PdEditorView* candidate : tabViews)
            if (PESamePou(candidate->GetObjectId(), pous[i]))
            {
                view = candidate;
                break;
            }
        if (!view)
            view = GetPrintOnlyView(pous[i]);
        if (!view)
            continue;
        m_TabPrintViews[i] = view;
        // The page rectangle comes first because PaginatePou derives its page height from it. An
        // open tab's view is laid out in the same way as a print-only one.
        view->SetPrintPageRect(CRect(nLeft, nTop, nRight, nBottom), 96);
        m_TabPageCounts[i] = view->PaginatePou(dc, pInfo, options);
        total += m_TabPageCounts[i];
    }
    dc->RestoreDC(saved);
    // The sum is kept as a LONG and cut to the range of the result, so 70000 pages are returned as
    // 65535 instead of wrapping round.
    return static_cast<WORD>(std::min<LONG>(total, 0xFFFF));
}

void PdEditorDocument::EndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    PdDocument::EndPrinting(pDC, pInfo);
    ReleasePrintOnlyViews();
}

void PdEditorDocument::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    // Kept because PrintJobPage changes m_nCurPage while it prints; the caller's number is written
    // back before returning.
    const UINT page = pInfo->m_nCurPage;
    // The preview numbers the pages of this document over all its POUs (a print job sets the
    // numbers of the whole job itself).
    if (PdPrintIsInPreview())
    {
        UINT total = 0;
        for (LONG count : m_TabPageCounts)
            total += static_cast<UINT>(std::max<LONG>(count, 0));
        PdPrintSetPage(page);
        PdPrintSetPageCount(total);
    }
    // Walks the units with the number of each one's first page. With counts 3, 0 and 2, page 4 is
    // past the first unit, the second has no pages, and the third starts at 4, so its local page
    // is 4 - 4 + 1 = 1. A page beyond the last unit prints nothing.
    UINT first = 1;
    for (std::size_t i = 0; i < m_TabPageCounts.size(); ++i)
    {
        const UINT count = static_cast<UINT>(m_TabPageCounts[i]);
        if (page >= first && page < first + count && m_TabPrintViews[i])
        {
            // The body is the view's own page.
            if (auto* view = dynamic_cast<PdEditorView*>(m_TabPrintViews[i]))
                view->PrintJobPage(pDC, pInfo, page - first + 1);
            pInfo->m_nCurPage = page;
            return;
        }
        first += count;
    }
}

void PdEditorDocument::SetPrintPageRange(CPrintInfo* pInfo)
{
    PdPrintOptions* app = PdGetAppPrintOptions();
    PdEditorHost& host = PdGetEditorHost();
    // The preview component chooses which kind of object is printed; PdPEDocument sets it to 0 and
    // so gets type 1004.
    const Pd_IDType type = m_nPreviewComponent == 1 ? 5002 : 1004;
    if (app && app->m_bPrintAll)
    {
        m_PrintOptions.m_Ids[0].clear();
        const WORD count = host.GetObjectCount(type);
        for (WORD i = 0; i < count; ++i)
            m_PrintOptions.m_Ids[0].push_back(host.GetObjectId(type, i));
        // A first row of -1 makes PaginatePou take every network, which is what several units
        // printed together need.
        m_PrintOptions.m_nFirstRow = -1;
        m_PrintOptions.m_nLastRow = -1;
        if (count == 1)
        {
            // A single unit gets an explicit range counted from 1: a last network index of 4 gives
            // rows 1 to 5. For a unit without networks last stays 0. A failed read returns before
            // the base class sets the page range.
            WORD last = 0;
            if (PEIsProgramUnit(m_PrintOptions.m_Ids[0][0]))
            {
                if (const LONG rc = PEGetModel().GetLastNet(m_PrintOptions.m_Ids[0][0], last); rc != 0)
                {
                    PEReportFailure(kGeneralText, rc);
                    return;
                }
            }
            m_PrintOptions.m_nFirstRow = 1;
            m_PrintOptions.m_nLastRow = last + 1;
        }
    }
    else if (app)
    {
        m_PrintOptions.m_Ids[0] = app->m_Ids[0];
        m_PrintOptions.m_nFirstRow = app->m_nFirstRow;
        m_PrintOptions.m_nLastRow = app->m_nLastRow;
    }
    PdDocument::SetPrintPageRange(pInfo);
}

void PdEditorDocument::SelectObject(const PdNavigationTarget& target, int nFlag)
{
    if (auto* manager = dynamic_cast<PdEditorTabManager*>(GetTabManager()))
        manager->GoToLocation(target, TRUE);
}

// --- PdPEDocument

PdPEDocument::PdPEDocument()
{
    m_nPreviewComponent = 0;
    OnCommand(ID_PE_SWITCH_PANE,
              [this]
              {
                  if (auto* frame = dynamic_cast<PdPEFrame*>(GetFrame()))
                      frame->OnSwitchPane();
              });
}

// Kind 1 is answered with 1 and nothing else happens, as is a call without main frame or active
// editor view. The main frame is asked to show the editor only when status is still off, that is,
// when the toggle is about to turn it on.
int PdPEDocument::OnStartStatus(int nKind)
{
    if (nKind == 1)
        return 1;
    auto* manager = dynamic_cast<PdEditorTabManager*>(GetTabManager());
    PdEditorView* view = manager ? manager->GetActiveEditorView() : nullptr;
    if (!PdGetEditorHost().HasMainFrame() || !view)
        return 1;
    if (!PEGetShell().IsProgramStatusOn())
        PEGetShell().SendToMainFrame(WM_PE_MF_SHOW_EDITOR, 1, 0);
    return view->ToggleProgramStatus();
}

// --- PdEditorSplitter

PdEditorSplitter::PdEditorSplitter() = default;
PdEditorSplitter::~PdEditorSplitter() = default;

BOOL PdEditorSplitter::OnMouseWheel(UINT, short, CPoint)
{
    return TRUE;
}

QWidget* PdEditorSplitter::CreateWidget(QWidget* pParent)
{
    // The base call creates the splitters, so the filter can only be installed after it. The row
    // splitter and each row's column splitter receive wheel events separately, and each needs the
    // filter.
    QWidget* w = CSplitterWnd::CreateWidget(pParent);
    m_pWheelFilter = std::make_unique<PESplitterWheelFilter>(this);
    if (QSplitter* rows = GetRowSplitter())
    {
        rows->installEventFilter(m_pWheelFilter.get());
        for (int r = 0; r < GetRowCount(); ++r)
            if (QSplitter* columns = GetColumnSplitter(r))
                columns->installEventFilter(m_pWheelFilter.get());
    }
    return w;
}

// --- PdEditorTabWnd

int PdEditorTabWnd::OnCreate()
{
    QWidget* w = GetWidget();
    if (!w)
        return -1;
    if (!m_TabManager.CreateManager(w, kPaneFirst))
        return -1;
    // Frame and document are set before any tab is added, since AddTab falls back on the manager's
    // document.
    m_TabManager.SetFrame(m_pFrame);
    m_TabManager.SetDocument(m_pDoc);
    // One tab per POU, in the project's order of program units, each captioned with its name.
    PdEditorHost& host = PdGetEditorHost();
    const WORD count = host.GetObjectCount(1004);
    for (WORD i = 0; i < count; ++i)
        m_TabManager.AddTab(host.GetObjectId(1004, i), 0);
    m_TabManager.MoveWindow(CRect(0, 0, w->width(), w->height()));
    // The manager is shown before a tab is activated because OnTabActivated does nothing while its
    // widget is invisible. Only tab 0 is activated, so only that POU builds its parts.
    m_TabManager.ShowWindow(TRUE);
    if (count > 0)
        m_TabManager.ActivateTab(0);
    return 0;
}

void PdEditorTabWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size can arrive before OnCreate has made the manager's widget; it is then ignored, and
    // OnCreate takes the window's size itself.
    if (m_TabManager.GetWidget())
    {
        m_TabManager.MoveWindow(CRect(0, 0, cx, cy));
        m_TabManager.ShowWindow(TRUE);
    }
}

BOOL PdEditorTabWnd::DestroyWindow()
{
    // The manager is a child of this window and goes first, while its parent still exists.
    m_TabManager.DestroyWindow();
    return CWnd::DestroyWindow();
}

// --- PdPEFrame

PdPEFrame::PdPEFrame()
{
    OnMessage(WM_PE_FRAME_VARTABLE_HEIGHT,
              [this](WPARAM wParam, LPARAM) { return OnVarTableHeight(static_cast<int>(wParam)); });
    OnMessage(WM_PE_FRAME_STORE_VARTABLE_HEIGHT, [this](WPARAM wParam, LPARAM lParam)
              { return OnStoreVarTableHeight(static_cast<Pd_IDType>(wParam), static_cast<WORD>(lParam)); });
}

PdPEFrame::~PdPEFrame()
{
    // The flag is cleared first and the tabs go before the variable table, since activating or
    // resizing a tab reaches for that table and the splitter.
    m_bSplitterReady = FALSE;
    m_TabWnd.DestroyWindow();
    m_pVarTable.reset();
}

BOOL PdPEFrame::CreateClientWindow(CDocument* pDoc)
{
    m_pDoc = pDoc;
    m_pSplitter = std::make_unique<PdEditorSplitter>();
    if (!m_pSplitter->CreateStatic(GetClientParent(), 2, 1, kPaneFirst))
    {
        PEReportFailure(kGeneralText, kOutOfMemory);
        m_pSplitter.reset();
        return FALSE;
    }
    // The first height is that of the unit with type 1000 and offset 0, which the table is also
    // given below. Activating another tab replaces both.
    const int height = PEVarTableHeight(Pd_ID(1000, 0, 1, GUID_NULL));

    // Upper pane: the local variable table of the active POU.
    m_pVarTable = std::make_unique<PdLocalVarTableView>();
    if (!m_pVarTable->Create(m_pSplitter->GetWidget(), CRect(), kPaneFirst))
        return FALSE;
    m_pVarTable->SetParentFrame(this);
    m_pSplitter->CreateView(0, 0, m_pVarTable.get(), CSize(0, height));

    // Lower pane: the POU tabs; it takes the rest of the height.
    m_TabWnd.SetDocument(pDoc);
    m_TabWnd.SetFrame(this);
    // The tab window is asked for twice the table's height only as a starting size; the stretch
    // factors below decide how the panes share the frame.
    if (!m_TabWnd.Create(m_pSplitter->GetWidget(), CRect(0, 0, 400, 2 * height), kPaneFirst + 16) ||
        m_TabWnd.OnCreate() < 0)
        return FALSE;
    m_pSplitter->CreateView(1, 0, &m_TabWnd);
    m_pSplitter->SetRowInfo(0, height, kMinVarTableHeight);
    // When the window is resized the table keeps its height and the networks take the rest;
    // a height the user drags is the table's height from then on.
    m_nVarTableHeight = height;
    // A stretch factor of 0 keeps the table's row fixed while the row with factor 1 absorbs the
    // change in size.
    if (QSplitter* rows = m_pSplitter->GetRowSplitter())
    {
        rows->setStretchFactor(0, 0);
        rows->setStretchFactor(1, 1);
        QObject::connect(rows, &QSplitter::splitterMoved,
                         [this, rows](int, int)
                         {
                             // If the splitter returned no sizes, the last known height would be
                             // kept.
                             m_nVarTableHeight = rows->sizes().value(0, m_nVarTableHeight);
                             m_pSplitter->SetRowInfo(0, m_nVarTableHeight, kMinVarTableHeight);
                             // The tabs were resized before the move was reported: store for the active POU now.
                             if (PdEditorView* view = m_TabManager.GetActiveEditorView())
                                 OnStoreVarTableHeight(view->GetObjectId().type, view->GetObjectId().offset);
                         });
    }
    // Being in the document's view list is what lets PdEditorView::GetVarTableView find the table
    // for printing.
    if (pDoc)
        pDoc->AddView(m_pVarTable.get());
    m_pVarTable->SetPouId(Pd_ID(1000, 0, 1, GUID_NULL));
    m_pVarTable->OnInitialUpdate();

    m_bSplitterReady = TRUE;
    CreateRuler();
    // Shifts the ruler by the gutter's width, so that its origin lies where the gutter ends.
    m_Ruler.SetHorzOffset(PdEditorView::kGutterWidth);
    if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
        SetActiveView(view);
    m_TabManager.RecalcLayout(FALSE);
    m_pSplitter->RecalcLayout();

    // Ctrl+Shift+F9 moves the keyboard between the table and the networks.
    if (QWidget* w = GetWidget())
    {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), w);
        // The shortcut works when the focus is on the frame's widget or anything inside it, not in
        // other windows. The widget is its parent and deletes it.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [this] { OnSwitchPane(); });
    }
    return TRUE;
}

LRESULT PdPEFrame::OnVarTableHeight(int nHeight)
{
    if (!m_pSplitter)
        return 1;
    // The field is set before the layout runs. A layout that resizes the tabs leads to
    // OnStoreVarTableHeight for the active POU, and with the old value still in place the previous
    // POU's height would be stored for the new one.
    m_nVarTableHeight = nHeight;
    m_pSplitter->SetRowInfo(0, nHeight, kMinVarTableHeight);
    m_pSplitter->RecalcLayout();
    if (QWidget* w = m_pSplitter->GetWidget())
        w->update();
    return 1;
}

LRESULT PdPEFrame::OnStoreVarTableHeight(Pd_IDType type, WORD offset)
{
    // The height the table was given (restored for the POU, or dragged by the user): a layout
    // that squeezes the panes of a small window changes nothing stored, and an unchanged
    // height is not written again, so that opening the editor leaves the project unchanged.
    const Pd_ID id(type, offset, 1, GUID_NULL);
    int stored = kDefaultVarTableHeight;
    // With 100 stored and 100 in use nothing is written; after a drag to 140 the new value is. A
    // failed read does not count as equal, so the write is still tried and its own failure
    // reported.
    if (PEGetModel().GetVarTblHeight(id, stored) == 0 && stored == m_nVarTableHeight)
        return 1;
    if (const LONG rc = PEGetModel().SetVarTblHeight(id, m_nVarTableHeight); rc != 0)
        PEReportFailure(kGeneralText, rc);
    return 1;
}

void PdPEFrame::OnSwitchPane()
{
    auto* doc = dynamic_cast<PdDocument*>(m_pDoc);
    // If an edit cannot be committed, the keyboard stays where it is, so the user can correct the
    // input.
    if (doc && !doc->CommitViewEdits())
        return;
    if (!m_pVarTable)
        return;
    CView* active = GetActiveView();
    QWidget* focus = QApplication::focusWidget();
    // Either sign is enough: the table is the active view, or the focused widget lies inside it.
    // The second test covers a cell editor that has the focus while another view is still recorded
    // as active.
    const bool inTable = active == m_pVarTable.get() ||
                         (focus && m_pVarTable->GetWidget() && m_pVarTable->GetWidget()->isAncestorOf(focus));
    if (inTable)
    {
        if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
        {
            SetActiveView(view);
            view->SetFocus();
        }
        return;
    }
    // From the networks, or from anywhere outside the table, the table becomes the active view and
    // its grid takes the focus at cell 1, 1.
    SetActiveView(m_pVarTable.get());
    m_pVarTable->GetGrid().SetCurrentCell(1, 1);
    if (QWidget* grid = m_pVarTable->GetGrid().GetView())
        grid->setFocus();
}

// Both OnClose and DestroyWindow call this, as a frame may be destroyed without being closed
// first. The test for running status lets the later call do nothing once status is off.
void PdPEFrame::StatusOffOnClose()
{
    PdEditorHost& host = PdGetEditorHost();
    if (!host.HasMainFrame() || !PEGetShell().IsProgramStatusOn())
        return;
    if (const LONG rc = PEGetModel().StatusOff(); rc != 0)
        PEReportFailure(kGeneralText, rc);
}

BOOL PdPEFrame::DestroyWindow()
{
    // Status is ended while the tabs still exist, and the tab window is destroyed before the base
    // class takes down the frame around it.
    StatusOffOnClose();
    m_bSplitterReady = FALSE;
    m_TabWnd.DestroyWindow();
    return PdChildFrame::DestroyWindow();
}

void PdPEFrame::OnClose()
{
    StatusOffOnClose();
    PdChildFrame::OnClose();
}
