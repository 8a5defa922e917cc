// The smallest host of the device operating system's drivers: one softbus device and one
// transport device in the harness of this process.
#include <devoshost/DevosHost.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/IoManager.h>
#include <kernel/KeClock.h>
#include <kernel/LowMemoryArena.h>
#include <mtransk/TranLib.h>
#include <sbusk/SbusShell.h>

#include <mutex>

namespace
{
std::mutex g_hostLock;
DRIVER_OBJECT* g_sbusk = nullptr;
DEVICE_OBJECT* g_sbuskPdo = nullptr;
DRIVER_OBJECT* g_mtransk = nullptr;
DEVICE_OBJECT* g_mtranskPdo = nullptr;

bool TransportPresent()
{
    for (const std::u16string& link : IoGetDeviceInterfaces(kTransportInterfaceClass))
    {
        std::u16string unit;
        if (NT_SUCCESS(KhQueryDeviceInterfaceValue(link, "Unit", &unit)) && unit == kTransportUnit)
            return true;
    }
    return false;
}

// Unloads what this host loaded (lock held).
void StopLoaded()
{
    if (g_mtranskPdo != nullptr)
        KhRemoveDevice(g_mtranskPdo);
    if (g_mtransk != nullptr)
        KhUnloadDriver(g_mtransk);
    if (g_sbuskPdo != nullptr)
        KhRemoveDevice(g_sbuskPdo);
    if (g_sbusk != nullptr)
        KhUnloadDriver(g_sbusk);
    g_mtranskPdo = g_sbuskPdo = nullptr;
    g_mtransk = g_sbusk = nullptr;
}

// Ends the drivers this host loaded when the process ends, or when the library that holds the
// host is unloaded. Statics end in the reverse order of their making, so the keeper is made
// only once the harness's own process-wide objects that a stop needs (the DPC thread, the low
// memory arena) exist: it ends before them, while the drivers' threads can still be stopped.
struct HostKeeper
{
    ~HostKeeper() { DevosHostStop(); }
};

void KeepUntilExit()
{
    KhFlushDpcs();
    LowMemoryArena::Free(LowMemoryArena::Allocate(1));
    static HostKeeper keeper;
}

bool StartDriver(const char16_t* name, PDRIVER_INITIALIZE entry, DRIVER_OBJECT** driver, DEVICE_OBJECT** pdo)
{
    *driver = KhLoadDriver(name, entry);
    if (*driver == nullptr)
        return false;
    if (!NT_SUCCESS(KhAddAndStartDevice(*driver, pdo)))
    {
        *pdo = nullptr;
        return false;
    }
    return true;
}
} // namespace

bool DevosHostStart()
{
    std::lock_guard<std::mutex> hold(g_hostLock);
    if (TransportPresent())
        return true;
    // The link layer first: the transport finds its units through their interfaces.
    if (!StartDriver(u"sbusk", &SbuskDriverEntry, &g_sbusk, &g_sbuskPdo) ||
        !StartDriver(u"mtransk", &MtranskDriverEntry, &g_mtransk, &g_mtranskPdo))
    {
        StopLoaded();
        return false;
    }
    KeepUntilExit();
    return TransportPresent();
}

void DevosHostStop()
{
    std::lock_guard<std::mutex> hold(g_hostLock);
    StopLoaded();
}
