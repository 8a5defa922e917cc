// The RUN and STOP confirmations and the leave-RUN-edit dialog.
#include "FakeOnline.h"

#include <Online/CDialogRunMode.h>

#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using onlinetest::FakeOnline;
using onlinetest::ModalScript;

// Sends a real mouse click to control nID, which must be a QAbstractButton, and returns the
// dialog's result code as it stands after the click. A radio button or check box reacts on its
// indicator, so checkable controls are clicked six pixels from the left edge at half height; the
// null QPoint makes QTest click the centre of a plain button.
int Press(CDialog& d, int nID)
{
    d.GetWidget()->show();
    auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(nID));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      button->isCheckable() ? QPoint(6, button->height() / 2) : QPoint());
    return d.GetDialog()->result();
}

// The refused mode change is reported once, as text 8534 with the service's status, yet DoModal
// still gives IDOK. The second dialog is declined, so the call list must still hold just the first
// dialog's "opmode 1".
TEST(RunStopTest, RunReportsARefusalAndStillEndsWithOk)
{
    FakeOnline online;
    ModalScript script;
    online.m_lSetOpModeStatus = static_cast<LONG>(0xA0080002);
    CDialogRunMode run;
    script.Then([](CDialog& d) { return Press(d, 1149) == QDialog::Accepted ? IDOK : IDCANCEL; });
    EXPECT_EQ(run.DoModal(), IDOK);
    ASSERT_EQ(online.m_reports.size(), 1u);
    EXPECT_EQ(online.m_reports[0], std::make_pair(UINT(8534), static_cast<LONG>(0xA0080002)));
    CDialogRunMode no;
    script.Then([](CDialog& d) { return Press(d, 1150) == QDialog::Rejected ? IDCANCEL : IDOK; });
    EXPECT_EQ(no.DoModal(), IDCANCEL);
    EXPECT_EQ(online.m_calls, std::vector<std::string>{"opmode 1"});
}

TEST(RunStopTest, StopLeavesEditInRunAroundProgramStatus)
{
    // Without a run edit only the mode changes. With one, 0x802E goes to the frame, and when the
    // program status is on as well, command 33148 is expected both before and after it.
    struct Case
    {
        int runEdit;
        int programStatus;
        std::vector<std::string> calls;
        std::vector<std::pair<UINT, UINT>> frame;
    } cases[] = {
        {0, 0, {"opmode 0"}, {}},
        {1, 0, {"opmode 0", "runedit 0"}, {{0x802E, 0}}},
        {1, 1, {"opmode 0", "runedit 0"}, {{WM_COMMAND, 33148}, {0x802E, 0}, {WM_COMMAND, 33148}}},
    };
    for (const Case& c : cases)
    {
        FakeOnline online;
        ModalScript script;
        online.m_nRunEdit = c.runEdit;
        online.m_nProgramStatus = c.programStatus;
        CDialogStopMode stop;
        script.Then([](CDialog& d) { return Press(d, 1693) == QDialog::Accepted ? IDOK : IDCANCEL; });
        EXPECT_EQ(stop.DoModal(), IDOK);
        EXPECT_EQ(online.m_calls, c.calls) << c.runEdit << c.programStatus;
        EXPECT_EQ(online.m_frame, c.frame) << c.runEdit << c.programStatus;
    }
}

TEST(RunStopTest, LeaveRunEditGivesTheChosenWay)
{
    ModalScript script;
    // Zero leaves the radio buttons untouched and must give choice 1, the same as clicking 2564,
    // which pins the default.
    for (int chosen : {0, 2564, 2565, 2567})
    {
        PdEditChangesDialog dialog;
        script.Then(
            [chosen](CDialog& d)
            {
                onlinetest::Screenshot(d, "leave-run-edit");
                if (chosen)
                    QTest::mouseClick(qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(chosen)), Qt::LeftButton,
                                      Qt::NoModifier, QPoint(6, 6));
                return Press(d, IDOK) == QDialog::Accepted ? IDOK : IDCANCEL;
            });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetChoice(), chosen == 0 ? 1 : chosen == 2564 ? 1 : chosen == 2565 ? 2 : 3) << chosen;
    }
}

} // namespace
