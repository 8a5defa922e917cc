// The operand routines the text models call: an operand's scope, its form for the project's
// address display, and the value behind a symbol. One place, so that the text models call
// the service layer's operand routines through it.
#pragma once

#include <Stashcheck/PdServiceTypes.h>
#include <Stashcheck/PdSymbolCommands.h>

namespace PdTextOperands
{
// A symbol of unknown scope becomes local when the unit has a local of that name, else
// global; any other operand keeps its scope. Always 0.
LONG ScopeOperand(const Pd_ID& pou, const COperand& operand, WORD& scope);
// The operand as the project shows it (address or symbol form).
LONG ConvertOperand(const Pd_ID& pou, const COperand& in, COperand& out);
// The address or value behind a symbol for a display that shows both.
LONG BuildMixedOperand(const Pd_ID& pou, BOOL& built, COperand& symbol, COperand& out);
// Sets the symbol command bits of the operand's flags, after its validation has filled them:
// Select on every operand; Define on an address, a literal, a placeholder or a symbol that the
// symbol table does not hold; Edit on a symbol that it holds. Text that did not parse and a
// local variable take Select only.
void AddSymbolCommands(const Pd_ID& pou, const CBaseOperand* pOperand, OPERAND_FLAGS& flags);
// The operand as an editor's operand record shows it, after its validation has filled the
// record's flags: the symbol command bits, and its text in the field of its kind (a literal's
// value, an address or a symbol) with that kind's flag.
void FillOperandElement(const Pd_ID& pou, const CBaseOperand& operand, OPERAND_ELEMENT& element);
} // namespace PdTextOperands
