// LadderCommon: small helpers shared by the ladder manager's source files.
#pragma once

#include <Datawarden/network/PdLadderMgr.h>

#define DW_CHECK(expr)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG dwStatus_ = (expr);                                                                                 \
        if (dwStatus_ < 0)                                                                                             \
            return dwStatus_;                                                                                          \
    } while (0)

namespace ladder
{

inline bool IsBox(GRID_GRAPHIC graphic)
{
    return graphic == BOX_POWER || graphic == BOX_NO_POWER;
}

inline bool IsPowerWire(GRID_GRAPHIC graphic)
{
    return graphic == POWER_FLOW_REQUIRED || graphic == POWER_FLOW_OPTIONAL;
}

inline GRID_GRAPHIC GraphicOf(const PdGridMatrixElement* pElement)
{
    return pElement != nullptr ? pElement->GetElementType() : NO_ELEMENT;
}

inline GRID_VERTICAL VerticalOf(const PdGridMatrixElement* pElement)
{
    return pElement != nullptr ? pElement->GetVerticalType() : 0;
}

inline BYTE B(int value)
{
    return static_cast<BYTE>(value);
}

// The text of a system string in the model's code page.
CString TextOf(BSTR text);

} // namespace ladder
