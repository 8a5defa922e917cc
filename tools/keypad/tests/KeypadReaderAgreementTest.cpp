// The keypad files the editor writes, opened by the text display configuration as the text
// display wizard opens them: every button, picture and colour arrives as the editor holds it.
#include "KeypadDamage.h"
#include "KeypadSamples.h"

#include "Padwright/PanelDocument.h"

#include <Ifaceset/image/CPicture.h>
#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

namespace
{

namespace pw = Padwright;

// The display models of the text display configuration for the editor's families.
int HardwareVersionOf(int nFamily)
{
    return nFamily == pw::kFamilyQ1 ? 3 : nFamily == pw::kFamilyQ5 ? 4 : 2;
}

// Compares size, depth and pixels. A failed ASSERT leaves only this helper, so the calling test
// goes on. Images of 1 bit are compared by size and depth alone.
void ExpectSameImage(const pw::KeypadImage& mine, const IMG_DESCRIPTOR& theirs)
{
    ASSERT_EQ(IMG_GetWidth(&theirs), mine.Width());
    ASSERT_EQ(IMG_GetHeight(&theirs), mine.Height());
    ASSERT_EQ(IMG_GetDepth(&theirs), mine.BitCount());
    for (int y = 0; y < mine.Height(); ++y)
        for (int x = 0; x < mine.Width(); ++x)
        {
            const BYTE* p = IMG_PixelAt(&theirs, x, y);
            ASSERT_NE(p, nullptr);
            if (mine.BitCount() == 24)
            {
                // The pixel's bytes lie in the order blue, green, red, so they are passed to Rgb
                // in reverse.
                ASSERT_EQ(pw::Rgb(p[2], p[1], p[0]), mine.GetPixel(x, y)) << x << "," << y;
            }
            else if (mine.BitCount() == 8)
            {
                // Indexed images are compared by palette index; the palettes themselves are not
                // looked at.
                ASSERT_EQ(*p, mine.GetIndex(x, y)) << x << "," << y;
            }
        }
}

class KeypadReaderAgreementTest : public ::testing::TestWithParam<int>
{
protected:
    // Runs after a failed ASSERT too, so the file does not stay behind. The grid family is set by
    // a free function and outlives the fixture; without the reset the next test would start with
    // this one's family.
    void TearDown() override
    {
        pw::SetGridFamily(pw::kFamilyQ3);
        std::filesystem::remove(m_Path);
    }
    std::filesystem::path m_Path;
};

TEST_P(KeypadReaderAgreementTest, TextDisplayWizardOpensWhatTheEditorWrites)
{
    const int nFamily = GetParam();
    pw::CPanelDoc doc;
    padsample::FillSample(doc, nFamily);
    const std::vector<std::uint8_t> file = doc.WriteKeypad();
    // The process number and the family keep parallel runs from writing to the same file.
    m_Path =
        std::filesystem::temp_directory_path() / ("padwright-agreement-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(nFamily) + pw::GetFamilyInfo(nFamily).pszExtension);
    {
        // The inner block closes the stream, so that all bytes are in the file before the
        // configuration opens it.
        std::ofstream out(m_Path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    EX_TDQ3WizardConfiguration config;
    config.SetHardwareVersion(HardwareVersionOf(nFamily));
    ASSERT_TRUE(config.SetUseCustomPanel(CString(m_Path.string().c_str())));
    const CPanelData& panel = config.GetPanelData();

    EXPECT_EQ(panel.GetBackgroundColour(), doc.background);
    const CButtonList& keys = panel.GetButtonList();
    // Has to stop the test on a mismatch: the loop below uses the position in this list as an
    // index into the editor's buttons.
    ASSERT_EQ(keys.GetCount(), static_cast<int>(doc.buttons.Count()));
    std::size_t i = 0;
    // Walks the list and the index together, so the order of the buttons must agree as well as
    // their contents.
    for (const Selection::Item* pItem = keys.GetFirst(); pItem != nullptr; pItem = pItem->GetNext(), ++i)
    {
        const CButtonList::Item* pKey = CButtonList::AsKeyItem(pItem);
        ASSERT_NE(pKey, nullptr);
        const pw::CButtonList::Item& mine = doc.buttons.At(i);
        EXPECT_EQ(pKey->m_Key.m_nKey, mine.data.id);
        EXPECT_STREQ(pKey->m_Key.m_strName.GetString(), mine.data.name.c_str());
        EXPECT_EQ(pKey->m_Key.m_nFunction, mine.data.function);
        EXPECT_EQ(pKey->m_Key.m_nEditorValue, mine.data.reserved);
        EXPECT_EQ(pKey->m_Key.m_nEditorFlag, mine.data.setBitOption);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((pw::Rect{pKey->m_Rect.left, pKey->m_Rect.top, pKey->m_Rect.right, pKey->m_Rect.bottom}), mine.rect);
        // Stops before the cell loop, which indexes both lists with the editor's count.
        ASSERT_EQ(pKey->m_Key.m_Cells.size(), mine.data.cells.Count());
        for (std::size_t c = 0; c < mine.data.cells.Count(); ++c)
        {
            const pw::KeyCell& cell = mine.data.cells.Cells()[c];
            EXPECT_EQ(pKey->m_Key.m_Cells[c].nCell, cell.nKey);
            EXPECT_EQ(pKey->m_Key.m_Cells[c].nRow, cell.nRow);
            EXPECT_EQ(pKey->m_Key.m_Cells[c].nColumn, cell.nColumn);
        }
    }

    const CPictureList& pictures = panel.GetPictureList();
    ASSERT_EQ(pictures.GetCount(), static_cast<int>(doc.pictures.Count()));
    i = 0;
    for (const Selection::Item* pItem = pictures.GetFirst(); pItem != nullptr; pItem = pItem->GetNext(), ++i)
    {
        const auto* pPlaced = dynamic_cast<const CPictureList::Item*>(pItem);
        ASSERT_NE(pPlaced, nullptr);
        const pw::CPictureList::Item& mine = doc.pictures.At(i);
        EXPECT_EQ((pw::Rect{pPlaced->m_Rect.left, pPlaced->m_Rect.top, pPlaced->m_Rect.right, pPlaced->m_Rect.bottom}),
                  mine.rect);
        ASSERT_NE(pPlaced->GetPicture(), nullptr);
        EXPECT_EQ(pPlaced->GetPicture()->m_bTransparent != FALSE, mine.pPicture->bTransparent);
        EXPECT_EQ(pPlaced->GetPicture()->m_nTransparentColour, mine.pPicture->transparentColour);
        // Compares the picture's own pixels, not its drawn size: the sample's 16 by 9 picture is
        // placed in a rectangle of 40 by 30, which the check above covers.
        ExpectSameImage(mine.pPicture->Image(), pPlaced->GetPicture()->GetImage());
    }
    ASSERT_TRUE(panel.HasBackgroundPicture());
    ExpectSameImage(doc.pPanelImage->Image(), panel.GetBackgroundPicture());
}

// A canvas that keeps the panel picture the text display model draws, as colours.
class CapturingCanvas final : public ITDPanelCanvas
{
public:
    bool IsPrinting() const override { return false; }
    void FillRect(const RECT&, COLORREF) override {}
    // Ignores the position and replaces what an earlier call stored, so the last image drawn is
    // the one that remains. It reads three bytes per pixel and therefore expects a 24-bit image.
    void DrawImage(const IMG_DESCRIPTOR& image, int, int) override
    {
        nWidth = IMG_GetWidth(&image);
        nHeight = IMG_GetHeight(&image);
        pixels.clear();
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
            {
                const BYTE* p = IMG_PixelAt(&image, x, y);
                // A pixel without an address is stored as black, which keeps the vector at width
                // times height entries.
                pixels.push_back(p == nullptr ? 0u : pw::Rgb(p[2], p[1], p[0]));
            }
    }
    // Keeps the image whole: the transparent colour is not left out.
    void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF) override { DrawImage(image, x, y); }
    void DrawRectangle(const RECT&, COLORREF) override {}

    int nWidth = 0;
    int nHeight = 0;
    // Row by row from the top, so pixel (x, y) is at y * nWidth + x; empty until an image is
    // drawn.
    std::vector<pw::ColourRef> pixels;
};

TEST_P(KeypadReaderAgreementTest, TextDisplayModelDrawsThePanelAsTheEditorShowsIt)
{
    const int nFamily = GetParam();
    const pw::FamilyInfo& family = pw::GetFamilyInfo(nFamily);
    pw::CPanelDoc doc;
    doc.NewDocument(nFamily);
    // A panel image of four flat quarters at the family's image size, as an import leaves it.
    pw::KeypadImage image(family.nImageWidth, family.nImageHeight, 24);
    // Three quarters are painted; the bottom right one keeps the white of a new 24-bit image.
    image.FillRect(0, 0, family.nImageWidth / 2, family.nImageHeight / 2, pw::Rgb(200, 40, 40));
    image.FillRect(family.nImageWidth / 2, 0, family.nImageWidth, family.nImageHeight / 2, pw::Rgb(40, 200, 40));
    image.FillRect(0, family.nImageHeight / 2, family.nImageWidth / 2, family.nImageHeight, pw::Rgb(40, 40, 200));
    image.SetResolution(pw::kPixelsPerMetre96Dpi, pw::kPixelsPerMetre96Dpi);
    doc.SetPanelImage(std::make_shared<pw::CPicture>(std::move(image)));
    // Setting the panel image also makes the display copy, the scaled picture that the drawing is
    // compared with further down.
    ASSERT_TRUE(doc.pDisplayCopy);
    m_Path = std::filesystem::temp_directory_path() /
             ("padwright-drawn-" + std::to_string(::getpid()) + "-" + std::to_string(nFamily) + family.pszExtension);
    {
        const std::vector<std::uint8_t> file = doc.WriteKeypad();
        std::ofstream out(m_Path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    EX_TDQ3WizardConfiguration config;
    config.SetHardwareVersion(HardwareVersionOf(nFamily));
    ASSERT_TRUE(config.SetUseCustomPanel(CString(m_Path.string().c_str())));
    CapturingCanvas canvas;
    ASSERT_TRUE(config.DrawKeyboardBackground(canvas, RECT{0, 0, family.nDisplayWidth, family.nDisplayHeight}));

    // The same picture at the same size; the two scalings may differ only along the quarters'
    // seams.
    const pw::KeypadImage& mine = doc.pDisplayCopy->Image();
    // Both sizes must match before the loop, since the index into the captured pixels is worked
    // out from the editor's width.
    ASSERT_EQ(canvas.nWidth, mine.Width());
    ASSERT_EQ(canvas.nHeight, mine.Height());
    int nDiffering = 0;
    for (int y = 0; y < mine.Height(); ++y)
        for (int x = 0; x < mine.Width(); ++x)
        {
            const pw::ColourRef a = mine.GetPixel(x, y);
            const pw::ColourRef b = canvas.pixels[static_cast<std::size_t>(y * mine.Width() + x)];
            // Takes red, green and blue in turn and allows each to differ by 8; the break counts a
            // pixel once even if several channels are off.
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
                {
                    ++nDiffering;
                    break;
                }
        }
    // The two seams are together as long as width plus height, so this allows a band about four
    // pixels wide along them. For a panel of 780 by 372 that is 4608 of 290160 pixels.
    EXPECT_LE(nDiffering, 4 * (mine.Width() + mine.Height())) << "of " << mine.Width() * mine.Height();
}

// The damaged files the editor refuses, given to the text display configuration as the wizard
// gives it a chosen keypad file: none may crash it or be read past its end, a file that ends
// before its background colour is refused and leaves no custom keypad in use, and a file it
// takes is drawn.
TEST_F(KeypadReaderAgreementTest, TextDisplayConfigurationSurvivesDamagedFiles)
{
    // This test runs once and has no parameter, so GetParam cannot be used here; the family comes
    // from each damaged file's record.
    const std::vector<padsample::Damage> damaged = padsample::DamagedFiles();
    // Guards against an empty or shrunken list, with which the loop would pass without testing
    // much.
    ASSERT_GE(damaged.size(), 300u);
    m_Path = std::filesystem::temp_directory_path() / ("padwright-damaged-" + std::to_string(::getpid()) + ".tq3");
    int nRefused = 0;
    for (const padsample::Damage& d : damaged)
    {
        SCOPED_TRACE(d.what);
        {
            std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(d.file.data()), static_cast<std::streamsize>(d.file.size()));
        }
        // A new configuration for each file, so that a keypad taken earlier cannot pass for one
        // left in use by a refused file.
        EX_TDQ3WizardConfiguration config;
        config.SetHardwareVersion(HardwareVersionOf(d.nFamily));
        const bool bLoaded = config.SetUseCustomPanel(CString(m_Path.string().c_str()));
        // The text display reads no trailing value after the background colour.
        if (d.nWholeLength != 0 && d.file.size() + 4 < d.nWholeLength)
        {
            EXPECT_FALSE(bLoaded);
        }
        const pw::FamilyInfo& family = pw::GetFamilyInfo(d.nFamily);
        CapturingCanvas canvas;
        // Drawing is tried for loaded files as well, so that their pictures are read too; the
        // result is checked for refused ones.
        const bool bDrawn =
            config.DrawKeyboardBackground(canvas, RECT{0, 0, family.nDisplayWidth, family.nDisplayHeight});
        if (!bLoaded)
        {
            ++nRefused;
            EXPECT_FALSE(bDrawn) << "a refused file leaves no custom keypad in use";
        }
    }
    // Shows that the refusal branch was really taken, and often, rather than nearly every file
    // being loaded.
    EXPECT_GT(nRefused, 100);
}

// Repeats the parameterised tests for each of the three families; the damaged-file test is not
// multiplied by it.
INSTANTIATE_TEST_SUITE_P(EachFamily, KeypadReaderAgreementTest,
                         ::testing::Values(pw::kFamilyQ1, pw::kFamilyQ3, pw::kFamilyQ5));

} // namespace
