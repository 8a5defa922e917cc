// EX_DescriptionCursor: the reading and writing cursors of a configuration's description
// parameter, the flat little-endian record that travels in the controller's program block.
// The reader knows where its buffer ends: a field that runs past the end, a string longer
// than its field allows or a count past the end throws SC_RECORD_VERSION_UNKNOWN, so that no
// parameter read from a controller can make a reader leave its buffer.
#pragma once

#include <Ifaceset/object/StatusCode.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstring>

class EX_DescriptionReader
{
public:
    // The longest string a description parameter carries.
    static constexpr DWORD MaxString = 255;

    EX_DescriptionReader(const BYTE* pBegin, const BYTE* pEnd) : m_pPos(pBegin), m_pEnd(pEnd) {}

    const BYTE* GetPosition() const { return m_pPos; }
    void SetPosition(const BYTE* pPos) { m_pPos = pPos; }
    DWORD GetRemaining() const { return static_cast<DWORD>(m_pEnd - m_pPos); }
    // Throws unless nCount bytes remain.
    void Require(DWORD nCount) const
    {
        if (nCount > GetRemaining())
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    }
    void ReadBytes(void* pTarget, DWORD nCount)
    {
        Require(nCount);
        if (nCount > 0)
            std::memcpy(pTarget, m_pPos, nCount);
        m_pPos += nCount;
    }
    BYTE ReadByte()
    {
        Require(1);
        return *m_pPos++;
    }
    WORD ReadWord()
    {
        Require(2);
        const WORD v = static_cast<WORD>(m_pPos[0] | (m_pPos[1] << 8));
        m_pPos += 2;
        return v;
    }
    DWORD ReadDWord()
    {
        Require(4);
        const DWORD v = static_cast<DWORD>(m_pPos[0]) | (static_cast<DWORD>(m_pPos[1]) << 8) |
                        (static_cast<DWORD>(m_pPos[2]) << 16) | (static_cast<DWORD>(m_pPos[3]) << 24);
        m_pPos += 4;
        return v;
    }
    LONG ReadLong() { return static_cast<LONG>(ReadDWord()); }
    SYSTEMTIME ReadSystemTime()
    {
        SYSTEMTIME t{};
        t.wYear = ReadWord();
        t.wMonth = ReadWord();
        t.wDayOfWeek = ReadWord();
        t.wDay = ReadWord();
        t.wHour = ReadWord();
        t.wMinute = ReadWord();
        t.wSecond = ReadWord();
        t.wMilliseconds = ReadWord();
        return t;
    }
    // A 32-bit length and that many characters; longer than nMax is refused.
    void ReadString(CString& text, DWORD nMax = MaxString)
    {
        const DWORD n = ReadDWord();
        if (n > nMax)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        Require(n);
        text = CString(reinterpret_cast<LPCSTR>(m_pPos), static_cast<int>(n));
        m_pPos += n;
    }

private:
    const BYTE* m_pPos;
    const BYTE* m_pEnd;
};

// Writes at a cursor into a buffer of exactly GetDescriptionParamSize bytes.
namespace EX_DescriptionWriter
{
inline void PutByte(BYTE*& p, BYTE v)
{
    *p++ = v;
}
inline void PutWord(BYTE*& p, WORD v)
{
    *p++ = static_cast<BYTE>(v);
    *p++ = static_cast<BYTE>(v >> 8);
}
inline void PutDWord(BYTE*& p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<BYTE>(v >> (8 * i));
}
inline void PutBytes(BYTE*& p, const void* pSource, DWORD nCount)
{
    if (nCount > 0)
        std::memcpy(p, pSource, nCount);
    p += nCount;
}
inline void PutString(BYTE*& p, const CString& text)
{
    const auto n = static_cast<DWORD>(text.GetLength());
    PutDWord(p, n);
    PutBytes(p, static_cast<LPCSTR>(text), n);
}
inline void PutSystemTime(BYTE*& p, const SYSTEMTIME& t)
{
    PutWord(p, t.wYear);
    PutWord(p, t.wMonth);
    PutWord(p, t.wDayOfWeek);
    PutWord(p, t.wDay);
    PutWord(p, t.wHour);
    PutWord(p, t.wMinute);
    PutWord(p, t.wSecond);
    PutWord(p, t.wMilliseconds);
}
} // namespace EX_DescriptionWriter
