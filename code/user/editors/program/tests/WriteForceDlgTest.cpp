// The write and force value dialog: what it proposes, what it sends, the password round, and
// the refusals (an empty value, a controller that says no, a mode the dialog does not know).
#include <ProgramEditor/status/PEWriteForceDlg.h>

#include <testing/PEFakeShell.h>

#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>

namespace
{

// The dialog with the controller replaced: answers are taken from a queue, requests recorded.
class ScriptedDlg final : public PEWriteForceDlg
{
public:
    using PEWriteForceDlg::PEWriteForceDlg;
    std::deque<LONG> answers;
    std::vector<CString> sent;

protected:
    LONG SendRequest(const CString& value) override
    {
        sent.push_back(value);
        if (answers.empty())
            return 0;
        const LONG answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct RunnerScope
{
    explicit RunnerScope(ZelModalRunner r) : old(ZelSetModalRunner(std::move(r))) {}
    ~RunnerScope() { ZelSetModalRunner(old); }
    ZelModalRunner old;
};

QLineEdit* ValueEdit(PEWriteForceDlg& dlg)
{
    return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(3344));
}
QPushButton* OkButton(PEWriteForceDlg& dlg)
{
    return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK));
}

TEST(WriteForceDlg, ProposesTheOppositeOfABooleanAndSendsOnAndOffAsDigits)
{
    const struct
    {
        const char* shown;
        const char* proposed;
    } proposals[] = {{"ON", "OFF"}, {"OFF", "ON"}, {"on", "on"}, {"16#1F", "16#1F"}, {"", ""}};
    for (const auto& p : proposals)
        EXPECT_EQ(PEWriteForceDlg::ProposedValue(p.shown), p.proposed) << p.shown;
    const struct
    {
        const char* typed;
        const char* sent;
    } requests[] = {{"on", "1"}, {" Off ", "0"}, {"oN", "1"}, {"ONE", "ONE"}, {"  12  ", "12"}};
    for (const auto& r : requests)
        EXPECT_EQ(PEWriteForceDlg::RequestValue(r.typed), r.sent) << r.typed;
}

TEST(WriteForceDlg, AnAcceptedRequestClosesTheDialog)
{
    PEFakeShell shell;
    ScriptedDlg dlg(PE_WRITE_TEXT);
    dlg.SetAddress("Q0.0");
    dlg.SetValue("ON");
    RunnerScope scope({[&](QWidget* w)
                       {
                           EXPECT_EQ(ValueEdit(dlg)->text(), QStringLiteral("OFF"));
                           EXPECT_EQ(ValueEdit(dlg)->maxLength(), 50);
                           EXPECT_EQ(OkButton(dlg)->text().toStdString(), shell.LoadText(13537).GetString());
                           QTest::mouseClick(OkButton(dlg), Qt::LeftButton);
                           return static_cast<QDialog*>(w)->result();
                       },
                       {}});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.sent, (std::vector<CString>{"0"}));
    EXPECT_TRUE(shell.m_reports.empty());
}

TEST(WriteForceDlg, ABlankValueDisablesTheButtonAndARefusalKeepsTheDialogOpen)
{
    PEFakeShell shell;
    ScriptedDlg dlg(PE_FORCE_CHART);
    dlg.SetValue("5");
    dlg.answers = {static_cast<LONG>(0xA0080005), 0};
    RunnerScope scope({[&](QWidget* w)
                       {
                           ValueEdit(dlg)->setText(QStringLiteral("   "));
                           EXPECT_FALSE(OkButton(dlg)->isEnabled());
                           ValueEdit(dlg)->setText(QStringLiteral(" 7"));
                           EXPECT_TRUE(OkButton(dlg)->isEnabled());
                           QTest::mouseClick(OkButton(dlg), Qt::LeftButton);
                           EXPECT_NE(static_cast<QDialog*>(w)->result(), QDialog::Accepted) << "refused: still open";
                           EXPECT_EQ(ValueEdit(dlg)->selectedText(), QStringLiteral(" 7")) << "the value is selected";
                           QTest::mouseClick(OkButton(dlg), Qt::LeftButton);
                           return static_cast<QDialog*>(w)->result();
                       },
                       {}});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.sent, (std::vector<CString>{"7", "7"}));
    ASSERT_EQ(shell.m_reports.size(), 1u);
    EXPECT_EQ(shell.m_reports[0].first, 4694u);
    EXPECT_EQ(shell.m_reports[0].second, static_cast<LONG>(0xA0080005));
}

TEST(WriteForceDlg, APasswordProtectedControllerAsksOnceAndTheRequestIsRepeated)
{
    PEFakeShell shell;
    int asked = 0;
    PEPasswordRecord* seen = nullptr;
    PESetPasswordPrompt(
        [&](PEPasswordRecord& record)
        {
            ++asked;
            seen = &record;
            EXPECT_EQ(record, PEPasswordRecord{}) << "the record starts empty";
            return FALSE; // cancelled
        });
    ScriptedDlg dlg(PE_FORCE_TEXT);
    dlg.SetValue("3");
    dlg.answers = {PE_PASSWORD_REQUIRED};
    RunnerScope scope({[&](QWidget* w)
                       {
                           QTest::mouseClick(OkButton(dlg), Qt::LeftButton);
                           dlg.OnCancel();
                           return static_cast<QDialog*>(w)->result();
                       },
                       {}});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dlg.sent.size(), 1u) << "a cancelled password sends nothing more";
    ASSERT_EQ(shell.m_reports.size(), 1u);
    EXPECT_EQ(shell.m_reports[0].second, PE_PASSWORD_REQUIRED);
    (void)seen;

    // With the password given and accepted, the request goes out once more and succeeds.
    PESetPasswordPrompt(
        [&](PEPasswordRecord& record)
        {
            ++asked;
            const char typed[] = "secret";
            std::copy(std::begin(typed), std::end(typed) - 1, record.begin());
            return TRUE;
        });
    std::vector<std::string> passwords;
    PESetAuthorizer(
        [&](char* password)
        {
            passwords.emplace_back(password);
            return 0L;
        });
    ScriptedDlg again(PE_FORCE_TEXT);
    again.SetValue("3");
    again.answers = {PE_PASSWORD_REQUIRED, 0};
    RunnerScope scope2({[&](QWidget* w)
                        {
                            QTest::mouseClick(OkButton(again), Qt::LeftButton);
                            return static_cast<QDialog*>(w)->result();
                        },
                        {}});
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(passwords, (std::vector<std::string>{"secret"}));
    EXPECT_EQ(again.sent, (std::vector<CString>{"3", "3"}));
    PESetPasswordPrompt({});
    PESetAuthorizer({});
}

TEST(WriteForceDlg, AModeTheDialogDoesNotKnowIsRefused)
{
    PEFakeShell shell;
    for (int mode : {0, 7, -1, 42})
    {
        ScriptedDlg dlg(mode);
        dlg.SetValue("1");
        RunnerScope scope({[&](QWidget*)
                           {
                               ADD_FAILURE() << "the dialog must not open for mode " << mode;
                               return IDOK;
                           },
                           {}});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << mode;
        EXPECT_TRUE(dlg.sent.empty()) << mode;
    }
}

} // namespace
