// The calling thread's last error code, as the platform functions set it on failure.
#pragma once

#include "win/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
