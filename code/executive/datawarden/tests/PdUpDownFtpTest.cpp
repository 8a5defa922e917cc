// The Internet module's configuration files against a file server on the loopback address
// (a Python FTP server that the test starts at a free port).
#include <testing/PdUpDownFakeProject.h>

#include <Datawarden/updown/PdFtpSession.h>
#include <Datawarden/updown/PdUpDownMgr.h>

#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Zq7!bright-Lantern";

// The server process: started with its root folder, stopped when the test ends (its input
// closes), and it stops by itself after a minute in any case.
class FtpServer
{
public:
    // `options` go to the server after its four arguments ("--drip", "0.8", "--long-name", ...).
    explicit FtpServer(const fs::path& root, std::vector<std::string> options = {})
        : m_log(root.parent_path() / "commands.log")
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string script = ZEL_FTP_SERVER_SCRIPT;
            std::vector<const char*> argv = {"python3", script.c_str(), root.c_str(), kUser, kPassword, m_log.c_str()};
            for (const std::string& option : options)
                argv.push_back(option.c_str());
            argv.push_back(nullptr);
            execv("/usr/bin/python3", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_input = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        if (out != nullptr && std::fscanf(out, "%d", &m_port) != 1)
            m_port = 0;
        if (out != nullptr)
            std::fclose(out);
    }
    ~FtpServer()
    {
        if (m_input >= 0)
            close(m_input);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    int Port() const { return m_port; }
    // The commands received so far, one a line.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    fs::path m_log;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void SetBytes(CByteArray& array, const std::string& text)
{
    array.SetSize(static_cast<INT_PTR>(text.size()));
    std::memcpy(array.GetData(), text.data(), text.size());
}

std::string Text(const CByteArray& array)
{
    return std::string(reinterpret_cast<const char*>(array.GetData()), static_cast<size_t>(array.GetSize()));
}

class ModuleFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("udm-ftp-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        m_root = m_dir / "root";
        fs::create_directories(m_root / "config");
        m_server = std::make_unique<FtpServer>(m_root);
        ASSERT_GT(m_server->Port(), 0);
        UDM_SetFtpPort(static_cast<WORD>(m_server->Port()));
        UDM_SetFilePause(5);
        m_project.wizards.bHasInternetModule = TRUE;
        m_project.wizards.strAdminLogin = kUser;
        m_project.wizards.strAdminPassword = kPassword;
        UDM_SetProject(&m_project);
        g_sState = UDMGR_DATA();
        g_sState.m_strFtpHost = "127.0.0.1";
    }
    void TearDown() override
    {
        UDM_SetProject(nullptr);
        UDM_SetFtpPort(21);
        UDM_SetFilePause(1000);
        g_sState = UDMGR_DATA();
        m_server.reset();
        fs::remove_all(m_dir);
    }

    // The file commands the server saw (retrieve, store, delete), with their names.
    std::vector<std::string> FileCommands() const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_server->Commands())
            if (line.rfind("RETR", 0) == 0 || line.rfind("STOR", 0) == 0 || line.rfind("DELE", 0) == 0)
                found.push_back(line);
        return found;
    }

    fs::path m_dir;
    fs::path m_root;
    std::unique_ptr<FtpServer> m_server;
    FakeUpDownProject m_project;
};

TEST_F(ModuleFiles, DownloadReplacesTheFilesInTheirOrder)
{
    WriteFile(m_root / "config" / "old.fdb", "old");
    WriteFile(m_root / "config" / "notes.txt", "x");
    WriteFile(m_root / "config" / ".keep", "");
    SetBytes(m_project.fdb, "FTP client configuration");
    SetBytes(m_project.edb, "e-mail configuration");
    SetBytes(m_project.udb, "user configuration");
    g_sState.m_bDownload = 1;
    g_sState.m_strConfigBaseName = "Mixer";

    CUpDownMgr mgr;
    ASSERT_EQ(mgr.ExecuteConfigFiles(), S_OK);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_root / "config"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".keep", "Mixer.edb", "Mixer.fdb", "Mixer.udb"}));
    EXPECT_EQ(ReadFile(m_root / "config" / "Mixer.fdb"), "FTP client configuration");
    EXPECT_EQ(ReadFile(m_root / "config" / "Mixer.edb"), "e-mail configuration");
    EXPECT_EQ(ReadFile(m_root / "config" / "Mixer.udb"), "user configuration");
    const std::vector<std::string> commands = FileCommands();
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"STOR Mixer.fdb", "STOR Mixer.edb", "STOR Mixer.udb"}));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DELE .keep"), 0);
}

TEST_F(ModuleFiles, UploadReadsTheThreeFilesIntoTheProject)
{
    WriteFile(m_root / "config" / "press.fdb", "fdb bytes");
    WriteFile(m_root / "config" / "press.edb", "edb bytes");
    WriteFile(m_root / "config" / "press.udb", "udb bytes");
    g_sState.m_bUpload = 1;

    CUpDownMgr mgr;
    ASSERT_EQ(mgr.ExecuteConfigFiles(), S_OK);
    EXPECT_EQ(g_sState.m_strConfigBaseName, "press");
    EXPECT_EQ(m_project.stores, 1);
    EXPECT_EQ(Text(m_project.fdb), "fdb bytes");
    EXPECT_EQ(Text(m_project.edb), "edb bytes");
    EXPECT_EQ(Text(m_project.udb), "udb bytes");
}

TEST_F(ModuleFiles, UploadWithoutTheUserFileReadsNothing)
{
    WriteFile(m_root / "config" / "press.fdb", "fdb bytes");
    WriteFile(m_root / "config" / "press.edb", "edb bytes");
    g_sState.m_bUpload = 1;

    CUpDownMgr mgr;
    EXPECT_EQ(mgr.ExecuteConfigFiles(), UDM_E_FTP_READ);
    EXPECT_EQ(m_project.stores, 0);
    for (const std::string& command : FileCommands())
        EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
}

TEST_F(ModuleFiles, ThePasswordNeverReachesATrace)
{
    std::string trace;
    ZelSetDebugOutputHook([&trace](const char* text) { trace += text; });
    // A wrong port: the login fails and is traced; an upload never reconfigures the module.
    UDM_SetFtpPort(static_cast<WORD>(m_server->Port() == 65535 ? 65534 : m_server->Port() + 1));
    g_sState.m_bUpload = 1;
    CUpDownMgr mgr;
    EXPECT_EQ(mgr.ExecuteConfigFiles(), UDM_E_FTP_CONNECT);
    // And a good login through a whole upload.
    UDM_SetFtpPort(static_cast<WORD>(m_server->Port()));
    WriteFile(m_root / "config" / "a.fdb", "1");
    WriteFile(m_root / "config" / "a.edb", "2");
    WriteFile(m_root / "config" / "a.udb", "3");
    EXPECT_EQ(mgr.ExecuteConfigFiles(), S_OK);
    ZelSetDebugOutputHook(nullptr);
    EXPECT_NE(trace.find(kUser), std::string::npos);
    EXPECT_EQ(trace.find(kPassword), std::string::npos);
    // The server never logged it either (the test's own server masks it).
    for (const std::string& line : m_server->Commands())
        EXPECT_EQ(line.find(kPassword), std::string::npos);
}

TEST_F(ModuleFiles, ARefusedDownloadReconfiguresTheModuleAndReportsWhenThatFails)
{
    // Nothing listens on the port: the module refuses; a link that does not go through a
    // module cannot be reconfigured.
    UDM_SetFtpPort(static_cast<WORD>(m_server->Port() == 65535 ? 65534 : m_server->Port() + 1));
    g_sState.m_bDownload = 1;
    g_sState.m_nModulePos = -1;
    std::vector<LONG> steps;
    UDM_SetUpdateHandler([&steps](HWND) { steps.push_back(g_sState.m_nTask); });
    g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    CUpDownMgr mgr;
    EXPECT_EQ(mgr.ExecuteConfigFiles(), UDM_E_MODULE_RESET);
    UDM_SetUpdateHandler(nullptr);
    EXPECT_TRUE(g_sState.m_sConditions.bModuleResetFailed);
    // Three attempts, each with its reconfiguration.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), eUDM_STEP_MODULE_RECONFIGURE), 3);
    EXPECT_TRUE(FileCommands().empty());
}

TEST_F(ModuleFiles, AServerThatDoesNotAnswerEndsTheLoginAtOnce)
{
    // A port that takes the connection and never greets.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    UDM_SetFtpPort(ntohs(address.sin_port));
    g_sState.m_bDownload = 1;
    g_sState.m_nModulePos = 2;
    CUpDownMgr mgr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mgr.FtpLogin(), UDM_E_FTP_TIMEOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    // One attempt, and no reconfiguration of the module: the listener's queue holds the one
    // connection the login made.
    ASSERT_EQ(fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK), 0);
    int connections = 0;
    for (int taken; (taken = accept(listener, nullptr, nullptr)) >= 0;)
    {
        ++connections;
        close(taken);
    }
    close(listener);
    EXPECT_EQ(connections, 1);
    // The attempt ends by the session's time-out of a second, not by a wait without end (a
    // bound far above what the slowest machine takes for it).
    EXPECT_LT(took, std::chrono::minutes(1));
    EXPECT_FALSE(g_sState.m_sConditions.bModuleResetFailed);
}

// A module's file server that tells what the test says, on the loopback address: a listing of
// given names, the sizes it is told to give for them (any text, as a server could send it), and
// streams of a given length for them, sent until the client stops taking them. It speaks the
// little of the protocol the client uses (active mode: it connects to the client's data port),
// serves one connection at a time and stops by itself when destroyed or after a minute.
class TellingServer
{
public:
    struct File
    {
        std::string size;    // the answer to SIZE ("" : no such file)
        long long length{0}; // the bytes RETR sends
    };
    explicit TellingServer(std::map<std::string, File> files) : m_files(std::move(files))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 4) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~TellingServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    int Port() const { return m_port; }
    // The bytes of the streams that the client took before it stopped them.
    long long Sent() const { return m_sent; }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_commands;
    }

private:
    bool Readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 50) > 0;
    }
    static void Say(int fd, const std::string& line)
    {
        const std::string text = line + "\r\n";
        (void)send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    void Run()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop && std::chrono::steady_clock::now() < end)
        {
            if (!Readable(m_listener))
                continue;
            const int control = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (control < 0)
                continue;
            Serve(control, end);
            close(control);
        }
    }
    void Serve(int control, std::chrono::steady_clock::time_point end)
    {
        Say(control, "220 module");
        std::string pending;
        sockaddr_in data{};
        while (!m_stop && std::chrono::steady_clock::now() < end)
        {
            const size_t line = pending.find("\r\n");
            if (line == std::string::npos)
            {
                if (!Readable(control))
                    continue;
                char chunk[512];
                const ssize_t n = recv(control, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return;
                pending.append(chunk, static_cast<size_t>(n));
                continue;
            }
            const std::string command = pending.substr(0, line);
            pending.erase(0, line + 2);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_commands.push_back(command.rfind("PASS", 0) == 0 ? "PASS ****" : command);
            }
            const std::string verb = command.substr(0, command.find(' '));
            const std::string argument = command.size() > verb.size() ? command.substr(verb.size() + 1) : "";
            if (verb == "USER")
                Say(control, "331 password");
            else if (verb == "PASS")
                Say(control, "230 in");
            else if (verb == "PWD")
                Say(control, "257 \"/\"");
            else if (verb == "CWD")
                Say(control, "250 ok");
            else if (verb == "TYPE")
                Say(control, "200 ok");
            else if (verb == "REST")
                Say(control, "350 ok");
            else if (verb == "QUIT")
            {
                Say(control, "221 bye");
                return;
            }
            else if (verb == "PORT")
            {
                unsigned h[4], p[2];
                if (std::sscanf(argument.c_str(), "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6)
                {
                    Say(control, "501 bad");
                    continue;
                }
                data = {};
                data.sin_family = AF_INET;
                data.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never anywhere else
                data.sin_port = htons(static_cast<uint16_t>(p[0] * 256 + p[1]));
                Say(control, "200 ok");
            }
            else if (verb == "SIZE")
            {
                auto it = m_files.find(argument);
                if (it == m_files.end() || it->second.size.empty())
                    Say(control, "550 no such file");
                else
                    Say(control, "213 " + it->second.size);
            }
            else if (verb == "NLST" || verb == "RETR")
            {
                auto it = m_files.find(argument);
                if (verb == "RETR" && it == m_files.end())
                {
                    Say(control, "550 no such file");
                    continue;
                }
                const int out = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (out < 0 || connect(out, reinterpret_cast<sockaddr*>(&data), sizeof data) != 0)
                {
                    if (out >= 0)
                        close(out);
                    Say(control, "425 no data connection");
                    continue;
                }
                Say(control, "150 here it comes");
                bool whole = true;
                if (verb == "NLST")
                {
                    std::string listing;
                    for (const auto& [name, file] : m_files)
                        listing += name + "\r\n";
                    (void)send(out, listing.data(), listing.size(), MSG_NOSIGNAL);
                }
                else
                    whole = Stream(out, it->second.length, end);
                close(out);
                Say(control, whole ? "226 done" : "426 aborted");
            }
            else
                Say(control, "502 not here");
        }
    }
    // Sends `length` bytes, or until the client closes its end.
    bool Stream(int out, long long length, std::chrono::steady_clock::time_point end)
    {
        std::vector<char> block(64 * 1024, 'x');
        long long left = length;
        while (left > 0 && !m_stop && std::chrono::steady_clock::now() < end)
        {
            pollfd p{out, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            if ((p.revents & (POLLERR | POLLHUP)) != 0)
                return false;
            const ssize_t n =
                send(out, block.data(), static_cast<size_t>(std::min<long long>(left, 64 * 1024)), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            left -= n;
            m_sent += n;
        }
        return left == 0;
    }

    std::map<std::string, File> m_files;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
    std::mutex m_lock;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

// What the server says of a file's size is not believed: a size the module cannot hold (more
// than a 32-bit count, or negative) is a clear error and nothing is read; a stream longer than
// the size the server gave is taken only up to that size and a margin, then refused.
TEST(ModuleFileSizes, ASizeOrStreamTheModuleCannotHoldIsRefused)
{
    const long long kBig = 64LL * 1024 * 1024; // a long stream, not kept whole in memory
    struct Case
    {
        const char* what;
        TellingServer::File file;
        FtpResult size;
        std::optional<FtpResult> read; // none: not read
    } cases[] = {
        {"a size of 3,000,000,000 bytes", {"3000000000", 12}, FtpResult::BadSize, FtpResult::BadSize},
        {"a size above what the module holds",
         {std::to_string(PdFtpSession::kMaxFileBytes + 1), 12},
         FtpResult::BadSize,
         FtpResult::BadSize},
        {"a negative size", {"-5", 12}, FtpResult::BadSize, std::nullopt},
        {"a size that is no number", {"12 bytes", 12}, FtpResult::BadSize, std::nullopt},
        {"a stream far longer than its size", {"1000", kBig}, FtpResult::Ok, FtpResult::TransferFailed},
        {"a file of its size", {"1000", 1000}, FtpResult::Ok, FtpResult::Ok},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TellingServer server({{"a.fdb", c.file}});
        ASSERT_GT(server.Port(), 0);
        PdFtpSession session;
        session.SetTimeout(5000);
        ASSERT_EQ(session.Connect(CString("127.0.0.1"), static_cast<WORD>(server.Port()), CString(kUser),
                                  CString(kPassword), "config"),
                  FtpResult::Ok);
        LONGLONG size = -7;
        const FtpResult sized = session.Size("a.fdb", &size);
        EXPECT_EQ(sized, c.size);
        if (sized == FtpResult::Ok)
        {
            EXPECT_EQ(size, std::stoll(c.file.size));
        }
        else
        {
            EXPECT_EQ(size, 0);
        }
        if (!c.read)
            continue;
        CByteArray data;
        EXPECT_EQ(session.Read("a.fdb", data, sized == FtpResult::Ok ? size : 1000), *c.read);
        if (*c.read == FtpResult::Ok)
        {
            EXPECT_EQ(data.GetSize(), c.file.length);
        }
        else
        {
            EXPECT_EQ(data.GetSize(), 0);
        }
        // The client stopped the stream soon after the size and its margin.
        EXPECT_LT(server.Sent(), 1000 + PdFtpSession::kReadMargin + 4 * 1024 * 1024);
    }
}

// The size answer is read as the server wrote it: plain decimal digits within 64 bits, or no size.
TEST(ModuleFileSizes, TheSizeAnswerIsReadAsTheServerWroteIt)
{
    const struct
    {
        std::string replies;
        bool found;
        LONGLONG size;
    } cases[] = {
        {"213 1000\r\n", true, 1000},
        {"213 3000000000\r\n", true, 3000000000LL},
        {"213 -5\r\n", true, -1},
        {"213 +5\r\n", true, -1},
        {"213 99999999999999999999\r\n", true, -1},
        {"213 12abc\r\n", true, -1},
        {"213 \r\n", true, -1},
        {"331 password\r\n230 in\r\n213 7  \r\n", true, 7},
        {"250 ok\r\n226 done\r\n", false, 0},
    };
    for (const auto& c : cases)
    {
        LONGLONG size = 0;
        EXPECT_EQ(PdFtpSession::SizeOfReplies(c.replies, &size), c.found) << c.replies;
        if (c.found)
        {
            EXPECT_EQ(size, c.size) << c.replies;
        }
    }
}

// An upload from a module whose server gives an absurd size reads no file into the project and
// says why; the project is as it was.
TEST(ModuleFileSizes, AnUploadWithAnAbsurdSizeLeavesTheProjectAsItWas)
{
    TellingServer server({{"a.fdb", {"3000000000", 12}}, {"a.edb", {"12", 12}}, {"a.udb", {"12", 12}}});
    ASSERT_GT(server.Port(), 0);
    FakeUpDownProject project;
    project.wizards.bHasInternetModule = TRUE;
    project.wizards.strAdminLogin = kUser;
    project.wizards.strAdminPassword = kPassword;
    SetBytes(project.fdb, "kept");
    UDM_SetProject(&project);
    UDM_SetFtpPort(static_cast<WORD>(server.Port()));
    g_sState = UDMGR_DATA();
    g_sState.m_strFtpHost = "127.0.0.1";
    g_sState.m_bUpload = 1;
    CUpDownMgr mgr;
    EXPECT_EQ(mgr.ExecuteConfigFiles(), UDM_E_FTP_FILE_SIZE);
    UDM_SetProject(nullptr);
    UDM_SetFtpPort(21);
    g_sState = UDMGR_DATA();
    EXPECT_EQ(project.stores, 0);
    EXPECT_EQ(Text(project.fdb), "kept");
    for (const std::string& command : server.Commands())
        EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
}

// A folder of its own for a server of the test peer, with the module's directory.
class PeerFolder
{
public:
    PeerFolder()
        : m_dir(fs::temp_directory_path() / ("udm-ftp-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_dir);
        fs::create_directories(Root() / "config");
    }
    ~PeerFolder() { fs::remove_all(m_dir); }
    fs::path Root() const { return m_dir / "root"; }
    fs::path Config() const { return Root() / "config"; }

private:
    fs::path m_dir;
};

// The figures of the deadlines: a floor of ten seconds, and a second for every 4 KiB moved.
TEST(ModuleFileDeadlines, EveryTransferHasADeadlineOfItsSizeWithAFloor)
{
    const struct
    {
        LONGLONG bytes;
        DWORD ms;
    } cases[] = {
        {0, 10000},                                   // a size, a removal, a login's commands
        {1000, 10244},                                // a file of 1000 bytes
        {PdFtpSession::kMaxListingBytes, 26000},      // the longest listing
        {PdFtpSession::kMaxFileBytes, 266000},        // the module's largest file, or one of no size
        {PdFtpSession::kMaxFileBytes * 1000, 266000}, // never past that
        {-5, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdFtpSession::DeadlineMs(c.bytes), c.ms) << c.bytes;
    EXPECT_EQ(PdFtpSession::DeadlineMs(1000, 500), 744u);
}

// A server that sends a byte every 0.8 s keeps the transfer alive without end: the read of its
// file of 1000 bytes ends by its deadline (10.2 s), not when the server stops, and takes
// nothing of what came.
TEST(ModuleFileDeadlines, ADrippingServerEndsTheReadByItsDeadline)
{
    PeerFolder folder;
    WriteFile(folder.Config() / "a.fdb", std::string(1000, 'f'));
    FtpServer server(folder.Root(), {"--drip", "0.8"});
    ASSERT_GT(server.Port(), 0);
    PdFtpSession session;
    session.SetTimeout(1000);
    ASSERT_EQ(session.Connect(CString("127.0.0.1"), static_cast<WORD>(server.Port()), CString(kUser),
                              CString(kPassword), "config"),
              FtpResult::Ok);
    LONGLONG size = 0;
    ASSERT_EQ(session.Size("a.fdb", &size), FtpResult::Ok);
    ASSERT_EQ(size, 1000);
    CByteArray data;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session.Read("a.fdb", data, size), FtpResult::TimedOut);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_FALSE(session.IsConnected());
    // Not before its deadline; and long before the server would stop by itself (a minute).
    EXPECT_GE(took, std::chrono::milliseconds(PdFtpSession::DeadlineMs(1000)));
    EXPECT_LT(took, std::chrono::seconds(55));
}

// While a transfer waits for the server, the progress function is asked again and again (the
// window it serves takes its events in between), and a no from it ends the transfer at once.
TEST(ModuleFileDeadlines, TheProgressFunctionIsAskedWhileNothingComesAndCancels)
{
    PeerFolder folder;
    WriteFile(folder.Config() / "a.fdb", std::string(1000, 'f'));
    FtpServer server(folder.Root(), {"--drip", "20"});
    ASSERT_GT(server.Port(), 0);
    PdFtpSession session;
    // A deadline far above the twenty asks on the slowest machine (and below the drip's pause),
    // so that the transfer ends by the function's no and never by the deadline.
    session.SetTimeout(15000);
    ASSERT_EQ(session.Connect(CString("127.0.0.1"), static_cast<WORD>(server.Port()), CString(kUser),
                              CString(kPassword), "config"),
              FtpResult::Ok);
    // Twenty asks in a row without a new byte: far fewer than the pause of 20 s between two
    // bytes holds when the function is asked every few tens of milliseconds, never reached
    // when it is asked only as bytes come.
    LONGLONG last = -1;
    int idle = 0;
    LONGLONG total = -1;
    session.SetProgress(
        [&](LONGLONG done, LONGLONG size)
        {
            total = size;
            idle = done == last ? idle + 1 : 0;
            last = done;
            return idle < 20;
        });
    CByteArray data;
    EXPECT_EQ(session.Read("a.fdb", data, 1000), FtpResult::Cancelled);
    EXPECT_EQ(idle, 20);
    EXPECT_EQ(total, 1000);
    EXPECT_LE(last, 2);
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_FALSE(session.IsConnected());
}

// The up/down run wires the dialog in: every progress step is an update of the dialog (where
// its Cancel is pressed), and a cancel ends the module's files at once, without a second
// attempt, and leaves the project as it was.
TEST(ModuleFileDeadlines, TheDialogsCancelEndsTheModulesFiles)
{
    PeerFolder folder;
    WriteFile(folder.Config() / "press.fdb", std::string(1000, 'f'));
    WriteFile(folder.Config() / "press.edb", "edb bytes");
    WriteFile(folder.Config() / "press.udb", "udb bytes");
    FtpServer server(folder.Root(), {"--drip", "20"});
    ASSERT_GT(server.Port(), 0);
    FakeUpDownProject project;
    project.wizards.bHasInternetModule = TRUE;
    project.wizards.strAdminLogin = kUser;
    project.wizards.strAdminPassword = kPassword;
    UDM_SetProject(&project);
    UDM_SetFtpPort(static_cast<WORD>(server.Port()));
    g_sState = UDMGR_DATA();
    g_sState.m_strFtpHost = "127.0.0.1";
    g_sState.m_bUpload = 1;
    g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    // The dialog's update: the user presses Cancel once the first file is on its way.
    int updatesWhileReading = 0;
    UDM_SetUpdateHandler(
        [&](HWND)
        {
            const std::vector<std::string> commands = server.Commands();
            if (std::find(commands.begin(), commands.end(), "RETR press.fdb") == commands.end())
                return;
            if (++updatesWhileReading == 3)
                g_sState.m_sNotes.bAbort = 1;
        });
    CUpDownMgr mgr;
    EXPECT_EQ(mgr.ExecuteConfigFiles(), E_ABORT);
    UDM_SetUpdateHandler(nullptr);
    UDM_SetProject(nullptr);
    UDM_SetFtpPort(21);
    g_sState = UDMGR_DATA();
    EXPECT_EQ(updatesWhileReading, 3);
    EXPECT_EQ(project.stores, 0);
    const std::vector<std::string> commands = server.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR press.fdb"), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR press.edb"), 0);
}

// A listing that names a file longer than the module holds is refused as a whole: the login
// says so, an upload reads nothing and a download removes and writes nothing. A name of the
// longest length is taken.
TEST(ModuleFileDeadlines, AListingWithANameTooLongIsRefused)
{
    for (const size_t length : {PdFtpSession::kMaxNameBytes, PdFtpSession::kMaxNameBytes + 1, size_t{4000}})
    {
        SCOPED_TRACE(length);
        const bool refused = length > PdFtpSession::kMaxNameBytes;
        PeerFolder folder;
        WriteFile(folder.Config() / "a.fdb", "1");
        WriteFile(folder.Config() / "a.edb", "2");
        WriteFile(folder.Config() / "a.udb", "3");
        FtpServer server(folder.Root(), {"--long-name", std::to_string(length)});
        ASSERT_GT(server.Port(), 0);
        PdFtpSession session;
        session.SetTimeout(5000);
        const FtpResult login = session.Connect(CString("127.0.0.1"), static_cast<WORD>(server.Port()), CString(kUser),
                                                CString(kPassword), "config");
        EXPECT_EQ(login, refused ? FtpResult::BadListing : FtpResult::Ok);
        if (!refused)
        {
            std::vector<std::string> names;
            ASSERT_EQ(session.List(names), FtpResult::Ok);
            EXPECT_EQ(names.size(), 4u);
            EXPECT_TRUE(
                std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.size() == length; }));
            continue;
        }
        FakeUpDownProject project;
        project.wizards.bHasInternetModule = TRUE;
        project.wizards.strAdminLogin = kUser;
        project.wizards.strAdminPassword = kPassword;
        UDM_SetProject(&project);
        UDM_SetFtpPort(static_cast<WORD>(server.Port()));
        UDM_SetFilePause(5);
        for (const bool upload : {true, false})
        {
            g_sState = UDMGR_DATA();
            g_sState.m_strFtpHost = "127.0.0.1";
            g_sState.m_nModulePos = 2;
            if (upload)
                g_sState.m_bUpload = 1;
            else
                g_sState.m_bDownload = 1;
            g_sState.m_strConfigBaseName = "Mixer";
            CUpDownMgr mgr;
            EXPECT_EQ(mgr.ExecuteConfigFiles(), UDM_E_FTP_LISTING) << upload;
            // Not taken for a module to reconfigure.
            EXPECT_FALSE(g_sState.m_sConditions.bModuleResetFailed);
        }
        UDM_SetProject(nullptr);
        UDM_SetFtpPort(21);
        UDM_SetFilePause(1000);
        g_sState = UDMGR_DATA();
        EXPECT_EQ(project.stores, 0);
        for (const std::string& command : server.Commands())
        {
            EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
            EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
            EXPECT_NE(command.rfind("DELE", 0), 0u) << command;
        }
        EXPECT_EQ(ReadFile(folder.Config() / "a.fdb"), "1");
    }
}

} // namespace

// The names of the module's listing go into the server's commands and paths: only plain file
// names are taken from it.
TEST(FtpListing, OnlyPlainFileNamesAreTakenFromTheListing)
{
    const struct
    {
        std::string listing;
        std::vector<std::string> names;
    } cases[] = {
        {"a.fdb\r\nb.edb\r\nc.udb\r\n", {"a.fdb", "b.edb", "c.udb"}},
        {"a.fdb\nlast without line end", {"a.fdb", "last without line end"}},
        {"\r\n\n.\n..\n.hidden\n", {".hidden"}},
        {"../up.fdb\nsub/x.edb\nback\\slash\nok.udb\n", {"ok.udb"}},
        {std::string("a\rDELE b.fdb\nnul\0name\ntab\tname\n", 31), {}},
        {"100%.fdb\nq?.edb\n", {"100%.fdb", "q?.edb"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdFtpSession::NamesOfListing(c.listing), c.names) << c.listing;
}
