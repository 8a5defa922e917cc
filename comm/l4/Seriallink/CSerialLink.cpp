// The plain serial transport: the programming of a remote modem or the intelligent cable.
//
// The exchange on the line: each message goes out as the caller built it (an AT command ending in
// a carriage return, or the cable's settings string "hhh;...;CMD2:...;"), and the far end answers
// it with one line: "OK\r\n" when it took the message, "ERR\r\n" (or anything else) when it did
// not. No complete answer within kAnswerTimeoutMs is a failure.
#include "CSerialLink.h"

#include "L4Codes.h"

#include <cstring>
#include <string>

namespace
{

serial::Parity ParityOf(eCOMMZel_SERIAL_PARITIES parity)
{
    return parity == eCOMMZel_SERIAL_PARITY_EVEN ? serial::Parity::Even : serial::Parity::None;
}

} // namespace

CSerialLink::~CSerialLink() = default;

HRESULT CSerialLink::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_nComPort = pAPData->m_nComPort;
    return S_OK;
}

HRESULT CSerialLink::SCP_Close()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_port.reset();
    return S_OK;
}

HRESULT CSerialLink::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = 0;
    return S_OK;
}

HRESULT CSerialLink::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = 0;
    return S_OK;
}

HRESULT CSerialLink::IsAuthorized(sCOMMZel_NETWORK_INFO, LONG* pbIsAuthorized)
{
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = 0;
    return S_OK;
}

HRESULT CSerialLink::GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections)
{
    if (paList == nullptr || pnNumConnections == nullptr)
        return E_POINTER;
    *paList = nullptr;
    *pnNumConnections = 0;
    return S_OK;
}

HRESULT CSerialLink::OpenLocked(LONG nComPort, const sCOMMZel_SERIAL_CONNECTION& settings)
{
    m_port.reset();
    if (nComPort <= 0 || settings.m_eParity == eCOMMZel_SERIAL_PARITY_INVALID)
        return eCOMMZel_ERROR_NOTOPEN;
    // Without a rate the port opens at the modem's command rate.
    const DWORD rate = settings.m_eBaud == eCOMMZel_SERIAL_BAUDRATE_NONE ? 9600 : static_cast<DWORD>(settings.m_eBaud);
    const int dataBits = settings.m_nDataBits == 7 ? 7 : 8;
    const int stopBits = settings.m_nStopBits == 2 ? 2 : 1;
    int error = 0;
    std::unique_ptr<serial::ISerialPort> port = serial::OpenPort(serial::PortPath(static_cast<int>(nComPort)), &error);
    if (port == nullptr)
        return CommZelPortOpenStatus(error);
    if (!port->Configure({rate, ParityOf(settings.m_eParity), dataBits, stopBits}))
        return eCOMMZel_ERROR_NOTOPEN;
    port->PurgeInput();
    port->PurgeOutput();
    m_port = std::move(port);
    m_nComPort = nComPort;
    return S_OK;
}

HRESULT CSerialLink::ExchangeLocked(const BYTE* data, int length)
{
    if (m_port == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    if (length <= 0)
        return S_OK;
    m_port->PurgeInput();
    // A line that has ended (the far end hung up, the adapter was pulled out) stays dead: the
    // port goes, the exchange is the lost connection, and the next open opens the line anew.
    const auto lost = [this]
    {
        m_port.reset();
        return eCOMMZel_ERROR_LOST_CONNECTION;
    };
    const serial::IoResult written = m_port->Write(data, static_cast<size_t>(length), kAnswerTimeoutMs);
    if (written == serial::IoResult::Closed)
        return lost();
    if (written != serial::IoResult::Ok)
        return eCOMMZel_ERROR_TIMEOUT;
    std::string answer;
    // The whole answer must come within the time-out: a peer that keeps sending noise ends too.
    int left = kAnswerTimeoutMs;
    while (left > 0)
    {
        const int step = left < 50 ? left : 50;
        const serial::IoResult waited = m_port->WaitReadable(step);
        left -= step;
        if (waited == serial::IoResult::Closed)
            return lost();
        if (waited == serial::IoResult::Failed)
            return eCOMMZel_ERROR_NOTOPEN;
        if (waited == serial::IoResult::TimedOut)
            continue;
        BYTE chunk[64];
        size_t got = 0;
        const serial::IoResult read = m_port->Read(chunk, sizeof(chunk), &got);
        if (read == serial::IoResult::Closed)
            return lost();
        if (read != serial::IoResult::Ok)
            return eCOMMZel_ERROR_NOTOPEN;
        answer.append(reinterpret_cast<const char*>(chunk), got);
        const size_t end = answer.find("\r\n");
        if (end != std::string::npos)
            return answer.substr(0, end) == "OK" ? S_OK : eCOMMZel_ERROR_INVALIDCONFIG;
        if (answer.size() > 256)
            return eCOMMZel_ERROR_INVALIDCONFIG;
    }
    return eCOMMZel_ERROR_TIMEOUT;
}

HRESULT CSerialLink::OpenPort(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return OpenLocked(nComPort, sSettings);
}

HRESULT CSerialLink::SendPINAndConfig(int nPINLength, BYTE* pbyPINBuffer, int nConfigLength, BYTE* pbyConfigBuffer)
{
    if (nPINLength < 0 || nConfigLength < 0 || (nPINLength > 0 && pbyPINBuffer == nullptr) ||
        (nConfigLength > 0 && pbyConfigBuffer == nullptr))
        return eCOMMZel_ERROR_INVALID_REQUEST;
    const std::lock_guard<std::mutex> hold(m_lock);
    HRESULT hr = ExchangeLocked(pbyPINBuffer, nPINLength);
    if (SUCCEEDED(hr))
        hr = ExchangeLocked(pbyConfigBuffer, nConfigLength);
    return hr;
}

HRESULT CSerialLink::ProgramWithSuffix(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                                       BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer)
{
    if (nConfigLength < 0 || nSuffixLength < 0 || (nConfigLength > 0 && pbyConfigBuffer == nullptr) ||
        (nSuffixLength > 0 && pbySuffixBuffer == nullptr))
        return eCOMMZel_ERROR_INVALID_REQUEST;
    const std::lock_guard<std::mutex> hold(m_lock);
    HRESULT hr = OpenLocked(nComPort, sSettings);
    if (SUCCEEDED(hr))
        hr = ExchangeLocked(pbyConfigBuffer, nConfigLength);
    if (SUCCEEDED(hr))
        hr = ExchangeLocked(pbySuffixBuffer, nSuffixLength);
    m_port.reset();
    return hr;
}

HRESULT CSerialLink::ProgramCable(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                                  BYTE* pbyConfigBuffer)
{
    if (nConfigLength <= 0 || pbyConfigBuffer == nullptr)
        return eCOMMZel_ERROR_INVALID_REQUEST;
    const std::lock_guard<std::mutex> hold(m_lock);
    HRESULT hr = OpenLocked(nComPort, sSettings);
    if (SUCCEEDED(hr))
        hr = ExchangeLocked(pbyConfigBuffer, nConfigLength);
    m_port.reset();
    return hr;
}
