// The connection server library's entry points: class object, self-registration and unloading.
#include "CCommZel.h"

#include <CommZel/CommZelUserInterface.h>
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
    return ZelModuleRegisterServer(kClasses);
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}

ZEL_COM_EXPORT void CommZelSetUserInterface(const CommZelUserInterface* pInterface)
{
    CommZelInstallUserInterface(pInterface);
}
