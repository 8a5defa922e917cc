// The operand that a typed text stands for, as the symbol, local-variable and chart verbs
// read it: the global parser's one operand turned into the model's operand record.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <win/WinTypes.h>
#include <afx/CString.h>

// A cell text that names no data type or display format.
inline constexpr long SC_SYM_NO_DATA_TYPE = ZelResult(0xA0000A2B);

// True when the text parses as exactly one operand; the operand is then filled in.
bool VerbParseOperand(const CString& text, COperand& operand);
