// CDestInfo: one destination station of a transport, with its IP address as text and as
// bytes in network order for the TCP/IP link.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <string>

class CDestInfo
{
public:
    CDestInfo() { Clear(); }
    explicit CDestInfo(const sCOMMZel_NETWORK_INFO& info) { Set(info); }

    void Clear();
    void Set(const sCOMMZel_NETWORK_INFO& info);
    // Sets the IP part from an address as the socket functions take it (network order in
    // memory); 0 clears it and gives false.
    bool SetIPAddress(LONG address);

    // The address for a Tarvic destination, else the IP address.
    LONG StationKey() const;
    bool IsValid() const;
    bool operator==(const CDestInfo& other) const;

    sCOMMZel_NETWORK_INFO m_sInfo{};
    std::string m_strIPAddress;
    BYTE m_abyIPAddress[4] = {};
};
