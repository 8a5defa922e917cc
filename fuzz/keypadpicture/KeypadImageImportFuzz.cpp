// Fuzz target: any bytes as an image file imported through Qt's image readers (the keypad
// editor's Import Picture of PNG, GIF, JPEG, bitmap and the other formats Qt reads). A file no
// reader takes leaves the picture as it was; a picture taken has a size and depth the editor
// holds, and draws as an image of that size. Nothing here needs a display.
#include "KeypadImageIO.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include <fuzz/FuzzFolder.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

using namespace Padwright;

namespace
{

std::filesystem::path g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = zelfuzz::MakeWorkFolder("keypad-image-import-fuzz");
    // An image file may claim any size; the readers refuse what would take more memory than
    // this before they decode it.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size > 1 << 16)
        return 0;
    const std::filesystem::path input = g_folder / "picture";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CPicture picture;
    picture.Image() = KeypadImage(3, 2, 24);
    picture.bTransparent = true;
    picture.transparentColour = 0x123456;
    if (!LoadPictureFromFile(picture, QString::fromStdString(input.string())))
    {
        if (picture.Image().Width() != 3 || picture.Image().Height() != 2 || !picture.bTransparent ||
            picture.transparentColour != 0x123456)
            std::abort(); // a refused file changed the picture
        return 0;
    }
    const KeypadImage& image = picture.Image();
    if (image.IsEmpty() || image.Width() > KeypadImage::kMaxSide || image.Height() > KeypadImage::kMaxSide)
        std::abort();
    const QImage drawn = ToDrawnImage(picture);
    if (drawn.width() != image.Width() || drawn.height() != image.Height())
        std::abort();
    const KeypadImage back = ImageFromQImage(ToQImage(image));
    if (back.Width() != image.Width() || back.Height() != image.Height())
        std::abort();
    return 0;
}
