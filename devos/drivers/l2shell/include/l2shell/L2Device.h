// The link-layer driver core of the bus cards: the device extension of a card's device
// object (Pldi), the device context with its request elements, channels and callback
// queue, the OS layer (locks, timers, worker threads, completions), the bus configuration,
// the exchange pools in card memory, the card hardware access and the protocol machine
// that drives the bus controller chip through its registers and shared-memory lists.
#pragma once

#include <l2shell/AmpMachine.h>
#include <l2shell/L2Apb.h>

#include <kernel/IoManager.h>
#include <kernel/KeDpc.h>
#include <kernel/KeHardware.h>

#include <array>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

namespace l2
{
struct L2Device;
struct Pldi;

inline constexpr int kAdapters = 4;
inline constexpr int kChannels = 10; // channel 0 is the driver's own
inline constexpr USHORT kElementsPci = 1416;
inline constexpr USHORT kElementsCardBus = 1376;
inline constexpr LONG kWorkerLimit = 45;

// Device-state word of the Pldi.
inline constexpr ULONG PLDI_INITIALISED = 4;
inline constexpr ULONG PLDI_STARTED = 1;
inline constexpr ULONG PLDI_QUERY_PENDING = 2;
inline constexpr ULONG PLDI_READY = 5;

// A worker thread's wake-up: semaphore, spin lock, counter and thread.
struct ThreadBlock
{
    KSEMAPHORE semaphore;
    KSPIN_LOCK lock;
    USHORT counter = 0;
    HANDLE_THREAD thread = nullptr;
};

using TimerRoutine = void (*)(L2Device* device);

struct TimerBlock
{
    USHORT number = 0;
    std::atomic<USHORT> state{0}; // 0 idle, 2 running
    ThreadBlock worker;
    USHORT missed = 0; // expiries that found the thread still signalled
    KDPC dpc;
    KTIMER timer;
    TimerRoutine routine = nullptr;
    LONGLONG due = 0; // milliseconds
    L2Device* device = nullptr;
    Pldi* pldi = nullptr;
    LONGLONG stamp = 0;
};

// The device extension of a card's device object.
struct Pldi
{
    char16_t deviceName[12] = {};
    ULONG adapterIndex = 0;
    std::atomic<LONG> openCount{0};
    LONG hwVersion = -1;
    L2Device* context = nullptr;
    // The lock pair: spin lock with its saved level, the counting device lock, the start event.
    KSPIN_LOCK spinLock;
    KIRQL savedIrql = PASSIVE_LEVEL;
    std::atomic<LONG> lockCount{0};
    KEVENT lockEvent;
    KEVENT startEvent;
    // Interrupt.
    KINTERRUPT* interrupt = nullptr;
    std::atomic<LONG> interruptConnected{0};
    bool hasInterrupt = false;
    ULONG interruptLevel = 0;
    ULONG interruptVector = 0;
    KAFFINITY affinity = 1;
    KINTERRUPT_MODE interruptMode = LevelSensitive;
    KDPC isrDpc;
    // Create, close and shutdown.
    KSEMAPHORE createClose;
    ThreadBlock isrThread;
    ThreadBlock cbThread;
    TimerBlock timers[8];
    DEVICE_OBJECT* deviceObject = nullptr;
    // Card resources and mappings.
    BYTE* memory = nullptr; // dual-port memory, 256 KB
    ULONGLONG memoryPhysical = 0;
    BYTE* bridge = nullptr; // bridge register window, 128 bytes
    ULONGLONG bridgePhysical = 0;
    BYTE* control = nullptr;   // chip control register block, 64 bytes
    BYTE* hwControl = nullptr; // hardware control register, 1 byte
    BYTE* registers = nullptr; // CardBus card: register block at 0x3FF00 of the memory window
    std::u16string links[5];
    DEVICE_OBJECT* lowerDevice = nullptr;
    DEVICE_OBJECT* physicalDevice = nullptr;
    ULONG deviceState = 0;
    bool cardBus = false;
    // Power: the states (1 = working), the kind of request being set (0 system, 1 device),
    // the power-up thread parked by a power-down and the card memory saved for it.
    ULONG currentSystemState = 1;
    ULONG currentDeviceState = 1;
    ULONG newSystemState = 1;
    ULONG newDeviceState = 1;
    BYTE powerType = 0;
    std::atomic<bool> removed{false}; // read by power and WMI requests while a removal runs
    bool stopQueried = false;
    bool removeQueried = false;
    // Plug and play: the requests inside the driver (one initial count, one more while the
    // device is started) with the idle event (signalled at 1) and the removable event
    // (signalled at 0); the semaphore that serialises start, stop, removal and system power.
    std::atomic<LONG> outstanding{1};
    KEVENT idleEvent;
    KEVENT removableEvent;
    KSEMAPHORE pnpSemaphore;
    KSEMAPHORE powerUpSemaphore;
    HANDLE_THREAD powerUpThread = nullptr;
    NTSTATUS powerUpStatus = 0;
    BYTE* saveBuffer = nullptr;
    ULONG saveSize = 0;
};

// The bus configuration of a logical device.
struct BusConfig
{
    BYTE max_sapid = 63;
    BYTE check_hd4 = 1;
    BYTE nseg_reqh = 33;
    BYTE nseg_reql = 44;
    BYTE nseg_ind = 44;
    BYTE nseg_req_rep = 32;
    BYTE nseg_ind_rep = 1;
    BYTE subnet_typ = 0; // 1 dp, 0 sulvic
    USHORT tslot = 415;
    USHORT tid1 = 60;
    USHORT tid2 = 400;
    USHORT trdy = 20;
    USHORT baudrate = 3;
    USHORT tqui = 0;
    BYTE tgap = 5;
    BYTE ts_adr = 0;
    BYTE highest_adr = 15;
    BYTE tel = 3;
    USHORT retries = 2;
    USHORT act_station = 1;
    BYTE soft_entry = 1;
    ULONG ttr = 23;
    USHORT min_slave_intervall = 4;
    BYTE send_config = 0;
    USHORT start_timeout = 4;
    BYTE Busparam = 0xFF;
    BYTE nr_master_allowed = 255;
    BYTE retries_token = 2;
    USHORT cs_ctrl_in_ring = 0xFFFF;
    USHORT cs_ctrl_out_of_ring = 0xFFFF;
    USHORT time_report_send = 0xFFFF;
    USHORT tmsi_reserve = 0;
    ULONG tdp_cyc = 0;
    USHORT acyc_req_ctr = 0;
    BYTE mode_equ_dis = 0;
    BYTE master_equ_dis = 0;
    BYTE cycle_ctr_equ_dis = 1;
    BYTE syn_sap_equ_dis = 0;
    BYTE syn_sdu_len = 0;
    BYTE max_tjitter = 0;
    USHORT tth_div_256 = 1;
    BYTE mode_clock_sync = 0;
    BYTE delay_time_ctr = 1;
    BYTE check_own_addr = 0;
    bool operator==(const BusConfig&) const = default;
};

// Reads the configuration of a logical device: 0 read; 1 key missing, a value unreadable,
// out of range or not a keyword.
int read_config(const std::u16string& logicalDevice, BusConfig* config);
// Registry access of the OS layer: the logical device's key checked (0 exists, 1 not) and
// kept for the reads that follow; one value read as text into a buffer (0 read, 1 missing or
// empty, 2 no buffer); the key let go again.
int log_device_key_exists(const std::u16string& logicalDevice);
int read_registry(const char* valueName, char* buffer, ULONG size);
void close_registry();
// A keyword value of the configuration table: 0 and its value, 1 not a keyword of it.
int eval_config_keywords(const char* word, const char* valueName, ULONG* value);
// String and memory routines: a decimal number (0 when none; a negative number or one beyond
// 32 bits comes out above every range), a case-insensitive comparison, copy and compare.
ULONGLONG drv_atoi(const char* text);
int drv_strcmp(const char* a, const char* b);
ULONG drv_memcpy(void* destination, const void* source, ULONG count);
int drv_memcmp(const void* a, const void* b, ULONG count);
// Non-paged memory of the driver (zero-filled), and its release.
void* drv_alloc_mem(ULONG size);
void drv_free_mem(void* block);
// The card windows are mapped at start: the address is given back as it is.
BYTE* map_address(L2Device* device, BYTE* address, ULONG size);
// Compares a further opener's configuration with the running one: 0 same, 1 different or
// unreadable. The running configuration is never replaced.
int compare_config(const BusConfig& running, const std::u16string& logicalDevice, BYTE onlineStatus);

// One request element.
struct Iop
{
    bool inUse = false;
    ULONG apb = 0;  // the caller's APB (32-bit kernel address)
    ULONG exch = 0; // offset of the exchange APB in card memory, 0 = none
    IRP* irp = nullptr;
    bool irpTaken = true; // the request is completed or none was given
    USHORT iop_id = 0;
    USHORT channel_handle = 0;
    USHORT saved_usr = 0;
    BYTE caller_byte = 0;
    BYTE opcode = 0;
    BYTE req_fc = 0;
    ULONG req_stage = 0; // card offsets of the staged buffers, 0 = none
    ULONG req_orig = 0;
    ULONG resp_stage = 0;
    ULONG resp_orig = 0;
    bool cancelMark = false;
    bool queued = false; // on the callback queue
    BYTE dialect = 0;    // 0 native, 1 dialect 1, 2 dialect 2
    BYTE channel = 0;
    // A chain of receive buffers (req_fc 11): every block has an element of its own; all name
    // the element of the chain's first block, which carries the caller's request, counts the
    // blocks not yet back and waits, once back itself, for the others.
    USHORT chainHead = 0xFFFF;
    USHORT chainNext = 0xFFFF;
    USHORT chainOpen = 0;
    bool chainWait = false;
    // A buffer exchange on a poll request while the chip runs (kinds 32, 64), until the
    // machine hands it back: the target's element and block, the new buffer and its staging.
    USHORT exchTarget = 0xFFFF;
    ULONG exchTargetApb = 0;
    ULONG exchFresh = 0;
    ULONG exchStage = 0;
};
inline constexpr USHORT kNoChain = 0xFFFF;

struct Channel
{
    USHORT id = 0;
    bool open = false;
    std::vector<USHORT> requests; // elements accepted and not freed, in arrival order
    std::vector<Iop*> fdlWaiting;
    // Station list and MAC events of the channel (FDL management).
    Iop* lasBlock = nullptr; // lent with L2_LAS_ACTIVATE
    BYTE lasState = 0;       // 0 nothing delivered, 1 up to date, 2 a block waits, 3 changed
    std::array<BYTE, 127> lasCopy{};
    bool firstRead = true;
    BYTE eventState = 0; // 0 nothing, 1 collecting, 2 a block waits, 3 collected
    std::array<BYTE, 16> events{};
    BYTE eventCount = 0;
};

// One entry of the SAP table: the SAP, its five parameter bytes (APB bytes 14, 16-19) and
// the activation kind (bit 5 of the activation service); owner = the channel index.
struct SapEntry
{
    bool active = false;
    BYTE owner = 0;
    BYTE sap = 0;
    BYTE bytes[5] = {};
    BYTE kind = 0;
};

// The station report record (60 bytes) and its state.
struct StationReport
{
    BYTE state = 0; // 0 none, 1 own baud-rate search only, 2 from the bus, 3 own configuration
    std::array<BYTE, 60> bytes{};
};

// The device context of a card.
struct L2Device
{
    Pldi* pldi = nullptr;
    ULONG adapterIndex = 0;
    USHORT elementCount = kElementsPci;
    BusConfig config;
    std::u16string logicalDevice;
    // Status.
    std::atomic<ULONG> l2_online_status{0};
    ULONG l2_error_status = 0;
    BYTE openMode = 0;
    bool openerWaiting = false;
    bool busStartConfirmed = false;
    bool device_started = false;
    // Interrupt fields read by the service routine.
    std::atomic<LONG> intsPending{0};
    std::atomic<LONG> interruptLatch{0};
    std::atomic<LONG> softwareIntEnable{0};
    LONG interruptEnableCount = 0;
    std::atomic<LONG> hwMonitorState{0};
    LONG monitorCount = 0;
    LONG secondPhaseCount = 0; // polls of the own-address check's second phase
    BYTE searchIndex = 3;
    BYTE searchStatus = 17;
    BYTE searchAddress = 0;
    BYTE searchType = 0;
    ULONG monitorRecordA = 1820;
    ULONG monitorRecordB = 2080;
    // Card windows (host view).
    BYTE* memory = nullptr;
    BYTE* bridge = nullptr;
    BYTE* control = nullptr;
    BYTE* hwControl = nullptr;
    BYTE* registers = nullptr;
    BYTE hardwareVersion = 0;
    // Elements, channels, callback queue.
    std::vector<Iop> elements;
    std::vector<USHORT> freeElements;
    Channel channels[kChannels];
    std::deque<USHORT> cbMain;
    std::deque<USHORT> cbDelayed;
    std::deque<USHORT> cbInProgress;
    LONG cbBusy = 0;
    // Pools in card memory.
    std::vector<ULONG> freeApbs;
    std::vector<ULONG> freeBuffers;
    ULONG poolApbStart = 0;
    ULONG poolBufferStart = 0;
    // Host pools handed out by IOCTL_L2_ALLOC_APB and IOCTL_L2_ALLOC_BUFFER.
    std::vector<std::pair<void*, USHORT>> hostBlocks; // block, owning channel id
    // Machine.
    amp_instance amp;
    // The machine's channels of the device (request, management, live list), their open
    // flags, the channel-in-use byte and the event buffer the machine reports into.
    BYTE ampChannel[3] = {};
    bool ampChannelOpen[3] = {};
    BYTE channelInUse = 0;
    std::array<BYTE, 64> ampEvents{};
    StationReport report;
    std::vector<Iop*> awaitState; // blocks of L2_FDL_AWAIT_STATE
    SapEntry saps[65];            // SAPs 0-63 and the default SAP
    // The station list: one byte per address; bits 1-2 present, bit 3 a change not yet read.
    std::array<BYTE, 127> las{};
    bool lasAvailable = false;
    bool lasChanged = false;        // the chip reported a change of the list
    bool lasTrigger = false;        // the next change is to be reported
    std::vector<Iop*> lasWaiting;   // blocks of services 11 and 37
    std::vector<Iop*> eventWaiting; // blocks of service 13
    BYTE modeBit = 0;               // remembered by FMA services 8 and 9
    // The live-list poll: an FDL status request to each station in turn.
    std::atomic<BYTE> liveMode{0}; // 0 no poll, 1 polling, 3 timer 5 ran out
    BYTE liveIndex = 0;
    bool livePoll = false;  // a poll runs for waiting blocks
    bool liveEvent = false; // the poll's request came back from the chip
    std::array<BYTE, 127> liveWork{};
    std::vector<Iop*> liveWaiting;
};

// The first monitor record: the receive buffer of the listen phases in card memory.
inline constexpr ULONG L2_MONITOR_RECORD_A = 1820;
// The driver's management block of the live-list poll in card memory.
inline constexpr ULONG L2_LIVE_BLOCK = 1796;

// --- OS layer ---------------------------------------------------------------------------
void blocking(L2Device* device, int mode);
void unblocking(L2Device* device, int mode);
void block_global(int number);
void unblock_global(int number);
void init_globals();
void timer_init(L2Device* device);
void drv_start_timer(L2Device* device, int timer, USHORT time);
void drv_stop_timer(L2Device* device, int timer);
void TimerDpc(KDPC* dpc, PVOID context, PVOID, PVOID);
void DpcThreadTimer(PVOID context);
void Cb_Thread(PVOID context);
void DpcThreadIsr(PVOID context);
void hw_delay(USHORT milliseconds);
LONG init_handler(L2Device* device);
void uninit_handler(L2Device* device);
void int_enable(L2Device* device);
void int_disable(L2Device* device);
BOOLEAN EndOfInterrupt(PVOID device);
// Masks the card's interrupt to the host, or lets it through again: the bridge's interrupt
// control register on the PCI card, bit 5 of the control register on the CardBus card.
void mask_card_interrupt(L2Device* device);
void unmask_card_interrupt(L2Device* device);
// CardBus card register block: status, control.
inline constexpr ULONG CB_STATUS = 0;
inline constexpr ULONG CB_CONTROL = 8;
void drv_signal(Iop* iop);
void drv_return(Iop* iop);
// Copies the card resources of its Pldi into the device context: 0.
int get_config(L2Device* device);
NTSTATUS new_device(Pldi* pldi);
void dispose_device(Pldi* pldi);
L2Device* device_of_adapter(ULONG value);
void set_device_of_adapter(ULONG index, L2Device* device);
// Kicks the callback thread: counts the kick, releases its semaphore unless signalled or a run is in progress.
void kick_callback_thread(Pldi* pldi);
bool wake_worker(ThreadBlock* worker);

// --- Request core ------------------------------------------------------------------------
// The layout converters of a request block, chosen by bits 24-25 of the request word: layout
// 2 is the native block, layout 1 the older exchange layout and layouts 0 and 3 the older
// management layout. sapByte: octet 19 of SAP activation and modification blocks is
// translated as well (drivers that pass it on unchanged give false). A block the import
// refuses comes back as its confirmation (false).
BYTE layout_dialect(ULONG requestWord);
bool import_layout(BYTE* apb, ULONG requestWord, bool sapByte);
void export_layout(BYTE* apb, ULONG requestWord, bool sapByte);
// A refused request as its negative confirmation by the shared rule; 1 = returned directly.
int negative_confirmation(BYTE* apb);
LONG drv_request(L2Device* device, ULONG handle, ULONG apb, IRP* irp);
// Hands a request to the protocol machine (staged into card memory first); a device that
// does not run gives the request's negative reply. 1 finished now, 0 held.
int drv_l2_req(L2Device* device, Iop* iop);
ULONG drv_open(L2Device* device, const std::u16string& logicalDevice, BYTE mode);
ULONG drv_close(L2Device* device, ULONG handle);
LONG drv_cancel(L2Device* device, ULONG handle, ULONG apb, IRP* irp, bool closing);
void put_callback(Iop* iop, L2Device* device, int priority);
// A lent receive resource taken back from the chip; it returns withdrawn through the queue.
void flc_withdraw(L2Device* device, Iop* held);
// The FLC services that lend receive buffers: 0 and 4 one buffer, 8 (refused by the machine)
// and 11 a chain of them.
inline bool receive_resource(BYTE reqFc)
{
    const BYTE service = reqFc & 0x8F;
    return service % 4 == 0 || service == 11;
}
// A reply buffer taken back from the chip; it returns with opcode 0x1A through the queue.
void flc_withdraw_reply(L2Device* device, Iop* held);
int exec_callback(L2Device* device);
void resume_callback(L2Device* device);
int callback_queue_state(L2Device* device);
LONG drv_start(L2Device* device);
// Lent resources of a channel that waited for the bus go to the machine.
void resubmit_channel_requests(L2Device* device, Channel& channel);
void drv_stop(L2Device* device, ULONG reason);
void set_l2_status(L2Device* device, ULONG error, ULONG state);
void start_timeout(L2Device* device);
void restart_device(L2Device* device);
void error_handler(L2Device* device, ULONG error);
void init_device_lists(L2Device* device);
// Host pools of the device controls.
ULONG alloc_host_block(L2Device* device, ULONG handle, USHORT length, ULONG* address);
ULONG free_host_block(L2Device* device, ULONG handle, ULONG address);
// The pool block that starts at the address and belongs to the owner (its channel id);
// 0x800000CE for any other address or a block of another channel.
ULONG find_pool_block(L2Device* device, ULONG address, USHORT owner, std::size_t* index);

// The station report (L2_FDL_REPORT) into the block's buffer; confirmed at once (1).
int fdl_report(L2Device* device, BYTE* apb);

// --- FDL management ------------------------------------------------------------------------
// Serves a management block: 1 confirmed at once, 0 held or handed back later.
int fma_request(L2Device* device, Iop* iop);
// 1 when the channel has activated the SAP.
int sap_check(L2Device* device, BYTE channel, BYTE sap);
// After a start of the protocol machine: the mode bit and every active SAP go to it again.
void fma_restart(L2Device* device);
// A closing channel's SAPs leave the machine and the table.
void fma_close_channel(L2Device* device, BYTE channel);
// A channel's record as a fresh open leaves it.
void init_channel(Channel* channel);
// The station list changed: read it, update the channels, decide on the ring; 0 or 0x8000031A.
ULONG las_event(L2Device* device);
// Reads the station list from the machine into the device's list (hsa + 1 entries).
void las_read(L2Device* device);
void print_las(const L2Device* device);
// The ring was lost: every present station becomes gone.
void las_lost_ring(L2Device* device);
// MAC events of the machine (or a device error turned into one): the channels' buffers,
// the event log, the waiting blocks; the result that stops the device, or 0.
ULONG mac_event(L2Device* device, const BYTE* codes, BYTE count, bool deviceError);
// Starts (start true) or continues the live-list poll; 0 running or done, 18 failed.
BYTE build_lifelist(L2Device* device, bool start);

// --- Exchange pools ----------------------------------------------------------------------
void init_exchange_pools(L2Device* device);
ULONG alloc_exchange(L2Device* device, Iop* iop);
// The steps of an exchange: the exchange APB from the pool (a copy of the caller's block),
// and each caller buffer staged into a pool buffer (copied unless noCopy).
ULONG alloc_exchange_apb(L2Device* device, Iop* iop, const BYTE* apb);
ULONG stage_request_buffer(L2Device* device, Iop* iop, bool noCopy);
ULONG stage_response_buffer(L2Device* device, Iop* iop, bool noCopy);
void release_exchange(L2Device* device, Iop* iop, bool copyBack);
// The buffer exchange request (L2_EXCH_REQUEST): the target held by the same channel gets
// the new send (kind 0, 32) or receive buffer (1, 64), or is withdrawn (2); the block comes
// back as its confirmation (at once, except kinds 32 and 64 on a poll request) with the target's previous buffer, or
// with status 7 for a target that is not held, 5 while the chip works on it, 11 for a bad kind or buffer.
int alloc_exch_buff(L2Device* device, Iop* iop, BYTE* apb);
void free_exch_buff(BYTE* apb, BYTE status, ULONG previous);
// Poll requests (0x19, 0x1B) as targets of a buffer exchange: the machine swaps the buffer
// of the poll block (kinds 0, 1) or withdraws it (2); the block comes back at once as its
// confirmation with the poll request's previous buffer, which carries what was received.
// Kinds 32 and 64 come back later through the machine's completions: the request is held
// (0) and finish_poll_exchange settles it when its exchange APB is released.
bool is_poll_request(BYTE opcode);
// Management service 19: lends the caller's prepared poll blocks (named at offsets 16 and 20
// of the request) to the machine, each staged with a request element of its own; confirmed at
// once with the machine's status. An installed block comes back when its channel closes or
// the device stops.
int install_poll_blocks(L2Device* device, Iop* iop, BYTE* apb);
int exchange_poll_buffers(L2Device* device, Iop* iop, Iop* target, BYTE* apb);
void finish_poll_exchange(L2Device* device, Iop* iop, bool copyBack);
// Data received into a lent, staged buffer copied out to the caller's buffer.
void free_flc_exch_buff(L2Device* device, Iop* iop, BYTE* apb);
inline ULONG CardAddress(const L2Device* device, ULONG offset)
{
    return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(device->memory)) + offset;
}

// --- Card hardware -----------------------------------------------------------------------
// Takes over the card windows mapped at start: the memory address >> 4, or 0xFFFE.
USHORT hw_map_windows(L2Device* device);
// The dual-port memory (null when not mapped).
BYTE* memory_base(L2Device* device);
// Writes the LED register: 0, or 0x80000310 when the card has none.
ULONG led_register_write(volatile USHORT* led, bool enabled, USHORT value);
// Waits (at most timer 5's 5 s) until the card reports it is idle or stopped, then resets it.
void hw_wait_idle(L2Device* device);
LONG hw_start_card(L2Device* device);
LONG hw_power_up(L2Device* device);
void hw_power_down(L2Device* device);
BYTE hw_reset(L2Device* device);
LONG check_dpram(L2Device* device, ULONG length);
bool card_failed(L2Device* device);
void hw_mon_poll(L2Device* device);
// The baud rate was heard: the bus parameter listen, the own-address check, the station
// search before going online, or the configuration read only, as configured.
void drv_baud_end(L2Device* device);
// The listen phase before going online (monitor state 4) and its end: a station heard
// (state 5, its address and type kept) or none (state 6, status 17); then the start.
LONG hw_monitor_start(L2Device* device);
// The bus parameter listen (monitor state 3): listening with timer 6 as its bound; a frame
// heard (or the time over) ends it; the frame's blocks go into the configuration and the
// station report (false when no block was taken).
LONG bus_param_listen(L2Device* device, bool startTimer);
// The own-address check (monitor states 7 and 9): no other station may use the own
// address. Its end: 0x80000315 the address was heard, 0x80000314 nothing was heard, 0 free.
LONG own_address_check_start(L2Device* device);
void own_address_check_end(L2Device* device, ULONG error);
void bus_param_frame_received(L2Device* device);
void bus_param_timeout(L2Device* device);
bool parse_bus_param_frame(L2Device* device, const BYTE* data, ULONG length);
LONG station_search_end(L2Device* device, ULONG record);
void compute_timing_defaults(BusConfig* config, BYTE baudCode);
BYTE baud_code_to_index(USHORT code);
BYTE baud_index_to_code(BYTE index);
LONG start_soft_entry(L2Device* device);
void reset_station_report(L2Device* device);
void build_own_report(L2Device* device);

// --- Protocol machine --------------------------------------------------------------------
// The checks of a bus parameter block; 0 or the machine's result code.
BYTE amp_check_bus_params(const amp_bus_params& params, BYTE allowedHighest, USHORT busMode);
amp_bus_params bus_params_of(const BusConfig& config);
USHORT amp_baud_divisor(BYTE index);
LONG device_start(L2Device* device);
LONG device_stop(L2Device* device);
// Takes the machine onto the bus (mode 1) or off it (mode 2); 0 or 0x80000312.
LONG set_machine_mode(L2Device* device, int mode);
// Hands a block in card memory to the chip; 1 finished at once, 0 queued.
int amp_request(L2Device* device, ULONG block);
// Takes a block back from whichever chip list holds it (unless the chip works on it).
void amp_withdraw(L2Device* device, ULONG block);
// Poll requests (0x19 appended, 0x1B at the front): queued as poll blocks (0x18) in the
// low-priority send list; 1 when refused at once (0x1E, rsp_st 11), else 0.
int amp_poll_request(L2Device* device, ULONG block);
// Management service 19 (bus mode 0x2000 only): installs the prepared poll blocks named at
// offsets 16 and 20 of the block (card addresses, either may be 0, each with opcode 0x19) in
// the chip's poll list; later poll requests go right behind the first. The status byte.
BYTE amp_install_polls(L2Device* device, ULONG block);
// An installed poll block taken back from the chip's lists is no longer installed.
void amp_forget_poll(L2Device* device, ULONG block);
// The buffer exchange on a poll block (resp_buf names it): kinds 0 and 1 while the chip is
// held, kind 2 withdraws it; confirmed at once (0x0C).
int amp_exchange_request(L2Device* device, ULONG block);
// Request bit 13: the blocks of the returned-block list go on to the completion drain;
// withdrawn poll blocks become 0x1F there, every other block passes as it is.
void amp_returned_blocks(L2Device* device);
void l2_int_handler(L2Device* device);
// The listen phase on (the instance opened when it is not, then the listen) or off (the
// listen ended and the instance closed): 0, 0x80000312 when the instance did not open,
// 0x800000CA when the machine refused the listen (the instance is closed again). A fatal
// error of the machine sets *aborted (the caller raises the device error outside the
// machine lock) and gives 0x80000312.
LONG amp_listen(L2Device* device, BYTE baudIndex, bool on, bool* aborted);
// Management services of the machine on the chip; each returns the status byte.
BYTE amp_sap_activate(L2Device* device, BYTE sap, const BYTE bytes[5], bool extended);
BYTE amp_sap_deactivate(L2Device* device, BYTE sap);
BYTE amp_sap_modify(L2Device* device, BYTE sap, BYTE mask, const BYTE bytes[5]);
BYTE amp_mode_bit(L2Device* device, bool set);
// Management services 15 (hold the chip's request processing) and 16 (release it) on a
// block in card memory: 1 confirmed now, 0 the block comes back through the completion drain.
int amp_fma_request(L2Device* device, ULONG block);
// Request bit 12: the chip has stopped taking requests, so a hold that waited is established.
void amp_hold_event(L2Device* device);
// The bound of a hold that waits for the chip ran out (timer 4 outside the listen phases).
void amp_hold_timeout(L2Device* device);
// How long a hold waits for the chip to report, in 10 ms units.
inline constexpr USHORT kHoldBound = 500;
BYTE amp_watchdog(L2Device* device, USHORT newValue, USHORT* oldValue);
// The third response-time bound of a passive station online (value + 2, capped at 1023).
BYTE amp_response_bound(L2Device* device, USHORT value);
// Services of the DP bus mode: status bit 14 reporting on (17) and off (18).
BYTE amp_dp_service(L2Device* device, BYTE svc, const BYTE* apb);
void user_callback(L2Device* device, ULONG block);
// The driver's own requests to the machine: a SAP entry activated (its status) or
// deactivated with the resources lent on it; resources and exchanges taken back; the
// machine's buffered events handed over (their count); the next list change armed.
BYTE sap_activate(L2Device* device, const SapEntry& entry);
ULONG sap_deactivate(L2Device* device, const SapEntry& entry);
ULONG sap_withdraw_indications(L2Device* device, BYTE sap);
ULONG sap_withdraw_replies(L2Device* device, BYTE sap);
ULONG exchange_withdraw(L2Device* device, ULONG exch);
BYTE event_provide(L2Device* device, BYTE* block, BYTE length);
void las_trigger_provide(L2Device* device);
} // namespace l2
