// The link to the serial bus adapter. Two link modes carry adapter messages of 1..251
// octets: the character link (STX/DLE/ETX transmissions with a block check, one message
// in flight, collisions resolved in the partner's favour, NAK and time-out retries) and
// the windowed framed link (flag-delimited frames with a length field and a 16-bit check
// sequence, 3-bit sequence numbers, seven frames unacknowledged, connect and disconnect
// frames). The link also owns the driver's 55 ms tick timers, which the layers above use
// too. Every protocol decision is taken in the worker, under the link lock.
#pragma once

#include <seradk/CommPort.h>

#include <win/WinTypes.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

inline constexpr BYTE LINK_STX = 0x02;
inline constexpr BYTE LINK_ETX = 0x03;
inline constexpr BYTE LINK_DLE = 0x10;
inline constexpr BYTE LINK_NAK = 0x15;

inline constexpr BYTE MSG_DELIVERED = 16;
inline constexpr BYTE MSG_FAILED = 255;
inline constexpr size_t LINK_MAX_MESSAGE = 251;
inline constexpr size_t LINK_MESSAGE_BUFFERS = 4;
inline constexpr size_t LINK_RX_BUFFERS = 2;

// Link modes.
inline constexpr BYTE LINK_MODE_NONE = 0xFF;
inline constexpr BYTE LINK_MODE_QUILLON = 0;
inline constexpr BYTE LINK_MODE_WINDOWED = 1;

// Windowed frames.
inline constexpr BYTE WIN_FLAG = 0x7E;
inline constexpr BYTE WIN_READY = 0x88;
inline constexpr BYTE WIN_REJECT = 0x98;
inline constexpr BYTE WIN_READY_ALT = 0xA8;
inline constexpr BYTE WIN_CONNECT = 0xFC;
inline constexpr BYTE WIN_ACCEPT = 0xCE;
inline constexpr BYTE WIN_DISCONNECT = 0xCA;
inline constexpr BYTE WIN_DISC_MODE = 0xF8;
inline constexpr WORD WIN_FCS_GOOD = 0xF0B8;

// Windowed connection states.
inline constexpr BYTE WIN_DISCONNECTED = 0;
inline constexpr BYTE WIN_CONNECTING = 1;
inline constexpr BYTE WIN_CONNECTED = 2;
inline constexpr BYTE WIN_DISCONNECTING = 3;

// Link failure reasons.
inline constexpr BYTE LINK_RETRIES_EXHAUSTED = 0x11;
inline constexpr BYTE LINK_BREAK = 0x23;
inline constexpr BYTE LINK_PROTOCOL_ERROR = 0x32;
inline constexpr BYTE LINK_CLOSE = 0x33;
inline constexpr BYTE LINK_PARTNER_GONE = 0x34;
inline constexpr BYTE LINK_MODE_SWITCH = 0x40;
inline constexpr BYTE LINK_NAK_EXHAUSTED = 2;
inline constexpr BYTE LINK_GARBAGE_EXHAUSTED = 5;

// Tick timers.
inline constexpr ULONG LINK_TICK_MS = 55;
inline constexpr WORD TICK_NONE = 0xFFFF;
inline constexpr int TICK_TIMERS = 31;

class AdapterLink final : public ICommLink
{
public:
    // Called in the worker with the delivery status of a queued message.
    using Completion = std::function<void(BYTE status)>;
    // Called in the worker with a received message; true when it was accepted.
    using Dispatch = std::function<bool(const std::vector<BYTE>& message)>;
    // Called in the worker when the link fails, with the reason, before the queued
    // messages are failed.
    using FailureSink = std::function<void(BYTE reason)>;
    // Called in the worker for an expired tick timer of the layers above; true when the
    // handle was theirs.
    using TimerSink = std::function<bool(WORD handle)>;
    // Called in the worker after a link failure has been handled: 4 for an orderly close
    // (reason 0x33), else 3.
    using LinkStateSink = std::function<void(BYTE code)>;

    AdapterLink();
    ~AdapterLink() override;
    AdapterLink(const AdapterLink&) = delete;
    AdapterLink& operator=(const AdapterLink&) = delete;

    // The port the link drives (its link is this object); not owned.
    void Attach(CommPort* port) { m_port = port; }
    void SetDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }
    void SetFailureSink(FailureSink sink) { m_failure = std::move(sink); }
    void SetTimerSink(TimerSink sink) { m_timerSink = std::move(sink); }
    void SetLinkStateSink(LinkStateSink sink) { m_linkState = std::move(sink); }
    // Called in the worker after every driver tick, under the lock.
    void SetTickHook(std::function<void()> hook) { m_tickHook = std::move(hook); }
    // No event waits for the worker (under the lock).
    bool EventsIdle() const { return m_events.empty(); }
    // Time-outs in milliseconds (acknowledge, character); tests shorten them.
    void SetTimeouts(ULONG acknowledgeMs, ULONG characterMs);
    // The device's "UseQuillon" value and the adapter's firmware version: the link changes
    // to the windowed mode after answering a frame when the value is 0 and the version is
    // 83 or above.
    void SetUseQuillon(bool useQuillon);
    void SetFirmwareVersion(WORD version);

    // The lock every layer above the link takes before it calls into the link; the worker
    // holds it while it calls back.
    std::recursive_mutex& Lock() { return m_lock; }

    // Opens the line (odd parity), starts in the character mode and starts the worker;
    // the result of CommOpen.
    BYTE link_init(ULONG baudCode);
    void link_shutdown();
    // Queues a message of 1..251 octets; false when it is refused (bad length or four
    // messages already queued).
    bool link_queue_message(const std::vector<BYTE>& message, Completion completion);
    void set_link_mode(BYTE mode);
    BYTE get_link_mode();
    // Orderly close of a windowed connection (reason 0x33); the character mode has none.
    void window_disconnect(BYTE reason);
    void set_modem_timeouts(WORD acknowledgeMs, WORD characterMs);
    void link_failure(BYTE reason);

    // Tick timers (worker context or a link that is not started).
    WORD tick_start(WORD ticks, int owner);
    WORD tick_stop(WORD handle, int owner);
    void tick_handler(WORD count);
    // Starts the driver tick (ampro_tick): the routine runs in the worker every 55 ms, under
    // the lock, with the number of ticks due (more than 1 when the worker was late).
    void drv_start_tick(std::function<void(WORD)> routine);
    // Start: records the free-running tick; stop: the elapsed ticks since.
    WORD rtt_watch(bool start);
    WORD CurrentTick() const { return m_currentTick; }

    // The frame a message goes out as in the character mode (after the STX): DLE doubled,
    // DLE ETX, block check.
    static std::vector<BYTE> BuildFrame(const std::vector<BYTE>& message);
    // A windowed frame: supervisory and unnumbered frames carry no data.
    static std::vector<BYTE> BuildWindowFrame(BYTE control, const std::vector<BYTE>& data);
    // The check sequence run over `data` from `fcs`.
    static WORD FcsOf(const BYTE* data, size_t length, WORD fcs = 0xFFFF);
    // 0 for an information frame, the supervisory code, else the control octet.
    static BYTE frame_code(BYTE control);
    // The modem time-out pair for a measured round trip.
    static void RoundTripTimeouts(WORD elapsedTicks, WORD* acknowledgeMs, WORD* characterMs);

    // ICommLink: the read and notification context.
    void ChrReceived(BYTE octet) override;
    void ChrSent() override;
    void ChrState(BYTE flags) override;
    void BrcException(int code) override;

    BYTE ReceiveState();
    BYTE ConnectionState();
    bool IsModemLine() const { return m_port && m_port->comm_is_modem(); }
    std::optional<BYTE> LastFailure();
    int BrcExceptions() const { return m_brcExceptions; }
    void ModemTimeouts(WORD* acknowledgeMs, WORD* characterMs);
    ULONG AcknowledgeTimeout();

private:
    using Clock = std::chrono::steady_clock;
    enum class EventKind
    {
        TxDone,
        Control,
        Frame,
        LineError,
    };
    struct Event
    {
        EventKind kind;
        BYTE value = 0;
        BYTE control = 0;
        std::vector<BYTE> frame;
        bool buffer = false; // the frame holds a receive buffer
    };
    struct Slot
    {
        std::vector<BYTE> message;
        Completion completion;
    };
    struct TickRecord
    {
        int owner = -1;
        WORD expiry = 0;
    };
    static constexpr int kLinkTimers = 14;

    void Post(Event event);
    void Worker();
    void process_link_events();
    void link_timer(BYTE command, int index, ULONG ms);
    void timer_dispatch(WORD handle, int owner);
    void link_timer_expired(int timer);
    void quillon_timer_expired(int timer);
    void window_timer_expired(int timer);
    void common_timer_expired(int timer);
    void tick_init();

    // Character mode.
    void link_rx_state(BYTE octet);
    void quillon_rx_octet(BYTE octet);
    void quillon_tx_done();
    void quillon_frame_received(BYTE status, const std::vector<BYTE>& frame);
    bool quillon_send();
    void quillon_send_stx();
    void start_receive();
    void adapt_modem_timeouts(std::vector<BYTE>& message);

    // Windowed mode.
    void window_rx_state(BYTE octet);
    void window_post_frame(BYTE status);
    void window_tx_done();
    void window_frame_received(BYTE status, BYTE control, const std::vector<BYTE>& data);
    void window_control_frame(BYTE control);
    BYTE window_ack(BYTE control, bool ready);
    void window_kick();
    void window_connect();
    void window_connected();
    void window_down(BYTE reason);
    void window_retransmit();
    bool window_send_info(BYTE slot);
    void window_send_frame(BYTE control);
    void send_connect();
    void send_disconnect();
    void send_supervisory(BYTE control);
    void send_accept();
    void send_disc_ack();
    void send_ready();
    void send_reject();
    void clear_sequence_state();

    // Both modes.
    bool link_send_next();
    bool alloc_rx_frame();
    // The receive pool: two frame buffers.
    bool rx_pool_get();
    void rx_pool_put();
    // Wakes the worker: the simulated interrupt.
    void AMPRO_INT() { m_wake.notify_all(); }
    void apply_modem_timeouts();
    void line_error(BYTE code);
    void complete_message(BYTE slot, BYTE status);
    void fail_all_messages(BYTE reason);
    void link_reset(BYTE reason);
    void SendOctet(BYTE octet);
    void SendOctets(const std::vector<BYTE>& octets);
    void StartGarbagePause();
    BYTE InFlight() const { return static_cast<BYTE>((m_next - m_tail) & 7); }
    bool Queued() const { return m_head != m_tail; }

    CommPort* m_port = nullptr;
    Dispatch m_dispatch;
    FailureSink m_failure;
    TimerSink m_timerSink;
    LinkStateSink m_linkState;
    std::function<void()> m_tickHook;
    ULONG m_ackTimeout = 2000;
    ULONG m_charTimeout = 400;
    ULONG m_configAck = 2000;
    ULONG m_configChar = 400;
    BYTE m_retryCount = 2;
    WORD m_modemAck = 5000;
    WORD m_modemChar = 4000;
    bool m_useQuillon = true;
    WORD m_firmwareVersion = 0;

    std::recursive_mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<Event> m_events;
    bool m_stop = false;
    std::thread m_worker;
    // The driver tick's timer record: stopped (0) or running (2), its routine, the next due time.
    struct AmproTick
    {
        WORD state = 0;
        std::function<void(WORD)> routine;
    };
    AmproTick m_amproTick;
    Clock::time_point m_tickDue{};

    // Tick timers: records, the active list sorted by expiry, the link timers' handles.
    std::array<TickRecord, TICK_TIMERS> m_tickRecords{};
    std::vector<WORD> m_tickActive;
    WORD m_currentTick = 0;
    WORD m_freeTick = 0;
    WORD m_rttStart = 0;
    bool m_rttArmed = false;
    std::array<WORD, kLinkTimers> m_linkTimers{};

    // Send window: a ring of eight slots; head = next free, next = next to send, tail =
    // oldest unacknowledged.
    std::array<std::optional<Slot>, 8> m_slots{};
    BYTE m_head = 0;
    BYTE m_next = 0;
    BYTE m_tail = 0;
    BYTE m_linkMode = LINK_MODE_NONE;
    BYTE m_windowSize = 1;
    BYTE m_options = 0;

    // Character mode state.
    bool m_answerSent = false; // the DLE or NAK answering a received frame is on its way
    int m_txOutstanding = 0;   // writes handed to the port whose end has not been reported
    BYTE m_rxState = 0;
    bool m_dlePending = false;
    bool m_etxSeen = false;
    bool m_spoiled = false;
    bool m_rxBuffer = false;
    size_t m_rxFree = LINK_RX_BUFFERS;
    std::vector<BYTE> m_rxFrame;
    BYTE m_rxCheck = 0;
    size_t m_lastRxCount = SIZE_MAX;
    BYTE m_stxRetries = 0;
    BYTE m_nakRetries = 0;
    BYTE m_collisionRetries = 3;
    bool m_garbagePause = false;
    BYTE m_garbageBudget = 7;
    std::optional<BYTE> m_lastFailure;
    std::atomic<int> m_brcExceptions{0};

    // Windowed mode state.
    BYTE m_winRxState = 0;
    WORD m_rxFcs = 0xFFFF;
    BYTE m_rxControl = 0;
    BYTE m_rxLength = 0;
    BYTE m_rxRemaining = 0;
    BYTE m_txBusy = 0; // 9 while a windowed frame is being sent
    BYTE m_connState = WIN_DISCONNECTED;
    BYTE m_vr = 0;
    bool m_readyPending = false;
    bool m_rejectSent = false;
    bool m_rejectPending = false;
    bool m_pollOutstanding = false;
    bool m_partnerLeftWhileConnecting = false;
    // A connect or disconnect frame asked for while another frame was going out; it goes out
    // (and its answer is timed) as soon as the line is free.
    BYTE m_supervisoryPending = 0;
    BYTE m_winRetries = 3;
    BYTE m_discReason = 0;
};
