// The transport framework: base results, link lock, traces, events and tables.
#include "CBaseComm.h"

#include <com/ZelEnumConnectionPoints.h>

#include <LinksevenInterfaces/PduSecrets.h>

#include <win/DebugOutput.h>
#include <win/Sync.h>
#include <win/TaskMem.h>
#include <win/Time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

struct StatusEntry
{
    DWORD code;
    const char* text;
};

// The texts of the status codes, searched by TraceHResult; the table ends at a zero entry.
const StatusEntry kStatusTexts[] = {
    {0xA0088001, "The configuration of the access point is invalid."},
    {0xA0088002, "The PDU is too large for the connection."},
    {0xA0088003, "An error occurred while receiving data from the device."},
    {0xA0088004, "Communications time-out. Check the port number, network address, baud rate, and the attached cable."},
    {0xA0088005, "The port is in use by another application."},
    {0xA0088006, "The port or device could not be opened."},
    {0xA0088073, "The user may not open the port."},
    {0xA0088074, "The port does not exist."},
    {0xA0088007, "The access point is invalid."},
    {0xA0088008, "The request is invalid."},
    {0xA0088009, "The port or device could not be closed."},
    {0xA008800A, "An error occurred while transmitting data to the device."},
    {0xA008800B, "The modem is not connected."},
    {0xA008800C, "The modem could not be disconnected."},
    {0xA008800D, "The checksum of the received frame is invalid."},
    {0xA008800E, "The CRC of the received frame is invalid."},
    {0xA0088013, "The operation requested is not supported"},
    {0xA0088023, "The input buffer overflowed."},
    {0xA0088024, "A character-buffer overrun occurred."},
    {0xA0088025, "A parity error was detected on the line."},
    {0xA0088026, "A framing error was detected on the line."},
    {0xA0088027, "A break condition was detected on the line."},
    {0xA0088028, "The output buffer was full."},
    {0xA0088029, "The requested mode is not supported."},
    {0xA008802A, "The network baud rate is invalid."},
    {0xA0088056, "No connection could be established to the station."},
    {0xA0088057, "The connection to the station could not be released."},
    {0xA0088058, "No more connections are available to be established."},
    {0xA008805C, "The connection to the station was lost."},
    {0xA0080006, "The transmitted PDU length is incorrect."},
    {0x80004001, "Method called which is not implemented."},
    {0x80004003, "An invalid pointer was sent through the COM interface."},
    {0, nullptr},
};

// Masks what a trace must never show: the password of a legitimize job inside a frame
// (the PDU may start the buffer, follow a link frame's head, or a TPKT and COTP head).
void MaskSecrets(std::vector<BYTE>& copy)
{
    const int length = static_cast<int>(copy.size());
    for (int offset : {0, 7})
        if (length > offset)
            ZelMaskPduSecrets(copy.data() + offset, length - offset);
}

// Masks the digits of a PIN in a trace text ("PIN=1234", "+CPIN=1234" and the like).
std::string MaskPins(const char* text)
{
    std::string out = text;
    for (size_t at = 0; (at = out.find("PIN", at)) != std::string::npos; at += 3)
    {
        size_t i = at + 3;
        while (i < out.size() && (out[i] == '=' || out[i] == ' ' || out[i] == ':' || out[i] == '"'))
            ++i;
        for (; i < out.size() && std::isalnum(static_cast<unsigned char>(out[i])); ++i)
            out[i] = '*';
    }
    return out;
}

const char* BaudLine(LONG baud)
{
    switch (baud)
    {
    case 0:
        return "Baud Rate : 9.6K\n";
    case 2:
        return "Baud Rate : 19.2K\n";
    case 3:
        return "Baud Rate : 93.75K\n";
    case 4:
        return "Baud Rate : 187.5K\n";
    case 5:
        return "Baud Rate : 500K\n";
    case 6:
        return "Baud Rate : 750K\n";
    case 7:
        return "Baud Rate : 1.5M\n";
    case 8:
        return "Baud Rate : 3M\n";
    case 10:
        return "Baud Rate : 6M\n";
    case 11:
        return "Baud Rate : 12M\n";
    case 12:
        return "Baud Rate : 45.45K\n";
    case 100:
        return "Baud Rate : 38.4K\n";
    case 101:
        return "Baud Rate : 57.6K\n";
    case 102:
        return "Baud Rate : 115.2K\n";
    default:
        return "Baud Rate : INVALID!!!\n";
    }
}

const char* ProtocolLine(LONG protocol)
{
    switch (protocol)
    {
    case 0:
        return "Protocol : None selected!!!!!\n";
    case 1:
        return "Protocol : Tarvic\n";
    case 2:
        return "Protocol : DPT\n";
    case 4:
        return "Protocol : Adv. Tarvic\n";
    default:
        return "Protocol : INVALID!!!!\n";
    }
}

} // namespace

CBaseComm::CBaseComm(const char* deviceName) : m_strDeviceName(deviceName) {}

CBaseComm::~CBaseComm()
{
    char line[128];
    std::snprintf(line, sizeof(line), "CBaseComm::SCP_Close() -- Device is %s\n", m_strDeviceName.c_str());
    TraceString(line);
    StopAll();
    UnlockGIT();
}

HRESULT CBaseComm::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    if (pAPData->m_nDebugLevel == 0)
        return S_OK;
    char line[160];
    std::snprintf(line, sizeof(line), "CBaseComm::SCP_Open -- Device is %s\n", m_strDeviceName.c_str());
    OutputDebugStringA(line);
    char name[sizeof(pAPData->m_szName) + 1] = {};
    std::memcpy(name, pAPData->m_szName, sizeof(pAPData->m_szName));
    std::snprintf(line, sizeof(line), "Access Point : %s\n", name);
    OutputDebugStringA(line);
    OutputDebugStringA(BaudLine(pAPData->m_eBaudRate));
    OutputDebugStringA(ProtocolLine(pAPData->m_eProtocol));
    return S_OK;
}

HRESULT CBaseComm::SCP_Close()
{
    char line[128];
    std::snprintf(line, sizeof(line), "CBaseComm::SCP_Close() -- Device is %s\n", m_strDeviceName.c_str());
    TraceString(line);
    return S_OK;
}

HRESULT CBaseComm::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    if (pbyRequestBuffer == nullptr)
        return E_POINTER;
    if (!IsTracing())
        return S_OK;
    char title[200];
    if (m_sAPData.m_eProtocol == eCOMMZel_PROTOCOL_H1)
    {
        CDestInfo dest(sDestInfo);
        dest.SetIPAddress(sDestInfo.m_sTCPIPInfo.m_lIPAddress);
        std::snprintf(title, sizeof(title), "CBaseComm::SCP_Send -- Device is %s sending to destination %s\n",
                      m_strDeviceName.c_str(), dest.m_strIPAddress.c_str());
    }
    else
        std::snprintf(title, sizeof(title), "CBaseComm::SCP_Send -- Device is %s sending to destination %d\n",
                      m_strDeviceName.c_str(), static_cast<int>(sDestInfo.m_nPROFIBUSAddress));
    HexDumpBuffer(title, pbyRequestBuffer, nRequestLength);
    return S_OK;
}

HRESULT CBaseComm::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    return S_OK;
}

HRESULT CBaseComm::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = 0;
    return S_OK;
}

HRESULT CBaseComm::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = 1;
    return S_OK;
}

HRESULT CBaseComm::IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized)
{
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = m_bLegitimized;
    return S_OK;
}

HRESULT CBaseComm::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    return ZelEnumConnectionPoints::Create({&m_notify}, ppEnum);
}

HRESULT CBaseComm::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    return m_notify.Find(riid, ppCP);
}

bool CBaseComm::LockGIT()
{
    if (m_bGITHeld)
        return true;
    char line[64];
    std::snprintf(line, sizeof(line), "\n%u   +++Before Lock GIT...\n", static_cast<unsigned>(GetTickCount()));
    TraceString(line);
    if (!m_git.Lock())
        return false;
    m_bGITHeld = true;
    std::snprintf(line, sizeof(line), "\n%u   +++Lock GIT...\n", static_cast<unsigned>(GetTickCount()));
    TraceString(line);
    return true;
}

void CBaseComm::UnlockGIT()
{
    if (!m_bGITHeld)
        return;
    char line[64];
    std::snprintf(line, sizeof(line), "\n%u   +++Unlock GIT...\n", static_cast<unsigned>(GetTickCount()));
    TraceString(line);
    m_git.Unlock();
    m_bGITHeld = false;
}

const char* CBaseComm::StatusText(HRESULT code)
{
    for (const StatusEntry* entry = kStatusTexts; entry->code != 0 && entry->text != nullptr; ++entry)
        if (static_cast<HRESULT>(entry->code) == code)
            return entry->text;
    return nullptr;
}

HRESULT CBaseComm::TraceHResult(HRESULT code)
{
    if (!IsTracing() || code == 0)
        return code;
    if (const char* text = StatusText(code))
    {
        char line[300];
        std::snprintf(line, sizeof(line), "\n\nError HRESULT : %s\n\n\n", text);
        OutputDebugStringA(line);
    }
    return code;
}

void CBaseComm::TraceString(const char* text)
{
    if (!IsTracing() || text == nullptr)
        return;
    OutputDebugStringA(MaskPins(text).c_str());
}

int CBaseComm::HexDumpBuffer(const char* title, const BYTE* data, int length)
{
    if (!IsTracing() || title == nullptr || data == nullptr || length < 0)
        return 0;
    std::vector<BYTE> copy(data, data + length);
    MaskSecrets(copy);
    OutputDebugStringA(title);
    OutputDebugStringA("\n    :  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  - ASCII\n");
    for (int row = 0; row < length; row += 16)
    {
        const int n = std::min(16, length - row);
        std::string line;
        char piece[16];
        std::snprintf(piece, sizeof(piece), "%04X: ", row);
        line += piece;
        for (int i = 0; i < n; ++i)
        {
            std::snprintf(piece, sizeof(piece), " %02X", copy[static_cast<size_t>(row + i)]);
            line += piece;
        }
        line.append(static_cast<size_t>(48 - 3 * n), ' ');
        line += " - ";
        for (int i = 0; i < n; ++i)
        {
            const BYTE c = copy[static_cast<size_t>(row + i)];
            line += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
        }
        line += '\n';
        OutputDebugStringA(line.c_str());
    }
    OutputDebugStringA("\n\n");
    return 0;
}

void CBaseComm::TraceReceivedFrame()
{
    if (!IsTracing())
        return;
    char title[128];
    std::snprintf(title, sizeof(title), "CBaseComm::SCP_Receive -- Device is %s\n", m_strDeviceName.c_str());
    HexDumpBuffer(title, m_abyReceiveBuffer, std::clamp(m_nFrameLength, 0, kL4BufferSize));
}

bool CBaseComm::IsAborted() const
{
    if (m_lAbortHandle == 0)
        return false;
    return WaitForSingleObject(reinterpret_cast<HANDLE>(m_lAbortHandle), 0) == WAIT_OBJECT_0;
}

void CBaseComm::Delay(DWORD milliseconds)
{
    Sleep(milliseconds == 0 ? 1 : milliseconds);
}

bool CBaseComm::IsLoadFunction(BYTE function)
{
    switch (function)
    {
    case 0x1A:
    case 0x1B:
    case 0x1C:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x28:
        return true;
    default:
        return false;
    }
}

void CBaseComm::FireFoundStation(sCOMMZel_DEVICE* device)
{
    if (device != nullptr)
        m_notify.ForEachSink([&](INotifyZel* sink) { sink->FoundStation(device); });
}

void CBaseComm::FireUpdateAddress(sCOMMZel_DEVICE* device)
{
    if (device != nullptr)
        m_notify.ForEachSink([&](INotifyZel* sink) { sink->UpdateAddress(device); });
}

void CBaseComm::BuildKeepAliveRequest(int* length, BYTE* buffer)
{
    static const BYTE kRequest[24] = {0x32, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x04, 0x01,
                                      0x12, 0x0A, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x0F, 0x18};
    std::memcpy(buffer, kRequest, sizeof(kRequest));
    *length = 24;
}

// ---- Connection table -------------------------------------------------------------------

int CBaseComm::FindConnection(const CDestInfo& destination) const
{
    const auto type =
        m_sAPData.m_eProtocol == eCOMMZel_PROTOCOL_H1 ? eCOMMZel_NETWORK_TYPE_TCPIP : eCOMMZel_NETWORK_TYPE_Tarvic;
    CDestInfo sought = destination;
    sought.m_sInfo.m_eNetworkType = type;
    for (size_t i = 0; i < m_connections.size(); ++i)
    {
        CDestInfo entry = m_connections[i].m_dest;
        entry.m_sInfo.m_eNetworkType = type;
        if (entry == sought)
            return static_cast<int>(i);
    }
    return -1;
}

CConnection CBaseComm::GetConnection(const CDestInfo& destination) const
{
    const int at = FindConnection(destination);
    return at < 0 ? CConnection{} : m_connections[static_cast<size_t>(at)];
}

CConnection* CBaseComm::ConnectionEntry(const CDestInfo& destination)
{
    const int at = FindConnection(destination);
    return at < 0 ? nullptr : &m_connections[static_cast<size_t>(at)];
}

BOOL CBaseComm::IsConnectionPermanent(const CDestInfo& destination) const
{
    const int at = FindConnection(destination);
    return at < 0 ? FALSE : m_connections[static_cast<size_t>(at)].m_bPermanent;
}

void CBaseComm::AddConnection(const CConnection& entry)
{
    m_connections.push_back(entry);
}

void CBaseComm::RemoveConnection(const CDestInfo& destination)
{
    const int at = FindConnection(destination);
    if (at >= 0)
        m_connections.erase(m_connections.begin() + at);
}

BOOL CBaseComm::SetConnectionAuthorized(const CDestInfo& destination, BOOL authorized)
{
    CConnection* entry = ConnectionEntry(destination);
    if (entry == nullptr)
        return FALSE;
    entry->m_bAuthorized = authorized;
    return TRUE;
}

HRESULT CBaseComm::GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections)
{
    if (paList == nullptr || pnNumConnections == nullptr)
        return E_POINTER;
    if (m_connections.empty())
        return S_OK;
    auto* list =
        static_cast<sCOMMZel_CONNECTION_INFO*>(CoTaskMemAlloc(m_connections.size() * sizeof(sCOMMZel_CONNECTION_INFO)));
    if (list == nullptr)
    {
        *pnNumConnections = 0;
        return E_OUTOFMEMORY;
    }
    *paList = list;
    *pnNumConnections = static_cast<int>(m_connections.size());
    for (const CConnection& entry : m_connections)
    {
        sCOMMZel_CONNECTION_INFO& info = *list++;
        info.m_sNetInfo = entry.m_dest.m_sInfo;
        if ((info.m_sNetInfo.m_nPROFIBUSAddress & 0x80) != 0)
            info.m_sNetInfo.m_nPROFIBUSAddress &= 0x7F;
        info.m_nPDUSize = entry.m_wPDUSize;
        info.m_bPermanent = entry.m_bPermanent;
        info.m_bAuthorized = entry.m_bAuthorized;
    }
    return S_OK;
}

// ---- Process table ----------------------------------------------------------------------
// Every process that connects to a station is counted, so that one process's disconnect
// never releases a link that another process still uses.

int CBaseComm::StationProcessIndex(const sCOMMZel_NETWORK_INFO& info) const
{
    const CDestInfo sought(info);
    for (size_t i = 0; i < m_processes.size(); ++i)
        if (CDestInfo(m_processes[i].m_sInfo) == sought)
            return static_cast<int>(i);
    return -1;
}

void CBaseComm::AddProcess(const sCOMMZel_NETWORK_INFO& info)
{
    if (FindConnection(CDestInfo(info)) < 0)
        return;
    const int at = StationProcessIndex(info);
    if (at < 0)
    {
        m_processes.push_back({info, {CProcessRef{info.m_lProcessID, 1}}});
        return;
    }
    CStationProcesses entry = m_processes[static_cast<size_t>(at)];
    auto it = std::find_if(entry.m_processes.begin(), entry.m_processes.end(),
                           [&](const auto& p) { return p.first == info.m_lProcessID; });
    if (it != entry.m_processes.end())
        ++it->second;
    else
        entry.m_processes.push_back(CProcessRef{info.m_lProcessID, 1});
    m_processes.erase(m_processes.begin() + at);
    m_processes.push_back(entry);
}

BOOL CBaseComm::ReleaseProcess(const sCOMMZel_NETWORK_INFO& info)
{
    const int at = StationProcessIndex(info);
    if (at < 0)
        return TRUE;
    auto& list = m_processes[static_cast<size_t>(at)].m_processes;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == info.m_lProcessID; });
    if (it == list.end())
        return FALSE;
    it->second = std::max<LONG>(0, it->second - 1);
    if (it->second == 0)
        list.erase(it);
    if (!list.empty())
        return FALSE;
    m_processes.erase(m_processes.begin() + at);
    return TRUE;
}

BOOL CBaseComm::RemoveStation(const sCOMMZel_NETWORK_INFO& info)
{
    const int at = StationProcessIndex(info);
    if (at < 0)
        return FALSE;
    m_processes.erase(m_processes.begin() + at);
    return TRUE;
}

void CBaseComm::DeleteProcess(LONG processId)
{
    for (auto it = m_processes.begin(); it != m_processes.end();)
    {
        auto& list = it->m_processes;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.first == processId; }),
                   list.end());
        it = list.empty() ? m_processes.erase(it) : it + 1;
    }
}

HRESULT CBaseComm::DelProcessID(LONG lProcessID)
{
    DeleteProcess(lProcessID);
    return S_OK;
}

// ---- Keep-alive threads -----------------------------------------------------------------

void CBaseComm::StartKeepAlive(const CDestInfo& destination, DWORD period)
{
    auto it = m_keepAlive.find(destination.StationKey());
    if (it != m_keepAlive.end())
    {
        it->second->Rearm(period);
        return;
    }
    m_keepAlive[destination.StationKey()] =
        std::make_unique<CKeepAliveThread>(this, destination, period, *m_pClock, IsTracing());
}

void CBaseComm::TouchKeepAlive(const CDestInfo& destination)
{
    auto it = m_keepAlive.find(destination.StationKey());
    if (it != m_keepAlive.end())
        it->second->Touch();
}

void CBaseComm::RearmKeepAlive(const CDestInfo& destination, DWORD period)
{
    auto it = m_keepAlive.find(destination.StationKey());
    if (it != m_keepAlive.end())
        it->second->Rearm(period);
}

void CBaseComm::StopKeepAlive(const CDestInfo& destination)
{
    auto it = m_keepAlive.find(destination.StationKey());
    if (it == m_keepAlive.end())
        return;
    std::unique_ptr<CKeepAliveThread> thread = std::move(it->second);
    m_keepAlive.erase(it);
    thread->Stop();
}

void CBaseComm::StopAll()
{
    StopAllKeepAlive();
    m_connections.clear();
    m_processes.clear();
}

void CBaseComm::StopAllKeepAlive()
{
    auto threads = std::move(m_keepAlive);
    m_keepAlive.clear();
    for (auto& entry : threads)
        entry.second->Stop();
}
