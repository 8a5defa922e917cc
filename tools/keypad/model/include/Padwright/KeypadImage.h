// KeypadImage: the imaging library of the keypad editor: device-independent bitmaps of 1, 8
// or 24 bits with their colour table and resolution, packed and unpacked, resized, mirrored,
// reduced in colours and saved as Windows bitmap files. Reading image files of other formats
// is the program's (through Qt's image readers); nothing here knows Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Padwright
{

// Colours are 0x00BBGGRR, as stored.
using ColourRef = std::uint32_t;

inline constexpr ColourRef Rgb(int r, int g, int b)
{
    return static_cast<ColourRef>(r) | (static_cast<ColourRef>(g) << 8) | (static_cast<ColourRef>(b) << 16);
}

class KeypadImage
{
public:
    // The largest side a stored or loaded image may have.
    static constexpr int kMaxSide = 8192;
    static constexpr std::size_t kHeaderSize = 40;

    KeypadImage() = default;
    // A white image (every byte 255 in 24 bits; 8- and 1-bit images get a grey or black and
    // white table and index 0). Sizes outside 1..kMaxSide give an empty image.
    KeypadImage(int nWidth, int nHeight, int nBitCount);

    bool IsEmpty() const { return m_nWidth == 0; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int BitCount() const { return m_nBitCount; }
    std::int32_t XResolution() const { return m_nXRes; }
    std::int32_t YResolution() const { return m_nYRes; }
    void SetResolution(std::int32_t nX, std::int32_t nY)
    {
        m_nXRes = nX;
        m_nYRes = nY;
    }
    const std::vector<ColourRef>& Palette() const { return m_Palette; }
    void SetPalette(std::vector<ColourRef> palette) { m_Palette = std::move(palette); }
    std::size_t RowBytes() const { return RowBytesFor(m_nWidth, m_nBitCount); }
    static std::size_t RowBytesFor(int nWidth, int nBitCount);

    // Pixels by row from the top.
    ColourRef GetPixel(int x, int y) const;
    // 24-bit images take the colour, the others the index.
    void SetPixel(int x, int y, ColourRef value);
    std::uint32_t GetIndex(int x, int y) const;
    void Fill(std::uint8_t value);
    void FillRect(int left, int top, int right, int bottom, ColourRef value);
    void FrameRect(int left, int top, int right, int bottom, ColourRef value);

    // Header, colour table and rows bottom-up, as the clipboard and the keypad file hold them.
    std::vector<std::uint8_t> Pack() const;
    // Refuses (false, image unchanged) what is not a plain 1-, 4-, 8- or 24-bit bitmap whose
    // table and rows lie inside the nSize bytes; 4-bit bitmaps become 8-bit.
    bool Unpack(const std::uint8_t* pData, std::size_t nSize);

    // A copy of the size with the same bit count (nearest pixel for tables, averaging for
    // 24 bits); resolution kept.
    KeypadImage Resized(int nWidth, int nHeight) const;
    // Mirrors left and right in place.
    void Reverse();
    // An 8-bit image with at most nColours entries in the table (2 to 256).
    KeypadImage ReducedColours(int nColours) const;
    KeypadImage To24Bit() const;

    // Writes a Windows bitmap file; false when the file cannot be written.
    bool SaveBmp(const std::string& path) const;

    bool operator==(const KeypadImage&) const = default;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    std::int32_t m_nXRes = 0;
    std::int32_t m_nYRes = 0;
    std::vector<ColourRef> m_Palette;
    std::vector<std::uint8_t> m_Rows; // bottom-up, each row padded to 4 bytes
};

} // namespace Padwright
