// The installer pipe service over a local stream socket, with the caller checked by the
// socket's peer credentials and libraries loaded by absolute path only.
#include <ifservice/CSrvPipe.h>

#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Serves one client on a local stream socket, taking each read as one request and sending at most
// one five-byte answer for it. The caller's user id is checked once per connection; a refused
// caller still gets answers, but no command runs for it. Install and uninstall look up a library
// and an entry in the registry under the device id, load the library from the system folder and
// call the entry. CreateSRV must succeed before ReciveData, since it sets the descriptor served.
// The request buffer and read position are shared members, so one object handles one request at a
// time.
constexpr const char* kDeviceKey = "SOFTWARE\\Halvren\\VARNE\\DefDevices\\DeviceID\\";
constexpr LONG kRefused = 5;

using InstallEntry = LONG (*)(const char*, const char*, const char*, int);
using DeinstallEntry = LONG (*)(const char*, const char*, const char*, int, const char*);

bool HasSeparator(const std::string& text)
{
    return text.find_first_of("/\\") != std::string::npos;
}

bool ReadDeviceValue(const std::string& deviceId, const char* name, std::string* text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kDeviceKey + deviceId).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char data[1024] = {};
    // One byte is held back from the query, so the zeroed buffer ends the text even if the stored
    // value has no terminator; at most 1023 bytes are taken.
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    *text = data;
    return true;
}

const char* Ptr(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}
} // namespace

bool IsCallerAccepted(uid_t caller, uid_t service)
{
    return caller == 0 || caller == service;
}

std::optional<uid_t> SocketPeerUid(int fd)
{
    struct ucred credentials;
    socklen_t length = sizeof(credentials);
    // The kernel records these credentials when the connection is made, so they stay the same for
    // its whole life. An answer of another length counts as no credentials, and CallerAccepted
    // then refuses.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

std::string IfserviceSystemFolder()
{
    if (const char* dir = std::getenv("ZEL_SYSTEM_DIR"); dir != nullptr && *dir == '/')
        return dir;
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "/opt/zelkor/bin";
    // readlink adds no terminator, so the string is built from n. A program at /opt/a/tool gives
    // the folder /opt/a.
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

std::string IfserviceDefaultPipeName()
{
    if (const char* name = std::getenv("ZEL_IFSERVICE_PIPE"); name != nullptr && *name == '/')
        return name;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
        return std::string(runtime) + "/ifservicePIPE";
    return "/run/zelkor/ifservicePIPE";
}

// A given security object is kept by pointer, not copied, so it must outlive this object.
CSrvPipe::CSrvPipe(std::string pipeName, IfsettoolApi api, const PipeSecurity* security)
    : m_szPipeName(std::move(pipeName)), m_api(std::move(api)), m_peerUid(&SocketPeerUid),
      m_pSecurity(security != nullptr ? security : &m_defaultSecurity)
{
}

CSrvPipe::~CSrvPipe()
{
    Close();
    // Libraries are unloaded only here, as an entry found by FindEntry is called after that method
    // has returned. Each successful dlopen has its own item, so the load counts balance even when
    // one library was loaded twice.
    for (void* library : m_libraries)
        ::dlclose(library);
}

int CSrvPipe::CreateSRV()
{
    QN_TRACE(TRC_FA, "SSP", "CreateSRV: ", "pipe %s", m_szPipeName.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name and its zero must fit in sun_path, 108 bytes on Linux, so 107 characters is the
    // longest name. The strcpy below relies on this.
    if (m_szPipeName.size() >= sizeof(address.sun_path))
        return kExitPipeFailed;
    std::strcpy(address.sun_path, m_szPipeName.c_str());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return kExitPipeFailed;
    ::unlink(m_szPipeName.c_str());
    // The socket is the owner's alone while it is made, then gets the security's mode; the
    // credential check below still decides.
    const mode_t mask = ::umask(0077);
    // bind fails if the path exists, hence the unlink before it. The umask belongs to the whole
    // process and is put back right after.
    const bool bound = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(mask);
    if (!bound || ::chmod(m_szPipeName.c_str(), m_pSecurity->socketMode & 0777) != 0 || ::listen(m_listen, 1) != 0)
    {
        QN_TRACE(TRC_FE, "SSP", "CreateSRV: ", "pipe not created, errno %d", errno);
        ::close(m_listen);
        // Marked as closed so that Close neither closes the descriptor again nor unlinks the path.
        m_listen = -1;
        return kExitPipeFailed;
    }
    // The start signal is one byte, sent only once listen has succeeded, so whoever waits for it
    // can connect at once. The descriptor is closed after a single try, whether or not the byte
    // was delivered.
    if (m_readyFd >= 0)
    {
        const char ready = 1;
        if (::write(m_readyFd, &ready, 1) != 1)
            QN_TRACE(TRC_FM, "SSP", "CreateSRV: ", "start signal not delivered");
        ::close(m_readyFd);
        m_readyFd = -1;
    }
    else
        QN_TRACE(TRC_FM, "SSP", "CreateSRV: ", "no start signal to set");
    // Blocks until a client connects. The listening socket stays open, also on failure, until
    // Close.
    m_hPipe = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_hPipe < 0)
        return kExitNoClient;
    return 0;
}

bool CSrvPipe::CallerAccepted(int fd) const
{
    const std::optional<uid_t> peer = m_peerUid(fd);
    return peer && IsCallerAccepted(*peer, m_pSecurity->serviceUid);
}

void CSrvPipe::ReciveData()
{
    ServeDescriptor(m_hPipe);
}

void CSrvPipe::ServeDescriptor(int fd)
{
    const bool accepted = CallerAccepted(fd);
    QN_TRACE(TRC_FA, "ESP", "ReciveData: ", "caller %s", accepted ? "accepted" : "refused");
    while (true)
    {
        const ssize_t n = ::read(fd, m_Request, sizeof(m_Request));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        if (n == 0)
            return; // the client closed its end
        std::vector<BYTE> answer;
        const Reply reply = HandleRequest(m_Request, static_cast<size_t>(n), accepted, &answer);
        if (reply == Reply::End)
            return;
        if (reply == Reply::Answer && ::write(fd, answer.data(), answer.size()) < 0)
            QN_TRACE(TRC_FW, "SSP", "ReciveData: ", "answer not written");
    }
}

// May be called again: each descriptor is set to -1 once closed, and the path is unlinked only
// while the listening socket is held.
void CSrvPipe::Close()
{
    if (m_hPipe >= 0)
    {
        ::shutdown(m_hPipe, SHUT_RDWR);
        ::close(m_hPipe);
        m_hPipe = -1;
    }
    if (m_listen >= 0)
    {
        ::close(m_listen);
        m_listen = -1;
        ::unlink(m_szPipeName.c_str());
    }
}

// Takes one field: a four-byte length, low byte first, then the text. Bytes 03 00 00 00 61 62 63
// give "abc" and move the position by 7. A rejected length leaves the position just behind its
// four bytes, so the next call reads from there.
std::optional<std::string> CSrvPipe::NextString()
{
    if (m_nPos + 4 > m_nRead)
    {
        m_nPos = m_nRead;
        return std::nullopt;
    }
    int32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<int32_t>(static_cast<uint32_t>(m_Request[m_nPos + i]) << (8 * i));
    m_nPos += 4;
    // Lengths 1 to 259 pass if that many bytes are left. FF FF FF FF becomes -1 and fails the
    // first test, before the cast to size_t.
    if (length < 1 || length > 259 || static_cast<size_t>(length) > m_nRead - m_nPos)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(m_Request + m_nPos), static_cast<size_t>(length));
    m_nPos += static_cast<size_t>(length);
    return std::string(text.c_str()); // ends at a zero byte sent inside the field
}

CSrvPipe::Reply CSrvPipe::HandleRequest(const BYTE* request, size_t length, bool accepted, std::vector<BYTE>* answer)
{
    m_nRead = std::min(length, kBufferSize);
    // ServeDescriptor passes m_Request itself, which needs no copy. Other buffers are copied in,
    // as NextString reads only the member.
    if (request != m_Request)
        std::memcpy(m_Request, request, m_nRead);
    m_nPos = 1;
    m_nAnswerLen = 0;
    const BYTE command = m_Request[0];
    QN_TRACE(TRC_FM, "SSP", "ReciveData: ", "recByte 0x%x", command);
    if (command == 255)
        return Reply::End;
    if (command == 0 || command == 4 || command > 8)
        return Reply::None;
    LONG result = 0;
    // Command 255 and the codes without an answer are settled before this, whoever calls. A
    // refused caller's fields are not parsed.
    if (!accepted)
        result = kRefused;
    else
    {
        switch (command)
        {
        case 1:
            NextString();
            break;
        case 2:
            result = NextString() ? 0 : kRefused;
            break;
        case 3:
        {
            bool all = true;
            for (int i = 0; i < 3; ++i)
                all = NextString().has_value() && all; // every field is consumed
            result = all ? 0 : -1;
            break;
        }
        case 5:
        {
            const auto device = NextString();
            const auto language = NextString();
            // A missing language goes on as a null pointer; only the device is required.
            result = device ? Install(device->c_str(), Ptr(language)) : kRefused;
            break;
        }
        case 6:
        {
            const auto device = NextString();
            const auto language = NextString();
            const auto board = NextString();
            result = device ? Deinstall(device->c_str(), Ptr(language), Ptr(board)) : kRefused;
            break;
        }
        case 7:
        {
            const auto service = NextString();
            result = InstallService(Ptr(service));
            break;
        }
        case 8:
            result = UpdateServiceLinks();
            break;
        default:
            break;
        }
    }
    m_Answer[0] = 0x04;
    // Low byte first: kRefused goes out as 04 05 00 00 00, and -1 as 04 FF FF FF FF.
    for (int i = 0; i < 4; ++i)
        m_Answer[1 + i] = static_cast<BYTE>(static_cast<uint32_t>(result) >> (8 * i));
    m_nAnswerLen = 5;
    answer->assign(m_Answer, m_Answer + m_nAnswerLen);
    return Reply::Answer;
}

LONG CSrvPipe::InstallService(const char* serviceName)
{
    return m_api.NT_ServiceInstall ? m_api.NT_ServiceInstall(serviceName) : kRefused;
}

LONG CSrvPipe::UpdateServiceLinks()
{
    return m_api.NT_ServicesUpdateLinks ? m_api.NT_ServicesUpdateLinks() : kRefused;
}

// HardwareID is read before the library value, so hardwareId may be filled even when null is
// returned. The library value has the form file,entry: "lib.so,Setup" gives the file lib.so and
// the entry Setup.
void* CSrvPipe::FindEntry(const char* deviceId, const char* valueName, std::string* hardwareId)
{
    // Traced under the step that asks: the install or the uninstall.
    const char* step = std::string(valueName) == "Deinstaller" ? "Deinstall: " : "Install: ";
    std::string value;
    // The device id names a registry key and the library a file: neither may reach elsewhere.
    if (HasSeparator(deviceId) || !ReadDeviceValue(deviceId, "HardwareID", hardwareId) ||
        !ReadDeviceValue(deviceId, valueName, &value))
        return nullptr;
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return nullptr;
    const std::string file = value.substr(0, comma);
    const std::string entry = value.substr(comma + 1);
    // The names "." and ".." hold no separator, so they need their own test.
    if (file.empty() || HasSeparator(file) || file == "." || file == "..")
    {
        QN_TRACE(TRC_FE, "SSP", step, "library name refused: %s", file.c_str());
        return nullptr;
    }
    const std::string path = IfserviceSystemFolder() + "/" + file;
    if (path.size() >= 260)
        return nullptr;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        QN_TRACE(TRC_FE, "SSP", step, "library not loaded: %s", path.c_str());
        return nullptr;
    }
    m_libraries.push_back(library);
    void* function = ::dlsym(library, entry.c_str());
    if (function == nullptr)
        QN_TRACE(TRC_FE, "SSP", step, "entry missing: %s %s", path.c_str(), entry.c_str());
    return function;
}

LONG CSrvPipe::Install(const char* deviceId, const char* languageExtension)
{
    std::string hardwareId;
    auto* function = reinterpret_cast<InstallEntry>(FindEntry(deviceId, "Installer", &hardwareId));
    // hardwareId must live until the call ends, as the entry gets a pointer into it.
    return function == nullptr ? kRefused : function(hardwareId.c_str(), deviceId, languageExtension, 0);
}

LONG CSrvPipe::Deinstall(const char* deviceId, const char* languageExtension, const char* board)
{
    std::string hardwareId;
    auto* function = reinterpret_cast<DeinstallEntry>(FindEntry(deviceId, "Deinstaller", &hardwareId));
    return function == nullptr ? kRefused : function(hardwareId.c_str(), deviceId, languageExtension, 0, board);
}
