// The station protocol machine: attaching and detaching stations, start and stop with
// their parameter blocks, task registration, SAP management, receive buffers, the
// live-list buffers, the station status from the live list and the fatal errors.
#include <sbusk/SbusStationMachine.h>

#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct SoftbusLog
{
    int adds = 0;
    int removes = 0;
    int sends = 0;
    int signals = 0;
};
SoftbusLog g_bus;

std::vector<AMPRO_MESSAGE*> g_handled;
void RecordHandler(AMPRO_STATION*, AMPRO_MESSAGE* message)
{
    g_handled.push_back(message);
}

// One soft device's station: its block, its control block, its station memory (where the
// messages live) and its registered user task.
class StationMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bus = {};
        g_handled.clear();
        AMPRO_SOFTBUS calls;
        calls.add = [](AMPRO_STATION*) { ++g_bus.adds; };
        calls.remove = [](AMPRO_STATION*) { ++g_bus.removes; };
        calls.send = [](AMPRO_STATION*) { ++g_bus.sends; };
        calls.signal = [](AMPRO_STATION*) { ++g_bus.signals; };
        ampro_set_softbus(calls);
        AMPRO_COMMAND init;
        init.command = 0x80;
        init.first = table;
        init.entries = AMPRO_TASKS;
        ASSERT_EQ(ampro_command(&init), 0);
        station.control = control.get();
        station.base = memory.data();
    }

    void TearDown() override
    {
        // Leave the shared machine as a new test expects it: nothing attached.
        for (int id = 0; id < AMPRO_TASKS; ++id)
            if (table[id].mark == AMPRO_TASK_MARK)
            {
                AMPRO_COMMAND off{.command = 0x91, .task = static_cast<BYTE>(id)};
                ampro_command(&off);
            }
        if (station.attachMark == AMPRO_VALID)
        {
            station.online = 0;
            AMPRO_COMMAND detach{.command = 0x83, .first = &station};
            ampro_command(&detach);
        }
        AMPRO_COMMAND down{.command = 0x81};
        EXPECT_EQ(ampro_command(&down), 0);
        EXPECT_EQ(down.result, 0);
    }

    BYTE Command(BYTE code, BYTE mode = 0, void* second = nullptr)
    {
        AMPRO_COMMAND command{.command = code, .mode = mode, .first = &station, .second = second};
        EXPECT_EQ(ampro_command(&command), 0);
        return command.result;
    }

    BYTE Attach() { return Command(0x82); }

    BYTE Register(BYTE direction = 0)
    {
        AMPRO_COMMAND reg{.command = 0x90,
                          .mode = 7,
                          .first = reinterpret_cast<void*>(&RecordHandler),
                          .second = &ownerFlag,
                          .station = &station,
                          .direction = direction};
        EXPECT_EQ(ampro_command(&reg), 0);
        EXPECT_EQ(reg.registration, 0);
        return reg.result;
    }

    // Attached, started with the given own address and parameter words, one user task.
    void Start(BYTE address = 5, USHORT first = 0, USHORT second = 0)
    {
        ASSERT_EQ(Attach(), 0);
        task = Register();
        BYTE block[48] = {};
        block[0] = address;
        block[0x17] = static_cast<BYTE>(first);
        block[0x18] = static_cast<BYTE>(first >> 8);
        block[0x19] = static_cast<BYTE>(second);
        block[0x1A] = static_cast<BYTE>(second >> 8);
        ASSERT_EQ(Command(0x84, 1, block), 0);
    }

    // A message in the station memory.
    AMPRO_MESSAGE* Message(BYTE kind, BYTE service = 0, USHORT length = 0)
    {
        auto* message = new (memory.data() + used) AMPRO_MESSAGE{};
        used += sizeof(AMPRO_MESSAGE) + 8;
        message->kind = kind;
        message->task = task;
        message->service = service;
        message->length = length;
        if (length)
        {
            message->data = memory.data() + 0x8000 + dataUsed;
            dataUsed += length;
        }
        return message;
    }

    AMPRO_MESSAGE* Management(BYTE code, BYTE sap = 0)
    {
        AMPRO_MESSAGE* message = Message(AMPRO_KIND_MANAGEMENT, code);
        message->localSap = sap;
        return message;
    }

    BYTE Manage(AMPRO_MESSAGE* message)
    {
        EXPECT_EQ(ampro_request(&station, message), 0);
        EXPECT_EQ(message->kind, AMPRO_KIND_MANAGEMENT_DONE);
        return message->status;
    }

    BYTE Activate(BYTE sap, USHORT length = 100, BYTE access = 0x7F, BYTE service = 0)
    {
        AMPRO_MESSAGE* activate = Management(0, sap);
        activate->maxLength = length;
        activate->access = access;
        activate->sapRemote = 0xFF;
        activate->sapService = service;
        return Manage(activate);
    }

    AMPRO_TASK table[AMPRO_TASKS];
    std::unique_ptr<AMPRO_SCB> control = std::make_unique<AMPRO_SCB>();
    AMPRO_STATION station;
    std::vector<BYTE> memory = std::vector<BYTE>(0x10000);
    size_t used = 0;
    size_t dataUsed = 0;
    BYTE ownerFlag = 0;
    BYTE task = 0;
};

TEST_F(StationMachineTest, AttachChecksTheStationBlockAndInitialisesItsControlBlock)
{
    struct Case
    {
        BYTE kind, header0, header1, highestSap, result;
    };
    for (const Case c : {Case{3, 2, 1, 253, 2}, Case{4, 0, 1, 253, 4}, Case{4, 17, 1, 253, 4}, Case{4, 2, 0, 253, 5},
                         Case{4, 2, 17, 253, 5}, Case{4, 2, 1, 0xFE, 6}})
    {
        station.kind = c.kind;
        station.headerLength[0] = c.header0;
        station.headerLength[1] = c.header1;
        station.highestSap = c.highestSap;
        EXPECT_EQ(Attach(), c.result) << int(c.kind) << ' ' << int(c.header0) << ' ' << int(c.header1);
        EXPECT_EQ(ampro_attached_stations(), 0);
        EXPECT_NE(station.attachMark, AMPRO_VALID);
    }

    station.kind = 4;
    station.headerLength[0] = 16;
    station.headerLength[1] = 1;
    station.highestSap = 253;
    control->liveList[3] = 0x30;
    control->saps[2].remoteSap = 0;
    ASSERT_EQ(Attach(), 0);
    EXPECT_EQ(ampro_attached_stations(), 1);
    EXPECT_EQ(station.attachMark, AMPRO_VALID);
    EXPECT_EQ(control->version, 2);
    EXPECT_EQ(control->result, 0x44);
    EXPECT_EQ(control->state, 4);
    EXPECT_EQ(control->highestSap, 253);
    EXPECT_EQ(control->headerLength[0], 0) << "a header length of 16 is stored as 0";
    EXPECT_EQ(control->headerLength[1], 1);
    EXPECT_EQ(control->liveList[3], 0);
    EXPECT_EQ(control->saps[2].remoteSap, 0xFE);
    EXPECT_EQ(station.pendingStatus, 0xFFFF);
    EXPECT_EQ(station.stationStatus, 1);
    EXPECT_EQ(station.ownStatus.kind, AMPRO_KIND_FREE);
    EXPECT_EQ(station.ownStatus.service, 4);

    AMPRO_COMMAND down{.command = 0x81};
    ASSERT_EQ(ampro_command(&down), 0);
    EXPECT_EQ(down.result, 1) << "no shut-down while a station is attached";
    EXPECT_EQ(ampro_valid_mark(), AMPRO_VALID);
}

TEST_F(StationMachineTest, DetachIsRefusedWithTasksOrOnline)
{
    Start();
    EXPECT_EQ(station.tasks, 1);
    EXPECT_EQ(Command(0x83), 0x0D);

    AMPRO_COMMAND off{.command = 0x91, .task = task};
    ASSERT_EQ(ampro_command(&off), 0);
    EXPECT_EQ(off.task, 7) << "unregistering gives back the next id";
    EXPECT_EQ(station.tasks, 0);
    EXPECT_EQ(ownerFlag, 0);
    EXPECT_EQ(Command(0x83), 0x0E) << "still online";

    EXPECT_EQ(Command(0x84, 8), 0);
    EXPECT_EQ(station.online, 0);
    EXPECT_EQ(Command(0x83), 0);
    EXPECT_EQ(ampro_attached_stations(), 0);
    EXPECT_EQ(station.parametersSet, 0);
}

TEST_F(StationMachineTest, StartChecksParametersAndStopReturnsQueuedSends)
{
    ASSERT_EQ(Attach(), 0);
    task = Register();
    EXPECT_EQ(Command(0x84, 1), 0x12) << "no parameters ever given";
    BYTE block[48] = {127};
    EXPECT_EQ(Command(0x84, 1, block), 0x13);
    EXPECT_EQ(station.online, 0);
    EXPECT_EQ(g_bus.adds, 0);

    block[0] = 9;
    ASSERT_EQ(Command(0x84, 1, block), 0);
    EXPECT_EQ(station.online, 1);
    EXPECT_EQ(station.parametersSet, AMPRO_TASK_MARK);
    EXPECT_EQ(station.parameters[0], 9);
    EXPECT_EQ(g_bus.adds, 1);
    EXPECT_EQ(Command(0x84, 1), 0) << "a restart may reuse the parameters";
    EXPECT_EQ(g_bus.adds, 2);

    AMPRO_MESSAGE* send1 = Message(AMPRO_KIND_SEND_1, 0, 4);
    AMPRO_MESSAGE* send2 = Message(AMPRO_KIND_SEND_2, 0, 4);
    send2->address = 0x83;
    ASSERT_EQ(ampro_request(&station, send1), 0);
    ASSERT_EQ(ampro_request(&station, send2), 0);
    EXPECT_EQ(send2->addressHigh, 0x80);
    EXPECT_EQ(send2->dataPosition, static_cast<ULONG>(send2->data - memory.data()));
    EXPECT_EQ(control->send1.size(), 1u);
    EXPECT_EQ(control->send2.size(), 1u);
    EXPECT_EQ(g_bus.sends, 2);

    ASSERT_EQ(Command(0x84, 8), 0);
    EXPECT_EQ(g_bus.removes, 1);
    EXPECT_EQ(station.online, 0);
    EXPECT_TRUE(control->send1.empty());
    EXPECT_TRUE(control->send2.empty());
    EXPECT_EQ(control->flags & 2, 2);
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 2u);
    EXPECT_EQ(g_handled[0], send1);
    EXPECT_EQ(send1->kind, AMPRO_KIND_CONFIRM_1);
    EXPECT_EQ(send1->status, 5);
    EXPECT_EQ(send2->kind, AMPRO_KIND_CONFIRM_2);
    EXPECT_EQ(send2->status, 5);
    EXPECT_EQ(send2->task, 7) << "a handled message carries its task's next id";
}

TEST_F(StationMachineTest, TasksAreTakenFromEitherEndUntilTheTableIsFull)
{
    ASSERT_EQ(Attach(), 0);
    EXPECT_EQ(Register(1), 0);
    EXPECT_EQ(Register(0), AMPRO_TASKS - 1);
    EXPECT_EQ(ownerFlag, 1);
    EXPECT_EQ(station.tasks, 2);
    while (station.tasks < 32 + 1)
        Register(1);
    AMPRO_COMMAND low{
        .command = 0x90, .first = reinterpret_cast<void*>(&RecordHandler), .station = &station, .direction = 1};
    ASSERT_EQ(ampro_command(&low), 0);
    EXPECT_EQ(low.registration, 2) << "the bottom direction only uses ids below 32";
    while (station.tasks < AMPRO_TASKS)
        Register(0);
    AMPRO_COMMAND high{.command = 0x90, .first = reinterpret_cast<void*>(&RecordHandler), .station = &station};
    ASSERT_EQ(ampro_command(&high), 0);
    EXPECT_EQ(high.registration, 2);

    AMPRO_STATION stranger;
    AMPRO_COMMAND off{.command = 0x91, .task = 40};
    ASSERT_EQ(ampro_command(&off), 0);
    AMPRO_COMMAND ownerless{.command = 0x90, .first = reinterpret_cast<void*>(&RecordHandler)};
    ASSERT_EQ(ampro_command(&ownerless), 0);
    EXPECT_EQ(ownerless.registration, 1) << "a record without an owner takes no entry";
    EXPECT_NE(table[40].mark, AMPRO_TASK_MARK);
    AMPRO_COMMAND foreign{.command = 0x90, .first = reinterpret_cast<void*>(&RecordHandler), .station = &stranger};
    EXPECT_EQ(ampro_command(&foreign), AMPRO_FATAL_NOT_ATTACHED);
}

TEST_F(StationMachineTest, FatalErrorsAbortTheCallWithTheirValue)
{
    AMPRO_STATION unattached;
    AMPRO_COMMAND c85{.command = 0x85, .first = &unattached};
    EXPECT_EQ(ampro_command(&c85), AMPRO_FATAL_BAD_COMMAND);
    unattached.kind = 3;
    EXPECT_EQ(ampro_command(&c85), AMPRO_FATAL_NOT_ATTACHED);
    AMPRO_COMMAND detach{.command = 0x83, .first = &unattached};
    EXPECT_EQ(ampro_command(&detach), AMPRO_FATAL_NOT_ATTACHED);
    AMPRO_COMMAND unknown{.command = 0x99};
    EXPECT_EQ(ampro_command(&unknown), AMPRO_FATAL_BAD_COMMAND);
    AMPRO_COMMAND badTask{.command = 0x91, .task = 12};
    EXPECT_EQ(ampro_command(&badTask), AMPRO_FATAL_BAD_TASK);

    Start();
    AMPRO_COMMAND mode{.command = 0x84, .mode = 16, .first = &station};
    EXPECT_EQ(ampro_command(&mode), AMPRO_FATAL_BAD_MODE);
    AMPRO_COMMAND count{.command = 0x87, .mode = 2, .first = &station};
    EXPECT_EQ(ampro_command(&count), 0);
    EXPECT_EQ(count.result, 0x27);
    count.mode = 1;
    EXPECT_EQ(ampro_command(&count), AMPRO_FATAL_BAD_COMMAND);

    struct Case
    {
        BYTE kind, service, taskOffset;
        LONG fatal;
    };
    for (const Case c : {Case{0x08, 0, 0, AMPRO_FATAL_BAD_KIND}, Case{0x00, 1, 0, AMPRO_FATAL_BAD_SERVICE},
                         Case{0x10, 5, 0, AMPRO_FATAL_BAD_SERVICE}, Case{0x05, 0, 1, AMPRO_FATAL_BAD_TASK}})
    {
        AMPRO_MESSAGE* message = Message(c.kind, c.service);
        message->task = static_cast<BYTE>(task - c.taskOffset);
        EXPECT_EQ(ampro_request(&station, message), c.fatal) << int(c.kind) << '/' << int(c.service);
        EXPECT_EQ(ampro_last_error(), c.fatal);
        EXPECT_EQ(ampro_last_opcode(), c.kind);
    }
    AMPRO_MESSAGE outside{};
    outside.kind = AMPRO_KIND_SEND_1;
    outside.task = task;
    EXPECT_EQ(ampro_request(&station, &outside), AMPRO_FATAL_OUT_OF_REACH);
    EXPECT_TRUE(control->send1.empty());

    // A message of the wrong kind in a send queue is caught when the stop flushes it.
    AMPRO_MESSAGE* stray = Message(AMPRO_KIND_SEND_2);
    control->send1.push_back(stray);
    AMPRO_COMMAND stop{.command = 0x84, .mode = 8, .first = &station};
    EXPECT_EQ(ampro_command(&stop), AMPRO_FATAL_BAD_SEND);
    control->send1.clear();
}

// A fatal error is reported as it happens: with the opcode of the request at hand, or alone
// when a command failed.
TEST_F(StationMachineTest, FatalErrorsAreTracedWithTheRequestsOpcodeWhenOneIsAtHand)
{
    std::mutex lock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | TRC_ERROR);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    AMPRO_COMMAND unknown{.command = 0x99};
    EXPECT_EQ(ampro_command(&unknown), AMPRO_FATAL_BAD_COMMAND);
    Start();
    AMPRO_MESSAGE* message = Message(0x08, 0);
    message->task = task;
    EXPECT_EQ(ampro_request(&station, message), AMPRO_FATAL_BAD_KIND);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    EXPECT_NE(lines.find("ampro_error():error nr. 0x44\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("ampro_error():error nr. 0x46 with apb opc 0x 8\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("ampro_error():error nr. 0x44 with"), std::string::npos) << lines;
}

TEST_F(StationMachineTest, SapManagement)
{
    station.highestSap = 100;
    Start();
    EXPECT_EQ(Activate(3, 100, 0x7F, 4), 0);
    EXPECT_EQ(Activate(3), 6) << "already active";
    EXPECT_EQ(Activate(102), 0x0B) << "beyond the default SAP";
    EXPECT_EQ(Activate(0xFF, 100, 0x12), 0x0B) << "the default SAP serves every station";
    EXPECT_EQ(Activate(4, 100, 0x7F, 16), 0x0B);
    EXPECT_EQ(Activate(0xFF), 0);
    EXPECT_EQ(control->saps[101].remoteSap, 0xFF);

    struct ChangeCase
    {
        BYTE mask;
        USHORT length;
        BYTE access, remote, service, status;
    };
    for (const ChangeCase c : {ChangeCase{0x08, 50, 0x7F, 0xFF, 0, 0x0B}, ChangeCase{0x10, 101, 0x7F, 0xFF, 0, 0x0B},
                               ChangeCase{0x80, 100, 0x7F, 0xFF, 16, 0x0B}, ChangeCase{0x40, 100, 0x7F, 0xFE, 0, 0x0B},
                               ChangeCase{0xF0, 50, 0x21, 0x09, 2, 0}})
    {
        AMPRO_MESSAGE* change = Management(2, 3);
        change->mask = c.mask;
        change->maxLength = c.length;
        change->access = c.access;
        change->sapRemote = c.remote;
        change->sapService = c.service;
        EXPECT_EQ(Manage(change), c.status) << std::hex << int(c.mask);
    }
    AMPRO_MESSAGE* unused = Management(2, 7);
    unused->mask = 0x10;
    EXPECT_EQ(Manage(unused), 6);

    AMPRO_MESSAGE* read = Management(3, 3);
    EXPECT_EQ(Manage(read), 0);
    EXPECT_EQ(read->maxLength, 50);
    EXPECT_EQ(read->configuredLength, 100);
    EXPECT_EQ(read->access, 0x21);
    EXPECT_EQ(read->sapRemote, 0x09);
    EXPECT_EQ(read->sapService, 2) << "the service filter reads back as it was given";
    for (BYTE service : {1, 2, 3, 4, 5, 6, 7, 12, 13, 15})
    {
        AMPRO_MESSAGE* change = Management(2, 3);
        change->mask = 0x80;
        change->sapService = service;
        ASSERT_EQ(Manage(change), 0);
        AMPRO_MESSAGE* again = Management(3, 3);
        ASSERT_EQ(Manage(again), 0);
        EXPECT_EQ(again->sapService, service);
    }
    control->saps[3].service |= 0x30;
    AMPRO_MESSAGE* flagged = Management(3, 3);
    ASSERT_EQ(Manage(flagged), 0);
    EXPECT_EQ(flagged->sapService & 0x30, 0x30) << "flag bits are passed on";
    EXPECT_EQ(control->saps[3].service & 0x30, 0) << "and cleared in the SAP";
    EXPECT_EQ(Manage(Management(3, 8)), 6);

    AMPRO_MESSAGE* buffer = Message(AMPRO_KIND_DATA_LINK, 0, 100);
    buffer->localSap = 3;
    ASSERT_EQ(ampro_request(&station, buffer), 0);
    EXPECT_EQ(buffer->kind, AMPRO_KIND_DATA_LINK) << "a receive buffer stays with the SAP";
    EXPECT_EQ(Manage(Management(1, 3)), 7) << "buffers still on the SAP";
    EXPECT_EQ(control->saps[3].remoteSap, 0x09) << "still active";
    EXPECT_EQ(Manage(Management(1, 8)), 6);
}

TEST_F(StationMachineTest, ReceiveBuffersAndTheirWithdrawal)
{
    station.highestSap = 100;
    Start();
    ASSERT_EQ(Activate(3, 64), 0);
    struct Case
    {
        BYTE sap;
        USHORT length;
        BYTE status;
    };
    for (const Case c : {Case{200, 64, 0x0B}, Case{8, 64, 6}, Case{3, 63, 0x0B}})
    {
        AMPRO_MESSAGE* buffer = Message(AMPRO_KIND_DATA_LINK, 0, c.length);
        buffer->localSap = c.sap;
        ASSERT_EQ(ampro_request(&station, buffer), 0);
        EXPECT_EQ(buffer->kind, AMPRO_KIND_CONFIRM) << int(c.sap);
        EXPECT_EQ(buffer->status, c.status) << int(c.sap);
    }
    AMPRO_MESSAGE* noBuffers = Message(AMPRO_KIND_DATA_LINK, 2);
    noBuffers->localSap = 3;
    ASSERT_EQ(ampro_request(&station, noBuffers), 0);
    EXPECT_EQ(noBuffers->status, 7);

    AMPRO_MESSAGE* first = Message(AMPRO_KIND_DATA_LINK, 0, 64);
    AMPRO_MESSAGE* taken = Message(AMPRO_KIND_DATA_LINK, 0, 64);
    first->localSap = taken->localSap = 3;
    ASSERT_EQ(ampro_request(&station, first), 0);
    ASSERT_EQ(ampro_request(&station, taken), 0);
    EXPECT_EQ(control->saps[3].receive.size(), 2u);
    taken->kind = 0x80; // the softbus is filling it

    AMPRO_MESSAGE* withdraw = Message(AMPRO_KIND_DATA_LINK, 2);
    withdraw->localSap = 3;
    ASSERT_EQ(ampro_request(&station, withdraw), 0);
    EXPECT_EQ(withdraw->kind, AMPRO_KIND_CONFIRM);
    EXPECT_EQ(withdraw->status, 0);
    ASSERT_EQ(control->saps[3].receive.size(), 1u);
    EXPECT_EQ(taken->withdrawn, 1);
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0], first);
    EXPECT_EQ(first->kind, AMPRO_KIND_WITHDRAWN);
}

TEST_F(StationMachineTest, LiveListBuffersRequestsAndReads)
{
    Start(5);
    EXPECT_EQ(Manage(Management(11)), 6) << "no buffer registered";
    EXPECT_EQ(Manage(Management(12)), 0x0B) << "a read shorter than the live list";
    AMPRO_MESSAGE* read = Message(AMPRO_KIND_MANAGEMENT, 12, 127);
    EXPECT_EQ(Manage(read), 6);
    EXPECT_EQ(Manage(Message(AMPRO_KIND_MANAGEMENT, 7, 126)), 0x0B);
    AMPRO_MESSAGE* buffer = Message(AMPRO_KIND_MANAGEMENT, 7, 127);
    ASSERT_EQ(Manage(buffer), 0);
    EXPECT_EQ(Manage(Message(AMPRO_KIND_MANAGEMENT, 7, 127)), 6) << "one buffer per task";
    EXPECT_EQ(station.liveListChanged, 1);

    // Answered since registration: the request waits for the next change.
    AMPRO_MESSAGE* request = Management(11);
    ASSERT_EQ(ampro_request(&station, request), 0);
    EXPECT_EQ(request->kind, AMPRO_KIND_LIVE_LIST);
    EXPECT_EQ(Manage(Management(11)), 6) << "a request is already pending";
    ASSERT_EQ(ampro_poll(&station), 0);
    EXPECT_TRUE(g_handled.empty());

    control->liveList[5] = 0x30;
    control->liveList[9] = 0x30;
    control->flags |= 1;
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0], request);

    // A change with no request waiting: the next request is answered at once.
    control->flags |= 1;
    ASSERT_EQ(ampro_poll(&station), 0);
    AMPRO_MESSAGE* next = Management(11);
    ASSERT_EQ(ampro_request(&station, next), 0);
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 2u);
    EXPECT_EQ(g_handled[1], next);

    BYTE* area = read->data;
    read->kind = AMPRO_KIND_MANAGEMENT;
    ASSERT_EQ(Manage(read), 0);
    EXPECT_EQ(read->address, 5);
    EXPECT_EQ(read->length, 127);
    EXPECT_NE(read->data, area) << "the read swaps its area with the buffer's";
    EXPECT_EQ(read->data[5], 0x30);
    EXPECT_EQ(read->data[9], 0x30);
    EXPECT_EQ(read->data[7], 0);
    EXPECT_EQ(buffer->data, area);
    AMPRO_MESSAGE* again = Message(AMPRO_KIND_MANAGEMENT, 12, 127);
    ASSERT_EQ(Manage(again), 0);
    EXPECT_EQ(again->data[9], 0x30) << "the buffer's new area is filled before the next read";
    buffer->inUse = 1;
    EXPECT_EQ(Manage(Message(AMPRO_KIND_MANAGEMENT, 12, 127)), 7);
    buffer->inUse = 0;

    AMPRO_MESSAGE* waiting = Management(11);
    ASSERT_EQ(ampro_request(&station, waiting), 0);
    ASSERT_EQ(Manage(Management(10)), 0);
    EXPECT_EQ(Manage(Management(10)), 6);
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 4u);
    EXPECT_EQ(g_handled[2], buffer);
    EXPECT_EQ(buffer->kind, AMPRO_KIND_LIVE_LIST);
    EXPECT_EQ(g_handled[3], waiting);

    ASSERT_EQ(Command(0x84, 8), 0);
    ASSERT_EQ(Manage(Message(AMPRO_KIND_MANAGEMENT, 7, 127)), 0);
    EXPECT_EQ(Manage(Message(AMPRO_KIND_MANAGEMENT, 12, 127)), 4) << "station not online";
}

TEST_F(StationMachineTest, StationStatusFollowsTheOwnLiveListEntry)
{
    struct Case
    {
        BYTE own;
        USHORT first, second;
        BYTE status;
        bool ownStatusSent;
    };
    for (const Case c : {Case{0x08, 0, 0, 1, false}, Case{0x08, 0, 1, 3, false}, Case{0x0C, 0, 0, 1, false},
                         Case{0x0C, 1, 0, 2, true}, Case{0x04, 1, 0, 1, false}})
    {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.own) << ' ' << c.first << ' ' << c.second);
        if (station.attachMark == AMPRO_VALID)
            TearDown(), SetUp();
        Start(5, c.first, c.second);
        const BYTE count = station.changeCount;
        control->liveList[5] = c.own;
        control->flags |= 1;
        g_bus.sends = 0;
        ASSERT_EQ(ampro_poll(&station), 0);
        EXPECT_EQ(station.stationStatus, c.status);
        EXPECT_EQ(control->liveList[5] & 0x08, 0);
        EXPECT_EQ(control->send2.size(), c.ownStatusSent ? 1u : 0u);
        EXPECT_EQ(g_bus.sends, c.ownStatusSent ? 1 : 0);
        if (c.ownStatusSent)
        {
            EXPECT_EQ(control->send2.front(), &station.ownStatus);
            EXPECT_EQ(station.ownStatus.address, 5);
            EXPECT_EQ(station.changeCount, count) << "status 1 before did not change";
        }
    }

    // The own status message is confirmed, or resent when asked for meanwhile.
    control->send2.clear();
    station.ownStatus.kind = AMPRO_KIND_CONFIRM_2;
    ASSERT_EQ(ampro_send_own_status(&station), 0);
    EXPECT_EQ(station.resendOwnStatus, 1);
    control->receive2.push_back(&station.ownStatus);
    control->flags |= 2;
    ASSERT_EQ(ampro_poll(&station), 0);
    EXPECT_EQ(station.ownStatus.kind, AMPRO_KIND_SEND_2);
    ASSERT_EQ(control->send2.size(), 1u);
    EXPECT_TRUE(g_handled.empty()) << "the own status message is the station's own";
    control->send2.clear();
    station.ownStatus.kind = AMPRO_KIND_CONFIRM_2;
    station.ownStatus.status = 0;
    control->receive2.push_back(&station.ownStatus);
    control->flags |= 2;
    ASSERT_EQ(ampro_poll(&station), 0);
    EXPECT_EQ(station.ownStatus.kind, AMPRO_KIND_FREE);
    EXPECT_EQ(station.ownStatusAnswered, 1);

    control->layout = 1;
    control->liveList[5] = 0x08;
    control->flags |= 1;
    EXPECT_EQ(ampro_poll(&station), AMPRO_FATAL_LAYOUT);
}

TEST_F(StationMachineTest, IndicationsFromTheSoftbusReachTheirTasks)
{
    Start();
    AMPRO_MESSAGE* indication = Message(AMPRO_KIND_INDICATION_1, 0x93, 8);
    indication->dataPosition = static_cast<ULONG>(indication->data - memory.data());
    indication->replyLength = 2;
    indication->replyPosition = 0x9000;
    AMPRO_MESSAGE* stray = Message(0x0E);
    control->receive1.push_back(indication);
    control->flags |= 2;
    ASSERT_EQ(ampro_poll(&station), 0);
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(indication->service, 0x03);
    EXPECT_EQ(indication->reply, memory.data() + 0x9000);

    control->receive2.push_back(stray);
    control->flags |= 2;
    EXPECT_EQ(ampro_poll(&station), AMPRO_FATAL_BAD_RECEIVE);
}

// The softbus queues indications from other threads under the station lock while the
// device's event thread polls.
TEST_F(StationMachineTest, PollRunsBesideTheSoftbus)
{
    Start();
    constexpr int kMessages = 200;
    std::vector<AMPRO_MESSAGE*> messages;
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(Message(AMPRO_KIND_INDICATION_1, 1));
    std::atomic<bool> done{false};
    std::thread softbus(
        [&]
        {
            for (AMPRO_MESSAGE* message : messages)
            {
                std::lock_guard<std::mutex> guard(station.lock);
                control->receive1.push_back(message);
                control->flags |= 2;
            }
            done = true;
        });
    auto poll = [&]
    {
        {
            std::lock_guard<std::mutex> guard(station.lock);
            if (!(control->flags & 2))
                return;
        }
        EXPECT_EQ(ampro_poll(&station), 0);
    };
    while (!done)
        poll();
    softbus.join();
    poll();
    EXPECT_EQ(g_handled.size(), static_cast<size_t>(kMessages));
}

} // namespace
