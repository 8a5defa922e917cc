// CRadio: the Tarvic link through a radio modem on a serial port of its own. On a line
// without parity (10-bit characters) every frame the PC sends, and every SD2 frame it
// receives, carries a CRC-16; the radio time-outs apply.
#pragma once

#include "CApi.h"

class CRadio final : public CApi
{
public:
    static constexpr CLSID clsid = CLSID_Radio;
    CRadio() : CApi("CRadio") {}
    // Keep-alive threads are joined before any part of the object goes.
    ~CRadio() override { StopAll(); }

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;
    HRESULT SCP_Close() override;
    HRESULT DoRoleSwap(LONG* pbRoleSwap) override;
    HRESULT Is11bit(LONG* pb11bit) override;

    // Sets up an open port for the record's radio settings and opens the link on it.
    HRESULT OpenRadio(std::unique_ptr<serial::ISerialPort> port, const sCOMMZel_AP_DATA& record);

protected:
    HRESULT BuildRequestFrame(const BYTE* pdu, int length) override;
    HRESULT BuildPollFrame() override;
    int GetFrameTrailerLength() override { return m_b10bit ? 2 : 0; }
    LONG GetReceiveCharDelay() override { return m_sAPData.m_sTimeouts.RCV_Tarvic_RADIO_CHAR_DELAY; }
    LONG GetSendTimeout() override { return m_sAPData.m_sTimeouts.SND_Tarvic_RADIO_TIMEOUT; }
    LONG GetLifeListCharDelay() override
    {
        return m_b10bit ? m_sAPData.m_sTimeouts.LIFELIST_RADIO_10_BIT_CHAR_DELAY
                        : m_sAPData.m_sTimeouts.LIFELIST_RADIO_11_BIT_CHAR_DELAY;
    }
    LONG GetQuietTime() override { return m_sAPData.m_sTimeouts.MODEM_10_BIT_QUIET; }
    LONG GetMinimumSlotTime() override { return 0; }
    void BeforeTransmit() override {}
    void AfterTransmit() override {}
    int GetBitsPerCharacter() override { return m_b10bit ? 10 : 11; }
    // The modem on the far end turns its line round between frames: every frame waits the
    // quiet time.
    bool QuietTimeBeforeEveryFrame() override { return true; }
    HRESULT ReopenLine() override;

private:
    HRESULT AppendCrc();
};
