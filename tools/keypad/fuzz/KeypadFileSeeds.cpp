// The seed corpus of the keypad file fuzz target: a keypad of each family written by the
// editor's own document, with buttons, pictures of each depth and a panel image.
#include "Padwright/PanelDocument.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// Writes one keypad file per family into the directory named by the first argument. Picture builds
// small patterned images, and main fills a fresh CPanelDoc for each family with one button, two
// pictures and a panel image before WriteKeypad turns it into bytes. The Q5 button is placed by a
// rectangle, the others by grid keys. The program returns 2 without a directory and 1 once the
// output stream reports a failure.
Padwright::PicturePtr Picture(int w, int h, int nBits)
{
    Padwright::KeypadImage image(w, h, nBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y,
                           nBits == 24 ? Padwright::Rgb(x * 20 % 256, y * 30 % 256, 90)
                                       : static_cast<Padwright::ColourRef>((x + y) % 2));
    image.SetResolution(2835, 2835);
    return std::make_shared<Padwright::CPicture>(std::move(image));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    for (int nFamily : {Padwright::kFamilyQ1, Padwright::kFamilyQ3, Padwright::kFamilyQ5})
    {
        Padwright::CPanelDoc doc;
        doc.NewDocument(nFamily);
        if (nFamily == Padwright::kFamilyQ5)
            doc.buttons.GetOrCreate(1, {10, 10, 60, 60}).name = "Enter";
        else
        {
            Padwright::KeyCellList cells;
            // Row 4 is the first row below the display area in both the Q1 and Q3 grids, so these
            // are keys 17 and 18. FindOrAdd takes the column before the row, the reverse of
            // KeyNumberAt.
            cells.FindOrAdd(Padwright::KeyNumberAt(4, 0), 0, 4);
            cells.FindOrAdd(Padwright::KeyNumberAt(4, 1), 1, 4);
            doc.AssignCells(1, cells);
            doc.buttons.Find(1)->data.name = "Start_1";
            doc.buttons.Find(1)->data.function = 41;
        }
        doc.pictures.AddPicture(Picture(5, 3, 1), {1, 1});
        doc.pictures.AddPicture(Picture(4, 4, 8), {20, 20}).Place({20, 20, 30, 26});
        doc.SetPanelImage(Picture(7, 5, 24));
        const std::vector<std::uint8_t> bytes = doc.WriteKeypad();
        const std::string path = std::string(argv[1]) + "/keypad-" + std::to_string(nFamily) + ".tqx";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
