// Sample keypads of each family for the keypad file tests.
#pragma once

#include "Padwright/PanelDocument.h"

#include <memory>

namespace padsample
{

using namespace Padwright;

inline KeyCellList CellsAt(std::initializer_list<std::pair<int, int>> rowColumns)
{
    KeyCellList list;
    for (auto [row, column] : rowColumns)
        list.FindOrAdd(KeyNumberAt(row, column), column, row);
    return list;
}

inline PicturePtr MakePicture(int w, int h, int nBits, std::int32_t nRes)
{
    KeypadImage image(w, h, nBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y,
                           nBits == 24 ? Rgb(x * 9 % 256, y * 13 % 256, 128) : static_cast<ColourRef>((x + y) % 2));
    image.SetResolution(nRes, nRes);
    return std::make_shared<CPicture>(std::move(image));
}

// A keypad with named buttons of several functions, two placed pictures (one drawn scaled,
// one transparent), a panel image and a background colour.
inline void FillSample(CPanelDoc& doc, int nFamily)
{
    doc.NewDocument(nFamily);
    if (nFamily == kFamilyQ5)
    {
        doc.buttons.GetOrCreate(1, {40, 320, 120, 380}).name = "Enter_Key";
        doc.buttons.Find(1)->data.function = 41;
        doc.buttons.GetOrCreate(2, {140, 320, 220, 380}).name = "Alarm";
        doc.buttons.Find(2)->data.function = 50;
        // Without a function a button may carry any name ("No Function" in the dialog).
        doc.buttons.GetOrCreate(3, {240, 320, 320, 380}).name = "'Spare key'";
        doc.buttons.GetOrCreate(4, {340, 320, 420, 380}); // no function, no name
    }
    else
    {
        doc.AssignCells(1, CellsAt({{4, 0}, {4, 1}, {5, 0}, {5, 1}}));
        doc.buttons.Find(1)->data.name = "Start_1";
        doc.buttons.Find(1)->data.function = 1;
        doc.buttons.Find(1)->data.setBitOption = 3;
        doc.AssignCells(2, CellsAt({{0, GridDisplayColumns()}}));
        doc.buttons.Find(2)->data.name = "\xC4nter";
        doc.buttons.Find(2)->data.function = 42;
        doc.AssignCells(3, CellsAt({{7, GridColumns() - 1}}));
    }
    doc.pastePoint = {30, 40};
    doc.PastePicture(MakePicture(21, 11, 8, 2835));
    auto& scaled = doc.pictures.AddPicture(MakePicture(16, 9, 24, 0), {100, 200});
    scaled.Place({100, 200, 140, 230});
    scaled.pPicture->bTransparent = true;
    scaled.pPicture->transparentColour = Rgb(1, 2, 3);
    doc.SetPanelImage(MakePicture(GetFamilyInfo(nFamily).nImageWidth / 8, GetFamilyInfo(nFamily).nImageHeight / 8, 24,
                                  kPixelsPerMetre96Dpi));
    doc.background = Rgb(200, 220, 240);
    doc.selection.Clear();
}

} // namespace padsample
