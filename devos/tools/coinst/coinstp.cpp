// coinstp: the co-installer of the programming device's PCI card.
#include <coinst/CoInstaller.h>

extern "C" __attribute__((visibility("default"))) DWORD CPN2CoInstallEntryPoint(DWORD installFunction, void*, void*,
                                                                                void*)
{
    return CoinstpDeviceInstall(installFunction);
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
