// The intelligent radio modem on a pseudo-terminal: it opens at the radio record's rate
// (14,400 bit/s included), refuses what a radio link cannot carry, and sends every close
// request at open.
#include "CBrightRadio.h"
#include "CableRecord.h"

#include <BrightPeer/CBrightPeer.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<BYTE>;

class RadioOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_radio = new CBrightRadio();
        m_holder = static_cast<ICommZelL4*>(m_radio);
        m_record = CableRecord(11);
        m_record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_RADIO;
        m_record.m_eBaudRate = eCOMMZel_BAUDRATE_187_5K;
        sCOMMZel_RADIO_CONNECTION& radio = m_record.m_sModemConnection.m_sRadioConnection;
        radio.m_nComPort = 11;
        radio.m_eBaud = static_cast<eCOMMZel_RADIO_BAUDRATES>(2); // 14,400 bit/s
        radio.m_eParity = static_cast<eCOMMZel_RADIO_PARITIES>(1);
        m_record.m_sTimeouts.RCV_BC_RADIO_SHORT_TIMEOUT = 60;
        m_record.m_sTimeouts.RCV_BC_RADIO_TIMEOUT = 500;
        m_record.m_sTimeouts.SND_BC_RADIO_TIMEOUT = 500;
        m_record.m_sRetries.BC_SNP_RETRIES = 3;
        serial::SetPortPath(11, m_peer.DevicePath());
    }
    void TearDown() override { serial::SetPortPath(11, ""); }

    CBrightPeer m_peer{14400};
    CBrightRadio* m_radio = nullptr;
    CComPtr<ICommZelL4> m_holder;
    sCOMMZel_AP_DATA m_record{};
};

TEST_F(RadioOnPty, OpensAtTheRadioRateAndReachesTheController)
{
    ASSERT_EQ(m_radio->SCP_Open(&m_record), S_OK);
    // Three close requests, the network parameters and a status request, all at 14,400.
    EXPECT_GE(m_peer.FramesAt(14400), 5);
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 1);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x4B); });
    BYTE pdu[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, pdu);
    pdu[20] = 0x84; // V memory
    sCOMMZel_NETWORK_INFO station{};
    station.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    station.m_nPROFIBUSAddress = 2;
    station.m_lProcessID = 77;
    ASSERT_EQ(m_radio->SCP_Send(station, length, pdu), S_OK);
    BYTE* answer = nullptr;
    int answerLength = 0;
    ASSERT_EQ(m_radio->SCP_Receive(&answerLength, &answer, 240), S_OK);
    ASSERT_GT(answerLength, 0);
    EXPECT_EQ(answer[answerLength - 1], 0x4B);
    CoTaskMemFree(answer);
    LONG flag = 1;
    EXPECT_EQ(m_radio->Is11bit(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m_radio->DoRoleSwap(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m_radio->SCP_Close(), S_OK);
}

TEST_F(RadioOnPty, EveryFailedOpenIsNotOpen)
{
    sCOMMZel_RADIO_CONNECTION& radio = m_record.m_sModemConnection.m_sRadioConnection;
    EXPECT_EQ(m_radio->SCP_Open(nullptr), eCOMMZel_ERROR_NOTOPEN);
    radio.m_eParity = static_cast<eCOMMZel_RADIO_PARITIES>(2); // even parity: an 11-bit line
    EXPECT_EQ(m_radio->SCP_Open(&m_record), eCOMMZel_ERROR_NOTOPEN);
    radio.m_eParity = static_cast<eCOMMZel_RADIO_PARITIES>(1);
    radio.m_eBaud = static_cast<eCOMMZel_RADIO_BAUDRATES>(7);
    EXPECT_EQ(m_radio->SCP_Open(&m_record), eCOMMZel_ERROR_NOTOPEN);
    EXPECT_EQ(m_peer.FramesAt(14400), 0);
    // A radio at 9,600 bit/s that nobody answers: all three close requests still go out.
    radio.m_eBaud = static_cast<eCOMMZel_RADIO_BAUDRATES>(1);
    EXPECT_EQ(m_radio->SCP_Open(&m_record), eCOMMZel_ERROR_NOTOPEN);
    EXPECT_EQ(m_peer.FramesAt(9600), 3);
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 0);
}

} // namespace
