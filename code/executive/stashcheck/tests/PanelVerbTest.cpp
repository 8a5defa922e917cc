// The project verbs of the text-display keypad panel: a keypad file opened through the verb
// and drawn through the panel canvas maker that the program installs.
#include <Stashcheck/PdStore.h>

#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/image/IMG_DESCRIPTOR.h>
#include <Ifaceset/object/IRecordStream.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/textdisplay/TDPanelCanvasMaker.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Writes a keypad file, opens it through g_Store and checks what SRV_PRJ_DrawPanel draws. The verb
// asks the maker installed with TDSetPanelCanvasMaker for a canvas and a rectangle; RecordingMaker
// answers with a RecordingCanvas that notes each drawing call in the maker's Drawn. The installed
// maker is global while the test's is a local variable, so it must be taken out again before the
// test ends.
class FileRecordStream final : public IRecordStream
{
public:
    explicit FileRecordStream(const std::string& path) : m_Out(path, std::ios::binary) {}
    // Saving is the only use made of this stream, so reading reports no bytes.
    UINT Read(void*, UINT) override { return 0; }
    void Write(const void* lpBuf, UINT nCount) override
    {
        m_Out.write(static_cast<const char*>(lpBuf), static_cast<std::streamsize>(nCount));
    }

private:
    std::ofstream m_Out;
};

// Kept in the maker and not in the canvas, because the canvas belongs to whoever asked for it and
// may be gone when the test compares.
struct Drawn
{
    std::vector<std::string> calls;
    LONG nImageWidth = 0;
    RECT window{};
};

class RecordingCanvas final : public ITDPanelCanvas
{
public:
    explicit RecordingCanvas(Drawn& drawn) : m_Drawn(drawn) {}
    bool IsPrinting() const override { return false; }
    void FillRect(const RECT&, COLORREF colour) override
    {
        // Only pure white is told apart, which is the background the test expects first.
        m_Drawn.calls.push_back(colour == RGB(255, 255, 255) ? "white" : "fill");
    }
    void DrawImage(const IMG_DESCRIPTOR& image, int, int) override
    {
        m_Drawn.calls.push_back("image");
        m_Drawn.nImageWidth = IMG_GetWidth(&image);
    }
    // Logged as a plain "image" too; the transparent colour is ignored.
    void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF) override { DrawImage(image, x, y); }
    void DrawRectangle(const RECT& rect, COLORREF) override
    {
        m_Drawn.calls.push_back("window");
        m_Drawn.window = rect;
    }

private:
    Drawn& m_Drawn;
};

// Draws on the one context it knows, into a rectangle the test chooses.
class RecordingMaker final : public ITDPanelCanvasMaker
{
public:
    // Compared by address alone and never used as a real context.
    CDC* m_pKnown = nullptr;
    RECT m_Rect{};
    Drawn m_Drawn;

    std::unique_ptr<ITDPanelCanvas> MakeCanvas(CDC* pDC, RECT& rect) override
    {
        // Cleared even when the context is then refused, so the record covers just the latest
        // drawing.
        m_Drawn = Drawn{};
        if (pDC != m_pKnown)
            return nullptr;
        // The rectangle is an output: this is how the verb learns the area it has to fill.
        rect = m_Rect;
        // The canvas refers to m_Drawn, so the maker has to outlive it.
        return std::make_unique<RecordingCanvas>(m_Drawn);
    }
};

// The stream closes its file when the function ends, so the keypad is complete before the test
// opens it.
void WriteKeypad(const std::string& path, LONG nWidth)
{
    CPanelData panel;
    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, nWidth, 4, 24), IMG_OK);
    panel.SetBackgroundPicture(&image);
    FileRecordStream file(path);
    panel.Save(file);
}

TEST(PanelVerbTest, AnOpenedKeypadIsDrawnThroughTheInstalledCanvas)
{
    zeltest::TempDir dir;
    const std::string keypad = (dir / "panel.tq3").string();
    WriteKeypad(keypad, 30);
    // The contexts are the program's; the verbs only hand them on.
    alignas(8) static char contexts[2];
    // Two distinct addresses are all that is needed: one the maker knows and one it does not.
    CDC* pDC = reinterpret_cast<CDC*>(&contexts[0]);
    CDC* pOtherDC = reinterpret_cast<CDC*>(&contexts[1]);

    // Starts from a known state, whatever was installed before.
    TDSetPanelCanvasMaker(nullptr);
    EXPECT_EQ(g_Store.SRV_PRJ_DrawPanel(2, pDC), E_FAIL) << "no maker installed";
    RecordingMaker maker;
    maker.m_pKnown = pDC;
    maker.m_Rect = RECT{0, 0, 275, 180};
    TDSetPanelCanvasMaker(&maker);
    EXPECT_EQ(g_Store.SRV_PRJ_DrawPanel(2, nullptr), E_POINTER);
    EXPECT_EQ(g_Store.SRV_PRJ_DrawPanel(2, pOtherDC), E_FAIL) << "a context the maker cannot draw on";

    ASSERT_EQ(g_Store.SRV_PRJ_DrawPanel(2, pDC), 0);
    EXPECT_EQ(maker.m_Drawn.calls, (std::vector<std::string>{"white", "window"})) << "no keypad open yet";

    EXPECT_EQ(g_Store.PrjOpenPanelData(CString((dir / "missing.tq3").string().c_str())), SC_FILE_OPEN_FAILED);
    ASSERT_EQ(g_Store.PrjOpenPanelData(CString(keypad.c_str())), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_DrawPanel(2, pDC), 0);
    EXPECT_EQ(maker.m_Drawn.calls, (std::vector<std::string>{"white", "image", "window"}));
    // The file's picture is 30 wide, so 275 can only come from scaling to m_Rect.
    EXPECT_EQ(maker.m_Drawn.nImageWidth, 275) << "the picture is scaled to the rectangle";
    // The display window of the TDQ3C panel on a 275 x 180 rectangle, and of the TDQ1C on 160 x 120.
    EXPECT_EQ(maker.m_Drawn.window.left, 39);
    EXPECT_EQ(maker.m_Drawn.window.top, 21);
    EXPECT_EQ(maker.m_Drawn.window.right, 202);
    EXPECT_EQ(maker.m_Drawn.window.bottom, 57);
    // The rectangle is asked for anew at each drawing, so the change takes effect with the next
    // call, which also selects the other panel by its number.
    maker.m_Rect = RECT{0, 0, 160, 120};
    ASSERT_EQ(g_Store.SRV_PRJ_DrawPanel(3, pDC), 0);
    EXPECT_EQ(maker.m_Drawn.window.left, 23);
    EXPECT_EQ(maker.m_Drawn.window.top, 15);
    EXPECT_EQ(maker.m_Drawn.window.right, 91);
    EXPECT_EQ(maker.m_Drawn.window.bottom, 65);

    // Files that are no keypad of this layout are refused; the open keypad stays.
    const std::string garbage = (dir / "garbage.tq3").string();
    // The temporary stream closes at the end of the statement, so the three bytes are in the file
    // before it is opened.
    std::ofstream(garbage, std::ios::binary) << "TQ3";
    EXPECT_NE(g_Store.PrjOpenPanelData(CString(garbage.c_str())), 0);
    std::vector<char> bytes;
    {
        std::ifstream in(keypad, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // All other bytes are those of a keypad that opened before, so the refusal can only be due to
    // this digit.
    bytes[9] = '1'; // "R01.01"
    const std::string newer = (dir / "newer.tq3").string();
    std::ofstream(newer, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(g_Store.PrjOpenPanelData(CString(newer.c_str())), SC_RECORD_VERSION_UNKNOWN);
    // The picture is still drawn, which shows that neither refused file displaced the open keypad.
    ASSERT_EQ(g_Store.SRV_PRJ_DrawPanel(2, pDC), 0);
    EXPECT_EQ(maker.m_Drawn.calls, (std::vector<std::string>{"white", "image", "window"}));
    TDSetPanelCanvasMaker(nullptr);
}

} // namespace
