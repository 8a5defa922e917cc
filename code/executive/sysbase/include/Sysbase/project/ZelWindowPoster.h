// ZelWindowPoster: how model code on worker threads posts messages to user-interface windows.
#pragma once

#include <ExecgateInterfaces/WindowPoster.h>
#include <win/WinTypes.h>

// The process's poster, or null while the program has set none (posts then go nowhere).
// The program sets it before it starts any worker and clears it after the last has ended.
IZelWindowPoster* ZelGetWindowPoster();
void ZelSetWindowPoster(IZelWindowPoster* pPoster);

// The program's main window, or null while the program has registered none (messages for it
// then go nowhere). The program registers it once the window exists and clears it before
// the window goes.
HWND ZelGetMainWindow();
void ZelSetMainWindow(HWND hWnd);
