// Destinations of the transports.
#include "CDestInfo.h"

#include <arpa/inet.h>

#include <cstring>

void CDestInfo::Clear()
{
    std::memset(&m_sInfo, 0, sizeof(m_sInfo));
    m_sInfo.m_nPROFIBUSAddress = 2;
    m_strIPAddress.clear();
    std::memset(m_abyIPAddress, 0, sizeof(m_abyIPAddress));
}

void CDestInfo::Set(const sCOMMZel_NETWORK_INFO& info)
{
    Clear();
    m_sInfo = info;
    if (info.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
    {
        SetIPAddress(info.m_sTCPIPInfo.m_lIPAddress);
        m_sInfo = info;
    }
}

bool CDestInfo::SetIPAddress(LONG address)
{
    std::memset(&m_sInfo.m_sTCPIPInfo, 0, sizeof(m_sInfo.m_sTCPIPInfo));
    m_strIPAddress.clear();
    std::memset(m_abyIPAddress, 0, sizeof(m_abyIPAddress));
    m_sInfo.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    if (address == 0)
        return false;
    in_addr in{};
    std::memcpy(&in.s_addr, &address, 4);
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &in, text, sizeof(text)) == nullptr)
        return false;
    m_sInfo.m_sTCPIPInfo.m_lIPAddress = address;
    m_strIPAddress = text;
    std::memcpy(m_abyIPAddress, &in.s_addr, 4);
    return true;
}

LONG CDestInfo::StationKey() const
{
    return m_sInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic ? m_sInfo.m_nPROFIBUSAddress
                                                                  : m_sInfo.m_sTCPIPInfo.m_lIPAddress;
}

bool CDestInfo::IsValid() const
{
    if (m_sInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_INVALID)
        return false;
    if (m_sInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic && m_sInfo.m_nPROFIBUSAddress == -1)
        return false;
    return !(m_sInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP && m_sInfo.m_sTCPIPInfo.m_lIPAddress == 0);
}

bool CDestInfo::operator==(const CDestInfo& other) const
{
    if (m_sInfo.m_eNetworkType != other.m_sInfo.m_eNetworkType)
        return false;
    if (m_sInfo.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic)
        return m_sInfo.m_nPROFIBUSAddress == other.m_sInfo.m_nPROFIBUSAddress;
    const auto& a = m_sInfo.m_sTCPIPInfo;
    const auto& b = other.m_sInfo.m_sTCPIPInfo;
    return a.m_lIPAddress == b.m_lIPAddress && std::memcmp(a.m_byLocTSAP, b.m_byLocTSAP, 2) == 0 &&
           std::memcmp(a.m_byRemTSAP, b.m_byRemTSAP, 2) == 0;
}
