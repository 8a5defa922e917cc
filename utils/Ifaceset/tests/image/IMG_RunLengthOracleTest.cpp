// Run-length bitmaps imported by the image module and, as an independent decoder, by Qt's
// bitmap reader (in this test only; the library itself does not use Qt): every pixel agrees.
#include <Ifaceset/image/IMG_DESCRIPTOR.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// A fixed pseudo-random sequence, so that a failure can be run again.
class Sequence
{
public:
    explicit Sequence(std::uint32_t seed) : m_nState(seed) {}
    int Next(int nBound)
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        return static_cast<int>((m_nState >> 8) % static_cast<std::uint32_t>(nBound));
    }

private:
    std::uint32_t m_nState;
};

void Put32(std::vector<BYTE>& bytes, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void Put16(std::vector<BYTE>& bytes, WORD v)
{
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
}

// The run-length pixel data of an image of random runs and literals, row by row, ended by
// the end-of-bitmap code. Literals of fewer than three pixels are not used: the code pairs
// 0 0, 0 1 and 0 2 are escapes.
std::vector<BYTE> RunLengthRows(LONG nWidth, LONG nHeight, bool bFourBit, Sequence& random)
{
    std::vector<BYTE> data;
    const int nColours = bFourBit ? 16 : 256;
    for (LONG row = 0; row < nHeight; ++row)
    {
        LONG x = 0;
        while (x < nWidth)
        {
            const LONG nLeft = nWidth - x;
            const bool bLiteral = nLeft >= 3 && random.Next(2) == 0;
            if (!bLiteral)
            {
                const int n = 1 + random.Next(static_cast<int>(std::min<LONG>(nLeft, 255)));
                data.push_back(static_cast<BYTE>(n));
                data.push_back(bFourBit ? static_cast<BYTE>(random.Next(256))
                                        : static_cast<BYTE>(random.Next(nColours)));
                x += n;
                continue;
            }
            const int n = 3 + random.Next(static_cast<int>(std::min<LONG>(nLeft, 255) - 2));
            data.push_back(0);
            data.push_back(static_cast<BYTE>(n));
            const int nBytes = bFourBit ? (n + 1) / 2 : n;
            for (int i = 0; i < nBytes; ++i)
                data.push_back(static_cast<BYTE>(random.Next(256)));
            if (nBytes % 2 != 0)
                data.push_back(0);
            x += n;
        }
        data.push_back(0);
        data.push_back(row + 1 == nHeight ? 1 : 0);
    }
    return data;
}

// The packed bitmap: header, a colour table of distinct colours, the pixel data.
std::vector<BYTE> PackedRunLengthDib(LONG nWidth, LONG nHeight, bool bFourBit, const std::vector<BYTE>& pixels)
{
    const DWORD nColours = bFourBit ? 16 : 256;
    std::vector<BYTE> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<DWORD>(nWidth));
    Put32(dib, static_cast<DWORD>(nHeight));
    Put16(dib, 1);
    Put16(dib, bFourBit ? 4 : 8);
    Put32(dib, bFourBit ? 2 : 1);
    Put32(dib, static_cast<DWORD>(pixels.size()));
    Put32(dib, 2835);
    Put32(dib, 2835);
    Put32(dib, nColours);
    Put32(dib, 0);
    for (DWORD i = 0; i < nColours; ++i)
    {
        dib.push_back(static_cast<BYTE>(i * 7));      // blue
        dib.push_back(static_cast<BYTE>(255 - i));    // green
        dib.push_back(static_cast<BYTE>(i * 13 + 1)); // red
        dib.push_back(0);
    }
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// The same bitmap as a file: the 14-byte file header in front.
QByteArray BitmapFile(const std::vector<BYTE>& dib, DWORD nColours)
{
    std::vector<BYTE> file = {'B', 'M'};
    Put32(file, static_cast<DWORD>(14 + dib.size()));
    Put32(file, 0);
    Put32(file, 14 + 40 + nColours * 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
}

QRgb ImportedPixel(const IMG_DESCRIPTOR& image, LONG x, LONG y)
{
    const BYTE nIndex = *IMG_PixelAt(&image, x, y);
    const BYTE* pEntry = image.pPalette + 4 * nIndex;
    return qRgb(pEntry[2], pEntry[1], pEntry[0]);
}

TEST(IMG_RunLengthOracleTest, ImportAgreesWithAnIndependentReader)
{
    struct Case
    {
        LONG nWidth;
        LONG nHeight;
        bool bFourBit;
    };
    const Case cases[] = {
        {1, 1, false}, {7, 5, false}, {33, 9, false}, {300, 4, false},
        {1, 1, true},  {7, 5, true},  {33, 9, true},  {301, 3, true},
    };
    Sequence random(20261217);
    for (const Case& c : cases)
    {
        for (int nRound = 0; nRound < 4; ++nRound)
        {
            const std::string what = std::string(c.bFourBit ? "RLE4 " : "RLE8 ") + std::to_string(c.nWidth) + "x" +
                                     std::to_string(c.nHeight) + " round " + std::to_string(nRound);
            const std::vector<BYTE> dib = PackedRunLengthDib(c.nWidth, c.nHeight, c.bFourBit,
                                                             RunLengthRows(c.nWidth, c.nHeight, c.bFourBit, random));
            const QImage oracle = QImage::fromData(BitmapFile(dib, c.bFourBit ? 16 : 256), "BMP");
            ASSERT_FALSE(oracle.isNull()) << what;
            ASSERT_EQ(oracle.width(), c.nWidth) << what;
            IMG_DESCRIPTOR image{};
            ASSERT_EQ(IMG_FromPackedDib(dib.data(), dib.size(), &image), IMG_OK) << what;
            ASSERT_EQ(IMG_GetDepth(&image), 8) << what;
            int nDiffer = 0;
            for (LONG y = 0; y < c.nHeight; ++y)
                for (LONG x = 0; x < c.nWidth; ++x)
                    if (oracle.pixel(static_cast<int>(x), static_cast<int>(y)) != ImportedPixel(image, x, y) &&
                        nDiffer++ < 3)
                        ADD_FAILURE() << what << ": pixel " << x << "," << y;
            EXPECT_EQ(nDiffer, 0) << what;
            IMG_Free(&image);
        }
    }
}

} // namespace
