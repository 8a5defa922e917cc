// A picture that uses the drawing layer's shapes, pen mixing, clip regions, blits and image
// lists together, compared with its committed reference within a small tolerance. A
// mismatch writes the new picture and the difference into the build tree; setting
// ZEL_UPDATE_GOLDEN=1 writes the reference instead.
#include <ui/drawing/CDC.h>
#include <ui/drawing/CImageList.h>
#include <ui/drawing/ZelCursors.h>

#include <testing/GoldenImage.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <optional>
#include <vector>

namespace
{

QImage DrawScene()
{
    CMemDC dc(240, 160);
    dc.FillSolidRect(CRect(0, 0, 240, 160), RGB(250, 250, 245));

    // A ladder rung: rails, a contact and a coil drawn with polylines and arcs.
    CPen rail(PS_SOLID, 2, RGB(20, 20, 120));
    dc.SelectObject(&rail);
    const POINT left[] = {{10, 10}, {10, 70}};
    const POINT right[] = {{230, 10}, {230, 70}};
    dc.Polyline(left, 2);
    dc.Polyline(right, 2);
    CPen wire(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&wire);
    const POINT rung[] = {{10, 40}, {60, 40}};
    dc.Polyline(rung, 2);
    const POINT contact1[] = {{60, 30}, {60, 50}};
    const POINT contact2[] = {{70, 30}, {70, 50}};
    dc.Polyline(contact1, 2);
    dc.Polyline(contact2, 2);
    const POINT rung2[] = {{70, 40}, {180, 40}};
    dc.Polyline(rung2, 2);
    dc.Arc(CRect(180, 28, 204, 53), CPoint(192, 28), CPoint(192, 53));
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Arc(CRect(196, 28, 220, 53), CPoint(208, 28), CPoint(208, 53));
    dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    const POINT rung3[] = {{220, 40}, {230, 40}};
    dc.Polyline(rung3, 2);

    // A function box: polygon with a fill, an ellipse as its negation bubble.
    CBrush box(RGB(255, 240, 200));
    dc.SelectObject(&box);
    const POINT fbd[] = {{20, 90}, {80, 90}, {80, 150}, {20, 150}};
    dc.Polygon(fbd, 4);
    CBrush white(RGB(255, 255, 255));
    dc.SelectObject(&white);
    dc.Ellipse(CRect(80, 115, 90, 125));

    // Stripes limited by a clip region with a hole.
    CRgn area;
    area.CreateRectRgn(100, 90, 160, 150);
    CRgn hole;
    hole.CreateEllipticRgn(115, 105, 145, 135);
    CRgn clip;
    clip.CombineRgn(&area, &hole, RGN_DIFF);
    const int saved = dc.SaveDC();
    dc.SelectClipRgn(&clip);
    CPen stripe(PS_SOLID, 3, RGB(0, 140, 60));
    dc.SelectObject(&stripe);
    for (int x = 60; x < 220; x += 8)
    {
        dc.MoveTo(x, 90);
        dc.LineTo(x + 60, 150);
    }
    dc.RestoreDC(saved);

    // A rubber band over the rung, and a block blitted inverted.
    dc.SetROP2(R2_NOT);
    dc.DrawDragRect(CRect(50, 20, 90, 60), 2);
    dc.SetROP2(R2_COPYPEN);
    CMemDC block(20, 20);
    block.FillSolidRect(CRect(0, 0, 20, 20), RGB(255, 0, 0));
    block.FillSolidRect(CRect(5, 5, 15, 15), RGB(0, 0, 255));
    dc.BitBlt(170, 95, 20, 20, &block, 0, 0, SRCCOPY);
    dc.BitBlt(195, 95, 20, 20, &block, 0, 0, SRCINVERT);

    // Toolbar images from the drawn strip, one drawn as selected.
    CImageList images;
    images.Create(16, 16, ILC_MASK, 4, 0);
    images.Add(ZelDrawnToolbarStrip({"new", "open", "save", "print"}, 16, RGB(255, 0, 255)), RGB(255, 0, 255));
    for (int i = 0; i < images.GetImageCount(); ++i)
        images.Draw(&dc, i, CPoint(170 + 17 * (i % 2), 122 + 18 * (i / 2)), i == 3 ? ILD_SELECTED : ILD_TRANSPARENT);
    return dc.ToImage();
}

TEST(GoldenScene, ShapesMixingClipsBlitsAndImagesAsCommitted)
{
    EXPECT_TRUE(zeltest::MatchesGolden(DrawScene(), QStringLiteral(ZEL_UI_TEST_DATA),
                                       QStringLiteral(ZEL_UI_TEST_OUTPUT), QStringLiteral("drawing-scene")));
}

// The comparison itself, against a reference of 100 x 10 grey pixels: what a tolerance lets
// through, and the pictures a failure leaves behind.
TEST(GoldenScene, ComparisonHoldsToItsTolerance)
{
    zeltest::ScopedEnv noUpdate("ZEL_UPDATE_GOLDEN", std::nullopt);
    zeltest::TempDir dir;
    const QString references = QString::fromStdString((dir / "references").string());
    const QString outputs = QString::fromStdString((dir / "outputs").string());
    QImage reference(100, 10, QImage::Format_RGB32);
    reference.fill(QColor(100, 100, 100));
    std::filesystem::create_directories(dir / "references");
    ASSERT_TRUE(reference.save(references + QStringLiteral("/grey.png")));

    // `off` pixels of the picture have their red channel moved by `step`.
    struct Case
    {
        int off;
        int step;
        zeltest::GoldenTolerance tolerance;
        bool matches;
    };
    const std::vector<Case> cases = {
        {0, 0, {}, true},            // the reference itself
        {1000, 24, {}, true},        // every pixel, but within the channel step
        {2, 25, {}, true},           // 2 of 1,000 pixels off: the share allowed
        {3, 25, {}, false},          // one more is too many
        {3, 40, {40, 0.003}, true},  // a caller's wider tolerance
        {3, 41, {40, 0.003}, true},  // its share
        {4, 41, {40, 0.003}, false}, // beyond it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.off << " pixels moved by " << c.step);
        QImage picture = reference.copy();
        for (int i = 0; i < c.off; ++i)
            picture.setPixelColor(i % 100, i / 100, QColor(100 + c.step, 100, 100));
        std::filesystem::remove(dir / "outputs" / "grey-diff.png");
        EXPECT_EQ(static_cast<bool>(
                      zeltest::MatchesGolden(picture, references, outputs, QStringLiteral("grey"), c.tolerance)),
                  c.matches);
        EXPECT_TRUE(std::filesystem::exists(dir / "outputs" / "grey.png"));
        EXPECT_EQ(std::filesystem::exists(dir / "outputs" / "grey-diff.png"), !c.matches);
    }

    EXPECT_FALSE(zeltest::MatchesGolden(reference.copy(0, 0, 100, 9), references, outputs, QStringLiteral("grey")));
    EXPECT_FALSE(zeltest::MatchesGolden(reference, references, outputs, QStringLiteral("missing")));
    // A picture made anew replaces its reference when asked to.
    zeltest::ScopedEnv update("ZEL_UPDATE_GOLDEN", "1");
    EXPECT_TRUE(zeltest::MatchesGolden(reference.copy(0, 0, 100, 9), references, outputs, QStringLiteral("grey")));
    EXPECT_EQ(QImage(references + QStringLiteral("/grey.png")).size(), QSize(100, 9));
}

} // namespace
