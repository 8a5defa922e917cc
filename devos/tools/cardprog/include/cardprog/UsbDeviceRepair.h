// The USB memory card programmer's device entries: whether the system holds only unusable
// instances of it, and the reinstallation through the setup library when it reports a device
// that is not configured or whose installation failed.
#pragma once

#include <string>

// The sysfs root that USB devices are read from ($ZEL_SYSFS_ROOT, else /sys).
std::string CardprogSysfsRoot();

// 0 when every instance of the device ("VID_7A3C&PID_0002") on the bus ("USB") is unusable:
// switched off (not authorised) or without a driver bound to any of its interfaces; else 1.
int DvMCP_IsDeviceValidRegistered(const char* enumerator, const char* devicePart);
// Whether the USB programmer is attached with its driver bound (the started device).
bool UsbProgrammerAttached();
// Asks the setup library for the device's state and reinstalls its driver on problem 1 or 28;
// always 0.
int ReinstallDevice(const char* service, const char* informationFile, const char* hardwareId);
// 1 when the programmer is not set up (no default logical devices), else 0.
int SearchInvalidInstalledDevices();
