// The serial adapter driver's device (its port layer: the serial port, the link and the
// message layer of one adapter) and the remote-service requests of a user-mode program:
// one channel, request blocks queued in arrival order, each sent as one remote-service
// message (class 3) and completed with the adapter's answer.
#pragma once

#include <seradk/AdapterMessages.h>
#include <seradk/CommPort.h>

#include <win/WinTypes.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

inline constexpr ULONG TS_HANDLE = 32;
inline constexpr ULONG TS_ALREADY_OPEN = 0x80000338;
inline constexpr ULONG TS_NO_KEY = 0x800000CB;
inline constexpr ULONG TS_BAD_HANDLE = 0x800000CF;
inline constexpr ULONG TS_NO_RECORD = 0x800000CA;
inline constexpr ULONG TS_PORT_FAILED = 0x80000301;
inline constexpr ULONG TS_NOT_ON_BUS = 0x80000332;
inline constexpr ULONG TS_ENGINE_FAILED = 0x80000334;

// Status values of a remote-service block.
inline constexpr WORD TS_ST_ENDED = 0x60;
inline constexpr WORD TS_ST_UNSUPPORTED = 0x61;
inline constexpr WORD TS_ST_TOO_LONG = 0x62;
inline constexpr WORD TS_ST_NO_LINE = 0x70;

inline constexpr size_t TS_MAX_REQUEST_DATA = LINK_MAX_MESSAGE - 5;
inline constexpr int TS_RECORDS = 10;

// The layer-2 device's state (0 not started, 1 running, 2 start requested, 3 start running
// with the start timer, 4 and 5 restart, 7 shut down), its last status, its open mode and
// who waits on wake-up semaphore 1 (0 nobody, 1 an open for the start, 2 a close for the
// stop, 3 a port close for the idle tick, 4 a port stop for the adapter). stopTimer0 stops
// the guard timer, wake releases the semaphore.
struct DeviceStatus
{
    ULONG state = 0;
    ULONG lastStatus = 0;
    ULONG openMode = 0;
    ULONG waiter = 0;
    std::function<void()> stopTimer0;
    std::function<void()> wake;
};

// Records an error status; in open mode 1 the state moves to newState, except that a start
// (states 2 and 3) ends only with status 0, which stops timer 0 first. A waiter is released.
void set_error_status(DeviceStatus& device, ULONG status, ULONG newState);
// Timer 0 ran out: a start still running (state 3) fails with 0x80000313.
void start_timeout(DeviceStatus& device);

// The logical device's adapter settings.
struct AdapterSettings
{
    ULONG lineHandle = 0;
    BYTE lineFlag = 0;
    BYTE portNumber = 1;
    std::string deviceId = "*QNMA011";
    WORD responseTicks = 272;
    WORD l4_timeout = 545; // the layer-2 user's response time-out in ticks
    ULONG ComRate = 2;
    std::string ComDriverName;
    bool UseQuillon = false;

    bool operator==(const AdapterSettings&) const = default;
};

// A remote-service request block.
struct TsBlock
{
    BYTE code = 0;
    WORD status = 0;
    WORD dataLength = 0;
    WORD bufferSize = 0;
    ULONG value1 = 0;
    ULONG value2 = 0;
    std::vector<BYTE> data; // the data buffer
};

// Completes a caller's request packet with its block.
using TsPacket = std::function<void(TsBlock* block)>;

// The port layer of one adapter: opens the serial port or takes over a modem line, starts
// the link and the message layer, and closes them again.
class AdapterDevice
{
public:
    AdapterDevice();
    ~AdapterDevice();
    AdapterDevice(const AdapterDevice&) = delete;
    AdapterDevice& operator=(const AdapterDevice&) = delete;

    CommPort& Port() { return m_port; }
    AdapterLink& Link() { return m_link; }
    AdapterMessages& Messages() { return m_messages; }
    AdapterSettings& Settings() { return m_settings; }

    // Users of the port: mode 0 the remote-service channel (its first registration is the
    // open of the channel, its second attaches the line), mode 1 the layer-2 device. Both
    // users name the same port and device identifier (compared without regard to case):
    // 0x80000335 otherwise; a layer-2 user without a port number needs the channel's
    // keep-port request (0x80000336). A registration that opens the line answers with the
    // open's status.
    ULONG port_register(const std::string& deviceId, BYTE portNumber, int mode = 0, ULONG lineHandle = 0,
                        BYTE lineFlag = 0);
    // 0, or the port layer's error code.
    ULONG l2_port_open(const std::string& deviceId, BYTE portNumber, ULONG lineHandle, BYTE lineFlag);
    // Closes the line; a windowed connection is first closed in order (the adapter
    // confirms, or 20 s pass).
    void port_release(int mode = 0);
    void port_stop(bool graceful);
    // At system shutdown: the line is closed at once.
    void l2_port_close() { port_stop(false); }
    void port_keep() { m_keep = true; }
    void port_reset();
    // Notification slot 4: the adapter stopped (while a stop waits), else the
    // remote-service layer hears of it.
    void port_notify(BYTE code);
    void SetLinkLostHook(std::function<void(BYTE code)> hook);
    // The remote-service channel's line is attached (its second registration holds).
    bool RemoteLineAttached() const { return m_remoteUsers == 2; }
    bool KeepPort() const { return m_keep; }
    bool is_bus_adapter() const;
    WORD response_timeout() const;
    ULONG current_com_rate() const { return m_settings.ComRate; }
    // The handle word of an open with the adapter's capabilities: bit 16 always, bit 17
    // for firmware 86 and below (always in the remote-service build), bit 18 below 80.
    ULONG open_capabilities(ULONG handle);
    bool IsOpen() const { return m_open; }
    // While set, the port is closed and the link takes no more input.
    bool PortStopped() const { return m_stopped; }

    // The device context's state, last status, open mode and waiter (under the link lock).
    DeviceStatus& Status() { return m_status; }
    // Timer 0, the guard of every wait on wake-up semaphore 1: started for ms milliseconds
    // (0: the start's default for the bus baud-rate index), stopped.
    void drv_start_timer0(ULONG ms, BYTE baudIndex = 0);
    void drv_stop_timer0() { m_timer0Running = false; }
    static ULONG Timer0Default(BYTE baudIndex);
    // Waits on wake-up semaphore 1 as `waiter` with the link lock given up; `lock` holds
    // it once. True when the waiter was woken, false when timer 0 ran out first (its
    // routine, start_timeout, then ran unless the device is not started).
    bool WaitWakeup(ULONG waiter, std::unique_lock<std::recursive_mutex>& lock);
    // Wakes the waiter if it is one of `waiters`: timer 0 stops, the waiter is cleared.
    void WakeWaiter(std::initializer_list<ULONG> waiters);

private:
    // Opens the line and starts the link and the message layer.
    ULONG port_open(BYTE portNumber, ULONG lineHandle, BYTE lineFlag);
    // The port number and identifier of a further user are those in use.
    bool SamePort(const std::string& deviceId, BYTE portNumber) const;
    // The port, when not yet open (a line opened for a test stays as it is).
    ULONG OpenOnce(BYTE portNumber, ULONG lineHandle, BYTE lineFlag);
    // The driver tick: a port close waiting for the idle tick goes on.
    void idle_tick();

    AdapterLink m_link;
    CommPort m_port;
    AdapterMessages m_messages;
    AdapterSettings m_settings;
    bool m_open = false;
    bool m_keep = false;
    int m_l2Users = 0;
    int m_remoteUsers = 0;
    bool m_stopped = false;
    DeviceStatus m_status;
    std::binary_semaphore m_wakeup{0};
    bool m_timer0Running = false;
    std::chrono::steady_clock::time_point m_timer0Due{};
    std::function<void(BYTE code)> m_linkLost;
};

class AdapterRemote
{
public:
    explicit AdapterRemote(AdapterDevice& device);
    ~AdapterRemote();
    AdapterRemote(const AdapterRemote&) = delete;
    AdapterRemote& operator=(const AdapterRemote&) = delete;

    void ts_lists_init();
    // Reads the logical device's settings (under LogDevices\<name>) and opens the channel.
    ULONG ts_open(const std::string& logicalDevice);
    ULONG ts_close(ULONG handle);
    ULONG ts_cancel(ULONG handle);
    // 0 queued, 1 finished at once, or an error value.
    ULONG ts_request_entry(ULONG handle, TsBlock* block, TsPacket packet);
    BYTE ts_response(const std::vector<BYTE>& message);
    void ts_timeout();
    void ts_link_lost(BYTE code);

    static void read_adapter_config(const std::string& logicalDevice, AdapterSettings* settings, bool* found);
    static void ts_defaults(AdapterSettings* settings) { *settings = AdapterSettings{}; }
    static BYTE OpcodeOf(BYTE code);
    // '+' and 0xAB exchanged in the three text fields of a telephone-book entry.
    static void MapTextFields(std::vector<BYTE>& data, BYTE from, BYTE to);

    bool LineAttached() const { return m_lineAttached; }
    int Pending();

private:
    struct Record
    {
        TsBlock* block = nullptr;
        TsPacket packet;
    };

    void ts_attach_line(TsBlock* block);
    void ts_detach_line();
    void ts_start_next();
    BYTE ts_request(BYTE opcode, TsBlock* block);
    void ts_send();
    void ts_sent(BYTE status);
    void ts_complete(BYTE opcode, BYTE status, const std::vector<BYTE>& data);
    void ts_return_pass();
    bool ts_timer(WORD handle);

    AdapterDevice& m_device;
    ULONG m_handle = 0;
    int m_freeRecords = TS_RECORDS;
    std::deque<Record> m_pending;
    std::deque<Record> m_done;
    bool m_outstanding = false;
    bool m_lineAttached = false;

    BYTE m_state = 0;
    BYTE m_opcode = 0;
    std::vector<BYTE> m_requestData;
    WORD m_responseTimer = TICK_NONE;
    AdapterMessages::SenderRecord m_sender;
};
