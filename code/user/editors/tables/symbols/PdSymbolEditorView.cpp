// The symbol table grid and view.
#include <TableEditors/symbols/PdSymbolEditorView.h>

#include <Controls/PdColor.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PdUndoRule.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolTip>

namespace
{

// Symbol table commands.
constexpr UINT kCmdInsertRow = 33196;
constexpr UINT kCmdDeleteRow = 33201;
constexpr UINT kCmdSortAscending = 33161;
constexpr UINT kCmdSortDescending = 33162;
constexpr UINT kCmdDeleteTable = 33267;
constexpr UINT kCmdInsertTable = 33268;
constexpr UINT kCmdCutTable = 33354;
constexpr UINT kCmdCopyTable = 33355;
constexpr UINT kCmdPasteTable = 33356;
constexpr UINT kCmdLoadTable = 3494;
constexpr UINT kCmdSaveTable = 3495;

// StoreValueRowCol takes this code as success except in column 5, while OnPaste reports it to the
// user as kStatusPasteRefused.
constexpr LONG kStatusNothingChanged = static_cast<LONG>(0xA0000A2B);
constexpr LONG kStatusPasteRefused = static_cast<LONG>(0xA0000A33);

// Row flag bits.
constexpr DWORD kNameMark0 = 0x1;
constexpr DWORD kAddressMark1 = 0x2;
constexpr DWORD kNameMark3 = 0x8;
constexpr DWORD kAddressMark4 = 0x10;
// The two Marked bits choose the text colour of a non-empty name or address, while the Mark bits
// choose the colour of the zigzag below it, so one cell can show both.
constexpr DWORD kNameMarked = 0x40;
constexpr DWORD kAddressMarked = 0x80;
constexpr DWORD kOverlapping = 0x200;
constexpr DWORD kUnused = 0x400;
constexpr DWORD kAddressColour = 0x800;

// User flags of a cell style: bit 0 marks a coloured zigzag, the marking colour's index sits
// in bits 16 and up; 16 and 32 are the overlap and unused indicators.
constexpr DWORD kMarkFlag = 0x1;
constexpr DWORD kOverlapFlag = 16;
constexpr DWORD kUnusedFlag = 32;

// Packs a colour index above the flag bits: WithMark(80) gives 0x500001, and OnDrawCellMarks gets
// 80 back by shifting right 16. The indicator flags 16 and 32 lie below bit 16, so an index cannot
// collide with them.
DWORD WithMark(int nColor)
{
    return kMarkFlag | (static_cast<DWORD>(nColor) << 16);
}

// Fetched again at each use, so a pointer installed or removed later takes effect at once. The
// result can be null, and callers have to test it before use.
PdSymbolAccess* Access()
{
    return PdGetSymbolAccess();
}

// Tool tips of the overlap and the unused marks.
constexpr UINT kTipOverlap = 10991;
constexpr UINT kTipUnused = 10992;

// No symbol-table access is installed: the editor services are not started.
constexpr LONG kNoAccess = static_cast<LONG>(0xE0000B05);

} // namespace

namespace
{

// Shows the tool tip of the cell (or header cell) under the mouse.
class PdSymToolTipFilter final : public QObject
{
public:
    PdSymToolTipFilter(PdSymbolEditorView* pView, QObject* parent) : QObject(parent), m_pView(pView) {}

protected:
    // One class serves both the cell area and the horizontal header; the watched object tells
    // which of them the position belongs to.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        QTableView* table = m_pView->GetGrid().GetView();
        if (table == nullptr)
            return false;
        int row = -1;
        int col = -1;
        if (watched == table->horizontalHeader())
        {
            row = 0;
            // logicalIndexAt gives -1 where there is no section, which becomes column 0 here and
            // fails the col >= 1 test below, so no tip is shown.
            col = table->horizontalHeader()->logicalIndexAt(help->pos()) + 1;
        }
        else if (const QModelIndex index = table->indexAt(help->pos()); index.isValid())
        {
            // Model indexes count from 0 while grid cells count from 1, with row 0 standing for
            // the header.
            row = index.row() + 1;
            col = index.column() + 1;
        }
        const CString tip = row >= 0 && col >= 1 ? m_pView->GetCellToolTip(row, col) : CString();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (tip.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ZelQString(tip), widget);
        // The event is consumed even when the tip is empty, because a tip left over from another
        // cell has just been hidden and Qt's own handling should not follow.
        return true;
    }

private:
    // Not owned. Each filter is a child of the widget it watches, so Qt deletes it together with
    // that widget.
    PdSymbolEditorView* m_pView;
};

} // namespace

// --- PdSymGridData

PdSymGridData::PdSymGridData(PdSymbolEditorView* pView, const Pd_ID& id) : m_TableId(id), m_pView(pView) {}

// Combines the table type, the cell and the host's status. The indicator columns 1 and 2 are
// closed in each table, type 3001 is closed entirely, and type 3002 opens just the cell at row 1,
// column 4. Even an open cell is locked while the host reports any status on.
int PdSymGridData::IsCellEditable(int nRow, int nCol)
{
    if (nCol == 1 || nCol == 2)
        return 0;
    if (m_TableId.type == 3001)
        return 0;
    if (m_TableId.type == 3002 && !(nRow == 1 && nCol == 4))
        return 0;
    return PdGetEditorHost().IsAnyStatusOn() ? 0 : 1;
}

// Takes a 1-based grid row and asks the access for the 0-based one. A failed read returns null and
// is not cached, so the next request for that row asks the access again.
const SYM_ELEMENT* PdSymGridData::Row(int nRow)
{
    if (auto it = m_rows.find(nRow); it != m_rows.end())
        return &it->second;
    PdSymbolAccess* access = Access();
    if (!access || nRow < 1)
        return nullptr;
    SYM_ELEMENT element;
    if (access->GetRow(m_TableId, static_cast<WORD>(nRow - 1), element) != 0)
        return nullptr;
    // Only the rows on screen are kept: a scroll through a long table reads each row once.
    if (m_rows.size() > 256)
        m_rows.clear();
    // The pointer aims into m_rows and holds until the map is cleared, which a later call for
    // another row can do. Clearing happens before the insertion, so the row returned here survives
    // it.
    return &m_rows.emplace(nRow, std::move(element)).first->second;
}

// Builds a cell's look from the cached row. FALSE leaves headers and columns beyond 6 to the
// caller; a row that cannot be read still returns TRUE, with an empty value.
BOOL PdSymGridData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    if (nRow < 1 || nCol < 1 || nCol > 6)
        return FALSE;
    const BOOL editable = IsCellEditable(nRow, nCol);
    style.textColor = PdColor::GetColor(65);
    style.interiorColor = PdColor::GetColor(editable ? 61 : 63);
    style.readOnly = editable ? FALSE : TRUE;
    const SYM_ELEMENT* row = Row(nRow);
    if (!row)
    {
        style.value = CString();
        return TRUE;
    }
    const DWORD flags = row->flags;
    // The highlight needs the flag bit, a non-empty text and a clear m_bModified; if one is
    // missing, the column's normal colour is used.
    auto marked = [&](const CString& text, DWORD bit) { return (flags & bit) && !text.IsEmpty() && !m_bModified; };
    switch (nCol)
    {
    case 1:
        style.control = PD_CTRL_ICON_EDIT;
        style.value = CString();
        if (flags & kOverlapping)
            style.userFlags = kOverlapFlag;
        break;
    case 2:
        style.control = PD_CTRL_ICON_EDIT;
        style.value = CString();
        if (flags & kUnused)
            style.userFlags = kUnusedFlag;
        break;
    case 3:
        style.value = row->strName;
        style.textColor = PdColor::GetColor(marked(row->strName, kNameMarked) ? 79 : 68);
        // Both mark bits can be set but a cell has one zigzag, so kNameMark3 wins over kNameMark0.
        if (flags & kNameMark3)
            style.userFlags = WithMark(80);
        else if (flags & kNameMark0)
            style.userFlags = WithMark(81);
        break;
    case 4:
        style.value = row->strAddress;
        // Colour 79 for a marked address takes precedence over kAddressColour; for example, flags
        // 0x880 on a non-empty address give 79, and 0x800 alone gives 69.
        style.textColor = PdColor::GetColor(marked(row->strAddress, kAddressMarked) ? 79
                                            : (flags & kAddressColour)              ? 69
                                                                                    : 70);
        // The order is the reverse of the name column's: here the mark with colour 81 is tested
        // first and the one with colour 80 second.
        if (flags & kAddressMark1)
            style.userFlags = WithMark(81);
        else if (flags & kAddressMark4)
            style.userFlags = WithMark(80);
        break;
    case 5:
    {
        style.value = row->strDataType;
        style.textColor = PdColor::GetColor(72);
        style.control = PD_CTRL_LIST;
        // The choices are only needed where a list can open: the current cell.
        int curRow = 0, curCol = 0;
        // Skipping the other cells saves a GetTypesForRow call for each one drawn.
        if (m_pView->GetGrid().GetCurrentCell(curRow, curCol) && curRow == nRow && curCol == 5 && Access())
        {
            CString types;
            if (const LONG status = Access()->GetTypesForRow(m_TableId, static_cast<WORD>(nRow - 1), types);
                status != 0)
            {
                PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
                return FALSE;
            }
            // Splits the newline-separated list. For "BOOL\nBYTE" the first pass takes 0 to 4, the
            // second finds no newline and takes 5 to 9, and start then becomes 10, past the length
            // 9, which ends the loop. Blank pieces, such as one after a trailing newline, are
            // dropped.
            std::vector<CString> choices;
            int start = 0;
            while (start <= types.GetLength() && !types.IsEmpty())
            {
                int end = types.Find('\n', start);
                if (end < 0)
                    end = types.GetLength();
                CString item = types.Mid(start, end - start);
                item.Trim();
                if (!item.IsEmpty())
                    choices.push_back(item);
                start = end + 1;
            }
            style.choices = choices;
        }
        break;
    }
    case 6:
    {
        // The tabs are replaced in a copy, so the cached row keeps the comment as it was read.
        CString comment = row->strComment;
        comment.Replace('\t', ' ');
        style.value = comment;
        style.textColor = PdColor::GetColor(66);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

// Writes one edited cell through the access. With m_bNotify off it reports success without
// writing, so values can be put into the grid without reaching the table.
BOOL PdSymGridData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    if (!m_bNotify)
        return TRUE;
    PdSymbolAccess* access = Access();
    if (!access)
        return FALSE;
    const WORD row = static_cast<WORD>(nRow - 1);
    // A limit of 0 means the column has none. Longer text is cut here, so pasted or programmatic
    // values obey the limit too: a 30-character name is stored as its first 23.
    const int limit = m_pView->GetCellTextLimit(nCol);
    const CString text = limit > 0 && value.GetLength() > limit ? value.Left(limit) : value;
    LONG status = 0;
    switch (nCol)
    {
    case 3:
        status = access->SetName(m_TableId, row, text);
        break;
    case 4:
        status = access->SetValue(m_TableId, row, text);
        break;
    case 5:
        status = access->SetDataType(m_TableId, row, text);
        break;
    case 6:
        status = access->SetComment(m_TableId, row, text);
        break;
    default:
        return TRUE;
    }
    // Done before the status is examined, so the row is read again even after a refused write and
    // the grid shows what the table really holds.
    Invalidate();
    // In the data type column the code says that the text names no data type: the cell keeps
    // the type it has, and a text the user typed is told why.
    if (status == kStatusNothingChanged && nCol == 5)
    {
        CString typed = text;
        typed.Trim();
        if (!typed.IsEmpty())
            PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        return FALSE;
    }
    // For the other columns, a write that changed nothing counts as success and brings no message.
    if (status != 0 && status != kStatusNothingChanged)
    {
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        return FALSE;
    }
    return TRUE;
}

// --- PdSymbolEditorView

PdSymbolEditorView::PdSymbolEditorView() : m_TableId(3000, 0, 1, GUID_NULL)
{
    // Refresh hides column 5 when this is 0, and the Tab handling in OnGridKey then steps over it.
    m_bShowDataType = PdGetEditorHost().GetProgrammingMode() != 0 ? 1 : 0;
    // The handlers read m_TableId when they run, so binding them before SetTableId is called is
    // fine.
    BindCommands();
}

PdSymbolEditorView::~PdSymbolEditorView() = default;

// The grid data holds its own copy of the id, so both have to change together, and rows cached for
// the previous table must be dropped. If no data exists yet, CreateGridData passes the new id on
// later.
void PdSymbolEditorView::SetTableId(const Pd_ID& id)
{
    m_TableId = id;
    if (auto* data = GetSymData())
    {
        data->m_TableId = id;
        data->Invalidate();
    }
}

WORD PdSymbolEditorView::GetTableOffset()
{
    return PdGetEditorHost().GetObjectOffset(m_TableId, 3003);
}

void PdSymbolEditorView::CreateGridData()
{
    m_pData = std::make_unique<PdSymGridData>(this, m_TableId);
}

// Sets up headers, edit triggers and event filters once; the guard keeps a second call from
// installing the filters twice.
void PdSymbolEditorView::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    PdGridView::OnInitialUpdate();
    // The zeros for 0 to 2 keep each index equal to its column number; the loop starts at 3 and
    // does not use them.
    static const UINT headers[7] = {0, 0, 0, 10981, 10982, 10983, 10984};
    for (int c = 3; c <= 6; ++c)
        m_grid.SetValueRange(CZelGridRange::Cell(0, c), PdEditorText(headers[c]));
    // The indicator columns' headers show their icons (and no text).
    CZelGridStyle overlap;
    overlap.value = CString(" ");
    overlap.control = PD_CTRL_ICON_EDIT;
    overlap.userFlags = kOverlapFlag;
    m_grid.SetStyleRange(CZelGridRange::Cell(0, 1), overlap);
    // Copied from the other indicator header so that the two differ in nothing but the flag that
    // selects the icon.
    CZelGridStyle unused = overlap;
    unused.userFlags = kUnusedFlag;
    m_grid.SetStyleRange(CZelGridRange::Cell(0, 2), unused);
    if (QTableView* view = m_grid.GetView())
    {
        // A single click just moves the current cell. Editing starts with a double click, the
        // platform's edit key or typing.
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->viewport()->installEventFilter(new PdSymToolTipFilter(this, view->viewport()));
        view->horizontalHeader()->installEventFilter(new PdSymToolTipFilter(this, view->horizontalHeader()));
        // A click on a row number selects the whole row (with Shift, the rows up to it), which
        // Cut, Copy, Paste and Delete then take whole.
        view->verticalHeader()->setSectionsClickable(true);
    }
    // Has to come before the current cell is set, since Refresh, run by this hint, sets the row
    // count that the next test looks at.
    OnDocumentHint(PD_HINT_RELOAD);
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurrentCell(1, 3);
}

// The header cell, row 0, explains its icon at any time; a data row has a tip only while its own
// indicator is set. The flag is read from the composed style, so the tip agrees with the icon
// drawn.
CString PdSymbolEditorView::GetCellToolTip(int nRow, int nCol)
{
    if (nCol != 1 && nCol != 2)
        return CString();
    if (nRow > 0)
    {
        const DWORD flags = m_grid.ComposeStyle(nRow, nCol, FALSE).userFlags.value_or(0);
        if (!(flags & (nCol == 1 ? kOverlapFlag : kUnusedFlag)))
            return CString();
    }
    return PdEditorText(nCol == 1 ? kTipOverlap : kTipUnused);
}

// Indexed by column number, with entry 0 for the column before the first cell; an index outside 0
// to 6 gets 150.
int PdSymbolEditorView::GetDefaultColumnWidth(int nCol)
{
    static const int widths[7] = {30, 25, 25, 125, 100, 75, 250};
    return nCol >= 0 && nCol <= 6 ? widths[nCol] : 150;
}

// StoreValueRowCol cuts text to this length, and 0 stands for no limit.
int PdSymbolEditorView::GetCellTextLimit(int nCol)
{
    switch (nCol)
    {
    case 3:
    case 5:
        return 23;
    case 4:
        return 257;
    case 6:
        return 79;
    default:
        return 0;
    }
}

// Counts the visible columns up to and including nCol. With columns 2 and 5 hidden, column 6 gives
// 4, because 1, 3, 4 and 6 are counted. A hidden column gives the position of the visible one
// before it.
int PdSymbolEditorView::GetDisplayColumn(int nCol)
{
    int shown = 0;
    for (int c = 1; c <= nCol; ++c)
        if (!m_grid.IsColHidden(c))
            ++shown;
    return shown;
}

void PdSymbolEditorView::GetPrintTitle(CString& title)
{
    title = PdGetEditorHost().GetObjectName(m_TableId);
}

void PdSymbolEditorView::Report(LONG status, UINT nTextId)
{
    PdGetEditorHost().ReportError(nTextId, status);
}

// Brings the grid in line with the table: cached rows are dropped, the row count is taken over,
// then the optional columns are shown or hidden. It returns 0 if the view is not initialised, no
// access is installed or a call fails, and OnDocumentHint then stops.
int PdSymbolEditorView::Refresh()
{
    PdSymbolAccess* access = Access();
    if (!m_bInitialized || !access)
        return 0;
    if (auto* data = GetSymData())
        data->Invalidate();
    WORD count = 0;
    if (const LONG status = access->GetNumberRows(m_TableId, count); status != 0)
    {
        Report(status);
        return 0;
    }
    // The row is inserted into the table itself, not merely displayed, so even opening an empty
    // table changes it.
    if (count == 0)
    {
        // A table always shows at least one row.
        if (const LONG status = access->InsertRow(m_TableId, 0, 1); status != 0)
        {
            Report(status);
            return 0;
        }
        count = 1;
    }
    if (m_grid.GetRowCount() != count)
    {
        // An open editor may belong to a row that is about to vanish, so it is closed before the
        // count changes.
        m_grid.EndEditing(FALSE);
        m_grid.SetRowCount(count);
    }
    PdEditorHost& host = PdGetEditorHost();
    // The default of 1 keeps an indicator column visible until the setting is stored as 0.
    const BOOL hide1 = !host.ReadInt(PdEditorSettingsKey(4), "ShowSymbolsOverlapping", 1);
    const BOOL hide2 = !host.ReadInt(PdEditorSettingsKey(4), "ShowSymbolsUnused", 1);
    const BOOL hide5 = !m_bShowDataType;
    // Only columns whose state differs are touched, which spares needless layout work on each
    // hint.
    for (auto [col, hide] : {std::pair<int, BOOL>{1, hide1}, {2, hide2}, {5, hide5}})
        if (m_grid.IsColHidden(col) != hide)
            m_grid.HideCols(col, col, hide);
    return 1;
}

// Once the view is initialised, each hint runs Refresh first, so the base class works with a
// current row count and an emptied cache. If Refresh fails, the base class does not see the hint.
BOOL PdSymbolEditorView::OnDocumentHint(LPARAM lHint)
{
    if (m_bInitialized && !Refresh())
        return FALSE;
    return PdGridView::OnDocumentHint(lHint);
}

// A row outside the grid is silently ignored, so callers that add rows must send their hint first
// to raise the row count. The column is not checked.
void PdSymbolEditorView::SetCurrent(int nRow, int nCol)
{
    if (nRow < 1 || nRow > m_grid.GetRowCount())
        return;
    m_grid.SetCurrentCell(nRow, nCol);
    if (QTableView* view = m_grid.GetView())
        view->scrollTo(m_grid.GetModel()->index(nRow - 1, nCol - 1));
}

// Converts the selection into the form the access takes: rows from 0, columns still from 1. Grid
// rows 3 to 5 and columns 3 to 6 become rows 2 to 4 and columns 3 to 6. FALSE means nothing is
// selected, and each caller decides whether the current cell will do instead.
BOOL PdSymbolEditorView::GetSelectionRect(PdSymRect& rect)
{
    QTableView* view = m_grid.GetView();
    if (!view || !view->selectionModel()->hasSelection())
        return FALSE;
    CZelGridRange range = m_grid.GetSelection();
    if (!range.IsValid())
        return FALSE;
    // A selection reaching into the header row or the row-number column is clamped to the first
    // real row or column, which also keeps the WORD conversion from wrapping.
    rect.startRow = static_cast<WORD>(std::max(0, range.top - 1));
    rect.endRow = static_cast<WORD>(std::max(0, range.bottom - 1));
    rect.startColumn = std::max(1, range.left);
    rect.endColumn = std::max(1, range.right);
    return TRUE;
}

// nRow is the 1-based place the first new row will take. The hint sent on success updates the row
// count, so callers may move to the new row straight away.
int PdSymbolEditorView::InsertRowsAt(int nRow, int nCount)
{
    if (const LONG status = Access()
                                ? Access()->InsertRow(m_TableId, static_cast<WORD>(nRow - 1), static_cast<WORD>(nCount))
                                : kNoAccess;
        status != 0)
    {
        Report(status);
        return 0;
    }
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_ROWCOUNT);
    return 1;
}

// Inserts below the current row; the callers make sure that this is the last one. In a table of 5
// rows, InsertRowsAt(6, 1) passes index 5 to the access and the cursor goes to row 6.
void PdSymbolEditorView::AppendRowAndMove(int nCol)
{
    int row = 0, col = 0;
    m_grid.GetCurrentCell(row, col);
    // The open edit is stored first, while its row number still fits and before the insertion
    // refreshes the grid.
    StorePendingEdit();
    if (InsertRowsAt(row + 1, 1))
        SetCurrent(row + 1, nCol);
}

// TRUE means the key has been dealt with here. Besides the table shortcuts, it makes Tab, Enter
// and Down walk through the columns and grow the table at its end.
BOOL PdSymbolEditorView::OnGridKey(UINT nChar, UINT nFlags)
{
    // The clipboard and undo keys are the table's while no cell is being edited (an open cell
    // editor has them itself): the grid's own handling would copy only the current cell's text.
    if ((nFlags & ZEL_KEY_CTRL) && !(nFlags & ZEL_KEY_SHIFT) && !m_grid.IsActiveEditing() &&
        (nChar == 'C' || nChar == 'X' || nChar == 'V' || nChar == 'Z'))
    {
        // Cut and paste need a user table and no active status, whereas copy also works in the
        // other tables.
        const BOOL editable = IsUserTable() && !PdGetEditorHost().IsAnyStatusOn();
        switch (nChar)
        {
        case 'C':
            if (!PdGetEditorHost().IsAnyStatusOn())
                OnCopy();
            break;
        case 'X':
            if (editable)
                OnCut();
            break;
        case 'V':
            if (editable)
                OnPaste();
            break;
        default:
            // The menu's own rule decides, the key does what Edit > Undo would.
            OnCmdMsg(ID_PD_EDIT_UNDO, nullptr);
            break;
        }
        // The key counts as handled even if the action was not allowed, so the grid's own
        // clipboard code does not step in.
        return TRUE;
    }
    int row = 0, col = 0;
    if (!m_grid.GetCurrentCell(row, col))
        return PdGridView::OnGridKey(nChar, nFlags);
    const int rows = m_grid.GetRowCount();
    // Growing the table is tied to its very last cell and to the same conditions as editing, so
    // Tab or Enter adds no rows to a read-only table.
    const BOOL lastCell = row == rows && col == 6 && IsUserTable() && !PdGetEditorHost().IsAnyStatusOn();
    if (nChar == VK_TAB && !(nFlags & ZEL_KEY_CTRL))
    {
        const BOOL back = (nFlags & ZEL_KEY_SHIFT) != 0;
        if (!back && lastCell)
        {
            AppendRowAndMove(3);
            return TRUE;
        }
        StorePendingEdit();
        int r = row, c = col;
        if (!back)
        {
            // Tab from column 4 goes to 5, or to 6 if the data type is hidden. From column 6 it
            // reaches 7 and wraps to column 3 of the next row, passing over the indicator columns.
            c = col + 1;
            if (c == 5 && !m_bShowDataType)
                c = 6;
            if (c > 6)
            {
                c = 3;
                ++r;
            }
        }
        else
        {
            // Shift+Tab from column 1 gives 0 and wraps to column 6 of the row above; column 3
            // wraps the same way when both indicator columns are hidden.
            c = col - 1;
            if (c == 5 && !m_bShowDataType)
                c = 4;
            if (c < 1 || (c < 3 && m_grid.IsColHidden(c) && (c == 1 || m_grid.IsColHidden(1))))
            {
                c = 6;
                --r;
            }
        }
        // At either end of the table r becomes 0 or rows + 1, and the cursor stays where it is;
        // the pending edit has been stored all the same.
        if (r >= 1 && r <= rows)
        {
            m_grid.ClearSelection();
            SetCurrent(r, c);
        }
        OnDocumentHint(PD_HINT_REFRESH);
        return TRUE;
    }
    if (nChar == VK_RETURN && !(nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT)))
    {
        if (lastCell)
        {
            AppendRowAndMove(3);
            return TRUE;
        }
        // Enter in the last column acts like a new line, going to the name cell of the next row.
        if (col == 6 && row < rows)
        {
            StorePendingEdit();
            m_grid.ClearSelection();
            SetCurrent(row + 1, 3);
            return TRUE;
        }
        // In the other columns Enter just finishes an open edit. With no editor open, the FALSE
        // below leaves the key unhandled.
        if (m_grid.IsActiveEditing())
        {
            StorePendingEdit();
            return TRUE;
        }
        return FALSE;
    }
    // Down on the last row appends a row and stays in the same column, unlike Tab and Enter, which
    // go to column 3.
    if (nChar == VK_DOWN && !(nFlags & (ZEL_KEY_CTRL | ZEL_KEY_SHIFT)) && row == rows && IsUserTable() &&
        !PdGetEditorHost().IsAnyStatusOn())
    {
        AppendRowAndMove(col);
        return TRUE;
    }
    return PdGridView::OnGridKey(nChar, nFlags);
}

// Orders 0 and 1 sort by name, 2 and 3 by address, the lower of each pair being the first
// direction. The opposite direction is remembered for the next header click, so the menu commands
// influence it too: after Sort(0), a click on the name header runs Sort(1).
void PdSymbolEditorView::Sort(int nOrder)
{
    if (m_TableId.type == 3002 || !Access())
        return;
    if (nOrder <= 1)
    {
        SetCurrent(1, 3);
        m_nNextNameOrder = nOrder == 0 ? 1 : 0;
    }
    else
    {
        SetCurrent(1, 4);
        m_nNextAddressOrder = nOrder == 2 ? 3 : 2;
    }
    m_grid.ClearSelection();
    {
        // The inner block ends the wait cursor before the reload hint is sent.
        CWaitCursor wait;
        if (const LONG status = Access()->Sort(m_TableId, nOrder); status != 0)
            Report(status);
    }
    OnDocumentHint(PD_HINT_RELOAD);
}

// Only the name and address headers sort; each further click on one of them reverses its order.
void PdSymbolEditorView::OnHeaderClick(int nCol, BOOL bRight)
{
    if (bRight)
        return;
    if (nCol == 3)
        Sort(m_nNextNameOrder);
    else if (nCol == 4)
        Sort(m_nNextAddressOrder);
}

void PdSymbolEditorView::OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect,
                                         const CZelGridStyle& style)
{
    const DWORD flags = style.userFlags.value_or(0);
    // The indicator columns are drawn by their icon edit control.
    if (flags & (kOverlapFlag | kUnusedFlag))
        return;
    // The flag alone is not enough: an empty cell has no text to underline.
    if (!(flags & kMarkFlag) || !style.value || style.value->IsEmpty())
        return;
    // The marking colour underlines the text with a zigzag.
    const int colorIndex = static_cast<int>(flags >> 16);
    CSize size = pDC->GetTextExtent(*style.value);
    // The line is as long as the text but stops at the cell's edge when the text is wider.
    const int width = std::min(static_cast<int>(size.cx), static_cast<int>(textRect.Width()));
    // Puts the line at the bottom of vertically centred text: with top 0, cell height 20 and text
    // height 14, y is 16.
    const int y = textRect.top + (textRect.Height() + size.cy) / 2 - 1;
    CPen pen(PS_SOLID, 1, PdColor::GetColor(colorIndex));
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(textRect.left, y);
    // Each step goes 2 pixels right and alternates between y + 2 and y. A width of 7 gives three
    // strokes, ending 2, 4 and 6 pixels from the left.
    for (int i = 0; i < width / 2; ++i)
        pDC->LineTo(textRect.left + 2 * (i + 1), i % 2 == 0 ? y + 2 : y);
    // GDI must not destroy a pen while it is selected, so the old one goes back before the local
    // pen is destructed.
    pDC->SelectObject(old);
}

// When focus arrives from outside this view, the rows are read again so that the unused marks are
// current. This is skipped while column 2 is hidden or a cell is being edited, where a refresh
// would bring nothing or disturb the edit.
void PdSymbolEditorView::OnViewSetFocus(CWnd* pOldWnd)
{
    PdGridView::OnViewSetFocus(pOldWnd);
    QWidget* from = pOldWnd ? pOldWnd->GetWidget() : nullptr;
    if (!m_grid.IsColHidden(2) && !(from && GetWidget() && GetWidget()->isAncestorOf(from)) &&
        !m_grid.IsActiveEditing())
        OnDocumentHint(PD_HINT_REFRESH);
}

// Tests that the grid widget exists and no cell editor is open; Qt's keyboard focus itself is not
// asked.
BOOL PdSymbolEditorView::GridHasFocus() const
{
    QWidget* grid = const_cast<PdGridCore&>(m_grid).GetWidget();
    return grid && !m_grid.IsActiveEditing();
}

// The cast yields null both when no editor is open and when the editor is not a line edit, and the
// answer is then FALSE.
BOOL PdSymbolEditorView::EditorHasSelection() const
{
    auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor());
    return edit && edit->hasSelectedText();
}

// Returns 0 when deleting is refused or fails, and 1 when it was carried out or nothing was
// selected.
int PdSymbolEditorView::DeleteSelection()
{
    if (m_TableId.type == 3001 || PdGetEditorHost().IsAnyStatusOn() || !Access())
        return 0;
    PdSymRect rect;
    if (!GetSelectionRect(rect))
        return 1;
    // Type 3002 has one editable cell, so the selection must be exactly one cell and that cell
    // must be editable.
    if (m_TableId.type == 3002 && !(rect.startRow == rect.endRow && rect.startColumn == rect.endColumn &&
                                    GetSymData()->IsCellEditable(rect.startRow + 1, rect.startColumn)))
        return 0;
    // A selection from the name column or further left through to the comment covers whole rows,
    // so the rows themselves go. OnDeleteRow reads the selection again, which is why it must not
    // be cleared before this call.
    if (rect.startColumn <= 3 && rect.endColumn >= 6)
    {
        OnDeleteRow();
        return 1;
    }
    if (const LONG status = Access()->DeleteRect(m_TableId, rect); status != 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return 0;
    }
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_REFRESH);
    // If the deleted area's first row no longer exists, the cursor goes to the last row instead.
    const int first = rect.startRow + 1;
    if (first <= m_grid.GetRowCount())
        SetCurrent(first, static_cast<int>(rect.startColumn));
    else
        SetCurrent(m_grid.GetRowCount(), 3);
    return 1;
}

// Inserts as many rows as are selected, at the top of the selection. With grid rows 3 and 4
// selected, InsertRow gets index 2 and count 2, and the cursor lands on row 3. Without a
// selection, one row is inserted at the current cell.
void PdSymbolEditorView::OnInsertRow()
{
    // The edit must reach its row before the insertion moves that row down.
    CommitEdit();
    PdSymRect rect;
    if (!GetSelectionRect(rect))
    {
        int row = 0, col = 0;
        if (!m_grid.GetCurrentCell(row, col))
            return;
        rect.startRow = rect.endRow = static_cast<WORD>(row - 1);
        rect.startColumn = col;
    }
    if (const LONG status =
            Access() ? Access()->InsertRow(m_TableId, rect.startRow, static_cast<WORD>(rect.endRow - rect.startRow + 1))
                     : kNoAccess;
        status != 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_REFRESH);
    SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
}

void PdSymbolEditorView::OnDeleteRow()
{
    PdSymRect rect;
    if (!GetSelectionRect(rect))
    {
        int row = 0, col = 0;
        if (!m_grid.GetCurrentCell(row, col))
            return;
        rect.startRow = rect.endRow = static_cast<WORD>(row - 1);
    }
    // Both ends are inclusive, hence the + 1: rows 2 to 4 make 3, and the current cell alone makes
    // 1.
    const WORD count = static_cast<WORD>(rect.endRow - rect.startRow + 1);
    if (const LONG status = Access() ? Access()->DeleteRow(m_TableId, rect.startRow, count) : kNoAccess; status != 0)
    {
        Report(status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_ROWCOUNT);
    // Read after the hint, because Refresh puts one row back into a table that has just been
    // emptied.
    const int rows = m_grid.GetRowCount();
    if (rows == count)
        SetCurrent(1, 3);
    else if (rect.startRow + 1 < rows)
        SetCurrent(rect.startRow + 1, 3);
    else
        SetCurrent(rows, 3);
    OnDocumentHint(PD_HINT_REFRESH);
}

// An open cell editor takes the command for its own text, and the table is left alone; copy and
// paste work the same way.
void PdSymbolEditorView::OnCut()
{
    if (m_grid.IsActiveEditing())
    {
        if (auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor()))
            edit->cut();
        return;
    }
    PdSymRect rect;
    if (!GetSelectionRect(rect) || !Access())
        return;
    if (const LONG status = Access()->CutRect(m_TableId, rect); status != 0)
        Report(status);
    // Runs after a failed cut too, so the grid shows the table's actual state either way.
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_REFRESH);
    const int first = rect.startRow + 1;
    SetCurrent(std::min(first, m_grid.GetRowCount()), static_cast<int>(rect.startColumn));
}

// Copying changes nothing in the table, so the selection stays and no hint is sent.
void PdSymbolEditorView::OnCopy()
{
    if (m_grid.IsActiveEditing())
    {
        if (auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor()))
            edit->copy();
        return;
    }
    PdSymRect rect;
    if (!GetSelectionRect(rect) || !Access())
        return;
    if (const LONG status = Access()->CopyRect(m_TableId, rect); status != 0)
        Report(status);
}

void PdSymbolEditorView::OnPaste()
{
    if (m_grid.IsActiveEditing())
    {
        if (auto* edit = qobject_cast<QLineEdit*>(m_grid.GetActiveEditor()))
            edit->paste();
        return;
    }
    PdSymRect rect;
    // The text check comes last, so the clipboard is not examined unless there is a place to paste
    // and an access to do it.
    if (!GetSelectionRect(rect) || !Access() || !ClipboardTextFitsCodePage())
        return;
    WORD count = 0;
    if (const LONG status = Access()->PasteRect(m_TableId, rect, count); status != 0)
    {
        // For a paste, "nothing changed" means that it did not take place, so the user gets the
        // refusal message instead.
        Report(status == kStatusNothingChanged ? kStatusPasteRefused : status);
        OnDocumentHint(PD_HINT_REFRESH);
        return;
    }
    if (count == 0)
        return;
    // Pasting can lengthen the table, so the new row count has to be in place before SetCurrent is
    // asked for a row.
    OnDocumentHint(PD_HINT_ROWCOUNT);
    m_grid.ClearSelection();
    OnDocumentHint(PD_HINT_REFRESH);
    SetCurrent(rect.startRow + 1, static_cast<int>(rect.startColumn));
}

void PdSymbolEditorView::OnUndo()
{
    // Only called by the undo rule, when the table's undo list holds a step.
    if (!Access())
        return;
    PdSymRect rect;
    LONG option = 0;
    if (const LONG status = Access()->Undo(m_TableId, rect, option); status != 0)
    {
        Report(status);
        return;
    }
    OnDocumentHint(PD_HINT_ROWCOUNT);
    OnDocumentHint(PD_HINT_REFRESH);
    // The undone step may have removed rows, so the returned area is cut to what is left. For rows
    // 4 to 6 with 6 rows remaining, top is 5 and bottom is 6, not 7.
    const int rows = m_grid.GetRowCount();
    const int top = std::min(rect.startRow + 1, rows);
    const int bottom = std::min(rect.endRow + 1, rows);
    const int left = std::max(1, static_cast<int>(rect.startColumn));
    const int right = std::max(left, static_cast<int>(rect.endColumn));
    if (top >= 1)
    {
        SetCurrent(top, left);
        // Selects the restored area to show what was undone; columns beyond 6 do not exist in the
        // grid and are cut off.
        m_grid.SelectRange({top, left, bottom, std::min(right, 6)});
    }
}

void PdSymbolEditorView::BindCommands()
{
    // The command state handlers copy this small test and call it each time, so they follow
    // changes of table and status.
    auto editable = [this] { return IsUserTable() && !PdGetEditorHost().IsAnyStatusOn(); };
    auto inRow = [this]
    {
        int row = 0, col = 0;
        return m_grid.GetCurrentCell(row, col) && row >= 1 && row <= m_grid.GetRowCount();
    };
    // Undo is the cell editor's while one is open, else the table's.
    PdBindUndo(*this, ID_PD_EDIT_UNDO,
               {.editor = [this] { return m_grid.IsActiveEditing() ? m_grid.GetActiveEditor() : nullptr; },
                .editable = editable,
                .available = [this](int& available)
                { return Access() ? Access()->IsUndoAvailable(m_TableId, available) : kNoAccess; },
                .undo = [this] { OnUndo(); },
                .report = [this](LONG status) { Report(status); },
                .bReportWhenEnabling = true});
    OnCommand(ID_PD_EDIT_CUT, [this] { OnCut(); });
    OnCommand(ID_PD_EDIT_COPY, [this] { OnCopy(); });
    OnCommand(ID_PD_EDIT_PASTE, [this] { OnPaste(); });
    OnCommand(kCmdInsertRow, [this] { OnInsertRow(); });
    OnCommand(kCmdDeleteRow, [this] { OnDeleteRow(); });
    OnCommand(kCmdSortAscending, [this] { Sort(0); });
    OnCommand(kCmdSortDescending, [this] { Sort(1); });
    OnCommand(kCmdDeleteTable,
              [this]
              {
                  if (!PdGetEditorHost().CanDelete(m_TableId))
                      return;
                  // Posted, not called directly, so this handler has returned before the manager
                  // acts on the table whose view is running it.
                  if (PdTabManager* manager = PdTabManager::FromPane(this))
                      manager->PostMessage(WM_PD_DELETE_TABLE, static_cast<WPARAM>(m_TableId.type),
                                           static_cast<LPARAM>(m_TableId.offset));
              });
    OnCommand(kCmdCutTable, [this] { PdGetEditorHost().CutObject(m_TableId); });
    OnCommand(kCmdCopyTable,
              [this]
              {
                  if (PdGetEditorHost().CanCopy(m_TableId))
                      PdGetEditorHost().CopyObject(m_TableId);
              });
    OnCommand(kCmdPasteTable, [] { PdGetEditorHost().PasteObject(3003); });
    OnCommand(kCmdLoadTable,
              [this]
              {
                  if (const LONG status = Access() ? Access()->LoadSymbolTable(m_TableId) : kNoAccess; status != 0)
                      Report(status, IDS_PD_EDITOR_GENERAL);
                  // Sent after a failed load as well, since part of the table may have been
                  // replaced by then.
                  OnDocumentHint(PD_HINT_RELOAD);
              });
    OnCommand(kCmdSaveTable,
              [this]
              {
                  if (const LONG status = Access() ? Access()->SaveSymbolTable(m_TableId) : kNoAccess; status != 0)
                      Report(status, IDS_PD_EDITOR_GENERAL);
              });
    // An open editor enables paste without a look at the clipboard; otherwise the access decides.
    // If that query fails, the error is reported and the command's state is left as it was.
    OnUpdateCommandUI(ID_PD_EDIT_PASTE,
                      [this, editable](CCmdUI* ui)
                      {
                          if (!editable())
                          {
                              ui->Enable(FALSE);
                              return;
                          }
                          if (m_grid.IsActiveEditing())
                          {
                              ui->Enable(TRUE);
                              return;
                          }
                          int available = 0;
                          if (const LONG status = Access() ? Access()->IsPasteAvailable(available) : kNoAccess;
                              status != 0)
                          {
                              Report(status);
                              return;
                          }
                          ui->Enable(available != 0);
                      });
    // While a cell is edited, cut needs selected text in the editor; otherwise the command stays
    // enabled even without a selection, and OnCut then does nothing.
    OnUpdateCommandUI(ID_PD_EDIT_CUT, [this, editable](CCmdUI* ui)
                      { ui->Enable(editable() && (!m_grid.IsActiveEditing() || EditorHasSelection())); });
    OnUpdateCommandUI(
        ID_PD_EDIT_COPY, [this](CCmdUI* ui)
        { ui->Enable(!PdGetEditorHost().IsAnyStatusOn() && (!m_grid.IsActiveEditing() || EditorHasSelection())); });
    // Both row commands need a valid current cell, because they fall back to it when nothing is
    // selected.
    OnUpdateCommandUI(kCmdInsertRow, [editable, inRow](CCmdUI* ui) { ui->Enable(editable() && inRow()); });
    OnUpdateCommandUI(kCmdDeleteRow, [editable, inRow](CCmdUI* ui) { ui->Enable(editable() && inRow()); });
    OnUpdateCommandUI(ID_PD_DELETE_SELECTION,
                      [this, editable](CCmdUI* ui) { ui->Enable(editable() && GridHasFocus()); });
    OnUpdateCommandUI(kCmdInsertTable, [this, editable](CCmdUI* ui) { ui->Enable(editable() && GridHasFocus()); });
    // Sorting is not tied to a user table; just type 3002 and an active status rule it out, and
    // Sort itself tests the type again.
    OnUpdateCommandUI(kCmdSortAscending,
                      [this](CCmdUI* ui) { ui->Enable(!PdGetEditorHost().IsAnyStatusOn() && m_TableId.type != 3002); });
    OnUpdateCommandUI(kCmdSortDescending,
                      [this](CCmdUI* ui) { ui->Enable(!PdGetEditorHost().IsAnyStatusOn() && m_TableId.type != 3002); });
    OnUpdateCommandUI(kCmdCutTable, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanCut(m_TableId)); });
    OnUpdateCommandUI(kCmdCopyTable, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanCopy(m_TableId)); });
    OnUpdateCommandUI(kCmdDeleteTable, [this](CCmdUI* ui) { ui->Enable(PdGetEditorHost().CanDelete(m_TableId)); });
    OnUpdateCommandUI(kCmdPasteTable,
                      [](CCmdUI* ui)
                      {
                          // Starts at 0 so that the command stays disabled if the query does not
                          // set it; its result is not examined.
                          int available = 0;
                          PdGetEditorHost().IsObjectPasteAvailable(3003, available);
                          ui->Enable(available != 0 && !PdGetEditorHost().IsAnyStatusOn());
                      });
}
