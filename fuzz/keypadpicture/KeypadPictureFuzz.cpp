// Fuzz target: any bytes as an image file imported into a keypad picture. A file the import
// refuses leaves the picture as it was; an image it takes has a size the editor can hold, and
// reads back the same from its packed form and from the bitmap file the editor writes of it.
#include <Padwright/KeypadPictures.h>

#include <fuzz/FuzzFolder.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Padwright;

namespace
{

std::filesystem::path g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = zelfuzz::MakeWorkFolder("keypad-picture-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string input = (g_folder / "input.bmp").string();
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CPicture picture;
    picture.Image() = KeypadImage(3, 2, 24);
    const KeypadImage before = picture.Image();
    if (!picture.LoadFromFile(input))
    {
        if (!(picture.Image() == before))
            std::abort();
        return 0;
    }
    const KeypadImage& image = picture.Image();
    if (image.Width() < 1 || image.Width() > KeypadImage::kMaxSide || image.Height() < 1 ||
        image.Height() > KeypadImage::kMaxSide)
        std::abort();
    const std::vector<std::uint8_t> packed = image.Pack();
    KeypadImage again;
    if (!again.Unpack(packed.data(), packed.size()) || !(again == image))
        std::abort();
    const std::string written = (g_folder / "written.bmp").string();
    CPicture reloaded;
    if (!image.SaveBmp(written) || !reloaded.LoadFromFile(written) || !(reloaded.Image() == image))
        std::abort();
    return 0;
}
