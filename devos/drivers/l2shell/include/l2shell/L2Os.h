// Driver-wide hooks of the OS layer that the card builds set at entry.
#pragma once

#include <kernel/KeHardware.h>

namespace l2
{
// The card's interrupt service routine, connected by init_handler.
void set_isr_routine(PKSERVICE_ROUTINE routine);
} // namespace l2
