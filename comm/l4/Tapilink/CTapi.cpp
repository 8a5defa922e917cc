// The telephony modem transport.
#include "CTapi.h"

#include <win/DebugOutput.h>

#include <cstdio>

HRESULT CTapi::AppendCrc()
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
        std::snprintf(line, sizeof(line), "\n\n(CTapi)Handle : 0x%0x\n\n",
                      static_cast<unsigned>(pAPData->m_sModemConnection.m_hCommDev));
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

bool CTapi::ProbeAddressTwo(BYTE* stationType)
{
    constexpr LONG kProbeAddress = 2;
    constexpr int kTries = 15;
    LockGIT();
    m_bStatusRequest = true;
    const CDestInfo previous = m_currentDest;
    int failed = 0;
    bool found = false;
    for (; failed < kTries && m_hPort != nullptr; ++failed)
    {
        m_currentDest.Clear();
        m_currentDest.m_sInfo.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        m_currentDest.m_sInfo.m_nPROFIBUSAddress = kProbeAddress;
        tarvic::Frame reply;
        if (SUCCEEDED(BuildPollFrame()) && SUCCEEDED(Transmit()) && SUCCEEDED(ReceiveFrame(&reply)) &&
            reply.kind == tarvic::Kind::Sd1 && reply.sa == kProbeAddress && reply.da == LocalAddress() &&
            (reply.fc == 0x00 || reply.fc == 0x20 || reply.fc == 0x30))
        {
            *stationType = reply.fc;
            found = true;
            if (m_b10bit)
            {
                char text[64];
                std::snprintf(text, sizeof(text), "\n\n\nFound address %d!!\n\n\n", static_cast<int>(kProbeAddress));
                OutputDebugStringA(text);
            }
            break;
        }
    }
    char text[48];
    std::snprintf(text, sizeof(text), "Hack took %d times!!\n", failed);
    OutputDebugStringA(text);
    m_currentDest = previous;
    m_bStatusRequest = false;
    UnlockGIT();
    return found;
}

HRESULT CTapi::LifeList(LONG_PTR lAbortHandle)
{
    m_bPollTiming = true;
    HRESULT hr = S_OK;
    BYTE stationType = 0;
    if (m_lifeListCalls < 3 && ProbeAddressTwo(&stationType) && m_b10bit)
    {
        sCOMMZel_DEVICE device{};
        device.m_nAddr = 2;
        device.m_eBaudRate = m_sAPData.m_eBaudRate;
        device.m_eStationType = static_cast<eCOMMZel_STATION_TYPES>(stationType);
        device.m_bIsQnDOS = 0;
        device.m_eLifeListType = eCOMMZel_DEVICE_TYPE_MODEM;
        FireFoundStation(&device);
    }
    else
        hr = CApi::LifeList(lAbortHandle);
    m_bPollTiming = false;
    ++m_lifeListCalls;
    return TraceHResult(hr);
}
