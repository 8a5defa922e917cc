// The device co-installers of the two bus cards: the decisions they take while a card is
// installed (the installer's entry convention has no meaning here; its codes do).
#pragma once

#include <win/WinTypes.h>

#include <functional>
#include <string>

// The device installer's function codes that lead to the card check.
inline constexpr DWORD DIF_INSTALLDEVICE = 2;
inline constexpr DWORD DIF_FIRSTTIMESETUP = 6;
inline constexpr DWORD DIF_FOUNDDEVICE = 7;
inline constexpr DWORD DIF_PROPERTYCHANGE = 18;
inline constexpr DWORD DIF_NEWDEVICEWIZARD_FINISHINSTALL = 30;

bool IsCardCheckCode(DWORD installFunction);

// Starts a program detached; false when it cannot be started.
using CoStartProgram = std::function<bool(const std::string& program, const std::string& commandLine)>;

// coinstp: the PCI card of a programming device.
BOOL IsDvWithInternalPrommer();
void InstallInternalPrommer();
void CheckInternalPrommer();

// coinstm: the card whose legacy driver service must be intact.
BOOL IsCpN1DriverInstalled();
LONG InstallN1LegacyDrv();
// True while a driver setup of the family runs (its lock is held).
bool IsDriverSetupRunning();
BOOL StartDvPanel(const CoStartProgram& start);
void CheckAndRepair(const CoStartProgram& start);

// The entries: the card check for its codes, a trace for the others; always NO_ERROR.
DWORD CoinstpDeviceInstall(DWORD installFunction);
DWORD CoinstmDeviceInstall(DWORD installFunction, const CoStartProgram& start);
// The library's load (reason 1) and unload (0): the trace client with the caller's
// identification "%03x,%04x" (process and thread); always TRUE.
BOOL DllMain(DWORD reason);
// The folder of the system's programs and the run-time folder of the setup lock.
std::string CoinstSystemFolder();
std::string CoinstSetupLockPath();
