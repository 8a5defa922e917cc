// The connection server's program-status, scan, clock-rule, cartridge and port services, over
// the protocol server and the simulated controller, with and without a feature record.
#include <testing/CommZelFixture.h>

#include <testing/FakeDeviceFeatures.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{

// A feature server with one record for whatever controller is asked about.
class ServicesFeatureServer final : public ZelComObject<ServicesFeatureServer, IDeviceZelFeatureServer>
{
public:
    HRESULT AddFromBuffer(LONG, BYTE*, LONG* index) override
    {
        *index = 0;
        return S_OK;
    }
    HRESULT GetAtFromString(LPCOLESTR, LPCOLESTR, IDeviceZelFeatures** features) override
    {
        return m_record->QueryInterface(IDeviceZelFeatures::iid, reinterpret_cast<void**>(features));
    }
    HRESULT DeSerializeToBuffer(LPCOLESTR, LPCOLESTR, LONG*, BYTE**) override { return E_NOTIMPL; }
    HRESULT SerializeFeaturesOnClose() override { return S_OK; }
    HRESULT GetAllTypesAndVersions(BOOL, LONG, LONG*, sDEVICEZel_TYPE_AND_VERSION**) override { return E_NOTIMPL; }
    HRESULT GetProfilePath(LPOLESTR*) override { return E_NOTIMPL; }

    CComPtr<FakeDeviceFeatures> m_record{new FakeDeviceFeatures};
};

class CommZelServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        m_server = new ServicesFeatureServer;
        CCommZel::SetFeatureServerFactory(
            [this](IDeviceZelFeatureServer** pp) -> HRESULT
            {
                if (!m_bHasFeatures)
                    return E_NOINTERFACE;
                return m_server->QueryInterface(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(pp));
            });
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
        m_impl = static_cast<CCommZel*>(m_comm.p);
        // The controller's identification (type and release), which a connection reads.
        std::memcpy(m_plc->Area(3).data(), "CPU M4X         0201", 20);
    }
    void TearDown() override
    {
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
    }

    FakeDeviceFeatures& Record()
    {
        m_bHasFeatures = true;
        return *m_server->m_record;
    }
    size_t Seen(const std::string& function) const
    {
        const auto journal = m_plc->Journal();
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), function));
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<ServicesFeatureServer> m_server;
    bool m_bHasFeatures = false;
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
    const sCOMMZel_NETWORK_INFO m_a = SimDestination(100);
    const sCOMMZel_NETWORK_INFO m_b = SimDestination(200);
};

std::vector<BYTE> StatusBytes(size_t size)
{
    std::vector<BYTE> bytes(size);
    std::iota(bytes.begin(), bytes.end(), static_cast<BYTE>(9));
    return bytes;
}

// The gathered block ends with the controller's status bytes, after the answer's head.
bool EndsWith(const BYTE* data, int size, const std::vector<BYTE>& tail)
{
    return data != nullptr && size >= static_cast<int>(tail.size()) &&
           std::equal(tail.begin(), tail.end(), data + size - tail.size());
}

// The four program-status services: each checks the caller's semaphore for the destination,
// and the two that take the port ask the feature record first; the status threads' pair
// (which runs under StatusOn) does not ask.
TEST_F(CommZelServices, ExecutionStatusDefinesAndGathers)
{
    const std::vector<BYTE> status = StatusBytes(150); // three answers of the controller
    m_plc->SetExecutionStatus(status);
    sCOMMZel_ES_DEF ranges[2] = {{0, 12}, {40, 3}};

    using Define = HRESULT (ICommZel::*)(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int);
    using Gather = HRESULT (ICommZel::*)(sCOMMZel_NETWORK_INFO, BYTE**, int*);
    struct Pair
    {
        const char* name;
        Define define;
        Gather gather;
        bool asksFeatures;
    };
    const Pair pairs[] = {
        {"thread pair", &ICommZel::ThreadDefineExeStatus, &ICommZel::ThreadGatherExeStatus, false},
        {"own port", &ICommZel::DefineExecutionStatus, &ICommZel::GatherExecutionStatus, true},
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        ICommZel* comm = m_comm;
        Record().Set("IsDefineStatusSupported", 1).Set("IsGatherStatusSupported", 1);
        BYTE* data = nullptr;
        int size = -1;
        // Never locked: refused before anything goes to the controller.
        m_plc->ClearJournal();
        EXPECT_EQ((comm->*pair.define)(m_a, ranges, 2), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
        EXPECT_EQ((comm->*pair.gather)(m_a, &data, &size), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
        EXPECT_EQ(Seen("U8.16") + Seen("U8.17"), 0u);
        EXPECT_EQ((comm->*pair.gather)(m_a, nullptr, &size), E_POINTER);
        EXPECT_EQ((comm->*pair.gather)(m_a, &data, nullptr), E_POINTER);

        ASSERT_EQ(comm->LockSemaphore(100), S_OK);
        m_plc->ClearJournal();
        EXPECT_EQ((comm->*pair.define)(m_a, ranges, 2), S_OK);
        EXPECT_EQ(Seen("U8.16"), 2u) << "one request per range";
        ASSERT_EQ((comm->*pair.gather)(m_a, &data, &size), S_OK);
        EXPECT_TRUE(EndsWith(data, size, status));
        EXPECT_EQ(Seen("U8.17"), 3u);
        CoTaskMemFree(data);
        data = nullptr;

        // Another process on the same controller is kept off.
        ASSERT_EQ(comm->LockSemaphore(200), S_OK);
        EXPECT_EQ((comm->*pair.gather)(m_b, &data, &size), eCOMMZel_ERROR_SEMAPHORE_LOCKED);
        EXPECT_EQ(data, nullptr);

        // A controller whose record denies program status: only the pair that asks is refused,
        // and nothing of it reaches the controller.
        Record().Set("IsDefineStatusSupported", 0).Set("IsGatherStatusSupported", 0);
        m_plc->ClearJournal();
        const HRESULT expected = pair.asksFeatures ? eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED : S_OK;
        EXPECT_EQ((comm->*pair.define)(m_a, ranges, 2), expected);
        EXPECT_EQ((comm->*pair.gather)(m_a, &data, &size), expected);
        EXPECT_EQ(Seen("U8.16") + Seen("U8.17") > 0, !pair.asksFeatures);
        CoTaskMemFree(data);
        data = nullptr;
        // Only one of the two denied: the other goes through.
        Record().Set("IsDefineStatusSupported", 1);
        EXPECT_EQ((comm->*pair.define)(m_a, ranges, 1), S_OK);

        EXPECT_EQ(m_impl->CallNesting(), 0);
        comm->UnlockSemaphore(100);
        comm->UnlockSemaphore(200);
    }
}

// The cartridge is programmed only by the process that holds the controller, and only when
// the controller's record allows it; the blocks named go into the request.
TEST_F(CommZelServices, ProgramMemoryCartridge)
{
    const sCOMMZel_PROGRAM_MC_DATA all{0, 0, 0, 0};
    const sCOMMZel_PROGRAM_MC_DATA chosen{1, 1, 0, 1};
    EXPECT_EQ(m_comm->ProgramMC(m_a, all), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    m_plc->ClearJournal();
    EXPECT_EQ(m_comm->ProgramMC(m_a, all), S_OK);
    EXPECT_EQ(m_comm->ProgramMC(m_a, chosen), S_OK);
    EXPECT_EQ(Seen("28:_MODU"), 1u);
    EXPECT_EQ(Seen("28:_P_S_"), 1u);

    Record().Set("IsWriteMCSupported", 0);
    m_plc->ClearJournal();
    EXPECT_EQ(m_comm->ProgramMC(m_a, all), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    EXPECT_EQ(Seen("28:_MODU"), 0u);
    Record().Set("IsWriteMCSupported", 1);
    EXPECT_EQ(m_comm->ProgramMC(m_a, all), S_OK);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

// Scans, scan times, ports, the daylight-saving rule and the baud-rate check forward to the
// protocol server and bring its answers back; null outputs are refused before any request.
TEST_F(CommZelServices, ScansPortsClockRuleAndBaudRate)
{
    m_plc->ClearJournal();
    EXPECT_EQ(m_comm->ExecuteScans(m_a, 3), S_OK);
    EXPECT_EQ(m_comm->ExecuteScans(m_a, 0), eCOMMZel_ERROR_SCAN_COUNT);
    EXPECT_EQ(m_comm->ResetScanTimes(m_a), S_OK);
    EXPECT_EQ(Seen("U8.9"), 1u);
    EXPECT_EQ(Seen("U8.15"), 1u);

    int current = -1, ports = -1;
    m_plc->SetPortReachedOn(1);
    ASSERT_EQ(m_comm->GetPortInfo(m_a, &current, &ports), S_OK);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(ports, 2);
    EXPECT_EQ(m_comm->GetPortInfo(m_a, &current, nullptr), E_POINTER);

    sCOMMZel_DST_STATUS rule{};
    rule.m_sCurrentTime = {2026, 3, 0, 28, 23, 59, 30, 0};
    rule.m_eSelection = 255;
    rule.m_nDeltaHour = 1;
    rule.m_nDeltaMinute = 30;
    rule.m_sConvertFromTime = {0, 3, 0, 29, 2, 0, 0, 0};
    rule.m_sConvertToTime = {0, 10, 0, 25, 3, 0, 0, 0};
    ASSERT_EQ(m_comm->SetDSTStatus(m_a, &rule), S_OK);
    sCOMMZel_DST_STATUS back{};
    ASSERT_EQ(m_comm->GetDSTStatus(m_a, &back), S_OK);
    EXPECT_EQ(back.m_eSelection, 255);
    EXPECT_EQ(back.m_nDeltaHour, 1);
    EXPECT_EQ(back.m_nDeltaMinute, 30);
    EXPECT_EQ(back.m_sCurrentTime.wMinute, 59);
    EXPECT_EQ(back.m_sConvertToTime.wMonth, 10);
    EXPECT_EQ(m_comm->GetDSTStatus(m_a, nullptr), E_POINTER);
    EXPECT_EQ(m_comm->SetDSTStatus(m_a, nullptr), E_POINTER);

    // The access point here is a TCP/IP one, whose device runs at any rate.
    LONG valid = -1;
    EXPECT_EQ(m_comm->ValidateBaudRate(eCOMMZel_BAUDRATE_187_5K, &valid), S_OK);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(m_comm->ValidateBaudRate(eCOMMZel_BAUDRATE_187_5K, nullptr), E_POINTER);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

// One request's worth of items: their types are mapped in the caller's array first, and what
// came back is counted.
TEST_F(CommZelServices, SingleTransmitReadMapsTypesAndCounts)
{
    m_plc->Area(eCOMMZel_MEM_AREA_V)[10] = 0x12;
    m_plc->Area(eCOMMZel_MEM_AREA_V)[11] = 0x34;
    m_plc->Area(eCOMMZel_MEM_AREA_M)[2] = 0xA5;
    sCOMMZel_MEM_STRUCT items[2] = {};
    items[0].m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_INT;
    items[0].m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    items[0].m_sAddress.m_nByteOffset = 10;
    items[0].m_nNumberOfAddr = 1;
    items[1].m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_CHAR;
    items[1].m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_M;
    items[1].m_sAddress.m_nByteOffset = 2;
    items[1].m_nNumberOfAddr = 1;
    int elements = -1, bytes = -1;
    ASSERT_EQ(m_comm->SingleTransmitRead(m_a, items, 2, &elements, &bytes), S_OK);
    EXPECT_EQ(items[0].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_WORD);
    EXPECT_EQ(items[1].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_BYTE);
    EXPECT_EQ(elements, 2);
    ASSERT_EQ(items[0].m_nDataLength, 2);
    WORD word = 0;
    std::memcpy(&word, items[0].m_pData, 2);
    EXPECT_EQ(word, 0x1234);
    ASSERT_EQ(items[1].m_nDataLength, 1);
    EXPECT_EQ(items[1].m_pData[0], 0xA5);
    CoTaskMemFree(items[0].m_pData);
    CoTaskMemFree(items[1].m_pData);
    // The byte count is that of a single item.
    items[0].m_pData = nullptr;
    ASSERT_EQ(m_comm->SingleTransmitRead(m_a, items, 1, &elements, &bytes), S_OK);
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(bytes, 2);
    CoTaskMemFree(items[0].m_pData);
    EXPECT_EQ(m_comm->SingleTransmitRead(m_a, items, 2, nullptr, &bytes), E_POINTER);
}

} // namespace
