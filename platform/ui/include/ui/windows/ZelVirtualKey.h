// The system's virtual-key code of a Qt key, as the windows' key handlers take it.
#pragma once

#include <win/WinTypes.h>

// 0 for a key the system's keyboard names no code for.
UINT ZelVirtualKeyOf(int qtKey);
