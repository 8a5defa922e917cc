// PdLocalVarTableView: the local variable table of a program unit.
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <TableEditors/shell/PdTableShell.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdUndoRule.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>
#include <ui/services/ZelDragDrop.h>

#include <QAbstractItemView>
#include <QBitmap>
#include <QImage>
#include <QKeyEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Shows the local variables of one program unit in a grid and turns keys and commands into calls
// on an executive that holds the rows. The view keeps no copy of them: after a change,
// OnDocumentHint reads the row count again, resizes the grid and refreshes it, while PdVarGridData
// supplies the cells. Grid rows count from 1 below a header row 0, executive rows from 0, so calls
// convert by one in each direction; column numbers are the same on both sides. Printing bypasses
// the grid's cells and reads rows under an id of its own, m_PrintPouId.
constexpr UINT kVarViewHeaders[5] = {0, 10962, 10963, 10964, 10965};
constexpr int kVarStripWidth = 20;

CString VarViewText(UINT nId)
{
    CString text;
    // Id 0 marks a header without text, as in column 0, and gives an empty string.
    if (nId != 0)
        text.LoadString(nId);
    return text;
}

// Paints the view's left strip: the window colour of the palette, then the view's strip brush
// in named colour 276.
class PdVarStripPainter final : public QObject
{
public:
    PdVarStripPainter(PdLocalVarTableView* pView, QObject* parent) : QObject(parent), m_pView(pView) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QPainter painter(widget);
        const QRect strip(0, 0, kVarStripWidth, widget->height());
        // A bitmap brush paints just its set pixels, so the plain fill has to come first or the
        // gaps would show whatever was there before.
        painter.fillRect(strip, ZelQColor(GetSysColor(COLOR_WINDOW)));
        // The brush is copied and coloured at each paint, so the view's own brush stays as it was
        // built.
        QBrush pattern = m_pView->m_StripBrush;
        pattern.setColor(ZelQColor(PdColor::GetColor(276)));
        painter.fillRect(strip, pattern);
        // False passes the event on, so the widget's own painting follows, over the strip.
        return false;
    }

private:
    // The filter belongs to the container widget, not to the view, so the view must stay alive as
    // long as events can reach the container.
    PdLocalVarTableView* m_pView;
};

// Hands F2 to the view before any shortcut of the window sees it.
class PdVarKeyFilter final : public QObject
{
public:
    PdVarKeyFilter(PdLocalVarTableView* pView, QObject* parent) : QObject(parent), m_pView(pView) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        // The cast holds because the three types let through above are all key events.
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() != Qt::Key_F2)
            return false;
        // Claiming the override turns the key into a key press for this widget.
        if (type == QEvent::ShortcutOverride)
        {
            e->accept();
            return true;
        }
        // Stays FALSE if the guarded call ends before its assignment; the key then goes on to the
        // widget.
        BOOL taken = FALSE;
        PdLocalVarTableView* view = m_pView;
        ZelGuard(
            [&] {
                taken =
                    view->PreTranslateMessage(type == QEvent::KeyPress ? PD_VAR_MSG_KEYDOWN : PD_VAR_MSG_KEYUP, VK_F2);
            });
        return taken != FALSE;
    }

private:
    PdLocalVarTableView* m_pView;
};

// The strip's pattern: every other pixel of every other line, shifted on each such line.
QBitmap VarStripPattern()
{
    QImage image(8, 8, QImage::Format_MonoLSB);
    // QBitmap takes black as set and white as clear, so with this table index 1 is the pixel the
    // brush draws.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < 8; y += 2)
        for (int x = (y / 2) % 2; x < 8; x += 2)
            image.setPixel(x, y, 1);
    return QBitmap::fromImage(image);
}
} // namespace
// A null pExec takes whatever PdGetVarExec returns at this moment. The choice is made once, so a
// later PdSetVarExec does not reach a view that already exists.
PdLocalVarTableView::PdLocalVarTableView(IPdVarExec* pExec)
    : m_PouId(1000, 0, 1, GUID_NULL), m_PrintPouId(1000, 0, 1, GUID_NULL),
      m_exec(pExec != nullptr ? *pExec : PdGetVarExec())
{
    const QBitmap pattern = VarStripPattern();
    m_StripBitmap.SetPixmap(pattern);
    m_StripBrush = QBrush(pattern);
    BindCommands();
}

PdLocalVarTableView::~PdLocalVarTableView() = default;

QWidget* PdLocalVarTableView::CreateWidget(QWidget* pParent)
{
    QWidget* container = PdGridView::CreateWidget(pParent);
    // The grid's cells start 20 pixels from the left edge; the strip fills the rest.
    if (auto* layout = qobject_cast<QVBoxLayout*>(container->layout()))
        layout->setContentsMargins(kVarStripWidth, 0, 0, 0);
    // The filter sits on the container because the strip lies outside the grid, in the margin set
    // above. As a child of the container it is deleted with it.
    container->installEventFilter(new PdVarStripPainter(this, container));
    return container;
}

void PdLocalVarTableView::SetPouId(const Pd_ID& id)
{
    // Before initialisation storing the id is enough, since CreateGridData passes it on.
    // Afterwards the grid data has its own copy to update. The row count is not read again here;
    // that happens at the next OnDocumentHint. The print id is left alone.
    m_PouId = id;
    if (m_bInitialized && GetVarData())
        GetVarData()->SetPouId(id);
}

void PdLocalVarTableView::CreateGridData()
{
    // The data object gets the view's own executive, so cells and commands work on the same rows
    // even if the override has changed since.
    m_pData = std::make_unique<PdVarGridData>(m_PouId, &m_exec);
}

int PdLocalVarTableView::GetDefaultColumnWidth(int nCol)
{
    static constexpr int kWidths[5] = {40, 125, 75, 75, 250};
    // Columns outside 0 to 4 get 150 and do not index the array.
    return nCol >= 0 && nCol <= 4 ? kWidths[nCol] : 150;
}

void PdLocalVarTableView::Report(LONG status)
{
    PdGetTableShell().ReportError(IDS_PD_LOCAL_VARS_FAILED, status);
}

BOOL PdLocalVarTableView::IsReadOnly()
{
    // Without grid data the table counts as read-only, so editing commands that arrive early do
    // nothing.
    return GetVarData() != nullptr ? GetVarData()->IsReadOnly() : TRUE;
}

void PdLocalVarTableView::OnInitialUpdate()
{
    // A second call stops here; otherwise another key filter would be put on the same view.
    if (m_bInitialized)
        return;
    PdGridView::OnInitialUpdate();
    if (QTableView* view = m_grid.GetView())
    {
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        // This filter sees keys while the grid itself has the focus; cell editors get theirs in
        // OnEditorCreated.
        view->installEventFilter(new PdVarKeyFilter(this, view));
    }
    for (int col = 1; col <= 4; ++col)
        m_grid.SetValueRange(CZelGridRange::Cell(0, col), VarViewText(kVarViewHeaders[col]));
    OnDocumentHint(PD_HINT_RELOAD);
}

// Brings the grid in line with the executive, whatever the hint: row count first, then the address
// column, then the base class's handling of the hint. Callers may therefore rely on GetRowCount
// being current after a successful call. If the count cannot be read, the grid stays as it was.
BOOL PdLocalVarTableView::OnDocumentHint(LPARAM lHint)
{
    if (!m_bInitialized)
        return FALSE;
    WORD rows = 0;
    if (const LONG status = m_exec.GetNumberRows(m_PouId, rows); status < 0)
    {
        Report(status);
        return FALSE;
    }
    if (m_grid.GetRowCount() != rows)
    {
        // The editor is closed before the resize, because its row may not exist afterwards.
        m_grid.EndEditing(FALSE);
        m_grid.SetRowCount(rows);
    }
    // Column 0 (the local address) is the grid's own.
    PdVarGridData* data = GetVarData();
    for (int row = 1; row <= rows && data; ++row)
    {
        PdTableCellStyle style;
        // Fetching row 1 here also brings m_bFirstRowLocked up to date, which OnSelectAll and
        // IsCellEditable read.
        data->GetCellStyle(row, 0, style, PD_STYLE_REQUEST_DRAW);
        m_grid.SetValueRange(CZelGridRange::Cell(row, 0), style.GetValue());
    }
    const BOOL result = PdGridView::OnDocumentHint(lHint);
    Invalidate();
    return result;
}

void PdLocalVarTableView::SetCurrent(int nRow, int nCol)
{
    // Rows outside the table are ignored, so callers can pass a row that a failed insert did not
    // create, or row 0 of an empty table.
    if (nRow < 1 || nRow > m_grid.GetRowCount())
        return;
    m_grid.SetCurrentCell(nRow, nCol);
    // The model counts from 0 where the grid counts from 1: grid cell (3, 1) is model index (2,
    // 0). Column 0 has no model column and scrolls to the first one.
    if (QTableView* view = m_grid.GetView())
        view->scrollTo(m_grid.GetModel()->index(nRow - 1, std::max(0, nCol - 1)));
}

// Gives the selection, or the current cell if nothing is selected, in executive coordinates: rows
// from 0, columns from 1. Grid rows 2 to 4 in columns 1 to 3 become startRow 1, endRow 3,
// startColumn 1, endColumn 3. It returns FALSE if there is neither a selection nor a current cell
// below the header.
BOOL PdLocalVarTableView::GetSelectionRect(VAR_RECTANGLE& rect)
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
    rect.startColumn = std::max(1, range.left);
    // A selection that includes header row 0 would give -1, which wraps to 65535 in a WORD; the
    // clamp makes it the first row.
    rect.startRow = static_cast<WORD>(std::max(0, range.top - 1));
    rect.endColumn = std::max(1, range.right);
    rect.endRow = static_cast<WORD>(std::max(0, range.bottom - 1));
    return TRUE;
}

// Returns 1 after a deletion and also when the table is read-only or there is nothing to delete; 0
// means that appending is barred, program status is on or the executive reported an error.
int PdLocalVarTableView::DeleteSelection()
{
    if (IsReadOnly())
        return 1;
    if (!CanAppend() || PdGetTableShell().IsProgramStatusOn())
        return 0;
    VAR_RECTANGLE rect;
    if (!GetSelectionRect(rect))
        return 1;
    if (const LONG status = m_exec.DeleteRect(m_PouId, rect); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return 0;
    }
    OnDocumentHint(PD_HINT_REFRESH);
    // The cursor goes to the row now standing where the deletion began, or to the last one. If the
    // last two of five rows go, startRow 3 asks for row 4, and with three left row 3 is taken.
    const int row = rect.startRow + 1 <= m_grid.GetRowCount() ? rect.startRow + 1 : m_grid.GetRowCount();
    m_grid.ClearSelection();
    SetCurrent(row, static_cast<int>(rect.startColumn));
    return 1;
}

// nRow is a grid row. Passing the row count plus one gives the executive the index just past its
// last row, which is how OnGridKey appends. A read-only table returns TRUE with nothing inserted.
BOOL PdLocalVarTableView::InsertRowAt(int nRow)
{
    if (IsReadOnly())
        return TRUE;
    if (const LONG status = m_exec.InsertRow(m_PouId, static_cast<WORD>(std::max(0, nRow - 1))); status < 0)
    {
        Report(status);
        return FALSE;
    }
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_ROWCOUNT);
    OnDocumentHint(PD_HINT_REFRESH);
    return TRUE;
}

BOOL PdLocalVarTableView::OnGridKey(UINT nChar, UINT nFlags)
{
    int row = 0;
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col))
        return PdGridView::OnGridKey(nChar, nFlags);
    const int rows = m_grid.GetRowCount();
    const bool bPlain = (nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT)) == 0;
    // Worked out before anything is stored or inserted, since both can change the row count it
    // compares with.
    const bool bLastComment = row == rows && col == 4 && CanAppend() && !IsReadOnly();
    auto appendRow = [&]
    {
        // The open edit is stored before the insert, while its row number still holds.
        StorePendingEdit();
        InsertRowAt(rows + 1);
    };
    if (nChar == VK_TAB)
    {
        // Ctrl+Tab is consumed without moving the cursor.
        if (nFlags & ZEL_KEY_CTRL)
            return TRUE;
        StorePendingEdit();
        int r = row;
        int c = col;
        if (nFlags & ZEL_KEY_SHIFT)
        {
            // Column 2 cannot be edited, so going back from 3 lands on 1. Going back from column 1
            // gives 0 and wraps to column 4 of the row above: (2, 1) leads to (1, 4).
            c = col == 3 ? 1 : col - 1;
            if (c < 1)
            {
                c = 4;
                --r;
            }
        }
        else
        {
            // The row is appended before the range check below, so that Tab in the last comment
            // lands in the new row. If the insert fails, the check keeps the cursor where it is.
            if (bLastComment)
                appendRow();
            // Forwards the order is 1, 3, 4, then column 1 of the next row: (2, 1) leads to (2, 3)
            // and (2, 4) to (3, 1).
            c = col == 1 ? 3 : col + 1;
            if (c > 4)
            {
                c = 1;
                ++r;
            }
        }
        if (r >= 1 && r <= m_grid.GetRowCount())
        {
            m_grid.ClearSelection();
            SetCurrent(r, c);
        }
        return TRUE;
    }
    if (nChar == VK_RETURN && bPlain)
    {
        // Read before StorePendingEdit, after which the editor may already be closed.
        const bool bEditing = m_grid.IsActiveEditing();
        StorePendingEdit();
        if (bLastComment)
            appendRow();
        if (col == 1)
        {
            // Enter walks through a declaration: from the name to the data type, and from the
            // comment to the name in the next row, which may just have been appended.
            SetCurrent(row, 3);
            return TRUE;
        }
        if (col == 4 && row + 1 <= m_grid.GetRowCount())
        {
            m_grid.ClearSelection();
            SetCurrent(row + 1, 1);
            return TRUE;
        }
        // Enter in a cell editor commits the cell's text and stays on the cell.
        if (bEditing)
            return TRUE;
        return PdGridView::OnGridKey(nChar, nFlags);
    }
    if (nChar == VK_DOWN && bPlain && row == rows && CanAppend() && !IsReadOnly())
    {
        appendRow();
        // If the insert failed, row + 1 is past the end and SetCurrent leaves the cursor alone.
        SetCurrent(row + 1, col);
        return TRUE;
    }
    return PdGridView::OnGridKey(nChar, nFlags);
}

// Draws a zigzag under the text of a cell whose style asks for it. Bit 0 of the user flags
// requests the mark and the upper 16 bits hold its named colour: 0x330001 means a mark in colour
// 51.
void PdLocalVarTableView::OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect,
                                          const CZelGridStyle& style)
{
    const DWORD flags = style.userFlags.value_or(0);
    if (!(flags & 1) || !style.value || style.value->IsEmpty())
        return;
    const CSize size = pDC->GetTextExtent(*style.value);
    // Text wider than the cell is underlined up to the cell's edge, not into its neighbour.
    const int width = std::min(static_cast<int>(size.cx), static_cast<int>(textRect.Width()));
    // One pixel above the bottom of vertically centred text: with top 0, a cell height of 20 and a
    // text height of 14, y is 34 / 2 - 1 = 16.
    const int y = textRect.top + (textRect.Height() + size.cy) / 2 - 1;
    CPen pen(PS_SOLID, 1, PdColor::GetColor(static_cast<int>(flags >> 16)));
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(textRect.left, y);
    // Each step goes 2 pixels right and alternates between y + 2 and y, so a width of 10 gives
    // five strokes.
    for (int i = 0; i < width / 2; ++i)
        pDC->LineTo(textRect.left + 2 * (i + 1), i % 2 == 0 ? y + 2 : y);
    // The old pen goes back in before the local pen is destroyed, as a pen must not be deleted
    // while a device context holds it.
    pDC->SelectObject(old);
}

void PdLocalVarTableView::OnUndo()
{
    VAR_RECTANGLE rect;
    if (const LONG status = m_exec.Undo(m_PouId, rect); status < 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    // The row count has to be current before the changed rectangle is clamped to it, because the
    // undone step may have added or removed rows.
    OnDocumentHint(PD_HINT_ROWCOUNT);
    m_grid.ClearSelection();
    const int rows = m_grid.GetRowCount();
    // The rectangle's rows count from 0. If it names rows 3 to 5 and five rows remain, grid rows 4
    // to 5 are selected; an empty table gives 0 and selects nothing.
    const int first = std::min<int>(rect.startRow + 1, rows);
    const int last = std::min<int>(rect.endRow + 1, rows);
    if (first >= 1)
    {
        const int left = std::max(1, static_cast<int>(rect.startColumn));
        m_grid.SelectRange(CZelGridRange{first, left, last, std::max(left, static_cast<int>(rect.endColumn))});
        m_grid.SetCurrentCell(first, left);
    }
    OnDocumentHint(PD_HINT_REFRESH);
}

void PdLocalVarTableView::OnSelectAll()
{
    // A locked first row is left out, so the selection starts at row 2. Otherwise the 0 is raised
    // to 1 below, which keeps the header out. A table with just the locked row selects nothing.
    const int first = GetVarData() != nullptr && GetVarData()->m_bFirstRowLocked ? 2 : 0;
    const int rows = m_grid.GetRowCount();
    if (rows < std::max(first, 1))
        return;
    m_grid.SetCurrentCell(std::max(first, 1), 1);
    m_grid.SelectRange(CZelGridRange{std::max(first, 1), 1, rows, 4});
}

LONG PdLocalVarTableView::FindNext(int bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    int row = 0;
    int col = 0;
    // The result may be ignored: with row and col still 0, the search starts at the first row,
    // column 1.
    m_grid.GetCurrentCell(row, col);
    VAR_FIND_LOCATION location;
    location.id = m_PouId;
    location.row = static_cast<WORD>(row > 0 ? row - 1 : 0);
    location.column = static_cast<WORD>(std::max(1, col));
    if (bNewSearch)
        if (const LONG status = m_exec.SetFindOptions(options, location); status < 0)
            return status;
    // Find takes the start position in location and puts the match there. A negative status goes
    // back to the caller unreported, with the cursor unmoved.
    if (const LONG status = m_exec.Find(location); status < 0)
        return status;
    SelectCell(location.row + 1, location.column);
    return 0;
}

LONG PdLocalVarTableView::Replace(int bNewSearch, const FIND_REPLACE_OPTIONS& options)
{
    int row = 0;
    int col = 0;
    m_grid.GetCurrentCell(row, col);
    VAR_FIND_LOCATION location;
    location.id = m_PouId;
    location.row = static_cast<WORD>(row > 0 ? row - 1 : 0);
    location.column = static_cast<WORD>(std::max(1, col));
    if (bNewSearch)
        if (const LONG status = m_exec.SetFindOptions(options, location); status < 0)
            return status;
    if (const LONG status = m_exec.Replace(location); status < 0)
        return status;
    OnDocumentHint(PD_HINT_REFRESH);
    // Goes on from the location that Replace left to the next match. A negative status from this
    // point therefore says nothing against the replacement, which has already been made.
    if (const LONG status = m_exec.Find(location); status < 0)
        return status;
    SelectCell(location.row + 1, location.column);
    return 0;
}

LONG PdLocalVarTableView::ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count)
{
    int row = 0;
    int col = 0;
    m_grid.GetCurrentCell(row, col);
    VAR_FIND_LOCATION location;
    location.id = m_PouId;
    location.row = static_cast<WORD>(row > 0 ? row - 1 : 0);
    location.column = static_cast<WORD>(std::max(1, col));
    // The options are set at each call, as there is no flag here for continuing an earlier search.
    if (const LONG status = m_exec.SetFindOptions(options, location); status < 0)
        return status;
    WORD replaced = 0;
    const LONG status = m_exec.ReplaceAll(replaced);
    // The count is handed out and the grid refreshed even on failure, so that replacements made
    // before the error are shown.
    count = replaced;
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_REFRESH);
    return status;
}

LONG PdLocalVarTableView::GoToRow(int nRow)
{
    // nRow counts from 0, so 0 selects the first grid row and -1 is rejected.
    const int row = nRow + 1;
    if (row <= 0 || row > m_grid.GetRowCount())
        return PD_STATUS_ROW_OUT_OF_RANGE;
    SelectCell(row, 1);
    return 0;
}

int PdLocalVarTableView::GetPrintRowCount()
{
    WORD rows = 0;
    if (const LONG status = m_exec.GetNumberRows(m_PrintPouId, rows); status < 0)
    {
        Report(status);
        return 0;
    }
    // The header is printed as row 0, so three variables make four rows, numbered 0 to 3. After an
    // error the count is 0 and leaves out even the header.
    return rows + 1;
}

int PdLocalVarTableView::PrintRows(CDC* pDC, int nFirst, int nLast)
{
    int height = 0;
    // Both ends are included. The height so far is also the next row's y, so a row that cannot be
    // read adds 0 and the following one takes its place.
    for (int row = nFirst; row <= nLast; ++row)
        height += PrintRow(pDC, row, height);
    return height;
}

// Prints one row at y and returns the height it used. Row 0 is the header and needs no executive
// call; other rows are read at nRow - 1.
int PdLocalVarTableView::PrintRow(CDC* pDC, int nRow, int y)
{
    VAR_ELEMENT element;
    if (nRow > 0)
        if (const LONG status = m_exec.GetRow(m_PrintPouId, static_cast<WORD>(nRow - 1), element); status < 0)
        {
            Report(status);
            return 0;
        }
    CFont* font = PdFont::GetFont(nRow == 0 ? 4 : 5);
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    const bool bColor = PdView::IsPrintInColor() != 0;
    const CString texts[5] = {element.strAddress, element.strName, element.strVarType, element.strDataType,
                              element.strComment};
    static constexpr int kColors[5] = {39, 38, 39, 42, 36};
    // At least 1, because the line count below divides by it.
    const int lineHeight = std::max(1, static_cast<int>(pDC->GetTextExtent(CString("X")).cy));
    int lines = 1;
    int x = 0;
    for (int col = 0; col <= GetColumnCount(); ++col)
    {
        // Column 0 (the address) is the grid's row header, so its width is the header's; a grid
        // without a view prints at the default widths.
        int width = col == 0 ? m_grid.GetRowHeaderWidth() : m_grid.GetColWidth(col);
        if (width <= 0)
            width = GetDefaultColumnWidth(col);
        // The address is one word that does not wrap: its column takes the widest address
        // of the local memory, so that it never runs into the symbol beside it.
        if (col == 0)
            width = std::max(width, static_cast<int>(pDC->GetTextExtent(CString("LD000")).cx) + 8);
        CString text = nRow == 0 ? VarViewText(kVarViewHeaders[col]) : texts[col];
        if (text.IsEmpty())
            text = " ";
        pDC->SetTextColor(PdColor::GetColor(!bColor ? 272 : nRow == 0 ? 35 : kColors[col]));
        // Four pixels on the right keep neighbouring columns apart. The height of 1000 is just
        // room for wrapping; the real height is measured below.
        CRect rect(x, y, x + width - 4, y + 1000);
        // DT_CALCRECT overwrites the rectangle it is given, so the measuring works on a copy.
        CRect measure = rect;
        pDC->DrawText(text, &measure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        // Rounds up to whole lines and keeps the tallest column: a text 30 high with lines of 14
        // gives 43 / 14 = 3 lines, and the row then returns 3 * 14 + 4 = 46.
        lines = std::max(lines, (measure.Height() + lineHeight - 1) / lineHeight);
        pDC->DrawText(text, &rect, DT_WORDBREAK | DT_NOPREFIX);
        x += width;
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
    return lines * lineHeight + 4;
}

BOOL PdLocalVarTableView::PreTranslateMessage(UINT nMessage, UINT nChar)
{
    if (nChar != VK_F2 || (nMessage != PD_VAR_MSG_KEYDOWN && nMessage != PD_VAR_MSG_KEYUP))
        return FALSE;
    // In an open cell editor F2 has nothing more to do; on the grid it edits the cell.
    if (nMessage == PD_VAR_MSG_KEYDOWN && !m_grid.IsActiveEditing())
        OnGridKey(VK_F2, 0);
    // The release is claimed along with the press, so neither half of the F2 stroke reaches the
    // widget.
    return TRUE;
}

void PdLocalVarTableView::OnEditorCreated(int nRow, int nCol, QWidget* pEditor)
{
    PdGridView::OnEditorCreated(nRow, nCol, pEditor);
    // Keys typed in an open editor go to the editor, not to the grid's view, so it needs a filter
    // of its own. The filter is the editor's child and goes with it.
    pEditor->installEventFilter(new PdVarKeyFilter(this, pEditor));
}

void PdLocalVarTableView::BindCommands()
{
    // The handlers take copies of these helpers, as the locals are gone by the time a command
    // runs. This runs from the constructor, before there is a grid, so state is looked up when a
    // command arrives.
    auto notReadOnly = [this] { return !IsReadOnly(); };
    auto currentEditable = [this]
    {
        int row = 0;
        int col = 0;
        // False also without a current cell or grid data. IsCellEditable covers read-only tables,
        // column 2 and a locked first row.
        return m_grid.GetCurrentCell(row, col) && GetVarData() != nullptr && GetVarData()->IsCellEditable(row, col);
    };
    // Undo is the cell editor's while one is open, else the table's.
    PdBindUndo(*this, ID_PD_EDIT_UNDO,
               {.editor = [this] { return m_grid.IsActiveEditing() ? m_grid.GetActiveEditor() : nullptr; },
                .editable = notReadOnly,
                .available = [this](int& available) { return m_exec.IsUndoAvailable(m_PouId, available); },
                .undo = [this] { OnUndo(); },
                .report = [this](LONG status) { Report(status); }});
    OnCommand(ID_PD_EDIT_COPY, [this] { m_grid.Copy(); });
    OnCommand(ID_PD_EDIT_CUT,
              [this]
              {
                  if (IsReadOnly())
                      return;
                  if (m_grid.IsActiveEditing())
                  {
                      if (auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor()))
                          edit->cut();
                      // Returns even if the editor is not a line edit, so that cutting during an
                      // edit cannot delete table rows.
                      return;
                  }
                  // Copying has to come first, since the deletion removes what is to be copied.
                  m_grid.Copy();
                  DeleteSelection();
              });
    OnCommand(ID_PD_EDIT_PASTE,
              [this]
              {
                  if (IsReadOnly())
                      return;
                  if (m_grid.IsActiveEditing())
                  {
                      if (auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor()))
                          edit->paste();
                      return;
                  }
                  int row = 0;
                  int col = 0;
                  // Desktop text is what the table pastes; the private formats are other tables'.
                  if (!m_grid.GetCurrentCell(row, col) || row <= 0 || ZelGetClipboardText().IsEmpty() ||
                      !ClipboardTextFitsCodePage())
                      return;
                  // The whole text goes to the table in one step (one undo record).
                  const WORD first = static_cast<WORD>(row - 1);
                  // Names just the cell where the paste begins: with the cursor at grid (3, 1),
                  // both corners are column 1, row 2.
                  const VAR_RECTANGLE rect{std::max(col, 0), first, std::max(col, 0), first};
                  if (const LONG status = m_exec.PasteRect(m_PouId, rect); status < 0)
                      Report(status);
                  OnDocumentHint(PD_HINT_REFRESH);
              });
    for (UINT id : {ID_PD_VAR_INSERT_ROW, ID_PD_VAR_INSERT_ROW_ALT})
        OnCommand(id,
                  [this]
                  {
                      // Stored before the insert, which moves the rows from here down and would
                      // leave the edit with a stale row number.
                      StorePendingEdit();
                      int row = 0;
                      int col = 0;
                      if (m_grid.GetCurrentCell(row, col))
                          InsertRowAt(row);
                  });
    OnCommand(ID_PD_VAR_INSERT_ROW_BELOW,
              [this]
              {
                  if (IsReadOnly())
                      return;
                  StorePendingEdit();
                  int row = 0;
                  int col = 0;
                  // Without a current cell row stays 0, and the call names the executive's first
                  // row.
                  m_grid.GetCurrentCell(row, col);
                  if (const LONG status = m_exec.InsertRowBelow(m_PouId, static_cast<WORD>(std::max(0, row - 1)));
                      status < 0)
                      Report(status);
                  m_grid.ClearSelection();
                  OnDocumentHint(PD_HINT_REFRESH);
              });
    OnCommand(ID_PD_DELETE_SELECTION, [this] { DeleteSelection(); });
    OnCommand(ID_PD_VAR_DELETE_SUBROUTINE,
              [this]
              {
                  if (PdGetTableShell().CanDelete(m_PouId) && PdGetEditorHost().HasMainFrame())
                      PdGetEditorHost().DeleteProjectObject(m_PouId);
              });
    OnCommand(ID_PD_SELECT_ALL, [this] { OnSelectAll(); });
    // Import and export go to the main frame, read-only or not.
    OnCommand(ID_PD_VAR_IMPORT,
              [this]
              {
                  if (PdGetEditorHost().CanImport(m_PouId))
                      PdGetEditorHost().ImportObject(m_PouId.type);
              });
    OnCommand(ID_PD_VAR_EXPORT,
              [this]
              {
                  if (PdGetEditorHost().CanExport(m_PouId))
                      PdGetEditorHost().ExportObject(m_PouId);
              });
    OnUpdateCommandUI(ID_PD_VAR_IMPORT, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanImport(m_PouId)); });
    OnUpdateCommandUI(ID_PD_VAR_EXPORT, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanExport(m_PouId)); });

    OnUpdateCommandUI(ID_PD_EDIT_COPY,
                      [this, currentEditable](CCmdUI* ui)
                      {
                          if (m_grid.IsActiveEditing())
                          {
                              auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor());
                              ui->Enable(edit && edit->hasSelectedText());
                              return;
                          }
                          const CZelGridRange range = m_grid.GetSelection();
                          // No selection counts as a single cell, since the current cell then
                          // stands in for it.
                          const bool bSingle =
                              !range.IsValid() || (range.top == range.bottom && range.left == range.right);
                          ui->Enable(currentEditable() && bSingle);
                      });
    OnUpdateCommandUI(ID_PD_EDIT_CUT,
                      [this, currentEditable](CCmdUI* ui)
                      {
                          if (IsReadOnly())
                              return;
                          const CZelGridRange range = m_grid.GetSelection();
                          const bool bSingle =
                              !range.IsValid() || (range.top == range.bottom && range.left == range.right);
                          ui->Enable(currentEditable() && bSingle);
                      });
    OnUpdateCommandUI(ID_PD_EDIT_PASTE,
                      [this, currentEditable](CCmdUI* ui)
                      {
                          if (m_grid.IsActiveEditing())
                          {
                              ui->Enable(TRUE);
                              return;
                          }
                          const CZelGridRange range = m_grid.GetSelection();
                          const bool bSingle =
                              !range.IsValid() || (range.top == range.bottom && range.left == range.right);
                          ui->Enable(currentEditable() && bSingle && !ZelGetClipboardText().IsEmpty());
                      });
    for (UINT id : {ID_PD_VAR_INSERT_ROW, ID_PD_VAR_INSERT_ROW_ALT})
        OnUpdateCommandUI(id, [notReadOnly, currentEditable](CCmdUI* ui)
                          { ui->Enable(notReadOnly() && currentEditable()); });
    for (UINT id : {ID_PD_VAR_INSERT_ROW_BELOW, ID_PD_DELETE_SELECTION})
        OnUpdateCommandUI(id, [notReadOnly](CCmdUI* ui) { ui->Enable(notReadOnly()); });
    OnUpdateCommandUI(ID_PD_VAR_DELETE_SUBROUTINE,
                      [this](CCmdUI* ui) { ui->Enable(PdGetTableShell().CanDelete(m_PouId)); });
    for (UINT id : {ID_PD_VAR_INSERT_SUBROUTINE, ID_PD_VAR_INSERT_INTERRUPT})
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(!PdGetTableShell().IsProgramStatusOn()); });
}
