// PEGridElement: the cell record GRID_GetElement hands out, with its layout pinned (the painter
// and the status colouring agree on every offset) and the status bytes read by name.
#pragma once

#include <ExecgateInterfaces/GridRecords.h>

#include <cstddef>

static_assert(sizeof(GRID_REGION) == 76, "a line record of a cell is 76 bytes");
static_assert(sizeof(GRID_MATRIX_ELEMENT) == 268, "a cell record is 268 bytes");
static_assert(offsetof(GRID_MATRIX_ELEMENT, instId) == 0);
static_assert(offsetof(GRID_MATRIX_ELEMENT, subId) == 2);
static_assert(offsetof(GRID_MATRIX_ELEMENT, graphic) == 4);
static_assert(offsetof(GRID_MATRIX_ELEMENT, vertical) == 8);
static_assert(offsetof(GRID_MATRIX_ELEMENT, boxTop) == 12);
static_assert(offsetof(GRID_MATRIX_ELEMENT, boxBottom) == 16);
static_assert(offsetof(GRID_MATRIX_ELEMENT, regions) == 20);
static_assert(offsetof(GRID_REGION, align1) == 24);
static_assert(offsetof(GRID_REGION, tick1) == 28);
static_assert(offsetof(GRID_REGION, power1) == 32);
static_assert(offsetof(GRID_REGION, text2) == 36);
static_assert(offsetof(GRID_REGION, bracket) == 72);
static_assert(offsetof(GRID_MATRIX_ELEMENT, status1) == 248);
static_assert(offsetof(GRID_MATRIX_ELEMENT, status2) == 252);
static_assert(offsetof(GRID_MATRIX_ELEMENT, status3) == 256);
static_assert(offsetof(GRID_MATRIX_ELEMENT, status4) == 260);

// The status bytes: +248 status (bit 0 data present, bit 1 power-flow data valid), +252 the
// contact and coil power (bit 0 error, bit 1 input, bit 2 output), +256 the status value, and
// in the word at +260 the box power byte, the wire power byte (+261) and the vertical power
// byte (+262).
namespace PEGridElement
{
inline BYTE StatusByte(const GRID_MATRIX_ELEMENT& e)
{
    return static_cast<BYTE>(e.status1 & 0xFF);
}
inline BYTE ElementPower(const GRID_MATRIX_ELEMENT& e)
{
    return static_cast<BYTE>(e.status2 & 0xFF);
}
inline BOOL StatusValue(const GRID_MATRIX_ELEMENT& e)
{
    return e.status3 != 0 ? TRUE : FALSE;
}
inline BYTE BoxPower(const GRID_MATRIX_ELEMENT& e)
{
    return static_cast<BYTE>(e.status4 & 0xFF);
}
inline BYTE WirePower(const GRID_MATRIX_ELEMENT& e)
{
    return static_cast<BYTE>((e.status4 >> 8) & 0xFF);
}
inline BYTE VerticalPower(const GRID_MATRIX_ELEMENT& e)
{
    return static_cast<BYTE>((e.status4 >> 16) & 0xFF);
}
inline BOOL HasStatus(const GRID_MATRIX_ELEMENT& e)
{
    return (StatusByte(e) & 1) != 0;
}
inline BOOL HasPowerFlow(const GRID_MATRIX_ELEMENT& e)
{
    return (StatusByte(e) & 3) == 3;
}
} // namespace PEGridElement
