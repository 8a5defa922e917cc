// The adapter table of the PCI card driver: the registry entries pcicard#1 to pcicard#4
// below the services key, read at entry, checked against the PCI configuration header of
// the card at each position, assigned at add-device and updated on the way.
#include <pcicardk/Qnl2Frame.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>

namespace pcicardk
{
namespace
{
constexpr char kAda[] = "**ADA";
// Vendor and device as they stand in the first four bytes of the configuration header, low byte
// first: 51 6E 41 31.
constexpr USHORT kVendor = 0x6E51;
constexpr USHORT kDevice = 0x3141;
// One entry for each registry key: si is compared with the device number and bn with the bus
// number. In as, 0 is an entry free for use, 1 is set at add-device, 2 means that the card was not
// found at its position, and 3 that it was found or newly assigned.
AdapterEntry g_adapters[4];
// 0 once the table has been read from the registry; any other value makes the next index lookup
// read it again.
LONG g_adaptersValid = -1;

// Index 0 belongs to the key pcicard#1, index 3 to pcicard#4.
std::string AdapterKey(ULONG index)
{
    return std::string(kServicesRoot) + "pcicard#" + std::to_string(index + 1);
}
std::string DriverKey()
{
    return std::string(kServicesRoot) + "pcicardk";
}

// kind 1 creates the key with its Ndi values, kind 2 writes as, si and bn, kind 3 only as.
NTSTATUS Qnl2_WriteAdap(ULONG index, int kind, bool changed)
{
    const std::string key = AdapterKey(index);
    const AdapterEntry& entry = g_adapters[index];
    NTSTATUS status = STATUS_SUCCESS;
    if (kind == 1)
    {
        status = KhRegSetString(key + "\\Ndi", "DeviceID", u"*QNM9020");
        if (NT_SUCCESS(status))
            status = KhRegSetString(key + "\\Ndi", "NoResources", u"YES");
        if (!NT_SUCCESS(status))
        {
            SBUS_TRACE(TRC_ERROR, kAda, "Qnl2_WriteAdap()", "CreateAdapterReg: Error %08x",
                       static_cast<unsigned>(status));
            return status;
        }
    }
    // The kinds build on one another: kind 1 goes through this step and the next as well, kind 2
    // through both, and kind 3 stops after this one. A failed write skips the steps that follow
    // it.
    if (NT_SUCCESS(status) && kind <= 3)
        status = KhRegSetDword(key, "as", static_cast<ULONG>(entry.as));
    if (NT_SUCCESS(status) && kind <= 2)
    {
        status = KhRegSetDword(key, "si", static_cast<ULONG>(entry.si));
        if (NT_SUCCESS(status))
            status = KhRegSetDword(key, "bn", static_cast<ULONG>(entry.bn));
    }
    // Set last, so the change is announced when the values have been written, and not after a
    // failure.
    if (NT_SUCCESS(status) && changed)
        status = KhRegSetDword(DriverKey(), "ConfigChanged", 1);
    if (!NT_SUCCESS(status))
        SBUS_TRACE(TRC_ERROR, kAda, "Qnl2_WriteAdap()", "WriteAdapterReg: Error %08x", static_cast<unsigned>(status));
    return status;
}
} // namespace

NTSTATUS Qnl2_GetAdapList()
{
    for (ULONG index = 0; index < 4; ++index)
    {
        AdapterEntry& entry = g_adapters[index];
        const std::string key = AdapterKey(index);
        if (!KhRegKeyExists(key))
        {
            entry = AdapterEntry{};
            continue;
        }
        // Values missing from the registry stay at -1 for si and as, or rather at what this line
        // gives, so a key without them cannot pass for a free entry with as = 0.
        entry = AdapterEntry{-1, -1, 0};
        ULONG value = 0;
        if (NT_SUCCESS(KhRegQueryDword(key, "si", &value)))
            entry.si = static_cast<LONG>(value);
        if (NT_SUCCESS(KhRegQueryDword(key, "bn", &value)))
            entry.bn = static_cast<LONG>(value);
        if (NT_SUCCESS(KhRegQueryDword(key, "as", &value)))
            entry.as = static_cast<LONG>(value);
        if (entry.as == 0)
            continue;
        Qnl2_MarkListed(index);
        BYTE header[4] = {};
        // The low five bits of the slot number are the device; the function bits above them stay
        // 0, so function 0 is read.
        const ULONG read = HalGetBusDataByOffset(PCIConfiguration, static_cast<ULONG>(entry.bn),
                                                 static_cast<ULONG>(entry.si) & 0x1F, header, 0, 4);
        // A short read counts as no card: the header bytes mean something when all four have
        // arrived.
        const bool ours =
            read == 4 && (header[0] | header[1] << 8) == kVendor && (header[2] | header[3] << 8) == kDevice;
        const LONG state = ours ? 3 : 2;
        if (!ours)
            SBUS_TRACE(TRC_WARNING, kAda, "Qnl2_GetAdapList()", "Adapter entry obsolete! Index  %u, State %d",
                       static_cast<unsigned>(index), static_cast<int>(entry.as));
        // The registry is written when the state differs, so a start with unchanged cards does not
        // set ConfigChanged.
        if (entry.as != state)
        {
            entry.as = state;
            Qnl2_WriteAdap(index, 3, true);
        }
    }
    g_adaptersValid = 0;
    return STATUS_SUCCESS;
}

LONG Qnl2_GetAdapIndex(ULONG bus, ULONG device)
{
    if (g_adaptersValid != 0)
        Qnl2_GetAdapList();
    // A position already in the table wins whatever its state, so a card that stays in its slot
    // keeps its index and its unit name.
    for (ULONG i = 0; i < 4; ++i)
    {
        if (g_adapters[i].si == static_cast<LONG>(device) && g_adapters[i].bn == static_cast<LONG>(bus))
            return static_cast<LONG>(i);
    }
    // A new position takes an entry with 0 first, then one with -1, and last an obsolete one with
    // 2. Entries at 1 or 3 are not taken over, so a fifth card gets -1 and its add-device is
    // refused.
    for (LONG wanted : {0, -1, 2})
    {
        for (ULONG i = 0; i < 4; ++i)
        {
            AdapterEntry& entry = g_adapters[i];
            if (entry.as != wanted)
                continue;
            entry.si = static_cast<LONG>(device);
            entry.bn = static_cast<LONG>(bus);
            if (wanted != 2)
                entry.as = 3;
            Qnl2_WriteAdap(i, wanted == -1 ? 1 : 2, true);
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

namespace
{
const std::string kCardBusKey = std::string(kServicesRoot) + "cbcard#1";
// 0 from driver entry until the first add-device; any other value refuses a further one.
LONG g_cardBusAdapterState = 0;
} // namespace

void Qnl2_CardBusResetAdapter()
{
    g_cardBusAdapterState = 0;
}

LONG Qnl2_CardBusAdapIndex()
{
    // One card per computer: a second add-device since the driver was loaded is refused.
    if (g_cardBusAdapterState != 0)
        return -1;
    g_cardBusAdapterState = 1;
    if (!KhRegKeyExists(kCardBusKey))
    {
        NTSTATUS status = KhRegSetString(kCardBusKey + "\\Ndi", "DeviceID", u"*QNMA025");
        if (NT_SUCCESS(status))
            status = KhRegSetString(kCardBusKey + "\\Ndi", "NoResources", u"YES");
        if (!NT_SUCCESS(status))
            SBUS_TRACE(TRC_ERROR, kAda, "Qnl2_WriteAdap()", "CreateAdapterReg: Error %08x",
                       static_cast<unsigned>(status));
        else
            KhRegSetDword(kCardBusKey, "as", 1);
    }
    return 0;
}

void Qnl2_CardBusSetAdapState(LONG state)
{
    g_cardBusAdapterState = state;
    if (KhRegKeyExists(kCardBusKey) && !NT_SUCCESS(KhRegSetDword(kCardBusKey, "as", static_cast<ULONG>(state))))
        SBUS_TRACE(TRC_ERROR, kAda, "Qnl2_WriteAdap()", "WriteAdapterReg: Error");
}

// Called for state changes while the driver runs, so the write goes without ConfigChanged. An
// index outside the table is ignored, and an entry without a key changes in memory alone.
void Qnl2_SetAdapState(ULONG index, LONG state)
{
    if (index >= 4)
        return;
    g_adapters[index].as = state;
    if (KhRegKeyExists(AdapterKey(index)))
        Qnl2_WriteAdap(index, 3, false);
}

AdapterEntry Qnl2_AdapterEntry(ULONG index)
{
    return index < 4 ? g_adapters[index] : AdapterEntry{};
}

void Qnl2_InvalidateAdapList()
{
    // The next index lookup then reads the keys and checks the cards afresh.
    g_adaptersValid = -1;
}

void Qnl2_IsDv(ULONG index)
{
    // A card with a memory-card port range makes the computer a programming device.
    if (index < 4 && KhRegKeyExists(AdapterKey(index)))
        KhRegSetString(DriverKey(), "IsDv", u"YES");
}
} // namespace pcicardk
