// The text display the user finishes in the wizard (a TD Q3C with its password, an alarm that
// shows a word of V memory) in the simulated controller behind the PC/Tarvic cable: compiled and
// loaded, its configuration block reaches the controller's data block, and an upload into a new
// project brings the display's configuration back whole.
#include "WizardSimFixture.h"

#include <Wizards/TextDisplayWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <vector>

namespace
{

class TextDisplayWizardSim : public wizardwalk::WizardSim
{
protected:
    static int Result(QWidget* d) { return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL; }
    // The stored display read back from the project, as its stored form.
    static std::vector<BYTE> StoredDisplay(EX_TDQ3WizardConfiguration& display)
    {
        EXTDQ3ConfigReferenceArray refs;
        EXPECT_EQ(WIZ_FindTDQ3Configurations(refs), 0);
        EXPECT_EQ(refs.GetSize(), 1);
        if (refs.GetSize() != 1)
            return {};
        PdTextDisplayConfiguration common;
        EXPECT_EQ(WIZ_ReadTDQ3Configuration(refs[0], common), 0);
        EXPECT_TRUE(PdReadTextDisplayKind(common, display));
        CCompMemFile file;
        display.Store(file);
        std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
        file.SeekToBegin();
        if (!bytes.empty())
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
};

TEST_F(TextDisplayWizardSim, LoadedAndUploaded)
{
    InstallCable("Plindora");
    Start();
    const unsigned short subroutines = Count(kSubroutines);
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Type(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD, "2468");
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      // The alarms step: the first alarm, "Hot" and a word of V memory.
                      CWizardMultiButton& bar = dynamic_cast<CWizardSheetBase*>(CWnd::FromWidget(dialog))->GetStepBar();
                      const CRect r = bar.GetButtonRect(2);
                      QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {},
                                        QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                      QApplication::processEvents();
                      ASSERT_EQ(ActiveTemplate(dialog), 718u);
                      Next(dialog);
                      this->m_dialogs.push_back(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              auto& editor = *dynamic_cast<TDBaseMessageEditorDlg*>(CWnd::FromWidget(d));
                              auto cell = [d, &editor]
                              { return Child<QLineEdit>(d, TDBaseMessageEditorDlg::IDC_CELL0 + editor.GetCaret()); };
                              for (char c : std::string("Hot"))
                                  QTest::keyClick(cell(), c);
                              QTest::keyClick(cell(), Qt::Key_Right);
                              this->m_dialogs.push_back(
                                  [](QWidget* data)
                                  {
                                      ShowAndActivate(data);
                                      QLineEdit* address = Child<QLineEdit>(data, InsertPLCDataDlg::IDC_ADDRESS);
                                      address->setFocus();
                                      address->selectAll();
                                      QTest::keyClicks(address, QStringLiteral("VW500"));
                                      Click(data, IDOK);
                                      return Result(data);
                                  });
                              Click(d, TDBaseMessageEditorDlg::IDC_DATA);
                              Click(d, TDBaseMessageEditorDlg::IDC_OK);
                              return Result(d);
                          });
                      m_answers.push_back(IDYES);
                      Next(dialog);
                      ShowAndActivate(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_TDQ3WizardConfiguration display;
    const std::vector<BYTE> stored = StoredDisplay(display);
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(display.GetNumberAlarmsPerSet(), 1);
    ASSERT_EQ(display.GetMessageRefAt(0).GetDataCount(), 1);
    EXPECT_EQ(display.GetPasswordString(), CString("2468"));
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withDisplay = Count(kSubroutines);
    ExpectCompilesClean();
    ASSERT_EQ(Transfer(false), 0);
    // The alarm's text is in the display's block in the controller's data block.
    const std::vector<BYTE> data = Block('A', 1);
    const std::string hot = "Hot";
    EXPECT_NE(std::search(data.begin(), data.end(), hot.begin(), hot.end()), data.end());

    // Up into a new project: the display comes back whole, with its subroutines.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withDisplay);
    EX_TDQ3WizardConfiguration uploaded;
    EXPECT_EQ(StoredDisplay(uploaded), stored) << "the display's configuration comes back whole";
    // Down again: the controller gets the same data block byte for byte.
    ASSERT_EQ(Transfer(false), 0);
    const std::vector<BYTE> again = Block('A', 1);
    EXPECT_EQ(again.size(), data.size());
    EXPECT_EQ(again, data);
}

} // namespace
