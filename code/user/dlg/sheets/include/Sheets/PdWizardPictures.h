// The pictures in the header band of the step-navigated wizards (recipes, data logs, text
// displays, the Internet module), drawn by the program at the screen's scale. The library adds
// them as a picture source when it is loaded, so that the header's bitmap id finds its picture.
#pragma once

#include <ui/UiTypes.h>

#include <QPixmap>

#include <vector>

// 48 x 48 logical pixels at the device pixel ratio; a null pixmap for another id.
QPixmap PdDrawWizardPicture(UINT nBitmapId, qreal dpr);

// The header bitmap ids that have a picture.
const std::vector<UINT>& PdWizardPictureIds();
