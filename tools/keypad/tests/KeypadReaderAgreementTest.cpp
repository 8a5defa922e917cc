// The keypad files the editor writes, opened by the text display configuration as the text
// display wizard opens them: every button, picture and colour arrives as the editor holds it.
#include "KeypadSamples.h"

#include "Padwright/PanelDocument.h"

#include <Ifaceset/image/CPicture.h>
#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace pw = Padwright;

// The display models of the text display configuration for the editor's families.
int HardwareVersionOf(int nFamily)
{
    return nFamily == pw::kFamilyQ1 ? 3 : nFamily == pw::kFamilyQ5 ? 4 : 2;
}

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
                ASSERT_EQ(pw::Rgb(p[2], p[1], p[0]), mine.GetPixel(x, y)) << x << "," << y;
            }
            else if (mine.BitCount() == 8)
            {
                ASSERT_EQ(*p, mine.GetIndex(x, y)) << x << "," << y;
            }
        }
}

class KeypadReaderAgreementTest : public ::testing::TestWithParam<int>
{
protected:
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
    m_Path = std::filesystem::temp_directory_path() /
             ("padwright-agreement-" + std::to_string(nFamily) + pw::GetFamilyInfo(nFamily).pszExtension);
    {
        std::ofstream out(m_Path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    EX_TDQ3WizardConfiguration config;
    config.SetHardwareVersion(HardwareVersionOf(nFamily));
    ASSERT_TRUE(config.SetUseCustomPanel(CString(m_Path.string().c_str())));
    const CPanelData& panel = config.GetPanelData();

    EXPECT_EQ(panel.GetBackgroundColour(), doc.background);
    const CButtonList& keys = panel.GetButtonList();
    ASSERT_EQ(keys.GetCount(), static_cast<int>(doc.buttons.Count()));
    std::size_t i = 0;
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
        EXPECT_EQ((pw::Rect{pKey->m_Rect.left, pKey->m_Rect.top, pKey->m_Rect.right, pKey->m_Rect.bottom}), mine.rect);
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
        ExpectSameImage(mine.pPicture->Image(), pPlaced->GetPicture()->GetImage());
    }
    ASSERT_TRUE(panel.HasBackgroundPicture());
    ExpectSameImage(doc.pPanelImage->Image(), panel.GetBackgroundPicture());
}

INSTANTIATE_TEST_SUITE_P(EachFamily, KeypadReaderAgreementTest,
                         ::testing::Values(pw::kFamilyQ1, pw::kFamilyQ3, pw::kFamilyQ5));

} // namespace
