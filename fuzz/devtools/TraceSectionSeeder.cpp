// Writes TraceSectionFuzz's seeds: shared trace buffers as trace clients leave them (written
// with wrapped lines by a client of this system), and one of another version.
#include <fuzz/SeedWriter.h>

#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Stores the trace parameters as strings with their terminating zero; only sm_size differs between
// calls. The client is told of the change last, once all four values are in the registry.
void Settings(const char* size)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const auto& [name, value] :
         {std::pair{"Level", "0xff"}, {"Format", "text"}, {"Output", "SM"}, {"sm_size", size}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), std::strlen(value) + 1);
    RegCloseKey(key);
    trc_settings_changed();
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    // The process id in the name keeps runs at the same time apart. Both variables must point here
    // before the first Settings call touches the registry.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("trace-section-seeds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "registry");
    std::filesystem::create_directories(folder / "trace");
    ::setenv("ZEL_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    ::setenv("ZEL_TRACE_DIR", (folder / "trace").c_str(), 1);
    const std::filesystem::path shared = folder / "trace" / "QnSDD_Trace";
    for (const char* size : {"40", "200"})
    {
        Settings(size);
        for (int i = 0; i < 5; ++i)
            trc_write("OnInit: ", TRC_FM, "MCP", 0, i, __FILE__, __LINE__, "line of the applet");
        // The client lets go of the buffer before the file is read back.
        trc_close();
        std::string bytes = Bytes(shared);
        seeds.Add(std::string("buffer-") + size, bytes);
        // Index 20 needs at least 21 bytes; a missing file reads as empty and gives no second
        // seed.
        if (bytes.size() > 20)
        {
            // Lowest byte of the word at offset 20, which TraceSectionFuzz compares with 1: with 2
            // there, it demands an unchanged file.
            bytes[20] = 2;
            seeds.Add(std::string("other-version-") + size, bytes);
        }
        // Otherwise the second size would meet the first one's buffer.
        std::filesystem::remove(shared);
    }
    std::filesystem::remove_all(folder);
    return seeds.Finish();
}
