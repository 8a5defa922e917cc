// coinstm: the co-installer of the card with the legacy driver service.
#include <coinst/CoInstaller.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// Starts the program without waiting for it.
bool StartDetached(const std::string& program, const std::string& commandLine)
{
    const std::string argument = commandLine.substr(commandLine.find_first_not_of(' '));
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}
} // namespace

extern "C" __attribute__((visibility("default"))) DWORD CPN1CoInstallEntryPoint(DWORD installFunction, void*, void*,
                                                                                void*)
{
    return CoinstmDeviceInstall(installFunction, &StartDetached);
}

// The library's load and unload.
__attribute__((constructor)) static void LibraryAttach()
{
    DllMain(1);
}
__attribute__((destructor)) static void LibraryDetach()
{
    DllMain(0);
}
