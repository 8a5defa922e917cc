// The masked edit: its mask syntax, the TSAP mask, typing, the caret keys and the refusals.
#include <CommZelUi/SapEdit.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Two masked edits side by side in a shown window, as the browser has them.
struct SapPair
{
    SapPair()
    {
        auto* row = new QHBoxLayout(&window);
        auto* a = new QLineEdit(&window);
        auto* b = new QLineEdit(&window);
        row->addWidget(a);
        row->addWidget(b);
        first.SubclassWindow(a);
        second.SubclassWindow(b);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    QLineEdit* Edit(SapEdit& e) { return e.GetEdit(); }
    std::string Shown(SapEdit& e) { return e.GetWindowText().GetString(); }
    QWidget window;
    SapEdit first;
    SapEdit second;
};

} // namespace

TEST(SapEdit, MaskSyntaxAndItsRefusals)
{
    struct Case
    {
        const char* mask;
        bool ok;
        const char* failure; // the window text of a refused mask
        int positions;
        int probe; // a position whose characters are checked, -1 none
        const char* chars;
    } const cases[] = {
        {"[a[b]]", false, "Init failed.", 0, -1, ""},        // a set inside a set
        {"a]b[", false, "Init failed.", 0, -1, ""},          // "]" that no "[" opened
        {"[ab", false, "Init failed.", 0, -1, ""},           // unclosed "["
        {"[-a]", false, "SetValidChars failed.", 0, -1, ""}, // range with nothing before it
        {"[a\\-z]", true, "", 1, 0, "a-z"},                  // escaped minus is a member
        {"[0-2x]", true, "", 1, 0, "012x"},
        {"[z-a]", true, "", 1, 0, ""},        // reversed range adds nothing
        {"[a-\\-c]", true, "", 1, 0, "-abc"}, // "\-" is a member, the range stays open
        {"[]", true, "", 1, 0, ""},
        {"", true, "", 0, -1, ""},
        {"a-\\ [x]", true, "", 5, 3, " "}, // outside brackets all literals
        {"[\\]x", true, "", 2, 0, ""},     // "]" ends the set even after "\"
    };
    SapPair pair;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(pair.first.Init(c.mask, ""), c.ok);
        EXPECT_EQ(pair.first.IsWindowEnabled() != FALSE, c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(pair.Shown(pair.first), c.failure);
            continue;
        }
        EXPECT_EQ(pair.first.GetPositionCount(), c.positions);
        if (c.probe >= 0)
        {
            EXPECT_EQ(pair.first.GetPositionChars(c.probe), c.chars);
        }
    }
}

TEST(SapEdit, TsapValueTypingAndReadBack)
{
    SapPair pair;
    SapEdit& e = pair.first;
    e.SetValue(0x1001);
    EXPECT_EQ(pair.Shown(e), "10 . 01");
    EXPECT_EQ(e.GetText(), "1001");

    e.SetValue(0);
    EXPECT_EQ(pair.Shown(e), "00 . 00");
    EXPECT_EQ(e.GetCaret(), 0);
    EXPECT_EQ(e.GetPositionCount(), 7);
    // Letters are taken in capitals; the caret jumps over the literals.
    QTest::keyClicks(pair.Edit(e), "aB34");
    EXPECT_EQ(pair.Shown(e), "AB . 34");
    EXPECT_EQ(e.GetText(), "AB34");
    EXPECT_EQ(e.GetCaret(), 7);
    // Past the last position every character is dropped; the length never changes.
    QTest::keyClicks(pair.Edit(e), "55");
    EXPECT_EQ(pair.Shown(e), "AB . 34");

    // A text in the mask: refused characters are consumed and show the placeholder.
    e.SetText("12");
    EXPECT_EQ(pair.Shown(e), "12 .   ");
    EXPECT_EQ(e.GetText(), "12");
    e.SetText("1G23");
    EXPECT_EQ(pair.Shown(e), "1  . 23");
    EXPECT_EQ(e.GetText(), "123");
}

TEST(SapEdit, CaretKeysBackspaceDeleteAndRefusedCharacters)
{
    SapPair pair;
    SapEdit& e = pair.first;
    QLineEdit* edit = pair.Edit(e);
    e.SetValue(0x1234);
    struct Step
    {
        int key;
        int caretAfter;
        const char* shownAfter;
    } const steps[] = {
        {Qt::Key_Right, 1, "12 . 34"},
        {Qt::Key_Right, 5, "12 . 34"},
        {Qt::Key_Right, 6, "12 . 34"},
        {Qt::Key_Right, 7, "12 . 34"},
        {Qt::Key_Right, 7, "12 . 34"},
        {Qt::Key_Left, 6, "12 . 34"},
        {Qt::Key_Left, 5, "12 . 34"},
        {Qt::Key_Left, 1, "12 . 34"},
        {Qt::Key_Left, 0, "12 . 34"},
        {Qt::Key_Left, 0, "12 . 34"},
        {Qt::Key_End, 7, "12 . 34"},
        {Qt::Key_Home, 0, "12 . 34"},
        // Delete puts the placeholder in and moves on; at the end it does nothing.
        {Qt::Key_Delete, 1, " 2 . 34"},
        {Qt::Key_End, 7, " 2 . 34"},
        {Qt::Key_Delete, 7, " 2 . 34"},
        {Qt::Key_Left, 6, " 2 . 34"},
        {Qt::Key_Left, 5, " 2 . 34"},
        // Backspace at position 5 empties position 1 and leaves the caret there.
        {Qt::Key_Backspace, 1, "   . 34"},
        {Qt::Key_Backspace, 0, "   . 34"},
        {Qt::Key_Backspace, 0, "   . 34"},
        // Keys the mask does not know are swallowed.
        {Qt::Key_Up, 0, "   . 34"},
        {Qt::Key_Insert, 0, "   . 34"},
    };
    for (const Step& s : steps)
    {
        QTest::keyClick(edit, static_cast<Qt::Key>(s.key));
        EXPECT_EQ(e.GetCaret(), s.caretAfter) << "key " << s.key;
        EXPECT_EQ(pair.Shown(e), s.shownAfter) << "key " << s.key;
    }

    // G is no hexadecimal digit: nothing changes.
    e.SetValue(0x1234);
    QTest::keyClick(edit, Qt::Key_G);
    EXPECT_EQ(pair.Shown(e), "12 . 34");
    EXPECT_EQ(e.GetCaret(), 0);
    // A 5 over the whole text first empties every editable position, keeping the literals.
    e.SetSel(0, 7);
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ(pair.Shown(e), "5  .   ");
    EXPECT_EQ(e.GetCaret(), 1);
    EXPECT_EQ(e.GetText(), "5");
    // Delete over a selection clears it the same way.
    e.SetValue(0x1234);
    e.SetSel(1, 6);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(pair.Shown(e), "1  .  4");
    EXPECT_EQ(e.GetCaret(), 1);
    // Shift+End selects from the caret to after the last editable position.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectedText().size(), 6);
    EXPECT_EQ(e.GetCaret(), 1);
    EXPECT_FALSE(e.GetShiftFlag());
}

TEST(SapEdit, EmptyMaskDropsEverythingAndTabCarriesShift)
{
    SapPair pair;
    ASSERT_TRUE(pair.first.Init("", "abc"));
    QTest::keyClicks(pair.Edit(pair.first), "12ab");
    EXPECT_EQ(pair.Shown(pair.first), "");
    EXPECT_EQ(pair.first.GetText(), "");

    pair.first.SetValue(0);
    pair.second.SetValue(0);
    ASSERT_TRUE(pair.Edit(pair.second)->hasFocus());
    // Shift+Tab goes back to the first edit, which takes the Shift flag along.
    QTest::keyPress(pair.Edit(pair.second), Qt::Key_Shift);
    QKeyEvent backTab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(pair.Edit(pair.second), &backTab);
    EXPECT_TRUE(pair.Edit(pair.first)->hasFocus());
    EXPECT_TRUE(pair.first.GetShiftFlag());
    QTest::keyRelease(pair.Edit(pair.first), Qt::Key_Shift);
    EXPECT_FALSE(pair.first.GetShiftFlag());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(pair.Edit(pair.first), &tab);
    EXPECT_TRUE(pair.Edit(pair.second)->hasFocus());
}
