// The edge table: usage bytes with their cursor and the byte form.
#include "Ifaceset/codec/CEdgeTable.h"

#include <Ifaceset/object/StatusCode.h>

namespace
{

// Three little-endian words: the sequence number, a second word and the count of usage bytes that
// follow.
constexpr int kHeaderSize = 6;

WORD ReadWordLe(const CByteArray& bytes, int at)
{
    return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

} // namespace

CEdgeTable::CEdgeTable(const CByteArray& bytes)
{
    *this = bytes;
}

CEdgeTable& CEdgeTable::operator=(const CByteArray& bytes)
{
    // A form too short for the header is no error: it gives an empty table with both words at 0.
    if (bytes.GetSize() < kHeaderSize)
    {
        m_wSeqNumber = 0;
        m_wSecond = 0;
        m_Usage.RemoveAll();
        m_nCursor = 0;
        return *this;
    }
    const int count = ReadWordLe(bytes, 4);
    // The count must not promise more bytes than the form holds.
    if (count > bytes.GetSize() - kHeaderSize)
        THROW_STATUS(E_FAIL);
    // Members change only after the count has been checked, so a rejected form leaves the table as
    // it was.
    m_wSeqNumber = ReadWordLe(bytes, 0);
    m_wSecond = ReadWordLe(bytes, 2);
    SetUsage(bytes.GetData() + kHeaderSize, count);
    return *this;
}

void CEdgeTable::Reset()
{
    m_Usage.RemoveAll();
    m_nCursor = 0;
}

WORD CEdgeTable::PopUsage()
{
    // Past the last entry the cursor itself is the answer: with 3 entries, the fourth call gives
    // 3.
    const WORD usage = m_nCursor < m_Usage.GetSize() ? m_Usage[m_nCursor] : static_cast<WORD>(m_nCursor & 0xFFFF);
    ++m_nCursor;
    return usage;
}

void CEdgeTable::PushUsage(WORD usage)
{
    // Only the low byte is kept: 0x0105 is stored as 5.
    const BYTE low = static_cast<BYTE>(usage & 0xFF);
    if (m_nCursor < m_Usage.GetSize())
        m_Usage[m_nCursor] = low;
    else
        m_Usage.Add(low);
    // Moves on after overwriting as well as after adding; Reset or SetUsage takes it back to 0.
    ++m_nCursor;
}

void CEdgeTable::SetUsage(const BYTE* pUsage, int count)
{
    // New contents are read from the start.
    m_nCursor = 0;
    // Copied aside first: the bytes may be this table's own.
    CByteArray usage;
    if (pUsage != nullptr && count > 0)
    {
        usage.SetSize(count);
        for (int i = 0; i < count; ++i)
            usage[i] = pUsage[i];
    }
    m_Usage.Copy(usage);
}

void CEdgeTable::GetByteArray(CByteArray& bytes) const
{
    // The cursor is not part of the form.
    const int count = m_Usage.GetSize();
    bytes.SetSize(kHeaderSize + count);
    bytes[0] = static_cast<BYTE>(m_wSeqNumber & 0xFF);
    bytes[1] = static_cast<BYTE>(m_wSeqNumber >> 8);
    bytes[2] = static_cast<BYTE>(m_wSecond & 0xFF);
    bytes[3] = static_cast<BYTE>(m_wSecond >> 8);
    bytes[4] = static_cast<BYTE>(count & 0xFF);
    bytes[5] = static_cast<BYTE>((count >> 8) & 0xFF);
    for (int i = 0; i < count; ++i)
        bytes[kHeaderSize + i] = m_Usage[i];
}
