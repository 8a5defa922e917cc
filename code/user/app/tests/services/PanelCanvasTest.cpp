// The keypad panel drawn with the program's canvas on a painter: the picture, its transparent
// colour and the display window land on the pixels.
#include <Plindora/services/PdPanelCanvas.h>

#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/image/IMG_DESCRIPTOR.h>
#include <ui/drawing/CDC.h>

#include <gtest/gtest.h>

#include <QColor>

namespace
{

QRgb Rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

TEST(PanelCanvas, PicturesAndTheDisplayWindowLandOnThePixels)
{
    CMemDC dc(300, 200);
    PdPanelCanvasMaker maker;
    RECT rect{};
    std::unique_ptr<ITDPanelCanvas> pCanvas = maker.MakeCanvas(&dc, rect);
    ASSERT_TRUE(pCanvas);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
    CDC measuring;
    EXPECT_FALSE(maker.MakeCanvas(&measuring, rect)) << "a context without a painter cannot be drawn on";

    // A bare panel: white, and the display window filled green inside its outline.
    CPanelData panel;
    panel.DrawBackground(*pCanvas, RECT{0, 0, 300, 200}, 2);
    const RECT window = CPanelData::GetDisplayWindowRect(RECT{0, 0, 300, 200}, 2);
    QImage drawn = dc.ToImage();
    EXPECT_EQ(drawn.pixel(299, 199), Rgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel((window.left + window.right) / 2, (window.top + window.bottom) / 2), Rgb(128, 230, 128));

    // An 8-bit grey picture at (10, 20) and a 24-bit one whose first pixel has the
    // transparent colour at (250, 150), outside the window.
    IMG_DESCRIPTOR grey{};
    ASSERT_EQ(IMG_Allocate(&grey, 2, 2, 8), IMG_OK);
    *IMG_PixelAt(&grey, 1, 1) = 77;
    pCanvas->DrawImage(grey, 10, 20);
    IMG_DESCRIPTOR colour{};
    ASSERT_EQ(IMG_Allocate(&colour, 2, 1, 24), IMG_OK);
    BYTE* p = IMG_PixelAt(&colour, 0, 0);
    const BYTE pixels[] = {1, 2, 3, 0, 0, 200}; // blue, green, red per pixel
    std::copy(std::begin(pixels), std::end(pixels), p);
    pCanvas->DrawTransparentImage(colour, 250, 150, RGB(3, 2, 1));
    drawn = dc.ToImage();
    EXPECT_EQ(drawn.pixel(10, 20), Rgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(11, 21), Rgb(77, 77, 77));
    EXPECT_EQ(drawn.pixel(250, 150), Rgb(255, 255, 255)) << "the transparent colour leaves the canvas";
    EXPECT_EQ(drawn.pixel(251, 150), Rgb(200, 0, 0));
    IMG_Free(&grey);
    IMG_Free(&colour);
}

} // namespace
