// The Tarvic token protocol of the cable driver (plain build: the host is the only master
// and holds the token): the frame transmitters, the receive machine, the station list and
// the state machine that serves send, poll and station-probe requests.
#pragma once

#include <ptplain/PtSerialLine.h>

#include <win/WinTypes.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

inline constexpr BYTE PT_SD1 = 0x10;
inline constexpr BYTE PT_SD2 = 0x68;
inline constexpr BYTE PT_SD4 = 0xDC;
inline constexpr BYTE PT_SC = 0xE5;
inline constexpr BYTE PT_ED = 0x16;
inline constexpr BYTE PT_FC_FDL_STATUS = 0x49;
inline constexpr BYTE PT_FC_FIRST_REQUEST = 0x6C;
inline constexpr BYTE PT_NO_ANSWER = 159;

enum PtState : WORD
{
    MS_OFFLINE = 0,
    MS_LISTEN_TOKEN = 1,
    MS_CLAIM_TOKEN = 2,
    MS_PASS_TOKEN = 3,
    MS_CHECK_TOKEN_PASS = 4,
    MS_AWAIT_STATUS_RESPONSE = 5,
    MS_ACTIVE_IDLE = 6,
    MS_USE_TOKEN = 7,
    MS_AWAIT_DATA_RESPONSE = 9,
};

enum PtEvent : WORD
{
    EVENT_NONE = 0,
    EVENT_RESPONSE_TIMEOUT = 1,
    EVENT_GAP_RESPONSE = 2,
    EVENT_LINE_ERROR = 3,
    EVENT_TOKEN_TO_TS = 4,
    EVENT_TOKEN_TO_NS = 5,
    EVENT_TOKEN_PASS_TIMEOUT = 6,
    EVENT_XMIT_FDL_REQUEST = 7,
    EVENT_PASS_TO_SELF = 8,
    EVENT_PASS_TO_NS = 9,
    EVENT_SEND_DATA = 10,
    EVENT_POLL = 11,
};

// The device's protocol settings (the logical device's values).
struct PtSettings
{
    BYTE ts_adr = 0;
    BYTE highest_adr = 126;
    BYTE baudrate = 1; // index: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200
    ULONG tslot = 100;
    BYTE tgap = 10;
    ULONG retries = 2;
    // The multi-master build (ptlink32): the station listens, joins the logical ring,
    // passes the token and probes the gap.
    bool multiMaster = false;
    // Every protocol timer runs this many times longer (test equipment on a loaded machine
    // cannot answer within the bus's own times); the short busy delay is not scaled.
    ULONG timerScale = 1;
};

// Where the confirmations of requests go (called with the driver lock held; must not
// call back into the protocol).
class IPtConfirm
{
public:
    virtual ~IPtConfirm() = default;
    // A send or poll: `result` 0 acknowledged without data, the low four bits of the
    // answer's frame control with data, 159 no answer.
    virtual void SendConfirmed(BYTE result, const std::vector<BYTE>& data) = 0;
    // A station probe: the station's status frame control, or 159.
    virtual void StatusConfirmed(BYTE station, BYTE result) = 0;
};

struct PtStation
{
    BYTE address = 0;
    BYTE bFCRequest = PT_FC_FIRST_REQUEST;
    BYTE status = 0;
};

class PtProtocol final : public IPtLineSink
{
public:
    // The caller owns `line` and `confirm`; both outlive the protocol.
    PtProtocol(PtSerialLine& line, IPtConfirm& confirm);
    ~PtProtocol() override;
    PtProtocol(const PtProtocol&) = delete;
    PtProtocol& operator=(const PtProtocol&) = delete;

    BOOL ProtocolStartup(const PtSettings& settings);
    void ProtocolHalt();

    // Requests; false when the token is busy with another request (or the protocol is
    // not running). A send with `dsap`/`ssap` carries them as the data unit's first bytes.
    bool SendRequest(BYTE destination, const std::vector<BYTE>& data, bool highPriority = false,
                     std::optional<BYTE> dsap = std::nullopt, std::optional<BYTE> ssap = std::nullopt);
    // A poll with `dsap`/`ssap` is an SD2 frame whose data unit is just the two SAP bytes.
    bool PollRequest(BYTE destination, bool highPriority = false, std::optional<BYTE> dsap = std::nullopt,
                     std::optional<BYTE> ssap = std::nullopt);
    bool ProbeStation(BYTE destination);
    // Multi-master build: 1 the station is known, 0 not known (or not running), -1 a
    // connect sequence is under way (ask again).
    int IsNetworkAddressActive(BYTE address);
    // Multi-master build: the address to probe on this token hold, 255 for none.
    BYTE GetNextGapUpdate();
    // Multi-master build: the station has joined the ring (the opening user may go on).
    bool Joined() const { return m_joined; }
    WORD CurrentEvent();

    // IPtLineSink: the read thread's entries.
    void LineErrors(BYTE errors) override;
    void ByteReceived(BYTE octet) override;

    // What the state machine holds, for the device's status and for tests.
    WORD CurrentState();
    ULONG Tslot() const { return m_Tslot; }
    ULONG Tsync() const { return m_Tsync; }
    ULONG TokenLostTime() const { return m_tokenLost; }
    ULONG CharTime() const { return m_charTime; }
    ULONG Tfdl() const { return m_Tfdl; }
    ULONG Tttr() const { return m_Tttr; }
    std::optional<PtStation> ListFindStationCopy(BYTE address);
    // PS and NS from the station table.
    void ResetNextPreviousStation();
    BYTE PreviousStation();
    BYTE NextStation();
    PtStation* ListAddStation(BYTE address);
    BOOL ListRemoveStation(BYTE address);
    PtStation* ListFindStation(BYTE address);
    // PS and NS from the ring flags heard while listening.
    void SetNsPs();

    // The frames as this station sends them.
    static std::vector<BYTE> BuildSD1(BYTE da, BYTE sa, BYTE fc);
    static std::vector<BYTE> BuildSD2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& dataUnit);
    static std::vector<BYTE> BuildToken(BYTE da, BYTE sa);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kTimers = 10;

    // Frames.
    void Xmit(const std::vector<BYTE>& frame);
    void XmitSD1Reply(BYTE fc);
    void XmitFDLRequest(BYTE da);
    void XmitPoll(BYTE da, BYTE fc);
    void XmitMessage();
    void XmitTokenToSelf();
    void XmitTokenTo(BYTE da);

    // Receive machine.
    // A frame's octets follow each other without a pause: a frame that stalls longer than
    // a slot time is dead, and the receive machine starts over (true when it did).
    bool DropStalledFrame();
    void Tarvic_NoState(BYTE octet);
    void Tarvic_SD1State(BYTE octet);
    void Tarvic_SD2State(BYTE octet);
    void Tarvic_SD4State(BYTE octet);
    void ResetReceive();

    // State machine.
    void Process_RcvChar();
    void Process_SD1(BYTE da, BYTE sa, BYTE fc);
    void Process_FDL_STATUS(BYTE da, BYTE sa);
    void Process_FDL_STATUS_REPLY(BYTE da, BYTE sa, BYTE fc);
    static void RestartFrameCount(PtStation& station);
    void Process_POLL(BYTE da, BYTE sa);
    void Process_NAK(BYTE da, BYTE fc);
    void Process_SD2();
    void Process_SC();
    void Process_TokenPass(BYTE da, BYTE sa);
    void Process_LineErr();
    void OffLine_Enter();
    void ActiveIdle_Enter();
    void ActiveIdleTimeout();
    void ClaimToken_Enter();
    void PassToken_Enter();
    bool CheckAccess_Enter() const;
    void UseToken_Enter();
    void UseTokenTimeout();
    void AwaitData_Enter();
    void AwaitDataDpcThread();
    void AwaitDataStartPoll();
    void AwaitDataPollTimeout();
    void AwaitStatus_Enter();
    void AwaitStatusTimeout();
    void GiveUpRequest();
    void confirm_send_request(BYTE result, bool withData);
    bool Receiving() const;
    ULONG GetRcvCount() const;
    void ShortDelay() const;
    void ResetIdle() { m_idleCount = static_cast<LONG>(m_tokenLost); }

    // Multi-master build.
    void ListenToken_Enter();
    void ListenTokenDpcThread();
    void CheckTokenPass_Enter();
    void CheckTokenPassTimeout();
    void PassTokenTimeout();
    void PassTokenToNs();
    void PassTokenToSelf();
    void MultiPassToken_Enter(WORD from);
    void MultiFdlStatusReply(BYTE sa, BYTE fc);
    void MultiAwaitStatusTimeout();
    void MultiTokenPass(BYTE da, BYTE sa);
    void connect_probe_timeout();
    void confirm_status_request();
    void ReleaseOpener() { m_joined = true; }
    void RemoveAndRecompute(BYTE address);

    // Timers: a timer started with v ms expires after v + 1 ms, in the timer thread with
    // the driver lock held. Stopping number kTimers (or above) stops all of them.
    void drv_start_timer(int timer, ULONG ms);
    void drv_stop_timer(int timer);
    void TimerThread();
    void RunTimer(int timer);

    PtSerialLine& m_line;
    IPtConfirm& m_confirm;
    std::recursive_mutex m_lock; // the driver lock
    std::condition_variable_any m_timerWake;
    std::array<std::optional<Clock::time_point>, kTimers> m_timers{};
    std::array<Clock::time_point, kTimers> m_timerStarted{}; // for the trace of the elapsed time
    bool m_timerStop = false;
    std::thread m_timerThread;

    // Port record.
    BYTE m_TS = 0;
    BYTE m_HSA = 126;
    std::array<std::unique_ptr<PtStation>, 127> m_stations{};
    ULONG m_Tslot = 0;
    ULONG m_Tsync = 0;
    ULONG m_tokenLost = 0;
    ULONG m_charTime = 0;
    ULONG m_Tfdl = 0;
    ULONG m_Tttr = 0;
    LONG m_idleCount = 0;
    WORD wCurrentState = MS_OFFLINE;
    WORD wEvent = EVENT_NONE;
    std::atomic<bool> ProtocolRunning{false};
    std::atomic<BYTE> m_lineErrors{0};
    BYTE m_fdlAddress = 0;
    BYTE m_bPreviousStation = 255;
    BYTE m_bNextStation = 255;
    BYTE m_statusAnswer = 0x10;
    ULONG m_lastRcvCount = 0;
    LONG m_pollsPending = 0;
    ULONG m_iRetryCount = 0;
    ULONG m_retryLimit = 2;
    bool m_noData = false;
    bool bWriteWaitForACK = false;
    bool bWriteWaitForPollResp = false;
    std::vector<BYTE> m_rcvData;
    // Transmit side.
    BYTE m_destination = 0;
    bool m_writeRequest = false;
    std::vector<BYTE> m_xmitData;
    BYTE m_xmitFc = 0;
    bool m_destExt = false;
    bool m_srcExt = false;
    BYTE m_dsap = 0;
    BYTE m_ssap = 0;
    bool m_highPriority = false;
    bool m_charReceived = false;
    bool m_hung = false;
    bool m_earlyAck = false;
    bool m_statusPending = false;
    bool m_sendPending = false;
    LONG m_statusBudget = 25;

    // Multi-master build.
    bool m_multi = false;
    ULONG m_timerScale = 1;
    std::array<ULONG, 127> m_ringFlags{};
    BYTE m_tokenTarget = 255;
    BYTE m_tokenPassRetries = 0;
    BYTE m_lastTokenReceiver = 255;
    BYTE m_lastTokenSender = 255;
    BYTE m_bListenTokenStage = 0;
    BYTE m_savedFdlAddress = 255;
    BYTE m_connectAddress = 255;
    BYTE m_connectStage = 1;
    BYTE m_monitored = 255;
    BYTE m_GUF = 10;
    BYTE m_gapCount = 10;
    BYTE m_probeAddress = 255; // the station a pending status request asks about
    std::atomic<bool> m_joined{false};

    // Receive machine.
    WORD m_rcvState = 0;
    ULONG m_sd1Count = 0;
    BYTE m_sd1[4] = {};
    BYTE m_sd1SrcOfLast = 0;
    ULONG m_sd2Count = 0;
    BYTE m_sd2Le = 0;
    BYTE m_sd2Da = 0;
    BYTE m_sd2Sa = 0;
    BYTE m_sd2Fc = 0;
    BYTE m_sd2Sum = 0;
    BYTE m_sd2LineSum = 0;
    BYTE m_sd2Data[256] = {};
    bool m_rcvDestExt = false;
    bool m_rcvSrcExt = false;
    ULONG m_sd4Count = 0;
    BYTE m_sd4Da = 0;
    Clock::time_point m_lastOctetAt{}; // when the last octet came in
};
