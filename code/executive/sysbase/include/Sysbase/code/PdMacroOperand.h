// PdMacroOperand: operand resolution, address comparison and overlap checks shared by the
// macro expansion and the macro recognition.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <win/WinTypes.h>

class CBaseOperand;
class PdInstructionList;

// Status codes of the expansion's operand checks.
inline constexpr LONG SC_MACRO_ENO_NOT_SUPPORTED = ZelResult(0xA0000001);
inline constexpr LONG SC_MACRO_OVERLAP_DIRECT = ZelResult(0xA0000002);
inline constexpr LONG SC_MACRO_OVERLAP_POINTER = ZelResult(0xA0000003);
inline constexpr LONG SC_MACRO_INDIRECT_THROUGH_OUT = ZelResult(0xA0000004);
inline constexpr LONG SC_MACRO_OVERLAP_LOW_WORD = ZelResult(0xA0000005);
inline constexpr LONG SC_MACRO_POINTER_OVERLAPS_LOW_WORD = ZelResult(0xA0000006);
inline constexpr LONG SC_MACRO_IN1_OVERLAPS_POINTER = ZelResult(0xA0000007);
inline constexpr LONG SC_MACRO_POINTER_OVERLAPS_POINTER = ZelResult(0xA0000008);
inline constexpr LONG SC_MACRO_IN1_IS_POINTER_ACCU = ZelResult(0xA0000009);
inline constexpr LONG SC_MACRO_IN2_IS_OUT_ACCU = ZelResult(0xA000000A);
inline constexpr LONG SC_MACRO_NOT_SUPPORTED = ZelResult(0xA000000B);
inline constexpr LONG SC_MACRO_CALL_NOT_SUPPORTED = ZelResult(0xA000000C);
inline constexpr LONG SC_MACRO_CALL_NOT_SUPPORTED_SIMPLE = ZelResult(0xA000000E);
inline constexpr LONG SC_MACRO_SELECTOR_RANGE = ZelResult(0xA0000038);
inline constexpr LONG SC_MACRO_BAD_OPERAND = ZelResult(0xE0000AF0);

// Row and column that stand for "no position" in a logged event.
inline constexpr LONG PD_NO_POSITION = 255;

// Where the operand checks log: the list being expanded into and the element's position.
struct PdMacroLogTarget
{
    PdInstructionList* m_pList = nullptr;
    WORD m_nRow = 0;
    WORD m_nColumn = 0;

    // SC_MACRO_BAD_OPERAND without position, every other code at the element (extra -1).
    // Returns the code; 0 logs nothing.
    LONG Log(LONG code) const;
    LONG LogAtElement(LONG code, LONG extra = -1) const;
    LONG LogWithoutPosition(LONG code) const;
};

class PdMacroOperand final
{
public:
    // The address an operand stands for: an address operand itself, a variable operand whose
    // symbol is valid and names an address (with the variable's own addressing mode);
    // false for anything else (null included).
    static bool ResolveAddress(const CBaseOperand* pOperand, ADDRESS_STRUCT& address);
    // The constant an operand stands for: a literal operand, or a variable operand whose
    // symbol is valid and names a constant.
    static bool ResolveLiteral(const CBaseOperand* pOperand, LITERAL_STRUCT& literal);
    // The byte number of an address: the offset, or offset / 8 for a bit in a byte area.
    static LONG ByteOffset(const ADDRESS_STRUCT& address);
    static LONG BitOffset(const ADDRESS_STRUCT& address);

    // Same area and mode, a's byte = b's byte + byteOffset, same bit, and with sizeCheck the
    // same size (T and C count as words).
    static int EqualAddress(const CBaseOperand* pA, const CBaseOperand* pB, LONG byteOffset, int sizeCheck);
    // The operands' own equality; two null operands are equal.
    static int EqualOperands(const CBaseOperand* pA, const CBaseOperand* pB);

    // Whether moving IN1 into OUT destroys the input still to be read. With a log target
    // the code is logged there; null checks silently.
    static LONG CheckOverlappingAddresses(const CBaseOperand* pInput, const CBaseOperand* pOutput,
                                          const PdMacroLogTarget* pLog);
    // The same for the 16-to-32-bit multiply and divide.
    static LONG CheckOverlappingAddressesTypeF(const CBaseOperand* pIn1, const CBaseOperand* pIn2,
                                               const CBaseOperand* pOut, const PdMacroLogTarget* pLog);
};
