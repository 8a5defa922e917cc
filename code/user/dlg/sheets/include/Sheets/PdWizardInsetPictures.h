// The smaller pictures inside wizard pages, drawn by the program at the screen's scale: the
// position module's reference point search sequences (0 to 4, with the seek and approach
// directions equal or opposite), the Internet module's FTP operations (read, write, delete), the
// text display models and the note mark beside the text display wizard's compile notice. The
// library adds them as a picture source when it is loaded, so that a page's bitmap id finds its
// picture. (The motion wizard's kinds and pulse outputs are in Sheets/PdWizardPictures.h.)
#pragma once

#include <ui/windows/UiTypes.h>

#include <QPixmap>

#include <vector>

// The picture at the device pixel ratio, PdInsetPictureSize logical pixels; a null pixmap for an
// id with no inset picture.
QPixmap PdDrawInsetPicture(UINT nBitmapId, qreal dpr);

// The logical size of the id's picture (300 x 104 for the search sequences, 64 x 64 for the FTP
// operations, 160 x 110 for the display models, 32 x 32 for the note mark); an empty size for an
// id with no inset picture.
QSize PdInsetPictureSize(UINT nBitmapId);

// The ids that have an inset picture.
const std::vector<UINT>& PdInsetPictureIds();
