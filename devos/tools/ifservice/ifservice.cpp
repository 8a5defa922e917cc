// ifservice: serves one installer connection over its socket and ends.
#include <ifservice/CSrvPipe.h>

#include <trace/TraceClient.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{
// The interface-setting library, bound by absolute path from the system folder.
bool BindIfsettool(IfsettoolApi* api)
{
    const std::string path = IfserviceSystemFolder() + "/Ifsettool.so";
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    using InstallFn = LONG (*)(const char*);
    using UpdateFn = LONG (*)();
    auto* install = reinterpret_cast<InstallFn>(::dlsym(library, "NT_ServiceInstall"));
    auto* update = reinterpret_cast<UpdateFn>(::dlsym(library, "NT_ServicesUpdateLinks"));
    if (install == nullptr || update == nullptr)
        return false;
    api->NT_ServiceInstall = install;
    api->NT_ServicesUpdateLinks = update;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    trc_set_trace_id("IFSERVIC");
    trc_init_module(nullptr, "qnepa_level");
    int readyFd = -1;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--ready-fd") == 0)
            readyFd = std::atoi(argv[++i]);
    }
    IfsettoolApi api;
    if (!BindIfsettool(&api))
    {
        std::fprintf(stderr, "ifservice: the interface-setting library %s/Ifsettool.so cannot be loaded\n",
                     IfserviceSystemFolder().c_str());
        return 1;
    }
    // The pipe's security: the socket is this user's own, and only this user's and the
    // system account's requests are carried out.
    const PipeSecurity security;
    CSrvPipe server(IfserviceDefaultPipeName(), api, &security);
    server.SetReadyFd(readyFd);
    const int created = server.CreateSRV();
    if (created != 0)
        return created;
    server.ReciveData();
    server.Close();
    trc_close();
    return 0;
}
