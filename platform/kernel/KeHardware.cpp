// The harness's simulated hardware: interrupt lines, register windows served by
// simulators, physical ranges of simulated cards, plugged resources and the caller's right.
#include <kernel/KeHardware.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

// One connected interrupt, created by IoConnectInterrupt and deleted by IoDisconnectInterrupt. Its
// lock is held around the service routine and the synchronised routines, so they never overlap for
// the same interrupt.
struct KINTERRUPT
{
    PKSERVICE_ROUTINE routine = nullptr;
    PVOID context = nullptr;
    ULONG vector = 0;
    KIRQL irql = 0;
    std::mutex lock;
};

namespace
{
std::mutex g_lines;
std::vector<KINTERRUPT*> g_interrupts;
int g_failConnections = 0;

std::mutex g_windowsLock;
// Shared ownership lets a register access finish with the window it found even if that window is
// removed meanwhile.
std::map<int, std::shared_ptr<KhRegisterWindow>> g_windows;
int g_nextWindow = 1;

std::mutex g_physicalLock;
struct PhysicalRange
{
    PVOID memory;
    ULONG length;
};
std::map<ULONGLONG, PhysicalRange> g_physical;

std::mutex g_resourcesLock;
std::vector<KhCardResources> g_plugged;
std::map<const void*, KhCardResources> g_bound;

// Depth of live KhAdministratorScope objects on this thread; other threads are unaffected.
thread_local int t_administrator = 0;

std::mutex g_pciLock;
std::map<std::pair<ULONG, ULONG>, ULONG> g_pci; // (bus, device) -> device id << 16 | vendor id

// Runs a routine at an interrupt's level.
template <typename Call> BOOLEAN AtLevel(KINTERRUPT* interrupt, Call call)
{
    // The mutex is not recursive, so a routine run here must not synchronise on the same interrupt
    // again.
    std::lock_guard<std::mutex> hold(interrupt->lock);
    KIRQL old = KeGetCurrentIrql();
    // Never lowers the level: with an interrupt at 5, a caller at 2 runs at 5 and returns to 2,
    // while a caller at 7 stays at 7.
    const KIRQL level = std::max(interrupt->irql, old);
    KeRaiseIrql(level, &old);
    const BOOLEAN result = call();
    KeLowerIrql(old);
    return result;
}

// Finds the window whose half-open address range holds the register. Where windows overlap, the
// lowest cookie wins, as the map is ordered. On a miss the offset is left untouched.
std::shared_ptr<KhRegisterWindow> WindowOf(const volatile void* reg, ULONG* offset)
{
    const auto address = reinterpret_cast<std::uintptr_t>(reg);
    std::lock_guard<std::mutex> hold(g_windowsLock);
    for (const auto& [cookie, window] : g_windows)
    {
        const auto base = reinterpret_cast<std::uintptr_t>(window->base);
        if (address >= base && address < base + window->length)
        {
            *offset = static_cast<ULONG>(address - base);
            return window;
        }
    }
    return nullptr;
}

template <typename T> T ReadRegister(volatile T* reg)
{
    ULONG offset = 0;
    // The callback runs after WindowOf has released its lock, so a simulator can itself access
    // registers or add and remove windows. Without a window or a read callback, plain memory is
    // read.
    if (auto window = WindowOf(reg, &offset); window != nullptr && window->read)
        return static_cast<T>(window->read(offset, static_cast<int>(sizeof(T))));
    return *reg;
}

template <typename T> void WriteRegister(volatile T* reg, T value)
{
    ULONG offset = 0;
    if (auto window = WindowOf(reg, &offset); window != nullptr && window->write)
    {
        window->write(offset, static_cast<int>(sizeof(T)), value);
        return;
    }
    *reg = value;
}
} // namespace

// A simulated failure uses up one count and leaves the output pointer unwritten. The ignored
// parameters, such as the spin lock, have no effect here, as each interrupt brings its own lock.
NTSTATUS IoConnectInterrupt(KINTERRUPT** interrupt, PKSERVICE_ROUTINE routine, PVOID context, KSPIN_LOCK*, ULONG vector,
                            KIRQL irql, KIRQL, KINTERRUPT_MODE, BOOLEAN, KAFFINITY, BOOLEAN)
{
    std::lock_guard<std::mutex> hold(g_lines);
    if (g_failConnections > 0)
    {
        --g_failConnections;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    auto* object = new KINTERRUPT;
    object->routine = routine;
    object->context = context;
    object->vector = vector;
    object->irql = irql;
    g_interrupts.push_back(object);
    *interrupt = object;
    return STATUS_SUCCESS;
}

void IoDisconnectInterrupt(KINTERRUPT* interrupt)
{
    std::lock_guard<std::mutex> hold(g_lines);
    // Unlisting comes first, under g_lines, so KhRaiseInterrupt can no longer find the object when
    // it is deleted.
    std::erase(g_interrupts, interrupt);
    {
        // Waits for a service routine or synchronised routine that runs right now.
        std::lock_guard<std::mutex> idle(interrupt->lock);
    }
    // The inner scope has released the mutex by now; destroying it while held would be undefined.
    // The caller must not use the pointer afterwards.
    delete interrupt;
}

BOOLEAN KeSynchronizeExecution(KINTERRUPT* interrupt, PKSYNCHRONIZE_ROUTINE routine, PVOID context)
{
    return AtLevel(interrupt, [&] { return routine(context); });
}

// Offers the interrupt to the routines on this vector in connection order and stops at the first
// that claims it by returning nonzero. False means that none did. g_lines stays held throughout,
// so a service routine must not connect, disconnect or raise interrupts.
bool KhRaiseInterrupt(ULONG vector)
{
    std::lock_guard<std::mutex> hold(g_lines);
    for (KINTERRUPT* interrupt : g_interrupts)
    {
        if (interrupt->vector != vector)
            continue;
        if (AtLevel(interrupt, [&] { return interrupt->routine(interrupt, interrupt->context); }))
            return true;
    }
    return false;
}

// Sets the count rather than adding to it, so zero cancels failures still pending.
void KhFailNextInterruptConnections(int count)
{
    std::lock_guard<std::mutex> hold(g_lines);
    g_failConnections = count;
}

// Stores a copy of the window; the returned cookie is what KhRemoveRegisterWindow takes, and
// cookies are not reused.
int KhAddRegisterWindow(const KhRegisterWindow& window)
{
    std::lock_guard<std::mutex> hold(g_windowsLock);
    const int cookie = g_nextWindow++;
    g_windows[cookie] = std::make_shared<KhRegisterWindow>(window);
    return cookie;
}

void KhRemoveRegisterWindow(int cookie)
{
    std::lock_guard<std::mutex> hold(g_windowsLock);
    g_windows.erase(cookie);
}

UCHAR READ_REGISTER_UCHAR(volatile UCHAR* reg)
{
    return ReadRegister(reg);
}
USHORT READ_REGISTER_USHORT(volatile USHORT* reg)
{
    return ReadRegister(reg);
}
ULONG READ_REGISTER_ULONG(volatile ULONG* reg)
{
    return ReadRegister(reg);
}
void WRITE_REGISTER_UCHAR(volatile UCHAR* reg, UCHAR value)
{
    WriteRegister(reg, value);
}
void WRITE_REGISTER_USHORT(volatile USHORT* reg, USHORT value)
{
    WriteRegister(reg, value);
}
void WRITE_REGISTER_ULONG(volatile ULONG* reg, ULONG value)
{
    WriteRegister(reg, value);
}

void KhAddPhysicalRange(ULONGLONG physical, PVOID memory, ULONG length)
{
    std::lock_guard<std::mutex> hold(g_physicalLock);
    g_physical[physical] = PhysicalRange{memory, length};
}

void KhRemovePhysicalRange(ULONGLONG physical)
{
    std::lock_guard<std::mutex> hold(g_physicalLock);
    g_physical.erase(physical);
}

PVOID MmMapIoSpace(ULONGLONG physical, SIZE_T length, int)
{
    std::lock_guard<std::mutex> hold(g_physicalLock);
    for (const auto& [start, range] : g_physical)
    {
        // The whole request must fit in one range. With a range at 0x1000 of length 0x100, 0x80
        // bytes at 0x1080 map to memory + 0x80, but 0x81 bytes do not fit.
        if (physical >= start && physical + length <= start + range.length)
            return static_cast<BYTE*>(range.memory) + (physical - start);
    }
    return nullptr;
}

void MmUnmapIoSpace(PVOID, SIZE_T) {}

void KhPlugCardResources(const KhCardResources& resources)
{
    std::lock_guard<std::mutex> hold(g_resourcesLock);
    g_plugged.push_back(resources);
}

// The first query for a device takes the oldest plugged resources and binds them to it; later
// queries return the same entry. Null means nothing is bound or waiting. Map nodes do not move, so
// the pointer stays valid until KhForgetDeviceResources erases the binding.
const KhCardResources* KhDeviceResources(const void* physicalDevice)
{
    std::lock_guard<std::mutex> hold(g_resourcesLock);
    if (auto found = g_bound.find(physicalDevice); found != g_bound.end())
        return &found->second;
    if (g_plugged.empty())
        return nullptr;
    auto [where, added] = g_bound.emplace(physicalDevice, g_plugged.front());
    g_plugged.erase(g_plugged.begin());
    return &where->second;
}

// The resources are dropped, not queued again, so the next query for this device takes the next
// plugged entry.
void KhForgetDeviceResources(const void* physicalDevice)
{
    std::lock_guard<std::mutex> hold(g_resourcesLock);
    g_bound.erase(physicalDevice);
}

void KhAddPciFunction(ULONG bus, ULONG device, USHORT vendorId, USHORT deviceId)
{
    std::lock_guard<std::mutex> hold(g_pciLock);
    g_pci[{bus, device}] = static_cast<ULONG>(deviceId) << 16 | vendorId;
}

void KhRemovePciFunction(ULONG bus, ULONG device)
{
    std::lock_guard<std::mutex> hold(g_pciLock);
    g_pci.erase({bus, device});
}

ULONG HalGetBusDataByOffset(int busDataType, ULONG bus, ULONG slot, PVOID buffer, ULONG offset, ULONG length)
{
    std::lock_guard<std::mutex> hold(g_pciLock);
    // The low five bits of the slot are the device number; the function bits above are ignored, so
    // slot 0x23 looks up device 3.
    const auto found = g_pci.find({bus, slot & 0x1F});
    if (busDataType != PCIConfiguration || found == g_pci.end() || offset >= 4)
        return 0;
    const ULONG header = found->second;
    // Only the four identification bytes exist, and they are copied lowest first. For vendor
    // 0x1234 and device 0x5678 the header is 0x56781234, so offset 2 with length 4 gives two
    // bytes, 0x78 and 0x56.
    const ULONG n = std::min<ULONG>(length, 4 - offset);
    for (ULONG i = 0; i < n; ++i)
        static_cast<BYTE*>(buffer)[i] = static_cast<BYTE>(header >> (8 * (offset + i)));
    return n;
}

bool KhCallerIsAdministrator(KPROCESSOR_MODE mode)
{
    return mode == KernelMode || t_administrator > 0;
}

// Scopes nest, as each adds one and its destructor takes one away. A scope must end on the thread
// that created it, because the counter is per thread.
KhAdministratorScope::KhAdministratorScope()
{
    ++t_administrator;
}
KhAdministratorScope::~KhAdministratorScope()
{
    --t_administrator;
}
