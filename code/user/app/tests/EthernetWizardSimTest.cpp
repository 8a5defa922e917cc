// The Ethernet module wizard's module in the simulated controller behind the PC/Tarvic cable:
// the module the user finishes in the program (a server and two clients with their data
// transfers) is compiled and loaded, its configuration table reaches the controller's data
// block, and an upload into a new project brings back its subroutines and the same data.
#include "SimStationFixture.h"

#include "ExecPlcRoadRecord.h"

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

namespace {

using shelltest::SimStationFrame;

// Drives the wizard sheet through its widgets, then compiles, loads and uploads the project and
// compares blocks read from the simulated controller. Dialogs are answered by handlers queued in
// m_dialogs, and a handler must be queued before the click or call that opens its dialog. Handlers
// nest: the sheet's handler queues the connections handler, which queues one for each transfer
// dialog. The helpers find controls by id, while the fixture's methods run transfers and read back
// blocks and counts.
constexpr Pd_IDType kEthSubroutines = 1001;

// Searches all descendants, so a control on an inner page is found from the sheet itself. A widget
// with the right id but another type is passed over, and nullptr means no match.
template <class T> T* EthSimChild(QWidget* root, int id)
{
    for (T* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// A failed ASSERT leaves only this helper; the calling handler carries on with its next step.
void EthSimClick(QWidget* root, int id)
{
    auto* button = EthSimChild<QAbstractButton>(root, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Works by key events, as a user would. The old text is deleted first, and the closing Tab moves
// the focus away, which makes QLineEdit report that editing has finished.
void EthSimType(QWidget* root, int id, const char* text)
{
    QLineEdit* edit = EthSimChild<QLineEdit>(root, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Waits for the window to be active, because the typing helpers need keyboard focus.
int EthSimShown(QWidget* dialog)
{
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return 0;
}

class EthernetWizardSim : public SimStationFrame
{
protected:
    // Runs one transfer, up or down, and returns the result of its compile state. The request goes
    // into the record before the init state, and the cartridge is left out only after init has
    // been checked for errors. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value, hence the explicit return on a null record.
    static long Transfer(bool bUpload)
    {
        void* pRecord = nullptr;
        EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
        if (pRecord == nullptr)
            return E_POINTER;
        roadtest::Request(pRecord, bUpload);
        PRJ_SetUDMState(roadtest::kStateInit);
        EXPECT_TRUE(roadtest::AllClear(pRecord)) << std::hex << roadtest::Error(pRecord);
        roadtest::LeaveOutCartridge(pRecord);
        return PRJ_SetUDMState(roadtest::kStateCompile);
    }

    // Copies the block out inside the Configure callback, so the caller's bytes stay the same when
    // a later transfer changes the controller.
    std::vector<BYTE> Block(char type, WORD number)
    {
        std::vector<BYTE> block;
        m_station.Configure([&](CSimController& plc) { block = plc.Block(type, number, 'A'); });
        return block;
    }

    static unsigned short Count(Pd_IDType kind)
    {
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(kind, count), 0);
        return count;
    }

    static int Result(QWidget* d) { return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL; }

    // The connections: a server for every client, then clients of 192.168.1.30 and .31.
    void QueueConnections()
    {
        using P = CEMQ4WizConnectionProperties;
        using T = CEMQ4WizPeerMessages;
        // Runs when the sheet opens the connections dialog. The server comes first, and Next then
        // moves on to the first client.
        m_dialogs.push_back([this](QWidget* d) {
            EthSimShown(d);
            EthSimClick(d, P::IDC_SERVER);
            EthSimClick(d, P::IDC_ACCEPT_ALL);
            EthSimClick(d, P::IDC_NEXT);
            const char* servers[] = {"192.168.1.30", "192.168.1.31"};
            for (int i = 0; i < 2; ++i) {
                EthSimType(d, P::IDC_SERVER_ADDRESS, servers[i]);
                // The handler outlives this pass of the loop in the queue, so it takes i by value.
                m_dialogs.push_back([i](QWidget* t) {
                    EthSimShown(t);
                    // Client 0 moves length 8 between VB1000 and VB0 and keeps the default
                    // direction. Client 1 moves length 4 between VB1010 and DB1.DBB20 and is
                    // switched to write.
                    EthSimType(t, T::IDC_LENGTH, i == 0 ? "8" : "4");
                    EthSimType(t, T::IDC_LOCAL, i == 0 ? "VB1000" : "VB1010");
                    EthSimType(t, T::IDC_REMOTE, i == 0 ? "VB0" : "DB1.DBB20");
                    if (i == 1)
                        EthSimClick(t, T::IDC_WRITE);
                    EthSimClick(t, IDOK);
                    return Result(t);
                });
                EthSimClick(d, P::IDC_TRANSFERS);
                if (i == 0)
                    EthSimClick(d, P::IDC_NEXT);
            }
            EthSimClick(d, IDOK);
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
    // Taken before the wizard runs, so that a rise in the count shows that subroutines were added.
    const unsigned short subroutines = Count(kEthSubroutines);

    m_dialogs.push_back([this](QWidget* dialog) {
        EthSimShown(dialog);
        auto next = [dialog] { EthSimClick(dialog, ID_WIZNEXT); };
        next();
        next();
        EthSimType(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
        next();
        EthSimType(dialog, CEMQ4WizNumConnections::IDC_BYTE, "2");
        // Three connections: the server and the two clients that QueueConnections fills in. The
        // numbers must agree, or its Next clicks no longer fit.
        EthSimType(dialog, CEMQ4WizNumConnections::IDC_COUNT, "3");
        QueueConnections();
        next();
        next();
        next();
        // The answer is queued before Finish, as the question comes up during that click.
        m_answers.push_back(IDYES);
        EthSimClick(dialog, ID_WIZFINISH);
        return static_cast<QDialog*>(dialog)->result();
    });
    Frame().RunWizard(7003, -1, -1);
    // An empty queue shows that every expected dialog did open.
    ASSERT_TRUE(m_dialogs.empty());
    int modules = 0;
    ASSERT_EQ(WIZ_GetCountEthernetWizardConfigs(&modules), 0);
    ASSERT_EQ(modules, 1);
    EX_EMQ4WizardConfiguration module(128);
    ASSERT_EQ(WIZ_GetEthernetWizardConfigAt(&module, 0), 0);
    ASSERT_EQ(module.GetNumberConnections(), 3);
    EXPECT_GT(Count(kEthSubroutines), subroutines);
    const unsigned short withModule = Count(kEthSubroutines);

    // Starts at a value other than 0, so the check below passes only if the compile has written
    // the count.
    unsigned short errors = 99;
    ASSERT_EQ(Frame().CompileProgramBlocks(errors, 0), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Frame().CompileDataBlock(errors), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Transfer(false), 0);
    // The module's IP address, 192.168.1.10, is in the configuration table in the controller.
    const std::vector<BYTE> data = Block('A', 1);
    const BYTE ip[] = {192, 168, 1, 10};
    // Looks for the four address bytes in a row anywhere in the block, so the test does not depend
    // on where the table lies.
    EXPECT_NE(std::search(data.begin(), data.end(), std::begin(ip), std::end(ip)), data.end());
    ASSERT_FALSE(Block('8', 1).empty());

    // Up into a new project: the module's subroutines and its data come back, and the
    // controller gets the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    // The project was made new just before, so the subroutines counted next can only come from the
    // upload.
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kEthSubroutines), withModule);
    ASSERT_EQ(Transfer(false), 0);
    // The whole block must equal the one from the first download, byte for byte, which shows that
    // nothing was lost on the way up and down again.
    EXPECT_EQ(Block('A', 1), data);
}

}  // namespace
