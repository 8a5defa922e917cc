// The PCI card driver under real concurrency: requests cancelled while the callback thread
// completes them, and a channel closed while its requests are being delivered. Every request
// completes exactly once, and its buffer is not touched after its completion. The requests
// are built as the I/O manager builds a caller's: the system buffer is released when the
// request completes, the request itself lives on until its canceller is done with it.
//
// ZEL_RACE_ROUNDS sets the number of rounds (the ThreadSanitizer check runs 1,000).
#include "PcicardTestKit.h"

#include <kernel/ExPool.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
using namespace pcitest;

int Rounds(int fallback)
{
    const char* text = std::getenv("ZEL_RACE_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : fallback;
}

// One held request: its block, its own request packet and what its completion reported.
struct Flight
{
    ArenaBlock apb{APB_SIZE};
    ArenaBlock response{244};
    IRP* irp = nullptr;
    std::atomic<int> completions{0};
    NTSTATUS status = 0;
    ULONG result = 0;
    BYTE opcode = 0; // the block's opcode when its request completed
};

NTSTATUS FlightDone(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* flight = static_cast<Flight*>(context);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    flight->status = irp->IoStatus.Status;
    flight->result = irp->IoStatus.Status == STATUS_SUCCESS ? Get32(buffer, 12) : 0;
    flight->opcode = flight->apb.get()[APB_OPCODE];
    // The caller's buffer ends with the request, as the I/O manager's copy does.
    ExFreePool(irp->AssociatedIrp.SystemBuffer);
    flight->completions.fetch_add(1);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

class PciCardRaceTest : public PciCardTest
{
protected:
    static constexpr int kInFlight = 40;

    // Sends the block's request; the packet stays the test's until Release.
    void Fly(Flight& flight, ULONG handle)
    {
        IRP* irp = IoAllocateIrp(m_device->StackSize, FALSE);
        auto* buffer = static_cast<BYTE*>(ExAllocatePoolWithTag(NonPagedPool, 16, 0x52617374));
        std::memset(buffer, 0, 16);
        Put32(buffer, 0, handle | 0x02000000);
        Put32(buffer, 4, flight.apb.address());
        irp->AssociatedIrp.SystemBuffer = buffer;
        IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
        next->Parameters.DeviceIoControl.IoControlCode = IOCTL_L2_REQUEST;
        next->Parameters.DeviceIoControl.InputBufferLength = 16;
        next->Parameters.DeviceIoControl.OutputBufferLength = 16;
        IoSetCompletionRoutine(irp, &FlightDone, &flight, TRUE, TRUE, TRUE);
        flight.irp = irp;
        IoCallDriver(m_device, irp);
    }

    static void Release(Flight& flight)
    {
        IoFreeIrp(flight.irp);
        flight.irp = nullptr;
    }

    // Cancels each flight once it was sent, its own delay in microseconds after that.
    static std::thread CancelEachAfterItsDelay(const std::vector<std::unique_ptr<Flight>>& flights,
                                               const std::vector<int>& delays, const std::atomic<int>& sent)
    {
        return std::thread(
            [&flights, &delays, &sent]
            {
                for (int i = 0; i < kInFlight; ++i)
                {
                    while (sent.load() <= i)
                        std::this_thread::yield();
                    const auto until = std::chrono::steady_clock::now() +
                                       std::chrono::microseconds(delays[static_cast<std::size_t>(i)]);
                    while (std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    IoCancelIrp(flights[static_cast<std::size_t>(i)]->irp);
                }
            });
    }

    void Close(ULONG handle)
    {
        BYTE close[8] = {};
        Put16(close, 0, static_cast<USHORT>(handle));
        ASSERT_EQ(Call(IOCTL_L2_CLOSE, close, 8, 8), STATUS_SUCCESS);
        EXPECT_EQ(Get32(close, 4), 0u);
    }
};

TEST_F(PciCardRaceTest, ExactlyOneOfCancelAndCompletionTakesARequest)
{
    Bring();
    const ULONG handle = Open();
    std::mt19937 random(81);
    const int rounds = Rounds(10);
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<Flight>> flights;
        for (int i = 0; i < kInFlight; ++i)
        {
            flights.push_back(std::make_unique<Flight>());
            BYTE* apb = flights.back()->apb.get();
            if (i % 4 == 3)
            {
                // A block that waits for a state change: only the cancel ends it.
                std::memset(apb, 0, APB_SIZE);
                apb[APB_OPCODE] = L2_FDL_REQUEST;
                apb[APB_FDL_SVC] = L2_FDL_AWAIT_STATE;
            }
            else
                FillSrd(apb, L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0, flights.back()->response.address(), 244);
        }
        std::vector<int> delays;
        for (int i = 0; i < kInFlight; ++i)
            delays.push_back(static_cast<int>(random() % 400));
        std::atomic<int> sent{0};
        std::thread canceller = CancelEachAfterItsDelay(flights, delays, sent);
        for (auto& flight : flights)
        {
            Fly(*flight, handle);
            sent.fetch_add(1);
        }
        canceller.join();
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& flight : flights)
                {
                    if (flight->completions.load() == 0)
                        return false;
                }
                return true;
            }));
        for (std::size_t i = 0; i < flights.size(); ++i)
        {
            Flight& flight = *flights[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(flight.completions.load(), 1);
            if (flight.status == STATUS_SUCCESS)
            {
                // Confirmed: the cancel left it to its confirmation.
                EXPECT_EQ(flight.result, 0u);
                if (i % 4 != 3)
                {
                    EXPECT_EQ(flight.opcode, L2_MAC_CONFIRM_LOW);
                }
            }
            else
            {
                EXPECT_EQ(flight.status, STATUS_CANCELLED);
                EXPECT_EQ(i % 4, 3u) << "a request the chip holds on a running bus is never withdrawn";
            }
            Release(flight);
        }
        // Let a cancel routine that left the request to its completion return first.
        ASSERT_TRUE(
            WaitFor([&] { return Locked([](L2Device* d) { return d->cbMain.empty() && d->cbInProgress.empty(); }); }));
    }
    Close(handle);
}

TEST_F(PciCardRaceTest, AChannelClosedWhileItsRequestsAreDeliveredCompletesEachOnce)
{
    Bring();
    const ULONG keeper = Open(); // keeps the card on the bus between the rounds
    const std::size_t freeElements = Locked([](L2Device* d) { return d->freeElements.size(); });
    std::mt19937 random(38);
    const int rounds = Rounds(10);
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE(round);
        const ULONG handle = Open();
        std::vector<std::unique_ptr<Flight>> flights;
        for (int i = 0; i < kInFlight; ++i)
        {
            flights.push_back(std::make_unique<Flight>());
            FillSrd(flights.back()->apb.get(), L2_MAC_REQUEST_LOW, 5, L2_SRD_LOW, 0, 0,
                    flights.back()->response.address(), 244);
        }
        const int closeAfter = static_cast<int>(random() % kInFlight);
        for (int i = 0; i < kInFlight; ++i)
        {
            Fly(*flights[static_cast<std::size_t>(i)], handle);
            if (i == closeAfter)
            {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 300);
                while (std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
        }
        Close(handle);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& flight : flights)
                {
                    if (flight->completions.load() == 0)
                        return false;
                }
                return true;
            }));
        ASSERT_TRUE(
            WaitFor([&] { return Locked([](L2Device* d) { return d->cbMain.empty() && d->cbInProgress.empty(); }); }));
        for (std::size_t i = 0; i < flights.size(); ++i)
        {
            Flight& flight = *flights[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(flight.completions.load(), 1);
            EXPECT_EQ(flight.status, STATUS_SUCCESS);
            // Delivered with its confirmation, or handed back by the close.
            EXPECT_TRUE(flight.result == 0 || flight.result == L2_ERR_RETURNED) << flight.result;
            Release(flight);
        }
        // Every request element is free again, each once.
        EXPECT_EQ(Locked([](L2Device* d) { return d->freeElements.size(); }), freeElements);
    }
    Close(keeper);
}

// Blocks that wait for the end of the start-up can be taken by both sides: by their cancel
// and by a withdraw of the waits (another caller's request, completed through the callback
// thread). 40 waits are cancelled at random moments while withdraws come at random moments:
// each wait comes back once, either cancelled by its cancel or withdrawn by a withdraw, and
// every request element is free again after each round.
TEST_F(PciCardRaceTest, ACancelRacingTheWithdrawOfTheWaitsTakesEachWaitOnce)
{
    m_bus = std::make_unique<buscard::CFdlBus>(187500); // nothing to hear: the start goes on
    WriteLogicalDevice("PCIBUS", {{"soft_entry", "search_baud"}});
    Bring();
    // The driver's start-up, its callback timer and its delays run on the stepped clock; it
    // moves a millisecond for each millisecond of real time, so that the start-up goes on
    // for minutes. Should it end all the same, the channel is opened afresh and the round,
    // which raced nothing, is run again.
    std::optional<KhManualClock> clock;
    clock.emplace();
    std::atomic<bool> stop{false};
    std::thread ticker(
        [&]
        {
            while (!stop)
            {
                clock->Advance(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    auto starting = [&] { return Locked([](L2Device* d) { return d->l2_online_status.load(); }) == 2u; };
    const std::size_t freeElements = Locked([](L2Device* d) { return d->freeElements.size(); });
    ULONG handle = Open("PCIBUS", IOCTL_L2_OPEN_ASYNC);
    ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
    ASSERT_TRUE(starting());

    std::mt19937 random(110);
    const int rounds = Rounds(10);
    int cancelled = 0;
    int withdrawn = 0;
    int reopened = 0;
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<Flight>> flights;
        for (int i = 0; i < kInFlight; ++i)
        {
            flights.push_back(std::make_unique<Flight>());
            BYTE* apb = flights.back()->apb.get();
            std::memset(apb, 0, APB_SIZE);
            apb[APB_OPCODE] = L2_FDL_REQUEST;
            apb[APB_FDL_SVC] = L2_FDL_AWAIT_STATE;
            Put16(apb, APB_USR, static_cast<USHORT>(0x4000 + i));
        }
        std::vector<int> delays;
        for (int i = 0; i < kInFlight; ++i)
            delays.push_back(static_cast<int>(random() % 400));
        // Two withdraws a round, after a random number of the waits were sent.
        const int withdrawAt[2] = {static_cast<int>(random() % kInFlight), static_cast<int>(random() % kInFlight)};
        ArenaBlock withdraws[2] = {ArenaBlock(APB_SIZE), ArenaBlock(APB_SIZE)};
        Control withdrawControls[2];
        std::atomic<int> sent{0};
        std::thread canceller = CancelEachAfterItsDelay(flights, delays, sent);
        std::thread withdrawer(
            [&]
            {
                for (int w = 0; w < 2; ++w)
                {
                    while (sent.load() <= withdrawAt[w])
                        std::this_thread::yield();
                    BYTE* apb = withdraws[w].get();
                    std::memset(apb, 0, APB_SIZE);
                    apb[APB_OPCODE] = L2_FDL_REQUEST;
                    apb[APB_FDL_SVC] = L2_FDL_WITHDRAW_STATE;
                    Request(withdrawControls[w], handle, withdraws[w].address());
                }
            });
        for (auto& flight : flights)
        {
            Fly(*flight, handle);
            sent.fetch_add(1);
        }
        canceller.join();
        withdrawer.join();
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& flight : flights)
                {
                    if (flight->completions.load() == 0)
                        return false;
                }
                return withdrawControls[0].Finished() && withdrawControls[1].Finished() &&
                       Locked([](L2Device* d)
                              { return d->cbMain.empty() && d->cbDelayed.empty() && d->cbInProgress.empty(); });
            }));
        const bool raced = starting();
        for (std::size_t i = 0; i < flights.size(); ++i)
        {
            Flight& flight = *flights[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(flight.completions.load(), 1);
            const BYTE* apb = flight.apb.get();
            EXPECT_EQ(Get16(apb, APB_USR), 0x4000 + i);
            if (!raced)
            {
                // The start-up ended during the round: its end answered the waits.
            }
            else if (flight.status == STATUS_CANCELLED)
            {
                // Taken by its cancel.
                EXPECT_EQ(flight.opcode, L2_FDL_INDICATION);
                EXPECT_EQ(apb[APB_FDL_ST], 0x12);
                ++cancelled;
            }
            else
            {
                // Taken by a withdraw: its cancel found it on the way to its completion.
                EXPECT_EQ(flight.status, STATUS_SUCCESS);
                EXPECT_EQ(flight.result, 0u);
                EXPECT_EQ(flight.opcode, L2_FDL_CONFIRM);
                EXPECT_EQ(apb[APB_FDL_ST], 46);
                ++withdrawn;
            }
            Release(flight);
        }
        for (int w = 0; w < 2 && raced; ++w)
        {
            EXPECT_EQ(withdraws[w].get()[APB_OPCODE], L2_FDL_CONFIRM);
        }
        EXPECT_EQ(Locked([](L2Device* d) { return d->awaitState.size(); }), 0u);
        if (!raced)
        {
            ASSERT_LT(++reopened, 10) << "the start-up keeps ending";
            Close(handle);
            handle = Open("PCIBUS", IOCTL_L2_OPEN_ASYNC);
            ASSERT_EQ(handle & 0xFF0000u, 0x380000u) << std::hex << handle;
            ASSERT_TRUE(starting());
            --round;
            continue;
        }
        EXPECT_EQ(Locked([](L2Device* d) { return d->freeElements.size(); }), freeElements);
    }
    Close(handle);
    stop = true;
    ticker.join();
    clock.reset();
    std::printf("%d rounds: %d waits cancelled, %d withdrawn; the start-up was begun again %d times\n", rounds,
                cancelled, withdrawn, reopened);
}
} // namespace
