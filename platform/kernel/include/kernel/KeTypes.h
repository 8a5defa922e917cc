// Kernel-style types of the driver harness: status codes, IRQLs, control codes, pool types.
#pragma once

#include <win/WinTypes.h>

#include <cstdint>

using NTSTATUS = LONG;
using KIRQL = UCHAR;
using CCHAR = signed char;

inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_TIMEOUT = 0x102;
inline constexpr NTSTATUS STATUS_PENDING = 0x103;
inline constexpr NTSTATUS STATUS_MORE_PROCESSING_REQUIRED = static_cast<NTSTATUS>(0xC0000016u);
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
inline constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002u);
inline constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008u);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
inline constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = static_cast<NTSTATUS>(0xC000000Eu);
inline constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034u);
inline constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009Au);
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BBu);
inline constexpr NTSTATUS STATUS_CANCELLED = static_cast<NTSTATUS>(0xC0000120u);
inline constexpr NTSTATUS STATUS_DELETE_PENDING = static_cast<NTSTATUS>(0xC0000056u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = static_cast<NTSTATUS>(0xC0000035u);

constexpr bool NT_SUCCESS(NTSTATUS status)
{
    return status >= 0;
}

inline constexpr KIRQL PASSIVE_LEVEL = 0;
inline constexpr KIRQL APC_LEVEL = 1;
inline constexpr KIRQL DISPATCH_LEVEL = 2;
inline constexpr KIRQL HIGH_LEVEL = 31;

enum KPROCESSOR_MODE : CCHAR
{
    KernelMode = 0,
    UserMode = 1
};
enum POOL_TYPE
{
    NonPagedPool = 0,
    PagedPool = 1
};

// Control codes: device type in bits 16-31, access in 14-15, function in 2-13, method in 0-1.
inline constexpr ULONG METHOD_BUFFERED = 0;
inline constexpr ULONG METHOD_IN_DIRECT = 1;
inline constexpr ULONG METHOD_OUT_DIRECT = 2;
inline constexpr ULONG METHOD_NEITHER = 3;
inline constexpr ULONG FILE_ANY_ACCESS = 0;
constexpr ULONG CTL_CODE(ULONG deviceType, ULONG function, ULONG method, ULONG access)
{
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}
constexpr ULONG ControlCodeMethod(ULONG code)
{
    return code & 3u;
}
constexpr ULONG ControlCodeDeviceType(ULONG code)
{
    return code >> 16;
}

// Bug-check codes that the harness's own checks raise.
inline constexpr ULONG IRQL_NOT_LESS_OR_EQUAL = 0x0A;
inline constexpr ULONG SPIN_LOCK_ALREADY_OWNED = 0x0F;
inline constexpr ULONG SPIN_LOCK_NOT_OWNED = 0x10;
inline constexpr ULONG MUTEX_LEVEL_NUMBER_VIOLATION = 0x0D;
inline constexpr ULONG THREAD_NOT_MUTEX_OWNER = 0x11;
inline constexpr ULONG NO_MORE_IRP_STACK_LOCATIONS = 0x35;
inline constexpr ULONG MULTIPLE_IRP_COMPLETE_REQUESTS = 0x44;
inline constexpr ULONG IRQL_GT_ZERO_AT_SYSTEM_SERVICE = 0x4A;
inline constexpr ULONG BAD_POOL_CALLER = 0xC2;
inline constexpr ULONG SEMAPHORE_LIMIT_EXCEEDED = 0x7D;
inline constexpr ULONG DRIVER_IRQL_NOT_LESS_OR_EQUAL = 0xD1;

// Relative due times and timeouts are negative counts of 100-ns units.
constexpr LONGLONG RelativeMilliseconds(LONGLONG ms)
{
    return -ms * 10000;
}
