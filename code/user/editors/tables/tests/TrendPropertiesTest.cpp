// The trend properties dialog through its controls: what it shows of a row, Lock Range, the
// formats that follow the operand, and the field that gets the focus after a refusal.
#include <testing/ChartFakes.h>

#include <TableEditors/trend/CTrendProperties.h>

#include <ui/windows/CWinApp.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace charttest;

// Drives the trend properties dialog through its real controls, with a script in the user's place.
// RunTrendDialog installs a modal runner, so DoModal hands the open dialog to the test's lambda.
// The lambda finds controls with TrendItem, by widget type and control id together, changes or
// checks them, and returns the code that ends the dialog. The row comes from FakeChartExec, which
// also keeps what the dialog writes, while FakeShell keeps the failures reported. TrendItem
// answers null when type and id do not both match.
template <class T> T* TrendItem(QWidget* pDialog, int nId)
{
    for (T* pChild : pDialog->findChildren<T*>())
        if (ZelGetCtrlId(pChild) == nId)
            return pChild;
    return nullptr;
}

// Runs the dialog with the script in place of the user; answers the dialog's result.
INT_PTR RunTrendDialog(CTrendProperties& dialog, const std::function<int(QDialog*)>& script)
{
    // The call answers the runner installed before, which is kept so that it can be put back.
    ZelModalRunner before =
        ZelSetModalRunner({[&](QWidget* pWidget) { return script(static_cast<QDialog*>(pWidget)); }, {}});
    const INT_PTR result = dialog.DoModal();
    // Must come before the return: the runner refers to the script by reference, and a later
    // dialog without a script has to meet the earlier runner again.
    ZelSetModalRunner(before);
    return result;
}

// The dialog is constructed with the fixture, before SetUp fills in the row, so the tests rely on
// it reading the row when it opens and not in its constructor. It holds a pointer to exec, which
// is declared first and so outlives it.
class TrendProperties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CHT_ELEMENT row = ChartRow("VW4", "+3");
        row.formatText = "Unsigned";
        row.rangeLocked = TRUE;
        row.highRangeText = "1000";
        row.lowRangeText = "-5";
        exec.rows = {row};
    }
    FakeChartExec exec;
    FakeShell shell;
    CTrendProperties dialog{Pd_ID(PD_IDTYPE_CHART_FIRST, 0, 1, GUID{}), 0, nullptr, &exec};
};

// The format box is disabled because the range is locked; the limit fields are enabled for the
// same reason. Leaving with Cancel must not write the row.
TEST_F(TrendProperties, OpensWithTheRowAndItsLockedRange)
{
    RunTrendDialog(dialog,
                   [&](QDialog* pDialog)
                   {
                       EXPECT_EQ(TrendItem<QLineEdit>(pDialog, 4201)->text(), QString("VW4"));
                       QComboBox* pFormats = TrendItem<QComboBox>(pDialog, 4577);
                       EXPECT_EQ(pFormats->count(), 3);
                       EXPECT_EQ(pFormats->currentText(), QString("Unsigned"));
                       EXPECT_FALSE(pFormats->isEnabled());
                       EXPECT_TRUE(TrendItem<QCheckBox>(pDialog, 4578)->isChecked());
                       EXPECT_EQ(TrendItem<QLineEdit>(pDialog, 4579)->text(), QString("1000"));
                       EXPECT_EQ(TrendItem<QLineEdit>(pDialog, 4580)->text(), QString("-5"));
                       EXPECT_TRUE(TrendItem<QLineEdit>(pDialog, 4580)->isEnabled());
                       EXPECT_FALSE(pDialog->windowTitle().isEmpty());
                       return IDCANCEL;
                   });
    EXPECT_EQ(exec.Count("SetTrendRow"), 0);
}

// Clearing Lock Range empties and disables the limit fields and frees the format box. The format
// must survive this, so it is checked in the written row as well.
TEST_F(TrendProperties, UncheckingLockRangeWritesEmptyLimitsWithTheFlagClear)
{
    const INT_PTR result = RunTrendDialog(dialog,
                                          [&](QDialog* pDialog)
                                          {
                                              QTest::mouseClick(TrendItem<QCheckBox>(pDialog, 4578), Qt::LeftButton);
                                              EXPECT_TRUE(TrendItem<QLineEdit>(pDialog, 4579)->text().isEmpty());
                                              EXPECT_FALSE(TrendItem<QLineEdit>(pDialog, 4579)->isEnabled());
                                              EXPECT_TRUE(TrendItem<QComboBox>(pDialog, 4577)->isEnabled());
                                              TrendItem<QPushButton>(pDialog, IDOK)->click();
                                              // The script passes on the dialog's own result, so
                                              // IDOK below proves that the OK button accepted the
                                              // input and not that the script said so.
                                              return pDialog->result();
                                          });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(exec.Count("SetTrendRow"), 1);
    EXPECT_FALSE(exec.written.rangeLocked);
    EXPECT_TRUE(exec.written.highRangeText.IsEmpty());
    EXPECT_TRUE(exec.written.lowRangeText.IsEmpty());
    EXPECT_EQ(exec.written.formatText, CString("Unsigned"));
}

TEST_F(TrendProperties, ABitAddressOffersTheBitFormatAloneAndAKeptChoiceStaysSelected)
{
    RunTrendDialog(dialog,
                   [&](QDialog* pDialog)
                   {
                       QLineEdit* pAddress = TrendItem<QLineEdit>(pDialog, 4201);
                       QComboBox* pFormats = TrendItem<QComboBox>(pDialog, 4577);
                       pAddress->setText("I0.3");
                       // Setting the text from code does not emit this signal, as leaving the
                       // field or pressing Enter would, so the test emits it to make the formats
                       // follow the operand.
                       emit pAddress->editingFinished();
                       EXPECT_EQ(pFormats->count(), 1);
                       EXPECT_EQ(pFormats->currentText(), QString("Bit"));
                       pAddress->setText("VW6");
                       emit pAddress->editingFinished();
                       // Index 2 is Hexadecimal among the formats of a word operand. Finishing the
                       // address once more without changing it must not put the selection back to
                       // the first entry.
                       pFormats->setCurrentIndex(2);
                       emit pAddress->editingFinished();
                       EXPECT_EQ(pFormats->currentText(), QString("Hexadecimal"));
                       return IDCANCEL;
                   });
}

// The status decides which field is selected, not the texts: the limits are 100 and 200 in all
// three cases, yet the third one leads to the address field.
TEST_F(TrendProperties, ARefusedLimitKeepsTheDialogAndSelectsThatField)
{
    const struct
    {
        LONG status;
        int field;
    } cases[] = {
        {PD_STATUS_TREND_LOW_RANGE, 4580}, {PD_STATUS_TREND_HIGH_RANGE, 4579}, {static_cast<LONG>(0xA0000A05u), 4201}};
    for (const auto& c : cases)
    {
        exec.answers["SetTrendRow"] = {c.status};
        // The shell lives through all cases, so without this the second case would find the first
        // one's report too.
        shell.reports.clear();
        CTrendProperties properties(Pd_ID(PD_IDTYPE_CHART_FIRST, 0, 1, GUID{}), 0, nullptr, &exec);
        RunTrendDialog(properties,
                       [&](QDialog* pDialog)
                       {
                           TrendItem<QLineEdit>(pDialog, 4579)->setText("100");
                           TrendItem<QLineEdit>(pDialog, 4580)->setText("200");
                           TrendItem<QPushButton>(pDialog, IDOK)->click();
                           // A result of 0 after the click shows that OK did not accept the
                           // dialog.
                           EXPECT_EQ(pDialog->result(), 0) << c.field;
                           QLineEdit* pField = TrendItem<QLineEdit>(pDialog, c.field);
                           // The dialog's own focus widget is asked for, since it is known even
                           // when the window is not the active one. The whole text must be
                           // selected, so that typing replaces the refused entry.
                           EXPECT_EQ(pDialog->focusWidget(), pField) << c.field;
                           EXPECT_EQ(pField->selectedText(), pField->text()) << c.field;
                           return IDCANCEL;
                       });
        EXPECT_EQ(shell.reports, (std::vector<std::pair<UINT, LONG>>{{IDS_PD_EDITOR_FAILED, c.status}}));
    }
}
} // namespace
