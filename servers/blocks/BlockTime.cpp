// BlockTime: civil dates to and from the day count of block headers.
#include "BlockTime.h"

#include <win/Time.h>

namespace
{

// Converts between calendar dates and the day and millisecond counts of a block stamp. Both
// directions go through days since 1 January 1970 and shift by the same 1984 constant, so they
// must use the same calendar arithmetic.
constexpr LONG kMsPerDay = 86400000;

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January
    // 1970. For 1 January 1984 the sum is 4 * 146097 + 140193 - 719468 = 5113.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, LONG& year, LONG& month, LONG& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<LONG>(doy - (153 * mp + 2) / 5 + 1);
    // Months 0 to 9 are March to December; 10 and 11 are January and February, which need the year
    // raised by one below.
    month = static_cast<LONG>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<LONG>(y + (month <= 2 ? 1 : 0));
}

const long long kEpoch1984 = DaysFromCivil(1984, 1, 1);

} // namespace

BlockStamp ToBlockStamp(const sBLOCKZel_TIMESTAMP& time)
{
    BlockStamp stamp;
    if (time.nYear == 0)
        return stamp;
    // A month or day out of range counts as 1. The day is not checked against its month, so 31
    // April counts as 1 May.
    const unsigned month = time.nMonth >= 1 && time.nMonth <= 12 ? static_cast<unsigned>(time.nMonth) : 1;
    const unsigned day = time.nDay >= 1 && time.nDay <= 31 ? static_cast<unsigned>(time.nDay) : 1;
    const long long days = DaysFromCivil(time.nYear, month, day) - kEpoch1984;
    // Dates before 1984 wrap: 31 December 1983 is day -1 and is stored as 65535.
    stamp.m_wDays = static_cast<WORD>(days);
    const long long ms =
        static_cast<long long>(time.nHour) * 3600000 + time.nMin * 60000LL + time.nSec * 1000LL + time.nMilliSec;
    stamp.m_dwMilliseconds = static_cast<DWORD>(ms) & 0x0FFFFFFF;
    return stamp;
}

sBLOCKZel_TIMESTAMP FromBlockStamp(DWORD milliseconds, WORD days)
{
    long long ms = milliseconds & 0x0FFFFFFF;
    long long dayCount = days;
    // 28 bits hold a little over three days; each whole day moves the date on.
    dayCount += ms / kMsPerDay;
    // 90000000 ms, for example, adds one day and leaves 3600000 ms, which is 01:00.
    ms %= kMsPerDay;
    sBLOCKZel_TIMESTAMP time;
    const long long civil = kEpoch1984 + dayCount;
    CivilFromDays(civil, time.nYear, time.nMonth, time.nDay);
    // 1 January 1970 was a Thursday.
    time.nDOW = static_cast<LONG>(((civil % 7) + 7 + 4) % 7);
    time.nHour = static_cast<LONG>(ms / 3600000);
    time.nMin = static_cast<LONG>(ms / 60000 % 60);
    time.nSec = static_cast<LONG>(ms / 1000 % 60);
    time.nMilliSec = static_cast<LONG>(ms % 1000);
    return time;
}

sBLOCKZel_TIMESTAMP BlockNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    sBLOCKZel_TIMESTAMP time;
    time.nYear = now.wYear;
    time.nMonth = now.wMonth;
    time.nDOW = now.wDayOfWeek;
    time.nDay = now.wDay;
    time.nHour = now.wHour;
    time.nMin = now.wMinute;
    time.nSec = now.wSecond;
    time.nMilliSec = now.wMilliseconds;
    return time;
}
