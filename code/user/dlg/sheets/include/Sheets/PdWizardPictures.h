// The pictures of the wizards and sheets, drawn by the program at the screen's scale: the header
// band of the step-navigated wizards (recipes, data logs, text displays, the Internet module),
// the pictures beside the module wizards' page texts and the diagrams inside them, the banners
// of the system block and options sheets and the mark of the help footer. The library adds them as a picture source
// when it is loaded, so that a page's bitmap id finds its picture.
#pragma once

#include <ui/windows/UiTypes.h>

#include <QPixmap>

#include <vector>

// The picture at the device pixel ratio, PdPictureSize logical pixels; a null pixmap for an id
// with no picture.
QPixmap PdDrawWizardPicture(UINT nBitmapId, qreal dpr);

// The logical size of the id's picture (48 x 48 for the header, page and banner pictures, 64 x 64,
// 200 x 76 and 168 x 56 for the motion wizard's inner pictures, 30 x 30 for the footer's mark); an empty
// size for an id with no picture.
QSize PdPictureSize(UINT nBitmapId);

// The step wizards' header bitmap ids that have a picture.
const std::vector<UINT>& PdWizardPictureIds();

// The ids of the pictures beside the module wizards' page texts.
const std::vector<UINT>& PdPagePictureIds();

// The ids of the pictures inside the module wizards' pages: the motion wizard's two kinds on
// its introduction (64 x 64) and the pulse mode page's pulse train and pulse width modulation
// (168 x 56). The reference-point searches are in Sheets/PdWizardInsetPictures.h.
const std::vector<UINT>& PdDiagramPictureIds();

// The system block's and the options' banner ids.
const std::vector<UINT>& PdBannerPictureIds();

// The help footer's bitmap id.
UINT PdHelpFooterPictureId();
