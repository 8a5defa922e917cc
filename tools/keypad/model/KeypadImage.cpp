// KeypadImage: bitmap storage, packing, resizing, mirroring, colour reduction and BMP output.
#include "Padwright/KeypadImage.h"

#include <win/OwnFile.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>

namespace Padwright
{

namespace
{

// Each byte is widened to 32 unsigned bits before its shift, because p[3] << 24 on a plain int
// would run into the sign bit. Building the value from bytes also makes it independent of the
// machine's byte order.
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Low byte first, the order Le16 expects: 0x0118 goes out as 18 01.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A ColourRef keeps red in the lowest byte, then green, then blue. In 0x00112233 red is 0x33 and
// blue 0x11, the reverse of the byte order in the stored rows and colour tables.
int Red(ColourRef c)
{
    return static_cast<int>(c & 0xFF);
}
int Green(ColourRef c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(ColourRef c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

} // namespace

// Rows are padded to whole 32-bit words, as the BMP format wants. Ten pixels at 24 bits are 240
// bits: (240 + 31) / 32 is 8 words, so 32 bytes, the last two of them padding.
std::size_t KeypadImage::RowBytesFor(int nWidth, int nBitCount)
{
    const std::size_t nBits = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nBitCount);
    return ((nBits + 31) / 32) * 4;
}

// A side outside 1 to kMaxSide, or a depth other than 1, 8 or 24, leaves the image without rows or
// a table. Nothing is thrown, so callers have to test IsEmpty() before relying on the result.
KeypadImage::KeypadImage(int nWidth, int nHeight, int nBitCount)
{
    if (nWidth < 1 || nHeight < 1 || nWidth > kMaxSide || nHeight > kMaxSide ||
        (nBitCount != 1 && nBitCount != 8 && nBitCount != 24))
        return;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitCount = nBitCount;
    // RowBytes() takes no arguments, so the members above must be set first. A 24-bit image starts
    // white; the indexed ones start at index 0, which is black in both default tables.
    m_Rows.assign(RowBytes() * static_cast<std::size_t>(nHeight), nBitCount == 24 ? 0xFF : 0);
    if (nBitCount == 1)
        m_Palette = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    else if (nBitCount == 8)
        for (int i = 0; i < 256; ++i)
            m_Palette.push_back(Rgb(i, i, i));
}

// The raw stored value: a table index at 1 and 8 bits, the colour itself at 24. A point outside
// the image reads as 0 and not as an error.
std::uint32_t KeypadImage::GetIndex(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    // Rows are stored bottom-up while y counts from the top: in an image 10 high, y = 0 lives in
    // stored row 9. SetPixel has to use the same formula.
    const std::uint8_t* pRow = m_Rows.data() + RowBytes() * static_cast<std::size_t>(m_nHeight - 1 - y);
    switch (m_nBitCount)
    {
    case 1:
        // The leftmost pixel is the highest bit of its byte. For x = 10 this is byte 1 shifted
        // right by 5, the bit 0x20.
        return (pRow[x / 8] >> (7 - x % 8)) & 1u;
    case 8:
        return pRow[x];
    default:
        return Rgb(pRow[3 * x + 2], pRow[3 * x + 1], pRow[3 * x]);
    }
}

// Resolves the index through the table. An index past the table gives black, and a point outside
// an indexed image gives the colour of entry 0, because GetIndex answers 0 there.
ColourRef KeypadImage::GetPixel(int x, int y) const
{
    const std::uint32_t v = GetIndex(x, y);
    if (m_nBitCount == 24)
        return v;
    return v < m_Palette.size() ? m_Palette[v] : 0;
}

// The counterpart of GetIndex: value is an index at 1 and 8 bits and a colour at 24, and no
// nearest colour is looked up. Points outside are ignored, which lets the drawing methods pass
// coordinates beyond the edges.
void KeypadImage::SetPixel(int x, int y, ColourRef value)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    std::uint8_t* pRow = m_Rows.data() + RowBytes() * static_cast<std::size_t>(m_nHeight - 1 - y);
    switch (m_nBitCount)
    {
    case 1:
        // Just the lowest bit counts, so both 1 and 0xFFFFFF set the pixel.
        if (value & 1u)
            pRow[x / 8] = static_cast<std::uint8_t>(pRow[x / 8] | (0x80 >> (x % 8)));
        else
            pRow[x / 8] = static_cast<std::uint8_t>(pRow[x / 8] & ~(0x80 >> (x % 8)));
        break;
    case 8:
        pRow[x] = static_cast<std::uint8_t>(value);
        break;
    default:
        pRow[3 * x] = static_cast<std::uint8_t>(Blue(value));
        pRow[3 * x + 1] = static_cast<std::uint8_t>(Green(value));
        pRow[3 * x + 2] = static_cast<std::uint8_t>(Red(value));
    }
}

// Writes raw bytes, padding included, and not pixel values: 0xFF sets all eight pixels of a byte
// in a 1-bit image, and a 24-bit image turns an even grey.
void KeypadImage::Fill(std::uint8_t value)
{
    std::fill(m_Rows.begin(), m_Rows.end(), value);
}

// Right and bottom are exclusive. The limits are clipped before the loops, so a rectangle reaching
// far outside costs no extra steps.
void KeypadImage::FillRect(int left, int top, int right, int bottom, ColourRef value)
{
    for (int y = std::max(top, 0); y < std::min(bottom, m_nHeight); ++y)
        for (int x = std::max(left, 0); x < std::min(right, m_nWidth); ++x)
            SetPixel(x, y, value);
}

// A frame one pixel thick, lying inside the exclusive right and bottom edges: for 0, 0, 4, 3 it
// covers columns 0 and 3 and rows 0 and 2. Clipping is left to SetPixel.
void KeypadImage::FrameRect(int left, int top, int right, int bottom, ColourRef value)
{
    for (int x = left; x < right; ++x)
    {
        SetPixel(x, top, value);
        SetPixel(x, bottom - 1, value);
    }
    for (int y = top; y < bottom; ++y)
    {
        SetPixel(left, y, value);
        SetPixel(right - 1, y, value);
    }
}

// Produces a packed bitmap: header, colour table, then the rows as they are held. Unpack reads
// this layout back, and SaveBmp puts a file header in front of it. An empty image gives no bytes
// at all.
std::vector<std::uint8_t> KeypadImage::Pack() const
{
    std::vector<std::uint8_t> out;
    if (IsEmpty())
        return out;
    out.reserve(kHeaderSize + m_Palette.size() * 4 + m_Rows.size());
    // The fields from here to the last zero add up to 40 bytes. kHeaderSize must agree with that
    // sum, since readers find the colour table by the size stored here.
    Put32(out, static_cast<std::uint32_t>(kHeaderSize));
    Put32(out, static_cast<std::uint32_t>(m_nWidth));
    Put32(out, static_cast<std::uint32_t>(m_nHeight));
    // The number of colour planes, which the BMP format fixes at 1.
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(m_nBitCount));
    Put32(out, 0); // plain rows
    Put32(out, static_cast<std::uint32_t>(m_Rows.size()));
    Put32(out, static_cast<std::uint32_t>(m_nXRes));
    Put32(out, static_cast<std::uint32_t>(m_nYRes));
    Put32(out, static_cast<std::uint32_t>(m_Palette.size()));
    Put32(out, 0);
    // Table entries are stored blue, green, red and a zero byte, so a ColourRef cannot be copied
    // over as it is.
    for (ColourRef c : m_Palette)
    {
        out.push_back(static_cast<std::uint8_t>(Blue(c)));
        out.push_back(static_cast<std::uint8_t>(Green(c)));
        out.push_back(static_cast<std::uint8_t>(Red(c)));
        out.push_back(0);
    }
    out.insert(out.end(), m_Rows.begin(), m_Rows.end());
    return out;
}

// Everything is checked and decoded into a local image that replaces this one at the very end, so
// a refused bitmap leaves the present image untouched.
bool KeypadImage::Unpack(const std::uint8_t* pData, std::size_t nSize)
{
    if (pData == nullptr || nSize < kHeaderSize)
        return false;
    const std::uint32_t nHeaderSize = Le32(pData);
    const auto nWidth = static_cast<std::int32_t>(Le32(pData + 4));
    // Read as signed: a top-down bitmap has a negative height and is refused below with the other
    // heights under 1.
    const auto nHeight = static_cast<std::int32_t>(Le32(pData + 8));
    const int nBitCount = Le16(pData + 14);
    const std::uint32_t nCompression = Le32(pData + 16);
    const std::uint32_t nUsed = Le32(pData + 32);
    if (nHeaderSize < kHeaderSize || nHeaderSize > nSize || nWidth < 1 || nHeight < 1 || nWidth > kMaxSide ||
        nHeight > kMaxSide || nCompression != 0)
        return false;
    if (nBitCount != 1 && nBitCount != 4 && nBitCount != 8 && nBitCount != 24)
        return false;
    // An indexed depth can address 2, 16 or 256 entries. A 24-bit bitmap may carry a table too,
    // which has to be stepped over to reach its rows.
    const std::uint32_t nMaxTable = nBitCount == 24 ? 256u : (1u << nBitCount);
    // A stored count of 0 means a full table at the indexed depths, for example 16 entries at 4
    // bits, but no table at 24 bits.
    const std::uint32_t nTable = nUsed != 0 ? nUsed : (nBitCount == 24 ? 0u : nMaxTable);
    if (nTable > nMaxTable)
        return false;
    // The sum is made in size_t from a table length already limited to 256, so a huge stored count
    // cannot wrap the offset round to a small one.
    const std::size_t nRowsAt = nHeaderSize + static_cast<std::size_t>(nTable) * 4;
    const std::size_t nSourceRow = RowBytesFor(nWidth, nBitCount);
    // The offset is tested first, because nSize - nRowsAt is unsigned and would wrap if the rows
    // began past the end.
    if (nRowsAt > nSize || nSourceRow * static_cast<std::size_t>(nHeight) > nSize - nRowsAt)
        return false;

    // The class holds no 4-bit rows, so such a bitmap is widened to one byte a pixel.
    KeypadImage image(nWidth, nHeight, nBitCount == 4 ? 8 : nBitCount);
    image.m_nXRes = static_cast<std::int32_t>(Le32(pData + 24));
    image.m_nYRes = static_cast<std::int32_t>(Le32(pData + 28));
    // The constructor has filled in a default table, and the entries read here would otherwise be
    // added after it.
    image.m_Palette.clear();
    for (std::uint32_t i = 0; i < nTable; ++i)
    {
        const std::uint8_t* p = pData + nHeaderSize + static_cast<std::size_t>(i) * 4;
        image.m_Palette.push_back(Rgb(p[2], p[1], p[0]));
    }
    if (nBitCount == 24)
        image.m_Palette.clear();
    // Indexes beyond the table would draw as nothing: give the table its full length.
    if (nBitCount != 24)
        image.m_Palette.resize(nBitCount == 1 ? 2 : 256, 0);
    const std::uint8_t* pRows = pData + nRowsAt;
    for (int r = 0; r < nHeight; ++r)
    {
        // Both sides are bottom-up, so stored row r goes to stored row r without a flip.
        const std::uint8_t* pIn = pRows + nSourceRow * static_cast<std::size_t>(r);
        std::uint8_t* pOut = image.m_Rows.data() + image.RowBytes() * static_cast<std::size_t>(r);
        if (nBitCount != 4)
        {
            // At equal depth the row length is equal too, padding included, so the whole row is
            // copied.
            std::copy(pIn, pIn + nSourceRow, pOut);
            continue;
        }
        // Two pixels share a byte, the left one in the high half: 0x3A gives index 3, then index
        // 10.
        for (int x = 0; x < nWidth; ++x)
            pOut[x] = static_cast<std::uint8_t>(x % 2 == 0 ? pIn[x / 2] >> 4 : pIn[x / 2] & 0x0F);
    }
    *this = std::move(image);
    return true;
}

// The result keeps depth, table and resolution. It is empty if this image is empty or the new size
// is refused, which CPicture::Resize uses as its sign of failure.
KeypadImage KeypadImage::Resized(int nWidth, int nHeight) const
{
    KeypadImage out(nWidth, nHeight, m_nBitCount);
    if (IsEmpty() || out.IsEmpty())
        return KeypadImage();
    out.m_Palette = m_Palette;
    out.m_nXRes = m_nXRes;
    out.m_nYRes = m_nYRes;
    for (int y = 0; y < nHeight; ++y)
    {
        // Each target row covers source rows y0 up to but not including y1. From 100 rows down to
        // 30, row 1 covers 3, 4 and 5. The product is taken in 64 bits so that it cannot overflow.
        const int y0 = static_cast<int>(static_cast<long long>(y) * m_nHeight / nHeight);
        // At least one row is kept: from 10 rows up to 40, row 5 gives 1 for both divisions, and
        // y1 is raised to 2.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * m_nHeight / nHeight));
        for (int x = 0; x < nWidth; ++x)
        {
            const int x0 = static_cast<int>(static_cast<long long>(x) * m_nWidth / nWidth);
            if (m_nBitCount != 24)
            {
                // Indexes are picked and not averaged, because the mean of indexes 2 and 200 would
                // name an unrelated colour.
                out.SetPixel(x, y, GetIndex(x0, y0));
                continue;
            }
            // The average of the source block the pixel covers (one pixel when enlarging).
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * m_nWidth / nWidth));
            // n ends at 1 or more, as x1 > x0 and y1 > y0, so the divisions below cannot be by
            // zero.
            long r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                {
                    const ColourRef c = GetIndex(sx, sy);
                    r += Red(c);
                    g += Green(c);
                    b += Blue(c);
                    ++n;
                }
            out.SetPixel(x, y, Rgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)));
        }
    }
    return out;
}

// Mirrors left to right by swapping raw values, so the table stays as it is at every depth. With a
// width of 5, columns 0 and 1 change places with 4 and 3, and column 2 stays.
void KeypadImage::Reverse()
{
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth / 2; ++x)
        {
            const std::uint32_t a = GetIndex(x, y);
            const std::uint32_t b = GetIndex(m_nWidth - 1 - x, y);
            SetPixel(x, y, b);
            SetPixel(m_nWidth - 1 - x, y, a);
        }
}

// Looks each pixel up in the table, after which any colour can be drawn and not just the table's.
// An image already at 24 bits, or an empty one, is returned as a copy.
KeypadImage KeypadImage::To24Bit() const
{
    if (m_nBitCount == 24 || IsEmpty())
        return *this;
    KeypadImage out(m_nWidth, m_nHeight, 24);
    out.m_nXRes = m_nXRes;
    out.m_nYRes = m_nYRes;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            out.SetPixel(x, y, GetPixel(x, y));
    return out;
}

// The result is an 8-bit image even for two colours. A first pass counts colours and picks the
// table, a second maps the pixels to it.
KeypadImage KeypadImage::ReducedColours(int nColours) const
{
    if (IsEmpty())
        return KeypadImage();
    nColours = std::clamp(nColours, 2, 256);
    // Popularity on a 5-bit-per-channel histogram: the most frequent colours make the table,
    // every pixel takes the nearest entry.
    std::map<std::uint32_t, long> histogram;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const ColourRef c = GetPixel(x, y);
            // The key packs the top five bits of each channel: red 255, green 128, blue 0 gives
            // 31, 16 and 0, so 31 * 1024 + 16 * 32 = 32256.
            ++histogram[((Red(c) >> 3) << 10) | ((Green(c) >> 3) << 5) | (Blue(c) >> 3)];
        }
    std::vector<std::pair<long, std::uint32_t>> ranked;
    // The count is negated so that an ascending sort puts the most frequent first. Equal counts
    // fall back on the lower key, which keeps the result repeatable.
    for (const auto& [key, count] : histogram)
        ranked.emplace_back(-count, key);
    std::sort(ranked.begin(), ranked.end());
    std::vector<ColourRef> palette;
    for (std::size_t i = 0; i < ranked.size() && palette.size() < static_cast<std::size_t>(nColours); ++i)
    {
        const std::uint32_t k = ranked[i].second;
        // Repeating the top bits at the bottom stretches 0..31 over the full 0..255: 31 becomes
        // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        const auto expand = [](std::uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); };
        palette.push_back(Rgb(expand((k >> 10) & 31), expand((k >> 5) & 31), expand(k & 31)));
    }
    KeypadImage out(m_nWidth, m_nHeight, 8);
    out.m_nXRes = m_nXRes;
    out.m_nYRes = m_nYRes;
    // Remembers the entry found for each exact colour, so the search through the table runs once
    // per distinct colour and not once per pixel.
    std::map<ColourRef, std::uint32_t> nearest;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            const ColourRef c = GetPixel(x, y);
            auto it = nearest.find(c);
            if (it == nearest.end())
            {
                std::uint32_t nBest = 0;
                long nBestDistance = -1;
                for (std::size_t i = 0; i < palette.size(); ++i)
                {
                    const long dr = Red(c) - Red(palette[i]);
                    const long dg = Green(c) - Green(palette[i]);
                    const long db = Blue(c) - Blue(palette[i]);
                    const long d = dr * dr + dg * dg + db * db;
                    // A negative distance means nothing has been tried yet. The strict comparison
                    // leaves a tie with the earlier, more frequent entry.
                    if (nBestDistance < 0 || d < nBestDistance)
                    {
                        nBestDistance = d;
                        nBest = static_cast<std::uint32_t>(i);
                    }
                }
                it = nearest.emplace(c, nBest).first;
            }
            out.SetPixel(x, y, it->second);
        }
    // The table is filled up with black after the search. Done earlier, the fillers would compete
    // as nearest colours.
    palette.resize(256, 0);
    out.m_Palette = std::move(palette);
    return out;
}

bool KeypadImage::SaveBmp(const std::string& path) const
{
    if (IsEmpty())
        return false;
    const std::vector<std::uint8_t> dib = Pack();
    std::vector<std::uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    // The file header is 14 bytes: the two letters, this total size, a zero field and the offset
    // of the rows.
    Put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(file, 0);
    // The rows follow both headers and the table: with the 40-byte header from Pack this is 54 for
    // a 24-bit image and 1078 with 256 entries.
    Put32(file, static_cast<std::uint32_t>(14 + kHeaderSize + m_Palette.size() * 4));
    file.insert(file.end(), dib.begin(), dib.end());
    // Never through a link, and only over a regular file of the user's (errno says why not).
    if (const int error = ZelWriteOwnFile(path.c_str(), file.data(), file.size()); error != 0)
    {
        errno = error;
        return false;
    }
    return true;
}

} // namespace Padwright
