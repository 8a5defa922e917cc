// CPicture: a reference-counted keypad picture: an image of the image module with its
// transparency, its stored record and its drawing on a panel canvas.
#pragma once

#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <afx/CObject.h>
#include <win/WinTypes.h>

class IRecordStream;
class ITDPanelCanvas;

class CPicture final : public CObject
{
public:
    // The largest packed image a stored picture may announce.
    static constexpr DWORD kMaxStoredBytes = 32u << 20;

    // A new picture holds one reference, which its creator owns.
    CPicture() = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    void AddRef() { ++m_nRefs; }
    // Drops one reference; the last one deletes the picture.
    void Release();
    LONG GetRefCount() const { return m_nRefs; }

    bool HasImage() const { return m_Image.pHeader != nullptr; }
    const IMG_DESCRIPTOR& GetImage() const { return m_Image; }
    // Takes the image over (the picture frees it); the caller's descriptor is zeroed.
    void SetImage(IMG_DESCRIPTOR* pImage);
    // Frees the image and zeroes the descriptor.
    void Empty();
    // Becomes a copy of the other picture's image, resolutions and transparency; stays empty
    // when the image cannot be allocated.
    void CopyFrom(const CPicture& other);
    // Resizes the image to the size with interpolation; false (image kept) on failure.
    bool ScaleToSize(LONG nWidth, LONG nHeight);

    // Record: version byte 0, the packed image's length and bytes, the header's two
    // resolutions, the transparent flag and colour. Reading empties the picture first and
    // refuses an over-long or undecodable image with SC_RECORD_VERSION_UNKNOWN.
    void Write(IRecordStream& stream) const;
    void Read(IRecordStream& stream);

    // Draws the image with its top-left corner at (x, y); pixels of the transparent colour
    // of a transparent picture leave the canvas unchanged. Nothing without an image.
    void Draw(ITDPanelCanvas& canvas, int x, int y) const;

    BOOL m_bTransparent = FALSE;
    COLORREF m_nTransparentColour = 0;

private:
    ~CPicture() override;

    LONG m_nRefs = 1;
    IMG_DESCRIPTOR m_Image{};
};
