// The data type of a wizard field: the field of a recipe or data log record and the value a
// wizard checks before it takes it. One code per type, the bit of the type in the operand
// data-type mask; the wizard verbs and the memory-cartridge record share this one type.
#pragma once

#include <win/WinTypes.h>

enum DATA_TYPE : LONG
{
    DATATYPE_BOOL = 2,
    DATATYPE_BYTE = 4,
    DATATYPE_WORD = 8,
    DATATYPE_DWORD = 16,
    DATATYPE_INT = 64,
    DATATYPE_DINT = 128,
    DATATYPE_REAL = 4096,
};
