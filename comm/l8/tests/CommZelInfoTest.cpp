// Controller information, output table, forces, clearing and reset of the connection server,
// over the protocol server and the simulated controller, with and without a feature record.
#include "CommZelFixture.h"

#include <FakeDeviceFeatures.h>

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
        SetIdentity("CPU 224         ", "0201");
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
        {"CPU 224         ", "0201", "CPU 224 REL 02.01", "02.01"},
        {"CPU 226         ", "0120", "CPU 226 REL 01.20", "01.20"},
        // A type that already carries a release loses it before the new one goes on.
        {"CPU 224 REL 01.10", "0201", "CPU 224 REL 02.01", "02.01"},
        // No release: it is taken from the type text.
        {"CPU 222 REL 01.30  ", "", "CPU 222 REL 01.30", "01.30"},
        {"CPU 222   ", "", "CPU 222 REL CPU 222", "CPU 222"},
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
    EXPECT_EQ(std::u16string(type), u"CPU 224 REL 02.01");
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
    EXPECT_EQ(m_server->m_type, u"CPU 224 REL 02.01");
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
    tables[0] = 0x05;  // outputs 0 and 2 forced
    tables[8] = 0x04;  // output 2 forced on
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
        {"K8 REL 01.00", 9},     {"TD Q3 REL 01.00", 10}, {"CPU 224 REL 02.01", 8}, {"UNKNOWN", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommZel::BasePlcType(c.text), c.want) << c.text;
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
    EXPECT_STREQ(list[0].m_aszDeviceType, "CPU 224 REL 02.01");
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
    EXPECT_STREQ(list[0].m_aszDeviceType, "CPU 224 REL 02.01");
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
    const auto running = SystemBlock(0x0B, {Parameter(6, 9, {}), Parameter(4, 3, {{3, 0x55}}),
                                            Parameter(8, 128, {{3, 0x99}}), Parameter(28, 128, {{9, 0x66}, {11, 0x77}})});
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
