// PdNetworkInfo: defaults, copying, comparison and the IP address text of a controller address.
#include "Ifaceset/sysblock/PdNetworkInfo.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstring>

namespace
{

// Local and remote TSAP both receive the same two default bytes, so objects that have only been
// initialized or reset agree on these fields in operator==.
void SetDefaultTSAPs(sCOMMZel_TCPIP_INFO& tcp)
{
    std::memcpy(tcp.m_byLocTSAP, PdNetworkInfo::kDefaultTSAP, 2);
    std::memcpy(tcp.m_byRemTSAP, PdNetworkInfo::kDefaultTSAP, 2);
}

} // namespace

PdNetworkInfo::PdNetworkInfo(const PdNetworkInfo& other)
{
    *this = other;
}

// Starts from Initialize, copies the raw block, the address bytes and the text, and finally puts
// this object's own process id back.
PdNetworkInfo& PdNetworkInfo::operator=(const PdNetworkInfo& other)
{
    // Without this test Initialize would wipe the source before it is copied, because source and
    // target are the same object.
    if (this == &other)
        return *this;
    Initialize();
    m_Info = other.m_Info;
    std::memcpy(m_abyIPBytes, other.m_abyIPBytes, sizeof(m_abyIPBytes));
    m_strAddressText = other.m_strAddressText;
    // m_Info came over whole, including the other object's process id, so the id cached in this
    // object is written over it.
    UpdateProcessId();
    return *this;
}

// Process id and network type must match first; after that only the address fields that the type
// uses decide. The life list flag, the address text and the byte array take no part.
bool PdNetworkInfo::operator==(const PdNetworkInfo& other) const
{
    const sCOMMZel_NETWORK_INFO& a = m_Info;
    const sCOMMZel_NETWORK_INFO& b = other.m_Info;
    if (a.m_lProcessID != b.m_lProcessID || a.m_eNetworkType != b.m_eNetworkType)
        return false;
    if (a.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic)
        return a.m_nPROFIBUSAddress == b.m_nPROFIBUSAddress;
    return a.m_sTCPIPInfo.m_lIPAddress == b.m_sTCPIPInfo.m_lIPAddress &&
           std::memcmp(a.m_sTCPIPInfo.m_byLocTSAP, b.m_sTCPIPInfo.m_byLocTSAP, 2) == 0 &&
           std::memcmp(a.m_sTCPIPInfo.m_byRemTSAP, b.m_sTCPIPInfo.m_byRemTSAP, 2) == 0;
}

void PdNetworkInfo::Initialize()
{
    m_Info = sCOMMZel_NETWORK_INFO{};
    m_Info.m_eNetworkType = eCOMMZel_NETWORK_TYPE_INVALID;
    m_Info.m_nPROFIBUSAddress = 2;
    SetDefaultTSAPs(m_Info.m_sTCPIPInfo);
    m_strAddressText.Empty();
    std::memset(m_abyIPBytes, 0, sizeof(m_abyIPBytes));
    UpdateProcessId();
}

// -1 marks an id that has not been fetched yet. Initialize and Reset leave the cache alone, so the
// id is looked up once for an object.
void PdNetworkInfo::UpdateProcessId()
{
    if (m_lCachedProcessID == -1)
        m_lCachedProcessID = static_cast<LONG>(CurrentProcessId());
    m_Info.m_lProcessID = m_lCachedProcessID;
}

// Clears the TCP/IP part only. Network type, PROFIBUS address and process id stay as they are,
// unlike after Initialize.
void PdNetworkInfo::Reset()
{
    m_Info.m_sTCPIPInfo.m_lIPAddress = 0;
    SetDefaultTSAPs(m_Info.m_sTCPIPInfo);
    m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout = FALSE;
    m_strAddressText.Empty();
    std::memset(m_abyIPBytes, 0, sizeof(m_abyIPBytes));
}

bool PdNetworkInfo::SetIPAddress(DWORD address)
{
    Reset();
    bool bSet = false;
    if (address != 0)
    {
        // inet_ntop writes into our own buffer, where inet_ntoa would hand out one static
        // buffer shared by every thread of the process.
        in_addr numeric{};
        numeric.s_addr = address;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &numeric, text, sizeof(text)) != nullptr && text[0] != '\0')
        {
            m_Info.m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(address);
            m_strAddressText = text;
            // Parses the text stored one line earlier, so it must run after that assignment.
            UpdateIPBytes();
            bSet = true;
        }
        m_Info.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    }
    UpdateProcessId();
    return bSet;
}

DWORD PdNetworkInfo::CurrentProcessId()
{
    static const DWORD s_processId = static_cast<DWORD>(getpid());
    return s_processId;
}

PdNetworkInfo& PdNetworkInfo::Assign(const sCOMMZel_NETWORK_INFO& info)
{
    Initialize();
    m_Info = info;
    if (m_Info.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
    {
        // SetIPAddress begins with Reset, which clears this flag, so it is held here and put back
        // afterwards.
        const LONG bLifeList = m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout;
        SetIPAddress(static_cast<DWORD>(m_Info.m_sTCPIPInfo.m_lIPAddress));
        m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout = bLifeList;
    }
    UpdateProcessId();
    return *this;
}

void PdNetworkInfo::UpdateIPBytes()
{
    const in_addr_t parsed = m_strAddressText.IsEmpty() ? 0 : inet_addr(m_strAddressText.GetString());
    std::memcpy(m_abyIPBytes, &parsed, sizeof(m_abyIPBytes));
}

DWORD PdNetworkInfo::GetParsedIPAddress() const
{
    DWORD address = 0;
    std::memcpy(&address, m_abyIPBytes, sizeof(address));
    return address;
}

// For the Tarvic type the text is the PROFIBUS address, so 2 gives "2". Other types return the
// stored dotted text, which is empty until an address has been set.
CString PdNetworkInfo::GetAddressText() const
{
    if (m_Info.m_eNetworkType != eCOMMZel_NETWORK_TYPE_Tarvic)
        return m_strAddressText;
    CString text;
    text.Format("%d", static_cast<int>(m_Info.m_nPROFIBUSAddress));
    return text;
}
