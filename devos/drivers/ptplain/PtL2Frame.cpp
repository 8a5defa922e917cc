// The cable driver's link-layer device: device interface, link-layer device controls, the
// channels of the transport drivers with their SAP records and indications, and the mapping
// of frame jobs onto the token protocol, with a callback thread that hands the confirmations
// back by completing the held requests.
#include <ptplain/PtL2Frame.h>

#include <ptplain/PtConfig.h>
#include <ptplain/PtProtocol.h>

#include <kernel/ExPool.h>
#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <kernel/PoManager.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>
#include <l2shell/L2Device.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace ptplain
{
namespace
{
constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
constexpr ULONG IOCTL_L2_ALLOC_BUFFER = 0x88012088;
constexpr ULONG PT_L2_BAD_SIZE = 0x8000031D;
constexpr ULONG PT_L2_NO_SAP = 0x80000319;
constexpr ULONG kLargestBuffer = 256;
// The data buffer pools: size and count, largest first.
constexpr std::pair<ULONG, ULONG> kBufferPools[] = {{256, 256}, {32, 107}, {16, 107}, {8, 107}};
constexpr ULONG IOCTL_L2_FREE_BUFFER = 0x8801208C;
constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
constexpr ULONG IOCTL_L2_OPEN_ASYNC = 0x880120B0;
constexpr NTSTATUS kDeviceNotReady = static_cast<NTSTATUS>(0xC00000A3u);
constexpr NTSTATUS kDeviceBusy = static_cast<NTSTATUS>(0x80000011u);
// The device state: initialised, started, and a stop or removal asked about. Requests are
// served only when the device is initialised and started, nothing else.
constexpr ULONG kStateStarted = 0x1;
constexpr ULONG kStateQueried = 0x2;
constexpr ULONG kStateInitialised = 0x4;
constexpr ULONG kStateReady = kStateInitialised | kStateStarted;
constexpr BYTE kNoAnswer = 0x9F;
// Offset of the prefix bytes of a send request.
constexpr ULONG kApbPrefix = 24;
// A job the protocol cannot take yet (the token is busy) is tried again for this long, from
// the time its turn came.
constexpr auto kStartPatience = std::chrono::seconds(2);
// Request slots: a held block carries its slot in bits 5-15 of `usr`.
constexpr int kRequestSlots = 472;
// Channels of the device: a handle is 0x300000 with the record in bits 5-8. The transport
// addresses its one channel with the request word 0, so the first record's handle is
// 0x300000 whenever it is opened.
constexpr int kCableChannels = 2;
constexpr ULONG kChannelBase = 0x300000;
// SAP records: SAPs 0 to 63 and the default SAP 255.
constexpr int kSapRecords = 65;
constexpr BYTE kDefaultSap = 255;
// The station list of the live-list services: one entry per address.
constexpr size_t kListLength = 127;
// A waiting live-list indication is served with a changed list this often.
constexpr auto kLiveListPeriod = std::chrono::milliseconds(100);
// Kinds of indication a channel holds.
constexpr int kMacEvents = 0;
constexpr int kLiveList = 1;

using StationList = std::array<BYTE, kListLength>;

ULONG ReadWord(const BYTE* p, ULONG at)
{
    return l2::Get32(p, at);
}

constexpr ULONG EVENT_DRIVER_LOAD = 0x40080300;
constexpr ULONG EVENT_L2_OPEN = 0x40080325;
// The service's "EventLogLevel", read at load.
std::atomic<ULONG> g_eventLogLevel{1};

// One entry of the system event log: nothing while the level is 0 or below the entry's
// level; the dump word, then the text (cut to what an entry holds) with its terminator.
void WriteEventLog(ULONG level, ULONG code, ULONG unique, ULONG dumpWord, const std::u16string* text)
{
    const ULONG logLevel = g_eventLogLevel;
    if (logLevel == 0 || logLevel < level)
        return;
    ULONG size = ERROR_LOG_HEADER_SIZE + 4;
    size_t characters = 0;
    if (text != nullptr)
    {
        characters = std::min<size_t>(text->size(), (ERROR_LOG_MAXIMUM_SIZE - size - 2) / 2);
        size += static_cast<ULONG>(characters + 1) * 2;
    }
    IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(size);
    if (entry == nullptr)
        return;
    entry->ErrorCode = static_cast<NTSTATUS>(code);
    entry->UniqueErrorValue = unique;
    entry->NumberOfStrings = text != nullptr ? 1 : 0;
    entry->StringOffset = static_cast<USHORT>(ERROR_LOG_HEADER_SIZE + 4);
    entry->data.assign(size - ERROR_LOG_HEADER_SIZE, 0);
    l2::Put32(entry->data.data(), 0, dumpWord);
    for (size_t i = 0; i < characters; ++i)
    {
        entry->data[4 + 2 * i] = static_cast<BYTE>((*text)[i] & 0xFF);
        entry->data[4 + 2 * i + 1] = static_cast<BYTE>((*text)[i] >> 8);
    }
    IoWriteErrorLogEntry(entry);
}

// Reads the level from the service key's "Parameters" (1 without it) and logs the load.
void ReadEventLogLevel(const std::u16string& registryPath)
{
    std::string key;
    for (char16_t c : registryPath)
        key.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    ULONG level = 1;
    g_eventLogLevel = NT_SUCCESS(KhRegQueryDword(key + "\\Parameters", "EventLogLevel", &level)) ? level : 1;
    WriteEventLog(3, EVENT_DRIVER_LOAD, 1, g_eventLogLevel, nullptr);
}

// One request block the device holds for its user.
struct RequestSlot
{
    bool used = false;
    bool held = false; // its request packet is pending with the device
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    ULONG word = 0; // the request word: the block's layout and channel
    int channel = -1;
    BYTE opcode = 0;
    USHORT usr = 0; // the caller's request number, back in the block when it returns
};

// A SAP activated by a channel: the bytes 14, 16, 17, 18 and 19 of its activation block.
struct SapRecord
{
    bool inUse = false;
    int owner = -1;
    BYTE sap = 0;
    BYTE bytes[5] = {};
};

// One transport's channel: its handle, the indications it lent (MAC events and live list)
// with the marks of their withdrawal, and its copy of the station list as last delivered.
struct CableChannel
{
    bool open = false;
    ULONG handle = 0;
    std::deque<int> indications[2];
    bool withdrawn[2] = {false, false};
    StationList listCopy{};
};

struct HeldJob
{
    int slot = -1;
    BYTE* apb = nullptr;
    std::chrono::steady_clock::time_point since;
    bool started = false;
};

// A packet to complete from the callback thread, with its result word.
struct Completion
{
    IRP* irp = nullptr;
    ULONG result = 0;
    NTSTATUS status = STATUS_SUCCESS;
};

class CableDevice final : public IPtConfirm
{
public:
    explicit CableDevice(bool multiMaster = false) : m_multi(multiMaster), m_protocol(m_line, *this)
    {
        m_line.SetSink(&m_protocol);
    }
    ~CableDevice() override { Shutdown(); }

    // A channel handle, or an error status.
    ULONG Qnl2_Open(const std::u16string& logicalDevice);
    ULONG Close(ULONG handle);
    // Request blocks and data buffers come from the device's pools and belong to the
    // channel of the handle that took them: only that channel gives them back.
    ULONG Qnl2_AllocApb(ULONG handle, ULONG place);
    // A data buffer of the request's size class, or of the next larger one when that is
    // empty.
    ULONG Qnl2_AllocBuffer(ULONG handle, ULONG place, ULONG size);
    ULONG Qnl2_FreeBuffer(ULONG handle, ULONG address);
    ULONG Qnl2_FreeApb(ULONG handle, ULONG address);
    // Serves a request block: true when it was answered at once.
    bool Request(BYTE* apb, IRP* irp, ULONG word);
    // Opens and closes of the device object: the last close closes every channel still
    // open, as its own close would.
    void FileOpened();
    void FileClosed();
    // A held request is cancelled: 0 leaves it pending (the protocol completes it), any
    // other value completes it cancelled with that result.
    ULONG cancel_held(IRP* irp);
    void Shutdown();
    // The callback thread ends; it is started again by the next open.
    void stop_driver_threads();

    void SendConfirmed(BYTE result, const std::vector<BYTE>& data) override;
    void StatusConfirmed(BYTE station, BYTE result) override;

    // IRP_MJ_CREATE requests not yet closed.
    int OpenFiles()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_openFiles;
    }

    DEVICE_OBJECT* self = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    std::u16string link;
    std::u16string unit;       // the unit name the dispatch trace shows
    std::u16string parameters; // the named build's parameters key, relative to the services
    bool namedBuild = false;   // the ptplain build: a named device without an interface
    // Plug-and-play bookkeeping: the device state (kState*), the stop and removal asked
    // about, the removal done; every plug-and-play, power and WMI request counts itself in
    // the I/O count (1 at first, and the start's count while started). The stop event is
    // signalled while only the first count is left, the removal event once none is.
    std::atomic<ULONG> deviceState{0};
    bool stopPending = false;
    bool removalPending = false;
    std::atomic<bool> removed{false};
    std::atomic<LONG> ioCount{1};
    KEVENT stopEvent;
    KEVENT removalEvent;
    KSEMAPHORE pnpSemaphore; // start, stop and removal one at a time

private:
    void CallbackThread();
    bool AllocatePools();
    void FreePools();
    // The channel record of a handle or request word (bits 5-8, the low 16 bits equal to
    // the record's handle), or -1. Called with this device's lock held.
    int get_channel(ULONG handle) const;
    // Called with this device's lock held: a free request slot for the block (its `usr`
    // replaced by the slot), or -1.
    int take_slot(BYTE* apb, IRP* irp, ULONG word, int channel);
    // The slot's block goes back to its user: `usr` restored, the layout converted back.
    void release_slot(int slot);
    // The slot's packet stays pending, cancellable, until the block is handed back.
    void hold_slot(int slot);
    // A held block is handed back through the callback thread with the result word; a
    // high-priority confirmation goes to the head of the queue.
    void put_callback(int slot, ULONG result, bool head = false);
    // Closes one channel: its SAP records freed, its indications withdrawn and every block
    // it still holds returned without confirmation. Called with this device's lock held.
    void close_channel(int channel);
    // The channel's SAP records are freed and its first waiting indication of each kind
    // comes back withdrawn.
    void deactivate_channel_saps(int channel);
    // Every block the channel still holds goes back without confirmation (0x800000D7).
    void return_channel_blocks(int channel);
    // Management blocks: 1 answered at once, 0 held, 3 not served here.
    int fma_request(int slot);
    // SAP activation, deactivation and modification of the block's channel.
    void sap_service(int slot);
    // The first waiting indication of the channel's kind comes back with opcode 17 through
    // the callback queue; the withdrawing block's result is 0, or 7 when none was waiting.
    // Without a withdrawing block the indication returns without confirmation.
    void withdraw_indication(int channel, int kind, BYTE* apb);
    // The live-list step: every channel whose copy of the station list differs from `list`
    // gets its first waiting live-list indication back with the list. Called with this
    // device's lock held.
    void las_event(const StationList& list);
    // Fills a live-list indication: opcode 17; service 37 takes the list into its buffer.
    bool deliver_list(BYTE* apb, const StationList& list);
    // The station table as the station list (16 unknown, 48 own address, the station
    // type bits of the others); read outside this device's lock.
    StationList current_list();
    // Wakes the callback thread: a confirmed block is queued.
    // Wakes the callback thread: a confirmed block is queued.
    void signal_cb_thread()
    {
        if (m_cbSignalled.exchange(true) || m_cbRunning)
            SBUS_TRACE(TRC_DETAIL, "**MAI6", "signal_cb_thread", "Callback Thread läuft schon");
        else
            SBUS_TRACE(TRC_DETAIL, "**MAI6", "signal_cb_thread", "Callback Thread starten");
        m_wake.notify_all();
    }
    bool StartJob(BYTE* apb);
    ULONG StartLine(const std::u16string& logicalDevice);
    // Confirms the job with the protocol (only when it is still `expected`, if one is given).
    void Confirm(BYTE result, const std::vector<BYTE>& data, const BYTE* expected = nullptr);
    // FDL services of the device: 1 answered at once, 0 pending.
    int fdl_request(int slot);
    // The station list: a scan with an array starts it, without one it takes the answer of
    // the last probe; both go on to the next address or end the scan.
    void station_list_step(const std::array<BYTE, 127>* start, BYTE result);
    void complete_station_list(BYTE result, bool withList);
    // Called with this device's lock held: the next address to probe, or the end.
    void station_list_next();
    void CompleteNow(const Completion& completion);

    bool m_multi = false;
    CableStatus m_status;
    CableConfig m_config;
    // The station-list scan.
    bool m_scanRunning = false;
    std::array<BYTE, 127> m_scanList{};
    int m_scanIndex = 0;
    bool m_scanProbeDue = false;
    bool m_scanProbing = false;
    std::deque<int> m_scanWaiters;
    PtSerialLine m_line;
    PtProtocol m_protocol;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_channels = 0;
    int m_openFiles = 0;
    CableChannel m_channelRecords[kCableChannels];
    std::vector<RequestSlot> m_slots = std::vector<RequestSlot>(kRequestSlots);
    SapRecord m_saps[kSapRecords];
    bool m_opening = false;
    // The buffer pools and the request block pool, made when the protocol starts and freed
    // when the device stops: one low-memory area cut into the buffers of each size and the
    // blocks. A lent buffer or block records its channel.
    BYTE* m_poolArea = nullptr;
    std::vector<std::pair<ULONG, std::vector<BYTE*>>> m_freeBuffers; // size, free buffers
    std::map<BYTE*, std::pair<int, size_t>> m_lentBuffers;           // channel, size class
    std::vector<BYTE*> m_freeBlocks;
    std::map<BYTE*, int> m_lentBlocks;
    // Frame jobs in their order: the first is with the protocol (or is being handed to it),
    // the others wait their turn.
    std::deque<HeldJob> m_jobs;
    std::deque<Completion> m_done; // handed back, to be completed
    std::chrono::steady_clock::time_point m_lastListStep{};
    bool m_stop = false;
    // The callback thread has been woken and not yet run, or is running its queue.
    std::atomic<bool> m_cbSignalled{false};
    std::atomic<bool> m_cbRunning{false};
    std::thread m_thread;
};

std::atomic<int> g_frameJobs{0};
std::atomic<ULONG> g_timerScale{1};
std::atomic<long long> g_joinPatienceMs{0};
// How long an open of the multi-master build waits for the station to join the ring: the
// start timer's default for the baud rate.
std::chrono::milliseconds JoinPatience(BYTE baudIndex)
{
    if (g_joinPatienceMs > 0)
        return std::chrono::milliseconds(g_joinPatienceMs.load());
    switch (baudIndex)
    {
    case 0:
        return std::chrono::seconds(320);
    case 1:
        return std::chrono::seconds(160);
    case 2:
        return std::chrono::seconds(40);
    default:
        return std::chrono::seconds(20);
    }
}

// A further channel is refused when the configuration in the registry differs from the one
// in use (which stays in use).
bool config_changed(const CableConfig& running, const CableConfig& wanted)
{
    if (wanted.soft_entry == 3) // get_config_go
        return wanted.ts_adr != running.ts_adr || running.soft_entry != 3;
    if (wanted.soft_entry == 2) // get_config
        return running.soft_entry != 2 && running.soft_entry != 3;
    return !(wanted == running) || BusParameterBlock(wanted) != BusParameterBlock(running);
}

// The record of a SAP number, or -1 for a number that has none.
int SapIndex(BYTE sap)
{
    if (sap == kDefaultSap)
        return kSapRecords - 1;
    return sap < kSapRecords - 1 ? sap : -1;
}

// A block refused before it reached the device (no channel, no slot): its confirmation by
// the shell's rule, with result 11.
void refuse_request(BYTE* apb)
{
    const BYTE variant = apb[l2::APB_OPCODE] & l2::L2_VARIANT_BITS;
    const BYTE opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
    switch (opcode)
    {
    case l2::L2_FMA_REQUEST:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 11;
        return;
    case l2::L2_FDL_REQUEST:
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        break;
    case l2::L2_FLC_REQUEST:
        apb[l2::APB_OPCODE] = static_cast<BYTE>(variant | l2::L2_FLC_CONFIRM);
        break;
    case l2::L2_MAC_REQUEST_LOW:
    case l2::L2_MAC_REQUEST_HIGH:
        apb[l2::APB_OPCODE] = static_cast<BYTE>(variant | (opcode + 2));
        break;
    case l2::L2_EXCH_REQUEST:
        apb[l2::APB_OPCODE] = static_cast<BYTE>(variant | l2::L2_EXCH_CONFIRM);
        break;
    case 25:
    case 27:
        apb[l2::APB_OPCODE] = static_cast<BYTE>(variant | 30);
        break;
    default:
        break;
    }
    apb[l2::APB_RSP_ST] = 11;
}

void CancelHeldRequest(DEVICE_OBJECT* device, IRP* irp);

ULONG CableDevice::Qnl2_Open(const std::u16string& logicalDevice)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_opening)
            return PT_L2_NO_CHANNEL;
        if (m_channels >= kCableChannels)
            return PT_L2_NO_BLOCK; // no channel record left
        if (m_channels > 0)
        {
            std::string name;
            for (char16_t c : logicalDevice)
                name.push_back(static_cast<char>(c));
            CableConfig wanted;
            if (read_device_config(name, &wanted) != 0)
                return 0x800000CB;
            if (config_changed(m_config, wanted))
                return PT_L2_NO_CHANNEL;
        }
        else
        {
            m_opening = true;
            first = true;
        }
    }
    if (first)
    {
        // The line and the protocol start without this device's lock: the protocol's
        // confirmations take that lock while they hold the protocol's own.
        const ULONG result = StartLine(logicalDevice);
        std::lock_guard<std::mutex> hold(m_lock);
        m_opening = false;
        if (result != 0)
            return result;
        for (SapRecord& record : m_saps)
            record = SapRecord{};
        m_stop = false;
        SBUS_TRACE(TRC_INFO, "**MAI6", "DpcThreadStart", "DpcThread des synchronisierten Callback starten ...");
        m_thread = std::thread([this] { CallbackThread(); });
    }
    // The new channel starts from the current station list.
    const StationList list = current_list();
    std::lock_guard<std::mutex> hold(m_lock);
    int index = 0;
    while (index < kCableChannels && m_channelRecords[index].open)
        ++index;
    if (index == kCableChannels)
        return PT_L2_NO_BLOCK;
    CableChannel& channel = m_channelRecords[index];
    channel = CableChannel{};
    channel.open = true;
    channel.handle = kChannelBase | static_cast<ULONG>(index) << 5;
    channel.listCopy = list;
    ++m_channels;
    return channel.handle;
}

ULONG CableDevice::StartLine(const std::u16string& logicalDevice)
{
    std::string key = std::string(kLogDevicesPath) + "\\";
    for (char16_t c : logicalDevice)
        key.push_back(static_cast<char>(c));
    if (!KhRegKeyExists(key))
        return 0x800000CB;
    std::string name;
    for (char16_t c : logicalDevice)
        name.push_back(static_cast<char>(c));
    CableConfig config;
    if (read_device_config(name, &config) != 0)
        return 0x800000CB;
    // The multi-master build runs at 9600 or 19200 bit/s only, with a slot time of at most
    // 16383 bit times.
    if (m_multi && (config.baudrate > 1 || config.tslot > 16383))
        return 0x800000CB;
    m_config = config;
    PtSettings settings;
    settings.baudrate = config.baudrate;
    settings.tslot = config.tslot;
    settings.ts_adr = static_cast<BYTE>(config.ts_adr);
    settings.highest_adr = static_cast<BYTE>(config.highest_adr);
    settings.retries = config.retries;
    settings.tgap = static_cast<BYTE>(config.tgap);
    settings.multiMaster = m_multi;
    settings.timerScale = g_timerScale;
    m_status.opening = true;
    m_status.state = 2;
    m_status.errorStatus = 0;
    if (!AllocatePools())
    {
        m_status.state = 0;
        m_status.opening = false;
        return PT_L2_NO_BLOCK;
    }
    if (m_line.CommInit(static_cast<BYTE>(config.ComPort), config.RtsPatch != 0) != 0 ||
        m_line.CommOpen(static_cast<BYTE>(config.Parity), settings.baudrate, config.dataBits, config.stopBits) != 0)
    {
        m_line.CommExit();
        FreePools();
        set_error_status(m_status, PT_L2_LINE_FAILED, 10);
        m_status.state = 0; // no channel is open
        m_status.opening = false;
        return PT_L2_LINE_FAILED;
    }
    // drv_start: the protocol starts on the open line.
    SBUS_TRACE(TRC_INFO, "Tarvic", "drv_start", "starts\n");
    if (!m_protocol.ProtocolStartup(settings))
    {
        SBUS_TRACE(TRC_WARNING, "Tarvic", "drv_start", "ends with device_start error\n");
        m_line.CommExit();
        FreePools();
        set_error_status(m_status, l2::L2_ERR_MACHINE, 7);
        m_status.state = 0; // no channel is open
        m_status.opening = false;
        return l2::L2_ERR_MACHINE;
    }
    if (m_multi && config.act_station)
    {
        // The opening user waits until the station has joined the ring, at most for the
        // start timer.
        m_status.state = 3;
        // Timer 0, the start timer, with its default for the baud rate (or a test's patience).
        if (g_joinPatienceMs > 0)
            SBUS_TRACE(TRC_INFO, "**WINNT", "drv_start_timer", "Start timer Nr. %d, time = %d", 0,
                       static_cast<int>(g_joinPatienceMs.load()));
        else
            SBUS_TRACE(TRC_INFO, "**WINNT", "drv_start_timer", "Start timer Nr. %d, time = default", 0);
        const auto until = std::chrono::steady_clock::now() + JoinPatience(settings.baudrate) * g_timerScale.load();
        while (!m_protocol.Joined() && m_protocol.CurrentState() != MS_OFFLINE &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (m_protocol.Joined())
            SBUS_TRACE(TRC_DETAIL, "**WINNT", "blocking", "warte_auf_event OK.");
        if (!m_protocol.Joined())
        {
            start_timeout(m_status,
                          [this]
                          {
                              FreePools();
                              m_protocol.ProtocolHalt();
                              m_line.CommExit();
                          });
            const ULONG error = m_status.errorStatus;
            m_status.state = 0; // no channel is open
            m_status.opening = false;
            return error;
        }
    }
    set_error_status(m_status, 0, 1);
    m_status.opening = false;
    return 0;
}

ULONG CableDevice::Close(ULONG handle)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const int channel = get_channel(handle);
        if (channel < 0)
            return PT_L2_NO_CHANNEL;
        close_channel(channel);
        if (m_channels > 0)
        {
            signal_cb_thread(); // the device runs on for the other channel
            return 0;
        }
    }
    Shutdown();
    return 0;
}

void CableDevice::stop_driver_threads()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
    {
        SBUS_TRACE(TRC_INFO, "**MAI6", "stop_driver_threads", "Kill DpcThread ...");
        m_thread.join();
    }
}

void CableDevice::CompleteNow(const Completion& completion)
{
    KIRQL old;
    IoAcquireCancelSpinLock(&old);
    IoSetCancelRoutine(completion.irp, nullptr);
    IoReleaseCancelSpinLock(old);
    l2::Put32(static_cast<BYTE*>(completion.irp->AssociatedIrp.SystemBuffer), 12, completion.result);
    completion.irp->IoStatus.Status = completion.status;
    completion.irp->IoStatus.Information = 16;
    IoCompleteRequest(completion.irp, IO_NO_INCREMENT);
}

void CableDevice::Shutdown()
{
    {
        // Channels still open when the device goes (removal) are closed first.
        std::lock_guard<std::mutex> hold(m_lock);
        for (int channel = 0; channel < kCableChannels; ++channel)
        {
            if (m_channelRecords[channel].open)
                close_channel(channel);
        }
    }
    stop_driver_threads();
    m_status.state = 0;
    m_protocol.ProtocolHalt();
    m_line.CommExit();
    std::deque<Completion> done;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_jobs.clear();
        m_scanRunning = m_scanProbeDue = m_scanProbing = false;
        // Blocks still held (none once every channel is closed) go back without confirmation.
        for (int slot = 0; slot < kRequestSlots; ++slot)
        {
            if (m_slots[static_cast<size_t>(slot)].used && m_slots[static_cast<size_t>(slot)].held)
                put_callback(slot, PT_L2_RETURNED);
        }
        m_scanWaiters.clear();
        done.swap(m_done);
    }
    for (const Completion& completion : done)
        CompleteNow(completion);
    FreePools();
}

void CableDevice::FileOpened()
{
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_openFiles;
}

void CableDevice::FileClosed()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_openFiles > 0)
            --m_openFiles;
        if (m_openFiles > 0 || m_channels == 0)
            return;
    }
    Shutdown();
}

int CableDevice::get_channel(ULONG handle) const
{
    const ULONG index = (handle >> 5) & 0xF;
    if (index >= kCableChannels)
        return -1;
    const CableChannel& channel = m_channelRecords[index];
    if (!channel.open || (channel.handle & 0xFFFF) != (handle & 0xFFFF))
        return -1;
    return static_cast<int>(index);
}

int CableDevice::take_slot(BYTE* apb, IRP* irp, ULONG word, int channel)
{
    for (int index = 0; index < kRequestSlots; ++index)
    {
        RequestSlot& slot = m_slots[static_cast<size_t>(index)];
        if (slot.used)
            continue;
        slot = RequestSlot{};
        slot.used = true;
        slot.irp = irp;
        slot.apb = apb;
        slot.word = word;
        slot.channel = channel;
        slot.opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
        slot.usr = l2::Get16(apb, l2::APB_USR);
        l2::Put16(apb, l2::APB_USR, static_cast<USHORT>(index << 5));
        return index;
    }
    return -1;
}

void CableDevice::release_slot(int index)
{
    RequestSlot& slot = m_slots[static_cast<size_t>(index)];
    l2::Put16(slot.apb, l2::APB_USR, slot.usr);
    l2::export_layout(slot.apb, slot.word, false);
    slot = RequestSlot{};
}

void CableDevice::hold_slot(int index)
{
    RequestSlot& slot = m_slots[static_cast<size_t>(index)];
    slot.held = true;
    IoMarkIrpPending(slot.irp);
    KIRQL old;
    IoAcquireCancelSpinLock(&old);
    IoSetCancelRoutine(slot.irp, &CancelHeldRequest);
    IoReleaseCancelSpinLock(old);
}

void CableDevice::put_callback(int index, ULONG result, bool head)
{
    IRP* irp = m_slots[static_cast<size_t>(index)].irp;
    const unsigned block = static_cast<unsigned>(LowMemoryArena::Address32(m_slots[static_cast<size_t>(index)].apb));
    if (head)
        SBUS_TRACE(TRC_DETAIL, "DRV", "put_callback", "apb 0x%8x high prior", block);
    else
        SBUS_TRACE(TRC_DETAIL, "DRV", "put_callback", "apb 0x%8x", block);
    release_slot(index);
    if (head)
        m_done.push_front(Completion{irp, result, STATUS_SUCCESS});
    else
        m_done.push_back(Completion{irp, result, STATUS_SUCCESS});
    signal_cb_thread();
}

void CableDevice::deactivate_channel_saps(int index)
{
    for (SapRecord& record : m_saps)
    {
        if (record.inUse && record.owner == index)
            record = SapRecord{};
    }
    // The channel's first waiting indication of each kind comes back withdrawn.
    withdraw_indication(index, kLiveList, nullptr);
    withdraw_indication(index, kMacEvents, nullptr);
}

void CableDevice::return_channel_blocks(int index)
{
    for (auto& list : m_channelRecords[index].indications)
        list.clear();
    std::erase_if(m_scanWaiters, [&](int slot) { return m_slots[static_cast<size_t>(slot)].channel == index; });
    // A late confirmation of the protocol finds no job of the channel.
    std::erase_if(m_jobs, [&](const HeldJob& job) { return m_slots[static_cast<size_t>(job.slot)].channel == index; });
    for (int slot = 0; slot < kRequestSlots; ++slot)
    {
        const RequestSlot& held = m_slots[static_cast<size_t>(slot)];
        if (held.used && held.held && held.channel == index)
            put_callback(slot, PT_L2_RETURNED);
    }
}

void CableDevice::close_channel(int index)
{
    deactivate_channel_saps(index);
    return_channel_blocks(index);
    m_channelRecords[index] = CableChannel{};
    --m_channels;
}

int CableDevice::fma_request(int slot)
{
    const BYTE service = m_slots[static_cast<size_t>(slot)].apb[l2::APB_SVC];
    // The station list is read before this device's lock is taken (the protocol holds its
    // own lock while it confirms into this device).
    StationList list{};
    const bool withList = service == l2::L2_LAS_ACTIVATE || service == l2::L2_LAS_TRIGGER_PROVIDE ||
                          service == l2::L2_LAS_PROVIDE || service == l2::L2_LAS_READ;
    if (withList)
        list = current_list();
    std::lock_guard<std::mutex> hold(m_lock);
    RequestSlot& request = m_slots[static_cast<size_t>(slot)];
    BYTE* apb = request.apb;
    CableChannel& channel = m_channelRecords[request.channel];
    switch (service)
    {
    case l2::L2_SAP_ACTIVATE:
    case l2::L2_SAP_DEACTIVATE:
    case l2::L2_SAP_MODIFY:
        sap_service(slot);
        return 1;
    case l2::L2_LAS_ACTIVATE:
        // The live list is switched on: a changed list goes to the waiting indications.
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 0;
        if (m_status.state != 3)
            las_event(list);
        return 1;
    case l2::L2_LAS_READ:
    {
        auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FMA_BUF), kListLength));
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        if (apb[l2::APB_FMA_LEN] < kListLength || target == nullptr)
        {
            apb[l2::APB_ST] = 11;
            return 1;
        }
        std::memcpy(target, list.data(), list.size());
        apb[l2::APB_FMA_LEN] = static_cast<BYTE>(kListLength);
        apb[l2::APB_ST] = 0;
        channel.listCopy = list;
        return 1;
    }
    case l2::L2_LAS_TRIGGER_PROVIDE:
    case l2::L2_LAS_PROVIDE:
    case l2::L2_EVENT_PROVIDE:
    {
        const int kind = service == l2::L2_EVENT_PROVIDE ? kMacEvents : kLiveList;
        if (service == l2::L2_LAS_PROVIDE &&
            (apb[l2::APB_FMA_LEN] < kListLength ||
             LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FMA_BUF), kListLength) == nullptr))
        {
            apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
            apb[l2::APB_ST] = 11;
            return 1;
        }
        channel.withdrawn[kind] = false;
        // A list the channel has not seen yet answers the block at once.
        if (kind == kLiveList && list != channel.listCopy && channel.indications[kind].empty())
        {
            deliver_list(apb, list);
            channel.listCopy = list;
            return 1;
        }
        // The block waits as the channel's indication.
        hold_slot(slot);
        channel.indications[kind].push_back(slot);
        return 0;
    }
    case l2::L2_LAS_DEACTIVATE:
    case 38:
        withdraw_indication(request.channel, kLiveList, apb);
        return 1;
    case l2::L2_EVENT_WITHDRAW:
        withdraw_indication(request.channel, kMacEvents, apb);
        return 1;
    case 24:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 11;
        return 1;
    default:
        return 3;
    }
}

void CableDevice::sap_service(int slot)
{
    const RequestSlot& request = m_slots[static_cast<size_t>(slot)];
    BYTE* apb = request.apb;
    const BYTE service = apb[l2::APB_SVC];
    const BYTE sap = apb[l2::APB_SAP];
    const int index = SapIndex(sap);
    const BYTE flags = apb[l2::APB_ST];
    apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
    if (service == l2::L2_SAP_ACTIVATE)
    {
        if ((sap != kDefaultSap && sap > m_config.max_sapid) || index < 0)
        {
            apb[l2::APB_ST] = 11;
            return;
        }
        SapRecord& record = m_saps[index];
        if (record.inUse)
        {
            apb[l2::APB_ST] = 6;
            return;
        }
        record.inUse = true;
        record.owner = request.channel;
        record.sap = sap;
        record.bytes[0] = apb[14];
        for (int i = 0; i < 4; ++i)
            record.bytes[1 + i] = apb[16 + i];
        apb[l2::APB_ST] = 0;
        return;
    }
    // Deactivation and modification need the channel's own record of the SAP; without one
    // the request fails (0x80000319) and the block reads "not allowed" (6).
    apb[l2::APB_ST] = 6;
    if (index < 0 || !m_saps[index].inUse || m_saps[index].owner != request.channel)
    {
        static_cast<void>(PT_L2_NO_SAP);
        return;
    }
    SapRecord& record = m_saps[index];
    if (service == l2::L2_SAP_DEACTIVATE)
    {
        record = SapRecord{};
        apb[l2::APB_ST] = 0;
        return;
    }
    // Bits 4 to 7 of the flags select which of the bytes 16 to 19 are replaced.
    for (int i = 0; i < 4; ++i)
    {
        if ((flags & (0x10 << i)) != 0)
            record.bytes[1 + i] = apb[16 + i];
    }
    apb[l2::APB_ST] = 0;
}

void CableDevice::withdraw_indication(int index, int kind, BYTE* apb)
{
    CableChannel& channel = m_channelRecords[index];
    channel.withdrawn[kind] = true;
    if (apb != nullptr)
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
    if (channel.indications[kind].empty())
    {
        if (apb != nullptr)
            apb[l2::APB_ST] = 7;
        return;
    }
    const int held = channel.indications[kind].front();
    channel.indications[kind].pop_front();
    m_slots[static_cast<size_t>(held)].apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
    put_callback(held, apb != nullptr ? 0 : PT_L2_RETURNED);
    if (apb != nullptr)
        apb[l2::APB_ST] = 0;
}

bool CableDevice::deliver_list(BYTE* apb, const StationList& list)
{
    apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
    apb[l2::APB_ST] = 0;
    if (apb[l2::APB_SVC] != l2::L2_LAS_PROVIDE)
        return true; // a trigger only tells that the list changed
    auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FMA_BUF), kListLength));
    if (target == nullptr)
        return false;
    std::memcpy(target, list.data(), list.size());
    apb[l2::APB_FMA_LEN] = static_cast<BYTE>(kListLength);
    return true;
}

void CableDevice::las_event(const StationList& list)
{
    for (CableChannel& channel : m_channelRecords)
    {
        if (!channel.open || channel.indications[kLiveList].empty() || channel.listCopy == list)
            continue;
        const int held = channel.indications[kLiveList].front();
        channel.indications[kLiveList].pop_front();
        deliver_list(m_slots[static_cast<size_t>(held)].apb, list);
        channel.listCopy = list;
        put_callback(held, 0);
    }
}

StationList CableDevice::current_list()
{
    StationList list;
    list.fill(16);
    BYTE own = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        own = static_cast<BYTE>(m_config.ts_adr);
    }
    for (BYTE address = 0; address < kListLength; ++address)
    {
        if (address == own)
        {
            list[address] = 48;
            continue;
        }
        const auto station = m_protocol.ListFindStationCopy(address);
        if (station)
            list[address] = station->status & 0x30;
    }
    return list;
}

ULONG CableDevice::cancel_held(IRP* irp)
{
    std::lock_guard<std::mutex> hold(m_lock);
    int index = 0;
    while (index < kRequestSlots &&
           !(m_slots[static_cast<size_t>(index)].used && m_slots[static_cast<size_t>(index)].held &&
             m_slots[static_cast<size_t>(index)].irp == irp))
        ++index;
    if (index == kRequestSlots)
        return 0; // handed back already: its completion is on the way
    RequestSlot& slot = m_slots[static_cast<size_t>(index)];
    BYTE* apb = slot.apb;
    const auto forget = [&]
    {
        CableChannel& channel = m_channelRecords[slot.channel];
        for (auto& list : channel.indications)
            std::erase(list, index);
        std::erase(m_scanWaiters, index);
        std::erase_if(m_jobs, [&](const HeldJob& job) { return job.slot == index; });
    };
    const ULONG named = (l2::Get16(apb, l2::APB_USR) >> 5) & 0x7FF;
    if (named >= kRequestSlots)
    {
        // The block's slot number was overwritten: the packet is completed here, once.
        forget();
        release_slot(index);
        return PT_L2_RETURNED;
    }
    if (named != static_cast<ULONG>(index))
        return 0;
    const bool running = m_channels > 0;
    switch (slot.opcode)
    {
    case l2::L2_MAC_REQUEST_LOW:
    case l2::L2_MAC_REQUEST_HIGH:
    case l2::L2_FLC_REQUEST:
        // The protocol completes the block; the callback queue runs once.
        signal_cb_thread();
        return 0;
    case l2::L2_FMA_REQUEST:
    {
        const BYTE service = apb[l2::APB_SVC];
        if (service == l2::L2_EVENT_PROVIDE || service == l2::L2_LAS_PROVIDE)
        {
            forget();
            apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
            apb[l2::APB_ST] = 6;
            release_slot(index);
            return 1;
        }
        if (running)
            return 0;
        forget();
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 6;
        release_slot(index);
        return 1;
    }
    case l2::L2_FDL_REQUEST:
        forget();
        apb[l2::APB_OPCODE] = l2::L2_FDL_INDICATION;
        apb[l2::APB_FDL_ST] = 18;
        release_slot(index);
        return 1;
    default:
        forget();
        release_slot(index);
        return 1;
    }
}

bool CableDevice::AllocatePools()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_poolArea != nullptr)
        return true;
    ULONG total = kRequestSlots * l2::APB_SIZE;
    for (const auto& [size, count] : kBufferPools)
        total += size * count;
    m_poolArea = static_cast<BYTE*>(LowMemoryArena::Allocate(total));
    if (m_poolArea == nullptr)
        return false;
    std::fill(m_poolArea, m_poolArea + total, 0);
    BYTE* next = m_poolArea;
    m_freeBuffers.clear();
    // Smallest size first, so that a request takes the smallest buffer that holds it.
    for (auto it = std::rbegin(kBufferPools); it != std::rend(kBufferPools); ++it)
    {
        std::vector<BYTE*> buffers;
        for (ULONG i = 0; i < it->second; ++i, next += it->first)
            buffers.push_back(next);
        m_freeBuffers.emplace_back(it->first, std::move(buffers));
    }
    // The request blocks follow the buffers; the first is lent first.
    m_freeBlocks.clear();
    for (int i = kRequestSlots - 1; i >= 0; --i)
        m_freeBlocks.push_back(next + static_cast<ULONG>(i) * l2::APB_SIZE);
    return true;
}

void CableDevice::FreePools()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_poolArea != nullptr)
        LowMemoryArena::Free(m_poolArea);
    m_poolArea = nullptr;
    m_freeBuffers.clear();
    m_lentBuffers.clear();
    m_freeBlocks.clear();
    m_lentBlocks.clear();
}

ULONG CableDevice::Qnl2_AllocBuffer(ULONG handle, ULONG place, ULONG size)
{
    auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(place, 4));
    if (target == nullptr)
        return PT_L2_BAD_BLOCK;
    std::lock_guard<std::mutex> hold(m_lock);
    const int channel = get_channel(handle);
    if (channel < 0 || m_poolArea == nullptr)
    {
        l2::Put32(target, 0, 0);
        return PT_L2_NO_CHANNEL;
    }
    if (size == 0 || size > kLargestBuffer)
        return PT_L2_BAD_SIZE;
    // The request's class (smallest first), else the one above it.
    size_t cls = 0;
    while (cls < m_freeBuffers.size() && m_freeBuffers[cls].first < size)
        ++cls;
    for (size_t step = cls; step < m_freeBuffers.size() && step <= cls + 1; ++step)
    {
        std::vector<BYTE*>& buffers = m_freeBuffers[step].second;
        if (buffers.empty())
            continue;
        BYTE* buffer = buffers.back();
        buffers.pop_back();
        m_lentBuffers[buffer] = {channel, step};
        l2::Put32(target, 0, LowMemoryArena::Address32(buffer));
        return 0;
    }
    l2::Put32(target, 0, 0);
    return PT_L2_NO_BLOCK;
}

ULONG CableDevice::Qnl2_FreeBuffer(ULONG handle, ULONG address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const int channel = get_channel(handle);
    if (channel < 0 || m_poolArea == nullptr)
        return PT_L2_NO_CHANNEL;
    auto* buffer = static_cast<BYTE*>(LowMemoryArena::Pointer(address, 1));
    const auto lent = m_lentBuffers.find(buffer);
    if (buffer == nullptr || lent == m_lentBuffers.end() || lent->second.first != channel)
        return PT_L2_BAD_BLOCK;
    // Back to the size it was taken from.
    m_freeBuffers[lent->second.second].second.push_back(buffer);
    m_lentBuffers.erase(lent);
    return 0;
}

ULONG CableDevice::Qnl2_AllocApb(ULONG handle, ULONG place)
{
    auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(place, 4));
    if (target == nullptr)
        return PT_L2_BAD_BLOCK;
    std::lock_guard<std::mutex> hold(m_lock);
    const int channel = get_channel(handle);
    if (channel < 0 || m_poolArea == nullptr)
        return PT_L2_NO_CHANNEL;
    if (m_freeBlocks.empty())
    {
        l2::Put32(target, 0, 0);
        return PT_L2_NO_BLOCK;
    }
    BYTE* block = m_freeBlocks.back();
    m_freeBlocks.pop_back();
    std::fill(block, block + l2::APB_SIZE, 0);
    m_lentBlocks[block] = channel;
    l2::Put32(target, 0, LowMemoryArena::Address32(block));
    return 0;
}

ULONG CableDevice::Qnl2_FreeApb(ULONG handle, ULONG address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const int channel = get_channel(handle);
    if (channel < 0 || m_poolArea == nullptr)
        return PT_L2_NO_CHANNEL;
    auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(address, l2::APB_SIZE));
    const auto lent = m_lentBlocks.find(block);
    if (block == nullptr || lent == m_lentBlocks.end() || lent->second != channel)
        return PT_L2_BAD_BLOCK;
    m_lentBlocks.erase(lent);
    m_freeBlocks.push_back(block);
    return 0;
}

int CableDevice::fdl_request(int slot)
{
    std::unique_lock<std::mutex> hold(m_lock);
    BYTE* apb = m_slots[static_cast<size_t>(slot)].apb;
    const BYTE service = apb[l2::APB_FDL_SVC];
    const BYTE room = apb[l2::APB_FDL_LEN];
    const bool running = m_channels > 0;
    switch (service)
    {
    case l2::L2_FDL_READ_BUSPAR:
    {
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        auto* area =
            static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), PT_BUS_PARAMETER_BLOCK));
        if (!running)
            apb[l2::APB_FDL_ST] = 18;
        else if (room < PT_BUS_PARAMETER_BLOCK || area == nullptr)
            apb[l2::APB_FDL_ST] = 11;
        else
        {
            const auto block = BusParameterBlock(m_config);
            std::memcpy(area, block.data(), block.size());
            apb[l2::APB_FDL_ST] = 0;
        }
        return 1;
    }
    case l2::L2_FDL_READ_SEARCH:
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        apb[l2::APB_FDL_ST] = 21; // not available in this driver
        return 1;
    case l2::L2_FDL_REPORT:
        SBUS_TRACE(TRC_ENTRY, "Tarvic", "fdl_request", "L2_FDL_REPORT");
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        apb[l2::APB_FDL_ST] = 40; // this driver stores no report
        SBUS_TRACE(TRC_DETAIL, "Tarvic", "fdl_request", "L2_FDL_REPORT: result %x", 40u);
        return 1;
    case l2::L2_FDL_LIFELIST:
    {
        if (!running || room < 127 || !m_config.act_station ||
            LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), 127) == nullptr)
        {
            apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
            apb[l2::APB_FDL_ST] = running ? 11 : 18;
            apb[l2::APB_FDL_LEN] = 0;
            return 1;
        }
        hold_slot(slot);
        m_scanWaiters.push_back(slot);
        if (m_scanRunning)
            return 0; // the running scan answers this request too
        std::array<BYTE, 127> list;
        list.fill(16);
        hold.unlock();
        station_list_step(&list, 0);
        return 0;
    }
    default:
        return 1; // not served: handed back as it came
    }
}

void CableDevice::station_list_step(const std::array<BYTE, 127>* start, BYTE result)
{
    if (m_multi)
    {
        // The multi-master build knows the ring: the list comes from the station table.
        std::array<BYTE, 127> list;
        list.fill(16);
        for (BYTE address = 0; address < 127; ++address)
        {
            if (address == m_config.ts_adr)
            {
                list[address] = 48;
                continue;
            }
            const auto station = m_protocol.ListFindStationCopy(address);
            if (!station)
                continue;
            if (station->status & 0x07)
            {
                std::lock_guard<std::mutex> hold(m_lock);
                complete_station_list(18, false);
                return;
            }
            list[address] = station->status & 0x30;
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_scanList = list;
        complete_station_list(0, true);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (start != nullptr)
    {
        m_scanRunning = true;
        m_scanList = *start;
        m_scanIndex = 0;
    }
    else
    {
        m_scanProbing = false;
        if (!m_scanRunning)
            return;
        if (result == PT_NO_ANSWER)
            result = 16;
        else if (result & 0x07)
        {
            complete_station_list(18, false);
            return;
        }
        else
            result &= 0x30;
        m_scanList[static_cast<size_t>(m_scanIndex)] = result;
        ++m_scanIndex;
    }
    station_list_next();
}

void CableDevice::station_list_next()
{
    if (m_scanIndex == static_cast<int>(m_config.ts_adr))
    {
        m_scanList[static_cast<size_t>(m_scanIndex)] = 48;
        ++m_scanIndex;
    }
    // The highest station address itself is not probed; the scan ends there at the latest.
    if (m_scanIndex >= static_cast<int>(m_config.highest_adr) || m_scanIndex >= 127)
    {
        complete_station_list(0, true);
        return;
    }
    if (m_channels == 0)
    {
        complete_station_list(18, false);
        return;
    }
    // The probe goes out from the callback thread, outside the protocol's confirmation.
    m_scanProbeDue = true;
    signal_cb_thread();
}

void CableDevice::complete_station_list(BYTE result, bool withList)
{
    m_scanRunning = m_scanProbeDue = m_scanProbing = false;
    // Each waiting request is handed back through put_callback, which ends its slot.
    const std::deque<int> waiters = std::move(m_scanWaiters);
    m_scanWaiters.clear();
    for (const int slot : waiters)
    {
        BYTE* apb = m_slots[static_cast<size_t>(slot)].apb;
        apb[l2::APB_OPCODE] = 130;
        apb[l2::APB_FDL_ST] = result;
        auto* list = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), 127));
        if (withList && list != nullptr)
        {
            std::memcpy(list, m_scanList.data(), m_scanList.size());
            apb[l2::APB_FDL_LEN] = 127;
        }
        else
        {
            apb[l2::APB_FDL_LEN] = 0;
        }
        put_callback(slot, 0);
    }
    signal_cb_thread();
}

bool CableDevice::StartJob(BYTE* apb)
{
    const BYTE station = apb[l2::APB_REM_ADR] & 0x7F;
    const unsigned block = static_cast<unsigned>(LowMemoryArena::Address32(apb));
    if (apb[l2::APB_REQ_FC] == l2::L2_FDL_STATUS)
    {
        SBUS_TRACE(TRC_INFO, "Tarvic", "drv_l2_req", "FDL STATUS REQUEST, apb %08x", block);
        return m_protocol.ProbeStation(station);
    }
    // Bit 7 of the remote address: the frame carries the remote and local SAP first.
    std::optional<BYTE> dsap;
    std::optional<BYTE> ssap;
    if ((apb[l2::APB_REM_ADR] & 0x80) != 0)
    {
        dsap = apb[l2::APB_RSAP];
        ssap = apb[l2::APB_LSAP];
    }
    // The prefix code of the opcode: 2 or 4 bytes from offset 24 before the send data.
    const BYTE variant = apb[l2::APB_OPCODE] & l2::L2_VARIANT_BITS;
    const ULONG prefix = variant == 0x40 ? 4 : (variant != 0 ? 2 : 0);
    const BYTE length = apb[l2::APB_REQ_LEN];
    const bool high = apb[l2::APB_REQ_FC] == l2::L2_SRD_HIGH;
    if (length == 0 && prefix == 0)
    {
        SBUS_TRACE(TRC_INFO, "Tarvic", "drv_l2_req", "RECEIVE REQUEST, apb %08x", block);
        return m_protocol.PollRequest(station, high, dsap, ssap);
    }
    SBUS_TRACE(TRC_INFO, "Tarvic", "drv_l2_req", "SEND REQUEST, apb %08x", block);
    std::vector<BYTE> data(apb + kApbPrefix, apb + kApbPrefix + prefix);
    if (length != 0)
    {
        const auto* bytes = static_cast<const BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_REQ_BUF), length));
        if (bytes == nullptr)
            return false;
        data.insert(data.end(), bytes, bytes + length);
    }
    return m_protocol.SendRequest(station, data, high, dsap, ssap);
}

bool CableDevice::Request(BYTE* apb, IRP* irp, ULONG word)
{
    int slot = -1;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const int channel = get_channel(word);
        if (channel >= 0)
            slot = take_slot(apb, irp, word, channel);
    }
    if (slot < 0)
    {
        // No such channel, or no slot free: the block is refused at once.
        refuse_request(apb);
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_DIR_CON\n");
        return true;
    }
    const BYTE opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
    if (opcode == l2::L2_FLC_REQUEST)
    {
        // A receive resource waits with the device until its channel closes.
        std::lock_guard<std::mutex> hold(m_lock);
        hold_slot(slot);
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_NOT_DIR_CON\n");
        return false;
    }
    const unsigned block = static_cast<unsigned>(LowMemoryArena::Address32(apb));
    int result = 3;
    if (opcode == l2::L2_FDL_REQUEST)
    {
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "fdl_request %02x, apb 0x%8x\n", apb[l2::APB_FDL_SVC], block);
        result = fdl_request(slot);
    }
    else if (opcode == l2::L2_FMA_REQUEST)
    {
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "fma_request %02x, apb 0x%8x\n", apb[l2::APB_SVC], block);
        result = fma_request(slot);
    }
    else
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "opcode =  0x%02x, req_fc 0x%02x apb 0x%8x\n", opcode,
                   apb[l2::APB_REQ_FC], block);
    if (result == 0)
    {
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_NOT_DIR_CON\n");
        return false; // held: the packet completes when the block comes back
    }
    const bool frameJob = (opcode == l2::L2_MAC_REQUEST_LOW || opcode == l2::L2_MAC_REQUEST_HIGH) &&
                          (apb[l2::APB_REQ_FC] == l2::L2_FDL_STATUS || apb[l2::APB_REQ_FC] == l2::L2_SRD_LOW ||
                           apb[l2::APB_REQ_FC] == l2::L2_SRD_HIGH);
    if (result == 1 || !frameJob)
    {
        if (result == 3 && opcode != l2::L2_FMA_REQUEST)
            apb[l2::APB_RSP_ST] = 3; // not served: handed back as it came
        std::lock_guard<std::mutex> hold(m_lock);
        release_slot(slot);
        SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_DIR_CON\n");
        return true;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_channels == 0)
        {
            apb[l2::APB_OPCODE] = static_cast<BYTE>(apb[l2::APB_OPCODE] + 2);
            apb[l2::APB_RSP_ST] = kNoAnswer;
            release_slot(slot);
            SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_DIR_CON\n");
            return true;
        }
        hold_slot(slot);
        m_jobs.push_back(HeldJob{slot, apb, std::chrono::steady_clock::now(), false});
        if (m_jobs.size() > 1)
        {
            SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_NOT_DIR_CON\n");
            return false;
        } // the callback thread hands it over when the jobs before it are done
        // Marked as started while it is handed to the protocol, so that the callback thread
        // does not hand it over a second time.
        m_jobs.front().started = true;
    }
    // The protocol is called without this device's lock: its confirmations take that lock.
    const bool started = StartJob(apb);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!started && !m_jobs.empty() && m_jobs.front().apb == apb)
            m_jobs.front().started = false; // the token is busy: the callback thread tries again
    }
    if (started)
        ++g_frameJobs;
    m_wake.notify_all();
    SBUS_TRACE(TRC_DETAIL, "SP2", "drv_request", "L2_NOT_DIR_CON\n");
    return false;
}

void CableDevice::Confirm(BYTE result, const std::vector<BYTE>& data, const BYTE* expected)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The protocol confirms the job it was handed; the callback thread names the job it gives
    // up.
    if (m_jobs.empty() || (expected == nullptr && !m_jobs.front().started) ||
        (expected != nullptr && m_jobs.front().apb != expected))
        return;
    BYTE* apb = m_jobs.front().apb;
    apb[l2::APB_OPCODE] = static_cast<BYTE>(apb[l2::APB_OPCODE] + 2);
    apb[l2::APB_RSP_ST] = result;
    const BYTE room = apb[l2::APB_RESP_LEN];
    const size_t copied = std::min<size_t>(data.size(), room);
    auto* target =
        static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_RESP_BUF), copied == 0 ? 1 : copied));
    if (target != nullptr && copied != 0)
        std::memcpy(target, data.data(), copied);
    apb[l2::APB_RESP_LEN] = static_cast<BYTE>(target != nullptr ? copied : 0);
    const int slot = m_jobs.front().slot;
    m_jobs.pop_front();
    if (!m_jobs.empty())
        m_jobs.front().since = std::chrono::steady_clock::now(); // its turn has come
    put_callback(slot, 0, m_slots[static_cast<size_t>(slot)].opcode == l2::L2_MAC_REQUEST_HIGH);
    m_wake.notify_all();
}

void CableDevice::SendConfirmed(BYTE result, const std::vector<BYTE>& data)
{
    Confirm(result, data);
}

void CableDevice::StatusConfirmed(BYTE station, BYTE result)
{
    bool scan = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        scan = m_scanProbing && station == m_scanIndex;
    }
    if (scan)
    {
        station_list_step(nullptr, result);
        return;
    }
    Confirm(result == PT_NO_ANSWER ? kNoAnswer : result, {});
}

void CableDevice::CallbackThread()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop)
    {
        m_wake.wait_for(guard, std::chrono::milliseconds(2));
        m_cbRunning = true;
        m_cbSignalled = false;
        while (!m_done.empty())
        {
            const Completion completion = m_done.front();
            m_done.pop_front();
            guard.unlock();
            // The confirmation goes back as a deferred routine would hand it back.
            KIRQL old;
            KeRaiseIrql(DISPATCH_LEVEL, &old);
            CompleteNow(completion);
            KeLowerIrql(old);
            guard.lock();
        }
        m_cbRunning = false;
        if (m_scanProbeDue && m_jobs.empty())
        {
            // The answer may come back before the probe call returns and ask for the next
            // address already: the call's outcome counts only for its own address.
            const BYTE address = static_cast<BYTE>(m_scanIndex);
            m_scanProbing = true;
            m_scanProbeDue = false;
            guard.unlock();
            const bool started = m_protocol.ProbeStation(address);
            guard.lock();
            if (!started && m_scanRunning && m_scanProbing && m_scanIndex == address)
            {
                // The protocol is busy: again on the next round.
                m_scanProbing = false;
                m_scanProbeDue = true;
            }
        }
        if (!m_jobs.empty() && !m_jobs.front().started)
        {
            BYTE* apb = m_jobs.front().apb;
            if (std::chrono::steady_clock::now() - m_jobs.front().since > kStartPatience)
            {
                guard.unlock();
                Confirm(kNoAnswer, {}, apb);
                guard.lock();
            }
            else
            {
                m_jobs.front().started = true;
                guard.unlock();
                const bool started = StartJob(apb);
                if (started)
                    ++g_frameJobs;
                guard.lock();
                if (!started && !m_jobs.empty() && m_jobs.front().apb == apb)
                    m_jobs.front().started = false;
            }
        }
        // A changed station list goes to the live-list indications that wait for it.
        bool listWaits = false;
        for (const CableChannel& channel : m_channelRecords)
            listWaits = listWaits || (channel.open && !channel.indications[kLiveList].empty());
        if (listWaits && std::chrono::steady_clock::now() - m_lastListStep >= kLiveListPeriod)
        {
            m_lastListStep = std::chrono::steady_clock::now();
            guard.unlock();
            const StationList list = current_list();
            guard.lock();
            if (!m_stop)
                las_event(list);
        }
    }
    SBUS_TRACE(TRC_INFO, "**MAI6", "Cb_Thread", "- - - kill myself - - -");
}

// The low 32 bits of an address, for the trace.
unsigned Low32(const void* address)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

CableDevice* DeviceOf(DEVICE_OBJECT* device)
{
    return static_cast<CableDevice*>(device->DeviceExtension);
}

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// The cancel routine of a held request: the device decides whether the packet completes
// now (cancelled, with the result word) or stays with the protocol.
void CancelHeldRequest(DEVICE_OBJECT* device, IRP* irp)
{
    IoReleaseCancelSpinLock(irp->CancelIrql);
    const ULONG result = device != nullptr ? DeviceOf(device)->cancel_held(irp) : 1;
    if (result == 0)
        return;
    l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, result);
    Complete(irp, STATUS_CANCELLED, 0);
    SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_CancelIrp", "Cancel Pending IRP completed !!");
}

// The device controls: each traced on entry and on exit with its name.
const char* ControlName(ULONG code)
{
    switch (code)
    {
    case IOCTL_L2_OPEN:
        return "IOCTL_L2_OPEN";
    case IOCTL_L2_CLOSE:
        return "IOCTL_L2_CLOSE";
    case IOCTL_L2_ALLOC_BUFFER:
        return "IOCTL_L2_ALLOC_BUFFER";
    case IOCTL_L2_FREE_BUFFER:
        return "IOCTL_L2_FREE_BUFFER";
    case IOCTL_L2_ALLOC_APB:
        return "IOCTL_L2_ALLOC_APB";
    case IOCTL_L2_FREE_APB:
        return "IOCTL_L2_FREE_APB";
    case IOCTL_L2_REQUEST:
        return "IOCTL_L2_REQUEST";
    case IOCTL_L2_OPEN_ASYNC:
        return "IOCTL_L2_OPEN_ASYNC";
    default:
        return nullptr;
    }
}

std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(static_cast<char>(c & 0xFF));
    return narrow;
}

NTSTATUS ServeControl(CableDevice* cable, IRP* irp, IO_STACK_LOCATION* stack);

NTSTATUS Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const std::string unit = Narrow(cable->unit);
    SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "Qnl2_Dispatch for Device %s", unit.c_str());
    // The driver serves no cleanup; the harness hands every file's cleanup to a routine.
    if (stack->MajorFunction == IRP_MJ_CLEANUP)
        return Complete(irp, STATUS_SUCCESS, 0);
    const ULONG state = cable->deviceState;
    if (state != kStateReady)
    {
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "---Device not ready! --- return synch , IRP=0x%x",
                   static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(irp)));
        if (cable->namedBuild)
            SBUS_TRACE(TRC_DETAIL, "**MAI5", "Qnl2_Dispatch", "---Device not ready! ist: %d, soll %d ", state,
                       kStateReady);
        return Complete(irp, kDeviceNotReady, 0);
    }
    SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "Qnl2_Dispatch...Code: 0x%08x Irql=0x%2.2x",
               stack->MajorFunction == IRP_MJ_DEVICE_CONTROL ? stack->Parameters.DeviceIoControl.IoControlCode : 0,
               KeGetCurrentIrql());
    const auto address = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(irp));
    NTSTATUS status = STATUS_NOT_IMPLEMENTED;
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-IRP_MJ_CREATE- IRP=0x%x", address);
        if (cable->OpenFiles() != 0)
            SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "device already created");
        else
        {
            // new_device: the device's one record is its extension, which is also the context
            // of the protocol, and the device itself is its device table's entry.
            SBUS_TRACE(TRC_DETAIL, "**WINNT", "new_device", "Pldi       = 0x%8x", Low32(cable));
            SBUS_TRACE(TRC_DETAIL, "**WINNT", "new_device", "dev_father = 0x%8x", Low32(device));
            SBUS_TRACE(TRC_DETAIL, "**WINNT", "new_device", "dev        = 0x%8x", Low32(cable));
        }
        cable->FileOpened();
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-IRP_MJ_CREATE-END");
        status = Complete(irp, STATUS_SUCCESS, 0);
        break;
    case IRP_MJ_CLOSE:
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-IRP_MJ_CLOSE- IRP=0x%x", address);
        cable->FileClosed();
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-IRP_MJ_CLOSE-END");
        status = Complete(irp, STATUS_SUCCESS, 0);
        break;
    case IRP_MJ_DEVICE_CONTROL:
    {
        const char* name = ControlName(stack->Parameters.DeviceIoControl.IoControlCode);
        if (name != nullptr)
            SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-%s- IRP=0x%x", name, address);
        status = ServeControl(cable, irp, stack);
        if (name != nullptr)
            SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "-%s-END", name);
        break;
    }
    default:
        status = Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
        break;
    }
    if (status == STATUS_PENDING)
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "---END--- return asynch. Status 0x%08x, IRP=0x%x",
                   static_cast<ULONG>(status), address);
    else
        SBUS_TRACE(TRC_DETAIL, "**MAI6", "Qnl2_Dispatch", "---END--- return synch. Status 0x%08x, IRP=0x%x",
                   static_cast<ULONG>(status), address);
    return status;
}

NTSTATUS ServeControl(CableDevice* cable, IRP* irp, IO_STACK_LOCATION* stack)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_L2_OPEN:
    {
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        const auto* name = static_cast<const char16_t*>(LowMemoryArena::Pointer(ReadWord(buffer, 0), 2));
        std::u16string text;
        for (ULONG i = 0; name != nullptr && LowMemoryArena::Pointer(ReadWord(buffer, 0) + 2 * i, 2) != nullptr &&
                          name[i] != 0 && i < 260;
             ++i)
            text.push_back(name[i]);
        const ULONG result = name != nullptr ? cable->Qnl2_Open(text) : PT_L2_BAD_BLOCK;
        // Every open is logged with its result, a refusal too.
        WriteEventLog(3, EVENT_L2_OPEN, 12, result, &text);
        l2::Put32(buffer, 4, result);
        return Complete(irp, STATUS_SUCCESS, 8);
    }
    case IOCTL_L2_CLOSE:
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 4, cable->Close(ReadWord(buffer, 0) & 0xFFFF));
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_ALLOC_BUFFER:
        if (input != 16)
        {
            // The named build refuses it without a word.
            if (!cable->namedBuild)
                SBUS_TRACE(TRC_WARNING, "**MAI6", "Qnl2_Alloc", "Wrong Input! Parametersize 0x%x", input);
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        }
        l2::Put32(
            buffer, 12,
            cable->Qnl2_AllocBuffer(ReadWord(buffer, 0) & 0xFFFF, ReadWord(buffer, 4), ReadWord(buffer, 8) & 0xFFFF));
        return Complete(irp, STATUS_SUCCESS, 16);
    case IOCTL_L2_FREE_BUFFER:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_FreeBuffer(ReadWord(buffer, 0) & 0xFFFF, ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_ALLOC_APB:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_AllocApb(ReadWord(buffer, 0) & 0xFFFF, ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_FREE_APB:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_FreeApb(ReadWord(buffer, 0) & 0xFFFF, ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_REQUEST:
    {
        if (input != 16)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        // The request word's layout bits select the block's layout (octet 19 of SAP blocks
        // passes unchanged) and its channel; a held block keeps the word and is converted
        // back when it returns.
        const ULONG word = ReadWord(buffer, 0);
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(ReadWord(buffer, 4), l2::APB_SIZE));
        if (apb == nullptr || !l2::import_layout(apb, word, false))
        {
            l2::Put32(buffer, 12, PT_L2_BAD_BLOCK);
            return Complete(irp, STATUS_SUCCESS, 16);
        }
        if (!cable->Request(apb, irp, word))
            return STATUS_PENDING;
        l2::export_layout(apb, word, false);
        l2::Put32(buffer, 12, 1);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    case IOCTL_L2_OPEN_ASYNC: // this driver opens only with waiting
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

void CountIn(CableDevice* cable)
{
    if (++cable->ioCount == 2)
        KeClearEvent(&cable->stopEvent);
}

void CountOut(CableDevice* cable)
{
    const LONG left = --cable->ioCount;
    if (left == 1)
        KeSetEvent(&cable->stopEvent, IO_NO_INCREMENT, FALSE);
    if (left == 0)
        KeSetEvent(&cable->removalEvent, IO_NO_INCREMENT, FALSE);
}

void TakePnp(CableDevice* cable)
{
    KeWaitForSingleObject(&cable->pnpSemaphore, Executive, KernelMode, FALSE, nullptr);
}

void ReleasePnp(CableDevice* cable)
{
    KeReleaseSemaphore(&cable->pnpSemaphore, 0, 1, FALSE);
}

NTSTATUS PassDown(CableDevice* cable, IRP* irp)
{
    if (cable->lower == nullptr)
        return Complete(irp, irp->IoStatus.Status, 0);
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(cable->lower, irp);
}

NTSTATUS StartDone(DEVICE_OBJECT*, IRP*, PVOID context)
{
    KeSetEvent(static_cast<KEVENT*>(context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The start goes down the stack first and is waited for; the device starts on its success.
NTSTATUS StartDevice(CableDevice* cable, IRP* irp)
{
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_StartDevice", "device starts");
    NTSTATUS status = STATUS_SUCCESS;
    if (cable->lower != nullptr)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IoCopyCurrentIrpStackLocationToNext(irp);
        IoSetCompletionRoutine(irp, &StartDone, &done, TRUE, TRUE, TRUE);
        if (IoCallDriver(cable->lower, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        status = irp->IoStatus.Status;
    }
    if (NT_SUCCESS(status))
    {
        status = IoSetDeviceInterfaceState(cable->link, TRUE);
        if (!NT_SUCCESS(status))
            IoSetDeviceInterfaceState(cable->link, FALSE);
    }
    const auto stateAt = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(&cable->deviceState));
    if (NT_SUCCESS(status))
    {
        // Powered (D0), and it keeps the start's count while started.
        POWER_STATE powered{};
        powered.DeviceState = PowerDeviceD0;
        PoSetPowerState(cable->self, DevicePowerState, powered);
        cable->stopPending = false;
        cable->deviceState |= kStateStarted;
        SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_StartDevice", "OK! device state %d (DevState at %x!)",
                   cable->deviceState.load(), stateAt);
    }
    else
    {
        CountOut(cable);
        SBUS_TRACE(TRC_WARNING, "**WDM", "Qnl2_StartDevice", "Not OK! device state %d (DevState at %x!)",
                   cable->deviceState.load(), stateAt);
    }
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Device Started!, Status 0x%08x", static_cast<ULONG>(status));
    return Complete(irp, status, 0);
}

NTSTATUS RemoveDevice(DEVICE_OBJECT* device, CableDevice* cable, IRP* irp)
{
    if ((cable->deviceState & kStateStarted) != 0)
        CountOut(cable); // the start's count
    // This request's own count and the first one: then no other request may be inside.
    CountOut(cable);
    CountOut(cable);
    if (cable->ioCount.load() != 0)
        KeWaitForSingleObject(&cable->removalEvent, Executive, KernelMode, FALSE, nullptr);
    cable->deviceState = 0;
    cable->removed = true;
    irp->IoStatus.Status = STATUS_SUCCESS;
    DEVICE_OBJECT* lower = cable->lower;
    ReleasePnp(cable);
    const NTSTATUS status = PassDown(cable, irp);
    IoDetachDevice(lower);
    IoSetDeviceInterfaceState(cable->link, FALSE);
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Device Removed!");
    cable->~CableDevice();
    IoDeleteDevice(device);
    return status;
}

NTSTATUS DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    CountIn(cable);
    NTSTATUS status = STATUS_SUCCESS;
    switch (minor)
    {
    case IRP_MN_START_DEVICE:
        TakePnp(cable);
        status = StartDevice(cable, irp);
        ReleasePnp(cable);
        break;
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
        // An open device can be neither stopped nor removed.
        if (cable->OpenFiles() != 0)
        {
            status = Complete(irp, kDeviceBusy, 0);
            break;
        }
        cable->deviceState |= kStateQueried;
        (minor == IRP_MN_QUERY_STOP_DEVICE ? cable->stopPending : cable->removalPending) = true;
        SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Device Queried");
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = PassDown(cable, irp);
        break;
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    {
        bool& mine = minor == IRP_MN_CANCEL_STOP_DEVICE ? cable->stopPending : cable->removalPending;
        const bool other = minor == IRP_MN_CANCEL_STOP_DEVICE ? cable->removalPending : cable->stopPending;
        mine = false;
        if (!other)
            cable->deviceState &= ~kStateQueried;
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = PassDown(cable, irp);
        break;
    }
    case IRP_MN_STOP_DEVICE:
        // Open channels are not told: their next request finds the device not ready.
        TakePnp(cable);
        cable->stopPending = false;
        cable->deviceState &= ~kStateQueried;
        if ((cable->deviceState & kStateStarted) != 0)
        {
            cable->deviceState &= ~kStateStarted;
            CountOut(cable); // the start's count
        }
        irp->IoStatus.Status = STATUS_SUCCESS;
        status = PassDown(cable, irp);
        IoSetDeviceInterfaceState(cable->link, FALSE);
        SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Device Stopped!");
        ReleasePnp(cable);
        break;
    case IRP_MN_REMOVE_DEVICE:
        TakePnp(cable);
        status = RemoveDevice(device, cable, irp);
        SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Qnl2_DispatchPnP ends, Status 0x%08x",
                   static_cast<ULONG>(status));
        return status; // the device and its counts are gone
    case IRP_MN_QUERY_DEVICE_RELATIONS:
    {
        static const char* const kRelations[] = {
            "QUERY_DEVICE_RELATION: BusRelations", "QUERY_DEVICE_RELATION: EjectionRelations",
            "QUERY_DEVICE_RELATION: PowerRelations", "QUERY_DEVICE_RELATION: RemovalRelations",
            "QUERY_DEVICE_RELATION: TargetDeviceRelation"};
        const ULONG type = IoGetCurrentIrpStackLocation(irp)->Parameters.QueryDeviceRelations.Type;
        if (type < 5)
            SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "%s", kRelations[type]);
        status = PassDown(cable, irp);
        break;
    }
    default:
        SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Other PnP request: 0x%02x", minor);
        status = PassDown(cable, irp);
        break;
    }
    CountOut(cable);
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_DispatchPnp", "Qnl2_DispatchPnP ends, Status 0x%08x",
               static_cast<ULONG>(status));
    return status;
}

// Power and WMI requests go down the stack unchanged, until the device is removed.
NTSTATUS DispatchPower(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    CountIn(cable);
    PoStartNextPowerIrp(irp);
    NTSTATUS status = STATUS_DELETE_PENDING;
    if (cable->removed)
    {
        SBUS_TRACE(TRC_WARNING, "**WDM", "Qnl2_DispatchPower", "Power request during Device Removal");
        Complete(irp, status, 0);
    }
    else if (cable->lower == nullptr)
        status = Complete(irp, STATUS_SUCCESS, 0);
    else
    {
        IoSkipCurrentIrpStackLocation(irp);
        status = PoCallDriver(cable->lower, irp);
    }
    CountOut(cable);
    return status;
}

NTSTATUS DispatchWmi(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    CountIn(cable);
    NTSTATUS status = STATUS_DELETE_PENDING;
    if (cable->removed)
    {
        SBUS_TRACE(TRC_WARNING, "**WDM", "Qnl2_DispatchWmi", "WMI request during Device Removal");
        Complete(irp, status, 0);
    }
    else
        status = PassDown(cable, irp);
    CountOut(cable);
    return status;
}

void InitPnp(CableDevice* cable)
{
    KeInitializeEvent(&cable->stopEvent, NotificationEvent, TRUE);
    KeInitializeEvent(&cable->removalEvent, NotificationEvent, TRUE);
    KeInitializeSemaphore(&cable->pnpSemaphore, 1, 1);
}

NTSTATUS AddCableDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, bool multiMaster)
{
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_AddDevice", "device starts");
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_BuildDevice", "Index = %x", 0);
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_BuildDevice", "Try to Create Device.");
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status =
        IoCreateDevice(driver, sizeof(CableDevice), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_BuildDevice", "Create Device successful.");
    auto* cable = new (device->DeviceExtension) CableDevice(multiMaster);
    cable->self = device;
    cable->unit = multiMaster ? kPtlinkUnit : kPtplainUnit;
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_BuildDevice", "FTHR_READY! Index = %x", 0);
    status = IoRegisterDeviceInterface(physicalDevice, kTarvicL2Class, &cable->link);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(cable->link, "Unit", cable->unit);
    if (!NT_SUCCESS(status))
    {
        cable->~CableDevice();
        IoDeleteDevice(device);
        return status;
    }
    InitPnp(cable);
    cable->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_BUFFERED_IO | DO_POWER_PAGABLE;
    cable->deviceState |= kStateInitialised;
    SBUS_TRACE(TRC_INFO, "**WDM", "Qnl2_InitWdmDevice", "device state %d (DevState at %x!)", cable->deviceState.load(),
               static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(&cable->deviceState)));
    return STATUS_SUCCESS;
}

NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return AddCableDevice(driver, physicalDevice, false);
}

NTSTATUS AddLinkDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return AddCableDevice(driver, physicalDevice, true);
}
void PtplainUnload(DRIVER_OBJECT* driver)
{
    DEVICE_OBJECT* device = driver->DeviceObject;
    if (device == nullptr)
        return;
    IoDeleteSymbolicLink(kPtplainLink);
    DeviceOf(device)->~CableDevice();
    IoDeleteDevice(device);
}
} // namespace

void set_error_status(CableStatus& device, ULONG status, ULONG nextState)
{
    device.errorStatus = status;
    if (device.opening)
    {
        if (device.state != 2 && device.state != 3)
            device.state = nextState;
        else if (status == 0)
        {
            if (device.stopTimer0)
                device.stopTimer0();
            device.state = nextState;
        }
    }
    if (device.startWaiter)
    {
        device.startWaiter = false;
        if (device.releaseStart)
            device.releaseStart();
    }
}

void start_timeout(CableStatus& device, const std::function<void()>& stop)
{
    SBUS_TRACE(TRC_INFO, "Tarvic", "start_timeout", "start_timeout\n");
    ULONG status = 0;
    if (device.state == 3)
    {
        if (stop)
            stop();
        status = l2::L2_ERR_START_TIMEOUT;
    }
    set_error_status(device, status, 7);
}

NTSTATUS PtplainDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    ReadEventLogLevel(registryPath);
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->DriverUnload = &PtplainUnload;
    DEVICE_OBJECT* device = nullptr;
    const std::u16string name = kPtplainDevice;
    NTSTATUS status = IoCreateDevice(driver, sizeof(CableDevice), &name, 0x8801, 0, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    SBUS_TRACE(TRC_INFO, "**MAI5", "Qnl2_BuildDevice", "Create DeviceExtension.");
    // The device is reached by its name, and by its link from user mode.
    status = IoCreateSymbolicLink(kPtplainLink, name);
    if (!NT_SUCCESS(status))
    {
        IoDeleteDevice(device);
        return status;
    }
    auto* cable = new (device->DeviceExtension) CableDevice;
    cable->self = device;
    cable->namedBuild = true;
    cable->unit = u"ptplain1";
    cable->parameters = u"ptplain1\\Parameters";
    SBUS_TRACE(TRC_INFO, "**MAI5", "Qnl2_BuildDevice", "Insert Parameters in LDI.");
    // Nothing brings this device up through plug and play here: it is ready once made.
    InitPnp(cable);
    cable->deviceState = kStateReady;
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_BUFFERED_IO;
    return STATUS_SUCCESS;
}

NTSTATUS Ptplain32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    ReadEventLogLevel(registryPath);
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &DispatchWmi;
    driver->DriverExtension->AddDevice = &AddDevice;
    return STATUS_SUCCESS;
}

NTSTATUS Ptlink32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    ReadEventLogLevel(registryPath);
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &DispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &DispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &DispatchWmi;
    driver->DriverExtension->AddDevice = &AddLinkDevice;
    return STATUS_SUCCESS;
}

void SetProtocolTimerScale(ULONG scale)
{
    g_timerScale = scale == 0 ? 1 : scale;
}

void SetJoinPatience(std::chrono::milliseconds patience)
{
    g_joinPatienceMs = patience.count();
}

int Ptplain32FrameJobs()
{
    return g_frameJobs;
}
} // namespace ptplain
