// The position module wizard's configuration in the simulated controller behind the
// PC/Tarvic cable: a module with a reference point search and one profile finished in the
// program is compiled and loaded, its configuration table reaches the controller's data block,
// and an upload into a new project brings back its subroutines and the same data.
#include "WizardSimFixture.h"

#include <Wizards/MotionWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace
{

class ModuleWizardSim : public wizardwalk::WizardSim
{
protected:
    static void TypeIn(QWidget* root, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void Answer(QWidget* root, int id)
    {
        m_answers.push_back(IDYES);
        Click(root, id);
        m_answers.clear();
    }
};

TEST_F(ModuleWizardSim, LoadedAndUploaded)
{
    using P = CMotionDefineProfile;
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);
    EXPECT_EQ(Run(7001,
                  [this](QWidget* dialog)
                  {
                      // The launcher fixed the kind: the sheet comes up on the module's page,
                      // having passed the kind page before it was shown.
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "0");
                      // Measurement, inputs, speeds, jog, ramps, jolt, reference point query,
                      // seek speeds and search sequence as the module's defaults give them.
                      for (UINT page : {410u, 411u, 406u, 412u, 409u, 413u, 414u, 416u, 417u})
                      {
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                      }
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 408u);
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              Answer(d, P::IDC_NEXT_PROFILE);
                              TypeIn(d, P::IDC_SPEED, "10");
                              TypeIn(d, P::IDC_POSITION, "50");
                              Answer(d, P::IDC_NEW_STEP);
                              TypeIn(d, P::IDC_SPEED, "4");
                              TypeIn(d, P::IDC_POSITION, "80");
                              Click(d, P::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_EMQ6WizardConfiguration c;
    ASSERT_EQ(WIZ_GetMotionModuleConfigAt(&c, 0), 0);
    ASSERT_TRUE(c.IsExistingConfig());
    ASSERT_EQ(c.GetNumProfiles(), 1);
    EXPECT_EQ(c.GetUseReferencePoint(), 1);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withModule = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    // The configuration table stands in the controller's data block at its starting address.
    const std::vector<BYTE> data = Block('A', 1);
    ASSERT_GE(data.size(), static_cast<size_t>(c.GetStartingAddressOffset() + c.CalculateConfigSize()));
    EXPECT_TRUE(std::any_of(data.begin() + c.GetStartingAddressOffset(),
                            data.begin() + c.GetStartingAddressOffset() + c.CalculateConfigSize(),
                            [](BYTE b) { return b != 0; }));
    // Up into a new project: the subroutines, the configuration and the data come back.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withModule);
    EX_EMQ6WizardConfiguration back;
    ASSERT_EQ(WIZ_GetMotionModuleConfigAt(&back, 0), 0);
    EXPECT_TRUE(back.IsExistingConfig());
    EXPECT_EQ(back.GetNumProfiles(), 1);
    EXPECT_EQ(back.GetRpSearchSequence(), c.GetRpSearchSequence());
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('A', 1), data);
}

} // namespace
