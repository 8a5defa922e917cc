// The binding to link-layer drivers: bound units, the device controls and their completion.
#include <mtransk/TranBinding.h>

#include <mtransk/TranCodes.h>
#include <mtransk/TranRecords.h>
#include <mtransk/TranWorkers.h>

#include <kernel/ExPool.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// The tag that the trace calls in this part of the driver pass to trc_driver_print.
constexpr char kBindTag[] = "TRA";
// Pool tag shared by the device entries, the copied request buffers and the blocks of the OsMalloc
// functions.
constexpr ULONG kBindPoolTag = PoolTag('W', 'd', 'm', ' ');
// This status and the next one are told apart when the interface is opened, so that
// OsConnectDevice can answer with a more exact bind error.
constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017u);
constexpr NTSTATUS STATUS_SHARED_IRQ_BUSY = static_cast<NTSTATUS>(0xC000016Cu);
// A second status that CallL2VxDReq takes as pending, with the same result as STATUS_PENDING.
constexpr NTSTATUS STATUS_PENDING_ALT = 0x4000000F;
// Byte length handed to LowMemoryArena::Pointer whenever a 32-bit address is turned back into a
// request block.
constexpr ULONG kApbSize = 32;

// The one request buffer of the asynchronous calls, used with MxCallback held.
ULONG g_requestBuffer[4];
// Blocks handed out by the two OsMalloc functions and not yet returned through OsFree. Memory
// taken straight from the pool, such as the TRANDEV entries, is not counted.
std::atomic<LONG> g_malloc_count{0};

// Characters from 0x80 up become '?', so the result keeps one char for each UTF-16 unit of the
// input.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Folds A to Z only, without any locale; other characters come back unchanged.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

// Returns a reference into the user table, so callers can store an entry as well as read it. An id
// outside 0 to QNL4_DEVICE_SLOTS - 1, or a missing table, yields a reference to a dummy pointer.
TRANDEV*& Slot(LONG devId)
{
    static TRANDEV* none = nullptr;
    UserTable* table = OsGetUserTable();
    if (table == nullptr || devId < 0 || devId >= QNL4_DEVICE_SLOTS)
    {
        // The dummy is shared by the failing lookups, so it is set to null again each time in case
        // a caller wrote through the reference.
        none = nullptr;
        return none;
    }
    return reinterpret_cast<TRANDEV*&>(table->devices[devId]);
}

// Undoes the placement new of OsConnectDevice: the destructor is called by hand and the memory
// goes back to the pool. It does not close the file object; L2DriverCloseObject does that first.
void FreeEntry(LONG devId)
{
    TRANDEV*& slot = Slot(devId);
    if (slot == nullptr)
        return;
    TRANDEV* entry = slot;
    // The slot is emptied before the entry is destroyed, so a lookup from here on finds null
    // rather than a dying entry.
    slot = nullptr;
    entry->~TRANDEV();
    ExFreePool(entry);
}

// Compares without regard to ASCII case and only over the length of the interface's value: a value
// "AB" matches the units "ab" and "ab1", but a value "ab12" does not match the unit "ab1". Empty
// values and values of more than 12 characters match nothing.
bool UnitMatches(const std::u16string& unitValue, const std::u16string& unit)
{
    if (unitValue.empty() || unitValue.size() > 12 || unit.size() < unitValue.size())
        return false;
    for (size_t i = 0; i < unitValue.size(); ++i)
    {
        if (Lower(unitValue[i]) != Lower(unit[i]))
            return false;
    }
    return true;
}

// The symbolic link of the link-layer interface whose unit is the given one.
bool FindInterface(const std::u16string& unit, std::u16string* link)
{
    // The classes are searched in the order of the list and the first match wins, so with several
    // matching interfaces the order decides which one is opened.
    for (const char* guid : kL2InterfaceClasses)
    {
        for (const std::u16string& candidate : IoGetDeviceInterfaces(guid))
        {
            std::u16string value;
            // An interface without a readable Unit value is passed over and the search goes on.
            if (!NT_SUCCESS(KhQueryDeviceInterfaceValue(candidate, "Unit", &value)))
                continue;
            if (UnitMatches(value, unit))
            {
                trc_driver_print("OsConnectDevice()", TRC_INFO, kBindTag, __FILE__, __LINE__, "Found Symbolic Link!");
                *link = candidate;
                return true;
            }
        }
    }
    trc_driver_print("OsConnectDevice()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "Symbolic Link not found!");
    return false;
}

// Completion routine of the requests built by ASyncCallL2; the context is the TRANDEV entry. It
// runs for success, error and cancellation alike and owns both the IRP and its buffer.
NTSTATUS AsyncDone(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    // This must come before the frees, because QnL4Completion reads its answer from the system
    // buffer.
    QnL4Completion(static_cast<TRANDEV*>(context), irp);
    if (irp->AssociatedIrp.SystemBuffer != nullptr)
        ExFreePool(irp->AssociatedIrp.SystemBuffer);
    IoFreeIrp(irp);
    // The IRP is already freed, and this status keeps the I/O manager from touching it again.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// A 32-bit variable in the low arena that a link-layer driver writes an address into.
struct ArenaWord
{
    // May be null when the arena has no room, so users test word before they pass its address on.
    // The destructor releases it on each way out of the calling function.
    ULONG* word = static_cast<ULONG*>(LowMemoryArena::Allocate(4));
    ~ArenaWord() { LowMemoryArena::Free(word); }
};

// Copies the bytes rather than casting the pointer, so the offset need not be aligned.
ULONG ReadLong(const BYTE* buffer, int offset)
{
    ULONG value = 0;
    std::memcpy(&value, buffer + offset, 4);
    return value;
}
} // namespace

// Gives the entry by value, so callers outside this unit can look a device up but cannot replace
// its slot. Null means a bad id or an empty slot.
TRANDEV* TranDevEntry(LONG devId)
{
    return Slot(devId);
}

void* OsMallocPagable(ULONG length)
{
    // Pageable memory is used only at trace level 0; at other levels the block comes from the
    // nonpaged pool.
    void* block = ExAllocatePoolWithTag(trc_level() == 0 ? PagedPool : NonPagedPool, length, kBindPoolTag);
    // Failed allocations are not counted, which keeps the count in step with OsFree.
    if (block != nullptr)
        ++g_malloc_count;
    return block;
}

void* OsMallocNonPagable(ULONG length)
{
    void* block = ExAllocatePoolWithTag(NonPagedPool, length, kBindPoolTag);
    if (block != nullptr)
        ++g_malloc_count;
    return block;
}

// Takes blocks from either OsMalloc function. Null is ignored and leaves the count alone; a block
// from another source would make the count too low.
void OsFree(void* block)
{
    if (block == nullptr)
        return;
    ExFreePool(block);
    --g_malloc_count;
}

LONG OsMallocCount()
{
    return g_malloc_count;
}

// Copies only between addresses for which the arena gives a 32-bit form; 0xFFFFFFFF stands for an
// address without one. A zero length returns before the check, so the pointers do not matter then.
// The ranges must not overlap, as memcpy is used.
void OsMemCopy(void* destination, const void* source, ULONG length)
{
    if (length == 0)
        return;
    const ULONG to = LowMemoryArena::Address32(destination);
    const ULONG from = LowMemoryArena::Address32(source);
    if (destination == nullptr || source == nullptr || to == 0xFFFFFFFFu || from == 0xFFFFFFFFu)
    {
        // Both 32-bit addresses go into the fatal error, and the copy is skipped should that call
        // return.
        OsFatalError(__FILE__, __LINE__, to, from);
        return;
    }
    std::memcpy(destination, source, length);
}

// Lowers the name and replaces the first dot and what follows it by '1': "Abc.5" gives "abc1",
// while "Abc5" gives "abc5". The result is never longer than the text.
std::u16string TranUnitName(const std::u16string& text)
{
    std::u16string unit;
    for (char16_t c : text)
    {
        if (c == u'.')
        {
            unit.push_back(u'1');
            break;
        }
        unit.push_back(Lower(c));
    }
    return unit;
}

// Binds a user to a unit: it reads the unit name from the registry, shares an entry that already
// has this name, or else creates an entry and opens the link-layer interface. Returns the slot
// number, or a TRAN_BIND code on failure. user->devId is written only on success.
LONG OsConnectDevice(UserInfo* user, const std::u16string&)
{
    const std::string path = Narrow(user->registryPath);
    std::u16string text;
    // An empty value counts as a missing one, so L2DRIVER is tried in both cases.
    if (!NT_SUCCESS(KhRegQueryString(path, "Unit", &text)) || text.empty())
    {
        text.clear();
        if (!NT_SUCCESS(KhRegQueryString(path, "L2DRIVER", &text)) || text.empty())
            return TRAN_BIND_NO_UNIT;
    }
    // The cut keeps the name within the 15 characters copied into unitName. Without it a longer
    // name would be stored shortened, and the comparison below would not find it again.
    if (text.size() > 15)
        text.resize(15);
    const std::u16string unit = TranUnitName(text);
    for (LONG devId = 0; devId < QNL4_DEVICE_SLOTS; ++devId)
    {
        TRANDEV* entry = Slot(devId);
        // A closed entry has its name zeroed and so cannot match, because unit is not empty here.
        if (entry != nullptr && std::u16string(entry->unitName) == unit)
        {
            // A further user only raises the count; the interface is opened once per entry. Each
            // successful connect therefore needs its own L2DriverRelease.
            ++entry->userCount;
            user->devId = devId;
            return devId;
        }
    }
    LONG devId = 0;
    // Takes the lowest free slot; reaching QNL4_DEVICE_SLOTS means the table is full.
    while (devId < QNL4_DEVICE_SLOTS && Slot(devId) != nullptr)
        ++devId;
    if (devId == QNL4_DEVICE_SLOTS)
    {
        trc_driver_print("OsConnectDevice()", TRC_WARNING, kBindTag, __FILE__, __LINE__,
                         "TRANDEV-Array: no free entry.");
        return TRAN_BIND_NO_UNIT;
    }
    // The entry contains a kernel mutex, which must lie in nonpaged memory.
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(TRANDEV), kBindPoolTag);
    if (memory == nullptr)
        return TRAN_BIND_NO_UNIT;
    auto* entry = new (memory) TRANDEV;
    entry->inUse = 1;
    entry->userCount = 1;
    // OsGetL2Binding hands this number out as the device id for engine ids.
    entry->index = static_cast<UCHAR>(devId);
    unit.copy(entry->unitName, std::min<size_t>(unit.size(), 15));
    // The device mutex comes before MxGlobal in the lock order; MxGlobal holds level 1, so
    // this mutex takes part in no level check.
    KeInitializeMutex(&entry->DeviceMutex, 0);
    // The entry is in its slot before the interface is looked up, so the failure paths below can
    // undo everything with FreeEntry(devId).
    Slot(devId) = entry;
    std::u16string link;
    if (!FindInterface(unit, &link))
    {
        FreeEntry(devId);
        return TRAN_BIND_NO_UNIT;
    }
    FILE_OBJECT* file = nullptr;
    const NTSTATUS status = KhOpenDeviceInterface(link, KernelMode, &file);
    if (!NT_SUCCESS(status))
    {
        FreeEntry(devId);
        // Only these two statuses get a code of their own; any other open failure is reported as a
        // missing unit.
        if (status == STATUS_NO_MEMORY)
            return TRAN_BIND_NO_MEMORY;
        return status == STATUS_SHARED_IRQ_BUSY ? TRAN_BIND_IRQ_BUSY : TRAN_BIND_NO_UNIT;
    }
    entry->file = file;
    // The requests go to the device object found through the file object, which stays referenced
    // in entry->file until L2DriverCloseObject.
    entry->device = file->DeviceObject;
    user->devId = devId;
    return devId;
}

// Closes the interface but leaves the entry in its slot; L2DriverRelease frees it afterwards. An
// entry without a file returns at once, so a second call does nothing.
void L2DriverCloseObject(LONG devId)
{
    TRANDEV* entry = Slot(devId);
    if (entry == nullptr || entry->file == nullptr)
        return;
    KhCloseFile(entry->file);
    entry->inUse = 0;
    entry->engineUsers = 0;
    std::memset(entry->unitName, 0, sizeof(entry->unitName));
    entry->file = nullptr;
    // With device null, SyncCallL2 and ASyncCallL2 refuse the entry with STATUS_NO_SUCH_DEVICE.
    entry->device = nullptr;
}

// Drops one user. With two users the count goes from 2 to 1 and the device stays open; the next
// release closes and frees it. The result is 1 in every case, even for an empty slot.
LONG L2DriverRelease(LONG devId)
{
    TRANDEV* entry = Slot(devId);
    if (entry == nullptr)
        return 1;
    if (--entry->userCount <= 0)
    {
        // Closing has to come first, since FreeEntry destroys the entry that holds the file
        // pointer.
        L2DriverCloseObject(devId);
        FreeEntry(devId);
    }
    return 1;
}

// Sends a device control and waits for its end. The one buffer serves as input and output, so the
// callers below read the driver's answer from a word of the array they passed. The thread must be
// able to wait, both for the answer and in the retry loop.
NTSTATUS SyncCallL2(LONG devId, ULONG code, void* buffer, ULONG length)
{
    TRANDEV* entry = Slot(devId);
    if (entry == nullptr || entry->device == nullptr)
    {
        trc_driver_print("SyncCallL2()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "L2-Driver invalid!");
        return STATUS_NO_SUCH_DEVICE;
    }
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus;
    IRP* irp =
        IoBuildDeviceIoControlRequest(code, entry->device, buffer, length, buffer, length, FALSE, &done, &ioStatus);
    // A lack of memory is not reported: the call tries again every OsDelay(50) until an IRP can be
    // built.
    while (irp == nullptr)
    {
        OsDelay(50);
        irp =
            IoBuildDeviceIoControlRequest(code, entry->device, buffer, length, buffer, length, FALSE, &done, &ioStatus);
    }
    // IoBuildDeviceIoControlRequest does not fill in the file object, so it is set by hand to let
    // the driver see which open the request belongs to.
    IoGetNextIrpStackLocation(irp)->FileObject = entry->file;
    const NTSTATUS status = IoCallDriver(entry->device, irp);
    if (status < 0)
    {
        trc_driver_print("SyncCallL2()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "Driver returned ERROR!");
        return status;
    }
    // The event and ioStatus live on this stack, so the wait has no timeout and is not alertable;
    // leaving early would let the I/O manager write into a dead frame.
    if (KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr) != STATUS_SUCCESS)
    {
        trc_driver_print("SyncCallL2()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "WAIT ABANDONED!");
        return STATUS_UNSUCCESSFUL;
    }
    // IoCallDriver may have returned only STATUS_PENDING; the final result is in ioStatus.
    return ioStatus.Status;
}

// Sends a device control without waiting. The caller's data is copied into a pool buffer of its
// own, so the caller may reuse its buffer as soon as this returns. The answer arrives through
// AsyncDone.
NTSTATUS ASyncCallL2(LONG devId, ULONG code, const void* buffer, ULONG length)
{
    TRANDEV* entry = Slot(devId);
    if (entry == nullptr || entry->device == nullptr)
    {
        trc_driver_print("ASyncCallL2()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "L2-Driver invalid!");
        return STATUS_NO_SUCH_DEVICE;
    }
    IRP* irp = IoAllocateIrp(entry->device->StackSize, FALSE);
    void* system = ExAllocatePoolWithTag(NonPagedPool, length, kBindPoolTag);
    // Keeps what was already obtained and retries only the missing piece, so the loop leaks
    // nothing.
    while (irp == nullptr || system == nullptr)
    {
        OsDelay(50);
        if (irp == nullptr)
            irp = IoAllocateIrp(entry->device->StackSize, FALSE);
        if (system == nullptr)
            system = ExAllocatePoolWithTag(NonPagedPool, length, kBindPoolTag);
    }
    std::memcpy(system, buffer, length);
    irp->AssociatedIrp.SystemBuffer = system;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = code;
    next->Parameters.DeviceIoControl.InputBufferLength = length;
    next->Parameters.DeviceIoControl.OutputBufferLength = length;
    next->FileObject = entry->file;
    // The three TRUE values ask for the call on success, error and cancel, so the IRP and buffer
    // are freed in each case.
    IoSetCompletionRoutine(irp, &AsyncDone, entry, TRUE, TRUE, TRUE);
    // The IRP may be completed and freed before this call returns, so only the returned status may
    // be used after it.
    const NTSTATUS status = IoCallDriver(entry->device, irp);
    if (status < 0)
        trc_driver_print("ASyncCallL2()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "Driver returned ERROR!");
    return status;
}

// Reads the answer of a finished request and decides whether its block goes back to its owner now.
// The buffer has the layout filled in by CallL2VxDReq: handle at byte 0, block address at 4, kind
// at 8 and the link layer's answer at 12.
NTSTATUS QnL4Completion(TRANDEV* context, IRP* irp)
{
    if (context == nullptr)
    {
        trc_driver_print("QnL4Completion()", TRC_ERROR, kBindTag, __FILE__, __LINE__, "INVALID CONTEXT PARAMETER");
        return STATUS_INVALID_PARAMETER;
    }
    const NTSTATUS status = irp->IoStatus.Status;
    // A cancelled request passes this test, because its block may still have to be handed back
    // below.
    if (status < 0 && status != STATUS_CANCELLED)
    {
        trc_driver_print("QnL4Completion()", TRC_WARNING, kBindTag, __FILE__, __LINE__, "IRP COMPLETED WITH AN ERROR");
        return status;
    }
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (buffer == nullptr)
    {
        trc_driver_print("QnL4Completion()", TRC_ERROR, kBindTag, __FILE__, __LINE__, "IRP CONTAINS NO VALID DATA");
        return STATUS_INVALID_PARAMETER;
    }
    ULONG code = ReadLong(buffer, 12);
    const ULONG kind = ReadLong(buffer, 8);
    if (kind == L2_KIND_TS)
    {
        // A remote-service block is the SCP request block itself. One that the system
        // cancelled, or that the link layer refused, goes back to its channel unserved. A
        // block finished or refused while the request was not held is finished by its
        // sender; once the link layer had marked the request pending, its sender left it
        // to this completion, whatever the answer.
        auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(ReadLong(buffer, 4), scp_rb::header));
        if (block == nullptr)
            return STATUS_INVALID_PARAMETER;
        // PendingReturned tells whether a lower driver marked the request pending, which decides
        // who finishes the block.
        const bool held = irp->PendingReturned != FALSE;
        const bool refused = code != L2_NOT_DIR_CON && code != L2_DIR_CON && code != static_cast<ULONG>(SCP_NOMESS);
        if (status == STATUS_CANCELLED || refused)
        {
            block[scp_rb::response] = TRAN_FARLINK_UNSERVED;
            // A refusal without pending ends here, with the response byte already set, and the
            // sender finishes the block. A cancelled block goes on to be delivered.
            if (status != STATUS_CANCELLED && !held)
                return STATUS_SUCCESS;
        }
        else if (code != L2_NOT_DIR_CON && !(code == L2_DIR_CON && held))
        {
            return STATUS_SUCCESS;
        }
        // CompletionHelper is called directly only at PASSIVE_LEVEL; above it the block is queued
        // for later.
        if (KeGetCurrentIrql() > PASSIVE_LEVEL)
            TranQueueCompletion(block, kind);
        else
            CompletionHelper(block, kind);
        return STATUS_SUCCESS;
    }
    // CallL2VxDReq sends the answer word as 0, so a 0 here means that no other answer was written.
    // A cancelled request with 0 is turned into SCP_NOMESS and ends just below without a delivery;
    // SCP_NOMESS stays, and other codes become 0.
    if (status == STATUS_CANCELLED)
        code = code == 0 ? static_cast<ULONG>(SCP_NOMESS) : (code == static_cast<ULONG>(SCP_NOMESS) ? code : 0);
    if (code == static_cast<ULONG>(SCP_NOMESS))
    {
        trc_driver_print("QnL4Completion()", TRC_DETAIL, kBindTag, __FILE__, __LINE__, "L2 returned SCP_NOMESS.");
        return STATUS_SUCCESS;
    }
    // No delivery is made from this completion for L2_DIR_CON.
    if (code == L2_DIR_CON)
        return STATUS_SUCCESS;
    // The buffer carries only a 32-bit address, so the arena must turn it back into a pointer; a
    // null result ends the completion.
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(ReadLong(buffer, 4), kApbSize));
    if (apb == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (code == L2_NOT_DIR_CON)
        trc_driver_print("QnL4Completion()", TRC_DETAIL, kBindTag, __FILE__, __LINE__, "L2 returned L2_NOT_DIR_CON.");
    else
    {
        // The link layer refused the request when it completed: its user sees a failed
        // confirmation (status 5, no answer) rather than a request that never ends.
        trc_driver_print("QnL4Completion()", TRC_WARNING, kBindTag, __FILE__, __LINE__,
                         "L2 returned OTHER THAN L2_NOT_DIR_CON.");
        apb[13] = 5;
    }
    if (KeGetCurrentIrql() > PASSIVE_LEVEL)
        TranQueueCompletion(apb, kind);
    else
        CompletionHelper(apb, kind);
    return STATUS_SUCCESS;
}

// Opens a logical device and returns its handle. The first word carries the address of the name
// and the second brings back the handle. The name lies in the low arena because the driver
// receives it as a 32-bit address.
LONG CallL2VxDOpen(const std::u16string& logicalDevice, LONG devId, BOOLEAN asynchronous)
{
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((logicalDevice.size() + 1) * 2));
    if (name == nullptr)
        return -1;
    std::memcpy(name, logicalDevice.data(), logicalDevice.size() * 2);
    ULONG buffer[2] = {LowMemoryArena::Address32(name), 0};
    const NTSTATUS status = SyncCallL2(devId, asynchronous ? IOCTL_L2_OPEN_ASYNC : IOCTL_L2_OPEN, buffer, 8);
    // The call above is synchronous, so the name can be released before the result is looked at.
    LowMemoryArena::Free(name);
    // Reported apart from -1, so that the caller can tell a driver without this kind of open from
    // a failed one.
    if (status == STATUS_NOT_IMPLEMENTED)
        return TRAN_L2_NO_ASYNC_OPEN;
    if (!NT_SUCCESS(status))
        return -1;
    const LONG handle = static_cast<LONG>(buffer[1]);
    // A zero handle is replaced by a code of its own, because 0 means "nothing to close" in
    // CallL2VxDClose.
    return handle == 0 ? TRAN_L2_ZERO_HANDLE : handle;
}

// The remote-service path of a serial adapter: one remote-service connection at a time.
LONG CallL2VxDts_Open(const std::u16string& logicalDevice, LONG devId)
{
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((logicalDevice.size() + 1) * 2));
    if (name == nullptr)
        return -1;
    std::memcpy(name, logicalDevice.data(), logicalDevice.size() * 2);
    ULONG buffer[2] = {LowMemoryArena::Address32(name), 0};
    const NTSTATUS status = SyncCallL2(devId, IOCTL_L2_TS_OPEN, buffer, 8);
    LowMemoryArena::Free(name);
    if (!NT_SUCCESS(status))
        return -1;
    // The driver's word is returned as it is; unlike CallL2VxDOpen, a zero is not replaced.
    return static_cast<LONG>(buffer[1]);
}

// Returns the driver's answer from the second word, or -1 if the control itself failed.
LONG CallL2VxDts_Close(LONG handle, LONG devId)
{
    ULONG buffer[2] = {static_cast<ULONG>(handle), 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_TS_CLOSE, buffer, 8)))
        return -1;
    return static_cast<LONG>(buffer[1]);
}

LONG CallL2VxDts_Cancel(LONG handle, LONG devId, ULONG flags)
{
    // The flags take the second word, so the answer comes back in the third.
    ULONG buffer[3] = {static_cast<ULONG>(handle), flags, 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_TS_CANCEL, buffer, 12)))
        return -1;
    return static_cast<LONG>(buffer[2]);
}

LONG CallL2VxDClose(LONG handle, LONG devId)
{
    // A zero handle was never opened, so the driver is not called.
    if (handle == 0)
        return 0;
    ULONG buffer[2] = {static_cast<ULONG>(handle), 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_CLOSE, buffer, 8)))
        return -1;
    return static_cast<LONG>(buffer[1]);
}

// The driver does not return the buffer's address in the answer; it writes it into the arena word
// whose address is sent. The last word is its result, and anything but 0 there counts as failure.
BYTE* CallL2VxDAlloc(LONG handle, LONG devId, ULONG length)
{
    ArenaWord variable;
    if (variable.word == nullptr)
        return nullptr;
    // Only the low 16 bits of the length reach the driver, so callers must stay at or below 65535.
    ULONG buffer[4] = {static_cast<ULONG>(handle), LowMemoryArena::Address32(variable.word), length & 0xFFFF, 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_ALLOC_BUFFER, buffer, 16)) || buffer[3] != 0)
        return nullptr;
    // The word is read before the destructor of variable releases it at the end of the function.
    return static_cast<BYTE*>(LowMemoryArena::Pointer(*variable.word));
}

// Returns the driver's result word, or 0xFFFFFFFF if the control could not be carried out.
ULONG CallL2VxDFree(LONG handle, LONG devId, BYTE* block)
{
    ULONG buffer[3] = {static_cast<ULONG>(handle), LowMemoryArena::Address32(block), 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_FREE_BUFFER, buffer, 12)))
        return 0xFFFFFFFFu;
    return buffer[2];
}

// Works like CallL2VxDAlloc but sends no length; the block is checked against the fixed size
// kApbSize when its address is converted.
BYTE* CallL2VxDAlloc_Apb(LONG handle, LONG devId)
{
    ArenaWord variable;
    if (variable.word == nullptr)
        return nullptr;
    ULONG buffer[3] = {static_cast<ULONG>(handle), LowMemoryArena::Address32(variable.word), 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_ALLOC_APB, buffer, 12)) || buffer[2] != 0)
        return nullptr;
    return static_cast<BYTE*>(LowMemoryArena::Pointer(*variable.word, kApbSize));
}

ULONG CallL2VxDFree_Apb(LONG handle, LONG devId, BYTE* apb)
{
    ULONG buffer[3] = {static_cast<ULONG>(handle), LowMemoryArena::Address32(apb), 0};
    if (!NT_SUCCESS(SyncCallL2(devId, IOCTL_L2_FREE_APB, buffer, 12)))
        return 0xFFFFFFFFu;
    return buffer[2];
}

// Sends a request block to the link layer and sums up the outcome: 1 when the driver finished at
// once, 0 when it is pending, -1 for anything else. MxCallback must be held, since the four words
// are built in the shared g_requestBuffer.
LONG CallL2VxDReq(LONG handle, BYTE* apb, ULONG kind, LONG devId, ULONG code)
{
    g_requestBuffer[0] = static_cast<ULONG>(handle);
    g_requestBuffer[1] = LowMemoryArena::Address32(apb);
    g_requestBuffer[2] = kind;
    g_requestBuffer[3] = 0;
    // ASyncCallL2 copies the four words, so the next request may overwrite them while this one is
    // still pending.
    const NTSTATUS status = ASyncCallL2(devId, code, g_requestBuffer, sizeof(g_requestBuffer));
    if (status == STATUS_SUCCESS)
        return 1;
    if (status == STATUS_PENDING || status == STATUS_PENDING_ALT)
        return 0;
    return -1;
}

LONG OsL2Submit(LONG handle, BYTE* apb, LONG devId)
{
    // Ordinary requests travel as kind 0, which keeps QnL4Completion out of its remote-service
    // branch.
    return CallL2VxDReq(handle, apb, 0, devId, IOCTL_L2_REQUEST);
}

LONG OsL2TsRequest(UCHAR commonId, BYTE* block)
{
    LONG handle = 0;
    LONG devId = 0;
    if (!OsGetL2Binding(commonId, &handle, &devId))
        return -1;
    // The kind comes back in the completion and tells it that the address is an SCP request block,
    // not an ordinary one.
    return CallL2VxDReq(handle, block, L2_KIND_TS, devId, IOCTL_L2_TS_REQUEST);
}

// Finds the link-layer handle and device for an id. Bit 7 selects the source: 0x05 means user slot
// 5 with the handle of that user, 0x83 means device slot 3 with the handle of the engine. On
// failure neither output is written.
bool OsGetL2Binding(UCHAR commonId, LONG* handle, LONG* devId)
{
    UserTable* table = OsGetUserTable();
    if (table == nullptr)
        return false;
    if ((commonId & 0x80) == 0)
    {
        UserInfo* user = commonId < QNL4_USER_SLOTS ? table->users[commonId] : nullptr;
        if (user == nullptr)
            return false;
        *handle = user->l2Handle;
        *devId = user->devId;
        return true;
    }
    TRANDEV* entry = Slot(commonId & 0x7F);
    if (entry == nullptr)
        return false;
    *handle = entry->engineHandle;
    *devId = entry->index;
    return true;
}

LONG OsL2Request(UCHAR commonId, BYTE* apb)
{
    LONG handle = 0;
    LONG devId = 0;
    // The trace comes before the lookup, so a request that fails for want of a binding is traced
    // too.
    TranApbTrace("L2Req", apb);
    if (!OsGetL2Binding(commonId, &handle, &devId))
        return -1;
    return OsL2Submit(handle, apb, devId);
}

// The length argument is ignored, because the driver control for request blocks takes none.
BYTE* OsL2AllocRqb(UCHAR commonId, ULONG)
{
    LONG handle = 0;
    LONG devId = 0;
    return OsGetL2Binding(commonId, &handle, &devId) ? CallL2VxDAlloc_Apb(handle, devId) : nullptr;
}

void OsL2FreeRqb(UCHAR commonId, BYTE* apb)
{
    LONG handle = 0;
    LONG devId = 0;
    // A missing binding and any nonzero driver result are treated alike: a block that cannot be
    // given back is a fatal error.
    if (!OsGetL2Binding(commonId, &handle, &devId) || CallL2VxDFree_Apb(handle, devId, apb) != 0)
    {
        trc_driver_print("OsL2FreeRqb()", TRC_ERROR, kBindTag, __FILE__, __LINE__, "Error in OsL2FreeRqb()");
        OsFatalError(__FILE__, __LINE__, commonId, 0);
    }
}

BYTE* OsL2AllocBuffer(UCHAR commonId, ULONG length)
{
    LONG handle = 0;
    LONG devId = 0;
    return OsGetL2Binding(commonId, &handle, &devId) ? CallL2VxDAlloc(handle, devId, length) : nullptr;
}

ULONG OsL2FreeBuffer(UCHAR commonId, BYTE* buffer)
{
    LONG handle = 0;
    LONG devId = 0;
    // 0xFFFFFFFF covers both a missing binding and a failed control.
    return OsGetL2Binding(commonId, &handle, &devId) ? CallL2VxDFree(handle, devId, buffer) : 0xFFFFFFFFu;
}

void OsSignalUser(UCHAR channelId)
{
    signal_l4_ready(channelId);
}

// Hands the binding's functions to the library table, through which they can be called as
// pointers.
void TranBindingFillLibrary(TRAN_LIBRARY* library)
{
    library->OsConnectDevice = &OsConnectDevice;
    // The wrapper drops the constant result, as the table entry returns nothing.
    library->L2DriverRelease = [](LONG devId) { L2DriverRelease(devId); };
    library->CallL2VxDOpen = &CallL2VxDOpen;
    library->CallL2VxDClose = &CallL2VxDClose;
    library->CallL2VxDts_Open = &CallL2VxDts_Open;
    library->CallL2VxDts_Close = &CallL2VxDts_Close;
    library->CallL2VxDts_Cancel = &CallL2VxDts_Cancel;
    // This and the two lambdas below return addresses inside the pool entry. They are good only
    // until the last L2DriverRelease frees it, and null for a bad id or empty slot.
    library->DeviceMutex = [](LONG devId) -> KMUTEX*
    {
        TRANDEV* entry = TranDevEntry(devId);
        return entry != nullptr ? &entry->DeviceMutex : nullptr;
    };
    library->EngineUsers = [](LONG devId) -> LONG*
    {
        TRANDEV* entry = TranDevEntry(devId);
        return entry != nullptr ? &entry->engineUsers : nullptr;
    };
    library->EngineHandle = [](LONG devId) -> LONG*
    {
        TRANDEV* entry = TranDevEntry(devId);
        return entry != nullptr ? &entry->engineHandle : nullptr;
    };
}
