// CSerialLink: the plain serial transport of device type 12. It carries no station traffic; the
// protocol server uses it only to program a remote modem or the intelligent cable over the
// access point's port, through ICommZelL4ModemProgram.
#pragma once

#include <LinksevenInterfaces/ICommZelL4.h>

#include <com/ZelComObject.h>
#include <serial/SerialPort.h>

#include <memory>
#include <mutex>
#include <string>

class CSerialLink : public ZelComObject<CSerialLink, ICommZelL4, ICommZelL4ModemProgram>
{
public:
    static constexpr CLSID clsid = CLSID_Serial;
    // How long the far end has to answer one programming message.
    static constexpr int kAnswerTimeoutMs = 2500;

    ~CSerialLink() override;

    // ICommZelL4: only the port is kept; there are no stations behind this transport.
    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO, int, BYTE*) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT SCP_Receive(int*, BYTE**, LONG) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT LifeList(LONG_PTR) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    HRESULT SoftEntry(int*, sCOMMZel_AP_DATA*) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT GetPDUSize(sCOMMZel_NETWORK_INFO, int*) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT SetLegitimized(sCOMMZel_NETWORK_INFO, LONG) override { return S_OK; }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO, LONG* pbIsAuthorized) override;
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO) override { return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED; }
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) override;
    HRESULT DelProcessID(LONG) override { return S_OK; }

    // ICommZelL4ModemProgram.
    HRESULT OpenPort(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings) override;
    HRESULT SendPINAndConfig(int nPINLength, BYTE* pbyPINBuffer, int nConfigLength, BYTE* pbyConfigBuffer) override;
    HRESULT ProgramWithSuffix(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                              BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer) override;
    HRESULT ProgramCable(LONG nComPort, sCOMMZel_SERIAL_CONNECTION sSettings, int nConfigLength,
                         BYTE* pbyConfigBuffer) override;

private:
    HRESULT OpenLocked(LONG nComPort, const sCOMMZel_SERIAL_CONNECTION& settings);
    HRESULT ExchangeLocked(const BYTE* data, int length);

    std::mutex m_lock;
    std::unique_ptr<serial::ISerialPort> m_port;
    LONG m_nComPort = 0;
};
