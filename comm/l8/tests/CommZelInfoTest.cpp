// Controller information, output table, forces, clearing and reset of the connection server,
// over the protocol server and the simulated controller, with and without a feature record.
#include <testing/CommZelFixture.h>

#include <testing/FakeDeviceFeatures.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A feature server that knows one record (or none: every lookup then misses).
class FakeFeatureServer final : public ZelComObject<FakeFeatureServer, IDeviceZelFeatureServer>
{
public:
    HRESULT AddFromBuffer(LONG, BYTE*, LONG* index) override
    {
        ++m_nAdded;
        *index = 0;
        return S_OK;
    }
    HRESULT GetAtFromString(LPCOLESTR type, LPCOLESTR version, IDeviceZelFeatures** features) override
    {
        m_type = type;
        m_version = version;
        if (m_record == nullptr)
            return eDEVICEZel_ERROR_NO_RECORD;
        return m_record->QueryInterface(IDeviceZelFeatures::iid, reinterpret_cast<void**>(features));
    }
    HRESULT DeSerializeToBuffer(LPCOLESTR, LPCOLESTR, LONG*, BYTE**) override { return E_NOTIMPL; }
    HRESULT SerializeFeaturesOnClose() override { return S_OK; }
    HRESULT GetAllTypesAndVersions(BOOL, LONG, LONG*, sDEVICEZel_TYPE_AND_VERSION**) override { return E_NOTIMPL; }
    HRESULT GetProfilePath(LPOLESTR*) override { return E_NOTIMPL; }

    CComPtr<FakeDeviceFeatures> m_record;
    std::u16string m_type, m_version;
    int m_nAdded = 0;
};

class CommZelInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        m_server = new FakeFeatureServer;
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
        SetIdentity("CPU M4X         ", "0201");
    }
    void TearDown() override
    {
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
    }

    // Gives the feature server a record for the controller, with these answers.
    FakeDeviceFeatures& Record()
    {
        m_bHasFeatures = true;
        if (m_server->m_record == nullptr)
            m_server->m_record = new FakeDeviceFeatures;
        return *m_server->m_record;
    }
    void SetIdentity(const char* type16, const char* release4)
    {
        std::memcpy(m_plc->Area(3).data(), type16, 16);
        std::memcpy(m_plc->Area(3).data() + 16, release4, 4);
    }
    void SetBytes(BYTE area, size_t offset, const std::vector<BYTE>& bytes)
    {
        std::memcpy(m_plc->Area(area).data() + offset, bytes.data(), bytes.size());
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<FakeFeatureServer> m_server;
    bool m_bHasFeatures = false;
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
    const sCOMMZel_NETWORK_INFO m_a = SimDestination(100);
};

TEST(CommZelDeviceType, FormatsTypeAndRelease)
{
    struct Case
    {
        std::string type, release, wantType, wantRelease;
    };
    const Case cases[] = {
        {"CPU M3P         ", "0201", "CPU M3P REL 02.01", "02.01"},
        {"CPU M4X         ", "0120", "CPU M4X REL 01.20", "01.20"},
        // A type that already carries a release loses it before the new one goes on.
        {"CPU M3P REL 01.10", "0201", "CPU M3P REL 02.01", "02.01"},
        // No release: it is taken from the type text.
        {"CPU M2 REL 01.30   ", "", "CPU M2 REL 01.30", "01.30"},
        {"CPU M2    ", "", "CPU M2 REL CPU M2", "CPU M2"},
        // " REL" at the very start is not a release marker.
        {" REL 9", "0102", " REL 9 REL 01.02", "01.02"},
    };
    for (const Case& c : cases)
    {
        std::string type = c.type, release = c.release;
        EXPECT_EQ(CCommZel::FormatDeviceType(type, release), S_OK);
        EXPECT_EQ(type, c.wantType) << c.type;
        EXPECT_EQ(release, c.wantRelease) << c.type;
    }
}

TEST(CommZelModulePlacement, IntelligentModulesMustComeFirst)
{
    const BYTE intelligent = 0x20, plain = 0x00, empty = 0x80, bigBrick = 0x60;
    struct Case
    {
        std::vector<BYTE> identities; // one per position
        bool supported;
        HRESULT want;
    };
    const Case cases[] = {
        {{intelligent, plain, empty, plain}, false, S_OK},
        {{plain, intelligent}, false, eCOMMZel_ERROR_IM_PLACEMENT},
        {{empty, intelligent, empty, intelligent}, false, S_OK},
        {{bigBrick, empty, intelligent}, false, eCOMMZel_ERROR_IM_PLACEMENT},
        // The fifth position is never looked at.
        {{plain, plain, plain, plain, intelligent}, false, S_OK},
        {{plain, intelligent}, true, S_OK},
    };
    for (const Case& c : cases)
    {
        BYTE modules[14] = {};
        for (size_t i = 0; i < 7; ++i)
            modules[2 * i] = i < c.identities.size() ? c.identities[i] : empty;
        EXPECT_EQ(CCommZel::CheckIntelligentModulePlacement(modules, c.supported), c.want);
    }
}

TEST_F(CommZelInfo, ActualDeviceIdentifiesAndSelects)
{
    WCHAR* type = nullptr;
    WCHAR* version = nullptr;
    // Without a feature server the identity still comes back.
    ASSERT_EQ(m_comm->GetActualDevice(m_a, &type, &version), S_OK);
    EXPECT_EQ(std::u16string(type), u"CPU M4X REL 02.01");
    EXPECT_EQ(std::u16string(version), u"02.01");
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    EXPECT_EQ(m_comm->GetActualDevice(m_a, nullptr, &version), E_POINTER);
}

TEST_F(CommZelInfo, UnknownControllerBringsItsFeatureList)
{
    m_bHasFeatures = true; // a server without a record for this controller
    m_plc->SetFeatureList({1, 2, 3, 4});
    WCHAR* type = nullptr;
    WCHAR* version = nullptr;
    // The list is added and the lookup asked once more; it still misses, and that is the answer.
    EXPECT_EQ(m_comm->GetActualDevice(m_a, &type, &version), eDEVICEZel_ERROR_NO_RECORD);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(version, nullptr);
    EXPECT_EQ(m_server->m_nAdded, 1);
    EXPECT_EQ(m_server->m_type, u"CPU M4X REL 02.01");
    EXPECT_EQ(m_server->m_version, u"02.01");
}

TEST_F(CommZelInfo, ErrorAndRunModeEditInformation)
{
    m_plc->SetOpMode(1);
    SetBytes(3, 470, {0x00, 0x05, 0x01, 0x02, 0x00, 0x03, 0x12, 0x34});
    sCOMMZel_DEVICE_ERROR_INFORMATION errors{};
    ASSERT_EQ(m_comm->GetDeviceErrorInfo(m_a, &errors), S_OK);
    EXPECT_EQ(errors.nOperatingMode, 1);
    EXPECT_EQ(errors.nFatalError, 5);
    EXPECT_EQ(errors.nNonFatalError, 0x102);
    EXPECT_EQ(errors.nNonFatalCounts, 3);
    EXPECT_EQ(errors.nAddressOfError, 0x1234);

    SetBytes(3, 524, {0x00, 0x03, 0x00, 0x07, 0x00, 0x08, 0x01, 0x00});
    SetBytes(3, 82, {0x00, 0x2A});
    sCOMMZel_RME_INFORMATION rme{};
    ASSERT_EQ(m_comm->GetRMEInformation(m_a, &rme), S_OK);
    EXPECT_EQ(rme.bFeatureDisabled, 1);
    EXPECT_EQ(rme.wCompileState, 7);
    EXPECT_EQ(rme.wErrorState, 8);
    EXPECT_EQ(rme.wCompileProgress, 0x100);
    EXPECT_EQ(rme.wStopRunCount, 42);
    EXPECT_EQ(m_comm->GetRMEInformation(m_a, nullptr), E_POINTER);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

TEST_F(CommZelInfo, OutputTableBySizeOfTheController)
{
    SetBytes(3, 196, {0, 1});
    std::vector<BYTE> wide(16), narrow(8, 0xEE);
    for (int i = 0; i < 16; ++i)
        wide[static_cast<size_t>(i)] = static_cast<BYTE>(0x40 + i);
    SetBytes(3, 532, wide);
    SetBytes(3, 198, narrow);
    struct Case
    {
        bool features;
        LONG total;
        int wantElements;
        std::vector<BYTE> wantTable;
    };
    const Case cases[] = {
        {false, 0, 16, wide}, // no feature server: the 16-byte table
        {true, 16, 16, wide},
        {true, 2, 8, narrow},
    };
    for (const Case& c : cases)
    {
        if (c.features)
            Record().Set("GetTotalOutputTable", c.total);
        BYTE* table = nullptr;
        int elements = 0, size = 0;
        BYTE freeze = 0;
        ASSERT_EQ(m_comm->ReadOutputTable(m_a, &table, &elements, &freeze, &size), S_OK);
        EXPECT_EQ(freeze, 1);
        EXPECT_EQ(elements, c.wantElements);
        EXPECT_EQ(size, c.features ? c.total : 16);
        EXPECT_EQ(std::vector<BYTE>(table, table + elements), c.wantTable);
        CoTaskMemFree(table);
    }
    BYTE freeze = 0;
    int n = 0;
    EXPECT_EQ(m_comm->ReadOutputTable(m_a, nullptr, &n, &freeze, &n), E_POINTER);
}

TEST_F(CommZelInfo, WritingTheOutputTableNeedsTheControllersSize)
{
    std::vector<BYTE> table(16, 0x5A);
    EXPECT_EQ(m_comm->WriteOutputTable(m_a, table.data(), 16), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    // Without a feature record the size is unknown.
    EXPECT_EQ(m_comm->WriteOutputTable(m_a, table.data(), 16), E_NOINTERFACE);
    Record().Set("GetTotalOutputTable", 2);
    EXPECT_EQ(m_comm->WriteOutputTable(m_a, table.data(), 16), S_OK);
    EXPECT_NE(std::find(m_plc->Journal().begin(), m_plc->Journal().end(), "U8.12"), m_plc->Journal().end());
    // A table shorter than the controller's is refused, not read past its end.
    EXPECT_EQ(m_comm->WriteOutputTable(m_a, table.data(), 1), E_INVALIDARG);
}

TEST_F(CommZelInfo, ForceTablesOfTheFirstGeneration)
{
    // Without a feature record the first-generation layout at SD 214 is read.
    std::vector<BYTE> tables(32, 0);
    tables[0] = 0x05;      // outputs 0 and 2 forced
    tables[8] = 0x04;      // output 2 forced on
    tables[16 + 1] = 0x80; // input 15 forced
    tables[24 + 1] = 0x80; // ... on
    SetBytes(3, 214, tables);
    // Memory forces in entries 0 and 5, built from the server's own pointer form.
    std::vector<BYTE> memory(224, 0);
    const LONG offsets[2] = {10, 300};
    const int entries[2] = {0, 5};
    for (int k = 0; k < 2; ++k)
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_sAddress.m_nByteOffset = offsets[k];
        BYTE* pointer = nullptr;
        int size = 1;
        ASSERT_EQ(m_comm->BuildAnyPointer(&item, &pointer, &size), S_OK);
        ASSERT_EQ(size, kCommAnyPointerSize);
        std::memcpy(memory.data() + entries[k] * 14, pointer, 10);
        memory[static_cast<size_t>(entries[k] * 14 + 13)] = static_cast<BYTE>(k + 1);
        memory[static_cast<size_t>(entries[k] * 14 + 10)] = 0x80;
        CoTaskMemFree(pointer);
    }
    SetBytes(3, 246, memory);

    sCOMMZel_FORCE_LOCATIONS* in = nullptr;
    sCOMMZel_FORCE_LOCATIONS* out = nullptr;
    sCOMMZel_MEM_STRUCT* items = nullptr;
    int nIn = 0, nOut = 0, nItems = 0;
    ASSERT_EQ(m_comm->GatherForceInfo(m_a, &in, &nIn, &out, &nOut, &items, &nItems), S_OK);
    EXPECT_EQ(nIn, 8);
    EXPECT_EQ(nOut, 8);
    EXPECT_EQ(out->bForceLocation[0], 1);
    EXPECT_EQ(out->bForceValue[0], 0);
    EXPECT_EQ(out->bForceLocation[1], 0);
    EXPECT_EQ(out->bForceLocation[2], 1);
    EXPECT_EQ(out->bForceValue[2], 1);
    EXPECT_EQ(in->bForceLocation[15], 1);
    EXPECT_EQ(in->bForceValue[15], 1);
    EXPECT_EQ(in->bForceLocation[0], 0);
    ASSERT_EQ(nItems, 2);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(items[k].m_sAddress.m_dwMemoryArea, eCOMMZel_MEM_AREA_V);
        EXPECT_EQ(items[k].m_sAddress.m_nByteOffset, offsets[k]);
        ASSERT_EQ(items[k].m_nDataLength, 4);
        DWORD value = 0;
        std::memcpy(&value, items[k].m_pData, 4);
        EXPECT_EQ(value, 0x80000000u + static_cast<DWORD>(k + 1));
        CoTaskMemFree(items[k].m_pData);
    }
    CoTaskMemFree(items);
    CoTaskMemFree(in);
    CoTaskMemFree(out);
}

TEST_F(CommZelInfo, ForceInformationFollowsTheFeatureRecord)
{
    std::vector<BYTE> later(112, 0xFF);
    SetBytes(3, 564, later);
    sCOMMZel_FORCE_LOCATIONS* in = nullptr;
    sCOMMZel_FORCE_LOCATIONS* out = nullptr;
    sCOMMZel_MEM_STRUCT* items = nullptr;
    int nIn = 0, nOut = 0, nItems = 0;
    auto gather = [&]
    {
        CoTaskMemFree(in);
        CoTaskMemFree(out);
        in = out = nullptr;
        return m_comm->GatherForceInfo(m_a, &in, &nIn, &out, &nOut, &items, &nItems);
    };
    // A controller without forces: the tables are still handed out, all zero.
    Record().Set("IsForceSupported", 0);
    EXPECT_EQ(gather(), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(out->bForceLocation[0], 0);
    // A later controller that reports no forced values (SM 4 bit 7 clear): nothing is read.
    Record().Set("IsForceSupported", 1).Set("IsCPULx", 0).Set("IsCPUK0", 1);
    EXPECT_EQ(gather(), S_OK);
    EXPECT_EQ(nIn, 16);
    EXPECT_EQ(in->bForceLocation[127], 0);
    EXPECT_EQ(nItems, 0);
    EXPECT_EQ(items, nullptr);
    // With forced values present the 16-byte tables at SD 564 are read.
    m_plc->Area(5)[4] = 0x80;
    EXPECT_EQ(gather(), S_OK);
    EXPECT_EQ(in->bForceLocation[127], 1);
    EXPECT_EQ(out->bForceValue[127], 1);
    CoTaskMemFree(in);
    CoTaskMemFree(out);
    EXPECT_EQ(m_comm->GatherForceInfo(m_a, &in, &nIn, &out, &nOut, &items, nullptr), E_POINTER);
}

TEST_F(CommZelInfo, IntelligentModulePlacementOfTheController)
{
    SetBytes(5, 8, {0x00, 0, 0x20, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0});
    // Without a feature server the placement cannot be judged.
    EXPECT_EQ(m_comm->AreIMsAdjacent(m_a), E_NOINTERFACE);
    Record().Set("IsIMAddressingSupported", 0);
    EXPECT_EQ(m_comm->AreIMsAdjacent(m_a), eCOMMZel_ERROR_IM_PLACEMENT);
    Record().Set("IsIMAddressingSupported", 1);
    EXPECT_EQ(m_comm->AreIMsAdjacent(m_a), S_OK);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

TEST_F(CommZelInfo, ClearingAndReset)
{
    // The controller shares the server's scramble mask.
    m_plc->SetPassword("", CCommSettings::PasswordMask());
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    // All blocks: the program block goes and the clear command is sent, also without one.
    m_plc->PutBlock('8', 1, 'A', std::vector<BYTE>(60, 1));
    m_plc->PutBlock('A', 1, 'A', std::vector<BYTE>(60, 2));
    EXPECT_EQ(m_comm->ClearBlock(m_a, 0, 1), S_OK);
    EXPECT_FALSE(m_plc->HasBlock('8', 1, 'A'));
    EXPECT_FALSE(m_plc->HasBlock('A', 1, 'A'));
    EXPECT_EQ(m_comm->ClearBlock(m_a, 0, 1), S_OK);
    EXPECT_EQ(m_plc->Commands(), (std::vector<std::string>{"clear", "clear"}));
    // Program or data block that is not there: nothing to do.
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_OB, 1), S_OK);
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_DB, 1), S_OK);
    // The system block of a controller with a single one: only the output table is cleared,
    // which needs the controller's table size.
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0), E_NOINTERFACE);
    Record().Set("GetTotalOutputTable", 16);
    m_plc->ClearJournal();
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0), S_OK);
    const auto journal = m_plc->Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "U8.12"), journal.end());
    EXPECT_EQ(m_comm->ClearBlock(m_a, 99, 0), S_OK);
    // Another process may not clear what this one holds.
    EXPECT_EQ(m_comm->ClearBlock(SimDestination(200), 0, 1), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);

    EXPECT_EQ(m_comm->PowerUpReset(m_a), S_OK);
    EXPECT_EQ(m_plc->Commands().back(), "reset");
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace

namespace
{

TEST(CommZelStations, BaseTypeFromTheDeviceText)
{
    const struct
    {
        const char* text;
        LONG want;
    } cases[] = {
        {"PDS K9 REL 01.00", 0}, {"CPU L1 REL 01.10", 1}, {"CPU L1 TD", 1},        {"CPU M3 REL 02.01", 7},
        {"K8 REL 01.00", 9},     {"TD Q3 REL 01.00", 10}, {"CPU X9 REL 02.01", 8}, {"UNKNOWN", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommZel::BasePlcType(c.text), c.want) << c.text;
}

// A station the protocol server reports: the clients get its identity record, read from
// the station (and kept in the cache), not the raw report.
class StationSink final : public ZelComObject<StationSink, INotifyZel>
{
public:
    HRESULT FoundStation(sCOMMZel_DEVICE*) override
    {
        ++m_raw;
        return S_OK;
    }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST* p) override
    {
        m_identities.push_back(*p);
        return S_OK;
    }
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT TransferTotal(int*) override { return S_OK; }
    HRESULT Transferred(int*) override { return S_OK; }
    int m_raw = 0;
    std::vector<sCOMMZel_DEVICE_LIFE_LIST> m_identities;
};

TEST_F(CommZelInfo, AFoundStationReachesTheClientsAsItsIdentity)
{
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(m_comm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    auto* sink = new StationSink;
    CComPtr<INotifyZel> held(sink);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    sCOMMZel_DEVICE station{};
    station.m_nAddr = 2;
    station.m_eStationType = eCOMMZel_STATION_TYPE_MASTER;
    EXPECT_EQ(m_impl->FoundStation(&station), S_OK);
    EXPECT_EQ(sink->m_raw, 0);
    ASSERT_EQ(sink->m_identities.size(), 1u);
    EXPECT_STREQ(sink->m_identities[0].m_aszDeviceType, "CPU M4X REL 02.01");
    EXPECT_EQ(sink->m_identities[0].m_nDeviceAddr, 2);
    EXPECT_EQ(sink->m_identities[0].m_eStationType, eCOMMZel_STATION_TYPE_MASTER);
    // The identity is cached: the list has it without a new search.
    sCOMMZel_DEVICE_LIFE_LIST* list = nullptr;
    int count = 0;
    ASSERT_EQ(m_comm->GetDeviceIdentities(0, 0, &list, &count), S_OK);
    EXPECT_EQ(count, 1);
    CoTaskMemFree(list);
    // The server takes no identity records from the protocol server.
    EXPECT_EQ(m_impl->StationData(&sink->m_identities[0]), E_NOTIMPL);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(CommZelInfo, StationIdentitiesAreCachedByAddress)
{
    // Nothing asked for yet: nothing sent, outputs untouched.
    sCOMMZel_DEVICE_LIFE_LIST* list = reinterpret_cast<sCOMMZel_DEVICE_LIFE_LIST*>(0x1);
    int count = -7;
    m_plc->ClearJournal();
    EXPECT_EQ(m_comm->GetDeviceIdentities(0, 0, &list, &count), S_OK);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(list, reinterpret_cast<sCOMMZel_DEVICE_LIFE_LIST*>(0x1));
    EXPECT_TRUE(m_plc->Journal().empty());
    EXPECT_EQ(m_comm->GetDeviceIdentities(0, 1, nullptr, &count), E_POINTER);

    // A new search identifies the simulated controller.
    list = nullptr;
    ASSERT_EQ(m_comm->GetDeviceIdentities(0, 1, &list, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0].m_aszDeviceType, "CPU M4X REL 02.01");
    EXPECT_STREQ(list[0].m_aszVersion, "02.01");
    EXPECT_EQ(list[0].m_nDeviceAddr, 2);
    EXPECT_EQ(list[0].m_eBasePLCType, 8);
    EXPECT_EQ(list[0].m_hrResult, S_OK);
    CoTaskMemFree(list);

    // Further stations: the first identity of an address stays, a TCP/IP station whose
    // address value equals a bus address shares its entry, and the list comes sorted.
    EXPECT_EQ(m_comm->ClearDeviceIdentitiesCache(), S_OK);
    sCOMMZel_DEVICE station{};
    station.m_nAddr = 9;
    m_impl->IdentifyStation(station);
    station.m_nAddr = 2;
    m_impl->IdentifyStation(station);
    SetIdentity("CPU M3          ", "0300");
    EXPECT_STREQ(m_impl->IdentifyStation(station).m_aszDeviceType, "CPU M3 REL 03.00");
    sCOMMZel_DEVICE tcp{};
    tcp.m_eLifeListType = eCOMMZel_DEVICE_TYPE_TCPIP;
    tcp.m_sEthernetInfo.m_lIPAddress = 2;
    m_impl->IdentifyStation(tcp);
    station.m_nAddr = 4;
    m_impl->IdentifyStation(station);
    list = nullptr;
    ASSERT_EQ(m_comm->GetDeviceIdentities(0, 0, &list, &count), S_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[0].m_nDeviceAddr, 2);
    EXPECT_STREQ(list[0].m_aszDeviceType, "CPU M4X REL 02.01");
    EXPECT_EQ(list[0].m_eLifeListType, 0);
    EXPECT_EQ(list[1].m_nDeviceAddr, 4);
    EXPECT_EQ(list[2].m_nDeviceAddr, 9);
    // A station that does not answer is still listed, as unknown.
    for (int i = 1; i < 3; ++i)
        if (FAILED(list[i].m_hrResult))
        {
            EXPECT_STREQ(list[i].m_aszDeviceType, "UNKNOWN");
            EXPECT_EQ(list[i].m_eBasePLCType, eCOMMZel_BASE_PLC_TYPE_UNKNOWN);
        }
    CoTaskMemFree(list);

    EXPECT_EQ(m_comm->ClearDeviceIdentitiesCache(), S_OK);
    list = nullptr;
    count = 0;
    EXPECT_EQ(m_comm->GetDeviceIdentities(0, 0, &list, &count), S_OK);
    EXPECT_EQ(list, nullptr);

    // A search with other baud rates needs the access point to itself.
    ASSERT_EQ(m_comm->AddProcessID(100), S_OK);
    ASSERT_EQ(m_comm->AddProcessID(200), S_OK);
    EXPECT_EQ(m_comm->GetDeviceIdentities(1, 1, &list, &count), eCOMMZel_ERROR_SINGLE_ACCESS_VIOLATION);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace

namespace
{

TEST_F(CommZelInfo, ScanTimesAndTheFieldbusPort)
{
    // Words as the controller holds them; the protocol server hands them over in host order.
    SetBytes(5, 22, {0x00, 0x07, 0x00, 0x02, 0x01, 0x00});
    sCOMMZel_PLC_SCAN_TIMES times{};
    ASSERT_EQ(m_comm->GetScanTimes(m_a, &times), S_OK);
    EXPECT_EQ(times.wLast, 7);
    EXPECT_EQ(times.wMin, 2);
    EXPECT_EQ(times.wMax, 256);
    EXPECT_EQ(m_comm->GetScanTimes(m_a, nullptr), E_POINTER);

    SetBytes(5, 110, {0x11, 0x22, 0x01, 0x02, 0x33, 0x44});
    SetBytes(3, 124, {5, 6});
    sCOMMZel_L3_INFO* info = nullptr;
    ASSERT_EQ(m_comm->GetL3Info(m_a, &info), S_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nProtocolStatus, 0x11);
    EXPECT_EQ(info->nMasterAddress, 0x22);
    EXPECT_EQ(info->nOutputAddress, 0x102);
    EXPECT_EQ(info->nOutputBytes, 0x33);
    EXPECT_EQ(info->nInputBytes, 0x44);
    EXPECT_EQ(info->nPort1Address, 5);
    EXPECT_EQ(info->nPort0Address, 6);
    CoTaskMemFree(info);

    m_plc->AddEvent(1, 2026, 12, 17, 1, 2, 3, 0);
    sCOMMZel_EVENT_LOG* log = nullptr;
    int logs = 0;
    ASSERT_EQ(m_comm->GetEventLog(m_a, &log, &logs), S_OK);
    EXPECT_EQ(logs, 1);
    CoTaskMemFree(log);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace

namespace
{

// A system-block image: the 36-byte header and the given parameters.
std::vector<BYTE> SystemBlock(BYTE marker, const std::vector<std::vector<BYTE>>& parameters)
{
    std::vector<BYTE> image(36, 0);
    image[5] = marker;
    image[6] = image[7] = marker;
    for (const auto& p : parameters)
        image.insert(image.end(), p.begin(), p.end());
    return image;
}

std::vector<BYTE> Parameter(BYTE length, BYTE id, std::initializer_list<std::pair<size_t, BYTE>> bytes)
{
    std::vector<BYTE> p(length, 0);
    p[0] = length;
    p[1] = id;
    for (const auto& [at, value] : bytes)
        p[at] = value;
    return p;
}

TEST_F(CommZelInfo, SystemBlockIsRebuiltFromTheDefaultOneKeepingThePortSettings)
{
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    Record().Set("GetTotalOutputTable", 16);
    // The running block: port 0 in a short parameter, port 1 in a 28-byte one, behind an
    // unrelated parameter and a port parameter of a length that is passed over.
    const auto running =
        SystemBlock(0x0B, {Parameter(6, 9, {}), Parameter(4, 3, {{3, 0x55}}), Parameter(8, 128, {{3, 0x99}}),
                           Parameter(28, 128, {{9, 0x66}, {11, 0x77}})});
    m_plc->PutBlock('B', 0, 'A', running);
    // The controller's default block: port parameters of other lengths.
    const auto defaults = SystemBlock(0x0C, {Parameter(4, 3, {{3, 0x11}}), Parameter(30, 128, {{11, 1}, {13, 2}})});
    m_plc->PutBlock('B', 2, 'P', defaults);

    ASSERT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0), S_OK);
    const auto rebuilt = m_plc->Block('B', 0, 'A');
    ASSERT_EQ(rebuilt.size(), defaults.size());
    EXPECT_EQ(rebuilt[5], 0x0B);
    EXPECT_EQ(rebuilt[6], 0);
    EXPECT_EQ(rebuilt[7], 0);
    EXPECT_EQ(rebuilt[36 + 3], 0x55);
    EXPECT_EQ(rebuilt[40 + 11], 0x66);
    EXPECT_EQ(rebuilt[40 + 13], 0x77);

    // A default block without a port-1 parameter: nothing is downloaded, and that is no failure.
    m_plc->PutBlock('B', 0, 'A', running);
    m_plc->PutBlock('B', 2, 'P', SystemBlock(0x0C, {Parameter(4, 3, {{3, 0x11}})}));
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0), S_OK);
    EXPECT_EQ(m_plc->Block('B', 0, 'A'), running);
    // A running block without a port-0 parameter cannot be carried over.
    m_plc->PutBlock('B', 0, 'A', SystemBlock(0x0B, {Parameter(6, 9, {})}));
    EXPECT_EQ(m_comm->ClearBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0), E_FAIL);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace

namespace
{

// A rack: a big-brick controller, an AS-Interface master pair, an intelligent module, an
// older digital module, an intelligent module with an unreadable type text and two empty slots.
class CommZelRack : public CommZelInfo
{
protected:
    void SetUp() override
    {
        CommZelInfo::SetUp();
        std::memcpy(m_plc->Area(3).data() + 20, "0A1 ", 4);
        m_plc->SetOpMode(1);
        SetBytes(3, 470, {0x00, 0x05, 0x01, 0x02, 0x00, 0x03, 0x12, 0x34});
        SetBytes(3, 512, {0x00, 0x07, 0x00, 0x03});
        SetBytes(3, 78, {0x04, 0xD2});
        SetBytes(3, 26, {0x00, 0x00, 0x00, 0x00});
        SetBytes(3, 32, {0x00, 0x08, 0x00, 0x10});
        SetBytes(5, 22, {0x00, 0x07, 0x00, 0x02, 0x01, 0x00});
        m_plc->Area(5)[5] = 0x12;
        SetBytes(5, 6,
                 {0x83, 0x24,   // controller: big brick, 16 inputs, 32 outputs, status 3
                  0x05, 0x00,   // slot 1: discrete 8/8
                  0x1F, 0x00,   // slot 2: analog 8/8 (with slot 1 the AS-Interface master)
                  0x25, 0x09,   // slot 3: intelligent discrete 8/8, error byte 9
                  0x63, 0x21,   // slot 4: older digital module, 16 inputs, 8 outputs
                  0x30, 0x00,   // slot 5: intelligent analog
                  0x80, 0x00,   // slot 6: empty
                  0x40, 0x00}); // slot 7: reserved kind, taken as empty
        SetBytes(5, 200,
                 std::vector<BYTE>{'I', 'M', ' ', 'D', 'P', '1', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
        SetBytes(5, 220, {0x01, 0x02});
        SetBytes(5, 250, std::vector<BYTE>{'B', 'A', 'D', 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    HRESULT Get(sCOMMZel_DEVICE_INFORMATION** device, sCOMMZel_DEVICE_MODULE_INFORMATION** modules, int* count)
    {
        return m_comm->GetDeviceInformation(m_a, device, modules, count);
    }
};

TEST_F(CommZelRack, DeviceInformationDecodesTheControllerAndEverySlot)
{
    sCOMMZel_DEVICE_INFORMATION* device = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* m = nullptr;
    int count = 0;
    ASSERT_EQ(Get(&device, &m, &count), S_OK);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(device->nOperatingMode, 1);
    EXPECT_STREQ(device->aszDeviceType, "CPU M4X REL 02.01");
    EXPECT_STREQ(device->aszDeviceFirmware, "02.01");
    EXPECT_STREQ(device->aszDeviceASIC, "0A.1");
    EXPECT_EQ(device->nFatalError, 5);
    EXPECT_EQ(device->nNonFatalError, 0x102);
    EXPECT_EQ(device->nNonFatalCounts, 3);
    EXPECT_EQ(device->nAddressOfError, 0x1234);
    EXPECT_EQ(device->nLastFatalError, 7);
    EXPECT_EQ(device->nTotalFatalError, 3);
    EXPECT_EQ(device->nLastScanRate, 7);
    EXPECT_EQ(device->nMinScanRate, 2);
    EXPECT_EQ(device->nMaxScanRate, 256);
    EXPECT_EQ(device->nIOStatus, 0x12);
    EXPECT_EQ(device->nBuildNumber, 1234);
    // Without a feature server the placement rule applies: slot 3 follows plain modules.
    EXPECT_EQ(device->bIMsAreNotAdjacent, 1);

    EXPECT_EQ(m[0].eModuleType, eCOMMZel_MODULE_IS_CPU);
    EXPECT_EQ(m[0].eModuleFormat, eCOMMZel_CPU_IS_BIG_BRICK);
    EXPECT_EQ(m[0].nModulePosition, -1);
    EXPECT_EQ(m[0].nInputPoints, 16);
    EXPECT_EQ(m[0].nOutputPoints, 32);
    EXPECT_EQ(m[0].nModuleStatus, 3);

    struct Want
    {
        LONG type, format;
        int offset, in, out, status, inStart, outStart, imError;
        const char* text;
    };
    const Want want[7] = {
        {eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE, eCOMMZel_MODULE_IS_SMALL_BRICK, 0, 8, 8, 0, 8, 16, 0, "CPQ9-2 ASi"},
        {eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG, eCOMMZel_MODULE_IS_SMALL_BRICK, 0, 8, 8, 0, 0, 0, 0, ""},
        {eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE, eCOMMZel_MODULE_IS_SMALL_BRICK, 200, 8, 8, 9, 0, 0, 0x102, "IM DP1"},
        {eCOMMZel_MODULE_IS_DISCRETE, eCOMMZel_MODULE_IS_BIG_BRICK, 0, 16, 8, 3, 0, 0, 0, ""},
        // The second intelligent module takes the next block whatever its slot; its type
        // text holds a control character and is dropped.
        {eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG, eCOMMZel_MODULE_IS_SMALL_BRICK, 250, 0, 0, 0, 0, 0, 0, ""},
        {eCOMMZel_MODULE_IS_ABSENT, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {eCOMMZel_MODULE_IS_ABSENT, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    for (int i = 1; i < 8; ++i)
    {
        const Want& w = want[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].eModuleType, w.type);
        EXPECT_EQ(m[i].eModuleFormat, w.format);
        EXPECT_EQ(m[i].nModulePosition, i - 1);
        EXPECT_EQ(m[i].nModuleOffset, w.offset);
        EXPECT_EQ(m[i].nInputPoints, w.in);
        EXPECT_EQ(m[i].nOutputPoints, w.out);
        EXPECT_EQ(m[i].nModuleStatus, w.status);
        EXPECT_EQ(m[i].nInputStart, w.inStart);
        EXPECT_EQ(m[i].nOutputStart, w.outStart);
        EXPECT_EQ(m[i].nIntelligentModuleErrorStatus, w.imError);
        EXPECT_STREQ(m[i].aszIntelligentModuleType, w.text);
    }
    CoTaskMemFree(device);
    CoTaskMemFree(m);
    EXPECT_EQ(Get(&device, nullptr, &count), E_POINTER);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

TEST_F(CommZelRack, ModuleAddressingAndTheSmallBrickController)
{
    // With intelligent-module addressing the block follows the slot, and the placement
    // rule does not apply.
    Record().Set("IsIMAddressingSupported", 1);
    SetBytes(5, 6, {0x05, 0x44, 0x80, 0, 0x80, 0, 0x24, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0});
    SetBytes(5, 300, std::vector<BYTE>{'I', 'M', ' ', 'M', 'D', 'M', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    sCOMMZel_DEVICE_INFORMATION* device = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* m = nullptr;
    int count = 0;
    ASSERT_EQ(Get(&device, &m, &count), S_OK);
    EXPECT_EQ(device->bIMsAreNotAdjacent, 0);
    EXPECT_EQ(m[0].eModuleFormat, eCOMMZel_CPU_IS_SMALL_BRICK);
    EXPECT_EQ(m[0].nInputPoints, 8);
    EXPECT_EQ(m[0].nOutputPoints, 8);
    EXPECT_EQ(m[0].nModuleStatus, 0x44);
    EXPECT_EQ(m[1].eModuleType, eCOMMZel_MODULE_IS_ABSENT);
    EXPECT_EQ(m[3].eModuleType, eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE);
    EXPECT_EQ(m[3].nModuleOffset, 300);
    EXPECT_STREQ(m[3].aszIntelligentModuleType, "IM MDM");
    EXPECT_EQ(m[3].nInputPoints, 8);
    EXPECT_EQ(m[3].nOutputPoints, 0);
    CoTaskMemFree(device);
    CoTaskMemFree(m);

    // A module block the controller cannot give ends the decoding; the rest stays zero and
    // the call still succeeds.
    Record().Set("IsIMAddressingSupported", 0);
    SetBytes(5, 6, {0x05, 0x44, 0x80, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20, 0});
    m_plc->Area(5).resize(340); // blocks at 200, 250 and 300 only
    ASSERT_EQ(Get(&device, &m, &count), S_OK);
    EXPECT_EQ(count, 8);
    // Without addressing the blocks are counted from the first intelligent module (slot 2).
    EXPECT_EQ(m[2].nModuleOffset, 200);
    EXPECT_STREQ(m[2].aszIntelligentModuleType, "IM DP1");
    EXPECT_EQ(m[4].nModuleOffset, 300);
    EXPECT_STREQ(m[4].aszIntelligentModuleType, "IM MDM");
    EXPECT_EQ(m[5].nModuleOffset, 350);
    EXPECT_EQ(m[5].nModulePosition, 4);
    EXPECT_EQ(m[6].nModulePosition, 0);
    EXPECT_EQ(m[6].eModuleType, 0);
    CoTaskMemFree(device);
    CoTaskMemFree(m);
}

TEST_F(CommZelRack, ControllerWithoutFatalErrorHistory)
{
    m_plc->Area(3).resize(500); // no SD 512
    for (const WORD fatal : {WORD(5), WORD(0)})
    {
        SetBytes(3, 470, {static_cast<BYTE>(fatal >> 8), static_cast<BYTE>(fatal)});
        sCOMMZel_DEVICE_INFORMATION* device = nullptr;
        sCOMMZel_DEVICE_MODULE_INFORMATION* m = nullptr;
        int count = 0;
        ASSERT_EQ(Get(&device, &m, &count), S_OK);
        EXPECT_EQ(device->nLastFatalError, fatal);
        EXPECT_EQ(device->nTotalFatalError, fatal != 0 ? 1 : 0);
        CoTaskMemFree(device);
        CoTaskMemFree(m);
    }
    // Any other item that fails fails the call, and nothing is handed out.
    m_plc->Area(3).resize(480);
    sCOMMZel_DEVICE_INFORMATION* device = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* m = nullptr;
    int count = 0;
    EXPECT_EQ(Get(&device, &m, &count), eCOMMZel_ERROR_ADDRESS);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

// Words and double words as the controller holds them, first byte most significant.
std::vector<BYTE> Be(std::initializer_list<DWORD> values, int width)
{
    std::vector<BYTE> out;
    for (DWORD v : values)
        for (int b = width - 1; b >= 0; --b)
            out.push_back(static_cast<BYTE>(v >> (8 * b)));
    return out;
}

TEST_F(CommZelRack, IntelligentModuleRecords)
{
    const int off = 250;
    std::vector<BYTE> header = {'I', 'M', ' ', 'P', 'O', 'S', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', '0', '1', '0', '3'};
    SetBytes(5, off, header);
    SetBytes(5, off + 20, {0x00, 0x2A});
    SetBytes(5, off + 22, {1, 2, 3, 4});
    SetBytes(5, off + 26, Be({0x11223344, 0xFFFFFFFE}, 4));
    SetBytes(5, off + 34, {0x55});
    SetBytes(5, off + 46, Be({0x08000064}, 4));
    SetBytes(3, 38, Be({0x0010, 0x0020}, 2)); // the I/O table entry of the block at 250

    sCOMMZel_MOTION_MODULE_INFO* motion = nullptr;
    ASSERT_EQ(m_comm->GetMotionModuleInfo(m_a, off, &motion), S_OK);
    EXPECT_STREQ(motion->header.aszModuleType, "IM POS");
    EXPECT_STREQ(motion->header.aszModuleFirmware, "01.03");
    EXPECT_EQ(motion->header.nErrorStatus, 42);
    EXPECT_EQ(motion->nInputStatus, 1);
    EXPECT_EQ(motion->nModuleStatus, 2);
    EXPECT_EQ(motion->nCurrentProfile, 3);
    EXPECT_EQ(motion->nCurrentStep, 4);
    EXPECT_EQ(motion->nCurrentPosition, 0x11223344);
    EXPECT_EQ(motion->nCurrentSpeed, -2);
    EXPECT_EQ(motion->nCommandResult, 0x55);
    EXPECT_EQ(motion->nInputBytes, 2);
    EXPECT_EQ(motion->nCommandByte, 4);
    EXPECT_EQ(motion->nConfigPointer, 0x08000064);
    EXPECT_EQ(motion->nOperatingMode, 1);
    CoTaskMemFree(motion);

    SetBytes(5, off + 22, {7, 8, 0x12, 0xC0, 9, 10, 11, 12, 13, 14});
    SetBytes(5, off + 32, Be({100, 200}, 4));
    sCOMMZel_MODEM_MODULE_INFO* modem = nullptr;
    ASSERT_EQ(m_comm->GetModemModuleInfo(m_a, off, &modem), S_OK);
    EXPECT_EQ(modem->nModemStatus, 7);
    EXPECT_EQ(modem->nCountryCode, 8);
    EXPECT_EQ(modem->nBaudRate, 0x12C0);
    EXPECT_EQ(modem->nCommandResult, 9);
    EXPECT_EQ(modem->nPhoneNumber, 10);
    EXPECT_EQ(modem->nPageMessage, 11);
    EXPECT_EQ(modem->nNoiseLevel, 13); // SMB off+29 is passed over
    EXPECT_EQ(modem->nCarrierLossCount, 14);
    EXPECT_EQ(modem->nXmissionRatio, 100);
    EXPECT_EQ(modem->nReceiveRatio, 200);
    EXPECT_EQ(modem->nInputBytes, 2);
    EXPECT_EQ(modem->nCommandByte, 4);
    CoTaskMemFree(modem);

    SetBytes(5, off + 22, {21, 0, 22, 23, 0x01, 0x02, 24, 25});
    sCOMMZel_DP_MODULE_INFO* dp = nullptr;
    ASSERT_EQ(m_comm->GetDPModuleInfo(m_a, off, &dp), S_OK);
    EXPECT_EQ(dp->nSlaveAddress, 21);
    EXPECT_EQ(dp->nProtocolStatus, 22);
    EXPECT_EQ(dp->nMasterAddress, 23);
    EXPECT_EQ(dp->nOutputAddress, 0x102);
    EXPECT_EQ(dp->nOutputBytes, 24);
    EXPECT_EQ(dp->nInputBytes, 25);
    EXPECT_EQ(dp->header.nErrorStatus, 42);
    CoTaskMemFree(dp);

    // An unknown module: texts with unprintable characters are dropped.
    sCOMMZel_INTELLIGENT_MODULE_HEADER* unknown = nullptr;
    ASSERT_EQ(m_comm->GetUnknownIntModule(m_a, off, &unknown), S_OK);
    EXPECT_STREQ(unknown->aszModuleType, "IM POS");
    CoTaskMemFree(unknown);
    SetBytes(5, off, {'E', 0x01});
    SetBytes(5, off + 16, {'0', 0x02, '0', '0'});
    unknown = nullptr;
    ASSERT_EQ(m_comm->GetUnknownIntModule(m_a, off, &unknown), S_OK);
    EXPECT_STREQ(unknown->aszModuleType, "");
    EXPECT_STREQ(unknown->aszModuleFirmware, "");
    EXPECT_EQ(unknown->nErrorStatus, 42);
    CoTaskMemFree(unknown);

    // Null outputs, offsets that are no block, and a block past the controller's memory.
    EXPECT_EQ(m_comm->GetDPModuleInfo(m_a, off, nullptr), E_POINTER);
    dp = nullptr;
    EXPECT_EQ(m_comm->GetDPModuleInfo(m_a, -50, &dp), E_INVALIDARG);
    EXPECT_EQ(m_comm->GetModemModuleInfo(m_a, 0x7FFFFFFF, &modem), E_INVALIDARG);
    EXPECT_EQ(m_comm->GetDPModuleInfo(m_a, 600, &dp), eCOMMZel_ERROR_ADDRESS);
    EXPECT_EQ(dp, nullptr);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

TEST_F(CommZelRack, EthernetModuleAndItsConfigurationBlock)
{
    const int off = 200;
    SetBytes(5, off + 22, {1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24});
    SetBytes(3, 32, Be({0x0008, 0x0018}, 2));
    const size_t o = 100, w0 = 110, w1 = 20;
    std::vector<BYTE> block(w0 + w1, 0);
    std::memcpy(block.data(), "xCPQ9", 5);
    block[5] = 0, block[6] = static_cast<BYTE>(w0), block[7] = 0, block[8] = static_cast<BYTE>(w1);
    const BYTE channel0[9] = {0x83, 0xC0, 0xA8, 0x00, 0x05, 0x10, 0x00, 0x20, 0x01};
    std::memcpy(block.data() + 29, channel0, 9);
    block[29 + 9] = 0x80;  // channel 1: in use, client, no keep-alive
    block[29 + 18] = 0x03; // channel 2: not in use
    block[29 + 19] = 0xFF; // ... whatever follows
    const BYTE addresses[20] = {0, 0, 10, 0, 0, 7, 255, 255, 255, 0, 10, 0, 0, 1, 0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::memcpy(block.data() + w0, addresses, sizeof addresses);
    SetBytes(132, o, block);

    struct Case
    {
        DWORD pointer;
        const char* id;
        HRESULT want;
        bool decoded;
    };
    const Case cases[] = {
        {0x08000000 | o, "xCPQ9", S_OK, true},
        {0x01000000 | o, "xCPQ9", S_OK, false},                       // not a V-memory pointer
        {0x08000000 | o, "xCPQ8", S_OK, false},                       // no identifier
        {0x08000000 | 10238, "xCPQ9", eCOMMZel_ERROR_ADDRESS, false}, // past the end of V memory
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pointer);
        SetBytes(5, off + 46, Be({c.pointer}, 4));
        std::memcpy(m_plc->Area(132).data() + o, c.id, 5);
        sCOMMZel_ETHERNET_MODULE_INFO* info = nullptr;
        EXPECT_EQ(m_comm->GetEthernetModuleInfo(m_a, off, &info), c.want);
        // The record is the caller's also when the call fails.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->nModuleStatus, 1);
        EXPECT_EQ(info->nCDBProjectVersion, 2);
        EXPECT_EQ(info->nModuleHWVersion, 3);
        EXPECT_EQ(info->nCmdStatusChannel[0], 10);
        EXPECT_EQ(info->nCmdStatusChannel[7], 17);
        EXPECT_EQ(info->nCmdRequest, 20);
        EXPECT_EQ(info->nCmdHTTPServer, 24);
        EXPECT_EQ(info->nCommandByte, 3);
        EXPECT_EQ(static_cast<DWORD>(info->nConfigPointer), c.pointer);
        if (c.decoded)
        {
            EXPECT_EQ(info->nChannelType[0], 2);
            EXPECT_EQ(info->bKeepAlive[0], 1);
            EXPECT_EQ(static_cast<DWORD>(info->nRemoteModuleIPAddr[0]), 0xC0A80005u);
            EXPECT_EQ(info->nLocalTSAP[0], 0x1000);
            EXPECT_EQ(info->nRemoteTSAP[0], 0x2001);
            EXPECT_EQ(info->nChannelType[1], 1);
            EXPECT_EQ(info->bKeepAlive[1], 0);
            EXPECT_EQ(info->nChannelType[2], 0);
            EXPECT_EQ(info->nRemoteModuleIPAddr[2], 0);
            EXPECT_EQ(info->nLocalModuleIPAddr, 0x0A000007);
            EXPECT_EQ(static_cast<DWORD>(info->nNetmask), 0xFFFFFF00u);
            EXPECT_EQ(info->nGatewayAddr, 0x0A000001);
            EXPECT_EQ(std::vector<BYTE>(info->byMACAddr, info->byMACAddr + 8),
                      (std::vector<BYTE>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0, 0}));
        }
        else
        {
            EXPECT_EQ(info->nChannelType[0], 0);
            EXPECT_EQ(info->nRemoteModuleIPAddr[0], 0);
            EXPECT_EQ(info->nLocalModuleIPAddr, 0);
            EXPECT_EQ(info->byMACAddr[1], 0);
        }
        CoTaskMemFree(info);
    }

    // A block whose own sizes leave no room for the tables is refused, not read past.
    SetBytes(5, off + 46, Be({0x08000000 | o}, 4));
    SetBytes(132, o + 5, Be({60, 20}, 2));
    sCOMMZel_ETHERNET_MODULE_INFO* info = nullptr;
    EXPECT_EQ(m_comm->GetEthernetModuleInfo(m_a, off, &info), eCOMMZel_ERROR_LENGTH_FIELD);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nChannelType[0], 0);
    CoTaskMemFree(info);
    EXPECT_EQ(m_comm->GetEthernetModuleInfo(m_a, off, nullptr), E_POINTER);
    EXPECT_EQ(m_impl->CallNesting(), 0);
}

TEST_F(CommZelInfo, UploadDownloadInformation)
{
    CComPtr<ICommZelUDM> udm;
    ASSERT_EQ(m_comm->QueryInterface(ICommZelUDM::iid, reinterpret_cast<void**>(&udm)), S_OK);
    // The force question is asked through the same interface.
    LONG mustRead = 0, firstGeneration = 7;
    EXPECT_EQ(udm->MustReadForceInfo(m_a, &mustRead, &firstGeneration), S_OK);
    EXPECT_EQ(mustRead, 1);
    EXPECT_EQ(firstGeneration, 7);

    m_plc->SetOpMode(1);
    std::vector<BYTE> image(60, 0);
    for (size_t i = 0; i < 36; ++i)
        image[i] = static_cast<BYTE>(i + 1);
    m_plc->PutBlock('8', 1, 'A', image);
    sCOMMZel_SYSTEMTIME created{}, modified{};
    ASSERT_EQ(
        m_comm->GetBlockTimeStamps(m_a, eCOMMZel_BLOCK_TYPE_OB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &created, &modified),
        S_OK);

    sCOMMZel_UDM_INFORMATION info;
    std::memset(&info, 0x5A, sizeof info);
    // Without a feature server the cartridge fields stay zero.
    ASSERT_EQ(udm->GetUDMInformation(m_a, eCOMMZel_BLOCK_TYPE_OB, 1, &info), S_OK);
    EXPECT_EQ(std::string(info.aszDeviceType), "CPU M4X         ");
    EXPECT_EQ(std::string(info.aszDeviceFirmware), "0201");
    EXPECT_EQ(info.nOperatingMode, 1);
    EXPECT_EQ(std::memcmp(&info.sCreateTime, &created, sizeof created), 0);
    EXPECT_EQ(std::memcmp(&info.sModifyTime, &modified, sizeof modified), 0);
    EXPECT_EQ(info.nMCSize, 0);
    EXPECT_EQ(info.aszMCDeviceType[0], 0);

    // A controller whose record says it reports the cartridge.
    Record().Set("IsReadMCSizeSupported", 1);
    ASSERT_EQ(udm->GetUDMInformation(m_a, eCOMMZel_BLOCK_TYPE_OB, 1, &info), S_OK);
    EXPECT_EQ(info.nMCSize, 65536);
    EXPECT_EQ(info.nMCAvailableSize, 32768);
    EXPECT_STREQ(info.aszMCDeviceType, "CPU M4X");
    EXPECT_STREQ(info.aszMCDeviceFirmware, "2.01");
    EXPECT_EQ(info.nMCVersion, 1);
    EXPECT_EQ(info.nPLCVersion, 2);
    EXPECT_EQ(info.nMCFormatCode, 3);
    EXPECT_EQ(info.nPLCFormatCode, 4);
    Record().Set("IsReadMCSizeSupported", 0);
    ASSERT_EQ(udm->GetUDMInformation(m_a, eCOMMZel_BLOCK_TYPE_OB, 1, &info), S_OK);
    EXPECT_EQ(info.nMCSize, 0);

    // A block that is not there fails the call; the record is left zeroed.
    EXPECT_FALSE(SUCCEEDED(udm->GetUDMInformation(m_a, eCOMMZel_BLOCK_TYPE_OB, 5, &info)));
    EXPECT_EQ(info.nMCSize, 0);
    EXPECT_EQ(udm->GetUDMInformation(m_a, eCOMMZel_BLOCK_TYPE_OB, 1, nullptr), E_POINTER);

    EXPECT_EQ(m_impl->CallNesting(), 0);
}

} // namespace
