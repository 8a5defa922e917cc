// The softbus adapter table: hard adapters (slot controller cards, joined through
// SoftbusEntry), soft devices created from the registry, and the plug-and-play device; the
// softbus's own device controls and the partner call interface.
#pragma once

#include <sbusk/SbusShell.h>

inline constexpr int SBUS_ADAPTERS = 33;
inline constexpr int SBUS_HARD_ADAPTERS = 4;

inline constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
inline constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
inline constexpr ULONG IOCTL_L2_OPEN_ASYNC = 0x880120B0;
inline constexpr ULONG IOCTL_UPDATE_SOFTBUS = 0x9C4064C0;
inline constexpr ULONG IOCTL_UPDATE_SOFTBUS_NODE = 0x9C4064C4;
inline constexpr ULONG IOCTL_GET_SOFTBUS_POINTER = 0x9C406500;

inline constexpr NTSTATUS SBUS_NOTHING_TO_DO = static_cast<NTSTATUS>(0x80000390u);
inline constexpr NTSTATUS SBUS_DEVICE_BUSY = static_cast<NTSTATUS>(0x80000391u);
inline constexpr NTSTATUS SBUS_NOT_FOR_HARD_ADAPTER = static_cast<NTSTATUS>(0x80000392u);
inline constexpr NTSTATUS SBUS_STATION_IN_USE = static_cast<NTSTATUS>(0x80000393u);
inline constexpr NTSTATUS SBUS_STATION_TOO_HIGH = static_cast<NTSTATUS>(0x80000394u);
inline constexpr NTSTATUS STATUS_DEVICE_CONFIGURATION_ERROR = static_cast<NTSTATUS>(0xC0000182u);
inline constexpr NTSTATUS STATUS_DEVICE_PROTOCOL_ERROR = static_cast<NTSTATUS>(0xC0000186u);

using SBUS_PARTNER_CALLBACK = USHORT (*)(PVOID partnerContext, ULONG command, ULONG stationNumber);

struct SOFTBUS_CONNECT_BLOCK
{
    ULONG reserved = 0;
    ULONG stationNumber = 0;
    PVOID partnerContext = nullptr;
    SBUS_PARTNER_CALLBACK partnerCallback = nullptr;
};

struct SBUS_ADAPTER
{
    ULONG state = 0; // 0 free, 1 present, 2 in use, 3 not started
    USHORT index = 0;
    USHORT openCount = 0;
    L2_CONTEXT* context = nullptr;
    PVOID device = nullptr; // soft device: its record; hard adapter: the partner's context
    ULONG stationNumber = 0;
    ULONG presetFlag = 0;
    PVOID stationArea = nullptr;
    SBUS_PARTNER_CALLBACK partnerCallback = nullptr;
};

struct SBUS_PAIR
{
    ULONG connected = 0;
    ULONG pendingResult = 0x44;
};

// What a check of the registry found for one adapter entry, and what its update does.
struct SBUS_ADAPTER_RECORD
{
    ULONG stationNumber = 0x80; // 0x80 until read from the registry
    ULONG action = 0;           // 0 none, 1 insert soft device, 2 remove soft device, 3 new station number
    ULONG entry = 0;
    ULONG soft = 0;
    char16_t name[12] = {};
};

SBUS_ADAPTER* SbusAdapterTable();
SBUS_PAIR* SbusPairTable();

// The entry of an adapter name ("sbush1".."sbush4", "sbus#01".."sbus#29"), or -1.
int Qnl2_AdapterIndexFromName(const char16_t* name);
NTSTATUS Qnl2_CheckStationNumber(ULONG number, int ownEntry);
NTSTATUS Qnl2_CreateSoftDevice(const char16_t* name, int number);
void Qnl2_InitSoftBus(SBUS_DEVICE* record);
// The adapter's registry configuration against its entry: 0 with the action to take, or the
// softbus status that says why nothing is to be done.
NTSTATUS Qnl2_CheckAdapter(const char16_t* name, int entry, SBUS_ADAPTER_RECORD* record);
NTSTATUS Qnl2_UpdateAdapter(const SBUS_ADAPTER_RECORD* record);
// IOCTL_UPDATE_SOFTBUS and IOCTL_UPDATE_SOFTBUS_NODE: every adapter, or the one named.
NTSTATUS Qnl2_UpdateSoftbus(SBUS_DEVICE* device, IRP* irp, IO_STACK_LOCATION* stack);
NTSTATUS Qnl2_UpdateSoftbusNode(SBUS_DEVICE* device, IRP* irp, IO_STACK_LOCATION* stack);
// A system without any soft device gets one: the soft device "sbus#01" (station 0), the
// logical device "SOFTBUS" that names it, and the access point of the same name, so that
// the device-layer transport finds a softbus device out of the box. Nothing that exists is
// changed.
inline constexpr char kSeedLogicalDevice[] = "SOFTBUS";
void Qnl2_SeedConfiguration();
void Qnl2_UnInitSoftBus(SBUS_DEVICE* record);
// The softbus entry's address for a partner driver in kernel mode (version 0x1000).
NTSTATUS Qnl2_GetSoftbusPointer(IRP* irp, IO_STACK_LOCATION* stack);
bool Qnl2_DispatchSftBus(SBUS_DEVICE** device, IRP* irp, NTSTATUS* status);
USHORT SoftbusEntry(USHORT adapterIndex, ULONG command, PVOID argument);
// Routes IOCTL_L2_REQUEST to the soft device that its handle names (*device): false to go
// on there; true when the request is answered here (its status set, not yet completed).
bool Qnl2_RequestSoftbus(SBUS_DEVICE** device, IRP* irp, IO_STACK_LOCATION* stack);
// Calls a connected partner (entries 0 to 3; 0x52 when not connected); a refused delivery
// check (command 4) is kept as the pair's pending result.
USHORT Qnl2_NotifyPartner(int entry, ULONG command);
// Tells every connected partner with a pending result to restart its station (command 6).
void Qnl2_RetryPartners();
void Qnl2_SoftbusDown();
void Qnl2_BlueCb();
