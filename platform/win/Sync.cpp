// Critical sections and events: one process-wide lock and condition variable
// serve every event, which keeps waits on several events simple and exact.
#include "win/Sync.h"

#include "win/LastError.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

void InitializeCriticalSection(LPCRITICAL_SECTION) {}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD)
{
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->m_mutex.lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section->m_mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    section->m_mutex.unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

namespace
{

struct Event
{
    bool manualReset = false;
    bool signaled = false;
    std::string name;
};

// The handle table and every event's state, guarded by one lock.
struct EventTable
{
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Event>> handles;
    std::unordered_map<std::string, std::weak_ptr<Event>> named;
    // Handle values are never reused, so a stale handle fails instead of
    // reaching another object. They start high and step by four like the
    // original's, which keeps them apart from small integers.
    std::uintptr_t next = 0x1000;
};

EventTable& Table()
{
    static EventTable* table = new EventTable; // lives until exit: handles may be closed late
    return *table;
}

HANDLE AddHandle(EventTable& table, std::shared_ptr<Event> event)
{
    const std::uintptr_t id = table.next;
    table.next += 4;
    table.handles.emplace(id, std::move(event));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<Event> Find(EventTable& table, HANDLE handle)
{
    auto found = table.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.handles.end() ? nullptr : found->second;
}

// Tests the wait condition and, when it holds, consumes the auto-reset events
// it was met with. Returns the index of the releasing event, or -1.
int TryAcquire(const std::vector<std::shared_ptr<Event>>& events, bool waitAll)
{
    if (waitAll)
    {
        for (const auto& event : events)
            if (!event->signaled)
                return -1;
        for (const auto& event : events)
            if (!event->manualReset)
                event->signaled = false;
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (!events[i]->signaled)
            continue;
        if (!events[i]->manualReset)
            events[i]->signaled = false;
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    EventTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (name != nullptr && *name != '\0')
    {
        auto found = table.named.find(name);
        if (found != table.named.end())
        {
            if (auto existing = found->second.lock())
            {
                SetLastError(ERROR_ALREADY_EXISTS);
                return AddHandle(table, std::move(existing));
            }
        }
    }
    auto event = std::make_shared<Event>();
    event->manualReset = manualReset != FALSE;
    event->signaled = initialState != FALSE;
    if (name != nullptr && *name != '\0')
    {
        event->name = name;
        table.named[name] = event;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(table, std::move(event));
}

BOOL SetEvent(HANDLE handle)
{
    EventTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto event = Find(table, handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->signaled = true;
    table.changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    EventTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto event = Find(table, handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->signaled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms)
{
    return WaitForMultipleObjects(1, &handle, FALSE, ms);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    EventTable& table = Table();
    std::unique_lock<std::mutex> lock(table.mutex);
    std::vector<std::shared_ptr<Event>> events;
    events.reserve(count);
    for (DWORD i = 0; i < count; ++i)
    {
        auto event = Find(table, handles[i]);
        if (!event)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        events.push_back(std::move(event));
    }
    const bool all = waitAll != FALSE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const int index = TryAcquire(events, all);
        if (index >= 0)
            return WAIT_OBJECT_0 + static_cast<DWORD>(index);
        if (ms == INFINITE)
        {
            table.changed.wait(lock);
            continue;
        }
        if (table.changed.wait_until(lock, deadline) == std::cv_status::timeout)
        {
            const int last = TryAcquire(events, all);
            return last >= 0 ? WAIT_OBJECT_0 + static_cast<DWORD>(last) : WAIT_TIMEOUT;
        }
    }
}

BOOL CloseHandle(HANDLE handle)
{
    EventTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.handles.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::shared_ptr<Event> event = std::move(found->second);
    table.handles.erase(found);
    if (!event->name.empty() && event.use_count() == 1)
        table.named.erase(event->name);
    return TRUE;
}
