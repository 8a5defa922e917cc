// The Communications dialog's station search: stations found, Cancel during the search, an
// error during the search, and a worker that cannot set itself up.
#include "FakeOnline.h"
#include "SearchScript.h"

#include <Online/CLifeListThread.h>
#include <Online/PdCommLinks.h>
#include <Online/PdOnlineCodes.h>

#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{

using onlinetest::FakeOnline;
using onlinetest::ModalScript;
using onlinetest::ScriptedLink;
using onlinetest::SearchScript;
using onlinetest::Station;

// Runs the progress dialog's event loop until it ends (at most ten seconds).
bool PumpUntilClosed(CDialog& d, const std::function<bool()>& step = nullptr)
{
    // The loop below only runs while the widget is visible, so it has to be shown first.
    d.GetWidget()->show();
    for (int i = 0; i < 2000 && d.GetWidget()->isVisible(); ++i)
    {
        // Pending window messages and Qt events are separate queues, and both are emptied on every
        // pass. The 2000 passes sleep 5 ms each, which makes the ten seconds; the time spent
        // handling events comes on top.
        ZelWindowTable::DeliverPending();
        QCoreApplication::processEvents();
        // A step that returns true ends the pumping early and counts as success, even though the
        // dialog may still be open. A caller that needs it closed must pump again.
        if (step && step())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still visible here means that the passes ran out.
    return !d.GetWidget()->isVisible();
}

// Base for the search tests. The fake service supplies the access point and the remote address,
// the modal script plays the user in each dialog, and the search script decides what the link
// finds. All three live as long as the test, so they can still be checked after the dialog and its
// link are gone.
class StationSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::strcpy(m_online.m_access.m_szName, "PC/Tarvic cable(Tarvic)");
        std::strcpy(m_online.m_access.m_szDeviceName, "PC/Tarvic cable(Tarvic)");
        m_online.m_access.m_eDeviceType = static_cast<eCOMMZel_DEVICE_TYPES>(1);
        m_online.m_access.m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(1);
        // An abort reaches the fake service, not the link, so it is passed on to the script here.
        // Without this, a search that waits for an abort would sit out its full time limit.
        m_online.m_onAbort = [this] { m_search.Abort(); };
        m_online.m_remote.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        // Station 2 is the target each test starts with; later checks of the selected address rely
        // on it.
        m_online.m_remote.SetStationAddress(2);
    }
    // Opens the dialog, double-clicks the refresh entry, and lets `progress` handle the
    // search's progress dialog; `done` then looks at the Communications dialog.
    void Search(std::function<int(CDialog&)> progress, std::function<void(PdCommLinks&)> done)
    {
        PdCommLinks dialog;
        // The link is owned by whoever asks for it, but it only refers to m_search, so its records
        // outlast it.
        dialog.m_makeSearchLink = [this] { return std::make_unique<ScriptedLink>(m_search); };
        // Handlers are queued in the order in which the dialogs open: this one for the
        // Communications dialog, then `progress` for the dialog the double-click brings up.
        // Swapping the two Then calls would hand each dialog the wrong handler.
        m_script.Then(
            [&](CDialog&)
            {
                // The row of the refresh entry depends on what else is listed, so it is looked up
                // by its kind, 4.
                const auto& entries = dialog.GetEntries();
                int refresh = -1;
                for (size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].nKind == 4)
                        refresh = static_cast<int>(i);
                EXPECT_GE(refresh, 0);
                // Returns only after the progress dialog has ended, which is why `done` can look
                // at the finished result right away.
                dialog.OnListDoubleClick(refresh);
                done(dialog);
                return IDCANCEL;
            });
        m_script.Then(std::move(progress));
        dialog.DoModal();
    }
    FakeOnline m_online;
    ModalScript m_script;
    SearchScript m_search;
};

TEST_F(StationSearchTest, TheModemLineShowsThePhoneBooksCurrentConnection)
{
    // The connection server's phone book: the current connection and one other.
    const char* book = "Software\\Halvren\\Brunnel\\Common\\General\\PhoneBook";
    HKEY root = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, book, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr),
              ERROR_SUCCESS);
    auto put = [](HKEY key, const char* name, const char* value)
    {
        // The size of a REG_SZ value includes the terminating zero, hence the + 1.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    };
    // The current connection is deliberately not the first entry, so a dialog that simply took
    // Listing0 would show 111 and fail.
    put(root, "CurrentConnection", "Listing1");
    for (auto [entry, name, number] :
         {std::tuple{"Listing0", "Depot", "111"}, std::tuple{"Listing1", "Pump house", "5551234"}})
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root, entry, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        put(key, "Name", name);
        put(key, "PhoneNumber", number);
        put(key, "LineIDName", "Line modem 2");
        put(key, "Dialable", "9,5551234");
        RegCloseKey(key);
    }
    m_online.m_access.m_eDeviceType = static_cast<eCOMMZel_DEVICE_TYPES>(2);
    // Before the connection is made the line shows the stored phone number; once connected it
    // shows the number as dialled, with the "9," in front.
    struct Case
    {
        int connected;
        const char* number;
    } cases[] = {{0, "5551234"}, {1, "9,5551234"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.connected);
        m_online.m_bModemConnected = c.connected;
        PdCommLinks dialog;
        m_script.Then(
            [&](CDialog&)
            {
                const auto& entries = dialog.GetEntries();
                EXPECT_GE(entries.size(), 2u);
                // An ASSERT cannot be used in a lambda that returns a value, so this check keeps
                // the indexing below within the list.
                if (entries.size() < 2)
                    return IDCANCEL;
                EXPECT_EQ(entries[0].nKind, 1);
                EXPECT_STREQ(entries[0].strLine[1].GetString(), "Line modem 2");
                EXPECT_EQ(entries[1].nKind, 2);
                EXPECT_STREQ(entries[1].strLine[0].GetString(), PdOnlineText(c.connected ? 10666 : 10665).GetString());
                EXPECT_STREQ(entries[1].strLine[2].GetString(), c.number);
                return IDCANCEL;
            });
        dialog.DoModal();
    }
    // The key is removed again so that dialogs opened by later tests do not find this phone book.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, book);
    RegCloseKey(root);
}

// All three stations must appear in the list, but only possible targets in the address box: the
// text display at address 5 is listed and yet has no item there.
TEST_F(StationSearchTest, StationsFoundAreListedAndOffered)
{
    m_search.stations = {Station(2, "CPU M4X", 8), Station(5, "TD Q5", 10), Station(6, "CPU L2", 2)};
    Search(
        [](CDialog& d)
        {
            EXPECT_FALSE(d.GetDlgItemWidget(IDCANCEL)->isEnabled()); // until the first record
            // Remembers that Cancel became enabled at some time during the search. The step always
            // returns false, so pumping goes on until the dialog closes by itself.
            bool enabled = false;
            EXPECT_TRUE(PumpUntilClosed(d,
                                        [&]
                                        {
                                            if (!enabled && d.GetDlgItemWidget(IDCANCEL)->isEnabled())
                                            {
                                                enabled = true;
                                                // Handling the events may already have closed the
                                                // dialog in the same pass, so it is checked before
                                                // the picture is taken.
                                                if (d.GetWidget()->isVisible())
                                                    onlinetest::Screenshot(d, "search-progress");
                                            }
                                            return false;
                                        }));
            EXPECT_TRUE(enabled);
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [](PdCommLinks& dialog)
        {
            EXPECT_EQ(dialog.GetLastSearchResult(), S_OK);
            std::vector<int> stations;
            // Entries of kind 3 are stations, with the address in nKey. They are expected in
            // ascending order, followed by the refresh entry.
            for (const PdCommEntry& e : dialog.GetEntries())
                if (e.nKind == 3)
                    stations.push_back(e.nKey);
            EXPECT_EQ(stations, (std::vector<int>{2, 5, 6}));
            EXPECT_EQ(dialog.GetEntries().back().nKind, 4);
            auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(2805));
            EXPECT_EQ(combo->findData(5), -1); // a text display is no target
            EXPECT_GE(combo->findData(6), 0);
            EXPECT_EQ(dialog.GetEntries()[1].nIcon, 444);
            onlinetest::Screenshot(dialog, "communications-found");
        });
    // Checked after DoModal: a successful search must close its link too.
    EXPECT_TRUE(m_search.closed);
}

// The cable learns the network's rate while the search has it open: the dialog's baud-rate line
// shows the rate the access point has after the search, not the one it had when it opened.
TEST_F(StationSearchTest, TheRateTheSearchLearnedIsShownAfterIt)
{
    m_online.m_access.m_eDeviceType = static_cast<eCOMMZel_DEVICE_TYPES>(14);
    m_online.m_access.m_eBaudRate = eCOMMZel_BAUDRATE_9_6K;
    m_search.stations = {Station(2, "CPU M4X", 8)};
    Search(
        [this](CDialog& d)
        {
            // Changed while the progress dialog is up, after the Communications dialog has opened
            // with 9.6K. A label filled only on opening would still show the old rate.
            m_online.m_access.m_eBaudRate = eCOMMZel_BAUDRATE_19_2K;
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [](PdCommLinks& dialog)
        {
            auto* rate = qobject_cast<QLabel*>(dialog.GetDlgItemWidget(1053));
            ASSERT_NE(rate, nullptr);
            EXPECT_EQ(rate->text().toStdString(), PdOnlineText(10681).GetString());
        });
    EXPECT_TRUE(m_search.closed);
}

TEST_F(StationSearchTest, CancelAbortsTheSearchAndJoinsTheWorker)
{
    // The link reports its three records and then blocks, so Cancel gets enabled while the search
    // is certain to be still running.
    m_search.waitForAbort = true;
    Search(
        [](CDialog& d)
        {
            d.GetWidget()->show();
            // Cancel once the first record enabled it.
            EXPECT_TRUE(PumpUntilClosed(d,
                                        [&]
                                        {
                                            if (!d.GetDlgItemWidget(IDCANCEL)->isEnabled())
                                                return false;
                                            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDCANCEL)),
                                                              Qt::LeftButton);
                                            return true;
                                        }));
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [this](PdCommLinks& dialog)
        {
            EXPECT_TRUE(m_search.aborted);
            // Nothing found before Cancel: the result is the time-out, shown as an error entry.
            EXPECT_EQ(dialog.GetLastSearchResult(), PD_ONLINE_TIMEOUT);
            EXPECT_TRUE(m_search.closed); // the worker ended before the dialog went on
            EXPECT_EQ(dialog.GetEntries().back().nKind, 5);
            onlinetest::Screenshot(dialog, "communications-cancelled");
        });
}

TEST_F(StationSearchTest, AnErrorDuringTheSearchIsShownInTheList)
{
    constexpr HRESULT kBroken = static_cast<HRESULT>(0xA0088010);
    m_search.searchResult = kBroken;
    Search(
        [](CDialog& d)
        {
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [&](PdCommLinks& dialog)
        {
            EXPECT_EQ(dialog.GetLastSearchResult(), kBroken);
            const PdCommEntry& last = dialog.GetEntries().back();
            EXPECT_EQ(last.nKind, 5);
            // The entry's first line only has to contain the text for this code; other words may
            // surround it.
            EXPECT_NE(last.strLine[0].Find(PdOnlineText(kBroken)), -1);
            // A failed search leaves the selection alone: it is still the station 2 from SetUp.
            EXPECT_EQ(dialog.GetSelectedTarget().GetStationAddress(), 2);
            onlinetest::Screenshot(dialog, "communications-error");
        });
}

TEST_F(StationSearchTest, AWorkerThatCannotConnectStillEndsTheSearch)
{
    m_search.openResult = static_cast<HRESULT>(0x80040154);
    Search(
        [](CDialog& d)
        {
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [&](PdCommLinks& dialog)
        {
            EXPECT_EQ(dialog.GetLastSearchResult(), static_cast<HRESULT>(0x80040154));
            // Opening the link failed, so Search must never have been called, and the open error
            // itself becomes the result.
            EXPECT_EQ(m_search.searches.load(), 0);
            EXPECT_EQ(dialog.GetEntries().back().nKind, 5);
        });
}

TEST_F(StationSearchTest, OkWithAnotherTargetDropsTheOldAuthorisationFirst)
{
    // Cached stations fill the list without a search, so a single handler is enough here.
    m_online.m_cached = {Station(2, "CPU M4X", 8), Station(6, "CPU L2", 2)};
    m_online.m_bAuthorized = 1;
    PdCommLinks dialog;
    m_script.Then(
        [&](CDialog& d)
        {
            auto* combo = qobject_cast<QComboBox*>(d.GetDlgItemWidget(2805));
            EXPECT_GE(combo->findData(6), 0);
            // A station of the list: it becomes the target.
            int row = -1;
            for (size_t i = 0; i < dialog.GetEntries().size(); ++i)
                if (dialog.GetEntries()[i].nKey == 6)
                    row = static_cast<int>(i);
            dialog.OnListSelection(row);
            EXPECT_EQ(dialog.GetSelectedTarget().GetStationAddress(), 6);
            qobject_cast<QCheckBox*>(d.GetDlgItemWidget(2803))->setChecked(true);
            d.OnOK();
            return IDOK;
        });
    dialog.DoModal();
    // The order is the point of this test: the authorisation is dropped while station 2 is still
    // the remote, and only then is station 6 set. The other way round, the call would act on the
    // new station and leave the old one authorised.
    const std::vector<std::string> expected = {"setremote 2", "deauthorize", "setremote 6", "setdevice CPU L2 ",
                                               "storeremote 6 1"};
    EXPECT_EQ(m_online.m_calls, expected);
}

TEST_F(StationSearchTest, AnUnreadableRemoteAddressOpensOnAddressTwo)
{
    m_online.m_lRemoteStatus = PD_ONLINE_TIMEOUT;
    // Replaces the 2 from SetUp with 9. Otherwise the expected 2 could just as well come from the
    // remote record that could not be read.
    m_online.m_remote.SetStationAddress(9);
    PdCommLinks dialog;
    m_script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(dialog.GetSelectedTarget().GetStationAddress(), 2);
            EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(2805))->currentText().toStdString(), "2");
            return IDCANCEL;
        });
    dialog.DoModal();
}

} // namespace
