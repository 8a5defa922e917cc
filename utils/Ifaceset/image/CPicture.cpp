// CPicture: reference counting, copy and scaling, the stored record and drawing of a keypad picture.
#include "Ifaceset/image/CPicture.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/textdisplay/ITDPanelCanvas.h"
#include "Ifaceset/object/StatusCode.h"

#include <algorithm>
#include <vector>

namespace
{

// Offsets of the horizontal and vertical resolution in the bitmap information header.
constexpr std::size_t kXResolutionOffset = 24;
constexpr std::size_t kYResolutionOffset = 28;

DWORD PictureHeaderField(const IMG_DESCRIPTOR& image, std::size_t nOffset)
{
    if (image.pHeader == nullptr)
        return 0;
    const BYTE* p = image.pHeader + nOffset;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void SetPictureHeaderField(IMG_DESCRIPTOR& image, std::size_t nOffset, DWORD value)
{
    if (image.pHeader == nullptr)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        image.pHeader[nOffset + i] = static_cast<BYTE>(value >> (8 * i));
}

} // namespace

CPicture::~CPicture()
{
    Empty();
}

void CPicture::Release()
{
    if (--m_nRefs <= 0)
        delete this;
}

void CPicture::SetImage(IMG_DESCRIPTOR* pImage)
{
    Empty();
    m_Image = *pImage;
    IMG_Zero(pImage);
}

void CPicture::Empty()
{
    if (m_Image.pHeader != nullptr)
        IMG_Free(&m_Image);
    IMG_Zero(&m_Image);
}

void CPicture::CopyFrom(const CPicture& other)
{
    if (&other == this)
        return;
    Empty();
    if (other.HasImage())
    {
        IMG_DESCRIPTOR from = other.m_Image;
        IMG_DESCRIPTOR copy{};
        if (IMG_Allocate(&copy, IMG_GetWidth(&from), IMG_GetHeight(&from), IMG_GetDepth(&from)) == IMG_OK)
        {
            // The whole image, whatever area the other picture's descriptor names.
            from.nAreaLeft = 0;
            from.nAreaTop = 0;
            from.nAreaRight = IMG_GetWidth(&from) - 1;
            from.nAreaBottom = IMG_GetHeight(&from) - 1;
            if (IMG_Copy(&from, &copy) == IMG_OK)
            {
                m_Image = copy;
                SetPictureHeaderField(m_Image, kXResolutionOffset,
                                      PictureHeaderField(other.m_Image, kXResolutionOffset));
                SetPictureHeaderField(m_Image, kYResolutionOffset,
                                      PictureHeaderField(other.m_Image, kYResolutionOffset));
            }
            else
            {
                IMG_Free(&copy);
            }
        }
    }
    m_bTransparent = other.m_bTransparent;
    m_nTransparentColour = other.m_nTransparentColour;
}

bool CPicture::ScaleToSize(LONG nWidth, LONG nHeight)
{
    if (!HasImage() || nWidth <= 0 || nHeight <= 0)
        return false;
    IMG_DESCRIPTOR scaled{};
    if (IMG_Allocate(&scaled, nWidth, nHeight, IMG_GetDepth(&m_Image)) != IMG_OK)
        return false;
    if (IMG_Resize(&m_Image, &scaled, 1) != IMG_OK)
    {
        IMG_Free(&scaled);
        return false;
    }
    const DWORD nXRes = PictureHeaderField(m_Image, kXResolutionOffset);
    const DWORD nYRes = PictureHeaderField(m_Image, kYResolutionOffset);
    SetImage(&scaled);
    SetPictureHeaderField(m_Image, kXResolutionOffset, nXRes);
    SetPictureHeaderField(m_Image, kYResolutionOffset, nYRes);
    return true;
}

void CPicture::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    std::size_t nSize = 0;
    BYTE* pDib = nullptr;
    if (HasImage())
    {
        IMG_DESCRIPTOR image = m_Image;
        pDib = IMG_ToPackedDib(&image, &nSize);
    }
    stream.WriteDWord(pDib == nullptr ? 0 : static_cast<DWORD>(nSize));
    if (pDib != nullptr)
    {
        stream.Write(pDib, static_cast<UINT>(nSize));
        IMG_FreePackedDib(pDib);
    }
    stream.WriteDWord(PictureHeaderField(m_Image, kXResolutionOffset));
    stream.WriteDWord(PictureHeaderField(m_Image, kYResolutionOffset));
    stream.WriteLong(m_bTransparent);
    stream.WriteDWord(m_nTransparentColour);
}

void CPicture::Read(IRecordStream& stream)
{
    Empty();
    stream.ReadByte(); // the version is not looked at
    const DWORD nSize = stream.ReadDWord();
    if (nSize > kMaxStoredBytes)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // Read in steps, so that a length the stream cannot back is found before it is allocated.
    std::vector<BYTE> dib;
    while (dib.size() < nSize)
    {
        const std::size_t nChunk = std::min<std::size_t>(nSize - dib.size(), 64 * 1024);
        const std::size_t nOld = dib.size();
        dib.resize(nOld + nChunk);
        stream.ReadExact(dib.data() + nOld, static_cast<UINT>(nChunk));
    }
    IMG_DESCRIPTOR image{};
    if (nSize > 0 && IMG_FromPackedDib(dib.data(), dib.size(), &image) != IMG_OK)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    SetImage(&image);
    const DWORD nXRes = stream.ReadDWord();
    const DWORD nYRes = stream.ReadDWord();
    const LONG bTransparent = stream.ReadLong();
    const DWORD nColour = stream.ReadDWord();
    SetPictureHeaderField(m_Image, kXResolutionOffset, nXRes);
    SetPictureHeaderField(m_Image, kYResolutionOffset, nYRes);
    m_bTransparent = bTransparent != 0 ? TRUE : FALSE;
    m_nTransparentColour = nColour;
}

void CPicture::Draw(ITDPanelCanvas& canvas, int x, int y) const
{
    if (!HasImage())
        return;
    if (m_bTransparent)
        canvas.DrawTransparentImage(m_Image, x, y, m_nTransparentColour);
    else
        canvas.DrawImage(m_Image, x, y);
}
