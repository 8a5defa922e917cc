// The USB programmer's device entries, read from the kernel's USB device tree.
#include <cardprog/UsbDeviceRepair.h>

#include <cardprog/CEpromModel.h>
#include <cardprog/CardprogLibrary.h>
#include <trace/TraceClient.h>

#include <cstdlib>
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

// "VID_7A3C&PID_0002" into its two numbers in lower case, as sysfs shows them.
bool ParseDevicePart(const std::string& part, std::string* vendor, std::string* product)
{
    if (part.size() < 17 || strncasecmp(part.c_str(), "VID_", 4) != 0 ||
        strncasecmp(part.c_str() + 8, "&PID_", 5) != 0)
        return false;
    auto lower = [](std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    *vendor = lower(part.substr(4, 4));
    *product = lower(part.substr(13, 4));
    return true;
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
} // namespace

std::string CardprogSysfsRoot()
{
    if (const char* root = std::getenv("ZEL_SYSFS_ROOT"); root != nullptr && *root == '/')
        return root;
    return "/sys";
}

int DvMCP_IsDeviceValidRegistered(const char* enumerator, const char* devicePart)
{
    std::string vendor, product;
    if (strcasecmp(enumerator, "USB") != 0 || !ParseDevicePart(devicePart, &vendor, &product))
        return 1;
    bool unusable = false;
    bool usable = false;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(CardprogSysfsRoot() + "/bus/usb/devices", error))
    {
        const fs::path device = entry.path();
        if (ReadLine(device / "idVendor") != vendor || ReadLine(device / "idProduct") != product)
            continue;
        if (ReadLine(device / "authorized") == "0" || !HasBoundInterface(device))
            unusable = true;
        else
            usable = true;
    }
    return unusable && !usable ? 0 : 1;
}

bool UsbProgrammerAttached()
{
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(CardprogSysfsRoot() + "/bus/usb/devices", error))
    {
        if (ReadLine(entry.path() / "idVendor") == "7a3c" &&
            ReadLine(entry.path() / "idProduct") == "0002" &&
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
