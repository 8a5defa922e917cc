// TDParamReader: a bounded cursor over the description-parameter bytes of the text display
// records, and the bounded string read of their project-stream records.
#pragma once

#include "Ifaceset/object/IRecordStream.h"

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>

// Every read checks the bytes left before it touches them; a read that would run past the
// end leaves the cursor where it was and answers false. The text display description
// readers restore the caller's pointer on any refusal, so a cut-off or corrupt parameter
// never leaves a record half read.
class TDParamReader final
{
public:
    TDParamReader(const BYTE* pData, std::size_t nSize) : m_pData(pData), m_nSize(pData == nullptr ? 0 : nSize) {}

    std::size_t GetPosition() const { return m_nPos; }
    std::size_t GetRemaining() const { return m_nSize - m_nPos; }
    const BYTE* GetCurrent() const { return m_pData + m_nPos; }

    bool ReadByte(BYTE& value);
    bool ReadWord(WORD& value);
    bool ReadDWord(DWORD& value);
    bool ReadLong(LONG& value);
    // Reads a 4-byte length and then that many characters; refuses a length above nMaxLength.
    bool ReadLongString(CString& text, std::size_t nMaxLength);
    bool ReadBytes(void* pBuf, std::size_t nCount);

private:
    const BYTE* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

// Reads a 16-bit length and that many characters from a project stream; a length above
// nMaxLength throws SC_RECORD_VERSION_UNKNOWN before any character is read.
void TDReadBoundedWordString(IRecordStream& stream, CString& text, UINT nMaxLength);

// Writes a 4-byte length and the characters (the description parameters' string form).
void TDWriteLongString(BYTE*& pOut, const CString& text);
void TDWriteByte(BYTE*& pOut, BYTE value);
void TDWriteWord(BYTE*& pOut, WORD value);
void TDWriteDWord(BYTE*& pOut, DWORD value);
