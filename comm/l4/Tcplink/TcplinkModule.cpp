// Tcplink's entry points: class object, self-registration and unloading.
#include "CTcpip.h"

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_TCPIP, "CommZelL4.TCPIP.6", "CommZelL4.TCPIP", "Zelkor L4 TCP/IP Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CTcpip>(rclsid, riid, ppv);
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
