// CBrightcord: the intelligent cable on a serial port. The cable joins the network as a
// master and holds up to eight station connections for the PC; every message to it goes in
// an SD2 frame with a CRC. The open finds the cable's rate by falling back from 115.2 to
// 57.6 and 19.2 kbit/s.
#pragma once

#include "BrightMessages.h"
#include "CBaseComm.h"
#include "TarvicFrame.h"

#include <serial/SerialPort.h>

#include <functional>
#include <memory>
#include <string>

class CBrightcord : public CBaseComm
{
public:
    static constexpr CLSID clsid = CLSID_Brightcord;
    CBrightcord() : CBaseComm("CBrightcord") {}
    // The keep-alive threads call into the cable's link: stopped and joined while it stands.
    ~CBrightcord() override { StopAll(); }

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer) override;
    HRESULT SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize) override;
    HRESULT LifeList(LONG_PTR lAbortHandle) override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize) override;
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized) override;
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) override;
    HRESULT SendKeepAlive(CDestInfo destination) override;

    // The rate code the cable answered at (102, 101, 2), or -1.
    LONG RateCode() const { return m_lRate; }
    // The rate the cable last answered at, as kept in the registry ("BrightCOMRate"): 102,
    // 101, 2 or 1; 2 when the value is missing or names no rate.
    static LONG ReadBrightCOMRate();
    static void StoreBrightCOMRate(const char* text);
    // How a port is opened at a rate (tests open pseudo-terminals or fakes).
    using PortOpener = std::function<std::unique_ptr<serial::ISerialPort>(LONG comPort, DWORD rate)>;
    void SetPortOpener(PortOpener opener) { m_opener = std::move(opener); }

protected:
    // For the cable's variants on other lines: their name in the traces.
    explicit CBrightcord(const char* deviceName) : CBaseComm(deviceName) {}

    virtual LONG SendTimeout() { return m_sAPData.m_sTimeouts.SND_BC_TIMEOUT; }
    virtual LONG ReceiveTimeout() { return m_sAPData.m_sTimeouts.RCV_BC_TIMEOUT; }
    virtual LONG ShortReceiveTimeout() { return m_sAPData.m_sTimeouts.RCV_BC_SHORT_TIMEOUT; }
    // The cable still on the line: a serial cable shows DSR (a port without modem lines,
    // such as a pseudo-terminal, cannot tell and counts as present).
    virtual HRESULT CheckCablePresent();
    // How long the answer to a data request may take, and whether an answer belongs to it
    // (the cable's variants on other lines decide these by the request and the answer).
    virtual LONG DataReceiveTimeout(const BYTE* pdu, int length) { return ReceiveTimeout(); }
    virtual HRESULT CheckDataAnswer(const std::vector<BYTE>& message) { return S_OK; }
    // Before the answer to a command to the cable is awaited (the variants on other lines
    // trace which kind of wait it is).
    virtual void NoteCommandReceive(LONG timeoutMs) {}
    // Opens the port again after it was closed, at the rate it last worked at.
    virtual HRESULT ReopenPort() { return OpenPortAtRate(m_lRate); }
    // Opens the port when it was closed or the cable was lost, and sends the close request and the network
    // parameters again; failure gives eCOMMZel_ERROR_TIMEOUT.
    virtual HRESULT ReinitCable();
    // Called before every frame goes out (a variant reopens a device that an I/O error closed).
    virtual HRESULT PrepareTransmit() { return S_OK; }
    // What a failed write or a failed wait for an answer gives; a variant may close its
    // device here so that the next request opens it again.
    virtual HRESULT WriteFailed(serial::IoResult result) { return eCOMMZel_ERROR_TRANSMIT_ERROR; }
    virtual HRESULT ReceiveFailed(serial::IoResult result, HRESULT hr) { return hr; }
    // The cable reports that it dropped every connection (codes 13 and 9).
    virtual void CableDroppedAll() {}
    // Stops every connection and its keep-alive (not from within a keep-alive thread) and
    // forgets the current station.
    void StopConnections();

    void ClosePort();
    // The line has ended (the far end hung up, the adapter was pulled out): the port is
    // closed and every connection lost.
    HRESULT CableGone();
    HRESULT Command(const std::vector<BYTE>& message, LONG timeoutMs, std::vector<BYTE>* answer);
    HRESULT SendCloseRequest() { return Command(bright::CloseRequest(), ShortReceiveTimeout(), nullptr); }
    // With `recordRate` the network's rate in the answer becomes the cable device's
    // "Baudrate" (RecordNetworkBaudRate).
    HRESULT ReadNetworkStatus(bool shortTimeout, bool recordRate = false);
    void RecordNetworkBaudRate(BYTE code);
    HRESULT SetNetworkParams();
    // Characters on a line where nobody was asked: another master is talking.
    bool CheckLineTraffic();

    std::unique_ptr<serial::ISerialPort> m_hPort;
    PortOpener m_opener;
    bool m_bCableLost = false;

    // The cable's verdict in a received message: S_OK unless it is a disconnect message
    // with an error code, which then says what was lost.
    HRESULT CheckRCVBuffer(const std::vector<BYTE>& message);

private:
    HRESULT OpenPortAtRate(LONG rate);
    HRESULT Transmit(BYTE da, BYTE sa, const std::vector<BYTE>& message);
    // Receives one cable frame; *message the cable message inside it.
    HRESULT Receive(LONG timeoutMs, std::vector<BYTE>* message);
    HRESULT LoseAllConnections();
    BYTE MakeSourceAddress() const { return static_cast<BYTE>(m_sAPData.m_nLocalAddr | 0x80); }
    HRESULT ConnectStation(const CDestInfo& destination, bool permanent);
    HRESULT DisconnectCurrentStation();
    static CDestInfo MakeStationKey(const CDestInfo& destination);
    BYTE NextFc();

    LONG m_lRate = -1;
    bool m_bInKeepAlive = false; // a keep-alive thread is exchanging: it never stops threads
};
