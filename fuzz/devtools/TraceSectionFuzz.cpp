// Fuzz target: the shared trace buffer ("QnSDD_Trace") as another process of the user may have
// left it, taken over by a trace client that writes lines into it. Whatever its header says,
// the client never grows or shrinks the file, never changes its size or version words, and
// leaves a file of another version untouched.
#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::filesystem::path g_folder;

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DWORD Word(const std::string& bytes, std::size_t at)
{
    DWORD value = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = std::filesystem::temp_directory_path() / ("trace-section-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder / "registry");
    std::filesystem::create_directories(g_folder / "trace");
    ::setenv("ZEL_REGISTRY_DIR", (g_folder / "registry").c_str(), 1);
    ::setenv("ZEL_TRACE_DIR", (g_folder / "trace").c_str(), 1);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        std::abort();
    for (const auto& [name, value] :
         {std::pair{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}, {"sm_size", "64"}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), std::strlen(value) + 1);
    RegCloseKey(key);
    std::atexit(
        []
        {
            trc_close();
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    trc_close();
    const std::filesystem::path shared = g_folder / "trace" / "QnSDD_Trace";
    const std::string before(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(shared, std::ios::binary | std::ios::trunc);
        out.write(before.data(), static_cast<std::streamsize>(before.size()));
    }
    trc_settings_changed();
    for (const char* line : {"short", "a line of the length of a few words", ""})
        trc_write("f", TRC_FM, "FUZ", 0, 0, __FILE__, __LINE__, line);
    std::string long_line(300, 'x');
    trc_write("f", TRC_FM, "FUZ", 0, 0, __FILE__, __LINE__, long_line.c_str());
    trc_close();
    const std::string after = Bytes(shared);
    if (after.size() != before.size() || Word(after, 4) != Word(before, 4) || Word(after, 20) != Word(before, 20))
        std::abort();
    if (Word(before, 20) != 1 && after != before)
        std::abort();
    return 0;
}
