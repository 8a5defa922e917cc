// The registry store: hives of typed values under named keys, kept in files,
// reached through the registry functions that the system's code calls.
//
// Hives and files. HKEY_CURRENT_USER is `user.reg`, HKEY_CLASSES_ROOT
// `classes.reg` and HKEY_LOCAL_MACHINE `machine.reg`, all three in
// $XDG_CONFIG_HOME/zelkor (default ~/.config/zelkor), the user's own files.
// The machine hive lies over the machine's file /var/lib/zelkor/machine.reg
// (ZEL_SYSTEM_REGISTRY_DIR names another folder for it), which the programs
// read when it is there and never write, so that it may be read-only: a read
// sees the machine's keys and values with the user's over them, and the
// user's file keeps only what differs. A key or value of the machine's file
// can be overridden but not deleted (ERROR_ACCESS_DENIED). The environment
// variable ZEL_REGISTRY_DIR, when set, moves the three files into that folder
// and leaves the machine's file out unless ZEL_SYSTEM_REGISTRY_DIR is set too
// (both read on every call that starts from a hive handle; an open key stays
// with the files it was opened in). A hive file that the user cannot write can
// still be read: opening a key with write rights then fails with
// ERROR_ACCESS_DENIED, and so does every write.
//
// Writing. Every change re-reads the hive file and writes it whole to a
// temporary file in the same folder (`<hive>.tmp-<pid>-<n>`), which is then
// renamed over the hive file, all under an exclusive flock on `<hive>.lock`.
// So writers in several processes keep each other's changes, readers see the
// old or the new file and never a half-written one, and a crash before the
// rename leaves the old file (the stray temporary file is removed by the next
// writer). A change that leaves the file's content as it was does not write it.
// Reads use a cache that is re-read when the file's inode, size or
// modification time changes. All functions are thread-safe.
//
// File format (text, one record per line, '\n'-terminated):
//   ZELKOR-REGISTRY 1                      first line
//   key "<path>"                           a key; "" is the hive's root key
//   value "<name>" <type> "<bytes>"        a value of the key above (string types)
//   value "<name>" <type> hex:<hex bytes>  a value of any other type
//   end                                    last line; a file without it is damaged
// Keys come parents first, each followed by its values, in creation order.
// Inside quotes every byte outside 0x20..0x7E and the bytes '"', '%' and '\'
// are written %XX (two upper-case hex digits); a path joins its key names with
// a plain '\'. <type> is none, sz, expand_sz, binary, dword, multi_sz, qword or
// the type's decimal number. Value data is stored exactly as set (a string's
// terminating zero is part of it). Blank lines and lines starting with '#' are
// ignored. A damaged file is never overwritten. The first read that meets it (in
// any process) takes the hive's lock and renames it to `<hive>.damaged-<UTC time>`
// (`classes.reg.damaged-20270102-023512`; "-2", "-3", ... after it when that name is
// taken, so an earlier kept file stays), and the hive goes on empty, as before its
// first start; ZelRegistryTakeDamagedHives tells which files were kept so. Where the
// file cannot be renamed (a folder the user cannot write), it is left as it is and never
// written, and the hive goes on empty all the same, its changes kept in memory for this
// run only (until the file is mended or removed); the list tells the file and why it could
// not be set aside. A damaged machine's file is left out, as one the user cannot read.
// Each case is a line in the debug output too.
//
// Names. Key and value names compare without regard to ASCII letter case and
// keep the spelling they were created with. A key name is 1 to 255 bytes and
// cannot contain '\'; in paths, empty names (leading, trailing or doubled
// backslashes) are skipped. Value names are up to 16383 bytes; the empty name
// is the key's default value. Enumeration follows the order of creation.
//
// Handles. A key handle names a path, not a stored object: after its key is
// deleted, calls through it fail with ERROR_KEY_DELETED until a key of the
// same path exists again. Class names, security and volatile keys are
// accepted and ignored; the last write time of every key is that of its hive
// file.
#pragma once

#include "win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

using REGSAM = DWORD;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights. A handle may only do what it was opened for: reads need
// KEY_QUERY_VALUE, enumerating sub-keys KEY_ENUMERATE_SUB_KEYS, setting and
// deleting values KEY_SET_VALUE, creating sub-keys KEY_CREATE_SUB_KEY,
// deleting sub-keys any of KEY_SET_VALUE, KEY_CREATE_SUB_KEY or DELETE.
// MAXIMUM_ALLOWED gives KEY_ALL_ACCESS on a writable hive, else KEY_READ.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM WRITE_DAC = 0x00040000;
inline constexpr REGSAM WRITE_OWNER = 0x00080000;
inline constexpr REGSAM SYNCHRONIZE = 0x00100000;
inline constexpr REGSAM STANDARD_RIGHTS_REQUIRED = 0x000F0000;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
inline constexpr REGSAM GENERIC_ALL = 0x10000000;
inline constexpr REGSAM GENERIC_EXECUTE = 0x20000000;
inline constexpr REGSAM GENERIC_WRITE = 0x40000000;
inline constexpr REGSAM GENERIC_READ = 0x80000000;
inline constexpr REGSAM KEY_READ =
    (READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE;
inline constexpr REGSAM KEY_WRITE = (READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = (STANDARD_RIGHTS_REQUIRED | KEY_QUERY_VALUE | KEY_SET_VALUE |
                                          KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK) &
                                         ~SYNCHRONIZE;

// Options and dispositions of RegCreateKeyExA.
inline constexpr DWORD REG_OPTION_RESERVED = 0;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// All functions return ERROR_SUCCESS or a Win32 error code. The caller owns
// every key handle returned and closes it with RegCloseKey.

// Opens an existing key below hKey (subKey null or empty: hKey's own key).
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
// Opens a key, creating it and any missing keys on its path; disposition
// (may be null) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// The short forms, with MAXIMUM_ALLOWED access. A null or empty subKey gives
// a new handle to hKey's key.
LONG RegOpenKeyA(HKEY hKey, LPCSTR subKey, PHKEY result);
LONG RegCreateKeyA(HKEY hKey, LPCSTR subKey, PHKEY result);

// Reads a value (name null or empty: the default value). With data null,
// *cbData receives the size; with data too small, ERROR_MORE_DATA and *cbData
// receives the size needed. type and cbData may be null when not wanted
// (cbData only when data is null too). A missing value is ERROR_FILE_NOT_FOUND.
LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
// Writes a value of cb bytes. A REG_SZ or REG_EXPAND_SZ text without its
// terminating zero is stored with one added, so that every stored text reads
// back terminated.
LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cb);

// Enumerates sub-keys by index: *nameChars holds the buffer size in bytes
// (with the terminator) and receives the name's length (without it). A short
// buffer gives ERROR_MORE_DATA; an index past the end ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classChars, PFILETIME lastWriteTime);
LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD nameChars);
// Enumerates values by index, with the name as above and the data as in
// RegQueryValueExA.
LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD valueNameChars, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD cbData);
// Counts and longest lengths of a key's sub-keys and values: name lengths
// without the terminator, data lengths in bytes. Every output may be null.
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                      LPDWORD maxValueLen, LPDWORD securityDescriptor, PFILETIME lastWriteTime);

// Deletes a sub-key that has no sub-keys of its own (else ERROR_ACCESS_DENIED).
LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey);
// Deletes a sub-key with everything below it; with subKey null, empties
// hKey's own key of its sub-keys and values.
LONG RegDeleteTreeA(HKEY hKey, LPCSTR subKey);
LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName);
LONG RegCloseKey(HKEY hKey);
// Every change is in the file when its call returns: only checks the handle.
LONG RegFlushKey(HKEY hKey);

// The default value of a sub-key as text: RegSetValueA creates the sub-key
// when missing and stores the zero-terminated text (type must be REG_SZ; the
// size argument is ignored, as in the original); RegQueryValueA reads it,
// answering an empty text when the key has no default value.
LONG RegSetValueA(HKEY hKey, LPCSTR subKey, DWORD type, LPCSTR data, DWORD cbData);
LONG RegQueryValueA(HKEY hKey, LPCSTR subKey, LPSTR data, PLONG cbData);

// The unsuffixed names of the original.
inline LONG RegOpenKeyEx(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result)
{
    return RegOpenKeyExA(hKey, subKey, options, sam, result);
}
inline LONG RegCreateKeyEx(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM sam,
                           const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    return RegCreateKeyExA(hKey, subKey, reserved, keyClass, options, sam, security, result, disposition);
}
inline LONG RegOpenKey(HKEY hKey, LPCSTR subKey, PHKEY result)
{
    return RegOpenKeyA(hKey, subKey, result);
}
inline LONG RegCreateKey(HKEY hKey, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyA(hKey, subKey, result);
}
inline LONG RegQueryValueEx(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData)
{
    return RegQueryValueExA(hKey, valueName, reserved, type, data, cbData);
}
inline LONG RegSetValueEx(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cb)
{
    return RegSetValueExA(hKey, valueName, reserved, type, data, cb);
}
inline LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                         LPDWORD classChars, PFILETIME lastWriteTime)
{
    return RegEnumKeyExA(hKey, index, name, nameChars, reserved, keyClass, classChars, lastWriteTime);
}
inline LONG RegEnumKey(HKEY hKey, DWORD index, LPSTR name, DWORD nameChars)
{
    return RegEnumKeyA(hKey, index, name, nameChars);
}
inline LONG RegEnumValue(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD valueNameChars, LPDWORD reserved,
                         LPDWORD type, LPBYTE data, LPDWORD cbData)
{
    return RegEnumValueA(hKey, index, valueName, valueNameChars, reserved, type, data, cbData);
}
inline LONG RegQueryInfoKey(HKEY hKey, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                            LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                            LPDWORD maxValueLen, LPDWORD securityDescriptor, PFILETIME lastWriteTime)
{
    return RegQueryInfoKeyA(hKey, keyClass, classChars, reserved, subKeys, maxSubKeyLen, maxClassLen, values,
                            maxValueNameLen, maxValueLen, securityDescriptor, lastWriteTime);
}
inline LONG RegDeleteKey(HKEY hKey, LPCSTR subKey)
{
    return RegDeleteKeyA(hKey, subKey);
}
inline LONG RegDeleteTree(HKEY hKey, LPCSTR subKey)
{
    return RegDeleteTreeA(hKey, subKey);
}
inline LONG RegDeleteValue(HKEY hKey, LPCSTR valueName)
{
    return RegDeleteValueA(hKey, valueName);
}
inline LONG RegSetValue(HKEY hKey, LPCSTR subKey, DWORD type, LPCSTR data, DWORD cbData)
{
    return RegSetValueA(hKey, subKey, type, data, cbData);
}
inline LONG RegQueryValue(HKEY hKey, LPCSTR subKey, LPSTR data, PLONG cbData)
{
    return RegQueryValueA(hKey, subKey, data, cbData);
}

// A write batch of this process: between Begin and End (nested pairs count as one), the
// changes of each hive are made in memory and written at End in one save, so that many
// settings written in a row (a first start, a library's class registration) do not rewrite
// the file each. The batch holds no lock: other processes write the hive meanwhile, the
// batch's reads see what they saved, and End takes the lock, reads the file again and writes
// the batch's changes over what it holds then, so no writer's keys are lost; a batch whose
// changes leave the file as it was writes nothing. Processes see the batch's changes only
// after End: end it before starting a process that needs them. End answers the first error
// of the saves.
void ZelRegistryBeginWriteBatch();
LONG ZelRegistryEndWriteBatch();

// A hive file that a read of this process found damaged: the file, the name it is kept under
// now (empty: the machine's file, left out and not renamed, or a file that could not be
// renamed) and what is wrong with it, in plain words.
struct ZelDamagedHive
{
    std::string file;
    std::string keptAs;
    std::string reason;
};
// The damaged hive files met since the last call, in the order they were met, and those that
// another process of the user's kept aside since this one began using the hives (found beside
// the hive files by their names); each is told once.
// Without `othersToo`, only those this process met.
std::vector<ZelDamagedHive> ZelRegistryTakeDamagedHives(bool othersToo = true);

// Test hooks. ZelRegistryResetForTests forgets every cached hive, so that the
// next call reads the files again as a fresh process would (open handles stay
// valid). ZelRegistrySetBeforeRenameHookForTests installs a function called
// after a change is in its temporary file and before the rename (a test can
// end the process there); returns the previous one.
void ZelRegistryResetForTests();
std::function<void()> ZelRegistrySetBeforeRenameHookForTests(std::function<void()> hook);
