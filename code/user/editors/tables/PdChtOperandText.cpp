// The chart row's and cross reference element's text through the operand formatter.
#include <TableEditors/PdChtOperandText.h>

#include <Controls/PEOperand.h>

CString PdChtFormatEntry(const CString& operand, const CString& address, DWORD flags)
{
    PEOperand formatter(0, 0, 0, 0);
    CHT_ELEMENT row;
    if (address.IsEmpty())
        row.strAddress = operand;
    else
    {
        row.strSymbol = operand;
        row.strAddress = address;
    }
    row.dwFlags = flags;
    return formatter.FormatEntry(row);
}

CString PdXRefFormatNameAddress(const CString& name, const CString& address)
{
    PEOperand formatter(0, 0, 0, 0);
    const CString texts[2] = {name, address};
    return formatter.FormatNameAddress(texts);
}
