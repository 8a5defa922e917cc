// The kinds of input of the text display fuzz target (the first byte picks one) and a record
// stream over a byte range.
#pragma once

#include <Ifaceset/object/IRecordStream.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace zelfuzz
{

enum class TextDisplayInput : unsigned char
{
    LanguageSetsStream,
    LanguageSetsParam,
    KeypadStream,
    KeypadParam,
    PackedBitmap,
    KeypadFile,
    ConfigurationStream,
    ConfigurationParam,
    Count
};

class ByteRecordStream final : public IRecordStream
{
public:
    ByteRecordStream(const unsigned char* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    UINT Read(void* lpBuf, UINT nCount) override
    {
        const std::size_t n = std::min<std::size_t>(nCount, m_nSize - m_nPos);
        if (n > 0)
            std::memcpy(lpBuf, m_pData + m_nPos, n);
        m_nPos += n;
        return static_cast<UINT>(n);
    }
    void Write(const void* lpBuf, UINT nCount) override { m_written.append(static_cast<const char*>(lpBuf), nCount); }
    const std::string& Written() const { return m_written; }

private:
    const unsigned char* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
    std::string m_written;
};

} // namespace zelfuzz
