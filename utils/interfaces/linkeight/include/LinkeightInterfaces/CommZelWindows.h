// CommZelWindows: how the connection server passes transfer progress on to the threads that its
// clients advised with ICommZel::Advise. An advised value is taken as a thread id; found
// stations and transfer progress reach the clients' INotifyZel sinks on the connection point.
#pragma once

#include <win/WinTypes.h>

#include <vector>

// The message of the progress events.
inline constexpr UINT COMMZEL_WM_PROGRESS = 0x0500;
// wParam of COMMZEL_WM_PROGRESS: the total of the transfer that starts, the bytes so far.
inline constexpr WPARAM COMMZEL_PROGRESS_TOTAL = 5;
inline constexpr WPARAM COMMZEL_PROGRESS_DONE = 6;

// Progress is posted to each advised value as a thread id, in their order; a value that names
// no thread with a queue is skipped silently.
void CommZelSendProgress(const std::vector<LONG_PTR>& advised, WPARAM kind, int bytes);
