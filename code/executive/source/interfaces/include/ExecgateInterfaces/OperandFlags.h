// OperandFlags: what the validation of one operand found, as the model gives it to the
// editors that mark the operand.
#pragma once

#include <win/WinTypes.h>

// The validation result of one operand. First word, first byte: 0x01 placeholder, 0x08 symbol
// not defined, 0x10 invalid for its parameter (or no parameter), 0x20 text did not parse;
// second byte: 0x02 address, 0x04 literal, 0x08 symbol. The second word is the editors'.
struct OPERAND_FLAGS
{
    DWORD m_dwFlags = 0;
    DWORD m_dwFlags2 = 0;
};
inline constexpr DWORD OPF_PLACEHOLDER = 0x01;
inline constexpr DWORD OPF_SYMBOL_UNDEFINED = 0x08;
inline constexpr DWORD OPF_INVALID = 0x10;
inline constexpr DWORD OPF_SYNTAX = 0x20;
inline constexpr DWORD OPF_ADDRESS = 0x0200;
inline constexpr DWORD OPF_LITERAL = 0x0400;
inline constexpr DWORD OPF_SYMBOL = 0x0800;
