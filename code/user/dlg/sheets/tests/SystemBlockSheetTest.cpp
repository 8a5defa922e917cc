// The System Block sheet as a user drives it: edits on several topics reach the project only on
// OK; Cancel and a failed store change nothing (a failed store keeps the sheet open); a page
// that refuses its input keeps its topic; pages of blocks the controller type lacks are
// disabled; the password page's Defaults resets the protection only.
#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardPictures.h>
#include <Sheets/SBSheet.h>

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/CWinApp.h>

#include <testing/PictureOnScreen.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace
{

// A system block whose controller type has every block, with the usual counts.
EXSBData SupportedBlock()
{
    // The values are the controller defaults; the calls below set only whether each block is
    // supported and how many elements it has.
    EXSBData block;
    block.SetPLCDefault();
    // Taking the base class lets one helper serve every block, and deriving the flag from the
    // count keeps the two in step.
    auto support = [](EXSBBase& page, int count)
    {
        page.SetSupported(count > 0);
        page.SetSupportedCount(count);
    };
    support(block.GetCommunicationParms(), 2);
    // The six ranges match the six rows of controls that the tests address as a base id plus 0 to
    // 5.
    support(block.GetRetentiveRanges(), 6);
    support(block.GetProtection(), 1);
    support(block.GetDigitalOutputTable(), 16);
    support(block.GetAnalogOutputTable(), 2);
    support(block.GetDigitalInputFilters(), 4);
    support(block.GetAnalogInputFilters(), 4);
    support(block.GetPulseCatchBits(), 14);
    support(block.GetBackgroundTime(), 1);
    support(block.GetEMConfiguration(), 3);
    support(block.GetConfigureLED(), 1);
    support(block.GetProgramEditInRun(), 1);
    return block;
}

// Looks a control up by its id and type, skipping those hidden within the root. Visibility is
// judged relative to the root, so the dialog itself need not be on screen. The result is null if
// the control's page is not showing, so choose the topic first.
template <typename T> T* Child(QWidget* root, int id)
{
    for (auto* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id && w->isVisibleTo(root))
            return w;
    return nullptr;
}

// Stands in for both the project and the user. The sheet reaches m_project only through the
// functions from Access, each dialog that opens takes the next entry of m_script, and the texts of
// message boxes collect in m_boxes.
class SystemBlockSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_project = SupportedBlock();
        m_old = ZelSetModalRunner({[this](QWidget* dialog)
                                   {
                                       // A dialog no test planned for is reported and cancelled,
                                       // so the run goes on.
                                       if (m_script.empty())
                                       {
                                           ADD_FAILURE() << "unexpected dialog";
                                           return IDCANCEL;
                                       }
                                       // The script is copied and taken off the queue before it
                                       // runs, so a second dialog opened from inside it would get
                                       // the next entry and not the same one again.
                                       auto script = m_script.front();
                                       m_script.pop_front();
                                       script(dialog);
                                       // The answer is whatever the test put in m_result; it is
                                       // not worked out from the button the script clicked, so a
                                       // test sets it to match.
                                       return m_result;
                                   },
                                   [this](const CString& text, const CString&, UINT)
                                   {
                                       m_boxes.push_back(text);
                                       return IDOK;
                                   }});
    }
    // The installed functions hold a pointer to this fixture, which is destroyed after the test,
    // so the former runner has to be put back.
    void TearDown() override { ZelSetModalRunner(m_old); }

    // The returned functions refer to the fixture and read the status members when they are
    // called, so a test can change a status after building its sheet.
    SBSheetAccess Access()
    {
        return {[this](EXSBData& block)
                {
                    // The block is filled in even when the status reports a failure, so the sheet
                    // must go by the status and not by the contents.
                    block = m_project;
                    return m_readStatus;
                },
                [this](const EXSBData& block)
                {
                    // Counts attempts, failed ones included; the project changes only on status 0.
                    ++m_stores;
                    if (m_storeStatus == 0)
                        m_project = block;
                    return m_storeStatus;
                }};
    }

    // Clicks the item as a user would. visualItemRect gives viewport coordinates, so the click
    // goes to the viewport and not to the tree. The current page may refuse to be left, so callers
    // compare CurrentTopic afterwards.
    static void ChooseTopic(SBSheet& sheet, int n)
    {
        QTreeWidget* tree = sheet.GetTreeCtrl().GetTree();
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(n - 1);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    // Replaces the field's text through key events, so the field's own input handling takes part,
    // unlike with setText. An empty text just clears the field. A failed ASSERT leaves only this
    // helper, and the calling script goes on.
    static void Type(QWidget* sheet, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(sheet, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    static void Click(QWidget* sheet, int id)
    {
        auto* button = Child<QAbstractButton>(sheet, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Topic numbers are stored as the items' data and count from 1.
    static int CurrentTopic(SBSheet& sheet)
    {
        return static_cast<int>(sheet.GetTreeCtrl().GetItemData(sheet.GetTreeCtrl().GetSelectedItem()));
    }

    EXSBData m_project;
    long m_readStatus = 0;
    long m_storeStatus = 0;
    int m_stores = 0;
    int m_result = IDCANCEL;
    std::deque<std::function<void(QWidget*)>> m_script;
    std::vector<CString> m_boxes;
    ZelModalRunner m_old;
};

// Edits three topics in one run, so values from pages that have since been left must survive until
// OK.
TEST_F(SystemBlockSheet, WhatTheUserTypesReachesTheProjectOnlyOnOK)
{
    SBSheet sheet(1, 1, Access());
    m_result = IDOK;
    m_script.push_back(
        [&](QWidget* dialog)
        {
            EXPECT_EQ(CurrentTopic(sheet), 2) << "initial block 1 opens the retentive ranges";
            // Ids run by row: 1273, 1279 and 1267 are the first row's offset, element count and
            // area choice, so adding 2 addresses the range read back below as index 2.
            Type(dialog, 1273 + 2, "100");
            Type(dialog, 1279 + 2, "64");
            Child<QComboBox>(dialog, 1267 + 2)->setCurrentIndex(1);
            ChooseTopic(sheet, 3);
            ASSERT_EQ(CurrentTopic(sheet), 3);
            // This button stands for restriction class 2, as the check after the dialog shows.
            Click(dialog, 1295);
            Type(dialog, 1297, "abc");
            Type(dialog, 1298, "abc");
            EXPECT_EQ(Child<QLineEdit>(dialog, 1297)->echoMode(), QLineEdit::Password);
            ChooseTopic(sheet, 5);
            ASSERT_EQ(CurrentTopic(sheet), 5);
            Child<QComboBox>(dialog, 1337)->setCurrentIndex(2);
            EXPECT_EQ(m_stores, 0) << "nothing is stored before OK";
            Click(dialog, IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Three topics were edited, yet the block is stored once, as a whole.
    EXPECT_EQ(m_stores, 1);
    const EXSBRetentiveRanges& ranges = m_project.GetRetentiveRanges();
    EXPECT_EQ(ranges.GetAddress(2).m_ulOffset, 100u);
    EXPECT_EQ(ranges.GetNumberElements(2), 64);
    EXPECT_EQ(ranges.GetAddressSelection(2), 1);
    EXPECT_EQ(m_project.GetProtection().GetRestrictionClass(), 2);
    // The password is kept in capitals and filled up with blanks to eight characters: "abc"
    // becomes "ABC" and five blanks.
    EXPECT_EQ(m_project.GetProtection().GetPassword(1), CString("ABC     "));
    EXPECT_EQ(m_project.GetDigitalInputFilters().GetFilterIndex(0), 2);
}

TEST_F(SystemBlockSheet, CancelAndAFailedStoreChangeNothing)
{
    // A full copy, so the comparisons cover every block and not just the edited field.
    const EXSBData before = m_project;
    {
        SBSheet sheet(1, 1, Access());
        m_result = IDCANCEL;
        m_script.push_back(
            [&](QWidget* dialog)
            {
                Type(dialog, 1273, "300");
                // Resetting everything also works on the sheet's own copy, so Cancel has to drop
                // it along with the typed value.
                Click(dialog, ID_SB_ALL_DEFAULTS);
                Click(dialog, IDCANCEL);
            });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(m_stores, 0);
        EXPECT_TRUE(m_project == before);
    }
    SBSheet sheet(1, 1, Access());
    // Any status other than 0 makes the store function leave the project alone.
    m_storeStatus = static_cast<long>(0xA0000123u);
    m_script.push_back(
        [&](QWidget* dialog)
        {
            Type(dialog, 1273, "300");
            Click(dialog, IDOK);
            // The store failed: the user is told, and the sheet is still there with the edit.
            EXPECT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(Child<QLineEdit>(dialog, 1273)->text(), QStringLiteral("300"));
            EXPECT_FALSE(sheet.IsStored());
        });
    m_result = IDCANCEL;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The one attempt is counted, although nothing reached the project; the cancelled run before
    // it added none.
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(m_project == before);
}

TEST_F(SystemBlockSheet, ARefusedPageKeepsItsTopicAndOKWaits)
{
    SBSheet sheet(0, 1, Access());
    m_script.push_back(
        [&](QWidget* dialog)
        {
            // Station address 0 is refused on leaving.
            Type(dialog, 1151, "0");
            // The page checks its input when it is left: the topic stays at 1 and one message box
            // appears.
            ChooseTopic(sheet, 2);
            EXPECT_EQ(CurrentTopic(sheet), 1);
            ASSERT_EQ(m_boxes.size(), 1u);
            // A valid address is needed before the sheet will move on to the password page.
            Type(dialog, 1151, "5");
            // A password that differs from its verification keeps the password page.
            ChooseTopic(sheet, 3);
            ASSERT_EQ(CurrentTopic(sheet), 3);
            Click(dialog, 1296);
            Type(dialog, 1297, "one");
            Type(dialog, 1298, "two");
            ChooseTopic(sheet, 7);
            EXPECT_EQ(CurrentTopic(sheet), 3);
            EXPECT_EQ(m_boxes.size(), 2u);
            // OK must be held back by the same check as a change of topic, so the store function
            // is not reached while the two entries differ.
            Click(dialog, IDOK);
            EXPECT_EQ(m_stores, 0);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SystemBlockSheet, PasswordDefaultsResetOnlyTheProtection)
{
    SBSheet sheet(2, 1, Access());
    m_result = IDOK;
    m_script.push_back(
        [&](QWidget* dialog)
        {
            // Changes a value on another topic first, so that the Defaults button on the password
            // page has something it must leave alone: 33 has to reach the project.
            ChooseTopic(sheet, 7);
            Type(dialog, 1398, "33");
            ChooseTopic(sheet, 3);
            Click(dialog, 1296);
            Type(dialog, 1297, "secret");
            Type(dialog, 1298, "secret");
            // Takes back the restriction chosen above: button 1294 is checked again and class 1 is
            // stored.
            Click(dialog, ID_SB_DEFAULTS);
            EXPECT_TRUE(Child<QAbstractButton>(dialog, 1294)->isChecked());
            Click(dialog, IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_project.GetBackgroundTime().GetBackgroundPercent(), 33);
    EXPECT_EQ(m_project.GetProtection().GetRestrictionClass(), 1);
}

TEST_F(SystemBlockSheet, BlocksTheControllerLacksShowDisabledPages)
{
    // The project is changed before the sheet is built, because the constructor already reads the
    // block.
    m_project.GetRetentiveRanges().SetSupported(0);
    m_project.GetRetentiveRanges().SetSupportedCount(0);
    // Only the flag is cleared here and the count stays at 1, so the flag alone must be enough to
    // disable the page.
    m_project.GetProtection().SetSupported(0);
    SBSheet sheet(1, 1, Access());
    m_script.push_back(
        [&](QWidget* dialog)
        {
            CSheetTreeCtrl& tree = sheet.GetTreeCtrl();
            HTREEITEM root = tree.GetRootItem();
            HTREEITEM ports = tree.GetChildItem(root);
            HTREEITEM retentive = tree.GetNextSiblingItem(ports);
            // The tree shows support by its pictures: image 1 for a block the controller has,
            // image 2 for one it lacks.
            EXPECT_EQ(tree.GetItemImage(ports), 1);
            EXPECT_EQ(tree.GetItemImage(retentive), 2);
            for (int k = 0; k < 6; ++k)
            {
                // Unsupported rows are not only disabled but also left empty, so no default values
                // appear as if they applied.
                EXPECT_FALSE(Child<QComboBox>(dialog, 1267 + k)->isEnabled());
                EXPECT_TRUE(Child<QLineEdit>(dialog, 1273 + k)->text().isEmpty());
            }
            ChooseTopic(sheet, 3);
            EXPECT_EQ(CurrentTopic(sheet), 3) << "an unsupported topic can still be chosen";
            EXPECT_FALSE(Child<QAbstractButton>(dialog, 1295)->isEnabled());
        });
    sheet.DoModal();
}

// The message appears while the sheet is being constructed. No script is queued, so if DoModal
// still opened the dialog, the runner would report it as unexpected; the sheet has to return
// IDCANCEL by itself.
TEST_F(SystemBlockSheet, AFailedReadShowsNothing)
{
    m_readStatus = static_cast<long>(0xA0000321u);
    SBSheet sheet(0, 1, Access());
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_stores, 0);
}

} // namespace

namespace
{

// The starting index counts from 0 and topics from 1, so index 3 opens topic 4, whose digital and
// analog tables are two pages of one topic.
TEST_F(SystemBlockSheet, BlockIndexThreeOpensBothOutputTables)
{
    SBSheet sheet(3, 1, Access());
    m_script.push_back(
        [&](QWidget*)
        {
            EXPECT_EQ(CurrentTopic(sheet), 4);
            ASSERT_EQ(sheet.GetPageCount(), 2);
            EXPECT_EQ(sheet.GetPage(0), &sheet.m_outputPage);
            EXPECT_EQ(sheet.GetPage(1), &sheet.m_analogOutputPage);
        });
    sheet.DoModal();
}

// The banner's picture stands in its corner over the white band whichever topic is shown.
TEST_F(SystemBlockSheet, TheBannerShowsItsPictureOnEveryTopic)
{
    SBSheet sheet(1, 1, Access());
    m_script.push_back(
        [&](QWidget* dialog)
        {
            for (const int topic : {1, 4, 9})
            {
                ChooseTopic(sheet, topic);
                // Drawn at the dialog's own pixel ratio, so that it can be compared with what is
                // on screen.
                const QPixmap picture = PdDrawWizardPicture(682, dialog->devicePixelRatioF());
                EXPECT_TRUE(zeltest::ShowsPicture(
                    dialog, [dialog] { return QPoint(dialog->width() - 58, 8); }, picture, Qt::white))
                    << topic;
            }
        });
    sheet.DoModal();
}

// Steps number fields by arrow button and by key, and checks the limits, the step width and the
// values finally stored.
TEST_F(SystemBlockSheet, UpDownButtonsAndArrowKeysStepTheNumberFields)
{
    // One supported port leaves the second port's controls disabled, which is checked at the end.
    m_project.GetCommunicationParms().SetSupportedCount(1);
    SBSheet sheet(0, 1, Access());
    m_result = IDOK;
    m_script.push_back(
        [&](QWidget* dialog)
        {
            // The sign of delta picks the arrow or key; spin is used only when byKey is false.
            struct Step
            {
                int topic;
                int edit;
                int spin;
                const char* before;
                int delta;
                bool byKey;
                const char* after;
            };
            // The order matters: rows are grouped by topic, each topic must end on values its page
            // accepts, and the last result of a field is what gets stored. For the deadband, 330
            // down gives 320, the next lower multiple of 16, and not 314. For the percentage, 3 up
            // gives 5, because 4 is still below the range.
            const Step steps[] = {
                {1, 1151, 1159, "2", +1, false, "3"},
                {1, 1151, 1159, "126", +1, true, "126"}, // the top of the range holds
                {1, 1157, 1165, "1", -1, false, "1"},    // so does the bottom
                {1, 1155, 1163, "", +1, false, "1"},     // an empty field starts at the bottom
                {7, 1398, 1399, "3", +1, false, "5"},    // the arrows never leave 5 to 50
                {7, 1398, 1399, "5", -1, true, "5"},
                {7, 1398, 1399, "20", -1, false, "19"},
                {5, 1392, 1393, "320", +1, false, "336"}, // the deadband moves by multiples of 16
                {5, 1392, 1393, "330", -1, true, "320"},
                {5, 1392, 1393, "4080", +1, false, "4080"},
                {5, 1392, 1393, "0", -1, false, "0"},
                {2, 1273, 1303, "99", +1, false, "100"},
            };
            for (const Step& step : steps)
            {
                SCOPED_TRACE(std::to_string(step.edit) + " from \"" + step.before + "\"");
                // Clicks the tree only when the topic changes, so successive rows work on the same
                // page.
                if (CurrentTopic(sheet) != step.topic)
                    ChooseTopic(sheet, step.topic);
                ASSERT_EQ(CurrentTopic(sheet), step.topic);
                // The input filters topic holds the analog filters on its second page.
                if (step.edit == 1392)
                    sheet.SetActivePage(1);
                Type(dialog, step.edit, step.before);
                QLineEdit* edit = Child<QLineEdit>(dialog, step.edit);
                if (step.byKey)
                {
                    QTest::keyClick(edit, step.delta > 0 ? Qt::Key_Up : Qt::Key_Down);
                }
                else
                {
                    QWidget* spin = Child<QWidget>(dialog, step.spin);
                    ASSERT_NE(spin, nullptr);
                    // The arrows are told apart by their order among the children: the first steps
                    // up, the second down.
                    const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
                    ASSERT_EQ(arrows.size(), 2);
                    QTest::mouseClick(arrows[step.delta > 0 ? 0 : 1], Qt::LeftButton);
                }
                EXPECT_EQ(edit->text().toStdString(), step.after);
            }
            ChooseTopic(sheet, 1);
            // The second port is not supported: its arrows are disabled with its edits.
            EXPECT_FALSE(Child<QWidget>(dialog, 1160)->isEnabled());
            EXPECT_TRUE(Child<QWidget>(dialog, 1159)->isEnabled());
            // A label's mnemonic leads to its field.
            EXPECT_EQ(Child<QLabel>(dialog, 1140)->buddy(), Child<QLineEdit>(dialog, 1151));
            Click(dialog, IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // 19 is the result of the last row for this field, 20 stepped down once.
    EXPECT_EQ(m_project.GetBackgroundTime().GetBackgroundPercent(), 19);
    EXPECT_EQ(m_project.GetRetentiveRanges().GetAddress(0).m_ulOffset, 100u);
}

// The mnemonic set is a program-wide setting, so the test notes its value first and puts it back
// at the end.
TEST_F(SystemBlockSheet, OutputLabelsFollowTheStoredMnemonicSet)
{
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    ASSERT_NE(common, nullptr);
    auto& mnemonic = common->m_Common.m_Settings.m_CurrentMnemonic;
    const int stored = mnemonic.GetValue();
    // The international set names outputs Q, the other set A.
    for (auto [set, letter] : {std::pair{1, 'Q'}, std::pair{0, 'A'}})
    {
        SCOPED_TRACE(set);
        // Set before the sheet is built, so that the labels are made under this set.
        mnemonic.SetValue(set);
        SBSheet sheet(3, 1, Access());
        m_script.push_back(
            [&](QWidget* dialog)
            {
                QLabel* first = Child<QLabel>(dialog, 2329);
                // These asserts leave only the script and not the test, so the setting is still
                // restored after a failure.
                ASSERT_NE(first, nullptr);
                ASSERT_FALSE(first->text().isEmpty());
                EXPECT_EQ(first->text().at(0), QLatin1Char(letter)) << first->text().toStdString();
            });
        sheet.DoModal();
    }
    mnemonic.SetValue(stored);
}

// The services are shared by the whole program, so they are set before the sheet is built and
// reset to empty ones afterwards; otherwise later tests would also appear to be editing in run
// mode.
TEST_F(SystemBlockSheet, WhileEditingInRunModeTheBlockIsShownButNotStored)
{
    PdSheetServices services;
    services.inRunModeEdit = [] { return 1; };
    PdSetSheetServices(services);
    SBSheet sheet(1, 1, Access());
    m_script.push_back(
        [&](QWidget* dialog)
        {
            EXPECT_TRUE(dialog->windowTitle().endsWith(ZelQString(" - " + PdSheetText(19100))));
            EXPECT_FALSE(Child<QAbstractButton>(dialog, IDOK)->isEnabled());
            Type(dialog, 1273, "300");
            // The OK button is disabled and a click would do nothing, so the handler is called
            // directly: it must itself refuse to store.
            sheet.OnOK();
            EXPECT_EQ(m_stores, 0);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    PdSetSheetServices({});
    EXPECT_EQ(m_stores, 0);
}

} // namespace
