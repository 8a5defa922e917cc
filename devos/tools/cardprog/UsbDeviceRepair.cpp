// The USB programmer's device entries, read from the kernel's USB device tree.
#include <cardprog/UsbDeviceRepair.h>

#include <cardprog/CEpromModel.h>
#include <cardprog/CardprogLibrary.h>
#include <trace/TraceClient.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

std::string ReadLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool HasBoundInterface(const fs::path& device)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(device, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(':') != std::string::npos && fs::exists(entry.path() / "driver", error))
            return true;
    }
    return false;
}

// The driver serving the first of the device's interfaces that has one; empty when none.
std::string ServingDriver(const fs::path& device)
{
    std::error_code error;
    std::vector<fs::path> interfaces;
    for (const fs::directory_entry& entry : fs::directory_iterator(device, error))
    {
        if (entry.path().filename().string().find(':') != std::string::npos)
            interfaces.push_back(entry.path());
    }
    std::sort(interfaces.begin(), interfaces.end());
    for (const fs::path& interface : interfaces)
    {
        const fs::path driver = fs::read_symlink(interface / "driver", error);
        if (!error && !driver.filename().empty())
            return driver.filename().string();
        error.clear();
    }
    return {};
}

std::string UsbUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The devices of the kernel's USB tree (interfaces left out), by their port names, sorted.
std::vector<std::pair<std::string, fs::path>> UsbTreeDevices()
{
    std::vector<std::pair<std::string, fs::path>> devices;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(CardprogSysfsRoot() + "/bus/usb/devices", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(':') == std::string::npos && fs::exists(entry.path() / "idVendor", error))
            devices.emplace_back(name, entry.path());
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

std::string DeviceKeyName(const fs::path& device)
{
    return "VID_" + UsbUpper(ReadLine(device / "idVendor")) + "&PID_" + UsbUpper(ReadLine(device / "idProduct"));
}

// A key of the device entries, split after "System\CurrentControlSet\Enum\USB"; nothing
// when the key lies elsewhere.
std::optional<std::vector<std::string>> DeviceEntryPath(const char* key)
{
    static const std::string prefix = "SYSTEM\\CURRENTCONTROLSET\\ENUM\\USB";
    const std::string path = UsbUpper(key);
    if (path.rfind(prefix, 0) != 0 || (path.size() > prefix.size() && path[prefix.size()] != '\\'))
        return std::nullopt;
    std::vector<std::string> parts;
    std::string rest = std::string(key).substr(std::min(path.size(), prefix.size() + 1));
    while (!rest.empty())
        parts.push_back(sFirstFromSeperatedListOneOf(&rest, "\\"));
    return parts;
}

// The instance (device) that the parts name: its sysfs folder, or nothing.
std::optional<fs::path> DeviceInstance(const std::vector<std::string>& parts)
{
    if (parts.size() < 2)
        return std::nullopt;
    for (const auto& [name, device] : UsbTreeDevices())
    {
        if (strcasecmp(name.c_str(), parts[1].c_str()) == 0 &&
            strcasecmp(DeviceKeyName(device).c_str(), parts[0].c_str()) == 0)
            return device;
    }
    return std::nullopt;
}

// A value of the device entries.
struct DeviceEntryValue
{
    DWORD type = REG_NONE;
    std::string text;
    DWORD number = 0;
};

std::optional<DeviceEntryValue> ReadDeviceEntry(const std::vector<std::string>& parts, const char* name)
{
    const std::optional<fs::path> device = DeviceInstance(parts);
    if (!device)
        return std::nullopt;
    DeviceEntryValue value;
    if (parts.size() == 2 && strcasecmp(name, "Class") == 0)
    {
        if (!HasBoundInterface(*device))
            return std::nullopt;
        value.type = REG_SZ;
        value.text = "USB";
        return value;
    }
    if (parts.size() != 3 || strcasecmp(parts[2].c_str(), "Control") != 0)
        return std::nullopt;
    if (strcasecmp(name, "DisableCount") == 0)
    {
        value.type = REG_DWORD;
        value.number = ReadLine(*device / "authorized") == "0" ? 1 : 0;
        return value;
    }
    if (strcasecmp(name, "ActiveService") == 0)
    {
        // A device that is switched off serves nothing, whatever the tree still shows.
        if (ReadLine(*device / "authorized") != "0")
            value.text = ServingDriver(*device);
        if (value.text.empty())
            return std::nullopt;
        value.type = REG_SZ;
        return value;
    }
    return std::nullopt;
}

long EnumDeviceEntry(const std::vector<std::string>& parts, DWORD index, std::string* name)
{
    std::vector<std::string> names;
    if (parts.empty())
    {
        for (const auto& [port, device] : UsbTreeDevices())
            names.push_back(DeviceKeyName(device));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    else if (parts.size() == 1)
    {
        for (const auto& [port, device] : UsbTreeDevices())
        {
            if (strcasecmp(DeviceKeyName(device).c_str(), parts[0].c_str()) == 0)
                names.push_back(port);
        }
    }
    else if (parts.size() == 2 && DeviceInstance(parts))
        names.push_back("Control");
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    *name = names[index];
    return 0;
}
} // namespace

std::string CardprogSysfsRoot()
{
    if (const char* root = std::getenv("ZEL_SYSFS_ROOT"); root != nullptr && *root == '/')
        return root;
    return "/sys";
}

long RegOpenLocal(const char* key, HKEY* handle, REGSAM access)
{
    if (key == nullptr || handle == nullptr)
        return ERROR_INVALID_PARAMETER;
    *handle = nullptr;
    const LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, access, handle);
    if (result == ERROR_SUCCESS)
        return 0;
    return result == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : DvSP_ERR_CANT_OPEN_KEY;
}

long RegReadString(const char* key, const char* name, std::string* text)
{
    if (key == nullptr || name == nullptr || text == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(DvSP_RegistryLock());
    if (const auto parts = DeviceEntryPath(key))
    {
        const auto value = ReadDeviceEntry(*parts, name);
        if (!value || value->type != REG_SZ)
            return ERROR_FILE_NOT_FOUND;
        *text = value->text;
        return 0;
    }
    HKEY handle = nullptr;
    const long opened = RegOpenLocal(key, &handle, KEY_READ);
    if (opened != 0)
        return opened;
    // A buffer of the key's longest value data and one more byte, so a text always ends.
    DWORD longest = 0;
    RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                     nullptr);
    std::vector<char> data(longest + 1, 0);
    DWORD size = longest;
    DWORD type = 0;
    const long result = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(handle);
    if (result == ERROR_SUCCESS)
        *text = size == 0 ? std::string() : std::string(data.data());
    return result;
}

long RegReadTyped(const char* key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (key == nullptr || name == nullptr || type == nullptr || data == nullptr || size == nullptr)
        return ERROR_INVALID_PARAMETER;
    const DWORD capacity = *size;
    if (capacity > 0)
        data[0] = 0;
    std::lock_guard guard(DvSP_RegistryLock());
    long result = 0;
    if (const auto parts = DeviceEntryPath(key))
    {
        const auto value = ReadDeviceEntry(*parts, name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        std::vector<BYTE> bytes;
        if (value->type == REG_DWORD)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<BYTE>(value->number >> (8 * i)));
        }
        else
        {
            bytes.assign(value->text.begin(), value->text.end());
            bytes.push_back(0);
        }
        *type = value->type;
        *size = static_cast<DWORD>(bytes.size());
        if (bytes.size() > capacity)
            return ERROR_MORE_DATA;
        std::copy(bytes.begin(), bytes.end(), data);
    }
    else
    {
        HKEY handle = nullptr;
        result = RegOpenLocal(key, &handle, KEY_READ);
        if (result != 0)
            return result;
        result = RegQueryValueExA(handle, name, nullptr, type, data, size);
        RegCloseKey(handle);
    }
    if (result == ERROR_SUCCESS && *size == 0 && capacity > 0)
        data[0] = 0;
    return result;
}

long RegReadDword(const char* key, const char* name, DWORD* value)
{
    if (value == nullptr)
        return ERROR_INVALID_PARAMETER;
    BYTE bytes[4] = {};
    DWORD type = 0;
    DWORD size = 4;
    const long result = RegReadTyped(key, name, &type, bytes, &size);
    if (result == 0)
        *value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
                 static_cast<DWORD>(bytes[3]) << 24;
    return result;
}

long RegEnumSubkey(const char* key, DWORD index, std::string* name)
{
    if (key == nullptr || name == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(DvSP_RegistryLock());
    if (const auto parts = DeviceEntryPath(key))
        return EnumDeviceEntry(*parts, index, name);
    HKEY handle = nullptr;
    const long opened = RegOpenLocal(key, &handle, KEY_READ);
    if (opened != 0)
        return opened;
    DWORD longest = 0;
    RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    std::vector<char> buffer(longest + 1, 0);
    DWORD length = static_cast<DWORD>(buffer.size());
    const long result = RegEnumKeyExA(handle, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    if (result == ERROR_SUCCESS)
        *name = buffer.data();
    return result;
}

int DvMCP_IsDeviceValidRegistered(const char* enumerator, const char* devicePart)
{
    const std::string deviceKey = sKeyConcat("System\\CurrentControlSet\\Enum", enumerator);
    const std::string wanted = UsbUpper(devicePart);
    bool unusable = false;
    bool usable = false;
    std::string device;
    for (DWORD d = 0; RegEnumSubkey(deviceKey.c_str(), d, &device) == 0; ++d)
    {
        if (UsbUpper(device).find(wanted) == std::string::npos)
            continue;
        const std::string devicePath = sKeyConcat(deviceKey, device);
        std::string instance;
        for (DWORD i = 0; RegEnumSubkey(devicePath.c_str(), i, &instance) == 0; ++i)
        {
            const std::string instanceKey = sKeyConcat(devicePath, instance);
            const std::string control = sKeyConcat(instanceKey, "Control");
            DWORD DisableCount = 0;
            if (RegReadDword(control.c_str(), "DisableCount", &DisableCount) != 0)
                DisableCount = 0;
            if (DisableCount > 0)
                unusable = true;
            std::string deviceClass, ActiveService;
            if (RegReadString(instanceKey.c_str(), "Class", &deviceClass) == 0 && !deviceClass.empty() &&
                strcasecmp(deviceClass.c_str(), "Unknown") != 0 &&
                RegReadString(control.c_str(), "ActiveService", &ActiveService) == 0 && !ActiveService.empty())
            {
                usable = true;
                continue;
            }
            unusable = true;
        }
    }
    return unusable && !usable ? 0 : 1;
}

bool UsbProgrammerAttached()
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(CardprogSysfsRoot() + "/bus/usb/devices", error))
    {
        if (ReadLine(entry.path() / "idVendor") == "7a3c" && ReadLine(entry.path() / "idProduct") == "0002" &&
            ReadLine(entry.path() / "authorized") != "0" && HasBoundInterface(entry.path()))
            return true;
    }
    return false;
}

int ReinstallDevice(const char* service, const char* informationFile, const char* hardwareId)
{
    void* library = nullptr;
    if (DvSP_DllLoad("Setupcore.so", &library) != 0)
    {
        QN_TRACE(TRC_FE, "MCP", "ReinstallDevice: ", "DvSP_ERR_CANT_FIND_DLL");
        return 0;
    }
    using StateFn = int (*)(const char*, unsigned*, unsigned*);
    using ReinstallFn = int (*)(const char*, const char*, const char*, unsigned);
    auto* reinstall = reinterpret_cast<ReinstallFn>(::dlsym(library, "UcorReinstallWdmDriver"));
    auto* state = reinterpret_cast<StateFn>(::dlsym(library, "UcorGetDeviceState"));
    if (reinstall == nullptr || state == nullptr)
    {
        QN_TRACE(TRC_FE, "MCP", "ReinstallDevice: ", "DvSP_ERR_CANT_FIND_ADR");
        ::dlclose(library);
        return 0;
    }
    unsigned status = 0, problem = 0;
    if (state(hardwareId, &status, &problem) == 0 && (problem == 1 || problem == 28))
    {
        reinstall(service, informationFile, hardwareId, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        state(hardwareId, &status, &problem);
        QN_TRACE(TRC_FE, "MCP", "ReinstallDevice: ", "status 0x%x problem %u", status, problem);
    }
    ::dlclose(library);
    return 0;
}

int SearchInvalidInstalledDevices()
{
    if (UsbDefLogDevExists() == 0)
        return 1;
    if (DvMCP_IsDeviceValidRegistered("USB", "VID_7A3C&PID_0002") == 1)
        return 0;
    return ReinstallDevice("usbprogk", "usbprogk.INF", "USB\\VID_7A3C&PID_0002");
}
