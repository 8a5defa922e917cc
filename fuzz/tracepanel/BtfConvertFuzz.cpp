// Fuzz target: any bytes as a binary trace file that the trace panel converts into text. The
// converter reads no byte outside the file, refuses a file without the trace file's header with
// a message, and a text it writes begins with the line that names the file converted.
#include <tracepanel/TracePanelCore.h>

#include <fuzz/FuzzFolder.h>
#include <fuzz/FuzzRegistry.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{

class QuietShell final : public ITracePanelShell
{
public:
    void ErrorBox(const std::string&) override { ++boxes; }
    bool AskYesNo(const std::string&) override { return false; }
    bool StartProcess(const std::vector<std::string>&) override { return false; }
    int boxes = 0;
};

class NoService final : public ITraceService
{
public:
    State Query() override { return State::NotInstalled; }
    bool Restart() override { return false; }
};

std::filesystem::path g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zelfuzz::UseRegistryFolder("btf-convert-fuzz");
    g_folder = zelfuzz::MakeWorkFolder("btf-convert-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string source = (g_folder / "input.btf").string();
    const std::string target = (g_folder / "output.TRC").string();
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove(target);
    QuietShell shell;
    NoService service;
    TracePanelCore panel(shell, service, g_folder.string());
    const bool converted = panel.ConvertBtfToText(source, target);
    static const char kId[] = "QnCOMMONTRACEFILE";
    const bool header = size >= 20 && data[0] == 0x12 && std::memcmp(data + 3, kId, 17) == 0;
    // Nothing read is converted into the first line alone; a file without the header is refused.
    if (size > 0 && !header && (converted || shell.boxes == 0))
        std::abort();
    std::ifstream in(target, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string first = "This File is converted from " + source + "\r\n";
    if (text.compare(0, first.size(), first) != 0)
        std::abort();
    // Each record of at least three bytes writes one line of at most its own bytes or the
    // converter's note of a record without text.
    if (text.size() > first.size() + size * 13)
        std::abort();
    return 0;
}
