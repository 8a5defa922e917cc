// setupparse: carries out the driver installation commands of setup scripts.
#include <setupparse/SetupParser.h>

#include <trace/TraceClient.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// The setup library's driver family installation, bound by absolute path from the system
// folder; without it the command is traced as failed.
int InstallDriverFamily(int a, int b)
{
    const char* dir = std::getenv("ZEL_SYSTEM_DIR");
    const std::string path = std::string(dir != nullptr && *dir == '/' ? dir : "/opt/zelkor/system") + "/Setupcore.so";
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return -1;
    using InstallFn = int (*)(int, int);
    auto* install = reinterpret_cast<InstallFn>(::dlsym(library, "UcorInstallQnSDDWdmDriver"));
    const int result = install != nullptr ? install(a, b) : -1;
    ::dlclose(library);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    trc_set_trace_id("SETUPPAR");
    trc_init(nullptr);
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    const int result = ParseSetupCommandLine(commandLine, &InstallDriverFamily);
    QN_TRACE(TRC_FE, "SSP", "WinMain: ", "<< return=%d", result);
    trc_close();
    return result;
}
