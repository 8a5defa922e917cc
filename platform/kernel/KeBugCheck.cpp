// The harness's bug check: recorded and thrown.
#include <kernel/KeBugCheck.h>

#include <win/DebugOutput.h>

#include <cstdio>
#include <mutex>

namespace
{
std::mutex g_lock;
std::vector<KhBugCheckRecord> g_records;

std::string Describe(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4)
{
    // The longest text, with an eight-digit code and four sixteen-digit parameters, is 101
    // characters, so the buffer does not cut it short.
    char text[160];
    std::snprintf(text, sizeof(text), "bug check 0x%02X (0x%zx, 0x%zx, 0x%zx, 0x%zx)", static_cast<unsigned>(code),
                  static_cast<size_t>(p1), static_cast<size_t>(p2), static_cast<size_t>(p3), static_cast<size_t>(p4));
    return text;
}
} // namespace

KeBugCheckError::KeBugCheckError(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4)
    : std::runtime_error(Describe(code, p1, p2, p3, p4)), m_code(code), m_parameters{p1, p2, p3, p4}
{
}

// Does not return: the record and the debug line are made before the throw, so both remain even
// when a caller catches the error.
void KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4)
{
    {
        // The inner scope frees the lock before the debug output and the throw.
        std::lock_guard<std::mutex> hold(g_lock);
        g_records.push_back({code, {p1, p2, p3, p4}});
    }
    const std::string line = "*** " + Describe(code, p1, p2, p3, p4) + "\n";
    OutputDebugStringA(line.c_str());
    throw KeBugCheckError(code, p1, p2, p3, p4);
}

std::vector<KhBugCheckRecord> KhBugChecks()
{
    // The caller gets a copy made under the lock and can walk it while other threads add records.
    std::lock_guard<std::mutex> hold(g_lock);
    return g_records;
}

void KhClearBugChecks()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_records.clear();
}
