// PdTypeConvert: converters between the model's operand types and the types of the servers
// it talks to (signature server, block builder, connection server, device features).
#pragma once

#include <Featserver/DeviceZelTypes.h>
#include <Ifaceset/codec/COperand.h>
#include <Signserver/SigZelTypes.h>
#include <CommZel/ICommZel.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <win/WinTypes.h>

// A block time stamp of the block builder's type library: eight 32-bit fields.
struct sBLOCKZel_TIMESTAMP
{
    LONG nYear = 0;
    LONG nMonth = 0;
    LONG nDOW = 0;
    LONG nDay = 0;
    LONG nHour = 0;
    LONG nMin = 0;
    LONG nSec = 0;
    LONG nMilliSec = 0;
};

// Bytes of an operand size: bit and byte 1, word 2, double word 4, anything else 0.
int SysConvert(OPERAND_SIZE size);

eSIGZel_LITERAL_TYPE SigConvert(STATUS_FORMAT format);
STATUS_FORMAT SigConvert(LITERAL_TYPE type);

SYSTEMTIME BlkConvert(const sBLOCKZel_TIMESTAMP& stamp);
sBLOCKZel_TIMESTAMP BlkConvert(const SYSTEMTIME& time);

// The memory request record for reading or writing one address: one element, direct mode,
// no data yet.
sCOMMZel_MEM_STRUCT ComConvert(const ADDRESS_STRUCT& address);

// A memory area of the model: one bit of the area mask.
using MEM_AREA = MEMORY_AREA_MASK;

// Memory area (one bit) to device memory type; 15 for anything else, and back (0 for types
// without an area).
eDEVICEZel_MEM_TYPES DevConvert(MEM_AREA area);
MEM_AREA DevConvert(eDEVICEZel_MEM_TYPES type);
