// The registry view of the driver harness: absolute kernel paths (\REGISTRY\Machine\...)
// read and written through the registry store's machine hive. Logical devices of the
// device operating system live under \REGISTRY\Machine\SOFTWARE\HALVREN\VARNE\LogDevices.
#pragma once

#include <kernel/KeTypes.h>

#include <string>
#include <vector>

inline constexpr char kLogDevicesPath[] = "\\REGISTRY\\Machine\\SOFTWARE\\HALVREN\\VARNE\\LogDevices";

// STATUS_OBJECT_NAME_NOT_FOUND when the key or value is missing or of another type.
NTSTATUS KhRegQueryDword(const std::string& path, const std::string& value, ULONG* data);
NTSTATUS KhRegQueryString(const std::string& path, const std::string& value, std::u16string* data);
// A key held open for a run of reads, so that each read does not look its path up again
// (null when it is missing or lies outside the machine hive); closed by KhRegCloseKey.
HKEY KhRegOpenKey(const std::string& path);
NTSTATUS KhRegQueryKeyString(HKEY key, const std::string& value, std::u16string* data);
void KhRegCloseKey(HKEY key);
NTSTATUS KhRegSetDword(const std::string& path, const std::string& value, ULONG data);
NTSTATUS KhRegSetString(const std::string& path, const std::string& value, const std::u16string& data);
std::vector<std::string> KhRegEnumKeys(const std::string& path);
bool KhRegKeyExists(const std::string& path);
NTSTATUS KhRegDeleteTree(const std::string& path);
