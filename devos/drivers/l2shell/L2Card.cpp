// Card hardware access and card supervision: the windows, reset, power-up with the memory
// test, power-down, the card's fault word, the default timing values, the baud-rate tables,
// the baud-rate search on the monitor records in listen mode, and the station report.
#include <l2shell/L2Device.h>

#include <ktrace/KTrace.h>

#include <algorithm>

namespace l2
{
namespace
{
constexpr char kHw[] = "**HWASP";
constexpr ULONG kFaultWord = 2340;
constexpr ULONG kRecordA = 1820;
constexpr ULONG kRecordB = 2080;

BYTE MemByte(L2Device* device, ULONG offset)
{
    return READ_REGISTER_UCHAR(device->memory + offset);
}
void SetMemByte(L2Device* device, ULONG offset, BYTE value)
{
    WRITE_REGISTER_UCHAR(device->memory + offset, value);
}

// Re-arms the monitor: record A's offset at byte 40, both records free.
void ArmMonitor(L2Device* device)
{
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->memory + kRecordA), kRecordB);
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->memory + kRecordB), kRecordA);
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->memory + 40), kRecordA);
    SetMemByte(device, kRecordA + 8, 1);
    SetMemByte(device, kRecordB + 8, 1);
}

bool RecordValid(L2Device* device, ULONG record)
{
    const BYTE length = MemByte(device, record + 6);
    return length == MemByte(device, record + 8) && length > 1 && MemByte(device, record + 7) <= 7;
}

LONG ListenCount(BYTE index)
{
    switch (index)
    {
    case 0:
        return 132;
    case 1:
        return 72;
    case 2:
        return 25;
    case 4:
        return 15;
    case 6:
    case 7:
    case 8:
    case 9:
        return 13;
    case 11:
        return 38;
    default:
        return 19;
    }
}

// The polls of the station search before going online, by the configured baud-rate code.
LONG StationSearchCount(USHORT baudCode)
{
    switch (baudCode)
    {
    case 0:
        return 359;
    case 1:
        return 180;
    case 12:
        return 76;
    default:
        return 50;
    }
}

// The search order: 9, 8, 7, 6, 4, 3, 2, 11, 1, 0; index 0 has no next step.
int NextIndex(BYTE index)
{
    switch (index)
    {
    case 9:
        return 8;
    case 8:
        return 7;
    case 7:
        return 6;
    case 6:
        return 4;
    case 4:
        return 3;
    case 3:
        return 2;
    case 2:
        return 11;
    case 11:
        return 1;
    case 1:
        return 0;
    default:
        return -1;
    }
}

// The listen at the current baud index (under the machine lock): 0 or the error. A fatal
// error of the machine is raised as the device error once the lock is released.
LONG ListenStart(L2Device* device)
{
    ArmMonitor(device);
    bool aborted = false;
    block_global(1);
    const LONG result = amp_listen(device, device->searchIndex, true, &aborted);
    unblock_global(1);
    if (aborted)
        error_handler(device, L2_ERR_MACHINE);
    return result;
}

LONG ListenStop(L2Device* device)
{
    bool aborted = false;
    block_global(1);
    amp_listen(device, device->searchIndex, false, &aborted);
    unblock_global(1);
    if (!aborted)
        return 0;
    error_handler(device, L2_ERR_MACHINE);
    return static_cast<LONG>(device->l2_error_status);
}

// A start error of a listen phase, unless the machine's fatal error has already put the
// device into its error state.
void ListenFailed(L2Device* device)
{
    if (device->l2_online_status != 9)
        set_l2_status(device, L2_ERR_MACHINE, 7);
}

void NextBaud(L2Device* device)
{
    ListenStop(device);
    const int next = device->config.soft_entry != 1 ? NextIndex(device->searchIndex) : -1;
    if (next >= 0)
    {
        device->searchIndex = static_cast<BYTE>(next);
        device->monitorCount = ListenCount(device->searchIndex);
        if (ListenStart(device) == 0)
            return;
    }
    if (device->l2_online_status == 9)
    {
        device->hwMonitorState = 0;
        return;
    }
    if (device->l2_online_status == 2)
    {
        device->hwMonitorState = 0;
        set_l2_status(device, L2_ERR_ALONE, 7);
        return;
    }
    start_soft_entry(device);
}
} // namespace

BYTE baud_code_to_index(USHORT code)
{
    switch (code)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return static_cast<BYTE>(code);
    case 7:
        return 6;
    case 8:
        return 7;
    case 10:
        return 8;
    case 11:
        return 9;
    case 12:
        return 11;
    default:
        return 3;
    }
}

BYTE baud_index_to_code(BYTE index)
{
    static constexpr BYTE kCode[12] = {0, 1, 2, 3, 4, 0xFF, 7, 8, 10, 11, 0xFF, 12};
    return index < 12 ? kCode[index] : 0xFF;
}

bool card_failed(L2Device* device)
{
    return device->memory != nullptr &&
           READ_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(device->memory + kFaultWord)) != 0;
}

namespace
{
volatile ULONG* CardBusControl(L2Device* device)
{
    return reinterpret_cast<volatile ULONG*>(device->registers + CB_CONTROL);
}

void SetControl(L2Device* device, ULONG set, ULONG clear)
{
    volatile ULONG* control = CardBusControl(device);
    WRITE_REGISTER_ULONG(control, (READ_REGISTER_ULONG(control) | set) & ~clear);
}

BYTE CardBusReset(L2Device* device)
{
    if (device->registers == nullptr || device->l2_error_status == L2_ERR_CARD)
        return 0xFF;
    blocking(device, 7);
    for (int i = 0; i < 3; ++i)
        SetControl(device, 2, 0);
    SetControl(device, 0, 2);
    unblocking(device, 7);
    hw_delay(1);
    return 0;
}

void ReadVersion(L2Device* device)
{
    WRITE_REGISTER_UCHAR(device->control + 58, 0x40);
    const ULONG version = READ_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->control + 8));
    device->hardwareVersion = static_cast<BYTE>((version >> 24) & 0x0F);
    WRITE_REGISTER_UCHAR(device->control + 58, 0);
}

// The CardBus card's power-up: power on, wait for the card to be ready, reset, run.
LONG CardBusPowerUp(L2Device* device)
{
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->registers + 0x34), 0);
    SetControl(device, 0, 1);
    SetControl(device, 1, 0);
    bool ready = false;
    for (int poll = 0; poll < 51 && !ready; ++poll)
    {
        ready = (READ_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->registers + CB_STATUS)) & 0x20) != 0;
        if (!ready)
            hw_delay(10);
    }
    if (!ready)
    {
        SBUS_TRACE(TRC_ERROR, kHw, "hw_power_up()", "Could not Power Up");
        device->memory = nullptr;
        SetControl(device, 0, 1);
        return static_cast<LONG>(L2_ERR_POWER_UP);
    }
    SBUS_TRACE(TRC_DETAIL, kHw, "hw_power_up()", "Reset starts");
    CardBusReset(device);
    SBUS_TRACE(TRC_DETAIL, kHw, "hw_power_up()", "Reset ends");
    SetControl(device, 0x40, 0);
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->registers + 4), 125);
    SetControl(device, 0, 0xFFFF0020u);
    ReadVersion(device);
    SBUS_TRACE(TRC_DETAIL, kHw, "hw_power_up()", "check_dpram starts");
    const LONG tested = check_dpram(device, 0x3F000);
    SBUS_TRACE(TRC_DETAIL, kHw, "hw_power_up()", "check_dpram ends");
    return tested;
}
} // namespace

BYTE hw_reset(L2Device* device)
{
    if (device->pldi->cardBus)
        return CardBusReset(device);
    if (device->bridge == nullptr || device->l2_error_status == L2_ERR_CARD)
        return 0xFF;
    auto* reset = reinterpret_cast<volatile USHORT*>(device->bridge + 0x52);
    blocking(device, 7);
    WRITE_REGISTER_USHORT(reset, 0x582F);
    WRITE_REGISTER_USHORT(reset, 0x582F);
    WRITE_REGISTER_USHORT(reset, 0x582F);
    WRITE_REGISTER_USHORT(reset, 0x182F);
    unblocking(device, 7);
    hw_delay(1);
    return 0;
}

LONG check_dpram(L2Device* device, ULONG length)
{
    constexpr USHORT kTestWord = 0x516E;
    std::vector<std::pair<ULONG, USHORT>> saved;
    for (ULONG at = 0; at + 2 <= length && saved.size() < 65; at += 4062)
    {
        auto* word = reinterpret_cast<volatile USHORT*>(device->memory + at);
        saved.emplace_back(at, READ_REGISTER_USHORT(word));
        WRITE_REGISTER_USHORT(word, kTestWord);
    }
    hw_delay(30);
    for (const auto& [at, value] : saved)
    {
        auto* word = reinterpret_cast<volatile USHORT*>(device->memory + at);
        const USHORT read = READ_REGISTER_USHORT(word);
        if (read != kTestWord)
        {
            SBUS_TRACE(TRC_ERROR, kHw, "check_dpram()", "DPRAM ERROR at %8x (Base %8x) Testword %4x != %4x",
                       static_cast<unsigned>(at), static_cast<unsigned>(CardAddress(device, 0)), read, kTestWord);
            return static_cast<LONG>(L2_ERR_MEMORY_TEST);
        }
        WRITE_REGISTER_USHORT(word, value);
    }
    return 0;
}

LONG hw_power_up(L2Device* device)
{
    if (device->pldi->cardBus)
        return CardBusPowerUp(device);
    mask_card_interrupt(device);
    ReadVersion(device);
    hw_reset(device);
    return check_dpram(device, 0x40000);
}

USHORT hw_map_windows(L2Device* device)
{
    Pldi* pldi = device->pldi;
    device->memory = map_address(device, pldi->memory, 0x40000);
    device->control = map_address(device, pldi->control, 64);
    device->hwControl = map_address(device, pldi->hwControl, 1);
    device->bridge = map_address(device, pldi->bridge, 128);
    device->registers = map_address(device, pldi->registers, 256);
    const bool mapped = pldi->cardBus ? device->registers != nullptr : device->bridge != nullptr;
    if (device->memory == nullptr || !mapped || device->control == nullptr)
        return 0xFFFE;
    return static_cast<USHORT>(CardAddress(device, 0) >> 4);
}

BYTE* memory_base(L2Device* device)
{
    return device->memory;
}

ULONG led_register_write(volatile USHORT* led, bool enabled, USHORT value)
{
    if (!enabled || led == nullptr)
        return L2_ERR_CARD;
    WRITE_REGISTER_USHORT(led, value);
    return 0;
}

void hw_wait_idle(L2Device* device)
{
    // Bounded by timer 5: its expiry sets the live-list mode.
    drv_start_timer(device, 5, 0);
    device->liveMode = 0;
    for (;;)
    {
        if (device->memory == nullptr || card_failed(device))
            break;
        const USHORT status = READ_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(device->control + 8));
        if ((status & 0x09) != 0 || device->liveMode != 0)
        {
            hw_reset(device);
            break;
        }
    }
    if (device->liveMode == 0)
        drv_stop_timer(device, 5);
    else
        device->liveMode = 0;
}

LONG hw_start_card(L2Device* device)
{
    Pldi* pldi = device->pldi;
    if (hw_map_windows(device) == 0xFFFE)
    {
        if (pldi->cardBus && device->registers != nullptr)
            SetControl(device, 0, 1);
        device->memory = nullptr;
        return static_cast<LONG>(L2_ERR_CARD);
    }
    // The fault word and the monitor records are the card's: the host only reads and arms them.
    WRITE_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(device->memory + kFaultWord), 0);
    const LONG error = hw_power_up(device);
    if (error != 0)
        return error;
    if (init_handler(device) != 0)
        return static_cast<LONG>(L2_ERR_INTERRUPT);
    return 0;
}

void hw_power_down(L2Device* device)
{
    if (device->memory == nullptr)
        return;
    int_disable(device);
    device->softwareIntEnable = 0;
    const ULONG remembered = device->l2_online_status;
    device->l2_online_status = 6;
    uninit_handler(device);
    drv_stop_timer(device, 8);
    if (device->l2_error_status != L2_ERR_CARD)
    {
        mask_card_interrupt(device);
        if (device->busStartConfirmed && remembered == 1)
        {
            // A station in the ring first lets the card finish its work on the bus.
            device->l2_online_status = 1;
            hw_wait_idle(device);
            device->l2_online_status = 6;
        }
        else
            hw_reset(device);
    }
    if (device->device_started)
        device_stop(device);
    if (device->pldi->cardBus && device->registers != nullptr && device->l2_error_status != L2_ERR_CARD)
    {
        WRITE_REGISTER_ULONG(CardBusControl(device), 3);
        hw_delay(500);
        WRITE_REGISTER_ULONG(CardBusControl(device), 2);
    }
    device->hwMonitorState = 0;
    device->memory = nullptr;
}

void compute_timing_defaults(BusConfig* config, BYTE baudCode)
{
    struct Row
    {
        ULONG d;
        ULONG c;
        ULONG a;
        ULONG b;
    };
    Row row{1875, 126, 1, 2};
    switch (baudCode)
    {
    case 0:
        row = {96, 31, 1, 2};
        break;
    case 1:
        row = {192, 63, 1, 2};
        break;
    case 2:
        row = {937, 126, 1, 2};
        break;
    case 3:
        row = {1875, 126, 1, 2};
        break;
    case 4:
        row = {5000, 126, 2, 2};
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        row = {7500, 126, 2, 1};
        break;
    case 11:
        row = {454, 126, 1, 2};
        break;
    default:
        break;
    }
    const ULONG hsa = config->highest_adr;
    ULONG in = 0;
    ULONG out = 0;
    ULONG factor = 0;
    if (config->subnet_typ == 0)
    {
        in = ((std::min(hsa, row.c) + 8) * 2560 + row.d / 2) / row.d;
        out = in * config->tgap;
        factor = 5;
    }
    else
    {
        const ULONG m = std::max((hsa * 3 + 9) * config->tslot, 5 * row.d);
        in = (m + row.d / 2) / row.d;
        out = std::max(config->ttr + hsa, in);
        factor = std::max(row.a, (in == 0 ? 0 : row.b * 100 / in) + 1);
    }
    // Sizes of 16-bit settings are computed in full and capped rather than wrapped.
    auto cap = [](ULONGLONG value) { return static_cast<USHORT>(std::min<ULONGLONG>(value, 0xFFFE)); };
    if (config->cs_ctrl_in_ring == 0xFFFF)
        config->cs_ctrl_in_ring = cap(in);
    if (config->cs_ctrl_out_of_ring == 0xFFFF)
        config->cs_ctrl_out_of_ring = cap(out);
    if (config->time_report_send == 0xFFFF)
        config->time_report_send = cap(static_cast<ULONGLONG>(factor) * config->cs_ctrl_in_ring);
}

LONG start_soft_entry(L2Device* device)
{
    device->searchIndex = device->config.soft_entry != 1 ? 9 : baud_code_to_index(device->config.baudrate);
    device->monitorCount = ListenCount(device->searchIndex);
    reset_station_report(device);
    if (ListenStart(device) != 0)
    {
        device->hwMonitorState = 0;
        ListenFailed(device);
        return static_cast<LONG>(L2_ERR_MACHINE);
    }
    device->hwMonitorState = 1;
    hw_mon_poll(device);
    return 0;
}

void hw_mon_poll(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kHw, "hw_mon_poll()", "status = %1d, count = %4d\n",
               static_cast<int>(device->hwMonitorState), static_cast<int>(device->monitorCount));
    if (card_failed(device))
    {
        error_handler(device, L2_ERR_CARD);
        return;
    }
    if (device->memory == nullptr || device->hwMonitorState == 0)
        return;
    --device->monitorCount;
    for (ULONG record : {kRecordA, kRecordB})
    {
        if (!RecordValid(device, record))
            continue;
        if (device->hwMonitorState == 1 && MemByte(device, record + 6) >= 3)
        {
            SBUS_TRACE(TRC_DETAIL, kHw, "hw_mon_poll()", "drv_baud_ok\n");
            drv_baud_end(device);
            return;
        }
        if (device->hwMonitorState == 4 && MemByte(device, record + 6) >= 3)
        {
            device->hwMonitorState = 5;
            station_search_end(device, record);
            return;
        }
        const bool own = (MemByte(device, record + 9) & 0x7F) == device->config.ts_adr;
        if (device->hwMonitorState == 7)
        {
            if (own)
            {
                own_address_check_end(device, L2_ERR_OWN_ADDRESS);
                return;
            }
            if (MemByte(device, record + 6) == 6)
            {
                // Traffic on the bus: the second phase listens a little longer.
                device->hwMonitorState = 9;
                device->monitorCount = device->secondPhaseCount;
            }
            continue;
        }
        if (device->hwMonitorState == 9)
        {
            own_address_check_end(device, own ? L2_ERR_OWN_ADDRESS : 0);
            return;
        }
    }
    ArmMonitor(device);
    if (device->monitorCount <= 0 && device->hwMonitorState == 1)
    {
        SBUS_TRACE(TRC_DETAIL, kHw, "hw_mon_poll()", "drv_baud_next\n");
        NextBaud(device);
        if (device->hwMonitorState == 0)
            return;
    }
    if (device->monitorCount <= 0 && (device->hwMonitorState == 7 || device->hwMonitorState == 9))
    {
        own_address_check_end(device, device->hwMonitorState == 7 ? L2_ERR_NO_RING : 0);
        return;
    }
    if (device->monitorCount <= 0 && device->hwMonitorState == 4)
    {
        device->hwMonitorState = 6;
        station_search_end(device, kRecordB);
        return;
    }
    if (device->hwMonitorState != 0)
        drv_start_timer(device, 4, 0);
}

void drv_baud_end(L2Device* device)
{
    device->hwMonitorState = 0;
    ListenStop(device);
    device->config.baudrate = baud_index_to_code(device->searchIndex);
    device->report.bytes[9] = static_cast<BYTE>(device->config.baudrate);
    device->report.state = 1;
    if (device->config.soft_entry == 2 || device->config.soft_entry == 3)
    {
        // The bus parameters are taken from the frames other stations send.
        device->hwMonitorState = 3;
        if (bus_param_listen(device, true) != 0)
            set_l2_status(device, static_cast<ULONG>(L2_ERR_MACHINE_START), 7);
        return;
    }
    if (device->config.check_own_addr == 1)
    {
        if (own_address_check_start(device) != 0)
            set_l2_status(device, L2_ERR_MACHINE, 7);
        return;
    }
    if (device->config.soft_entry == 1)
    {
        // The station goes online: first a listen phase at the rate found names a station.
        if (const LONG error = hw_monitor_start(device); error != 0)
            set_l2_status(device, static_cast<ULONG>(error), 7);
        return;
    }
    set_l2_status(device, 0, 8);
}

LONG own_address_check_start(L2Device* device)
{
    const ULONG t = device->config.start_timeout;
    ULONG first = 0;
    LONG second = 0;
    switch (device->config.baudrate)
    {
    case 0:
        first = t * 10250;
        second = 171;
        break;
    case 1:
        first = t * 5166;
        second = 86;
        break;
    case 2:
        first = t * 1066;
        second = 18;
        break;
    case 3:
        first = t * 574;
        second = 9;
        break;
    case 4:
        first = t * 246;
        second = 4;
        break;
    case 7:
        first = t * 82;
        second = 2;
        break;
    case 8:
    case 10:
    case 11:
        first = t * 82;
        second = 1;
        break;
    case 12:
        first = t * 2214;
        second = 36;
        break;
    default:
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    device->monitorCount = static_cast<LONG>(first + 300);
    device->secondPhaseCount = second;
    device->hwMonitorState = 7;
    if (ListenStart(device) != 0)
    {
        device->hwMonitorState = 0;
        ListenFailed(device);
        return 0; // the failure is the device's now
    }
    device->softwareIntEnable = 1;
    int_enable(device);
    hw_mon_poll(device);
    return 0;
}

void own_address_check_end(L2Device* device, ULONG error)
{
    if (device->interruptEnableCount > 0)
        int_disable(device);
    device->softwareIntEnable = 0;
    device->hwMonitorState = 0;
    ListenStop(device);
    if (error != 0)
    {
        set_l2_status(device, error, 7);
        return;
    }
    if (device->config.soft_entry != 2 && device->config.soft_entry != 4)
    {
        if (const LONG failed = hw_monitor_start(device); failed != 0)
            set_l2_status(device, static_cast<ULONG>(failed), 7);
        return;
    }
    set_l2_status(device, 0, 8);
}

namespace
{
USHORT Big16(const BYTE* p)
{
    return static_cast<USHORT>(p[0] << 8 | p[1]);
}
ULONG Big32(const BYTE* p)
{
    return static_cast<ULONG>(p[0]) << 24 | static_cast<ULONG>(p[1]) << 16 | static_cast<ULONG>(p[2]) << 8 | p[3];
}

// A block of type 1: the bus parameters, into the configuration and the report's first part.
void TakeBusParameters(L2Device* device, const BYTE* b)
{
    BusConfig& c = device->config;
    auto& r = device->report.bytes;
    r[2] = b[0];
    r[3] = b[1];
    Put16(r.data(), 4, Big16(b + 2));
    r[6] = b[4];
    r[7] = b[5];
    Put16(r.data(), 10, Big16(b + 8));
    Put16(r.data(), 12, Big16(b + 10));
    Put16(r.data(), 14, Big16(b + 12));
    r[16] = b[14];
    r[17] = b[15];
    Put32(r.data(), 18, Big32(b + 16));
    for (ULONG i = 20; i <= 23; ++i)
        r[i + 2] = b[i];
    Put16(r.data(), 26, Big16(b + 24));
    Put16(r.data(), 28, Big16(b + 26));
    Put16(r.data(), 30, Big16(b + 28));
    c.tslot = Big16(b + 8);
    c.tqui = b[14];
    const ULONG setup = b[15];
    const ULONG u = c.tqui + 2 * setup + 35;
    const ULONG first = Big16(b + 10);
    const ULONG second = Big16(b + 12);
    const ULONG tid1 = std::clamp<ULONG>(std::max(first, u), 37, 1023);
    c.tid1 = static_cast<USHORT>(tid1);
    c.tid2 = static_cast<USHORT>(std::min<ULONG>(std::max({second, u, tid1}), 1023));
    const ULONG trdy = first < 1 || first - 1 < c.tqui + 1u ? c.tqui + 1u : first - 1;
    c.trdy = static_cast<USHORT>(std::clamp<ULONG>(trdy, 11, 1023));
    c.ttr = Big32(b + 16) / 256;
    c.tgap = b[20];
    c.highest_adr = b[21];
    c.retries = b[22];
    c.retries_token = b[23];
    c.cs_ctrl_in_ring = Big16(b + 24);
    c.cs_ctrl_out_of_ring = Big16(b + 26);
    c.time_report_send = Big16(b + 28);
    device->report.state = 2;
}

// A block of type 2: the cycle parameters, into the report's second part.
void TakeCycleParameters(L2Device* device, const BYTE* b)
{
    auto& r = device->report.bytes;
    r[32] = b[0];
    r[33] = b[1];
    Put16(r.data(), 34, Big16(b + 2));
    Put32(r.data(), 36, Big32(b + 4));
    Put16(r.data(), 40, Big16(b + 8));
    Put32(r.data(), 42, Big32(b + 10));
    Put16(r.data(), 46, Big16(b + 14));
    for (ULONG i = 16; i <= 21; ++i)
        r[i + 32] = b[i];
    Put32(r.data(), 54, Big32(b + 22));
    r[58] = b[26];
    r[59] = b[27];
    device->config.min_slave_intervall = static_cast<USHORT>(std::min<ULONG>(Big32(b + 4) / 256, 0xFFFF));
}
} // namespace

bool parse_bus_param_frame(L2Device* device, const BYTE* data, ULONG length)
{
    // The format version must be 1, big-endian.
    if (length < 4 || data[2] != 0x00 || data[3] != 0x01)
        return false;
    auto& r = device->report.bytes;
    bool taken = false;
    ULONG at = 4;
    for (bool pass = true; pass && at < length;)
    {
        pass = false;
        for (BYTE type : {1, 2})
        {
            if (at + 4 > length || data[at + 1] != type)
                continue;
            const ULONG size = data[at];
            const ULONG need = type == 1 ? 30u : 28u;
            if (size < need || at + size > length || data[at + 3] == 0)
            {
                pass = false; // a refused block ends the parsing
                at = length;
                break;
            }
            if (type == 1)
                TakeBusParameters(device, data + at);
            else
                TakeCycleParameters(device, data + at);
            at += size;
            taken = true;
            pass = true;
        }
    }
    if (taken)
    {
        r[0] = data[0];
        r[1] = data[1];
    }
    return taken;
}

LONG bus_param_listen(L2Device* device, bool startTimer)
{
    if (device->memory == nullptr || device->hwMonitorState != 3)
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    if (startTimer)
        drv_start_timer(device, 6, 0);
    const LONG listened = ListenStart(device);
    if (listened != 0 && device->l2_online_status == 9)
    {
        device->hwMonitorState = 0;
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    if (listened != 0 || device->hwMonitorState != 3)
    {
        if (startTimer)
            drv_stop_timer(device, 6);
        device->hwMonitorState = 0;
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    device->softwareIntEnable = 1;
    int_enable(device);
    return 0;
}

void bus_param_frame_received(L2Device* device)
{
    if (device->interruptEnableCount > 0)
        int_disable(device);
    device->softwareIntEnable = 0;
    ListenStop(device);
    bool accepted = false;
    for (ULONG record : {kRecordB, kRecordA})
    {
        const BYTE length = MemByte(device, record + 6);
        if (accepted || length != MemByte(device, record + 8) || length < 3 || MemByte(device, record + 7) > 7 ||
            MemByte(device, record + 12) != 62 || MemByte(device, record + 13) != 63 || length < 6)
            continue;
        BYTE frame[260];
        const ULONG size = length - 6u;
        for (ULONG i = 0; i < size && i < sizeof frame; ++i)
            frame[i] = MemByte(device, record + 14 + i);
        accepted = parse_bus_param_frame(device, frame, size);
    }
    if (accepted)
    {
        drv_stop_timer(device, 6);
        device->hwMonitorState = 0;
        if (device->config.check_own_addr == 1)
        {
            if (own_address_check_start(device) != 0)
                set_l2_status(device, L2_ERR_MACHINE, 7);
        }
        else if (device->config.soft_entry == 3)
        {
            if (const LONG error = hw_monitor_start(device); error != 0)
                set_l2_status(device, static_cast<ULONG>(error), 7);
        }
        else
            set_l2_status(device, 0, 8);
        return;
    }
    if (device->hwMonitorState == 3 && bus_param_listen(device, false) == 0)
        return;
    drv_stop_timer(device, 6);
    device->hwMonitorState = 0;
    if (device->config.soft_entry == 3)
        set_l2_status(device, L2_ERR_NO_BUS_PARAMS, 7);
    else
        set_l2_status(device, 0, 8);
}

void bus_param_timeout(L2Device* device)
{
    if (device->hwMonitorState != 3)
        return;
    device->hwMonitorState = 0;
    bus_param_frame_received(device);
}

LONG hw_monitor_start(L2Device* device)
{
    if (device->memory == nullptr)
        return 0;
    device->hwMonitorState = 4;
    device->monitorCount = StationSearchCount(device->config.baudrate);
    if (const LONG error = ListenStart(device); error != 0)
    {
        device->hwMonitorState = 0;
        if (device->l2_online_status != 9)
            set_l2_status(device, static_cast<ULONG>(error), 7);
        return 0;
    }
    if (device->memory == nullptr)
        return 0;
    if (device->hwControl != nullptr)
        WRITE_REGISTER_UCHAR(device->hwControl, static_cast<UCHAR>(READ_REGISTER_UCHAR(device->hwControl) | 1));
    hw_delay(500);
    ArmMonitor(device);
    hw_mon_poll(device);
    return 0;
}

LONG station_search_end(L2Device* device, ULONG record)
{
    if (device->hwControl != nullptr)
        WRITE_REGISTER_UCHAR(device->hwControl, static_cast<UCHAR>(READ_REGISTER_UCHAR(device->hwControl) & ~1));
    ListenStop(device);
    if (device->hwMonitorState == 5)
    {
        // The station heard is the result of the search before going online.
        device->searchStatus = 0;
        device->searchAddress = MemByte(device, record + 9);
        const BYTE length = MemByte(device, record + 6);
        const BYTE fc = MemByte(device, record + 11);
        device->searchType = (length == 3 || (fc & 0x40) != 0) ? 0x30 : (fc & 0x30);
    }
    else
        device->searchStatus = 17;
    device->hwMonitorState = 0;
    drv_start(device);
    return 0;
}

void reset_station_report(L2Device* device)
{
    auto& r = device->report.bytes;
    device->report.state = 0;
    r[2] = 30;
    r[3] = 0;
    Put16(r.data(), 4, 0);
    r[6] = 0xFF;
    r[7] = 0xFF;
    r[8] = device->config.ts_adr;
    r[9] = 0xFF;
    for (ULONG at : {10u, 12u, 14u, 26u, 28u, 30u, 40u, 46u})
        Put16(r.data(), at, 0xFFFF);
    for (ULONG at : {16u, 17u, 22u, 23u, 24u, 25u, 48u, 49u, 50u, 51u, 52u, 53u, 58u, 59u})
        r[at] = 0xFF;
    for (ULONG at : {18u, 36u, 42u, 54u})
        Put32(r.data(), at, 0xFFFFFFFF);
    r[32] = 28;
    r[33] = 0;
    Put16(r.data(), 34, 0);
}

void build_own_report(L2Device* device)
{
    const BusConfig& c = device->config;
    auto& r = device->report.bytes;
    BYTE* p = r.data();
    Put16(p, 0, 1);
    r[2] = 30;
    r[3] = 1;
    Put16(p, 4, 1);
    r[6] = c.Busparam;
    r[7] = c.nr_master_allowed;
    r[8] = c.ts_adr;
    r[9] = baud_code_to_index(c.baudrate);
    Put16(p, 10, c.tslot);
    Put16(p, 12, c.trdy);
    Put16(p, 14, c.tid2);
    r[16] = static_cast<BYTE>(c.tqui);
    const LONG setup = (static_cast<LONG>(c.tid1) - static_cast<LONG>(c.tqui) - 35) / 2;
    r[17] = static_cast<BYTE>(setup < 0 ? 0 : setup);
    Put32(p, 18, c.ttr * 256);
    r[22] = c.tgap;
    r[23] = c.highest_adr;
    r[24] = static_cast<BYTE>(c.retries);
    r[25] = c.retries_token;
    Put16(p, 26, c.cs_ctrl_in_ring);
    Put16(p, 28, c.cs_ctrl_out_of_ring);
    Put16(p, 30, c.time_report_send);
    if (c.Busparam == 0xFF)
    {
        r[32] = 0;
    }
    else
    {
        r[32] = 28;
        r[33] = 2;
        Put16(p, 34, 1);
        Put32(p, 36, static_cast<ULONG>(c.min_slave_intervall) * 256);
        Put16(p, 40, c.tmsi_reserve);
        Put32(p, 42, c.tdp_cyc);
        Put16(p, 46, c.acyc_req_ctr);
        r[48] = c.mode_equ_dis;
        r[49] = c.master_equ_dis;
        r[50] = c.cycle_ctr_equ_dis;
        r[51] = c.syn_sap_equ_dis;
        r[52] = c.syn_sdu_len;
        r[53] = c.max_tjitter;
        Put32(p, 54, static_cast<ULONG>(c.tth_div_256) * 256);
        r[58] = c.mode_clock_sync;
        r[59] = c.delay_time_ctr;
    }
    device->report.state = 3;
}
} // namespace l2
