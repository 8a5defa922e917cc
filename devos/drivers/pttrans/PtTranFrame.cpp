// The transport driver's NT layer: driver entries of both builds, the device and its
// interface, plug and play, power and WMI, the per-user records, the SCP device controls
// and the cancel routine, the two mutexes around the transport library, and the removal.
#include <pttrans/PtTranFrame.h>

#include <pttrans/PtTranLib.h>

#include <kernel/ExPool.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace pttrans
{
namespace
{
constexpr char kFrameTag[] = "****T";
constexpr UCHAR IRP_MN_QUERY_STOP_DEVICE = 0x05;
constexpr UCHAR IRP_MN_CANCEL_REMOVE_DEVICE = 0x03;
constexpr UCHAR IRP_MN_CANCEL_STOP_DEVICE = 0x06;
constexpr UCHAR IRP_MN_SET_POWER = 0x02;
constexpr UCHAR IRP_MN_QUERY_POWER = 0x03;
constexpr ULONG kNameUnits = 260;

#define PTFR_TRACE(level, function, ...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_NT_LAYER) != 0)                                         \
            trc_driver_print(function, level, kFrameTag, "tarvictx_nt", __LINE__, __VA_ARGS__);                        \
    } while (0)

LDI* g_LDI = nullptr;
std::atomic<BYTE> g_InLibrary{0};
bool g_namedBuild = false;

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

UserInfo* UserOf(IRP* irp)
{
    FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    return file != nullptr ? static_cast<UserInfo*>(file->FsContext) : nullptr;
}

// The low bytes of a registry path, for the trace.
std::string PathText(const std::u16string& path)
{
    std::string text;
    for (char16_t c : path)
        text.push_back(static_cast<char>(c));
    return text;
}

unsigned Low32Of(const void* address)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

// The packet and its stack location, as the user requests trace them on their way in.
void TraceIrpStack(const char* function, IRP* irp)
{
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, function, "IRP/Stack=0x%x/0x%x.", Low32Of(irp),
                   Low32Of(IoGetCurrentIrpStackLocation(irp)));
    else
        PTFR_TRACE(TRC_INFO, function, "IRP/Stack=0x%x/0x%x", Low32Of(irp), Low32Of(IoGetCurrentIrpStackLocation(irp)));
}

void EnterLibrary(const char* function = "QnL4Dispatch()")
{
    const NTSTATUS global = KeWaitForSingleObject(&g_LDI->MxGlobal, Executive, KernelMode, FALSE, nullptr);
    PTFR_TRACE(TRC_INFO, function, ">>>>>>>>>>MxGlobal(0x%08x)", static_cast<unsigned>(global));
    const NTSTATUS callback = TakeMxCallback();
    PTFR_TRACE(TRC_INFO, function, ">>>>>>>>>>MxCallback(0x%08x)", static_cast<unsigned>(callback));
    SetInLibrary(1);
}

void LeaveLibrary(const char* function = "QnL4Dispatch()")
{
    SetInLibrary(0);
    ReleaseMxCallback();
    PTFR_TRACE(TRC_INFO, function, "<<<<<<<<<<MxCallback");
    KeReleaseMutex(&g_LDI->MxGlobal, FALSE);
    PTFR_TRACE(TRC_INFO, function, "<<<<<<<<<<MxGlobal");
}

void PutResult(IRP* irp, ULONG word, ULONG outputLength, bool zeroRest)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    if (zeroRest)
        std::memset(buffer, 0, outputLength);
    Wr32(buffer, 0, word);
}

NTSTATUS Invalid(IRP* irp)
{
    PTFR_TRACE(TRC_WARNING, "QnL4Dispatch()", "STATUS_INVALID_PARAMETER.");
    return Complete(irp, STATUS_INVALID_PARAMETER);
}

NTSTATUS QnL4ScpOpen(IRP* irp, IO_STACK_LOCATION* stack)
{
    TraceIrpStack("QnL4ScpOpen()", irp);
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    user->cur_irp = irp;
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG output = stack->Parameters.DeviceIoControl.OutputBufferLength;
    // The result word needs 4 bytes; a name longer than the working buffer is refused.
    if (irp->AssociatedIrp.SystemBuffer == nullptr || output < 4 || input / 2 >= kNameUnits)
        return Invalid(irp);
    const auto* units = static_cast<const BYTE*>(irp->AssociatedIrp.SystemBuffer);
    std::u16string name;
    for (ULONG i = 0; i < input / 2; ++i)
        name.push_back(static_cast<char16_t>(Rd16(units, i * 2)));
    if (const size_t zero = name.find(u'\0'); zero != std::u16string::npos)
        name.resize(zero);
    EnterLibrary("QnL4ScpOpen()");
    if (!NT_SUCCESS(RegInitKey(name)))
    {
        PutResult(irp, SCP_ERR_NO_PATH, output, true);
        LeaveLibrary("QnL4ScpOpen()");
        user->cur_irp = nullptr;
        return Complete(irp, STATUS_SUCCESS, 4);
    }
    char flag[2] = {};
    const LONG tsFlag = read_reg("ts_device", flag, 2) != 0 && flag[0] == '1' ? 1 : 0;
    ULONG error = 0;
    const SHORT devId = LoadL2(name, &error);
    if (devId < 0)
    {
        if (g_namedBuild)
            PTFR_TRACE(TRC_WARNING, "QnL4ScpOpen()", "LoadL2 failed with Code=0x%x.", static_cast<unsigned>(error));
        else
            PTFR_TRACE(TRC_WARNING, "QnL4ScpOpen()", "LoadL2 failed with Code=0x%x", static_cast<unsigned>(error));
        PutResult(irp, error, output, true);
        RegClearKey();
        LeaveLibrary("QnL4ScpOpen()");
        user->cur_irp = nullptr;
        return Complete(irp, STATUS_SUCCESS, 4);
    }
    if (tsFlag == 0)
        ++TranDev(static_cast<WORD>(devId))->user_count;
    const LONG result = SCP_open(name, static_cast<WORD>(devId), tsFlag, user);
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, "QnL4ScpOpen()", "SCP_open=0x%x.", static_cast<unsigned>(result));
    else
        PTFR_TRACE(TRC_INFO, "QnL4ScpOpen()", "SCP_open=0x%x", static_cast<unsigned>(result));
    PutResult(irp, static_cast<ULONG>(result), output, true);
    RegClearKey();
    if (result < 0)
    {
        deinit_tarvict_device(static_cast<WORD>(devId), tsFlag);
        L2DriverCloseObject(static_cast<WORD>(devId));
    }
    else
        user->qntHandle = result;
    LeaveLibrary("QnL4ScpOpen()");
    user->cur_irp = nullptr;
    return Complete(irp, STATUS_SUCCESS, 4);
}

NTSTATUS QnL4ScpSend(IRP* irp, IO_STACK_LOCATION* stack)
{
    TraceIrpStack("QnL4ScpSend()", irp);
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    user->cur_irp = irp;
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    if (irp->AssociatedIrp.SystemBuffer == nullptr || user->qntHandle < 0 || input < 4 ||
        stack->Parameters.DeviceIoControl.OutputBufferLength < 4)
        return Invalid(irp);
    auto* block = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    EnterLibrary("QnL4ScpSend()");
    const SHORT result = SCP_send(static_cast<SHORT>(user->qntHandle), input, block);
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, "QnL4ScpSend()", "SCP_send=0x%x.", static_cast<unsigned>(result));
    else
        PTFR_TRACE(TRC_INFO, "QnL4ScpSend()", "SCP_send=0x%x", static_cast<unsigned>(result));
    LeaveLibrary("QnL4ScpSend()");
    if (result < 0)
    {
        ULONG number = 0;
        EnterLibrary("QnL4ScpSend()");
        scp_get_errno(static_cast<SHORT>(user->qntHandle), &number, 1);
        LeaveLibrary("QnL4ScpSend()");
        Wr32(block, 0, number);
    }
    user->cur_irp = nullptr;
    return Complete(irp, STATUS_SUCCESS, 4);
}

NTSTATUS QnL4ScpReceive(IRP* irp, IO_STACK_LOCATION* stack)
{
    TraceIrpStack("QnL4ScpReceive()", irp);
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    user->cur_irp = irp;
    const ULONG output = stack->Parameters.DeviceIoControl.OutputBufferLength;
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG size = std::max(output, stack->Parameters.DeviceIoControl.InputBufferLength);
    if (buffer == nullptr || output == 0 || user->qntHandle < 0 || size < 4 || Rd16(buffer, 2) != 0)
        return Invalid(irp);
    EnterLibrary("QnL4ScpReceive()");
    WORD count = 0;
    const SHORT result = SCP_receive(static_cast<SHORT>(user->qntHandle), &count, output, buffer);
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, "QnL4ScpReceive()", "SCP_receive=0x%x (BytesRet=%d).", static_cast<unsigned>(result),
                   count);
    else
        PTFR_TRACE(TRC_INFO, "QnL4ScpReceive()", "SCP_receive=0x%x (BytesRet=%d)", static_cast<unsigned>(result),
                   count);
    LeaveLibrary("QnL4ScpReceive()");
    ULONG_PTR information = count;
    if (result < 0)
    {
        ULONG number = 0;
        EnterLibrary("QnL4ScpReceive()");
        scp_get_errno(static_cast<SHORT>(user->qntHandle), &number, 1);
        LeaveLibrary("QnL4ScpReceive()");
        if (output < 4)
            return Invalid(irp);
        Wr32(buffer, 0, number);
        information = 4;
    }
    user->cur_irp = nullptr;
    return Complete(irp, STATUS_SUCCESS, information);
}

NTSTATUS QnL4AwaitVarneMessage(IRP* irp)
{
    TraceIrpStack("QnL4AwaitVarneMessage()", irp);
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    TakeMxCallbackTraced("QnL4AwaitVarneMessage()");
    NTSTATUS status = STATUS_PENDING;
    if (user->async_pending != 0)
    {
        PTFR_TRACE(TRC_WARNING, "QnL4AwaitVarneMessage()", "User=0x%p: IRP already pending.", static_cast<void*>(user));
        status = Complete(irp, STATUS_UNSUCCESSFUL);
    }
    else
    {
        if (g_namedBuild)
            PTFR_TRACE(TRC_INFO, "QnL4AwaitVarneMessage()", "PACKETS TO REPORT: %d.",
                       static_cast<int>(user->packets_to_report));
        else
            PTFR_TRACE(TRC_INFO, "QnL4AwaitVarneMessage()", "PACKETS TO REPORT: %d",
                       static_cast<int>(user->packets_to_report));
        if (user->packets_to_report != 0)
        {
            --user->packets_to_report;
            status = Complete(irp, STATUS_SUCCESS);
        }
        else
        {
            KIRQL irql;
            IoAcquireCancelSpinLock(&irql);
            IoSetCancelRoutine(irp, &QnL4Cancel);
            IoReleaseCancelSpinLock(irql);
            user->async_irp = irp;
            user->async_pending = 1;
            IoMarkIrpPending(irp);
        }
    }
    ReleaseMxCallbackTraced("QnL4AwaitVarneMessage()");
    return status;
}

NTSTATUS QnL4Create(IRP* irp)
{
    static const char* const kFn = "QnL4Create()";
    if (g_namedBuild)
    {
        PTFR_TRACE(TRC_INFO, kFn, "IRP=0x%x.", Low32Of(irp));
        PTFR_TRACE(TRC_INFO, kFn, "IRP-Stack=0x%x.", Low32Of(IoGetCurrentIrpStackLocation(irp)));
    }
    else
    {
        PTFR_TRACE(TRC_INFO, kFn, "IRP=0x%x IRP-Stack=0x%x", Low32Of(irp), Low32Of(IoGetCurrentIrpStackLocation(irp)));
    }
    PTFR_TRACE(TRC_INFO, kFn, "Alloc Pool for User-specific Info...");
    const ULONG tag = g_namedBuild ? PoolTag('D', 'd', 'k', ' ') : PoolTag('W', 'd', 'm', ' ');
    auto* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(UserInfo), tag);
    if (memory == nullptr)
    {
        PTFR_TRACE(TRC_WARNING, kFn, "Could not establish User Transport Info!");
        return Complete(irp, STATUS_INSUFFICIENT_RESOURCES);
    }
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, kFn, "Initialize User Info (0x%x).", Low32Of(memory));
    else
        PTFR_TRACE(TRC_INFO, kFn, "Initialize User Info (0x%x)", Low32Of(memory));
    auto* user = new (memory) UserInfo;
    PTFR_TRACE(TRC_INFO, kFn, "Initialize Semaphore...");
    KeInitializeSemaphore(&user->user_sem, 0, 64);
    PTFR_TRACE(TRC_INFO, kFn, "...done.");
    PTFR_TRACE(TRC_INFO, kFn, "Save Pointer to User Info in File Object (0x%x).",
               Low32Of(IoGetCurrentIrpStackLocation(irp)->FileObject));
    IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = user;
    return Complete(irp, STATUS_SUCCESS);
}

NTSTATUS QnL4Cleanup(IRP* irp)
{
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    if (user->async_pending == 0)
    {
        PTFR_TRACE(TRC_INFO, "QnL4Cleanup()", "User=0x%p: no asynchronous request pending.", static_cast<void*>(user));
        return Complete(irp, STATUS_SUCCESS);
    }
    TakeMxCallbackTraced("QnL4Cleanup()");
    IRP* pending = nullptr;
    if (user->async_pending != 0)
    {
        PTFR_TRACE(TRC_INFO, "QnL4Cleanup()", "IRP(0x%x) pending ==> CANCEL.", Low32Of(user->async_irp));
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        PTFR_TRACE(TRC_INFO, "QnL4Cleanup()", "SET CANCEL!");
        // When the I/O manager already runs the cancel routine, that routine completes it.
        if (IoSetCancelRoutine(user->async_irp, nullptr) != nullptr)
        {
            user->async_irp->Cancel = TRUE;
            pending = user->async_irp;
        }
        IoReleaseCancelSpinLock(irql);
        user->async_irp = nullptr;
        user->async_pending = 0;
    }
    ReleaseMxCallbackTraced("QnL4Cleanup()");
    if (pending != nullptr)
        QnL4CancelSup(pending);
    return Complete(irp, STATUS_SUCCESS);
}

NTSTATUS QnL4Close(IRP* irp)
{
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        return Complete(irp, STATUS_INVALID_HANDLE);
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, "QnL4Close()", "--- User=0x%x. qntHandle=%d.", Low32Of(user),
                   static_cast<int>(user->qntHandle));
    else
        PTFR_TRACE(TRC_INFO, "QnL4Close()", "--- User=0x%x qntHandle=%d", Low32Of(user),
                   static_cast<int>(user->qntHandle));
    user->cur_irp = irp;
    NTSTATUS status = STATUS_SUCCESS;
    EnterLibrary("QnL4Close()");
    if (user->qntHandle >= 0)
    {
        user->closing = 0;
        const auto fd = static_cast<SHORT>(user->qntHandle);
        PTFR_TRACE(TRC_INFO, "QnL4Close()", "get all outstanding SCP-RBs...");
        WORD count = 0;
        do
        {
            count = 0;
            SCP_receive(fd, &count, 2048, nullptr);
        } while (count != 0);
        PTFR_TRACE(TRC_INFO, "QnL4Close()", "SCP_receiveS done.");
        user->closing = 1;
        PTFR_TRACE(TRC_INFO, "QnL4Close()", "--- CALL SCP_close() ---");
        WORD devId = 0;
        const SHORT result = SCP_close(fd, &devId);
        if (g_namedBuild)
            PTFR_TRACE(TRC_INFO, "QnL4Close()", "SCP_close=0x%x.", static_cast<unsigned>(result));
        else
            PTFR_TRACE(TRC_INFO, "QnL4Close()", "SCP_close=0x%x", static_cast<unsigned>(result));
        user->closing = 0;
        if (result < 0)
        {
            PTFR_TRACE(TRC_WARNING, "QnL4Close()", "SCP_close-Error! Quit everything.");
            status = STATUS_UNSUCCESSFUL;
        }
        else
        {
            PTFR_TRACE(TRC_INFO, "QnL4Close()", "SCP_close() successful. Close L2-Driver...");
            L2DriverCloseObject(devId);
        }
    }
    LeaveLibrary("QnL4Close()");
    PTFR_TRACE(TRC_INFO, "QnL4Close()", "User=0x%p: KILL IT NOW", static_cast<void*>(user));
    IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = nullptr;
    user->~UserInfo();
    ExFreePool(user);
    return Complete(irp, status);
}

NTSTATUS PassDown(LDI* ldi, IRP* irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(ldi->lower, irp);
}

} // namespace

void QnL4_IoIncrement(LDI* ldi)
{
    ++ldi->io_count;
}
void QnL4_IoDecrement(LDI* ldi)
{
    if (--ldi->io_count == 0)
        KeSetEvent(&ldi->remove_event, 0, FALSE);
}

NTSTATUS QnL4_StartCompletion(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    KeSetEvent(static_cast<KEVENT*>(context), 0, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS QnL4_SetIf(LDI* ldi, BOOLEAN enable)
{
    NTSTATUS status = IoSetDeviceInterfaceState(ldi->link_name, enable);
    if (status == static_cast<NTSTATUS>(0x40000000))
        status = STATUS_SUCCESS; // the name exists already
    PTFR_TRACE(TRC_DETAIL, "QnL4_SetIf()", "%X,return(0x%08x)", static_cast<unsigned>(enable),
               static_cast<unsigned>(status));
    return status;
}

NTSTATUS QnL4_Create_LL(DEVICE_OBJECT* physicalDevice, const char* classGuid, const char16_t* unit, LDI* ldi)
{
    NTSTATUS status = IoRegisterDeviceInterface(physicalDevice, classGuid, &ldi->link_name);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(ldi->link_name, "Unit", unit);
    PTFR_TRACE(TRC_DETAIL, "QnL4_Create_LL()", "return(0x%08x)", static_cast<unsigned>(status));
    return status;
}

NTSTATUS QnL4_RegisterIf(DEVICE_OBJECT* physicalDevice, LDI* ldi)
{
    return QnL4_Create_LL(physicalDevice, kTransportClass, kUnitName, ldi);
}

void QnL4_ClearUnit(LDI* ldi)
{
    KhSetDeviceInterfaceValue(ldi->link_name, "Unit", u"");
    ldi->link_name.clear();
}

NTSTATUS QnL4_QueryStopRemove(LDI* ldi, IRP* irp, UCHAR minor)
{
    if (ldi->pnp_state == 1)
        ldi->pnp_state = 2;
    (minor == IRP_MN_QUERY_REMOVE_DEVICE ? ldi->remove_pending : ldi->stop_pending) = 1;
    return PassDown(ldi, irp);
}

NTSTATUS QnL4_StopDevice(LDI* ldi, IRP* irp)
{
    if (ldi->pnp_state != 0)
    {
        ldi->pnp_state = 0;
        QnL4_IoDecrement(ldi);
    }
    irp->IoStatus.Status = STATUS_SUCCESS;
    const NTSTATUS status = PassDown(ldi, irp);
    QnL4_SetIf(ldi, FALSE);
    return status;
}

NTSTATUS QnL4_PassDownToNextPowerDriver(LDI* ldi, IRP* irp)
{
    PoStartNextPowerIrp(irp);
    if (ldi->lower == nullptr)
        return Complete(irp, irp->IoStatus.Status);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(ldi->lower, irp);
}

NTSTATUS QnL4_QueryPowerState(LDI* ldi, IRP* irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    PoStartNextPowerIrp(irp);
    if (ldi->lower == nullptr)
        return Complete(irp, STATUS_SUCCESS);
    IoCopyCurrentIrpStackLocationToNext(irp);
    return PoCallDriver(ldi->lower, irp);
}

namespace
{
// The device request that a system request asked for has ended: so does the system request.
void PowerCallback(DEVICE_OBJECT* device, UCHAR, POWER_STATE state, PVOID context, IO_STATUS_BLOCK* ioStatus)
{
    auto* systemIrp = static_cast<IRP*>(context);
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    PTFR_TRACE(TRC_INFO, "QnL4_PowerCallback()", "New Power State: %02d, Status 0x%08x",
               static_cast<int>(state.DeviceState), static_cast<ULONG>(ioStatus->Status));
    QnL4_PowerCallback(ldi, systemIrp, ioStatus->Status);
}
} // namespace

NTSTATUS QnL4_PowerCompletionRoutine(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* ldi = static_cast<LDI*>(context);
    if (ldi->power_type == 1)
    {
        PTFR_TRACE(TRC_INFO, "QnL4_PowerCompletionRoutine()", "DeviceState: CurrentState 0x%02x, NewState 0x%02x",
                   ldi->dev_power, ldi->new_dev_power);
        PTFR_TRACE(TRC_INFO, "QnL4_PowerCompletionRoutine()", "Irp: IoStatus 0x%08x",
                   static_cast<ULONG>(irp->IoStatus.Status));
        // Powering up: the power manager learns the new state once the lower stack has it.
        if (ldi->dev_power != ldi->new_dev_power && NT_SUCCESS(irp->IoStatus.Status) && ldi->dev_power != 1)
        {
            POWER_STATE state{};
            state.DeviceState = ldi->new_dev_power;
            PoSetPowerState(ldi->self, DevicePowerState, state);
            ldi->dev_power = ldi->new_dev_power;
        }
        PoStartNextPowerIrp(irp);
        return STATUS_SUCCESS;
    }
    PTFR_TRACE(TRC_INFO, "QnL4_PowerCompletionRoutine()", "SystemState: CurrentState 0x%02x, NewState 0x%02x",
               ldi->sys_power, ldi->new_sys_power);
    PTFR_TRACE(TRC_INFO, "QnL4_PowerCompletionRoutine()", "start PoRequestPowerIrp");
    // The device follows the system: D0 in the working state, else D3.
    POWER_STATE wanted{};
    wanted.DeviceState = ldi->new_sys_power == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
    const NTSTATUS requested = PoRequestPowerIrp(ldi->self, IRP_MN_SET_POWER, wanted, &PowerCallback, irp, nullptr);
    PTFR_TRACE(TRC_INFO, "QnL4_PowerCompletionRoutine()", "PoRequestPowerIrp: Return 0x%08x, DeviceState 0x%02x",
               static_cast<ULONG>(requested), wanted.DeviceState);
    ldi->sys_power = ldi->new_sys_power;
    if (requested != STATUS_PENDING)
    {
        // No device request follows: the system request ends with that status now.
        irp->IoStatus.Status = requested;
        PoStartNextPowerIrp(irp);
        KeReleaseSemaphore(&ldi->pnp_sem, 0, 1, FALSE);
        return STATUS_SUCCESS;
    }
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void QnL4_PowerCallback(LDI* ldi, IRP* systemIrp, NTSTATUS status)
{
    PoStartNextPowerIrp(systemIrp);
    systemIrp->IoStatus.Status = status;
    IoCompleteRequest(systemIrp, IO_NO_INCREMENT);
    KeReleaseSemaphore(&ldi->pnp_sem, 0, 1, FALSE);
}

NTSTATUS QnL4_SetPowerState(LDI* ldi, IRP* irp, ULONG type, ULONG state)
{
    ldi->power_type = type;
    if (type == 0 && ldi->pnp_state == 0)
    {
        PoStartNextPowerIrp(irp);
        const NTSTATUS refused = Complete(irp, STATUS_DELETE_PENDING);
        KeReleaseSemaphore(&ldi->pnp_sem, 0, 1, FALSE);
        return refused;
    }
    if (type == 0)
    {
        ldi->new_sys_power = state;
        PTFR_TRACE(TRC_INFO, "QnL4_SetPowerState()", "SystemState: CurrentState 0x%02x, NewState 0x%02x",
                   ldi->sys_power, state);
    }
    else
    {
        ldi->new_dev_power = state;
        PTFR_TRACE(TRC_INFO, "QnL4_SetPowerState()", "DeviceState: CurrentState 0x%02x, NewState 0x%02x",
                   ldi->dev_power, state);
        if (ldi->dev_power == 1 && state != 1)
        {
            // Going down: the power manager learns the new state before the lower stack does.
            POWER_STATE reported{};
            reported.DeviceState = state;
            PoSetPowerState(ldi->self, DevicePowerState, reported);
            ldi->dev_power = state;
        }
    }
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &QnL4_PowerCompletionRoutine, ldi, TRUE, TRUE, TRUE);
    PTFR_TRACE(TRC_INFO, "QnL4_SetPowerState()", "Set Power Completion Routine");
    const NTSTATUS status = ldi->lower != nullptr ? PoCallDriver(ldi->lower, irp) : STATUS_SUCCESS;
    if (ldi->lower == nullptr)
    {
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
    PTFR_TRACE(TRC_INFO, "QnL4_SetPowerState()", "Return Value %8x", static_cast<ULONG>(status));
    return STATUS_PENDING;
}

NTSTATUS QnL4_StartDevice(LDI* ldi, IRP* irp)
{
    if (ldi->pnp_state == 1)
    {
        QnL4_IoDecrement(ldi);
        PTFR_TRACE(TRC_INFO, "QnL4_StartDevice()", "device already started");
        return STATUS_SUCCESS;
    }
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, &QnL4_StartCompletion, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(ldi->lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    NTSTATUS status = irp->IoStatus.Status;
    if (NT_SUCCESS(status))
    {
        const bool enabled = NT_SUCCESS(QnL4_SetIf(ldi, TRUE));
        const bool disabled = !enabled && NT_SUCCESS(QnL4_SetIf(ldi, FALSE));
        if (enabled || disabled)
        {
            ldi->pnp_state = 1;
            ldi->stop_pending = 0;
            ldi->dev_power = 1;
            ldi->sys_power = 1;
            return STATUS_SUCCESS;
        }
        status = STATUS_UNSUCCESSFUL;
    }
    irp->IoStatus.Status = status;
    QnL4_IoDecrement(ldi);
    return status;
}

NTSTATUS QnL4_RemoveDevice(LDI* ldi, IRP* irp)
{
    if (ldi->pnp_state == 1 || ldi->pnp_state == 2)
        QnL4_IoDecrement(ldi);
    --ldi->io_count;
    --ldi->io_count;
    ldi->pnp_state = 0;
    ldi->removed = 1;
    const NTSTATUS status = PassDown(ldi, irp);
    if (ldi == g_LDI)
    {
        EnterLibrary();
        scp_close_all();
        LeaveLibrary();
        PTFR_TRACE(TRC_INFO, "QnL4_RemoveDevice()", "Close all L2-Connections...");
        L2DriverCloseObject(0);
        KillWorkerThreads(ldi);
        PTFR_TRACE(TRC_INFO, "QnL4_RemoveDevice()", "Worker Threads killed");
        sulvic_exit();
        g_LDI = nullptr;
    }
    IoDetachDevice(ldi->lower);
    QnL4_SetIf(ldi, FALSE);
    QnL4_ClearUnit(ldi);
    DEVICE_OBJECT* self = ldi->self;
    ldi->~LDI();
    IoDeleteDevice(self);
    PTFR_TRACE(TRC_INFO, "QnL4_RemoveDevice()", "Device gone.");
    return status;
}

namespace
{
// Sets up the library and the layer-2 table; 0 or the status.
NTSTATUS SetUpLibrary()
{
    initFreeQueue();
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "initFreeQueue() complete!");
    init_apb_queue(0);
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "init APB-Queues complete!");
    L2DriverTableInit();
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "L2DriverTableInit() complete!");
    if (sulvic_init() != 0)
    {
        PTFR_TRACE(TRC_ERROR, "QnL4AddDevice()", "Error during sulvic_init()!");
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "sulvic_init() complete!");
    return STATUS_SUCCESS;
}

void InitLocks(LDI* ldi)
{
    KeInitializeMutex(&ldi->MxGlobal, 0);
    KeInitializeMutex(&ldi->MxCallback, 0);
    KeInitializeEvent(&ldi->timer_stop_event, NotificationEvent, FALSE);
    KeInitializeEvent(&ldi->async_event, NotificationEvent, FALSE);
    KeInitializeEvent(&ldi->remove_event, NotificationEvent, TRUE);
    KeInitializeSemaphore(&ldi->pnp_sem, 1, 1);
    KeInitializeSemaphore(&ldi->completion_sem, 0, 0x7FFFFFFF);
    KeInitializeSpinLock(&ldi->completion_lock);
}

void SetEntryPoints(DRIVER_OBJECT* driver)
{
    driver->MajorFunction[IRP_MJ_CREATE] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &QnL4Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &QnL4Dispatch;
    driver->DriverUnload = &QnL4Unload;
}
} // namespace

LDI* GlobalLdi()
{
    return g_LDI;
}
BYTE InLibrary()
{
    return g_InLibrary.load();
}
void SetInLibrary(BYTE value)
{
    g_InLibrary.store(value);
}
NTSTATUS TakeMxCallback()
{
    return KeWaitForSingleObject(&g_LDI->MxCallback, Executive, KernelMode, FALSE, nullptr);
}
void ReleaseMxCallback()
{
    KeReleaseMutex(&g_LDI->MxCallback, FALSE);
}
void TakeMxCallbackTraced(const char* function)
{
    PTFR_TRACE(TRC_INFO, function, "MxCallback > > > > >");
    const NTSTATUS status = TakeMxCallback();
    PTFR_TRACE(TRC_INFO, function, "> > > > > MxCallback(0x%08x)", static_cast<unsigned>(status));
}
void ReleaseMxCallbackTraced(const char* function)
{
    PTFR_TRACE(TRC_INFO, function, "MxCallback < < < < <");
    ReleaseMxCallback();
    PTFR_TRACE(TRC_INFO, function, "< < < < < MxCallback");
}
bool IsNamedDeviceBuild()
{
    return g_namedBuild;
}

NTSTATUS Pttrans32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    trc_driver_init(registryPath);
    TrcSetObjects(driver, nullptr);
    g_namedBuild = false;
    g_InLibrary = 0;
    PTFR_TRACE(TRC_DETAIL, "DriverEntry()", "- - - S T A R T - - -");
    SetEntryPoints(driver);
    driver->MajorFunction[IRP_MJ_PNP] = &QnL4DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &QnL4DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &QnL4DispatchWmi;
    driver->DriverExtension->AddDevice = &QnL4AddDevice;
    PTFR_TRACE(TRC_DETAIL, "DriverEntry()", "Driver Entry Points initialized.");
    return STATUS_SUCCESS;
}

NTSTATUS QnL4AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status =
        IoCreateDevice(driver, sizeof(LDI), nullptr, kDeviceType, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
    {
        PTFR_TRACE(TRC_ERROR, "QnL4AddDevice()", "Error creating Device.");
        return status;
    }
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "Device Object created.");
    auto* ldi = new (device->DeviceExtension) LDI;
    ldi->self = device;
    status = QnL4_RegisterIf(physicalDevice, ldi);
    if (!NT_SUCCESS(status))
    {
        PTFR_TRACE(TRC_DETAIL, "QnL4AddDevice()", "error QnL4_RegisterIf(0x%08x)", static_cast<unsigned>(status));
        ldi->~LDI();
        IoDeleteDevice(device);
        return status;
    }
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "Mutices and Semaphore ...");
    InitLocks(ldi);
    PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "...initialized.");
    const bool first = g_LDI == nullptr;
    if (first)
    {
        status = SetUpLibrary();
        if (!NT_SUCCESS(status))
        {
            ldi->~LDI();
            IoDeleteDevice(device);
            return status;
        }
    }
    ldi->io_count = 1;
    ldi->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    device->Flags |= DO_POWER_PAGABLE | DO_BUFFERED_IO;
    if (first)
    {
        g_LDI = ldi;
        status = InitializeWorkerThreads(ldi);
        if (!NT_SUCCESS(status))
        {
            KillWorkerThreads(ldi);
            g_LDI = nullptr;
            sulvic_exit();
            IoDetachDevice(ldi->lower);
            ldi->~LDI();
            IoDeleteDevice(device);
            return status;
        }
        PTFR_TRACE(TRC_INFO, "QnL4AddDevice()", "Global Timer initialized.");
        TrcSetObjects(driver, device);
    }
    PTFR_TRACE(TRC_DETAIL, "QnL4AddDevice()", "... return 0x%08x LDI=0x%x/%d Byte",
               static_cast<unsigned>(STATUS_SUCCESS), Low32Of(ldi), static_cast<int>(sizeof(LDI)));
    return STATUS_SUCCESS;
}

NTSTATUS QnL4Dispatch(DEVICE_OBJECT*, IRP* irp)
{
    irp->IoStatus.Information = 0;
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_NOT_IMPLEMENTED;
    // Each served request is traced on its way in and out under its own name.
    const auto traced = [](const char* in, const char* out, auto handler)
    {
        PTFR_TRACE(TRC_DETAIL, "QnL4Dispatch()", "%s", in);
        const NTSTATUS result = handler();
        PTFR_TRACE(TRC_DETAIL, "QnL4Dispatch()", "%s", out);
        return result;
    };
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        status = traced("-IRP_MJ_CREATE-", "-IRP_MJ_CREATE-END-", [&] { return QnL4Create(irp); });
        break;
    case IRP_MJ_CLOSE:
        status = traced("-IRP_MJ_CLOSE-", "-IRP_MJ_CLOSE-END-", [&] { return QnL4Close(irp); });
        break;
    case IRP_MJ_CLEANUP:
        status = traced("-IRP_MJ_CLEANUP-", "-IRP_MJ_CLEANUP-END-", [&] { return QnL4Cleanup(irp); });
        break;
    case IRP_MJ_DEVICE_CONTROL:
        switch (stack->Parameters.DeviceIoControl.IoControlCode)
        {
        case SCP_OPEN:
            status = traced("-SCP_OPEN-", "-SCP_OPEN-END", [&] { return QnL4ScpOpen(irp, stack); });
            break;
        case SCP_SEND:
            status = traced("-SCP_SEND-", "-SCP_SEND-END-", [&] { return QnL4ScpSend(irp, stack); });
            break;
        case SCP_RECEIVE:
            status = traced("-SCP_RECEIVE-", "-SCP_RECEIVE-END-", [&] { return QnL4ScpReceive(irp, stack); });
            break;
        case SCP_AWAIT_VARNE_MSG:
            status = traced("-SCP_AWAIT_VARNE_MSG-", "-SCP_AWAIT_VARNE_MSG-END-",
                            [&] { return QnL4AwaitVarneMessage(irp); });
            break;
        default:
            PTFR_TRACE(TRC_DETAIL, "QnL4Dispatch()", "-UNKNWON IOCTL-");
            status = Complete(irp, STATUS_NOT_IMPLEMENTED);
            break;
        }
        break;
    default:
        PTFR_TRACE(TRC_DETAIL, "QnL4Dispatch()", "-UNKNWON IRP_MJ_XXX-");
        status = Complete(irp, STATUS_NOT_IMPLEMENTED);
        break;
    }
    if (!g_namedBuild)
        PTFR_TRACE(TRC_DETAIL, "QnL4Dispatch()", "---END--- return(0x%08x)", static_cast<unsigned>(status));
    return status;
}

NTSTATUS QnL4DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    QnL4_IoIncrement(ldi);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    NTSTATUS status = STATUS_SUCCESS;
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
        KeWaitForSingleObject(&ldi->pnp_sem, Executive, KernelMode, FALSE, nullptr);
        status = QnL4_StartDevice(ldi, irp);
        KeReleaseSemaphore(&ldi->pnp_sem, 0, 1, FALSE);
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "Device Started!");
        return Complete(irp, status);
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "Device Queried");
        status = QnL4_QueryStopRemove(ldi, irp, minor);
        break;
    case IRP_MN_REMOVE_DEVICE:
        KeWaitForSingleObject(&ldi->pnp_sem, Executive, KernelMode, FALSE, nullptr);
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "Device Removed!");
        return QnL4_RemoveDevice(ldi, irp); // the device and its semaphore are gone
    case IRP_MN_CANCEL_REMOVE_DEVICE:
        ldi->remove_pending = 0;
        if (ldi->pnp_state != 0 && ldi->stop_pending == 0)
            ldi->pnp_state = 1;
        status = PassDown(ldi, irp);
        break;
    case IRP_MN_STOP_DEVICE:
        KeWaitForSingleObject(&ldi->pnp_sem, Executive, KernelMode, FALSE, nullptr);
        status = QnL4_StopDevice(ldi, irp);
        KeReleaseSemaphore(&ldi->pnp_sem, 0, 1, FALSE);
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "Device Stopped!");
        break;
    case IRP_MN_CANCEL_STOP_DEVICE:
        ldi->stop_pending = 0;
        if (ldi->pnp_state != 0 && ldi->remove_pending == 0)
            ldi->pnp_state = 1;
        status = PassDown(ldi, irp);
        break;
    case IRP_MN_QUERY_DEVICE_RELATIONS:
    {
        static const char* const kRelations[] = {
            "QUERY_DEVICE_RELATION: BusRelations", "QUERY_DEVICE_RELATION: EjectionRelations",
            "QUERY_DEVICE_RELATION: PowerRelations", "QUERY_DEVICE_RELATION: RemovalRelations",
            "QUERY_DEVICE_RELATION: TargetDeviceRelation"};
        const ULONG type = IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceRelations.Type;
        if (type < 5)
            PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "%s", kRelations[type]);
        status = PassDown(ldi, irp);
        break;
    }
    default:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPnp()", "Other PnP request: 0x%02x", minor);
        status = PassDown(ldi, irp);
        break;
    }
    QnL4_IoDecrement(ldi);
    return status;
}

NTSTATUS QnL4DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    QnL4_IoIncrement(ldi);
    if (ldi->removed != 0)
    {
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "Power request during Device Removal");
        QnL4_IoDecrement(ldi);
        PoStartNextPowerIrp(irp);
        return Complete(irp, STATUS_DELETE_PENDING);
    }
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const UCHAR minor = stack->MinorFunction;
    NTSTATUS status = STATUS_SUCCESS;
    switch (minor)
    {
    case IRP_MN_QUERY_POWER:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_QUERY_POWER");
        status = QnL4_QueryPowerState(ldi, irp);
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_QUERY_POWER ends with %x", static_cast<ULONG>(status));
        break;
    case IRP_MN_SET_POWER:
    {
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_SET_POWER");
        const ULONG type = stack->Parameters.Power.Type;
        // A system request holds the plug-and-play semaphore until its device request is done.
        if (type == SystemPowerState)
            KeWaitForSingleObject(&ldi->pnp_sem, Executive, KernelMode, FALSE, nullptr);
        status = QnL4_SetPowerState(ldi, irp, type,
                                    type == SystemPowerState ? stack->Parameters.Power.State.SystemState
                                                             : stack->Parameters.Power.State.DeviceState);
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_SET_POWER ends with %x", static_cast<ULONG>(status));
        break;
    }
    case IRP_MN_WAIT_WAKE:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_WAIT_WAKE");
        status = QnL4_PassDownToNextPowerDriver(ldi, irp);
        break;
    case IRP_MN_POWER_SEQUENCE:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "IRP_MN_POWER_SEQUENCE");
        status = QnL4_PassDownToNextPowerDriver(ldi, irp);
        break;
    default:
        PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "Other power request: 0x%02x", minor);
        status = QnL4_PassDownToNextPowerDriver(ldi, irp);
        break;
    }
    QnL4_IoDecrement(ldi);
    PTFR_TRACE(TRC_INFO, "QnL4DispatchPower()", "---END--- return(0x%08x)", static_cast<ULONG>(status));
    return status;
}

NTSTATUS QnL4DispatchWmi(DEVICE_OBJECT* device, IRP* irp)
{
    auto* ldi = static_cast<LDI*>(device->DeviceExtension);
    if (ldi->removed != 0)
    {
        PTFR_TRACE(TRC_INFO, "QnL4DispatchWmi()", "WMI request during Device Removal");
        return Complete(irp, STATUS_DELETE_PENDING);
    }
    QnL4_IoIncrement(ldi);
    const NTSTATUS status = PassDown(ldi, irp);
    QnL4_IoDecrement(ldi);
    return status;
}

void QnL4CancelSup(IRP* irp)
{
    PTFR_TRACE(TRC_INFO, "QnL4Cleanup()", "cancel async IRP(=0x%p) NOW!", static_cast<void*>(irp));
    Complete(irp, STATUS_CANCELLED);
}

void QnL4Cancel(DEVICE_OBJECT*, IRP* irp)
{
    TraceIrpStack("QnL4Cancel()", irp);
    UserInfo* user = UserOf(irp);
    if (user == nullptr)
        PTFR_TRACE(TRC_WARNING, "QnL4Cancel()", "UserInfo not found - cancel IRP anyway");
    else if (user->async_irp == irp)
    {
        PTFR_TRACE(TRC_INFO, "QnL4Cancel()", "User=0x%p cancels the one and only async IRP.", static_cast<void*>(user));
        user->async_irp = nullptr;
        user->async_pending = 0;
    }
    else
        PTFR_TRACE(TRC_WARNING, "QnL4Cancel()", "User=0x%p cancels some IRP.", static_cast<void*>(user));
    if (g_namedBuild)
        PTFR_TRACE(TRC_INFO, "QnL4Cancel()", "Just CANCEL IRP-0x%x.", Low32Of(irp));
    else
        PTFR_TRACE(TRC_INFO, "QnL4Cancel()", "Just CANCEL IRP-0x%x", Low32Of(irp));
    IoReleaseCancelSpinLock(irp->CancelIrql);
    Complete(irp, STATUS_CANCELLED);
}

void QnL4Unload(DRIVER_OBJECT* driver)
{
    if (!g_namedBuild)
    {
        PTFR_TRACE(TRC_INFO, "QnL4Unload()", "...done");
        return;
    }
    DEVICE_OBJECT* device = driver->DeviceObject;
    if (device == nullptr || g_LDI == nullptr)
        return;
    EnterLibrary();
    scp_close_all();
    LeaveLibrary();
    PTFR_TRACE(TRC_INFO, "QnL4Unload()", "Close all L2-Connections...");
    L2DriverCloseObject(0);
    KillWorkerThreads(g_LDI);
    PTFR_TRACE(TRC_INFO, "QnL4Unload()", "Worker Threads killed");
    sulvic_exit();
    IoDeleteSymbolicLink(kLinkName);
    g_LDI->~LDI();
    g_LDI = nullptr;
    IoDeleteDevice(device);
    PTFR_TRACE(TRC_INFO, "QnL4Unload()", "Device Object destroyed - - - TERMINATING - - -");
}

NTSTATUS PttransDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    trc_driver_init(registryPath);
    TrcSetObjects(driver, nullptr);
    g_namedBuild = true;
    g_InLibrary = 0;
    PTFR_TRACE(TRC_DETAIL, "DriverEntry()", "- - - S T A R T - - -");
    PTFR_TRACE(TRC_INFO, "DriverEntry()", "RegistryPath=%s.", PathText(registryPath).c_str());
    NTSTATUS status = SetUpLibrary();
    if (!NT_SUCCESS(status))
        return status;
    SetEntryPoints(driver);
    PTFR_TRACE(TRC_DETAIL, "DriverEntry()", "Driver Entry Points initialized.");
    DEVICE_OBJECT* device = nullptr;
    const std::u16string deviceName = kDeviceName;
    status = IoCreateDevice(driver, sizeof(LDI), &deviceName, kDeviceType, 0, FALSE, &device);
    if (NT_SUCCESS(status))
    {
        status = IoCreateSymbolicLink(kLinkName, deviceName);
        if (!NT_SUCCESS(status))
        {
            IoDeleteDevice(device);
            device = nullptr;
        }
    }
    if (!NT_SUCCESS(status))
    {
        PTFR_TRACE(TRC_ERROR, "DriverEntry()", "Error creating Device (0x%08x).", static_cast<unsigned>(status));
        sulvic_exit();
        return status;
    }
    PTFR_TRACE(TRC_INFO, "DriverEntry()", "Device Object created.");
    auto* ldi = new (device->DeviceExtension) LDI;
    ldi->self = device;
    PTFR_TRACE(TRC_INFO, "DriverEntry()", "Mutices and Semaphore ...");
    InitLocks(ldi);
    PTFR_TRACE(TRC_INFO, "DriverEntry()", "...initialized.");
    g_LDI = ldi;
    status = InitializeWorkerThreads(ldi);
    if (!NT_SUCCESS(status))
    {
        KillWorkerThreads(ldi);
        g_LDI = nullptr;
        sulvic_exit();
        IoDeleteSymbolicLink(kLinkName);
        ldi->~LDI();
        IoDeleteDevice(device);
        return status;
    }
    PTFR_TRACE(TRC_INFO, "DriverEntry()", "Global Timer initialized.");
    TrcSetObjects(driver, device);
    PTFR_TRACE(TRC_DETAIL, "DriverEntry()", "... return 0x%08x. LDI=0x%x/%d Byte.",
               static_cast<unsigned>(STATUS_SUCCESS), Low32Of(ldi), static_cast<int>(sizeof(LDI)));
    return STATUS_SUCCESS;
}
} // namespace pttrans
