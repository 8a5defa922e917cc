// The TCP/IP link: the RFC 1006 units, and the protocol server end to end over the loopback
// address through the simulated controller.
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CTcpip.h"
#include "CableRecord.h"
#include "CommRegistry.h"

#include <IsoTcpServer/CIsoTcpServer.h>

#include <testing/Within.h>
#include <win/TaskMem.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <functional>
#include <numeric>
#include <thread>

namespace
{

using Bytes = std::vector<BYTE>;

const BYTE kLocalTsap[2] = {0x01, 0x00};
const BYTE kRemoteTsap[2] = {0x02, 0x01};

TEST(IsoOnTcp, GoldenUnitsBuildAndParse)
{
    const Bytes request = isotcp::ConnectRequest(0x0001, kLocalTsap, kRemoteTsap);
    EXPECT_EQ(request, (Bytes{0x03, 0x00, 0x00, 0x16, 0x11, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0xC1, 0x02, 0x01, 0x00, 0xC2, 0x02, 0x02, 0x01, 0xC0, 0x01, 0x0A}));
    const isotcp::Unit cr = isotcp::Parse(request.data(), request.size());
    ASSERT_EQ(cr.status, isotcp::Status::Complete);
    EXPECT_EQ(cr.code, isotcp::kConnectRequest);
    EXPECT_EQ(cr.sourceRef, 1);
    EXPECT_TRUE(cr.hasCalling && cr.hasCalled);
    EXPECT_EQ(cr.calledTsap[1], 0x01);
    const Bytes confirm = isotcp::ConnectConfirm(0x0001, 0x4242, kLocalTsap, kRemoteTsap);
    EXPECT_EQ(Bytes(confirm.begin(), confirm.begin() + 11),
              (Bytes{0x03, 0x00, 0x00, 0x16, 0x11, 0xD0, 0x00, 0x01, 0x42, 0x42, 0x00}));
    const BYTE pdu[] = {0x32, 0x01, 0x00, 0x00};
    const Bytes data = isotcp::Data(pdu, sizeof(pdu));
    EXPECT_EQ(data, (Bytes{0x03, 0x00, 0x00, 0x0B, 0x02, 0xF0, 0x80, 0x32, 0x01, 0x00, 0x00}));
    const isotcp::Unit dt = isotcp::Parse(data.data(), data.size());
    EXPECT_EQ(dt.status, isotcp::Status::Complete);
    EXPECT_TRUE(dt.last);
    EXPECT_EQ(dt.dataLength, 4u);
    for (size_t n = 0; n < data.size(); ++n)
    {
        EXPECT_EQ(isotcp::Parse(data.data(), n).status, isotcp::Status::Incomplete) << n;
    }
    const struct
    {
        const char* name;
        Bytes unit;
    } refused[] = {
        {"version 2", {0x02, 0x00, 0x00, 0x07, 0x02, 0xF0, 0x80}},
        {"length below a unit", {0x03, 0x00, 0x00, 0x05, 0x02, 0xF0}},
        {"length above the largest unit", {0x03, 0x00, 0x10, 0x00}},
        {"head longer than the unit", {0x03, 0x00, 0x00, 0x07, 0x09, 0xF0, 0x80}},
        {"data head of the wrong size", {0x03, 0x00, 0x00, 0x08, 0x03, 0xF0, 0x80, 0x00}},
        {"class 4 connection", {0x03, 0x00, 0x00, 0x0B, 0x06, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x40}},
        {"parameter past the head",
         {0x03, 0x00, 0x00, 0x0F, 0x0A, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x00, 0xC1, 0x09, 0x01, 0x00}},
        {"unknown unit", {0x03, 0x00, 0x00, 0x07, 0x02, 0x70, 0x80}},
    };
    for (const auto& r : refused)
    {
        EXPECT_EQ(isotcp::Parse(r.unit.data(), r.unit.size()).status, isotcp::Status::Bad) << r.name;
    }
}

class TcpLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_server.Port(), 0);
        ::setenv("ZEL_TCPIP_PORT", std::to_string(m_server.Port()).c_str(), 1);
        const std::string names = std::string(kLogNamesKey) + "\\ETH";
        commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "LOOPTCP");
        CDeviceConfig::SetValue("LOOPTCP", "DeviceID", "MSTCP");
        CDeviceConfig::SetValue("LOOPTCP", "CP_TYPE", "H1");
        ASSERT_EQ(ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&m_l7)), S_OK);
        static_cast<CCommZelL7*>(m_l7.p)->SetTransportCreator(
            [this](REFCLSID clsid, ICommZelL4** pp)
            {
                EXPECT_EQ(clsid, CLSID_TCPIP);
                m_link = new CTcpip();
                return m_link->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(pp));
            });
        ASSERT_EQ(m_l7->SetAccessPointByName(u"ETH"), S_OK);
        m_dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
        in_addr loopback{};
        ::inet_pton(AF_INET, "127.0.0.1", &loopback);
        std::memcpy(&m_dest.m_sTCPIPInfo.m_lIPAddress, &loopback.s_addr, 4);
        std::memcpy(m_dest.m_sTCPIPInfo.m_byLocTSAP, kLocalTsap, 2);
        std::memcpy(m_dest.m_sTCPIPInfo.m_byRemTSAP, kRemoteTsap, 2);
        m_server.Configure([](CSimController& plc) { plc.SetPDUSize(240); });
    }
    void TearDown() override
    {
        if (m_l7 != nullptr)
            m_l7->CloseAllDevices();
        m_l7.Release();
        ::unsetenv("ZEL_TCPIP_PORT");
    }

    CIsoTcpServer m_server;
    CComPtr<ICommZelL7> m_l7;
    CTcpip* m_link = nullptr; // owned by the server's link
    sCOMMZel_NETWORK_INFO m_dest{};
};

TEST_F(TcpLink, DownloadAndUploadThroughTheSimulatedController)
{
    Bytes block(500);
    std::iota(block.begin(), block.end(), static_cast<BYTE>(9));
    ASSERT_EQ(m_l7->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 500), S_OK);
    EXPECT_EQ(m_server.Controller()->Block('B', 1, 'A'), block);
    BYTE* uploaded = nullptr;
    int count = 0;
    ASSERT_EQ(m_l7->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
              S_OK);
    EXPECT_EQ(Bytes(uploaded, uploaded + count), block);
    CoTaskMemFree(uploaded);
    // One transport connection with our TSAPs; no data unit larger than the PDU size.
    EXPECT_EQ(m_server.Connections(), (std::vector<std::string>{"0100/0201"}));
    for (size_t length : m_server.DataLengthsIn())
        EXPECT_LE(length, 240u);
    for (size_t length : m_server.DataLengthsOut())
        EXPECT_LE(length, 240u);
    int pdu = 0;
    EXPECT_EQ(m_link->GetPDUSize(m_dest, &pdu), S_OK);
    sCOMMZel_NETWORK_INFO other = m_dest;
    other.m_sTCPIPInfo.m_byRemTSAP[1] = 9;
    EXPECT_EQ(m_link->GetPDUSize(other, &pdu), eCOMMZel_ERROR_NOTOPEN);
}

TEST_F(TcpLink, ALostConnectionIsReportedAndTheNextRequestConnectsAgain)
{
    LONG mode = 0;
    ASSERT_EQ(m_l7->GetOpMode(m_dest, &mode), S_OK);
    m_server.DropConnectionOnNextRequest();
    // The request went out and the station went away: the request is not sent again.
    const HRESULT lost = m_l7->GetOpMode(m_dest, &mode);
    EXPECT_TRUE(FAILED(lost));
    ASSERT_EQ(m_l7->GetOpMode(m_dest, &mode), S_OK);
    EXPECT_EQ(m_server.Accepted(), 2);
}

// The station resets the connection (SO_LINGER 0 and close) at each phase of a job, under
// each operation that talks to the controller: a reset at the request or mid-answer ends the
// operation with the lost connection at once, one during the connect with no connection (none
// was made), and one between two jobs is found before the next request goes out; nothing
// hangs, and the next operation connects again and is done.
TEST_F(TcpLink, AResetAtEveryPhaseEndsTheJobAndTheNextJobConnectsAgain)
{
    using namespace std::chrono_literals;
    using Reset = CIsoTcpServer::Reset;
    Bytes block(500);
    std::iota(block.begin(), block.end(), static_cast<BYTE>(3));
    const auto download = [&] { return m_l7->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, block.data(), 500); };
    const auto upload = [&]
    {
        BYTE* uploaded = nullptr;
        int count = 0;
        const HRESULT hr =
            m_l7->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count);
        if (hr == S_OK)
        {
            EXPECT_EQ(Bytes(uploaded, uploaded + count), block);
        }
        CoTaskMemFree(uploaded);
        return hr;
    };
    const auto item = [](BYTE* data)
    {
        sCOMMZel_MEM_STRUCT memory{};
        memory.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_DWORD;
        memory.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        memory.m_sAddress.m_nByteOffset = 8;
        memory.m_nNumberOfAddr = 1;
        memory.m_nDataLength = data != nullptr ? 4 : 0;
        memory.m_pData = data;
        return memory;
    };
    BYTE written[4] = {0x11, 0x22, 0x33, 0x44};
    const auto write = [&]
    {
        sCOMMZel_MEM_STRUCT memory = item(written);
        return m_l7->DataWrite(m_dest, &memory, 1);
    };
    const auto read = [&]
    {
        sCOMMZel_MEM_STRUCT memory = item(nullptr);
        const HRESULT hr = m_l7->DataRead(m_dest, &memory, 1);
        if (hr == S_OK && memory.m_pData != nullptr && memory.m_nDataLength == 4)
        {
            EXPECT_EQ(Bytes(memory.m_pData, memory.m_pData + 4), Bytes(written, written + 4));
        }
        CoTaskMemFree(memory.m_pData);
        return hr;
    };
    // The block and the word the upload and the read expect are there first.
    ASSERT_EQ(download(), S_OK);
    ASSERT_EQ(write(), S_OK);
    const struct
    {
        const char* name;
        std::function<HRESULT()> call;
    } operations[] = {{"download", download}, {"upload", upload}, {"read", read}, {"write", write}};
    const struct
    {
        const char* name;
        Reset phase;
    } phases[] = {{"during the connect", Reset::AtConnect},
                  {"at the request", Reset::AtRequest},
                  {"mid-answer", Reset::MidAnswer},
                  {"between jobs", Reset::AfterAnswer}};
    for (const auto& phase : phases)
        for (const auto& operation : operations)
        {
            SCOPED_TRACE(std::string(operation.name) + ", reset " + phase.name);
            const int resets = m_server.Resets();
            if (phase.phase == Reset::AtConnect)
            {
                // The link is opened anew, so that the operation has to connect.
                m_l7->CloseAllDevices();
                ASSERT_EQ(m_l7->SetAccessPointByName(u"ETH"), S_OK);
            }
            m_server.ResetAt(phase.phase);
            if (phase.phase == Reset::AfterAnswer)
            {
                LONG mode = 0;
                EXPECT_EQ(
                    zeltest::Within(120s, "the job before the reset", [&] { return m_l7->GetOpMode(m_dest, &mode); }),
                    S_OK);
            }
            const HRESULT hr = zeltest::Within(120s, "an operation the station resets", operation.call);
            EXPECT_EQ(m_server.Resets(), resets + 1);
            if (phase.phase == Reset::AfterAnswer)
            {
                // A connection found reset before the request goes out is made again and the
                // request goes over the new one; a reset that comes only after the request went
                // out is the lost connection (a request is never sent twice).
                EXPECT_TRUE(hr == S_OK || hr == eCOMMZel_ERROR_LOST_CONNECTION) << std::hex << hr;
            }
            else if (phase.phase == Reset::AtConnect)
            {
                // The connection was never made: no connection, as a refused one.
                EXPECT_EQ(hr, eCOMMZel_ERROR_NO_CONNECTION);
            }
            else
            {
                EXPECT_EQ(hr, eCOMMZel_ERROR_LOST_CONNECTION);
            }
            EXPECT_EQ(zeltest::Within(120s, "the operation after the reset", operation.call), S_OK)
                << "the next job did not connect again";
        }
}

// A capture of the loopback traffic taken by the protocol analyser while the test runs.
// It lives as long as the object; Stop ends it and decodes the RFC 1006 units on the
// server's port, one line of the given fields per unit. Datagrams to a port of the capture's
// own mark where the capture stands: the capture runs once it holds one sent after its
// start, and holds all the link's traffic once it holds one sent after that traffic (the
// loopback line hands the packets over in the order they were sent).
class LiveCapture
{
public:
    explicit LiveCapture(WORD port) : m_port(port)
    {
        char folder[] = "/tmp/zel-capture-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return;
        m_folder = folder;
        if (!OpenMarks())
            return;
        const std::string file = m_folder + "/link.pcapng";
        const std::string log = m_folder + "/tshark.log";
        const std::string filter =
            "tcp port " + std::to_string(port) + " or udp dst port " + std::to_string(m_markPort);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            std::freopen(log.c_str(), "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            ::execlp("tshark", "tshark", "-i", "lo", "-f", filter.c_str(), "-w", file.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_running = m_pid > 0 && WaitForMark();
    }
    ~LiveCapture()
    {
        End();
        if (m_markSocket >= 0)
            ::close(m_markSocket);
        std::filesystem::remove_all(m_folder);
    }
    bool Running() const { return m_running; }

    std::vector<std::string> Stop(const std::string& fields)
    {
        // The last segments are in the capture once a mark sent after them is.
        const bool complete = WaitForMark();
        End();
        std::vector<std::string> lines;
        if (!complete)
            return lines;
        lines = Read("-d tcp.port==" + std::to_string(m_port) +
                     ",tpkt -o tcp.analyze_sequence_numbers:FALSE -Y cotp -T fields -E separator=, " + fields);
        return lines;
    }

private:
    // A datagram socket bound to a free loopback port: the marks go to it, so that they
    // are taken and no refusal comes back.
    bool OpenMarks()
    {
        m_markSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_markSocket < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t size = sizeof(address);
        if (::bind(m_markSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(m_markSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return false;
        m_markAddress = address;
        m_markPort = ntohs(address.sin_port);
        return true;
    }
    // Sends marks until the capture file holds one more than before (the analyser writes
    // its file out every little while), or the analyser ends, or a deadline far above any
    // machine's start of the analyser has passed.
    bool WaitForMark()
    {
        const size_t before =
            Read("-Y udp.dstport==" + std::to_string(m_markPort) + " -T fields -e frame.number").size();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (std::chrono::steady_clock::now() < end)
        {
            const char mark = 'M';
            ::sendto(m_markSocket, &mark, 1, 0, reinterpret_cast<const sockaddr*>(&m_markAddress),
                     sizeof(m_markAddress));
            char taken[16];
            while (::recv(m_markSocket, taken, sizeof(taken), MSG_DONTWAIT) > 0)
            {
            }
            if (Read("-Y udp.dstport==" + std::to_string(m_markPort) + " -T fields -e frame.number").size() > before)
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The analyser's lines for what the capture file holds so far.
    std::vector<std::string> Read(const std::string& options) const
    {
        std::vector<std::string> lines;
        const std::string file = m_folder + "/link.pcapng";
        if (!std::filesystem::exists(file))
            return lines;
        const std::string command = "tshark -r " + file + " " + options + " 2>/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return lines;
        char line[512];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            lines.push_back(text);
        }
        ::pclose(pipe);
        return lines;
    }
    void End()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGINT);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    WORD m_port;
    std::string m_folder;
    pid_t m_pid = -1;
    bool m_running = false;
    int m_markSocket = -1;
    sockaddr_in m_markAddress{};
    WORD m_markPort = 0;
};

// The protocol analyser, capturing the loopback traffic live, reads TPKT with COTP: the
// connection request and confirm with our TSAPs and references, the data units whose
// lengths the server counted, and at the end a disconnect request that carries the
// connection's own references (the station's first, then ours).
TEST_F(TcpLink, ALiveCaptureDecodesTheUnitsAndTheDisconnectCarriesTheReferences)
{
    LiveCapture capture(m_server.Port());
    ASSERT_TRUE(capture.Running())
        << "tshark (Debian package tshark) must be installed and able to capture on lo: make deps";
    Bytes block(300);
    std::iota(block.begin(), block.end(), static_cast<BYTE>(3));
    ASSERT_EQ(m_l7->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 2, block.data(), 300), S_OK);
    m_l7->CloseAllDevices();
    const std::vector<std::string> lines = capture.Stop(
        "-e tpkt.length -e cotp.type -e cotp.destref -e cotp.srcref -e cotp.src-tsap-bytes -e cotp.dst-tsap-bytes");
    const std::vector<size_t> in = m_server.DataLengthsIn();
    const std::vector<size_t> out = m_server.DataLengthsOut();
    ASSERT_EQ(lines.size(), 3 + in.size() + out.size());
    // Connection request (0x0e) from reference 1 with the calling and called TSAPs, and the
    // confirm (0x0d) to it from the station's reference 0x4242.
    EXPECT_EQ(lines[0], "22,0x0e,0x0000,0x0001,0100,0201");
    EXPECT_EQ(lines[1], "22,0x0d,0x0001,0x4242,0100,0201");
    // Data units (0x0f), request and answer in turn; the TPKT length is the data plus the
    // seven bytes of TPKT and data head.
    auto head = [](const std::string& line) { return line.substr(0, line.find(',', line.find(',') + 1)); };
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ(head(lines[2 + 2 * i]), std::to_string(in[i] + 7) + ",0x0f") << i;
        EXPECT_EQ(head(lines[3 + 2 * i]), std::to_string(out[i] + 7) + ",0x0f") << i;
    }
    // The disconnect request (0x08) to the station's reference from ours.
    EXPECT_EQ(lines.back().substr(0, lines.back().find(",,")), "11,0x08,0x4242,0x0001");
}

// An answer whose error class and code are 0x81 and 0x04 drops the connection: the job
// fails with the receive error and the next one connects afresh.
TEST_F(TcpLink, TheAnswer8104DropsTheConnection)
{
    LONG mode = 0;
    ASSERT_EQ(m_l7->GetOpMode(m_dest, &mode), S_OK);
    EXPECT_EQ(m_server.Accepted(), 1);
    m_server.AnswerNextWithError(0x81, 0x04);
    EXPECT_TRUE(FAILED(m_l7->GetOpMode(m_dest, &mode)));
    ASSERT_EQ(m_l7->GetOpMode(m_dest, &mode), S_OK);
    EXPECT_EQ(m_server.Accepted(), 2);
}

// A station that refuses the connection: the job fails with "no connection", not with a
// receive error, though the refusal comes while the PDU size is being agreed.
TEST_F(TcpLink, ARefusedConnectionKeepsItsCause)
{
    // A port that is bound but not listening refuses every connection.
    const int closed = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(closed, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t size = sizeof(address);
    ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::setenv("ZEL_TCPIP_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);
    LONG mode = 0;
    EXPECT_EQ(m_l7->GetOpMode(m_dest, &mode), eCOMMZel_ERROR_NO_CONNECTION);
    ::close(closed);
}

TEST(TcpLinkAlone, AnUnreachableStationAndTheLostConnectionCode)
{
    CIsoTcpServer server;
    ::setenv("ZEL_TCPIP_PORT", std::to_string(server.Port()).c_str(), 1);
    CComPtr<ICommZelL4> holder;
    auto* link = new CTcpip();
    holder = static_cast<ICommZelL4*>(link);
    sCOMMZel_AP_DATA record = CableRecord();
    record.m_eProtocol = eCOMMZel_PROTOCOL_H1;
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    std::memcpy(&dest.m_sTCPIPInfo.m_lIPAddress, &loopback.s_addr, 4);
    std::memcpy(dest.m_sTCPIPInfo.m_byRemTSAP, kRemoteTsap, 2);
    BYTE job[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, job);
    server.DropConnectionOnNextRequest();
    EXPECT_EQ(link->SCP_Send(dest, length, job), eCOMMZel_ERROR_LOST_CONNECTION);
    EXPECT_FALSE(link->HoldsLinkLock());
    ASSERT_EQ(link->SCP_Send(dest, length, job), S_OK);
    BYTE* answer = nullptr;
    int answerLength = 0;
    ASSERT_EQ(link->SCP_Receive(&answerLength, &answer, 240), S_OK);
    EXPECT_GE(answerLength, 12);
    CoTaskMemFree(answer);
    int pdu = 0;
    EXPECT_EQ(link->GetPDUSize(dest, &pdu), S_OK);
    EXPECT_EQ(pdu, 240);
    // Nobody listens on the port any more: unreachable, or invalid address for a probe.
    link->SCP_Close();
    ::setenv("ZEL_TCPIP_PORT", "1", 1);
    link->SCP_Open(&record);
    EXPECT_EQ(link->SCP_Send(dest, length, job), eCOMMZel_ERROR_NO_CONNECTION);
    dest.m_sTCPIPInfo.m_bUseLifeListTimeout = TRUE;
    EXPECT_EQ(link->SCP_Send(dest, length, job), eCOMMZel_ERROR_INVALID_IP_ADDRESS);
    ::unsetenv("ZEL_TCPIP_PORT");
}

// The controller goes away (its simulator ends) between two jobs: the next job finds the
// connection lost and cannot make it again, and says so as long as the controller stays away;
// once it is back, the next job connects again.
TEST(TcpLinkAlone, AControllerThatEndsIsLostUntilItIsBack)
{
    auto controller = std::make_unique<CIsoTcpServer>();
    ::setenv("ZEL_TCPIP_PORT", std::to_string(controller->Port()).c_str(), 1);
    CComPtr<ICommZelL4> holder;
    auto* link = new CTcpip();
    holder = static_cast<ICommZelL4*>(link);
    sCOMMZel_AP_DATA record = CableRecord();
    record.m_eProtocol = eCOMMZel_PROTOCOL_H1;
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    std::memcpy(&dest.m_sTCPIPInfo.m_lIPAddress, &loopback.s_addr, 4);
    std::memcpy(dest.m_sTCPIPInfo.m_byRemTSAP, kRemoteTsap, 2);
    BYTE job[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, job);
    auto exchange = [&]
    {
        HRESULT hr = link->SCP_Send(dest, length, job);
        BYTE* answer = nullptr;
        int answerLength = 0;
        if (hr == S_OK)
            hr = link->SCP_Receive(&answerLength, &answer, 240);
        CoTaskMemFree(answer);
        return hr;
    };
    ASSERT_EQ(exchange(), S_OK);
    controller.reset();
    EXPECT_EQ(exchange(), eCOMMZel_ERROR_LOST_CONNECTION);
    EXPECT_EQ(exchange(), eCOMMZel_ERROR_LOST_CONNECTION) << "the controller is still away";
    EXPECT_FALSE(link->HoldsLinkLock());
    controller = std::make_unique<CIsoTcpServer>();
    ::setenv("ZEL_TCPIP_PORT", std::to_string(controller->Port()).c_str(), 1);
    EXPECT_EQ(exchange(), S_OK) << "the controller is back";
    link->SCP_Close();
    ::unsetenv("ZEL_TCPIP_PORT");
}

// A station that confirms the connection to another reference: the connect fails with "no
// connection", and the station is told that the half-made connection is released (a
// disconnect request from our reference), so it holds nothing for us.
TEST(TcpLinkAlone, AFailedConnectReleasesTheConnectionItMade)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t size = sizeof(address);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::setenv("ZEL_TCPIP_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);

    // The station: takes the connection request, confirms it to a reference nobody asked for,
    // then records every unit that arrives until the link closes.
    WORD requestRef = 0;
    std::vector<isotcp::Unit> after;
    Bytes received;
    std::thread station(
        [&]
        {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                return;
            timeval limit{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
            Bytes in;
            BYTE chunk[512];
            bool confirmed = false;
            for (;;)
            {
                const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                if (n <= 0)
                    break;
                in.insert(in.end(), chunk, chunk + n);
                for (;;)
                {
                    const isotcp::Unit unit = isotcp::Parse(in.data(), in.size());
                    if (unit.status != isotcp::Status::Complete)
                        break;
                    if (!confirmed)
                    {
                        requestRef = unit.sourceRef;
                        const Bytes wrong = isotcp::ConnectConfirm(static_cast<WORD>(unit.sourceRef + 7), 0x5151,
                                                                   kLocalTsap, kRemoteTsap);
                        (void)!::send(fd, wrong.data(), wrong.size(), MSG_NOSIGNAL);
                        confirmed = true;
                    }
                    else
                        after.push_back(unit);
                    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(unit.length));
                }
            }
            ::close(fd);
        });

    CComPtr<ICommZelL4> holder;
    auto* link = new CTcpip();
    holder = static_cast<ICommZelL4*>(link);
    sCOMMZel_AP_DATA record = CableRecord();
    record.m_eProtocol = eCOMMZel_PROTOCOL_H1;
    ASSERT_EQ(link->SCP_Open(&record), S_OK);
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    std::memcpy(&dest.m_sTCPIPInfo.m_lIPAddress, &address.sin_addr.s_addr, 4);
    std::memcpy(dest.m_sTCPIPInfo.m_byRemTSAP, kRemoteTsap, 2);
    BYTE job[24];
    int length = 0;
    CBaseComm::BuildKeepAliveRequest(&length, job);
    EXPECT_EQ(link->SCP_Send(dest, length, job), eCOMMZel_ERROR_NO_CONNECTION);
    int pdu = 0;
    EXPECT_EQ(link->GetPDUSize(dest, &pdu), eCOMMZel_ERROR_NOTOPEN); // nothing entered in the table
    station.join();
    ::close(listener);
    ::unsetenv("ZEL_TCPIP_PORT");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].code, isotcp::kDisconnectRequest);
    EXPECT_EQ(after[0].destinationRef, 0x5151);
    EXPECT_EQ(after[0].sourceRef, requestRef);
}

} // namespace
