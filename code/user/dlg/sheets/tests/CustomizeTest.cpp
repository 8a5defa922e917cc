// The customise sheet: the Tools page edits copies (nine at most, an empty menu text refused,
// edits kept across selections, Cancel keeps the frame's list); the Commands page shows the
// groups one at a time, the description of a clicked button, and applies the toolbar switches
// only on OK.
#include <Sheets/PdCustomizeSheet.h>

#include <testing/TypeKeys.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

namespace
{

// Searches the whole tree below root, hidden widgets included, and gives the first T with that
// control id, else null. Most callers use the result unchecked, so an id absent from the page
// crashes the test instead of failing it.
template <typename T> T* Item(QWidget* root, int id)
{
    for (auto* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// Every test puts the user's actions into m_script, which the modal runner calls with the dialog
// when a sheet runs DoModal; message boxes are answered with IDOK and their texts collected in
// m_boxes.
class Customize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callbacks hold the fixture and not the script, so a test may set or replace m_script
        // at any time before DoModal.
        m_old = ZelSetModalRunner({[this](QWidget* dialog) { return m_script(dialog); },
                                   [this](const CString& text, const CString&, UINT)
                                   {
                                       m_boxes.push_back(text);
                                       return IDOK;
                                   }});
    }
    // The callbacks point to this fixture, so the former runner must be back before the fixture is
    // destroyed.
    void TearDown() override { ZelSetModalRunner(m_old); }
    // Real key events make the edit emit textEdited as it does for a user; setText would not.
    // Delete removes the selection first, so an empty text leaves an empty field.
    static void Type(QWidget* page, int id, const char* text)
    {
        QLineEdit* edit = Item<QLineEdit>(page, id);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    std::function<int(QWidget*)> m_script;
    std::vector<CString> m_boxes;
    ZelModalRunner m_old;
};

TEST_F(Customize, ToolsAreEditedAsCopiesAndStoredOnOK)
{
    std::vector<PdToolRecord> tools(2);
    tools[0].menuText = "Editor";
    tools[0].command = "/usr/bin/editor";
    tools[1].menuText = "Viewer";
    // The Cancel round runs first on the same list: had it stored anything, the OK round would not
    // find its two tools on opening.
    for (const int button : {IDCANCEL, IDOK})
    {
        PdCustomizeSheet sheet;
        sheet.m_tools.SetToolList(&tools);
        m_script = [&](QWidget* dialog)
        {
            // The user sees the sheet, and it has the keyboard.
            dialog->show();
            // hasFocus and the focus changes below work only in the active window, so the script
            // waits for activation before it touches a control.
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
            // m_boxes outlives a round, and each round expects exactly one box.
            m_boxes.clear();
            sheet.SetActivePage(1);
            QWidget* page = sheet.m_tools.GetWidget();
            auto* list = Item<QListWidget>(page, 43078);
            EXPECT_EQ(list->count(), 2);
            // An edit of the first tool survives the change to the second.
            Type(page, 43086, "--new");
            // Leaving the first row must put the field texts into the page's own copy, which
            // GetTool reads; the caller's list stays as it was.
            list->setCurrentRow(1);
            EXPECT_EQ(sheet.m_tools.GetTool(0).arguments, CString("--new"));
            // Adding up to nine tools, then Add is disabled; Remove enables it again.
            for (int i = 0; i < 7; ++i)
                QTest::mouseClick(Item<QAbstractButton>(page, 43079), Qt::LeftButton);
            // Two tools from the list and seven clicks make nine.
            EXPECT_EQ(sheet.m_tools.GetToolCount(), 9);
            EXPECT_FALSE(Item<QAbstractButton>(page, 43079)->isEnabled());
            // With the last of nine tools removed, eight are left in rows 0 to 7, so the selection
            // falls on row 7.
            QTest::mouseClick(Item<QAbstractButton>(page, 43080), Qt::LeftButton);
            EXPECT_EQ(list->currentRow(), 7) << "the new last tool";
            EXPECT_TRUE(Item<QAbstractButton>(page, 43079)->isEnabled());
            // The menu text renames the list entry; an empty one is refused on leaving it.
            list->setCurrentRow(1);
            Type(page, 43085, "Browser");
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("Browser"));
            // The field needs the focus before it is cleared, since the check runs when the focus
            // leaves it.
            Item<QLineEdit>(page, 43085)->setFocus();
            Item<QLineEdit>(page, 43085)->clear();
            list->setFocus();
            EXPECT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(Item<QLineEdit>(page, 43085)->hasFocus()) << "the focus returns to the menu text";
            // A valid text goes back in, or the next click away from the field would be refused
            // again.
            Type(page, 43085, "Browser");
            // Move it up to the first place.
            QTest::mouseClick(Item<QAbstractButton>(page, 43081), Qt::LeftButton);
            // The selection follows the moved tool; in row 0 there is no higher place, so the
            // button for moving up is off.
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_FALSE(Item<QAbstractButton>(page, 43081)->isEnabled());
            if (button == IDOK)
                sheet.OnOK();
            else
                sheet.OnCancel();
            return button;
        };
        sheet.DoModal();
        if (button == IDCANCEL)
        {
            // An assertion that ends the test guards the indexing that follows.
            ASSERT_EQ(tools.size(), 2u);
            EXPECT_EQ(tools[0].menuText, CString("Editor"));
            EXPECT_TRUE(tools[0].arguments.IsEmpty());
            continue;
        }
        // Two tools, seven added and one removed leave eight.
        ASSERT_EQ(tools.size(), 8u);
        // The move swaps whole records: the renamed second tool comes first, and the first one
        // keeps its command and its new arguments in second place.
        EXPECT_EQ(tools[0].menuText, CString("Browser"));
        EXPECT_EQ(tools[1].menuText, CString("Editor"));
        EXPECT_EQ(tools[1].arguments, CString("--new"));
        EXPECT_EQ(tools[1].command, CString("/usr/bin/editor"));
    }
}

// A tool's command, arguments and folder are the file system's names: one in "Anlage Süd"
// shows as such and is stored as the started program needs it, with the menu text in the
// code page.
TEST_F(Customize, AToolInAFolderBeyondAsciiKeepsItsNames)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the d would
    // become part of the last byte. The folder holds the letter as the two UTF-8 bytes C3 BC.
    const std::string folder = "/opt/Anlage S\xC3\xBC"
                               "d";
    std::vector<PdToolRecord> tools(1);
    // The menu text holds the same letter as the single byte FC; the split keeps the following f
    // out of the escape.
    tools[0].menuText = "Pr\xFC"
                        "fer";
    tools[0].command = CString((folder + "/run").c_str());
    PdCustomizeSheet sheet;
    sheet.m_tools.SetToolList(&tools);
    m_script = [&](QWidget*)
    {
        sheet.SetActivePage(1);
        QWidget* page = sheet.m_tools.GetWidget();
        EXPECT_EQ(Item<QLineEdit>(page, 43083)->text(), QStringLiteral("/opt/Anlage S\u00FCd/run"));
        EXPECT_EQ(Item<QLineEdit>(page, 43085)->text(), QStringLiteral("Pr\u00FCfer"));
        QLineEdit* arguments = Item<QLineEdit>(page, 43086);
        arguments->clear();
        zeltest::TypeKeys(arguments, QStringLiteral("Pr\u00FCfstand.pdp"));
        QLineEdit* directory = Item<QLineEdit>(page, 43087);
        directory->clear();
        zeltest::TypeKeys(directory, QStringLiteral("/opt/Anlage S\u00FCd"));
        sheet.OnOK();
        return IDOK;
    };
    sheet.DoModal();
    ASSERT_EQ(tools.size(), 1u);
    // The stored strings are compared byte by byte, so a change of encoding on the way through the
    // page would show.
    EXPECT_STREQ(tools[0].command.GetString(), (folder + "/run").c_str());
    // The typed letter must arrive as two bytes here, while the untouched menu text below keeps
    // its single byte.
    EXPECT_STREQ(tools[0].arguments.GetString(), "Pr\xC3\xBC"
                                                 "fstand.pdp");
    EXPECT_STREQ(tools[0].directory.GetString(), folder.c_str());
    EXPECT_STREQ(tools[0].menuText.GetString(), "Pr\xFC"
                                                "fer");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Customize, CommandGroupsDescriptionsAndToolbarSwitches)
{
    // The switches start in opposite states, so one click on each must turn the first off and the
    // second on.
    int tips = 1;
    int cool = 0;
    std::vector<int> configModes;
    PdToolBarManager manager;
    manager.isToolTips = [&] { return tips; };
    manager.setToolTips = [&](int on) { tips = on; };
    manager.isCoolLook = [&] { return cool; };
    manager.setCoolLook = [&](int on) { cool = on; };
    manager.setConfigMode = [&](int on) { configModes.push_back(on); };
    // The text is a description and a tip parted by a line break; for id 999 the callback answers
    // FALSE, which stands for a command without text.
    manager.commandText = [](UINT id, CString& text)
    {
        if (id == 999)
            return FALSE;
        text.Format("Command %u\nTip", id);
        return TRUE;
    };
    const UINT first[] = {100, 101, 999};
    const UINT second[] = {200};
    PdCustomizeSheet sheet;
    sheet.m_commands.SetManager(&manager);
    sheet.m_commands.AddButtonGroup("File", 3, first);
    sheet.m_commands.AddButtonGroup("Edit", 1, second);
    m_script = [&](QWidget* dialog)
    {
        dialog->show();
        QWidget* page = sheet.m_commands.GetWidget();
        EXPECT_TRUE(Item<QAbstractButton>(page, 43101)->isChecked());
        EXPECT_FALSE(Item<QAbstractButton>(page, 43104)->isChecked());
        EXPECT_EQ(sheet.m_commands.GetActiveGroup(), 0);
        // isVisibleTo asks whether the tool bar would show if the page did, so the result does not
        // depend on the page being on screen.
        EXPECT_FALSE(sheet.m_commands.GetGroupToolBar(1)->isVisibleTo(page));
        Item<QListWidget>(page, 43094)->setCurrentRow(1);
        EXPECT_EQ(sheet.m_commands.GetActiveGroup(), 1);
        EXPECT_TRUE(sheet.m_commands.GetGroupToolBar(1)->isVisibleTo(page));
        EXPECT_FALSE(sheet.m_commands.GetGroupToolBar(0)->isVisibleTo(page));
        sheet.m_commands.GetGroupToolBar(1)->actions().front()->trigger();
        // Only the part before the line break is shown.
        EXPECT_EQ(Item<QLabel>(page, 43095)->text(), QStringLiteral("Command 200"));
        // A command without text must clear the description left by the one before.
        sheet.m_commands.ShowDescription(999);
        EXPECT_TRUE(Item<QLabel>(page, 43095)->text().isEmpty());
        QTest::mouseClick(Item<QAbstractButton>(page, 43101), Qt::LeftButton);
        QTest::mouseClick(Item<QAbstractButton>(page, 43104), Qt::LeftButton);
        EXPECT_EQ(tips, 1) << "nothing changes before OK";
        sheet.OnOK();
        return IDOK;
    };
    sheet.DoModal();
    EXPECT_EQ(tips, 0);
    EXPECT_EQ(cool, 1);
    ASSERT_FALSE(configModes.empty());
    // The configuration mode is switched on first and is off at the end, however many calls lie
    // between.
    EXPECT_EQ(configModes.front(), 1);
    EXPECT_EQ(configModes.back(), 0);
}

} // namespace

namespace
{

// The directory field's browse button starts at a typed folder only when it exists.
TEST(BrowseDirEdit, ATypedFolderThatDoesNotExistIsNotPassedOn)
{
    std::vector<CString> starts;
    // The chooser stands in for the folder dialog: it notes the folder it is to start at, then
    // answers with a fixed choice.
    const auto old = PdDirSelectDlg::SetChooser(
        [&](CString& folder, const CString&)
        {
            starts.push_back(folder);
            folder = "/chosen";
            return TRUE;
        });
    QLineEdit field;
    PdBrowseDirEdit edit;
    edit.SubclassWindow(&field);
    // QDir::tempPath gives no trailing separator, so one is added: /tmp becomes /tmp/ and must
    // reach the chooser as /tmp.
    const QString existing = QDir::tempPath() + QStringLiteral("/");
    for (const QString& typed : {QStringLiteral("/no/such/folder"), existing})
    {
        field.setText(typed);
        edit.OnBrowse();
        EXPECT_EQ(field.text(), QStringLiteral("/chosen"));
    }
    // The chooser refers to the local list of starts, so it has to go before the test returns.
    PdDirSelectDlg::SetChooser(old);
    edit.UnsubclassWindow();
    ASSERT_EQ(starts.size(), 2u);
    // A folder that does not exist reaches the chooser as an empty start.
    EXPECT_TRUE(starts[0].IsEmpty());
    EXPECT_EQ(ZelQString(starts[1]), QDir::tempPath()) << "one trailing separator is dropped";
}

} // namespace
