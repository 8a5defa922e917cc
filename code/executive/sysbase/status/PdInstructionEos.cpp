// PdInstructionEos: the EOS status of one instruction: the addresses it asks for, the values
// read at the end of the scan, and the power flow of compares from their operands' values.
#include "Sysbase/code/PdInstruction.h"

#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroOperand.h"

#include <Signserver/SigZelInterfaces.h>

#include <bit>
#include <cstdint>

namespace
{
// The unit areas, L memory and the accumulators are never read by address.
constexpr DWORD NOT_REQUESTED_AREAS = AREA_SBR | AREA_INT | AREA_OB | AREA_L | AREA_AC;
// The three force flags are cleared together before the new one is set, so that no earlier force
// state stays behind.
constexpr DWORD FORCED_MASK = DF_FORCE_1 | DF_FORCE_2 | DF_FORCE_3;

// Turns a failed call into an exception, which ends the caller's loop over the operands at that
// point.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        THROW_STATUS(hr);
}

bool InRange(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

bool IsStringQualifier(int qualifier)
{
    return qualifier == -8 || qualifier == -9;
}

// Never returns an empty pointer: a call that succeeds without giving a parameter is also thrown
// as an error.
CComPtr<ISigZelParameter> Parameter(ISigZelSignature* pSignature, int index)
{
    CComPtr<ISigZelParameter> parameter;
    Check(pSignature->GetParameter(index, &parameter));
    if (!parameter)
        THROW_STATUS(E_POINTER);
    return parameter;
}

// Returns null for an index out of range, and callers also treat a null from FromCore as an
// operand to pass over.
PdBaseOperand* ModelOperand(PdInstruction& instruction, int index)
{
    if (index < 0 || index >= instruction.GetNumOperands())
        return nullptr;
    CBaseOperand* pOperand = nullptr;
    instruction.GetOperandAt(static_cast<WORD>(index), pOperand);
    return PdBaseOperand::FromCore(pOperand);
}

// Requesting and storing both use this test, so that they agree on which operands are read by
// address.
bool IsRequested(const ADDRESS_STRUCT& address)
{
    return address.m_eMode == ADDR_DIRECT && (address.m_eArea & NOT_REQUESTED_AREAS) == 0;
}

// Any other effect gives 0, which leaves the operand with no force flag once the old ones are
// cleared.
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

// The bytes of a string's data from where they start to the end of their buffer.
std::vector<BYTE> StringBytes(const EOS_STATUS_DATA& data)
{
    if (data.m_ppBuffer == nullptr || *data.m_ppBuffer == nullptr || data.m_pnLength == nullptr)
        return {};
    const DWORD length = *data.m_pnLength;
    const DWORD start = data.m_nOffset < 0 ? 0 : static_cast<DWORD>(data.m_nOffset);
    if (start >= length)
        return {};
    const BYTE* p = *data.m_ppBuffer;
    return std::vector<BYTE>(p + start, p + length);
}

enum class Relation
{
    None,
    Equal,
    NotEqual,
    GTEqual,
    LTEqual,
    GT,
    LT,
};

// Each data type has eighteen compare ids, three per relation.
Relation RelationOf(WORD id)
{
    if (id < 570 || id > 647)
        return Relation::None;
    // The position within the family, divided by three, gives the relation: for id 600 it is 30 %
    // 18 = 12, and 12 / 3 = 4 is GT.
    const int inFamily = (id - 570) % 18;
    // The last family ends at 647 and so has only two relations: 642 to 644 are Equal, 645 to 647
    // NotEqual.
    if (id >= 642)
        return inFamily < 3 ? Relation::Equal : Relation::NotEqual;
    static constexpr Relation relations[] = {Relation::Equal,   Relation::NotEqual, Relation::GTEqual,
                                             Relation::LTEqual, Relation::GT,       Relation::LT};
    return relations[inFamily / 3];
}

// One switch serves both whole numbers and reals. Relation::None, for an id that is no compare,
// gives 0.
template <class T> int Compare(Relation relation, T a, T b)
{
    switch (relation)
    {
    case Relation::Equal:
        return PdInstruction::CompareEqual(a, b);
    case Relation::NotEqual:
        return PdInstruction::CompareNotEqual(a, b);
    case Relation::GTEqual:
        return PdInstruction::CompareGTEqual(a, b);
    case Relation::LTEqual:
        return PdInstruction::CompareLTEqual(a, b);
    case Relation::GT:
        return PdInstruction::CompareGT(a, b);
    case Relation::LT:
        return PdInstruction::CompareLT(a, b);
    default:
        return 0;
    }
}
} // namespace

// Enters an empty record for each address to be read, which StoreStatusData later looks up by the
// same address. A missing signature throws here, whereas StoreStatusData returns quietly.
void PdInstruction::GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests)
{
    CComPtr<ISigZelSignature> signature;
    Check(GetSig(signature));
    if (!signature)
        THROW_STATUS(E_POINTER);
    for (int i = 0; i < GetNumOperands(); ++i)
    {
        CComPtr<ISigZelParameter> parameter = Parameter(signature, i);
        int qualifier = 0;
        Check(parameter->GetAddrRangeQual(&qualifier));
        CBaseOperand* pOperand = nullptr;
        GetOperandAt(static_cast<WORD>(i), pOperand);
        const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand);
        if (pAddress == nullptr || !IsRequested(pAddress->GetAddress()))
            continue;
        const ADDRESS_STRUCT address = pAddress->GetAddress();
        requests.SetAt(address, EOS_STATUS_DATA());
        // A string address goes into both trees: the entry in requests brings the value that
        // serves as its length, this one its bytes.
        if (IsStringQualifier(qualifier))
            stringRequests.SetAt(address, EOS_STATUS_DATA());
    }
}

// Gives each operand its value from the data or from its own constant, and keeps the first two for
// the compare at the end. Without a signature it returns before anything is changed.
void PdInstruction::StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData)
{
    CComPtr<ISigZelSignature> signature;
    if (FAILED(GetSig(signature)) || !signature)
        return;
    SetValid(1);
    SetSCRR(0);
    DWORD compareValue[2] = {0, 0};
    LITERAL_TYPE compareType[2] = {LITERAL_BOOL, LITERAL_BOOL};
    std::vector<BYTE> compareString[2];
    bool strings = false;
    BOOL timerCounter = FALSE;
    // An address that the data do not hold passes on the value of the operand before it.
    DWORD value = 0;
    for (int i = 0; i < GetNumOperands(); ++i)
    {
        CComPtr<ISigZelParameter> parameter = Parameter(signature, i);
        int qualifier = 0;
        Check(parameter->GetAddrRangeQual(&qualifier));
        // The flag is not reset for each operand, so operands after a string parameter are handled
        // as part of a string instruction too.
        if (IsStringQualifier(qualifier))
            strings = true;
        PdBaseOperand* pOperand = ModelOperand(*this, i);
        if (pOperand == nullptr)
            continue;
        CBaseOperand& core = pOperand->GetCore();
        PdLiteralOperand literal;
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_BOOL;
        ADDRESS_STRUCT address;
        LITERAL_STRUCT constant;
        bool haveString = false;
        std::vector<BYTE> string;
        if (PdMacroOperand::ResolveAddress(&core, address))
        {
            // Such an operand is passed over entirely; if it is one of the first two, its compare
            // value stays 0.
            if (!IsRequested(address))
                continue;
            Check(signature->GetParameterDefStatusType(i, &defaultType));
            OPERAND_SIZE size = DetermineLiteralSize(parameter, &core, timerCounter);
            // The size comes from the parameter where it is defined and otherwise from the
            // address. It must be set before ReadOperandStatus, which chooses the conversion by
            // it.
            literal.SetSize(size == OPSIZE_UNDEFINED ? address.m_eSize : size);
            BYTE extra = 0;
            if (const auto* pNode = data.FindNode(address))
                value = PdEosStatBase::UnpackStatusData(pNode->value, address, extra);
            // For a bit parameter the status byte replaces the 16-bit value; an address outside
            // the timer and counter areas gives 0 here.
            if (timerCounter && defaultType == eSIGZel_LITERAL_BOOL)
                value = (address.m_eArea & (AREA_T | AREA_C)) != 0 ? extra : 0;
            if (strings && IsInstructionType(0))
            {
                if (const auto* pNode = stringData.FindNode(address))
                {
                    string = StringBytes(pNode->value);
                    haveString = true;
                }
            }
            // Only the force bits change; the other flags of the operand are kept.
            core.SetFlags((core.GetFlags() & ~FORCED_MASK) | ForcedBits(PdStatBase::GetForcedEffect(forced, address)));
        }
        else if (PdMacroOperand::ResolveLiteral(&core, constant))
        {
            literal.SetLiteral(constant);
            pOperand->SetOperandPtr(&literal);
            Check(signature->GetParameterDefStatusType(i, &defaultType));
            // Takes the raw bits of the constant, so a real is carried as its bit pattern and not
            // converted to a whole number.
            value = constant.m_Data.m_ulValue;
        }
        else
        {
            continue;
        }

        // A compare looks at no more than the first two operands; later ones only have their
        // status stored.
        if (i < 2)
        {
            if (!strings)
            {
                if (literal.GetType() == LITERAL_ASCII)
                    compareValue[i] = SwapValueBySize(value, literal.GetSize());
                else if (literal.GetSize() == OPSIZE_WORD && defaultType == eSIGZel_LITERAL_SIGNED)
                    compareValue[i] = ZelSignExtend16(value);
                else
                    compareValue[i] = value;
                compareType[i] = static_cast<LITERAL_TYPE>(defaultType);
            }
            else if (haveString)
            {
                // For strings the value is the length, with its bytes swapped by size: a word of
                // 0x0500 means 5 bytes.
                compareValue[i] = SwapValueBySize(value, literal.GetSize());
                // The string's length comes from the controller: only the bytes that are there.
                string.resize(std::min<std::size_t>(string.size(), compareValue[i]));
                compareString[i] = std::move(string);
            }
            if (i == 0)
            {
                // Contact types 0 and 1 pass power when the value is not 0, type 4 when it is 0.
                // Other types leave ENO as it was.
                const int contact = ContactType();
                if (contact == 0 || contact == 1)
                    SetENO(value != 0 ? 1 : 0);
                else if (contact == 4)
                    SetENO(value == 0 ? 1 : 0);
            }
        }
        // Comes after the compare values are taken, since it may change the type of the literal
        // that the code above still reads.
        ReadOperandStatus(i, *pOperand, value, literal);
    }
    int category = 0;
    Check(signature->GetInstructionCategory(&category));
    // Other instructions keep the ENO that their contact type gave them; for a compare it is set
    // from both operands below.
    if (category != eSIGZel_INSTR_CATEGORY_COMPARE)
        return;
    if (IsInstructionType(0))
        SetENO(CompareStringOperands(compareString[0], compareString[1], compareValue[0], compareValue[1]));
    else
        SetENO(CompareLiteralOperands(compareValue[0], compareValue[1], compareType[0], compareType[1]));
}

namespace
{
// A timer or counter of the instruction, read by address, whose value the record does not carry.
bool IsUnrecorded(PdBaseOperand& operand, ADDRESS_STRUCT& address)
{
    // The order of the tests matters: ResolveAddress fills in the address that the tests after it
    // read.
    return !operand.GetReturned() && PdMacroOperand::ResolveAddress(&operand.GetCore(), address) &&
           IsRequested(address) && (address.m_eArea & (AREA_T | AREA_C)) != 0;
}
} // namespace

// Asks for the timers and counters that are still without a returned value. StoreUnrecordedStatus
// picks its operands by the same test, so the two work as a pair.
void PdInstruction::GetUnrecordedRequests(PdEosTree& requests)
{
    for (int i = 0; i < GetNumOperands(); ++i)
    {
        PdBaseOperand* pOperand = ModelOperand(*this, i);
        ADDRESS_STRUCT address;
        if (pOperand != nullptr && IsUnrecorded(*pOperand, address))
            requests.SetAt(address, EOS_STATUS_DATA());
    }
}

// Stores what was read for GetUnrecordedRequests. It sets operand values and force flags only, and
// leaves ENO alone.
void PdInstruction::StoreUnrecordedStatus(const PdForcedTree& forced, const PdEosTree& data)
{
    CComPtr<ISigZelSignature> signature;
    if (FAILED(GetSig(signature)) || !signature)
        return;
    for (int i = 0; i < GetNumOperands(); ++i)
    {
        PdBaseOperand* pOperand = ModelOperand(*this, i);
        ADDRESS_STRUCT address;
        if (pOperand == nullptr || !IsUnrecorded(*pOperand, address))
            continue;
        const auto* pNode = data.FindNode(address);
        // An address without data leaves its operand as it is; here no value is passed on from the
        // operand before.
        if (pNode == nullptr)
            continue;
        CComPtr<ISigZelParameter> parameter = Parameter(signature, i);
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_BOOL;
        Check(signature->GetParameterDefStatusType(i, &defaultType));
        CBaseOperand& core = pOperand->GetCore();
        BOOL timerCounter = FALSE;
        const OPERAND_SIZE size = DetermineLiteralSize(parameter, &core, timerCounter);
        PdLiteralOperand literal;
        literal.SetSize(size == OPSIZE_UNDEFINED ? address.m_eSize : size);
        BYTE extra = 0;
        DWORD value = PdEosStatBase::UnpackStatusData(pNode->value, address, extra);
        // A timer's or counter's bit parameter shows the element's bit, the others its value.
        if (timerCounter && defaultType == eSIGZel_LITERAL_BOOL)
            value = extra;
        core.SetFlags((core.GetFlags() & ~FORCED_MASK) | ForcedBits(PdStatBase::GetForcedEffect(forced, address)));
        ReadOperandStatus(i, *pOperand, value, literal);
    }
}

// Writes the value into the literal and hands that to the operand. Operands that do not resolve to
// an address are left alone, as are all operands of an instruction of type 0. The caller must have
// set the literal's size.
void PdInstruction::ReadOperandStatus(int index, PdBaseOperand& operand, DWORD value, PdLiteralOperand& literal)
{
    if (IsInstructionType(0))
        return;
    CComPtr<ISigZelSignature> signature;
    Check(GetSig(signature));
    if (!signature)
        THROW_STATUS(E_POINTER);
    eSIGZel_LITERAL_TYPE type = eSIGZel_LITERAL_NO_FORMAT;
    if (FAILED(signature->GetParameterDefStatusType(index, &type)))
        return;
    ADDRESS_STRUCT address;
    if (!PdMacroOperand::ResolveAddress(&operand.GetCore(), address))
        return;
    // The literal has to be filled before the operand receives it on the next line.
    FetchandStoreStatus(value, literal, static_cast<LITERAL_TYPE>(type));
    operand.SetOperandPtr(&literal);
}

// Cuts the value to the literal's size and gives it the sign its type asks for: a word of 0xFFFE
// becomes -2 when signed and 65534 otherwise. A literal of any other size stays unchanged.
void PdInstruction::FetchandStoreStatus(DWORD value, PdLiteralOperand& literal, LITERAL_TYPE type)
{
    // With the size flag the value also sets the literal's type and size; a real keeps the
    // type it was given and takes the value's bits.
    switch (literal.GetSize())
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        literal.SetType(type);
        if (type == LITERAL_SIGNED)
            literal.SetValue(static_cast<char>(value & 0xFF), 1);
        else
            literal.SetValue(static_cast<BYTE>(value & 0xFF), 1);
        break;
    case OPSIZE_WORD:
        literal.SetType(type);
        if (type == LITERAL_SIGNED)
            literal.SetValue(static_cast<SHORT>(value & 0xFFFF), 1);
        else
            literal.SetValue(static_cast<WORD>(value & 0xFFFF), type == LITERAL_REAL ? 0 : 1);
        break;
    case OPSIZE_DWORD:
        literal.SetType(type);
        literal.SetValue(value, type == LITERAL_REAL ? 0 : 1);
        break;
    default:
        break;
    }
}

// Operands of different types give 0 whatever the relation, even for NotEqual.
int PdInstruction::CompareLiteralOperands(DWORD value1, DWORD value2, LITERAL_TYPE type1, LITERAL_TYPE type2) const
{
    if (type1 != type2)
        return 0;
    const Relation relation = RelationOf(GetID());
    switch (type1)
    {
    case LITERAL_UNSIGNED:
    case LITERAL_SIGNED:
        return Compare(relation, static_cast<LONG>(value1), static_cast<LONG>(value2));
    case LITERAL_REAL:
        // Reads the bits as a float without converting the number: 0x3F800000 is compared as 1.0.
        return Compare(relation, std::bit_cast<float>(static_cast<std::uint32_t>(value1)),
                       std::bit_cast<float>(static_cast<std::uint32_t>(value2)));
    default:
        // Types without a numeric compare are treated as two zeros, so the result depends on the
        // relation alone.
        return Compare(relation, LONG{0}, LONG{0});
    }
}

int PdInstruction::CompareStringOperands(const std::vector<BYTE>& string1, const std::vector<BYTE>& string2,
                                         DWORD length1, DWORD length2) const
{
    const WORD id = GetID();
    // Equal needs the same length above 0 and that many bytes present on both sides. The size
    // tests come before std::equal, which would otherwise read past the end. Two empty strings or
    // missing bytes thus count as not equal, and ids 645 to 647 then give 1.
    const bool equal = length1 == length2 && length1 > 0 && string1.size() >= length1 && string2.size() >= length2 &&
                       std::equal(string1.begin(), string1.begin() + length1, string2.begin());
    if (InRange(id, 642, 644))
        return equal ? 1 : 0;
    if (InRange(id, 645, 647))
        return equal ? 0 : 1;
    return 0;
}

// Reverses the bytes within the size: the word 0x1234 becomes 0x3412, and the double word
// 0x12345678 becomes 0x78563412. For a word the upper 16 bits are dropped; other sizes come back
// unchanged.
DWORD PdInstruction::SwapValueBySize(DWORD value, OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_WORD:
        return ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
    case OPSIZE_DWORD:
        return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
    default:
        return value;
    }
}
