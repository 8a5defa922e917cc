// The entry points of the Featserver library: class objects and self-registration.
#include "CDeviceZelFeatureServer.h"
#include "CDeviceZelFeatures.h"

#include "com/ZelServerModule.h"

namespace
{

// Ties the library's two COM classes to their class and program identifiers. Registration and
// unregistration pass the same table, while DllGetClassObject names the classes in its own
// template list, so a new class has to be entered in both places.
const ZelClassRegistration kClasses[] = {
    {CLSID_DeviceZelFeatureServer, kDeviceZelFeatureServerProgId, kDeviceZelFeatureServerVersionIndependentProgId,
     "Zelkor Device Feature Server Class", "Apartment"},
    {CLSID_DeviceZelFeatures, kDeviceZelFeaturesProgId, kDeviceZelFeaturesVersionIndependentProgId,
     "Zelkor Device Features Class", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<featzel::CDeviceZelFeatureServer, featzel::CDeviceZelFeatures>(rclsid, riid, ppv);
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
