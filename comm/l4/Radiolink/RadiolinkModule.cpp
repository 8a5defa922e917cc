// Radiolink's entry points: class object, self-registration and unloading.
#include "CRadio.h"

#include <com/ZelServerModule.h>

namespace
{

// Exposes CRadio to COM through the four DLL entry points, which delegate to the shared module
// helpers; this table feeds both registration and its removal, so a changed entry affects the two
// alike.
const ZelClassRegistration kClasses[] = {
    {CLSID_Radio, "CommZelL4.Radio.1", "CommZelL4.Radio", "Zelkor L4 Radio Modem Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CRadio>(rclsid, riid, ppv);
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
