// The radio modem transport.
#include "CRadio.h"

// Runs the Tarvic link over a radio modem by setting up a serial port and handing it to the
// inherited link code. OpenRadio derives m_b10bit from the parity setting, and that flag then
// decides whether AppendCrc extends request and poll frames and what the role-swap and 11-bit
// queries answer. SCP_Open and ReopenLine both obtain a port and finish in OpenRadio.
HRESULT CRadio::AppendCrc()
{
    if (!m_b10bit)
        return S_OK;
    const size_t length =
        tarvic::AppendCrc(m_abySendBuffer, static_cast<size_t>(m_nFrameLength), sizeof(m_abySendBuffer));
    if (length == 0)
        return eCOMMZel_ERROR_PDU_TOO_LARGE;
    m_nFrameLength = static_cast<int>(length);
    return S_OK;
}

HRESULT CRadio::BuildRequestFrame(const BYTE* pdu, int length)
{
    const HRESULT hr = CApi::BuildRequestFrame(pdu, length);
    return FAILED(hr) ? hr : AppendCrc();
}

HRESULT CRadio::BuildPollFrame()
{
    CApi::BuildPollFrame();
    return AppendCrc();
}

HRESULT CRadio::OpenRadio(std::unique_ptr<serial::ISerialPort> port, const sCOMMZel_AP_DATA& record)
{
    if (port == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    const sCOMMZel_RADIO_CONNECTION& radio = record.m_sModemConnection.m_sRadioConnection;
    static const DWORD kRates[] = {0, 9600, 14400, 19200, 38400, 57600, 115200};
    // The range check keeps the index inside kRates: code 1 gives 9600 and code 6 gives 115200,
    // while entry 0 is never used.
    if (radio.m_eBaud < 1 || radio.m_eBaud > 6 || (radio.m_eParity != 1 && radio.m_eParity != 2))
        return eCOMMZel_ERROR_INVALIDCONFIG;
    // Without parity a character is 1 start, 8 data and 1 stop bit, 10 in all; even parity makes
    // it 11.
    m_b10bit = radio.m_eParity == 1 ? TRUE : FALSE;
    // 14,400 bit/s is not in the standard speed table: the port sets any rate.
    if (!port->Configure({kRates[radio.m_eBaud], m_b10bit ? serial::Parity::None : serial::Parity::Even, 8, 1}))
        return eCOMMZel_ERROR_NOTOPEN;
    const HRESULT hr = OpenOnPort(std::move(port), record);
    // RTS is set through m_hPort because the local port pointer was moved from in the call above.
    if (SUCCEEDED(hr))
        m_hPort->SetRts(radio.m_bUseRTSCTS != 0);
    return hr;
}

HRESULT CRadio::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    const LONG number = pAPData->m_sModemConnection.m_sRadioConnection.m_nComPort;
    int error = 0;
    std::unique_ptr<serial::ISerialPort> port = serial::OpenPort(serial::PortPath(number), &error);
    if (port == nullptr)
        return TraceHResult(CommZelPortOpenStatus(error));
    return TraceHResult(OpenRadio(std::move(port), *pAPData));
}

HRESULT CRadio::ReopenLine()
{
    // A copy, so that the record OpenRadio works from does not alias the member m_sAPData.
    const sCOMMZel_AP_DATA record = m_sAPData;
    int error = 0;
    std::unique_ptr<serial::ISerialPort> port =
        serial::OpenPort(serial::PortPath(record.m_sModemConnection.m_sRadioConnection.m_nComPort), &error);
    if (port == nullptr)
        return CommZelPortOpenStatus(error);
    return OpenRadio(std::move(port), record);
}

HRESULT CRadio::SCP_Close()
{
    // A lost line has no port but still counts as open, so it can be closed once; the next call
    // gets NOTOPEN.
    if (m_hPort == nullptr && !m_bLineLost)
        return eCOMMZel_ERROR_NOTOPEN;
    // The connection table and the keep-alive threads stay until the object goes.
    if (m_hPort != nullptr)
        m_hPort->SetRts(false);
    m_hPort.reset();
    m_bLineLost = false;
    return CBaseComm::SCP_Close();
}

HRESULT CRadio::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = m_b10bit ? FALSE : TRUE;
    return S_OK;
}

HRESULT CRadio::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = m_b10bit ? FALSE : TRUE;
    return S_OK;
}
