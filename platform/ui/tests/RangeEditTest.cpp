// The range-checked edit and combo box: clean-up, refusal, restore and the minus key.
#include <ui/controls/CRangeEdit.h>

#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace
{

// These tests put text into the controls and read back what the range check left there. A refused
// entry brings back the last valid value, and for the edit box the running beep count tells a
// refusal from a silent clean-up. The first test sets the limits and the last valid value
// directly, the second goes through SetRange and real key presses, and the third shows that the
// combo box restores without a sound.
TEST(RangeEdit, CleansUpRefusesAndRestores)
{
    struct Case
    {
        // Also selects the path: a name containing "emptying" runs the fixed sequence in the loop
        // instead of entering the typed text.
        const char* name;
        int min, max, last, negatives;
        const char* before; // text typed first (empty: none)
        const char* typed;
        const char* shown;
        // Expected rise of the beep count, compared only for rows that enter their typed text.
        int beeps;
    } cases[] = {
        {"out of range shows the last valid value", 1, 10, 5, 0, "", "12", "5", 1},
        {"leading zeros dropped", 0, 100, 0, 0, "", "0005", "5", 0},
        {"letters only become 0", 0, 100, 0, 0, "", "abc", "0", 0},
        {"letters in front dropped", 0, 100, 0, 0, "", "a5", "5", 0},
        {"trailing letters are refused", 1, 10, 5, 0, "", "5a", "5", 1},
        {"a number beyond 32 bits is refused", 0, 100, 7, 0, "", "99999999999", "7", 1},
        {"after emptying, a refused entry empties the field", 1, 10, 5, 0, "", "", "", 0},
        {"after emptying, no stray -1 either", -50, 50, 5, 1, "", "", "", 0},
        {"negative in range", -50, 50, 0, 1, "", "-25", "-25", 0},
        {"minus in the middle keeps what follows", -50, 50, 0, 1, "", "3-4", "-4", 0},
    };
    for (const Case& c : cases)
    {
        CRangeEdit edit;
        edit.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 80, 20), 1);
        edit.m_nMinimum = c.min, edit.m_nMaximum = c.max, edit.m_nLastValid = c.last;
        edit.m_bNegativesAllowed = c.negatives;
        int beeps = ZelGetBeepCount();
        if (std::string(c.name).find("emptying") != std::string::npos)
        {
            // 1 is valid in both ranges used here, so the next call really empties a filled field.
            // 999 is above both maxima, and its refusal must leave the field empty, not bring back
            // 5.
            edit.SetWindowText("1");
            edit.SetWindowText(""); // emptied
            edit.SetWindowText("999");
        }
        else
        {
            edit.SetWindowText(c.typed);
        }
        EXPECT_STREQ(edit.GetWindowText(), c.shown) << c.name;
        if (std::string(c.name).find("emptying") == std::string::npos)
        {
            EXPECT_EQ(ZelGetBeepCount() - beeps, c.beeps) << c.name;
        }
    }
}

TEST(RangeEdit, SetRangeMinusKeyAndChecking)
{
    CRangeEdit edit;
    edit.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 80, 20), 1);
    edit.SetRange(3, 9);
    edit.SetWindowText("12");
    // 12 is above 9, and the value restored is the new minimum.
    EXPECT_STREQ(edit.GetWindowText(), "3");

    edit.SetRange(-50, 50);
    edit.m_bNegativesAllowed = 1;
    edit.SetWindowText("25");
    QTest::keyClick(edit.GetEdit(), '-');
    EXPECT_STREQ(edit.GetWindowText(), "-25");
    // The caret stands just behind the inserted sign, before the 2.
    EXPECT_EQ(edit.GetEdit()->cursorPosition(), 1);
    edit.SetWindowText("0");
    QTest::keyClick(edit.GetEdit(), '-');
    // A lone 0 gives way to the sign, leaving a bare minus to which digits can be added.
    EXPECT_STREQ(edit.GetWindowText(), "-");

    edit.m_bRangeChecking = 0;
    edit.SetWindowText("00x");
    EXPECT_STREQ(edit.GetWindowText(), "00x") << "no clean-up while range checking is off";
}

TEST(RangeCombo, RestoresSilently)
{
    CRangeCombo combo;
    combo.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 80, 20), 2);
    // QComboBox has a line edit only while it is editable; without this, lineEdit() below returns
    // null.
    combo.GetCombo()->setEditable(true);
    combo.m_nMinimum = 1, combo.m_nMaximum = 10, combo.m_nLastValid = 5;
    int beeps = ZelGetBeepCount();
    combo.GetCombo()->lineEdit()->setText(QStringLiteral("12"));
    EXPECT_STREQ(combo.GetWindowText(), "5");
    EXPECT_EQ(ZelGetBeepCount(), beeps) << "the combo box gives no sound";
    // The sign is dropped first, and the remaining 3 lies within 1 to 10, so it stays instead of
    // the last valid 5.
    combo.GetCombo()->lineEdit()->setText(QStringLiteral("-3"));
    EXPECT_STREQ(combo.GetWindowText(), "3") << "never a minus sign";
}

} // namespace
