// The power manager of the driver harness: power requests go down a device stack like any
// other request; a driver asks for a device power request of its own stack and learns its
// end through a callback; what a driver reports as its power state is kept for tests.
#pragma once

#include <kernel/IoManager.h>

using PREQUEST_POWER_COMPLETE = void (*)(DEVICE_OBJECT* device, UCHAR minorFunction, POWER_STATE state, PVOID context,
                                         IO_STATUS_BLOCK* ioStatus);

// Power requests are not serialised by the harness: starting the next one is only counted.
void PoStartNextPowerIrp(IRP* irp);
NTSTATUS PoCallDriver(DEVICE_OBJECT* device, IRP* irp);
// Records the state a driver reports for its device; gives the previous report back.
POWER_STATE PoSetPowerState(DEVICE_OBJECT* device, POWER_STATE_TYPE type, POWER_STATE state);
// Sends a device power request (set or query) to the top of the device's stack; the
// callback runs when it completes. STATUS_PENDING when sent; the failure otherwise.
NTSTATUS PoRequestPowerIrp(DEVICE_OBJECT* device, UCHAR minorFunction, POWER_STATE state,
                           PREQUEST_POWER_COMPLETE callback, PVOID context, IRP** irp);

// For tests: sends a power request of the type and state to the top of the stack that a
// physical device heads and waits for its end; its final status.
NTSTATUS KhSendPowerRequest(DEVICE_OBJECT* physicalDevice, UCHAR minorFunction, POWER_STATE_TYPE type, ULONG state);
// The state a device last reported (0 when it never did) and the count of
// PoStartNextPowerIrp calls so far.
ULONG KhReportedPowerState(DEVICE_OBJECT* device, POWER_STATE_TYPE type);
LONG KhStartedPowerIrps();
// Makes the next count PoRequestPowerIrp calls fail with STATUS_INSUFFICIENT_RESOURCES.
void KhFailNextPowerRequests(int count);
