// Temporary folders and environment overrides for tests.
#include "testing/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace zeltest
{

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

namespace
{

// A new folder inside the parent, made first when it is missing.
std::filesystem::path MakeFolderIn(const std::filesystem::path& parent)
{
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    std::string pattern = (parent / "zeltest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder in " + parent.string());
    return pattern;
}

// The settings folder the program was given, made when missing, if it can hold a folder.
std::optional<std::filesystem::path> GivenRegistryFolder()
{
    const char* given = std::getenv("ZEL_REGISTRY_DIR");
    if (given == nullptr || *given == '\0')
        return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(given, ec);
    if (!std::filesystem::is_directory(given, ec) || access(given, W_OK | X_OK) != 0)
        return std::nullopt;
    return std::filesystem::path(given);
}

} // namespace

TempDir::TempDir(const std::filesystem::path& parent) : m_path(MakeFolderIn(parent)) {}

std::filesystem::path SocketFolderBase()
{
    std::error_code ec;
    const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
    if (!ec && system.string().size() <= kSocketBaseMax)
        return system;
    return "/tmp";
}

std::string ShortName(const std::string& name)
{
    // FNV-1a: the same name gives the same digits in every process (a death test's child finds
    // its parent's folder by it).
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    return digits;
}

std::filesystem::path ProgramRegistryFolder()
{
    return GivenRegistryFolder().value_or(std::filesystem::temp_directory_path());
}

TempDir::~TempDir()
{
    RemoveTree(m_path);
}

void RemoveTree(const std::filesystem::path& path)
{
    // Each pass removes what it can; a file that another process removed first makes a pass
    // fail, and the next one finds it gone.
    for (int pass = 0; pass < 5; ++pass)
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!ec || !std::filesystem::exists(path, ec))
            return;
    }
}

void UseEmptyProgramRegistry()
{
    if (const auto folder = GivenRegistryFolder())
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(*folder, ec))
            RemoveTree(entry.path());
        return;
    }
    setenv("ZEL_REGISTRY_DIR", MakeFolderIn(std::filesystem::temp_directory_path()).c_str(), 1);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const char* name, std::nullopt_t) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ScopedRegistry::ScopedRegistry() : m_env("ZEL_REGISTRY_DIR", m_dir.Path().string()) {}

ScopedRegistry::ScopedRegistry(const std::filesystem::path& parent)
    : m_dir(parent), m_env("ZEL_REGISTRY_DIR", m_dir.Path().string())
{
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace zeltest
