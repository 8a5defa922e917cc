// The adapter message layer: pools, routing, notifications and management requests.
#include <seradk/AdapterMessages.h>

#include <ktrace/KTrace.h>

// Outgoing messages draw on one counted buffer pool: msg_alloc takes a buffer or notes a callback,
// msg_send queues the message, and msg_free returns the buffer and wakes one waiting sender.
// Incoming messages pass through route_message to the registered sinks or to mgmt_response.
// Management requests share a single slot (m_state, m_type), which start_mgmt fills and an answer,
// a timeout or a failed send empties. mgmt_init must run before the link starts, because it gives
// the link its callbacks. Link state changes drive readiness and the reconnect timer.
#define MSG_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "BRC", function, __VA_ARGS__)

namespace
{

constexpr BYTE kMarkRequest = 2;
constexpr BYTE kMarkAnswer = 0x20;
constexpr BYTE kMarkRefusal = 0x21;
constexpr BYTE kMgmtIdle = 0;
constexpr BYTE kMgmtWaitBuffer = 1;
constexpr BYTE kMgmtSent = 2;
constexpr WORD kKeepAliveTicks = 100;
constexpr WORD kReconnectFirstTicks = 54;
constexpr WORD kReconnectTicks = 181;

// Types listed here are given up when their timer runs out. Identify, version and stop have no
// timer, so mgmt_sent frees the slot for them when delivery fails.
bool HasResponseTimer(BYTE type)
{
    return type == MGMT_PING || type == MGMT_LIVE_LIST || type == MGMT_STATION_STATUS || type == MGMT_BUS_PARAMETERS ||
           type == MGMT_STATISTICS || type == MGMT_DATA_REQUEST;
}

} // namespace

BYTE hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<BYTE>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<BYTE>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<BYTE>(c - 'a' + 10);
    // Any other character counts as 0, so the parsers built on this never report an error.
    return 0;
}

BYTE parse_dec2(const char* text)
{
    return static_cast<BYTE>(10 * hex_digit(text[0]) + hex_digit(text[1]));
}

BYTE parse_hex2(const char* text)
{
    // "2F" gives 16 * 2 + 15 = 47.
    return static_cast<BYTE>(16 * hex_digit(text[0]) + hex_digit(text[1]));
}

WORD parse_hex4(const char* text)
{
    // The first pair is the high octet: "012F" gives 1 * 256 + 47 = 303.
    return static_cast<WORD>(parse_hex2(text) * 256 + parse_hex2(text + 2));
}

AdapterMessages::AdapterMessages(AdapterLink& link) : m_link(link) {}

void AdapterMessages::Configure(const std::string& deviceId, const std::vector<BYTE>& busParameters, WORD responseTicks)
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_deviceId = deviceId;
    m_busParameters = busParameters;
    // The block is padded or cut to 32 octets, so check_bus_parameters can read octet 19 and
    // send_identify can shorten a copy to 20.
    m_busParameters.resize(32, 0);
    m_responseTicks = responseTicks;
}

bool AdapterMessages::IsBusAdapter() const
{
    return m_deviceId == "*QNMA010" || m_deviceId == "*QNMA012";
}

void AdapterMessages::mgmt_init()
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_pool.freeBuffers = static_cast<int>(LINK_MESSAGE_BUFFERS);
    m_pool.linkDown = false;
    m_pool.waiting.fill(0);
    m_pool.resume.fill(nullptr);
    m_notify.fill(nullptr);
    // Reconnecting stays off until send_identify is called; a link lost before that starts no
    // reconnect timer.
    m_reconnectDisabled = true;
    m_adapterNotReady = true;
    m_state = kMgmtIdle;
    m_type = 0;
    m_requestData.clear();
    m_sender = SenderRecord{};
    m_responseTimer = m_reconnectTimer = m_keepAliveTimer = TICK_NONE;
    m_version = "V00.83";
    // Version 0 is below 80, so idle_poll sends no ping until an answer has been parsed.
    m_versionNumber = 0;
    m_feature32 = m_featureB = m_featureC = false;
    m_link.SetFirmwareVersion(0);
    // These callbacks capture this object, so it must outlive the link's use of them.
    m_link.SetDispatch([this](const std::vector<BYTE>& message) { return dispatch_message(message); });
    m_link.SetFailureSink(
        [this](BYTE reason)
        {
            MSG_TRACE("link_failure", "reason 0x%02X", reason);
            msg_link_down();
        });
    m_link.SetLinkStateSink([this](BYTE code) { link_notify(code); });
    m_link.SetTimerSink([this](WORD handle) { return timer_dispatch(handle); });
}

void AdapterMessages::TimerStop(WORD* handle)
{
    // A handle that is already TICK_NONE is left alone, so callers may stop a timer without
    // knowing whether it runs.
    if (*handle != TICK_NONE)
        m_link.tick_stop(*handle, MSG_TIMER_OWNER);
    *handle = TICK_NONE;
}

// ---------------------------------------------------------------------------------------
// Message pool

bool AdapterMessages::msg_alloc(int kind, SenderRecord* sender)
{
    TimerStop(&m_keepAliveTimer);
    // While the link is down just the data kind is turned away; management messages must still get
    // a buffer, or the identify that brings the link back could not go out.
    if (m_pool.freeBuffers > 0 && !(kind == MSG_KIND_DATA && m_pool.linkDown))
    {
        --m_pool.freeBuffers;
        sender->hasBuffer = true;
        return true;
    }
    sender->hasBuffer = false;
    // One callback is kept per kind, while the count may grow. The callback is given no buffer: it
    // has to call msg_alloc again, which is why mgmt_send and ts_send register themselves as a
    // whole.
    m_pool.resume[KindIndex(kind)] = sender->resume;
    ++m_pool.waiting[KindIndex(kind)];
    return false;
}

void AdapterMessages::msg_free(SenderRecord* sender)
{
    // A second free of the same sender does nothing, so the count cannot grow past the buffers
    // really taken. mgmt_send relies on this after a failed msg_send.
    if (!sender->hasBuffer)
        return;
    sender->hasBuffer = false;
    ++m_pool.freeBuffers;
    for (int index = 0; index < 3; ++index)
    {
        // Lower indexes are served first, and index 2 is passed over while the link is down.
        if (m_pool.waiting[index] == 0 || (index == 2 && m_pool.linkDown))
            continue;
        --m_pool.waiting[index];
        if (m_pool.resume[index])
            m_pool.resume[index]();
        // One buffer came back, so one waiter is called. The keep-alive timer is not started on
        // this path, since traffic is still due.
        return;
    }
    if (m_keepAliveTimer == TICK_NONE && m_link.get_link_mode() == LINK_MODE_QUILLON)
        m_keepAliveTimer = TimerStart(kKeepAliveTicks);
}

bool AdapterMessages::msg_send(SenderRecord* sender, const std::vector<BYTE>& message,
                               AdapterLink::Completion completion)
{
    if (!sender->hasBuffer)
        return false;
    if (m_link.link_queue_message(message, std::move(completion)))
        return true;
    // A refused message gives its buffer back here, so the caller need not free it again.
    msg_free(sender);
    return false;
}

void AdapterMessages::msg_link_down()
{
    m_pool.linkDown = true;
    // Waiting senders are forgotten; they are not called later.
    m_pool.waiting.fill(0);
    m_pool.resume.fill(nullptr);
}

void AdapterMessages::msg_link_up()
{
    m_pool.linkDown = false;
}

// ---------------------------------------------------------------------------------------
// Routing and notifications

bool AdapterMessages::dispatch_message(const std::vector<BYTE>& message)
{
    // While the device is not running, a message nobody takes is acknowledged all the
    // same: the adapter would only repeat it.
    return route_message(message) || m_adapterNotReady;
}

// True means the message was taken. False becomes an acknowledgement in dispatch_message as long
// as the adapter is not ready.
bool AdapterMessages::route_message(const std::vector<BYTE>& message)
{
    if (message.empty())
        return false;
    switch (message[0])
    {
    case MSG_CLASS_DATA_OLD:
    case MSG_CLASS_DATA:
        return m_sinks.data_message_received && m_sinks.data_message_received(message) == MSG_DELIVERED;
    case MSG_CLASS_MGMT:
        if (message.size() > 2 && message[2] == kMarkRequest)
            return false; // the adapter asks nothing of the driver
        // An answer shorter than three octets also goes this way; mgmt_response then handles it as
        // a timeout.
        mgmt_response(message);
        return true;
    case MSG_CLASS_REMOTE:
        // The top bit of the second octet marks an answer: ts_response expects the request's
        // opcode plus 0x80 there.
        if (message.size() < 2 || !(message[1] & 0x80) || !m_sinks.ts_response)
            return false;
        return m_sinks.ts_response(message) == MSG_DELIVERED;
    default:
        return false;
    }
}

void AdapterMessages::link_notify_register(int slot, std::function<void(BYTE code)> routine)
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    // There are two entries: slot 1 uses the first and any other number, such as 4, the second.
    // Registering again replaces the routine held there.
    m_notify[slot == 1 ? 0 : 1] = std::move(routine);
}

void AdapterMessages::link_notify_unregister(int slot)
{
    std::lock_guard<std::recursive_mutex> guard(m_link.Lock());
    m_notify[slot == 1 ? 0 : 1] = nullptr;
}

void AdapterMessages::link_notify(BYTE code)
{
    MSG_TRACE("link_notify", "code %d", code);
    // The layer's own state changes first, so a routine that sends a request from its callback
    // already meets the new readiness and timers.
    link_state_changed(code);
    for (auto& routine : m_notify)
    {
        if (routine)
            routine(code);
    }
}

void AdapterMessages::link_state_changed(BYTE code)
{
    if (code == LINK_ADAPTER_READY)
    {
        m_adapterNotReady = false;
        TimerStop(&m_reconnectTimer);
        msg_link_up();
        return;
    }
    // Any code but LINK_ADAPTER_READY, a reported stop included, counts as not ready.
    m_adapterNotReady = true;
    // A request still waiting for its answer is ended now, so its requester hears of the failure
    // without waiting for the timer.
    if (m_responseTimer != TICK_NONE)
    {
        TimerStop(&m_responseTimer);
        mgmt_timeout();
    }
    TimerStop(&m_reconnectTimer);
    if (!m_reconnectDisabled)
        m_reconnectTimer = TimerStart(kReconnectFirstTicks);
}

bool AdapterMessages::timer_dispatch(WORD handle)
{
    if (handle == m_responseTimer)
    {
        // The handle is cleared before mgmt_timeout, which would otherwise stop an expired timer.
        m_responseTimer = TICK_NONE;
        mgmt_timeout();
        return true;
    }
    if (handle == m_reconnectTimer)
    {
        // The timer is armed before the identify goes out, so a state change during that call can
        // still stop it. Until one does, the attempt repeats every 181 ticks.
        m_reconnectTimer = TimerStart(kReconnectTicks);
        if (m_sinks.reconnect_due)
            m_sinks.reconnect_due();
        adapter_identify();
        return true;
    }
    if (handle == m_keepAliveTimer)
    {
        m_keepAliveTimer = TICK_NONE;
        idle_poll();
        return true;
    }
    if (m_sinks.timer && m_sinks.timer(handle))
        return true;
    return m_sinks.engine_timer && m_sinks.engine_timer(handle);
}

// ---------------------------------------------------------------------------------------
// Management requests

BYTE AdapterMessages::start_mgmt(BYTE type, std::vector<BYTE> data)
{
    // One request runs at a time and 2 means busy. A return of 0 says that the request was
    // accepted, not that it was answered.
    if (m_state != kMgmtIdle)
        return 2;
    m_type = type;
    m_requestData = std::move(data);
    if (HasResponseTimer(type))
    {
        TimerStop(&m_responseTimer);
        // The timer starts before a buffer is asked for, so it also covers the time spent waiting
        // for one.
        m_responseTimer = TimerStart(m_responseTicks);
    }
    mgmt_send();
    return 0;
}

// This may run twice for one request: once from start_mgmt and again from msg_free when a buffer
// is free. Type and data are therefore kept in members, and the message is built after the buffer
// is held.
void AdapterMessages::mgmt_send()
{
    m_state = kMgmtWaitBuffer;
    m_sender.resume = [this] { mgmt_send(); };
    if (!msg_alloc(MSG_KIND_MGMT, &m_sender))
        return;
    std::vector<BYTE> message;
    message.reserve(m_requestData.size() + 3);
    message.push_back(MSG_CLASS_MGMT);
    message.push_back(m_type);
    message.push_back(kMarkRequest);
    message.insert(message.end(), m_requestData.begin(), m_requestData.end());
    // mgmt_response accepts an answer in this state alone, so it is set before the message is
    // queued.
    m_state = kMgmtSent;
    if (!msg_send(&m_sender, message, [this](BYTE status) { mgmt_sent(status); }))
        mgmt_sent(MSG_FAILED);
}

void AdapterMessages::mgmt_sent(BYTE status)
{
    // Without a response timer nothing else would free the slot for these four types. For the
    // others the state stays until the answer or the timer.
    if (status != MSG_DELIVERED &&
        (m_type == MGMT_IDENTIFY_PARAMS || m_type == MGMT_STOP || m_type == MGMT_IDENTIFY || m_type == MGMT_VERSION))
    {
        m_type = 0;
        m_state = kMgmtIdle;
    }
    msg_free(&m_sender);
}

BYTE AdapterMessages::send_ping()
{
    return start_mgmt(MGMT_PING, {});
}

BYTE AdapterMessages::send_identify()
{
    // Reconnecting is allowed again even if the request itself is then refused as busy.
    m_reconnectDisabled = false;
    if (m_state != kMgmtIdle)
        return 2;
    if (IsBusAdapter())
    {
        std::vector<BYTE> block = m_busParameters;
        // The long form goes out once a version answer has set m_feature32; until then the first
        // 20 octets are sent.
        block.resize(m_feature32 ? 32 : 20);
        return start_mgmt(MGMT_IDENTIFY_PARAMS, block);
    }
    return start_mgmt(MGMT_IDENTIFY, {});
}

BYTE AdapterMessages::send_stop()
{
    m_reconnectDisabled = true;
    // With no adapter running there is nothing to stop, so the loss is reported at once and no
    // message is sent.
    if (m_adapterNotReady)
    {
        link_notify(LINK_ADAPTER_LOST);
        return 0;
    }
    return start_mgmt(MGMT_STOP, {});
}

BYTE AdapterMessages::request_live_list()
{
    return start_mgmt(MGMT_LIVE_LIST, {});
}

BYTE AdapterMessages::request_station_status()
{
    return start_mgmt(MGMT_STATION_STATUS, {});
}

BYTE AdapterMessages::request_bus_parameters()
{
    return start_mgmt(MGMT_BUS_PARAMETERS, {});
}

BYTE AdapterMessages::send_version_query()
{
    return start_mgmt(MGMT_VERSION, {});
}

BYTE AdapterMessages::request_statistics()
{
    return start_mgmt(MGMT_STATISTICS, {});
}

BYTE AdapterMessages::send_queued_data_request()
{
    // The slot is checked before the queue is touched; otherwise data would be taken out and then
    // refused by start_mgmt.
    if (m_tsadk || m_state != kMgmtIdle || !m_sinks.take_queued_data_request)
        return 2;
    std::vector<BYTE> data;
    if (!m_sinks.take_queued_data_request(&data))
        return 0;
    return start_mgmt(MGMT_DATA_REQUEST, std::move(data));
}

void AdapterMessages::adapter_identify()
{
    // Parameters with special needs require the firmware version first; version_answer then sends
    // the identify itself or refuses.
    if (IsBusAdapter() && check_bus_parameters(m_busParameters) != 0)
        send_version_query();
    else
        send_identify();
}

BYTE AdapterMessages::check_bus_parameters(const std::vector<BYTE>& block)
{
    if (block.size() < 20)
        return 0;
    BYTE needs = 0;
    const BYTE baud = block[12];
    // The sum wraps at one octet: 0xFC in octet 13 calls for 0x04 in octet 14.
    if (baud == 0 || baud > 2 || block[14] != static_cast<BYTE>(block[13] + 8))
        needs |= 0x01;
    // The mask keeps bits 0, 2 and 3, so bit 2 or 3 sets this need. Octet 19 = 0x45 gives 5 here
    // and also has 0x40 set, adding 0x02 and 0x04.
    if ((block[19] & 0x0D) > 1)
        needs |= 0x02;
    if (block[19] & 0x40)
        needs |= 0x04;
    return needs;
}

bool AdapterMessages::firmware_supports() const
{
    const BYTE needs = check_bus_parameters(m_busParameters);
    if ((needs & 0x01) && !m_feature32)
        return false;
    if ((needs & 0x02) && !m_featureB)
        return false;
    if ((needs & 0x04) && !m_featureC)
        return false;
    return true;
}

void AdapterMessages::parse_firmware_version()
{
    // The digits sit at fixed places: "V00.83" gives major 0, minor 83 and number 83, which sets
    // the first two features but not m_featureC.
    const BYTE major = parse_dec2(m_version.c_str() + 1);
    const BYTE minor = parse_dec2(m_version.c_str() + 4);
    m_versionNumber = static_cast<WORD>(major * 100 + minor);
    m_feature32 = minor >= 80;
    m_featureB = minor >= 80;
    m_featureC = minor > 84;
    m_link.SetFirmwareVersion(m_versionNumber);
}

void AdapterMessages::version_answer(const std::vector<BYTE>& answer, bool check)
{
    // check is false for an identify answer. The old version is dropped first, so a malformed or
    // error answer leaves no stale features behind.
    if (!check)
    {
        m_versionNumber = 0;
        m_feature32 = m_featureB = m_featureC = false;
        m_link.SetFirmwareVersion(0);
    }
    if (answer.size() != 6)
    {
        mgmt_timeout();
        return;
    }
    m_version.assign(answer.begin(), answer.end());
    // The slot must be free before send_identify below, which would otherwise return busy.
    m_state = kMgmtIdle;
    m_type = 0;
    if (check)
    {
        parse_firmware_version();
        if (firmware_supports())
        {
            m_lastStatus = 0;
            send_identify();
        }
        else
        {
            // Asking again would bring the same result, so no reconnect timer is started.
            m_reconnectDisabled = true;
            m_lastStatus = ADAPTER_REFUSED;
            link_notify(LINK_ADAPTER_LOST);
        }
        return;
    }
    if (m_version[0] == 'E')
    {
        // Four hex digits from offset 2 become the status: "012F" there gives 0x8000012F.
        // Reconnecting stays allowed, so the loss notice starts the timer.
        m_lastStatus = 0x80000000u | parse_hex4(m_version.c_str() + 2);
        link_notify(LINK_ADAPTER_LOST);
        return;
    }
    parse_firmware_version();
    m_lastStatus = 0;
    link_notify(LINK_ADAPTER_READY);
}

void AdapterMessages::mgmt_response(const std::vector<BYTE>& message)
{
    TimerStop(&m_responseTimer);
    // An answer nobody waits for finds type 0, so mgmt_timeout reports nothing and just lets the
    // next request start.
    if (message.size() < 3 || m_state != kMgmtSent)
    {
        mgmt_timeout();
        return;
    }
    const std::vector<BYTE> answer(message.begin() + 3, message.end());
    if (message[2] != kMarkAnswer || message[1] != m_type)
    {
        MSG_TRACE("mgmt_response", "type %d answered by %d/0x%02X", m_type, message[1], message[2]);
        // The type is copied because the slot is cleared before the listeners run.
        const BYTE type = m_type;
        m_state = kMgmtIdle;
        m_type = 0;
        if ((type == MGMT_IDENTIFY || type == MGMT_VERSION) && message[2] == kMarkRefusal && message[1] == type)
            m_lastStatus = ADAPTER_REFUSED;
        m_reconnectDisabled = true;
        link_notify(LINK_ADAPTER_LOST);
        mgmt_finish();
        return;
    }
    bool good = true;
    switch (m_type)
    {
    case MGMT_PING:
        break;
    case MGMT_IDENTIFY_PARAMS:
    case MGMT_IDENTIFY:
        version_answer(answer, false);
        mgmt_finish();
        return;
    case MGMT_VERSION:
        version_answer(answer, true);
        mgmt_finish();
        return;
    case MGMT_STOP:
        m_state = kMgmtIdle;
        m_type = 0;
        link_notify(LINK_ADAPTER_STOPPED);
        mgmt_finish();
        return;
    case MGMT_LIVE_LIST:
        // Six leading octets and 127 entries make 133. The slot is still taken while the result
        // sinks run, so a management request started inside one returns busy.
        good = message.size() == 133;
        if (good && m_sinks.live_list_compl)
            m_sinks.live_list_compl(message[3], std::vector<BYTE>(message.begin() + 6, message.end()));
        break;
    case MGMT_STATION_STATUS:
        good = message.size() == 7;
        if (good && m_sinks.station_status_compl)
            m_sinks.station_status_compl(message[3], message[4], message[5], message[6]);
        break;
    case MGMT_BUS_PARAMETERS:
        // Three header octets and a 20-octet parameter block.
        good = message.size() == 23;
        if (good && m_sinks.readvalue_compl)
            m_sinks.readvalue_compl(0, answer);
        break;
    case MGMT_STATISTICS:
        good = message.size() >= 64;
        if (good && m_sinks.readreport_compl)
            m_sinks.readreport_compl(0, answer);
        break;
    case MGMT_DATA_REQUEST:
        good = !m_tsadk; // the remote-service build sends no such request
        if (good && m_sinks.data_request_answered)
            m_sinks.data_request_answered(answer);
        break;
    default:
        good = false;
        break;
    }
    if (!good)
    {
        mgmt_timeout();
        return;
    }
    m_state = kMgmtIdle;
    m_type = 0;
    mgmt_finish();
}

void AdapterMessages::mgmt_finish()
{
    if (m_sinks.next_fdl_request)
        m_sinks.next_fdl_request();
    // The FDL request had the first chance and may have taken the slot, hence the second look at
    // the state.
    if (m_state == kMgmtIdle && !m_tsadk)
        send_queued_data_request();
}

void AdapterMessages::mgmt_timeout()
{
    TimerStop(&m_responseTimer);
    const BYTE type = m_type;
    // Unlike in the success path, the slot is freed before the sinks run. Status 16 with empty
    // data tells them of the failure; an unanswered ping breaks the link instead.
    m_type = 0;
    m_state = kMgmtIdle;
    MSG_TRACE("mgmt_timeout", "type %d", type);
    switch (type)
    {
    case MGMT_PING:
        m_link.link_failure(LINK_BREAK);
        break;
    case MGMT_LIVE_LIST:
        if (m_sinks.live_list_compl)
            m_sinks.live_list_compl(16, {});
        break;
    case MGMT_STATION_STATUS:
        if (m_sinks.station_status_compl)
            m_sinks.station_status_compl(16, 0, 0, 0);
        break;
    case MGMT_BUS_PARAMETERS:
        if (m_sinks.readvalue_compl)
            m_sinks.readvalue_compl(16, {});
        break;
    case MGMT_STATISTICS:
        if (m_sinks.readreport_compl)
            m_sinks.readreport_compl(16, {});
        break;
    case MGMT_DATA_REQUEST:
        if (!m_tsadk && m_sinks.fail_queued_data_requests)
            m_sinks.fail_queued_data_requests();
        break;
    default:
        break;
    }
    mgmt_finish();
}

void AdapterMessages::idle_poll()
{
    if (m_adapterNotReady || m_link.IsModemLine() || m_link.get_link_mode() == LINK_MODE_WINDOWED ||
        m_versionNumber < 80)
        return;
    // If the slot is busy the poll is tried later. A ping that goes out needs no timer here:
    // msg_free can start it when the buffer returns.
    if (send_ping() != 0 && m_keepAliveTimer == TICK_NONE)
        m_keepAliveTimer = TimerStart(kKeepAliveTicks);
}
