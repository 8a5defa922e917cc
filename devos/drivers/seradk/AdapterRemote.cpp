// The serial adapter driver's port layer and its remote-service requests.
#include <seradk/AdapterRemote.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cctype>
#include <chrono>

// AdapterDevice owns the port, the link and the message layer, and counts the layer-2 and remote
// users that share them; the last one out closes the port. AdapterRemote queues request blocks and
// sends one at a time: ts_request_entry, ts_start_next, ts_request and ts_send lead out, while
// ts_response or ts_timeout lead through ts_complete to the caller's packet routine. A channel is
// opened first and its line attached afterwards. Both classes share the recursive link lock, which
// has to be free while a port is opened or a wait runs.
#define TS_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "BRC", function, __VA_ARGS__)

namespace
{

constexpr BYTE kTsIdle = 0;
constexpr BYTE kTsAwaiting = 2;
// This is a return value of ts_request, whereas kTsAwaiting with the same number is a value of
// m_state.
constexpr BYTE kTsBusy = 2;
constexpr BYTE kTsUnsupported = 15;
constexpr WORD kTsMinTicks = 181;

bool ReadText(const std::string& key, const char* name, std::string* text)
{
    std::u16string value;
    // On failure the caller's text stays as it was.
    if (!NT_SUCCESS(KhRegQueryString(key, name, &value)))
        return false;
    text->clear();
    // At most 32 characters are taken, and each keeps just its low octet.
    for (char16_t c : value.substr(0, 32))
        text->push_back(static_cast<char>(c & 0xFF));
    return true;
}

bool ReadDecimal(const std::string& key, const char* name, ULONG* number)
{
    std::string text;
    if (!ReadText(key, name, &text) || text.empty())
        return false;
    ULONG value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<ULONG>(c - '0');
        // Checking after each digit keeps the sum from overflowing: the value is at most 16777215
        // before the next multiplication by ten. Signs, spaces and empty text are refused as well,
        // and *number then keeps its old value.
        if (value > 0xFFFFFF)
            return false;
    }
    *number = value;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Device state

void set_error_status(DeviceStatus& device, ULONG status, ULONG newState)
{
    device.lastStatus = status;
    if (device.openMode == 1)
    {
        // States 2 and 3 are left on status 0 alone, and timer 0 is stopped then. With an error
        // the state stays and the timer runs on.
        if (device.state != 2 && device.state != 3)
            device.state = newState;
        else if (status == 0)
        {
            if (device.stopTimer0)
                device.stopTimer0();
            device.state = newState;
        }
    }
    if (device.waiter != 0)
    {
        // The waiter is cleared before the wake-up, so one wait is woken once.
        device.waiter = 0;
        if (device.wake)
            device.wake();
    }
}

void start_timeout(DeviceStatus& device)
{
    // In state 3 the timeout is an error, which in open mode 1 leaves the state unchanged. From
    // state 2 it passes status 0 and the state becomes 0.
    set_error_status(device, device.state == 3 ? 0x80000313 : 0, 0);
}

// ---------------------------------------------------------------------------------------
// Port layer

AdapterDevice::AdapterDevice() : m_port(m_link), m_messages(m_link)
{
    // The link works through this port object, and the hooks below capture the device, so the
    // device must not move while they are set.
    m_link.Attach(&m_port);
    m_status.stopTimer0 = [this] { drv_stop_timer0(); };
    m_status.wake = [this] { m_wakeup.release(); };
    m_link.SetTickHook([this] { idle_tick(); });
}

ULONG AdapterDevice::Timer0Default(BYTE baudIndex)
{
    // The defaults run from 480 s for index 0 down to 30 s for indexes not listed.
    switch (baudIndex)
    {
    case 0:
        return 480000;
    case 1:
        return 240000;
    case 2:
    case 12:
        return 60000;
    default:
        return 30000;
    }
}

void AdapterDevice::drv_start_timer0(ULONG ms, BYTE baudIndex)
{
    if (ms == 0)
        ms = Timer0Default(baudIndex);
    else if (ms < 100)
        ++ms;
    m_timer0Running = true;
    m_timer0Due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// The caller passes the link lock held exactly once. The mutex is recursive, so a second hold
// would survive the unlock and keep other threads from giving the wake-up.
bool AdapterDevice::WaitWakeup(ULONG waiter, std::unique_lock<std::recursive_mutex>& lock)
{
    m_status.waiter = waiter;
    // With timer 0 stopped the wait still ends, after 20 seconds.
    const auto due =
        m_timer0Running ? m_timer0Due : std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    lock.unlock();
    const bool woken = m_wakeup.try_acquire_until(due);
    lock.lock();
    // A waiter number that changed means a waker got the lock between the timeout and the relock.
    // Its wake-up must be consumed, or the next wait would end at once.
    if (woken || m_status.waiter != waiter)
    {
        // Woken, perhaps just after the time ran out: that wake-up is taken as well.
        if (!woken)
            m_wakeup.acquire();
        return true;
    }
    // Timer 0 ran out: its routine runs while the device is started; the wait ends either
    // way, and a wake-up its routine gave is taken back.
    m_timer0Running = false;
    // In states 0 and 6 the timeout just ends the wait, with no status set.
    if (m_status.state != 0 && m_status.state != 6)
        start_timeout(m_status);
    m_status.waiter = 0;
    (void)m_wakeup.try_acquire();
    return false;
}

void AdapterDevice::WakeWaiter(std::initializer_list<ULONG> waiters)
{
    // A wake-up meant for another wait is dropped; releasing it would end the present one too
    // early.
    if (m_status.waiter == 0 || std::find(waiters.begin(), waiters.end(), m_status.waiter) == waiters.end())
        return;
    drv_stop_timer0();
    m_status.waiter = 0;
    m_wakeup.release();
}

void AdapterDevice::idle_tick()
{
    // Wait 3 is the closing wait in port_stop, which ends once the link has no events left.
    if (m_status.waiter == 3 && m_link.EventsIdle())
        WakeWaiter({3});
}

AdapterDevice::~AdapterDevice()
{
    port_release();
}

bool AdapterDevice::SamePort(const std::string& deviceId, BYTE portNumber) const
{
    // Equal lengths are required first, so the loop can index both names.
    if (portNumber != m_settings.portNumber || deviceId.size() != m_settings.deviceId.size())
        return false;
    for (size_t i = 0; i < deviceId.size(); ++i)
    {
        // The cast is needed because toupper is undefined for negative char values.
        if (std::toupper(static_cast<unsigned char>(deviceId[i])) !=
            std::toupper(static_cast<unsigned char>(m_settings.deviceId[i])))
            return false;
    }
    return true;
}

ULONG AdapterDevice::OpenOnce(BYTE portNumber, ULONG lineHandle, BYTE lineFlag)
{
    // The second user of a port shares the open one, and its line values are not used.
    return m_open ? 0 : port_open(portNumber, lineHandle, lineFlag);
}

ULONG AdapterDevice::port_register(const std::string& deviceId, BYTE portNumber, int mode, ULONG lineHandle,
                                   BYTE lineFlag)
{
    std::unique_lock<std::recursive_mutex> lock(m_link.Lock());
    if (mode == 0)
    {
        // Remote registration takes two steps, channel and then line, counted as 1 and 2. A third
        // one is refused.
        if (m_remoteUsers >= 2)
            return 0x800000CA;
        if (m_remoteUsers == 0)
        {
            // The channel opens.
            if (m_l2Users > 0 && !SamePort(deviceId, portNumber))
                return 0x80000335; // a modem line (port 0) never matches a layer-2 user's
            if (m_l2Users == 0)
            {
                if (portNumber == 0)
                    m_keep = false;
                m_settings.portNumber = portNumber;
                m_settings.deviceId = deviceId;
            }
            // The first step merely reserves the port; nothing is opened until the line is
            // attached.
            m_remoteUsers = 1;
            return 0;
        }
        // The line is attached.
        if (m_l2Users > 0)
        {
            if (portNumber == 0 || !SamePort(deviceId, portNumber))
                return 0x80000335;
        }
        else
        {
            // The settings are written before the lock is given up, because port_open reads the
            // device name from them.
            m_settings.portNumber = portNumber;
            m_settings.deviceId = deviceId;
            lock.unlock(); // the port is opened outside the link lock
            const ULONG result = OpenOnce(portNumber, lineHandle, lineFlag);
            lock.lock();
            if (result != 0)
                return result;
        }
        // The count rises after a successful open, so a failed attach leaves the channel at 1 and
        // can be tried again.
        m_remoteUsers = 2;
        m_messages.link_notify_register(4, [this](BYTE code) { port_notify(code); });
        return 0;
    }
    if (m_l2Users > 0)
        return 0x800000CA; // one layer-2 device per port
    if (portNumber == 0)
    {
        // Only the line the channel holds and asked to keep.
        if (!m_keep)
            return 0x80000336;
        if (!SamePort(deviceId, portNumber))
            return 0x80000335;
    }
    else if (m_remoteUsers > 0)
    {
        if (!SamePort(deviceId, portNumber))
            return 0x80000335;
        // With one remote registration the channel exists but has no line, so the layer-2 device
        // opens the port. With two it is in use already.
        if (m_remoteUsers == 1)
        {
            lock.unlock();
            const ULONG result = OpenOnce(portNumber, 0, 0);
            lock.lock();
            if (result != 0)
                return result;
        }
    }
    else
    {
        m_settings.portNumber = portNumber;
        m_settings.deviceId = deviceId;
        lock.unlock();
        const ULONG result = OpenOnce(portNumber, 0, 0);
        lock.lock();
        if (result != 0)
            return result;
    }
    ++m_l2Users;
    return 0;
}

void AdapterDevice::port_reset()
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_l2Users = m_remoteUsers = 0;
    m_settings.portNumber = 0;
    m_settings.deviceId.clear();
}

bool AdapterDevice::is_bus_adapter() const
{
    std::string id = m_settings.deviceId;
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id == "*QNMA010" || id == "*QNMA012";
}

WORD AdapterDevice::response_timeout() const
{
    // The longest wait of the present users wins, with 181 as the floor: a remote user with 300
    // and a layer-2 user with 250 give 300.
    WORD ticks = 181;
    if (m_remoteUsers > 0)
        ticks = std::max(ticks, m_settings.responseTicks);
    if (m_l2Users > 0)
        ticks = std::max(ticks, m_settings.l4_timeout);
    return ticks;
}

ULONG AdapterDevice::open_capabilities(ULONG handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    const WORD version = m_messages.FirmwareVersion();
    handle |= 0x10000;
    // Version 83 adds 0x30000 in all, version 79 adds 0x70000, and version 87 adds 0x10000 unless
    // this is the remote-service build.
    if (version <= 86 || m_messages.RemoteServiceBuild())
        handle |= 0x20000;
    if (version < 80)
        handle |= 0x40000;
    return handle;
}

void AdapterDevice::SetLinkLostHook(std::function<void(BYTE code)> hook)
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_linkLost = std::move(hook);
}

void AdapterDevice::port_notify(BYTE code)
{
    // A stop that port_stop is waiting for is used up here and does not reach the link-lost hook.
    if (code == LINK_ADAPTER_STOPPED && m_status.waiter == 4)
    {
        WakeWaiter({4});
        return;
    }
    // An adapter lost during a graceful stop ends that wait as well: nothing is left to
    // stop.
    if (code == LINK_ADAPTER_LOST)
        WakeWaiter({4});
    if (m_linkLost)
        m_linkLost(code);
}

ULONG AdapterDevice::l2_port_open(const std::string& deviceId, BYTE portNumber, ULONG lineHandle, BYTE lineFlag)
{
    if (m_open)
        return 0;
    m_settings.deviceId = deviceId;
    m_settings.portNumber = portNumber;
    return port_open(portNumber, lineHandle, lineFlag);
}

ULONG AdapterDevice::port_open(BYTE portNumber, ULONG lineHandle, BYTE lineFlag)
{
    m_stopped = false;
    const std::string deviceId = m_settings.deviceId;
    // The line handle is passed for port 0; other ports get -1.
    const ULONG init = m_port.CommInit(portNumber, portNumber == 0 ? static_cast<int>(lineHandle) : -1, lineFlag,
                                       m_settings.ComDriverName);
    if (init != COMM_OK)
        return init | 0x80000000u;
    m_link.SetUseQuillon(m_settings.UseQuillon);
    // The message layer is configured and its callbacks are installed before link_init, so events
    // from the starting link find their receivers.
    m_messages.Configure(deviceId, std::vector<BYTE>(32, 0), response_timeout());
    m_messages.mgmt_init();
    if (m_link.link_init(m_settings.ComRate) != COMM_OPEN_OK)
    {
        // A failed start is undone here, and m_open stays false, so a later call can try again.
        m_link.link_shutdown();
        m_port.CommExit();
        // The windowed line's failure reads as a station not on the bus.
        return portNumber == 255 ? TS_NOT_ON_BUS : TS_ENGINE_FAILED;
    }
    m_open = true;
    // Notification slot 4: the adapter's stop ends a waiting port stop.
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_messages.link_notify_register(4, [this](BYTE code) { port_notify(code); });
    return 0;
}

void AdapterDevice::port_release(int mode)
{
    bool graceful = false;
    bool lost = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
        const bool windowed = m_link.get_link_mode() == LINK_MODE_WINDOWED;
        if (mode == 1)
        {
            // Mode 1 gives up a layer-2 user, any other mode a remote one. The port stays open
            // while another user needs it.
            if (m_l2Users > 0)
                --m_l2Users;
            if (m_l2Users > 0)
                return;
            m_messages.link_notify_unregister(1);
            // The channel's attached line stays open.
            if (!m_open || m_remoteUsers == 2)
                return;
            graceful = windowed;
        }
        else
        {
            // This is read before the count drops: two registrations mean that the line, not just
            // the channel, is being given up.
            const bool attached = m_remoteUsers == 2;
            if (m_remoteUsers > 0)
                --m_remoteUsers;
            m_keep = false;
            if (attached)
                m_messages.link_notify_unregister(4);
            if (attached && m_l2Users > 0)
            {
                if (m_settings.portNumber != 0 || !m_open)
                    return; // the layer-2 device keeps its own port
                // The layer-2 device used the channel's modem line: it loses it.
                m_messages.MarkNotReady();
                m_link.link_failure(LINK_BREAK);
                m_open = false;
                m_stopped = true;
                lost = true;
            }
            else
            {
                // A line opened without registration (for a test) closes the same way.
                if (!m_open || m_l2Users > 0 || (!attached && m_remoteUsers > 0))
                    return;
                // The modem line, port 0, is closed without the windowed disconnect.
                graceful = windowed && m_settings.portNumber != 0;
            }
        }
    }
    if (lost)
    {
        // The lock has been left by now, as in port_stop, where the port is also closed without
        // it.
        m_port.CommExit();
        m_link.link_shutdown();
        return;
    }
    port_stop(graceful);
}

void AdapterDevice::port_stop(bool graceful)
{
    std::unique_lock<std::recursive_mutex> lock(m_link.Lock());
    if (graceful)
    {
        // The windowed connection is closed in order: until the adapter reports that it
        // stopped, or timer 0 runs out.
        drv_start_timer0(20000);
        // The waiter is set before the disconnect, so a stop reported during that call already
        // finds it. The wake-up is then kept and WaitWakeup returns at once.
        m_status.waiter = 4;
        m_link.window_disconnect(LINK_CLOSE);
        WaitWakeup(4, lock);
    }
    m_open = false;
    lock.unlock();
    m_port.CommExit();
    lock.lock();
    // The line is closed; the next driver tick that finds the link idle ends the close.
    m_stopped = true;
    drv_start_timer0(20000);
    WaitWakeup(3, lock);
    lock.unlock();
    // The link is shut down after it reported idle or 20 seconds passed, whichever came first.
    m_link.link_shutdown();
    m_messages.link_notify_unregister(4);
}

// ---------------------------------------------------------------------------------------
// Remote-service requests

AdapterRemote::AdapterRemote(AdapterDevice& device) : m_device(device)
{
    ts_lists_init();
}

AdapterRemote::~AdapterRemote()
{
    // Closing comes first, so pending blocks go back to their callers while the object is whole.
    // The sinks cleared below capture this object and must not outlive it.
    if (m_handle != 0)
        ts_close(m_handle);
    std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
    m_device.Messages().GetSinks().ts_response = nullptr;
    m_device.Messages().GetSinks().timer = nullptr;
    m_device.Messages().link_notify_unregister(4);
    m_device.SetLinkLostHook(nullptr);
}

void AdapterRemote::ts_lists_init()
{
    m_freeRecords = TS_RECORDS;
    m_pending.clear();
    m_done.clear();
    m_handle = 0;
}

int AdapterRemote::Pending()
{
    std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
    return static_cast<int>(m_pending.size());
}

void AdapterRemote::read_adapter_config(const std::string& logicalDevice, AdapterSettings* settings, bool* found)
{
    // Defaults are set first, so a value that is absent or out of range leaves its default in
    // place.
    ts_defaults(settings);
    const std::string key = std::string(kLogDevicesPath) + "\\" + logicalDevice;
    *found = KhRegKeyExists(key);
    if (!*found)
        return;
    std::string text;
    if (ReadText(key, "DeviceID", &text))
        settings->deviceId = text.substr(0, 12); // the field holds 13 octets with the end
    ULONG number = 0;
    if (ReadDecimal(key, "DEVICE", &number) && number < 256)
        settings->portNumber = static_cast<BYTE>(number);
    // 100 to 1089 is accepted; 1090 keeps the default.
    if (ReadDecimal(key, "L4_TIMEOUT", &number) && number >= 100 && number < 1090)
        settings->responseTicks = static_cast<WORD>(number);
    if (ReadDecimal(key, "ComRate", &number))
        settings->ComRate = number;
    if (ReadText(key, "ComDriverName", &text))
        settings->ComDriverName = text;
    if (ReadDecimal(key, "UseQuillon", &number))
        settings->UseQuillon = number != 0;
}

ULONG AdapterRemote::ts_open(const std::string& logicalDevice)
{
    std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
    // There is one channel per object, and a non-zero handle marks it open.
    if (m_handle != 0)
        return TS_ALREADY_OPEN;
    bool found = false;
    AdapterSettings settings;
    read_adapter_config(logicalDevice, &settings, &found);
    if (!found)
        return TS_NO_KEY;
    m_device.Settings() = settings;
    const ULONG result = m_device.port_register(settings.deviceId, settings.portNumber);
    // The high bit keeps an error apart from the handle returned on success.
    if (result != 0)
        return result | 0x80000000u;
    m_handle = TS_HANDLE;
    m_outstanding = false;
    m_state = kTsIdle;
    m_lineAttached = false;
    return TS_HANDLE;
}

ULONG AdapterRemote::ts_close(ULONG handle)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        if (m_handle == 0 || handle != m_handle)
            return TS_BAD_HANDLE;
        while (!m_pending.empty())
        {
            m_pending.front().block->status = TS_ST_ENDED;
            m_done.push_back(std::move(m_pending.front()));
            m_pending.pop_front();
        }
        m_outstanding = false;
        // The handle is cleared before the packet routines run, so a request made from one of them
        // is refused with TS_BAD_HANDLE.
        m_handle = 0;
        ts_return_pass();
    }
    // The line's registration goes first, then the channel's.
    ts_detach_line();
    m_device.port_release(0);
    return 0;
}

ULONG AdapterRemote::ts_cancel(ULONG handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
    if (m_handle == 0 || handle != m_handle)
        return TS_BAD_HANDLE;
    while (!m_pending.empty())
    {
        m_pending.front().block->status = TS_ST_ENDED;
        m_done.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    // The adapter is not told, and m_state still waits for its answer. A new request is therefore
    // held at the head of the queue until that answer or the timer arrives.
    m_outstanding = false;
    ts_return_pass();
    return 0;
}

ULONG AdapterRemote::ts_request_entry(ULONG handle, TsBlock* block, TsPacket packet)
{
    std::unique_lock<std::recursive_mutex> guard(m_device.Link().Lock());
    if (m_handle == 0 || handle != m_handle)
        return TS_BAD_HANDLE;
    // A return of 1 means the block is finished and its status tells the result. A return of 0
    // means the packet routine reports it, possibly before this call returns.
    block->status = 0;
    switch (block->code)
    {
    case 10:
        guard.unlock(); // the port is opened outside the link lock
        ts_attach_line(block);
        return 1;
    case 11:
        guard.unlock();
        ts_detach_line();
        return 1;
    case 12:
        m_device.port_keep();
        return 1;
    default:
        break;
    }
    // Codes 10 to 12 were served above without a record; everything else needs the attached line.
    if (!m_lineAttached)
    {
        block->status = TS_ST_NO_LINE;
        return 1;
    }
    if (m_freeRecords == 0)
        return TS_NO_RECORD;
    --m_freeRecords;
    // The block is kept by pointer, so the caller must leave it alive until it is handed back.
    m_pending.push_back(Record{block, std::move(packet)});
    ts_start_next();
    return 0;
}

void AdapterRemote::ts_attach_line(TsBlock* block)
{
    if (m_lineAttached)
    {
        block->status = TS_ST_NO_LINE;
        return;
    }
    AdapterSettings& settings = m_device.Settings();
    settings.lineHandle = block->value1;
    settings.lineFlag = static_cast<BYTE>(block->value2 & 1);
    const ULONG result =
        m_device.port_register(settings.deviceId, settings.portNumber, 0, settings.lineHandle, settings.lineFlag);
    if (result != 0)
    {
        // The block holds the low 16 bits: 0x80000335 is stored as 0x0335.
        block->status = static_cast<WORD>(result);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
    AdapterMessages::Sinks& sinks = m_device.Messages().GetSinks();
    // The sinks are installed after the port is registered, so a failed attach leaves none behind.
    sinks.ts_response = [this](const std::vector<BYTE>& message) { return ts_response(message); };
    sinks.timer = [this](WORD handle) { return ts_timer(handle); };
    m_device.SetLinkLostHook([this](BYTE code) { ts_link_lost(code); });
    m_state = kTsIdle;
    m_responseTimer = TICK_NONE;
    m_lineAttached = true;
}

void AdapterRemote::ts_detach_line()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.Link().Lock());
        if (!m_lineAttached)
            return;
        // The flag is cleared under the lock, but the release runs outside it, because port_stop
        // may wait for events that need the lock.
        m_lineAttached = false;
        m_device.Messages().TimerStop(&m_responseTimer);
    }
    m_device.port_release();
}

BYTE AdapterRemote::OpcodeOf(BYTE code)
{
    // ts_complete uses the same mapping to match an answer to its block.
    return code == 13 ? 14 : code;
}

void AdapterRemote::MapTextFields(std::vector<BYTE>& data, BYTE from, BYTE to)
{
    // Both ends of each range are included, so offsets 47 and 67 are never changed. Data that ends
    // early is handled by the length test in the loop.
    static constexpr std::pair<size_t, size_t> kFields[] = {{8, 46}, {48, 66}, {68, 78}};
    for (const auto& [first, last] : kFields)
    {
        for (size_t i = first; i <= last && i < data.size(); ++i)
        {
            if (data[i] == from)
                data[i] = to;
        }
    }
}

void AdapterRemote::ts_start_next()
{
    // A refused request finishes without an answer, so the loop goes straight on to the next one.
    while (!m_outstanding && !m_pending.empty())
    {
        TsBlock* block = m_pending.front().block;
        const BYTE answer = ts_request(OpcodeOf(block->code), block);
        // Busy also counts as outstanding: the request has not been sent, but stays at the head
        // until ts_complete clears the flag and starts the queue again.
        if (answer == 0 || answer == kTsBusy)
        {
            m_outstanding = true;
            return;
        }
        block->status = TS_ST_UNSUPPORTED;
        m_done.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
        ts_return_pass();
    }
}

BYTE AdapterRemote::ts_request(BYTE opcode, TsBlock* block)
{
    if (m_state != kTsIdle)
        return kTsBusy;
    // The stated length is limited to the data really present, so the copies below stay inside the
    // block.
    const size_t length = std::min<size_t>(block->dataLength, block->data.size());
    std::vector<BYTE> data;
    switch (opcode)
    {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        data.assign(block->data.begin(), block->data.begin() + static_cast<long>(length));
        break;
    case 2:
    case 4:
    case 6:
    case 8:
        break;
    case 14:
        // Both values go low octet first: value1 = 0x0102 is sent as 02 01.
        data = {static_cast<BYTE>(block->value1 & 0xFF), static_cast<BYTE>(block->value1 >> 8 & 0xFF),
                static_cast<BYTE>(block->value2 & 0xFF), static_cast<BYTE>(block->value2 >> 8 & 0xFF)};
        break;
    default:
        // Codes 0 to 9 have their own cases, so of those arriving here 255 alone is sent.
        if (opcode >= 10 && opcode != 255)
            return kTsUnsupported;
        data.assign(block->data.begin(), block->data.begin() + static_cast<long>(length));
        break;
    }
    // A request that cannot fit one message is not taken.
    if (data.size() > TS_MAX_REQUEST_DATA)
        return kTsUnsupported;
    if (opcode == 3)
        MapTextFields(data, '+', 0xAB);
    m_opcode = opcode;
    m_requestData = std::move(data);
    m_device.Messages().TimerStop(&m_responseTimer);
    // The timer starts before a buffer is held and so limits that wait as well.
    m_responseTimer = m_device.Messages().TimerStart(std::max<WORD>(kTsMinTicks, m_device.Settings().responseTicks));
    ts_send();
    return 0;
}

void AdapterRemote::ts_send()
{
    m_state = kTsAwaiting;
    // If no buffer is free, msg_free calls this method again, and opcode and data are then read
    // from the members.
    m_sender.resume = [this] { ts_send(); };
    if (!m_device.Messages().msg_alloc(MSG_KIND_REMOTE, &m_sender))
        return;
    const WORD length = static_cast<WORD>(m_requestData.size());
    std::vector<BYTE> message;
    message.reserve(m_requestData.size() + 5);
    // The fifth octet is the high half of the length: 300 data octets are announced as 0x2C, 0x01.
    for (BYTE octet :
         {MSG_CLASS_REMOTE, m_opcode, BYTE{0}, static_cast<BYTE>(length & 0xFF), static_cast<BYTE>(length >> 8)})
        message.push_back(octet);
    message.insert(message.end(), m_requestData.begin(), m_requestData.end());
    // Nothing is completed here on failure; the running response timer ends the request.
    if (!m_device.Messages().msg_send(&m_sender, message, [this](BYTE status) { ts_sent(status); }))
        TS_TRACE("ts_send", "message not queued");
}

void AdapterRemote::ts_sent(BYTE status)
{
    (void)status; // a failed send is found by the response timer
    m_device.Messages().msg_free(&m_sender);
}

bool AdapterRemote::ts_timer(WORD handle)
{
    // The second test keeps an idle timer field from matching. False lets timer_dispatch offer the
    // handle to the next owner.
    if (handle != m_responseTimer || handle == TICK_NONE)
        return false;
    m_responseTimer = TICK_NONE;
    ts_timeout();
    return true;
}

BYTE AdapterRemote::ts_response(const std::vector<BYTE>& message)
{
    m_device.Messages().TimerStop(&m_responseTimer);
    const size_t length = message.size();
    // The length field must equal what follows the five header octets: a 7-octet answer to opcode
    // 3 needs 0x83 and length 2.
    const bool good = length > 4 && m_state == kTsAwaiting && message[1] == static_cast<BYTE>(m_opcode + 0x80) &&
                      static_cast<size_t>(message[3] | message[4] << 8) == length - 5;
    if (!good)
    {
        TS_TRACE("ts_response", "bad answer, %u octets", static_cast<unsigned>(length));
        ts_timeout();
        // A bad answer ends the request but is still acknowledged, so the adapter does not repeat
        // it.
        return MSG_DELIVERED;
    }
    m_state = kTsIdle;
    const BYTE opcode = m_opcode;
    if (opcode == 0 && !m_device.Settings().UseQuillon && length >= 18)
    {
        const char* text = reinterpret_cast<const char*>(message.data());
        // Digits are read at offsets 13 and 16, which is why 18 octets are needed. "00" and "83"
        // give 83, enough for windowed mode; 82 is not.
        const unsigned version = parse_dec2(text + 13) * 100u + parse_dec2(text + 16);
        if (version > 82)
            m_device.Link().set_link_mode(LINK_MODE_WINDOWED);
    }
    m_opcode = 0;
    ts_complete(opcode, message[2], std::vector<BYTE>(message.begin() + 5, message.end()));
    return MSG_DELIVERED;
}

void AdapterRemote::ts_timeout()
{
    m_device.Messages().TimerStop(&m_responseTimer);
    const BYTE opcode = m_opcode;
    m_opcode = 0;
    // The state is idle before ts_complete runs, because that call may send the next request.
    m_state = kTsIdle;
    ts_complete(opcode, static_cast<BYTE>(TS_ST_ENDED), {});
}

void AdapterRemote::ts_link_lost(BYTE code)
{
    // A stopped timer means no request is under way, so there is nothing to end.
    if (code == LINK_ADAPTER_LOST && m_responseTimer != TICK_NONE)
    {
        m_device.Messages().TimerStop(&m_responseTimer);
        ts_timeout();
    }
}

void AdapterRemote::ts_complete(BYTE opcode, BYTE status, const std::vector<BYTE>& answer)
{
    m_outstanding = false;
    // A cancel may have emptied the queue while the answer was still on its way.
    if (m_pending.empty())
        return;
    TsBlock* block = m_pending.front().block;
    if (OpcodeOf(block->code) != opcode)
    {
        ts_start_next(); // a late answer of an ended request: this one is sent again
        return;
    }
    block->status = status;
    const auto copyAnswer = [&](std::vector<BYTE> data)
    {
        // The length stays 0 unless the request succeeded and the answer fits both the stated
        // buffer size and the real storage; nothing is copied in part.
        block->dataLength = 0;
        if (status != 0)
            return;
        if (data.size() > block->bufferSize || data.size() > block->data.size())
        {
            block->status = TS_ST_TOO_LONG;
            return;
        }
        std::copy(data.begin(), data.end(), block->data.begin());
        block->dataLength = static_cast<WORD>(data.size());
    };
    switch (block->code)
    {
    case 0:
    case 2:
    case 4:
    case 6:
    case 8:
    {
        std::vector<BYTE> data = answer;
        // This reverses the mapping that ts_request applies to opcode 3, so callers see '+' in
        // both directions.
        if (block->code == 2)
            MapTextFields(data, 0xAB, '+');
        copyAnswer(std::move(data));
        break;
    }
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        break;
    case 13:
        // Two zero values leave the modem timeouts as they are.
        if (status == 0 && (block->value1 != 0 || block->value2 != 0))
            m_device.Link().set_modem_timeouts(static_cast<WORD>(block->value1 & 0xFFFF),
                                               static_cast<WORD>(block->value2 & 0xFFFF));
        break;
    default:
        if (!answer.empty())
            copyAnswer(answer);
        break;
    }
    m_done.push_back(std::move(m_pending.front()));
    m_pending.pop_front();
    // The next request goes out before the packet routines run, so a slow routine does not hold up
    // the queue.
    ts_start_next();
    ts_return_pass();
}

void AdapterRemote::ts_return_pass()
{
    while (!m_done.empty())
    {
        Record record = std::move(m_done.front());
        m_done.pop_front();
        // The record is off the list and counted as free before the routine is called, so the
        // routine may queue a new request or enter this pass again.
        ++m_freeRecords;
        if (record.packet)
            record.packet(record.block);
    }
}
