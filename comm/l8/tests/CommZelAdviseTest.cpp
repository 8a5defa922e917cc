// The connection server's advised windows and threads: registration, the progress messages,
// and the IP address browser.
#include <testing/CommZelFixture.h>

#include <LinkeightInterfaces/CommZelWindows.h>

#include <com/ThreadQueue.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace
{

// One progress message as a thread received it.
struct Delivery
{
    LONG_PTR to;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const Delivery& o) const
    {
        return to == o.to && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// The threads of the tests: what their queues received, in order.
class RecordingThreads
{
public:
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

private:
    std::mutex m_lock;
    std::vector<Delivery> m_log;
};

constexpr DWORD kFirst = 0x7001;
constexpr DWORD kSecond = 0x7002;
// A value that names no thread with a queue (a window handle, say).
constexpr LONG_PTR kNoQueue = 0x7003;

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
        for (DWORD id : {kFirst, kSecond})
            ZelRegisterThreadQueue(id,
                                   [this, id](UINT message, WPARAM w, LPARAM l) {
                                       m_threads.Record({static_cast<LONG_PTR>(id), message, w, l});
                                   });
    }
    void TearDown() override
    {
        ZelRevokeThreadQueue(kFirst);
        ZelRevokeThreadQueue(kSecond);
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    RecordingThreads m_threads;
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
};

Delivery Progress(LONG_PTR to, WPARAM kind, LPARAM bytes)
{
    return Delivery{to, COMMZEL_WM_PROGRESS, kind, bytes};
}

TEST_F(CommZelAdvise, RegistrationsCountAndZeroIsRefused)
{
    EXPECT_EQ(m_comm->Advise(0), E_INVALIDARG);
    EXPECT_EQ(m_comm->Unadvise(0), E_FAIL);
    EXPECT_EQ(m_comm->Unadvise(kFirst), S_OK) << "never advised";
    ASSERT_EQ(m_comm->Advise(kFirst), S_OK);
    ASSERT_EQ(m_comm->Advise(kSecond), S_OK);
    ASSERT_EQ(m_comm->Advise(kFirst), S_OK);
    EXPECT_EQ(m_impl->AdvisedWindows(), (std::vector<LONG_PTR>{kFirst, kSecond, kFirst}));
    // One Unadvise takes the first registration only.
    ASSERT_EQ(m_comm->Unadvise(kFirst), S_OK);
    EXPECT_EQ(m_impl->AdvisedWindows(), (std::vector<LONG_PTR>{kSecond, kFirst}));
}

// Progress of a real transfer is posted to every registration in order, once per registration;
// a value without a queue is skipped.
TEST_F(CommZelAdvise, ProgressGoesToEveryRegistrationInOrder)
{
    for (LONG_PTR value :
         {static_cast<LONG_PTR>(kFirst), kNoQueue, static_cast<LONG_PTR>(kSecond), static_cast<LONG_PTR>(kFirst)})
        ASSERT_EQ(m_comm->Advise(value), S_OK);
    std::vector<BYTE> block(300, 0x5A);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(SimDestination(100), eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 300), S_OK);
    const std::vector<Delivery> log = m_threads.Take();
    ASSERT_GE(log.size(), 6u);
    const std::vector<Delivery> first(log.begin(), log.begin() + 3);
    EXPECT_EQ(first,
              (std::vector<Delivery>{Progress(kFirst, 5, 300), Progress(kSecond, 5, 300), Progress(kFirst, 5, 300)}));
    EXPECT_EQ(log.size() % 3, 0u);
    EXPECT_EQ(log.back(), Progress(kFirst, 6, 300));

    // A transfer of nothing still says so; an unadvised registration hears no more.
    ASSERT_EQ(m_comm->Unadvise(kFirst), S_OK);
    ASSERT_EQ(m_comm->Unadvise(kNoQueue), S_OK);
    int zero = 0;
    m_impl->TransferTotal(&zero);
    EXPECT_EQ(m_threads.Take(), (std::vector<Delivery>{Progress(kSecond, 5, 0), Progress(kFirst, 5, 0)}));
    int some = 7;
    EXPECT_EQ(m_impl->Transferred(&some), S_OK);
    EXPECT_EQ(m_threads.Take(), (std::vector<Delivery>{Progress(kSecond, 6, 7), Progress(kFirst, 6, 7)}));

    // With every registration gone nothing is posted; a registration made again hears the next.
    ASSERT_EQ(m_comm->Unadvise(kSecond), S_OK);
    ASSERT_EQ(m_comm->Unadvise(kFirst), S_OK);
    EXPECT_EQ(m_impl->TransferTotal(&some), S_OK);
    EXPECT_EQ(m_impl->Transferred(&some), S_OK);
    EXPECT_EQ(m_threads.Take(), (std::vector<Delivery>{}));
    ASSERT_EQ(m_comm->Advise(kSecond), S_OK);
    EXPECT_EQ(m_impl->Transferred(&some), S_OK);
    EXPECT_EQ(m_threads.Take(), (std::vector<Delivery>{Progress(kSecond, 6, 7)}));
}

// Found stations and addresses go to the connection-point clients only: the advised threads
// hear nothing of them.
TEST_F(CommZelAdvise, StationRecordsAreNotPostedToAdvisedThreads)
{
    ASSERT_EQ(m_comm->Advise(kFirst), S_OK);
    ASSERT_EQ(m_comm->Advise(kNoQueue), S_OK);
    sCOMMZel_DEVICE station{};
    station.m_nAddr = 2;
    ASSERT_EQ(m_impl->FoundStation(&station), S_OK);
    station.m_nAddr = 9;
    ASSERT_EQ(m_impl->UpdateAddress(&station), S_OK);
    EXPECT_TRUE(m_threads.Take().empty());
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
        {true, 0x0A00A8C0, "1", "", true, {0, 0, 0, 0}},                      // too short
        {false, 0x0A00A8C0, "10.00", "03.01", false, {}},                     // cancelled
        {true, 0, "10.00", "03.01", false, {}},                               // no address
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
