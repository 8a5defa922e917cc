// CTapiThread: the worker of a modem call, speaking AT commands on the modem's serial port
// (our stand-in for the telephony service). It probes a cellular modem and sends its PIN,
// dials the number and tells the call object the call's states (the modem's result codes)
// and the replies to its requests, carries out the remote modem module's security dialogue
// (password and callback prompts), waits for the module's callback and answers it, and hangs
// up. Its loop (Run, on a thread of its own) waits for the start-call and start-PIN events,
// the exit event and queued work from the line controller (CModemLine). What happens is told
// to the connection dialog as the messages below; secrets are never traced, reported or kept.
#pragma once

#include "CModemPort.h"

#include <LinkeightInterfaces/ICommZel.h>
#include <Linkeight/IModemLine.h>
#include <telephony/TelephonyCall.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CTapiThread final : public ITelephonyCallSink, public ITelephonyLineSink
{
public:
    using Notify = IModemLine::Notify;
    // Opens the modem's port at a baud rate (tests hand in a pseudo-terminal's).
    using PortOpener = std::function<std::unique_ptr<IModemPort>(int baud)>;

    struct Timeouts
    {
        DWORD find = 2000;        // RCV_SERIAL_FIND_TIMEOUT
        DWORD delay = 2000;       // RCV_SERIAL_DELAY
        DWORD connect = 60000;    // MODEM_CONNECT_TIMEOUT
        DWORD initialInfo = 3000; // MODEM_INITIAL_INFO_TIMEOUT
    };

    CTapiThread(PortOpener opener, Notify notify, Timeouts timeouts);
    ~CTapiThread();
    CTapiThread(const CTapiThread&) = delete;
    CTapiThread& operator=(const CTapiThread&) = delete;

    // The access point's time-outs (RCV_SERIAL_FIND_TIMEOUT, RCV_SERIAL_DELAY,
    // MODEM_INITIAL_INFO_TIMEOUT and the connect time-out).
    void SetTimeouts(const Timeouts& timeouts);

    // The controller's call and line objects; until they are given the worker has its own.
    void SetCallObjects(TelephonyCall* pCall, TelephonyLineObject* pLine);
    // The controller's two start events (manual-reset, not owned); until they are given the
    // worker has its own.
    void SetStartEvents(HANDLE hStartCall, HANDLE hStartPin);

    // ---- the worker's loop ----
    // Starts the thread that runs Run.
    void Start();
    // The call to place on the start-call event.
    void SetCall(const std::string& dialable, int baud, bool elevenBit);
    // Makes the loop wait for the events (set before the first start event).
    void ArmEvents();
    void SignalStartCall();
    void SignalStartPin();
    // Queues work for the worker (the controller's requests while a dialogue runs).
    void PostJob(std::function<void()> job);
    // Runs work on the worker and waits for it; false when the worker does not run.
    bool RunJob(const std::function<void()>& job);
    // Signals the exit event and waits until the loop has ended.
    void Exit();
    bool IsRunning() const;
    bool OnWorkerThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

    // Cellular modems: finds the modem at 9600 or 19200 baud (two attempts each) and leaves
    // the port open for the PIN (WM_MODEM_PIN 3), or WM_MODEM_PIN 7.
    void ProbeCellModem();
    void SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs);

    // Dials and follows the call to its end or to the line carrying data; then the module's
    // first answer decides (security prompts, or WM_MODEM_CONNECTED 3). A number with
    // anything but dial characters is refused (WM_MODEM_PASSWORD 7) and never reaches the
    // modem.
    // The line's frame is set first: 11-bit (even parity) or 10-bit (no parity).
    HRESULT InitiateCall(const std::string& dialable, int baud, bool elevenBit = false);
    void SendPassword(const std::string& password);
    void SendCallbackNumber(const std::string& number);

    // Ends the call: escape to command mode and hang up. The hang-up is the reply to a drop
    // request (result 0, or LINEERR_OPERATIONFAILED when the modem does not confirm), and the
    // call is idle after it. The port is closed.
    HRESULT HangupCall();

    // Listens on the modem's port for the module calling back until a call rings (the line
    // object hears of the new call), the exit event or queued work. False when the port
    // cannot be opened.
    bool WaitForCall(int baud);
    // Answers the ringing call: a positive request id (status 330, answer mode: the call is
    // reported connected without module dialogue), else status 331, WM_MODEM_CALLBACK 7 and
    // the port closed.
    HRESULT AnswerCall();
    // A failure of the telephony side: status 407, the error's text, WM_MODEM_PASSWORD 7.
    void ReportTelephonyError(LONG code);
    // The text of a telephony error (its first text, and its second where it has one when
    // `withSecond`); empty for a code without text.
    static std::string TelephonyErrorText(LONG code, bool withSecond);
    // A text of the connection dialogs by its number, in English when the language has none.
    static std::string DialogText(int number);

    // The call sink: the connected handling (the module's first answer decides).
    void OnCallState(TelephonyCall& call, DWORD state, DWORD mode, DWORD privilege) override;
    void OnCallReply(TelephonyCall&, LONG, LONG, DWORD) override {}
    // The line sink's handlers do nothing: the controller hears of new calls.
    void OnLineNewCall(TelephonyLineObject&, ULONG_PTR, DWORD, DWORD) override {}
    void OnLineClose(TelephonyLineObject&) override {}

    bool IsPortOpen() const { return m_port != nullptr && m_port->IsOpen(); }
    bool CallConnected() const { return m_bCallConnected; }
    // The descriptor of the connected line for the protocol server's modem side; -1 when
    // no call carries data.
    int CommHandle() const { return m_bCallConnected && m_port != nullptr ? m_port->Handle() : -1; }

    static bool IsDialable(const std::string& number);

private:
    int Run();
    HRESULT Send(const std::string& text);
    std::string Answer() const
    {
        return std::string(reinterpret_cast<const char*>(m_byBuffer), static_cast<size_t>(m_nBufferLength));
    }
    void SetAnswer(const std::string& text);
    HRESULT Receive();
    // Waits until bytes are queued at the port (read into `pending`) or the deadline has
    // passed: 0, or eCOMMZel_ERROR_TIMEOUT (also for a failed port).
    HRESULT GetLineStatus(std::chrono::steady_clock::time_point deadline, std::string* pending);
    HRESULT ReceiveAndParse(DWORD timeoutMs);
    void ParseModuleResponse();
    void ClosePort();
    void Post(UINT message, WPARAM w, LPARAM l = 0);
    void Status(LPARAM id) { Post(WM_MODEM_STATUS, 2, id); }
    void PostText(const std::string& text);
    void Pause(DWORD ms);
    // The module's first answer after the call connected.
    void FirstAnswer();
    bool WorkQueued();

    PortOpener m_opener;
    // The connection dialog's messages; empty when no dialog listens.
    Notify m_hDialog;
    TelephonyCall m_ownCall;
    TelephonyLineObject m_ownLine;
    TelephonyCall* m_pCall = &m_ownCall;
    TelephonyLineObject* m_pLine = &m_ownLine;
    DWORD m_dwFindTimeout = 2000;
    DWORD m_dwDelay = 2000;
    DWORD m_dwConnectTimeout = 60000;
    DWORD m_dwInitialInfoTimeout = 3000;
    std::unique_ptr<IModemPort> m_port;
    // One answer of the modem or the module, the last 255 bytes at most.
    BYTE m_byBuffer[256] = {};
    int m_nBufferLength = 0;
    DWORD m_dwTimeout = 2000;
    // The PIN command is kept to recognise the modem's echo; the secrets themselves are not.
    std::string m_strPinCommand;
    bool m_bPinPending = false;
    bool m_bReplied = false;
    bool m_bAnswerMode = false;
    bool m_bCallConnected = false;
    bool m_bConnectedReported = false;
    // What the module came back with after CONNECT, before the connected handling read it.
    std::string m_strEarly;
    // The callback number given to the module (a number, not a secret).
    std::string m_strCallback;

    // The loop's state: the call to place and the events.
    std::string m_strDialable;
    int m_nBaud = 9600;
    bool m_b11Bit = false;
    mutable std::mutex m_lock;
    // Manual-reset; the start events are the controller's once it gives them.
    HANDLE m_hStartCall = nullptr;
    HANDLE m_hStartPin = nullptr;
    HANDLE m_hExit = nullptr;
    HANDLE m_hOwnStartCall = nullptr;
    HANDLE m_hOwnStartPin = nullptr;
    // Auto-reset: work was queued.
    HANDLE m_hWork = nullptr;
    bool m_bExit = false;
    bool m_bArmed = false;
    bool m_bRunning = false;
    bool m_bCallStarted = false;
    std::deque<std::function<void()>> m_jobs;
    std::thread m_thread;
};
