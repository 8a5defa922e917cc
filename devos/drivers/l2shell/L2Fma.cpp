// FDL management: the SAP table with its activation, deactivation and modification, the
// mode bit of the bus controller and the watchdog, served for the channels and carried to
// the protocol machine while the bus runs.
#include <l2shell/L2Device.h>

#include <l2shell/L2Os.h>

#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>

namespace l2
{
namespace
{
bool DeviceRunning(const L2Device* device)
{
    const ULONG status = device->l2_online_status;
    return status == 1 || status == 3 || status == 5;
}

SapEntry* FindSap(L2Device* device, BYTE channel, BYTE sap)
{
    for (SapEntry& entry : device->saps)
    {
        if (entry.active && entry.owner == channel && entry.sap == sap)
            return &entry;
    }
    return nullptr;
}

bool SapTaken(const L2Device* device, BYTE sap)
{
    for (const SapEntry& entry : device->saps)
    {
        if (entry.active && entry.sap == sap)
            return true;
    }
    return false;
}

// The check that stands in for the machine's while the bus does not run.
BYTE LocalCheck(BYTE sap, const BYTE bytes[5])
{
    return bytes[4] > 15 || (sap == 255 && bytes[3] != 0xFF) ? 11 : 0;
}

constexpr char kFma[] = "**FMA";

BYTE* FmaBuffer(const BYTE* apb, ULONG length)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(apb, APB_FMA_BUF), length == 0 ? 1 : length));
}

ULONG ListLength(const L2Device* device)
{
    return device->config.highest_adr + 1u;
}

// Hands a held block back through the callback queue as an indication.
void Indicate(L2Device* device, Iop* iop, int priority)
{
    if (BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->apb, APB_SIZE)); apb != nullptr)
        apb[APB_OPCODE] = L2_FMA_INDICATION;
    put_callback(iop, device, priority);
}

Iop* TakeWaiting(std::vector<Iop*>& list, BYTE channel)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Iop* iop) { return iop->channel == channel; });
    if (it == list.end())
        return nullptr;
    Iop* iop = *it;
    list.erase(it);
    return iop;
}

// Copies a station list into a block's buffer; the first delivery marks present stations new.
void DeliverList(const std::array<BYTE, 127>& list, BYTE* target, ULONG length, bool markNew)
{
    for (ULONG i = 0; i < length; ++i)
        target[i] = markNew && list[i] != 0 ? static_cast<BYTE>(list[i] | 0x08) : list[i];
}

// The station status record of the machine (17 bytes).
void StationStatus(const L2Device* device, BYTE* record)
{
    const amp_instance& inst = device->amp;
    record[0] = 1;
    record[1] = inst.paramsValid != AMP_IN_USE ? 0 : (inst.online ? 2 : 1);
    record[2] = inst.allowedHighest;
    Put16(record, 4, inst.reportedValue);
    record[6] = inst.segments1;
    record[7] = inst.segments2;
    record[8] = inst.params.ownAddress;
    record[9] = inst.params.stationKind;
    Put16(record, 10, inst.mode_word_4);
    record[12] = inst.chipVersion;
    record[13] = inst.respMaster;
    for (int i = 0; i < 3; ++i)
        record[14 + i] = inst.respSwitch[i];
}

void ReadBytes(const BYTE* apb, BYTE bytes[5])
{
    bytes[0] = apb[APB_FMA_LEN];
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] = apb[16 + i];
}
} // namespace

int sap_check(L2Device* device, BYTE channel, BYTE sap)
{
    return FindSap(device, channel, sap) != nullptr ? 1 : 0;
}

int fma_request(L2Device* device, Iop* iop)
{
    BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->apb, APB_SIZE));
    const BYTE svc = apb[APB_SVC];
    const BYTE sap = apb[APB_SAP];
    const BYTE channel = iop->channel;
    apb[APB_OPCODE] = L2_FMA_CONFIRM;
    BYTE bytes[5];
    ReadBytes(apb, bytes);
    switch (svc)
    {
    case 0:
    case 32:
    {
        if ((sap != 255 && sap > device->config.max_sapid) || (sap != 255 && sap > 63))
        {
            apb[APB_ST] = 11;
            return 1;
        }
        if (SapTaken(device, sap))
        {
            apb[APB_ST] = 6;
            return 1;
        }
        SapEntry* entry = nullptr;
        for (SapEntry& candidate : device->saps)
        {
            if (!candidate.active)
            {
                entry = &candidate;
                break;
            }
        }
        if (entry == nullptr)
        {
            apb[APB_ST] = 6;
            return 1;
        }
        const SapEntry candidate{
            true, channel, sap, {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]}, static_cast<BYTE>(svc & 0x20)};
        BYTE st = 0xFF;
        if (DeviceRunning(device))
            st = sap_activate(device, candidate);
        if (st != 0)
            st = LocalCheck(sap, bytes);
        apb[APB_ST] = st;
        if (st == 0)
            *entry = candidate;
        return 1;
    }
    case 1:
    {
        apb[APB_ST] = 6;
        SapEntry* entry = FindSap(device, channel, sap);
        if (entry == nullptr)
            return 1;
        sap_deactivate(device, *entry);
        entry->active = false;
        apb[APB_ST] = 0;
        return 1;
    }
    case 2:
    {
        SapEntry* entry = FindSap(device, channel, sap);
        if (entry == nullptr)
        {
            apb[APB_ST] = 6;
            return 1;
        }
        const BYTE mask = apb[APB_ST];
        const BYTE st =
            DeviceRunning(device) ? amp_sap_modify(device, sap, mask, bytes) : LocalCheck(sap, entry->bytes);
        apb[APB_ST] = st;
        if (st == 0)
        {
            for (int bit = 0; bit < 4; ++bit)
            {
                if ((mask & (0x10 << bit)) != 0)
                    entry->bytes[1 + bit] = bytes[1 + bit];
            }
        }
        return 1;
    }
    case 8:
    case 9:
        apb[APB_ST] = DeviceRunning(device) ? amp_mode_bit(device, svc == 8) : 0;
        device->modeBit = svc == 8 ? 1 : 0;
        return 1;
    case L2_WATCHDOG:
    {
        if (!DeviceRunning(device))
        {
            apb[APB_ST] = 0;
            return 1;
        }
        USHORT old = 0;
        apb[APB_ST] = amp_watchdog(device, Get16(apb, APB_WD_NEW), &old);
        Put16(apb, APB_WD_OLD, old);
        return 1;
    }
    case L2_LAS_ACTIVATE:
    {
        Channel& ch = device->channels[channel];
        if (ch.lasBlock != nullptr)
            apb[APB_ST] = 4;
        else if (apb[APB_FMA_LEN] < ListLength(device) || FmaBuffer(apb, ListLength(device)) == nullptr)
            apb[APB_ST] = 11;
        else
        {
            apb[APB_ST] = 0;
            ch.lasBlock = iop;
            return 0;
        }
        return 1;
    }
    case L2_LAS_DEACTIVATE:
    case 38:
    {
        Channel& ch = device->channels[channel];
        if (ch.lasBlock != nullptr)
        {
            Indicate(device, ch.lasBlock, 0);
            ch.lasBlock = nullptr;
        }
        Iop* waiting = TakeWaiting(device->lasWaiting, channel);
        apb[APB_ST] = waiting != nullptr ? 0 : 7;
        if (waiting != nullptr)
            Indicate(device, waiting, 0);
        ch.lasState = 1;
        return 1;
    }
    case L2_LAS_TRIGGER_PROVIDE:
    case L2_LAS_PROVIDE:
    {
        Channel& ch = device->channels[channel];
        const ULONG length = ListLength(device);
        if ((svc == L2_LAS_TRIGGER_PROVIDE && ch.lasBlock == nullptr) || ch.lasState == 2 ||
            (svc == L2_LAS_PROVIDE && (apb[APB_FMA_LEN] < length || FmaBuffer(apb, length) == nullptr)))
        {
            apb[APB_ST] = 11;
            return 1;
        }
        apb[APB_ST] = 0;
        if (ch.lasState == 3 || (ch.lasState == 0 && device->lasAvailable))
        {
            if (svc == L2_LAS_PROVIDE)
            {
                apb[APB_SVC] = 39;
                apb[APB_FMA_LEN] = static_cast<BYTE>(length);
                DeliverList(ch.lasCopy, FmaBuffer(apb, length), length, ch.lasState == 0);
            }
            ch.lasState = 1;
            Indicate(device, iop, 0);
            return 0;
        }
        device->lasWaiting.push_back(iop);
        ch.lasState = 2;
        return 0;
    }
    case L2_LAS_READ:
    {
        Channel& ch = device->channels[channel];
        const ULONG length = ListLength(device);
        apb[APB_TS] = device->config.ts_adr;
        BYTE* target = apb[APB_FMA_LEN] < length ? nullptr : FmaBuffer(apb, length);
        if (target == nullptr)
        {
            apb[APB_ST] = 11;
            return 1;
        }
        apb[APB_ST] = 0;
        apb[APB_FMA_LEN] = static_cast<BYTE>(length);
        DeliverList(device->las, target, length, ch.firstRead);
        ch.firstRead = false;
        for (BYTE& entry : device->las)
        {
            if (entry != 0x08)
                entry &= static_cast<BYTE>(~0x08);
        }
        return 1;
    }
    case L2_EVENT_PROVIDE:
    {
        Channel& ch = device->channels[channel];
        const BYTE capacity = apb[APB_FMA_LEN];
        if (capacity == 0 || ch.eventState == 2 || FmaBuffer(apb, capacity) == nullptr)
        {
            apb[APB_ST] = 11;
            return 1;
        }
        apb[APB_ST] = 0;
        if (ch.eventCount == 0)
        {
            device->eventWaiting.push_back(iop);
            ch.eventState = 2;
            return 0;
        }
        const BYTE n = std::min(capacity, ch.eventCount);
        std::copy_n(ch.events.begin(), n, FmaBuffer(apb, n));
        apb[APB_FMA_LEN] = n;
        ch.eventCount = 0;
        ch.eventState = 1;
        Indicate(device, iop, 0);
        return 0;
    }
    case L2_EVENT_WITHDRAW:
    {
        Iop* waiting = TakeWaiting(device->eventWaiting, channel);
        apb[APB_ST] = waiting != nullptr ? 0 : 7;
        if (waiting != nullptr)
        {
            if (BYTE* held = static_cast<BYTE*>(LowMemoryArena::Pointer(waiting->apb, APB_SIZE)); held != nullptr)
                held[APB_FMA_LEN] = 0;
            Indicate(device, waiting, 0);
        }
        device->channels[channel].eventState = 1;
        return 1;
    }
    case 24:
    {
        BYTE* record = FmaBuffer(apb, 17);
        if (record == nullptr)
        {
            apb[APB_ST] = 11;
            return 1;
        }
        // The older code set's record keeps its byte 3 as the caller left it.
        StationStatus(device, record);
        apb[APB_ST] = 0;
        return 1;
    }
    case 4:
    case 5:
    case 6:
        // Per-station tables do not exist in this system.
        apb[APB_ST] = sap == 57 || sap == 60 || sap == 255 ? 6 : 11;
        return 1;
    case 17:
    case 18:
        // Services of the DP bus mode only.
        apb[APB_ST] = amp_dp_service(device, svc, apb);
        return 1;
    case 19:
        return install_poll_blocks(device, iop, apb);
    case 23:
        apb[APB_ST] = amp_response_bound(device, Get16(apb, 16));
        return 1;
    case 15:
    case 16:
        // Hold and release of the chip's request processing belong to the machine.
        apb[APB_OPCODE] = L2_FMA_REQUEST;
        return drv_l2_req(device, iop);
    default:
        apb[APB_ST] = 6;
        return 1;
    }
}

void fma_restart(L2Device* device)
{
    device->lasAvailable = false;
    las_trigger_provide(device);
    if (device->modeBit != 0)
        amp_mode_bit(device, true);
    for (SapEntry& entry : device->saps)
    {
        if (entry.active)
            sap_activate(device, entry);
    }
}

void fma_close_channel(L2Device* device, BYTE channel)
{
    // Held blocks of the channel go back with the channel's other requests (direct return).
    Channel& ch = device->channels[channel];
    ch.lasBlock = nullptr;
    std::erase_if(device->lasWaiting, [&](const Iop* iop) { return iop->channel == channel; });
    std::erase_if(device->eventWaiting, [&](const Iop* iop) { return iop->channel == channel; });
    for (SapEntry& entry : device->saps)
    {
        if (!entry.active || entry.owner != channel)
            continue;
        sap_deactivate(device, entry);
        entry.active = false;
    }
}

void init_channel(Channel* channel)
{
    channel->open = true;
    channel->requests.clear();
    channel->lasBlock = nullptr;
    channel->lasState = 0;
    channel->lasCopy.fill(0);
    channel->firstRead = true;
    channel->eventState = 0;
    channel->eventCount = 0;
}

void las_read(L2Device* device)
{
    device->las.fill(0);
    if (device->control == nullptr)
        return;
    auto* set = reinterpret_cast<volatile USHORT*>(device->control + 10);
    auto* port = reinterpret_cast<volatile USHORT*>(device->control + 12);
    WRITE_REGISTER_USHORT(set, 0x44);
    const ULONG length = std::min<ULONG>(ListLength(device), 127);
    for (ULONG address = 0; address < length; ++address)
    {
        BYTE entry = static_cast<BYTE>(READ_REGISTER_USHORT(port));
        if (address == device->config.ts_adr && (entry & 0x06) == 0)
            entry = 0x08;
        device->las[address] = entry;
    }
    WRITE_REGISTER_USHORT(port, 0x44);
}

void print_las(const L2Device* device)
{
    for (ULONG address = 0; address < ListLength(device) && address < 127; ++address)
    {
        if (device->las[address] != 0)
            SBUS_TRACE(TRC_DETAIL, kFma, "print_las()", "station %u: 0x%02x", address, device->las[address]);
    }
}

namespace
{
// Steps 2 to 5 of a changed list: the channels' copies, the ring decision, the waiting blocks.
ULONG TakeList(L2Device* device)
{
    const ULONG length = std::min<ULONG>(ListLength(device), 127);
    for (Channel& ch : device->channels)
    {
        if (!ch.open)
            continue;
        if (ch.lasState == 2)
            ch.lasState = 1;
        else if (ch.lasState == 1)
        {
            std::copy_n(device->las.begin(), length, ch.lasCopy.begin());
            ch.lasState = 3;
        }
        else
        {
            for (ULONG i = 0; i < length; ++i)
                ch.lasCopy[i] = static_cast<BYTE>(device->las[i] | (ch.lasCopy[i] & 0x08));
        }
    }
    device->lasAvailable = true;
    ULONG result = 0;
    const BYTE own = device->config.ts_adr;
    const ULONG status = device->l2_online_status;
    if (own < 127 && device->las[own] == 0x04)
    {
        bool others = false;
        for (ULONG i = 0; i < length && !others; ++i)
            others = i != own && (device->las[i] & 0x06) != 0;
        if (!others && device->config.soft_entry != 0)
        {
            if (status != 3 && status != 5)
            {
                result = L2_ERR_ALONE;
                device->las[own] = 0x08;
            }
        }
        else if (status == 3)
        {
            device->busStartConfirmed = true;
            set_l2_status(device, 0, 1);
        }
        else if (status != 1)
            set_l2_status(device, 0, 1);
    }
    std::vector<Iop*> waiting;
    waiting.swap(device->lasWaiting);
    for (Iop* iop : waiting)
    {
        BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->apb, APB_SIZE));
        if (apb != nullptr && apb[APB_SVC] == L2_LAS_PROVIDE)
        {
            apb[APB_SVC] = 40;
            const BYTE n = static_cast<BYTE>(std::min<ULONG>(127, apb[APB_FMA_LEN]));
            if (BYTE* target = FmaBuffer(apb, n); target != nullptr)
                std::copy_n(device->las.begin(), n, target);
            apb[APB_FMA_LEN] = n;
        }
        if (apb != nullptr)
            apb[APB_ST] = 0;
        Indicate(device, iop, 0);
    }
    return result;
}
} // namespace

ULONG las_event(L2Device* device)
{
    las_read(device);
    print_las(device);
    const ULONG result = TakeList(device);
    las_trigger_provide(device);
    return result;
}

void las_lost_ring(L2Device* device)
{
    for (ULONG i = 0; i < ListLength(device) && i < 127; ++i)
    {
        if (device->las[i] != 0)
            device->las[i] = 0x08;
    }
    TakeList(device);
}

ULONG mac_event(L2Device* device, const BYTE* codes, BYTE count, bool deviceError)
{
    count = std::min<BYTE>(count, 16);
    for (Channel& ch : device->channels)
    {
        if (!ch.open)
            continue;
        if (ch.eventState == 2)
            ch.eventState = 1;
        else if (ch.eventState == 1)
        {
            // The newest codes win: only 16 - count of the old ones stay.
            const BYTE keep = std::min<BYTE>(ch.eventCount, static_cast<BYTE>(16 - count));
            std::copy(ch.events.begin() + (ch.eventCount - keep), ch.events.begin() + ch.eventCount, ch.events.begin());
            std::copy_n(codes, count, ch.events.begin() + keep);
            ch.eventCount = static_cast<BYTE>(keep + count);
            ch.eventState = 3;
        }
    }
    ULONG result = 0;
    const ULONG status = device->l2_online_status;
    for (BYTE i = 0; i < count; ++i)
    {
        log_mac_event(device, codes[i]);
        switch (codes[i])
        {
        case 0x02:
            if ((status == 3 || status == 5) && device->config.soft_entry != 0)
                result = L2_ERR_BUS_FAULT;
            break;
        case 0x03:
        case 0x22:
        case 0x25:
        case 0x26:
        case 0x27:
        case 0x29:
            if (status != 3)
                las_lost_ring(device);
            result = L2_ERR_BUS_FAULT;
            break;
        case 0x23:
            result = L2_ERR_OWN_ADDRESS;
            break;
        case 0x24:
            result = L2_ERR_NO_RING;
            break;
        default:
            break;
        }
    }
    std::vector<Iop*> waiting;
    waiting.swap(device->eventWaiting);
    for (Iop* iop : waiting)
    {
        BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->apb, APB_SIZE));
        if (apb != nullptr)
        {
            const BYTE n = std::min(count, apb[APB_FMA_LEN]);
            if (BYTE* target = FmaBuffer(apb, n); target != nullptr)
                std::copy_n(codes, n, target);
            apb[APB_SVC] = L2_EVENT_PROVIDE;
            apb[APB_ST] = 0;
            apb[APB_FMA_LEN] = n;
        }
        Indicate(device, iop, deviceError ? 1 : 0);
    }
    return result;
}
} // namespace l2
