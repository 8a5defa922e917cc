// The smaller pictures inside a wizard page as the user sees them: the sheet's window is grabbed
// and the place where the page's picture label draws its picture compared with the picture the
// program draws for the id.
#pragma once

#include "HeaderPicture.h"

#include <Sheets/PdWizardInsetPictures.h>

namespace insetpicture
{

// The page's picture label (its control id) is shown and holds the id's picture where the label
// draws it.
inline bool Shows(QWidget* sheet, int nCtrlId, UINT nBitmapId)
{
    return headerpicture::LabelShows(sheet, nCtrlId, PdDrawInsetPicture(nBitmapId, sheet->devicePixelRatioF()));
}

} // namespace insetpicture
