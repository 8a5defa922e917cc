// Tests of the custom keypad panel's drawing through a recording canvas.
#include <Ifaceset/textdisplay/CPanelData.h>

#include <Ifaceset/image/CPicture.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <testing/KeypadFileBytes.h>
#include "../MemoryRecordStream.h"

namespace
{

class RecordingCanvas final : public ITDPanelCanvas
{
public:
    bool m_bPrinting = false;
    std::vector<std::string> m_Calls;
    RECT m_Window{};
    COLORREF m_nWindowFill = 0;
    LONG m_nImageWidth = 0;
    int m_nImageX = -1;
    int m_nImageY = -1;
    COLORREF m_nTransparent = 0;

    bool IsPrinting() const override { return m_bPrinting; }
    void FillRect(const RECT&, COLORREF colour) override
    {
        m_Calls.push_back(colour == RGB(255, 255, 255) ? "white" : "fill");
    }
    void DrawImage(const IMG_DESCRIPTOR& image, int x, int y) override
    {
        m_Calls.push_back("image");
        m_nImageWidth = IMG_GetWidth(&image);
        m_nImageX = x;
        m_nImageY = y;
    }
    void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF transparent) override
    {
        DrawImage(image, x, y);
        m_Calls.back() = "transparent";
        m_nTransparent = transparent;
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
    const Case cases[] = {
        {{0, 0, 274, 120}, 2, {39, 21, 202, 57}},
        {{10, 5, 284, 125}, 5, {49, 26, 212, 62}},
        {{0, 0, 79, 40}, 3, {11, 7, 46, 33}},
        {{0, 0, 0, 0}, 4, {0, 0, 2, 2}},
    };
    for (const Case& c : cases)
    {
        const RECT window = CPanelData::GetDisplayWindowRect(c.rect, c.nModel);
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
    EXPECT_EQ(canvas.m_Calls, (std::vector<std::string>{"white", "window"}));
    EXPECT_EQ(canvas.m_nWindowFill, RGB(128, 230, 128));

    IMG_DESCRIPTOR image{};
    ASSERT_EQ(IMG_Allocate(&image, 10, 5, 24), IMG_OK);
    panel.SetBackgroundPicture(&image);
    EXPECT_EQ(image.pHeader, nullptr);
    CPanelData copy(panel);
    canvas.m_Calls.clear();
    panel.DrawBackground(canvas, rect, 2);
    EXPECT_EQ(canvas.m_Calls, (std::vector<std::string>{"white", "image", "window"}));
    EXPECT_EQ(canvas.m_nImageWidth, 274);
    EXPECT_EQ(IMG_GetWidth(&panel.GetBackgroundPicture()), 274);
    EXPECT_EQ(IMG_GetWidth(&copy.GetBackgroundPicture()), 10) << "the copy has its own picture";

    RecordingCanvas printer;
    printer.m_bPrinting = true;
    copy.DrawBackground(printer, RECT{20, 30, 294, 150}, 2);
    EXPECT_EQ(printer.m_nImageX, 20);
    EXPECT_EQ(printer.m_nImageY, 30);
}

// The key names of a panel in list order.
std::vector<std::string> KeyNames(const CPanelData& panel)
{
    std::vector<std::string> names;
    for (const Selection::Item* pItem = panel.GetButtonList().GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
        names.push_back(CButtonList::AsKeyItem(pItem)->m_Key.m_strName.GetString());
    return names;
}

TEST(CPanelDataTest, LoadsKeypadsOfAnyFamilyUpToItsOwnVersion)
{
    const std::vector<BYTE> background = keypadfile::Dib24(3, 2, 7);
    struct Case
    {
        const char* tag;
        const char* version;
        bool bLoads;
    };
    const Case cases[] = {
        {"TQ3", "R01.00", true},  {"TQ1", "R00.99", true},  {"TQ5", "R01.00", true},
        {"TQ3", "R01.01", false}, {"TQ3", "R02.00", false},
    };
    for (const Case& c : cases)
    {
        CPanelData panel;
        panel.SetBackgroundColour(RGB(1, 2, 3));
        MemoryRecordStream file(
            keypadfile::File(c.tag, c.version, keypadfile::SampleKeys(), {}, &background, RGB(10, 20, 30)));
        EXPECT_EQ(panel.Load(file, 2), c.bLoads) << c.tag << c.version;
        if (!c.bLoads)
        {
            EXPECT_EQ(panel.GetBackgroundColour(), RGB(1, 2, 3)) << "a refused keypad leaves the panel";
            EXPECT_TRUE(panel.GetButtonList().IsEmpty());
            continue;
        }
        EXPECT_EQ(KeyNames(panel), (std::vector<std::string>{"K1", "K2", "SH", "OK"}));
        const CKeyDefinition& k1 = CButtonList::AsKeyItem(panel.GetButtonList().GetFirst())->m_Key;
        ASSERT_EQ(k1.m_Cells.size(), 3u);
        EXPECT_EQ(k1.m_Cells[2].nCell, 17);
        EXPECT_EQ(panel.GetBackgroundColour(), RGB(10, 20, 30));
        ASSERT_TRUE(panel.HasBackgroundPicture());
        EXPECT_EQ(IMG_GetWidth(&panel.GetBackgroundPicture()), 3);
        EXPECT_EQ(panel.GetBackground()->m_bTransparent, TRUE);
        // Column 2 of the top row: blue 2, green 0, red 7.
        const BYTE* pPixel = IMG_PixelAt(&panel.GetBackgroundPicture(), 2, 0);
        EXPECT_EQ(pPixel[0], 2);
        EXPECT_EQ(pPixel[1], 0);
        EXPECT_EQ(pPixel[2], 7);
        EXPECT_EQ(file.Bytes().size() - file.Position(), 4u) << "the editor's final 4 bytes are left unread";
    }
}

TEST(CPanelDataTest, SavedPanelReadsBackAndASecondLoadReplacesTheFirst)
{
    const std::vector<BYTE> background = keypadfile::Dib24(4, 3, 9);
    MemoryRecordStream file(keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(),
                                             {{keypadfile::Dib24(2, 2, 1), RECT{0, 0, 4, 2}}}, &background, 77));
    CPanelData panel;
    ASSERT_TRUE(panel.Load(file, 2));
    // The placed picture is scaled to its 4 x 2 rectangle; the list keeps the original.
    const auto* pPlaced = dynamic_cast<const CPictureList::Item*>(panel.GetPictureList().GetFirst());
    ASSERT_NE(pPlaced, nullptr);
    EXPECT_EQ(IMG_GetWidth(&pPlaced->GetPicture()->GetImage()), 2);
    ASSERT_NE(pPlaced->GetScaledPicture(), nullptr);
    EXPECT_EQ(IMG_GetWidth(&pPlaced->GetScaledPicture()->GetImage()), 4);

    MemoryRecordStream saved;
    panel.Save(saved);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.Bytes().data()), 11), std::string("TDP\0R01.00\0", 11));

    // A panel that holds another keypad keeps only the saved one's contents.
    CPanelData other;
    MemoryRecordStream first(keypadfile::File("TQ1", "R01.00", {{9, "Z", 42, {5}}}, {}, nullptr, 5));
    ASSERT_TRUE(other.Load(first, 3));
    ASSERT_TRUE(other.Load(saved, 2));
    EXPECT_EQ(KeyNames(other), KeyNames(panel));
    EXPECT_EQ(other.GetBackgroundColour(), 77u);
    EXPECT_EQ(other.GetPictureList().GetCount(), 1);
    ASSERT_TRUE(other.HasBackgroundPicture());
    const IMG_DESCRIPTOR& a = panel.GetBackgroundPicture();
    const IMG_DESCRIPTOR& b = other.GetBackgroundPicture();
    ASSERT_EQ(IMG_GetHeight(&b), 3);
    for (LONG y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(IMG_PixelAt(&a, 0, y), IMG_PixelAt(&b, 0, y), 12), 0) << y;
    EXPECT_EQ(other.GetBackground()->m_nTransparentColour, RGB(0, 0, 9));

    // Copies share the placed pictures and have a background picture of their own.
    CPanelData copy(other);
    const auto* pShared = dynamic_cast<const CPictureList::Item*>(copy.GetPictureList().GetFirst());
    EXPECT_EQ(pShared->GetPicture(),
              dynamic_cast<const CPictureList::Item*>(other.GetPictureList().GetFirst())->GetPicture());
    EXPECT_EQ(pShared->GetPicture()->GetRefCount(), 2);
    EXPECT_NE(copy.GetBackground(), other.GetBackground());
}

TEST(CPanelDataTest, BadKeypadBytesAreRefusedAndLeaveThePanel)
{
    const std::vector<BYTE> good = keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0);
    // Offsets into the first key item: flag (4) after the 11-byte header and the list version.
    const std::size_t nKey = 11 + 1 + 4;
    const std::size_t nFirstCell = nKey + 2 + 4 + 2 + 2 + 12 + 1 + 4;
    struct Case
    {
        const char* what;
        std::size_t nOffset;
        std::vector<BYTE> bytes;
        LONG expected;
    };
    const Case cases[] = {
        {"list flag 2", nKey - 4, {2, 0, 0, 0}, SC_RECORD_VERSION_UNKNOWN},
        {"name of 300 characters", nKey + 6, {0x2C, 0x01}, SC_RECORD_VERSION_UNKNOWN},
        {"cell 0", nFirstCell, {0, 0, 0, 0}, SC_RECORD_VERSION_UNKNOWN},
        {"cell 81", nFirstCell, {81, 0, 0, 0}, SC_RECORD_VERSION_UNKNOWN},
        {"cut off", good.size() - 6, {}, SC_PRJ_FILE_CORRUPT},
    };
    for (const Case& c : cases)
    {
        std::vector<BYTE> bytes = good;
        if (c.bytes.empty())
            bytes.resize(c.nOffset);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.nOffset));
        CPanelData panel;
        panel.SetBackgroundColour(42);
        MemoryRecordStream file(bytes);
        LONG status = 0;
        try
        {
            panel.Load(file, 2);
        }
        catch (const CStatusException& e)
        {
            status = e.GetStatusCode();
        }
        EXPECT_EQ(status, c.expected) << c.what;
        EXPECT_TRUE(panel.GetButtonList().IsEmpty()) << c.what;
        EXPECT_EQ(panel.GetBackgroundColour(), 42u) << c.what;
    }

    // A picture announcing more bytes than any keypad picture may hold.
    keypadfile::Bytes huge;
    huge.Byte(0);
    huge.DWord(CPicture::kMaxStoredBytes + 1);
    MemoryRecordStream stream(huge.m);
    CPicture* pPicture = new CPicture;
    EXPECT_THROW(pPicture->Read(stream), CStatusException);
    EXPECT_FALSE(pPicture->HasImage());
    pPicture->Release();
}

} // namespace
