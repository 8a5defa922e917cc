// The data log wizard against the simulated controller behind the PC/Tarvic cable: a log of
// five fields is compiled and loaded with the memory cartridge's blocks, and an upload into a
// new project brings back the log with its fields and its write subroutine.
#include "WizardSimFixture.h"

#include <Wizards/DataLogWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace
{

// The fixture adds nothing to WizardSim; it only gives the test a suite name of its own.
class DataLogWizardSim : public wizardwalk::WizardSim
{
};

TEST_F(DataLogWizardSim, ALogIsLoadedAndComesBackByUpload)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    // An ASSERT that fails in the walk returns from the lambda only, so the test goes on with the
    // result of Run.
    EXPECT_EQ(Run(7011,
                  [this](QWidget* dialog)
                  {
                      // No data log is stored yet, so two steps pass the opening page and the
                      // options and reach the fields.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 697u);
                      auto& sheet = dynamic_cast<CDataLogWizardSheet&>(*CWnd::FromWidget(dialog));
                      PdWizardGrid& grid = sheet.m_Fields.m_Grid;
                      const char* names[] = {"Temp", "Pressure", "Level", "Valve", "Batch"};
                      const char* types[] = {"INT", "REAL", "WORD", "BOOL", "DINT"};
                      // Grid rows and columns count from 1 and the arrays from 0: row 2 takes
                      // "Pressure" in column 1 and "REAL" in column 2.
                      for (int row = 1; row <= 5; ++row)
                          for (int col = 1; col <= 2; ++col)
                          {
                              ASSERT_TRUE(grid.SetCurrentCell(row, col));
                              grid.GetView()->setFocus();
                              ASSERT_TRUE(grid.StartEditing());
                              QWidget* editor = grid.GetActiveEditor();
                              // The kind of editor decides what is entered: a line edit takes the
                              // name, a combo box the type.
                              if (auto* edit = qobject_cast<QLineEdit*>(editor))
                              {
                                  QTest::keyClicks(edit, QString::fromLatin1(names[row - 1]));
                                  QTest::keyClick(edit, Qt::Key_Return);
                              }
                              else if (auto* combo = qobject_cast<QComboBox*>(editor))
                              {
                                  combo->setCurrentIndex(combo->findText(QString::fromLatin1(types[row - 1])));
                                  QTest::keyClick(combo, Qt::Key_Return);
                              }
                              grid.EndEditing(TRUE);
                          }
                      // The first step leaves the fields page for page 641, the second reaches the
                      // last page, 523.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    int count = 0;
    ASSERT_EQ(WIZ_GetCountDataLogWizardConfigs(&count), 0);
    ASSERT_EQ(count, 1);
    // Taken before the upload, as the number the project must have again afterwards.
    const unsigned short subroutines = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false, true), 0);
    const std::vector<BYTE> program = Block('8', 1);
    // Two empty blocks would compare equal at the end and prove nothing.
    ASSERT_FALSE(program.empty());

    // The new project drops the log held in memory, so what is found after the upload came from
    // the controller.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true, true), 0);
    EXPECT_EQ(Count(kSubroutines), subroutines);
    ASSERT_EQ(WIZ_GetCountDataLogWizardConfigs(&count), 0);
    ASSERT_EQ(count, 1);
    int key = -1;
    CString text;
    // The index gives a key, and only the key opens the configuration.
    ASSERT_EQ(WIZ_GetUIForDataLogWizardConfigAt(0, &key, text), 0);
    EX_DataLogWizardConfiguration log;
    ASSERT_EQ(WIZ_GetDataLogWizardConfigAt(&log, key), 0);
    int named = 0;
    // Fields without a definition are left out of the count, so exactly the five typed ones must
    // come back.
    for (int i = 0; i < log.GetNumberFields(); ++i)
        named += log[i].IsEmpty() ? 0 : 1;
    EXPECT_EQ(named, 5);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false, true), 0);
    // The uploaded project, compiled and loaded again, must give the same bytes as the first load.
    EXPECT_EQ(Block('8', 1), program);
}

} // namespace
