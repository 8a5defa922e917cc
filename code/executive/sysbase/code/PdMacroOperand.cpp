// PdMacroOperand: operand resolution, address comparison and overlap checks of the macro engine.
#include "Sysbase/code/PdMacroOperand.h"

#include "Sysbase/code/PdInstructionList.h"
#include "Sysbase/symbols/PdSymbol.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CLiteralOperand.h>

namespace
{
constexpr DWORD kTimerCounter = AREA_T | AREA_C;
constexpr DWORD kElementAreas = AREA_T | AREA_C | AREA_HC | AREA_AC;
constexpr DWORD kNoOverlapAreas = AREA_AI | AREA_AQ | AREA_T | AREA_C | AREA_HC;

const PdSymbol* ValidSymbol(const CBaseOperand* pOperand)
{
    if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_VARIABLE)
        return nullptr;
    // Variable operands are of one (final) class.
    const auto* pVariable = static_cast<const PdVariableOperand*>(pOperand);
    const PdSymbol* pSymbol = pVariable->GetSymbol();
    if (pSymbol == nullptr || pSymbol->IsValid() == 0)
        return nullptr;
    return pSymbol;
}

OPERAND_SIZE ComparedSize(const ADDRESS_STRUCT& address)
{
    if ((address.m_eArea & kTimerCounter) != 0)
        return OPSIZE_WORD;
    return address.m_eSize;
}
} // namespace

LONG PdMacroLogTarget::LogAtElement(LONG code, LONG extra) const
{
    if (code == 0 || m_pList == nullptr)
        return code;
    return m_pList->LogError(code, m_nRow, m_nColumn, extra);
}

LONG PdMacroLogTarget::LogWithoutPosition(LONG code) const
{
    if (code == 0 || m_pList == nullptr)
        return code;
    return m_pList->LogError(code, PD_NO_POSITION, PD_NO_POSITION, -1);
}

LONG PdMacroLogTarget::Log(LONG code) const
{
    if (code == SC_MACRO_BAD_OPERAND)
        return LogWithoutPosition(code);
    return LogAtElement(code);
}

bool PdMacroOperand::ResolveAddress(const CBaseOperand* pOperand, ADDRESS_STRUCT& address)
{
    if (pOperand == nullptr)
        return false;
    if (const auto* pAddress = CAddressOperand::From(pOperand))
    {
        address = pAddress->GetAddress();
        return true;
    }
    const PdSymbol* pSymbol = ValidSymbol(pOperand);
    if (pSymbol == nullptr || pSymbol->IsAddress() == 0)
        return false;
    address = pSymbol->GetAddress();
    address.m_eMode = pOperand->GetAddressingMode();
    return true;
}

bool PdMacroOperand::ResolveLiteral(const CBaseOperand* pOperand, LITERAL_STRUCT& literal)
{
    if (pOperand == nullptr)
        return false;
    if (const auto* pLiteral = CLiteralOperand::From(pOperand))
    {
        literal = pLiteral->GetLiteral();
        return true;
    }
    const PdSymbol* pSymbol = ValidSymbol(pOperand);
    if (pSymbol == nullptr || pSymbol->IsLiteral() == 0)
        return false;
    literal = pSymbol->GetLiteral();
    return true;
}

LONG PdMacroOperand::ByteOffset(const ADDRESS_STRUCT& address)
{
    // Timers, counters, high-speed counters and accumulators are numbered elements: their
    // bit form (the timer's bit) names the same element.
    if (address.m_eSize == OPSIZE_BIT && (address.m_eArea & kElementAreas) == 0)
        return static_cast<LONG>(address.m_ulOffset >> 3);
    return static_cast<LONG>(address.m_ulOffset);
}

LONG PdMacroOperand::BitOffset(const ADDRESS_STRUCT& address)
{
    if (address.m_eSize == OPSIZE_BIT && (address.m_eArea & kElementAreas) == 0)
        return static_cast<LONG>(address.m_ulOffset & 7);
    return -1;
}

int PdMacroOperand::EqualAddress(const CBaseOperand* pA, const CBaseOperand* pB, LONG byteOffset, int sizeCheck)
{
    ADDRESS_STRUCT a;
    ADDRESS_STRUCT b;
    if (!ResolveAddress(pA, a) || !ResolveAddress(pB, b))
        return 0;
    if (a.m_eArea != b.m_eArea || a.m_eMode != b.m_eMode)
        return 0;
    if (ByteOffset(a) != ByteOffset(b) + byteOffset || BitOffset(a) != BitOffset(b))
        return 0;
    if (sizeCheck != 0 && ComparedSize(a) != ComparedSize(b))
        return 0;
    return 1;
}

int PdMacroOperand::EqualOperands(const CBaseOperand* pA, const CBaseOperand* pB)
{
    if (pA == nullptr || pB == nullptr)
        return pA == pB ? 1 : 0;
    return *pA == *pB ? 1 : 0;
}

LONG PdMacroOperand::CheckOverlappingAddresses(const CBaseOperand* pInput, const CBaseOperand* pOutput,
                                               const PdMacroLogTarget* pLog)
{
    const auto result = [pLog](LONG code) { return pLog != nullptr ? pLog->Log(code) : code; };
    ADDRESS_STRUCT in;
    ADDRESS_STRUCT out;
    if (!ResolveAddress(pOutput, out))
        return result(SC_MACRO_BAD_OPERAND);
    if (!ResolveAddress(pInput, in))
        return 0;
    if (in.m_eArea != out.m_eArea || (in.m_eArea & kNoOverlapAreas) != 0)
        return 0;

    LONG inWidth = 3; // a pointer
    if (in.m_eMode == ADDR_DIRECT)
    {
        switch (in.m_eSize)
        {
        case OPSIZE_BIT:
        case OPSIZE_BYTE:
            inWidth = 0;
            break;
        case OPSIZE_WORD:
            inWidth = 1;
            break;
        case OPSIZE_DWORD:
            inWidth = 3;
            break;
        default:
            return result(SC_MACRO_BAD_OPERAND);
        }
    }
    if (out.m_eMode != ADDR_DIRECT)
        return 0;
    const LONG inByte = ByteOffset(in);
    const LONG outByte = ByteOffset(out);
    if ((out.m_eArea & AREA_AC) != 0)
    {
        if (in.m_eMode == ADDR_INDIRECT && inByte == outByte)
            return result(SC_MACRO_INDIRECT_THROUGH_OUT);
        return 0;
    }
    if (in.m_eMode != ADDR_DIRECT && in.m_eMode != ADDR_INDIRECT)
        return 0;
    if (out.m_eSize == OPSIZE_BIT)
        return result(SC_MACRO_BAD_OPERAND);

    LONG end = outByte;
    switch (out.m_eSize)
    {
    case OPSIZE_BYTE:
        break;
    case OPSIZE_WORD:
        end += 1;
        break;
    case OPSIZE_DWORD:
        end += 3;
        break;
    default:
        return 0;
    }
    if (in.m_eMode == ADDR_INDIRECT)
    {
        if (inByte <= end && inByte + 3 >= outByte)
            return result(SC_MACRO_OVERLAP_POINTER);
        return 0;
    }
    if (out.m_eSize == OPSIZE_BYTE)
        return inByte == outByte ? result(SC_MACRO_OVERLAP_DIRECT) : 0;
    if (inByte <= end && inByte + inWidth >= outByte)
        return result(SC_MACRO_OVERLAP_DIRECT);
    return 0;
}

LONG PdMacroOperand::CheckOverlappingAddressesTypeF(const CBaseOperand* pIn1, const CBaseOperand* pIn2,
                                                    const CBaseOperand* pOut, const PdMacroLogTarget* pLog)
{
    const auto result = [pLog](LONG code) { return pLog != nullptr ? pLog->Log(code) : code; };
    ADDRESS_STRUCT in1;
    ADDRESS_STRUCT in2;
    ADDRESS_STRUCT out;
    if (!ResolveAddress(pOut, out))
        return result(SC_MACRO_BAD_OPERAND);
    const bool hasIn1 = ResolveAddress(pIn1, in1);
    const bool hasIn2 = ResolveAddress(pIn2, in2);
    const LONG outByte = ByteOffset(out);
    const LONG in1Byte = hasIn1 ? ByteOffset(in1) : 0;
    const LONG in2Byte = hasIn2 ? ByteOffset(in2) : 0;
    const bool outInAC = (out.m_eArea & AREA_AC) != 0;

    if (out.m_eMode == ADDR_DIRECT)
    {
        if (!hasIn2)
            return 0;
        if (outInAC)
        {
            if (in2.m_eMode == ADDR_INDIRECT && in2Byte == outByte)
                return result(SC_MACRO_INDIRECT_THROUGH_OUT);
            if ((in2.m_eArea & AREA_AC) != 0 && in2Byte == outByte)
                return result(SC_MACRO_IN2_IS_OUT_ACCU);
            return 0;
        }
        if (in2.m_eArea != out.m_eArea)
            return 0;
        if (in2.m_eMode == ADDR_DIRECT && in2Byte <= outByte + 3 && in2Byte + 1 >= outByte + 2)
            return result(SC_MACRO_OVERLAP_LOW_WORD);
        if (in2.m_eMode == ADDR_INDIRECT && in2Byte <= outByte + 3 && in2Byte + 3 >= outByte + 2)
            return result(SC_MACRO_POINTER_OVERLAPS_LOW_WORD);
        return 0;
    }

    if (outInAC)
    {
        if (hasIn1 && (in1.m_eArea & AREA_AC) != 0 && in1Byte == outByte)
            return result(SC_MACRO_IN1_IS_POINTER_ACCU);
        return 0;
    }
    if (hasIn1 && in1.m_eArea == out.m_eArea)
    {
        if (in1.m_eMode == ADDR_DIRECT && in1Byte + 1 >= outByte && in1Byte <= outByte + 3)
            return result(SC_MACRO_IN1_OVERLAPS_POINTER);
        if (in1.m_eMode == ADDR_INDIRECT && in1Byte + 3 >= outByte && in1Byte <= outByte + 3)
            return result(SC_MACRO_POINTER_OVERLAPS_POINTER);
    }
    if (hasIn2 && in2.m_eArea == out.m_eArea && in2.m_eMode == ADDR_INDIRECT && in2Byte != outByte &&
        in2Byte + 3 >= outByte && in2Byte <= outByte + 3)
        return result(SC_MACRO_POINTER_OVERLAPS_POINTER);
    return 0;
}
