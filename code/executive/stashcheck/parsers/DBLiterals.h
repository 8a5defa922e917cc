// Value conversions of the data-block scanner's literal rules.
#pragma once

#include "Stashcheck/DBLineParser.h"

#include <cstddef>

namespace dblit
{

BYTE SizeUnsigned(DWORD value);
BYTE SizeSigned(LONG value);
// A real as single-precision bits: beyond the largest finite value infinity, below the
// smallest normal magnitude zero.
DWORD RealBits(double value);

DBOperandRecord Infinity(bool bNegative);
DBOperandRecord Bool(DWORD value);
DBOperandRecord Based(const char* digits, int base, BYTE literalType);
DBOperandRecord Quoted(const char* text, size_t length, BYTE literalType);
DBOperandRecord Unsigned(const char* text);
DBOperandRecord Signed(const char* text);
DBOperandRecord Real(const char* text);
// Whether a text is a real as the program wrote it under a locale with a decimal comma, before
// it wrote every number in the "C" locale's form: "1,5.0" (".0" added where the text had no
// point), "-0,25.0" or "1,5E+20". Read now, such a text would be the two values 1 and 5.0; it
// may as well be meant so, so the scanners refuse it instead of choosing.
bool IsCommaReal(const char* text);
// The length of the number before the comma of a text the comma-real rule matched.
size_t BeforeComma(const char* text);

// The characters between the quotes with the $ escapes replaced.
std::string DecodeQuoted(const char* text, size_t length);

} // namespace dblit
