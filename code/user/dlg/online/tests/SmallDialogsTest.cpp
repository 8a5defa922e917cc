// The small building blocks: the numeric edit, the message box with its do-not-show box, the
// Execute Scans and Enter Password dialogs, and the Ethernet module's error texts.
#include "FakeOnline.h"

#include <Online/CDialogScans.h>
#include <Online/CEthernetModuleErrors.h>
#include <Online/CNumericEditCtrl.h>
#include <testing/TestLocale.h>
#include <Online/DialogEnterPassword.h>
#include <Online/PdMessageBox.h>
#include <Online/PdStatusQuestions.h>

#include <ExecgateInterfaces/FindReplaceOptions.h>
#include <ui/windows/UiTypes.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <unistd.h>

namespace
{

using onlinetest::ModalScript;

// Puts a numeric control on a plain line edit. The parent widget owns the edit, and members are
// destroyed in reverse order, so ctrl goes first, while the edit it is attached to still exists.
// Keep ctrl declared last.
struct NumericFixture
{
    NumericFixture()
    {
        edit = new QLineEdit(&parent);
        ctrl.SubclassWindow(edit);
    }
    QWidget parent;
    QLineEdit* edit;
    CNumericEditCtrl ctrl;
};

// SetValue first limits the value to the range, then shows it with two decimals: 1234567.891 with
// a maximum of 999.99 becomes "999.99", but with 1e9 and grouping "1,234,567.89". A negative
// fraction loses its leading zero (-0.5 gives "-.50"), while 0.05 keeps it.
TEST(NumericEditTest, ShowsTheLimitedRoundedValue)
{
    struct Case
    {
        double value;
        BOOL grouping;
        double max;
        const char* shown;
    } cases[] = {
        {0.05, FALSE, 999.99, "0.05"},          {-0.5, FALSE, 999.99, "-.50"}, {1234567.891, TRUE, 1e9, "1,234,567.89"},
        {1234567.891, FALSE, 999.99, "999.99"}, {5.0, FALSE, 999.99, "5.00"},  {123.0, TRUE, 999.99, "123.00"},
    };
    // The whole table runs again under each number locale, because the point and the grouping
    // comma must stay the same whatever the locale's own signs are.
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const Case& c : cases)
            {
                NumericFixture f;
                // Range and grouping have to be in place before SetValue, as the text is checked
                // straight after that call.
                f.ctrl.m_dMin = -1000.0;
                f.ctrl.m_dMax = c.max;
                f.ctrl.m_bGrouping = c.grouping;
                f.ctrl.SetValue(c.value);
                EXPECT_EQ(f.edit->text().toStdString(), c.shown) << c.value;
            }
            // What the control lets in is read as it shows it (a German strtod made 12 of it).
            NumericFixture f;
            f.ctrl.m_dMin = -1000.0;
            f.ctrl.m_dMax = 1000.0;
            f.edit->setText("12.75");
            f.ctrl.ReadValue();
            EXPECT_DOUBLE_EQ(f.ctrl.m_dValue, 12.75);
            f.edit->setText("-.5");
            f.ctrl.ReadValue();
            EXPECT_DOUBLE_EQ(f.ctrl.m_dValue, -0.5);
        });
    // A negative value rounds as the mirror image of the positive one. 1e30 must come back
    // unchanged; it is far beyond a 64-bit integer, so rounding by way of an integer type would
    // fail here.
    EXPECT_DOUBLE_EQ(CNumericEditCtrl::RoundToDecimals(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(CNumericEditCtrl::RoundToDecimals(-2.345, 2), -2.35);
    EXPECT_DOUBLE_EQ(CNumericEditCtrl::RoundToDecimals(1e30, 2), 1e30);
}

TEST(NumericEditTest, RefusesCharactersThatCannotFormANumber)
{
    NumericFixture f;
    f.parent.show();
    f.edit->setFocus();
    f.edit->setText("1.5");
    f.edit->setCursorPosition(3);
    // Typed at the end of "1.5": the x is refused, the point because there is one already, the
    // minus because it is not at the start, and only the 7 gets in. At position 0 the minus is
    // then accepted.
    QTest::keyClicks(f.edit, "x.-7");
    EXPECT_EQ(f.edit->text().toStdString(), "1.57");
    f.edit->setCursorPosition(0);
    QTest::keyClicks(f.edit, "-");
    EXPECT_EQ(f.edit->text().toStdString(), "-1.57");
    // A point replacing the selected point is allowed.
    f.edit->setSelection(0, 1);
    // In "-1.57" this selection covers only the minus, so the old point would remain and a second
    // one is refused.
    EXPECT_FALSE(f.ctrl.IsCharAllowed('.', 1));
    f.edit->setSelection(2, 1);
    EXPECT_TRUE(f.ctrl.IsCharAllowed('.', 2));
}

TEST(NumericEditTest, LeavingAnEmptyFieldKeepsItInvalidAndPasteIsChecked)
{
    NumericFixture f;
    ModalScript script;
    f.edit->setText("");
    // Empty text reads as value 0.0 with the valid flag cleared. ShowValue(TRUE) still writes that
    // value out, as "0.00".
    f.ctrl.ReadValue();
    EXPECT_EQ(f.ctrl.m_bValid, 0);
    EXPECT_EQ(f.ctrl.m_dValue, 0.0);
    f.ctrl.ShowValue(TRUE);
    EXPECT_EQ(f.edit->text().toStdString(), "0.00");
    f.edit->clear();
    // A bad paste is refused as a whole: the leading "12" is not taken over, the field stays
    // empty, and one box quotes the refused text.
    EXPECT_FALSE(f.ctrl.Paste("12a"));
    ASSERT_EQ(script.m_boxes.size(), 1u);
    EXPECT_NE(script.m_boxes[0].find("\"12a\""), std::string::npos);
    EXPECT_EQ(script.m_captions[0], "Paste Notice");
    EXPECT_TRUE(f.edit->text().isEmpty());
    EXPECT_TRUE(f.ctrl.Paste("3.25"));
    EXPECT_EQ(f.edit->text().toStdString(), "3.25");
}

// Key and context menu must apply the same check. "1.2.3" holds only characters that are allowed
// singly, so it shows that the text is judged as a whole; a refusal leaves the field empty and
// raises exactly one box.
TEST(NumericEditTest, EveryPasteRoadIsChecked)
{
    struct Case
    {
        const char* clipboard;
        bool accepted;
    } cases[] = {{"12a", false}, {"1.2.3", false}, {"-3.25", true}};
    for (const bool byMenu : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.clipboard) + (byMenu ? " by the menu" : " by the key"));
            NumericFixture f;
            ModalScript script;
            f.parent.show();
            f.edit->setFocus();
            f.edit->clear();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            if (byMenu)
            {
                // The menu belongs to the caller, so the unique_ptr deletes it after each case.
                std::unique_ptr<QMenu> menu(f.ctrl.CreateContextMenu());
                ASSERT_NE(menu, nullptr);
                QAction* paste = nullptr;
                // The action is found by the object name Qt gives it, not by its label, which may
                // be translated.
                for (QAction* action : menu->actions())
                    if (action->objectName() == QStringLiteral("edit-paste"))
                        paste = action;
                ASSERT_NE(paste, nullptr);
                paste->trigger();
            }
            else
            {
                QTest::keySequence(f.edit, QKeySequence::Paste);
            }
            EXPECT_EQ(f.edit->text().toStdString(), c.accepted ? c.clipboard : "");
            EXPECT_EQ(script.m_boxes.size(), c.accepted ? 0u : 1u);
        }
    }
}

TEST(CStringExTest, ATaskMemoryWideCopyIsConvertedFromTheCodePageAndOwnedByTheCaller)
{
    // In code page 1252 the byte E9 is U+00E9 and 80 is the euro sign U+20AC. The second one tells
    // a true 1252 conversion from a plain widening of bytes, which would give U+0080. The previous
    // code page is kept so that it can be put back at the end.
    const UINT old = ZelSetACP(1252);
    CStringEx text(CString("Caf\xE9 \x80 5"));
    char16_t* wide = text.ToTaskMemWide();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00E9 \u20AC 5");
    CoTaskMemFree(wide);
    // The text stays as it was and no cached conversion was made.
    EXPECT_STREQ(text.GetString(), "Caf\xE9 \x80 5");
    EXPECT_FALSE(text.HasConversions());
    ZelSetACP(old);
}

// Runs all four pairs of start value and click. The answer equals the start value unless the box
// was clicked, and is then its opposite: start 1 with a click gives 0.
TEST(MessageBoxTest, DoNotShowStartsAsGivenAndFollowsTheBox)
{
    ModalScript script;
    for (int start : {0, 1})
    {
        for (bool toggle : {false, true})
        {
            PdMessageBox box(nullptr, 4694, 4694, start);
            // The handler runs inside DoModal below, so capturing the loop's locals by reference
            // is fine, but it has to be queued before that call.
            script.Then(
                [&](CDialog& d)
                {
                    auto* check = qobject_cast<QCheckBox*>(d.GetDlgItemWidget(3694));
                    EXPECT_EQ(check->isChecked(), start != 0);
                    onlinetest::Screenshot(d, "message-box");
                    d.GetWidget()->show();
                    if (toggle)
                        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
                    return IDOK;
                });
            box.DoModal();
            EXPECT_EQ(box.GetDoNotShow(), toggle ? !start : start) << start << toggle;
        }
    }
}

// The rows depend on each other, since a refused text falls back to the count accepted last: "0"
// and "65536" return to 12, and "5a" returns to the 500 of the row before it. Empty text is no
// refusal; it becomes 1 without a beep. Reordering the rows changes the expected values.
TEST(ScansTest, RefusedCountsBeepAndRestoreTheLastAccepted)
{
    ModalScript script;
    CDialogScans dialog;
    dialog.SetScanCount(12);
    script.Then(
        [&](CDialog& d)
        {
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(2449));
            onlinetest::Screenshot(d, "scans");
            struct Case
            {
                const char* typed;
                const char* shown;
                DWORD count;
                bool beeps;
            } cases[] = {{"0", "12", 12, true},      {"65536", "12", 12, true}, {"", "1", 1, false},
                         {"500", "500", 500, false}, {"5a", "500", 500, true},  {"65535", "65535", 65535, false}};
            for (const Case& c : cases)
            {
                // The beep counter keeps running from row to row, so each row compares it with its
                // own starting value.
                const int beeps = ZelGetBeepCount();
                edit->setText(c.typed);
                EXPECT_EQ(edit->text().toStdString(), c.shown) << c.typed;
                EXPECT_EQ(dialog.GetScanCount(), c.count) << c.typed;
                EXPECT_EQ(ZelGetBeepCount() > beeps, c.beeps) << c.typed;
            }
            dialog.OnSpin(-1); // up: past the top is not taken
            EXPECT_EQ(dialog.GetScanCount(), 65535u);
            // A positive step counts down, here from 65535 to 65534.
            dialog.OnSpin(1);
            EXPECT_EQ(dialog.GetScanCount(), 65534u);
            return IDOK;
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(PasswordTest, RecordIsTheTextPaddedToTenBytes)
{
    ModalScript script;
    for (const char* typed : {"abcdefgh", ""})
    {
        DialogEnterPassword dialog;
        script.Then(
            [&](CDialog& d)
            {
                d.GetWidget()->show();
                QTest::keyClicks(qobject_cast<QLineEdit*>(d.GetDlgItemWidget(1000)), typed);
                onlinetest::Screenshot(d, "password");
                d.OnOK();
                return IDOK;
            });
        dialog.DoModal();
        PdControllerPassword record;
        dialog.GetPasswordData(record);
        // The zero-filled array supplies the expected padding: "abcdefgh" is eight letters and two
        // zero bytes, and the empty password is ten zero bytes. Comparing all ten bytes checks the
        // padding along with the text.
        BYTE expected[10] = {};
        std::memcpy(expected, typed, std::strlen(typed));
        EXPECT_EQ(std::memcmp(record.bytes, expected, 10), 0) << typed;
    }
}

// The editors' password question hands over exactly what was typed (also the longest password,
// which fills the record without an end mark) and nothing when the user cancels.
TEST(StatusQuestionsTest, PasswordQuestionAnswersTheTypedTextOrNothing)
{
    ModalScript script;
    for (const char* typed : {"abc", "abcdefgh"})
    {
        script.Then(
            [&](CDialog& d)
            {
                QTest::keyClicks(qobject_cast<QLineEdit*>(d.GetDlgItemWidget(1000)), typed);
                d.OnOK();
                return IDOK;
            });
        // Starts with other text to prove that the answer replaces what the string held instead of
        // adding to it.
        CString password("stale");
        EXPECT_TRUE(PdAskControllerPassword(nullptr, password)) << typed;
        EXPECT_STREQ(password.GetString(), typed);
    }
    script.Then([](CDialog&) { return IDCANCEL; });
    CString password;
    EXPECT_FALSE(PdAskControllerPassword(nullptr, password));
    EXPECT_TRUE(password.IsEmpty());
}

// Text 12704 is shared by seven of these words. Near neighbours are included on purpose: 0x8080
// and 0x8F80 give 14899, but 0x8081 does not, so the low byte has to match exactly. 0x10080 does
// not fit into sixteen bits and has a text of its own.
TEST(EthernetErrorsTest, WordsGiveTheirTexts)
{
    const std::pair<LONG, LONG> cases[] = {
        {0x0000, 4126},  {0x0010, 14963}, {0x00FF, 12704}, {0x0102, 14921},  {0x0530, 12704}, {0x0B00, 12704},
        {0x3106, 12704}, {0x2080, 12704}, {0x8080, 14899}, {0x8F80, 14899},  {0x8081, 12704}, {0x4001, 12704},
        {0x1305, 14864}, {0x00CA, 15057}, {0x0615, 15039}, {0x10080, 14833},
    };
    CEthernetModuleErrors errors;
    for (auto [word, id] : cases)
        EXPECT_EQ(errors.GetErrorTextId(word), id) << std::hex << word;
    // A channel's text names the channel kind and the formatted channel number.
    const CString text = errors.GetErrorText(0x1305);
    // The expected text is built in two steps: 14903 formats the channel number 3, and the result
    // goes into 14864 together with the channel kind from 14900.
    CString channel;
    channel.Format(PdOnlineText(14903).GetString(), 3);
    CString expected;
    expected.Format(PdOnlineText(14864).GetString(), PdOnlineText(14900).GetString(), channel.GetString());
    EXPECT_EQ(text, expected);
    // Class and code are the high and low byte of the word looked up last, so 0x1305 splits into
    // 0x13 and 5. Another lookup in between would change both.
    EXPECT_EQ(errors.GetClass(), 0x13);
    EXPECT_EQ(errors.GetCode(), 5);
}

} // namespace

namespace
{

// Assign takes over the address and the time-out flag, but replaces the record's process ID with
// this process's own and its local TSAP with the default.
TEST(NetworkInfoTest, AssignTextsAndTargets)
{
    sCOMMZel_NETWORK_INFO tcp{};
    tcp.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    tcp.m_lProcessID = 1; // another process's record
    tcp.m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(inet_addr("10.1.2.3"));
    tcp.m_sTCPIPInfo.m_byLocTSAP[0] = 9;
    tcp.m_sTCPIPInfo.m_bUseLifeListTimeout = 1;
    PdNetworkInfo info;
    info.Assign(tcp);
    EXPECT_EQ(info.GetInfo().m_lProcessID, static_cast<LONG>(getpid()));
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_byLocTSAP[0], PdNetworkInfo::kDefaultTSAP[0]);
    EXPECT_EQ(info.GetInfo().m_sTCPIPInfo.m_bUseLifeListTimeout, 1);
    EXPECT_EQ(std::string(info.GetAddressText().GetString()), "10.1.2.3");
    tcp.m_sTCPIPInfo.m_lIPAddress = 0;
    info.Assign(tcp);
    EXPECT_EQ(info.GetNetworkType(), eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_TRUE(info.GetAddressText().IsEmpty());

    PdNetworkInfo a;
    a.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_EQ(std::string(a.GetAddressText().GetString()), "2");
    sCOMMZel_NETWORK_INFO b = a.GetInfo();
    // For this network type the IP address plays no part in the comparison, so a changed one is
    // still the same target. The process ID does count.
    b.m_sTCPIPInfo.m_lIPAddress = 5;
    EXPECT_TRUE(a.IsSameTarget(b));
    b.m_lProcessID += 1;
    EXPECT_FALSE(a.IsSameTarget(b));
    PdNetworkInfo t1;
    t1.SetIPAddress(inet_addr("10.1.2.3"));
    sCOMMZel_NETWORK_INFO t2 = t1.GetInfo();
    // Flipping one bit of the remote TSAP is enough to make a different target, even though the IP
    // address is equal.
    t2.m_sTCPIPInfo.m_byRemTSAP[1] ^= 1;
    EXPECT_FALSE(t1.IsSameTarget(t2));
}

} // namespace
