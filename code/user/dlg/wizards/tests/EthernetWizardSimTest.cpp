// The Ethernet module wizard's module in the simulated controller behind the PC/Tarvic cable:
// the module the user finishes in the program (a server and two clients with their data
// transfers) is compiled and loaded, its configuration table reaches the controller's data
// block, and an upload into a new project brings back its subroutines and the same data.
#include "WizardSimFixture.h"

#include <Wizards/EthernetWizard.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <registry/Registry.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace
{

class EthernetWizardSim : public wizardwalk::WizardSim
{
protected:
    // Types into a field of a dialog that is no wizard page (the connection and transfer
    // dialogs) and leaves it with Tab, as the user does.
    static void EthSimType(QWidget* root, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static int Result(QWidget* d) { return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL; }

    // The connections: a server for every client, then clients of 192.168.1.30 and .31.
    void QueueConnections()
    {
        using P = CEMQ4WizConnectionProperties;
        using T = CEMQ4WizPeerMessages;
        m_dialogs.push_back(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                Click(d, P::IDC_SERVER);
                Click(d, P::IDC_ACCEPT_ALL);
                Click(d, P::IDC_NEXT);
                const char* servers[] = {"192.168.1.30", "192.168.1.31"};
                for (int i = 0; i < 2; ++i)
                {
                    EthSimType(d, P::IDC_SERVER_ADDRESS, servers[i]);
                    m_dialogs.push_back(
                        [this, i](QWidget* t)
                        {
                            ShowAndActivate(t);
                            // A connection's first transfer is added on request.
                            m_answers.push_back(IDYES);
                            Click(t, T::IDC_NEXT);
                            EthSimType(t, T::IDC_LENGTH, i == 0 ? "8" : "4");
                            EthSimType(t, T::IDC_LOCAL, i == 0 ? "VB1000" : "VB1010");
                            EthSimType(t, T::IDC_REMOTE, i == 0 ? "VB0" : "DB1.DBB20");
                            if (i == 1)
                                Click(t, T::IDC_WRITE);
                            Click(t, IDOK);
                            return Result(t);
                        });
                    Click(d, P::IDC_TRANSFERS);
                    if (i == 0)
                        Click(d, P::IDC_NEXT);
                }
                Click(d, IDOK);
                return Result(d);
            });
    }
};

TEST_F(EthernetWizardSim, LoadedAndUploaded)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M3P", "02.01"), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);

    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            auto next = [dialog] { Click(dialog, ID_WIZNEXT); };
            next();
            next();
            EthSimType(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
            next();
            EthSimType(dialog, CEMQ4WizNumConnections::IDC_BYTE, "2");
            EthSimType(dialog, CEMQ4WizNumConnections::IDC_COUNT, "3");
            QueueConnections();
            next();
            next();
            next();
            m_answers.push_back(IDYES);
            Click(dialog, ID_WIZFINISH);
            return static_cast<QDialog*>(dialog)->result();
        });
    Frame().Tools().RunWizard(7003, -1, -1);
    ASSERT_TRUE(m_dialogs.empty());
    int modules = 0;
    ASSERT_EQ(WIZ_GetCountEthernetWizardConfigs(&modules), 0);
    ASSERT_EQ(modules, 1);
    EX_EMQ4WizardConfiguration module(WIZ_KIND_ETHERNET_MODULE);
    ASSERT_EQ(WIZ_GetEthernetWizardConfigAt(&module, 0), 0);
    ASSERT_EQ(module.GetNumberConnections(), 3);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withModule = Count(kSubroutines);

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
    ASSERT_FALSE(Block('8', 1).empty());

    // Up into a new project: the module's subroutines and its data come back, and the
    // controller gets the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withModule);
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('A', 1), data);
}

} // namespace
