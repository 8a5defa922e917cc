// CTcpip: the TCP/IP transport. A station is reached by its IP address and TSAPs through an
// Ethernet module; each station connection is one TCP connection carrying an ISO class 0
// transport connection (RFC 1006). One request PDU goes out and its answer comes back
// under the link lock; the keep-alive thread of each connected station keeps it open.
#pragma once

#include "CBaseComm.h"
#include "IsoOnTcp.h"

#include <map>
#include <utility>
#include <vector>

class CTcpip final : public CBaseComm
{
public:
    static constexpr CLSID clsid = CLSID_TCPIP;
    CTcpip() : CBaseComm("CTcpip") {}
    ~CTcpip() override;

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize) override;
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override { return S_OK; }
    HRESULT SendKeepAlive(CDestInfo destination) override;

    // The TCP port of the stations: ZEL_TCPIP_PORT when set (the tests' loopback server),
    // else the RFC 1006 port 102.
    static WORD ServicePort();
    int Reconnects() const { return m_nReconnects; }

private:
    HRESULT ConnectPLC(const CDestInfo& destination, bool permanent, int* socket);
    void ReleaseConnection(const CDestInfo& destination);
    // Sends the disconnect request of a connection (with its references) and closes it.
    void CloseLink(LONG link);
    // Releases a connection that never reached the connection table (a connect that failed
    // after the station took the socket): the station is told, and nothing else changes.
    void ReleaseThisConnection(LONG link);
    HRESULT Exchange(const CDestInfo& destination, const BYTE* pdu, int length, DWORD timeoutMs);
    HRESULT ReadUnit(int socket, DWORD deadlineTick, std::vector<BYTE>* unit);
    DWORD AnswerTimeout(const CDestInfo& destination, const BYTE* pdu, int length) const;

    bool m_bOpen = false;
    WORD m_wNextRef = 1;
    // The transport references of each open connection, by socket: ours and the station's
    // (from its connection confirm). The disconnect request carries both.
    std::map<LONG, std::pair<WORD, WORD>> m_references;
    int m_nReconnects = 0;
    // Stations whose connection was lost and not made again since: a failed connect to one
    // of them is the lost connection.
    std::vector<CDestInfo> m_lost;
    void NoteLoss(const CDestInfo& destination);
    void ForgetLoss(const CDestInfo& destination);
    bool WasLost(const CDestInfo& destination) const;
    bool m_bInKeepAlive = false; // a keep-alive thread is exchanging: it never connects or stops threads
};
