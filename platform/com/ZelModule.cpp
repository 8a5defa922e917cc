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

ULONGLONG ZelNextChangeStamp()
{
    static std::atomic<ULONGLONG> s_last{0};
    return s_last.fetch_add(1) + 1;
}
