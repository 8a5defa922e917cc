// Fuzz target: the bus card driver between the request blocks of a channel's user and the
// answers of a station on the token bus behind the (simulated) card. The first byte gives the
// length of the reply data the station answers send-and-request with; then each record is a
// request block (its first byte: bit 0 lends a request buffer, bit 1 a response buffer, their
// addresses put into the block). Nothing may crash or write outside a buffer, and a channel's
// close gives every request it still held back to its caller.
#include <pcicardk/Qnl2Frame.h>

#include <BusCardSim/CBusCardSim.h>
#include <BusCardSim/CFdlBus.h>

#include <kernel/KeClock.h>
#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace l2;

struct Control
{
    KEVENT done;
    IO_STATUS_BLOCK status{};
    BYTE buffer[128] = {};
    bool Finished() const { return KeReadStateEvent(&done) != 0; }
};

buscard::CFdlBus* g_bus = nullptr;
buscard::CBusCardSim* g_card = nullptr;
DEVICE_OBJECT* g_device = nullptr;
BYTE* g_name = nullptr;

// Waits (far above what the slowest machine takes, so that only a hang ends the run) until the
// condition holds.
constexpr int kWaitMs = 120000;

template <typename Condition> bool WaitUntil(Condition condition, int milliseconds = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// The card has nothing to work on: no list being served, no request rung, its interrupt
// served and enabled again.
bool CardAtRest()
{
    return g_card->Resting() && g_card->RequestBits() == 0 && g_card->InterruptControl() == 0x47;
}

bool WaitFor(const Control& control, int milliseconds)
{
    return WaitUntil([&control] { return control.Finished(); }, milliseconds);
}

void Send(Control& control, ULONG code, ULONG length)
{
    KeInitializeEvent(&control.done, NotificationEvent, FALSE);
    IRP* irp = IoBuildDeviceIoControlRequest(code, g_device, control.buffer, length, control.buffer, length, FALSE,
                                             &control.done, &control.status);
    irp->RequestorMode = KernelMode;
    IoCallDriver(g_device, irp);
}

// A device control that the driver finishes at once or soon.
void Call(ULONG code, BYTE* words, ULONG length)
{
    Control control;
    std::memcpy(control.buffer, words, length);
    Send(control, code, length);
    if (!WaitFor(control, kWaitMs))
        std::abort();
    std::memcpy(words, control.buffer, length);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path registry =
        std::filesystem::temp_directory_path() / ("buscard-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(registry);
    ::setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("buscard-fuzz-" + std::to_string(::getpid())), error);
        });
    g_bus = new buscard::CFdlBus(187500);
    buscard::FdlStation slave;
    slave.address = 5;
    g_bus->AddStation(slave);
    // The replies of each input go into these, which hold the longest one: an input's
    // replies allocate nothing that a later input frees.
    g_bus->WithStation(5,
                       [](buscard::FdlStation& station)
                       {
                           for (BYTE sap : {BYTE(60), BYTE(255)})
                               station.replies[sap].reserve(64);
                           station.received.reserve(64);
                       });
    buscard::FdlStation master;
    master.address = 12;
    master.typeBits = 0x30;
    g_bus->AddStation(master);
    g_bus->WithStation(12, [](buscard::FdlStation& station) { station.received.reserve(64); });
    const std::string key = std::string(kLogDevicesPath) + "\\PCIBUS";
    for (const auto& [value, text] : {std::pair{"ts_adr", "2"},
                                      {"highest_adr", "15"},
                                      {"baudrate", "3"},
                                      {"soft_entry", "no"},
                                      {"act_station", "yes"}})
        KhRegSetString(key, value, std::u16string(text, text + std::strlen(text)));
    auto* card = new buscard::CBusCardSim(*g_bus, 0xFE000000, 11, 4, buscard::CBusCardSim::Kind::Pci);
    g_card = card;
    card->Plug();
    DRIVER_OBJECT* driver = KhLoadDriver(u"pcicardk", &pcicardk::Qnl2_DriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    if (driver == nullptr || KhAddAndStartDevice(driver, &pdo) != STATUS_SUCCESS)
        std::abort();
    g_device = IoGetAttachedDevice(pdo);
    // The driver's users open its device interface first, as a transport driver does.
    const auto links = IoGetDeviceInterfaces(pcicardk::kClassSulvic);
    static FILE_OBJECT* file = nullptr;
    if (links.size() != 1 || KhOpenDeviceInterface(links[0], KernelMode, &file) != STATUS_SUCCESS)
        std::abort();
    std::atexit([] { KhCloseFile(file); });
    g_name = static_cast<BYTE*>(LowMemoryArena::Allocate(64));
    const char* name = "PCIBUS";
    for (std::size_t i = 0; i <= std::strlen(name); ++i)
        Put16(g_name, static_cast<ULONG>(2 * i), static_cast<USHORT>(name[i]));
    // A channel of another user stays open, so that the card stays on the bus between the
    // inputs; its start has rung the chip once, and that is served before the first input.
    BYTE open[8] = {};
    Put32(open, 0, LowMemoryArena::Address32(g_name));
    Call(pcicardk::IOCTL_L2_OPEN, open, 8);
    if ((Get32(open, 4) & 0x80000000u) != 0)
        std::abort();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!(card->Online() && card->RequestBits() == 0 && card->InterruptControl() == 0x47))
    {
        if (std::chrono::steady_clock::now() > end)
        {
            std::fprintf(stderr, "card: online %d, request bits 0x%x, interrupt control 0x%x\n", card->Online(),
                         card->RequestBits(), card->InterruptControl());
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_device == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size < 1)
        return 0;
    std::size_t at = 1;
    const std::size_t replyLength = std::min<std::size_t>(data[0] % 64, size - at);
    const std::vector<BYTE> reply(data + at, data + at + replyLength);
    at += replyLength;
    g_bus->WithStation(5,
                       [&reply](buscard::FdlStation& station)
                       {
                           station.replies[60].assign(reply.begin(), reply.end());
                           station.replies[255].assign(reply.begin(), reply.end());
                       });
    BYTE open[8] = {};
    Put32(open, 0, LowMemoryArena::Address32(g_name));
    Call(pcicardk::IOCTL_L2_OPEN, open, 8);
    const ULONG handle = Get32(open, 4);
    if ((handle & 0x80000000u) != 0)
        std::abort(); // the logical device is configured: its channel opens
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<BYTE*> blocks;
    for (int records = 0; at < size && records < 16; ++records)
    {
        const BYTE kind = data[at++];
        BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(APB_SIZE));
        blocks.push_back(apb);
        std::memset(apb, 0, APB_SIZE);
        const std::size_t n = std::min<std::size_t>(APB_SIZE, size - at);
        std::memcpy(apb, data + at, n);
        at += n;
        if ((kind & 1) != 0)
        {
            BYTE* request = static_cast<BYTE*>(LowMemoryArena::Allocate(256));
            blocks.push_back(request);
            std::memset(request, 0xA5, 256);
            Put32(apb, APB_REQ_BUF, LowMemoryArena::Address32(request));
        }
        if ((kind & 2) != 0)
        {
            BYTE* response = static_cast<BYTE*>(LowMemoryArena::Allocate(256));
            blocks.push_back(response);
            Put32(apb, APB_RESP_BUF, LowMemoryArena::Address32(response));
        }
        auto control = std::make_unique<Control>();
        Put32(control->buffer, 0, handle | 0x02000000);
        Put32(control->buffer, 4, LowMemoryArena::Address32(apb));
        Send(*control, pcicardk::IOCTL_L2_REQUEST, 16);
        // The request is given until it finishes or the card has nothing left to work on (no
        // request rung, its interrupt served): one that stays pending after that waits for a
        // station that does not answer, and is left to the channel's close.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (!control->Finished() && std::chrono::steady_clock::now() < end &&
               !(g_card->RequestBits() == 0 && g_card->InterruptControl() == 0x47 && !g_card->WorkingOnSend()))
            std::this_thread::yield();
        controls.push_back(std::move(control));
    }
    BYTE close[8] = {};
    Put16(close, 0, static_cast<USHORT>(handle));
    Call(pcicardk::IOCTL_L2_CLOSE, close, 8);
    for (const auto& control : controls)
    {
        if (!WaitFor(*control, kWaitMs))
            std::abort(); // a request the closed channel kept
    }
    // The card and the driver come to rest before the input ends: what they still did after
    // it would fall into the next input's count of allocations and frees, and an input that
    // allocates more than it frees is run again under the leak check. A deferred call that
    // runs may ring the card again, so the two are waited for in turn until the card is
    // still at rest once the deferred calls have run.
    do
    {
        if (!WaitUntil(CardAtRest))
            std::abort();
        KhFlushDpcs();
    } while (!CardAtRest());
    // Both stations keep what they received, and the inputs send to either: what one of
    // them kept would stay allocated from input to input, and each input that sent to it
    // would be run again under the leak check.
    for (BYTE station : {BYTE(5), BYTE(12)})
        g_bus->WithStation(station, [](buscard::FdlStation& each) { each.received.clear(); });
    // The bus keeps every telegram for the tests that read it; here it would only grow, and
    // each input would leave more allocated than it found.
    g_bus->ClearLog();
    for (BYTE* block : blocks)
        LowMemoryArena::Free(block);
    return 0;
}
