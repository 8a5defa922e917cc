// The network read/write wizard against the simulated controller behind the PC/Tarvic cable:
// the operations the user finishes are compiled and loaded with their table, and an upload
// into a new project brings back the subroutine and the table, which load the same again.
#include "WizardSimFixture.h"

#include <Wizards/NETRWWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>

namespace
{

class NETRWWizardSim : public wizardwalk::WizardSim
{
};

TEST_F(NETRWWizardSim, OperationsAreLoadedAndComeBackByUpload)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);
    // Two operations: a read of 4 bytes from station 3 into VB100, a write of VB200 to it.
    EXPECT_EQ(Run(7012,
                  [this](QWidget* dialog)
                  {
                      Type(dialog, CWizardNETRWPropertyPage2::IDC_COUNT, "2");
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 342u);
                      Type(dialog, CWizardNETDefineTransfers::IDC_STATION, "3");
                      Type(dialog, CWizardNETDefineTransfers::IDC_LENGTH, "4");
                      Type(dialog, CWizardNETDefineTransfers::IDC_LOCAL, "VB100");
                      Click(ActivePage(dialog), CWizardNETDefineTransfers::IDC_NEXT);
                      auto* type = Child<QComboBox>(ActivePage(dialog), CWizardNETDefineTransfers::IDC_TYPE);
                      type->setFocus();
                      QTest::keyClick(type, Qt::Key_Down);
                      Type(dialog, CWizardNETDefineTransfers::IDC_STATION, "3");
                      Type(dialog, CWizardNETDefineTransfers::IDC_LOCAL, "VB200");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXNETWizardConfiguration net;
    ASSERT_EQ(WIZ_GetNETWizardConfig(&net), 0);
    ASSERT_TRUE(net.IsExistingConfig());
    const std::string subroutine = net.GetSubroutineName().GetString();
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    const std::vector<BYTE> program = Block('8', 1);
    const std::vector<BYTE> data = Block('A', 1);
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(data.empty());

    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXPECT_TRUE(UnitExists(subroutine.c_str())) << subroutine;
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('8', 1), program);
    EXPECT_EQ(Block('A', 1), data);
}

} // namespace
