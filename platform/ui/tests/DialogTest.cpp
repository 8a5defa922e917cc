// Dialogs from a Designer form with controls by id, data exchange, and property sheets in
// wizard mode, run through the scripted modal runner.
#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>

#include "ui_TestDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// Tests dialogs and property sheets without a user. DoModal hands the dialog to a scripted runner
// in place of an event loop; the runner fills controls or presses buttons, and its return value
// becomes DoModal's answer unless the sheet has already ended in OnInitDialog. CountDialog ties
// three members to controls by id, so the tests can compare both sides of the exchange. StepPage
// logs each activation, which lets the wizard tests check the path taken.
class CountDialog final : public CDialog
{
public:
    CountDialog() : CDialog(5200) {}
    void CreateControls(QDialog* pDialog) override { m_form.setupUi(pDialog); }
    // Serves both directions: it fills the controls from the members before the runner starts, and
    // reads them back when OnOK is called.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_nCount);
        DDX_Text(pDX, 1002, m_strName);
        DDX_Check(pDX, 1003, m_nFlag);
    }
    int m_nCount = 5;
    CString m_strName = "Motor";
    int m_nFlag = 1;
    Ui::TestDialog m_form;
};

// Installs a runner for one block and puts the previous one back, also when a failed assertion
// leaves the test early.
struct RunnerScope
{
    explicit RunnerScope(ZelModalRunner r) : old(ZelSetModalRunner(std::move(r))) {}
    ~RunnerScope() { ZelSetModalRunner(old); }
    ZelModalRunner old;
};

TEST(Dialog, ControlsByIdExchangeTheirValues)
{
    CountDialog dlg;
    std::vector<CString> messages;
    // The first function plays the user on the dialog; the second answers message boxes, so a
    // refused input cannot block the test.
    RunnerScope scope({[&](QWidget* w)
                       {
                           // Seeing 5 here proves that the member's start value reached the
                           // control before the runner was called.
                           EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1001))->text(), QStringLiteral("5"));
                           EXPECT_TRUE(qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(1003))->isChecked());
                           qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1001))->setText(QStringLiteral("42"));
                           qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1002))->setText(QStringLiteral("Pump"));
                           // Reads the controls into the members and ends the dialog, so result()
                           // on the next line already holds the answer.
                           dlg.OnOK();
                           return static_cast<QDialog*>(w)->result();
                       },
                       [&](const CString& text, const CString&, UINT)
                       {
                           messages.push_back(text);
                           return IDOK;
                       }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_STREQ(dlg.m_strName, "Pump");
    EXPECT_TRUE(messages.empty());
}

TEST(Dialog, MalformedNumberIsRefusedWithAMessageAndNothingIsStored)
{
    CountDialog dlg;
    std::vector<CString> messages;
    // A trailing letter, an empty field, a number above the int limit of 2147483647, and a space
    // between digits.
    for (const char* bad : {"12a", "", "99999999999", "1 2"})
    {
        RunnerScope scope({[&](QWidget* w)
                           {
                               qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1001))->setText(QString::fromLatin1(bad));
                               dlg.OnOK();
                               // A refused OnOK leaves the dialog without the Accepted result, so
                               // this returns 0 and DoModal does not answer IDOK.
                               return static_cast<QDialog*>(w)->result() == QDialog::Accepted ? 1 : 0;
                           },
                           [&](const CString& text, const CString&, UINT)
                           {
                               messages.push_back(text);
                               return IDOK;
                           }});
        EXPECT_NE(dlg.DoModal(), IDOK) << bad;
        // The same dialog object is used for each input, so a value stored by mistake would show
        // here and in the following rounds.
        EXPECT_EQ(dlg.m_nCount, 5) << bad;
    }
    // One message for each of the four inputs.
    EXPECT_EQ(messages.size(), 4u);
}

// A page that records its number when it becomes active. The log belongs to the test and must
// outlive the page.
class StepPage final : public CPropertyPage
{
public:
    explicit StepPage(std::vector<int>* log, int n, BOOL stay = FALSE) : m_log(log), m_n(n), m_bStay(stay) {}
    BOOL OnSetActive() override
    {
        m_log->push_back(m_n);
        // Enables all the buttons on each page, so whether a press has an effect depends on the
        // page's own answer.
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
        return TRUE;
    }
    // -1 keeps the sheet on this page, 0 lets it move on.
    LRESULT OnWizardNext() override { return m_bStay ? -1 : 0; }
    BOOL OnWizardFinish() override { return m_n == 3; }
    std::vector<int>* m_log;
    int m_n;
    BOOL m_bStay;
};

TEST(PropertySheet, WizardModeStepsForwardAndBackAndFinishes)
{
    std::vector<int> log;
    // The sheet receives pointers to these pages; declared before it, they are destroyed after it.
    StepPage p1(&log, 1), p2(&log, 2), p3(&log, 3);
    CPropertySheet sheet("Wizard");
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    sheet.AddPage(&p3);
    sheet.SetWizardMode();
    RunnerScope scope({[&](QWidget* w)
                       {
                           // Page 1 is active when the script starts. The presses lead to 2, 3 and
                           // back to 2, the refused finish changes nothing, then Next reaches 3,
                           // where finishing is accepted.
                           sheet.PressNext();
                           sheet.PressNext();
                           sheet.PressBack();
                           sheet.PressFinish(); // page 2 refuses to finish
                           sheet.PressNext();
                           sheet.PressFinish();
                           return static_cast<QDialog*>(w)->result();
                       },
                       nullptr});
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    // The refused finish adds no entry, since the page was not activated again.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 2, 3}));
}

TEST(PropertySheet, APageThatRefusesNextKeepsTheSheetWhereItIs)
{
    std::vector<int> log;
    StepPage p1(&log, 1, TRUE), p2(&log, 2);
    CPropertySheet sheet;
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    sheet.SetWizardMode();
    RunnerScope scope({[&](QWidget*)
                       {
                           sheet.PressNext();
                           // The sheet is still open at this point, so the runner supplies an
                           // answer itself; the test looks at the active page, not at this value.
                           return IDCANCEL;
                       },
                       nullptr});
    sheet.DoModal();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}

// A sheet whose start fails ends in its OnInitDialog (a wizard whose first compile fails): it
// is not run, and DoModal answers the value it ended with. A sheet that starts runs as before.
TEST(PropertySheet, ASheetThatEndsInItsInitDialogIsNotRun)
{
    class EndingSheet final : public CPropertySheet
    {
    public:
        BOOL OnInitDialog() override
        {
            // The base start-up runs first, so the sheet is ended after its normal initialisation.
            const BOOL result = CPropertySheet::OnInitDialog();
            // Zero stands for a sheet that starts normally, so it cannot be used as an ending
            // value.
            if (m_nEndWith)
                EndDialog(m_nEndWith);
            return result;
        }
        int m_nEndWith = 0;
    };
    struct Case
    {
        int endWith;
        INT_PTR expected;
        int runs;
    };
    // The first two sheets end at their start: their own value comes back and the runner is not
    // called. The third runs once and returns the runner's 7.
    for (const Case& c : {Case{IDCANCEL, IDCANCEL, 0}, Case{ID_WIZFINISH, ID_WIZFINISH, 0}, Case{0, 7, 1}})
    {
        std::vector<int> log;
        StepPage p1(&log, 1);
        EndingSheet sheet;
        sheet.AddPage(&p1);
        sheet.SetWizardMode();
        sheet.m_nEndWith = c.endWith;
        int runs = 0;
        RunnerScope scope({[&](QWidget*)
                           {
                               ++runs;
                               return 7;
                           },
                           nullptr});
        EXPECT_EQ(sheet.DoModal(), c.expected) << c.endWith;
        EXPECT_EQ(runs, c.runs) << c.endWith;
        // Run again after it ended at its start: the next start is not taken for ended.
        if (c.endWith)
        {
            // The counter was 0 after the ended start, so 1 afterwards shows that the same sheet
            // object really ran this time.
            sheet.m_nEndWith = 0;
            EXPECT_EQ(sheet.DoModal(), 7);
            EXPECT_EQ(runs, 1);
        }
    }
}

} // namespace
