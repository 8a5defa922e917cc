// Clock, calendar time, sleeping and process and thread ids.
#pragma once

#include "win/WinTypes.h"

// The current date and time in the local time zone and in UTC.
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
// Milliseconds of a monotonic clock; wraps after 49.7 days like the original.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Suspends the calling thread for at least ms milliseconds (0 yields).
void Sleep(DWORD ms);
// Converts between calendar time and 100-nanosecond ticks since 1601-01-01.
// The calendar form must be a valid date from 1601 to 30827; FALSE otherwise.
// wDayOfWeek is ignored on input and filled in on output.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
