// coinstp: the co-installer of the programming device's PCI card.
#include <coinst/CoInstaller.h>

extern "C" __attribute__((visibility("default"))) DWORD CoDeviceInstall(DWORD installFunction, void*, void*, void*)
{
    return CoinstpDeviceInstall(installFunction);
}
