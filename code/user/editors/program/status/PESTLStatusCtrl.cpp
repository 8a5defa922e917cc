// The STL status columns of a network.
#include <ProgramEditor/status/PESTLStatusCtrl.h>

#include <ProgramEditor/stl/PECodeTextBlockBuffer.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/status/PEWriteForceDlg.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTxt.h>
#include <Regbroker/Regbroker.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/controls/CMenu.h>

#include <QPainter>

#include <algorithm>

namespace
{

constexpr UINT kStatOperandHeader = 12277;
constexpr UINT kStatStackTip = 12261;
// Flag columns start here, and nColumn - 19 is the index into kStatFlags: column 21 gives entry 2,
// the SCRR flag.
constexpr int kStatFirstFlag = 19;
// Per flag column: its setting, header icon and tool tip.
struct StatFlagColumn
{
    const char* setting;
    UINT icon;
    UINT tip;
};
// The order is the column order. The eleven entries serve columns 19 to 29, and IsColumnVisible
// indexes them for each column from 19 up to PE_STATUS_COLUMNS, so a new flag column needs an
// entry here too.
constexpr StatFlagColumn kStatFlags[11] = {
    {"ShowENABLEOUTPUT", 276, 12262}, {"ShowSCR", 277, 12263},           {"ShowSCRR", 279, 12264},
    {"ShowZero", 281, 12265},         {"ShowOverFlow", 282, 12266},      {"ShowNegative", 283, 12267},
    {"ShowDivideByZero", 284, 12268}, {"ShowTableOverFlow", 285, 12273}, {"ShowEmptyTable", 286, 12274},
    {"ShowBCDToBinary", 287, 12275},  {"ShowASCIIToHex", 288, 12276},
};
// Forcing state icons: 1, 2 and 3.
constexpr UINT kStatForceIcons[4] = {0, 362, 360, 363};
// Text colours by status kind of a line, and by colour kind of a statement segment.
constexpr int kStatKindColors[5] = {35, 48, 46, 45, 47};
// Indexed by the colour kind of a run, 0 to 9. DrawCellText falls back to colour 35 for a kind
// outside the table.
constexpr int kStatSegmentColors[10] = {35, 37, 52, 38, 39, 40, 36, 49, 50, 51};
constexpr UINT kStatEndEllipsis = DT_END_ELLIPSIS;
// Room left of an operand's value for the forcing icon.
constexpr int kStatIconRoom = 15;
// OnUnforce compares the engine's status with this value before its general error test, so that
// this one result leads to a password prompt instead of an error report.
constexpr LONG kStatPasswordRequired = static_cast<LONG>(0xA0080010);

} // namespace

// Row 0 is the header and row n shows line n - 1 of the network. Several methods write that as a
// plain "- 1" and not through m_nHeaderRows, so a second header row would need changes there as
// well.
PESTLStatusCtrl::PESTLStatusCtrl() : PEGridBaseCtrl(PE_STATUS_COLUMNS)
{
    SetKind(PE_PART_STL_STATUS);
    m_nHeaderRows = 1;
    m_nLeftMargin = 5;
    m_bTooltipsEnabled = TRUE;
    m_bCanResize = TRUE;
    m_nCellMarginY = 1;
    // With zero here, the clamp in UpdateColumnWidths takes its lower limit from each column's own
    // minimum.
    m_nMinColumnWidth = 0;
}

// The STL status settings live in the machine's "STL" key, where the Options sheet's STL status
// page writes them.
int PESTLStatusCtrl::Setting(const char* name, int nDefault) const
{
    // The value is read anew on each call, with nothing cached here, so a changed option shows up
    // the next time a method asks. Without a registry object the default applies.
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? machine->m_Product.m_Version.m_STL.ReadIntValue(name, nDefault) : nDefault;
}

// The result is at least 3, also without a network or after an error, so a network of one line
// still gives three rows. LoadRows must therefore cope with rows that have no line behind them.
int PESTLStatusCtrl::GetRowCount()
{
    if (m_pouId.type == 0)
        return 3;
    int count = 3;
    const long status = TXT_GetLineCount(m_pouId, static_cast<unsigned short>(m_nNetwork), count);
    if (status < 0)
    {
        ReportError(status);
        return 3;
    }
    return std::max(3, count);
}

void PESTLStatusCtrl::SetHeaderHeight(int nHeight)
{
    m_nHeaderHeight = std::max(nHeight, 17);
}

BOOL PESTLStatusCtrl::LoadRows(int nFirst, int nLast)
{
    // The held range is cleared first, so each early return below leaves no row held. HeldLine
    // then gives null and the cells come out empty instead of showing lines of an earlier load.
    m_nFirstLine = m_nLastLine = -1;
    if (m_pouId.type == 0)
        return FALSE;
    // The table has at least three rows; only rows that have a line are asked for, so that a
    // short network does not fail every paint.
    int count = 0;
    // A failed count leaves nLast as asked, and the read below then reports its own error.
    if (TXT_GetLineCount(m_pouId, static_cast<unsigned short>(m_nNetwork), count) >= 0)
        nLast = std::min(nLast, count);
    // True when the visible band starts below the last line, as with rows 2 to 3 of a network that
    // counts one line.
    if (nLast < nFirst)
        return FALSE;
    const long status = TXT_GetLines(m_pouId, static_cast<unsigned short>(m_nNetwork), nFirst - 1, nLast - 1, m_lines);
    // An empty network counts one line but has none to read yet: its table stays empty.
    if (status == PE_NO_SUCH_LINE)
        return FALSE;
    if (status < 0)
    {
        ReportError(status);
        return FALSE;
    }
    m_nFirstLine = nFirst;
    m_nLastLine = nLast;
    return TRUE;
}

void PESTLStatusCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    // The base class has to place the part first, because IsVisible and RowAt below are asked
    // about the new position. The header row is kept out of the load, as row 0 would ask for line
    // -1.
    PEGridBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    // The rows that the next paint draws (PEGridBaseCtrl::DrawCells): the part is now the
    // band of it that is visible.
    if (IsVisible() && pRect != nullptr)
        LoadRows(std::max(RowAt(0), m_nHeaderRows), RowAt(pRect->bottom - pRect->top));
}

// Returns null for a row outside the range of the last successful LoadRows, so callers must test
// the result. The array size is checked as well, in case fewer lines came back than were asked
// for. With rows 4 to 6 held, row 5 is element 1.
const PdClrString* PESTLStatusCtrl::HeldLine(int nRow) const
{
    if (m_nFirstLine < 0 || nRow < m_nFirstLine || nRow > m_nLastLine)
        return nullptr;
    const int index = nRow - m_nFirstLine;
    return index < m_lines.GetSize() ? m_lines[index] : nullptr;
}

// Works only on the lines that LoadRows holds and the settings, without asking the engine, so a
// row that isn't held gives an empty text.
void PESTLStatusCtrl::GetCellText(CString* pOut, int nRow, int nColumn)
{
    pOut->Empty();
    // The same limit cuts the header digits and the stack values, which keeps each value under its
    // digit. With 3 stacks the header reads "012" and three characters of the value remain.
    const int stacks = std::clamp(Setting("NumStacks", 1), 0, 8);
    if (nRow < m_nHeaderRows)
    {
        if (nColumn >= 1 && nColumn <= 17)
            pOut->Format("%s %d", PEGetShell().LoadText(kStatOperandHeader).GetString(), nColumn);
        else if (nColumn == 18)
            *pOut = CString("01234567").Left(stacks);
        return;
    }
    const PdClrString* line = HeldLine(nRow);
    if (!line)
        return;
    if (nColumn == 0)
    {
        *pOut = line->m_strBlock;
        return;
    }
    // The status texts are indexed by the column number itself, so element 1 belongs to the first
    // operand. A line with fewer elements leaves the cell empty.
    if (nColumn < line->m_astrStatus.GetSize())
        *pOut = line->m_astrStatus[nColumn];
    if (nColumn == 18)
        *pOut = pOut->Left(stacks);
}

COLORREF PESTLStatusCtrl::GetCellTextColor(int nRow, int)
{
    const PdClrString* line = nRow >= m_nHeaderRows ? HeldLine(nRow) : nullptr;
    if (!line)
        return PdColor::GetColor(35);
    const LONG kind = line->m_nStatusKind;
    return PdColor::GetColor(kind >= 0 && kind < 5 ? kStatKindColors[kind] : 35);
}

// Moves the operand text right of the icon that DrawCellIcon puts at the cell's left edge.
// GetDefaultColumnWidth adds the same room.
void PESTLStatusCtrl::GetCellTextRect(RECT* pOut, int nRow, int nColumn)
{
    PEGridBaseCtrl::GetCellTextRect(pOut, nRow, nColumn);
    if (nRow >= m_nHeaderRows && nColumn >= 1 && nColumn <= 17)
        pOut->left += kStatIconRoom;
}

// Draws the statement column run by run, each in its own colour, and leaves header cells, other
// columns and rows without a held line to the base class.
int PESTLStatusCtrl::DrawCellText(CDC* pDC, int nRow, int nColumn, BOOL bSelected)
{
    const PdClrString* line = nRow >= m_nHeaderRows && nColumn == 0 ? HeldLine(nRow) : nullptr;
    if (!line)
        return PEGridBaseCtrl::DrawCellText(pDC, nRow, nColumn, bSelected);
    RECT rect;
    GetCellTextRect(&rect, nRow, nColumn);
    int x = rect.left;
    int start = 0;
    const CString& text = line->m_strBlock;
    for (int i = 0; i < line->m_delin.GetSize() && start < text.GetLength() && x < rect.right; ++i)
    {
        const STR_DELIN& run = line->m_delin.ElementAt(i);
        // A length of zero or less takes all the remaining text, and a length past the end is cut.
        // For "LD I0.0" with run lengths 2, 1 and 0, the pieces are "LD", one blank and "I0.0".
        const int length =
            run.nLength <= 0 ? text.GetLength() - start : std::min<int>(run.nLength, text.GetLength() - start);
        CString piece = text.Mid(start, length);
        piece.Replace("\t", "       ");
        // Advances by the length in the source text, not by that of the piece, which has grown if
        // it held tabs. The x position further down uses the expanded piece, since that is what
        // was drawn.
        start += length;
        // A selected cell keeps the text colour already set in the device context, so the run
        // colours don't apply there.
        if (!bSelected)
        {
            const LONG kind = run.nColor;
            pDC->SetTextColor(PdColor::GetColor(kind >= 0 && kind < 10 ? kStatSegmentColors[kind] : 35));
        }
        CRect pieceRect(x, rect.top, rect.right, rect.bottom);
        pDC->DrawText(piece, &pieceRect, kStatEndEllipsis | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        x += static_cast<int>(pDC->GetTextExtent(piece).cx);
    }
    return 1;
}

int PESTLStatusCtrl::DrawCellIcon(CDC* pDC, int nRow, int nColumn)
{
    RECT cell;
    GetCellRect(&cell, nRow, nColumn);
    UINT icon = 0;
    int x = cell.left + 2;
    int y = cell.top + 2;
    if (nRow < m_nHeaderRows && nColumn >= kStatFirstFlag)
    {
        icon = kStatFlags[nColumn - kStatFirstFlag].icon;
        x = cell.left - 7 + 7;
        y = cell.top;
    }
    else if (nRow >= m_nHeaderRows && nColumn >= 1 && nColumn <= 17)
    {
        const PdClrString* line = HeldLine(nRow);
        if (line && nColumn < line->m_aForcing.GetSize())
        {
            const LONG state = line->m_aForcing[nColumn];
            // State 2 gives icon 360. Other states outside 1 to 3 give 0, which means no icon.
            icon = state >= 1 && state <= 3 ? kStatForceIcons[state] : 0;
        }
    }
    if (icon == 0)
        return 1;
    const QPixmap pixmap = ZelLoadIcon(icon);
    if (!pixmap.isNull())
        pDC->DrawPixmap(x, y, pixmap);
    return 1;
}

// Takes the wider "0" of the two fonts, since a column shows header and values at one width. The
// column width methods multiply m_nCharWidth, so this has to run before they are called.
void PESTLStatusCtrl::MeasureFonts()
{
    CDC measure;
    measure.SelectObject(GetHeaderFont());
    const int header = static_cast<int>(measure.GetTextExtent(CString("0")).cx);
    measure.SelectObject(GetCellFont());
    m_nCharWidth = std::max(header, static_cast<int>(measure.GetTextExtent(CString("0")).cx));
}

CFont* PESTLStatusCtrl::GetHeaderFont()
{
    return PdFont::GetFont(13);
}
CFont* PESTLStatusCtrl::GetCellFont()
{
    return PdFont::GetFont(14);
}

BOOL PESTLStatusCtrl::IsColumnVisible(int nColumn)
{
    if (nColumn == 0)
        return TRUE;
    // With NumOperands at 3, columns 1 to 3 are visible and 4 to 17 are hidden.
    if (nColumn <= 17)
        return Setting("ShowOperands", 1) != 0 && nColumn <= Setting("NumOperands", 3);
    if (nColumn == 18)
        return Setting("ShowStacks", 1) != 0;
    // A flag column needs both the common ShowFlags setting and its own, and its own is off by
    // default. The tests above have already dealt with columns up to 18, so the index can't be
    // negative.
    if (nColumn < PE_STATUS_COLUMNS)
        return Setting("ShowFlags", 1) != 0 && Setting(kStatFlags[nColumn - kStatFirstFlag].setting, 0) != 0;
    return FALSE;
}

int PESTLStatusCtrl::GetDefaultColumnWidth(int nColumn)
{
    if (!IsColumnVisible(nColumn))
        return 0;
    if (nColumn == 0)
        return 210;
    if (nColumn <= 17)
    {
        // Wide enough for eight characters of a value beside the forcing icon's room (a real
        // such as 2.236068), and for the column's header ("Operand 12") in full.
        CString header;
        GetCellText(&header, 0, nColumn);
        CDC measure;
        measure.SelectObject(GetHeaderFont());
        const int text = static_cast<int>(measure.GetTextExtent(header).cx);
        // With a character width of 7 and a margin of 2, the value needs 8 * 7 + 15 = 71, and the
        // column gets 75 unless the header text is wider than 71.
        return std::max(8 * m_nCharWidth + kStatIconRoom, text) + 2 * m_nCellMarginX;
    }
    return GetMinColumnWidth(nColumn);
}

int PESTLStatusCtrl::GetMinColumnWidth(int nColumn)
{
    if (!IsColumnVisible(nColumn))
        return 0;
    if (nColumn == 0)
        return 110;
    // Smaller than the default width: with the same width of 7 and margin of 2 this gives 39, so
    // an operand column can be narrowed to about five characters.
    if (nColumn <= 17)
        return 5 * m_nCharWidth + 2 * m_nCellMarginX;
    if (nColumn == 18)
        return std::clamp(Setting("NumStacks", 1), 0, 8) * m_nCharWidth + 2 * m_nCellMarginX;
    return m_nCharWidth + 2 * m_nCellMarginX;
}

void PESTLStatusCtrl::GetColumnToolTip(CString* pOut, int nColumn)
{
    pOut->Empty();
    if (nColumn == 18)
        *pOut = PEGetShell().LoadText(kStatStackTip);
    else if (nColumn >= kStatFirstFlag && nColumn < PE_STATUS_COLUMNS)
        *pOut = PEGetShell().LoadText(kStatFlags[nColumn - kStatFirstFlag].tip);
}

// Brings the stored widths in line with the settings. Hidden columns go to 0, and the stack and
// flag columns take exactly their minimum. The others are only ever widened, which keeps a larger
// width, and one that reappears after being hidden starts at its minimum rather than its default.
int PESTLStatusCtrl::UpdateColumnWidths()
{
    for (int k = 0; k < GetColumnCount(); ++k)
    {
        if (!IsColumnVisible(k))
        {
            SetColumnWidth(k, 0);
            continue;
        }
        const int minimum = GetMinColumnWidth(k);
        if (k >= 18)
            SetColumnWidth(k, minimum);
        else if (GetColumnWidth(k) < minimum)
            SetColumnWidth(k, std::clamp(minimum, m_nMinColumnWidth, m_nMaxColumnWidth));
    }
    SaveColumnWidths();
    return PEGridBaseCtrl::UpdateColumnWidths();
}

// Only operand cells below the header can be written or forced. The write and force handlers read
// the cursor cell without repeating this test, so they rely on it having passed.
BOOL PESTLStatusCtrl::IsCommandEnabled(UINT nID)
{
    if (m_nCursorColumn < 1 || m_nCursorColumn > 17 || m_nCursorRow < m_nHeaderRows)
        return FALSE;
    const unsigned short network = static_cast<unsigned short>(m_nNetwork);
    const int line = m_nCursorRow - 1;
    BOOL enabled = FALSE;
    if (nID == ID_PE_WRITE_OPERAND)
    {
        int valid = 0;
        const long status = TXT_IsWriteValid(m_pouId, network, line, m_nCursorColumn, valid);
        if (status < 0)
        {
            ReportError(status);
            return FALSE;
        }
        enabled = valid != 0;
    }
    else if (nID == ID_PE_FORCE_OPERAND || nID == ID_PE_UNFORCE_OPERAND)
    {
        int forced = 0;
        int canForce = 0;
        const long status = TXT_IsOperandForced(m_pouId, network, line, m_nCursorColumn, forced, canForce);
        if (status < 0)
        {
            ReportError(status);
            return FALSE;
        }
        // Force stays enabled for an operand that is already forced, even if canForce is zero,
        // while unforce needs an existing force.
        enabled = nID == ID_PE_FORCE_OPERAND ? (forced || canForce) : forced != 0;
    }
    else
        return FALSE;
    // While execution status is on, the command also needs the PLC in run mode. If the mode can't
    // be read the command is disabled without an error report.
    if (enabled && PEGetShell().IsExecutionStatusOn())
    {
        int running = 0;
        if (POU_IsPLCInRunMode(running) < 0 || !running)
            return FALSE;
    }
    return enabled;
}

// Reads the operand at the cursor first, so that the dialog opens with its present address and
// value. If that fails, the error is reported and no dialog appears.
void PESTLStatusCtrl::OnWriteOrForce(BOOL bForce)
{
    OPERAND_ELEMENT operand;
    const long status =
        TXT_GetOperand(m_pouId, static_cast<unsigned short>(m_nNetwork), m_nCursorRow - 1, m_nCursorColumn, operand);
    if (status < 0)
    {
        ReportError(status);
        return;
    }
    PEWriteForceDlg dialog(bForce ? PE_FORCE_TEXT : PE_WRITE_TEXT);
    dialog.SetTextLocation(m_pouId, static_cast<unsigned short>(m_nNetwork), m_nCursorRow - 1, m_nCursorColumn);
    // The operand as the user sees it: its symbol with the address, or the address alone.
    CString address = operand.address;
    // Symbol "Start" with address "I0.0" is shown as "Start:I0.0". A symbol without an address
    // stands alone, without the colon.
    if (!operand.symbol.IsEmpty())
        address = operand.address.IsEmpty() ? operand.symbol : operand.symbol + ":" + operand.address;
    dialog.SetAddress(address);
    dialog.SetValue(operand.value);
    dialog.DoModal();
}

void PESTLStatusCtrl::OnUnforce()
{
    const unsigned short network = static_cast<unsigned short>(m_nNetwork);
    long status = TXT_UnforceOperand(m_pouId, network, m_nCursorRow - 1, m_nCursorColumn);
    // The password is asked for once. On success the call is repeated, otherwise the result of the
    // authorization becomes the status, so both outcomes end in the same error test below. A
    // second refusal is reported and doesn't prompt again.
    if (status == kStatPasswordRequired)
    {
        const LONG authorized = PEAuthorizeWithPassword(status);
        status = authorized == 0 ? TXT_UnforceOperand(m_pouId, network, m_nCursorRow - 1, m_nCursorColumn) : authorized;
    }
    if (status < 0)
        ReportError(status);
}

void PESTLStatusCtrl::OnContextMenu(CWnd*, CPoint point)
{
    IPEShell& shell = PEGetShell();
    if (!shell.HasMainFrame())
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // An id of 0 stands for a separator, so the order of this list is the layout of the menu.
    for (UINT id : {33337u, 33132u, 33133u, 33152u, 33153u, 0u, ID_PE_WRITE_OPERAND, ID_PE_FORCE_OPERAND,
                    ID_PE_UNFORCE_OPERAND, 0u, 33149u})
    {
        if (id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, "***");
    }
    shell.TranslateMenu(&menu);
    // A part that isn't selected tells the host to end the selection before the menu opens.
    if (!IsSelected())
        ToHost(WM_PE_END_SELECTION);
    TrackContextMenu(this, point.x, point.y, &menu);
}
