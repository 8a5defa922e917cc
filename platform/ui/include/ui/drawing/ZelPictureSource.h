// Pictures the program draws itself: a library that draws pictures adds its source once (at
// load), and a bitmap id that nobody registered is asked of the sources, at the screen's scale,
// the first time it is loaded (ZelLoadBitmap).
#pragma once

#include <ui/windows/UiTypes.h>

#include <QPixmap>

// Draws the picture of an id at a device pixel ratio; a null pixmap for an id it does not know.
using ZelPictureSource = QPixmap (*)(UINT nID, qreal dpr);

void ZelAddPictureSource(ZelPictureSource source);
