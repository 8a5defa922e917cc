// CBrightRadio: the intelligent radio modem. It speaks the intelligent cable's protocol
// (it joins the network as a master and holds the station connections), but the PC reaches
// it over a radio link on a serial port at the rate of the access point's radio record:
// no rate search, a 10-bit line only, and no modem lines to tell that it is there.
#pragma once

#include "CBrightcord.h"

class CBrightRadio final : public CBrightcord
{
public:
    static constexpr CLSID clsid = CLSID_BrightRadio;
    CBrightRadio() : CBrightcord("CBrightRadio") {}
    ~CBrightRadio() override;

    HRESULT SCP_Open(sCOMMZel_AP_DATA* pAPData) override;

protected:
    LONG SendTimeout() override { return m_sAPData.m_sTimeouts.SND_BC_RADIO_TIMEOUT; }
    LONG ReceiveTimeout() override { return m_sAPData.m_sTimeouts.RCV_BC_RADIO_TIMEOUT; }
    LONG ShortReceiveTimeout() override { return m_sAPData.m_sTimeouts.RCV_BC_RADIO_SHORT_TIMEOUT; }
    // A radio link has no modem line that shows the modem: only failed exchanges do.
    HRESULT CheckCablePresent() override { return S_OK; }
    HRESULT ReopenPort() override { return OpenRadioPort(); }

    virtual HRESULT OpenRadioPort();
};
