// ZelWindowPoster: the process-wide poster that model workers post through.
#include "Sysbase/ZelWindowPoster.h"

#include <atomic>

namespace {
std::atomic<IZelWindowPoster*> g_pPoster{nullptr};
} // namespace

IZelWindowPoster* ZelGetWindowPoster()
{
    return g_pPoster.load(std::memory_order_acquire);
}

void ZelSetWindowPoster(IZelWindowPoster* pPoster)
{
    g_pPoster.store(pPoster, std::memory_order_release);
}
