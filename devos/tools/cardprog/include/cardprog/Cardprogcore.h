// The memory card programmer core's registry writes below HKEY_LOCAL_MACHINE, on this system's
// registry store: the applet's function library and the tray watchdog hand their machine-wide
// writes to them on the newer platform. Each returns 0 or an error code.
#pragma once

#include <win/WinTypes.h>

extern "C"
{
    // Stores a text value (REG_SZ with its zero) in an existing key; 5 or 8012 when the key does
    // not open for writing.
    LONG Reg_SetValue(const char* key, const char* name, const char* text);
    LONG Reg_SetValueTyped(const char* key, const char* name, DWORD type, const BYTE* data, DWORD size);
    // Creates the key and the keys on its path; *disposition tells 1 for a new key, 2 for an
    // existing one.
    LONG Reg_CreateKey(const char* key, DWORD* disposition);
    // Deletes the key with everything below it.
    LONG Reg_DeleteKey(const char* key);
    LONG Reg_DeleteValue(const char* key, const char* name);
    // Copies the key with its values (types kept) and sub-keys onto the target. An existing target
    // is refused with 8010 unless *overrideExisting is non-zero; then the values arrive on it and
    // its sub-keys are copied onto in the same way.
    LONG Reg_CopyKey(const char* source, const char* target, const int* overrideExisting);
}
