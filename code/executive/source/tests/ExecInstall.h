// What an installation leaves for the executive's tests that start the program's own
// servers: the access point's logical device on the first serial port, and the server
// libraries beside the test program registered in the class registry.
#pragma once

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace exectest
{

inline constexpr const char* kAccessPoint = "PC/Tarvic cable(Tarvic)";

inline void InstallAccessPoint()
{
    const auto write = [](const std::string& key, const char* name, const std::string& value)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    };
    write(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + kAccessPoint, "LogDevice", "TARVICCABLE");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "DeviceID", "*QNMA040");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "ComPort", "1");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "Baudrate", "0");
}

inline void InstallServers()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::filesystem::path folder =
        std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
    for (const char* library :
         {"libLinkseven.so", "libLinkeight.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so"})
        ASSERT_EQ(ZelRegisterServerLibrary((folder / library).c_str()), S_OK) << library;
}

// Starts the program's own servers over the installed access point, with an empty event log;
// the status of the start.
inline long StartServers(PdComServerStatus& servers)
{
    LOG_ClearEvents();
    InstallAccessPoint();
    InstallServers();
    return PdCreateCOMServers(CString(kAccessPoint), CString(), &servers);
}

// Closes every project a test left open, lets the servers go and empties the event log.
inline void StopServers()
{
    unsigned short project = 0;
    while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
    {
    }
    SYS_ReleaseCOMServers();
    LOG_ClearEvents();
}

} // namespace exectest
