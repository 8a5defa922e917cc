// The temporary folder in which a fuzz target writes the files it reads back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zelfuzz
{

// Makes `<temp>/<target>-<process id>` and answers it; the folder and what it holds go when the
// process ends.
inline std::filesystem::path MakeWorkFolder(const char* pszTarget)
{
    static std::filesystem::path folder;
    folder = std::filesystem::temp_directory_path() / (std::string(pszTarget) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        });
    return folder;
}

} // namespace zelfuzz
