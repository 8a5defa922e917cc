// SigServerLoader: the real signature server for tests, loaded from the server library beside
// the test program and filled from the shipped zelkor.sig; installed as g_pISigServer.
#pragma once

#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/code/PdProgramHost.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zeltest
{
// Installs the server for the lifetime of the object; the library stays loaded.
class ScopedSigServer final
{
public:
    ScopedSigServer()
    {
        char exe[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        const std::filesystem::path dir =
            std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
        void* library = dlopen((dir / "libSignserver.so").c_str(), RTLD_NOW);
        if (library == nullptr)
            return;
        using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
        CComPtr<IClassFactory> factory;
        if (get == nullptr || FAILED(get(CLSID_SigZelServer, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
            return;
        CComPtr<ISigZelServer> server;
        if (FAILED(factory->CreateInstance(nullptr, IID_ISigZelServer, reinterpret_cast<void**>(&server))) ||
            FAILED(server->CreateInstructionSignatures(nullptr)))
            return;
        g_pISigServer = server;
        m_bLoaded = true;
    }
    ~ScopedSigServer() { g_pISigServer = nullptr; }
    ScopedSigServer(const ScopedSigServer&) = delete;
    ScopedSigServer& operator=(const ScopedSigServer&) = delete;

    bool Loaded() const { return m_bLoaded; }

private:
    bool m_bLoaded = false;
};
} // namespace zeltest
