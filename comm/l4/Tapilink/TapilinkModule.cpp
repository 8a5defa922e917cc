// Tapilink's entry points: class object, self-registration and unloading.
#include "CTapi.h"

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_TAPI, "CommZelL4.TAPI.7", "CommZelL4.TAPI", "Zelkor L4 TAPI (Telephony) Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CTapi>(rclsid, riid, ppv);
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
