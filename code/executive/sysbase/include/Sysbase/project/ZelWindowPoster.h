// ZelWindowPoster: how model code on worker threads posts messages to user-interface windows.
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

// The process's poster, or null while the program has set none (posts then go nowhere).
// The program sets it before it starts any worker and clears it after the last has ended.
IZelWindowPoster* ZelGetWindowPoster();
void ZelSetWindowPoster(IZelWindowPoster* pPoster);

// The program's main window, or null while the program has registered none (messages for it
// then go nowhere). The program registers it once the window exists and clears it before
// the window goes.
HWND ZelGetMainWindow();
void ZelSetMainWindow(HWND hWnd);

// Messages that the model sends to the main window.
// Program edit in RUN was switched: first parameter the new flag (0 or 1), second 0.
inline constexpr UINT ZEL_WM_RUN_MODE_EDIT = 0xA00F;
