// A folder of the fuzz target's own for the files the program keeps in the user's folders,
// named to the program through the environment variable that moves them, and removed when the
// process ends: the user's own files are never read or written.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zelfuzz
{

inline const std::filesystem::path& UseFolderFor(const char* pszVariable, const char* pszTarget)
{
    static std::filesystem::path folder;
    if (!folder.empty())
        return folder;
    std::string name = (std::filesystem::temp_directory_path() / (std::string(pszTarget) + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr)
    {
        std::perror(name.c_str());
        std::abort();
    }
    folder = name;
    // Each process of a fork-mode run has its own folder.
    ::setenv(pszVariable, name.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        });
    return folder;
}

inline void WriteWhole(const std::filesystem::path& path, const void* pData, std::size_t nSize)
{
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (nSize > 0 && std::fwrite(pData, 1, nSize, file) != nSize)
        std::abort();
    std::fclose(file);
}

} // namespace zelfuzz
