// The operand routines of the text models: the service layer's own.
#include "PdTextOperands.h"

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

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

} // namespace PdTextOperands
