// CSimTransport: an in-process ICommZelL4 transport that hands every PDU to a simulated
// controller. Faults of the link itself (a failed send or receive, such as a time-out)
// can be injected here; the controller's own faults are injected on the controller.
#pragma once

#include "PlcSim/CSimController.h"

#include <LinksevenInterfaces/ICommZelL4.h>

#include <com/ConnectionPoint.h>
#include <com/ZelComObject.h>

#include <memory>

class CSimTransport final : public ZelComObject<CSimTransport, ICommZelL4, IConnectionPointContainer>
{
public:
    explicit CSimTransport(std::shared_ptr<CSimController> controller);

    // A new transport with one reference for the caller.
    static HRESULT Create(std::shared_ptr<CSimController> controller, ICommZelL4** ppTransport);

    // The next SCP_Send (or SCP_Receive) fails with this status.
    void FailNextSend(HRESULT status) { m_failSend = status; }
    void FailNextReceive(HRESULT status) { m_failReceive = status; }
    // GetPDUSize answers this size (0: E_NOTIMPL, so the server negotiates with the controller).
    void SetTransportPDUSize(int size) { m_nTransportPDU = size; }
    // SoftEntry finds the network at this baud rate (-1: not offered, E_NOTIMPL).
    void SetSoftEntryBaud(int baud) { m_nSoftEntryBaud = baud; }
    int OpenCount() const { return m_nOpens; }
    int CloseCount() const { return m_nCloses; }
    bool IsOpen() const { return m_bOpen; }
    bool Legitimized() const { return m_bLegitimized; }
    const sCOMMZel_AP_DATA& OpenedWith() const { return m_record; }

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT LifeList(LONG_PTR lAbortHandle) override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    HRESULT SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize) override;
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override;
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) override;
    HRESULT DelProcessID(LONG lProcessID) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

private:
    std::shared_ptr<CSimController> m_controller;
    std::vector<BYTE> m_answer;
    bool m_bHasAnswer = false;
    bool m_bOpen = false;
    bool m_bLegitimized = false;
    int m_nOpens = 0;
    int m_nCloses = 0;
    int m_nTransportPDU = 0;
    int m_nSoftEntryBaud = -1;
    HRESULT m_failSend = S_OK;
    HRESULT m_failReceive = S_OK;
    sCOMMZel_AP_DATA m_record{};
    ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
};
