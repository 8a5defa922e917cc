// The appearance tables' registry access.
#include "PdSettingsStore.h"

#include <registry/Registry.h>

#include <vector>

namespace PdSettingsStore
{

// A missing key, a missing value and a value of another type or size all give defaultValue, so
// callers cannot tell these cases apart. A stored 0xFFFFFFFF comes back as -1.
int ReadInt(LPCSTR key, LPCSTR name, int defaultValue)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(h);
    // The type test matters even when the size fits: the string "abc" with its terminator also
    // fills four bytes and would otherwise be read as a number.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return defaultValue;
    return static_cast<int>(value);
}

// A value equal to the default may never be stored, so reads must pass the same default as writes
// or they can answer something else.
void WriteInt(LPCSTR key, LPCSTR name, int value, int defaultValue)
{
    // Every write rewrites the whole hive file: a value that already reads back the same
    // (stored, or missing and so read with the same default) is left alone.
    if (ReadInt(key, name, defaultValue) == value)
        return;
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return;
    DWORD v = static_cast<DWORD>(value);
    RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    RegCloseKey(h);
}

CString ReadString(LPCSTR key, LPCSTR name, LPCSTR defaultText)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return CString(defaultText);
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(h, name, nullptr, &type, nullptr, &size);
    // Registry strings can be stored without a terminator: the three bytes "abc" get a four-byte
    // buffer whose last zero ends the text.
    std::vector<BYTE> buffer(size + 1, 0);
    if (rc == ERROR_SUCCESS && type == REG_SZ)
        rc = RegQueryValueExA(h, name, nullptr, &type, buffer.data(), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return CString(defaultText);
    return CString(reinterpret_cast<const char*>(buffer.data()));
}

void WriteString(LPCSTR key, LPCSTR name, const CString& text, LPCSTR defaultText)
{
    if (ReadString(key, name, defaultText) == text)
        return;
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return;
    // The size counts the terminator, so an empty text is stored as one byte.
    RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                   static_cast<DWORD>(text.GetLength() + 1));
    RegCloseKey(h);
}

} // namespace PdSettingsStore
