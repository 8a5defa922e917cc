// FDL management: the SAP table with its activation, deactivation and modification, the
// mode bit of the bus controller and the watchdog, served for the channels and carried to
// the protocol machine while the bus runs.
#include <l2shell/L2Device.h>

#include <kernel/LowMemoryArena.h>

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

void ReadBytes(const BYTE* apb, BYTE bytes[5])
{
    bytes[0] = apb[APB_FMA_LEN];
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] = apb[16 + i];
}
} // namespace

int sap_check(L2Device* device, BYTE channel, BYTE sap) { return FindSap(device, channel, sap) != nullptr ? 1 : 0; }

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
    case 32: {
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
        BYTE st = 0xFF;
        if (DeviceRunning(device))
            st = amp_sap_activate(device, sap, bytes, svc == 32);
        if (st != 0)
            st = LocalCheck(sap, bytes);
        apb[APB_ST] = st;
        if (st == 0)
        {
            *entry = SapEntry{true, channel, sap, {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]},
                              static_cast<BYTE>(svc & 0x20)};
        }
        return 1;
    }
    case 1: {
        apb[APB_ST] = 6;
        SapEntry* entry = FindSap(device, channel, sap);
        if (entry == nullptr)
            return 1;
        if (DeviceRunning(device))
            amp_sap_deactivate(device, sap);
        entry->active = false;
        apb[APB_ST] = 0;
        return 1;
    }
    case 2: {
        SapEntry* entry = FindSap(device, channel, sap);
        if (entry == nullptr)
        {
            apb[APB_ST] = 6;
            return 1;
        }
        const BYTE mask = apb[APB_ST];
        const BYTE st = DeviceRunning(device) ? amp_sap_modify(device, sap, mask, bytes) : LocalCheck(sap, entry->bytes);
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
    case 22: {
        if (!DeviceRunning(device))
        {
            apb[APB_ST] = 0;
            return 1;
        }
        USHORT old = 0;
        apb[APB_ST] = amp_watchdog(device, Get16(apb, 16), &old);
        Put16(apb, 18, old);
        return 1;
    }
    default:
        // List of active stations, MAC events and the machine's other services are not
        // served by this build.
        apb[APB_ST] = 6;
        return 1;
    }
}

void fma_restart(L2Device* device)
{
    if (device->modeBit != 0)
        amp_mode_bit(device, true);
    for (SapEntry& entry : device->saps)
    {
        if (entry.active)
            amp_sap_activate(device, entry.sap, entry.bytes, entry.kind != 0);
    }
}

void fma_close_channel(L2Device* device, BYTE channel)
{
    for (SapEntry& entry : device->saps)
    {
        if (!entry.active || entry.owner != channel)
            continue;
        if (DeviceRunning(device))
            amp_sap_deactivate(device, entry.sap);
        entry.active = false;
    }
}
} // namespace l2
