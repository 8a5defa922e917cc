// KeypadPictures: picture records, placed pictures, their scaled copies and stacking.
#include "Padwright/KeypadPictures.h"

#include "Padwright/KeypadStream.h"

#include <win/NamedFile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Padwright
{

namespace
{

// GetKeyCells returns a reference, so this one empty list has to outlive the calls; all picture
// items share it.
const KeyCellList kNoCells;

} // namespace

// The image is replaced only once the resized one exists, so a refused size leaves the picture as
// it was.
bool CPicture::Resize(int nWidth, int nHeight)
{
    KeypadImage resized = m_Image.Resized(nWidth, nHeight);
    if (resized.IsEmpty())
        return false;
    m_Image = std::move(resized);
    return true;
}

namespace
{

// One reader for all pictures, used for files that are not bitmaps Unpack accepts. While it is
// null, LoadFromFile simply fails on those.
CPicture::FormatReader g_FormatReader = nullptr;

} // namespace

void CPicture::SetFormatReader(FormatReader reader)
{
    g_FormatReader = reader;
}

// Tries the built-in bitmap decoding first and then the installed format reader. The unique_ptr
// closes the file on each way out.
bool CPicture::LoadFromFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(ZelFopenNamedFile(path.c_str()), &std::fclose);
    if (!pFile)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pFile.get())) > 0;)
    {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Stops once more than 64 MiB have been read, so an endless or huge file cannot fill the
        // memory.
        if (bytes.size() > (std::size_t{64} << 20))
            return false;
    }
    // A Windows bitmap file: its file header, then the packed bitmap with its resolution.
    if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M')
    {
        KeypadImage image;
        // Unpack wants the bitmap without its 14-byte file header. If it refuses the data, control
        // falls through to the format reader.
        if (image.Unpack(bytes.data() + 14, bytes.size() - 14))
        {
            m_Image = std::move(image);
            // The transparency settings belonged to the image just replaced.
            bTransparent = false;
            transparentColour = 0;
            return true;
        }
    }
    return g_FormatReader != nullptr && g_FormatReader(path, *this);
}

void CPicture::ToClipboard(KeypadClipboard& clipboard) const
{
    clipboard.SetDib(m_Image.Pack());
}

// Prefers the packed bitmap and falls back on the device bitmap if the former is absent or
// refused. The present image is kept unless one of them succeeds.
bool CPicture::FromClipboard(const KeypadClipboard& clipboard)
{
    if (clipboard.HasDib())
    {
        const std::vector<std::uint8_t> dib = clipboard.Dib();
        KeypadImage image;
        if (image.Unpack(dib.data(), dib.size()))
        {
            m_Image = std::move(image);
            return true;
        }
    }
    return clipboard.HasBitmap() && FromBitmap(clipboard.Bitmap());
}

// Takes one 32-bit value per pixel, row by row from the top. The pixel count is checked first, as
// the loops below index the array without further tests.
bool CPicture::FromBitmap(const DeviceBitmap& bitmap)
{
    if (bitmap.nWidth < 1 || bitmap.nHeight < 1 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.nWidth) * static_cast<std::size_t>(bitmap.nHeight))
        return false;
    // Depths are rounded up to one that KeypadImage holds: 4 becomes 8, and 16 or 32 becomes 24.
    const int nDepth = bitmap.nBitsPerPixel == 1 ? 1 : bitmap.nBitsPerPixel <= 8 ? 8 : 24;
    KeypadImage image(bitmap.nWidth, bitmap.nHeight, nDepth);
    if (image.IsEmpty())
        return false;
    if (nDepth != 24)
    {
        std::vector<ColourRef> palette = bitmap.palette;
        // Brought to full length so that each index the depth can hold has an entry; missing ones
        // are black.
        palette.resize(nDepth == 1 ? 2 : 256, 0);
        image.SetPalette(palette);
    }
    for (int y = 0; y < bitmap.nHeight; ++y)
        for (int x = 0; x < bitmap.nWidth; ++x)
        {
            const std::uint32_t v =
                bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.nWidth) +
                              static_cast<std::size_t>(x)];
            // True-colour values here have red in bits 16 to 23, whereas a ColourRef has it
            // lowest, so the channels are taken apart and put together again. Indexes pass
            // unchanged.
            image.SetPixel(x, y,
                           nDepth == 24 ? Rgb(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                                              static_cast<int>(v & 0xFF))
                                        : v);
        }
    m_Image = std::move(image);
    return true;
}

void CPictureList::Item::ToClipboard(KeypadClipboard& clipboard) const
{
    if (!rect.IsEmpty())
        Shown().ToClipboard(clipboard);
}

// Bresenham's line with integer steps, both end points included. From 0,0 to 3,1 it sets 0,0, then
// 1,0, then 2,1, then 3,1. Points outside the image are dropped by SetPixel.
void CPicture::DrawLine(int x0, int y0, int x1, int y1, ColourRef colour)
{
    const int dx = std::abs(x1 - x0);
    // Kept negative, so that one running error serves both axes and all directions.
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;)
    {
        m_Image.SetPixel(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            return;
        // Taken once before either step, since both tests must see the same error; a diagonal move
        // passes both.
        const int e2 = 2 * error;
        if (e2 >= dy)
            error += dy, x0 += sx;
        if (e2 <= dx)
            error += dx, y0 += sy;
    }
}

void CPicture::DrawRect(const Rect& rect, ColourRef fill, ColourRef outline)
{
    // The fill covers the whole rectangle, so the outline has to come second to stay visible on
    // its outermost pixels.
    m_Image.FillRect(rect.left, rect.top, rect.right, rect.bottom, fill);
    m_Image.FrameRect(rect.left, rect.top, rect.right, rect.bottom, outline);
}

// Field order is the file format, and Read must follow it exactly. An image without rows is stored
// with length 0.
void CPicture::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    const std::vector<std::uint8_t> dib = m_Image.Pack();
    out.WriteInt32(static_cast<std::int32_t>(dib.size()));
    out.WriteBytes(dib.data(), dib.size());
    out.WriteInt32(m_Image.XResolution());
    out.WriteInt32(m_Image.YResolution());
    out.WriteInt32(bTransparent ? 1 : 0);
    out.WriteInt32(static_cast<std::int32_t>(transparentColour));
}

// Throws KeypadDataError on damaged data. The new image is put in place last.
void CPicture::Read(KeypadReader& in)
{
    in.ReadByte();
    const std::int32_t nLength = in.ReadInt32();
    // The negative test comes first: cast to size_t, -1 would be an enormous length. Zero is
    // allowed and gives a picture without an image.
    if (nLength < 0 || static_cast<std::size_t>(nLength) > in.Remaining())
        throw KeypadDataError("a picture runs past the end of the data");
    const std::uint8_t* pDib = in.Take(static_cast<std::size_t>(nLength));
    KeypadImage image;
    if (nLength > 0 && !image.Unpack(pDib, static_cast<std::size_t>(nLength)))
        throw KeypadDataError("a picture is not a bitmap of a size and depth this program reads");
    const std::int32_t nXRes = in.ReadInt32();
    const std::int32_t nYRes = in.ReadInt32();
    // The resolution stored after the bitmap replaces the one in the bitmap's own header.
    image.SetResolution(nXRes, nYRes);
    bTransparent = in.ReadInt32() != 0;
    transparentColour = static_cast<ColourRef>(in.ReadInt32());
    m_Image = std::move(image);
}

// Renews the cached copy at the size of the rectangle. pScaled stays null when there is nothing to
// scale or the original already has the right size.
void CPictureList::Item::RebuildScaled()
{
    pScaled.reset();
    if (!pPicture || rect.IsEmpty() || !pPicture->HasImage())
        return;
    const KeypadImage& image = pPicture->Image();
    if (rect.Width() == image.Width() && rect.Height() == image.Height())
        return;
    // Scales a fresh copy of the original and not the previous scaled one, so repeated resizing
    // does not pile up losses.
    auto pCopy = std::make_shared<CPicture>(*pPicture);
    if (pCopy->Resize(rect.Width(), rect.Height()))
        pScaled = std::move(pCopy);
}

// Moving a picture without changing its size keeps the scaled copy, which spares the resampling
// while it is dragged about.
void CPictureList::Item::Place(const Rect& target)
{
    rect = target;
    if (pScaled && pScaled->Image().Width() == rect.Width() && pScaled->Image().Height() == rect.Height())
        return;
    RebuildScaled();
}

const KeyCellList& CPictureList::Item::GetKeyCells() const
{
    return kNoCells;
}

void CPictureList::Item::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    pPicture->Write(out);
    out.WriteInt32(rect.left);
    out.WriteInt32(rect.top);
    out.WriteInt32(rect.right);
    out.WriteInt32(rect.bottom);
}

void CPictureList::Item::Read(KeypadReader& in)
{
    in.ReadByte();
    // Every record read gets a picture of its own, even if several items shared one when they were
    // written.
    pPicture = std::make_shared<CPicture>();
    pPicture->Read(in);
    rect.left = in.ReadCoordinate();
    rect.top = in.ReadCoordinate();
    rect.right = in.ReadCoordinate();
    rect.bottom = in.ReadCoordinate();
    // A placed picture is drawn scaled to its rectangle: an inverted or absurd one is damage.
    // The sides are taken in 64 bits: the stored corners may lie anywhere in 32 bits.
    const std::int64_t nWidth = static_cast<std::int64_t>(rect.right) - rect.left;
    const std::int64_t nHeight = static_cast<std::int64_t>(rect.bottom) - rect.top;
    // A side of zero is accepted, as AddPicture makes such a rectangle for a picture without an
    // image.
    if (nWidth < 0 || nHeight < 0 || nWidth > KeypadImage::kMaxSide || nHeight > KeypadImage::kMaxSide)
        throw KeypadDataError("a picture has an impossible rectangle");
}

// The list runs from the bottom of the stack to the top, so the last item is the one drawn over
// the others.
Selection::Item* CPictureList::GetLast() const
{
    return m_Items.empty() ? nullptr : m_Items.back().get();
}

// The next item down the stack. The search starts at 1, so the bottom item and an unknown one both
// give null.
Selection::Item* CPictureList::GetPrevious(const Selection::Item* pItem) const
{
    for (std::size_t i = 1; i < m_Items.size(); ++i)
        if (m_Items[i].get() == pItem)
            return m_Items[i - 1].get();
    return nullptr;
}

// Placed at the image's own size, so no scaled copy is needed yet. The returned reference survives
// later additions, because the list holds pointers and the items themselves do not move.
CPictureList::Item& CPictureList::AddPicture(const PicturePtr& pPicture, Point point)
{
    auto pItem = std::make_unique<Item>();
    pItem->pPicture = pPicture;
    const int nWidth = pPicture && pPicture->HasImage() ? pPicture->Image().Width() : 0;
    const int nHeight = pPicture && pPicture->HasImage() ? pPicture->Image().Height() : 0;
    pItem->rect = {point.x, point.y, point.x + nWidth, point.y + nHeight};
    m_Items.push_back(std::move(pItem));
    return *m_Items.back();
}

void CPictureList::CopyFrom(const CPictureList& other)
{
    // Without this test, copying a list to itself would clear the source first.
    if (&other == this)
        return;
    m_Items.clear();
    AppendCopies(other);
}

// Copies share the picture objects but get their own rectangles. Scaled copies are not carried
// over, so the caller has to run RebuildScaled afterwards.
void CPictureList::AppendCopies(const CPictureList& other)
{
    // The count is fixed before the loop, so that appending a list to itself ends after the
    // original items.
    const std::size_t nCount = other.m_Items.size();
    for (std::size_t i = 0; i < nCount; ++i)
    {
        auto pItem = std::make_unique<Item>();
        pItem->pPicture = other.m_Items[i]->pPicture;
        pItem->rect = other.m_Items[i]->rect;
        m_Items.push_back(std::move(pItem));
    }
}

// The removed items are destroyed while the selection still holds their addresses, so the caller
// must clear it next.
void CPictureList::RemoveSelected(const Selection::ItemSet& selection)
{
    std::erase_if(m_Items, [&selection](const std::unique_ptr<Item>& p) { return selection.Contains(p.get()); });
}

void CPictureList::RebuildScaled()
{
    for (auto& p : m_Items)
        p->RebuildScaled();
}

// Moves the selected items to the end and keeps the order within both groups: A B C D with B
// selected becomes A C D B.
void CPictureList::BringToFront(const Selection::ItemSet& selection)
{
    std::stable_partition(m_Items.begin(), m_Items.end(),
                          [&selection](const std::unique_ptr<Item>& p) { return !selection.Contains(p.get()); });
}

void CPictureList::SendToBack(const Selection::ItemSet& selection)
{
    std::stable_partition(m_Items.begin(), m_Items.end(),
                          [&selection](const std::unique_ptr<Item>& p) { return selection.Contains(p.get()); });
}

CPictureList::Item* CPictureList::FindByPicture(const CPicture* pPicture) const
{
    for (const auto& p : m_Items)
        if (p->pPicture.get() == pPicture)
            return p.get();
    return nullptr;
}

void CPictureList::DrawAll(KeypadCanvas& canvas) const
{
    for (const auto& p : m_Items)
        if (!p->rect.IsEmpty() && p->pPicture)
            canvas.DrawPicture(p->Shown(), p->rect.left, p->rect.top);
}

// Each item is preceded by a 1, and a 0 ends the list, so no count is stored.
void CPictureList::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    for (const auto& p : m_Items)
    {
        out.WriteInt32(1);
        p->Write(out);
    }
    out.WriteInt32(0);
}

// Adds to the items already present, so a list that is to match the file must start out empty.
void CPictureList::Read(KeypadReader& in)
{
    in.ReadByte();
    while (in.ReadListFlag())
    {
        auto pItem = std::make_unique<Item>();
        pItem->Read(in);
        m_Items.push_back(std::move(pItem));
    }
}

// Items go out in stacking order whatever the order of selection. There is no leading byte as in
// Write, so this data belongs to ReadFromClipboard and not to Read.
std::vector<std::uint8_t> CPictureList::CopyToClipboard(const Selection::ItemSet& selection) const
{
    KeypadWriter out;
    for (const auto& p : m_Items)
    {
        if (!selection.Contains(p.get()))
            continue;
        out.WriteInt32(1);
        p->Write(out);
    }
    out.WriteInt32(0);
    return out.Data();
}

bool CPictureList::ReadFromClipboard(const std::vector<std::uint8_t>& data)
{
    m_Items.clear();
    try
    {
        KeypadReader in(data);
        while (in.ReadListFlag())
        {
            auto pItem = std::make_unique<Item>();
            pItem->Read(in);
            m_Items.push_back(std::move(pItem));
        }
    }
    catch (const KeypadDataError&)
    {
        // Items read before the damage are dropped as well: the list is either complete or empty.
        m_Items.clear();
        return false;
    }
    return true;
}

} // namespace Padwright
