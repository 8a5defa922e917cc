// The loopback RFC 1006 server of the tests.
#include "IsoTcpServer/CIsoTcpServer.h"

#include "IsoOnTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

CIsoTcpServer::CIsoTcpServer(int idleSeconds) : m_idleSeconds(idleSeconds)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 4) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

CIsoTcpServer::~CIsoTcpServer()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

std::vector<std::string> CIsoTcpServer::Connections()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_connections;
}

std::vector<size_t> CIsoTcpServer::DataLengthsIn()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_in;
}

std::vector<size_t> CIsoTcpServer::DataLengthsOut()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_out;
}

void CIsoTcpServer::Run()
{
    auto last = std::chrono::steady_clock::now();
    std::vector<int> clients;
    while (!m_bStop && std::chrono::steady_clock::now() - last < std::chrono::seconds(m_idleSeconds))
    {
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (int c : clients)
            fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        last = std::chrono::steady_clock::now();
        if ((fds[0].revents & POLLIN) != 0)
        {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
            {
                clients.push_back(client);
                ++m_accepted;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
        {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            if (!Serve(fds[i].fd))
            {
                ::close(fds[i].fd);
                std::erase(clients, fds[i].fd);
            }
        }
    }
    for (int c : clients)
        ::close(c);
}

// Reads one unit from the client and answers it; false when the connection ends.
bool CIsoTcpServer::Serve(int client)
{
    BYTE buffer[isotcp::kMaxTpkt];
    size_t have = 0;
    isotcp::Unit unit;
    for (;;)
    {
        unit = isotcp::Parse(buffer, have);
        if (unit.status == isotcp::Status::Bad)
            return false;
        if (unit.status == isotcp::Status::Complete)
            break;
        const size_t want = have < 4 ? 4 - have : ((static_cast<size_t>(buffer[2]) << 8) | buffer[3]) - have;
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        const ssize_t n = ::recv(client, buffer + have, want, 0);
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_wire.push_back({true, std::vector<BYTE>(buffer, buffer + have)});
    }
    std::vector<BYTE> answer;
    if (unit.code == isotcp::kConnectRequest)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%02X%02X/%02X%02X", unit.callingTsap[0], unit.callingTsap[1], unit.calledTsap[0],
                      unit.calledTsap[1]);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_connections.push_back(text);
        }
        answer = isotcp::ConnectConfirm(unit.sourceRef, 0x4242, unit.callingTsap, unit.calledTsap);
    }
    else if (unit.code == isotcp::kData)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_in.push_back(unit.dataLength);
        }
        if (m_bDrop.exchange(false))
            return false;
        std::vector<BYTE> reply;
        {
            std::lock_guard<std::mutex> hold(m_plcLock);
            reply = m_plc->Handle(unit.data, static_cast<int>(unit.dataLength));
        }
        answer = isotcp::Data(reply.data(), reply.size());
        std::lock_guard<std::mutex> hold(m_lock);
        m_out.push_back(reply.size());
    }
    else
        return false; // disconnect
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_wire.push_back({false, answer});
    }
    size_t done = 0;
    while (done < answer.size())
    {
        const ssize_t n = ::send(client, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace
{
void Put16(std::vector<BYTE>& out, unsigned value)
{
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value));
}

void Put32(std::vector<BYTE>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// pcap's own header fields are in the writer's byte order; this writes little-endian.
void PutLe32(std::FILE* file, uint32_t value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}
} // namespace

bool CIsoTcpServer::WriteCapture(const std::string& path)
{
    std::vector<WireUnit> wire;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        wire = m_wire;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    constexpr uint32_t kLinkTypeRawIp = 101;
    PutLe32(file, 0xA1B2C3D4);
    PutLe32(file, 0x00040002); // version 2.4
    PutLe32(file, 0);
    PutLe32(file, 0);
    PutLe32(file, 65535);
    PutLe32(file, kLinkTypeRawIp);
    constexpr unsigned kClientPort = 40000;
    constexpr unsigned kServerPort = 102;
    uint32_t clientSeq = 1000;
    uint32_t serverSeq = 5000;
    uint32_t second = 1;
    for (const WireUnit& unit : wire)
    {
        std::vector<BYTE> packet;
        const unsigned total = 20 + 20 + static_cast<unsigned>(unit.bytes.size());
        // IPv4: version 4, header of 5 words, TCP, loopback both ways (no checksum).
        packet.push_back(0x45);
        packet.push_back(0);
        Put16(packet, total);
        Put16(packet, 0);
        Put16(packet, 0x4000);
        packet.push_back(64);
        packet.push_back(6);
        Put16(packet, 0);
        Put32(packet, 0x7F000001);
        Put32(packet, 0x7F000001);
        // TCP: PSH and ACK, header of 5 words.
        Put16(packet, unit.fromClient ? kClientPort : kServerPort);
        Put16(packet, unit.fromClient ? kServerPort : kClientPort);
        Put32(packet, unit.fromClient ? clientSeq : serverSeq);
        Put32(packet, unit.fromClient ? serverSeq : clientSeq);
        packet.push_back(0x50);
        packet.push_back(0x18);
        Put16(packet, 65535);
        Put16(packet, 0);
        Put16(packet, 0);
        packet.insert(packet.end(), unit.bytes.begin(), unit.bytes.end());
        (unit.fromClient ? clientSeq : serverSeq) += static_cast<uint32_t>(unit.bytes.size());
        PutLe32(file, second++);
        PutLe32(file, 0);
        PutLe32(file, static_cast<uint32_t>(packet.size()));
        PutLe32(file, static_cast<uint32_t>(packet.size()));
        std::fwrite(packet.data(), 1, packet.size(), file);
    }
    return std::fclose(file) == 0;
}
