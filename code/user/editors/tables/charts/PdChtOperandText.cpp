// The chart row's and cross reference element's text by the operand formatter's rule. The
// formatter reads its display option from the settings each time it is made; the editors'
// cells are painted by the hundred, so the option is read once and again only on request.
#include <TableEditors/charts/PdChtOperandText.h>

#include <Controls/PEOperand.h>

namespace
{
int g_nChtDisplayMode = -1;

int ChtDisplayMode()
{
    if (g_nChtDisplayMode < 0)
        g_nChtDisplayMode = PEOperand::ReadDisplayModeOption();
    return g_nChtDisplayMode;
}

// A symbol with its address ("symbol:address") in display mode 1, the symbol alone in any
// other; an operand without a symbol is its address.
CString ChtNameAndAddress(const CString& name, const CString& address)
{
    if (name.IsEmpty())
        return address;
    if (ChtDisplayMode() == 1 && !address.IsEmpty())
        return name + ":" + address;
    return name;
}
} // namespace

void PdChtRereadOperandOptions()
{
    g_nChtDisplayMode = -1;
}

CString PdChtFormatEntry(const CString& operand, const CString& address, DWORD flags)
{
    (void)flags;
    if (address.IsEmpty())
        return operand;
    return ChtNameAndAddress(operand, address);
}

CString PdXRefFormatNameAddress(const CString& name, const CString& address)
{
    return ChtNameAndAddress(name, address);
}
