// The Internet module's configuration files against a file server on the loopback address
// (a Python FTP server that the test starts at a free port).
#include "PdUpDownFakeProject.h"

#include <Datawarden/updown/PdFtpSession.h>
#include <Datawarden/updown/PdUpDownMgr.h>

#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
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
    explicit FtpServer(const fs::path& root) : m_log(root.parent_path() / "commands.log")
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
            execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), kUser, kPassword, m_log.c_str(),
                  static_cast<char*>(nullptr));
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
    close(listener);
    // One attempt of about the session time-out, and no reconfiguration of the module.
    EXPECT_LT(took, std::chrono::milliseconds(2900));
    EXPECT_FALSE(g_sState.m_sConditions.bModuleResetFailed);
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
