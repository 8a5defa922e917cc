// CommZelWindows: how the connection server reaches the windows and threads that its clients
// advised with ICommZel::Advise. The program implements the window sink over its own
// windows; without one no window exists and every advised value is taken as a thread id.
#pragma once

#include <win/WinTypes.h>

#include <vector>

// The window messages of the station and progress events.
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT COMMZEL_WM_PROGRESS = 0x0500;
// wParam of COMMZEL_WM_PROGRESS: the total of the transfer that starts, the bytes so far.
inline constexpr WPARAM COMMZEL_PROGRESS_TOTAL = 5;
inline constexpr WPARAM COMMZEL_PROGRESS_DONE = 6;
// dwData of WM_COPYDATA: a found station's identity record, a station's address record.
inline constexpr ULONG_PTR COMMZEL_COPYDATA_STATION = 1;
inline constexpr ULONG_PTR COMMZEL_COPYDATA_ADDRESS = 2;

struct COPYDATASTRUCT
{
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};

class ICommZelWindowSink
{
public:
    virtual ~ICommZelWindowSink() = default;

    // Whether the value names a window that exists, and whether that window is visible.
    virtual BOOL IsWindow(LONG_PTR hWnd) = 0;
    virtual BOOL IsWindowVisible(LONG_PTR hWnd) = 0;
    // The desktop window; 0 when there is none.
    virtual LONG_PTR GetDesktopWindow() = 0;
    // Hands the message to the window. It is called on the connection server's thread, also
    // while the window's own thread waits for a call of the connection server: a sink that
    // runs the window's handler on that thread queues the message instead of waiting, and
    // then copies what lParam points to (a COPYDATASTRUCT and its record live only during
    // this call).
    virtual LRESULT SendMessage(LONG_PTR hWnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The process's window sink, or null. The program sets it before it advises a window and
// clears it after the last window is unadvised.
void CommZelSetWindowSink(ICommZelWindowSink* pSink);
ICommZelWindowSink* CommZelGetWindowSink();

// Delivery to the advised values, in their order; every failure of delivery is ignored.
// A station record goes by WM_COPYDATA to each value that is a window, when the desktop
// window exists.
void CommZelSendStationRecord(const std::vector<LONG_PTR>& advised, ULONG_PTR kind, const void* record, DWORD size);
// Progress goes by SendMessage to each value that is a visible window, else is posted to
// the value as a thread id.
void CommZelSendProgress(const std::vector<LONG_PTR>& advised, WPARAM kind, int bytes);
