// The transport driver's binding of its layer-2 driver (the logical device's registry path,
// the TRANDEV table, the search by device interface or by device name), the synchronous and
// asynchronous calls that carry request blocks to the layer-2 driver, the completion of
// held requests, the library's waits, and the timer and completion threads.
#include <pttrans/PtTranFrame.h>

#include <pttrans/PtTranLib.h>

#include <kernel/ExPool.h>
#include <kernel/KeDpc.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pttrans
{
namespace
{
constexpr char kNtTag[] = "****T";
constexpr ULONG kPoolTag = PoolTag('D', 'd', 'k', ' ');
constexpr NTSTATUS STATUS_NO_MEMORY_L2 = static_cast<NTSTATUS>(0xC0000017u);
constexpr NTSTATUS STATUS_SHARED_IRQ_BUSY_L2 = static_cast<NTSTATUS>(0xC000016Cu);
// The severity bits make this an informational status: it is positive as an NTSTATUS and passes
// every "status < 0" test, so CallL2VxD_Global has to name it to count it as a request still under
// way.
constexpr NTSTATUS STATUS_INFO_4000000F = 0x4000000F;
constexpr char kLogDevicePrefix[] = "\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices\\";

// The arguments are evaluated only when both the level bit and TRC_NT_LAYER are on, so they must
// not have side effects. The do/while wrapper makes the macro a single statement, which lets it
// stand as an unbraced branch of the if/else pairs below.
#define PTNT_TRACE(level, function, ...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_NT_LAYER) != 0)                                         \
            trc_driver_print(function, level, kNtTag, "tarvictx_nt", __LINE__, __VA_ARGS__);                           \
    } while (0)

// The index of an entry is also its dev_id. An open_count of 0 marks the entry as free to claim,
// but the file to the layer-2 driver stays open at that point; L2DriverCloseObject is what closes
// it.
TRANDEV g_trandev[1];
std::string g_RegPath; // empty: no path set
bool g_regPathSet = false;

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
}

// Stops at the first NUL or after `length` bytes, so an unterminated buffer is fine. The cast to
// unsigned char matters for bytes from 0x80 up: with a signed char, 0xE4 would widen to 0xFFE4
// instead of 0x00E4.
std::u16string Widen(const char* text, size_t length)
{
    std::u16string out;
    for (size_t i = 0; i < length && text[i] != 0; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
    return out;
}

// Claim fills all 16 places when a name is that long and leaves no terminator, so the scan is
// bounded. Use this length wherever l2_name is turned into a string.
size_t NameLength(const char16_t* name)
{
    size_t n = 0;
    while (n < 16 && name[n] != 0)
        ++n;
    return n;
}

// The interface "Unit" value matches when each of its units equals the name's unit at the
// same place with bit 0x20 of both ignored.
bool UnitMatches(const std::u16string& value, const std::u16string& name)
{
    // A value longer than the name cannot match, and this test also keeps the loop inside `name`.
    // A shorter value is compared as a prefix: "abc" matches the name "abc1".
    if (value.size() > name.size())
        return false;
    for (size_t i = 0; i < value.size(); ++i)
    {
        // Setting bit 0x20 folds the case of ASCII letters: 'P' (0x50) and 'p' (0x70) both give
        // 0x70. Digits already have the bit and stay distinct.
        if ((value[i] | 0x20) != (name[i] | 0x20))
            return false;
    }
    return true;
}

// Undoes a Claim whose connection failed. The flag 1 makes deinit_tarvict_device drop only
// open_count; with 0 it would also decrement user_count, which Claim has just set to 0.
void Release(WORD devId)
{
    deinit_tarvict_device(devId, 1);
}

// Reserves a free entry for `name` and returns its dev_id, or -1 when none is free. The entry
// counts as in use from here on although no file is open yet, so a caller that fails to connect
// must call Release.
SHORT Claim(const std::u16string& name)
{
    for (TRANDEV& entry : g_trandev)
    {
        if (entry.open_count != 0)
            continue;
        PTNT_TRACE(TRC_INFO, "LoadL2()", "L2 TRANDEV-Nr.=%d", entry.dev_id);
        entry.open_count = 1;
        entry.user_count = 0;
        // The whole field is cleared first so that nothing of a longer earlier name remains behind
        // a shorter one; NameLength would otherwise count the leftover characters.
        std::fill(std::begin(entry.l2_name), std::end(entry.l2_name), u'\0');
        std::copy_n(name.begin(), std::min<size_t>(name.size(), 16), entry.l2_name);
        return static_cast<SHORT>(entry.dev_id);
    }
    PTNT_TRACE(TRC_WARNING, "LoadL2()", "TRANDEV-Array: no free entry.");
    return -1;
}

// Turns the status of a failed open into the error code LoadL2 reports. Only lack of memory and a
// busy shared interrupt get codes of their own; any other failure reads as a missing layer-2
// driver.
ULONG OpenError(NTSTATUS status)
{
    if (status == STATUS_NO_MEMORY_L2)
        return SCP_ERR_L2_MEMORY;
    if (status == STATUS_SHARED_IRQ_BUSY_L2)
        return SCP_ERR_L2_IRQ;
    return SCP_ERR_NO_L2;
}

// A 32-bit place in the low arena that a layer-2 driver writes an address into.
struct ArenaWord
{
    // The allocation can fail, so `word` has to be tested before use. The destructor gives the
    // place back on every return path, which means the address must be read out of it before the
    // scope ends.
    BYTE* word = static_cast<BYTE*>(LowMemoryArena::Allocate(4));
    ~ArenaWord() { LowMemoryArena::Free(word); }
};

// Completion routine of the requests ASyncCallL2 builds, and the place where their IRP and system
// buffer are freed. It can run above PASSIVE_LEVEL, depending on where the layer-2 driver
// completes the request.
NTSTATUS AsyncDone(DEVICE_OBJECT* device, IRP* irp, PVOID context)
{
    // Errors reach no completion work: the request's block stays with the library.
    if (irp->IoStatus.Status >= 0 || irp->IoStatus.Status == STATUS_CANCELLED)
        QnL4Completion(device, irp, context);
    // The buffer can go even if the answer was queued for the completion thread: QnL4Completion
    // has by then copied the block's address and type out of it.
    if (irp->AssociatedIrp.SystemBuffer != nullptr)
        ExFreePool(irp->AssociatedIrp.SystemBuffer);
    IoFreeIrp(irp);
    // The IRP no longer exists here. This status tells the I/O manager to stop its completion
    // processing; any other value would let it go on working on freed memory.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Worker threads.
std::atomic<BYTE> timer_loop{0};
// Loop flags of the two threads. InitializeWorkerThreads sets each to 1 before it creates the
// thread, since a thread that started with 0 would leave its loop at once; the thread clears the
// flag when it stops.
std::atomic<BYTE> completion_loop{0};
// Number of elements in the completion queue. It goes up and down with the list under
// completion_lock, but QueuedCompletions reads it without the lock, hence the atomic.
std::atomic<LONG> g_queued{0};

// Body of the timer thread, which drives the library's periodic work. The period is computed once
// before the loop, so a changed timer_period takes effect only when the thread is started again.
void T_TimeCop(PVOID context)
{
    auto* ldi = static_cast<LDI*>(context);
    LARGE_INTEGER interval;
    interval.QuadPart = RelativeMilliseconds(ldi->timer_period);
    PTNT_TRACE(TRC_DETAIL, "T_TimeCop()", "Enter Loop (Timer=%lld)", static_cast<long long>(interval.QuadPart));
    PTNT_TRACE(TRC_INFO, "T_TimeCop()", "IRQL=%u", static_cast<unsigned>(KeGetCurrentIrql()));
    NTSTATUS status = STATUS_SUCCESS;
    while (timer_loop == 1)
    {
        // One wait serves as both clock and stop signal: a time-out is a tick, and any other
        // status, normally the stop event, ends the thread. The relative interval starts anew on
        // each pass, so the time between ticks is the period plus the time the work took.
        status = KeWaitForSingleObject(&ldi->timer_stop_event, Executive, KernelMode, FALSE, &interval);
        if (status != STATUS_TIMEOUT)
        {
            timer_loop = 0;
            if (IsNamedDeviceBuild())
                PTNT_TRACE(TRC_INFO, "T_TimeCop()", "STOP cause of Status=0x%08x.", static_cast<unsigned>(status));
            else
                PTNT_TRACE(TRC_INFO, "T_TimeCop()", "STOP cause of Status=0x%08x", static_cast<unsigned>(status));
            break;
        }
        // While the library is busy the tick is counted as missed and the thread goes back to its
        // wait, instead of queuing up for MxCallback and delivering late ticks in a row.
        if (InLibrary() != 0)
        {
            count_missed_tick();
            continue;
        }
        TakeMxCallback();
        // The flag was tested before MxCallback was taken and may have changed since, so its value
        // is saved and put back rather than set to 0. While it is 1, a CompletionHelper call that
        // gets in passes its block to cb_enq.
        const BYTE saved = InLibrary();
        SetInLibrary(1);
        // The null block makes this a call without an answer to deliver. It is made only while the
        // device is in use; the library's timers below tick in either case.
        if (g_trandev[0].open_count != 0)
            mpss_treiber(nullptr, 0, g_trandev[0].dev_id);
        st_timer_tick(1);
        SetInLibrary(saved);
        ReleaseMxCallback();
    }
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "T_TimeCop()", "... terminating (0x%08x).", static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_DETAIL, "T_TimeCop()", "... terminating (0x%08x)", static_cast<unsigned>(status));
}

// Takes the oldest element off the queue, or returns null when it is empty. The caller owns the
// element and frees it with ExFreePool.
completion_element* TakeElement(LDI* ldi)
{
    KIRQL irql;
    KeAcquireSpinLock(&ldi->completion_lock, &irql);
    completion_element* element = ldi->completion_queue.head;
    if (element != nullptr)
    {
        ldi->completion_queue.head = element->next;
        // When the last element leaves, the tail must be cleared too. QnL4Completion appends
        // behind a non-null tail and would otherwise write into an element that has already been
        // freed.
        if (ldi->completion_queue.head == nullptr)
            ldi->completion_queue.tail = nullptr;
        --g_queued;
    }
    KeReleaseSpinLock(&ldi->completion_lock, irql);
    return element;
}

// Body of the completion thread. It hands on answers that arrived above PASSIVE_LEVEL, one per
// semaphore count and in order of arrival, by calling CompletionHelper from a thread that is
// allowed to wait.
void T_Completion(PVOID context)
{
    auto* ldi = static_cast<LDI*>(context);
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "T_Completion()", "Priority raised.");
    PTNT_TRACE(TRC_INFO, "T_Completion()", "IRQL=%u", static_cast<unsigned>(KeGetCurrentIrql()));
    NTSTATUS status = STATUS_SUCCESS;
    while (completion_loop == 1)
    {
        PTNT_TRACE(TRC_INFO, "T_Completion()", "Wait......................");
        status = KeWaitForSingleObject(&ldi->completion_sem, Executive, KernelMode, FALSE, nullptr);
        // Tested before an element is taken: KillWorkerThreads clears the flag and then releases
        // the semaphore. Whatever is still queued at that moment is freed without reaching the
        // library; only the queue elements are freed, not the request blocks they point to.
        if (ldi->completion_running == 0)
        {
            PTNT_TRACE(TRC_INFO, "T_Completion()", "free all Elements queued ...");
            while (completion_element* element = TakeElement(ldi))
                ExFreePool(element);
            completion_loop = 0;
            break;
        }
        PTNT_TRACE(TRC_INFO, "T_Completion()", "Wait satisfied(0x%08x); get queue element.",
                   static_cast<unsigned>(status));
        completion_element* element = TakeElement(ldi);
        // A wake-up without an element is traced and skipped, so an unmatched semaphore count
        // costs one pass and does not end the thread.
        if (element == nullptr)
        {
            PTNT_TRACE(TRC_ERROR, "T_Completion()", "THERE SHOULD HAVE BEEN SOMETHING IN THE QUEUE!");
            continue;
        }
        PTNT_TRACE(TRC_INFO, "T_Completion()", "Element(%d,%d,0x%x)", element->dev_id,
                   static_cast<int>(element->apb_type), static_cast<unsigned>(LowMemoryArena::Address32(element->apb)));
        CompletionHelper(element->dev_id, element->apb_type, element->apb);
        PTNT_TRACE(TRC_INFO, "T_Completion()", "free Element");
        ExFreePool(element);
    }
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "T_Completion()", "... terminating (0x%08x).", static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_DETAIL, "T_Completion()", "... terminating (0x%08x)", static_cast<unsigned>(status));
}
} // namespace

// --- Registry path and binding ----------------------------------------------------------

NTSTATUS RegInitKey(const std::u16string& name)
{
    // Replaces any path set earlier; read_reg uses the new one from the next call on. Characters
    // of the name from 0x100 up end up as '?' in the path.
    RegClearKey();
    g_RegPath = std::string(kLogDevicePrefix) + Narrow(name);
    g_regPathSet = true;
    PTNT_TRACE(TRC_INFO, "RegInitKey()", "g_RegPath=%s%s", g_RegPath.c_str(), IsNamedDeviceBuild() ? "." : "");
    return STATUS_SUCCESS;
}

void RegClearKey()
{
    if (g_regPathSet)
        PTNT_TRACE(TRC_INFO, "RegClearKey()", "g_RegPath FREE.");
    g_RegPath.clear();
    g_regPathSet = false;
}

// Returns 1 when a non-empty value was copied, and 0 for no path, a failed query, or a missing or
// empty value. A value of `length` bytes or more fills the buffer without a terminator, so a
// caller who wants a C string must provide one byte more than `length`.
int read_reg(const char* value, char* buffer, ULONG length)
{
    PTNT_TRACE(TRC_INFO, "read_reg()", "get value \"%s\" from subkey \"%s\".", value, "");
    // Clearing first means that a failed read leaves an empty buffer, and that a short value is
    // followed by zeros. LoadL2 relies on both when it tries a second value and when it edits the
    // name in place.
    std::memset(buffer, 0, length);
    if (!g_regPathSet)
        return 0;
    // The named build ends each line that ends with a value with a full stop.
    const char* stop = IsNamedDeviceBuild() ? "." : "";
    PTNT_TRACE(TRC_INFO, "read_reg()", "g_RegPath=%s%s", g_RegPath.c_str(), stop);
    PTNT_TRACE(TRC_INFO, "read_reg()", "ActRegPath=%s%s", g_RegPath.c_str(), stop);
    std::u16string text;
    const NTSTATUS status = KhRegQueryString(g_RegPath, value, &text);
    if (status == STATUS_OBJECT_NAME_NOT_FOUND)
        text.clear(); // a missing value reads as the empty default
    else if (!NT_SUCCESS(status))
    {
        PTNT_TRACE(TRC_WARNING, "read_reg()", "Query returnes 0x%x!", static_cast<unsigned>(status));
        return 0;
    }
    if (text.size() > 256)
        text.resize(256); // the query's string buffer holds 512 bytes
    if (text.empty())
    {
        PTNT_TRACE(TRC_WARNING, "read_reg()", "Entry Length NULL.");
        return 0;
    }
    const std::string ansi = Narrow(text);
    std::memcpy(buffer, ansi.data(), std::min<size_t>(ansi.size(), length));
    // The precision bounds the output to the bytes copied, because the buffer need not end with a
    // NUL.
    PTNT_TRACE(TRC_INFO, "read_reg()", "value=%.*s%s", static_cast<int>(std::min<size_t>(ansi.size(), length)), buffer,
               stop);
    return 1;
}

// Returns the dev_id of a connection to the configured layer-2 driver, or -1 with the reason in
// *error. The name comes from the registry path set by RegInitKey, not from the unnamed parameter.
// An existing connection under that name is shared; otherwise an entry is claimed first and the
// driver opened second.
SHORT LoadL2(const std::u16string&, ULONG* error)
{
    PTNT_TRACE(TRC_DETAIL, "LoadL2()", "---START LOAD L2---");
    *error = SCP_ERR_NO_L2;
    // The 17th byte is never handed to read_reg and stays 0, so a full 16-character value is still
    // a terminated string.
    char name[17] = {};
    if (read_reg("Unit", name, 16) == 0)
    {
        PTNT_TRACE(TRC_WARNING, "LoadL2()", "Reg-Value \"Unit\" not found!");
        // "L2DRIVER" is only looked at when "Unit" is missing or empty. If both fail, *error still
        // holds the SCP_ERR_NO_L2 set at the top.
        if (read_reg("L2DRIVER", name, 16) == 0)
            return -1;
    }
    for (int i = 0; i < 16; ++i)
    {
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
        // The first dot becomes the digit 1 and everything behind it is wiped: "ABC.2" ends up as
        // "abc1". Letters in front of the dot are already in lower case by then.
        if (name[i] == '.')
        {
            name[i] = '1';
            std::memset(name + i + 1, 0, 16 - i - 1);
            break;
        }
    }
    if (IsNamedDeviceBuild())
    {
        // This build opens the driver by its device name, whose number is one lower than in the
        // registry value: "abc1" becomes "abc0". A name without a final digit gets a 0 appended,
        // so "abc" also becomes "abc0".
        const size_t length = std::strlen(name);
        // A name that fills the buffer or leaves no room for its last character is refused.
        if (length == 0 || length >= 15)
            return -1;
        char& last = name[length - 1];
        if (last >= '0' && last <= '9')
            --last;
        else
            name[length] = '0';
    }
    PTNT_TRACE(TRC_INFO, "LoadL2()", "L2Driver=\"%s\". Convert it to Unicode.", name);
    const std::u16string converted = Widen(name, 16);
    // Looks for a connection that is already open under this name. Free entries are skipped,
    // because their l2_name may still be that of a connection no longer in use.
    for (TRANDEV& entry : g_trandev)
    {
        if (entry.open_count == 0)
            continue;
        const size_t bound = NameLength(entry.l2_name);
        // The size test comes first because std::equal reads as many characters from l2_name as
        // `converted` has; it keeps the comparison within the stored name.
        if (converted.size() <= bound && std::equal(converted.begin(), converted.end(), entry.l2_name))
        {
            PTNT_TRACE(TRC_INFO, "LoadL2()", "L2Driver found on dev_id=%d", entry.dev_id);
            // The new user shares the open file. Each successful LoadL2 therefore adds one count
            // that a later deinit_tarvict_device call has to take back.
            ++entry.open_count;
            *error = 0;
            return static_cast<SHORT>(entry.dev_id);
        }
    }
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "LoadL2()", "L2Driver \"%s\": new connection - establish TRANDEV.", name);
    // The entry is claimed before the driver is opened, so every failure from here on has to go
    // through Release or the single entry would stay occupied.
    const SHORT devId = Claim(converted);
    if (devId < 0)
        return -1;
    TRANDEV& entry = g_trandev[devId];
    FILE_OBJECT* file = nullptr;
    NTSTATUS status = STATUS_OBJECT_NAME_NOT_FOUND;
    if (IsNamedDeviceBuild())
    {
        const std::u16string deviceName = u"\\Device\\" + converted;
        PTNT_TRACE(TRC_INFO, "LoadL2()", "Get Connection to \"%s\"...", Narrow(deviceName).c_str());
        status = KhOpenDeviceName(deviceName, KernelMode, &file);
    }
    else
    {
        PTNT_TRACE(TRC_INFO, "LoadL2()", "->IoGetDeviceObjectPointer(\"%s\")", name);
        // This build finds the driver through the device interfaces of its class: it reads the
        // "Unit" value of each interface and takes the first that matches the name.
        const std::vector<std::u16string> links = IoGetDeviceInterfaces(kTarvicL2Class);
        // The request itself cannot fail here; an empty list is a walk without a match.
        PTNT_TRACE(TRC_INFO, "LoadL2()", "IoGetDeviceInterfaces=0x%X", static_cast<unsigned>(STATUS_SUCCESS));
        const std::u16string* match = nullptr;
        for (const std::u16string& link : links)
        {
            PTNT_TRACE(TRC_INFO, "LoadL2()", "InterfaceListWalk=%s", Narrow(link).c_str());
            std::u16string unit;
            const NTSTATUS query = KhQueryDeviceInterfaceValue(link, "Unit", &unit);
            // An interface whose value cannot be read, or is longer than 12 characters, is passed
            // over and the walk goes on; one unusable interface does not prevent a later one from
            // matching.
            if (!NT_SUCCESS(query) || unit.size() > 12)
            {
                PTNT_TRACE(TRC_WARNING, "LoadL2()", "Could not read registry, Status=0x%X",
                           static_cast<unsigned>(query));
                continue;
            }
            PTNT_TRACE(TRC_INFO, "LoadL2()", "Compare %s with %s", name, Narrow(unit).c_str());
            if (UnitMatches(unit, converted))
            {
                PTNT_TRACE(TRC_INFO, "LoadL2()", "Found Symbolic Link!");
                // The pointer refers to an element of `links`, which lives only to the end of this
                // block. That is why the interface is opened inside the block as well.
                match = &link;
                break;
            }
        }
        if (match == nullptr)
        {
            PTNT_TRACE(TRC_WARNING, "LoadL2()", "Symbolic Link not found!");
            Release(entry.dev_id);
            return -1;
        }
        status = KhOpenDeviceInterface(*match, KernelMode, &file);
    }
    if (!NT_SUCCESS(status))
    {
        PTNT_TRACE(TRC_WARNING, "LoadL2()", "L2-Connect returned 0x%08x!", static_cast<unsigned>(status));
        Release(entry.dev_id);
        *error = OpenError(status);
        return -1;
    }
    PTNT_TRACE(TRC_INFO, "LoadL2()", "L2 connected. Complete TRANDEV and return index %d.", entry.dev_id);
    entry.l2_file = file;
    // The device pointer is taken from the file object and has no reference of its own here. It is
    // usable as long as l2_file is open, so the two are set and cleared together.
    entry.l2_device = file->DeviceObject;
    *error = 0;
    return static_cast<SHORT>(entry.dev_id);
}

// Gives back one use of the device. With tsFlag 0 a user count goes as well, and the last such
// user triggers remove_dev_res: open_count 2 and user_count 1 become 1 and 0. With any other flag
// only open_count drops. The file stays open even at 0.
void deinit_tarvict_device(WORD devId, LONG tsFlag)
{
    if (devId >= 1)
        return;
    TRANDEV& entry = g_trandev[devId];
    PTNT_TRACE(TRC_DETAIL, "deinit_tarvict_device()", "Device=%d: decrement %d", devId, entry.open_count);
    // A call for an entry nobody uses ends here, which keeps the count from running below zero.
    if (entry.open_count == 0)
        return;
    if (tsFlag == 0 && --entry.user_count == 0)
    {
        PTNT_TRACE(TRC_INFO, "deinit_tarvict_device()", "Device=%d: no ts; last qnt_user.", devId);
        // The resources are removed while open_count still includes this user, so the entry does
        // not look free during the call.
        remove_dev_res(devId);
    }
    --entry.open_count;
}

// Closes the file of an entry whose last user is gone. It does nothing while the entry is in use
// or when no file was ever opened, so repeated calls are harmless; the result is 0 in every case.
int L2DriverCloseObject(WORD devId)
{
    if (devId >= 1)
        return 0;
    TRANDEV& entry = g_trandev[devId];
    if (entry.open_count != 0 || entry.l2_file == nullptr)
        return 0;
    PTNT_TRACE(TRC_INFO, "L2DriverCloseObject()", "%d:\"%s\" not used. CLOSE IT.", devId,
               Narrow(std::u16string(entry.l2_name, NameLength(entry.l2_name))).c_str());
    KhCloseFile(entry.l2_file);
    entry.open_count = 0;
    entry.user_count = 0;
    std::fill(std::begin(entry.l2_name), std::end(entry.l2_name), u'\0');
    // With both pointers null, SyncCallL2 and ASyncCallL2 refuse the entry with
    // STATUS_NO_SUCH_DEVICE until LoadL2 connects it again.
    entry.l2_file = nullptr;
    entry.l2_device = nullptr;
    return 0;
}

// Resets the table and gives each entry its index as dev_id, which Claim and LoadL2 return as the
// handle. The entries are overwritten without closing l2_file, so no connection may be open at
// this time.
void L2DriverTableInit()
{
    for (WORD i = 0; i < 1; ++i)
    {
        g_trandev[i] = TRANDEV{};
        g_trandev[i].dev_id = i;
    }
}

// Returns null for an index outside the table, so callers must test the result before they use it.
TRANDEV* TranDev(WORD devId)
{
    return devId < 1 ? &g_trandev[devId] : nullptr;
}

// --- Calls to the layer-2 driver ----------------------------------------------------------

// The end of a call with its status; the named build's line ends with a full stop.
void TraceEndReturn(const char* function, NTSTATUS status)
{
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, function, "---END: return=0x%08x.", static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_DETAIL, function, "---END: return=0x%08x", static_cast<unsigned>(status));
}

// Sends `block` to the layer-2 driver and waits for the answer. The same memory is input and
// output: on success the driver's results are in the caller's block. Because it waits without a
// limit, it must be called at PASSIVE_LEVEL.
NTSTATUS SyncCallL2(WORD devId, ULONG code, void* block, ULONG length)
{
    TRANDEV* entry = TranDev(devId);
    if (entry == nullptr || entry->l2_device == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "SyncCallL2()", "L2-Driver invalid!");
        return STATUS_NO_SUCH_DEVICE;
    }
    // The event and the status block live on this stack and are written when the request
    // completes, which is why a request the driver accepted is waited for before returning.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus;
    PTNT_TRACE(TRC_INFO, "SyncCallL2()", "Building IRP (L2=%s/IOCTL=0x%x/pIO=0x%x/lSize=%u) ...",
               Narrow(std::u16string(entry->l2_name, NameLength(entry->l2_name))).c_str(), static_cast<unsigned>(code),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(block)), static_cast<unsigned>(length));
    // An IRP built this way belongs to the I/O manager, which frees it on completion. It must not
    // be freed here, unlike the one in ASyncCallL2.
    IRP* irp =
        IoBuildDeviceIoControlRequest(code, entry->l2_device, block, length, block, length, FALSE, &done, &ioStatus);
    if (irp == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "SyncCallL2()", "Alloc IRP: Insufficient Resources!");
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // The build function does not fill in the file object, so it is set by hand; the layer-2
    // driver can then tell through which open file the request came.
    IoGetNextIrpStackLocation(irp)->FileObject = entry->l2_file;
    NTSTATUS status = IoCallDriver(entry->l2_device, irp);
    if (status < 0)
        PTNT_TRACE(TRC_WARNING, "SyncCallL2()", "Driver returned ERROR!");
    else
    {
        // Reached for immediate success as well as for a pending request. The final result is then
        // taken from ioStatus, because the value IoCallDriver returned may only have been
        // STATUS_PENDING.
        const NTSTATUS wait = KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        if (wait < 0)
        {
            PTNT_TRACE(TRC_WARNING, "SyncCallL2()", "WAIT ABANDONED!");
            return wait;
        }
        status = ioStatus.Status;
    }
    TraceEndReturn("SyncCallL2()", status);
    return status;
}

// Sends a copy of `block` without waiting for the answer, so the caller may reuse or drop its own
// memory as soon as this returns. The answer arrives in AsyncDone, and nothing is written back
// into `block`.
NTSTATUS ASyncCallL2(WORD devId, ULONG code, const void* block, ULONG length)
{
    TRANDEV* entry = TranDev(devId);
    if (entry == nullptr || entry->l2_device == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "ASyncCallL2()", "L2-Driver invalid!");
        return STATUS_NO_SUCH_DEVICE;
    }
    PTNT_TRACE(TRC_INFO, "ASyncCallL2()", "Building IRP (L2=%s/IOCTL=0x%x/pIO=0x%x/lSize=%u) ...",
               Narrow(std::u16string(entry->l2_name, NameLength(entry->l2_name))).c_str(), static_cast<unsigned>(code),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(block)), static_cast<unsigned>(length));
    IRP* irp = IoAllocateIrp(entry->l2_device->StackSize, FALSE);
    void* system = ExAllocatePoolWithTag(NonPagedPool, length, kPoolTag);
    // Both allocations are tried before either is checked, so the failure path has to free
    // whichever one succeeded.
    if (irp == nullptr || system == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "ASyncCallL2()", "Alloc IRP: Insufficient Resources!");
        if (irp != nullptr)
            IoFreeIrp(irp);
        if (system != nullptr)
            ExFreePool(system);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memcpy(system, block, length);
    irp->AssociatedIrp.SystemBuffer = system;
    // IoAllocateIrp returns an IRP without a request in it, so the stack location is filled in by
    // hand. Input and output have the same length because the driver writes its return word into
    // the same system buffer.
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = code;
    next->Parameters.DeviceIoControl.InputBufferLength = length;
    next->Parameters.DeviceIoControl.OutputBufferLength = length;
    next->FileObject = entry->l2_file;
    // The three TRUE flags call the routine on success, on error and on cancellation. It has to
    // run in each case, since it alone frees the IRP and its buffer. The table entry goes along as
    // context so that the answer can be matched to its device.
    IoSetCompletionRoutine(irp, &AsyncDone, entry, TRUE, TRUE, TRUE);
    // From this call on the IRP may already have been completed and freed, even before
    // IoCallDriver returns. Only the returned status may be used afterwards.
    const NTSTATUS status = IoCallDriver(entry->l2_device, irp);
    if (status < 0)
        PTNT_TRACE(TRC_WARNING, "ASyncCallL2()", "Driver returned ERROR!");
    TraceEndReturn("ASyncCallL2()", status);
    return status;
}

// Opens the layer-2 driver under a profile name and returns the value the driver puts at offset 4
// of the block, or -1 if the call itself failed. The name is first copied into the low arena,
// because the block has room only for a 32-bit address.
LONG CallL2VxDOpen(const std::u16string& name, WORD devId)
{
    auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((name.size() + 1) * sizeof(char16_t)));
    if (text == nullptr)
        return -1;
    std::copy(name.begin(), name.end(), text);
    BYTE block[8] = {};
    Wr32(block, 0, LowMemoryArena::Address32(text));
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDOpen()", "---START: profile=%s. dev_id=%u.", Narrow(name).c_str(),
                   static_cast<unsigned>(devId));
    else
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDOpen()", "---START: profile=%s dev_id=%u", Narrow(name).c_str(),
                   static_cast<unsigned>(devId));
    PTNT_TRACE(TRC_INFO, "CallL2VxDOpen()", "SyncCallL2...");
    const NTSTATUS status = SyncCallL2(devId, IOCTL_L2_OPEN, block, sizeof block);
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "CallL2VxDOpen()", "...returned 0x%08x.", static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_INFO, "CallL2VxDOpen()", "...returned 0x%08x", static_cast<unsigned>(status));
    // The synchronous call is over, so the copy can go. The layer-2 driver can therefore use the
    // name's address only while it handles the request.
    LowMemoryArena::Free(text);
    const LONG result = status < 0 ? -1 : static_cast<LONG>(Rd32(block, 4));
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDOpen()", "---END: L2-ret=0x%08x.", static_cast<unsigned>(result));
    else
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDOpen()", "---END: L2-ret=0x%08x", static_cast<unsigned>(result));
    return result;
}

// Only the low 16 bits of the handle go to the driver, at offset 0. The result comes back at
// offset 4, or is -1 when the call failed.
LONG CallL2VxDClose(LONG l2Handle, WORD devId)
{
    BYTE block[8] = {};
    Wr16(block, 0, static_cast<WORD>(l2Handle));
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDClose()", "---START: l2_handle=%ld. dev_id=%u.", static_cast<long>(l2Handle),
                   static_cast<unsigned>(devId));
    else
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDClose()", "---START: l2_handle=%ld dev_id=%u", static_cast<long>(l2Handle),
                   static_cast<unsigned>(devId));
    PTNT_TRACE(TRC_INFO, "CallL2VxDClose()", "SyncCallL2...");
    const NTSTATUS status = SyncCallL2(devId, IOCTL_L2_CLOSE, block, sizeof block);
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "CallL2VxDClose()", "...returned 0x%08x.", static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_INFO, "CallL2VxDClose()", "...returned 0x%08x", static_cast<unsigned>(status));
    const LONG result = status < 0 ? -1 : static_cast<LONG>(Rd32(block, 4));
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDClose()", "---END: L2-ret=0x%08x.", static_cast<unsigned>(result));
    else
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDClose()", "---END: L2-ret=0x%08x", static_cast<unsigned>(result));
    return result;
}

// Asks the layer-2 driver for a request block. The driver does not return the address in the
// call's block: offset 4 holds the address of an arena word that it fills in, and offset 8
// receives the result code. Returns null on any failure.
BYTE* CallL2VxDAlloc_Apb(LONG l2Handle, WORD devId)
{
    ArenaWord place;
    if (place.word == nullptr)
        return nullptr;
    BYTE block[12] = {};
    Wr16(block, 0, static_cast<WORD>(l2Handle));
    Wr32(block, 4, LowMemoryArena::Address32(place.word));
    const NTSTATUS status = SyncCallL2(devId, IOCTL_L2_ALLOC_APB, block, sizeof block);
    // A failed call is given the result 0xFFFFFFFF, so the next line needs a single test: only 0
    // means that the driver has stored an address worth reading.
    const ULONG result = status < 0 ? 0xFFFFFFFFu : Rd32(block, 8);
    BYTE* apb = result == 0 ? static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(place.word, 0), 32)) : nullptr;
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDAlloc_Apb()", "---END: L2-ret=0x%x (0x%08x).",
                   static_cast<unsigned>(LowMemoryArena::Address32(apb)), static_cast<unsigned>(result));
    else
        PTNT_TRACE(TRC_DETAIL, "CallL2VxDAlloc_Apb()", "---END: L2-ret=0x%x (0x%08x)",
                   static_cast<unsigned>(LowMemoryArena::Address32(apb)), static_cast<unsigned>(result));
    return apb;
}

LONG CallL2VxDFree_Apb(LONG l2Handle, WORD devId, BYTE* apb)
{
    BYTE block[12] = {};
    Wr16(block, 0, static_cast<WORD>(l2Handle));
    // Unlike in the allocation call, offset 4 here is the address of the request block itself and
    // not of a place that holds it.
    Wr32(block, 4, LowMemoryArena::Address32(apb));
    const NTSTATUS status = SyncCallL2(devId, IOCTL_L2_FREE_APB, block, sizeof block);
    const LONG result = status < 0 ? -1 : static_cast<LONG>(Rd32(block, 8));
    PTNT_TRACE(TRC_DETAIL, "CallL2VxDFree_Apb()", "---END: L2-ret=0x%08x", static_cast<unsigned>(result));
    return result;
}

// Starts a request and returns 1 if it completed at once, 0 if it is under way and -1 if it
// failed. The 16-byte block holds the request word at 0, the block's address at 4 and its type at
// 8; at 12 the driver leaves the return word that QnL4Completion evaluates.
LONG CallL2VxD_Global(ULONG requestWord, BYTE* apb, ULONG apbType, WORD devId, ULONG code)
{
    BYTE local[16] = {};
    LDI* ldi = GlobalLdi();
    // With an LDI its async_in serves as the block, otherwise the local array does. Either may be
    // reused after the call because ASyncCallL2 copies it, but async_in is shared, so two calls
    // must not fill it at the same time.
    BYTE* block = ldi != nullptr ? ldi->async_in : local;
    std::memset(block, 0, 16);
    Wr32(block, 0, requestWord);
    Wr32(block, 4, LowMemoryArena::Address32(apb));
    Wr32(block, 8, apbType);
    const NTSTATUS status = ASyncCallL2(devId, code, block, 16);
    PTNT_TRACE(TRC_INFO, "CallL2VxD_Global()", "...returned 0x%08x", static_cast<unsigned>(status));
    LONG result = -1;
    if (status == STATUS_SUCCESS)
        result = 1;
    else if (status == STATUS_PENDING || status == STATUS_INFO_4000000F)
        result = 0;
    PTNT_TRACE(TRC_DETAIL, "CallL2VxD_Global()", "---END: L2-ret=0x%08x", static_cast<unsigned>(result));
    return result;
}

LONG CallL2VxDReq(ULONG requestWord, BYTE* apb, WORD devId)
{
    return CallL2VxD_Global(requestWord, apb, 0, devId, IOCTL_L2_REQUEST);
}

// Decides what happens to an answer from the layer-2 driver. Only a return word of 0 sends the
// request block on to the library; L2_RETURNED and other values end here. It reads the system
// buffer, so it has to run before AsyncDone frees that.
NTSTATUS QnL4Completion(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    PTNT_TRACE(TRC_DETAIL, "QnL4Completion()", "---COMPLETION--- (IRP=0x%x/LDI=0x%x/pContext=0x%x)",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(irp)),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GlobalLdi())),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(context)));
    auto* entry = static_cast<TRANDEV*>(context);
    if (entry == nullptr)
    {
        PTNT_TRACE(TRC_ERROR, "QnL4Completion()", "INVALID CONTEXT PARAMETER");
        return STATUS_INVALID_PARAMETER;
    }
    const NTSTATUS status = irp->IoStatus.Status;
    // STATUS_CANCELLED is negative too but is let through, because a cancelled request can still
    // carry a block that has to be delivered.
    if (status < 0 && status != STATUS_CANCELLED)
    {
        PTNT_TRACE(TRC_WARNING, "QnL4Completion()", "IRP COMPLETED WITH AN ERROR");
        return status;
    }
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (buffer == nullptr)
    {
        PTNT_TRACE(TRC_ERROR, "QnL4Completion()", "IRP CONTAINS NO VALID DATA");
        return STATUS_INVALID_PARAMETER;
    }
    ULONG word = Rd32(buffer, 12);
    PTNT_TRACE(TRC_INFO, "QnL4Completion()", "APB-Return = 0x%x", static_cast<unsigned>(word));
    if (status == STATUS_CANCELLED)
    {
        PTNT_TRACE(TRC_DETAIL, "QnL4Completion()", "SOME CANCELLED IRP");
        // For a cancelled request the meaning is turned round: a word of 0 becomes L2_RETURNED and
        // is dropped below, while a word other than 0 and L2_RETURNED becomes 0 and its block is
        // delivered. L2_RETURNED itself stays as it is.
        if (word != L2_RETURNED)
            word = word != 0 ? 0 : L2_RETURNED;
    }
    if (word == L2_RETURNED)
    {
        PTNT_TRACE(TRC_DETAIL, "QnL4Completion()", "L2 returned SCP_NOMESS.");
        return STATUS_SUCCESS;
    }
    if (word != 0)
    {
        PTNT_TRACE(TRC_DETAIL, "QnL4Completion()", "L2 returned OTHER THAN L2_NOT_DIR_CON.");
        return STATUS_SUCCESS;
    }
    PTNT_TRACE(TRC_DETAIL, "QnL4Completion()", "L2 returned L2_NOT_DIR_CON.");
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(buffer, 4), 32));
    const ULONG apbType = Rd32(buffer, 8);
    // CompletionHelper takes MxCallback and may have to wait for it, which is not allowed at
    // raised IRQL. The answer is then queued for T_Completion; at PASSIVE_LEVEL it is delivered
    // directly.
    if (KeGetCurrentIrql() > PASSIVE_LEVEL)
    {
        LDI* ldi = GlobalLdi();
        auto* element =
            static_cast<completion_element*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(completion_element), kPoolTag));
        if (ldi == nullptr || element == nullptr)
        {
            // Without a queue element the answer cannot wait for the completion thread.
            PTNT_TRACE(TRC_ERROR, "QnL4Completion()", "no completion element: answer dropped");
            if (element != nullptr)
                ExFreePool(element);
            return STATUS_SUCCESS;
        }
        *element = completion_element{nullptr, entry->dev_id, apbType, apb};
        PTNT_TRACE(TRC_INFO, "QnL4Completion()", "Queue Element(%d,%u,0x%x)...", entry->dev_id,
                   static_cast<unsigned>(apbType), static_cast<unsigned>(Rd32(buffer, 4)));
        KIRQL irql;
        // Appending at the tail keeps the answers in order of arrival. The element comes from
        // nonpaged pool because it is touched at raised IRQL and while a spin lock is held.
        KeAcquireSpinLock(&ldi->completion_lock, &irql);
        if (ldi->completion_queue.tail != nullptr)
            ldi->completion_queue.tail->next = element;
        else
            ldi->completion_queue.head = element;
        ldi->completion_queue.tail = element;
        ++g_queued;
        KeReleaseSpinLock(&ldi->completion_lock, irql);
        PTNT_TRACE(TRC_INFO, "QnL4Completion()", "...done.");
        // Released only after the element is linked and the lock is free, so the woken thread
        // finds something to take. Each element adds exactly one count.
        KeReleaseSemaphore(&ldi->completion_sem, 0, 1, FALSE);
    }
    else
        CompletionHelper(entry->dev_id, apbType, apb);
    TraceEndReturn("QnL4Completion()", STATUS_SUCCESS);
    return STATUS_SUCCESS;
}

// Blocks the calling user until signal_l4_ready releases its semaphore. The caller must hold
// MxCallback; it is given up during the wait, so library state read before the call may have
// changed afterwards.
void wait_for_rb(SHORT, UserInfo* user)
{
    if (user == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "wait_for_rb()", "User Info not found!");
        return;
    }
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "wait_for_rb()", "**** WAIT FOR RB FOR User=0x%p. ****", static_cast<void*>(user));
    else
        PTNT_TRACE(TRC_INFO, "wait_for_rb()", "**** WAIT FOR RB FOR User=0x%p ****", static_cast<void*>(user));
    const BYTE saved = InLibrary();
    // The flag is cleared before MxCallback is released, so that the next thread to enter finds
    // the library free. Keeping either one during the wait would shut out the timer and completion
    // threads, whose work leads to the awaited signal.
    SetInLibrary(0);
    ReleaseMxCallbackTraced("wait_for_rb()");
    PTNT_TRACE(TRC_INFO, "wait_for_rb()", "Await User Semaphore... (%d)",
               static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
    // There is no time limit. A signal given before the wait begins is not lost, because the
    // semaphore keeps the count.
    const NTSTATUS status = KeWaitForSingleObject(&user->user_sem, Executive, KernelMode, FALSE, nullptr);
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "wait_for_rb()", "...satisfied with Status=0x%08x (%d).", static_cast<unsigned>(status),
                   static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
    else
        PTNT_TRACE(TRC_INFO, "wait_for_rb()", "...satisfied with Status=0x%08x (%d)", static_cast<unsigned>(status),
                   static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
    // Reverse order on the way back: MxCallback first and the flag second, since the flag is
    // changed under MxCallback.
    TakeMxCallbackTraced("wait_for_rb()");
    SetInLibrary(saved);
    PTNT_TRACE(TRC_INFO, "wait_for_rb()", "**** WAIT FOR RB FINISHED ****");
}

// Tells a user that an answer is ready, in one of three ways: it releases the semaphore if
// `closing` is set, completes the user's held IRP if there is one, or else counts the answer in
// packets_to_report.
void signal_l4_ready(SHORT, UserInfo* user)
{
    if (user == nullptr)
    {
        PTNT_TRACE(TRC_WARNING, "signal_l4_ready()", "YOU GAVE ME NO USER INFO!");
        return;
    }
    if (user->closing != 0)
    {
        PTNT_TRACE(TRC_INFO, "signal_l4_ready()", "Sync User: Release User Semaphore... (%d)",
                   static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
        KeReleaseSemaphore(&user->user_sem, 0, 1, FALSE);
        if (IsNamedDeviceBuild())
            PTNT_TRACE(TRC_INFO, "signal_l4_ready()", "...done (%d).",
                       static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
        else
            PTNT_TRACE(TRC_INFO, "signal_l4_ready()", "...done (%d)",
                       static_cast<int>(KeReadStateSemaphore(&user->user_sem)));
        return;
    }
    TakeMxCallbackTraced("signal_l4_ready()");
    IRP* irp = nullptr;
    if (user->async_pending != 0)
    {
        KIRQL irql;
        // The cancel spin lock keeps cancellation from running between the test and the removal of
        // the cancel routine. Whoever removes the routine completes the IRP, so it is completed
        // once.
        IoAcquireCancelSpinLock(&irql);
        // A cancel routine already started by the I/O manager completes the request itself.
        if (IoSetCancelRoutine(user->async_irp, nullptr) != nullptr)
            irp = user->async_irp;
        IoReleaseCancelSpinLock(irql);
        user->async_irp = nullptr;
        // The held request is forgotten even if cancellation won; the IRP then belongs to its
        // cancel routine, and a later signal must not touch it.
        user->async_pending = 0;
    }
    else
    {
        PTNT_TRACE(TRC_WARNING, "signal_l4_ready()", "User=0x%p: no pending IRP", static_cast<void*>(user));
        // Without a held request the answer is only counted: two signals in a row raise the
        // counter from 0 to 2.
        ++user->packets_to_report;
        PTNT_TRACE(TRC_WARNING, "signal_l4_ready()", "counter new value: %d",
                   static_cast<int>(user->packets_to_report));
    }
    ReleaseMxCallbackTraced("signal_l4_ready()");
    // Completed after MxCallback has been released, because IoCompleteRequest can run foreign
    // completion code that may call back into this driver. The local pointer stays valid, since
    // this function now owns the IRP.
    if (irp != nullptr)
    {
        PTNT_TRACE(TRC_INFO, "signal_l4_ready()", "complete async IRP(=0x%p) NOW!", static_cast<void*>(irp));
        irp->IoStatus.Status = STATUS_SUCCESS;
        irp->IoStatus.Information = 0;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
}

// Pauses the calling library code and, like wait_for_rb, gives up the flag and MxCallback
// meanwhile. The caller must hold MxCallback and has to expect that other threads worked in the
// library during the pause.
void sleep(ULONG milliseconds)
{
    const BYTE saved = InLibrary();
    SetInLibrary(0);
    ReleaseMxCallbackTraced("sleep()");
    LARGE_INTEGER interval;
    interval.QuadPart = RelativeMilliseconds(milliseconds);
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
    TakeMxCallbackTraced("sleep()");
    SetInLibrary(saved);
}

// --- Worker threads -------------------------------------------------------------------------

namespace
{
void TraceWaitSatisfied(NTSTATUS status)
{
    if (IsNamedDeviceBuild())
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Wait satisfied with Status=0x%08x.",
                   static_cast<unsigned>(status));
    else
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Wait satisfied with Status=0x%08x", static_cast<unsigned>(status));
}
} // namespace

// Starts whichever of the two threads is not running, so a second call changes nothing. If the
// completion thread cannot be created, the timer thread stays up and KillWorkerThreads has to end
// it.
NTSTATUS InitializeWorkerThreads(LDI* ldi)
{
    NTSTATUS status = STATUS_SUCCESS;
    if (ldi->timer_running == 0)
    {
        timer_loop = 1;
        // A stop event still set from an earlier run would end the new thread on its first wait.
        // Clearing does not initialise, so the event must have been initialised before this call.
        KeClearEvent(&ldi->timer_stop_event);
        status = PsCreateSystemThread(&ldi->timer_thread, &T_TimeCop, ldi);
        if (!NT_SUCCESS(status))
        {
            PTNT_TRACE(TRC_ERROR, "InitializeWorkerThreads()", "COULD NOT CREATE TIMER THREAD!");
            return status;
        }
        // The thread moves from timer_thread to timer_object, the field KillWorkerThreads waits on
        // and closes; the completion thread is handled the same way.
        ldi->timer_object = ldi->timer_thread;
        ldi->timer_thread = nullptr;
        // 16 is the lowest of the real-time priorities, so ordinary threads do not hold up the
        // ticks.
        KeSetPriorityThread(ldi->timer_object, 16);
        ldi->timer_running = 1;
    }
    if (ldi->completion_running == 0)
    {
        // Lock, queue and semaphore are set up only while no completion thread exists; doing so
        // under a running thread would lose queued elements and their counts.
        KeInitializeSpinLock(&ldi->completion_lock);
        ldi->completion_queue.head = nullptr;
        ldi->completion_queue.tail = nullptr;
        g_queued = 0;
        // The semaphore counts queued answers; its limit is not the ten a release could overrun.
        KeInitializeSemaphore(&ldi->completion_sem, 0, 0x7FFFFFFF);
        completion_loop = 1;
        // Set before the thread is created, since T_Completion reads it after its first wait and
        // would take a 0 as the order to stop. A failed creation takes it back.
        ldi->completion_running = 1;
        status = PsCreateSystemThread(&ldi->completion_thread, &T_Completion, ldi);
        if (!NT_SUCCESS(status))
        {
            ldi->completion_running = 0;
            PTNT_TRACE(TRC_ERROR, "InitializeWorkerThreads()", "COULD NOT CREATE COMPLETION THREAD!");
            return status;
        }
        ldi->completion_object = ldi->completion_thread;
        ldi->completion_thread = nullptr;
    }
    return status;
}

// Stops both threads and returns when they have ended. The caller must not hold MxCallback: either
// thread may be waiting for it and would then never reach its stop test.
LONG KillWorkerThreads(LDI* ldi)
{
    // The threads are waited for without a time limit: the driver must not go while one runs.
    if (ldi->timer_running != 0)
    {
        ldi->timer_running = 0;
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Signal T_TimeCop to be unloaded ...");
        KeSetEvent(&ldi->timer_stop_event, 0, FALSE);
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Awaiting T_TimeCop ...");
        TraceWaitSatisfied(KhWaitForThread(ldi->timer_object, nullptr));
        KhCloseThread(ldi->timer_object);
        ldi->timer_object = nullptr;
    }
    if (ldi->completion_running != 0)
    {
        // The order matters: the flag has to be 0 before the semaphore wakes the thread, or the
        // thread would look for an element and wait again. One release is enough, because on
        // stopping the thread empties the whole queue by itself.
        ldi->completion_running = 0;
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Signal T_Completion to be unloaded ...");
        KeReleaseSemaphore(&ldi->completion_sem, 0, 1, FALSE);
        PTNT_TRACE(TRC_INFO, "KillWorkerThreads()", "Awaiting T_Completion ...");
        TraceWaitSatisfied(KhWaitForThread(ldi->completion_object, nullptr));
        KhCloseThread(ldi->completion_object);
        ldi->completion_object = nullptr;
    }
    return 0;
}

// Hands a request block that came back from the layer-2 driver to the library. It is called from
// T_Completion or, at PASSIVE_LEVEL, straight from QnL4Completion.
void CompletionHelper(WORD devId, ULONG apbType, BYTE* apb)
{
    TRANDEV* entry = TranDev(devId);
    if (entry == nullptr)
        return;
    // The entry is looked at under MxCallback: an open may be claiming it meanwhile.
    TakeMxCallbackTraced("CompletionHelper()");
    if (entry->open_count == 0)
    {
        ReleaseMxCallbackTraced("CompletionHelper()");
        return; // nobody uses the device any more: the block is dropped
    }
    // If the library is already active, the block is left with cb_enq instead of entering
    // mpss_treiber a second time. Otherwise the flag is known to be 0, so it can simply be set
    // back to 0 afterwards.
    if (InLibrary() != 0)
        cb_enq(apb, apbType, devId);
    else
    {
        SetInLibrary(1);
        mpss_treiber(apb, apbType, devId);
        SetInLibrary(0);
    }
    ReleaseMxCallbackTraced("CompletionHelper()");
}

LONG QueuedCompletions()
{
    // A snapshot that may be out of date at once. An element T_Completion has taken out no longer
    // counts, even while its block is still being handled.
    return g_queued;
}
} // namespace pttrans
