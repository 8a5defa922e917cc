// The installer pipe service: its request protocol, the device installer calls, and the
// callers it refuses.
#include <ifservice/CSrvPipe.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <trace/TraceClient.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using Bytes = std::vector<BYTE>;

Bytes Field(const std::string& text, int32_t length = -1)
{
    if (length < 0)
        length = static_cast<int32_t>(text.size());
    Bytes bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(static_cast<uint32_t>(length) >> (8 * i));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Request(BYTE command, std::initializer_list<Bytes> fields = {})
{
    Bytes bytes{command};
    for (const Bytes& field : fields)
        bytes.insert(bytes.end(), field.begin(), field.end());
    return bytes;
}

Bytes Answer(int32_t result)
{
    const auto r = static_cast<uint32_t>(result);
    return {0x04, static_cast<BYTE>(r), static_cast<BYTE>(r >> 8), static_cast<BYTE>(r >> 16),
            static_cast<BYTE>(r >> 24)};
}

void SetDeviceValue(const std::string& device, const char* name, const std::string& text)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\Halvren\\VARNE\\DefDevices\\DeviceID\\" + device).c_str(), 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

class CSrvPipeTest : public ::testing::Test
{
protected:
    CSrvPipeTest()
    {
        m_api.NT_ServiceInstall = [this](const char* name)
        {
            m_installed.push_back(name == nullptr ? "<null>" : name);
            return 0x11;
        };
        m_api.NT_ServicesUpdateLinks = [this]()
        {
            ++m_updates;
            return 0x01020304;
        };
    }
    // The answer to one request from an accepted caller; nothing when it gets none.
    std::optional<Bytes> Ask(CSrvPipe& server, const Bytes& request, bool accepted = true)
    {
        Bytes answer;
        if (server.HandleRequest(request.data(), request.size(), accepted, &answer) != CSrvPipe::Reply::Answer)
            return std::nullopt;
        return answer;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_folder{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv m_system{"ZEL_SYSTEM_DIR", ZEL_TEST_SYSTEM_DIR};
    IfsettoolApi m_api;
    std::vector<std::string> m_installed;
    int m_updates = 0;
};

TEST_F(CSrvPipeTest, RequestsAreAnsweredByTheirCommand)
{
    CSrvPipe server((m_folder / "pipe").string(), m_api);
    struct Case
    {
        const char* name;
        Bytes request;
        std::optional<Bytes> answer;
    };
    const Case cases[] = {
        {"update links", Request(0x08), Answer(0x01020304)},
        {"install without device", Request(0x05), Answer(5)},
        {"three strings, two sent", Request(0x03, {Field("a"), Field("b")}), Answer(-1)},
        {"three strings", Request(0x03, {Field("a"), Field("b"), Field("c")}), Answer(0)},
        {"empty field", Request(0x02, {Field("", 0)}), Answer(5)},
        {"field of 260", Request(0x02, {Field(std::string(260, 'x'))}), Answer(5)},
        {"field longer than the request", Request(0x02, {Field("abc", 9)}), Answer(5)},
        {"one string", Request(0x02, {Field("abc")}), Answer(0)},
        {"reserved, missing string", Request(0x01), Answer(0)},
        {"service", Request(0x07, {Field("mtransk")}), Answer(0x11)},
        {"service without a name", Request(0x07), Answer(0x11)},
        {"code 4", Request(0x04), std::nullopt},
        {"code 0", Request(0x00), std::nullopt},
        {"code 9", Request(0x09, {Field("x")}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(server, c.request), c.answer) << c.name;
    EXPECT_EQ(m_installed, (std::vector<std::string>{"mtransk", "<null>"}));
    EXPECT_EQ(m_updates, 1);
    Bytes none;
    const Bytes end = Request(0xFF);
    EXPECT_EQ(server.HandleRequest(end.data(), end.size(), true, &none), CSrvPipe::Reply::End);
}

TEST_F(CSrvPipeTest, AnotherUserIsRefusedEveryStep)
{
    CSrvPipe server((m_folder / "pipe").string(), m_api);
    EXPECT_EQ(Ask(server, Request(0x08), false), Answer(5));
    EXPECT_EQ(Ask(server, Request(0x07, {Field("mtransk")}), false), Answer(5));
    EXPECT_EQ(Ask(server, Request(0x01), false), Answer(5));
    EXPECT_EQ(Ask(server, Request(0x04), false), std::nullopt);
    EXPECT_EQ(m_updates, 0);
    EXPECT_TRUE(m_installed.empty());

    struct Case
    {
        uid_t caller, service;
        bool accepted;
    };
    for (const Case& c : {Case{0, 1000, true}, Case{1000, 1000, true}, Case{1001, 1000, false}, Case{1000, 0, false}})
        EXPECT_EQ(IsCallerAccepted(c.caller, c.service), c.accepted) << c.caller << " " << c.service;
}

TEST_F(CSrvPipeTest, DeviceInstallersComeFromTheSystemFolderOnly)
{
    SetDeviceValue("QNDEV1", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("QNDEV1", "Installer", "qntestinst.so,QnInstall");
    SetDeviceValue("QNDEV1", "Deinstaller", "qntestinst.so,QnDeinstall");
    SetDeviceValue("NOCOMMA", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("NOCOMMA", "Installer", "qntestinst.so QnInstall");
    SetDeviceValue("UP", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("UP", "Installer", "../test-system/qntestinst.so,QnInstall");
    SetDeviceValue("ABS", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("ABS", "Installer", std::string(ZEL_TEST_SYSTEM_DIR) + "/qntestinst.so,QnInstall");
    SetDeviceValue("BACK", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("BACK", "Installer", "sub\\qntestinst.so,QnInstall");
    SetDeviceValue("NOENTRY", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("NOENTRY", "Installer", "qntestinst.so,Missing");

    CSrvPipe server((m_folder / "pipe").string(), m_api);
    struct Case
    {
        Bytes request;
        int32_t result;
    };
    const Case cases[] = {
        // (hardware id 9 characters, device id 6, a language): 9 * 100 + 6 * 10 + 1
        {Request(0x05, {Field("QNDEV1"), Field("A")}), 961},
        {Request(0x05, {Field("QNDEV1")}), 960},
        {Request(0x06, {Field("QNDEV1"), Field("A"), Field("board")}), 7105},
        {Request(0x06, {Field("QNDEV1")}), 7000},
        {Request(0x05, {Field("NOCOMMA")}), 5},
        {Request(0x05, {Field("UP")}), 5},
        {Request(0x05, {Field("ABS")}), 5},
        {Request(0x05, {Field("BACK")}), 5},
        {Request(0x05, {Field("NOENTRY")}), 5},
        {Request(0x05, {Field("UNKNOWN")}), 5},
        {Request(0x05, {Field("x\\..\\QNDEV1")}), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(server, c.request), Answer(c.result)) << std::string(c.request.begin() + 5, c.request.end());
}

// A refused install or uninstall is traced under its own step.
TEST_F(CSrvPipeTest, InstallerFailuresAreTracedUnderTheirStep)
{
    zeltest::ScopedEnv traceDir("ZEL_TRACE_DIR", (m_folder / "trace").string());
    trc_close(); // the settings below are read afresh
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::pair<const char*, const char*> values[] = {
        {"Level", "0xFF"}, {"Output", "DBG"}, {"Format", "text"}, {"Consult", "0"}};
    for (const auto& [name, value] : values)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    trc_settings_changed();
    std::mutex lock;
    std::string lines;
    const auto previous = ZelSetDebugOutputHook(
        [&](const char* text)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += text;
        });
    SetDeviceValue("NOENTRY", "HardwareID", "PCI\\VEN_1");
    SetDeviceValue("NOENTRY", "Installer", "qntestinst.so,Missing");
    SetDeviceValue("NOENTRY", "Deinstaller", "qntestinst.so,AlsoMissing");
    CSrvPipe server((m_folder / "pipe").string(), m_api);
    EXPECT_EQ(Ask(server, Request(0x05, {Field("NOENTRY")})), Answer(5));
    EXPECT_EQ(Ask(server, Request(0x06, {Field("NOENTRY")})), Answer(5));
    trc_close();
    ZelSetDebugOutputHook(previous);
    EXPECT_NE(lines.find("Install:  entry missing:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Deinstall:  entry missing:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("AlsoMissing"), std::string::npos) << lines;
}

// The whole road over the socket: start signal, two requests on one connection, the end.
TEST_F(CSrvPipeTest, OneConnectionIsServedOverTheSocketAndEnds)
{
    for (const bool otherUser : {false, true})
    {
        m_updates = 0;
        const std::string name = (m_folder / "ifservicePIPE").string();
        CSrvPipe server(name, m_api);
        if (otherUser)
            server.SetPeerUidSource([](int) { return std::optional<uid_t>(::geteuid() + 1000); });
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        server.SetReadyFd(ready[1]);
        int exitCode = -1;
        std::thread serving(
            [&]()
            {
                exitCode = server.CreateSRV();
                if (exitCode == 0)
                    server.ReciveData();
                server.Close();
            });
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        struct stat info
        {
        };
        ASSERT_EQ(::stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u); // the owner's alone by default

        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, name.c_str());
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        for (int i = 0; i < 2; ++i)
        {
            const Bytes request = Request(0x08);
            ASSERT_EQ(::write(client, request.data(), request.size()), 1);
            Bytes answer(5);
            ASSERT_EQ(::read(client, answer.data(), answer.size()), 5);
            EXPECT_EQ(answer, otherUser ? Answer(5) : Answer(0x01020304));
        }
        const BYTE end = 0xFF;
        ASSERT_EQ(::write(client, &end, 1), 1);
        serving.join();
        ::close(client);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(m_updates, otherUser ? 0 : 2);
    }
    // The real check reads the peer's credentials from the socket.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(SocketPeerUid(pair[0]), std::optional<uid_t>(::geteuid()));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(SocketPeerUid(-1), std::nullopt);
}

// The security the program's start gives: the socket's mode, and the user besides the system
// account whose requests are carried out.
TEST_F(CSrvPipeTest, ThePipesSecurityGivesItsModeAndItsUser)
{
    const uid_t serviceUser = ::geteuid() + 4242;
    for (const bool sameUser : {true, false})
    {
        m_updates = 0;
        const std::string name = (m_folder / "securedPIPE").string();
        const PipeSecurity security{0660, serviceUser};
        CSrvPipe server(name, m_api, &security);
        server.SetPeerUidSource([&](int) { return std::optional<uid_t>(serviceUser + (sameUser ? 0 : 1)); });
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        server.SetReadyFd(ready[1]);
        std::thread serving(
            [&]()
            {
                if (server.CreateSRV() == 0)
                    server.ReciveData();
                server.Close();
            });
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        struct stat info
        {
        };
        ASSERT_EQ(::stat(name.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0660u);
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, name.c_str());
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        const Bytes request = Request(0x08);
        ASSERT_EQ(::write(client, request.data(), request.size()), 1);
        Bytes answer(5);
        ASSERT_EQ(::read(client, answer.data(), answer.size()), 5);
        EXPECT_EQ(answer, sameUser ? Answer(0x01020304) : Answer(5));
        const BYTE end = 0xFF;
        ASSERT_EQ(::write(client, &end, 1), 1);
        serving.join();
        ::close(client);
        EXPECT_EQ(m_updates, sameUser ? 1 : 0);
    }
}

// The program itself: started with its ready signal, one connection, its exit code.
TEST_F(CSrvPipeTest, TheProgramServesOneConnectionAndEnds)
{
    const std::string name = (m_folder / "ifservicePIPE").string();
    zeltest::ScopedEnv pipeName("ZEL_IFSERVICE_PIPE", name);
    zeltest::ScopedEnv traceDir("ZEL_TRACE_DIR", (m_folder / "trace").string());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execl(ZEL_IFSERVICE, "ifservice", "--ready-fd", fd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, name.c_str());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    for (const Bytes& request : {Request(0x08), Request(0x07, {Field("mtransk")})})
    {
        ASSERT_EQ(::write(client, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        Bytes answer(5);
        ASSERT_EQ(::read(client, answer.data(), answer.size()), 5);
        EXPECT_EQ(answer, request[0] == 0x08 ? Answer(0x0A0B0C0D) : Answer(0x70));
    }
    ::close(client); // the client going away ends the connection too
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Without the interface-setting library the program does not start.
    zeltest::ScopedEnv empty("ZEL_SYSTEM_DIR", m_folder.Path().string());
    const pid_t lonely = ::fork();
    if (lonely == 0)
    {
        ::execl(ZEL_IFSERVICE, "ifservice", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_EQ(::waitpid(lonely, &status, 0), lonely);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(CSrvPipeTest, AnUnusablePipeNameEndsWith535)
{
    CSrvPipe server((m_folder / "missing" / "pipe").string(), m_api);
    EXPECT_EQ(server.CreateSRV(), CSrvPipe::kExitPipeFailed);
}

} // namespace
