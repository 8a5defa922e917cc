// The Communications dialog's station search: stations found, Cancel during the search, an
// error during the search, and a worker that cannot set itself up.
#include "FakeOnline.h"

#include <Online/CLifeListThread.h>
#include <Online/PdCommLinks.h>
#include <Online/PdOnlineCodes.h>

#include <ui/CWnd.h>
#include <ui/UiTypes.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using onlinetest::FakeOnline;
using onlinetest::ModalScript;

sCOMMZel_DEVICE_LIFE_LIST Station(int address, const char* model, LONG baseType, LONG baud = 2)
{
    sCOMMZel_DEVICE_LIFE_LIST s{};
    std::strncpy(s.m_aszDeviceType, model, sizeof(s.m_aszDeviceType) - 1);
    s.m_nDeviceAddr = address;
    s.m_nDeviceBaudRate = baud;
    s.m_eBasePLCType = baseType;
    return s;
}

// A search link whose search reports progress for each address and then either finds its
// stations, fails, or waits until it is aborted.
struct SearchScript
{
    std::vector<sCOMMZel_DEVICE_LIFE_LIST> stations;
    HRESULT openResult = S_OK;
    HRESULT searchResult = S_OK;
    bool waitForAbort = false;
    std::mutex lock;
    std::condition_variable changed;
    bool aborted = false;
    std::atomic<int> searches{0};
    std::atomic<bool> closed{false};
    void Abort()
    {
        std::lock_guard guard(lock);
        aborted = true;
        changed.notify_all();
    }
};

class ScriptedLink final : public IPdSearchLink
{
public:
    explicit ScriptedLink(SearchScript& script) : m_script(script) {}
    HRESULT Open() override { return m_script.openResult; }
    HRESULT Search(int, int, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& found,
                   const std::function<void(const sCOMMZel_DEVICE&)>& progress) override
    {
        ++m_script.searches;
        for (int address = 1; address <= 3; ++address) {
            sCOMMZel_DEVICE record{};
            record.m_nAddr = address;
            record.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(2);
            progress(record);
        }
        if (m_script.waitForAbort) {
            std::unique_lock lock(m_script.lock);
            m_script.changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_script.aborted; });
            return PD_ONLINE_TIMEOUT;
        }
        if (FAILED(m_script.searchResult))
            return m_script.searchResult;
        found = m_script.stations;
        return S_OK;
    }
    void Close() override { m_script.closed = true; }

private:
    SearchScript& m_script;
};

// Runs the progress dialog's event loop until it ends (at most ten seconds).
bool PumpUntilClosed(CDialog& d, const std::function<bool()>& step = nullptr)
{
    d.GetWidget()->show();
    for (int i = 0; i < 2000 && d.GetWidget()->isVisible(); ++i) {
        ZelWindowTable::DeliverPending();
        QCoreApplication::processEvents();
        if (step && step())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !d.GetWidget()->isVisible();
}

class StationSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::strcpy(m_online.m_access.m_szName, "PC/Tarvic cable(Tarvic)");
        std::strcpy(m_online.m_access.m_szDeviceName, "PC/Tarvic cable(Tarvic)");
        m_online.m_access.m_eDeviceType = static_cast<eCOMMZel_DEVICE_TYPES>(1);
        m_online.m_access.m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(1);
        m_online.m_onAbort = [this] { m_search.Abort(); };
        m_online.m_remote.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        m_online.m_remote.SetStationAddress(2);
    }
    // Opens the dialog, double-clicks the refresh entry, and lets `progress` handle the
    // search's progress dialog; `done` then looks at the Communications dialog.
    void Search(std::function<int(CDialog&)> progress, std::function<void(PdCommLinks&)> done)
    {
        PdCommLinks dialog;
        dialog.m_makeSearchLink = [this] { return std::make_unique<ScriptedLink>(m_search); };
        m_script.Then([&](CDialog&) {
            const auto& entries = dialog.GetEntries();
            int refresh = -1;
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].nKind == 4)
                    refresh = static_cast<int>(i);
            EXPECT_GE(refresh, 0);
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

TEST_F(StationSearchTest, StationsFoundAreListedAndOffered)
{
    m_search.stations = {Station(2, "CPU M4X", 8), Station(5, "TD Q5", 10), Station(6, "CPU L2", 2)};
    Search(
        [](CDialog& d) {
            EXPECT_FALSE(d.GetDlgItemWidget(IDCANCEL)->isEnabled());  // until the first record
            bool enabled = false;
            EXPECT_TRUE(PumpUntilClosed(d, [&] {
                enabled = enabled || d.GetDlgItemWidget(IDCANCEL)->isEnabled();
                return false;
            }));
            EXPECT_TRUE(enabled);
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [](PdCommLinks& dialog) {
            EXPECT_EQ(dialog.GetLastSearchResult(), S_OK);
            std::vector<int> stations;
            for (const PdCommEntry& e : dialog.GetEntries())
                if (e.nKind == 3)
                    stations.push_back(e.nKey);
            EXPECT_EQ(stations, (std::vector<int>{2, 5, 6}));
            EXPECT_EQ(dialog.GetEntries().back().nKind, 4);
            auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(2805));
            EXPECT_EQ(combo->findData(5), -1);  // a text display is no target
            EXPECT_GE(combo->findData(6), 0);
            EXPECT_EQ(dialog.GetEntries()[1].nIcon, 444);
        });
    EXPECT_TRUE(m_search.closed);
}

TEST_F(StationSearchTest, CancelAbortsTheSearchAndJoinsTheWorker)
{
    m_search.waitForAbort = true;
    Search(
        [](CDialog& d) {
            d.GetWidget()->show();
            // Cancel once the first record enabled it.
            EXPECT_TRUE(PumpUntilClosed(d, [&] {
                if (!d.GetDlgItemWidget(IDCANCEL)->isEnabled())
                    return false;
                QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
                return true;
            }));
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [this](PdCommLinks& dialog) {
            EXPECT_TRUE(m_search.aborted);
            // Nothing found before Cancel: the result is the time-out, shown as an error entry.
            EXPECT_EQ(dialog.GetLastSearchResult(), PD_ONLINE_TIMEOUT);
            EXPECT_TRUE(m_search.closed);  // the worker ended before the dialog went on
            EXPECT_EQ(dialog.GetEntries().back().nKind, 5);
        });
}

TEST_F(StationSearchTest, AnErrorDuringTheSearchIsShownInTheList)
{
    constexpr HRESULT kBroken = static_cast<HRESULT>(0xA0088010);
    m_search.searchResult = kBroken;
    Search(
        [](CDialog& d) {
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [&](PdCommLinks& dialog) {
            EXPECT_EQ(dialog.GetLastSearchResult(), kBroken);
            const PdCommEntry& last = dialog.GetEntries().back();
            EXPECT_EQ(last.nKind, 5);
            EXPECT_NE(last.strLine[0].Find(PdOnlineText(kBroken)), -1);
            EXPECT_EQ(dialog.GetSelectedTarget().GetStationAddress(), 2);
        });
}

TEST_F(StationSearchTest, AWorkerThatCannotConnectStillEndsTheSearch)
{
    m_search.openResult = static_cast<HRESULT>(0x80040154);
    Search(
        [](CDialog& d) {
            EXPECT_TRUE(PumpUntilClosed(d));
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        },
        [&](PdCommLinks& dialog) {
            EXPECT_EQ(dialog.GetLastSearchResult(), static_cast<HRESULT>(0x80040154));
            EXPECT_EQ(m_search.searches.load(), 0);
            EXPECT_EQ(dialog.GetEntries().back().nKind, 5);
        });
}

TEST(LifeListThreadTest, StopJoinsAnIdleWorkerAndSearchesRunOneAtATime)
{
    SearchScript script;
    script.stations = {Station(2, "CPU M4X", 8)};
    CLifeListThread thread(std::make_unique<ScriptedLink>(script), FALSE);
    ASSERT_TRUE(thread.Start());
    for (int round = 1; round <= 3; ++round) {
        thread.SetGo();
        ASSERT_TRUE(thread.WaitForIdle(10000));
        EXPECT_EQ(thread.GetDeviceCount(), 1);
        EXPECT_EQ(script.searches.load(), round);
    }
    thread.Stop();
    EXPECT_TRUE(script.closed);
}

}  // namespace
