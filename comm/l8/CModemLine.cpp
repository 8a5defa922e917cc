// The modem line controller.
#include "CModemLine.h"

#include "CDebounceThread.h"

#include <registry/Registry.h>
#include <texts/Resbroker.h>
#include <win/DebugOutput.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <termios.h>

CModemLine::CModemLine(PortOpener opener, Notify notify, Timeouts timeouts)
    : m_opener(std::move(opener)), m_hDialog(std::move(notify)), m_timeouts(timeouts)
{
    m_hStartCall = CreateEvent(nullptr, TRUE, FALSE);
    m_hStartPin = CreateEvent(nullptr, TRUE, FALSE);
    m_evDropReply = CreateEvent(nullptr, FALSE, FALSE);
    m_evIdle = CreateEvent(nullptr, FALSE, FALSE);
}

CModemLine::~CModemLine()
{
    if (m_pThread != nullptr)
        m_pThread->Exit();
    m_pThread.reset();
    m_call.ClearSinks();
    m_line.ClearSinks();
    for (HANDLE h : {m_hStartCall, m_hStartPin, m_evDropReply, m_evIdle})
        CloseHandle(h);
}

void CModemLine::SetNotify(Notify notify)
{
    std::lock_guard<std::mutex> hold(m_windowLock);
    m_hDialog = std::move(notify);
}

void CModemLine::SetMainWindow(Notify notify)
{
    std::lock_guard<std::mutex> hold(m_windowLock);
    m_hMainWnd = std::move(notify);
}

bool CModemLine::HasDialog()
{
    std::lock_guard<std::mutex> hold(m_windowLock);
    return static_cast<bool>(m_hDialog);
}

void CModemLine::Tell(UINT message, WPARAM wParam, LPARAM lParam)
{
    Notify dialog;
    {
        std::lock_guard<std::mutex> hold(m_windowLock);
        dialog = m_hDialog;
    }
    if (dialog)
        dialog(message, wParam, lParam);
    else if (message == WM_MODEM_STATUS && wParam == 1)
        CoTaskMemFree(reinterpret_cast<void*>(lParam));
}

HRESULT CModemLine::SetInterfaces(ICommZel* pComm, ICommZelModem* pModem, ICommZelL7Modem* pL7Modem)
{
    m_pComm = pComm;
    m_pModem = pModem;
    m_pL7Modem = pL7Modem;
    return pComm == nullptr || pModem == nullptr ? E_NOINTERFACE : S_OK;
}

void CModemLine::SetDebounce(CDebounceThread* pDebounce)
{
    if (pDebounce == nullptr)
        m_pDebounce = nullptr;
    else if (m_pDebounce == nullptr)
        m_pDebounce = pDebounce;
}

void CModemLine::SetModemInUse(bool inUse)
{
    if (m_pDebounce != nullptr)
        m_pDebounce->SetModemInUse(inUse);
}

HRESULT CModemLine::PrepareTelephony()
{
    LONG connected = 0;
    if (SUCCEEDED(IsModemConnected(&connected)) && connected != 0)
        return eCOMMZel_ERROR_MODEM_BUSY;
    return S_OK;
}

void CModemLine::PostStatusText(const std::string& text)
{
    if (!HasDialog())
        return;
    // A block of 256 bytes that the receiver frees with the task allocator.
    auto* block = static_cast<char*>(CoTaskMemAlloc(256));
    if (block == nullptr)
        return;
    std::memset(block, 0, 256);
    std::memcpy(block, text.data(), std::min<size_t>(text.size(), 255));
    Tell(WM_MODEM_STATUS, 1, reinterpret_cast<LPARAM>(block));
}

void CModemLine::PostStatusId(LPARAM id)
{
    Tell(WM_MODEM_STATUS, 2, id);
}

bool CModemLine::DebugSwitch()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof value;
    const bool on =
        RegQueryValueExA(key, "DebugModem", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && value != 0;
    RegCloseKey(key);
    return on;
}

void CModemLine::NewWorker()
{
    if (m_pThread != nullptr)
        m_pThread->Exit();
    Notify dialog;
    {
        std::lock_guard<std::mutex> hold(m_windowLock);
        dialog = m_hDialog;
    }
    m_pThread = std::make_unique<CTapiThread>(m_opener, dialog, m_timeouts);
    m_pThread->SetStartEvents(m_hStartCall, m_hStartPin);
    m_pThread->Start();
}

HRESULT CModemLine::PlaceCall(const sCOMMZel_MODEM_CONNECTION& connection, int baud, bool elevenBit)
{
    sCOMMZel_AP_DATA ap{};
    if (m_pComm != nullptr && SUCCEEDED(m_pComm->GetAccessPointData(&ap)))
    {
        // The access point's time-outs, where it sets them.
        if (ap.m_sTimeouts.RCV_SERIAL_FIND_TIMEOUT > 0)
            m_timeouts.find = static_cast<DWORD>(ap.m_sTimeouts.RCV_SERIAL_FIND_TIMEOUT);
        if (ap.m_sTimeouts.RCV_SERIAL_DELAY > 0)
            m_timeouts.delay = static_cast<DWORD>(ap.m_sTimeouts.RCV_SERIAL_DELAY);
        if (ap.m_sTimeouts.MODEM_INITIAL_INFO_TIMEOUT > 0)
            m_timeouts.initialInfo = static_cast<DWORD>(ap.m_sTimeouts.MODEM_INITIAL_INFO_TIMEOUT);
    }
    m_connection = connection;
    m_nBaud = baud;
    m_bAwaitCallback = false;
    m_bDisconnected = false;
    // The worker of the cellular probe (its port open, the PIN given) places the call too.
    if (m_pThread == nullptr || !m_bThreadStarted)
        NewWorker();
    m_bThreadStarted = false;
    const std::string dialable(connection.m_szDialable,
                               strnlen(connection.m_szDialable, sizeof connection.m_szDialable));
    m_bDebug = DebugSwitch();
    if (m_bDebug)
    {
        // The number only: no secret of the connection is ever traced.
        char line[160];
        std::snprintf(line, sizeof line, "Placing call to (Dialable) : %s\n", dialable.c_str());
        OutputDebugStringA(line);
    }
    m_pThread->SetCall(dialable, baud, elevenBit);
    m_nLineId = connection.m_lLineID;
    // Both hear of the call: this controller (status lines) and the worker (its connected
    // handling).
    m_call.AddSink(this);
    m_line.AddSink(this);
    m_pThread->SetCallObjects(&m_call, &m_line);
    m_pThread->ArmEvents();
    PostStatusText(CTapiThread::DialogText(316) + " " + dialable);
    SetEvent(m_hStartCall);
    m_bCallPlaced = true;
    SetModemInUse(true);
    return S_OK;
}

HRESULT CModemLine::StartCellAuthorization()
{
    m_bThreadStarted = true;
    NewWorker();
    m_pThread->ArmEvents();
    SetEvent(m_hStartPin);
    SetModemInUse(true);
    return S_OK;
}

HRESULT CModemLine::SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs)
{
    if (m_pThread != nullptr)
        m_pThread->PostJob(
            [thread = m_pThread.get(), pinCommand, pin = std::string(pin), timeoutMs]() mutable
            {
                thread->SendPin(pinCommand, pin, timeoutMs);
                std::fill(pin.begin(), pin.end(), '\0');
            });
    return S_OK;
}

HRESULT CModemLine::SendPassword(const std::string& password)
{
    if (m_pThread != nullptr)
        m_pThread->PostJob(
            [thread = m_pThread.get(), password = std::string(password)]() mutable
            {
                thread->SendPassword(password);
                std::fill(password.begin(), password.end(), '\0');
            });
    return S_OK;
}

HRESULT CModemLine::SendCallbackNumber(const std::string& number)
{
    if (m_pThread != nullptr)
        m_pThread->PostJob([thread = m_pThread.get(), number] { thread->SendCallbackNumber(number); });
    return S_OK;
}

HRESULT CModemLine::Connect()
{
    if (!m_bCallPlaced || m_pThread == nullptr)
        return eCOMMZel_ERROR_NOT_CONNECTED;
    int handle = -1;
    m_pThread->RunJob([&, thread = m_pThread.get()] { handle = thread->CommHandle(); });
    if (handle < 0)
        return eCOMMZel_ERROR_NOT_CONNECTED;
    m_hCommDev = handle;
    m_connection.m_hCommDev = handle;
    const HRESULT hr = m_pL7Modem != nullptr ? m_pL7Modem->Connect(&m_connection) : E_NOINTERFACE;
    m_bCallPlaced = false;
    m_bAwaitCallback = false;
    return hr;
}

HRESULT CModemLine::ConnectRadio(const sCOMMZel_MODEM_CONNECTION& connection)
{
    m_connection = connection;
    const HRESULT hr = m_pL7Modem != nullptr ? m_pL7Modem->Connect(&m_connection) : E_NOINTERFACE;
    if (FAILED(hr))
        PostStatusId(423);
    SetModemInUse(true);
    return hr;
}

HRESULT CModemLine::Disconnect()
{
    m_bUserDisconnect = true;
    sCOMMZel_AP_DATA ap{};
    if (m_pComm != nullptr && SUCCEEDED(m_pComm->GetAccessPointData(&ap)) &&
        ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_RADIO_MODEM)
        return DisconnectLayer7();
    return EndCall();
}

HRESULT CModemLine::EndCall()
{
    const HRESULT hr = HangupCall();
    if (!m_bAwaitCallback)
        return hr;
    m_bDisconnected = false;
    PostStatusId(332);
    // The line listens for the module's call on the same worker.
    if (m_pThread == nullptr || !m_pThread->IsRunning())
        return eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE;
    m_line.Open(m_nLineId);
    m_line.AddSink(this);
    m_call.AddSink(this);
    m_pThread->PostJob(
        [this, thread = m_pThread.get(), baud = m_nBaud]
        {
            if (!thread->WaitForCall(baud))
                m_line.NotifyClose();
        });
    return S_OK;
}

HRESULT CModemLine::HangupCall()
{
    if (m_bHangingUp)
    {
        if (m_bDebug)
            OutputDebugStringA("Somebody entered HangupCall a second time!!\n");
        return S_OK;
    }
    m_bHangingUp = true;
    sCOMMZel_AP_DATA ap{};
    if (m_pComm != nullptr && SUCCEEDED(m_pComm->GetAccessPointData(&ap)) &&
        ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM)
        DisconnectLayer7();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30000);
    ResetEvent(m_evDropReply);
    ResetEvent(m_evIdle);
    // A call without handle, or one already idle, is neither dropped nor waited for.
    const DWORD state = m_call.Handle() != 0 ? m_call.State() : LINECALLSTATE_UNKNOWN;
    if (m_call.Handle() != 0 && state != LINECALLSTATE_IDLE && m_pThread != nullptr)
    {
        PostStatusId(317);
        // The worker drops the call between its own steps; its reply and the idle state come
        // through the call object.
        if (m_pThread->RunJob([thread = m_pThread.get()] { thread->HangupCall(); }))
        {
            auto left = [&]
            {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                        .count();
                return static_cast<DWORD>(ms > 0 ? ms : 0);
            };
            WaitForSingleObject(m_evDropReply, left());
            WaitForSingleObject(m_evIdle, left());
        }
    }
    return DeallocateAndClose();
}

HRESULT CModemLine::DeallocateAndClose()
{
    m_bHangingUp = true;
    m_call.Deallocate();
    m_line.Close();
    if (!m_bAwaitCallback)
    {
        if (m_pThread != nullptr)
            m_pThread->Exit();
        m_pThread.reset();
        m_call.ClearSinks();
        m_line.ClearSinks();
        DisconnectLayer7();
    }
    // The line's descriptor belonged to the worker, which has closed it.
    m_hCommDev = -1;
    if (!m_bAwaitCallback)
    {
        if (!m_bSilent)
            Tell(WM_MODEM_CLOSED, 3, 0);
        SetModemInUse(false);
        m_bCallPlaced = false;
    }
    m_bHangingUp = false;
    m_bThreadStarted = false;
    m_bUserDisconnect = false;
    return S_OK;
}

void CModemLine::OnCallState(TelephonyCall& call, DWORD state, DWORD mode, DWORD)
{
    if (&call != &m_call)
        return;
    static const struct
    {
        DWORD state;
        LPARAM text;
    } kStates[] = {{LINECALLSTATE_IDLE, 281},      {LINECALLSTATE_OFFERING, 411},    {LINECALLSTATE_ACCEPTED, 282},
                   {LINECALLSTATE_DIALTONE, 283},  {LINECALLSTATE_DIALING, 284},     {LINECALLSTATE_RINGBACK, 285},
                   {LINECALLSTATE_BUSY, 286},      {LINECALLSTATE_SPECIALINFO, 287}, {LINECALLSTATE_CONNECTED, 288},
                   {LINECALLSTATE_PROCEEDING, 289}};
    if (state != LINECALLSTATE_DISCONNECTED)
    {
        LPARAM text = 429;
        for (const auto& row : kStates)
            if (row.state == state)
                text = row.text;
        PostStatusId(text);
        if (state == LINECALLSTATE_IDLE)
            SetEvent(m_evIdle);
        return;
    }
    // One disconnect per call.
    if (m_bDisconnected.exchange(true))
        return;
    PostStatusId(290);
    if (mode == LINEDISCONNECTMODE_NORMAL)
    {
        PostStatusId(350);
        if (m_bUserDisconnect || HasDialog())
            return;
        // The far end hung up a connection nobody watches: the line's queues go, and the
        // main window (or this controller) ends it.
        if (m_hCommDev >= 0)
            ::tcflush(m_hCommDev, TCIOFLUSH);
        Notify mainWnd;
        {
            std::lock_guard<std::mutex> hold(m_windowLock);
            mainWnd = m_hMainWnd;
        }
        if (mainWnd)
            mainWnd(WM_MODEM_REMOTE_HANGUP, 0, 0);
        else if (!OnWorker())
            Disconnect();
        return;
    }
    static const struct
    {
        DWORD mode;
        LPARAM text;
    } kModes[] = {{LINEDISCONNECTMODE_REJECT, 352},       {LINEDISCONNECTMODE_BUSY, 353},
                  {LINEDISCONNECTMODE_NOANSWER, 354},     {LINEDISCONNECTMODE_BADADDRESS, 355},
                  {LINEDISCONNECTMODE_UNREACHABLE, 356},  {LINEDISCONNECTMODE_CONGESTION, 357},
                  {LINEDISCONNECTMODE_INCOMPATIBLE, 358}, {LINEDISCONNECTMODE_UNAVAIL, 359},
                  {LINEDISCONNECTMODE_NODIALTONE, 360},   {LINEDISCONNECTMODE_NUMBERCHANGED, 361},
                  {LINEDISCONNECTMODE_OUTOFORDER, 362}};
    LPARAM text = 351;
    for (const auto& row : kModes)
        if (row.mode == mode)
            text = row.text;
    PostStatusId(text);
    // The worker that tells of the disconnect ends with its final message to the dialog,
    // whose end of the call releases the line; told from elsewhere, the line goes now.
    if (!m_bHangingUp && !OnWorker())
        DeallocateAndClose();
}

void CModemLine::OnCallReply(TelephonyCall& call, LONG, LONG result, DWORD kind)
{
    if (&call != &m_call)
        return;
    if (kind == TELEPHONY_REPLY_DROP)
    {
        PostStatusId(result == 0 ? 294 : 295);
        SetEvent(m_evDropReply);
        return;
    }
    if (kind != TELEPHONY_REPLY_MAKECALL)
        return;
    if (result == 0)
    {
        PostStatusId(292);
        return;
    }
    PostStatusId(293);
    // The error's text, and its second text where it has one; the code when it has none.
    std::string what = CTapiThread::TelephonyErrorText(result, true);
    if (what.empty())
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(result));
        what = hex;
    }
    PostStatusText(CTapiThread::DialogText(405) + " " + what);
    if (!OnWorker())
        DeallocateAndClose();
}

void CModemLine::OnLineNewCall(TelephonyLineObject& line, ULONG_PTR newCall, DWORD addressId, DWORD)
{
    if (&line != &m_line)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%s %ld/%lu", CTapiThread::DialogText(328).c_str(),
                  static_cast<long>(line.DeviceIndex()), static_cast<unsigned long>(addressId));
    PostStatusText(text);
    if (m_call.Handle() != newCall)
        m_call.Attach(newCall);
    m_call.AddSink(this);
    if (m_pThread == nullptr)
        return;
    m_pThread->SetCallObjects(&m_call, &m_line);
    if ((m_call.Features() & LINECALLFEATURE_ANSWER) == 0)
        return;
    // Told by the worker, on the worker: it answers at once.
    if (OnWorker())
        m_pThread->AnswerCall();
    else
        m_pThread->PostJob([thread = m_pThread.get()] { thread->AnswerCall(); });
}

void CModemLine::OnLineClose(TelephonyLineObject& line)
{
    if (&line != &m_line)
        return;
    PostStatusId(296);
    if (HasDialog())
        Tell(WM_MODEM_CALLBACK, 7, 0);
    else if (!OnWorker())
        HangupCall();
}

HRESULT CModemLine::DisconnectLayer7()
{
    return m_pL7Modem != nullptr ? m_pL7Modem->Disconnect() : E_NOINTERFACE;
}

HRESULT CModemLine::IsModemConnected(LONG* pbConnected)
{
    if (m_pModem == nullptr)
        return E_NOINTERFACE;
    return m_pModem->IsConnected(pbConnected);
}

void CModemLine::ReleaseAllAuthorizations()
{
    if (m_pComm == nullptr)
        return;
    sCOMMZel_CONNECTION_INFO* list = nullptr;
    int count = 0;
    if (FAILED(m_pComm->GetAllConnections(&list, &count)) || list == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        if (list[i].m_bAuthorized)
            m_pComm->ReleaseAuthorization(list[i].m_sNetInfo);
    CoTaskMemFree(list);
}
