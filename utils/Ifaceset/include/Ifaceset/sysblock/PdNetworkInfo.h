// PdNetworkInfo: the client-side description of a controller connection (network type,
// station address, process id, TCP/IP part) with the IP address as text; every online caller
// builds one, fills it from the project and compares it.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>
#include <afx/CString.h>

class PdNetworkInfo
{
public:
    // The TSAP that a new description carries on both ends.
    static constexpr BYTE kDefaultTSAP[2] = {0x50, 0x64};

    PdNetworkInfo() { Initialize(); }
    explicit PdNetworkInfo(const sCOMMZel_NETWORK_INFO& info) : m_Info(info) {}
    // A copy carries the copying process's id, not the source's.
    PdNetworkInfo(const PdNetworkInfo& other);
    PdNetworkInfo& operator=(const PdNetworkInfo& other);
    virtual ~PdNetworkInfo() = default;

    // Equal when process ids and network types are equal and, for a Tarvic network, the
    // station addresses, otherwise the IP addresses and both TSAPs. Texts are not compared.
    bool operator==(const PdNetworkInfo& other) const;
    bool operator!=(const PdNetworkInfo& other) const { return !(*this == other); }

    // Every member but the cached process id to its default, then the process id stamp.
    void Initialize();
    // Caches the current process id the first time, then stamps it into the destination.
    void UpdateProcessId();
    // Clears the TCP/IP part and the texts; network type, station and process id stay.
    void Reset();

    // The destination record that every call of the connection server takes.
    const sCOMMZel_NETWORK_INFO& GetInfo() const { return m_Info; }
    sCOMMZel_NETWORK_INFO& GetInfo() { return m_Info; }
    operator const sCOMMZel_NETWORK_INFO&() const { return m_Info; }

    eCOMMZel_NETWORK_TYPE GetNetworkType() const { return m_Info.m_eNetworkType; }
    void SetNetworkType(eCOMMZel_NETWORK_TYPE type) { m_Info.m_eNetworkType = type; }
    LONG GetStationAddress() const { return m_Info.m_nPROFIBUSAddress; }
    void SetStationAddress(LONG address) { m_Info.m_nPROFIBUSAddress = address; }
    DWORD GetIPAddress() const { return static_cast<DWORD>(m_Info.m_sTCPIPInfo.m_lIPAddress); }
    // A TCP/IP destination (first byte as stored first): Reset, then the address, its
    // dotted text and the text parsed back. 0 answers false and keeps the network type.
    bool SetIPAddress(DWORD address);
    const CString& GetIPAddressText() const { return m_strAddressText; }
    // The address parsed back from the text, in network order (first octet first in memory).
    DWORD GetParsedIPAddress() const;
    const BYTE* GetIPBytes() const { return m_abyIPBytes; }

    // Takes the connection server's record over (as a new description) and stamps the
    // process id; a TCP/IP record keeps its address and life-list flag but gets the default
    // TSAPs and the address text.
    PdNetworkInfo& Assign(const sCOMMZel_NETWORK_INFO& info);
    // The parsed address again from the address text.
    void UpdateIPBytes();
    // The station address in decimal for a Tarvic destination, else the address text.
    CString GetAddressText() const;
    // A copy of the address text.
    CString GetName() const { return m_strAddressText; }
    // As operator==, against a record of the connection server.
    BOOL IsSameTarget(const sCOMMZel_NETWORK_INFO& other) const { return *this == PdNetworkInfo(other); }

    // Stamps the current process id (asked of the system once, then reused).
    void StampProcessId() { m_Info.m_lProcessID = CurrentProcessId(); }
    static DWORD CurrentProcessId();

private:
    sCOMMZel_NETWORK_INFO m_Info{};
    // The IP address as dotted text for a TCP/IP destination; empty otherwise.
    CString m_strAddressText;
    // The address parsed back from m_strAddressText, first octet first.
    BYTE m_abyIPBytes[4] = {};
    // The process id once fetched for this description; -1 until then.
    LONG m_lCachedProcessID = -1;
};
