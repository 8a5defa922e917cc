// The time zones the clock and time-stamp tests run under: UTC, and Central European time with
// its daylight saving rule (the last Sunday of March 02:00 to the last Sunday of October 03:00),
// given as a POSIX rule so that no zone database of the machine is needed. A test selects them
// itself, so that it does not depend on the zone of the run.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testing_timezone
{

// Central European time with its daylight saving changes.
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUtc = "UTC0";

// Sets TZ to `zone` (setenv and tzset) for as long as it lives, then restores what TZ was
// (or unsets it).
class ScopedTimeZone final
{
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

// Runs `body` under Central European time and under UTC in turn, each with a trace naming it.
void ForEachTimeZone(const std::function<void(const char* zone)>& body);

} // namespace testing_timezone
