// The bits of an operand's flags that tell the editors which symbol commands the operand
// offers: define a symbol for it, edit the symbol it names, or put a symbol chosen from the
// table in its place.
#pragma once

#include <win/WinTypes.h>

inline constexpr DWORD OPF_DEFINE_SYMBOL = 0x40000;
inline constexpr DWORD OPF_EDIT_SYMBOL = 0x80000;
inline constexpr DWORD OPF_SELECT_SYMBOL = 0x100000;
