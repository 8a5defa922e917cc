// The row operands the wizard encoders write to their data pages (a direct address, a
// literal of a given type and size, the bits of a REAL value) and the texts of their
// comments.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/EXString.h>

#include <cstring>

inline ADDRESS_STRUCT WizDirect(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    return address;
}

// An address of the V memory, where every data page lies.
inline ADDRESS_STRUCT WizV(OPERAND_SIZE size, DWORD offset)
{
    return WizDirect(AREA_V, size, offset);
}

inline LITERAL_STRUCT WizValue(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = type;
    literal.m_eSize = size;
    literal.m_Data.m_ulValue = value;
    return literal;
}

// The program's text of the id.
inline CString WizResourceText(int id)
{
    return CString(static_cast<LPCSTR>(EXString(id)));
}

// The bits of a REAL row value (the value as a float) and the value of the bits.
inline DWORD WizRealBits(double value)
{
    const float real = static_cast<float>(value);
    DWORD bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

inline float WizReal(DWORD bits)
{
    float real = 0;
    std::memcpy(&real, &bits, sizeof real);
    return real;
}
