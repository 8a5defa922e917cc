// An address operand: offsets, equality, diagnostic text and stored form.
#include "Ifaceset/codec/CAddressOperand.h"

#include <Signserver/SigZelInterfaces.h>

#include <afx/CDumpContext.h>
#include <afx/CFile.h>

namespace
{

// The name of a single area bit in diagnostic text; null for anything else.
const char* DumpAreaName(DWORD area, bool contextForm)
{
    // Matches one whole value, so a combination of area bits falls to the default and gives null.
    switch (area)
    {
    case AREA_I:
        return "I";
    case AREA_Q:
        return "Q";
    case AREA_AI:
        return "AI";
    case AREA_AQ:
        return "AQ";
    case AREA_V:
        return "V";
    case AREA_M:
        return "M";
    case AREA_T:
        return "T";
    case AREA_C:
        return "C";
    case AREA_HC:
        return "HC";
    case AREA_SM:
        return "SM";
    case AREA_S:
        return contextForm ? "SCR" : "S";
    case AREA_SD:
        return "SD";
    case AREA_AC:
        return "AC";
    case AREA_L:
        return "L";
    case AREA_SBR:
        return "SBR";
    case AREA_INT:
        return "INT";
    case AREA_OB:
        return "OB";
    default:
        return nullptr;
    }
}

} // namespace

CAddressOperand::CAddressOperand(const ADDRESS_STRUCT& address)
{
    // A bare address carries no flags, so they start at zero instead of what the base class set.
    m_dwFlags = 0;
    m_Address = address;
}

CAddressOperand::CAddressOperand(const COperand& operand)
{
    m_dwFlags = operand.m_dwFlags;
    m_Address = operand.m_Address;
}

CAddressOperand::CAddressOperand(ISigZelParameter* pParameter)
{
    // Without a parameter the members stay as their defaults left them.
    if (pParameter == nullptr)
        return;
    // Preset because the result of GetSize is not checked: if it writes nothing, the size is still
    // a defined value.
    int size = OPSIZE_UNDEFINED;
    pParameter->GetSize(&size);
    m_Address.m_eSize = static_cast<OPERAND_SIZE>(size);
    m_Address.m_eArea = AREA_V;
    m_Address.m_eMode = ADDR_DIRECT;
    m_Address.m_ulOffset = 0;
    // The placeholder, direct V at offset 0, counts as initial and not as a syntax error. Other
    // flag bits are kept.
    m_dwFlags = (m_dwFlags & ~static_cast<DWORD>(DF_ILLEGAL_SYNTAX)) | DF_INITIAL;
}

CAddressOperand& CAddressOperand::operator=(const CAddressOperand& other)
{
    if (this != &other)
    {
        // The flags belong to the base class and are copied by its operator; only the address is
        // added here.
        CBaseOperand::operator=(other);
        m_Address = other.m_Address;
    }
    return *this;
}

CBaseOperand* CAddressOperand::Copy() const
{
    return new CAddressOperand(*this);
}

void* CAddressOperand::QueryBase(REFGUID clsid)
{
    if (clsid == CLSID_CAddressOperand)
        return this;
    return CBaseOperand::QueryBase(clsid);
}

bool CAddressOperand::operator==(const CBaseOperand& other) const
{
    // Has to come first: the base comparison also compares the operand types, and only equal types
    // make the cast below valid.
    if (!CBaseOperand::operator==(other))
        return false;
    const auto& address = static_cast<const CAddressOperand&>(other);
    return m_Address == address.m_Address;
}

bool CAddressOperand::operator!=(const CBaseOperand& other) const
{
    return !(*this == other);
}

CAddressOperand::operator COperand() const
{
    COperand operand;
    operand.m_nKind = OPERAND_ADDRESS;
    operand.m_Address = m_Address;
    operand.m_dwFlags = m_dwFlags;
    return operand;
}

void CAddressOperand::SetOperandUnion(const COperand& operand)
{
    m_dwFlags = operand.m_dwFlags;
    m_Address = operand.m_Address;
}

void CAddressOperand::SetMemoryArea(DWORD area)
{
    m_Address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    ClearSyntaxAndInitial();
}

// Takes the raw offset, which counts bits for a bit operand and is used as it stands for the other
// sizes: byte 10, bit 3 is 83.
void CAddressOperand::SetOffset(DWORD offset)
{
    m_Address.m_ulOffset = offset;
    ClearSyntaxAndInitial();
}

DWORD CAddressOperand::GetByteOffset() const
{
    return m_Address.m_eSize == OPSIZE_BIT ? m_Address.m_ulOffset / 8 : m_Address.m_ulOffset;
}

void CAddressOperand::SetByteOffset(DWORD byteOffset)
{
    // A bit operand keeps its bit number when the byte moves: 83 is 10.3, and byte 12 makes it 12
    // * 8 + 3 = 99, or 12.3.
    if (m_Address.m_eSize == OPSIZE_BIT)
        m_Address.m_ulOffset = byteOffset * 8 + m_Address.m_ulOffset % 8;
    else
        m_Address.m_ulOffset = byteOffset;
    ClearSyntaxAndInitial();
}

DWORD CAddressOperand::GetBitOffset() const
{
    // All ones means that the operand has no bit number, which 0 could not say because bit 0 is
    // valid.
    return m_Address.m_eSize == OPSIZE_BIT ? m_Address.m_ulOffset % 8 : 0xFFFFFFFF;
}

void CAddressOperand::SetBitOffset(DWORD bitOffset)
{
    // A wrong size or bit number leaves both the offset and the flags untouched.
    if (m_Address.m_eSize != OPSIZE_BIT || bitOffset > 7)
        return;
    // Clears the low three bits and puts the new ones in: 83 with bit 5 becomes 80 + 5 = 85, or
    // 10.5.
    m_Address.m_ulOffset = (m_Address.m_ulOffset & ~static_cast<DWORD>(7)) | bitOffset;
    ClearSyntaxAndInitial();
}

// Joins pointer mark, area name, size letter and number, so V with a word at 100 gives "VW100".
// The area names are fixed and do not follow the mnemonic set that CBuildOperand uses. The context
// form differs in "SCR" for area S and in the number of a string.
CString CAddressOperand::GetDumpText(bool contextForm) const
{
    CString text;
    if (m_Address.m_eMode == ADDR_ADDRESSOF)
        text += '&';
    else if (m_Address.m_eMode == ADDR_INDIRECT)
        text += '*';
    if (const char* name = DumpAreaName(m_Address.m_eArea, contextForm))
        text += name;
    const int offset = static_cast<int>(m_Address.m_ulOffset);
    switch (m_Address.m_eSize)
    {
    case OPSIZE_BIT:
        text.AppendFormat("%d.%d", static_cast<int>(GetByteOffset()), static_cast<int>(GetBitOffset()));
        break;
    case OPSIZE_BYTE:
        text.AppendFormat("B%d", offset);
        break;
    case OPSIZE_WORD:
        text.AppendFormat("W%d", offset);
        break;
    case OPSIZE_DWORD:
        text.AppendFormat("D%d", offset);
        break;
    case OPSIZE_STRING:
        if (contextForm)
            text.AppendFormat("Str%d", offset);
        break;
    default:
        break;
    }
    return text;
}

void CAddressOperand::Dump(CFile& file) const
{
    // The length is passed on, so no terminator reaches the file.
    const CString text = GetDumpText(false);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void CAddressOperand::Dump(CDumpContext& dc) const
{
    dc << GetDumpText(true);
}

void CAddressOperand::Store(IRecordStream& stream) const
{
    // Two version bytes are written, one before the base block and one before the address fields.
    // Retrieve reads in this same order, so a changed layout needs a new version number and a
    // branch there.
    stream.WriteByte(2);
    CBaseOperand::Store(stream);
    stream.WriteByte(2);
    stream.WriteByte(static_cast<BYTE>(m_Address.m_eMode));
    stream.WriteByte(static_cast<BYTE>(m_Address.m_eSize));
    stream.WriteDWord(m_Address.m_eArea);
    stream.WriteDWord(m_Address.m_ulOffset);
}

void CAddressOperand::Retrieve(IRecordStream& stream)
{
    const BYTE version = stream.ReadByte();
    // Below version 2 the base block has no version byte of its own, and the 1 tells the base
    // class not to read one.
    CBaseOperand::Retrieve(stream, version < 2 ? 1 : 0);
    const BYTE blockVersion = stream.ReadByte();
    m_Address.m_eMode = static_cast<ADDRESSING_MODE>(stream.ReadByte());
    LONG size = stream.ReadByte();
    // Older forms numbered the sizes above a double word one step lower.
    if (blockVersion < 2 && size > OPSIZE_DWORD)
        size *= 2;
    m_Address.m_eSize = static_cast<OPERAND_SIZE>(size);
    m_Address.m_eArea = static_cast<MEMORY_AREA_MASK>(stream.ReadDWord());
    // Block version 0 held the offset in 16 bits, so reading four bytes there would run into the
    // next record.
    m_Address.m_ulOffset = blockVersion >= 1 ? stream.ReadDWord() : stream.ReadWord();
    if (version == 0)
    {
        // In version 0 the stored size is overruled for pointers: a byte for an address taken, a
        // double word for one read through.
        if (m_Address.m_eMode == ADDR_ADDRESSOF)
            m_Address.m_eSize = OPSIZE_BYTE;
        else if (m_Address.m_eMode == ADDR_INDIRECT)
            m_Address.m_eSize = OPSIZE_DWORD;
    }
}
