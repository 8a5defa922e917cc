// The simulated slot controller card: register window, dual-port memory with the station
// control block of its PLC, interrupt line, and a thread that plays the card's processor.
#include <SlotCard/CSlotCardSim.h>

#include <kernel/LowMemoryArena.h>

#include <cstring>

namespace
{
constexpr ULONG REG_ACK = 0x08;
constexpr ULONG REG_SIGNAL = 0x10;
constexpr ULONG REG_VMDID = 0x18;
constexpr ULONG REG_HOST_LOCK = 0x2C;
constexpr ULONG REG_STATUS = 0x40;
constexpr ULONG REG_INT_ENABLE = 0x44;
constexpr ULONG MEM_STATION_OFFSET = 0x0E;
constexpr ULONG MEM_VMDID = 0x12;
constexpr ULONG MEM_STATION_CMD = 0x16;
constexpr ULONG MEM_DATA_CMD = 0x18;
constexpr WORD kSendQueue = 0x0C;
constexpr WORD kReceiveQueue = 0x14;
constexpr WORD kMessages = 0x400; // message records of 32 bytes
constexpr WORD kData = 0x1000;    // their data areas, 256 bytes each
constexpr BYTE kCardSap = 0x20;
// The second generation: status at 0, strobes at other places, the interrupt in the bridge.
constexpr ULONG XREG_VMDID = 0x14;
constexpr ULONG XBRIDGE_INT = 0x4C;
constexpr ULONG XBRIDGE_CONTROL = 0x50;
constexpr ULONG kBridgeSize = 128;
constexpr ULONG kMemorySizeX = 0x40000;
constexpr ULONG kRegisterSizeX = 32;
} // namespace

CSlotCardSim::CSlotCardSim(ULONGLONG physical, ULONG vector, USHORT subsystem)
    : m_physical(physical), m_vector(vector), m_subsystem(subsystem)
{
    m_second = subsystem == 0x4006 || subsystem == 0x4008;
    m_memorySize = m_second ? kMemorySizeX : kMemorySize;
    m_registerSize = m_second ? kRegisterSizeX : kRegisterSize;
    m_memory = static_cast<BYTE*>(LowMemoryArena::Allocate(m_memorySize));
    m_registers = static_cast<BYTE*>(LowMemoryArena::Allocate(kRegisterSize));
    Put16(MEM_STATION_CMD, 0xC3);
    Put16(MEM_DATA_CMD, 0xC3);
    KhAddPhysicalRange(m_physical, m_memory, m_memorySize);
    KhAddPhysicalRange(m_physical + kMemorySize, m_registers, m_registerSize);
    if (m_second)
    {
        m_bridge = static_cast<BYTE*>(LowMemoryArena::Allocate(kBridgeSize));
        KhAddPhysicalRange(m_physical + kMemorySize + 0x1000, m_bridge, kBridgeSize);
        m_windows[2] =
            KhAddRegisterWindow({m_bridge, kBridgeSize,
                                 [this](ULONG o, int)
                                 {
                                     std::lock_guard<std::mutex> hold(m_lock);
                                     return o == XBRIDGE_CONTROL ? m_control : static_cast<ULONG>(m_bridge[o]);
                                 },
                                 [this](ULONG o, int, ULONG v)
                                 {
                                     std::lock_guard<std::mutex> hold(m_lock);
                                     if (o == XBRIDGE_CONTROL)
                                     {
                                         m_control = v;
                                         m_hostLock = (v & 0x800u) == 0;
                                         return;
                                     }
                                     m_bridge[o] = static_cast<BYTE>(v);
                                     if (o != XBRIDGE_INT)
                                         return;
                                     m_intEnabled = v == 0x41;
                                     if (m_intEnabled && m_irqPending)
                                     {
                                         m_raise = true;
                                         m_wake.notify_all();
                                     }
                                 }});
    }
    // The card's header fields go through the handlers; the station block is plain memory
    // that the softbus reads and writes under the host lock.
    m_windows[0] = KhAddRegisterWindow({m_memory, kStationBlock, [this](ULONG o, int w) { return ReadMemory(o, w); },
                                        [this](ULONG o, int w, ULONG v) { WriteMemory(o, w, v); }});
    m_windows[1] =
        KhAddRegisterWindow({m_registers, kRegisterSize, [this](ULONG o, int w) { return ReadRegister(o, w); },
                             [this](ULONG o, int w, ULONG v) { WriteRegister(o, w, v); }});
    m_thread = std::thread([this] { Run(); });
}

CSlotCardSim::~CSlotCardSim()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_plugged)
        KhRemovePciFunction(m_pciBus, m_pciDevice);
    for (int cookie : m_windows)
    {
        if (cookie >= 0)
            KhRemoveRegisterWindow(cookie);
    }
    KhRemovePhysicalRange(m_physical);
    KhRemovePhysicalRange(m_physical + kMemorySize);
    if (m_second)
        KhRemovePhysicalRange(m_physical + kMemorySize + 0x1000);
    LowMemoryArena::Free(m_memory);
    LowMemoryArena::Free(m_registers);
    LowMemoryArena::Free(m_bridge);
}

void CSlotCardSim::Plug(ULONG pciBus, ULONG pciDevice)
{
    KhCardResources resources;
    resources.memory = {{m_physical, m_memorySize}, {m_physical + kMemorySize, m_registerSize}};
    if (m_second)
        resources.memory.push_back({m_physical + kMemorySize + 0x1000, kBridgeSize});
    resources.hasInterrupt = true;
    resources.interruptLevel = m_vector;
    resources.interruptVector = m_vector;
    resources.pciBus = pciBus;
    resources.pciDevice = pciDevice;
    static const char16_t hex[] = u"0123456789ABCDEF";
    std::u16string subsystem;
    for (int shift = 12; shift >= 0; shift -= 4)
        subsystem.push_back(hex[(m_subsystem >> shift) & 0xF]);
    resources.hardwareId = u"PCI\\VEN_6D2E&DEV_4009&SUBSYS_" + subsystem + u"6D2E&REV_01";
    resources.hardwareId.push_back(u'\0');
    resources.hardwareId += u"PCI\\VEN_6D2E&DEV_4009";
    m_pciBus = pciBus;
    m_pciDevice = pciDevice;
    m_plugged = true;
    KhAddPciFunction(pciBus, pciDevice, 0x6D2E, 0x4009);
    KhPlugCardResources(resources);
}

WORD CSlotCardSim::Get16(ULONG offset) const
{
    return static_cast<WORD>(m_memory[offset] | m_memory[offset + 1] << 8);
}

void CSlotCardSim::Put16(ULONG offset, WORD value)
{
    m_memory[offset] = static_cast<BYTE>(value);
    m_memory[offset + 1] = static_cast<BYTE>(value >> 8);
}

void CSlotCardSim::Append(WORD head, WORD member)
{
    const ULONG base = kStationBlock;
    const WORD last = Get16(base + head + 2);
    Put16(base + member, head);
    Put16(base + member + 2, last);
    Put16(base + last, member);
    Put16(base + head + 2, member);
}

ULONG CSlotCardSim::ReadRegister(ULONG offset, int)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (offset != (m_second ? 0u : REG_STATUS))
        return m_registers[offset];
    ULONG status = 0;
    if (m_startRequest)
        status |= 0x00020000u;
    if (m_ready)
        status |= 0x10000000u;
    if (!m_irqPending)
        status |= 0x20000000u;
    return status;
}

void CSlotCardSim::WriteRegister(ULONG offset, int, ULONG value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_registers[offset] = static_cast<BYTE>(value);
    if (m_second)
    {
        if (offset == REG_ACK)
            m_irqPending = false;
        else if (offset == REG_SIGNAL)
            ++m_signals;
        else if (offset == XREG_VMDID)
        {
            m_startSeen = true;
            m_wake.notify_all();
        }
        return;
    }
    switch (offset)
    {
    case REG_ACK:
        m_irqPending = false;
        break;
    case REG_INT_ENABLE:
        m_intEnabled = value != 0;
        if (m_intEnabled && m_irqPending)
        {
            m_raise = true;
            m_wake.notify_all();
        }
        break;
    case REG_SIGNAL:
        ++m_signals;
        break;
    case REG_VMDID:
        m_startSeen = true;
        m_wake.notify_all();
        break;
    case REG_HOST_LOCK:
        m_hostLock = value != 0;
        break;
    default:
        break;
    }
}

ULONG CSlotCardSim::ReadMemory(ULONG offset, int width)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ULONG value = 0;
    std::memcpy(&value, m_memory + offset, static_cast<size_t>(width));
    return value;
}

void CSlotCardSim::WriteMemory(ULONG offset, int width, ULONG value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::memcpy(m_memory + offset, &value, static_cast<size_t>(width));
}

// The PLC's station control block as the softbus reads it: its lists, the SAP that takes
// the host's messages with two receive buffers, and no send yet.
void CSlotCardSim::LayOutStationBlock()
{
    BYTE* block = m_memory + kStationBlock;
    std::memset(block, 0, 0x2000);
    Put16(kStationBlock, 2); // version
    block[6] = 0x40;         // highest SAP
    for (WORD head : {WORD{0x0C}, WORD{0x10}, WORD{0x14}, WORD{0x18}, WORD{0x1C}})
    {
        Put16(kStationBlock + head, head);
        Put16(kStationBlock + head + 2, head);
    }
    for (int index = 0; index <= 0x41; ++index)
    {
        const WORD entry = static_cast<WORD>(0xBA + index * 14);
        for (WORD list : {entry, static_cast<WORD>(entry + 4)})
        {
            Put16(kStationBlock + list, list);
            Put16(kStationBlock + list + 2, list);
        }
        block[entry + 9] = 0x7F;
        block[entry + 10] = 0xFE;
    }
    const WORD sap = static_cast<WORD>(0xBA + (kCardSap + 1) * 14);
    block[sap + 8] = 240;
    block[sap + 9] = 0xFF;
    block[sap + 10] = 0xFF;
    block[sap + 12] = 240;
    for (WORD i = 0; i < 2; ++i)
    {
        const WORD message = static_cast<WORD>(kMessages + i * 32);
        const ULONG data = kData + i * 256u;
        std::memcpy(block + message + 14, &data, 4);
        Append(sap, message);
    }
    m_sendAt = static_cast<WORD>(kMessages + 2 * 32);
}

void CSlotCardSim::RaiseInterrupt()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_irqPending = true;
        if (!m_intEnabled)
            return;
    }
    KhRaiseInterrupt(m_vector);
}

void CSlotCardSim::Run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop)
    {
        m_wake.wait(guard, [this] { return m_stop || m_startSeen || m_raise; });
        if (m_stop)
            break;
        if (m_startSeen)
        {
            // The PLC takes its station number and announces its station block.
            m_startSeen = false;
            m_station = m_memory[MEM_VMDID];
            ++m_starts;
            m_startRequest = false;
            LayOutStationBlock();
            Put16(MEM_STATION_OFFSET, static_cast<WORD>(kStationBlock));
            Put16(MEM_STATION_OFFSET + 2, 0);
            Put16(MEM_STATION_CMD, 1);
            m_raise = true;
        }
        if (m_raise)
        {
            m_raise = false;
            guard.unlock();
            RaiseInterrupt();
            guard.lock();
        }
    }
}

void CSlotCardSim::Lose()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ready = false;
}

void CSlotCardSim::Recover()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ready = true;
    m_startRequest = true;
}

void CSlotCardSim::Send(BYTE station, BYTE sap, BYTE ownSap, BYTE service, const std::vector<BYTE>& data,
                        bool interrupt)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        BYTE* block = m_memory + kStationBlock;
        const WORD message = m_sendAt;
        m_sendAt = static_cast<WORD>(m_sendAt + 32);
        const ULONG dataAt = kData + 0x800u + (message - kMessages) * 8u;
        std::memset(block + message, 0, 32);
        block[message + 4] = 5;
        std::memcpy(block + message + 14, &dataAt, 4);
        block[message + 13] = 0xFF;
        block[message + 18] = static_cast<BYTE>(data.size());
        block[message + 19] = static_cast<BYTE>(0x80 | station);
        block[message + 21] = service;
        block[message + 22] = sap;
        block[message + 23] = ownSap;
        std::memcpy(block + dataAt, data.data(), data.size());
        Append(kSendQueue, message);
        Put16(MEM_DATA_CMD, 1);
        m_raise = interrupt;
    }
    m_wake.notify_all();
}

BYTE CSlotCardSim::SendStatus() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_sendAt <= kMessages + 2 * 32)
        return 0xFF;
    return m_memory[kStationBlock + m_sendAt - 32 + 13];
}

std::vector<std::vector<BYTE>> CSlotCardSim::Received() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::vector<BYTE>> messages;
    const BYTE* block = m_memory + kStationBlock;
    for (WORD at = Get16(kStationBlock + kReceiveQueue); at != kReceiveQueue && messages.size() < 16;
         at = Get16(kStationBlock + at))
    {
        ULONG dataAt = 0;
        std::memcpy(&dataAt, block + at + 14, 4);
        messages.emplace_back(block + dataAt, block + dataAt + block[at + 18]);
    }
    return messages;
}

int CSlotCardSim::Starts() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_starts;
}

int CSlotCardSim::Signals() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_signals;
}

BYTE CSlotCardSim::StationNumber() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_station;
}

bool CSlotCardSim::HostLocked() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hostLock;
}

ULONG CSlotCardSim::ControlWord() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_control;
}

bool CSlotCardSim::InterruptEnabled() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_intEnabled;
}
