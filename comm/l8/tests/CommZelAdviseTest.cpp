// The connection server's advised windows and threads: registration, the station and
// progress messages, and the IP address browser.
#include "CommZelFixture.h"

#include <CommZel/CommZelWindows.h>

#include <com/ThreadQueue.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace
{

// One message as a window or thread received it.
struct Delivery
{
    Delivery(LONG_PTR t, bool s, UINT m, WPARAM w, LPARAM l) : to(t), sent(s), message(m), wParam(w), lParam(l) {}

    LONG_PTR to;
    bool sent; // by SendMessage to a window, else posted to a thread
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    ULONG_PTR copyKind = 0;
    std::vector<BYTE> copied;

    bool operator==(const Delivery& o) const
    {
        return to == o.to && sent == o.sent && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// The program's windows as the tests see them: which exist, which are visible, the desktop.
class RecordingWindows final : public ICommZelWindowSink
{
public:
    BOOL IsWindow(LONG_PTR h) override { return m_windows.count(h) != 0; }
    BOOL IsWindowVisible(LONG_PTR h) override { return m_visible.count(h) != 0; }
    LONG_PTR GetDesktopWindow() override { return m_desktop; }
    LRESULT SendMessage(LONG_PTR h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Delivery d(h, true, message, wParam, message == WM_COPYDATA ? 0 : lParam);
        if (message == WM_COPYDATA)
        {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            d.copyKind = data->dwData;
            const auto* bytes = static_cast<const BYTE*>(data->lpData);
            d.copied.assign(bytes, bytes + data->cbData);
        }
        Record(d);
        return 0;
    }
    void Record(const Delivery& d)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_log.push_back(d);
    }
    std::vector<Delivery> Take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_log, {});
    }

    std::set<LONG_PTR> m_windows, m_visible;
    LONG_PTR m_desktop = 0x10;

private:
    std::mutex m_lock;
    std::vector<Delivery> m_log;
};

constexpr LONG_PTR kShown = 0x7001;
constexpr LONG_PTR kHidden = 0x7002;
constexpr DWORD kThread = 0x7003;

class CommZelAdvise : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
        m_impl = static_cast<CCommZel*>(m_comm.p);
        std::memcpy(m_plc->Area(3).data(), "CPU M4X         0201", 20);
        m_windows.m_windows = {kShown, kHidden};
        m_windows.m_visible = {kShown};
        CommZelSetWindowSink(&m_windows);
        // A thread without a window, and the hidden window's handle taken as a thread id.
        for (DWORD id : {kThread, static_cast<DWORD>(kHidden)})
            ZelRegisterThreadQueue(id, [this, id](UINT message, WPARAM w, LPARAM l)
                                   { m_windows.Record(Delivery(static_cast<LONG_PTR>(id), false, message, w, l)); });
    }
    void TearDown() override
    {
        ZelRevokeThreadQueue(kThread);
        ZelRevokeThreadQueue(static_cast<DWORD>(kHidden));
        CommZelSetWindowSink(nullptr);
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    RecordingWindows m_windows;
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
};

Delivery Progress(LONG_PTR to, bool sent, WPARAM kind, LPARAM bytes)
{
    return Delivery(to, sent, COMMZEL_WM_PROGRESS, kind, bytes);
}

TEST_F(CommZelAdvise, RegistrationsCountAndZeroIsRefused)
{
    EXPECT_EQ(m_comm->Advise(0), E_INVALIDARG);
    EXPECT_EQ(m_comm->Unadvise(0), E_FAIL);
    EXPECT_EQ(m_comm->Unadvise(kShown), S_OK) << "never advised";
    ASSERT_EQ(m_comm->Advise(kShown), S_OK);
    ASSERT_EQ(m_comm->Advise(kThread), S_OK);
    ASSERT_EQ(m_comm->Advise(kShown), S_OK);
    EXPECT_EQ(m_impl->AdvisedWindows(), (std::vector<LONG_PTR>{kShown, kThread, kShown}));
    // One Unadvise takes the first registration only.
    ASSERT_EQ(m_comm->Unadvise(kShown), S_OK);
    EXPECT_EQ(m_impl->AdvisedWindows(), (std::vector<LONG_PTR>{kThread, kShown}));
}

// Progress of a real transfer: a visible window gets it by send, once per registration; a
// hidden window's handle and a thread get it posted.
TEST_F(CommZelAdvise, ProgressGoesToEveryRegistrationInOrder)
{
    for (LONG_PTR value : {kShown, kHidden, static_cast<LONG_PTR>(kThread), kShown})
        ASSERT_EQ(m_comm->Advise(value), S_OK);
    std::vector<BYTE> block(300, 0x5A);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(SimDestination(100), eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 300), S_OK);
    const std::vector<Delivery> log = m_windows.Take();
    ASSERT_GE(log.size(), 8u);
    const std::vector<Delivery> first(log.begin(), log.begin() + 4);
    EXPECT_EQ(first, (std::vector<Delivery>{Progress(kShown, true, 5, 300), Progress(kHidden, false, 5, 300),
                                            Progress(kThread, false, 5, 300), Progress(kShown, true, 5, 300)}));
    EXPECT_EQ(log.size() % 4, 0u);
    EXPECT_EQ(log.back(), Progress(kShown, true, 6, 300));

    // A transfer of nothing still says so; an unadvised registration hears no more.
    ASSERT_EQ(m_comm->Unadvise(kShown), S_OK);
    ASSERT_EQ(m_comm->Unadvise(kHidden), S_OK);
    int zero = 0;
    m_impl->TransferTotal(&zero);
    EXPECT_EQ(m_windows.Take(), (std::vector<Delivery>{Progress(kThread, false, 5, 0), Progress(kShown, true, 5, 0)}));
    // A window that has gone is taken as a thread id, and the post fails silently.
    m_windows.m_windows.clear();
    int some = 7;
    EXPECT_EQ(m_impl->Transferred(&some), S_OK);
    EXPECT_EQ(m_windows.Take(), (std::vector<Delivery>{Progress(kThread, false, 6, 7)}));
}

// A found station reaches windows as its identity record (dwData 1), an address as received
// (dwData 2); threads get neither, and nothing goes while there is no desktop window.
TEST_F(CommZelAdvise, StationRecordsGoToWindowsOnly)
{
    ASSERT_EQ(m_comm->Advise(kShown), S_OK);
    ASSERT_EQ(m_comm->Advise(kThread), S_OK);
    ASSERT_EQ(m_comm->Advise(kHidden), S_OK);
    sCOMMZel_DEVICE station{};
    station.m_nAddr = 2;
    ASSERT_EQ(m_impl->FoundStation(&station), S_OK);
    std::vector<Delivery> log = m_windows.Take();
    ASSERT_EQ(log.size(), 2u);
    for (const Delivery& d : log)
    {
        EXPECT_TRUE(d.sent);
        EXPECT_EQ(d.message, WM_COPYDATA);
        EXPECT_EQ(d.wParam, 0x10u);
        EXPECT_EQ(d.copyKind, 1u);
        ASSERT_EQ(d.copied.size(), sizeof(sCOMMZel_DEVICE_LIFE_LIST));
        sCOMMZel_DEVICE_LIFE_LIST identity{};
        std::memcpy(&identity, d.copied.data(), sizeof identity);
        EXPECT_EQ(identity.m_nDeviceAddr, 2);
        EXPECT_EQ(std::string(identity.m_aszDeviceType, 7), "CPU M4X");
    }
    EXPECT_EQ(log[0].to, kShown);
    EXPECT_EQ(log[1].to, kHidden);

    station.m_nAddr = 9;
    ASSERT_EQ(m_impl->UpdateAddress(&station), S_OK);
    log = m_windows.Take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].copyKind, 2u);
    ASSERT_EQ(log[0].copied.size(), sizeof station);
    EXPECT_EQ(std::memcmp(log[0].copied.data(), &station, sizeof station), 0);

    m_windows.m_desktop = 0;
    EXPECT_EQ(m_impl->UpdateAddress(&station), S_OK);
    EXPECT_TRUE(m_windows.Take().empty());
}

// The browser: nothing chosen leaves a zeroed destination; a confirmed address becomes a
// TCP/IP destination with its TSAPs; a second browser while one is open changes nothing.
TEST_F(CommZelAdvise, IPAddressBrowserMakesTheChosenDestination)
{
    sCOMMZel_NETWORK_INFO dest{};
    EXPECT_EQ(m_comm->ShowIPAddressBrowser(nullptr, 1033, 0, 1), E_POINTER);
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 5;
    ASSERT_EQ(m_comm->ShowIPAddressBrowser(&dest, 1033, 0, 1), S_OK) << "no browser here";
    sCOMMZel_NETWORK_INFO zero{};
    EXPECT_EQ(std::memcmp(&dest, &zero, sizeof dest), 0);

    struct Case
    {
        bool confirm;
        DWORD address;
        const char* local;
        const char* remote;
        bool chosen;
        BYTE tsap[4];
    };
    const Case cases[] = {
        {true, 0x0A00A8C0, "10.00", "03.01", true, {0x10, 0x00, 0x03, 0x01}},
        {true, 0x0A00A8C0, "4D.5a", "zz.01", true, {0x4D, 0x5A, 0x00, 0x01}}, // bad digits give 0
        {true, 0x0A00A8C0, "1", "", true, {0, 0, 0, 0}},                   // too short
        {false, 0x0A00A8C0, "10.00", "03.01", false, {}},                  // cancelled
        {true, 0, "10.00", "03.01", false, {}},                            // no address
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.local);
        LONG seenLocale = 0, seenHelp = 0;
        bool seenSaps = false;
        CCommZel::SetIPAddressBrowser(
            [&](LONG locale, LONG help, bool saps, CCommZel::IPAddressChoice* choice)
            {
                seenLocale = locale, seenHelp = help, seenSaps = saps;
                choice->ipAddress = c.address;
                choice->localTsap = c.local;
                choice->remoteTsap = c.remote;
                return c.confirm;
            });
        dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        ASSERT_EQ(m_comm->ShowIPAddressBrowser(&dest, 1031, 77, 1), S_OK);
        EXPECT_EQ(seenLocale, 1031);
        EXPECT_EQ(seenHelp, 77);
        EXPECT_TRUE(seenSaps);
        if (!c.chosen)
        {
            EXPECT_EQ(std::memcmp(&dest, &zero, sizeof dest), 0);
            continue;
        }
        EXPECT_EQ(dest.m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
        EXPECT_EQ(dest.m_nPROFIBUSAddress, 2);
        EXPECT_EQ(dest.m_lProcessID, 0);
        EXPECT_EQ(static_cast<DWORD>(dest.m_sTCPIPInfo.m_lIPAddress), c.address);
        const BYTE tsap[4] = {dest.m_sTCPIPInfo.m_byLocTSAP[0], dest.m_sTCPIPInfo.m_byLocTSAP[1],
                              dest.m_sTCPIPInfo.m_byRemTSAP[0], dest.m_sTCPIPInfo.m_byRemTSAP[1]};
        EXPECT_EQ(std::memcmp(tsap, c.tsap, 4), 0);
        EXPECT_EQ(dest.m_sTCPIPInfo.m_bUseLifeListTimeout, 0);
    }

    // While the browser is open, a second call returns at once and leaves its record alone.
    sCOMMZel_NETWORK_INFO inner{};
    inner.m_nPROFIBUSAddress = 42;
    HRESULT innerResult = E_FAIL;
    CCommZel::SetIPAddressBrowser(
        [&](LONG, LONG, bool, CCommZel::IPAddressChoice* choice)
        {
            innerResult = m_comm->ShowIPAddressBrowser(&inner, 1033, 0, 0);
            choice->ipAddress = 0x0100007F;
            return true;
        });
    ASSERT_EQ(m_comm->ShowIPAddressBrowser(&dest, 1033, 0, 0), S_OK);
    EXPECT_EQ(innerResult, S_OK);
    EXPECT_EQ(inner.m_nPROFIBUSAddress, 42);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_lIPAddress, 0x0100007F);
    // A browser that throws: the catch-all code, and the next browser opens again.
    CCommZel::SetIPAddressBrowser([](LONG, LONG, bool, CCommZel::IPAddressChoice*) -> bool { throw 1; });
    EXPECT_EQ(m_comm->ShowIPAddressBrowser(&dest, 1033, 0, 0), eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT);
    CCommZel::SetIPAddressBrowser([](LONG, LONG, bool, CCommZel::IPAddressChoice* choice)
                                  { return choice->ipAddress = 5, true; });
    ASSERT_EQ(m_comm->ShowIPAddressBrowser(&dest, 1033, 0, 0), S_OK);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_lIPAddress, 5);
    CCommZel::SetIPAddressBrowser(nullptr);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace
