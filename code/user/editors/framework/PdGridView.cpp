// The grid view base of the table editors and its cell data.
#include <EditorFramework/PdGridView.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdEditorMenus.h>
#include <EditorFramework/PdGridCellControls.h>
#include <EditorFramework/PdTabManager.h>
#include <Ifaceset/object/StatusCode.h>
#include <PrintView/PdPrintOptions.h>
#include <registry/RegistryWriteBatch.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Gives the table editors a view around one grid: cell data, fonts, column widths, keys, printing
// and drops. PdGridCore and PdGridDropTarget hand the grid's events to PdGridView, and many of its
// changes come back through OnDocumentHint, which fits or repaints. OnInitialUpdate has to run
// first, since it makes m_pData and ties it to the grid. m_bCellChanged links an open cell editor
// to the refresh in OnEndEditing and to the commit on losing focus. Grid rows and columns count
// from 1, with 0 for the headers; widths are kept for columns 0 to 10.
constexpr int kManagedColumns = 11;
// A view class that makes no data for its grid.
constexpr LONG kNoGridData = static_cast<LONG>(0xE0000B08);

} // namespace

// --- test aids

namespace
{

// Joins the cells with tabs and ends each row with a line feed. Both loops start at 0 and include
// the last index, so a grid of 2 rows and 3 columns gives 3 lines of 4 cells, headers included.
template <typename CellText> CString PdGridCellsText(const CZelGrid& grid, CellText cellText)
{
    CString text;
    for (int r = 0; r <= grid.GetRowCount(); ++r)
    {
        for (int c = 0; c <= grid.GetColCount(); ++c)
        {
            if (c > 0)
                text += "\t";
            text += cellText(r, c);
        }
        text += "\n";
    }
    return text;
}

} // namespace

// The first match decides, so the order of the tests is the ranking: flags 10 (2 and 8) give 4,
// not 5. The text colour outranks the flags, and flag 1 ends the search even when its mark is
// neither 20 nor 21.
char PdGridStyleCode(const CZelGridStyle& style)
{
    const DWORD flags = style.userFlags.value_or(0);
    if (style.textColor && *style.textColor == PdColor::GetColor(19))
        return '1';
    if (flags & 1)
    {
        // The marking colour's named index travels in the flags' high word.
        const int mark = static_cast<int>(flags >> 16);
        // For flags 0x00140001 the high word is 20, which gives 2; 0x00150001 gives 3.
        return mark == 20 ? '2' : mark == 21 ? '3' : '0';
    }
    if (flags & 2)
        return '4';
    if (flags & 8)
        return '5';
    if (flags & 4)
        return '6';
    if (flags & 16)
        return '7';
    if (flags & 32)
        return '8';
    return '0';
}

// The text is returned even when the clipboard refused it, so the result does not tell whether the
// copy worked.
CString PdGridCopyValuesToClipboard(const CZelGrid& grid)
{
    const CString text = PdGridCellsText(grid, [&](int r, int c) { return grid.GetValueRowCol(r, c); });
    PdGridPutTextOnClipboard(text);
    return text;
}

// Lays out one code character per cell in the same pattern of tabs and lines as the copied values,
// so the two texts can be compared cell by cell.
CString PdGridCopyStylesToClipboard(const CZelGrid& grid)
{
    const CString text = PdGridCellsText(grid, [&](int r, int c)
                                         { return CString(PdGridStyleCode(grid.ComposeStyle(r, c, FALSE)), 1); });
    PdGridPutTextOnClipboard(text);
    return text;
}

BOOL PdGridPutTextOnClipboard(const CString& text)
{
    if (!QApplication::clipboard())
    {
        AfxMessageBox(CString("Cannot open the Clipboard"), MB_OK);
        return FALSE;
    }
    if (!ZelSetClipboardText(text))
    {
        AfxMessageBox(CString("Unable to set Clipboard data"), MB_OK);
        return FALSE;
    }
    return TRUE;
}

// --- PdGridCore

BOOL PdGridCore::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    return m_pView->OnGridKey(nChar, nFlags);
}

void PdGridCore::OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style)
{
    m_pView->OnDrawCellMarks(pDC, nRow, nCol, textRect, style);
}

void PdGridCore::OnEditorCreated(int nRow, int nCol, QWidget* pEditor)
{
    m_pView->OnEditorCreated(nRow, nCol, pEditor);
}

// Refuses the edit when there is no data or the cell is not editable. m_bModified marks the data
// as being edited until OnEndEditing or a move to another cell clears it.
BOOL PdGridCore::OnStartEditing(int nRow, int nCol)
{
    PdGridData* data = m_pView->m_pData.get();
    if (!data || !data->IsCellEditable(nRow, nCol))
        return FALSE;
    data->m_bModified = 1;
    return TRUE;
}

void PdGridCore::OnEndEditing(int nRow, int nCol)
{
    if (PdGridData* data = m_pView->m_pData.get())
        data->m_bModified = 0;
    if (m_pView->m_bCellChanged)
    {
        // Cleared before the hint, so that an edit ending during the refresh does not start a
        // second one.
        m_pView->m_bCellChanged = 0;
        m_pView->OnDocumentHint(PD_HINT_REFRESH);
    }
    RedrawRowCol(nRow, 0);
}

void PdGridCore::OnCurrentCellChanged(int nRow, int nCol)
{
    if (PdGridData* data = m_pView->m_pData.get())
        data->m_bModified = 0;
    m_pView->ShowCellPosition(nRow, nCol);
}

void PdGridCore::OnHeaderClick(int nCol, BOOL bRight)
{
    m_pView->OnHeaderClick(nCol, bRight);
}

void PdGridCore::OnColWidthDragged(int nCol, int nWidth)
{
    // The dragged width is saved first because FitColumns starts from the saved widths. While a
    // fit is running, no other one is started from here.
    m_pView->SaveColumnWidths(nCol, nWidth);
    if (!m_pView->IsFitting())
        m_pView->FitColumns();
}

void PdGridCore::OnTextNotInCodePage(int nRow, int nCol)
{
    // The message the project gives for such a name wherever it is typed.
    PdGetEditorHost().ReportError(IDS_PD_EDITOR_GENERAL, SC_NAME_NOT_IN_CODE_PAGE);
}

BOOL PdGridView::ClipboardTextFitsCodePage()
{
    // The misfit is reported here, so a caller has only to give up the paste.
    if (ZelClipboardTextFitsCodePage())
        return TRUE;
    PdGetEditorHost().ReportError(IDS_PD_EDITOR_GENERAL, SC_NAME_NOT_IN_CODE_PAGE);
    return FALSE;
}

void PdGridCore::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // Asked for from the keyboard, the menu shows at the current cell.
    CPoint cell(0, 0);
    int row = 0;
    int col = 0;
    // Without a current cell the point stays (0, 0). Otherwise it is the cell's middle: a cell
    // from 100 to 180 across and 40 to 60 down gives (140, 50).
    if (GetCurrentCell(row, col))
    {
        const CRect rect = CalcRectFromRowCol(row, col);
        cell = CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    const CPoint at = PdContextMenuPoint(this, point, cell);
    m_pView->ShowContextMenu(at.x, at.y);
}

void PdGridCore::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    m_pView->OnViewSetFocus(pOldWnd);
}

void PdGridCore::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    m_pView->OnViewKillFocus(pNewWnd);
}

// --- PdGridView

PdGridView::PdGridView() : m_grid(this)
{
    OnCommand(ID_PD_RENAME,
              [this]
              {
                  if (PdTabManager* manager = PdTabManager::FromPane(this))
                  {
                      int active = 0;
                      manager->GetActiveTab(active);
                      if (manager->CanRenameTab(active))
                          manager->RenameActiveTab();
                  }
              });
    OnUpdateCommandUI(ID_PD_RENAME,
                      [this](CCmdUI* ui)
                      {
                          PdTabManager* manager = PdTabManager::FromPane(this);
                          int active = 0;
                          if (manager)
                              manager->GetActiveTab(active);
                          ui->Enable(manager && manager->CanRenameTab(active));
                      });
    // Find (57636) and Replace (57641) route on to the main frame, which opens its page.
    OnCommand(ID_PD_NEXT_TAB,
              [this]
              {
                  if (PdTabManager* manager = PdTabManager::FromPane(this))
                      manager->NextTab();
                  OnDocumentHint(PD_HINT_REFIT);
              });
    OnCommand(ID_PD_PREV_TAB,
              [this]
              {
                  if (PdTabManager* manager = PdTabManager::FromPane(this))
                      manager->PreviousTab();
                  OnDocumentHint(PD_HINT_REFIT);
              });
    OnCommand(ID_PD_SELECT_ALL,
              [this]
              {
                  // An empty grid has no cell (1, 1) to make current.
                  if (m_grid.GetRowCount() == 0)
                      return;
                  m_grid.SetCurrentCell(1, 1);
                  m_grid.SelectRange({1, 1, m_grid.GetRowCount(), m_grid.GetColCount()});
              });
    OnCommand(ID_PD_DELETE_SELECTION, [this] { DeleteSelection(); });
    OnCommand(ID_PD_REFRESH, [this] { OnDocumentHint(PD_HINT_REFRESH); });
    auto copyAid = [this](BOOL bStyles)
    {
        // The two test copies work only while the TestingClipboard setting is nonzero; otherwise
        // the user just hears a beep.
        if (!PdGetEditorHost().ReadInt(0, "TestingClipboard", 0))
        {
            QApplication::beep();
            return;
        }
        CWaitCursor wait;
        if (bStyles)
            PdGridCopyStylesToClipboard(m_grid);
        else
            PdGridCopyValuesToClipboard(m_grid);
    };
    OnCommand(ID_PD_COPY_VALUES, [copyAid] { copyAid(FALSE); });
    OnCommand(ID_PD_COPY_STYLES, [copyAid] { copyAid(TRUE); });
    OnMessage(WM_PD_VIEW_REFIT,
              [this](WPARAM, LPARAM)
              {
                  OnDocumentHint(PD_HINT_REFIT);
                  return LRESULT(0);
              });
    OnMessage(WM_PD_VIEW_FIT_COLUMNS,
              [this](WPARAM, LPARAM)
              {
                  FitColumns();
                  return LRESULT(0);
              });
    OnMessage(WM_INITIALUPDATE,
              [this](WPARAM, LPARAM)
              {
                  OnInitialUpdate();
                  return LRESULT(0);
              });
}

PdGridView::~PdGridView()
{
    // The grid holds a plain pointer to m_pData and the drop target is registered on the grid, so
    // both ties are cut before the members are destroyed.
    m_DropTarget.Revoke();
    m_grid.SetCellData(nullptr);
}

QWidget* PdGridView::CreateWidget(QWidget* pParent)
{
    auto* container = new QWidget(pParent);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    // The 100 by 100 size is only a start; the layout stretches the grid over the container.
    m_grid.Create(container, CRect(0, 0, 100, 100), 0xE901);
    layout->addWidget(m_grid.GetWidget());
    return container;
}

void PdGridView::OnSize(UINT nType, int cx, int cy) {}

PERulerCtrl* PdGridView::GetRuler()
{
    // A ruler set on the view wins over the frame's; with neither the result is null, and the
    // column fitting then does nothing.
    if (m_pRuler)
        return m_pRuler;
    if (auto* frame = dynamic_cast<PdChildFrame*>(GetParentFrame()); frame && frame->m_Ruler.GetWidget())
        return &frame->m_Ruler;
    return nullptr;
}

void PdGridView::OnInitialUpdate()
{
    // A second call is ignored, so the data, the controls and the drop target are set up once.
    if (m_bInitialized)
        return;
    CreateGridData();
    // Missing data is reported, but the set-up goes on with a null pointer, so later code has to
    // test m_pData before using it.
    if (!m_pData)
        PdGetEditorHost().ReportError(IDS_PD_EDITOR_GENERAL, kNoGridData);
    m_grid.SetCellData(m_pData.get());
    if (QTableView* view = m_grid.GetView())
    {
        // One rectangle at a time can be selected; GetSelectedRows relies on this when it reads a
        // single range.
        view->setSelectionMode(QAbstractItemView::ContiguousSelection);
        view->verticalHeader()->setDefaultSectionSize(20);
    }
    m_grid.SetColCount(GetColumnCount());
    m_grid.SetRowCount(1);
    RegisterCellControls();
    m_DropTarget.Register(&m_grid);
    m_bInitialized = 1;
    OnDocumentHint(PD_HINT_FONTS);
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurrentCell(1, 1);
}

// The grid takes ownership of the controls. A cell picks one by the number in its style's control
// value.
void PdGridView::RegisterCellControls()
{
    m_grid.RegisterControl(PD_CTRL_LIST, std::make_unique<PdListControl>());
    m_grid.RegisterControl(PD_CTRL_ICON_EDIT, std::make_unique<PdIconEditControl>());
    m_grid.RegisterControl(PD_CTRL_AUTOCOMPLETE, std::make_unique<PdAutoCompletetionEditControl>());
}

void PdGridView::ApplyFonts()
{
    CZelGridStyle standard;
    // An index of 0 or less keeps the font as it is.
    if (const int index = GetCellFontIndex(); index > 0)
    {
        LOGFONT lf = PdFont::GetLogFont(index);
        m_grid.StandardStyle().font = lf;
    }
    if (const int index = GetHeaderFontIndex(); index > 0)
    {
        if (QTableView* view = m_grid.GetView())
        {
            LOGFONT lf = PdFont::GetLogFont(index);
            CFont font;
            font.CreateFontIndirect(&lf);
            view->horizontalHeader()->setFont(font.GetQFont());
            view->verticalHeader()->setFont(font.GetQFont());
        }
    }
}

void PdGridView::RefreshCurrentRowColors()
{
    m_grid.SetCurrentRowColors(PdColor::GetColor(GetCurrentRowFillColorIndex()),
                               PdColor::GetColor(GetCurrentRowTextColorIndex()));
}

BOOL PdGridView::OnDocumentHint(LPARAM lHint)
{
    PdView::OnDocumentHint(lHint);
    switch (lHint)
    {
    case PD_HINT_REFIT:
    case PD_HINT_RELOAD:
        FitColumns();
        break;
    case PD_HINT_FONTS:
        ApplyFonts();
        RefreshCurrentRowColors();
        FitColumns();
        break;
    // Here the work of the base class is all there is: no fit and no repaint follow.
    case PD_HINT_ROWCOUNT:
        return TRUE;
    default:
        break;
    }
    m_grid.Redraw();
    if (QTableView* view = m_grid.GetView())
        view->viewport()->update();
    return TRUE;
}

void PdGridView::StorePendingEdit()
{
    if (!m_grid.IsActiveEditing())
        return;
    int row = 0, col = 0;
    // The cell is noted first because ending the edit can refresh the view and move the current
    // cell; afterwards it is put back.
    m_grid.GetCurrentCell(row, col);
    m_grid.EndEditing(TRUE);
    if (row > 0)
        m_grid.SetCurrentCell(row, col);
}

void PdGridView::CommitEdit()
{
    QWidget* w = GetWidget();
    if (!w || !w->isVisible())
        return;
    StorePendingEdit();
}

void PdGridView::MakeFindTarget()
{
    PdGetEditorHost().SetFindTarget(this, GetFindKind());
}

BOOL PdGridView::GetSelectedRows(int& nFirst, int& nLast)
{
    QTableView* view = m_grid.GetView();
    if (!view || !view->selectionModel()->hasSelection())
        return FALSE;
    CZelGridRange range = m_grid.GetSelection();
    // A single cell does not count as a selection of rows. The result counts from 0: grid rows 3
    // to 5 give 2 and 4.
    if (!range.IsValid() || (range.top == range.bottom && range.left == range.right))
        return FALSE;
    nFirst = static_cast<WORD>(range.top - 1);
    nLast = static_cast<WORD>(range.bottom - 1);
    return TRUE;
}

BOOL PdGridView::GetAllRows(int& nFirst, int& nLast)
{
    // With no rows nLast is -1, so a loop from nFirst to nLast does nothing.
    nFirst = 0;
    nLast = m_grid.GetRowCount() - 1;
    return TRUE;
}

BOOL PdGridView::GetFindText(CString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor());
    if (!edit)
        return FALSE;
    text = ZelCString(edit->hasSelectedText() ? edit->selectedText() : edit->text());
    return TRUE;
}

void PdGridView::EndPrinting()
{
    // An empty page table makes the next OnPrint work out the pages again.
    m_PageFirstRows.clear();
    m_PageLastRows.clear();
}

void PdGridView::OnActivateView(BOOL bActivate)
{
    if (!bActivate)
        return;
    // The ruler can belong to the frame, so the view that becomes active has to set its own offset
    // on it.
    if (PERulerCtrl* ruler = GetRuler())
    {
        ruler->SetHorzOffset(GetRulerOffset());
        ruler->Invalidate();
    }
    OnDocumentHint(PD_HINT_REFRESH);
}

void PdGridView::SelectCell(int nRow, int nCol)
{
    m_grid.ClearSelection();
    m_grid.SetCurrentCell(nRow, nCol);
    // The model counts from 0 and the grid from 1: cell (3, 2) is the model's index (2, 1).
    if (QTableView* view = m_grid.GetView())
        view->scrollTo(m_grid.GetModel()->index(nRow - 1, nCol - 1));
    m_grid.SelectRange(CZelGridRange::Cell(nRow, nCol));
    m_grid.Redraw();
}

// --- column widths

std::vector<int> PdGridView::LoadColumnWidths()
{
    std::vector<int> widths(kManagedColumns);
    const int key = GetColumnWidthKey();
    PdEditorHost& host = PdGetEditorHost();
    for (int c = 0; c < kManagedColumns; ++c)
    {
        const int def = GetDefaultColumnWidth(c);
        int width = def;
        // Key 8 has no stored widths, and the print preview works from the defaults.
        if (key != 8 && !host.IsInPrintPreview())
        {
            CString name;
            name.Format("Col%dWidth", c);
            width = host.ReadInt(PdColumnWidthKeyOfKind(key), name, def);
        }
        widths[static_cast<std::size_t>(c)] = std::max(width, GetMinColumnWidth(c));
    }
    return widths;
}

void PdGridView::ApplyColumnWidths(const std::vector<int>& widths)
{
    // Marks the width changes below as the program's own, so that OnColWidthDragged does not
    // answer them with another fit.
    m_bFitting = TRUE;
    const int cols = std::min(m_grid.GetColCount(), kManagedColumns - 1);
    // Column 0 is the vertical header, so its width is set there and not through SetColWidth.
    if (QTableView* view = m_grid.GetView())
        view->verticalHeader()->setFixedWidth(std::max(widths[0], GetMinColumnWidth(0)));
    for (int c = 1; c <= cols; ++c)
        m_grid.SetColWidth(c, std::max(widths[static_cast<std::size_t>(c)], GetMinColumnWidth(c)));
    m_bFitting = FALSE;
    m_grid.Redraw();
}

namespace
{

void StoreWidths(int nKey, const std::vector<int>& widths)
{
    if (nKey == 8)
        return;
    for (int c = 0; c < kManagedColumns; ++c)
    {
        CString name;
        name.Format("Col%dWidth", c);
        PdGetEditorHost().WriteInt(PdColumnWidthKeyOfKind(nKey), name, widths[static_cast<std::size_t>(c)]);
    }
}

} // namespace

void PdGridView::FitColumns()
{
    if (UseEqualColumnWidths())
        EqualizeColumns();
    else
        FitColumnsToPage();
}

// Shrinks the columns from the right until they fit the page, then gives leftover room to the last
// visible one. With widths 50, 200, 300, minimums of 25 and a page of 250, the excess is 300:
// column 2 drops to 25, which leaves 25 over, and column 1 drops to 175.
void PdGridView::FitColumnsToPage()
{
    PERulerCtrl* ruler = GetRuler();
    const int key = GetColumnWidthKey();
    if (!ruler || key == 8)
        return;
    const int page = ruler->GetPageWidth();
    const ZelRegistryWriteBatch batch; // the fitted widths in one save
    std::vector<int> widths = LoadColumnWidths();
    const int cols = std::min(m_grid.GetColCount(), kManagedColumns - 1);
    // The header always counts; hidden columns keep their width but take no room.
    auto visible = [&](int c) { return c == 0 || !m_grid.IsColHidden(c); };
    auto sum = [&]
    {
        int s = 0;
        for (int c = 0; c <= cols; ++c)
            if (visible(c))
                s += std::max(widths[static_cast<std::size_t>(c)], GetMinColumnWidth(c));
        return s;
    };
    if (page > 0)
    {
        int excess = sum() - page;
        while (excess > 0)
        {
            BOOL changed = FALSE;
            for (int c = cols; c >= 0 && excess > 0; --c)
            {
                if (!visible(c))
                    continue;
                int& w = widths[static_cast<std::size_t>(c)];
                const int lowered = std::max(GetMinColumnWidth(c), w - excess);
                if (lowered != w)
                {
                    w = lowered;
                    changed = TRUE;
                }
                excess = sum() - page;
            }
            // When a whole pass changes nothing, each visible column is at its minimum and the
            // page stays exceeded; without this stop the loop would not end.
            if (!changed)
                break;
        }
        const int total = sum();
        if (total < page)
        {
            int last = cols;
            while (last > 0 && !visible(last))
                --last;
            // The columns then fill the page exactly: a total of 350 on a page of 400 adds 50. If
            // all data columns are hidden, the header takes it.
            widths[static_cast<std::size_t>(last)] += page - total;
        }
    }
    StoreWidths(key, widths);
    ApplyColumnWidths(widths);
}

// Gives the data columns one common width and the rounding rest to the header. For a page of 750,
// 4 columns and a header of 60, each column gets 690 / 4 = 172 and the header 750 - 688 = 62.
void PdGridView::EqualizeColumns()
{
    PERulerCtrl* ruler = GetRuler();
    if (!ruler)
        return;
    const int page = ruler->GetPageWidth();
    const int n = std::max(1, m_grid.GetColCount());
    std::vector<int> widths = LoadColumnWidths();
    // Leaves at least 25 for each data column when the stored header is too wide for the page.
    int col0 = std::min(widths[0], page - 25 * n);
    const int data = std::max(25, (page - col0) / n);
    for (int c = 1; c < kManagedColumns; ++c)
        widths[static_cast<std::size_t>(c)] = data;
    widths[0] = std::max(25, page - data * n);
    StoreWidths(GetColumnWidthKey(), widths);
    ApplyColumnWidths(widths);
}

void PdGridView::SaveColumnWidths(int nCol, int nWidth)
{
    // Starting from the loaded widths keeps the values of columns this grid does not have.
    std::vector<int> widths = LoadColumnWidths();
    QTableView* view = m_grid.GetView();
    if (view)
        widths[0] = view->verticalHeader()->width();
    for (int c = 1; c <= std::min(m_grid.GetColCount(), kManagedColumns - 1); ++c)
        widths[static_cast<std::size_t>(c)] = m_grid.GetColWidth(c);
    // The reported width goes in last, so it counts even if the grid still gives the old one.
    if (nCol >= 0 && nCol < kManagedColumns)
        widths[static_cast<std::size_t>(nCol)] = nWidth;
    StoreWidths(GetColumnWidthKey(), widths);
}

// --- keys, mouse, focus

BOOL PdGridView::OnGridKey(UINT nChar, UINT nFlags)
{
    // TRUE means the key is used up; FALSE leaves it to the grid. Keys with Ctrl or Shift are left
    // alone, so the grid can use them for extending a selection.
    if (nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT))
        return FALSE;
    int row = 0, col = 0;
    m_grid.GetCurrentCell(row, col);
    auto firstVisible = [&]
    {
        for (int c = 1; c <= m_grid.GetColCount(); ++c)
            if (!m_grid.IsColHidden(c))
                return c;
        return 1;
    };
    auto lastVisible = [&]
    {
        for (int c = m_grid.GetColCount(); c >= 1; --c)
            if (!m_grid.IsColHidden(c))
                return c;
        return 1;
    };
    // In an open editor these keys move the caret or delete text, so they must not change the cell
    // or clear the selected cells.
    if (m_grid.IsActiveEditing() &&
        (nChar == VK_HOME || nChar == VK_END || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_DELETE))
        return FALSE;
    switch (nChar)
    {
    case VK_END:
        if (row > 0)
            SelectCell(row, lastVisible());
        return TRUE;
    case VK_HOME:
        if (row > 0)
            SelectCell(row, firstVisible());
        return TRUE;
    case VK_DELETE:
        DeleteSelection();
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        // The open edit is stored before the grid moves the current cell; returning FALSE then
        // lets it make the move.
        StorePendingEdit();
        m_grid.ClearSelection();
        return FALSE;
    case VK_LEFT:
    case VK_RIGHT:
        m_grid.ClearSelection();
        return FALSE;
    case VK_F2:
        if (m_pData && row > 0 && m_pData->IsCellEditable(row, col))
            m_grid.StartEditing();
        return TRUE;
    default:
        return FALSE;
    }
}

void PdGridView::OnHeaderClick(int nCol, BOOL bRight) {}

void PdGridView::OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) {}

namespace
{

// Keys typed into a cell editor that move between cells reach the view's key handling first,
// as they do when the grid itself has the focus.
class PdEditorKeyFilter final : public QObject
{
public:
    PdEditorKeyFilter(PdGridView* pView, QObject* parent) : QObject(parent), m_pView(pView) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The item view installs its delegate's filter on the editor after the editor is
        // made, and that filter would take Tab and Enter first (moving to the next column
        // of the model): once the editor shows, this filter moves in front of it.
        if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn)
        {
            watched->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        UINT vk = 0;
        switch (e->key())
        {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            vk = VK_TAB;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            vk = VK_RETURN;
            break;
        case Qt::Key_Up:
            vk = VK_UP;
            break;
        case Qt::Key_Down:
            vk = VK_DOWN;
            break;
        default:
            return false;
        }
        UINT flags = 0;
        if (e->modifiers() & Qt::ControlModifier)
            flags |= ZEL_KEY_CTRL;
        // Qt reports Shift+Tab as its own key, Backtab, which becomes VK_TAB with the Shift flag.
        if ((e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab)
            flags |= ZEL_KEY_SHIFT;
        BOOL consumed = FALSE;
        // A local copy, because handling the key can close the editor and delete this filter with
        // it.
        PdGridView* view = m_pView;
        ZelGuard([&] { consumed = view->OnGridKey(vk, flags); });
        if (consumed)
            return true;
        if (vk == VK_UP || vk == VK_DOWN)
        {
            // The edit is stored and the grid moves the current cell as without an editor.
            QTableView* table = view->GetGrid().GetView();
            // The key is sent afresh to the table, and true keeps the editor from handling it too.
            QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers());
            if (table)
                QCoreApplication::sendEvent(table, &copy);
            return true;
        }
        return false;
    }

private:
    PdGridView* m_pView;
};

} // namespace

// The key filter belongs to the editor and goes away with it. m_bCellChanged is set by the user's
// own typing or choosing only, since textEdited and activated stay silent when a program sets the
// value.
void PdGridView::OnEditorCreated(int nRow, int nCol, QWidget* pEditor)
{
    pEditor->installEventFilter(new PdEditorKeyFilter(this, pEditor));
    if (const int limit = GetCellTextLimit(nCol); limit > 0)
        if (auto* edit = qobject_cast<QLineEdit*>(pEditor))
            edit->setMaxLength(limit);
    if (auto* edit = qobject_cast<QLineEdit*>(pEditor))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_bCellChanged = 1; });
    if (auto* combo = qobject_cast<QComboBox*>(pEditor))
        QObject::connect(combo, &QComboBox::activated, combo, [this] { m_bCellChanged = 1; });
    // An edit cell selects its whole text when it opens.
    if (auto* edit = qobject_cast<QLineEdit*>(pEditor))
        edit->selectAll();
}

void PdGridView::OnViewSetFocus(CWnd* pOldWnd)
{
    MakeFindTarget();
}

void PdGridView::OnViewKillFocus(CWnd* pNewWnd)
{
    // Focus that goes into a cell editor stays inside the view.
    QWidget* next = QApplication::focusWidget();
    if (next && GetWidget() && GetWidget()->isAncestorOf(next))
        return;
    // Only a changed cell is committed here; an editor left untouched stays as it is.
    if (m_bCellChanged)
        CommitEdit();
}

void PdGridView::ShowContextMenu(int x, int y)
{
    const UINT id = GetContextMenuId();
    if (id == 0)
        return;
    CMenu menu;
    if (!PdLoadEditorMenu(id, menu))
        return;
    // Loading and saving a symbol table's binary file, and a chart's status properties, are
    // service commands: they show only while their debug switch is on.
    PdEditorHost& host = PdGetEditorHost();
    if (!host.ReadDebugSwitch("SaveSymbolTable"))
    {
        for (UINT item : {3494u, 3495u})
            menu.RemoveMenu(item, MF_BYCOMMAND);
    }
    if (!host.ReadDebugSwitch("DebugProperties"))
        menu.RemoveMenu(40233u, MF_BYCOMMAND);
    // The same owner answers for the items' states and gets the chosen command; without a parent
    // frame that is the view.
    CWnd* owner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
    PdUpdateMenuItems(menu, owner);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner);
}

void PdGridView::ShowCellPosition(int nRow, int nCol)
{
    PdEditorHost& host = PdGetEditorHost();
    host.SetPaneText(355, CString());
    CString text;
    text.Format("%s %d, %s %d", PdEditorText(10985).GetString(), nRow, PdEditorText(10986).GetString(),
                GetDisplayColumn(nCol));
    host.SetPaneText(356, text);
}

// --- printing

BOOL PdGridView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return TRUE;
}

// Gives the height of the tallest printed cell plus 2. Row 0 measures the header.
int PdGridView::MeasurePrintRow(CDC* pDC, int nRow, const std::vector<int>& widths)
{
    QFontMetrics fm(pDC->GetQFont());
    int height = fm.height();
    for (int c = 1; c <= std::min(m_grid.GetColCount(), kManagedColumns - 1); ++c)
    {
        if (m_grid.IsColHidden(c))
            continue;
        CString text = m_grid.GetValueRowCol(nRow, c);
        text.TrimLeft();
        if (text.IsEmpty())
            text = GetEmptyCellPrintText(c);
        // The 4 are the margins of 2 on each side that PrintRow leaves; the lower bound of 1 keeps
        // the wrapping rectangle from becoming empty.
        const int w = std::max(1, widths[static_cast<std::size_t>(c)] - 4);
        QRect r = fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, ZelQString(text));
        int h = r.height();
        // Turns the height into a number of lines and spaces them 3 wider: a text 45 high in a
        // font 15 high is 3 lines, so 3 * 18 = 54.
        if (UsesPrintLineSpacing())
            h = std::max(1, r.height() / std::max(1, fm.height())) * (fm.height() + 3);
        height = std::max(height, h);
    }
    return height + 2;
}

// Fills m_PageFirstRows and m_PageLastRows with the first and last row of each page and returns
// the number of pages. With a page height of 100, a header of 20 and rows of 30, two rows fit, so
// 5 rows give pages 1-2, 3-4 and 5-5.
int PdGridView::PaginateForPrint(CDC* pDC, const CRect& rect, const PdPrintOptions& options)
{
    SetPrintPageRect(rect, 96);
    BeginPrintArea(pDC, PD_PRINT_BODY);
    EndPrinting();
    FitColumns();
    std::vector<int> widths = LoadColumnWidths();
    // -1 stands for an open end: from row 1, or up to the last row.
    const int first = options.m_nFirstRow == -1 ? 1 : options.m_nFirstRow;
    const int last = options.m_nLastRow == -1 ? m_grid.GetRowCount() : options.m_nLastRow;
    const int pageHeight = GetPrintAreaRect(PD_PRINT_BODY).Height();
    const int header = MeasurePrintRow(pDC, 0, widths);
    int row = first;
    int currentRow = 0, currentCol = 0;
    m_grid.GetCurrentCell(currentRow, currentCol);
    while (row <= last)
    {
        int used = header;
        const int pageFirst = row;
        while (row <= last)
        {
            const int h = MeasurePrintRow(pDC, row, widths);
            // A page takes its first row even if that is too tall; otherwise row would never
            // advance and the loop would not end.
            if (used + h > pageHeight && row > pageFirst)
                break;
            used += h;
            ++row;
        }
        m_PageFirstRows.push_back(pageFirst);
        m_PageLastRows.push_back(row - 1);
        if (currentRow >= pageFirst && currentRow <= row - 1)
            SetPageOffset(static_cast<int>(m_PageFirstRows.size()) - 1);
    }
    // Without rows there is still one page; its range 1 to 0 prints the header alone.
    if (m_PageFirstRows.empty())
    {
        m_PageFirstRows.push_back(1);
        m_PageLastRows.push_back(0);
    }
    EndPrintArea(pDC);
    return static_cast<int>(m_PageFirstRows.size());
}

void PdGridView::PrintRow(CDC* pDC, int nRow, int top, int height, const std::vector<int>& widths, BOOL bHeader)
{
    int x = 0;
    const BOOL color = IsPrintInColor();
    for (int c = 1; c <= std::min(m_grid.GetColCount(), kManagedColumns - 1); ++c)
    {
        if (m_grid.IsColHidden(c))
            continue;
        const int w = widths[static_cast<std::size_t>(c)];
        const CZelGridStyle style = m_grid.ComposeStyle(nRow, c, FALSE);
        CString text = m_grid.GetValueRowCol(nRow, c);
        text.TrimLeft();
        if (text.IsEmpty() && !bHeader)
            text = GetEmptyCellPrintText(c);
        const COLORREF black = PdColor::GetColor(272);
        // A cell's own colour is used only when printing in colour; in all other cases the text
        // takes colour 272.
        pDC->SetTextColor(color && style.textColor ? *style.textColor : black);
        const DWORD flags = style.userFlags.value_or(0);
        int textLeft = x + 2;
        if (flags & (16 | 32))
        {
            // The overlap and unused indicators print as a small mark at the cell's left.
            CRect mark(x + 2, top + 2, x + 12, top + 12);
            pDC->Draw3dRect(mark, black, black);
            pDC->TextOut(mark.left + 2, mark.top - 1, (flags & 16) ? CString("=") : CString("?"));
            textLeft += 16;
        }
        CRect r(textLeft, top + 1, x + w - 2, top + height);
        pDC->DrawText(text, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        x += w;
    }
    CPen pen(PS_SOLID, 1, PdColor::GetColor(272));
    CPen* old = pDC->SelectObject(&pen);
    // Each row draws only its lower line, so the header adds the upper edge of the table. x now
    // holds the summed width of the printed columns.
    if (bHeader)
    {
        pDC->MoveTo(0, top);
        pDC->LineTo(x, top);
    }
    pDC->MoveTo(0, top + height - 1);
    pDC->LineTo(x, top + height - 1);
    // The old pen goes back before pen is destroyed, so the device context does not keep a dead
    // one.
    pDC->SelectObject(old);
}

void PdGridView::PrintPageBody(CDC* pDC, CPrintInfo* pInfo)
{
    // Pages count from 1 in CPrintInfo and from 0 in the tables; a page outside them prints
    // nothing.
    const int page = pInfo ? static_cast<int>(pInfo->m_nCurPage) - 1 : 0;
    if (page < 0 || page >= static_cast<int>(m_PageFirstRows.size()))
        return;
    std::vector<int> widths = LoadColumnWidths();
    pDC->SetBkMode(TRANSPARENT);
    int top = 0;
    const int header = MeasurePrintRow(pDC, 0, widths);
    PrintRow(pDC, 0, top, header, widths, TRUE);
    top += header;
    for (int r = m_PageFirstRows[static_cast<std::size_t>(page)]; r <= m_PageLastRows[static_cast<std::size_t>(page)];
         ++r)
    {
        // The heights are measured again here, so the widths must still be those used for the
        // pagination or the rows no longer match the page.
        const int h = MeasurePrintRow(pDC, r, widths);
        PrintRow(pDC, r, top, h, widths, FALSE);
        top += h;
    }
}

void PdGridView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    SetPrintPageRect(pInfo->m_rectDraw, pInfo->m_nDpiY);
    // The page table is built on first use and then kept for the following pages until EndPrinting
    // empties it.
    if (m_PageFirstRows.empty())
    {
        PdPrintOptions options;
        PaginateForPrint(pDC, pInfo->m_rectDraw, options);
    }
    PrintPageAreas(pDC, pInfo);
}

// --- drops on the cells

DROPEFFECT PdGridDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    return m_pView->OnCellDragEnter(pDataObject, point);
}

DROPEFFECT PdGridDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    return m_pView->OnCellDragOver(pDataObject, point);
}

void PdGridDropTarget::OnDragLeave(CWnd*)
{
    m_pView->OnCellDragLeave();
}

BOOL PdGridDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    return m_pView->OnCellDrop(pDataObject, point);
}

DROPEFFECT PdGridView::OnCellDragEnter(COleDataObject* pDataObject, CPoint point)
{
    m_bDragOver = 1;
    // The frame under the pointer comes to the front with the view focused.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame()); child && child->m_pMDIFrame)
        child->m_pMDIFrame->MDIActivate(child);
    m_grid.SetFocus();
    return OnCellDragOver(pDataObject, point);
}

DROPEFFECT PdGridView::OnCellDragOver(COleDataObject* pDataObject, CPoint point)
{
    // Text from another program could carry anything: only the program's own drags count.
    if (!pDataObject || !pDataObject->IsFromThisProcess() || !pDataObject->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    int row = 0;
    int col = 0;
    if (!m_grid.HitTest(point, row, col) || row < 1 || col < 1)
        return DROPEFFECT_NONE;
    // The current cell follows the pointer, which shows where the text would go, even over cells
    // that then refuse it.
    if (!m_grid.IsCurrentCell(row, col))
        m_grid.SetCurrentCell(row, col);
    if (!m_pData || !m_pData->IsCellEditable(row, col))
        return DROPEFFECT_NONE;
    const CZelGridStyle style = m_grid.ComposeStyle(row, col, FALSE);
    // Cells without a control count as static; those edited with a combo box refuse dropped text.
    if (m_grid.EditKindOf(style.control.value_or(GX_IDS_CTRL_STATIC)) == GX_IDS_CTRL_COMBOBOX)
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

void PdGridView::OnCellDragLeave()
{
    m_bDragOver = 0;
}

BOOL PdGridView::OnCellDrop(COleDataObject* pDataObject, CPoint point)
{
    m_bDragOver = 0;
    // The same tests run again at the drop point, and their success also means that HitTest below
    // finds a cell.
    if (OnCellDragOver(pDataObject, point) == DROPEFFECT_NONE)
        return FALSE;
    int row = 0;
    int col = 0;
    m_grid.HitTest(point, row, col);
    const BOOL stored = m_grid.SetValueRange(CZelGridRange::Cell(row, col), pDataObject->GetText(), TRUE);
    OnDocumentHint(PD_HINT_REFRESH);
    return stored;
}
