// The telephony modem transport.
#include "CTapi.h"

#include <win/DebugOutput.h>

#include <cstdio>

HRESULT CTapi::AppendCrc()
{
    if (!m_b10bit)
        return S_OK;
    const size_t length = tarvic::AppendCrc(m_abySendBuffer, static_cast<size_t>(m_nFrameLength), sizeof(m_abySendBuffer));
    if (length == 0)
        return eCOMMZel_ERROR_PDU_TOO_LARGE;
    m_nFrameLength = static_cast<int>(length);
    return S_OK;
}

HRESULT CTapi::BuildRequestFrame(const BYTE* pdu, int length)
{
    const HRESULT hr = CApi::BuildRequestFrame(pdu, length);
    return FAILED(hr) ? hr : AppendCrc();
}

HRESULT CTapi::BuildPollFrame()
{
    CApi::BuildPollFrame();
    return AppendCrc();
}

HRESULT CTapi::OpenOnLine(std::unique_ptr<serial::ISerialPort> line, sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    m_b10bit = TRUE;
    if (line == nullptr)
        return eCOMMZel_ERROR_NO_MODEM_CONNECT;
    serial::Settings settings;
    if (line->GetSettings(&settings) && settings.parity != serial::Parity::None)
        m_b10bit = FALSE;
    if (m_b10bit)
        pAPData->m_byRoleSwap = 0;
    if (pAPData->m_eBaudRate == eCOMMZel_BAUDRATE_187_5K)
        pAPData->m_eBaudRate = eCOMMZel_BAUDRATE_19_2K;
    if (pAPData->m_nDebugLevel != 0)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "\n\n(CTapi)Handle : 0x%0x\n\n", static_cast<unsigned>(pAPData->m_sModemConnection.m_hCommDev));
        OutputDebugStringA(line);
    }
    return OpenOnPort(std::move(line), *pAPData);
}

HRESULT CTapi::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    return OpenOnLine(serial::BorrowPort(static_cast<int>(pAPData->m_sModemConnection.m_hCommDev)), pAPData);
}

HRESULT CTapi::SCP_Close()
{
    // The line stays open: it belongs to the connection server, which hangs up.
    return CBaseComm::SCP_Close();
}

HRESULT CTapi::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = m_b10bit ? 0 : 1;
    return S_OK;
}

HRESULT CTapi::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = m_b10bit ? 0 : 1;
    return S_OK;
}
