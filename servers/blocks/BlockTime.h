// BlockTime: the 6-byte time stamp of a block header (milliseconds since midnight in 28 bits,
// days since 1 January 1984 in 16 bits) and its interface form.
#pragma once

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include <win/WinTypes.h>

struct BlockStamp
{
    DWORD m_dwMilliseconds = 0;
    WORD m_wDays = 0;
};

// Year 0 gives 0 days and 0 ms; otherwise whole days since 1 January 1984 (kept to 16 bits)
// and the time of day in milliseconds.
BlockStamp ToBlockStamp(const sBLOCKZel_TIMESTAMP& time);

// The interface form of a block stamp: milliseconds of a day or more roll over into the next
// day; the whole 16-bit day count is read (dates up to June 2163).
sBLOCKZel_TIMESTAMP FromBlockStamp(DWORD milliseconds, WORD days);

// The current local date and time.
sBLOCKZel_TIMESTAMP BlockNow();
