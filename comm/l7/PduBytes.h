// Big-endian byte helpers and a bounded reader over a received PDU: every offset a reply
// names is checked against the bytes actually received before it is read.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

inline void PutWord(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}
inline void PutDword(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value >> 24);
    p[1] = static_cast<BYTE>(value >> 16);
    p[2] = static_cast<BYTE>(value >> 8);
    p[3] = static_cast<BYTE>(value);
}
inline WORD GetWord(const BYTE* p)
{
    return static_cast<WORD>((p[0] << 8) | p[1]);
}
inline DWORD GetDword(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

// A received PDU of `length` bytes. Reads outside it fail (false / the fallback) instead
// of touching the buffer beyond what arrived.
class PduReader
{
public:
    PduReader(const BYTE* data, int length) : m_pData(data), m_nLength(data == nullptr || length < 0 ? 0 : length) {}

    int Length() const { return m_nLength; }
    const BYTE* Data() const { return m_pData; }
    // Whether `count` bytes from `offset` lie inside the PDU.
    bool Has(int offset, int count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_nLength && count <= m_nLength - offset;
    }
    BYTE Byte(int offset, BYTE fallback = 0) const { return Has(offset, 1) ? m_pData[offset] : fallback; }
    WORD Word(int offset, WORD fallback = 0) const { return Has(offset, 2) ? GetWord(m_pData + offset) : fallback; }
    DWORD Dword(int offset, DWORD fallback = 0) const { return Has(offset, 4) ? GetDword(m_pData + offset) : fallback; }
    const BYTE* At(int offset, int count) const { return Has(offset, count) ? m_pData + offset : nullptr; }

private:
    const BYTE* m_pData;
    int m_nLength;
};

// BCD byte: high nibble tens.
inline int FromBcd(BYTE value)
{
    return (value >> 4) * 10 + (value & 0x0F);
}
inline BYTE ToBcd(int value)
{
    if (value < 0)
        value = 0;
    value %= 100;
    return static_cast<BYTE>(((value / 10) << 4) | (value % 10));
}
