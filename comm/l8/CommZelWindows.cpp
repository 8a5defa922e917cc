// Delivery of the connection server's progress events to advised threads.
#include <LinkeightInterfaces/CommZelWindows.h>

#include <com/ThreadQueue.h>

void CommZelSendProgress(const std::vector<LONG_PTR>& advised, WPARAM kind, int bytes)
{
    for (const LONG_PTR value : advised)
        PostThreadMessage(static_cast<DWORD>(value), COMMZEL_WM_PROGRESS, kind, static_cast<LPARAM>(bytes));
}
