// The pictures the program draws for its sheets and wizards: each at its size at the screen's
// scale, none blank or the copy of another, found by the bitmap loader, and the help footer's
// mark drawn beside its text.
#include <Sheets/CHeaderDlg.h>
#include <Sheets/PdWizardInsetPictures.h>
#include <Sheets/PdWizardPictures.h>

#include <ui/drawing/CGdiObject.h>

#include <testing/PictureOnScreen.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>

#include <algorithm>
#include <vector>

namespace
{

std::vector<UINT> AllIds()
{
    std::vector<UINT> ids;
    for (const auto* list : {&PdWizardPictureIds(), &PdPagePictureIds(), &PdDiagramPictureIds(), &PdBannerPictureIds()})
        ids.insert(ids.end(), list->begin(), list->end());
    ids.push_back(PdHelpFooterPictureId());
    return ids;
}

// The id's picture drawn by the source at one and two times: at its size, and drawn, not an
// empty square (a good part of it covered, its corner clear). The picture at one time, for the
// comparison with the others; a null image when the source does not draw it.
QImage DrawnWhole(UINT id, QSize size, QPixmap (*draw)(UINT, qreal))
{
    QImage first;
    for (const qreal dpr : {1.0, 2.0})
    {
        const QPixmap picture = draw(id, dpr);
        EXPECT_FALSE(picture.isNull()) << id << " at " << dpr;
        if (picture.isNull())
            return QImage();
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), size) << id << " at " << dpr;
        EXPECT_EQ(picture.size(), size * dpr) << id << " at " << dpr;
        const QImage image = picture.toImage();
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                covered += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(covered, image.width() * image.height() / 5) << id << " at " << dpr;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << id << " at " << dpr;
        if (dpr == 1.0)
            first = image;
    }
    return first;
}

TEST(SheetPictures, EachIdIsDrawnWholeAtItsSizeAtOneAndTwoTimesAndNoneRepeatsAnother)
{
    const std::vector<UINT> ids = AllIds();
    std::vector<QImage> drawn;
    for (const UINT id : ids)
    {
        const QSize size = PdPictureSize(id);
        ASSERT_FALSE(size.isEmpty()) << id;
        drawn.push_back(DrawnWhole(id, size, &PdDrawWizardPicture));
        EXPECT_FALSE(ZelLoadBitmap(id).isNull()) << id << ": the loader finds the picture";
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << ids[i] << " and " << ids[j];
    EXPECT_TRUE(PdDrawWizardPicture(1, 1.0).isNull());
    EXPECT_TRUE(PdPictureSize(1).isEmpty());
}

// The pictures inside wizard pages: each drawn whole at its size at one and two times, none the
// copy of another, and the loader gives this source's picture: no other source claims the id.
TEST(SheetPictures, EachInsetPictureIsDrawnAtItsSizeAndTheLoaderGivesIt)
{
    const std::vector<UINT>& ids = PdInsetPictureIds();
    // The pages' inset pictures: the search sequences 0 to 4 for both pairs of directions, the
    // FTP operations, the display models and the note mark.
    for (const UINT id : {400u, 468u, 469u, 410u, 413u, 399u, 411u, 401u, 412u, 3916u, 3917u, 3918u, 741u, 742u, 743u,
                          862u, 864u, 378u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " has no picture";
    std::vector<QImage> drawn;
    for (const UINT id : ids)
    {
        const QSize size = PdInsetPictureSize(id);
        ASSERT_FALSE(size.isEmpty()) << id;
        EXPECT_TRUE(PdDrawWizardPicture(id, 1.0).isNull()) << id << " is drawn by two sources";
        drawn.push_back(DrawnWhole(id, size, &PdDrawInsetPicture));
        const QPixmap loaded = ZelLoadBitmap(id);
        ASSERT_FALSE(loaded.isNull()) << id << ": the loader finds the picture";
        EXPECT_EQ(loaded.toImage(), PdDrawInsetPicture(id, loaded.devicePixelRatio()).toImage()) << id;
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << ids[i] << " and " << ids[j];
    EXPECT_TRUE(PdDrawInsetPicture(PdHelpFooterPictureId(), 1.0).isNull());
    EXPECT_TRUE(PdInsetPictureSize(1).isEmpty());
}

class FooterDialog : public CHeaderDlg
{
public:
    FooterDialog()
    {
        SetHeaderHeight(60);
        SetShowFooter(TRUE);
    }
    void CreateControls(QDialog* pDialog) override { pDialog->resize(400, 260); }
};

TEST(SheetPictures, TheHelpFooterShowsItsMarkAtItsLeftCentredInItsHeight)
{
    FooterDialog dialog;
    dialog.Create();
    QDialog* window = dialog.GetDialog();
    window->show();
    QApplication::processEvents();
    QWidget* footer = dialog.GetFooterButton().GetWidget();
    ASSERT_NE(footer, nullptr);
    const QPixmap mark = PdDrawWizardPicture(PdHelpFooterPictureId(), window->devicePixelRatioF());
    const int top = (footer->height() - PdPictureSize(PdHelpFooterPictureId()).height()) / 2;
    EXPECT_TRUE(zeltest::ShowsPicture(
        window, [&] { return footer->mapTo(window, QPoint(0, top)); }, mark,
        window->palette().color(QPalette::Window)));
}

} // namespace
