// CCommSettings: the communication settings under the maker's common key, each a DWORD
// with a default, a minimum and a maximum, and their copy into an access point record.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

inline constexpr const char* kCommonKey = "Software\\Halvren\\Brunnel\\Common";
inline constexpr const char* kCommunicationsKey = "Software\\Halvren\\Brunnel\\Common\\Communications";
inline constexpr const char* kDebugCommKey = "SOFTWARE\\Halvren\\Brunnel\\Common\\Debug\\Comm";
inline constexpr const char* kIPAddressListKey = "Software\\Halvren\\Brunnel\\Common\\General\\IPAddressList";

// The password mask shared with the controller: the default when the setting is missing.
inline constexpr DWORD kDefaultPasswordMask = 0x5AC3;

class CCommSettings
{
public:
    // A setting: its value in the registry, or the default; clamped when minimum and
    // maximum differ.
    static DWORD Read(const char* path, const char* name, DWORD defaultValue, DWORD minimum = 0, DWORD maximum = 0);
    static void Write(const char* path, const char* name, DWORD value, DWORD minimum = 0, DWORD maximum = 0);

    static void ReadTimeouts(sCOMMZel_TIMEOUTS* timeouts);
    static void ReadRetries(sCOMMZel_RETRIES* retries);
    static void ReadBrightData(sCOMMZel_BRIGHT_DATA* data);
    // Stores the record's values that reach their setting's default (a client may raise a
    // time-out, never lower it below the default).
    static void StoreTimeouts(const sCOMMZel_TIMEOUTS& timeouts);
    static void StoreRetries(const sCOMMZel_RETRIES& retries);

    static DWORD Dump() { return Read(kDebugCommKey, "Dump", 0); }
    static DWORD SoftEntryMode() { return Read(kDebugCommKey, "SoftEntryMode", 1); }
    static DWORD BrightBaud() { return Read(kDebugCommKey, "BrightBaud", 0); }
    static DWORD BrightSwap() { return Read(kDebugCommKey, "BrightSwap", 1); }
    // Read and reset to 0 (one-shot).
    static DWORD TakeTryUSBFirst();
    // "MaxPDUSize" and "DoNotUseBrightModems": read directly, 0 when missing.
    static bool MaxPDUSize(DWORD* value);
    static DWORD DoNotUseBrightModems();
    // The 16-bit mask of the password scramble ("PasswordMask" under Communications).
    static WORD PasswordMask();

    // The setting names and defaults of the record's time-outs and retries, in record order.
    static const char* TimeoutName(int index);
    static DWORD TimeoutDefault(int index);
    static const char* RetryName(int index);
    static DWORD RetryDefault(int index);
};
