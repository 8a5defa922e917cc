// The IP address value, the stored entries and the browser.
#include <CommZelUi/CIPAddress.h>

#include "UiScript.h"

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using commzeluitest::UiScript;

TEST(IPAddress, ParseFormatClassAndValidHost)
{
    struct Case
    {
        const char* text;
        bool parses;
        const char* formatted;
        int cls;
        bool networkOrBroadcast;
        bool validHost;
    } const cases[] = {
        {"192.168.1.1", true, "192.168.1.1", CIPAddress::ClassC, false, true},
        {"1.0.0.1", true, "1.0.0.1", CIPAddress::ClassA, false, true},
        {"10.0.0.0", true, "10.0.0.0", CIPAddress::ClassA, true, false},
        {"10.255.255.255", true, "10.255.255.255", CIPAddress::ClassA, true, false},
        {"172.16.0.0", true, "172.16.0.0", CIPAddress::ClassB, true, false},
        {"172.16.0.9", true, "172.16.0.9", CIPAddress::ClassB, false, true},
        {"192.168.1.255", true, "192.168.1.255", CIPAddress::ClassC, true, false},
        {"127.0.0.1", true, "127.0.0.1", CIPAddress::Loopback, false, false},
        {"224.0.0.1", true, "224.0.0.1", CIPAddress::ClassD, false, false},
        {"240.0.0.1", true, "240.0.0.1", CIPAddress::ClassE, false, false},
        {"255.255.255.255", true, "255.255.255.255", CIPAddress::Broadcast, false, false},
        {"0.0.0.0", true, "0.0.0.0", CIPAddress::NoAddress, false, false},
        {"0.0.0.1", true, "0.0.0.1", CIPAddress::ClassA, false, false},
        {"300.1.1.1", true, "44.1.1.1", CIPAddress::ClassA, false, true}, // low 8 bits
        {"1.2.3.", true, "1.2.3.0", CIPAddress::ClassA, false, true},     // empty rest is 0
        {"1234.1.1.1", false, "", 0, false, false},                       // four characters
        {".1.1.1", false, "", 0, false, false},
        {"1.1.1", false, "", 0, false, false},
        {"1.1.1.1.1", false, "", 0, false, false},
        {"", false, "", 0, false, false},
    };
    for (const Case& c : cases)
    {
        // Adds the address text to a failure's message, since all rows share the same check lines.
        SCOPED_TRACE(c.text);
        CIPAddress address;
        // A wrong parse result ends the whole test here, so the rows after it are not checked.
        ASSERT_EQ(address.Parse(c.text), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(address.Format(), c.formatted);
        EXPECT_EQ(address.GetClass(), c.cls);
        EXPECT_EQ(address.IsNetworkOrBroadcast(), c.networkOrBroadcast);
        EXPECT_EQ(address.IsValidHost(), c.validHost);
    }
}

// gtest builds a new fixture for each test, so m_registry exists before the first Store and goes
// after the body. The tests expect exact entry counts and therefore need a list that holds only
// what they stored.
class IPBrowser : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;

    // Writes one entry straight into the registry without checking it, so a test can plant a bad
    // address or leave a gap in the key numbers. The two LL text lines are always filled, which
    // lets a test see them being cleared.
    static void Store(const char* sub, const char* address, const char* description, const char* local = "1000",
                      const char* remote = "1001", DWORD type = 0)
    {
        HKEY key = nullptr;
        const std::string path = std::string(kCommZelIPListKey) + "\\" + sub;
        // A failure here returns from Store only; the calling test is marked failed but runs on.
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        auto str = [&](const char* name, const char* value)
        {
            // The size of a REG_SZ value includes the terminating null: "1000" is written as 5
            // bytes.
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1));
        };
        str("IPAddress", address);
        str("Description", description);
        str("LocalTSAP", local);
        str("RemoteTSAP", remote);
        str("LLTopLine", "CPU 1");
        str("LLBottomLine", "station");
        RegSetValueExA(key, "LLType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type);
        RegCloseKey(key);
    }

    // The stored entries, in key order.
    static std::vector<CIPAddressEntry> Stored()
    {
        std::vector<CIPAddressEntry> entries;
        for (int n = 0;; ++n)
        {
            HKEY key = nullptr;
            const std::string path = std::string(kCommZelIPListKey) + "\\Listing" + std::to_string(n);
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
                return entries;
            CIPAddressEntry entry;
            entry.Read(key);
            RegCloseKey(key);
            entries.push_back(entry);
        }
    }

    // The cast gives null when the control is missing or of another kind, and the tests use the
    // result unchecked, so the id must belong to a push button.
    static QPushButton* Button(CDialog& d, int id) { return qobject_cast<QPushButton*>(d.GetDlgItemWidget(id)); }
    static QLineEdit* Edit(CDialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItemWidget(id)); }
    // The row counts the lines shown, not the key numbers. The item's rectangle is in viewport
    // coordinates, so the click goes to the viewport and not to the list itself.
    static void ClickRow(CIPAddressBrowser& b, int row)
    {
        QTreeWidget* list = b.GetList();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(IPBrowser, ListsStoredEntriesSkipsBadOnesAndChoosesByDoubleClick)
{
    Store("Listing0", "192.168.1.10", "Line 1", "1000", "1001");
    Store("Listing1", "not an address", "broken");
    Store("Listing2", "10.0.0.7", "Packer", "201", "10A0B");
    UiScript script;
    CIPAddressBrowser browser("en", TRUE);
    // DoModal returns only when the dialog has closed, so everything to be done inside it is
    // registered beforehand.
    script.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            commzeluitest::Shot(d.GetWidget(), "ip-browser");
            QTreeWidget* list = browser.GetList();
            // Listing1 has no readable address and gets no row, so row 1 is Listing2.
            EXPECT_EQ(list->topLevelItemCount(), 2);
            EXPECT_EQ(list->headerItem()->text(0).toStdString(), "IP Address");
            EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "10.00");
            EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "10.01");
            // A TSAP of another length is shown as stored.
            EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "201");
            EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), "10A0B");
            EXPECT_FALSE(Button(d, 2000)->isEnabled());
            // Tabbing into the list edits its selected row.
            list->setCurrentItem(list->topLevelItem(1));
            // The focus event is built by hand to carry the Tab reason, whether or not the window
            // really has the focus.
            QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(list, &focusIn);
            EXPECT_EQ(Edit(d, 2004)->text().toStdString(), "10.0.0.7");
            // Moving from the edited row 1 to row 0 asks nothing, because no field was changed;
            // the empty box list below confirms it.
            ClickRow(browser, 0);
            EXPECT_TRUE(Button(d, 2000)->isEnabled());
            EXPECT_EQ(Edit(d, 2004)->text().toStdString(), "192.168.1.10");
            EXPECT_EQ(browser.GetLocalTsapEdit().GetText(), "1000");
            const QRect rect = list->visualItemRect(list->topLevelItem(0));
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            return d.GetDialog()->result();
        });
    ASSERT_EQ(browser.DoModal(), IDOK);
    // The first number is in the highest byte: 192, 168, 1, 10 are C0, A8, 01, 0A.
    EXPECT_EQ(browser.GetChosenAddress(), 0xC0A8010Au);
    EXPECT_EQ(browser.GetLocalTsap(), "1000");
    EXPECT_EQ(browser.GetRemoteTsap(), "1001");
    EXPECT_TRUE(script.boxes.empty());
    // Nothing was changed: nothing was written, the broken entry is still there.
    HKEY key = nullptr;
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kCommZelIPListKey) + "\\Listing1").c_str(), 0, KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(IPBrowser, SaveRefusesInvalidAndDuplicateAddressesAndOkRewritesTheList)
{
    // The station type 7 is there to be seen falling back to 0 once the address changes.
    Store("Listing0", "192.168.1.10", "Line 1", "1000", "1001", 7);
    Store("Listing3", "bad", "dropped by the next write");
    UiScript script;
    CIPAddressBrowser browser("en", TRUE);
    script.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            QLineEdit* address = Edit(d, 2004);
            // A new entry: each refused address keeps the edit open.
            QTest::mouseClick(Button(d, 2003), Qt::LeftButton);
            // Only Listing0 is listed, at index 0, so the new entry is edited at index 1.
            EXPECT_EQ(browser.GetEditIndex(), 1);
            // The first four fail as host addresses; the last is a valid host but belongs to entry
            // 0. The order matters, as the box texts are checked by position.
            for (const char* refused : {"10.0.0.0", "192.168.1.255", "127.0.0.1", "224.0.0.1", "192.168.1.10"})
            {
                address->setText(refused);
                QTest::mouseClick(Button(d, 2000), Qt::LeftButton);
                EXPECT_EQ(browser.GetEditIndex(), 1) << refused;
            }
            address->setText("192.168.1.11");
            QTest::keyClicks(Edit(d, 2001), "Line 2");
            browser.GetLocalTsapEdit().SetText("0201");
            QTest::mouseClick(Button(d, 2000), Qt::LeftButton);
            // -1 means that no edit is open: this save was accepted.
            EXPECT_EQ(browser.GetEditIndex(), -1);
            EXPECT_EQ(browser.GetList()->topLevelItemCount(), 2);
            // Another address for the first entry: what the station list knew of it goes.
            ClickRow(browser, 0);
            address->setText("192.168.1.12");
            QTest::mouseClick(Button(d, 2000), Qt::LeftButton);
            commzeluitest::Shot(d.GetWidget(), "ip-browser-edited");
            browser.OnOK();
            return d.GetDialog()->result();
        });
    ASSERT_EQ(browser.DoModal(), IDOK);
    // Five refusals give five boxes, so the two accepted saves showed none.
    ASSERT_EQ(script.boxes.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(script.boxes[i], "The address is not a valid host address.");
    EXPECT_EQ(script.boxes[4], "Another entry already has this address.");
    const std::vector<CIPAddressEntry> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(CIPAddress(stored[0].m_dwAddress).Format(), "192.168.1.12");
    EXPECT_EQ(stored[0].m_dwStationType, 0u);
    EXPECT_EQ(stored[0].m_strTopLine, "");
    EXPECT_EQ(stored[0].m_strBottomLine, "");
    // Only the station data goes with the old address; the TSAP stays.
    EXPECT_EQ(stored[0].m_strLocalTsap, "1000");
    EXPECT_EQ(CIPAddress(stored[1].m_dwAddress).Format(), "192.168.1.11");
    EXPECT_EQ(stored[1].m_strDescription, "Line 2");
    EXPECT_EQ(stored[1].m_strLocalTsap, "0201");
    HKEY key = nullptr;
    // The rewrite numbers the two entries 0 and 1 and removes the old key behind the gap. Stored
    // would not notice a leftover Listing3, so it is opened directly.
    EXPECT_NE(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kCommZelIPListKey) + "\\Listing3").c_str(), 0, KEY_READ, &key),
        ERROR_SUCCESS);
}

TEST_F(IPBrowser, CancelAfterSavesAndDeletesLeavesTheRegistryAndAskingKeepsChanges)
{
    Store("Listing0", "192.168.1.10", "Line 1");
    Store("Listing1", "192.168.1.20", "Line 2");
    UiScript script;
    script.Answer(IDYES); // delete the first entry
    script.Answer(IDNO);  // do not keep the unsaved address before New
    CIPAddressBrowser browser("en", FALSE);
    script.Then(
        [&](CDialog& d)
        {
            d.GetWidget()->show();
            // Needs the show() before it, since a child of a window not yet shown also counts as
            // invisible.
            EXPECT_FALSE(d.GetDlgItemWidget(2005)->isVisible());
            ClickRow(browser, 0);
            QTest::mouseClick(Button(d, 2002), Qt::LeftButton);
            EXPECT_EQ(browser.GetList()->topLevelItemCount(), 1);
            ClickRow(browser, 0);
            Edit(d, 2004)->setText("192.168.1.30");
            QTest::mouseClick(Button(d, 2003), Qt::LeftButton);
            EXPECT_EQ(browser.GetEntries()[0].m_strDescription, "Line 2");
            EXPECT_EQ(CIPAddress(browser.GetEntries()[0].m_dwAddress).Format(), "192.168.1.20");
            // The deletion alone keeps the list modified, though the typed address was dropped.
            EXPECT_TRUE(browser.IsModified());
            QTest::mouseClick(Button(d, IDCANCEL), Qt::LeftButton);
            return d.GetDialog()->result();
        });
    EXPECT_EQ(browser.DoModal(), IDCANCEL);
    ASSERT_EQ(script.boxes.size(), 2u);
    // The low four bits of a message box type hold its buttons; the mask leaves out the icon.
    EXPECT_EQ(script.types[1] & 0xF, static_cast<UINT>(MB_YESNO));
    const std::vector<CIPAddressEntry> stored = Stored();
    // Both entries are still stored, so the deletion had changed only the browser's own list.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].m_strDescription, "Line 1");
}
