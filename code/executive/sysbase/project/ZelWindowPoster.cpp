// ZelWindowPoster: the process-wide poster that model workers post through.
#include "Sysbase/project/ZelWindowPoster.h"

#include <atomic>

namespace
{
// Holds the poster and the main window, both null until set: the setters store with release and
// the getters load with acquire, so a thread that sees a pointer also sees what was written before
// it was set.
std::atomic<IZelWindowPoster*> g_pPoster{nullptr};
std::atomic<HWND> g_hMainWindow{nullptr};
} // namespace

IZelWindowPoster* ZelGetWindowPoster()
{
    return g_pPoster.load(std::memory_order_acquire);
}

void ZelSetWindowPoster(IZelWindowPoster* pPoster)
{
    g_pPoster.store(pPoster, std::memory_order_release);
}

HWND ZelGetMainWindow()
{
    return g_hMainWindow.load(std::memory_order_acquire);
}

void ZelSetMainWindow(HWND hWnd)
{
    g_hMainWindow.store(hWnd, std::memory_order_release);
}
