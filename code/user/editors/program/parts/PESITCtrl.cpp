// The symbol information table of a network.
#include <ProgramEditor/parts/PESITCtrl.h>

#include <ProgramEditor/model/PEShell.h>
#if __has_include(<ProgramEditor/view/PEShared.h>)
#include <ProgramEditor/view/PEShared.h>
// Lets UpdateColumnWidths use the real page width if the view header is present; without it a
// fixed width of 500 is taken.
#define SIT_HAS_PAGE_WIDTH 1
#endif

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <TableEditors/symbols/PdSymbolDialogs.h>

#include <QDrag>
#include <QMimeData>

namespace
{

// This table and the next are indexed by column: name, address, data type, comment. A new column
// needs an entry in both, and a case in GetCellText and GetCellTextColor.
constexpr UINT kSitHeaderTexts[4] = {10981, 10982, 10983, 10984};
constexpr int kSitDefaultWidths[4] = {125, 100, 75, 250};
constexpr int kSitMinWidth = 75;
// Bits of m_row.flags. The first two choose text colours; the three kSitCan bits each enable one
// of the commands below.
constexpr DWORD kSitMarkedName = 0x40;
constexpr DWORD kSitAddressColor = 0x800;
constexpr DWORD kSitCanDefine = 0x4000;
constexpr DWORD kSitCanEdit = 0x8000;
constexpr DWORD kSitCanSelect = 0x10000;
constexpr UINT kSitDefineSymbol = 33224;
constexpr UINT kSitEditSymbol = 40160;
constexpr UINT kSitSelectSymbol = 40161;

// Holds the replacement for the built-in symbol dialogs. As a function-local static it is built on
// first use, whatever the order of static initialization.
PESymbolDialog& SitSymbolDialog()
{
    static PESymbolDialog dialog;
    return dialog;
}

// A failed query gives 0, the same as mode 0, and so hides the data type column.
int SitProgrammingMode()
{
    PROGRAMMING_MODE mode = 0;
    if (PRJ_GetProgrammingMode(&mode) < 0)
        return 0;
    return static_cast<int>(mode);
}

} // namespace

// The previous dialog is handed back so that the caller can restore it later. Setting an empty one
// brings the built-in dialogs back.
PESymbolDialog PESetSymbolDialog(PESymbolDialog dialog)
{
    PESymbolDialog previous = std::move(SitSymbolDialog());
    SitSymbolDialog() = std::move(dialog);
    return previous;
}

PESITCtrl::PESITCtrl() : PEGridBaseCtrl(4)
{
    SetKind(PE_PART_SIT);
    m_nHeaderRows = 1;
    m_nLeftMargin = 5;
    m_bCanResize = TRUE;
    m_nMinColumnWidth = kSitMinWidth;
    for (int i = 0; i < 4; ++i)
        SetColumnWidth(i, 150);
}

// A unit id of type 0 means that no unit is set, so the project is not asked. A failed call is
// reported and counts as an empty table.
int PESITCtrl::GetRowCount()
{
    if (m_pouId.type == 0)
        return 0;
    unsigned short count = 0;
    const long status = POU_GetSITRowCnt(m_pouId, static_cast<unsigned short>(m_nNetwork), count);
    if (status < 0)
    {
        ReportError(status);
        return 0;
    }
    return count;
}

// Fills m_row, the one row buffer of the table. GetCellText and GetCellTextColor read it without
// looking at which row it holds, so the wanted row must be loaded before either is called.
BOOL PESITCtrl::LoadRow(int nRow)
{
    if (nRow < m_nHeaderRows)
    {
        IPEShell& shell = PEGetShell();
        m_row = SYM_ELEMENT{};
        m_row.strName = shell.LoadText(kSitHeaderTexts[0]);
        m_row.strAddress = shell.LoadText(kSitHeaderTexts[1]);
        m_row.strDataType = shell.LoadText(kSitHeaderTexts[2]);
        m_row.strComment = shell.LoadText(kSitHeaderTexts[3]);
        return TRUE;
    }
    m_row = SYM_ELEMENT{};
    // Row 0 of the grid is the header, so grid row 1 is row 0 of the project's table.
    const long status =
        POU_GetSITRow(m_pouId, static_cast<unsigned short>(m_nNetwork), static_cast<unsigned short>(nRow - 1), m_row);
    if (status < 0)
    {
        ReportError(status);
        return FALSE;
    }
    return TRUE;
}

void PESITCtrl::GetCellText(CString* pOut, int, int nColumn)
{
    switch (nColumn)
    {
    case 0:
        *pOut = m_row.strName;
        break;
    case 1:
        *pOut = m_row.strAddress;
        break;
    case 2:
        *pOut = m_row.strDataType;
        break;
    case 3:
        *pOut = m_row.strComment;
        break;
    default:
        pOut->Empty();
        break;
    }
}

// The header comes first, then the selection, then the flags. Flags of 0x840 give colour 50 in the
// name column and 39 in the address column.
COLORREF PESITCtrl::GetCellTextColor(int nRow, int nColumn)
{
    if (nRow < m_nHeaderRows)
        return PdColor::GetColor(35);
    if (m_bSelected)
        return PdColor::GetColor(53);
    const DWORD flags = static_cast<DWORD>(m_row.flags);
    switch (nColumn)
    {
    case 0:
        return PdColor::GetColor((flags & kSitMarkedName) ? 50 : 38);
    case 1:
        return PdColor::GetColor((flags & kSitAddressColor) ? 39 : 40);
    case 2:
        return PdColor::GetColor(42);
    case 3:
        return PdColor::GetColor(36);
    default:
        return 0;
    }
}

CFont* PESITCtrl::GetHeaderFont()
{
    return PdFont::GetFont(16);
}
CFont* PESITCtrl::GetCellFont()
{
    return PdFont::GetFont(17);
}

// Only the data type column can be hidden; it shows if the programming mode is not 0.
BOOL PESITCtrl::IsColumnVisible(int nColumn)
{
    return nColumn != 2 || SitProgrammingMode() != 0;
}

// Hidden columns and indexes outside 0 to 3 get width 0, so the table above is not read out of
// bounds.
int PESITCtrl::GetDefaultColumnWidth(int nColumn)
{
    if (!IsColumnVisible(nColumn))
        return 0;
    return nColumn >= 0 && nColumn < 4 ? kSitDefaultWidths[nColumn] : 0;
}

int PESITCtrl::GetMinColumnWidth(int nColumn)
{
    return IsColumnVisible(nColumn) ? kSitMinWidth : 0;
}

// Fits the columns to the page: hidden ones go to 0, narrow ones are raised to their minimum, and
// the last visible column takes up what is left over.
int PESITCtrl::UpdateColumnWidths()
{
#ifdef SIT_HAS_PAGE_WIDTH
    const int page = PEGetPageWidth();
#else
    const int page = 500;
#endif
    if (page >= 6)
    {
        const int last = LastVisibleColumn();
        for (int k = 0; k < GetColumnCount(); ++k)
        {
            if (!IsColumnVisible(k))
                SetColumnWidth(k, 0);
            else if (k < last)
                SetColumnWidth(k, std::max(GetColumnWidth(k), GetMinColumnWidth(k)));
        }
        int excess = GetTotalWidth() + 5 - page;
        // Shrinks from the right, each column no further than its minimum. With page 500 and four
        // columns of 150 the excess is 600 + 5 - 500 = 105: the last drops to 75, leaving 30, and
        // the one before it drops to 120.
        for (int k = last; k >= 0 && excess > 0; --k)
        {
            if (!IsColumnVisible(k))
                continue;
            SetColumnWidth(k, std::max(GetMinColumnWidth(k), GetColumnWidth(k) - excess));
            excess = GetTotalWidth() + 5 - page;
        }
        // The excess is negative here, so subtracting it widens the last column: -40 adds 40.
        if (excess < 0)
            SetColumnWidth(last, GetColumnWidth(last) - excess);
        SaveColumnWidths();
    }
    return PEGridBaseCtrl::UpdateColumnWidths();
}

BOOL PESITCtrl::OffersSymbolCommands()
{
    return !PEGetShell().IsProgramStatusOn();
}

void PESITCtrl::GetPositionText(CString* pOut)
{
    IPEShell& shell = PEGetShell();
    // Rows and columns are shown counting from 1. With the data type column hidden, the comment
    // column is the third one on screen, so its index 3 is shown as 3 and not 4.
    int column = m_nCursorColumn + 1;
    if (m_nCursorColumn > 2 && !IsColumnVisible(2))
        column = m_nCursorColumn;
    pOut->Format("%s %d, %s %d", shell.LoadText(10922).GetString(), m_nCursorRow + 1, shell.LoadText(10923).GetString(),
                 column);
}

BOOL PESITCtrl::IsCommandEnabled(UINT nID)
{
    // Loads the cursor row into m_row as a side effect. If the low four protection bits are all 0,
    // every command is off, whatever the row's flags say.
    if (!LoadRow(m_nCursorRow) || (m_pouId.protection & 0xF) == 0)
        return FALSE;
    const DWORD flags = static_cast<DWORD>(m_row.flags);
    switch (nID)
    {
    case kSitDefineSymbol:
        return (flags & kSitCanDefine) != 0;
    case kSitEditSymbol:
        return (flags & kSitCanEdit) != 0;
    case kSitSelectSymbol:
        return (flags & kSitCanSelect) != 0;
    default:
        return FALSE;
    }
}

// Runs the replacement dialog if one is set, otherwise the built-in one for defining or editing.
// All of them get the name and address from m_row, so the row is loaded first. A failed mask query
// ends the command before a dialog opens.
void PESITCtrl::RunSymbolDialog(BOOL bDefine)
{
    if (!LoadRow(m_nCursorRow))
        return;
    DATA_TYPE_MASK mask = static_cast<DATA_TYPE_MASK>(0);
    const long status = POU_GetSITRowDataTypeMask(m_pouId, static_cast<unsigned short>(m_nNetwork),
                                                  static_cast<unsigned short>(m_nCursorRow), mask);
    if (status < 0)
    {
        ReportError(status);
        return;
    }
    const PESymbolDialog& dialog = SitSymbolDialog();
    BOOL ok = FALSE;
    if (dialog)
        ok = dialog(bDefine, m_row.strName, m_row.strAddress, static_cast<DWORD>(mask));
    else if (bDefine)
    {
        PdDefineSymbol define;
        define.SetSymbolName(m_row.strName);
        define.SetAddress(m_row.strAddress);
        define.SetDataTypeMask(static_cast<DWORD>(mask));
        ok = define.DoModal() == IDOK;
    }
    else
    {
        PdEditSymbol edit;
        edit.SetSymbolName(m_row.strName);
        edit.SetAddress(m_row.strAddress);
        edit.SetDataTypeMask(static_cast<DWORD>(mask));
        ok = edit.DoModal() == IDOK;
    }
    // The new symbol can change the table's contents, so the host lays the view out again after
    // OK; a cancelled dialog changes nothing.
    if (ok)
        ToHost(WM_PE_LAYOUT);
}

void PESITCtrl::OnDefineSymbol()
{
    RunSymbolDialog(TRUE);
}

void PESITCtrl::OnEditSymbol()
{
    RunSymbolDialog(FALSE);
}

void PESITCtrl::OnDefaultAction()
{
    if (!LoadRow(m_nCursorRow))
        return;
    const DWORD flags = static_cast<DWORD>(m_row.flags);
    // Define comes before edit if a row has both flags, as with 0xC000.
    if (flags & kSitCanDefine)
        OnDefineSymbol();
    else if (flags & kSitCanEdit)
        OnEditSymbol();
    // Select Symbol has no action of its own here.
}

// Empty if the row cannot be loaded or the cursor column is outside 0 to 3; OnLButtonDown then
// starts no drag.
CString PESITCtrl::GetDragText()
{
    CString text;
    if (LoadRow(m_nCursorRow))
        GetCellText(&text, m_nCursorRow, m_nCursorColumn);
    return text;
}

void PESITCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // With Ctrl held the base class does not see the click, so the cursor stays where it was and
    // its cell is dragged, not the one under the mouse.
    if (!(nFlags & MK_CONTROL))
    {
        PEGridBaseCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    // Ctrl-click drags the text of the cell that holds the cursor, as plain text, copy only.
    const CString text = GetDragText();
    if (text.IsEmpty() || !GetWidget())
        return;
    auto* mime = new QMimeData;
    mime->setText(ZelQString(text));
    auto* drag = new QDrag(GetWidget());
    // The drag takes ownership of the mime data, and exec does not return until the drag has
    // ended.
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}
