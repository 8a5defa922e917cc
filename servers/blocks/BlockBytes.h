// BlockBytes: bounded reading and plain writing of the byte fields of block images. Every
// length and offset read from a block is checked against the bytes that are there: a block
// from a controller is outside input.
#pragma once

#include "BlockError.h"

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include <win/WinTypes.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using ByteVec = std::vector<BYTE>;

// Reads forward through a byte range; any read past the end throws the reader's failure
// code (eBLOCKZel_ERROR_INVALID_BLOCK unless given) and consumes nothing.
class ByteReader
{
public:
    // A null pointer turns the size into 0, so a later read of even one byte fails in Require
    // instead of touching the pointer. The reader only borrows the bytes: they must stay alive and
    // in place for as long as it is used.
    ByteReader(const BYTE* pData, std::size_t nSize, LONG failure = eBLOCKZel_ERROR_INVALID_BLOCK)
        : m_pData(pData), m_nSize(pData == nullptr ? 0 : nSize), m_nFailure(failure)
    {
    }
    explicit ByteReader(const ByteVec& bytes, LONG failure = eBLOCKZel_ERROR_INVALID_BLOCK)
        : ByteReader(bytes.data(), bytes.size(), failure)
    {
    }

    std::size_t Position() const { return m_nPos; }
    std::size_t Remaining() const { return m_nSize - m_nPos; }
    bool AtEnd() const { return m_nPos >= m_nSize; }
    // Points at the next unread byte, with Remaining() readable bytes from there on; at the end it
    // must not be dereferenced.
    const BYTE* Here() const { return m_pData + m_nPos; }

    // Compares count with what is left rather than adding it to the position, since a sum with a
    // huge count could wrap round and pass.
    void Require(std::size_t count) const
    {
        if (count > Remaining())
            THROW_BLOCK(m_nFailure);
    }
    void Skip(std::size_t count)
    {
        Require(count);
        m_nPos += count;
    }
    BYTE Byte()
    {
        Require(1);
        return m_pData[m_nPos++];
    }
    WORD WordLE()
    {
        Require(2);
        // Low byte first: 34 12 gives 0x1234.
        const WORD value = static_cast<WORD>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
        m_nPos += 2;
        return value;
    }
    DWORD DWordLE()
    {
        Require(4);
        DWORD value = 0;
        // Starts at the last of the four bytes, which is the highest, and shifts it up: 78 56 34
        // 12 gives 0x12345678.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_pData[m_nPos + static_cast<std::size_t>(i)];
        m_nPos += 4;
        return value;
    }
    WORD WordBE()
    {
        Require(2);
        const WORD value = static_cast<WORD>((m_pData[m_nPos] << 8) | m_pData[m_nPos + 1]);
        m_nPos += 2;
        return value;
    }
    DWORD DWordBE()
    {
        Require(4);
        DWORD value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | m_pData[m_nPos + static_cast<std::size_t>(i)];
        m_nPos += 4;
        return value;
    }
    ByteVec Bytes(std::size_t count)
    {
        // Comes before the vector is built, so a false length cannot cause a large allocation.
        Require(count);
        ByteVec out(m_pData + m_nPos, m_pData + m_nPos + count);
        m_nPos += count;
        return out;
    }
    void Bytes(BYTE* pOut, std::size_t count)
    {
        Require(count);
        // A zero count skips memcpy, which may not be given a null pointer even for no bytes.
        if (count > 0)
            std::memcpy(pOut, m_pData + m_nPos, count);
        m_nPos += count;
    }
    // A length byte and that many characters.
    std::string ShortText()
    {
        const std::size_t length = Byte();
        Require(length);
        std::string text(reinterpret_cast<const char*>(m_pData + m_nPos), length);
        m_nPos += length;
        return text;
    }

private:
    const BYTE* m_pData;
    std::size_t m_nSize;
    // Never exceeds m_nSize, because each move forward follows a successful Require; Remaining()
    // relies on this so as not to wrap below zero.
    std::size_t m_nPos = 0;
    LONG m_nFailure;
};

inline void PutByte(ByteVec& out, BYTE value)
{
    out.push_back(value);
}
inline void PutWordLE(ByteVec& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}
inline void PutDWordLE(ByteVec& out, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
inline void PutWordBE(ByteVec& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value));
}
inline void PutDWordBE(ByteVec& out, DWORD value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
inline void PutBytes(ByteVec& out, const BYTE* pData, std::size_t count)
{
    // pData may be null when count is 0. It must not point into out itself, since the insert may
    // move the storage of out.
    if (count > 0)
        out.insert(out.end(), pData, pData + count);
}
inline void PutBytes(ByteVec& out, const ByteVec& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
// Overwrites two bytes that are already there and appends nothing. The index is not checked, so at
// + 1 must lie below out.size().
inline void SetWordBE(ByteVec& out, std::size_t at, WORD value)
{
    out[at] = static_cast<BYTE>(value >> 8);
    out[at + 1] = static_cast<BYTE>(value);
}
inline void SetWordLE(ByteVec& out, std::size_t at, WORD value)
{
    out[at] = static_cast<BYTE>(value);
    out[at + 1] = static_cast<BYTE>(value >> 8);
}
inline void SetDWordLE(ByteVec& out, std::size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}
