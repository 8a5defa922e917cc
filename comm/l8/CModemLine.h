// CModemLine: the modem line controller of a connection server. It runs each modem call on a
// worker (CTapiThread) that it starts per call: placing the call, the cellular probe and the
// replies of the module dialogue are handed to the worker, which tells the connection dialog
// what happens by messages. Once the line carries data the controller hands it to the
// protocol server's modem side; it ends the call, and keeps the debounce countdown going while
// a modem connection is up. It hears of the call's states and the replies to its requests
// through the telephony stand-in's call object, and of the module calling back through the
// line object, and tells the dialog of each. Radio modems use no call: their record goes to
// the protocol server as it is.
#pragma once

#include "CTapiThread.h"

#include <LinkeightInterfaces/ICommZel.h>
#include <telephony/TelephonyCall.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CDebounceThread;

class CModemLine final : public IModemLine, public ITelephonyCallSink, public ITelephonyLineSink
{
public:
    using Notify = CTapiThread::Notify;
    using PortOpener = CTapiThread::PortOpener;
    using Timeouts = CTapiThread::Timeouts;

    CModemLine(PortOpener opener, Notify notify, Timeouts timeouts = {});
    ~CModemLine();
    CModemLine(const CModemLine&) = delete;
    CModemLine& operator=(const CModemLine&) = delete;

    // Where the messages go (the connection dialog; empty: no dialog is open); workers
    // started later use it.
    void SetNotify(Notify notify) override;
    // The client's main window (WM_MODEM_REMOTE_HANGUP); empty when none.
    void SetMainWindow(Notify notify) override;

    // The server's own interfaces (not counted) and the protocol server's modem side.
    // E_NOINTERFACE when either of the first two is null.
    HRESULT SetInterfaces(ICommZel* pComm, ICommZelModem* pModem, ICommZelL7Modem* pL7Modem);
    // Keeps the first debounce object it gets; null forgets it.
    void SetDebounce(CDebounceThread* pDebounce);
    void SetModemInUse(bool inUse);

    // eCOMMZel_ERROR_MODEM_BUSY while a modem connection is up. There is no telephony
    // service to set up here: the worker speaks to the modem itself.
    HRESULT PrepareTelephony() override;
    HRESULT ShutdownTelephony() override { return S_OK; }

    // Places the call of `connection` (its dialable number) at `baud`; always S_OK, the
    // outcome comes as messages.
    HRESULT PlaceCall(const sCOMMZel_MODEM_CONNECTION& connection, int baud, bool elevenBit) override;
    HRESULT StartCellAuthorization() override;
    HRESULT SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs) override;
    HRESULT SendPassword(const std::string& password) override;
    HRESULT SendCallbackNumber(const std::string& number) override;
    HRESULT SetAwaitingCallback(bool await) override
    {
        m_bAwaitCallback = await;
        return S_OK;
    }

    // Hands the connected call to the protocol server; eCOMMZel_ERROR_NOT_CONNECTED when no
    // call was placed or its line carries no data.
    HRESULT Connect() override;
    HRESULT ConnectRadio(const sCOMMZel_MODEM_CONNECTION& connection) override;
    // The user's disconnect: the radio modem's record is withdrawn, a call is ended.
    HRESULT Disconnect() override;
    // Ends the call. With a callback pending the worker stays and the line is opened again
    // for the module's call, which is answered and reported connected without module
    // dialogue; eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE when the line cannot listen.
    HRESULT EndCall() override;
    HRESULT HangupCall();
    HRESULT DeallocateAndClose();
    HRESULT DisconnectLayer7() override;
    HRESULT IsModemConnected(LONG* pbConnected) override;
    // Gives back every authorisation of the server's connections.
    void ReleaseAllAuthorizations() override;

    void PostStatusText(const std::string& text);
    void PostStatusId(LPARAM id);

    // The call sink: each state and reply as a status line; a disconnect with its reason.
    void OnCallState(TelephonyCall& call, DWORD state, DWORD mode, DWORD privilege) override;
    void OnCallReply(TelephonyCall& call, LONG requestId, LONG result, DWORD kind) override;
    // The line sink: the module calling back is answered; a closed line ends the wait.
    void OnLineNewCall(TelephonyLineObject& line, ULONG_PTR newCall, DWORD addressId, DWORD privilege) override;
    void OnLineClose(TelephonyLineObject& line) override;

    // Set by the silent connect for the time of its dialog.
    bool m_bSilent = false;

    bool CallPlaced() const { return m_bCallPlaced; }
    bool HasWorker() const { return m_pThread != nullptr; }
    // The call and line objects the worker tells (tests drive them as the service would).
    TelephonyCall& Call() { return m_call; }
    TelephonyLineObject& Line() { return m_line; }

private:
    void NewWorker();
    void Tell(UINT message, WPARAM wParam, LPARAM lParam);
    bool HasDialog();
    bool OnWorker() const { return m_pThread != nullptr && m_pThread->OnWorkerThread(); }
    // The "DebugModem" switch under the communication layer's debug key.
    static bool DebugSwitch();

    PortOpener m_opener;
    TelephonyLineObject m_line;
    TelephonyCall m_call;
    LONG m_nLineId = 0;
    std::mutex m_windowLock;
    Notify m_hDialog;
    Notify m_hMainWnd;
    Timeouts m_timeouts;
    ICommZel* m_pComm = nullptr;
    ICommZelModem* m_pModem = nullptr;
    ICommZelL7Modem* m_pL7Modem = nullptr;
    std::unique_ptr<CTapiThread> m_pThread;
    CDebounceThread* m_pDebounce = nullptr;
    int m_hCommDev = -1;
    // Manual-reset: start the worker's call or its cellular probe.
    HANDLE m_hStartCall = nullptr;
    HANDLE m_hStartPin = nullptr;
    // Auto-reset: the reply to a drop request came; the call became idle.
    HANDLE m_evDropReply = nullptr;
    HANDLE m_evIdle = nullptr;
    sCOMMZel_MODEM_CONNECTION m_connection{};
    int m_nBaud = 9600;
    // Read and written by the dialog's thread and the worker's.
    std::atomic<bool> m_bCallPlaced{false};
    std::atomic<bool> m_bAwaitCallback{false};
    bool m_bThreadStarted = false;
    std::atomic<bool> m_bHangingUp{false};
    std::atomic<bool> m_bUserDisconnect{false};
    std::atomic<bool> m_bDisconnected{false};
    bool m_bDebug = false;
};
