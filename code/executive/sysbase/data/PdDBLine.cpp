// PdDBLine: operand access of a data-block line, the bytes its values fill, the operand
// check and the stored forms of every version.
#include "Sysbase/data/PdDBLine.h"

#include "Sysbase/status/PdStatus.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

// {F470C4D0-E8A5-4AD1-8947-4584BAB31E6E}
const GUID g_pdDBLineID = {0xF470C4D0, 0xE8A5, 0x4AD1, {0x89, 0x47, 0x45, 0x84, 0xBA, 0xB3, 0x1E, 0x6E}};

// Ties the class id to this class. Retrieval of stored objects relies on ids, so the value must
// not change.
PD_REGISTER_FACTORY(PdDBLine, g_pdDBLineID)

namespace
{
// Store writes this number and Retrieve accepts 0 up to it. A new field in the stored form needs a
// higher number here and a version test in Retrieve.
constexpr BYTE LINE_VERSION = 2;

// A copy of the operands with symbols replaced by their addresses and values.
PdOperandList AbsoluteCopy(const PdObject* pOwner, const PdOperandList& operands)
{
    // SwitchToValue rewrites operands in place, so it runs on a copy. The const methods that call
    // this would otherwise alter the line's own symbols.
    PdOperandList copy(operands);
    PdSymbolContext context = PdSymbolContext::For(pOwner);
    context.m_TableGuid = GUID_NULL;
    copy.SwitchToValue(context, 1);
    return copy;
}

// The address record of the oldest line form.
ADDRESS_STRUCT ReadOldAddress(CCompMemFile& file)
{
    ADDRESS_STRUCT address;
    const BYTE version = file.ReadByte();
    address.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadByte());
    BYTE size = file.ReadByte();
    // Records before version 2 hold the sizes above a byte halved.
    if (version < 2 && size > 8)
        size = static_cast<BYTE>(size * 2);
    // In a version 1 record a size byte of 16 becomes 32, while 8 stays 8.
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    // Version 0 holds a 16-bit offset, later versions 32 bits. Reading the wrong width would shift
    // everything that follows in the stream.
    address.m_ulOffset = version >= 1 ? file.ReadDWord() : file.ReadWord();
    return address;
}
} // namespace

PdDBLine::PdDBLine(PdObject* pContainer) : PdObject(pContainer), m_Operands(this)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdDBLineID, &PdDBLine::Factory), true);
    Empty();
}

// The copy starts without a container, and the assignment does not take over the one of the
// source.
PdDBLine::PdDBLine(const PdDBLine& other) : PdObject(nullptr), m_Operands(this)
{
    *this = other;
}

PdDBLine::~PdDBLine()
{
    Empty();
}

PdDBLine& PdDBLine::operator=(const PdDBLine& other)
{
    // Must come before Empty, which would clear the very operands that are to be copied.
    if (this == &other)
        return *this;
    Empty();
    m_nID = other.m_nID;
    m_nType = other.m_nType;
    m_nModified = other.m_nModified;
    m_nStatus = other.m_nStatus;
    m_Operands = other.m_Operands;
    m_dwExtra = other.m_dwExtra;
    m_nBookmark = other.m_nBookmark;
    return *this;
}

PdObject& PdDBLine::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // A source that does not answer to the line's class id leaves this object as it is.
    if (const auto* pOther = static_cast<const PdDBLine*>(pSource->QueryBase(g_pdDBLineID)))
        *this = *pOther;
    return *this;
}

const GUID& PdDBLine::GetClsId() const
{
    return g_pdDBLineID;
}

void* PdDBLine::QueryBase(const GUID& clsid) const
{
    // Callers cast the void pointer straight back to PdDBLine, so exactly that pointer type has to
    // go in.
    if (clsid == g_pdDBLineID)
        return const_cast<PdDBLine*>(this);
    return nullptr;
}

PdObject* PdDBLine::Clone() const
{
    PdObject* pNew = Factory();
    // The pointer is assigned, not the object. That selects the overload taking a PdObject
    // pointer, which checks the class id and then copies the members.
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdDBLine::Factory()
{
    return PdMakeObject<PdDBLine>();
}

void PdDBLine::Empty()
{
    m_nType = 0;
    m_dwExtra = 0;
    m_nStatus = 0;
    m_nModified = 0;
    m_Operands.Empty();
}

CBaseOperand* PdDBLine::GetOperand(WORD n)
{
    // PD_LAST_OPERAND is a marker, not an index, and has to be translated before the list is
    // asked.
    if (n == PD_LAST_OPERAND)
        n = static_cast<WORD>(m_Operands.GetLast());
    return m_Operands.GetAt(n);
}

const CBaseOperand* PdDBLine::GetOperand(WORD n) const
{
    if (n == PD_LAST_OPERAND)
        n = static_cast<WORD>(m_Operands.GetLast());
    return m_Operands.GetAt(n);
}

bool PdDBLine::GetOperand(WORD n, CBaseOperand*& pOperand)
{
    return m_Operands.GetAt(n, pOperand) != 0;
}

// Hands out the line's own list, not a copy. Changes made through the pointer change the line, and
// the pointer is good only as long as the line lives.
bool PdDBLine::GetOperands(PdOperandList*& pList)
{
    pList = &m_Operands;
    return true;
}

bool PdDBLine::AddOperand(const CBaseOperand* pOperand)
{
    // Add yields an index, so 0 is a success here, unlike in the calls below that compare with 0.
    return m_Operands.Add(pOperand) >= 0;
}

bool PdDBLine::InsertOperand(WORD n, const CBaseOperand* pOperand)
{
    return m_Operands.InsertAt(n, pOperand) != 0;
}

bool PdDBLine::ReplaceOperand(WORD n, const CBaseOperand* pOperand)
{
    return m_Operands.ReplaceAt(n, pOperand) != 0;
}

bool PdDBLine::RemoveOperand(WORD n)
{
    if (n == PD_LAST_OPERAND)
    {
        // An empty list has no last operand, so the call fails before the result of GetLast is
        // narrowed to a WORD.
        if (m_Operands.GetSize() == 0)
            return false;
        n = static_cast<WORD>(m_Operands.GetLast());
    }
    return m_Operands.RemoveAt(n) != 0;
}

void PdDBLine::SwitchToSymbol(const GUID& guid, int mode)
{
    PdSymbolContext context = PdSymbolContext::For(this);
    context.m_TableGuid = guid;
    m_Operands.SwitchToSymbol(context, mode);
}

void PdDBLine::SwitchToValue(const GUID& guid, int mode)
{
    PdSymbolContext context = PdSymbolContext::For(this);
    context.m_TableGuid = guid;
    m_Operands.SwitchToValue(context, mode);
}

// Bits and undefined sizes count as a whole byte. A string counts its characters, plus one for
// LITERAL_STRING: "abc" gives 4 there and 3 for other literal types. An unknown code gives 0,
// which GetAddressOffset treats as no size for the first value.
int PdDBLine::GetSizeBytes(LONG sizeCode, const LITERAL_STRUCT& literal)
{
    switch (sizeCode)
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
    case OPSIZE_UNDEFINED:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    case OPSIZE_STRING:
        return literal.m_Data.m_strText.GetLength() + (literal.m_eType == LITERAL_STRING ? 1 : 0);
    default:
        return 0;
    }
}

// Adds up the bytes the line fills: a word address followed by three values gives 2 + 2 + 2 = 6,
// and the address alone gives 2. The result is -1 for a line without operands and 0 as soon as an
// operand is of the wrong kind.
int PdDBLine::GetAddressOffset() const
{
    const PdOperandList operands = AbsoluteCopy(this, m_Operands);
    int result = -1;
    LONG sizeCode = OPSIZE_UNDEFINED;
    for (int i = 0; i < operands.GetSize(); ++i)
    {
        const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr)
            continue;
        const COperand value = static_cast<COperand>(*pOperand);
        if (i == 0)
        {
            if (pOperand->GetOperandType() != OPERAND_ADDRESS)
                return 0;
            sizeCode = value.m_Address.m_eSize;
            result = GetSizeBytes(sizeCode, LITERAL_STRUCT{});
            continue;
        }
        if (pOperand->GetOperandType() != OPERAND_LITERAL)
            return 0;
        const LITERAL_STRUCT& literal = value.m_Literal;
        // The address decides the size, so a double-word literal at a byte address counts 1. The
        // literal's own size is used only if the address has none or the literal is a string.
        const LONG used = sizeCode == OPSIZE_UNDEFINED || literal.m_eSize == OPSIZE_STRING ? literal.m_eSize : sizeCode;
        const int bytes = GetSizeBytes(used, literal);
        if (i == 1)
        {
            // The first value fills the place already counted for the address, so it replaces that
            // count: a byte address with the LITERAL_STRING "abc" gives 4, not 5.
            if (bytes != 0)
                result = bytes;
        }
        else
        {
            result += bytes;
        }
    }
    return result;
}

// Two separate checks: the signature check supplies the status, the check of the operand kind only
// sets OPF_INVALID in the flags. A caller has to look at both.
STATUSCODE PdDBLine::ValidateOperand(WORD n, OPERAND_FLAGS& flags, int mode, ISigZelSignature* pSignature) const
{
    STATUSCODE status = 0;
    if (pSignature != nullptr)
        status = m_Operands.Validate(pSignature, n, flags, mode);
    if (m_Operands.GetSize() == 0)
        return status;
    // The kind is judged after symbols are resolved, so a symbol that stands for an address is
    // accepted as operand 0.
    const PdOperandList operands = AbsoluteCopy(this, m_Operands);
    const CBaseOperand* pOperand = operands.GetAt(n);
    if (pOperand == nullptr)
        return status;
    const OPERAND_TYPE wanted = n == 0 ? OPERAND_ADDRESS : OPERAND_LITERAL;
    if (pOperand->GetOperandType() != wanted)
        flags.m_dwFlags |= OPF_INVALID;
    return status;
}

void PdDBLine::Store(CCompMemFile& file) const
{
    // The stream has no field tags: order and widths here must match Retrieve.
    file.WriteByte(LINE_VERSION);
    file.WriteByte(static_cast<BYTE>(m_nType));
    file.WriteLong(m_nStatus);
    file.WriteByte(static_cast<BYTE>(m_nModified));
    file.WriteDWord(m_dwExtra);
    file.WriteLong(m_nBookmark);
    m_Operands.Store(file);
}

void PdDBLine::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    if (version > LINE_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    m_nType = file.ReadByte();
    m_nStatus = file.ReadLong();
    if (version == 0)
    {
        // The oldest form has no modified byte, extra value or bookmark at this point; its address
        // record follows the status directly.
        RetrieveOldest(file);
        return;
    }
    m_nModified = file.ReadByte();
    m_dwExtra = file.ReadDWord();
    if (version >= 2)
        m_nBookmark = file.ReadLong();
    m_Operands.Retrieve(file);
}

void PdDBLine::RetrieveOldest(CCompMemFile& file)
{
    const ADDRESS_STRUCT address = ReadOldAddress(file);
    // A size of zero marks a line stored without an address.
    if (address.m_eSize != 0)
    {
        const PdAddressOperand operand(address);
        m_Operands.Add(&operand);
    }
    const WORD count = file.ReadWord();
    // Each entry takes at least its two-byte marker, so the count can be held against the rest of
    // the stream before the loop.
    file.RequireBytes(count, 2);
    // Lives across entries because a string may span several. Flag 0x1 marks a part, 0x2 the last
    // one: "ABCDEF" comes as "ABCD" with flags 1 and "EF" with flags 3, and becomes one operand.
    CString collected;
    for (WORD i = 0; i < count; ++i)
    {
        if (file.ReadWord() == 0xFFFF)
            continue;
        // This byte and the address record below are not used, but must be read to reach the
        // literal.
        file.ReadByte();
        const BYTE flags = file.ReadByte();
        ReadOldAddress(file);
        LITERAL_STRUCT literal;
        PdStatus::RetrieveLiteral(file, literal);
        if ((flags & 0x1) == 0)
        {
            const PdLiteralOperand operand(literal);
            m_Operands.Add(&operand);
            continue;
        }
        // A string is held in parts of up to four characters, first character lowest.
        for (int b = 0; b < 4; ++b)
        {
            // The value 0x44434241 yields A, B, C, D in that order. A zero byte ends a shorter
            // part.
            const char ch = static_cast<char>((literal.m_Data.m_ulValue >> (8 * b)) & 0xFF);
            if (ch == '\0')
                break;
            collected += ch;
        }
        if ((flags & 0x2) == 0)
            continue;
        LITERAL_STRUCT text;
        text.m_eType = LITERAL_ASCII;
        text.m_eSize = OPSIZE_STRING;
        text.m_Data.m_ulValue = 0;
        text.m_Data.m_strText = collected;
        const PdLiteralOperand operand(text);
        m_Operands.Add(&operand);
        collected.Empty();
    }
    m_nModified = 1;
}
