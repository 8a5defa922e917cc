// The Tarvic master link layer against a fake port: frame-count bits per station, repeats,
// reply matching, and the failures of the line.
#include "CApi.h"
#include "CableRecord.h"

#include <serial/FakeSerialPort.h>
#include <serial/SerialPort.h>

#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace
{

using Bytes = std::vector<BYTE>;

Bytes Job(WORD reference)
{
    Bytes pdu(24);
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, pdu.data());
    pdu[4] = static_cast<BYTE>(reference >> 8);
    pdu[5] = static_cast<BYTE>(reference & 0xFF);
    return pdu;
}

Bytes Sd2(BYTE da, BYTE sa, const Bytes& pdu)
{
    Bytes frame(pdu.size() + 9);
    tarvic::BuildSd2(frame.data(), frame.size(), da, sa, 0x08, pdu.data(), pdu.size());
    return frame;
}

Bytes Reply(WORD reference)
{
    return {0x32,
            0x03,
            0x00,
            0x00,
            static_cast<BYTE>(reference >> 8),
            static_cast<BYTE>(reference & 0xFF),
            0x00,
            0x02,
            0x00,
            0x05,
            0x00,
            0x00,
            0x04,
            0x01,
            0xFF,
            0x04,
            0x00,
            0x08,
            0x2A};
}

BYTE Fc(const Bytes& frame)
{
    return frame[0] == tarvic::kSD1 ? frame[3] : frame[6];
}

class FakeLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_link = new CApiCable();
        m_holder = static_cast<ICommZelL4*>(m_link);
        auto port = std::make_unique<serial::FakeSerialPort>();
        m_port = port.get();
        m_record.m_sRetries.Tarvic_SERIAL_OVERRUN_RETRY = 1;
        ASSERT_EQ(m_link->OpenOnPort(std::move(port), m_record), S_OK);
    }

    // A station that acknowledges each request and hands its reply to the next poll;
    // `tamper` may change or drop (empty) each answer.
    void Station(std::function<Bytes(int frameNumber, const Bytes& written, Bytes answer)> tamper = nullptr)
    {
        m_port->SetResponder(
            [this, tamper](serial::FakeSerialPort& port, const Bytes& written)
            {
                const tarvic::Frame frame = tarvic::Parse(written.data(), written.size(), false);
                Bytes answer;
                if (frame.kind == tarvic::Kind::Sd2)
                {
                    m_pending[frame.da] = Reply(static_cast<WORD>((frame.pdu[4] << 8) | frame.pdu[5]));
                    answer = {tarvic::kShortAck};
                }
                else if (m_pending.count(frame.da) != 0)
                    answer = Sd2(frame.sa, frame.da, m_pending[frame.da]);
                else
                    answer = {tarvic::kShortAck};
                if (tamper)
                    answer = tamper(m_frames, written, answer);
                ++m_frames;
                if (!answer.empty())
                    port.Feed(answer);
            });
    }

    HRESULT Request(LONG station, WORD reference, Bytes* reply = nullptr)
    {
        sCOMMZel_NETWORK_INFO destination{};
        destination.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        destination.m_nPROFIBUSAddress = station;
        Bytes job = Job(reference);
        HRESULT hr = m_link->SCP_Send(destination, static_cast<int>(job.size()), job.data());
        BYTE* answer = nullptr;
        int length = 0;
        const HRESULT received = m_link->SCP_Receive(&length, &answer, 960);
        if (SUCCEEDED(received) && reply != nullptr)
            *reply = Bytes(answer, answer + length);
        CoTaskMemFree(answer);
        return FAILED(hr) ? hr : received;
    }

    std::vector<BYTE> FcsTo(BYTE station)
    {
        std::vector<BYTE> fcs;
        for (const Bytes& frame : m_port->Written())
        {
            const tarvic::Frame parsed = tarvic::Parse(frame.data(), frame.size(), false);
            if (parsed.kind != tarvic::Kind::Bad && parsed.da == station)
                fcs.push_back(parsed.fc);
        }
        return fcs;
    }

    sCOMMZel_AP_DATA m_record = CableRecord();
    CApiCable* m_link = nullptr;
    CComPtr<ICommZelL4> m_holder;
    serial::FakeSerialPort* m_port = nullptr;
    std::map<BYTE, Bytes> m_pending;
    int m_frames = 0;
};

TEST_F(FakeLink, FrameCountBitsRunPerStation)
{
    Station();
    Bytes reply;
    ASSERT_EQ(Request(2, 0x0101, &reply), S_OK);
    EXPECT_EQ(reply, Reply(0x0101));
    ASSERT_EQ(Request(5, 0x0102), S_OK);
    ASSERT_EQ(Request(2, 0x0103, &reply), S_OK);
    EXPECT_EQ(reply, Reply(0x0103));
    // Station 2: request 6C, poll 5C, request 7C, poll 5C; station 5 starts its own count.
    EXPECT_EQ(FcsTo(2), (std::vector<BYTE>{0x6C, 0x5C, 0x7C, 0x5C}));
    EXPECT_EQ(FcsTo(5), (std::vector<BYTE>{0x6C, 0x5C}));
}

TEST_F(FakeLink, AnUnansweredFrameIsRepeatedWithItsFrameCountBit)
{
    // The answer to the first poll is lost.
    Station([](int n, const Bytes&, Bytes answer) { return n == 1 ? Bytes{} : answer; });
    Bytes reply;
    ASSERT_EQ(Request(2, 0x0201, &reply), S_OK);
    EXPECT_EQ(reply, Reply(0x0201));
    EXPECT_EQ(FcsTo(2), (std::vector<BYTE>{0x6C, 0x5C, 0x5C}));
    EXPECT_EQ(m_link->Statistics().retries, 1);
}

TEST_F(FakeLink, AStaleReplyIsNotTakenForTheAnswer)
{
    // The station first answers the poll with the reply to an older request.
    Station([](int n, const Bytes& written, Bytes answer) { return n == 1 ? Sd2(0, 2, Reply(0x0FFF)) : answer; });
    Bytes reply;
    ASSERT_EQ(Request(2, 0x0301, &reply), S_OK);
    EXPECT_EQ(reply, Reply(0x0301));
    EXPECT_EQ(m_link->Statistics().staleReplies, 1);
}

// The answer to a job's first frame comes after the time-out, while the master waits
// before its retry: it is thrown away, and the retry and the poll after it get their own
// answers. The late answer arrives at the master's first wait after the answer's own wait
// has timed out (the fake port's waits end at once, so no clock decides it).
TEST_F(FakeLink, AnAnswerThatComesAfterTheTimeOutIsDrained)
{
    Station(
        [&](int n, const Bytes&, Bytes answer)
        {
            if (n != 0)
                return answer;
            m_port->SetIdleWait(
                [](serial::FakeSerialPort& port, int wait)
                {
                    if (wait == 2)
                        port.Feed({tarvic::kShortAck});
                });
            return Bytes{};
        });
    Bytes reply;
    const HRESULT hr = Request(2, 0x0401, &reply);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(reply, Reply(0x0401));
    EXPECT_EQ(FcsTo(2), (std::vector<BYTE>{0x6C, 0x6C, 0x5C}));
    EXPECT_EQ(m_link->Statistics().lateFrames, 1);
}

// Master-master: the station's request comes one frame late, so after the master has
// answered it a second copy arrives (the station's answer to the repeated poll). The
// master sends its answer again as the same frame, frame-count bit included, so that the
// station takes it once; it never sends it as a new frame.
TEST_F(FakeLink, ARepeatedStationRequestGetsTheSameFrameAgain)
{
    const Bytes request = {0x32, 0x01, 0x00, 0x00, 0x70, 0x01, 0x00, 0x02, 0x00, 0x00, 0x1B, 0x00};
    m_port->SetResponder(
        [&, n = 0](serial::FakeSerialPort& port, const Bytes&) mutable
        {
            switch (n++)
            {
            case 0:
                break; // the poll: the request is late
            case 1:
                port.Feed(Sd2(0, 2, request));
                break; // the late request, to the repeated poll
            case 2:
                port.Feed(Sd2(0, 2, request));
                break; // the repeat of the request
            default:
                port.Feed({tarvic::kShortAck});
                break; // the answer taken
            }
        });
    Bytes answer = {0x32, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x00};
    sCOMMZel_NETWORK_INFO destination{};
    destination.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    destination.m_nPROFIBUSAddress = 2;
    ASSERT_EQ(m_link->SCP_Send(destination, static_cast<int>(answer.size()), answer.data()), S_OK);
    BYTE* data = nullptr;
    int length = 0;
    EXPECT_EQ(m_link->SCP_Receive(&length, &data, 960), S_OK);
    CoTaskMemFree(data);
    std::vector<Bytes> answers;
    for (const Bytes& frame : m_port->Written())
        if (frame[0] == tarvic::kSD2)
            answers.push_back(frame);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0][11], 0x70);
    EXPECT_EQ(answers[0][12], 0x01);
    EXPECT_EQ(FcsTo(2), (std::vector<BYTE>{0x6C, 0x6C, 0x5C, 0x5C}));
}

TEST_F(FakeLink, RefusedAnswersEndInTheirErrorAfterTheRetries)
{
    const struct
    {
        const char* name;
        std::function<Bytes(const Bytes& answer)> tamper;
        HRESULT expected;
    } cases[] = {
        {"negative acknowledgement",
         [](const Bytes& a) { return a.size() > 1 ? Bytes{0x10, 0x00, 0x02, 0x02, 0x04, 0x16} : a; },
         eCOMMZel_ERROR_RECEIVE_ERROR},
        {"frame check off by one",
         [](const Bytes& a)
         {
             Bytes b = a;
             if (b.size() > 1)
                 ++b[b.size() - 2];
             return b;
         },
         eCOMMZel_ERROR_VERIFY_CHECKSUM},
        {"length repeat wrong",
         [](const Bytes& a)
         {
             Bytes b = a;
             if (b.size() > 1)
                 --b[2];
             return b;
         },
         eCOMMZel_ERROR_RECEIVE_ERROR},
        {"answer from another station", [](const Bytes& a) { return a.size() > 1 ? Sd2(0, 9, Reply(0x0401)) : a; },
         eCOMMZel_ERROR_RECEIVE_ERROR},
        {"answer to another master", [](const Bytes& a) { return a.size() > 1 ? Sd2(1, 2, Reply(0x0401)) : a; },
         eCOMMZel_ERROR_RECEIVE_ERROR},
        {"no answer", [](const Bytes& a) { return a.size() > 1 ? Bytes{} : a; }, eCOMMZel_ERROR_TIMEOUT},
    };
    for (const auto& c : cases)
    {
        m_pending.clear();
        m_frames = 0;
        Station([&](int, const Bytes&, Bytes answer) { return c.tamper(answer); });
        const size_t before = m_port->Written().size();
        EXPECT_EQ(Request(2, 0x0401), c.expected) << c.name;
        // The request, then the poll three times (retries 2), then the resynchronising poll.
        EXPECT_EQ(m_port->Written().size() - before, 5u) << c.name;
        EXPECT_EQ(Fc(m_port->Written()[before + 1]), Fc(m_port->Written()[before + 3])) << c.name;
        // The next frame to the station starts the count afresh.
        EXPECT_EQ(Fc(m_port->Written().back()), 0x6C) << c.name;
    }
}

// The same link with its trace on.
class TracingFakeLink : public FakeLink
{
protected:
    void SetUp() override
    {
        m_record.m_nDebugLevel = 1;
        FakeLink::SetUp();
    }
};

TEST_F(TracingFakeLink, AMalformedAnswerIsTracedByTheKindOfFrameItStarts)
{
    const struct
    {
        const char* line;
        std::function<Bytes(const Bytes& answer)> tamper;
    } cases[] = {
        {"Got a single ACK, but received more than 1 byte!!",
         [](const Bytes& a) {
             return a.size() == 1 ? Bytes{tarvic::kShortAck, tarvic::kShortAck} : a;
         }},
        {"Got SD1 frame, but length or end_delim is bad!!",
         [](const Bytes& a) { return a.size() == 1 ? Bytes{tarvic::kSD1, 0x00, 0x02, 0x08, 0x0A, 0x17} : a; }},
        {"Got SD2 frame, but length or end_delim is bad!!",
         [](const Bytes& a)
         {
             Bytes b = a;
             if (b.size() > 1)
                 b.back() = 0x17;
             return b;
         }},
    };
    for (const auto& c : cases)
    {
        m_pending.clear();
        m_frames = 0;
        Station([&](int, const Bytes&, Bytes answer) { return c.tamper(answer); });
        std::string trace;
        auto previous = ZelSetDebugOutputHook([&](const char* text) { trace += text; });
        const HRESULT hr = Request(2, 0x0401);
        ZelSetDebugOutputHook(previous);
        EXPECT_EQ(hr, eCOMMZel_ERROR_RECEIVE_ERROR) << c.line;
        EXPECT_NE(trace.find(c.line), std::string::npos) << c.line;
    }
}

TEST_F(FakeLink, OverrunsBuyExtraAttempts)
{
    Station(
        [this](int, const Bytes&, Bytes)
        {
            m_port->InjectLineErrors(serial::kLineOverrun);
            return Bytes{0xE5};
        });
    EXPECT_EQ(Request(2, 0x0501), eCOMMZel_ERROR_CE_OVERRUN);
    // Retries 2 and one overrun retry: four sends, then the resynchronising poll.
    EXPECT_EQ(m_port->Written().size(), 5u);
}

TEST_F(FakeLink, AWriteThatTimesOutIsAFailure)
{
    Station();
    m_port->TimeOutWrites(true);
    EXPECT_EQ(Request(2, 0x0601), eCOMMZel_ERROR_TRANSMIT_ERROR);
    m_port->TimeOutWrites(false);
    // The link is free again and the next request goes through.
    CLinkLock other;
    EXPECT_TRUE(other.TryLock());
    other.Unlock();
    EXPECT_EQ(Request(2, 0x0602), S_OK);
}

TEST_F(FakeLink, RequestsTheLinkRefuses)
{
    Station();
    EXPECT_EQ(Request(0, 0x0701), eCOMMZel_ERROR_INVALID_REQUEST); // the PC's own address
    EXPECT_TRUE(m_port->Written().empty());
    sCOMMZel_NETWORK_INFO destination{};
    destination.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    destination.m_nPROFIBUSAddress = 2;
    BYTE pdu[2] = {0x32, 0x09};
    EXPECT_EQ(m_link->SCP_Send(destination, 2, pdu), eCOMMZel_ERROR_INVALID_REQUEST);
    EXPECT_EQ(m_link->SCP_Send(destination, 0, pdu), eCOMMZel_ERROR_PDU_LENGTH);
    // A receive without a successful send hands back the failure and leaves the link free.
    BYTE* answer = nullptr;
    int length = 0;
    EXPECT_EQ(m_link->SCP_Receive(&length, &answer, 0), eCOMMZel_ERROR_PDU_LENGTH);
    EXPECT_EQ(answer, nullptr);
    Bytes job = Job(0x0702);
    ASSERT_EQ(m_link->SCP_Send(destination, 24, job.data()), S_OK);
    BYTE* busy = pdu;
    EXPECT_EQ(m_link->SCP_Receive(&length, &busy, 0), E_POINTER);
    EXPECT_FALSE(m_link->HoldsLinkLock());
}

} // namespace

namespace
{

TEST(KeepAliveOwner, GoesOnlyAfterItsThreadsHaveEnded)
{
    for (int round = 0; round < 5; ++round)
    {
        CManualClock clock;
        auto* link = new CApiCable();
        CComPtr<ICommZelL4> holder(static_cast<ICommZelL4*>(link));
        auto port = std::make_unique<serial::FakeSerialPort>();
        // The answer takes a while: the keep-alive is still on the line when the owner goes.
        port->SetResponder(
            [](serial::FakeSerialPort& p, const Bytes&)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                p.Feed({0x10, 0x00, 0x02, 0x00, 0x02, 0x16});
            });
        ASSERT_EQ(link->OpenOnPort(std::move(port), CableRecord()), S_OK);
        link->SetClock(&clock);
        sCOMMZel_NETWORK_INFO station{};
        station.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        station.m_nPROFIBUSAddress = 2;
        ASSERT_EQ(link->SetLegitimized(station, TRUE), S_OK);
        // The keep-alive comes due while the last reference goes: the object waits for it.
        clock.Advance(kLegitimizedKeepAliveMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        holder.Release();
    }
}

// The cable's port opened by its number: a device that is not there and one that another
// opener holds say which, and the port opens once it is free.
TEST(CableOpen, APortThatCannotBeOpenedSaysWhy)
{
    constexpr LONG kPort = 41;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pts = ::ptsname(master);
    std::unique_ptr<serial::ISerialPort> holder = serial::OpenPort(pts);
    ASSERT_NE(holder, nullptr);
    sCOMMZel_AP_DATA record = CableRecord(kPort);
    record.m_eBaudRate = eCOMMZel_BAUDRATE_9_6K;
    const struct
    {
        const char* what;
        std::string path;
        bool release; // the other opener lets the port go first
        HRESULT expected;
    } cases[] = {
        {"missing", "/nonexistent/tty", false, eCOMMZel_ERROR_PORT_MISSING},
        {"held by another opener", pts, false, eCOMMZel_ERROR_PORT_INUSE},
        {"free", pts, true, S_OK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.release)
            holder.reset();
        serial::SetPortPath(kPort, c.path);
        auto* link = new CApiCable();
        CComPtr<ICommZelL4> owner(static_cast<ICommZelL4*>(link));
        EXPECT_EQ(link->SCP_Open(&record), c.expected);
        if (SUCCEEDED(c.expected))
        {
            EXPECT_EQ(link->SCP_Close(), S_OK);
        }
    }
    serial::SetPortPath(kPort, "");
    ::close(master);
}

} // namespace
