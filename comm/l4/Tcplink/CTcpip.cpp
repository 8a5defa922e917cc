// The TCP/IP transport over RFC 1006.
#include "CTcpip.h"

#include <win/TaskMem.h>
#include <win/Time.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int MsLeft(DWORD deadline)
{
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    return left > 0 ? left : 0;
}

bool WriteAll(int socket, const std::vector<BYTE>& bytes, DWORD deadline)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0)
        {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{socket, POLLOUT, 0};
        if (::poll(&p, 1, MsLeft(deadline)) <= 0)
            return false; // a write the peer does not take in time is a failure
    }
    return true;
}

// The TSAP as the record holds it: text of two bytes, trailing blanks removed, padded with 0.
void Tsap(const BYTE in[2], BYTE out[2])
{
    out[0] = in[0] == ' ' && in[1] == ' ' ? 0 : in[0];
    out[1] = in[1] == ' ' ? 0 : in[1];
}

} // namespace

CTcpip::~CTcpip()
{
    // The keep-alive threads call into this object: stopped and joined while it stands,
    // before the connections they use are closed.
    StopAllKeepAlive();
    for (const CConnection& entry : m_connections)
        if (entry.m_lLink > 0)
            CloseLink(entry.m_lLink);
}

WORD CTcpip::ServicePort()
{
    if (const char* port = std::getenv("ZEL_TCPIP_PORT");
        port != nullptr && std::atoi(port) > 0 && std::atoi(port) < 65536)
        return static_cast<WORD>(std::atoi(port));
    return isotcp::kPort;
}

HRESULT CTcpip::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    m_sAPData = *pAPData;
    m_bOpen = true;
    return CBaseComm::SCP_Open(pAPData);
}

HRESULT CTcpip::SCP_Close()
{
    // Every connection is released; the process table and keep-alive threads stay until
    // the object goes (a keep-alive on the closed transport fails with "not open").
    for (const CConnection& entry : m_connections)
        if (entry.m_lLink > 0)
            CloseLink(entry.m_lLink);
    m_connections.clear();
    m_references.clear();
    m_currentDest.Clear();
    m_bOpen = false;
    return CBaseComm::SCP_Close();
}

HRESULT CTcpip::ReadUnit(int socket, DWORD deadline, std::vector<BYTE>* unit)
{
    unit->clear();
    BYTE buffer[isotcp::kMaxTpkt];
    size_t have = 0;
    for (;;)
    {
        const isotcp::Unit parsed = isotcp::Parse(buffer, have);
        if (parsed.status == isotcp::Status::Bad)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        if (parsed.status == isotcp::Status::Complete)
        {
            unit->assign(buffer, buffer + parsed.length);
            return S_OK;
        }
        // Read no further than the unit itself (its length is known after 4 bytes).
        const size_t want = have < 4 ? 4 - have : ((static_cast<size_t>(buffer[2]) << 8) | buffer[3]) - have;
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, MsLeft(deadline));
        if (ready == 0)
            return eCOMMZel_ERROR_TIMEOUT;
        if (ready < 0 && errno != EINTR)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        const ssize_t n = ::recv(socket, buffer + have, want, 0);
        if (n == 0)
            return eCOMMZel_ERROR_LOST_CONNECTION;
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return eCOMMZel_ERROR_LOST_CONNECTION;
        }
        have += static_cast<size_t>(n);
    }
}

HRESULT CTcpip::ConnectPLC(const CDestInfo& destination, bool permanent, int* result)
{
    *result = -1;
    const bool probe = destination.m_sInfo.m_sTCPIPInfo.m_bUseLifeListTimeout != 0;
    const DWORD deadline =
        GetTickCount() + static_cast<DWORD>(std::max<LONG>(1, (probe ? m_sAPData.m_sTimeouts.LIFELIST_TCPIP_TIMEOUT
                                                                     : m_sAPData.m_sTimeouts.RCV_TCPIP_TIMEOUT)));
    const HRESULT unreachable = probe ? eCOMMZel_ERROR_INVALID_IP_ADDRESS : eCOMMZel_ERROR_NO_CONNECTION;
    if (m_currentDest.IsValid() && !(m_currentDest == destination) && !IsConnectionPermanent(m_currentDest))
        ReleaseConnection(m_currentDest);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return unreachable;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ServicePort());
    std::memcpy(&address.sin_addr.s_addr, destination.m_abyIPAddress, 4);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (rc != 0 && errno == EINPROGRESS)
    {
        pollfd p{fd, POLLOUT, 0};
        int error = ETIMEDOUT;
        socklen_t size = sizeof(error);
        if (::poll(&p, 1, MsLeft(deadline)) == 1)
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        rc = error == 0 ? 0 : -1;
    }
    if (rc != 0)
    {
        ::close(fd);
        TraceString("Could not reach the station!!\n\n");
        return unreachable;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    BYTE local[2], remote[2];
    Tsap(destination.m_sInfo.m_sTCPIPInfo.m_byLocTSAP, local);
    Tsap(destination.m_sInfo.m_sTCPIPInfo.m_byRemTSAP, remote);
    const WORD reference = m_wNextRef++;
    std::vector<BYTE> confirm;
    HRESULT hr = WriteAll(fd, isotcp::ConnectRequest(reference, local, remote), deadline)
                     ? ReadUnit(fd, deadline, &confirm)
                     : unreachable;
    m_references[fd] = {reference, 0};
    if (SUCCEEDED(hr))
    {
        const isotcp::Unit unit = isotcp::Parse(confirm.data(), confirm.size());
        m_references[fd].second = unit.sourceRef;
        if (unit.code != isotcp::kConnectConfirm || unit.destinationRef != reference)
        {
            char line[96];
            std::snprintf(line, sizeof(line), "Invalid response in connection RB!!  response=0x%X\n\n", unit.code);
            TraceString(line);
            hr = eCOMMZel_ERROR_NO_CONNECTION;
        }
    }
    else
        hr = hr == eCOMMZel_ERROR_TIMEOUT ? unreachable : eCOMMZel_ERROR_NO_CONNECTION;
    if (FAILED(hr))
    {
        ReleaseThisConnection(fd);
        return hr;
    }
    CConnection entry;
    entry.m_dest = destination;
    entry.m_lLink = fd;
    const bool pd = remote[0] == 'P' && remote[1] == 'd';
    entry.m_bPermanent = permanent || !pd ? TRUE : FALSE;
    AddConnection(entry);
    StartKeepAlive(destination, kLegitimizedKeepAliveMs);
    *result = fd;
    return S_OK;
}

void CTcpip::CloseLink(LONG link)
{
    const auto references = m_references.find(link);
    WORD own = 0;
    WORD theirs = 0;
    if (references != m_references.end())
    {
        own = references->second.first;
        theirs = references->second.second;
        m_references.erase(references);
    }
    const int fd = static_cast<int>(link);
    const std::vector<BYTE> disconnect = isotcp::DisconnectRequest(theirs, own);
    (void)!::send(fd, disconnect.data(), disconnect.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

void CTcpip::ReleaseThisConnection(LONG link)
{
    if (link < 0)
        return;
    char line[96];
    std::snprintf(line, sizeof(line), "ReleaseThisConnection method... hSulvicConnection = %ld\n\n",
                  static_cast<long>(link));
    TraceString(line);
    CloseLink(link);
}

void CTcpip::ReleaseConnection(const CDestInfo& destination)
{
    CConnection* entry = ConnectionEntry(destination);
    if (entry != nullptr)
    {
        if (entry->m_lLink > 0)
        {
            CloseLink(entry->m_lLink);
        }
        RemoveConnection(destination);
    }
    if (!m_bInKeepAlive)
        StopKeepAlive(destination);
    if (m_currentDest == destination)
        m_currentDest.Clear();
}

DWORD CTcpip::AnswerTimeout(const CDestInfo& destination, const BYTE* pdu, int length) const
{
    if (destination.m_sInfo.m_sTCPIPInfo.m_bUseLifeListTimeout)
        return static_cast<DWORD>(m_sAPData.m_sTimeouts.LIFELIST_TCPIP_TIMEOUT);
    if (length > 10 && IsLoadFunction(pdu[10]))
        return static_cast<DWORD>(
            std::max(m_sAPData.m_sTimeouts.UP_DOWN_TCPIP_TIMEOUT, m_sAPData.m_sTimeouts.RCV_TCPIP_TIMEOUT));
    return static_cast<DWORD>(m_sAPData.m_sTimeouts.RCV_TCPIP_TIMEOUT);
}

// One PDU out and its answer in. A connection the station has closed is opened again once
// before the request goes out; a request that went out is never sent a second time.
HRESULT CTcpip::Exchange(const CDestInfo& destination, const BYTE* pdu, int length, DWORD timeoutMs)
{
    const DWORD deadline = GetTickCount() + std::max<DWORD>(1, timeoutMs);
    HRESULT hr = S_OK;
    int fd = -1;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const CConnection* entry = ConnectionEntry(destination);
        if (entry == nullptr && m_bInKeepAlive)
            return eCOMMZel_ERROR_NOT_CONNECTED;
        if (entry == nullptr)
        {
            hr = ConnectPLC(destination, false, &fd);
            // A connection that was lost and cannot be made again is the lost connection (the
            // controller went away), not a station that never answered, until it is back.
            if (FAILED(hr))
                return attempt > 0 || WasLost(destination) ? eCOMMZel_ERROR_LOST_CONNECTION : hr;
            ForgetLoss(destination);
        }
        else
            fd = static_cast<int>(entry->m_lLink);
        m_currentDest = destination;
        // A connection the peer has closed shows as readable with nothing to read.
        pollfd p{fd, POLLIN, 0};
        BYTE peek = 0;
        const bool closed = ::poll(&p, 1, 0) == 1 && ::recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
        if (!closed && WriteAll(fd, isotcp::Data(pdu, static_cast<size_t>(length)), deadline))
        {
            hr = S_OK;
            break;
        }
        TraceString("The connection was lost; connecting again!!\n\n");
        ++m_nReconnects;
        ReleaseConnection(destination);
        NoteLoss(destination);
        hr = eCOMMZel_ERROR_LOST_CONNECTION;
    }
    if (FAILED(hr))
        return hr;
    m_nFrameLength = 0;
    std::memset(m_abyReceiveBuffer, 0, sizeof(m_abyReceiveBuffer));
    for (;;)
    {
        std::vector<BYTE> unit;
        hr = ReadUnit(fd, deadline, &unit);
        if (FAILED(hr))
            break;
        const isotcp::Unit parsed = isotcp::Parse(unit.data(), unit.size());
        if (parsed.code != isotcp::kData)
        {
            char line[96];
            std::snprintf(line, sizeof(line), "Invalid header response in response RB!!  response=0x%X\n\n",
                          parsed.code);
            TraceString(line);
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
            break;
        }
        if (!FitsInBuffer(m_nFrameLength + static_cast<int>(parsed.dataLength), kL4BufferSize))
        {
            hr = eCOMMZel_ERROR_PDU_TOO_LARGE;
            break;
        }
        std::memcpy(m_abyReceiveBuffer + m_nFrameLength, parsed.data, parsed.dataLength);
        m_nFrameLength += static_cast<int>(parsed.dataLength);
        if (parsed.last)
        {
            TraceReceivedFrame();
            return S_OK;
        }
    }
    // After a broken exchange the connection's state is unknown: drop it.
    ReleaseConnection(destination);
    if (hr == eCOMMZel_ERROR_LOST_CONNECTION)
        NoteLoss(destination);
    return hr;
}

void CTcpip::NoteLoss(const CDestInfo& destination)
{
    if (!WasLost(destination))
        m_lost.push_back(destination);
}

void CTcpip::ForgetLoss(const CDestInfo& destination)
{
    m_lost.erase(std::remove(m_lost.begin(), m_lost.end(), destination), m_lost.end());
}

bool CTcpip::WasLost(const CDestInfo& destination) const
{
    return std::find(m_lost.begin(), m_lost.end(), destination) != m_lost.end();
}

HRESULT CTcpip::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    LockGIT();
    m_hrLastSend = eCOMMZel_ERROR_TRANSMIT_ERROR;
    HRESULT hr = S_OK;
    CDestInfo destination(sDestInfo);
    if (pbyRequestBuffer == nullptr)
        hr = E_POINTER;
    else if (nRequestLength < 1 || nRequestLength > kL4BufferSize)
        hr = eCOMMZel_ERROR_PDU_LENGTH;
    else if (!m_bOpen)
        hr = eCOMMZel_ERROR_NOTOPEN;
    else if (!destination.IsValid())
        hr = eCOMMZel_ERROR_INVALID_REQUEST;
    if (SUCCEEDED(hr))
    {
        CBaseComm::SCP_Send(sDestInfo, nRequestLength, pbyRequestBuffer);
        TouchKeepAlive(destination);
        hr = Exchange(destination, pbyRequestBuffer, nRequestLength,
                      AnswerTimeout(destination, pbyRequestBuffer, nRequestLength));
    }
    m_hrLastSend = hr;
    if (hr != S_OK)
        UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CTcpip::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    HRESULT hr = m_hrLastSend;
    if (pnResponsePDULength != nullptr)
        if (CConnection* entry = ConnectionEntry(m_currentDest))
            entry->m_wPDUSize = static_cast<WORD>(std::clamp<LONG>(lMaxPDUSize, 0, 0xFFFF));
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
    if (SUCCEEDED(hr) && m_nFrameLength >= 12 && m_abyReceiveBuffer[10] == 0x81 && m_abyReceiveBuffer[11] == 0x04)
    {
        // The module lost the station's context: the connection is dropped and made afresh
        // by the next request. The answer is handed back with the failure.
        const CConnection* entry = ConnectionEntry(m_currentDest);
        char line[128];
        std::snprintf(line, sizeof(line),
                      "0x8104 returned in response from TCP/IP!!  SulvicConnection=%d, NumConnections=%d\n\n",
                      entry != nullptr ? static_cast<int>(entry->m_lLink) : -1, GetConnectionCount());
        TraceString(line);
        if (m_currentDest.IsValid())
            ReleaseConnection(m_currentDest);
        hr = eCOMMZel_ERROR_RECEIVE_ERROR;
    }
    m_hrLastSend = eCOMMZel_ERROR_RECEIVE_ERROR;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CTcpip::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = 0;
    return S_OK;
}

HRESULT CTcpip::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    const CDestInfo destination(sDestInfo);
    HRESULT hr = m_bOpen ? S_OK : eCOMMZel_ERROR_NOTOPEN;
    if (SUCCEEDED(hr))
    {
        if (CConnection* entry = ConnectionEntry(destination))
            entry->m_bPermanent = TRUE;
        else
        {
            int fd = -1;
            hr = ConnectPLC(destination, true, &fd);
        }
    }
    if (SUCCEEDED(hr))
    {
        m_currentDest = destination;
        AddProcess(sDestInfo);
    }
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CTcpip::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    LockGIT();
    if (ReleaseProcess(sDestInfo) || sDestInfo.m_lProcessID == -1)
    {
        ReleaseConnection(CDestInfo(sDestInfo));
        if (sDestInfo.m_lProcessID == -1)
            RemoveStation(sDestInfo);
    }
    UnlockGIT();
    return S_OK;
}

HRESULT CTcpip::GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize)
{
    if (pnPDUSize == nullptr)
        return E_POINTER;
    LockGIT();
    const CConnection* entry = ConnectionEntry(CDestInfo(sDestInfo));
    const HRESULT hr = entry != nullptr ? S_OK : eCOMMZel_ERROR_NOTOPEN;
    if (entry != nullptr)
        *pnPDUSize = entry->m_wPDUSize;
    UnlockGIT();
    return TraceHResult(hr);
}

HRESULT CTcpip::SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized)
{
    m_bLegitimized = bLegitimized ? TRUE : FALSE;
    return S_OK;
}

HRESULT CTcpip::SendKeepAlive(CDestInfo destination)
{
    if (!m_bOpen)
        return eCOMMZel_ERROR_NOTOPEN;
    BYTE request[24];
    int length = 0;
    BuildKeepAliveRequest(&length, request);
    const CDestInfo previous = m_currentDest;
    m_bInKeepAlive = true;
    const HRESULT hr =
        Exchange(destination, request, length, static_cast<DWORD>(m_sAPData.m_sTimeouts.RCV_TCPIP_TIMEOUT));
    m_bInKeepAlive = false;
    m_currentDest = previous;
    return hr;
}
