// Object creation: finds a class's server library in the class registry,
// loads it once and asks it for the class factory.
#include "com/ComApi.h"

#include "com/ClassRegistry.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace
{

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT (*)();

// A loaded server library. `calls` counts calls into it that are under way,
// so that CoFreeUnusedLibraries never unloads it under a caller's feet.
struct ServerLibrary
{
    void* handle = nullptr;
    GetClassObjectFn getClassObject = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
    int calls = 0;
};

std::mutex g_librariesLock;
// Keyed by the registered path; never unloaded while objects live (the
// library's own DllCanUnloadNow decides).
std::map<std::string, ServerLibrary>& Libraries()
{
    static auto* libraries = new std::map<std::string, ServerLibrary>();
    return *libraries;
}

// Loads (or finds) the library and marks a call into it; release with
// EndCall. Fails with CO_E_DLLNOTFOUND or CO_E_ERRORINDLL.
HRESULT BeginCall(const std::string& path, GetClassObjectFn* entry)
{
    // Only absolute paths are loaded, so that no search path or working
    // folder decides which file runs.
    if (path.empty() || path.front() != '/')
        return CO_E_DLLNOTFOUND;
    std::lock_guard<std::mutex> hold(g_librariesLock);
    auto found = Libraries().find(path);
    if (found == Libraries().end())
    {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return CO_E_DLLNOTFOUND;
        ServerLibrary library;
        library.handle = handle;
        library.getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
        library.canUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        if (library.getClassObject == nullptr)
        {
            dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        found = Libraries().emplace(path, library).first;
    }
    ++found->second.calls;
    *entry = found->second.getClassObject;
    return S_OK;
}

void EndCall(const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_librariesLock);
    auto found = Libraries().find(path);
    if (found != Libraries().end())
        --found->second.calls;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // Local servers are registered and read, but not started from here yet:
    // such a class is reported as not registered for creation.
    if ((dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0)
        return REGDB_E_CLASSNOTREG;
    std::string path;
    HRESULT hr = ZelGetInprocServerPath(rclsid, &path);
    if (FAILED(hr))
        return hr;
    GetClassObjectFn getClassObject = nullptr;
    hr = BeginCall(path, &getClassObject);
    if (FAILED(hr))
        return hr;
    // The call runs outside the lock: a factory may create other servers.
    try
    {
        hr = getClassObject(rclsid, riid, ppv);
    }
    catch (...)
    {
        hr = E_UNEXPECTED;
    }
    EndCall(path);
    if (FAILED(hr) && *ppv != nullptr)
        *ppv = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    if (factory == nullptr)
        return E_UNEXPECTED;
    try
    {
        hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    }
    catch (...)
    {
        hr = E_UNEXPECTED;
    }
    factory->Release();
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard<std::mutex> hold(g_librariesLock);
    for (auto it = Libraries().begin(); it != Libraries().end();)
    {
        ServerLibrary& library = it->second;
        const bool unload = library.calls == 0 && library.canUnloadNow != nullptr && library.canUnloadNow() == S_OK;
        if (!unload)
        {
            ++it;
            continue;
        }
        dlclose(library.handle);
        it = Libraries().erase(it);
    }
}
