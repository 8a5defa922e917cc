// Fuzz target: what peers send on the tray channel, cut into connections (the first byte of
// each piece gives its length). The listening end takes a message only from a whole record
// with the channel's mark, with the record's words as they came, and never waits on a piece
// that ends early.
#include <cardprog/TrayChannel.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

TrayEndpoint* g_endpoint = nullptr;
std::string g_socket;
std::filesystem::path g_runtime;

DWORD Word(const std::uint8_t* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

bool Send(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, g_socket.c_str(), sizeof(address.sun_path) - 1);
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (sent && size > 0)
        sent = ::send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    ::close(fd);
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A private runtime folder of this process: the channel listens only in one.
    g_runtime = std::filesystem::temp_directory_path() / ("tray-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_runtime);
    ::chmod(g_runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", g_runtime.c_str(), 1);
    g_endpoint = new TrayEndpoint();
    if (!g_endpoint->Listen())
        std::abort();
    g_socket = TrayWindowPath(TrayOwnWindow());
    std::atexit(
        []
        {
            g_endpoint->Close();
            std::error_code error;
            std::filesystem::remove_all(g_runtime, error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_endpoint == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    std::vector<TrayMessage> expected;
    std::size_t at = 0;
    // At most a few connections an input: the listening socket's queue is not endless.
    for (int pieces = 0; at < size && pieces < 8; ++pieces)
    {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::uint8_t* piece = data + at + 1;
        at += 1 + length;
        if (!Send(piece, length))
            std::abort();
        if (length >= 16 && Word(piece) == 0x5A545243)
            expected.push_back(
                {Word(piece + 4), Word(piece + 8), static_cast<LPARAM>(static_cast<LONG>(Word(piece + 12)))});
    }
    const std::vector<TrayMessage> messages = g_endpoint->Receive();
    if (messages.size() != expected.size())
        std::abort();
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        if (messages[i].message != expected[i].message || messages[i].code != expected[i].code ||
            messages[i].param != expected[i].param)
            std::abort();
    }
    return 0;
}
