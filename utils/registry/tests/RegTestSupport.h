// Helpers of the Regcommon tests: direct registry reads and writes, beside the classes.
#pragma once

#include <string>

#include <registry/Registry.h>

namespace regtest
{

// Creates the key with its missing parents, or opens it if it exists, and closes its handle again
// on each path. The tests use these helpers so that a result is checked without the classes under
// test.
inline bool WriteString(HKEY root, const char* path, const char* name, const std::string& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size includes the terminating zero, as REG_SZ data should: "abc" is stored as 4 bytes.
    LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

inline bool WriteInt(HKEY root, const char* path, const char* name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The bytes are laid out lowest first whatever the host order is: 1033 is 0x0409 and becomes
    // 09 04 00 00.
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
    LONG result = RegSetValueExA(key, name, 0, REG_DWORD, bytes, 4);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

inline bool WriteBinary(HKEY root, const char* path, const char* name, const std::string& bytes)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The raw bytes of a value; `found` tells whether it is there.
inline std::string ReadRaw(HKEY root, const char* path, const char* name, bool* found = nullptr, DWORD* type = nullptr)
{
    if (found != nullptr)
        *found = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    DWORD size = 0;
    std::string bytes;
    // The first query has no buffer and only asks for the size; the second fetches the bytes. An
    // empty value and a missing one both give an empty string, so only found tells them apart.
    if (RegQueryValueExA(key, name, nullptr, type, nullptr, &size) == ERROR_SUCCESS)
    {
        bytes.resize(size);
        if (RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size) == ERROR_SUCCESS &&
            found != nullptr)
            *found = true;
    }
    RegCloseKey(key);
    return bytes;
}

inline std::string ReadString(HKEY root, const char* path, const char* name, bool* found = nullptr)
{
    std::string bytes = ReadRaw(root, path, name, found);
    // Cuts at the first zero byte, which drops the stored terminator: the five bytes of "dflt"
    // become four characters.
    return std::string(bytes.c_str());
}

inline DWORD ReadInt(HKEY root, const char* path, const char* name, bool* found = nullptr)
{
    std::string bytes = ReadRaw(root, path, name, found);
    DWORD value = 0;
    // The cast to BYTE keeps a byte such as 0xFF from being sign-extended into the higher bits. A
    // missing value gives 0, so a test for a stored 0 must check found too.
    for (size_t i = 0; i < bytes.size() && i < 4; ++i)
        value |= static_cast<DWORD>(static_cast<BYTE>(bytes[i])) << (8 * i);
    return value;
}

inline bool KeyExists(HKEY root, const char* path)
{
    // Opening, unlike creating, leaves a missing key missing, so the check does not disturb what
    // it tests.
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

inline bool ValueExists(HKEY root, const char* path, const char* name)
{
    // Values of any type count, even empty ones.
    bool found = false;
    ReadRaw(root, path, name, &found);
    return found;
}

} // namespace regtest
