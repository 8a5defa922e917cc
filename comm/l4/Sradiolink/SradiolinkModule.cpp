// Sradiolink's entry points: class object, self-registration and unloading.
#include "CBrightRadio.h"

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_BrightRadio, "CommZelL4.BrightRadio.1", "CommZelL4.BrightRadio", "Zelkor L4 BrightRadio Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CBrightRadio>(rclsid, riid, ppv);
}

ZEL_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return ZelModuleCanUnloadNow();
}

ZEL_COM_EXPORT HRESULT DllRegisterServer()
{
    return ZelModuleRegisterServer(kClasses);
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}
