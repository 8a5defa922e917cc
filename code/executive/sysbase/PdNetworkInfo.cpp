// PdNetworkInfo: defaults, copying, comparison and the IP address text of a controller address.
#include "Sysbase/PdNetworkInfo.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstring>

namespace
{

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

PdNetworkInfo& PdNetworkInfo::operator=(const PdNetworkInfo& other)
{
    if (this == &other)
        return *this;
    Initialize();
    m_Info = other.m_Info;
    m_dwParsedIP = other.m_dwParsedIP;
    m_strIPAddress = other.m_strIPAddress;
    UpdateProcessId();
    return *this;
}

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
    m_strIPAddress.Empty();
    m_dwParsedIP = 0;
    UpdateProcessId();
}

void PdNetworkInfo::UpdateProcessId()
{
    if (m_dwCachedProcessId == static_cast<DWORD>(-1))
        m_dwCachedProcessId = CurrentProcessId();
    m_Info.m_lProcessID = static_cast<LONG>(m_dwCachedProcessId);
}

void PdNetworkInfo::Reset()
{
    m_Info.m_sTCPIPInfo.m_lIPAddress = 0;
    SetDefaultTSAPs(m_Info.m_sTCPIPInfo);
    m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout = FALSE;
    m_strIPAddress.Empty();
    m_dwParsedIP = 0;
}

bool PdNetworkInfo::SetIPAddress(DWORD address)
{
    Reset();
    bool bSet = false;
    if (address != 0)
    {
        CString text;
        text.Format("%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                    (address >> 24) & 0xFF);
        if (!text.IsEmpty())
        {
            in_addr parsed{};
            m_Info.m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(address);
            m_strIPAddress = text;
            m_dwParsedIP = inet_pton(AF_INET, text.GetString(), &parsed) == 1 ? parsed.s_addr : 0;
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
        const LONG bLifeList = m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout;
        SetIPAddress(static_cast<DWORD>(m_Info.m_sTCPIPInfo.m_lIPAddress));
        m_Info.m_sTCPIPInfo.m_bUseLifeListTimeout = bLifeList;
    }
    UpdateProcessId();
    return *this;
}

void PdNetworkInfo::UpdateIPBytes()
{
    m_dwParsedIP = m_strIPAddress.IsEmpty() ? 0 : static_cast<DWORD>(inet_addr(m_strIPAddress.GetString()));
}

CString PdNetworkInfo::GetAddressText() const
{
    if (m_Info.m_eNetworkType != eCOMMZel_NETWORK_TYPE_Tarvic)
        return m_strIPAddress;
    CString text;
    text.Format("%d", static_cast<int>(m_Info.m_nPROFIBUSAddress));
    return text;
}
