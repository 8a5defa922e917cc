// The fixed-width types, records and result codes that the system's code is
// written against. The system's `long` is 32 bits wide; Linux's is 64, so every
// width that matters goes through these names.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LRESULT = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using SIZE_T = std::size_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPWORD = WORD*;
using LPBOOL = BOOL*;
using PBYTE = BYTE*;

// The names must keep the widths that the system's records and result codes have. On 64-bit Linux
// a plain long takes 8 bytes, so an alias changed to long would stop the build here instead of
// shifting every field behind it.
static_assert(sizeof(LONG) == 4, "the system's LONG is 32 bits");
static_assert(sizeof(ULONG) == 4 && sizeof(DWORD) == 4, "DWORD and ULONG are 32 bits");
static_assert(sizeof(WORD) == 2 && sizeof(BYTE) == 1, "WORD is 16 bits, BYTE 8");
static_assert(sizeof(BOOL) == 4, "BOOL is a 32-bit integer");
static_assert(sizeof(HRESULT) == 4, "HRESULT is 32 bits");
// char16_t matches the u"" literals; wchar_t would not do, as it is 32 bits wide on Linux. A
// character beyond U+FFFF takes two WCHARs.
static_assert(sizeof(WCHAR) == 2, "wide text is UTF-16");

#ifndef TRUE
// The guard keeps a definition that another header made first, so including both does not redefine
// the macro.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles. Each kind is a distinct pointer type so that they cannot be
// mixed up by accident.
#define ZEL_DECLARE_HANDLE(name)                                                                                       \
    struct name##__;                                                                                                   \
    using name = name##__*
// Each use declares a struct that is never defined here, such as HWND__, and makes the handle a
// pointer to it. An HWND passed where an HKEY is expected therefore fails to compile, while either
// still converts to the untyped HANDLE, which is void*.
ZEL_DECLARE_HANDLE(HWND);
ZEL_DECLARE_HANDLE(HINSTANCE);
ZEL_DECLARE_HANDLE(HKEY);
ZEL_DECLARE_HANDLE(HMENU);
ZEL_DECLARE_HANDLE(HICON);
ZEL_DECLARE_HANDLE(HBITMAP);
ZEL_DECLARE_HANDLE(HFONT);
ZEL_DECLARE_HANDLE(HDC);
ZEL_DECLARE_HANDLE(HGLOBAL);
using HMODULE = HINSTANCE;
using HANDLE = void*;
// All bits set, so it is not null: a test against nullptr does not catch it. The reinterpret_cast
// also keeps it out of constant expressions.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

using COLORREF = DWORD;
// Red goes in the lowest byte and blue in the third: RGB(0x11, 0x22, 0x33) is 0x00332211. Each
// component is cut to 8 bits first, so 256 becomes 0 and cannot spill into its neighbour.
#define RGB(r, g, b)                                                                                                   \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) |                     \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#define GetGValue(rgb) (static_cast<BYTE>(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))

// The low part comes first in both macros: MAKEWORD(0x34, 0x12) is 0x1234 and MAKELONG(0x5678,
// 0x1234) is 0x12345678. MAKELONG yields a signed value, negative once hi is 0x8000 or more.
#define MAKEWORD(lo, hi) (static_cast<WORD>(static_cast<BYTE>(lo) | (static_cast<WORD>(static_cast<BYTE>(hi)) << 8)))
#define MAKELONG(lo, hi) (static_cast<LONG>(static_cast<WORD>(lo) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
// The argument is widened to pointer size before masking, so a WPARAM or LPARAM may be passed as
// it is; only its low 32 bits are looked at by LOWORD and HIWORD. The results are unsigned:
// LOWORD(-1) is 0xffff, so a signed coordinate needs a cast to SHORT.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))

// A GUID in its in-memory layout; stored forms write it as 16 little-endian
// bytes (Data1, Data2, Data3 little-endian, then Data4 as it stands).
struct GUID
{
    // On a little-endian machine {00112233-4455-6677-8899-AABBCCDDEEFF} lies in memory as 33 22 11
    // 00 55 44 77 66 88 99 AA BB CC DD EE FF: the first three members are byte-swapped against the
    // text, Data4 is not.
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
// 4 + 2 + 2 + 8 bytes leave no room for padding.
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
inline bool IsEqualIID(REFIID a, REFIID b)
{
    return a == b;
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return a == b;
}
// A total order, so that GUIDs can key ordered maps.
inline bool operator<(const GUID& a, const GUID& b)
{
    // The first member that differs decides, numerically, and Data4 is compared byte by byte from
    // index 0. Equal GUIDs give false both ways, which std::map needs to recognise a duplicate key
    // and which agrees with operator==. The order is that of the written text, not of the bytes in
    // memory.
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] < b.Data4[i];
    return false;
}
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Calendar date and time, 16 bytes, stored as it stands (eight little-endian words).
struct SYSTEMTIME
{
    // The day of the week stands between month and day, so a positional initialiser must give it a
    // place: {2024, 2, 4, 29} is Thursday, 29 February 2024.
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is 16 bytes");

// A 64-bit count of 100-nanosecond ticks in two halves: (high << 32) | low, with high widened to
// 64 bits before the shift. One second is 10,000,000 ticks. The struct is only 4-byte aligned, so
// combine the halves rather than read it through a 64-bit pointer.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct POINT
{
    LONG x;
    LONG y;
};
struct SIZE
{
    LONG cx;
    LONG cy;
};
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Result codes. A status code is a LONG: 0xA0000001 must be negative.
constexpr HRESULT ZelResult(std::uint32_t bits)
{
    // The cast keeps the bit pattern and lets the top bit become the sign: 0x80004005 turns into
    // -2147467259.
    return static_cast<HRESULT>(bits);
}
// Only the sign counts, so S_FALSE (1) is a success as well; comparing with S_OK instead would
// treat it as a failure.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// For 0x80070057 the code is 0x57 (87, ERROR_INVALID_PARAMETER) and the facility is 7. The mask
// 0x1fff also drops the sign bits that shifting a negative HRESULT brings in.
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)
// The parts are combined unsigned, as shifting a severity of 1 into bit 31 must not happen in a
// signed type: MAKE_HRESULT(1, 7, 5) is 0x80070005, E_ACCESSDENIED.
#define MAKE_HRESULT(sev, fac, code)                                                                                   \
    static_cast<HRESULT>((static_cast<std::uint32_t>(sev) << 31) | (static_cast<std::uint32_t>(fac) << 16) |           \
                         static_cast<std::uint32_t>(code))

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = ZelResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = ZelResult(0x80004002);
inline constexpr HRESULT E_POINTER = ZelResult(0x80004003);
inline constexpr HRESULT E_ABORT = ZelResult(0x80004004);
inline constexpr HRESULT E_FAIL = ZelResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = ZelResult(0x8000FFFF);
// These four are Win32 errors 5, 6, 14 and 87 in facility 7, the same values HRESULT_FROM_WIN32
// gives for them.
inline constexpr HRESULT E_ACCESSDENIED = ZelResult(0x80070005);
inline constexpr HRESULT E_HANDLE = ZelResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = ZelResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = ZelResult(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = ZelResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ZelResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = ZelResult(0x80040154);
inline constexpr HRESULT REGDB_E_READREGDB = ZelResult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = ZelResult(0x80040151);
inline constexpr HRESULT CO_E_CLASSSTRING = ZelResult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = ZelResult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = ZelResult(0x800401F9);
inline constexpr HRESULT CO_E_NOTINITIALIZED = ZelResult(0x800401F0);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = ZelResult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = ZelResult(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = ZelResult(0x80040202);
// Has the same value as CONNECT_E_ADVISELIMIT, so only the call that returned it tells which is
// meant, and one switch cannot have a case for both.
inline constexpr HRESULT SELFREG_E_CLASS = ZelResult(0x80040201);
inline constexpr HRESULT DISP_E_BADINDEX = ZelResult(0x8002000B);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = ZelResult(0x80020005);
inline constexpr HRESULT STG_E_FILENOTFOUND = ZelResult(0x80030002);

static_assert(ZelResult(0xA0000001) < 0, "a status code is a signed 32-bit value");

// Win32 error codes that the registry and file functions return.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
// HRESULT_FROM_WIN32 turns this one into 0x80070008, which is not E_OUTOFMEMORY; that value
// belongs to ERROR_OUTOFMEMORY.
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_SHARING_VIOLATION = 32;
inline constexpr LONG ERROR_LOCK_VIOLATION = 33;
inline constexpr LONG ERROR_HANDLE_EOF = 38;
inline constexpr LONG ERROR_FILE_EXISTS = 80;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
// CreateEventA sets this as the last error although it succeeded, when the named event was already
// there.
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_NOACCESS = 998;
inline constexpr LONG ERROR_INVALID_FLAGS = 1004;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;

// The Win32 error code as a result code (facility 7).
constexpr HRESULT HRESULT_FROM_WIN32(LONG err)
{
    // Zero stays S_OK, and a negative value, already a result code, passes unchanged, so
    // converting twice does no harm. A positive code gets facility 7 and the failure bit: 2
    // becomes 0x80070002.
    return err <= 0 ? static_cast<HRESULT>(err)
                    : static_cast<HRESULT>((static_cast<std::uint32_t>(err) & 0x0000FFFF) | (7u << 16) | 0x80000000u);
}

#ifndef MAX_PATH
#define MAX_PATH 260
#endif
// The same bits as WAIT_FAILED, but one is a timeout passed in and the other a result handed back.
#define INFINITE 0xFFFFFFFFu
// A wait on several handles adds the index to this. With at most 64 handles the results run from 0
// to 63, below WAIT_ABANDONED_0 (128) and WAIT_TIMEOUT (258), so they cannot be confused.
#define WAIT_OBJECT_0 0u
#define WAIT_ABANDONED_0 0x80u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64u

// Security attributes are accepted where the system passes them and ignored:
// access is governed by the file permissions of what an object stands for.
struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;
using LPSYSTEMTIME = SYSTEMTIME*;
