// The cross reference list's and usage maps' cells, row counts and jumps.
#include <TableEditors/xref/PdXRefGridData.h>

#include <TableEditors/charts/PdChtOperandText.h>
#include <TableEditors/shell/PdTableShell.h>

#include <Controls/PdColor.h>

namespace
{
// Indexed by column - 1, as column 0 has no header text.
constexpr UINT kXRefHeaderTexts[4] = {11026, 11027, 11028, 11029};

CString XRefText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Whether the offsets of the cross reference are current; a failure counts as not current.
bool XRefOffsetsCurrent(IPdXRefExec& exec)
{
    int current = 0;
    const LONG status = exec.OffsetsAreCurrent(current);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_XREF_FAILED, status);
        return false;
    }
    return current != 0;
}
} // namespace

// The executive is picked once, here; a later PdSetXRefExec has no effect on this object.
PdXRefGridData::PdXRefGridData(IPdXRefExec* pExec) : m_exec(pExec != nullptr ? *pExec : PdGetXRefExec()) {}

bool PdXRefGridData::IsCurrent()
{
    int current = 0;
    const LONG status = m_exec.IsXrefCurrent(current);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_XREF_FAILED, status);
        return false;
    }
    return current != 0;
}

// Returns 0 when there is no current cross reference or a call fails, and -1 when the offsets are
// still current and nothing was counted. Hint 1 forces a count.
int PdXRefGridData::ReadRowCount(int nHint)
{
    if (!IsCurrent())
        return 0;
    if (nHint != 1 && XRefOffsetsCurrent(m_exec))
        return -1;
    WORD count = 0;
    const LONG status = m_exec.GetNumberReferences(count);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_XREF_FAILED, status);
        return 0;
    }
    return count;
}

// Fills the style for one cell and refuses requests other than draw and edit. Row 0 holds the
// headers; row n shows reference n - 1.
BOOL PdXRefGridData::GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest)
{
    if (nRequest != PD_STYLE_REQUEST_DRAW && nRequest != PD_STYLE_REQUEST_EDIT)
        return FALSE;
    style.textColor = PdColor::GetColor(155);
    style.readOnly = TRUE;
    if (nRow == 0)
    {
        style.value = nCol >= 1 && nCol <= 4 ? XRefText(kXRefHeaderTexts[nCol - 1]) : CString();
        return TRUE;
    }
    style.interiorColor = PdColor::GetColor(153);
    VIEW_XR_REFERENCE reference;
    // A failed read leaves the cell blank without a report, since this runs for single cells and
    // would repeat the message across the grid.
    if (m_exec.GetReference(static_cast<WORD>(nRow - 1), reference) < 0)
        return TRUE;
    switch (nCol)
    {
    case 1:
        style.value = PdXRefFormatNameAddress(reference.m_strElement, reference.m_strAddress);
        style.textColor = PdColor::GetColor(158);
        break;
    case 2:
        style.value = reference.m_strPou;
        style.textColor = PdColor::GetColor(175);
        break;
    case 3:
        style.value = reference.m_strLocation;
        style.textColor = PdColor::GetColor(176);
        break;
    case 4:
        style.value = reference.m_strContext;
        style.textColor = PdColor::GetColor(177);
        break;
    default:
        break;
    }
    return TRUE;
}

// Turns a clicked cell into a place in the program editor. The column sets the precision: column 2
// leads to the program unit, column 3 to the network, the others to the exact line or element. The
// target stays untouched when the result is false.
bool PdXRefGridData::BuildJumpTarget(int nRow, int nCol, int nLanguage, EVENT_PATH_UNION& target)
{
    if (nRow <= 0 || nCol <= 0)
        return false;
    XR_PATH_UNION path;
    const LONG status = m_exec.GetJumpPathForReference(static_cast<WORD>(nRow - 1), path);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_XREF_FAILED, status);
        return false;
    }
    // The language the place was written in must be the one the program editor shows.
    static constexpr int kLanguageOfKind[3] = {2, 6, 1};
    // The range test must come before the lookup, as the kind is the index into the table. A new
    // path kind needs an entry here too.
    if (path.m_eKind < XR_PATH_LAD || path.m_eKind > XR_PATH_FBD || kLanguageOfKind[path.m_eKind] != nLanguage)
        return false;
    // Cleared first, so parts that the column leaves out keep their default values.
    target = EVENT_PATH_UNION();
    target.pathType = static_cast<DWORD>(path.m_eKind);
    target.status = 1;
    if (path.m_eKind == XR_PATH_STL)
    {
        target.stl.pouId = path.m_Stl.m_Pou;
        if (nCol != 2)
        {
            target.stl.network = static_cast<WORD>(path.m_Stl.m_nNetwork);
            target.stl.line = path.m_Stl.m_nLine;
        }
        return true;
    }
    const bool bLad = path.m_eKind == XR_PATH_LAD;
    const WORD nNetwork = bLad ? path.m_Lad.m_nNetwork : path.m_Fbd.m_nNetwork;
    const WORD nCell = bLad ? path.m_Lad.m_nCell : path.m_Fbd.m_nCell;
    target.ladFbd.pouId = bLad ? path.m_Lad.m_Pou : path.m_Fbd.m_Pou;
    target.ladFbd.depth = PD_XREF_DEPTH_BLOCK;
    if (nCol == 2)
        return true;
    target.ladFbd.network = nNetwork;
    if (nCol == 3)
        return true;
    // The cell number packs two bytes, the row in the low one and the column in the high one:
    // 0x0302 is row 2, column 3.
    target.ladFbd.row = static_cast<BYTE>(nCell & 0xFF);
    target.ladFbd.column = static_cast<BYTE>(nCell >> 8);
    target.ladFbd.depth = PD_XREF_DEPTH_ELEMENT;
    return true;
}

PdUsageGridData::PdUsageGridData(PdUsageKind kind, WORD nWidth, IPdXRefExec* pExec)
    : m_exec(pExec != nullptr ? *pExec : PdGetXRefExec()), m_kind(kind), m_nWidth(nWidth)
{
}

UINT PdUsageGridData::GetHeaderTextId() const
{
    switch (m_kind)
    {
    case PdUsageKind::Byte:
        return 11025;
    case PdUsageKind::Bit:
        return 11024;
    case PdUsageKind::Edge:
        break;
    }
    return 11035;
}

UINT PdUsageGridData::GetFailureTextId() const
{
    switch (m_kind)
    {
    case PdUsageKind::Byte:
        return IDS_PD_BYTE_USAGE_FAILED;
    case PdUsageKind::Bit:
        return IDS_PD_BIT_USAGE_FAILED;
    case PdUsageKind::Edge:
        break;
    }
    return IDS_PD_XREF_FAILED;
}

// Hints that force a new count even when the offsets are current. Hint 17 matters to the edge map
// alone.
bool PdUsageGridData::IsRereadHint(int nHint) const
{
    return nHint == 1 || nHint == 4 || (m_kind == PdUsageKind::Edge && nHint == 17);
}

bool PdUsageGridData::IsCurrent()
{
    int current = 0;
    const LONG status = m_exec.IsXrefCurrent(current);
    if (status < 0)
    {
        PdGetTableShell().ReportError(GetFailureTextId(), status);
        return false;
    }
    if (current == 0)
        return false;
    // The edge map counts as current only during a run mode edit, so outside it ReadRowCount gives
    // 0.
    return m_kind != PdUsageKind::Edge || PdGetTableShell().InRunModeEdit() != 0;
}

// Works like the reference list's count, but with the hints, the failure text and the row width of
// this usage kind.
int PdUsageGridData::ReadRowCount(int nHint)
{
    if (!IsCurrent())
        return 0;
    if (!IsRereadHint(nHint) && XRefOffsetsCurrent(m_exec))
        return -1;
    WORD count = 0;
    const LONG status = m_exec.GetNumberUsageRows(m_kind, count, m_nWidth);
    if (status < 0)
    {
        PdGetTableShell().ReportError(GetFailureTextId(), status);
        return 0;
    }
    return count;
}

BOOL PdUsageGridData::GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest)
{
    if (nRequest != PD_STYLE_REQUEST_DRAW && nRequest != PD_STYLE_REQUEST_EDIT)
        return FALSE;
    style.textColor = PdColor::GetColor(155);
    style.readOnly = TRUE;
    if (nRow == 0)
    {
        if (nCol == 0)
            style.value = XRefText(GetHeaderTextId());
        else
        {
            CString number;
            // Columns are numbered downwards from left to right: with a width of 8, column 1 is
            // headed 7 and column 8 is headed 0.
            number.Format("%d", m_nWidth - nCol);
            style.value = number;
        }
        return TRUE;
    }
    style.interiorColor = PdColor::GetColor(153);
    CString address;
    CString usage;
    if (m_exec.GetUsageRow(m_kind, static_cast<WORD>(nRow - 1), address, usage, m_nWidth) < 0)
        return TRUE;
    if (nCol == 0)
    {
        style.value = address;
        style.textColor = PdColor::GetColor(158);
        return TRUE;
    }
    // Uses the same number as the header to pick the character, so the first character of the
    // usage text appears in the rightmost column. The bounds check leaves cells blank when the
    // text is shorter than the width.
    const int nPosition = m_nWidth - nCol;
    if (nPosition >= 0 && nPosition < usage.GetLength())
        style.value = usage.Mid(nPosition, 1);
    return TRUE;
}

BOOL PdXRefGridData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdTableCellStyle own;
    if (!GetCellStyle(nRow, nCol, own, PD_STYLE_REQUEST_DRAW))
        return FALSE;
    // The cell's own style is finished before it is merged into the grid's, so the merge takes the
    // completed values.
    own.Finish();
    style.Merge(own);
    return TRUE;
}

BOOL PdUsageGridData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdTableCellStyle own;
    if (!GetCellStyle(nRow, nCol, own, PD_STYLE_REQUEST_DRAW))
        return FALSE;
    own.Finish();
    style.Merge(own);
    return TRUE;
}
