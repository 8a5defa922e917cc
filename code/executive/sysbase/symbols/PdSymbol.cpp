// Symbols: value, comment, references, overlap count and the stored record.
#include "Sysbase/symbols/PdSymbol.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

// {4A94070C-D46B-4E09-9D77-1C87DE1CCB14}
const GUID g_pdSymbolID = {0x4A94070C, 0xD46B, 0x4E09, {0x9D, 0x77, 0x1C, 0x87, 0xDE, 0x1C, 0xCB, 0x14}};

namespace
{
// A value stored in a byte field; a value that does not fit is refused, not cut.
BYTE CheckedByte(LONG value)
{
    if (value < 0 || value > 0xFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    return static_cast<BYTE>(value);
}
} // namespace

PdSymbol::PdSymbol(PdObject* pContainer) : PdObject(pContainer), m_NameRefs(this), m_AddrRefs(this) {}

// The reference lists are created for the new object and stay empty, since the assignment does not
// copy them.
PdSymbol::PdSymbol(const PdSymbol& other) : PdObject(other), m_NameRefs(this), m_AddrRefs(this)
{
    *this = other;
}

PdSymbol::~PdSymbol() = default;

// Assigns only from an object that answers to the symbol id. Classes derived from PdSymbol do so
// as well, and then just their symbol part is taken.
PdObject& PdSymbol::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdSymbolID))
        *this = *static_cast<const PdSymbol*>(p);
    return *this;
}

// Copies name, value, data type and comment. Reference lists, use marks and the overlap count stay
// those of this object, so a caller that wants the count copied must do it itself, as
// PdLocTable::NewRow does.
PdSymbol& PdSymbol::operator=(const PdSymbol& other)
{
    if (this == &other)
        return *this;
    m_strName = other.m_strName;
    m_Value = other.m_Value;
    m_dwDataType = other.m_dwDataType;
    m_strComment = other.m_strComment;
    return *this;
}

const GUID& PdSymbol::GetClsId() const
{
    return g_pdSymbolID;
}

void* PdSymbol::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdSymbol*>(this);
    if (clsid == g_pdSymbolID)
        return pThis;
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(pThis);
    return nullptr;
}

// Resets more than the assignment copies: references, use marks and the overlap count go too.
void PdSymbol::Empty()
{
    m_strName.Empty();
    m_Value = COperand();
    m_dwDataType = 0;
    m_strComment.Empty();
    m_NameRefs.Empty();
    m_AddrRefs.Empty();
    m_bNameUsed = FALSE;
    m_bAddressUsed = FALSE;
    m_nOverlaps = 0;
}

void PdSymbol::SetLiteral(const LITERAL_STRUCT& literal)
{
    // The argument may refer to the literal inside this very symbol, so it is copied before
    // m_Value is changed.
    const LITERAL_STRUCT copy = literal;
    m_Value.m_nKind = OPERAND_LITERAL;
    m_Value.m_Literal = copy;
    // The parts for the other kinds are cleared, so no address or variable name of an earlier
    // value stays behind the literal.
    m_Value.m_Address = ADDRESS_STRUCT();
    m_Value.m_Variable = VARIABLE_STRUCT();
    m_Value.m_dwFlags = 0;
}

void PdSymbol::SetAddress(const ADDRESS_STRUCT& address)
{
    m_Value.SetAddress(address);
}

// The size comes from the part that the value's kind selects. A variable, or a symbol without a
// value, has no size of its own and gives OPSIZE_UNDEFINED.
OPERAND_SIZE PdSymbol::GetSize() const
{
    if (IsAddress())
        return m_Value.m_Address.m_eSize;
    if (IsLiteral())
        return m_Value.m_Literal.m_eSize;
    return OPSIZE_UNDEFINED;
}

// Compares what the assignment copies and nothing else, so a symbol and its copy agree even if
// their overlap counts or references differ. PdLocal::operator== builds on it.
bool PdSymbol::HasSameContent(const PdSymbol& other) const
{
    // The record's own comparison finds two operands of no kind unequal; two symbols without
    // a value are the same in that respect.
    const bool sameValue = m_Value.m_nKind == OPERAND_NONE
                               ? other.m_Value.m_nKind == OPERAND_NONE && m_Value.m_dwFlags == other.m_Value.m_dwFlags
                               : m_Value == other.m_Value;
    return m_strName.m_Text.Str() == other.m_strName.m_Text.Str() && sameValue && m_dwDataType == other.m_dwDataType &&
           m_strComment.m_Text.Str() == other.m_strComment.m_Text.Str();
}

// Writes a version byte, the kind, the fields of that kind alone and then the flags. An address
// takes 1 + 1 + 1 + 1 + 4 + 4 + 4 = 16 bytes, an operand of no kind 1 + 1 + 4 = 6.
void PdSymbol::StoreValue(CCompMemFile& file, const COperand& value)
{
    file.WriteByte(0);
    file.WriteByte(CheckedByte(value.m_nKind));
    switch (value.m_nKind)
    {
    case OPERAND_LITERAL:
        file.WriteByte(CheckedByte(value.m_Literal.m_eType));
        file.WriteByte(CheckedByte(value.m_Literal.m_eSize));
        // Number and text are both written, whichever of them the literal uses, so the reader need
        // not look at the type to know what follows.
        file.WriteDWord(value.m_Literal.m_Data.m_ulValue);
        file.WriteWordString(value.m_Literal.m_Data.m_strText);
        break;
    case OPERAND_ADDRESS:
        file.WriteByte(CheckedByte(value.m_Address.m_eMode));
        file.WriteByte(CheckedByte(value.m_Address.m_eSize));
        file.WriteDWord(value.m_Address.m_eArea);
        file.WriteDWord(value.m_Address.m_ulOffset);
        break;
    case OPERAND_VARIABLE:
        file.WriteByte(CheckedByte(value.m_Variable.m_eKind));
        file.WriteWord(value.m_Variable.m_wFlags);
        file.WriteByteString(value.m_Variable.m_strName);
        break;
    default:
        break;
    }
    file.WriteDWord(value.m_dwFlags);
}

void PdSymbol::RetrieveValue(CCompMemFile& file, COperand& value)
{
    if (file.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // Everything is read into a local operand that is handed over at the end, so an exception
    // leaves the caller's value unchanged.
    COperand read;
    read.m_nKind = file.ReadByte();
    switch (read.m_nKind)
    {
    case OPERAND_LITERAL:
        read.m_Literal.m_eType = static_cast<LITERAL_TYPE>(file.ReadByte());
        read.m_Literal.m_eSize = static_cast<OPERAND_SIZE>(file.ReadByte());
        read.m_Literal.m_Data.m_ulValue = file.ReadDWord();
        file.ReadWordString(read.m_Literal.m_Data.m_strText);
        break;
    case OPERAND_ADDRESS:
    {
        const BYTE mode = file.ReadByte();
        // A byte above the last addressing mode is refused before the cast, which would otherwise
        // yield a mode that has no name.
        if (mode > ADDR_INVALID)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        read.m_Address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
        read.m_Address.m_eSize = static_cast<OPERAND_SIZE>(file.ReadByte());
        read.m_Address.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
        read.m_Address.m_ulOffset = file.ReadDWord();
        break;
    }
    case OPERAND_VARIABLE:
    {
        const BYTE mode = file.ReadByte();
        if (mode > ADDR_INVALID)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        read.m_Variable.m_eKind = static_cast<ADDRESSING_MODE>(mode);
        read.m_Variable.m_wFlags = file.ReadWord();
        file.ReadByteString(read.m_Variable.m_strName);
        break;
    }
    case OPERAND_NONE:
        break;
    default:
        // The kind decides how many bytes follow, so after an unknown one the rest of the record
        // could not be located.
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    }
    read.m_dwFlags = file.ReadDWord();
    value = read;
}

void PdSymbol::Store(CCompMemFile& file) const
{
    // This version covers the symbol record as a whole; the value inside it carries a version of
    // its own.
    file.WriteByte(2);
    m_strName.Store(file);
    StoreValue(file, m_Value);
    file.WriteDWord(m_dwDataType);
    m_strComment.Store(file);
}

void PdSymbol::Retrieve(CCompMemFile& file)
{
    // Old content goes first, so an exception later on leaves a partly filled symbol, not a mix
    // with the earlier one. References and the overlap count are not in the record and stay at
    // their reset state.
    Empty();
    if (file.ReadByte() != 2)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_strName.Retrieve(file);
    RetrieveValue(file, m_Value);
    m_dwDataType = file.ReadDWord();
    m_strComment.Retrieve(file);
}
