// WindowPoster: the program's side of the road by which model code on worker threads posts
// messages to user-interface windows, and the messages the model sends to the main window.
#pragma once

#include <win/WinTypes.h>

// The program implements this over its table of windows by handle; tests use a fake. Both
// calls may come from any thread and must tolerate a window that is gone (they then answer
// FALSE and post nothing).
class IZelWindowPoster
{
public:
    virtual ~IZelWindowPoster() = default;

    // Queues the message for the window.
    virtual BOOL Post(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
    // Removes any copy of the same message for the same window that is still queued, then
    // queues this one: at most one copy is ever pending.
    virtual BOOL PostSingle(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
};

// Messages that the model sends to the main window.
// Program edit in RUN was switched: first parameter the new flag (0 or 1), second 0.
inline constexpr UINT ZEL_WM_RUN_MODE_EDIT = 0xA00F;
