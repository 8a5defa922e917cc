// The host process and its clients: activation through the class registry, two client
// processes on one access point, a client killed in the middle of a call, progress events
// while a client waits, and the host's end when idle.
#include <LinkeightInterfaces/CommZelRemote.h>
#include <LinkeightInterfaces/CommZelWindows.h>
#include <Featserver/IDeviceZelFeatures.h>

#include <com/ClassRegistry.h>
#include <com/ComPtr.h>
#include <com/LocalServer.h>
#include <com/ThreadQueue.h>
#include <com/ZelComObject.h>
#include <testing/ConnectionPointChecks.h>
#include <testing/TempDir.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <thread>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class ProgressSink final : public ZelComObject<ProgressSink, INotifyZel>
{
public:
    HRESULT FoundStation(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT TransferTotal(int* p) override
    {
        m_total = *p;
        m_whileWaiting = m_whileWaiting && !m_returned->load();
        return S_OK;
    }
    HRESULT Transferred(int* p) override
    {
        m_last = *p;
        ++m_steps;
        m_whileWaiting = m_whileWaiting && !m_returned->load();
        return S_OK;
    }
    std::atomic<bool>* m_returned = nullptr;
    std::atomic<int> m_total{0};
    std::atomic<int> m_last{0};
    std::atomic<int> m_steps{0};
    std::atomic<bool> m_whileWaiting{true};
};

sCOMMZel_NETWORK_INFO Station(LONG pid, LONG address = 2)
{
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = address;
    dest.m_lProcessID = pid;
    return dest;
}

std::vector<BYTE> Bytes(int size)
{
    std::vector<BYTE> block(static_cast<size_t>(size));
    std::iota(block.begin(), block.end(), static_cast<BYTE>(11));
    return block;
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A host that stops answering (stopped, not ended): the client's call gives up after the
// call timeout with its own code, and the proxy refuses every later call at once. While
// the host sends events the call waits on.
class StoppedHost : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_pair), 0); }
    void TearDown() override
    {
        ::shutdown(m_pair[1], SHUT_RDWR);
        if (m_host.joinable())
            m_host.join();
        ::close(m_pair[1]);
    }

    // The host's side: answers the open, then for the next call sends `events` progress
    // events 100 ms apart and answers only when `answer` is set.
    void Serve(int events, bool answer)
    {
        m_host = std::thread(
            [this, events, answer]
            {
                ZelFrameDecoder decoder;
                ZelFrame call;
                for (int n = 0; ZelReceiveFrame(m_pair[1], decoder, &call); ++n)
                {
                    m_seen.push_back(call.method);
                    if (call.method == kCommRemoteSignalAbort)
                        continue; // no reply
                    ZelFrame reply;
                    reply.kind = kZelFrameReply;
                    reply.callId = call.callId;
                    reply.payload.assign(4, 0);
                    if (n == 1)
                    {
                        for (int e = 0; e < events; ++e)
                        {
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                            ZelFrame event;
                            event.kind = kZelFrameEvent;
                            event.method = kCommRemoteEventTransferred;
                            event.payload = {0x10, 0x00, 0x00, 0x00};
                            ZelSendFrame(m_pair[1], event);
                        }
                        if (!answer)
                            continue;
                    }
                    ZelSendFrame(m_pair[1], reply);
                }
            });
    }

    int m_pair[2] = {-1, -1};
    std::thread m_host;
    std::vector<WORD> m_seen; // the methods of the frames the host read (its thread's until joined)
};

TEST_F(StoppedHost, ACallGivesUpWithTheTimeoutCode)
{
    Serve(0, false);
    CComPtr<ICommZel> comm;
    ASSERT_EQ(CommZelCreateProxy(m_pair[0], u"SIM", &comm, 300), S_OK);
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), RPC_E_TIMEOUT);
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), RPC_E_DISCONNECTED);
}

// The abort handle a client gets through the host is an event of its own; signalling it
// tells the host, once per signal, without waiting for a reply.
TEST_F(StoppedHost, TheClientsAbortHandleSignalsTheHost)
{
    Serve(0, true);
    CComPtr<ICommZel> comm;
    ASSERT_EQ(CommZelCreateProxy(m_pair[0], u"SIM", &comm, 5000), S_OK);
    LONG_PTR handle = 0;
    ASSERT_EQ(comm->GetAbortHandle(::getpid(), &handle), S_OK);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(SetEvent(reinterpret_cast<HANDLE>(handle)));
    // The signal was passed on and the event cleared for the next one.
    EXPECT_TRUE(
        WaitUntil([&] { return WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0) == WAIT_TIMEOUT; }, 120000));
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), S_OK);
    comm.Release();
    ::shutdown(m_pair[1], SHUT_RDWR);
    m_host.join();
    EXPECT_EQ(std::count(m_seen.begin(), m_seen.end(), kCommRemoteSignalAbort), 1);
    EXPECT_EQ(m_seen.size(), 4u); // open, the handle, the signal, the poll
}

TEST_F(StoppedHost, EventsKeepTheCallWaiting)
{
    Serve(6, true);
    CComPtr<ICommZel> comm;
    ASSERT_EQ(CommZelCreateProxy(m_pair[0], u"SIM", &comm, 300), S_OK);
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), S_OK);
}

// Between calls the proxy's reader thread takes the host's events to the sinks, and hands
// the socket back for the next call, which reads its own reply.
TEST_F(StoppedHost, EventsBetweenCallsReachTheSinksAndTheNextCallIsAnswered)
{
    m_host = std::thread(
        [this]
        {
            ZelFrameDecoder decoder;
            ZelFrame call;
            for (int n = 0; ZelReceiveFrame(m_pair[1], decoder, &call); ++n)
            {
                ZelFrame reply;
                reply.kind = kZelFrameReply;
                reply.callId = call.callId;
                reply.payload.assign(4, 0);
                ZelSendFrame(m_pair[1], reply);
                // After the answer to the first call, three events with no call running.
                for (int e = 0; n == 1 && e < 3; ++e)
                {
                    ZelFrame event;
                    event.kind = kZelFrameEvent;
                    event.method = kCommRemoteEventTransferred;
                    event.payload = {static_cast<BYTE>(0x10 + e), 0x00, 0x00, 0x00};
                    ZelSendFrame(m_pair[1], event);
                }
            }
        });
    CComPtr<ICommZel> comm;
    ASSERT_EQ(CommZelCreateProxy(m_pair[0], u"SIM", &comm, 5000), S_OK);
    std::atomic<bool> returned{false};
    auto* sink = new ProgressSink;
    sink->m_returned = &returned;
    CComPtr<INotifyZel> held(sink);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(comm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return sink->m_steps.load() == 3; }, 120000));
    EXPECT_EQ(sink->m_last.load(), 0x12);
    EXPECT_EQ(comm->SendPoll(Station(::getpid())), S_OK);
    EXPECT_EQ(sink->m_steps.load(), 3);
    point->Unadvise(cookie);
}

// The host program's registration switches: "RegServer" enters it as the host's local
// server, "UnregServer" removes the entry; either with "-", "--" or "/", in any case.
TEST(HostProgram, RegistersAndUnregistersItself)
{
    const auto run = [](const char* argument)
    {
        const std::string command = std::string(ZEL_HOST) + " " + argument;
        return std::system(command.c_str());
    };
    std::string path;
    ASSERT_EQ(run("-RegServer"), 0);
    ASSERT_EQ(ZelGetLocalServerPath(CLSID_CommZelHost, &path), S_OK);
    EXPECT_EQ(std::filesystem::canonical(path), std::filesystem::canonical(ZEL_HOST));
    EXPECT_EQ(run("/UNREGSERVER"), 0);
    EXPECT_EQ(ZelGetLocalServerPath(CLSID_CommZelHost, &path), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(run("--regserver"), 0);
    EXPECT_EQ(ZelGetLocalServerPath(CLSID_CommZelHost, &path), S_OK);
    EXPECT_EQ(run("-unregserver"), 0);
    EXPECT_EQ(ZelGetLocalServerPath(CLSID_CommZelHost, &path), REGDB_E_CLASSNOTREG);
}

// A socket path the host cannot listen at (one past the address's 107 bytes) ends it with the
// reason on its standard error, where the client that started it points the user.
TEST(HostProgram, ASocketItCannotServeAtIsSaidOnItsStandardError)
{
    const std::string socket = "/tmp/" + std::string(103, 's');
    ASSERT_EQ(socket.size(), 108u);
    const std::string command = std::string(ZEL_HOST) + " --socket " + socket + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    char chunk[256];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;)
        said.append(chunk, n);
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(said.find("Linkeighthost: cannot serve at " + socket + ": The socket path " + socket +
                        " is 108 bytes long, 1 more than the system allows (107)."),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(socket + ".lock"));
}

class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ZelClassRegistration entry{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID,
                                         COMMZELHOST_REMOTE_PROGID_INDEPENDENT, "Zelkor L8 Communications Host Class",
                                         nullptr};
        ASSERT_EQ(ZelRegisterLocalServer(entry, ZEL_SIM_HOST), S_OK);
        m_socket = (m_dir / "host.sock").string();
    }
    void TearDown() override
    {
        // Every test leaves a host that ends by itself once idle.
        EXPECT_TRUE(WaitUntil([&] { return HostGone(); }, 120000));
    }

    bool HostGone() const
    {
        const int fd = ZelConnectUnixSocket(m_socket);
        if (fd < 0)
            return true;
        ::close(fd);
        return false;
    }

    HRESULT Connect(const char16_t* name, ICommZel** pp) { return CommZelConnectHost(name, m_socket, pp); }

    // Runs `body` in a child process and returns what it wrote (one status per line).
    std::vector<LONG> InChild(const std::function<std::vector<LONG>()>& body)
    {
        int pipeFd[2];
        EXPECT_EQ(::pipe(pipeFd), 0);
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(pipeFd[0]);
            const std::vector<LONG> results = body();
            [[maybe_unused]] ssize_t n = ::write(pipeFd[1], results.data(), results.size() * sizeof(LONG));
            ::_exit(0);
        }
        ::close(pipeFd[1]);
        std::vector<LONG> results;
        LONG value = 0;
        while (::read(pipeFd[0], &value, sizeof value) == sizeof value)
            results.push_back(value);
        ::close(pipeFd[0]);
        ::waitpid(child, nullptr, 0);
        return results;
    }

    zeltest::TempDir m_dir{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv m_idle{"ZEL_HOST_IDLE_MS", "200"};
    std::string m_socket;
    const LONG m_pid = static_cast<LONG>(::getpid());
};

TEST_F(Host, TheProxyEnumeratesItsOneConnectionPoint)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    ExpectTheOneConnectionPoint(comm, INotifyZel::iid);
}

TEST_F(Host, StartsOnDemandServesDownloadAndUploadWithProgressAndEndsWhenIdle)
{
    ASSERT_TRUE(HostGone());
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    EXPECT_FALSE(HostGone());

    std::atomic<bool> returned{false};
    auto* sink = new ProgressSink;
    sink->m_returned = &returned;
    CComPtr<INotifyZel> held(sink);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(comm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

    const auto block = Bytes(900);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    ASSERT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 900),
              S_OK);
    returned = true;
    EXPECT_EQ(sink->m_total.load(), 900);
    EXPECT_EQ(sink->m_last.load(), 900);
    EXPECT_GE(sink->m_steps.load(), 3);
    EXPECT_TRUE(sink->m_whileWaiting.load()) << "progress arrived while the call waited";

    BYTE* uploaded = nullptr;
    int count = 0;
    ASSERT_EQ(
        comm->UploadBlock(Station(0), eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
        S_OK);
    EXPECT_EQ(std::vector<BYTE>(uploaded, uploaded + count), block);
    CoTaskMemFree(uploaded);

    // Variables cross with their data both ways.
    DWORD value = 0xA1B2C3D4;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_REAL;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_nByteOffset = 40;
    item.m_nNumberOfAddr = 1;
    item.m_nDataLength = 4;
    item.m_pData = reinterpret_cast<BYTE*>(&value);
    ASSERT_EQ(comm->DataWrite(Station(0), &item, 1), S_OK);
    EXPECT_EQ(item.m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_DWORD);
    sCOMMZel_MEM_STRUCT read = item;
    read.m_pData = nullptr;
    read.m_nDataLength = 0;
    ASSERT_EQ(comm->DataRead(Station(0), &read, 1), S_OK);
    ASSERT_EQ(read.m_nDataLength, 4);
    EXPECT_EQ(std::memcmp(read.m_pData, &value, 4), 0);
    CoTaskMemFree(read.m_pData);

    point->Unadvise(cookie);
    point.Release();
    container.Release();
    comm.Release();
}

TEST_F(Host, ForcesClockStatusAndTimeStampsCrossToo)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    const auto dest = Station(0);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    // The status mode starts with a connection of the destination: the same answer.
    const HRESULT connect = comm->ConnectAddress(dest);
    EXPECT_EQ(comm->StatusOn(dest), connect);

    BYTE on = 1;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BOOL;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_Q;
    item.m_sAddress.m_nBitOffset = 3;
    item.m_nNumberOfAddr = 1;
    item.m_nDataLength = 1;
    item.m_pData = &on;
    EXPECT_EQ(comm->Force(dest, &item, 1), S_OK);
    EXPECT_EQ(comm->UnForceAll(dest), S_OK);

    sCOMMZel_SYSTEMTIME set{2026, 12, 4, 17, 10, 30, 5, 0};
    ASSERT_EQ(comm->SetClockData(dest, &set), S_OK);
    sCOMMZel_SYSTEMTIME read{};
    ASSERT_EQ(comm->GetClockData(dest, &read), S_OK);
    EXPECT_EQ(read.wYear % 100, 26);
    EXPECT_EQ(read.wMinute, 30);

    const auto block = Bytes(60);
    ASSERT_EQ(comm->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 60), S_OK);
    sCOMMZel_SYSTEMTIME created{}, modified{};
    EXPECT_EQ(
        comm->GetBlockTimeStamps(dest, eCOMMZel_BLOCK_TYPE_DB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &created, &modified),
        S_OK);
    LONG authorized = -1;
    EXPECT_EQ(comm->IsAuthorized(dest, &authorized), S_OK);
    EXPECT_NE(authorized, -1);
}

TEST_F(Host, ControllerInformationOutputTableAndClearingCross)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    const auto dest = Station(0);
    WCHAR* type = nullptr;
    WCHAR* version = nullptr;
    ASSERT_EQ(comm->GetActualDevice(dest, &type, &version), S_OK);
    EXPECT_NE(type, nullptr);
    EXPECT_NE(version, nullptr);
    CoTaskMemFree(type);
    CoTaskMemFree(version);

    ASSERT_EQ(comm->SetOpMode(dest, eCOMMZel_OPMODE_RUN), S_OK);
    sCOMMZel_DEVICE_ERROR_INFORMATION errors{-1, -1, -1, -1, -1};
    ASSERT_EQ(comm->GetDeviceErrorInfo(dest, &errors), S_OK);
    EXPECT_EQ(errors.nOperatingMode, eCOMMZel_OPMODE_RUN);
    EXPECT_EQ(errors.nFatalError, 0);
    sCOMMZel_RME_INFORMATION rme{-1, 1, 1, 1, 1};
    ASSERT_EQ(comm->GetRMEInformation(dest, &rme), S_OK);
    EXPECT_EQ(rme.bFeatureDisabled, 0);
    EXPECT_EQ(comm->GetDeviceErrorInfo(dest, nullptr), E_POINTER);
    sCOMMZel_PLC_SCAN_TIMES times{1, 1, 1};
    ASSERT_EQ(comm->GetScanTimes(dest, &times), S_OK);
    EXPECT_EQ(times.wLast, 0);
    sCOMMZel_L3_INFO* port = nullptr;
    ASSERT_EQ(comm->GetL3Info(dest, &port), S_OK);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->nProtocolStatus, 0);
    CoTaskMemFree(port);

    // The rack and the module records cross the socket whole.
    sCOMMZel_DEVICE_INFORMATION* device = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* modules = nullptr;
    int slots = 0;
    ASSERT_EQ(comm->GetDeviceInformation(dest, &device, &modules, &slots), S_OK);
    ASSERT_EQ(slots, 8);
    EXPECT_EQ(device->nOperatingMode, eCOMMZel_OPMODE_RUN);
    EXPECT_EQ(modules[0].eModuleType, eCOMMZel_MODULE_IS_CPU);
    EXPECT_EQ(modules[0].nModulePosition, -1);
    EXPECT_EQ(modules[7].nModulePosition, 6);
    CoTaskMemFree(device);
    CoTaskMemFree(modules);
    EXPECT_EQ(comm->GetDeviceInformation(dest, &device, nullptr, &slots), E_POINTER);
    sCOMMZel_DP_MODULE_INFO* dp = nullptr;
    ASSERT_EQ(comm->GetDPModuleInfo(dest, 200, &dp), S_OK);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->header.nErrorStatus, 0);
    CoTaskMemFree(dp);
    dp = nullptr;
    EXPECT_EQ(comm->GetDPModuleInfo(dest, -1, &dp), E_INVALIDARG);
    EXPECT_EQ(dp, nullptr);
    sCOMMZel_ETHERNET_MODULE_INFO* ethernet = nullptr;
    ASSERT_EQ(comm->GetEthernetModuleInfo(dest, 200, &ethernet), S_OK);
    ASSERT_NE(ethernet, nullptr);
    EXPECT_EQ(ethernet->nChannelType[0], 0);
    CoTaskMemFree(ethernet);

    // The upload/download services through their own interface.
    CComPtr<ICommZelUDM> udm;
    ASSERT_EQ(comm->QueryInterface(ICommZelUDM::iid, reinterpret_cast<void**>(&udm)), S_OK);
    LONG mustRead = 0, firstGeneration = 7;
    ASSERT_EQ(udm->MustReadForceInfo(dest, &mustRead, &firstGeneration), S_OK);
    EXPECT_EQ(mustRead, 1);
    EXPECT_EQ(firstGeneration, 7);
    sCOMMZel_UDM_INFORMATION udmInfo{};
    EXPECT_FALSE(SUCCEEDED(udm->GetUDMInformation(dest, eCOMMZel_BLOCK_TYPE_DB, 9, &udmInfo)));
    EXPECT_EQ(udmInfo.nOperatingMode, eCOMMZel_OPMODE_RUN); // filled before the block was asked for
    EXPECT_EQ(udm->GetUDMInformation(dest, eCOMMZel_BLOCK_TYPE_DB, 1, nullptr), E_POINTER);

    // Without a feature record the 16-byte table is read.
    BYTE* table = nullptr;
    int elements = 0, size = 0;
    BYTE freeze = 9;
    ASSERT_EQ(comm->ReadOutputTable(dest, &table, &elements, &freeze, &size), S_OK);
    EXPECT_EQ(elements, 16);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(freeze, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::vector<BYTE>(table, table + elements), std::vector<BYTE>(16, 0));
    CoTaskMemFree(table);

    // Changes need the caller's semaphore entry, checked against its own process.
    BYTE outputs[16] = {};
    EXPECT_EQ(comm->WriteOutputTable(dest, outputs, 16), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    EXPECT_EQ(comm->ClearBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 1), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    const auto block = Bytes(60);
    ASSERT_EQ(comm->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 60), S_OK);
    EXPECT_EQ(comm->ClearBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 1), S_OK);
    BYTE* gone = nullptr;
    int count = 0;
    EXPECT_EQ(comm->UploadBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &gone, &count),
              eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    CoTaskMemFree(gone);
    // Writing the table needs the controller's size, which only a feature record knows.
    EXPECT_EQ(comm->WriteOutputTable(dest, outputs, 16), E_NOINTERFACE);
    EXPECT_EQ(comm->AreIMsAdjacent(dest), E_NOINTERFACE);
    ASSERT_EQ(comm->UnlockSemaphore(m_pid), S_OK);

    // The station list: a search, then the cached list, then none once cleared.
    sCOMMZel_DEVICE_LIFE_LIST* stations = nullptr;
    int stationCount = 0;
    ASSERT_EQ(comm->GetDeviceIdentities(0, 1, &stations, &stationCount), S_OK);
    ASSERT_EQ(stationCount, 1);
    EXPECT_EQ(stations[0].m_nDeviceAddr, 2);
    EXPECT_EQ(stations[0].m_hrResult, S_OK);
    CoTaskMemFree(stations);
    stations = nullptr;
    ASSERT_EQ(comm->GetDeviceIdentities(0, 0, &stations, &stationCount), S_OK);
    EXPECT_EQ(stationCount, 1);
    CoTaskMemFree(stations);
    stations = nullptr;
    EXPECT_EQ(comm->ClearDeviceIdentitiesCache(), S_OK);
    EXPECT_EQ(comm->GetDeviceIdentities(0, 0, &stations, &stationCount), S_OK);
    EXPECT_EQ(stations, nullptr);
}

TEST_F(Host, TwoProcessesShareOneServerWhateverTheCaseOfTheName)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    const auto block = Bytes(30);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    ASSERT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 30),
              S_OK);
    const LONG parent = m_pid;
    const auto results = InChild(
        [&]
        {
            std::vector<LONG> out;
            CComPtr<ICommZel> other;
            out.push_back(CommZelConnectHost(u"sim", m_socket, &other));
            if (other == nullptr)
                return out;
            const LONG self = static_cast<LONG>(::getpid());
            auto data = Bytes(30);
            out.push_back(other->LockSemaphore(self));
            out.push_back(other->DownloadBlock(Station(self), eCOMMZel_BLOCK_TYPE_DB, 1, data.data(), 30));
            out.push_back(other->DownloadBlock(Station(self), eCOMMZel_BLOCK_TYPE_DB, 1, data.data(), 30));
            // Another process's id is not this client's to use.
            out.push_back(other->LockSemaphore(parent));
            out.push_back(other->UnlockSemaphore(parent));
            out.push_back(other->DownloadBlock(Station(parent), eCOMMZel_BLOCK_TYPE_DB, 1, data.data(), 30));
            // Reading needs no semaphore.
            LONG mode = -1;
            out.push_back(other->GetOpMode(Station(self), &mode));
            return out;
        });
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    EXPECT_EQ(results[2], eCOMMZel_ERROR_SEMAPHORE_LOCKED);
    EXPECT_EQ(results[3], eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    EXPECT_EQ(results[4], E_ACCESSDENIED);
    EXPECT_EQ(results[5], E_ACCESSDENIED);
    EXPECT_EQ(results[6], E_ACCESSDENIED);
    EXPECT_EQ(results[7], S_OK);
    // The first client still holds its station.
    EXPECT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 30),
              S_OK);
}

TEST_F(Host, AClientKilledInTheMiddleOfACallFreesItsSemaphore)
{
    zeltest::ScopedEnv slow("ZEL_SIM_DELAY_MS", "40");
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(started[0]);
        CComPtr<ICommZel> comm;
        if (FAILED(CommZelConnectHost(u"SIM", m_socket, &comm)))
            ::_exit(1);
        const LONG self = static_cast<LONG>(::getpid());
        comm->LockSemaphore(self);
        auto first = Bytes(10);
        comm->DownloadBlock(Station(self), eCOMMZel_BLOCK_TYPE_DB, 1, first.data(), 10);
        const char go = 1;
        [[maybe_unused]] ssize_t n = ::write(started[1], &go, 1);
        auto data = Bytes(2000);
        comm->DownloadBlock(Station(self), eCOMMZel_BLOCK_TYPE_DB, 1, data.data(), 2000);
        ::_exit(0);
    }
    ::close(started[1]);
    char go = 0;
    ASSERT_EQ(::read(started[0], &go, 1), 1);
    ::close(started[0]);
    // Time for the child's download to be under way when it is killed; on a busy machine the kill
    // may come before the download, and what is checked (the next client's reservation) holds
    // either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    const auto block = Bytes(10);
    EXPECT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 10),
              S_OK);
}

// A process with two connections (one per status thread) that closes one of them keeps what
// it holds through the other: its reservation of the controller stays until its last
// connection goes.
TEST_F(Host, AConnectionThatClosesLeavesWhatTheProcessHoldsThroughAnother)
{
    CComPtr<ICommZel> first;
    ASSERT_EQ(Connect(u"SIM", &first), S_OK);
    CComPtr<ICommZel> second;
    ASSERT_EQ(Connect(u"SIM", &second), S_OK);
    ASSERT_EQ(first->LockSemaphore(m_pid), S_OK);
    const auto block = Bytes(10);
    ASSERT_EQ(first->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 10),
              S_OK);
    second.Release();
    // The host takes the second connection's end a moment later: the first keeps its
    // reservation all the while.
    for (int i = 0; i < 30; ++i)
    {
        ASSERT_EQ(first->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 10),
                  S_OK)
            << "the reservation went with another connection of the process (round " << i << ")";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(first->UnlockSemaphore(m_pid), S_OK);
    EXPECT_EQ(first->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 10),
              eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
}

TEST_F(Host, AHostThatEndsDuringACallGivesDisconnectedAndANewOneStarts)
{
    zeltest::ScopedEnv slow("ZEL_SIM_DELAY_MS", "30");
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    const int probe = ZelConnectUnixSocket(m_socket);
    ASSERT_GE(probe, 0);
    const pid_t host = ZelPeerProcessId(probe);
    ::close(probe);
    ASSERT_GT(host, 0);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    HRESULT during = S_OK;
    std::thread call(
        [&]
        {
            auto data = Bytes(3000);
            during = comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, data.data(), 3000);
        });
    // Time for the download to be on its way to the host when the host is killed; a call that
    // comes after the kill finds it gone all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ::kill(host, SIGKILL);
    call.join();
    EXPECT_EQ(during, RPC_E_DISCONNECTED);
    EXPECT_EQ(comm->SendPoll(Station(m_pid)), RPC_E_DISCONNECTED);
    comm.Release();
    // The next client starts a new host on the same socket.
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    LONG mode = -1;
    EXPECT_EQ(comm->GetOpMode(Station(m_pid), &mode), S_OK);
}

TEST_F(Host, WithoutARegisteredProgramNothingStarts)
{
    // A class without a local server entry (the tests of this program share one registry,
    // so the host's own entry stays).
    constexpr CLSID unregistered = ZelGuidLiteral("{3B0F1C52-9A7E-4D61-8E25-6C14A0B7F9D3}");
    int fd = -1;
    EXPECT_EQ(ZelConnectLocalServer(unregistered, m_socket, 200, &fd), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(fd, -1);
    EXPECT_TRUE(HostGone());
}

} // namespace

// The calls that the project model makes besides the services: the edge table, the pointer
// records of the system-block pages and the server objects.
TEST_F(Host, EdgeTablePointerRecordsAndServerObjectsCrossTheSocket)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    BYTE* table = nullptr;
    int size = -1;
    EXPECT_EQ(comm->GetEdgeTable(Station(m_pid), 2, &table, &size), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    EXPECT_EQ(comm->GetEdgeTable(Station(m_pid), 2, &table, &size), eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(comm->GetEdgeTable(Station(m_pid), 1, nullptr, &size), E_POINTER);

    sCOMMZel_ADDRESS_STRUCT address{0, eCOMMZel_OPERAND_SIZE_WORD, eCOMMZel_V_MEM_ONLY, 100};
    BYTE* pointer = nullptr;
    ASSERT_EQ(comm->BuildAnyPointerFromAddrStruct(&address, 1, &pointer, &size), S_OK);
    ASSERT_EQ(size, kCommAnyPointerSize);
    sCOMMZel_ADDRESS_STRUCT back{};
    ASSERT_EQ(comm->DecodeAnyPointerFromAddrStruct(pointer, size, &back), S_OK);
    EXPECT_EQ(back.memoryArea, static_cast<DWORD>(eCOMMZel_V_MEM_ONLY));
    EXPECT_EQ(back.size, eCOMMZel_OPERAND_SIZE_WORD);
    EXPECT_EQ(back.offset, 100u);
    // A record shorter than a pointer is refused there as here, and the output stays.
    sCOMMZel_ADDRESS_STRUCT untouched{7, 7, 7, 7};
    EXPECT_EQ(comm->DecodeAnyPointerFromAddrStruct(pointer, kCommAnyPointerSize - 1, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched.offset, 7u);
    CoTaskMemFree(pointer);

    // The protocol server stays in the host; no feature server is registered here.
    CComPtr<IUnknown> object;
    EXPECT_EQ(comm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    EXPECT_EQ(comm->GetServerObject(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
}

// The rest of the interface crosses too: directories, the event log, force information,
// any pointers, the connection list and the access point answer through the host as they
// do in process.
TEST_F(Host, DirectoriesEventLogForcesPointersConnectionsAndAccessPointCross)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    const auto block = Bytes(300);
    ASSERT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 300),
              S_OK);

    sCOMMZel_DIR2_DATA* entries = nullptr;
    int count = -1;
    ASSERT_EQ(comm->Directory2(Station(m_pid), eCOMMZel_BLOCK_TYPE_SDB, &entries, &count), S_OK);
    ASSERT_GT(count, 0);
    ASSERT_NE(entries, nullptr);
    bool listed = false;
    for (int i = 0; i < count; ++i)
        listed = listed || entries[i].m_nBlockNumber == 1;
    EXPECT_TRUE(listed);
    CoTaskMemFree(entries);
    sCOMMZel_DIR3_DATA entry{};
    ASSERT_EQ(comm->Directory3(Station(m_pid), eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &entry), S_OK);
    EXPECT_GT(entry.m_lBlockLength, 0);

    sCOMMZel_EVENT_LOG* logs = nullptr;
    count = -1;
    EXPECT_EQ(comm->GetEventLog(Station(m_pid), &logs, &count), S_OK);
    EXPECT_GE(count, 0);
    CoTaskMemFree(logs);

    sCOMMZel_FORCE_LOCATIONS* inputs = nullptr;
    sCOMMZel_FORCE_LOCATIONS* outputs = nullptr;
    sCOMMZel_MEM_STRUCT* memory = nullptr;
    int nIn = -1, nOut = -1, nMemory = -1;
    EXPECT_EQ(comm->GatherForceInfo(Station(m_pid), &inputs, &nIn, &outputs, &nOut, &memory, &nMemory), S_OK);
    EXPECT_NE(inputs, nullptr);
    EXPECT_NE(outputs, nullptr);
    EXPECT_GE(nMemory, 0);
    for (int i = 0; memory != nullptr && i < nMemory; ++i)
        CoTaskMemFree(memory[i].m_pData);
    CoTaskMemFree(inputs);
    CoTaskMemFree(outputs);
    CoTaskMemFree(memory);

    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_nByteOffset = 100;
    item.m_nNumberOfAddr = 1;
    BYTE* pointer = nullptr;
    int size = 0;
    ASSERT_EQ(comm->BuildAnyPointer(&item, &pointer, &size), S_OK);
    ASSERT_NE(pointer, nullptr);
    sCOMMZel_MEM_STRUCT back{};
    EXPECT_EQ(comm->DecodeAnyPointer(pointer, size, &back), S_OK);
    EXPECT_EQ(back.m_sAddress.m_dwMemoryArea, static_cast<DWORD>(eCOMMZel_MEM_AREA_V));
    EXPECT_EQ(back.m_sAddress.m_nByteOffset, 100);
    CoTaskMemFree(pointer);

    sCOMMZel_CONNECTION_INFO* connections = nullptr;
    count = -1;
    EXPECT_EQ(comm->GetAllConnections(&connections, &count), S_OK);
    EXPECT_GE(count, 0);
    CoTaskMemFree(connections);

    sCOMMZel_AP_DATA record{};
    ASSERT_EQ(comm->GetAccessPointData(&record), S_OK);
    EXPECT_EQ(comm->SetAccessPoint(&record), S_OK);
    EXPECT_EQ(comm->SetAccessPointByName(u"SIM"), S_OK);

    // The abort handle is the client's own event; another process's is not handed out.
    LONG_PTR handle = 0;
    EXPECT_EQ(comm->GetAbortHandle(m_pid + 1, &handle), E_ACCESSDENIED);
    ASSERT_EQ(comm->GetAbortHandle(m_pid, &handle), S_OK);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(SetEvent(reinterpret_cast<HANDLE>(handle)));
    LONG mode = -1;
    EXPECT_EQ(comm->GetOpMode(Station(m_pid), &mode), S_OK);
    EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
}

// The AS-Interface master commands run in the client, each step a request through the host.
TEST_F(Host, AsInterfaceMasterCommandsThroughTheHost)
{
    zeltest::ScopedEnv asi("ZEL_SIM_ASI", "1,2,16,8");
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    CComPtr<ICommZelAsi> master;
    ASSERT_EQ(comm->QueryInterface(ICommZelAsi::iid, reinterpret_cast<void**>(&master)), S_OK);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    WCHAR* version = nullptr;
    ASSERT_EQ(master->GetASiMasterVersion(Station(m_pid), 1, 2, 16, 8, &version), S_OK);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::u16string(version), u"ASI-M 2.1");
    CoTaskMemFree(version);
    EXPECT_EQ(master->ChangeASiSlaveAddress(Station(m_pid), 1, 2, 16, 8, 4, 9), S_OK);
    sASI_EXT_TOTAL_CONFIG* config = nullptr;
    ASSERT_EQ(master->GetASiExtTotalConfiguration(Station(m_pid), 1, 2, 16, 8, &config), S_OK);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->byCommand, 57);
    CoTaskMemFree(config);
    LONG mode = -1;
    EXPECT_EQ(comm->GetOpMode(Station(m_pid), &mode), S_OK);
    EXPECT_EQ(mode, eCOMMZel_OPMODE_STOP);
    EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
}

// Program status through the host: the status threads' pair and the pair with its own port
// check the caller's semaphore, and the gathered block comes back whole.
TEST_F(Host, ExecutionStatusThroughTheHost)
{
    zeltest::ScopedEnv status("ZEL_SIM_EXE_STATUS", "150");
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    std::vector<BYTE> expected(150);
    std::iota(expected.begin(), expected.end(), static_cast<BYTE>(9));
    sCOMMZel_ES_DEF ranges[2] = {{0, 12}, {40, 3}};
    using Define = HRESULT (ICommZel::*)(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int);
    using Gather = HRESULT (ICommZel::*)(sCOMMZel_NETWORK_INFO, BYTE**, int*);
    const std::pair<Define, Gather> pairs[] = {
        {&ICommZel::ThreadDefineExeStatus, &ICommZel::ThreadGatherExeStatus},
        {&ICommZel::DefineExecutionStatus, &ICommZel::GatherExecutionStatus},
    };
    ICommZel* server = comm;
    for (const auto& [define, gather] : pairs)
    {
        BYTE* data = nullptr;
        int size = -1;
        EXPECT_EQ((server->*define)(Station(m_pid), ranges, 2), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
        EXPECT_EQ((server->*gather)(Station(m_pid), &data, &size), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ((server->*define)(Station(m_pid), nullptr, 2), E_POINTER);
        ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
        EXPECT_EQ((server->*define)(Station(m_pid), ranges, 2), S_OK);
        ASSERT_EQ((server->*gather)(Station(m_pid), &data, &size), S_OK);
        ASSERT_NE(data, nullptr);
        ASSERT_GE(size, 150);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data + size - 150));
        CoTaskMemFree(data);
        EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
    }
}

// Cartridge, scans, ports, the daylight-saving rule, the baud-rate check and the single read
// answer through the host as in process.
TEST_F(Host, CartridgeScansPortsClockRuleAndSingleReadCross)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    const auto dest = Station(m_pid);
    EXPECT_EQ(comm->ProgramMC(dest, sCOMMZel_PROGRAM_MC_DATA{1, 1, 0, 1}), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    EXPECT_EQ(comm->ProgramMC(dest, sCOMMZel_PROGRAM_MC_DATA{1, 1, 0, 1}), S_OK);

    EXPECT_EQ(comm->ExecuteScans(dest, 3), S_OK);
    EXPECT_EQ(comm->ExecuteScans(dest, 0), eCOMMZel_ERROR_SCAN_COUNT);
    EXPECT_EQ(comm->ResetScanTimes(dest), S_OK);
    int current = -1, ports = -1;
    ASSERT_EQ(comm->GetPortInfo(dest, &current, &ports), S_OK);
    // The simulated controller is reached at its first port.
    EXPECT_EQ(current, 0);
    EXPECT_EQ(ports, 2);
    EXPECT_EQ(comm->GetPortInfo(dest, nullptr, &ports), E_POINTER);

    sCOMMZel_DST_STATUS rule{};
    rule.m_sCurrentTime = {2026, 3, 0, 28, 23, 59, 30, 0};
    rule.m_eSelection = 255;
    rule.m_nDeltaHour = 1;
    rule.m_nDeltaMinute = 30;
    rule.m_sConvertFromTime = {0, 3, 0, 29, 2, 0, 0, 0};
    rule.m_sConvertToTime = {0, 10, 0, 25, 3, 0, 0, 0};
    ASSERT_EQ(comm->SetDSTStatus(dest, &rule), S_OK);
    sCOMMZel_DST_STATUS back{};
    ASSERT_EQ(comm->GetDSTStatus(dest, &back), S_OK);
    EXPECT_EQ(back.m_eSelection, 255);
    EXPECT_EQ(back.m_nDeltaMinute, 30);
    EXPECT_EQ(back.m_sConvertToTime.wMonth, 10);

    LONG valid = -1;
    EXPECT_EQ(comm->ValidateBaudRate(eCOMMZel_BAUDRATE_187_5K, &valid), S_OK);
    EXPECT_EQ(valid, 1);

    WORD value = 0x4321;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_nByteOffset = 20;
    item.m_nNumberOfAddr = 1;
    item.m_nDataLength = 2;
    item.m_pData = reinterpret_cast<BYTE*>(&value);
    ASSERT_EQ(comm->DataWrite(dest, &item, 1), S_OK);
    sCOMMZel_MEM_STRUCT read = item;
    read.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_INT;
    read.m_pData = nullptr;
    read.m_nDataLength = 0;
    int elements = -1, bytes = -1;
    ASSERT_EQ(comm->SingleTransmitRead(dest, &read, 1, &elements, &bytes), S_OK);
    EXPECT_EQ(read.m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_WORD);
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(bytes, 2);
    ASSERT_EQ(read.m_nDataLength, 2);
    EXPECT_EQ(std::memcmp(read.m_pData, &value, 2), 0);
    CoTaskMemFree(read.m_pData);
    EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
}

// The threads of the client: advised through the host, they receive the transfer progress that
// the host sends back, posted once per registration.
class ClientThreads
{
public:
    void Add(LONG_PTR to, WPARAM kind, LPARAM bytes)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_seen.push_back({to, static_cast<LONG_PTR>(kind), static_cast<LONG_PTR>(bytes)});
    }
    std::vector<std::array<LONG_PTR, 3>> Seen()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_seen;
    }
    static constexpr DWORD kFirst = 0x5001;
    static constexpr DWORD kSecond = 0x5002;

private:
    std::mutex m_lock;
    std::vector<std::array<LONG_PTR, 3>> m_seen;
};

TEST_F(Host, AdvisedThreadsReceiveProgressThroughTheHost)
{
    ClientThreads threads;
    for (DWORD id : {ClientThreads::kFirst, ClientThreads::kSecond})
        ZelRegisterThreadQueue(id,
                               [&threads, id](UINT message, WPARAM w, LPARAM l)
                               {
                                   if (message == COMMZEL_WM_PROGRESS)
                                       threads.Add(id, w, l);
                               });
    {
        CComPtr<ICommZel> comm;
        ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
        EXPECT_EQ(comm->Advise(0), E_INVALIDARG);
        EXPECT_EQ(comm->Unadvise(0), E_FAIL);
        EXPECT_EQ(comm->Unadvise(ClientThreads::kFirst), S_OK);
        ASSERT_EQ(comm->Advise(ClientThreads::kFirst), S_OK);
        ASSERT_EQ(comm->Advise(ClientThreads::kSecond), S_OK);
        ASSERT_EQ(comm->Advise(ClientThreads::kFirst), S_OK);
        ASSERT_EQ(comm->Unadvise(ClientThreads::kFirst), S_OK);
        const auto block = Bytes(400);
        ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
        ASSERT_EQ(comm->DownloadBlock(Station(m_pid), eCOMMZel_BLOCK_TYPE_DB, 1, const_cast<BYTE*>(block.data()), 400),
                  S_OK);
        const auto seen = threads.Seen();
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen[0], (std::array<LONG_PTR, 3>{ClientThreads::kSecond, 5, 400}));
        EXPECT_EQ(seen[1], (std::array<LONG_PTR, 3>{ClientThreads::kFirst, 5, 400}));
        EXPECT_EQ(seen.back(), (std::array<LONG_PTR, 3>{ClientThreads::kFirst, 6, 400}));
        EXPECT_EQ(seen.size() % 2, 0u);
        EXPECT_EQ(comm->UnlockSemaphore(m_pid), S_OK);
    }
    ZelRevokeThreadQueue(ClientThreads::kFirst);
    ZelRevokeThreadQueue(ClientThreads::kSecond);
}

// The IP address browser runs in the host; what its user chose comes back as a destination.
TEST_F(Host, IPAddressBrowserThroughTheHost)
{
    zeltest::ScopedEnv choice("ZEL_SIM_IP_CHOICE", "0x0A00A8C0,10.00,03.01");
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    EXPECT_EQ(comm->ShowIPAddressBrowser(nullptr, 1033, 0, 1), E_POINTER);
    sCOMMZel_NETWORK_INFO dest = Station(m_pid, 5);
    ASSERT_EQ(comm->ShowIPAddressBrowser(&dest, 1033, 0, 1), S_OK);
    EXPECT_EQ(dest.m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_EQ(dest.m_nPROFIBUSAddress, 2);
    EXPECT_EQ(dest.m_lProcessID, 0);
    EXPECT_EQ(static_cast<DWORD>(dest.m_sTCPIPInfo.m_lIPAddress), 0x0A00A8C0u);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_byLocTSAP[0], 0x10);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_byRemTSAP[0], 0x03);
    EXPECT_EQ(dest.m_sTCPIPInfo.m_byRemTSAP[1], 0x01);
}

TEST_F(Host, ErrorTextsAndTheDefaultLocaleThroughTheHost)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    WCHAR* text = nullptr;
    ASSERT_EQ(comm->GetErrorString(1033, eCOMMZel_ERROR_TIMEOUT, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"The controller did not answer in time.");
    CoTaskMemFree(text);
    EXPECT_EQ(comm->GetErrorString(1033, eCOMMZel_ERROR_TIMEOUT, nullptr), E_POINTER);
    EXPECT_EQ(comm->SetDefaultLocale(1033), S_OK);
    EXPECT_EQ(comm->SetDefaultLocale(2052), eCOMMZel_ERROR_LOCALE_NOT_SET);
}

namespace
{

TEST_F(Host, ModemInterfacesCrossAndKeepTheirCallersApart)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    CComPtr<ICommZelModem> modem;
    ASSERT_EQ(comm->QueryInterface(ICommZelModem::iid, reinterpret_cast<void**>(&modem)), S_OK);
    CComPtr<ICommZelSilentModem> silent;
    ASSERT_EQ(comm->QueryInterface(ICommZelSilentModem::iid, reinterpret_cast<void**>(&silent)), S_OK);

    LONG configured = 7, connected = 7;
    EXPECT_EQ(modem->IsConfigured(&configured), S_OK);
    EXPECT_EQ(modem->IsConnected(&connected), S_OK);
    EXPECT_EQ(configured, 0);
    EXPECT_EQ(connected, 0);
    WCHAR* name = nullptr;
    BYTE config[2] = {1, 2};
    struct Case
    {
        const char* what;
        HRESULT got;
        HRESULT want;
    };
    const Case cases[] = {
        {"Connect", modem->Connect(1033, 0), eCOMMZel_ERROR_NO_MODEM_SELECTED},
        {"Disconnect", modem->Disconnect(1033, 0), eCOMMZel_ERROR_NO_MODEM_CONNECT},
        {"ConnectByName", silent->ConnectByName(1033, u"Pump"), eCOMMZel_ERROR_NO_MODEM_SELECTED},
        {"GetCurrConnectionName", silent->GetCurrConnectionName(&name), eCOMMZel_ERROR_NOT_CONNECTED},
        // The host knows its callers: nobody programs, debounces or steers for another.
        {"ProgramRemote(other)", modem->ProgramRemote(0, 1, 0, nullptr, 2, config, 0, nullptr, m_pid + 1),
         E_ACCESSDENIED},
        {"ProgramRemote(own)", modem->ProgramRemote(0, 1, 0, nullptr, 2, config, 0, nullptr, m_pid),
         eCOMMZel_ERROR_SEMAPHORE_NOT_SET},
        {"DeBounce(other)", comm->DeBounce(500, m_pid + 1), E_ACCESSDENIED},
        {"SetHostThreadID", comm->SetHostThreadID(1), E_ACCESSDENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(name, nullptr);
}

} // namespace

namespace
{

// A client whose settings differ from the running host's (the serial port of the simulator
// started again) gets a host with its own settings, though the first host still waits for
// clients after its last one left; the first host then ends by itself. Each client reaches
// its own port, and a client with the first settings again reaches the first host's port.
TEST_F(Host, AClientWithOtherSettingsGetsAHostWithItsOwn)
{
    const std::filesystem::path runtime = m_dir / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    zeltest::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.string());
    zeltest::ScopedEnv linger("ZEL_HOST_IDLE_MS", "10000");
    const auto socketOf = [](const std::string& port)
    {
        zeltest::ScopedEnv serial("ZEL_SERIAL_PORT_1", port);
        std::string path;
        EXPECT_EQ(CommZelHostSocketPath(&path), S_OK);
        return path;
    };
    const auto answers = [](const std::string& socket)
    {
        const int fd = ZelConnectUnixSocket(socket);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    // The port the host of a client with these settings reaches.
    const auto reached = [&](const std::string& port)
    {
        zeltest::ScopedEnv serial("ZEL_SERIAL_PORT_1", port);
        CComPtr<ICommZel> comm;
        EXPECT_EQ(CommZelConnectHost(u"SIM", std::string(), &comm), S_OK);
        if (comm == nullptr)
            return std::string();
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_nNumberOfAddr = static_cast<int>(port.size());
        EXPECT_EQ(comm->DataRead(Station(m_pid), &item, 1), S_OK);
        std::string path(reinterpret_cast<const char*>(item.m_pData), static_cast<size_t>(item.m_nDataLength));
        CoTaskMemFree(item.m_pData);
        return path;
    };
    const std::string first = "/dev/pts/first", second = "/dev/pts/second";
    EXPECT_EQ(reached(first), first);
    EXPECT_TRUE(answers(socketOf(first))) << "the first host waits for clients after its last one left";
    EXPECT_EQ(reached(second), second);
    EXPECT_EQ(reached(first), first);
    // Both hosts end by themselves once they have no clients.
    EXPECT_TRUE(WaitUntil([&] { return !answers(socketOf(first)) && !answers(socketOf(second)); }, 120000));
}

TEST_F(Host, AskedToEndTheHostLetsItsClientsGo)
{
    CComPtr<ICommZel> comm;
    ASSERT_EQ(Connect(u"SIM", &comm), S_OK);
    ASSERT_EQ(comm->LockSemaphore(m_pid), S_OK);
    const int probe = ZelConnectUnixSocket(m_socket);
    ASSERT_GE(probe, 0);
    const pid_t host = ZelPeerProcessId(probe);
    ::close(probe);
    ASSERT_GT(host, 0);
    // With a client still connected, the host ends all the same and stops listening.
    ASSERT_EQ(::kill(host, SIGTERM), 0);
    EXPECT_TRUE(WaitUntil([&] { return HostGone(); }, 120000));
    // An orderly end: the socket is taken away, not left behind as by a killed host.
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(m_socket); }, 120000));
    EXPECT_EQ(comm->SendPoll(Station(m_pid)), RPC_E_DISCONNECTED);
}

} // namespace
