// A record stream over a byte vector, for the stored-form tests.
#pragma once

#include "Ifaceset/object/IRecordStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

class MemoryRecordStream final : public IRecordStream
{
public:
    MemoryRecordStream() = default;
    explicit MemoryRecordStream(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    UINT Read(void* lpBuf, UINT nCount) override
    {
        const std::size_t nLeft = m_bytes.size() - m_nPos;
        const std::size_t n = std::min<std::size_t>(nCount, nLeft);
        if (n > 0)
            std::memcpy(lpBuf, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return static_cast<UINT>(n);
    }

    void Write(const void* lpBuf, UINT nCount) override
    {
        const auto* p = static_cast<const BYTE*>(lpBuf);
        m_bytes.insert(m_bytes.end(), p, p + nCount);
    }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    std::size_t Position() const { return m_nPos; }
    void Rewind() { m_nPos = 0; }

private:
    std::vector<BYTE> m_bytes;
    std::size_t m_nPos = 0;
};
