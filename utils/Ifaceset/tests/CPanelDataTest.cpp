// Tests of the custom keypad panel's drawing through a recording canvas.
#include <Ifaceset/CPanelData.h>

#include <Ifaceset/ITDPanelCanvas.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for a real canvas: each drawing call adds a word to m_Calls, so a test can check the
// order of drawing, and the latest image and window geometry is kept beside it.
class RecordingCanvas final : public ITDPanelCanvas
{
public:
    bool m_bPrinting = false;
    std::vector<std::string> m_Calls;
    RECT m_Window{};
    COLORREF m_nWindowFill = 0;
    LONG m_nImageWidth = 0;
    // -1 tells "no image drawn yet" apart from an image drawn at 0.
    int m_nImageX = -1;
    int m_nImageY = -1;

    bool IsPrinting() const override { return m_bPrinting; }
    void FillRect(const RECT&, COLORREF colour) override
    {
        // Only pure white gets its own word; any other colour is recorded as "fill".
        m_Calls.push_back(colour == RGB(255, 255, 255) ? "white" : "fill");
    }
    void DrawImage(const IMG_DESCRIPTOR& image, int x, int y) override
    {
        m_Calls.push_back("image");
        m_nImageWidth = IMG_GetWidth(&image);
        m_nImageX = x;
        m_nImageY = y;
    }
    void DrawRectangle(const RECT& rect, COLORREF fill) override
    {
        m_Calls.push_back("window");
        m_Window = rect;
        m_nWindowFill = fill;
    }
};

TEST(CPanelDataTest, DisplayWindowKeepsItsPlaceOnThePanel)
{
    struct Case
    {
        RECT rect;
        BYTE nModel;
        RECT expected;
    };
    // The second row is the first moved by (10, 5): 39 + 10 = 49 and 21 + 5 = 26. It shows that
    // the window follows the panel and that models 2 and 5 share a layout. An empty panel still
    // yields a 2 by 2 window.
    const Case cases[] = {
        {{0, 0, 274, 120}, 2, {39, 21, 202, 57}},
        {{10, 5, 284, 125}, 5, {49, 26, 212, 62}},
        {{0, 0, 79, 40}, 3, {11, 7, 46, 33}},
        {{0, 0, 0, 0}, 4, {0, 0, 2, 2}},
    };
    for (const Case& c : cases)
    {
        const RECT window = CPanelData::GetDisplayWindowRect(c.rect, c.nModel);
        // The model is a BYTE, which a stream would print as a character, hence the int.
        EXPECT_EQ(window.left, c.expected.left) << int(c.nModel);
        EXPECT_EQ(window.top, c.expected.top) << int(c.nModel);
        EXPECT_EQ(window.right, c.expected.right) << int(c.nModel);
        EXPECT_EQ(window.bottom, c.expected.bottom) << int(c.nModel);
    }
}

TEST(CPanelDataTest, DrawingFillsScalesTheBackgroundAndMarksTheWindow)
{
    CPanelData panel;
    RecordingCanvas canvas;
    const RECT rect{0, 0, 274, 120};
    panel.DrawBackground(canvas, rect, 2);
    // Without a picture the image step is skipped, leaving the white fill and the window.
    EXPECT_EQ(canvas.m_Calls, (std::vector<std::string>{"white", "window"}));
    EXPECT_EQ(canvas.m_nWindowFill, RGB(128, 230, 128));

    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, 10, 5, 24), IMG_OK);
    panel.SetBackgroundPicture(&image);
    // The panel takes the picture over and leaves the caller's descriptor empty, so the test has
    // nothing to free.
    EXPECT_EQ(image.pHeader, nullptr);
    // Copied before the next drawing, because that drawing stretches the panel's stored picture
    // from 10 to 274 wide. The copy must stay at 10.
    CPanelData copy(panel);
    canvas.m_Calls.clear();
    panel.DrawBackground(canvas, rect, 2);
    EXPECT_EQ(canvas.m_Calls, (std::vector<std::string>{"white", "image", "window"}));
    EXPECT_EQ(canvas.m_nImageWidth, 274);
    EXPECT_EQ(IMG_GetWidth(&panel.GetBackgroundPicture()), 274);
    EXPECT_EQ(IMG_GetWidth(&copy.GetBackgroundPicture()), 10) << "the copy has its own picture";

    RecordingCanvas printer;
    printer.m_bPrinting = true;
    // This rectangle is also 274 wide (294 - 20) but does not start at the origin, so the image
    // has to land on its corner, (20, 30).
    copy.DrawBackground(printer, RECT{20, 30, 294, 150}, 2);
    EXPECT_EQ(printer.m_nImageX, 20);
    EXPECT_EQ(printer.m_nImageY, 30);
}

} // namespace
