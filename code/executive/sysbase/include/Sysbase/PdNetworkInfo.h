// PdNetworkInfo: the network address of a controller (network type, station address, process
// id, TCP/IP part) with the IP address as text.
#pragma once

#include <CommZel/ICommZel.h>
#include <afx/CString.h>

class PdNetworkInfo
{
public:
    PdNetworkInfo() = default;
    explicit PdNetworkInfo(const sCOMMZel_NETWORK_INFO& info) : m_Info(info) {}

    // The destination record that every call of the connection server takes.
    const sCOMMZel_NETWORK_INFO& GetInfo() const { return m_Info; }
    sCOMMZel_NETWORK_INFO& GetInfo() { return m_Info; }
    operator const sCOMMZel_NETWORK_INFO&() const { return m_Info; }

    eCOMMZel_NETWORK_TYPE GetNetworkType() const { return m_Info.m_eNetworkType; }
    void SetNetworkType(eCOMMZel_NETWORK_TYPE type) { m_Info.m_eNetworkType = type; }
    LONG GetStationAddress() const { return m_Info.m_nPROFIBUSAddress; }
    void SetStationAddress(LONG address) { m_Info.m_nPROFIBUSAddress = address; }
    DWORD GetIPAddress() const { return m_Info.m_sTCPIPInfo.m_lIPAddress; }
    // Sets the address and its dotted text (first byte as stored first).
    void SetIPAddress(DWORD address);
    const CString& GetIPAddressText() const { return m_strIPAddress; }

    // Stamps the current process id (asked of the system once, then reused).
    void StampProcessId() { m_Info.m_lProcessID = CurrentProcessId(); }
    static DWORD CurrentProcessId();

private:
    sCOMMZel_NETWORK_INFO m_Info{};
    CString m_strIPAddress;
};
