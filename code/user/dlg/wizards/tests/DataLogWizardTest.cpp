// The data log wizard as the program runs it: a log of five fields typed into the field grid,
// finished through the executive's store and compiled, edited in place, deleted from the list
// of data logs; the refusals of the options and fields pages; Cancel from every page without a
// trace; the pages' pictures.
#include "HeaderPicture.h"
#include "CartridgeWizardWalk.h"

#include <Wizards/DataLogWizard.h>

#include <Controls/PdColor.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace
{

constexpr Pd_IDType kDataLogWizard = 7011;

using LogOptions = DataLogWizOptionsPage;
using LogFields = DataLogWizDefinitionPage;
using LogExisting = DataLogWizExistingConfigsPage;

// The helpers work on two sides: Sheet and TypeCell act on the open dialog, LogCount and LogAt ask
// the executive what is stored. A test walks the pages inside Run and checks the store after Run
// has returned.
class DataLogWizard : public wizardwalk::CartridgeWizardWalk
{
protected:
    // Finds the sheet object behind the Qt dialog, which gives a test the field grid and the
    // record being edited, m_Config. It is looked up from the dialog at each call, so it is of use
    // only while the dialog runs.
    static CDataLogWizardSheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CDataLogWizardSheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    static int LogCount()
    {
        // Starts at -1 so that a call which leaves it untouched cannot pass for a project without
        // logs.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountDataLogWizardConfigs(&count), 0);
        return count;
    }
    // Reads a stored log in two steps, from the index, counted from 0, to its key and from the key
    // to the configuration. False means that one of the two calls failed, and log is then not to
    // be read.
    static bool LogAt(int nIndex, EX_DataLogWizardConfiguration& log)
    {
        int key = -1;
        CString text;
        if (WIZ_GetUIForDataLogWizardConfigAt(nIndex, &key, text) != 0)
            return false;
        return WIZ_GetDataLogWizardConfigAt(&log, key) == 0;
    }
    // Types a cell of the field grid with the keyboard: the cell made current, the text typed,
    // Enter.
    static void TypeCell(QWidget* dialog, int row, int col, const char* text)
    {
        PdWizardGrid& grid = Sheet(dialog).m_Fields.m_Grid;
        // The ASSERTs return from this helper alone; the walk that called it carries on with its
        // next cell.
        ASSERT_TRUE(grid.SetCurrentCell(row, col));
        QTableView* view = grid.GetView();
        view->setFocus();
        ASSERT_TRUE(grid.StartEditing());
        QWidget* editor = grid.GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        // The cell's own editor decides how the text goes in: it is typed into a line edit but
        // looked up among the entries of a combo box, so for a type the text must match an entry.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            // The old text is selected so that typing replaces it. When a test renames "Flow" to
            // "Rate", the cell must not end up with both words.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            const int index = combo->findText(QString::fromLatin1(text));
            // findText gives -1 for an entry that is not there, and setting index -1 would
            // silently clear the choice.
            ASSERT_GE(index, 0) << text;
            combo->setCurrentIndex(index);
            QTest::keyClick(combo, Qt::Key_Return);
        }
        grid.EndEditing(TRUE);
    }
    // The five fields of the log, by name and type.
    static void TypeFields(QWidget* dialog)
    {
        const std::pair<const char*, const char*> fields[] = {
            {"Temp", "INT"}, {"Pressure", "REAL"}, {"Level", "WORD"}, {"Valve", "BOOL"}, {"Batch", "DINT"}};
        // Grid rows start at 1 while the record's fields start at 0, so "Pressure" in row 2 is
        // read back as log[1].
        int row = 1;
        for (auto [name, type] : fields)
        {
            TypeCell(dialog, row, 1, name);
            TypeCell(dialog, row, 2, type);
            ++row;
        }
        // Column 3 is the description, filled for the first field only and read back as
        // log[0].GetDescription().
        TypeCell(dialog, 1, 3, "tank temperature");
    }
    // Walks the whole wizard for a project that has no data log yet, through pages 857, 696, 697,
    // 641 and 523. With a log stored, page 694 would come second and the page checks would fail.
    // Finish at the end puts the log in the store.
    void WalkNewLog(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 857u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 696u);
        // The number of records stays within 2 to 65535.
        Type(dialog, LogOptions::IDC_RECORDS, "1");
        // A number out of range is not refused with a message but replaced by the nearest limit: 1
        // becomes 2, and 70000 becomes 65535.
        EXPECT_EQ(Text(dialog, LogOptions::IDC_RECORDS), "2");
        Type(dialog, LogOptions::IDC_RECORDS, "70000");
        EXPECT_EQ(Text(dialog, LogOptions::IDC_RECORDS), "65535");
        Type(dialog, LogOptions::IDC_RECORDS, "1000");
        // The click switches the option on; the stored log must then answer 1 from
        // GetClearOnUpload.
        Click(ActivePage(dialog), LogOptions::IDC_CLEAR);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 697u);
        TypeFields(dialog);
        EXPECT_EQ(Sheet(dialog).m_Fields.m_Grid.GetRowCount(), 6) << "five fields and the empty row";
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 641u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    }
};

// One log goes through its whole life here, and each stage builds on the one before: the edit
// needs the stored log, and the deletion needs it to be the only one. The project is compiled
// after every stage.
TEST_F(DataLogWizard, FiveFieldsStoredCompiledEditedDeleted)
{
    StartWithCartridge();
    ASSERT_EQ(LogCount(), 0);
    EXPECT_EQ(Run(kDataLogWizard, [this](QWidget* dialog) { WalkNewLog(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(LogCount(), 1);
    EX_DataLogWizardConfiguration log;
    ASSERT_TRUE(LogAt(0, log));
    ASSERT_EQ(log.GetNumberFields(), 5);
    EXPECT_EQ(std::string(log[1].GetName().GetString()), "Pressure");
    EXPECT_EQ(std::string(log[1].GetDataTypeAsString().GetString()), "REAL");
    EXPECT_EQ(std::string(log[0].GetDescription().GetString()), "tank temperature");
    EXPECT_EQ(log.GetMaxRecords(), 1000);
    EXPECT_EQ(log.GetClearOnUpload(), 1);
    // The name is kept because the configuration is gone after the deletion, when the test must
    // still ask whether the subroutine exists.
    const CString writer = log.GetWriteSubroutineName();
    EXPECT_TRUE(UnitExists(writer.GetString())) << writer.GetString();
    // Kept for comparison after the edit, which must leave the log at the same address.
    const DWORD start = log.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the list of data logs, the stored values changed in place.
    EXPECT_EQ(Run(kDataLogWizard,
                  [this](QWidget* dialog)
                  {
                      // With a log stored, the list page 694 comes between the opening page and
                      // the options.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 694u);
                      auto* list = Child<QComboBox>(ActivePage(dialog), LogExisting::IDC_LIST);
                      ASSERT_EQ(list->count(), 2) << "the log, then the new configuration";
                      // The list is left as it opened, with the stored log chosen, so the options
                      // show its 1000 records.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 696u);
                      EXPECT_EQ(Text(dialog, LogOptions::IDC_RECORDS), "1000");
                      Type(dialog, LogOptions::IDC_RECORDS, "500");
                      Next(dialog);
                      // Row 2 of the grid is the second field, so the names were loaded from the
                      // stored log too.
                      EXPECT_EQ(Sheet(dialog).m_Fields.m_Grid.GetValueRowCol(2, 1).GetString(),
                                std::string("Pressure"));
                      Next(dialog);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // Still one log: the edit replaced the configuration and did not add a second.
    ASSERT_EQ(LogCount(), 1);
    EX_DataLogWizardConfiguration edited;
    ASSERT_TRUE(LogAt(0, edited));
    EXPECT_EQ(edited.GetMaxRecords(), 500);
    EXPECT_EQ(edited.GetNumberFields(), 5);
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    ExpectCompilesClean();

    // Delete from the list: the question, then the log and its subroutine go at once.
    EXPECT_EQ(DeleteOnlyConfiguration(kDataLogWizard), IDCANCEL);
    // The dialog was left with Cancel, yet the log is gone: a deletion from the list takes effect
    // at once and Cancel does not bring it back.
    EXPECT_EQ(LogCount(), 0);
    EXPECT_FALSE(UnitExists(writer.GetString()));
    ExpectCompilesClean();
}

// The fields page refuses a record without fields and a name two fields share, with the cell
// of the field in editing.
TEST_F(DataLogWizard, BadFieldsAreRefusedWithTheMessage)
{
    StartWithCartridge();
    EXPECT_EQ(
        Run(kDataLogWizard,
            [this](QWidget* dialog)
            {
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 697u);
                // The grid has one row more than the record has fields, also before anything is
                // typed.
                EXPECT_EQ(Sheet(dialog).m_Fields.m_Grid.GetRowCount(), Sheet(dialog).m_Config.GetNumberFields() + 1)
                    << "the new log's empty fields and the row for a new one";
                // Messages runs the step and gives back the texts shown meanwhile. Comparing the
                // whole vector also rules out a second message.
                EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(18329)});
                EXPECT_EQ(ActiveTemplate(dialog), 697u);
                TypeCell(dialog, 1, 1, "Flow");
                TypeCell(dialog, 1, 2, "DINT");
                TypeCell(dialog, 2, 1, "Flow");
                TypeCell(dialog, 2, 2, "INT");
                // The expected text is built from the program's own string with the shared name
                // put in, so the message must name the field.
                CString twice;
                twice.Format(PdLoadText(18185).GetString(), "Flow");
                EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{twice.GetString()});
                EXPECT_EQ(ActiveTemplate(dialog), 697u);
                // A new name for the second field is enough to get past the page; the remaining
                // empty fields do not hold it back.
                TypeCell(dialog, 2, 1, "Rate");
                Next(dialog);
                EXPECT_EQ(ActiveTemplate(dialog), 641u);
                Cancel(dialog);
            }),
        IDCANCEL);
    EXPECT_EQ(LogCount(), 0);
}

// The field grid answers from the record: a name two fields share is underlined, a text that is
// no symbol name is in the error colour, typing into the last row adds a field and a row,
// Insert Field and Delete Field change the record; a record of 4 bytes is taken.
TEST_F(DataLogWizard, TheFieldGridFollowsTheRecordAndMarksNames)
{
    StartWithCartridge();
    EXPECT_EQ(Run(kDataLogWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      // Without stamps the record is its fields alone.
                      Click(ActivePage(dialog), LogOptions::IDC_TIME);
                      Click(ActivePage(dialog), LogOptions::IDC_DATE);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 697u);
                      CDataLogWizardSheet& sheet = Sheet(dialog);
                      PdWizardGrid& grid = sheet.m_Fields.m_Grid;
                      // A reference to the record the sheet is editing, not a copy, so each change
                      // in the grid can be checked here without leaving the page.
                      EX_DataLogWizardConfiguration& c = sheet.m_Config;
                      // The number of fields a new log starts with is read, not assumed, and the
                      // later checks count from it.
                      const int fields = c.GetNumberFields();
                      ASSERT_EQ(grid.GetRowCount(), fields + 1);
                      // Typing in the row below the last field turns it into a field. With n
                      // fields before, the record then has n + 1 and the grid n + 2 rows.
                      TypeCell(dialog, fields + 1, 1, "Extra");
                      EXPECT_EQ(c.GetNumberFields(), fields + 1) << "the last row made a field";
                      EXPECT_EQ(grid.GetRowCount(), fields + 2) << "and a new last row";
                      // Rows 1 and 2 get the same name, and row 3 one that starts with a digit, so
                      // each mark has a cell to appear in.
                      TypeCell(dialog, 1, 1, "Flag");
                      TypeCell(dialog, 2, 1, "Flag");
                      TypeCell(dialog, 3, 1, "9lives");
                      const DWORD underline = PdGridWizardData::kErrorUnderline;
                      // A cell without flags of its own counts as 0, and the mask tests the
                      // underline bit alone, whatever other flags are set.
                      EXPECT_TRUE(grid.ComposeStyle(2, 1).userFlags.value_or(0) & underline);
                      // Row n + 1 holds "Extra", a name used once, so it must stay without the
                      // underline.
                      EXPECT_FALSE(grid.ComposeStyle(fields + 1, 1).userFlags.value_or(0) & underline);
                      EXPECT_EQ(grid.ComposeStyle(3, 1).textColor.value_or(0), PdColor::GetColor(80));
                      // Column 0 shows the row's number, also in the empty last row.
                      EXPECT_EQ(grid.GetValueRowCol(fields + 2, 0).GetString(), std::to_string(fields + 2));
                      // Insert Field before row 2, then Delete Field there again.
                      ASSERT_TRUE(grid.SetCurrentCell(2, 1));
                      // The command goes straight to the page, and the current cell tells it which
                      // row is meant.
                      sheet.m_Fields.OnCmdMsg(DataLogWizDefinitionPage::ID_INSERT_FIELD, nullptr);
                      EXPECT_EQ(c.GetNumberFields(), fields + 2);
                      // Row 2 is c[1], now the empty field; the "Flag" that stood there has moved
                      // down to c[2], which is row 3.
                      EXPECT_TRUE(c[1].GetName().IsEmpty());
                      EXPECT_EQ(std::string(c[2].GetName().GetString()), "Flag");
                      ASSERT_TRUE(grid.SetCurrentCell(3, 1));
                      // The answer is queued before the command because the question comes up
                      // while the command runs.
                      m_answers.push_back(IDYES);
                      sheet.m_Fields.OnCmdMsg(DataLogWizDefinitionPage::ID_DELETE_FIELD, nullptr);
                      EXPECT_EQ(c.GetNumberFields(), fields + 1);
                      EXPECT_TRUE(grid.IsActiveEditing()) << "the first name in editing";
                      // The deletion leaves a cell in editing, so the editor is closed before the
                      // next cell is made current.
                      grid.EndEditing(FALSE);
                      // One field of one byte: too small a record.
                      while (c.GetNumberFields() > 1)
                      {
                          // Deleting row 2 again and again moves the later fields up and spares
                          // the first, so c[0] is the one that remains.
                          ASSERT_TRUE(grid.SetCurrentCell(2, 1));
                          m_answers.push_back(IDYES);
                          sheet.m_Fields.OnCmdMsg(DataLogWizDefinitionPage::ID_DELETE_FIELD, nullptr);
                          grid.EndEditing(FALSE);
                      }
                      TypeCell(dialog, 1, 1, "Flag");
                      TypeCell(dialog, 1, 2, "BYTE");
                      // The smallest record, 4 bytes, is taken.
                      EXPECT_EQ(c.GetEncodedDataSetSize(), 4);
                      Next(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 641u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(LogCount(), 0);
}

// The record size counts the fields defined, not the grid's empty rows: an empty field inserted
// changes neither the size shown nor what Next accepts, and Next drops it.
TEST_F(DataLogWizard, EmptyRowsAreNoPartOfTheRecordSize)
{
    StartWithCartridge();
    EXPECT_EQ(Run(kDataLogWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      // Both stamps are switched off so that the size shown later comes from the
                      // fields alone.
                      Click(ActivePage(dialog), LogOptions::IDC_TIME);
                      Click(ActivePage(dialog), LogOptions::IDC_DATE);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 697u);
                      CDataLogWizardSheet& sheet = Sheet(dialog);
                      PdWizardGrid& grid = sheet.m_Fields.m_Grid;
                      EX_DataLogWizardConfiguration& c = sheet.m_Config;
                      // Brings the new log down to a single field, so that the empty ones added
                      // below are the only others.
                      while (c.GetNumberFields() > 1)
                      {
                          ASSERT_TRUE(grid.SetCurrentCell(2, 1));
                          m_answers.push_back(IDYES);
                          sheet.m_Fields.OnCmdMsg(DataLogWizDefinitionPage::ID_DELETE_FIELD, nullptr);
                          grid.EndEditing(FALSE);
                      }
                      TypeCell(dialog, 1, 1, "Flag");
                      TypeCell(dialog, 1, 2, "BYTE");
                      auto size = [&]
                      {
                          auto* label = Child<QLabel>(ActivePage(dialog), LogFields::IDC_SIZE);
                          return label ? label->text().toStdString() : std::string("<none>");
                      };
                      // The whole text is kept, so the later comparison notices any change in it
                      // and not just in the number.
                      const std::string alone = size();
                      EXPECT_NE(alone.find('4'), std::string::npos) << alone;
                      for (int i = 0; i < 2; ++i)
                      {
                          // Each insertion goes in before row 1, so "Flag" moves to row 2 and then
                          // to row 3, behind two empty fields. Next must therefore drop empty
                          // fields at the front and not just at the end.
                          ASSERT_TRUE(grid.SetCurrentCell(1, 1));
                          sheet.m_Fields.OnCmdMsg(DataLogWizDefinitionPage::ID_INSERT_FIELD, nullptr);
                          grid.EndEditing(FALSE);
                      }
                      ASSERT_EQ(c.GetNumberFields(), 3);
                      EXPECT_EQ(size(), alone) << "the empty fields add nothing";
                      // Boxes recorded so far, such as the questions of the deletions, must not
                      // count as messages of Next.
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      // Of the three fields only the defined one is left, and the size is still
                      // the 4 bytes shown before.
                      EXPECT_EQ(c.GetNumberFields(), 1);
                      EXPECT_EQ(c.GetEncodedDataSetSize(), 4);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(LogCount(), 0);
}

// With as many data logs as the controller has, the list offers no new data log, says so, and
// each of the logs can be deleted.
TEST_F(DataLogWizard, TheControllersLastDataLogLeavesNoNewEntry)
{
    StartWithCartridge();
    int logs = 0;
    int recordSize = 0;
    // The limit is asked of the device set in the project, so the test follows the controller and
    // holds no number of its own.
    ASSERT_EQ(DEV_GetNumDataLogsAndMaxRecordSize(logs, recordSize), 0);
    ASSERT_GT(logs, 0);
    for (int n = 0; n < logs; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(Run(kDataLogWizard,
                      [&](QWidget* dialog)
                      {
                          Next(dialog);
                          // The first round finds no log and goes straight to the options; from
                          // the second round on the list comes first.
                          if (ActiveTemplate(dialog) == 694u)
                          {
                              auto* list = Child<QComboBox>(ActivePage(dialog), LogExisting::IDC_LIST);
                              list->setFocus();
                              // The entry for a new data log is the last one, so End reaches it
                              // however many logs stand before it. The text check makes sure that
                              // no existing log is opened instead.
                              QTest::keyClick(list, Qt::Key_End);
                              EXPECT_EQ(list->currentText().toStdString(), TextOf(12784));
                              Next(dialog);
                          }
                          ASSERT_EQ(ActiveTemplate(dialog), 696u);
                          Next(dialog);
                          // Field names are symbols of the project: each log has its own.
                          const std::string name = "Value" + std::to_string(n);
                          TypeCell(dialog, 1, 1, name.c_str());
                          TypeCell(dialog, 1, 2, "DINT");
                          // Only the first field is defined in each log; the empty ones do not
                          // stop the step.
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 641u);
                          Next(dialog);
                          Finish(dialog);
                      }),
                  ID_WIZFINISH);
    }
    ASSERT_EQ(LogCount(), logs);
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 694u);
                      auto* list = Child<QComboBox>(ActivePage(dialog), LogExisting::IDC_LIST);
                      // Below the limit the list has one entry more than there are logs; at the
                      // limit that entry is missing and the two numbers are equal.
                      ASSERT_EQ(list->count(), logs) << "no new data log";
                      auto* text = Child<QLabel>(ActivePage(dialog), LogExisting::IDC_TEXT);
                      // The label shows two of the program's strings, one directly after the
                      // other.
                      EXPECT_EQ(text->text().toStdString(), TextOf(18345) + TextOf(18346));
                      for (int i = 0; i < logs; ++i)
                      {
                          // Each log is also reached by keyboard: for i = 2, Home goes to entry 0
                          // and two Downs to entry 2. Delete is only checked for being enabled and
                          // never pressed, so all the logs stay for the compile at the end.
                          list->setCurrentIndex(i);
                          QTest::keyClick(list, Qt::Key_Home);
                          for (int k = 0; k < i; ++k)
                              QTest::keyClick(list, Qt::Key_Down);
                          EXPECT_TRUE(Enabled(dialog, LogExisting::IDC_DELETE)) << i;
                      }
                      Cancel(dialog);
                  }),
              IDCANCEL);
    ExpectCompilesClean();
}

// Cancel on any page, after the user changed values there, leaves the saved project as it was.
TEST_F(DataLogWizard, CancelOnAnyPageLeavesTheProjectByteForByte)
{
    StartWithCartridge();
    // Taken once, before the first round. Every round is compared with it, so a trace left by one
    // round would show in the later ones too.
    const std::string before = CompiledProjectBytes();
    // The number of steps before Cancel: 0 cancels on page 857, 1 on 696, 2 on 697, 3 on 641 and 4
    // on 523. With 3, for example, the records are set to 77 and the five fields typed before
    // Cancel on page 641.
    for (int pages = 0; pages <= 4; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kDataLogWizard,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              // The fields must be typed before the step, because Next refuses a
                              // record without fields and the walk would stay on this page.
                              if (ActiveTemplate(dialog) == 697u)
                                  TypeFields(dialog);
                              if (ActiveTemplate(dialog) == 696u)
                                  Type(dialog, LogOptions::IDC_RECORDS, "77");
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two whole
        // projects.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// Every page as committed: a person looks at them for clipped texts and overlapping controls.
TEST_F(DataLogWizard, EveryPageAsCommitted)
{
    StartWithCartridge();
    // Filled by both walks and reported once at the end, so one differing picture does not keep
    // the other pages from being taken.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      // The pages stand in the order of a new log, and the check at the top of the
                      // loop stops the walk if another page comes up.
                      for (UINT page : {857u, 696u, 697u, 641u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          // The typed fields fill the grid for the picture and let the following
                          // Next pass.
                          if (page == 697u)
                              TypeFields(dialog);
                          Shoot(dialog, "datalog-page-" + std::to_string(page), failures);
                          EXPECT_TRUE(headerpicture::Shows(dialog, 739)) << "page " << page;
                          // The last page is left with Finish below, not with Next.
                          if (page != 523u)
                              Next(dialog);
                      }
                      // Finish stores the log, which the second walk needs: page 694 appears only
                      // when there is a log to list.
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      Shoot(dialog, "datalog-page-694", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
