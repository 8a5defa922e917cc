// The harness's I/O manager: objects, IRPs and their completion, cancel, device interfaces,
// plug-and-play bring-up and the kernel-mode and checked user-mode device controls.
#include <kernel/IoManager.h>

#include <kernel/ExPool.h>
#include <kernel/KeBugCheck.h>
#include <kernel/KeHardware.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

// Models driver stacks and the requests that travel through them. A request is built by
// IoBuildDeviceIoControlRequest, goes down one stack location per IoCallDriver and comes back up
// in IoCompleteRequest, which runs completion routines and at the top lets FinishOwned copy
// output, report and signal. Bring-up, open, close and shutdown send theirs through SendSimple and
// wait; KhDeviceIoControl keeps its IRP until KhWaitOverlapped frees it. Interfaces, names, links
// and the shutdown list share g_interfaceLock, which is released before a driver is called, since
// drivers call back into these functions.
struct KhIrpOwner
{
    PVOID systemBuffer = nullptr;
    PVOID output = nullptr;
    ULONG outputLength = 0;
    KEVENT* event = nullptr;
    IO_STATUS_BLOCK* ioStatus = nullptr;
    bool waiterFrees = false; // an overlapped request: its waiter frees the IRP
};

namespace
{
constexpr ULONG kBufferTag = PoolTag('I', 'o', 'B', 'f');

// One lock for all IRPs. IoCancelIrp takes it and the driver's cancel routine gives it back.
KSPIN_LOCK g_cancelLock;

struct Interface
{
    std::string classGuid;
    DEVICE_OBJECT* device = nullptr;
    bool enabled = false;
    std::map<std::string, std::u16string> values;
};

// Not recursive: a function that holds it must not call another one here that takes it. It also
// guards g_nextInterface, g_failLinks and g_shutdownDevices.
std::mutex g_interfaceLock;
std::map<std::u16string, Interface> g_interfaces;
int g_nextInterface = 1;

// Named devices and the symbolic links to them (guarded by g_interfaceLock).
std::map<std::u16string, DEVICE_OBJECT*> g_namedDevices;
std::map<std::u16string, std::u16string> g_symbolicLinks;
int g_failLinks = 0;
std::vector<DEVICE_OBJECT*> g_shutdownDevices;

// The harness's root bus: the driver of every physical device it creates. It succeeds
// plug-and-play and power requests and refuses everything else.
NTSTATUS RootDispatch(DEVICE_OBJECT*, IRP* irp)
{
    const UCHAR major = IoGetCurrentIrpStackLocation(irp)->MajorFunction;
    const NTSTATUS status = (major == IRP_MJ_PNP || major == IRP_MJ_POWER) ? STATUS_SUCCESS : STATUS_NOT_SUPPORTED;
    irp->IoStatus.Status = status;
    // Completion may free the IRP, so the status is returned from the local and not read from the
    // IRP again.
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// Built on first use and kept for the whole run. Its address also tells IoCreateDevice that a
// device is the harness's own.
DRIVER_OBJECT& RootBus()
{
    static DRIVER_OBJECT root = []
    {
        DRIVER_OBJECT d;
        d.name = u"\\Driver\\KhRoot";
        std::fill(std::begin(d.MajorFunction), std::end(d.MajorFunction), &RootDispatch);
        return d;
    }();
    return root;
}

std::u16string Widen(const std::string& text)
{
    // Each char becomes one UTF-16 unit, which is right for ASCII such as digits and GUID text.
    return std::u16string(text.begin(), text.end());
}

// Sends a request without buffers and waits for its end. The IRP frees itself on completion, so it
// must not be touched after IoCallDriver; the result is read from the local status block, which
// FinishOwned fills before it sets the event.
NTSTATUS SendSimple(DEVICE_OBJECT* device, UCHAR major, UCHAR minor, FILE_OBJECT* file, KPROCESSOR_MODE mode)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    // Code 0 has its method bits clear, which means METHOD_BUFFERED, so the builder accepts it.
    // The major function it fills in is replaced below.
    IRP* irp = IoBuildDeviceIoControlRequest(0, device, nullptr, 0, nullptr, 0, FALSE, &done, &status);
    irp->RequestorMode = mode;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = major;
    next->MinorFunction = minor;
    next->FileObject = file;
    if (IoCallDriver(device, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return status.Status;
}
} // namespace

// Objects and stacks.

namespace
{
// Creations of drivers' devices still to fail, for tests.
std::atomic<int> g_failDeviceCreations{0};
} // namespace

NTSTATUS IoCreateDevice(DRIVER_OBJECT* driver, ULONG extensionSize, const std::u16string* name, ULONG deviceType,
                        ULONG characteristics, BOOLEAN, DEVICE_OBJECT** device)
{
    // The harness's own physical devices never fail.
    if (driver != &RootBus() && g_failDeviceCreations.load() > 0 && g_failDeviceCreations.fetch_sub(1) > 0)
        return STATUS_INSUFFICIENT_RESOURCES;
    if (name != nullptr && !name->empty())
    {
        std::lock_guard<std::mutex> hold(g_interfaceLock);
        if (g_namedDevices.count(*name) != 0)
            return STATUS_OBJECT_NAME_COLLISION;
    }
    auto* created = new DEVICE_OBJECT;
    created->DriverObject = driver;
    created->DeviceType = deviceType;
    created->Characteristics = characteristics;
    // The creator clears this flag when the device is ready, as KhAddAndStartDevice does for the
    // physical device.
    created->Flags = DO_DEVICE_INITIALIZING;
    created->extensionStorage.resize(std::max<ULONG>(extensionSize, 1));
    // A driver that asks for no extension gets a null pointer, although one element of storage is
    // still reserved.
    created->DeviceExtension = extensionSize != 0 ? created->extensionStorage.data() : nullptr;
    // New devices go to the head of the driver's list, which KhUnloadDriver later empties from the
    // head.
    created->NextDevice = driver->DeviceObject;
    driver->DeviceObject = created;
    if (name != nullptr && !name->empty())
    {
        std::lock_guard<std::mutex> hold(g_interfaceLock);
        g_namedDevices[*name] = created;
    }
    *device = created;
    return STATUS_SUCCESS;
}

void IoDeleteDevice(DEVICE_OBJECT* device)
{
    DRIVER_OBJECT* driver = device->DriverObject;
    // Walks the links and not the devices, so the head of the list and a later entry are removed
    // in the same way.
    for (DEVICE_OBJECT** link = &driver->DeviceObject; *link != nullptr; link = &(*link)->NextDevice)
    {
        if (*link == device)
        {
            *link = device->NextDevice;
            break;
        }
    }
    {
        // Everything that refers to the device by address goes before the memory does. Symbolic
        // links hold names and stay; they lead nowhere until a device of that name exists again.
        // Attachment pointers are not touched, so a device has to be detached first.
        std::lock_guard<std::mutex> hold(g_interfaceLock);
        std::erase_if(g_interfaces, [device](const auto& entry) { return entry.second.device == device; });
        std::erase_if(g_namedDevices, [device](const auto& entry) { return entry.second == device; });
        std::erase(g_shutdownDevices, device);
    }
    delete device;
}

NTSTATUS IoCreateSymbolicLink(const std::u16string& linkName, const std::u16string& deviceName)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    if (g_failLinks > 0)
    {
        --g_failLinks;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    if (g_symbolicLinks.count(linkName) != 0)
        return STATUS_OBJECT_NAME_COLLISION;
    // The target is stored as text and not checked, so a link may be made before its device.
    g_symbolicLinks[linkName] = deviceName;
    return STATUS_SUCCESS;
}

NTSTATUS IoDeleteSymbolicLink(const std::u16string& linkName)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    return g_symbolicLinks.erase(linkName) != 0 ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND;
}

void KhFailNextDeviceCreations(int count)
{
    g_failDeviceCreations = count;
}

void KhFailNextSymbolicLinks(int count)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    g_failLinks = count;
}

// Takes a device name or a symbolic link. One link is followed, not a chain, and a link takes
// precedence over a device of the same name.
DEVICE_OBJECT* KhFindNamedDevice(const std::u16string& name)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    std::u16string target = name;
    auto link = g_symbolicLinks.find(name);
    if (link != g_symbolicLinks.end())
        target = link->second;
    auto found = g_namedDevices.find(target);
    return found != g_namedDevices.end() ? found->second : nullptr;
}

DEVICE_OBJECT* IoGetAttachedDevice(DEVICE_OBJECT* device)
{
    while (device->AttachedDevice != nullptr)
        device = device->AttachedDevice;
    return device;
}

// Attaches above the current top even if target is lower in the stack, and returns the device that
// is now directly below source; that is the one to pass to IoDetachDevice.
DEVICE_OBJECT* IoAttachDeviceToDeviceStack(DEVICE_OBJECT* source, DEVICE_OBJECT* target)
{
    DEVICE_OBJECT* top = IoGetAttachedDevice(target);
    top->AttachedDevice = source;
    source->lowerDevice = top;
    // An IRP needs one location for each device it passes: above a top with a stack size of 2, the
    // new device gets 3.
    source->StackSize = static_cast<CCHAR>(top->StackSize + 1);
    return top;
}

// Takes the lower device of the pair, not the one that is leaving.
void IoDetachDevice(DEVICE_OBJECT* target)
{
    if (target->AttachedDevice != nullptr)
        target->AttachedDevice->lowerDevice = nullptr;
    target->AttachedDevice = nullptr;
}

// IRPs.

IRP* IoAllocateIrp(CCHAR stackSize, BOOLEAN)
{
    auto* irp = new IRP;
    irp->StackCount = stackSize;
    // Locations are used from the end towards 0. StackCount itself means that no driver has the
    // request yet: with 2 locations, the first IoCallDriver moves to index 1 and the second to
    // index 0.
    irp->CurrentLocation = stackSize;
    irp->stack.resize(static_cast<size_t>(stackSize));
    return irp;
}

void IoFreeIrp(IRP* irp)
{
    if (irp == nullptr)
        return;
    delete irp->owner;
    delete irp;
}

IO_STACK_LOCATION* IoGetCurrentIrpStackLocation(IRP* irp)
{
    // Null before the first IoCallDriver, and again once completion has passed the topmost
    // location.
    if (irp->CurrentLocation >= irp->StackCount)
        return nullptr;
    return &irp->stack[static_cast<size_t>(irp->CurrentLocation)];
}

IO_STACK_LOCATION* IoGetNextIrpStackLocation(IRP* irp)
{
    if (irp->CurrentLocation <= 0)
        KeBugCheckEx(NO_MORE_IRP_STACK_LOCATIONS, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
    return &irp->stack[static_cast<size_t>(irp->CurrentLocation - 1)];
}

void IoCopyCurrentIrpStackLocationToNext(IRP* irp)
{
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    *next = *IoGetCurrentIrpStackLocation(irp);
    // The routine in the current location belongs to the driver above; copied down, it would run
    // twice. IoSetCompletionRoutine must therefore come after this copy.
    next->CompletionRoutine = nullptr;
    next->Context = nullptr;
    next->Control = 0;
}

void IoSkipCurrentIrpStackLocation(IRP* irp)
{
    // Undoes in advance the step down in IoCallDriver, so the next driver gets this very location,
    // including the routine of the driver above. A driver that skips must not set a completion
    // routine of its own, since it would overwrite that one.
    ++irp->CurrentLocation;
}

void IoSetCompletionRoutine(IRP* irp, PIO_COMPLETION_ROUTINE routine, PVOID context, BOOLEAN onSuccess, BOOLEAN onError,
                            BOOLEAN onCancel)
{
    // The routine is kept in the lower driver's location, because completion reads it when it
    // leaves that location on the way up.
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->CompletionRoutine = routine;
    next->Context = context;
    next->Control = static_cast<UCHAR>((onSuccess ? SL_INVOKE_ON_SUCCESS : 0) | (onError ? SL_INVOKE_ON_ERROR : 0) |
                                       (onCancel ? SL_INVOKE_ON_CANCEL : 0));
}

void IoMarkIrpPending(IRP* irp)
{
    // Needs a current location, so only a driver that has received the IRP may call it, and before
    // the request can be completed elsewhere.
    IoGetCurrentIrpStackLocation(irp)->Control |= SL_PENDING_RETURNED;
}

NTSTATUS IoCallDriver(DEVICE_OBJECT* device, IRP* irp)
{
    if (KeGetCurrentIrql() > DISPATCH_LEVEL)
        KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, KeGetCurrentIrql(), reinterpret_cast<ULONG_PTR>(irp), 5, 0);
    if (irp->CurrentLocation <= 0)
        KeBugCheckEx(NO_MORE_IRP_STACK_LOCATIONS, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
    // The step down comes before the dispatch: what the caller prepared as the next location is
    // now the current one of the called driver.
    --irp->CurrentLocation;
    IO_STACK_LOCATION* location = IoGetCurrentIrpStackLocation(irp);
    location->DeviceObject = device;
    return device->DriverObject->MajorFunction[location->MajorFunction](device, irp);
}

namespace
{
// Picks the one flag that matches how the request ended. STATUS_CANCELLED without the Cancel flag
// counts as an ordinary error.
bool ShouldInvoke(const IO_STACK_LOCATION& location, const IRP& irp)
{
    // The status first: a canceller may be setting the flag while a driver completes the
    // request with success, and the flag matters only for a cancelled one.
    if (irp.IoStatus.Status == STATUS_CANCELLED && irp.Cancel)
        return (location.Control & SL_INVOKE_ON_CANCEL) != 0;
    if (NT_SUCCESS(irp.IoStatus.Status))
        return (location.Control & SL_INVOKE_ON_SUCCESS) != 0;
    return (location.Control & SL_INVOKE_ON_ERROR) != 0;
}

// The end of a request the harness built: copy the output back, report, free.
void FinishOwned(IRP* irp)
{
    KhIrpOwner* owner = irp->owner;
    if (owner->output != nullptr && owner->systemBuffer != nullptr && NT_SUCCESS(irp->IoStatus.Status))
    {
        // A driver may report more than the caller has room for: with Information 64 and an output
        // of 16 bytes, 16 are copied and 16 reported.
        const ULONG_PTR count = std::min<ULONG_PTR>(irp->IoStatus.Information, owner->outputLength);
        std::memcpy(owner->output, owner->systemBuffer, count);
        irp->IoStatus.Information = count;
    }
    if (owner->systemBuffer != nullptr)
        ExFreePool(owner->systemBuffer);
    // Read now, because IoFreeIrp below deletes the owner along with the IRP.
    KEVENT* event = owner->event;
    if (owner->ioStatus != nullptr)
        *owner->ioStatus = irp->IoStatus;
    owner->systemBuffer = nullptr;
    if (!owner->waiterFrees)
        IoFreeIrp(irp);
    // Must come last. The waiter may wake at once, read the status block and free the IRP or leave
    // the frame that holds the event, so nothing of the request may be used after this.
    if (event != nullptr)
        KeSetEvent(event, IO_NO_INCREMENT, FALSE);
}
} // namespace

void IoCompleteRequest(IRP* irp, CCHAR)
{
    // Two misuses stop the harness here: completing a request twice, and completing it with a
    // status that says it is still pending.
    if (irp->completed)
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
    if (irp->IoStatus.Status == STATUS_PENDING)
        KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(irp), 1, 0, 0);
    irp->completed = true;
    // Climbs from the location of the completing driver to the top. With two locations and the
    // lower driver completing, stack[0] is handled first and holds the upper driver's routine,
    // then stack[1] holds what the sender set.
    while (irp->CurrentLocation < irp->StackCount)
    {
        const IO_STACK_LOCATION location = irp->stack[static_cast<size_t>(irp->CurrentLocation)];
        ++irp->CurrentLocation;
        irp->PendingReturned = (location.Control & SL_PENDING_RETURNED) != 0 ? TRUE : FALSE;
        if (location.CompletionRoutine != nullptr && ShouldInvoke(location, *irp))
        {
            // CurrentLocation has already moved up, so this is the device of the driver that set
            // the routine. A routine set by the IRP's sender has no location above it and gets
            // null.
            DEVICE_OBJECT* device = irp->CurrentLocation < irp->StackCount
                                        ? irp->stack[static_cast<size_t>(irp->CurrentLocation)].DeviceObject
                                        : nullptr;
            // The routine may take the request back for more work (and complete it again later).
            irp->completed = false;
            // On this answer the IRP belongs to the routine's driver and may already be gone, so
            // it is not touched again. A later IoCompleteRequest goes on from the raised
            // CurrentLocation and does not run this routine twice.
            if (location.CompletionRoutine(device, irp, location.Context) == STATUS_MORE_PROCESSING_REQUIRED)
                return;
            irp->completed = true;
        }
        else if (irp->PendingReturned && irp->CurrentLocation < irp->StackCount)
        {
            // With no routine run, the pending mark is carried up on the driver's behalf. A
            // routine that did run sees PendingReturned and has to call IoMarkIrpPending itself.
            irp->stack[static_cast<size_t>(irp->CurrentLocation)].Control |= SL_PENDING_RETURNED;
        }
    }
    if (irp->owner != nullptr)
        FinishOwned(irp);
}

PDRIVER_CANCEL IoSetCancelRoutine(IRP* irp, PDRIVER_CANCEL routine)
{
    // The exchange is atomic, so when a canceller and a driver both clear the routine, just one of
    // them gets it back and with it the right to finish the request.
    return irp->CancelRoutine.exchange(routine);
}

void IoAcquireCancelSpinLock(KIRQL* irql)
{
    KeAcquireSpinLock(&g_cancelLock, irql);
}

void IoReleaseCancelSpinLock(KIRQL irql)
{
    KeReleaseSpinLock(&g_cancelLock, irql);
}

BOOLEAN IoCancelIrp(IRP* irp)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    // Set before the routine is taken, so a driver that sets its cancel routine too late for this
    // call can still see the flag. False means only that no routine ran; the request may still be
    // active.
    irp->Cancel = TRUE;
    const PDRIVER_CANCEL routine = IoSetCancelRoutine(irp, nullptr);
    if (routine == nullptr)
    {
        IoReleaseCancelSpinLock(irql);
        return FALSE;
    }
    // The routine returns the lock with this saved level, so it has to be stored before the call.
    irp->CancelIrql = irql;
    IO_STACK_LOCATION* location = IoGetCurrentIrpStackLocation(irp);
    routine(location != nullptr ? location->DeviceObject : nullptr, irp); // releases the cancel spin lock
    return TRUE;
}

IRP* IoBuildDeviceIoControlRequest(ULONG code, DEVICE_OBJECT* device, PVOID inputBuffer, ULONG inputLength,
                                   PVOID outputBuffer, ULONG outputLength, BOOLEAN internal, KEVENT* event,
                                   IO_STATUS_BLOCK* ioStatus)
{
    if (ControlCodeMethod(code) != METHOD_BUFFERED)
        return nullptr;
    // One location for each device from this one down, so device should be the one the request is
    // sent to.
    IRP* irp = IoAllocateIrp(device->StackSize, FALSE);
    irp->owner = new KhIrpOwner;
    irp->owner->event = event;
    irp->owner->ioStatus = ioStatus;
    irp->owner->output = outputBuffer;
    irp->owner->outputLength = outputLength;
    // One buffer serves both directions: 8 bytes in and 64 out give 64 bytes, with the input at
    // the front and the rest zero. A driver has to read its input before it writes output over it.
    const ULONG size = std::max(inputLength, outputLength);
    if (size != 0)
    {
        irp->owner->systemBuffer = ExAllocatePoolWithTag(NonPagedPool, size, kBufferTag);
        if (inputBuffer != nullptr && inputLength != 0)
            std::memcpy(irp->owner->systemBuffer, inputBuffer, inputLength);
    }
    irp->AssociatedIrp.SystemBuffer = irp->owner->systemBuffer;
    irp->UserBuffer = outputBuffer;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = internal ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = code;
    next->Parameters.DeviceIoControl.InputBufferLength = inputLength;
    next->Parameters.DeviceIoControl.OutputBufferLength = outputLength;
    return irp;
}

// Device interfaces.

NTSTATUS IoRegisterDeviceInterface(DEVICE_OBJECT* physicalDevice, const std::string& classGuid,
                                   std::u16string* symbolicLinkName)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    // Registering the same device and class again returns the first link, so a device has at most
    // one entry per class.
    for (const auto& [link, entry] : g_interfaces)
    {
        if (entry.device == physicalDevice && entry.classGuid == classGuid)
        {
            *symbolicLinkName = link;
            return STATUS_SUCCESS;
        }
    }
    const std::u16string link = u"\\??\\KhDevice#" + Widen(std::to_string(g_nextInterface++)) + u"#" + Widen(classGuid);
    // New interfaces start disabled; they are neither listed nor opened until
    // IoSetDeviceInterfaceState enables them.
    g_interfaces[link] = Interface{classGuid, physicalDevice, false, {}};
    *symbolicLinkName = link;
    return STATUS_SUCCESS;
}

NTSTATUS IoSetDeviceInterfaceState(const std::u16string& symbolicLinkName, BOOLEAN enable)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    auto found = g_interfaces.find(symbolicLinkName);
    if (found == g_interfaces.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    found->second.enabled = enable != FALSE;
    return STATUS_SUCCESS;
}

std::vector<std::u16string> IoGetDeviceInterfaces(const std::string& classGuid)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    std::vector<std::u16string> links;
    for (const auto& [link, entry] : g_interfaces)
    {
        if (entry.enabled && entry.classGuid == classGuid)
            links.push_back(link);
    }
    return links;
}

// Values can be set and read while the interface is disabled; they are lost with the entry when
// the device is deleted.
NTSTATUS KhSetDeviceInterfaceValue(const std::u16string& symbolicLinkName, const std::string& name,
                                   const std::u16string& value)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    auto found = g_interfaces.find(symbolicLinkName);
    if (found == g_interfaces.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    found->second.values[name] = value;
    return STATUS_SUCCESS;
}

NTSTATUS KhQueryDeviceInterfaceValue(const std::u16string& symbolicLinkName, const std::string& name,
                                     std::u16string* value)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    auto found = g_interfaces.find(symbolicLinkName);
    if (found == g_interfaces.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    auto entry = found->second.values.find(name);
    if (entry == found->second.values.end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    *value = entry->second;
    return STATUS_SUCCESS;
}

// Plug-and-play bring-up.

DRIVER_OBJECT* KhLoadDriver(const std::u16string& name, PDRIVER_INITIALIZE entry)
{
    auto* driver = new DRIVER_OBJECT;
    driver->name = name;
    const std::u16string registryPath = u"\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\" + name;
    if (!NT_SUCCESS(entry(driver, registryPath)))
    {
        delete driver;
        return nullptr;
    }
    return driver;
}

void KhUnloadDriver(DRIVER_OBJECT* driver)
{
    if (driver == nullptr)
        return;
    // The driver cleans up first, while its devices still exist. The loop then deletes those it
    // left, and ends because each deletion moves the head of the list on.
    if (driver->DriverUnload != nullptr)
        driver->DriverUnload(driver);
    while (driver->DeviceObject != nullptr)
        IoDeleteDevice(driver->DeviceObject);
    delete driver;
}

// Makes a physical device, lets the driver attach to it and sends the start request to the top of
// the stack. The caller's pointer is set only on success; after any failure the physical device is
// gone.
NTSTATUS KhAddAndStartDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT** physicalDevice)
{
    DEVICE_OBJECT* pdo = nullptr;
    IoCreateDevice(&RootBus(), 0, nullptr, 0, 0, FALSE, &pdo);
    pdo->Flags &= ~DO_DEVICE_INITIALIZING;
    if (driver->DriverExtension->AddDevice == nullptr)
    {
        IoDeleteDevice(pdo);
        return STATUS_NOT_SUPPORTED;
    }
    NTSTATUS status = driver->DriverExtension->AddDevice(driver, pdo);
    if (NT_SUCCESS(status))
        status = SendSimple(IoGetAttachedDevice(pdo), IRP_MJ_PNP, IRP_MN_START_DEVICE, nullptr, KernelMode);
    if (!NT_SUCCESS(status))
    {
        // Used for a failed AddDevice too: if nothing was attached, no remove request is sent and
        // only the physical device is deleted.
        KhRemoveDevice(pdo);
        return status;
    }
    *physicalDevice = pdo;
    return STATUS_SUCCESS;
}

NTSTATUS KhRemoveDevice(DEVICE_OBJECT* physicalDevice)
{
    NTSTATUS status = STATUS_SUCCESS;
    // Sent to the top, so each attached driver can take down its own device. Only the physical one
    // is deleted here, and that happens whatever status the drivers return.
    if (physicalDevice->AttachedDevice != nullptr)
        status = SendSimple(IoGetAttachedDevice(physicalDevice), IRP_MJ_PNP, IRP_MN_REMOVE_DEVICE, nullptr, KernelMode);
    // A later device made at the same address must not find this one's card.
    KhForgetDeviceResources(physicalDevice);
    IoDeleteDevice(physicalDevice);
    return status;
}

// Files.

NTSTATUS KhOpenDeviceInterface(const std::u16string& symbolicLinkName, KPROCESSOR_MODE mode, FILE_OBJECT** file)
{
    DEVICE_OBJECT* pdo = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_interfaceLock);
        auto found = g_interfaces.find(symbolicLinkName);
        if (found == g_interfaces.end() || !found->second.enabled)
            return STATUS_OBJECT_NAME_NOT_FOUND;
        pdo = found->second.device;
    }
    // Requests enter at the top of the stack. The file keeps this device for its whole life, so a
    // device attached later does not see requests on files already open.
    DEVICE_OBJECT* top = IoGetAttachedDevice(pdo);
    auto* opened = new FILE_OBJECT;
    opened->DeviceObject = top;
    const NTSTATUS status = SendSimple(top, IRP_MJ_CREATE, 0, opened, mode);
    if (!NT_SUCCESS(status))
    {
        // A refused create leaves no file behind: the caller's pointer stays as it was, and no
        // cleanup or close follows.
        delete opened;
        return status;
    }
    *file = opened;
    return STATUS_SUCCESS;
}

NTSTATUS KhOpenDeviceName(const std::u16string& name, KPROCESSOR_MODE mode, FILE_OBJECT** file)
{
    DEVICE_OBJECT* device = KhFindNamedDevice(name);
    if (device == nullptr)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    DEVICE_OBJECT* top = IoGetAttachedDevice(device);
    auto* opened = new FILE_OBJECT;
    opened->DeviceObject = top;
    const NTSTATUS status = SendSimple(top, IRP_MJ_CREATE, 0, opened, mode);
    if (!NT_SUCCESS(status))
    {
        delete opened;
        return status;
    }
    *file = opened;
    return STATUS_SUCCESS;
}

NTSTATUS IoRegisterShutdownNotification(DEVICE_OBJECT* device)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    // Registering twice keeps a single entry, so a device gets one shutdown request.
    if (std::find(g_shutdownDevices.begin(), g_shutdownDevices.end(), device) == g_shutdownDevices.end())
        g_shutdownDevices.push_back(device);
    return STATUS_SUCCESS;
}

void IoUnregisterShutdownNotification(DEVICE_OBJECT* device)
{
    std::lock_guard<std::mutex> hold(g_interfaceLock);
    std::erase(g_shutdownDevices, device);
}

void KhShutdownSystem()
{
    std::vector<DEVICE_OBJECT*> devices;
    {
        std::lock_guard<std::mutex> hold(g_interfaceLock);
        // Works on a copy, so that a driver may unregister while it handles the request. The order
        // is reversed: the device registered last is told first.
        devices.assign(g_shutdownDevices.rbegin(), g_shutdownDevices.rend());
    }
    for (DEVICE_OBJECT* device : devices)
        SendSimple(device, IRP_MJ_SHUTDOWN, 0, nullptr, KernelMode);
}

NTSTATUS KhCloseFile(FILE_OBJECT* file)
{
    if (file == nullptr)
        return STATUS_INVALID_HANDLE;
    // Cleanup goes before close, and its status is dropped. The file object is deleted even if
    // close fails, so the pointer is invalid after this call either way.
    SendSimple(file->DeviceObject, IRP_MJ_CLEANUP, 0, file, UserMode);
    const NTSTATUS status = SendSimple(file->DeviceObject, IRP_MJ_CLOSE, 0, file, UserMode);
    delete file;
    return status;
}

// The checked user-mode path.

NTSTATUS KhDeviceIoControl(FILE_OBJECT* file, ULONG code, const void* input, ULONG inputLength, void* output,
                           ULONG outputLength, ULONG* returned, KhOverlapped* overlapped)
{
    if (returned != nullptr)
        *returned = 0;
    if (file == nullptr)
        return STATUS_INVALID_HANDLE;
    // Only buffered transfers: a driver never sees an address that a user program gave.
    if (ControlCodeMethod(code) != METHOD_BUFFERED)
        return STATUS_INVALID_PARAMETER;
    if ((inputLength != 0 && input == nullptr) || (outputLength != 0 && output == nullptr))
        return STATUS_INVALID_PARAMETER;
    KhOverlapped local;
    KhOverlapped* record = overlapped != nullptr ? overlapped : &local;
    // The record is set up anew, so it may be used again, but only after its previous request has
    // been waited for or cancelled.
    KeInitializeEvent(&record->done, NotificationEvent, FALSE);
    record->status = IO_STATUS_BLOCK{};
    record->output = output;
    record->outputLength = outputLength;
    IRP* irp = IoBuildDeviceIoControlRequest(code, file->DeviceObject, const_cast<void*>(input), inputLength, output,
                                             outputLength, FALSE, &record->done, &record->status);
    irp->RequestorMode = UserMode;
    // Completion must not free this IRP, since KhCancelOverlapped may still reach for it;
    // KhWaitOverlapped does it instead.
    irp->owner->waiterFrees = true;
    IoGetNextIrpStackLocation(irp)->FileObject = file;
    record->irp = irp;
    record->active = true;
    const NTSTATUS status = IoCallDriver(file->DeviceObject, irp);
    // From here the record and the output buffer must stay valid until the wait or cancel. In all
    // other cases the wait below finishes the request. An overlapped one that ended at once is
    // then inactive too, and waiting for it again gives STATUS_INVALID_PARAMETER.
    if (status == STATUS_PENDING && overlapped != nullptr)
        return STATUS_PENDING;
    return KhWaitOverlapped(record, nullptr, returned);
}

NTSTATUS KhWaitOverlapped(KhOverlapped* overlapped, const LARGE_INTEGER* timeout, ULONG* returned)
{
    if (!overlapped->active)
        return STATUS_INVALID_PARAMETER;
    // A timeout leaves the request active with its IRP, so the caller can wait again or cancel. A
    // null timeout waits without limit.
    if (KeWaitForSingleObject(&overlapped->done, UserRequest, UserMode, FALSE, timeout) == STATUS_TIMEOUT)
        return STATUS_TIMEOUT;
    overlapped->active = false;
    IoFreeIrp(overlapped->irp);
    overlapped->irp = nullptr;
    if (returned != nullptr)
        *returned = static_cast<ULONG>(overlapped->status.Information);
    return overlapped->status.Status;
}

void KhCancelOverlapped(KhOverlapped* overlapped)
{
    if (!overlapped->active)
        return;
    // The IRP stays allocated until the wait below, so cancelling a request that has just
    // completed finds no cancel routine and does nothing.
    IoCancelIrp(overlapped->irp);
    // Waits without limit even if no cancel routine ran, so the driver has to complete the request
    // in the end. Afterwards the outcome is in the record's status, and the record and buffer may
    // go.
    KhWaitOverlapped(overlapped, nullptr, nullptr);
}
