// Reads and writes class entries in the classes hive of the registry store.
#include "com/ClassRegistry.h"

#include "registry/Registry.h"
#include "win/TaskMem.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace
{

// One open key, closed when it goes away.
class RegKey final
{
public:
    RegKey() = default;
    ~RegKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool Open(HKEY parent, const std::string& path)
    {
        return RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    bool Create(HKEY parent, const std::string& path)
    {
        return RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &m_key, nullptr) == ERROR_SUCCESS;
    }
    // A string value (the default value for a null name); false when absent
    // or not a string.
    bool Read(const char* name, std::string* value) const
    {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
            return false;
        std::vector<BYTE> data(size + 1, 0);
        if (RegQueryValueExA(m_key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS || type != REG_SZ)
            return false;
        value->assign(reinterpret_cast<const char*>(data.data()), size);
        while (!value->empty() && value->back() == '\0')
            value->pop_back();
        return true;
    }
    bool Write(const char* name, const std::string& value)
    {
        return RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Reads the default value of HKEY_CLASSES_ROOT\path (or a named value).
bool ReadClassesValue(const std::string& path, const char* name, std::string* value)
{
    RegKey key;
    return key.Open(HKEY_CLASSES_ROOT, path) && key.Read(name, value);
}

bool WriteClassesValue(const std::string& path, const char* name, const std::string& value)
{
    RegKey key;
    return key.Create(HKEY_CLASSES_ROOT, path) && key.Write(name, value);
}

// Deletes a key with everything below it; a missing key is no error.
bool DeleteTree(HKEY parent, const std::string& path)
{
    const LONG result = RegDeleteTreeA(parent, path.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND;
}

std::string ClsidKey(REFCLSID clsid)
{
    return "CLSID\\" + ZelGuidToString(clsid);
}

bool IsText(const char* text)
{
    return text != nullptr && *text != '\0';
}

// A ProgID is one key name: no separators, not empty, not too long.
bool IsProgIdName(const char* text)
{
    if (!IsText(text))
        return false;
    const std::string_view name(text);
    return name.size() <= 255 && name.find('\\') == std::string_view::npos;
}

HRESULT WriteCommonEntries(const ZelClassRegistration& entry)
{
    const std::string clsidText = ZelGuidToString(entry.clsid);
    const std::string clsidKey = ClsidKey(entry.clsid);
    const std::string description = entry.description != nullptr ? entry.description : "";
    if ((entry.progId != nullptr && !IsProgIdName(entry.progId)) ||
        (entry.versionIndependentProgId != nullptr && !IsProgIdName(entry.versionIndependentProgId)))
        return E_INVALIDARG;

    bool ok = WriteClassesValue(clsidKey, nullptr, description);
    if (IsText(entry.progId))
    {
        ok = ok && WriteClassesValue(entry.progId, nullptr, description) &&
             WriteClassesValue(std::string(entry.progId) + "\\CLSID", nullptr, clsidText) &&
             WriteClassesValue(clsidKey + "\\ProgID", nullptr, entry.progId);
    }
    if (IsText(entry.versionIndependentProgId))
    {
        const std::string key = entry.versionIndependentProgId;
        ok = ok && WriteClassesValue(key, nullptr, description) &&
             WriteClassesValue(key + "\\CLSID", nullptr, clsidText) &&
             WriteClassesValue(clsidKey + "\\VersionIndependentProgID", nullptr, key);
        if (IsText(entry.progId))
            ok = ok && WriteClassesValue(key + "\\CurVer", nullptr, entry.progId);
    }
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

// The absolute form of a path, as the registry keeps it.
std::string AbsolutePath(const char* path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string(path) : absolute.lexically_normal().string();
}

HRESULT ReadServerPath(REFCLSID clsid, const char* subKey, std::string* path)
{
    if (path == nullptr)
        return E_POINTER;
    path->clear();
    if (!ReadClassesValue(ClsidKey(clsid) + "\\" + subKey, nullptr, path) || path->empty())
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

// The CLSID that HKEY_CLASSES_ROOT\<progId>\CLSID names.
bool ReadProgIdClsid(const std::string& progId, CLSID* clsid)
{
    std::string text;
    return ReadClassesValue(progId + "\\CLSID", nullptr, &text) && ZelGuidFromString(text, clsid);
}

using EntryPoint = HRESULT (*)();

HRESULT CallLibraryExport(const char* path, const char* exportName)
{
    if (path == nullptr || *path == '\0')
        return E_INVALIDARG;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return CO_E_DLLNOTFOUND;
    void* symbol = dlsym(library, exportName);
    HRESULT hr = CO_E_ERRORINDLL;
    if (symbol != nullptr)
    {
        try
        {
            hr = reinterpret_cast<EntryPoint>(symbol)();
        }
        catch (...)
        {
            hr = E_UNEXPECTED;
        }
    }
    dlclose(library);
    return hr;
}

} // namespace

HRESULT ZelRegisterInprocServer(const ZelClassRegistration& entry, const char* libraryPath)
{
    if (!IsText(libraryPath))
        return E_INVALIDARG;
    HRESULT hr = WriteCommonEntries(entry);
    if (FAILED(hr))
        return hr;
    const std::string key = ClsidKey(entry.clsid) + "\\InprocServer32";
    RegKey server;
    if (!server.Create(HKEY_CLASSES_ROOT, key) || !server.Write(nullptr, AbsolutePath(libraryPath)))
        return REGDB_E_WRITEREGDB;
    if (IsText(entry.threadingModel) && !server.Write("ThreadingModel", entry.threadingModel))
        return REGDB_E_WRITEREGDB;
    return S_OK;
}

HRESULT ZelRegisterLocalServer(const ZelClassRegistration& entry, const char* programPath)
{
    if (!IsText(programPath))
        return E_INVALIDARG;
    HRESULT hr = WriteCommonEntries(entry);
    if (FAILED(hr))
        return hr;
    if (!WriteClassesValue(ClsidKey(entry.clsid) + "\\LocalServer32", nullptr, AbsolutePath(programPath)))
        return REGDB_E_WRITEREGDB;
    return S_OK;
}

HRESULT ZelUnregisterClass(const ZelClassRegistration& entry)
{
    bool ok = true;
    for (const char* progId : {entry.progId, entry.versionIndependentProgId})
    {
        CLSID named{};
        if (IsProgIdName(progId) && ReadProgIdClsid(progId, &named) && named == entry.clsid)
            ok = DeleteTree(HKEY_CLASSES_ROOT, progId) && ok;
    }
    ok = DeleteTree(HKEY_CLASSES_ROOT, ClsidKey(entry.clsid)) && ok;
    return ok ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT ZelGetInprocServerPath(REFCLSID clsid, std::string* path)
{
    return ReadServerPath(clsid, "InprocServer32", path);
}

HRESULT ZelGetLocalServerPath(REFCLSID clsid, std::string* path)
{
    return ReadServerPath(clsid, "LocalServer32", path);
}

HRESULT ZelRegisterServerLibrary(const char* path)
{
    return CallLibraryExport(path, "DllRegisterServer");
}

HRESULT ZelUnregisterServerLibrary(const char* path)
{
    return CallLibraryExport(path, "DllUnregisterServer");
}

HRESULT ZelClsidFromProgId(const char* progId, CLSID* clsid)
{
    if (clsid == nullptr)
        return E_POINTER;
    *clsid = GUID_NULL;
    if (!IsProgIdName(progId))
        return CO_E_CLASSSTRING;
    // A version-independent ProgID names its current version; that version's
    // CLSID wins when it is there.
    std::string current;
    if (ReadClassesValue(std::string(progId) + "\\CurVer", nullptr, &current) && IsProgIdName(current.c_str()) &&
        current != progId && ReadProgIdClsid(current, clsid))
        return S_OK;
    return ReadProgIdClsid(progId, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (clsid == nullptr)
        return E_POINTER;
    if (progId == nullptr)
        return CO_E_CLASSSTRING;
    // ProgIDs are ASCII names; anything else cannot be registered.
    std::string narrow;
    for (; *progId != 0; ++progId)
    {
        if (*progId > 0x7F)
            return CO_E_CLASSSTRING;
        narrow.push_back(static_cast<char>(*progId));
    }
    return ZelClsidFromProgId(narrow.c_str(), clsid);
}

HRESULT ZelProgIdFromClsid(REFCLSID clsid, std::string* progId)
{
    if (progId == nullptr)
        return E_POINTER;
    progId->clear();
    if (!ReadClassesValue(ClsidKey(clsid) + "\\ProgID", nullptr, progId) || progId->empty())
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (progId == nullptr)
        return E_POINTER;
    *progId = nullptr;
    std::string narrow;
    const HRESULT hr = ZelProgIdFromClsid(clsid, &narrow);
    if (FAILED(hr))
        return hr;
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((narrow.size() + 1) * sizeof(OLECHAR)));
    if (text == nullptr)
        return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < narrow.size(); ++i)
        text[i] = static_cast<unsigned char>(narrow[i]);
    text[narrow.size()] = 0;
    *progId = text;
    return S_OK;
}
