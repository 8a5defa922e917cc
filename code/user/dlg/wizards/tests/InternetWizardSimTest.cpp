// The Internet module wizard's module in the simulated controller behind the PC/Tarvic cable:
// the module the user finishes in the program is compiled and loaded, its configuration table
// reaches the controller's data block, and an upload into a new project brings back its
// subroutines and the same data.
#include "WizardSimFixture.h"

#include <Wizards/InternetWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace
{

class InternetWizardSim : public wizardwalk::WizardSim
{
protected:
    static void SimType(QWidget* dialog, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(ActivePage(dialog), id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(InternetWizardSim, LoadedAndUploaded)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);

    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            auto next = [dialog] { Click(dialog, ID_WIZNEXT); };
            next();
            next();
            SimType(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.10");
            next();
            SimType(dialog, InternetWizNumConnections::IDC_BYTE, "2");
            next();
            next();
            SimType(dialog, InternetWizAdminPage::IDC_LOGIN, "chief");
            SimType(dialog, InternetWizAdminPage::IDC_PASSWORD, "Adm1n-pass");
            SimType(dialog, InternetWizAdminPage::IDC_VERIFY, "Adm1n-pass");
            next();
            next();
            next();
            next();
            EXPECT_EQ(ActiveTemplate(dialog), 30727u);
            m_answers.push_back(IDYES);
            Click(dialog, ID_WIZFINISH);
            return static_cast<QDialog*>(dialog)->result();
        });
    Frame().Tools().RunWizard(7004, -1, -1);
    ASSERT_TRUE(m_dialogs.empty());
    int modules = 0;
    ASSERT_EQ(WIZ_GetCountInternetWizardConfigs(&modules), 0);
    ASSERT_EQ(modules, 1);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withModule = Count(kSubroutines);
    EX_InternetWizardConfiguration before;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&before, 0), 0);

    unsigned short errors = 99;
    ASSERT_EQ(Frame().Plc().CompileProgramBlocks(errors, 0), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Frame().Plc().CompileDataBlock(errors), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Transfer(false), 0);
    // The module's IP address, 192.168.1.10, is in the configuration table in the controller.
    const std::vector<BYTE> data = Block('A', 1);
    const BYTE ip[] = {192, 168, 1, 10};
    EXPECT_NE(std::search(data.begin(), data.end(), std::begin(ip), std::end(ip)), data.end());

    // Up into a new project: the module's subroutines and its data come back, and the
    // controller gets the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withModule);
    EX_InternetWizardConfiguration up;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&up, 0), 0);
    EXPECT_EQ(up.m_IPAddress.GenerateString(), before.m_IPAddress.GenerateString());
    EXPECT_EQ(up.GetCommandByte(), before.GetCommandByte());
    EXPECT_EQ(up.GetStartingAddressOffset(), before.GetStartingAddressOffset());
    EXPECT_EQ(up.GetAdminLogin(), CString("chief"));
    EXPECT_EQ(up.GetAdminPassword(), CString("Adm1n-pass"));
    EXPECT_EQ(up.m_strCtrlSbrName, before.m_strCtrlSbrName);
    EXPECT_EQ(up.m_strEmailSbrName, before.m_strEmailSbrName);
    EXPECT_EQ(up.CalculateConfigSize(), before.CalculateConfigSize());
    ASSERT_EQ(Transfer(false), 0);
    // The controller gets the same data block byte for byte, the layout of the page it carries
    // with it: the zero-padded login and password fields come back with their whole length.
    const std::vector<BYTE> again = Block('A', 1);
    EXPECT_EQ(again.size(), data.size());
    EXPECT_EQ(again, data);
    const BYTE login[] = {'c', 'h', 'i', 'e', 'f', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_NE(std::search(again.begin(), again.end(), std::begin(login), std::end(login)), again.end());
    EXPECT_NE(std::search(again.begin(), again.end(), std::begin(ip), std::end(ip)), again.end());
}

} // namespace
