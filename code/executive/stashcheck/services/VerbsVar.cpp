// The local-variable verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Var.h>
#include "VerbBodiesEnd.h"

#include "VerbOperand.h"

#include <Stashcheck/CommonClipboard.h>

#include <algorithm>

void PdRetrieve::SRV_VAR_LocalToElement(const PdLocal& local, VAR_ELEMENT& element)
{
    element = VAR_ELEMENT();
    if (local.IsIllegalUseValue() || local.IsIllegalSyntaxValue())
        element.flags |= 0x1;
    if (local.IsIllegalUseName() || local.IsIllegalUseValue())
        element.flags |= 0x2;
    if (local.IsIllegalSyntaxName())
        element.flags |= 0x4;
    if (local.IsEditable())
        element.flags |= 0x8;
    const CBuildOperand build;
    element.strName = local.GetName().m_Text;
    if (local.IsValid())
        element.strAddress = build.BuildAddressString(local.GetAddress());
    element.strVarType = build.BuildVarTypeString(local.GetVarType());
    if (!local.IsIllegalDataType())
    {
        DWORD mask = local.GetDataType();
        const bool unsignedFormat = local.GetStatFormat() == 1;
        if (mask == (DT_INT | DT_WORD))
            mask = unsignedFormat ? DT_WORD : DT_INT;
        else if (mask == (DT_DINT | DT_DWORD))
            mask = unsignedFormat ? DT_DWORD : DT_DINT;
        else if (mask == (DT_CHAR | DT_BYTE))
            mask = DT_BYTE;
        element.strDataType = build.BuildTypeString(mask);
    }
    element.strComment = local.GetComment().m_Text;
}

long PdRetrieve::SRV_VAR_SetFindOptions(FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location)
{
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_VAR_Find(VAR_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.Find(location, skip);
}

long PdRetrieve::SRV_VAR_Replace(VAR_FIND_LOCATION& location)
{
    return m_FindReplace.Replace(location, 0);
}

long PdRetrieve::SRV_VAR_ReplaceAll(WORD& count)
{
    unsigned short replaced = 0;
    const long status = m_FindReplace.ReplaceAllVAR(replaced);
    count = replaced;
    return status;
}

long PdStore::SRV_VAR_SetName(const Pd_ID& id, const WORD& row, const CString& text)
{
    CString name = text;
    int bInvalid = TRUE;
    COperand operand;
    if (VerbParseOperand(text, operand) && operand.m_nKind == OPERAND_VARIABLE)
    {
        name = operand.m_Variable.m_strName;
        bInvalid = FALSE;
    }
    return g_VarDataMgr.SetName(id, row, name, bInvalid, 1);
}

long PdStore::SRV_VAR_SetDataType(const Pd_ID& id, const WORD& row, const CString& text)
{
    CString typed = text;
    typed.Trim();
    DWORD mask = 0;
    if (!typed.IsEmpty() && !CBuildOperand().GetDataTypeMask(text, mask))
        return SC_SYM_NO_DATA_TYPE;
    if (mask == 0)
    {
        // No type at all: an open row stays open, a variable keeps the type it has.
        PdLocal local;
        if (const long status = g_VarDataMgr.GetRow(id, row, local); status != 0)
            return status;
        return local.IsEditable() ? SC_SYM_NO_DATA_TYPE : 0;
    }
    return g_VarDataMgr.SetDataType(id, row, mask, 1);
}

long PdStore::SRV_VAR_PasteRect(const Pd_ID& id, const VAR_RECTANGLE& rect)
{
    CCommonClipboard clipboard;
    long status = clipboard.Paste();
    if (status != 0)
        return status;
    const LONG kind = clipboard.GetDataKind();
    if (kind != CLIP_KIND_TEXT && kind != CLIP_KIND_WIDE_TEXT)
        return SC_CLIP_NOTHING_TO_PASTE;
    // A text of more lines than the table has rows left is refused before its lines are read.
    if (status = g_VarDataMgr.CheckPasteRoom(id, rect.startRow, clipboard.CountTextLines()); status != 0)
        return status;
    status = clipboard.SplitText();
    if (status != 0)
        return status;
    // Every pasted name is checked as a typed one before anything is stored: one that is no
    // variable name refuses the whole paste.
    CClipboardRowArray rows;
    const CClipboardRowArray& text = clipboard.GetTextRows();
    const LONG nameCell = 1 - std::max<LONG>(rect.startColumn, 0);
    for (int i = 0; i < text.GetSize(); ++i)
    {
        CClipboardRow row;
        for (int cell = 0; cell < text[i].GetColumnCount(); ++cell)
        {
            CString value = text[i].GetColumn(cell);
            // A type that names none refuses the paste as a typed one does; an empty one
            // clears the cell, as Delete does.
            if (cell == nameCell + 2 && !value.IsEmpty())
            {
                DWORD mask = 0;
                CString typed = value;
                typed.Trim();
                if (!typed.IsEmpty() && !CBuildOperand().GetDataTypeMask(value, mask))
                    return SC_SYM_NO_DATA_TYPE;
            }
            if (cell == nameCell && !value.IsEmpty())
            {
                COperand operand;
                if (!VerbParseOperand(value, operand) || operand.m_nKind != OPERAND_VARIABLE)
                    return SC_VAR_BAD_NAME;
                value = operand.m_Variable.m_strName;
            }
            row.AddColumn(value);
        }
        rows.Add(row);
    }
    const CBuildOperand build;
    return g_VarDataMgr.PasteRect(
        id, rect, rows,
        [&](const CString& type)
        {
            DWORD mask = 0;
            build.GetDataTypeMask(type, mask);
            return mask;
        },
        1);
}

long PdRetrieve::SRV_VAR_GetRow(const Pd_ID& id, const WORD& row, VAR_ELEMENT& element)
{
    PdLocal local;
    const long status = g_VarDataMgr.GetRow(id, row, local);
    if (status == 0)
        SRV_VAR_LocalToElement(local, element);
    return status;
}

long PdRetrieve::SRV_VAR_GetLocal(const Pd_ID& id, const CString& name, VAR_ELEMENT& element)
{
    PdLocal local;
    const long status = g_VarDataMgr.GetLocal(id, name, local);
    if (status == 0)
        SRV_VAR_LocalToElement(local, element);
    return status;
}

long PdRetrieve::SRV_VAR_GetLocal(const Pd_ID& id, const ADDRESS_STRUCT& address, VAR_ELEMENT& element)
{
    PdLocal local;
    const long status = g_VarDataMgr.GetLocal(id, address, local);
    if (status == 0)
        SRV_VAR_LocalToElement(local, element);
    return status;
}

long PdRetrieve::SRV_VAR_GetDataTypes(const Pd_ID& id, const WORD& row, CString& types)
{
    CDWordArray masks;
    const long status = g_VarDataMgr.GetDataTypes(id, row, masks);
    if (status != 0)
        return status;
    types.Empty();
    const CBuildOperand build;
    for (int i = 0; i < masks.GetSize(); ++i)
        types += build.BuildTypeString(masks[i]) + "\r\n";
    return status;
}
