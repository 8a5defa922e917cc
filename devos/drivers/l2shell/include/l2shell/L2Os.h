// Driver-wide hooks of the OS layer that the card builds set at entry.
#pragma once

#include <kernel/KeHardware.h>

namespace l2
{
// The card's interrupt service routine, connected by init_handler.
void set_isr_routine(PKSERVICE_ROUTINE routine);

struct L2Device;
// Writes the system event-log entry of a bus event (the card build's log_bus_event).
using BusEventLogger = void (*)(L2Device* device, ULONG eventCode);
void set_bus_event_logger(BusEventLogger logger);
// A device error as a MAC event: its event code goes to the event log.
void report_device_error(L2Device* device, ULONG error);
// Writes one MAC event code to the event log through the card build's logger.
void log_mac_event(L2Device* device, BYTE code);
} // namespace l2
