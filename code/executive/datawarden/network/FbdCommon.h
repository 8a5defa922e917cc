// FbdCommon: small helpers shared by the block-diagram manager's source files.
#pragma once

#include <Datawarden/network/PdFbdDataMgr.h>

#include "LadderCommon.h"

namespace fbd
{

using ladder::B;
using ladder::GraphicOf;
using ladder::IsBox;
using ladder::TextOf;
using ladder::VerticalOf;

// Shows a text through the installed message sink (nothing without one).
void ShowFbdMessage(const CString& text);

// Tick values of a pin: 0 none, 1 negated, 2 plain, 3 immediate, 4 negated immediate.
inline bool IsImmediate(GRID_TICK_TYPE tick)
{
    return tick == 3 || tick == 4;
}

// An operand still in its initial form: a placeholder that any pin may rebuild.
inline bool IsInitialOperand(const COperand& operand)
{
    return (operand.m_dwFlags & 2u) != 0;
}

// The AND family (49 to 80) and the OR family (85 to 115) of boxes with a changeable
// number of inputs.
inline bool IsAndFamily(WORD id)
{
    return id >= 49 && id <= 80;
}
inline bool IsOrFamily(WORD id)
{
    return id >= 85 && id <= 115;
}
// The operand number of the output of a box of the two families (behind its inputs).
inline WORD OutputNumber(WORD id)
{
    return static_cast<WORD>(IsAndFamily(id) ? id - 48 : id - 83);
}

} // namespace fbd
