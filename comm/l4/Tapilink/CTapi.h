// CTapi: the Tarvic link over a telephone modem line that the connection server has
// dialled. The line is borrowed, never opened or closed here. On a 10-bit line (no parity)
// every frame carries a CRC-16 after its end delimiter and the modem time-outs apply.
#pragma once

#include "CApi.h"

class CTapi final : public CApi
{
public:
    static constexpr CLSID clsid = CLSID_TAPI;
    CTapi() : CApi("CTapi") { m_b10bit = TRUE; }
    // Keep-alive threads are joined before any part of the object goes.
    ~CTapi() override { StopAll(); }

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;
    // The first three life lists of an object on a 10-bit line probe station address 2
    // only (an answer ends the life list); later ones, and every one on an 11-bit line or
    // without an answer, scan all addresses.
    HRESULT LifeList(LONG_PTR lAbortHandle) override;

    // Opens on a line that is already connected (the dialler's, or a fake in tests).
    HRESULT OpenOnLine(std::unique_ptr<serial::ISerialPort> line, sCOMMZel_AP_DATA* pAPData);

protected:
    HRESULT BuildRequestFrame(const BYTE* pdu, int length) override;
    HRESULT BuildPollFrame() override;
    int GetFrameTrailerLength() override { return m_b10bit ? 2 : 0; }
    LONG GetReceiveCharDelay() override
    {
        return m_b10bit ? m_sAPData.m_sModemConnection.m_l10bitTimeout : m_sAPData.m_sModemConnection.m_l11bitTimeout;
    }
    LONG GetSendTimeout() override { return m_sAPData.m_sTimeouts.SND_Tarvic_MODEM_TIMEOUT; }
    LONG GetLifeListCharDelay() override
    {
        return (m_b10bit ? m_sAPData.m_sTimeouts.LIFELIST_10BIT_MODEM_CHAR_DELAY
                         : m_sAPData.m_sTimeouts.LIFELIST_Tarvic_MODEM_CHAR_DELAY);
    }
    LONG GetQuietTime() override
    {
        return (m_b10bit ? m_sAPData.m_sTimeouts.MODEM_10_BIT_QUIET : m_sAPData.m_sTimeouts.Tarvic_SERIAL_QUIET);
    }
    LONG GetMinimumSlotTime() override { return m_b10bit ? m_sAPData.m_sTimeouts.MODEM_10_BIT_SLOT : 0; }
    void BeforeTransmit() override {}
    void AfterTransmit() override {}
    int GetBitsPerCharacter() override { return m_b10bit ? 10 : 11; }
    // The modem on the far end turns its line round between frames: every frame waits the
    // quiet time.
    bool QuietTimeBeforeEveryFrame() override { return true; }

private:
    HRESULT AppendCrc();
    // Polls address 2 up to 15 times; true with the answer's station type on an answer.
    bool ProbeAddressTwo(BYTE* stationType);

    ULONG m_lifeListCalls = 0;
};
