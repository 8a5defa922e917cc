// KeypadClipboardIO: the keypad document's clipboard on the desktop's clipboard.
#include "KeypadClipboardIO.h"

#include "KeypadImageIO.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace Padwright
{

namespace
{

// Moves picture records and one image between the keypad document and the desktop clipboard by way
// of QMimeData. Writing and reading take separate paths: the setters only fill members, which
// Commit then packs into one mime object, while the readers ask the clipboard itself. A value just
// set is therefore not seen by the readers until Commit has run. Palette colours read from the
// clipboard pass through ToColourRef, which drops their alpha.
ColourRef ToColourRef(QRgb rgb)
{
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

const QString kPictureFormat = QStringLiteral("application/x-halvren-padwright-images");

} // namespace

void QtKeypadClipboard::SetPictures(const std::vector<std::uint8_t>& records)
{
    m_Pictures = QByteArray(reinterpret_cast<const char*>(records.data()), static_cast<qsizetype>(records.size()));
    // Kept apart from the bytes, so that an empty record list still counts as set and is offered
    // by Commit.
    m_bHasPictures = true;
}

bool QtKeypadClipboard::HasPictures() const
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    return pData != nullptr && pData->hasFormat(kPictureFormat);
}

std::vector<std::uint8_t> QtKeypadClipboard::Pictures() const
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    if (pData == nullptr)
        return {};
    const QByteArray bytes = pData->data(kPictureFormat);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void QtKeypadClipboard::SetDib(const std::vector<std::uint8_t>& dib)
{
    KeypadImage image;
    if (image.Unpack(dib.data(), dib.size()))
        m_Image = ToQImage(image);
}

bool QtKeypadClipboard::HasBitmap() const
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    return pData != nullptr && pData->hasImage();
}

DeviceBitmap QtKeypadClipboard::Bitmap() const
{
    DeviceBitmap bitmap;
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    if (pData == nullptr || !pData->hasImage())
        return bitmap;
    const QImage image = qvariant_cast<QImage>(pData->imageData());
    if (image.isNull())
        return bitmap;
    bitmap.nWidth = image.width();
    bitmap.nHeight = image.height();
    // For these two formats pixels holds positions in palette, not colours. Format_MonoLSB is not
    // among them and takes the RGB32 path below.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono)
    {
        bitmap.nBitsPerPixel = image.format() == QImage::Format_Mono ? 1 : 8;
        for (QRgb c : image.colorTable())
            bitmap.palette.push_back(ToColourRef(c));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bitmap.pixels.push_back(static_cast<std::uint32_t>(image.pixelIndex(x, y)));
        return bitmap;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
    {
        const auto* pLine = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The mask drops the alpha byte and leaves red in bits 16 to 23: 0xFF102030 is stored as
        // 0x102030.
        for (int x = 0; x < rgb.width(); ++x)
            bitmap.pixels.push_back(pLine[x] & 0xFFFFFF);
    }
    return bitmap;
}

void QtKeypadClipboard::Commit()
{
    // One object has to carry both formats, because setMimeData replaces the clipboard's whole
    // content. The clipboard owns the object afterwards.
    auto* pData = new QMimeData;
    if (m_bHasPictures)
        pData->setData(kPictureFormat, m_Pictures);
    if (!m_Image.isNull())
        pData->setImageData(m_Image);
    QApplication::clipboard()->setMimeData(pData);
}

} // namespace Padwright
