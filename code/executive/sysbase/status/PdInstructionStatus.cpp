// PdInstructionStatus: the execution status of one instruction: where its operands' values lie
// in the controller's status record, and the values, power flow and pointers taken from it.
#include "Sysbase/code/PdInstruction.h"

#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroOperand.h"
#include "Sysbase/status/PdStatus.h"
#include "Sysbase/status/PdStatusBlock.h"

#include <Signserver/SigZelInterfaces.h>
#include <Signserver/SigZelTypes.h>

namespace
{
// Lays out and decodes the status record of one instruction. MapStatusDataToOperandValues follows
// the signature's scheme and leaves in each mapped operand the offsets of its value and pointer.
// StoreStatusData then takes the flags from the first three bytes, and ReadOperandStatus uses
// those flags and the stored offsets to attach a literal to the operands, plus the target address
// for an indirect one. AdjustInstDisplayAttributes works on the attached values afterwards,
// changing their format or dropping an input that the output has overwritten. Signature calls that
// fail mostly end in a thrown status.
constexpr DWORD FORCED_MASK = DF_FORCE_1 | DF_FORCE_2 | DF_FORCE_3;
// A record's scheme for an instruction whose two operands are added to the current value.
constexpr STATUSCODE SC_STATUS_ADD_CURRENT_OPERANDS = ZelResult(0xA0000A78);

// Execution-status schemes of the signatures: how the operands of an instruction are walked
// when its status record is laid out.
enum : int
{
    NO_OPERANDS = 0,
    NORMAL = 1,
    // The pointers of the indirect operands stand together ahead of the values, so two running
    // offsets are needed.
    INDIRECTS_FIRST = 2,
    ADD_CURRENT = 3,
    NOFIRST = 4,
    NOSECOND = 5,
    // Record order: the third operand's pointer and value, the pointers of the first and second,
    // then the values of the first and second.
    MIX1 = 6,
    // As MIX1, except that the first operand's pointer comes before the third operand's pointer
    // and value.
    MIX2 = 7,
    IGNORE_STACK = 8,
};

// Throws on failure codes only. A call may succeed and still hand back a null interface, which is
// why callers test the pointer separately.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        THROW_STATUS(hr);
}

bool InRange(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

CComPtr<ISigZelParameter> Parameter(ISigZelSignature* pSignature, int index)
{
    CComPtr<ISigZelParameter> parameter;
    Check(pSignature->GetParameter(index, &parameter));
    if (!parameter)
        THROW_STATUS(E_POINTER);
    return parameter;
}

OPERAND_SIZE ParameterSize(ISigZelParameter* pParameter)
{
    int size = OPSIZE_UNDEFINED;
    Check(pParameter->GetSize(&size));
    return static_cast<OPERAND_SIZE>(size);
}

// The bytes a value of the size takes in the record.
int ValueBytes(OPERAND_SIZE size)
{
    // Sizes not listed take no room: the running offset does not move, and the next operand is
    // given the same one.
    switch (size)
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 0;
    }
}

DWORD ForcedBits(eFORCED_TYPES effect)
{
    switch (effect)
    {
    case eINDIRECTLY_FORCED:
        return DF_FORCE_3;
    case ePARTIALLY_FORCED:
        return DF_FORCE_2;
    case eACTUALLY_FORCED:
        return DF_FORCE_1;
    default:
        return 0;
    }
}

// The literal's type as the controller's bits stand: a real keeps the bits it was given.
void SetLiteralType(CLiteralOperand& literal, LITERAL_TYPE type)
{
    literal.GetLiteral().m_eType = type;
}

// All three fields must agree, so a byte and a word that start at the same offset do not count as
// the same memory.
bool SameMemory(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    return a.m_eArea == b.m_eArea && a.m_eSize == b.m_eSize && a.m_ulOffset == b.m_ulOffset;
}

// The model part of operand i, or null for a missing or core-only operand.
PdBaseOperand* PdInstructionModelOperand(PdInstruction& instruction, int index)
{
    // The bounds test lets callers ask for fixed positions, such as the three of the MIX schemes,
    // without first checking how many operands there are.
    if (index < 0 || index >= instruction.GetNumOperands())
        return nullptr;
    CBaseOperand* pOperand = nullptr;
    instruction.GetOperandAt(static_cast<WORD>(index), pOperand);
    return PdBaseOperand::FromCore(pOperand);
}
} // namespace

// Used to learn how much room the pointers take before the first value offset can be set. An
// address-of operand counts 0 here, since CompileOperands gives it a value but no separate
// pointer.
int PdInstruction::GetIndirectBytes(const PdBaseOperand* pOperand)
{
    ADDRESS_STRUCT address;
    if (pOperand == nullptr || !PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address))
        return 0;
    return address.m_eMode == ADDR_INDIRECT ? 4 : 0;
}

// Places one value at the running offset and moves the offset past it. A word at offset 3 gets
// value offset 3, the offset becomes 5, and 2 is returned. An operand that is neither literal nor
// address gets no offset, but its room is still skipped so that later operands stay aligned with
// the record.
int PdInstruction::CompileDirectOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset)
{
    int size = ValueBytes(ParameterSize(pParameter));
    LITERAL_STRUCT literal;
    ADDRESS_STRUCT address;
    if (PdMacroOperand::ResolveLiteral(&pOperand->GetCore(), literal))
    {
        // The call passes a string constant as a pointer to it.
        if (GetID() == ID_CALL && literal.m_eSize == OPSIZE_STRING)
            size = 4;
        pOperand->SetValueOffset(valueOffset);
    }
    else if (PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address))
    {
        pOperand->SetValueOffset(valueOffset);
        pOperand->SetReturned(TRUE);
        if (address.m_eMode == ADDR_ADDRESSOF)
            pOperand->SetAddressOf(TRUE);
    }
    valueOffset += size;
    return size;
}

// Handles indirect and address-of operands; others return 0 and leave the offset alone. The
// pointer takes 4 bytes and the value, if wanted, follows directly. An indirect word at 3 gets its
// pointer at 3 and its value at 7, and the offset moves on to 9. The result is 2, the value's size
// without the pointer, so a caller that needs the sum must add the 4 itself.
int PdInstruction::CompileIndirectOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset,
                                           BOOL withValue)
{
    ADDRESS_STRUCT address;
    if (!PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address) ||
        (address.m_eMode != ADDR_INDIRECT && address.m_eMode != ADDR_ADDRESSOF))
        return 0;
    const int size = ValueBytes(ParameterSize(pParameter));
    if (address.m_eMode == ADDR_INDIRECT)
        pOperand->SetIndirect(TRUE);
    else
        pOperand->SetAddressOf(TRUE);
    pOperand->SetIndAddrValueOffset(valueOffset);
    pOperand->SetReturned(TRUE);
    valueOffset += 4;
    if (withValue)
    {
        pOperand->SetValueOffset(valueOffset);
        valueOffset += size;
    }
    return size;
}

// Keeps pointers and values in separate runs, each with its own offset. The caller has to start
// valueOffset behind the room reserved for the pointers, or the two runs would overlap. The
// returned size covers the value alone.
int PdInstruction::CompileOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset,
                                   LONG& pointerOffset)
{
    const int size = ValueBytes(ParameterSize(pParameter));
    LITERAL_STRUCT literal;
    ADDRESS_STRUCT address;
    if (PdMacroOperand::ResolveLiteral(&pOperand->GetCore(), literal))
    {
        pOperand->SetValueOffset(valueOffset);
    }
    else if (PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address))
    {
        if (address.m_eMode == ADDR_INDIRECT)
        {
            pOperand->SetIndAddrValueOffset(pointerOffset);
            pointerOffset += 4;
            pOperand->SetIndirect(TRUE);
        }
        else if (address.m_eMode == ADDR_ADDRESSOF)
        {
            pOperand->SetAddressOf(TRUE);
        }
        pOperand->SetValueOffset(valueOffset);
        pOperand->SetReturned(TRUE);
    }
    valueOffset += size;
    return size;
}

int PdInstruction::MapStatusDataToOperandValues()
{
    const int count = GetNumOperands();
    // An instruction without operands has just the three status bytes, and its signature is not
    // asked.
    if (count == 0)
        return 3;
    CComPtr<ISigZelSignature> signature;
    Check(GetSig(signature));
    if (!signature)
        THROW_STATUS(E_POINTER);
    int scheme = 0;
    int parameters = 0;
    int returnsStack = 0;
    Check(signature->GetExecutionStatusScheme(&scheme));
    Check(signature->GetParameterCount(&parameters));
    Check(signature->GetReturnsStackInfo(&returnsStack));
    const int tail = returnsStack ? 3 : 2;

    // Bytes 0 to 2 hold the status bits that StoreStatusData reads, so operand data starts at
    // offset 3.
    LONG value = 3;
    LONG pointer = 3;
    auto modeOf = [](const PdBaseOperand* pOperand)
    {
        ADDRESS_STRUCT address;
        return PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address) ? address.m_eMode : ADDR_INVALID;
    };
    // A position without an operand counts the size of the operand mapped before it again.
    auto mapNormal = [&](int from)
    {
        int total = 0;
        int size = 0;
        for (int i = from; i < count; ++i)
        {
            PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i);
            if (pOperand != nullptr)
            {
                CComPtr<ISigZelParameter> parameter = Parameter(signature, i);
                const ADDRESSING_MODE mode = modeOf(pOperand);
                // Pointer and value lie side by side here. For an indirect word followed by a
                // direct word, the pointer is at 3, its value at 7 and the second value at 9; the
                // operands count 2 + 4 + 2 = 8 bytes before the tail is added.
                if (mode == ADDR_INDIRECT)
                    size = CompileIndirectOperands(parameter, pOperand, value, TRUE);
                else
                    size = CompileDirectOperands(parameter, pOperand, value);
                if (mode == ADDR_INDIRECT || mode == ADDR_ADDRESSOF)
                    total += 4;
            }
            total += size;
        }
        return total + tail;
    };

    switch (scheme)
    {
    case NO_OPERANDS:
        // Lets StoreStatusData stop after the status bits when its caller asks for the stack
        // alone.
        SetNoOperands(1);
        return 3;
    case NORMAL:
        return mapNormal(0);
    case NOFIRST:
    {
        // The record carries nothing for the first operand. It is marked as not returned, and the
        // second operand takes offset 3.
        if (PdBaseOperand* pFirst = PdInstructionModelOperand(*this, 0))
        {
            const OPERAND_TYPE type = pFirst->GetOperandType();
            if (type == OPERAND_LITERAL || type == OPERAND_ADDRESS)
                pFirst->SetReturned(FALSE);
        }
        return mapNormal(1);
    }
    case INDIRECTS_FIRST:
    {
        // The pointers have to be counted before anything is placed, because the first value
        // follows the last pointer. With an indirect word and a direct word the pointer is at 3,
        // value starts at 3 + 4 = 7, and the values land at 7 and 9.
        int indirects = 0;
        for (int i = 0; i < count; ++i)
            indirects += GetIndirectBytes(PdInstructionModelOperand(*this, i));
        value = 3 + indirects;
        int total = 0;
        int size = 0;
        for (int i = 0; i < count; ++i)
        {
            if (PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i))
                size = CompileOperands(Parameter(signature, i), pOperand, value, pointer);
            total += size;
        }
        return total + indirects + tail;
    }
    case ADD_CURRENT:
    {
        if (count != 2)
            THROW_STATUS(SC_STATUS_ADD_CURRENT_OPERANDS);
        PdBaseOperand* pFirst = PdInstructionModelOperand(*this, 0);
        PdBaseOperand* pSecond = PdInstructionModelOperand(*this, 1);
        const int indirects = GetIndirectBytes(pFirst) + GetIndirectBytes(pSecond);
        value = indirects != 0 ? 7 : 3;
        CComPtr<ISigZelParameter> parameter = Parameter(signature, 1);
        int total = 0;
        int size = 0;
        // The second operand's value comes first in the record, and both are measured by the
        // second parameter. Two direct words therefore put the second operand at 3 and the first
        // at 5. Swapping the order would exchange the two displayed values.
        for (PdBaseOperand* pOperand : {pSecond, pFirst})
        {
            if (pOperand != nullptr)
                size = CompileOperands(parameter, pOperand, value, pointer);
            total += size;
        }
        return total + indirects + tail;
    }
    case NOSECOND:
    {
        // Only the first operand is in the record; the others get no offsets from this scheme.
        PdBaseOperand* pFirst = PdInstructionModelOperand(*this, 0);
        if (pFirst == nullptr)
            return tail;
        const int indirect = GetIndirectBytes(pFirst);
        value = 3 + indirect;
        return CompileOperands(Parameter(signature, 0), pFirst, value, pointer) + indirect + tail;
    }
    case MIX1:
    case MIX2:
    {
        CComPtr<ISigZelParameter> p[3] = {Parameter(signature, 0), Parameter(signature, 1), Parameter(signature, 2)};
        PdBaseOperand* o[3] = {PdInstructionModelOperand(*this, 0), PdInstructionModelOperand(*this, 1),
                               PdInstructionModelOperand(*this, 2)};
        // These layouts depend on all three operands. If one is missing, none is mapped and only
        // the tail is counted.
        if (o[0] == nullptr || o[1] == nullptr || o[2] == nullptr)
            return tail;
        // CompileIndirectOperands maps only operands of mode 1 or 2.
        if (scheme == MIX1)
        {
            // FALSE reserves the pointer alone, since the value is placed by a later
            // CompileDirectOperands call. For three words with only the first operand indirect,
            // the third operand's value is at 3, the first operand's pointer at 5, and the values
            // of the first and second at 9 and 11.
            CompileIndirectOperands(p[2], o[2], value, FALSE);
            CompileDirectOperands(p[2], o[2], value);
            CompileIndirectOperands(p[0], o[0], value, FALSE);
            CompileIndirectOperands(p[1], o[1], value, FALSE);
        }
        else
        {
            // With the same three words and the first one indirect, its pointer is at 3 and the
            // third operand's value at 7; the values of the first and second again follow at 9 and
            // 11.
            CompileIndirectOperands(p[0], o[0], value, FALSE);
            CompileIndirectOperands(p[2], o[2], value, FALSE);
            CompileDirectOperands(p[2], o[2], value);
            CompileIndirectOperands(p[1], o[1], value, FALSE);
        }
        CompileDirectOperands(p[0], o[0], value);
        CompileDirectOperands(p[1], o[1], value);
        return static_cast<int>(value) + tail;
    }
    case IGNORE_STACK:
        return 3;
    // An unknown scheme maps nothing and adds nothing to the list's total.
    default:
        return 0;
    }
}

// Picks the size in which an operand's value is shown, with later rules overriding earlier ones:
// the parameter's size for certain instructions, word for timers and counters unless the parameter
// is a bit, double word for address-of, and the parameter's size for indirect. The address's own
// size is used only when nothing else has set one. A constant returns its own size whatever was
// chosen before.
OPERAND_SIZE PdInstruction::DetermineLiteralSize(ISigZelParameter* pParameter, const CBaseOperand* pOperand,
                                                 BOOL& timerCounter) const
{
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    const WORD id = GetID();
    if (InRange(id, 700, 702) || InRange(id, 855, 857) || InRange(id, 872, 874))
        size = ParameterSize(pParameter);
    ADDRESS_STRUCT address;
    LITERAL_STRUCT literal;
    if (PdMacroOperand::ResolveAddress(pOperand, address))
    {
        if ((address.m_eArea & (AREA_T | AREA_C)) != 0)
        {
            timerCounter = TRUE;
            // A timer or counter address can mean its bit or its current value, and the parameter
            // decides which. A bit parameter leaves the size to the rules below.
            if (ParameterSize(pParameter) != OPSIZE_BIT)
                size = OPSIZE_WORD;
        }
        if (address.m_eMode == ADDR_ADDRESSOF)
            size = OPSIZE_DWORD;
        else if (address.m_eMode == ADDR_INDIRECT)
            size = ParameterSize(pParameter);
        else if (size == OPSIZE_UNDEFINED)
            size = address.m_eSize;
        return size;
    }
    if (PdMacroOperand::ResolveLiteral(pOperand, literal))
        return literal.m_eSize;
    return size;
}

// The flags are read before the operands because ReadOperandStatus and the functions it calls work
// from ENO, SCR, SCRR and the stack top of this same record. Reading operands first would show
// them with the power flow of an earlier state.
void PdInstruction::StoreStatusData(const PdForcedTree& forced, const BYTE* pRecord, DWORD recordLength, int onlyStack)
{
    CleanStatus();
    // The status bits of bytes 1 and 2; a record too short to hold them shows them clear.
    BYTE bits[3] = {0, 0, 0};
    for (DWORD i = 0; i < 3 && i < recordLength && pRecord != nullptr; ++i)
        bits[i] = pRecord[i];
    ReadTopOfStack(bits);
    ReadStk1(bits);
    ReadStk2(bits);
    ReadStk3(bits);
    ReadSCRR(bits);
    ReadSCR(bits);
    ReadENO(bits);
    ReadValid(bits);
    ReadZeroFlag(bits);
    ReadOverFlow(bits);
    ReadSignFlag(bits);
    ReadDivbyZero(bits);
    ReadTableFull(bits);
    ReadTableEmpty(bits);
    ReadIllegal(bits);
    ReadNHxAscii(bits);
    // Both conditions are needed: an instruction not marked as free of operands has its operand
    // values read even when only the stack was asked for.
    if (onlyStack != 0 && GetNoOperands() != 0)
        return;
    ReadOperandStatus(forced, pRecord, recordLength);
}

// Goes through the signature's parameters, not the operand list, and gives each operand its value
// from one of three sources: the constant itself, the power flow of a contact or coil, or the
// bytes at the mapped offset. It needs the offsets from MapStatusDataToOperandValues and the flags
// already read by StoreStatusData.
void PdInstruction::ReadOperandStatus(const PdForcedTree& forced, const BYTE* pRecord, DWORD recordLength)
{
    CComPtr<ISigZelSignature> signature;
    Check(GetSig(signature));
    if (!signature)
        THROW_STATUS(E_POINTER);
    int parameters = 0;
    Check(signature->GetParameterCount(&parameters));
    const WORD id = GetID();
    // With no parameters there is no value to show, so only ENO is settled. It follows the stack
    // top except for two instructions: 796 sets it if scanned and otherwise leaves it as it was,
    // and 801 needs both SCR and SCRR to be nonzero.
    if (parameters == 0)
    {
        if (id == 796)
        {
            if (WasScanned())
                SetENO(1);
        }
        else if (id == 801)
        {
            SetENO(GetSCR() != 0 && GetSCRR() != 0 ? 1 : 0);
        }
        else
        {
            SetENO(GetStk0());
        }
        return;
    }
    if (IsInstructionType(0))
        return;
    int returnsStack = 0;
    Check(signature->GetReturnsStackInfo(&returnsStack));

    for (int i = 0; i < parameters; ++i)
    {
        CComPtr<ISigZelParameter> parameter = Parameter(signature, i);
        int qualifier = 0;
        Check(parameter->GetAddrRangeQual(&qualifier));
        if (qualifier == -8 || qualifier == -9)
            continue;
        eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
        Check(parameter->GetVarType(&varType));
        PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i);
        if (pOperand == nullptr)
            continue;
        CBaseOperand& core = pOperand->GetCore();
        ADDRESS_STRUCT address;
        LITERAL_STRUCT constant;
        const bool isAddress = PdMacroOperand::ResolveAddress(&core, address);
        int bit = 0;
        if (id == ID_CALL && isAddress)
        {
            // Operand 0 names the called unit.
            if (i == 0)
                continue;
            // A bit passed to a call arrives inside a byte, and the low three bits of its offset
            // tell which bit it is: offset 83 gives 83 & 7 = 3. In the other cases bit stays 0 and
            // the lowest bit is taken.
            if (varType == eSIGZel_VAR_IN_OUT || varType == eSIGZel_VAR_OUTPUT)
                bit = static_cast<int>(address.m_ulOffset & 7);
        }
        // A constant shows itself and its bytes in the record are not read. The room mapped for
        // them still matters, as it keeps the offsets of the operands behind it right.
        if (!isAddress && PdMacroOperand::ResolveLiteral(&core, constant))
        {
            PdLiteralOperand value(constant);
            pOperand->SetOperandPtr(&value);
            continue;
        }

        PdLiteralOperand literal;
        DWORD readValue = 0;
        if (isAddress)
        {
            BOOL timerCounter = FALSE;
            literal.SetSize(DetermineLiteralSize(parameter, &core, timerCounter));
            // The old force bits are cleared before the new ones are set, so an operand whose
            // force has ended or changed kind does not keep the earlier mark. Its other flags are
            // left alone.
            core.SetFlags((core.GetFlags() & ~FORCED_MASK) | ForcedBits(PdStatBase::GetForcedEffect(forced, address)));
            // Without a forced node for this address readValue stays 0. It is used only for
            // instructions 535 and 537, and there only while the operand is actually forced.
            if (const auto* pNode = forced.FindNode(address); pNode != nullptr && pNode->value != nullptr)
                readValue = pNode->value->GetRead();
        }
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
        Check(signature->GetParameterDefStatusType(i, &defaultType));
        const auto type = static_cast<LITERAL_TYPE>(defaultType);
        // Contacts and coils show their power flow; everything else its value in the record.
        if (returnsStack && HandleContactSnCoils(literal, *pOperand, type, GetENO()))
            continue;
        FetchandStoreStatus(readValue, pRecord, recordLength, literal, type, *pOperand, bit);
    }
}

// Shows power flow instead of record bytes for the instructions listed, and returns FALSE for
// others without touching the literal, so that the caller goes on to FetchandStoreStatus.
BOOL PdInstruction::HandleContactSnCoils(PdLiteralOperand& literal, PdBaseOperand& operand, LITERAL_TYPE type,
                                         LONG power)
{
    const WORD id = GetID();
    LONG value = 0;
    if (InRange(id, 510, 512) || InRange(id, 516, 518) || id == 527 || id == 528 || id == 799)
    {
        SetENO(power);
        // This group shows the inverse of the power flow: with power 0 the operand's value is 1,
        // while ENO stays 0.
        value = power;
    }
    else if (InRange(id, 513, 515) || InRange(id, 519, 522))
    {
        SetENO(power);
        value = power != 0 ? 0 : 1;
    }
    else if (InRange(id, 523, 526) || id == 532 || id == 533 || id == 538)
    {
        SetENO(GetStk0());
        value = GetStk0();
    }
    else
    {
        return FALSE;
    }
    literal.SetValue(value, 1);
    SetLiteralType(literal, type);
    operand.AddOperandPtr(&literal);
    return TRUE;
}

// Reads the value at the operand's mapped offset in the size chosen for the literal, then attaches
// the literal. If the pointer or the value cannot be read, it returns before attaching anything,
// so no half-read value is shown.
void PdInstruction::FetchandStoreStatus(DWORD readValue, const BYTE* pRecord, DWORD recordLength,
                                        PdLiteralOperand& literal, LITERAL_TYPE type, PdBaseOperand& operand, int bit)
{
    const LONG valueOffset = operand.GetValueOffset();
    const BOOL indirect = operand.GetIndirect();
    DWORD pointer = 0;
    // An indirect operand's value comes with the pointer it was read through; a record that
    // holds only one of them shows nothing.
    if (indirect && !PdStatusBlock::ReadValue(pRecord, recordLength, operand.GetIndAddrValueOffset(), 4, true, pointer))
        return;

    ADDRESS_STRUCT address;
    const bool hasAddress = PdMacroOperand::ResolveAddress(&operand.GetCore(), address);
    const OPERAND_SIZE size = literal.GetSize();
    DWORD value = 0;
    bool haveValue = false;
    switch (static_cast<int>(size))
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
    {
        // For this area the value is the low byte of the address offset itself, and the record is
        // not consulted.
        if (hasAddress && (address.m_eArea & AREA_INT) != 0)
            value = address.m_ulOffset & 0xFF;
        else if (!PdStatusBlock::ReadValue(pRecord, recordLength, valueOffset, 1, true, value))
            return;
        // Reduces the byte to the wanted bit. With byte 0x28 and bit 3, 0x28 >> 3 is 5, and 5 & 1
        // gives 1.
        if (size == OPSIZE_BIT && hasAddress)
            value = (value >> (bit & 7)) & 1;
        if (hasAddress && address.m_eSize == OPSIZE_BIT)
        {
            const WORD id = GetID();
            // These instructions take their bit from the stack top, 536 and 537 inverted, and so
            // replace what was just read. The forced test must come last: for 535 and 537 an
            // actually forced operand shows the value read for the force instead.
            if (id == 534 || id == 535)
                value = GetStk0() != 0 ? 1 : 0;
            else if (id == 536 || id == 537)
                value = GetStk0() != 0 ? 0 : 1;
            if ((id == 535 || id == 537) && operand.IsActuallyForced())
                value = readValue & 0xFF;
        }
        // The cast decides how the byte is extended: 0xFF becomes -1 as a signed value and 255
        // otherwise.
        if (type == LITERAL_SIGNED)
            literal.SetValue(static_cast<char>(value & 0xFF));
        else
            literal.SetValue(static_cast<BYTE>(value & 0xFF));
        haveValue = true;
        break;
    }
    case OPSIZE_WORD:
        if (!PdStatusBlock::ReadValue(pRecord, recordLength, valueOffset, 2, type != LITERAL_ASCII, value))
            return;
        if (type == LITERAL_SIGNED)
            literal.SetValue(static_cast<SHORT>(value & 0xFFFF));
        else
            literal.SetValue(static_cast<WORD>(value & 0xFFFF));
        haveValue = true;
        break;
    case OPSIZE_DWORD:
    case OPSIZE_DWORD | OPSIZE_BYTE:
        if (!PdStatusBlock::ReadValue(pRecord, recordLength, valueOffset, 4, literal.GetType() != LITERAL_ASCII, value))
            return;
        if (literal.GetType() != LITERAL_STRING)
        {
            literal.SetValue(value);
            haveValue = true;
        }
        break;
    default:
        break;
    }
    // A literal that received no value keeps its type but is still attached below.
    if (haveValue)
        SetLiteralType(literal, type);
    literal.SetIndirect(indirect);
    literal.SetAddressOf(operand.GetAddressOf());
    operand.AddOperandPtr(&literal);
    // An indirect operand gets a second entry, the address its pointer leads to, after the value.
    // ConvertStatusValuesBasedOnExistingLiterals looks only at an operand's last entry, so the
    // order of these two calls matters.
    if (indirect)
    {
        const PdAddressOperand target(DecodeIndirect(pointer, size).GetAddress());
        operand.AddOperandPtr(&target);
    }
}

CAddressOperand PdInstruction::DecodeIndirect(DWORD pointer, OPERAND_SIZE size)
{
    return CAddressOperand(PdStatusBlock::DecodeIndirect(pointer, size));
}

// Does two jobs in one pass: it collects the indexes of data inputs in lists[0] and of outputs in
// lists[2] for the caller, and finds out whether the constants ask for another display format. If
// the signature cannot be had it returns quietly, leaving format and lists as they came in.
void PdInstruction::ConvertStatusValuesBasedOnExistingLiterals(int& format, PdOperandIndexes (&lists)[3])
{
    if (GetID() == 0)
        return;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(GetSig(signature)) || !signature)
        return;
    int parameters = 0;
    Check(signature->GetParameterCount(&parameters));
    LITERAL_TYPE firstType = LITERAL_NOFORMAT;
    LITERAL_TYPE lastDefault = LITERAL_NOFORMAT;
    bool differs = false;
    if (parameters > 0)
        Check(signature->GetMacroExpansionFormat(&format));
    for (int i = 0; i < parameters; ++i)
    {
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
        eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
        DWORD dataTypes = 0;
        Check(signature->GetParameterDefStatusType(i, &defaultType));
        Check(signature->GetParameterVarType(i, &varType));
        Check(signature->GetParameterDataTypes(i, &dataTypes));
        lastDefault = static_cast<LITERAL_TYPE>(defaultType);
        // Power-flow parameters are left out, so the caller compares only operands that carry
        // data. In-out parameters go into neither list.
        if ((dataTypes & SIGZEL_DATA_POWER_FLOW) == 0)
        {
            if (varType == eSIGZel_VAR_INPUT)
                lists[0].push_back(i);
            else if (varType == eSIGZel_VAR_OUTPUT)
                lists[2].push_back(i);
        }
        PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i);
        if (pOperand == nullptr)
            continue;
        LITERAL_STRUCT literal;
        if (!PdMacroOperand::ResolveLiteral(&pOperand->GetCore(), literal))
            continue;
        // The first constant that has a format decides for the whole instruction; later ones can
        // only set differs.
        if (firstType == LITERAL_NOFORMAT)
            firstType = literal.m_eType;
        if (defaultType == eSIGZel_LITERAL_REAL && pOperand->GetOperandPtrCnt() > 0)
        {
            CBaseOperand* pLast = pOperand->GetOperandPtr(pOperand->GetOperandPtrCnt() - 1);
            if (CLiteralOperand* pValue = CLiteralOperand::From(pLast))
                pValue->SetType(LITERAL_REAL);
        }
        if (static_cast<int>(literal.m_eType) != static_cast<int>(defaultType))
            differs = true;
    }
    // Only hexadecimal, binary and ASCII constants pass their format on, and not if the last
    // parameter shows reals. With a hexadecimal constant among parameters that default to signed,
    // the address operands beside it switch to hexadecimal as well.
    if (!differs || lastDefault == LITERAL_REAL ||
        (firstType != LITERAL_HEX && firstType != LITERAL_BINARY && firstType != LITERAL_ASCII))
        return;
    if (lastDefault < 0 || lastDefault >= 10)
        return;
    // The operands that are not constants and whose parameter shows values in the last
    // parameter's format take the constants' format (rare: looked up again here).
    for (int i = 0; i < parameters; ++i)
    {
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
        Check(signature->GetParameterDefStatusType(i, &defaultType));
        PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i);
        LITERAL_STRUCT literal;
        ADDRESS_STRUCT address;
        // Skips operands that hold no attached value, besides constants and parameters whose
        // default differs from the last one.
        if (static_cast<int>(defaultType) != static_cast<int>(lastDefault) || pOperand == nullptr ||
            PdMacroOperand::ResolveLiteral(&pOperand->GetCore(), literal) || pOperand->GetOperandPtrCnt() == 0 ||
            !PdMacroOperand::ResolveAddress(&pOperand->GetCore(), address))
            continue;
        CLiteralOperand* pValue = CLiteralOperand::From(pOperand->GetOperandPtr(pOperand->GetOperandPtrCnt() - 1));
        if (pValue == nullptr)
            continue;
        if (firstType == LITERAL_ASCII)
        {
            // Characters read in the controller's byte order.
            DWORD& bits = pValue->GetLiteral().m_Data.m_ulValue;
            if (pValue->GetSize() == OPSIZE_DWORD)
                bits = SwapValueBySize(bits, OPSIZE_DWORD);
            else if (pValue->GetSize() == OPSIZE_WORD)
                bits = SwapValueBySize(bits, OPSIZE_WORD);
        }
        SetLiteralType(*pValue, firstType);
    }
}

void PdInstruction::AdjustInstDisplayAttributes()
{
    if (GetID() == 0)
        return;
    // Only status values change here (their format, or an input's value dropped): an
    // instruction whose operands hold none, as every instruction just recognised or compiled,
    // keeps what it shows, and its signature need not be asked.
    const int count = GetNumOperands();
    bool bValues = false;
    for (int i = 0; i < count && !bValues; ++i)
    {
        const PdBaseOperand* pOperand = PdInstructionModelOperand(*this, i);
        bValues = pOperand != nullptr && pOperand->GetOperandPtrCnt() > 0;
    }
    if (!bValues)
        return;
    // Only constants take another format, and an input is hidden only behind another operand:
    // an instruction of one operand that is no constant (a contact, a coil) keeps what it shows,
    // and its signature need not be asked.
    if (count <= 1)
    {
        LITERAL_STRUCT literal;
        const PdBaseOperand* pOnly = PdInstructionModelOperand(*this, 0);
        if (pOnly == nullptr || !PdMacroOperand::ResolveLiteral(&pOnly->GetCore(), literal))
            return;
    }
    int format = 0;
    // The index lists live on the stack (an instruction has few operands): this runs for
    // every instruction recognised and every status update.
    std::byte buffer[3 * 32 * sizeof(int)];
    // The buffer has room for 96 indexes, and the arena falls back to the default memory resource
    // if growth uses it up. The arena is declared before the lists so that it outlives them.
    std::pmr::monotonic_buffer_resource arena(buffer, sizeof(buffer));
    PdOperandIndexes lists[3] = {PdOperandIndexes(&arena), PdOperandIndexes(&arena), PdOperandIndexes(&arena)};
    ConvertStatusValuesBasedOnExistingLiterals(format, lists);
    // Format changes have already been made at this point; the rest only hides inputs and needs an
    // output to compare with.
    if (lists[2].empty())
        return;
    ADDRESS_STRUCT output;
    const PdBaseOperand* pOutput = PdInstructionModelOperand(*this, lists[2].front());
    if (pOutput == nullptr || !PdMacroOperand::ResolveAddress(&pOutput->GetCore(), output))
        return;

    // Yields null for a missing operand and for one without an address, such as a constant, so
    // these are never hidden.
    auto inputAddress = [&](int index, ADDRESS_STRUCT& address) -> PdBaseOperand*
    {
        PdBaseOperand* pInput = PdInstructionModelOperand(*this, index);
        if (pInput == nullptr || !PdMacroOperand::ResolveAddress(&pInput->GetCore(), address))
            return nullptr;
        return pInput;
    };
    switch (format)
    {
    // If an input names the same memory as the output, the instruction has written over it and one
    // value is enough: the input's is dropped and the output's stays. Each input is compared.
    case eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1:
    case eSIGZel_EXP_FORMAT_ML_INOUT:
        for (int index : lists[0])
        {
            ADDRESS_STRUCT address;
            PdBaseOperand* pInput = inputAddress(index, address);
            if (pInput != nullptr && SameMemory(address, output))
                pInput->NullOperandPtr();
        }
        break;
    case eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2:
    case eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE3:
    case eSIGZel_EXP_FORMAT_ML_INNOUT:
        // In these formats only the first input is compared; a later one at the output's address
        // keeps its value.
        if (!lists[0].empty())
        {
            ADDRESS_STRUCT address;
            PdBaseOperand* pInput = inputAddress(lists[0].front(), address);
            if (pInput != nullptr && SameMemory(address, output))
                pInput->NullOperandPtr();
        }
        break;
    case eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4:
        // The output's low word is the input.
        for (int index : lists[0])
        {
            ADDRESS_STRUCT address;
            PdBaseOperand* pInput = inputAddress(index, address);
            // An output double word at byte 100 has its low word at byte 102, so an input there is
            // hidden. Sizes are not compared, because a word is being matched against part of a
            // double word.
            if (pInput != nullptr && address.m_eMode == output.m_eMode && address.m_eArea == output.m_eArea &&
                PdMacroOperand::ByteOffset(address) == PdMacroOperand::ByteOffset(output) + 2)
                pInput->NullOperandPtr();
        }
        break;
    default:
        break;
    }
}
