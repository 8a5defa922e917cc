// Finds the file of a loaded shared object from an address inside it; the shared change stamps.
#include "com/ZelModule.h"

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdlib>

std::string ZelModulePathOf(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr)
        return info.dli_fname;
    return resolved;
}

namespace
{

std::atomic<ULONGLONG> g_lastChangeStamp{0};

} // namespace

ULONGLONG ZelNextChangeStamp()
{
    return g_lastChangeStamp.fetch_add(1) + 1;
}

ULONGLONG ZelCurrentChangeStamp()
{
    return g_lastChangeStamp.load();
}
