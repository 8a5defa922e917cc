// The intelligent cable on a serial port.
#include "CBrightcord.h"

#include <registry/Registry.h>
#include <win/TaskMem.h>
#include <win/Time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

DWORD RateOf(LONG code)
{
    switch (code)
    {
    case 0:
    case 1:
        return 9600;
    case 2:
        return 19200;
    case 101:
        return 57600;
    case 102:
        return 115200;
    default:
        return 0;
    }
}

const char* RateText(LONG code)
{
    return code == 102 ? "115.2 kbps" : code == 101 ? "57.6 kbps" : code == 2 ? "19.2 kbps" : "9.6 kbps";
}

constexpr const char* kDebugCommKey = "SOFTWARE\\Halvren\\Brunnel\\Common\\Debug\\Comm";
// The logical device of the Tarvic cable, whose rate the cable reports from the network.
constexpr const char* kCableDeviceKey = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\PC/Tarvic cable(Tarvic)";

bool ReadText(const char* keyPath, const char* name, std::string* text)
{
    char buffer[64] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = sizeof(buffer) - 1;
    const bool read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    if (read)
        *text = std::string(buffer, strnlen(buffer, sizeof(buffer)));
    return read;
}

void WriteText(const char* keyPath, const char* name, const char* text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
}

} // namespace

LONG CBrightcord::ReadBrightCOMRate()
{
    char text[64] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDebugCommKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        DWORD type = 0, size = sizeof(text) - 1;
        if (RegQueryValueExA(key, "BrightCOMRate", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            text[0] = 0;
        text[sizeof(text) - 1] = 0;
        RegCloseKey(key);
    }
    if (std::strstr(text, "115.2") != nullptr)
        return 102;
    if (std::strstr(text, "57.6") != nullptr)
        return 101;
    if (std::strstr(text, "19.2") != nullptr)
        return 2;
    if (std::strstr(text, "9.6") != nullptr)
        return 1;
    return 2;
}

void CBrightcord::StoreBrightCOMRate(const char* text)
{
    WriteText(kDebugCommKey, "BrightCOMRate", text);
}

void CBrightcord::RecordNetworkBaudRate(BYTE code)
{
    const char* index = nullptr;
    if ((code == 0 || code == 1) && m_sAPData.m_eBaudRate != 0)
        index = "0";
    else if (code == 2 && m_sAPData.m_eBaudRate != 2)
        index = "1";
    else if (code == 4 && m_sAPData.m_eBaudRate != 4)
        index = "3";
    if (index == nullptr)
        return;
    // A rate the user chose stands: the network's rate is only traced (and shown in the
    // station list), never written over the choice.
    std::string origin;
    if (ReadText(kCableDeviceKey, kBaudrateOriginValue, &origin) && origin == kBaudrateOriginUser)
    {
        char trace[96];
        std::snprintf(trace, sizeof(trace), "Network baud rate index %s differs from the chosen rate; kept.\n", index);
        TraceString(trace);
        return;
    }
    WriteText(kCableDeviceKey, "Baudrate", index);
    WriteText(kCableDeviceKey, kBaudrateOriginValue, kBaudrateOriginNetwork);
}

BYTE CBrightcord::NextFc()
{
    const BYTE fc = m_byFunctionCode;
    m_byFunctionCode = fc == tarvic::kFcFirst || fc == tarvic::kFcOdd ? tarvic::kFcEven
                       : fc == tarvic::kFcEven                        ? tarvic::kFcOdd
                                                                      : tarvic::kFcFirst;
    return fc;
}

CDestInfo CBrightcord::MakeStationKey(const CDestInfo& destination)
{
    CDestInfo key = destination;
    key.m_sInfo.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    key.m_sInfo.m_nPROFIBUSAddress |= 0x80;
    return key;
}

HRESULT CBrightcord::OpenPortAtRate(LONG rate)
{
    ClosePort();
    const DWORD bits = RateOf(rate);
    if (bits == 0)
        return eCOMMZel_ERROR_NOTOPEN;
    std::unique_ptr<serial::ISerialPort> port;
    int error = 0;
    if (m_opener)
        port = m_opener(m_sAPData.m_nComPort, bits);
    else
        port = serial::OpenPort(serial::PortPath(m_sAPData.m_nComPort), &error);
    if (port == nullptr)
        return error != 0 ? CommZelPortOpenStatus(error) : eCOMMZel_ERROR_NOTOPEN;
    if (!port->Configure({bits, serial::Parity::None, 8, 1}))
        return eCOMMZel_ERROR_NOTOPEN;
    port->SetRts(true);
    port->PurgeInput();
    port->PurgeOutput();
    m_hPort = std::move(port);
    return S_OK;
}

void CBrightcord::ClosePort()
{
    if (m_hPort != nullptr)
        m_hPort->SetDtr(false);
    m_hPort.reset();
}

HRESULT CBrightcord::Transmit(BYTE da, BYTE sa, const std::vector<BYTE>& message)
{
    if (const HRESULT prepared = PrepareTransmit(); FAILED(prepared))
        return prepared;
    if (m_hPort == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    if ((da & 0x7F) == m_sAPData.m_nLocalAddr && da != bright::kCable)
    {
        TraceString("Station address equals local address!!\n\n");
        return eCOMMZel_ERROR_INVALID_REQUEST;
    }
    const std::vector<BYTE> frame = bright::BuildCableFrame(da, sa, NextFc(), message);
    if (frame.empty() || !FitsInBuffer(static_cast<int>(frame.size()), kL4BufferSize))
        return eCOMMZel_ERROR_PRE_ACCESS_VIOLATION;
    m_hPort->PurgeInput();
    m_hPort->PurgeOutput();
    std::memcpy(m_abySendBuffer, frame.data(), frame.size());
    m_nFrameLength = static_cast<int>(frame.size());
    HexDumpBuffer("CBrightcord::Transmit\n", m_abySendBuffer, m_nFrameLength);
    const serial::IoResult written = m_hPort->Write(frame.data(), frame.size(), std::max<LONG>(1, SendTimeout()));
    if (written == serial::IoResult::Closed)
        return CableGone();
    if (written != serial::IoResult::Ok)
    {
        m_hPort->PurgeOutput();
        return WriteFailed(written);
    }
    return S_OK;
}

HRESULT CBrightcord::Receive(LONG timeoutMs, std::vector<BYTE>* message)
{
    if (m_hPort == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    m_nFrameLength = 0;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max<LONG>(1, timeoutMs));
    for (;;)
    {
        const ULONGLONG now = GetTickCount64();
        const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        const serial::IoResult waited = m_hPort->WaitReadable(left);
        DWORD errors = 0;
        if (m_hPort->TakeLineErrors(&errors) && (errors & serial::kLineBreak) != 0)
            return LoseAllConnections();
        if (waited == serial::IoResult::TimedOut)
        {
            TraceString("While waiting for the receive buffer to fill, we timed out!!\n\n");
            return ReceiveFailed(waited, eCOMMZel_ERROR_TIMEOUT);
        }
        if (waited == serial::IoResult::Closed)
            return CableGone();
        if (waited == serial::IoResult::Failed)
            return ReceiveFailed(waited, eCOMMZel_ERROR_RECEIVE_ERROR);
        size_t got = 0;
        const size_t room = kL4BufferSize - static_cast<size_t>(m_nFrameLength);
        const serial::IoResult read =
            room == 0 ? serial::IoResult::Failed : m_hPort->Read(m_abyReceiveBuffer + m_nFrameLength, room, &got);
        if (read == serial::IoResult::Closed)
            return CableGone();
        if (read != serial::IoResult::Ok)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        m_nFrameLength += static_cast<int>(got);
        // A port that shows itself readable and gives nothing has lost its far end (a
        // pseudo-terminal whose other side closed): past the deadline that is the time-out,
        // else the wait would return at once for ever.
        if (got == 0 && GetTickCount64() >= deadline)
            return ReceiveFailed(serial::IoResult::TimedOut, eCOMMZel_ERROR_TIMEOUT);
        if (m_nFrameLength == 0)
            continue;
        const HRESULT stripped =
            bright::StripCableFrame(m_abyReceiveBuffer, static_cast<size_t>(m_nFrameLength), message);
        if (stripped == S_FALSE)
            continue;
        if (stripped == eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT)
        {
            TraceString("Invalid start delimiter!!\n\n");
            return stripped;
        }
        TraceReceivedFrame();
        if (stripped == eCOMMZel_ERROR_VERIFY_CHECKSUM)
            TraceString("Check sum is invalid!!\n\n");
        else if (stripped == eCOMMZel_ERROR_RECEIVE_ERROR)
            TraceString("Got SD2 frame, but length or end_delim is bad!!\n\n");
        return stripped;
    }
}

void CBrightcord::StopConnections()
{
    if (!m_bInKeepAlive)
        StopAll();
    m_currentDest.Clear();
}

HRESULT CBrightcord::LoseAllConnections()
{
    StopConnections();
    m_bCableLost = true;
    return eCOMMZel_ERROR_LOST_ALL_CONNECTIONS;
}

HRESULT CBrightcord::CableGone()
{
    TraceString("The line has ended (hung up, or the port went away)!!\n\n");
    // The dead port is let go at once; the next operation opens it again (ReinitCable).
    ClosePort();
    CableDroppedAll();
    return LoseAllConnections();
}

HRESULT CBrightcord::CheckCablePresent()
{
    if (m_bCableLost)
        return S_OK;
    if (m_hPort == nullptr)
    {
        m_bCableLost = true;
        return S_OK;
    }
    bool dsr = true;
    if (m_hPort->GetDsr(&dsr) && !dsr)
    {
        m_hPort->SetDtr(false);
        return LoseAllConnections();
    }
    return S_OK;
}

bool CBrightcord::CheckLineTraffic()
{
    return m_hPort->WaitReadable(std::max<LONG>(1, ShortReceiveTimeout())) == serial::IoResult::Ok;
}

HRESULT CBrightcord::CheckRCVBuffer(const std::vector<BYTE>& message)
{
    if (message.size() != 6 || message[2] != bright::kDisconnect)
        return S_OK;
    const int code = message[4] & 0x0F;
    if (code == 0)
        return S_OK;
    char line[64];
    std::snprintf(line, sizeof(line), "Error code returned in CheckRCVBuffer : 0x%x\n\n", code);
    TraceString(line);
    if (code == 3)
        return eCOMMZel_ERROR_NO_CONNECTION;
    if (code == 9 && SUCCEEDED(ReadNetworkStatus(true)))
        return eCOMMZel_ERROR_NO_CONNECTION;
    if (code == 9 || code == 13)
    {
        CableDroppedAll();
        return LoseAllConnections();
    }
    return eCOMMZel_ERROR_NO_CONNECTION;
}

HRESULT CBrightcord::Command(const std::vector<BYTE>& message, LONG timeoutMs, std::vector<BYTE>* answer)
{
    HRESULT hr = Transmit(bright::kCable, bright::kCable, message);
    std::vector<BYTE> received;
    if (SUCCEEDED(hr))
    {
        NoteCommandReceive(timeoutMs);
        hr = Receive(timeoutMs, &received);
    }
    // The PDU inside a data message; another answer stays as it is.
    if (SUCCEEDED(hr) && answer != nullptr)
        hr = bright::UnwrapCableMessage(received, answer);
    if (SUCCEEDED(hr) && answer != nullptr)
        hr = CheckRCVBuffer(received);
    return hr;
}

HRESULT CBrightcord::ReadNetworkStatus(bool shortTimeout, bool recordRate)
{
    std::vector<BYTE> answer;
    const HRESULT hr =
        Command(bright::StatusRequest(), shortTimeout ? ShortReceiveTimeout() : ReceiveTimeout(), &answer);
    if (FAILED(hr))
        return hr;
    if (answer.size() >= 26 && (answer[20] != 0 || answer[21] != 0))
        return eCOMMZel_ERROR_NW_STATUS_RSP;
    if (recordRate && answer.size() > 27)
        RecordNetworkBaudRate(answer[27]);
    return S_OK;
}

HRESULT CBrightcord::SetNetworkParams()
{
    bright::NetworkParams params;
    params.highestAddress = m_sAPData.m_nHSA;
    params.localAddress = m_sAPData.m_nLocalAddr;
    params.retries = m_sAPData.m_sRetries.BRIGHT_MASTER_RETRY;
    params.baudRate = m_sAPData.m_eBaudRate;
    params.gapFactor = m_sAPData.m_sBrightData.m_nGUF;
    params.slotTime = m_sAPData.m_sBrightData.m_nTSlot;
    params.targetRotation = m_sAPData.m_sBrightData.m_nTttr;
    std::vector<BYTE> answer;
    HRESULT hr = Command(bright::NetworkParameters(params), ReceiveTimeout(), &answer);
    if (SUCCEEDED(hr) && answer.size() == 26 && (answer[20] != 0 || answer[21] != 0))
        hr = eCOMMZel_ERROR_SET_NET_PARAMS;
    if (FAILED(hr))
    {
        StopAll();
        ClosePort();
        m_currentDest.Clear();
        return eCOMMZel_ERROR_SET_NET_PARAMS;
    }
    return S_OK;
}

HRESULT CBrightcord::ReinitCable()
{
    // A cable that stopped answering is sought on the port opened anew: an adapter plugged in
    // again comes back as a new device under the port's name, which the old handle never
    // reaches.
    if ((m_hPort == nullptr || m_bCableLost) && FAILED(ReopenPort()))
        return eCOMMZel_ERROR_NOTOPEN;
    if (FAILED(SendCloseRequest()))
        return eCOMMZel_ERROR_TIMEOUT;
    const HRESULT hr = SetNetworkParams();
    if (SUCCEEDED(hr))
    {
        m_bCableLost = false;
        m_hPort->SetDtr(true);
    }
    return hr;
}

HRESULT CBrightcord::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    LockGIT();
    m_sAPData = *pAPData;
    m_byFunctionCode = tarvic::kFcFirst;
    m_lRate = -1;
    m_bCableLost = false;
    HRESULT hr = eCOMMZel_ERROR_NOTOPEN;
    bool checkedTraffic = false;
    if (m_sAPData.m_bUseBrightBaud)
    {
        // The rate the cable last answered at, without the fallback.
        const LONG rate = ReadBrightCOMRate();
        hr = OpenPortAtRate(rate);
        if (SUCCEEDED(hr))
        {
            TraceString("\n\n\nChecking for traffic on the port...\n");
            if (CheckLineTraffic())
            {
                TraceString("\n\n\nFOUND CHARACTERS on the port.  CANNOT USE THIS DEVICE!!\n");
                ClosePort();
                hr = eCOMMZel_ERROR_MASTERS_DETECTED;
            }
        }
        if (SUCCEEDED(hr))
        {
            TraceString("\n\n\nSetting network params...\n");
            hr = SetNetworkParams();
        }
        if (SUCCEEDED(hr))
        {
            m_lRate = rate;
            char line[64];
            std::snprintf(line, sizeof(line), "\n\n\nCOM%d opened at %s\n", static_cast<int>(m_sAPData.m_nComPort),
                          RateText(rate));
            TraceString(line);
            StoreBrightCOMRate(RateText(rate));
        }
    }
    else
        TraceString("\n\n\nPerforming Baudrate Fallback for Bright Cable...\n");
    for (LONG rate : {102L, 101L, 2L})
    {
        if (m_sAPData.m_bUseBrightBaud)
            break;
        m_byFunctionCode = tarvic::kFcFirst;
        hr = OpenPortAtRate(rate);
        if (CommZelIsPortOpenStatus(hr))
            break; // the port itself cannot be had: no other rate helps
        if (FAILED(hr))
            continue;
        if (!checkedTraffic)
        {
            checkedTraffic = true;
            // Another master already talking on the line: this cable cannot join.
            if (CheckLineTraffic())
            {
                TraceString("\n\n\nFOUND CHARACTERS on the port.  CANNOT USE THIS DEVICE!!\n");
                ClosePort();
                hr = eCOMMZel_ERROR_MASTERS_DETECTED;
                break;
            }
        }
        const LONG autobaud = std::max<LONG>(1, m_sAPData.m_sRetries.BC_AUTOBAUD_RETRIES);
        char line[64];
        std::snprintf(line, sizeof(line), "Send %d close requests to autobaud...", static_cast<int>(autobaud));
        TraceString(line);
        for (LONG i = 0; i < autobaud; ++i)
            hr = SendCloseRequest();
        if (FAILED(hr))
        {
            ClosePort();
            continue;
        }
        std::snprintf(line, sizeof(line), "Send %d close requests for verification...",
                      static_cast<int>(m_sAPData.m_sRetries.BC_SNP_RETRIES));
        TraceString(line);
        for (LONG i = 0; i < m_sAPData.m_sRetries.BC_SNP_RETRIES && SUCCEEDED(hr); ++i)
            hr = SendCloseRequest();
        if (FAILED(hr))
        {
            TraceString("\n\n\nFAILED sending close requests!  Abort!!\n");
            ClosePort();
            continue;
        }
        m_lRate = rate;
        std::snprintf(line, sizeof(line), "\n\n\nCOM%d opened/tested at %s\n", static_cast<int>(m_sAPData.m_nComPort),
                      RateText(rate));
        TraceString(line);
        StoreBrightCOMRate(RateText(rate));
        hr = SetNetworkParams();
        break;
    }
    if (FAILED(hr))
        StoreBrightCOMRate("FAILED");
    if (SUCCEEDED(hr))
    {
        ReadNetworkStatus(false, true);
        m_hPort->SetDtr(true);
        hr = CBaseComm::SCP_Open(pAPData);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::SCP_Close()
{
    LockGIT();
    HRESULT hr = S_OK;
    if (m_hPort != nullptr)
    {
        hr = SendCloseRequest();
        StopAll();
        ClosePort();
    }
    m_currentDest.Clear();
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::ConnectStation(const CDestInfo& destination, bool permanent)
{
    const CDestInfo key = MakeStationKey(destination);
    if (m_currentDest.IsValid() && !(m_currentDest == key) && !IsConnectionPermanent(m_currentDest))
    {
        const HRESULT hr = DisconnectCurrentStation();
        if (FAILED(hr))
            return hr;
    }
    if (CConnection* entry = ConnectionEntry(key))
    {
        if (permanent)
            entry->m_bPermanent = TRUE;
        m_currentDest = key;
        return S_OK;
    }
    m_currentDest.Clear();
    if (GetConnectionCount() >= bright::kMaxConnections)
        return eCOMMZel_ERROR_NO_MORE_CONNECTIONS;
    if ((m_hPort == nullptr || m_bCableLost) && FAILED(ReinitCable()))
        return eCOMMZel_ERROR_NOTOPEN;
    std::string name(m_sAPData.m_szName, strnlen(m_sAPData.m_szName, sizeof(m_sAPData.m_szName)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const BYTE address = static_cast<BYTE>(key.m_sInfo.m_nPROFIBUSAddress);
    HRESULT hr = Transmit(address, address, bright::ConnectRequest(name == "PLINDORA"));
    std::vector<BYTE> answer;
    if (SUCCEEDED(hr))
        hr = Receive(ReceiveTimeout(), &answer);
    if (SUCCEEDED(hr))
        hr = CheckRCVBuffer(answer);
    if (FAILED(hr))
        return hr;
    if (answer.size() != 18 || answer[2] != bright::kConnect)
        return eCOMMZel_ERROR_NO_CONNECTION;
    CConnection entry;
    entry.m_dest = key;
    entry.m_abyConnection[0] = answer[0];
    entry.m_abyConnection[1] = answer[1];
    entry.m_wPDUSize = answer[3];
    entry.m_bPermanent = permanent ? TRUE : FALSE;
    AddConnection(entry);
    m_currentDest = key;
    StartKeepAlive(key, static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.BC_KA_TIMEOUT)));
    return S_OK;
}

HRESULT CBrightcord::DisconnectCurrentStation()
{
    const CConnection* entry = ConnectionEntry(m_currentDest);
    if (!m_currentDest.IsValid() || entry == nullptr || m_hPort == nullptr)
        return S_OK;
    const BYTE address = static_cast<BYTE>(m_currentDest.m_sInfo.m_nPROFIBUSAddress);
    HRESULT hr =
        Transmit(address, address, bright::DisconnectRequest(entry->m_abyConnection[0], entry->m_abyConnection[1]));
    std::vector<BYTE> answer;
    if (SUCCEEDED(hr))
        hr = Receive(ReceiveTimeout(), &answer);
    if (SUCCEEDED(hr))
    {
        RemoveConnection(m_currentDest);
        StopKeepAlive(m_currentDest);
        m_currentDest.Clear();
    }
    return hr;
}

HRESULT CBrightcord::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    LockGIT();
    m_hrLastSend = S_OK;
    HRESULT hr = S_OK;
    if (pbyRequestBuffer == nullptr)
        hr = E_POINTER;
    else if (nRequestLength < 1 || nRequestLength > 246)
        hr = eCOMMZel_ERROR_PDU_LENGTH;
    else
        hr = CheckCablePresent();
    if (SUCCEEDED(hr) && m_bCableLost)
        hr = ReinitCable();
    const int attempts = std::max<LONG>(0, m_sAPData.m_sRetries.Tarvic_MASTER_RETRY) + 1;
    for (int attempt = 0; SUCCEEDED(hr) && attempt < attempts; ++attempt)
    {
        hr = ConnectStation(CDestInfo(sDestInfo), false);
        TouchKeepAlive(m_currentDest);
        if (SUCCEEDED(hr))
        {
            const CConnection entry = GetConnection(m_currentDest);
            const BYTE address = static_cast<BYTE>(m_currentDest.m_sInfo.m_nPROFIBUSAddress);
            m_wPDURef = static_cast<WORD>(nRequestLength >= 6 ? (pbyRequestBuffer[4] << 8) | pbyRequestBuffer[5] : 0);
            hr = Transmit(address, MakeSourceAddress(),
                          bright::WrapCableMessage(entry.m_abyConnection[0], entry.m_abyConnection[1], pbyRequestBuffer,
                                                   static_cast<size_t>(nRequestLength)));
            std::vector<BYTE> answer;
            if (SUCCEEDED(hr))
                hr = Receive(DataReceiveTimeout(pbyRequestBuffer, nRequestLength), &answer);
            if (SUCCEEDED(hr))
                hr = CheckRCVBuffer(answer);
            if (SUCCEEDED(hr))
                hr = CheckDataAnswer(answer);
            // Only a data message carries the station's answer.
            std::vector<BYTE> pdu;
            if (SUCCEEDED(hr) && (answer.size() < bright::kMessageHead || answer[2] != bright::kData))
                hr = eCOMMZel_ERROR_RECEIVE_ERROR;
            if (SUCCEEDED(hr))
                hr = bright::UnwrapCableMessage(answer, &pdu);
            if (SUCCEEDED(hr))
            {
                m_nFrameLength = static_cast<int>(pdu.size());
                std::memcpy(m_abyReceiveBuffer, pdu.data(), pdu.size());
                break;
            }
        }
        if (hr == eCOMMZel_ERROR_TIMEOUT || hr == eCOMMZel_ERROR_PRE_ACCESS_VIOLATION)
        {
            if (ReadNetworkStatus(true) != eCOMMZel_ERROR_NW_STATUS_RSP)
                hr = LoseAllConnections();
        }
        if (hr == eCOMMZel_ERROR_LOST_ALL_CONNECTIONS)
            break;
        const bool permanent = IsConnectionPermanent(m_currentDest);
        DisconnectCurrentStation();
        if (permanent || hr == eCOMMZel_ERROR_NO_MORE_CONNECTIONS)
            break;
        // A request that reached the station is not sent again: only a refused connection
        // is retried.
        if (hr != eCOMMZel_ERROR_NO_CONNECTION)
            break;
        if (attempt + 1 < attempts)
            hr = S_OK;
    }
    m_hrLastSend = hr;
    if (hr != S_OK)
        UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    LockGIT();
    HRESULT hr = m_hrLastSend;
    if (SUCCEEDED(hr))
    {
        if (pnResponsePDULength == nullptr || ppbyResponsePDUBuffer == nullptr || *ppbyResponsePDUBuffer != nullptr)
            hr = E_POINTER;
        else
        {
            BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(std::max(m_nFrameLength, 1))));
            if (block == nullptr)
                hr = E_OUTOFMEMORY;
            else
            {
                std::memcpy(block, m_abyReceiveBuffer, static_cast<size_t>(m_nFrameLength));
                *ppbyResponsePDUBuffer = block;
                *pnResponsePDULength = m_nFrameLength;
            }
        }
    }
    m_hrLastSend = eCOMMZel_ERROR_RECEIVE_ERROR;
    UnlockGIT();
    return TraceHResult(hr);
}

// The stations the cable sees on the network, from its status answers: one status byte per
// address, 0xFE where the list continues in the next answer.
HRESULT CBrightcord::LifeList(LONG_PTR lAbortHandle)
{
    LockGIT();
    m_lAbortHandle = lAbortHandle;
    HRESULT hr = CheckCablePresent();
    if (SUCCEEDED(hr))
        hr = ReinitCable();
    m_bCableLost = false;
    m_currentDest.Clear();
    StopAll();
    int resume = 0;
    bool forgiven = false;
    while (SUCCEEDED(hr))
    {
        std::vector<BYTE> answer;
        hr = Command(bright::StatusRequest(), ReceiveTimeout(), &answer);
        if (hr == eCOMMZel_ERROR_TIMEOUT)
            m_bCableLost = true;
        if (SUCCEEDED(hr) && answer.size() > 25 && (answer[20] != 0 || answer[21] != 0))
            hr = eCOMMZel_ERROR_NW_STATUS_RSP;
        if (FAILED(hr) && hr != eCOMMZel_ERROR_TIMEOUT && !forgiven)
        {
            forgiven = true;
            hr = S_OK;
            continue;
        }
        if (FAILED(hr) || answer.size() < 28)
            break;
        const BYTE code = answer[27];
        const LONG rate = code <= 1 ? 0 : code == 2 ? 2 : code == 4 ? 4 : m_sAPData.m_eBaudRate;
        bool more = false;
        for (int address = resume; address <= 126; ++address)
        {
            const size_t at = 28 + static_cast<size_t>(address);
            const BYTE status = at < answer.size() ? answer[at] : 0xFF;
            if (status == 0xFE)
            {
                resume = address;
                more = true;
                break;
            }
            sCOMMZel_DEVICE device{};
            device.m_nAddr = address;
            device.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(rate);
            FireUpdateAddress(&device);
            if ((status == 0x00 || status == 0x20 || status == 0x30) && address != m_sAPData.m_nLocalAddr)
            {
                device.m_eStationType = static_cast<eCOMMZel_STATION_TYPES>(status);
                device.m_eLifeListType = eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE;
                FireFoundStation(&device);
            }
            if (IsAborted())
                break;
        }
        if (!more || IsAborted())
            break;
    }
    m_lAbortHandle = 0;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = FALSE;
    return S_OK;
}

HRESULT CBrightcord::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = FALSE;
    return S_OK;
}

HRESULT CBrightcord::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    const HRESULT hr = ConnectStation(CDestInfo(sDestInfo), true);
    if (SUCCEEDED(hr))
    {
        sCOMMZel_NETWORK_INFO key = MakeStationKey(CDestInfo(sDestInfo)).m_sInfo;
        AddProcess(key);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    sCOMMZel_NETWORK_INFO key = MakeStationKey(CDestInfo(sDestInfo)).m_sInfo;
    HRESULT hr = S_OK;
    if (ReleaseProcess(key) || sDestInfo.m_lProcessID == -1)
    {
        m_currentDest = CDestInfo(key);
        hr = DisconnectCurrentStation();
        if (sDestInfo.m_lProcessID == -1)
            RemoveStation(key);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize)
{
    if (pnPDUSize == nullptr)
        return E_POINTER;
    LockGIT();
    const HRESULT hr = ConnectStation(CDestInfo(sDestInfo), false);
    if (SUCCEEDED(hr))
    {
        *pnPDUSize = GetConnection(m_currentDest).m_wPDUSize;
        TouchKeepAlive(m_currentDest);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized)
{
    const CDestInfo key = MakeStationKey(CDestInfo(sDestInfo));
    SetConnectionAuthorized(key, bLegitimized ? TRUE : FALSE);
    RearmKeepAlive(key, bLegitimized ? kLegitimizedKeepAliveMs
                                     : static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.BC_KA_TIMEOUT)));
    return S_OK;
}

HRESULT CBrightcord::IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized)
{
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = GetConnection(MakeStationKey(CDestInfo(sDestInfo))).m_bAuthorized;
    return S_OK;
}

// Whether a station answers: one without a connection is connected and released again; a
// connected station has answered already and is left alone.
HRESULT CBrightcord::SendPoll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    HRESULT hr = CheckCablePresent();
    if (SUCCEEDED(hr) && m_bCableLost)
        hr = ReinitCable();
    const CDestInfo key = MakeStationKey(CDestInfo(sDestInfo));
    if (SUCCEEDED(hr) && ConnectionEntry(key) == nullptr)
    {
        const CDestInfo current = m_currentDest;
        hr = ConnectStation(key, false);
        if (SUCCEEDED(hr))
            hr = DisconnectCurrentStation();
        m_currentDest = current;
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CBrightcord::SendKeepAlive(CDestInfo destination)
{
    const CConnection* entry = ConnectionEntry(destination);
    if (entry == nullptr || m_hPort == nullptr)
        return eCOMMZel_ERROR_NOT_CONNECTED;
    m_bInKeepAlive = true;
    HRESULT hr = Transmit(bright::kCable, bright::kCable,
                          bright::KeepAlive(entry->m_abyConnection[0], entry->m_abyConnection[1]));
    std::vector<BYTE> answer;
    if (SUCCEEDED(hr))
        hr = Receive(ShortReceiveTimeout(), &answer);
    m_bInKeepAlive = false;
    return hr;
}
