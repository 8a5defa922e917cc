// The block builder library's entry points: class object, self-registration and unloading.
#include "CBlockZel.h"

#include <com/ZelServerModule.h>
#include <registry/Registry.h>

#include <string>

namespace
{

// Connects the block builder class to COM: the exported functions hand the class table and the
// class object to the shared module helpers, and registration adds two entries of its own below
// the class key.
const ZelClassRegistration kClasses[] = {
    {CLSID_BlockZel, BLOCKZEL_PROGID_5, BLOCKZEL_PROGID, "Zelkor Block Builder Class", "Both"},
};

// The category the block builder implements.
constexpr const char* kImplementedCategory = "{F84535AA-13BD-4473-9903-820792B6267F}";

// Beside the common entries the class names its library (value "stringDlls") and its
// implemented category.
HRESULT RegisterClassExtras()
{
    const std::string key = "CLSID\\" + ZelGuidToString(CLSID_BlockZel);
    const std::string path = ZelModulePath();
    HKEY hKey = nullptr;
    // Creates the class key or opens an existing one; without it neither extra entry can be
    // written.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const LONG written = RegSetValueExA(hKey, "stringDlls", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                        static_cast<DWORD>(path.size() + 1));
    HKEY hCategory = nullptr;
    const std::string category = std::string("Implemented Categories\\") + kImplementedCategory;
    const LONG created =
        RegCreateKeyExA(hKey, category.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hCategory, nullptr);
    // The handle stays null when the category key could not be created. Both results are judged
    // only after the handles are closed.
    if (hCategory != nullptr)
        RegCloseKey(hCategory);
    RegCloseKey(hKey);
    return written == ERROR_SUCCESS && created == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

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
    // The common entries come first; when they fail, the extras are not attempted and the helper's
    // code is returned.
    const HRESULT hr = ZelModuleRegisterServer(kClasses);
    return FAILED(hr) ? hr : RegisterClassExtras();
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}
