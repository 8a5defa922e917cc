// The channels of the cable driver's link-layer device against passive stations and a
// second master on a pseudo-terminal: each channel's SAP records and indications, the
// live-list services, the cancel of held blocks (each request completed once, with the
// result its kind calls for), and a multi-master open that never gets into the ring.
#include "PtCableUser.h"

#include <ptplain/PtL2Frame.h>
#include <ptplain/PtProtocol.h>

#include <TokenStation/CTokenStation.h>
#include <kernel/IoManager.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>
#include <serial/SerialPort.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <thread>
#include <chrono>
#include <algorithm>

namespace pt_channel_tests
{
using namespace ptplain;
using pt_cable_user::Bytes;
using pt_cable_user::CableUser;

constexpr ULONG kNative = 0x02000000;
constexpr USHORT kCallerNumber = 0xBEEF;

// A cable device on COM1 (a pseudo-terminal to `stations`) with the logical device
// "CABLE", loaded with one of the builds, its device started and opened by a transport.
class CableRig
{
public:
    CableRig(CTokenStation& stations, PDRIVER_INITIALIZE entry, const char16_t* name,
             const std::vector<std::pair<const char*, std::u16string>>& values)
    {
        serial::SetPortPath(57, stations.DevicePath());
        KhRegSetString("\\REGISTRY\\Machine\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial56", u"COM1");
        const std::string key = std::string(kLogDevicesPath) + "\\CABLE";
        KhRegSetString(key, "ComPort", u"1");
        for (const auto& [value, text] : values)
            KhRegSetString(key, value, text);
        m_driver = KhLoadDriver(name, entry);
        EXPECT_EQ(KhAddAndStartDevice(m_driver, &m_pdo), STATUS_SUCCESS);
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kTarvicL2Class))
            link = candidate;
        EXPECT_EQ(KhOpenDeviceInterface(link, KernelMode, &m_file), STATUS_SUCCESS);
    }
    ~CableRig()
    {
        if (m_file != nullptr)
        {
            EXPECT_EQ(KhCloseFile(m_file), STATUS_SUCCESS);
        }
        KhRemoveDevice(m_pdo);
        KhUnloadDriver(m_driver);
        serial::SetPortPath(57, "");
    }
    FILE_OBJECT* File() const { return m_file; }
    void CloseFile()
    {
        EXPECT_EQ(KhCloseFile(m_file), STATUS_SUCCESS);
        m_file = nullptr;
    }

private:
    DRIVER_OBJECT* m_driver = nullptr;
    DEVICE_OBJECT* m_pdo = nullptr;
    FILE_OBJECT* m_file = nullptr;
};

// A request block sent without waiting, with what its packet needs while it is held.
struct Pending
{
    std::vector<BYTE> control;
    KhOverlapped overlapped;
};

// Waits (generously) for a held request: its packet's status.
NTSTATUS Wait(Pending& pending, ULONG* result = nullptr)
{
    LARGE_INTEGER timeout;
    timeout.QuadPart = -30LL * 1000 * 10000; // thirty seconds
    ULONG returned = 0;
    const NTSTATUS status = KhWaitOverlapped(&pending.overlapped, &timeout, &returned);
    if (result != nullptr)
        *result = l2::Get32(pending.control.data(), 12);
    return status;
}

// Whether the held request is still pending (its completion would already be decided).
bool StillHeld(Pending& pending)
{
    LARGE_INTEGER now;
    now.QuadPart = 0;
    ULONG returned = 0;
    return KhWaitOverlapped(&pending.overlapped, &now, &returned) == STATUS_TIMEOUT;
}

// A management block for `svc` with a 127-byte list buffer and the caller's number.
void Fma(BYTE* apb, BYTE svc, BYTE* list, BYTE sap = 0)
{
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_FMA_REQUEST;
    apb[l2::APB_SVC] = svc;
    l2::Put16(apb, l2::APB_USR, kCallerNumber);
    l2::Put32(apb, l2::APB_FMA_BUF, LowMemoryArena::Address32(list));
    apb[l2::APB_FMA_LEN] = 127;
    apb[l2::APB_SAP] = sap;
}

// A station probe (FDL status request) to `station`.
void Probe(BYTE* apb, BYTE station)
{
    std::fill(apb, apb + l2::APB_SIZE, 0);
    apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    apb[l2::APB_REM_ADR] = station;
    apb[l2::APB_REQ_FC] = l2::L2_FDL_STATUS;
    l2::Put16(apb, l2::APB_USR, kCallerNumber);
}

// The station list with the own address 0 and the given passive stations.
Bytes ListWith(const std::vector<BYTE>& stations)
{
    Bytes list(127, 16);
    list[0] = 48;
    for (BYTE station : stations)
        list[station] = 0;
    return list;
}

// SAP records belong to the channel that activated them: another channel can neither
// activate, modify nor deactivate them, and a channel's close frees its SAPs.
TEST(PtChannels, SapRecordsBelongToTheirChannel)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({2});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}, {"max_sapid", u"20"}});
        CableUser a(rig.File());
        CableUser b(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(a.Open(u"CABLE")));
        ASSERT_TRUE(CableUser::IsHandle(b.Open(u"CABLE")));
        ASSERT_NE(a.Handle(), b.Handle());
        BYTE* apb = a.AllocApb();
        auto* list = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
        const struct
        {
            CableUser* user;
            BYTE svc;
            BYTE sap;
            BYTE flags;
            BYTE st;
        } steps[] = {
            {&a, l2::L2_SAP_ACTIVATE, 10, 0, 0},   {&b, l2::L2_SAP_ACTIVATE, 10, 0, 6},
            {&a, l2::L2_SAP_ACTIVATE, 21, 0, 11},  {&a, l2::L2_SAP_ACTIVATE, 64, 0, 11},
            {&b, l2::L2_SAP_ACTIVATE, 255, 0, 0},  {&a, l2::L2_SAP_ACTIVATE, 255, 0, 6},
            {&b, l2::L2_SAP_DEACTIVATE, 10, 0, 6}, {&b, l2::L2_SAP_MODIFY, 10, 0x30, 6},
            {&a, l2::L2_SAP_MODIFY, 10, 0x30, 0},  {&a, l2::L2_SAP_MODIFY, 11, 0x30, 6},
            {&a, l2::L2_SAP_DEACTIVATE, 10, 0, 0}, {&a, l2::L2_SAP_DEACTIVATE, 10, 0, 6},
            {&b, l2::L2_SAP_ACTIVATE, 10, 0, 0},   {&a, l2::L2_SAP_ACTIVATE, 20, 0, 0},
        };
        int step = 0;
        for (const auto& s : steps)
        {
            SCOPED_TRACE(testing::Message() << "step " << step++);
            Fma(apb, s.svc, list, s.sap);
            apb[l2::APB_ST] = s.flags;
            EXPECT_EQ(s.user->Send(kNative, apb), 1u);
            EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
            EXPECT_EQ(apb[l2::APB_ST], s.st);
            EXPECT_EQ(l2::Get16(apb, l2::APB_USR), kCallerNumber);
        }
        // The second channel closes: its SAPs 10 and 255 are free for the first.
        EXPECT_EQ(b.Close(), 0u);
        for (const BYTE sap : {BYTE{10}, BYTE{255}})
        {
            Fma(apb, l2::L2_SAP_ACTIVATE, list, sap);
            EXPECT_EQ(a.Send(kNative, apb), 1u);
            EXPECT_EQ(apb[l2::APB_ST], 0) << int(sap);
        }
        // A request on the closed channel's handle is refused.
        Fma(apb, l2::L2_SAP_ACTIVATE, list, 5);
        EXPECT_EQ(b.Send(kNative, apb), 1u);
        EXPECT_EQ(apb[l2::APB_ST], 11);
        LowMemoryArena::Free(list);
        a.FreeApb(apb);
        EXPECT_EQ(a.Close(), 0u);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The live-list services of a channel: the list read (a short buffer refused), the live
// list switched on, an indication that waits until a station probe changes the list, one
// answered at once with a list the channel has not seen, and per-channel withdrawal: one
// channel's withdrawal or close touches only its own indications.
TEST(PtChannels, LiveListAndIndicationsPerChannel)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({2, 4});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}, {"highest_adr", u"6"}});
        CableUser a(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(a.Open(u"CABLE")));
        BYTE* control = a.AllocApb();
        BYTE* waiting = a.AllocApb();
        BYTE* other = a.AllocApb();
        auto* list = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
        auto* delivered = static_cast<BYTE*>(LowMemoryArena::Allocate(127));

        Fma(control, l2::L2_LAS_READ, list);
        control[l2::APB_FMA_LEN] = 126;
        EXPECT_EQ(a.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
        EXPECT_EQ(control[l2::APB_ST], 11);
        Fma(control, l2::L2_LAS_READ, list);
        EXPECT_EQ(a.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 0);
        EXPECT_EQ(control[l2::APB_FMA_LEN], 127);
        EXPECT_EQ(Bytes(list, list + 127), ListWith({}));
        Fma(control, l2::L2_LAS_ACTIVATE, list);
        EXPECT_EQ(a.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_FMA_CONFIRM);
        EXPECT_EQ(control[l2::APB_ST], 0);

        // The list has not changed: the indication waits until a probe finds station 2.
        Pending indication;
        Fma(waiting, l2::L2_LAS_PROVIDE, delivered);
        ASSERT_EQ(a.SendAsync(kNative, waiting, indication.control, &indication.overlapped), STATUS_PENDING);
        EXPECT_TRUE(StillHeld(indication));
        Pending probe;
        Probe(control, 2);
        ASSERT_EQ(a.SendAsync(kNative, control, probe.control, &probe.overlapped), STATUS_PENDING);
        ULONG result = 1;
        ASSERT_EQ(Wait(probe, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
        EXPECT_EQ(control[l2::APB_RSP_ST] & 0x30, 0); // a passive station
        EXPECT_EQ(l2::Get16(control, l2::APB_USR), kCallerNumber);
        ASSERT_EQ(Wait(indication, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(waiting[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_EQ(waiting[l2::APB_FMA_LEN], 127);
        EXPECT_EQ(l2::Get16(waiting, l2::APB_USR), kCallerNumber);
        EXPECT_EQ(Bytes(delivered, delivered + 127), ListWith({2}));

        // Station 4 is found while no indication waits: the next trigger is answered at
        // once; the one after waits again.
        Pending second;
        Probe(control, 4);
        ASSERT_EQ(a.SendAsync(kNative, control, second.control, &second.overlapped), STATUS_PENDING);
        ASSERT_EQ(Wait(second), STATUS_SUCCESS);
        Fma(waiting, l2::L2_LAS_TRIGGER_PROVIDE, delivered);
        EXPECT_EQ(a.Send(kNative, waiting), 1u);
        EXPECT_EQ(waiting[l2::APB_OPCODE], l2::L2_FMA_INDICATION);

        // A second channel's indications are its own.
        CableUser b(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(b.Open(u"CABLE")));
        Pending mine;
        Fma(waiting, l2::L2_LAS_TRIGGER_PROVIDE, delivered);
        ASSERT_EQ(a.SendAsync(kNative, waiting, mine.control, &mine.overlapped), STATUS_PENDING);
        Pending theirs;
        Fma(other, l2::L2_EVENT_PROVIDE, list);
        ASSERT_EQ(b.SendAsync(kNative, other, theirs.control, &theirs.overlapped), STATUS_PENDING);
        Fma(control, l2::L2_EVENT_WITHDRAW, list);
        EXPECT_EQ(a.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 7); // the first channel had no MAC-event indication
        Fma(control, 38, list);
        EXPECT_EQ(b.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 7); // the second had no live-list indication
        EXPECT_TRUE(StillHeld(mine));
        EXPECT_TRUE(StillHeld(theirs));
        Fma(control, l2::L2_EVENT_WITHDRAW, list);
        EXPECT_EQ(b.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 0);
        ASSERT_EQ(Wait(theirs, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(other[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_TRUE(StillHeld(mine));

        // The first channel closes: its indication comes back withdrawn, without
        // confirmation; the second channel goes on.
        EXPECT_EQ(a.Close(), 0u);
        ASSERT_EQ(Wait(mine, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, PT_L2_RETURNED);
        EXPECT_EQ(waiting[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_EQ(l2::Get16(waiting, l2::APB_USR), kCallerNumber);
        Fma(control, l2::L2_LAS_READ, list);
        EXPECT_EQ(b.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 0);
        EXPECT_EQ(Bytes(list, list + 127), ListWith({2, 4}));

        LowMemoryArena::Free(list);
        LowMemoryArena::Free(delivered);
        a.FreeApb(control);
        a.FreeApb(waiting);
        a.FreeApb(other);
        EXPECT_EQ(b.Close(), 0u);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// Cancelling held blocks: an indication of MAC events or of the live list comes back at
// once as a refused indication; a trigger stays held while the device runs and returns
// with its withdrawal; a station-list request returns with 18; a frame job stays with the
// protocol and completes with its confirmation; a receive resource stays until the close. Every
// packet completes once (a second completion stops the harness), with the caller's number back in
// its block.
TEST(PtChannels, CancelOfHeldBlocks)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    // The wake-ups of the callback thread and the cancelled completions are traced.
    std::mutex lock;
    std::string lines;
    const ULONG traceLevel = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
            lines += '\n';
        });
    {
        CTokenStation stations({2});
        // A long slot time and every address up to 126 in the station list: frame jobs
        // and the scan are still running when they are cancelled.
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"1000"}, {"highest_adr", u"126"}});
        CableUser user(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
        auto* list = static_cast<BYTE*>(LowMemoryArena::Allocate(127));

        struct Case
        {
            BYTE svc;
            NTSTATUS status;
            BYTE opcode;
            BYTE st;
        };
        const Case refused[] = {{l2::L2_EVENT_PROVIDE, STATUS_CANCELLED, l2::L2_FMA_INDICATION, 6},
                                {l2::L2_LAS_PROVIDE, STATUS_CANCELLED, l2::L2_FMA_INDICATION, 6}};
        BYTE* apb = user.AllocApb();
        for (const Case& c : refused)
        {
            SCOPED_TRACE(int(c.svc));
            Pending held;
            Fma(apb, c.svc, list);
            ASSERT_EQ(user.SendAsync(kNative, apb, held.control, &held.overlapped), STATUS_PENDING);
            EXPECT_TRUE(IoCancelIrp(held.overlapped.irp));
            EXPECT_EQ(Wait(held), c.status);
            EXPECT_EQ(apb[l2::APB_OPCODE], c.opcode);
            EXPECT_EQ(apb[l2::APB_ST], c.st);
            EXPECT_EQ(l2::Get16(apb, l2::APB_USR), kCallerNumber);
            // The cancelled block is no longer the channel's indication.
            BYTE* control = user.AllocApb();
            Fma(control, c.svc == l2::L2_EVENT_PROVIDE ? l2::L2_EVENT_WITHDRAW : BYTE{38}, list);
            EXPECT_EQ(user.Send(kNative, control), 1u);
            EXPECT_EQ(control[l2::APB_ST], 7);
            user.FreeApb(control);
        }

        // A trigger stays held while the device runs; its withdrawal returns it.
        Pending trigger;
        Fma(apb, l2::L2_LAS_TRIGGER_PROVIDE, list);
        ASSERT_EQ(user.SendAsync(kNative, apb, trigger.control, &trigger.overlapped), STATUS_PENDING);
        IoCancelIrp(trigger.overlapped.irp);
        EXPECT_TRUE(StillHeld(trigger));
        BYTE* control = user.AllocApb();
        Fma(control, l2::L2_LAS_DEACTIVATE, list);
        EXPECT_EQ(user.Send(kNative, control), 1u);
        EXPECT_EQ(control[l2::APB_ST], 0);
        ULONG result = 1;
        EXPECT_EQ(Wait(trigger, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_INDICATION);

        // A station probe to an absent station stays with the protocol: it completes with
        // "no answer", not cancelled.
        Pending job;
        Probe(control, 9);
        ASSERT_EQ(user.SendAsync(kNative, control, job.control, &job.overlapped), STATUS_PENDING);
        IoCancelIrp(job.overlapped.irp);
        EXPECT_EQ(Wait(job, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
        EXPECT_EQ(control[l2::APB_RSP_ST], 159);
        EXPECT_EQ(l2::Get16(control, l2::APB_USR), kCallerNumber);

        // A station-list request during its scan.
        Pending scan;
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        apb[l2::APB_FDL_SVC] = l2::L2_FDL_LIFELIST;
        apb[l2::APB_FDL_LEN] = 127;
        l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(list));
        l2::Put16(apb, l2::APB_USR, kCallerNumber);
        ASSERT_EQ(user.SendAsync(kNative, apb, scan.control, &scan.overlapped), STATUS_PENDING);
        EXPECT_TRUE(IoCancelIrp(scan.overlapped.irp));
        EXPECT_EQ(Wait(scan), STATUS_CANCELLED);
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FDL_INDICATION);
        EXPECT_EQ(apb[l2::APB_FDL_ST], 18);
        EXPECT_EQ(l2::Get16(apb, l2::APB_USR), kCallerNumber);

        // A receive resource stays with the device, cancelled or not, until its channel
        // closes.
        Pending resource;
        std::fill(control, control + l2::APB_SIZE, 0);
        control[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
        l2::Put16(control, l2::APB_USR, kCallerNumber);
        ASSERT_EQ(user.SendAsync(kNative, control, resource.control, &resource.overlapped), STATUS_PENDING);
        IoCancelIrp(resource.overlapped.irp);
        EXPECT_TRUE(StillHeld(resource));
        EXPECT_EQ(user.Close(), 0u);
        EXPECT_EQ(Wait(resource, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, PT_L2_RETURNED);
        EXPECT_EQ(control[l2::APB_OPCODE], l2::L2_FLC_REQUEST);
        EXPECT_EQ(l2::Get16(control, l2::APB_USR), kCallerNumber);

        user.FreeApb(control);
        user.FreeApb(apb);
        LowMemoryArena::Free(list);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
    ZelSetDebugOutputHook(previous);
    trc_set_level(traceLevel);
    for (const char* expected : {"Qnl2_CancelIrp:Cancel Pending IRP completed !!", "Callback Thread starten",
                                 "DpcThread des synchronisierten Callback starten ...", "Kill DpcThread ...",
                                 "Cb_Thread:- - - kill myself - - -"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected;
}

// The frames of send and poll requests: service access points (bit 7 of the remote
// address) lead the data unit and set bit 7 of both addresses, the prefix code puts 2 or 4
// bytes from offset 24 before the send data, a high-priority request sets bit 0 of the frame
// control, a request without data and prefix polls; a requested function other than
// 9, 12 and 13 is not served.
// Frame jobs handed in while one is with the protocol wait their turn: each is served in
// its order, and none is refused because the protocol was busy.
TEST(PtChannels, FrameJobsWaitTheirTurn)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({2, 5});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}});
        CableUser user(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
        const BYTE probed[] = {2, 9, 5, 2};
        BYTE* apbs[4] = {};
        Pending jobs[4];
        for (size_t i = 0; i < 4; ++i)
        {
            apbs[i] = user.AllocApb();
            Probe(apbs[i], probed[i]);
            ASSERT_EQ(user.SendAsync(kNative, apbs[i], jobs[i].control, &jobs[i].overlapped), STATUS_PENDING);
        }
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(testing::Message() << "station " << int(probed[i]));
            ULONG result = 1;
            ASSERT_EQ(Wait(jobs[i], &result), STATUS_SUCCESS);
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(apbs[i][l2::APB_OPCODE], l2::L2_MAC_CONFIRM_LOW);
            if (probed[i] == 9)
                EXPECT_EQ(apbs[i][l2::APB_RSP_ST], 159); // nobody there
            else
                EXPECT_EQ(apbs[i][l2::APB_RSP_ST] & 0x30, 0); // a passive station answered
            EXPECT_EQ(l2::Get16(apbs[i], l2::APB_USR), kCallerNumber);
            user.FreeApb(apbs[i]);
        }
        EXPECT_EQ(user.Close(), 0u);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

TEST(PtChannels, RequestsBecomeTheirFrames)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({5});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}});
        CableUser user(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
        BYTE* apb = user.AllocApb();
        auto* data = static_cast<BYTE*>(LowMemoryArena::Allocate(8));
        auto* answer = static_cast<BYTE*>(LowMemoryArena::Allocate(252));
        data[0] = 0xD1;
        data[1] = 0xD2;
        Pending probe;
        Probe(apb, 5);
        ASSERT_EQ(user.SendAsync(kNative, apb, probe.control, &probe.overlapped), STATUS_PENDING);
        ASSERT_EQ(Wait(probe), STATUS_SUCCESS);

        struct Case
        {
            BYTE opcode;
            BYTE remote;
            BYTE reqFc;
            BYTE sendLength;
            Bytes header; // DA, SA and the frame control without its count bits
            Bytes unit;
        };
        const Case cases[] = {
            {l2::L2_MAC_REQUEST_LOW, 0x85, l2::L2_SRD_LOW, 2, {0x85, 0x80, 0x0C}, {0x31, 0x32, 0xD1, 0xD2}},
            {l2::L2_MAC_REQUEST_LOW | 0x40, 5, l2::L2_SRD_LOW, 2, {5, 0, 0x0C}, {0xA1, 0xA2, 0xA3, 0xA4, 0xD1, 0xD2}},
            {l2::L2_MAC_REQUEST_HIGH | 0x20, 5, l2::L2_SRD_HIGH, 0, {5, 0, 0x0D}, {0xA1, 0xA2}},
            {l2::L2_MAC_REQUEST_LOW, 0x85, l2::L2_SRD_LOW, 0, {0x85, 0x80, 0x0C}, {0x31, 0x32}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "opcode " << int(c.opcode) << " remote " << int(c.remote));
            const size_t before = stations.Frames().size();
            std::fill(apb, apb + l2::APB_SIZE, 0);
            apb[l2::APB_OPCODE] = c.opcode;
            apb[l2::APB_REM_ADR] = c.remote;
            apb[l2::APB_REQ_FC] = c.reqFc;
            apb[l2::APB_RSAP] = 0x31;
            apb[l2::APB_LSAP] = 0x32;
            for (BYTE i = 0; i < 4; ++i)
                apb[24 + i] = static_cast<BYTE>(0xA1 + i);
            l2::Put32(apb, l2::APB_REQ_BUF, LowMemoryArena::Address32(data));
            apb[l2::APB_REQ_LEN] = c.sendLength;
            l2::Put32(apb, l2::APB_RESP_BUF, LowMemoryArena::Address32(answer));
            apb[l2::APB_RESP_LEN] = 252;
            Pending request;
            ASSERT_EQ(user.SendAsync(kNative, apb, request.control, &request.overlapped), STATUS_PENDING);
            ASSERT_EQ(Wait(request), STATUS_SUCCESS);
            EXPECT_EQ(apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK, (c.opcode & l2::L2_OPCODE_MASK) + 2);
            const auto frames = stations.Frames();
            ASSERT_GT(frames.size(), before);
            const Bytes& frame = frames[before];
            ASSERT_GE(frame.size(), 9u);
            EXPECT_EQ(frame[0], 0x68);
            EXPECT_EQ(Bytes({frame[4], frame[5], static_cast<BYTE>(frame[6] & 0x0F)}), c.header);
            EXPECT_EQ(Bytes(frame.begin() + 7, frame.end() - 2), c.unit);
        }
        // A requested function the cable does not serve comes back at once.
        std::fill(apb, apb + l2::APB_SIZE, 0);
        apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
        apb[l2::APB_REM_ADR] = 5;
        apb[l2::APB_REQ_FC] = 3;
        const size_t before = stations.Frames().size();
        EXPECT_EQ(user.Send(kNative, apb), 1u);
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_MAC_REQUEST_LOW);
        EXPECT_EQ(stations.Frames().size(), before);

        LowMemoryArena::Free(data);
        LowMemoryArena::Free(answer);
        user.FreeApb(apb);
        EXPECT_EQ(user.Close(), 0u);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// A transport that closes the device without closing its channel: the last close of the
// device closes it, and its held indication comes back withdrawn, without confirmation.
TEST(PtChannels, LastCloseOfTheDeviceClosesItsChannels)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({2});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}});
        CableUser user(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(user.Open(u"CABLE")));
        auto* list = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
        Pending held;
        Fma(apb, l2::L2_EVENT_PROVIDE, list);
        ASSERT_EQ(user.SendAsync(kNative, apb, held.control, &held.overlapped), STATUS_PENDING);
        rig.CloseFile();
        ULONG result = 0;
        ASSERT_EQ(Wait(held, &result), STATUS_SUCCESS);
        EXPECT_EQ(result, PT_L2_RETURNED);
        EXPECT_EQ(apb[l2::APB_OPCODE], l2::L2_FMA_INDICATION);
        EXPECT_EQ(l2::Get16(apb, l2::APB_USR), kCallerNumber);
        LowMemoryArena::Free(apb);
        LowMemoryArena::Free(list);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The multi-master build against a master that keeps the token to itself: the station
// hears the ring but never gets the token, so the open fails with the start time-out
// 0x80000313 and leaves the device closed; once the master lets it in, an open joins.
// Frames of another station for this one, whether their destination SAP is activated by a
// channel, by no channel, or not given (the default SAP): none reaches any channel's receive
// resources, a request frame gets no answer, and a poll is answered with "no service
// activated" (frame control 3). The resources come back unused at their channel's close.
TEST(PtChannels, ReceivedFramesReachNoChannel)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    {
        CTokenStation stations({2});
        CableRig rig(stations, &Ptplain32DriverEntry, u"ptplain32", {{"tslot", u"300"}});
        CableUser a(rig.File());
        CableUser b(rig.File());
        ASSERT_TRUE(CableUser::IsHandle(a.Open(u"CABLE")));
        ASSERT_TRUE(CableUser::IsHandle(b.Open(u"CABLE")));
        BYTE* apb = a.AllocApb();
        auto* list = static_cast<BYTE*>(LowMemoryArena::Allocate(127));
        Fma(apb, l2::L2_SAP_ACTIVATE, list, 10);
        ASSERT_EQ(a.Send(kNative, apb), 1u);
        ASSERT_EQ(apb[l2::APB_ST], 0);

        // Each channel lends a receive resource with a buffer of its own.
        struct Resource
        {
            CableUser* user;
            BYTE* block;
            BYTE* buffer;
            Pending pending;
        } resources[2] = {{&a, a.AllocApb(), nullptr, {}}, {&b, b.AllocApb(), nullptr, {}}};
        for (Resource& r : resources)
        {
            r.buffer = static_cast<BYTE*>(LowMemoryArena::Allocate(252));
            std::fill(r.buffer, r.buffer + 252, BYTE{0x55});
            std::fill(r.block, r.block + l2::APB_SIZE, 0);
            r.block[l2::APB_OPCODE] = l2::L2_FLC_REQUEST;
            l2::Put16(r.block, l2::APB_USR, kCallerNumber);
            l2::Put32(r.block, l2::APB_RESP_BUF, LowMemoryArena::Address32(r.buffer));
            ASSERT_EQ(r.user->SendAsync(kNative, r.block, r.pending.control, &r.pending.overlapped), STATUS_PENDING);
        }

        const size_t before = stations.Frames().size();
        const Bytes frames[] = {
            PtProtocol::BuildSD2(0x80, 0x85, 0x6C, {10, 20, 0xA1}), // SAP 10 of channel a
            PtProtocol::BuildSD2(0x80, 0x85, 0x6C, {11, 20, 0xA2}), // SAP 11: activated by none
            PtProtocol::BuildSD2(0x80, 0x85, 0x4C, {10, 20, 0xA3}), // without answer asked
            PtProtocol::BuildSD2(0, 5, 0x6C, {0xA4}),               // the default SAP
            PtProtocol::BuildSD2(0x80, 0x85, 0x5C, {10, 20}),       // poll of SAP 10
            PtProtocol::BuildSD1(0, 5, 0x7C),                       // poll without SAPs
        };
        for (const Bytes& frame : frames)
            stations.SendRaw(frame);
        // The last frame's answer shows that every frame before it has been taken.
        const Bytes refusal = PtProtocol::BuildSD1(5, 0, 0x03);
        auto toFive = [&]
        {
            std::vector<Bytes> seen;
            const auto all = stations.Frames();
            for (size_t i = before; i < all.size(); ++i)
            {
                const Bytes& f = all[i];
                const BYTE da = f[0] == 0x68 && f.size() > 4 ? f[4] : (f.size() > 1 ? f[1] : 0);
                if ((da & 0x7F) == 5)
                    seen.push_back(f);
            }
            return seen;
        };
        for (int i = 0; i < 600 && toFive().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
        // come, and a busy machine can only hide a fault here, never fail a sound program.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(toFive(), std::vector<Bytes>{refusal});

        for (Resource& r : resources)
            EXPECT_TRUE(StillHeld(r.pending));
        EXPECT_EQ(a.Close(), 0u);
        EXPECT_EQ(b.Close(), 0u);
        for (Resource& r : resources)
        {
            ULONG result = 0;
            EXPECT_EQ(Wait(r.pending, &result), STATUS_SUCCESS);
            EXPECT_EQ(result, PT_L2_RETURNED);
            EXPECT_EQ(r.block[l2::APB_OPCODE], l2::L2_FLC_REQUEST);
            EXPECT_EQ(r.block[l2::APB_RESP_LEN], 0);
            EXPECT_EQ(l2::Get16(r.block, l2::APB_USR), kCallerNumber);
            EXPECT_EQ(std::count(r.buffer, r.buffer + 252, BYTE{0x55}), 252);
            r.user->FreeApb(r.block);
            LowMemoryArena::Free(r.buffer);
        }
        a.FreeApb(apb);
        LowMemoryArena::Free(list);
    }
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

TEST(PtChannels, MultiMasterOpenThatNeverJoinsTimesOut)
{
    zeltest::ScopedRegistry registry;
    const size_t arenaBefore = LowMemoryArena::LiveBlocks();
    // The simulated master answers from a test thread: slow timers (the station claims the
    // token only after about two seconds of silence), and a wait of three seconds for the
    // ring in place of the start timer's 160 s.
    SetProtocolTimerScale(20);
    SetJoinPatience(std::chrono::milliseconds(150));
    {
        CTokenStation stations({4});
        stations.SetAdmitDriver(false);
        stations.StartMaster(10, 5);
        CableRig rig(stations, &Ptlink32DriverEntry, u"ptlink32",
                     {{"baudrate", u"1"}, {"tgap", u"1"}, {"ts_adr", u"5"}});
        CableUser user(rig.File());
        EXPECT_EQ(user.Open(u"CABLE"), l2::L2_ERR_START_TIMEOUT);
        EXPECT_FALSE(stations.DriverInRing());
        // No channel was opened: a request on the first channel's handle is refused.
        user.UseHandle(0x300000);
        EXPECT_EQ(user.AllocApb(), nullptr);
        auto* own = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
        user.Fdl(own, l2::L2_FDL_READ_BUSPAR, 31);
        EXPECT_EQ(own[l2::APB_FDL_ST], 11);
        LowMemoryArena::Free(own);

        stations.SetAdmitDriver(true);
        SetJoinPatience(std::chrono::milliseconds(0)); // the start timer's own time
        // The opener's wait is the start timer's, with its default, and ends when the station
        // has joined.
        std::mutex lock;
        std::string lines;
        const ULONG level = trc_level();
        trc_set_level(TRC_LAYER2 | 0xFF);
        const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
            [&](const char* line)
            {
                std::lock_guard<std::mutex> guard(lock);
                lines += line;
            });
        const ULONG handle = user.Open(u"CABLE");
        ZelSetDebugOutputHook(previous);
        trc_set_level(level);
        const size_t start = lines.find("**WINNT/drv_start_timer:Start timer Nr. 0, time = default");
        EXPECT_NE(start, std::string::npos);
        EXPECT_NE(lines.find("**WINNT/blocking:warte_auf_event OK.", start == std::string::npos ? 0 : start),
                  std::string::npos);
        ASSERT_TRUE(CableUser::IsHandle(handle)) << std::hex << handle;
        EXPECT_TRUE(stations.DriverInRing());
        BYTE* apb = user.AllocApb();
        ASSERT_NE(apb, nullptr);
        user.Fdl(apb, l2::L2_FDL_READ_BUSPAR, 31);
        EXPECT_EQ(apb[l2::APB_FDL_ST], 0);
        user.FreeApb(apb);
        EXPECT_EQ(user.Close(), 0u);
    }
    SetJoinPatience(std::chrono::milliseconds(0));
    SetProtocolTimerScale(1);
    EXPECT_EQ(LowMemoryArena::LiveBlocks(), arenaBefore);
}

// The multi-master build takes only 9600 and 19200 bit/s and a slot time up to 16383 bit
// times; the plain build takes what the keywords allow.
TEST(PtChannels, TheMultiMasterBuildRefusesAFasterLineAndALongerSlotTime)
{
    const struct
    {
        PDRIVER_INITIALIZE entry;
        const char16_t* name;
        const char* keyword;
        const char16_t* value;
        bool opens;
    } cases[] = {
        {&Ptlink32DriverEntry, u"ptlink32", "baudrate", u"100", false},
        {&Ptlink32DriverEntry, u"ptlink32", "tslot", u"16384", false},
        {&Ptplain32DriverEntry, u"ptplain32", "tslot", u"16384", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        zeltest::ScopedRegistry registry;
        CTokenStation stations({4});
        CableRig rig(stations, c.entry, c.name, {{c.keyword, c.value}});
        CableUser user(rig.File());
        const ULONG result = user.Open(u"CABLE");
        if (c.opens)
        {
            EXPECT_TRUE(CableUser::IsHandle(result)) << std::hex << result;
            EXPECT_EQ(user.Close(), 0u);
        }
        else
            EXPECT_EQ(result, l2::L2_ERR_CONFIG);
    }
}

} // namespace pt_channel_tests
