// PdStatusChartView: the status chart's table and trend, their edits and the online commands.
#include <TableEditors/charts/PdStatusChartView.h>

#include <TableEditors/trend/CTrendProperties.h>
#include <TableEditors/charts/PdChtOperandText.h>
#include <TableEditors/symbols/PdSelectSymbol.h>
#include <TableEditors/symbols/PdSymbolDialogs.h>
#include <TableEditors/trend/PdTrendPainter.h>

#include <Controls/PdColor.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PdUndoRule.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <ui/services/ZelClipboard.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace
{
// Brackets each paint pass of the grid's cells, so that the cell data reads each row once.
class PdChtPaintPass final : public QObject
{
public:
    // pParent owns the filter: installed with the viewport as parent, it is deleted together with
    // it.
    PdChtPaintPass(PdStatusChartView* pView, QObject* pParent) : QObject(pParent), m_pView(pView) {}

protected:
    // Qt offers no hook after a widget's paint, so the filter sends the paint event to the widget
    // itself, between BeginPaintPass and EndPaintPass, and returns true to stop the first
    // delivery. The nested delivery comes through this filter again; m_bInside lets it pass, and
    // without it the calls would recurse without end.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_bInside)
            return false;
        PdChtGridData* data = m_pView->GetChtData();
        if (!data)
            return false;
        m_bInside = true;
        data->BeginPaintPass();
        QCoreApplication::sendEvent(watched, event);
        data->EndPaintPass();
        m_bInside = false;
        return true;
    }

private:
    PdStatusChartView* m_pView;
    bool m_bInside = false;
};

// Heights and widths of the trend look in pixels. The word and bit heights are lower limits where
// a stored row height is known: the larger of the two is used.
constexpr int kChtTrendWordHeight = 75;
constexpr int kChtTrendBitHeight = 35;
constexpr int kChtTrendHeaderHeight = 25;
constexpr int kChtTrendMinColumn = 25;

// The format code of the n-th entry of the format menu.
int ChtMenuFormat(UINT nId)
{
    // nId must lie in the range that BindCommands binds, the first format id up to 7 beyond it;
    // the index is not checked here.
    return PD_CHART_FORMATS[nId - ID_PD_CHT_FORMAT_FIRST];
}
} // namespace

// A null pExec selects the shared executor. m_exec is a reference, so the executor must outlive
// the view. The id names a chart at offset 0 until SetChartId replaces it.
PdStatusChartView::PdStatusChartView(IPdChartExec* pExec)
    : m_ChartId(PD_IDTYPE_CHART_FIRST, 0, 1, GUID_NULL), m_exec(pExec != nullptr ? *pExec : PdGetChartExec()),
      m_status(*this, pExec)
{
    BindCommands();
    // The status loop and the trend thread post their refreshes to the view's window.
    OnMessage(WM_PD_CHART_REFRESH, [this](WPARAM wParam, LPARAM) { return m_status.OnRefresh(wParam); });
    OnMessage(WM_PD_TREND_REFRESH, [this](WPARAM wParam, LPARAM) { return m_status.OnRefresh(wParam); });
}

PdStatusChartView::~PdStatusChartView() = default;

// The id is kept in the view and in the grid data, and both must change together or the cells
// would show one chart while the commands act on another. Before the grid data exists the view's
// copy is enough, since CreateGridData passes it on.
void PdStatusChartView::SetChartId(const Pd_ID& id)
{
    m_ChartId = id;
    if (PdChtGridData* data = GetChtData())
        data->SetChartId(id);
}

void PdStatusChartView::CreateGridData()
{
    m_pData = std::make_unique<PdChtGridData>(m_ChartId, &m_exec);
}

// The look belongs to the chart and is kept by the shell, not by the view. It is asked for each
// time, so after SetChartId the answer follows the new chart.
bool PdStatusChartView::IsTrendView()
{
    return PdGetTableShell().GetChartViewType(m_ChartId) != 0;
}

UINT PdStatusChartView::GetContextMenuId()
{
    return IsTrendView() ? 212 : 127;
}

int PdStatusChartView::GetDefaultColumnWidth(int nCol)
{
    switch (nCol)
    {
    case 0:
        return 30;
    case 1:
        return 125;
    case 2:
        return 100;
    default:
        return 150;
    }
}

void PdStatusChartView::FitColumnsToPage()
{
    // Without its ruler the view still takes the chart's column widths; left at the grid's own,
    // the columns would move at the first fit with the ruler (chart status switched off).
    if (GetRuler() == nullptr && !IsTrendView())
    {
        ApplyColumnWidths(LoadColumnWidths());
        return;
    }
    PdGridView::FitColumnsToPage();
}

void PdStatusChartView::GetPrintTitle(CString& title)
{
    title = PdGetTableShell().GetObjectDisplayName(m_ChartId);
}

void PdStatusChartView::Report(LONG status, UINT nTextId)
{
    PdGetTableShell().ReportError(nTextId, status);
}

// A repeated call returns at once, so the filter and the scroll connection are installed one time.
// The grid data gets the grid because it compares the current cell before it fetches the format
// choices.
void PdStatusChartView::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    PdGridView::OnInitialUpdate();
    if (QTableView* view = m_grid.GetView())
    {
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        // Scrolling changes the rows on screen, and so the rows that chart status reads.
        QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view,
                         [this](int) { m_status.UpdateStatusRows(); });
        view->viewport()->installEventFilter(new PdChtPaintPass(this, view->viewport()));
    }
    if (PdChtGridData* data = GetChtData())
        data->SetGrid(&m_grid);
    if (IsTrendView())
        ApplyLook();
    // The reload sets the grid's row count from the chart, so it has to come before the test
    // whether there is a first cell to select.
    OnDocumentHint(PD_HINT_RELOAD);
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurrentCell(1, 1);
}

// Brings the grid in line with the chart: row count first, then headers, then the base class's
// handling of the hint, then the trend's columns and the rows that status reads. The edit commands
// send PD_HINT_ROWCOUNT before they set the current cell, because SetCurrent ignores rows the grid
// doesn't have yet. A failed row count is reported and ends the work with FALSE.
BOOL PdStatusChartView::OnDocumentHint(LPARAM lHint)
{
    if (!m_bInitialized)
        return FALSE;
    if (lHint == PD_HINT_STATUS_LOST)
    {
        m_status.OnStatusLost();
        return TRUE;
    }
    IPdTableShell& shell = PdGetTableShell();
    PdChtGridData* data = GetChtData();
    // Drops the remembered display mode, so the next formatted operand reads the option again. The
    // remembered value is common to all the chart views.
    if (lHint == PD_HINT_FONTS)
        PdChtRereadOperandOptions();
    // The shell's flag and the frozen rows are cleared together: the flag decides whether the copy
    // is used, and the copy would otherwise hold old values.
    if (lHint == PD_HINT_REFIT && shell.IsTrendPaused())
    {
        shell.SetTrendPaused(0);
        if (data)
            data->SetPaused(0);
    }
    WORD rows = 0;
    if (const LONG status = m_exec.GetNumberRows(m_ChartId, rows); status < 0)
    {
        Report(status);
        return FALSE;
    }
    // An open editor is closed before the row count changes, because its row may be gone
    // afterwards.
    if (m_grid.GetRowCount() != rows)
    {
        m_grid.EndEditing(FALSE);
        m_grid.SetRowCount(rows);
    }
    UpdateHeaderTexts();
    const bool bTrend = IsTrendView();
    // Another chart's trend may have changed the time base (it is every chart's).
    if (lHint == PD_HINT_REFIT || lHint == PD_HINT_REFRESH)
        ApplyTrendHeaderStyles();
    const BOOL result = PdGridView::OnDocumentHint(lHint);
    // Column 2 fills what the window leaves free, so it is fitted again after each hint except a
    // pure row count change.
    if (bTrend && lHint != PD_HINT_ROWCOUNT)
        ApplyTrendColumns(FALSE);
    m_status.UpdateStatusRows();
    return result;
}

int PdStatusChartView::OnStartStatus(int nKind)
{
    if (nKind == 1)
        m_status.ToggleChartStatus();
    return 1;
}

// On activation the executor is told which chart is in front, and then the visible rows are passed
// on. Losing activation needs neither.
void PdStatusChartView::OnActivateView(BOOL bActivate)
{
    PdGridView::OnActivateView(bActivate);
    if (!bActivate)
        return;
    if (const LONG status = m_exec.TabChange(m_ChartId); status < 0)
        Report(status);
    m_status.UpdateStatusRows();
}

// Size messages can arrive before the initial update, when there is no chart grid to work on;
// m_bInitialized keeps them out. A new height changes the visible rows, so the status rows are
// updated in both looks.
void PdStatusChartView::OnSize(UINT nType, int cx, int cy)
{
    PdGridView::OnSize(nType, cx, cy);
    if (m_bInitialized && IsTrendView())
        ApplyTrendColumns(FALSE);
    if (m_bInitialized)
        m_status.UpdateStatusRows();
}

// The trend's column widths come from ApplyTrendColumns, so the general fit is kept away from
// them.
void PdStatusChartView::FitColumns()
{
    if (!IsTrendView())
        PdGridView::FitColumns();
}

// The grid takes ownership of each control and m_trendControls keeps a plain pointer for drawing.
// The pointer has to be taken before the move, which leaves the unique_ptr empty.
void PdStatusChartView::RegisterCellControls()
{
    PdGridView::RegisterCellControls();
    auto add = [this](UINT nId, std::unique_ptr<PdGridBaseCellControl> control)
    {
        m_trendControls[nId] = control.get();
        m_grid.RegisterControl(nId, std::move(control));
    };
    add(PD_CTRL_TREND_UNITS, std::make_unique<PdGridUnitsCellControl>());
    add(PD_CTRL_TREND_UNITS_BOOL, std::make_unique<PdGridUnitsCellBOOLControl>());
    add(PD_CTRL_TREND_GRAPH, std::make_unique<PdGridGraphCellControl>());
    add(PD_CTRL_TREND_GRAPH_BOOL, std::make_unique<PdGridGraphCellBOOLControl>());
    add(PD_CTRL_TREND_SCALE, std::make_unique<PdGridScaleHeaderControl>());
    add(PD_CTRL_TREND_CURSOR, std::make_unique<PdGridCursorHeaderControl>(&m_grid));
}

// Returns null for an id that was not registered; OnDrawCellMarks relies on this for cells that
// have no trend drawing.
PdGridBaseCellControl* PdStatusChartView::GetTrendControl(UINT nId)
{
    const auto it = m_trendControls.find(nId);
    return it != m_trendControls.end() ? it->second : nullptr;
}

// Look, time base and column count together tell whether the header is up to date. The column
// count is part of it because the scale sits in column 2: the styles must be set again when that
// column appears. A time base that can't be read counts as 0. The column count must therefore be
// set before this is called, as ApplyLook does.
void PdStatusChartView::ApplyTrendHeaderStyles()
{
    const bool bTrend = IsTrendView();
    CZelGridStyle scale;
    scale.control = bTrend ? PD_CTRL_TREND_SCALE : GX_IDS_CTRL_STATIC;
    TRD_TIMEBASE code = TRD_TIMEBASE_NONE;
    if (bTrend && m_exec.GetTrendTimeBase(m_ChartId, code) >= 0)
        scale.itemData = static_cast<DWORD_PTR>(code);
    // Unchanged header styles are not set again (each setting redraws the grid).
    const int nLook = bTrend ? 1 : 0;
    const DWORD_PTR nTimeBase = scale.itemData.value_or(0);
    if (nLook == m_nHeaderLook && nTimeBase == m_nHeaderTimeBase && m_grid.GetColCount() == m_nHeaderCols)
        return;
    m_nHeaderLook = nLook;
    m_nHeaderTimeBase = nTimeBase;
    m_nHeaderCols = m_grid.GetColCount();
    if (m_grid.GetColCount() >= 2)
        m_grid.SetStyleRange(CZelGridRange::Cell(0, 2), scale);
    CZelGridStyle cursor;
    cursor.control = bTrend ? PD_CTRL_TREND_CURSOR : GX_IDS_CTRL_STATIC;
    m_grid.SetColStyle(0, cursor);
}

// --- printing

int PdStatusChartView::MeasurePrintRow(CDC* pDC, int nRow, const std::vector<int>& widths)
{
    // The table look is measured by the base class. For a trend the height follows the rule of
    // ApplyTrendRowHeights, so paper and screen agree: a stored height of 50 gives 50 for a bit
    // row and 75 for any other.
    if (!IsTrendView())
        return PdGridView::MeasurePrintRow(pDC, nRow, widths);
    if (nRow == 0)
        return kChtTrendHeaderHeight;
    // A row prints as high as the trend shows it.
    int height = kChtTrendWordHeight;
    int stored = 0;
    CHT_ELEMENT record;
    if (m_exec.GetRowHeight(m_ChartId, static_cast<WORD>(nRow - 1), stored) >= 0)
    {
        const bool bBit = m_exec.GetRow(m_ChartId, static_cast<WORD>(nRow - 1), record, CHT_REFRESH_NO_TREND) >= 0 &&
                          record.format == STATUS_FORMAT_BIT;
        height = std::max(stored, bBit ? kChtTrendBitHeight : kChtTrendWordHeight);
    }
    return height;
}

// Prints one trend row, or its header, in two cells side by side; the table look goes to the base
// class. The rows come through the grid data, so a paused trend prints its frozen values.
void PdStatusChartView::PrintRow(CDC* pDC, int nRow, int top, int height, const std::vector<int>& widths, BOOL bHeader)
{
    PdChtGridData* data = GetChtData();
    if (!IsTrendView() || !data)
    {
        PdGridView::PrintRow(pDC, nRow, top, height, widths, bHeader);
        return;
    }
    // The value cell as wide as on the screen, the graph over the rest of the page's width.
    const int pageWidth = std::max(2 * kChtTrendMinColumn, static_cast<int>(GetAreaRect().Width()));
    const int valueWidth = std::clamp(m_grid.GetColWidth(1) > 0 ? m_grid.GetColWidth(1) : 150, kChtTrendMinColumn,
                                      pageWidth - kChtTrendMinColumn);
    const CRect valueCell(0, top, valueWidth, top + height);
    const CRect graphCell(valueWidth, top, pageWidth, top + height);
    const COLORREF black = PdColor::GetColor(272);
    pDC->SetBkMode(TRANSPARENT);
    if (bHeader)
    {
        // The time of the last read over the values, the time scale over the graphs.
        PdTableCellStyle style;
        data->GetCellStyle(0, 1, style, PD_STYLE_REQUEST_DRAW);
        pDC->SetTextColor(black);
        CRect text = valueCell;
        text.DeflateRect(2, 1);
        pDC->DrawText(style.GetValue(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        TRD_TIMEBASE code = TRD_TIMEBASE_NONE;
        // Scale kind 1 is drawn when the time base can't be read or its code is below 1.
        int kind = 1;
        if (m_exec.GetTrendTimeBase(m_ChartId, code) >= 0 && static_cast<int>(code) >= 1)
            kind = static_cast<int>(code);
        PdTrendPainter::DrawScale(pDC, graphCell, kind);
    }
    else
    {
        // The row with its recorded values (the frozen ones while the trend is paused).
        PdTableCellStyle style;
        data->GetCellStyle(nRow, 2, style, PD_STYLE_REQUEST_TREND);
        const CHT_ELEMENT* row = style.pRow;
        const bool bBit = row && row->format == STATUS_FORMAT_BIT;
        // A string has no curve, so its current text is printed, wrapped, over the graph's area.
        if (row && row->format == STATUS_FORMAT_STRING)
        {
            PdTrendPainter::DrawUnits(pDC, valueCell, row, false);
            CRect text = graphCell;
            text.DeflateRect(3, 3);
            pDC->SetTextColor(black);
            pDC->DrawText(row->currentText, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        }
        else
        {
            PdTrendPainter::DrawUnits(pDC, valueCell, row, bBit);
            if (bBit)
                PdTrendPainter::DrawBitGraph(pDC, graphCell, row);
            else
                PdTrendPainter::DrawWordGraph(pDC, graphCell, row);
        }
    }
    CPen pen(PS_SOLID, 1, black);
    CPen* old = pDC->SelectObject(&pen);
    // The header alone draws a line along its top; each row's bottom line serves as the upper edge
    // of the row below.
    if (bHeader)
    {
        pDC->MoveTo(0, top);
        pDC->LineTo(pageWidth, top);
    }
    pDC->MoveTo(0, top + height - 1);
    pDC->LineTo(pageWidth, top + height - 1);
    pDC->MoveTo(valueWidth, top);
    pDC->LineTo(valueWidth, top + height - 1);
    // The former pen goes back into the device context before the local pen is destroyed, since a
    // GDI pen must not be deleted while it is selected.
    pDC->SelectObject(old);
}

// In the trend look the row header holds the cursor control, so it is repainted when the current
// cell moves.
void PdStatusChartView::ShowCellPosition(int nRow, int nCol)
{
    PdGridView::ShowCellPosition(nRow, nCol);
    if (!m_bInitialized || !IsTrendView())
        return;
    if (QTableView* view = m_grid.GetView())
        view->verticalHeader()->viewport()->update();
}

// --- the online side's questions

bool PdStatusChartView::IsCurrentView()
{
    PdTabManager* manager = PdTabManager::FromPane(this);
    return manager == nullptr || manager->GetActivePane() == this;
}

// Gives one-based grid rows, both ends included. When no row is visible it gives 1 and 0, so a
// loop from top to bottom runs zero times.
void PdStatusChartView::GetVisibleGridRows(int& nTop, int& nBottom)
{
    int first = 0;
    int last = -1;
    m_grid.GetVisibleRows(first, last);
    if (last < first || first <= 0)
    {
        nTop = 1;
        nBottom = 0;
        return;
    }
    nTop = first;
    nBottom = last;
}

void PdStatusChartView::UpdateHeaderTexts()
{
    // The header row is the grid's own: the column texts, or the time of the last read.
    PdChtGridData* data = GetChtData();
    const bool bTrend = IsTrendView();
    PdTableCellStyle header;
    // A trend has two header cells to fill, a table four. The trend asks with the draw request,
    // which leads to StyleTrendCell and the time of the read; the table asks with the edit
    // request, which leads to its column titles.
    for (int col = 1; col <= (bTrend ? 2 : 4) && col <= m_grid.GetColCount(); ++col)
    {
        header = PdTableCellStyle();
        if (data && bTrend)
            data->GetCellStyle(0, col, header, PD_STYLE_REQUEST_DRAW);
        else if (data)
            data->GetCellStyle(0, col, header, PD_STYLE_REQUEST_EDIT);
        // A header without text would show its number: the graph's header stays blank.
        const CString text = header.GetValue();
        // The text is written only when it differs, so a refresh that changes nothing leaves the
        // header alone. Both sides use the blank in place of an empty text, otherwise an empty
        // header would differ each time.
        if (m_grid.GetValueRowCol(0, col) != (text.IsEmpty() ? CString(" ") : text))
            m_grid.SetValueRange(CZelGridRange::Cell(0, col), text.IsEmpty() ? CString(" ") : text);
    }
}

void PdStatusChartView::RedrawGrid()
{
    // A trend's header shows the time of the last read, which every refresh moves on.
    if (IsTrendView())
        UpdateHeaderTexts();
    m_grid.Redraw();
}

// Takes one-based grid rows, both ends included; if nTo is below nFrom nothing is drawn.
void PdStatusChartView::RedrawGridRows(int nFrom, int nTo)
{
    const int cols = m_grid.GetColCount();
    for (int row = nFrom; row <= nTo; ++row)
        for (int col = 1; col <= cols; ++col)
            m_grid.RedrawRowCol(row, col);
}

// The rows are zero-based chart rows, as the executor wants them. False means that there is
// neither a selection nor a current cell below the header.
bool PdStatusChartView::GetSelectedRows(WORD& nFirst, WORD& nLast)
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return false;
    nFirst = rect.startRow;
    nLast = rect.endRow;
    return true;
}

void PdStatusChartView::SetValuesStale(bool bStale)
{
    if (PdChtGridData* data = GetChtData())
        data->SetStale(bStale);
}

// --- table editing

BOOL PdStatusChartView::GetSelectionRect(CHT_RECTANGLE& rect)
{
    CZelGridRange range = m_grid.GetSelection();
    if (!range.IsValid())
    {
        int row = 0;
        int col = 0;
        if (!m_grid.GetCurrentCell(row, col) || row < 1)
            return FALSE;
        range = CZelGridRange::Cell(row, col);
    }
    rect = CHT_RECTANGLE();
    rect.startColumn = std::max(1, range.left);
    rect.startRow = static_cast<WORD>(std::max(0, range.top - 1));
    rect.endColumn = std::max(1, range.right);
    rect.endRow = static_cast<WORD>(std::max(0, range.bottom - 1));
    // The trend's two columns stand for the whole chart row, so commands there cover all four
    // table columns.
    if (IsTrendView())
    {
        rect.startColumn = 1;
        rect.endColumn = 4;
    }
    return TRUE;
}

// Rows count from 1, and a row outside the chart is ignored. Callers use this:
// SetCurrent(RowCount(), 1) does nothing in an empty chart. The Qt model counts from 0, so cell
// (3, 2) scrolls to index (2, 1).
void PdStatusChartView::SetCurrent(int nRow, int nCol)
{
    if (nRow < 1 || nRow > RowCount())
        return;
    m_grid.SetCurrentCell(nRow, nCol);
    if (QTableView* view = m_grid.GetView())
        view->scrollTo(m_grid.GetModel()->index(nRow - 1, std::max(0, nCol - 1)));
}

// True while no cell editor is open, regardless of which window has the keyboard focus.
BOOL PdStatusChartView::GridHasFocus() const
{
    return !m_grid.IsActiveEditing();
}

void PdStatusChartView::OnUndo()
{
    CHT_RECTANGLE rect;
    if (const LONG status = m_exec.Undo(m_ChartId, rect); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    // An undo can add or remove rows, so the grid's row count is corrected before the changed area
    // is selected. The area is cut to the rows that exist: rows 4 to 6 in a chart that now has 5
    // rows select grid row 5. In an empty chart first is 0 and nothing is selected.
    OnDocumentHint(PD_HINT_ROWCOUNT);
    const int rows = RowCount();
    const int first = std::min<int>(rect.startRow + 1, rows);
    const int last = std::min<int>(rect.endRow + 1, rows);
    if (first >= 1)
    {
        const int left = std::max(1, static_cast<int>(rect.startColumn));
        const int right = std::max(1, static_cast<int>(rect.endColumn));
        m_grid.SelectRange(CZelGridRange{first, left, last, right});
        m_grid.SetCurrentCell(first, left);
    }
    OnDocumentHint(PD_HINT_REFRESH);
    if (IsTrendView())
        ApplyTrendRowHeights();
}

void PdStatusChartView::OnCut()
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return;
    if (const LONG status = m_exec.CutRect(m_ChartId, rect); status < 0)
        Report(status);
    // The refresh also follows a failed cut, so the grid shows what the chart holds. If rows
    // disappeared and the old start row is gone, the last row becomes current.
    OnDocumentHint(PD_HINT_REFRESH);
    if (rect.startRow + 1 <= RowCount())
        SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
    else
        SetCurrent(RowCount(), 1);
}

void PdStatusChartView::OnCopy()
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return;
    if (const LONG status = m_exec.CopyRect(m_ChartId, rect); status < 0)
        Report(status);
}

void PdStatusChartView::OnPaste()
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect) || !ClipboardTextFitsCodePage())
        return;
    WORD pasted = 0;
    if (LONG status = m_exec.PasteRect(m_ChartId, rect, pasted); status < 0)
    {
        // Two causes, no usable format and bad clipboard content, are reported with one common
        // message.
        if (status == PD_STATUS_PASTE_NO_FORMAT || status == PD_STATUS_PASTE_BAD_CLIP)
            status = PD_STATUS_PASTE_BAD_CLIP_SHOWN;
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    // When the executor pasted no rows, the grid and the current cell stay as they are.
    if (pasted > 0)
    {
        OnDocumentHint(PD_HINT_ROWCOUNT);
        OnDocumentHint(PD_HINT_REFRESH);
        SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
    }
}

// Inserts as many rows as are selected, at the first selected one: grid rows 3 to 5 give three new
// rows from row 3 on. The open edit is stored first, while its row number still holds. The row
// count hint comes before SetCurrent, which checks the row against the chart's new size.
void PdStatusChartView::OnInsertRow()
{
    StorePendingEdit();
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        rect = CHT_RECTANGLE();
    const WORD count = static_cast<WORD>(rect.endRow - rect.startRow + 1);
    if (const LONG status = m_exec.InsertRow(m_ChartId, rect.startRow, count); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    OnDocumentHint(PD_HINT_ROWCOUNT);
    if (IsTrendView())
        ApplyTrendRowHeights();
    else
        OnDocumentHint(PD_HINT_REFRESH);
    m_grid.ClearSelection();
    SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
}

void PdStatusChartView::OnDeleteRows()
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return;
    // With the columns widened to 1 to 4 the rectangle covers whole rows, however few columns were
    // selected.
    rect.startColumn = 1;
    rect.endColumn = 4;
    if (const LONG status = m_exec.DeleteRect(m_ChartId, rect); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    OnDocumentHint(PD_HINT_ROWCOUNT);
    m_grid.ClearSelection();
    const int rows = RowCount();
    // The row that moved up into the deleted place becomes current, or the last one when the end
    // was deleted: with 5 rows, deleting the last two leaves 3, and as row 4 is gone row 3 is
    // taken.
    if (rows == 1)
        SetCurrent(1, 1);
    else if (rect.startRow + 1 <= rows)
        SetCurrent(rect.startRow + 1, 1);
    else
        SetCurrent(rows, 1);
    OnDocumentHint(PD_HINT_REFRESH);
    if (IsTrendView())
        ApplyTrendRowHeights();
}

int PdStatusChartView::DeleteSelection()
{
    if (m_ChartId.type < PD_IDTYPE_CHART_FIRST || m_ChartId.type > PD_IDTYPE_CHART_KIND)
        return 0;
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return 0;
    // A rectangle across all four columns removes the rows; a narrower one goes to the executor as
    // it is. In a trend GetSelectionRect reports all four columns, so deleting there means whole
    // rows.
    if (rect.startColumn <= 1 && rect.endColumn >= 4)
    {
        OnDeleteRows();
        return 1;
    }
    if (const LONG status = m_exec.DeleteRect(m_ChartId, rect); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return 0;
    }
    OnDocumentHint(PD_HINT_REFRESH);
    if (rect.startRow + 1 <= RowCount())
        SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
    else
        SetCurrent(RowCount(), 1);
    return 1;
}

// nOrder 2 sorts ascending and 3 descending. The open edit is stored first, while its row still
// has its old number. After a success m_nNextSortOrder holds the opposite order for the next
// header click; a failure leaves it unchanged. The inner block ends the wait cursor before the
// grid is reloaded.
void PdStatusChartView::Sort(int nOrder)
{
    {
        CWaitCursor wait;
        StorePendingEdit();
        if (const LONG status = m_exec.Sort(m_ChartId, static_cast<SORT_ORDER>(nOrder)); status < 0)
        {
            Report(status);
            return;
        }
    }
    m_nNextSortOrder = nOrder == 2 ? 3 : 2;
    SetCurrent(1, 1);
    OnDocumentHint(PD_HINT_RELOAD);
    if (IsTrendView())
        ApplyTrendRowHeights();
}

// A left click on the address column's header sorts the table, each time in the order that the
// last sort left in m_nNextSortOrder. A trend is not sorted this way.
void PdStatusChartView::OnHeaderClick(int nCol, BOOL bRight)
{
    if (!bRight && nCol == 1 && !IsTrendView())
        Sort(m_nNextSortOrder);
}

// The executor takes the format as text, the same way as a choice from the cell's list, so the
// code is turned into its resource text: code 3 is text 11055. Without a current cell below the
// header nothing happens.
void PdStatusChartView::SetFormat(int nCode)
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    if (const LONG status = m_exec.SetFormat(m_ChartId, static_cast<WORD>(row - 1), PdEditorText(11052 + nCode));
        status < 0)
        Report(status);
    m_grid.Redraw();
}

// Works when the selection lies wholly in the format column; callers select that one cell first.
// In a trend the rectangle spans columns 1 to 4, so this returns without a change. The first
// failure ends the loop, and the rows changed until then are still redrawn.
void PdStatusChartView::IncrementFormat()
{
    CHT_RECTANGLE rect;
    if (!GetSelectionRect(rect) || rect.startColumn != 2 || rect.endColumn != 2)
        return;
    for (int row = rect.startRow; row <= rect.endRow; ++row)
    {
        if (const LONG status = m_exec.IncrementFormat(m_ChartId, static_cast<WORD>(row)); status < 0)
        {
            Report(status);
            OnDocumentHint(PD_HINT_REFRESH);
            break;
        }
    }
    RedrawGridRows(rect.startRow + 1, rect.endRow + 1);
    OnDocumentHint(PD_HINT_REFRESH);
}

// The executor may add a row for the new address, so the row count is corrected before the cell
// below becomes current.
void PdStatusChartView::IncrementAddress()
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    if (const LONG status = m_exec.IncrementAddress(m_ChartId, static_cast<WORD>(row - 1)); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    OnDocumentHint(PD_HINT_ROWCOUNT);
    SetCurrent(row + 1, 1);
    OnDocumentHint(PD_HINT_REFRESH);
}

// Inserts at the index just past the last row: with 5 rows, index 5. After the row count hint
// RowCount() is the number of the new row, which becomes current in column nCol.
void PdStatusChartView::AppendRow(int nCol)
{
    StorePendingEdit();
    if (const LONG status = m_exec.InsertRow(m_ChartId, static_cast<WORD>(RowCount()), 1); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    OnDocumentHint(PD_HINT_ROWCOUNT);
    if (IsTrendView())
        ApplyTrendRowHeights();
    m_grid.ClearSelection();
    SetCurrent(RowCount(), nCol);
    OnDocumentHint(PD_HINT_REFRESH);
}

BOOL PdStatusChartView::OnGridKey(UINT nChar, UINT nFlags)
{
    // The clipboard and undo keys are the chart's while no cell is being edited (an open cell
    // editor has them itself): the grid alone would copy the current cell's text and paste
    // nothing. Each runs the chart's command as Edit does, where its rules enable it.
    if ((nFlags & ZEL_KEY_CTRL) && !(nFlags & ZEL_KEY_SHIFT) && !m_grid.IsActiveEditing())
    {
        UINT nID = 0;
        switch (nChar)
        {
        case 'C':
            nID = ID_PD_EDIT_COPY;
            break;
        case 'X':
            nID = ID_PD_EDIT_CUT;
            break;
        case 'V':
            nID = ID_PD_EDIT_PASTE;
            break;
        case 'Z':
            nID = ID_PD_EDIT_UNDO;
            break;
        default:
            break;
        }
        if (nID != 0)
        {
            // The first OnCmdMsg, with the CCmdUI, only asks the update handler whether the
            // command is enabled; the second, with a null pointer, runs it. The key thus obeys the
            // same rules as the menu entry. TRUE is returned even for a disabled command, so the
            // grid's own clipboard action does not step in.
            CCmdUI state(nID);
            OnCmdMsg(nID, &state);
            if (state.m_bEnabled)
                OnCmdMsg(nID, nullptr);
            else if (nID == ID_PD_EDIT_PASTE)
                ZelRefusePaste();
            return TRUE;
        }
    }
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col))
        return PdGridView::OnGridKey(nChar, nFlags);
    const bool bPlain = (nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT)) == 0;
    const int rows = RowCount();
    // Down on the last row adds a row in both looks. It is barred while the trend is paused, as
    // the frozen copy has no such row.
    if (nChar == VK_DOWN && bPlain && row == rows && !PdGetTableShell().IsTrendPaused())
    {
        AppendRow(col);
        return TRUE;
    }
    // The keys below belong to the table's four columns; a trend leaves them to the base class.
    if (IsTrendView())
        return PdGridView::OnGridKey(nChar, nFlags);
    const bool bLastCell = row == rows && col == 4;
    if (nChar == VK_TAB && !(nFlags & ZEL_KEY_CTRL))
    {
        // Tab walks through the four columns and wraps at the row's ends: from (2, 4) to (3, 1),
        // and with Shift from (2, 1) to (1, 4). In the chart's last cell Tab appends a row.
        // Shift+Tab in (1, 1) gives row 0, which the range test drops, so the cell stays.
        const bool bBack = (nFlags & ZEL_KEY_SHIFT) != 0;
        if (!bBack && bLastCell)
        {
            AppendRow(1);
            return TRUE;
        }
        StorePendingEdit();
        int r = row;
        int c = bBack ? col - 1 : col + 1;
        if (c > 4)
        {
            c = 1;
            ++r;
        }
        else if (c < 1)
        {
            c = 4;
            --r;
        }
        if (r >= 1 && r <= rows)
        {
            m_grid.ClearSelection();
            SetCurrent(r, c);
        }
        OnDocumentHint(PD_HINT_REFRESH);
        return TRUE;
    }
    if (nChar == VK_RETURN && bPlain)
    {
        // In the address column Return has two steps: with an open editor it stores the text and
        // stays, and pressed again on a filled cell it continues with the next address. A cell
        // that holds just blanks counts as empty and gets no successor.
        if (col == 1)
        {
            if (m_grid.IsActiveEditing())
            {
                StorePendingEdit();
                return TRUE;
            }
            CString operand = m_grid.GetValueRowCol(row, 1);
            operand.Trim();
            if (!operand.IsEmpty())
                IncrementAddress();
            return TRUE;
        }
        if (col == 2 && GridHasFocus())
        {
            // IncrementFormat works on the selection, so the current cell is selected alone; a
            // larger selection would change more rows or, with other columns in it, none.
            m_grid.SelectRange(CZelGridRange::Cell(row, 2));
            IncrementFormat();
            return TRUE;
        }
        if (bLastCell)
        {
            AppendRow(1);
            return TRUE;
        }
        // The last row was dealt with just above, so a next row exists here.
        if (col == 4)
        {
            StorePendingEdit();
            m_grid.ClearSelection();
            SetCurrent(row + 1, 1);
            return TRUE;
        }
        return PdGridView::OnGridKey(nChar, nFlags);
    }
    if (nChar == VK_SPACE && bPlain && col == 2 && GridHasFocus())
    {
        m_grid.SelectRange(CZelGridRange::Cell(row, 2));
        IncrementFormat();
        return TRUE;
    }
    return PdGridView::OnGridKey(nChar, nFlags);
}

// --- trend

void PdStatusChartView::OnViewAsTrend()
{
    // The new look is stored with the chart in the shell first, because ApplyLook asks IsTrendView
    // which look to build.
    IPdTableShell& shell = PdGetTableShell();
    shell.SetChartViewType(m_ChartId, IsTrendView() ? 0 : 1);
    ApplyLook();
}

// Rebuilds the grid for the chart's present look. A pause ends here, flag and frozen rows
// together, so the new look starts with live values.
void PdStatusChartView::ApplyLook()
{
    IPdTableShell& shell = PdGetTableShell();
    shell.SetTrendPaused(0);
    if (PdChtGridData* data = GetChtData())
        data->SetPaused(0);
    QTableView* view = m_grid.GetView();
    if (IsTrendView())
    {
        if (view)
        {
            view->setGridStyle(Qt::SolidLine);
            view->setStyleSheet("QTableView { gridline-color: #D0D0D0; }");
            view->setSelectionMode(QAbstractItemView::NoSelection);
        }
        m_grid.SetCurrentRowColors(std::nullopt, std::nullopt);
        // ApplyTrendColumns has to come before the header styles: it creates the two columns, and
        // ApplyTrendHeaderStyles compares the column count and styles the header of column 2.
        ApplyTrendColumns(TRUE);
        ApplyTrendRowHeights();
        ApplyTrendHeaderStyles();
        UpdateHeaderTexts();
        return;
    }
    if (view)
    {
        view->setStyleSheet("QTableView { gridline-color: #808080; }");
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    m_grid.SetColCount(GetColumnCount());
    m_grid.SetRowHeaderWidth(0);
    ApplyTrendHeaderStyles();
    // Row 0 is the header, so the loop resets its height as well as those of the chart's rows.
    for (int row = 0; row <= RowCount(); ++row)
        m_grid.SetRowHeight(row, 20);
    RefreshCurrentRowColors();
    OnDocumentHint(PD_HINT_FONTS);
}

// With bReset the trend's two columns are set up anew; without it the width of column 1 is kept
// and only column 2 is fitted. A grid 800 wide with a frame of 1 and no scroll bar has 798 inside;
// less 150, 25 and 1 that leaves 622 for the graph. It never gets less than 25.
void PdStatusChartView::ApplyTrendColumns(BOOL bReset)
{
    if (bReset)
    {
        m_grid.SetColCount(2);
        m_grid.SetRowHeaderWidth(25);
        m_grid.SetColWidth(1, 150);
    }
    // The grid's client width: its cell area beside the row header, which is column 0.
    CRect client;
    GetClientRect(&client);
    int clientWidth = client.Width();
    if (QTableView* view = m_grid.GetView(); view && view->width() > 0)
    {
        clientWidth = view->width() - 2 * view->frameWidth();
        if (view->verticalScrollBar()->isVisible())
            clientWidth -= view->verticalScrollBar()->width();
    }
    const int rest = clientWidth - m_grid.GetColWidth(1) - m_grid.GetRowHeaderWidth() - 1;
    m_grid.SetColWidth(2, std::max(kChtTrendMinColumn, rest));
}

void PdStatusChartView::ApplyTrendRowHeights()
{
    // The lock holds back drawing while the heights are set row by row; the unlock and the Redraw
    // at the end belong to it.
    m_grid.LockUpdate(TRUE);
    m_grid.SetRowHeight(0, kChtTrendHeaderHeight);
    const int rows = RowCount();
    for (int row = 1; row <= rows; ++row)
    {
        CHT_ELEMENT record;
        int height = kChtTrendWordHeight;
        int stored = 0;
        if (m_exec.GetRowHeight(m_ChartId, static_cast<WORD>(row - 1), stored) >= 0)
        {
            const bool bBit = m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND) >= 0 &&
                              record.format == STATUS_FORMAT_BIT;
            // A stored height is used when it exceeds the format's least height: 60 stays 60 for a
            // bit row but becomes 75 for any other. If no stored height can be read the row gets
            // 75.
            height = std::max(stored, bBit ? kChtTrendBitHeight : kChtTrendWordHeight);
        }
        m_grid.SetRowHeight(row, height);
    }
    m_grid.LockUpdate(FALSE);
    m_grid.Redraw();
}

// Switches the shell's flag and the frozen copy together. GetCellStyle needs both: the flag tells
// it to use the copy, and the copy must be filled before the Redraw asks for rows.
void PdStatusChartView::OnPauseTrend()
{
    IPdTableShell& shell = PdGetTableShell();
    const int bPaused = shell.IsTrendPaused() ? 0 : 1;
    shell.SetTrendPaused(bPaused);
    if (PdChtGridData* data = GetChtData())
        data->SetPaused(bPaused);
    m_grid.Redraw();
}

// The code is set on all charts, not just this one. This view's header is updated at once; the
// others pick the change up with their next refit or refresh hint.
void PdStatusChartView::OnTimeBase(int nCode)
{
    if (PdChtGridData* data = GetChtData())
        data->SetTimeBaseAll(static_cast<TRD_TIMEBASE>(nCode));
    ApplyTrendHeaderStyles();
    m_grid.Redraw();
}

void PdStatusChartView::OnTrendProperties()
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    CTrendProperties dialog(m_ChartId, row - 1, this, &m_exec);
    if (dialog.DoModal() == IDOK)
    {
        CHT_ELEMENT record;
        const bool bBit = m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND) >= 0 &&
                          record.format == STATUS_FORMAT_BIT;
        // After OK the row gets the fixed height of its format. Cancel skips this, but the current
        // cell and the drawing are restored either way.
        m_grid.SetRowHeight(row, bBit ? kChtTrendBitHeight : kChtTrendWordHeight);
        m_status.RefreshStatusRows();
    }
    SetCurrent(row, 1);
    m_grid.Redraw();
}

// Runs the write or force dialog for the current row, using the operand and value read just
// before. With chart status off no loop would bring in the new value, so a single read follows an
// OK.
void PdStatusChartView::OnWriteForceValue(bool bForce)
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    CHT_ELEMENT record;
    if (m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND) < 0)
        return;
    IPdTableShell& shell = PdGetTableShell();
    // The string form is asked for only in a trend; in the table look the dialog is opened without
    // it.
    const BOOL bString = IsTrendView() && (record.flags & CHT_ROW_STRING_FORMAT) != 0;
    const INT_PTR result = shell.RunWriteForceDialog(bForce ? 3 : 6, bString, m_ChartId, static_cast<WORD>(row - 1),
                                                     record.operandText, record.currentText);
    if (result == IDOK && !shell.IsChartStatusOn())
        m_status.OnSingleRead();
}

bool PdStatusChartView::CanSymbolDialog(int nWhich)
{
    int row = 0;
    int col = 0;
    if (PdGetTableShell().IsChartStatusOn() || !m_grid.GetCurrentCell(row, col) || row < 1 || (col != 1 && col != 4))
        return false;
    CHT_ELEMENT record;
    if (m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND) < 0)
        return false;
    // Three flags per column say which dialog applies: bits 13 to 15 for the address and 16 to 18
    // for the new value, in the order define, edit, select. Selecting a symbol for the new value
    // (nWhich 2, column 4) tests bit 18.
    const int bit = (col == 1 ? 13 : 16) + nWhich;
    return (record.flags & (DWORD(1) << bit)) != 0;
}

void PdStatusChartView::OnSymbolDialog(int nWhich)
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    CHT_ELEMENT record;
    // Selecting a symbol starts from a list and needs no text of the row, so the row is not read
    // for it.
    if (nWhich != 2)
        if (const LONG status = m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND);
            status < 0)
        {
            Report(status);
            return;
        }
    // All bits set admits all data types. That stays so for the new value column and when the
    // chart's own mask can't be read.
    DWORD mask = 0xFFFFFFFF;
    if (col == 1)
    {
        DATA_TYPE_MASK chartMask{};
        if (const LONG status = m_exec.GetDataTypeMask(m_ChartId, 0, chartMask); status < 0)
            Report(status, IDS_PD_EDITOR_FAILED);
        else
            mask = static_cast<DWORD>(chartMask);
    }
    const CString text = col == 1 ? record.operandText : record.newValueText;
    // Tells the dialogs whether the cell's text goes in as an address or as a symbol name. Text
    // from the new value column goes in as an address; in the address column the row's flag
    // decides.
    const bool bAsAddress = (record.flags & CHT_ROW_IS_ADDRESS) != 0 || col != 1;
    CString name;
    if (nWhich == 2)
    {
        PdSelectSymbol dialog(this);
        dialog.SetDataTypeMask(mask);
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.GetSymbolName();
    }
    else if (nWhich == 0)
    {
        PdDefineSymbol dialog(this);
        dialog.SetDataTypeMask(mask);
        (bAsAddress ? static_cast<void>(dialog.SetAddress(text)) : dialog.SetSymbolName(text));
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.GetSymbolName();
    }
    else
    {
        PdEditSymbol dialog(this);
        dialog.SetDataTypeMask(mask);
        (bAsAddress ? static_cast<void>(dialog.SetAddress(text)) : dialog.SetSymbolName(text));
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.GetSymbolName();
    }
    // Reached only after OK: each cancelled dialog returns earlier and leaves the cell as it was.
    // The reload then shows the row with its new operand.
    m_grid.SetValueRange(CZelGridRange::Cell(row, col), name, TRUE);
    OnDocumentHint(PD_HINT_RELOAD);
}

void PdStatusChartView::OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style)
{
    CRect cell = textRect;
    cell.InflateRect(2, 1);
    PdChtGridData* data = GetChtData();
    if (data && IsTrendView())
    {
        // The graph controls read the row with its recorded values; the value cells too, for
        // the bit or word form.
        const CHT_ELEMENT* pRow = nCol == 1 || nCol == 2 ? data->ReadTrendRow(nRow) : nullptr;
        const bool bBit = pRow != nullptr && pRow->format == STATUS_FORMAT_BIT;
        // 0 stands for no control. It remains for a string row in column 2, whose text the grid
        // has already drawn, and for the row header.
        UINT nControl = 0;
        if (nCol == 1)
            nControl = bBit ? PD_CTRL_TREND_UNITS_BOOL : PD_CTRL_TREND_UNITS;
        else if (nCol == 2 && !(pRow != nullptr && pRow->format == STATUS_FORMAT_STRING))
            nControl = bBit ? PD_CTRL_TREND_GRAPH_BOOL : PD_CTRL_TREND_GRAPH;
        if (PdGridBaseCellControl* control = GetTrendControl(nControl))
            control->DrawTrendCell(pDC, cell, pRow, style.userFlags.value_or(0));
        return;
    }
    const DWORD flags = style.userFlags.value_or(0);
    // The status icons of the current value: a small framed letter at the cell's right end.
    if (flags & (2 | 4 | 8))
    {
        // A box of 12 by 12, centred in height and 1 from the right edge: in a text area with
        // right 100, top 0 and height 18 it reaches from 87 to 99 and from 3 to 15.
        CRect mark(textRect.right - 13, textRect.top + (textRect.Height() - 12) / 2, textRect.right - 1,
                   textRect.top + (textRect.Height() - 12) / 2 + 12);
        const COLORREF color = (flags & 2) ? RGB(192, 0, 0) : RGB(0, 96, 160);
        pDC->FillSolidRect(mark, RGB(255, 255, 224));
        pDC->Draw3dRect(mark, color, color);
        pDC->SetTextColor(color);
        CRect text = mark;
        // A forced value shows F in red. It wins over the two other icon flags, which share the
        // letter i.
        pDC->DrawText((flags & 2) ? CString("F") : CString("i"), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (!(flags & 1) || !style.value || style.value->IsEmpty())
        return;
    const CSize size = pDC->GetTextExtent(*style.value);
    const int width = std::min(static_cast<int>(size.cx), static_cast<int>(textRect.Width()));
    // Puts the zigzag near the foot of the centred text: with top 0, height 18 and a text 14 high,
    // (18 + 14) / 2 - 1 gives 15. Its width is that of the text, cut to the cell. The colour is
    // the number that Finish packed into the upper 16 bits.
    const int y = textRect.top + (textRect.Height() + size.cy) / 2 - 1;
    PdTrendPainter::DrawZigzag(pDC, textRect.left, y, width, PdColor::GetColor(static_cast<int>(flags >> 16)));
}

// --- commands

void PdStatusChartView::BindCommands()
{
    auto notPaused = [] { return !PdGetTableShell().IsTrendPaused(); };
    // Stricter than notPaused: commands that change rows also stay off while a cell editor is
    // open.
    auto tableEditable = [this] { return !PdGetTableShell().IsTrendPaused() && !m_grid.IsActiveEditing(); };
    // Undo is the cell editor's while one is open, else the chart's.
    PdBindUndo(*this, ID_PD_EDIT_UNDO,
               {.editor = [this] { return m_grid.IsActiveEditing() ? m_grid.GetActiveEditor() : nullptr; },
                .available = [this](int& available) { return m_exec.IsUndoAvailable(m_ChartId, available); },
                .undo = [this] { OnUndo(); },
                .report = [this](LONG status) { Report(status); },
                .bReportWhenEnabling = true});
    OnCommand(ID_PD_EDIT_CUT, [this] { OnCut(); });
    OnCommand(ID_PD_EDIT_COPY, [this] { OnCopy(); });
    OnCommand(ID_PD_EDIT_PASTE, [this] { OnPaste(); });
    OnCommand(ID_PD_CHT_INSERT_ROW, [this] { OnInsertRow(); });
    OnCommand(ID_PD_CHT_DELETE_ROWS, [this] { OnDeleteRows(); });
    OnCommand(ID_PD_CHT_SORT_ASCENDING, [this] { Sort(2); });
    OnCommand(ID_PD_CHT_SORT_DESCENDING, [this] { Sort(3); });
    OnCommandRange(ID_PD_CHT_FORMAT_FIRST, ID_PD_CHT_FORMAT_FIRST + 7,
                   [this](UINT nId) { SetFormat(ChtMenuFormat(nId)); });
    OnCommand(ID_PD_CHT_DELETE_CHART,
              [this]
              {
                  if (!PdGetTableShell().CanDelete(m_ChartId))
                      return;
                  if (PdTabManager* manager = PdTabManager::FromPane(this))
                      manager->PostMessage(WM_PD_DELETE_TABLE, static_cast<WPARAM>(m_ChartId.type),
                                           static_cast<LPARAM>(m_ChartId.offset));
              });
    OnCommand(ID_PD_CHT_CUT_CHART, [this] { PdGetEditorHost().CutObject(m_ChartId); });
    OnCommand(ID_PD_CHT_COPY_CHART, [this] { PdGetEditorHost().CopyObject(m_ChartId); });
    OnCommand(ID_PD_CHT_PASTE_CHART, [] { PdGetEditorHost().PasteObject(PD_IDTYPE_CHART_KIND); });
    // Single Read is the main frame's command (enabled by its rule: chart status off); it
    // reaches the active chart view through the chart document (OnDebugSingleRead).
    OnCommand(ID_PD_CHT_WRITE_ALL, [this] { m_status.OnWriteAll(); });
    OnCommand(ID_PD_CHT_FORCE,
              [this]
              {
                  // In a trend the new value column is not on screen, so forcing asks for the
                  // value in a dialog; the table forces through m_status.
                  if (IsTrendView())
                      OnWriteForceValue(true);
                  else
                      m_status.OnForce();
              });
    OnCommand(ID_PD_CHT_WRITE_VALUE, [this] { OnWriteForceValue(false); });
    OnUpdateCommandUI(ID_PD_CHT_WRITE_VALUE,
                      [this](CCmdUI* ui)
                      {
                          int row = 0;
                          int col = 0;
                          ui->Enable(m_grid.GetCurrentCell(row, col) && row >= 1 &&
                                     m_status.CanWriteRow(static_cast<WORD>(row - 1)));
                      });
    OnCommand(ID_PD_CHT_UNFORCE, [this] { m_status.OnUnforce(); });
    OnCommand(ID_PD_CHT_UNFORCE_ALL, [this] { m_status.OnUnforceAll(); });
    OnCommand(ID_PD_CHT_READ_ALL_FORCED, [this] { m_status.OnReadAllForced(); });
    OnCommand(ID_PD_CHT_VIEW_AS_TREND, [this] { OnViewAsTrend(); });
    OnCommand(ID_PD_CHT_PAUSE_TREND, [this] { OnPauseTrend(); });
    OnCommandRange(ID_PD_CHT_TIME_BASE_FIRST, ID_PD_CHT_TIME_BASE_FIRST + 5,
                   [this](UINT nId) { OnTimeBase(static_cast<int>(nId - ID_PD_CHT_TIME_BASE_FIRST) + 1); });
    OnCommand(ID_PD_CHT_TREND_CLEAR,
              [this]
              {
                  int row = 0;
                  int col = 0;
                  if (m_grid.GetCurrentCell(row, col) && row >= 1)
                      if (const LONG status = m_exec.TrendClear(m_ChartId, static_cast<WORD>(row - 1)); status < 0)
                          Report(status);
                  m_grid.Redraw();
              });
    OnCommand(ID_PD_CHT_TREND_CLEAR_ALL,
              [this]
              {
                  if (const LONG status = m_exec.TrendClearAll(m_ChartId); status < 0)
                      Report(status);
                  m_grid.Redraw();
              });
    OnCommand(ID_PD_CHT_TREND_PROPERTIES, [this] { OnTrendProperties(); });
    for (int which = 0; which < 3; ++which)
    {
        const UINT id = which == 0   ? ID_PD_CHT_DEFINE_SYMBOL
                        : which == 1 ? ID_PD_CHT_EDIT_SYMBOL
                                     : ID_PD_CHT_SELECT_SYMBOL;
        // which is captured by value, because the loop variable no longer exists when the command
        // runs.
        OnCommand(id, [this, which] { OnSymbolDialog(which); });
        OnUpdateCommandUI(id, [this, which](CCmdUI* ui) { ui->Enable(CanSymbolDialog(which)); });
    }

    for (UINT id : {ID_PD_EDIT_CUT, ID_PD_EDIT_COPY})
        OnUpdateCommandUI(id,
                          [this, notPaused](CCmdUI* ui)
                          {
                              // With an open editor, cut and copy act on its text, so they are
                              // enabled when some of it is selected. Otherwise they act on the
                              // chart's rows and depend on the pause state.
                              if (m_grid.IsActiveEditing())
                              {
                                  auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor());
                                  ui->Enable(edit && edit->hasSelectedText());
                                  return;
                              }
                              ui->Enable(notPaused());
                          });
    OnUpdateCommandUI(ID_PD_EDIT_PASTE,
                      [this, notPaused](CCmdUI* ui)
                      {
                          if (m_grid.IsActiveEditing())
                          {
                              ui->Enable(TRUE);
                              return;
                          }
                          int available = 0;
                          if (const LONG status = m_exec.IsPasteAvailable(available); status < 0)
                          {
                              Report(status);
                              return;
                          }
                          ui->Enable(available != 0 && notPaused());
                      });
    for (UINT id : {ID_PD_CHT_INSERT_ROW, ID_PD_CHT_DELETE_ROWS, ID_PD_DELETE_SELECTION, ID_PD_CHT_TREND_PROPERTIES,
                    ID_PD_CHT_TREND_CLEAR, ID_PD_CHT_TREND_CLEAR_ALL})
        OnUpdateCommandUI(id, [tableEditable](CCmdUI* ui) { ui->Enable(tableEditable()); });
    OnUpdateCommandUIRange(
        ID_PD_CHT_FORMAT_FIRST, ID_PD_CHT_FORMAT_FIRST + 7,
        [this, notPaused](CCmdUI* ui)
        {
            int row = 0;
            int col = 0;
            CHT_ELEMENT record;
            const bool bRead = m_grid.GetCurrentCell(row, col) && row >= 1 &&
                               m_exec.GetRow(m_ChartId, static_cast<WORD>(row - 1), record, CHT_REFRESH_NO_TREND) >= 0;
            const UINT n = ui->m_nID - ID_PD_CHT_FORMAT_FIRST;
            // The row's flags from bit 19 on say which of the eight formats it allows: the fourth
            // entry has n = 3 and tests bit 22. The && order matters, as record holds the row's
            // data only when bRead is true.
            ui->Enable(bRead && notPaused() && (record.flags & (DWORD(1) << (19 + n))) != 0);
            ui->SetCheck(bRead && static_cast<int>(record.format) == ChtMenuFormat(ui->m_nID) ? 1 : 0);
        });
    OnUpdateCommandUI(ID_PD_CHT_DELETE_CHART,
                      [this](CCmdUI* ui) { ui->Enable(PdGetTableShell().CanDelete(m_ChartId)); });
    OnUpdateCommandUI(ID_PD_CHT_WRITE_ALL, [this](CCmdUI* ui) { ui->Enable(!IsTrendView()); });
    OnUpdateCommandUI(ID_PD_CHT_FORCE, [this](CCmdUI* ui) { ui->Enable(m_status.CanForce()); });
    OnUpdateCommandUI(ID_PD_CHT_UNFORCE, [this](CCmdUI* ui) { ui->Enable(m_status.CanUnforce()); });
    OnUpdateCommandUI(ID_PD_CHT_UNFORCE_ALL, [notPaused](CCmdUI* ui) { ui->Enable(notPaused()); });
    OnUpdateCommandUI(ID_PD_CHT_READ_ALL_FORCED, [this](CCmdUI* ui) { ui->Enable(m_status.CanSingleRead()); });
    OnUpdateCommandUI(ID_PD_CHT_VIEW_AS_TREND,
                      [this](CCmdUI* ui)
                      {
                          ui->Enable(TRUE);
                          ui->SetCheck(IsTrendView() ? 1 : 0);
                      });
    OnUpdateCommandUI(ID_PD_CHT_PAUSE_TREND,
                      [this](CCmdUI* ui)
                      {
                          IPdTableShell& host = PdGetTableShell();
                          // Pausing makes sense only while values keep coming in, so it needs the
                          // trend look and running chart status. The check mark likewise shows a
                          // pause only while status is on.
                          const bool bOn = host.IsChartStatusOn() != 0;
                          ui->Enable(IsTrendView() && bOn);
                          ui->SetCheck(bOn && host.IsTrendPaused() ? 1 : 0);
                      });
    OnUpdateCommandUIRange(
        ID_PD_CHT_TIME_BASE_FIRST, ID_PD_CHT_TIME_BASE_FIRST + 5,
        [this, notPaused](CCmdUI* ui)
        {
            ui->Enable(IsTrendView() && notPaused());
            TRD_TIMEBASE code = TRD_TIMEBASE_NONE;
            const bool bRead = m_exec.GetTrendTimeBase(m_ChartId, code) >= 0;
            // The reverse of the mapping in the command above: the entry whose position plus 1
            // equals the chart's code gets the check mark, and none does when the code can't be
            // read.
            ui->SetCheck(bRead && static_cast<UINT>(code) == ui->m_nID - ID_PD_CHT_TIME_BASE_FIRST + 1 ? 1 : 0);
        });
}
