// The PCI bus card's link-layer driver frame: entry, device table, plug and play, dispatch
// and device controls, cancel, interrupt service routine and DPC, driver threads,
// diagnostics and the event-log report.
#include <pcicardk/Qnl2Frame.h>

#include <l2shell/L2Os.h>

#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>

#include <cstring>
#include <thread>

namespace pcicardk
{
using namespace l2;

namespace
{
constexpr char kMain[] = "**MAI6";
DRIVER_OBJECT* g_driver = nullptr;
// Read at entry from the Parameters key. 0 silences the event log entirely, 1 is the value used
// when there is none, and higher values let events of higher levels through.
ULONG g_eventLogLevel = 1;
// Lets one bus fault through to the event log and holds back the following ones until Qnl2_Open
// clears it.
std::atomic<bool> g_busFaultReported{false};
// The state is 0 for an empty entry, 1 for a built device, 2 while the device is open and has a
// context, and 3 for an adapter that is listed in the registry but has no device.
DevFather dev_father[kAdapters]; // the device table, one entry per adapter index
// Set at entry for the driver as a whole, because add-device has to know the kind of card before
// there is a Pldi to ask.
bool g_cardBus = false;

Pldi* PldiOf(DEVICE_OBJECT* device)
{
    return static_cast<Pldi*>(device->DeviceExtension);
}

// The requests inside the driver: counted in on entry, out when the driver is done with them.
void CountIn(Pldi* pldi)
{
    // The device itself holds an initial count of 1, so 2 means that the first user has come in
    // and the device is no longer idle.
    if (++pldi->outstanding == 2)
        KeClearEvent(&pldi->idleEvent);
}

void CountOut(Pldi* pldi)
{
    // The result of the one atomic decrement is kept and tested; reading the counter again could
    // show a value that another thread has changed in between. 0 is reached when a removal has
    // given back the initial count.
    const LONG left = --pldi->outstanding;
    if (left == 1)
        KeSetEvent(&pldi->idleEvent, IO_NO_INCREMENT, FALSE);
    if (left == 0)
        KeSetEvent(&pldi->removableEvent, IO_NO_INCREMENT, FALSE);
}

// A semaphore and not a mutex: a system power request takes it in the dispatch routine and it is
// released from the power callback, possibly on another thread, which a mutex with an owner would
// not allow.
void TakePnp(Pldi* pldi)
{
    KeWaitForSingleObject(&pldi->pnpSemaphore, Executive, KernelMode, FALSE, nullptr);
}
void ReleasePnp(Pldi* pldi)
{
    KeReleaseSemaphore(&pldi->pnpSemaphore, 0, 1, FALSE);
}

// The status is returned from the argument, since the request may no longer exist after its
// completion. Callers can therefore end with this call.
NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

std::u16string NameOfUnit(ULONG index, bool cardBus)
{
    // The last digit of index + 1: index 0 becomes pcicard#1, and index 9 would become pcicard#0.
    static constexpr char kDigits[] = "1234567890";
    std::u16string name = cardBus ? u"cbcard#" : u"pcicard#";
    name.push_back(static_cast<char16_t>(kDigits[index % 10]));
    return name;
}

// Starts the semaphore at 0, which also discards wake-ups left from an earlier open. The null
// thread marks the block as having nothing to stop.
void InitThreadBlock(ThreadBlock* block)
{
    KeInitializeSemaphore(&block->semaphore, 0, kWorkerLimit);
    KeInitializeSpinLock(&block->lock);
    block->counter = 0;
    block->thread = nullptr;
}

// A failed start leaves the thread at null, so StopThread can be run over the blocks of a start
// that got only part of the way.
NTSTATUS StartThread(ThreadBlock* block, PKSTART_ROUTINE routine, PVOID argument)
{
    HANDLE_THREAD thread = nullptr;
    const NTSTATUS status = PsCreateSystemThread(&thread, routine, argument);
    if (NT_SUCCESS(status))
        block->thread = thread;
    return status;
}

// Wakes the worker through its semaphore and waits without a limit for it to end. The open count
// must be 0 before this, or the worker would go back to waiting for work; and a worker must not
// call it for itself.
void StopThread(ThreadBlock* block)
{
    if (block->thread == nullptr)
        return;
    KeReleaseSemaphore(&block->semaphore, 0, 1, FALSE);
    KhWaitForThread(block->thread, nullptr);
    KhCloseThread(block->thread);
    block->thread = nullptr;
}

// Maps the card's memory ranges by their size: the 256 KB dual-port memory, the 128-byte
// bridge window, the 64-byte control block and the one-byte hardware control register.
NTSTATUS Qnl2_MapResources(Pldi* pldi)
{
    const KhCardResources* resources = KhDeviceResources(pldi->physicalDevice);
    // Without a resource list there is nothing to map, and the start fails before any pointer is
    // set.
    if (resources == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (const KhMemoryResource& range : resources->memory)
    {
        auto* mapped = static_cast<BYTE*>(MmMapIoSpace(range.physical, range.length, 0));
        switch (range.length)
        {
        case 0x40000:
            pldi->memory = mapped;
            pldi->memoryPhysical = range.physical;
            if (pldi->cardBus && mapped != nullptr)
            {
                // The CardBus card has one window: control block and register block lie in it.
                pldi->control = mapped + 0x3F400;
                pldi->registers = mapped + 0x3FF00;
            }
            break;
        case 128:
            pldi->bridge = mapped;
            pldi->bridgePhysical = range.physical;
            break;
        case 64:
            pldi->control = mapped;
            break;
        case 1:
            pldi->hwControl = mapped;
            break;
        default:
            break;
        }
    }
    pldi->hasInterrupt = resources->hasInterrupt;
    pldi->interruptLevel = resources->interruptLevel;
    pldi->interruptVector = resources->interruptVector;
    pldi->affinity = resources->affinity;
    pldi->interruptMode = resources->mode;
    // The memory and the control block are needed for either card, the bridge window for the PCI
    // card alone. The hardware control register may be absent.
    if (pldi->memory == nullptr || pldi->control == nullptr || (!pldi->cardBus && pldi->bridge == nullptr))
        return STATUS_INSUFFICIENT_RESOURCES;
    return STATUS_SUCCESS;
}

// Clears the pointers into the card, which later code tests before it touches the hardware. The
// physical addresses stay for the diagnosis.
void Qnl2_UnmapResources(Pldi* pldi)
{
    pldi->memory = nullptr;
    pldi->bridge = nullptr;
    pldi->control = nullptr;
    pldi->hwControl = nullptr;
    pldi->registers = nullptr;
}

NTSTATUS Qnl2_RegisterOneIf(DEVICE_OBJECT* physicalDevice, const char* interfaceClass, const std::u16string& unit,
                            std::u16string* link)
{
    const NTSTATUS status = IoRegisterDeviceInterface(physicalDevice, interfaceClass, link);
    if (!NT_SUCCESS(status))
    {
        // An empty link is how Qnl2_SetIf recognises an interface that it has to pass over.
        link->clear();
        return status;
    }
    KhSetDeviceInterfaceValue(*link, "Unit", unit);
    return STATUS_SUCCESS;
}

void Qnl2_FreeIfNames(Pldi* pldi)
{
    for (std::u16string& link : pldi->links)
        link.clear();
}

// The interfaces STANDARD_Sulvic, STANDARD_DP, STANDARD_Tarvic and DIAGNOSE, in this order.
NTSTATUS Qnl2_RegisterIf(Pldi* pldi)
{
    const char* classes[] = {kClassSulvic, kClassDp, kClassTarvic, kClassDiagnose};
    const std::u16string unit = pldi->deviceName;
    for (int i = 0; i < 4; ++i)
    {
        const NTSTATUS status = Qnl2_RegisterOneIf(pldi->physicalDevice, classes[i], unit, &pldi->links[i]);
        if (!NT_SUCCESS(status))
        {
            // One failed registration drops the names of the earlier ones too, so the device does
            // not go on with part of its interfaces.
            Qnl2_FreeIfNames(pldi);
            return status;
        }
    }
    return STATUS_SUCCESS;
}

// Goes through the four links even after a failure, so that one that cannot be switched does not
// keep the others from it. The first failure is the one returned.
NTSTATUS Qnl2_SetIf(Pldi* pldi, BOOLEAN enable)
{
    NTSTATUS result = STATUS_SUCCESS;
    for (int i = 0; i < 4; ++i)
    {
        if (pldi->links[i].empty())
            continue;
        const NTSTATUS status = IoSetDeviceInterfaceState(pldi->links[i], enable);
        if (!NT_SUCCESS(status) && NT_SUCCESS(result))
            result = status;
    }
    return result;
}

// Hands the request to the lower driver, which owns it from then on; without a lower device it is
// completed here with success. Either way the caller must not touch it afterwards.
NTSTATUS PassDown(Pldi* pldi, IRP* irp)
{
    if (pldi->lowerDevice == nullptr)
        return Complete(irp, STATUS_SUCCESS, 0);
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(pldi->lowerDevice, irp);
}

// Undoes Qnl2_BuildDevice and the attachment. Index and device object are copied first because the
// Pldi lives inside the device's extension: its destructor is called by hand, as it was built with
// placement new, and IoDeleteDevice then frees the memory. The table entry is emptied before that,
// so it does not go on pointing at the freed extension. A device that was not attached yet skips
// the detach.
void Qnl2_DeleteDevice(Pldi* pldi)
{
    const ULONG index = pldi->adapterIndex;
    DEVICE_OBJECT* device = pldi->deviceObject;
    if (device != nullptr)
        IoUnregisterShutdownNotification(device);
    if (pldi->lowerDevice != nullptr)
        IoDetachDevice(pldi->lowerDevice);
    KhForgetDeviceResources(pldi->physicalDevice);
    pldi->~Pldi();
    if (index < kAdapters)
        dev_father[index] = DevFather{0, static_cast<USHORT>(index), nullptr, nullptr};
    if (device != nullptr)
        IoDeleteDevice(device);
}

// --- Create, close, shutdown ---------------------------------------------------------------

NTSTATUS Create(Pldi* pldi, IO_STACK_LOCATION* stack)
{
    // Create, close, shutdown, removal and the power transitions take this semaphore in turn, so
    // the open count and the context change together from another thread's point of view.
    KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
    NTSTATUS status = STATUS_SUCCESS;
    // Later creates share the context of the first; they need neither new threads nor a new
    // device.
    if (pldi->openCount != 0)
        ++pldi->openCount; // the first create's count is set by the thread start
    else
    {
        status = new_device(pldi);
        if (stack->FileObject != nullptr)
            stack->FileObject->FsContext2 = nullptr;
        if (NT_SUCCESS(status))
        {
            status = DpcThreadStart(pldi);
            if (!NT_SUCCESS(status))
            {
                // The stop ends those threads that did start and sets the open count back to 0.
                // The next create therefore begins from the start instead of counting itself onto
                // a context that has been released.
                DpcThreadStop(pldi);
                dispose_device(pldi);
            }
        }
        if (NT_SUCCESS(status))
        {
            // The device table shows the device as open only now, when the context and its threads
            // exist.
            dev_father[pldi->adapterIndex].state = 2;
            dev_father[pldi->adapterIndex].context = pldi->context;
        }
    }
    KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
    return status;
}

// The power-up thread of the last power-down: its handle is closed once it has ended. (It
// holds the create/close semaphore while it is parked, so a close only ever finds it ended or
// about to end: it has released that semaphore and is leaving. Such a thread is given a few
// turns of the processor to end, so that its handle is not left behind.)
void ReapPowerUpThread(Pldi* pldi)
{
    if (pldi->powerUpThread == nullptr)
        return;
    // A zero timeout: each turn looks whether the thread has ended and does not wait for it.
    LARGE_INTEGER now{};
    bool ended = false;
    for (int turn = 0; turn < 1000 && !ended; ++turn)
    {
        ended = KhWaitForThread(pldi->powerUpThread, &now) == STATUS_SUCCESS;
        if (!ended)
            std::this_thread::yield();
    }
    // A thread that is still running keeps its handle here, so a later call can try again.
    if (!ended)
        return;
    KhCloseThread(pldi->powerUpThread);
    pldi->powerUpThread = nullptr;
}

// The last close, or a removal while users still hold the device: every channel is
// closed, the card powered down, the threads stopped and the context released.
void ReleaseContext(Pldi* pldi)
{
    L2Device* device = pldi->context;
    // Starts at channel 1. Without a context the loop is skipped, and so is the power-down below.
    for (int i = 1; i < kChannels && device != nullptr; ++i)
    {
        if (!device->channels[i].open)
            continue;
        blocking(device, 2);
        // The handle is built as in Qnl2_Close, by adding 0x380000 to the channel's number:
        // channel 3 gives 0x380003.
        drv_close(device, device->channels[i].id | 0x380000u);
        unblocking(device, 2);
    }
    // A card that is not online has nothing to power down.
    if (device != nullptr && device->l2_online_status != 0)
    {
        blocking(device, 2);
        hw_power_down(device);
        device->l2_online_status = 0;
        unblocking(device, 2);
    }
    ReapPowerUpThread(pldi);
    // The timer blocks and the threads work with the context, so they must have ended before
    // dispose_device releases it.
    DpcThreadStop(pldi);
    if (device != nullptr)
        device->cbBusy = -1;
    dispose_device(pldi);
    dev_father[pldi->adapterIndex].state = 1;
    dev_father[pldi->adapterIndex].context = nullptr;
}

// The system shuts down: an open card is powered down and the link layer marked as shut down;
// the adapter's entry is marked so that the next start checks the card's position again.
NTSTATUS Shutdown(Pldi* pldi)
{
    KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
    L2Device* device = pldi->context;
    // The context stays in place: this is not a close, and users that still hold the device close
    // it in the usual way.
    if (pldi->openCount > 0 && device != nullptr)
    {
        blocking(device, 2);
        hw_power_down(device);
        device->l2_online_status = 7;
        unblocking(device, 2);
    }
    if (pldi->cardBus)
        Qnl2_CardBusSetAdapState(2);
    else
        Qnl2_SetAdapState(pldi->adapterIndex, 2);
    KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
    return STATUS_SUCCESS;
}

NTSTATUS Close(Pldi* pldi)
{
    KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
    // The subtraction returns the count from before, so 1 marks the last close. A close that finds
    // 0, because a removal has already released the context, changes nothing.
    if (pldi->openCount > 0 && pldi->openCount.fetch_sub(1) == 1)
        ReleaseContext(pldi);
    KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
    return STATUS_SUCCESS;
}

// --- Device controls -----------------------------------------------------------------------

bool ReadName(ULONG address, std::u16string* name)
{
    name->clear();
    // Reads two bytes at a time, low byte first, up to a zero. Each unit is looked up in the arena
    // before it is read, so a name without an end stops at the edge of the arena. A name may have
    // 255 characters; with 256 the length test fails before the terminator is reached.
    for (ULONG at = address;; at += 2)
    {
        const auto* unit = static_cast<const BYTE*>(LowMemoryArena::Pointer(at, 2));
        if (unit == nullptr || name->size() > 255)
            return false;
        const char16_t c = static_cast<char16_t>(unit[0] | unit[1] << 8);
        if (c == 0)
            return true;
        name->push_back(c);
    }
}

bool AddressCarrying(ULONG code)
{
    // The buffers of these codes hold addresses that the driver reads or writes through.
    // DeviceControl therefore accepts them from kernel-mode callers alone.
    return code == IOCTL_L2_OPEN || code == IOCTL_L2_OPEN_ASYNC || code == IOCTL_L2_ALLOC_BUFFER ||
           code == IOCTL_L2_ALLOC_APB || code == IOCTL_L2_REQUEST || code == IOCTL_SET_MCD_POINTER;
}

// Codes that expose card memory or write card registers.
bool NeedsAdministrator(ULONG code, const BYTE* buffer, ULONG length)
{
    if (code == IOCTL_HW_LED_CONTROL || code == IOCTL_HW_GET_FLASH_POINTER || code == IOCTL_SET_MCD_POINTER)
        return true;
    // The selector is read when it is there in full. A shorter diagnosis needs no rights here and
    // is turned down by Qnl2_Diagnose for its length.
    if (code == IOCTL_L2_DIAGNOSE && length >= 4)
    {
        const ULONG selector = Get32(buffer, 0);
        return selector == 2 || selector == 7;
    }
    return false;
}

} // namespace

NTSTATUS Qnl2_Diagnose(DEVICE_OBJECT* object, IRP* irp, IO_STACK_LOCATION* stack, ULONG_PTR* information)
{
    Pldi* pldi = PldiOf(object);
    // Input and output share this one buffer, so the selector is taken out before an answer is
    // written over it.
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG inLength = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG outLength = stack->Parameters.DeviceIoControl.OutputBufferLength;
    *information = 0;
    if (inLength < 4)
        return STATUS_INVALID_BUFFER_SIZE;
    const ULONG selector = Get32(buffer, 0);
    switch (selector)
    {
    case 1:
    {
        if (outLength < 128)
            return STATUS_INVALID_BUFFER_SIZE;
        // Selector, result 0, then ten entries of value, length and kind (1 present, 2 empty).
        std::memset(buffer, 0, 128);
        Put32(buffer, 0, 1);
        // Entry i starts at 8 + 12 * i and has its kind 8 bytes further on. Entry 8, the
        // interrupt, thus lies at 104 to 115, and the tenth entry ends at 128, the length asked
        // for above. They start out as empty and the lambda below marks the present ones.
        for (ULONG i = 0; i < 10; ++i)
            Put32(buffer, 8 + 12 * i + 8, 2);
        auto entry = [buffer](ULONG i, ULONG value, ULONG length)
        {
            Put32(buffer, 8 + 12 * i, value);
            Put32(buffer, 8 + 12 * i + 4, length);
            Put32(buffer, 8 + 12 * i + 8, 1);
        };
        // 0: the register window (the CardBus card has none); 1: the card's memory window (for
        // the CardBus card the part saved across power-down); 2: the flash window, which
        // neither card has here; 8: the interrupt.
        if (!pldi->cardBus)
            entry(0, static_cast<ULONG>(pldi->bridgePhysical), 128);
        entry(1, static_cast<ULONG>(pldi->memoryPhysical), pldi->cardBus ? 0x3F000 : 0x40000);
        entry(8, pldi->interruptLevel, pldi->interruptVector);
        *information = 128;
        return STATUS_SUCCESS;
    }
    case 2:
    {
        if (outLength < 12)
            return STATUS_INVALID_BUFFER_SIZE;
        // The version is read from the card once, while the stored one is still negative; an
        // earlier open may have filled it in already. Without a mapped control block it stays
        // negative and is reported so.
        if (pldi->hwVersion < 0 && pldi->control != nullptr)
        {
            // The register at 58 holds 0x40 for the duration of the read and is set back to 0
            // afterwards.
            WRITE_REGISTER_UCHAR(pldi->control + 58, 0x40);
            const ULONG version = READ_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(pldi->control + 8));
            WRITE_REGISTER_UCHAR(pldi->control + 58, 0);
            // Bits 24 to 27 of the word: 0x03000000 gives version 3.
            pldi->hwVersion = static_cast<LONG>((version >> 24) & 0x0F);
        }
        std::memset(buffer, 0, 12);
        Put32(buffer, 0, 2);
        Put32(buffer, 8, static_cast<ULONG>(pldi->hwVersion));
        *information = 12;
        return STATUS_SUCCESS;
    }
    case 7:
        // The CardBus card has no flash; the PCI card has no flash window here: result -1, nothing more.
        if (pldi->cardBus)
            return STATUS_INVALID_PARAMETER;
        if (outLength < 22)
            return STATUS_INVALID_BUFFER_SIZE;
        Put32(buffer, 4, 0xFFFFFFFFu);
        return STATUS_SUCCESS;
    default:
        return STATUS_INVALID_PARAMETER;
    }
}

namespace
{
// The buffer sizes that go with a control code. DeviceControl demands exactly the input length, so
// the handlers can read their fields at fixed offsets without checking the length again.
struct CodeShape
{
    ULONG code;
    ULONG input;
    ULONG output;
};
constexpr CodeShape kShapes[] = {
    {IOCTL_L2_OPEN, 8, 8},           {IOCTL_L2_CLOSE, 8, 8},
    {IOCTL_L2_ALLOC_BUFFER, 16, 16}, {IOCTL_L2_FREE_BUFFER, 12, 12},
    {IOCTL_L2_ALLOC_APB, 12, 12},    {IOCTL_L2_FREE_APB, 12, 12},
    {IOCTL_L2_REQUEST, 16, 16},      {IOCTL_L2_OPEN_ASYNC, 8, 8},
    {IOCTL_HW_LED_CONTROL, 8, 8},    {IOCTL_HW_GET_FLASH_POINTER, 8, 8},
    {IOCTL_SET_MCD_POINTER, 20, 20},
};

// Checks a request in a fixed order: is the code known to this card, has it the right length, may
// the caller use it, and is the device open. The handlers behind the switch rely on this: they
// take the context and the buffer fields as given. Failures of the link layer itself come back in
// the buffer's result field with a successful status.
NTSTATUS DeviceControl(DEVICE_OBJECT* object, Pldi* pldi, IRP* irp, IO_STACK_LOCATION* stack)
{
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    const ULONG inLength = stack->Parameters.DeviceIoControl.InputBufferLength;
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    // The hardware codes from the LED control to the memory-card pointer are answered on the
    // CardBus card as if they did not exist.
    const bool cardBusOnly = g_cardBus && code >= IOCTL_HW_LED_CONTROL && code <= IOCTL_SET_MCD_POINTER;
    const CodeShape* shape = nullptr;
    for (const CodeShape& s : kShapes)
    {
        if (s.code == code)
            shape = &s;
    }
    // The diagnosis has no fixed size and checks its own lengths for each selector. Freeing the
    // flash pointer has none either, and is refused below.
    if (cardBusOnly || (shape == nullptr && code != IOCTL_L2_DIAGNOSE && code != IOCTL_HW_FREE_FLASH_POINTER))
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    if (shape != nullptr && inLength != shape->input)
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    if (AddressCarrying(code) && irp->RequestorMode != KernelMode)
        return Complete(irp, STATUS_ACCESS_DENIED, 0);
    if (NeedsAdministrator(code, buffer, inLength) && !KhCallerIsAdministrator(irp->RequestorMode))
        return Complete(irp, STATUS_ACCESS_DENIED, 0);
    // Null until the first create has succeeded, and again after the last close.
    L2Device* device = pldi->context;
    if (device == nullptr)
        return Complete(irp, STATUS_DEVICE_NOT_READY, 0);
    switch (code)
    {
    case IOCTL_L2_OPEN:
    case IOCTL_L2_OPEN_ASYNC:
        Qnl2_Open(pldi, buffer, code == IOCTL_L2_OPEN_ASYNC);
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_CLOSE:
        Qnl2_Close(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_ALLOC_BUFFER:
        Qnl2_Alloc(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 16);
    case IOCTL_L2_ALLOC_APB:
        Qnl2_AllocApb(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_FREE_BUFFER:
        Qnl2_Free(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_FREE_APB:
        Qnl2_FreeApb(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_REQUEST:
    {
        // Set before the request is handed over: if it stays pending it is completed elsewhere,
        // and this routine no longer gets to fill it in.
        irp->IoStatus.Information = 16;
        blocking(device, 0);
        const LONG result = drv_request(device, Get32(buffer, 0), Get32(buffer, 4), irp);
        // Any other result than L2_NOT_DIR_CON is final: it goes to offset 12 and the request ends
        // here. L2_NOT_DIR_CON means that the link layer keeps the request and answers it later.
        if (result != L2_NOT_DIR_CON)
        {
            Put32(buffer, 12, static_cast<ULONG>(result));
            kick_callback_thread(pldi);
            unblocking(device, 0);
            return Complete(irp, STATUS_SUCCESS, 16);
        }
        KIRQL irql;
        // The request becomes cancellable and pending in one step under the cancel lock, and still
        // ahead of the unblocking below. After that call another thread may complete it, so it is
        // not touched again.
        IoAcquireCancelSpinLock(&irql);
        IoSetCancelRoutine(irp, Qnl2_CancelIrp);
        IoMarkIrpPending(irp);
        IoReleaseCancelSpinLock(irql);
        // The callback thread is woken when the queue state asks for it; the request just accepted
        // is not itself a reason.
        if (callback_queue_state(device) == 1)
            kick_callback_thread(pldi);
        unblocking(device, 0);
        return STATUS_PENDING;
    }
    case IOCTL_L2_DIAGNOSE:
    {
        ULONG_PTR information = 0;
        blocking(device, 0);
        const NTSTATUS status = Qnl2_Diagnose(object, irp, stack, &information);
        unblocking(device, 0);
        return Complete(irp, status, information);
    }
    case IOCTL_HW_LED_CONTROL:
        Qnl2_LEDControl(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_HW_GET_FLASH_POINTER:
        Qnl2_GetFlashPointer(pldi, buffer);
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_HW_FREE_FLASH_POINTER:
        // No flash window, so no file object holds a mapping of it.
        return Complete(irp, STATUS_UNSUCCESSFUL, 0);
    case IOCTL_SET_MCD_POINTER:
    {
        const NTSTATUS status = Qnl2_MemCardRessources(pldi, buffer);
        // The 20 bytes go back to the caller when the command was accepted, otherwise nothing
        // does.
        return Complete(irp, status, NT_SUCCESS(status) ? 20 : 0);
    }
    default:
        (void)object;
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}
} // namespace

// --- Device-control handlers ----------------------------------------------------------------

void Qnl2_Open(Pldi* pldi, BYTE* buffer, bool async)
{
    L2Device* device = pldi->context;
    // A new open allows the next bus fault into the event log again.
    g_busFaultReported = false;
    std::u16string name;
    // Stays the result when the name cannot be read, in which case the link layer is not called at
    // all.
    ULONG result = L2_ERR_CONFIG;
    blocking(device, 0);
    if (ReadName(Get32(buffer, 0), &name))
    {
        // Asked before drv_open, which may change the online status. The start event is cleared
        // ahead of the open for the same reason: cleared afterwards, it could wipe out a signal
        // that the open is waiting for.
        const bool cleared = device->l2_online_status == 0;
        if (cleared)
            KeClearEvent(&pldi->startEvent);
        result = drv_open(device, name, async ? 0 : 1);
        // A result that is negative as a signed number is an error. After a good open of a card
        // that was offline, the version is kept for the diagnosis, which then need not read the
        // card.
        if (cleared && static_cast<LONG>(result) >= 0)
            pldi->hwVersion = device->hardwareVersion;
    }
    unblocking(device, 0);
    Put32(buffer, 4, result);
}

void Qnl2_Close(Pldi* pldi, BYTE* buffer)
{
    L2Device* device = pldi->context;
    blocking(device, 0);
    // The caller passes 16 bits of the handle and the upper part is added here: 0x0002 becomes
    // 0x380002.
    const ULONG result = drv_close(device, Get16(buffer, 0) | 0x380000u);
    unblocking(device, 0);
    Put32(buffer, 4, result);
}

namespace
{
// Both allocations: the block's address goes into the caller's pointer variable.
ULONG AllocInto(Pldi* pldi, BYTE* buffer, USHORT length, bool apb)
{
    L2Device* device = pldi->context;
    const ULONG handle = Get16(buffer, 0) | 0x380000u;
    // The variable is checked before anything is allocated; a block whose address could not be
    // handed over would be lost to the caller.
    BYTE* variable = static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(buffer, 4), 4));
    if (variable == nullptr)
        return L2_ERR_BAD_APB;
    // Starts at 0, so a variable that is written after a failure does not receive a stray value.
    ULONG address = 0;
    blocking(device, 0);
    const ULONG result = alloc_host_block(device, handle, length, &address);
    unblocking(device, 0);
    // An APB variable is left as it was for a handle that names no channel.
    if (result != L2_ERR_BAD_HANDLE || !apb)
        Put32(variable, 0, address);
    return result;
}

ULONG FreeBlock(Pldi* pldi, const BYTE* buffer)
{
    L2Device* device = pldi->context;
    blocking(device, 0);
    const ULONG result = free_host_block(device, Get16(buffer, 0) | 0x380000u, Get32(buffer, 4));
    unblocking(device, 0);
    return result;
}
} // namespace

void Qnl2_Alloc(Pldi* pldi, BYTE* buffer)
{
    // The length sits at offset 8 and the result at 12. An APB has a fixed size and needs no
    // length field, so its result moves up to 8; this is why the two codes have 16 and 12 bytes.
    Put32(buffer, 12, AllocInto(pldi, buffer, Get16(buffer, 8), false));
}
void Qnl2_AllocApb(Pldi* pldi, BYTE* buffer)
{
    Put32(buffer, 8, AllocInto(pldi, buffer, static_cast<USHORT>(APB_SIZE), true));
}
void Qnl2_Free(Pldi* pldi, BYTE* buffer)
{
    Put32(buffer, 8, FreeBlock(pldi, buffer));
}
void Qnl2_FreeApb(Pldi* pldi, BYTE* buffer)
{
    Put32(buffer, 8, FreeBlock(pldi, buffer));
}

void Qnl2_LEDControl(Pldi* pldi, BYTE* buffer)
{
    // This card has no LED register (it has no flash window).
    L2Device* device = pldi->context;
    blocking(device, 0);
    const ULONG result = led_register_write(nullptr, false, Get16(buffer, 0));
    unblocking(device, 0);
    Put32(buffer, 4, result);
}

void Qnl2_GetFlashPointer(Pldi*, BYTE* buffer)
{
    // No flash window to map: the address stays as it was.
    Put32(buffer, 4, L2_ERR_CARD);
}

NTSTATUS Qnl2_MemCardRessources(Pldi* pldi, BYTE* buffer)
{
    // 0 claims the range, 1 gives it back, and anything above is refused with a status before the
    // result field is written.
    const ULONG command = Get32(buffer, 0);
    if (command > 1)
        return STATUS_INVALID_PARAMETER;
    // This card has no memory-card port range: a claim is refused, a give-back changes nothing.
    L2Device* device = pldi->context;
    blocking(device, 0);
    Put32(buffer, 16, command == 0 ? L2_ERR_CARD : 0);
    unblocking(device, 0);
    return STATUS_SUCCESS;
}

// --- Bus events in the event log ----------------------------------------------------------

void log_bus_event(L2Device* device, ULONG eventCode)
{
    // A snapshot taken at the time of the event: its code, the error status, the online status and
    // the soft entry, followed by two zeros. These are the six words the log entry carries as dump
    // data.
    const ULONG dump[6] = {eventCode, device->l2_error_status, device->l2_online_status, device->config.soft_entry, 0,
                           0};
    DEVICE_OBJECT* source = device->pldi->deviceObject;
    switch (eventCode)
    {
    case 3:
    case 34:
        // A bus fault is reported once between two opens.
        if (!g_busFaultReported.exchange(true))
            Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080328u), 14, source, nullptr, dump, 6, nullptr, 0);
        break;
    case 35:
        Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080326u), 14, source, nullptr, dump, 6, nullptr, 0);
        break;
    case 36:
        Qnl2_LogEvent(-1, static_cast<NTSTATUS>(0xC0080327u), 14, source, nullptr, dump, 6, nullptr, 0);
        break;
    default:
        // Level 3 instead of -1: this entry appears when EventLogLevel is at least 3, while the
        // ones above need any level other than 0.
        Qnl2_LogEvent(3, static_cast<NTSTATUS>(0x40080329u), 14, source, nullptr, dump, 6, nullptr, 0);
        break;
    }
}

// --- Entry and device table ----------------------------------------------------------------

namespace
{
// Sets up the state of the driver before any device exists: the kind of card, trace, event-log
// level and device table, then the dispatch routines and the hooks into the link layer. Both entry
// points share it and differ in the card flag, which also decides whether the adapter list is
// read.
NTSTATUS Entry(DRIVER_OBJECT* driver, const std::u16string& registryPath, bool cardBus)
{
    g_driver = driver;
    g_cardBus = cardBus;
    Qnl2_CardBusResetAdapter();
    trc_driver_init(registryPath);
    std::string key;
    for (char16_t c : registryPath)
        key.push_back(static_cast<char>(c));
    ULONG level = 1;
    // A missing value counts as 1, the same as the initial value.
    g_eventLogLevel = NT_SUCCESS(KhRegQueryDword(key + "\\Parameters", "EventLogLevel", &level)) ? level : 1;
    // Emptied before the adapter list is read, because that marks the listed adapters in this very
    // table; the other way round the marks would be lost.
    for (ULONG i = 0; i < kAdapters; ++i)
        dev_father[i] = DevFather{0, static_cast<USHORT>(i), nullptr, nullptr};
    if (!cardBus)
        Qnl2_GetAdapList();
    driver->MajorFunction[IRP_MJ_CREATE] = Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_SHUTDOWN] = Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = Qnl2_DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = Qnl2_DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = Qnl2_DispatchWmi;
    driver->DriverUnload = [](DRIVER_OBJECT*) { SBUS_TRACE(TRC_INFO, kMain, "Qnl2_Unload()", "unload"); };
    driver->DriverExtension->AddDevice = Qnl2_AddDevice;
    init_globals();
    // The interrupt routine and the event logger live in this frame, and the link layer reaches
    // them through these two pointers.
    set_isr_routine(Qnl2_Isr);
    set_bus_event_logger(log_bus_event);
    return STATUS_SUCCESS;
}
} // namespace

NTSTATUS Qnl2_DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    return Entry(driver, registryPath, false);
}

NTSTATUS Qnl2_CardBusDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    return Entry(driver, registryPath, true);
}

// The adapter list can be read again while devices exist, for instance after a power-down. An
// entry with an extension keeps its state then, and is not turned back into one that is merely
// listed.
void Qnl2_MarkListed(ULONG index)
{
    if (index < kAdapters && dev_father[index].extension == nullptr)
        dev_father[index].state = 3;
}

DevFather Qnl2_DeviceTableEntry(ULONG index)
{
    return index < kAdapters ? dev_father[index] : DevFather{};
}
ULONG Qnl2_EventLogLevel()
{
    return g_eventLogLevel;
}

// Finds the adapter index for the new device and then builds it. On the CardBus card the index is
// 0 and a second add is refused; on the PCI card it comes from the position on the bus. The
// adapter's state becomes 1 before the device is built.
NTSTATUS Qnl2_AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    ULONG index = kAdapters;
    if (g_cardBus)
    {
        if (Qnl2_CardBusAdapIndex() < 0)
            return STATUS_DEVICE_CONFIGURATION_ERROR;
        index = 0;
        Qnl2_CardBusSetAdapState(1);
    }
    else
    {
        // The card's position on the PCI bus decides its adapter index and so its unit name.
        const KhCardResources* resources = KhDeviceResources(physicalDevice);
        const LONG found = resources == nullptr ? -1 : Qnl2_GetAdapIndex(resources->pciBus, resources->pciDevice);
        // Refused when the card has no resources, when the table has no entry left for it, or when
        // a device already occupies the index found.
        if (found < 0 || dev_father[found].extension != nullptr)
            return STATUS_DEVICE_CONFIGURATION_ERROR;
        index = static_cast<ULONG>(found);
        Qnl2_SetAdapState(index, 1);
    }
    return Qnl2_InitWdmDevice(driver, physicalDevice, index);
}

// Creates the device object with the Pldi as its extension and enters it in the device table.
// After a success the caller has to undo it with Qnl2_DeleteDevice; after a failure there is
// nothing to undo.
NTSTATUS Qnl2_BuildDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, ULONG index, Pldi** built)
{
    DEVICE_OBJECT* device = nullptr;
    const NTSTATUS status =
        IoCreateDevice(driver, sizeof(Pldi), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    // The extension is raw memory, so the constructor is run in place; Qnl2_DeleteDevice calls the
    // matching destructor.
    auto* pldi = new (device->DeviceExtension) Pldi;
    pldi->deviceObject = device;
    pldi->physicalDevice = physicalDevice;
    pldi->adapterIndex = index;
    pldi->cardBus = g_cardBus;
    const std::u16string name = NameOfUnit(index, g_cardBus);
    std::copy(name.begin(), name.end(), pldi->deviceName);
    KeInitializeSpinLock(&pldi->spinLock);
    // The removable event is signalled only when the count falls to 0, so that a removal
    // really waits for the requests still inside the driver.
    KeInitializeEvent(&pldi->idleEvent, NotificationEvent, TRUE);
    KeInitializeEvent(&pldi->removableEvent, NotificationEvent, FALSE);
    KeInitializeSemaphore(&pldi->pnpSemaphore, 1, 1);
    dev_father[index].state = 1;
    dev_father[index].extension = pldi;
    IoRegisterShutdownNotification(device);
    *built = pldi;
    return STATUS_SUCCESS;
}

// Builds the device, registers its interfaces, attaches it and prepares the objects that the first
// create will need. The interfaces are registered but not yet enabled; that happens at the start.
NTSTATUS Qnl2_InitWdmDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, ULONG index)
{
    Pldi* pldi = nullptr;
    NTSTATUS status = Qnl2_BuildDevice(driver, physicalDevice, index, &pldi);
    if (!NT_SUCCESS(status))
        return status;
    DEVICE_OBJECT* device = pldi->deviceObject;
    status = Qnl2_RegisterIf(pldi);
    if (!NT_SUCCESS(status))
    {
        // At this point the device is not attached yet, which Qnl2_DeleteDevice recognises by the
        // null lower device.
        Qnl2_DeleteDevice(pldi);
        return status;
    }
    pldi->lowerDevice = IoAttachDeviceToDeviceStack(device, physicalDevice);
    // DO_POWER_PAGABLE has the power requests delivered at PASSIVE_LEVEL, which the power routines
    // need: they wait on semaphores and create a thread.
    device->Flags |= DO_BUFFERED_IO | DO_POWER_PAGABLE;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    KeInitializeEvent(&pldi->lockEvent, SynchronizationEvent, FALSE);
    KeInitializeEvent(&pldi->startEvent, NotificationEvent, FALSE);
    KeInitializeSemaphore(&pldi->createClose, 1, 1);
    KeInitializeDpc(&pldi->isrDpc, Qnl2_DpcForIsr, device);
    InitThreadBlock(&pldi->isrThread);
    InitThreadBlock(&pldi->cbThread);
    // The timers are prepared once here. Their workers are started with the first create, which
    // initialises the thread blocks again.
    for (TimerBlock& timer : pldi->timers)
    {
        InitThreadBlock(&timer.worker);
        KeInitializeTimer(&timer.timer);
        KeInitializeDpc(&timer.dpc, TimerDpc, &timer);
        timer.pldi = pldi;
    }
    // Set after the semaphores and events above are ready. Until then, and until the start adds
    // its own bit, Qnl2_Dispatch turns requests away.
    pldi->deviceState |= PLDI_INITIALISED;
    return STATUS_SUCCESS;
}

namespace
{
NTSTATUS StartCompleted(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    KeSetEvent(static_cast<KEVENT*>(context), IO_NO_INCREMENT, FALSE);
    // Stops the completion at this driver, so that the request comes back to the start routine,
    // which still has work to do and completes it afterwards.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The lower stack starts first; its final status is the start's.
NTSTATUS StartLowerDevice(Pldi* pldi, IRP* irp)
{
    if (pldi->lowerDevice == nullptr)
        return STATUS_SUCCESS;
    // The event may live on the stack because this function does not return before the completion
    // routine has run: either the lower driver finished within the call, or the wait below covers
    // it.
    KEVENT started;
    KeInitializeEvent(&started, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, StartCompleted, &started, TRUE, TRUE, TRUE);
    if (IoCallDriver(pldi->lowerDevice, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&started, Executive, KernelMode, FALSE, nullptr);
    return irp->IoStatus.Status;
}
} // namespace

NTSTATUS Qnl2_StartDevice(IRP* irp, Pldi* pldi)
{
    NTSTATUS status = StartLowerDevice(pldi, irp);
    if (NT_SUCCESS(status))
    {
        // Done after the lower stack has started, and before the interfaces are enabled, so a user
        // who finds the device through them meets a mapped card.
        status = Qnl2_MapResources(pldi);
        if (!NT_SUCCESS(status))
            Qnl2_UnmapResources(pldi);
    }
    if (NT_SUCCESS(status))
    {
        status = Qnl2_SetIf(pldi, TRUE);
        if (!NT_SUCCESS(status))
            status = Qnl2_SetIf(pldi, FALSE);
    }
    // A started device keeps the start's count until it is stopped or removed.
    if (NT_SUCCESS(status))
    {
        pldi->stopQueried = false;
        pldi->currentDeviceState = PowerDeviceD0;
        pldi->currentSystemState = PowerSystemWorking;
        POWER_STATE working{};
        working.DeviceState = PowerDeviceD0;
        PoSetPowerState(pldi->deviceObject, DevicePowerState, working);
        // Together with the bit set at initialisation this makes the device ready; a query left
        // open from before the start is forgotten.
        pldi->deviceState = (pldi->deviceState | PLDI_STARTED) & ~PLDI_QUERY_PENDING;
    }
    else
        CountOut(pldi);
    irp->IoStatus.Status = status;
    return status;
}

NTSTATUS Qnl2_RemoveDevice(IRP* irp, Pldi* pldi)
{
    const bool started = (pldi->deviceState & PLDI_STARTED) != 0;
    // Requests that arrive from now on are refused before they count in.
    pldi->deviceState = 0;
    pldi->removed = true;
    // The start's count is returned here unless a stop or a surprise removal has done so already;
    // those clear the started bit, which keeps it from being returned twice.
    if (started)
        CountOut(pldi);
    if (pldi->cardBus)
        Qnl2_CardBusSetAdapState(3);
    else
        Qnl2_SetAdapState(pldi->adapterIndex, 3);
    // Waits for a create or close in progress. Users who still hold the device lose their context
    // here, since closes that arrive later are refused by the cleared state.
    KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
    if (pldi->openCount > 0)
        ReleaseContext(pldi);
    KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
    // This request and the initial count: then wait until no other request is inside.
    CountOut(pldi);
    // A started device with no other request inside stands at 3 on entry: the initial count, the
    // start's and this request's. The start's went above, these two bring it to 0, and there is
    // nothing to wait for. One more request inside would leave 1, and the wait lasts until it has
    // counted out.
    CountOut(pldi);
    if (pldi->outstanding.load() != 0)
        KeWaitForSingleObject(&pldi->removableEvent, Executive, KernelMode, FALSE, nullptr);
    // Interfaces and mapped pointers go after the wait, when no counted request can be using them
    // any more.
    Qnl2_SetIf(pldi, FALSE);
    Qnl2_UnmapResources(pldi);
    irp->IoStatus.Status = STATUS_SUCCESS;
    // The semaphore is part of the extension, so it is released before the device is deleted
    // below.
    ReleasePnp(pldi);
    // The request goes down while the device is still attached and the lower pointer is valid;
    // detaching and deleting come after it. The status is kept, because nothing of the Pldi is
    // left at the return.
    const NTSTATUS status = PassDown(pldi, irp);
    Qnl2_FreeIfNames(pldi);
    Qnl2_DeleteDevice(pldi);
    return status;
}

static NTSTATUS DispatchPnpMinor(Pldi* pldi, IRP* irp, UCHAR minor);

NTSTATUS Qnl2_DispatchPnp(DEVICE_OBJECT* object, IRP* irp)
{
    Pldi* pldi = PldiOf(object);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const UCHAR minor = stack->MinorFunction;
    if (minor == IRP_MN_REMOVE_DEVICE)
    {
        // The removal gives back its own count and releases the semaphore itself.
        CountIn(pldi);
        TakePnp(pldi);
        return Qnl2_RemoveDevice(irp, pldi);
    }
    if (minor == IRP_MN_START_DEVICE)
    {
        // A successful start keeps its count.
        CountIn(pldi);
        TakePnp(pldi);
        const NTSTATUS status = Qnl2_StartDevice(irp, pldi);
        ReleasePnp(pldi);
        return Complete(irp, status, 0);
    }
    // The count brackets the whole handling, so a removal cannot delete the device while one of
    // these requests is still using it.
    CountIn(pldi);
    const NTSTATUS status = DispatchPnpMinor(pldi, irp, minor);
    CountOut(pldi);
    return status;
}

static NTSTATUS DispatchPnpMinor(Pldi* pldi, IRP* irp, UCHAR minor)
{
    switch (minor)
    {
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
        // An open device can be neither stopped nor removed.
        if (pldi->openCount != 0)
            return Complete(irp, STATUS_DEVICE_BUSY, 0);
        // With this bit set the state is no longer equal to PLDI_READY, so new creates are refused
        // while the query is undecided. The two flags remember which of the queries is open.
        pldi->deviceState |= PLDI_QUERY_PENDING;
        (minor == IRP_MN_QUERY_REMOVE_DEVICE ? pldi->removeQueried : pldi->stopQueried) = true;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(pldi, irp);
    case IRP_MN_CANCEL_STOP_DEVICE:
        pldi->stopQueried = false;
        // The one bit serves both queries: cancelling the stop must not make the device ready
        // while a removal query is still open. The removal's cancel does the same the other way
        // round.
        if (!pldi->removeQueried)
            pldi->deviceState &= ~PLDI_QUERY_PENDING;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(pldi, irp);
    case IRP_MN_STOP_DEVICE:
    {
        // Waits until a system power request has finished, since that holds the semaphore up to
        // the end of its device request.
        TakePnp(pldi);
        pldi->stopQueried = false;
        // The users of an open device learn that it is gone; they have to close.
        if (pldi->context != nullptr && pldi->openCount != 0)
        {
            blocking(pldi->context, 2);
            error_handler(pldi->context, L2_ERR_CARD);
            // unblocking follows when exec_callback returns a value other than 0 and is left out
            // for 0. The surprise removal and the power routines keep to the same rule, and a new
            // path that calls exec_callback has to as well.
            if (exec_callback(pldi->context) != 0)
                unblocking(pldi->context, 2);
        }
        const bool started = (pldi->deviceState & PLDI_STARTED) != 0;
        // The state is taken back before the pointers are cleared, so that a new request is turned
        // away and does not run into a card that is no longer mapped.
        pldi->deviceState &= ~(PLDI_STARTED | PLDI_QUERY_PENDING);
        if (started)
        {
            Qnl2_UnmapResources(pldi);
            CountOut(pldi); // the start's count
        }
        irp->IoStatus.Status = STATUS_SUCCESS;
        const NTSTATUS status = PassDown(pldi, irp);
        Qnl2_SetIf(pldi, FALSE);
        ReleasePnp(pldi);
        return status;
    }
    case IRP_MN_SURPRISE_REMOVAL:
        // The users learn of the loss here; the device itself stays until the remove request that
        // follows.
        if (pldi->context != nullptr)
        {
            blocking(pldi->context, 2);
            error_handler(pldi->context, L2_ERR_CARD);
            if (exec_callback(pldi->context) != 0)
                unblocking(pldi->context, 2);
        }
        if ((pldi->deviceState & PLDI_STARTED) != 0)
        {
            Qnl2_UnmapResources(pldi);
            CountOut(pldi); // the start's count
        }
        // Clearing the bit tells Qnl2_RemoveDevice that the start's count has been returned.
        pldi->deviceState &= ~PLDI_STARTED;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(pldi, irp);
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        pldi->removeQueried = false;
        if (!pldi->stopQueried)
            pldi->deviceState &= ~PLDI_QUERY_PENDING;
        irp->IoStatus.Status = STATUS_SUCCESS;
        return PassDown(pldi, irp);
    default:
        // Requests without work for this driver go down as they came, with their status untouched.
        return PassDown(pldi, irp);
    }
}

// --- Power ---------------------------------------------------------------------------------

NTSTATUS Qnl2_PassDownToNextPowerDriver(Pldi* pldi, IRP* irp)
{
    if (pldi->lowerDevice == nullptr)
        return Complete(irp, STATUS_SUCCESS, 0);
    IoSkipCurrentIrpStackLocation(irp);
    // Power requests go down through PoCallDriver and not through IoCallDriver as in PassDown.
    return PoCallDriver(pldi->lowerDevice, irp);
}

NTSTATUS Qnl2_QueryPowerState(Pldi* pldi, IRP* irp, ULONG type, ULONG state)
{
    (void)type;
    // An open device objects to leaving full power, a closed one agrees.
    const NTSTATUS proposed = pldi->openCount != 0 ? STATUS_POWER_STATE_INVALID : STATUS_SUCCESS;
    NTSTATUS status = STATUS_SUCCESS;
    // 1 is the working state in both numberings, D0 for devices and working for the system, so the
    // one comparison serves either type. Remaining in it, or asking when the device is already
    // down, is not refused.
    if (state != 1 && pldi->currentDeviceState == 1)
        status = proposed;
    // The power manager is told to go on before the request is completed or passed down, on each
    // way out of this function.
    PoStartNextPowerIrp(irp);
    if (!NT_SUCCESS(status))
        return Complete(irp, status, 0);
    if (pldi->lowerDevice == nullptr)
        return Complete(irp, STATUS_SUCCESS, 0);
    IoCopyCurrentIrpStackLocationToNext(irp);
    return PoCallDriver(pldi->lowerDevice, irp);
}

void Qnl2_PowerUp(PVOID context)
{
    auto* pldi = static_cast<Pldi*>(context);
    // The power-down that creates this thread holds the semaphore, so the thread gets no further
    // until that has finished. It then keeps the semaphore while it is parked below, which makes
    // creates and closes wait until the power is back.
    KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
    L2Device* device = pldi->context;
    if (device != nullptr)
        blocking(device, 2);
    // Parked here for as long as the card is without power; the completion of the device's
    // power-up request releases it.
    KeWaitForSingleObject(&pldi->powerUpSemaphore, Executive, KernelMode, FALSE, nullptr);
    if (device != nullptr)
    {
        // The CardBus card lost its power entirely: its hardware is brought up again first.
        const LONG hardware = pldi->cardBus && device->memory != nullptr ? hw_power_up(device) : 0;
        // 0x390 is the code the power-down passed to drv_stop. If the error status still has it,
        // nothing else has gone wrong and the saved memory can go back. A failed power-up replaces
        // it with L2_ERR_CARD, and then, as with a missing buffer, the users get an error instead
        // of a restart.
        if (device->l2_error_status == 0x390 && pldi->saveBuffer != nullptr && device->memory != nullptr)
        {
            // The memory goes back before restart_device, which starts from the contents saved at
            // power-down.
            std::memcpy(device->memory, pldi->saveBuffer, pldi->saveSize);
            device->lasChanged = true; // the station list is read again
            if (hardware == 0)
                restart_device(device);
            else
                error_handler(device, L2_ERR_CARD);
        }
        else
        {
            error_handler(device, L2_ERR_CARD);
            // An open that is waiting for the start would otherwise go on waiting, since the
            // device does not start on this path.
            if (device->openerWaiting)
            {
                device->openerWaiting = false;
                KeSetEvent(&pldi->startEvent, 0, FALSE);
            }
        }
    }
    drv_free_mem(pldi->saveBuffer);
    // Cleared so that a later power-up cannot take an old copy for its own.
    pldi->saveBuffer = nullptr;
    if (device != nullptr && exec_callback(device) != 0)
        unblocking(device, 2);
    // The last use of the Pldi in this thread. Its handle is closed later by ReapPowerUpThread.
    KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
    PsTerminateSystemThread(STATUS_SUCCESS);
}

// Runs with the create/close semaphore taken and the device blocked. It stops the link layer,
// creates the power-up thread and saves the card's memory. The thread cannot start its work in the
// meantime: it needs the semaphore that the caller still holds.
void Qnl2_PowerDown(Pldi* pldi)
{
    L2Device* device = pldi->context;
    drv_stop(device, 0x390);
    // Set up before the thread exists, because the thread waits on it.
    KeInitializeSemaphore(&pldi->powerUpSemaphore, 0, kWorkerLimit);
    // Created now, while this code runs at a level where that is allowed. When the power returns,
    // the completion routine may run at a raised level, where it can release a semaphore but not
    // create a thread.
    pldi->powerUpStatus = PsCreateSystemThread(&pldi->powerUpThread, Qnl2_PowerUp, pldi);
    if (!NT_SUCCESS(pldi->powerUpStatus))
    {
        pldi->powerUpThread = nullptr;
        // Without a thread nothing is saved. The stored status tells the completion routine to
        // mark the card as failed when the power comes back.
        return;
    }
    KeSetPriorityThread(pldi->powerUpThread, 31);
    // The CardBus card's control and register blocks start above 0x3F000 and are left out; the PCI
    // card has its control block in a window of its own, so the full 0x40000 are saved.
    pldi->saveSize = pldi->cardBus ? 0x3F000 : 0x40000;
    pldi->saveBuffer = static_cast<BYTE*>(drv_alloc_mem(pldi->saveSize));
    // If the buffer could not be had, its null pointer sends the power-up down the error path.
    if (pldi->saveBuffer != nullptr && device->memory != nullptr)
        std::memcpy(pldi->saveBuffer, device->memory, pldi->saveSize);
}

void Qnl2_PowerCallback(DEVICE_OBJECT* device, UCHAR, POWER_STATE, PVOID context, IO_STATUS_BLOCK* ioStatus)
{
    // The device request that a system request asked for has ended: so does the system
    // request, and start, stop and removal may run again.
    auto* systemIrp = static_cast<IRP*>(context);
    PoStartNextPowerIrp(systemIrp);
    systemIrp->IoStatus.Status = ioStatus->Status;
    IoCompleteRequest(systemIrp, IO_NO_INCREMENT);
    ReleasePnp(PldiOf(device));
}

NTSTATUS Qnl2_PowerCompletionRoutine(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* pldi = static_cast<Pldi*>(context);
    // Type 0 is a system request. The lower drivers have finished with it; now the device's own
    // request has to be sent and completed before it may end.
    if (pldi->powerType == 0)
    {
        // The device follows the system: working in the working state, else off (D3).
        POWER_STATE wanted{};
        wanted.DeviceState = pldi->newSystemState == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
        pldi->currentSystemState = pldi->newSystemState;
        const NTSTATUS requested =
            PoRequestPowerIrp(pldi->deviceObject, IRP_MN_SET_POWER, wanted, Qnl2_PowerCallback, irp, nullptr);
        if (requested != STATUS_PENDING)
        {
            // No device request follows: the system request ends with that failure, and
            // gives the plug-and-play semaphore back.
            PoStartNextPowerIrp(irp);
            irp->IoStatus.Status = requested;
            ReleasePnp(pldi);
            return STATUS_SUCCESS;
        }
        // Keeps the system request from completing. Qnl2_PowerCallback ends it once the device
        // request is done, and releases the plug-and-play semaphore.
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    // On the way down Qnl2_SetPowerState has already made the two equal, so this part runs when
    // the power comes up, for example from 4 to 1. A request for the state the device is in does
    // nothing either.
    if (pldi->currentDeviceState != pldi->newDeviceState)
    {
        // Going up, the new state is reported after the lower drivers have supplied the power;
        // going down, it was reported beforehand.
        if (NT_SUCCESS(irp->IoStatus.Status) && pldi->currentDeviceState != 1)
        {
            POWER_STATE state{};
            state.DeviceState = pldi->newDeviceState;
            PoSetPowerState(pldi->deviceObject, DevicePowerState, state);
            pldi->currentDeviceState = pldi->newDeviceState;
        }
        L2Device* device = pldi->context;
        if (pldi->openCount != 0 && pldi->newDeviceState == 1 && device != nullptr)
        {
            // Written before the thread is released, which decides by this value between
            // restarting and reporting an error.
            if (!NT_SUCCESS(irp->IoStatus.Status))
                device->l2_error_status = L2_ERR_CARD;
            // Lets the thread that was parked at the power-down go on. If none could be created,
            // the error status is all that is left to set.
            if (pldi->powerUpThread != nullptr)
                KeReleaseSemaphore(&pldi->powerUpSemaphore, 0, 1, FALSE);
            else if (!NT_SUCCESS(pldi->powerUpStatus))
                device->l2_error_status = L2_ERR_CARD;
        }
    }
    PoStartNextPowerIrp(irp);
    return STATUS_SUCCESS;
}

NTSTATUS Qnl2_SetPowerState(Pldi* pldi, IRP* irp, ULONG type, ULONG state)
{
    // The completion routine gets just the Pldi, and learns from this which of the two kinds of
    // request has come back.
    pldi->powerType = static_cast<BYTE>(type);
    if (type == 0)
    {
        // The device has been removed. The semaphore that Qnl2_DispatchPower took for a system
        // request is released here, as no callback will follow to do it.
        if (pldi->deviceState == 0)
        {
            PoStartNextPowerIrp(irp);
            const NTSTATUS status = Complete(irp, STATUS_DELETE_PENDING, 0);
            ReleasePnp(pldi);
            return status;
        }
        pldi->newSystemState = state;
    }
    else
    {
        pldi->newDeviceState = state;
        // Work is needed when the device leaves the working state; steps between lower states, or
        // a return to 1, are left to the completion routine.
        if (pldi->currentDeviceState == 1 && state != 1)
        {
            // Going down: the power manager learns the new state before the lower stack does.
            POWER_STATE reported{};
            reported.DeviceState = state;
            PoSetPowerState(pldi->deviceObject, DevicePowerState, reported);
            pldi->currentDeviceState = state;
            if (!pldi->cardBus)
                Qnl2_InvalidateAdapList();
            // Waits for a create or close in progress, so the context cannot disappear while it is
            // being stopped.
            KeWaitForSingleObject(&pldi->createClose, Executive, KernelMode, FALSE, nullptr);
            if (pldi->openCount != 0 && pldi->context != nullptr)
            {
                // A power-up thread of an earlier power-down has ended by now.
                ReapPowerUpThread(pldi);
                L2Device* device = pldi->context;
                blocking(device, 2);
                // A card that is not online has no traffic to stop and nothing to restore; no
                // thread is created, and the power-up finds none to release.
                if (device->l2_online_status != 0)
                    Qnl2_PowerDown(pldi);
                if (exec_callback(device) != 0)
                    unblocking(device, 2);
            }
            // From here on the new power-up thread can take the semaphore and park.
            KeReleaseSemaphore(&pldi->createClose, 0, 1, FALSE);
        }
    }
    // Marked pending before it goes down, and STATUS_PENDING is returned whatever the lower driver
    // answers. The two have to go together.
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, Qnl2_PowerCompletionRoutine, pldi, TRUE, TRUE, TRUE);
    if (pldi->lowerDevice != nullptr)
        PoCallDriver(pldi->lowerDevice, irp);
    else
    {
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
    return STATUS_PENDING;
}

NTSTATUS Qnl2_DispatchPower(DEVICE_OBJECT* object, IRP* irp)
{
    Pldi* pldi = PldiOf(object);
    // Counted in before the removed flag is looked at. A removal sets the flag first and then
    // waits for the count, so a request either sees the flag or is waited for.
    CountIn(pldi);
    if (pldi->removed)
    {
        CountOut(pldi);
        PoStartNextPowerIrp(irp);
        return Complete(irp, STATUS_DELETE_PENDING, 0);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const ULONG type = stack->Parameters.Power.Type;
    // System and device states share one union, and the type says which of its members is valid.
    const ULONG state = type == SystemPowerState ? stack->Parameters.Power.State.SystemState
                                                 : stack->Parameters.Power.State.DeviceState;
    NTSTATUS status = STATUS_SUCCESS;
    switch (stack->MinorFunction)
    {
    case IRP_MN_SET_POWER:
        // A system request holds the plug-and-play semaphore until its device request is done.
        if (type == SystemPowerState)
            TakePnp(pldi);
        status = Qnl2_SetPowerState(pldi, irp, type, state);
        break;
    case IRP_MN_QUERY_POWER:
        status = Qnl2_QueryPowerState(pldi, irp, type, state);
        break;
    default:
        // Requests that are neither set nor query still have to let the next power request go
        // before they are passed down.
        PoStartNextPowerIrp(irp);
        status = Qnl2_PassDownToNextPowerDriver(pldi, irp);
        break;
    }
    CountOut(pldi);
    return status;
}

NTSTATUS Qnl2_DispatchWmi(DEVICE_OBJECT* object, IRP* irp)
{
    Pldi* pldi = PldiOf(object);
    // Counted like the power requests, so that a removal waits for it, and tested for the removal
    // afterwards.
    CountIn(pldi);
    NTSTATUS status = STATUS_DELETE_PENDING;
    if (pldi->removed)
        Complete(irp, status, 0);
    else
        status = PassDown(pldi, irp);
    CountOut(pldi);
    return status;
}

NTSTATUS Qnl2_Dispatch(DEVICE_OBJECT* object, IRP* irp)
{
    Pldi* pldi = PldiOf(object);
    irp->IoStatus.Information = 0;
    // An exact comparison: a device that is not yet started, has a query pending, or has been
    // removed fails it, as each of these changes the state.
    if (pldi->deviceState != PLDI_READY)
        return Complete(irp, STATUS_DEVICE_NOT_READY, 0);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        // Create has finished by the time Complete is called, since the arguments are evaluated
        // first; the request ends with the outcome of the whole open.
        return Complete(irp, Create(pldi, stack), 0);
    case IRP_MJ_CLOSE:
        return Complete(irp, Close(pldi), 0);
    case IRP_MJ_SHUTDOWN:
        return Complete(irp, Shutdown(pldi), 0);
    case IRP_MJ_DEVICE_CONTROL:
        return DeviceControl(object, pldi, irp, stack);
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

void Qnl2_CancelIrp(DEVICE_OBJECT*, IRP* irp)
{
    // The request is read while the cancel spin lock still holds off its completion: once the
    // lock is released the completion path may complete it, and its buffer is gone then. From
    // here on the request is touched only when the request core hands it to this routine.
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    // The buffer is read for a link-layer request alone, since the two fields have this meaning
    // for no other code.
    const bool request = stack->Parameters.DeviceIoControl.IoControlCode == IOCTL_L2_REQUEST;
    const ULONG handle = request ? Get32(buffer, 0) : 0;
    const ULONG address = request ? Get32(buffer, 4) : 0;
    IoReleaseCancelSpinLock(irp->CancelIrql);
    if (request)
    {
        L2Device* device = device_of_adapter(handle);
        if (device != nullptr)
        {
            blocking(device, 2);
            const LONG answer = drv_cancel(device, handle, address, irp, false);
            unblocking(device, 2);
            // 0 means that the link layer takes care of the request's end, so it must not be
            // completed here as well.
            if (answer == 0)
                return;
            Put32(buffer, 12, static_cast<ULONG>(answer));
        }
    }
    irp->IoStatus.Status = STATUS_CANCELLED;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

// --- Interrupt service ---------------------------------------------------------------------

namespace
{
// The offsets of the two receive descriptors in the card's memory, 260 bytes apart. The listen
// phases look at both, as a frame may be in either.
constexpr ULONG kDescriptorA = 1820;
constexpr ULONG kDescriptorB = 2080;

// A receive descriptor holds a valid frame when its length byte is repeated, above 2, and
// its frame class is at most 7.
bool ValidFrame(const BYTE* d)
{
    // For example, the bytes 9, 3, 9 at 6 to 8 pass. 9, 3, 8 fail on the repeated length, 2, 3, 2
    // on the minimum and 9, 8, 9 on the class.
    return d[6] == d[8] && d[6] > 2 && d[7] <= 7;
}
bool BusParameterFrame(const BYTE* d)
{
    return ValidFrame(d) && d[12] == 0x3E && d[13] == 0x3F;
}
bool ToOwnAddress(const L2Device* device, const BYTE* d)
{
    // The top bit of the address byte is not part of the address and is masked off before the
    // comparison.
    return ValidFrame(d) && (d[9] & 0x7F) == device->config.ts_adr;
}

// The listen phases (monitor states 3, 7 and 9) at the card's interrupt: true when the
// interrupt is claimed and finished here; false to go on to the latch and the DPC.
bool ListenPhaseClaims(L2Device* device)
{
    const LONG monitor = device->hwMonitorState;
    // In any other monitor state the interrupt belongs to normal operation. The pointers are
    // tested too, since a card that has gone leaves them null.
    if ((monitor != 3 && monitor != 7 && monitor != 9) || device->memory == nullptr || device->control == nullptr)
        return false;
    auto* cause = reinterpret_cast<volatile USHORT*>(device->control + 6);
    auto* handshake = reinterpret_cast<volatile USHORT*>(device->control + 10);
    const USHORT word = READ_REGISTER_USHORT(cause);
    // No cause is set, so there is nothing to finish here, and the caller goes on with its own
    // handling.
    if (word == 0)
        return false;
    const BYTE* a = device->memory + kDescriptorA;
    const BYTE* b = device->memory + kDescriptorB;
    if (monitor == 3)
    {
        // The bus parameter frame is worth waking the interrupt thread for.
        if (BusParameterFrame(a) || BusParameterFrame(b))
        {
            WRITE_REGISTER_USHORT(handshake, 0x80);
            // The cause is deliberately not acknowledged on this path: the interrupt goes on to
            // the latch, the DPC and the thread, which deal with it.
            return false;
        }
    }
    else if (ToOwnAddress(device, a) || ToOwnAddress(device, b))
        WRITE_REGISTER_USHORT(handshake, 0x80); // the monitor polls and finds it
    // Writes back exactly the cause bits that were read, so a cause that is raised in between is
    // not acknowledged unseen.
    WRITE_REGISTER_USHORT(cause, word);
    WRITE_REGISTER_USHORT(handshake, 8);
    return true;
}
} // namespace

// Decides at interrupt level whether the interrupt is the card's and leaves the work to others: it
// masks the card, sets the latch and queues the DPC, which wakes the interrupt thread. FALSE lets
// the system ask the other devices on the line. The listen phases are finished right here without
// the DPC.
BOOLEAN Qnl2_Isr(KINTERRUPT*, PVOID context)
{
    auto* object = static_cast<DEVICE_OBJECT*>(context);
    Pldi* pldi = PldiOf(object);
    L2Device* device = pldi->context;
    // The interrupt can arrive while the device is not open, and there is no context to serve it
    // with.
    if (device == nullptr)
        return FALSE;
    if (g_cardBus)
    {
        // The CardBus card: its status register says whether the interrupt is the card's.
        if (device->registers == nullptr ||
            (READ_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->registers + CB_STATUS)) & 2) == 0)
            return FALSE;
        WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(device->registers + 0x24), 0);
    }
    else if (device->interruptLatch == 1)
        return FALSE;
    // While the driver has its interrupts switched off, the interrupt is just noted as pending; in
    // the listen phases not even that, as the monitor polls there.
    if (device->softwareIntEnable == 0)
    {
        const LONG monitor = device->hwMonitorState;
        if (monitor != 3 && monitor != 7 && monitor != 9)
            ++device->intsPending;
        return FALSE;
    }
    if (ListenPhaseClaims(device))
        return TRUE;
    // The card is silenced before the latch is set, so it does not keep on interrupting until the
    // thread has got to it.
    mask_card_interrupt(device);
    device->interruptLatch = 1;
    ++device->intsPending;
    const ULONG status = device->l2_online_status;
    // The thread is woken when the interrupt is connected and the online status is neither 0 nor
    // 6. Otherwise the interrupt remains noted in the latch and the counter.
    if (pldi->interruptConnected == 1 && status != 0 && status != 6)
        KeInsertQueueDpc(&pldi->isrDpc, nullptr, nullptr);
    return TRUE;
}

void Qnl2_DpcForIsr(KDPC*, PVOID context, PVOID, PVOID)
{
    Pldi* pldi = PldiOf(static_cast<DEVICE_OBJECT*>(context));
    KeAcquireSpinLockAtDpcLevel(&pldi->isrThread.lock);
    // One wake-up is enough, however many interrupts have come in: while the semaphore is still at
    // 1 the thread has yet to run, and no further release is made. The lock makes the look and the
    // release one step.
    if (KeReadStateSemaphore(&pldi->isrThread.semaphore) == 0)
    {
        ++pldi->isrThread.counter;
        KeReleaseSemaphore(&pldi->isrThread.semaphore, 0, 1, FALSE);
    }
    KeReleaseSpinLockFromDpcLevel(&pldi->isrThread.lock);
}

// --- Driver threads ------------------------------------------------------------------------

NTSTATUS DpcThreadStart(Pldi* pldi)
{
    // A count other than 0 means that the threads are running already.
    if (pldi->openCount != 0)
        return STATUS_SUCCESS;
    // The threads run while the open count is not 0.
    pldi->openCount = 1;
    for (TimerBlock& timer : pldi->timers)
    {
        // Each open has a context of its own, so the timers are pointed at the new one before
        // their workers start.
        timer.device = pldi->context;
        timer.missed = 0;
        InitThreadBlock(&timer.worker);
        const NTSTATUS status = StartThread(&timer.worker, DpcThreadTimer, &timer);
        if (!NT_SUCCESS(status))
            return status;
    }
    InitThreadBlock(&pldi->cbThread);
    NTSTATUS status = StartThread(&pldi->cbThread, Cb_Thread, pldi);
    if (!NT_SUCCESS(status))
        return status;
    InitThreadBlock(&pldi->isrThread);
    status = StartThread(&pldi->isrThread, DpcThreadIsr, pldi);
    if (!NT_SUCCESS(status))
        return status;
    // The highest priority, because the card stays masked until this thread has dealt with the
    // interrupt.
    KeSetPriorityThread(pldi->isrThread.thread, 31);
    return STATUS_SUCCESS;
}

void DpcThreadStop(Pldi* pldi)
{
    // First of all: the workers look at this count when they wake, and they end when it is 0.
    pldi->openCount = 0;
    for (TimerBlock& timer : pldi->timers)
    {
        // The timer goes before its worker, so that it does not start further work for a thread
        // that is ending.
        KeCancelTimer(&timer.timer);
        StopThread(&timer.worker);
    }
    StopThread(&pldi->isrThread);
    StopThread(&pldi->cbThread);
    // A DPC that was already queued may still use the thread blocks and the context. It has run
    // once this returns, and the caller can release the context.
    KhFlushDpcs();
}

// --- Event log -----------------------------------------------------------------------------

bool Qnl2_LogEvent(LONG level, NTSTATUS code, ULONG unique, DEVICE_OBJECT*, IRP* irp, const ULONG* dump,
                   ULONG dumpCount, const std::u16string* strings, ULONG stringCount)
{
    // With EventLogLevel 1, an event of level 3 is dropped and one of -1 is written; with 0 both
    // are dropped. A dropped event counts as success, so false is left for an entry that could not
    // be made.
    if (g_eventLogLevel == 0 || (level != -1 && static_cast<LONG>(g_eventLogLevel) < level))
        return true;
    stringCount = std::min<ULONG>(stringCount, 16);
    // The entry's size is computed in full and the entry refused when it does not fit,
    // instead of letting an 8-bit size wrap round to a short entry that the strings overrun.
    ULONG size = ERROR_LOG_HEADER_SIZE + 4 * dumpCount;
    for (ULONG i = 0; i < stringCount; ++i)
        size += static_cast<ULONG>(strings[i].size() + 1) * 2;
    if (size > ERROR_LOG_MAXIMUM_SIZE)
        return false;
    IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(size);
    if (entry == nullptr)
        return false;
    entry->ErrorCode = code;
    entry->NumberOfStrings = static_cast<USHORT>(stringCount);
    // The strings follow the dump words: with six of them they begin 24 bytes after the header.
    entry->StringOffset = static_cast<USHORT>(ERROR_LOG_HEADER_SIZE + 4 * dumpCount);
    // Zero-filled in full size, which also supplies the terminators of the strings.
    entry->data.assign(size - ERROR_LOG_HEADER_SIZE, 0);
    for (ULONG i = 0; i < dumpCount; ++i)
        Put32(entry->data.data(), 4 * i, dump[i]);
    ULONG at = 4 * dumpCount;
    for (ULONG i = 0; i < stringCount; ++i)
    {
        for (char16_t c : strings[i])
        {
            Put16(entry->data.data(), at, static_cast<USHORT>(c));
            at += 2;
        }
        // Steps over the terminating zero, which is already there.
        at += 2;
    }
    entry->UniqueErrorValue = unique;
    // The request is optional; its function, status and control code are added when there is one.
    const IO_STACK_LOCATION* stack = irp != nullptr ? IoGetCurrentIrpStackLocation(irp) : nullptr;
    if (stack != nullptr)
    {
        entry->MajorFunctionCode = stack->MajorFunction;
        entry->FinalStatus = irp->IoStatus.Status;
        if (stack->MajorFunction == IRP_MJ_DEVICE_CONTROL || stack->MajorFunction == IRP_MJ_INTERNAL_DEVICE_CONTROL)
            entry->IoControlCode = stack->Parameters.DeviceIoControl.IoControlCode;
    }
    // Hands the entry over to the system, after which it must not be used here any more.
    IoWriteErrorLogEntry(entry);
    return true;
}
} // namespace pcicardk
