// A PCI bus card on the simulated bus, driven through the driver's device controls the way
// a transport driver does: arena buffers for names, request blocks and data, kernel-mode
// device controls, and waits bounded in real time.
#pragma once

#include <pcicardk/Qnl2Frame.h>

#include <BusCardSim/CBusCardSim.h>

#include <kernel/KeClock.h>
#include <kernel/KeDpc.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pcitest
{
using namespace l2;
using namespace pcicardk;

// How long a wait for what the driver's threads must do gives them: far above what the slowest
// machine takes (a busy two-core machine under ThreadSanitizer took more than 5 s), and below the
// test's own CTest time-out, which stays the limit.
constexpr int kWaitMs = 120000;

// Waits in real time (the harness clock may be stepped by hand) until a condition holds. A
// shorter time is given only where a test steps the clock and waits for each step's effect in
// turn, or checks that something does not happen.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return condition();
}

// Steps the harness clock and gives each step a little real time for its effect, until the
// condition holds or kWaitMs of real time have gone: a busy machine takes more steps to get
// there, which the condition does not mind.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& condition, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        step();
        WaitFor(condition, stepMs);
    }
    return true;
}

// Collects the driver's trace lines at every level while it lives.
class TraceCapture final
{
public:
    TraceCapture() : m_level(trc_level())
    {
        trc_set_level(TRC_LAYER2 | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* line)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines += line;
            });
    }
    ~TraceCapture()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::string Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    bool Has(const std::string& text) { return Lines().find(text) != std::string::npos; }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous;
    std::mutex m_lock;
    std::string m_lines;
};

// A block of the low memory arena, freed with the object.
class ArenaBlock final
{
public:
    explicit ArenaBlock(std::size_t bytes) : m_block(static_cast<BYTE*>(LowMemoryArena::Allocate(bytes))) {}
    ~ArenaBlock() { LowMemoryArena::Free(m_block); }
    ArenaBlock(const ArenaBlock&) = delete;
    ArenaBlock& operator=(const ArenaBlock&) = delete;
    BYTE* get() const { return m_block; }
    ULONG address() const { return LowMemoryArena::Address32(m_block); }

private:
    BYTE* m_block;
};

// One device control in flight.
struct Control
{
    KEVENT done;
    IO_STATUS_BLOCK status;
    BYTE buffer[128] = {};
    NTSTATUS called = 0;
    IRP* irp = nullptr; // valid while the request is not finished
    bool Finished() const { return KeReadStateEvent(&done) != 0; }
};

class PciCardTest : public ::testing::Test
{
protected:
    static constexpr ULONGLONG kPhysical = 0xFE000000;
    static constexpr ULONG kVector = 11;

    void SetUp() override
    {
        m_bus = std::make_unique<buscard::CFdlBus>(187500);
        buscard::FdlStation slave;
        slave.address = 5;
        slave.replies[60] = {0x11, 0x22, 0x33};
        m_bus->AddStation(slave);
        buscard::FdlStation master;
        master.address = 12;
        master.typeBits = 0x30;
        m_bus->AddStation(master);
        WriteLogicalDevice(
            "PCIBUS",
            {{"ts_adr", "2"}, {"highest_adr", "15"}, {"baudrate", "3"}, {"soft_entry", "no"}, {"act_station", "yes"}});
    }

    void TearDown() override
    {
        if (m_file != nullptr)
            KhCloseFile(m_file);
        if (m_pdo != nullptr)
            KhRemoveDevice(m_pdo);
        if (m_driver != nullptr)
            KhUnloadDriver(m_driver);
        m_card.reset();
    }

    static void WriteLogicalDevice(const std::string& name, const std::map<std::string, std::string>& values)
    {
        const std::string key = std::string(kLogDevicesPath) + "\\" + name;
        for (const auto& [value, text] : values)
            KhRegSetString(key, value, std::u16string(text.begin(), text.end()));
    }

    // Plugs the card, loads the driver, starts the device and opens it.
    void Bring(bool cardBus = false)
    {
        m_card = std::make_unique<buscard::CBusCardSim>(*m_bus, kPhysical, kVector, 4,
                                                        cardBus ? buscard::CBusCardSim::Kind::CardBus
                                                                : buscard::CBusCardSim::Kind::Pci);
        m_card->Plug();
        m_driver =
            cardBus ? KhLoadDriver(u"cbcardk", &Qnl2_CardBusDriverEntry) : KhLoadDriver(u"pcicardk", &Qnl2_DriverEntry);
        ASSERT_NE(m_driver, nullptr);
        ASSERT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        m_device = IoGetAttachedDevice(m_pdo);
        m_pldi = static_cast<Pldi*>(m_device->DeviceExtension);
        const auto links = IoGetDeviceInterfaces(kClassSulvic);
        ASSERT_EQ(links.size(), 1u);
        ASSERT_EQ(KhOpenDeviceInterface(links[0], KernelMode, &m_file), STATUS_SUCCESS);
    }

    // Sends a device control from kernel mode; returns at once when it is held.
    void Send(Control& control, ULONG code, ULONG inLength, ULONG outLength, KPROCESSOR_MODE mode = KernelMode)
    {
        KeInitializeEvent(&control.done, NotificationEvent, FALSE);
        IRP* irp = IoBuildDeviceIoControlRequest(code, m_device, control.buffer, inLength, control.buffer, outLength,
                                                 FALSE, &control.done, &control.status);
        irp->RequestorMode = mode;
        control.irp = irp;
        control.called = IoCallDriver(m_device, irp);
    }

    NTSTATUS Call(ULONG code, BYTE* buffer, ULONG inLength, ULONG outLength, KPROCESSOR_MODE mode = KernelMode,
                  ULONG_PTR* information = nullptr)
    {
        Control control;
        std::memcpy(control.buffer, buffer, std::max(inLength, outLength));
        Send(control, code, inLength, outLength, mode);
        EXPECT_TRUE(WaitFor([&] { return control.Finished(); }));
        std::memcpy(buffer, control.buffer, std::max(inLength, outLength));
        if (information != nullptr)
            *information = control.status.Information;
        return control.status.Status;
    }

    // Opens a channel on a logical device; the handle or the error.
    ULONG Open(const char* logicalDevice = "PCIBUS", ULONG code = IOCTL_L2_OPEN)
    {
        const std::string name = logicalDevice;
        for (std::size_t i = 0; i < name.size(); ++i)
            Put16(m_name.get(), static_cast<ULONG>(2 * i), static_cast<USHORT>(name[i]));
        Put16(m_name.get(), static_cast<ULONG>(2 * name.size()), 0);
        BYTE buffer[8] = {};
        Put32(buffer, 0, m_name.address());
        EXPECT_EQ(Call(code, buffer, 8, 8), STATUS_SUCCESS);
        return Get32(buffer, 4);
    }

    // Fills an SRD request block for a station's SAP.
    static void FillSrd(BYTE* apb, BYTE opcode, BYTE station, BYTE fc, ULONG request, BYTE requestLength,
                        ULONG response, BYTE responseLength)
    {
        std::memset(apb, 0, APB_SIZE);
        apb[APB_OPCODE] = opcode;
        apb[APB_HANDLE] = 0x55;
        Put16(apb, APB_USR, 0x1234);
        Put32(apb, APB_RESP_BUF, response);
        apb[APB_RESP_LEN] = responseLength;
        Put32(apb, APB_REQ_BUF, request);
        apb[APB_REQ_LEN] = requestLength;
        apb[APB_REM_ADR] = static_cast<BYTE>(station | 0x80);
        apb[APB_REQ_FC] = fc;
        apb[APB_RSAP] = 60;
        apb[APB_LSAP] = 62;
    }

    // Starts an IOCTL_L2_REQUEST for a block.
    void Request(Control& control, ULONG handle, ULONG apb)
    {
        std::memset(control.buffer, 0, sizeof control.buffer);
        Put32(control.buffer, 0, handle | 0x02000000);
        Put32(control.buffer, 4, apb);
        Send(control, IOCTL_L2_REQUEST, 16, 16);
    }

    L2Device* Device() const { return m_pldi->context; }
    // Reads the device context under its lock, as the driver's threads change it.
    template <typename F> auto Locked(F f) const
    {
        blocking(Device(), 0);
        auto value = f(Device());
        unblocking(Device(), 0);
        return value;
    }

    // Waits until the supervision's own frames are back and no other can follow unless the test
    // steps the clock: the probe of the start drained and, with an in-ring check (on the test's
    // manual clock), the last cyclic frame back, no event of the check's timer waiting to be
    // served and the timer set again after its last expiry. An expiry that fell due before the
    // clock was stopped may still be on its way through the timer's DPC and thread; it is let
    // through first. A test that stalls the chip's sends waits for this first, so that the chip
    // stalls the test's request and not one of those.
    void WaitSupervisionIdle() const
    {
        const bool inRing = Locked([](L2Device* d) { return d->amp.params.inRing != 0; });
        if (inRing)
        {
            ASSERT_TRUE(KhClockIsManual()) << "the in-ring check is waited for on the manual clock";
            KhAdvanceMilliseconds(0); // fires what is due now and runs its DPCs
        }
        ASSERT_TRUE(WaitFor(
            [&]
            {
                if (inRing && KeReadStateTimer(&m_pldi->timers[2].timer))
                    return false; // expired, not yet set again
                return Locked(
                    [&](L2Device* d)
                    {
                        return !d->amp.probeOut &&
                               (!inRing || (d->amp.frameCompleted && !d->amp.framePending && d->amp.cyclicEvent == 0));
                    });
            }));
    }

    zeltest::ScopedRegistry m_registry;
    std::unique_ptr<buscard::CFdlBus> m_bus;
    std::unique_ptr<buscard::CBusCardSim> m_card;
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    DEVICE_OBJECT* m_device = nullptr;
    Pldi* m_pldi = nullptr;
    FILE_OBJECT* m_file = nullptr;
    ArenaBlock m_name{128};
};
} // namespace pcitest
