// KeypadImageIO: pictures from and to Qt: image files through Qt's image readers, drawing
// copies and clipboard images.
#pragma once

#include "Padwright/KeypadPictures.h"

#include <QImage>
#include <QString>

namespace Padwright
{

// Loads an image file into the picture. Windows bitmap files keep the resolution of their
// header; other formats have none (0). A palette image with a fully transparent colour gives
// a transparent picture. False (picture unchanged) when no reader knows the file.
bool LoadPictureFromFile(CPicture& picture, const QString& path);
// A picture from a Qt image (24 bits, or 8 and 1 bits for palette images).
KeypadImage ImageFromQImage(const QImage& image);
QImage ToQImage(const KeypadImage& image);
// The image as drawn: the transparent colour of a transparent picture has alpha 0.
QImage ToDrawnImage(const CPicture& picture);

// The desktop clipboard as the keypad document uses it. Writes are collected and handed to
// the clipboard together by Commit.
class QtKeypadClipboard final : public KeypadClipboard
{
public:
    void SetPictures(const std::vector<std::uint8_t>& records) override;
    bool HasPictures() const override;
    std::vector<std::uint8_t> Pictures() const override;
    void SetDib(const std::vector<std::uint8_t>& dib) override;
    bool HasDib() const override { return false; }
    std::vector<std::uint8_t> Dib() const override { return {}; }
    bool HasBitmap() const override;
    DeviceBitmap Bitmap() const override;
    void Commit();

private:
    QByteArray m_Pictures;
    QImage m_Image;
    bool m_bHasPictures = false;
};

} // namespace Padwright
