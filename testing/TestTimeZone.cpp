/*
 * Runs a test body once per time zone by setting TZ for the whole process, through a scope object
 * that restores the former value.
 */
#include "testing/TestTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace testing_timezone
{

ScopedTimeZone::ScopedTimeZone(const char* zone)
{
    if (const char* current = std::getenv("TZ"))
        m_previous = current;
    ::setenv("TZ", zone, 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // A TZ that was unset is removed again, which differs from leaving it empty.
    if (m_previous)
        ::setenv("TZ", m_previous->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

void ForEachTimeZone(const std::function<void(const char* zone)>& body)
{
    for (const char* zone : {kBerlin, kUtc})
    {
        const ScopedTimeZone scope(zone);
        SCOPED_TRACE(std::string("TZ=") + zone);
        body(zone);
    }
}

} // namespace testing_timezone
