// The modem and radio variants of the link layer on fake lines: 10-bit lines carry a CRC
// after every frame the PC sends and after every SD2 frame it receives; 11-bit lines do not.
#include "CRadio.h"
#include "CTapi.h"
#include "CableRecord.h"
#include "TestLinks.h"

#include <serial/FakeSerialPort.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<BYTE>;

// A station on a fake line: acknowledges requests, answers polls with the reply, and frames
// its SD2 answers with a CRC when `crc` (the CRC byte flipped when `damage`).
void Station(serial::FakeSerialPort& port, bool crc, bool* damage)
{
    auto reference = std::make_shared<Bytes>();
    port.SetResponder(
        [crc, damage, reference](serial::FakeSerialPort& p, const Bytes& written)
        {
            const tarvic::Frame frame = tarvic::Parse(written.data(), written.size(), crc);
            ASSERT_EQ(frame.fault, tarvic::Fault::None) << "the PC's frame carries a good CRC";
            if (frame.kind == tarvic::Kind::Sd2)
            {
                *reference = {frame.pdu[4], frame.pdu[5]};
                p.Feed({tarvic::kShortAck});
                return;
            }
            const Bytes reply = {0x32, 0x03, 0x00, 0x00, (*reference)[0], (*reference)[1], 0, 0, 0, 0, 0, 0};
            Bytes answer(reply.size() + 11);
            size_t n =
                tarvic::BuildSd2(answer.data(), answer.size(), frame.sa, frame.da, 0x08, reply.data(), reply.size());
            if (crc)
                n = tarvic::AppendCrc(answer.data(), n, answer.size());
            answer.resize(n);
            if (*damage)
                answer.back() ^= 0x01;
            p.Feed(answer);
        });
}

HRESULT Request(ICommZelL4* link)
{
    sCOMMZel_NETWORK_INFO destination{};
    destination.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    destination.m_nPROFIBUSAddress = 2;
    BYTE pdu[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, pdu);
    pdu[4] = 0x12, pdu[5] = 0x34;
    HRESULT hr = link->SCP_Send(destination, length, pdu);
    BYTE* answer = nullptr;
    int answerLength = 0;
    if (SUCCEEDED(hr))
        hr = link->SCP_Receive(&answerLength, &answer, 240);
    if (SUCCEEDED(hr))
    {
        EXPECT_EQ(answerLength, 12);
    }
    CoTaskMemFree(answer);
    return hr;
}

TEST(ModemLink, TheLinesParityDecidesTenOrElevenBits)
{
    for (const bool tenBit : {true, false})
    {
        CComPtr<ICommZelL4> holder;
        auto* modem = new CTapi();
        holder = static_cast<ICommZelL4*>(modem);
        auto line = std::make_unique<serial::FakeSerialPort>();
        serial::FakeSerialPort* fake = line.get();
        line->Configure({9600, tenBit ? serial::Parity::None : serial::Parity::Even, 8, 1});
        bool damage = false;
        Station(*fake, tenBit, &damage);
        sCOMMZel_AP_DATA record = CableRecord();
        record.m_byRoleSwap = 1;
        record.m_eBaudRate = eCOMMZel_BAUDRATE_187_5K;
        record.m_sModemConnection.m_l10bitTimeout = 200;
        record.m_sModemConnection.m_l11bitTimeout = 200;
        record.m_sTimeouts.MODEM_10_BIT_QUIET = 1;
        record.m_sTimeouts.MODEM_10_BIT_SLOT = 10;
        ASSERT_EQ(modem->OpenOnLine(std::move(line), &record), S_OK);
        LONG flag = -1;
        modem->Is11bit(&flag);
        EXPECT_EQ(flag, tenBit ? 0 : 1);
        modem->DoRoleSwap(&flag);
        EXPECT_EQ(flag, tenBit ? 0 : 1);
        EXPECT_EQ(record.m_byRoleSwap, tenBit ? 0 : 1);
        EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);
        ASSERT_EQ(Request(modem), S_OK) << tenBit;
        // Every frame sent: the request and the poll, each with its CRC on a 10-bit line.
        ASSERT_EQ(fake->Written().size(), 2u);
        // The modem turns its line round between frames: the poll after the acknowledgement
        // waits the quiet time too.
        EXPECT_EQ(modem->Statistics().quietWaits, 2);
        EXPECT_EQ(fake->Written()[0].size(), tenBit ? 24u + 11u : 24u + 9u);
        EXPECT_EQ(fake->Written()[1].size(), tenBit ? 8u : 6u);
        if (tenBit)
        {
            // An answer whose frame check is right but whose CRC is wrong is refused.
            damage = true;
            EXPECT_EQ(Request(modem), eCOMMZel_ERROR_VERIFY_CRC);
        }
    }
}

// On a 10-bit line the first three life lists poll address 2 only, up to 15 times, and an
// answer ends the life list with that one station; the fourth scans every address; an
// 11-bit line always scans.
TEST(ModemLink, TheFirstLifeListsProbeAddressTwo)
{
    for (const bool tenBit : {true, false})
    {
        CComPtr<ICommZelL4> holder;
        auto* modem = new CTapi();
        holder = static_cast<ICommZelL4*>(modem);
        auto line = std::make_unique<serial::FakeSerialPort>();
        serial::FakeSerialPort* fake = line.get();
        line->Configure({9600, tenBit ? serial::Parity::None : serial::Parity::Even, 8, 1});
        // Station 2 answers a status poll as a slave: every poll on an 11-bit line, every
        // third on a 10-bit line.
        auto polls = std::make_shared<int>(0);
        auto polled = std::make_shared<std::vector<BYTE>>();
        fake->SetResponder(
            [tenBit, polls, polled](serial::FakeSerialPort& p, const Bytes& written)
            {
                const tarvic::Frame frame = tarvic::Parse(written.data(), written.size(), tenBit);
                if (frame.kind != tarvic::Kind::Sd1)
                    return;
                polled->push_back(frame.da);
                if (frame.da != 2 || (tenBit && ++*polls % 3 != 0))
                    return;
                Bytes answer(6);
                answer.resize(tarvic::BuildSd1(answer.data(), answer.size(), frame.sa, frame.da, 0x00));
                p.Feed(answer);
            });
        sCOMMZel_AP_DATA record = CableRecord();
        record.m_sModemConnection.m_l10bitTimeout = 5;
        record.m_sModemConnection.m_l11bitTimeout = 5;
        record.m_sTimeouts.LIFELIST_10BIT_MODEM_CHAR_DELAY = 5;
        record.m_sTimeouts.LIFELIST_Tarvic_MODEM_CHAR_DELAY = 5;
        record.m_sTimeouts.MODEM_10_BIT_QUIET = 1;
        record.m_sTimeouts.Tarvic_SERIAL_QUIET = 1;
        ASSERT_EQ(modem->OpenOnLine(std::move(line), &record), S_OK);
        CComPtr<LifeListSink> sink(new LifeListSink());
        CComPtr<IConnectionPoint> point;
        ASSERT_EQ(modem->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(static_cast<INotifyZel*>(sink.p), &cookie), S_OK);
        // A scan is stopped at address 3 through the abort event.
        sink->abortAt = 3;
        sink->abort = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        for (int call = tenBit ? 1 : 4; call <= 4; ++call)
        {
            polled->clear();
            sink->found.clear();
            sink->updates.clear();
            *polls = 2; // the probe's next poll is answered
            ASSERT_EQ(modem->LifeList(reinterpret_cast<LONG_PTR>(sink->abort)), S_OK) << tenBit << " " << call;
            if (tenBit && call <= 3)
            {
                // Polls of address 2 until one is answered, then no scan.
                EXPECT_EQ(*polled, (std::vector<BYTE>{2})) << call;
                EXPECT_TRUE(sink->updates.empty()) << call;
                ASSERT_EQ(sink->found.size(), 1u) << call;
                EXPECT_EQ(sink->found[0], (std::pair<LONG, LONG>{2, 0x00})) << call;
                if (call == 1)
                {
                    // Unanswered polls cost tries: three polls for the next answer.
                    *polls = 0;
                    polled->clear();
                    sink->found.clear();
                    ASSERT_EQ(modem->LifeList(reinterpret_cast<LONG_PTR>(sink->abort)), S_OK);
                    EXPECT_EQ(*polled, (std::vector<BYTE>{2, 2, 2}));
                    EXPECT_EQ(sink->found.size(), 1u);
                    ++call;
                }
            }
            else
            {
                // The scan walks the addresses from 0 (after the probe of address 2 on an
                // 11-bit line) and reports station 2; on a 10-bit line the answer ends it.
                const std::vector<LONG> walked = tenBit ? std::vector<LONG>{0, 1, 2} : std::vector<LONG>{0, 1, 2, 3};
                EXPECT_EQ(sink->updates, walked) << tenBit << " " << call;
                EXPECT_EQ(polled->back(), walked.back()) << tenBit;
                ASSERT_FALSE(sink->found.empty()) << tenBit << " " << call;
                EXPECT_EQ(sink->found.back().first, 2) << tenBit;
            }
        }
        point->Unadvise(cookie);
        CloseHandle(sink->abort);
    }
}

TEST(RadioLink, RatesParityAndTheCrc)
{
    CComPtr<ICommZelL4> holder;
    auto* radio = new CRadio();
    holder = static_cast<ICommZelL4*>(radio);
    sCOMMZel_AP_DATA record = CableRecord();
    record.m_sTimeouts.MODEM_10_BIT_QUIET = 1;
    record.m_sTimeouts.RCV_Tarvic_RADIO_CHAR_DELAY = 100;
    auto& settings = record.m_sModemConnection.m_sRadioConnection;
    settings.m_eBaud = eCOMMZel_RADIO_BAUDRATE_14400;
    settings.m_eParity = static_cast<eCOMMZel_RADIO_PARITIES>(3);
    EXPECT_EQ(radio->OpenRadio(std::make_unique<serial::FakeSerialPort>(), record), eCOMMZel_ERROR_INVALIDCONFIG);
    settings.m_eParity = eCOMMZel_RADIO_PARITY_NONE;
    auto line = std::make_unique<serial::FakeSerialPort>();
    serial::FakeSerialPort* fake = line.get();
    bool damage = false;
    Station(*fake, true, &damage);
    ASSERT_EQ(radio->OpenRadio(std::move(line), record), S_OK);
    EXPECT_EQ(fake->Configured().baudRate, 14400u);
    EXPECT_EQ(fake->Configured().parity, serial::Parity::None);
    LONG eleven = -1;
    radio->Is11bit(&eleven);
    EXPECT_EQ(eleven, 0);
    EXPECT_EQ(Request(radio), S_OK);
    damage = true;
    EXPECT_EQ(Request(radio), eCOMMZel_ERROR_VERIFY_CRC);
    EXPECT_EQ(radio->SCP_Close(), S_OK);
    EXPECT_EQ(radio->SCP_Close(), eCOMMZel_ERROR_NOTOPEN);
}

} // namespace
