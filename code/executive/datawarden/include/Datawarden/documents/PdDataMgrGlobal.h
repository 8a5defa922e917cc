// The free function the data managers share: the address an operand of a program unit
// stands for.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/object/StatusCode.h>

inline constexpr STATUSCODE SC_DW_GLOBAL_NOT_ADDRESS = ZelResult(0xA00007D7);
inline constexpr STATUSCODE SC_DW_LOCAL_NOT_ADDRESS = ZelResult(0xA00007D8);

// A direct address is copied; a symbolic operand is looked up as a local of the unit (its
// local bit set) or as a global symbol, and gives its address when it is a valid one; any
// other operand leaves the address untouched and gives 0.
LONG DM_GLOBAL_GetAddrStructFromOperand(const COperand& operand, const Pd_ID& unit, ADDRESS_STRUCT& address);
