// The OS layer of the link-layer driver: device lock, start event and spin lock, the two
// driver-global mutexes, the eight protocol timers with their threads, the callback and
// interrupt threads, interrupt connection and counted enabling, the completion of held
// device-control requests, and the device context's creation and disposal.
#include <l2shell/L2Device.h>
#include <l2shell/L2Os.h>

#include <kernel/KeBugCheck.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace l2
{
namespace
{
constexpr char kWinNt[] = "**WINNT";
KMUTEX g_globalMutex[2];
std::atomic<L2Device*> g_devices[kAdapters];
std::atomic<PKSERVICE_ROUTINE> g_isr{nullptr};

constexpr LONGLONG kDefaultDue[8] = {3000, 10, 10, 500, 10, 5000, 10000, 5};

void RunTimerRoutine(L2Device* device, int number)
{
    switch (number)
    {
    case 0:
        start_timeout(device);
        break;
    case 1:
        amp_timout_sng(device);
        break;
    case 2:
        amp_timer2_expiry(device);
        break;
    case 3:
        restart_device(device);
        break;
    case 4:
        // Outside the listen phases the timer bounds a hold that waits for the chip.
        if (device->hwMonitorState == 0 && device->amp.holdBlock != 0)
            amp_hold_timeout(device);
        else
            hw_mon_poll(device);
        break;
    case 6:
        bus_param_timeout(device);
        break;
    default:
        break;
    }
}

[[noreturn]] void EndThread()
{
    SBUS_TRACE(TRC_INFO, kWinNt, "Thread", " - - - kill myself - - -");
    PsTerminateSystemThread(STATUS_SUCCESS);
}

USHORT TakeCounter(ThreadBlock* worker, bool clear)
{
    KIRQL irql;
    KeAcquireSpinLock(&worker->lock, &irql);
    const USHORT counter = worker->counter;
    if (clear)
        worker->counter = 0;
    KeReleaseSpinLock(&worker->lock, irql);
    return counter;
}

void CompleteHeld(Iop* iop, ULONG result)
{
    const char* routine = result == 0 ? "drv_signal()" : "drv_return()";
    if (iop->irp != nullptr)
        SBUS_TRACE(TRC_DETAIL, kWinNt, routine, "CancelRoutine for IRP : 0x%08x set NULL.",
                   static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(iop->irp)));
    // The request field is read only under the cancel spin lock: the cancel routine takes the
    // request under the same lock, and exactly one of the two completes it.
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IRP* irp = iop->irp;
    if (irp == nullptr)
    {
        IoReleaseCancelSpinLock(irql);
        return;
    }
    if (iop->irpTaken)
    {
        IoReleaseCancelSpinLock(irql);
        SBUS_TRACE(TRC_DETAIL, kWinNt, routine, "- - - IRP invalid - - -");
        return;
    }
    iop->irpTaken = true;
    iop->irp = nullptr;
    IoSetCancelRoutine(irp, nullptr);
    IoReleaseCancelSpinLock(irql);
    Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, result);
    irp->IoStatus.Information = 16;
    irp->IoStatus.Status = STATUS_SUCCESS;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    if (result == 0)
        SBUS_TRACE(TRC_DETAIL, kWinNt, routine, "- - - returned from Completion - - -");
}
} // namespace

void set_isr_routine(PKSERVICE_ROUTINE routine)
{
    g_isr = routine;
}

namespace
{
std::atomic<BusEventLogger> g_busEventLogger{nullptr};
} // namespace

void set_bus_event_logger(BusEventLogger logger)
{
    g_busEventLogger = logger;
}

void report_device_error(L2Device* device, ULONG error)
{
    // Reported while the bus runs (states 1 and 5); not while the first start waits for the ring.
    const ULONG status = device->l2_online_status;
    if (status != 1 && status != 5)
        return;
    BYTE code = 0x0A;
    if (error == L2_ERR_BUS_FAULT)
        code = 0x29;
    else if (error == L2_ERR_MACHINE)
        code = 0x21;
    // The channels that wait for MAC events hear of it too; the device is stopped by the
    // caller, so the event's own result is not acted upon.
    mac_event(device, &code, 1, true);
}

void log_mac_event(L2Device* device, BYTE code)
{
    if (BusEventLogger logger = g_busEventLogger.load(); logger != nullptr)
        logger(device, code);
}

void init_globals()
{
    KeInitializeMutex(&g_globalMutex[0], 1);
    // The machine lock is taken inside the callers' own mutexes (a transport driver calls
    // down holding its callback mutex), so it stays out of the level order.
    KeInitializeMutex(&g_globalMutex[1], 0);
    // The machine's channel table: three channels for each of the four adapters.
    static amp_channel table[3 * kAdapters];
    amp_mgmt_record init;
    init.code = AMP_INIT;
    init.pointer1 = table;
    init.count = static_cast<BYTE>(3 * kAdapters);
    amp_mgmt_request(&init);
}

void block_global(int number)
{
    KeWaitForSingleObject(&g_globalMutex[number != 0 ? 1 : 0], Executive, KernelMode, FALSE, nullptr);
}

void unblock_global(int number)
{
    KeReleaseMutex(&g_globalMutex[number != 0 ? 1 : 0], FALSE);
}

void blocking(L2Device* device, int mode)
{
    Pldi* pldi = device->pldi;
    if (mode == 7)
    {
        KIRQL irql;
        KeAcquireSpinLock(&pldi->spinLock, &irql);
        pldi->savedIrql = irql;
        return;
    }
    if (mode == 1)
    {
        KeWaitForSingleObject(&pldi->startEvent, Executive, KernelMode, FALSE, nullptr);
        return;
    }
    if (pldi->lockCount.fetch_add(1) + 1 > 1)
        KeWaitForSingleObject(&pldi->lockEvent, Executive, KernelMode, FALSE, nullptr);
}

void unblocking(L2Device* device, int mode)
{
    Pldi* pldi = device->pldi;
    if (mode == 7)
    {
        KeReleaseSpinLock(&pldi->spinLock, pldi->savedIrql);
        return;
    }
    if (mode == 1)
    {
        KeSetEvent(&pldi->startEvent, IO_NO_INCREMENT, FALSE);
        return;
    }
    if (pldi->lockCount.fetch_sub(1) - 1 > 0)
        KeSetEvent(&pldi->lockEvent, IO_NO_INCREMENT, FALSE);
}

void hw_delay(USHORT milliseconds)
{
    LARGE_INTEGER interval;
    interval.QuadPart = RelativeMilliseconds(milliseconds);
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
    SBUS_TRACE(TRC_DETAIL, kWinNt, "hw_delay()", "Delay ends !!!");
}

// --- Interrupt connection ----------------------------------------------------------------

LONG init_handler(L2Device* device)
{
    Pldi* pldi = device->pldi;
    SBUS_TRACE(TRC_INFO, kWinNt, "init_handler()", "int_nr=%d", static_cast<int>(pldi->interruptVector));
    pldi->interruptConnected = 0;
    device->interruptEnableCount = 0;
    if (!pldi->hasInterrupt)
    {
        SBUS_TRACE(TRC_ERROR, kWinNt, "init_handler()", "Wrong Interrupt Number!");
        return static_cast<LONG>(L2_ERR_INTERRUPT);
    }
    if (pldi->interrupt != nullptr)
        return 0;
    SBUS_TRACE(TRC_INFO, kWinNt, "init_handler()", "Connect Interrupt");
    const NTSTATUS status =
        IoConnectInterrupt(&pldi->interrupt, g_isr.load(), pldi->deviceObject, nullptr, pldi->interruptVector,
                           static_cast<KIRQL>(pldi->interruptLevel), static_cast<KIRQL>(pldi->interruptLevel),
                           pldi->interruptMode, TRUE, pldi->affinity, FALSE);
    if (!NT_SUCCESS(status))
    {
        pldi->interrupt = nullptr;
        SBUS_TRACE(TRC_ERROR, kWinNt, "init_handler()", "************ CONNECT IRQ FAILED (0x%08x) ************",
                   static_cast<unsigned>(status));
        return static_cast<LONG>(L2_ERR_INTERRUPT);
    }
    SBUS_TRACE(TRC_INFO, kWinNt, "init_handler()", "****** Success ******");
    return 0;
}

void uninit_handler(L2Device* device)
{
    SBUS_TRACE(TRC_INFO, kWinNt, "uninit_handler()", "disconnect IRQ");
    Pldi* pldi = device->pldi;
    if (pldi->interrupt == nullptr)
        return;
    IoDisconnectInterrupt(pldi->interrupt);
    pldi->interrupt = nullptr;
}

void mask_card_interrupt(L2Device* device)
{
    if (device->pldi->cardBus)
    {
        if (device->registers == nullptr)
            return;
        auto* control = reinterpret_cast<volatile ULONG*>(device->registers + CB_CONTROL);
        WRITE_REGISTER_ULONG(control, READ_REGISTER_ULONG(control) & ~0x20u);
        return;
    }
    if (device->bridge != nullptr)
        WRITE_REGISTER_UCHAR(device->bridge + 0x4C, 0x07);
}

void unmask_card_interrupt(L2Device* device)
{
    if (device->pldi->cardBus)
    {
        if (device->registers == nullptr)
            return;
        auto* control = reinterpret_cast<volatile ULONG*>(device->registers + CB_CONTROL);
        WRITE_REGISTER_ULONG(control, READ_REGISTER_ULONG(control) | 0x20u);
        return;
    }
    if (device->bridge != nullptr)
        WRITE_REGISTER_UCHAR(device->bridge + 0x4C, 0x47);
}

BOOLEAN EndOfInterrupt(PVOID context)
{
    auto* device = static_cast<L2Device*>(context);
    device->interruptLatch = 0;
    unmask_card_interrupt(device);
    return TRUE;
}

void int_enable(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "int_enable()", "enable IRQ");
    Pldi* pldi = device->pldi;
    if (++device->interruptEnableCount != 1)
        return;
    const ULONG status = device->l2_online_status;
    if (status == 0 || status == 6 || pldi->interrupt == nullptr)
        return;
    pldi->interruptConnected = 1;
    KeSynchronizeExecution(pldi->interrupt, EndOfInterrupt, device);
}

void int_disable(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "int_disable()", "disable IRQ");
    if (--device->interruptEnableCount > 0)
        return;
    device->interruptEnableCount = 0;
    mask_card_interrupt(device);
    device->pldi->interruptConnected = 0;
}

// --- Timers ------------------------------------------------------------------------------

void timer_init(L2Device* device)
{
    Pldi* pldi = device->pldi;
    for (USHORT i = 0; i < 8; ++i)
    {
        TimerBlock& block = pldi->timers[i];
        block.number = i;
        block.state = 0;
        block.due = kDefaultDue[i];
        block.device = device;
        block.pldi = pldi;
    }
}

void drv_start_timer(L2Device* device, int timer, USHORT time)
{
    const ULONG status = device->l2_online_status;
    if (status == 0 || status == 6 || timer < 0 || timer > 7)
        return;
    TimerBlock& block = device->pldi->timers[timer];
    LONGLONG due = block.due;
    if (time != 0 && time < 100)
        ++time;
    switch (timer)
    {
    case 0:
        if (time != 0)
            due = time;
        else
        {
            static constexpr std::pair<USHORT, LONGLONG> kFactor[] = {
                {0, 1250}, {1, 625}, {2, 128}, {3, 64}, {4, 24}, {7, 8}, {8, 4}, {10, 2}, {11, 1}, {12, 264}};
            due = 20000;
            for (const auto& [code, k] : kFactor)
            {
                if (code == device->config.baudrate)
                    due = static_cast<LONGLONG>(device->config.start_timeout) * 82 * k + 3000;
            }
        }
        break;
    case 1:
    case 2:
        if (time != 0)
            due = static_cast<LONGLONG>(time) * 10;
        break;
    case 4:
        due = time != 0 ? static_cast<LONGLONG>(time) * 10 : kDefaultDue[4];
        break;
    case 6:
        if (device->config.baudrate < 3 || device->config.baudrate == 12)
            due = 60000;
        break;
    default:
        break;
    }
    block.due = due;
    block.state = 2;
    LARGE_INTEGER when;
    when.QuadPart = RelativeMilliseconds(due) - static_cast<LONGLONG>(KeQueryTimeIncrement());
    block.stamp = KeQueryPerformanceCounter(nullptr).QuadPart;
    KeSetTimer(&block.timer, when, &block.dpc);
}

void drv_stop_timer(L2Device* device, int timer)
{
    for (int i = 0; i < 8; ++i)
    {
        if ((timer < 8 && i != timer) || (timer >= 8 && i == 7))
            continue;
        TimerBlock& block = device->pldi->timers[i];
        block.state = 0;
        KeCancelTimer(&block.timer);
    }
}

void TimerDpc(KDPC*, PVOID context, PVOID, PVOID)
{
    auto* block = static_cast<TimerBlock*>(context);
    if (block->state != 2)
        return;
    if (block->number == 5)
    {
        // No thread for this one: its expiry only marks the live-list mode.
        if (block->device != nullptr)
            block->device->liveMode = 3;
        return;
    }
    KeAcquireSpinLockAtDpcLevel(&block->worker.lock);
    const bool missed = KeReadStateSemaphore(&block->worker.semaphore) > 0;
    if (missed)
        ++block->missed;
    else
        KeReleaseSemaphore(&block->worker.semaphore, 0, 1, FALSE);
    KeReleaseSpinLockFromDpcLevel(&block->worker.lock);
    if (missed)
        SBUS_TRACE(TRC_DETAIL, kWinNt, "TimerDpc()", "Request Timer Dpc Nr.%d. NOT scheduled", block->number);
    else
        SBUS_TRACE(TRC_DETAIL, kWinNt, "TimerDpc()", "Request Timer Dpc Nr.%d.scheduled", block->number);
}

void DpcThreadTimer(PVOID context)
{
    auto* block = static_cast<TimerBlock*>(context);
    Pldi* pldi = block->pldi;
    SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadTimer()", "Timer DpcThread() f\u00fcr Timer %d", block->number);
    for (;;)
    {
        KIRQL irql;
        KeAcquireSpinLock(&block->worker.lock, &irql);
        const USHORT missed = block->missed;
        KeReleaseSpinLock(&block->worker.lock, irql);
        if (missed == 0)
            KeWaitForSingleObject(&block->worker.semaphore, Executive, KernelMode, FALSE, nullptr);
        KeAcquireSpinLock(&block->worker.lock, &irql);
        block->missed = 0;
        KeReleaseSpinLock(&block->worker.lock, irql);
        if (pldi->openCount == 0)
            EndThread();
        L2Device* device = block->device;
        blocking(device, 2);
        const ULONG status = device->l2_online_status;
        if (block->state != 2 || status == 0 || status == 6)
        {
            unblocking(device, 2);
            SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadTimer()", "Timeout Nr %d NOT handled", block->number);
            continue;
        }
        if ((trc_level() & TRC_DETAIL) != 0)
        {
            LARGE_INTEGER frequency;
            const LONGLONG now = KeQueryPerformanceCounter(&frequency).QuadPart;
            const LONGLONG perMs = frequency.QuadPart / 1000;
            SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadTimer()", "Timeout Nr %d handled, time = %d", block->number,
                       static_cast<int>(perMs > 0 ? (now - block->stamp) / perMs : 0));
        }
        block->state = 0;
        if (block->number == 7)
        {
            resume_callback(device);
            unblocking(device, 2);
            continue;
        }
        RunTimerRoutine(device, block->number);
        if (exec_callback(device) != 0)
            unblocking(device, 2);
    }
}

// --- Callback and interrupt threads ------------------------------------------------------

bool wake_worker(ThreadBlock* worker)
{
    KIRQL irql;
    KeAcquireSpinLock(&worker->lock, &irql);
    ++worker->counter;
    const bool release = KeReadStateSemaphore(&worker->semaphore) == 0;
    if (release)
        KeReleaseSemaphore(&worker->semaphore, 0, 1, FALSE);
    KeReleaseSpinLock(&worker->lock, irql);
    return release;
}

void kick_callback_thread(Pldi* pldi)
{
    L2Device* device = pldi->context;
    KIRQL irql;
    KeAcquireSpinLock(&pldi->cbThread.lock, &irql);
    ++pldi->cbThread.counter;
    if (KeReadStateSemaphore(&pldi->cbThread.semaphore) == 0 && (device == nullptr || device->cbBusy != 1))
        KeReleaseSemaphore(&pldi->cbThread.semaphore, 0, 1, FALSE);
    KeReleaseSpinLock(&pldi->cbThread.lock, irql);
}

void Cb_Thread(PVOID context)
{
    auto* pldi = static_cast<Pldi*>(context);
    SBUS_TRACE(TRC_DETAIL, kWinNt, "Cb_Thread()", "Cb_Thread started");
    for (;;)
    {
        if (const USHORT kicks = TakeCounter(&pldi->cbThread, false); kicks != 0)
        {
            SBUS_TRACE(TRC_DETAIL, kWinNt, "Cb_Thread()", "noch was zu tun, count = %d", kicks);
        }
        else
        {
            SBUS_TRACE(TRC_DETAIL, kWinNt, "Cb_Thread()", "Callback Wait : ");
            KeWaitForSingleObject(&pldi->cbThread.semaphore, Executive, KernelMode, FALSE, nullptr);
        }
        if (pldi->openCount == 0)
            EndThread();
        L2Device* device = pldi->context;
        blocking(device, 2);
        const USHORT count = TakeCounter(&pldi->cbThread, true);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "Cb_Thread()", " count = %d", count);
        if (exec_callback(device) != 0)
            unblocking(device, 2);
    }
}

void DpcThreadIsr(PVOID context)
{
    auto* pldi = static_cast<Pldi*>(context);
    SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadIsr()", "Interrupt DpcThread()");
    for (;;)
    {
        SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadIsr()", "Interrupt Wait : ints_pending = %d : SemaphoreCount = %d",
                   pldi->context != nullptr ? static_cast<int>(pldi->context->intsPending) : 0,
                   static_cast<int>(KeReadStateSemaphore(&pldi->isrThread.semaphore)));
        KeWaitForSingleObject(&pldi->isrThread.semaphore, Executive, KernelMode, FALSE, nullptr);
        if (pldi->openCount == 0)
            EndThread();
        {
            KIRQL irql;
            KeAcquireSpinLock(&pldi->isrThread.lock, &irql);
            if (pldi->isrThread.counter > 0)
                --pldi->isrThread.counter;
            KeReleaseSpinLock(&pldi->isrThread.lock, irql);
        }
        L2Device* device = pldi->context;
        if (device->intsPending <= 0 || pldi->interruptConnected != 1)
            continue;
        blocking(device, 2);
        SBUS_TRACE(TRC_ERROR, kWinNt, "DpcThreadIsr()", "Start Interrupt-Service");
        l2_int_handler(device);
        if (device->l2_online_status != 0)
        {
            if (card_failed(device))
                error_handler(device, L2_ERR_CARD);
            else if (device->control != nullptr)
                WRITE_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(device->control + 10), 8);
        }
        if (pldi->interruptConnected == 1 && pldi->interrupt != nullptr)
        {
            SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadIsr()", "pci_eoi is coming");
            KeSynchronizeExecution(pldi->interrupt, EndOfInterrupt, device);
        }
        else
        {
            SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadIsr()", "no pci_eoi");
        }
        if (exec_callback(device) != 0)
            unblocking(device, 2);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "DpcThreadIsr()", "End Interrupt-Service");
    }
}

// --- Completing held requests ------------------------------------------------------------

void drv_signal(Iop* iop)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "- - - S T A R T - - -");
    SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "iop_b  0x%08x",
               static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(iop)));
    const auto* apb = static_cast<const BYTE*>(LowMemoryArena::Pointer(iop->apb, APB_SIZE));
    if (iop->irp != nullptr && apb != nullptr)
    {
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "**** apb = 0x%8x    ****", iop->apb);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "**** opcode = 0x%x ****", apb[APB_OPCODE]);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "**** rem_adr = 0x%x   ****", apb[APB_REM_ADR]);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "**** fct = 0x%x   ****", apb[APB_REQ_FC]);
        SBUS_TRACE(TRC_DETAIL, kWinNt, "drv_signal()", "**** Status = 0x%x   ****", apb[APB_RSP_ST]);
    }
    CompleteHeld(iop, 0);
}
void drv_return(Iop* iop)
{
    CompleteHeld(iop, L2_ERR_RETURNED);
}

// --- Device context ----------------------------------------------------------------------

void* drv_alloc_mem(ULONG size)
{
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr)
    {
        SBUS_TRACE(TRC_ERROR, kWinNt, "drv_alloc_mem()", "Unsuccessful ! size = %d", size);
        return nullptr;
    }
    std::memset(block, 0, size);
    SBUS_TRACE(TRC_INFO, kWinNt, "drv_alloc_mem()", "Buffer = 0x%x, size = %d",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(block)), size);
    return block;
}

void drv_free_mem(void* block)
{
    SBUS_TRACE(TRC_INFO, kWinNt, "drv_free_mem()", "Buffer = 0x%x",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(block)));
    ::operator delete(block);
}

BYTE* map_address(L2Device*, BYTE* address, ULONG)
{
    SBUS_TRACE(TRC_DETAIL, kWinNt, "map_address()", "MappedAddr= 0x%p", static_cast<void*>(address));
    return address;
}

// The card's resources as the device context keeps them.
int get_config(L2Device* device)
{
    const Pldi* pldi = device->pldi;
    device->memory = pldi->memory;
    device->bridge = pldi->bridge;
    device->control = pldi->control;
    device->hwControl = pldi->hwControl;
    device->registers = pldi->registers;
    SBUS_TRACE(TRC_INFO, kWinNt, "get_config()", "- - - R E T U R N (%d / 0x%x)",
               static_cast<int>(pldi->interruptVector), static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(pldi->memory)));
    return 0;
}

NTSTATUS new_device(Pldi* pldi)
{
    void* memory = drv_alloc_mem(sizeof(L2Device));
    if (memory == nullptr)
        return static_cast<NTSTATUS>(0xC0000017u); // STATUS_NO_MEMORY
    auto* device = new (memory) L2Device;
    device->pldi = pldi;
    device->adapterIndex = pldi->adapterIndex;
    device->elementCount = pldi->cardBus ? kElementsCardBus : kElementsPci;
    get_config(device);
    device->hardwareVersion = pldi->hwVersion < 0 ? 0 : static_cast<BYTE>(pldi->hwVersion);
    init_device_lists(device);
    timer_init(device);
    pldi->context = device;
    set_device_of_adapter(pldi->adapterIndex, device);
    return STATUS_SUCCESS;
}

void dispose_device(Pldi* pldi)
{
    L2Device* device = pldi->context;
    if (device == nullptr)
        return;
    drv_stop_timer(device, 8);
    drv_stop_timer(device, 7);
    for (auto& [block, owner] : device->hostBlocks)
        LowMemoryArena::Free(block);
    set_device_of_adapter(pldi->adapterIndex, nullptr);
    pldi->context = nullptr;
    device->~L2Device();
    drv_free_mem(device);
}

L2Device* device_of_adapter(ULONG value)
{
    const ULONG index = value & 0x1F;
    return index < kAdapters ? g_devices[index].load() : nullptr;
}

void set_device_of_adapter(ULONG index, L2Device* device)
{
    if (index < kAdapters)
        g_devices[index] = device;
}
} // namespace l2
