// Delivery of the connection server's events to advised windows and threads.
#include <CommZel/CommZelWindows.h>

#include <com/ThreadQueue.h>

#include <atomic>

namespace
{

std::atomic<ICommZelWindowSink*> g_windowSink{nullptr};

} // namespace

void CommZelSetWindowSink(ICommZelWindowSink* pSink)
{
    g_windowSink = pSink;
}

ICommZelWindowSink* CommZelGetWindowSink()
{
    return g_windowSink;
}

void CommZelSendStationRecord(const std::vector<LONG_PTR>& advised, ULONG_PTR kind, const void* record, DWORD size)
{
    ICommZelWindowSink* sink = CommZelGetWindowSink();
    if (sink == nullptr || record == nullptr)
        return;
    for (const LONG_PTR value : advised)
    {
        if (!sink->IsWindow(value))
            continue;
        const LONG_PTR desktop = sink->GetDesktopWindow();
        if (desktop == 0)
            continue;
        COPYDATASTRUCT data{kind, size, const_cast<void*>(record)};
        sink->SendMessage(value, WM_COPYDATA, static_cast<WPARAM>(desktop), reinterpret_cast<LPARAM>(&data));
    }
}

void CommZelSendProgress(const std::vector<LONG_PTR>& advised, WPARAM kind, int bytes)
{
    ICommZelWindowSink* sink = CommZelGetWindowSink();
    for (const LONG_PTR value : advised)
    {
        if (sink != nullptr && sink->IsWindow(value) && sink->IsWindowVisible(value))
            sink->SendMessage(value, COMMZEL_WM_PROGRESS, kind, static_cast<LPARAM>(bytes));
        else
            PostThreadMessage(static_cast<DWORD>(value), COMMZEL_WM_PROGRESS, kind, static_cast<LPARAM>(bytes));
    }
}
