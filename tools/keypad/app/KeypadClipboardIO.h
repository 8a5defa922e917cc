// KeypadClipboardIO: the desktop clipboard as the keypad document uses it.
#pragma once

#include "Padwright/KeypadPictures.h"

#include <QByteArray>
#include <QImage>

namespace Padwright
{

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
