// Fuzz target: any bytes as a profile file. Every key the file holds reads the same before and
// after another key is written into it, and the written key reads back as written.
#include <win/Profile.h>

#include <strings.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Empty until LLVMFuzzerInitialize has run; the test function uses that to see whether it still
// has to call it.
std::string g_path;

// Strips the carriage return too, because getline leaves it on lines that end in CR LF: " a b \r"
// becomes "a b".
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The (section, key) pairs that the file's lines name, a few dozen at most.
std::vector<std::pair<std::string, std::string>> NamedKeys(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream in(text);
    std::string section;
    bool haveSection = false;
    for (std::string line; std::getline(in, line) && keys.size() < 40;)
    {
        const std::string t = Trim(line);
        // The length test comes first because front and back may not be called on an empty string.
        // "[]" passes and opens a section with an empty name.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
        {
            section = Trim(t.substr(1, t.size() - 2));
            haveSection = true;
            continue;
        }
        // The first equals sign ends the key, so "a = b = c" names "a". Lines ahead of the first
        // section header are passed over.
        const auto eq = line.find('=');
        if (!haveSection || eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        // Names are handed on as C strings, which end at a NUL: a key "a\0b" would ask for "a"
        // instead.
        if (!key.empty() && section.find('\0') == std::string::npos && key.find('\0') == std::string::npos)
            keys.emplace_back(section, key);
    }
    return keys;
}

// The default marks an absent key, so it is not confused with one whose value is empty. Values are
// cut to 511 characters, alike before and after the write, so long ones are compared only that
// far.
std::string Read(const std::string& section, const std::string& key)
{
    char buffer[512];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof(buffer), g_path.c_str());
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("profile-fuzz-" + std::to_string(::getpid()));
    // The process number in the name keeps fuzz processes running side by side from overwriting
    // each other's file.
    std::filesystem::create_directories(folder);
    g_path = (folder / "fuzz.ini").string();
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::path(g_path).parent_path(), error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Covers a driver that calls the test function without the initializer.
    if (g_path.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // The inner block closes the stream, so the whole input is on disk before the first key is
        // read.
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const auto keys = NamedKeys(text);
    std::vector<std::string> before;
    for (const auto& [section, key] : keys)
        before.push_back(Read(section, key));
    const char* written = "FuzzWritten";
    for (const auto& [section, key] : keys)
    {
        // Section names match without regard to case, so "[FUZZWRITTEN]" would be the same section
        // as the one written below.
        if (strcasecmp(section.c_str(), written) == 0)
            return 0; // the written key may stand in the file already
    }
    if (!WritePrivateProfileStringA(written, "Key", "value 1", g_path.c_str()))
        std::abort();
    if (Read(written, "Key") != "value 1")
        std::abort();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // Both lists were filled in the same order, so index i pairs a key with its earlier value.
        // A key that was absent before must still be absent.
        if (Read(keys[i].first, keys[i].second) != before[i])
            std::abort();
    }
    return 0;
}
