// The protocol machine's management interface against a register-level stand-in of the
// chip: the global channel table, opening with its configuration checks, start and stop
// with the chip's programming, the deferred start, listening, the baud-rate search through
// its timer events, the cyclic frame entries, the event buffer and the machine timers.
#include <l2shell/AmpMachine.h>
#include <l2shell/L2Device.h>

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
using namespace l2;

// The chip's control register block as the machine sees it: request bits set by the
// doorbell and cleared by the acknowledge, the stop bit of the status word following the
// start and stop commands, and every command word written kept in order.
class FakeChip final
{
public:
    // Both handlers capture this, so the window is tied to the address of this object. Copying is
    // deleted for that reason, and the destructor takes the window away before the handlers'
    // target is gone.
    FakeChip()
    {
        m_cookie = KhAddRegisterWindow({m_regs, sizeof m_regs, [this](ULONG o, int w) { return Read(o, w); },
                                        [this](ULONG o, int w, ULONG v) { Write(o, w, v); }});
    }
    ~FakeChip() { KhRemoveRegisterWindow(m_cookie); }
    FakeChip(const FakeChip&) = delete;
    FakeChip& operator=(const FakeChip&) = delete;

    // A plain pointer to the backing bytes, which serves both as the machine's control address and
    // for direct checks by a test. Reading through it bypasses Read, so offset 2 shows the mask
    // word last written there, while the machine reading offset 2 through the window gets the
    // running counter.
    BYTE* Base() { return m_regs; }
    // Put together low byte first, matching the way Write stores a word. Writes to offsets 4, 6,
    // 10 and 12 are not stored in the bytes; look at request or commands for those.
    USHORT Word(ULONG offset) const { return static_cast<USHORT>(m_regs[offset] | m_regs[offset + 1] << 8); }
    // Looks through the whole history since the last clear and says nothing about order. A test
    // that wants to prove a command belongs to one step clears commands before that step.
    bool Sent(ULONG offset, USHORT value) const
    {
        for (const auto& [o, v] : commands)
        {
            if (o == offset && v == value)
                return true;
        }
        return false;
    }

    USHORT request = 0;
    // Bit 0 set means stopped, so the fake chip begins in the stopped state.
    USHORT status = 1;
    // Has to be changed before the machine is opened, since opening copies it into chipVersion and
    // the start sequence differs between versions 3 and 4.
    BYTE version = 4;
    USHORT counter = 0;
    std::vector<std::pair<ULONG, USHORT>> commands;

private:
    ULONG Read(ULONG offset, int width)
    {
        if (offset == 6)
            return request;
        if (offset == 8)
            return status;
        if (offset == 11)
            return version;
        if (offset == 2)
        {
            // Time passes by 64 counts with every read, so a loop that waits for counts to elapse
            // makes progress without a real clock. The 16-bit value wraps to 0 after 1024 reads.
            counter = static_cast<USHORT>(counter + 64); // the free-running counter
            return counter;
        }
        return width == 1 ? m_regs[offset] : Word(offset);
    }
    void Write(ULONG offset, int width, ULONG value)
    {
        const auto word = static_cast<USHORT>(value);
        switch (offset)
        {
        case 4:
            request |= word;
            return;
        case 6:
            // Acknowledging clears just the bits written as one. With request at 0xA000, a write
            // of 0x2000 leaves 0x8000 pending.
            request &= static_cast<USHORT>(~word);
            return;
        case 10:
            commands.emplace_back(offset, word);
            // The stop bit follows the command at once, so the next status read already shows the
            // new state. No request bit is raised here: a test that needs the chip to report its
            // stop relies on the doorbell or sets the bit itself.
            if (word == 1 || word == 0x201)
                status &= static_cast<USHORT>(~1u);
            if (word == 0x80 || word == 0x800)
                status |= 1;
            return;
        case 12:
            commands.emplace_back(offset, word);
            return;
        default:
            m_regs[offset] = static_cast<BYTE>(value);
            // Words are stored low byte first, and a wider write keeps its low 16 bits only.
            if (width > 1)
                m_regs[offset + 1] = static_cast<BYTE>(value >> 8);
            return;
        }
    }

    BYTE m_regs[64] = {};
    int m_cookie = 0;
};

// A block the machine accepts as it stands. Tests that expect a refusal copy it and spoil one
// field, so the result code can be tied to that field.
amp_bus_params Params()
{
    amp_bus_params p;
    p.ownAddress = 2;
    p.highestAddress = 15;
    p.stationKind = 0x30;
    p.baudIndex = 6;
    p.ttr = 23;
    p.tslot = 415;
    p.tid1 = 60;
    p.tid2 = 400;
    p.trdy = 20;
    p.retries = 3;
    p.gap = 5;
    p.chip_value_1 = 2;
    return p;
}

class AmpMachineTest : public ::testing::Test
{
protected:
    // The channel table is installed first, then the instance is filled in by hand as a created
    // but unopened one. hostBase equals sharedBase, so the shared area starts at offset 0 of
    // m_memory and the tests can use the machine's 16-bit list offsets directly as indexes.
    void SetUp() override
    {
        m_memory.assign(0x10000, 0);
        m_device.memory = m_memory.data();
        m_device.control = m_chip.Base();
        m_device.pldi = &m_pldi;
        Init(6);
        amp_instance& inst = m_device.amp;
        inst.device = &m_device;
        inst.created = 1;
        inst.control = m_chip.Base();
        inst.hostBase = 0x100000;
        inst.sharedBase = 0x100000;
        inst.eventBuffer = m_events;
        inst.eventLength = sizeof m_events;
    }
    // The machine keeps the table pointer globally, and m_table dies with the fixture, so the
    // table has to be handed back after each test. Clearing openedMark by force keeps the exit
    // from being refused with result 1 when a test ends with the instance open. The exception is
    // swallowed because a test may have handed the table back already.
    void TearDown() override
    {
        amp_mgmt_record exit;
        exit.code = AMP_EXIT;
        m_device.amp.openedMark = 0;
        try
        {
            amp_mgmt_request(&exit);
        }
        catch (const AmpError&)
        {
        }
    }

    // Assigning may move the vector's storage, so the machine is given the new pointer straight
    // away. SetUp installs 6 entries; a test may call this again with another count before
    // opening, which replaces the earlier table.
    void Init(BYTE count)
    {
        m_table.assign(count, amp_channel{});
        amp_mgmt_record init;
        init.code = AMP_INIT;
        init.pointer1 = m_table.data();
        init.count = count;
        amp_mgmt_request(&init);
    }

    // The record is a local and the caller receives a copy. For a request that completes later,
    // the machine must not be left with the address of this local: such tests build their own
    // record or repoint pendingRecord.
    amp_mgmt_record Call(BYTE code, BYTE parameter = 0, void* block = nullptr, amp_completion done = nullptr)
    {
        amp_mgmt_record record;
        record.code = code;
        record.parameter = parameter;
        record.pointer1 = &m_device.amp;
        record.pointer2 = block;
        record.completion = done;
        amp_mgmt_request(&record);
        return record;
    }

    // Separates the two ways of failing: a refusal is a code in the record's result, a misuse is a
    // thrown AmpError. The return value 0 means nothing was thrown, even when the result was a
    // refusal.
    int Error(BYTE code, BYTE parameter = 0, void* block = nullptr, amp_completion done = nullptr)
    {
        try
        {
            Call(code, parameter, block, done);
        }
        catch (const AmpError& error)
        {
            return error.number;
        }
        return 0;
    }

    // No callback is put into pointer1, so channels opened this way are for table checks and not
    // for delivering blocks.
    amp_mgmt_record OpenChannel(BYTE mode, BYTE userId, L2Device* device)
    {
        amp_mgmt_record record;
        record.code = L2_OPEN_CHANNEL;
        record.mode = mode;
        record.parameter = userId;
        record.pointer2 = device;
        amp_mgmt_request(&record);
        return record;
    }

    // Opens and starts with the default parameters. Afterwards the event buffer holds the start
    // event, the parameter block is stored for later starts, and the start's probe frame may still
    // wait in the high-priority send list.
    void Online()
    {
        ASSERT_EQ(Call(AMP_OPEN).result, 0);
        amp_bus_params p = Params();
        ASSERT_EQ(Call(AMP_START_STOP, 1, &p).result, 0);
    }

    // eventRead serves as the number of bytes filled, so the copy ends at the last posted event.
    std::vector<BYTE> Events() const { return {m_events, m_events + m_device.amp.eventRead}; }

    // Opens channel 9 of the device; its callback records the blocks the machine hands back
    // (in s_passed).
    amp_mgmt_record OpenRecordingChannel()
    {
        // The list is static and outlives a test, so blocks recorded by an earlier test are
        // dropped first.
        s_passed.clear();
        amp_mgmt_record channel;
        channel.code = L2_OPEN_CHANNEL;
        channel.parameter = 9;
        // The plus sign turns the lambda into an ordinary function pointer, which the cast to
        // void* needs. That works only without captures, hence the static s_passed.
        channel.pointer1 = reinterpret_cast<void*>(+[](L2Device*, ULONG block) { s_passed.push_back(block); });
        channel.pointer2 = &m_device;
        amp_mgmt_request(&channel);
        EXPECT_EQ(channel.openResult, 0);
        return channel;
    }

    // Queues a poll of service 13 at 0x3000, sending from 0x5000 and receiving into 0x5100.
    void QueuePoll(const amp_mgmt_record& channel)
    {
        BYTE* memory = m_memory.data();
        // The host's address of card offset 0. Requests carry buffer addresses in this view, and
        // the machine converts them to the chip's offsets when it queues the poll.
        const ULONG host = CardAddress(&m_device, 0);
        std::memset(memory + 0x3000, 0, 24);
        memory[0x3000 + APB_OPCODE] = 0x19;
        memory[0x3000 + APB_HANDLE] = static_cast<BYTE>(channel.result);
        memory[0x3000 + APB_REQ_FC] = 13;
        Put32(memory + 0x3000, APB_REQ_BUF, host + 0x5000);
        Put32(memory + 0x3000, APB_RESP_BUF, host + 0x5100);
        // ASSERT leaves just this helper, not the calling test, which is why callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(amp_request(&m_device, 0x3000), 0);
    }

    static inline std::vector<ULONG> s_passed;

    FakeChip m_chip;
    std::vector<BYTE> m_memory;
    Pldi m_pldi;
    L2Device m_device;
    std::vector<amp_channel> m_table;
    // Four bytes are enough for the events the tests look at and small enough to overflow on
    // purpose.
    BYTE m_events[4] = {};
};

// The table's result codes rise from 2 to 9 in the order of the checks. Afterwards the test goes
// through a good open, the laid-out memory, and the rule that the channel table can be taken back
// only after the close.
TEST_F(AmpMachineTest, OpeningChecksTheConfigurationInOrderAndLaysOutTheArea)
{
    struct Case
    {
        const char* what;
        void (*change)(amp_instance&);
        BYTE result;
    };
    const Case cases[] = {
        {"not created", [](amp_instance& i) { i.created = 0; }, 2},
        {"highest address", [](amp_instance& i) { i.allowedHighest = 127; }, 3},
        {"first segment count", [](amp_instance& i) { i.segments1 = 17; }, 4},
        {"second segment count", [](amp_instance& i) { i.segments2 = 0; }, 5},
        {"highest SAP", [](amp_instance& i) { i.highestSap = 254; }, 6},
        {"no host view", [](amp_instance& i) { i.hostBase = 0; }, 7},
        {"shared memory too far", [](amp_instance& i) { i.sharedBase = i.hostBase + 0xFFFFF; }, 8},
        {"area offset", [](amp_instance& i) { i.areaOffset = 2; }, 9},
    };
    for (const Case& c : cases)
    {
        // Every case starts from the same good instance. Without the restore, a fault from an
        // earlier case would be caught first and hide the one being tested.
        const amp_instance saved = m_device.amp;
        c.change(m_device.amp);
        EXPECT_EQ(Call(AMP_OPEN).result, c.result) << c.what;
        EXPECT_NE(m_device.amp.openedMark, AMP_MARK) << c.what;
        m_device.amp = saved;
    }

    // A chip version of 0 is thrown as an error rather than returned as a result, and it leaves
    // the instance fit for the successful open that follows.
    m_chip.version = 0;
    EXPECT_EQ(Error(AMP_OPEN), 98);
    m_chip.version = 4;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    EXPECT_EQ(m_device.amp.openedMark, AMP_MARK);
    EXPECT_EQ(m_device.amp.chipVersion, 4);
    // Empty list heads point at themselves; the watchdog word is off; SAPs are inactive.
    EXPECT_EQ(Get16(m_memory.data(), 8), 8);
    // A list head is two words, first and last. For the list at 36 the last word lies at 38, and
    // in an empty list it holds 36, the head's own offset.
    EXPECT_EQ(Get16(m_memory.data(), 38), 36);
    EXPECT_EQ(Get16(m_memory.data(), 40), 0xFFFF);
    // Table entries are 12 bytes long and start at 112, so entry 5 begins at 172 and this is byte
    // 181. Two entries precede SAP 0, which makes this the entry of SAP 3. Byte 9 is the station
    // filter, where 127 admits any station.
    EXPECT_EQ(m_memory[112 + 12 * 5 + 9], 127);
    EXPECT_EQ(m_memory[112 + 12 * 5 + 10], 0xFE);
    EXPECT_EQ(m_memory[m_device.amp.probeBlock + APB_REQ_FC], 0x8B);

    // An open instance keeps the table; once closed the table is handed back.
    amp_mgmt_record exit;
    exit.code = AMP_EXIT;
    amp_mgmt_request(&exit);
    // The refused exit must leave the table in place, which the next check confirms, and the same
    // record can be sent again after the close.
    EXPECT_EQ(exit.result, 1);
    EXPECT_EQ(amp_channel_table(nullptr), m_table.data());
    EXPECT_EQ(Call(AMP_CLOSE).result, 0);
    amp_mgmt_request(&exit);
    EXPECT_EQ(exit.result, 0);
    EXPECT_EQ(exit.pointer1, m_table.data());
    EXPECT_EQ(exit.count, 6);
    // Without the table the machine refuses to open and to exit.
    EXPECT_EQ(Error(AMP_OPEN), 65);
    EXPECT_EQ(Error(AMP_CLOSE), 66);
}

// Mode 0 takes the highest free entry and mode 1 the lowest one below 32. Marking the first 32
// entries as used by hand therefore makes mode 1 fail while mode 0 still finds entry 39 of the 40.
TEST_F(AmpMachineTest, ChannelsAreTakenByModeAndBindTheDevice)
{
    Init(40);
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    for (BYTE i = 0; i < 32; ++i)
        m_table[i].inUse = AMP_IN_USE;
    EXPECT_EQ(OpenChannel(1, 7, &m_device).openResult, 2) << "mode 1 searches upward below 32 only";
    const amp_mgmt_record high = OpenChannel(0, 7, &m_device);
    EXPECT_EQ(high.openResult, 0);
    // On return, result is the index in the table and channel is the user id. Requests to the
    // machine carry the index; blocks handed back to the user carry the id.
    EXPECT_EQ(high.result, 39);
    EXPECT_EQ(high.channel, 7);
    EXPECT_EQ(m_device.channelInUse, 1);
    EXPECT_EQ(m_table[39].userId, 7);
    // A missing device gives 1, which is distinct from 2 for a search that found no free entry.
    EXPECT_EQ(OpenChannel(0, 8, nullptr).openResult, 1);
    for (BYTE i = 0; i < 32; ++i)
        m_table[i].inUse = 0;
    const amp_mgmt_record low = OpenChannel(1, 9, &m_device);
    EXPECT_EQ(low.result, 0);
    // Counts the two real opens, entries 39 and 0. The entries marked by hand were never counted.
    EXPECT_EQ(m_device.amp.channelCount, 2);

    EXPECT_EQ(Call(AMP_CLOSE).result, 13) << "channels still bound";
    amp_mgmt_record close;
    close.code = L2_CLOSE_CHANNEL;
    // The field has two meanings: the table index 39 on the way in, the user id 7 on the way out.
    // That is why it is set to 39 again before the second close.
    close.channel = 39;
    amp_mgmt_request(&close);
    EXPECT_EQ(close.channel, 7);
    EXPECT_EQ(m_device.channelInUse, 0);
    EXPECT_EQ(m_table[39].inUse, 0);
    close.code = L2_CLOSE_CHANNEL;
    close.channel = 39;
    EXPECT_THROW(amp_mgmt_request(&close), AmpError) << "closing a free channel";
    close.code = L2_OPEN_CHANNEL;
    try
    {
        // Calling the routine directly goes round the dispatcher, which would have sent this code
        // byte to the open routine. It shows that the close routine checks the code itself.
        amp_close_channel(&close);
        ADD_FAILURE() << "a wrong code byte must fail";
    }
    catch (const AmpError& error)
    {
        EXPECT_EQ(error.number, 69);
    }
}

// The refusals come first, while nothing is stored yet; then a full start is checked register by
// register, and last come a stop and a restart from the stored block.
TEST_F(AmpMachineTest, StartAndStopCheckTheBlockProgramTheChipAndPostTheReason)
{
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    amp_bus_params p = Params();
    // Bit 0 of the parameter asks for a start, and bit 3, used further down, for flushing the send
    // lists. The value 16 lies above these flag bits and is thrown as an error, while a bad
    // combination of flags is an ordinary result.
    EXPECT_EQ(Error(AMP_START_STOP, 16, &p), 73);
    // This refused call did pass a block, yet the next one still finds none stored: a refused
    // start does not keep its parameters.
    EXPECT_EQ(Call(AMP_START_STOP, 0x03, &p, [](amp_mgmt_record*) {}).result, 17);
    EXPECT_EQ(Call(AMP_START_STOP, 1).result, 18) << "no block given and none stored";
    amp_bus_params bad = p;
    // 0x4000 is 16384, which needs a fifteenth bit.
    bad.tslot = 0x4000;
    EXPECT_EQ(Call(AMP_START_STOP, 1, &bad).result, 23);
    bad = p;
    bad.trdy = 10;
    EXPECT_EQ(Call(AMP_START_STOP, 1, &bad).result, 26);

    // Drops the commands of the refused attempts, so the checks below speak about this start
    // alone.
    m_chip.commands.clear();
    ASSERT_EQ(Call(AMP_START_STOP, 1, &p).result, 0);
    EXPECT_TRUE(m_device.amp.online);
    EXPECT_TRUE(m_chip.Sent(10, 0x80)) << "the chip is stopped before it is programmed";
    EXPECT_TRUE(m_chip.Sent(10, 1)) << "bus activity started";
    EXPECT_EQ(m_chip.Word(0), 23);
    EXPECT_EQ(m_chip.Word(18), 415);
    EXPECT_EQ(m_chip.Word(20), 65) << "first response bound + 5";
    // The second and third times are raised by 2 where the first was raised by 5: 400 + 2 = 402
    // here and 20 + 2 = 22 in the next word.
    EXPECT_EQ(m_chip.Word(22), 402);
    EXPECT_EQ(m_chip.Word(24), 22);
    EXPECT_EQ(m_chip.Word(26), 7) << "1.5 Mbit/s divisor";
    EXPECT_EQ(m_chip.Base()[28], 2);
    EXPECT_EQ(m_chip.Base()[34], 15);
    EXPECT_EQ(m_chip.Base()[38], 0x23);
    EXPECT_EQ(m_chip.Base()[58], 0x91) << "0x90 + ring membership";
    EXPECT_EQ(m_device.amp.chipMode & 4, 4) << "active station";
    // Reads the stored bytes and so sees the mask the machine wrote, not the counter that shares
    // this offset for reads.
    EXPECT_EQ(m_chip.Word(2), 0x5011) << "normal mask group reduced to bits 0, 4, 12 and 14";
    EXPECT_EQ(Events(), (std::vector<BYTE>{0x21}));
    EXPECT_EQ(Call(AMP_CLOSE).result, 14) << "online";

    // A stored block serves the next start; a stop selects the offline group.
    ASSERT_EQ(Call(AMP_START_STOP, 0x02).result, 0);
    EXPECT_FALSE(m_device.amp.online);
    EXPECT_EQ(m_chip.Word(2), 0xFFFF);
    EXPECT_EQ(m_chip.Base()[52], 0xFF);
    ASSERT_EQ(Call(AMP_START_STOP, 1).result, 0);
    // The stored block keeps 60 as given, and the 5 is added while programming the chip. Had the
    // raised value been stored, this second start would give 70.
    EXPECT_EQ(m_chip.Word(20), 65) << "the stored block is not raised twice";
    // Going offline first is required, since closing an online instance is refused with 14.
    ASSERT_EQ(Call(AMP_START_STOP, 0).result, 0);
    EXPECT_EQ(Call(AMP_CLOSE).result, 0);
}

// With a completion routine, a start is split in two: the request arms the stop and returns, and
// the event service finishes the programming once the chip reports the stop. The test raises no
// interrupt; it runs the second half by calling amp_serve_events.
TEST_F(AmpMachineTest, AStartWithCompletionRoutineWaitsForTheChipsStop)
{
    static int s_called;
    s_called = 0;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    amp_bus_params p = Params();
    amp_mgmt_record record = Call(AMP_START_STOP, 1, &p, [](amp_mgmt_record*) { ++s_called; });
    // Result 0 here means accepted, not finished. The next checks show the start still pending,
    // the routine not called and the station offline.
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(m_device.amp.deferred, 1);
    EXPECT_EQ(s_called, 0);
    EXPECT_FALSE(m_device.amp.online);
    EXPECT_EQ(m_chip.Word(2), 0xF8FE) << "deferred mask group";
    // Until the chip has stopped, a close and a further start are both turned away with 15, so the
    // pending start cannot be overtaken.
    EXPECT_EQ(Call(AMP_CLOSE).result, 15);
    amp_bus_params again = Params();
    EXPECT_EQ(Call(AMP_START_STOP, 1, &again).result, 15);

    // The chip reports its stop (request bit 0, raised by the doorbell above).
    ASSERT_NE(m_chip.request & 1, 0);
    // The record passed inside Call was a local that is gone by now. The machine is pointed at the
    // living copy before the completion uses it.
    m_device.amp.pendingRecord = &record;
    amp_serve_events(&m_device.amp);
    EXPECT_EQ(s_called, 1);
    EXPECT_EQ(m_device.amp.deferred, 0);
    EXPECT_TRUE(m_device.amp.online);
    // The stored routine is cleared once it has been called, so a later stop event cannot call it
    // again.
    EXPECT_EQ(m_device.amp.startCompletion, 0);
}

TEST_F(AmpMachineTest, ListeningProgramsTheListenBlock)
{
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    // Must come before the first successful listen, because that one stores its block.
    EXPECT_EQ(Call(AMP_LISTEN, 1).result, 34) << "no listen block given and none stored";
    // The block is packed: the baud index is byte 0, the words start at the odd offsets 1 and 3,
    // and byte 5 ends up in register 36. Put16 writes the words without caring about alignment.
    std::array<BYTE, 55> listen{};
    listen[0] = 3;                 // 187.5 kbit/s
    Put16(listen.data(), 1, 0x11); // two command words
    Put16(listen.data(), 3, 0x22);
    listen[5] = 7;
    Put16(listen.data(), 41, 777); // listen slot time
    m_chip.commands.clear();
    ASSERT_EQ(Call(AMP_LISTEN, 1, listen.data()).result, 0);
    EXPECT_EQ(m_device.amp.operatingMode, 0x100);
    EXPECT_TRUE(m_device.amp.online);
    // The listen slot time goes to the register that holds tslot in a normal start.
    EXPECT_EQ(m_chip.Word(18), 777);
    EXPECT_EQ(m_chip.Word(26), 63);
    EXPECT_EQ(m_chip.Base()[36], 7);
    // The mask covers both bits in one comparison: 0x100 must be set and 4, which a start as an
    // active station sets, must be clear.
    EXPECT_EQ(m_device.amp.chipMode & 0x104, 0x100) << "listening: no active-station bit";
    ASSERT_GE(m_chip.commands.size(), 4u);
    EXPECT_TRUE(m_chip.Sent(10, 0x11));
    EXPECT_TRUE(m_chip.Sent(10, 0x22));
    EXPECT_TRUE(m_chip.Sent(10, 0x400));
    EXPECT_TRUE(m_chip.Sent(10, 0x201)) << "listen activity on a chip of version 4";
    EXPECT_EQ(m_chip.Word(2), 0x7FFF);
}

// Each pass checks the rate in use, lets the search timer expire and serves the event, which moves
// the search to the next rate. After the tenth rate the search gives up with result 35.
TEST_F(AmpMachineTest, TheBaudRateSearchStepsThroughEveryRateOnItsTimer)
{
    static amp_mgmt_record* s_done;
    s_done = nullptr;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    // The machine keeps the address of this record until the search ends, so it is built here and
    // lives as long as the test.
    amp_mgmt_record record;
    record.code = AMP_BAUD_SEARCH;
    record.pointer1 = &m_device.amp;
    record.completion = [](amp_mgmt_record* r) { s_done = r; };
    EXPECT_EQ(amp_mgmt_request(&record), 0);
    amp_instance& inst = m_device.amp;
    EXPECT_EQ(inst.searchState, 2);
    EXPECT_EQ(inst.operatingMode, 0x100);
    EXPECT_EQ(Call(AMP_BAUD_SEARCH).result, 16);
    EXPECT_EQ(Call(AMP_CLOSE).result, 16);

    // The three arrays run in parallel. The indexes go from the fastest rate to the slowest,
    // skipping 5; index 6 meets divisor 7 and index 3 meets 63, as in the start and listen tests.
    // The slower the rate, the longer the timer.
    const BYTE order[] = {9, 8, 7, 6, 4, 3, 2, 11, 1, 0};
    const USHORT divisors[] = {0, 1, 3, 7, 23, 63, 127, 263, 624, 1249};
    const BYTE times[] = {1, 1, 1, 1, 3, 7, 13, 26, 60, 120};
    for (int step = 0; step < 10; ++step)
    {
        EXPECT_EQ(inst.searchIndex, order[step]);
        EXPECT_EQ(m_chip.Word(26), divisors[step]) << "step " << step;
        EXPECT_EQ(inst.timers[0].state, 2);
        EXPECT_EQ(inst.timers[0].period, times[step]);
        // A stale event of an earlier timer start changes nothing.
        if (step == 4)
        {
            // A timer value carries the start counter in the high byte and the timer number in the
            // low byte. Counter minus one belongs to the timer of the previous rate, so the
            // machine must drop the event instead of skipping a rate.
            amp_timer_expired(&inst, static_cast<USHORT>((inst.searchCounter - 1) << 8 | 1));
            amp_serve_events(&inst);
            EXPECT_EQ(inst.searchIndex, order[step]);
        }
        // The value is read from the slot on each pass because every new rate restarts the timer
        // with a new counter. Expiry only records the event and rings; the step itself is taken in
        // amp_serve_events.
        amp_timer_expired(&inst, inst.timers[0].value);
        ASSERT_NE(m_chip.request & 0x8000, 0) << "the timer event rings the chip";
        amp_serve_events(&inst);
    }
    ASSERT_NE(s_done, nullptr);
    EXPECT_EQ(s_done->result, 35);
    EXPECT_EQ(inst.searchState, 0);
    EXPECT_EQ(inst.operatingMode, 0);
    EXPECT_EQ(inst.timers[0].state, 0) << "search timer freed";
    EXPECT_EQ(Events().back(), 0x28);
}

// The timer drives the search to index 3, then the test writes frame marks into the shared area as
// the chip would and serves the event that reports them.
TEST_F(AmpMachineTest, ASearchEndsWhereAFrameIsHeard)
{
    static amp_mgmt_record* s_done;
    s_done = nullptr;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    amp_mgmt_record record;
    record.code = AMP_BAUD_SEARCH;
    record.pointer1 = &m_device.amp;
    record.completion = [](amp_mgmt_record* r) { s_done = r; };
    amp_mgmt_request(&record);
    amp_instance& inst = m_device.amp;
    // Follows the order 9, 8, 7, 6, 4, 3, so five expiries are needed.
    while (inst.searchIndex != 3)
    {
        amp_timer_expired(&inst, inst.timers[0].value);
        amp_serve_events(&inst);
    }
    // This area lies behind the SAP table, whose length follows the highest SAP in steps of 12
    // bytes. A fixed address would break with another highestSap.
    BYTE* area = m_memory.data() + 526 + 12 * inst.highestSap;
    // A first sign of traffic (state byte 2): listen on at this rate with a fresh timer.
    const BYTE counter = inst.searchCounter;
    area[6] = 2;
    area[7] = 0;
    area[8] = 2;
    m_chip.request |= 0x8000;
    amp_serve_events(&inst);
    EXPECT_EQ(inst.searchIndex, 3);
    // Raising the counter makes an expiry of the former timer stale, so it cannot move the search
    // on while the machine listens longer at this rate.
    EXPECT_EQ(inst.searchCounter, counter + 1);
    // The machine sets the state byte back itself, ready for the chip to report the next frame.
    EXPECT_EQ(area[8], 1);
    EXPECT_EQ(s_done, nullptr);
    // A whole frame: the search has found the rate.
    area[6] = 5;
    area[8] = 5;
    m_chip.request |= 0x8000;
    amp_serve_events(&inst);
    ASSERT_NE(s_done, nullptr);
    EXPECT_EQ(s_done->result, 0);
    EXPECT_EQ(s_done->baudFound, 3);
    EXPECT_EQ(inst.searchState, 0);
}

// Entry 0 is the probe frame and stays in the ring. Adding entry 1 links the two in both
// directions, and removing it leaves entry 0 pointing at itself again.
TEST_F(AmpMachineTest, CyclicEntriesFormARingBehindTheProbeFrame)
{
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    BYTE frame[62] = {};
    frame[2] = 0x12;
    frame[3] = 0x34;
    frame[4] = 10;
    frame[20] = 1;
    frame[21] = 2;
    frame[22] = 3;
    frame[23] = 4;
    frame[34] = 6;
    // Tried before any start, because the report length comes with the bus parameters. The same
    // call succeeds once a block with reportLength has been stored.
    EXPECT_EQ(Call(AMP_CYCLE_ADD, 1, frame).result, 38) << "no cyclic report length stored";
    amp_bus_params p = Params();
    p.inRing = 31;
    p.reportLength = 124;
    ASSERT_EQ(Call(AMP_START_STOP, 1, &p).result, 0);
    EXPECT_EQ(m_device.amp.cyclicTimer, 2) << "the check times take the periodic timer";
    EXPECT_EQ(Call(AMP_CYCLE_ADD, 2, frame).result, 39);
    // Result 37 means the entry is in the wrong state for the request: entry 0 is taken by the
    // probe, and the same code answers adding a used entry or removing a free one. Result 39 is
    // for an index outside the configured entries.
    EXPECT_EQ(Call(AMP_CYCLE_ADD, 0, frame).result, 37);
    ASSERT_EQ(Call(AMP_CYCLE_ADD, 1, frame).result, 0);
    const amp_instance& inst = m_device.amp;
    EXPECT_EQ(inst.entries[0].next, 1);
    EXPECT_EQ(inst.entries[0].previous, 1);
    EXPECT_EQ(inst.entries[1].next, 0);
    EXPECT_EQ(inst.entries[1].header[0], 20) << "length = byte 4 + byte 34 + 4";
    EXPECT_EQ(inst.entries[1].header[1], 0xFF);
    const BYTE* copy = m_memory.data() + inst.entries[1].data;
    EXPECT_EQ(copy[2], 0x34) << "16-bit fields in the bus's byte order";
    EXPECT_EQ(copy[3], 0x12);
    // The four bytes at 20 are turned round as one 32-bit field, 1 2 3 4 becoming 4 3 2 1.
    // Swapping two 16-bit halves separately would give 2 1 4 3 and fail here.
    EXPECT_EQ(copy[20], 4);
    EXPECT_EQ(copy[23], 1);
    EXPECT_EQ(Call(AMP_CYCLE_ADD, 1, frame).result, 37);
    EXPECT_EQ(Call(AMP_CYCLE_REMOVE, 0).result, 37) << "the probe frame stays";
    EXPECT_EQ(Call(AMP_CYCLE_REMOVE, 2).result, 39);
    EXPECT_EQ(Call(AMP_CYCLE_REMOVE, 1).result, 0);
    EXPECT_EQ(inst.entries[0].next, 0);
    EXPECT_EQ(inst.entries[0].previous, 0);
    EXPECT_EQ(Call(AMP_CYCLE_REMOVE, 1).result, 37);
}

// The periodic timer is timer 2. An expiry whose counter matches the current start means the check
// did not come in time; one with another counter is ignored.
TEST_F(AmpMachineTest, AMissedCheckIsAShortCircuitThatTakesTheStationOffline)
{
    Online();
    amp_instance& inst = m_device.amp;
    // The low byte selects the timer, and 4 is no timer of the machine.
    EXPECT_THROW(amp_timer_expired(&inst, 0x0004), AmpError);
    amp_timer_expired(&inst, static_cast<USHORT>((inst.cyclicCounter + 1) << 8 | 2));
    amp_serve_timer_event(&inst);
    EXPECT_EQ(inst.shortCircuit, 0) << "an event of an older timer start";
    amp_timer_expired(&inst, static_cast<USHORT>(inst.cyclicCounter << 8 | 2));
    amp_serve_timer_event(&inst);
    EXPECT_EQ(inst.shortCircuit, 1);
    EXPECT_EQ(Events().back(), 0x26);
    EXPECT_TRUE(m_chip.Sent(10, 0x80));
}

// Two requests are queued, but only the first reaches the chip's list. The test then plays the
// chip, moving the first block to the completion list, and the interrupt handler both delivers it
// and releases the second.
TEST_F(AmpMachineTest, OnTheDpBusModeOneLowPriorityRequestIsInTheChipAtATime)
{
    static ULONG s_delivered;
    s_delivered = 0;
    m_device.amp.mode_word_4 = 0x2000;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    amp_mgmt_record channel;
    channel.code = L2_OPEN_CHANNEL;
    // The callback has no captures, so the delivered block is kept in a static. No user id is set
    // in this record, which is why the handle check below expects 0.
    channel.pointer1 = reinterpret_cast<void*>(+[](L2Device*, ULONG block) { s_delivered = block; });
    channel.pointer2 = &m_device;
    amp_mgmt_request(&channel);
    ASSERT_EQ(channel.openResult, 0);
    BYTE* memory = m_memory.data();
    for (ULONG block : {0x3000u, 0x3100u})
    {
        memory[block + APB_OPCODE] = L2_MAC_REQUEST_LOW;
        memory[block + APB_HANDLE] = channel.result;
        memory[block + APB_REQ_FC] = 3;
        ASSERT_EQ(amp_request(&m_device, block), 0);
    }
    // 148 + 756 = 904, the head of the list the host keeps for itself. The chip's own low send
    // list is at 12.
    const ULONG waiting = 148 + 12 * 63;
    EXPECT_EQ(Get16(memory, 12), 0x3000) << "first in the chip's low send list";
    EXPECT_EQ(Get16(memory, 14), 0x3000) << "and alone there";
    EXPECT_EQ(Get16(memory, waiting), 0x3100) << "the second waits in the host's list";

    // The chip confirms the first: the second follows when the confirmation is drained.
    Put16(memory, 12, 12);
    // First and last word of the head both point at the head again, as after the chip has taken
    // the only element.
    Put16(memory, 14, 12);
    memory[0x3000 + APB_OPCODE] = L2_MAC_CONFIRM_LOW;
    Put16(memory, 0x3000, 20);
    // The block is the sole element of list 20, so both its links name the head and both head
    // words name the block.
    Put16(memory, 0x3002, 20);
    Put16(memory, 20, 0x3000);
    Put16(memory, 22, 0x3000);
    m_chip.request |= 0x8000;
    m_device.softwareIntEnable = 1;
    l2_int_handler(&m_device);
    EXPECT_EQ(s_delivered, 0x3000u);
    // On delivery the table index in the handle is replaced by the id the user gave at opening.
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], 0) << "the channel's user id";
    EXPECT_EQ(Get16(memory, 12), 0x3100);
    EXPECT_EQ(Get16(memory, waiting), waiting) << "nothing waits any more";
}

// The first half shows that bit 7 of the opcode keeps the host from touching a block; the second
// half releases the same block and lets it run into an error of its own.
TEST_F(AmpMachineTest, TheDrainLeavesABlockTheChipWorksOnAndRingsAgain)
{
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    BYTE* memory = m_memory.data();
    // A confirmation the chip still marks as its own (bit 7 of the opcode).
    memory[0x3000 + APB_OPCODE] = 0x80 | L2_MAC_CONFIRM_LOW;
    Put16(memory, 0x3000, 20);
    Put16(memory, 0x3002, 20);
    Put16(memory, 20, 0x3000);
    Put16(memory, 22, 0x3000);
    m_chip.request = 0x8000;
    m_device.softwareIntEnable = 1;
    l2_int_handler(&m_device);
    EXPECT_EQ(Get16(memory, 20), 0x3000) << "left in its list";
    EXPECT_NE(m_chip.request & 0x8000, 0) << "the doorbell asks the chip to interrupt again";

    // Once the chip lets go, it is drained and the request word acknowledged.
    memory[0x3000 + APB_OPCODE] = L2_MAC_CONFIRM_LOW;
    // The table has 6 entries, so 200 matches none.
    memory[0x3000 + APB_HANDLE] = 200; // no channel: an internal error of the machine
    m_chip.request = 0x8000;
    m_device.l2_online_status = 5;
    // The AmpError raised during the drain does not leave the handler. It shows up as the change
    // of l2_online_status from 5 to 9.
    l2_int_handler(&m_device);
    EXPECT_EQ(Get16(memory, 20), 20) << "taken off the list";
    EXPECT_EQ(m_device.l2_online_status, 9u) << "the machine's error put the device into its error state";
}

// Opening is enough here: the machine answers these requests itself and hands nothing to the chip,
// so no start is needed.
TEST_F(AmpMachineTest, ServicesNotOfferedAreAnsweredAtOnceWithTheirOwnConfirmation)
{
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    struct Case
    {
        BYTE opcode;
        BYTE reqFc;
        BYTE confirmation;
        BYTE status;
    };
    const Case cases[] = {
        {0x19, 7, 0x1E, 11}, // a poll that needs the per-station tables
        {0x1B, 15, 0x1E, 11},
        {0x08, 0, 0x0E, 11},
        {0x28, 0, 0x2E, 11}, // the variant bits stay
    };
    for (const Case& c : cases)
    {
        BYTE* block = m_memory.data() + 0x3000;
        std::memset(block, 0, 24);
        block[APB_OPCODE] = c.opcode;
        block[APB_REQ_FC] = c.reqFc;
        // A return of 1 means the block is already answered in place, while 0 means it was queued
        // and comes back later.
        EXPECT_EQ(amp_request(&m_device, 0x3000), 1);
        EXPECT_EQ(block[APB_OPCODE], c.confirmation) << int(c.opcode);
        EXPECT_EQ(block[APB_RSP_ST], c.status) << int(c.opcode);
    }
}

// The element offsets of a list, first to last.
std::vector<ULONG> ListOf(const std::vector<BYTE>& memory, ULONG head)
{
    // Follows the next links until the head comes round again. The limit of 16 elements ends the
    // walk when a wrongly linked list never returns to its head.
    std::vector<ULONG> out;
    for (ULONG at = Get16(memory.data(), head); at != head && out.size() < 16; at = Get16(memory.data(), at))
        out.push_back(at);
    return out;
}

TEST_F(AmpMachineTest, PollRequestsBecomePollBlocksAppendedOrPutFirstInTheLowSendList)
{
    Online();
    BYTE* memory = m_memory.data();
    const ULONG host = CardAddress(&m_device, 0);
    // Clears the command history on each call, so a following Sent check concerns this request
    // only.
    auto poll = [&](ULONG block, BYTE opcode)
    {
        std::memset(memory + block, 0, 24);
        memory[block + APB_OPCODE] = opcode;
        memory[block + APB_REQ_FC] = 13;
        // Station 5 with bit 7 set, which says that SAPs are used.
        memory[block + APB_REM_ADR] = 0x85;
        memory[block + APB_BYTE20] = 0x7F;
        Put32(memory + block, APB_REQ_BUF, host + 0x5000);
        Put32(memory + block, APB_RESP_BUF, host + 0x5100);
        m_chip.commands.clear();
        return amp_request(&m_device, block);
    };
    ASSERT_EQ(poll(0x3000, 0x19), 0);
    EXPECT_EQ(memory[0x3000 + APB_OPCODE], 0x18);
    // From 0x7F the mask 0x1D keeps 0x1D and drops 0x62, including the marks 0x20 and 0x40; the
    // SAP bit then makes it 0x9D.
    EXPECT_EQ(memory[0x3000 + APB_BYTE20], 0x80 | 0x1D) << "SAP bit from rem_adr, the chip's marks cleared";
    EXPECT_EQ(Get32(memory + 0x3000, APB_REQ_BUF), 0x5000u) << "the chip's view of the buffers";
    EXPECT_EQ(Get32(memory + 0x3000, APB_RESP_BUF), 0x5100u);
    EXPECT_TRUE(m_chip.Sent(12, 0x10));
    ASSERT_EQ(poll(0x3100, 0x60 | 0x1B), 0);
    EXPECT_EQ(memory[0x3100 + APB_OPCODE], 0x60 | 0x18) << "variant bits kept";
    EXPECT_EQ(ListOf(m_memory, 12), (std::vector<ULONG>{0x3100, 0x3000})) << "0x1B goes first";
    // A first block the chip works on keeps its place: the next one goes behind it.
    memory[0x3100 + APB_OPCODE] |= 0x80;
    ASSERT_EQ(poll(0x3200, 0x1B), 0);
    ASSERT_EQ(poll(0x3300, 0x19), 0);
    // 0x3200 asks to go first but cannot pass the block in the chip's hands, so it lands second.
    // 0x3300 is an ordinary poll and joins the end.
    EXPECT_EQ(ListOf(m_memory, 12), (std::vector<ULONG>{0x3100, 0x3200, 0x3000, 0x3300}));

    // Services that need per-station tables are refused at once, whatever the machine's
    // variant bits 4 and 5; 14 and 15 lose bits 0 and 3.
    struct Case
    {
        BYTE reqFc;
        BYTE after;
    };
    // 0x3A is service 10 with bits 4 and 5 added, refused like the plain ones. Removing bits 0 and
    // 3 turns 14 into 6 and 0x1F into 0x16.
    for (const Case c : {Case{7, 7}, Case{8, 8}, Case{0x3A, 0x3A}, Case{14, 6}, Case{0x1F, 0x16}})
    {
        std::memset(memory + 0x3400, 0, 24);
        memory[0x3400 + APB_OPCODE] = 0x20 | 0x19;
        memory[0x3400 + APB_REQ_FC] = c.reqFc;
        EXPECT_EQ(amp_request(&m_device, 0x3400), 1) << int(c.reqFc);
        EXPECT_EQ(memory[0x3400 + APB_OPCODE], 0x20 | 0x1E) << int(c.reqFc);
        EXPECT_EQ(memory[0x3400 + APB_RSP_ST], 11) << int(c.reqFc);
        EXPECT_EQ(memory[0x3400 + APB_REQ_FC], c.after) << int(c.reqFc);
    }
    EXPECT_EQ(ListOf(m_memory, 12).size(), 4u) << "nothing refused was queued";
    memory[0x3400 + APB_OPCODE] = 0x19;
    memory[0x3400 + APB_REQ_FC] = 13;
    // A poll's handle also carries flags: 0x20 and 0x40 for waiting exchanges and 0x80 for a
    // withdrawal. The channel index has just the five low bits, so 31 is the highest that fits.
    memory[0x3400 + APB_HANDLE] = 32;
    try
    {
        amp_request(&m_device, 0x3400);
        ADD_FAILURE() << "a poll on channel 32";
    }
    catch (const AmpError& error)
    {
        EXPECT_EQ(error.number, 67);
    }
}

// Covers the exchanges answered in place, kinds 0 and 1, which need the chip's processing held.
// The test sets held by hand and writes byte 20 as the chip would have left it.
TEST_F(AmpMachineTest, APollBlocksBuffersChangeWhileHeldAndTheChipsMarksGiveTheStatus)
{
    Online();
    BYTE* memory = m_memory.data();
    const ULONG host = CardAddress(&m_device, 0);
    std::memset(memory + 0x3000, 0, 24);
    memory[0x3000 + APB_OPCODE] = 0x19;
    memory[0x3000 + APB_REQ_FC] = 13;
    Put32(memory + 0x3000, APB_REQ_BUF, host + 0x5000);
    Put32(memory + 0x3000, APB_RESP_BUF, host + 0x5100);
    ASSERT_EQ(amp_request(&m_device, 0x3000), 0);
    std::memset(memory + 0x3100, 0, 24);
    memory[0x3100 + APB_OPCODE] = L2_MAC_REQUEST_LOW;
    memory[0x3100 + APB_REQ_FC] = 3;
    ASSERT_EQ(amp_request(&m_device, 0x3100), 0);

    // An exchange reuses the block's fields: the response address names the target poll block, the
    // request address brings the new buffer and the service byte holds the kind. The old buffer
    // comes back in the request address.
    auto exchange = [&](ULONG target, BYTE kind, ULONG buffer)
    {
        std::memset(memory + 0x3400, 0, 24);
        memory[0x3400 + APB_OPCODE] = L2_EXCH_REQUEST;
        Put32(memory + 0x3400, APB_RESP_BUF, host + target);
        Put32(memory + 0x3400, APB_REQ_BUF, host + buffer);
        memory[0x3400 + APB_REQ_FC] = kind;
        EXPECT_EQ(amp_request(&m_device, 0x3400), 1);
        EXPECT_EQ(memory[0x3400 + APB_OPCODE], L2_EXCH_CONFIRM);
        return memory[0x3400 + APB_RSP_ST];
    };
    EXPECT_EQ(exchange(0x3000, 0, 0x5200), 11) << "only while the chip's processing is held";
    EXPECT_EQ(Get32(memory + 0x3000, APB_REQ_BUF), 0x5000u);
    m_device.amp.held = true;
    EXPECT_EQ(exchange(0x3100, 0, 0x5200), 7) << "a send request is no poll block";

    struct Case
    {
        BYTE kind;
        BYTE marks; // byte 20 as the chip left it
        BYTE status;
        ULONG field;
        BYTE marksAfter;
    };
    // Mark 0x40 belongs to the send buffer and 0x20 to the receive buffer. An exchange looks at
    // its own mark, answers 0 if it is set and 5 if not, and clears that mark alone: kind 1 with
    // 0x60 leaves 0x40. The buffers are swapped either way.
    const Case cases[] = {
        {0, 0x40, 0, APB_REQ_BUF, 0x00},  // the chip took the send data
        {0, 0x20, 5, APB_REQ_BUF, 0x20},  // not yet: the other mark stays
        {1, 0x60, 0, APB_RESP_BUF, 0x40}, // new data received
        {1, 0x00, 5, APB_RESP_BUF, 0x00},
    };
    // Moving on by 0x100 after every case keeps old and new buffers distinct, so a swap that did
    // nothing would be noticed.
    ULONG fresh = 0x5200;
    for (const Case& c : cases)
    {
        memory[0x3000 + APB_BYTE20] = c.marks;
        const ULONG before = Get32(memory + 0x3000, c.field);
        EXPECT_EQ(exchange(0x3000, c.kind, fresh), c.status) << int(c.kind) << " " << int(c.marks);
        EXPECT_EQ(Get32(memory + 0x3000, c.field), fresh) << "the poll block has the new buffer, as the chip sees it";
        EXPECT_EQ(Get32(memory + 0x3400, APB_REQ_BUF), host + before) << "the old one comes back, as the host sees it";
        EXPECT_EQ(memory[0x3000 + APB_BYTE20], c.marksAfter);
        fresh += 0x100;
    }
    try
    {
        exchange(0x3000, 3, 0x5800);
        ADD_FAILURE() << "no such exchange";
    }
    catch (const AmpError& error)
    {
        EXPECT_EQ(error.number, 74);
    }
}

// Kinds 32 and 64 are the send and receive exchanges for a chip that is not held. The buffer is
// swapped at once, but the answer travels through the returned-block list at 36 and reaches the
// channel's callback from the interrupt handler.
TEST_F(AmpMachineTest, ExchangesWhileTheChipRunsComeBackThroughTheReturnedBlocks)
{
    Online();
    const amp_mgmt_record channel = OpenRecordingChannel();
    ASSERT_NO_FATAL_FAILURE(QueuePoll(channel));
    BYTE* memory = m_memory.data();
    const ULONG host = CardAddress(&m_device, 0);
    std::memset(memory + 0x3100, 0, 24);
    memory[0x3100 + APB_OPCODE] = L2_MAC_REQUEST_LOW;
    memory[0x3100 + APB_HANDLE] = channel.result;
    memory[0x3100 + APB_REQ_FC] = 3;
    ASSERT_EQ(amp_request(&m_device, 0x3100), 0);

    auto exchange = [&](ULONG block, ULONG target, BYTE kind, ULONG buffer)
    {
        std::memset(memory + block, 0, 24);
        memory[block + APB_OPCODE] = L2_EXCH_REQUEST;
        memory[block + APB_HANDLE] = channel.result;
        Put32(memory + block, APB_RESP_BUF, host + target);
        Put32(memory + block, APB_REQ_BUF, host + buffer);
        memory[block + APB_REQ_FC] = kind;
        return amp_request(&m_device, block);
    };
    // Not held: the chip keeps polling while the buffers change.
    memory[0x3000 + APB_BYTE20] = 0x40;
    m_chip.request = 0;
    EXPECT_EQ(exchange(0x3400, 0x3000, 32, 0x5200), 0);
    EXPECT_EQ(Get32(memory + 0x3000, APB_REQ_BUF), 0x5200u) << "in the chip's view";
    EXPECT_EQ(memory[0x3000 + APB_BYTE20], 0x00);
    // Bit 13 of the request word asks for the returned blocks to be served.
    EXPECT_EQ(m_chip.request & 0x2000, 0x2000);
    EXPECT_EQ(exchange(0x3500, 0x3000, 64, 0x5300), 0);
    EXPECT_EQ(Get32(memory + 0x3000, APB_RESP_BUF), 0x5300u);
    EXPECT_EQ(exchange(0x3600, 0x3100, 32, 0x5400), 0) << "no poll block: refused from the returned blocks";
    EXPECT_EQ(ListOf(m_memory, 36), (std::vector<ULONG>{0x3400, 0x3500, 0x3600}));

    // While the chip works on the target the exchange waits right behind it.
    memory[0x3000 + APB_OPCODE] |= 0x80;
    memory[0x3000 + APB_BYTE20] = 0x20;
    EXPECT_EQ(exchange(0x3700, 0x3000, 64, 0x5500), 0);
    EXPECT_EQ(ListOf(m_memory, 12), (std::vector<ULONG>{0x3000, 0x3700, 0x3100}));
    // Flag 0x40 in the target's handle records a waiting receive exchange. It is what makes the
    // second exchange of this kind fail with 6.
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], channel.result | 0x40);
    EXPECT_EQ(exchange(0x3800, 0x3000, 64, 0x5600), 1) << "one of that kind is pending";
    EXPECT_EQ(memory[0x3800 + APB_OPCODE], L2_EXCH_CONFIRM);
    EXPECT_EQ(memory[0x3800 + APB_RSP_ST], 6);
    // The waiting exchange has already put its buffer into the poll block, and the refused one has
    // not replaced it with 0x5600.
    EXPECT_EQ(Get32(memory + 0x3000, APB_RESP_BUF), 0x5500u);

    m_device.softwareIntEnable = 1;
    l2_int_handler(&m_device);
    EXPECT_EQ(s_passed, (std::vector<ULONG>{0x3400, 0x3500, 0x3600}));
    struct Back
    {
        ULONG block;
        BYTE kind;
        BYTE status;
        ULONG buffer; // in the host's view
    };
    // The answers were fixed when the exchanges were made. The first found mark 0x40 set and gets
    // 0; the second found byte 20 empty and gets 5. The refused third one gets its own buffer
    // back.
    const Back backs[] = {
        {0x3400, 32, 0, host + 0x5000}, // the send data had been taken
        {0x3500, 64, 5, host + 0x5100}, // nothing new received
        {0x3600, 32, 7, host + 0x5400}, // its own buffer
    };
    for (const Back& back : backs)
    {
        EXPECT_EQ(memory[back.block + APB_OPCODE], L2_EXCH_CONFIRM) << back.block;
        EXPECT_EQ(memory[back.block + APB_REQ_FC], back.kind) << back.block;
        EXPECT_EQ(memory[back.block + APB_RSP_ST], back.status) << back.block;
        EXPECT_EQ(Get32(memory + back.block, APB_REQ_BUF), back.buffer) << back.block;
    }

    // The chip passes the waiting exchange and hands it back.
    s_passed.clear();
    memory[0x3000 + APB_OPCODE] &= 0x7F;
    // Plays the chip: the exchange is unlinked from between 0x3000 and 0x3100, takes the opcode of
    // a passed block and becomes the only element of list 36.
    Put16(memory, 0x3000, 0x3100);
    Put16(memory, 0x3102, 0x3000);
    memory[0x3700 + APB_OPCODE] = 0x06;
    Put16(memory, 0x3700, 36);
    Put16(memory, 0x3702, 36);
    Put16(memory, 36, 0x3700);
    Put16(memory, 38, 0x3700);
    m_chip.request |= 0x2000;
    l2_int_handler(&m_device);
    EXPECT_EQ(s_passed, std::vector<ULONG>{0x3700});
    EXPECT_EQ(memory[0x3700 + APB_OPCODE], L2_EXCH_CONFIRM);
    EXPECT_EQ(memory[0x3700 + APB_REQ_FC], 64);
    EXPECT_EQ(memory[0x3700 + APB_RSP_ST], 0) << "new data had been received";
    // 0x5300 is the buffer this exchange replaced with 0x5500. Status 0 comes from mark 0x20,
    // which was set in the poll block before the exchange was queued.
    EXPECT_EQ(Get32(memory + 0x3700, APB_REQ_BUF), host + 0x5300);
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], channel.result) << "no exchange waits any more";
    EXPECT_EQ(ListOf(m_memory, 12), (std::vector<ULONG>{0x3000, 0x3100}));
}

// Both exchanges have already written their buffers into the poll block when the poll fails. The
// machine must undo the swaps, so that the poll returns with the buffers it was queued with and
// each exchange with its own.
TEST_F(AmpMachineTest, APollThatLeavesTheChipBeforeItsWaitingExchangesKeepsItsOldBuffers)
{
    Online();
    const amp_mgmt_record channel = OpenRecordingChannel();
    ASSERT_NO_FATAL_FAILURE(QueuePoll(channel));
    BYTE* memory = m_memory.data();
    const ULONG host = CardAddress(&m_device, 0);
    memory[0x3000 + APB_OPCODE] |= 0x80;
    for (auto [block, kind, buffer] : {std::tuple<ULONG, BYTE, ULONG>{0x3700, 32, 0x5200}, {0x3800, 64, 0x5300}})
    {
        std::memset(memory + block, 0, 24);
        memory[block + APB_OPCODE] = L2_EXCH_REQUEST;
        memory[block + APB_HANDLE] = channel.result;
        Put32(memory + block, APB_RESP_BUF, host + 0x3000);
        Put32(memory + block, APB_REQ_BUF, host + buffer);
        memory[block + APB_REQ_FC] = kind;
        ASSERT_EQ(amp_request(&m_device, block), 0);
    }
    // An exchange goes directly behind its target, so the later one stands ahead of the earlier
    // one.
    EXPECT_EQ(ListOf(m_memory, 12), (std::vector<ULONG>{0x3000, 0x3800, 0x3700}));
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], channel.result | 0x60);

    // The station falls silent: the chip gives the poll up, then passes both exchanges.
    memory[0x3000 + APB_OPCODE] = 0x1E;
    memory[0x3000 + APB_RSP_ST] = 0x9F;
    memory[0x3700 + APB_OPCODE] = 0x06;
    memory[0x3800 + APB_OPCODE] = 0x06;
    Put16(memory, 12, 12);
    Put16(memory, 14, 12);
    // List 36 is linked by hand as poll, send exchange, receive exchange. The poll comes first, so
    // its old buffers can be settled only after the two behind it have been looked at.
    Put16(memory, 36, 0x3000);
    Put16(memory, 0x3000, 0x3700);
    Put16(memory, 0x3700, 0x3800);
    Put16(memory, 0x3800, 36);
    Put16(memory, 0x3002, 36);
    Put16(memory, 0x3702, 0x3000);
    Put16(memory, 0x3802, 0x3700);
    Put16(memory, 38, 0x3800);
    m_chip.request |= 0x2000;
    m_device.softwareIntEnable = 1;
    l2_int_handler(&m_device);
    EXPECT_EQ(s_passed, (std::vector<ULONG>{0x3000, 0x3700, 0x3800})) << "the poll waits for both exchanges";
    EXPECT_EQ(memory[0x3000 + APB_OPCODE], 0x1E);
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], 9);
    EXPECT_EQ(Get32(memory + 0x3000, APB_REQ_BUF), host + 0x5000) << "its old buffers";
    EXPECT_EQ(Get32(memory + 0x3000, APB_RESP_BUF), host + 0x5100);
    for (auto [block, kind, buffer] : {std::tuple<ULONG, BYTE, ULONG>{0x3700, 32, 0x5200}, {0x3800, 64, 0x5300}})
    {
        EXPECT_EQ(memory[block + APB_OPCODE], L2_EXCH_CONFIRM) << block;
        EXPECT_EQ(memory[block + APB_REQ_FC], kind) << block;
        // 7 is the answer to an exchange whose target is no longer a usable poll block, as for a
        // target that is a send request.
        EXPECT_EQ(memory[block + APB_RSP_ST], 7) << block;
        EXPECT_EQ(Get32(memory + block, APB_REQ_BUF), host + buffer) << "the caller's own buffer";
    }
    EXPECT_EQ(ListOf(m_memory, 36), std::vector<ULONG>{});
    // Nothing is left waiting for exchanges once the handler is through.
    EXPECT_EQ(m_device.amp.pendingTarget, 0u);
}

// Kind 2 takes a poll out of the send list and puts it on list 36. The withdrawal is marked in the
// block itself until the interrupt handler hands it over with opcode 0x1F instead of 0x1E.
TEST_F(AmpMachineTest, AWithdrawnPollBlockComesBackMarkedThroughTheReturnedBlocks)
{
    Online();
    const amp_mgmt_record channel = OpenRecordingChannel();
    BYTE* memory = m_memory.data();
    const ULONG host = CardAddress(&m_device, 0);
    // Two polls of a station: without SAPs (its reply data are parked while withdrawn) and
    // with SAPs (whose SAP bytes stay as they are).
    for (auto [block, remote] : {std::pair<ULONG, BYTE>{0x3000, 5}, {0x3100, 0x86}})
    {
        std::memset(memory + block, 0, 24);
        memory[block + APB_OPCODE] = 0x19;
        memory[block + APB_HANDLE] = channel.result;
        memory[block + APB_REQ_FC] = 13;
        memory[block + APB_REM_ADR] = remote;
        memory[block + APB_REQ_LEN] = 4;
        memory[block + APB_BYTE20] = 0x08;
        memory[block + APB_RSAP] = 60;
        memory[block + APB_LSAP] = 62;
        // Gives the polls separate reply buffers: 0x5000 for the first and 0x5100 for the second.
        Put32(memory + block, APB_RESP_BUF, host + 0x5000 + block - 0x3000);
        ASSERT_EQ(amp_request(&m_device, block), 0);
    }
    auto withdraw = [&](ULONG target)
    {
        std::memset(memory + 0x3400, 0, 24);
        memory[0x3400 + APB_OPCODE] = L2_EXCH_REQUEST;
        Put32(memory + 0x3400, APB_RESP_BUF, host + target);
        memory[0x3400 + APB_REQ_FC] = 2;
        EXPECT_EQ(amp_request(&m_device, 0x3400), 1);
        return memory[0x3400 + APB_RSP_ST];
    };
    memory[0x3000 + APB_OPCODE] |= 0x80;
    // The target must not be unlinked while bit 7 of its opcode is set, so the withdrawal is
    // refused and may be repeated later.
    EXPECT_EQ(withdraw(0x3000), 11) << "the chip works on it";
    memory[0x3000 + APB_OPCODE] &= 0x7F;
    m_chip.request = 0;
    m_chip.commands.clear();
    EXPECT_EQ(withdraw(0x3000), 0);
    EXPECT_EQ(withdraw(0x3100), 0);
    // Flag 0x80 in the handle and the changed opcode tell that this block has left the send list.
    EXPECT_EQ(withdraw(0x3000), 7) << "withdrawn already";
    EXPECT_EQ(ListOf(m_memory, 12), std::vector<ULONG>{});
    EXPECT_EQ(ListOf(m_memory, 36), (std::vector<ULONG>{0x3000, 0x3100}));
    EXPECT_EQ(memory[0x3000 + APB_OPCODE], 0x1E);
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], channel.result | 0x80);
    // Without SAPs the SAP byte is free, so the old length 4 is parked there while the length
    // field holds 0xFF. The poll with SAPs needs its SAP bytes, so its 60 stays.
    EXPECT_EQ(memory[0x3000 + APB_REQ_LEN], 0xFF);
    EXPECT_EQ(memory[0x3000 + APB_RSAP], 4);
    EXPECT_EQ(memory[0x3100 + APB_RSAP], 60);
    EXPECT_TRUE(m_chip.Sent(10, 0x20));
    EXPECT_EQ(m_chip.request & 0x2000, 0x2000) << "doorbell for the returned-block handler";

    // A poll the chip gave up on comes back as it is, next to the withdrawn ones.
    std::memset(memory + 0x3200, 0, 24);
    memory[0x3200 + APB_OPCODE] = 0x1E;
    memory[0x3200 + APB_HANDLE] = channel.result;
    memory[0x3200 + APB_RSP_ST] = 0x9F;
    // Appends the block behind 0x3100 by hand: its own links first, then the former last element,
    // then the head's last word.
    Put16(memory, 0x3200, 36);
    Put16(memory, 0x3202, 0x3100);
    Put16(memory, 0x3100, 0x3200);
    Put16(memory, 38, 0x3200);
    m_device.softwareIntEnable = 1;
    l2_int_handler(&m_device);
    EXPECT_EQ(s_passed, (std::vector<ULONG>{0x3000, 0x3100, 0x3200}));
    EXPECT_EQ(memory[0x3000 + APB_OPCODE], 0x1F);
    EXPECT_EQ(memory[0x3000 + APB_HANDLE], 9) << "the channel's user id";
    EXPECT_EQ(memory[0x3000 + APB_REQ_LEN], 4) << "the parked reply data are put back";
    EXPECT_EQ(memory[0x3000 + APB_BYTE20] & 0x08, 0x08);
    // The borrowed SAP byte goes back to 0xFF once the length has been restored from it.
    EXPECT_EQ(memory[0x3000 + APB_RSAP], 0xFF);
    EXPECT_EQ(Get32(memory + 0x3000, APB_RESP_BUF), host + 0x5000) << "buffers back in the host's view";
    EXPECT_EQ(memory[0x3100 + APB_OPCODE], 0x1F);
    EXPECT_EQ(memory[0x3100 + APB_REQ_LEN], 4);
    EXPECT_EQ(memory[0x3100 + APB_RSAP], 60);
    EXPECT_EQ(memory[0x3100 + APB_LSAP], 62);
    EXPECT_EQ(memory[0x3200 + APB_OPCODE], 0x1E);
    EXPECT_EQ(memory[0x3200 + APB_RSP_ST], 0x9F);
    EXPECT_EQ(ListOf(m_memory, 36), std::vector<ULONG>{});
}

// Fills the send lists by hand with one block of each kind and starts again with the flush flag.
// Each block must come back on the completion list of its kind with a fitting status.
TEST_F(AmpMachineTest, AStartThatFlushesTheSendListsHandsEveryRequestBack)
{
    Online();
    BYTE* memory = m_memory.data();
    auto append = [&](ULONG head, ULONG block, BYTE opcode)
    {
        memory[block + APB_OPCODE] = opcode;
        const USHORT last = Get16(memory, head + 2);
        Put16(memory, block, static_cast<USHORT>(head));
        Put16(memory, block + 2, last);
        // In an empty list the last word names the head, and since a head begins with its next
        // link just as a block does, the same write serves both cases.
        Put16(memory, last == head ? head : last, static_cast<USHORT>(block));
        Put16(memory, head + 2, static_cast<USHORT>(block));
    };
    append(8, 0x3000, L2_MAC_REQUEST_HIGH);
    append(12, 0x3100, 0x20 | L2_MAC_REQUEST_LOW);
    append(12, 0x3200, L2_FLC_REQUEST);
    append(12, 0x3300, 0x10); // the waiting list's end marker
    m_chip.request = 0;
    // 0x09 is the start bit plus bit 3, the flush. No block is passed, so the parameters stored by
    // Online are used.
    ASSERT_EQ(Call(AMP_START_STOP, 0x09).result, 0);
    EXPECT_EQ(memory[0x3000 + APB_OPCODE], L2_MAC_CONFIRM_HIGH);
    EXPECT_EQ(memory[0x3000 + APB_RSP_ST], 5);
    EXPECT_EQ(ListOf(m_memory, 16), (std::vector<ULONG>{m_device.amp.probeBlock, 0x3000}))
        << "high-priority completion list";
    EXPECT_EQ(memory[0x3100 + APB_OPCODE], 0x20 | L2_MAC_CONFIRM_LOW) << "variant bits kept";
    EXPECT_EQ(Get16(memory, 20), 0x3100) << "low-priority completion list";
    EXPECT_EQ(memory[0x3200 + APB_RSP_ST], 0);
    EXPECT_EQ(Get16(memory, 36), 0x3200) << "returned-block list";
    EXPECT_EQ(Get16(memory, 12), 0x3300) << "only the end marker stays in the send list";
    EXPECT_EQ(Get16(memory, 14), 0x3300);
    EXPECT_EQ(Get16(memory, 8), 8) << "the high-priority send list is empty";
    // The first start's probe, not sent yet, was flushed too: it is armed again once drained.
    EXPECT_TRUE(m_device.amp.probeAgain);
    // Two doorbell bits together: 0x8000 for the completion lists and 0x2000 for the returned
    // blocks.
    EXPECT_EQ(m_chip.request & 0xA000, 0xA000);
    EXPECT_TRUE(m_device.amp.online);

    append(12, 0x3400, 0x33);
    EXPECT_EQ(Error(AMP_START_STOP, 0x09), 71) << "a block the send list cannot hold";
}

// The restart on version 3 would disturb the lists in shared memory, so they are set aside and put
// back. The test leaves one request in the low send list and a running watchdog value, and expects
// to find both unchanged.
TEST_F(AmpMachineTest, AChipOfVersion3IsStoppedByItsRestartWithItsListsParked)
{
    m_chip.version = 3;
    Online();
    BYTE* memory = m_memory.data();
    // A request waits in the low send list; the watchdog runs.
    memory[0x3000 + APB_OPCODE] = L2_MAC_REQUEST_LOW;
    Put16(memory, 12, 0x3000);
    Put16(memory, 14, 0x3000);
    // As the only element, the block names the head at 12 in both its links.
    Put16(memory, 0x3000, 12);
    Put16(memory, 0x3002, 12);
    Put16(memory, 40, 101);
    m_chip.commands.clear();
    amp_bus_params p = Params();
    // The same call on version 4 stays pending until the stop event. Here the start is complete
    // when the call returns, completion routine or not.
    ASSERT_EQ(Call(AMP_START_STOP, 1, &p, [](amp_mgmt_record*) {}).result, 0);
    EXPECT_EQ(m_device.amp.deferred, 0) << "no deferral on this chip";
    EXPECT_TRUE(m_device.amp.online);
    EXPECT_TRUE(m_chip.Sent(10, 0x400)) << "restart steps";
    EXPECT_TRUE(m_chip.Sent(10, 0x800));
    EXPECT_TRUE(m_chip.Sent(10, 0x20));
    EXPECT_EQ(m_chip.Base()[59], 0x20) << "end of the restart";
    EXPECT_EQ(Get16(memory, 12), 0x3000) << "the parked list came back";
    EXPECT_EQ(Get16(memory, 0x3000), 12);
    EXPECT_EQ(Get16(memory, 40), 101) << "the watchdog word is restored";
    EXPECT_EQ(m_chip.Word(50), 470);
}

// Compares byte 9 of the SAP entries, the station filter, before the start, while the probe is out
// and after it is back. The value 127 stands for any station.
TEST_F(AmpMachineTest, OnAChipOfVersion3TheSapFiltersAreOpenUntilTheProbeIsBack)
{
    m_chip.version = 3;
    ASSERT_EQ(Call(AMP_OPEN).result, 0);
    const BYTE bytes[5] = {2, 0, 5, 0, 0}; // filter: station 5 only
    ASSERT_EQ(amp_sap_activate(&m_device, 20, bytes, false), 0);
    // 112 + 12 * 22 = 376, so the filter byte checked below is at 385.
    const ULONG entry = 112 + 12 * (20 + 2); // the SAP table entry of SAP 20
    EXPECT_EQ(m_memory[entry + 9], 5);

    // Going online, an active station hears any station until its probe is back.
    amp_bus_params p = Params();
    ASSERT_EQ(Call(AMP_START_STOP, 1, &p).result, 0);
    EXPECT_EQ(m_memory[entry + 9], 127);
    // A SAP activated meanwhile gets its filter once they are restored.
    ASSERT_EQ(amp_sap_activate(&m_device, 21, bytes, false), 0);
    const ULONG other = 112 + 12 * (21 + 2);
    EXPECT_EQ(m_memory[other + 9], 127);
    // Ends the probe by hand. This is the moment the remembered filters are written back,
    // including that of SAP 21, which was activated while they were open.
    amp_probe_done(&m_device.amp, 0);
    EXPECT_EQ(m_memory[entry + 9], 5);
    EXPECT_EQ(m_memory[other + 9], 5);

    // A passive station does not open them.
    p.stationKind = 0;
    p.tslot = 100;
    ASSERT_EQ(Call(AMP_START_STOP, 1, &p).result, 0);
    EXPECT_EQ(m_memory[entry + 9], 5);
}

// Six events meet a buffer of four bytes. The first three keep their places, and the fourth is
// overwritten by 5 and then by 6, so the newest event is never lost.
TEST_F(AmpMachineTest, TheEventBufferKeepsItsLastByteFresh)
{
    amp_instance& inst = m_device.amp;
    for (BYTE e : {1, 2, 3, 4, 5, 6})
        amp_post_event(&inst, e);
    EXPECT_EQ(Events(), (std::vector<BYTE>{1, 2, 3, 6}));
}

// Walks one slot through free, allocated, running and back. Timer numbers are one above the slot
// index: slot 0 is timer 1.
TEST_F(AmpMachineTest, MachineTimersAnswerByTheirSlotState)
{
    amp_instance& inst = m_device.amp;
    USHORT id = 0;
    EXPECT_EQ(amp_alloc_timer(&inst, 0, &id), 0);
    EXPECT_EQ(id, 1);
    // The slot is still held, so a second allocation is refused and does not share it.
    EXPECT_EQ(amp_alloc_timer(&inst, 0, &id), 48);
    EXPECT_EQ(amp_start_timer(&inst, 2, 5, 0), 50) << "not allocated";
    EXPECT_EQ(amp_stop_timer(&inst, 1), 1) << "allocated, not running";
    EXPECT_EQ(amp_start_timer(&inst, 1, 5, 0x101), 0);
    // Restarting a running timer is allowed and reported as 1. The new value replaces the old,
    // which is how a late expiry of the former start can be told apart.
    EXPECT_EQ(amp_start_timer(&inst, 1, 5, 0x201), 1) << "restarted";
    EXPECT_EQ(inst.timers[0].value, 0x201);
    // A running timer has to be stopped before it can be freed. The same code 49 answers the
    // attempt to free a timer that was never allocated.
    EXPECT_EQ(amp_free_timer(&inst, 1), 49) << "running";
    EXPECT_EQ(amp_stop_timer(&inst, 1), 0);
    EXPECT_EQ(amp_free_timer(&inst, 1), 0);
    EXPECT_EQ(amp_free_timer(&inst, 3), 49);
}
} // namespace
