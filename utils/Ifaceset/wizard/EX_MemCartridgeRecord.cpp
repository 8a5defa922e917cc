// The memory cartridge's record layout and data sets in their project, definition and data forms.
#include "Ifaceset/wizard/EX_MemCartridgeRecord.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <afx/CArchive.h>
#include <afx/CDumpContext.h>

#include <algorithm>

namespace
{

// Thrown by value when a parameter buffer is null, so a handler has to catch a plain long to see
// it.
constexpr long kMcrInvalidPointer = static_cast<long>(0x80004003L);
// The smallest stream forms, used to bound counts read from outside before allocating.
constexpr ULONGLONG kMcrMinStoredValue = 7;
// Version byte, two empty strings with 2-byte lengths, 2-byte type, the smallest default value and
// a 4-byte value count: 18 bytes in all.
constexpr ULONGLONG kMcrMinStoredField = 1 + 2 + 2 + 2 + kMcrMinStoredValue + 4;
// A field description with both strings empty: version byte, two 4-byte string lengths and four
// 4-byte numbers, 1 + 8 + 16. GetFieldDescriptionSize starts from the same sum.
constexpr DWORD kMcrMinFieldDescription = 25;

// The stamp's date as "%b %d %y" (English month names, as the controller's logs are read
// everywhere alike); empty when the bytes name no date. A year, month or day of 0 counts as 1.
CString McrStampDate(const BYTE* pStamp)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int year = pStamp[0] == 0 ? 1 : pStamp[0];
    const int month = pStamp[1] == 0 ? 1 : pStamp[1];
    const int day = pStamp[2] == 0 ? 1 : pStamp[2];
    CString text;
    // This also guards the table lookup below: month is at least 1 here, so month - 1 stays within
    // 0 to 11.
    if (month > 12 || day > 31)
        return text;
    // Bytes 24, 3, 7 give "Mar 07 24". Only the last two digits of the year are kept, so 124 reads
    // as 24 as well.
    text.Format("%s %02d %02d", months[month - 1], day, year % 100);
    return text;
}

// The stamp's time as "%H:%M:%S"; empty when the bytes name no time of day.
CString McrStampTime(const BYTE* pStamp)
{
    CString text;
    if (pStamp[3] > 23 || pStamp[4] > 59 || pStamp[5] > 59)
        return text;
    text.Format("%02d:%02d:%02d", pStamp[3], pStamp[4], pStamp[5]);
    return text;
}

// Adds up modulo 255 with a single subtraction, which is enough only while v is at most 509. The
// callers keep to that by adding one byte to a sum that is already reduced, so the result stays
// within 0 to 254.
BYTE McrReduce(unsigned int v)
{
    return static_cast<BYTE>(v >= 255 ? v - 255 : v);
}

// Bytes that a value of the operand size takes in an encoded data set.
int McrEncodedBytes(OPERAND_SIZE eSize)
{
    if (eSize == OPSIZE_BIT || eSize == OPSIZE_BYTE)
        return 1;
    if (eSize == OPSIZE_WORD)
        return 2;
    return 4;
}

// The type codes a field may have. GetDataType reports any other code as 0.
bool McrIsFieldType(LONG code)
{
    switch (code)
    {
    case DATATYPE_BOOL:
    case DATATYPE_BYTE:
    case DATATYPE_WORD:
    case DATATYPE_DWORD:
    case DATATYPE_INT:
    case DATATYPE_DINT:
    case DATATYPE_REAL:
        return true;
    default:
        return false;
    }
}

} // namespace

// Keeps two running sums modulo 255 and picks two check bytes that bring both sums to 0 when the
// same loop runs over the data and then the check bytes, high byte first. With no data both sums
// stay 90: t is 180, x is 75, y is 165, and the result is 75 * 256 + 90. Writer and reader of the
// instance data both use it, so the start values and the byte order must stay alike for both.
WORD MemCartridgeChecksum(const BYTE* pBytes, size_t nCount)
{
    BYTE c0 = 0x5A;
    BYTE c1 = 0x5A;
    for (size_t i = 0; i < nCount; ++i)
    {
        c0 = McrReduce(static_cast<unsigned int>(c0) + pBytes[i]);
        // The second sum adds up the first one after every byte, which makes the result depend on
        // the order of the bytes and not only on their total.
        c1 = McrReduce(static_cast<unsigned int>(c1) + c0);
    }
    const BYTE t = McrReduce(static_cast<unsigned int>(c0) + c1);
    const BYTE x = static_cast<BYTE>(255 - t);
    const BYTE y = McrReduce(static_cast<unsigned int>(x) + c0);
    return static_cast<WORD>(x * 256 + (255 - y));
}

// ---------------------------------------------------------------------------------------------
// EX_MemCartridgeFieldValue

EX_MemCartridgeFieldValue::EX_MemCartridgeFieldValue()
{
    // Values created by resizing a list start in this state and not at their field's default, for
    // example those that SaveDataSetAt adds for skipped data sets.
    m_Literal.m_eType = LITERAL_NOFORMAT;
    m_Literal.m_eSize = OPSIZE_UNDEFINED;
}

EX_MemCartridgeFieldValue::EX_MemCartridgeFieldValue(LITERAL_TYPE eType, OPERAND_SIZE eSize) : m_nIllegal(0)
{
    m_Literal.m_eType = eType;
    m_Literal.m_eSize = eSize;
}

// Taking a literal also ends the illegal state: the rejected text is dropped and Render shows the
// literal again.
EX_MemCartridgeFieldValue& EX_MemCartridgeFieldValue::operator=(const LITERAL_STRUCT& literal)
{
    m_Literal = literal;
    m_strText.Empty();
    m_nIllegal = 0;
    return *this;
}

// The literal keeps its earlier content while the text is shown in its place. Store writes only
// the literal, so the text does not reach the file.
void EX_MemCartridgeFieldValue::SetIllegalText(const CString& text)
{
    m_strText = text;
    m_nIllegal = 1;
}

CString EX_MemCartridgeFieldValue::Render() const
{
    if (m_nIllegal != 0)
        return m_strText;
    return CBuildOperand().BuildLiteralString(m_Literal);
}

// Compares widths, not the number itself, and so relies on the size codes rising with the width.
// REAL is judged by the literal's type instead, and the remaining types, DWORD and DINT among
// them, accept everything.
int EX_MemCartridgeFieldValue::ValidateAgainstDataType(DATA_TYPE eType) const
{
    switch (eType)
    {
    case DATATYPE_BOOL:
        return m_Literal.m_eSize <= OPSIZE_BIT ? 1 : 0;
    case DATATYPE_BYTE:
        return m_Literal.m_eSize <= OPSIZE_BYTE ? 1 : 0;
    case DATATYPE_WORD:
    case DATATYPE_INT:
        return m_Literal.m_eSize <= OPSIZE_WORD ? 1 : 0;
    case DATATYPE_REAL:
        return m_Literal.m_eType == LITERAL_REAL ? 1 : 0;
    default:
        return 1;
    }
}

// Version 1 layout: version, type, size, text flag, number, text. The flag is written as 1 even
// for an empty text, because Retrieve then expects a string to follow.
void EX_MemCartridgeFieldValue::Store(CCompMemFile& file) const
{
    file.WriteByte(1);
    file.WriteByte(static_cast<BYTE>(m_Literal.m_eType));
    file.WriteByte(static_cast<BYTE>(m_Literal.m_eSize));
    file.WriteByte(1);
    file.WriteDWord(m_Literal.m_Data.m_ulValue);
    file.WriteByteString(m_Literal.m_Data.m_strText);
}

// Reads both layouts. Version 0 has no text flag and no text, which makes it the 7-byte minimum
// used to bound the counts.
void EX_MemCartridgeFieldValue::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    const BYTE type = file.ReadByte();
    // Held in a LONG because the doubling below can exceed a byte: in a version 0 stream a size
    // code of 16 becomes 32, while codes up to 8 are taken as they are.
    LONG size = file.ReadByte();
    if (version == 0 && size > 8)
        size *= 2;
    BYTE hasText = 0;
    if (version != 0)
        hasText = file.ReadByte();
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    literal.m_Data.m_ulValue = file.ReadDWord();
    if (hasText > 0)
    {
        // The string has to be read even when it is not used, or the next item would start in the
        // middle of it. The text is kept only beside a number of 0; otherwise the number alone
        // counts.
        CString text;
        file.ReadByteString(text);
        if (literal.m_Data.m_ulValue == 0)
            literal.m_Data.m_strText = text;
    }
    *this = literal;
}

void EX_MemCartridgeFieldValue::Dump(CDumpContext& dc) const
{
    dc << Render();
}

// ---------------------------------------------------------------------------------------------
// EX_MemCartridgeField

EX_MemCartridgeField::EX_MemCartridgeField()
{
    Initialize();
}

void EX_MemCartridgeField::Initialize()
{
    SetDataType(DATATYPE_BYTE);
}

void EX_MemCartridgeField::SetName(const CString& name)
{
    if (name == m_strName)
        return;
    // The reset must come before the name is cleared. SetDataType for a DATA_TYPE ignores an empty
    // field, and with the old name still in place the field does not count as empty.
    if (name.IsEmpty())
        Initialize();
    m_strName = name;
}

// An unknown code is reported as 0 but stays in m_eDataType, so Store and CreateFieldDescription
// write it back unchanged.
LONG EX_MemCartridgeField::GetDataType() const
{
    return McrIsFieldType(m_eDataType) ? m_eDataType : 0;
}

void EX_MemCartridgeField::SetDataType(DATA_TYPE eType)
{
    // A field without name, description or default does not take a type through this overload.
    if (IsEmpty())
        return;
    SetDataType(static_cast<eMemCartridgeFieldDataType>(eType));
}

// Works on an empty field too, which the readers need: a stored field may have a type but no name.
// The default value is refitted each time, so a caller with a default of its own must set it
// afterwards.
void EX_MemCartridgeField::SetDataType(eMemCartridgeFieldDataType eType)
{
    m_eDataType = eType;
    InitializeDefaultValue();
}

// Unknown types fall under DWORD and so take 4 bytes in the encoded data sets, although
// GetMemoryRequired counts 0 for them.
OPERAND_SIZE EX_MemCartridgeField::GetDataSize() const
{
    switch (GetDataType())
    {
    case DATATYPE_BOOL:
        return OPSIZE_BIT;
    case DATATYPE_BYTE:
        return OPSIZE_BYTE;
    case DATATYPE_WORD:
    case DATATYPE_INT:
        return OPSIZE_WORD;
    default:
        return OPSIZE_DWORD;
    }
}

CString EX_MemCartridgeField::GetDataTypeAsString() const
{
    return CBuildOperand().BuildTypeString(static_cast<DWORD>(GetDataType()));
}

// A BOOL takes a whole byte, as bits are not packed together.
int EX_MemCartridgeField::GetMemoryRequired() const
{
    if (IsEmpty())
        return 0;
    switch (GetDataType())
    {
    case DATATYPE_BOOL:
    case DATATYPE_BYTE:
        return 1;
    case DATATYPE_WORD:
    case DATATYPE_INT:
        return 2;
    case DATATYPE_DWORD:
    case DATATYPE_DINT:
    case DATATYPE_REAL:
        return 4;
    default:
        return 0;
    }
}

// The data type and the values held for the data sets are not looked at, so a field with nothing
// but these still counts as empty.
int EX_MemCartridgeField::IsEmpty() const
{
    return m_strName.IsEmpty() && m_strDescription.IsEmpty() && m_DefaultValue.IsIllegal() == 0 &&
                   m_DefaultValue.GetLiteral().m_Data.m_ulValue == 0
               ? 1
               : 0;
}

CString EX_MemCartridgeField::RenderDefaultValue() const
{
    if (m_DefaultValue.IsIllegal() != 0)
        return m_DefaultValue.GetText();
    return m_DefaultValue.Render();
}

// Gives the default value the format of the current type and a size that fits it. The number is
// kept if its old size fits the new type and set to 0 if it was wider: a DWORD-sized 5 becomes 0
// when the type changes to INT, while a byte-sized 5 stays 5.
void EX_MemCartridgeField::InitializeDefaultValue()
{
    const LITERAL_STRUCT& current = m_DefaultValue.GetLiteral();
    // The size before the change. It is compared with the new size at the end, so it must not
    // follow the changes made to the literal.
    const LONG a = current.m_eSize;
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_NOFORMAT;
    literal.m_eSize = current.m_eSize;
    literal.m_Data = current.m_Data;
    // The size that the type gives a default that has none or a wider one.
    const auto fitSize = [a](OPERAND_SIZE eSize)
    { return (a > eSize || a == 0) ? eSize : static_cast<OPERAND_SIZE>(a); };
    switch (m_eDataType)
    {
    case DATATYPE_BOOL:
        literal.m_eType = LITERAL_BINARY;
        literal.m_eSize = OPSIZE_BIT;
        break;
    case DATATYPE_BYTE:
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = OPSIZE_BYTE;
        break;
    case DATATYPE_WORD:
        // Matters for a default without a size, which the width check below does not clear:
        // 0x12345 becomes 0x2345.
        literal.m_Data.m_ulValue &= 0xFFFF;
        literal.m_Data.m_strText.Empty();
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = fitSize(OPSIZE_WORD);
        break;
    case DATATYPE_DWORD:
        literal.m_Data.m_strText.Empty();
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = fitSize(OPSIZE_DWORD);
        break;
    case DATATYPE_INT:
        literal.m_eType = LITERAL_SIGNED;
        literal.m_eSize = fitSize(OPSIZE_WORD);
        break;
    case DATATYPE_DINT:
        literal.m_eType = LITERAL_SIGNED;
        literal.m_eSize = fitSize(OPSIZE_DWORD);
        break;
    case DATATYPE_REAL:
        literal.m_eType = LITERAL_REAL;
        literal.m_eSize = fitSize(OPSIZE_DWORD);
        break;
    default:
        break;
    }
    // True only if the switch made the size smaller. An unknown type leaves the size alone, so its
    // number survives.
    if (a > literal.m_eSize)
    {
        literal.m_Data.m_ulValue = 0;
        literal.m_Data.m_strText.Empty();
    }
    SetDefaultValue(literal);
}

// Returns the default at the full width of the type, with format and number untouched. A WORD
// field may hold a byte-sized default after fitting; the description reports it as a WORD, while
// Store writes the size as held.
LITERAL_STRUCT EX_MemCartridgeField::GetNormalizedDefaultValue() const
{
    LITERAL_STRUCT literal = m_DefaultValue.GetLiteral();
    switch (m_eDataType)
    {
    case DATATYPE_BOOL:
        literal.m_eSize = OPSIZE_BIT;
        break;
    case DATATYPE_BYTE:
        literal.m_eSize = OPSIZE_BYTE;
        break;
    case DATATYPE_WORD:
    case DATATYPE_INT:
        literal.m_eSize = OPSIZE_WORD;
        break;
    case DATATYPE_DWORD:
    case DATATYPE_DINT:
    case DATATYPE_REAL:
        literal.m_eSize = OPSIZE_DWORD;
        break;
    default:
        break;
    }
    return literal;
}

// The field's values for all data sets are stored with it; the names of the data sets are stored
// by the record.
void EX_MemCartridgeField::Store(CCompMemFile& file) const
{
    file.WriteByte(0);
    file.WriteWordString(m_strName);
    file.WriteWordString(m_strDescription);
    file.WriteWord(static_cast<WORD>(m_eDataType));
    m_DefaultValue.Store(file);
    file.WriteDWord(static_cast<DWORD>(m_Values.size()));
    for (const auto& value : m_Values)
        value.Store(file);
}

int EX_MemCartridgeField::Retrieve(CCompMemFile& file)
{
    if (file.ReadByte() != 0)
        return 0;
    file.ReadWordString(m_strName);
    file.ReadWordString(m_strDescription);
    // Setting the type refits the default, so the stored default is read after it and replaces the
    // fitted one exactly as it was written.
    SetDataType(static_cast<eMemCartridgeFieldDataType>(file.ReadWord()));
    m_DefaultValue.Retrieve(file);
    const DWORD n = file.ReadDWord();
    file.RequireBytes(n, kMcrMinStoredValue);
    // Only the value list is swapped in at the end; name, type and default are set in place. The
    // record therefore reads into temporary fields and takes them over once all have succeeded.
    std::vector<EX_MemCartridgeFieldValue> values(n);
    for (auto& value : values)
        value.Retrieve(file);
    m_Values = std::move(values);
    return 1;
}

void EX_MemCartridgeField::GetFieldDescriptionSize(int* pSize) const
{
    // Must match what CreateFieldDescription writes. A name of 5 characters without a description
    // gives 30 bytes.
    if (pSize != nullptr)
        *pSize = 25 + m_strName.GetLength() + m_strDescription.GetLength();
}

// Writes at the cursor and moves it past the field, without a bounds check. The buffer must have
// been sized with GetFieldDescriptionSize.
void EX_MemCartridgeField::CreateFieldDescription(unsigned char*& pCursor) const
{
    if (pCursor == nullptr)
        throw kMcrInvalidPointer;
    using namespace EX_DescriptionWriter;
    PutByte(pCursor, 0);
    PutString(pCursor, m_strName);
    PutString(pCursor, m_strDescription);
    PutDWord(pCursor, static_cast<DWORD>(m_eDataType));
    // Only format, size and number follow; a default's text is not part of the description.
    const LITERAL_STRUCT literal = GetNormalizedDefaultValue();
    PutDWord(pCursor, static_cast<DWORD>(literal.m_eType));
    PutDWord(pCursor, static_cast<DWORD>(literal.m_eSize));
    PutDWord(pCursor, literal.m_Data.m_ulValue);
}

int EX_MemCartridgeField::InitFromFieldDescription(EX_DescriptionReader& cursor)
{
    const BYTE* pStart = cursor.GetPosition();
    if (cursor.ReadByte() != 0)
    {
        // The cursor goes back to the version byte, so a refused field consumes nothing.
        cursor.SetPosition(pStart);
        return 0;
    }
    cursor.ReadString(m_strName);
    cursor.ReadString(m_strDescription);
    SetDataType(static_cast<eMemCartridgeFieldDataType>(cursor.ReadLong()));
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(cursor.ReadLong());
    literal.m_eSize = static_cast<OPERAND_SIZE>(cursor.ReadLong());
    literal.m_Data.m_ulValue = cursor.ReadDWord();
    // Comes after SetDataType, whose refitting would otherwise alter the format and size read
    // here.
    SetDefaultValue(literal);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// EX_MemCartridgeRecord

EX_MemCartridgeField& EX_MemCartridgeRecord::operator[](int i)
{
    // Reading past the end adds fields: index 4 on a record with 2 fields appends three. The new
    // fields have no values yet, and GetDataSetAt uses their defaults instead.
    if (i < 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    while (static_cast<size_t>(i) >= m_Fields.size())
        m_Fields.emplace_back();
    return m_Fields[static_cast<size_t>(i)];
}

// Unlike the other form this one returns a copy, with all the field's values, and never grows the
// record. An index out of range throws std::out_of_range, a negative one too, since the cast turns
// it into a huge number.
EX_MemCartridgeField EX_MemCartridgeRecord::operator[](int i) const
{
    return m_Fields.at(static_cast<size_t>(i));
}

// Gathers one row of the table: fields hold their values by data set, so entry k is taken from
// each field in turn. A field whose list is too short supplies its default.
int EX_MemCartridgeRecord::GetDataSetAt(int k, EX_RecipeDataSet& set) const
{
    if (k < 0 || k >= GetNumberDataSets())
        return 0;
    // Values are appended below, so whatever the caller's set held must go first.
    set = EX_RecipeDataSet();
    for (const auto& field : m_Fields)
    {
        const auto& values = field.GetValues();
        set.m_Values.push_back(static_cast<size_t>(k) < values.size() ? values[static_cast<size_t>(k)]
                                                                      : field.GetDefaultFieldValue());
    }
    set.m_strName = m_DataSetNames[static_cast<size_t>(k)];
    return 1;
}

// There is no upper limit for k. Saving at 3 in a record with one data set makes four; sets 1 and
// 2 get empty names, and new entries for them are unformatted values. The set's stamp is not
// saved.
int EX_MemCartridgeRecord::SaveDataSetAt(int k, const EX_RecipeDataSet& set)
{
    if (k < 0)
        return 0;
    const auto index = static_cast<size_t>(k);
    for (size_t i = 0; i < m_Fields.size(); ++i)
    {
        auto& values = m_Fields[i].GetValues();
        if (values.size() < index + 1)
            values.resize(index + 1);
        // A set with fewer values than the record has fields is filled up with the field defaults.
        values[index] = i < set.m_Values.size() ? set.m_Values[i] : m_Fields[i].GetDefaultFieldValue();
    }
    if (m_DataSetNames.size() < index + 1)
        m_DataSetNames.resize(index + 1);
    m_DataSetNames[index] = set.m_strName;
    return 1;
}

int EX_MemCartridgeRecord::RemoveDataSetAt(int k)
{
    if (k < 0 || k >= GetNumberDataSets())
        return 0;
    const auto index = static_cast<size_t>(k);
    for (auto& field : m_Fields)
    {
        auto& values = field.GetValues();
        // A field may hold fewer values than there are data sets, for example one added by
        // indexing.
        if (index < values.size())
            values.erase(values.begin() + k);
    }
    m_DataSetNames.erase(m_DataSetNames.begin() + k);
    return 1;
}

// A negative position appends and one inside the list inserts. One past the end stretches the
// lists first: position 5 with 2 data sets leaves 6, with empty names at 2 to 4.
int EX_MemCartridgeRecord::AddDefaultDataSet(int number, int position)
{
    CString base;
    base.Format("DEF%d_RCP", number);
    for (auto& field : m_Fields)
    {
        auto& values = field.GetValues();
        const EX_MemCartridgeFieldValue value = field.GetDefaultFieldValue();
        if (position < 0)
            values.push_back(value);
        else if (static_cast<size_t>(position) < values.size())
            values.insert(values.begin() + position, value);
        else
        {
            values.resize(static_cast<size_t>(position) + 1);
            values[static_cast<size_t>(position)] = value;
        }
    }
    CString name = base;
    // Number 3 gives DEF3_RCP, and if that is taken DEF3_RCP0, DEF3_RCP1 and so on until a name is
    // free.
    for (int n = 0; !IsDataSetNameUnique(name); ++n)
    {
        name = base;
        name.AppendFormat("%d", n);
    }
    if (position < 0)
        m_DataSetNames.push_back(name);
    else
    {
        // Stretched only up to the position, because the insert adds the last entry itself. The
        // value lists above are resized to position + 1 and so end at the same length.
        if (static_cast<size_t>(position) > m_DataSetNames.size())
            m_DataSetNames.resize(static_cast<size_t>(position));
        m_DataSetNames.insert(m_DataSetNames.begin() + position, name);
    }
    return 1;
}

// Data sets and fields share one set of names, so a data set may not be called like a field
// either.
int EX_MemCartridgeRecord::IsDataSetNameUnique(const CString& name) const
{
    for (const auto& setName : m_DataSetNames)
        if (setName == name)
            return 0;
    for (const auto& field : m_Fields)
        if (field.GetName() == name)
            return 0;
    return 1;
}

// Leaves out entry k itself, which would otherwise always match. An index out of range counts as
// not unique.
int EX_MemCartridgeRecord::IsDataSetNameAtIndexUnique(int k) const
{
    if (k < 0 || k >= GetNumberDataSets())
        return 0;
    const CString& name = m_DataSetNames[static_cast<size_t>(k)];
    for (size_t j = 0; j < m_DataSetNames.size(); ++j)
        if (j != static_cast<size_t>(k) && m_DataSetNames[j] == name)
            return 0;
    for (const auto& field : m_Fields)
        if (field.GetName() == name)
            return 0;
    return 1;
}

int EX_MemCartridgeRecord::IsDataFieldNameAtIndexUnique(int i) const
{
    if (i < 0 || i >= GetNumberFields())
        return 0;
    const CString name = m_Fields[static_cast<size_t>(i)].GetName();
    for (const auto& setName : m_DataSetNames)
        if (setName == name)
            return 0;
    for (size_t j = 0; j < m_Fields.size(); ++j)
        if (j != static_cast<size_t>(i) && m_Fields[j].GetName() == name)
            return 0;
    return 1;
}

void EX_MemCartridgeRecord::Initialize()
{
    m_Fields.clear();
    m_DataSetNames.clear();
}

// The field's values go with it; the names of the data sets stay.
int EX_MemCartridgeRecord::RemoveFieldAt(int i)
{
    if (i < 0 || i >= GetNumberFields())
        return 0;
    m_Fields.erase(m_Fields.begin() + i);
    return 1;
}

int EX_MemCartridgeRecord::InsertFieldAt(int i)
{
    EX_MemCartridgeField field;
    // One value per data set, so that every data set still has a value in every field.
    field.GetValues().assign(m_DataSetNames.size(), field.GetDefaultFieldValue());
    // A position out of range is moved to the nearest end: -1 inserts at the front, 99 in a record
    // of 4 fields at the end.
    const int at = std::clamp(i, 0, GetNumberFields());
    m_Fields.insert(m_Fields.begin() + at, field);
    return 1;
}

int EX_MemCartridgeRecord::RemoveEmptyFields()
{
    // Runs backwards so that an erase does not shift the fields still to be checked.
    for (int i = GetNumberFields() - 1; i >= 0; --i)
        if (m_Fields[static_cast<size_t>(i)].IsEmpty())
            m_Fields.erase(m_Fields.begin() + i);
    return 1;
}

void EX_MemCartridgeRecord::Store(CCompMemFile& file) const
{
    file.WriteByte(0);
    file.WriteDWord(static_cast<DWORD>(m_Fields.size()));
    for (const auto& field : m_Fields)
        field.Store(file);
    file.WriteDWord(static_cast<DWORD>(m_DataSetNames.size()));
    for (const auto& name : m_DataSetNames)
        file.WriteWordString(name);
}

int EX_MemCartridgeRecord::Retrieve(CCompMemFile& file)
{
    if (file.ReadByte() != 0)
        return 0;
    const DWORD nFields = file.ReadDWord();
    file.RequireBytes(nFields, kMcrMinStoredField);
    std::vector<EX_MemCartridgeField> fields(nFields);
    for (auto& field : fields)
        if (!field.Retrieve(file))
            return 0; // a field of an unknown format: the record stays as it was
    const DWORD nNames = file.ReadDWord();
    // Even an empty name takes the 2 bytes of its length.
    file.RequireBytes(nNames, 2);
    std::vector<CString> names(nNames);
    for (auto& name : names)
        file.ReadWordString(name);
    m_Fields = std::move(fields);
    m_DataSetNames = std::move(names);
    return 1;
}

void EX_MemCartridgeRecord::GetDescriptionParamSize(int* pSize) const
{
    if (pSize == nullptr)
        return;
    // The version byte and the 4-byte field count.
    int size = 5;
    for (const auto& field : m_Fields)
    {
        int n = 0;
        field.GetFieldDescriptionSize(&n);
        size += n;
    }
    int sets = 0;
    EX_RecipeDataSetArray(*this, 1).GetDescriptionParamSize(&sets);
    *pSize = size + sets;
}

// Writes the fields, then the names and literal formats of the data sets. The numbers themselves
// travel in the instance data, so a reader needs this parameter first to know how many sets to
// expect and how wide their values are.
void EX_MemCartridgeRecord::CreateDescriptionParam(unsigned char*& pCursor) const
{
    if (pCursor == nullptr)
        throw kMcrInvalidPointer;
    EX_DescriptionWriter::PutByte(pCursor, 0);
    EX_DescriptionWriter::PutDWord(pCursor, static_cast<DWORD>(m_Fields.size()));
    for (const auto& field : m_Fields)
        field.CreateFieldDescription(pCursor);
    EX_RecipeDataSetArray(*this, 1).CreateDescriptionParam(pCursor);
}

int EX_MemCartridgeRecord::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pStart = cursor.GetPosition();
    if (cursor.ReadByte() != 0)
    {
        cursor.SetPosition(pStart);
        return 0;
    }
    const DWORD nFields = cursor.ReadDWord();
    if (nFields > cursor.GetRemaining() / kMcrMinFieldDescription)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EX_MemCartridgeField> fields(nFields);
    for (auto& field : fields)
    {
        if (!field.InitFromFieldDescription(cursor))
        {
            // A field definition of an unknown format: refuse the whole parameter.
            cursor.SetPosition(pStart);
            return 0;
        }
    }
    // The new fields must be in place before the sets are read, as the array asks this record for
    // the number of fields and their sizes. The old names are cleared so that no earlier data set
    // survives behind the new ones.
    m_Fields = std::move(fields);
    m_DataSetNames.clear();
    EX_RecipeDataSetArray sets(*this, 0);
    sets.InitFromDescriptionParam(cursor);
    for (int k = 0; k < sets.GetSize(); ++k)
        SaveDataSetAt(k, sets[k]);
    return 1;
}

int EX_MemCartridgeRecord::GetEncodedDataSetSize() const
{
    // Two bytes for the checksum that ends each data set. With a BOOL, a WORD and a REAL field the
    // size is 2 + 1 + 2 + 4 = 9.
    int size = 2;
    for (const auto& field : m_Fields)
        size += McrEncodedBytes(field.GetDataSize());
    return size;
}

void EX_MemCartridgeRecord::GetInstanceDataParamSize(int* pSize) const
{
    if (pSize == nullptr)
        return;
    if (GetNumberDataSets() == 0)
    {
        *pSize = 0;
        return;
    }
    EX_RecipeDataSetArray(*this, 1).GetBinaryInstanceSize(pSize);
}

void EX_MemCartridgeRecord::CreateInstanceDataParam(unsigned char*& pCursor) const
{
    // The pointer is passed on by value, so the caller's cursor does not move, unlike in
    // CreateDescriptionParam.
    EX_RecipeDataSetArray(*this, 1).CreateBinaryInstanceData(pCursor);
}

int EX_MemCartridgeRecord::InitFromInstanceDataParam(unsigned char*& pCursor, int nSize)
{
    // Starts from the record's present sets. One whose checksum fails keeps these values and is
    // saved back with them, while the good ones are still taken over; the result of 0 tells the
    // caller that at least one failed.
    EX_RecipeDataSetArray sets(*this, 1);
    const int result = sets.InitFromBinaryInstanceData(pCursor, nSize);
    for (int k = 0; k < sets.GetSize(); ++k)
        SaveDataSetAt(k, sets[k]);
    return result;
}

// ---------------------------------------------------------------------------------------------
// EX_RecipeDataSet

long EX_RecipeDataSet::StreamAsCSV(CArchive& ar, int bDate, int bTime) const
{
    CString line;
    // The comma is written even if the date is empty, which keeps the values in the same columns
    // on every line.
    if (bDate != 0)
        line += McrStampDate(m_Stamp) + ",";
    if (bTime != 0)
        line += McrStampTime(m_Stamp) + ",";
    for (size_t i = 0; i < m_Values.size(); ++i)
    {
        if (i > 0)
            line += ",";
        line += m_Values[i].Render();
    }
    line += "\r\n";
    ar.WriteString(line);
    return 0;
}

void EX_RecipeDataSet::Dump(CDumpContext& dc) const
{
    CString title;
    // The cast is needed because a CString object cannot be passed as such to a variable argument
    // list.
    title.Format("\r\n---------------- %s ---------------\r\n", static_cast<LPCSTR>(m_strName));
    dc << title;
    for (const auto& value : m_Values)
    {
        value.Dump(dc);
        dc << "\n";
    }
}

// ---------------------------------------------------------------------------------------------
// EX_RecipeDataSetArray

EX_RecipeDataSetArray::EX_RecipeDataSetArray(const EX_MemCartridgeRecord& record, int rebuild) : m_pRecord(&record)
{
    // The array keeps a pointer to the record, which must outlive it, but its sets are copies.
    // Changes reach the record only through SaveDataSetAt. Without a rebuild the array starts
    // empty.
    if (rebuild != 0)
        RebuildArray();
}

EX_RecipeDataSetArray& EX_RecipeDataSetArray::operator=(const EX_RecipeDataSetArray& other)
{
    // Only the sets are copied; the array stays tied to its own record.
    if (this != &other)
        m_Sets = other.m_Sets;
    return *this;
}

int EX_RecipeDataSetArray::RebuildArray()
{
    // Edits made in the array and not yet saved to the record are lost here.
    m_Sets.clear();
    const int n = m_pRecord->GetNumberDataSets();
    for (int k = 0; k < n; ++k)
    {
        EX_RecipeDataSet set;
        m_pRecord->GetDataSetAt(k, set);
        m_Sets.push_back(set);
    }
    return n;
}

int EX_RecipeDataSetArray::ResetToDefaultsAt(int k)
{
    if (k < 0 || k >= GetSize())
        return 0;
    auto& set = m_Sets[static_cast<size_t>(k)];
    const int nFields = m_pRecord->GetNumberFields();
    // The list only grows, so the indexing below stays in range and surplus values are left alone.
    if (set.m_Values.size() < static_cast<size_t>(nFields))
        set.m_Values.resize(static_cast<size_t>(nFields));
    for (int i = 0; i < nFields; ++i)
        set.m_Values[static_cast<size_t>(i)] = (*m_pRecord)[i].GetDefaultValue();
    return 1;
}

// The entry at skip is ignored, so a set being renamed does not clash with itself; -1 checks them
// all. The result has the opposite sense to the record's IsDataSetNameUnique.
int EX_RecipeDataSetArray::IsDataSetNameDuplicate(const CString& name, int skip) const
{
    for (size_t k = 0; k < m_Sets.size(); ++k)
        if (static_cast<int>(k) != skip && m_Sets[k].m_strName == name)
            return 1;
    for (int i = 0; i < m_pRecord->GetNumberFields(); ++i)
        if ((*m_pRecord)[i].GetName() == name)
            return 1;
    return 0;
}

int EX_RecipeDataSetArray::IsFieldNameDuplicate(const CString& name) const
{
    for (const auto& set : m_Sets)
        if (set.m_strName == name)
            return 1;
    return 0;
}

long EX_RecipeDataSetArray::StreamAsCSV(CArchive& ar, int bDate, int bTime) const
{
    for (const auto& set : m_Sets)
        set.StreamAsCSV(ar, bDate, bTime);
    return 0;
}

void EX_RecipeDataSetArray::Dump(CDumpContext& dc) const
{
    for (const auto& set : m_Sets)
        set.Dump(dc);
}

void EX_RecipeDataSetArray::GetDescriptionParamSize(int* pSize) const
{
    if (pSize == nullptr)
        return;
    const int nFields = m_pRecord->GetNumberFields();
    // The 4-byte set count; each set then adds its name's length, its name and 4 bytes per field.
    // Two sets with 8-character names and 3 fields give 4 + 2 * 24 = 52.
    int size = 4;
    for (const auto& set : m_Sets)
        size += 4 + set.m_strName.GetLength() + 4 * nFields;
    *pSize = size;
}

void EX_RecipeDataSetArray::CreateDescriptionParam(unsigned char*& pCursor) const
{
    if (pCursor == nullptr)
        throw kMcrInvalidPointer;
    using namespace EX_DescriptionWriter;
    const auto nFields = static_cast<size_t>(m_pRecord->GetNumberFields());
    PutDWord(pCursor, static_cast<DWORD>(m_Sets.size()));
    for (const auto& set : m_Sets)
    {
        PutString(pCursor, set.m_strName);
        for (size_t i = 0; i < nFields; ++i)
        {
            // A missing value is written as unformatted, because the reader expects exactly one
            // format per field.
            const LONG type = i < set.m_Values.size() ? set.m_Values[i].GetLiteral().m_eType : LITERAL_NOFORMAT;
            PutDWord(pCursor, static_cast<DWORD>(type));
        }
    }
}

int EX_RecipeDataSetArray::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const int nFields = m_pRecord->GetNumberFields();
    const DWORD nSets = cursor.ReadDWord();
    // A set with an empty name still takes its 4-byte length and one format per field. This is
    // never 0, so the division below holds for a record without fields too.
    const DWORD nMinSet = 4 + 4 * static_cast<DWORD>(nFields);
    if (nSets > cursor.GetRemaining() / nMinSet)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EX_RecipeDataSet> sets(nSets);
    for (auto& set : sets)
    {
        cursor.ReadString(set.m_strName);
        for (int i = 0; i < nFields; ++i)
        {
            const auto type = static_cast<LITERAL_TYPE>(cursor.ReadLong());
            // The width comes from the record's field, not from the stream; the number follows
            // later from the instance data.
            set.m_Values.emplace_back(type, (*m_pRecord)[i].GetDataSize());
        }
    }
    m_Sets = std::move(sets);
    return 1;
}

void EX_RecipeDataSetArray::GetBinaryInstanceSize(int* pSize) const
{
    if (pSize != nullptr)
        *pSize = GetSize() * m_pRecord->GetEncodedDataSetSize();
}

// Writes each set as its values in field order, high byte first, followed by the checksum over
// them. The buffer must hold GetBinaryInstanceSize bytes.
void EX_RecipeDataSetArray::CreateBinaryInstanceData(unsigned char* pDestination) const
{
    if (pDestination == nullptr)
        throw kMcrInvalidPointer;
    const int nFields = m_pRecord->GetNumberFields();
    // Collected once before the loop, since each access to the const record copies a whole field
    // with its values.
    std::vector<OPERAND_SIZE> sizes;
    for (int i = 0; i < nFields; ++i)
        sizes.push_back((*m_pRecord)[i].GetDataSize());
    for (const auto& set : m_Sets)
    {
        std::vector<BYTE> bytes;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            const DWORD v = i < set.m_Values.size() ? set.m_Values[i].GetLiteral().m_Data.m_ulValue : 0;
            const int n = McrEncodedBytes(sizes[i]);
            // A WORD of 0x1234 goes out as 0x12, 0x34. A number wider than its field loses its
            // upper bytes.
            for (int b = n - 1; b >= 0; --b)
                bytes.push_back(static_cast<BYTE>(v >> (8 * b)));
        }
        const WORD check = MemCartridgeChecksum(bytes.data(), bytes.size());
        bytes.push_back(static_cast<BYTE>(check >> 8));
        bytes.push_back(static_cast<BYTE>(check));
        std::copy(bytes.begin(), bytes.end(), pDestination);
        pDestination += bytes.size();
    }
}

// Fills the sets the array already has; their number is not in the data, so the sets must have
// been built first. Without sets it succeeds before looking at the source or the size.
int EX_RecipeDataSetArray::InitFromBinaryInstanceData(const unsigned char* pSource, int nSize)
{
    if (m_Sets.empty())
        return 1;
    const auto setSize = static_cast<size_t>(m_pRecord->GetEncodedDataSetSize());
    // Surplus bytes at the end are accepted and ignored. The set size is at least 2 because of the
    // checksum, so the division is defined.
    if (nSize < 0 || static_cast<size_t>(nSize) / setSize < m_Sets.size())
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    if (pSource == nullptr)
        throw kMcrInvalidPointer;
    const int nFields = m_pRecord->GetNumberFields();
    int result = 1;
    for (auto& set : m_Sets)
    {
        const unsigned char* p = pSource;
        // Moved on before the check, so that a set skipped by continue still leaves the source at
        // the start of the next one.
        pSource += setSize;
        const WORD check = MemCartridgeChecksum(p, setSize - 2);
        const WORD stored = static_cast<WORD>((p[setSize - 2] << 8) | p[setSize - 1]);
        if (check != stored)
        {
            // The set keeps its values and the others are still read; one failure is enough to
            // make the result 0.
            result = 0;
            continue;
        }
        if (set.m_Values.size() < static_cast<size_t>(nFields))
            set.m_Values.resize(static_cast<size_t>(nFields));
        for (int i = 0; i < nFields; ++i)
        {
            const OPERAND_SIZE eSize = (*m_pRecord)[i].GetDataSize();
            const int n = McrEncodedBytes(eSize);
            DWORD v = 0;
            for (int b = 0; b < n; ++b)
                v = (v << 8) | *p++;
            // Only the lowest bit of a BOOL byte counts, so 0xFF reads as 1.
            if (eSize == OPSIZE_BIT)
                v &= 1;
            // Changes the literal in place, so the format and size set from the description
            // remain. The old text is cleared because it belonged to the number being replaced.
            LITERAL_STRUCT& literal = set.m_Values[static_cast<size_t>(i)].GetLiteral();
            literal.m_Data.m_ulValue = v;
            literal.m_Data.m_strText.Empty();
        }
    }
    return result;
}
