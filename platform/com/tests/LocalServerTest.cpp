// Local servers that cannot be had: each way a server program fails to come up, and a
// runtime folder that is refused, answer a code of their own and say why in plain words.
#include "com/ClassRegistry.h"
#include "com/LocalServer.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

const CLSID kServer = {0x6d1e43a1, 0x90b7, 0x4c55, {0x8a, 0x02, 0x11, 0x9e, 0x4f, 0x5b, 0x77, 0xc3}};

void WriteScript(const std::filesystem::path& path, const std::string& body)
{
    zeltest::WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

TEST(LocalServer, AServerThatDoesNotComeUpSaysWhy)
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    const auto socket = (dir / "server.sock").string();
    WriteScript(dir / "ends", "exit 3");
    WriteScript(dir / "silent", "exec sleep 2");
    struct Case
    {
        const char* what;
        std::string program; // empty: none registered
        HRESULT expected;
        std::string why;
    };
    const Case cases[] = {
        {"not registered", "", REGDB_E_CLASSNOTREG, "No program is registered"},
        {"missing program", (dir / "missing").string(), ZEL_E_SERVER_NOT_STARTED, "cannot be started"},
        {"ends at once", (dir / "ends").string(), ZEL_E_SERVER_NOT_STARTED, "ended as it started, with exit code 3"},
        {"never answers", (dir / "silent").string(), ZEL_E_SERVER_NOT_STARTED, "did not answer at " + socket},
    };
    const ZelClassRegistration entry{kServer, "Zelkor.TestLocal.1", nullptr, "Test", nullptr};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ZelUnregisterClass(entry);
        if (!c.program.empty())
        {
            ASSERT_EQ(ZelRegisterLocalServer(entry, c.program.c_str()), S_OK);
        }
        int fd = -1;
        EXPECT_EQ(ZelConnectLocalServer(kServer, socket, 300, &fd), c.expected);
        EXPECT_EQ(fd, -1);
        const std::string problem = ZelLocalServerProblem();
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        if (!c.program.empty())
        {
            EXPECT_NE(problem.find(c.program), std::string::npos) << problem;
        }
    }
}

// The server program is started with the standard streams only: a file the starter holds
// open (not closed on exec) is not held by the server too.
TEST(LocalServer, TheServerGetsNoDescriptorOfTheStarter)
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    const auto socket = (dir / "server.sock").string();
    const auto held = dir / "held-by-the-starter";
    zeltest::WriteFileBytes(held, "x");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const auto seen = dir / "seen";
    WriteScript(dir / "lists", "ls -l /proc/$$/fd > '" + seen.string() + "'\nexit 3");
    const ZelClassRegistration entry{kServer, "Zelkor.TestLocal.1", nullptr, "Test", nullptr};
    ASSERT_EQ(ZelRegisterLocalServer(entry, (dir / "lists").c_str()), S_OK);
    int server = -1;
    EXPECT_EQ(ZelConnectLocalServer(kServer, socket, 300, &server), ZEL_E_SERVER_NOT_STARTED);
    // The listing names the file it is written to, once the server has written it.
    std::string listing;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((listing = zeltest::ReadFileBytes(seen)).find(seen.filename().string()) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
    ZelUnregisterClass(entry);
    ASSERT_NE(listing.find(seen.filename().string()), std::string::npos) << "the server listed nothing: " << listing;
    EXPECT_EQ(listing.find(held.filename().string()), std::string::npos) << listing;
}

TEST(LocalServer, ARefusedRuntimeFolderIsNamedWithItsReason)
{
    zeltest::TempDir runtime{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    std::filesystem::create_directory(runtime / "zelkor");
    std::filesystem::permissions(runtime / "zelkor", std::filesystem::perms(0777));
    std::string folder;
    EXPECT_EQ(ZelLocalServerFolder(&folder), ZEL_E_NO_RUNTIME_FOLDER);
    const std::string problem = ZelLocalServerProblem();
    EXPECT_NE(problem.find((runtime / "zelkor").string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("open to other users"), std::string::npos) << problem;
    // Made private, it is taken and the problem is gone.
    std::filesystem::permissions(runtime / "zelkor", std::filesystem::perms(0700));
    EXPECT_EQ(ZelLocalServerFolder(&folder), S_OK);
    EXPECT_EQ(folder, (runtime / "zelkor").string());
    EXPECT_EQ(ZelLocalServerProblem(), "");
}

// A socket path longer than its address holds: the client says so and starts no server (one
// would end at once without a word), and a server refuses it with the same words.
TEST(LocalServer, ASocketPathPastTheSystemsLimitIsRefusedWithItsLength)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    const std::filesystem::path started = dir / "started";
    const std::filesystem::path program = dir / "server";
    zeltest::WriteFileBytes(program, "#!/bin/sh\ntouch '" + started.string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    const ZelClassRegistration entry{kServer, "Zelkor.LongPathServer.1", nullptr, "Long", nullptr};
    zeltest::ScopedRegistry registry;
    ASSERT_EQ(ZelRegisterLocalServer(entry, program.c_str()), S_OK);
    const std::string socket = dir.Path().string() + "/" + std::string(111 - dir.Path().string().size() - 1, 's');
    ASSERT_EQ(socket.size(), 111u);
    int fd = -1;
    EXPECT_EQ(ZelConnectLocalServer(kServer, socket, 2000, &fd), ZEL_E_NO_RUNTIME_FOLDER);
    EXPECT_EQ(fd, -1);
    const std::string said = "is 111 bytes long, 4 more than the system allows (107)";
    EXPECT_NE(ZelLocalServerProblem().find(said), std::string::npos) << ZelLocalServerProblem();
    EXPECT_FALSE(std::filesystem::exists(started));
    int listenFd = -1;
    int lockFd = -1;
    EXPECT_EQ(ZelListenLocalServer(socket, &listenFd, &lockFd), E_INVALIDARG);
    EXPECT_NE(ZelLocalServerProblem().find(said), std::string::npos) << ZelLocalServerProblem();
    // One of the longest length is served.
    const std::string longest = socket.substr(0, 107);
    EXPECT_EQ(ZelListenLocalServer(longest, &listenFd, &lockFd), S_OK);
    const int client = ZelConnectUnixSocket(longest);
    EXPECT_GE(client, 0);
    ::close(client);
    ZelRemoveLocalServerSocket(longest, lockFd);
    ::close(listenFd);
    ::close(lockFd);
    ZelUnregisterClass(entry);
}

} // namespace

namespace
{

// A server that is ending holds the lock a moment after it stopped answering: the next one
// waits for the lock and serves, where it used to end quietly and leave its client without a
// server. A server that answers keeps the name.
TEST(LocalServer, TheNextServerTakesOverFromOneThatIsEnding)
{
    zeltest::TempDir folder{zeltest::SocketFolderBase()};
    const std::string socket = (folder / "host.sock").string();
    const int ending = ::open((socket + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(ending, 0);
    ASSERT_EQ(::flock(ending, LOCK_EX | LOCK_NB), 0);
    std::atomic<int> result{-1};
    int listenFd = -1;
    int lockFd = -1;
    std::thread next([&] { result = static_cast<int>(ZelListenLocalServer(socket, &listenFd, &lockFd)); });
    // The ending server lets its lock go a little later, so that the next one meets it held
    // (it then used to end at once); whenever it meets it, it must end up serving.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(ending);
    next.join();
    ASSERT_EQ(result.load(), static_cast<int>(S_OK));
    const int client = ZelConnectUnixSocket(socket);
    EXPECT_GE(client, 0) << "the next server does not answer";
    if (client >= 0)
        ::close(client);

    // Now it serves: a third one started beside it ends quietly.
    int otherListen = -1;
    int otherLock = -1;
    EXPECT_EQ(ZelListenLocalServer(socket, &otherListen, &otherLock), S_FALSE);
    ::close(listenFd);
    ::close(lockFd);
}

// The lock file beside the socket is opened without following a link: one planted there is
// left as it is, the file it names keeps its bytes, and the server says why it does not serve.
TEST(LocalServer, ALinkAtTheLockFilesNameIsLeftAsItIs)
{
    zeltest::TempDir dir{zeltest::SocketFolderBase()};
    const std::string socket = (dir / "s").string();
    const std::filesystem::path victim = dir / "victim.txt";
    zeltest::WriteFileBytes(victim, "victim");
    std::filesystem::create_symlink(victim, socket + ".lock");
    int listenFd = -1;
    int lockFd = -1;
    EXPECT_EQ(ZelListenLocalServer(socket, &listenFd, &lockFd), E_ACCESSDENIED);
    EXPECT_NE(ZelLocalServerProblem().find("The lock file " + socket + ".lock cannot be opened"), std::string::npos)
        << ZelLocalServerProblem();
    EXPECT_EQ(listenFd, -1);
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    EXPECT_TRUE(std::filesystem::is_symlink(socket + ".lock"));
}

} // namespace
