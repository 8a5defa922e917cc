// KeypadStream: bounded little-endian reading and writing of keypad records.
#include "Padwright/KeypadStream.h"

#include <cstring>

namespace Padwright
{

// Shifts the unsigned form, low byte first: -2 is written as FE FF FF FF.
void KeypadWriter::WriteInt32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        m_Data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void KeypadWriter::WriteBytes(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_Data.insert(m_Data.end(), b, b + n);
}

// A 16-bit length, low byte first, then the text without a terminator. 300 characters begin with
// 2C 01; more than 65535 do not fit and throw.
void KeypadWriter::WriteWordString(const std::string& text)
{
    if (text.size() > 0xFFFF)
        throw KeypadDataError("text too long for a stored string");
    WriteByte(static_cast<std::uint8_t>(text.size()));
    WriteByte(static_cast<std::uint8_t>(text.size() >> 8));
    WriteBytes(text.data(), text.size());
}

void KeypadReader::Need(std::size_t n) const
{
    // Compared with what is left and not as m_nPos + n, which could wrap for a huge n. m_nPos
    // moves only after this test and so stays within m_nSize.
    if (n > m_nSize - m_nPos)
        throw KeypadDataError("the data ends inside a field");
}

std::uint8_t KeypadReader::ReadByte()
{
    Need(1);
    return m_pData[m_nPos++];
}

std::int32_t KeypadReader::ReadInt32()
{
    Need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(m_pData[m_nPos + static_cast<std::size_t>(i)]) << (8 * i);
    m_nPos += 4;
    return static_cast<std::int32_t>(u);
}

std::int32_t KeypadReader::ReadCoordinate()
{
    const std::int32_t v = ReadInt32();
    if (v > kMaxCoordinate || v < -kMaxCoordinate)
        throw KeypadDataError("a rectangle lies outside any panel");
    return v;
}

void KeypadReader::ReadBytes(void* p, std::size_t n)
{
    std::memcpy(p, Take(n), n);
}

// Hands out a pointer into the reader's own data without copying, so it is good only as long as
// that data lives.
const std::uint8_t* KeypadReader::Take(std::size_t n)
{
    Need(n);
    const std::uint8_t* p = m_pData + m_nPos;
    m_nPos += n;
    return p;
}

std::string KeypadReader::ReadWordString()
{
    // Two separate statements fix the order: within one expression the compiler could read the
    // high byte first.
    const std::uint8_t lo = ReadByte();
    const std::uint8_t hi = ReadByte();
    const std::size_t n = static_cast<std::size_t>(lo) | (static_cast<std::size_t>(hi) << 8);
    const std::uint8_t* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace Padwright
