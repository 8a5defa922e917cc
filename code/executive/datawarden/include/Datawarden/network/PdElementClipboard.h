// PdElementClipboard: the element stream that the ladder and block-diagram element formats
// share: the cell record, the operand records and the envelope (12-byte prefix and zlib).
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Sysbase/code/PdCellElement.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <string>
#include <vector>

// Builds an element stream in memory, little-endian.
class PdElementWriter
{
public:
    void Byte(BYTE value) { m_Data.push_back(value); }
    void Word(WORD value);
    void DWord(DWORD value);
    void Bytes(const void* pData, size_t count);
    // One length byte and at most 255 characters: a longer text is written as its first 255.
    void ByteString(const std::string& text);
    const std::vector<BYTE>& Data() const { return m_Data; }

private:
    std::vector<BYTE> m_Data;
};

// Reads an element stream that came from outside: every read is bounded and a short stream
// throws SC_DW_CLIPBOARD_EMPTY.
class PdElementReader
{
public:
    PdElementReader(const BYTE* pData, size_t size) : m_pData(pData), m_nSize(size) {}
    BYTE Byte();
    WORD Word();
    DWORD DWord();
    void Bytes(void* pData, size_t count);
    std::string ByteString();
    size_t Remaining() const { return m_nSize - m_nPos; }

private:
    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

namespace PdElementClipboard
{
// The cell record as it lies in the stream (268 bytes).
inline constexpr size_t RecordSize = 268;
// The most operand records a stream may hold: a signature has at most 512 parameters.
inline constexpr WORD MaxOperandRecords = 512;
// The largest element stream accepted: the record, the counts and the largest records.
inline constexpr size_t MaxStreamSize = RecordSize + 3 + MaxOperandRecords * 280u;

void WriteRecord(PdElementWriter& writer, const GRID_MATRIX_ELEMENT& record);
// Texts that lack their terminator are cut to 23 characters.
GRID_MATRIX_ELEMENT ReadRecord(PdElementReader& reader);

// One operand with its operand number (already reduced by the caller's skip).
void WriteOperand(PdElementWriter& writer, const COperand& operand, WORD number);
// Reads one record into a cleared operand (flag word from the stream, status words 1 and 0);
// an unknown record or part version throws SC_DW_CLIPBOARD_EMPTY.
COperand ReadOperand(PdElementReader& reader, WORD& number);

// The envelope: raw length, compressed length, editing mode, then the zlib stream.
std::vector<BYTE> Wrap(const std::vector<BYTE>& stream, LONG mode);
// SC_DW_CLIPBOARD_EMPTY for a prefix whose lengths are out of bounds or disagree with the
// data, or data that does not inflate to the raw length.
LONG Unwrap(const std::vector<BYTE>& envelope, std::vector<BYTE>& stream, LONG& mode);
} // namespace PdElementClipboard
