// Symbols for the seed programs that build symbol tables.
#pragma once

#include "Sysbase/symbols/PdGlbTable.h"
#include "Sysbase/symbols/PdGlobal.h"
#include "Sysbase/project/PdString.h"

namespace zelfuzz
{

inline PdGlobal SeedGlobal(const char* name, DWORD area, OPERAND_SIZE size, DWORD offset, const char* comment)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = size;
    address.m_ulOffset = offset;
    PdGlobal symbol;
    symbol.SetName(PdString(name));
    symbol.SetAddress(address);
    symbol.SetDataType(size == OPSIZE_BIT ? DT_BOOL : DT_WORD);
    symbol.SetComment(PdString(comment));
    return symbol;
}

// A table of bits, words, a timer, a counter and a unit, with comments over several lines.
inline void FillSeedTable(PdGlbTable& table)
{
    table.SetName("Plant");
    table.Add(SeedGlobal("Start", AREA_I, OPSIZE_BIT, 0, "start button"));
    table.Add(SeedGlobal("Valve", AREA_Q, OPSIZE_BIT, 9, "open\r\nclosed when off"));
    table.Add(SeedGlobal("Speed", AREA_V, OPSIZE_WORD, 100, ""));
    table.Add(SeedGlobal("Delay", AREA_T, OPSIZE_WORD, 37, "timer"));
    table.Add(SeedGlobal("Count", AREA_C, OPSIZE_WORD, 4, ""));
    table.Add(SeedGlobal("Fill", AREA_SBR, OPSIZE_WORD, 0, "subroutine"));
}

} // namespace zelfuzz
