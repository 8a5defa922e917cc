// EX_TDQ3EmbeddedData: defaults, comparison, stored forms and the message-format bytes.
#include "Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h"

#include <algorithm>

#include "Ifaceset/codec/CBuildOperand.h"
#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

namespace
{
// Doubles as the leading byte of the description param form, where InitFromDescriptionParam
// accepts no other value.
constexpr BYTE kRecordFormat = 0;
// The record with the value's size class (a first-generation value has no address to tell it).
constexpr BYTE kRecordFormatSized = 1;
// Store writes this one; Retrieve also reads 0 and 1. Format 0 holds a 16-bit offset, and both
// older formats need their larger operand sizes doubled.
constexpr BYTE kAddressFormat = 2;
// An area with this bit set has no fixed operand size, so operator== lets the sizes differ there.
constexpr DWORD kAreaSizeFree = 0x1000;
} // namespace

EX_TDQ3EmbeddedData::EX_TDQ3EmbeddedData(int nMessageOffset)
{
    Initialize();
    m_nMessageOffset = nMessageOffset;
}

// Leaves m_nMessageOffset alone, so resetting a field that is already placed keeps its position.
// The constructor sets the offset itself after this call.
void EX_TDQ3EmbeddedData::Initialize()
{
    m_nDigitsToRight = 0;
    m_nLength = 2;
    m_bEditAllowed = 0;
    m_bAutoEdit = 0;
    m_bPasswordRequired = 0;
    m_nDisplayFormat = 1;
    m_nDataSizeClass = 0;
    m_Address.m_eMode = ADDR_DIRECT;
    m_Address.m_eSize = OPSIZE_WORD;
    m_Address.m_eArea = AREA_V;
    m_Address.m_ulOffset = 0;
    m_strEditNotifySymbol = CString();
}

// Compares what the field shows and where its value comes from. Message offset, length, size class
// and notify symbol take no part, so the same variable placed at two spots in a message compares
// equal.
bool EX_TDQ3EmbeddedData::operator==(const EX_TDQ3EmbeddedData& other) const
{
    if (m_bEditAllowed != other.m_bEditAllowed || m_bAutoEdit != other.m_bAutoEdit ||
        m_bPasswordRequired != other.m_bPasswordRequired || m_nDisplayFormat != other.m_nDisplayFormat ||
        m_nDigitsToRight != other.m_nDigitsToRight)
        return false;
    if (m_Address.m_eArea != other.m_Address.m_eArea)
        return false;
    if (m_Address.GetBitPosition() != other.m_Address.GetBitPosition())
        return false;
    const bool bSizeFree = (static_cast<DWORD>(m_Address.m_eArea) & kAreaSizeFree) != 0;
    if (m_Address.m_eSize != other.m_Address.m_eSize && !bSizeFree)
        return false;
    return m_Address.m_eMode == other.m_Address.m_eMode;
}

bool EX_TDQ3EmbeddedData::ValdateAndSaveAddress(const ADDRESS_STRUCT& address)
{
    m_Address = address;
    return true;
}

CString EX_TDQ3EmbeddedData::RenderAddress() const
{
    return CBuildOperand().BuildAddressString(m_Address);
}

bool EX_TDQ3EmbeddedData::ValidateAndSaveEditNotifySymbol(const CString& symbol)
{
    m_strEditNotifySymbol = symbol;
    return true;
}

// The order and widths here must match Retrieve step by step, because the stream carries no field
// tags. A new field needs a new format byte, or records already stored would be read out of step.
bool EX_TDQ3EmbeddedData::Store(IRecordStream& stream) const
{
    stream.WriteByte(kRecordFormatSized);
    stream.WriteLong(m_nMessageOffset);
    stream.WriteLong(m_nDigitsToRight);
    stream.WriteLong(m_nLength);
    stream.WriteByte(static_cast<BYTE>(m_bEditAllowed));
    stream.WriteByte(static_cast<BYTE>(m_bAutoEdit));
    stream.WriteByte(static_cast<BYTE>(m_bPasswordRequired));
    stream.WriteLong(m_nDisplayFormat);
    stream.WriteLong(m_nDataSizeClass);
    stream.WriteByte(kAddressFormat);
    stream.WriteByte(static_cast<BYTE>(m_Address.m_eMode));
    stream.WriteByte(static_cast<BYTE>(m_Address.m_eSize));
    stream.WriteDWord(static_cast<DWORD>(m_Address.m_eArea));
    stream.WriteDWord(m_Address.m_ulOffset);
    stream.WriteWordString(m_strEditNotifySymbol);
    return true;
}

bool EX_TDQ3EmbeddedData::Retrieve(IRecordStream& stream)
{
    const BYTE nFormat = stream.ReadByte();
    if (nFormat != kRecordFormat && nFormat != kRecordFormatSized)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // Reads into a copy, so a throw part-way leaves this object as it was. The copy also supplies
    // the size class when a format 0 record has none.
    EX_TDQ3EmbeddedData read(*this);
    read.m_nMessageOffset = stream.ReadLong();
    read.m_nDigitsToRight = stream.ReadLong();
    read.m_nLength = stream.ReadLong();
    read.m_bEditAllowed = stream.ReadByte();
    read.m_bAutoEdit = stream.ReadByte();
    read.m_bPasswordRequired = stream.ReadByte();
    read.m_nDisplayFormat = stream.ReadLong();
    // The clamp keeps the class within 0 to 2, the range the V2 format codes are built from.
    if (nFormat == kRecordFormatSized)
        read.m_nDataSizeClass = std::clamp(static_cast<int>(stream.ReadLong()), 0, 2);
    const BYTE nAddressFormat = stream.ReadByte();
    if (nAddressFormat > kAddressFormat)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    read.m_Address.m_eMode = static_cast<ADDRESSING_MODE>(stream.ReadByte());
    LONG nSize = stream.ReadByte();
    // Address formats 0 and 1 stored sizes above 8 at half their present value: a stored 16
    // becomes 32, while a stored 8 stays 8.
    if (nAddressFormat < 2 && nSize > 8)
        nSize *= 2;
    read.m_Address.m_eSize = static_cast<OPERAND_SIZE>(nSize);
    read.m_Address.m_eArea = static_cast<MEMORY_AREA_MASK>(stream.ReadDWord());
    read.m_Address.m_ulOffset = nAddressFormat == 0 ? stream.ReadWord() : stream.ReadDWord();
    TDReadBoundedWordString(stream, read.m_strEditNotifySymbol, kMaxSymbolLength);
    *this = read;
    return true;
}

// Must agree with CreateDescriptionParam, which writes into the caller's buffer without a bounds
// check. The fixed fields take 20 bytes (five single bytes and a word around three DWORDs and so
// on), and the other 4 go with the symbol's characters.
std::size_t EX_TDQ3EmbeddedData::GetDescriptionParamSize() const
{
    return 24 + static_cast<std::size_t>(m_strEditNotifySymbol.GetLength());
}

// Advances pOut past what it writes. This form is narrower than the stream record: the display
// format is one byte, the address offset keeps its low 16 bits, and mode, area and size class are
// left out.
void EX_TDQ3EmbeddedData::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, kRecordFormat);
    TDWriteDWord(pOut, static_cast<DWORD>(m_nMessageOffset));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nDigitsToRight));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nLength));
    TDWriteByte(pOut, static_cast<BYTE>(m_bEditAllowed));
    TDWriteByte(pOut, static_cast<BYTE>(m_bAutoEdit));
    TDWriteByte(pOut, static_cast<BYTE>(m_bPasswordRequired));
    TDWriteByte(pOut, static_cast<BYTE>(m_nDisplayFormat));
    TDWriteByte(pOut, static_cast<BYTE>(m_Address.m_eSize));
    TDWriteWord(pOut, static_cast<WORD>(m_Address.m_ulOffset & 0xFFFF));
    TDWriteLongString(pOut, m_strEditNotifySymbol);
}

// Parses into locals first, so a short or malformed buffer returns false with both the object and
// pIn unchanged. On success pIn moves past this item, ready for whatever follows it.
bool EX_TDQ3EmbeddedData::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return false;
    TDParamReader reader(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nFormat = 0;
    if (!reader.ReadByte(nFormat) || nFormat != kRecordFormat)
        return false;
    LONG nOffset = 0;
    LONG nDigits = 0;
    LONG nLength = 0;
    BYTE bEdit = 0;
    BYTE bAuto = 0;
    BYTE bPassword = 0;
    BYTE nDisplay = 0;
    BYTE nSize = 0;
    WORD nByteOffset = 0;
    CString symbol;
    const bool bRead = reader.ReadLong(nOffset) && reader.ReadLong(nDigits) && reader.ReadLong(nLength) &&
                       reader.ReadByte(bEdit) && reader.ReadByte(bAuto) && reader.ReadByte(bPassword) &&
                       reader.ReadByte(nDisplay) && reader.ReadByte(nSize) && reader.ReadWord(nByteOffset) &&
                       reader.ReadLongString(symbol, kMaxSymbolLength);
    if (!bRead)
        return false;
    m_nMessageOffset = nOffset;
    m_nDigitsToRight = nDigits;
    m_nLength = nLength;
    m_bEditAllowed = bEdit;
    m_bAutoEdit = bAuto;
    m_bPasswordRequired = bPassword;
    m_nDisplayFormat = nDisplay;
    // The param form carries neither mode nor area, so both are set to direct addressing in the V
    // area.
    m_Address.m_eMode = ADDR_DIRECT;
    m_Address.m_eArea = AREA_V;
    m_Address.m_eSize = static_cast<OPERAND_SIZE>(nSize);
    m_Address.m_ulOffset = nByteOffset;
    m_strEditNotifySymbol = symbol;
    pIn = reader.GetCurrent();
    return true;
}

// Packs the three flags into bits 0 to 2: editing allowed with a password but no auto edit gives
// 0x02 | 0x04 = 0x06.
BYTE EX_TDQ3EmbeddedData::EncodeFormatMSB() const
{
    BYTE value = 0;
    if (m_bAutoEdit)
        value |= 0x01;
    if (m_bEditAllowed)
        value |= 0x02;
    if (m_bPasswordRequired)
        value |= 0x04;
    return value;
}

// The high nibble is a code made from display format and operand size, the low one the decimal
// digits. Display format 1 on a word with 2 digits gives 0x12; on another size the code is 2,
// giving 0x22. Display formats without a case get code 7.
BYTE EX_TDQ3EmbeddedData::EncodeFormatLSB() const
{
    const bool bWord = m_Address.m_eSize == OPSIZE_WORD;
    BYTE code = 7;
    switch (m_nDisplayFormat)
    {
    case 1:
        code = bWord ? 1 : 2;
        break;
    case 2:
        code = bWord ? 3 : 4;
        break;
    case 3:
        code = 5;
        break;
    case 5:
        code = 6;
        break;
    default:
        break;
    }
    return static_cast<BYTE>((m_nDigitsToRight & 0xFF) | (code << 4));
}

BYTE EX_TDQ3EmbeddedData::EncodeAddressMSB() const
{
    return static_cast<BYTE>((m_Address.m_ulOffset >> 8) & 0xFF);
}

BYTE EX_TDQ3EmbeddedData::EncodeAddressLSB() const
{
    return static_cast<BYTE>(m_Address.m_ulOffset & 0xFF);
}

// Lays the flags out differently from EncodeFormatMSB: bit 0 belongs to the caller's bFlag,
// password is bit 3 and edit bit 4. Auto edit travels in bit 7 of the LSB instead.
BYTE EX_TDQ3EmbeddedData::EncodeFormatMSB_V2(BOOL bFlag) const
{
    BYTE value = bFlag ? 0x01 : 0x00;
    if (m_bPasswordRequired)
        value |= 0x08;
    if (m_bEditAllowed)
        value |= 0x10;
    return value;
}

// Bits 0 to 2 hold the digits, bits 4 to 6 the code and bit 7 auto edit. Class 2, display format
// 2, 3 digits and auto edit give 0x43 | 0x80 = 0xC3. Pairs not listed get code 0.
BYTE EX_TDQ3EmbeddedData::EncodeFormatLSB_V2() const
{
    BYTE code = 0;
    if (m_nDataSizeClass == 1 && m_nDisplayFormat == 1)
        code = 1;
    else if (m_nDataSizeClass == 2 && m_nDisplayFormat == 1)
        code = 2;
    else if (m_nDataSizeClass == 1 && m_nDisplayFormat == 2)
        code = 3;
    else if (m_nDataSizeClass == 2 && m_nDisplayFormat == 2)
        code = 4;
    else if (m_nDataSizeClass == 2 && m_nDisplayFormat == 3)
        code = 5;
    BYTE value = static_cast<BYTE>((m_nDigitsToRight & 0x07) | (code << 4));
    if (m_bAutoEdit)
        value |= 0x80;
    return value;
}

bool EX_TDQ3EmbeddedData::DecodeFormatMSB_V2(BYTE byte, BOOL& bFlag)
{
    bFlag = (byte & 0x01) ? TRUE : FALSE;
    m_bEditAllowed = (byte & 0x10) ? 1 : 0;
    m_bPasswordRequired = (byte & 0x08) ? 1 : 0;
    return true;
}

bool EX_TDQ3EmbeddedData::DecodeFormatLSB_V2(BYTE byte)
{
    // Both tables are indexed by the code and mirror the chain in EncodeFormatLSB_V2, so change
    // them together. 0xC3 yields code 4, hence class 2 and display format 2.
    static constexpr int kClass[6] = {0, 1, 2, 1, 2, 2};
    static constexpr int kFormat[6] = {0, 1, 1, 2, 2, 3};
    const int code = (byte >> 4) & 0x07;
    // Codes 6 and 7 have no entry; the class and display format then keep their earlier values
    // while digits and auto edit are still taken over.
    if (code < 6)
    {
        m_nDataSizeClass = kClass[code];
        m_nDisplayFormat = kFormat[code];
    }
    m_nDigitsToRight = byte & 0x07;
    m_bAutoEdit = (byte & 0x80) ? 1 : 0;
    return true;
}
