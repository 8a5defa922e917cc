// The operand routines of the text models: the service layer's own.
#include "PdTextOperands.h"

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

namespace PdTextOperands
{

LONG ScopeOperand(const Pd_ID& pou, const COperand& operand, WORD& scope)
{
    if (operand.m_nKind != OPERAND_VARIABLE || scope != PD_SCOPE_UNKNOWN)
        return 0;
    COperand scoped = operand;
    scoped.m_Variable.m_wFlags = 0;
    const LONG status = g_Store.ScopeOperand(pou, scoped);
    if (status >= 0)
        scope = scoped.m_Variable.m_wFlags;
    return status;
}

LONG ConvertOperand(const Pd_ID& pou, const COperand& in, COperand& out)
{
    return g_Store.ConvertOperand(pou, in, out);
}

LONG BuildMixedOperand(const Pd_ID& pou, BOOL& built, COperand& symbol, COperand& out)
{
    return g_Retrieve.SRV_BuildMixedOperand(pou, built, symbol, out);
}

void AddSymbolCommands(const Pd_ID& pou, const CBaseOperand* pOperand, OPERAND_FLAGS& flags)
{
    flags.m_dwFlags &= ~(OPF_DEFINE_SYMBOL | OPF_EDIT_SYMBOL | OPF_SELECT_SYMBOL);
    if (pOperand == nullptr)
        return;
    flags.m_dwFlags |= OPF_SELECT_SYMBOL;
    if ((flags.m_dwFlags & OPF_SYNTAX) != 0)
        return;
    const COperand value = static_cast<COperand>(*pOperand);
    if (value.m_nKind != OPERAND_VARIABLE || pOperand->IsInitial())
    {
        flags.m_dwFlags |= OPF_DEFINE_SYMBOL;
        return;
    }
    WORD scope = value.m_Variable.m_wFlags;
    if (ScopeOperand(pou, value, scope) >= 0 && scope == PD_SCOPE_LOCAL)
        return;
    PdGlobal symbol;
    flags.m_dwFlags |= g_SymDataMgr.GetSymbol(value.m_Variable.m_strName, symbol, GUID_NULL) == 0 ? OPF_EDIT_SYMBOL
                                                                                                  : OPF_DEFINE_SYMBOL;
}

void FillOperandElement(const Pd_ID& pou, const CBaseOperand& operand, OPERAND_ELEMENT& element)
{
    AddSymbolCommands(pou, &operand, element.flags);
    const COperand value = static_cast<COperand>(operand);
    const CBuildOperand build;
    switch (value.m_nKind)
    {
    case OPERAND_LITERAL:
        element.flags.m_dwFlags |= OPF_LITERAL;
        element.value = build.BuildLiteralString(value.m_Literal);
        break;
    case OPERAND_ADDRESS:
        element.flags.m_dwFlags |= OPF_ADDRESS;
        element.address = build.BuildAddressString(value.m_Address);
        break;
    case OPERAND_VARIABLE:
        element.flags.m_dwFlags |= OPF_SYMBOL;
        element.symbol = build.BuildSymbolString(value.m_Variable);
        break;
    default:
        break;
    }
}

} // namespace PdTextOperands
