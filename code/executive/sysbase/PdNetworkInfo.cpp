// PdNetworkInfo: defaults, copying, comparison and the IP address text of a controller address.
#include "Sysbase/PdNetworkInfo.h"

#include <arpa/inet.h>
#include <unistd.h>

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
    if (a.m_dwProcessId != b.m_dwProcessId || a.m_eNetworkType != b.m_eNetworkType)
        return false;
    if (a.m_eNetworkType == eCOMMZel_NETWORK_TARVIC)
        return a.m_lStationAddress == b.m_lStationAddress;
    return a.m_dwIPAddress == b.m_dwIPAddress && a.m_wLocalTSAP == b.m_wLocalTSAP &&
           a.m_wRemoteTSAP == b.m_wRemoteTSAP;
}

void PdNetworkInfo::Initialize()
{
    m_Info = sCOMMZel_NETWORK_INFO{};
    m_Info.m_eNetworkType = eCOMMZel_NETWORK_INVALID;
    m_Info.m_lStationAddress = 2;
    m_Info.m_wLocalTSAP = kDefaultTSAP;
    m_Info.m_wRemoteTSAP = kDefaultTSAP;
    m_strIPAddress.Empty();
    m_dwParsedIP = 0;
    UpdateProcessId();
}

void PdNetworkInfo::UpdateProcessId()
{
    if (m_dwCachedProcessId == static_cast<DWORD>(-1))
        m_dwCachedProcessId = CurrentProcessId();
    m_Info.m_dwProcessId = m_dwCachedProcessId;
}

void PdNetworkInfo::Reset()
{
    m_Info.m_dwIPAddress = 0;
    m_Info.m_wLocalTSAP = kDefaultTSAP;
    m_Info.m_wRemoteTSAP = kDefaultTSAP;
    m_Info.m_bUseLifeListTimeout = FALSE;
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
            m_Info.m_dwIPAddress = address;
            m_strIPAddress = text;
            m_dwParsedIP = inet_pton(AF_INET, text.GetString(), &parsed) == 1 ? parsed.s_addr : 0;
            bSet = true;
        }
        m_Info.m_eNetworkType = eCOMMZel_NETWORK_TCPIP;
    }
    UpdateProcessId();
    return bSet;
}

DWORD PdNetworkInfo::CurrentProcessId()
{
    static const DWORD s_processId = static_cast<DWORD>(getpid());
    return s_processId;
}
