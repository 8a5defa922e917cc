// The pulse output wizard as the program runs it: a pulse train output with three profiles of
// several steps walked with keys and clicks through the profile definition dialog, finished
// through the executive's store and compiled, edited in place, moved, deleted, refused on bad
// speeds and steps, cancelled from every page without a trace; the pages' pictures and the
// preview graph of two profiles.
#include "HeaderPicture.h"

#include <shelltest/WizardWalkFixture.h>

#include <Wizards/MotionWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace
{

// The ID handed to Run and RunWizard for the pulse outputs. The wizard walked with ID 7001 further
// down opens on page 392 instead, and reaches page 404 only through the choice on page 403.
constexpr Pd_IDType kPulseWizard = 7006;
using Profiles = CMotionDefineProfile;
using Speeds = CMotionMotorSpeedConfig;
using Ramps = CMotionAccelConfig;
using Mode = CPulseOutPTO_PWM;
using Output = CPulseOutChooseOutput;
using Existing = CMotionModuleExistingConfig;

// One step as the user types it: target speed and distance in pulses.
struct Step
{
    // Text rather than numbers, because the values go into the edits key by key. Only the pointers
    // are held, so a step is meant to be filled from string literals, which outlive the handlers
    // that type them later.
    const char* speed;
    const char* distance;
};

// The fixture works with two queues from its base. A handler in m_dialogs plays the user in a
// dialog that opens while another call is still running, and a value in m_answers replies to a
// message box. Both must be filled before the click that opens the dialog or box. The tests then
// check that a queue was emptied, which shows that the dialog or question really came up.
class PulseWizard : public wizardwalk::WizardWalk
{
protected:
    // Hides the base's Start, so the base version is called by its qualified name first. The
    // controller is then set, because the walks rely on what this one offers: two outputs, PWM,
    // and a speed ceiling of 100000. A failed ASSERT here leaves only Start, not the test that
    // called it.
    void Start()
    {
        wizardwalk::WizardWalk::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }
    // Turns the wizard's widget back into its sheet object, so a test can read m_Config while the
    // wizard is still open. Pass only the wizard's own top widget, since the result is a
    // reference. EXPECT is used because ASSERT cannot leave a function that returns a value.
    static CMotionWizardDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CMotionWizardDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // The same step for the profile definition dialog, giving access to its profiles and its
    // preview. It is meant for the widget a dialog handler receives, not for the wizard's sheet.
    static CMotionDefineProfile& Dialog(QWidget* d)
    {
        auto* dialog = dynamic_cast<CMotionDefineProfile*>(CWnd::FromWidget(d));
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Replaces the whole text as a user would: select all, delete, type, then Tab. The Tab
    // matters, because an edit of the profile dialog is checked when it loses the focus. A bad
    // value can therefore raise a message box inside this call, and its answer must be queued
    // beforehand.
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
    static std::string TextIn(QWidget* root, int id)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        // A missing edit gives a text of its own, so that a failed comparison tells it apart from
        // an edit that is there but empty.
        return edit ? edit->text().toStdString() : std::string("<none>");
    }
    // Selects an entry with the keyboard: Home goes to entry 0, then one Down for each step, so
    // index 1 takes a single Down. Moving by keys lets the page react as it does for a user.
    static void Choose(QWidget* root, int id, int index)
    {
        auto* combo = Child<QComboBox>(root, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        // Fails when the list is shorter than expected or an entry was skipped, since the Downs
        // then end on another index.
        ASSERT_EQ(combo->currentIndex(), index) << id;
    }
    // Clicks a button of the dialog that asks a question first, answered with the answer.
    void ClickAnswering(QWidget* root, int id, int answer)
    {
        // The answer must be waiting before the click, because the question box is answered while
        // Click is still running. The queue should be empty on entry: an older answer left in it
        // would still be there afterwards and fail the check below.
        m_answers.push_back(answer);
        m_boxes.clear();
        Click(root, id);
        // A box takes its answer out of the queue, so an answer still there means that no question
        // came up. The leftover is then cleared, or it would reply to some later box.
        EXPECT_TRUE(m_answers.empty()) << "the question was not asked";
        m_answers.clear();
        for (const shelltest::Box& box : m_boxes)
            EXPECT_NE(box.type & MB_YESNO, 0u) << "not a question: " << box.text.GetString();
    }
    // A new profile with its steps, the steps added with New Step.
    void AddProfile(QWidget* d, std::initializer_list<Step> steps)
    {
        // The button that goes to the next profile offers a new one when there is none after the
        // current one, and Yes creates it. The new profile already has its first step, so the loop
        // asks for a new step only from the second entry on. Three entries thus take one profile
        // question and two step questions.
        ClickAnswering(d, Profiles::IDC_NEXT_PROFILE, IDYES);
        bool first = true;
        for (const Step& s : steps)
        {
            if (!first)
                ClickAnswering(d, Profiles::IDC_NEW_STEP, IDYES);
            first = false;
            TypeIn(d, Profiles::IDC_SPEED, s.speed);
            TypeIn(d, Profiles::IDC_POSITION, s.distance);
        }
    }
    // The names of the two program units that belong to a configuration, copied into strings of
    // their own. A test can keep them past a deletion and then check that the units are gone.
    static std::vector<std::string> Units(const EX_PTOWizardConfiguration& c)
    {
        return {c.m_strControlName.GetString(), c.m_strRunName.GetString()};
    }
    // The outputs that hold a configuration (the executive reads them by generator).
    int PulseOutputs()
    {
        // Both generators are asked each time, 0 for Q0.0 and 1 for Q0.1, so the result lies
        // between 0 and 2 and also shows a configuration that was left behind on the other output
        // after a move.
        int count = 0;
        for (int generator = 0; generator < 2; ++generator)
            count += Stored(generator).IsExistingConfig() ? 1 : 0;
        return count;
    }
    // Reads a configuration back from the executive instead of from the wizard, so it shows what
    // Finish really stored. The call is expected to return 0 for an output without a configuration
    // too; IsExistingConfig tells the two cases apart.
    EX_PTOWizardConfiguration Stored(int generator)
    {
        EX_PTOWizardConfiguration c;
        EXPECT_EQ(WIZ_GetMotionPTOConfigAt(&c, static_cast<ePULSE_GENERATOR>(generator)), 0);
        return c;
    }
    // The tests compare this count before and after a run rather than with a fixed number, so they
    // do not depend on how many subroutines a new project starts with.
    static unsigned short Subroutines()
    {
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(1004, count), 0);
        return count;
    }
    // The walk of a new pulse train output on Q0.0 from its first page to the ramp times.
    void WalkToRamps(QWidget* dialog)
    {
        // Expects an output without a configuration: on a configured one, Next leads to page 415
        // instead of 405. The walk stops on page 409 with the ramp times typed. The next click on
        // Next opens the profile dialog, so the caller must queue a handler for it first.
        ASSERT_EQ(ActiveTemplate(dialog), 404u) << "the introduction is skipped";
        auto* outputs = Child<QComboBox>(ActivePage(dialog), Output::IDC_OUTPUT);
        ASSERT_EQ(outputs->count(), 2);
        EXPECT_EQ(outputs->itemText(0).toStdString(), "Q0.0");
        EXPECT_EQ(outputs->itemText(1).toStdString(), "Q0.1");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 405u);
        EXPECT_TRUE(Enabled(dialog, Mode::IDC_TYPE)) << "a new configuration chooses PTO or PWM";
        // The counter offered depends on the output: HSC0 for Q0.0 here, HSC3 for Q0.1 in the PWM
        // test.
        EXPECT_EQ(Child<QAbstractButton>(ActivePage(dialog), Mode::IDC_USE_HSC)->text().toStdString(),
                  "Count the pulses with HSC0:");
        // isHidden asks about the control's own state, whereas isVisible would also be false if a
        // parent were not shown.
        EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), Mode::IDC_TIME_BASE)->isHidden());
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 406u);
        // The pulse outputs run at 100000 pulses per second at most.
        Type(dialog, Speeds::IDC_MAX, "150000");
        EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "100000");
        // These two values set the range for the profile speeds, 1000 to 20000. The steps of
        // QueueThreeProfiles stay within it, with 3000 to 16000 in most profiles and 2000 as the
        // lowest, so none of them is refused.
        Type(dialog, Speeds::IDC_MAX, "20000");
        Type(dialog, Speeds::IDC_START, "1000");
        EXPECT_EQ(Text(dialog, Speeds::IDC_MIN), "1000") << "the lowest profile speed is the start speed";
        EXPECT_EQ(Child<QLabel>(ActivePage(dialog), Speeds::IDC_MAX_UNITS)->text().toStdString(), "pulses/s");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 409u);
        // Both ends of the ramp range are tried: 5 is raised to 20 and 40000 is lowered to 32000.
        // The value is corrected in the edit itself without a message, and 500 and 400 are then
        // accepted as typed.
        Type(dialog, Ramps::IDC_ACCEL, "5");
        EXPECT_EQ(Text(dialog, Ramps::IDC_ACCEL), "20");
        Type(dialog, Ramps::IDC_ACCEL, "40000");
        EXPECT_EQ(Text(dialog, Ramps::IDC_ACCEL), "32000");
        Type(dialog, Ramps::IDC_ACCEL, "500");
        Type(dialog, Ramps::IDC_DECEL, "400");
        EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), Ramps::IDC_CALCULATE)->isVisible())
            << "the ramp constants are shown only with the diagnostic switch";
    }
    // The profile dialog's part of a new configuration: three profiles of three, two and four
    // steps.
    void QueueThreeProfiles()
    {
        // Only queues the work; nothing runs until the dialog opens. Call it right before the Next
        // that leaves the ramp page. The step counts 3, 2 and 4 differ on purpose of the checks,
        // so that a test can tell by them which profile stands at which index.
        m_dialogs.push_back(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                EXPECT_FALSE(Child<QWidget>(d, Profiles::IDC_SPEED)->isEnabled())
                    << "without profiles nothing is edited";
                EXPECT_TRUE(Child<QWidget>(d, Profiles::IDC_NEXT_PROFILE)->isEnabled());
                AddProfile(d, {{"5000", "4000"}, {"12000", "20000"}, {"3000", "6000"}});
                // The total adds up the distances of the current profile alone: 4000 + 20000 +
                // 6000 = 30000. For the next profile it starts again, 10000 + 3000 = 13000.
                EXPECT_EQ(TextIn(d, Profiles::IDC_TOTAL), "30000");
                EXPECT_EQ(TextIn(d, Profiles::IDC_NAME), "Profile0_0");
                AddProfile(d, {{"8000", "10000"}, {"2000", "3000"}});
                EXPECT_EQ(TextIn(d, Profiles::IDC_TOTAL), "13000");
                AddProfile(d, {{"4000", "5000"}, {"9000", "15000"}, {"16000", "30000"}, {"6000", "8000"}});
                // Only the last profile gets a name of its own. The tests look for it at index 2,
                // which shows that the name and the order both survive the way into the
                // configuration.
                TypeIn(d, Profiles::IDC_NAME, "Move_Fast");
                EXPECT_EQ(Dialog(d).GetProfileCount(), 3);
                // The dialog is closed by this click while the handler is still running, so the
                // visibility check comes before the handler returns its result.
                Click(d, Profiles::IDC_SAVE);
                EXPECT_FALSE(d->isVisible()) << "Save ends the dialog";
                return IDOK;
            });
    }
};

// A pulse train output on Q0.0 with three profiles: the pages in their order, the clamps of the
// speeds and times, the profiles as typed, the subroutines and symbols the encoder writes, and
// Compile All without errors.
TEST_F(PulseWizard, APulseTrainWithThreeProfilesCompiles)
{
    Start();
    // Taken before the wizard runs, as the reference for the growth checked at the end.
    const unsigned short before = Subroutines();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      // Next returns only after the dialog has been dealt with, so an empty queue
                      // here proves that it opened. Without this check, a dialog that never came
                      // would show up only as a puzzling profile count.
                      EXPECT_TRUE(m_dialogs.empty()) << "the profile dialog did not open";
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      // The sheet's own configuration is checked before Finish and the stored one
                      // after it. A failure here points at the dialog handing over its profiles, a
                      // failure below at the storing.
                      ASSERT_EQ(Sheet(dialog).m_Config.GetNumProfiles(), 3);
                      EXPECT_STREQ(Sheet(dialog).m_Config.GetProfile(2).GetSymbolicName().GetString(), "Move_Fast");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      EXPECT_GE(Child<QListWidget>(ActivePage(dialog), CWizardCompletionPage::IDC_COMPONENTS)->count(),
                                2);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(PulseOutputs(), 1);
    // Read after the wizard has closed, so the values below have made the whole way from the typed
    // text into the store and back.
    const EX_PTOWizardConfiguration c = Stored(0);
    EXPECT_TRUE(c.IsExistingConfig());
    EXPECT_EQ(c.GetPulseConfigType(), ePULSE_CONFIG_PTO);
    EXPECT_EQ(c.GetStartSpeedPulses(), 1000u);
    EXPECT_EQ(c.GetMaxSpeedPulses(), 20000u);
    EXPECT_EQ(c.GetAccelTime(), 500);
    EXPECT_EQ(c.GetDecelTime(), 400);
    ASSERT_EQ(c.GetNumProfiles(), 3);
    EXPECT_EQ(c.GetProfile(0).GetNumSteps(), 3);
    EXPECT_EQ(c.GetProfile(1).GetNumSteps(), 2);
    EXPECT_EQ(c.GetProfile(2).GetNumSteps(), 4);
    // Profiles and steps count from 0. Profile 1, step 0 was typed as 8000 and 10000, and profile
    // 2, step 2 as 16000 and 30000, so one distance and one speed are checked away from the first
    // profile.
    EXPECT_EQ(c.GetProfile(1).GetStep(0).m_lTargetPosPulses, 10000);
    EXPECT_EQ(c.GetProfile(2).GetStep(2).m_dwEndingSpeedPulses, 16000u);
    EXPECT_STREQ(c.GetProfile(2).GetSymbolicName().GetString(), "Move_Fast");
    for (const std::string& unit : Units(c))
        EXPECT_TRUE(UnitExists(unit.c_str())) << unit;
    EXPECT_GT(Subroutines(), before);
    ExpectCompilesClean();
}

// The user's data at VB0-VB9: the memory page suggests VB10 and keeps it when the user goes
// Back and Next again, by mouse and by keyboard, and keeps an address the user typed; Finish
// stores the block there and Compile All finds nothing wrong.
TEST_F(PulseWizard, TheMemoryPageKeepsItsAddressAcrossVisits)
{
    Start();
    // The data page that receives the user's bytes. This must happen before the wizard runs,
    // because the suggested address depends on what is already occupied.
    const Pd_ID page(5000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    // Ten values of one byte each from VB0 on fill offsets 0 to 9, which makes 10 the first free
    // one. The end line and column are only received, not used.
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\r\n"), 0);
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB10");
                      // Each Next from the ramp page opens the profile dialog again, so each pass
                      // needs a fresh handler. This one saves without changing anything, which
                      // keeps the block's size the same between the visits to the memory page.
                      const auto reopenProfiles = [this]
                      {
                          m_dialogs.push_back(
                              [this](QWidget* d)
                              {
                                  ShowAndActivate(d);
                                  Click(d, Profiles::IDC_SAVE);
                                  return IDOK;
                              });
                      };
                      // Back and Next with the mouse.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 409u);
                      reopenProfiles();
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB10")
                          << "the suggestion is kept after Back and Next";
                      // Back and Next from the keyboard (the focused button and the space bar),
                      // with an address the user typed.
                      Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS, "VB200");
                      // Space presses the button that has the focus, so the focus has to be set
                      // first. The ASSERT is allowed here because the lambda returns nothing; it
                      // ends only this press.
                      const auto press = [dialog](int id)
                      {
                          auto* button = Child<QAbstractButton>(dialog, id);
                          ASSERT_NE(button, nullptr) << id;
                          button->setFocus();
                          QTest::keyClick(button, Qt::Key_Space);
                      };
                      press(ID_WIZBACK);
                      ASSERT_EQ(ActiveTemplate(dialog), 409u);
                      reopenProfiles();
                      press(ID_WIZNEXT);
                      EXPECT_TRUE(m_dialogs.empty()) << "the profile dialog did not open";
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB200")
                          << "the typed address is kept";
                      // Goes back to the address directly behind the user's bytes, the tightest
                      // place that does not overlap them. The final compile thus also covers the
                      // neighbouring data.
                      Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS, "VB10");
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB10");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      // The offset is the number in the address, so VB10 becomes 10. It is checked
                      // in the sheet before Finish and once more in the store afterwards.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetStartingAddressOffset(), 10u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(PulseOutputs(), 1);
    EXPECT_EQ(Stored(0).GetStartingAddressOffset(), 10u);
    ExpectCompilesClean();
}

// Running the wizard again on the output shows the stored values and edits them in place:
// one configuration, the same subroutines; Delete removes what the wizard made.
TEST_F(PulseWizard, EditInPlaceThenDelete)
{
    Start();
    const unsigned short before = Subroutines();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      // The first Next runs the queued profile dialog and ends on page 500, the
                      // second leads to the completion page.
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    const unsigned short made = Subroutines();
    // A copy of the configuration as first stored. It serves twice: to compare address and unit
    // names after the edit, and to know the unit names after the deletion.
    const EX_PTOWizardConfiguration first = Stored(0);
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      // Output 0 is preselected and now has a configuration, so this Next leads to
                      // page 415 and not to the mode page.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u) << "an existing output opens on its own page";
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 405u);
                      EXPECT_FALSE(Enabled(dialog, Mode::IDC_TYPE)) << "PTO or PWM is fixed";
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "20000");
                      EXPECT_EQ(Text(dialog, Speeds::IDC_START), "1000");
                      // Changes one value on the pages and, below, one in the dialog. Both must
                      // arrive in the store, while the number of profiles and steps stays as it
                      // was.
                      Type(dialog, Speeds::IDC_MAX, "25000");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, Ramps::IDC_ACCEL), "500");
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_EQ(Dialog(d).GetProfileCount(), 3);
                              // On opening, the dialog shows the first step of the first profile,
                              // typed as 5000 and 4000 in the first run. The new speed 6000
                              // therefore lands in profile 0, step 0.
                              EXPECT_EQ(TextIn(d, Profiles::IDC_SPEED), "5000");
                              EXPECT_EQ(TextIn(d, Profiles::IDC_POSITION), "4000");
                              TypeIn(d, Profiles::IDC_SPEED, "6000");
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(PulseOutputs(), 1);
    const EX_PTOWizardConfiguration edited = Stored(0);
    EXPECT_EQ(edited.GetMaxSpeedPulses(), 25000u);
    EXPECT_EQ(edited.GetProfile(0).GetStep(0).m_dwEndingSpeedPulses, 6000u);
    EXPECT_EQ(edited.GetStartingAddressOffset(), first.GetStartingAddressOffset()) << "the same block";
    // Equal counts alone could hide one unit removed and another added under a new name, so the
    // unit names are compared as well.
    EXPECT_EQ(Subroutines(), made) << "the same subroutines, written again";
    EXPECT_EQ(Units(edited), Units(first));
    ExpectCompilesClean();

    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u);
                      // Delete is followed by Finish on the same page, without going through the
                      // others. The checks on the store come after the wizard has closed.
                      Click(ActivePage(dialog), Existing::IDC_DELETE);
                      EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isVisible());
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(PulseOutputs(), 0);
    // Back to the count from before the first run, so the deletion leaves none of the added
    // subroutines behind.
    EXPECT_EQ(Subroutines(), before);
    for (const std::string& unit : Units(first))
        EXPECT_FALSE(UnitExists(unit.c_str())) << unit;
    ExpectCompilesClean();
}

// Only the profiles changed from the existing-configuration page, then Finish.
TEST_F(PulseWizard, TheProfilesAloneAreEdited)
{
    Start();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u);
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // No answer is queued, because a second profile exists and the
                              // button simply moves on to it. The question comes up only when
                              // there is no next profile.
                              Click(d, Profiles::IDC_NEXT_PROFILE);
                              // Deletes the profile at index 1. The step counts 3, 2, 4 become 3,
                              // 4, so index 1 then holds the profile with four steps.
                              ClickAnswering(d, Profiles::IDC_DELETE_PROFILE, IDYES);
                              EXPECT_EQ(Dialog(d).GetProfileCount(), 2);
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      // The handler has to be queued before this click, which opens the profile
                      // dialog straight from page 415. Finish is then offered there, so the speeds
                      // and ramps are not visited again.
                      Click(ActivePage(dialog), Existing::IDC_PROFILES);
                      EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isVisible());
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    const EX_PTOWizardConfiguration c = Stored(0);
    ASSERT_EQ(c.GetNumProfiles(), 2);
    EXPECT_EQ(c.GetProfile(1).GetNumSteps(), 4) << "the second profile was the one deleted";
    ExpectCompilesClean();
}

// Moving the configuration to Q0.1 while Q0.1 has none; a move onto a configured output is
// refused.
TEST_F(PulseWizard, MoveToTheOtherOutput)
{
    Start();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u);
                      QWidget* page = ActivePage(dialog);
                      // Choosing the move disables Delete, so the two cannot be asked for
                      // together. The list for the new output is used only after this click.
                      Click(page, Existing::IDC_MOVE);
                      EXPECT_FALSE(Child<QWidget>(page, Existing::IDC_DELETE)->isEnabled());
                      Choose(page, Existing::IDC_NEW_OUTPUT, 1);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 405u);
                      Next(dialog);
                      // The walk goes from 405 directly to 523. Speeds, ramps, profiles and memory
                      // are not asked again, so no dialog handler is queued for this run.
                      ASSERT_EQ(ActiveTemplate(dialog), 523u) << "a move goes to the end";
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(PulseOutputs(), 1);
    // Checking both generators tells a move from a copy: the old output must be empty and the new
    // one must hold all three profiles.
    EXPECT_FALSE(Stored(0).IsExistingConfig());
    const EX_PTOWizardConfiguration moved = Stored(1);
    EXPECT_TRUE(moved.IsExistingConfig());
    EXPECT_EQ(moved.GetNumProfiles(), 3);
    ExpectCompilesClean();

    // Q0.0 configured again; moving Q0.1 there is refused.
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      // The walk for a new output works here only because the move has freed Q0.0.
                      // One profile with one step is enough to occupy it again.
                      WalkToRamps(dialog);
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              AddProfile(d, {{"5000", "4000"}});
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      // Starts from the moved configuration on Q0.1 and aims at entry 0, Q0.0,
                      // which is occupied by now.
                      Choose(ActivePage(dialog), Output::IDC_OUTPUT, 1);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u);
                      QWidget* page = ActivePage(dialog);
                      Click(page, Existing::IDC_MOVE);
                      Choose(page, Existing::IDC_NEW_OUTPUT, 0);
                      // Collects the texts of the boxes that appear while Next runs. Exactly one
                      // is expected, and the wizard must still stand on page 415 afterwards, so
                      // the refusal does not lose the user's place.
                      const auto boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(boxes.size(), 1u);
                      EXPECT_EQ(boxes[0], TextOf(14137));
                      EXPECT_EQ(ActiveTemplate(dialog), 415u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // Both configurations are still there after the refused move and the Cancel.
    EXPECT_EQ(PulseOutputs(), 2);
}

// A pulse width modulated output on Q0.1: the time base instead of the counter, and on a
// controller that has PWM the pulse mode page goes straight to the end.
TEST_F(PulseWizard, APwmOutputGoesStraightToTheEnd)
{
    Start();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      Choose(ActivePage(dialog), Output::IDC_OUTPUT, 1);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 405u);
                      EXPECT_EQ(Child<QAbstractButton>(ActivePage(dialog), Mode::IDC_USE_HSC)->text().toStdString(),
                                "Count the pulses with HSC3:");
                      // Entry 1 is PWM. The choice swaps the controls of the page: the time base
                      // appears and the counter disappears, the reverse of what WalkToRamps finds
                      // for a pulse train.
                      Choose(ActivePage(dialog), Mode::IDC_TYPE, 1);
                      EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), Mode::IDC_TIME_BASE)->isHidden());
                      EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), Mode::IDC_USE_HSC)->isHidden());
                      // The position in the list is not the code: the second entry, index 1, is
                      // stored as eTIME_BASE_0, as checked below.
                      Choose(ActivePage(dialog), Mode::IDC_TIME_BASE, 1);
                      Next(dialog);
                      // PWM needs no speeds, ramps or profiles, so the completion page follows at
                      // once and no profile dialog handler is queued.
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    const EX_PTOWizardConfiguration c = Stored(1);
    ASSERT_TRUE(c.IsExistingConfig());
    EXPECT_EQ(c.GetPulseConfigType(), ePULSE_CONFIG_PWM);
    EXPECT_EQ(c.GetTimeBase(), eTIME_BASE_0) << "the second entry is the time base of code 0";
    EXPECT_FALSE(Stored(0).IsExistingConfig());
    ExpectCompilesClean();
}

// Started from a configuration's profiles node, the wizard opens on the existing configuration
// with the profile dialog on top.
TEST_F(PulseWizard, TheProfilesNodeOpensTheProfileDialog)
{
    Start();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // Set by the first handler through a reference, so it has to live until RunWizard returns. It
    // shows that the first dialog served was the profile dialog and not the wizard's sheet.
    bool shown = false;
    // The order of the two handlers is part of the test: the profile dialog lies on top of the
    // wizard and is served first, the sheet only after it has closed. Swapping them would hand
    // each dialog to the wrong handler.
    m_dialogs.push_back(
        [&, this](QWidget* d)
        {
            ShowAndActivate(d);
            shown = dynamic_cast<CMotionDefineProfile*>(CWnd::FromWidget(d)) != nullptr;
            EXPECT_TRUE(shown) << "the profile dialog comes first";
            if (shown)
            {
                EXPECT_EQ(Dialog(d).GetProfileCount(), 3);
            }
            // Yes is queued in case Cancel asks. Unlike ClickAnswering, this does not require the
            // question, and an unused answer is dropped so that it cannot reach a later box.
            m_answers.push_back(IDYES);
            Click(d, Profiles::IDC_CANCEL);
            m_answers.clear();
            return IDCANCEL;
        });
    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            EXPECT_EQ(ActiveTemplate(dialog), 415u);
            EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isEnabled()) << "Finish is offered";
            Cancel(dialog);
            return IDCANCEL;
        });
    // Started through the frame's tools rather than through Run, because this start brings up two
    // dialogs and the test serves both itself. Both handlers must be in the queue before the call,
    // and both must be used up when it returns.
    Frame().Tools().RunWizard(kPulseWizard, 0, 383);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(shown);
}

// Bad input is refused where it is typed, with its message, and the user stays.
TEST_F(PulseWizard, BadSpeedsAndStepsAreRefused)
{
    Start();
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 406u);
                      // A maximum below the start speed is raised to it: the pulse outputs'
                      // lowest profile speed is the start speed.
                      Type(dialog, Speeds::IDC_START, "9000");
                      Type(dialog, Speeds::IDC_MAX, "3000");
                      EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "9000");
                      EXPECT_EQ(Text(dialog, Speeds::IDC_MIN), "9000");
                      Type(dialog, Speeds::IDC_MAX, "20000");
                      Type(dialog, Speeds::IDC_START, "1000");
                      Next(dialog);
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // The steps run in a lambda of their own, called at once, because
                              // ASSERT can only leave a function without a result and the handler
                              // must return one. If a check fails, the rest is skipped and the
                              // handler still returns IDCANCEL.
                              [&]
                              {
                                  ClickAnswering(d, Profiles::IDC_NEXT_PROFILE, IDYES);
                                  // Each case has one bad value beside a good one. Against the
                                  // range 1000 to 20000, speed 500 is too low and 30000 too high,
                                  // with the same message for both. Distance 0 and a distance that
                                  // is no number each have their own.
                                  struct Case
                                  {
                                      const char* speed;
                                      const char* distance;
                                      UINT message;
                                  } cases[] = {{"500", "1000", 14227},   // below the start speed
                                               {"30000", "1000", 14227}, // above the maximum
                                               {"5000", "0", 14228},     // a relative step that does not move
                                               {"5000", "abc", 14593}};
                                  for (const Case& c : cases)
                                  {
                                      SCOPED_TRACE(c.speed);
                                      TypeIn(d, Profiles::IDC_SPEED, c.speed);
                                      // Moving the focus on checks the edits, so a box may already
                                      // come up while the distance is typed. Whether it does
                                      // differs from case to case, so the answer is dropped if it
                                      // was not needed.
                                      m_answers.push_back(IDOK);
                                      TypeIn(d, Profiles::IDC_POSITION, c.distance);
                                      m_answers.clear();
                                      // Forgets the boxes from typing, so that the first one
                                      // recorded below belongs to the click on New Step.
                                      m_boxes.clear();
                                      // The click takes the focus from the edit too, which checks it.
                                      m_answers.assign(3, IDOK);
                                      Click(d, Profiles::IDC_NEW_STEP);
                                      m_answers.clear();
                                      ASSERT_FALSE(m_boxes.empty());
                                      // Only the first box is compared, as one click may raise
                                      // more than one; three answers are waiting for them. The
                                      // expected text is loaded from the resources, so the test
                                      // does not depend on its wording.
                                      EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(c.message).GetString());
                                      EXPECT_EQ(Dialog(d).GetProfile(0).GetNumSteps(), 1) << "no step was added";
                                  }
                                  // A second step against the first one's direction (the edit that
                                  // held no number first takes one).
                                  m_answers.assign(2, IDOK);
                                  TypeIn(d, Profiles::IDC_POSITION, "1000");
                                  m_answers.clear();
                                  TypeIn(d, Profiles::IDC_SPEED, "5000");
                                  TypeIn(d, Profiles::IDC_POSITION, "1000");
                                  // The first step is valid now, 5000 and 1000, so the dialog asks
                                  // its usual question and adds the second step.
                                  ClickAnswering(d, Profiles::IDC_NEW_STEP, IDYES);
                                  TypeIn(d, Profiles::IDC_SPEED, "8000");
                                  // A distance of -1000 is a proper number and passes on its own.
                                  // It is wrong only beside the first step's +1000, and that
                                  // comparison is made for the whole profile on Save.
                                  TypeIn(d, Profiles::IDC_POSITION, "-1000");
                                  m_boxes.clear();
                                  m_answers.push_back(IDOK);
                                  Click(d, Profiles::IDC_SAVE);
                                  m_answers.clear();
                                  ASSERT_EQ(m_boxes.size(), 1u);
                                  EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(14229).GetString());
                                  // A refused Save must keep the dialog open, so that the user can
                                  // correct the step.
                                  EXPECT_TRUE(d->isVisible());
                                  // Cancel asks, and drops the profile.
                                  m_answers.push_back(IDYES);
                                  Click(d, Profiles::IDC_CANCEL);
                                  m_answers.clear();
                              }();
                              return IDCANCEL;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u) << "Cancel in the dialog goes on to the table";
                      // No profile reaches the configuration, although the dialog held one with
                      // two steps when it was cancelled.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetNumProfiles(), 0);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(PulseOutputs(), 0);
}

// Cancel on every page of a new configuration and of an existing one leaves the project as it
// was, byte for byte.
TEST_F(PulseWizard, CancelLeavesNoTrace)
{
    Start();
    // Taken once, before the first pass. Each pass is compared with the same bytes, so anything a
    // cancelled run leaves behind would show in its own pass and in the later ones.
    const std::string empty = CompiledProjectBytes();
    // The number is how often Next is clicked before Cancel. Values 0 to 4 end on pages 404, 405,
    // 406, 409 and 500.
    for (int page = 0; page < 5; ++page)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(Run(kPulseWizard,
                      [&, this](QWidget* dialog)
                      {
                          for (int i = 0; i < page; ++i)
                          {
                              // Only the Next from the ramp page opens the profile dialog, so a
                              // handler is queued only there. Here that happens in the last pass
                              // alone, when i is 3; a handler queued earlier would be left over.
                              if (ActiveTemplate(dialog) == 409u)
                                  m_dialogs.push_back(
                                      [this](QWidget* d)
                                      {
                                          ShowAndActivate(d);
                                          AddProfile(d, {{"20000", "40000"}});
                                          Click(d, Profiles::IDC_SAVE);
                                          return IDOK;
                                      });
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(SavedBytes(), empty);
    }
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // A new reference that contains the finished configuration. The edits made below must leave it
    // unchanged when the wizard is cancelled.
    const std::string stored = CompiledProjectBytes();
    // One pass more than above, because page 415 comes between 404 and 405. The ramp page is
    // therefore left when i is 4, in the last pass.
    for (int page = 0; page < 6; ++page)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(Run(kPulseWizard,
                      [&, this](QWidget* dialog)
                      {
                          for (int i = 0; i < page; ++i)
                          {
                              if (ActiveTemplate(dialog) == 409u)
                                  m_dialogs.push_back(
                                      [this](QWidget* d)
                                      {
                                          ShowAndActivate(d);
                                          // A real change to a stored profile, from 5000 to 7000,
                                          // saved in the dialog. Without it, the comparison would
                                          // not show that Cancel also drops what the dialog has
                                          // already handed over.
                                          TypeIn(d, Profiles::IDC_SPEED, "7000");
                                          Click(d, Profiles::IDC_SAVE);
                                          return IDOK;
                                      });
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(SavedBytes(), stored);
    }
}

// The pages at their size, the profile dialog and its graph for two profiles.
TEST_F(PulseWizard, PagesAndGraphPictures)
{
    Start();
    // Collects the names of the pictures that differ, so that one difference does not stop the
    // others from being compared. The check for an empty list comes after the wizard has closed.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kPulseWizard,
                  [&, this](QWidget* dialog)
                  {
                      Shoot(dialog, "pulse-page-404", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 851)) << 404;
                      Next(dialog);
                      Shoot(dialog, "pulse-page-405", failures);
                      // The pulse mode's diagram follows the mode: one at a time.
                      EXPECT_TRUE(headerpicture::PageShows(dialog, Mode::IDC_PTO_PICTURE, 852)) << 405;
                      // Each state is checked from both sides, the right diagram shown and the
                      // other one not, and the mode is switched there and back. A page that only
                      // ever added pictures would fail here.
                      EXPECT_FALSE(headerpicture::PageShows(dialog, Mode::IDC_PWM_PICTURE, 853)) << 405;
                      Choose(ActivePage(dialog), Mode::IDC_TYPE, 1);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, Mode::IDC_PWM_PICTURE, 853)) << "405 PWM";
                      EXPECT_FALSE(headerpicture::PageShows(dialog, Mode::IDC_PTO_PICTURE, 852)) << "405 PWM";
                      Shoot(dialog, "pulse-page-405-pwm", failures);
                      Choose(ActivePage(dialog), Mode::IDC_TYPE, 0);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, Mode::IDC_PTO_PICTURE, 852)) << "405 PTO again";
                      Next(dialog);
                      Type(dialog, Speeds::IDC_MAX, "20000");
                      Type(dialog, Speeds::IDC_START, "1000");
                      Shoot(dialog, "pulse-page-406", failures);
                      Next(dialog);
                      Type(dialog, Ramps::IDC_ACCEL, "500");
                      Type(dialog, Ramps::IDC_DECEL, "400");
                      Shoot(dialog, "pulse-page-409", failures);
                      m_dialogs.push_back(
                          [&, this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // The picture is compared with a stored one, so the dialog needs a
                              // fixed size. The pending events are then processed to let the
                              // layout and the graph settle before the grab.
                              d->resize(600, 560);
                              QApplication::processEvents();
                              if (!sheetstest::MatchesGolden(d->grab().toImage(), "pulse-profiles-empty"))
                                  failures.push_back("pulse-profiles-empty");
                              AddProfile(d, {{"5000", "4000"}, {"12000", "20000"}, {"3000", "6000"}});
                              AddProfile(d, {{"8000", "10000"}, {"2000", "3000"}});
                              // Profile 0 with its second step in green, profile 1 with its first.
                              Click(d, Profiles::IDC_PREVIOUS_PROFILE);
                              // No question comes here, because profile 0 already has a second
                              // step: the button moves to it. The highlighted step in the preview
                              // is then index 1.
                              Click(d, Profiles::IDC_NEW_STEP);
                              EXPECT_EQ(Dialog(d).Preview().GetHighlightStep(), 1);
                              QApplication::processEvents();
                              if (!sheetstest::MatchesGolden(d->grab().toImage(), "pulse-profiles-graph-0"))
                                  failures.push_back("pulse-profiles-graph-0");
                              // Moves on to the existing profile 1, again without a question, and
                              // the graph is redrawn for its two steps.
                              Click(d, Profiles::IDC_NEXT_PROFILE);
                              QApplication::processEvents();
                              if (!sheetstest::MatchesGolden(d->grab().toImage(), "pulse-profiles-graph-1"))
                                  failures.push_back("pulse-profiles-graph-1");
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      Shoot(dialog, "pulse-page-500", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 851)) << 500;
                      Next(dialog);
                      Shoot(dialog, "pulse-page-523", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ, the first "
                                  << (failures.empty() ? "" : failures[0]);
}

// The introduction (the Tools menu's wizard) and the page of an existing configuration.
TEST_F(PulseWizard, IntroductionAndExistingPictures)
{
    Start();
    std::vector<std::string> failures;
    EXPECT_EQ(Run(7001,
                  [&, this](QWidget* dialog)
                  {
                      // The position module's wizard opens on its module position; Back
                      // leads to the choice of the kind.
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      // The button is clicked on the sheet itself. Page 403 lies before the page
                      // this wizard opens on, so only Back reaches it.
                      Click(dialog, ID_WIZBACK);
                      ASSERT_EQ(ActiveTemplate(dialog), 403u);
                      EXPECT_TRUE(Checked(dialog, CMotionWizInit::IDC_MODULE));
                      EXPECT_TRUE(Enabled(dialog, CMotionWizInit::IDC_MODULE));
                      // The kind's picture follows the choice: one at a time.
                      EXPECT_TRUE(headerpicture::PageShows(dialog, CMotionWizInit::IDC_MODULE_PICTURE, 422));
                      EXPECT_FALSE(headerpicture::PageShows(dialog, CMotionWizInit::IDC_PTO_PICTURE, 423));
                      Shoot(dialog, "module-page-403", failures);
                      // The choice decides where Next leads: with the pulse outputs chosen, the
                      // walk enters page 404, the first page of the other wizard.
                      Click(ActivePage(dialog), CMotionWizInit::IDC_PTO);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, CMotionWizInit::IDC_PTO_PICTURE, 423));
                      EXPECT_FALSE(headerpicture::PageShows(dialog, CMotionWizInit::IDC_MODULE_PICTURE, 422));
                      Shoot(dialog, "pulse-page-403", failures);
                      Next(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 404u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // Page 415 appears only for an output that has a configuration, so one is made and finished
    // before its picture can be taken.
    EXPECT_EQ(Run(kPulseWizard,
                  [this](QWidget* dialog)
                  {
                      WalkToRamps(dialog);
                      QueueThreeProfiles();
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kPulseWizard,
                  [&, this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 415u);
                      Shoot(dialog, "pulse-page-415", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ, the first "
                                  << (failures.empty() ? "" : failures[0]);
}

// The graph draws what the model gives: the levels from the speeds over the top speed, the
// widths from the distances over the span, ramps of 5 pixels up per pixel across.
TEST(MotionPreview, TheLinesFollowTheProfile)
{
    using L = MotionPreviewLine;
    // Builds a relative profile from pairs of speed and distance. A new profile already has one
    // step, as the absolute case below uses when it writes to step 0 directly, so the steps are
    // removed first or each list would be one step too long.
    auto relative = [](std::initializer_list<std::pair<DWORD, LONG>> steps)
    {
        MotionProfile p(MOTION_PROFILE_RELATIVE);
        p.RemoveAllSteps();
        for (const auto& [speed, distance] : steps)
        {
            MotionStep s;
            s.m_dwEndingSpeedPulses = speed;
            s.m_lTargetPosPulses = distance;
            p.AddStep(s);
        }
        return p;
    };
    // Both lines belong to a drawing area of 400 by 240. Speed 0 lies at y 220 and the top speed
    // at y 20, 200 pixels apart, and the steps share the 360 pixels from x 20 to x 380.
    const L base{10, 220, 390, 220, L::Black, false};
    const L axis{20, 10, 20, 230, L::Black, false};
    // Two steps: a ramp to 8000 and its run, a ramp down to 2000, its run and the stop.
    const MotionProfile two = relative({{8000, 10000}, {2000, 3000}});
    // Speed 8000 is the top, 200 pixels up, so its ramp is 200 / 5 = 40 wide. Speed 2000 lies at
    // 220 - 50 = 170, so the ramp down takes 150 / 5 = 30 and the stop 50 / 5 = 10. The first step
    // gets 360 * 10000 / 13000 = 276 pixels, ramp included, and ends at 296; the second gets 83
    // and ends at 379.
    EXPECT_EQ(MotionPreviewLines(&two, 0, 0, 400, 240), (std::vector<L>{base,
                                                                        axis,
                                                                        {20, 220, 60, 20, L::Green, false},
                                                                        {60, 20, 296, 20, L::Green, false},
                                                                        {296, 20, 326, 170, L::Blue, false},
                                                                        {326, 170, 369, 170, L::Blue, false},
                                                                        {369, 170, 379, 220, L::Blue, false}}));
    // The last step highlighted instead.
    const std::vector<L> last = MotionPreviewLines(&two, 0, 1, 400, 240);
    // Base line and axis come first, then two lines for the first step and three for the last, as
    // the stop belongs to it. Index 2 is thus in the first step and index 6 in the second.
    ASSERT_EQ(last.size(), 7u);
    EXPECT_EQ(last[2].pen, L::Blue);
    EXPECT_EQ(last[6].pen, L::Green);
    // One step: the fixed symbol, solid for a relative profile.
    const MotionProfile one = relative({{5000, 4000}});
    // Here the run does not depend on the distance: both ramps are 40 wide and the run fills the
    // space between, from 60 to 340.
    EXPECT_EQ(MotionPreviewLines(&one, 0, 0, 400, 240), (std::vector<L>{base,
                                                                        axis,
                                                                        {20, 220, 60, 20, L::Green, false},
                                                                        {60, 20, 340, 20, L::Green, false},
                                                                        {340, 20, 380, 220, L::Green, false}}));
    // Backwards: the axis on the right, the drawing leftwards.
    const MotionProfile back = relative({{8000, -10000}, {2000, -3000}});
    const std::vector<L> left = MotionPreviewLines(&back, 0, 0, 400, 240);
    ASSERT_GE(left.size(), 3u);
    // Mirrored within the width of 400: x 20 becomes 380 and x 60 becomes 340, while the heights
    // stay the same.
    EXPECT_EQ(left[1], (L{380, 10, 380, 230, L::Black, false}));
    EXPECT_EQ(left[2], (L{380, 220, 340, 20, L::Green, false}));
    // Mixed directions and no profile: the base line alone.
    const MotionProfile mixed = relative({{8000, 1000}, {2000, -3000}});
    // Distances of +1000 and -3000 have no common direction to draw along, so even the axis is
    // left out. A null profile is accepted and gives the same single line.
    EXPECT_EQ(MotionPreviewLines(&mixed, 0, 0, 400, 240), std::vector<L>{base});
    EXPECT_EQ(MotionPreviewLines(nullptr, 0, 0, 400, 240), std::vector<L>{base});
    // An absolute profile whose two steps end at the same position: the first step only, dotted.
    MotionProfile same(MOTION_PROFILE_ABSOLUTE);
    // The constructor has already provided step 0, so only the second step is added. Both end at
    // 1000, which leaves no distance between them.
    same.GetStep(0).m_lTargetPosPulses = 1000;
    same.GetStep(0).m_dwEndingSpeedPulses = 5000;
    MotionStep again;
    again.m_lTargetPosPulses = 1000;
    again.m_dwEndingSpeedPulses = 3000;
    same.AddStep(again);
    const std::vector<L> dotted = MotionPreviewLines(&same, 0, 0, 400, 240);
    // The base line and two dotted lines, nothing for the second step. The last line ends at x
    // 110, which is 90 pixels from the axis position 20, well short of the right edge.
    ASSERT_EQ(dotted.size(), 3u);
    EXPECT_TRUE(dotted[1].dotted);
    EXPECT_TRUE(dotted[2].dotted);
    EXPECT_EQ(dotted[2].x2, 20 + 90);
}

} // namespace
