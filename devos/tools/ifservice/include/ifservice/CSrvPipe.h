// The installer pipe service: one connection over a local socket, requests to run a device's
// installer entry, to install a service or to update the services' links.
#pragma once

#include <win/WinTypes.h>

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The calls into the outside interface-setting library.
struct IfsettoolApi
{
    std::function<LONG(const char* serviceName)> NT_ServiceInstall;
    std::function<LONG()> NT_ServicesUpdateLinks;
};

// A caller is accepted when it runs as the system account (root) or as the user the service
// runs as; every other user is refused.
bool IsCallerAccepted(uid_t caller, uid_t service);
// The peer's user from the socket's credentials; nothing when they cannot be read.
std::optional<uid_t> SocketPeerUid(int fd);
// The folder the device installer libraries and the interface-setting library are loaded
// from: $ZEL_SYSTEM_DIR when it is absolute, else the folder of the running program.
std::string IfserviceSystemFolder();
// The socket the service listens on: $ZEL_IFSERVICE_PIPE, else ifservicePIPE in the user's
// runtime folder.
std::string IfserviceDefaultPipeName();

// The security of the pipe, given by the program's start: who may open the socket (its file
// mode) and which user's requests besides the system account's are carried out.
struct PipeSecurity
{
    mode_t socketMode = 0600;
    uid_t serviceUid = ::geteuid();
};

class CSrvPipe final
{
public:
    static constexpr int kExitPipeFailed = 535;
    static constexpr int kExitNoClient = 233;
    static constexpr size_t kBufferSize = 1024;

    // What a request leads to.
    enum class Reply
    {
        Answer,
        None,
        End
    };

    // security is not owned and must outlive the server; null: the defaults of PipeSecurity.
    CSrvPipe(std::string pipeName, IfsettoolApi api, const PipeSecurity* security = nullptr);
    ~CSrvPipe();
    CSrvPipe(const CSrvPipe&) = delete;
    CSrvPipe& operator=(const CSrvPipe&) = delete;

    // Test hook: where the caller's user comes from.
    void SetPeerUidSource(std::function<std::optional<uid_t>(int fd)> source) { m_peerUid = std::move(source); }
    // A descriptor written to (one byte) once the pipe exists: the start signal.
    void SetReadyFd(int fd) { m_readyFd = fd; }

    // Creates the socket, signals the start and waits for one client; 0, or the exit code.
    int CreateSRV();
    // Serves the connected client (or a given descriptor) until it ends the connection.
    void ReciveData();
    void ServeDescriptor(int fd);
    // Flushes, disconnects and closes.
    void Close();

    // One request: the answer (5 bytes) when there is one.
    Reply HandleRequest(const BYTE* request, size_t length, bool accepted, std::vector<BYTE>* answer);

    LONG Install(const char* deviceId, const char* languageExtension);
    LONG InstallService(const char* serviceName);
    LONG UpdateServiceLinks();
    LONG Deinstall(const char* deviceId, const char* languageExtension, const char* board);

private:
    // The next string field: its text, or nothing when it is missing or breaks the rules.
    std::optional<std::string> NextString();
    bool CallerAccepted(int fd) const;
    // Loads the device's installer library from the system folder and finds its entry.
    void* FindEntry(const char* deviceId, const char* valueName, std::string* hardwareId);

    std::string m_szPipeName;
    IfsettoolApi m_api;
    int m_listen = -1;
    int m_hPipe = -1;
    int m_readyFd = -1;
    BYTE m_Request[kBufferSize] = {};
    BYTE m_Answer[kBufferSize] = {};
    size_t m_nAnswerLen = 0;
    size_t m_nRead = 0;
    size_t m_nPos = 0;
    std::function<std::optional<uid_t>(int fd)> m_peerUid;
    PipeSecurity m_defaultSecurity;
    const PipeSecurity* m_pSecurity;
    std::vector<void*> m_libraries;
};
