// The modem side of the protocol server: connection state of a modem access point, and the
// programming of a remote modem or the intelligent cable over a serial line.
#include "CCommZelL7.h"

#include <cstring>
#include <vector>

HRESULT CCommZelL7::IsConfigured(LONG* pbIsConfigured)
{
    const CallGuard call(*this);
    if (pbIsConfigured == nullptr)
        return E_POINTER;
    *pbIsConfigured = m_link.IsModemAccessPoint() ? 1 : 0;
    return S_OK;
}

HRESULT CCommZelL7::IsConnected(LONG* pbIsConnected)
{
    const CallGuard call(*this);
    if (pbIsConnected == nullptr)
        return E_POINTER;
    *pbIsConnected = m_bModemConnected ? 1 : 0;
    return S_OK;
}

HRESULT CCommZelL7::Connect(sCOMMZel_MODEM_CONNECTION* psMC)
{
    const CallGuard call(*this);
    if (psMC == nullptr)
        return E_POINTER;
    if (m_bModemConnected)
        return FinishCall(eCOMMZel_ERROR_ALREADY_CONNECTED);
    if (!m_link.IsModemAccessPoint())
        return FinishCall(eCOMMZel_ERROR_INVALIDCONFIG);
    m_link.SetModemConnection(psMC);
    m_link.Config().MarkForReload(true);
    const HRESULT hr = m_link.Open();
    if (SUCCEEDED(hr))
    {
        m_bModemConnected = true;
        m_nLockCount = 2;
    }
    else
        m_link.SetModemConnection(nullptr);
    return FinishCall(hr);
}

HRESULT CCommZelL7::Disconnect()
{
    const CallGuard call(*this);
    if (!m_bModemConnected)
        return FinishCall(eCOMMZel_ERROR_NOT_CONNECTED);
    m_link.SetModemConnection(nullptr);
    m_link.Config().MarkForReload(true);
    const HRESULT hr = m_link.Close();
    m_bModemConnected = false;
    m_nLockCount = 0;
    return FinishCall(hr);
}

HRESULT CCommZelL7::ProgramRemote(BOOL bBrightcord, BOOL b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                                  BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer)
{
    const CallGuard call(*this);
    if (pbyConfigBuffer == nullptr)
        return E_POINTER;
    if (nConfigLength < 0 || nPINLength < 0 || nSuffixLength < 0 || (nPINLength > 0 && pbyPINBuffer == nullptr) ||
        (nSuffixLength > 0 && pbySuffixBuffer == nullptr))
        return FinishCall(eCOMMZel_ERROR_INVALID_REQUEST);
    sCOMMZel_AP_DATA record{};
    HRESULT hr = m_link.GetAccessPointData(&record);
    if (FAILED(hr))
        return FinishCall(hr);
    if (record.m_eDeviceType != eCOMMZel_DEVICE_TYPE_MODEM && record.m_eDeviceType != eCOMMZel_DEVICE_TYPE_SERIAL &&
        record.m_eDeviceType != eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM)
        return FinishCall(eCOMMZel_ERROR_NO_MODEM_SELECTED);
    m_bRemoteProgramming = true;
    record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SERIAL;
    hr = m_link.SetAccessPoint(&record, false);
    if (SUCCEEDED(hr))
        hr = LockPort();
    if (SUCCEEDED(hr))
    {
        CComPtr<ICommZelL4ModemProgram> program;
        if (!m_link.HasTransport())
            hr = eCOMMZel_ERROR_NOTOPEN;
        else if (FAILED(m_link.Transport()->QueryInterface(ICommZelL4ModemProgram::iid,
                                                           reinterpret_cast<void**>(&program))))
            hr = E_NOINTERFACE;
        else if (bBrightcord)
        {
            const sCOMMZel_SERIAL_CONNECTION cable{eCOMMZel_SERIAL_BAUDRATE_57600, eCOMMZel_SERIAL_PARITY_NONE, 8, 0};
            hr = program->ProgramCable(record.m_nComPort, cable, nConfigLength, pbyConfigBuffer);
        }
        else
        {
            sCOMMZel_SERIAL_CONNECTION line{eCOMMZel_SERIAL_BAUDRATE_NONE,
                                            b10bit ? eCOMMZel_SERIAL_PARITY_NONE : eCOMMZel_SERIAL_PARITY_EVEN, 8, 0};
            const sCOMMZel_SERIAL_CONNECTION port = line;
            hr = program->OpenPort(record.m_nComPort, port);
            if (SUCCEEDED(hr))
                hr = program->SendPINAndConfig(nPINLength, pbyPINBuffer, nConfigLength, pbyConfigBuffer);
            if (SUCCEEDED(hr))
            {
                if (record.m_eBaudRate == eCOMMZel_BAUDRATE_9_6K)
                    line.m_eBaud = eCOMMZel_SERIAL_BAUDRATE_9600;
                else if (record.m_eBaudRate == eCOMMZel_BAUDRATE_19_2K)
                    line.m_eBaud = eCOMMZel_SERIAL_BAUDRATE_19200;
                else
                    hr = eCOMMZel_ERROR_INVALIDCONFIG;
            }
            if (SUCCEEDED(hr))
                hr = program->ProgramWithSuffix(record.m_nComPort, line, nConfigLength, pbyConfigBuffer, nSuffixLength,
                                                pbySuffixBuffer);
        }
        hr = UnlockPortWith(hr);
    }
    m_bRemoteProgramming = false;
    return FinishCall(hr);
}
