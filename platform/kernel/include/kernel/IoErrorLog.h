// The system event log of the driver harness: drivers allocate an entry of a given size,
// fill it and write it; tests read the entries back.
#pragma once

#include <kernel/KeTypes.h>

#include <string>
#include <vector>

inline constexpr ULONG ERROR_LOG_MAXIMUM_SIZE = 240;
inline constexpr ULONG ERROR_LOG_HEADER_SIZE = 48;

struct IO_ERROR_LOG_PACKET
{
    NTSTATUS ErrorCode = 0;
    USHORT NumberOfStrings = 0;
    USHORT StringOffset = 0;
    ULONG UniqueErrorValue = 0;
    UCHAR MajorFunctionCode = 0; // of the request the entry is about, 0 without one
    NTSTATUS FinalStatus = 0;
    ULONG IoControlCode = 0;
    ULONG size = 0;         // the whole entry, header included
    std::vector<BYTE> data; // the bytes after the header
};

// Null when the size is above ERROR_LOG_MAXIMUM_SIZE or below the header.
IO_ERROR_LOG_PACKET* IoAllocateErrorLogEntry(ULONG entrySize);
// Takes the entry over.
void IoWriteErrorLogEntry(IO_ERROR_LOG_PACKET* entry);
std::vector<IO_ERROR_LOG_PACKET> KhErrorLogEntries();
void KhClearErrorLog();
