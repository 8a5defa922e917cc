// The co-installers: which codes check the card, and what the legacy repair does.
#include <coinst/CoInstaller.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <trace/TraceClient.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// Drives both co-installers against a scratch registry and a starter that records programs instead
// of running them. The tests judge the outcome by which keys are left, what the starter recorded
// and which trace lines came out. The fixture points the lock path and the system folder at test
// locations through the environment, which the path functions read again on every call. The last
// test loads the two built libraries and calls their exported entries.
bool KeyExists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Null makes a key without ImagePath. The zero is stored too, so "x" takes 2 bytes, which is under
// the limit of 3 in IsCpN1DriverInstalled.
void Service(const char* imagePath)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\pcmcard", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    if (imagePath != nullptr)
        RegSetValueExA(key, "ImagePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(imagePath),
                       static_cast<DWORD>(std::strlen(imagePath) + 1));
    RegCloseKey(key);
}

class CoInstallerTest : public ::testing::Test
{
protected:
    CoStartProgram Starter()
    {
        // The lambda holds this, so it may be used only while the fixture lives. Its true answer
        // makes StartDvPanel report success.
        return [this](const std::string& program, const std::string& line)
        {
            started.push_back(program + line);
            return true;
        };
    }
    zeltest::ScopedRegistry m_registry;
    // Declared before m_runtimeEnv because members are built in order and that one takes this
    // path.
    zeltest::TempDir m_runtime{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.Path().string()};
    zeltest::ScopedEnv m_system{"ZEL_SYSTEM_DIR", "/opt/test-system"};
    std::vector<std::string> started;
};

TEST_F(CoInstallerTest, OnlyTheCardCodesCheckTheCard)
{
    for (DWORD code = 0; code < 40; ++code)
    {
        // Code 2 leaves the AutoInstall key behind, so without a fresh registry code 3 would seem
        // to have checked the card.
        zeltest::ScopedRegistry registry;
        started.clear();
        EXPECT_EQ(CoinstmDeviceInstall(code, Starter()), 0u);
        // The codes are spelled out instead of asking IsCardCheckCode, so a change there shows up
        // here.
        const bool check = code == 2 || code == 6 || code == 7 || code == 18 || code == 30;
        EXPECT_EQ(KeyExists("SOFTWARE\\HALVREN\\VARNE\\AutoInstall\\*QNMA020"), check) << code;
        EXPECT_EQ(started.size(), check ? 1u : 0u) << code;
    }
}

TEST_F(CoInstallerTest, TheLegacyServiceIsRepairedOnlyWhenBroken)
{
    struct Case
    {
        const char* name;
        bool service;
        const char* imagePath;
        bool repaired;
    };
    const Case cases[] = {
        {"no service key", false, nullptr, true},
        {"no image path", true, nullptr, true},
        {"image path too short", true, "x", true},
        {"intact service", true, "\\SystemRoot\\System32\\Drivers\\pcmcard.sys", false},
    };
    for (const Case& c : cases)
    {
        zeltest::ScopedRegistry registry;
        started.clear();
        if (c.service)
            Service(c.imagePath);
        CoinstmDeviceInstall(DIF_INSTALLDEVICE, Starter());
        EXPECT_EQ(KeyExists("SOFTWARE\\HALVREN\\VARNE\\AutoInstall\\*QNMA020"), c.repaired) << c.name;
        EXPECT_EQ(started,
                  c.repaired ? std::vector<std::string>{"/opt/test-system/Ifsetprog -s"} : std::vector<std::string>{})
            << c.name;
        // A broken service key is removed; an intact one stays.
        EXPECT_EQ(KeyExists("System\\CurrentControlSet\\Services\\pcmcard"), !c.repaired) << c.name;
    }
}

TEST_F(CoInstallerTest, ARunningDriverSetupKeepsThePanelFromStarting)
{
    const int fd = ::open(CoinstSetupLockPath().c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The lock belongs to the open file, which fork shares with the child. The parent must only
    // close its descriptor: an unlock would free the lock for both.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock is another process's: a forked holder keeps it while the check runs.
    const pid_t holder = ::fork();
    if (holder == 0)
    {
        ::sleep(5);
        ::_exit(0);
    }
    ::close(fd); // the child's descriptor keeps the lock
    EXPECT_TRUE(IsDriverSetupRunning());
    CoinstmDeviceInstall(DIF_FOUNDDEVICE, Starter());
    // The lock holds back only the panel; the key is created before the lock is looked at.
    EXPECT_TRUE(KeyExists("SOFTWARE\\HALVREN\\VARNE\\AutoInstall\\*QNMA020"));
    EXPECT_TRUE(started.empty());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The lock file still exists here, so this shows that the lock and not the file counts. The
    // waitpid before it makes sure the holder is gone.
    EXPECT_FALSE(IsDriverSetupRunning());
}

// Every code is traced, an unknown one as such; the checks trace what they find and do.
TEST_F(CoInstallerTest, EachCodeAndEachStepOfTheChecksIsTraced)
{
    zeltest::TempDir traceFolder;
    zeltest::ScopedEnv traceDir("ZEL_TRACE_DIR", traceFolder.Path().string());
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
    CoinstmDeviceInstall(37, Starter());
    Service(""); // a service key whose image path is too short
    CoinstmDeviceInstall(DIF_FOUNDDEVICE, Starter());
    // The repair just before deleted the key, so this creates it again; the path takes 12 bytes
    // with its zero and counts as intact.
    Service("pcmcard.sys");
    CoinstmDeviceInstall(DIF_FOUNDDEVICE, Starter());
    // With no pcicardk key the open fails, which gives the expected ERROR 0x line.
    CoinstpDeviceInstall(DIF_INSTALLDEVICE); // no card driver key
    trc_close();
    // The hook captures lock and lines by reference, so it must be replaced before they go out of
    // scope.
    ZelSetDebugOutputHook(previous);
    for (const char* expected :
         {"InstallFunction = 0x25", "Unknown function code 0x25", "InstallFunction = 0x7", "Sericekey exists",
          "Imagepath nicht vorhanden oder ungültiges File", "Achtung: Lösche CPN1 Servicekey", "<< return =0x0",
          "szPanel=/opt/test-system/Ifsetprog", "<< return TRUE", "InstallFunction = 0x2", "ERROR 0x"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
    // Code 7 is a known code and must not get the second trace line.
    EXPECT_EQ(lines.find("Unknown function code 0x7"), std::string::npos);
}

TEST_F(CoInstallerTest, TheProgrammingDeviceIsRecognisedByItsCardDriver)
{
    EXPECT_FALSE(IsDvWithInternalPrommer());
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\pcicardk", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    // The 4 bytes are YES and its zero; IsDvWithInternalPrommer looks only at whether the value
    // can be read.
    RegSetValueExA(key, "IsDv", 0, REG_SZ, reinterpret_cast<const BYTE*>("YES"), 4);
    RegCloseKey(key);
    EXPECT_TRUE(IsDvWithInternalPrommer());
    EXPECT_EQ(CoinstpDeviceInstall(5), 0u); // DIF_REMOVE: no check
}

TEST_F(CoInstallerTest, TheLibrariesAnswerEveryCodeWithNoError)
{
    struct Library
    {
        const char* path;
        const char* entry;
    };
    for (const Library& library :
         {Library{ZEL_COINSTP, "CPN2CoInstallEntryPoint"}, Library{ZEL_COINSTM, "CPN1CoInstallEntryPoint"}})
    {
        // Loading runs LibraryAttach and with it DllMain(1). RTLD_NOW makes an unresolved symbol
        // fail here and not at a later call.
        void* handle = ::dlopen(library.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        using Entry = DWORD (*)(DWORD, void*, void*, void*);
        auto* entry = reinterpret_cast<Entry>(::dlsym(handle, library.entry));
        ASSERT_NE(entry, nullptr) << library.entry;
        // Codes 5 and 99 lead to no card check, so the real starter in coinstm launches nothing.
        // Both entries ignore the null arguments.
        EXPECT_EQ(entry(5, nullptr, nullptr, nullptr), 0u);  // DIF_REMOVE
        EXPECT_EQ(entry(99, nullptr, nullptr, nullptr), 0u); // unknown
        ::dlclose(handle);
    }
}

} // namespace
