// Tests of the element stream: outside input is bounded and old versions are read.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/PdElementClipboard.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs one ReadOperand call inside ZelCatchStatus, so a refused stream comes back as a status the
// tests can compare, with 0 for success. The operand is assigned only once ReadOperand has
// returned, so after a failure it still holds whatever the caller had in it.
LONG ReadOperandStatus(const std::vector<BYTE>& bytes, COperand& operand, WORD& number)
{
    return ZelCatchStatus(
        [&]
        {
            PdElementReader reader(bytes.data(), bytes.size());
            operand = PdElementClipboard::ReadOperand(reader, number);
        });
}

TEST(PdElementClipboardTest, RecordRoundTripsAndTextsWithoutTerminatorAreCut)
{
    GRID_MATRIX_ELEMENT record;
    record.instId = 345;
    record.graphic = BOX_POWER;
    record.boxTop = 2;
    std::memcpy(record.regions[0].text1, "+I", 3);
    record.Status(2) = 0x1234;
    PdElementWriter writer;
    PdElementClipboard::WriteRecord(writer, record);
    // An ASSERT, because the fixed offsets read below are valid only if the record has its full
    // size.
    ASSERT_EQ(writer.Data().size(), PdElementClipboard::RecordSize);
    // 345 is 0x159, so the first byte holds the low part, 0x59.
    EXPECT_EQ(writer.Data()[0], 345 & 0xFF);
    EXPECT_EQ(writer.Data()[20], '+');
    EXPECT_EQ(writer.Data()[256], 0x34);

    std::vector<BYTE> bytes = writer.Data();
    // Fills all 24 bytes of the first text, offsets 20 to 43, leaving no terminator inside the
    // field.
    std::fill(bytes.begin() + 20, bytes.begin() + 44, 'x');
    PdElementReader reader(bytes.data(), bytes.size());
    const GRID_MATRIX_ELEMENT back = PdElementClipboard::ReadRecord(reader);
    // 24 stored bytes come back as 23 characters, since the last place is given to the terminator.
    // The status and instId checks that follow show that the cut leaves neighbouring fields alone.
    EXPECT_EQ(std::string(back.regions[0].text1), std::string(23, 'x'));
    EXPECT_EQ(back.Status(2), 0x1234);
    EXPECT_EQ(back.instId, 345);
}

TEST(PdElementClipboardTest, OperandsRoundTripAndLongTextsKeepTheirFirst255Characters)
{
    COperand literal;
    literal.m_nKind = OPERAND_LITERAL;
    literal.m_Literal.m_eType = LITERAL_STRING;
    literal.m_Literal.m_eSize = OPSIZE_STRING;
    // 301 characters in total, of which the first 255 survive the round trip; the closing "b"
    // falls in the dropped part.
    literal.m_Literal.m_Data.m_strText = CString(std::string(300, 'a') + "b");
    literal.m_dwFlags = 0x10;
    PdElementWriter writer;
    PdElementClipboard::WriteOperand(writer, literal, 3);
    COperand back;
    WORD number = 0;
    ASSERT_EQ(ReadOperandStatus(writer.Data(), back, number), 0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(back.m_Literal.m_Data.m_strText.Str(), std::string(255, 'a'));
    EXPECT_EQ(back.m_dwFlags, 0x10u);
    EXPECT_EQ(back.m_dwWordA, 1u);
    EXPECT_EQ(back.m_dwWordB, 0u);

    // A literal with a value loses its text.
    literal.m_Literal.m_Data.m_ulValue = 5;
    PdElementWriter second;
    PdElementClipboard::WriteOperand(second, literal, 0);
    ASSERT_EQ(ReadOperandStatus(second.Data(), back, number), 0);
    // The operand still held the 255 letters of the first read, so the empty text below also shows
    // that a second read replaces the earlier contents.
    EXPECT_EQ(back.m_Literal.m_Data.m_ulValue, 5u);
    EXPECT_TRUE(back.m_Literal.m_Data.m_strText.Str().empty());
}

TEST(PdElementClipboardTest, OldPartVersionsAreRead)
{
    // Address part version 0: the size halved above a byte, a 2-byte offset.
    const std::vector<BYTE> address = {0, 1, 0, 0, 8, 0x10, 0, 0, 0, 0x34, 0x12, 2, 0, 0, 0, 1, 0};
    COperand operand;
    WORD number = 0;
    ASSERT_EQ(ReadOperandStatus(address, operand, number), 0);
    EXPECT_EQ(operand.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(operand.m_Address.m_eSize, OPSIZE_DWORD);
    // The bytes 0x34, 0x12 are read low byte first and widen to 0x1234.
    EXPECT_EQ(operand.m_Address.m_ulOffset, 0x1234u);
    EXPECT_EQ(operand.m_dwFlags, 2u);
    EXPECT_EQ(number, 1);
    // Literal part version 0: no value version and no text.
    const std::vector<BYTE> literal = {0, 0, 0, 1, 16, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ReadOperandStatus(literal, operand, number), 0);
    // The stored size 16 is doubled on reading and gives 32.
    EXPECT_EQ(operand.m_Literal.m_eSize, 32);
    EXPECT_EQ(operand.m_Literal.m_Data.m_ulValue, 7u);
    // Symbol part version 0 keeps the low two bits of its flags.
    const std::vector<BYTE> symbol = {0, 2, 0, 0, 0xFF, 0xFF, 2, 'A', 'B', 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ReadOperandStatus(symbol, operand, number), 0);
    // The stored flags are 0xFFFF; masked to the low two bits they become 3.
    EXPECT_EQ(operand.m_Variable.m_wFlags, 3);
    EXPECT_EQ(operand.m_Variable.m_strName.Str(), "AB");
}

TEST(PdElementClipboardTest, ShortStreamsAndUnknownVersionsAreRefused)
{
    COperand operand;
    WORD number = 0;
    const std::vector<std::vector<BYTE>> refused = {
        {},                                   // nothing
        {1, 1, 2, 0, 1},                      // record version 1
        {0, 1, 3, 0, 1, 0, 0, 0, 0},          // address part version 3
        {0, 0, 2, 0, 1},                      // literal part version 2
        {0, 2, 1, 0, 0, 0, 10, 'a'},          // name shorter than its length byte
        {0, 1, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0}, // flags and number missing
    };
    // Every case must give the same status, whether the stream is short or its version unknown.
    // The index is printed on failure to identify the row.
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(ReadOperandStatus(refused[i], operand, number), SC_DW_CLIPBOARD_EMPTY) << i;
}

TEST(PdElementClipboardTest, EnvelopeBoundsItsLengths)
{
    const std::vector<BYTE> stream(300, 7);
    std::vector<BYTE> envelope = PdElementClipboard::Wrap(stream, 2);
    std::vector<BYTE> back;
    LONG mode = 0;
    // The refusal cases below work on changed copies of this envelope, so it must first unwrap
    // properly for their results to mean anything.
    ASSERT_EQ(PdElementClipboard::Unwrap(envelope, back, mode), 0);
    EXPECT_EQ(back, stream);
    EXPECT_EQ(mode, 2);

    // Low byte first, these four bytes form 0x7FFFFFFF, the largest positive signed 32-bit value,
    // far beyond the 300 bytes wrapped.
    std::vector<BYTE> tooLong = envelope;
    tooLong[0] = 0xFF;
    tooLong[1] = 0xFF;
    tooLong[2] = 0xFF;
    tooLong[3] = 0x7F;
    EXPECT_EQ(PdElementClipboard::Unwrap(tooLong, back, mode), SC_DW_CLIPBOARD_EMPTY);
    // A length that is off by just one is refused too, not only an absurdly large one.
    std::vector<BYTE> wrongRaw = envelope;
    wrongRaw[0] = static_cast<BYTE>(wrongRaw[0] + 1);
    EXPECT_EQ(PdElementClipboard::Unwrap(wrongRaw, back, mode), SC_DW_CLIPBOARD_EMPTY);
    std::vector<BYTE> cut(envelope.begin(), envelope.end() - 4);
    EXPECT_EQ(PdElementClipboard::Unwrap(cut, back, mode), SC_DW_CLIPBOARD_EMPTY);
    // Three bytes cannot even hold the four-byte length at the front.
    EXPECT_EQ(PdElementClipboard::Unwrap({1, 2, 3}, back, mode), SC_DW_CLIPBOARD_EMPTY);
}

} // namespace
