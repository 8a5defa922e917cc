// The link to the serial bus adapter: character mode, windowed mode and tick timers.
#include <seradk/AdapterLink.h>

#include <ktrace/KTrace.h>

#include <algorithm>

#define LINK_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "**LINK", function, __VA_ARGS__)

namespace
{

constexpr int kTimerFrameAck = 0; // character mode: wait for DLE or NAK after a frame
constexpr int kTimerProgress = 1; // progress check while a frame is received
constexpr int kTimerGarbage = 3;  // garbage pause
constexpr int kTimerStxAck = 5;   // STX answer; windowed: unnumbered answer and idle poll
constexpr int kTimerSlot0 = 6;    // windowed: acknowledge wait of window slot 0 (..13)
constexpr ULONG kGarbagePauseMs = 3000;

constexpr BYTE kTimerStart = 0x40;
constexpr BYTE kTimerStop = 0x80;

constexpr BYTE kRxIdle = 0;
constexpr BYTE kRxStxSent = 1;
constexpr BYTE kRxFrameSent = 3;
constexpr BYTE kRxReceiving = 6;
constexpr BYTE kRxReceived = 7;

// Windowed receive states.
constexpr BYTE kWinHunt = 0;
constexpr BYTE kWinControl = 1;
constexpr BYTE kWinLength = 3;
constexpr BYTE kWinComplement = 4;
constexpr BYTE kWinData = 5;
constexpr BYTE kWinFcs1 = 6;
constexpr BYTE kWinFcs2 = 7;
constexpr BYTE kWinFlag = 8;

constexpr BYTE kTxWindowBusy = 9;
constexpr BYTE kOptionIdlePoll = 0x01;
constexpr BYTE kOptionReject = 0x02;
constexpr BYTE kStatusInfo = 1;
constexpr BYTE kStatusOverflow = 3;
constexpr BYTE kStatusBadCheck = 0x24;
constexpr BYTE kStatusNoFlag = 0x30;

constexpr std::array<WORD, 256> MakeFcsTable()
{
    std::array<WORD, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
    {
        unsigned v = b;
        for (int i = 0; i < 8; ++i)
            v = (v & 1) ? (v >> 1) ^ 0x8408 : v >> 1;
        table[b] = static_cast<WORD>(v);
    }
    return table;
}

constexpr std::array<WORD, 256> kFcsTable = MakeFcsTable();

WORD FcsStep(WORD fcs, BYTE octet)
{
    return static_cast<WORD>((fcs >> 8) ^ kFcsTable[(fcs ^ octet) & 0xFF]);
}

} // namespace

AdapterLink::AdapterLink()
{
    m_tickActive.reserve(TICK_TIMERS);
    tick_init();
}

AdapterLink::~AdapterLink()
{
    link_shutdown();
}

void AdapterLink::SetTimeouts(ULONG acknowledgeMs, ULONG characterMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_ackTimeout = m_configAck = acknowledgeMs;
    m_charTimeout = m_configChar = characterMs;
}

void AdapterLink::SetUseQuillon(bool useQuillon)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_useQuillon = useQuillon;
}

void AdapterLink::SetFirmwareVersion(WORD version)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_firmwareVersion = version;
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

WORD AdapterLink::FcsOf(const BYTE* data, size_t length, WORD fcs)
{
    for (size_t i = 0; i < length; ++i)
        fcs = FcsStep(fcs, data[i]);
    return fcs;
}

std::vector<BYTE> AdapterLink::BuildWindowFrame(BYTE control, const std::vector<BYTE>& data)
{
    std::vector<BYTE> body;
    body.reserve(data.size() + 3);
    body.push_back(control);
    if (frame_code(control) == 0)
    {
        const BYTE length = static_cast<BYTE>(data.size());
        body.push_back(length);
        body.push_back(static_cast<BYTE>(~length));
        body.insert(body.end(), data.begin(), data.end());
    }
    const WORD fcs = static_cast<WORD>(~FcsOf(body.data(), body.size()));
    std::vector<BYTE> frame;
    frame.reserve(body.size() + 4);
    frame.push_back(WIN_FLAG);
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(static_cast<BYTE>(fcs & 0xFF));
    frame.push_back(static_cast<BYTE>(fcs >> 8));
    frame.push_back(WIN_FLAG);
    return frame;
}

BYTE AdapterLink::frame_code(BYTE control)
{
    if ((control & 0x88) != 0x88)
        return 0;
    const BYTE range = control & 0xF8;
    if (range == WIN_READY || range == WIN_REJECT || range == WIN_READY_ALT)
        return range;
    return control;
}

void AdapterLink::RoundTripTimeouts(WORD elapsedTicks, WORD* acknowledgeMs, WORD* characterMs)
{
    const WORD v = static_cast<WORD>(elapsedTicks * 18);
    if (v < 1000)
        *acknowledgeMs = 2000, *characterMs = 1500;
    else if (v < 2000)
        *acknowledgeMs = 3000, *characterMs = 2000;
    else if (v < 3000)
        *acknowledgeMs = 4000, *characterMs = 2500;
    else if (v < 4000)
        *acknowledgeMs = 5000, *characterMs = 3000;
    else
        *acknowledgeMs = 6000, *characterMs = 4000;
}

BYTE AdapterLink::link_init(ULONG baudCode)
{
    link_shutdown();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_stop = false;
        m_events.clear();
        for (auto& slot : m_slots)
            slot.reset();
        m_head = m_next = m_tail = 0;
        tick_init();
        m_rxState = kRxIdle;
        m_winRxState = kWinHunt;
        m_rxBuffer = false;
        m_rxFree = LINK_RX_BUFFERS;
        m_txBusy = 0;
        m_txOutstanding = 0;
        m_answerSent = false;
        m_connState = WIN_DISCONNECTED;
        clear_sequence_state();
        m_collisionRetries = 3;
        m_garbagePause = false;
        m_garbageBudget = 7;
        m_modemAck = 5000;
        m_modemChar = 4000;
        m_lastFailure.reset();
        m_linkMode = LINK_MODE_QUILLON;
        m_windowSize = 1;
        m_options = 0;
        m_winRetries = 3;
    }
    const BYTE result = m_port ? m_port->CommOpen(baudCode, 8) : COMM_OPEN_FAILED;
    drv_start_tick([this](WORD count) { tick_handler(count); });
    m_worker = std::thread([this] { Worker(); });
    return result;
}

void AdapterLink::link_shutdown()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    fail_all_messages(0);
}

bool AdapterLink::link_queue_message(const std::vector<BYTE>& message, Completion completion)
{
    if (message.empty() || message.size() > LINK_MAX_MESSAGE)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (((m_head - m_tail) & 7) >= LINK_MESSAGE_BUFFERS)
        return false;
    m_slots[m_head] = Slot{message, std::move(completion)};
    m_head = static_cast<BYTE>((m_head + 1) & 7);
    apply_modem_timeouts();
    if (m_linkMode == LINK_MODE_WINDOWED)
        window_kick();
    else
        link_send_next();
    return true;
}

BYTE AdapterLink::get_link_mode()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_linkMode;
}

void AdapterLink::set_link_mode(BYTE mode)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_winRetries = 3;
    if (m_linkMode == mode)
        return;
    if (mode == LINK_MODE_WINDOWED)
    {
        m_linkMode = LINK_MODE_WINDOWED;
        m_windowSize = 7;
        m_options = kOptionIdlePoll | kOptionReject | 0x04;
    }
    else
    {
        m_linkMode = LINK_MODE_QUILLON;
        m_windowSize = 1;
        m_options = 0;
    }
    LINK_TRACE("set_link_mode", "link mode %d", mode);
    link_reset(LINK_MODE_SWITCH);
}

void AdapterLink::set_modem_timeouts(WORD acknowledgeMs, WORD characterMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_modemAck = acknowledgeMs;
    m_modemChar = characterMs;
}

void AdapterLink::ModemTimeouts(WORD* acknowledgeMs, WORD* characterMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    *acknowledgeMs = m_modemAck;
    *characterMs = m_modemChar;
}

ULONG AdapterLink::AcknowledgeTimeout()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_ackTimeout;
}

void AdapterLink::apply_modem_timeouts()
{
    if (!m_port || !m_port->comm_is_modem())
        return;
    m_ackTimeout = m_modemAck;
    if (m_linkMode == LINK_MODE_WINDOWED)
        m_charTimeout = m_modemAck >= 1600 ? m_modemAck / 4 : 400;
    else
        m_charTimeout = m_modemChar;
}

BYTE AdapterLink::ReceiveState()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_linkMode == LINK_MODE_WINDOWED ? m_winRxState : m_rxState;
}

BYTE AdapterLink::ConnectionState()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_connState;
}

std::optional<BYTE> AdapterLink::LastFailure()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastFailure;
}

// ---------------------------------------------------------------------------------------
// Tick timers

void AdapterLink::tick_init()
{
    for (auto& record : m_tickRecords)
        record = TickRecord{};
    m_tickActive.clear();
    m_linkTimers.fill(TICK_NONE);
    m_currentTick = 0;
}

void AdapterLink::drv_start_tick(std::function<void(WORD)> routine)
{
    LINK_TRACE("drv_start_tick", "Start tick.");
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_amproTick.routine = std::move(routine);
    m_amproTick.state = 2;
    m_tickDue = Clock::now() + std::chrono::milliseconds(LINK_TICK_MS);
}

WORD AdapterLink::tick_start(WORD ticks, int owner)
{
    WORD handle = TICK_NONE;
    for (WORD i = 0; i < TICK_TIMERS; ++i)
    {
        if (m_tickRecords[i].owner == -1)
        {
            handle = i;
            break;
        }
    }
    if (handle == TICK_NONE)
        return TICK_NONE;
    const WORD expiry = static_cast<WORD>(m_currentTick + ticks);
    m_tickRecords[handle] = TickRecord{owner, expiry};
    // Behind every timer that does not expire later.
    auto at = std::find_if(m_tickActive.begin(), m_tickActive.end(),
                           [&](WORD h) { return m_tickRecords[h].expiry > expiry; });
    m_tickActive.insert(at, handle);
    return handle;
}

WORD AdapterLink::tick_stop(WORD handle, int owner)
{
    if (handle >= TICK_TIMERS || m_tickRecords[handle].owner != owner)
        return TICK_NONE;
    m_tickActive.erase(std::remove(m_tickActive.begin(), m_tickActive.end(), handle), m_tickActive.end());
    m_tickRecords[handle].owner = -1;
    return handle;
}

void AdapterLink::tick_handler(WORD count)
{
    for (WORD n = 0; n < count; ++n)
    {
        ++m_freeTick;
        if (m_currentTick > 0x7FFF)
        {
            for (WORD h : m_tickActive)
            {
                WORD& expiry = m_tickRecords[h].expiry;
                expiry = expiry > 0x8000 ? static_cast<WORD>(expiry - 0x8000) : 1;
            }
            m_currentTick = 0;
        }
        ++m_currentTick;
        while (!m_tickActive.empty() && m_tickRecords[m_tickActive.front()].expiry == m_currentTick)
        {
            const WORD handle = m_tickActive.front();
            m_tickActive.erase(m_tickActive.begin());
            const int owner = m_tickRecords[handle].owner;
            m_tickRecords[handle].owner = -1;
            timer_dispatch(handle, owner);
        }
    }
}

WORD AdapterLink::rtt_watch(bool start)
{
    if (start)
    {
        m_rttStart = m_freeTick;
        return 0;
    }
    return static_cast<WORD>(m_freeTick - m_rttStart);
}

void AdapterLink::timer_dispatch(WORD handle, int owner)
{
    if (m_timerSink && m_timerSink(handle))
        return;
    if (owner >= 0 && owner < kLinkTimers && m_linkTimers[owner] == handle)
    {
        m_linkTimers[owner] = TICK_NONE;
        link_timer_expired(owner);
    }
}

void AdapterLink::link_timer(BYTE command, int index, ULONG ms)
{
    if (command == 0)
    {
        for (int i = 0; i < kLinkTimers; ++i)
            link_timer(kTimerStop, i, 0);
        return;
    }
    if (index < 0 || index >= kLinkTimers)
        return;
    if (m_linkTimers[index] != TICK_NONE)
    {
        tick_stop(m_linkTimers[index], index);
        m_linkTimers[index] = TICK_NONE;
    }
    if (!(command & kTimerStart) || ms == 0)
        return;
    const ULONG ticks = std::max<ULONG>(ms / LINK_TICK_MS, 2);
    m_linkTimers[index] = tick_start(static_cast<WORD>(std::min<ULONG>(ticks, 0x7000)), index);
    if (m_linkTimers[index] == TICK_NONE)
        BrcException(4);
}

// ---------------------------------------------------------------------------------------
// Read and notification context

void AdapterLink::Post(Event event)
{
    m_events.push_back(std::move(event));
    AMPRO_INT();
}

bool AdapterLink::rx_pool_get()
{
    if (m_rxFree == 0)
        return false;
    --m_rxFree;
    return true;
}

bool AdapterLink::alloc_rx_frame()
{
    if (!rx_pool_get())
        return false;
    m_rxBuffer = true;
    m_rxFrame.clear();
    m_lastRxCount = SIZE_MAX;
    return true;
}

void AdapterLink::rx_pool_put()
{
    if (m_rxFree < LINK_RX_BUFFERS)
        ++m_rxFree;
    else
        BrcException(3); // a buffer given back that was never taken
}

void AdapterLink::ChrReceived(BYTE octet)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_garbagePause)
        return;
    if (m_linkMode == LINK_MODE_WINDOWED)
    {
        window_rx_state(octet);
        return;
    }
    if (m_rxState == kRxStxSent && octet != LINK_STX && octet != LINK_DLE)
    {
        StartGarbagePause();
        return;
    }
    if (m_rxState != kRxReceiving)
    {
        Post(Event{EventKind::Control, octet, 0, {}, false});
        return;
    }
    quillon_rx_octet(octet);
}

void AdapterLink::quillon_rx_octet(BYTE octet)
{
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
        status = octet == m_rxCheck ? 0 : kStatusBadCheck;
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
            status = kStatusOverflow;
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
    link_timer(kTimerStop, kTimerProgress, 0);
    m_rxBuffer = false;
    Post(Event{EventKind::Frame, status, 0, std::move(m_rxFrame), true});
    m_rxFrame.clear();
}

void AdapterLink::window_post_frame(BYTE status)
{
    link_timer(kTimerStop, kTimerProgress, 0);
    const bool buffer = m_rxBuffer;
    m_rxBuffer = false;
    Post(Event{EventKind::Frame, status, m_rxControl, buffer ? std::move(m_rxFrame) : std::vector<BYTE>{}, buffer});
    m_rxFrame.clear();
    m_winRxState = kWinHunt;
}

void AdapterLink::window_rx_state(BYTE octet)
{
    switch (m_winRxState)
    {
    case kWinHunt:
        if (octet == WIN_FLAG)
        {
            m_rxFcs = 0xFFFF;
            m_winRxState = kWinControl;
        }
        return;
    case kWinControl:
        if (octet == WIN_FLAG)
            return; // a repeated flag
        m_rxControl = octet;
        m_rxFcs = FcsStep(m_rxFcs, octet);
        if (octet & 0x80)
        {
            link_timer(kTimerStart, kTimerProgress, m_charTimeout);
            m_winRxState = kWinFcs1;
            return;
        }
        if (m_rxBuffer || !alloc_rx_frame())
        {
            m_winRxState = kWinHunt; // no buffer: the frame is dropped, the partner repeats
            return;
        }
        link_timer(kTimerStart, kTimerProgress, m_charTimeout);
        m_winRxState = kWinLength;
        return;
    case kWinLength:
        m_rxLength = octet;
        m_rxRemaining = octet;
        m_rxFcs = FcsStep(m_rxFcs, octet);
        m_winRxState = kWinComplement;
        return;
    case kWinComplement:
        if (octet != static_cast<BYTE>(~m_rxLength))
        {
            window_post_frame(kStatusOverflow);
            return;
        }
        m_rxFcs = FcsStep(m_rxFcs, octet);
        m_winRxState = kWinData;
        return;
    case kWinData:
        if (m_rxRemaining > 0)
        {
            --m_rxRemaining;
            if (m_rxFrame.size() >= LINK_MAX_MESSAGE)
            {
                window_post_frame(kStatusOverflow);
                return;
            }
            m_rxFrame.push_back(octet);
            m_rxFcs = FcsStep(m_rxFcs, octet);
            return;
        }
        m_rxFcs = FcsStep(m_rxFcs, octet);
        m_winRxState = kWinFcs2;
        return;
    case kWinFcs1:
        m_rxFcs = FcsStep(m_rxFcs, octet);
        m_winRxState = kWinFcs2;
        return;
    case kWinFcs2:
        m_rxFcs = FcsStep(m_rxFcs, octet);
        if (m_rxFcs != WIN_FCS_GOOD)
        {
            window_post_frame(kStatusBadCheck);
            return;
        }
        m_winRxState = kWinFlag;
        return;
    case kWinFlag:
        if (octet != WIN_FLAG)
        {
            window_post_frame(kStatusNoFlag);
            return;
        }
        if (m_rxControl & 0x80)
        {
            if ((m_rxControl & 0x08) == 0)
            {
                // Neither supervisory nor unnumbered, and without a data field: no frame.
                link_timer(kTimerStop, kTimerProgress, 0);
                m_winRxState = kWinHunt;
                return;
            }
            window_post_frame(m_rxControl);
            return;
        }
        m_garbageBudget = 7;
        window_post_frame(kStatusInfo);
        return;
    default:
        m_winRxState = kWinHunt;
        return;
    }
}

void AdapterLink::ChrSent()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_linkMode == LINK_MODE_WINDOWED)
    {
        if (m_txBusy == kTxWindowBusy)
        {
            m_txBusy = 0;
            Post(Event{EventKind::TxDone, 0, 0, {}, false});
        }
        else if (m_txBusy != 0)
        {
            BrcException(255);
        }
        return;
    }
    Post(Event{EventKind::TxDone, 0, 0, {}, false});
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
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_linkMode == LINK_MODE_WINDOWED && m_rxBuffer)
        window_post_frame(code);
    Post(Event{EventKind::LineError, code, 0, {}, false});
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
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    while (!m_stop)
    {
        if (!m_events.empty())
        {
            process_link_events();
            continue;
        }
        const auto now = Clock::now();
        if (m_amproTick.state == 2 && now >= m_tickDue)
        {
            const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_tickDue);
            const WORD count = static_cast<WORD>(std::min<long long>(1 + late.count() / LINK_TICK_MS, 100));
            m_tickDue += std::chrono::milliseconds(count * LINK_TICK_MS);
            if (m_tickDue < now)
                m_tickDue = now + std::chrono::milliseconds(LINK_TICK_MS);
            m_amproTick.routine(count);
            if (m_tickHook)
                m_tickHook();
            continue;
        }
        if (m_amproTick.state == 2)
            m_wake.wait_until(guard, m_tickDue);
        else
            m_wake.wait(guard);
    }
}

void AdapterLink::process_link_events()
{
    while (!m_events.empty() && !m_stop)
    {
        Event event = std::move(m_events.front());
        m_events.pop_front();
        switch (event.kind)
        {
        case EventKind::TxDone:
            if (m_linkMode == LINK_MODE_WINDOWED)
            {
                window_tx_done();
                break;
            }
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
            if (m_linkMode == LINK_MODE_WINDOWED)
                window_frame_received(event.value, event.control, event.frame);
            else
                quillon_frame_received(event.value, event.frame);
            if (event.buffer)
                rx_pool_put();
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

void AdapterLink::StartGarbagePause()
{
    m_garbagePause = true;
    link_timer(kTimerStart, kTimerGarbage, kGarbagePauseMs);
}

// ---------------------------------------------------------------------------------------
// Character mode

void AdapterLink::start_receive()
{
    m_garbageBudget = 3;
    if (!alloc_rx_frame())
    {
        SendOctet(LINK_NAK);
        link_send_next();
        return;
    }
    m_rxCheck = 0;
    m_dlePending = false;
    m_etxSeen = false;
    m_spoiled = false;
    m_nakRetries = m_retryCount;
    apply_modem_timeouts();
    link_timer(kTimerStart, kTimerProgress, m_charTimeout);
    m_rxState = kRxReceiving;
    SendOctet(LINK_DLE);
}

void AdapterLink::link_rx_state(BYTE octet)
{
    switch (m_rxState)
    {
    case kRxIdle:
        if (octet == LINK_STX)
            start_receive();
        return;
    case kRxStxSent:
        if (octet == LINK_STX)
        {
            // A collision: the driver gives way and receives the partner's frame first.
            link_timer(kTimerStop, kTimerStxAck, 0);
            if (m_collisionRetries == 0)
            {
                link_failure(LINK_BREAK);
                return;
            }
            --m_collisionRetries;
            m_rxState = kRxIdle;
            start_receive();
            return;
        }
        if (octet == LINK_DLE)
        {
            link_timer(kTimerStop, kTimerStxAck, 0);
            if (!m_slots[m_next])
            {
                BrcException(255);
                m_rxState = kRxIdle;
                return;
            }
            adapt_modem_timeouts(m_slots[m_next]->message);
            m_rxState = kRxFrameSent;
            SendOctets(BuildFrame(m_slots[m_next]->message));
        }
        return;
    case kRxFrameSent:
        if (octet == LINK_DLE)
        {
            link_timer(kTimerStop, kTimerFrameAck, 0);
            const BYTE slot = m_tail;
            m_tail = static_cast<BYTE>((m_tail + 1) & 7);
            if (m_next == slot)
                m_next = m_tail;
            m_rxState = kRxIdle;
            complete_message(slot, MSG_DELIVERED);
            link_send_next();
            return;
        }
        if (octet == LINK_NAK)
        {
            link_timer(kTimerStop, kTimerFrameAck, 0);
            if (m_nakRetries == 0)
            {
                fail_all_messages(LINK_NAK_EXHAUSTED);
                return;
            }
            --m_nakRetries;
            m_stxRetries = m_retryCount;
            m_rxState = kRxStxSent;
            m_rttArmed = true;
            rtt_watch(true);
            link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
            SendOctet(LINK_STX);
        }
        return;
    default:
        return;
    }
}

void AdapterLink::adapt_modem_timeouts(std::vector<BYTE>& message)
{
    if (!m_rttArmed)
        return;
    m_rttArmed = false;
    const WORD elapsed = rtt_watch(false);
    if (message.size() < 9 || message[0] != 3 || message[1] != 14)
        return;
    if (message[5] || message[6] || message[7] || message[8])
        return;
    WORD acknowledge = 0;
    WORD character = 0;
    RoundTripTimeouts(elapsed, &acknowledge, &character);
    message[5] = static_cast<BYTE>(acknowledge & 0xFF);
    message[6] = static_cast<BYTE>(acknowledge >> 8);
    message[7] = static_cast<BYTE>(character & 0xFF);
    message[8] = static_cast<BYTE>(character >> 8);
    m_modemAck = acknowledge;
    m_modemChar = character;
}

void AdapterLink::quillon_tx_done()
{
    if (m_rxState == kRxFrameSent)
    {
        m_stxRetries = m_retryCount;
        link_timer(kTimerStart, kTimerFrameAck, m_ackTimeout);
        return;
    }
    // The frame is taken as received by the read side before its answer is written: only
    // the end of the answer itself frees the line.
    if (m_rxState == kRxReceived && m_answerSent)
    {
        m_answerSent = false;
        m_port->TxIntDisable();
        m_rxState = kRxIdle;
        if (m_useQuillon || m_firmwareVersion < 83)
        {
            link_send_next();
            return;
        }
        set_link_mode(LINK_MODE_WINDOWED);
        window_kick();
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

bool AdapterLink::quillon_send()
{
    if (m_garbagePause || m_rxState != kRxIdle)
        return false;
    quillon_send_stx();
    return true;
}

void AdapterLink::quillon_send_stx()
{
    m_port->CommEnable();
    m_rttArmed = true;
    rtt_watch(true);
    m_nakRetries = m_retryCount;
    m_stxRetries = m_retryCount;
    link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
    m_rxState = kRxStxSent;
    SendOctet(LINK_STX);
}

// ---------------------------------------------------------------------------------------
// Windowed mode

void AdapterLink::clear_sequence_state()
{
    m_vr = 0;
    m_readyPending = false;
    m_rejectSent = false;
    m_rejectPending = false;
    m_pollOutstanding = false;
    m_supervisoryPending = 0;
}

void AdapterLink::window_send_frame(BYTE control)
{
    m_port->CommEnable();
    std::vector<BYTE> data;
    if (frame_code(control) == 0 && m_slots[control >> 4 & 7])
        data = m_slots[control >> 4 & 7]->message;
    m_txBusy = kTxWindowBusy;
    const std::vector<BYTE> frame = BuildWindowFrame(control, data);
    m_port->SendBuf(frame.data(), static_cast<WORD>(frame.size()));
}

void AdapterLink::send_connect()
{
    send_supervisory(WIN_CONNECT);
}

void AdapterLink::send_disconnect()
{
    send_supervisory(WIN_DISCONNECT);
}

void AdapterLink::send_supervisory(BYTE control)
{
    if (m_txBusy)
    {
        // Dropping it here would leave the connection waiting for an answer to a frame that
        // never went out, with no timer to try again.
        m_supervisoryPending = control;
        return;
    }
    m_supervisoryPending = 0;
    window_send_frame(control);
    link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
}

void AdapterLink::send_accept()
{
    if (!m_txBusy)
        window_send_frame(WIN_ACCEPT);
}

void AdapterLink::send_disc_ack()
{
    if (!m_txBusy)
        window_send_frame(WIN_DISC_MODE);
}

void AdapterLink::send_ready()
{
    if (m_txBusy)
        return;
    m_readyPending = false;
    window_send_frame(static_cast<BYTE>(WIN_READY | m_vr));
}

void AdapterLink::send_reject()
{
    if (m_rejectSent)
        return;
    if (m_txBusy)
    {
        m_rejectPending = true;
        return;
    }
    m_rejectPending = false;
    m_readyPending = false;
    m_rejectSent = true;
    window_send_frame(static_cast<BYTE>(WIN_REJECT | m_vr));
}

bool AdapterLink::window_send_info(BYTE slot)
{
    if (m_connState != WIN_CONNECTED || m_txBusy)
        return false;
    m_next = static_cast<BYTE>((slot + 1) & 7);
    m_readyPending = false;
    window_send_frame(static_cast<BYTE>(((slot << 4) & 0x70) | m_vr));
    link_timer(kTimerStart, kTimerSlot0 + slot, m_ackTimeout);
    return true;
}

void AdapterLink::window_tx_done()
{
    if (m_partnerLeftWhileConnecting)
    {
        // The partner left while the connection was being opened: open it again once the
        // answer has gone out.
        m_partnerLeftWhileConnecting = false;
        if (m_connState == WIN_CONNECTING)
        {
            send_connect();
            return;
        }
    }
    if (m_supervisoryPending != 0)
    {
        const BYTE control = m_supervisoryPending;
        m_supervisoryPending = 0;
        if ((control == WIN_CONNECT && m_connState == WIN_CONNECTING) ||
            (control == WIN_DISCONNECT && m_connState == WIN_DISCONNECTING))
        {
            send_supervisory(control);
            return;
        }
    }
    if (m_rejectPending)
    {
        send_reject();
        return;
    }
    if (!link_send_next() && m_readyPending)
        send_ready();
}

void AdapterLink::window_kick()
{
    switch (m_connState)
    {
    case WIN_DISCONNECTED:
        window_connect();
        return;
    case WIN_CONNECTED:
        link_send_next();
        return;
    default:
        return; // the message waits for the connection
    }
}

void AdapterLink::window_connect()
{
    m_connState = WIN_CONNECTING;
    m_winRetries = 3;
    send_connect();
}

void AdapterLink::window_connected()
{
    m_connState = WIN_CONNECTED;
    clear_sequence_state();
    link_timer(kTimerStop, kTimerStxAck, 0);
    m_winRetries = 3;
    link_send_next();
}

void AdapterLink::window_down(BYTE reason)
{
    m_connState = WIN_DISCONNECTED;
    link_failure(reason);
}

void AdapterLink::window_disconnect(BYTE reason)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    switch (m_connState)
    {
    case WIN_DISCONNECTED:
        window_down(reason);
        return;
    case WIN_DISCONNECTING:
        if (reason == LINK_CLOSE)
            m_discReason = reason;
        return;
    default:
        m_connState = WIN_DISCONNECTING;
        m_discReason = reason;
        m_winRetries = 3;
        send_disconnect();
        return;
    }
}

void AdapterLink::window_retransmit()
{
    for (int slot = 0; slot < 8; ++slot)
        link_timer(kTimerStop, kTimerSlot0 + slot, 0);
    if (Queued())
        m_next = m_tail;
    link_send_next();
}

BYTE AdapterLink::window_ack(BYTE control, bool ready)
{
    const BYTE nr = control & 7;
    if (nr != m_tail)
    {
        while (m_tail != nr)
        {
            // A frame sent before a go-back-N rewind may be acknowledged although `next`
            // points at it again; only an empty slot is an error.
            if (!m_slots[m_tail])
                return LINK_PROTOCOL_ERROR;
            if (m_tail == m_next)
                m_next = static_cast<BYTE>((m_next + 1) & 7);
            const BYTE slot = m_tail;
            m_tail = static_cast<BYTE>((m_tail + 1) & 7);
            link_timer(kTimerStop, kTimerSlot0 + slot, 0);
            complete_message(slot, MSG_DELIVERED);
        }
        m_winRetries = 3;
        if (m_next == m_tail && (m_options & kOptionIdlePoll))
            link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
        return MSG_DELIVERED;
    }
    if (!ready)
        return MSG_DELIVERED;
    if (Queued())
    {
        link_send_next();
    }
    else if (m_pollOutstanding)
    {
        m_pollOutstanding = false;
        m_winRetries = 3;
        link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
    }
    else
    {
        send_ready();
    }
    return MSG_DELIVERED;
}

void AdapterLink::window_control_frame(BYTE control)
{
    const BYTE code = frame_code(control);
    switch (code)
    {
    case WIN_READY:
    case WIN_READY_ALT:
    case WIN_REJECT:
        if (m_connState == WIN_DISCONNECTED)
        {
            send_disc_ack();
        }
        else if (m_connState == WIN_CONNECTED)
        {
            const BYTE result = window_ack(control, code != WIN_REJECT);
            if (result != MSG_DELIVERED)
                window_disconnect(result);
            else if (code == WIN_REJECT)
                window_retransmit();
        }
        return;
    case WIN_DISCONNECT:
        switch (m_connState)
        {
        case WIN_DISCONNECTED:
            send_disc_ack();
            return;
        case WIN_CONNECTING:
            m_partnerLeftWhileConnecting = true;
            send_disc_ack();
            return;
        case WIN_CONNECTED:
            window_down(LINK_PARTNER_GONE);
            send_accept();
            return;
        default:
            send_accept();
            return;
        }
    case WIN_ACCEPT:
        if (m_connState == WIN_CONNECTING)
            window_connected();
        else if (m_connState == WIN_DISCONNECTING)
            window_down(m_discReason);
        return;
    case WIN_DISC_MODE:
        if (m_connState == WIN_CONNECTED)
            window_down(LINK_PARTNER_GONE);
        else if (m_connState == WIN_DISCONNECTING)
            window_down(m_discReason);
        return;
    case WIN_CONNECT:
        switch (m_connState)
        {
        case WIN_DISCONNECTED:
            m_connState = WIN_CONNECTED;
            clear_sequence_state();
            send_accept();
            return;
        case WIN_CONNECTING:
            link_timer(kTimerStop, kTimerStxAck, 0);
            m_connState = WIN_CONNECTED;
            clear_sequence_state();
            send_accept();
            return;
        case WIN_CONNECTED:
            link_reset(LINK_PARTNER_GONE);
            send_accept();
            return;
        default:
            send_disc_ack();
            return;
        }
    default:
        if (m_connState == WIN_CONNECTED)
            window_disconnect(LINK_PROTOCOL_ERROR);
        else if (m_connState != WIN_DISCONNECTING)
            window_down(LINK_PROTOCOL_ERROR);
        return;
    }
}

void AdapterLink::window_frame_received(BYTE status, BYTE control, const std::vector<BYTE>& data)
{
    if (status & 0x80)
    {
        window_control_frame(status);
        return;
    }
    if (status != kStatusInfo)
        return; // a spoiled frame: dropped, the partner repeats it
    if (m_connState == WIN_DISCONNECTED)
    {
        send_disc_ack();
        return;
    }
    if (m_connState != WIN_CONNECTED)
        return;
    const BYTE result = window_ack(control, false);
    if (result != MSG_DELIVERED)
    {
        window_disconnect(result);
        return;
    }
    const BYTE ns = (control >> 4) & 7;
    if (ns == m_vr)
    {
        m_rejectSent = false;
        m_vr = static_cast<BYTE>((m_vr + 1) & 7);
        m_readyPending = true;
        if (m_dispatch)
            m_dispatch(data);
        if (m_connState == WIN_CONNECTED && !link_send_next())
            send_ready();
        return;
    }
    if (m_vr == ((ns + 1) & 7))
        send_ready(); // a repeat of the last frame
    else if (m_options & kOptionReject)
        send_reject();
}

// ---------------------------------------------------------------------------------------
// Both modes

bool AdapterLink::link_send_next()
{
    if (m_garbagePause || !m_port || m_stop)
        return false;
    if (Queued())
    {
        if (!m_slots[m_next] || InFlight() >= m_windowSize)
            return false;
        if (m_linkMode == LINK_MODE_WINDOWED)
            return window_send_info(m_next);
        return quillon_send();
    }
    if ((m_options & kOptionIdlePoll) && m_connState == WIN_CONNECTED)
        link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
    return false;
}

void AdapterLink::line_error(BYTE code)
{
    m_port->CommClearRcvQ();
    if (m_linkMode == LINK_MODE_WINDOWED)
    {
        if (code == LINK_BREAK)
            link_failure(LINK_BREAK);
        return;
    }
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
    if (timer == kTimerProgress || timer == kTimerGarbage)
        common_timer_expired(timer);
    else if (m_linkMode == LINK_MODE_WINDOWED)
        window_timer_expired(timer);
    else
        quillon_timer_expired(timer);
}

void AdapterLink::quillon_timer_expired(int timer)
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
        m_rttArmed = true;
        rtt_watch(true);
        link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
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
        link_timer(kTimerStart, kTimerFrameAck, m_ackTimeout);
        return;
    default:
        return;
    }
}

void AdapterLink::window_timer_expired(int timer)
{
    if (timer == kTimerStxAck)
    {
        switch (m_connState)
        {
        case WIN_CONNECTING:
            if (m_winRetries == 0)
            {
                window_down(LINK_RETRIES_EXHAUSTED);
                return;
            }
            --m_winRetries;
            send_connect();
            return;
        case WIN_CONNECTED:
            if (m_winRetries == 0)
            {
                window_disconnect(LINK_RETRIES_EXHAUSTED);
                return;
            }
            if (!Queued() && (m_options & kOptionIdlePoll))
            {
                --m_winRetries;
                m_pollOutstanding = true;
                send_ready();
                link_timer(kTimerStart, kTimerStxAck, m_ackTimeout);
            }
            return;
        case WIN_DISCONNECTING:
            if (m_winRetries == 0)
            {
                window_down(LINK_RETRIES_EXHAUSTED);
                return;
            }
            --m_winRetries;
            send_disconnect();
            return;
        default:
            return;
        }
    }
    if (timer >= kTimerSlot0 && timer < kTimerSlot0 + 8 && m_connState == WIN_CONNECTED)
    {
        if (m_winRetries == 0)
        {
            window_down(LINK_RETRIES_EXHAUSTED);
            return;
        }
        --m_winRetries;
        window_retransmit();
    }
}

void AdapterLink::common_timer_expired(int timer)
{
    if (timer == kTimerProgress)
    {
        const bool windowed = m_linkMode == LINK_MODE_WINDOWED;
        const BYTE state = windowed ? m_winRxState : m_rxState;
        if (state == 0)
            return;
        if (windowed && !m_rxBuffer)
        {
            m_winRxState = kWinHunt;
            return;
        }
        if (!windowed && state != kRxReceiving)
            return;
        if (m_rxFrame.size() != m_lastRxCount)
        {
            m_lastRxCount = m_rxFrame.size();
            link_timer(kTimerStart, kTimerProgress, m_charTimeout);
            return;
        }
        // The frame stalled: dropped; the partner repeats it.
        m_rxBuffer = false;
        m_rxFrame.clear();
        rx_pool_put();
        if (windowed)
        {
            m_winRxState = kWinHunt;
            return;
        }
        m_rxState = kRxIdle;
        SendOctet(LINK_NAK);
        link_send_next();
        return;
    }
    // The garbage pause is over.
    m_garbagePause = false;
    if (m_garbageBudget == 0)
    {
        if (m_linkMode == LINK_MODE_WINDOWED)
            window_disconnect(LINK_GARBAGE_EXHAUSTED);
        else
            fail_all_messages(LINK_GARBAGE_EXHAUSTED);
        return;
    }
    --m_garbageBudget;
    if (m_linkMode != LINK_MODE_WINDOWED)
        link_send_next();
}

void AdapterLink::complete_message(BYTE slot, BYTE status)
{
    if (!m_slots[slot])
        return;
    Slot done = std::move(*m_slots[slot]);
    m_slots[slot].reset();
    if (done.completion)
        done.completion(status);
}

void AdapterLink::fail_all_messages(BYTE reason)
{
    LINK_TRACE("fail_all_messages", "reason 0x%02X", reason);
    if (m_port && m_port->IsOpen())
        m_port->TxIntDisable();
    std::vector<Slot> failed;
    for (auto& slot : m_slots)
    {
        if (slot)
            failed.push_back(std::move(*slot));
        slot.reset();
    }
    m_head = m_next = m_tail = 0;
    m_txOutstanding = 0;
    m_answerSent = false;
    if (m_linkMode != LINK_MODE_WINDOWED)
        m_rxState = kRxIdle;
    clear_sequence_state();
    for (int timer = 0; timer < kLinkTimers; ++timer)
    {
        if (timer != kTimerGarbage && timer != kTimerProgress)
            link_timer(kTimerStop, timer, 0);
    }
    // The senders learn of the failure once the link's own state is consistent: a sender
    // may queue its next message from its completion.
    for (Slot& slot : failed)
    {
        if (slot.completion)
            slot.completion(MSG_FAILED);
    }
}

void AdapterLink::link_reset(BYTE reason)
{
    m_connState = WIN_DISCONNECTED;
    m_garbagePause = false;
    link_timer(kTimerStop, kTimerGarbage, 0);
    for (int slot = 0; slot < 8; ++slot)
        link_timer(kTimerStop, kTimerSlot0 + slot, 0);
    link_timer(kTimerStop, kTimerStxAck, 0);
    link_timer(kTimerStop, kTimerFrameAck, 0);
    // Events of the old link are dropped; a frame gives its receive buffer back.
    for (const Event& event : m_events)
    {
        if (event.kind == EventKind::Frame && event.buffer)
            rx_pool_put();
    }
    m_events.clear();
    m_txOutstanding = 0;
    m_txBusy = 0;
    m_answerSent = false;
    m_rxState = kRxIdle;
    m_winRxState = kWinHunt;
    if (m_rxBuffer)
    {
        link_timer(kTimerStop, kTimerProgress, 0);
        m_rxBuffer = false;
        m_rxFrame.clear();
        rx_pool_put();
    }
    if (reason == LINK_MODE_SWITCH)
    {
        // The queued messages are kept: the oldest unacknowledged one moves to slot 0.
        std::array<std::optional<Slot>, 8> rotated{};
        for (int i = 0; i < 8; ++i)
            rotated[i] = std::move(m_slots[(m_tail + i) & 7]);
        m_slots = std::move(rotated);
        m_head = static_cast<BYTE>((m_head - m_tail) & 7);
        m_tail = 0;
        m_next = 0;
        clear_sequence_state();
        return;
    }
    fail_all_messages(reason);
}

void AdapterLink::link_failure(BYTE reason)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    LINK_TRACE("link_failure", "reason 0x%02X", reason);
    m_lastFailure = reason;
    m_connState = WIN_DISCONNECTED;
    if (m_failure)
        m_failure(reason);
    link_reset(reason);
    if (m_linkState)
        m_linkState(reason == LINK_CLOSE ? 4 : 3);
}
