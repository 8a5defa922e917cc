// The block builder library's entry points: class object, self-registration and unloading.
#include "CBlockZel.h"

#include <com/ZelServerModule.h>

namespace
{

const ZelClassRegistration kClasses[] = {
    {CLSID_BlockZel, BLOCKZEL_PROGID_5, BLOCKZEL_PROGID, "Zelkor Block Builder Class", "Both"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CBlockZel>(rclsid, riid, ppv);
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
