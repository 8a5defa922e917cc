// Enumerations, records and result codes that the device feature server and its
// clients share.
#pragma once

#include "win/WinTypes.h"

// The number of a parameter of the controller's system data block.
enum eDEVICEZel_SDBPARAMS : LONG
{
    eDEVICEZel_SDBPARAM_NONE = 0,
    eDEVICEZel_SDBPARAM_COM_BACKGROUND_ID = 2,
    eDEVICEZel_SDBPARAM_COMMPORT0_ID = 3,
    eDEVICEZel_SDBPARAM_RETENTIVERANGE_ID = 6,
    eDEVICEZel_SDBPARAM_INPUT_DELAY_ID = 14,
    eDEVICEZel_SDBPARAM_PASSWORD_ID = 15,
    eDEVICEZel_SDBPARAM_COMMPORT1_ID = 128,
    eDEVICEZel_SDBPARAM_AI_FILTER_ID = 142,
    eDEVICEZel_SDBPARAM_PULSE_BITS_ID = 143,
    eDEVICEZel_SDBPARAM_INTELIGENTMOD_ID = 144,
    eDEVICEZel_SDBPARAM_AO_TABLE_ID = 145,
    eDEVICEZel_SDBPARAM_RME_SELECT_ID = 146,
    eDEVICEZel_SDBPARAM_LED_CONFIG_ID = 147,
};

// The memory types of IDeviceZelFeatures::GetMemoryLimits. Memory areas give
// their size in bytes (timers and counters: their number); the program types
// give bytes; the on-board types give the number of built-in analog points.
enum eDEVICEZel_MEM_TYPES : LONG
{
    eDEVICEZel_MEM_I = 0,
    eDEVICEZel_MEM_Q = 1,
    eDEVICEZel_MEM_M = 2,
    eDEVICEZel_MEM_SM = 3,
    eDEVICEZel_MEM_S = 4,
    eDEVICEZel_MEM_V = 5,
    // A second V limit: the smaller of V and this is the V memory that can be read back.
    eDEVICEZel_MEM_V_READABLE = 6,
    eDEVICEZel_MEM_T = 7,
    eDEVICEZel_MEM_C = 8,
    eDEVICEZel_MEM_AI = 9,
    eDEVICEZel_MEM_AQ = 10,
    eDEVICEZel_MEM_L = 11,
    eDEVICEZel_MEM_SD = 12,
    // Program bytes when program edit in RUN is switched on.
    eDEVICEZel_MEM_PROGRAM_RME = 13,
    // The bound of program block plus data block; also the type of areas that
    // have no memory type of their own.
    eDEVICEZel_MEM_BLOCKS = 15,
    // Program bytes without program edit in RUN.
    eDEVICEZel_MEM_PROGRAM = 16,
    eDEVICEZel_MEM_ONBOARD_AI = 20,
    eDEVICEZel_MEM_ONBOARD_AQ = 21,
};

// One entry of the list of controller types and versions: a zero-terminated
// type text ("CPU M3") and a zero-terminated version text ("02.01"), in the
// project's code page. 38 bytes, no padding.
struct sDEVICEZel_TYPE_AND_VERSION
{
    char aszDeviceType[32];
    char aszDeviceVersion[6];
};
static_assert(sizeof(sDEVICEZel_TYPE_AND_VERSION) == 38);

// No feature record for this controller type and version: the controller
// itself must be asked for its feature list.
inline constexpr HRESULT eDEVICEZel_ERROR_NO_RECORD = ZelResult(0xA0060005);
