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

// The characters between the quotes with the $ escapes replaced.
std::string DecodeQuoted(const char* text, size_t length);

} // namespace dblit
