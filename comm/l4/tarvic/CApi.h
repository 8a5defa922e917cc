// CApi: the master link layer of the Tarvic link on a serial port. One request PDU goes
// out in an SD2 frame and its answer is polled for until the station has it ready. The
// frame-count bit is kept per station, a retry repeats the very frame that went
// unanswered (so the station takes it as a repeat and does not process it twice), and a
// reply is accepted only from the station asked, to this master, for this request.
#pragma once

#include "CBaseComm.h"
#include "TarvicFrame.h"

#include <serial/SerialPort.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

class CApi : public CBaseComm
{
public:
    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT LifeList(LONG_PTR lAbortHandle) override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SendKeepAlive(CDestInfo destination) override;

    // Opens the link on a port that is already open (tests hand in a fake port; the modem
    // transport a borrowed line). Takes the access point as SCP_Open does.
    HRESULT OpenOnPort(std::unique_ptr<serial::ISerialPort> port, const sCOMMZel_AP_DATA& record);
    bool IsOpen() const { return m_hPort != nullptr; }
    // What the link has done, for tests and the benchmark.
    struct Counters
    {
        int framesSent = 0;
        int retries = 0;
        int staleReplies = 0;
        int lateFrames = 0; // frames that came after their deadline and were thrown away
        long bytesSent = 0;
        long bytesReceived = 0;
        int quietWaits = 0; // frames that waited the quiet time before they went out
    };
    const Counters& Statistics() const { return m_counters; }

    // The frame-control byte for the next new frame to a station, and the repeat of the
    // last one. Public for the tests of the sequence.
    BYTE NextFunctionCode(BYTE station);
    BYTE RepeatFunctionCode(BYTE station);

protected:
    explicit CApi(const char* deviceName) : CBaseComm(deviceName) {}

    // Steps that derived links replace.
    virtual HRESULT BuildRequestFrame(const BYTE* pdu, int length);
    virtual void UnframeResponse();
    virtual HRESULT BuildPollFrame();
    virtual int GetFrameTrailerLength() { return 0; }
    virtual LONG GetReceiveCharDelay() { return m_sAPData.m_sTimeouts.RCV_Tarvic_SERIAL_CHAR_DELAY; }
    virtual LONG GetSendTimeout() { return m_sAPData.m_sTimeouts.SND_Tarvic_SERIAL_TIMEOUT; }
    virtual LONG GetLifeListCharDelay() { return m_sAPData.m_sTimeouts.LIFELIST_Tarvic_SERIAL_CHAR_DELAY; }
    virtual LONG GetQuietTime() { return m_sAPData.m_sTimeouts.Tarvic_SERIAL_QUIET; }
    virtual LONG GetMinimumSlotTime() { return 0; }
    virtual void BeforeTransmit();
    virtual void AfterTransmit();
    virtual int GetBitsPerCharacter() { return 11; }
    virtual HRESULT Transmit();
    // Whether every frame waits the quiet time, the frames of a series too (a modem or a
    // radio keys its own line between the frames). The cable waits it only where the line's
    // state is unknown.
    virtual bool QuietTimeBeforeEveryFrame() { return false; }

    HRESULT ReceiveFrame(tarvic::Frame* frame);
    // The line has ended (the far end hung up, the adapter was pulled out): the dead port is
    // closed and the loss reported; the next job opens the line again (EnsureLine).
    HRESULT LineEnded();
    // Opens the line again after it ended, on the access point kept at the open. A link on a
    // line that it does not own (a borrowed modem line) cannot: the lost connection stays
    // until the line's owner opens the link anew.
    virtual HRESULT ReopenLine();
    // S_OK with a port to work on: the open one, or the line opened again after it ended.
    HRESULT EnsureLine();
    // Waits until characters are queued or the deadline (a tick count) passes.
    HRESULT WaitForInput(ULONGLONG deadline, serial::IoResult* waited);
    // The line errors since the last look, as a status code (S_OK for none).
    HRESULT ReadLineErrors();
    // After a time-out: a short pause, then one more look at the queue.
    void VerifyTimeoutPause() { Delay(30); }
    // Maps the parser's verdict on a complete frame to a status code.
    HRESULT VerifyFrameChecksum(const tarvic::Frame& frame);
    // A poll that restarts the station's frame count; no answer is awaited.
    void SendResyncPoll();
    DWORD AnswerDeadlineMs();
    // After a time-out: reads and throws away whatever the station still sends, until the
    // line has been quiet for one answer deadline, so that a late answer is never taken
    // for the answer to a later frame. Stops at the call's deadline.
    void DrainLateAnswers();
    // The deadline of one job (the master's receive time-out from the start of SCP_Send);
    // no exchange, retry or poll of the job goes past it.
    void StartCallDeadline();
    bool CallDeadlinePassed() const;
    HRESULT ExchangeFrame(tarvic::Frame* reply);
    HRESULT ExchangeAsMaster(const BYTE* pdu, int length);
    HRESULT AnswerStation(const BYTE* pdu, int length);
    void SelectDestination(const CDestInfo& destination, bool permanent);
    HRESULT ReleaseCurrentDestination();
    BYTE CurrentStation() const { return static_cast<BYTE>(m_currentDest.m_sInfo.m_nPROFIBUSAddress); }
    BYTE LocalAddress() const { return static_cast<BYTE>(m_sAPData.m_nLocalAddr); }
    void ResetStations() { m_stations.clear(); }
    // The quiet-time wait: up to 85 rounds of purging the input and sleeping the quiet time
    // until the input stays empty.
    HRESULT WaitForQuietLine();
    // The station's answer that ended the last exchange was whole and nothing has come
    // since: the line is idle, and the next frame of the series waits only the idle time
    // the frames need between them (33 bit times from the end of that answer).
    bool WaitAfterAnswer();

    std::unique_ptr<serial::ISerialPort> m_hPort;
    bool m_bStatusRequest = false;
    bool m_bPollTiming = false;
    bool m_bRepeatFrame = false; // the frame being built repeats the last one
    bool m_bLineLost = false;    // the line ended while open; m_hPort is gone until it is back
    Counters m_counters;

private:
    // What the master knows of one station's link.
    struct Station
    {
        bool known = false; // a first frame (FCV 0) has gone to it since the open
        BYTE lastFc = tarvic::kFcFirst;
        std::vector<BYTE> pendingRequest; // a station request that came before it was due
        WORD answeredReference = 0;
        bool answered = false;
    };
    Station& StationState(BYTE address) { return m_stations[address]; }
    HRESULT LineErrorCode(DWORD flags) const;

    std::map<BYTE, Station> m_stations;
    std::vector<BYTE> m_stationRequest; // the last station request frame (AnswerStation)
    WORD m_wExpectedReference = 0;
    ULONGLONG m_callDeadline = 0; // tick count; 0: none
    // Set when an exchange ended with the station's whole answer; any frame sent clears it.
    bool m_bAnswerEndedLine = false;
    std::chrono::steady_clock::time_point m_answerEnd{};
};

// The PC/Tarvic cable on a serial port (the link layer by itself).
class CApiCable final : public CApi
{
public:
    static constexpr CLSID clsid = CLSID_API;
    CApiCable() : CApi("CApi") {}
    // The keep-alive threads call into the link: they are stopped and joined before any
    // part of the object goes (in the final class, so no virtual call sees a part gone).
    ~CApiCable() override { StopAll(); }
    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;

protected:
    HRESULT ReopenLine() override;

private:
    HRESULT OpenCable(const sCOMMZel_AP_DATA& record);
};
