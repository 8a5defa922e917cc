// The connection server's program-status, scan, clock-rule, cartridge and port services, over
// the protocol server and the simulated controller, with and without a feature record.
#include "CommZelFixture.h"

#include <FakeDeviceFeatures.h>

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

} // namespace
