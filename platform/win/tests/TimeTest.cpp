// Tests of the calendar conversions, the tick count and the ids.
#include "win/Time.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace
{

ULONGLONG Ticks(const FILETIME& time)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

TEST(Time, FileTimeOfKnownDates)
{
    struct Case
    {
        // The third field is the day of the week, left 0 in the input even where that is wrong.
        // The conversion back has to work it out from the date, so it is compared with dayOfWeek
        // and not with the input.
        SYSTEMTIME time;
        ULONGLONG ticks;
        WORD dayOfWeek;
    };
    // Ticks are 100 ns units since 1601. For 1970 that is 134774 days * 86400 s * 10000000 =
    // 116444736000000000.
    const Case cases[] = {
        {{1601, 1, 0, 1, 0, 0, 0, 0}, 0ull, 1},                        // Monday
        {{1970, 1, 0, 1, 0, 0, 0, 0}, 116444736000000000ull, 4},       // Thursday
        {{2000, 2, 0, 29, 12, 34, 56, 789}, 125963012967890000ull, 2}, // Tuesday
        {{2024, 1, 0, 1, 0, 0, 0, 0}, 133485408000000000ull, 1},       // Monday
    };
    for (const Case& c : cases)
    {
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime));
        EXPECT_EQ(Ticks(fileTime), c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
    }
}

TEST(Time, InvalidCalendarDatesAreRefused)
{
    // The last three entries are each one past a range: month 13, hour 24 and millisecond 1000.
    const SYSTEMTIME invalid[] = {
        {2001, 2, 0, 29, 0, 0, 0, 0},  // not a leap year
        {1900, 2, 0, 29, 0, 0, 0, 0},  // centuries are not leap years
        {1600, 12, 0, 31, 0, 0, 0, 0}, // before 1601
        {2020, 13, 0, 1, 0, 0, 0, 0},  {2020, 1, 0, 1, 24, 0, 0, 0}, {2020, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& time : invalid)
    {
        FILETIME fileTime{};
        EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime)) << time.wYear << "-" << time.wMonth;
    }
    // 2000 divides by 400, so unlike 1900 it has a 29 February.
    SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
    FILETIME fileTime{};
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &fileTime));
}

TEST(Time, TickCountAdvancesAcrossSleep)
{
    const DWORD start = GetTickCount();
    Sleep(20);
    // The unsigned difference holds even if the 32-bit count wraps during the sleep: from
    // 0xFFFFFFF8 to 0xC is still 20.
    EXPECT_GE(GetTickCount() - start, 20u);
}

TEST(Time, ClockAndIdsArePlausible)
{
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_GE(local.wYear, 2024);
    EXPECT_LE(utc.wMilliseconds, 999);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    DWORD other = 0;
    // The join makes `other` safe to read, and its start value of 0 would expose an id that was
    // never set.
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_NE(other, 0u);
}

} // namespace
