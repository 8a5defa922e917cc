// The serial adapter driver's interface to its request engine.
#include <seradk/AdapterInterface.h>

#include <ktrace/KTrace.h>

#include <cstdint>

#define BRC_TRACE(level, function, ...) SBUS_TRACE(level, "BRC", function, __VA_ARGS__)

using namespace l2;

namespace
{

constexpr BYTE kBrcInternal = 255;

void PutWord(std::vector<BYTE>& bytes, size_t at, ULONG value)
{
    bytes[at] = static_cast<BYTE>(value & 0xFF);
    bytes[at + 1] = static_cast<BYTE>(value >> 8 & 0xFF);
}

} // namespace

AdapterInterface::AdapterInterface(AdapterMessages& messages, AdapterEngine& engine)
    : m_messages(messages), m_engine(engine)
{
    m_engine.SetInterrupt(
        [this](BYTE)
        {
            ints_inc();
            m_wake.notify_all();
        });
    m_interruptThread = std::thread([this] { InterruptThread(); });
}

AdapterInterface::~AdapterInterface()
{
    {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_interruptThread.join();
    m_engine.SetInterrupt(nullptr);
}

void AdapterInterface::InterruptThread()
{
    std::unique_lock<std::mutex> guard(m_wakeLock);
    while (!m_stop)
    {
        m_wake.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_stop || m_pendingInterrupts > 0; });
        if (m_stop)
            return;
        guard.unlock();
        l2_int_handler();
        guard.lock();
    }
}

BYTE AdapterInterface::BrcException(BYTE code)
{
    BRC_TRACE(TRC_DETAIL, "BrcException", "HowLong = %d\n", code);
    if (code == kBrcInternal)
        BRC_TRACE(TRC_ERROR, "BrcException", "!ERROR!: im Brightcord Treiber\n");
    else
        BRC_TRACE(TRC_WARNING, "BrcException", "WARNING: des Brightcord Treibers\n");
    ++m_exceptions;
    BRC_TRACE(TRC_DETAIL, "BrcException", "%s", "");
    return 0;
}

bool AdapterInterface::BaudCode(BYTE index, BYTE* code)
{
    static constexpr int kCodes[] = {0, 1, 6, 2, 3, 7, 8, 4, 9, -1, 10, 11, 5};
    if (index >= sizeof(kCodes) / sizeof(kCodes[0]) || kCodes[index] < 0)
        return false;
    *code = static_cast<BYTE>(kCodes[index]);
    return true;
}

std::vector<BYTE> AdapterInterface::BusParameterBlock(const AdapterConfig& config)
{
    std::vector<BYTE> block(32, 0);
    PutWord(block, 0, config.ttr & 0xFFFF);
    PutWord(block, 2, config.tslot);
    PutWord(block, 4, config.tid1);
    PutWord(block, 6, config.tid2);
    PutWord(block, 8, config.trdy);
    block[10] = config.tqui;
    block[11] = config.tgap;
    BYTE code = 0;
    BaudCode(config.baudrate, &code);
    block[12] = code;
    block[13] = config.ts_adr;
    block[14] = config.highest_adr;
    block[15] = config.retries;
    block[16] = config.act_station ? 1 : 0;
    block[17] = config.check_hd4;
    block[18] = config.tel;
    static constexpr BYTE kStartModes[] = {0x00, 0x01, 0x04, 0x05, 0x09};
    BYTE flags = 0x80;
    if (config.soft_entry < 5)
        flags |= kStartModes[config.soft_entry];
    if (config.subnet_typ == 1)
        flags |= 0x02;
    if (config.L4_Force_Dpt)
        flags |= 0x40;
    block[19] = flags;
    block[20] = config.Busparam;
    block[21] = 0;
    block[22] = 1;
    block[23] = 0;
    PutWord(block, 24, 12);
    PutWord(block, 26, 20);
    PutWord(block, 28, 60);
    PutWord(block, 30, static_cast<ULONG>(config.l4_poll_timeout) * 10);
    return block;
}

ULONG AdapterInterface::device_init()
{
    BRC_TRACE(TRC_DETAIL, "device_init", "Device = 0x%08X\n", 0u);
    m_requests.assign(ADAPTER_REQUESTS, Request{});
    m_macEventBlock = m_liveListBlock = m_managementBlock = CardBlock{};
    m_initialised = true;
    BRC_TRACE(TRC_DETAIL, "device_init", "Status = 0x%08X\n", 0u);
    return 0;
}

void AdapterInterface::device_uninit()
{
    BRC_TRACE(TRC_DETAIL, "device_uninit", "Device = 0x%08X\n", 0u);
    if (m_initialised)
    {
        m_initialised = false;
        m_requests.clear();
    }
    BRC_TRACE(TRC_DETAIL, "device_uninit", "%s", "");
}

const std::array<BYTE, ENGINE_STATIONS>& AdapterInterface::las_read() const
{
    BRC_TRACE(TRC_DETAIL, "las_read", "Device = 0x%08X\n", 0u);
    return m_stationList;
}

ULONG AdapterInterface::device_start(const AdapterConfig& config)
{
    BRC_TRACE(TRC_DETAIL, "device_start", "Device = 0x%08X\n", 0u);
    BYTE code = 0;
    const char* failure = nullptr;
    if (!config.act_station)
        failure = "!ERROR!: station_type";
    else if (!BaudCode(config.baudrate, &code))
        failure = "!ERROR!: baud_rate";
    else if (config.soft_entry > 4)
        failure = "!ERROR!: soft_to_ring";
    else if (config.subnet_typ > 1)
        failure = "!ERROR!: subnet_typ";
    if (failure != nullptr)
    {
        BrcException(kBrcInternal);
        BRC_TRACE(TRC_ERROR, "device_start", "%s", failure);
        return ADAPTER_START_FAILED;
    }
    // The start parameters (the engine's request area descriptor) and the bus parameter area.
    std::vector<BYTE> start(48, 0);
    start[4] = 2;
    start[5] = 1;
    start[20] = config.max_sapid;
    std::vector<BYTE> bus(48, 0);
    bus[0] = config.ts_adr;
    bus[1] = 126;
    bus[2] = 0x30;
    bus[3] = 0xFF;
    PutWord(bus, 4, config.ttr & 0xFFFF);
    PutWord(bus, 8, config.tslot);
    PutWord(bus, 10, config.tid1);
    PutWord(bus, 12, config.tid2);
    PutWord(bus, 14, config.trdy);
    bus[16] = config.tqui;
    bus[31] = config.retries;
    bus[32] = config.retries;
    bus[33] = config.tgap;
    {
        std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
        m_messages.Configure(m_messages.DeviceId(), BusParameterBlock(config), m_messages.ResponseTicks());
    }
    m_managementBlock = CardBlock{};
    m_managementBlock.opcode = L2_FMA_REQUEST;
    m_managementBlock.handle = CARD_HANDLE_DRIVER;
    m_managementBlock.svc = FMA_START;
    m_managementBlock.fmaData = start;
    m_managementBlock.busArea = bus;
    const LONG answer = m_engine.engine_request(&m_managementBlock);
    const ULONG status = answer == L2_DIR_CON && m_managementBlock.st == 0 ? 0 : ADAPTER_START_FAILED;
    BRC_TRACE(TRC_DETAIL, "device_start", "Status = 0x%08X\n", static_cast<unsigned>(status));
    return status;
}

LONG AdapterInterface::drv_l2_req(int number, CardBlock* block, Completion completion)
{
    BRC_TRACE(TRC_DETAIL, "drv_l2_req", "IopPtr = 0x%08X", static_cast<unsigned>(number));
    if (block == nullptr || number < 0 || number >= ADAPTER_REQUESTS || !m_initialised)
    {
        BrcException(kBrcInternal);
        BRC_TRACE(TRC_ERROR, "drv_l2_req", "!ERROR!: kein AMPRO APB zu bekommen");
        BRC_TRACE(TRC_DETAIL, "drv_l2_req", "Status = 0x%08X", static_cast<unsigned>(ADAPTER_NO_MEMORY));
        return static_cast<LONG>(ADAPTER_NO_MEMORY);
    }
    if (block->handle != CARD_HANDLE_USER && block->handle != CARD_HANDLE_DRIVER)
    {
        BrcException(kBrcInternal);
        BRC_TRACE(TRC_ERROR, "drv_l2_req", "!ERROR!: handle falsch = 0x%02X", block->handle);
        BRC_TRACE(TRC_DETAIL, "drv_l2_req", "Status = 0x%08X", static_cast<unsigned>(ADAPTER_NO_MEMORY));
        return static_cast<LONG>(ADAPTER_NO_MEMORY);
    }
    if (block->handle == CARD_HANDLE_USER)
    {
        block->usr = static_cast<WORD>(number << 5);
        std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
        m_requests[static_cast<size_t>(number)] = Request{block, completion};
    }
    const LONG answer = m_engine.engine_request(block);
    BRC_TRACE(TRC_DETAIL, "drv_l2_req", "Result = 0x%02X", static_cast<unsigned>(answer));
    if (answer == L2_DIR_CON && block->handle == CARD_HANDLE_USER)
    {
        // Complete on return: the caller hands it back at once.
        std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
        m_requests[static_cast<size_t>(number)] = Request{};
    }
    BRC_TRACE(TRC_DETAIL, "drv_l2_req", "Status = 0x%08X", static_cast<unsigned>(answer));
    return answer;
}

void AdapterInterface::l2_int_handler()
{
    BRC_TRACE(TRC_DETAIL, "l2_int_handler", "Device = 0x%08X", 0u);
    while (ints_get() > 0)
    {
        ints_dec();
        CardBlock* block = m_engine.fetch_completed_request();
        if (block == nullptr)
            continue;
        BRC_TRACE(TRC_DETAIL, "l2_int_handler", "GotAPB = 0x%08X", static_cast<unsigned>(block->usr));
        if (block->handle == CARD_HANDLE_USER)
        {
            const int number = block->usr >> 5;
            Request request;
            {
                std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
                if (number >= ADAPTER_REQUESTS || static_cast<size_t>(number) >= m_requests.size())
                {
                    BrcException(kBrcInternal);
                    BRC_TRACE(TRC_ERROR, "l2_int_handler", "!ERROR!: iop falsch");
                    continue;
                }
                if (m_requests[static_cast<size_t>(number)].block != block)
                {
                    BrcException(kBrcInternal);
                    BRC_TRACE(TRC_ERROR, "l2_int_handler", "!ERROR!: index falsch");
                    continue;
                }
                request = std::move(m_requests[static_cast<size_t>(number)]);
                m_requests[static_cast<size_t>(number)] = Request{};
            }
            if (request.completion)
                request.completion(block);
            continue;
        }
        if (block->handle == CARD_HANDLE_DRIVER)
        {
            internal_completion(block);
            continue;
        }
        BrcException(kBrcInternal);
        BRC_TRACE(TRC_ERROR, "l2_int_handler", "!ERROR!: handle falsch = 0x%02X", block->handle);
    }
    BRC_TRACE(TRC_DETAIL, "l2_int_handler", "%s", "");
}

void AdapterInterface::internal_completion(CardBlock* block)
{
    if (block == &m_liveListBlock)
        las_event(block);
    else if (block == &m_macEventBlock)
        mac_event(block);
}

LONG AdapterInterface::las_event(CardBlock* block)
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    if (block->opcode == L2_FMA_INDICATION)
    {
        for (size_t i = 0; i < m_stationList.size() && i < block->fmaData.size(); ++i)
            m_stationList[i] = block->fmaData[i];
        if (m_liveListSink)
            m_liveListSink();
    }
    return 0;
}

LONG AdapterInterface::mac_event(CardBlock* block)
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    if (m_macEventBuffer != nullptr)
        *m_macEventBuffer = block->fmaData;
    // A copy: the handler provides the next event block, which is this one.
    if (m_macEventSink)
        m_macEventSink(std::vector<BYTE>(block->fmaData));
    return 0;
}

BYTE AdapterInterface::sap_activate(const AdapterSapRecord& record)
{
    BRC_TRACE(TRC_ENTRY, "sap_activate", "Device = 0x%08X, SapPtr = 0x%08X\n", 0u,
              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&record)));
    m_managementBlock = CardBlock{};
    m_managementBlock.opcode = L2_FMA_REQUEST;
    m_managementBlock.handle = CARD_HANDLE_DRIVER;
    m_managementBlock.svc = FMA_SAP_ACTIVATE;
    m_managementBlock.sap = record.sap;
    m_managementBlock.sapAttribute = record.attribute;
    m_managementBlock.snd_len = record.octet13;
    m_managementBlock.rem_adr = record.octet14;
    m_engine.engine_request(&m_managementBlock);
    BRC_TRACE(TRC_DETAIL, "sap_activate", "Status = 0x%02X\n", m_managementBlock.st);
    return m_managementBlock.st;
}

BYTE AdapterInterface::sap_deactivate(const AdapterSapRecord& record)
{
    BRC_TRACE(TRC_ENTRY, "sap_deactivate", "Device = 0x%08X, SapPtr = 0x%08X\n", 0u,
              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&record)));
    // The SAP's waiting receive requests go back first.
    m_managementBlock = CardBlock{};
    m_managementBlock.opcode = L2_FLC_REQUEST;
    m_managementBlock.handle = CARD_HANDLE_DRIVER;
    m_managementBlock.req_fc = L2_IND_RESOURCE_WITHDRAW;
    m_managementBlock.lsap = record.sap;
    if (m_engine.engine_request(&m_managementBlock) != L2_DIR_CON)
        BRC_TRACE(TRC_WARNING, "sap_deactivate", "WARNING: Result = 0x%02X\n", 0u);
    m_managementBlock = CardBlock{};
    m_managementBlock.opcode = L2_FMA_REQUEST;
    m_managementBlock.handle = CARD_HANDLE_DRIVER;
    m_managementBlock.svc = FMA_SAP_DEACTIVATE;
    m_managementBlock.sap = record.sap;
    if (m_engine.engine_request(&m_managementBlock) != L2_DIR_CON)
        BRC_TRACE(TRC_WARNING, "sap_deactivate", "WARNING: Result = 0x%02X\n", 0u);
    BRC_TRACE(TRC_DETAIL, "sap_deactivate", "Status = 0x%02X\n", m_managementBlock.st);
    return m_managementBlock.st;
}

LONG AdapterInterface::las_trigger()
{
    m_liveListBlock = CardBlock{};
    m_liveListBlock.opcode = L2_FMA_REQUEST;
    m_liveListBlock.handle = CARD_HANDLE_DRIVER;
    m_liveListBlock.svc = FMA_LAS_TRIGGER_PROVIDE;
    m_liveListBlock.fmaData.assign(ENGINE_STATIONS, 0);
    const LONG answer = m_engine.engine_request(&m_liveListBlock);
    BRC_TRACE(TRC_DETAIL, "las_trigger", "Result = 0x%08X", static_cast<unsigned>(answer));
    return answer;
}

LONG AdapterInterface::mac_evt_prov(std::vector<BYTE>* buffer)
{
    m_macEventBuffer = buffer;
    m_macEventBlock = CardBlock{};
    m_macEventBlock.opcode = L2_FMA_REQUEST;
    m_macEventBlock.handle = CARD_HANDLE_DRIVER;
    m_macEventBlock.svc = FMA_MAC_EVENT_PROVIDE;
    m_macEventBlock.snd_len = 16;
    const LONG answer = m_engine.engine_request(&m_macEventBlock);
    if (answer != 0)
        BRC_TRACE(TRC_WARNING, "mac_evt_prov", "WARNING: Result = 0x%02X", static_cast<unsigned>(answer));
    BRC_TRACE(TRC_DETAIL, "mac_evt_prov", "Result = 0x%08X", static_cast<unsigned>(answer));
    return answer;
}
