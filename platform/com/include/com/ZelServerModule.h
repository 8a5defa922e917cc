// What a server library needs for its entry points: include this in the one
// source file that defines them.
//
//     static const ZelClassRegistration kClasses[] = {
//         {CSigZelServer::clsid, "Zelkor.SigZelServer.1", "Zelkor.SigZelServer",
//          "Zelkor Signature Server", "Apartment"},
//     };
//     ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
//     {
//         return ZelGetClassObject<CSigZelServer>(rclsid, riid, ppv);
//     }
//     ZEL_COM_EXPORT HRESULT DllCanUnloadNow() { return ZelModuleCanUnloadNow(); }
//     ZEL_COM_EXPORT HRESULT DllRegisterServer() { return ZelModuleRegisterServer(kClasses); }
//     ZEL_COM_EXPORT HRESULT DllUnregisterServer() { return ZelModuleUnregisterServer(kClasses); }
//
// Build the library with hidden visibility (see ZelModule.h) so that only
// these four functions are exported.
#pragma once

#include "com/ClassRegistry.h"
#include "com/ZelComObject.h"
#include "com/ZelModule.h"

#include <span>

// Registers the classes as served in-process by the library that calls this.
ZEL_HIDDEN inline HRESULT ZelModuleRegisterServer(std::span<const ZelClassRegistration> classes)
{
    const std::string path = ZelModulePath();
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const ZelClassRegistration& entry : classes)
    {
        const HRESULT hr = ZelRegisterInprocServer(entry, path.c_str());
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Removes the classes' entries; the first failure is returned after all ran.
ZEL_HIDDEN inline HRESULT ZelModuleUnregisterServer(std::span<const ZelClassRegistration> classes)
{
    HRESULT result = S_OK;
    for (const ZelClassRegistration& entry : classes)
    {
        const HRESULT hr = ZelUnregisterClass(entry);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}
