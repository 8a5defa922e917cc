// The character link to the serial bus adapter.
#include <seradk/AdapterLink.h>

#include <ktrace/KTrace.h>

#define LINK_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "**LINK", function, __VA_ARGS__)

namespace
{

constexpr int kTimerFrameAck = 0; // wait for DLE or NAK after a frame
constexpr int kTimerProgress = 1; // progress check while a frame is received
constexpr int kTimerGarbage = 3;  // garbage pause
constexpr int kTimerStxAck = 5;   // wait for DLE after STX
constexpr ULONG kGarbagePauseMs = 3000;
constexpr ULONG kTickMs = 55;

constexpr BYTE kRxIdle = 0;
constexpr BYTE kRxStxSent = 1;
constexpr BYTE kRxFrameSent = 3;
constexpr BYTE kRxReceiving = 6;
constexpr BYTE kRxReceived = 7;

} // namespace

AdapterLink::AdapterLink() = default;

AdapterLink::~AdapterLink()
{
    link_shutdown();
}

void AdapterLink::SetTimeouts(ULONG acknowledgeMs, ULONG characterMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ackTimeout = acknowledgeMs;
    m_charTimeout = characterMs;
}

std::vector<BYTE> AdapterLink::BuildFrame(const std::vector<BYTE>& message)
{
    std::vector<BYTE> frame;
    frame.reserve(message.size() * 2 + 3);
    for (BYTE octet : message)
    {
        frame.push_back(octet);
        if (octet == LINK_DLE)
            frame.push_back(LINK_DLE);
    }
    frame.push_back(LINK_DLE);
    frame.push_back(LINK_ETX);
    BYTE check = 0;
    for (BYTE octet : frame)
        check ^= octet;
    frame.push_back(check);
    return frame;
}

BYTE AdapterLink::link_init(ULONG baudCode)
{
    link_shutdown();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = false;
        m_events.clear();
        for (auto& timer : m_timers)
            timer.reset();
        m_rxState = kRxIdle;
        m_inFlight = false;
        m_collisionRetries = 3;
        m_garbagePause = false;
        m_garbageBudget = 7;
        m_lastFailure.reset();
    }
    const BYTE result = m_port ? m_port->CommOpen(baudCode, 8) : COMM_OPEN_FAILED;
    m_worker = std::thread([this] { Worker(); });
    return result;
}

void AdapterLink::link_shutdown()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard<std::mutex> guard(m_lock);
    fail_all_messages(0);
}

bool AdapterLink::link_queue_message(const std::vector<BYTE>& message, Completion completion)
{
    if (message.empty() || message.size() > LINK_MAX_MESSAGE)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_window.size() >= LINK_MESSAGE_BUFFERS)
        return false;
    m_window.push_back(Slot{message, std::move(completion)});
    link_send_next();
    return true;
}

BYTE AdapterLink::ReceiveState()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_rxState;
}

std::optional<BYTE> AdapterLink::LastFailure()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastFailure;
}

// ---------------------------------------------------------------------------------------
// Read and notification context

void AdapterLink::Post(Event event)
{
    m_events.push_back(std::move(event));
    m_wake.notify_all();
}

void AdapterLink::ChrReceived(BYTE octet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_garbagePause)
        return;
    if (m_rxState == kRxStxSent && octet != LINK_STX && octet != LINK_DLE)
    {
        StartGarbagePause();
        return;
    }
    if (m_rxState != kRxReceiving)
    {
        Post(Event{EventKind::Control, octet, {}});
        return;
    }
    if (m_spoiled)
    {
        if (m_rxFrame.size() < LINK_MAX_MESSAGE)
            m_rxFrame.push_back(octet);
        return;
    }
    BYTE status = 0;
    bool done = false;
    if (m_etxSeen)
    {
        status = octet == m_rxCheck ? 0 : 0x24;
        done = true;
    }
    else
    {
        if (octet == LINK_STX && m_rxFrame.empty() && !m_dlePending)
            return; // a repeated STX before the data
        m_rxCheck ^= octet;
        if (octet == LINK_ETX && m_dlePending)
        {
            m_dlePending = false;
            m_etxSeen = true;
            return;
        }
        if (octet == LINK_DLE && !m_dlePending)
        {
            m_dlePending = true;
            return;
        }
        if (octet == LINK_DLE)
            m_dlePending = false;
        if (m_rxFrame.size() >= LINK_MAX_MESSAGE)
        {
            status = 3;
            done = true;
        }
        else
        {
            m_rxFrame.push_back(octet);
        }
    }
    if (!done)
        return;
    m_rxState = kRxReceived;
    stop_timer(kTimerProgress);
    m_rxBuffer = false;
    Post(Event{EventKind::Frame, status, std::move(m_rxFrame)});
    m_rxFrame.clear();
}

void AdapterLink::ChrSent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Post(Event{EventKind::TxDone, 0, {}});
}

void AdapterLink::ChrState(BYTE flags)
{
    BYTE code = 0x70;
    if (flags & 0x10)
        code = 0x23;
    else if (flags & 0x02)
        code = 0x21;
    else if (flags & 0x04)
        code = 0x20;
    else if (flags & 0x08)
        code = 0x22;
    std::lock_guard<std::mutex> guard(m_lock);
    Post(Event{EventKind::LineError, code, {}});
}

void AdapterLink::BrcException(int code)
{
    LINK_TRACE("BrcException", "BrcException(%d)", code);
    ++m_brcExceptions;
}

// ---------------------------------------------------------------------------------------
// Worker

void AdapterLink::Worker()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop)
    {
        if (!m_events.empty())
        {
            std::deque<Event> events;
            events.swap(m_events);
            process_link_events(events);
            continue;
        }
        std::optional<Clock::time_point> next;
        for (const auto& timer : m_timers)
        {
            if (timer && (!next || *timer < *next))
                next = timer;
        }
        if (next && Clock::now() >= *next)
        {
            const auto now = Clock::now();
            for (int timer = 0; timer < kLinkTimers; ++timer)
            {
                if (m_timers[timer] && *m_timers[timer] <= now)
                {
                    m_timers[timer].reset();
                    link_timer_expired(timer);
                }
            }
            continue;
        }
        if (next)
            m_wake.wait_until(guard, *next);
        else
            m_wake.wait(guard);
    }
}

void AdapterLink::process_link_events(std::deque<Event>& events)
{
    for (Event& event : events)
    {
        switch (event.kind)
        {
        case EventKind::TxDone:
            // Completions come in the order of the writes; only the end of the last one
            // moves the protocol on (a late completion of an earlier write must not be
            // taken for the end of the frame or of the answer).
            if (m_txOutstanding > 0)
                --m_txOutstanding;
            if (m_txOutstanding == 0)
                quillon_tx_done();
            break;
        case EventKind::Control:
            link_rx_state(event.value);
            break;
        case EventKind::Frame:
            quillon_frame_received(event.value, event.frame);
            break;
        case EventKind::LineError:
            line_error(event.value);
            break;
        }
    }
}

void AdapterLink::SendOctet(BYTE octet)
{
    ++m_txOutstanding;
    m_port->SendChr(octet);
}

void AdapterLink::SendOctets(const std::vector<BYTE>& octets)
{
    ++m_txOutstanding;
    m_port->SendBuf(octets.data(), static_cast<WORD>(octets.size()));
}

void AdapterLink::start_timer(int timer, ULONG ms)
{
    if (ms == 0)
        return;
    // Timers run on the 55 ms driver tick, at least two ticks.
    const ULONG ticks = std::max<ULONG>(ms / kTickMs, 2);
    m_timers[timer] = Clock::now() + std::chrono::milliseconds(ticks * kTickMs);
    m_wake.notify_all();
}

void AdapterLink::StartGarbagePause()
{
    m_garbagePause = true;
    start_timer(kTimerGarbage, kGarbagePauseMs);
}

void AdapterLink::start_receive()
{
    m_rxFrame.clear();
    m_rxCheck = 0;
    m_dlePending = false;
    m_etxSeen = false;
    m_spoiled = false;
    m_lastRxCount = SIZE_MAX;
    m_nakRetries = m_retryCount;
    m_rxBuffer = true;
    start_timer(kTimerProgress, m_charTimeout);
    m_rxState = kRxReceiving;
    SendOctet(LINK_DLE);
}

void AdapterLink::link_rx_state(BYTE octet)
{
    switch (m_rxState)
    {
    case kRxIdle:
        if (octet == LINK_STX)
        {
            m_garbageBudget = 3;
            start_receive();
        }
        return;
    case kRxStxSent:
        if (octet == LINK_STX)
        {
            // A collision: the driver gives way and receives the partner's frame first.
            stop_timer(kTimerStxAck);
            if (m_collisionRetries == 0)
            {
                link_failure(LINK_BREAK);
                return;
            }
            --m_collisionRetries;
            m_rxState = kRxIdle;
            m_inFlight = false;
            m_garbageBudget = 3;
            start_receive();
            return;
        }
        if (octet == LINK_DLE)
        {
            stop_timer(kTimerStxAck);
            m_rxState = kRxFrameSent;
            const std::vector<BYTE> frame = BuildFrame(m_window.front().message);
            SendOctets(frame);
        }
        return;
    case kRxFrameSent:
        if (octet == LINK_DLE)
        {
            stop_timer(kTimerFrameAck);
            m_rxState = kRxIdle;
            m_inFlight = false;
            complete_head(MSG_DELIVERED);
            link_send_next();
            return;
        }
        if (octet == LINK_NAK)
        {
            stop_timer(kTimerFrameAck);
            if (m_nakRetries == 0)
            {
                fail_all_messages(LINK_NAK_EXHAUSTED);
                return;
            }
            --m_nakRetries;
            m_stxRetries = m_retryCount;
            m_rxState = kRxStxSent;
            start_timer(kTimerStxAck, m_ackTimeout);
            SendOctet(LINK_STX);
        }
        return;
    default:
        return;
    }
}

void AdapterLink::quillon_tx_done()
{
    if (m_rxState == kRxFrameSent)
    {
        m_stxRetries = m_retryCount;
        start_timer(kTimerFrameAck, m_ackTimeout);
        return;
    }
    // The frame is taken as received by the read side before its answer is written: only
    // the end of the answer itself frees the line.
    if (m_rxState == kRxReceived && m_answerSent)
    {
        m_answerSent = false;
        m_port->TxIntDisable();
        m_rxState = kRxIdle;
        link_send_next();
    }
}

void AdapterLink::quillon_frame_received(BYTE status, const std::vector<BYTE>& frame)
{
    m_answerSent = true;
    if (status != 0)
    {
        LINK_TRACE("quillon_frame_received", "frame status 0x%02X: NAK", status);
        SendOctet(LINK_NAK);
        return;
    }
    m_collisionRetries = 3;
    const bool accepted = m_dispatch ? m_dispatch(frame) : true;
    SendOctet(accepted ? LINK_DLE : LINK_NAK);
}

void AdapterLink::line_error(BYTE code)
{
    m_port->CommClearRcvQ();
    if (code == LINK_BREAK)
    {
        SendOctet(LINK_NAK);
        link_failure(LINK_BREAK);
        return;
    }
    if (m_rxState == kRxReceiving)
        m_spoiled = true; // ended by the progress check with a NAK
    else
        SendOctet(LINK_NAK);
}

void AdapterLink::link_timer_expired(int timer)
{
    switch (timer)
    {
    case kTimerStxAck:
        if (m_rxState != kRxStxSent)
            return;
        if (m_stxRetries == 0)
        {
            link_failure(LINK_RETRIES_EXHAUSTED);
            return;
        }
        --m_stxRetries;
        start_timer(kTimerStxAck, m_ackTimeout);
        SendOctet(LINK_STX);
        return;
    case kTimerFrameAck:
        if (m_rxState != kRxFrameSent)
            return;
        if (m_stxRetries == 0)
        {
            link_failure(LINK_RETRIES_EXHAUSTED);
            return;
        }
        --m_stxRetries;
        start_timer(kTimerFrameAck, m_ackTimeout);
        return;
    case kTimerProgress:
        if (m_rxState != kRxReceiving)
            return;
        if (m_rxFrame.size() == m_lastRxCount)
        {
            // The frame stalled: dropped with a NAK; the partner repeats it.
            m_rxState = kRxIdle;
            m_rxBuffer = false;
            m_rxFrame.clear();
            SendOctet(LINK_NAK);
            link_send_next();
            return;
        }
        m_lastRxCount = m_rxFrame.size();
        start_timer(kTimerProgress, m_charTimeout);
        return;
    case kTimerGarbage:
        m_garbagePause = false;
        if (m_garbageBudget == 0)
        {
            fail_all_messages(LINK_GARBAGE_EXHAUSTED);
            return;
        }
        --m_garbageBudget;
        link_send_next();
        return;
    default:
        return;
    }
}

bool AdapterLink::link_send_next()
{
    if (m_garbagePause || m_rxState != kRxIdle || m_inFlight || m_window.empty() || !m_port ||
        m_stop)
        return false;
    m_inFlight = true;
    quillon_send_stx();
    return true;
}

void AdapterLink::quillon_send_stx()
{
    m_port->CommEnable();
    m_nakRetries = m_retryCount;
    m_stxRetries = m_retryCount;
    start_timer(kTimerStxAck, m_ackTimeout);
    m_rxState = kRxStxSent;
    SendOctet(LINK_STX);
}

void AdapterLink::complete_head(BYTE status)
{
    if (m_window.empty())
        return;
    Slot slot = std::move(m_window.front());
    m_window.pop_front();
    if (slot.completion)
        slot.completion(status);
}

void AdapterLink::fail_all_messages(BYTE reason)
{
    LINK_TRACE("fail_all_messages", "reason 0x%02X", reason);
    if (m_port && m_port->IsOpen())
        m_port->TxIntDisable();
    m_txOutstanding = 0;
    m_answerSent = false;
    m_inFlight = false;
    m_rxState = kRxIdle;
    for (int timer = 0; timer < kLinkTimers; ++timer)
    {
        if (timer != kTimerGarbage)
            stop_timer(timer);
    }
    while (!m_window.empty())
        complete_head(MSG_FAILED);
}

void AdapterLink::link_failure(BYTE reason)
{
    m_lastFailure = reason;
    m_garbagePause = false;
    stop_timer(kTimerGarbage);
    fail_all_messages(reason);
    if (m_failure)
        m_failure(reason);
}
