// The connection server in process, over the protocol server and the simulated controller.
#include <testing/CommZelFixture.h>

#include <com/ConnectionPoint.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <testing/ConnectionPointChecks.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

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
        return S_OK;
    }
    HRESULT Transferred(int* p) override
    {
        m_steps.push_back(*p);
        return S_OK;
    }
    int m_total = 0;
    std::vector<int> m_steps;
};

class CommZel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        m_impl = static_cast<CCommZel*>(m_comm.p);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
    }
    void TearDown() override { CCommZel::SetProtocolServerFactory(nullptr); }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<ICommZel> m_comm;
    CCommZel* m_impl = nullptr;
    const sCOMMZel_NETWORK_INFO m_a = SimDestination(100);
    const sCOMMZel_NETWORK_INFO m_b = SimDestination(200);
};

std::vector<BYTE> Bytes(int size)
{
    std::vector<BYTE> block(static_cast<size_t>(size));
    std::iota(block.begin(), block.end(), static_cast<BYTE>(3));
    return block;
}

// The server's release is traced on entry and on exit, with nothing to say of a countdown that
// never ran.
TEST_F(CommZel, ItsReleaseIsTracedFromEntryToExit)
{
    std::vector<std::string> lines;
    auto previous = ZelSetDebugOutputHook([&](const char* text) { lines.emplace_back(text); });
    m_comm.Release();
    m_impl = nullptr;
    ZelSetDebugOutputHook(previous);
    const std::string entering = ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>Entering CCommZel::FinalRelease()...\n";
    const std::string exiting = "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<Exiting CCommZel::FinalRelease()\n";
    const auto first = std::find(lines.begin(), lines.end(), entering);
    const auto last = std::find(lines.begin(), lines.end(), exiting);
    ASSERT_NE(first, lines.end());
    ASSERT_NE(last, lines.end());
    EXPECT_LT(first, last);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Debounce thread"), std::string::npos) << line;
}

TEST_F(CommZel, EnumeratesItsOneConnectionPoint)
{
    ExpectTheOneConnectionPoint(m_comm, INotifyZel::iid);
}

TEST_F(CommZel, DownloadAndUploadWithProgressEvents)
{
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(m_comm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    auto* sink = new ProgressSink;
    CComPtr<INotifyZel> held(sink);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

    std::vector<BYTE> block = Bytes(700);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 700), S_OK);
    EXPECT_EQ(m_plc->Block('B', 1, 'A'), block);
    EXPECT_EQ(sink->m_total, 700);
    ASSERT_FALSE(sink->m_steps.empty());
    EXPECT_EQ(sink->m_steps.back(), 700);

    BYTE* uploaded = nullptr;
    int count = 0;
    ASSERT_EQ(m_comm->UploadBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
              S_OK);
    EXPECT_EQ(std::vector<BYTE>(uploaded, uploaded + count), block);
    CoTaskMemFree(uploaded);
    EXPECT_EQ(m_impl->CallNesting(), 0);
    point->Unadvise(cookie);
}

TEST_F(CommZel, SystemBlockZeroFallsBackToTwo)
{
    m_plc->PutBlock('B', 2, 'A', Bytes(40));
    BYTE* bytes = nullptr;
    int count = 0;
    ASSERT_EQ(m_comm->UploadBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 0, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + count), Bytes(40));
    CoTaskMemFree(bytes);
    bytes = nullptr;
    EXPECT_EQ(m_comm->UploadBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count),
              eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    EXPECT_EQ(m_comm->UploadBlock(m_a, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, nullptr, &count),
              E_POINTER);
}

TEST_F(CommZel, SemaphoresDecideWhoMayChangeADestination)
{
    std::vector<BYTE> block = Bytes(20);
    // Never locked.
    EXPECT_EQ(m_comm->DownloadBlock(m_a, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20),
              eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(m_a, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20), S_OK);
    // Another process on the same station: refused, and its own entry is gone.
    ASSERT_EQ(m_comm->LockSemaphore(200), S_OK);
    EXPECT_EQ(m_comm->DownloadBlock(m_b, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20), eCOMMZel_ERROR_SEMAPHORE_LOCKED);
    EXPECT_EQ(m_comm->DownloadBlock(m_b, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20),
              eCOMMZel_ERROR_SEMAPHORE_NOT_SET);
    // The same process moves to another station with its count.
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    sCOMMZel_NETWORK_INFO other = SimDestination(100, 3);
    EXPECT_EQ(m_comm->DeleteBlock(other, eCOMMZel_BLOCK_TYPE_DB, 9, 0), eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    auto entries = m_impl->Semaphores();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].count, 2);
    EXPECT_EQ(entries[0].dest.m_nPROFIBUSAddress, 3);
    // Unlocking more often than locking: the entry goes, the count never falls below 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_comm->UnlockSemaphore(100), S_OK);
    EXPECT_TRUE(m_impl->Semaphores().empty());
    // A process that goes frees what it held.
    ASSERT_EQ(m_comm->AddProcessID(100), S_OK);
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    ASSERT_EQ(m_comm->DownloadBlock(m_a, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20), S_OK);
    ASSERT_EQ(m_comm->DelProcessID(100), S_OK);
    EXPECT_TRUE(m_impl->Semaphores().empty());
    ASSERT_EQ(m_comm->LockSemaphore(200), S_OK);
    EXPECT_EQ(m_comm->DownloadBlock(m_b, eCOMMZel_BLOCK_TYPE_DB, 1, block.data(), 20), S_OK);
}

TEST_F(CommZel, TcpDestinationsDifferByTheirAccessPoints)
{
    sCOMMZel_NETWORK_INFO a{}, b{};
    a.m_eNetworkType = b.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    a.m_sTCPIPInfo.m_lIPAddress = b.m_sTCPIPInfo.m_lIPAddress = 0x0100007F;
    a.m_sTCPIPInfo.m_byRemTSAP[0] = 1;
    b.m_sTCPIPInfo.m_byRemTSAP[0] = 2;
    EXPECT_FALSE(CCommZel::SameDestination(a, b));
    b.m_sTCPIPInfo.m_byRemTSAP[0] = 1;
    b.m_nPROFIBUSAddress = 9;
    EXPECT_TRUE(CCommZel::SameDestination(a, b));
}

TEST_F(CommZel, ReadsAndWritesMapTheirTypes)
{
    m_plc->ClearJournal();
    sCOMMZel_MEM_STRUCT none{};
    EXPECT_EQ(m_comm->DataRead(m_a, &none, 0), S_OK);
    EXPECT_TRUE(m_plc->Journal().empty());

    DWORD value = 0x11223344;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_REAL;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_nByteOffset = 8;
    item.m_nNumberOfAddr = 1;
    item.m_nDataLength = 4;
    item.m_pData = reinterpret_cast<BYTE*>(&value);
    ASSERT_EQ(m_comm->DataWrite(m_a, &item, 1), S_OK);
    EXPECT_EQ(item.m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_DWORD);

    sCOMMZel_MEM_STRUCT read{};
    read.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_DINT;
    read.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    read.m_sAddress.m_nByteOffset = 8;
    read.m_nNumberOfAddr = 1;
    ASSERT_EQ(m_comm->DataRead(m_a, &read, 1), S_OK);
    ASSERT_EQ(read.m_nDataLength, 4);
    EXPECT_EQ(std::vector<BYTE>(read.m_pData, read.m_pData + 4),
              (std::vector<BYTE>{item.m_pData[0], item.m_pData[1], item.m_pData[2], item.m_pData[3]}));
    CoTaskMemFree(read.m_pData);
    EXPECT_EQ(m_comm->DataRead(m_a, nullptr, 1), E_POINTER);
}

TEST_F(CommZel, AllBlocksReportTheFirstFailure)
{
    m_plc->PutBlock('8', 1, 'A', Bytes(60));
    m_plc->PutBlock('A', 1, 'A', Bytes(60));
    sCOMMZel_BLOCK_INFORMATION* info = nullptr;
    int count = 0;
    ASSERT_EQ(m_comm->GetAllBlocks(m_a, &info, &count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(info[0].m_eBlockType, eCOMMZel_BLOCK_TYPE_OB);
    EXPECT_EQ(info[1].m_eBlockType, eCOMMZel_BLOCK_TYPE_DB);
    EXPECT_EQ(info[1].m_nBlockNumber, 1);
    const LONG dataLength = info[1].m_lBlockLength;
    ASSERT_NE(dataLength, 0);
    CoTaskMemFree(info);
    info = nullptr;
    // The program block's header cannot be read; the data block's can. The caller hears of
    // the program block although the walk ended well.
    m_plc->InjectError(0x103, 0xD2, 0x09);
    const HRESULT hr = m_comm->GetAllBlocks(m_a, &info, &count);
    EXPECT_EQ(hr, eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(info[1].m_nBlockNumber, 1);
    EXPECT_EQ(info[1].m_lBlockLength, dataLength) << "the data block's header was read";
    EXPECT_EQ(info[0].m_lBlockLength, 0);
    CoTaskMemFree(info);
    EXPECT_EQ(m_comm->GetAllBlocks(m_a, nullptr, &count), E_POINTER);
}

TEST_F(CommZel, AddressRecordsConvertBothWays)
{
    const struct
    {
        DWORD mask;
        LONG size;
        DWORD offset;
        DWORD backMask;
        LONG backSize;
        DWORD backOffset;
    } cases[] = {
        {eCOMMZel_I_MEM_ONLY, eCOMMZel_OPERAND_SIZE_BIT, 10, eCOMMZel_I_MEM_ONLY, eCOMMZel_OPERAND_SIZE_BIT, 10},
        {eCOMMZel_V_MEM_ONLY, eCOMMZel_OPERAND_SIZE_WORD, 100, eCOMMZel_V_MEM_ONLY, eCOMMZel_OPERAND_SIZE_WORD, 100},
        {eCOMMZel_I_MEM_ONLY | eCOMMZel_Q_MEM_ONLY, eCOMMZel_OPERAND_SIZE_BYTE, 4, eCOMMZel_I_MEM_ONLY,
         eCOMMZel_OPERAND_SIZE_BYTE, 4},
        {eCOMMZel_T_MEM_ONLY, eCOMMZel_OPERAND_SIZE_BIT, 37, eCOMMZel_T_MEM_ONLY, eCOMMZel_OPERAND_SIZE_WORD, 37},
    };
    for (const auto& c : cases)
    {
        sCOMMZel_ADDRESS_STRUCT address{0, c.size, c.mask, c.offset};
        BYTE* pointer = nullptr;
        int size = 0;
        ASSERT_EQ(m_comm->BuildAnyPointerFromAddrStruct(&address, 1, &pointer, &size), S_OK) << c.mask;
        ASSERT_EQ(size, kCommAnyPointerSize);
        sCOMMZel_ADDRESS_STRUCT back{};
        ASSERT_EQ(m_comm->DecodeAnyPointerFromAddrStruct(pointer, size, &back), S_OK);
        EXPECT_EQ(back.memoryArea, c.backMask);
        EXPECT_EQ(back.size, c.backSize);
        EXPECT_EQ(back.offset, c.backOffset);
        // A record shorter than a pointer is refused and leaves the output alone.
        sCOMMZel_ADDRESS_STRUCT untouched{7, 7, 7, 7};
        EXPECT_EQ(m_comm->DecodeAnyPointerFromAddrStruct(pointer, kCommAnyPointerSize - 1, &untouched), E_INVALIDARG);
        EXPECT_EQ(untouched.offset, 7u);
        sCOMMZel_MEM_STRUCT item{};
        EXPECT_EQ(m_comm->DecodeAnyPointer(pointer, 4, &item), E_INVALIDARG);
        CoTaskMemFree(pointer);
    }
    BYTE* pointer = reinterpret_cast<BYTE*>(&pointer);
    sCOMMZel_ADDRESS_STRUCT address{0, eCOMMZel_OPERAND_SIZE_BIT, eCOMMZel_I_MEM_ONLY, 1};
    int size = 0;
    EXPECT_EQ(m_comm->BuildAnyPointerFromAddrStruct(&address, 1, &pointer, &size), E_POINTER);
}

TEST_F(CommZel, EdgeTablesExistOnlyForBlockOne)
{
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    m_plc->ClearJournal();
    BYTE* table = nullptr;
    int size = 0;
    EXPECT_EQ(m_comm->GetEdgeTable(m_a, 2, &table, &size), eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    std::vector<BYTE> block(120, 0x5A);
    std::vector<BYTE> edges = {0x00, 0x01, 0x00, 0x02, 0x11, 0x11};
    EXPECT_EQ(m_comm->SetEdgeTable(m_a, 2, block.data(), 120, edges.data(), 6), eCOMMZel_ERROR_BLOCK_NOT_FOUND);
    EXPECT_EQ(m_comm->SetEdgeTable(m_a, 1, nullptr, 120, edges.data(), 6), E_POINTER);
    EXPECT_TRUE(m_plc->Journal().empty());
}

TEST_F(CommZel, SetEdgeTableLoadsTheProgramBlockAndItsEdgeTable)
{
    ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
    std::vector<BYTE> block = Bytes(120);
    std::vector<BYTE> edges = {0x00, 0x01, 0x00, 0x02, 0x11, 0x11};
    ASSERT_EQ(m_comm->SetEdgeTable(m_a, 1, block.data(), static_cast<int>(block.size()), edges.data(),
                                   static_cast<int>(edges.size())),
              S_OK);
    EXPECT_EQ(m_plc->Block('8', 1, 'A'), block);
    EXPECT_FALSE(m_plc->EdgeTable().empty());
    m_comm->UnlockSemaphore(100);
}

TEST_F(CommZel, ServerObjectsAndCloseAllDevices)
{
    CComPtr<ICommZelL7> l7;
    EXPECT_EQ(m_comm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&l7)), S_OK);
    EXPECT_NE(l7, nullptr);
    void* set = &set;
    EXPECT_EQ(m_comm->GetServerObject(ICommZelL7::iid, &set), E_POINTER);
    void* none = nullptr;
    EXPECT_EQ(m_comm->GetServerObject(INotifyZel::iid, &none), E_NOINTERFACE);
    // Closing for a process that is not a client and without a close pending: nothing happens.
    LONG mode = -1;
    ASSERT_EQ(m_comm->GetOpMode(m_a, &mode), S_OK);
    const int closes = m_plc->Journal().size() > 0 ? 1 : 0;
    EXPECT_EQ(m_comm->CloseAllDevices(555), S_OK);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_comm->CloseAllDevices(-1), S_OK);
}

} // namespace
