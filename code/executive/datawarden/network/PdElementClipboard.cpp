// PdElementClipboard: the element stream shared by the element clipboard formats.
#include <Datawarden/network/PdElementClipboard.h>

#include <Datawarden/network/DatawardenStatus.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

// Turns element records and operands into a flat stream of little-endian values and back, and
// packs such a stream into a compressed envelope. On the way out WriteRecord and WriteOperand
// append to a writer and Wrap compresses its bytes; on the way in Unwrap restores the stream and
// ReadRecord and ReadOperand consume it. Records carry no field tags, so the order of the calls is
// the format and both directions must change together. The readers report a short or unknown
// stream through THROW_STATUS, while Unwrap returns its status.
void PdElementWriter::Word(WORD value)
{
    Byte(static_cast<BYTE>(value & 0xFF));
    Byte(static_cast<BYTE>(value >> 8));
}

// The low word goes first, so 0x12345678 is stored as 78 56 34 12 whatever the byte order of the
// machine.
void PdElementWriter::DWord(DWORD value)
{
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
}

void PdElementWriter::Bytes(const void* pData, size_t count)
{
    const auto* p = static_cast<const BYTE*>(pData);
    m_Data.insert(m_Data.end(), p, p + count);
}

// The length prefix is a single byte, so a longer text is cut rather than refused: 300 characters
// are stored as the length 255 and the first 255 characters.
void PdElementWriter::ByteString(const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    Byte(static_cast<BYTE>(length));
    Bytes(text.data(), length);
}

// The base of the numeric reads: Word and DWord end up here, so a value that is cut off by the end
// of the stream raises the status instead of reading past the buffer.
BYTE PdElementReader::Byte()
{
    if (m_nPos >= m_nSize)
        THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
    return m_pData[m_nPos++];
}

WORD PdElementReader::Word()
{
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // two sides of an | are evaluated, and each read moves the position.
    const WORD low = Byte();
    return static_cast<WORD>(low | (Byte() << 8));
}

DWORD PdElementReader::DWord()
{
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
}

void PdElementReader::Bytes(void* pData, size_t count)
{
    // Comparing with what remains, rather than adding count to the position, cannot overflow for a
    // huge count. The test comes before the copy, so a refused read leaves the position and the
    // target untouched.
    if (count > Remaining())
        THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
    std::memcpy(pData, m_pData + m_nPos, count);
    m_nPos += count;
}

std::string PdElementReader::ByteString()
{
    const size_t length = Byte();
    std::string text(length, '\0');
    Bytes(text.data(), length);
    return text;
}

namespace PdElementClipboard
{

// A record is 20 bytes of header, then per region two fixed-size texts and seven DWORDs, then five
// status DWORDs. It has no version byte, so ReadRecord cannot tell a changed layout from the
// present one.
void WriteRecord(PdElementWriter& writer, const GRID_MATRIX_ELEMENT& record)
{
    writer.Word(record.instId);
    writer.Word(record.subId);
    writer.DWord(static_cast<DWORD>(record.graphic));
    writer.DWord(static_cast<DWORD>(record.vertical));
    writer.DWord(static_cast<DWORD>(record.boxTop));
    writer.DWord(static_cast<DWORD>(record.boxBottom));
    for (const GRID_REGION& region : record.regions)
    {
        writer.Bytes(region.text1, GRID_TEXT_SIZE);
        writer.DWord(static_cast<DWORD>(region.align1));
        writer.DWord(static_cast<DWORD>(region.tick1));
        writer.DWord(static_cast<DWORD>(region.power1));
        writer.Bytes(region.text2, GRID_TEXT_SIZE);
        writer.DWord(static_cast<DWORD>(region.align2));
        writer.DWord(static_cast<DWORD>(region.tick2));
        writer.DWord(static_cast<DWORD>(region.power2));
        writer.DWord(static_cast<DWORD>(region.bracket));
    }
    for (int i = 0; i < 4; ++i)
        writer.DWord(static_cast<DWORD>(record.Status(i)));
    writer.DWord(static_cast<DWORD>(record.status5));
}

// Mirrors WriteRecord field by field. Graphic, ticks and the other numbers are taken over as they
// come, without a range check, so code that uses them has to cope with unknown values.
GRID_MATRIX_ELEMENT ReadRecord(PdElementReader& reader)
{
    GRID_MATRIX_ELEMENT record;
    record.instId = reader.Word();
    record.subId = reader.Word();
    record.graphic = static_cast<GRID_GRAPHIC>(reader.DWord());
    record.vertical = static_cast<LONG>(reader.DWord());
    record.boxTop = static_cast<LONG>(reader.DWord());
    record.boxBottom = static_cast<LONG>(reader.DWord());
    for (GRID_REGION& region : record.regions)
    {
        reader.Bytes(region.text1, GRID_TEXT_SIZE);
        // The text fills the whole array and may come without a terminator; forcing the last
        // character to zero keeps later string handling inside the array.
        region.text1[GRID_TEXT_SIZE - 1] = 0;
        region.align1 = static_cast<LONG>(reader.DWord());
        region.tick1 = static_cast<LONG>(reader.DWord());
        region.power1 = static_cast<LONG>(reader.DWord());
        reader.Bytes(region.text2, GRID_TEXT_SIZE);
        region.text2[GRID_TEXT_SIZE - 1] = 0;
        region.align2 = static_cast<LONG>(reader.DWord());
        region.tick2 = static_cast<LONG>(reader.DWord());
        region.power2 = static_cast<LONG>(reader.DWord());
        region.bracket = static_cast<LONG>(reader.DWord());
    }
    for (int i = 0; i < 4; ++i)
        record.Status(i) = static_cast<LONG>(reader.DWord());
    record.status5 = static_cast<LONG>(reader.DWord());
    return record;
}

// Writes a leading 0, the kind, a body that depends on the kind, then flags and operand number.
// Each body starts with its own version: 1 for a literal, 2 for an address, 1 for a variable. An
// operand of another kind has no body at all, and the reader relies on that.
void WriteOperand(PdElementWriter& writer, const COperand& operand, WORD number)
{
    writer.Byte(0);
    writer.Byte(static_cast<BYTE>(operand.m_nKind));
    switch (operand.m_nKind)
    {
    case OPERAND_LITERAL:
        writer.Byte(1);
        writer.Byte(static_cast<BYTE>(operand.m_Literal.m_eType));
        writer.Byte(static_cast<BYTE>(operand.m_Literal.m_eSize));
        // The value inside the literal has a version of its own; 1 announces that a text follows
        // the number, even if that text is empty.
        writer.Byte(1);
        writer.DWord(operand.m_Literal.m_Data.m_ulValue);
        writer.ByteString(operand.m_Literal.m_Data.m_strText.Str());
        break;
    case OPERAND_ADDRESS:
        writer.Byte(2);
        writer.Byte(static_cast<BYTE>(operand.m_Address.m_eMode));
        writer.Byte(static_cast<BYTE>(operand.m_Address.m_eSize));
        writer.DWord(static_cast<DWORD>(operand.m_Address.m_eArea));
        writer.DWord(operand.m_Address.m_ulOffset);
        break;
    case OPERAND_VARIABLE:
        writer.Byte(1);
        writer.Byte(static_cast<BYTE>(operand.m_Variable.m_eKind & 0xFF));
        writer.Word(operand.m_Variable.m_wFlags);
        writer.ByteString(operand.m_Variable.m_strName.Str());
        break;
    default:
        break;
    }
    writer.DWord(operand.m_dwFlags);
    writer.Word(number);
}

namespace
{
// Sizes were once stored halved above a byte (16 for a string came as 8 and so on).
OPERAND_SIZE OldSize(BYTE size)
{
    return static_cast<OPERAND_SIZE>(size > 8 ? size * 2 : size);
}
} // namespace

// Accepts the layouts WriteOperand produces and the older versions below them. A higher version is
// refused, because the length of its body is unknown and everything after it would be misread.
COperand ReadOperand(PdElementReader& reader, WORD& number)
{
    COperand operand;
    if (reader.Byte() != 0)
        THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
    const BYTE kind = reader.Byte();
    switch (kind)
    {
    case OPERAND_LITERAL:
    {
        const BYTE version = reader.Byte();
        if (version > 1)
            THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
        LITERAL_STRUCT literal;
        literal.m_eType = static_cast<LITERAL_TYPE>(reader.Byte());
        const BYTE size = reader.Byte();
        literal.m_eSize = version == 0 ? OldSize(size) : static_cast<OPERAND_SIZE>(size);
        std::string text;
        if (version == 0)
        {
            literal.m_Data.m_ulValue = reader.DWord();
        }
        else
        {
            const BYTE valueVersion = reader.Byte();
            if (valueVersion > 1)
                THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
            literal.m_Data.m_ulValue = reader.DWord();
            if (valueVersion == 1)
                text = reader.ByteString();
        }
        // Only a value of 0 (a string constant) keeps its text.
        if (literal.m_Data.m_ulValue == 0)
            literal.m_Data.m_strText = CString(std::string_view(text));
        operand.m_nKind = OPERAND_LITERAL;
        operand.m_Literal = literal;
        break;
    }
    case OPERAND_ADDRESS:
    {
        const BYTE version = reader.Byte();
        if (version > 2)
            THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
        ADDRESS_STRUCT address;
        address.m_eMode = static_cast<ADDRESSING_MODE>(reader.Byte());
        const BYTE size = reader.Byte();
        address.m_eSize = version < 2 ? OldSize(size) : static_cast<OPERAND_SIZE>(size);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(reader.DWord());
        // Version 0 stored the offset in two bytes and later versions in four. Reading the wrong
        // width would shift the flags and the operand number that follow.
        address.m_ulOffset = version == 0 ? reader.Word() : reader.DWord();
        operand.SetAddress(address);
        break;
    }
    case OPERAND_VARIABLE:
    {
        const BYTE version = reader.Byte();
        if (version > 1)
            THROW_STATUS(SC_DW_CLIPBOARD_EMPTY);
        VARIABLE_STRUCT variable;
        variable.m_eKind = static_cast<ADDRESSING_MODE>(reader.Byte());
        WORD flags = reader.Word();
        // From a version 0 variable just the two lowest flag bits are taken: 0x0007 becomes
        // 0x0003.
        if (version == 0)
            flags &= 0x3;
        variable.m_wFlags = flags;
        variable.m_strName = CString(std::string_view(reader.ByteString()));
        operand.SetVariable(variable);
        break;
    }
    // An unknown kind is read as an operand without a body, as the writer's default case leaves
    // it, so the flags and the number still follow directly.
    default:
        operand.m_nKind = OPERAND_NONE;
        break;
    }
    operand.m_dwFlags = reader.DWord();
    // These two members are not part of the stream, so a pasted operand gets fixed starting values
    // for them.
    operand.m_dwWordA = 1;
    operand.m_dwWordB = 0;
    number = reader.Word();
    return operand;
}

// The envelope is three DWORDs (raw length, compressed length, mode) followed by the zlib data.
// The buffer is sized for the worst case given by compressBound and cut down once the real length
// is known.
std::vector<BYTE> Wrap(const std::vector<BYTE>& stream, LONG mode)
{
    uLongf compressedLength = compressBound(static_cast<uLong>(stream.size()));
    std::vector<BYTE> envelope(12 + compressedLength);
    if (compress2(envelope.data() + 12, &compressedLength, stream.data(), static_cast<uLong>(stream.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        THROW_STATUS(SC_DW_NO_MEMORY);
    envelope.resize(12 + compressedLength);
    // The prefix is built last because compress2 replaces compressedLength with the true size,
    // which Unwrap needs.
    PdElementWriter prefix;
    prefix.DWord(static_cast<DWORD>(stream.size()));
    prefix.DWord(static_cast<DWORD>(compressedLength));
    prefix.DWord(static_cast<DWORD>(mode));
    std::copy(prefix.Data().begin(), prefix.Data().end(), envelope.begin());
    return envelope;
}

// Returns 0 with the full stream or SC_DW_CLIPBOARD_EMPTY. The mode is set as soon as the prefix
// is read, so it is meaningful to a caller only together with a result of 0.
LONG Unwrap(const std::vector<BYTE>& envelope, std::vector<BYTE>& stream, LONG& mode)
{
    if (envelope.size() < 12)
        return SC_DW_CLIPBOARD_EMPTY;
    PdElementReader prefix(envelope.data(), 12);
    const DWORD rawLength = prefix.DWord();
    const DWORD compressedLength = prefix.DWord();
    mode = static_cast<LONG>(prefix.DWord());
    // Both lengths come from the envelope and are checked before they are used: the first limits
    // the allocation, the second keeps zlib inside the buffer. With 112 bytes in the envelope, at
    // most 100 compressed bytes can be claimed. The subtraction cannot wrap because of the size
    // test above.
    if (rawLength > MaxStreamSize || compressedLength > envelope.size() - 12)
        return SC_DW_CLIPBOARD_EMPTY;
    stream.assign(rawLength, 0);
    uLongf produced = rawLength;
    // Data that unpacks to more than rawLength makes uncompress fail; data that unpacks to less
    // succeeds, so the produced length is compared as well. Either way the caller gets an empty
    // stream, not a partly filled one.
    if (uncompress(stream.data(), &produced, envelope.data() + 12, compressedLength) != Z_OK || produced != rawLength)
    {
        stream.clear();
        return SC_DW_CLIPBOARD_EMPTY;
    }
    return 0;
}

} // namespace PdElementClipboard
