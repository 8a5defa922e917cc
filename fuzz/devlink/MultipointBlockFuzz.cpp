// Fuzz target: the request blocks that a user of the online interface sends the multipoint
// transport driver on the softbus (opens, connects to the other station, sends, receives,
// closes, management requests, and whatever else a block may say). The input is a script:
// each record's first byte picks a raw block (bit 0 set: length from the next byte, the bytes
// as they stand) or a transport block from a few header fields and data; a receive follows
// each. Nothing may crash or overrun a buffer, and once the user has closed, every block of
// the driver is given back.
#include <mtransk/TranCodes.h>
#include <mtransk/TranLib.h>

#include <Onlinegate/Onlinegate.h>

#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

NTSTATUS SbuskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);

namespace
{

using Bytes = std::vector<BYTE>;

constexpr char kServices[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
size_t g_arenaAtRest = 0;
bool g_ready = false;

Bytes TransportBlock(BYTE opcode, WORD reference, const Bytes& data, WORD room)
{
    const WORD segment = std::max<WORD>(room, static_cast<WORD>(data.size()));
    Bytes block(80 + segment, 0);
    block[12] = SCP_SUBSYS_TRAN;
    block[13] = opcode;
    TranPutWord(block.data(), scp_rb::fill_length_1, static_cast<WORD>(data.size()));
    TranPutWord(block.data(), scp_rb::seg_length_1, segment);
    TranPutWord(block.data(), scp_rb::offset_1, 80);
    TranPutWord(block.data(), scp_rb::reference, reference);
    std::copy(data.begin(), data.end(), block.begin() + 80);
    return block;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path registry =
        std::filesystem::temp_directory_path() / ("multipoint-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(registry);
    ::setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("multipoint-fuzz-" + std::to_string(::getpid())), error);
        });
    KhRegSetDword(std::string(kServices) + "sbus#01", "vmdid", 2);
    KhRegSetDword(std::string(kServices) + "sbus#02", "vmdid", 5);
    KhRegSetString(std::string(kLogDevicesPath) + "\\SOFTBUS", "Unit", u"sbus#01");
    KhRegSetString(std::string(kLogDevicesPath) + "\\OTHER", "Unit", u"sbus#02");
    DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* sbuskPdo = nullptr;
    DRIVER_OBJECT* mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
    DEVICE_OBJECT* mtranskPdo = nullptr;
    if (KhAddAndStartDevice(sbusk, &sbuskPdo) != STATUS_SUCCESS ||
        KhAddAndStartDevice(mtransk, &mtranskPdo) != STATUS_SUCCESS)
        std::abort();
    // A user of another program keeps the device open, so that each input's user opens and
    // closes a channel of an initialised device (the first user's open and the last one's
    // close set the whole engine up and take it down, and waited for it thirty times as long
    // as the rest of an input took). What the held open leaves is the state at rest.
    static LONG held = SCP_open("SOFTBUS");
    if (held < 0)
        std::abort();
    std::atexit([] { SCP_close(held); });
    g_arenaAtRest = LowMemoryArena::LiveBlocks();
    g_ready = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_ready)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const LONG handle = SCP_open("SOFTBUS");
    if (handle < 0)
        std::abort();
    std::size_t at = 0;
    const auto next = [&]() -> BYTE { return at < size ? data[at++] : 0; };
    const auto take = [&](std::size_t n)
    {
        n = std::min(n, size - at);
        Bytes bytes(data + at, data + at + n);
        at += n;
        return bytes;
    };
    for (int records = 0; at < size && records < 24; ++records)
    {
        const BYTE kind = next();
        Bytes block;
        if ((kind & 1) != 0)
            block = take(next() * 2u);
        else
        {
            const BYTE opcode = next();
            const WORD reference = next();
            const WORD room = static_cast<WORD>(next() * 2);
            block = TransportBlock(opcode, reference, take(next()), room);
        }
        SCP_send(handle, static_cast<WORD>(block.size()), block.data());
        BYTE answer[1200];
        WORD received = 0;
        SCP_receive(handle, 0, &received, sizeof(answer), answer);
        if (received > sizeof(answer))
            std::abort();
    }
    SCP_close(handle);
    if (LowMemoryArena::LiveBlocks() != g_arenaAtRest)
        std::abort();
    return 0;
}
