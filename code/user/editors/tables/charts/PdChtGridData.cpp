// PdChtGridData: cell styles, editability, stores and the paused copy of a status chart.
#include <TableEditors/charts/PdChtGridData.h>

#include <TableEditors/charts/PdChtOperandText.h>
#include <TableEditors/shell/PdTableShell.h>

#include <Controls/PdColor.h>

namespace
{
constexpr UINT kChtHeaderTexts[4] = {11046, 11047, 11048, 11049};

COLORREF ChtColor(int nIndex)
{
    return PdColor::GetColor(nIndex);
}

CString ChtText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The status icons of the current value: forced gives user flag 2, bit 4 flag 8, bit 5 flag 4.
DWORD ChtIconFlags(DWORD rowFlags)
{
    DWORD flags = 0;
    if (rowFlags & CHT_ROW_FORCED)
        flags |= 2;
    if (rowFlags & CHT_ROW_ICON_4)
        flags |= 8;
    if (rowFlags & CHT_ROW_ICON_5)
        flags |= 4;
    return flags;
}
} // namespace

// pExec may be null; the shared executor from PdGetChartExec() then takes its place. m_exec is a
// reference, so whichever executor is taken must outlive this object. SetPaused(0) does no more
// than empty the frozen rows.
PdChtGridData::PdChtGridData(const Pd_ID& chart, IPdChartExec* pExec)
    : m_exec(pExec != nullptr ? *pExec : PdGetChartExec()), m_ChartId(chart)
{
    SetPaused(0);
}

// Grid row 1 is chart row 0, and the header row 0 is mapped to chart row 0 as well, because the
// trend's header shows that row's time. On return pRow and itemData point into m_Row, which the
// next uncached call overwrites, so a caller must use them before it asks for another cell. They
// stay null when the read fails, although the result is still TRUE.
BOOL PdChtGridData::GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest)
{
    style.pRow = nullptr;
    style.itemData = 0;
    if (nRequest != PD_STYLE_REQUEST_DRAW && nRequest != PD_STYLE_REQUEST_EDIT && nRequest != PD_STYLE_REQUEST_TREND)
        return FALSE;
    const int i = nRow > 0 ? nRow - 1 : 0;
    IPdTableShell& shell = PdGetTableShell();
    // Inside a paint pass the cells of one row share a single read. A trend request bypasses the
    // cache, since the cached row was read without its recorded values; as it overwrites m_Row, it
    // also resets m_nCachedRow.
    const bool bCached = m_bPainting && nRequest != PD_STYLE_REQUEST_TREND && i == m_nCachedRow;
    if (!bCached)
    {
        m_nCachedRow = -1;
        m_Row = CHT_ELEMENT();
        // While paused the row comes from the frozen copy. A row beyond the end of that copy, for
        // example one whose read failed while pausing, is read live.
        if (shell.IsTrendPaused() && i < static_cast<int>(m_Frozen.size()))
            m_Row = m_Frozen[static_cast<size_t>(i)];
        else
        {
            const CHT_REFRESH_TYPE refresh =
                nRequest == PD_STYLE_REQUEST_TREND ? CHT_REFRESH_WITH_TREND : CHT_REFRESH_NO_TREND;
            if (m_exec.GetRow(m_ChartId, static_cast<WORD>(i), m_Row, refresh) < 0)
                return TRUE;
        }
        if (m_bPainting && nRequest != PD_STYLE_REQUEST_TREND)
            m_nCachedRow = i;
    }
    style.pRow = &m_Row;
    style.itemData = reinterpret_cast<DWORD_PTR>(&m_Row);
    // Clears the low six flag bits left from an earlier use and gives userFlags a value, which the
    // style methods below rely on when they dereference it.
    style.userFlags = style.userFlags.value_or(0) & ~DWORD(0x3F);
    // A trend look applies to draw requests alone. Edit and trend requests get the table styling
    // even when the chart is shown as a trend; UpdateHeaderTexts and ReadTrendRow build on this.
    if (nRequest == PD_STYLE_REQUEST_DRAW && shell.GetChartViewType(m_ChartId) != 0)
        StyleTrendCell(nRow, nCol, style);
    else
        StyleTableCell(nRow, nCol, style);
    return TRUE;
}

void PdChtGridData::StyleTableCell(int nRow, int nCol, PdTableCellStyle& style)
{
    style.textColor = ChtColor(125);
    if (nRow == 0)
    {
        style.value = nCol >= 1 && nCol <= 4 ? ChtText(kChtHeaderTexts[nCol - 1]) : CString();
        return;
    }
    const DWORD flags = m_Row.flags;
    const bool bBlocked = (flags & CHT_ROW_BLOCKED) != 0;
    switch (nCol)
    {
    case 1:
        style.value = PdChtFormatEntry(m_Row.operandText, m_Row.addressText, flags);
        style.textColor = ChtColor(128);
        style.interiorColor = ChtColor(121);
        style.nControlId = PD_CTRL_AUTOCOMPLETE;
        // User flag 1 asks for the zigzag line and nMarkColor gives its colour. In this column
        // mark 0 (colour 141) wins over mark 1 (140); in column 4 the later assignment wins, so
        // the new value's own mark (140) beats mark 0.
        if (flags & (CHT_ROW_MARK_0 | CHT_ROW_MARK_1))
        {
            style.userFlags = *style.userFlags | 1;
            style.nMarkColor = (flags & CHT_ROW_MARK_0) ? 141 : 140;
        }
        if ((flags & CHT_ROW_INVALID) && !style.value->IsEmpty() && !m_bModified)
            style.textColor = ChtColor(139);
        break;
    case 2:
    {
        style.value = m_Row.formatText;
        style.textColor = ChtColor(133);
        style.interiorColor = ChtColor(bBlocked ? 123 : 121);
        style.nControlId = PD_CTRL_LIST;
        // The choices are only needed where a list can open: the current cell.
        int curRow = 0;
        int curCol = 0;
        if (m_pGrid != nullptr && !(m_pGrid->GetCurrentCell(curRow, curCol) && curRow == nRow && curCol == 2))
            break;
        CString formats;
        const LONG status = m_exec.GetFormatTypes(m_ChartId, static_cast<WORD>(nRow - 1), formats);
        if (status < 0)
        {
            PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
            return;
        }
        std::vector<CString> choices;
        int nStart = 0;
        // Cuts the text at line feeds and drops carriage returns and empty pieces. With "A\r\nB"
        // the feed is at 2, so the first piece "A\r" becomes "A"; nStart is then 3, no further
        // feed is found, "B" is taken up to length 4, and nStart 5 ends the loop.
        while (nStart <= formats.GetLength() && !formats.IsEmpty())
        {
            int nEnd = formats.Find('\n', nStart);
            if (nEnd < 0)
                nEnd = formats.GetLength();
            CString choice = formats.Mid(nStart, nEnd - nStart);
            choice.TrimRight("\r");
            if (!choice.IsEmpty())
                choices.push_back(choice);
            nStart = nEnd + 1;
        }
        style.choices = choices;
        break;
    }
    case 3:
        style.value = m_Row.currentText;
        style.textColor = m_bStale ? PD_STALE_VALUE_COLOR : ChtColor(130);
        style.interiorColor = ChtColor(123);
        style.nControlId = PD_CTRL_ICON_EDIT;
        style.userFlags = *style.userFlags | ChtIconFlags(flags);
        break;
    case 4:
        style.value = m_Row.newValueText;
        style.textColor = ChtColor(130);
        style.interiorColor = ChtColor(bBlocked ? 123 : 121);
        style.nControlId = PD_CTRL_ICON_EDIT;
        if (flags & (CHT_ROW_NEW_MARK | CHT_ROW_MARK_0))
        {
            style.userFlags = *style.userFlags | 1;
            if (flags & CHT_ROW_MARK_0)
                style.nMarkColor = 141;
            if (flags & CHT_ROW_NEW_MARK)
                style.nMarkColor = 140;
        }
        if ((flags & CHT_ROW_NEW_INVALID) && !style.value->IsEmpty() && !m_bModified)
            style.textColor = ChtColor(139);
        break;
    default:
        break;
    }
}

void PdChtGridData::StyleTrendCell(int nRow, int nCol, PdTableCellStyle& style)
{
    if (nRow == 0)
    {
        if (nCol == 1)
            style.value = m_Row.timeText;
        else if (nCol == 2)
            style.nControlId = PD_CTRL_TREND_SCALE;
        return;
    }
    const bool bBit = m_Row.format == STATUS_FORMAT_BIT;
    switch (nCol)
    {
    case 0:
        style.nControlId = PD_CTRL_TREND_CURSOR;
        break;
    case 1:
        style.nControlId = bBit ? PD_CTRL_TREND_UNITS_BOOL : PD_CTRL_TREND_UNITS;
        style.interiorColor = ChtColor(121);
        style.value = CString(" ");
        style.userFlags = *style.userFlags | ChtIconFlags(m_Row.flags);
        break;
    case 2:
        style.interiorColor = ChtColor(121);
        if (m_Row.format == STATUS_FORMAT_STRING)
        {
            style.nControlId = PD_CTRL_STATIC_TEXT;
            style.value = m_Row.currentText;
        }
        else
        {
            style.nControlId = bBit ? PD_CTRL_TREND_GRAPH_BOOL : PD_CTRL_TREND_GRAPH;
            style.value = CString(" ");
        }
        break;
    default:
        break;
    }
}

// The address column stays editable even for a blocked row, and the current value never is. The
// other columns depend on the blocked flag, read afresh from the executor and not from m_Row; a
// failed read is reported and counts as not editable.
int PdChtGridData::IsCellEditable(int nRow, int nCol)
{
    if (nCol == 3)
        return FALSE;
    if (nCol == 1)
        return TRUE;
    CHT_ELEMENT record;
    const LONG status =
        m_exec.GetRow(m_ChartId, static_cast<WORD>(nRow > 0 ? nRow - 1 : 0), record, CHT_REFRESH_NO_TREND);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
        return FALSE;
    }
    return (record.flags & CHT_ROW_BLOCKED) == 0;
}

// TRUE means stored or nothing to store: header cells, the current value column and calls made
// while m_bNotify is off all pass without touching the chart. FALSE is returned after the executor
// has refused the text and the error has been reported.
BOOL PdChtGridData::StoreStyleRowCol(int nRow, int nCol, const CString& value)
{
    if (nRow <= 0 || nCol <= 0 || !m_bNotify)
        return TRUE;
    const WORD row = static_cast<WORD>(nRow - 1);
    LONG status = 0;
    switch (nCol)
    {
    case 1:
        status = m_exec.SetAddress(m_ChartId, row, value);
        break;
    case 2:
        status = m_exec.SetFormat(m_ChartId, row, value);
        break;
    case 4:
        status = m_exec.SetWrite(m_ChartId, row, value);
        break;
    default:
        return TRUE;
    }
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
        return FALSE;
    }
    return TRUE;
}

BOOL PdChtGridData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdTableCellStyle own;
    if (!GetCellStyle(nRow, nCol, own, PD_STYLE_REQUEST_DRAW))
        return FALSE;
    // Finish must run before Merge, because it turns nControlId and nMarkColor into the control,
    // readOnly and userFlags values of the base style.
    own.Finish();
    style.Merge(own);
    return TRUE;
}

// Opens the time in which GetCellStyle may reuse a row. Both ends of the pass reset the cached
// index, so that a value changed between two paints is read again; each call needs its
// EndPaintPass.
void PdChtGridData::BeginPaintPass()
{
    m_bPainting = true;
    m_nCachedRow = -1;
}

void PdChtGridData::EndPaintPass()
{
    m_bPainting = false;
    m_nCachedRow = -1;
}

// Column 3 is asked for because its styling makes no further executor call, unlike the format list
// of column 2. The pointer leads to m_Row, so it holds until the next uncached read; null means
// the row could not be read.
const CHT_ELEMENT* PdChtGridData::ReadTrendRow(int nRow)
{
    PdTableCellStyle style;
    if (!GetCellStyle(nRow, 3, style, PD_STYLE_REQUEST_TREND) || style.pRow == nullptr)
        return nullptr;
    return style.pRow;
}

// Translates the chart's own control ids into those the grid knows. Ids without a case, the trend
// controls among them, become read-only static cells, whose picture OnDrawCellMarks paints over.
void PdTableCellStyle::Finish()
{
    switch (nControlId)
    {
    case 0:
        break;
    case PD_CTRL_LIST:
        control = GX_IDS_CTRL_COMBOBOX;
        break;
    case PD_CTRL_ICON_EDIT:
    case PD_CTRL_AUTOCOMPLETE:
    case GX_IDS_CTRL_EDIT:
        control = GX_IDS_CTRL_EDIT;
        break;
    default:
        control = GX_IDS_CTRL_STATIC;
        readOnly = TRUE;
        break;
    }
    // The mark colour travels in the upper 16 bits and flag 1 switches the mark on: colour 141
    // with no other flag gives 0x8D0001, from which OnDrawCellMarks gets 141 back by shifting
    // right 16 bits.
    if (nMarkColor > 0)
        userFlags = (userFlags.value_or(0) & 0xFFFF) | 1 | (static_cast<DWORD>(nMarkColor) << 16);
}

// Pausing copies each row with its trend, so the picture stands still while the executor goes on.
// The old copy is dropped first in both directions. The loop ends at the first failed read and
// keeps the rows copied until then. The shell's paused flag is separate, and the callers set it
// themselves.
void PdChtGridData::SetPaused(int bPaused)
{
    m_Frozen.clear();
    if (!bPaused)
        return;
    WORD rows = 0;
    LONG status = m_exec.GetNumberRows(m_ChartId, rows);
    for (WORD i = 0; status >= 0 && i < rows; ++i)
    {
        CHT_ELEMENT record;
        status = m_exec.GetRow(m_ChartId, i, record, CHT_REFRESH_WITH_TREND);
        if (status >= 0)
            m_Frozen.push_back(record);
    }
    if (status < 0)
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
}

// The time base is common to the charts, so the code is set on each of them. A failure is reported
// for its chart and the loop carries on with the next.
void PdChtGridData::SetTimeBaseAll(TRD_TIMEBASE code)
{
    IPdTableShell& shell = PdGetTableShell();
    const WORD count = shell.GetObjectCount(PD_IDTYPE_CHART_KIND);
    for (WORD n = 0; n < count; ++n)
    {
        const LONG status = m_exec.SetTrendTimeBase(shell.GetObjectId(PD_IDTYPE_CHART_KIND, n), code);
        if (status < 0)
            shell.ReportError(IDS_PD_CHART_FAILED, status);
    }
}

TRD_TIMEBASE PdChtGridData::GetTimeBase()
{
    TRD_TIMEBASE code = TRD_TIMEBASE_NONE;
    const LONG status = m_exec.GetTrendTimeBase(m_ChartId, code);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
        return TRD_TIMEBASE_NONE;
    }
    return code;
}
