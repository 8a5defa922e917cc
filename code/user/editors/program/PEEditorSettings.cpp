// PEEditorSettings: integer values in the current user's hive.
#include <ProgramEditor/PEEditorSettings.h>

#include <registry/Registry.h>

// Reads and writes single integers as REG_DWORD values under HKEY_CURRENT_USER, opening and
// closing the key at each call. A read falls back to the caller's default if the key or value is
// missing or has another type or size; a failed write is silent.
int PEEditorSettings::ReadInt(LPCSTR key, LPCSTR name, int defaultValue)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG status = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return defaultValue;
    return static_cast<int>(value);
}

void PEEditorSettings::WriteInt(LPCSTR key, LPCSTR name, int value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The cast keeps the bits, so -1 is stored as 0xFFFFFFFF and ReadInt returns -1 again.
    const DWORD stored = static_cast<DWORD>(value);
    RegSetValueExA(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
    RegCloseKey(handle);
}
