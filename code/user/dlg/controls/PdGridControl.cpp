// The wizard grid window and the multi-line cell text.
#include <Controls/PdGridControl.h>

#include <Controls/PdListControl.h>

#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <registry/Registry.h>
#include <ui/controls/CMenu.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QTableView>

namespace
{
// Connects the wizard grid to commands, menus and keys, and lays out multi-line text. The
// constructor binds the command ids; Create later puts the window in the place of a dialog
// placeholder, and the data object arrives through Create or CreateGridData. m_nClipboardMode
// decides whether cut, copy and paste act on the selected range, a whole column or a whole row,
// the last two through m_dataSet. LayoutLines splits text into placed lines, which
// DrawMultiLineText then draws.
constexpr UINT kCutIds[] = {57635, 40194, 40197};
constexpr const char* kTestingKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General";

// The static local is built on first use, and returning a reference lets SetMenuRunner replace the
// one runner that all grids share.
PdGridControl::MenuRunner& GridMenuRunner()
{
    static PdGridControl::MenuRunner runner;
    return runner;
}

PdGridControl::MenuLoader& GridMenuLoader()
{
    static PdGridControl::MenuLoader loader;
    return loader;
}
constexpr UINT kCopyIds[] = {57634, 40195, 40199};
constexpr UINT kPasteIds[] = {57637, 40196, 40198};
} // namespace

PdGridControl::PdGridControl()
{
    BindCommands();
}

void PdGridControl::BindCommands()
{
    for (UINT id : kCutIds)
    {
        OnCommand(id, [this] { CutDataSet(); });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CanCut()); });
    }
    for (UINT id : kCopyIds)
    {
        OnCommand(id, [this] { CopyDataSet(); });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CanCopy()); });
    }
    for (UINT id : kPasteIds)
    {
        OnCommand(id, [this] { PasteDataSet(); });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CanPaste()); });
    }
    OnCommand(33196, [this] { InsertRowAtCurrent(); });
    OnCommand(33299, [this] { InsertRowAfterCurrent(); });
    for (UINT id : {40200u, 40190u})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CurrentFlags().bInsert); });
    for (UINT id : {40192u, 40191u})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(CurrentFlags().bDelete); });
    OnCommand(33381, [this] { RunClipboardTest(1); });
    OnCommand(33382, [this] { RunClipboardTest(2); });
}

// Returns 1 only if the registry value can be read and is not zero. The size passed in limits the
// read to four bytes, so a longer value comes back as an error and counts as off.
int PdGridControl::IsClipboardTesting()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestingKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExA(key, "TestingClipboard", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && value != 0 ? 1 : 0;
}

void PdGridControl::RunClipboardTest(int nTest)
{
    if (!IsClipboardTesting() || !m_pData)
    {
        MessageBeep(0);
        return;
    }
    CWaitCursor wait;
    if (nTest == 1)
        m_pData->ClipboardTest1();
    else
        m_pData->ClipboardTest2();
}

// Hands back the previous runner so that a caller can restore it later.
PdGridControl::MenuRunner PdGridControl::SetMenuRunner(MenuRunner runner)
{
    MenuRunner old = GridMenuRunner();
    GridMenuRunner() = std::move(runner);
    return old;
}

PdGridControl::MenuLoader PdGridControl::SetMenuLoader(MenuLoader loader)
{
    MenuLoader old = GridMenuLoader();
    GridMenuLoader() = std::move(loader);
    return old;
}

// Shows the menu only for an enabled cell, whose flags are found through the address in itemData.
// A runner, when set, takes the place of the real menu and counts as shown; otherwise the loader
// must fill the popup. The parent is the target window, so menu commands go there and not to the
// grid.
BOOL PdGridControl::ShowCellMenu(int nRow, int nCol, CPoint point)
{
    if (m_nContextMenuId <= 0 || nRow < 0 || nCol < 0)
        return FALSE;
    const CZelGridStyle style = ComposeStyle(nRow, nCol, FALSE);
    const auto* flags = style.itemData ? reinterpret_cast<const PdGridCellFlags*>(*style.itemData) : nullptr;
    if (!flags || !flags->bEnabled)
        return FALSE;
    CWnd* target = GetParent();
    if (const MenuRunner& run = GridMenuRunner())
    {
        run(static_cast<UINT>(m_nContextMenuId), point, target);
        return TRUE;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    const MenuLoader& load = GridMenuLoader();
    if (!load || !load(static_cast<UINT>(m_nContextMenuId), menu))
        return FALSE;
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, target);
    return TRUE;
}

void PdGridControl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    int row = -1;
    int col = -1;
    // A point of -1, -1 is how Windows reports a menu opened from the keyboard, so the current
    // cell is used instead of a hit test.
    if (point.x == -1 && point.y == -1)
        GetCurrentCell(row, col);
    else if (!HitTest(client, row, col))
        return;
    ShowCellMenu(row, col, point);
}

BOOL PdGridControl::Create(CWnd* pParent, UINT nPlaceholderID, PdGridData* pData, int nContextMenuId,
                           int bAppendAllowed)
{
    if (!pParent || !pData)
        return FALSE;
    // The window has to exist before the data is attached; on failure m_pData stays as it was. The
    // grid does not own pData, so the caller must keep it alive while the grid uses it.
    if (!Create(pParent, nPlaceholderID, nContextMenuId, bAppendAllowed))
        return FALSE;
    m_pData = pData;
    SetCellData(pData);
    RegisterControl(PD_CTRL_LIST, std::make_unique<PdListControl>());
    return TRUE;
}

PdGridData* PdGridControl::CreateGridData()
{
    // The grid owns this object. A second call destroys the first one, so pointers returned
    // earlier become invalid. Without a window, only the pointers are set.
    m_pOwnData = std::make_unique<PdGridData>();
    m_pData = m_pOwnData.get();
    if (GetWidget())
        SetCellData(m_pData);
    return m_pData;
}

// Gives the grid the parent, rectangle and id of the placeholder. The menu id and append setting
// are stored only once the window exists, so a FALSE result leaves them unchanged.
BOOL PdGridControl::Create(CWnd* pParent, UINT nPlaceholderID, int nContextMenuId, int bAppendAllowed)
{
    if (!pParent)
        return FALSE;
    QWidget* placeholder = pParent->GetDlgItemWidget(static_cast<int>(nPlaceholderID));
    if (!placeholder)
        return FALSE;
    CRect rect(placeholder->geometry());
    QWidget* parentWidget = placeholder->parentWidget();
    placeholder->hide();
    if (!CWnd::Create(parentWidget, rect, nPlaceholderID))
        return FALSE;
    // In Qt, setting a dynamic property to an invalid QVariant removes it, so the hidden
    // placeholder no longer carries zelId.
    placeholder->setProperty("zelId", QVariant());
    SetDlgCtrlID(static_cast<int>(nPlaceholderID));
    m_nContextMenuId = nContextMenuId;
    m_bAppendAllowed = bAppendAllowed;
    GetWidget()->setFocusPolicy(Qt::StrongFocus);
    return TRUE;
}

int PdGridControl::FirstVisibleColumn() const
{
    for (int c = 1; c <= GetColCount(); ++c)
        if (!IsColHidden(c))
            return c;
    // With all columns hidden the result is still 1, so it does not prove that the column is
    // visible.
    return 1;
}

int PdGridControl::LastVisibleColumn() const
{
    for (int c = GetColCount(); c >= 1; --c)
        if (!IsColHidden(c))
            return c;
    return 1;
}

// A cell outside the grid leaves the current cell as it is. Editing starts through the F2 key
// path, so its test that neither Shift nor Control is down applies here too.
void PdGridControl::EditCell(int nRow, int nCol)
{
    ClearSelection();
    if (nRow >= 1 && nRow <= GetRowCount() && nCol >= 1 && nCol <= GetColCount())
        SetCurrentCell(nRow, nCol);
    OnGridKeyDown(VK_F2, 1, 0);
}

void PdGridControl::CancelCell(int nRow, int nCol)
{
    ClearSelection();
    if (nRow >= 1 && nRow <= GetRowCount() && nCol >= 1 && nCol <= GetColCount())
        SetCurrentCell(nRow, nCol);
    EndEditing(FALSE);
}

BOOL PdGridControl::StartEditing()
{
    if (!CZelGrid::StartEditing())
        return FALSE;
    if (auto* combo = qobject_cast<QComboBox*>(GetActiveEditor()))
        combo->showPopup();
    return TRUE;
}

// Returns a copy, or default flags when there is no current cell or its style has no item data, so
// callers need no null check.
PdGridCellFlags PdGridControl::CurrentFlags() const
{
    int r = 0, c = 0;
    if (!GetCurrentCell(r, c))
        return PdGridCellFlags();
    CZelGridStyle style = ComposeStyle(r, c);
    if (!style.itemData || *style.itemData == 0)
        return PdGridCellFlags();
    return *reinterpret_cast<const PdGridCellFlags*>(*style.itemData);
}

BOOL PdGridControl::CanCut() const
{
    if (!HasFocus())
        return FALSE;
    // Mode 0 works on the range selection. The other modes go by the current cell, where bEnabled
    // must be set as well as bCut.
    if (m_nClipboardMode == 0)
        return GetSelection().IsValid();
    PdGridCellFlags f = CurrentFlags();
    return f.bEnabled && f.bCut;
}

BOOL PdGridControl::CanCopy() const
{
    if (!HasFocus())
        return FALSE;
    if (m_nClipboardMode == 0)
        return GetSelection().IsValid();
    PdGridCellFlags f = CurrentFlags();
    return f.bEnabled && f.bCopyPaste;
}

BOOL PdGridControl::CanPaste() const
{
    if (!HasFocus())
        return FALSE;
    if (m_nClipboardMode == 0)
        return CZelGrid::CanPaste();
    PdGridCellFlags f = CurrentFlags();
    return f.bEnabled && f.bCopyPaste && m_dataSet.GetSize() > 0;
}

BOOL PdGridControl::CopyDataSet()
{
    if (m_nClipboardMode == 0)
        return Copy();
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return FALSE;
    // Cleared only once a current cell is known, so a failed copy keeps the earlier contents.
    m_dataSet.RemoveAll();
    // Mode 1 takes the column from row 0, header included, so 3 rows give 4 entries. The other
    // modes take the row from column 1, without column 0.
    if (m_nClipboardMode == 1)
        for (int r = 0; r <= GetRowCount(); ++r)
            m_dataSet.Add(GetValueRowCol(r, col));
    else
        for (int c = 1; c <= GetColCount(); ++c)
            m_dataSet.Add(GetValueRowCol(row, c));
    return TRUE;
}

BOOL PdGridControl::CutDataSet()
{
    if (m_nClipboardMode == 0)
        return Cut();
    int row = 0, col = 0;
    // The copy has to succeed before anything is removed, or the values would be lost.
    if (!GetCurrentCell(row, col) || !CopyDataSet())
        return FALSE;
    LockUpdate(TRUE);
    if (m_nClipboardMode == 1)
    {
        RemoveCols(col, col);
        int target = std::min(std::max(col, 1), GetColCount());
        if (target >= 1)
            SetCurrentCell(row, target);
    }
    else
    {
        RemoveRows(row, row);
        // Keeps the current cell near the cut: removing row 5 of 5 leaves 4 rows and gives target
        // 4. With no rows left the target is 0 and no cell is set.
        int target = std::min(std::max(row, 1), GetRowCount());
        if (target >= 1)
            SetCurrentCell(target, 1);
    }
    LockUpdate(FALSE);
    return TRUE;
}

BOOL PdGridControl::PasteDataSet()
{
    if (m_nClipboardMode == 0)
        return Paste();
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col) || m_dataSet.GetSize() == 0)
        return FALSE;
    LockUpdate(TRUE);
    if (m_nClipboardMode == 1)
    {
        InsertCols(col, 1);
        // Mirrors CopyDataSet: entry 0 is the header, so entry i goes to row i. In the row branch
        // below, entry 0 belongs to column 1 instead. Entries past the end of the grid are
        // dropped.
        for (int i = 0; i < m_dataSet.GetSize() && i <= GetRowCount(); ++i)
            SetValueRange(CZelGridRange::Cell(i, col), m_dataSet[i], TRUE);
        SetCurrentCell(1, col);
    }
    else
    {
        InsertRows(row, 1);
        for (int i = 0; i < m_dataSet.GetSize() && i + 1 <= GetColCount(); ++i)
            SetValueRange(CZelGridRange::Cell(row, i + 1), m_dataSet[i], TRUE);
        SetCurrentCell(row, 1);
    }
    LockUpdate(FALSE);
    return TRUE;
}

void PdGridControl::InsertRowAtCurrent()
{
    int row = 0, col = 0;
    if (!m_bAppendAllowed || !GetCurrentCell(row, col))
        return;
    InsertRows(row, 1);
    SetCurrentCell(row, 1);
}

void PdGridControl::InsertRowAfterCurrent()
{
    int row = 0, col = 0;
    // Does nothing on the last row; a row is added at the end through Tab, Return or Down.
    if (!m_bAppendAllowed || !GetCurrentCell(row, col) || row >= GetRowCount())
        return;
    InsertRows(row + 1, 1);
    SetCurrentCell(row + 1, 1);
}

// Walks the cells row by row. With 3 rows and 4 columns, back from row 2, column 1 goes to row 1,
// column 4, and back from the very first cell stays there. Forward from row 3, column 4 adds row
// 4, if appending is allowed, and goes to its column 1.
void PdGridControl::MoveTab(BOOL bBack)
{
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return;
    if (bBack)
    {
        if (col > 1)
            --col;
        else if (row > 1)
            --row, col = GetColCount();
    }
    else if (col < GetColCount())
    {
        ++col;
    }
    else
    {
        ++row, col = 1;
        if (row > GetRowCount() && m_bAppendAllowed)
            InsertRows(GetRowCount() + 1, 1);
    }
    SetCurrentCell(row, col);
}

// TRUE means the key was dealt with here, while FALSE lets the grid handle it as usual.
BOOL PdGridControl::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    BOOL shift = IsKeyDown(VK_SHIFT), ctrl = IsKeyDown(VK_CONTROL);
    BOOL plain = !shift && !ctrl;
    int row = 0, col = 0;
    GetCurrentCell(row, col);
    switch (nChar)
    {
    case VK_END:
        if (plain && row > 0)
            return SetCurrentCell(row, LastVisibleColumn()), TRUE;
        return FALSE;
    case VK_HOME:
        if (plain && row > 0)
            return SetCurrentCell(row, FirstVisibleColumn()), TRUE;
        return FALSE;
    case VK_INSERT:
        return TRUE;
    case VK_F8:
        // Shift+F8 runs the first clipboard test, F8 the second; the grid goes on as usual.
        RunClipboardTest(shift ? 1 : 2);
        return FALSE;
    case VK_F11:
        if (ctrl && m_pData)
        {
            m_pData->ClipboardTestCopy();
            return TRUE;
        }
        return FALSE;
    case VK_DELETE:
        // Delete with Shift or Control is swallowed; plain Delete goes on to the grid.
        return !plain;
    case VK_F2:
        if (plain)
        {
            StartEditing();
            return TRUE;
        }
        return FALSE;
    case VK_RETURN:
        if (row > 0 && !IsActiveEditing())
        {
            MoveTab(FALSE);
            return TRUE;
        }
        return FALSE;
    case VK_TAB:
        // Editing ends before the move, so that it finishes on the cell where it began.
        if (IsActiveEditing())
            EndEditing(TRUE);
        MoveTab(shift);
        return TRUE;
    case VK_DOWN:
        if (plain)
        {
            ClearSelection();
            // On the last row a row is added first, and the next test then sees the larger count:
            // at row 5 of 5, 5 < 6 holds and row 6 becomes current.
            if (row == GetRowCount() && m_bAppendAllowed)
                InsertRows(GetRowCount() + 1, 1);
            if (row > 0 && row < GetRowCount())
                return SetCurrentCell(row + 1, col), TRUE;
        }
        return FALSE;
    case VK_UP:
    case VK_LEFT:
    case VK_RIGHT:
        if (plain)
            ClearSelection();
        return FALSE;
    default:
        return FALSE;
    }
}

void PdGridControl::OnModifyCell(int nRow, int nCol)
{
    // Posted rather than sent, so the parent handles it later from its message queue and not
    // inside this call.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_PD_GRID_CELL_CHANGED, static_cast<WPARAM>(nRow), static_cast<LPARAM>(nCol));
}

// --- multi-line cell text

std::vector<PdDrawingAndFormatting::Line>
PdDrawingAndFormatting::LayoutLines(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat, const CRect* pClip)
{
    // Works in two passes: the text is split into parts, then each part gets its position. Empty
    // text still yields one empty line.
    std::vector<Line> lines;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // Break at line ends, and at blanks where a line is wider than the rectangle.
    std::vector<CString> parts;
    CString rest = text;
    for (;;)
    {
        int nl = rest.Find('\n');
        CString line = nl < 0 ? rest : rest.Left(nl);
        if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r')
            line = line.Left(line.GetLength() - 1);
        if ((nFormat & DT_WORDBREAK) && rect.Width() > 0)
        {
            // Cuts at the last blank whose left part fits and drops that blank. At 10 pixels per
            // character and a width of 75, "one two three" becomes "one two" and "three". A blank
            // at index 0 is passed over, as it would give an empty part, and a line with no usable
            // blank stays too wide.
            while (pDC->GetTextExtent(line).cx > rect.Width())
            {
                int cut = -1;
                for (int i = line.GetLength() - 1; i > 0; --i)
                    if (line[i] == ' ' && pDC->GetTextExtent(line.Left(i)).cx <= rect.Width())
                    {
                        cut = i;
                        break;
                    }
                if (cut < 0)
                    break;
                parts.push_back(line.Left(cut));
                line = line.Mid(cut + 1);
            }
        }
        parts.push_back(line);
        if (nl < 0)
            break;
        rest = rest.Mid(nl + 1);
    }
    // At most 32 lines are kept, counted after wrapping; the rest of the text is not drawn.
    if (parts.size() > 32)
        parts.resize(32);
    CRect clip = pClip ? *pClip : rect;
    int top = rect.top;
    for (const CString& part : parts)
    {
        Line l;
        l.text = part;
        l.top = top;
        l.width = pDC->GetTextExtent(part).cx;
        if (part.GetLength() == 1 && l.width > clip.Width())
        {
            l.x = clip.left;
            l.clipped = TRUE;
        }
        else if (part.GetLength() == 1 && l.width > rect.Width())
        {
            // Moves a wide character left until it fits the clip area: with rect.left 10,
            // clip.right 20 and width 14 it starts at 6.
            l.x = std::min(rect.left, clip.right - l.width);
        }
        else if (nFormat & DT_RIGHT)
        {
            // A line that is too wide starts at the left edge, so its beginning stays in place. In
            // a rectangle from 0 to 100, width 30 gives 70, and width 120 gives 0 instead of -20.
            l.x = std::max(rect.left, rect.right - l.width);
        }
        else if (nFormat & DT_CENTER)
        {
            l.x = std::max(rect.left, rect.left + (rect.Width() - l.width) / 2);
        }
        else
        {
            l.x = rect.left;
        }
        if (l.width > clip.Width())
            l.clipped = TRUE;
        lines.push_back(l);
        top += lineHeight;
    }
    return lines;
}

// Returns the number of lines, at least 1, and not a height in pixels. A negative nLength, or one
// past the end, draws the whole text.
int PdDrawingAndFormatting::DrawMultiLineText(CDC* pDC, const CString& text, int nLength, CRect rect, UINT nFormat,
                                              const CRect* pClip, BOOL bMark, COLORREF markColor)
{
    if (!pDC)
        return 1;
    CString part = nLength >= 0 && nLength < text.GetLength() ? text.Left(nLength) : text;
    std::vector<Line> lines = LayoutLines(pDC, part, rect, nFormat, pClip);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    for (const Line& l : lines)
    {
        if (l.clipped && pClip)
        {
            // Saving and restoring the device context confines the narrower clip area to this one
            // line.
            pDC->SaveDC();
            pDC->IntersectClipRect(*pClip);
            pDC->TextOut(l.x, l.top, l.text);
            pDC->RestoreDC(-1);
        }
        else
        {
            pDC->TextOut(l.x, l.top, l.text);
        }
        if (bMark)
        {
            CPen pen(PS_SOLID, 1, markColor);
            CPen* old = pDC->SelectObject(&pen);
            // Underlines the text two pixels above the bottom of its line. The max keeps the end
            // point of a very short or empty line from falling left of its start.
            pDC->MoveTo(l.x, l.top + lineHeight - 2);
            pDC->LineTo(l.x + std::max(0, l.width - 2), l.top + lineHeight - 2);
            pDC->SelectObject(old);
        }
    }
    return std::max<int>(1, static_cast<int>(lines.size()));
}

void PdGridControl::OnTextNotInCodePage(int nRow, int nCol)
{
    AfxMessageBox(CString(EXString(static_cast<int>(SC_NAME_NOT_IN_CODE_PAGE))), MB_OK | MB_ICONWARNING);
}
