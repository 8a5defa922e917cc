// The USB memory card programmer's device entries: whether the system holds only unusable
// instances of it, and the reinstallation through the setup library when it reports a device
// that is not configured or whose installation failed.
#pragma once

#include <registry/Registry.h>

#include <string>

// The sysfs root that USB devices are read from ($ZEL_SYSFS_ROOT, else /sys).
std::string CardprogSysfsRoot();

// Read-only readers below HKEY_LOCAL_MACHINE; a null key or value name gives 87. All but
// RegOpenLocal hold the library's registry lock. The platform's device entries below
// "System\CurrentControlSet\Enum\USB" come from the kernel's USB device tree:
//   Enum\USB\VID_vvvv&PID_pppp   one key per kind of device attached
//   ...\<port>                   one instance per device ("1-2"), with the value Class ("USB"
//                                when a driver serves one of its interfaces, else none)
//   ...\<port>\Control           DisableCount (1 when the device is switched off, else 0) and
//                                ActiveService (the serving driver's name; none when nothing
//                                serves it or it is switched off)
// Every other key is the registry store's.
long RegOpenLocal(const char* key, HKEY* handle, REGSAM access);
// The text of a value (empty for a value of length 0).
long RegReadString(const char* key, const char* name, std::string* text);
// The raw value: its first byte is 0 before the read and again when it is empty.
long RegReadTyped(const char* key, const char* name, DWORD* type, BYTE* data, DWORD* size);
long RegReadDword(const char* key, const char* name, DWORD* value);
// The name of the sub-key at the index; 259 after the last.
long RegEnumSubkey(const char* key, DWORD index, std::string* name);

// 0 when the system lists only unusable instances of the device ("VID_7A3C&PID_0002", found
// as contained text in the device keys of the enumerator "USB"): each instance that is
// disabled, or lacks a class (or has "Unknown") or an active service, is unusable; else 1.
int DvMCP_IsDeviceValidRegistered(const char* enumerator, const char* devicePart);
// Whether the USB programmer is attached with its driver bound (the started device).
bool UsbProgrammerAttached();
// Asks the setup library for the device's state and reinstalls its driver on problem 1 or 28;
// always 0.
int ReinstallDevice(const char* service, const char* informationFile, const char* hardwareId);
// 1 when the programmer is not set up (no default logical devices), else 0.
int SearchInvalidInstalledDevices();
