// Encoding one instruction into the controller's instruction bytes (compile formats A to J).
//
// Every writer either appends bytes that decode back to the same instruction or fails with
// E_FAIL: an operand that a format cannot express is never left out silently.
#include "Ifaceset/codec/CInstruction.h"

#include <Signserver/SigZelInterfaces.h>

#include <memory>
#include <optional>
#include <vector>

// Where the encoder's bytes go: appended to an array, or only counted when the size is all
// that is wanted (no array grown and freed for it).
class CInstructionBytes
{
public:
    explicit CInstructionBytes(CByteArray* pBytes) : m_pBytes(pBytes) {}

    void Put(BYTE value)
    {
        if (m_pBytes != nullptr)
            m_pBytes->Add(value);
        ++m_nCount;
    }
    int Count() const { return m_nCount; }

private:
    CByteArray* m_pBytes;
    int m_nCount = 0;
};

namespace
{

// The encoders adjust a copy of the instruction's operands. The copies are lists kept per
// thread (one per nesting depth), emptied after use with their storage kept, so that
// encoding a program does not make and drop a list for every instruction.
class ScratchOperands
{
public:
    explicit ScratchOperands(const COperandList& source)
    {
        if (t_nDepth < kKept)
        {
            m_pList = &Kept()[t_nDepth];
            ++t_nDepth;
            m_bKept = true;
            try
            {
                *m_pList = source;
            }
            catch (...)
            {
                m_pList->Empty();
                --t_nDepth;
                throw;
            }
        }
        else
        {
            m_pOwn = std::make_unique<COperandList>(source);
            m_pList = m_pOwn.get();
        }
    }
    ScratchOperands(const ScratchOperands&) = delete;
    ScratchOperands& operator=(const ScratchOperands&) = delete;
    ~ScratchOperands()
    {
        if (!m_bKept)
            return;
        m_pList->Empty();
        --t_nDepth;
    }

    COperandList& operator*() const { return *m_pList; }
    COperandList* operator->() const { return m_pList; }

private:
    static constexpr int kKept = 4;
    static COperandList* Kept()
    {
        thread_local COperandList lists[kKept];
        return lists;
    }
    static thread_local int t_nDepth;

    COperandList* m_pList = nullptr;
    std::unique_ptr<COperandList> m_pOwn;
    bool m_bKept = false;
};

thread_local int ScratchOperands::t_nDepth = 0;

// The server's answers about one kind of instruction, kept by a CodeLookupScope.
struct KnownCode
{
    // Held, so that no other server takes its place at the same address while it is kept.
    CComPtr<ISigZelServer> m_pServer;
    int m_nId;
    int m_nSubId;
    int m_nOperands;
    int m_nOpcode;
    eSIGZel_COMPILE_FORMAT m_eFormat;
    CComPtr<ISigZelSignature> m_Signature;
};

class KnownCodes
{
public:
    const KnownCode* Find(const ISigZelServer* pServer, int id, int subId, int operands) const
    {
        for (const KnownCode& known : m_aKnown)
        {
            if (known.m_nId == id && known.m_nSubId == subId && known.m_nOperands == operands &&
                known.m_pServer.p == pServer)
                return &known;
        }
        return nullptr;
    }
    void Keep(KnownCode known)
    {
        if (m_aKnown.size() < kKept)
            m_aKnown.push_back(std::move(known));
    }
    // The signatures are let go; the storage stays for the next scope.
    void Forget() noexcept { m_aKnown.clear(); }

private:
    static constexpr size_t kKept = 32;
    std::vector<KnownCode> m_aKnown;
};

// The answers of the thread's outermost CodeLookupScope, null outside one.
thread_local KnownCodes* t_pKnownCodes = nullptr;

KnownCodes& ThreadKnownCodes()
{
    thread_local KnownCodes codes;
    return codes;
}

constexpr DWORD kNoCode = 0xFFFFFFFF;
constexpr WORD kIdParameterCall = 810;

void PutByte(CInstructionBytes& bytes, DWORD value)
{
    bytes.Put(static_cast<BYTE>(value & 0xFF));
}

void PutBig16(CInstructionBytes& bytes, DWORD value)
{
    PutByte(bytes, value >> 8);
    PutByte(bytes, value);
}

void PutBig32(CInstructionBytes& bytes, DWORD value)
{
    PutByte(bytes, value >> 24);
    PutByte(bytes, value >> 16);
    PutByte(bytes, value >> 8);
    PutByte(bytes, value);
}

// The four-byte address form: 0xF0 with the bit number and the area code's fifth bit, the
// code's low four bits over the offset's bits 16 to 19, then the offset's low 16 bits.
void PutFourByteAddress(CInstructionBytes& bytes, DWORD code, DWORD offset, DWORD bit)
{
    PutByte(bytes, 0xF0 + bit * 2 + ((code >> 4) & 1));
    PutByte(bytes, ((code & 0xF) << 4) | ((offset >> 16) & 0xF));
    PutBig16(bytes, offset);
}

const CLiteralOperand* AsLiteral(const CBaseOperand* pOperand)
{
    return pOperand != nullptr && pOperand->GetOperandType() == OPERAND_LITERAL
               ? static_cast<const CLiteralOperand*>(pOperand)
               : nullptr;
}

const CAddressOperand* AsAddress(const CBaseOperand* pOperand)
{
    return pOperand != nullptr && pOperand->GetOperandType() == OPERAND_ADDRESS
               ? static_cast<const CAddressOperand*>(pOperand)
               : nullptr;
}

bool IsAccumulator(const CAddressOperand& address)
{
    return (address.GetMemoryArea() & AREA_AC) != 0;
}

// Opcodes written as one byte after which the decoder asks the server for the format.
bool IsPlainOneByteOpcode(int opcode)
{
    return opcode >= 0x90 && opcode <= 0xFF && opcode != 0xFE;
}

// A literal that formats F, G and H carry as its value: neither a real nor a string. (The
// decoder gives every value back as an unsigned literal.)
bool IsPlainInteger(const CLiteralOperand& literal)
{
    const LITERAL_TYPE type = literal.GetType();
    return type != LITERAL_REAL && type != LITERAL_STRING;
}

// An integer literal whose value its bytes hold: a signed value in the signed range of its
// size, any other in the unsigned range. The parameter's size, which the literal takes before
// encoding, may be smaller than the value needs; the bytes would then read back as another
// number.
bool ValueFitsItsBytes(const CLiteralOperand& literal)
{
    const LITERAL_TYPE type = literal.GetType();
    if (type == LITERAL_REAL || type == LITERAL_STRING)
        return true;
    const DWORD value = literal.GetLiteral().m_Data.m_ulValue;
    const LONG signedValue = static_cast<LONG>(value);
    // Hexadecimal values may stand sign-extended from their size, as the display keeps them.
    const bool signedRange = type == LITERAL_SIGNED;
    const bool eitherRange = type == LITERAL_HEX;
    switch (literal.GetSize())
    {
    case OPSIZE_BYTE:
        if (signedValue >= -128 && signedValue <= 127 && (signedRange || eitherRange || value <= 0xFF))
            return true;
        return !signedRange && value <= 0xFF;
    case OPSIZE_WORD:
        if (signedValue >= -32768 && signedValue <= 32767 && (signedRange || eitherRange || value <= 0xFFFF))
            return true;
        return !signedRange && value <= 0xFFFF;
    default:
        return true;
    }
}

// Opcodes written as 0xFE and a second byte.
bool IsTwoByteOpcode(int opcode)
{
    return (opcode & 0xFF00) == 0xFE00;
}

// A literal whose bytes follow its size: byte, word or double word; reals always take four
// bytes and strings their length.
bool HasSizedBytes(const CLiteralOperand& literal)
{
    const OPERAND_SIZE size = literal.GetSize();
    return size == OPSIZE_BYTE || size == OPSIZE_WORD || size == OPSIZE_DWORD;
}

DWORD SizeBits(LONG size)
{
    switch (size)
    {
    case OPSIZE_BYTE:
        return 0x0080;
    case OPSIZE_WORD:
        return 0x0100;
    case OPSIZE_DWORD:
        return 0x0180;
    default:
        return 0;
    }
}

// The number of the accumulator, or -1 for an offset beyond AC3.
int AccumulatorNumber(const CAddressOperand& address)
{
    const DWORD number = address.GetOffset();
    return number <= 3 ? static_cast<int>(number) : -1;
}

// The descriptor nibble of an operand in formats D and I; false when the format cannot
// express the operand.
bool DescriptorNibble(const CBaseOperand* pOperand, bool formatI, int& nibble)
{
    if (const CLiteralOperand* pLiteral = AsLiteral(pOperand))
    {
        const LITERAL_TYPE type = pLiteral->GetType();
        // A string constant is an integer-kind nibble followed by its length and characters;
        // the decoder reads it so for a string parameter (see FormatDI).
        if (type == LITERAL_STRING)
        {
            nibble = 0x4;
            return true;
        }
        if (type == LITERAL_REAL)
        {
            // Only format I has a nibble for a real; format D would write its bits as an
            // integer that reads back as another value.
            if (!formatI)
                return false;
            nibble = 0x7;
            return true;
        }
        if (!HasSizedBytes(*pLiteral))
            return false;
        nibble = type == LITERAL_HEX ? 0x5 : type == LITERAL_ASCII ? 0x6 : 0x4;
        return true;
    }
    const CAddressOperand* pAddress = AsAddress(pOperand);
    if (pAddress == nullptr)
        return false;
    switch (pAddress->GetAddressingMode())
    {
    case ADDR_ADDRESSOF:
        if (formatI)
            return false;
        nibble = 0x7;
        return true;
    case ADDR_INDIRECT:
        if (IsAccumulator(*pAddress))
        {
            const int number = AccumulatorNumber(*pAddress);
            if (number < 1)
                return false;
            nibble = 0x8 + number;
            return true;
        }
        nibble = 0x8;
        return true;
    case ADDR_DIRECT:
        if (IsAccumulator(*pAddress))
        {
            const int number = AccumulatorNumber(*pAddress);
            if (number < 0)
                return false;
            nibble = 0xC + number;
            return true;
        }
        nibble = 0x0;
        return true;
    default:
        return false;
    }
}

// The descriptor byte of an operand in format E; false when the format cannot express it.
bool DescriptorByte(const CBaseOperand* pOperand, DWORD& descriptor)
{
    if (const CLiteralOperand* pLiteral = AsLiteral(pOperand))
    {
        const LITERAL_TYPE type = pLiteral->GetType();
        if (type == LITERAL_STRING || (type != LITERAL_REAL && !HasSizedBytes(*pLiteral)))
            return false;
        descriptor = 0x40;
        if (type == LITERAL_HEX)
            descriptor += 0x10;
        else if (type == LITERAL_ASCII)
            descriptor += 0x20;
        else if (type == LITERAL_REAL)
            descriptor += 0x30;
        const OPERAND_SIZE size = pLiteral->GetSize();
        descriptor += size == OPSIZE_BYTE ? 0x00 : size == OPSIZE_WORD ? 0x04 : 0x08;
        return true;
    }
    const CAddressOperand* pAddress = AsAddress(pOperand);
    if (pAddress == nullptr)
        return false;
    if (pAddress->GetAddressingMode() == ADDR_DIRECT)
    {
        if (IsAccumulator(*pAddress))
        {
            const int number = AccumulatorNumber(*pAddress);
            if (number < 0)
                return false;
            descriptor = 0xC0 + 0x10 * static_cast<DWORD>(number);
            return true;
        }
        descriptor = pAddress->GetSize() == OPSIZE_BIT ? 0x01 : 0x00;
        return true;
    }
    if (pAddress->GetAddressingMode() == ADDR_INDIRECT)
    {
        if (IsAccumulator(*pAddress))
        {
            const int number = AccumulatorNumber(*pAddress);
            if (number < 1)
                return false;
            descriptor = 0x80 + 0x10 * static_cast<DWORD>(number);
            return true;
        }
        descriptor = 0x80;
        return true;
    }
    // An address-of operand has no descriptor in this format.
    return false;
}

// A single direct bit address that the adjustment to the controller's form leaves as it is:
// no timer or counter (whose numbers it rescales) and none of the instructions whose
// operands it rewrites (the timer and counter boxes, ATCH, the call). Such an operand is
// encoded from the instruction itself, without a scratch copy of its list.
bool EncodesUnadjusted(WORD id, const CAddressOperand& address)
{
    const bool rewritten =
        (id >= 700 && id <= 702) || (id >= 855 && id <= 857) || id == 755 || id == CInstruction::ID_CALL;
    return !rewritten && (address.GetMemoryArea() & (AREA_T | AREA_C)) == 0;
}

} // namespace

DWORD CInstruction::FormatMemoryArea(const CAddressOperand& operand) const
{
    const bool bit = operand.GetSize() == OPSIZE_BIT;
    DWORD code = kNoCode;
    switch (static_cast<DWORD>(operand.GetMemoryArea()))
    {
    case AREA_I:
        code = 0;
        break;
    case AREA_Q:
        code = 1;
        break;
    case AREA_M:
        code = 2;
        break;
    case AREA_S:
        code = 3;
        break;
    case AREA_SM:
        code = 4;
        break;
    case AREA_T:
        code = bit ? 5 : 9;
        break;
    case AREA_C:
        code = bit ? 6 : 10;
        break;
    case AREA_V:
        code = 8;
        break;
    case AREA_HC:
        code = 11;
        break;
    case AREA_AI:
        code = 12;
        break;
    case AREA_AQ:
        code = 13;
        break;
    case AREA_L:
    case AREA_L | AREA_CONSTANT:
        code = 14;
        break;
    default:
        break;
    }
    const WORD id = GetID();
    if ((id == 534 || id == 536 || id == 832) && (code == 9 || code == 10))
        code -= 4;
    return code;
}

void CInstruction::Format32BitOperand(CInstructionBytes& bytes, DWORD code, DWORD offset, DWORD bit) const
{
    PutByte(bytes, 0xF1 + (bit & 7) * 2);
    PutByte(bytes, 0xC0);
    PutByte(bytes, code & 0x1F);
    PutBig32(bytes, offset);
}

LONG CInstruction::FormatOperand(const CBaseOperand* pOperand, CInstructionBytes& bytes) const
{
    if (const CLiteralOperand* pLiteral = AsLiteral(pOperand))
    {
        if (!ValueFitsItsBytes(*pLiteral))
            return E_FAIL;
        const DWORD value = pLiteral->GetLiteral().m_Data.m_ulValue;
        const OPERAND_SIZE size = pLiteral->GetSize();
        switch (pLiteral->GetType())
        {
        case LITERAL_REAL:
            PutBig32(bytes, value);
            return 0;
        case LITERAL_STRING:
        {
            const CString& text = pLiteral->GetLiteral().m_Data.m_strText;
            if (text.GetLength() > 255)
                return E_FAIL;
            PutByte(bytes, static_cast<DWORD>(text.GetLength()));
            for (int i = 0; i < text.GetLength(); ++i)
                PutByte(bytes, static_cast<BYTE>(text.GetAt(i)));
            return 0;
        }
        case LITERAL_ASCII:
            // Characters in text order: the lowest byte first.
            PutByte(bytes, value);
            if (size == OPSIZE_BYTE)
                return 0;
            PutByte(bytes, value >> 8);
            if (size == OPSIZE_WORD)
                return 0;
            PutByte(bytes, value >> 16);
            PutByte(bytes, value >> 24);
            return 0;
        default:
            if (size == OPSIZE_BYTE)
                PutByte(bytes, value);
            else if (size == OPSIZE_WORD)
                PutBig16(bytes, value);
            else
                PutBig32(bytes, value);
            return 0;
        }
    }

    const CAddressOperand* pAddress = AsAddress(pOperand);
    if (pAddress == nullptr)
        return E_FAIL;
    const ADDRESSING_MODE mode = pAddress->GetAddressingMode();
    // Accumulators travel in the descriptors; the formats check that they can.
    if (IsAccumulator(*pAddress) && (mode == ADDR_DIRECT || mode == ADDR_INDIRECT))
        return 0;
    const DWORD code = FormatMemoryArea(*pAddress);
    if (code == kNoCode)
        return E_FAIL;
    const DWORD byteOffset = pAddress->GetByteOffset();
    // Word timers and counters count two bytes per element, high-speed counters four.
    DWORD scale = 1;
    if (code == 9 || code == 10)
        scale = 2;
    else if (code == 11)
        scale = 4;
    if (byteOffset > 0xFFFFFFFF / scale)
        return E_FAIL;
    const DWORD offset = byteOffset * scale;

    if (mode == ADDR_ADDRESSOF)
    {
        if (offset > 0xFFFFFF)
            return E_FAIL;
        PutByte(bytes, code & 0x1F);
        PutByte(bytes, offset >> 16);
        PutBig16(bytes, offset);
        return 0;
    }
    if (mode == ADDR_INDIRECT)
    {
        if (code != 8 && code != 14)
            return E_FAIL;
        if (offset < 4096)
        {
            PutBig16(bytes, code * 4096 + offset);
            return 0;
        }
        if (offset > 0xFFFFF)
            return E_FAIL;
        PutFourByteAddress(bytes, code, offset, 0);
        return 0;
    }
    if (mode != ADDR_DIRECT)
        return E_FAIL;

    if (pAddress->GetSize() == OPSIZE_BIT)
    {
        DWORD bit = 0;
        DWORD field = 0;
        if (code == 5 || code == 6)
        {
            // Bit timers and counters: the byte offset holds the number, which the decoder
            // reads back as 16 bits.
            if (offset > 0xFFFF)
                return E_FAIL;
            bit = offset & 7;
            field = offset / 8;
        }
        else
        {
            bit = pAddress->GetBitOffset();
            field = offset;
        }
        if (code < 16 && field < 512)
        {
            PutByte(bytes, code * 16 + bit * 2 + ((field >> 8) & 1));
            PutByte(bytes, field);
        }
        else if (field <= 0xFFFFF)
        {
            PutFourByteAddress(bytes, code, field, bit);
        }
        else
        {
            Format32BitOperand(bytes, code, field, bit);
        }
        return 0;
    }
    if (code <= 15 && offset <= 4095)
    {
        PutBig16(bytes, code * 4096 + offset);
    }
    else if (offset >= 0x100000)
    {
        Format32BitOperand(bytes, code, offset, 0);
    }
    else
    {
        PutFourByteAddress(bytes, code, offset, 0);
    }
    return 0;
}

LONG CInstruction::GenerateOpCodes(CByteArray& bytes, CEdgeTable& edges) const
{
    // A failing writer leaves the bytes as they were.
    const int oldSize = bytes.GetSize();
    CInstructionBytes out(&bytes);
    if (GenerateOpCodes(out, edges) == 0)
        return 0;
    bytes.SetSize(oldSize);
    return E_FAIL;
}

LONG CInstruction::MeasureCode(CEdgeTable& edges, int& size) const
{
    CInstructionBytes out(nullptr);
    const LONG status = GenerateOpCodes(out, edges);
    size = status == 0 ? out.Count() : 0;
    return status;
}

CInstruction::CodeLookupScope::CodeLookupScope()
{
    if (t_pKnownCodes != nullptr)
        return;
    t_pKnownCodes = &ThreadKnownCodes();
    m_bOwner = true;
}

void CInstruction::CodeLookupScope::ForgetKnown() noexcept
{
    if (t_pKnownCodes != nullptr)
        t_pKnownCodes->Forget();
}

CInstruction::CodeLookupScope::~CodeLookupScope()
{
    if (!m_bOwner)
        return;
    t_pKnownCodes->Forget();
    t_pKnownCodes = nullptr;
}

LONG CInstruction::GenerateOpCodes(CInstructionBytes& bytes, CEdgeTable& edges) const
{
    ISigZelServer* pServer = GetSigServer().p;
    if (pServer == nullptr || m_pOperands == nullptr)
        return E_FAIL;
    const int id = GetID();
    const int subId = GetSubID();
    const int operands = GetNumOperands();
    int opcode = 0;
    eSIGZel_COMPILE_FORMAT format = eSIGZel_COMPILE_FORMAT_NONE;
    ISigZelSignature* signature = nullptr;
    CComPtr<ISigZelSignature> asked;
    KnownCodes* const pKnownCodes = t_pKnownCodes;
    if (const KnownCode* pKnown = pKnownCodes != nullptr ? pKnownCodes->Find(pServer, id, subId, operands) : nullptr)
    {
        opcode = pKnown->m_nOpcode;
        format = pKnown->m_eFormat;
        signature = pKnown->m_Signature;
    }
    else
    {
        if (FAILED(pServer->GetOpCode(id, subId, operands, &opcode)))
            return E_FAIL;
        if (FAILED(pServer->GetSignature(id, subId, &asked)) || asked == nullptr ||
            FAILED(pServer->GetCompileFormat(opcode, &format)))
            return E_FAIL;
        signature = asked;
        if (pKnownCodes != nullptr)
            pKnownCodes->Keep({pServer, id, subId, operands, opcode, format, asked});
    }

    LONG status = E_FAIL;
    switch (format)
    {
    case eSIGZel_COMPILE_FORMAT_A:
        status = FormatA(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_B:
        status = FormatB(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_C:
        status = FormatC(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_D:
        status = FormatD(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_E:
        status = FormatE(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_F:
        status = FormatF(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_G:
        status = FormatG(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_H:
        status = FormatH(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_I:
        status = FormatI(bytes, edges, opcode, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_J:
        status = FormatJ(bytes, edges, opcode, signature);
        break;
    default:
        // An instruction without a byte form would vanish from the program.
        break;
    }
    return status == 0 ? 0 : E_FAIL;
}

LONG CInstruction::FormatA(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    const CAddressOperand* pAddress = m_pOperands->GetSize() == 1 ? AsAddress(m_pOperands->GetAt(0)) : nullptr;
    std::optional<ScratchOperands> scratch;
    if (pAddress == nullptr || !EncodesUnadjusted(GetID(), *pAddress))
    {
        scratch.emplace(*m_pOperands);
        COperandList& operands = **scratch;
        AdjustOperandsForPLC(operands, pSignature);
        pAddress = operands.GetSize() == 1 ? AsAddress(operands.GetAt(0)) : nullptr;
    }
    if (pAddress == nullptr || pAddress->GetAddressingMode() != ADDR_DIRECT || pAddress->GetSize() != OPSIZE_BIT ||
        opcode < 0 || opcode > 7)
        return E_FAIL;
    const DWORD code = FormatMemoryArea(*pAddress);
    DWORD field = 0;
    DWORD bit = 0;
    if (code == 5 || code == 6)
    {
        const DWORD number = pAddress->GetByteOffset();
        field = number / 8;
        bit = number % 8;
    }
    else
    {
        field = pAddress->GetByteOffset();
        bit = pAddress->GetBitOffset();
    }
    // Bytes from 64 on and areas without a code of 0 to 6 need the longer form.
    if (field >= 64 || code > 7)
        return FormatB(bytes, edges, opcode, pSignature);
    PutBig16(bytes, (static_cast<DWORD>(opcode) % 8) * 4096 + (code % 8) * 512 + (bit % 8) * 64 + field % 64);
    return 0;
}

LONG CInstruction::FormatB(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    // Opcodes 0 to 6 take the bit 0x80; 0x87 to 0x8F and the one-byte opcodes from 0x90 on
    // (whose format the decoder asks the server for) have it already. Any other opcode would
    // read back as a different instruction.
    DWORD first = 0;
    if (opcode >= 0 && opcode <= 6)
        first = 0x80 + static_cast<DWORD>(opcode);
    else if ((opcode >= 0x87 && opcode <= 0x8F) || IsPlainOneByteOpcode(opcode))
        first = static_cast<DWORD>(opcode);
    else
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    const CAddressOperand* pAddress = AsAddress(operands.GetAt(0));
    if (operands.GetSize() != 1 || pAddress == nullptr || pAddress->GetAddressingMode() != ADDR_DIRECT ||
        pAddress->GetSize() != OPSIZE_BIT || IsAccumulator(*pAddress))
        return E_FAIL;
    PutByte(bytes, first);
    return FormatOperand(pAddress, bytes);
}

LONG CInstruction::FormatC(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    ISigZelServer* pServer = GetSigServer().p;
    if (!IsPlainOneByteOpcode(opcode) || pServer == nullptr || pSignature == nullptr)
        return E_FAIL;
    int runModeEdit = 0;
    int edgeBit = 0;
    int parameters = 0;
    if (FAILED(pServer->GetRunModeEditMode(&runModeEdit)) || FAILED(pSignature->GetRunModeEdgeBit(&edgeBit)) ||
        FAILED(pSignature->GetParameterCount(&parameters)))
        return E_FAIL;
    // An instruction without operands (the logic stack's) has nothing to adjust.
    std::optional<ScratchOperands> scratch;
    const COperandList* pOperands = m_pOperands;
    if (m_pOperands->GetSize() != 0)
    {
        scratch.emplace(*m_pOperands);
        AdjustOperandsForPLC(**scratch, pSignature);
        pOperands = &**scratch;
    }
    const COperandList& operands = *pOperands;
    const int count = operands.GetSize();
    // The bytes carry no operand. Only the edge numbers of an edge instruction may be left out:
    // they are given anew at every compile, and in an edit in RUN mode they travel in the
    // edge table. Any other operand would be lost.
    if (count != 0 && (edgeBit == 0 || count != parameters))
        return E_FAIL;
    const bool pushEdges = runModeEdit != 0 && edgeBit != 0;
    // The decoder takes one edge number per parameter from the table.
    if (pushEdges && count != parameters)
        return E_FAIL;
    PutByte(bytes, static_cast<DWORD>(opcode) | 0x80);
    if (!pushEdges)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const CLiteralOperand* pEdge = AsLiteral(operands.GetAt(static_cast<WORD>(i)));
        if (pEdge == nullptr || pEdge->GetLiteral().m_Data.m_ulValue > 0xFF)
            return E_FAIL;
        edges.PushUsage(static_cast<WORD>(pEdge->GetLiteral().m_Data.m_ulValue));
    }
    return 0;
}

LONG CInstruction::FormatD(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    if (!IsPlainOneByteOpcode(opcode))
        return E_FAIL;
    return FormatDI(bytes, opcode, pSignature, false);
}

LONG CInstruction::FormatI(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    if (!IsTwoByteOpcode(opcode))
        return E_FAIL;
    return FormatDI(bytes, opcode, pSignature, true);
}

LONG CInstruction::FormatDI(CInstructionBytes& bytes, int opcode, ISigZelSignature* pSignature, bool formatI) const
{
    if (pSignature == nullptr)
        return E_FAIL;
    int parameters = 0;
    if (FAILED(pSignature->GetParameterCount(&parameters)))
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    // The decoder reads a second operand exactly when the signature has two parameters.
    const int expected = parameters == 2 ? 2 : 1;
    if (operands.GetSize() != expected)
        return E_FAIL;
    const CBaseOperand* pFirst = operands.GetAt(0);
    const CBaseOperand* pSecond = expected == 2 ? operands.GetAt(1) : nullptr;
    // A string constant reads back as one only where the parameter holds a string; anywhere
    // else its bytes would read as an integer of the parameter's size.
    for (int i = 0; i < expected; ++i)
    {
        const CLiteralOperand* pLiteral = AsLiteral(i == 0 ? pFirst : pSecond);
        if (pLiteral == nullptr || pLiteral->GetType() != LITERAL_STRING)
            continue;
        int size = 0;
        if (FAILED(pSignature->GetParameterSize(i, &size)) || size != OPSIZE_STRING)
            return E_FAIL;
    }
    int high = 0;
    int low = 0xC;
    if (!DescriptorNibble(pFirst, formatI, high) || (expected == 2 && !DescriptorNibble(pSecond, formatI, low)))
        return E_FAIL;
    if (formatI)
        PutByte(bytes, 0xFE);
    PutByte(bytes, static_cast<DWORD>(opcode));
    PutByte(bytes, static_cast<DWORD>(high << 4 | low));
    if (FormatOperand(pFirst, bytes) != 0)
        return E_FAIL;
    if (pSecond != nullptr && FormatOperand(pSecond, bytes) != 0)
        return E_FAIL;
    return 0;
}

LONG CInstruction::FormatE(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    if (!IsTwoByteOpcode(opcode) || pSignature == nullptr)
        return E_FAIL;
    int parameters = 0;
    if (FAILED(pSignature->GetParameterCount(&parameters)))
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    // The decoder reads one operand per parameter.
    if (operands.GetSize() != parameters)
        return E_FAIL;
    PutByte(bytes, 0xFE);
    PutByte(bytes, static_cast<DWORD>(opcode));
    for (int i = 0; i < operands.GetSize(); ++i)
    {
        const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i));
        // A power-flow pin has no byte form: its slot stays empty.
        int size = 0;
        if (FAILED(pSignature->GetParameterSize(i, &size)))
            return E_FAIL;
        if (size == OPSIZE_RESERVED)
        {
            if (pOperand != nullptr)
                return E_FAIL;
            continue;
        }
        DWORD descriptor = 0;
        if (!DescriptorByte(pOperand, descriptor))
            return E_FAIL;
        PutByte(bytes, descriptor);
        if (FormatOperand(pOperand, bytes) != 0)
            return E_FAIL;
    }
    return 0;
}

LONG CInstruction::FormatF(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    return FormatOneLiteral(bytes, opcode, pSignature, 1);
}

LONG CInstruction::FormatOneLiteral(CInstructionBytes& bytes, int opcode, ISigZelSignature* pSignature, int width) const
{
    if (!IsPlainOneByteOpcode(opcode))
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    const CLiteralOperand* pLiteral = AsLiteral(operands.GetAt(0));
    if (operands.GetSize() != 1 || pLiteral == nullptr || !IsPlainInteger(*pLiteral))
        return E_FAIL;
    const DWORD value = pLiteral->GetLiteral().m_Data.m_ulValue;
    // The decoder reads an unsigned value of the width: a larger one would come back as
    // another number.
    if (width == 1 && value > 0xFF)
        return E_FAIL;
    PutByte(bytes, static_cast<DWORD>(opcode));
    if (width == 1)
        PutByte(bytes, value);
    else
        PutBig32(bytes, value);
    return 0;
}

LONG CInstruction::FormatG(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    if (!IsPlainOneByteOpcode(opcode))
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    const CBaseOperand* pOperand = operands.GetAt(0);
    if (operands.GetSize() != 1 || pOperand == nullptr)
        return E_FAIL;
    // The decoder reads an unsigned word: a literal for every instruction but the call,
    // whose number becomes the subroutine's address. Anything else would read back changed.
    DWORD value = 0x10000;
    if (const CLiteralOperand* pLiteral = AsLiteral(pOperand))
    {
        if (IsPlainInteger(*pLiteral))
            value = pLiteral->GetLiteral().m_Data.m_ulValue;
    }
    else if (const CAddressOperand* pAddress = AsAddress(pOperand))
    {
        if (GetID() == ID_CALL && pAddress->GetAddressingMode() == ADDR_DIRECT)
            value = pAddress->GetOffset();
    }
    if (value > 0xFFFF)
        return E_FAIL;
    PutByte(bytes, static_cast<DWORD>(opcode));
    PutBig16(bytes, value);
    return 0;
}

LONG CInstruction::FormatH(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    return FormatOneLiteral(bytes, opcode, pSignature, 4);
}

LONG CInstruction::FormatJ(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const
{
    if (!IsTwoByteOpcode(opcode) || pSignature == nullptr)
        return E_FAIL;
    const ScratchOperands scratch(*m_pOperands);
    COperandList& operands = *scratch;
    AdjustOperandsForPLC(operands, pSignature);
    const int count = operands.GetSize();
    if (count > 0xFF)
        return E_FAIL;
    const WORD id = GetID();
    const bool call = id == ID_CALL || id == kIdParameterCall;
    PutByte(bytes, 0xFE);
    PutByte(bytes, static_cast<DWORD>(opcode));
    PutByte(bytes, static_cast<DWORD>(count));
    int first = 0;
    if (call)
    {
        DWORD number = 0xFFFF;
        if (const CAddressOperand* pAddress = AsAddress(operands.GetAt(0)))
        {
            if (pAddress->GetOffset() > 0xFFFF)
                return E_FAIL;
            number = pAddress->GetOffset();
        }
        PutByte(bytes, 0x03);
        PutByte(bytes, 0x01);
        PutBig16(bytes, number);
        first = 1;
    }
    for (int i = first; i < count; ++i)
    {
        // A parameter that the signature cannot describe ends the encoding as a failure:
        // a shortened instruction would not decode.
        int parameterSize = 0;
        if (FAILED(pSignature->GetParameterSize(i, &parameterSize)))
            return E_FAIL;
        DWORD word = 0;
        if (call)
        {
            eSIGZel_VAR_TYPE direction = eSIGZel_VAR_VARIABLE;
            if (FAILED(pSignature->GetParameterVarType(i, &direction)))
                return E_FAIL;
            if (direction == eSIGZel_VAR_INPUT)
                word |= 0x4000;
            else if (direction == eSIGZel_VAR_IN_OUT)
                word |= 0x8000;
            else if (direction == eSIGZel_VAR_OUTPUT)
                word |= 0xC000;
        }
        const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i));
        DWORD low = 1;
        if (const CLiteralOperand* pLiteral = AsLiteral(pOperand))
        {
            const LITERAL_TYPE type = pLiteral->GetType();
            if (type == LITERAL_STRING)
            {
                // The low seven bits hold the length plus one.
                const int length = pLiteral->GetLiteral().m_Data.m_strText.GetLength();
                if (length + 1 > 0x7F)
                    return E_FAIL;
                low = static_cast<DWORD>(length + 1);
            }
            else if (type != LITERAL_REAL && !HasSizedBytes(*pLiteral))
            {
                return E_FAIL;
            }
            word |= 0x0200 | SizeBits(pLiteral->GetSize());
            if (type == LITERAL_HEX)
                word |= 0x0800;
            else if (type == LITERAL_ASCII)
                word |= 0x1000;
            else if (type == LITERAL_REAL)
                word |= 0x2000;
            else if (type == LITERAL_STRING)
                word |= 0x2800;
        }
        else if (const CAddressOperand* pAddress = AsAddress(pOperand))
        {
            switch (pAddress->GetAddressingMode())
            {
            case ADDR_DIRECT:
            {
                // A string in memory goes by its first byte, as the decoder reads it back.
                const LONG size = pAddress->GetSize() == OPSIZE_STRING ? OPSIZE_BYTE : pAddress->GetSize();
                if (size != OPSIZE_BIT && SizeBits(size) == 0)
                    return E_FAIL;
                word |= SizeBits(size);
                if (IsAccumulator(*pAddress))
                {
                    const int number = AccumulatorNumber(*pAddress);
                    if (number < 0)
                        return E_FAIL;
                    word |= 0x0600 | static_cast<DWORD>(number) << 11;
                }
                break;
            }
            case ADDR_ADDRESSOF:
                word |= 0x1B80;
                break;
            case ADDR_INDIRECT:
                word |= 0x0400 | SizeBits(parameterSize);
                if (IsAccumulator(*pAddress))
                {
                    const int number = AccumulatorNumber(*pAddress);
                    if (number < 1)
                        return E_FAIL;
                    word |= static_cast<DWORD>(number) << 11;
                }
                break;
            default:
                return E_FAIL;
            }
        }
        else
        {
            return E_FAIL;
        }
        word |= low;
        PutBig16(bytes, word);
        if (FormatOperand(pOperand, bytes) != 0)
            return E_FAIL;
    }
    return 0;
}
