// The smaller pictures inside a wizard page as the user sees them: the sheet's window is grabbed
// and the place where the page's picture label draws its picture compared with the picture the
// program draws for the id.
#pragma once

#include <Sheets/PdWizardInsetPictures.h>
#include <testing/PictureOnScreen.h>

#include <ui/CDialog.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace insetpicture
{

// The page's picture label (its control id) is shown and holds the id's picture where the label
// draws it.
inline bool Shows(QWidget* sheet, int nCtrlId, UINT nBitmapId)
{
    QApplication::processEvents();
    for (QLabel* label : sheet->findChildren<QLabel*>())
    {
        if (ZelGetCtrlId(label) != nCtrlId || !label->isVisible())
            continue;
        const QPixmap picture = PdDrawInsetPicture(nBitmapId, sheet->devicePixelRatioF());
        auto place = [sheet, label, size = picture.deviceIndependentSize().toSize()]
        {
            const QRect shown =
                QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect());
            return label->mapTo(sheet, shown.topLeft());
        };
        return zeltest::ShowsPicture(sheet, place, picture, label->palette().color(label->backgroundRole()));
    }
    return false;
}

} // namespace insetpicture
