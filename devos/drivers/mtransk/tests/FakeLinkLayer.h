// What the link-layer drivers of the tests share: completing a request, and the plug-and-play
// requests of a filter device that announces its interface unit when it starts and withdraws
// it and deletes itself when it is removed.
#pragma once

#include <kernel/IoManager.h>

#include <string>

namespace mtransktest
{

struct FakeLinkLayer
{
    static NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
    {
        irp->IoStatus.Status = status;
        irp->IoStatus.Information = information;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return status;
    }

    // Serves a plug-and-play request (true, with its status in `status`); any other request
    // is the driver's own (false).
    static bool ServePnp(IRP* irp, DEVICE_OBJECT* lower, const std::u16string& link, NTSTATUS& status)
    {
        IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
        if (stack->MajorFunction != IRP_MJ_PNP)
            return false;
        if (stack->MinorFunction == IRP_MN_START_DEVICE)
            IoSetDeviceInterfaceState(link, TRUE);
        if (stack->MinorFunction != IRP_MN_REMOVE_DEVICE)
        {
            IoSkipCurrentIrpStackLocation(irp);
            status = IoCallDriver(lower, irp);
            return true;
        }
        IoSetDeviceInterfaceState(link, FALSE);
        DEVICE_OBJECT* device = stack->DeviceObject;
        IoSkipCurrentIrpStackLocation(irp);
        status = IoCallDriver(lower, irp);
        IoDetachDevice(lower);
        IoDeleteDevice(device);
        return true;
    }
};

} // namespace mtransktest
