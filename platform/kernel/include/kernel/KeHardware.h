// Simulated hardware of the driver harness: interrupt lines with connected service
// routines, device register windows whose reads and writes a simulator serves, physical
// memory that a card exposes and a driver maps, the resources a plugged card is given at
// start, and the caller's administrator right that guarded device controls ask for.
#pragma once

#include <kernel/KeSync.h>

#include <functional>
#include <string>
#include <vector>

struct KINTERRUPT;
using PKSERVICE_ROUTINE = BOOLEAN (*)(KINTERRUPT* interrupt, PVOID context);
using PKSYNCHRONIZE_ROUTINE = BOOLEAN (*)(PVOID context);
enum KINTERRUPT_MODE
{
    LevelSensitive = 0,
    Latched = 1
};
using KAFFINITY = ULONG;

// Connects a service routine to an interrupt vector. The routine runs at the given level
// under the interrupt object's own lock whenever the line of the vector is raised.
NTSTATUS IoConnectInterrupt(KINTERRUPT** interrupt, PKSERVICE_ROUTINE routine, PVOID context, KSPIN_LOCK* spinLock,
                            ULONG vector, KIRQL irql, KIRQL synchronizeIrql, KINTERRUPT_MODE mode, BOOLEAN shareVector,
                            KAFFINITY affinity, BOOLEAN floatingSave);
void IoDisconnectInterrupt(KINTERRUPT* interrupt);
// Runs a routine at the interrupt's level under its lock, excluded from its service routine.
BOOLEAN KeSynchronizeExecution(KINTERRUPT* interrupt, PKSYNCHRONIZE_ROUTINE routine, PVOID context);
// Raises the line of a vector from a simulator's thread: the connected routines run in turn
// until one claims the interrupt. True when one claimed it.
bool KhRaiseInterrupt(ULONG vector);
// Fails the next IoConnectInterrupt calls (count), for tests of the connection failure.
void KhFailNextInterruptConnections(int count);

// Device registers. A simulator registers a window of addresses; register reads and writes
// that fall inside go to its handlers, everything else is plain memory.
struct KhRegisterWindow
{
    PVOID base = nullptr;
    ULONG length = 0;
    std::function<ULONG(ULONG offset, int width)> read;
    std::function<void(ULONG offset, int width, ULONG value)> write;
};
// Returns a cookie for KhRemoveRegisterWindow.
int KhAddRegisterWindow(const KhRegisterWindow& window);
void KhRemoveRegisterWindow(int cookie);

UCHAR READ_REGISTER_UCHAR(volatile UCHAR* reg);
USHORT READ_REGISTER_USHORT(volatile USHORT* reg);
ULONG READ_REGISTER_ULONG(volatile ULONG* reg);
void WRITE_REGISTER_UCHAR(volatile UCHAR* reg, UCHAR value);
void WRITE_REGISTER_USHORT(volatile USHORT* reg, USHORT value);
void WRITE_REGISTER_ULONG(volatile ULONG* reg, ULONG value);

// Physical memory of simulated cards: a range of physical addresses backed by memory that
// the simulator owns. MmMapIoSpace gives the host view of a range that lies inside one.
void KhAddPhysicalRange(ULONGLONG physical, PVOID memory, ULONG length);
void KhRemovePhysicalRange(ULONGLONG physical);
PVOID MmMapIoSpace(ULONGLONG physical, SIZE_T length, int cacheType);
void MmUnmapIoSpace(PVOID address, SIZE_T length);

// Resources of a plugged card: its memory ranges and interrupt, as the start of a device
// receives them.
struct KhMemoryResource
{
    ULONGLONG physical = 0;
    ULONG length = 0;
};
struct KhCardResources
{
    std::vector<KhMemoryResource> memory;
    bool hasInterrupt = false;
    ULONG interruptLevel = 0;
    ULONG interruptVector = 0;
    KAFFINITY affinity = 1;
    KINTERRUPT_MODE mode = LevelSensitive;
    // Where the card sits on the PCI bus.
    ULONG pciBus = 0;
    ULONG pciDevice = 0;
    // The device's hardware ids (a multi-string: ids separated by zeros), as the device
    // property of the same name reports them.
    std::u16string hardwareId;
};
// The resources that the next physical device to start without resources of its own gets.
void KhPlugCardResources(const KhCardResources& resources);
// The resources of a physical device (bound at its first query from the plugged ones); null
// when it has none.
const KhCardResources* KhDeviceResources(const void* physicalDevice);
void KhForgetDeviceResources(const void* physicalDevice);

// PCI configuration space of simulated cards: a function at a bus and device number with
// its vendor and device identifiers. HalGetBusDataByOffset reads the header's first bytes;
// it returns the number of bytes read, 0 when no device answers at that position.
void KhAddPciFunction(ULONG bus, ULONG device, USHORT vendorId, USHORT deviceId);
void KhRemovePciFunction(ULONG bus, ULONG device);
inline constexpr int PCIConfiguration = 4;
ULONG HalGetBusDataByOffset(int busDataType, ULONG bus, ULONG slot, PVOID buffer, ULONG offset, ULONG length);

// The administrator right of the caller: kernel-mode callers hold it; a user-mode caller
// holds it while a KhAdministratorScope of its thread is alive.
bool KhCallerIsAdministrator(KPROCESSOR_MODE mode);
class KhAdministratorScope final
{
public:
    KhAdministratorScope();
    ~KhAdministratorScope();
    KhAdministratorScope(const KhAdministratorScope&) = delete;
    KhAdministratorScope& operator=(const KhAdministratorScope&) = delete;
};
