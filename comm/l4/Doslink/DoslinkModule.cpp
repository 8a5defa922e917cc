// Doslink's entry points: class object, self-registration and unloading.
#include "CQndos.h"

#include <com/ZelServerModule.h>

namespace
{

// Exposes CQndos to COM through the four DLL entry points, which delegate to the shared module
// helpers; registering and unregistering read this same table, so what one writes the other can
// find again.
const ZelClassRegistration kClasses[] = {
    {CLSID_QnDOS, "CommZelL4.QnDOS.7", "CommZelL4.QnDOS", "Zelkor L4 Qn-DOS Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CQndos>(rclsid, riid, ppv);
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
