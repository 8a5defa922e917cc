// The serial adapter driver's device (builds seradk and tsadk): its device interfaces, the
// device context made at the first open, and the remote-service device controls through
// which a user-mode program opens a channel, sends remote-service request blocks, cancels
// them and closes the channel.
#pragma once

#include <kernel/IoManager.h>
#include <seradk/AdapterRemote.h>

#include <functional>
#include <string>
#include <vector>

namespace seradk
{
inline constexpr char STANDARD_Sulvic[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";
inline constexpr char STANDARD_DP[] = "{89029B4E-74E5-4D63-AB12-018281CC0600}";
inline constexpr char16_t kSeradkUnit[] = u"seradk";
inline constexpr char16_t kTsadkUnit[] = u"tsadk";

inline constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
inline constexpr ULONG IOCTL_L2_OPEN_ASYNC = 0x88012088;
inline constexpr ULONG IOCTL_L2_TS_OPEN = 0x8801209C;
inline constexpr ULONG IOCTL_L2_TS_CLOSE = 0x880120A0;
inline constexpr ULONG IOCTL_L2_TS_CANCEL = 0x880120A4;
inline constexpr ULONG IOCTL_L2_TS_REQUEST = 0x880120A8;
inline constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);

// Offsets of the remote-service request block a device control points to.
inline constexpr ULONG TS_BLOCK_CODE = 13;
inline constexpr ULONG TS_BLOCK_STATUS = 14;
inline constexpr ULONG TS_BLOCK_LENGTH = 16;
inline constexpr ULONG TS_BLOCK_SIZE = 19;
inline constexpr ULONG TS_BLOCK_VALUE1 = 34;
inline constexpr ULONG TS_BLOCK_VALUE2 = 38;
inline constexpr ULONG TS_BLOCK_DATA = 80;

// The status a buffer of MAC-event codes gives (0 none): 0x23 the own address is taken
// (0x80000315), 0x24 no ring (0x80000314); codes 3, 0x22, 0x25, 0x26, 0x27 and 0x29 ask for
// the live-list step (liveListStep) and give 0x8000031B, as code 2 does in states 3 and 5
// unless the start mode ("soft_entry") is no. The last code with a status decides.
ULONG mac_event_status(const std::vector<BYTE>& codes, ULONG state, BYTE softEntry, bool* liveListStep);

// The event log: the level is the service key's "EventLogLevel" under "Parameters" (default
// 1), read at driver entry. An entry is written unless the level is 0 or below the entry's
// level (-1: any level but 0); false only when no entry could be had.
ULONG seradk_event_log_level();
bool write_event_log(LONG level, ULONG code, const ULONG* dump, ULONG dumpCount, ULONG unique = 0,
                     const std::u16string* text = nullptr);
// The entry of a MAC event: written for the first event code after an open, with the code,
// the last status, the device state and the start mode as its dump.
inline constexpr ULONG EVENT_MAC = 0xC0080328;
inline constexpr ULONG EVENT_DRIVER_START = 0x40080300; // level 3, the level as dump data
inline constexpr ULONG EVENT_L2_OPEN = 0x40080325;      // level 3, the result and the device name

NTSTATUS SeradkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS TsadkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
} // namespace seradk
