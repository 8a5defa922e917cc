// Temporary folders and environment overrides for tests.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zeltest
{

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.
class TempDir final
{
public:
    TempDir();
    // A fresh folder inside the given one, which is made first when it is missing.
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Where the folders of a test that hold sockets go (a runtime folder, XDG_RUNTIME_DIR, or a
// home whose runtime folder is in it): a socket's whole path must fit 107 bytes, so they go in
// the system's temporary folder only while its path is short (at most kSocketBaseMax bytes),
// else in /tmp. A folder made there is per run all the same (TempDir(SocketFolderBase())).
inline constexpr std::size_t kSocketBaseMax = 24;
std::filesystem::path SocketFolderBase();
// A short stand-in for a long name (a test's), for a folder name that must stay short: eight
// hexadecimal digits of the name's hash.
std::string ShortName(const std::string& name);

// Sets an environment variable for the life of the object and restores the
// earlier value (or its absence) afterwards.
class ScopedEnv final
{
public:
    ScopedEnv(const char* name, const std::string& value);
    // Removes the variable for the life of the object.
    ScopedEnv(const char* name, std::nullopt_t);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Moves every registry hive into a temporary folder of its own for the life of
// the object: every test that reads or writes settings uses one.
class ScopedRegistry final
{
public:
    ScopedRegistry();
    // The folder inside the given one (see ProgramRegistryFolder).
    explicit ScopedRegistry(const std::filesystem::path& parent);
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    ScopedEnv m_env;
};

// The settings folder the program was given (CTest gives each program one in the build tree),
// else the system's temporary folder. The registry's declared trees write their last values as
// the program ends, into the folder of the test that first read them: a test of such settings
// keeps its folder in here, so that the folder that comes back is not left in the temporary
// folder. Only for a test whose processes all run as the user who runs the tests (the folders
// CTest's settings are written in are the user's own).
std::filesystem::path ProgramRegistryFolder();

// Gives a whole test program a settings folder that starts empty: the folder CTest names in
// ZEL_REGISTRY_DIR, emptied first, or a new folder in the system's temporary folder when the
// program runs by hand. The registry's declared trees write their last values as the program
// ends, after main, so no folder of the program's own can be removed after them: CTest's folder
// lies in the build tree and is emptied again by the next run.
void UseEmptyProgramRegistry();

// Reads a whole file into a byte string; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Writes a byte string to a file, replacing it.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Removes a folder and everything in it, and goes on when a file in it vanishes meanwhile
// (a program the test started may still be removing its own socket or lock file).
void RemoveTree(const std::filesystem::path& path);

} // namespace zeltest
