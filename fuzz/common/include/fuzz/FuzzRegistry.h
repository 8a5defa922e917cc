// Where a fuzz target keeps the settings it writes as it starts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zelfuzz
{

// The settings go to the folder that the caller names in ZEL_REGISTRY_DIR (`make fuzz` and the
// seed tests give each target one), else to a fresh temporary folder of the target's own,
// removed when the process ends: never to the user's own settings. The processes that
// libFuzzer starts beside this one inherit the folder. A target that cannot make the folder
// stops rather than write to the user's settings.
inline void UseRegistryFolder(const char* pszTarget)
{
    const char* given = std::getenv("ZEL_REGISTRY_DIR");
    if (given != nullptr && *given != '\0')
        return;
    static std::string folder;
    folder = (std::filesystem::temp_directory_path() / (std::string(pszTarget) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr)
    {
        std::perror(folder.c_str());
        std::abort();
    }
    ::setenv("ZEL_REGISTRY_DIR", folder.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        });
}

} // namespace zelfuzz
