// Writes KeypadPictureFuzz's seeds: bitmap files of 1, 8 and 24 bits as the keypad editor
// writes them, with a drawn frame and resolution, and a 4-bit file as other programs write it.
#include <fuzz/SeedWriter.h>

#include <Padwright/KeypadImage.h>

#include <cstdint>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Padwright;

namespace
{

// The stream is binary so that no byte is translated; a file that cannot be opened gives an empty
// string.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Appends the low count bytes of value, lowest first, as bitmap headers store numbers: 2835 is
// 0x0B13 and goes out as 13 0B 00 00. A count above 4 would shift past the width of value.
void Put(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A 4 by 2 bitmap of 16 colours, rows bottom-up.
std::string FourBitFile()
{
    std::string info;
    Put(info, 40, 4);
    Put(info, 4, 4);
    Put(info, 2, 4);
    Put(info, 1, 2);
    Put(info, 4, 2);
    Put(info, 0, 4);
    // The pixel bytes: four pixels of 4 bits take 2 bytes, each row is padded to 4, and there are
    // two rows.
    Put(info, 8, 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    Put(info, 16, 4);
    Put(info, 0, 4);
    // Sixteen greys from 0x000000 to 0xF0F0F0, 4 bytes each, make the 64 counted in the pixel
    // offset below.
    for (std::uint32_t i = 0; i < 16; ++i)
        Put(info, i * 0x101010, 4);
    // The length is given because the data holds zero bytes; without it the string would end after
    // two. The bottom row has the colour indexes 0 to 3, the top row 4 to 7.
    info += std::string("\x01\x23\x00\x00\x45\x67\x00\x00", 8);
    std::string file = "BM";
    // The file header's 14 bytes plus 40 of info header, 64 of palette and 8 of pixels give 126.
    Put(file, static_cast<std::uint32_t>(14 + info.size()), 4);
    Put(file, 0, 4);
    // Pixels start at 118; this must follow any change to the header or palette size.
    Put(file, 14 + 40 + 64, 4);
    return file + info;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("keypad-picture-seeds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const int bits : {1, 8, 24})
    {
        KeypadImage image(9, 5, bits);
        image.SetResolution(3780, 3780);
        image.FrameRect(1, 1, 8, 4, bits == 24 ? Rgb(200, 30, 30) : 1);
        const std::filesystem::path file = folder / ("picture-" + std::to_string(bits) + ".bmp");
        if (image.SaveBmp(file.string()))
            seeds.Add(file.filename().string(), Bytes(file));
    }
    seeds.Add("picture-4.bmp", FourBitFile());
    // Bytes has already copied each file into memory, so the folder can go before Finish.
    std::filesystem::remove_all(folder);
    return seeds.Finish();
}
