// PdPasswordScrambler: the installed scrambler.
#include "Sysbase/PdPasswordScrambler.h"

#include <atomic>

namespace {
std::atomic<PdPasswordScrambleFn> g_pfnScrambler{nullptr};
} // namespace

void PdSetPasswordScrambler(PdPasswordScrambleFn pfn)
{
    g_pfnScrambler.store(pfn);
}

PdPasswordScrambleFn PdGetPasswordScrambler()
{
    return g_pfnScrambler.load();
}
