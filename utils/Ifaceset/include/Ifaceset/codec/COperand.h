// Operand value records: literal, address and symbolic operand, and the operand union that
// the model libraries, editors and wizards exchange.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstdint>
#include <utility>

// How a literal's value is written.
enum LITERAL_TYPE : LONG
{
    LITERAL_BOOL = 0,
    LITERAL_UNSIGNED = 1,
    LITERAL_SIGNED = 2,
    LITERAL_TIME = 3,
    LITERAL_HEX = 4,
    LITERAL_BINARY = 5,
    LITERAL_ASCII = 6,
    LITERAL_REAL = 7,
    LITERAL_STRING = 8,
    LITERAL_NOFORMAT = 9,
};

// Size of an operand.
enum OPERAND_SIZE : LONG
{
    OPSIZE_BIT = 1,
    OPSIZE_BYTE = 2,
    OPSIZE_WORD = 4,
    OPSIZE_DWORD = 8,
    OPSIZE_STRING = 16,
    OPSIZE_RESERVED = 32,
    OPSIZE_UNDEFINED = 64,
};

// Direct, address-of ("&"), indirect ("*"), or not an address.
enum ADDRESSING_MODE : LONG
{
    ADDR_DIRECT = 0,
    ADDR_ADDRESSOF = 1,
    ADDR_INDIRECT = 2,
    ADDR_INVALID = 3,
};

// Memory areas, one bit each; the modifier bits may join an area bit.
enum MEMORY_AREA_MASK : DWORD
{
    AREA_NONE = 0x0,
    AREA_I = 0x1,
    AREA_Q = 0x2,
    AREA_AI = 0x4,
    AREA_AQ = 0x8,
    AREA_V = 0x10,
    AREA_M = 0x20,
    AREA_T = 0x40,
    AREA_C = 0x80,
    AREA_HC = 0x100,
    AREA_SM = 0x200,
    AREA_S = 0x400,
    AREA_SD = 0x800,
    AREA_AC = 0x1000,
    AREA_L = 0x2000,
    AREA_INDIRECT = 0x4000,
    AREA_ADDRESSOF = 0x8000,
    AREA_CONSTANT = 0x10000,
    AREA_SBR = 0x20000,
    AREA_INT = 0x40000,
    AREA_OB = 0x80000,
};

// The kind of an operand: what COperand holds and what the operand classes report.
enum OPERAND_TYPE : LONG
{
    OPERAND_LITERAL = 0,
    OPERAND_ADDRESS = 1,
    OPERAND_VARIABLE = 2,
    OPERAND_NONE = 3,
};

// Sign extension of the low byte and the low 16 bits of a 32-bit value.
inline DWORD ZelSignExtend8(DWORD value)
{
    return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int8_t>(value & 0xFF)));
}
inline DWORD ZelSignExtend16(DWORD value)
{
    return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int16_t>(value & 0xFFFF)));
}

// The value part of a literal: a 32-bit value and the characters of a STRING constant.
struct LITERAL_DATA
{
    DWORD m_ulValue = 0;
    CString m_strText;
};

// A literal: how it is written, its size and its value.
struct LITERAL_STRUCT
{
    LITERAL_TYPE m_eType = LITERAL_NOFORMAT;
    OPERAND_SIZE m_eSize = OPSIZE_UNDEFINED;
    LITERAL_DATA m_Data;

    // Equal sizes compare the value at that width (and, for bit, string and undefined sizes,
    // the text as well); different sizes compare only integer-like types, each value widened
    // by its own record and compared at the larger width. The types are not compared.
    bool operator==(const LITERAL_STRUCT& other) const
    {
        if (m_eSize == other.m_eSize)
        {
            switch (m_eSize)
            {
            case OPSIZE_BYTE:
                return (m_Data.m_ulValue & 0xFF) == (other.m_Data.m_ulValue & 0xFF);
            case OPSIZE_WORD:
                return (m_Data.m_ulValue & 0xFFFF) == (other.m_Data.m_ulValue & 0xFFFF);
            case OPSIZE_DWORD:
                return m_Data.m_ulValue == other.m_Data.m_ulValue;
            default:
                return m_Data.m_ulValue == other.m_Data.m_ulValue &&
                       m_Data.m_strText.Str() == other.m_Data.m_strText.Str();
            }
        }
        if (!IsIntegerLike(m_eType) || !IsIntegerLike(other.m_eType))
            return false;
        const DWORD a = Widened();
        const DWORD b = other.Widened();
        const LONG nWidth = m_eSize > other.m_eSize ? m_eSize : other.m_eSize;
        if (nWidth == OPSIZE_BYTE)
            return (a & 0xFF) == (b & 0xFF);
        if (nWidth == OPSIZE_WORD)
            return (a & 0xFFFF) == (b & 0xFFFF);
        return a == b;
    }
    bool operator!=(const LITERAL_STRUCT& other) const { return !(*this == other); }

private:
    static bool IsIntegerLike(LITERAL_TYPE eType)
    {
        return eType == LITERAL_UNSIGNED || eType == LITERAL_SIGNED || eType == LITERAL_HEX ||
               eType == LITERAL_BINARY || eType == LITERAL_ASCII;
    }
    DWORD Widened() const
    {
        if (m_eType == LITERAL_SIGNED && m_eSize == OPSIZE_BYTE)
            return ZelSignExtend8(m_Data.m_ulValue);
        if (m_eType == LITERAL_SIGNED && m_eSize == OPSIZE_WORD)
            return ZelSignExtend16(m_Data.m_ulValue);
        return m_Data.m_ulValue;
    }
};

// An address in controller memory. The offset of a bit address is byte × 8 + bit; of every
// other size the byte number, or the element number of timers, counters, high-speed counters,
// accumulators and program units.
struct ADDRESS_STRUCT
{
    ADDRESSING_MODE m_eMode = ADDR_INVALID;
    OPERAND_SIZE m_eSize = OPSIZE_UNDEFINED;
    MEMORY_AREA_MASK m_eArea = AREA_NONE;
    DWORD m_ulOffset = 0;

    // The position in bits: the offset itself for a bit address, else offset × 8.
    LONG GetBitPosition() const
    {
        const DWORD bits = m_eSize == OPSIZE_BIT ? m_ulOffset : m_ulOffset * 8;
        return static_cast<LONG>(bits);
    }

    // Address order: area (unsigned), bit position (signed), mode, size.
    bool operator<(const ADDRESS_STRUCT& other) const
    {
        if (m_eArea != other.m_eArea)
            return static_cast<DWORD>(m_eArea) < static_cast<DWORD>(other.m_eArea);
        const LONG a = GetBitPosition();
        const LONG b = other.GetBitPosition();
        if (a != b)
            return a < b;
        if (m_eMode != other.m_eMode)
            return m_eMode < other.m_eMode;
        return m_eSize < other.m_eSize;
    }
    bool operator>(const ADDRESS_STRUCT& other) const { return other < *this; }

    // Accumulators are one address whatever their size.
    bool operator==(const ADDRESS_STRUCT& other) const
    {
        if (m_eArea != other.m_eArea || GetBitPosition() != other.GetBitPosition())
            return false;
        if (m_eSize != other.m_eSize && (m_eArea & AREA_AC) == 0)
            return false;
        return m_eMode == other.m_eMode;
    }
    bool operator!=(const ADDRESS_STRUCT& other) const { return !(*this == other); }
};

// A symbolic operand. Kind: 0 the symbol, 1 its address ("&"), 2 what it points to ("*"),
// 3 not set; flag value 2 marks a local variable of the program unit ("#").
struct VARIABLE_STRUCT
{
    static constexpr WORD FLAG_LOCAL = 0x2;

    ADDRESSING_MODE m_eKind = ADDR_INVALID;
    WORD m_wFlags = 0;
    CString m_strName;
};

// The operand union: the kind selects which of the three parts is meaningful; the other two
// keep whatever they hold. Words A and B are set by the program code model and only carried
// (copied and compared) here.
class COperand
{
public:
    COperand() = default;
    COperand(const COperand& other) = default;
    COperand& operator=(const COperand& other) = default;
    virtual ~COperand() = default;

    // Makes this an address operand; the other parts return to their defaults, the flags to
    // 0; words A and B stay.
    COperand& SetAddress(const ADDRESS_STRUCT& address)
    {
        ADDRESS_STRUCT copy = address;
        m_nKind = OPERAND_ADDRESS;
        m_Literal = LITERAL_STRUCT();
        m_Address = copy;
        m_Variable = VARIABLE_STRUCT();
        m_dwFlags = 0;
        return *this;
    }

    // Makes this a symbolic operand, likewise.
    COperand& SetVariable(const VARIABLE_STRUCT& variable)
    {
        VARIABLE_STRUCT copy = variable;
        m_nKind = OPERAND_VARIABLE;
        m_Literal = LITERAL_STRUCT();
        m_Address = ADDRESS_STRUCT();
        m_Variable = std::move(copy);
        m_dwFlags = 0;
        return *this;
    }

    // Kinds equal, the selected parts equal (variables by name only), flags and words equal.
    // An operand of no kind equals nothing, not even itself.
    bool operator==(const COperand& other) const
    {
        if (m_nKind != other.m_nKind)
            return false;
        switch (m_nKind)
        {
        case OPERAND_LITERAL:
            if (m_Literal != other.m_Literal)
                return false;
            break;
        case OPERAND_ADDRESS:
            if (m_Address != other.m_Address)
                return false;
            break;
        case OPERAND_VARIABLE:
            if (m_Variable.m_strName.Str() != other.m_Variable.m_strName.Str())
                return false;
            break;
        default:
            return false;
        }
        return m_dwFlags == other.m_dwFlags && m_dwWordA == other.m_dwWordA && m_dwWordB == other.m_dwWordB;
    }
    bool operator!=(const COperand& other) const { return !(*this == other); }

    LONG m_nKind = OPERAND_NONE;
    LITERAL_STRUCT m_Literal;
    ADDRESS_STRUCT m_Address;
    VARIABLE_STRUCT m_Variable;
    DWORD m_dwFlags = 0;
    DWORD m_dwWordA = 1;
    DWORD m_dwWordB = 0;
};
