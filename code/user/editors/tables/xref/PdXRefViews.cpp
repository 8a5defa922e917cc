// The cross reference list and the usage maps.
#include <TableEditors/xref/PdXRefViews.h>

#include <TableEditors/shell/PdTableShell.h>

#include <EditorFramework/PdEditorIds.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QTableView>

namespace
{
constexpr UINT kXRefGoToLocation = 0x8045;

CString XRefViewText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}
} // namespace

// --- PdXRefViewBase

PdXRefViewBase::PdXRefViewBase()
{
    // The cross reference is never edited here.
    for (UINT id : {ID_PD_EDIT_UNDO, ID_PD_EDIT_CUT, ID_PD_EDIT_COPY, ID_PD_EDIT_PASTE})
    {
        OnCommand(id, [] {});
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
    }
}

PdXRefViewBase::~PdXRefViewBase() = default;

void PdXRefViewBase::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    PdGridView::OnInitialUpdate();
    if (QTableView* view = m_grid.GetView())
    {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QObject::connect(view, &QAbstractItemView::doubleClicked, view,
                         [this](const QModelIndex& index) { OnEnter(index.row() + 1, index.column() + 1); });
        m_pNotice = new QLabel(view->viewport());
        m_pNotice->setAlignment(Qt::AlignCenter);
        m_pNotice->setText(ZelQString(XRefViewText(11034)));
        m_pNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    OnDocumentHint(1);
}

BOOL PdXRefViewBase::OnGridKey(UINT nChar, UINT nFlags)
{
    if (nChar == VK_DELETE)
        return TRUE;
    if (nChar == VK_RETURN && !(nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT)))
    {
        int row = 0;
        int col = 0;
        if (m_grid.GetCurrentCell(row, col))
            OnEnter(row, col);
        return TRUE;
    }
    return PdGridView::OnGridKey(nChar, nFlags);
}

bool PdXRefViewBase::IsNoticeShown() const
{
    return m_pNotice != nullptr && !m_pNotice->isHidden();
}

void PdXRefViewBase::UpdateNotice()
{
    if (!m_pNotice)
        return;
    const bool bShow = m_grid.GetRowCount() == 0 && !IsDataCurrent();
    if (QWidget* viewport = m_pNotice->parentWidget())
        m_pNotice->setGeometry(viewport->rect());
    m_pNotice->setVisible(bShow);
}

BOOL PdXRefViewBase::RefreshRows(LPARAM lHint)
{
    const int rows = ReadRowCount(static_cast<int>(lHint));
    if (rows >= 0 && m_grid.GetRowCount() != rows)
        m_grid.SetRowCount(rows);
    int row = 0;
    int col = 0;
    if (rows > 0 && !m_grid.GetCurrentCell(row, col))
        m_grid.SetCurrentCell(1, 1);
    // The header row and column 0 are the grid's own cells.
    PdTableCellStyle style;
    for (int c = 0; c <= GetColumnCount(); ++c)
    {
        style = PdTableCellStyle();
        CellStyle(0, c, style);
        m_grid.SetValueRange(CZelGridRange::Cell(0, c), style.GetValue());
    }
    for (int r = 1; r <= m_grid.GetRowCount(); ++r)
    {
        style = PdTableCellStyle();
        CellStyle(r, 0, style);
        if (style.value)
            m_grid.SetValueRange(CZelGridRange::Cell(r, 0), *style.value);
    }
    UpdateNotice();
    return TRUE;
}

// --- PdxRefView

PdxRefView::PdxRefView(IPdXRefExec* pExec) : m_pExec(pExec) {}

void PdxRefView::CreateGridData()
{
    m_pData = std::make_unique<PdXRefGridData>(m_pExec);
}

int PdxRefView::GetDefaultColumnWidth(int nCol)
{
    switch (nCol)
    {
    case 0:
        return 30;
    case 1:
        return 150;
    default:
        return 100;
    }
}

bool PdxRefView::IsDataCurrent()
{
    return GetXRefData() != nullptr && GetXRefData()->IsCurrent();
}

int PdxRefView::ReadRowCount(int nHint)
{
    return GetXRefData() != nullptr ? GetXRefData()->ReadRowCount(nHint) : 0;
}

BOOL PdxRefView::CellStyle(int nRow, int nCol, PdTableCellStyle& style)
{
    if (nRow > 0 && nCol == 0)
        return FALSE;
    return GetXRefData() != nullptr && GetXRefData()->GetCellStyle(nRow, nCol, style, PD_STYLE_REQUEST_DRAW);
}

BOOL PdxRefView::OnDocumentHint(LPARAM lHint)
{
    if (!m_bInitialized)
        return FALSE;
    RefreshRows(lHint);
    if (lHint == 1)
        PdGridView::OnDocumentHint(PD_HINT_RELOAD);
    return PdGridView::OnDocumentHint(lHint);
}

void PdxRefView::GetPrintTitle(CString& title)
{
    title = XRefViewText(11021);
}

void PdxRefView::JumpToReference(int nRow, int nCol)
{
    IPdTableShell& shell = PdGetTableShell();
    if (!shell.HasMainFrame() || GetXRefData() == nullptr)
        return;
    EVENT_PATH_UNION target;
    if (!GetXRefData()->BuildJumpTarget(nRow, nCol, shell.GetLanguage(), target))
        return;
    shell.SendMainFrameMessage(kXRefGoToLocation, reinterpret_cast<WPARAM>(&target), 1);
}

LONG PdxRefView::FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options)
{
    IPdXRefExec& exec = m_pExec != nullptr ? *m_pExec : PdGetXRefExec();
    int row = 0;
    int col = 0;
    m_grid.GetCurrentCell(row, col);
    XREF_FIND_LOCATION location;
    location.m_wRow = static_cast<WORD>(row > 0 ? row - 1 : 0);
    location.m_wColumn = static_cast<WORD>(col == 0 ? 1 : col);
    if (bInitialize)
        if (const LONG status = exec.SetFindOptions(options, location); status < 0)
            return status;
    if (const LONG status = exec.FindList(location); status < 0)
        return status;
    SelectCell(location.m_wRow + 1, location.m_wColumn);
    return 0;
}

// --- PdUsageView

void PdUsageView::CreateGridData()
{
    switch (m_kind)
    {
    case PdUsageKind::Byte:
        m_pData = std::make_unique<PdByteGridData>(m_pExec);
        break;
    case PdUsageKind::Bit:
        m_pData = std::make_unique<PdBitGridData>(m_pExec);
        break;
    case PdUsageKind::Edge:
        m_pData = std::make_unique<PdEdgeGridData>(m_pExec);
        break;
    }
}

int PdUsageView::GetColumnWidthKey()
{
    return m_kind == PdUsageKind::Byte ? 5 : m_kind == PdUsageKind::Bit ? 6 : 7;
}
int PdUsageView::GetFindKind()
{
    return m_kind == PdUsageKind::Byte ? 8 : m_kind == PdUsageKind::Bit ? 9 : 10;
}
int PdUsageView::GetColumnCount()
{
    return m_kind == PdUsageKind::Bit ? 8 : 10;
}
int PdUsageView::GetHeaderFontIndex()
{
    return m_kind == PdUsageKind::Byte ? 36 : m_kind == PdUsageKind::Bit ? 38 : 40;
}
int PdUsageView::GetCellFontIndex()
{
    return GetHeaderFontIndex() + 1;
}
int PdUsageView::GetTabIndex()
{
    return m_kind == PdUsageKind::Byte ? 1 : m_kind == PdUsageKind::Bit ? 2 : 3;
}

bool PdUsageView::IsDataCurrent()
{
    return GetUsageData() != nullptr && GetUsageData()->IsCurrent();
}

int PdUsageView::ReadRowCount(int nHint)
{
    return GetUsageData() != nullptr ? GetUsageData()->ReadRowCount(nHint) : 0;
}

BOOL PdUsageView::CellStyle(int nRow, int nCol, PdTableCellStyle& style)
{
    return GetUsageData() != nullptr && GetUsageData()->GetCellStyle(nRow, nCol, style, PD_STYLE_REQUEST_DRAW);
}

BOOL PdUsageView::OnDocumentHint(LPARAM lHint)
{
    if (!m_bInitialized)
        return FALSE;
    RefreshRows(lHint);
    return PdGridView::OnDocumentHint(lHint);
}

void PdUsageView::GetPrintTitle(CString& title)
{
    title = XRefViewText(m_kind == PdUsageKind::Byte ? 11022 : m_kind == PdUsageKind::Bit ? 11023 : 11035);
}

LONG PdUsageView::FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options)
{
    IPdXRefExec& exec = m_pExec != nullptr ? *m_pExec : PdGetXRefExec();
    int row = 0;
    int col = 0;
    m_grid.GetCurrentCell(row, col);
    XREF_FIND_LOCATION location;
    location.m_wRow = static_cast<WORD>(row > 0 ? row - 1 : 0);
    location.m_wColumn = static_cast<WORD>(col == 0 ? 1 : col);
    if (bInitialize)
        if (const LONG status = exec.SetFindOptions(options, location); status < 0)
            return status;
    if (const LONG status = exec.FindUsage(m_kind, location); status < 0)
        return status;
    SelectCell(location.m_wRow + 1, location.m_wColumn);
    return 0;
}
