// PdVarGridData: the local variable table's cells.
#include <TableEditors/localvars/PdVarGridData.h>

#include <TableEditors/shell/PdTableShell.h>

#include <Controls/PdColor.h>

namespace
{
// Supplies the table's cells on demand and writes edited ones back, without keeping the rows.
// GetCellStyle reads the row from the executive at each call, GetStyleRowCol merges the result
// into the grid's style, and StoreStyleRowCol takes name, data type and comment the other way.
// Fetching row 1 sets m_bFirstRowLocked, which IsCellEditable reads, so whether that row is locked
// is known once it has been fetched.
constexpr UINT kVarHeaderTexts[4] = {10962, 10963, 10964, 10965};

CString VarText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Splits a list at line feeds, dropping carriage returns and empty entries: "BOOL\r\nINT\n" gives
// BOOL and INT. The last entry needs no line feed.
std::vector<CString> VarChoices(const CString& list)
{
    std::vector<CString> choices;
    int nStart = 0;
    while (nStart < list.GetLength())
    {
        int nEnd = list.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = list.GetLength();
        CString choice = list.Mid(nStart, nEnd - nStart);
        choice.TrimRight("\r");
        if (!choice.IsEmpty())
            choices.push_back(choice);
        nStart = nEnd + 1;
    }
    return choices;
}
} // namespace

PdVarGridData::PdVarGridData(const Pd_ID& pou, IPdVarExec* pExec)
    : m_exec(pExec != nullptr ? *pExec : PdGetVarExec()), m_PouId(pou)
{
}

BOOL PdVarGridData::IsReadOnly()
{
    // Just the low four bits of protection count here: 0x10 is read-only, 0x01 is not.
    return (m_PouId.protection & 0xF) == 0 || PdGetTableShell().IsProgramStatusOn() ? TRUE : FALSE;
}

int PdVarGridData::IsCellEditable(int nRow, int nCol)
{
    if (nCol == 2 || (nRow == 1 && m_bFirstRowLocked) || IsReadOnly())
        return FALSE;
    return TRUE;
}

BOOL PdVarGridData::GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest)
{
    if (nRequest != PD_STYLE_REQUEST_DRAW && nRequest != PD_STYLE_REQUEST_EDIT)
        return FALSE;
    style.textColor = PdColor::GetColor(35);
    if (nRow == 0)
    {
        style.value = nCol >= 1 && nCol <= 4 ? VarText(kVarHeaderTexts[nCol - 1]) : CString();
        return TRUE;
    }
    VAR_ELEMENT element;
    // An unreadable row still returns TRUE, with an empty value and no message.
    if (m_exec.GetRow(m_PouId, static_cast<WORD>(nRow - 1), element) < 0)
        return TRUE;
    // The fixed first row is a subroutine's enable input: a row the user did not fill in that
    // has its name. An open row, not filled in either, has none and takes the user's typing (in
    // STL, which hides the enable input, the open IN row comes first).
    if (nRow == 1)
        m_bFirstRowLocked = (element.flags & VAR_ROW_FIRST_EDITABLE) == 0 && !element.strName.IsEmpty() ? 1 : 0;
    // Has to follow the lock update above, because IsCellEditable reads it; otherwise row 1 could
    // be drawn with the background of its earlier state.
    const COLORREF background = PdColor::GetColor(IsCellEditable(nRow, nCol) ? 31 : 33);
    switch (nCol)
    {
    case 0:
        style.value = element.strAddress;
        style.textColor = PdColor::GetColor(39);
        style.maxLength = 23;
        style.readOnly = TRUE;
        break;
    case 1:
        style.value = element.strName;
        style.textColor = PdColor::GetColor(38);
        style.interiorColor = background;
        style.nControlId = GX_IDS_CTRL_EDIT;
        style.maxLength = 23;
        if (element.flags & (VAR_ROW_UNDEFINED | VAR_ROW_ILLEGAL_USE))
        {
            // Bit 0 is what OnDrawCellMarks tests before it draws the zigzag.
            style.userFlags = style.userFlags.value_or(0) | 1;
            if (element.flags & VAR_ROW_UNDEFINED)
                style.nMarkColor = 51;
            // Tested last, so a name with both flags gets mark colour 50.
            if (element.flags & VAR_ROW_ILLEGAL_USE)
                style.nMarkColor = 50;
        }
        if (!m_bModified && (element.flags & VAR_ROW_ILLEGAL_SYNTAX) && !element.strName.IsEmpty())
            style.textColor = PdColor::GetColor(49);
        break;
    case 2:
        style.value = element.strVarType;
        style.interiorColor = PdColor::GetColor(33);
        style.nControlId = GX_IDS_CTRL_EDIT;
        style.maxLength = 23;
        style.readOnly = TRUE;
        break;
    case 3:
    {
        style.value = element.strDataType;
        style.textColor = PdColor::GetColor(42);
        style.interiorColor = background;
        style.nControlId = PD_CTRL_LIST;
        style.maxLength = 79;
        CString types;
        // The list is fetched per row, for drawing as well as editing. On failure the cell keeps
        // its text and has no choices.
        const LONG status = m_exec.GetDataTypes(m_PouId, static_cast<WORD>(nRow - 1), types);
        if (status < 0)
        {
            PdGetTableShell().ReportError(IDS_PD_LOCAL_VARS_FAILED, status);
            return TRUE;
        }
        style.choices = VarChoices(types);
        break;
    }
    case 4:
        style.value = element.strComment;
        style.textColor = PdColor::GetColor(36);
        style.interiorColor = background;
        style.nControlId = GX_IDS_CTRL_EDIT;
        style.maxLength = 79;
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL PdVarGridData::StoreStyleRowCol(int nRow, int nCol, const CString& value)
{
    // TRUE here means there was nothing to store: notification is off, or the cell is a header or
    // an address.
    if (!m_bNotify || nRow <= 0 || nCol <= 0)
        return TRUE;
    const WORD row = static_cast<WORD>(nRow - 1);
    LONG status = 0;
    switch (nCol)
    {
    case 1:
        status = m_exec.SetName(m_PouId, row, value);
        break;
    case 3:
        status = m_exec.SetDataType(m_PouId, row, value);
        break;
    case 4:
        status = m_exec.SetComment(m_PouId, row, value);
        break;
    default:
        // Column 2 ends here and its value is dropped without an error.
        return TRUE;
    }
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_LOCAL_VARS_FAILED, status);
        // FALSE tells the caller that the executive did not take the value.
        return FALSE;
    }
    return TRUE;
}

BOOL PdVarGridData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdTableCellStyle own;
    if (!GetCellStyle(nRow, nCol, own, PD_STYLE_REQUEST_DRAW))
        return FALSE;
    own.Finish();
    style.Merge(own);
    return TRUE;
}
