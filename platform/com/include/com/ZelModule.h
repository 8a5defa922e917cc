// Per-library bookkeeping of a COM server: its live objects and server locks,
// which decide DllCanUnloadNow, and the path of the library itself.
#pragma once

#include "win/WinTypes.h"

#include <atomic>
#include <string>

// Each shared library (and the program) gets its own copy of this state:
// hidden symbols are never shared between loaded objects. Server libraries
// should also build with hidden visibility (CXX_VISIBILITY_PRESET hidden,
// VISIBILITY_INLINES_HIDDEN ON) and export only their Dll* entry points with
// ZEL_COM_EXPORT, so that no template code of one server is bound to another.
struct ZelModuleState
{
    std::atomic<LONG> objects{0};
    std::atomic<LONG> locks{0};
};

#define ZEL_HIDDEN __attribute__((visibility("hidden")))
// Exports a server entry point with C linkage (DllGetClassObject and kin).
#define ZEL_COM_EXPORT extern "C" __attribute__((visibility("default")))

ZEL_HIDDEN inline ZelModuleState g_zelModule;

// Counts an object of this library alive (ZelComObject does it).
ZEL_HIDDEN inline void ZelModuleObjectCreated()
{
    g_zelModule.objects.fetch_add(1);
}
ZEL_HIDDEN inline void ZelModuleObjectDestroyed()
{
    g_zelModule.objects.fetch_sub(1);
}
// IClassFactory::LockServer of this library.
ZEL_HIDDEN inline void ZelModuleLockServer(bool lock)
{
    if (lock)
        g_zelModule.locks.fetch_add(1);
    else
        g_zelModule.locks.fetch_sub(1);
}
ZEL_HIDDEN inline LONG ZelModuleObjectCount()
{
    return g_zelModule.objects.load();
}
ZEL_HIDDEN inline LONG ZelModuleLockCount()
{
    return g_zelModule.locks.load();
}
// The answer of DllCanUnloadNow: S_OK when no object lives and no lock is
// held, S_FALSE otherwise.
ZEL_HIDDEN inline HRESULT ZelModuleCanUnloadNow()
{
    return g_zelModule.objects.load() == 0 && g_zelModule.locks.load() == 0 ? S_OK : S_FALSE;
}

// The absolute path of the shared object that holds `address` (empty when it
// cannot be found).
std::string ZelModulePathOf(const void* address);
// The absolute path of the library (or program) that calls this.
ZEL_HIDDEN inline std::string ZelModulePath()
{
    return ZelModulePathOf(&g_zelModule);
}

// One sequence of change stamps for the whole process, kept in the platform library, which
// outlives the servers it loads: ZelNextChangeStamp moves it on and answers the new stamp,
// ZelCurrentChangeStamp answers the last one (0 before the first). No stamp is handed out
// twice, not even to a server library that was unloaded and loaded again. A server that tells
// its callers when something of it changed moves the sequence on at every change.
ULONGLONG ZelNextChangeStamp();
ULONGLONG ZelCurrentChangeStamp();
