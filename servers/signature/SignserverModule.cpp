// The server library's entry points: class objects, self-registration and unloading.
#include "CSigZelParameter.h"
#include "CSigZelServer.h"
#include "CSigZelSignature.h"

#include "com/ZelServerModule.h"

namespace
{

// Exports the library's COM entry points and forwards each to the shared module helpers.
// Registration and unregistration read this one table, so both cover the same classes.
const ZelClassRegistration kClasses[] = {
    {CLSID_SigZelServer, SIGZEL_PROGID_SERVER_1, SIGZEL_PROGID_SERVER, "Zelkor Signature Server", "Apartment"},
    {CLSID_SigZelSignature, SIGZEL_PROGID_SIGNATURE_1, SIGZEL_PROGID_SIGNATURE, "Zelkor Instruction Signature",
     "Apartment"},
    {CLSID_SigZelParameter, SIGZEL_PROGID_PARAMETER_1, SIGZEL_PROGID_PARAMETER, "Zelkor Signature Parameter",
     "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    // This class list is separate from kClasses: a new class goes into both, here to be created
    // and there to be registered.
    return ZelGetClassObject<CSigZelServer, CSigZelSignature, CSigZelParameter>(rclsid, riid, ppv);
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
