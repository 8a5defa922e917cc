// The cross reference window's document, frame and tabs.
#include <TableEditors/PdXRefDoc.h>

#include <TableEditors/PdTableShell.h>
#include <TableEditors/PdXRefViews.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdEditorIds.h>

// Builds the cross reference window, a frame around a tab strip whose views are all given the same
// executive pointer. The frame adds the three fixed views first, then lets UpdateTabSet add or
// remove a fourth that exists only during run mode edit. That order matters, because UpdateTabSet
// judges by the number of tabs. Row jumps act on the active pane.
PdTabxRefManager::PdTabxRefManager(IPdXRefExec* pExec)
    : PdTabManager([] { return std::make_unique<PdTabXRefBeam>(); }), m_Id(0, 0, 1, GUID_NULL), m_pExec(pExec)
{
}

COLORREF PdTabxRefManager::GetActiveTabColor() { return PdColor::GetColor(151); }
COLORREF PdTabxRefManager::GetTabTextColor() { return PdColor::GetColor(155); }
CFont* PdTabxRefManager::GetActiveTabFont() { return PdFont::GetFont(32); }
CFont* PdTabxRefManager::GetTabFont() { return PdFont::GetFont(33); }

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

void PdTabxRefManager::UpdateTabSet()
{
    // Three tabs mean the edge view is absent and four that it is present, so a repeated call in
    // the same mode changes nothing.
    const int bRunEdit = PdGetTableShell().InRunModeEdit();
    if (bRunEdit && GetTabCount() == 3)
        AddViewTab(std::make_unique<PdEdgeView>(m_pExec), 11035);
    else if (!bRunEdit && GetTabCount() == 4)
    {
        // Tab 0 is activated first so that the pane being deleted is not the active one.
        ActivateTab(0);
        DeleteTab(3);
    }
}

LONG PdTabxRefManager::GoToRow(int nRow)
{
    auto* view = dynamic_cast<PdGridView*>(GetActivePane());
    if (!view)
        return 0;
    // nRow counts from 0 and grid rows from 1: nRow 0 selects grid row 1.
    const int row = nRow + 1;
    if (row <= 0 || row > view->GetGrid().GetRowCount())
        return PD_STATUS_ROW_OUT_OF_RANGE;
    view->GetGrid().Redraw();
    view->SelectCell(row, 3);
    return 0;
}

PdxRefDoc::PdxRefDoc() { m_nPreviewComponent = 4; }

PdxRefFrame::PdxRefFrame(IPdXRefExec* pExec) : m_TabManager(pExec), m_pExec(pExec) {}

PdxRefFrame::~PdxRefFrame() { m_TabManager.DestroyWindow(); }

BOOL PdxRefFrame::CreateClientWindow(CDocument* pDoc)
{
    if (!m_TabManager.CreateManager(GetClientParent(), 0xE900))
        return FALSE;
    m_TabManager.SetFrame(this);
    m_TabManager.SetDocument(pDoc);
    // If the first view cannot be made, the other two are not tried, and UpdateTabSet finds 0 tabs
    // and adds nothing.
    if (m_TabManager.AddViewTab(std::make_unique<PdxRefView>(m_pExec), 11021))
    {
        m_TabManager.AddViewTab(std::make_unique<PdByteUsageView>(m_pExec), 11022);
        m_TabManager.AddViewTab(std::make_unique<PdBitUsageView>(m_pExec), 11023);
    }
    m_TabManager.UpdateTabSet();
    m_TabManager.ActivateTab(0);
    if (auto* view = dynamic_cast<CView*>(m_TabManager.GetActivePane()))
        SetActiveView(view);
    CreateRuler();
    m_TabManager.RecalcLayout(FALSE);
    return TRUE;
}
