// The slot controller driver's card access: registers and dual-port memory, the PLC start
// machine, the card interrupt with its thread, the per-adapter timer with the watchdog, and
// the gate and host lock that serialise card work.
#include <slotk/SlotCtrl.h>

#include <kernel/ExPool.h>
#include <ktrace/KTrace.h>

#include <cstring>

namespace slotk
{
namespace
{
constexpr ULONG REG_SS = 0x00;
constexpr ULONG REG_PSA = 0x04;
constexpr ULONG REG_ACK = 0x08;
constexpr ULONG REG_NOT_READY = 0x0C;
constexpr ULONG REG_SIGNAL = 0x10;
constexpr ULONG REG_VMDID = 0x18;
constexpr ULONG REG_STROBE_BFRES = 0x1C;
constexpr ULONG REG_HOST_LOCK = 0x2C;
constexpr ULONG REG_BIT31 = 0x38;
constexpr ULONG REG_STATUS = 0x40;
constexpr ULONG REG_INT_ENABLE = 0x44;
constexpr ULONG REG_HOST_READY = 0x58;
// The second card generation.
constexpr ULONG XREG_STATUS = 0x00;
constexpr ULONG XREG_SIGNAL = 0x10;
constexpr ULONG XREG_VMDID = 0x14;
constexpr ULONG XREG_BIT31 = 0x18;
constexpr ULONG XBRIDGE_INT = 0x4C;
constexpr ULONG XBRIDGE_CONTROL = 0x50;

constexpr ULONG MEM_STATION_OFFSET = 0x0E;
constexpr ULONG MEM_VMDID = 0x12;
constexpr ULONG MEM_VMDID_SET = 0x14;
constexpr ULONG MEM_STATION_CMD = 0x16;
constexpr ULONG MEM_DATA_CMD = 0x18;
constexpr ULONG MEM_FUM = 0x40;
constexpr ULONG MEM_FUM_VALUE = 0x48;
constexpr WORD IDLE = 0xC3;

constexpr BYTE kSsTable[4] = {0x00, 0x01, 0x03, 0x03};
constexpr BYTE kPsaTable[2] = {0x01, 0x00};
constexpr ULONG kSsTableX[4] = {0x00, 0x04, 0x20, 0x24};

constexpr char kPlcTag[] = "PLC";

#define CRTL_TRACE(level, function, ...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, kPlcTag, "slotcard", __LINE__, __VA_ARGS__);                             \
    } while (0)

// The interrupt and timer functions trace under their own module tag.
constexpr char kCrtWinTag[] = "**CRTWIN";
#define CRTWIN_TRACE(level, function, ...)                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_LAYER2) != 0)                                           \
            trc_driver_print(function, level, kCrtWinTag, "slotcard", __LINE__, __VA_ARGS__);                          \
    } while (0)

CRTL_EXT* g_contexts[4] = {};

bool Second()
{
    return CurrentBuild() == SlotBuild::Slotkx;
}

void WriteReg(CRTL_EXT* ext, ULONG offset, BYTE value)
{
    WRITE_REGISTER_UCHAR(ext->registers + offset, value);
}
ULONG Status(CRTL_EXT* ext)
{
    return READ_REGISTER_ULONG(
        reinterpret_cast<volatile ULONG*>(ext->registers + (Second() ? XREG_STATUS : REG_STATUS)));
}
WORD Mem16(CRTL_EXT* ext, ULONG offset)
{
    return READ_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(ext->memory + offset));
}
void SetMem16(CRTL_EXT* ext, ULONG offset, WORD value)
{
    WRITE_REGISTER_USHORT(reinterpret_cast<volatile USHORT*>(ext->memory + offset), value);
}
void WriteControl(CRTL_EXT* ext, ULONG value)
{
    ext->controlShadow = value;
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(ext->bridge + XBRIDGE_CONTROL), value);
}

// Status bit 31 asks the host to answer.
void AnswerBit31(CRTL_EXT* ext)
{
    if (!Second())
    {
        WriteReg(ext, REG_BIT31, 0);
        return;
    }
    WriteReg(ext, XREG_BIT31, 0xC3);
    LARGE_INTEGER delay;
    delay.QuadPart = RelativeMilliseconds(1);
    KeDelayExecutionThread(KernelMode, FALSE, &delay);
}

void MaskCard(CRTL_EXT* ext)
{
    if (Second())
        WRITE_REGISTER_UCHAR(ext->bridge + XBRIDGE_INT, 1);
    else
        WriteReg(ext, REG_INT_ENABLE, 0);
}

BOOLEAN int_reenable(PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    ext->inService = 0;
    if (Second())
        WRITE_REGISTER_UCHAR(ext->bridge + XBRIDGE_INT, 0x41);
    else
        WriteReg(ext, REG_INT_ENABLE, 1);
    return TRUE;
}

void IsrDpc(KDPC*, PVOID context, PVOID, PVOID)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    KeAcquireSpinLockAtDpcLevel(&ext->isrLock);
    if (KeReadStateSemaphore(&ext->isrSemaphore) == 0)
    {
        ++ext->isrSignals;
        KeReleaseSemaphore(&ext->isrSemaphore, 0, 1, FALSE);
    }
    KeReleaseSpinLockFromDpcLevel(&ext->isrLock);
}

void TimerDpc(KDPC*, PVOID context, PVOID, PVOID)
{
    auto* timer = static_cast<CrtlTimer*>(context);
    if (timer->state != 2)
        return;
    KeAcquireSpinLockAtDpcLevel(&timer->lock);
    const bool signalled = KeReadStateSemaphore(&timer->semaphore) != 0;
    if (signalled)
        ++timer->missed;
    else
        KeReleaseSemaphore(&timer->semaphore, 0, 1, FALSE);
    KeReleaseSpinLockFromDpcLevel(&timer->lock);
    if (signalled)
        CRTWIN_TRACE(TRC_DETAIL, "TimerDpc", "Request Timer Dpc NOT scheduled");
    else
        CRTWIN_TRACE(TRC_DETAIL, "TimerDpc", "Request Timer Dpc scheduled");
}

void DpcThreadTimer(PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    CrtlTimer& timer = ext->timer;
    for (;;)
    {
        if (timer.missed.exchange(0) == 0)
            KeWaitForSingleObject(&timer.semaphore, Executive, KernelMode, FALSE, nullptr);
        if (ext->threadsRunning == 0)
            return;
        blocking(ext, 0);
        USHORT armed = 2;
        if (timer.state.compare_exchange_strong(armed, 0))
        {
            CRTWIN_TRACE(TRC_DETAIL, "DpcThreadTimer", "Timeout handled");
            if (TimeoutProc procedure = timer.procedure)
                procedure(ext);
        }
        else
            CRTWIN_TRACE(TRC_DETAIL, "DpcThreadTimer", "Timeout NOT handled");
        unblocking(ext, 0);
    }
}

void DpcThreadIsr(PVOID context)
{
    auto* ext = static_cast<CRTL_EXT*>(context);
    CRTWIN_TRACE(TRC_INFO, "DpcThreadIsr", "Interrupt DpcThread()");
    for (;;)
    {
        KeWaitForSingleObject(&ext->isrSemaphore, Executive, KernelMode, FALSE, nullptr);
        if (ext->threadsRunning == 0)
        {
            CRTWIN_TRACE(TRC_INFO, "DpcThreadIsr", " - - - kill myself - - -");
            return;
        }
        // The re-enable stays inside the gate too: a power-down or stop that disconnects the
        // interrupt holds the gate, so the interrupt object cannot go while it is used here.
        blocking(ext, 0);
        if (ext->intsPending != 0 && ext->intEnabled != 0)
        {
            set_ints_pending(ext, 0);
            plc_interrupt(ext);
        }
        if (ext->intEnabled != 0 && ext->interrupt != nullptr)
        {
            CRTWIN_TRACE(TRC_DETAIL, "DpcThreadIsr", "pci_eoi is coming");
            KeSynchronizeExecution(ext->interrupt, &int_reenable, ext);
        }
        else
            CRTWIN_TRACE(TRC_DETAIL, "DpcThreadIsr", "no pci_eoi");
        unblocking(ext, 0);
        --ext->isrSignals;
    }
}

// Copies card memory to the caller: bytes up to an aligned source, then words, then bytes.
void CopyFromCard(BYTE* target, const BYTE* source, ULONG length)
{
    ULONG done = 0;
    while (done < length && (reinterpret_cast<std::uintptr_t>(source + done) & 3) != 0)
    {
        target[done] = READ_REGISTER_UCHAR(const_cast<BYTE*>(source + done));
        ++done;
    }
    for (; done + 4 <= length; done += 4)
    {
        const ULONG word = READ_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(const_cast<BYTE*>(source + done)));
        std::memcpy(target + done, &word, 4);
    }
    for (; done < length; ++done)
        target[done] = READ_REGISTER_UCHAR(const_cast<BYTE*>(source + done));
}

// Offset plus length must stay inside the memory window: the sum is taken in 64 bits so
// that a large length cannot wrap around to a small address.
bool InsideWindow(const CRTL_EXT* ext, ULONG offset, ULONG length)
{
    return static_cast<ULONGLONG>(offset) + length <= ext->memoryLength;
}
} // namespace

// The processor's interrupt flag has no counterpart in the driver harness: the host lock's
// spin lock already keeps every other path of the driver away from the card.
void enable_int() {}
void disable_int() {}
void inc_ints_pending(CRTL_EXT* ext)
{
    ++ext->intsPending;
}
void set_ints_pending(CRTL_EXT* ext, LONG value)
{
    ext->intsPending = value;
}

CRTL_EXT* CRTL_Context(int index)
{
    return index >= 0 && index < 4 ? g_contexts[index] : nullptr;
}

ULONG plc_read_reg(CRTL_EXT* ext, const BYTE* request, BYTE* output, ULONG outputLength, ULONG_PTR* count)
{
    ULONG type = 0;
    ULONG offset = 0;
    ULONG length = 0;
    std::memcpy(&type, request, 4);
    std::memcpy(&offset, request + 4, 4);
    std::memcpy(&length, request + 8, 4);
    *count = 0;
    if (outputLength < length)
        return PLC_INVALID;
    if (type == 0)
    {
        CRTL_TRACE(TRC_INFO, "plc_read_reg", "reading DPRAM");
        if (!InsideWindow(ext, offset, length))
            return PLC_INVALID;
        CopyFromCard(output, ext->memory + offset, length);
        *count = length;
        return 0;
    }
    if (type == 1)
    {
        CRTL_TRACE(TRC_INFO, "plc_read_reg", "reading CPU_EIN");
        if (outputLength < 4)
            return PLC_INVALID;
        ULONG status = Status(ext);
        if (!Second())
        {
            status = (status & ~0x00080000u) | ((status & 0x00040000u) << 1);
            status ^= 0x01010000u;
        }
        std::memcpy(output, &status, 4);
        *count = 4;
        return 0;
    }
    return PLC_INVALID;
}

ULONG plc_write_reg(CRTL_EXT* ext, const BYTE* request, ULONG inputLength)
{
    ULONG type = 0;
    ULONG offset = 0;
    ULONG length = 0;
    std::memcpy(&type, request, 4);
    std::memcpy(&offset, request + 4, 4);
    std::memcpy(&length, request + 8, 4);
    const BYTE* data = request + 12;
    const BYTE value = inputLength > 12 ? data[0] : 0;
    switch (type)
    {
    case 0:
        CRTL_TRACE(TRC_INFO, "plc_write_reg", "writing DPRAM");
        if (!InsideWindow(ext, offset, length))
            return PLC_INVALID;
        for (ULONG i = 0; i < length; ++i)
            WRITE_REGISTER_UCHAR(ext->memory + offset + i, data[i]);
        return 0;
    case 2:
        CRTL_TRACE(TRC_INFO, "plc_write_reg", "writing SS");
        if (inputLength <= 12 || value > 3)
            return PLC_INVALID;
        if (Second())
        {
            WriteControl(ext, (ext->controlShadow & ~0x24u) | kSsTableX[value]);
            WriteReg(ext, REG_SS, 0xC3);
        }
        else
            WriteReg(ext, REG_SS, kSsTable[value]);
        return 0;
    case 3:
        CRTL_TRACE(TRC_INFO, "plc_write_reg", "writing PSA");
        if (inputLength <= 12 || value > 1)
            return PLC_INVALID;
        if (Second())
        {
            WriteControl(ext, (ext->controlShadow & ~0x100u) | (value != 0 ? 0x100u : 0u));
            WriteReg(ext, REG_PSA, 0xC3);
        }
        else
            WriteReg(ext, REG_PSA, kPsaTable[value]);
        return 0;
    case 4:
        return 0;
    case 5:
        CRTL_TRACE(TRC_INFO, "plc_write_reg", "writing STROBE_BFRES");
        WriteReg(ext, REG_STROBE_BFRES, 0xC3);
        return 0;
    default:
        return PLC_INVALID;
    }
}

ULONG plc_write_fum(CRTL_EXT* ext, const BYTE* record, ULONG inputLength)
{
    CRTL_TRACE(TRC_INFO, "plc_write_fum", "writing ...");
    CRPL_EventLog(EVT_FUM_WRITING, 4, 0, ext->self, &ext->link);
    if (inputLength < 12)
    {
        CRPL_EventLog(EVT_FUM_SHORT, 5, STATUS_INVALID_PARAMETER, ext->self, &ext->link);
        return PLC_INVALID;
    }
    ULONG value = 0;
    std::memcpy(&value, record + 8, 4);
    WRITE_REGISTER_ULONG(reinterpret_cast<volatile ULONG*>(ext->memory + MEM_FUM_VALUE), value);
    for (ULONG i = 0; i < 8; ++i)
        WRITE_REGISTER_UCHAR(ext->memory + MEM_FUM + i, record[i]);
    return 0;
}

void plc_init(CRTL_EXT* ext)
{
    ext->hwOk = 1;
    ext->swState = 0;
    g_contexts[ext->adapterIndex] = ext;
    if (Second())
        ext->controlShadow = 0x002E5C96;
    plc_irq_pending(ext);
}

void plc_exit(CRTL_EXT* ext)
{
    if (ext->enableCount > 0)
    {
        int_disable(ext);
        uninit_handler(ext);
    }
    drv_stop_timer(ext);
    if (ext->swState == 2)
        CRTL_SoftbusRemoveStation(ext);
    ext->swState = 0;
    if (g_contexts[ext->adapterIndex] == ext)
        g_contexts[ext->adapterIndex] = nullptr;
}

int plc_irq_pending(CRTL_EXT* ext)
{
    if ((Status(ext) & 0x20000000u) != 0)
        return 0;
    WriteReg(ext, REG_ACK, 1);
    return 1;
}

void plc_set_vmdid(CRTL_EXT* ext, BYTE station)
{
    CRTL_TRACE(TRC_INFO, "plc_set_vmdid", "SET_VMD_ID: DEV_EXT Id = %d, VmdId = %d ", ext->adapterIndex, station);
    SetMem16(ext, MEM_VMDID, station);
    SetMem16(ext, MEM_VMDID_SET, 1);
    SetMem16(ext, MEM_STATION_CMD, IDLE);
    SetMem16(ext, MEM_DATA_CMD, IDLE);
    // The state changes before the card is told: its ADD_STATION may come at once.
    ext->swState = 4;
    WriteReg(ext, Second() ? XREG_VMDID : REG_VMDID, 0xC3);
    CRTL_TRACE(TRC_INFO, "plc_set_vmdid", "Local VMDID = %d", station);
}

void plc_signal(CRTL_EXT* ext)
{
    CRTL_TRACE(TRC_INFO, "plc_signal", "vmdid  %3d\n", static_cast<int>(ext->entry->vmdid & 0xFF));
    SetMem16(ext, MEM_VMDID, static_cast<WORD>(ext->entry->vmdid & 0xFF));
    SetMem16(ext, MEM_VMDID_SET, 0);
    WriteReg(ext, Second() ? XREG_SIGNAL : REG_SIGNAL, 0xC3);
}

USHORT plc_ok(CRTL_EXT* ext)
{
    USHORT result = 0x44;
    ULONG status = Status(ext);
    if ((status & 0x80000000u) != 0)
    {
        AnswerBit31(ext);
        result = 0x70;
    }
    if ((status & 0x10000000u) == 0)
    {
        WriteReg(ext, REG_NOT_READY, 3);
        result = 0x70;
    }
    status = Status(ext);
    if ((status & 0x10000000u) != 0 && (status & 0x80000000u) == 0)
    {
        ext->hwOk = 1;
        ext->resetReported = 0;
        return result;
    }
    if (ext->resetReported == 0)
    {
        ext->resetReported = 1;
        CRPL_EventLog(EVT_PLC_RESET, 7, 0, ext->self, &ext->link);
        CRTL_TRACE(TRC_WARNING, "plc_ok", "L1_DPRAM_ERROR\n");
    }
    ext->hwOk = 0;
    return result;
}

void plc_set_host_ready(CRTL_EXT* ext, BYTE value)
{
    if (!Second() && ext->registers != nullptr)
        WriteReg(ext, REG_HOST_READY, value);
}

NTSTATUS plc_start(CRTL_EXT* ext)
{
    if (ext->swState == 0)
    {
        const NTSTATUS status = init_handler(ext);
        if (!NT_SUCCESS(status))
        {
            CRPL_EventLog(EVT_NO_INTERRUPT, 6, status, ext->self, &ext->link);
            return status;
        }
        ext->swState = 1;
        plc_set_host_ready(ext, 1);
        int_enable(ext);
        drv_start_timer(ext, 500);
    }
    if (ext->swState == 2)
    {
        ext->swState = 3;
        CRTL_SoftbusRemoveStation(ext);
    }
    const LONG station = ext->entry->vmdid;
    if ((station & 0xFF) > 126)
        return 0;
    const ULONG status = Status(ext);
    if ((status & 0x00020000u) != 0)
    {
        CRTL_TRACE(TRC_INFO, "plc_start", "starting new\n");
        ext->hwOk = 1;
        if ((status & 0x10000000u) == 0)
            WriteReg(ext, REG_NOT_READY, 3);
        if ((status & 0x80000000u) != 0)
            AnswerBit31(ext);
        plc_set_vmdid(ext, static_cast<BYTE>(station));
    }
    else
        CRTL_TRACE(TRC_INFO, "plc_start", "PLC resetting   hwadr=0x%x\n", ext->adapterIndex);
    CRTL_TRACE(TRC_INFO, "plc_start", "Startmode: %d\n", static_cast<int>(ext->swState.load()));
    return 0;
}

void plc_interrupt(CRTL_EXT* ext)
{
    if (Mem16(ext, MEM_STATION_CMD) == 0xFFFF && Mem16(ext, MEM_DATA_CMD) == 0xFFFF)
        return;
    for (;;)
    {
        const WORD station = Mem16(ext, MEM_STATION_CMD);
        const WORD data = Mem16(ext, MEM_DATA_CMD);
        if (station == IDLE && data == IDLE)
            return;
        if (station == 1)
        {
            SetMem16(ext, MEM_STATION_CMD, IDLE);
            const ULONG offset = static_cast<ULONG>(Mem16(ext, MEM_STATION_OFFSET)) |
                                 static_cast<ULONG>(Mem16(ext, MEM_STATION_OFFSET + 2)) << 16;
            ext->stationArea = offset < ext->memoryLength ? ext->memory + offset : nullptr;
            if (ext->entry->vmdid != -1 && ext->swState == 4)
            {
                if (CRTL_SoftbusAddStation(ext) == 0x44)
                {
                    ext->swState = 2;
                    drv_start_timer(ext, 0);
                    CRTL_TRACE(TRC_INFO, "plc_interrupt", "starting successfull\n");
                }
                else
                {
                    ext->swState = 3;
                    CRTL_TRACE(TRC_WARNING, "plc_interrupt", "starting unsuccessfull\n");
                }
            }
        }
        else if (station == 2)
        {
            SetMem16(ext, MEM_STATION_CMD, IDLE);
            plc_start(ext);
            CRTL_TRACE(TRC_INFO, "plc_interrupt", "removed\n");
            return;
        }
        else if (station != IDLE)
            SetMem16(ext, MEM_STATION_CMD, IDLE);
        if (Mem16(ext, MEM_DATA_CMD) == 1)
        {
            SetMem16(ext, MEM_DATA_CMD, IDLE);
            if (ext->swState == 2)
            {
                CRTL_SoftbusSend(ext);
                plc_restart_others();
            }
            else
            {
                plc_start(ext);
                CRTL_TRACE(TRC_WARNING, "plc_interrupt", "PLC send to host could not be done\n");
            }
            return;
        }
        SetMem16(ext, MEM_DATA_CMD, IDLE);
    }
}

void plc_watchdog(CRTL_EXT* ext)
{
    CRTL_TRACE(TRC_DETAIL, "plc_watchdog", "state_hw  = %d, state_sw = %d ", static_cast<int>(ext->hwOk.load()),
               static_cast<int>(ext->swState.load()));
    // The second card generation's build leaves the station number line out.
    if (!Second())
        CRTL_TRACE(TRC_DETAIL, "plc_watchdog", "DEV_EXT Id = %d, VmdId = %d ", ext->adapterIndex,
                   static_cast<int>(ext->entry->vmdid & 0xFF));
    plc_ok(ext);
    if (ext->hwOk == 0)
    {
        if (ext->swState == 2)
        {
            CRTL_TRACE(TRC_WARNING, "plc_watchdog", "PLC not ok!\n");
            ext->swState = 3;
            CRTL_SoftbusRemoveStation(ext);
        }
    }
    else
    {
        if (Mem16(ext, MEM_STATION_CMD) == IDLE && Mem16(ext, MEM_DATA_CMD) == IDLE)
            ext->pendingSeen = 0;
        else if (ext->pendingSeen == 0)
            ext->pendingSeen = 1;
        else
        {
            CRTL_TRACE(TRC_WARNING, "plc_watchdog", "Interrupt failed!\n");
            plc_interrupt(ext);
        }
        if (ext->swState != 2)
        {
            CRTL_TRACE(TRC_INFO, "plc_watchdog", "PLC starting!\n");
            plc_start(ext);
        }
    }
    drv_start_timer(ext, 0);
}

void plc_restart_others()
{
    for (CRTL_EXT* other : g_contexts)
    {
        if (other != nullptr && other->hwOk == 0)
            plc_start(other);
    }
}

void plc_set_host_lock(CRTL_EXT* ext)
{
    if (Second())
        WriteControl(ext, ext->controlShadow & ~0x800u);
    else
        WriteReg(ext, REG_HOST_LOCK, 1);
}

void plc_clear_host_lock(CRTL_EXT* ext)
{
    if (Second())
        WriteControl(ext, ext->controlShadow | 0x800u);
    else
        WriteReg(ext, REG_HOST_LOCK, 0);
}

NTSTATUS init_handler(CRTL_EXT* ext)
{
    CRTWIN_TRACE(TRC_INFO, "init_handler", "int_nr=%d", static_cast<int>(ext->level));
    ext->intEnabled = 0;
    ext->enableCount = 0;
    if (ext->interrupt != nullptr)
        return STATUS_SUCCESS;
    CRTWIN_TRACE(TRC_INFO, "init_handler", "Connect Interrupt");
    const NTSTATUS status =
        IoConnectInterrupt(&ext->interrupt, &CRTL_Isr, ext->self, nullptr, ext->vector, static_cast<KIRQL>(ext->level),
                           static_cast<KIRQL>(ext->level), ext->mode, TRUE, ext->affinity, FALSE);
    if (!NT_SUCCESS(status))
    {
        CRTWIN_TRACE(TRC_ERROR, "init_handler", "************ CONNECT IRQ FAILED (0x%08x) ************",
                     static_cast<unsigned>(status));
        ext->interrupt = nullptr;
    }
    else
        CRTWIN_TRACE(TRC_INFO, "init_handler", "****** Success ******");
    return status;
}

void uninit_handler(CRTL_EXT* ext)
{
    if (ext->interrupt != nullptr)
        IoDisconnectInterrupt(ext->interrupt);
    ext->interrupt = nullptr;
}

void int_enable(CRTL_EXT* ext)
{
    if (++ext->enableCount == 1)
    {
        ext->intEnabled = 1;
        if (ext->interrupt != nullptr)
            KeSynchronizeExecution(ext->interrupt, &int_reenable, ext);
    }
}

void int_disable(CRTL_EXT* ext)
{
    if (--ext->enableCount == 0)
    {
        MaskCard(ext);
        ext->intEnabled = 0;
    }
}

BOOLEAN CRTL_Isr(KINTERRUPT*, PVOID context)
{
    auto* device = static_cast<DEVICE_OBJECT*>(context);
    auto* ext = static_cast<CRTL_EXT*>(device->DeviceExtension);
    if (ext->inService != 0 || plc_irq_pending(ext) == 0)
        return FALSE;
    MaskCard(ext);
    ext->inService = 1;
    inc_ints_pending(ext);
    if (ext->intEnabled != 0)
        KeInsertQueueDpc(&ext->isrDpc, nullptr, nullptr);
    return TRUE;
}

void blocking(CRTL_EXT* ext, int mode)
{
    if (mode == 0)
    {
        if (++ext->gateCount != 1)
            KeWaitForSingleObject(&ext->gateEvent, Executive, KernelMode, FALSE, nullptr);
        return;
    }
    KeWaitForSingleObject(&ext->hostMutex, Executive, KernelMode, FALSE, nullptr);
    if (++ext->hostDepth == 1)
        KeAcquireSpinLock(&ext->hostSpin, &ext->savedIrql);
}

void unblocking(CRTL_EXT* ext, int mode)
{
    if (mode == 0)
    {
        if (--ext->gateCount > 0)
            KeSetEvent(&ext->gateEvent, 0, FALSE);
        return;
    }
    if (--ext->hostDepth == 0)
        KeReleaseSpinLock(&ext->hostSpin, ext->savedIrql);
    KeReleaseMutex(&ext->hostMutex, FALSE);
}

void timer_init(CRTL_EXT* ext)
{
    CRTWIN_TRACE(TRC_DETAIL, "timer_init", "Init TimerInfo");
    ext->timer.state = 0;
    ext->timer.procedure = &plc_watchdog;
    ext->timer.period = -500000;
    ext->timer.ext = ext;
}

void set_timeout_proc(CRTL_EXT* ext, TimeoutProc procedure)
{
    ext->timer.procedure = procedure;
}

void drv_start_timer(CRTL_EXT* ext, ULONG milliseconds)
{
    LARGE_INTEGER due;
    due.QuadPart = milliseconds != 0 ? RelativeMilliseconds(milliseconds) : ext->timer.period;
    ext->timer.state = 2;
    KeSetTimer(&ext->timer.timer, due, &ext->timer.dpc);
}

void drv_stop_timer(CRTL_EXT* ext)
{
    ext->timer.state = 0;
    KeCancelTimer(&ext->timer.timer);
}

NTSTATUS DpcThreadStart(CRTL_EXT* ext)
{
    if (ext->threadsRunning != 0)
        return STATUS_SUCCESS;
    ext->threadsRunning = 1;
    KeInitializeSemaphore(&ext->timer.semaphore, 0, 45);
    KeInitializeSpinLock(&ext->timer.lock);
    KeInitializeDpc(&ext->timer.dpc, &TimerDpc, &ext->timer);
    KeInitializeTimer(&ext->timer.timer);
    NTSTATUS status = PsCreateSystemThread(&ext->timer.thread, &DpcThreadTimer, ext);
    if (!NT_SUCCESS(status))
    {
        CRTL_TRACE(TRC_ERROR, "DpcThreadStart", "!!!! COULD NOT START Timer-THREAD !!!!");
        CRPL_EventLog(EVT_NO_THREAD, 10, status, ext->self, &ext->link);
        ext->threadsRunning = 0;
        return status;
    }
    KeInitializeSemaphore(&ext->isrSemaphore, 0, 45);
    KeInitializeSpinLock(&ext->isrLock);
    KeInitializeDpc(&ext->isrDpc, &IsrDpc, ext);
    status = PsCreateSystemThread(&ext->isrThread, &DpcThreadIsr, ext);
    if (!NT_SUCCESS(status))
    {
        CRTL_TRACE(TRC_ERROR, "DpcThreadStart", "!!!! COULD NOT START Isr-THREAD !!!!");
        CRPL_EventLog(EVT_NO_THREAD, 11, status, ext->self, &ext->link);
        DpcThreadStop(ext);
        return status;
    }
    KeSetPriorityThread(ext->isrThread, 31);
    return STATUS_SUCCESS;
}

void DpcThreadStop(CRTL_EXT* ext)
{
    ext->threadsRunning = 0;
    for (auto [semaphore, thread] :
         {std::pair{&ext->timer.semaphore, &ext->timer.thread}, std::pair{&ext->isrSemaphore, &ext->isrThread}})
    {
        if (*thread == nullptr)
            continue;
        KeReleaseSemaphore(semaphore, 0, 1, FALSE);
        KhWaitForThread(*thread, nullptr);
        KhCloseThread(*thread);
        *thread = nullptr;
    }
}
} // namespace slotk
