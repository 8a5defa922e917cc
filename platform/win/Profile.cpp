// Profile functions over "key=value" initialisation files in the stand-in Windows folder.
#include "win/Profile.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

bool ProfileNamesEqual(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string TrimProfileText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A bare file name lies in the Windows folder, where an existing file whose name differs
// only in case is the same file.
fs::path ProfilePath(LPCSTR fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    if (name.find('/') != std::string::npos)
        return fs::path(name);
    const fs::path folder = ZelWindowsFolder();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        if (ProfileNamesEqual(entry.path().filename().string(), name))
            return entry.path();
    }
    return folder / name;
}

std::vector<std::string> ReadProfileLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSectionLine(const std::string& line, std::string* name)
{
    const std::string trimmed = TrimProfileText(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    *name = TrimProfileText(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool IsKeyLine(const std::string& line, const std::string& key, std::string* value)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    if (!ProfileNamesEqual(TrimProfileText(line.substr(0, equals)), key))
        return false;
    *value = TrimProfileText(line.substr(equals + 1));
    return true;
}

bool FindProfileValue(LPCSTR section, LPCSTR key, LPCSTR fileName, std::string* value)
{
    if (section == nullptr || key == nullptr)
        return false;
    bool inSection = false;
    for (const std::string& line : ReadProfileLines(ProfilePath(fileName)))
    {
        std::string name;
        if (IsSectionLine(line, &name))
        {
            inSection = ProfileNamesEqual(name, section);
            continue;
        }
        if (inSection && IsKeyLine(line, key, value))
            return true;
    }
    return false;
}

} // namespace

std::string ZelWindowsFolder()
{
    if (const char* dir = std::getenv("ZEL_WINDOWS_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
        return (fs::path(config) / "zelkor").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr ? home : "/tmp") / ".config" / "zelkor").string();
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string value;
    if (!FindProfileValue(section, key, fileName, &value))
        value = defaultValue != nullptr ? defaultValue : "";
    const size_t count = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string value;
    if (!FindProfileValue(section, key, fileName, &value))
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(std::strtol(value.c_str(), nullptr, 10));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (section == nullptr)
        return FALSE;
    const fs::path path = ProfilePath(fileName);
    std::vector<std::string> lines = ReadProfileLines(path);
    // Find the section and, inside it, the key.
    size_t sectionLine = lines.size();
    size_t keyLine = lines.size();
    size_t insertAt = lines.size();
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string name;
        if (IsSectionLine(lines[i], &name))
        {
            if (inSection)
                break;
            inSection = ProfileNamesEqual(name, section);
            if (inSection)
            {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        std::string old;
        if (inSection && key != nullptr && IsKeyLine(lines[i], key, &old))
            keyLine = i;
        if (inSection && !TrimProfileText(lines[i]).empty())
            insertAt = i + 1;
    }
    if (key == nullptr)
        return TRUE;
    if (keyLine < lines.size())
    {
        if (value == nullptr)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
        else
            lines[keyLine] = std::string(key) + "=" + value;
    }
    else if (value != nullptr)
    {
        if (sectionLine == lines.size())
        {
            lines.push_back("[" + std::string(section) + "]");
            insertAt = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     std::string(key) + "=" + value);
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temp = path.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\r\n";
        out.flush();
        if (!out)
        {
            fs::remove(temp, error);
            return FALSE;
        }
    }
    fs::rename(temp, path, error);
    if (error)
    {
        fs::remove(temp, error);
        return FALSE;
    }
    return TRUE;
}
