// The pictures of a wizard as the user sees them: the sheet's window is grabbed and the place
// of a picture compared with the picture the program draws for its id, in the header band's
// corner or beside a page's texts.
#pragma once

#include <Sheets/PdWizardPictures.h>
#include <testing/PictureOnScreen.h>

#include <ui/controls/CDialog.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace headerpicture
{

inline bool Shows(QWidget* sheet, UINT nBitmapId)
{
    QApplication::processEvents();
    const qreal dpr = sheet->devicePixelRatioF();
    return zeltest::ShowsPicture(
        sheet, [sheet] { return QPoint(sheet->width() - 58, 8); }, PdDrawWizardPicture(nBitmapId, dpr), Qt::white);
}

// The page's picture label (its control id) is shown and holds the picture where the label
// draws it.
inline bool LabelShows(QWidget* sheet, int nCtrlId, const QPixmap& picture)
{
    QApplication::processEvents();
    for (QLabel* label : sheet->findChildren<QLabel*>())
    {
        if (ZelGetCtrlId(label) != nCtrlId || !label->isVisible())
            continue;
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

// The page's picture label holds the id's picture beside the page's texts.
inline bool PageShows(QWidget* sheet, int nCtrlId, UINT nBitmapId)
{
    return LabelShows(sheet, nCtrlId, PdDrawWizardPicture(nBitmapId, sheet->devicePixelRatioF()));
}

} // namespace headerpicture
