// The harness's simulated hardware: interrupt lines with shared service routines and the
// synchronised routine, register windows served by a simulator, physical ranges, plugged
// card resources and the caller's administrator right.
#include <kernel/KeHardware.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Line
{
    bool claim = false;
    int calls = 0;
    KIRQL level = 0;
};

BOOLEAN Service(KINTERRUPT*, PVOID context)
{
    auto* line = static_cast<Line*>(context);
    ++line->calls;
    line->level = KeGetCurrentIrql();
    return line->claim ? TRUE : FALSE;
}

TEST(KeHardwareTest, ARaisedLineRunsTheConnectedRoutinesUntilOneClaims)
{
    Line first;
    Line second;
    second.claim = true;
    KINTERRUPT* a = nullptr;
    KINTERRUPT* b = nullptr;
    ASSERT_EQ(IoConnectInterrupt(&a, Service, &first, nullptr, 40, 9, 9, LevelSensitive, TRUE, 1, FALSE),
              STATUS_SUCCESS);
    ASSERT_EQ(IoConnectInterrupt(&b, Service, &second, nullptr, 40, 9, 9, LevelSensitive, TRUE, 1, FALSE),
              STATUS_SUCCESS);
    EXPECT_TRUE(KhRaiseInterrupt(40));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.level, 9);
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
    EXPECT_FALSE(KhRaiseInterrupt(41)); // nobody on that line

    // The synchronised routine runs at the line's level.
    KIRQL seen = 0;
    EXPECT_TRUE(KeSynchronizeExecution(
        a,
        [](PVOID context) -> BOOLEAN
        {
            *static_cast<KIRQL*>(context) = KeGetCurrentIrql();
            return TRUE;
        },
        &seen));
    EXPECT_EQ(seen, 9);

    IoDisconnectInterrupt(b);
    EXPECT_FALSE(KhRaiseInterrupt(40));
    EXPECT_EQ(first.calls, 2);
    IoDisconnectInterrupt(a);

    KhFailNextInterruptConnections(1);
    KINTERRUPT* failed = nullptr;
    EXPECT_EQ(IoConnectInterrupt(&failed, Service, &first, nullptr, 40, 9, 9, LevelSensitive, TRUE, 1, FALSE),
              STATUS_INSUFFICIENT_RESOURCES);
}

TEST(KeHardwareTest, RegisterAccessGoesToTheWindowThatHoldsIt)
{
    BYTE registers[16] = {};
    std::map<ULONG, ULONG> written;
    const int cookie = KhAddRegisterWindow(
        {registers, 8, [](ULONG offset, int width) { return 0x1000u + offset * 16 + static_cast<ULONG>(width); },
         [&](ULONG offset, int width, ULONG value) { written[offset] = value | static_cast<ULONG>(width) << 24; }});
    EXPECT_EQ(READ_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(registers + 4)), 0x1042);
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(registers + 4), 0x55);
    EXPECT_EQ(written[4], 0x04000055u);
    // Outside the window the access is plain memory.
    WRITE_REGISTER_UCHAR(registers + 8, 0x77);
    EXPECT_EQ(registers[8], 0x77);
    EXPECT_EQ(READ_REGISTER_UCHAR(registers + 8), 0x77);
    KhRemoveRegisterWindow(cookie);
    EXPECT_EQ(READ_REGISTER_UCHAR(registers + 4), 0);
}

TEST(KeHardwareTest, PhysicalRangesMapOnlyInside)
{
    BYTE memory[64] = {};
    KhAddPhysicalRange(0xD0000000ULL, memory, sizeof memory);
    EXPECT_EQ(MmMapIoSpace(0xD0000010ULL, 16, 0), memory + 16);
    EXPECT_EQ(MmMapIoSpace(0xD0000030ULL, 32, 0), nullptr);
    EXPECT_EQ(MmMapIoSpace(0xC0000000ULL, 1, 0), nullptr);
    KhRemovePhysicalRange(0xD0000000ULL);
    EXPECT_EQ(MmMapIoSpace(0xD0000010ULL, 16, 0), nullptr);
}

TEST(KeHardwareTest, PluggedResourcesBindToTheFirstDeviceThatAsks)
{
    int deviceA = 0;
    int deviceB = 0;
    KhCardResources card;
    card.memory = {{0xE0000000ULL, 0x40000}};
    card.hasInterrupt = true;
    card.interruptVector = 7;
    KhPlugCardResources(card);
    const KhCardResources* bound = KhDeviceResources(&deviceA);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->interruptVector, 7u);
    EXPECT_EQ(KhDeviceResources(&deviceA), bound); // the same on every query
    EXPECT_EQ(KhDeviceResources(&deviceB), nullptr);
    KhForgetDeviceResources(&deviceA);
    EXPECT_EQ(KhDeviceResources(&deviceA), nullptr);
}

TEST(KeHardwareTest, OnlyKernelCallersAndScopedUsersHoldTheAdministratorRight)
{
    EXPECT_TRUE(KhCallerIsAdministrator(KernelMode));
    EXPECT_FALSE(KhCallerIsAdministrator(UserMode));
    {
        KhAdministratorScope right;
        EXPECT_TRUE(KhCallerIsAdministrator(UserMode));
    }
    EXPECT_FALSE(KhCallerIsAdministrator(UserMode));
}
} // namespace
