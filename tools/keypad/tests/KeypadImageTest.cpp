// The imaging library: packing, resizing, mirroring, colour reduction and bitmap files.
#include "Padwright/KeypadImage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Padwright;

namespace
{

// Checks the image class by round trips and by single pixels whose fate can be worked out by hand.
// Each test builds a small image, puts it through one operation and compares pixels, sizes or the
// whole image with what must come out. Packing is the base of the file test as well: a saved
// bitmap, without its file header, must unpack to the image it came from. Depth matters
// throughout, because the same pixel value is an index at 1 and 8 bits and a colour at 24.
KeypadImage Gradient(int w, int h)
{
    KeypadImage image(w, h, 24);
    // Red grows with x and green with y without reaching 255: for w = 40 the last column has 39 *
    // 255 / 40 = 248.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, Rgb(x * 255 / w, y * 255 / h, (x + y) % 256));
    return image;
}

TEST(KeypadImageTest, PackAndUnpackEachDepth)
{
    for (int nBits : {1, 8, 24})
    {
        SCOPED_TRACE(nBits);
        // Bitmap rows are padded to four bytes, and 13 pixels need padding at each depth: 13 bits,
        // 13 bytes and 39 bytes become 4, 16 and 40.
        KeypadImage image(13, 7, nBits);
        image.SetPixel(3, 2, 1);
        image.SetPixel(12, 6, 1);
        image.SetResolution(2835, 2834);
        const auto packed = image.Pack();
        EXPECT_EQ(packed.size(), 40 + image.Palette().size() * 4 + KeypadImage::RowBytesFor(13, nBits) * 7);
        KeypadImage back;
        ASSERT_TRUE(back.Unpack(packed.data(), packed.size()));
        EXPECT_EQ(back, image);
        // A block longer than the bitmap is accepted; one byte short is not.
        auto longer = packed;
        longer.resize(longer.size() + 100, 0xAB);
        EXPECT_TRUE(back.Unpack(longer.data(), longer.size()));
        EXPECT_FALSE(back.Unpack(packed.data(), packed.size() - 1));
    }
}

TEST(KeypadImageTest, UnpackRefusesWhatIsNoPlainBitmap)
{
    const auto good = KeypadImage(4, 4, 8).Pack();
    struct Case
    {
        // Counted from the start of the packed block, which begins with the 40-byte header and has
        // no file header.
        std::size_t nOffset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {0, 12},   // header size too small
        {4, 0},    // width 0 (low byte; the others are 0)
        {7, 0x80}, // negative width
        {14, 16},  // 16 bits per pixel
        {16, 1},   // run-length data
        {33, 2},   // colour table of 512 entries
    };
    for (const Case& c : cases)
    {
        auto bad = good;
        if (c.nOffset == 4)
            bad[4] = 0;
        else
            bad[c.nOffset] = c.value;
        // Differs from the packed bitmap in size and depth, so a refused block that overwrote
        // anything would show in the comparison below.
        KeypadImage image(2, 2, 24);
        const KeypadImage before = image;
        EXPECT_FALSE(image.Unpack(bad.data(), bad.size())) << c.nOffset;
        EXPECT_EQ(image, before);
    }
}

TEST(KeypadImageTest, ResizeKeepsDepthAndResolution)
{
    KeypadImage image = Gradient(40, 20);
    image.SetResolution(3779, 3779);
    const KeypadImage half = image.Resized(20, 10);
    EXPECT_EQ(half.Width(), 20);
    EXPECT_EQ(half.Height(), 10);
    EXPECT_EQ(half.BitCount(), 24);
    EXPECT_EQ(half.XResolution(), 3779);
    KeypadImage indexed(4, 4, 8);
    indexed.SetPixel(0, 0, 7);
    // Doubling turns source pixel (0, 0) into the block (0, 0) to (1, 1); (2, 2) comes from source
    // (1, 1), still 0.
    const KeypadImage big = indexed.Resized(8, 8);
    EXPECT_EQ(big.BitCount(), 8);
    EXPECT_EQ(big.GetIndex(1, 1), 7u);
    EXPECT_EQ(big.GetIndex(2, 2), 0u);
    EXPECT_TRUE(image.Resized(0, 5).IsEmpty());
}

TEST(KeypadImageTest, ReverseMirrorsLeftAndRight)
{
    for (int nBits : {1, 8, 24})
    {
        // Nine pixels need two bytes at 1 bit each, so the mirrored pixel has to cross a byte
        // boundary.
        KeypadImage image(9, 2, nBits);
        image.SetPixel(0, 1, 1);
        image.Reverse();
        EXPECT_EQ(image.GetIndex(8, 1), 1u) << nBits;
        // The untouched right pixel arrives here: white in a new 24-bit image, index 0 in the
        // others.
        EXPECT_EQ(image.GetIndex(0, 1), nBits == 24 ? 0xFFFFFFu : 0u) << nBits;
    }
}

TEST(KeypadImageTest, ColourReductionKeepsTheMainColours)
{
    KeypadImage image(10, 10, 24);
    image.FillRect(0, 0, 5, 10, Rgb(255, 0, 0));
    image.FillRect(5, 0, 10, 10, Rgb(0, 0, 255));
    // One near-red pixel among 49 red ones: with two colours it must join red without shifting red
    // to an average.
    image.SetPixel(0, 0, Rgb(250, 5, 0));
    const KeypadImage reduced = image.ReducedColours(2);
    EXPECT_EQ(reduced.BitCount(), 8);
    EXPECT_EQ(reduced.GetPixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(reduced.GetPixel(8, 8), Rgb(0, 0, 255));
    EXPECT_EQ(reduced.GetPixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(Gradient(30, 30).ReducedColours(16).BitCount(), 8);
}

TEST(KeypadImageTest, SaveBmpWritesFileHeaderAndBitmap)
{
    KeypadImage image = Gradient(5, 3);
    const auto path =
        std::filesystem::temp_directory_path() / ("padwright-image-test-" + std::to_string(::getpid()) + ".bmp");
    ASSERT_TRUE(image.SaveBmp(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[10], 54); // pixels right after the header of a 24-bit bitmap
    KeypadImage back;
    // Skips the 14-byte file header; what remains has the layout that Unpack reads.
    ASSERT_TRUE(back.Unpack(bytes.data() + 14, bytes.size() - 14));
    EXPECT_EQ(back, image);
    EXPECT_FALSE(image.SaveBmp("/nonexistent-folder/x.bmp"));
}

} // namespace
