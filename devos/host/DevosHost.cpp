// The smallest host of the device operating system's drivers: one softbus device and one
// transport device in the harness of this process.
#include <devoshost/DevosHost.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/IoManager.h>
#include <mtransk/TranLib.h>
#include <sbusk/SbusShell.h>

#include <cstdlib>
#include <mutex>

namespace
{
std::mutex g_hostLock;
DRIVER_OBJECT* g_sbusk = nullptr;
DEVICE_OBJECT* g_sbuskPdo = nullptr;
DRIVER_OBJECT* g_mtransk = nullptr;
DEVICE_OBJECT* g_mtranskPdo = nullptr;
bool g_exitHook = false;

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

bool StartDriver(const char16_t* name, PDRIVER_INITIALIZE entry, DRIVER_OBJECT** driver,
                 DEVICE_OBJECT** pdo)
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
    if (!g_exitHook)
    {
        // The drivers' threads end before the process takes its objects down.
        g_exitHook = true;
        std::atexit(&DevosHostStop);
    }
    return TransportPresent();
}

void DevosHostStop()
{
    std::lock_guard<std::mutex> hold(g_hostLock);
    StopLoaded();
}
