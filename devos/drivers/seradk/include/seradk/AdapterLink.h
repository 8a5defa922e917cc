// The character link to the serial bus adapter: STX/DLE/ETX transmissions with a block
// check, one message in flight, collisions resolved in the partner's favour, NAK and
// time-out retries, and the worker that takes every protocol decision.
#pragma once

#include <seradk/CommPort.h>

#include <win/WinTypes.h>

#include <array>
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

// Link failure reasons.
inline constexpr BYTE LINK_RETRIES_EXHAUSTED = 0x11;
inline constexpr BYTE LINK_BREAK = 0x23;
inline constexpr BYTE LINK_NAK_EXHAUSTED = 2;
inline constexpr BYTE LINK_GARBAGE_EXHAUSTED = 5;

class AdapterLink final : public ICommLink
{
public:
    // Called in the worker with the delivery status of a queued message.
    using Completion = std::function<void(BYTE status)>;
    // Called in the worker with a received message; true when it was accepted.
    using Dispatch = std::function<bool(const std::vector<BYTE>& message)>;
    // Called in the worker when the link fails, with the reason.
    using FailureSink = std::function<void(BYTE reason)>;

    AdapterLink();
    ~AdapterLink() override;
    AdapterLink(const AdapterLink&) = delete;
    AdapterLink& operator=(const AdapterLink&) = delete;

    // The port the link drives (its link is this object); not owned.
    void Attach(CommPort* port) { m_port = port; }
    void SetDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }
    void SetFailureSink(FailureSink sink) { m_failure = std::move(sink); }
    // Time-outs in milliseconds (acknowledge, character); tests shorten them.
    void SetTimeouts(ULONG acknowledgeMs, ULONG characterMs);

    // Opens the line (odd parity) and starts the worker; the result of CommOpen.
    BYTE link_init(ULONG baudCode);
    void link_shutdown();
    // Queues a message of 1..251 octets; false when it is refused (bad length or no free
    // message buffer).
    bool link_queue_message(const std::vector<BYTE>& message, Completion completion);

    // The frame a message goes out as (after the STX): DLE doubled, DLE ETX, block check.
    static std::vector<BYTE> BuildFrame(const std::vector<BYTE>& message);

    // ICommLink: the read and notification context.
    void ChrReceived(BYTE octet) override;
    void ChrSent() override;
    void ChrState(BYTE flags) override;
    void BrcException(int code) override;

    BYTE ReceiveState();
    std::optional<BYTE> LastFailure();
    int BrcExceptions() const { return m_brcExceptions; }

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
        std::vector<BYTE> frame;
    };
    struct Slot
    {
        std::vector<BYTE> message;
        Completion completion;
    };
    static constexpr int kLinkTimers = 14;

    void Post(Event event);
    void Worker();
    void process_link_events(std::deque<Event>& events);
    void link_rx_state(BYTE octet);
    void quillon_tx_done();
    void quillon_frame_received(BYTE status, const std::vector<BYTE>& frame);
    void line_error(BYTE code);
    void link_timer_expired(int timer);
    bool link_send_next();
    void quillon_send_stx();
    void start_receive();
    void complete_head(BYTE status);
    void fail_all_messages(BYTE reason);
    void link_failure(BYTE reason);
    void start_timer(int timer, ULONG ms);
    void SendOctet(BYTE octet);
    void SendOctets(const std::vector<BYTE>& octets);
    void stop_timer(int timer) { m_timers[timer].reset(); }
    void StartGarbagePause();

    CommPort* m_port = nullptr;
    Dispatch m_dispatch;
    FailureSink m_failure;
    ULONG m_ackTimeout = 2000;
    ULONG m_charTimeout = 400;
    BYTE m_retryCount = 2;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Event> m_events;
    bool m_stop = false;
    std::thread m_worker;
    std::array<std::optional<Clock::time_point>, kLinkTimers> m_timers{};

    std::deque<Slot> m_window; // queued messages; the front one is in flight
    bool m_inFlight = false;
    bool m_answerSent = false; // the DLE or NAK answering a received frame is on its way
    int m_txOutstanding = 0;   // writes handed to the port whose end has not been reported
    BYTE m_rxState = 0;
    bool m_dlePending = false;
    bool m_etxSeen = false;
    bool m_spoiled = false;
    bool m_rxBuffer = false;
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
};
