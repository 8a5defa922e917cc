// The cross reference window's document, frame and tabs.
#include <TableEditors/xref/PdXRefDoc.h>

#include <TableEditors/shell/PdTableShell.h>
#include <TableEditors/xref/PdXRefViews.h>

#include <EditorFramework/PdEditorIds.h>
#include <PrintView/PdPrintOptions.h>

// Builds the cross reference window: a frame holding a tab manager with the reference list, the
// byte and bit usage maps and, during a run mode edit, an edge tab. The frame creates the manager,
// gives it the document and then adds the tabs, whose order the other code relies on by index. For
// printing, the document first decides which tabs take part and then paginates their views one
// after another.
PdTabxRefManager::PdTabxRefManager(IPdXRefExec* pExec)
    : PdTabManager([] { return std::make_unique<PdTabXRefBeam>(); }), m_Id(0, 0, 1, GUID_NULL), m_pExec(pExec)
{
    SetTabLook({151, 155, 32, 33});
}

// Appends the view as the last tab, so the calling order sets the tab index. Needs the manager's
// document to be set before the call.
BOOL PdTabxRefManager::AddViewTab(std::unique_ptr<CView> pView, UINT nTitleId)
{
    CString title;
    title.LoadString(nTitleId);
    CView* view = CreateTabView(std::move(pView), title, m_pDoc, GetTabCount());
    if (!view)
        return FALSE;
    view->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// Brings the fourth tab in line with the run mode edit state. The tab count serves as the record
// of whether the edge tab exists, so repeated calls change nothing.
void PdTabxRefManager::UpdateTabSet()
{
    const int bRunEdit = PdGetTableShell().InRunModeEdit();
    if (bRunEdit && GetTabCount() == 3)
        AddViewTab(std::make_unique<PdEdgeView>(m_pExec), 11035);
    else if (!bRunEdit && GetTabCount() == 4)
    {
        // Moves to the first tab beforehand, so the tab being deleted is not the active one.
        ActivateTab(0);
        DeleteTab(3);
    }
}

LONG PdTabxRefManager::GoToRow(int nRow)
{
    auto* view = dynamic_cast<PdGridView*>(GetActivePane());
    if (!view)
        return 0;
    // Grid row 0 is the header, so reference 0 sits in row 1. An nRow of -1 would give row 0 and
    // is refused.
    const int row = nRow + 1;
    if (row <= 0 || row > view->GetGrid().GetRowCount())
        return PD_STATUS_ROW_OUT_OF_RANGE;
    view->GetGrid().Redraw();
    view->SelectCell(row, 3);
    return 0;
}

PdxRefDoc::PdxRefDoc()
{
    m_nPreviewComponent = 4;
}

// Chooses the tabs and rows to print: the whole window, or the reference list alone with the row
// range from the options. Without application options the earlier choice stands.
void PdxRefDoc::SetPrintPageRange(CPrintInfo* pInfo)
{
    PdPrintOptions* app = PdGetAppPrintOptions();
    IPdTableShell& shell = PdGetTableShell();
    if (app && PdAppPrintsAll(*app))
    {
        // Printing goes on with a cross reference that could not be checked; the failure is
        // reported.
        int current = 0;
        if (const LONG status = PdGetXRefExec().IsXrefCurrent(current); status < 0)
            shell.ReportError(IDS_PD_XREF_FAILED, status);
        m_bPrintTabs = {1, 1, 1, shell.InRunModeEdit() ? 1 : 0};
        m_PrintOptions.m_nFirstRow = -1;
        m_PrintOptions.m_nLastRow = -1;
    }
    else if (app)
    {
        m_bPrintTabs = {1, 0, 0, 0};
        m_PrintOptions.m_nFirstRow = app->m_nFirstRow;
        m_PrintOptions.m_nLastRow = app->m_nLastRow;
    }
    PdDocument::SetPrintPageRange(pInfo);
}

WORD PdxRefDoc::CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                CPrintInfo* pInfo)
{
    m_TabPageCounts.clear();
    m_TabPrintViews.clear();
    PdTabManager* manager = GetTabManager();
    if (!manager)
        return 0;
    // Stands in as the measuring context when the caller passes none.
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    LONG total = 0;
    for (int tab = 0; tab < std::min(4, manager->GetTabCount()); ++tab)
    {
        auto* view = dynamic_cast<PdGridView*>(manager->GetPane(tab));
        if (!view || !m_bPrintTabs[static_cast<size_t>(tab)])
            continue;
        const LONG pages = view->PaginateForPrint(dc, CRect(nLeft, nTop, nRight, nBottom), options);
        // The view and its page count are stored at the same index in the two lists, so they must
        // grow together.
        m_TabPrintViews.push_back(view);
        m_TabPageCounts.push_back(pages);
        total += pages;
    }
    return static_cast<WORD>(total);
}

void PdxRefDoc::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    PrintTabPage(pDC, pInfo);
}

PdxRefFrame::PdxRefFrame(IPdXRefExec* pExec) : m_TabManager(pExec), m_pExec(pExec) {}

PdxRefFrame::~PdxRefFrame()
{
    // Done in the destructor body, while the manager member still exists.
    m_TabManager.DestroyWindow();
}

BOOL PdxRefFrame::CreateClientWindow(CDocument* pDoc)
{
    if (!m_TabManager.CreateManager(GetClientParent(), 0xE900))
        return FALSE;
    // Frame and document are set before the first AddViewTab, which passes the document on to the
    // new view.
    m_TabManager.SetFrame(this);
    m_TabManager.SetDocument(pDoc);
    if (m_TabManager.AddViewTab(std::make_unique<PdxRefView>(m_pExec), 11021))
    {
        m_TabManager.AddViewTab(std::make_unique<PdByteUsageView>(m_pExec), 11022);
        m_TabManager.AddViewTab(std::make_unique<PdBitUsageView>(m_pExec), 11023);
    }
    // Runs after the three fixed tabs, because the edge tab is added only when exactly three
    // exist.
    m_TabManager.UpdateTabSet();
    m_TabManager.ActivateTab(0);
    if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
        SetActiveView(view);
    CreateRuler();
    m_TabManager.RecalcLayout(FALSE);
    return TRUE;
}
