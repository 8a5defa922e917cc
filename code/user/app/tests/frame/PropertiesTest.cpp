// The object properties sheet: renaming and renumbering a subroutine, protecting it with a
// short password (stored padded), the refused password characters, and the authorisation of
// a protected unit.
#include <shelltest/ShellFixture.h>

#include <Plindora/services/PdPropertiesSheet.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <Execgate/ExecTab.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{

using shelltest::ShellFrame;

// Gives the first child of type T with that control id, or null when the sheet has none. The tests
// mostly use the result unchecked, so an id must be paired with its real widget class; a null
// result also serves as proof that a control is absent.
template <typename T> T* Child(QWidget* dialog, int id)
{
    for (auto* w : dialog->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// Matches the caption exactly, so a button with a mnemonic such as "&OK" would not be found.
QPushButton* Ok(QWidget* sheet)
{
    for (auto* b : sheet->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK"))
            return b;
    return nullptr;
}

class Properties : public ShellFrame
{
protected:
    // Compares only the type and the number (offset) of the node and skips nodes of type 4. FAIL
    // returns from this helper alone: the calling test goes on with whatever item was current
    // before.
    void SelectInTree(const Pd_ID& id)
    {
        PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
        for (QTreeWidgetItemIterator it(ctrl.GetTreeWidget()); *it; ++it)
        {
            const Pd_ID node = ctrl.GetNodeId(ctrl.GetItemNode(*it));
            if (node.type == id.type && node.offset == id.offset && ctrl.GetNodeType(ctrl.GetItemNode(*it)) != 4)
            {
                ctrl.GetTreeWidget()->setCurrentItem(*it);
                return;
            }
        }
        FAIL() << "not in the tree";
    }
    CString Name(const Pd_ID& id)
    {
        CString name;
        TAB_GetName(id, name);
        return name;
    }
    DISPLAY_STYLE Style(const Pd_ID& id)
    {
        DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
        TAB_GetDisplayProtection(id, style);
        return style;
    }
};

TEST_F(Properties, RenameRenumberAndProtectASubroutine)
{
    Start();
    Pd_ID second;
    // The second subroutine is there to occupy number 1, which the sheet is later asked to take.
    ASSERT_EQ(TAB_Insert(1001, second), 0);
    Frame().RefreshTree();
    const Pd_ID sbr(1001, 0, 0, GUID_NULL);
    SelectInTree(sbr);
    // Stays -1 if the sheet never opens, so the check for more than 0 fails then.
    int maximum = -1;
    // Copies that share the password fields' buffers: what they read after OK is what the
    // fields left in memory.
    QString heldPassword;
    QString heldVerify;
    // Queued before the command is routed, because the sheet opens and is worked while the command
    // runs. The captured locals are read again afterwards.
    m_dialogs.push_back(
        [&](QWidget* sheet)
        {
            Child<QLineEdit>(sheet, 1018)->setText(QStringLiteral("Mixer"));
            auto* number = Child<QSpinBox>(sheet, 2467);
            number->setValue(5000);
            // A spin box clamps setValue to its range, so reading the value back after 5000 gives
            // the upper limit.
            maximum = number->value();
            // The number of the other subroutine is taken.
            number->setValue(1);
            Ok(sheet)->click();
            // A dialog's result is 0 until it is accepted; still 0 after OK means the sheet did
            // not accept number 1.
            const int stayed = qobject_cast<QDialog*>(sheet)->result();
            number->setValue(7);
            sheet->findChild<QTabBar*>()->setCurrentIndex(1);
            Child<QCheckBox>(sheet, 2581)->click();
            QTest::keyClicks(Child<QLineEdit>(sheet, 2580), QStringLiteral("ab"));
            QTest::keyClicks(Child<QLineEdit>(sheet, 1201), QStringLiteral("ab"));
            // Must be taken before OK. QString shares its buffer between copies, so only an
            // overwrite in place shows up here; a field that was merely cleared would leave "ab"
            // in these copies.
            heldPassword = Child<QLineEdit>(sheet, 2580)->text();
            heldVerify = Child<QLineEdit>(sheet, 1201)->text();
            Ok(sheet)->click();
            // -1 marks a sheet that had already closed on the taken number.
            return stayed == 0 ? qobject_cast<QDialog*>(sheet)->result() : -1;
        });
    m_answers.push_back(IDOK);
    Frame().RouteCommand(ID_PD_PROPERTIES_POU);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_GT(maximum, 0);
    EXPECT_LT(maximum, 5000) << "capped at the highest subroutine number";
    // The length stays 2 and both characters are zero; an empty string would not pass.
    EXPECT_EQ(heldPassword, QString(2, QChar(u'\0')));
    EXPECT_EQ(heldVerify, QString(2, QChar(u'\0')));
    ASSERT_EQ(m_boxes.size(), 1u) << "the taken number was refused";
    const Pd_ID moved(1001, 7, 0, GUID_NULL);
    EXPECT_STREQ(Name(moved).GetString(), "Mixer");
    EXPECT_EQ(Style(moved), 2);

    // Protected now: the sheet shows the authorisation page; a wrong password is refused,
    // "ab" padded to four characters unlocks.
    SelectInTree(moved);
    // Emptied so that the count of two below covers this sheet alone, one box for each press of
    // the button.
    m_boxes.clear();
    m_answers.push_back(IDOK);
    m_answers.push_back(IDOK);
    m_dialogs.push_back(
        [](QWidget* sheet)
        {
            // The check box that sets the protection is gone once the unit is protected.
            EXPECT_EQ(Child<QCheckBox>(sheet, 2581), nullptr);
            sheet->findChild<QTabBar*>()->setCurrentIndex(1);
            auto* password = Child<QLineEdit>(sheet, 2387);
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            password->setText(QStringLiteral("zz"));
            Child<QPushButton>(sheet, 2574)->click();
            password->setText(QStringLiteral("ab"));
            Child<QPushButton>(sheet, 2574)->click();
            // After the right password the button is disabled and the field emptied, which tells
            // this state from the refused "zz".
            EXPECT_FALSE(Child<QPushButton>(sheet, 2574)->isEnabled());
            EXPECT_TRUE(password->text().isEmpty());
            return IDCANCEL;
        });
    Frame().RouteCommand(ID_PD_PROPERTIES_POU);
    EXPECT_EQ(m_boxes.size(), 2u);
}

TEST_F(Properties, PasswordsOutsideTheControllersCharactersAreRefused)
{
    const struct
    {
        const char* password;
        // "a b" fails for its blank, the quote although it is printable, and \xe4 because it lies
        // outside ASCII.
        BOOL valid;
    } cases[] = {{"ab", TRUE}, {"a b", FALSE}, {"Zz9~", TRUE}, {"\xe4", FALSE}, {"{}|", TRUE}, {"\"", FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(PdObjPropsProtectPage::IsValidPassword(c.password), c.valid) << c.password;

    Start();
    SelectInTree(Pd_ID(1001, 0, 0, GUID_NULL));
    m_answers.push_back(IDOK);
    m_dialogs.push_back(
        [](QWidget* sheet)
        {
            sheet->findChild<QTabBar*>()->setCurrentIndex(1);
            Child<QCheckBox>(sheet, 2581)->click();
            Child<QLineEdit>(sheet, 2580)->setText(QStringLiteral("a b"));
            Child<QLineEdit>(sheet, 1201)->setText(QStringLiteral("a b"));
            Ok(sheet)->click();
            // The refused sheet is still open, so the handler has to end it with IDCANCEL.
            EXPECT_EQ(qobject_cast<QDialog*>(sheet)->result(), 0) << "stays open";
            return IDCANCEL;
        });
    Frame().RouteCommand(ID_PD_PROPERTIES_POU);
    EXPECT_EQ(m_boxes.size(), 1u);
    // The ticked protection must not reach the unit when its password was refused.
    EXPECT_EQ(Style(Pd_ID(1001, 0, 0, GUID_NULL)), 0);
}

} // namespace
