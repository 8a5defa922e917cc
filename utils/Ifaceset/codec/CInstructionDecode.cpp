// Decoding one instruction from the controller's instruction bytes (compile formats A to J).
#include "Ifaceset/codec/CInstruction.h"

#include <Signserver/SigZelInterfaces.h>

#include <Ifaceset/object/Pd_ID.h>

#include <cstring>

namespace
{

DWORD ReadBig16(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 8) | p[1];
}

DWORD ReadBig32(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

// The four-byte address form: the area code's fifth bit in the first byte, its low four bits
// over the offset's bits 16 to 19 in the second, then the offset's low 16 bits.
void ReadFourByteAddress(const BYTE* p, DWORD& code, DWORD& offset)
{
    code = (static_cast<DWORD>(p[0] & 1) << 4) | (p[1] >> 4);
    offset = (static_cast<DWORD>(p[1] & 0x0F) << 16) | ReadBig16(p + 2);
}

// The address form of the program unit that a Pd_ID names.
ADDRESS_STRUCT AddressOfUnit(const Pd_ID& id)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_ulOffset = id.offset;
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        address.m_eArea = AREA_OB;
        address.m_eSize = OPSIZE_DWORD;
        break;
    case PD_IDTYPE_SBR:
        address.m_eArea = AREA_SBR;
        address.m_eSize = OPSIZE_WORD;
        break;
    case PD_IDTYPE_INT:
        address.m_eArea = AREA_INT;
        address.m_eSize = OPSIZE_BYTE;
        break;
    default:
        address.m_eArea = AREA_NONE;
        address.m_eSize = OPSIZE_UNDEFINED;
        break;
    }
    return address;
}

CAddressOperand UnitOperand(Pd_IDType type, DWORD number)
{
    const Pd_ID id(type, static_cast<WORD>(number & 0xFFFF), PD_PROT_DEFAULT, GUID_NULL);
    CAddressOperand operand(AddressOfUnit(id));
    operand.SetInitial(0);
    return operand;
}

// Undoes the scaling of word timers and counters (×2) and high-speed counters (×4).
DWORD UnscaledOffset(DWORD code, DWORD offset)
{
    if (code == 9 || code == 10)
        return offset / 2;
    if (code == 11)
        return offset / 4;
    return offset;
}

OPERAND_SIZE SizeFromBits(DWORD bits)
{
    switch (bits & 3)
    {
    case 0:
        return OPSIZE_BIT;
    case 1:
        return OPSIZE_BYTE;
    case 2:
        return OPSIZE_WORD;
    default:
        return OPSIZE_DWORD;
    }
}

// The operand that a descriptor nibble announces, before its bytes are read. The nibble
// 0x7 stands for an address-of operand in format D and for a real literal elsewhere.
struct SNibbleOperand
{
    bool literal = false;
    bool hasBytes = true;
    // False for a kind the parameter cannot hold in bytes (a hexadecimal or ASCII string).
    bool valid = true;
    CLiteralOperand lit;
    CAddressOperand addr;

    CBaseOperand* Operand() { return literal ? static_cast<CBaseOperand*>(&lit) : &addr; }
};

void PrepareFromNibble(int nibble, OPERAND_SIZE size, bool signedDefault, bool realForSeven, SNibbleOperand& out)
{
    switch (nibble)
    {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
        out.addr.SetAddressingMode(ADDR_DIRECT);
        // A string is addressed by its first byte, as the editors and format J write it.
        out.addr.SetSize(size == OPSIZE_STRING ? OPSIZE_BYTE : size);
        return;
    case 0x4:
        out.literal = true;
        // For a string parameter the constant is a string: its length byte and characters.
        if (size == OPSIZE_STRING)
        {
            out.lit.SetType(LITERAL_STRING);
            out.lit.SetSize(OPSIZE_STRING);
            return;
        }
        out.lit.SetType(signedDefault ? LITERAL_SIGNED : LITERAL_UNSIGNED);
        out.lit.SetSize(size);
        return;
    case 0x5:
        out.literal = true;
        out.valid = size != OPSIZE_STRING;
        out.lit.SetType(LITERAL_HEX);
        out.lit.SetSize(size);
        return;
    case 0x6:
        out.literal = true;
        out.valid = size != OPSIZE_STRING;
        out.lit.SetType(LITERAL_ASCII);
        out.lit.SetSize(size);
        return;
    case 0x7:
        if (realForSeven)
        {
            out.literal = true;
            out.lit.SetType(LITERAL_REAL);
            out.lit.SetSize(OPSIZE_DWORD);
            return;
        }
        out.addr.SetAddressingMode(ADDR_ADDRESSOF);
        out.addr.SetSize(OPSIZE_BYTE);
        return;
    case 0x8:
        out.addr.SetAddressingMode(ADDR_INDIRECT);
        out.addr.SetSize(OPSIZE_DWORD);
        return;
    case 0x9:
    case 0xA:
    case 0xB:
        out.hasBytes = false;
        out.addr.SetAddressingMode(ADDR_INDIRECT);
        out.addr.SetSize(OPSIZE_DWORD);
        out.addr.SetMemoryArea(AREA_AC);
        out.addr.SetOffset(static_cast<DWORD>(nibble - 0x8));
        return;
    default:
        out.hasBytes = false;
        out.addr.SetAddressingMode(ADDR_DIRECT);
        out.addr.SetSize(size);
        out.addr.SetMemoryArea(AREA_AC);
        out.addr.SetOffset(static_cast<DWORD>(nibble - 0xC));
        return;
    }
}

} // namespace

LONG CInstruction::DecodeMemoryArea(DWORD code, MEMORY_AREA_MASK& area, bool allowSM)
{
    switch (code)
    {
    case 0:
        area = AREA_I;
        return 0;
    case 1:
        area = AREA_Q;
        return 0;
    case 2:
        area = AREA_M;
        return 0;
    case 3:
        area = AREA_S;
        return 0;
    case 4:
        if (!allowSM)
            return E_FAIL;
        area = AREA_SM;
        return 0;
    case 5:
    case 9:
        area = AREA_T;
        return 0;
    case 6:
    case 10:
        area = AREA_C;
        return 0;
    case 8:
        area = AREA_V;
        return 0;
    case 11:
        area = AREA_HC;
        return 0;
    case 12:
        area = AREA_AI;
        return 0;
    case 13:
        area = AREA_AQ;
        return 0;
    case 14:
        area = AREA_L;
        return 0;
    default:
        return E_FAIL;
    }
}

OPERAND_SIZE CInstruction::SizeSigned(LONG value)
{
    if (value == 0 || value == 1)
        return OPSIZE_BIT;
    if (value >= -128 && value <= 127)
        return OPSIZE_BYTE;
    if (value < -32768 || value > 32767)
        return OPSIZE_DWORD;
    return OPSIZE_WORD;
}

OPERAND_SIZE CInstruction::SizeUnsigned(DWORD value)
{
    if (value < 2)
        return OPSIZE_BIT;
    if (value < 256)
        return OPSIZE_BYTE;
    if (value > 65535)
        return OPSIZE_DWORD;
    return OPSIZE_WORD;
}

LONG CInstruction::GenerateInstruction(SDecodeInput& in, CEdgeTable& edges)
{
    if (m_pOperands == nullptr)
        return E_FAIL;
    ISigZelServer* pServer = GetSigServer().p;
    const BYTE first = in.At(in.nPos);
    int opcode = 0;
    eSIGZel_COMPILE_FORMAT format = eSIGZel_COMPILE_FORMAT_NONE;
    bool formatKnown = true;
    if (first < 0x80)
    {
        // Format A: the byte also carries the operand, so it stays for the decoder.
        opcode = first >> 4;
        format = eSIGZel_COMPILE_FORMAT_A;
    }
    else if (first <= 0x8F)
    {
        ++in.nPos;
        opcode = first - 0x80 <= 6 ? first - 0x80 : first;
        format = eSIGZel_COMPILE_FORMAT_B;
    }
    else if (first == 0xFE)
    {
        ++in.nPos;
        if (!in.Has(in.nPos, 1) || pServer == nullptr)
            return E_FAIL;
        opcode = 0xFE00 + in.At(in.nPos);
        if (FAILED(pServer->GetCompileFormat(opcode, &format)))
            return E_FAIL;
        // Format J reads the second byte itself: it tells a subroutine call apart.
        if (format != eSIGZel_COMPILE_FORMAT_J)
            ++in.nPos;
    }
    else
    {
        ++in.nPos;
        opcode = first;
        formatKnown = false;
    }

    if (pServer == nullptr)
        return E_FAIL;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(pServer->GetInstructionSignatureByOpcode(opcode, &signature)) || signature == nullptr)
        return E_FAIL;
    if (!formatKnown && FAILED(pServer->GetCompileFormat(opcode, &format)))
        return E_FAIL;

    int id = 0;
    const HRESULT hr = signature->GetInstId(&id);
    if (FAILED(hr))
        return hr;
    SetID(static_cast<WORD>(id));

    LONG status = 0;
    switch (format)
    {
    case eSIGZel_COMPILE_FORMAT_A:
        status = DecodeA(in);
        break;
    case eSIGZel_COMPILE_FORMAT_B:
        status = DecodeB(in);
        break;
    case eSIGZel_COMPILE_FORMAT_C:
        status = DecodeC(edges, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_D:
        status = DecodeD(in, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_E:
        status = DecodeE(in, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_F:
        status = DecodeF(in);
        break;
    case eSIGZel_COMPILE_FORMAT_G:
        status = DecodeG(in);
        break;
    case eSIGZel_COMPILE_FORMAT_H:
        status = DecodeH(in);
        break;
    case eSIGZel_COMPILE_FORMAT_I:
        status = DecodeI(in, signature);
        break;
    case eSIGZel_COMPILE_FORMAT_J:
        status = DecodeJ(in, signature);
        break;
    default:
        break;
    }
    if (status != 0)
        return status;
    return AdjustOperandsForPd(*m_pOperands, signature);
}

int CInstruction::DecodeOperand(const SDecodeInput& in, int start, CBaseOperand& operand, LONG& status) const
{
    if (operand.GetOperandType() == OPERAND_LITERAL)
    {
        auto& literal = static_cast<CLiteralOperand&>(operand);
        const LITERAL_TYPE type = literal.GetType();
        const OPERAND_SIZE size = literal.GetSize();
        if (type == LITERAL_REAL)
        {
            if (!in.Has(start, 4))
            {
                status = E_FAIL;
                return start;
            }
            const DWORD bits = ReadBig32(in.pData + start);
            float real = 0.0F;
            static_assert(sizeof real == sizeof bits);
            std::memcpy(&real, &bits, sizeof real);
            literal.SetValue(real, 1);
            return start + 4;
        }
        if (type == LITERAL_STRING)
        {
            if (!in.Has(start, 1) || !in.Has(start + 1, in.At(start)))
            {
                status = E_FAIL;
                return start;
            }
            const int length = in.At(start);
            const CString text(reinterpret_cast<const char*>(in.pData + start + 1), length);
            literal.SetValue(text, 1);
            return start + 1 + length;
        }
        int count = 0;
        if (size == OPSIZE_BYTE)
            count = 1;
        else if (size == OPSIZE_WORD)
            count = 2;
        else if (size == OPSIZE_DWORD)
            count = 4;
        if (!in.Has(start, count))
        {
            status = E_FAIL;
            return start;
        }
        const BYTE* p = in.pData + start;
        if (count == 0)
        {
            literal.SetInitial(0);
            return start;
        }
        if (type == LITERAL_ASCII)
        {
            // Characters stand in text order; the first goes to the lowest byte.
            DWORD value = 0;
            for (int i = 0; i < count; ++i)
                value |= static_cast<DWORD>(p[i]) << (8 * i);
            literal.SetValue(value, 1);
            literal.SetSize(size);
            literal.SetType(LITERAL_ASCII);
            return start + count;
        }
        if (type == LITERAL_SIGNED)
        {
            if (count == 1)
                literal.SetValue(static_cast<char>(p[0]), 1);
            else if (count == 2)
                literal.SetValue(static_cast<SHORT>(ReadBig16(p)), 1);
            else
                literal.SetValue(static_cast<LONG>(ReadBig32(p)), 1);
            return start + count;
        }
        if (count == 1)
            literal.SetValue(static_cast<BYTE>(p[0]), 1);
        else if (count == 2)
            literal.SetValue(static_cast<WORD>(ReadBig16(p)), 1);
        else
            literal.SetValue(ReadBig32(p), 1);
        if (type == LITERAL_HEX)
            literal.SetType(LITERAL_HEX);
        return start + count;
    }

    auto& address = static_cast<CAddressOperand&>(operand);
    const ADDRESSING_MODE mode = address.GetAddressingMode();
    if (!in.Has(start, 1))
    {
        status = E_FAIL;
        return start;
    }
    const BYTE b0 = in.At(start);
    DWORD code = 0;
    DWORD offset = 0;
    DWORD bit = 0;
    int length = 0;
    if (mode == ADDR_DIRECT)
    {
        const bool isBit = address.GetSize() == OPSIZE_BIT;
        if ((b0 & 0xF1) == 0xF1 && in.Has(start, 2) && (in.At(start + 1) & 0xC0) == 0xC0)
            length = 7;
        else
            length = b0 >= 0xF0 ? 4 : 2;
        if (!in.Has(start, length))
        {
            status = E_FAIL;
            return start;
        }
        if (length == 7)
        {
            code = in.At(start + 2) & 0x1F;
            offset = ReadBig32(in.pData + start + 3);
        }
        else if (length == 4)
        {
            ReadFourByteAddress(in.pData + start, code, offset);
        }
        else
        {
            const BYTE b1 = in.At(start + 1);
            code = b0 >> 4;
            offset = isBit ? (static_cast<DWORD>(b0 & 1) << 8) | b1 : (static_cast<DWORD>(b0 & 0x0F) << 8) | b1;
        }
        if (isBit)
            bit = (b0 >> 1) & 7;
        MEMORY_AREA_MASK area = AREA_NONE;
        if (DecodeMemoryArea(code, area, true) != 0)
        {
            status = E_FAIL;
            return start + length;
        }
        if (!isBit)
        {
            offset = UnscaledOffset(code, offset);
        }
        else if (code == 5 || code == 6)
        {
            // Bit timers and counters carry their number as byte field × 8 + bit.
            offset = (offset * 8 + bit) & 0xFFFF;
            bit = 0;
        }
        address.SetBitOffset(bit);
        address.SetByteOffset(offset);
        address.SetMemoryArea(area);
        address.SetInitial(0);
        return start + length;
    }
    if (mode == ADDR_ADDRESSOF)
    {
        length = 4;
        if (!in.Has(start, length))
        {
            status = E_FAIL;
            return start;
        }
        code = b0 & 0x1F;
        offset = (static_cast<DWORD>(in.At(start + 1)) << 16) | ReadBig16(in.pData + start + 2);
        MEMORY_AREA_MASK area = AREA_NONE;
        if (DecodeMemoryArea(code, area, true) != 0)
        {
            status = E_FAIL;
            return start + length;
        }
        offset = UnscaledOffset(code, offset);
        if (area == AREA_AI || area == AREA_AQ)
            address.SetSize(OPSIZE_WORD);
        address.SetMemoryArea(area);
        address.SetByteOffset(offset);
        address.SetBitOffset(0);
        address.SetInitial(0);
        return start + length;
    }
    if (mode == ADDR_INDIRECT)
    {
        length = b0 < 0xF0 ? 2 : 4;
        if (!in.Has(start, length))
        {
            status = E_FAIL;
            return start;
        }
        if (length == 2)
        {
            code = b0 >> 4;
            offset = (static_cast<DWORD>(b0 & 0x0F) << 8) | in.At(start + 1);
        }
        else
        {
            ReadFourByteAddress(in.pData + start, code, offset);
        }
        MEMORY_AREA_MASK area = AREA_AC;
        if (code == 8)
            area = AREA_V;
        else if (code == 14)
            area = AREA_L;
        address.SetMemoryArea(area);
        address.SetByteOffset(UnscaledOffset(code, offset));
        address.SetBitOffset(0);
        address.SetInitial(0);
        return start + length;
    }
    status = E_FAIL;
    return start;
}

LONG CInstruction::DecodeA(SDecodeInput& in)
{
    if (!in.Has(in.nPos, 2))
        return E_FAIL;
    const DWORD word = ReadBig16(in.pData + in.nPos);
    const DWORD code = (word >> 9) & 7;
    const DWORD bit = (word >> 6) & 7;
    const DWORD byteField = word & 0x3F;
    MEMORY_AREA_MASK area = AREA_NONE;
    if (code == 7 || DecodeMemoryArea(code, area, true) != 0)
        return E_FAIL;
    CAddressOperand operand;
    operand.SetAddressingMode(ADDR_DIRECT);
    operand.SetSize(OPSIZE_BIT);
    if (code <= 4)
    {
        operand.SetByteOffset(byteField);
        operand.SetBitOffset(bit);
    }
    else
    {
        operand.SetBitOffset(0);
        operand.SetByteOffset(byteField * 8 + bit);
    }
    operand.SetMemoryArea(area);
    operand.SetInitial(0);
    AddOperand(&operand);
    in.nPos += 2;
    return 0;
}

LONG CInstruction::DecodeB(SDecodeInput& in)
{
    CAddressOperand operand;
    operand.SetAddressingMode(ADDR_DIRECT);
    operand.SetSize(OPSIZE_BIT);
    LONG status = 0;
    const int next = DecodeOperand(in, in.nPos, operand, status);
    if (status != 0)
        return status;
    AddOperand(&operand);
    in.nPos = next;
    return 0;
}

LONG CInstruction::DecodeC(CEdgeTable& edges, ISigZelSignature* pSignature)
{
    ISigZelServer* pServer = GetSigServer().p;
    if (pServer == nullptr || pSignature == nullptr)
        return E_FAIL;
    int runModeEdit = 0;
    HRESULT hr = pServer->GetRunModeEditMode(&runModeEdit);
    if (FAILED(hr))
        return hr;
    if (runModeEdit == 0)
        return 0;
    int edgeBit = 0;
    hr = pSignature->GetRunModeEdgeBit(&edgeBit);
    if (FAILED(hr))
        return hr;
    if (edgeBit == 0)
        return 0;
    int count = 0;
    hr = pSignature->GetParameterCount(&count);
    if (FAILED(hr))
        return hr;
    for (int i = 0; i < count; ++i)
    {
        CComPtr<ISigZelParameter> parameter;
        hr = pSignature->GetParameter(i, &parameter);
        if (FAILED(hr))
            return hr;
        CLiteralOperand literal(parameter.p);
        literal.SetValue(static_cast<BYTE>(edges.PopUsage() & 0xFF), 1);
        AddOperand(&literal);
    }
    return 0;
}

LONG CInstruction::DecodeD(SDecodeInput& in, ISigZelSignature* pSignature)
{
    return DecodeDI(in, pSignature, false);
}

LONG CInstruction::DecodeI(SDecodeInput& in, ISigZelSignature* pSignature)
{
    return DecodeDI(in, pSignature, true);
}

LONG CInstruction::DecodeDI(SDecodeInput& in, ISigZelSignature* pSignature, bool formatI)
{
    ISigZelServer* pServer = GetSigServer().p;
    if (pSignature == nullptr || pServer == nullptr || !in.Has(in.nPos, 1))
        return E_FAIL;
    const BYTE descriptor = in.At(in.nPos);
    int count = 0;
    int size0 = 0;
    eSIGZel_LITERAL_TYPE default0 = eSIGZel_LITERAL_NO_FORMAT;
    if (FAILED(pSignature->GetParameterCount(&count)) || FAILED(pSignature->GetParameterSize(0, &size0)) ||
        FAILED(pSignature->GetParameterDefStatusType(0, &default0)))
        return E_FAIL;

    const int nibble1 = descriptor >> 4;
    int opcode = 0;
    if (FAILED(pServer->GetOpCode(GetID(), -1, count, &opcode)))
        return E_FAIL;
    const int low = opcode & 0xFF;
    // The timer and counter boxes name their timer or counter by its number: the encoder
    // writes nothing else, so no other kind can stand there.
    const bool numbered = formatI ? (low == 0x0F || low == 0x10) : (low >= 0xA6 && low <= 0xA9);
    if (numbered && nibble1 != 0x4)
        return E_FAIL;
    // A real parameter's constants are reals (nibble 7 in format I); an integer there would
    // be written back as a real.
    if (formatI && nibble1 == 0x4 && default0 == eSIGZel_LITERAL_REAL)
        return E_FAIL;
    SNibbleOperand first;
    PrepareFromNibble(nibble1, static_cast<OPERAND_SIZE>(size0), default0 == eSIGZel_LITERAL_SIGNED, formatI, first);
    if (!first.valid)
        return E_FAIL;
    int position = in.nPos + 1;
    LONG status = 0;
    CBaseOperand* pFirst = first.Operand();
    if (first.hasBytes)
        position = DecodeOperand(in, position, *pFirst, status);
    if (status != 0)
        return status;

    if (nibble1 == 0x4)
    {
        // An integer literal may stand for a timer, a counter or an interrupt routine.
        const DWORD value = first.lit.GetLiteral().m_Data.m_ulValue;
        MEMORY_AREA_MASK area = AREA_NONE;
        OPERAND_SIZE size = static_cast<OPERAND_SIZE>(size0);
        if (!formatI && (low == 0xA6 || low == 0xA7))
            area = AREA_T;
        else if (!formatI && (low == 0xA8 || low == 0xA9))
            area = AREA_C;
        else if (formatI && low == 0x0F)
            area = AREA_T;
        else if (formatI && low == 0x10)
            area = AREA_C;
        if (formatI && area != AREA_NONE)
            size = OPSIZE_WORD;
        if (area != AREA_NONE)
        {
            first.literal = false;
            first.addr = CAddressOperand();
            first.addr.SetAddressingMode(ADDR_DIRECT);
            first.addr.SetSize(size);
            first.addr.SetBitOffset(0);
            first.addr.SetByteOffset(value);
            first.addr.SetMemoryArea(area);
            first.addr.SetInitial(0);
        }
        else if (!formatI)
        {
            DWORD areas = 0;
            if (FAILED(pSignature->GetParameterMemoryAreas(0, &areas)))
                return E_FAIL;
            if ((areas & AREA_INT) != 0)
            {
                first.literal = false;
                first.addr = UnitOperand(PD_IDTYPE_INT, value);
            }
        }
        pFirst = first.Operand();
    }
    AddOperand(pFirst);

    if (formatI && FAILED(pSignature->GetParameterCount(&count)))
        return E_FAIL;
    if (count == 2)
    {
        int size1 = 0;
        eSIGZel_LITERAL_TYPE default1 = eSIGZel_LITERAL_NO_FORMAT;
        if (FAILED(pSignature->GetParameterSize(1, &size1)) ||
            FAILED(pSignature->GetParameterDefStatusType(1, &default1)))
            return E_FAIL;
        if (formatI && (descriptor & 0x0F) == 0x4 && default1 == eSIGZel_LITERAL_REAL)
            return E_FAIL;
        status = DecodeNibbleOperand(in, position, descriptor & 0x0F, static_cast<OPERAND_SIZE>(size1),
                                     default1 == eSIGZel_LITERAL_SIGNED, formatI);
        if (status != 0)
            return status;
    }
    in.nPos = position;
    return 0;
}

LONG CInstruction::DecodeNibbleOperand(const SDecodeInput& in, int& position, int nibble, OPERAND_SIZE size,
                                       bool signedDefault, bool realForSeven)
{
    SNibbleOperand operand;
    PrepareFromNibble(nibble, size, signedDefault, realForSeven, operand);
    if (!operand.valid)
        return E_FAIL;
    CBaseOperand* pOperand = operand.Operand();
    LONG status = 0;
    if (operand.hasBytes)
        position = DecodeOperand(in, position, *pOperand, status);
    if (status != 0)
        return status;
    AddOperand(pOperand);
    return 0;
}

LONG CInstruction::DecodeE(SDecodeInput& in, ISigZelSignature* pSignature)
{
    if (pSignature == nullptr)
        return E_FAIL;
    int count = 0;
    if (FAILED(pSignature->GetParameterCount(&count)))
        return E_FAIL;
    int position = in.nPos;
    for (int i = 0; i < count; ++i)
    {
        int size = 0;
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
        if (FAILED(pSignature->GetParameterSize(i, &size)) ||
            FAILED(pSignature->GetParameterDefStatusType(i, &defaultType)))
            return E_FAIL;
        // A power-flow pin (the single-instruction IEC counters) has no bytes: an empty slot.
        if (size == OPSIZE_RESERVED)
        {
            AddOperand(nullptr);
            continue;
        }
        if (!in.Has(position, 1))
            return E_FAIL;
        const BYTE descriptor = in.At(position);
        // Kind and sub-kind in the high nibble, as in format D, except that sub-kind 3 of
        // the literal kind is a real.
        ++position;
        const LONG status = DecodeNibbleOperand(in, position, descriptor >> 4, static_cast<OPERAND_SIZE>(size),
                                                defaultType == eSIGZel_LITERAL_SIGNED, true);
        if (status != 0)
            return status;
    }
    in.nPos = position;
    return 0;
}

LONG CInstruction::DecodeF(SDecodeInput& in)
{
    if (!in.Has(in.nPos, 1))
        return E_FAIL;
    CLiteralOperand literal;
    literal.SetValue(static_cast<BYTE>(in.At(in.nPos)), 1);
    AddOperand(&literal);
    in.nPos += 1;
    return 0;
}

LONG CInstruction::DecodeG(SDecodeInput& in)
{
    if (!in.Has(in.nPos, 2))
        return E_FAIL;
    const DWORD number = ReadBig16(in.pData + in.nPos);
    if (GetID() == ID_CALL)
    {
        const CAddressOperand call = UnitOperand(PD_IDTYPE_SBR, number);
        AddOperand(&call);
    }
    else
    {
        CLiteralOperand literal;
        literal.SetValue(static_cast<WORD>(number), 1);
        AddOperand(&literal);
    }
    in.nPos += 2;
    return 0;
}

LONG CInstruction::DecodeH(SDecodeInput& in)
{
    if (!in.Has(in.nPos, 4))
        return E_FAIL;
    CLiteralOperand literal;
    literal.SetValue(ReadBig32(in.pData + in.nPos), 1);
    AddOperand(&literal);
    in.nPos += 4;
    return 0;
}

LONG CInstruction::DecodeJ(SDecodeInput& in, CComPtr<ISigZelSignature>& signature)
{
    if (signature == nullptr)
        return E_POINTER;
    ISigZelServer* pServer = GetSigServer().p;
    int position = in.nPos;
    if (!in.Has(position, 2))
        return E_FAIL;
    const bool call = in.At(position) == 0x23;
    const int count = in.At(position + 1);
    position += 2;
    int i = 0;
    if (call)
    {
        // A subroutine call without parameters is the one-byte call: these bytes with no
        // more than the subroutine number are the parameter call of the opcode's own
        // signature, which encodes back to them.
        const bool parameterCall = count < 2;
        if (!parameterCall)
        {
            SetID(ID_CALL);
            signature.Release();
        }
        // Two descriptor bytes, then the subroutine number.
        if (!in.Has(position, 4) || pServer == nullptr)
            return E_FAIL;
        position += 2;
        CLiteralOperand number;
        number.SetType(LITERAL_UNSIGNED);
        number.SetSize(OPSIZE_WORD);
        LONG status = 0;
        position = DecodeOperand(in, position, number, status);
        if (status != 0)
            return status;
        const DWORD subId = number.GetLiteral().m_Data.m_ulValue;
        const CAddressOperand subroutine = UnitOperand(PD_IDTYPE_SBR, subId);
        AddOperand(&subroutine);
        if (!parameterCall)
        {
            const HRESULT hr = pServer->GetSignature(ID_CALL, static_cast<int>(subId), &signature);
            if (FAILED(hr))
                return hr;
            if (signature == nullptr)
                return E_POINTER;
        }
        i = 1;
    }
    for (; i < count; ++i)
    {
        CComPtr<ISigZelParameter> parameter;
        const HRESULT hr = signature->GetParameter(i, &parameter);
        if (FAILED(hr))
            return hr;
        if (!in.Has(position, 2))
            return E_FAIL;
        const DWORD word = ReadBig16(in.pData + position);
        position += 2;
        const DWORD kind = (word >> 9) & 3;
        const DWORD subKind = (word >> 11) & 7;
        const OPERAND_SIZE size = SizeFromBits(word >> 7);
        eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_NO_FORMAT;
        if (parameter != nullptr)
            parameter->GetDefStatusFormat(&defaultType);

        // The descriptor word maps onto the nibbles of format D; other combinations stand
        // for no operand.
        int nibble = -1;
        bool realForSeven = true;
        OPERAND_SIZE nibbleSize = size;
        if (kind == 0 && subKind == 0)
        {
            nibble = 0x0;
        }
        else if (kind == 1 && subKind <= 2)
        {
            nibble = 0x4 + static_cast<int>(subKind);
        }
        else if (kind == 1 && subKind == 3)
        {
            nibble = 0x7;
            realForSeven = false;
        }
        else if (kind == 1 && subKind == 4)
        {
            nibble = 0x7;
        }
        else if (kind == 2 && subKind <= 3)
        {
            nibble = 0x8 + static_cast<int>(subKind);
        }
        else if (kind == 3 && subKind <= 3)
        {
            nibble = 0xC + static_cast<int>(subKind);
        }

        LONG status = 0;
        if (kind == 1 && subKind == 5)
        {
            CLiteralOperand text;
            text.SetType(LITERAL_STRING);
            text.SetSize(OPSIZE_STRING);
            position = DecodeOperand(in, position, text, status);
            if (status == 0)
                AddOperand(&text);
        }
        else if (nibble >= 0)
        {
            status = DecodeNibbleOperand(in, position, nibble, nibbleSize, defaultType == eSIGZel_LITERAL_SIGNED,
                                         realForSeven);
        }
        if (status != 0)
            return status;
    }
    in.nPos = position;
    return 0;
}
