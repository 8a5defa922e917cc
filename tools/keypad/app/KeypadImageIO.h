// KeypadImageIO: pictures from and to Qt: image files through Qt's image readers and drawing
// copies. Nothing here needs a display.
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

} // namespace Padwright
