// The local-socket channel between the memory card applet and the tray watchdog.
#include <cardprog/TrayChannel.h>

#include <win/UserFolders.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A message on the wire: a mark and three little-endian words.
constexpr DWORD kMark = 0x5A545243; // "CRTZ"
constexpr size_t kRecord = 16;
// How long a receiver waits for the record of a peer that connected (the peer writes it at
// once; this only keeps a peer that stalls from holding the window up).
constexpr int kReceiveWaitMs = 1000;

bool Address(const std::string& path, sockaddr_un& address)
{
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The peer of a connected socket: same user, and when wanted, that very process.
bool PeerIsOurs(int fd, unsigned long window)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    if (peer.uid != ::geteuid())
        return false;
    return window == 0 || static_cast<unsigned long>(peer.pid) == window;
}

// A connection to the window's socket whose listener is that process of this user, or -1.
int Connect(unsigned long window)
{
    sockaddr_un address{};
    if (window == 0 || !Address(TrayWindowPath(window), address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || !PeerIsOurs(fd, window))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

void PutWord(unsigned char* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

DWORD GetWord(const unsigned char* at)
{
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
           (static_cast<DWORD>(at[3]) << 24);
}

// Reads the record of an accepted peer; false when it does not come whole.
bool ReadRecord(int fd, unsigned char* record)
{
    size_t got = 0;
    while (got < kRecord)
    {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kReceiveWaitMs) <= 0)
            return false;
        const ssize_t n = ::read(fd, record + got, kRecord - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

unsigned long TrayOwnWindow()
{
    return static_cast<unsigned long>(::getpid());
}

std::string TrayWindowPath(unsigned long window)
{
    const std::string folder = ZelUserRuntimeFolder();
    if (folder.empty())
        return {};
    return folder + "/window-" + std::to_string(window);
}

TrayEndpoint::~TrayEndpoint()
{
    Close();
}

bool TrayEndpoint::Listen()
{
    if (m_fd >= 0)
        return true;
    const unsigned long own = TrayOwnWindow();
    sockaddr_un address{};
    const std::string path = TrayWindowPath(own);
    if (!Address(path, address))
        return false;
    // Another holder of this process listens already.
    if (TrayWindowAlive(own))
        return false;
    // A socket left by an ended process that had this id.
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0)
    {
        if (!S_ISSOCK(info.st_mode))
            return false;
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0)
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_owner = own;
    return true;
}

void TrayEndpoint::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    // A child process that inherited the end leaves the socket to its parent.
    if (m_owner == TrayOwnWindow())
        ::unlink(m_path.c_str());
    m_path.clear();
}

std::vector<TrayMessage> TrayEndpoint::Receive()
{
    std::vector<TrayMessage> messages;
    if (m_fd < 0)
        return messages;
    for (;;)
    {
        const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        unsigned char record[kRecord];
        // A probe of TrayWindowAlive connects and sends nothing.
        if (PeerIsOurs(peer, 0) && ReadRecord(peer, record) && GetWord(record) == kMark)
            messages.push_back({GetWord(record + 4), GetWord(record + 8),
                                static_cast<LPARAM>(static_cast<LONG>(GetWord(record + 12)))});
        ::close(peer);
    }
    return messages;
}

bool TrayPostMessage(unsigned long window, UINT message, WPARAM code, LPARAM param)
{
    const int fd = Connect(window);
    if (fd < 0)
        return false;
    unsigned char record[kRecord];
    PutWord(record, kMark);
    PutWord(record + 4, message);
    PutWord(record + 8, static_cast<DWORD>(code));
    PutWord(record + 12, static_cast<DWORD>(param));
    size_t sent = 0;
    while (sent < kRecord)
    {
        const ssize_t n = ::send(fd, record + sent, kRecord - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
    return sent == kRecord;
}

bool TrayWindowAlive(unsigned long window)
{
    const int fd = Connect(window);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
