// A setup library for the applet's tests: it reports the problem code the test set and notes
// each reinstallation as a line of the file the test names (the library is unloaded between
// calls, so it keeps nothing itself).
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int UcorGetDeviceState(const char*, unsigned* status, unsigned* problem)
{
    const char* code = std::getenv("ZEL_TEST_DEVICE_PROBLEM");
    *status = 0;
    *problem = code != nullptr ? static_cast<unsigned>(std::atoi(code)) : 0;
    return 0;
}

extern "C" int UcorReinstallWdmDriver(const char* service, const char* information, const char* hardwareId,
                                      unsigned flags)
{
    if (std::strcmp(service, "usbprogk") == 0 && std::strcmp(information, "usbprogk.INF") == 0 &&
        std::strcmp(hardwareId, "USB\\VID_7A3C&PID_0002") == 0 && flags == 0)
    {
        if (FILE* log = std::fopen(std::getenv("ZEL_TEST_REINSTALL_LOG"), "a"))
        {
            std::fputs("reinstalled\n", log);
            std::fclose(log);
        }
    }
    return 0;
}

// Notes the installation with its arguments and answers the result the test set.
extern "C" int UcorInstallWdmDriver(const char* service, const char* information, const char* hardwareId,
                                    unsigned flags)
{
    if (FILE* log = std::fopen(std::getenv("ZEL_TEST_REINSTALL_LOG"), "a"))
    {
        std::fprintf(log, "installed %s %s %s %u\n", service, information, hardwareId, flags);
        std::fclose(log);
    }
    const char* result = std::getenv("ZEL_TEST_INSTALL_RESULT");
    return result != nullptr ? std::atoi(result) : 0;
}
