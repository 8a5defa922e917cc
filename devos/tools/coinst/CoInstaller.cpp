// The co-installers' checks and repairs over the registry store.
#include <coinst/CoInstaller.h>

#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Answers the device installer's codes for two cards by looking at their service keys in the
// registry. Both entries trace the code, run their own check for the five card codes and return 0
// whatever the check found. The pcicardk path only looks and traces. The pcmcard path repairs: a
// service without a usable image path loses its key, an AutoInstall key is created, and a panel
// program is started unless the setup lock is held. DllMain opens the trace client on load and
// closes it on unload.
constexpr const char* kPcicardKey = "System\\CurrentControlSet\\Services\\pcicardk";
constexpr const char* kPcmcardKey = "System\\CurrentControlSet\\Services\\pcmcard";

// Tells whether the value can be read and how many bytes it holds; the content is dropped. A value
// over 260 bytes does not fit and counts as not read. If the key does not open, size is left
// untouched.
bool ReadValue(const char* keyPath, const char* name, DWORD* size)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[260];
    *size = sizeof(data);
    const bool read = RegQueryValueExA(key, name, nullptr, nullptr, data, size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

bool KeyExists(const char* keyPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
} // namespace

bool IsCardCheckCode(DWORD installFunction)
{
    return installFunction == DIF_INSTALLDEVICE || installFunction == DIF_FIRSTTIMESETUP ||
           installFunction == DIF_FOUNDDEVICE || installFunction == DIF_PROPERTYCHANGE ||
           installFunction == DIF_NEWDEVICEWIZARD_FINISHINSTALL;
}

std::string CoinstSystemFolder()
{
    if (const char* dir = std::getenv("ZEL_SYSTEM_DIR"); dir != nullptr && *dir == '/')
        return dir;
    return "/opt/zelkor/system";
}

// A setup is noticed only if it locks this very path, so the name and the choice of folder must
// match on both sides. An empty or relative XDG_RUNTIME_DIR is ignored.
std::string CoinstSetupLockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime != nullptr && *runtime == '/' ? runtime : "/run/zelkor") + "/_Qn_QnSDD_DRV_SETUP_MUTEX_";
}

// The presence of IsDv decides, not its content: a value of NO would give TRUE as well.
BOOL IsDvWithInternalPrommer()
{
    DWORD size = 0;
    bool read = false;
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPcicardKey, 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS)
        QN_TRACE(TRC_FW, "MCP", "IsDvWithInternalPrommer: ", "ERROR 0x%x", static_cast<unsigned>(opened));
    else
    {
        BYTE data[260];
        size = sizeof(data);
        read = RegQueryValueExA(key, "IsDv", nullptr, nullptr, data, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (read)
            QN_TRACE(TRC_FM, "MCP", "IsDvWithInternalPrommer: ", "Sericekey exists");
    }
    QN_TRACE(TRC_FE, "MCP", "IsDvWithInternalPrommer: ", "<< return %d", read ? 1 : 0);
    return read ? TRUE : FALSE;
}

void InstallInternalPrommer()
{
    // The step is reached, but installing the built-in programmer takes no action here.
    QN_TRACE(TRC_FA, "MCP", "InstallInternalPrommer: ", ">>");
    QN_TRACE(TRC_FE, "MCP", "InstallInternalPrommer: ", "<<");
}

void CheckInternalPrommer()
{
    if (IsDvWithInternalPrommer())
        InstallInternalPrommer();
}

// This question has a side effect: a service key that exists but has no usable ImagePath is
// deleted with its subkeys before FALSE is returned. A missing key gives FALSE with no trace.
BOOL IsCpN1DriverInstalled()
{
    if (!KeyExists(kPcmcardKey))
        return FALSE;
    QN_TRACE(TRC_FM, "MCP", "IsCpN1DriverInstalled: ", "Sericekey exists");
    DWORD size = 0;
    // The size includes a stored terminating zero: "x" kept with its zero has 2 bytes and fails,
    // "ab" has 3 and passes.
    if (ReadValue(kPcmcardKey, "ImagePath", &size) && size >= 3)
    {
        QN_TRACE(TRC_FE, "MCP", "IsCpN1DriverInstalled: ", "<< return TRUE");
        return TRUE;
    }
    QN_TRACE(TRC_FW, "MCP", "IsCpN1DriverInstalled: ", "Imagepath nicht vorhanden oder ungültiges File");
    QN_TRACE(TRC_FW, "MCP", "IsCpN1DriverInstalled: ", "Achtung: Lösche CPN1 Servicekey");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kPcmcardKey);
    return FALSE;
}

// Creates two nested keys and writes no values. Creating a key that exists just opens it, so a
// repeated run succeeds too.
LONG InstallN1LegacyDrv()
{
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\AutoInstall", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, 0x2001F, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
    {
        QN_TRACE(TRC_FE, "MCP", "InstallN1LegacyDrv: ", "<< return =0x%x", static_cast<unsigned>(result));
        return result;
    }
    HKEY sub = nullptr;
    result = RegCreateKeyExA(key, "*QNMA020", 0, nullptr, REG_OPTION_NON_VOLATILE, 0x2001F, nullptr, &sub, nullptr);
    if (sub != nullptr)
        RegCloseKey(sub);
    RegCloseKey(key);
    QN_TRACE(TRC_FE, "MCP", "InstallN1LegacyDrv: ", "<< return =0x%x", static_cast<unsigned>(result));
    return result;
}

bool IsDriverSetupRunning()
{
    // The lock may lie in a shared folder: opened without waiting and without following a link,
    // and only a regular file is a lock.
    const int fd = ::open(CoinstSetupLockPath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return false;
    }
    // A shared lock fails with EWOULDBLOCK while an exclusive one is held elsewhere; other errors
    // do not count as a running setup. If the lock is gained, the close below gives it up at once.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

BOOL StartDvPanel(const CoStartProgram& start)
{
    if (IsDriverSetupRunning())
    {
        QN_TRACE(TRC_FE, "MCP", "StartDvPanel: ", "<< return FALSE - QnSDD Treiber Setup läuft");
        return FALSE;
    }
    const std::string panel = CoinstSystemFolder() + "/Ifsetprog";
    QN_TRACE(TRC_FM, "MCP", "StartDvPanel: ", "szPanel=%s", panel.c_str());
    // Cleared so that the trace below cannot show an error left by earlier calls; a starter that
    // sets no errno is traced as 0.
    errno = 0;
    if (start(panel, " -s"))
        return TRUE;
    QN_TRACE(TRC_FW, "MCP", "StartDvPanel: ", "lRet==%d", errno);
    return FALSE;
}

void CheckAndRepair(const CoStartProgram& start)
{
    // The check comes first because it also removes a broken key. Neither result below is used, so
    // the panel is tried even when the AutoInstall key could not be created.
    if (IsCpN1DriverInstalled())
        return;
    InstallN1LegacyDrv();
    StartDvPanel(start);
}

namespace
{
// Every code is traced first; the codes that name no installation function are traced as such.
void TraceInstallFunction(DWORD installFunction)
{
    QN_TRACE(TRC_FM, "MCP", "CoDeviceInstall: ", "InstallFunction = 0x%x", static_cast<unsigned>(installFunction));
    if (installFunction == 0 || installFunction == 22 || installFunction == 31 || installFunction == 37 ||
        installFunction > 39)
        QN_TRACE(TRC_FM, "MCP", "CoDeviceInstall: ", "Unknown function code 0x%x",
                 static_cast<unsigned>(installFunction));
}
} // namespace

DWORD CoinstpDeviceInstall(DWORD installFunction)
{
    TraceInstallFunction(installFunction);
    if (IsCardCheckCode(installFunction))
        CheckInternalPrommer();
    return 0;
}

DWORD CoinstmDeviceInstall(DWORD installFunction, const CoStartProgram& start)
{
    TraceInstallFunction(installFunction);
    if (IsCardCheckCode(installFunction))
        CheckAndRepair(start);
    return 0;
}

BOOL DllMain(DWORD reason)
{
    if (reason == 1)
    {
        char identification[16];
        // %03x sets only a least width, so the masks keep the parts at 3 and 4 digits: process
        // 0x12345 and thread 0x12346 give "345,2346", which fits the 16 bytes with its zero.
        std::snprintf(identification, sizeof(identification), "%03x,%04x", static_cast<unsigned>(::getpid()) & 0xFFFu,
                      static_cast<unsigned>(::gettid()) & 0xFFFFu);
        trc_set_trace_id(identification);
        trc_init(nullptr);
        QN_TRACE(TRC_FA, "MCP", "DllMain: ", ">>reason=0x%x", reason);
        return TRUE;
    }
    QN_TRACE(TRC_FE, "MCP", "DllMain: ", "<<reason=0x%x", reason);
    trc_close();
    return TRUE;
}
