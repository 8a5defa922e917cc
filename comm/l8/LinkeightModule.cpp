// The connection server library's entry points: class object, self-registration and unloading.
#include "CCommZel.h"

#include <LinkeightInterfaces/CommZelUserInterface.h>
#include <Linkeight/CCommZelSettings.h>
#include <Linkeight/CommZelServer.h>

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_CommZel, COMMZEL_PROGID, COMMZEL_PROGID_INDEPENDENT, "Zelkor L8 Communications Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CCommZel>(rclsid, riid, ppv);
}

ZEL_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return ZelModuleCanUnloadNow();
}

ZEL_COM_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT hr = ZelModuleRegisterServer(kClasses);
    // The declared language names with their defaults, as an installation leaves them, so
    // that the server's first start finds them there. The server writes any that are missing
    // again when it starts: the registration stands without them.
    if (SUCCEEDED(hr))
        commzelsettings::SaveLanguages();
    return hr;
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}

ZEL_COM_EXPORT void CommZelSetUserInterface(const CommZelUserInterface* pInterface)
{
    CommZelInstallUserInterface(pInterface);
}
