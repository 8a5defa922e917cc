// The Tarvic master link layer.
#include "CApi.h"

#include <win/TaskMem.h>
#include <win/Time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

double BitsPerSecond(LONG baud)
{
    switch (baud)
    {
    case 0:
        return 9600;
    case 2:
        return 19200;
    case 3:
        return 93750;
    case 4:
        return 187500;
    case 5:
        return 500000;
    case 6:
        return 750000;
    case 7:
        return 1500000;
    case 8:
        return 3000000;
    case 10:
        return 6000000;
    case 11:
        return 12000000;
    case 12:
        return 45450;
    case 100:
        return 38400;
    case 101:
        return 57600;
    case 102:
        return 115200;
    default:
        return 0;
    }
}

bool IsHighRate(LONG baud)
{
    return (baud >= 4 && baud <= 8) || baud == 10 || baud == 11;
}

WORD Reference(const BYTE* pdu, size_t length)
{
    return length >= 6 ? static_cast<WORD>((pdu[4] << 8) | pdu[5]) : 0;
}

} // namespace

// ---- Frame-count bit, per station -------------------------------------------------------

BYTE CApi::NextFunctionCode(BYTE station)
{
    if (m_bStatusRequest)
        return tarvic::kFcStatus;
    Station& state = StationState(station);
    if (!state.known)
    {
        state.known = true;
        state.lastFc = tarvic::kFcFirst;
    }
    else
        state.lastFc = (state.lastFc & tarvic::kFcbBit) != 0 ? tarvic::kFcEven : tarvic::kFcOdd;
    m_byFunctionCode = state.lastFc;
    return state.lastFc;
}

BYTE CApi::RepeatFunctionCode(BYTE station)
{
    if (m_bStatusRequest)
        return tarvic::kFcStatus;
    Station& state = StationState(station);
    if (!state.known)
        return NextFunctionCode(station);
    return state.lastFc;
}

// ---- Frames -----------------------------------------------------------------------------

HRESULT CApi::BuildRequestFrame(const BYTE* pdu, int length)
{
    if (pdu == nullptr)
        return E_POINTER;
    if (length < 0 || static_cast<size_t>(length) > tarvic::kMaxPdu)
        return eCOMMZel_ERROR_PDU_TOO_LARGE;
    std::memset(m_abySendBuffer, 0, sizeof(m_abySendBuffer));
    const BYTE fc = m_bRepeatFrame ? RepeatFunctionCode(CurrentStation()) : NextFunctionCode(CurrentStation());
    m_nFrameLength = static_cast<int>(tarvic::BuildSd2(m_abySendBuffer, sizeof(m_abySendBuffer), CurrentStation(),
                                                       LocalAddress(), fc, pdu, static_cast<size_t>(length)));
    return m_nFrameLength > 0 ? S_OK : eCOMMZel_ERROR_PDU_TOO_LARGE;
}

HRESULT CApi::BuildPollFrame()
{
    std::memset(m_abySendBuffer, 0, sizeof(m_abySendBuffer));
    const BYTE fc = m_bRepeatFrame ? RepeatFunctionCode(CurrentStation()) : NextFunctionCode(CurrentStation());
    m_nFrameLength = static_cast<int>(
        tarvic::BuildSd1(m_abySendBuffer, sizeof(m_abySendBuffer), CurrentStation(), LocalAddress(), fc));
    return S_OK;
}

void CApi::UnframeResponse()
{
    const int pduLength = std::max(0, m_nFrameLength - 9 - GetFrameTrailerLength());
    std::memmove(m_abyReceiveBuffer, m_abyReceiveBuffer + 7, static_cast<size_t>(pduLength));
    std::memset(m_abyReceiveBuffer + pduLength, 0, sizeof(m_abyReceiveBuffer) - static_cast<size_t>(pduLength));
    m_nFrameLength = pduLength;
}

// ---- Line -------------------------------------------------------------------------------

void CApi::BeforeTransmit()
{
    m_hPort->SetRts(false);
}

void CApi::AfterTransmit()
{
    m_hPort->SetRts(false);
}

HRESULT CApi::LineErrorCode(DWORD flags) const
{
    if ((flags & serial::kLineFrame) != 0)
        return eCOMMZel_ERROR_CE_FRAME;
    if ((flags & serial::kLineOverrun) != 0)
        return eCOMMZel_ERROR_CE_OVERRUN;
    if ((flags & serial::kLineRxOver) != 0)
        return eCOMMZel_ERROR_CE_RXOVER;
    if ((flags & serial::kLineParity) != 0)
        return eCOMMZel_ERROR_CE_RXPARITY;
    if ((flags & serial::kLineBreak) != 0)
        return eCOMMZel_ERROR_CE_BREAK;
    return S_OK;
}

HRESULT CApi::Transmit()
{
    if (m_hPort == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    if (m_currentDest.m_sInfo.m_nPROFIBUSAddress == m_sAPData.m_nLocalAddr)
    {
        TraceString("Station address equals local address!!\n\n");
        return eCOMMZel_ERROR_INVALID_REQUEST;
    }
    const bool afterAnswer = m_bAnswerEndedLine && !QuietTimeBeforeEveryFrame() && WaitAfterAnswer();
    m_bAnswerEndedLine = false;
    if (!afterAnswer)
    {
        const HRESULT quiet = WaitForQuietLine();
        if (FAILED(quiet))
            return quiet;
    }
    BeforeTransmit();
    m_hPort->PurgeInput();
    m_hPort->PurgeOutput();
    CBaseComm::SCP_Send(m_currentDest.m_sInfo, m_nFrameLength, m_abySendBuffer);
    const serial::IoResult result =
        m_hPort->Write(m_abySendBuffer, static_cast<size_t>(m_nFrameLength), std::max<LONG>(1, GetSendTimeout()));
    AfterTransmit();
    if (result != serial::IoResult::Ok)
    {
        // A write the line did not take in time is a failure, never a frame sent.
        TraceString(result == serial::IoResult::TimedOut ? "The write timed out in transmit.\n\n"
                                                         : "The write failed in transmit.\n\n");
        m_hPort->PurgeOutput();
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    }
    ++m_counters.framesSent;
    m_counters.bytesSent += m_nFrameLength;
    return S_OK;
}

HRESULT CApi::WaitForQuietLine()
{
    ++m_counters.quietWaits;
    for (int round = 0; round < 85; ++round)
    {
        m_hPort->PurgeInput();
        Sleep(static_cast<DWORD>(std::max<LONG>(1, GetQuietTime())));
        if (m_hPort->QueuedInput() <= 0)
            return S_OK;
    }
    TraceString("Could not achieve quiet time!!\n\n");
    return eCOMMZel_ERROR_TRANSMIT_ERROR;
}

bool CApi::WaitAfterAnswer()
{
    const double rate = BitsPerSecond(m_sAPData.m_eBaudRate);
    // Anything on the line since the answer (another master, noise) calls for the quiet time.
    if (rate <= 0 || m_hPort->QueuedInput() != 0)
        return false;
    const auto idle = std::chrono::microseconds(static_cast<long long>(33 * 1e6 / rate) + 1);
    std::this_thread::sleep_until(m_answerEnd + idle);
    return m_hPort->QueuedInput() == 0;
}

DWORD CApi::AnswerDeadlineMs()
{
    const double rate = BitsPerSecond(m_sAPData.m_eBaudRate);
    const double bit = rate > 0 ? 1000.0 / rate : 0;
    const double character = GetBitsPerCharacter() * bit;
    if (m_bPollTiming)
        return static_cast<DWORD>(character * GetLifeListCharDelay());
    const LONG slot =
        std::max<LONG>(static_cast<LONG>((IsHighRate(m_sAPData.m_eBaudRate) ? 1200 : 300) * bit), GetMinimumSlotTime());
    return static_cast<DWORD>(character * (GetReceiveCharDelay() + 255) + slot);
}

void CApi::StartCallDeadline()
{
    const LONG budget =
        m_sAPData.m_sTimeouts.RECEIVE_MASTER_TIMEOUT > 0 ? m_sAPData.m_sTimeouts.RECEIVE_MASTER_TIMEOUT : 15000;
    m_callDeadline = GetTickCount64() + static_cast<ULONGLONG>(budget);
}

bool CApi::CallDeadlinePassed() const
{
    return m_callDeadline != 0 && GetTickCount64() >= m_callDeadline;
}

void CApi::DrainLateAnswers()
{
    if (m_hPort == nullptr)
        return;
    const DWORD quietMs = std::max<DWORD>(AnswerDeadlineMs(), 20);
    ULONGLONG quietUntil = GetTickCount64() + quietMs;
    bool drained = false;
    for (;;)
    {
        const ULONGLONG now = GetTickCount64();
        if (now >= quietUntil || CallDeadlinePassed())
            break;
        if (m_hPort->QueuedInput() <= 0)
        {
            const serial::IoResult waited =
                m_hPort->WaitReadable(static_cast<int>(std::min<ULONGLONG>(quietUntil - now, 10)));
            if (waited == serial::IoResult::Failed || waited == serial::IoResult::Closed)
                break;
            if (m_hPort->QueuedInput() <= 0)
            {
                Sleep(1);
                continue;
            }
        }
        BYTE discard[256];
        size_t got = 0;
        if (m_hPort->Read(discard, sizeof(discard), &got) != serial::IoResult::Ok)
            break;
        if (got > 0)
        {
            drained = true;
            m_counters.bytesReceived += static_cast<long>(got);
            quietUntil = GetTickCount64() + quietMs;
        }
    }
    if (drained)
    {
        ++m_counters.lateFrames;
        TraceString("A late answer came after the time-out and was thrown away!!\n\n");
    }
}

HRESULT CApi::ReadLineErrors()
{
    DWORD errors = 0;
    return m_hPort->TakeLineErrors(&errors) && errors != 0 ? LineErrorCode(errors) : S_OK;
}

HRESULT CApi::WaitForInput(ULONGLONG deadline, serial::IoResult* waited)
{
    const ULONGLONG now = GetTickCount64();
    const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
    *waited = m_hPort->WaitReadable(left);
    const HRESULT line = ReadLineErrors();
    if (FAILED(line))
        return line;
    if (*waited == serial::IoResult::Closed)
        return LineEnded();
    if (*waited == serial::IoResult::Failed)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    if (*waited == serial::IoResult::TimedOut)
    {
        VerifyTimeoutPause();
        if (m_hPort->QueuedInput() <= 0)
        {
            TraceString("While waiting for the receive buffer to fill, we timed out!!\n\n");
            return eCOMMZel_ERROR_TIMEOUT;
        }
        TraceString("We timed out, but found some new chars and returned successfully!!\n\n");
    }
    return S_OK;
}

HRESULT CApi::VerifyFrameChecksum(const tarvic::Frame& frame)
{
    switch (frame.fault)
    {
    case tarvic::Fault::None:
        return S_OK;
    case tarvic::Fault::Checksum:
        TraceString("Check sum is invalid!!\n\n");
        return eCOMMZel_ERROR_VERIFY_CHECKSUM;
    case tarvic::Fault::Crc:
        TraceString("CRC is invalid!!\n\n");
        return eCOMMZel_ERROR_VERIFY_CRC;
    case tarvic::Fault::StartDelimiter:
        TraceString("Invalid start delimiter!!\n\n");
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    default:
        // The frame's start tells which kind of frame came out wrong.
        if (m_nFrameLength > 0 && m_abyReceiveBuffer[0] == tarvic::kShortAck)
            TraceString("Got a single ACK, but received more than 1 byte!!\n\n");
        else if (m_nFrameLength > 0 && m_abyReceiveBuffer[0] == tarvic::kSD1)
            TraceString("Got SD1 frame, but length or end_delim is bad!!\n\n");
        else
            TraceString("Got SD2 frame, but length or end_delim is bad!!\n\n");
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    }
}

HRESULT CApi::ReceiveFrame(tarvic::Frame* frame)
{
    std::memset(m_abyReceiveBuffer, 0, sizeof(m_abyReceiveBuffer));
    m_nFrameLength = 0;
    const ULONGLONG deadline = GetTickCount64() + AnswerDeadlineMs();
    const bool crc = GetFrameTrailerLength() == 2;
    for (;;)
    {
        serial::IoResult waited = serial::IoResult::Ok;
        const HRESULT hr = WaitForInput(deadline, &waited);
        if (FAILED(hr))
            return hr;
        size_t got = 0;
        const size_t room = sizeof(m_abyReceiveBuffer) - static_cast<size_t>(m_nFrameLength);
        if (room == 0)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        const serial::IoResult read = m_hPort->Read(m_abyReceiveBuffer + m_nFrameLength, room, &got);
        if (read == serial::IoResult::Closed)
            return LineEnded();
        if (read != serial::IoResult::Ok)
        {
            TraceString("ReadFile failed\n\n");
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        }
        m_nFrameLength += static_cast<int>(got);
        m_counters.bytesReceived += static_cast<long>(got);
        if (got == 0)
        {
            // A port that shows itself readable and gives nothing still has its deadline.
            if (waited == serial::IoResult::TimedOut || GetTickCount64() >= deadline)
                return eCOMMZel_ERROR_TIMEOUT;
            Sleep(1);
            continue;
        }
        *frame = tarvic::Parse(m_abyReceiveBuffer, static_cast<size_t>(m_nFrameLength), crc, false);
        if (frame->kind == tarvic::Kind::Incomplete)
            continue;
        TraceReceivedFrame();
        return VerifyFrameChecksum(*frame);
    }
}

HRESULT CApi::LineEnded()
{
    TraceString("The line has ended (hung up, or the port went away)!!\n\n");
    // The dead port is let go at once, so that the device can come back under its name.
    m_hPort.reset();
    m_bLineLost = true;
    ResetStations();
    return eCOMMZel_ERROR_LOST_CONNECTION;
}

HRESULT CApi::ReopenLine()
{
    return eCOMMZel_ERROR_LOST_CONNECTION;
}

HRESULT CApi::EnsureLine()
{
    if (m_hPort != nullptr)
        return S_OK;
    if (!m_bLineLost)
        return eCOMMZel_ERROR_NOTOPEN;
    const HRESULT hr = ReopenLine();
    if (FAILED(hr) || m_hPort == nullptr)
    {
        TraceString("The line is not back yet!!\n\n");
        return eCOMMZel_ERROR_LOST_CONNECTION;
    }
    TraceString("The line is back and open again.\n\n");
    return S_OK;
}

void CApi::SendResyncPoll()
{
    BuildPollFrame();
    Transmit();
    Delay(20);
    // Nothing says that the station heard it (a silent station did not): the next frame to
    // it starts the count afresh too, else it may take a new job for a repeat of the last.
    StationState(CurrentStation()).known = false;
}

// One frame out and its answer in. A frame that is not answered, or answered with a
// damaged frame, a negative acknowledgement or a frame from someone else, goes out again
// unchanged, frame-count bit included, so that the station recognises the repeat.
HRESULT CApi::ExchangeFrame(tarvic::Frame* reply)
{
    const int attempts = std::max<LONG>(0, m_sAPData.m_sRetries.Tarvic_MASTER_RETRY) + 1;
    int overruns = std::max<LONG>(0, m_sAPData.m_sRetries.Tarvic_SERIAL_OVERRUN_RETRY);
    BYTE frame[kL4BufferSize];
    const int frameLength = m_nFrameLength;
    std::memcpy(frame, m_abySendBuffer, static_cast<size_t>(frameLength));
    HRESULT hr = E_FAIL;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (CallDeadlinePassed())
        {
            TraceString("The job's deadline has passed!!\n\n");
            hr = eCOMMZel_ERROR_TIMEOUT;
            break;
        }
        if (attempt > 0)
        {
            ++m_counters.retries;
            char line[96];
            std::snprintf(line, sizeof(line), "Send failed!!  Retrying....  (repeat %d, FC 0x%02X)\n\n", attempt,
                          frame[0] == tarvic::kSD1 ? frame[3] : frame[6]);
            TraceString(line);
            std::memcpy(m_abySendBuffer, frame, static_cast<size_t>(frameLength));
            m_nFrameLength = frameLength;
        }
        hr = Transmit();
        if (hr == eCOMMZel_ERROR_TRANSMIT_ERROR && m_hPort != nullptr &&
            m_hPort->WaitReadable(0) == serial::IoResult::Closed)
            hr = LineEnded();
        if (SUCCEEDED(hr))
            hr = ReceiveFrame(reply);
        if (SUCCEEDED(hr) && reply->kind != tarvic::Kind::ShortAck &&
            (reply->da != LocalAddress() || (reply->sa & 0x7F) != CurrentStation()))
        {
            TraceString("The answer came from another station or went to another master!!\n\n");
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        }
        if (SUCCEEDED(hr) && reply->kind == tarvic::Kind::Sd1 && (reply->fc == 0x02 || reply->fc == 0x03) &&
            !m_bStatusRequest)
        {
            TraceString("We received a NAK!!\n\n");
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        }
        if (SUCCEEDED(hr))
        {
            m_bAnswerEndedLine = true;
            m_answerEnd = std::chrono::steady_clock::now();
            return hr;
        }
        if (hr == eCOMMZel_ERROR_TIMEOUT)
            DrainLateAnswers();
        if (hr == eCOMMZel_ERROR_CE_OVERRUN && overruns > 0)
        {
            --overruns;
            --attempt;
        }
        if (hr == eCOMMZel_ERROR_INVALID_REQUEST || hr == eCOMMZel_ERROR_NOTOPEN ||
            hr == eCOMMZel_ERROR_LOST_CONNECTION)
            break;
    }
    // The station may have lost count: the next frame to it starts the sequence afresh.
    StationState(CurrentStation()).known = false;
    return hr;
}

HRESULT CApi::ExchangeAsMaster(const BYTE* pdu, int length)
{
    m_wExpectedReference = Reference(pdu, static_cast<size_t>(length));
    HRESULT hr = BuildRequestFrame(pdu, length);
    if (FAILED(hr))
        return hr;
    for (int round = 0; round < 500; ++round)
    {
        if (round > 0 && CallDeadlinePassed())
        {
            TraceString("The job's deadline has passed while polling!!\n\n");
            return eCOMMZel_ERROR_TIMEOUT;
        }
        tarvic::Frame reply;
        hr = ExchangeFrame(&reply);
        if (FAILED(hr))
            return hr;
        if (reply.kind == tarvic::Kind::ShortAck)
        {
            BuildPollFrame();
            continue;
        }
        if (reply.kind == tarvic::Kind::Sd2)
        {
            const WORD reference = Reference(reply.pdu, reply.pduLength);
            if (reply.pduLength >= 6 && reference != m_wExpectedReference)
            {
                // An answer to an earlier request: not ours. Ask again for the real one.
                ++m_counters.staleReplies;
                char line[96];
                std::snprintf(line, sizeof(line), "Stale answer (reference 0x%04X, expected 0x%04X) dropped!!\n\n",
                              reference, m_wExpectedReference);
                TraceString(line);
                BuildPollFrame();
                continue;
            }
            TraceString("Successful!  Unframing\n\n");
            UnframeResponse();
            return S_OK;
        }
        TraceString("We did not receive an SD2 frame!!\n\n");
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    }
    TraceString("We were just polling!  We reached a max number of tries!\n\n");
    return eCOMMZel_ERROR_RECEIVE_ERROR;
}

// The station is client (a download in master-master mode): poll it for its request and
// answer that request with the PDU given. Each answer goes only to the request whose
// reference it carries; a request that comes after the answer was taken is kept for the
// next call instead of being answered with the same PDU again.
HRESULT CApi::AnswerStation(const BYTE* pdu, int length)
{
    Station& state = StationState(CurrentStation());
    std::vector<BYTE> answer(pdu, pdu + length);
    bool sent = false;
    WORD answered = 0;
    tarvic::Frame reply;
    bool fromPending = !state.pendingRequest.empty();
    if (!fromPending)
        BuildPollFrame();
    for (int round = 0; round < 500; ++round)
    {
        if (round > 0 && CallDeadlinePassed())
        {
            TraceString("The job's deadline has passed while polling!!\n\n");
            return eCOMMZel_ERROR_TIMEOUT;
        }
        if (fromPending)
        {
            fromPending = false;
            std::memcpy(m_abyReceiveBuffer, state.pendingRequest.data(), state.pendingRequest.size());
            m_nFrameLength = static_cast<int>(state.pendingRequest.size());
            reply = tarvic::Parse(m_abyReceiveBuffer, state.pendingRequest.size(), GetFrameTrailerLength() == 2, false);
            state.pendingRequest.clear();
        }
        else
        {
            const HRESULT hr = ExchangeFrame(&reply);
            if (FAILED(hr))
                return hr;
        }
        if (reply.kind == tarvic::Kind::ShortAck)
        {
            if (sent)
            {
                TraceString("Successful!  Copying request...\n\n");
                std::memcpy(m_abyReceiveBuffer, m_stationRequest.data(), m_stationRequest.size());
                state.answeredReference = answered;
                state.answered = true;
                return S_OK;
            }
            TraceString("Re-polling!!\n\n");
            BuildPollFrame();
            continue;
        }
        if (reply.kind != tarvic::Kind::Sd2 || reply.pduLength < 6)
        {
            TraceString("We did not receive an SD2 request frame!!\n\n");
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        }
        const WORD reference = Reference(reply.pdu, reply.pduLength);
        if (sent && reference == answered)
        {
            // The same request again after our answer went out: a late copy, or the station
            // missed our answer. Either way it gets the very same frame, frame-count bit
            // included, so that it takes the answer once.
            TraceString("Station repeats the request just answered; answer repeated!!\n\n");
            m_bRepeatFrame = true;
            const HRESULT hr = BuildRequestFrame(answer.data(), length);
            m_bRepeatFrame = false;
            if (FAILED(hr))
                return hr;
            continue;
        }
        if (sent && reference != answered)
        {
            // The station took our answer and asks for the next one: keep its request.
            state.pendingRequest.assign(m_abyReceiveBuffer, m_abyReceiveBuffer + m_nFrameLength);
            std::memcpy(m_abyReceiveBuffer, m_stationRequest.data(), m_stationRequest.size());
            state.answeredReference = answered;
            state.answered = true;
            return S_OK;
        }
        if (!sent && state.answered && reference == state.answeredReference)
        {
            // The station asks again for what it was already given; it had it, so this
            // answer is for the next request, which it has not made yet.
            TraceString("Station repeats an answered request; polling for the next!!\n\n");
            BuildPollFrame();
            continue;
        }
        m_stationRequest.assign(m_abyReceiveBuffer, m_abyReceiveBuffer + m_nFrameLength);
        answer[4] = reply.pdu[4];
        answer[5] = reply.pdu[5];
        answered = reference;
        const HRESULT hr = BuildRequestFrame(answer.data(), length);
        if (FAILED(hr))
            return hr;
        sent = true;
    }
    TraceString("We were just polling!  We reached a max number of tries!\n\n");
    return eCOMMZel_ERROR_RECEIVE_ERROR;
}

// ---- Destinations -----------------------------------------------------------------------

void CApi::SelectDestination(const CDestInfo& destination, bool permanent)
{
    if (m_currentDest.IsValid() && !(m_currentDest == destination) && !IsConnectionPermanent(m_currentDest))
        ReleaseCurrentDestination();
    if (FindConnection(destination) < 0)
    {
        CConnection entry;
        entry.m_dest = destination;
        entry.m_bPermanent = permanent ? TRUE : FALSE;
        AddConnection(entry);
    }
    else if (permanent)
        ConnectionEntry(destination)->m_bPermanent = TRUE;
    m_currentDest = destination;
}

HRESULT CApi::ReleaseCurrentDestination()
{
    if (m_currentDest.IsValid() && FindConnection(m_currentDest) >= 0)
    {
        RemoveConnection(m_currentDest);
        StopKeepAlive(m_currentDest);
    }
    m_currentDest.Clear();
    return S_OK;
}

// ---- Interface --------------------------------------------------------------------------

HRESULT CApi::OpenOnPort(std::unique_ptr<serial::ISerialPort> port, const sCOMMZel_AP_DATA& record)
{
    if (port == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    m_hPort = std::move(port);
    m_bLineLost = false;
    m_hPort->SetRts(true);
    m_hPort->PurgeInput();
    m_hPort->PurgeOutput();
    m_byFunctionCode = tarvic::kFcFirst;
    ResetStations();
    m_bAnswerEndedLine = false;
    m_sAPData = record;
    sCOMMZel_AP_DATA copy = record;
    return CBaseComm::SCP_Open(&copy);
}

HRESULT CApi::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    return pAPData == nullptr ? E_POINTER : eCOMMZel_ERROR_NOTOPEN;
}

HRESULT CApi::SCP_Close()
{
    if (m_hPort == nullptr && !m_bLineLost)
        return TraceHResult(eCOMMZel_ERROR_NOTOPEN);
    ReleaseCurrentDestination();
    StopAll();
    if (m_hPort != nullptr)
        m_hPort->SetRts(false);
    m_hPort.reset();
    m_bLineLost = false;
    ResetStations();
    return TraceHResult(CBaseComm::SCP_Close());
}

HRESULT CApi::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    LockGIT();
    m_hrLastSend = eCOMMZel_ERROR_TRANSMIT_ERROR;
    std::memset(m_abyReceiveBuffer, 0, sizeof(m_abyReceiveBuffer));
    HRESULT hr = S_OK;
    if (pbyRequestBuffer == nullptr)
        hr = E_POINTER;
    else if (nRequestLength < 1)
        hr = eCOMMZel_ERROR_PDU_LENGTH;
    else
        hr = EnsureLine();
    if (SUCCEEDED(hr))
    {
        SelectDestination(CDestInfo(sDestInfo), false);
        TouchKeepAlive(m_currentDest);
        StartCallDeadline();
        const BYTE type = nRequestLength >= 2 ? pbyRequestBuffer[1] : 0;
        if (type == 1 || type == 7)
            hr = ExchangeAsMaster(pbyRequestBuffer, nRequestLength);
        else if (type == 2 || type == 3)
            hr = AnswerStation(pbyRequestBuffer, nRequestLength);
        else
            hr = eCOMMZel_ERROR_INVALID_REQUEST;
        if (FAILED(hr) && hr != eCOMMZel_ERROR_INVALID_REQUEST && !m_bPollTiming && m_hPort != nullptr)
        {
            // Resynchronise the station: a first frame (FCV 0) restarts its count.
            SendResyncPoll();
        }
        m_callDeadline = 0;
    }
    m_hrLastSend = hr;
    if (hr != S_OK)
        UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CApi::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    HRESULT hr = m_hrLastSend;
    if (SUCCEEDED(hr))
    {
        if (pnResponsePDULength == nullptr || ppbyResponsePDUBuffer == nullptr || *ppbyResponsePDUBuffer != nullptr)
            hr = E_POINTER;
        else
        {
            const int length = std::clamp(m_nFrameLength, 0, kL4BufferSize);
            BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(std::max(length, 1))));
            if (block == nullptr)
                hr = E_OUTOFMEMORY;
            else
            {
                std::memcpy(block, m_abyReceiveBuffer, static_cast<size_t>(length));
                *ppbyResponsePDUBuffer = block;
                *pnResponsePDULength = length;
            }
        }
    }
    // A response is handed out once: a second receive without a send finds nothing.
    m_hrLastSend = eCOMMZel_ERROR_RECEIVE_ERROR;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CApi::LifeList(LONG_PTR lAbortHandle)
{
    LockGIT();
    m_lAbortHandle = lAbortHandle;
    m_bPollTiming = true;
    m_bStatusRequest = true;
    const CDestInfo previous = m_currentDest;
    EnsureLine();
    for (LONG address = 0; address <= 126 && m_hPort != nullptr; ++address)
    {
        m_currentDest.Clear();
        m_currentDest.m_sInfo.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        m_currentDest.m_sInfo.m_nPROFIBUSAddress = address;
        sCOMMZel_DEVICE device{};
        device.m_nAddr = address;
        device.m_eBaudRate = m_sAPData.m_eBaudRate;
        FireUpdateAddress(&device);
        BuildPollFrame();
        tarvic::Frame reply;
        if (SUCCEEDED(Transmit()) && SUCCEEDED(ReceiveFrame(&reply)) && reply.kind == tarvic::Kind::Sd1 &&
            reply.sa == address && reply.da == LocalAddress() &&
            (reply.fc == 0x00 || reply.fc == 0x20 || reply.fc == 0x30))
        {
            device.m_eStationType = static_cast<eCOMMZel_STATION_TYPES>(reply.fc);
            device.m_eLifeListType = eCOMMZel_DEVICE_TYPE_Tarvic_CABLE;
            m_bStatusRequest = false;
            FireFoundStation(&device);
            m_bStatusRequest = true;
            if (m_b10bit)
                break;
        }
        if (IsAborted())
            break;
    }
    m_currentDest = previous;
    m_bPollTiming = false;
    m_bStatusRequest = false;
    m_lAbortHandle = 0;
    UnlockGIT();
    return S_OK;
}

HRESULT CApi::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = TRUE;
    return S_OK;
}

HRESULT CApi::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = TRUE;
    return S_OK;
}

HRESULT CApi::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    SelectDestination(CDestInfo(sDestInfo), true);
    AddProcess(sDestInfo);
    UnlockGIT();
    return TraceHResult(S_OK);
}

HRESULT CApi::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    HRESULT hr = S_OK;
    if (ReleaseProcess(sDestInfo) || sDestInfo.m_lProcessID == -1)
    {
        m_currentDest = CDestInfo(sDestInfo);
        hr = ReleaseCurrentDestination();
        if (sDestInfo.m_lProcessID == -1)
            RemoveStation(sDestInfo);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CApi::SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized)
{
    const CDestInfo destination(sDestInfo);
    if (bLegitimized)
    {
        StartKeepAlive(destination, kLegitimizedKeepAliveMs);
        m_bLegitimized = TRUE;
    }
    else
    {
        StopKeepAlive(destination);
        m_bLegitimized = FALSE;
    }
    SetConnectionAuthorized(destination, bLegitimized ? TRUE : FALSE);
    return S_OK;
}

HRESULT CApi::SendPoll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    const CDestInfo previous = m_currentDest;
    m_currentDest = CDestInfo(sDestInfo);
    m_bPollTiming = true;
    m_bStatusRequest = true;
    HRESULT hr = EnsureLine();
    if (SUCCEEDED(hr))
    {
        BuildPollFrame();
        hr = Transmit();
        tarvic::Frame reply;
        if (SUCCEEDED(hr))
            hr = ReceiveFrame(&reply);
    }
    m_bPollTiming = false;
    m_bStatusRequest = false;
    m_currentDest = previous;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CApi::SendKeepAlive(CDestInfo destination)
{
    // The keep-alive does not reopen a lost line: the next job does.
    if (m_hPort == nullptr)
        return m_bLineLost ? eCOMMZel_ERROR_LOST_CONNECTION : eCOMMZel_ERROR_NOTOPEN;
    const CDestInfo previous = m_currentDest;
    m_currentDest = destination;
    HRESULT hr = S_OK;
    if (!m_b10bit)
    {
        BuildPollFrame();
        hr = Transmit();
        if (SUCCEEDED(hr))
        {
            m_bPollTiming = true;
            tarvic::Frame reply;
            ReceiveFrame(&reply);
            m_bPollTiming = false;
        }
    }
    else
    {
        BYTE request[24];
        int length = 0;
        BuildKeepAliveRequest(&length, request);
        StartCallDeadline();
        hr = ExchangeAsMaster(request, length);
        m_callDeadline = 0;
    }
    m_currentDest = previous;
    return hr;
}

HRESULT CApiCable::OpenCable(const sCOMMZel_AP_DATA& record)
{
    DWORD rate = 0;
    switch (record.m_eBaudRate)
    {
    case 0:
        rate = 9600;
        break;
    case 2:
        rate = 19200;
        break;
    case 100:
        rate = 38400;
        break;
    case 101:
        rate = 57600;
        break;
    case 102:
        rate = 115200;
        break;
    default:
        return eCOMMZel_ERROR_INVALIDCONFIG;
    }
    int error = 0;
    std::unique_ptr<serial::ISerialPort> port = serial::OpenPort(serial::PortPath(record.m_nComPort), &error);
    if (port == nullptr)
        return CommZelPortOpenStatus(error);
    if (!port->Configure({rate, serial::Parity::Even, 8, 1}))
        return eCOMMZel_ERROR_NOTOPEN;
    return OpenOnPort(std::move(port), record);
}

HRESULT CApiCable::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    LockGIT();
    const HRESULT hr = OpenCable(*pAPData);
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CApiCable::ReopenLine()
{
    const sCOMMZel_AP_DATA record = m_sAPData;
    return OpenCable(record);
}
