// The Define, Edit and Select Symbol dialogs, run through the modal runner as a user would
// fill them in.
#include <testing/FakeEditorHost.h>
#include "FakeSymbolModel.h"

#include <EditorFramework/PdEditorIds.h>
#include <TableEditors/symbols/PdSelectSymbol.h>
#include <TableEditors/symbols/PdSymbolDialogs.h>
#include <ui/windows/CWinApp.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs the dialog with a script that plays the user; restores the failing runner after.
class ScriptedRun
{
public:
    // Installs the script as the modal runner, so a later DoModal runs the script on the dialog
    // instead of waiting for a user. The object must therefore be created before DoModal and stay
    // alive until it has returned.
    explicit ScriptedRun(std::function<void(QWidget*)> script)
    {
        // ZelSetModalRunner hands back the runner it replaces, which the destructor puts back. Two
        // nested ScriptedRun objects therefore unwind correctly, last one first.
        m_previous = ZelSetModalRunner({[script](QWidget* dialog)
                                        {
                                            script(dialog);
                                            auto* d = qobject_cast<QDialog*>(dialog);
                                            // What the script's button presses left as the
                                            // dialog's result becomes the result of DoModal. A
                                            // widget that is no QDialog counts as cancelled.
                                            return d ? d->result() : IDCANCEL;
                                        },
                                        {}});
    }
    ~ScriptedRun() { ZelSetModalRunner(m_previous); }

private:
    ZelModalRunner m_previous;
};

// Searches the whole widget tree for the first widget that has both the type T and the control id.
// The null result is also used on purpose, to show that a control does not exist.
template <class T> T* Child(QWidget* dialog, int id)
{
    for (T* w : dialog->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// Replaces the field's text with real key events, so the dialog reacts as it does to a user. A
// failed assertion in here leaves only this helper; the calling script runs on.
void TypeInto(QWidget* dialog, int id, const char* text)
{
    auto* edit = Child<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // With everything selected the first key overwrites the old text. Without it a second TypeInto
    // on the same field would add to the first text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void Press(QWidget* dialog, int id)
{
    auto* button = Child<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

class SymbolDialogsTest : public ::testing::Test
{
protected:
    // Two names under 3000 stand for two symbol tables, which is why the dialog's table combo is
    // expected to hold two entries.
    void SetUp() override { host.objects[3000] = {"Main table", "Motors"}; }
    FakeEditorHost host;
    FakeSymbolModel model;
};

TEST_F(SymbolDialogsTest, ProposedTextsLoseTheirPrefixAndPlaceholders)
{
    PdDefineSymbol dlg;
    dlg.SetSymbolName("   A name that is longer than allowed   ");
    // The leading blanks go first, then the name is cut to 23 characters, which here ends inside
    // the word "than".
    EXPECT_STREQ(dlg.row.strName.GetString(), "A name that is longer t");
    dlg.SetAddress("&VB100");
    EXPECT_STREQ(dlg.row.strAddress.GetString(), "VB100");
    EXPECT_STREQ(dlg.prefix.GetString(), "&");
    // The prefix is kept apart from the row, so a name set later still gets the "&" that came with
    // the address.
    dlg.row.strName = "Level";
    EXPECT_STREQ(dlg.GetSymbolName().GetString(), "&Level");
    for (const char* placeholder : {">|", "<<", ">>"})
    {
        dlg.SetAddress(placeholder);
        EXPECT_TRUE(dlg.row.strAddress.IsEmpty()) << placeholder;
    }
}

TEST_F(SymbolDialogsTest, DefineInsertsIntoTheChosenTableAsItsFirstRow)
{
    // A row already in table 1 makes the position visible: the new symbol must land at index 0, in
    // front of "Old".
    model.Add(1, "Old", "I1.0");
    PdDefineSymbol dlg;
    dlg.SetAddress("Q0.1");
    ScriptedRun run(
        [&](QWidget* d)
        {
            auto* tables = Child<QComboBox>(d, IDC_PD_SYM_TABLE);
            ASSERT_NE(tables, nullptr);
            EXPECT_EQ(tables->count(), 2);
            tables->setCurrentIndex(1);
            TypeInto(d, IDC_PD_SYM_NAME, "Fan");
            TypeInto(d, IDC_PD_SYM_COMMENT, "Cooling fan");
            Press(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(model.tables[1].size(), 2u);
    EXPECT_STREQ(model.tables[1][0].strName.GetString(), "Fan");
    EXPECT_STREQ(model.tables[1][0].strAddress.GetString(), "Q0.1");
    EXPECT_STREQ(model.tables[1][0].strComment.GetString(), "Cooling fan");
    EXPECT_STREQ(dlg.GetSymbolName().GetString(), "Fan");
    // The symbol tables were told to reload.
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(std::get<0>(host.sent.back()), WM_PD_EDITOR_NOTIFY);
    EXPECT_EQ(std::get<1>(host.sent.back()), 3u);
    EXPECT_EQ(std::get<2>(host.sent.back()), PD_HINT_RELOAD);
}

TEST_F(SymbolDialogsTest, AnInvalidNameDisablesOkWithoutClosing)
{
    PdDefineSymbol dlg;
    dlg.SetAddress("I0.0");
    // Both flags start with the opposite of the expected value, so the test fails if the script
    // never gets to set them.
    BOOL okAfterBadName = TRUE;
    BOOL okAfterGoodName = FALSE;
    ScriptedRun run(
        [&](QWidget* d)
        {
            TypeInto(d, IDC_PD_SYM_NAME, "1st");
            // OK is read between the two typings, because the dialog checks the name while it is
            // typed and not only when OK is pressed.
            okAfterBadName = dlg.IsOkEnabled();
            TypeInto(d, IDC_PD_SYM_NAME, "First");
            okAfterGoodName = dlg.IsOkEnabled();
            Press(d, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(okAfterBadName);
    EXPECT_TRUE(okAfterGoodName);
    EXPECT_TRUE(model.tables[0].empty());
}

TEST_F(SymbolDialogsTest, ARefusedInsertKeepsTheDialogOpenAndFocusesTheNamedField)
{
    // The dialog's table is left unchosen, so the insert goes to table 0 and meets this row. The
    // addresses differ (Q0.0 and Q0.2), so only the name can collide.
    model.Add(0, "Pump", "Q0.0");
    PdDefineSymbol dlg;
    dlg.SetAddress("Q0.2");
    bool stillOpen = false;
    bool nameFocused = false;
    ScriptedRun run(
        [&](QWidget* d)
        {
            TypeInto(d, IDC_PD_SYM_NAME, "Pump");
            // Typing the comment last takes the focus off the name field. Finding it there after
            // OK proves that the refusal moved it back.
            TypeInto(d, IDC_PD_SYM_COMMENT, "second pump");
            Press(d, IDOK);
            stillOpen = d->isVisible() || qobject_cast<QDialog*>(d)->result() == 0;
            nameFocused = d->focusWidget() == Child<QLineEdit>(d, IDC_PD_SYM_NAME) &&
                          Child<QLineEdit>(d, IDC_PD_SYM_NAME)->selectedText() == QStringLiteral("Pump");
            Press(d, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(nameFocused);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].status, FakeSymbolModel::kDuplicateName);
    EXPECT_EQ(model.tables[0].size(), 1u);
}

// A Greek letter in the comment (or the name) is refused on OK with the code-page status and
// the field focused, nothing inserted; umlauts are inserted as the code page holds them.
TEST_F(SymbolDialogsTest, LettersTheCodePageLacksAreRefusedOnOk)
{
    PdDefineSymbol dlg;
    dlg.SetAddress("Q0.3");
    bool commentFocused = false;
    ScriptedRun run(
        [&](QWidget* d)
        {
            TypeInto(d, IDC_PD_SYM_NAME, "Fan");
            auto* comment = Child<QLineEdit>(d, IDC_PD_SYM_COMMENT);
            // The text is set directly because TypeInto takes plain char text. U+00FC has a place
            // in the code page, the byte FC, while U+0394 has none.
            comment->setText(QStringLiteral("L\u00FCfter \u0394"));
            Press(d, IDOK);
            commentFocused = d->focusWidget() == comment;
            // This has to be checked inside the script, before the second OK inserts the corrected
            // row.
            EXPECT_TRUE(model.tables[0].empty());
            comment->setText(QStringLiteral("L\u00FCfter"));
            Press(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(commentFocused);
    ASSERT_GE(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].status, ZelResult(0xA0000729));
    ASSERT_EQ(model.tables[0].size(), 1u);
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the "f" of "fter" would be read as part of the escape.
    EXPECT_STREQ(model.tables[0][0].strComment.GetString(), "L\xFC"
                                                            "fter");
}

TEST_F(SymbolDialogsTest, EditKeepsTheOperandsOwnSideAndPutsThePrefixBack)
{
    model.Add(0, "Level", "VW10", "tank");
    PdEditSymbol dlg;
    // The "*" is split off for the lookup of "Level" and must be back in front of the name after
    // OK.
    dlg.SetSymbolName("*Level");
    bool nameReadOnly = false;
    bool addressReadOnly = true;
    ScriptedRun run(
        [&](QWidget* d)
        {
            // The operand was given by its name, so the name is locked and only the address can be
            // changed.
            nameReadOnly = Child<QLineEdit>(d, IDC_PD_SYM_NAME)->isReadOnly();
            addressReadOnly = Child<QLineEdit>(d, IDC_PD_SYM_ADDRESS)->isReadOnly();
            EXPECT_EQ(Child<QLineEdit>(d, IDC_PD_SYM_ADDRESS)->text(), QStringLiteral("VW10"));
            TypeInto(d, IDC_PD_SYM_ADDRESS, "VW20");
            Press(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(nameReadOnly);
    EXPECT_FALSE(addressReadOnly);
    EXPECT_STREQ(model.tables[0][0].strAddress.GetString(), "VW20");
    EXPECT_STREQ(dlg.GetSymbolName().GetString(), "*Level");
}

class SelectSymbolTest : public SymbolDialogsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to be called by hand, or the host would have no table names.
        SymbolDialogsTest::SetUp();
        // The order and the mixed case matter: the search test relies on "beta" at index 1 and
        // "Bravo" at index 2.
        model.Add(0, "Alpha", "I0.0");
        model.Add(0, "beta", "I0.1");
        model.Add(0, "Bravo", "I0.2");
        model.Add(0, "Charlie", "I0.3");
    }
};

TEST_F(SelectSymbolTest, UntypedModeListsFourColumnsWithoutACombo)
{
    PdSelectSymbol dlg;
    dlg.SetDataTypeMask(0xFFFFFFFF);
    int columns = 0;
    bool combo = true;
    ScriptedRun run(
        [&](QWidget* d)
        {
            columns = dlg.GetList().columnCount;
            combo = Child<QComboBox>(d, IDC_PD_SELECT_TYPE) != nullptr;
            EXPECT_EQ(dlg.GetList().GetItemCount(), 4);
            // Row 0 is selected from the start, so OK without any choice returns "Alpha" and its
            // address.
            EXPECT_EQ(dlg.GetList().GetSelectedIndex(), 0);
            Press(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(columns, 4);
    EXPECT_FALSE(combo);
    EXPECT_STREQ(dlg.GetSymbolName().GetString(), "Alpha");
    EXPECT_STREQ(dlg.chosenAddress.GetString(), "I0.0");
}

TEST_F(SelectSymbolTest, TypingJumpsToTheNextNameCaseInsensitivelyAndWraps)
{
    PdSelectSymbol dlg;
    dlg.SetDataTypeMask(0xFFFFFFFF);
    std::vector<int> hits;
    ScriptedRun run(
        [&](QWidget* d)
        {
            PdSymbolListCtrl& list = dlg.GetList();
            // The search starts behind the selected row, so each step sets its own start. From row
            // 2, "b" passes Charlie and Alpha and ends at row 1.
            list.SelectIndex(0);
            hits.push_back(list.FindItem("b")); // beta, after Alpha
            list.SelectIndex(1);
            hits.push_back(list.FindItem("B")); // Bravo
            list.SelectIndex(2);
            hits.push_back(list.FindItem("b")); // wraps round to beta
            hits.push_back(list.FindItem("x")); // none
            list.SelectIndex(99);
            hits.push_back(list.GetSelectedIndex()); // past the end: the last row
            Press(d, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(hits, (std::vector<int>{1, 2, 1, -1, 3}));
}

TEST_F(SelectSymbolTest, OneAllowedTypeGivesOneComboEntryAndNoAllTypesEntry)
{
    host.programmingMode = 1;
    model.dataTypes = {{"BOOL", 1}, {"WORD", 2}};
    struct Case
    {
        DWORD mask;
        // Mask 1 lets only BOOL through, giving one entry. Mask 3 lets BOOL and WORD through, and
        // the entry for all types makes three.
        int entries;
    } cases[] = {{1, 1}, {3, 3}};
    for (const Case& c : cases)
    {
        PdSelectSymbol dlg;
        dlg.SetDataTypeMask(c.mask);
        int entries = 0;
        ScriptedRun run(
            [&](QWidget* d)
            {
                // The -1 tells a missing combo from an empty one.
                entries = dlg.GetTypeCombo() ? dlg.GetTypeCombo()->count() : -1;
                EXPECT_EQ(dlg.GetList().columnCount, 5);
                Press(d, IDCANCEL);
            });
        dlg.DoModal();
        EXPECT_EQ(entries, c.entries) << c.mask;
        EXPECT_EQ(model.lastMask, c.mask);
    }
}

TEST_F(SelectSymbolTest, AnEmptyListMakesOkDoNothingAndWidthsComeBack)
{
    model.tables.clear();
    PdSelectSymbol dlg;
    dlg.SetDataTypeMask(0xFFFFFFFF);
    bool open = false;
    ScriptedRun run(
        [&](QWidget* d)
        {
            // The width is changed by hand and must be saved although the dialog is cancelled.
            // Column 0 is stored under a key counted from 1.
            dlg.GetList().GetTable()->setColumnWidth(0, 222);
            Press(d, IDOK);
            open = qobject_cast<QDialog*>(d)->result() == 0;
            Press(d, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ((host.settings[{PdEditorSettingsKey(4), "SelectSymbolWidth1"}]), 222);
    PdSelectSymbol again;
    int width = 0;
    // Nested inside the first run, which is still alive; this script replaces the first one for
    // the second dialog.
    ScriptedRun run2(
        [&](QWidget* d)
        {
            width = again.GetList().GetTable()->columnWidth(0);
            Press(d, IDCANCEL);
        });
    again.DoModal();
    EXPECT_EQ(width, 222);
}

} // namespace
