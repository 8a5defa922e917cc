// The intelligent radio modem transport.
#include "CBrightRadio.h"

#include <cstdio>

CBrightRadio::~CBrightRadio()
{
    if (m_hPort != nullptr)
        SCP_Close();
}

HRESULT CBrightRadio::OpenRadioPort()
{
    ClosePort();
    const sCOMMZel_RADIO_CONNECTION& radio = m_sAPData.m_sModemConnection.m_sRadioConnection;
    // 14,400 bit/s is not in the standard speed table: the port sets any rate.
    static const DWORD kRates[] = {0, 9600, 14400, 19200, 38400, 57600, 115200};
    if (radio.m_eBaud < 1 || radio.m_eBaud > 6 || radio.m_eParity != 1)
        return eCOMMZel_ERROR_INVALIDCONFIG;
    const DWORD rate = kRates[radio.m_eBaud];
    int error = 0;
    std::unique_ptr<serial::ISerialPort> port =
        m_opener ? m_opener(radio.m_nComPort, rate) : serial::OpenPort(serial::PortPath(radio.m_nComPort), &error);
    if (port == nullptr)
        return error != 0 ? CommZelPortOpenStatus(error) : eCOMMZel_ERROR_NOTOPEN;
    port->SetRts(false);
    port->PurgeInput();
    port->PurgeOutput();
    if (!port->Configure({rate, serial::Parity::None, 8, 1}))
        return eCOMMZel_ERROR_NOTOPEN;
    port->SetRts(radio.m_bUseRTSCTS != 0);
    m_hPort = std::move(port);
    return S_OK;
}

HRESULT CBrightRadio::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    LockGIT();
    HRESULT hr = eCOMMZel_ERROR_NOTOPEN;
    if (pAPData != nullptr)
    {
        m_sAPData = *pAPData;
        m_byFunctionCode = tarvic::kFcFirst;
        m_bCableLost = false;
        const int comPort = static_cast<int>(m_sAPData.m_sModemConnection.m_sRadioConnection.m_nComPort);
        char line[96];
        hr = OpenRadioPort();
        if (SUCCEEDED(hr))
        {
            std::snprintf(line, sizeof(line), "Checking for traffic on COM%d...", comPort);
            TraceString(line);
            // Another master already talking on the line: the modem cannot join.
            if (CheckLineTraffic())
            {
                std::snprintf(line, sizeof(line), "FOUND CHARACTERS on COM%d.  CANNOT USE THIS DEVICE!!", comPort);
                TraceString(line);
                hr = eCOMMZel_ERROR_NOTOPEN;
            }
        }
        if (SUCCEEDED(hr))
        {
            const LONG count = m_sAPData.m_sRetries.BC_SNP_RETRIES;
            std::snprintf(line, sizeof(line), "Send %d close requests...", static_cast<int>(count));
            TraceString(line);
            // All go out; the last one's answer decides.
            for (LONG i = 0; i < count; ++i)
                hr = SendCloseRequest();
        }
        if (SUCCEEDED(hr))
        {
            TraceString("Setting network params...");
            hr = SetNetworkParams();
        }
        if (SUCCEEDED(hr))
        {
            ReadNetworkStatus(false, true);
            hr = CBaseComm::SCP_Open(pAPData);
        }
        if (FAILED(hr))
        {
            ClosePort();
            hr = eCOMMZel_ERROR_NOTOPEN;
        }
    }
    UnlockGIT();
    return TraceHResult(hr);
}
