// PdTypeConvert: the tables between the model's types and the servers' types.
#include "Sysbase/code/PdTypeConvert.h"

// Translates operand sizes, display formats, time stamps and addresses between the model's types
// and the servers' types, keeping no state between calls. Overloads share a name and are picked by
// argument type, and the switches and table searches end in a fixed fallback value instead of an
// error. ComConvert joins the pieces: ComArea gives the area, area and size together give the
// type, and SysConvert gives the data length. The two DevConvert overloads search one shared table
// in opposite directions.
int SysConvert(OPERAND_SIZE size)
{
    switch (size)
    {
    // A bit still occupies a whole byte of data, so ComConvert gives a bit operand the length 1.
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 0;
    }
}

// Goes from the model's display format to the server's literal type. The overload below starts
// from LITERAL_TYPE, a different enumeration, so the two are not inverses of each other.
eSIGZel_LITERAL_TYPE SigConvert(STATUS_FORMAT format)
{
    switch (format)
    {
    case STATUS_FORMAT_SIGNED:
        return eSIGZel_LITERAL_SIGNED;
    case STATUS_FORMAT_UNSIGNED:
        return eSIGZel_LITERAL_UNSIGNED;
    case STATUS_FORMAT_HEX:
        return eSIGZel_LITERAL_HEX;
    // Two formats fold into one here. The overload below answers binary with STATUS_FORMAT_BINARY
    // and never returns STATUS_FORMAT_BIT.
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_BIT:
        return eSIGZel_LITERAL_BINARY;
    case STATUS_FORMAT_FLOAT:
        return eSIGZel_LITERAL_REAL;
    case STATUS_FORMAT_ASCII:
        return eSIGZel_LITERAL_ASCII;
    case STATUS_FORMAT_STRING:
        return eSIGZel_LITERAL_STRING;
    case STATUS_FORMAT_TIME:
        return eSIGZel_LITERAL_TIME;
    case STATUS_FORMAT_NONE:
        return eSIGZel_LITERAL_NO_FORMAT;
    // An unlisted format is treated as signed, which differs from STATUS_FORMAT_NONE, the explicit
    // request for no format.
    default:
        return eSIGZel_LITERAL_SIGNED;
    }
}

STATUS_FORMAT SigConvert(LITERAL_TYPE type)
{
    switch (type)
    {
    case LITERAL_UNSIGNED:
        return STATUS_FORMAT_UNSIGNED;
    case LITERAL_SIGNED:
        return STATUS_FORMAT_SIGNED;
    case LITERAL_TIME:
        return STATUS_FORMAT_TIME;
    case LITERAL_HEX:
        return STATUS_FORMAT_HEX;
    case LITERAL_BINARY:
        return STATUS_FORMAT_BINARY;
    case LITERAL_ASCII:
        return STATUS_FORMAT_ASCII;
    case LITERAL_REAL:
        return STATUS_FORMAT_FLOAT;
    case LITERAL_STRING:
        return STATUS_FORMAT_STRING;
    case LITERAL_NOFORMAT:
        return STATUS_FORMAT_NONE;
    default:
        return STATUS_FORMAT_SIGNED;
    }
}

// Copies field by field with no range check and no time zone shift. The weekday is taken over as
// given, not worked out from the date.
SYSTEMTIME BlkConvert(const sBLOCKZel_TIMESTAMP& stamp)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(stamp.nYear);
    time.wMonth = static_cast<WORD>(stamp.nMonth);
    time.wDayOfWeek = static_cast<WORD>(stamp.nDOW);
    time.wDay = static_cast<WORD>(stamp.nDay);
    time.wHour = static_cast<WORD>(stamp.nHour);
    time.wMinute = static_cast<WORD>(stamp.nMin);
    time.wSecond = static_cast<WORD>(stamp.nSec);
    time.wMilliseconds = static_cast<WORD>(stamp.nMilliSec);
    return time;
}

sBLOCKZel_TIMESTAMP BlkConvert(const SYSTEMTIME& time)
{
    sBLOCKZel_TIMESTAMP stamp;
    stamp.nYear = time.wYear;
    stamp.nMonth = time.wMonth;
    stamp.nDOW = time.wDayOfWeek;
    stamp.nDay = time.wDay;
    stamp.nHour = time.wHour;
    stamp.nMin = time.wMinute;
    stamp.nSec = time.wSecond;
    stamp.nMilliSec = time.wMilliseconds;
    return stamp;
}

namespace
{

// The connection's area of an address: the first area bit that matches, in this order.
DWORD ComArea(DWORD area)
{
    struct Entry
    {
        DWORD modelArea;
        DWORD comArea;
    };
    static constexpr Entry table[] = {
        {AREA_I, eCOMMZel_MEM_AREA_I},   {AREA_Q, eCOMMZel_MEM_AREA_Q},   {AREA_M, eCOMMZel_MEM_AREA_M},
        {AREA_SM, eCOMMZel_MEM_AREA_SM}, {AREA_S, eCOMMZel_MEM_AREA_S},   {AREA_AI, eCOMMZel_MEM_AREA_AI},
        {AREA_AQ, eCOMMZel_MEM_AREA_AQ}, {AREA_HC, eCOMMZel_MEM_AREA_HC}, {AREA_T, eCOMMZel_MEM_AREA_T},
        {AREA_C, eCOMMZel_MEM_AREA_C},   {AREA_V, eCOMMZel_MEM_AREA_V},   {AREA_SD, eCOMMZel_MEM_AREA_SD},
    };
    for (const Entry& e : table)
    {
        if (area & e.modelArea)
            return e.comArea;
    }
    return eCOMMZel_MEM_AREA_I;
}

} // namespace

// Builds the request for exactly one address. The type is settled first because it decides how the
// offset is split further down.
sCOMMZel_MEM_STRUCT ComConvert(const ADDRESS_STRUCT& address)
{
    sCOMMZel_MEM_STRUCT mem{};
    const DWORD area = ComArea(address.m_eArea);
    // Stays in force when no test below matches, so a size that they do not name is sent as a
    // DWORD.
    LONG type = eCOMMZel_MEM_TYPE_DWORD;
    // The area tests come before the size tests. A bit-sized address in area T therefore gets type
    // T, and its offset is passed on whole instead of being split into byte and bit.
    if (area == eCOMMZel_MEM_AREA_AQ)
        type = eCOMMZel_MEM_TYPE_WORD;
    else if (area == eCOMMZel_MEM_AREA_C)
        type = eCOMMZel_MEM_TYPE_C;
    else if (area == eCOMMZel_MEM_AREA_T)
        type = eCOMMZel_MEM_TYPE_T;
    else if (area == eCOMMZel_MEM_AREA_HC)
        type = eCOMMZel_MEM_TYPE_HC;
    else if (address.m_eSize == OPSIZE_BIT)
        type = eCOMMZel_MEM_TYPE_BOOL;
    else if (address.m_eSize == OPSIZE_BYTE)
        type = eCOMMZel_MEM_TYPE_BYTE;
    else if (address.m_eSize == OPSIZE_WORD)
        type = eCOMMZel_MEM_TYPE_WORD;

    mem.m_sAddress.m_eMemMode = 0;
    mem.m_sAddress.m_eMemType = type;
    mem.m_sAddress.m_dwMemoryArea = area;
    // Bit operands count bits in the model and bytes plus bit at the controller.
    if (type == eCOMMZel_MEM_TYPE_BOOL)
    {
        // Bit offset 19 becomes byte 2, bit 3, since 19 / 8 = 2 and 19 % 8 = 3.
        mem.m_sAddress.m_nByteOffset = static_cast<LONG>(address.m_ulOffset / 8);
        mem.m_sAddress.m_nBitOffset = static_cast<LONG>(address.m_ulOffset % 8);
    }
    else
    {
        mem.m_sAddress.m_nByteOffset = static_cast<LONG>(address.m_ulOffset);
        mem.m_sAddress.m_nBitOffset = 0;
    }
    mem.m_nNumberOfAddr = 1;
    mem.m_nDataLength = SysConvert(address.m_eSize);
    // Only the length is filled in; no data buffer is attached here.
    mem.m_pData = nullptr;
    mem.m_lErrorCode = 0;
    return mem;
}

namespace
{

struct AreaType
{
    MEMORY_AREA_MASK area;
    eDEVICEZel_MEM_TYPES type;
};
// Read in both directions, so an area or a type should appear only once: with duplicates the first
// entry would win and the way back would give another value.
constexpr AreaType g_AreaTypes[] = {
    {AREA_I, eDEVICEZel_MEM_I},   {AREA_Q, eDEVICEZel_MEM_Q}, {AREA_M, eDEVICEZel_MEM_M},
    {AREA_SM, eDEVICEZel_MEM_SM}, {AREA_S, eDEVICEZel_MEM_S}, {AREA_V, eDEVICEZel_MEM_V},
    {AREA_T, eDEVICEZel_MEM_T},   {AREA_C, eDEVICEZel_MEM_C}, {AREA_AI, eDEVICEZel_MEM_AI},
    {AREA_AQ, eDEVICEZel_MEM_AQ}, {AREA_L, eDEVICEZel_MEM_L}, {AREA_SD, eDEVICEZel_MEM_SD},
};

} // namespace

// Needs an exact match, unlike ComArea: a mask with two area bits set finds no entry and gives
// eDEVICEZel_MEM_BLOCKS.
eDEVICEZel_MEM_TYPES DevConvert(MEMORY_AREA_MASK area)
{
    for (const AreaType& e : g_AreaTypes)
    {
        if (area == e.area)
            return e.type;
    }
    return eDEVICEZel_MEM_BLOCKS;
}

// The way back through the same table. eDEVICEZel_MEM_BLOCKS has no entry, so an area that fell
// back to it returns as AREA_NONE, not as itself.
MEMORY_AREA_MASK DevConvert(eDEVICEZel_MEM_TYPES type)
{
    for (const AreaType& e : g_AreaTypes)
    {
        if (type == e.type)
            return e.area;
    }
    return AREA_NONE;
}
