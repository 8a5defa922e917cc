// TDParamReader: bounded reading of the text display records' stored forms.
#include "Ifaceset/textdisplay/TDParamReader.h"

#include "Ifaceset/object/StatusCode.h"

#include <cstring>
#include <string>

// Reads and writes the byte forms of stored values, low byte first. The reader's methods pass
// through ReadBytes or compare with GetRemaining() themselves, and report too little data as false
// with the position unchanged. The TDWrite functions are the counterpart: they move the caller's
// pointer forward, and the caller must size the buffer beforehand. TDReadBoundedWordString works
// on a record stream instead and throws when the length is over the limit.
bool TDParamReader::ReadBytes(void* pBuf, std::size_t nCount)
{
    if (nCount > GetRemaining())
        return false;
    if (nCount > 0)
        std::memcpy(pBuf, m_pData + m_nPos, nCount);
    m_nPos += nCount;
    return true;
}

bool TDParamReader::ReadByte(BYTE& value)
{
    return ReadBytes(&value, 1);
}

bool TDParamReader::ReadWord(WORD& value)
{
    BYTE b[2];
    if (!ReadBytes(b, sizeof b))
        return false;
    value = static_cast<WORD>(b[0] | (b[1] << 8));
    return true;
}

bool TDParamReader::ReadDWord(DWORD& value)
{
    BYTE b[4];
    if (!ReadBytes(b, sizeof b))
        return false;
    // The bytes are widened before the shift; as an int, a byte of 0x80 or more shifted by 24
    // would not fit.
    value = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
            (static_cast<DWORD>(b[3]) << 24);
    return true;
}

bool TDParamReader::ReadLong(LONG& value)
{
    DWORD raw = 0;
    if (!ReadDWord(raw))
        return false;
    value = static_cast<LONG>(raw);
    return true;
}

bool TDParamReader::ReadLongString(CString& text, std::size_t nMaxLength)
{
    const std::size_t nStart = m_nPos;
    DWORD nLength = 0;
    if (!ReadDWord(nLength) || nLength > nMaxLength || nLength > GetRemaining())
    {
        // The length may already have been read, so the position goes back to before it.
        m_nPos = nStart;
        return false;
    }
    std::string chars(reinterpret_cast<const char*>(m_pData + m_nPos), nLength);
    m_nPos += nLength;
    // The text ends at the first zero byte, while the position moves past all nLength bytes.
    text = CString(chars.c_str());
    return true;
}

void TDReadBoundedWordString(IRecordStream& stream, CString& text, UINT nMaxLength)
{
    const WORD nLength = stream.ReadWord();
    if (nLength > nMaxLength)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::string chars(nLength, '\0');
    if (nLength > 0)
        stream.ReadExact(chars.data(), nLength);
    text = CString(chars.c_str());
}

void TDWriteByte(BYTE*& pOut, BYTE value)
{
    *pOut++ = value;
}

void TDWriteWord(BYTE*& pOut, WORD value)
{
    TDWriteByte(pOut, static_cast<BYTE>(value & 0xFF));
    TDWriteByte(pOut, static_cast<BYTE>(value >> 8));
}

void TDWriteDWord(BYTE*& pOut, DWORD value)
{
    TDWriteWord(pOut, static_cast<WORD>(value & 0xFFFF));
    TDWriteWord(pOut, static_cast<WORD>(value >> 16));
}

void TDWriteLongString(BYTE*& pOut, const CString& text)
{
    const auto nLength = static_cast<DWORD>(text.GetLength());
    TDWriteDWord(pOut, nLength);
    if (nLength > 0)
        std::memcpy(pOut, text.GetString(), nLength);
    pOut += nLength;
}
