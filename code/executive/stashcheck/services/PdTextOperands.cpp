// The operand routines of the text models.
#include "PdTextOperands.h"

#include <Sysbase/PdLocal.h>

namespace PdTextOperands
{

LONG ScopeOperand(const Pd_ID& pou, const COperand& operand, WORD& scope)
{
    if (operand.m_nKind != OPERAND_VARIABLE || scope != PD_SCOPE_UNKNOWN)
        return 0;
    PdLocal local;
    const bool bLocal = g_VarDataMgr.GetLocal(pou, operand.m_Variable.m_strName, local) >= 0;
    scope = bLocal ? PD_SCOPE_LOCAL : PD_SCOPE_GLOBAL;
    return 0;
}

LONG ConvertOperand(const Pd_ID& /*pou*/, const COperand& in, COperand& out)
{
    out = in;
    return 0;
}

LONG BuildMixedOperand(const Pd_ID& /*pou*/, BOOL& built, COperand& /*symbol*/, COperand& /*out*/)
{
    built = FALSE;
    return 0;
}

} // namespace PdTextOperands
