// The device-layer transport over the whole device-OS path: the online interface, the
// multipoint transport driver and the softbus driver in the driver harness, with a soft
// device of the softbus playing the controller.
#include "CCommSettings.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CQndos.h"
#include "CommRegistry.h"
#include "DosBlock.h"
#include "TestLinks.h"

#include <Onlinegate/Onlinegate.h>
#include <SoftPlc/CSoftController.h>
#include <devoshost/DevosHost.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <mtransk/TranMemory.h>
#include <mtransk/TranLib.h>
#include <sbusk/SbusAdapters.h>
#include <sbusk/SbusShell.h>
#include <sbusk/SbusSoftDevice.h>
#include <testing/TempDir.h>

#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Bytes = std::vector<BYTE>;

// Ends in a backslash so that a device name such as "sbus#01" can be appended directly.
constexpr char kServicesKey[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
// Written to the registry as the vmdid of sbus#01 and also used as the local address of the access
// point record, so the two stay equal.
constexpr BYTE kPcStation = 2;
constexpr BYTE kControllerStation = 5;

// Brings up the path from the bottom: registry values, softbus driver, transport driver, soft
// controller, then the transport object. The link itself is left closed, because some tests open
// it with SCP_Open and others go straight to the SCP_ functions.
class QndosPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The station numbers and logical device names are in place before the drivers load and
        // the controller starts, so their start code can already find them.
        KhRegSetDword(std::string(kServicesKey) + "sbus#01", "vmdid", kPcStation);
        KhRegSetDword(std::string(kServicesKey) + "sbus#02", "vmdid", kControllerStation);
        KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", u"sbus#01");
        KhRegSetString(std::string(kLogDevicesPath) + "\\CONTROLLER", "Unit", u"sbus#02");
        m_sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
        ASSERT_NE(m_sbusk, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_sbusk, &m_sbuskPdo), STATUS_SUCCESS);
        m_mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
        ASSERT_NE(m_mtransk, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_mtransk, &m_mtranskPdo), STATUS_SUCCESS);
        // CONTROLLER was mapped to sbus#02 above, whose vmdid is 5; that is why requests to
        // station 5 reach this object.
        m_controller = std::make_unique<CSoftController>(u"CONTROLLER");
        ASSERT_TRUE(m_controller->Start());
        m_controller->Controller().SetPDUSize(240);

        // The tests need methods of the class itself, such as OnlineHandle, so they use the plain
        // pointer. The reference that keeps the object alive is the one in m_hold.
        m_link = new CQndos();
        m_hold = m_link;
        std::strcpy(m_record.m_szName, "SOFTBUS");
        m_record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
        m_record.m_eProtocol = eCOMMZel_PROTOCOL_DPT;
        m_record.m_nLocalAddr = kPcStation;
        m_record.m_sTimeouts.RCV_QnDOS_TIMEOUT = 5000;
        m_record.m_sTimeouts.RCV_QnDOS_SHORT_TIMEOUT = 5000;
        m_record.m_sTimeouts.SND_QnDOS_TIMEOUT = 13000;
        m_record.m_sTimeouts.LIFELIST_QnDOS_TIMEOUT = 5000;
        m_record.m_sTimeouts.MASTER_SLIDER_SLEEP = 1;
    }
    // Runs even when an ASSERT in SetUp stopped halfway, hence the null checks. The order is the
    // reverse of SetUp.
    void TearDown() override
    {
        // The close comes while the drivers and the controller still run, so the release of a
        // station can still travel down the path.
        if (m_link != nullptr && m_link->OnlineHandle() >= 0)
            m_link->SCP_Close();
        // Gives up the fixture's reference; m_link must not be used after this.
        m_hold.Release();
        if (m_controller != nullptr)
            m_controller->Stop();
        // Each device is removed before its driver is unloaded, and the transport driver goes
        // before the softbus driver that was loaded ahead of it.
        if (m_mtranskPdo != nullptr)
            KhRemoveDevice(m_mtranskPdo);
        if (m_mtransk != nullptr)
            KhUnloadDriver(m_mtransk);
        if (m_sbuskPdo != nullptr)
            KhRemoveDevice(m_sbuskPdo);
        if (m_sbusk != nullptr)
            KhUnloadDriver(m_sbusk);
    }
    // Sends one request to station 5 and fetches its answer. A failed send returns at once without
    // a receive; otherwise the result is that of the receive. The answer may be null when the
    // caller wants just the result, and it stays unchanged on failure.
    HRESULT Exchange(const Bytes& request, Bytes* answer)
    {
        HRESULT hr = m_link->SCP_Send(TarvicStation(kControllerStation), static_cast<int>(request.size()),
                                      const_cast<BYTE*>(request.data()));
        if (FAILED(hr))
            return hr;
        int count = 0;
        BYTE* buffer = nullptr;
        hr = m_link->SCP_Receive(&count, &buffer, 240);
        if (SUCCEEDED(hr) && answer != nullptr)
            answer->assign(buffer, buffer + count);
        // The receive hands over a buffer that the caller frees. After a failure it may still be
        // null, which CoTaskMemFree accepts.
        CoTaskMemFree(buffer);
        return hr;
    }

    // The first member is destroyed last, so the registry scope outlives the controller and the
    // transport reference.
    zeltest::ScopedRegistry m_registry;
    DRIVER_OBJECT* m_sbusk = nullptr;
    DEVICE_OBJECT* m_sbuskPdo = nullptr;
    DRIVER_OBJECT* m_mtransk = nullptr;
    DEVICE_OBJECT* m_mtranskPdo = nullptr;
    std::unique_ptr<CSoftController> m_controller;
    CQndos* m_link = nullptr;
    CComPtr<ICommZelL4> m_hold;
    sCOMMZel_AP_DATA m_record{};
};

TEST_F(QndosPath, EstablishConnectSendReceiveAndReleaseReachTheController)
{
    ASSERT_EQ(m_link->SCP_Open(&m_record), S_OK);
    ASSERT_GE(m_link->OnlineHandle(), 0);
    BYTE request[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, request);
    Bytes answer;
    ASSERT_EQ(Exchange(Bytes(request, request + length), &answer), S_OK);
    EXPECT_EQ(m_controller->ConnectsServed(), 1);
    EXPECT_EQ(m_controller->MessagesAnswered(), 1);
    // The expected answer comes from asking the controller object directly with the same bytes.
    // This direct call does not count as an answered message: the exchange that follows brings the
    // count to 2, not 3.
    EXPECT_EQ(answer, m_controller->Controller().Handle(request, length));
    // The connection stays for the next exchange.
    ASSERT_EQ(Exchange(Bytes(request, request + length), &answer), S_OK);
    EXPECT_EQ(m_controller->ConnectsServed(), 1);
    EXPECT_EQ(m_controller->MessagesAnswered(), 2);
    // Closed here and not left to TearDown, because the disconnect count and the memory count
    // below are meant for a closed link.
    ASSERT_EQ(m_link->SCP_Close(), S_OK);
    EXPECT_EQ(m_controller->DisconnectsServed(), 1);
    EXPECT_EQ(OsMallocCount(), 0); // every record of the transport library went back
}

TEST_F(QndosPath, TheLifeListShowsTheSoftbusStations)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    // A life list block needs no connection, so default fields are enough and no establish or
    // connect comes before it.
    const Bytes block = dosrb::Build(dosrb::Kind::LifeList, dosrb::Fields{});
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer(1104, 0);
    WORD received = 0;
    ASSERT_EQ(SCP_receive(handle, 5000, &received, static_cast<WORD>(answer.size()), answer.data()), 0);
    ASSERT_EQ(received, block.size()); // the block comes back whole, its list in the data
    EXPECT_EQ(dosrb::Word(answer.data(), dosrb::kResponseAt), 0);
    // The softbus is asked directly as a second source; the list that came through the drivers
    // must agree with it address by address.
    BYTE stations[127];
    SbusLifeList(stations);
    for (int address = 0; address < 127; ++address)
    {
        // Addresses 2 and 5 must show 0x30 and the other 125 addresses 0x10. Address 5, for
        // instance, is read at header size plus 5.
        const BYTE expected = address == kPcStation || address == kControllerStation ? 0x30 : 0x10;
        EXPECT_EQ(answer[dosrb::kHeaderSize + address], expected) << address;
        EXPECT_EQ(stations[address], expected) << address;
    }
    EXPECT_EQ(SCP_close(handle), 0);
}

TEST_F(QndosPath, ABlockGoesDownAndComesBackUpThroughTheProtocolServer)
{
    const std::string names = std::string(kLogNamesKey) + "\\SOFTBUS";
    // The protocol server gets its settings by access point name and not from m_record, so they
    // are stored before SetAccessPointByName. TS_ADR is the text form of kPcStation.
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SOFTBUS");
    CDeviceConfig::SetValue("SOFTBUS", "DeviceID", "*QNSB01");
    CDeviceConfig::SetValue("SOFTBUS", "Baudrate", "3");
    CDeviceConfig::SetValue("SOFTBUS", "TS_ADR", "2");
    CCommSettings::StoreTimeouts(m_record.m_sTimeouts);
    CComPtr<ICommZelL7> server;
    ASSERT_EQ(ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&server)), S_OK);
    // SetTransportCreator belongs to the class and not to the interface. The unchecked cast holds
    // because the object was created as a CCommZelL7 just above.
    static_cast<CCommZelL7*>(server.p)->SetTransportCreator(
        [](REFCLSID clsid, ICommZelL4** pp)
        {
            // Shows that the stored settings led the server to this transport. The server gets a
            // new CQndos of its own; the fixture's m_link stays out of this test.
            EXPECT_EQ(clsid, CLSID_QnDOS);
            auto* link = new CQndos();
            return link->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(pp));
        });
    ASSERT_EQ(server->SetAccessPointByName(u"SOFTBUS"), S_OK);
    const sCOMMZel_NETWORK_INFO destination = TarvicStation(kControllerStation);

    // At 500 bytes the block is more than twice the controller's PDU size of 240, so both
    // directions have to split it into several messages.
    Bytes block(500);
    // Neighbouring bytes differ, so a lost or shifted part shows in the comparison. The values run
    // from 3 to 255 and wrap: index 253 holds 0 and the last byte is 246.
    std::iota(block.begin(), block.end(), static_cast<BYTE>(3));
    ASSERT_EQ(server->DownloadBlock(destination, eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 500), S_OK);
    // Read from the controller object itself, so a fault in the upload cannot hide one in the
    // download.
    EXPECT_EQ(m_controller->Controller().Block('B', 1, 'A'), block);
    BYTE* uploaded = nullptr;
    int count = 0;
    ASSERT_EQ(
        server->UploadBlock(destination, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
        S_OK);
    EXPECT_EQ(Bytes(uploaded, uploaded + count), block);
    CoTaskMemFree(uploaded);
    // Download and upload share a single connection, while the split block takes more than four
    // messages.
    EXPECT_EQ(m_controller->ConnectsServed(), 1);
    EXPECT_GT(m_controller->MessagesAnswered(), 4);
    // The server's own link is closed while the drivers are still loaded; TearDown knows nothing
    // of it.
    server->CloseAllDevices();
}

TEST_F(QndosPath, AControllerLeavingTheBusEndsTheConnectionAndItsPendingReceive)
{
    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    // Sends one block and waits for its answer, false if either step fails. The answer gets 1104
    // bytes of room first and is then cut to what came.
    auto exchange = [handle](const Bytes& block, Bytes* answer, LONG timeout)
    {
        if (SCP_send(handle, static_cast<WORD>(block.size()), block.data()) != 0)
            return false;
        answer->assign(1104, 0);
        WORD received = 0;
        if (SCP_receive(handle, timeout, &received, static_cast<WORD>(answer->size()), answer->data()) != 0)
            return false;
        answer->resize(received);
        return true;
    };
    dosrb::Fields fields;
    fields.handle = handle;
    Bytes answer;
    ASSERT_TRUE(exchange(dosrb::Build(dosrb::Kind::Establish, fields), &answer, 5000));
    // The connection number is known only from the establish answer, and the connect and receive
    // blocks must carry it.
    fields.connection = dosrb::Word(answer.data(), dosrb::kConnectionAt);
    fields.station = kControllerStation;
    ASSERT_TRUE(exchange(dosrb::Build(dosrb::Kind::Connect, fields), &answer, 5000));
    ASSERT_EQ(dosrb::Word(answer.data(), dosrb::kResponseAt), 1);
    // A receive waits for the controller, which leaves the bus instead.
    fields.maxSize = 240;
    const Bytes receive = dosrb::Build(dosrb::Kind::Receive, fields);
    // Sent without the helper, which would wait for the answer: the controller has to stop between
    // this send and the receive below.
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(receive.size()), receive.data()), 0);
    // TearDown calls Stop on the same controller again, so Stop has to accept a second call.
    m_controller->Stop();
    answer.assign(1104, 0);
    WORD received = 0;
    ASSERT_EQ(SCP_receive(handle, 5000, &received, static_cast<WORD>(answer.size()), answer.data()), 0);
    // Byte 13 carries 7, the opcode of a receive block, so this is the answer to the pending
    // receive and not some other message.
    EXPECT_EQ(answer[13], 7);
    EXPECT_EQ(dosrb::Word(answer.data(), dosrb::kResponseAt), 14); // the partner is gone
    EXPECT_EQ(SCP_close(handle), 0);
}

// A slot controller card's station: its SAP 60 answers the DP diagnosis from a reply buffer.
struct DiagnosisStation
{
    // Ignores its arguments and returns 0x44, the value the test also expects from each
    // SoftbusEntry call.
    static USHORT Callback(PVOID, ULONG, ULONG) { return 0x44; }
    // Writes the low byte first, one byte at a time, so the offset need not be aligned: 0x0540
    // becomes 0x40, 0x05.
    static void Put16(BYTE* at, WORD value)
    {
        at[0] = static_cast<BYTE>(value & 0xFF);
        at[1] = static_cast<BYTE>(value >> 8);
    }
    // A list head holds two offsets from the start of the block, first and last member. An empty
    // list points to itself in both: head 0x0C has 0x0C at 0x0C and at 0x0E.
    void EmptyList(WORD head)
    {
        Put16(block + head, head);
        Put16(block + head + 2, head);
    }
    void Append(WORD head, WORD member)
    {
        // Must be read before the head's second word is overwritten below. For an empty list it is
        // the head itself, so the one store through last also sets the head's first word:
        // appending 0x500 to 0x410 leaves 0x500 in both words of the head.
        const WORD last = static_cast<WORD>(block[head + 2] | block[head + 3] << 8);
        Put16(block + member, head);
        Put16(block + member + 2, last);
        Put16(block + last, member);
        Put16(block + head + 2, member);
    }
    // Lays out the station's memory area by hand, with links stored as offsets into the area. The
    // diagnosis starts at 0x700 and its length is stored in one byte, so it must not exceed 255
    // bytes.
    explicit DiagnosisStation(const Bytes& diagnosis)
    {
        // Taken from the low memory arena because the test passes the area's address on as a
        // 32-bit value.
        block = static_cast<BYTE*>(LowMemoryArena::Allocate(0x800));
        Put16(block, 2);
        block[6] = 0x40;
        for (WORD head : {0x0C, 0x10, 0x14, 0x18, 0x1C})
            EmptyList(head);
        for (int index = 0; index <= 0x41; ++index)
        {
            // The 66 entries are 14 bytes each and hold two list heads, at 0 and at 4. The last
            // one starts at 0x448 and so ends below the elements at 0x500.
            const WORD entry = static_cast<WORD>(0xBA + index * 14);
            EmptyList(entry);
            EmptyList(static_cast<WORD>(entry + 4));
            block[entry + 9] = 0x7F;
            block[entry + 10] = 0xFE;
        }
        // SAP n has the entry at index n + 1, so SAP 60 is at 0xBA + 61 * 14 = 0x410.
        const WORD sap = static_cast<WORD>(0xBA + (60 + 1) * 14);
        block[sap + 8] = 240;
        block[sap + 9] = 0xFF;
        block[sap + 10] = 0xFF;
        block[sap + 12] = 240;
        const ULONG requestData = 0x600;
        const ULONG replyData = 0x700;
        // The field lies at offset 0x50E, which is not a multiple of four, so the value is copied
        // bytewise.
        std::memcpy(block + 0x500 + 14, &requestData, 4);
        Append(sap, 0x500);
        std::memcpy(block + 0x540 + 14, &replyData, 4);
        block[0x540 + 18] = static_cast<BYTE>(diagnosis.size());
        std::copy(diagnosis.begin(), diagnosis.end(), block + 0x700);
        // The reply element goes on the entry's second list, at 0x414, while the request element
        // above went on the first.
        Append(static_cast<WORD>(sap + 4), 0x540);
    }
    // The object owns the area, so it must live until the softbus has been told to let go of the
    // station.
    ~DiagnosisStation() { LowMemoryArena::Free(block); }
    BYTE* block = nullptr;
};

TEST_F(QndosPath, TheDpDiagnosisOfAStationComesFromItsReplyData)
{
    DiagnosisStation station({0x00, 0x0C, 0x00, 0x01, 0x80, 0x5E, 0x11, 0x22});
    SOFTBUS_CONNECT_BLOCK connect;
    connect.stationNumber = 9;
    connect.partnerCallback = &DiagnosisStation::Callback;
    ASSERT_EQ(SoftbusEntry(0, 4, &connect), 0x44);
    // The entry call takes the address of this variable, which in turn holds the area's 32-bit
    // address.
    const ULONG area = LowMemoryArena::Address32(station.block);
    ASSERT_EQ(SoftbusEntry(0, 2, const_cast<ULONG*>(&area)), 0x44);

    const LONG handle = SCP_open("SOFTBUS");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    // Built by hand: an 80-byte header and 244 bytes of room, with that length in word 19 and the
    // data offset in word 21.
    Bytes block(80 + 244, 0);
    block[12] = 0x28;
    block[13] = 48;
    dosrb::PutWord(block.data(), 19, 244); // the room for the diagnosis
    dosrb::PutWord(block.data(), 21, 80);
    dosrb::PutWord(block.data(), 38, 9); // the station
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(block.size()), block.data()), 0);
    Bytes answer(1104, 0);
    WORD received = 0;
    ASSERT_EQ(SCP_receive(handle, 5000, &received, static_cast<WORD>(answer.size()), answer.data()), 0);
    EXPECT_EQ(dosrb::Word(answer.data(), 14), 0);
    // The eight bytes given to the station. Below, the first of them has changed from 0x00 to 0x80
    // and the other seven are as stored.
    EXPECT_EQ(dosrb::Word(answer.data(), 16), 8);
    // Parameterised by master 1, not by this station 2: the locked-by-another-master bit.
    EXPECT_EQ(Bytes(answer.begin() + 80, answer.begin() + 88), (Bytes{0x80, 0x0C, 0x00, 0x01, 0x80, 0x5E, 0x11, 0x22}));
    EXPECT_EQ(SCP_close(handle), 0);
    // Both calls come before station goes out of scope and frees its area.
    EXPECT_EQ(SoftbusEntry(0, 3, nullptr), 0x44);
    EXPECT_EQ(SoftbusEntry(0, 5, nullptr), 0x44);
}

// Without drivers in the process, the transport's first open starts them; drivers that the
// process started itself are used and left alone.
TEST(QndosHost, TheFirstOpenStartsTheDriversOfTheProcess)
{
    zeltest::ScopedRegistry registry;
    KhRegSetDword(std::string(kServicesKey) + "sbus#01", "vmdid", kPcStation);
    KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", u"sbus#01");
    // The test needs a process without a transport driver; one left over from an earlier test
    // would make the checks below meaningless.
    ASSERT_TRUE(IoGetDeviceInterfaces(kTransportInterfaceClass).empty());
    CComPtr<ICommZelL4> hold;
    CQndos* link = new CQndos();
    hold = link;
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "SOFTBUS");
    record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
    record.m_eProtocol = eCOMMZel_PROTOCOL_DPT;
    record.m_nLocalAddr = kPcStation;
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    EXPECT_GE(link->OnlineHandle(), 0);
    EXPECT_EQ(IoGetDeviceInterfaces(kTransportInterfaceClass).size(), 1u);
    EXPECT_EQ(link->SCP_Close(), S_OK);
    // A second open finds the drivers there and starts no others.
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    EXPECT_EQ(IoGetDeviceInterfaces(kTransportInterfaceClass).size(), 1u);
    EXPECT_EQ(link->SCP_Close(), S_OK);
    // The transport goes before the host stops the drivers beneath it.
    hold.Release();
    DevosHostStop();
    // Also leaves the process without drivers again, as this test found it.
    EXPECT_TRUE(IoGetDeviceInterfaces(kTransportInterfaceClass).empty());
}

// A process that opens and closes the softbus access point through the transport's server
// library and returns from main with the drivers still running ends by itself, every time,
// without a complaint of its sanitiser: the drivers stop with the process.
TEST(QndosHost, AProcessLeavingTheDriversRunningEndsByItself)
{
    zeltest::ScopedRegistry registry;
    // Repeated because a single good exit does not show that the next one ends as well.
    for (int run = 0; run < 3; ++run)
    {
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child writes its standard output into the pipe and does not need the reading end,
        // which is closed in it.
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // Arrays and not literals, because the argument list takes pointers to writable
        // characters.
        char program[] = ZEL_DOSLINK_EXIT_PROBE;
        char library[] = ZEL_DOSLINK_LIBRARY;
        char* arguments[] = {program, library, nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // The parent's writing end had to be closed first: while it is open, the read loop would
        // never see the end of the output.
        std::string printed;
        char chunk[256];
        for (ssize_t n = 0; (n = ::read(output[0], chunk, sizeof chunk)) > 0;)
            printed.append(chunk, static_cast<size_t>(n));
        ::close(output[0]);
        // Its output ends with the process; a process that hangs at its end is stopped after
        // a minute so that the failure shows.
        int status = 0;
        pid_t ended = 0;
        // Waits at most 600 times 100 ms. With WNOHANG, waitpid gives 0 while the child runs and
        // its process id once it has ended.
        for (int waited = 0; waited < 600 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (ended == 0)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "run " << run << " did not end: " << printed;
        }
        EXPECT_EQ(printed, "open 0x00000000 close 0x00000000\n") << "run " << run;
        // An exit code has a meaning only after a normal exit, so a child killed by a signal must
        // stop the test here.
        ASSERT_TRUE(WIFEXITED(status)) << "run " << run << ": " << printed;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run << ": " << printed;
    }
}

} // namespace
