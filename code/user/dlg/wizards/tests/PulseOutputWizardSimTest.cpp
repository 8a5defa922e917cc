// The pulse output wizard's configuration in the simulated controller behind the PC/Tarvic
// cable: a pulse train output with two profiles finished in the program is compiled and loaded,
// its configuration table reaches the controller's data block, and an upload into a new
// project brings back its subroutines and the same data.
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

class PulseWizardSim : public wizardwalk::WizardSim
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

TEST_F(PulseWizardSim, LoadedAndUploaded)
{
    using P = CMotionDefineProfile;
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);
    EXPECT_EQ(Run(7006,
                  [this](QWidget* dialog)
                  {
                      NextSettled(dialog);
                      NextSettled(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 406u);
                      Type(dialog, CMotionMotorSpeedConfig::IDC_MAX, "20000");
                      Type(dialog, CMotionMotorSpeedConfig::IDC_START, "1000");
                      Next(dialog);
                      Type(dialog, CMotionAccelConfig::IDC_ACCEL, "500");
                      Type(dialog, CMotionAccelConfig::IDC_DECEL, "400");
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              Answer(d, P::IDC_NEXT_PROFILE);
                              TypeIn(d, P::IDC_SPEED, "5000");
                              TypeIn(d, P::IDC_POSITION, "4000");
                              Answer(d, P::IDC_NEW_STEP);
                              TypeIn(d, P::IDC_SPEED, "12000");
                              TypeIn(d, P::IDC_POSITION, "20000");
                              Answer(d, P::IDC_NEW_STEP);
                              TypeIn(d, P::IDC_SPEED, "3000");
                              TypeIn(d, P::IDC_POSITION, "6000");
                              Answer(d, P::IDC_NEXT_PROFILE);
                              TypeIn(d, P::IDC_SPEED, "8000");
                              TypeIn(d, P::IDC_POSITION, "10000");
                              Click(d, P::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_PTOWizardConfiguration c;
    ASSERT_EQ(WIZ_GetMotionPTOConfigAt(&c, ePULSE_GENERATOR_0), 0);
    ASSERT_TRUE(c.IsExistingConfig());
    ASSERT_EQ(c.GetNumProfiles(), 2);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withOutput = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    // The configuration table stands in the controller's data block at its starting address.
    const std::vector<BYTE> data = Block('A', 1);
    ASSERT_GE(data.size(), static_cast<size_t>(c.GetStartingAddressOffset() + c.CalculateConfigSize()));
    EXPECT_TRUE(std::any_of(data.begin() + c.GetStartingAddressOffset(),
                            data.begin() + c.GetStartingAddressOffset() + c.CalculateConfigSize(),
                            [](BYTE b) { return b != 0; }));
    // Up into a new project: the subroutines and the data come back, and the controller gets
    // the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withOutput);
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('A', 1), data);
}

} // namespace
