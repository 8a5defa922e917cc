// Golden pictures of the System Block sheet's pages: each page, filled from a block whose
// controller type has every block, rendered at a fixed size and compared with its committed
// reference within a small tolerance. A mismatch writes the new picture and the difference into
// the build tree; ZEL_UPDATE_GOLDEN=1 writes the references instead.
#include <testing/SheetsGoldenImage.h>

#include <Sheets/SBSheet.h>

#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace
{

EXSBData GoldenBlock()
{
    EXSBData block;
    block.SetPLCDefault();
    auto support = [](EXSBBase& page, int count)
    {
        page.SetSupported(count > 0);
        page.SetSupportedCount(count);
    };
    support(block.GetCommunicationParms(), 1);
    support(block.GetRetentiveRanges(), 6);
    support(block.GetProtection(), 1);
    support(block.GetDigitalOutputTable(), 16);
    support(block.GetAnalogOutputTable(), 2);
    support(block.GetDigitalInputFilters(), 4);
    support(block.GetAnalogInputFilters(), 4);
    support(block.GetPulseCatchBits(), 14);
    support(block.GetBackgroundTime(), 1);
    support(block.GetEMConfiguration(), 3);
    support(block.GetConfigureLED(), 0);
    support(block.GetProgramEditInRun(), 1);
    block.GetProtection().SetRestrictionClass(2);
    block.GetProtection().SetPassword(CString("golden"), 1);
    block.GetRetentiveRanges().SetNumberElements(1, 64);
    return block;
}

TEST(SystemBlockGolden, EveryPageAsCommitted)
{
    const EXSBData project = GoldenBlock();
    SBSheet sheet(0, 1,
                  {[&](EXSBData& block)
                   {
                       block = project;
                       return 0L;
                   },
                   [](const EXSBData&) { return 0L; }});
    std::vector<std::string> failures;
    const ZelModalRunner old =
        ZelSetModalRunner({[&](QWidget*)
                           {
                               // The root topic shows all twelve pages.
                               QTreeWidget* tree = sheet.GetTreeCtrl().GetTree();
                               tree->setCurrentItem(tree->topLevelItem(0));
                               EXPECT_EQ(sheet.GetPageCount(), 12);
                               sheet.GetWidget()->resize(860, 560);
                               for (int i = 0; i < sheet.GetPageCount(); ++i)
                               {
                                   sheet.SetActivePage(i);
                                   QWidget* page = sheet.GetPage(i)->GetWidget();
                                   const QImage image = page->grab().toImage();
                                   const std::string name =
                                       "sb-page-" + std::to_string(sheet.GetPage(i)->GetTemplateId());
                                   if (!sheetstest::MatchesGolden(image, name))
                                       failures.push_back(name);
                               }
                               return IDCANCEL;
                           },
                           nullptr});
    sheet.DoModal();
    ZelSetModalRunner(old);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
