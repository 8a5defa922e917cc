// The Tarvic token protocol of the cable driver, plain build.
#include <ptplain/PtProtocol.h>

#include <ktrace/KTrace.h>

#define PT_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "Tarvic", function, __VA_ARGS__)

using Guard = std::lock_guard<std::recursive_mutex>;

namespace
{

constexpr int kTimerActiveIdle = 1;
constexpr int kTimerAwaitPoll = 2;
constexpr int kTimerAwaitData = 3;
constexpr int kTimerAwaitStatus = 6;
constexpr ULONG kIdleTickMs = 20;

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
    PT_TRACE("XmitSD1Reply", "Transmitting SD1 reply: %02X %02X %02X %02X %02X %02X", frame[0],
             frame[1], frame[2], frame[3], frame[4], frame[5]);
    Xmit(frame);
}

void PtProtocol::XmitFDLRequest(BYTE da)
{
    std::vector<BYTE> frame = BuildSD1(da, m_TS, PT_FC_FDL_STATUS);
    PT_TRACE("XmitFDLRequest", "Transmitting FDL Request: %02X %02X %02X %02X %02X %02X", frame[0],
             frame[1], frame[2], frame[3], frame[4], frame[5]);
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
    PT_TRACE("XmitMessage", "Transmitting SD2: %02X %02X %02X %02X %02X %02X %02X ...", frame[0],
             frame[1], frame[2], frame[3], frame[4], frame[5], frame[6]);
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
    if (!m_protocolRunning)
        return;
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
        m_rcvState = 1;
        m_sd1Count = 0;
        break;
    case PT_SD2:
        m_rcvState = 2;
        m_sd2Count = 0;
        break;
    case PT_SD4:
        m_rcvState = 3;
        m_sd4Count = 0;
        if (m_wCurrentState == MS_PASS_TOKEN || m_wCurrentState == MS_AWAIT_STATUS_RESPONSE ||
            m_wCurrentState == MS_AWAIT_DATA_RESPONSE || m_wCurrentState == MS_USE_TOKEN)
        {
            PT_TRACE("Tarvic_NoState", "WARNING: UNEXPECTED TOKEN RECEIVED !");
            drv_stop_timer(kTimerAwaitStatus);
            drv_stop_timer(kTimerAwaitPoll);
            drv_stop_timer(kTimerAwaitData);
            m_wCurrentState = MS_ACTIVE_IDLE;
        }
        break;
    case PT_SC:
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
    PT_TRACE("Tarvic_SD2State", "Received SD2: %02X %02X %02X %02X %02X %02X %02X ...", PT_SD2,
             m_sd2Le, m_sd2Le, PT_SD2, m_sd2Da, m_sd2Sa, m_sd2Fc);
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
        return m_sd1Count;
    case 2:
        return m_sd2Count;
    case 3:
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
    m_wCurrentState = MS_LISTEN_TOKEN;
    m_statusBudget = 25;
    const ULONG factor = settings.tslot >= 101 ? (settings.tslot + 1) / 100 : 1;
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
    m_wEvent = EVENT_NONE;
    m_bPreviousStation = m_bNextStation = 255;
    m_statusAnswer = 0x10;
    m_fdlAddress = m_TS;
    m_pollsPending = 0;
    m_iRetryCount = 0;
    m_noData = false;
    m_bWriteWaitForACK = m_bWriteWaitForPollResp = false;
    m_destExt = m_srcExt = m_rcvDestExt = m_rcvSrcExt = false;
    m_writeRequest = false;
    m_statusPending = m_sendPending = false;
    m_earlyAck = false;
    ResetReceive();
    m_lineErrors = 0;
    m_retryLimit = settings.retries;
    m_charReceived = false;
    m_protocolRunning = true;
    PT_TRACE("ProtocolStartup", "TS=%d, HSA=%d, Tsync=%u, Tslot=%u, Tfdl=%u, Tttr=%u, GUF=%d", m_TS,
             m_HSA, m_Tsync, m_Tslot, m_Tfdl, m_Tttr, settings.tgap);
    if (m_HSA < m_TS)
    {
        OffLine_Enter();
        return FALSE;
    }
    m_wCurrentState = MS_PASS_TOKEN;
    return TRUE;
}

void PtProtocol::ProtocolHalt()
{
    Guard guard(m_lock);
    if (!m_protocolRunning)
        return;
    m_protocolRunning = false;
    for (int timer = 1; timer < kTimers; ++timer)
        drv_stop_timer(timer);
    for (auto& station : m_stations)
        station.reset();
}

void PtProtocol::OffLine_Enter()
{
    PT_TRACE("OffLine_Enter", "WE DIED !!!");
    m_wCurrentState = MS_OFFLINE;
    ProtocolHalt();
    // The caller's device closes the line (it owns it; closing it from here would join the
    // read thread that may be running this very handler).
}

WORD PtProtocol::CurrentState()
{
    Guard guard(m_lock);
    return m_wCurrentState;
}

// ---------------------------------------------------------------------------------------
// Requests

bool PtProtocol::SendRequest(BYTE destination, const std::vector<BYTE>& data, bool highPriority,
                             std::optional<BYTE> dsap, std::optional<BYTE> ssap)
{
    Guard guard(m_lock);
    if (!m_protocolRunning || m_wCurrentState != MS_PASS_TOKEN || data.size() > 246)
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
    UseToken_Enter();
    return true;
}

bool PtProtocol::PollRequest(BYTE destination)
{
    Guard guard(m_lock);
    if (!m_protocolRunning || m_wCurrentState != MS_PASS_TOKEN)
        return false;
    m_destination = destination;
    m_writeRequest = false;
    m_pollsPending = 1;
    m_sendPending = true;
    m_iRetryCount = 0;
    UseToken_Enter();
    return true;
}

bool PtProtocol::ProbeStation(BYTE destination)
{
    Guard guard(m_lock);
    if (!m_protocolRunning || m_wCurrentState != MS_PASS_TOKEN || destination > 126)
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
}

void PtProtocol::ActiveIdle_Enter()
{
    m_wCurrentState = MS_ACTIVE_IDLE;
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
    m_wCurrentState = MS_CLAIM_TOKEN;
    PT_TRACE("ClaimToken_Enter", "New state = MS_CLAIM_TOKEN");
    PT_TRACE("ClaimToken_Enter", "Set OnlineStatus and claim token !!!!");
    PassToken_Enter();
}

void PtProtocol::PassToken_Enter()
{
    m_wCurrentState = MS_PASS_TOKEN;
    m_lastRcvCount = 0;
}

bool PtProtocol::CheckAccess_Enter() const
{
    return m_writeRequest || m_pollsPending > 0;
}

void PtProtocol::UseToken_Enter()
{
    const WORD previous = m_wCurrentState;
    m_wCurrentState = MS_USE_TOKEN;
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
        m_bWriteWaitForACK = m_bWriteWaitForPollResp = false;
        confirm_send_request(PT_NO_ANSWER, false);
        PassToken_Enter();
        return;
    }
    m_wEvent = m_writeRequest ? EVENT_SEND_DATA : EVENT_POLL;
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
        // A first attempt advances the frame count bit; a retry repeats it.
        station->bFCRequest = station->bFCRequest == PT_FC_FIRST_REQUEST
                                  ? 0x5C
                                  : static_cast<BYTE>(station->bFCRequest ^ 0x20);
        PT_TRACE("UseTokenTimeout", "bFCRequest = %d", station->bFCRequest);
    }
    if (m_wEvent == EVENT_SEND_DATA)
    {
        m_bWriteWaitForACK = true;
        m_bWriteWaitForPollResp = false;
        m_xmitFc = station->bFCRequest;
        XmitMessage();
        AwaitData_Enter();
        return;
    }
    m_bWriteWaitForPollResp = true;
    m_bWriteWaitForACK = false;
    XmitPoll(m_destination, station->bFCRequest);
    AwaitDataStartPoll();
}

void PtProtocol::AwaitData_Enter()
{
    m_wCurrentState = MS_AWAIT_DATA_RESPONSE;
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
    m_bWriteWaitForACK = m_bWriteWaitForPollResp = false;
    m_noData = true;
    confirm_send_request(PT_NO_ANSWER, false);
    PassToken_Enter();
}

void PtProtocol::AwaitDataDpcThread()
{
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
    m_wEvent = EVENT_RESPONSE_TIMEOUT;
    UseToken_Enter();
}

void PtProtocol::AwaitDataStartPoll()
{
    m_wCurrentState = MS_AWAIT_DATA_RESPONSE;
    if (m_iRetryCount == 0)
        --m_pollsPending;
    m_lastRcvCount = 0;
    m_hung = false;
    drv_start_timer(kTimerAwaitPoll, m_Tfdl);
}

void PtProtocol::AwaitDataPollTimeout()
{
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
    if (m_wCurrentState != MS_AWAIT_DATA_RESPONSE)
    {
        PT_TRACE("Process_SD2", "Default exit #6");
        return;
    }
    if (m_bWriteWaitForACK)
    {
        drv_stop_timer(kTimerAwaitData);
        m_bWriteWaitForACK = false;
        m_writeRequest = false;
    }
    else
    {
        drv_stop_timer(kTimerAwaitPoll);
    }
    m_bWriteWaitForPollResp = false;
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
    if (m_wCurrentState == MS_AWAIT_DATA_RESPONSE)
    {
        if (m_bWriteWaitForACK)
        {
            drv_stop_timer(kTimerAwaitData);
            m_bWriteWaitForACK = false;
            m_writeRequest = false;
            m_pollsPending = 0;
            m_iRetryCount = 0;
        }
        else if (m_bWriteWaitForPollResp)
        {
            drv_stop_timer(kTimerAwaitPoll);
            m_bWriteWaitForPollResp = false;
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
    if (m_wCurrentState == MS_ACTIVE_IDLE)
    {
        ResetIdle();
        return;
    }
    if (m_wCurrentState == MS_USE_TOKEN && m_wEvent == EVENT_SEND_DATA)
    {
        m_earlyAck = true;
        PT_TRACE("Process_SC", "ACK at wrong place !!! Trying to fix.");
        return;
    }
    PT_TRACE("Process_SC", "Default exit, state = %X", m_wCurrentState);
}

void PtProtocol::Process_NAK(BYTE da, BYTE fc)
{
    if (da != m_TS)
    {
        ResetIdle();
        return;
    }
    if (m_wCurrentState != MS_AWAIT_DATA_RESPONSE)
        return;
    drv_stop_timer(kTimerAwaitData);
    drv_stop_timer(kTimerAwaitPoll);
    PT_TRACE("Process_NAK", "NAK received");
    if (m_wEvent == EVENT_SEND_DATA)
    {
        if (++m_iRetryCount > 7)
        {
            m_iRetryCount = 0;
            m_writeRequest = false;
            m_noData = true;
            confirm_send_request(static_cast<BYTE>(fc & 0x0F), false);
        }
    }
    else if (m_wEvent == EVENT_POLL)
    {
        m_iRetryCount = 0;
        m_noData = true;
        confirm_send_request(static_cast<BYTE>(fc & 0x0F), false);
    }
    else
    {
        UseToken_Enter();
    }
    m_bWriteWaitForACK = m_bWriteWaitForPollResp = false;
    m_wCurrentState = MS_PASS_TOKEN;
}

void PtProtocol::Process_LineErr()
{
    switch (m_wCurrentState)
    {
    case MS_LISTEN_TOKEN:
    case MS_ACTIVE_IDLE:
        PT_TRACE("Process_LineErr", "Line Error : active idle???");
        ResetIdle();
        return;
    case MS_AWAIT_STATUS_RESPONSE:
        PT_TRACE("Process_LineErr", "Line Error (MS_AWAIT_STATUS_RESPONSE) -> Pass Token");
        drv_stop_timer(kTimerAwaitStatus);
        m_wEvent = EVENT_LINE_ERROR;
        if (m_statusPending)
        {
            m_statusPending = false;
            m_confirm.StatusConfirmed(m_fdlAddress, PT_NO_ANSWER);
        }
        PassToken_Enter();
        return;
    case MS_AWAIT_DATA_RESPONSE:
        PT_TRACE("Process_LineErr", "Line Error (MS_AWAIT_DATA_RESPONSE) -> Use Token for a retry");
        m_wEvent = EVENT_LINE_ERROR;
        drv_stop_timer(kTimerAwaitPoll);
        drv_stop_timer(kTimerAwaitData);
        UseToken_Enter();
        return;
    default:
        PT_TRACE("Process_LineErr", "Line Error (UNKNOWN STATE) -> Active Idle");
        PT_TRACE("Process_LineErr", "Line Error : State = %X ...goto Active Idle", m_wCurrentState);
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
    m_statusBudget = 0;
    if (sa > m_HSA)
    {
        OffLine_Enter();
        return;
    }
    if (da != m_TS)
        return;
    if (m_wCurrentState == MS_LISTEN_TOKEN || m_wCurrentState == MS_ACTIVE_IDLE)
    {
        ShortDelay();
        m_sd1SrcOfLast = sa;
        XmitSD1Reply(m_statusAnswer);
        PT_TRACE("Process_FDL_STATUS", "Sent FDL status to %X", sa);
    }
}

void PtProtocol::Process_FDL_STATUS_REPLY(BYTE da, BYTE sa, BYTE fc)
{
    PT_TRACE("Process_FDL_STATUS_REPLY", "Process FDL status response");
    if (da != m_TS)
    {
        ResetIdle();
        return;
    }
    drv_stop_timer(kTimerAwaitStatus);
    if (m_wCurrentState == MS_AWAIT_STATUS_RESPONSE)
        m_wCurrentState = MS_PASS_TOKEN;
    PtStation* station = ListAddStation(sa);
    if (!station)
    {
        OffLine_Enter();
        return;
    }
    station->status = fc;
    if (m_statusPending && sa == m_fdlAddress)
    {
        m_statusPending = false;
        m_confirm.StatusConfirmed(sa, fc);
    }
}

void PtProtocol::AwaitStatus_Enter()
{
    m_wCurrentState = MS_AWAIT_STATUS_RESPONSE;
    PT_TRACE("AwaitStatus_Enter", "New state = MS_AWAIT_STATUS_RESPONSE");
    m_lastRcvCount = 0;
    drv_start_timer(kTimerAwaitStatus, m_Tfdl);
}

void PtProtocol::AwaitStatusTimeout()
{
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
    if (Receiving())
        return; // the frame under way decides
    m_wCurrentState = MS_PASS_TOKEN;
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
    if (m_wCurrentState != MS_ACTIVE_IDLE)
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
    m_timers[timer] = Clock::now() + std::chrono::milliseconds(ms + 1);
    m_timerWake.notify_all();
}

void PtProtocol::drv_stop_timer(int timer)
{
    m_timers[timer].reset();
}

void PtProtocol::RunTimer(int timer)
{
    if (!m_protocolRunning)
        return;
    switch (timer)
    {
    case kTimerActiveIdle:
        if (m_wCurrentState == MS_ACTIVE_IDLE)
            ActiveIdleTimeout();
        break;
    case kTimerAwaitPoll:
        if (m_wCurrentState == MS_AWAIT_DATA_RESPONSE)
            AwaitDataPollTimeout();
        break;
    case kTimerAwaitData:
        if (m_wCurrentState == MS_AWAIT_DATA_RESPONSE)
            AwaitDataDpcThread();
        break;
    case kTimerAwaitStatus:
        if (m_wCurrentState == MS_AWAIT_STATUS_RESPONSE)
            AwaitStatusTimeout();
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
