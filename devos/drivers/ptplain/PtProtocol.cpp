// The Tarvic token protocol of the cable driver: the plain build, in which the host holds
// the token for good, and the multi-master build, in which it is one member of the ring.
#include <ptplain/PtProtocol.h>

#include <ktrace/KTrace.h>

#define PT_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "Tarvic", function, __VA_ARGS__)
// The timers belong to the driver's OS services and trace under their tag.
#define PT_TIMER_TRACE(level, function, ...) SBUS_TRACE(level, "**WINNT", function, __VA_ARGS__)

using Guard = std::lock_guard<std::recursive_mutex>;

namespace
{

constexpr int kTimerActiveIdle = 1;
constexpr int kTimerAwaitPoll = 2;
constexpr int kTimerAwaitData = 3;
constexpr int kTimerCheckTokenPass = 5;
constexpr int kTimerAwaitStatus = 6;
constexpr int kTimerPassToken = 7;
constexpr int kTimerListenToken = 8;
constexpr int kTimerConnectProbe = 9;
constexpr ULONG kIdleTickMs = 20;
constexpr ULONG kConnectProbeMs = 10;

BYTE SumOf(const BYTE* bytes, size_t count, BYTE start = 0)
{
    unsigned sum = start;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<BYTE>(sum);
}

} // namespace

PtProtocol::PtProtocol(PtSerialLine& line, IPtConfirm& confirm) : m_line(line), m_confirm(confirm)
{
    PT_TIMER_TRACE(TRC_DETAIL, "timer_init", "Init TimerInfo");
    m_timerThread = std::thread([this] { TimerThread(); });
}

PtProtocol::~PtProtocol()
{
    ProtocolHalt();
    {
        Guard guard(m_lock);
        m_timerStop = true;
    }
    m_timerWake.notify_all();
    m_timerThread.join();
}

// ---------------------------------------------------------------------------------------
// Frames

std::vector<BYTE> PtProtocol::BuildSD1(BYTE da, BYTE sa, BYTE fc)
{
    return {PT_SD1, da, sa, fc, static_cast<BYTE>(da + sa + fc), PT_ED};
}

std::vector<BYTE> PtProtocol::BuildSD2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& dataUnit)
{
    const BYTE le = static_cast<BYTE>(3 + dataUnit.size());
    std::vector<BYTE> frame;
    frame.reserve(dataUnit.size() + 9);
    for (BYTE octet : {PT_SD2, le, le, PT_SD2, da, sa, fc})
        frame.push_back(octet);
    for (BYTE octet : dataUnit)
        frame.push_back(octet);
    frame.push_back(SumOf(frame.data() + 4, frame.size() - 4));
    frame.push_back(PT_ED);
    return frame;
}

std::vector<BYTE> PtProtocol::BuildToken(BYTE da, BYTE sa)
{
    return {PT_SD4, da, sa};
}

void PtProtocol::Xmit(const std::vector<BYTE>& frame)
{
    m_line.ComXmitBuff(frame.data(), frame.size()); // the transmitters ignore the result
}

void PtProtocol::XmitSD1Reply(BYTE fc)
{
    std::vector<BYTE> frame = BuildSD1(m_sd1SrcOfLast, m_TS, fc);
    PT_TRACE("XmitSD1Reply", "Transmitting SD1 reply: %02X %02X %02X %02X %02X %02X", frame[0], frame[1], frame[2],
             frame[3], frame[4], frame[5]);
    Xmit(frame);
}

void PtProtocol::XmitFDLRequest(BYTE da)
{
    std::vector<BYTE> frame = BuildSD1(da, m_TS, PT_FC_FDL_STATUS);
    PT_TRACE("XmitFDLRequest", "Transmitting FDL Request: %02X %02X %02X %02X %02X %02X", frame[0], frame[1], frame[2],
             frame[3], frame[4], frame[5]);
    Xmit(frame);
}

void PtProtocol::XmitPoll(BYTE da, BYTE fc)
{
    if (m_destExt || m_srcExt)
    {
        // A station addressed with service access points is polled with an SD2 frame
        // whose data unit is just the two SAP bytes.
        m_xmitData.clear();
        m_xmitFc = fc;
        m_destination = da;
        XmitMessage();
        return;
    }
    PT_TRACE("XmitPoll", "Transmitting Poll to %d, reqFc = %x", da, fc);
    Xmit(BuildSD1(da, m_TS, fc));
}

void PtProtocol::XmitMessage()
{
    std::vector<BYTE> unit;
    if (m_destExt)
        unit.push_back(m_dsap);
    if (m_srcExt)
        unit.push_back(m_ssap);
    unit.insert(unit.end(), m_xmitData.begin(), m_xmitData.end());
    const BYTE da = static_cast<BYTE>(m_destination | (m_destExt ? 0x80 : 0));
    const BYTE sa = static_cast<BYTE>(m_TS | (m_srcExt ? 0x80 : 0));
    const BYTE fc = static_cast<BYTE>(m_xmitFc | (m_highPriority ? 0x01 : 0));
    std::vector<BYTE> frame = BuildSD2(da, sa, fc, unit);
    PT_TRACE("XmitMessage", "Transmitting SD2: %02X %02X %02X %02X %02X %02X %02X ...", frame[0], frame[1], frame[2],
             frame[3], frame[4], frame[5], frame[6]);
    // Header, data unit, then FCS and ED, as three writes.
    m_line.ComXmitBuff(frame.data(), 7);
    if (frame.size() > 9)
        m_line.ComXmitBuff(frame.data() + 7, frame.size() - 9);
    m_line.ComXmitBuff(frame.data() + frame.size() - 2, 2);
}

void PtProtocol::XmitTokenToSelf()
{
    PT_TRACE("XmitTokenToSelf", "Transmitting TokenToSelf");
    Xmit(BuildToken(m_TS, m_TS));
}

void PtProtocol::XmitTokenTo(BYTE da)
{
    PT_TRACE("XmitTokenTo", "Transmitting TokenTo %d", da);
    Xmit(BuildToken(da, m_TS));
}

// ---------------------------------------------------------------------------------------
// Station list

PtStation* PtProtocol::ListFindStation(BYTE address)
{
    if (address > 126)
        return nullptr;
    return m_stations[address].get();
}

std::optional<PtStation> PtProtocol::ListFindStationCopy(BYTE address)
{
    Guard guard(m_lock);
    PtStation* station = ListFindStation(address);
    if (!station)
        return std::nullopt;
    return *station;
}

PtStation* PtProtocol::ListAddStation(BYTE address)
{
    PT_TRACE("ListAddStation", "Adding station: %d", address);
    if (address > 126 || address == m_TS)
        return nullptr;
    if (!m_stations[address])
    {
        m_stations[address] = std::make_unique<PtStation>();
        m_stations[address]->address = address;
    }
    return m_stations[address].get();
}

BOOL PtProtocol::ListRemoveStation(BYTE address)
{
    PT_TRACE("ListRemoveStation", "Deleting station: %d", address);
    if (address > 126 || !m_stations[address])
        return FALSE;
    m_stations[address].reset();
    return TRUE;
}

void PtProtocol::ResetNextPreviousStation()
{
    int lowest = -1, highest = -1, above = -1, below = -1;
    for (int a = 0; a <= m_HSA && a <= 126; ++a)
    {
        if (!m_stations[a] || m_stations[a]->status == 0)
            continue;
        if (lowest < 0)
            lowest = a;
        highest = a;
        if (a > m_TS && above < 0)
            above = a;
        if (a < m_TS)
            below = a;
    }
    m_bNextStation = static_cast<BYTE>(above >= 0 ? above : (lowest >= 0 ? lowest : 255));
    m_bPreviousStation = static_cast<BYTE>(below >= 0 ? below : (highest >= 0 ? highest : 255));
    PT_TRACE("ResetNextPreviousStation", "PS = %d, NS = %d", m_bPreviousStation, m_bNextStation);
}

// ---------------------------------------------------------------------------------------
// Receive machine

void PtProtocol::LineErrors(BYTE errors)
{
    m_lineErrors |= static_cast<BYTE>(errors & 0x1F);
}

void PtProtocol::ByteReceived(BYTE octet)
{
    Guard guard(m_lock);
    if (!ProtocolRunning)
        return;
    const Clock::time_point now = Clock::now();
    if (m_rcvState != 0 && now - m_lastOctetAt > std::chrono::milliseconds(m_Tslot * m_timerScale))
    {
        // The frame under way stopped before its end: this octet starts afresh.
        PT_TRACE("ReadThread", "Frame stalled (state %d): dropped", m_rcvState);
        ResetReceive();
        m_lineErrors = 0;
    }
    m_lastOctetAt = now;
    Process_RcvChar();
    switch (m_rcvState)
    {
    case 0:
        Tarvic_NoState(octet);
        break;
    case 1:
        Tarvic_SD1State(octet);
        break;
    case 2:
        Tarvic_SD2State(octet);
        break;
    case 3:
        Tarvic_SD4State(octet);
        break;
    default:
        PT_TRACE("ReadThread", "Got rx interrupt but state is invalid");
        m_rcvState = 0;
        break;
    }
}

void PtProtocol::ResetReceive()
{
    m_rcvState = 0;
    m_sd1Count = m_sd2Count = m_sd4Count = 0;
}

bool PtProtocol::DropStalledFrame()
{
    if (m_rcvState == 0 || Clock::now() - m_lastOctetAt <= std::chrono::milliseconds(m_Tslot * m_timerScale))
        return false;
    PT_TRACE("DropStalledFrame", "Frame stalled (state %d, count %u): dropped", m_rcvState, GetRcvCount());
    ResetReceive();
    m_lineErrors = 0;
    return true;
}

void PtProtocol::Tarvic_NoState(BYTE octet)
{
    if (m_lineErrors != 0)
    {
        m_lineErrors = 0;
        return; // the byte that came with the error is dropped
    }
    switch (octet)
    {
    case PT_SD1:
        PT_TRACE("Tarvic_NoState", "State SD1");
        m_rcvState = 1;
        m_sd1Count = 0;
        break;
    case PT_SD2:
        PT_TRACE("Tarvic_NoState", "State SD2");
        m_rcvState = 2;
        m_sd2Count = 0;
        break;
    case PT_SD4:
        PT_TRACE("Tarvic_NoState", "State SD4");
        m_rcvState = 3;
        m_sd4Count = 0;
        if (!m_multi)
        {
            // The only master on the line keeps the token: a request under way runs on under
            // its own supervision (a frame that the token spoilt is repeated within the
            // retries); an idle station steps back and claims the token again once the line
            // has been quiet for the token-lost time.
            if (wCurrentState == MS_PASS_TOKEN)
            {
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED !");
                drv_stop_timer(kTimerPassToken);
                wCurrentState = MS_ACTIVE_IDLE;
                ResetIdle();
                drv_start_timer(kTimerActiveIdle, kIdleTickMs);
            }
            else if (wCurrentState == MS_AWAIT_STATUS_RESPONSE || wCurrentState == MS_AWAIT_DATA_RESPONSE ||
                     wCurrentState == MS_USE_TOKEN)
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED (request runs on)");
        }
        else if (wCurrentState == MS_PASS_TOKEN || wCurrentState == MS_AWAIT_STATUS_RESPONSE ||
                 wCurrentState == MS_AWAIT_DATA_RESPONSE || wCurrentState == MS_USE_TOKEN)
        {
            // Each state the token surprises has its own line.
            if (wCurrentState == MS_PASS_TOKEN)
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED !");
            else if (wCurrentState == MS_AWAIT_STATUS_RESPONSE)
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED #2 !");
            else if (wCurrentState == MS_AWAIT_DATA_RESPONSE)
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED #3 !");
            else
                PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED #4 !");
            drv_stop_timer(kTimerAwaitStatus);
            drv_stop_timer(kTimerAwaitPoll);
            drv_stop_timer(kTimerAwaitData);
            drv_stop_timer(kTimerPassToken);
            wCurrentState = MS_ACTIVE_IDLE;
        }
        break;
    case PT_SC:
        PT_TRACE("Tarvic_NoState", "State None");
        m_rcvState = 0;
        Process_SC();
        break;
    default:
        break;
    }
}

void PtProtocol::Tarvic_SD1State(BYTE octet)
{
    if (m_sd1Count < 4)
    {
        m_sd1[m_sd1Count++] = octet;
        return;
    }
    m_rcvState = 0;
    m_sd1Count = 0;
    const BYTE da = m_sd1[0], sa = m_sd1[1], fc = m_sd1[2], fcs = m_sd1[3];
    PT_TRACE("Tarvic_SD1State", "Received SD1: %02X %02X %02X %02X %02X", PT_SD1, da, sa, fc, fcs);
    if (octet != PT_ED || fcs != static_cast<BYTE>(da + sa + fc) || m_lineErrors != 0)
    {
        m_lineErrors = 0;
        Process_LineErr();
        return;
    }
    Process_SD1(da, sa, fc);
}

void PtProtocol::Process_SD1(BYTE da, BYTE sa, BYTE fc)
{
    m_sd1SrcOfLast = sa;
    if ((fc & 0xCF) == 2 || (fc & 0xCF) == 3)
        Process_NAK(da, fc);
    else if (fc == 0x00 || fc == 0x10 || fc == 0x20 || fc == 0x30)
        Process_FDL_STATUS_REPLY(da, sa, fc);
    else if (fc == PT_FC_FDL_STATUS)
        Process_FDL_STATUS(da, sa);
    else if (fc == 0x5C || fc == 0x7C)
        Process_POLL(da, sa);
    else
    {
        PT_TRACE("Tarvic_SD1State", "Tarvic_SD1State : Unknown SD1 message");
        Process_LineErr();
    }
}

void PtProtocol::Tarvic_SD2State(BYTE octet)
{
    const ULONG count = m_sd2Count++;
    auto abort = [this](const char* why)
    {
        PT_TRACE("Tarvic_SD2State", "%s", why);
        ResetReceive();
        m_lineErrors = 0;
    };
    if (count == 0)
    {
        m_sd2Le = octet;
        return;
    }
    if (count == 1)
    {
        if (octet != m_sd2Le)
            abort("Process_SD2 : Abort #1");
        else if (m_sd2Le < 3)
        {
            // No frame has fewer than DA, SA and FC: a line error, never stored.
            ResetReceive();
            m_lineErrors = 0;
            Process_LineErr();
        }
        return;
    }
    if (count == 2)
    {
        if (octet != PT_SD2)
            abort("Process_SD2 : Abort #2");
        return;
    }
    if (count == 3)
    {
        m_rcvDestExt = (octet & 0x80) != 0;
        m_sd2Da = octet & 0x7F;
        m_sd2Sum = m_sd2Da;
        m_sd2LineSum = octet;
        return;
    }
    if (count == 4)
    {
        m_rcvSrcExt = (octet & 0x80) != 0;
        m_sd2Sa = octet & 0x7F;
        m_sd2Sum = static_cast<BYTE>(m_sd2Sum + m_sd2Sa);
        m_sd2LineSum = static_cast<BYTE>(m_sd2LineSum + octet);
        return;
    }
    if (count == 5)
    {
        m_sd2Fc = octet;
        m_sd2Sum = static_cast<BYTE>(m_sd2Sum + octet);
        m_sd2LineSum = static_cast<BYTE>(m_sd2LineSum + octet);
        return;
    }
    if (count <= static_cast<ULONG>(m_sd2Le) + 2)
    {
        m_sd2Data[count - 6] = octet;
        m_sd2Sum = static_cast<BYTE>(m_sd2Sum + octet);
        m_sd2LineSum = static_cast<BYTE>(m_sd2LineSum + octet);
        return;
    }
    if (count == static_cast<ULONG>(m_sd2Le) + 3)
    {
        // The sum is taken over DA and SA without their extension bit; a peer that sums
        // them as they stand on the line (as this station sends) is accepted as well.
        if (octet != m_sd2Sum && octet != m_sd2LineSum)
        {
            PT_TRACE("Tarvic_SD2State", "Process_SD2 : Checksum error");
            ResetReceive();
            m_lineErrors = 0;
            Process_LineErr();
        }
        return;
    }
    PT_TRACE("Tarvic_SD2State", "Received SD2: %02X %02X %02X %02X %02X %02X %02X ...", PT_SD2, m_sd2Le, m_sd2Le,
             PT_SD2, m_sd2Da, m_sd2Sa, m_sd2Fc);
    ResetReceive();
    const bool bad = octet != PT_ED || m_lineErrors != 0;
    m_lineErrors = 0;
    if (bad)
        Process_LineErr();
    else
        Process_SD2();
}

void PtProtocol::Tarvic_SD4State(BYTE octet)
{
    if (m_sd4Count == 0)
    {
        m_sd4Da = octet;
        m_sd4Count = 1;
        return;
    }
    const BYTE sa = octet;
    PT_TRACE("Tarvic_SD4State", "Received Token: From %d To %d", sa, m_sd4Da);
    const bool bad = m_lineErrors != 0 || sa > m_HSA;
    ResetReceive();
    m_lineErrors = 0;
    if (bad)
        Process_LineErr();
    else
        Process_TokenPass(m_sd4Da, sa);
}

ULONG PtProtocol::GetRcvCount() const
{
    switch (m_rcvState)
    {
    case 1:
        PT_TRACE("GetRcvCount", "SD1 Count  = %d", static_cast<int>(m_sd1Count));
        return m_sd1Count;
    case 2:
        PT_TRACE("GetRcvCount", "SD2 Count  = %d", static_cast<int>(m_sd2Count));
        return m_sd2Count;
    case 3:
        PT_TRACE("GetRcvCount", "SD4 Count  = %d", static_cast<int>(m_sd4Count));
        return m_sd4Count;
    default:
        return 0;
    }
}

bool PtProtocol::Receiving() const
{
    return m_rcvState != 0 || m_line.ser_rcv_count() != 0;
}

// ---------------------------------------------------------------------------------------
// Start and stop

BOOL PtProtocol::ProtocolStartup(const PtSettings& settings)
{
    Guard guard(m_lock);
    wCurrentState = MS_LISTEN_TOKEN;
    m_multi = settings.multiMaster;
    m_timerScale = settings.timerScale == 0 ? 1 : settings.timerScale;
    m_statusBudget = m_multi ? 0 : 25;
    // The multi-master build takes its times from the baud rate alone.
    const ULONG factor = !m_multi && settings.tslot >= 101 ? (settings.tslot + 1) / 100 : 1;
    m_TS = settings.ts_adr;
    m_HSA = settings.highest_adr;
    for (auto& station : m_stations)
        station.reset();
    ULONG baud = 0;
    switch (settings.baudrate)
    {
    case 0:
        baud = 9600, m_Tslot = 12 * factor, m_Tsync = 4;
        break;
    case 1:
        baud = 19200, m_Tslot = 6 * factor, m_Tsync = 2;
        break;
    case 2:
        baud = 38400, m_Tslot = 3 * factor, m_Tsync = 1;
        break;
    case 3:
        baud = 57600, m_Tslot = 2 * factor, m_Tsync = 1;
        break;
    case 4:
        baud = 115200, m_Tslot = factor, m_Tsync = 1;
        break;
    default:
        OffLine_Enter();
        return FALSE;
    }
    m_tokenLost = (2 * m_TS + 6) * m_Tslot;
    ResetIdle();
    m_charTime = (8 + 3) * 1000000 / baud;
    m_Tfdl = m_Tslot + 6 * m_charTime / 1000 + 1;
    m_Tttr = 3 * m_charTime / 1000 + 2 * m_Tslot + 1;
    wEvent = EVENT_NONE;
    m_bPreviousStation = m_bNextStation = 255;
    m_statusAnswer = 0x10;
    m_fdlAddress = m_TS;
    m_pollsPending = 0;
    m_iRetryCount = 0;
    m_noData = false;
    bWriteWaitForACK = bWriteWaitForPollResp = false;
    m_destExt = m_srcExt = m_rcvDestExt = m_rcvSrcExt = false;
    m_writeRequest = false;
    m_statusPending = m_sendPending = false;
    m_earlyAck = false;
    ResetReceive();
    m_lineErrors = 0;
    m_retryLimit = m_multi ? 3 : settings.retries;
    m_charReceived = false;
    m_ringFlags.fill(0);
    m_tokenTarget = 255;
    m_tokenPassRetries = 0;
    m_lastTokenReceiver = m_lastTokenSender = 255;
    m_bListenTokenStage = 0;
    m_savedFdlAddress = 255;
    m_connectAddress = 255;
    m_connectStage = 1;
    m_monitored = 255;
    m_GUF = settings.tgap;
    m_gapCount = settings.tgap;
    m_probeAddress = 255;
    m_joined = false;
    ProtocolRunning = true;
    PT_TRACE("ProtocolStartup", "TS=%d, HSA=%d, Tsync=%u, Tslot=%u, Tfdl=%u, Tttr=%u, GUF=%d", m_TS, m_HSA, m_Tsync,
             m_Tslot, m_Tfdl, m_Tttr, settings.tgap);
    if (m_HSA < m_TS)
    {
        OffLine_Enter();
        return FALSE;
    }
    if (m_multi)
    {
        // The opening user waits until the station has joined the ring.
        ListenToken_Enter();
        return TRUE;
    }
    wCurrentState = MS_PASS_TOKEN;
    return TRUE;
}

void PtProtocol::ProtocolHalt()
{
    Guard guard(m_lock);
    if (!ProtocolRunning)
        return;
    ProtocolRunning = false;
    drv_stop_timer(kTimers); // all of them
    for (auto& station : m_stations)
        station.reset();
}

void PtProtocol::OffLine_Enter()
{
    PT_TRACE("OffLine_Enter", "WE DIED !!!");
    wCurrentState = MS_OFFLINE;
    ProtocolHalt();
    // The caller's device closes the line (it owns it; closing it from here would join the
    // read thread that may be running this very handler).
}

WORD PtProtocol::CurrentState()
{
    Guard guard(m_lock);
    return wCurrentState;
}

BYTE PtProtocol::PreviousStation()
{
    Guard guard(m_lock);
    return m_bPreviousStation;
}

BYTE PtProtocol::NextStation()
{
    Guard guard(m_lock);
    return m_bNextStation;
}

WORD PtProtocol::CurrentEvent()
{
    Guard guard(m_lock);
    return wEvent;
}

// ---------------------------------------------------------------------------------------
// Requests

bool PtProtocol::SendRequest(BYTE destination, const std::vector<BYTE>& data, bool highPriority,
                             std::optional<BYTE> dsap, std::optional<BYTE> ssap)
{
    Guard guard(m_lock);
    if (!ProtocolRunning || data.size() > 246)
        return false;
    // The plain build serves a request at once; the multi-master build keeps it for the
    // next token hold.
    if (m_multi ? (m_sendPending || m_writeRequest || m_pollsPending > 0) : wCurrentState != MS_PASS_TOKEN)
        return false;
    m_destination = destination;
    m_xmitData = data;
    m_highPriority = highPriority;
    m_destExt = dsap.has_value();
    m_srcExt = ssap.has_value();
    m_dsap = dsap.value_or(0);
    m_ssap = ssap.value_or(0);
    m_writeRequest = true;
    m_sendPending = true;
    m_iRetryCount = 0;
    if (!m_multi)
        UseToken_Enter();
    return true;
}

bool PtProtocol::PollRequest(BYTE destination, bool highPriority, std::optional<BYTE> dsap, std::optional<BYTE> ssap)
{
    Guard guard(m_lock);
    if (!ProtocolRunning)
        return false;
    if (m_multi ? (m_sendPending || m_writeRequest || m_pollsPending > 0) : wCurrentState != MS_PASS_TOKEN)
        return false;
    m_destination = destination;
    m_highPriority = highPriority;
    m_destExt = dsap.has_value();
    m_srcExt = ssap.has_value();
    m_dsap = dsap.value_or(0);
    m_ssap = ssap.value_or(0);
    m_writeRequest = false;
    m_pollsPending = 1;
    m_sendPending = true;
    m_iRetryCount = 0;
    if (!m_multi)
        UseToken_Enter();
    return true;
}

bool PtProtocol::ProbeStation(BYTE destination)
{
    Guard guard(m_lock);
    if (m_multi)
    {
        // Through the connect sequence: the probe borrows the next gap probe.
        if (!ProtocolRunning || m_statusPending || destination > 126)
            return false;
        PT_TRACE("drv_l2_req", "FDL STATUS REQUEST for %d", destination);
        m_statusPending = true;
        m_probeAddress = destination;
        drv_start_timer(kTimerConnectProbe, kConnectProbeMs);
        return true;
    }
    if (!ProtocolRunning || wCurrentState != MS_PASS_TOKEN || destination > 126)
        return false;
    m_fdlAddress = destination;
    m_statusPending = true;
    XmitFDLRequest(destination);
    AwaitStatus_Enter();
    return true;
}

void PtProtocol::confirm_send_request(BYTE result, bool withData)
{
    if (!m_sendPending)
        return;
    m_sendPending = false;
    m_confirm.SendConfirmed(result, withData ? m_rcvData : std::vector<BYTE>{});
}

// ---------------------------------------------------------------------------------------
// State machine

void PtProtocol::ShortDelay() const
{
    // A busy wait: the line turnaround is shorter than a timer tick.
    const auto until = Clock::now() + std::chrono::microseconds(1500 * m_Tsync);
    while (Clock::now() < until)
    {
    }
}

void PtProtocol::Process_RcvChar()
{
    m_charReceived = true;
    if (wCurrentState != MS_CHECK_TOKEN_PASS)
        return;
    drv_stop_timer(kTimerCheckTokenPass);
    if (m_tokenTarget == m_TS)
    {
        PT_TRACE("Process_RcvChar", "Process_RcvChar : Illegal chars on line");
        ActiveIdle_Enter();
        return;
    }
    wEvent = EVENT_TOKEN_TO_NS;
    PT_TRACE("Process_RcvChar", "Success - token passed to NS");
    PassToken_Enter();
}

void PtProtocol::ActiveIdle_Enter()
{
    wCurrentState = MS_ACTIVE_IDLE;
    m_statusAnswer = 0x20;
    ResetIdle();
    drv_start_timer(kTimerActiveIdle, kIdleTickMs);
}

void PtProtocol::ActiveIdleTimeout()
{
    m_idleCount -= static_cast<LONG>(kIdleTickMs);
    if (m_idleCount > 0)
    {
        drv_start_timer(kTimerActiveIdle, kIdleTickMs);
        return;
    }
    if (!m_charReceived)
    {
        ResetReceive();
        ClaimToken_Enter();
        return;
    }
    // The claim waits for one further quiet tick.
    m_idleCount = static_cast<LONG>(kIdleTickMs);
    m_charReceived = false;
    drv_start_timer(kTimerActiveIdle, kIdleTickMs);
}

void PtProtocol::ClaimToken_Enter()
{
    wCurrentState = MS_CLAIM_TOKEN;
    PT_TRACE("ClaimToken_Enter", "New state = MS_CLAIM_TOKEN");
    PT_TRACE("ClaimToken_Enter", "Set OnlineStatus and claim token !!!!");
    PassToken_Enter();
}

void PtProtocol::PassToken_Enter()
{
    const WORD from = wCurrentState;
    wCurrentState = MS_PASS_TOKEN;
    m_lastRcvCount = 0;
    if (m_multi)
        MultiPassToken_Enter(from);
}

bool PtProtocol::CheckAccess_Enter() const
{
    return m_writeRequest || m_pollsPending > 0;
}

void PtProtocol::UseToken_Enter()
{
    const WORD previous = wCurrentState;
    wCurrentState = MS_USE_TOKEN;
    bool fail = false;
    if (previous == MS_PASS_TOKEN || previous == MS_ACTIVE_IDLE)
    {
        if (!CheckAccess_Enter())
        {
            PassToken_Enter();
            return;
        }
        if (ListFindStation(m_destination))
        {
            PT_TRACE("UseToken_Enter", "Going to use token");
        }
        else
        {
            PT_TRACE("UseToken_Enter", "Station does not exist");
            fail = true;
        }
    }
    else if (previous == MS_AWAIT_DATA_RESPONSE)
    {
        ++m_iRetryCount;
        if (m_iRetryCount > m_retryLimit)
        {
            PT_TRACE("UseToken_Enter", "Retry count exceeded");
            m_pollsPending = 0;
            fail = true;
        }
        else
        {
            PT_TRACE("UseToken_Enter", "Sending a retry");
        }
    }
    if (fail)
    {
        m_iRetryCount = 0;
        m_writeRequest = false;
        m_noData = true;
        bWriteWaitForACK = bWriteWaitForPollResp = false;
        confirm_send_request(PT_NO_ANSWER, false);
        PassToken_Enter();
        return;
    }
    wEvent = m_writeRequest ? EVENT_SEND_DATA : EVENT_POLL;
    ShortDelay();
    UseTokenTimeout();
}

void PtProtocol::UseTokenTimeout()
{
    PT_TRACE("UseTokenTimeout", "iRetryCount = %u", m_iRetryCount);
    PtStation* station = ListFindStation(m_destination);
    if (!station)
    {
        GiveUpRequest();
        return;
    }
    if (m_iRetryCount == 0)
    {
        // A first attempt advances the frame count bit; a retry repeats it. The first
        // request after a status exchange carries the bit set, as the station expects:
        // one that starts with it clear is taken for a repeat of the last request the
        // station saw before (of an earlier connection) and gets that request's answer.
        station->bFCRequest =
            station->bFCRequest == PT_FC_FIRST_REQUEST ? 0x7C : static_cast<BYTE>(station->bFCRequest ^ 0x20);
        PT_TRACE("UseTokenTimeout", "bFCRequest = %d", station->bFCRequest);
    }
    if (wEvent == EVENT_SEND_DATA)
    {
        bWriteWaitForACK = true;
        bWriteWaitForPollResp = false;
        m_xmitFc = station->bFCRequest;
        XmitMessage();
        AwaitData_Enter();
        return;
    }
    bWriteWaitForPollResp = true;
    bWriteWaitForACK = false;
    XmitPoll(m_destination, station->bFCRequest);
    AwaitDataStartPoll();
}

void PtProtocol::AwaitData_Enter()
{
    wCurrentState = MS_AWAIT_DATA_RESPONSE;
    PT_TRACE("AwaitData_Enter", "New state = MS_AWAIT_DATA_RESPONSE");
    m_pollsPending = 0;
    m_lastRcvCount = 0;
    if (m_earlyAck)
    {
        m_earlyAck = false;
        Process_SC();
        return;
    }
    const size_t unit = m_xmitData.size() + (m_destExt ? 1 : 0) + (m_srcExt ? 1 : 0);
    const ULONG delay = m_Tslot + static_cast<ULONG>((unit + 9) * m_charTime / 1000);
    PT_TRACE("AwaitData_Enter", "iDelay = %u", delay);
    drv_start_timer(kTimerAwaitData, delay);
}

void PtProtocol::GiveUpRequest()
{
    m_writeRequest = false;
    m_iRetryCount = 0;
    m_pollsPending = 0;
    bWriteWaitForACK = bWriteWaitForPollResp = false;
    m_noData = true;
    confirm_send_request(PT_NO_ANSWER, false);
    PassToken_Enter();
}

void PtProtocol::AwaitDataDpcThread()
{
    PT_TRACE("AwaitDataDpcThread", "ProtocolRunning = %d, wCurrentState = %d, bLongTimeout = %d",
             ProtocolRunning ? 1 : 0, wCurrentState, m_hung ? 1 : 0);
    // A frame that stopped half-way is no answer: it counts as a missing one (a retry).
    DropStalledFrame();
    if (Receiving())
    {
        const ULONG count = GetRcvCount();
        if (count == m_lastRcvCount)
        {
            GiveUpRequest();
            return;
        }
        m_lastRcvCount = count;
        drv_start_timer(kTimerAwaitData, m_Tslot);
        return;
    }
    PT_TRACE("AwaitDataDpcThread", "Response timeout");
    wEvent = EVENT_RESPONSE_TIMEOUT;
    UseToken_Enter();
}

void PtProtocol::AwaitDataStartPoll()
{
    wCurrentState = MS_AWAIT_DATA_RESPONSE;
    if (m_iRetryCount == 0)
        --m_pollsPending;
    m_lastRcvCount = 0;
    m_hung = false;
    drv_start_timer(kTimerAwaitPoll, m_Tfdl);
}

void PtProtocol::AwaitDataPollTimeout()
{
    PT_TRACE("AwaitDataPollTimeout", "ProtocolRunning = %d, wCurrentState = %d, bLongTimeout = %d",
             ProtocolRunning ? 1 : 0, wCurrentState, m_hung ? 1 : 0);
    DropStalledFrame();
    if (Receiving())
    {
        const ULONG count = GetRcvCount();
        if (count != m_lastRcvCount || !m_hung)
        {
            if (count == m_lastRcvCount)
                m_hung = true;
            m_lastRcvCount = count;
            PT_TRACE("AwaitDataPollTimeout", "Still receiving. Count = %u", count);
            drv_start_timer(kTimerAwaitPoll, 3 * m_Tslot);
            return;
        }
        PT_TRACE("AwaitDataPollTimeout", "We are hung. Count = %u", count);
        GiveUpRequest();
        return;
    }
    ++m_iRetryCount;
    PtStation* station = ListFindStation(m_destination);
    if (m_iRetryCount <= m_retryLimit && station)
    {
        PT_TRACE("AwaitDataPollTimeout", "Retrying Poll");
        XmitPoll(m_destination, station->bFCRequest);
        m_lastRcvCount = 0;
        drv_start_timer(kTimerAwaitPoll, m_Tfdl);
        return;
    }
    PT_TRACE("AwaitDataPollTimeout", "Retry count exceeded");
    GiveUpRequest();
}

void PtProtocol::Process_SD2()
{
    PT_TRACE("Process_SD2", "Process SD2 response");
    if (m_sd2Da != m_TS)
    {
        ResetIdle();
        return;
    }
    // Only the asked station's response (request bit 6 of the frame control clear) answers
    // the request; a request of another master or a frame of another station is no answer
    // and is not handed to the user.
    if (wCurrentState != MS_AWAIT_DATA_RESPONSE || (m_sd2Fc & 0x40) != 0 || m_sd2Sa != m_destination)
    {
        PT_TRACE("Process_SD2", "Default exit #6");
        return;
    }
    if (bWriteWaitForACK)
    {
        drv_stop_timer(kTimerAwaitData);
        bWriteWaitForACK = false;
        m_writeRequest = false;
    }
    else
    {
        drv_stop_timer(kTimerAwaitPoll);
    }
    bWriteWaitForPollResp = false;
    m_iRetryCount = 0;
    m_pollsPending = 0;
    const size_t length = static_cast<size_t>(m_sd2Le) - 3;
    const size_t saps = (m_rcvDestExt ? 1 : 0) + (m_rcvSrcExt ? 1 : 0);
    m_rcvData.assign(m_sd2Data + (saps <= length ? saps : length), m_sd2Data + length);
    confirm_send_request(static_cast<BYTE>(m_sd2Fc & 0x0F), true);
    PassToken_Enter();
}

void PtProtocol::Process_SC()
{
    PT_TRACE("Process_SC", "Received ACK.");
    if (wCurrentState == MS_AWAIT_DATA_RESPONSE)
    {
        if (bWriteWaitForACK)
        {
            drv_stop_timer(kTimerAwaitData);
            bWriteWaitForACK = false;
            m_writeRequest = false;
            m_pollsPending = 0;
            m_iRetryCount = 0;
        }
        else if (bWriteWaitForPollResp)
        {
            drv_stop_timer(kTimerAwaitPoll);
            bWriteWaitForPollResp = false;
            m_iRetryCount = 0;
        }
        else
        {
            PT_TRACE("Process_SC", "Nobody waiting for ACK");
            return;
        }
        confirm_send_request(0, false);
        PassToken_Enter();
        return;
    }
    if (wCurrentState == MS_ACTIVE_IDLE)
    {
        ResetIdle();
        return;
    }
    if (wCurrentState == MS_USE_TOKEN && wEvent == EVENT_SEND_DATA)
    {
        m_earlyAck = true;
        PT_TRACE("Process_SC", "ACK at wrong place !!! Trying to fix.");
        return;
    }
    PT_TRACE("Process_SC", "Default exit, state = %X", wCurrentState);
}

void PtProtocol::Process_NAK(BYTE da, BYTE fc)
{
    if (da != m_TS)
    {
        ResetIdle();
        return;
    }
    if (wCurrentState != MS_AWAIT_DATA_RESPONSE)
        return;
    drv_stop_timer(kTimerAwaitData);
    drv_stop_timer(kTimerAwaitPoll);
    PT_TRACE("Process_NAK", "NAK received");
    if (wEvent == EVENT_SEND_DATA)
    {
        if (++m_iRetryCount > 7)
        {
            m_iRetryCount = 0;
            m_writeRequest = false;
            m_noData = true;
            confirm_send_request(static_cast<BYTE>(fc & 0x0F), false);
        }
    }
    else if (wEvent == EVENT_POLL)
    {
        m_iRetryCount = 0;
        m_noData = true;
        confirm_send_request(static_cast<BYTE>(fc & 0x0F), false);
    }
    else
    {
        UseToken_Enter();
    }
    bWriteWaitForACK = bWriteWaitForPollResp = false;
    if (m_multi)
    {
        // A send with fewer than eight refusals stays pending for the next token hold.
        PassToken_Enter();
        return;
    }
    wCurrentState = MS_PASS_TOKEN;
    // The only master has no later token hold: a refused send that is not confirmed yet goes
    // out again now (the eighth refusal confirms it), so that it never stays pending.
    if (m_sendPending && m_writeRequest)
        UseToken_Enter();
}

void PtProtocol::Process_LineErr()
{
    switch (wCurrentState)
    {
    case MS_LISTEN_TOKEN:
    case MS_ACTIVE_IDLE:
        PT_TRACE("Process_LineErr", "Line Error : active idle???");
        ResetIdle();
        return;
    case MS_AWAIT_STATUS_RESPONSE:
        if (!m_multi && m_statusPending)
        {
            // A spoilt answer counts as none: the status timer asks again while the probe
            // budget lasts, so one bad frame does not fail the probe.
            PT_TRACE("Process_LineErr", "Line Error (MS_AWAIT_STATUS_RESPONSE) -> frame dropped");
            return;
        }
        PT_TRACE("Process_LineErr", "Line Error (MS_AWAIT_STATUS_RESPONSE) -> Pass Token");
        drv_stop_timer(kTimerAwaitStatus);
        wEvent = EVENT_LINE_ERROR;
        if (m_multi)
        {
            if (m_connectStage == 2 && m_fdlAddress == m_connectAddress)
            {
                m_connectStage = 3;
                m_fdlAddress = m_savedFdlAddress;
            }
        }
        PassToken_Enter();
        return;
    case MS_AWAIT_DATA_RESPONSE:
        PT_TRACE("Process_LineErr", "Line Error (MS_AWAIT_DATA_RESPONSE) -> Use Token for a retry");
        wEvent = EVENT_LINE_ERROR;
        drv_stop_timer(kTimerAwaitPoll);
        drv_stop_timer(kTimerAwaitData);
        UseToken_Enter();
        return;
    default:
        PT_TRACE("Process_LineErr", "Line Error (UNKNOWN STATE) -> Active Idle");
        PT_TRACE("Process_LineErr", "Line Error : State = %X ...goto Active Idle", wCurrentState);
        ActiveIdle_Enter();
        return;
    }
}

void PtProtocol::Process_POLL(BYTE da, BYTE sa)
{
    ResetIdle();
    if (da != m_TS)
        return;
    ShortDelay();
    m_sd1SrcOfLast = sa;
    XmitSD1Reply(3); // no service activated
}

void PtProtocol::Process_FDL_STATUS(BYTE da, BYTE sa)
{
    ResetIdle();
    if (!m_multi)
        m_statusBudget = 0;
    if (sa > m_HSA)
    {
        OffLine_Enter();
        return;
    }
    if (da != m_TS)
    {
        // Another master probes: a station probed before that did not answer is gone.
        if (m_monitored != 255 && ListFindStation(m_monitored))
        {
            PT_TRACE("Process_FDL_STATUS", "Monitor FDL_STATUS reply, deleting %X", m_monitored);
            RemoveAndRecompute(m_monitored);
        }
        m_monitored = da;
        return;
    }
    if (wCurrentState == MS_LISTEN_TOKEN || wCurrentState == MS_ACTIVE_IDLE)
    {
        ShortDelay();
        m_sd1SrcOfLast = sa;
        XmitSD1Reply(m_statusAnswer);
        PT_TRACE("Process_FDL_STATUS", "Sent FDL status to %X", sa);
    }
}

// A station that answered a status request (a frame without a valid frame count bit) has
// forgotten the bit of its last request: the count starts again with the next request.
void PtProtocol::RestartFrameCount(PtStation& station)
{
    station.bFCRequest = PT_FC_FIRST_REQUEST;
}

void PtProtocol::Process_FDL_STATUS_REPLY(BYTE da, BYTE sa, BYTE fc)
{
    PT_TRACE("Process_FDL_STATUS_REPLY", "Process FDL status response");
    if (da != m_TS)
    {
        ResetIdle();
        if (sa == m_monitored)
        {
            PT_TRACE("Process_FDL_STATUS_REPLY", "FDL_STATUS reply from %X to %X", sa, da);
            m_monitored = 255;
            PtStation* station = ListAddStation(sa);
            if (!station)
            {
                OffLine_Enter();
                return;
            }
            station->status = fc;
        }
        return;
    }
    if (m_multi)
    {
        MultiFdlStatusReply(sa, fc);
        return;
    }
    drv_stop_timer(kTimerAwaitStatus);
    if (wCurrentState == MS_AWAIT_STATUS_RESPONSE)
        wCurrentState = MS_PASS_TOKEN;
    PtStation* station = ListAddStation(sa);
    if (!station)
    {
        OffLine_Enter();
        return;
    }
    station->status = fc;
    RestartFrameCount(*station);
    if (m_statusPending && sa == m_fdlAddress)
    {
        m_statusPending = false;
        m_confirm.StatusConfirmed(sa, fc);
    }
}

void PtProtocol::AwaitStatus_Enter()
{
    wCurrentState = MS_AWAIT_STATUS_RESPONSE;
    PT_TRACE("AwaitStatus_Enter", "New state = MS_AWAIT_STATUS_RESPONSE");
    m_lastRcvCount = 0;
    drv_start_timer(kTimerAwaitStatus, m_Tfdl);
}

void PtProtocol::AwaitStatusTimeout()
{
    PT_TRACE("AwaitStatusTimeout", "Enter");
    if (m_multi)
    {
        MultiAwaitStatusTimeout();
        return;
    }
    if (m_statusBudget > 0)
    {
        --m_statusBudget;
        if (m_statusPending)
        {
            XmitFDLRequest(m_fdlAddress);
            AwaitStatus_Enter();
            return;
        }
    }
    DropStalledFrame();
    if (Receiving())
    {
        // The frame under way decides; should it stop half-way, the next expiry ends the wait.
        drv_start_timer(kTimerAwaitStatus, m_Tfdl);
        return;
    }
    wCurrentState = MS_PASS_TOKEN;
    if (m_statusPending)
    {
        m_statusPending = false;
        m_confirm.StatusConfirmed(m_fdlAddress, PT_NO_ANSWER);
    }
    if (ListRemoveStation(m_fdlAddress))
        ResetNextPreviousStation();
}

void PtProtocol::Process_TokenPass(BYTE da, BYTE sa)
{
    if (m_multi)
    {
        MultiTokenPass(da, sa);
        return;
    }
    if (wCurrentState != MS_ACTIVE_IDLE)
    {
        PT_TRACE("Process_TokenPass", "Default exit #4");
        return;
    }
    PT_TRACE("Process_TokenPass", "Processing token from PS");
    ResetIdle();
    if (da == m_TS)
    {
        drv_stop_timer(kTimerActiveIdle);
        UseToken_Enter();
        return;
    }
    if (sa == m_TS)
    {
        // The own address as another's sender: a spoilt frame, not a station to record.
        Process_LineErr();
        return;
    }
    PtStation* station = ListAddStation(sa);
    if (!station)
    {
        OffLine_Enter();
        return;
    }
    if (station->status == 0)
        station->status = 0x20;
    ResetNextPreviousStation();
}

// ---------------------------------------------------------------------------------------
// Timers

void PtProtocol::drv_start_timer(int timer, ULONG ms)
{
    PT_TIMER_TRACE(TRC_INFO, "drv_start_timer", "Start timer Nr. %d, time = %d", timer, static_cast<int>(ms));
    const Clock::time_point now = Clock::now();
    m_timerStarted[static_cast<size_t>(timer)] = now;
    m_timers[static_cast<size_t>(timer)] = now + std::chrono::milliseconds(ms * m_timerScale + 1);
    m_timerWake.notify_all();
}

void PtProtocol::drv_stop_timer(int timer)
{
    PT_TIMER_TRACE(TRC_INFO, "drv_stop_timer", " - - - STOP (type=%d)", timer);
    if (timer < kTimers)
    {
        m_timers[static_cast<size_t>(timer)].reset();
        return;
    }
    for (auto& due : m_timers)
        due.reset();
}

void PtProtocol::RunTimer(int timer)
{
    if (!ProtocolRunning)
    {
        PT_TIMER_TRACE(TRC_DETAIL, "DpcThreadTimer", "Timeout Nr %d NOT handled", timer);
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now() - m_timerStarted[static_cast<size_t>(timer)]);
    PT_TIMER_TRACE(TRC_DETAIL, "DpcThreadTimer", "Timeout Nr %d handled, time = %d", timer,
                   static_cast<int>(elapsed.count()));
    switch (timer)
    {
    case kTimerActiveIdle:
        if (wCurrentState == MS_ACTIVE_IDLE)
            ActiveIdleTimeout();
        break;
    case kTimerAwaitPoll:
        if (wCurrentState == MS_AWAIT_DATA_RESPONSE)
            AwaitDataPollTimeout();
        break;
    case kTimerAwaitData:
        if (wCurrentState == MS_AWAIT_DATA_RESPONSE)
            AwaitDataDpcThread();
        break;
    case kTimerAwaitStatus:
        if (wCurrentState == MS_AWAIT_STATUS_RESPONSE)
            AwaitStatusTimeout();
        break;
    case kTimerCheckTokenPass:
        if (wCurrentState == MS_CHECK_TOKEN_PASS)
            CheckTokenPassTimeout();
        break;
    case kTimerPassToken:
        if (wCurrentState == MS_PASS_TOKEN)
            PassTokenTimeout();
        break;
    case kTimerListenToken:
        if (wCurrentState == MS_LISTEN_TOKEN)
            ListenTokenDpcThread();
        break;
    case kTimerConnectProbe:
        connect_probe_timeout();
        break;
    default:
        break;
    }
}

void PtProtocol::TimerThread()
{
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    while (!m_timerStop)
    {
        std::optional<Clock::time_point> next;
        for (int timer = 1; timer < kTimers; ++timer)
        {
            if (m_timers[timer] && (!next || *m_timers[timer] < *next))
                next = m_timers[timer];
        }
        if (!next)
        {
            m_timerWake.wait(guard);
            continue;
        }
        if (Clock::now() < *next)
        {
            m_timerWake.wait_until(guard, *next);
            continue;
        }
        const auto now = Clock::now();
        for (int timer = 1; timer < kTimers; ++timer)
        {
            if (m_timers[timer] && *m_timers[timer] <= now)
            {
                m_timers[timer].reset();
                RunTimer(timer);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Multi-master build: listening, joining the ring, passing the token, the gap

void PtProtocol::SetNsPs()
{
    m_bPreviousStation = m_bNextStation = 255;
    if (m_HSA == 0)
        return;
    const int span = m_HSA + 1;
    for (int step = 1; step < span; ++step)
    {
        const int address = ((m_TS - step) % span + span) % span;
        if (m_ringFlags[static_cast<size_t>(address)])
        {
            m_bPreviousStation = static_cast<BYTE>(address);
            break;
        }
    }
    for (int step = 1; step < span; ++step)
    {
        const int address = (m_TS + step) % span;
        if (m_ringFlags[static_cast<size_t>(address)])
        {
            m_bNextStation = static_cast<BYTE>(address);
            break;
        }
    }
    PT_TRACE("SetNsPs", "PS = %d, NS = %d", m_bPreviousStation, m_bNextStation);
}

void PtProtocol::RemoveAndRecompute(BYTE address)
{
    if (ListRemoveStation(address))
        ResetNextPreviousStation();
}

void PtProtocol::ListenToken_Enter()
{
    wCurrentState = MS_LISTEN_TOKEN;
    drv_start_timer(kTimerListenToken, kIdleTickMs);
}

void PtProtocol::ListenTokenDpcThread()
{
    m_idleCount -= static_cast<LONG>(kIdleTickMs);
    if (m_idleCount > 0 || Receiving())
    {
        drv_start_timer(kTimerListenToken, kIdleTickMs);
        return;
    }
    PT_TRACE("ListenTokenDpcThread", "Claim token...");
    ClaimToken_Enter();
}

BYTE PtProtocol::GetNextGapUpdate()
{
    Guard guard(m_lock);
    if (m_connectStage == 2)
    {
        PT_TRACE("GetNextGapUpdate", "Swapping FDL address with connect address");
        m_savedFdlAddress = m_fdlAddress;
        m_fdlAddress = m_connectAddress;
        return m_connectAddress;
    }
    if (m_gapCount != 0)
    {
        --m_gapCount;
        return 255;
    }
    m_gapCount = static_cast<BYTE>(m_GUF - 1);
    const BYTE ns = m_bNextStation;
    if (m_fdlAddress == 255)
    {
        m_fdlAddress = m_TS + 1 > m_HSA ? 0 : static_cast<BYTE>(m_TS + 1);
        if (m_fdlAddress == ns)
            m_fdlAddress = 255;
        return m_fdlAddress;
    }
    if (m_fdlAddress >= m_HSA)
    {
        m_fdlAddress = 0;
        ReleaseOpener();
    }
    else
    {
        ++m_fdlAddress;
    }
    if (ns == 255)
    {
        if (m_fdlAddress == m_TS)
            m_fdlAddress = m_TS + 1 > m_HSA ? 0 : static_cast<BYTE>(m_TS + 1);
    }
    else if (ns < m_TS)
    {
        // The gap wraps past the highest address.
        if (m_fdlAddress < m_TS && m_fdlAddress >= ns)
            m_fdlAddress = static_cast<BYTE>(m_TS + 1);
    }
    else
    {
        if (m_fdlAddress < m_TS || m_fdlAddress >= ns)
            m_fdlAddress = static_cast<BYTE>(m_TS + 1);
        if (m_fdlAddress == ns)
            m_fdlAddress = 255;
    }
    return m_fdlAddress;
}

void PtProtocol::MultiPassToken_Enter(WORD from)
{
    PT_TRACE("PassToken_Enter", "New state = MS_PASS_TOKEN");
    switch (from)
    {
    case MS_CLAIM_TOKEN:
        PT_TRACE("PassToken_Enter", "Claim Token");
        m_fdlAddress = m_TS;
        PassTokenToSelf();
        return;
    case MS_USE_TOKEN:
    case MS_AWAIT_DATA_RESPONSE:
    {
        PT_TRACE("PassToken_Enter", from == MS_USE_TOKEN ? "Use Token" : "Await data resp.");
        const BYTE gap = GetNextGapUpdate();
        if (gap != 255)
            wEvent = EVENT_XMIT_FDL_REQUEST;
        else
            wEvent = m_bNextStation == 255 ? EVENT_PASS_TO_SELF : EVENT_PASS_TO_NS;
        ShortDelay();
        PassTokenTimeout();
        return;
    }
    case MS_AWAIT_STATUS_RESPONSE:
        PT_TRACE("PassToken_Enter", "Await status resp. timeout - sending token immediately");
        if (wEvent == EVENT_RESPONSE_TIMEOUT)
        {
            wEvent = m_bNextStation == 255 ? EVENT_PASS_TO_SELF : EVENT_PASS_TO_NS;
            PassTokenTimeout();
            return;
        }
        if (wEvent == EVENT_GAP_RESPONSE)
        {
            PT_TRACE("PassToken_Enter", "Event_gap_response");
            drv_start_timer(kTimerPassToken, m_Tsync);
        }
        else
        {
            drv_start_timer(kTimerPassToken, 3 * m_Tsync);
            PT_TRACE("PassToken_Enter", "Event_gap_response_error");
        }
        wEvent = m_bNextStation == 255 ? EVENT_PASS_TO_SELF : EVENT_PASS_TO_NS;
        return;
    case MS_CHECK_TOKEN_PASS:
        switch (wEvent)
        {
        case EVENT_LINE_ERROR:
            PT_TRACE("PassToken_Enter", "Line error");
            ActiveIdle_Enter();
            return;
        case EVENT_TOKEN_TO_TS:
            PT_TRACE("PassToken_Enter", "Token passed to TS");
            UseToken_Enter();
            return;
        case EVENT_TOKEN_TO_NS:
            PT_TRACE("PassToken_Enter", "Token passed to NS");
            ActiveIdle_Enter();
            return;
        case EVENT_TOKEN_PASS_TIMEOUT:
        {
            PT_TRACE("PassToken_Enter", "Token pass timeout");
            const BYTE ns = m_bNextStation;
            PtStation* station = ListFindStation(ns);
            const bool requestFor = (m_writeRequest || m_pollsPending > 0) && m_destination == ns;
            if (station && requestFor)
                station->status = 0; // kept for the request, but out of the ring
            else
                ListRemoveStation(ns);
            ResetNextPreviousStation();
            wEvent = m_bNextStation == 255 ? EVENT_PASS_TO_SELF : EVENT_PASS_TO_NS;
            PassTokenTimeout();
            return;
        }
        default:
            return;
        }
    default:
        PT_TRACE("PassToken_Enter", "Default exit #19");
        return;
    }
}

void PtProtocol::PassTokenTimeout()
{
    switch (wEvent)
    {
    case EVENT_XMIT_FDL_REQUEST:
        PT_TRACE("PassTokenTimeout", "EVENT_XMIT_FDL_REQUEST");
        XmitFDLRequest(m_fdlAddress);
        AwaitStatus_Enter();
        return;
    case EVENT_PASS_TO_SELF:
        PT_TRACE("PassTokenTimeout", "PassTokenTimer : Pass to self");
        PassTokenToSelf();
        return;
    case EVENT_PASS_TO_NS:
        PT_TRACE("PassTokenTimeout", "PassTokenTimer : Pass to NS");
        PassTokenToNs();
        return;
    default:
        PT_TRACE("PassTokenTimeout", "Default exit #16");
        return;
    }
}

void PtProtocol::PassTokenToNs()
{
    m_lastTokenReceiver = 255;
    m_tokenTarget = m_bNextStation;
    XmitTokenTo(m_bNextStation);
    CheckTokenPass_Enter();
}

void PtProtocol::PassTokenToSelf()
{
    m_tokenTarget = m_TS;
    XmitTokenToSelf();
    CheckTokenPass_Enter();
    // The own token frame goes through the receive machine as if it had been received.
    m_rcvState = 3;
    m_sd4Da = m_TS;
    m_sd4Count = 1;
    Tarvic_SD4State(m_TS);
}

void PtProtocol::CheckTokenPass_Enter()
{
    if (wCurrentState == MS_USE_TOKEN || wCurrentState == MS_AWAIT_DATA_RESPONSE ||
        (wCurrentState == MS_PASS_TOKEN && wEvent == EVENT_XMIT_FDL_REQUEST))
        return;
    wCurrentState = MS_CHECK_TOKEN_PASS;
    PT_TRACE("CheckTokenPass_Enter", "New state = MS_CHECK_TOKEN_PASS");
    m_tokenPassRetries = 0;
    drv_start_timer(kTimerCheckTokenPass, m_tokenTarget == m_TS ? m_Tsync : m_Tttr);
}

void PtProtocol::CheckTokenPassTimeout()
{
    if (m_tokenTarget == m_TS)
    {
        PT_TRACE("CheckTokenPassTimeout", "Token passed to ourself");
        wEvent = EVENT_TOKEN_TO_TS;
    }
    else if (Receiving())
    {
        PT_TRACE("CheckTokenPassTimeout", "Something in received queue, token pass OK.");
        wEvent = EVENT_TOKEN_TO_NS;
    }
    else if (++m_tokenPassRetries < 3)
    {
        PT_TRACE("CheckTokenPassTimeout", "Retry (%d) token pass to %X", m_tokenPassRetries, m_bNextStation);
        XmitTokenTo(m_bNextStation);
        drv_start_timer(kTimerCheckTokenPass, m_Tttr);
        return;
    }
    else
    {
        PT_TRACE("CheckTokenPassTimeout", "No resp. from NS");
        wEvent = EVENT_TOKEN_PASS_TIMEOUT;
    }
    PassToken_Enter();
}

void PtProtocol::MultiFdlStatusReply(BYTE sa, BYTE fc)
{
    drv_stop_timer(kTimerAwaitStatus);
    PtStation* station = ListAddStation(sa);
    if (!station)
    {
        OffLine_Enter();
        return;
    }
    station->status = fc;
    RestartFrameCount(*station);
    if (m_connectStage == 2 && m_fdlAddress == m_connectAddress && sa == m_connectAddress)
    {
        PT_TRACE("Process_FDL_STATUS_REPLY", "Found connect address");
        m_fdlAddress = m_savedFdlAddress;
        m_connectStage = 3;
    }
    if (wCurrentState == MS_AWAIT_STATUS_RESPONSE)
    {
        // A master ready for or in the ring that answers in the gap becomes NS.
        if (fc == 0x20 || fc == 0x30)
            ResetNextPreviousStation();
        wEvent = EVENT_GAP_RESPONSE;
        PassToken_Enter();
        return;
    }
    PT_TRACE("Process_FDL_STATUS_REPLY", "Response from station %d", sa);
    PT_TRACE("Process_FDL_STATUS_REPLY", "Current state = %d", wCurrentState);
    PT_TRACE("Process_FDL_STATUS_REPLY", "Default exit #3");
}

void PtProtocol::MultiAwaitStatusTimeout()
{
    if (Receiving())
    {
        const ULONG count = GetRcvCount();
        if (count != m_lastRcvCount)
        {
            m_lastRcvCount = count;
            drv_start_timer(kTimerAwaitStatus, m_Tslot);
            return;
        }
        m_writeRequest = false;
        m_iRetryCount = 0;
        m_pollsPending = 0;
        bWriteWaitForACK = false;
        m_noData = true;
        confirm_send_request(PT_NO_ANSWER, false);
        PassToken_Enter();
        return;
    }
    // The station that was probed (the connect address during a connect sequence) is gone.
    const BYTE probed = m_fdlAddress;
    if (m_connectStage == 2 && m_fdlAddress == m_connectAddress)
    {
        PT_TRACE("AwaitStatusTimeout", "Connect timed out");
        m_connectStage = 3;
        m_fdlAddress = m_savedFdlAddress;
    }
    if (probed <= 126)
        RemoveAndRecompute(probed);
    wEvent = EVENT_RESPONSE_TIMEOUT;
    PassToken_Enter();
}

void PtProtocol::MultiTokenPass(BYTE da, BYTE sa)
{
    if (wCurrentState == MS_ACTIVE_IDLE)
    {
        PT_TRACE("Process_TokenPass", "Processing token from PS");
        if (da == m_TS)
        {
            ReleaseOpener();
            if (sa == m_bPreviousStation)
            {
                drv_stop_timer(kTimerActiveIdle);
                UseToken_Enter();
                return;
            }
            PT_TRACE("Process_TokenPass", "Process_TokenPass : Got token from NOT PS");
            ResetIdle();
            PtStation* station = ListAddStation(sa);
            if (!station)
            {
                OffLine_Enter();
                return;
            }
            station->status = 0x20;
            ResetNextPreviousStation();
            // The stations between the sender and this one have left the ring.
            for (int guard = 0; guard < 127 && m_bPreviousStation != sa; ++guard)
            {
                PtStation* previous = ListFindStation(m_bPreviousStation);
                if (m_bPreviousStation == m_bNextStation || !previous)
                    break;
                previous->status = 0;
                ResetNextPreviousStation();
            }
            return;
        }
        ResetIdle();
        PtStation* station = ListAddStation(sa);
        if (!station)
        {
            OffLine_Enter();
            return;
        }
        if (station->status == 0)
            station->status = 0x20;
        ResetNextPreviousStation();
        if (m_lastTokenSender == sa && da != m_lastTokenReceiver && m_lastTokenReceiver != 255)
        {
            // The sender passes to a new station: the one it passed to before has gone.
            RemoveAndRecompute(m_lastTokenReceiver);
            m_lastTokenReceiver = da;
        }
        if (m_lastTokenReceiver == sa || m_lastTokenReceiver == 255)
        {
            m_lastTokenSender = sa;
            m_lastTokenReceiver = da;
        }
        return;
    }
    if (wCurrentState == MS_LISTEN_TOKEN)
    {
        m_ringFlags[sa] = 1;
        ResetIdle();
        PT_TRACE("Process_TokenPass", "Token pass from %d, bListenTokenStage=%d", sa, m_bListenTokenStage);
        if (sa == m_TS)
        {
            // Another station uses the own address.
            drv_stop_timer(kTimerListenToken);
            OffLine_Enter();
            return;
        }
        bool add = false;
        if (sa == m_bPreviousStation)
        {
            if (++m_bListenTokenStage >= 4)
            {
                drv_stop_timer(kTimerListenToken);
                SetNsPs();
                PT_TRACE("Process_TokenPass", "bPreviousStation = %d, bNextStation = %d", m_bPreviousStation,
                         m_bNextStation);
                PT_TRACE("Process_TokenPass", "MS_LISTEN_TOKEN -> MS_ACTIVE_IDLE");
                PT_TRACE("Process_TokenPass", "Goto active idle from listen token");
                ActiveIdle_Enter();
            }
            return;
        }
        if (m_bPreviousStation == 255)
        {
            m_bPreviousStation = m_bNextStation = sa;
            m_bListenTokenStage = 1;
            add = true;
        }
        else if (sa < m_bPreviousStation)
        {
            m_bPreviousStation = sa;
            m_bListenTokenStage = 1;
            add = true;
        }
        else if (sa > m_bNextStation)
        {
            m_bNextStation = sa;
            add = true;
        }
        if (add)
        {
            PtStation* station = ListAddStation(sa);
            if (!station)
            {
                OffLine_Enter();
                return;
            }
            station->status = 0x20;
        }
        return;
    }
    PT_TRACE("Process_TokenPass", "Default exit #4");
}

int PtProtocol::IsNetworkAddressActive(BYTE address)
{
    Guard guard(m_lock);
    if (!ProtocolRunning)
        return 0;
    if (!m_multi)
    {
        if (m_connectStage == 3 && address == m_connectAddress)
        {
            m_connectStage = 1;
            return 1;
        }
        return -1;
    }
    if (m_connectStage != 1 && address != m_connectAddress)
    {
        PT_TRACE("IsNetworkAddressActive", "Aborting a connect sequence!!!!");
        m_connectStage = 1;
        m_fdlAddress = m_savedFdlAddress;
    }
    switch (m_connectStage)
    {
    case 1:
        if (ListFindStation(address))
            return 1;
        PT_TRACE("IsNetworkAddressActive", "Doing a connect");
        m_connectStage = 2;
        m_connectAddress = address;
        return -1;
    case 3:
        PT_TRACE("IsNetworkAddressActive", "Connect sequence complete");
        m_connectStage = 1;
        return ListFindStation(address) ? 1 : 0;
    default:
        return -1;
    }
}

void PtProtocol::connect_probe_timeout()
{
    if (!m_statusPending)
        return;
    if (IsNetworkAddressActive(m_probeAddress) < 0)
    {
        drv_start_timer(kTimerConnectProbe, kConnectProbeMs);
        return;
    }
    confirm_status_request();
}

void PtProtocol::confirm_status_request()
{
    // The status byte of the station's entry, or no answer when it is not known.
    PtStation* station = ListFindStation(m_probeAddress);
    m_statusPending = false;
    m_confirm.StatusConfirmed(m_probeAddress, station ? station->status : PT_NO_ANSWER);
}
