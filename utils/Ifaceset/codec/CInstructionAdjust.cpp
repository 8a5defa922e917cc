// Operand adjustment between the editor's form and the controller's form of an instruction.
#include "Ifaceset/codec/CInstruction.h"

#include <Signserver/SigZelInterfaces.h>

namespace
{

constexpr WORD kIdCounterFirst = 700;
constexpr WORD kIdCounterLast = 702;
constexpr WORD kIdTimerFirst = 855;
constexpr WORD kIdTimerLast = 857;
constexpr WORD kIdAttachInterrupt = 755;
constexpr DWORD kDataTypeString = 0x100000;

bool IsTimerOrCounter(const CAddressOperand& address)
{
    return (address.GetMemoryArea() & (AREA_T | AREA_C)) != 0;
}

bool IsStringParameter(ISigZelSignature* pSignature, int index)
{
    DWORD types = 0;
    return SUCCEEDED(pSignature->GetParameterDataTypes(index, &types)) && (types & kDataTypeString) != 0;
}

} // namespace

void CInstruction::AdjustOperandsForPLC(COperandList& operands, ISigZelSignature* pSignature) const
{
    if (pSignature == nullptr)
        return;
    CLiteralOperand work;
    const int count = operands.GetSize();
    for (int i = 0; i < count; ++i)
    {
        const WORD index = static_cast<WORD>(i);
        CBaseOperand* pOperand = operands.GetAt(index);
        if (pOperand == nullptr)
            continue;
        int size = 0;
        if (pOperand->GetOperandType() == OPERAND_ADDRESS)
        {
            auto& address = static_cast<CAddressOperand&>(*pOperand);
            if (IsTimerOrCounter(address) && SUCCEEDED(pSignature->GetParameterSize(i, &size)))
            {
                // The editor holds the plain number; the controller the bit or the word.
                if (size == OPSIZE_BIT)
                    address.GetAddress().m_ulOffset *= 8;
                else if (size == OPSIZE_WORD)
                    address.SetSize(OPSIZE_WORD);
            }
        }
        else if (pOperand->GetOperandType() == OPERAND_LITERAL && SUCCEEDED(pSignature->GetParameterSize(i, &size)))
        {
            auto& literal = static_cast<CLiteralOperand&>(*pOperand);
            if (size == OPSIZE_BYTE || size == OPSIZE_WORD)
            {
                literal.SetSize(static_cast<OPERAND_SIZE>(size));
            }
            else if (size == OPSIZE_DWORD)
            {
                eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
                if (literal.GetType() == LITERAL_HEX || literal.GetType() == LITERAL_ASCII)
                    literal.SetSize(OPSIZE_DWORD);
                else if (SUCCEEDED(pSignature->GetParameterDefStatusType(i, &defaultType)))
                {
                    if (defaultType == eSIGZel_LITERAL_REAL)
                        literal.SetType(LITERAL_REAL);
                    else
                        literal.SetSize(OPSIZE_DWORD);
                }
            }
        }

        if (pOperand->GetOperandType() != OPERAND_ADDRESS)
            continue;
        const auto& address = static_cast<const CAddressOperand&>(*pOperand);
        const WORD id = GetID();
        const bool box = (id >= kIdCounterFirst && id <= kIdCounterLast) || (id >= kIdTimerFirst && id <= kIdTimerLast);
        if (box && i == 0)
        {
            // The counter and timer boxes send the number of their counter or timer.
            const bool counter = id <= kIdCounterLast;
            work.SetValue(address.GetByteOffset(), 1);
            work.SetType(counter ? LITERAL_SIGNED : LITERAL_UNSIGNED);
            work.SetSize(address.GetSize());
            operands.ReplaceAt(index, &work);
        }
        else if (id == kIdAttachInterrupt && (address.GetMemoryArea() & AREA_INT) != 0)
        {
            work.SetValue(address.GetByteOffset(), 1);
            work.SetType(LITERAL_UNSIGNED);
            work.SetSize(address.GetSize());
            operands.ReplaceAt(index, &work);
        }
        else if (id == ID_CALL && IsStringParameter(pSignature, i))
        {
            // A string parameter of a call travels as the string's address.
            CAddressOperand copy{static_cast<COperand>(address)};
            const DWORD area = copy.GetMemoryArea();
            const ADDRESSING_MODE mode = copy.GetAddressingMode();
            if ((area & (AREA_AC | AREA_L)) != 0)
            {
                if (mode == ADDR_INDIRECT)
                    copy.SetAddressingMode(ADDR_DIRECT);
            }
            else if ((area & AREA_V) != 0)
            {
                if (mode == ADDR_DIRECT)
                    copy.SetAddressingMode(ADDR_ADDRESSOF);
                else if (mode == ADDR_INDIRECT)
                    copy.SetAddressingMode(ADDR_DIRECT);
            }
            operands.ReplaceAt(index, &copy);
        }
    }
}

LONG CInstruction::AdjustOperandsForPd(COperandList& operands, ISigZelSignature* pSignature) const
{
    if (pSignature == nullptr || operands.GetSize() == 0)
        return 0;
    LONG result = 0;
    const int count = operands.GetSize();
    for (int i = 0; i < count; ++i)
    {
        const WORD index = static_cast<WORD>(i);
        CBaseOperand* pOperand = operands.GetAt(index);
        if (pOperand == nullptr)
            continue;
        if (pOperand->GetOperandType() == OPERAND_LITERAL)
        {
            // A literal comes back in the smallest size that holds its value.
            auto& literal = static_cast<CLiteralOperand&>(*pOperand);
            const DWORD value = literal.GetLiteral().m_Data.m_ulValue;
            switch (literal.GetType())
            {
            case LITERAL_SIGNED:
                literal.SetSize(SizeSigned(static_cast<LONG>(value)));
                break;
            case LITERAL_UNSIGNED:
            case LITERAL_BOOL:
            case LITERAL_HEX:
            case LITERAL_BINARY:
                literal.SetSize(SizeUnsigned(value));
                break;
            default:
                break;
            }
            continue;
        }
        if (pOperand->GetOperandType() != OPERAND_ADDRESS)
            continue;
        auto& address = static_cast<CAddressOperand&>(*pOperand);
        if (IsTimerOrCounter(address))
        {
            int size = 0;
            const HRESULT hr = pSignature->GetParameterSize(i, &size);
            result = FAILED(hr) ? hr : 0;
            if (SUCCEEDED(hr))
            {
                if (size == OPSIZE_BIT)
                    address.GetAddress().m_ulOffset /= 8;
                else if (size == OPSIZE_WORD)
                    address.SetSize(OPSIZE_BIT);
            }
        }
        if (GetID() == ID_CALL && IsStringParameter(pSignature, i))
        {
            CAddressOperand copy{static_cast<COperand>(address)};
            const DWORD area = copy.GetMemoryArea();
            const ADDRESSING_MODE mode = copy.GetAddressingMode();
            if ((area & (AREA_AC | AREA_L)) != 0)
            {
                if (mode == ADDR_DIRECT)
                    copy.SetAddressingMode(ADDR_INDIRECT);
            }
            else if ((area & AREA_V) != 0)
            {
                if (mode == ADDR_ADDRESSOF)
                    copy.SetAddressingMode(ADDR_DIRECT);
                else if (mode == ADDR_DIRECT)
                    copy.SetAddressingMode(ADDR_INDIRECT);
            }
            operands.ReplaceAt(index, &copy);
        }
    }
    return result;
}
