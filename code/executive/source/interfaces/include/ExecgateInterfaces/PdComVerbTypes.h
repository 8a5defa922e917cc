// The records that the online verbs exchange with the executive interface.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>
#include <win/WinTypes.h>

// The controller's clock as the clock dialog sees it (ten bytes; plain binary numbers).
struct TIME_DATE_STRUCT
{
    BYTE reserved[2] = {};
    BYTE year = 0;
    BYTE month = 0;
    BYTE day = 0;
    BYTE hour = 0;
    BYTE minute = 0;
    BYTE second = 0;
    BYTE reserved2 = 0;
    // 1 = Sunday.
    BYTE dayOfWeek = 0;
};

// The controller's scan times: last, shortest and longest.
struct SCAN_TIMES_STRUCT
{
    WORD last = 0;
    WORD shortest = 0;
    WORD longest = 0;
};

// Which controller types the type list keeps.
enum ePLC_TYPE_FILTER : LONG
{
    ePLC_TYPE_ALL = 0,
    ePLC_TYPE_INTELLIGENT_MODULES = 1,
    ePLC_TYPE_PTO_LINEAR_ACCEL = 2,
    ePLC_TYPE_CPU_MX = 3,
    ePLC_TYPE_RECIPES = 4,
    ePLC_TYPE_DATA_LOGS = 5,
    ePLC_TYPE_PID = 6,
    ePLC_TYPE_PID_PANEL = 7,
    ePLC_TYPE_PID_AUTOTUNE = 8,
};

// The AS-Interface records (sASI_PROFILE, sASI_EXT_TOTAL_CONFIG) are the connection server's.
