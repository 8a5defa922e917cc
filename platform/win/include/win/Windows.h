// The platform stand-ins in one include: types, debug output, time, locks and
// events, code pages, the last error and the task allocator.
#pragma once

#include "win/WinTypes.h"

#include "win/CodePage.h"
#include "win/DebugOutput.h"
#include "win/LastError.h"
#include "win/Sync.h"
#include "win/TaskMem.h"
#include "win/Time.h"
