// The high-speed counter wizard against the simulated controller behind the PC/Tarvic cable:
// the counter the user finishes is compiled and loaded, and an upload into a new project brings
// back its initialisation subroutine and interrupt routines, which load the same again.
#include "WizardSimFixture.h"

#include <Wizards/HSCWizard.h>

#include <Execgate/ExecPrj.h>

#include <QComboBox>

namespace
{

class HSCWizardSim : public wizardwalk::WizardSim
{
};

TEST_F(HSCWizardSim, ACounterIsLoadedAndComesBackByUpload)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);
    const unsigned short interrupts = Count(kInterrupts);

    // HC1 in mode 10 (quadrature with reset), a preset of 1000, the reset and CV=PV events,
    // two steps.
    EXPECT_EQ(Run(7010,
                  [this](QWidget* dialog)
                  {
                      for (auto [id, index] : {std::pair<int, int>{HSCWizSelectCounterAndModePage::IDC_COUNTER, 1},
                                               {HSCWizSelectCounterAndModePage::IDC_MODE, 10}})
                      {
                          auto* combo = Child<QComboBox>(ActivePage(dialog), id);
                          combo->setFocus();
                          QTest::keyClick(combo, Qt::Key_Home);
                          for (int i = 0; i < index; ++i)
                              QTest::keyClick(combo, Qt::Key_Down);
                      }
                      Next(dialog);
                      Type(dialog, HSCWizInitializationOptionsPage::IDC_PRESET, "1000");
                      Next(dialog);
                      Click(ActivePage(dialog), CWizardHSCPropertyPage4::IDC_RESET);
                      Click(ActivePage(dialog), CWizardHSCPropertyPage4::IDC_PRESET);
                      Type(dialog, CWizardHSCPropertyPage4::IDC_STEPS, "2");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 245u);
                      Click(ActivePage(dialog), CWizardHSCPropertyPage4A::IDC_UPDATE_PRESET);
                      Type(dialog, CWizardHSCPropertyPage4A::IDC_NEW_PRESET, "2000");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // The initialisation subroutine; the reset, CV=PV and first step's interrupt routines.
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXPECT_EQ(Count(kInterrupts), interrupts + 3);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    const std::vector<BYTE> program = Block('8', 1);
    ASSERT_FALSE(program.empty());

    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXPECT_EQ(Count(kInterrupts), interrupts + 3);
    for (const char* unit : {"HSC_INIT", "HSC_INT_EXT", "HSC_INT_CV", "HC1_STEP1"})
        EXPECT_TRUE(UnitExists(unit)) << unit;
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('8', 1), program);
}

} // namespace
