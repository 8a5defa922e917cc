// The recipe wizard against the simulated controller behind the PC/Tarvic cable: a recipe of
// two fields and three data sets is compiled and loaded with the memory cartridge's blocks, and
// an upload into a new project brings back the recipe with its data sets, their values and its
// subroutines.
#include "WizardSimFixture.h"

#include <Wizards/RecipeWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace
{

// Types a recipe through the wizard's pages, stores and compiles it, loads it into the simulated
// controller and reads it back into an empty project. The field page queues a script for the data
// set editor, because the editor opens while Next is still running. The number of subroutines and
// the bytes of block '8' 1 are kept from the first project, so they have to be read before the new
// project replaces it. The uploaded recipe is checked by values and names, then compiled and
// loaded again, and the second load must give the same block.
class RecipeWizardSim : public wizardwalk::WizardSim
{
protected:
    // Works on either kind of cell editor: a line edit gets the text as keys, a combo box gets the
    // entry with that text. A failed assertion leaves only this helper, so the calling script goes
    // on with its next step.
    static void TypeInto(PdGridControl& grid, int row, int col, const char* text)
    {
        ASSERT_TRUE(grid.SetCurrentCell(row, col));
        grid.GetView()->setFocus();
        ASSERT_TRUE(grid.StartEditing());
        QWidget* editor = grid.GetActiveEditor();
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(text)));
            QTest::keyClick(combo, Qt::Key_Return);
        }
        grid.EndEditing(TRUE);
    }
};

TEST_F(RecipeWizardSim, ARecipeIsLoadedAndComesBackByUpload)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    EXPECT_EQ(Run(7007,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 692u);
                      auto& sheet = dynamic_cast<CRecipeWizardSheet&>(*CWnd::FromWidget(dialog));
                      PdWizardGrid& grid = sheet.m_Fields.m_Grid;
                      TypeInto(grid, 1, 1, "Speed");
                      TypeInto(grid, 1, 2, "INT");
                      TypeInto(grid, 1, 3, "100");
                      TypeInto(grid, 2, 1, "Heat");
                      TypeInto(grid, 2, 2, "DINT");
                      TypeInto(grid, 2, 3, "-7");
                      // Queued before Next, since the editor runs modally inside that call and
                      // takes its script from the queue.
                      m_dialogs.push_back(
                          [](QWidget* d)
                          {
                              d->show();
                              auto& editor = dynamic_cast<CRecipeDefineDataSets&>(*CWnd::FromWidget(d));
                              TypeInto(editor.m_Grid, 1, 3, "111");
                              QLineEdit* count = nullptr;
                              for (QLineEdit* e : d->findChildren<QLineEdit*>())
                                  if (ZelGetCtrlId(e) == CRecipeDefineDataSets::IDC_NEW_COUNT)
                                      count = e;
                              if (count)
                                  count->setText("2");
                              // Columns 1 and 2 hold name and type, column 3 the first data set
                              // and column 4 the comment. New with a count of 2 on the comment
                              // column puts the new data sets into columns 4 and 5, so the third
                              // data set is typed into column 5.
                              editor.m_Grid.SetCurrentCell(1, 4);
                              editor.OnNew();
                              editor.m_Grid.EndHeaderEditing(TRUE);
                              TypeInto(editor.m_Grid, 1, 5, "333");
                              TypeInto(editor.m_Grid, 2, 5, "70000");
                              editor.OnOK();
                              return static_cast<QDialog*>(d)->result();
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    int count = 0;
    ASSERT_EQ(WIZ_GetCountRecipeWizardConfigs(&count), 0);
    ASSERT_EQ(count, 1);
    // Taken after the wizard has stored the recipe, so the number includes the recipe's own
    // subroutines.
    const unsigned short subroutines = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false, true), 0);
    const std::vector<BYTE> program = Block('8', 1);
    ASSERT_FALSE(program.empty());

    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true, true), 0);
    EXPECT_EQ(Count(kSubroutines), subroutines);
    ASSERT_EQ(WIZ_GetCountRecipeWizardConfigs(&count), 0);
    ASSERT_EQ(count, 1);
    int key = -1;
    CString text;
    ASSERT_EQ(WIZ_GetUIForRecipeWizardConfigAt(0, &key, text), 0);
    EX_RecipeWizardConfiguration recipe;
    ASSERT_EQ(WIZ_GetRecipeWizardConfigAt(&recipe, key), 0);
    ASSERT_EQ(recipe.GetNumberFields(), 2);
    EXPECT_EQ(std::string(recipe[1].GetName().GetString()), "Heat");
    ASSERT_EQ(recipe.GetNumberDataSets(), 3);
    // The first data set was typed over, the second was left alone and so holds the field's
    // default of 100, and the third was typed in column 5. Signed types render with their sign,
    // hence the plus.
    const std::pair<int, const char*> values[] = {{0, "+111"}, {1, "+100"}, {2, "+333"}};
    for (auto [set, value] : values)
    {
        EX_RecipeDataSet s;
        ASSERT_TRUE(recipe.GetDataSetAt(set, s));
        EXPECT_EQ(std::string(s.m_Values[0].Render().GetString()), value) << set;
    }
    EX_RecipeDataSet third;
    ASSERT_TRUE(recipe.GetDataSetAt(2, third));
    // 70000 does not fit an INT, which ends at 32767, so this value also shows that the second
    // field came back as a DINT.
    EXPECT_EQ(std::string(third.m_Values[1].Render().GetString()), "+70000");
    CString reader = recipe.GetReadSubroutineName();
    EXPECT_TRUE(TAB_IsNameUnique(1004, reader) != 0) << "the read subroutine is in the project";
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false, true), 0);
    // Compiling the uploaded recipe must give the very bytes loaded the first time; a detail lost
    // on the way that reaches this block would show here.
    EXPECT_EQ(Block('8', 1), program);
}

} // namespace
