// KeypadStream: the little-endian memory streams the keypad file and the picture clipboard
// are written to and read from. Reading never goes past the data: a field that does not fit
// throws KeypadDataError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Padwright
{

class KeypadDataError final : public std::runtime_error
{
public:
    // What the reader found: most damage has no name of its own, a keypad whose buttons
    // contradict each other has.
    enum class Why
    {
        Damaged,
        KeyHeldTwice,    // two buttons hold the same key
        NumberHeldTwice, // two buttons have the same number
    };
    explicit KeypadDataError(const std::string& what, Why why = Why::Damaged) : std::runtime_error(what), m_why(why) {}
    Why GetWhy() const noexcept { return m_why; }

private:
    Why m_why;
};

class KeypadWriter
{
public:
    void WriteByte(std::uint8_t b) { m_Data.push_back(b); }
    void WriteInt32(std::int32_t v);
    void WriteBytes(const void* p, std::size_t n);
    // A u16 byte count and the bytes; a longer text is refused.
    void WriteWordString(const std::string& text);
    const std::vector<std::uint8_t>& Data() const { return m_Data; }
    std::vector<std::uint8_t>& Data() { return m_Data; }

private:
    std::vector<std::uint8_t> m_Data;
};

class KeypadReader
{
public:
    KeypadReader(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    explicit KeypadReader(const std::vector<std::uint8_t>& data) : KeypadReader(data.data(), data.size()) {}

    std::uint8_t ReadByte();
    std::int32_t ReadInt32();
    // A corner of a stored rectangle. One farther than kMaxCoordinate from the origin lies on
    // no panel and is refused, so that sides and offsets computed from corners never overflow.
    static constexpr std::int32_t kMaxCoordinate = 1 << 24;
    std::int32_t ReadCoordinate();
    void ReadBytes(void* p, std::size_t n);
    // A view of the next n bytes; the reader moves past them.
    const std::uint8_t* Take(std::size_t n);
    std::string ReadWordString();
    // The list flag before each element: true when an element follows.
    bool ReadListFlag() { return ReadInt32() != 0; }
    std::size_t Remaining() const { return m_nSize - m_nPos; }
    bool AtEnd() const { return m_nPos == m_nSize; }

private:
    void Need(std::size_t n) const;

    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

} // namespace Padwright
