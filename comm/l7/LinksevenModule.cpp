// The protocol server library's entry points: class object, self-registration and unloading.
#include "CCommZelL7.h"

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_CommZelL7, COMMZELL7_PROGID, COMMZELL7_PROGID_INDEPENDENT, "Zelkor PLC Protocol Server", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CCommZelL7>(rclsid, riid, ppv);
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
