// The AS-Interface wizard as the program runs it: a master with standard, A, B and analog
// slaves picked in the slave grids, finished through the executive's store and compiled,
// edited in place, deleted; the refusals of the module, slave-type and slave pages; Cancel from
// every page without a trace; the pages' pictures.
#include "HeaderPicture.h"

#include <shelltest/WizardWalkFixture.h>

#include <Wizards/ASiWizard.h>

#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace
{

// Walks the AS-Interface wizard page by page through its Qt dialog, then reads the outcome back
// from the project with the WIZ_ functions. A test first starts a project with a controller, then
// passes Run a callback that receives the open dialog, steps through it with Next, Back, Type and
// Click, and closes it; Run returns ID_WIZFINISH or IDCANCEL accordingly. Pages are recognised by
// template number, so a walk checks the number before it touches a page's controls. Masters stored
// by one Run are still there for the next Run in the same test, which is how editing, moving and
// deleting are reached.
constexpr Pd_IDType kASiWizard = 7000;

// Page numbers used in the walks: 589 introduction, 392 module position, 590 module addresses, 591
// slave types, 593 digital slaves, 594 analog slaves, 500 memory allocation, 523 last page. Once a
// master exists, 557 (the list) and 558 (the existing master) come after 589, and 30724 follows
// 558 when the master is neither moved nor deleted. In both grids row 0 holds the column titles,
// row 1 the profile and the rows from 2 on the channel symbols.
class ASiWizard : public wizardwalk::WizardWalk
{
protected:
    void StartM4X()
    {
        Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }
    // Reaches the wizard object behind the Qt dialog, so a test can check working data such as
    // m_Config and m_Allocate before anything is stored. It returns a reference, so it cannot use
    // the ASSERT_ macros, which need a void function.
    static CAsiWizDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CAsiWizDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // The count starts at -1 so that a call that leaves it untouched is not mistaken for a project
    // without masters.
    static int MasterCount()
    {
        int count = -1;
        EXPECT_EQ(WIZ_GetCountASiWizardConfigs(&count), 0);
        return count;
    }
    // Opens the cell's editor with the keyboard (F2 on the current cell) and gives it the
    // entry or the text, then Enter.
    static void EditCell(CGridCtrl& grid, int row, int col, int entry, const char* text)
    {
        // Row and column count from the titles at 0, while the model behind the view has no title
        // row or column; cell (1, 3) is therefore model index (0, 2).
        ASSERT_TRUE(grid.SetCurrentCell(row, col));
        QTableView* view = grid.GetView();
        view->scrollTo(grid.GetModel()->index(row - 1, col - 1));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QWidget* editor = grid.GetActiveEditor();
        // If F2 opened no editor the grid is asked directly, and only when that fails too does the
        // edit count as failed.
        if (!editor)
        {
            ASSERT_TRUE(grid.StartEditing());
            editor = grid.GetActiveEditor();
        }
        ASSERT_NE(editor, nullptr) << row << "," << col;
        // The cell decides which argument counts: a combo box takes the entry, a line edit the
        // text. Callers pass nullptr or -1 for the one that does not apply.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            // An index past the end would leave the combo box without a selection, so an entry
            // that the list lacks is reported here and not as a puzzling cell text later.
            ASSERT_LT(entry, combo->count()) << col;
            combo->setCurrentIndex(entry);
            QTest::keyClick(combo, Qt::Key_Return);
        }
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            // Selecting the old text first makes the typed keys replace it; otherwise they would
            // be added to the symbol already there.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        grid.EndEditing(TRUE);
    }
    // The entry is a position in the cell's list, not a profile number: entry 3 in the analog grid
    // is stored as profile 51, and entry 1 in the column of a B slave as profile 16. Entry 0 is
    // the no-slave entry.
    static void PickProfile(CGridCtrl& grid, int col, int entry) { EditCell(grid, 1, col, entry, nullptr); }
    static void TypeSymbol(CGridCtrl& grid, int row, int col, const char* text) { EditCell(grid, row, col, -1, text); }
    static CGridCtrl& Digital(QWidget* dialog) { return Sheet(dialog).m_Digital.Grid(); }
    static CGridCtrl& Analog(QWidget* dialog) { return Sheet(dialog).m_Analog.Grid(); }
    static std::string Cell(CGridCtrl& grid, int row, int col) { return grid.GetItemText(row, col).GetString(); }

    // Introduction, position 0, the module page as the controller's defaults fill it, and the
    // slave types: standard (already checked), A, B and analog.
    void WalkToSlaves(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 589u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 392u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 590u);
        // The four values are typed even where the page already shows them, because
        // FiveSlavesStoredEditedDeleted later compares the stored offsets with exactly these
        // numbers.
        Type(dialog, CAsiCPModule::IDC_STATUS, "8");
        Type(dialog, CAsiCPModule::IDC_CONTROL, "8");
        Type(dialog, CAsiCPModule::IDC_INPUTS, "16");
        Type(dialog, CAsiCPModule::IDC_OUTPUTS, "16");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 591u);
        // Standard must already be checked here: a click toggles the box, so the walk clicks only
        // the other three.
        EXPECT_TRUE(Checked(dialog, CAsiSlaveType::IDC_STANDARD));
        Click(ActivePage(dialog), CAsiSlaveType::IDC_A);
        Click(ActivePage(dialog), CAsiSlaveType::IDC_B);
        Click(ActivePage(dialog), CAsiSlaveType::IDC_ANALOG);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 593u);
    }

    // Standard slave 3 (four inputs), A slave 5A (three inputs), B slave 5B (four inputs),
    // analog input slave 7 (four channels) and analog output slave 8 (one channel).
    void WalkNewMaster(QWidget* dialog)
    {
        WalkToSlaves(dialog);
        CGridCtrl& digital = Digital(dialog);
        // The 63 columns are the title column and two blocks of 31. Column n is standard or A
        // slave n, and column n + 31 is B slave n, so 5B stands in column 36.
        ASSERT_EQ(digital.GetColumnCount(), 63) << "standard, A and B slaves: 31 + 31 columns";
        EXPECT_EQ(Cell(digital, 0, 5), "5 / 5A");
        EXPECT_EQ(Cell(digital, 0, 36), "5B");
        PickProfile(digital, 3, 1);
        EXPECT_EQ(Cell(digital, 1, 3), TextOf(15201));
        // Channel n has its symbol in row n + 1: I1 is in row 2 and I4 in row 5, which makes row 6
        // the first one that could hold an output.
        EXPECT_EQ(Cell(digital, 2, 3), "ASi0_S3_I1");
        EXPECT_EQ(Cell(digital, 5, 3), "ASi0_S3_I4");
        EXPECT_EQ(Cell(digital, 6, 3), "") << "a standard slave of IO code 0 has no outputs";
        EXPECT_EQ(Cell(digital, 1, 34), TextOf(15282)) << "3B is taken by the standard slave 3";
        // Item data 0 marks a profile cell in which no slave can be picked; TwinColumns shows it
        // turning nonzero when the column becomes free. Column 34 is 3 + 31, the twin of column 3.
        EXPECT_EQ(digital.GetItemData(1, 34), 0u);
        // In column 5 entry 17 is also profile 17, an A/B profile, and so the symbols say 5A and
        // not 5.
        PickProfile(digital, 5, 17);
        EXPECT_EQ(Cell(digital, 2, 5), "ASi0_S5A_I1");
        EXPECT_EQ(Cell(digital, 5, 5), "") << "IO code 1 of an A/B slave: three inputs";
        // The list of a B column starts with the A/B profiles, so entry 1 here is profile 16.
        // Slaves 5A and 5B share the number without blocking each other, unlike 3 and 3B above.
        PickProfile(digital, 36, 1);
        EXPECT_EQ(Cell(digital, 1, 36), TextOf(15216));
        EXPECT_EQ(Cell(digital, 2, 36), "ASi0_S5B_I1");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 594u);
        CGridCtrl& analog = Analog(dialog);
        // Digital and analog slaves share one set of numbers, so the choices made on the digital
        // page must already be in force when the analog page opens.
        EXPECT_EQ(Cell(analog, 1, 3), TextOf(15148)) << "a number taken by a digital slave";
        EXPECT_EQ(analog.GetItemData(1, 3), 0u);
        // Entry 3 becomes profile 51 with four input channels, entry 4 becomes profile 52 with one
        // output channel; the symbols checked below show the difference as AI and AQ.
        PickProfile(analog, 7, 3);
        PickProfile(analog, 8, 4);
        EXPECT_EQ(Cell(analog, 2, 7), "ASi0_S7_AI1");
        EXPECT_EQ(Cell(analog, 5, 7), "ASi0_S7_AI4");
        EXPECT_EQ(Cell(analog, 2, 8), "ASi0_S8_AQ1");
        EXPECT_EQ(Cell(analog, 3, 8), "");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        // The block is the analog input bytes, the analog output bytes, 64 and 1, here 75 bytes.
        // Four input channels of two bytes make the 8 and one output channel the 2. In the walk of
        // BadInputRefused with analog slaves only, the 64 is 0.
        EXPECT_EQ(Sheet(dialog).m_Allocate.m_nBlockSize, 8 + 2 + 64 + 1);
        // rfind with start position 0 can match only at the beginning, so this tests for the
        // prefix VB and leaves the address itself open.
        EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS).rfind("VB", 0), 0u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    }
};

TEST_F(ASiWizard, FiveSlavesStoredEditedDeleted)
{
    StartM4X();
    ASSERT_TRUE(Frame().IsCommandBuilt(40144));
    // The project has to start without a master, or the walk would meet the list page 557 where it
    // expects 392.
    ASSERT_EQ(MasterCount(), 0);
    EXPECT_EQ(Run(kASiWizard, [this](QWidget* dialog) { WalkNewMaster(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(MasterCount(), 1);
    EX_ASiWizardConfiguration master;
    // The second argument is the module position, not a running index: PositionTwo reads position
    // 2 with one master stored, and MovedToAnotherPosition position 3 with two.
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&master, 0), 0);
    EXPECT_TRUE(master.IsExistingConfig());
    EXPECT_EQ(master.m_StatusByte.m_ulOffset, 8u);
    EXPECT_EQ(master.m_ControlByte.m_ulOffset, 8u);
    EXPECT_EQ(master.m_AnalogInputsStart.m_ulOffset, 16u);
    // The two module registers depend on the position p as 8 + 2p and 11 + 2p: 8 and 11 here, 12
    // and 15 at position 2, 14 and 17 at position 3.
    EXPECT_EQ(master.m_SecondModuleRegister.m_ulOffset, 8u);
    EXPECT_EQ(master.m_FirstModuleRegister.m_ulOffset, 11u);
    // Sizes are in bytes, two for each analog channel: slave 7 gives 4 x 2 = 8 and slave 8 gives 1
    // x 2 = 2. The digital slaves add nothing to them.
    EXPECT_EQ(master.GetInputSize(), 8);
    EXPECT_EQ(master.GetOutputSize(), 2);
    const ASIWIZ_SLAVE_MAP& slaves = master.GetSlaves();
    ASSERT_EQ(slaves.size(), 5u);
    // The key is the slave number, plus 31 for a B slave, so 5A is stored under 5 and 5B under 36.
    // Type is 0 for a digital and 1 for an analog slave.
    struct Expected
    {
        BYTE key;
        ASIWIZ_SLAVE_PROFILE profile;
        int type;
        const char* first;
    };
    for (const Expected& e :
         {Expected{3, 1, 0, "ASi0_S3_I1"}, Expected{5, 17, 0, "ASi0_S5A_I1"}, Expected{36, 16, 0, "ASi0_S5B_I1"},
          Expected{7, 51, 1, "ASi0_S7_AI1"}, Expected{8, 52, 1, "ASi0_S8_AQ1"}})
    {
        const auto it = slaves.find(e.key);
        // This must be fatal, since the lines after it read through the iterator and a missing
        // slave leaves it at end().
        ASSERT_NE(it, slaves.end()) << int(e.key);
        EXPECT_EQ(it->second.GetProfile(), e.profile) << int(e.key);
        EXPECT_EQ(it->second.GetType(), e.type) << int(e.key);
        EXPECT_STREQ(it->second.Symbol(0).m_strName.GetString(), e.first);
    }
    // Finishing the wizard also creates a program unit under the control name; the delete walk at
    // the end checks that this same unit is gone.
    EXPECT_TRUE(UnitExists(master.m_strControlName.GetString())) << master.m_strControlName.GetString();
    // Kept for the edit that follows: finishing it without a new address must leave the master
    // where its symbols and the calling program expect it.
    const DWORD start = master.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the list offers the master, the compare page follows the existing one, the table
    // shows the stored symbols; one is renamed in place.
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      // With a master stored, the introduction leads to the list page, where the
                      // existing master is already selected; another Next therefore opens it and
                      // does not start a new one.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 557u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30724u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      EXPECT_EQ(Text(dialog, CAsiCPModule::IDC_STATUS), "8");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      // A type in use cannot be unchecked, so configured slaves cannot lose their
                      // columns that way.
                      EXPECT_FALSE(Enabled(dialog, CAsiSlaveType::IDC_B)) << "B slaves are configured";
                      Next(dialog);
                      CGridCtrl& digital = Digital(dialog);
                      EXPECT_EQ(Cell(digital, 2, 36), "ASi0_S5B_I1");
                      // Row 2 of column 3 is the first input of standard slave 3, read back below
                      // as Symbol(0) under key 3.
                      TypeSymbol(digital, 2, 3, "Conveyor_Start");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      EXPECT_EQ(Cell(Analog(dialog), 2, 7), "ASi0_S7_AI1");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // Still one master: finishing an edit replaces the stored configuration and adds none.
    ASSERT_EQ(MasterCount(), 1);
    EX_ASiWizardConfiguration edited;
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&edited, 0), 0);
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    EXPECT_EQ(edited.m_strControlName, master.m_strControlName);
    EXPECT_STREQ(edited.GetSlaves().at(3).Symbol(0).m_strName.GetString(), "Conveyor_Start");
    // The neighbouring channel keeps its generated name, so renaming one symbol does not renumber
    // or rebuild the others.
    EXPECT_STREQ(edited.GetSlaves().at(3).Symbol(1).m_strName.GetString(), "ASi0_S3_I2");
    EXPECT_EQ(edited.GetSlaves().size(), 5u);
    ExpectCompilesClean();

    // Delete: the master and its subroutines go.
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_DELETE);
                      // The answers are queued before the finish button is clicked, because the
                      // questions come up while that click is still being handled and the test
                      // cannot step in between.
                      m_answers.push_back(IDYES);
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(MasterCount(), 0);
    EXPECT_FALSE(UnitExists(master.m_strControlName.GetString()));
    ExpectCompilesClean();
}

// The module page's ranges, no slave type, and a bad or doubled symbol: each refused with its
// message and the page kept; the analog bytes follow a removed slave.
TEST_F(ASiWizard, BadInputRefused)
{
    StartM4X();
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      // The limits are read from the open wizard and not written as numbers, so
                      // the cases follow the controller that was set.
                      const CAsiWizDlg& sheet = Sheet(dialog);
                      ASSERT_GT(sheet.m_nIBytes, 1);
                      // Each case has one field out of range and three good ones, together with
                      // the message it must raise and the field that must receive the focus.
                      struct Case
                      {
                          std::string status;
                          std::string control;
                          std::string inputs;
                          std::string outputs;
                          UINT message;
                          int field;
                      };
                      using M = CAsiCPModule;
                      // Offsets count from 0, so the number of bytes is itself the first offset
                      // past the end: with 8 input bytes, 7 would be the last one and 8 is
                      // refused.
                      const std::string ib = std::to_string(sheet.m_nIBytes);
                      const std::string qb = std::to_string(sheet.m_nQBytes);
                      // Starting here leaves just 14 analog input bytes before the end, which is
                      // refused although the number is not odd. The values 17 and 3 in the table
                      // are the odd starts for inputs and outputs.
                      const std::string ai = std::to_string(sheet.m_nAIBytes - 14);
                      const Case cases[] = {{ib, "8", "16", "16", 1823, M::IDC_STATUS},
                                            {"8", qb, "16", "16", 1824, M::IDC_CONTROL},
                                            {"8", "8", "17", "16", 1825, M::IDC_INPUTS},
                                            {"8", "8", ai, "16", 1825, M::IDC_INPUTS},
                                            {"8", "8", "16", "3", 1826, M::IDC_OUTPUTS}};
                      for (const Case& c : cases)
                      {
                          // All four fields are typed anew for each case, so the bad value of the
                          // case before cannot cause the message.
                          Type(dialog, M::IDC_STATUS, c.status.c_str());
                          Type(dialog, M::IDC_CONTROL, c.control.c_str());
                          Type(dialog, M::IDC_INPUTS, c.inputs.c_str());
                          Type(dialog, M::IDC_OUTPUTS, c.outputs.c_str());
                          // Messages collects the texts of the boxes shown during the call.
                          // Exactly one box means that the page stops at the field it refuses.
                          const std::vector<std::string> boxes = Messages([&] { Next(dialog); });
                          ASSERT_EQ(boxes.size(), 1u) << c.message;
                          EXPECT_EQ(boxes[0], TextOf(c.message));
                          EXPECT_EQ(ActiveTemplate(dialog), 590u);
                          EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), c.field)->hasFocus()) << c.message;
                      }
                      // The last case left only the outputs field bad; the other three already
                      // hold 8, 8 and 16, so this one entry is enough to leave the page.
                      Type(dialog, M::IDC_OUTPUTS, "16");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      // Standard is checked when the page opens, so this click clears it and
                      // leaves no type chosen.
                      Click(ActivePage(dialog), CAsiSlaveType::IDC_STANDARD);
                      std::vector<std::string> boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(boxes.size(), 1u);
                      EXPECT_EQ(boxes[0], TextOf(15266));
                      EXPECT_EQ(ActiveTemplate(dialog), 591u);
                      // Analog slaves only: the analog page follows at once.
                      Click(ActivePage(dialog), CAsiSlaveType::IDC_ANALOG);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      CGridCtrl& analog = Analog(dialog);
                      // Slave 2 gets input channels and slave 4 output channels, whose generated
                      // symbol ASi0_S4_AQ1 serves below as the name to collide with.
                      PickProfile(analog, 2, 2);
                      PickProfile(analog, 4, 6);
                      // A symbol that is no name, then one that another channel has.
                      TypeSymbol(analog, 2, 2, "1 bad");
                      // A COLORREF keeps red in its lowest byte, so 255 is pure red. Without a
                      // text colour of its own the cell yields 0 and the check fails.
                      EXPECT_EQ(analog.ComposeStyle(2, 2).textColor.value_or(0), COLORREF(255)) << "shown red";
                      boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(boxes.size(), 1u);
                      EXPECT_EQ(boxes[0], TextOf(15235));
                      EXPECT_EQ(ActiveTemplate(dialog), 594u);
                      TypeSymbol(analog, 2, 2, "ASi0_S4_AQ1");
                      // A nonzero flag marks a refused symbol. The other copy was valid until this
                      // edit, so a change in one cell has to re-examine the rest of the grid, in
                      // both directions.
                      EXPECT_NE(analog.GetItemFlag(2, 2), 0u);
                      EXPECT_NE(analog.GetItemFlag(2, 4), 0u) << "both copies are marked";
                      boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(boxes.size(), 1u);
                      EXPECT_EQ(boxes[0], TextOf(15235));
                      TypeSymbol(analog, 2, 2, "Level");
                      EXPECT_EQ(analog.GetItemFlag(2, 2), 0u);
                      EXPECT_EQ(analog.GetItemFlag(2, 4), 0u) << "the other copy is unique again";
                      // Delete on a profile removes the slave and its bytes.
                      ASSERT_TRUE(analog.SetCurrentCell(1, 4));
                      analog.GetView()->setFocus();
                      QTest::keyClick(analog.GetView(), Qt::Key_Delete);
                      // The key press changes the wizard's working configuration at once; no page
                      // change is needed for it.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(4), 0u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      // Only slave 2 is left, with two input channels of two bytes each, so 4
                      // bytes in and 0 out.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetInputSize(), 4);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetOutputSize(), 0);
                      EXPECT_EQ(Sheet(dialog).m_Allocate.m_nBlockSize, 4 + 0 + 0 + 1);
                      // Going back mirrors going forward: page 593 was skipped on the way here and
                      // has to be skipped on the way back too.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      Back(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 591u) << "no digital slave type: back to the types";
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(MasterCount(), 0);
}

// Only B slaves: column n is B slave n (key n + 31); standard and B slaves: a B slave blocks
// the standard number; the no-slave entry frees the twin column again.
TEST_F(ASiWizard, TwinColumns)
{
    StartM4X();
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      // Standard off and B on, so the grid has just one block of columns.
                      Click(ActivePage(dialog), CAsiSlaveType::IDC_STANDARD);
                      Click(ActivePage(dialog), CAsiSlaveType::IDC_B);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      CGridCtrl& digital = Digital(dialog);
                      // The title column and 31 slaves. A column is therefore not a fixed slave:
                      // column 5 means 5B here, but standard or A slave 5 in the grid with 63
                      // columns.
                      ASSERT_EQ(digital.GetColumnCount(), 32);
                      EXPECT_EQ(Cell(digital, 0, 5), "5B");
                      PickProfile(digital, 5, 1);
                      // The key does not depend on the layout: 5B is stored under 5 + 31 = 36 even
                      // though it was picked in column 5.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(36), 1u);
                      EXPECT_EQ(Cell(digital, 2, 5), "ASi0_S5B_I1");
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 591u);
                      EXPECT_FALSE(Enabled(dialog, CAsiSlaveType::IDC_B));
                      Click(ActivePage(dialog), CAsiSlaveType::IDC_STANDARD);
                      Next(dialog);
                      // The reference taken before going back is still used: it is the same grid,
                      // laid out again for the new types. The slave under key 36 now appears in
                      // column 36, and column 5 becomes its blocked standard twin.
                      ASSERT_EQ(digital.GetColumnCount(), 63);
                      EXPECT_EQ(Cell(digital, 2, 36), "ASi0_S5B_I1");
                      EXPECT_EQ(Cell(digital, 1, 5), TextOf(15283)) << "5 is taken by the B slave 5B";
                      EXPECT_EQ(digital.GetItemData(1, 5), 0u);
                      PickProfile(digital, 7, 1);
                      // Column 38 is 7 + 31. Blocking works both ways: above, a B slave closed the
                      // standard column, and here a standard slave closes the B column.
                      EXPECT_EQ(Cell(digital, 1, 38), TextOf(15282));
                      PickProfile(digital, 7, 0);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetSlaves().count(7), 0u);
                      EXPECT_NE(digital.GetItemData(1, 38), 0u) << "7B is free again";
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The profile a slave's codes give: IO code, ID code A for the A/B slaves, and the analog
// profiles that ID code 3 or 4 and the extended ID code 2 give with IO code 7.
TEST(ASiProfiles, FromCodes)
{
    // Needs neither project nor dialog, since ProfileFromCodes is called on the class alone.
    // Profile 0 means that the codes give no profile.
    struct Case
    {
        int id;
        int io;
        int ext;
        ASIWIZ_SLAVE_PROFILE profile;
    };
    // With ID code 0 the profile is the IO code plus 1: 0 gives 1 and 0xE gives 15. With ID code
    // 0xA counting starts at 16 and passes over IO codes 2 and 0xA, which have no profile: 7 gives
    // 16 + 7 - 1 = 22 and 0xE gives 16 + 14 - 2 = 28. The last case, ID code 5, falls back to the
    // standard rule, 7 + 1 = 8, while ID codes 1 and 2 give 0 with the same IO code.
    const Case cases[] = {{0x0, 0x0, 0, 1}, {0x0, 0xE, 0, 15},  {0x0, 0xF, 0, 0},    {0xA, 0x0, 0, 16},
                          {0xA, 0x2, 0, 0}, {0xA, 0xA, 0, 0},   {0xA, 0x7, 0, 22},   {0xA, 0xE, 0, 28},
                          {0x1, 0x7, 0, 0}, {0x2, 0x7, 0, 0},   {0x3, 0x7, 0xD, 50}, {0x3, 0x7, 0x3, 54},
                          {0x4, 0x7, 0, 0}, {0x4, 0x7, 0x8, 0}, {0x4, 0x7, 0xC, 49}, {0x5, 0x7, 0, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(CAsiWizDlg::ProfileFromCodes(c.id, c.io, c.ext), c.profile) << c.id << "/" << c.io << "/" << c.ext;
}

// At module position 2 the module registers are SMB12 and SMB15 and the symbols carry the 2.
TEST_F(ASiWizard, PositionTwo)
{
    StartM4X();
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 392u);
                      Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "2");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      // These two steps accept the module page and the slave types as they open.
                      // Only standard is checked, so the allocation page follows the digital page
                      // directly.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      PickProfile(Digital(dialog), 1, 1);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_ASiWizardConfiguration master;
    // The master is found under its module position, although it is the only one in the project.
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&master, 2), 0);
    ASSERT_TRUE(master.IsExistingConfig());
    EXPECT_EQ(master.m_SecondModuleRegister.m_ulOffset, 12u);
    EXPECT_EQ(master.m_FirstModuleRegister.m_ulOffset, 15u);
    EXPECT_EQ(master.m_SecondModuleRegister.m_eArea, AREA_SM);
    EXPECT_STREQ(master.GetSlaves().at(1).Symbol(0).m_strName.GetString(), "ASi2_S1_I1");
    ExpectCompilesClean();
}

// A second master at position 1 (on a control byte of its own: the first holds the default),
// then the first moved: onto position 1 refused, onto 3 taken with its registers.
TEST_F(ASiWizard, MovedToAnotherPosition)
{
    StartM4X();
    // Adds a master with one standard slave. bList tells that a master exists already, so the list
    // page comes first; control may be null to keep the byte that the page proposes.
    auto newMaster = [this](QWidget* dialog, bool bList, const char* position, const char* control)
    {
        Next(dialog);
        if (bList)
        {
            ASSERT_EQ(ActiveTemplate(dialog), 557u);
            auto* list = Child<QComboBox>(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS);
            ASSERT_NE(list, nullptr);
            list->setFocus();
            // The End key selects the last entry, the one for a new configuration: Next then leads
            // to the position page 392 and not to the existing master on 558.
            QTest::keyClick(list, Qt::Key_End);
            Next(dialog);
        }
        ASSERT_EQ(ActiveTemplate(dialog), 392u);
        Type(dialog, PdWizardModulePositionPage::IDC_POSITION, position);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 590u);
        if (control)
            Type(dialog, CAsiCPModule::IDC_CONTROL, control);
        Next(dialog);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 593u);
        PickProfile(Digital(dialog), 1, 1);
        Next(dialog);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    };
    EXPECT_EQ(Run(kASiWizard, [&](QWidget* dialog) { newMaster(dialog, false, "0", nullptr); }), ID_WIZFINISH);
    // The second master gets control byte 5, away from the one that the first master took by
    // default.
    EXPECT_EQ(Run(kASiWizard, [&](QWidget* dialog) { newMaster(dialog, true, "1", "5"); }), ID_WIZFINISH);
    ASSERT_EQ(MasterCount(), 2);
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      // The list opens with the master at position 0 selected, so two steps
                      // without a choice reach it and not the one at position 1.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_MOVE);
                      Type(dialog, PdWizardExistingConfigPage::IDC_POSITION, "1");
                      const std::vector<std::string> boxes = Messages([&] { Next(dialog); });
                      ASSERT_EQ(boxes.size(), 1u);
                      EXPECT_EQ(boxes[0], TextOf(15281));
                      // After the refusal the page stays open with the move still chosen, so only
                      // the position is typed again.
                      EXPECT_EQ(ActiveTemplate(dialog), 558u);
                      Type(dialog, PdWizardExistingConfigPage::IDC_POSITION, "3");
                      Next(dialog);
                      // A moved master goes straight to the module page; page 30724, which an
                      // unmoved one passes through, does not appear.
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(MasterCount(), 2);
    EX_ASiWizardConfiguration moved;
    ASSERT_EQ(WIZ_GetASiWizardConfigAt(&moved, 3), 0);
    ASSERT_TRUE(moved.IsExistingConfig());
    // Position 3 gives 8 + 2 x 3 = 14 and 11 + 2 x 3 = 17, so the registers were worked out anew
    // and not carried over from position 0.
    EXPECT_EQ(moved.m_SecondModuleRegister.m_ulOffset, 14u);
    EXPECT_EQ(moved.m_FirstModuleRegister.m_ulOffset, 17u);
    EXPECT_EQ(moved.GetSlaves().size(), 1u);
    // The old position is asked as well, because a move that copied the master would still pass
    // the checks on position 3.
    EX_ASiWizardConfiguration gone;
    WIZ_GetASiWizardConfigAt(&gone, 0);
    EXPECT_FALSE(gone.IsExistingConfig());
    ExpectCompilesClean();
}

// A controller that takes no expansion module does not enter the configure branch.
TEST_F(ASiWizard, NoExpansionNoConfiguration)
{
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU K0", "01.00"), 0);
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      // Boxes from earlier steps are dropped, so that the count below covers only
                      // what Next brings up.
                      m_boxes.clear();
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      EXPECT_EQ(m_boxes.size(), 1u) << "the question for another controller type";
                      EXPECT_EQ(ActiveTemplate(dialog), 589u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(MasterCount(), 0);
}

// Cancel on any page, after the user chose there, leaves the saved project as it was.
TEST_F(ASiWizard, CancelLeavesProject)
{
    StartM4X();
    // The state to compare with is taken after compiling and before the first walk; one project
    // serves all eight rounds, so a trace left by one round would also show in those after it.
    const std::string before = CompiledProjectBytes();
    // The number is how many times Next is pressed before Cancel: 0 cancels on page 589 and 7 on
    // page 523. Choices are made on the pages passed on the way; with 4, the status byte and the
    // analog type are set and Cancel comes on page 593.
    for (int pages = 0; pages <= 7; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kASiWizard,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              switch (ActiveTemplate(dialog))
                              {
                              case 590u:
                                  Type(dialog, CAsiCPModule::IDC_STATUS, "9");
                                  break;
                              case 591u:
                                  // Checking analog here is what brings page 594 into the walk;
                                  // without it the last rounds would run past the end of a shorter
                                  // sequence.
                                  Click(ActivePage(dialog), CAsiSlaveType::IDC_ANALOG);
                                  break;
                              case 593u:
                                  PickProfile(Digital(dialog), 2, 8);
                                  break;
                              case 594u:
                                  // Number 3, because the digital slave picked on the page before
                                  // holds number 2 and blocks it here.
                                  PickProfile(Analog(dialog), 3, 1);
                                  break;
                              default:
                                  break;
                              }
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(MasterCount(), 0);
        // Compared inside EXPECT_TRUE so that a failure does not print two whole projects as
        // bytes.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// An existing master edited on every page and cancelled: the saved project keeps it as it was.
TEST_F(ASiWizard, CancelledEditLeavesMaster)
{
    StartM4X();
    EXPECT_EQ(Run(kASiWizard, [this](QWidget* dialog) { WalkNewMaster(dialog); }), ID_WIZFINISH);
    const std::string before = CompiledProjectBytes();
    EXPECT_EQ(Run(kASiWizard,
                  [this](QWidget* dialog)
                  {
                      // Four steps pass the introduction, the list, the existing master and the
                      // compare page.
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 590u);
                      Type(dialog, CAsiCPModule::IDC_STATUS, "10");
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      // The edits cover the kinds of change the grids allow: a renamed symbol, a
                      // slave removed by the no-slave entry, a new slave in a free column and, on
                      // the analog page, a slave removed with the Delete key.
                      TypeSymbol(Digital(dialog), 2, 3, "Renamed");
                      PickProfile(Digital(dialog), 3, 0);
                      PickProfile(Digital(dialog), 9, 5);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      ASSERT_TRUE(Analog(dialog).SetCurrentCell(1, 7));
                      Analog(dialog).GetView()->setFocus();
                      QTest::keyClick(Analog(dialog).GetView(), Qt::Key_Delete);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      // Cancel comes only after the edits have passed their pages' checks, so they
                      // stand in the wizard's working copy and must be dropped from there.
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(MasterCount(), 1);
    EXPECT_TRUE(SavedBytes() == before);
}

// Every page, as committed: a person looks at them for clipped texts and overlapping controls.
TEST_F(ASiWizard, EveryPageAsCommitted)
{
    StartM4X();
    // Shared by both walks and checked at the very end, so one differing picture does not keep the
    // later pages from being taken.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kASiWizard,
                  [&](QWidget* dialog)
                  {
                      for (UINT page : {589u, 392u, 590u, 591u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          Shoot(dialog, "asi-page-" + std::to_string(page), failures);
                          EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 598)) << page;
                          if (page == 591u)
                          {
                              // The types are clicked after the picture, which therefore shows the
                              // page as it opens, and before Next, so that both slave pages
                              // follow.
                              Click(ActivePage(dialog), CAsiSlaveType::IDC_A);
                              Click(ActivePage(dialog), CAsiSlaveType::IDC_B);
                              Click(ActivePage(dialog), CAsiSlaveType::IDC_ANALOG);
                          }
                          Next(dialog);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), 593u);
                      PickProfile(Digital(dialog), 1, 8);
                      PickProfile(Digital(dialog), 2, 17);
                      // The picks leave the current cell and the scroll position wherever the last
                      // edit was; both go back to the start so that the picture does not depend on
                      // them.
                      Digital(dialog).SetCurrentCell(1, 1);
                      Digital(dialog).GetView()->scrollTo(Digital(dialog).GetModel()->index(0, 0));
                      Shoot(dialog, "asi-page-593", failures);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 594u);
                      PickProfile(Analog(dialog), 3, 2);
                      Analog(dialog).SetCurrentCell(1, 1);
                      Analog(dialog).GetView()->scrollTo(Analog(dialog).GetModel()->index(0, 0));
                      Shoot(dialog, "asi-page-594", failures);
                      Next(dialog);
                      for (UINT page : {500u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          Shoot(dialog, "asi-page-" + std::to_string(page), failures);
                          // Page 523 is the last one and is left with Finish, so Next is pressed
                          // only after page 500.
                          if (page != 523u)
                              Next(dialog);
                      }
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(MasterCount(), 1);
    // A second walk is needed because pages 557, 558 and 30724 appear only when a master is
    // stored, which the first walk has just done.
    EXPECT_EQ(Run(kASiWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      Shoot(dialog, "asi-page-557", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 598)) << 557;
                      Next(dialog);
                      Shoot(dialog, "asi-page-558", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 598)) << 558;
                      Next(dialog);
                      Shoot(dialog, "asi-page-30724", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
