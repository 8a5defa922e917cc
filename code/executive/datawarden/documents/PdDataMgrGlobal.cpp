// DM_GLOBAL_GetAddrStructFromOperand: the address behind an operand of a program unit.
#include <Datawarden/documents/PdDataMgrGlobal.h>

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Sysbase/symbols/PdGlobal.h>

LONG DM_GLOBAL_GetAddrStructFromOperand(const COperand& operand, const Pd_ID& unit, ADDRESS_STRUCT& address)
{
    if (operand.m_nKind == OPERAND_ADDRESS)
    {
        address.m_eMode = operand.m_Address.m_eMode;
        address.m_eSize = operand.m_Address.m_eSize;
        address.m_eArea = operand.m_Address.m_eArea;
        address.m_ulOffset = operand.m_Address.m_ulOffset;
        return 0;
    }
    if (operand.m_nKind != OPERAND_VARIABLE)
        return 0;
    const CString name = operand.m_Variable.m_strName;
    if ((operand.m_Variable.m_wFlags & 2) != 0)
    {
        PdLocal local;
        const LONG status = g_VarDataMgr.GetLocal(unit, name, local);
        if (status < 0)
            return status;
        if (!local.IsAddress() || !local.IsEditable() || !local.IsValidParm())
            return SC_DW_LOCAL_NOT_ADDRESS;
        address = local.GetAddress();
        return status;
    }
    PdGlobal symbol;
    const LONG status = g_SymDataMgr.GetSymbol(name, symbol, unit);
    if (status < 0)
        return status;
    if (!symbol.IsAddress() || symbol.IsIllegalDataType() || symbol.IsIllegalUseName() ||
        symbol.IsIllegalSyntaxName() || symbol.IsIllegalUseValue() || symbol.IsIllegalSyntaxValue() ||
        symbol.IsIllegalRangeAddress())
        return SC_DW_GLOBAL_NOT_ADDRESS;
    address = symbol.GetAddress();
    return status;
}
