// The recipe wizard as the program runs it: a recipe of three fields and three data sets typed
// into the field grid and the data set editor, finished through the executive's store and
// compiled, edited in place, deleted from the list of recipes; the refusals of the fields page
// and the editor; the editor's buttons; a start on the editor; Cancel from every page without a
// trace; the pages' pictures.
#include "HeaderPicture.h"
#include "CartridgeWizardWalk.h"

#include <Wizards/RecipeWizard.h>

#include <Controls/PdColor.h>
#include <ui/controls/CMenu.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace
{

// Runs the recipe wizard inside the program's frame and checks what it leaves in the project. A
// test queues scripts for the dialogs about to open, then starts the wizard; the script for the
// sheet steps through the pages, and leaving the field page with valid fields opens the data set
// editor, which takes the next script in the queue. Typed text goes through the grids into the
// sheet's configuration and reaches the executive's store at Finish, where the tests read it back.
// Scripts and answers to questions must be queued before the step that opens the dialog or the
// question.
constexpr Pd_IDType kRecipeWizard = 7007;

using Fields = RecipeWizDefinitionPage;
using Existing = RecipeWizExistingConfigsPage;
using Editor = CRecipeDefineDataSets;

// Adds recipe helpers to the cartridge walk: typing into cells, headers and the count field, and
// reading stored recipes. Grid columns count from 1 with row 0 as the header, while fields and
// data sets in the configuration count from 0. In the editor, data set n is therefore column n +
// 3.
class RecipeWizard : public wizardwalk::CartridgeWizardWalk
{
protected:
    static CRecipeWizardSheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CRecipeWizardSheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    static Editor& EditorOf(QWidget* dialog)
    {
        auto* editor = dynamic_cast<Editor*>(CWnd::FromWidget(dialog));
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
    static int RecipeCount()
    {
        // Starts at -1 so that a call that fails without writing the count cannot pass for a
        // project without recipes.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountRecipeWizardConfigs(&count), 0);
        return count;
    }
    // A recipe is reached in two steps: the position in the list gives a key, and the key gives
    // the configuration. The key is handed out before the configuration is read, so it may be set
    // even when the result is false.
    static bool RecipeAt(int nIndex, EX_RecipeWizardConfiguration& recipe, int* pKey = nullptr)
    {
        int key = -1;
        CString text;
        if (WIZ_GetUIForRecipeWizardConfigAt(nIndex, &key, text) != 0)
            return false;
        if (pKey)
            *pKey = key;
        return WIZ_GetRecipeWizardConfigAt(&recipe, key) == 0;
    }
    // A cell typed with the keyboard: made current, the text typed, Enter.
    static void TypeInto(PdGridControl& grid, int row, int col, const char* text)
    {
        // The cell has to be current before editing starts, because StartEditing takes no position
        // and opens the editor on the current cell.
        ASSERT_TRUE(grid.SetCurrentCell(row, col)) << row << "," << col;
        grid.GetView()->setFocus();
        ASSERT_TRUE(grid.StartEditing()) << row << "," << col;
        QWidget* editor = grid.GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            edit->selectAll();
            // Needed for an empty text: typing no keys would leave the selected old value in
            // place, so Delete clears it first. The test of bad fields relies on this when it
            // empties a default value.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            const int index = combo->findText(QString::fromLatin1(text));
            // findText gives -1 for an unknown entry, and setting that index would clear the combo
            // box instead of choosing a type. The assertion stops before that.
            ASSERT_GE(index, 0) << text;
            combo->setCurrentIndex(index);
            QTest::keyClick(combo, Qt::Key_Return);
        }
        grid.EndEditing(TRUE);
    }
    static void TypeCell(QWidget* dialog, int row, int col, const char* text)
    {
        TypeInto(Sheet(dialog).m_Fields.m_Grid, row, col, text);
    }
    // A data set's name typed into its header: a click on the header, the name, Enter.
    static void TypeHeader(Editor& editor, int col, const char* name)
    {
        QHeaderView* header = editor.m_Grid.GetView()->horizontalHeader();
        // The header's sections count from 0 and the grid's columns from 1, so column 5 is section
        // 4. The viewport position takes scrolling into account, and half the width puts the click
        // in the middle, away from the edges where a drag would resize the section.
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        ASSERT_TRUE(editor.m_Grid.IsHeaderEditing());
        auto* edit = qobject_cast<QLineEdit*>(editor.m_Grid.GetHeaderEditor());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(name));
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter closes the header editor even for a name another data set already has; such a name
        // is refused later, when the editor is left with OK or Prev.
        EXPECT_FALSE(editor.m_Grid.IsHeaderEditing());
    }
    // Enter at the end makes the editor take the number and bring it into range, so CountText
    // called afterwards reads the corrected value and not the typed one.
    static void TypeCount(QWidget* dialog, const char* count)
    {
        QLineEdit* edit = Child<QLineEdit>(dialog, Editor::IDC_NEW_COUNT);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(count));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static std::string CountText(QWidget* dialog)
    {
        QLineEdit* edit = Child<QLineEdit>(dialog, Editor::IDC_NEW_COUNT);
        // A missing field gives an empty text, which fails a comparison with a number instead of
        // crashing the test.
        return edit ? edit->text().toStdString() : std::string();
    }
    static bool EditorEnabled(QWidget* dialog, int id)
    {
        QWidget* w = Child<QWidget>(dialog, id);
        // Without this check a control that is not there would look disabled, and an expectation
        // that a button is disabled would pass for the wrong reason.
        EXPECT_NE(w, nullptr) << id;
        return w && w->isEnabled();
    }
    // Queues the script of the data set editor the wizard opens next.
    void OnEditor(std::function<void(QWidget*)> body, bool bFront = false)
    {
        // The body is captured by copy because the script runs later, when the wizard opens the
        // editor and the caller's function object may be gone.
        auto script = [body](QWidget* d)
        {
            ShowAndActivate(d);
            body(d);
            return static_cast<QDialog*>(d)->result();
        };
        // Dialogs take their scripts from the front of the queue. Putting one there lets the
        // editor run before a script that was queued earlier, as the start on the editor needs.
        if (bFront)
            m_dialogs.push_front(script);
        else
            m_dialogs.push_back(script);
    }
    // The three fields of the recipe: name, type, default value.
    static void TypeFields(QWidget* dialog)
    {
        struct F
        {
            const char* name;
            const char* type;
            const char* value;
        };
        // The three types cover different renderings: an INT shows its sign, as in +100, a REAL
        // takes a fraction and a BYTE shows plain digits. Later checks compare these rendered
        // texts and not the typed ones.
        const F fields[] = {{"Speed", "INT", "100"}, {"Heat", "REAL", "20.5"}, {"Mode", "BYTE", "1"}};
        int row = 1;
        for (const F& f : fields)
        {
            TypeCell(dialog, row, 1, f.name);
            TypeCell(dialog, row, 2, f.type);
            TypeCell(dialog, row, 3, f.value);
            ++row;
        }
        // Column 4 of the field grid is the description; the stored recipe must give it back for
        // field 0.
        TypeCell(dialog, 1, 4, "mixer speed");
    }
    // The editor: the first data set's values, two more data sets by New, one renamed, values
    // typed into the third; OK.
    void ThreeDataSets(QWidget* d)
    {
        Editor& editor = EditorOf(d);
        // Four columns are name, type, one data set and the comment. The wizard supplies the first
        // data set itself, filled with the default values from the field page.
        ASSERT_EQ(editor.m_Grid.GetColCount(), 4) << "one data set between type and comment";
        EXPECT_EQ(editor.m_Grid.GetValueRowCol(1, 3).GetString(), std::string("+100")) << "the default value";
        EXPECT_FALSE(EditorEnabled(d, Editor::IDC_DELETE)) << "one data set";
        TypeInto(editor.m_Grid, 1, 3, "120");
        TypeCount(d, "2");
        // New inserts at the current column. On the comment column the new data sets come before
        // it, so they follow the existing one and the comment stays last.
        ASSERT_TRUE(editor.m_Grid.SetCurrentCell(1, 4)) << "the comment column";
        // Brings the buttons in line with the cell made current from code before one of them is
        // clicked.
        editor.UpdateButtons();
        Click(d, Editor::IDC_NEW);
        // The count of 2 turns four columns into six: data sets in 3, 4 and 5, the comment in 6.
        ASSERT_EQ(editor.m_Grid.GetColCount(), 6) << "two data sets before the comment";
        EXPECT_TRUE(editor.m_Grid.IsHeaderEditing()) << "the new data set's name in editing";
        // Closes the name editor that New opened and keeps the suggested name, so the grid is free
        // for the next cell or header.
        editor.m_Grid.EndHeaderEditing(TRUE);
        EXPECT_TRUE(EditorEnabled(d, Editor::IDC_DELETE));
        // Column 5 is data set 2, the last one. Data set 1 in column 4 is left as inserted, which
        // later shows what a new data set starts with.
        TypeHeader(editor, 5, "Winter");
        TypeInto(editor.m_Grid, 1, 5, "80");
        TypeInto(editor.m_Grid, 2, 5, "18.25");
        Click(d, IDOK);
    }
    // The first page leads straight to the field page, so this walk fits only a project that has
    // no recipe yet; with a stored one the list of recipes comes in between.
    void WalkNewRecipe(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 854u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 692u);
        TypeFields(dialog);
        EXPECT_EQ(Sheet(dialog).m_Fields.m_Grid.GetRowCount(), Sheet(dialog).m_Config.GetNumberFields() + 1)
            << "the fields and the empty row";
        // Next from the field page does not return until the editor is closed, so its script must
        // be waiting by then. OK in the editor carries the wizard on, and Next comes back with
        // page 641 active.
        OnEditor([this](QWidget* d) { ThreeDataSets(d); });
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 641u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    }
    static std::string Value(const EX_RecipeWizardConfiguration& recipe, int set, int field)
    {
        EX_RecipeDataSet s;
        if (!recipe.GetDataSetAt(set, s) || field >= s.GetSize())
            return "<none>";
        return s.m_Values[static_cast<size_t>(field)].Render().GetString();
    }
};

TEST_F(RecipeWizard, ThreeDataSetsStoredCompiledEditedDeleted)
{
    StartWithCartridge();
    // With no recipe at the start, the recipe at index 0 afterwards can only be the one typed
    // here.
    ASSERT_EQ(RecipeCount(), 0);
    EXPECT_EQ(Run(kRecipeWizard, [this](QWidget* dialog) { WalkNewRecipe(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(RecipeCount(), 1);
    EX_RecipeWizardConfiguration recipe;
    ASSERT_TRUE(RecipeAt(0, recipe));
    ASSERT_EQ(recipe.GetNumberFields(), 3);
    EXPECT_EQ(std::string(recipe[1].GetName().GetString()), "Heat");
    EXPECT_EQ(std::string(recipe[1].GetDataTypeAsString().GetString()), "REAL");
    EXPECT_EQ(std::string(recipe[0].GetDescription().GetString()), "mixer speed");
    ASSERT_EQ(recipe.GetNumberDataSets(), 3);
    // A suggested name is built from the recipe's identifier and a running suffix. With identifier
    // 0 the first data set is DEF0_RCP0. The identifier is read from the recipe because the wizard
    // assigns it.
    const std::string stem = "DEF" + std::to_string(recipe.GetUniqueIdentifier()) + "_RCP";
    EXPECT_EQ(std::string(recipe.GetDataSetNameAt(0).GetString()), stem + "0");
    EXPECT_EQ(std::string(recipe.GetDataSetNameAt(2).GetString()), "Winter");
    EXPECT_EQ(Value(recipe, 0, 0), "+120");
    // The first data set was already changed to 120 when New was clicked, so +100 shows that a new
    // data set takes the field's default and not the value beside it.
    EXPECT_EQ(Value(recipe, 1, 0), "+100") << "a new data set starts with the defaults";
    EXPECT_EQ(Value(recipe, 2, 0), "+80");
    // Field 2 is the BYTE, rendered without a sign, and its value in this data set is still the
    // default.
    EXPECT_EQ(Value(recipe, 2, 2), "1");
    const CString reader = recipe.GetReadSubroutineName();
    const CString writer = recipe.GetWriteSubroutineName();
    EXPECT_TRUE(UnitExists(reader.GetString())) << reader.GetString();
    EXPECT_TRUE(UnitExists(writer.GetString())) << writer.GetString();
    // Kept for the second run: editing a stored recipe must leave it at the same place in memory.
    const DWORD start = recipe.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the list of recipes, the fields as stored, a value changed in the editor.
    EXPECT_EQ(Run(kRecipeWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 694u);
                      auto* list = Child<QComboBox>(ActivePage(dialog), Existing::IDC_LIST);
                      ASSERT_EQ(list->count(), 2) << "the recipe, then the new configuration";
                      CString suffix;
                      suffix.Format(PdLoadText(15611).GetString(), 0);
                      EXPECT_TRUE(list->itemText(0).endsWith(ZelQString(suffix))) << list->itemText(0).toStdString();
                      // The list is left as it opened, with the stored recipe chosen, so Next goes
                      // to that recipe's fields and not to a new one. The field name checked below
                      // confirms it.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 692u);
                      // Row 2 is field 1, since the grid's rows count from 1 below the header.
                      EXPECT_EQ(Sheet(dialog).m_Fields.m_Grid.GetValueRowCol(2, 1).GetString(), std::string("Heat"));
                      OnEditor(
                          [this](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              EXPECT_EQ(editor.m_Grid.GetColCount(), 6);
                              EXPECT_EQ(editor.m_Grid.GetValueRowCol(0, 5).GetString(), std::string("Winter"));
                              // Column 4 is data set 1, which still held the default. Its value
                              // must come back as +90 while the number of data sets stays at
                              // three.
                              TypeInto(editor.m_Grid, 1, 4, "90");
                              Click(d, IDOK);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // Still one recipe: Finish replaced the stored one and did not add a second.
    ASSERT_EQ(RecipeCount(), 1);
    EX_RecipeWizardConfiguration edited;
    ASSERT_TRUE(RecipeAt(0, edited));
    EXPECT_EQ(edited.GetNumberDataSets(), 3);
    EXPECT_EQ(Value(edited, 1, 0), "+90");
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    // The program may call the subroutine by name, so an edit that changed the name would break
    // those calls.
    EXPECT_EQ(std::string(edited.GetReadSubroutineName().GetString()), reader.GetString());
    ExpectCompilesClean();

    // Delete from the list: the question, then the recipe and its subroutines go at once.
    EXPECT_EQ(DeleteOnlyConfiguration(kRecipeWizard), IDCANCEL);
    // The wizard ended with Cancel and the recipe is gone all the same: deleting from the list
    // takes effect at once and is not undone by Cancel.
    EXPECT_EQ(RecipeCount(), 0);
    EXPECT_FALSE(UnitExists(reader.GetString()));
    EXPECT_FALSE(UnitExists(writer.GetString()));
    ExpectCompilesClean();
}

// The fields page refuses a recipe without fields, a name two fields share and a default value
// outside its type, each with its message and the cell in editing; the editor refuses a value
// that is no constant and a name two data sets share; Prev brings the editor's changes back to
// the fields page; Cancel in the editor ends the wizard.
TEST_F(RecipeWizard, BadFieldsAndDataSetsAreRefused)
{
    StartWithCartridge();
    Pd_ID table;
    // Puts a symbol named Pump into the project, which makes the name unavailable to a field.
    ASSERT_EQ(TAB_Insert(3000, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "M5.0"), 0);
    EXPECT_EQ(Run(kRecipeWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 692u);
                      CRecipeWizardSheet& sheet = Sheet(dialog);
                      PdWizardGrid& grid = sheet.m_Fields.m_Grid;
                      // Messages gathers the texts of the boxes shown while its function runs.
                      // Comparing with a list of one entry also proves that no second message
                      // follows.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(18181)});
                      EXPECT_EQ(ActiveTemplate(dialog), 692u);
                      // A field named as a project symbol: its own message, not the bad-name one.
                      TypeCell(dialog, 1, 1, "Pump");
                      TypeCell(dialog, 1, 2, "INT");
                      EXPECT_NE(grid.ComposeStyle(1, 1).userFlags.value_or(0) & PdGridWizardData::kErrorUnderline, 0u)
                          << "the taken name is underlined";
                      CString taken;
                      taken.Format(PdLoadText(18186).GetString(), "Pump");
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{taken.GetString()});
                      // A refusal leaves the offending cell in editing. Ending that without taking
                      // the text lets the next typed cell open its own editor.
                      grid.EndEditing(FALSE);
                      TypeCell(dialog, 1, 1, "Flow");
                      TypeCell(dialog, 2, 1, "Flow");
                      CString twice;
                      twice.Format(PdLoadText(18185).GetString(), "Flow");
                      // Both rows hold the same name, and still only one message comes, with the
                      // shared name filled in.
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{twice.GetString()});
                      EXPECT_TRUE(grid.IsActiveEditing());
                      grid.EndEditing(FALSE);
                      TypeCell(dialog, 2, 1, "Rate");
                      // An unreadable default is kept as typed, in the error colour.
                      TypeCell(dialog, 1, 3, "fast");
                      EXPECT_EQ(grid.GetValueRowCol(1, 3).GetString(), std::string("fast"));
                      EXPECT_EQ(grid.ComposeStyle(1, 3).textColor.value_or(0), PdColor::GetColor(80));
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(18155)});
                      int row = 0;
                      int col = 0;
                      ASSERT_TRUE(grid.GetCurrentCell(row, col));
                      // The refusal concerns the default value, so the current cell must be in
                      // column 3 and not in the name column.
                      EXPECT_EQ(col, 3);
                      grid.EndEditing(FALSE);
                      // A value beyond an INT is underlined; an empty cell is the type's default.
                      TypeCell(dialog, 1, 3, "100000");
                      // An INT holds at most 32767. 100000 can be read as a number but is out of
                      // range, so the cell is flagged instead of being shown in the error colour
                      // as unreadable text.
                      EXPECT_NE(grid.ComposeStyle(1, 3).userFlags.value_or(0), 0u);
                      TypeCell(dialog, 1, 3, "");
                      // Emptying the cell brings the default of an INT, rendered with its sign as
                      // +0. This also clears the last error, so the next step gets past the field
                      // page.
                      EXPECT_EQ(grid.GetValueRowCol(1, 3).GetString(), std::string("+0"));
                      // The editor: a value that is no constant, then two data sets of one name.
                      OnEditor(
                          [this](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              TypeInto(editor.m_Grid, 1, 3, "abc");
                              CString bad;
                              bad.Format(PdLoadText(18188).GetString(), "abc");
                              // OK checks the values before it closes the editor. The message
                              // carries the text that cannot be read as a constant, and the editor
                              // stays open with it.
                              EXPECT_EQ(Messages([&] { Click(d, IDOK); }), std::vector<std::string>{bad.GetString()});
                              EXPECT_TRUE(d->isVisible()) << "the editor stays";
                              TypeInto(editor.m_Grid, 1, 3, "7");
                              editor.UpdateButtons();
                              // New is clicked on the only data set, so the grid then has two, in
                              // columns 3 and 4.
                              Click(d, Editor::IDC_NEW);
                              editor.m_Grid.EndHeaderEditing(TRUE);
                              TypeHeader(editor, 3, "Same");
                              TypeHeader(editor, 4, "Same");
                              EXPECT_TRUE(editor.m_Grid.ComposeStyle(0, 4).userFlags.value_or(0) &
                                          PdGridWizardData::kErrorUnderline)
                                  << "a name two data sets share is marked in the header";
                              EXPECT_FALSE(editor.m_Grid.ComposeStyle(0, 1).userFlags.value_or(0) &
                                           PdGridWizardData::kErrorUnderline);
                              CString same;
                              same.Format(PdLoadText(18185).GetString(), "Same");
                              // Prev checks the data sets just as OK does, because it too hands
                              // them back to the wizard; names that clash may not reach the field
                              // page.
                              EXPECT_EQ(Messages([&] { Click(d, Editor::IDC_PREV); }),
                                        std::vector<std::string>{same.GetString()});
                              EXPECT_EQ(editor.m_Grid.GetHeaderEditColumn(), 3) << "the first of the two in editing";
                              editor.m_Grid.EndHeaderEditing(FALSE);
                              // Renaming one of the two is enough. Column 3 keeps the name Same,
                              // column 4 becomes Other, and Prev is then accepted.
                              TypeHeader(editor, 4, "Other");
                              Click(d, Editor::IDC_PREV);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 692u) << "Prev: the fields page again";
                      ASSERT_EQ(sheet.m_Config.GetNumberDataSets(), 2) << "with the editor's data sets";
                      EXPECT_EQ(std::string(sheet.m_Config.GetDataSetNameAt(1).GetString()), "Other");
                      // The field name of a data set's name is refused as a shared name.
                      TypeCell(dialog, 2, 1, "Other");
                      // Fields and data sets share one set of names, so a field may not take the
                      // name of a data set. The name is put back below so that Next opens the
                      // editor again.
                      EXPECT_TRUE(grid.ComposeStyle(2, 1).userFlags.value_or(0) & PdGridWizardData::kErrorUnderline);
                      TypeCell(dialog, 2, 1, "Rate");
                      // Escape in the editor asks as Cancel does (No: the editor stays); Cancel:
                      // the question, then the wizard is over.
                      OnEditor(
                          [this](QWidget* d)
                          {
                              // The answer is queued before the key is sent, because the question
                              // is modal and is answered while the key press is still being
                              // handled.
                              m_answers.push_back(IDNO);
                              QTest::keyClick(d, Qt::Key_Escape);
                              EXPECT_TRUE(d->isVisible()) << "No keeps the editor";
                              EXPECT_EQ(m_boxes.back().text.GetString(), TextOf(18211));
                              m_answers.push_back(IDYES);
                              Click(d, IDCANCEL);
                          });
                      // The wizard ends inside this call, so the script must not touch its pages
                      // afterwards.
                      Next(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(RecipeCount(), 0);
}

// The editor's buttons and count: Delete needs two data sets, New on the comment column inserts
// before it, the count stays within 1 and the data sets still possible, deleting the last data
// set puts the one before it into editing; the data set grid's fixed columns are read-only and
// the comment column offers no Cut, Copy, Paste or Delete.
TEST_F(RecipeWizard, TheEditorsButtonsAndCount)
{
    StartWithCartridge();
    EXPECT_EQ(Run(kRecipeWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      TypeCell(dialog, 1, 1, "Level");
                      TypeCell(dialog, 1, 2, "WORD");
                      OnEditor(
                          [this](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              PdGridControl& grid = editor.m_Grid;
                              EXPECT_FALSE(EditorEnabled(d, Editor::IDC_DELETE));
                              TypeCount(d, "0");
                              // Zero is raised to 1, since New has to insert at least one data
                              // set.
                              EXPECT_EQ(CountText(d), "1");
                              TypeCount(d, "70000");
                              // One data set exists, so one fewer than the maximum can still be
                              // added. The limit follows the grid, and after four more have been
                              // inserted it is the maximum less five.
                              EXPECT_EQ(CountText(d), std::to_string(Editor::kMaxDataSets - 1));
                              TypeCount(d, "4");
                              ASSERT_TRUE(grid.SetCurrentCell(1, 4));
                              editor.UpdateButtons();
                              EXPECT_TRUE(EditorEnabled(d, Editor::IDC_NEW));
                              EXPECT_FALSE(EditorEnabled(d, Editor::IDC_DEFAULTS)) << "the comment column";
                              Click(d, Editor::IDC_NEW);
                              editor.m_Grid.EndHeaderEditing(TRUE);
                              // One data set and four new ones make five, and with name, type and
                              // comment the grid has eight columns.
                              ASSERT_EQ(grid.GetColCount(), 8) << "five data sets before the comment";
                              TypeCount(d, "70000");
                              EXPECT_EQ(CountText(d), std::to_string(Editor::kMaxDataSets - 5));
                              auto* count = Child<QLabel>(d, Editor::IDC_COUNT_TEXT);
                              CString five;
                              five.Format(PdLoadText(18174).GetString(), 5);
                              EXPECT_EQ(count->text().toStdString(), five.GetString());
                              // Fixed columns and the comment.
                              EXPECT_TRUE(grid.ComposeStyle(1, 1).readOnly.value_or(FALSE));
                              EXPECT_TRUE(grid.ComposeStyle(1, 8).readOnly.value_or(FALSE));
                              EXPECT_FALSE(grid.ComposeStyle(1, 5).readOnly.value_or(FALSE));
                              // The cell style carries a pointer to the column's menu flags in its
                              // item data. The lambda reads through that pointer directly, so it
                              // is only for cells whose style sets it.
                              auto flags = [&](int col) {
                                  return *reinterpret_cast<const PdGridCellFlags*>(
                                      grid.ComposeStyle(1, col).itemData.value_or(0));
                              };
                              const PdGridCellFlags comment = flags(8);
                              EXPECT_EQ(comment.bCut + comment.bCopyPaste + comment.bDelete, 0);
                              // Insert remains possible on the comment column because it places a
                              // data set in front of it, which is how one is added at the end.
                              EXPECT_EQ(comment.bInsert, 1);
                              EXPECT_EQ(flags(2).bEnabled, 0) << "no menu on the type column";
                              EXPECT_EQ(flags(4).bDelete, 1);
                              // Defaults: a value back to the field's default.
                              const CString initial = grid.GetValueRowCol(1, 3);
                              TypeInto(grid, 1, 7, "55");
                              EXPECT_EQ(grid.GetValueRowCol(1, 7).GetString(), std::string("55"));
                              // Defaults overwrites typed values and asks first; the queued Yes
                              // lets it go on.
                              m_answers.push_back(IDYES);
                              Click(d, Editor::IDC_DEFAULTS);
                              EXPECT_EQ(grid.GetValueRowCol(1, 7), initial);
                              // Delete on the last data set: the one before it in editing.
                              ASSERT_TRUE(grid.SetCurrentCell(1, 7));
                              editor.UpdateButtons();
                              m_answers.push_back(IDYES);
                              Click(d, Editor::IDC_DELETE);
                              EXPECT_EQ(grid.GetColCount(), 7);
                              // Column 7 was the fifth data set. After it is gone the comment
                              // moves into column 7, so the name put into editing is that of the
                              // fourth data set in column 6.
                              EXPECT_EQ(editor.m_Grid.GetHeaderEditColumn(), 6);
                              editor.m_Grid.EndHeaderEditing(FALSE);
                              // The context menu: none on the type column; Delete Data Set from it.
                              UINT shown = 0;
                              CWnd* target = nullptr;
                              // The replacement records which menu would open and for which
                              // window, and shows none, so the test does not wait on a popup. The
                              // previous runner is handed back here and restored below.
                              auto old = PdGridControl::SetMenuRunner(
                                  [&](UINT id, CPoint, CWnd* t)
                                  {
                                      shown = id;
                                      target = t;
                                  });
                              EXPECT_FALSE(grid.ShowCellMenu(1, 2, CPoint(0, 0)));
                              EXPECT_TRUE(grid.ShowCellMenu(1, 5, CPoint(0, 0)));
                              EXPECT_EQ(shown, 700u);
                              // The editor must be the target, since the menu's commands are
                              // handled there and not in the grid.
                              EXPECT_EQ(target, &editor);
                              ASSERT_TRUE(grid.SetCurrentCell(1, 5));
                              m_answers.push_back(IDYES);
                              // Sends the command as the menu would send it to its target. It acts
                              // on the current column, here 5, and leaves three of the four data
                              // sets.
                              editor.OnCmdMsg(Editor::ID_DELETE_DATA_SET, nullptr);
                              PdGridControl::SetMenuRunner(old);
                              EXPECT_EQ(grid.GetColCount(), 6);
                              editor.m_Grid.EndHeaderEditing(FALSE);
                              Click(d, IDOK);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      // One data set at the start, four added, one deleted by the button and one
                      // by the menu command: three reach the wizard's configuration.
                      EXPECT_EQ(Sheet(dialog).m_Config.GetNumberDataSets(), 3);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(RecipeCount(), 0);
}

// The data set grid keeps the field's name and type beside the row numbers while the data sets
// scroll sideways: many data sets, the last one made current, then the keyboard back to the
// first; a click on a name makes that cell current and keeps the keys on the grid.
TEST_F(RecipeWizard, TheNameAndTypeColumnsStayWhileTheDataSetsScroll)
{
    StartWithCartridge();
    EXPECT_EQ(Run(kRecipeWizard,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      TypeCell(dialog, 1, 1, "Level");
                      TypeCell(dialog, 1, 2, "WORD");
                      TypeCell(dialog, 2, 1, "Flow");
                      TypeCell(dialog, 2, 2, "INT");
                      OnEditor(
                          [this](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              PdGridControl& grid = editor.m_Grid;
                              QTableView* view = grid.GetView();
                              // Fourteen more make fifteen data sets, enough to be wider than the
                              // view. Columns 3 to 17 hold them and column 18 the comment.
                              TypeCount(d, "14");
                              ASSERT_TRUE(grid.SetCurrentCell(1, 3));
                              editor.UpdateButtons();
                              Click(d, Editor::IDC_NEW);
                              editor.m_Grid.EndHeaderEditing(TRUE);
                              ASSERT_EQ(grid.GetColCount(), 18) << "fifteen data sets";
                              // The fixed columns are drawn by a second table view laid over the
                              // left edge of the grid's own view.
                              QTableView* frozen = grid.GetFrozenView();
                              ASSERT_NE(frozen, nullptr);
                              ASSERT_TRUE(frozen->isVisible());
                              for (int c = 0; c < grid.GetColCount(); ++c)
                                  EXPECT_EQ(frozen->isColumnHidden(c), c >= 2) << "column " << c + 1;
                              const int frozenWidth = grid.GetColWidth(1) + grid.GetColWidth(2);
                              // A condition for the checks that follow: the fixed columns must
                              // leave room beside them, or a cell could not be scrolled clear of
                              // them.
                              ASSERT_LT(frozenWidth, view->viewport()->width() / 2);
                              // Beside the row numbers, as high as the grid's view.
                              EXPECT_EQ(frozen->mapTo(view, QPoint(0, 0)).x(),
                                        view->viewport()->mapTo(view, QPoint(0, 0)).x());
                              EXPECT_EQ(frozen->width(), frozenWidth);
                              // The same viewport height keeps the rows of the two views level, so
                              // a field's name stands beside its values.
                              EXPECT_EQ(frozen->viewport()->height(), view->viewport()->height());

                              // The last data set: the grid scrolls, the name and type stay on top.
                              ASSERT_TRUE(grid.SetCurrentCell(1, 17));
                              view->setFocus();
                              view->scrollTo(view->currentIndex());
                              ASSERT_GT(view->horizontalScrollBar()->value(), 0) << "the data sets scrolled";
                              // The view counts rows from 0, so row position 1 is the second
                              // field, which the grid calls row 2. Five pixels down is well inside
                              // the row.
                              const QPoint name(grid.GetColWidth(1) / 2, view->rowViewportPosition(1) + 5);
                              const QPoint type(grid.GetColWidth(1) + grid.GetColWidth(2) / 2, name.y());
                              for (const QPoint& at : {name, type})
                              {
                                  // childAt gives the topmost widget at a point, so this shows
                                  // that the fixed columns really cover the scrolled data sets
                                  // there and are not merely present.
                                  QWidget* top = view->childAt(view->viewport()->mapTo(view, at));
                                  EXPECT_TRUE(top == frozen->viewport() || top == frozen) << at.x();
                              }
                              int row = 0;
                              int col = 0;
                              // The main view has scrolled, so the column under this point in it
                              // is another data set. HitTest must still answer with the fixed
                              // column the user sees.
                              ASSERT_TRUE(grid.HitTest(CPoint(name.x(), name.y()), row, col));
                              EXPECT_EQ(row, 2);
                              EXPECT_EQ(col, 1);
                              ASSERT_TRUE(grid.HitTest(CPoint(type.x(), type.y()), row, col));
                              EXPECT_EQ(col, 2);

                              // Back to the first data set with the keyboard: no current cell
                              // goes under the frozen columns.
                              for (int k = 17; k > 3; --k)
                              {
                                  QTest::keyClick(view, Qt::Key_Left);
                                  ASSERT_TRUE(grid.GetCurrentCell(row, col));
                                  ASSERT_EQ(col, k - 1);
                                  // A cell can be inside the view and still lie under the fixed
                                  // columns. Its left edge must therefore be at or beyond their
                                  // width and not just at zero or more.
                                  EXPECT_GE(view->visualRect(view->currentIndex()).left(), frozenWidth)
                                      << "column " << col;
                              }
                              // The first data set directly follows the fixed columns, so once it
                              // is current the grid must be scrolled all the way back.
                              EXPECT_EQ(view->horizontalScrollBar()->value(), 0);

                              // A click on the second field's name.
                              ASSERT_TRUE(grid.SetCurrentCell(1, 17));
                              // Scrolls to the end again, so the click is made while the columns
                              // beneath the fixed ones are others.
                              view->scrollTo(view->currentIndex());
                              QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, name);
                              ASSERT_TRUE(grid.GetCurrentCell(row, col));
                              EXPECT_EQ(row, 2);
                              EXPECT_EQ(col, 1);
                              EXPECT_EQ(view->window()->focusWidget(), view) << "the keys stay on the grid";
                              EXPECT_GT(view->horizontalScrollBar()->value(), 0)
                                  << "the data sets stay where they were";
                              Click(d, IDOK);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetNumberDataSets(), 15);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The grids' context menus as the program builds them: Insert Field from the field grid's
// menu, Insert Data Set from the data set grid's.
TEST_F(RecipeWizard, TheGridsContextMenus)
{
    StartWithCartridge();
    std::vector<std::string> entries;
    UINT choice = 0;
    // Stands in for the popup menu: it notes the texts of the entries without the separators and
    // returns the command in choice as if the user had picked it. Each step sets choice before it
    // opens a menu.
    ZelPopupMenuRunner old = ZelSetPopupMenuRunner(
        [&](QMenu* menu)
        {
            entries.clear();
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries.push_back(action->text().toStdString());
            return choice;
        });
    EXPECT_EQ(Run(kRecipeWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      CRecipeWizardSheet& sheet = Sheet(dialog);
                      TypeCell(dialog, 1, 1, "Level");
                      const int fields = sheet.m_Config.GetNumberFields();
                      choice = Fields::ID_INSERT_FIELD;
                      ASSERT_TRUE(sheet.m_Fields.m_Grid.SetCurrentCell(1, 1));
                      EXPECT_TRUE(sheet.m_Fields.m_Grid.ShowCellMenu(1, 1, CPoint(10, 10)));
                      // Compares the texts in their order, so an entry that is moved, added or
                      // lost shows up here.
                      EXPECT_EQ(entries, (std::vector<std::string>{TextOf(19377), TextOf(19378), TextOf(19379),
                                                                   TextOf(18212), TextOf(18213)}));
                      EXPECT_EQ(sheet.m_Config.GetNumberFields(), fields + 1);
                      // The typed field is now at index 1: a field inserted with row 1 current
                      // goes above that row, and the existing field moves down.
                      EXPECT_EQ(std::string(sheet.m_Config[1].GetName().GetString()), "Level");
                      OnEditor(
                          [&](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              choice = Editor::ID_INSERT_DATA_SET;
                              ASSERT_TRUE(editor.m_Grid.SetCurrentCell(1, 3));
                              editor.m_Grid.GetView()->setFocus();
                              EXPECT_TRUE(editor.m_Grid.ShowCellMenu(1, 3, CPoint(10, 10)));
                              EXPECT_EQ(entries.size(), 6u);
                              // Four columns with one data set become five. The picked command was
                              // carried out before ShowCellMenu returned.
                              EXPECT_EQ(editor.m_Grid.GetColCount(), 5) << "a second data set";
                              editor.m_Grid.EndHeaderEditing(TRUE);
                              Click(d, IDOK);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      EXPECT_EQ(sheet.m_Config.GetNumberDataSets(), 2);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // The replacement refers to local variables of this test, so it must be gone before the test
    // returns.
    ZelSetPopupMenuRunner(old);
}

// Fifty data sets inserted at once are named with the stem and the suffixes in order, without
// the project's symbols; columns 0 to 2 add none.
TEST_F(RecipeWizard, DataSetColumnsNameTheirDataSets)
{
    StartWithCartridge();
    EX_RecipeWizardConfiguration config;
    config.Empty();
    config.SetUniqueIdentifier(2);
    config[0].SetName("Level");
    config.AddDefaultDataSet(2, -1);
    // The first data set is named by hand here, which uses up suffix 0. The columns inserted later
    // have to go on from 1.
    SuggestDataSetName(config, 0, 1);
    EXPECT_EQ(std::string(config.GetDataSetNameAt(0).GetString()), "DEF2_RCP0");
    // The array of values is built for the one data set that exists. The configuration and this
    // array must hold the same number of data sets from then on.
    EX_RecipeDataSetArray sets(config, 1);
    CRecipeWizDataSetsData data(config, sets);
    // Column 2 is the type column. The call reports success but adds nothing, although five
    // columns were asked for.
    EXPECT_TRUE(data.StoreInsertCols(2, 5));
    EXPECT_EQ(config.GetNumberDataSets(), 1) << "a column before the data sets";
    // Column 4 is the place after the first data set, since column 3 is data set 0. Fifty inserted
    // there become data sets 1 to 50.
    EXPECT_TRUE(data.StoreInsertCols(4, 50));
    ASSERT_EQ(config.GetNumberDataSets(), 51);
    // Names are held in the configuration and values in the array, so an insert that reached only
    // one of them would pair names with the wrong values.
    ASSERT_EQ(sets.GetSize(), 51);
    for (int k = 1; k <= 50; ++k)
        EXPECT_EQ(std::string(config.GetDataSetNameAt(k).GetString()), "DEF2_RCP" + std::to_string(k)) << k;
    // Removes columns 3 to 3, which is the first data set alone. The others keep their names, so
    // the first one is then DEF2_RCP1 and the suffixes are not counted afresh.
    EXPECT_TRUE(data.StoreRemoveCols(3, 3));
    EXPECT_EQ(config.GetNumberDataSets(), 50);
    EXPECT_EQ(std::string(config.GetDataSetNameAt(0).GetString()), "DEF2_RCP1");
}

// A stored recipe opened on the data set editor: the editor over the loaded recipe at once.
TEST_F(RecipeWizard, StartOnTheDataSetEditor)
{
    StartWithCartridge();
    EXPECT_EQ(Run(kRecipeWizard, [this](QWidget* dialog) { WalkNewRecipe(dialog); }), ID_WIZFINISH);
    int key = -1;
    EX_RecipeWizardConfiguration recipe;
    // The key is needed below to tell the wizard which stored recipe to open.
    ASSERT_TRUE(RecipeAt(0, recipe, &key));
    int result = -1;
    bool editorShown = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            EXPECT_EQ(ActiveTemplate(dialog), 641u) << "the editor's OK goes on to the allocation";
            Cancel(dialog);
            result = static_cast<QDialog*>(dialog)->result();
            return result;
        });
    // Placed in front of the sheet's script that is already queued, because with this start the
    // editor opens first and the sheet is seen only after its OK.
    OnEditor(
        [&](QWidget* d)
        {
            editorShown = true;
            EXPECT_EQ(EditorOf(d).m_Grid.GetColCount(), 6) << "the stored recipe's three data sets";
            Click(d, IDOK);
        },
        true);
    // Started with the recipe's key and the editor as the page to begin on, past the introduction,
    // the list and the fields.
    Frame().Tools().RunWizard(kRecipeWizard, key, 693);
    EXPECT_TRUE(editorShown);
    // An empty queue shows that both the editor and the sheet took their scripts.
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(RecipeCount(), 1);
}

// With as many recipes as the controller has, the list offers no new recipe and says so; a
// start that asks for a new recipe opens no page.
TEST_F(RecipeWizard, TheControllersLastRecipeLeavesNoNewEntry)
{
    StartWithCartridge();
    int recipes = 0;
    ASSERT_EQ(DEV_GetNumRecipes(recipes), 0);
    // Without this the loop below could run no times at all and the limit would be tested on an
    // empty project.
    ASSERT_GT(recipes, 0);
    for (int n = 0; n < recipes; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(Run(kRecipeWizard,
                      [&](QWidget* dialog)
                      {
                          Next(dialog);
                          // In the first round there is no recipe and the field page follows at
                          // once. From the second round on the list comes first, and End moves to
                          // its last entry, the one for a new recipe.
                          if (ActiveTemplate(dialog) == 694u)
                          {
                              auto* list = Child<QComboBox>(ActivePage(dialog), Existing::IDC_LIST);
                              list->setFocus();
                              QTest::keyClick(list, Qt::Key_End);
                              EXPECT_EQ(list->currentText().toStdString(), TextOf(12784));
                              Next(dialog);
                          }
                          ASSERT_EQ(ActiveTemplate(dialog), 692u);
                          // Field names are symbols of the project: each recipe has its own.
                          const std::string name = "Value" + std::to_string(n);
                          TypeCell(dialog, 1, 1, name.c_str());
                          TypeCell(dialog, 1, 2, "DINT");
                          // The editor is accepted as it opens, with one data set of default
                          // values, which is enough for a valid recipe.
                          OnEditor([](QWidget* d) { Click(d, IDOK); });
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 641u);
                          Next(dialog);
                          Finish(dialog);
                      }),
                  ID_WIZFINISH);
    }
    ASSERT_EQ(RecipeCount(), recipes);
    EXPECT_EQ(Run(kRecipeWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 694u);
                      auto* list = Child<QComboBox>(ActivePage(dialog), Existing::IDC_LIST);
                      // Below the limit the list has one entry more than there are recipes. At the
                      // limit that entry is missing and the counts agree.
                      EXPECT_EQ(list->count(), recipes) << "no new recipe";
                      auto* text = Child<QLabel>(ActivePage(dialog), Existing::IDC_TEXT);
                      // The text is joined from two parts, the second of which adds the notice
                      // about the limit.
                      EXPECT_EQ(text->text().toStdString(), TextOf(18201) + TextOf(18202));
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // A new recipe asked for by the chooser's start: no page, the wizard does not open.
    m_dialogs.push_back([](QWidget* dialog) { return static_cast<QDialog*>(dialog)->result(); });
    Frame().Tools().RunWizard(kRecipeWizard, -2, -1);
    // No dialog was to take the script queued for this start, so it is removed here before it can
    // serve a later one.
    m_dialogs.clear();
    EXPECT_EQ(RecipeCount(), recipes);
    ExpectCompilesClean();
}

// Cancel on any page, after the user changed values there, leaves the saved project as it was.
TEST_F(RecipeWizard, CancelOnAnyPageLeavesTheProjectByteForByte)
{
    StartWithCartridge();
    // The reference is taken after the project has been compiled, so a difference found later
    // comes from the wizard and not from a first compile.
    const std::string before = CompiledProjectBytes();
    // The number is how many times Next is clicked before Cancel: 0 cancels on the introduction, 1
    // on the fields, 2 on page 641 and 3 on the last page.
    for (int pages = 0; pages <= 3; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kRecipeWizard,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              // Fields are typed only when the walk is about to leave this page,
                              // because Next needs valid fields and then opens the editor whose
                              // script is queued here.
                              if (ActiveTemplate(dialog) == 692u)
                              {
                                  TypeFields(dialog);
                                  OnEditor([this](QWidget* d) { ThreeDataSets(d); });
                              }
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        // Compared as a plain condition, so a difference does not print the bytes of two whole
        // projects into the log.
        EXPECT_TRUE(SavedBytes() == before);
    }
    // Cancel in the data set editor, after values and a new data set were typed there.
    EXPECT_EQ(Run(kRecipeWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      TypeFields(dialog);
                      OnEditor(
                          [this](QWidget* d)
                          {
                              Editor& editor = EditorOf(d);
                              TypeInto(editor.m_Grid, 1, 3, "5");
                              // New leaves the suggested name in editing and nothing closes it
                              // here, so Cancel is also tried with an unfinished edit in the
                              // header.
                              Click(d, Editor::IDC_NEW);
                              // Cancel in the editor asks before it ends the whole wizard, and Yes
                              // has to be waiting.
                              m_answers.push_back(IDYES);
                              Click(d, IDCANCEL);
                          });
                      Next(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(SavedBytes() == before);
}

// Every page and the data set editor as committed: a person looks at them for clipped texts and
// overlapping controls.
TEST_F(RecipeWizard, EveryPageAsCommitted)
{
    StartWithCartridge();
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kRecipeWizard,
                  [&](QWidget* dialog)
                  {
                      // The order is that of the pages for a project without recipes. The loop
                      // checks the active page before it takes the picture, so a picture cannot be
                      // compared under the wrong name.
                      for (UINT page : {854u, 692u, 641u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          if (page == 692u)
                          {
                              TypeFields(dialog);
                              OnEditor(
                                  [&](QWidget* d)
                                  {
                                      Editor& editor = EditorOf(d);
                                      editor.UpdateButtons();
                                      Click(d, Editor::IDC_NEW);
                                      editor.m_Grid.EndHeaderEditing(TRUE);
                                      TypeInto(editor.m_Grid, 1, 4, "80");
                                      // Lets pending layout and paint events run, so the picture
                                      // shows the typed value and the new column.
                                      QApplication::processEvents();
                                      // A difference is noted and the walk goes on, so one run
                                      // reports the pages that differ and not just the first.
                                      if (!sheetstest::MatchesGolden(d->grab().toImage(), "recipe-datasets-693"))
                                          failures.push_back("recipe-datasets-693");
                                      Click(d, IDOK);
                                  });
                          }
                          Shoot(dialog, "recipe-page-" + std::to_string(page), failures);
                          EXPECT_TRUE(headerpicture::Shows(dialog, 738)) << "page " << page;
                          // The last page is left with Finish after the loop, which also stores
                          // the recipe the next run depends on.
                          if (page != 523u)
                              Next(dialog);
                      }
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // The list of recipes appears only when one is stored, so its picture needs a second run after
    // the first has finished.
    EXPECT_EQ(Run(kRecipeWizard,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      Shoot(dialog, "recipe-page-694", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
