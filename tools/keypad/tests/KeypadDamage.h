// Damaged keypad files for the readers' tests: a keypad of each family cut short, given
// button fields a keypad never holds, read as another family, and given pictures whose
// bitmaps do not match their lengths or are of kinds the readers refuse.
#pragma once

#include "KeypadSamples.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace padsample
{

using Bytes = std::vector<std::uint8_t>;

// A damaged file made from the sample keypad of a family. The editor must refuse each and leave
// the open keypad, its family and the grid as they were.
struct Damage
{
    std::string what;
    Bytes file;
    int nFamily = 0;
    // The length of the whole file when this one is cut short from it, else 0.
    std::size_t nWholeLength = 0;
};

inline std::size_t FindPicture(const Bytes& file, const Padwright::CPicture& picture)
{
    const Bytes dib = picture.Image().Pack();
    const auto it = std::search(file.begin(), file.end(), dib.begin(), dib.end());
    return static_cast<std::size_t>(it - file.begin());
}

inline void Put32(Bytes& file, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::vector<Damage> DamagedFiles()
{
    std::vector<Damage> out;
    for (int nFamily : {kFamilyQ1, kFamilyQ3, kFamilyQ5})
    {
        const std::string family = std::to_string(nFamily);
        Padwright::CPanelDoc doc;
        padsample::FillSample(doc, nFamily);
        const Bytes good = doc.WriteKeypad();
        const std::size_t nFirst = out.size();

        // Cut short: every few bytes through the whole file, and each of the last bytes.
        for (std::size_t n = 0; n < good.size(); n += std::max<std::size_t>(1, good.size() / 45))
            out.push_back({family + " cut at " + std::to_string(n),
                           Bytes(good.begin(), good.begin() + static_cast<long>(n)), nFamily, good.size()});
        for (std::size_t n = good.size() - 8; n < good.size(); ++n)
            out.push_back({family + " cut at " + std::to_string(n),
                           Bytes(good.begin(), good.begin() + static_cast<long>(n)), nFamily, good.size()});

        // Button fields a keypad never holds, written through the model.
        const auto withButton =
            [&](const std::string& what, const std::function<void(Padwright::CButtonList::Item&)>& change)
        {
            Padwright::CPanelDoc bad;
            padsample::FillSample(bad, nFamily);
            change(bad.buttons.At(0));
            out.push_back({family + " " + what, bad.WriteKeypad()});
        };
        for (const char* pszName : {"1Start", "Start 1", "Start-1", "a.b", " ", "x y", "9", "+", "\t", "a\nb"})
            withButton(std::string("name '") + pszName + "'",
                       [pszName](Padwright::CButtonList::Item& b) { b.data.name = pszName; });
        for (std::int32_t nFunction : {-1, 2, 40, 49, 71, 72, 1000})
            withButton("function " + std::to_string(nFunction),
                       [nFunction](Padwright::CButtonList::Item& b) { b.data.function = nFunction; });
        for (std::int32_t nId : {0, -4, 2})
            withButton("id " + std::to_string(nId), [nId](Padwright::CButtonList::Item& b) { b.data.id = nId; });
        if (nFamily != kFamilyQ5)
        {
            for (std::int32_t nKey : {0, -1, 81, 1000})
                withButton("key " + std::to_string(nKey),
                           [nKey](Padwright::CButtonList::Item& b)
                           {
                               b.data.cells.Clear();
                               b.data.cells.FindOrAdd(nKey, 0, 4);
                           });
            withButton("cell in the display area",
                       [](Padwright::CButtonList::Item& b) { b.data.cells.FindOrAdd(5, 0, 0); });
            withButton("row beside its key",
                       [](Padwright::CButtonList::Item& b) { b.data.cells.FindOrAdd(KeyNumberAt(6, 2), 2, 5); });
            withButton("key of another button", [](Padwright::CButtonList::Item& b)
                       { b.data.cells.FindOrAdd(KeyNumberAt(7, GridColumns() - 1), GridColumns() - 1, 7); });
        }
        // Placed picture rectangles that no editor writes: inverted, too large, or with corners
        // so far apart that their difference does not fit 32 bits.
        const auto withPictureRect = [&](const std::string& what, Padwright::Rect rect)
        {
            Padwright::CPanelDoc bad;
            padsample::FillSample(bad, nFamily);
            bad.pictures.At(1).rect = rect;
            out.push_back({family + " picture rectangle " + what, bad.WriteKeypad()});
        };
        withPictureRect("overflowing width", {-2147483608, 0, 52, 50});
        withPictureRect("overflowing height", {0, -2147483600, 50, 2147483600});
        withPictureRect("inverted", {60, 0, 10, 50});
        withPictureRect("wider than any picture", {0, 0, 8193, 50});
        withPictureRect("far outside the panel", {2147483000, 0, 2147483010, 50});
        withButton("rectangle far outside the panel",
                   [](Padwright::CButtonList::Item& b) {
                       b.rect = {-2147483640, 0, 2147483640, 10};
                   });

        // Every byte 0xFF: the version field holds no version, so this is damage, not a
        // keypad of a later release.
        out.push_back({family + " all bytes 0xFF", Bytes(good.size(), 0xFF)});

        // Wrong family: the cells of the wide grid do not exist in the small one and back.
        if (nFamily == kFamilyQ3)
        {
            Bytes wrong = good;
            std::memcpy(wrong.data(), "TQ1", 3);
            out.push_back({family + " read as TD Q1c", wrong});
        }
        if (nFamily == kFamilyQ1)
        {
            Bytes wrong = good;
            std::memcpy(wrong.data(), "TDP", 3);
            out.push_back({family + " read as TD Q3c", wrong});
        }

        // Pictures whose bitmap does not match its length or is of a kind the reader refuses.
        for (std::size_t nPicture = 0; nPicture < 3; ++nPicture)
        {
            const Padwright::CPicture& picture = nPicture < 2 ? *doc.pictures.At(nPicture).pPicture : *doc.pPanelImage;
            const std::size_t at = FindPicture(good, picture);
            const std::string where = family + " picture " + std::to_string(nPicture);
            const auto patched = [&](const std::string& what, long offset, std::uint32_t v)
            {
                Bytes bad = good;
                Put32(bad, static_cast<std::size_t>(static_cast<long>(at) + offset), v);
                out.push_back({where + " " + what, bad});
            };
            const auto w = static_cast<std::uint32_t>(picture.Image().Width());
            const auto h = static_cast<std::uint32_t>(picture.Image().Height());
            patched("wider", 4, w + 4);
            patched("taller", 8, h + 1);
            patched("much wider", 4, w * 50);
            patched("width 0", 4, 0);
            patched("height -1", 8, 0xFFFFFFFFu);
            patched("huge", 4, 100000);
            patched("header size", 0, 12);
            patched("header past the data", 0, 0x7FFFFFFF);
            patched("16 bits", 12, 0x00100001);
            patched("compressed", 16, 1);
            patched("table of 300", 32, 300);
            patched("length -1", -4, 0xFFFFFFFFu);
            patched("length past the end", -4, 0x7FFFFFF0u);
            patched("length short", -4, static_cast<std::uint32_t>(picture.Image().Pack().size() - 1));
        }
        for (std::size_t i = nFirst; i < out.size(); ++i)
            out[i].nFamily = nFamily;
    }
    return out;
}

} // namespace padsample
