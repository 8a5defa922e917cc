// Arbitrary bytes read as a keypad file by the keypad editor's document: each is refused and
// leaves the open keypad as it was, or is read and writes again to bytes that read back the
// same.
#include "Padwright/KeypadButtons.h"
#include "Padwright/KeypadGrid.h"
#include "Padwright/KeypadPictures.h"
#include "Padwright/KeypadStream.h"
#include "Padwright/PanelDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The harness's own limit on what it feeds: the document scales each placed picture to its
// rectangle as it reads the file, and the product allows sides of up to 8192 pixels, so that
// one input may cost the scaling of tens of millions of pixels. A file whose rectangles
// together cover more than this is not fed (the picture list's reader has read it all the
// same, here).
constexpr std::int64_t kScaledPixelLimit = 256 * 256;

bool ScalesLittle(const std::vector<std::uint8_t>& input)
{
    if (input.size() < Padwright::kKeypadHeaderSize)
        return true;
    const std::string tag(reinterpret_cast<const char*>(input.data()),
                          strnlen(reinterpret_cast<const char*>(input.data()), 4));
    const int family = Padwright::FamilyOfTag(tag);
    if (family < 0)
        return true;
    const int grid = Padwright::GetGridFamily();
    Padwright::SetGridFamily(family);
    bool little = true;
    try
    {
        Padwright::KeypadReader in(input.data() + Padwright::kKeypadHeaderSize,
                                   input.size() - Padwright::kKeypadHeaderSize);
        Padwright::CButtonList buttons;
        buttons.Read(in);
        Padwright::CPictureList pictures;
        pictures.Read(in);
        std::int64_t pixels = 0;
        for (const auto& item : pictures.Items())
            pixels += static_cast<std::int64_t>(item->rect.Width()) * item->rect.Height();
        little = pixels <= kScaledPixelLimit;
    }
    catch (const Padwright::KeypadDataError&)
    {
    }
    Padwright::SetGridFamily(grid);
    return little;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> input(data, data + size);
    if (!ScalesLittle(input))
        return 0;

    Padwright::CPanelDoc doc;
    doc.NewDocument(Padwright::kFamilyQ1);
    doc.AssignCells(1,
                    []
                    {
                        Padwright::KeyCellList cells;
                        cells.FindOrAdd(Padwright::KeyNumberAt(4, 0), 0, 4);
                        return cells;
                    }());
    const std::vector<std::uint8_t> before = doc.WriteKeypad();

    if (doc.ReadKeypad(input) != Padwright::KeypadLoadResult::Loaded)
    {
        if (doc.WriteKeypad() != before || Padwright::GetGridFamily() != Padwright::kFamilyQ1)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = doc.WriteKeypad();
    Padwright::CPanelDoc again;
    if (again.ReadKeypad(written) != Padwright::KeypadLoadResult::Loaded || again.WriteKeypad() != written)
        std::abort();
    return 0;
}
