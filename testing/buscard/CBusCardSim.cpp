// The simulated bus card: register windows served through the harness, the list lock of
// the handshake, the firmware thread that serves the send lists over the bus, and the
// monitor records of the listen mode.
#include <BusCardSim/CBusCardSim.h>

#include <kernel/LowMemoryArena.h>

#include <chrono>
#include <cstring>

namespace buscard
{
namespace
{
// List heads of the machine area (offsets from the start of the shared memory).
constexpr ULONG kHighSend = 8;
// A list head is two 16-bit words, the offset of the first element and that of the last, which is
// why the heads lie 4 bytes apart. In an empty list both words hold the offset of the head itself.
constexpr ULONG kLowSend = 12;
constexpr ULONG kHighDone = 16;
constexpr ULONG kLowDone = 20;
// Takes the poll elements whose station did not answer (see PollCycle).
constexpr ULONG kReturned = 36;
// Holds the offset of the first monitor record; 0 means that none is armed.
constexpr ULONG kMonitorArm = 40;

ULONG BitRateOfDivisor(USHORT divisor)
{
    // Divisor 7 gives 24000000 / 16 = 1500000 bit/s. The sum is formed in 32 bits, so 0xFFFF
    // becomes 65536 and the division cannot be by zero.
    return 24000000u / (2u * (divisor + 1u));
}

template <typename T> ULONG Load(const BYTE* at)
{
    T value;
    // Copied bytewise because the offsets a host uses need not be aligned for T.
    std::memcpy(&value, at, sizeof(T));
    return value;
}

ULONG LoadWidth(const BYTE* at, int width)
{
    switch (width)
    {
    case 1:
        return *at;
    case 2:
        return Load<USHORT>(at);
    default:
        return Load<ULONG>(at);
    }
}

void StoreWidth(BYTE* at, int width, ULONG value)
{
    switch (width)
    {
    case 1:
        *at = static_cast<BYTE>(value);
        break;
    case 2:
    {
        const auto word = static_cast<USHORT>(value);
        std::memcpy(at, &word, 2);
        break;
    }
    default:
        std::memcpy(at, &value, 4);
        break;
    }
}
} // namespace

// Each area is allocated, made known under its physical address and then given handlers for
// register access. The firmware thread starts last, since it works on the memory and the lists at
// once.
CBusCardSim::CBusCardSim(CFdlBus& bus, ULONGLONG physical, ULONG vector, BYTE chipVersion, Kind kind)
    : m_bus(bus), m_kind(kind), m_physical(physical), m_vector(vector), m_chipVersion(chipVersion)
{
    m_memory = static_cast<BYTE*>(LowMemoryArena::Allocate(kMemorySize));
    m_bridge = static_cast<BYTE*>(LowMemoryArena::Allocate(kBridgeSize));
    m_control = static_cast<BYTE*>(LowMemoryArena::Allocate(kControlSize));
    m_hwControl = static_cast<BYTE*>(LowMemoryArena::Allocate(16));
    KhAddPhysicalRange(m_physical, m_memory, kMemorySize);
    KhAddPhysicalRange(m_physical + 0x80000, m_bridge, kBridgeSize);
    KhAddPhysicalRange(m_physical + 0x81000, m_control, kControlSize);
    KhAddPhysicalRange(m_physical + 0x82000, m_hwControl, 1);
    m_windows[0] = KhAddRegisterWindow({m_control, kControlSize, [this](ULONG o, int w) { return ReadControl(o, w); },
                                        [this](ULONG o, int w, ULONG v) { WriteControl(o, w, v); }});
    m_windows[1] = KhAddRegisterWindow({m_bridge, kBridgeSize, [this](ULONG o, int w) { return ReadBridge(o, w); },
                                        [this](ULONG o, int w, ULONG v) { WriteBridge(o, w, v); }});
    m_windows[2] = KhAddRegisterWindow({m_memory, kMemorySize, [this](ULONG o, int w) { return ReadMemory(o, w); },
                                        [this](ULONG o, int w, ULONG v) { WriteMemory(o, w, v); }});
    m_windows[3] = KhAddRegisterWindow({m_hwControl, 1,
                                        [this](ULONG, int)
                                        {
                                            std::lock_guard<std::mutex> hold(m_regs);
                                            return static_cast<ULONG>(m_hwControlValue);
                                        },
                                        [this](ULONG, int, ULONG v)
                                        {
                                            std::lock_guard<std::mutex> hold(m_regs);
                                            m_hwControlValue = static_cast<BYTE>(v);
                                        }});
    m_thread = std::thread([this] { Run(); });
}

CBusCardSim::~CBusCardSim()
{
    {
        std::lock_guard<std::mutex> hold(m_wakeLock);
        // Set under the wake lock: otherwise the thread could test the condition, miss the
        // notification and sleep on, and the join would not return.
        m_stop = true;
    }
    m_wakeup.notify_all();
    m_thread.join();
    Unplug();
    // The windows go before the memory they cover is freed, because their handlers read and write
    // it. The thread has ended by then.
    for (int cookie : m_windows)
        KhRemoveRegisterWindow(cookie);
    KhRemovePhysicalRange(m_physical);
    KhRemovePhysicalRange(m_physical + 0x80000);
    KhRemovePhysicalRange(m_physical + 0x81000);
    KhRemovePhysicalRange(m_physical + 0x82000);
    LowMemoryArena::Free(m_memory);
    LowMemoryArena::Free(m_bridge);
    LowMemoryArena::Free(m_control);
    LowMemoryArena::Free(m_hwControl);
}

KhCardResources CBusCardSim::Resources() const
{
    KhCardResources resources;
    // A CardBus card shows one range; its registers are reached inside that range, at 0x3F400 and
    // 0x3FF00 (see ReadMemory).
    if (m_kind == Kind::CardBus)
        resources.memory = {{m_physical, kMemorySize}};
    else
        resources.memory = {{m_physical, kMemorySize},
                            {m_physical + 0x80000, kBridgeSize},
                            {m_physical + 0x81000, kControlSize},
                            {m_physical + 0x82000, 1}};
    resources.hasInterrupt = true;
    resources.interruptLevel = m_vector;
    resources.interruptVector = m_vector;
    return resources;
}

void CBusCardSim::Plug(ULONG pciBus, ULONG pciDevice)
{
    KhCardResources resources = Resources();
    resources.pciBus = pciBus;
    resources.pciDevice = pciDevice;
    m_pciBus = pciBus;
    m_pciDevice = pciDevice;
    m_plugged = true;
    KhAddPciFunction(pciBus, pciDevice, 0x6E51, 0x3141);
    KhPlugCardResources(resources);
}

void CBusCardSim::Unplug()
{
    // The destructor calls this as well, so the flag keeps the PCI function from being removed
    // twice.
    if (m_plugged)
        KhRemovePciFunction(m_pciBus, m_pciDevice);
    m_plugged = false;
}

// The register lock is released before the list lock is taken. ServeLists takes them the other way
// round, list lock first, so holding both here could block the two threads against each other.
void CBusCardSim::Fail()
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        m_failed = true;
        StoreWidth(m_memory + kFaultWordOffset, 2, 0xDEAD);
    }
    // A pass over the lists that began before the failure ends before this returns (each
    // looks at the flag again under the list lock): from here on the chip leaves the card
    // memory to the driver.
    std::lock_guard<std::mutex> lists(m_list);
}

bool CBusCardSim::FailedNow()
{
    std::lock_guard<std::mutex> hold(m_regs);
    return m_failed;
}

void CBusCardSim::StopAnswering()
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        m_silent = true;
    }
    // A pass that has the lists now ends before this returns; no later one serves them.
    std::lock_guard<std::mutex> lists(m_list);
}

void CBusCardSim::BreakMemoryCell(ULONG offset)
{
    std::lock_guard<std::mutex> hold(m_regs);
    // Rounded down to the word: 0x1235 marks 0x1234. WriteMemory then spoils what is written
    // there.
    m_broken = offset & ~1u;
}

bool CBusCardSim::Online() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    return m_online;
}

bool CBusCardSim::HoldRequested() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    return m_held;
}

// Bit 0x80 in the opcode byte of a list's first element marks a request the chip has taken and not
// finished. It stays visible while sends are stalled, since a normal pass sets no such bit and
// clears it under the list lock.
bool CBusCardSim::WorkingOnSend()
{
    std::lock_guard<std::mutex> lists(m_list);
    for (ULONG head : {kHighSend, kLowSend})
    {
        const ULONG first = Word(head);
        if (first != head && first + 32 <= kMemorySize && (m_memory[first + 4] & 0x80) != 0)
            return true;
    }
    return false;
}

bool CBusCardSim::Listening() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    return m_listen || (m_hwControlValue & 1) != 0;
}

BYTE CBusCardSim::InterruptControl() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    // CardBus has no such register of its own here; bit 0x20 of its control word is translated
    // into the two values.
    if (m_kind == Kind::CardBus)
        return (m_cbControl & 0x20) != 0 ? 0x47 : 0x07;
    return m_interruptControl;
}

// Takes no lock itself: Run calls it with m_regs held, and locking that mutex again on the same
// thread would hang.
bool CBusCardSim::InterruptEnabled() const
{
    if (m_kind == Kind::CardBus)
        return (m_cbControl & 0x21) == 0x21;
    return m_interruptControl == 0x47;
}

USHORT CBusCardSim::RequestBits() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    return m_request;
}

ULONG CBusCardSim::ChipBitRate() const
{
    std::lock_guard<std::mutex> hold(m_regs);
    // The divisor is the 16-bit value the host wrote at control offset 26.
    return BitRateOfDivisor(static_cast<USHORT>(LoadWidth(m_shadow + 26, 2)));
}

// Some registers are formed on reading, chosen by offset and width together; the others return
// what the host last wrote, from m_shadow. A read past the end gives 0.
ULONG CBusCardSim::ReadControl(ULONG offset, int width)
{
    std::lock_guard<std::mutex> hold(m_regs);
    if (offset == 6 && width == 2)
        return m_request;
    if (offset == 8 && width == 2)
        return m_status | (m_online && !m_failed && !m_silent ? 8u : 0u); // bit 3: idle between its list work
    // A 32-bit read at 8 also covers the byte at 11, so the low four bits of the chip version
    // appear on top: version 0x13 gives 0x03000000 plus the status.
    if (offset == 8 && width == 4)
        return static_cast<ULONG>(m_chipVersion & 0x0F) << 24 | m_status;
    if (offset == 11 && width == 1)
        return m_chipVersion;
    if (offset == 2 && width == 2)
    {
        // The counter moves by 64 per read and not with time, so a host that waits for it to
        // change gets on. It wraps at 65536.
        const auto counter = static_cast<USHORT>(LoadWidth(m_shadow + 2, 2) + 64);
        StoreWidth(m_shadow + 2, 2, counter);
        return counter;
    }
    if (offset == 4 && width == 2)
        return 0;
    if (offset == 12 && width <= 2)
    {
        if (m_livePort < 0 || m_livePort > 126)
            return 0;
        // Each read reports the next station address, starting from 0 after the host wrote 0x44 to
        // offset 10. After address 126 the reads give 0. The address moves on even when the bit
        // rate is wrong and nothing can be heard.
        const BYTE address = static_cast<BYTE>(m_livePort++);
        if (BitRateOfDivisor(static_cast<USHORT>(LoadWidth(m_shadow + 26, 2))) != m_bus.BitRate())
            return 0;
        for (const auto& [station, type] : m_bus.Stations())
        {
            // 0x04 for a station of type 0x30, 0x02 for another type, 0 for an address where no
            // station is.
            if (station == address)
                return type == 0x30 ? 0x04 : 0x02;
        }
        return 0;
    }
    return offset + static_cast<ULONG>(width) <= kControlSize ? LoadWidth(m_shadow + offset, width) : 0;
}

void CBusCardSim::WriteControl(ULONG offset, int width, ULONG value)
{
    if (offset == 10 && value == 2)
    {
        // The mutex stays locked after this handler returns, until the host writes 2 to offset 12.
        // The same thread has to do that, as std::mutex demands, and must not ask for the lock
        // twice. It is taken without m_regs held, to keep the order of ServeLists.
        m_list.lock(); // the host takes the list lock
        return;
    }
    if (offset == 12 && value == 2)
    {
        // Giving the lists back does not wake the firmware thread; another register write does
        // that.
        m_list.unlock();
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_regs);
        switch (offset)
        {
        case 2:
            m_mask = static_cast<USHORT>(value);
            break;
        case 4:
            // Offset 4 sets request bits and offset 6 clears them: with 0x9000 pending, writing
            // 0x8000 to offset 6 leaves 0x1000.
            m_request |= static_cast<USHORT>(value);
            break;
        case 6:
            m_request &= static_cast<USHORT>(~value);
            break;
        case 10:
            // 1 puts the card on the bus and 0x201 makes it listen; the two exclude each other.
            // Either clears status bit 0, which going offline sets again.
            if (value == 1 || value == 0x201)
            {
                m_online = value == 1;
                m_listen = value == 0x201;
                if (m_listen)
                    m_listenPhases.fetch_add(1);
                m_status &= static_cast<USHORT>(~1u);
            }
            else if (value == 0x80 || value == 0x800)
            {
                m_online = false;
                m_listen = false;
                m_status |= 1;
            }
            else if (value == 0x44)
            {
                m_livePort = 0;
            }
            else if (value == 0x100)
            {
                // Only the wish is noted here. ServeLists reports the hold with request bit 0x1000
                // once no send is being worked on.
                m_held = true;
            }
            break;
        case 12:
            if (value == 0x44)
                m_livePort = -1;
            else if (value == 0x100)
            {
                m_held = false;
                // Cleared too, so that the next hold is reported again.
                m_holdReported = false;
            }
            break;
        default:
            if (offset + static_cast<ULONG>(width) <= kControlSize)
                StoreWidth(m_shadow + offset, width, value);
            break;
        }
    }
    // The thread looks at the lists and at the interrupt condition after each write that gets
    // here, so a changed mask takes effect without further events. m_regs is free again by now.
    Wake();
}

ULONG CBusCardSim::ReadBridge(ULONG offset, int width)
{
    std::lock_guard<std::mutex> hold(m_regs);
    if (offset == 0x4C)
        return m_interruptControl;
    return offset + static_cast<ULONG>(width) <= kBridgeSize ? LoadWidth(m_bridge + offset, width) : 0;
}

void CBusCardSim::WriteBridge(ULONG offset, int width, ULONG value)
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        if (offset == 0x4C)
        {
            m_interruptControl = static_cast<BYTE>(value);
        }
        else if (offset == 0x52 && width == 2)
        {
            // Three writes of 0x582F hold the card in reset, 0x182F lets it run again.
            if (value == 0x582F)
                ++m_resetStep;
            else if (value == 0x182F && m_resetStep >= 3)
            {
                // More than three writes of 0x582F count as well. Another value, or 0x182F too
                // early, starts the count from the beginning.
                m_resetStep = 0;
                Reset();
            }
            else
                m_resetStep = 0;
        }
    }
    Wake();
}

ULONG CBusCardSim::ReadMemory(ULONG offset, int width)
{
    // Offset 0x3F408 becomes control offset 8. This comes before the register lock is taken,
    // because ReadControl locks m_regs itself.
    if (m_kind == Kind::CardBus && offset >= 0x3F400 && offset < 0x3F400 + kControlSize)
        return ReadControl(offset - 0x3F400, width);
    if (m_kind == Kind::CardBus && offset >= 0x3FF00 && offset < 0x3FF40)
    {
        std::lock_guard<std::mutex> hold(m_regs);
        const ULONG reg = offset - 0x3FF00;
        if (reg == 0)
        {
            // Ready means bit 0 set and bit 1, the reset bit, clear.
            const bool ready = (m_cbControl & 1) != 0 && (m_cbControl & 2) == 0;
            const bool request = !m_failed && !m_silent && (m_request & ~m_mask) != 0;
            return (ready ? 0x20u : 0u) | (request ? 2u : 0u);
        }
        if (reg == 8)
            return m_cbControl;
        return 0;
    }
    std::lock_guard<std::mutex> hold(m_regs);
    // Records are filled when the host reads, so a host that polls the memory sees them without
    // the firmware thread.
    FillMonitorRecords();
    return offset + static_cast<ULONG>(width) <= kMemorySize ? LoadWidth(m_memory + offset, width) : 0;
}

void CBusCardSim::WriteMemory(ULONG offset, int width, ULONG value)
{
    if (m_kind == Kind::CardBus && offset >= 0x3F400 && offset < 0x3F400 + kControlSize)
    {
        WriteControl(offset - 0x3F400, width, value);
        return;
    }
    if (m_kind == Kind::CardBus && offset >= 0x3FF00 && offset < 0x3FF40)
    {
        {
            std::lock_guard<std::mutex> hold(m_regs);
            if (offset - 0x3FF00 == 8)
            {
                // Setting the reset bit holds the card; clearing it again lets it run.
                if ((m_cbControl & 2) != 0 && (value & 2) == 0)
                    Reset();
                // Stored after the comparison, which needs the old value: writing 3 and then 1
                // resets the card once, at the second write.
                m_cbControl = value;
            }
        }
        Wake();
        return;
    }
    std::lock_guard<std::mutex> hold(m_regs);
    if (offset + static_cast<ULONG>(width) > kMemorySize)
        return;
    // Bit 8 is flipped in a write that starts in the broken word: 0x00FF is stored as 0x01FF. A
    // single byte loses that bit when stored and stays correct.
    if ((offset & ~1u) == m_broken)
        value ^= 0x0100;
    StoreWidth(m_memory + offset, width, value);
}

// What the chip heard since the host armed the records: while listening at the bus's bit
// rate, a frame of the first station in the ring (or of a station that uses the card's own
// address). Runs under the register lock.
void CBusCardSim::FillMonitorRecords()
{
    if (!m_listen && (m_hwControlValue & 1) == 0)
        return;
    if (BitRateOfDivisor(static_cast<USHORT>(LoadWidth(m_shadow + 26, 2))) != m_bus.BitRate())
        return;
    const BYTE own = m_shadow[28];
    std::optional<BYTE> heard;
    // A station that shares the card's own address is reported first, so that a host can notice
    // the conflict; otherwise it is the first master.
    for (const auto& [station, type] : m_bus.Stations())
    {
        if (station == own)
            heard = station;
    }
    if (!heard)
        heard = m_bus.FirstMaster();
    if (!heard)
        return;
    const ULONG recordA = LoadWidth(m_memory + kMonitorArm, 4);
    if (recordA == 0 || recordA + 260 > kMemorySize)
        return;
    // The first doubleword of record A holds the offset of record B. Record A is tried first, so
    // two armed records are filled by two successive reads.
    const ULONG recordB = LoadWidth(m_memory + recordA, 4);
    for (ULONG record : {recordA, recordB})
    {
        // A 1 in byte 8 marks a record as armed. Filling it writes the length 3 or 6 there, so the
        // record is not filled again until the host arms it anew.
        if (record == 0 || record + 260 > kMemorySize || m_memory[record + 8] != 1)
            continue;
        // A master's request frame (6 bytes with start and end delimiters), a slave's token-
        // free reply of 3.
        const BYTE length = m_bus.IsMaster(*heard) ? 6 : 3;
        m_memory[record + 6] = length;
        m_memory[record + 7] = 0;
        m_memory[record + 8] = length;
        m_memory[record + 9] = *heard;
        m_memory[record + 11] = 0x49;
        return;
    }
}

// The caller holds the register lock. The card memory and the written registers in m_shadow stay
// as they are. The mask of 0xFFFF holds back interrupts for every request bit until the host
// writes a new one, and the remembered frame count bits and poll capacities are dropped.
void CBusCardSim::Reset()
{
    m_online = false;
    m_listen = false;
    m_status = 1;
    m_request = 0;
    m_mask = 0xFFFF;
    m_livePort = -1;
    m_held = false;
    m_holdReported = false;
    m_frameCount.clear();
    m_pollCapacity.clear();
    m_resets.fetch_add(1);
}

bool CBusCardSim::HearFrame(BYTE source, BYTE dsap, BYTE ssap, const std::vector<BYTE>& data)
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        // With 240 bytes of data the record is filled up to byte 254, within the 260 checked
        // below, and the length of 246 still fits in a byte.
        if (!m_listen || data.size() > 240 ||
            BitRateOfDivisor(static_cast<USHORT>(LoadWidth(m_shadow + 26, 2))) != m_bus.BitRate())
            return false;
        const ULONG record = LoadWidth(m_memory + kMonitorArm, 4);
        if (record == 0 || record + 260 > kMemorySize)
            return false;
        const auto length = static_cast<BYTE>(data.size() + 6);
        m_memory[record + 6] = length;
        m_memory[record + 7] = 0;
        m_memory[record + 8] = length;
        m_memory[record + 9] = 127 | 0x80;
        m_memory[record + 10] = source | 0x80;
        m_memory[record + 11] = 0x03;
        m_memory[record + 12] = dsap;
        m_memory[record + 13] = ssap;
        std::copy(data.begin(), data.end(), m_memory + record + 14);
        m_request |= 0x8000;
    }
    Wake();
    return true;
}

void CBusCardSim::RaiseStatusEvent(USHORT bits)
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        // The bits are only noted; whether an interrupt follows is decided in Run, by the mask and
        // the interrupt enable.
        m_request |= bits;
    }
    Wake();
}

void CBusCardSim::ReportStationListChange()
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        m_request |= 0x80;
    }
    Wake();
}

void CBusCardSim::Wake()
{
    {
        std::lock_guard<std::mutex> hold(m_wakeLock);
        // Several calls before the thread gets to run merge into one pass, which is enough because
        // a pass looks at the whole state.
        m_work = true;
    }
    m_wakeup.notify_all();
}

void CBusCardSim::Run()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(m_wakeLock);
            m_wakeup.wait(hold, [this] { return m_work || m_stop; });
            if (m_stop)
                return;
            // Cleared before the lists are served, so work announced during a pass brings another
            // one. Under the same lock m_serving is set, which leaves Resting() no gap in which
            // the card seems idle.
            m_work = false;
            m_serving = true;
            m_passes.fetch_add(1);
        }
        ServeLists();
        bool raise = false;
        {
            std::lock_guard<std::mutex> hold(m_regs);
            // Decided from the request bits still pending, not from new ones: a later pass raises
            // the interrupt again until the host clears or masks them.
            raise = !m_failed && !m_silent && (m_request & ~m_mask) != 0 && InterruptEnabled();
        }
        if (raise)
        {
            m_raised.fetch_add(1);
            // Raised with no lock held, because the register handlers take m_regs themselves.
            KhRaiseInterrupt(m_vector);
        }
        std::lock_guard<std::mutex> hold(m_wakeLock);
        m_serving = false;
    }
}

bool CBusCardSim::Resting()
{
    std::lock_guard<std::mutex> hold(m_wakeLock);
    return !m_work && !m_serving;
}

bool CBusCardSim::DeliverToCard(BYTE source, BYTE dsap, BYTE ssap, const std::vector<BYTE>& data)
{
    {
        std::lock_guard<std::mutex> lists(m_list);
        // The SAP table starts at 112 with 12 bytes per entry. SAP 255 wraps to 0 and lands at
        // 124, SAP 0 at 136, SAP 62 at 880. An entry holds the list of receive buffers at +0, the
        // list of replies at +4 and a length limit at +8.
        const ULONG entry = 112 + 12 * (((dsap + 1u) & 0xFF) + 1);
        // A buffer lent for the latest data (opcode 0x02 while in the list) takes the frame
        // in place, up to the SAP's minimum length, and stays lent: nothing is signalled.
        int guard = 0;
        // The bound on the offset and the count of 4096 end the walk when the host's links are
        // damaged or run in a circle.
        for (ULONG element = Word(entry); element != entry && element + 32 <= kMemorySize && ++guard < 4096;
             element = Word(element))
        {
            BYTE* b = m_memory + element;
            if ((b[4] & 0x1F) != 0x02)
                continue;
            const ULONG buffer = LoadWidth(b + 14, 4);
            const auto n = static_cast<BYTE>(std::min<std::size_t>(data.size(), m_memory[entry + 8]));
            if (n != 0 && buffer + n <= kMemorySize)
                std::memcpy(m_memory + buffer, data.data(), n);
            b[18] = n;
            b[19] = static_cast<BYTE>(source | 0x80);
            b[22] = ssap;
            b[23] = dsap;
            return true;
        }
        const ULONG block = Word(entry);
        // No buffer was provided for this SAP: the frame is not taken and the caller learns it.
        if (block == entry || block + 32 > kMemorySize)
            return false;
        Unlink(entry, block);
        BYTE* b = m_memory + block;
        const ULONG buffer = LoadWidth(b + 14, 4);
        // Byte 18 holds the buffer's size on the way in and the received length on the way out, so
        // it is read before it is overwritten. A longer frame is cut.
        const auto n = static_cast<BYTE>(std::min<std::size_t>(data.size(), b[18]));
        if (n != 0 && buffer + n <= kMemorySize)
            std::memcpy(m_memory + buffer, data.data(), n);
        b[18] = n;
        b[19] = static_cast<BYTE>(source | 0x80);
        b[21] = 0x03; // send data with acknowledge, low priority
        b[22] = ssap;
        b[23] = dsap;
        b[13] = 0;
        // Bits 0x60 are kept, the rest becomes opcode 0x02: 0x41 turns into 0x42.
        b[4] = static_cast<BYTE>((b[4] & 0x60) | 0x02);
        Append(kLowDone, block);
    }
    {
        std::lock_guard<std::mutex> hold(m_regs);
        m_request |= 0x8000;
    }
    Wake();
    return true;
}

// No value means that the SAP has no reply buffer; an empty vector means that there is one without
// data, or one whose data lies outside the memory.
std::optional<std::vector<BYTE>> CBusCardSim::AskCard(BYTE source, BYTE dsap, BYTE ssap)
{
    std::vector<BYTE> reply;
    bool consumed = false;
    {
        std::lock_guard<std::mutex> lists(m_list);
        // The reply list is the second head of the SAP entry, 4 bytes after the receive list: 140
        // for SAP 0.
        const ULONG replies = 112 + 12 * (((dsap + 1u) & 0xFF) + 1) + 4;
        const ULONG block = Word(replies);
        if (block == replies || block + 32 > kMemorySize)
            return std::nullopt;
        BYTE* b = m_memory + block;
        const ULONG buffer = LoadWidth(b + 8, 4);
        const BYTE length = b[12];
        if (length != 0 && buffer + length <= kMemorySize)
            reply.assign(m_memory + buffer, m_memory + buffer + length);
        // Such a reply is given once: the block moves to the done list and the host is told.
        // Another kind stays in place and answers the next request too.
        if ((b[21] & 0x8F) == 5)
        {
            Unlink(replies, block);
            b[4] = static_cast<BYTE>((b[4] & 0x60) | 0x0A);
            b[13] = 0;
            b[19] = static_cast<BYTE>(source | 0x80);
            b[22] = ssap;
            b[23] = dsap;
            Append(kLowDone, block);
            consumed = true;
        }
    }
    if (consumed)
    {
        {
            std::lock_guard<std::mutex> hold(m_regs);
            m_request |= 0x8000;
        }
        Wake();
    }
    return reply;
}

USHORT CBusCardSim::Word(ULONG offset) const
{
    // Links have 16 bits, so list elements have to lie in the first 64 KB of the card memory.
    return static_cast<USHORT>(LoadWidth(m_memory + offset, 2));
}
void CBusCardSim::SetWord(ULONG offset, USHORT value)
{
    StoreWidth(m_memory + offset, 2, value);
}
ULONG CBusCardSim::Dword(ULONG offset) const
{
    return LoadWidth(m_memory + offset, 4);
}
void CBusCardSim::SetDword(ULONG offset, ULONG value)
{
    StoreWidth(m_memory + offset, 4, value);
}

// The caller holds the list lock. A head has the same layout as an element, next at +0 and
// previous at +2. Taking 0x400 out of 8, 0x400, 0x440 sets the head's next to 0x440 and the
// previous word of 0x440 to 8. The element's own links stay as they were.
void CBusCardSim::Unlink(ULONG head, ULONG element)
{
    const USHORT next = Word(element);
    const USHORT previous = Word(element + 2);
    if (previous == head)
        SetWord(head, next);
    else
        SetWord(previous, next);
    if (next == head)
        SetWord(head + 2, previous);
    else
        SetWord(next + 2, previous);
}

// Adds at the end. Both links of the element are overwritten, so it must have been unlinked from
// its old list first. In an empty list the head's own offset stands as last, and the element
// becomes first and last at once.
void CBusCardSim::Append(ULONG head, ULONG element)
{
    const USHORT last = Word(head + 2);
    SetWord(element, static_cast<USHORT>(head));
    SetWord(element + 2, last);
    if (last == head)
        SetWord(head, static_cast<USHORT>(element));
    else
        SetWord(last, static_cast<USHORT>(element));
    SetWord(head + 2, static_cast<USHORT>(element));
}

void CBusCardSim::StallSends(bool stalled)
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        m_stalled = stalled;
    }
    // As with a failure: a pass that has the lists now ends before this returns, and every
    // later one works to the new setting (see ServeLists).
    {
        // Taken and released just to wait for a running pass; m_regs is already free, as
        // ServeLists takes it inside the list lock.
        std::lock_guard<std::mutex> lists(m_list);
    }
    Wake();
}

void CBusCardSim::ServeLists()
{
    // The delay comes before the list lock, so the host can still use the lists while a slow pass
    // is pending.
    if (const int slow = m_slowPassMs.load(); slow > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    // Two results leave the locked part: served asks for the done event, and busy puts off the
    // report of a hold.
    bool served = false;
    bool busy = false;
    {
        std::lock_guard<std::mutex> lists(m_list);
        // What the chip may do is read once it has the lists, not when it woke: a setting
        // given before a request is handed over (a stall, silence, a hold, a failure) holds
        // for that request, however long the chip took to come to its lists.
        bool held = false;
        bool stalled = false;
        {
            std::lock_guard<std::mutex> hold(m_regs);
            if (!m_online || m_failed || m_silent)
                return;
            held = m_held;
            stalled = m_stalled;
        }
        // The low five bits are the opcode, so a request already marked with 0x80 still counts as
        // a send.
        const auto isSend = [](BYTE opcode) { return (opcode & 0x1F) == 0x04 || (opcode & 0x1F) == 0x05; };
        const auto working = [&](ULONG head)
        {
            const ULONG first = Word(head);
            return first != head && first + 32 <= kMemorySize && (m_memory[first + 4] & 0x80) != 0;
        };
        if (stalled)
        {
            // The chip takes the first request it comes to and does not finish it.
            for (ULONG head : {kHighSend, kLowSend})
            {
                const ULONG first = Word(head);
                // At most one request is marked over both lists, the high one first, and none is
                // newly taken during a hold.
                if (working(kHighSend) || working(kLowSend) || held)
                    break;
                if (first != head && first + 32 <= kMemorySize && isSend(m_memory[first + 4]))
                    m_memory[first + 4] |= 0x80;
            }
        }
        else
        {
            // High-priority requests are finished before the low ones, each going to the done list
            // of its own priority.
            for (auto [from, to] : {std::pair<ULONG, ULONG>{kHighSend, kHighDone}, {kLowSend, kLowDone}})
            {
                ULONG element = Word(from);
                int guard = 0;
                while (element != from && element + 32 <= kMemorySize && ++guard < 4096)
                {
                    // Read before the element moves: Append rewrites its link, and the walk would
                    // otherwise go on in the done list.
                    const ULONG next = Word(element);
                    const BYTE opcode = m_memory[element + 4];
                    // Held, the chip only finishes the request it works on.
                    if (isSend(opcode) && (!held || (opcode & 0x80) != 0))
                    {
                        ServeRequest(element);
                        // The working mark goes now that the answer is in. A request 0x84 becomes
                        // 0x86 in ServeRequest and 0x06 here.
                        m_memory[element + 4] &= 0x7F;
                        Unlink(from, element);
                        Append(to, element);
                        served = true;
                    }
                    element = next;
                }
            }
        }
        // A stalled request keeps the card busy, so a hold is not reported until the stall ends
        // and the request is finished.
        busy = working(kHighSend) || working(kLowSend);
    }
    std::lock_guard<std::mutex> hold(m_regs);
    if (served)
        m_request |= 0x8000;
    if (m_held && !busy && !m_holdReported)
    {
        // It has stopped taking requests.
        m_holdReported = true;
        m_request |= 0x1000;
    }
}

// One send request: the telegram goes over the bus and the answer is written back.
void CBusCardSim::ServeRequest(ULONG block)
{
    BYTE* b = m_memory + block;
    BYTE received = 0;
    bool heard = false;
    // Byte 12 gives the room for the answer and afterwards holds the length received. It is passed
    // by value before it is overwritten.
    const BYTE status = TransferBlock(block, b[12], true, &received, &heard);
    b[12] = received;
    b[13] = status;
    b[4] = static_cast<BYTE>(b[4] | 0x02);
}

// Sends one block over the bus and copies the answer into card memory. The callers hold the list
// lock; m_regs is taken only to read the station address and the bit rate, so register access goes
// on during the transfer. The result is the status byte, and heard tells whether an answer came at
// all.
BYTE CBusCardSim::TransferBlock(ULONG block, BYTE capacity, bool typeBits, BYTE* received, bool* heard)
{
    BYTE* b = m_memory + block;
    BYTE own = 0;
    ULONG rate = 0;
    {
        std::lock_guard<std::mutex> hold(m_regs);
        own = m_shadow[28];
        rate = BitRateOfDivisor(static_cast<USHORT>(LoadWidth(m_shadow + 26, 2)));
    }
    const BYTE remote = b[19];
    FdlRequest request;
    request.destination = remote & 0x7F;
    request.source = own;
    request.function = b[21] & 0x0F;
    // Bit 7 of the remote address says that SAPs follow: 0x85 means station 5 with both SAP bytes
    // valid.
    if ((remote & 0x80) != 0)
    {
        request.dsap = b[22];
        request.ssap = b[23];
    }
    const ULONG send = LoadWidth(b + 14, 4);
    const BYTE sendLength = b[18];
    // Data that would reach past the card memory is not read; the request then goes out empty.
    if (sendLength != 0 && send + sendLength <= kMemorySize)
        request.data.assign(m_memory + send, m_memory + send + sendLength);
    const bool counted =
        request.function == 3 || request.function == 5 || request.function == 12 || request.function == 13;
    if (counted)
    {
        // Kept for each destination. A new one starts at false and is flipped before use, so its
        // first counted request carries a set bit and the next a clear one.
        bool& bit = m_frameCount.try_emplace(request.destination, false).first->second;
        bit = !bit;
        request.frameCountValid = true;
        request.frameCountBit = bit;
    }
    *received = 0;
    *heard = true;
    if (request.destination == own)
        return 0; // the probe: sent while the station holds the token
    const FdlAnswer answer = m_bus.Transfer(request, rate);
    *heard = answer.heard;
    // These two functions get no reply on the bus, so silence is success for them; for the others
    // it gives status 0x9F.
    const bool noAnswerExpected = request.function == 4 || request.function == 6;
    if (!answer.heard)
        return noAnswerExpected ? 0 : 0x9F;
    if (answer.shortAck)
        return 0;
    // The status of a status request carries the station type bits of the answer.
    const BYTE status = request.function == 9 ? static_cast<BYTE>(answer.typeBits | answer.function) : answer.function;
    const ULONG reply = LoadWidth(b + 8, 4);
    // A longer answer is cut to the room the block has, and received reports the shortened length.
    const auto n = static_cast<BYTE>(std::min<std::size_t>(answer.data.size(), capacity));
    if (n != 0 && reply + n <= kMemorySize)
        std::memcpy(m_memory + reply, answer.data.data(), n);
    *received = n;
    // Replaces bits 0x30 with the station type. PollCycle turns this off because it uses bit 0x20
    // of the same byte for its own flag.
    if (typeBits)
        b[20] = static_cast<BYTE>((b[20] & 0xCF) | answer.typeBits);
    return status;
}

// Goes once through the poll elements in the low send list, on the caller's thread, and returns
// how many were sent. A card that is offline, failed, silent or held polls nothing.
int CBusCardSim::PollCycle()
{
    {
        std::lock_guard<std::mutex> hold(m_regs);
        if (!m_online || m_failed || m_silent || m_held)
            return 0;
    }
    int polled = 0;
    bool returned = false;
    {
        std::lock_guard<std::mutex> lists(m_list);
        // Looked at again with the lists in hand, since Fail() may have come between the first
        // test and the lock.
        if (FailedNow())
            return 0;
        // The capacities are kept with the registers: a reset of the card forgets them.
        std::map<ULONG, std::pair<USHORT, BYTE>> known;
        {
            std::lock_guard<std::mutex> hold(m_regs);
            known = m_pollCapacity;
        }
        // Collects the elements that answered in this cycle and replaces the old table at the end,
        // so entries for elements that are gone do not pile up.
        std::map<ULONG, std::pair<USHORT, BYTE>> seen;
        ULONG element = Word(kLowSend);
        int guard = 0;
        while (element != kLowSend && element + 32 <= kMemorySize && ++guard < 4096)
        {
            const ULONG next = Word(element);
            BYTE* b = m_memory + element;
            // Bits 0x60 do not matter for the match: 0x18 and 0x78 are poll elements, 0x98 is not.
            if ((b[4] & 0x9F) != 0x18)
            {
                element = next;
                continue;
            }
            const USHORT usr = static_cast<USHORT>(LoadWidth(b + 6, 2));
            const auto before = known.find(element);
            // Byte 12 is the capacity only until the first answer overwrites it. With room for 32
            // and an answer of 4 bytes it reads 4, while the table still says 32. A different word
            // at +6 marks a new element at the same offset, whose byte 12 counts again.
            const BYTE capacity = before != known.end() && before->second.first == usr ? before->second.second : b[12];
            BYTE received = 0;
            bool heard = false;
            const BYTE status = TransferBlock(element, capacity, false, &received, &heard);
            ++polled;
            b[12] = received;
            b[13] = status;
            if (!heard)
            {
                // A station that did not answer ends the polling: the element goes back to the
                // host with opcode 0x1E, so 0x58 becomes 0x5E, and its capacity is forgotten
                // because it is not entered in seen.
                Unlink(kLowSend, element);
                b[4] = static_cast<BYTE>((b[4] & 0x60) | 0x1E);
                Append(kReturned, element);
                returned = true;
            }
            else
            {
                // 0x40 is set after an answered poll, and 0x20 in addition when data came. Neither
                // is cleared here.
                b[20] = static_cast<BYTE>(b[20] | 0x40 | (received != 0 ? 0x20 : 0));
                seen[element] = {usr, capacity};
            }
            element = next;
        }
        std::lock_guard<std::mutex> hold(m_regs);
        m_pollCapacity.swap(seen);
    }
    if (returned)
    {
        {
            std::lock_guard<std::mutex> hold(m_regs);
            // Set after the list lock is released, and just for returned elements; answered polls
            // raise no event.
            m_request |= 0x2000;
        }
        Wake();
    }
    return polled;
}
} // namespace buscard
