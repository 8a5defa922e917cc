// The protocol machine's records: the global channel table, the machine instance of an
// adapter with its configuration and state, the management record and the bus parameter
// block, together with the management codes and the internal-error convention.
#pragma once

#include <win/WinTypes.h>

#include <array>

namespace l2
{
struct L2Device;

// Management codes.
inline constexpr BYTE AMP_INIT = 0x80;
inline constexpr BYTE AMP_EXIT = 0x81;
inline constexpr BYTE AMP_OPEN = 0x82;
inline constexpr BYTE AMP_CLOSE = 0x83;
inline constexpr BYTE AMP_START_STOP = 0x84;
inline constexpr BYTE AMP_LISTEN = 0x85;
inline constexpr BYTE AMP_BAUD_SEARCH = 0x86;
inline constexpr BYTE AMP_CYCLE_ADD = 0x87;
inline constexpr BYTE AMP_CYCLE_REMOVE = 0x88;
inline constexpr USHORT AMP_MARK = 0xABCD;
inline constexpr BYTE AMP_IN_USE = 0xAB;

// An internal error of the machine: thrown by ampro_error and caught at each entry of the
// interface, which then puts the device into its fatal-error state.
struct AmpError
{
    int number = 0;
    ULONG block = 0;
};
[[noreturn]] void ampro_error(int number, ULONG block = 0);

// The bus parameter block (48 bytes on the wire) with its checks' fields.
struct amp_bus_params
{
    BYTE ownAddress = 0;
    BYTE highestAddress = 0;
    BYTE stationKind = 0x30; // 0x30 active, 0 passive
    BYTE baudIndex = 3;
    USHORT ttr = 0;
    USHORT tslot = 0;
    USHORT tid1 = 0;
    USHORT tid2 = 0;
    USHORT trdy = 0;
    BYTE tqui = 0;
    ULONG minSlaveInterval = 0;
    USHORT chip_word_1 = 0;
    USHORT inRing = 0;
    USHORT outOfRing = 0;
    USHORT holdOff = 0;
    USHORT reportLength = 0;
    BYTE chip_value_1 = 2;
    BYTE retries = 0;
    BYTE gap = 0;
    BYTE chip_byte_3 = 0;
    BYTE chip_byte_4 = 0;
    BYTE chip_byte_5 = 0;
    BYTE runMode = 1;
    BYTE repeatCount = 0;
    BYTE ringMembership = 1;
    BYTE highestSearch = 0;
};

struct amp_instance;
struct amp_mgmt_record;

// A channel's completion callback: called with the device and the block (its card offset).
using amp_callback = void (*)(L2Device* device, ULONG block);
// A management record's completion routine, for requests that complete later.
using amp_completion = void (*)(amp_mgmt_record* record);

// One entry of the global channel table.
struct amp_channel
{
    amp_instance* instance = nullptr;
    BYTE* attached = nullptr;
    amp_callback callback = nullptr;
    L2Device* device = nullptr;
    BYTE userId = 0;
    BYTE inUse = 0;
    ULONG lasBlock = 0;
};

// The management record of one call.
struct amp_mgmt_record
{
    BYTE code = 0;
    BYTE channel = 0;
    BYTE parameter = 0;
    BYTE result = 0;
    void* pointer1 = nullptr;
    void* pointer2 = nullptr;
    amp_completion completion = nullptr;
    BYTE mode = 0; // L2_OPEN_CHANNEL: allocation mode
    BYTE openResult = 0;
    BYTE count = 0;
    BYTE baudFound = 0;
};

// One cyclic frame entry: chip-form data pointer, the six header bytes, ring links.
struct AmpCycleEntry
{
    ULONG data = 0;
    BYTE header[6] = {};
    BYTE next = 0xFF;
    BYTE previous = 0xFF;
};

// The machine timers of the interface: two slots (0 free, 1 allocated, 2 running).
struct AmpTimerSlot
{
    BYTE state = 0;
    USHORT value = 0;
    USHORT period = 0;
};

// The machine instance of one adapter, embedded in the adapter's device context.
struct amp_instance
{
    // Configuration, filled in by the interface before AMP_OPEN.
    BYTE created = 0;
    BYTE allowedHighest = 126;
    USHORT reportedValue = 0;
    BYTE segments1 = 1;
    BYTE segments2 = 1;
    BYTE* eventBuffer = nullptr;
    BYTE eventLength = 0;
    USHORT zeroWord = 0;
    BYTE* control = nullptr;
    BYTE highestSap = 63;
    ULONG hostBase = 0;
    ULONG sharedBase = 0;
    USHORT areaOffset = 0;
    USHORT mode_word_1 = 0;
    USHORT mode_word_2 = 0;
    USHORT mode_word_3 = 0;
    USHORT mode_word_4 = 0; // bus mode: 0 or 0x2000
    USHORT mode_word_5 = 0;
    USHORT mode_word_6 = 0;
    USHORT mode_word_7 = 0;
    USHORT mode_word_8 = 0;
    USHORT mode_word_9 = 0;
    BYTE cfg_byte_1 = 0;
    BYTE cfg_byte_2 = 0;
    USHORT nibbles = 0;
    BYTE cfg_byte_3 = 0;
    BYTE cfg_byte_4 = 0;
    BYTE respMaster = 0;
    BYTE respSwitch[3] = {};
    BYTE station_byte_1 = 0;
    BYTE cfg_byte_5 = 0;
    BYTE station_byte_2 = 0;

    // State written by the machine.
    USHORT openedMark = 0;
    BYTE paramsValid = 0;
    BYTE listenStored = 0;
    BYTE channelCount = 0;
    BYTE onlineAfterListen = 0;
    USHORT operatingMode = 0;
    USHORT chipMode = 0; // the mode word last written to the chip
    BYTE chipByte58 = 0;
    BYTE modeFlag = 0;      // the flag of FMA sub-code 8
    BYTE status14 = 0;      // status bit 14 is reported (bus mode 0x2000)
    bool lowInChip = false; // bus mode 0x2000: a low-priority request is in the chip
    bool held = false;      // the chip's request processing is held (management service 15)
    ULONG holdBlock = 0;    // a hold that waits for the chip to report request bit 12
    // A poll block that left the chip while exchanges of kind 32 or 64 waited behind it:
    // the block, the kinds still to come back and an exchange kept until the second one.
    ULONG pendingTarget = 0;
    BYTE pendingKinds = 0;
    ULONG pendingKept = 0;
    // Prepared poll blocks installed by management service 19 (bus mode 0x2000): the two
    // blocks (0 = none) and the insertion mark behind which later poll requests are placed.
    ULONG pollInstalled[2] = {};
    ULONG pollMark = 0;
    USHORT eventRead = 0; // filled part of the event buffer
    BYTE deferred = 0;
    BYTE savedEvent = 0;
    BYTE savedFlags = 0;
    BYTE savedReason = 0;
    BYTE startCompletion = 0;
    amp_mgmt_record* pendingRecord = nullptr;
    BYTE searchState = 0;
    amp_mgmt_record* searchRecord = nullptr;
    USHORT searchTimer = 0;
    BYTE listenTime = 0;
    USHORT searchEvent = 0;
    BYTE searchCounter = 0;
    BYTE searchIndex = 9;
    SHORT cyclicTimer = -1;
    USHORT cyclicEvent = 0;
    BYTE cyclicState = 1;
    BYTE cyclicCounter = 0;
    BYTE currentEntry = 0;
    AmpCycleEntry entries[2];
    AmpTimerSlot timers[2];
    amp_bus_params params;
    std::array<BYTE, 55> listen{};

    // Supervision while online: the probe frame, which the chip sends only while the station
    // holds the token, and the cyclic frames of the in-ring check (entry 0 to the own address,
    // every period-divisor-th period the next entry of the ring, such as the station report).
    bool opened = false;
    bool online = false;
    BYTE chipVersion = 0;
    ULONG probeBlock = 0;
    bool probeOut = false; // from its arming until it is drained
    bool probeAgain = false;
    bool frameCompleted = false;
    bool framePending = false;
    USHORT periodCount = 0;
    USHORT periodDivisor = 0;
    // Chips of version 3: the SAPs' remote-address filters are open (127, the saved ones in
    // the machine area) while an active station waits for its probe.
    bool filtersOpen = false;
    BYTE ownAddress = 0;
    BYTE baudIndex = 3;
    USHORT mask = 0xFFFF;

    L2Device* device = nullptr;
    BYTE shortCircuit = 0;
    // How long (10 ms units) the cyclic timer's last event has waited for the interrupt work.
    USHORT unservedTime = 0;
};

// --- The machine's entries ---------------------------------------------------------------
// 1 completed now; 0 completes later through the record's completion routine.
int amp_mgmt_request(amp_mgmt_record* record);
// Copies a 62-byte cyclic frame block, its 16- and 32-bit fields in the bus's byte order.
void amp_cycle_frame_copy(BYTE* target, const BYTE* source);
int amp_open_channel(amp_mgmt_record* record);
int amp_close_channel(amp_mgmt_record* record);
// A timer event of the interface: low byte the kind (1 search, 2 out-of-ring, 3 in-ring),
// high byte the sequence count.
void amp_timer_expired(amp_instance* instance, USHORT event);
// Appends one event byte to the event buffer (the last byte is overwritten when full).
void amp_post_event(amp_instance* instance, BYTE event);
// Carries out one transition: event 0x82 open, 0x84 start/stop, 0x85 listen, 0xFF internal.
void amp_mac_control(amp_instance* instance, BYTE event, BYTE flags, BYTE reason);
// Programs the bus parameters (or the listen parameters) into the chip.
void amp_program_chip(amp_instance* instance);
// The status handler: bus conflicts (request bits 8 to 11) take the station offline with
// their reason, the other status events are posted; the bits are acknowledged.
void amp_status_events(amp_instance* instance, USHORT request);
// Serves the stop that ends a deferred transition and the steps of a running baud-rate
// search (interrupt work, first).
void amp_serve_events(amp_instance* instance);
// Serves the event of the cyclic timer posted to the instance (interrupt work, after the
// completion lists are drained, so that a frame the chip has finished counts as gone out).
void amp_serve_timer_event(amp_instance* instance);
// The completion drain met the probe (its rsp_st) or the cyclic frame block (its rsp_st):
// the supervision goes on with them; neither is delivered.
void amp_probe_done(amp_instance* instance, BYTE status);
void amp_cycle_frame_done(amp_instance* instance, BYTE status);
// Where a SAP table entry's remote-address filter is kept: in the entry, or in the saved
// filters while they are open (offset in the card memory).
ULONG amp_filter_offset(const amp_instance* instance, ULONG entry);
// The machine's reserved blocks of the supervision (offsets in the card memory).
ULONG amp_probe_block(const amp_instance* instance);
ULONG amp_cycle_frame_block(const amp_instance* instance);
// The global channel table, for the interface and tests.
amp_channel* amp_channel_table(BYTE* lastIndex);

// --- Services of the interface to the machine -----------------------------------------
BYTE amp_alloc_timer(amp_instance* instance, BYTE kind, USHORT* id);
BYTE amp_free_timer(amp_instance* instance, USHORT id);
BYTE amp_start_timer(amp_instance* instance, USHORT id, USHORT time, USHORT value);
BYTE amp_stop_timer(amp_instance* instance, USHORT id);
BYTE amp_reset(amp_instance* instance);
void amp_cs(amp_instance* instance);
void amp_timout_sng(L2Device* device);
void amp_timer2_expiry(L2Device* device);
// The machine asks a device for its instance and channel-in-use byte; 0 when it has none.
amp_instance* channel_open_hook(L2Device* device, BYTE** attached);
void channel_close_hook(BYTE* attached);
} // namespace l2
