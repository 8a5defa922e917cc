// A literal operand: values, type changes, equality, diagnostic text and stored form.
#include "Ifaceset/codec/CLiteralOperand.h"

#include <Signserver/SigZelInterfaces.h>

#include <afx/CDumpContext.h>
#include <afx/CFile.h>

#include <cstring>

namespace
{

float RealFromBits(DWORD bits)
{
    float real = 0.0F;
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

DWORD BitsFromReal(float real)
{
    DWORD bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

} // namespace

CLiteralOperand::CLiteralOperand(const LITERAL_STRUCT& literal)
{
    m_dwFlags = 0;
    m_Literal = literal;
}

CLiteralOperand::CLiteralOperand(const COperand& operand)
{
    m_dwFlags = operand.m_dwFlags;
    m_Literal = operand.m_Literal;
}

CLiteralOperand::CLiteralOperand(ISigZelParameter* pParameter)
{
    if (pParameter == nullptr)
        return;
    int size = OPSIZE_UNDEFINED;
    eSIGZel_LITERAL_TYPE type = static_cast<eSIGZel_LITERAL_TYPE>(LITERAL_NOFORMAT);
    pParameter->GetSize(&size);
    pParameter->GetDefStatusFormat(&type);
    m_Literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    m_Literal.m_eType = static_cast<LITERAL_TYPE>(type);
    m_dwFlags &= ~static_cast<DWORD>(DF_ILLEGAL_SYNTAX | DF_INITIAL);
}

CLiteralOperand& CLiteralOperand::operator=(const CLiteralOperand& other)
{
    if (this != &other)
    {
        CBaseOperand::operator=(other);
        m_Literal = other.m_Literal;
    }
    return *this;
}

CBaseOperand* CLiteralOperand::Copy() const
{
    return new CLiteralOperand(*this);
}

void* CLiteralOperand::QueryBase(REFGUID clsid)
{
    if (clsid == CLSID_CLiteralOperand)
        return this;
    return CBaseOperand::QueryBase(clsid);
}

bool CLiteralOperand::operator==(const CBaseOperand& other) const
{
    if (!CBaseOperand::operator==(other))
        return false;
    const auto& literal = static_cast<const CLiteralOperand&>(other);
    return m_Literal == literal.m_Literal;
}

bool CLiteralOperand::operator!=(const CBaseOperand& other) const
{
    return !(*this == other);
}

CLiteralOperand::operator COperand() const
{
    COperand operand;
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal = m_Literal;
    operand.m_dwFlags = m_dwFlags;
    return operand;
}

void CLiteralOperand::SetOperandUnion(const COperand& operand)
{
    m_dwFlags = operand.m_dwFlags;
    m_Literal = operand.m_Literal;
}

void CLiteralOperand::SetLiteral(const LITERAL_STRUCT& literal)
{
    m_Literal = literal;
}

void CLiteralOperand::SetType(LITERAL_TYPE type)
{
    const LITERAL_TYPE old = m_Literal.m_eType;
    if (type == LITERAL_REAL && (old == LITERAL_UNSIGNED || old == LITERAL_SIGNED))
    {
        const DWORD value = m_Literal.m_Data.m_ulValue;
        float real = 0.0F;
        if (old == LITERAL_SIGNED)
        {
            switch (m_Literal.m_eSize)
            {
            case OPSIZE_BIT:
            case OPSIZE_BYTE:
                real = static_cast<float>(static_cast<std::int8_t>(value & 0xFF));
                break;
            case OPSIZE_WORD:
                real = static_cast<float>(static_cast<std::int16_t>(value & 0xFFFF));
                break;
            case OPSIZE_DWORD:
                real = static_cast<float>(static_cast<LONG>(value));
                break;
            default:
                real = static_cast<float>(value);
                break;
            }
        }
        else
        {
            switch (m_Literal.m_eSize)
            {
            case OPSIZE_BIT:
            case OPSIZE_BYTE:
                real = static_cast<float>(value & 0xFF);
                break;
            case OPSIZE_WORD:
                real = static_cast<float>(value & 0xFFFF);
                break;
            default:
                real = static_cast<float>(value);
                break;
            }
        }
        SetValue(real, 1);
    }
    else if (type == LITERAL_TIME)
    {
        m_Literal.m_eSize = OPSIZE_WORD;
    }
    else if (type == LITERAL_BOOL)
    {
        m_Literal.m_eSize = OPSIZE_BIT;
    }
    m_Literal.m_eType = type;
}

void CLiteralOperand::GetValue(float& value) const
{
    const DWORD bits = m_Literal.m_Data.m_ulValue;
    if (m_Literal.m_eType == LITERAL_UNSIGNED)
        value = static_cast<float>(bits);
    else if (m_Literal.m_eType == LITERAL_SIGNED)
        value = static_cast<float>(static_cast<LONG>(bits));
    else
        value = RealFromBits(bits);
}

void CLiteralOperand::SetInteger(DWORD value, int withType, LITERAL_TYPE type, OPERAND_SIZE size)
{
    m_Literal.m_Data.m_ulValue = value;
    m_Literal.m_Data.m_strText.Empty();
    if (withType != 0)
    {
        m_Literal.m_eType = type;
        m_Literal.m_eSize = size;
    }
    m_dwFlags &= ~static_cast<DWORD>(DF_INITIAL);
}

void CLiteralOperand::SetValue(DWORD value, int withType)
{
    SetInteger(value, withType, LITERAL_UNSIGNED, OPSIZE_DWORD);
}

void CLiteralOperand::SetValue(WORD value, int withType)
{
    SetInteger(value, withType, LITERAL_UNSIGNED, OPSIZE_WORD);
}

void CLiteralOperand::SetValue(BYTE value, int withType)
{
    SetInteger(value, withType, LITERAL_UNSIGNED, OPSIZE_BYTE);
}

void CLiteralOperand::SetValue(LONG value, int withType)
{
    SetInteger(static_cast<DWORD>(value), withType, LITERAL_SIGNED, OPSIZE_DWORD);
}

void CLiteralOperand::SetValue(SHORT value, int withType)
{
    SetInteger(static_cast<DWORD>(static_cast<LONG>(value)), withType, LITERAL_SIGNED, OPSIZE_WORD);
}

void CLiteralOperand::SetValue(char value, int withType)
{
    const auto sbyte = static_cast<std::int8_t>(value);
    SetInteger(static_cast<DWORD>(static_cast<LONG>(sbyte)), withType, LITERAL_SIGNED, OPSIZE_BYTE);
}

void CLiteralOperand::SetValue(float value, int withType)
{
    m_Literal.m_Data.m_ulValue = BitsFromReal(value);
    if (withType != 0)
    {
        m_Literal.m_eType = LITERAL_REAL;
        m_Literal.m_eSize = OPSIZE_DWORD;
    }
    m_dwFlags &= ~static_cast<DWORD>(DF_INITIAL);
}

void CLiteralOperand::SetValue(const CString& text, int withType)
{
    m_Literal.m_Data.m_ulValue = 0;
    m_Literal.m_Data.m_strText = text;
    if (withType != 0)
    {
        m_Literal.m_eType = LITERAL_STRING;
        m_Literal.m_eSize = OPSIZE_STRING;
    }
    m_dwFlags &= ~static_cast<DWORD>(DF_INITIAL);
}

void CLiteralOperand::SetValue(const LITERAL_DATA& data, int withType)
{
    m_Literal.m_Data = data;
    if (withType != 0)
    {
        const bool text = !m_Literal.m_Data.m_strText.IsEmpty();
        m_Literal.m_eType = text ? LITERAL_STRING : LITERAL_UNSIGNED;
        m_Literal.m_eSize = text ? OPSIZE_STRING : OPSIZE_DWORD;
    }
    m_dwFlags &= ~static_cast<DWORD>(DF_INITIAL);
}

CString CLiteralOperand::GetDumpText() const
{
    const DWORD value = m_Literal.m_Data.m_ulValue;
    CString text;
    switch (m_Literal.m_eType)
    {
    case LITERAL_BOOL:
        text.Format("%s", value != 0 ? "TRUE" : "FALSE");
        break;
    case LITERAL_UNSIGNED:
    case LITERAL_TIME:
        text.Format("%lu", static_cast<unsigned long>(value));
        break;
    case LITERAL_SIGNED:
        text.Format("%ld", static_cast<long>(static_cast<LONG>(value)));
        break;
    case LITERAL_HEX:
    case LITERAL_BINARY:
        text.Format("%lX", static_cast<unsigned long>(value));
        break;
    case LITERAL_ASCII:
        text.Format("%c", static_cast<int>(static_cast<unsigned char>(value & 0xFF)));
        break;
    case LITERAL_REAL:
        text.Format("%f", static_cast<double>(RealFromBits(value)));
        break;
    case LITERAL_STRING:
        text = m_Literal.m_Data.m_strText;
        break;
    default:
        break;
    }
    return text;
}

void CLiteralOperand::Dump(CFile& file) const
{
    const CString text = GetDumpText();
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void CLiteralOperand::Dump(CDumpContext& dc) const
{
    dc << GetDumpText();
}

void CLiteralOperand::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    CBaseOperand::Store(stream);
    stream.WriteByte(1);
    stream.WriteByte(static_cast<BYTE>(m_Literal.m_eType));
    stream.WriteByte(static_cast<BYTE>(m_Literal.m_eSize));
    stream.WriteByte(1);
    stream.WriteDWord(m_Literal.m_Data.m_ulValue);
    // A short text holds at most 255 characters; a longer text is cut so that the record
    // stays readable.
    const CString& text = m_Literal.m_Data.m_strText;
    stream.WriteByteString(text.GetLength() > 255 ? text.Left(255) : text);
}

void CLiteralOperand::Retrieve(IRecordStream& stream)
{
    const BYTE version = stream.ReadByte();
    CBaseOperand::Retrieve(stream, version < 1 ? 1 : 0);
    const BYTE blockVersion = stream.ReadByte();
    m_Literal.m_eType = static_cast<LITERAL_TYPE>(stream.ReadByte());
    LONG size = stream.ReadByte();
    // The oldest form numbered the sizes above a double word one step lower.
    if (blockVersion == 0 && size > OPSIZE_DWORD)
        size *= 2;
    m_Literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    const BYTE valueVersion = blockVersion >= 1 ? stream.ReadByte() : 0;
    m_Literal.m_Data.m_ulValue = stream.ReadDWord();
    m_Literal.m_Data.m_strText.Empty();
    if (valueVersion == 0)
        return;
    CString text;
    stream.ReadByteString(text);
    // The text belongs to string constants, which store the value 0.
    if (m_Literal.m_Data.m_ulValue == 0)
        m_Literal.m_Data.m_strText = text;
}
