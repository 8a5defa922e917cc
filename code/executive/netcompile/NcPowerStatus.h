// NcPowerStatus: what the LAD and FBD status colourings share: the marks they write into a
// cell's status words, whether power leaves a cell, and the walk up a vertical line that
// marks its powered segments.
#pragma once

#include <Netcompile/NetcompileTypes.h>

#include <Sysbase/code/PdCellElement.h>

namespace ncstatus
{

// Status words of a cell: flags, element power, contact value, power bits (bytes 0 to 2).
inline constexpr int ST_FLAGS = 0;
inline constexpr int ST_ELEMENT = 1;
inline constexpr int ST_CONTACT = 2;
inline constexpr int ST_POWER = 3;

inline constexpr LONG FLAG_REQUESTED = 0x1;
inline constexpr LONG FLAG_VISITED = 0x2;
inline constexpr LONG ELEMENT_ERROR = 0x1;
inline constexpr LONG ELEMENT_IN = 0x2;
inline constexpr LONG ELEMENT_OUT = 0x4;
inline constexpr LONG BOX_ERROR = 0x1;
inline constexpr LONG BOX_NOT_EVALUATED = 0x2;
inline constexpr LONG BOX_OUT = 0x4;
inline constexpr LONG WIRE_POWERED = 0x100;
inline constexpr LONG LINE_UP = 0x10000;
inline constexpr LONG LINE_DOWN = 0x20000;

// Whether power leaves the cell, by its kind.
inline bool Passes(const GRID_MATRIX_ELEMENT& e)
{
    switch (e.graphic)
    {
    case BOX_POWER:
    case BOX_NO_POWER:
        return (e.Status(ST_POWER) & BOX_OUT) != 0;
    case CONTACT:
    case COIL:
        return (e.Status(ST_ELEMENT) & ELEMENT_OUT) != 0;
    case HORIZONTAL:
    case POWER_FLOW_OPTIONAL:
        return (e.Status(ST_POWER) & WIRE_POWERED) != 0;
    default:
        return false;
    }
}

// A cell with vertical links one of whose segments carries power.
inline bool LinePowered(const GRID_MATRIX_ELEMENT& e)
{
    return (e.vertical & 3) != 0 && (e.Status(ST_POWER) & (LINE_UP | LINE_DOWN)) != 0;
}

// Walks a vertical line up from its lower end at (row, column): from the lowest cell that
// has an element right of it or passes power, every segment up to the line's upper end is
// marked powered. at(row, column) gives the cell's record or null.
template <typename At> LONG MarkVerticalLine(int row, int column, At at)
{
    bool flowing = false;
    for (int r = row; r >= 0; --r)
    {
        GRID_MATRIX_ELEMENT* pElement = at(r, column);
        if (pElement == nullptr)
            return SC_NC_INTERNAL;
        GRID_MATRIX_ELEMENT& e = *pElement;
        if (e.graphic == POWER_FLOW_REQUIRED || e.graphic == POWER_FLOW_OPTIONAL || e.graphic == PRINT_BRACKET)
            return SC_NC_INTERNAL;
        const GRID_VERTICAL links = e.vertical & 3;
        if (flowing && (links == 2 || links == 3))
            e.Status(ST_POWER) |= LINE_DOWN;
        if (at(r, column + 1) != nullptr || Passes(e))
            flowing = true;
        if (flowing && (links == 1 || links == 3))
            e.Status(ST_POWER) |= LINE_UP;
        if (links == 2)
            return 0;
    }
    return SC_NC_INTERNAL;
}

} // namespace ncstatus
