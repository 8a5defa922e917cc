// KeypadImageIO: conversion between keypad images and Qt images, and image file loading.
#include "KeypadImageIO.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <win/NamedFile.h>

#include <string>

namespace Padwright
{

namespace
{

// Converts between KeypadImage and QImage pixel by pixel, and loads image files into a picture.
// Loading runs in stages: the bytes are read whole, Qt decodes them from memory, ImageFromQImage
// turns the result into a keypad image, and the resolution and transparent colour are worked out
// last. The picture is touched only after the last stage that can fail. For drawing, ToDrawnImage
// builds on ToQImage and turns the picture's transparent colour into alpha 0.
ColourRef ToColourRef(QRgb rgb)
{
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// A ColourRef has red in its lowest byte, a QRgb has blue there, so the bytes change places:
// 0x00302010 becomes 0xFF102030. qRgb sets the alpha to 255.
QRgb ToQRgb(ColourRef c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The resolution fields of a Windows bitmap file's information header, or 0 and 0.
std::pair<std::int32_t, std::int32_t> BitmapFileResolution(const QByteArray& file)
{
    const QByteArray head = file.left(14 + 32);
    // The two resolution fields lie at offsets 38 and 42 and take four bytes each, so 46 bytes are
    // the least that can be read.
    if (head.size() < 46 || head[0] != 'B' || head[1] != 'M')
        return {0, 0};
    const auto le32 = [&head](int at)
    {
        // Each byte goes through unsigned char, or one of 0x80 and above would be sign-extended
        // and spoil the bytes over it. The bytes 13 0B 00 00 give 0x0B13, which is 2835.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(head[at])) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 1])) << 8) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 2])) << 16) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 3])) << 24));
    };
    // The first field of the information header is its own size; a header shorter than 40 bytes
    // does not hold the resolution fields at these offsets.
    if (le32(14) < 40)
        return {0, 0};
    return {le32(14 + 24), le32(14 + 28)};
}

} // namespace

// A null image or one with a side above kMaxSide gives an empty KeypadImage, which callers test
// with IsEmpty.
KeypadImage ImageFromQImage(const QImage& source)
{
    if (source.isNull() || source.width() > KeypadImage::kMaxSide || source.height() > KeypadImage::kMaxSide)
        return KeypadImage();
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB)
    {
        KeypadImage image(source.width(), source.height(), 1);
        std::vector<ColourRef> palette;
        for (QRgb c : source.colorTable())
            palette.push_back(ToColourRef(c));
        // A Qt colour table may be shorter than the depth allows; it is filled up with 0 so that
        // both indices have an entry.
        palette.resize(2, 0);
        image.SetPalette(palette);
        // SetPixel is given the palette index here, not a colour. pixelIndex hides the differing
        // bit order of the two mono formats.
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                image.SetPixel(x, y, static_cast<ColourRef>(source.pixelIndex(x, y)));
        return image;
    }
    if (source.format() == QImage::Format_Indexed8)
    {
        KeypadImage image(source.width(), source.height(), 8);
        std::vector<ColourRef> palette;
        for (QRgb c : source.colorTable())
            palette.push_back(ToColourRef(c));
        palette.resize(256, 0);
        image.SetPalette(palette);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                image.SetPixel(x, y, static_cast<ColourRef>(source.pixelIndex(x, y)));
        return image;
    }
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    KeypadImage image(rgb.width(), rgb.height(), 24);
    for (int y = 0; y < rgb.height(); ++y)
    {
        const auto* pLine = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            image.SetPixel(x, y, ToColourRef(pLine[x]));
    }
    return image;
}

QImage ToQImage(const KeypadImage& image)
{
    if (image.IsEmpty())
        return QImage();
    QImage out(image.Width(), image.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.Height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.Width(); ++x)
            pLine[x] = ToQRgb(image.GetPixel(x, y));
    }
    return out;
}

QImage ToDrawnImage(const CPicture& picture)
{
    QImage out = ToQImage(picture.Image());
    if (!picture.bTransparent || out.isNull())
        return out;
    // Format_RGB32 has no usable alpha, so the image needs a format with an alpha channel before
    // pixels can be cleared.
    out = out.convertToFormat(QImage::Format_ARGB32);
    // Only the 24 colour bits are compared, since the alpha of an opaque pixel is 255. A match
    // clears the pixel wherever it lies in the image.
    const QRgb transparent = ToQRgb(picture.transparentColour) & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((pLine[x] & 0xFFFFFF) == transparent)
                pLine[x] = 0;
    }
    return out;
}

bool LoadPictureFromFile(CPicture& picture, const QString& path)
{
    // The file is read whole through the named-file reader first: a FIFO or a device at the
    // name is refused instead of making the reader wait on it.
    std::string bytes;
    if (ZelReadNamedFile(QFile::encodeName(path).constData(), bytes) != 0)
        return false;
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return false;
    const QImage loaded = reader.read();
    if (loaded.isNull())
        return false;
    KeypadImage image = ImageFromQImage(loaded);
    if (image.IsEmpty())
        return false;
    bool bTransparent = false;
    ColourRef transparent = 0;
    if (format == "bmp")
    {
        const auto [nX, nY] = BitmapFileResolution(data);
        image.SetResolution(nX, nY);
    }
    else
    {
        image.SetResolution(0, 0);
        // Only a palette image is searched, and the search ends at the first entry with alpha 0,
        // as a picture has room for one transparent colour.
        if (loaded.format() == QImage::Format_Indexed8)
            for (QRgb c : loaded.colorTable())
                if (qAlpha(c) == 0)
                {
                    bTransparent = true;
                    transparent = ToColourRef(c);
                    break;
                }
    }
    // From here on nothing can fail; each earlier return has left the picture as it was.
    picture.Image() = std::move(image);
    picture.bTransparent = bTransparent;
    picture.transparentColour = transparent;
    return true;
}

} // namespace Padwright
