// PdTypeConvert: converters between the model's operand types and the types of the servers
// it talks to (signature server, block builder, connection server, device features).
#pragma once

#include <Featserver/DeviceZelTypes.h>
#include <Ifaceset/codec/COperand.h>
#include <Signserver/SigZelTypes.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <win/WinTypes.h>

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
