// The modem line controller.
#include "CModemLine.h"

#include "CDebounceThread.h"

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <cstdio>
#include <cstring>

CModemLine::CModemLine(PortOpener opener, Notify notify, Timeouts timeouts)
    : m_opener(std::move(opener)), m_notify(std::move(notify)), m_timeouts(timeouts)
{
}

CModemLine::~CModemLine()
{
    if (m_pThread != nullptr)
        m_pThread->Exit();
    m_pThread.reset();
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
    // A block of 256 bytes that the receiver frees with the task allocator.
    auto* block = static_cast<char*>(CoTaskMemAlloc(256));
    if (block == nullptr)
        return;
    std::memset(block, 0, 256);
    std::memcpy(block, text.data(), std::min<size_t>(text.size(), 255));
    m_notify(WM_MODEM_STATUS, 1, reinterpret_cast<LPARAM>(block));
}

void CModemLine::PostStatusId(LPARAM id)
{
    m_notify(WM_MODEM_STATUS, 2, id);
}

bool CModemLine::DebugSwitch()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof value;
    const bool on = RegQueryValueExA(key, "DebugModem", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD && value != 0;
    RegCloseKey(key);
    return on;
}

void CModemLine::NewWorker()
{
    if (m_pThread != nullptr)
        m_pThread->Exit();
    m_pThread = std::make_unique<CTapiThread>(m_opener, m_notify, m_timeouts);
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
    m_bAwaitCallback = false;
    m_bDisconnected = false;
    // The worker of the cellular probe (its port open, the PIN given) places the call too.
    if (m_pThread == nullptr || !m_bThreadStarted)
        NewWorker();
    m_bThreadStarted = false;
    const std::string dialable(connection.m_szDialable, strnlen(connection.m_szDialable, sizeof connection.m_szDialable));
    m_bDebug = DebugSwitch();
    if (m_bDebug)
    {
        // The number only: no secret of the connection is ever traced.
        char line[160];
        std::snprintf(line, sizeof line, "Placing call to (Dialable) : %s\n", dialable.c_str());
        OutputDebugStringA(line);
    }
    m_pThread->SetCall(dialable, baud, elevenBit);
    m_pThread->ArmEvents();
    PostStatusId(316);
    m_pThread->SignalStartCall();
    m_bCallPlaced = true;
    SetModemInUse(true);
    return S_OK;
}

HRESULT CModemLine::StartCellAuthorization()
{
    m_bThreadStarted = true;
    NewWorker();
    m_pThread->ArmEvents();
    m_pThread->SignalStartPin();
    SetModemInUse(true);
    return S_OK;
}

HRESULT CModemLine::SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs)
{
    if (m_pThread != nullptr)
        m_pThread->PostJob([thread = m_pThread.get(), pinCommand, pin = std::string(pin), timeoutMs]() mutable
                           {
                               thread->SendPin(pinCommand, pin, timeoutMs);
                               std::fill(pin.begin(), pin.end(), '\0');
                           });
    return S_OK;
}

HRESULT CModemLine::SendPassword(const std::string& password)
{
    if (m_pThread != nullptr)
        m_pThread->PostJob([thread = m_pThread.get(), password = std::string(password)]() mutable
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
    return eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE;
}

HRESULT CModemLine::HangupCall()
{
    if (m_bHangingUp)
        return S_OK;
    m_bHangingUp = true;
    sCOMMZel_AP_DATA ap{};
    if (m_pComm != nullptr && SUCCEEDED(m_pComm->GetAccessPointData(&ap)) &&
        ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM)
        DisconnectLayer7();
    if (m_pThread != nullptr)
    {
        PostStatusId(317);
        // The worker ends the call between its own steps; the hang-up itself is bounded by
        // the modem's answer time.
        m_pThread->RunJob([thread = m_pThread.get()] { thread->HangupCall(); });
    }
    return DeallocateAndClose();
}

HRESULT CModemLine::DeallocateAndClose()
{
    m_bHangingUp = true;
    if (!m_bAwaitCallback)
    {
        if (m_pThread != nullptr)
            m_pThread->Exit();
        m_pThread.reset();
        DisconnectLayer7();
    }
    // The line's descriptor belonged to the worker, which has closed it.
    m_hCommDev = -1;
    if (!m_bAwaitCallback)
    {
        if (!m_bSilent)
            m_notify(WM_MODEM_CLOSED, 3, 0);
        SetModemInUse(false);
    }
    m_bCallPlaced = false;
    m_bHangingUp = false;
    m_bThreadStarted = false;
    m_bUserDisconnect = false;
    return S_OK;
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
