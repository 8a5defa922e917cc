// HbAttribute: the host's date-and-time form of time stamps.
#include <Hostbridge/host/HbAttribute.h>

#include <win/CodePage.h>

#include <cstdio>

namespace
{

// Days since 1970-01-01 of a Gregorian date (Howard Hinnant's days_from_civil).
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March, plus the day: for 1 April the month number is 1,
    // and (153 * 1 + 2) / 5 gives 31, the length of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days; 719468 moves the zero point from 1 March of year 0 to
    // 1970-01-01.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

const long kDays1984 = DaysFromCivil(1984, 1, 1);

} // namespace

void HbTimeToHost(std::time_t time, BYTE out[6])
{
    std::tm local{};
    localtime_r(&time, &local);
    // Four bytes of milliseconds since local midnight come first, then two bytes of days since
    // 1984-01-01, both high byte first. One second past midnight on 1984-01-02 gives 00 00 03 E8
    // 00 01.
    const DWORD ms = static_cast<DWORD>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000);
    long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday)) -
                kDays1984;
    // The host's form cannot hold a date before 1984: such times answer the first day.
    if (days < 0)
        days = 0;
    out[0] = static_cast<BYTE>(ms >> 24);
    out[1] = static_cast<BYTE>(ms >> 16);
    out[2] = static_cast<BYTE>(ms >> 8);
    out[3] = static_cast<BYTE>(ms);
    out[4] = static_cast<BYTE>(days >> 8);
    out[5] = static_cast<BYTE>(days);
}

std::time_t HbTimeFromHost(const BYTE in[6])
{
    const DWORD ms = (static_cast<DWORD>(in[0]) << 24) | (static_cast<DWORD>(in[1]) << 16) |
                     (static_cast<DWORD>(in[2]) << 8) | in[3];
    const long days = (static_cast<long>(in[4]) << 8) | in[5];
    // Civil date of 1984-01-01 + days, then local time of day.
    const long z = kDays1984 + days + 719468;
    // The steps of DaysFromCivil run backwards: era, day of era, year of era, then day of the year
    // that starts in March.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days, so that the division by 365 stays exact at the end
    // of each year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp 0 is March and mp 10 is January, so 10 gives month 1.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    std::tm local{};
    // January and February were counted with the year before, so one year is added back.
    local.tm_year = static_cast<int>(y + (m <= 2 ? 1 : 0)) - 1900;
    local.tm_mon = static_cast<int>(m) - 1;
    local.tm_mday = static_cast<int>(d);
    const DWORD seconds = ms / 1000;
    local.tm_hour = static_cast<int>(seconds / 3600);
    local.tm_min = static_cast<int>(seconds / 60 % 60);
    local.tm_sec = static_cast<int>(seconds % 60);
    // Lets mktime find out whether summer time applies on that date. Milliseconds below a full
    // second are already dropped.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string HbHostDateTimeText(const BYTE in[6])
{
    std::tm date{};
    date.tm_year = 84;
    date.tm_mon = 0;
    // mktime carries a day beyond the month's end into the right date: a day count of 31 gives 32
    // January, which becomes 1 February 1984.
    date.tm_mday = 1 + ((static_cast<int>(in[4]) << 8) | in[5]);
    date.tm_isdst = -1;
    if (std::mktime(&date) == static_cast<std::time_t>(-1))
        return "01.01.1984 00:00:00";
    const unsigned long milliseconds = (static_cast<unsigned long>(in[0]) << 24) |
                                       (static_cast<unsigned long>(in[1]) << 16) |
                                       (static_cast<unsigned long>(in[2]) << 8) | in[3];
    char text[64];
    std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d   %2.2lu:%2.2lu:%2.2lu", date.tm_mday, date.tm_mon + 1,
                  date.tm_year + 1900, milliseconds / 3600000, (milliseconds / 60000) % 60, (milliseconds / 1000) % 60);
    return text;
}

LONG FormatHostDateTime(const BYTE in[6], BSTR* text)
{
    // The old string is freed first, so the caller's variable must hold null or a valid BSTR;
    // afterwards the caller owns the new one.
    SysFreeString(*text);
    *text = ZelBstrFromBytes(HbHostDateTimeText(in), CP_ACP);
    return 0;
}
