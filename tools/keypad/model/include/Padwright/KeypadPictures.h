// KeypadPictures: the pictures of a keypad (an image with its resolution and transparent
// colour, shared by every holder) and the list of pictures placed on the panel.
#pragma once

#include "Padwright/KeypadButtons.h"
#include "Padwright/KeypadCanvas.h"
#include "Padwright/KeypadImage.h"
#include "Padwright/Selection.h"

#include <memory>
#include <vector>

namespace Padwright
{

// A bitmap of the drawing platform: rows top-down, 32 bits per pixel 0x00RRGGBB, or 1 to 8
// bits per pixel as one index a byte with its colour table.
struct DeviceBitmap
{
    int nWidth = 0;
    int nHeight = 0;
    int nBitsPerPixel = 32;
    std::vector<std::uint32_t> pixels;
    std::vector<ColourRef> palette;
};

// The program's clipboard as the keypad sees it: its own picture format and bitmaps.
class KeypadClipboard
{
public:
    virtual ~KeypadClipboard() = default;
    virtual void SetPictures(const std::vector<std::uint8_t>& records) = 0;
    virtual bool HasPictures() const = 0;
    virtual std::vector<std::uint8_t> Pictures() const = 0;
    // A packed device-independent bitmap.
    virtual void SetDib(const std::vector<std::uint8_t>& dib) = 0;
    virtual bool HasDib() const = 0;
    virtual std::vector<std::uint8_t> Dib() const = 0;
    // A bitmap of another kind, when the clipboard has no packed one.
    virtual bool HasBitmap() const = 0;
    virtual DeviceBitmap Bitmap() const = 0;
};

class KeypadReader;
class KeypadWriter;

class CPicture
{
public:
    CPicture() = default;
    explicit CPicture(KeypadImage image) : m_Image(std::move(image)) {}

    bool HasImage() const { return !m_Image.IsEmpty(); }
    const KeypadImage& Image() const { return m_Image; }
    KeypadImage& Image() { return m_Image; }
    void CopyFrom(const CPicture& other) { *this = other; }
    // Replaces the image by a resized copy; false (image kept) when the size is not possible.
    bool Resize(int nWidth, int nHeight);
    // Mirrors the image; the resolution stays.
    void Reverse() { m_Image.Reverse(); }
    bool SaveBmp(const std::string& path) const { return m_Image.SaveBmp(path); }
    // The image as a packed bitmap on the clipboard, and back.
    void ToClipboard(KeypadClipboard& clipboard) const;
    bool FromClipboard(const KeypadClipboard& clipboard);
    // From a device bitmap: 1 bit stays 1, up to 8 bits become 8, more 24.
    bool FromBitmap(const DeviceBitmap& bitmap);
    // Draws at (x, y): on screen, and the copy for printing.
    void Draw(KeypadCanvas& canvas, int x, int y) const { canvas.DrawPicture(*this, x, y); }
    void DrawCopy(KeypadCanvas& canvas, int x, int y) const { canvas.DrawPicture(*this, x, y); }
    // Draws into the image (exports): a one-pixel line, and a filled rectangle with an outline.
    void DrawLine(int x0, int y0, int x1, int y1, ColourRef colour);
    void DrawRect(const Rect& rect, ColourRef fill, ColourRef outline);
    // Loads an image file: Windows bitmap files directly, with their resolution; other
    // formats through the reader the program sets. False (picture unchanged) when nothing
    // reads the file.
    bool LoadFromFile(const std::string& path);
    using FormatReader = bool (*)(const std::string& path, CPicture& picture);
    static void SetFormatReader(FormatReader reader);

    // Marker, length and packed bitmap, resolutions, transparency.
    void Write(KeypadWriter& out) const;
    void Read(KeypadReader& in);

    bool bTransparent = false;
    ColourRef transparentColour = 0;

private:
    KeypadImage m_Image;
};

using PicturePtr = std::shared_ptr<CPicture>;

class CPictureList final : public Selection::ItemList
{
public:
    class Item final : public Selection::Item
    {
    public:
        PicturePtr pPicture;
        // Present exactly when the rectangle's size differs from the picture's.
        PicturePtr pScaled;
        Rect rect;

        bool HitTest(Point point) const override { return rect.Contains(point.x, point.y); }
        Rect GetRect() const override { return rect; }
        void Place(const Rect& target) override;
        bool CanDropAt(Point, const Selection::ItemList&, const Selection::ItemSet&) const override { return true; }
        // Pictures are removed by CPictureList::RemoveSelected.
        bool RemoveIfSelected(const Selection::ItemSet&) const override { return false; }
        // Puts the scaled copy, or else the picture, on the clipboard as a bitmap.
        void ToClipboard(KeypadClipboard& clipboard) const;
        const KeyCellList& GetKeyCells() const override;
        // The picture as drawn: the scaled copy when there is one.
        const CPicture& Shown() const { return pScaled ? *pScaled : *pPicture; }
        void RebuildScaled();

        void Write(KeypadWriter& out) const;
        void Read(KeypadReader& in);
    };

    CPictureList() = default;
    CPictureList(const CPictureList& other) { CopyFrom(other); }
    CPictureList& operator=(const CPictureList& other)
    {
        CopyFrom(other);
        return *this;
    }

    Selection::Item* GetLast() const override;
    Selection::Item* GetPrevious(const Selection::Item* pItem) const override;

    Item& AddPicture(const PicturePtr& pPicture, Point point);
    // The items share the other list's pictures; scaled copies are not copied.
    void CopyFrom(const CPictureList& other);
    void AppendCopies(const CPictureList& other);
    void Clear() { m_Items.clear(); }
    void RemoveSelected(const Selection::ItemSet& selection);
    void RebuildScaled();
    void BringToFront(const Selection::ItemSet& selection);
    void SendToBack(const Selection::ItemSet& selection);
    Item* FindByPicture(const CPicture* pPicture) const;
    // Each item draws its scaled copy, or its picture, at its top left; empty ones are skipped.
    void DrawAll(KeypadCanvas& canvas) const;
    void DrawAllForPrint(KeypadCanvas& canvas) const { DrawAll(canvas); }

    std::size_t Count() const { return m_Items.size(); }
    Item& At(std::size_t i) const { return *m_Items[i]; }
    const std::vector<std::unique_ptr<Item>>& Items() const { return m_Items; }

    void Write(KeypadWriter& out) const;
    // Appends the items read.
    void Read(KeypadReader& in);
    // The own clipboard format: for each selected picture 1 and its record, then 0.
    std::vector<std::uint8_t> CopyToClipboard(const Selection::ItemSet& selection) const;
    // Empties the list and reads the records; false (list empty) on damaged data.
    bool ReadFromClipboard(const std::vector<std::uint8_t>& data);

private:
    std::vector<std::unique_ptr<Item>> m_Items;
};

} // namespace Padwright
