// The PID wizard's loop in the simulated controller behind the PC/Tarvic cable: the loop the
// user finishes in the program is compiled and loaded, its loop table reaches the controller,
// and an upload into a new project brings back the loop's program units and data.
#include "WizardSimFixture.h"

#include <Wizards/PIDWizard.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <registry/Registry.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace
{

class PIDWizardSim : public wizardwalk::WizardSim
{
};

TEST_F(PIDWizardSim, AFinishedLoopIsLoadedIntoTheControllerAndComesBackByUpload)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    const unsigned short subroutines = Count(kSubroutines);
    const unsigned short interrupts = Count(kInterrupts);

    // The loop with a gain of 2.5, the rest as the wizard proposes it.
    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            dialog->show();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
            auto next = [dialog] { QTest::mouseClick(Child<QAbstractButton>(dialog, ID_WIZNEXT), Qt::LeftButton); };
            next();
            QLineEdit* gain = Child<QLineEdit>(dialog, CWizardPIDSetpoint::IDC_GAIN);
            gain->setFocus();
            gain->selectAll();
            QTest::keyClicks(gain, QStringLiteral("2.5"));
            QTest::keyClick(gain, Qt::Key_Tab);
            for (int i = 0; i < 5; ++i)
                next();
            m_answers.push_back(IDYES);
            QTest::mouseClick(Child<QAbstractButton>(dialog, ID_WIZFINISH), Qt::LeftButton);
            return static_cast<QDialog*>(dialog)->result();
        });
    Frame().Tools().RunWizard(7005, -1, -1);
    ASSERT_TRUE(m_dialogs.empty());
    int loops = 0;
    ASSERT_EQ(WIZ_GetCountPIDWizardConfigs(&loops), 0);
    ASSERT_EQ(loops, 1);
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXPECT_EQ(Count(kInterrupts), interrupts + 1);

    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    // The loop table's gain, a real of 2.5, is in the controller's data block.
    const std::vector<BYTE> data = Block('A', 1);
    const BYTE gain[] = {0x40, 0x20, 0x00, 0x00};
    EXPECT_NE(std::search(data.begin(), data.end(), std::begin(gain), std::end(gain)), data.end());
    const std::vector<BYTE> program = Block('8', 1);
    ASSERT_FALSE(program.empty());

    // Up into a new project: the loop's subroutine and interrupt routine and its data come
    // back, and the controller gets the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), subroutines + 1);
    EXPECT_EQ(Count(kInterrupts), interrupts + 1);
    ASSERT_EQ(Transfer(false), 0);
    EXPECT_EQ(Block('A', 1), data);
    EXPECT_FALSE(Block('8', 1).empty());
}

} // namespace
