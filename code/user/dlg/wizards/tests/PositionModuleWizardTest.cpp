// The position module's wizard as the program runs it: a module at position 0 in engineering
// units with a reference point search and jog walked from the module position to Finish, one
// profile typed in the profile dialog, stored through the executive and compiled; edited in
// place, deleted, refused on bad speeds and command bytes, cancelled from every page without a
// trace; the advanced options and the pages' pictures.
#include "HeaderPicture.h"
#include "InsetPicture.h"

#include <shelltest/WizardWalkFixture.h>

#include <Wizards/MotionWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

// Each Run in these tests gets this id together with a lambda that drives the open sheet. Run
// hands back the code the sheet closed with, so a test expects ID_WIZFINISH after Finish and
// IDCANCEL after Cancel.
constexpr Pd_IDType kModuleWizard = 7001;
using Profiles = CMotionDefineProfile;
using Position = PdWizardModulePositionPage;
using Measure = CMotionModuleMeasurement;
using Speeds = CMotionMotorSpeedConfig;
using Jog = CMotionModuleJog;
using Jolt = CMotionModuleJolt;
using Query = CMotionModuleHomeQuery;
using Seek = CMotionHomeSpeedConfig;
using Home = CMotionModuleHome;
using Code = CMotionModuleCodeGen;

// The helpers drive the wizard through real keys and clicks, and two queues carry what a modal
// window needs. m_dialogs holds a handler for a dialog that the next action opens, and m_answers
// holds the replies to message boxes. Both must be filled before the click or Next that raises the
// window, because control comes back to the test only after that window has closed. Values can be
// read from the live sheet through Sheet while it is open, and from the project through Stored
// after Finish.
class ModuleWizard : public wizardwalk::WizardWalk
{
protected:
    // Hides the base Start and calls it by its full name, since the project must exist before its
    // controller type can be set. The wizard reaches its position page only with a controller that
    // has module positions, so a test of the question for the type calls the base Start directly.
    // An ASSERT here, as in the other helpers, leaves only the helper and not the test that called
    // it.
    void Start()
    {
        wizardwalk::WizardWalk::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }
    // Gives access to the configuration the sheet is working on, before Finish has stored
    // anything. The reference belongs to the open sheet, so it must not be kept after Run returns.
    static CMotionWizardDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CMotionWizardDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // Replaces the text of a field as a user would: select everything, delete it, type, then leave
    // with Tab. The last Tab matters, because a field corrects its value when it is left: 0.004
    // typed into the offset field reads 0.000 afterwards. The search starts at root, so this also
    // works in the profile and option dialogs, which are not pages of the wizard.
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
    // Picks an entry by keyboard, so the page gets the same change notices as from a user.
    static void Choose(QWidget* root, int id, int index)
    {
        auto* combo = Child<QComboBox>(root, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setFocus();
        // Home goes to the first entry, which makes the count of Down keys independent of what was
        // selected before. For index 2 the keys are Home, Down, Down; for index 0 Home alone is
        // enough.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        // Catches a list with fewer entries than index, or a disabled one, where the Down keys
        // would stop early and the test would go on with the wrong choice.
        ASSERT_EQ(combo->currentIndex(), index) << id;
    }
    // A radio button takes the click on its circle.
    static void ClickRadio(QWidget* root, int id)
    {
        auto* button = Child<QAbstractButton>(root, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // The point lies 8 pixels from the left edge at half the height. The middle of a wide
        // button can lie beyond its label, where Qt does not count the click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << id;
    }
    // A tab of a tabbed sheet takes the click in its middle.
    static void ClickTab(QWidget* dialog, int tab)
    {
        auto* bar = Child<QTabBar>(dialog, ID_SHEET_TABCONTROL);
        ASSERT_NE(bar, nullptr);
        // tabRect is in the coordinates of the tab bar, so the click goes to the bar itself and
        // not to the sheet.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(bar->currentIndex(), tab);
    }
    static std::string Label(QWidget* dialog, int id)
    {
        auto* label = Child<QLabel>(ActivePage(dialog), id);
        return label ? label->text().toStdString() : std::string("<none>");
    }
    int ModuleCount()
    {
        // Starts at -1 so that a failed call cannot pass for a project without modules, which
        // counts 0.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountMotionModuleConfigs(&count), 0);
        return count;
    }
    EX_EMQ6WizardConfiguration Stored(int position)
    {
        // Reads the configuration back from the project into a fresh object, so it shows what
        // Finish stored and not what the sheet held. The check is an EXPECT because a gtest ASSERT
        // can stand only in a function that returns void.
        EX_EMQ6WizardConfiguration c;
        EXPECT_EQ(WIZ_GetMotionModuleConfigAt(&c, position), 0);
        return c;
    }
    static unsigned short Subroutines()
    {
        // The tests compare this count before and after a run instead of expecting a fixed number,
        // because the project has subroutines of its own and the wizard adds several.
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(1004, count), 0);
        return count;
    }
    // The profile dialog of a new module: one profile of two steps, in units.
    void QueueOneProfile()
    {
        // Only queues the handler; the dialog opens later, on the Next that leaves page 408. Call
        // this before that Next. The handler makes step 0 with speed 40 at position 100 and step 1
        // with speed 10 at position 150.
        m_dialogs.push_back(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                // The Yes must be waiting before the click, since the question comes up inside it.
                // Clearing the queue afterwards drops a reply that no box took, which could
                // otherwise answer a later question in the same test.
                m_answers.push_back(IDYES);
                Click(d, Profiles::IDC_NEXT_PROFILE);
                m_answers.clear();
                TypeIn(d, Profiles::IDC_SPEED, "40");
                TypeIn(d, Profiles::IDC_POSITION, "100");
                m_answers.push_back(IDYES);
                // After this click the same two fields belong to the new step, so the values typed
                // next do not overwrite the first step.
                Click(d, Profiles::IDC_NEW_STEP);
                m_answers.clear();
                TypeIn(d, Profiles::IDC_SPEED, "10");
                TypeIn(d, Profiles::IDC_POSITION, "150");
                Click(d, Profiles::IDC_SAVE);
                return IDOK;
            });
    }
    // A new module at position 0 from the module position page to the completion page: 4000
    // pulses per 10 units over the stored defaults of 2000 and 20000 pulses per second, a
    // reference point found by sequence 3 with 4 zero pulses, one profile.
    void WalkNewModule(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 392u) << "no configuration yet: the module position";
        Type(dialog, Position::IDC_POSITION, "0");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 410u);
        // The module's stored defaults, in pulses until a unit is chosen.
        EX_PositionControlBase& control = Sheet(dialog).GetPositionControl();
        // The sheet's defaults are replaced before the units are typed, because leaving page 410
        // converts them. With 4000 pulses for 10 units one unit is 400 pulses, so 20000 pulses per
        // second become 50 units and 2000 become 5. Set after that Next, they would miss the
        // conversion checked on page 411.
        control.ValidateAndSetMaxSpeedPulses(20000);
        control.ValidateAndSetStartSpeedPulses(2000);
        EXPECT_TRUE(Checked(dialog, Measure::IDC_ENGR));
        EXPECT_TRUE(Enabled(dialog, Measure::IDC_PULSES)) << "a new configuration chooses the system";
        Type(dialog, Measure::IDC_PPR, "4000");
        Type(dialog, Measure::IDC_UPR, "10");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 411u);
        // A reference, not a copy: it follows the sheet through the later pages, and the profile
        // count read from it near the end shows what the profile dialog wrote.
        const EX_EMQ6WizardConfiguration& c = Sheet(dialog).GetModuleConfiguration();
        // 400 pulses per unit: 5, 50, 5, 5 and 33 units per second.
        EXPECT_DOUBLE_EQ(c.GetStartSpeedEngr(), 5.0);
        EXPECT_DOUBLE_EQ(c.GetMaxSpeedEngr(), 50.0);
        EXPECT_DOUBLE_EQ(c.GetJogSpeedEngr(), 5.0);
        EXPECT_FLOAT_EQ(c.m_fRpSlowSpeedEngr, 5.0F);
        // Two thirds of the maximum without the fraction: 50 * 2 / 3 is 33.33, expected as 33. The
        // same rule gives 6666 for a maximum of 10000 pulses in BadSpeedsAndBytesAreRefused.
        EXPECT_FLOAT_EQ(c.m_fRpFastSpeedEngr, 33.0F);
        // Entry 2 of the list is stored as m_nStpResponse 2, which the first test reads back.
        Choose(ActivePage(dialog), CMotionModuleOutputs::IDC_STP, 2);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 406u);
        EXPECT_EQ(Text(dialog, Speeds::IDC_START), "5.00");
        EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "50.00");
        // The two spaces in the middle belong to the expected text.
        EXPECT_EQ(Label(dialog, Speeds::IDC_MAX_UNITS), "cm  /s");
        // 200000 pulses per second at most: 500 units per second.
        Type(dialog, Speeds::IDC_MAX, "600");
        EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "500.00");
        Type(dialog, Speeds::IDC_MAX, "20");
        // 20 units per second are 8000 pulses. The lowest speed allowed there is 100 pulses, and
        // 100 / 400 is 0.250, shown with three decimals where the maximum has two.
        EXPECT_EQ(Text(dialog, Speeds::IDC_MIN), "0.250") << "8000 pulses per second allow 100";
        // Back to 50, because the rest of the walk and the tests that reopen the stored module
        // count on it: the edit test reads 50.00 from this field.
        Type(dialog, Speeds::IDC_MAX, "50");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 412u);
        EXPECT_EQ(Text(dialog, Jog::IDC_SPEED), "5.00");
        Type(dialog, Jog::IDC_SPEED, "8");
        Type(dialog, Jog::IDC_INCREMENT, "0");
        // A zero step would not move the axis, so the field takes the smallest one: 1 pulse / 400
        // pulses per unit = 0.0025.
        EXPECT_EQ(Text(dialog, Jog::IDC_INCREMENT), "0.0025") << "one pulse at least";
        Type(dialog, Jog::IDC_INCREMENT, "2.5");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 409u);
        Type(dialog, CMotionAccelConfig::IDC_ACCEL, "300");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 413u);
        // One value above the range shows the clamp to 32000; the 40 typed next is what gets
        // stored as the jerk time.
        Type(dialog, Jolt::IDC_JOLT, "33000");
        EXPECT_EQ(Text(dialog, Jolt::IDC_JOLT), "32000");
        Type(dialog, Jolt::IDC_JOLT, "40");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 414u);
        EXPECT_TRUE(Checked(dialog, Query::IDC_YES));
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 416u);
        EXPECT_EQ(Text(dialog, Seek::IDC_FAST), "33.00");
        EXPECT_EQ(Text(dialog, Seek::IDC_SLOW), "5.00");
        Type(dialog, Seek::IDC_FAST, "30");
        // The two directions must differ here, as the pictures checked on the next page are those
        // for opposite directions. The indexes are stored as they are: 0 for the search direction
        // and 1 for the approach.
        Choose(ActivePage(dialog), Seek::IDC_SEEK, 0);
        Choose(ActivePage(dialog), Seek::IDC_APPROACH, 1);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 417u);
        // Each search sequence shows its picture for a seek and an approach that differ.
        for (const auto& [sequence, picture] : {std::pair{0, 400u}, {2, 413u}, {4, 412u}, {3, 411u}})
        {
            // Sequence 1 is left out of this list; TheSearchSequencePictureFollowsTheDirections
            // goes through all five. The picture is looked for on the page itself, so a right
            // number with a wrong drawing fails too.
            Choose(ActivePage(dialog), Home::IDC_SEQUENCE, sequence);
            EXPECT_TRUE(insetpicture::Shows(dialog, Home::IDC_PICTURE, picture)) << sequence;
        }
        // The loop already ends on 3, but the stored result depends on this choice, so it is made
        // again on its own and does not hang on the order of the list above.
        Choose(ActivePage(dialog), Home::IDC_SEQUENCE, 3);
        // isHidden asks whether the field itself was hidden, whatever the state of its parents.
        // Sequence 3 counts zero pulses and therefore needs the field.
        EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), Home::IDC_COUNT)->isHidden());
        EXPECT_EQ(Sheet(dialog).m_Home.m_nPicture, 411u) << "sequence 3, directions differ";
        Type(dialog, Home::IDC_COUNT, "4");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 408u);
        EXPECT_TRUE(Enabled(dialog, Code::IDC_BYTE)) << "no module was read: the byte is typed";
        EXPECT_EQ(Label(dialog, Code::IDC_PREFIX), "QB");
        // Has to come before Next: leaving page 408 opens the profile dialog, and its handler must
        // already be queued.
        QueueOneProfile();
        Next(dialog);
        // The handler is taken from the queue when a dialog opens. One still waiting here means
        // that the wizard went on without asking for profiles, and it would then run in the wrong
        // dialog later.
        EXPECT_TRUE(m_dialogs.empty()) << "the profile dialog did not open";
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        ASSERT_EQ(c.GetNumProfiles(), 1);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
    }
};

// The module in engineering units with a reference point and jog: the pages in their order,
// the converted defaults, the clamps, what is stored and Compile All without errors.
TEST_F(ModuleWizard, AModuleWithReferencePointCompiles)
{
    Start();
    ASSERT_TRUE(Frame().IsCommandBuilt(33357));
    // Taken before the wizard runs, so that the growth checked at the end comes from the wizard
    // alone.
    const unsigned short before = Subroutines();
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    // All checks below use the stored copy. They show that each value typed in WalkNewModule got
    // through Finish into the project and back, for example the 300 from the acceleration page and
    // the 4 zero pulses.
    const EX_EMQ6WizardConfiguration c = Stored(0);
    EXPECT_TRUE(c.IsExistingConfig());
    EXPECT_EQ(c.UseEngineeringUnits(), 1);
    EXPECT_EQ(c.GetPulsesPerRevolution(), 4000);
    EXPECT_FLOAT_EQ(c.GetUnitsPerRevolution(), 10.0F);
    EXPECT_NEAR(c.GetJogSpeedEngr(), 8.0, 1e-6);
    EXPECT_NEAR(c.GetJogIncrementEngr(), 2.5, 1e-6);
    EXPECT_EQ(c.GetAccelTime(), 300);
    EXPECT_EQ(c.GetJerkTime(), 40);
    EXPECT_EQ(c.m_nStpResponse, 2);
    EXPECT_EQ(c.GetUseReferencePoint(), 1);
    EXPECT_FLOAT_EQ(c.m_fRpFastSpeedEngr, 30.0F);
    EXPECT_EQ(c.m_bRpSearchDirection, 0);
    EXPECT_EQ(c.m_bRpApproachDirection, 1);
    EXPECT_EQ(c.GetRpSearchSequence(), 3);
    EXPECT_EQ(c.m_nRpzCount, 4);
    ASSERT_EQ(c.GetNumProfiles(), 1);
    // The two steps are those queued by QueueOneProfile, one from the new profile and one from the
    // New Step click.
    EXPECT_EQ(c.GetProfile(0).GetNumSteps(), 2);
    EXPECT_GT(Subroutines(), before);
    ExpectCompilesClean();
}

// The components page lists every routine the module gets: each line stays within the list's
// width, a long one wrapped, and the list never scrolls sideways, in a wizard as narrow as it goes.
TEST_F(ModuleWizard, TheComponentsListFitsItsWidth)
{
    Start();
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      auto* list = Child<QListWidget>(ActivePage(dialog), CWizardCompletionPage::IDC_COMPONENTS);
                      ASSERT_NE(list, nullptr);
                      ASSERT_GT(list->count(), 0);
                      // Only the width goes down to the minimum; the height stays, so that the
                      // test is about wrapping and not about a short list.
                      dialog->resize(dialog->minimumSizeHint().width(), dialog->height());
                      for (int i = 0; i < list->count(); ++i)
                      {
                          // Each text is set three times in a row, which makes lines long enough
                          // to need wrapping whatever the lengths of the real routine names are.
                          const QString text = list->item(i)->text();
                          list->item(i)->setText(text + QStringLiteral(" ") + text + QStringLiteral(" ") + text);
                      }
                      // The new width and texts take effect through pending layout events. Without
                      // handling them first, the rectangles read below could still be the old
                      // ones.
                      QApplication::processEvents();
                      shelltest::Screenshot(dialog, "position-components");
                      EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
                      for (int i = 0; i < list->count(); ++i)
                      {
                          // visualItemRect is in the coordinates of the viewport, so a line that
                          // fits starts at 0 or later and ends within the viewport's width. The
                          // width of the list itself would also count the frame and a vertical
                          // scroll bar.
                          const QRect line = list->visualItemRect(list->item(i));
                          EXPECT_LE(line.right(), list->viewport()->width()) << list->item(i)->text().toStdString();
                          EXPECT_GE(line.left(), 0);
                      }
                      // Leaves by Cancel, as the list texts were changed by hand and nothing has
                      // to be stored.
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The user's data at VB0-VB9: the memory page suggests VB10 and keeps it on a second visit
// by mouse and by keyboard; Finish stores the block there and Compile All finds nothing wrong.
TEST_F(ModuleWizard, TheMemoryPageKeepsItsSuggestionAcrossVisits)
{
    Start();
    const Pd_ID page(5000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    // The ten values take one byte each from VB0 to VB9, which leaves VB10 as the first free byte.
    // The block must be in the project before the wizard opens, since the suggestion is worked out
    // from the memory already in use.
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\r\n"), 0);
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      // WalkNewModule has passed the memory page already and stands on the
                      // completion page, so this is the second visit to it.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB10");
                      // Every Next from page 408 opens the profile dialog again, so each round
                      // needs a new handler. The profile exists by now, and Save alone closes the
                      // dialog.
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
                      // Focus and Space press the button without the mouse. This takes another way
                      // through the focus changes, and a field that is left can correct or rewrite
                      // its text at that moment.
                      const auto press = [dialog](int id)
                      {
                          auto* button = Child<QAbstractButton>(dialog, id);
                          ASSERT_NE(button, nullptr) << id;
                          button->setFocus();
                          QTest::keyClick(button, Qt::Key_Space);
                      };
                      // Each round goes back to page 408 and forward again. A suggestion that
                      // counted the wizard's own table as used memory would move past VB10 here.
                      for (const bool keyboard : {false, true})
                      {
                          SCOPED_TRACE(keyboard ? "keyboard" : "mouse");
                          keyboard ? press(ID_WIZBACK) : Back(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 408u);
                          reopenProfiles();
                          keyboard ? press(ID_WIZNEXT) : Next(dialog);
                          EXPECT_TRUE(m_dialogs.empty()) << "the profile dialog did not open";
                          ASSERT_EQ(ActiveTemplate(dialog), 500u);
                          EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB10");
                      }
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    // VB10 as a byte offset is 10: the address shown on the page is the one that was stored.
    EXPECT_EQ(Stored(0).GetStartingAddressOffset(), 10u);
    ExpectCompilesClean();
}

// The module in pulses: no units to convert, the speeds and the jog in pulses, a profile typed
// in pulses; what is stored and Compile All without errors.
TEST_F(ModuleWizard, AModuleInPulsesCompiles)
{
    Start();
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Type(dialog, Position::IDC_POSITION, "0");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 410u);
                      // Switching to pulses removes the conversion, so the field for pulses per
                      // revolution disappears and the later pages take whole numbers.
                      ClickRadio(ActivePage(dialog), Measure::IDC_PULSES);
                      EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), Measure::IDC_PPR)->isHidden());
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 411u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 406u);
                      // The module's defaults as whole pulses per second.
                      EXPECT_EQ(Text(dialog, Speeds::IDC_START), "10000");
                      EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "200000");
                      EXPECT_EQ(Label(dialog, Speeds::IDC_MAX_UNITS), "pulses/s");
                      // The maximum goes down first, from 200000 to 50000, while the start speed
                      // is still 10000. The start speed follows with 2000, so at each moment the
                      // start lies below the maximum.
                      Type(dialog, Speeds::IDC_MAX, "50000");
                      Type(dialog, Speeds::IDC_START, "2000");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 412u);
                      Type(dialog, Jog::IDC_SPEED, "3000");
                      Type(dialog, Jog::IDC_INCREMENT, "250");
                      // The page is checked before something is typed on it. On 416 the seek speed
                      // is entered and the next round's Next leaves the page and takes the value
                      // over.
                      for (UINT page : {409u, 413u, 414u, 416u, 417u, 408u})
                      {
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          if (page == 416u)
                              Type(dialog, Seek::IDC_FAST, "20000");
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), 408u);
                      // The same steps as in QueueOneProfile, but with whole pulses: 8000 per
                      // second at position 20000, then 2000 per second at 30000. Both speeds lie
                      // within the 2000 to 50000 typed before.
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              m_answers.push_back(IDYES);
                              Click(d, Profiles::IDC_NEXT_PROFILE);
                              m_answers.clear();
                              TypeIn(d, Profiles::IDC_SPEED, "8000");
                              TypeIn(d, Profiles::IDC_POSITION, "20000");
                              m_answers.push_back(IDYES);
                              Click(d, Profiles::IDC_NEW_STEP);
                              m_answers.clear();
                              TypeIn(d, Profiles::IDC_SPEED, "2000");
                              TypeIn(d, Profiles::IDC_POSITION, "30000");
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    const EX_EMQ6WizardConfiguration c = Stored(0);
    EXPECT_EQ(c.UseEngineeringUnits(), 0);
    EXPECT_EQ(c.GetStartSpeedPulses(), 2000u);
    EXPECT_EQ(c.GetMaxSpeedPulses(), 50000u);
    EXPECT_EQ(c.GetJogSpeedPulses(), 3000u);
    EXPECT_EQ(c.GetJogIncrementPulses(), 250u);
    EXPECT_EQ(c.m_lRpFastSpeedPulses, 20000);
    ASSERT_EQ(c.GetNumProfiles(), 1);
    ASSERT_EQ(c.GetProfile(0).GetNumSteps(), 2);
    // Steps count from 0. The fields in pulses are compared exactly, because nothing was converted
    // on the way.
    EXPECT_EQ(c.GetProfile(0).GetStep(0).m_dwEndingSpeedPulses, 8000u);
    EXPECT_EQ(c.GetProfile(0).GetStep(0).m_lTargetPosPulses, 20000);
    EXPECT_EQ(c.GetProfile(0).GetStep(1).m_dwEndingSpeedPulses, 2000u);
    EXPECT_EQ(c.GetProfile(0).GetStep(1).m_lTargetPosPulses, 30000);
    ExpectCompilesClean();
}

// Again: the list offers the module, the values come back and are changed in place; Delete
// removes the configuration and its subroutines.
TEST_F(ModuleWizard, EditInPlaceThenDelete)
{
    Start();
    // The count before any module, which the deletion at the end of the test has to reach again.
    const unsigned short empty = Subroutines();
    ASSERT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // The count with one module. After the edit it must be the same, which shows that the routines
    // were replaced and not added a second time.
    const unsigned short made = Subroutines();
    const EX_EMQ6WizardConfiguration first = Stored(0);
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      // A project with a configuration starts on the list instead of the position
                      // page. The stored entry is selected already, so Next leads to its page 558
                      // and from there to 410, past the position page.
                      ASSERT_EQ(ActiveTemplate(dialog), 557u) << "the list of the module's configurations";
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 410u);
                      EXPECT_FALSE(Enabled(dialog, Measure::IDC_ENGR))
                          << "the system of a stored configuration is fixed";
                      EXPECT_EQ(Text(dialog, Measure::IDC_PPR), "4000");
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 406u);
                      EXPECT_EQ(Text(dialog, Speeds::IDC_MAX), "50.00");
                      // 45 is a real change and still above the stored speeds, 40 in the profile,
                      // 30 for the fast seek and 8 for the jog, so those still fit under the new
                      // maximum.
                      Type(dialog, Speeds::IDC_MAX, "45");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 412u);
                      EXPECT_EQ(Text(dialog, Jog::IDC_SPEED), "8.00");
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 414u);
                      // Alt+N is Next here as everywhere: no choice of the page has that key.
                      for (QAbstractButton* b : ActivePage(dialog)->findChildren<QAbstractButton*>())
                          EXPECT_NE(QKeySequence::mnemonic(b->text()), QKeySequence(Qt::ALT | Qt::Key_N))
                              << b->text().toStdString();
                      // Confirms that Alt+N really is the key of Next; without this the loop above
                      // would protect a key that nobody uses.
                      EXPECT_EQ(QKeySequence::mnemonic(Child<QAbstractButton>(dialog, ID_WIZNEXT)->text()),
                                QKeySequence(Qt::ALT | Qt::Key_N));
                      // Without a reference point the pages 416 and 417 have nothing to ask, so
                      // Next goes from 414 straight to 408.
                      ClickRadio(ActivePage(dialog), Query::IDC_NO);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 408u) << "without a reference point to the command byte";
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // Cancel in the profile dialog asks first, and Yes confirms it. The
                              // dialog's changes are dropped, while the wizard goes on with the
                              // stored profile.
                              m_answers.push_back(IDYES);
                              Click(d, Profiles::IDC_CANCEL);
                              m_answers.clear();
                              return IDCANCEL;
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u) << "Cancel in the profile dialog still goes on";
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    const EX_EMQ6WizardConfiguration edited = Stored(0);
    EXPECT_DOUBLE_EQ(edited.GetMaxSpeedEngr(), 45.0);
    EXPECT_EQ(edited.GetUseReferencePoint(), 0);
    // Sequence 3 was stored before. Choosing No has also put the sequence back to 0, not just the
    // flag above.
    EXPECT_EQ(edited.GetRpSearchSequence(), 0);
    EXPECT_EQ(edited.GetNumProfiles(), 1) << "the profiles stay";
    // The table stays at its address although the wizard was run again: its own old table must not
    // count as memory taken by someone else.
    EXPECT_EQ(edited.GetStartingAddressOffset(), first.GetStartingAddressOffset());
    for (int slot = 0; slot < EX_EMQ6WizardConfiguration::NameCount; ++slot)
        EXPECT_EQ(edited.m_strNames[slot], first.m_strNames[slot]) << slot;
    EXPECT_EQ(Subroutines(), made);
    ExpectCompilesClean();

    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_DELETE);
                      // Two questions follow, and both need a Yes. The replies are queued before
                      // Finish, which carries out the deletion that the Delete button chose.
                      m_answers.push_back(IDYES);
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 0);
    // Back to the count from before the first module, so no routine of it is left behind.
    EXPECT_EQ(Subroutines(), empty);
    ExpectCompilesClean();
}

// A stored module changes only its profiles from its existing-configuration page: the Motion
// Profiles button opens the profile dialog on the stored profiles, and Finish is offered
// afterwards whether the dialog was saved or cancelled.
TEST_F(ModuleWizard, TheExistingPageChangesOnlyTheProfiles)
{
    Start();
    ASSERT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // The state to compare with after the profiles have changed: address, maximum speed and names
    // must match it.
    const EX_EMQ6WizardConfiguration first = Stored(0);
    ASSERT_EQ(first.GetNumProfiles(), 1);
    using Existing = CMotionModuleExistingModule;
    // Cancelled: nothing changes, Finish is offered all the same.
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      auto* profiles = Child<QAbstractButton>(ActivePage(dialog), Existing::IDC_PROFILES);
                      ASSERT_NE(profiles, nullptr);
                      EXPECT_EQ(profiles->text(), ZelQString(PdLoadText(12617)));
                      // Nothing has been changed or chosen yet, so Finish is not offered. The
                      // check makes the one after the dialog mean something.
                      EXPECT_FALSE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isEnabled());
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              m_answers.push_back(IDYES);
                              Click(d, Profiles::IDC_CANCEL);
                              m_answers.clear();
                              return IDCANCEL;
                          });
                      Click(ActivePage(dialog), Existing::IDC_PROFILES);
                      // Lets pending updates reach the buttons before the state of Finish is read.
                      QApplication::processEvents();
                      EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isEnabled());
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Stored(0).GetNumProfiles(), 1);
    // Saved with a second profile: only the profiles change.
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      // No profile is replaced here: Next Profile adds a second one with a single
                      // step, speed 20 at position 300, behind the stored one. That gives the
                      // count of 2 checked below.
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              m_answers.push_back(IDYES);
                              Click(d, Profiles::IDC_NEXT_PROFILE);
                              m_answers.clear();
                              TypeIn(d, Profiles::IDC_SPEED, "20");
                              TypeIn(d, Profiles::IDC_POSITION, "300");
                              Click(d, Profiles::IDC_SAVE);
                              return IDOK;
                          });
                      // From the keyboard: the button takes the focus and Space presses it.
                      auto* profiles = Child<QAbstractButton>(ActivePage(dialog), Existing::IDC_PROFILES);
                      profiles->setFocus();
                      QTest::keyClick(profiles, Qt::Key_Space);
                      QApplication::processEvents();
                      EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZFINISH)->isEnabled());
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    const EX_EMQ6WizardConfiguration edited = Stored(0);
    ASSERT_EQ(edited.GetNumProfiles(), 2);
    // Finishing from this page has to leave everything but the profiles alone, even though the
    // table grows by the second profile.
    EXPECT_EQ(edited.GetStartingAddressOffset(), first.GetStartingAddressOffset());
    EXPECT_DOUBLE_EQ(edited.GetMaxSpeedEngr(), first.GetMaxSpeedEngr());
    for (int slot = 0; slot < EX_EMQ6WizardConfiguration::NameCount; ++slot)
        EXPECT_EQ(edited.m_strNames[slot], first.m_strNames[slot]) << slot;
    ExpectCompilesClean();
}

// The Tools menu's wizard starts on the position module: without a controller type that has
// module positions it asks for one, and No keeps the introduction with the module chosen; a
// position that holds a configuration asks before it is edited.
TEST_F(ModuleWizard, StartAndTakenPosition)
{
    // The base Start is called on purpose, because the fixture's own would set a controller type
    // and the question tested here would not come up.
    wizardwalk::WizardWalk::Start();
    // Empties the record of message boxes, so that front() below is the first box of this run and
    // not one left from the start.
    m_boxes.clear();
    // Queued before Run and not in the lambda, since the question comes while the wizard opens,
    // before the lambda gets the sheet.
    m_answers.push_back(IDNO);
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 403u) << "declining keeps the introduction";
                      EXPECT_TRUE(Checked(dialog, CMotionWizInit::IDC_MODULE));
                      EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), CMotionWizInit::IDC_MODULE_PICTURE)->isHidden());
                      EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), CMotionWizInit::IDC_PTO_PICTURE)->isHidden());
                      Cancel(dialog);
                  }),
              IDCANCEL);
    ASSERT_FALSE(m_boxes.empty());
    // The mask picks the button bits out of the type, as the value also carries flags such as the
    // icon.
    EXPECT_NE(m_boxes.front().type & MB_YESNO, 0u) << "the controller type is asked for";
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    ASSERT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 557u);
                      auto* list =
                          Child<QComboBox>(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS);
                      ASSERT_NE(list, nullptr);
                      // One entry is the stored module and the other starts a new configuration.
                      // Entry 1 is the new one, which is why Next then leads to the position page.
                      ASSERT_EQ(list->count(), 2);
                      EXPECT_EQ(list->itemText(1).toStdString(), TextOf(12784));
                      Choose(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS, 1);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      // Position 0 is the one WalkNewModule used, so it is taken and the wizard
                      // has to ask before going on.
                      Type(dialog, Position::IDC_POSITION, "0");
                      m_boxes.clear();
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      ASSERT_EQ(m_boxes.size(), 1u);
                      EXPECT_EQ(std::string(m_boxes[0].text.GetString()), TextOf(14135));
                      EXPECT_EQ(ActiveTemplate(dialog), 392u) << "No keeps the position";
                      // The same Next again, now with Yes: the wizard changes over to editing the
                      // stored module and shows its page 558, as if the first list entry had been
                      // chosen.
                      m_answers.push_back(IDYES);
                      Next(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 558u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The seek speeds, the jog speed and the command byte refused with their messages, the page
// kept; equal bounds pass.
TEST_F(ModuleWizard, BadSpeedsAndBytesAreRefused)
{
    Start();
    EXPECT_EQ(
        Run(kModuleWizard,
            [this](QWidget* dialog)
            {
                Type(dialog, Position::IDC_POSITION, "0");
                Next(dialog);
                // Pulses keep the bounds whole numbers, so each case below can sit exactly on a
                // limit or one beside it.
                ClickRadio(ActivePage(dialog), Measure::IDC_PULSES);
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 406u);
                // These two set the range for the rest of the test: 10000 at most, and 100 as the
                // lowest speed that goes with it.
                Type(dialog, Speeds::IDC_MAX, "10000");
                Type(dialog, Speeds::IDC_START, "500");
                EXPECT_EQ(Text(dialog, Speeds::IDC_MIN), "100");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 412u);
                EXPECT_EQ(Text(dialog, Jog::IDC_SPEED), "500") << "the jog speed of a new module is the start speed";
                EXPECT_EQ(Text(dialog, Jog::IDC_INCREMENT), "100");
                // One below the lowest speed of 100. Messages collects the texts of the boxes
                // raised inside the lambda, and comparing the whole vector shows that exactly one
                // came up.
                Type(dialog, Jog::IDC_SPEED, "99");
                EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(14455)});
                ASSERT_EQ(ActiveTemplate(dialog), 412u);
                // Equal to the maximum, so it is accepted. The four Nexts then lead over 409, 413
                // and 414 to 416.
                Type(dialog, Jog::IDC_SPEED, "10000");
                Next(dialog);
                Next(dialog);
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 416u);
                // Two thirds of 10000 are 6666.67, and the fraction is dropped.
                EXPECT_EQ(Text(dialog, Seek::IDC_FAST), "6666");
                // 10001 is one above the maximum and 99 one below the minimum, so both are refused
                // for the fast speed. With 10000 and 99 the fast speed passes and the slow one is
                // too low; with 5000 and 5001 the slow one is above the fast one. In the second
                // case both speeds are too low, yet only the message for the fast one appears, so
                // it is tested first.
                const struct
                {
                    const char* fast;
                    const char* slow;
                    UINT message;
                } cases[] = {
                    {"10001", "100", 14455}, {"99", "99", 14455}, {"10000", "99", 14456}, {"5000", "5001", 14456}};
                for (const auto& k : cases)
                {
                    SCOPED_TRACE(k.fast);
                    Type(dialog, Seek::IDC_FAST, k.fast);
                    Type(dialog, Seek::IDC_SLOW, k.slow);
                    EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(k.message)});
                    EXPECT_EQ(ActiveTemplate(dialog), 416u);
                }
                Type(dialog, Seek::IDC_FAST, "5000");
                Type(dialog, Seek::IDC_SLOW, "5000");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 417u) << "a slow speed equal to the fast one passes";
                // Sequence 4 uses the zero pulse count as well. The 0 typed there is raised to 1,
                // which is read from the configuration after Next.
                Choose(ActivePage(dialog), Home::IDC_SEQUENCE, 4);
                Type(dialog, Home::IDC_COUNT, "0");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 408u);
                EXPECT_EQ(Sheet(dialog).GetModuleConfiguration().m_nRpzCount, 1);
                // Output bytes count from 0, so the highest one is the number of bytes less one.
                // The number comes from the page, which keeps the test free of a fixed size.
                const int last = Sheet(dialog).m_CodeGen.m_nQMemBytes - 1;
                ASSERT_GT(last, 0);
                Type(dialog, Code::IDC_BYTE, "999");
                EXPECT_EQ(Text(dialog, Code::IDC_BYTE), std::to_string(last));
                Cancel(dialog);
            }),
        IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// The advanced options on a copy of the eight values: the sheet's texts and tab order, Cancel
// keeps the configuration, OK at once writes back what was there, a tab never opened keeps its
// values (even a stored filter code 4 the list does not offer), 3.2 ms is code 5, and the
// polarity swaps the direction options' texts and pictures without changing the choice.
TEST_F(ModuleWizard, AdvancedOptions)
{
    using Levels = CAdvancedLimitSwitches;
    using Filters = CAdvancedOptionsInput;
    using Outputs = CAdvancedOutputs;
    Start();
    EXPECT_EQ(
        Run(kModuleWizard,
            [this](QWidget* dialog)
            {
                Type(dialog, Position::IDC_POSITION, "0");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 410u);
                EX_EMQ6WizardConfiguration& c = Sheet(dialog).GetModuleConfiguration();
                // Four of the eight values are moved away from what a new module has. Were they
                // all defaults, a sheet that writes defaults back would look the same as one that
                // keeps the values.
                c.m_nFilterTime1 = 4;
                c.m_nFilterTime2 = 5;
                c.m_bLmtMinusActiveLevel = 1;
                c.m_bStpActiveLevel = 1;
                // Reads the live configuration at each call, because c is captured by reference.
                // The order matters further down, where index 6 is the output polarity and index 7
                // the directional choice.
                auto eight = [&c]
                {
                    return std::vector<int>{c.m_nFilterTime1,         c.m_nFilterTime2,      c.m_bLmtPlusActiveLevel,
                                            c.m_bLmtMinusActiveLevel, c.m_bRpsActiveLevel,   c.m_bStpActiveLevel,
                                            c.m_bOutputPolarity,      c.m_bDirectionalConfig};
                };
                const std::vector<int> before = eight();
                m_dialogs.push_back(
                    [this](QWidget* d)
                    {
                        ShowAndActivate(d);
                        EXPECT_EQ(d->windowTitle().toStdString(), TextOf(12670));
                        auto* tabs = Child<QTabBar>(d, ID_SHEET_TABCONTROL);
                        EXPECT_EQ(tabs->count(), 3);
                        EXPECT_EQ(tabs->tabText(0).toStdString(), TextOf(12658));
                        EXPECT_EQ(tabs->tabText(1).toStdString(), TextOf(12665));
                        EXPECT_EQ(tabs->tabText(2).toStdString(), TextOf(12591));
                        EXPECT_EQ(Child<QAbstractButton>(d, IDOK)->text().toStdString(), TextOf(4730));
                        EXPECT_EQ(Child<QAbstractButton>(d, IDCANCEL)->text().toStdString(), TextOf(4731));
                        EXPECT_EQ(Child<QComboBox>(d, Levels::IDC_STP)->currentText().toStdString(), TextOf(11224));
                        // Changes a level and then leaves the tab, which stores it in the sheet's
                        // copy. Cancel therefore has something to throw away; without the tab
                        // change the copy might still equal the original.
                        Choose(d, Levels::IDC_LMT_PLUS, 1);
                        ClickTab(d, 1);
                        Click(d, IDCANCEL);
                        return IDCANCEL;
                    });
                Click(ActivePage(dialog), Measure::IDC_ADVANCED);
                EXPECT_EQ(eight(), before) << "Cancel keeps the values";
                m_dialogs.push_back(
                    [this](QWidget* d)
                    {
                        ShowAndActivate(d);
                        // No tab is touched. Code 4 has no entry of its own in the filter list, so
                        // writing back the list's selection would change it; the check below
                        // expects it to stay 4.
                        Click(d, IDOK);
                        return IDOK;
                    });
                Click(ActivePage(dialog), Measure::IDC_ADVANCED);
                EXPECT_EQ(eight(), before) << "OK at once writes back the same values";
                // Only the outputs tab.
                m_dialogs.push_back(
                    [this](QWidget* d)
                    {
                        ShowAndActivate(d);
                        ClickTab(d, 2);
                        auto* option0 = Child<QAbstractButton>(d, Outputs::IDC_DIRECTIONAL0);
                        auto* option1 = Child<QAbstractButton>(d, Outputs::IDC_DIRECTIONAL1);
                        // Uses isHidden, which gives the state of the picture itself even while
                        // its tab or sheet is not on the screen.
                        auto shown = [d](int id) { return !Child<QWidget>(d, id)->isHidden(); };
                        EXPECT_EQ(option0->text().toStdString(), TextOf(12594));
                        EXPECT_EQ(option1->text().toStdString(), TextOf(12595));
                        EXPECT_TRUE(option0->isChecked());
                        EXPECT_TRUE(shown(Outputs::IDC_PICTURE_POSITIVE0) && shown(Outputs::IDC_PICTURE_POSITIVE1));
                        EXPECT_FALSE(shown(Outputs::IDC_PICTURE_NEGATIVE0) || shown(Outputs::IDC_PICTURE_NEGATIVE1));
                        // Only the polarity changes. Both options get the texts and pictures for
                        // negative outputs, but the checked option must stay the first one.
                        ClickRadio(d, Outputs::IDC_NEGATIVE);
                        EXPECT_EQ(option0->text().toStdString(), TextOf(14146));
                        EXPECT_EQ(option1->text().toStdString(), TextOf(14147));
                        EXPECT_TRUE(option0->isChecked()) << "the direction choice stays";
                        EXPECT_TRUE(shown(Outputs::IDC_PICTURE_NEGATIVE0) && shown(Outputs::IDC_PICTURE_NEGATIVE1));
                        EXPECT_FALSE(shown(Outputs::IDC_PICTURE_POSITIVE0) || shown(Outputs::IDC_PICTURE_POSITIVE1));
                        ClickRadio(d, Outputs::IDC_DIRECTIONAL1);
                        Click(d, IDOK);
                        return IDOK;
                    });
                Click(ActivePage(dialog), Measure::IDC_ADVANCED);
                std::vector<int> expected = before;
                // Polarity and direction are the only two that the outputs tab changed. The filter
                // tab was not opened, so the first value is still 4.
                expected[6] = 1;
                expected[7] = 1;
                EXPECT_EQ(eight(), expected) << "the levels and filter times stay as they were";
                // The filters, then the levels: leaving each tab stores it.
                m_dialogs.push_back(
                    [this](QWidget* d)
                    {
                        ShowAndActivate(d);
                        ClickTab(d, 1);
                        // Code 4 is shown as 1.6 ms, as the list has no entry for it, and code 5
                        // as 3.2 ms. This is the first time the tab is opened with these values.
                        EXPECT_EQ(Child<QComboBox>(d, Filters::IDC_FILTER1)->currentText().toStdString(), "1.6 ms");
                        EXPECT_EQ(Child<QComboBox>(d, Filters::IDC_FILTER2)->currentText().toStdString(), "3.2 ms");
                        // The entry number is not the code: entry 4 is stored as 5 and entry 7 as
                        // 8.
                        Choose(d, Filters::IDC_FILTER1, 4);
                        Choose(d, Filters::IDC_FILTER2, 7);
                        ClickTab(d, 0);
                        Choose(d, Levels::IDC_LMT_PLUS, 1);
                        Choose(d, Levels::IDC_STP, 0);
                        ClickTab(d, 2);
                        // The choices made in the sheet before this one come back, together with
                        // the text for negative outputs.
                        EXPECT_TRUE(Child<QAbstractButton>(d, Outputs::IDC_NEGATIVE)->isChecked());
                        EXPECT_TRUE(Child<QAbstractButton>(d, Outputs::IDC_DIRECTIONAL1)->isChecked());
                        EXPECT_EQ(Child<QAbstractButton>(d, Outputs::IDC_DIRECTIONAL1)->text().toStdString(),
                                  TextOf(14147));
                        ClickRadio(d, Outputs::IDC_POSITIVE);
                        Click(d, IDOK);
                        return IDOK;
                    });
                Click(ActivePage(dialog), Measure::IDC_ADVANCED);
                // Filters 5 and 8, then the plus limit set to 1, the minus limit still 1 from the
                // beginning, the reference switch untouched at 0, the stop level changed from 1 to
                // 0, the polarity back to 0 and the direction still 1.
                EXPECT_EQ(eight(), (std::vector<int>{5, 8, 1, 1, 0, 0, 0, 1}));
                Cancel(dialog);
            }),
        IDCANCEL);
}

// The reference point offset on a copy: in units an offset below 0.005 is none, Cancel keeps
// the configuration, OK writes offset and backlash back.
TEST_F(ModuleWizard, ReferencePointOffset)
{
    using Offset = CMotionModuleHomeOffset;
    Start();
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Type(dialog, Position::IDC_POSITION, "0");
                      for (int i = 0; i < 8; ++i)
                          Next(dialog);
                      // Eight Nexts from the position page: 410, 411, 406, 412, 409, 413, 414 and
                      // 416. A page added or removed on this way shows up here and not as a
                      // missing field later.
                      ASSERT_EQ(ActiveTemplate(dialog), 416u);
                      EX_EMQ6WizardConfiguration& c = Sheet(dialog).GetModuleConfiguration();
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // The limit is tested from both sides: 0.004 becomes 0.000, while
                              // 0.005 is kept.
                              TypeIn(d, Offset::IDC_OFFSET, "0.004");
                              EXPECT_EQ(Child<QLineEdit>(d, Offset::IDC_OFFSET)->text().toStdString(), "0.000");
                              TypeIn(d, Offset::IDC_OFFSET, "0.005");
                              EXPECT_EQ(Child<QLineEdit>(d, Offset::IDC_OFFSET)->text().toStdString(), "0.005");
                              Click(d, IDCANCEL);
                              return IDCANCEL;
                          });
                      Click(ActivePage(dialog), Seek::IDC_OFFSET);
                      EXPECT_FLOAT_EQ(c.m_fRpOffsetEngr, 0.0F) << "Cancel keeps the offset";
                      m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // A negative offset is set to zero as soon as the field is left. The
                              // 2.5 typed after it is the value that OK writes back.
                              TypeIn(d, Offset::IDC_OFFSET, "-3");
                              EXPECT_EQ(Child<QLineEdit>(d, Offset::IDC_OFFSET)->text().toStdString(), "0.000");
                              TypeIn(d, Offset::IDC_OFFSET, "2.5");
                              TypeIn(d, Offset::IDC_BACKLASH, "0.1");
                              Click(d, IDOK);
                              return IDOK;
                          });
                      Click(ActivePage(dialog), Seek::IDC_OFFSET);
                      // Read through the reference to the sheet's configuration, as nothing has
                      // been stored in the project yet.
                      EXPECT_FLOAT_EQ(c.m_fRpOffsetEngr, 2.5F);
                      EXPECT_FLOAT_EQ(c.m_fBacklashEngr, 0.1F);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// Each search sequence shows its picture for the directions chosen on the seek page: one when
// the approach is the seek's way, another when it is the opposite way (sequence 0 the same for
// both), each where the page places it; choosing another sequence on the page changes it.
TEST_F(ModuleWizard, TheSearchSequencePictureFollowsTheDirections)
{
    Start();
    EXPECT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      Type(dialog, Position::IDC_POSITION, "0");
                      for (int i = 0; i < 8; ++i)
                          Next(dialog);
                      // The pictures are listed by sequence, so pictures[3] belongs to sequence 3.
                      // Rows with equal directions share one set and rows with different ones the
                      // other: only whether seek and approach agree counts, not which way they go.
                      // Sequence 0 has 400 in all four rows.
                      const struct
                      {
                          int seek;
                          int approach;
                          UINT pictures[5];
                      } cases[] = {{0, 0, {400, 468, 410, 399, 401}},
                                   {0, 1, {400, 469, 413, 411, 412}},
                                   {1, 1, {400, 468, 410, 399, 401}},
                                   {1, 0, {400, 469, 413, 411, 412}}};
                      for (const auto& k : cases)
                      {
                          SCOPED_TRACE(k.seek * 2 + k.approach);
                          ASSERT_EQ(ActiveTemplate(dialog), 416u);
                          Choose(ActivePage(dialog), Seek::IDC_SEEK, k.seek);
                          Choose(ActivePage(dialog), Seek::IDC_APPROACH, k.approach);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 417u);
                          // Begins with 1, so that 0 is reached by a real change of the list and
                          // not just found selected when the page opens.
                          for (int sequence : {1, 0, 2, 3, 4})
                          {
                              const UINT picture = k.pictures[sequence];
                              Choose(ActivePage(dialog), Home::IDC_SEQUENCE, sequence);
                              // The number is what the page decided and the next check is what it
                              // draws, which tells a wrong choice from a wrong drawing.
                              EXPECT_EQ(Sheet(dialog).m_Home.m_nPicture, picture) << sequence;
                              EXPECT_TRUE(insetpicture::Shows(dialog, Home::IDC_PICTURE, picture))
                                  << sequence << ": " << picture;
                          }
                          // Returns to the seek page, where the next row sets its directions; the
                          // check at the top of the loop relies on it.
                          Back(dialog);
                      }
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// Cancel on every page of a new module and of a stored one leaves the project as it was, byte
// for byte.
TEST_F(ModuleWizard, CancelLeavesNoTrace)
{
    Start();
    // Taken once before the walks and compared after each of them, so something left behind by one
    // walk is reported with the number of pages at which it first shows.
    const std::string empty = CompiledProjectBytes();
    // Opens the wizard, presses Next as often as pages says and cancels. bNew tells whether the
    // profile dialog comes up empty and needs a profile first.
    auto walk = [this](int pages, bool bNew)
    {
        return Run(kModuleWizard,
                   [=, this](QWidget* dialog)
                   {
                       for (int i = 0; i < pages; ++i)
                       {
                           // Only a new module passes this page. The page is asked for by its
                           // number, so one walk serves both kinds of module.
                           if (ActiveTemplate(dialog) == 392u)
                               Type(dialog, Position::IDC_POSITION, "0");
                           // The dialog opens only when this page is left, so the handler is
                           // queued in the round that does so. A walk that ends here cancels
                           // without one.
                           if (ActiveTemplate(dialog) == 408u)
                               m_dialogs.push_back(
                                   [this, bNew](QWidget* d)
                                   {
                                       ShowAndActivate(d);
                                       if (bNew)
                                       {
                                           m_answers.push_back(IDYES);
                                           Click(d, Profiles::IDC_NEXT_PROFILE);
                                           m_answers.clear();
                                       }
                                       // For a stored module these two values overwrite a step it
                                       // already has. The sheet then really differs from the
                                       // project when Cancel comes.
                                       TypeIn(d, Profiles::IDC_SPEED, "20");
                                       TypeIn(d, Profiles::IDC_POSITION, "300");
                                       Click(d, Profiles::IDC_SAVE);
                                       return IDOK;
                                   });
                           Next(dialog);
                       }
                       Cancel(dialog);
                   });
    };
    // From 0 to 12 covers the 13 pages of a new module, from 392 to the completion page 523, each
    // as the place where Cancel is pressed.
    for (int pages = 0; pages <= 12; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(walk(pages, true), IDCANCEL);
        EXPECT_EQ(SavedBytes(), empty);
    }
    ASSERT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    const std::string stored = CompiledProjectBytes();
    // A stored module has one page more: the list 557 and its own page 558 stand in place of the
    // position page, so 13 Nexts are needed to reach the last one.
    for (int pages = 0; pages <= 13; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(walk(pages, false), IDCANCEL);
        EXPECT_EQ(SavedBytes(), stored);
    }
}

// Every page of the module at its size, and the advanced options' three tabs.
TEST_F(ModuleWizard, PagesAsCommitted)
{
    Start();
    // Collects the names of pictures that differ, so that one difference does not stop the run and
    // the other pages are compared as well.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kModuleWizard,
                  [&, this](QWidget* dialog)
                  {
                      Shoot(dialog, "module-page-392", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 407)) << 392;
                      Type(dialog, Position::IDC_POSITION, "0");
                      Next(dialog);
                      Shoot(dialog, "module-page-410", failures);
                      m_dialogs.push_back(
                          [&, this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              for (int tab = 0; tab < 3; ++tab)
                              {
                                  ClickTab(d, tab);
                                  // At least 460 by 340 and larger only if the tab asks for it.
                                  // The size must not depend on the tab shown before, or the
                                  // stored pictures would not match.
                                  d->resize(d->sizeHint().expandedTo(QSize(460, 340)));
                                  QApplication::processEvents();
                                  const std::string name = "module-advanced-" + std::to_string(tab);
                                  if (!sheetstest::MatchesGolden(d->grab().toImage(), name))
                                      failures.push_back(name);
                              }
                              Click(d, IDCANCEL);
                              return IDCANCEL;
                          });
                      Click(ActivePage(dialog), Measure::IDC_ADVANCED);
                      for (const char* name :
                           {"module-page-411", "module-page-406", "module-page-412", "module-page-409",
                            "module-page-413", "module-page-414", "module-page-416"})
                      {
                          Next(dialog);
                          Shoot(dialog, name, failures);
                          // The pages the pulse outputs share show the module's picture here.
                          if (std::string(name) == "module-page-406" || std::string(name) == "module-page-409")
                          {
                              EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 407)) << name;
                          }
                      }
                      // The same sequences for a seek and an approach in one direction.
                      Choose(ActivePage(dialog), Seek::IDC_APPROACH,
                             Child<QComboBox>(ActivePage(dialog), Seek::IDC_SEEK)->currentIndex());
                      Next(dialog);
                      for (const auto& [sequence, picture] : {std::pair{0, 400u}, {2, 410u}, {4, 401u}, {3, 399u}})
                      {
                          // The counterpart to the loop in WalkNewModule: with both directions
                          // equal, sequences 2, 4 and 3 show 410, 401 and 399 instead of 413, 412
                          // and 411.
                          Choose(ActivePage(dialog), Home::IDC_SEQUENCE, sequence);
                          EXPECT_TRUE(insetpicture::Shows(dialog, Home::IDC_PICTURE, picture)) << sequence;
                      }
                      // Fixes the sequence for the picture of the page, apart from the order of
                      // the loop above.
                      Choose(ActivePage(dialog), Home::IDC_SEQUENCE, 3);
                      Shoot(dialog, "module-page-417", failures);
                      Next(dialog);
                      Shoot(dialog, "module-page-408", failures);
                      QueueOneProfile();
                      Next(dialog);
                      Shoot(dialog, "module-page-500", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 407)) << 500;
                      // Cancelling matters for the next run: WalkNewModule expects a project
                      // without a configuration and would otherwise meet the list page first.
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // The list and the page of a stored configuration.
    ASSERT_EQ(Run(kModuleWizard,
                  [this](QWidget* dialog)
                  {
                      // The pages 557 and 558 exist only for a stored module, so one is made
                      // before they are compared.
                      WalkNewModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kModuleWizard,
                  [&, this](QWidget* dialog)
                  {
                      Shoot(dialog, "module-page-557", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 407)) << 557;
                      Next(dialog);
                      Shoot(dialog, "module-page-558", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 407)) << 558;
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // One report at the end gives the number of differing pictures and the name of the first.
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ, the first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
