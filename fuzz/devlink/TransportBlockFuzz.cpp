// Fuzz target: the point-to-point transport driver between its two outsides: the request
// blocks its users send through the device controls, and the link layer's confirmations of
// the frame jobs it hands down (status and answer data). The input is a script of records
// (first byte's low bits: 0 a raw block, 1 a block from header fields, 2 a confirmation of
// the oldest held job, 3 a receive). Nothing may crash or overrun a buffer, a finished block
// fits the room given for it, and once the user has closed, every request block and copy of
// the library is back in its pool.
#include <pttrans/PtTranFrame.h>
#include <pttrans/PtTranLib.h>

#include <testing/FakeLinkLayer.h>

#include <kernel/KeClock.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;
using namespace pttrans;

std::u16string g_link;
size_t g_arenaAtRest = 0;

Bytes ScpBlock(BYTE subsystem, BYTE opcode, WORD conId, const Bytes& data, WORD room)
{
    const WORD segment = std::max<WORD>(room, static_cast<WORD>(data.size()));
    Bytes block(kScpHeader + segment, 0);
    block[SCP_H_LEN] = kScpHeader;
    block[SCP_SUBSYSTEM] = subsystem;
    block[SCP_OPCODE] = opcode;
    Wr16(block.data(), SCP_FILL_1, static_cast<WORD>(data.size()));
    Wr16(block.data(), SCP_SEG_1, segment);
    Wr16(block.data(), SCP_OFFSET_1, kScpHeader);
    Wr16(block.data(), SCP_CON_ID, conId);
    std::copy(data.begin(), data.end(), block.begin() + kScpHeader);
    return block;
}

void Send(FILE_OBJECT* file, Bytes block)
{
    if (block.size() < 4)
        block.resize(4, 0);
    Wr32(block.data(), 0, 0);
    BYTE output[4] = {};
    ULONG returned = 0;
    KhDeviceIoControl(file, SCP_SEND, block.data(), static_cast<ULONG>(block.size()), output, sizeof output, &returned);
}

void Receive(FILE_OBJECT* file, ULONG room)
{
    Bytes buffer(std::max<ULONG>(room, 4), 0);
    ULONG returned = 0;
    KhDeviceIoControl(file, SCP_RECEIVE, buffer.data(), 4, buffer.data(), static_cast<ULONG>(buffer.size()), &returned);
    if (returned > buffer.size())
        std::abort();
}

FILE_OBJECT* OpenTransport()
{
    FILE_OBJECT* file = nullptr;
    if (KhOpenDeviceInterface(g_link, UserMode, &file) != STATUS_SUCCESS)
        std::abort();
    const std::u16string name = u"CABLE";
    Bytes input;
    for (char16_t c : name)
        input.insert(input.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
    BYTE output[4] = {};
    ULONG returned = 0;
    KhDeviceIoControl(file, SCP_OPEN, input.data(), static_cast<ULONG>(input.size()), output, 4, &returned);
    return file;
}

// Waits until the transport has taken the last confirmation in: its completion thread
// either hands the next job down (a repeat) or frees the link. Without the wait a busy machine
// lets the next block in first, which then waits for the link in the driver's own steps, up to
// 5 s, with nobody left to answer.
void Settle()
{
    fakel2::Eventually([] { return fakel2::HeldCount() != 0 || !t_apb_active(); }, 10000);
}

bool ConfirmSettled(BYTE status, const Bytes& data = {})
{
    const bool confirmed = fakel2::Confirm(status, data);
    if (confirmed)
        Settle();
    return confirmed;
}

// Answers the jobs the link layer holds, with statuses from the input while they last (a
// repeat hands a job down again at once), then as a silent line until none is held.
template <typename Status> void AnswerHeld(Status status)
{
    for (int answers = 0; answers < 4 && fakel2::HeldCount() != 0; ++answers)
        ConfirmSettled(status());
    for (int answers = 0; answers < 16 && fakel2::HeldCount() != 0; ++answers)
    {
        while (ConfirmSettled(0x9F))
        {
        }
        KhFlushDpcs();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path registry =
        std::filesystem::temp_directory_path() / ("transport-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(registry);
    ::setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("transport-fuzz-" + std::to_string(::getpid())), error);
        });
    KhRegSetString(std::string(kLogDevicesPath) + "\\CABLE", "Unit", u"FAKEL2");
    DRIVER_OBJECT* fake = KhLoadDriver(u"fakel2", &fakel2::Entry);
    DEVICE_OBJECT* fakePdo = nullptr;
    DRIVER_OBJECT* driver = KhLoadDriver(u"pttrans32", &Pttrans32DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    if (KhAddAndStartDevice(fake, &fakePdo) != STATUS_SUCCESS || KhAddAndStartDevice(driver, &pdo) != STATUS_SUCCESS)
        std::abort();
    for (const std::u16string& link : IoGetDeviceInterfaces(kTransportClass))
    {
        std::u16string unit;
        if (NT_SUCCESS(KhQueryDeviceInterfaceValue(link, "Unit", &unit)) && unit == kUnitName)
            g_link = link;
    }
    if (g_link.empty())
        std::abort();
    // The first open sets the library's pools up; they stay while the device does.
    KhCloseFile(OpenTransport());
    g_arenaAtRest = LowMemoryArena::LiveBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_link.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    FILE_OBJECT* file = OpenTransport();
    std::size_t at = 0;
    const auto next = [&]() -> BYTE { return at < size ? data[at++] : 0; };
    const auto take = [&](std::size_t n)
    {
        n = std::min(n, size - at);
        Bytes bytes(data + at, data + at + n);
        at += n;
        return bytes;
    };
    for (int records = 0; at < size && records < 64; ++records)
    {
        const BYTE kind = next();
        // A job the link layer still holds is answered before the next block goes in (with
        // the record's next byte as its status): the transport serves one frame job at a
        // time, and a block that needs the link (a send, a close) would wait for it in steps
        // of 10 or 100 ms, up to 5 s, with nobody left to answer. A job handed down again in
        // answer (a repeat) is answered too, the last ones as a silent line's.
        if ((kind & 3) < 2)
            AnswerHeld(next);
        switch (kind & 3)
        {
        case 0:
            Send(file, take(next() * 5u));
            break;
        case 1:
        {
            const BYTE subsystem = (kind & 4) != 0 ? SUBSYS_FDL : SUBSYS_TRANSPORT;
            const BYTE opcode = next();
            const WORD conId = next();
            const WORD room = static_cast<WORD>(next() * 2);
            Send(file, ScpBlock(subsystem, opcode, conId, take(next()), room));
            break;
        }
        case 2:
        {
            const BYTE status = next();
            ConfirmSettled(status, take(next()));
            break;
        }
        default:
            Receive(file, static_cast<ULONG>(next()) * 8u);
            break;
        }
    }
    // The jobs still out are answered as a silent line's before the close: a close that
    // finds one out waits for it in steps of a tenth of a second (the transport's tests cover
    // that wait), which would make every such input cost that much.
    AnswerHeld([] { return BYTE{0x9F}; });
    // A job handed down meanwhile is answered while the close waits for it.
    std::atomic<bool> closed{false};
    std::thread line(
        [&closed]
        {
            while (!closed)
            {
                if (!fakel2::Confirm(0x9F))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    KhCloseFile(file);
    closed = true;
    line.join();
    while (fakel2::Confirm(0x9F, {}, L2_RETURNED))
    {
    }
    if (LowMemoryArena::LiveBlocks() != g_arenaAtRest)
        std::abort();
    return 0;
}
