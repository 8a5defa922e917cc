// The device-operating-system transport.
#include "CQndos.h"

#include <LinksevenInterfaces/PduSecrets.h>
#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>
#include <win/Time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kCommunicationsKey = "SOFTWARE\\Halvren\\Brunnel\\Common\\Communications";
constexpr DWORD kDefaultMaxConnections = 20;
constexpr int kPollReleaseCount = 20;
constexpr BYTE kRemovedByte = 0xE5;

bool ReadCommunicationsValue(const char* name, DWORD* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommunicationsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    const bool ok =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(data);
    RegCloseKey(key);
    if (ok)
        *value = data;
    return ok;
}

bool IsAnswerOk(WORD response)
{
    return response == 1 || response == 3;
}

} // namespace

CQndos::CQndos() : CQndos(CurrentOnlineGate()) {}

CQndos::CQndos(IOnlineGate* gate) : CBaseComm("CQndos"), m_gate(gate != nullptr ? gate : CurrentOnlineGate()) {}

CQndos::~CQndos()
{
    // The keep-alive threads call into this object: stopped and joined before it goes.
    StopAllKeepAlive();
    if (m_hOnline >= 0)
        SCP_Close();
}

CDestInfo CQndos::DefaultConnection()
{
    CDestInfo none;
    none.m_sInfo.m_nPROFIBUSAddress = 2;
    return none;
}

DWORD CQndos::ReadMaxConnections()
{
    DWORD value = kDefaultMaxConnections;
    if (!ReadCommunicationsValue("MaxQnDOSConnections", &value))
        value = kDefaultMaxConnections;
    return value;
}

bool CQndos::ReadDvLLOnly()
{
    DWORD value = 0;
    return ReadCommunicationsValue("DvLLOnly", &value) && value != 0;
}

int CQndos::GetRetryCount() const
{
    return std::max<LONG>(0, m_sAPData.m_sRetries.QnDOS_MASTER_RETRY);
}

BYTE CQndos::ConnectionKind() const
{
    std::string name(m_sAPData.m_szName, strnlen(m_sAPData.m_szName, sizeof(m_sAPData.m_szName)));
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "PLINDORA" || (m_bLifeList && ReadDvLLOnly()))
        return 1;
    return 2;
}

bool CQndos::SendBlock(const std::vector<BYTE>& block)
{
    char title[96];
    std::snprintf(title, sizeof(title), "CBaseComm::SCP_Send -- Device is %s\n", m_strDeviceName.c_str());
    if (IsTracing())
    {
        // The request follows the block's header: its password never reaches the trace.
        std::vector<BYTE> shown = block;
        if (shown.size() > static_cast<size_t>(dosrb::kHeaderSize))
            ZelMaskPduSecrets(shown.data() + dosrb::kHeaderSize, static_cast<int>(shown.size()) - dosrb::kHeaderSize);
        HexDumpBuffer(title, shown.data(), static_cast<int>(shown.size()));
    }
    return m_gate->SCP_send(m_hOnline, static_cast<WORD>(block.size()), block.data()) == 0;
}

void CQndos::StopStationKeepAlive(const CDestInfo& station)
{
    if (!m_bInKeepAlive)
        StopKeepAlive(station);
}

HRESULT CQndos::GetResponseFromSulvicDevice(int maxLength, BYTE* buffer, int* received)
{
    *received = 0;
    // What the buffer held before must not read as an answer's response word.
    std::memset(buffer, 0, static_cast<size_t>(std::min(maxLength, dosrb::kHeaderSize)));
    const DWORD deadline = GetTickCount() + m_dwReceiveTimeout;
    for (;;)
    {
        WORD got = 0;
        const LONG rc = m_gate->SCP_receive(m_hOnline, 0, &got, static_cast<WORD>(maxLength), buffer);
        if (rc == 0)
            *received = std::min<int>(got, maxLength);
        if (rc == 0 && *received >= dosrb::kHeaderSize)
        {
            m_nFrameLength = std::min(*received, kL4BufferSize);
            if (buffer != m_abyReceiveBuffer)
                std::memcpy(m_abyReceiveBuffer, buffer, static_cast<size_t>(m_nFrameLength));
            TraceReceivedFrame();
            TraceString("GetResponseFromSulvicDevice method......\n\n");
            return S_OK;
        }
        if (dosrb::Word(buffer, dosrb::kResponseAt) == 0x10 || static_cast<LONG>(GetTickCount() - deadline) >= 0)
        {
            TraceString("GetResponseFromSulvicDevice - No Response Received!!\n\n");
            return eCOMMZel_ERROR_TIMEOUT;
        }
        Delay(static_cast<DWORD>(std::max<LONG>(1, m_sAPData.m_sTimeouts.MASTER_SLIDER_SLEEP)));
    }
}

// A failed wait: a short answer is a receive error, no answer the wait's own error.
static HRESULT WaitFailure(HRESULT wait, int received)
{
    return received > 0 && received < dosrb::kHeaderSize ? eCOMMZel_ERROR_RECEIVE_ERROR : wait;
}

HRESULT CQndos::EstablishSulvicConnection(WORD* connection)
{
    TraceString("EstablishSulvicConnection method.....\n\n");
    dosrb::Fields f;
    f.number = NextRequestNumber();
    f.handle = m_hOnline;
    if (!SendBlock(dosrb::Build(dosrb::Kind::Establish, f)))
        return eCOMMZel_ERROR_NO_CONNECTION;
    BYTE answer[kL4BufferSize];
    int received = 0;
    const HRESULT hr = GetResponseFromSulvicDevice(kL4BufferSize, answer, &received);
    const dosrb::Reply reply = dosrb::ParseReply(answer, static_cast<size_t>(received));
    if (FAILED(hr) || !reply.valid || (reply.response != 1 && reply.response != 2))
    {
        ReopenTransport();
        return eCOMMZel_ERROR_NO_CONNECTION;
    }
    *connection = reply.connection;
    return S_OK;
}

HRESULT CQndos::ConnectPLC(bool permanent)
{
    TraceString("ConnectPLC method.....\n\n");
    if (m_currentConnection.IsValid() && !(m_currentConnection == m_currentDest))
    {
        const CDestInfo previous = m_currentConnection;
        if (!IsConnectionPermanent(previous))
        {
            ReleaseSulvicConnection(true);
            StopStationKeepAlive(previous);
            m_bLegitimized = FALSE;
        }
        m_currentConnection = DefaultConnection();
    }
    if (CConnection* entry = ConnectionEntry(m_currentDest))
    {
        if (permanent)
            entry->m_bPermanent = TRUE;
        m_currentConnection = m_currentDest;
        return S_OK;
    }
    if (static_cast<DWORD>(GetConnectionCount()) >= ReadMaxConnections())
        return eCOMMZel_ERROR_NO_MORE_CONNECTIONS;
    WORD connection = 0;
    HRESULT hr = EstablishSulvicConnection(&connection);
    if (FAILED(hr))
        return hr;
    dosrb::Fields f;
    f.number = NextRequestNumber();
    f.handle = m_hOnline;
    f.connection = connection;
    f.station = static_cast<BYTE>(m_currentDest.m_sInfo.m_nPROFIBUSAddress & 0xFF);
    f.kind = ConnectionKind();
    f.sendWait = static_cast<WORD>((m_sAPData.m_sTimeouts.SND_QnDOS_TIMEOUT + 50) / 51);
    if (!SendBlock(dosrb::Build(dosrb::Kind::Connect, f)))
        return eCOMMZel_ERROR_NO_CONNECTION;
    BYTE answer[100];
    int received = 0;
    hr = GetResponseFromSulvicDevice(sizeof(answer), answer, &received);
    if (FAILED(hr))
    {
        ReopenTransport();
        return eCOMMZel_ERROR_NO_CONNECTION;
    }
    const WORD response = dosrb::Word(answer, dosrb::kResponseAt);
    if (!IsAnswerOk(response))
    {
        char line[96];
        std::snprintf(line, sizeof(line), "Invalid response in connection RB!!  response=0x%X\n\n", response);
        TraceString(line);
        ReopenTransport();
        return eCOMMZel_ERROR_NO_CONNECTION;
    }
    m_currentConnection = m_currentDest;
    CConnection entry;
    entry.m_dest = m_currentDest;
    entry.m_lLink = connection;
    entry.m_bPermanent = permanent ? TRUE : FALSE;
    AddConnection(entry);
    if (m_bLegitimized && !m_bInKeepAlive)
        StartKeepAlive(m_currentDest, kLegitimizedKeepAliveMs);
    return S_OK;
}

HRESULT CQndos::ReleaseSulvicConnection(bool remove)
{
    TraceString("ReleaseSulvicConnection method.....\n\n");
    if (!m_currentConnection.IsValid())
        return S_OK;
    const CConnection* entry = ConnectionEntry(m_currentConnection);
    if (entry == nullptr || entry->m_lLink < 0)
        return S_OK;
    const CDestInfo station = m_currentConnection;
    dosrb::Fields f;
    f.number = NextRequestNumber();
    f.handle = m_hOnline;
    f.connection = static_cast<WORD>(entry->m_lLink);
    HRESULT hr = S_OK;
    if (!SendBlock(dosrb::Build(dosrb::Kind::Release, f)))
        hr = eCOMMZel_ERROR_NOT_DISCONNECTED;
    else
    {
        BYTE answer[dosrb::kHeaderSize];
        int received = 0;
        if (FAILED(GetResponseFromSulvicDevice(sizeof(answer), answer, &received)))
            hr = eCOMMZel_ERROR_NOT_DISCONNECTED;
    }
    if (remove)
    {
        RemoveConnection(station);
        StopStationKeepAlive(station);
    }
    m_currentConnection = DefaultConnection();
    return hr;
}

void CQndos::CloseTransport()
{
    if (m_hOnline < 0)
        return;
    m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.RCV_QnDOS_TIMEOUT));
    const std::vector<CConnection> connections = m_connections;
    for (const CConnection& entry : connections)
    {
        m_currentConnection = entry.m_dest;
        ReleaseSulvicConnection(false);
    }
    m_connections.clear();
    m_processes.clear();
    if (!m_bInKeepAlive)
        StopAllKeepAlive();
    m_gate->SCP_close(m_hOnline);
    m_hOnline = -1;
    m_currentConnection = DefaultConnection();
}

void CQndos::ReopenTransport()
{
    CloseTransport();
    CBaseComm::SCP_Close();
    char name[sizeof(m_sAPData.m_szName) + 1] = {};
    std::memcpy(name, m_sAPData.m_szName, sizeof(m_sAPData.m_szName));
    const LONG handle = m_gate->SCP_open(name);
    m_hOnline = handle < 0 ? -1 : handle;
    if (m_hOnline >= 0)
        CBaseComm::SCP_Open(&m_sAPData);
}

HRESULT CQndos::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    LockGIT();
    m_sAPData = *pAPData;
    char name[sizeof(m_sAPData.m_szName) + 1] = {};
    std::memcpy(name, m_sAPData.m_szName, sizeof(m_sAPData.m_szName));
    if (m_hOnline >= 0)
        CloseTransport();
    HRESULT hr = S_OK;
    const LONG handle = m_gate->SCP_open(name);
    if (handle < 0)
        hr = eCOMMZel_ERROR_NOTOPEN;
    else
    {
        m_hOnline = handle;
        hr = CBaseComm::SCP_Open(pAPData);
        if (FAILED(hr))
            CloseTransport();
    }
    if (SUCCEEDED(hr) && m_sAPData.m_eProtocol == eCOMMZel_PROTOCOL_Tarvic)
        m_bTarvicProtocol = true;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::SCP_Close()
{
    const bool held = HoldsLinkLock();
    LockGIT();
    CloseTransport();
    const HRESULT hr = CBaseComm::SCP_Close();
    if (!held)
        UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::SendAttempt(const sCOMMZel_NETWORK_INFO& station, int length, const BYTE* request)
{
    m_currentDest.Set(station);
    if (station.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
        m_currentDest.SetIPAddress(station.m_sTCPIPInfo.m_lIPAddress);
    if (dosrb::kHeaderSize + length + 1 > kL4BufferSize)
        return eCOMMZel_ERROR_PDU_TOO_LARGE;
    if (m_hOnline < 0)
    {
        m_currentConnection = DefaultConnection();
        return eCOMMZel_ERROR_NOTOPEN;
    }
    m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.RCV_QnDOS_TIMEOUT));
    HRESULT hr = ConnectPLC(false);
    if (FAILED(hr))
        return hr;
    if (m_bSaveRequest)
    {
        std::memcpy(m_abySavedRequest, request, static_cast<size_t>(length));
        m_nSavedLength = length;
    }
    if (!m_bInKeepAlive)
        TouchKeepAlive(m_currentDest);
    const CConnection* entry = ConnectionEntry(m_currentDest);
    dosrb::Fields f;
    f.number = NextRequestNumber();
    f.handle = m_hOnline;
    f.connection = entry != nullptr ? static_cast<WORD>(entry->m_lLink) : 0;
    f.data = request;
    f.dataLength = length;
    if (!SendBlock(dosrb::Build(dosrb::Kind::Data, f)))
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    int received = 0;
    hr = GetResponseFromSulvicDevice(kL4BufferSize, m_abyReceiveBuffer, &received);
    if (FAILED(hr))
    {
        hr = WaitFailure(hr, received);
        ReopenTransport();
        return hr;
    }
    const WORD response = dosrb::Word(m_abyReceiveBuffer, dosrb::kResponseAt);
    if (IsAnswerOk(response))
    {
        m_currentConnection = m_currentDest;
        return S_OK;
    }
    char line[96];
    std::snprintf(line, sizeof(line), "Invalid response in L4_STD_RB!!  response=0x%X\n\n", response);
    TraceString(line);
    if (response == 2 || response == 0x1C)
        ReopenTransport();
    else
        ReleaseSulvicConnection(true);
    return eCOMMZel_ERROR_RECEIVE_ERROR;
}

HRESULT CQndos::SendRequest(const sCOMMZel_NETWORK_INFO& station, int length, const BYTE* request)
{
    if (request == nullptr)
        return E_POINTER;
    if (length <= 0)
        return eCOMMZel_ERROR_PDU_LENGTH;
    const HRESULT first = SendAttempt(station, length, request);
    if (SUCCEEDED(first) || m_bReceiveRepeat)
        return first;
    for (int repeat = 0; repeat < GetRetryCount(); ++repeat)
        if (SUCCEEDED(SendAttempt(station, length, request)))
            return S_OK;
    return first;
}

HRESULT CQndos::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    LockGIT();
    const HRESULT hr = SendRequest(sDestInfo, nRequestLength, pbyRequestBuffer);
    m_hrLastSend = hr;
    if (FAILED(hr))
        UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::ReceiveBuffer(LONG maxPDUSize, int* length, BYTE** buffer)
{
    TraceString("ReceiveBuffer method......\n\n");
    const CConnection* entry = ConnectionEntry(m_currentDest);
    if (entry == nullptr || m_hOnline < 0)
        return eCOMMZel_ERROR_NOT_CONNECTED;
    dosrb::Fields f;
    f.number = m_wRequestNumber;
    f.handle = m_hOnline;
    f.connection = static_cast<WORD>(entry->m_lLink);
    f.maxSize = static_cast<WORD>(std::clamp<LONG>(maxPDUSize, 0, 0xFFFF));
    if (!SendBlock(dosrb::Build(dosrb::Kind::Receive, f)))
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.RCV_QnDOS_TIMEOUT));
    int received = 0;
    HRESULT hr = GetResponseFromSulvicDevice(kL4BufferSize, m_abyReceiveBuffer, &received);
    if (FAILED(hr))
    {
        hr = WaitFailure(hr, received);
        ReopenTransport();
        return hr;
    }
    const dosrb::Reply reply = dosrb::ParseReply(m_abyReceiveBuffer, static_cast<size_t>(received));
    if (reply.response != 1 && reply.response != 2 && reply.response != 3)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "Invalid header response in response RB!!  response=0x%X\n\n",
                      reply.response);
        TraceString(line);
        ReleaseSulvicConnection(true);
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    }
    const int count = reply.dataLength > 0 ? static_cast<int>(reply.dataLength) : 1;
    BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(count)));
    if (block == nullptr)
        return E_OUTOFMEMORY;
    if (reply.dataLength > 0)
        std::memcpy(block, reply.data, reply.dataLength);
    else
        block[0] = kRemovedByte;
    *buffer = block;
    *length = count;
    return S_OK;
}

HRESULT CQndos::ReceiveAnswer(int* length, BYTE** buffer, LONG maxPDUSize)
{
    HRESULT hr = ReceiveBuffer(maxPDUSize, length, buffer);
    if (FAILED(hr))
    {
        const HRESULT first = hr;
        m_bSaveRequest = false;
        m_bReceiveRepeat = true;
        const sCOMMZel_NETWORK_INFO station = m_currentDest.m_sInfo;
        for (int repeat = 0; repeat < GetRetryCount() && m_nSavedLength > 0; ++repeat)
        {
            if (FAILED(SendRequest(station, m_nSavedLength, m_abySavedRequest)))
                continue;
            if (SUCCEEDED(ReceiveBuffer(maxPDUSize, length, buffer)))
            {
                hr = S_OK;
                break;
            }
        }
        m_bSaveRequest = true;
        if (FAILED(hr))
            hr = first;
    }
    m_bReceiveRepeat = false;
    return hr;
}

HRESULT CQndos::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    HRESULT hr = E_POINTER;
    if (pnResponsePDULength != nullptr && ppbyResponsePDUBuffer != nullptr && *ppbyResponsePDUBuffer == nullptr)
    {
        TraceString("SCP_Receive method called........\n\n");
        hr = ReceiveAnswer(pnResponsePDULength, ppbyResponsePDUBuffer, lMaxPDUSize);
    }
    m_hrLastSend = eCOMMZel_ERROR_RECEIVE_ERROR;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::LifeList(LONG_PTR lAbortHandle)
{
    LockGIT();
    TraceString("LifeList method.....\n\n");
    m_lAbortHandle = lAbortHandle;
    m_bLifeList = true;
    sCOMMZel_DEVICE device{};
    device.m_nAddr = -1;
    device.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(m_sAPData.m_eBaudRate);
    device.m_eStationType = eCOMMZel_STATION_TYPE_INVALID;
    device.m_bIsQnDOS = TRUE;
    FireUpdateAddress(&device);
    HRESULT hr = S_OK;
    int received = 0;
    if (m_hOnline < 0)
        hr = eCOMMZel_ERROR_NOTOPEN;
    else if (!SendBlock(dosrb::Build(dosrb::Kind::LifeList, dosrb::Fields{})))
        hr = eCOMMZel_ERROR_TRANSMIT_ERROR;
    else
    {
        m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.LIFELIST_QnDOS_TIMEOUT));
        hr = GetResponseFromSulvicDevice(kL4BufferSize, m_abyReceiveBuffer, &received);
        if (FAILED(hr) && hr != eCOMMZel_ERROR_TIMEOUT)
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
    }
    if (SUCCEEDED(hr))
    {
        for (int address = 0; address < dosrb::kLifeListStations; ++address)
        {
            sCOMMZel_DEVICE update{};
            update.m_nAddr = address;
            update.m_eBaudRate = device.m_eBaudRate;
            FireUpdateAddress(&update);
            BYTE status = 0xFF;
            if (address != m_sAPData.m_nLocalAddr &&
                dosrb::LifeListStatus(m_abyReceiveBuffer, static_cast<size_t>(received), address, &status) &&
                (status == 0x00 || status == 0x20 || status == 0x30))
            {
                sCOMMZel_DEVICE found{};
                found.m_nAddr = address;
                found.m_eBaudRate = device.m_eBaudRate;
                found.m_eStationType = static_cast<eCOMMZel_STATION_TYPES>(status);
                found.m_bIsQnDOS = FALSE;
                found.m_eLifeListType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
                FireFoundStation(&found);
            }
            if (IsAborted())
                break;
        }
    }
    UnlockGIT();
    m_bLifeList = false;
    return TraceHResult(hr);
}

HRESULT CQndos::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = m_sAPData.m_eProtocol == eCOMMZel_PROTOCOL_Tarvic ? 1 : 0;
    return S_OK;
}

LONG CQndos::ConvertBusBaudRate(BYTE code)
{
    struct Rate
    {
        const char* line;
        LONG rate;
    };
    static const Rate kRates[] = {
        {"Successful conversion to kbaud_9_6\n", 0},    {"Successful conversion to kbaud_19_2\n", 2},
        {"Successful conversion to kbaud_93_75\n", 3},  {"Successful conversion to kbaud_187_5\n", 4},
        {"Successful conversion to kbaud_500\n", 5},    {"Unsuccessful conversion to kbaud_375\n", -1},
        {"Successful conversion to kbaud_750\n", 6},    {"Successful conversion to mbaud_1_5\n", 7},
        {"Successful conversion to mbaud_3\n", 8},      {"Unsuccessful conversion to mbaud_4\n", -1},
        {"Successful conversion to mbaud_6\n", 10},     {"Successful conversion to mbaud_12\n", 11},
        {"Successful conversion to kbaud_45_45\n", 12},
    };
    if (code >= std::size(kRates))
    {
        OutputDebugStringA("Unsuccessful conversion.  Baud unknown to qndos or we are out of date.\n");
        return -1;
    }
    OutputDebugStringA(kRates[code].line);
    return kRates[code].rate;
}

HRESULT CQndos::SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData)
{
    if (pnBaudRate == nullptr || pAPData == nullptr)
        return E_POINTER;
    LockGIT();
    *pnBaudRate = -1;
    HRESULT hr = eCOMMZel_ERROR_SOFT_ENTRY_FAILED;
    m_sAPData = *pAPData;
    TraceString("Entering soft entry routine...\n\n");
    CloseTransport();
    CBaseComm::SCP_Close();
    char name[sizeof(m_sAPData.m_szName) + 1] = {};
    std::memcpy(name, m_sAPData.m_szName, sizeof(m_sAPData.m_szName));
    const LONG handle = m_gate->SCP_open(name);
    char line[96];
    std::snprintf(line, sizeof(line), "hSulvicDriver = %d\n", static_cast<int>(handle));
    TraceString(line);
    if (handle < 0)
    {
        const LONG error = m_gate->SCP_get_errno();
        std::snprintf(line, sizeof(line), "SCP_open failed.  SCP_get_errno() = 0x%x\n", static_cast<unsigned>(error));
        TraceString(line);
        if (error == kOnlineGateNoMasters)
            hr = eCOMMZel_ERROR_SOFT_ENTRY_NO_MASTERS;
    }
    else
    {
        const std::vector<BYTE> block = dosrb::Build(dosrb::Kind::BusReport, dosrb::Fields{});
        BYTE answer[kL4BufferSize] = {};
        WORD received = 0;
        if (m_gate->SCP_send(handle, static_cast<WORD>(block.size()), block.data()) != 0)
            TraceString("SCP_send(FDL_REPORT) failed.\n");
        else if (m_gate->SCP_receive(handle, -1, &received, sizeof(answer), answer) != 0)
        {
            TraceString("Error in SCP_receive()..\n");
            std::snprintf(line, sizeof(line), "SCP_get_errno() = 0x%x\n",
                          static_cast<unsigned>(m_gate->SCP_get_errno()));
            TraceString(line);
        }
        else
        {
            WORD status = 0;
            BYTE code = 0;
            const bool whole =
                dosrb::ParseBusReport(answer, std::min<size_t>(received, sizeof(answer)), &status, &code);
            if (status != 41)
            {
                std::snprintf(line, sizeof(line), "Incorrect LSTATUS : l_status = %d\n", static_cast<int>(status));
                TraceString(line);
            }
            else if (whole)
            {
                *pnBaudRate = static_cast<int>(ConvertBusBaudRate(code));
                hr = S_OK;
            }
        }
        m_gate->SCP_close(handle);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    m_currentDest.Set(sDestInfo);
    if (sDestInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
        m_currentDest.SetIPAddress(sDestInfo.m_sTCPIPInfo.m_lIPAddress);
    HRESULT hr = eCOMMZel_ERROR_NOTOPEN;
    if (m_hOnline >= 0)
    {
        m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.RCV_QnDOS_TIMEOUT));
        hr = ConnectPLC(true);
    }
    if (SUCCEEDED(hr))
        AddProcess(sDestInfo);
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    HRESULT hr = S_OK;
    if (ReleaseProcess(sDestInfo) || sDestInfo.m_lProcessID == -1)
    {
        m_currentConnection = CDestInfo(sDestInfo);
        hr = ReleaseSulvicConnection(true);
        if (sDestInfo.m_lProcessID == -1)
            RemoveStation(sDestInfo);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CQndos::SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized)
{
    const CDestInfo station(sDestInfo);
    if (bLegitimized)
    {
        if (m_bTarvicProtocol)
            StartKeepAlive(station, kLegitimizedKeepAliveMs);
        m_bLegitimized = TRUE;
    }
    else
    {
        if (m_bTarvicProtocol)
            StopKeepAlive(station);
        m_bLegitimized = FALSE;
    }
    return S_OK;
}

HRESULT CQndos::IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized)
{
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = CDestInfo(sDestInfo) == m_currentDest ? m_bLegitimized : FALSE;
    return S_OK;
}

HRESULT CQndos::SendPoll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CDestInfo station(sDestInfo);
    if (station == m_currentConnection)
        return S_OK;
    if (m_hOnline < 0)
        return TraceHResult(eCOMMZel_ERROR_NOTOPEN);
    m_dwReceiveTimeout = static_cast<DWORD>(std::max<LONG>(0, m_sAPData.m_sTimeouts.RCV_QnDOS_SHORT_TIMEOUT));
    const CDestInfo remembered = m_currentConnection;
    bool restore = false;
    if (GetConnectionCount() >= kPollReleaseCount || m_sAPData.m_eProtocol == eCOMMZel_PROTOCOL_Tarvic)
    {
        ReleaseSulvicConnection(true);
        restore = remembered.IsValid();
    }
    m_currentDest = station;
    m_currentConnection = station;
    const HRESULT hr = ConnectPLC(false);
    if (SUCCEEDED(hr))
        ReleaseSulvicConnection(true);
    if (restore && m_hOnline >= 0)
    {
        m_currentDest = remembered;
        m_currentConnection = remembered;
        ConnectPLC(false);
    }
    return TraceHResult(hr);
}

HRESULT CQndos::SendKeepAlive(CDestInfo destination)
{
    if (!m_bTarvicProtocol)
        return S_OK;
    BYTE request[24];
    int length = 0;
    BuildKeepAliveRequest(&length, request);
    m_bInKeepAlive = true;
    HRESULT hr = SendRequest(destination.m_sInfo, length, request);
    if (SUCCEEDED(hr))
    {
        int answerLength = 0;
        BYTE* answer = nullptr;
        hr = ReceiveAnswer(&answerLength, &answer, 112);
        CoTaskMemFree(answer);
    }
    m_bInKeepAlive = false;
    return hr;
}
