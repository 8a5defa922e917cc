// CModemLine: the modem line controller of a connection server. It runs each modem call on a
// worker (CTapiThread) that it starts per call: placing the call, the cellular probe and the
// replies of the module dialogue are handed to the worker, which tells the connection dialog
// what happens by messages. Once the line carries data the controller hands it to the
// protocol server's modem side; it ends the call, and keeps the debounce countdown going while
// a modem connection is up. Radio modems use no call: their record goes to the protocol
// server as it is.
#pragma once

#include "CTapiThread.h"

#include <CommZel/ICommZel.h>

#include <memory>
#include <string>

class CDebounceThread;

class CModemLine
{
public:
    using Notify = CTapiThread::Notify;
    using PortOpener = CTapiThread::PortOpener;
    using Timeouts = CTapiThread::Timeouts;

    CModemLine(PortOpener opener, Notify notify, Timeouts timeouts = {});
    ~CModemLine();
    CModemLine(const CModemLine&) = delete;
    CModemLine& operator=(const CModemLine&) = delete;

    // Where the messages go (the connection dialog); workers started later use it.
    void SetNotify(Notify notify) { m_notify = std::move(notify); }

    // The server's own interfaces (not counted) and the protocol server's modem side.
    // E_NOINTERFACE when either of the first two is null.
    HRESULT SetInterfaces(ICommZel* pComm, ICommZelModem* pModem, ICommZelL7Modem* pL7Modem);
    // Keeps the first debounce object it gets; null forgets it.
    void SetDebounce(CDebounceThread* pDebounce);
    void SetModemInUse(bool inUse);

    // eCOMMZel_ERROR_MODEM_BUSY while a modem connection is up. There is no telephony
    // service to set up here: the worker speaks to the modem itself.
    HRESULT PrepareTelephony();
    HRESULT ShutdownTelephony() { return S_OK; }

    // Places the call of `connection` (its dialable number) at `baud`; always S_OK, the
    // outcome comes as messages.
    HRESULT PlaceCall(const sCOMMZel_MODEM_CONNECTION& connection, int baud, bool elevenBit);
    HRESULT StartCellAuthorization();
    HRESULT SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs);
    HRESULT SendPassword(const std::string& password);
    HRESULT SendCallbackNumber(const std::string& number);
    HRESULT SetAwaitingCallback(bool await)
    {
        m_bAwaitCallback = await;
        return S_OK;
    }

    // Hands the connected call to the protocol server; eCOMMZel_ERROR_NOT_CONNECTED when no
    // call was placed or its line carries no data.
    HRESULT Connect();
    HRESULT ConnectRadio(const sCOMMZel_MODEM_CONNECTION& connection);
    // The user's disconnect: the radio modem's record is withdrawn, a call is ended.
    HRESULT Disconnect();
    // Ends the call. With a callback pending the module is to call back: answering calls is
    // not available on this modem line, so that ends as eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE.
    HRESULT EndCall();
    HRESULT HangupCall();
    HRESULT DeallocateAndClose();
    HRESULT DisconnectLayer7();
    HRESULT IsModemConnected(LONG* pbConnected);
    // Gives back every authorisation of the server's connections.
    void ReleaseAllAuthorizations();

    void PostStatusText(const std::string& text);
    void PostStatusId(LPARAM id);

    // Set by the silent connect for the time of its dialog.
    bool m_bSilent = false;
    // Whether the remote side's normal hang-up goes to the main window (WM_MODEM_REMOTE_HANGUP).
    bool m_bHasMainWnd = false;

    bool CallPlaced() const { return m_bCallPlaced; }
    bool HasWorker() const { return m_pThread != nullptr; }

private:
    void NewWorker();
    // The "DebugModem" switch under the communication layer's debug key.
    static bool DebugSwitch();

    PortOpener m_opener;
    Notify m_notify;
    Timeouts m_timeouts;
    ICommZel* m_pComm = nullptr;
    ICommZelModem* m_pModem = nullptr;
    ICommZelL7Modem* m_pL7Modem = nullptr;
    std::unique_ptr<CTapiThread> m_pThread;
    CDebounceThread* m_pDebounce = nullptr;
    int m_hCommDev = -1;
    sCOMMZel_MODEM_CONNECTION m_connection{};
    bool m_bCallPlaced = false;
    bool m_bAwaitCallback = false;
    bool m_bThreadStarted = false;
    bool m_bHangingUp = false;
    bool m_bUserDisconnect = false;
    bool m_bDisconnected = false;
    bool m_bDebug = false;
};
