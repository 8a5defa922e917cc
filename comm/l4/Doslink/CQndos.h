// CQndos: the transport that reaches the stations through the device operating system's
// bus cards and serial adapters. It drives no hardware: every request goes as a request
// block to the online interface (IOnlineGate), and the device layer's station connections
// are opened and released here, one per station, in the framework's connection table.
#pragma once

#include "CBaseComm.h"
#include "DosBlock.h"
#include "IOnlineGate.h"

class CQndos : public CBaseComm
{
public:
    static constexpr CLSID clsid = CLSID_QnDOS;
    CQndos();
    explicit CQndos(IOnlineGate* gate);
    ~CQndos() override;

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT LifeList(LONG_PTR lAbortHandle) override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override;
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SendKeepAlive(CDestInfo destination) override;

    virtual int GetRetryCount() const;
    // The bus's rate code of the bus report as an access-point rate; -1 for one we cannot use.
    static LONG ConvertBusBaudRate(BYTE code);

    LONG OnlineHandle() const { return m_hOnline; }
    WORD RequestNumber() const { return m_wRequestNumber; }
    const CDestInfo& CurrentConnection() const { return m_currentConnection; }

private:
    HRESULT SendRequest(const sCOMMZel_NETWORK_INFO& station, int length, const BYTE* request);
    HRESULT SendAttempt(const sCOMMZel_NETWORK_INFO& station, int length, const BYTE* request);
    HRESULT ReceiveAnswer(int* length, BYTE** buffer, LONG maxPDUSize);
    HRESULT EstablishSulvicConnection(WORD* connection);
    HRESULT ConnectPLC(bool permanent);
    HRESULT ReleaseSulvicConnection(bool remove);
    HRESULT ReceiveBuffer(LONG maxPDUSize, int* length, BYTE** buffer);
    HRESULT GetResponseFromSulvicDevice(int maxLength, BYTE* buffer, int* received);
    void CloseTransport();
    void ReopenTransport();
    bool SendBlock(const std::vector<BYTE>& block);
    void StopStationKeepAlive(const CDestInfo& station);
    WORD NextRequestNumber() { return ++m_wRequestNumber; }
    BYTE ConnectionKind() const;
    static CDestInfo DefaultConnection();
    static DWORD ReadMaxConnections();
    static bool ReadDvLLOnly();

    IOnlineGate* m_gate;
    LONG m_hOnline = -1;
    WORD m_wRequestNumber = 0x1A1A;
    DWORD m_dwReceiveTimeout = 0;
    bool m_bTarvicProtocol = false;
    CDestInfo m_currentConnection = DefaultConnection();
    BYTE m_abySavedRequest[kL4BufferSize] = {};
    int m_nSavedLength = 0;
    bool m_bSaveRequest = true;
    bool m_bReceiveRepeat = false;
    bool m_bLifeList = false;
    bool m_bInKeepAlive = false; // a keep-alive thread exchanges: it holds the link lock and stops no thread
};
