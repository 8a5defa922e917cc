// The remote-service path from the online interface through the transport driver to the
// serial adapter driver and a simulated adapter behind a pseudo-terminal: a block finished
// at once, one answered by the adapter, and the close of the remote-service connection.
#include <mtransk/TranLib.h>

#include <AdapterSim/CAdapterSim.h>
#include <Onlinegate/Onlinegate.h>
#include <kernel/KeRegistry.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <string>
#include <vector>

// The serial adapter driver's remote-service build (its header repeats the link-layer codes
// of the binding's).
namespace seradk
{
NTSTATUS TsadkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
}

namespace
{

constexpr BYTE kRemoteClass = 3; // the adapter's message class of remote services

std::vector<BYTE> RemoteBlock(BYTE code, WORD room)
{
    std::vector<BYTE> block(80 + room, 0);
    block[scp_rb::subsystem] = SCP_SUBSYS_FARLINK;
    block[scp_rb::opcode] = code;
    TranPutWord(block.data(), scp_rb::seg_length_1, room);
    return block;
}

TEST(TranSerialAdapterTest, RemoteServiceBlocksReachTheAdapterAndComeBack)
{
    zeltest::ScopedRegistry registry;
    CAdapterSim sim;
    sim.SetResponder(
        [](const std::vector<BYTE>& request) -> std::vector<std::vector<BYTE>>
        {
            if (request.size() >= 2 && request[0] == kRemoteClass && request[1] == 4)
                return {std::vector<BYTE>{kRemoteClass, 0x84, 0, 2, 0, 'O', 'K'}};
            return {};
        });
    const std::string key = std::string(kLogDevicesPath) + "\\TSF";
    KhRegSetString(key, "Unit", u"tsadk");
    KhRegSetString(key, "ts_device", u"1");
    KhRegSetString(key, "DEVICE", u"9");
    KhRegSetString(key, "UseQuillon", u"1");
    KhRegSetString(key, "ComDriverName", std::u16string(sim.DevicePath().begin(), sim.DevicePath().end()));
    DRIVER_OBJECT* tsadk = KhLoadDriver(u"tsadk", &seradk::TsadkDriverEntry);
    DEVICE_OBJECT* tsadkPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(tsadk, &tsadkPdo), STATUS_SUCCESS);
    DRIVER_OBJECT* mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
    DEVICE_OBJECT* mtranskPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(mtransk, &mtranskPdo), STATUS_SUCCESS);

    const LONG handle = SCP_open("TSF");
    ASSERT_GE(handle, 0) << SCP_get_errno();
    std::vector<BYTE> answer(1104, 0);
    WORD received = 0;
    // Attaching the line finishes at once.
    std::vector<BYTE> attach = RemoteBlock(10, 0);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(attach.size()), attach.data()), 0);
    ASSERT_EQ(SCP_receive(handle, 5000, &received, static_cast<WORD>(answer.size()), answer.data()), 0);
    EXPECT_EQ(received, 80);
    EXPECT_EQ(answer[scp_rb::opcode], 10);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::response), 0);
    // A read that the adapter answers comes back with its data.
    std::vector<BYTE> read = RemoteBlock(4, 16);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(read.size()), read.data()), 0);
    ASSERT_EQ(SCP_receive(handle, 10000, &received, static_cast<WORD>(answer.size()), answer.data()), 0);
    EXPECT_EQ(answer[scp_rb::opcode], 4);
    EXPECT_EQ(TranWord(answer.data(), scp_rb::response), 0);
    ASSERT_EQ(received, 82);
    EXPECT_EQ(std::vector<BYTE>(answer.begin() + 80, answer.begin() + 82), (std::vector<BYTE>{'O', 'K'}));
    // A block the adapter never answers is ended by the close.
    std::vector<BYTE> silent = RemoteBlock(6, 0);
    ASSERT_EQ(SCP_send(handle, static_cast<WORD>(silent.size()), silent.data()), 0);
    EXPECT_EQ(SCP_close(handle), 0);
    // The remote-service connection is free again.
    const LONG again = SCP_open("TSF");
    EXPECT_GE(again, 0) << SCP_get_errno();
    SCP_close(again);

    KhRemoveDevice(mtranskPdo);
    KhUnloadDriver(mtransk);
    KhRemoveDevice(tsadkPdo);
    KhUnloadDriver(tsadk);
}

} // namespace
