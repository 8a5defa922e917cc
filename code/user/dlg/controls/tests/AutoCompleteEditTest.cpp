// The symbol completion edit against a fake executive.
#include <Controls/CAutoCompleteEditCtrl.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace
{

// Answers the edit's queries from plain vectors, so a test sets up symbols, locals or failures
// before the focus arrives and reads the recorded calls afterwards.
class FakeExecutive final : public IAutoCompleteSource
{
public:
    LONG SYM_GetNamesFromType(DWORD dwTypeMask, EXSymbolsVector& list) override
    {
        lastMask = dwTypeMask;
        for (const char* name : symbols)
        {
            SYM_ELEMENT e;
            e.strName = name;
            list.Add(e);
        }
        // The list is filled even when this status is a failure, so a test can check that names
        // delivered along with an error are still offered.
        return symbolStatus;
    }
    LONG VAR_GetNumberRows(const Pd_ID& id, int& nCount) override
    {
        ++varCalls;
        nCount = static_cast<int>(locals.size());
        return 0;
    }
    LONG VAR_GetRow(const Pd_ID& id, int nRow, CString& name, DWORD& dwFlags) override
    {
        // The default failRow of -1 matches no row; a failing row leaves name and flags unset.
        if (nRow == failRow)
            return static_cast<LONG>(0xA0000300);
        name = locals[static_cast<std::size_t>(nRow)].first;
        dwFlags = locals[static_cast<std::size_t>(nRow)].second;
        return 0;
    }
    void ReportError(UINT nTextID, LONG status) override { reports.push_back(nTextID); }

    std::vector<const char*> symbols{"Motor_1", "MOTOR_2", "Pump"};
    std::vector<std::pair<const char*, DWORD>> locals{{"Speed", 0}, {"Hidden", 0x4}, {"Count", 0}};
    LONG symbolStatus = 0;
    int failRow = -1;
    DWORD lastMask = 0;
    int varCalls = 0;
    std::vector<UINT> reports;
};

struct EditFixture : ::testing::Test
{
    void SetUp() override
    {
        edit.SetSource(&fake);
        edit.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 24), 7001);
    }
    QLineEdit* Line() const { return edit.GetEdit(); }
    // Declared before the edit, so the edit is destroyed first and its source outlives it.
    FakeExecutive fake;
    CAutoCompleteEditCtrl edit;
};

TEST_F(EditFixture, CompletesToTheFirstMatchAndSelectsTheTail)
{
    edit.OnSetFocus(nullptr);
    EXPECT_EQ(fake.lastMask, 0xFFFFFFFFu);
    QTest::keyClicks(Line(), "mot");
    EXPECT_EQ(Line()->text(), QStringLiteral("Motor_1"));
    // Matching ignores case and the first symbol in list order wins, in its own spelling; the
    // selection starts after the three typed letters.
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("or_1"));
    EXPECT_TRUE(edit.GetModify());

    // Backspace removes the completed tail without completing again; the next letter does.
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(Line()->text(), QStringLiteral("Mot"));
    QTest::keyClick(Line(), 'O');
    EXPECT_EQ(Line()->text(), QStringLiteral("Motor_1"));
    // The O follows "Mot", so four letters count as typed and "r_1" remains selected.
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("r_1"));
}

TEST_F(EditFixture, LocalVariablesOnlyForProgramUnits)
{
    edit.OnSetFocus(nullptr);
    EXPECT_EQ(edit.GetCandidateCount(), 3) << "a chart or table id adds no locals";
    EXPECT_EQ(fake.varCalls, 0);
    edit.OnKillFocus(nullptr);
    EXPECT_EQ(edit.GetCandidateCount(), 0);

    // The type has to be set before the focus arrives, because the candidates are collected in
    // OnSetFocus.
    edit.m_objectId.type = 1001;
    edit.OnSetFocus(nullptr);
    ASSERT_EQ(edit.GetCandidateCount(), 5) << "rows with any of the three lowest flag bits are skipped";
    // Locals follow the three symbols and carry a "#", which the user must type to reach them.
    EXPECT_STREQ(edit.GetCandidate(3), "#Speed");
    EXPECT_STREQ(edit.GetCandidate(4), "#Count");
    QTest::keyClicks(Line(), "#c");
    EXPECT_EQ(Line()->text(), QStringLiteral("#Count"));
}

TEST_F(EditFixture, NoMatchLeavesTheTextAndFailuresAreReported)
{
    fake.symbolStatus = static_cast<LONG>(0xA0000123);
    fake.failRow = 1;
    edit.m_objectId.type = 1000;
    edit.OnSetFocus(nullptr);
    EXPECT_EQ(fake.reports, (std::vector<UINT>{10987, 10969}));
    // Three symbols plus "Speed" make 4: the failure at row 1 ends the collection, so "Count" in
    // row 2 is not reached.
    EXPECT_EQ(edit.GetCandidateCount(), 4) << "completion works with what was collected";
    QTest::keyClicks(Line(), "xyz");
    EXPECT_EQ(Line()->text(), QStringLiteral("xyz"));
}

TEST_F(EditFixture, TriggerCompletesAnInitialText)
{
    edit.OnSetFocus(nullptr);
    edit.m_bArmed = 0;
    edit.SetWindowText("pu");
    EXPECT_EQ(Line()->text(), QStringLiteral("pu")) << "not armed: no completion";
    edit.TriggerCompletion();
    // Pending events are run first, so a completion that was posted has taken effect before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(Line()->text(), QStringLiteral("Pump"));
}

} // namespace
