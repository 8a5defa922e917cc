// The high-speed counter wizard as the program runs it: every counter and mode of the
// controller walked with keys and clicks, the options and events each offers, a counter in
// every mode finished through the executive's store and compiled, the CV=PV steps, the
// refusals, Cancel from every page without a trace, and the pages' pictures.
#include <shelltest/WizardWalkFixture.h>

#include <Wizards/CDialogInstructionWizard.h>
#include <Wizards/HSCWizard.h>

#include <Execgate/ExecPrj.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{

// The id that Run takes to walk the wizard in one call, and that Tools().RunWizard takes where a
// test queues its own handler in m_dialogs first. The template numbers checked in the walks belong
// to the pages of this wizard.
constexpr Pd_IDType kCounterWizard = 7010;

using Counter = HSCWizSelectCounterAndModePage;
using Options = HSCWizInitializationOptionsPage;
using Events = CWizardHSCPropertyPage4;
using Steps = CWizardHSCPropertyPage4A;

// Plain membership test by linear search, so a table row can be written as the list of modes that
// have a feature. An empty list gives false.
bool In(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

// What a counter offers in a mode: the input options and the events beside CV=PV. The
// tables of the counters' inputs, and beyond them (counters 3 to 5 in the modes the largest
// controller adds) what the counter's inputs allow.
struct Offer
{
    // The first three flags are checked against the initialisation page: the active level of the
    // reset input, that of the start input, and the counting rate. The last two are checked
    // against the event page.
    bool reset;
    bool start;
    bool rate;
    bool resetEvent;
    bool directionEvent;
};

// Worked out here independently of the wizard, so that the walks compare two sources. Counter 1 in
// mode 11 gets all five flags. Counter 4 in mode 10 gets all but the start input. Counter 1 in
// mode 1 gets the reset input and its event alone. Modes 0 and 12 appear in none of the lists and
// give five times false for every counter.
Offer Expected(int counter, int mode)
{
    // Counters 3 and 5 have no reset, start or direction input, so whatever mode is chosen they
    // fall through to the last return, which offers nothing beside CV=PV.
    const bool withInputs = counter != 3 && counter != 5;
    const bool reset = withInputs && In(mode, {1, 2, 4, 5, 7, 8, 10, 11});
    // The fields are filled by position, in the order reset, start, rate, reset event, direction
    // event. Counters 0 and 4 differ from 1 and 2 in one point: they have no start input, so modes
    // 2, 5 and 8 offer them the reset alone.
    if (counter == 0 || counter == 4)
        return {reset, false, In(mode, {9, 10, 11}), reset, In(mode, {3, 4, 5, 6, 7, 8, 9, 10, 11})};
    // The start input comes with every third mode from 2 on. The range 3 to 11 names the same
    // modes as the written-out list for counters 0 and 4.
    if (counter == 1 || counter == 2)
        return {reset, In(mode, {2, 5, 8, 11}), In(mode, {9, 10, 11}), reset, mode >= 3 && mode <= 11};
    return {false, false, false, false, false};
}

class HSCWizard : public wizardwalk::WizardWalk
{
protected:
    // Start comes first because the device ids are set on the project it opens. The controller
    // must be set before the wizard runs, since the counters and modes listed depend on it. The
    // default version goes with the large controller most tests use; others pass their own.
    void StartOn(const char* controller, const char* version = "02.01")
    {
        Start();
        ASSERT_EQ(PRJ_SetDeviceIDs(controller, version), 0);
    }
    // Gives the live sheet behind the Qt dialog, not a copy, so a test can read in m_Config what
    // the pages have stored so far. A test reads it after Next has accepted the page whose fields
    // it wants to see.
    static CWizardHSCPropertySheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CWizardHSCPropertySheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // Chooses an entry of a list box by keys: Home, then Down.
    static void Choose(QWidget* dialog, int id, int index)
    {
        // The box is looked up on the active page, so the caller must already be on the page that
        // holds the id.
        auto* combo = Child<QComboBox>(ActivePage(dialog), id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setFocus();
        // Home makes the result independent of the entry chosen before: index 4 is always Home and
        // four times Down. Keys are used rather than setCurrentIndex so that the page reacts as it
        // does to a user.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        // Down stops at the last entry, so a list shorter than expected is noticed here and not
        // later as a wrong mode or counter.
        ASSERT_EQ(combo->currentIndex(), index) << id;
    }
    static QComboBox* ComboOf(QWidget* dialog, int id) { return Child<QComboBox>(ActivePage(dialog), id); }
    static void ClickBox(QWidget* dialog, int id) { Click(ActivePage(dialog), id); }
    // A missing label yields a text that no label is expected to show, so the comparison in the
    // caller fails with a readable value instead of matching an empty label.
    static std::string Shown(QWidget* dialog, int id)
    {
        auto* label = Child<QLabel>(ActivePage(dialog), id);
        return label ? label->text().toStdString() : std::string("<none>");
    }
    // The arrow is the Qt object name of the button inside the spin control, such as "up". One
    // call is one click and so one unit of change.
    static void Spin(QWidget* dialog, int id, const char* arrow)
    {
        QWidget* spin = Child<QWidget>(ActivePage(dialog), id);
        ASSERT_NE(spin, nullptr) << id;
        QTest::mouseClick(spin->findChild<QAbstractButton*>(QString::fromLatin1(arrow)), Qt::LeftButton);
    }
};

// Every counter and mode of the largest controller: the mode list follows the counter, the
// mode's description, and the options and events the initialisation and event pages enable.
TEST_F(HSCWizard, TheOptionsAndEventsFollowTheCounterAndMode)
{
    StartOn("CPU M4X");
    EXPECT_EQ(Run(kCounterWizard,
                  [this](QWidget* dialog)
                  {
                      // The pages are told apart by template number: 345 chooses counter and mode,
                      // 346 holds the initialisation options, 347 the events, 245 one CV=PV step,
                      // and 523 is the completion page.
                      ASSERT_EQ(ActiveTemplate(dialog), 345u);
                      EXPECT_FALSE(Child<QAbstractButton>(dialog, ID_WIZBACK)->isEnabled());
                      QComboBox* counters = ComboOf(dialog, Counter::IDC_COUNTER);
                      ASSERT_EQ(counters->count(), 6);
                      // The walk covers 6 counters times 13 modes, 78 pairs, in a single run of
                      // the wizard. So it also shows that the options of one pair do not linger
                      // when the next is chosen.
                      for (int counter = 0; counter < 6; ++counter)
                      {
                          SCOPED_TRACE(counter);
                          EXPECT_EQ(counters->itemText(counter).toStdString(), "HC" + std::to_string(counter));
                          Choose(dialog, Counter::IDC_COUNTER, counter);
                          // Looked at after the counter is chosen, because the content of the mode
                          // list follows the counter.
                          QComboBox* modes = ComboOf(dialog, Counter::IDC_MODE);
                          ASSERT_EQ(modes->count(), 13);
                          EXPECT_TRUE(modes->isEnabled());
                          for (int mode = 0; mode < 13; ++mode)
                          {
                              SCOPED_TRACE(mode);
                              Choose(dialog, Counter::IDC_MODE, mode);
                              CString description;
                              // Texts 10084 to 10095 describe modes 0 to 11 as they stand. The
                              // text of mode 12 is a format string that takes a number: 0 for
                              // counter 0 and 1 for every other counter.
                              if (mode == 12)
                                  description.Format(PdLoadText(10096).GetString(), counter == 0 ? 0 : 1);
                              else
                                  description = PdLoadText(10084 + static_cast<UINT>(mode));
                              EXPECT_EQ(Shown(dialog, Counter::IDC_DESCRIPTION), std::string(description.GetString()));
                              // Each mode is described by its own number, with the inputs it offers.
                              const std::string shown = Shown(dialog, Counter::IDC_DESCRIPTION);
                              // rfind with position 0 matches only at the very start of the text.
                              // The colon keeps mode 1 from being satisfied by the description of
                              // mode 10, 11 or 12.
                              EXPECT_EQ(shown.rfind("Mode " + std::to_string(mode) + ":", 0), 0u) << shown;
                              if (mode < 12)
                              {
                                  // The modes come in groups of three: the first has neither
                                  // input, the second a reset, the third a reset and a start. Mode
                                  // 6 names none, mode 7 the reset, mode 8 both. The text follows
                                  // the mode alone, so for counter 3 in mode 7 it still mentions
                                  // the reset although the option is disabled on the next page.
                                  EXPECT_EQ(shown.find("reset") != std::string::npos, mode % 3 != 0) << shown;
                                  EXPECT_EQ(shown.find("start") != std::string::npos, mode % 3 == 2) << shown;
                              }
                              Next(dialog);
                              ASSERT_EQ(ActiveTemplate(dialog), 346u);
                              // Here the counter matters as well as the mode, unlike in the
                              // description above.
                              const Offer offer = Expected(counter, mode);
                              EXPECT_EQ(Enabled(dialog, Options::IDC_RESET_LEVEL), offer.reset);
                              EXPECT_EQ(Enabled(dialog, Options::IDC_RESET_LABEL), offer.reset);
                              EXPECT_EQ(Enabled(dialog, Options::IDC_START_LEVEL), offer.start);
                              EXPECT_EQ(Enabled(dialog, Options::IDC_RATE), offer.rate);
                              Next(dialog);
                              ASSERT_EQ(ActiveTemplate(dialog), 347u);
                              EXPECT_EQ(Enabled(dialog, Events::IDC_RESET), offer.resetEvent);
                              EXPECT_EQ(Enabled(dialog, Events::IDC_DIRECTION), offer.directionEvent);
                              // The CV=PV event needs no external input, so it is offered for each
                              // pair, even where Expected returns nothing.
                              EXPECT_TRUE(Enabled(dialog, Events::IDC_PRESET));
                              // Two steps back, from 347 over 346 to 345, so that the next mode is
                              // chosen on the first page again.
                              Back(dialog);
                              Back(dialog);
                              ASSERT_EQ(ActiveTemplate(dialog), 345u);
                          }
                      }
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // The list of boxes covers the whole test, so this also shows that none of the 78 walks
    // through the pages raised a message.
    EXPECT_TRUE(m_boxes.empty() || m_boxes.size() == 1u) << "only the Cancel question";
}

// A controller with fewer counters lists only those, with their modes.
TEST_F(HSCWizard, TheListsOfferOnlyWhatTheControllerHas)
{
    StartOn("CPU K0", "01.00");
    EXPECT_EQ(Run(kCounterWizard,
                  [this](QWidget* dialog)
                  {
                      // The smallest choice tested: one counter with three modes, against six
                      // counters with thirteen modes each on the large controller.
                      ASSERT_EQ(ComboOf(dialog, Counter::IDC_COUNTER)->count(), 1);
                      EXPECT_EQ(ComboOf(dialog, Counter::IDC_MODE)->count(), 3);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// A counter in each mode of the Parts, each mode on another counter: finished, its
// initialisation subroutine and interrupt routines generated, Compile All without errors.
// The first run starts from the Tools menu's instruction wizard.
// Tools > Instruction Wizard offers what the project's controller supports: nothing on a K1
// (a message and no chooser), only the counter on the L group, all three on the others.
TEST_F(HSCWizard, TheChooserOffersTheFormulasOfTheProjectsController)
{
    struct Case
    {
        const char* controller;
        const char* version;
        std::vector<std::string> entries; // empty: no chooser
    };
    // The expected entries are read from the same text resources that the chooser shows, so the
    // test does not depend on their wording.
    const std::string pid = TextOf(10008);
    const std::string network = TextOf(10009);
    const std::string counter = TextOf(10010);
    const Case cases[] = {
        {"CPU K1", "01.00", {}},
        {"CPU L1", "01.10", {counter}},
        {"CPU L2", "01.11", {counter}},
        {"CPU L4", "01.02", {counter}},
        {"CPU M1", "01.10", {pid, network, counter}},
        {"CPU M4X", "02.01", {pid, network, counter}},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.controller);
        ASSERT_EQ(PRJ_SetDeviceIDs(c.controller, c.version), 0);
        std::vector<std::string> shown;
        std::string description;
        // What is queued decides what may happen: an answer for a message box where no chooser is
        // expected, a dialog handler where one is. The checks after ChooseMenu then require that
        // exactly this was used up.
        if (c.entries.empty())
        {
            m_answers.push_back(IDOK);
        }
        else
        {
            m_dialogs.push_back(
                [&](QWidget* dialog)
                {
                    // The handler returns a value, which rules out ASSERT inside it. EXPECT goes
                    // on after a failure, so the loop and the description test the pointer
                    // themselves.
                    auto* list = Child<QListWidget>(dialog, CDialogInstructionWizard::IDC_FORMULAS);
                    EXPECT_NE(list, nullptr);
                    for (int i = 0; list && i < list->count(); ++i)
                        shown.push_back(list->item(i)->text().toStdString());
                    if (auto* text = Child<QLabel>(dialog, CDialogInstructionWizard::IDC_DESCRIPTION))
                        description = text->text().toStdString();
                    // The chooser is left by Cancel, so no wizard starts and the next controller
                    // begins with the same project state.
                    return IDCANCEL;
                });
        }
        // m_boxes keeps growing over the cases, so each case compares with the size it found: one
        // more for the K1, unchanged where the chooser opens.
        const size_t boxes = m_boxes.size();
        ChooseMenu(33143);
        EXPECT_TRUE(m_dialogs.empty());
        EXPECT_TRUE(m_answers.empty());
        // Compares order as well as content. When no chooser opened, shown is still empty, which
        // equals the empty list of the K1.
        EXPECT_EQ(shown, c.entries);
        if (c.entries.empty())
        {
            ASSERT_EQ(m_boxes.size(), boxes + 1);
            EXPECT_EQ(std::string(m_boxes.back().text.GetString()), TextOf(14461));
        }
        else
        {
            EXPECT_EQ(m_boxes.size(), boxes);
            // The description belongs to the first entry in the list, which is the counter on the
            // L controllers and the PID formula on the M controllers. The handler has selected
            // nothing before reading it.
            EXPECT_EQ(description, c.entries[0] == counter ? TextOf(10015) : TextOf(10012))
                << "the first entry's description shows at once";
        }
    }
}

TEST_F(HSCWizard, ACounterInEveryModeIsGeneratedAndCompiles)
{
    StartOn("CPU M4X");
    // All thirteen counters go into one project, so each pass also has to get along with the
    // routines generated by the passes before it.
    for (int mode = 0; mode < 13; ++mode)
    {
        SCOPED_TRACE(mode);
        // Spreads the modes over the six counters: mode 4 runs on HC4, mode 7 on HC1 and mode 12
        // on HC0.
        const int counter = mode % 6;
        const Offer offer = Expected(counter, mode);
        // Kept apart from walk because ASSERT needs a function that returns void, while a handler
        // in m_dialogs must return the dialog's result.
        auto steps = [&, this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            Choose(dialog, Counter::IDC_COUNTER, counter);
            Choose(dialog, Counter::IDC_MODE, mode);
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 346u);
            // The proposed name avoids those already in the project. Mode 0 finds HSC_INIT free,
            // mode 1 is offered HSC_INIT_0, and mode 12 HSC_INIT_11.
            EXPECT_EQ(Text(dialog, Options::IDC_INIT_NAME),
                      mode == 0 ? "HSC_INIT" : "HSC_INIT_" + std::to_string(mode - 1));
            Type(dialog, Options::IDC_PRESET, "500");
            // Disabled controls are left alone: the reset level and the two optional events are
            // touched only where Expected says that the wizard offers them.
            if (offer.reset)
                Choose(dialog, Options::IDC_RESET_LEVEL, 1);
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 347u);
            if (offer.resetEvent)
                ClickBox(dialog, Events::IDC_RESET);
            if (offer.directionEvent)
                ClickBox(dialog, Events::IDC_DIRECTION);
            ClickBox(dialog, Events::IDC_PRESET);
            // With a single step the step page is also the last one, so one Next leads from 245 to
            // the completion page.
            Type(dialog, Events::IDC_STEPS, "1");
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 245u);
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 523u);
            EXPECT_FALSE(Enabled(dialog, CWizardCompletionPage::IDC_NAME)) << "the counter keeps no name";
            // Two is the least a pass can produce: the initialisation subroutine and the CV=PV
            // interrupt routine, which is switched on in every mode.
            EXPECT_GE(Child<QListWidget>(ActivePage(dialog), CWizardCompletionPage::IDC_COMPONENTS)->count(), 2);
            Finish(dialog);
        };
        auto walk = [&steps](QWidget* dialog)
        {
            steps(dialog);
            return static_cast<QDialog*>(dialog)->result();
        };
        // Taken before the wizard runs, in a lambda called on the spot so that the value can be
        // const. It is read afresh for each mode because the project grows.
        const unsigned short before = []
        {
            unsigned short count = 0;
            EXPECT_EQ(TAB_GetCount(1002, count), 0);
            return count;
        }();
        // Mode 0 passes through two dialogs, the chooser and then the wizard. Their handlers are
        // queued in that order, as the queue is used from the front.
        if (mode == 0)
        {
            // Tools > Instruction Wizard, the high-speed counter entry, Next.
            m_dialogs.push_back(
                [this](QWidget* dialog)
                {
                    ShowAndActivate(dialog);
                    auto* list = Child<QListWidget>(dialog, CDialogInstructionWizard::IDC_FORMULAS);
                    QListWidgetItem* item = nullptr;
                    for (int i = 0; i < list->count(); ++i)
                        if (list->item(i)->text().toStdString() == TextOf(10010))
                            item = list->item(i);
                    EXPECT_NE(item, nullptr);
                    // A list item is not a widget and cannot take a click itself. The click goes
                    // to the viewport, at the centre of the rectangle the item occupies there.
                    if (item)
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
                    Click(dialog, CDialogInstructionWizard::IDC_NEXT);
                    return IDOK;
                });
            m_dialogs.push_back(walk);
            ChooseMenu(33143);
            EXPECT_TRUE(m_dialogs.empty());
        }
        else
        {
            m_dialogs.push_back(walk);
            Frame().Tools().RunWizard(kCounterWizard, -1, -1);
            EXPECT_TRUE(m_dialogs.empty());
        }
        unsigned short after = 0;
        ASSERT_EQ(TAB_GetCount(1002, after), 0);
        // One routine for CV=PV plus one for each optional event. Mode 4 on HC4 has both and adds
        // three, mode 1 on HC1 has the reset and adds two, mode 3 on HC3 adds one. The single step
        // adds none, because a last step attaches no routine by itself.
        EXPECT_EQ(after, before + 1 + (offer.resetEvent ? 1 : 0) + (offer.directionEvent ? 1 : 0));
        EXPECT_TRUE(UnitExists(mode == 0 ? "HSC_INIT" : ("HSC_INIT_" + std::to_string(mode - 1)).c_str()));
        // Compiled after every mode and not once at the end, so a failure is reported with the
        // mode that brought it in.
        ExpectCompilesClean();
    }
}

// The CV=PV steps: three steps, the values in effect before each, the new routine that every
// step but the last attaches, a count lowered and raised again; the routines the steps attach
// are generated and the project compiles.
TEST_F(HSCWizard, TheCvEqPvStepsReprogramTheCounter)
{
    StartOn("CPU M4X");
    EXPECT_EQ(Run(kCounterWizard,
                  [this](QWidget* dialog)
                  {
                      Choose(dialog, Counter::IDC_COUNTER, 1);
                      Choose(dialog, Counter::IDC_MODE, 1);
                      Next(dialog);
                      // A number between blanks is a literal; an address disables the new CV.
                      Type(dialog, Options::IDC_PRESET, "  -100 ");
                      Type(dialog, Options::IDC_CURRENT, "VD100");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 347u);
                      // The fields are parsed when Next accepts the page, hence the check from the
                      // page after it. The literal is stored unsigned and has to be cast to LONG
                      // to read as -100 again.
                      EXPECT_EQ(Sheet(dialog).m_Config.m_Preset.m_nKind, OPERAND_LITERAL);
                      EXPECT_EQ(static_cast<LONG>(Sheet(dialog).m_Config.m_Preset.m_Literal.m_Data.m_ulValue), -100);
                      EXPECT_EQ(Sheet(dialog).m_Config.m_Current.m_nKind, OPERAND_ADDRESS);
                      EXPECT_EQ(Sheet(dialog).m_Config.m_Current.m_Address.m_eSize, OPSIZE_DWORD);
                      // The step count depends on the CV=PV event and stays disabled until that
                      // box is ticked a few lines below.
                      EXPECT_FALSE(Enabled(dialog, Events::IDC_STEPS));
                      ClickBox(dialog, Events::IDC_RESET);
                      EXPECT_EQ(Text(dialog, Events::IDC_RESET_NAME), "HSC_INT_EXT");
                      ClickBox(dialog, Events::IDC_PRESET);
                      EXPECT_EQ(Text(dialog, Events::IDC_PRESET_NAME), "HSC_INT_CV");
                      EXPECT_TRUE(Enabled(dialog, Events::IDC_STEPS));
                      // The spin counts the steps up from 0.
                      for (int i = 0; i < 3; ++i)
                          Spin(dialog, Events::IDC_STEPS_SPIN, "up");
                      EXPECT_EQ(Text(dialog, Events::IDC_STEPS), "3");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 245u);
                      // The pointer is kept for the whole walk. Moving between steps, and leaving
                      // the page and coming back, changes the title of this same group box.
                      auto* group = Child<QGroupBox>(ActivePage(dialog), Steps::IDC_GROUP);
                      EXPECT_EQ(group->title().toStdString(), "Step 1 of 3 of HC1");
                      // Step 1: the routine is attached and cannot be dropped.
                      EXPECT_TRUE(Checked(dialog, Steps::IDC_ATTACH));
                      EXPECT_FALSE(Enabled(dialog, Steps::IDC_ATTACH));
                      // The proposed name is made of the counter and the number of the step that
                      // attaches the routine: HC1 and step 1 give HC1_STEP1.
                      EXPECT_EQ(Text(dialog, Steps::IDC_NEW_ROUTINE), "HC1_STEP1");
                      // Each step is carried out in the routine that the step before attached. The
                      // first has no step before it and runs in the CV=PV routine, with the preset
                      // and current value from the initialisation page.
                      EXPECT_EQ(Shown(dialog, Steps::IDC_ROUTINE), "HSC_INT_CV");
                      EXPECT_EQ(Shown(dialog, Steps::IDC_PRESET), "-100");
                      EXPECT_EQ(Shown(dialog, Steps::IDC_CURRENT), "VD100");
                      EXPECT_FALSE(Enabled(dialog, Steps::IDC_UPDATE_CURRENT)) << "CV is an address";
                      EXPECT_TRUE(Enabled(dialog, Steps::IDC_UPDATE_DIRECTION)) << "mode 1 has an internal direction";
                      EXPECT_FALSE(Enabled(dialog, Steps::IDC_PREVIOUS_STEP));
                      // The new preset starts at 0; each up arrow adds 1.
                      ClickBox(dialog, Steps::IDC_UPDATE_PRESET);
                      EXPECT_EQ(Text(dialog, Steps::IDC_NEW_PRESET), "0");
                      Spin(dialog, Steps::IDC_PRESET_SPIN, "up");
                      Spin(dialog, Steps::IDC_PRESET_SPIN, "up");
                      EXPECT_EQ(Text(dialog, Steps::IDC_NEW_PRESET), "2");
                      ClickBox(dialog, Steps::IDC_UPDATE_DIRECTION);
                      Choose(dialog, Steps::IDC_NEW_DIRECTION, 1);
                      ClickBox(dialog, Steps::IDC_NEXT_STEP);
                      // Step 2 shows what step 1 left in effect.
                      EXPECT_EQ(group->title().toStdString(), "Step 2 of 3 of HC1");
                      EXPECT_EQ(Shown(dialog, Steps::IDC_ROUTINE), "HC1_STEP1");
                      // Step 1 replaced the preset of -100 by 2, so 2 is the value in effect when
                      // step 2 begins. The direction set there carries over in the same way.
                      EXPECT_EQ(Shown(dialog, Steps::IDC_PRESET), "2");
                      EXPECT_EQ(Shown(dialog, Steps::IDC_DIRECTION), TextOf(10172));
                      EXPECT_FALSE(Enabled(dialog, Steps::IDC_ATTACH));
                      // A name typed by the user replaces the proposed HC1_STEP2. It must turn up
                      // as the routine of step 3 and survive the changes of the count further
                      // down.
                      Type(dialog, Steps::IDC_NEW_ROUTINE, "STEP_TWO");
                      ClickBox(dialog, Steps::IDC_NEXT_STEP);
                      // The last step attaches no routine until the user says so.
                      EXPECT_FALSE(Checked(dialog, Steps::IDC_ATTACH));
                      EXPECT_TRUE(Enabled(dialog, Steps::IDC_ATTACH));
                      EXPECT_FALSE(Enabled(dialog, Steps::IDC_NEXT_STEP));
                      EXPECT_EQ(Shown(dialog, Steps::IDC_ROUTINE), "STEP_TWO");
                      // Back to the count: 2 drops the third step, 4 adds two new ones.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 347u);
                      Type(dialog, Events::IDC_STEPS, "2");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 245u);
                      // The page had been on step 3, which no longer exists, so it shows the last
                      // remaining one.
                      EXPECT_EQ(group->title().toStdString(), "Step 2 of 2 of HC1");
                      Back(dialog);
                      Type(dialog, Events::IDC_STEPS, "4");
                      Next(dialog);
                      // Shrinking and growing keeps the leading entries: steps 1 and 2 hold what
                      // was entered, including STEP_TWO. Steps 3 and 4 are new and carry proposed
                      // names made from their own numbers.
                      const std::vector<EXHSC_Step>& steps = Sheet(dialog).m_Config.m_Steps;
                      ASSERT_EQ(steps.size(), 4u);
                      EXPECT_EQ(std::string(steps[1].m_strInterruptName.GetString()), "STEP_TWO");
                      EXPECT_EQ(std::string(steps[2].m_strInterruptName.GetString()), "HC1_STEP3");
                      EXPECT_EQ(std::string(steps[3].m_strInterruptName.GetString()), "HC1_STEP4");
                      EXPECT_EQ(steps[0].m_bUpdatePreset, 1);
                      EXPECT_EQ(steps[0].m_nNewPreset, 2);
                      EXPECT_EQ(steps[0].m_bUpdateDirection, 1);
                      EXPECT_EQ(steps[0].m_nNewDirection, 1);
                      // Step 3 is shown once: a step before the last attaches its routine.
                      ClickBox(dialog, Steps::IDC_NEXT_STEP);
                      EXPECT_TRUE(Checked(dialog, Steps::IDC_ATTACH));
                      // Next is pressed on step 3 of 4 and goes on to the completion page, so the
                      // last step need not be visited.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    for (const char* unit : {"HSC_INIT", "HSC_INT_EXT", "HSC_INT_CV", "HC1_STEP1", "STEP_TWO", "HC1_STEP3"})
        EXPECT_TRUE(UnitExists(unit)) << unit;
    // The name HC1_STEP4 does stand in the configuration, as checked above. A name alone generates
    // nothing; the step must also attach the routine.
    EXPECT_FALSE(UnitExists("HC1_STEP4")) << "the last step attaches nothing";
    ExpectCompilesClean();
}

// Refusals keep the page with the message and the focus on the field; without the CV=PV
// event Next goes straight to the completion page and the step count still sizes the steps.
TEST_F(HSCWizard, BadInputIsRefusedWithTheMessageAndKeepsThePage)
{
    StartOn("CPU M4X");
    EXPECT_EQ(Run(kCounterWizard,
                  [this](QWidget* dialog)
                  {
                      // HC1 in mode 4 offers both the reset and the direction event, which the
                      // clash of names further down needs.
                      Choose(dialog, Counter::IDC_COUNTER, 1);
                      Choose(dialog, Counter::IDC_MODE, 4);
                      Next(dialog);
                      Type(dialog, Options::IDC_INIT_NAME, "  ");
                      // Messages runs the action and returns the texts of the boxes it raised.
                      // Comparing with a list of one shows that the refusal gives this message and
                      // no second one. A name of blanks counts as empty.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(1801)});
                      EXPECT_EQ(ActiveTemplate(dialog), 346u);
                      EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), Options::IDC_INIT_NAME)->hasFocus());
                      Type(dialog, Options::IDC_INIT_NAME, "COUNT_INIT");
                      // An indirect address and an address-of operand are both refused as a
                      // preset, with the same message that a word that is no number gets on the
                      // step page.
                      for (const char* bad : {"*VD0", "&VB0"})
                      {
                          Type(dialog, Options::IDC_PRESET, bad);
                          EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(0xA000070C)})
                              << bad;
                          EXPECT_EQ(ActiveTemplate(dialog), 346u);
                          EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), Options::IDC_PRESET)->hasFocus());
                      }
                      // A name no symbol table defines: the question whether to define it;
                      // answered No, the page stays and says the symbol is not defined.
                      Type(dialog, Options::IDC_PRESET, "Preset1");
                      // Emptied so that the two boxes counted below come from this Next alone. The
                      // answers are used in order: No to the question, then OK to the message that
                      // follows.
                      m_boxes.clear();
                      m_answers = {IDNO, IDOK};
                      Next(dialog);
                      // Drops whatever was not used, so that a leftover answer cannot serve a
                      // later box.
                      m_answers.clear();
                      ASSERT_EQ(m_boxes.size(), 2u);
                      EXPECT_EQ(std::string(m_boxes[0].text.GetString()), TextOf(1808));
                      EXPECT_NE(m_boxes[0].type & MB_YESNO, 0u);
                      EXPECT_EQ(std::string(m_boxes[1].text.GetString()), TextOf(0xA000071D));
                      EXPECT_EQ(ActiveTemplate(dialog), 346u);
                      EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), Options::IDC_PRESET)->hasFocus());
                      Type(dialog, Options::IDC_PRESET, "10");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 347u);
                      // The direction routine may not take the name of the enabled reset routine.
                      ClickBox(dialog, Events::IDC_RESET);
                      ClickBox(dialog, Events::IDC_DIRECTION);
                      Type(dialog, Events::IDC_DIRECTION_NAME, "HSC_INT_EXT");
                      // The clash is found because the reset event is ticked and its routine has
                      // the proposed name HSC_INT_EXT.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(1802)});
                      EXPECT_EQ(ActiveTemplate(dialog), 347u);
                      // Only the first refusal of the page shows its message.
                      EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                      EXPECT_EQ(ActiveTemplate(dialog), 347u);
                      Type(dialog, Events::IDC_DIRECTION_NAME, "HSC_INT_DIR");
                      ClickBox(dialog, Events::IDC_PRESET);
                      // CV=PV is now ticked but no step count has been entered, and the page
                      // insists on one. Typing 2 lets it pass.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(12671)});
                      EXPECT_EQ(ActiveTemplate(dialog), 347u);
                      Type(dialog, Events::IDC_STEPS, "2");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 245u);
                      ClickBox(dialog, Steps::IDC_UPDATE_PRESET);
                      Type(dialog, Steps::IDC_NEW_PRESET, "many");
                      // Going to the next step checks the fields just as Next does: the title
                      // still says step 1, and the focus is on the bad value.
                      EXPECT_EQ(Messages([&] { ClickBox(dialog, Steps::IDC_NEXT_STEP); }),
                                std::vector<std::string>{TextOf(0xA000070C)});
                      EXPECT_EQ(Child<QGroupBox>(ActivePage(dialog), Steps::IDC_GROUP)->title().toStdString(),
                                "Step 1 of 2 of HC1");
                      EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), Steps::IDC_NEW_PRESET)->hasFocus());
                      // An empty name of an attached routine.
                      Type(dialog, Steps::IDC_NEW_PRESET, "7");
                      Type(dialog, Steps::IDC_NEW_ROUTINE, "");
                      // Step 1 of 2 has to attach a routine, so its name may not be empty. The
                      // check runs on leaving the page although step 2 has not been shown.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(1801)});
                      EXPECT_EQ(ActiveTemplate(dialog), 245u);
                      Type(dialog, Steps::IDC_NEW_ROUTINE, "HC1_STEP1");
                      // Without CV=PV: straight to the completion page; the steps follow the count.
                      Back(dialog);
                      // The second click on the box clears it, which disables the step count
                      // again. The 2 typed there remains, and the configuration still holds two
                      // steps after Next has skipped the step page.
                      ClickBox(dialog, Events::IDC_PRESET);
                      EXPECT_FALSE(Enabled(dialog, Events::IDC_STEPS));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      EXPECT_EQ(Sheet(dialog).m_Config.m_Steps.size(), 2u);
                      Back(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 347u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // The walk reached the completion page with this name accepted and was then cancelled, so
    // nothing may have been generated.
    EXPECT_FALSE(UnitExists("COUNT_INIT"));
}

// Cancel on any page, after the user changed values there, leaves the saved project as it was.
TEST_F(HSCWizard, CancelOnAnyPageLeavesTheProjectByteForByte)
{
    StartOn("CPU M4X");
    // The reference for every pass. All passes work on the same project, so anything left by one
    // would also show in those after it.
    const std::string before = CompiledProjectBytes();
    // The number of times Next is pressed before cancelling: 0 stops on 345, 1 on 346, 2 on 347, 3
    // on 245 and 4 on 523.
    for (int pages = 0; pages <= 4; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kCounterWizard,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              // The page is asked for its number on each turn, and values are
                              // changed only on pages that are then left by Next. Ticking CV=PV
                              // with two steps on 347 is also what makes the walk pass through
                              // 245.
                              const UINT at = ActiveTemplate(dialog);
                              if (at == 345u)
                                  Choose(dialog, Counter::IDC_COUNTER, 2);
                              if (at == 346u)
                                  Type(dialog, Options::IDC_PRESET, "77");
                              if (at == 347u)
                              {
                                  ClickBox(dialog, Events::IDC_PRESET);
                                  Type(dialog, Events::IDC_STEPS, "2");
                              }
                              Next(dialog);
                          }
                          // The wizard's pages ask before leaving: No keeps the wizard. The
                          // completion page does not ask.
                          if (ActiveTemplate(dialog) != 523u)
                          {
                              // The No must be queued before the click, because the question
                              // appears while the click is being handled. The dialog has to be
                              // still visible afterwards; the Cancel below then ends the wizard.
                              m_answers.push_back(IDNO);
                              Click(dialog, IDCANCEL);
                              EXPECT_TRUE(dialog->isVisible());
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        // The bytes are compared inside EXPECT_TRUE, so a failure names the pass through
        // SCOPED_TRACE without printing the whole project.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// Every page as committed: a person looks at them for clipped texts and overlapping controls.
TEST_F(HSCWizard, EveryPageAsCommitted)
{
    StartOn("CPU M4X");
    // Collects over all pages, so one differing picture does not keep the remaining pages from
    // being taken.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kCounterWizard,
                  [&](QWidget* dialog)
                  {
                      Choose(dialog, Counter::IDC_COUNTER, 1);
                      // HC1 in mode 11 has every input and event that Expected knows, so the
                      // options and events appear enabled in the pictures.
                      Choose(dialog, Counter::IDC_MODE, 11);
                      Shoot(dialog, "hsc-page-345", failures);
                      Next(dialog);
                      Shoot(dialog, "hsc-page-346", failures);
                      Next(dialog);
                      ClickBox(dialog, Events::IDC_RESET);
                      ClickBox(dialog, Events::IDC_PRESET);
                      // With three steps the step page is shown on step 1 of 3, a step that must
                      // attach a routine, and the new preset field is in use.
                      Type(dialog, Events::IDC_STEPS, "3");
                      Shoot(dialog, "hsc-page-347", failures);
                      Next(dialog);
                      ClickBox(dialog, Steps::IDC_UPDATE_PRESET);
                      Shoot(dialog, "hsc-page-245", failures);
                      Next(dialog);
                      Shoot(dialog, "hsc-page-523", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
