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

// Serves RFC 1006 on a loopback socket from one thread and answers data units through the
// simulated controller. The constructor opens the listening socket and starts Run, which polls it
// and the clients and hands a readable client to Serve for one unit. Serve returns false when the
// connection must end, and Run then closes it. Armed faults are atomics used up by an exchange;
// the recorded lists are shared under m_lock. If the socket cannot be set up, the port stays 0 and
// no thread runs.
CIsoTcpServer::CIsoTcpServer(int idleSeconds) : m_idleSeconds(idleSeconds)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for
    // Port().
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
    // The thread must have ended before the listening socket closes, because Run polls it.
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
        // fds is a snapshot from before the accept: a client accepted above waits for the next
        // round, and erasing from clients does not disturb this loop.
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

bool CIsoTcpServer::TakeReset(Reset phase)
{
    // A failed exchange writes the current phase into its first argument, hence the local copy. A
    // match puts None back, so an armed reset fires once.
    int armed = static_cast<int>(phase);
    return m_reset.compare_exchange_strong(armed, static_cast<int>(Reset::None));
}

void CIsoTcpServer::Abort(int client)
{
    // With linger on and a time of 0, close sends a reset and discards unsent data. The close
    // itself is done by Run after Serve returns false.
    const linger now{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
    ++m_resets;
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
        // Asks for the 4 header bytes first, then for the rest of the length held in bytes 2 and
        // 3: with 0x00 0x16 there, 22 - 4 = 18 more. Not reading past the unit leaves the next one
        // in the socket for Run's poll.
        const size_t want = have < 4 ? 4 - have : ((static_cast<size_t>(buffer[2]) << 8) | buffer[3]) - have;
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        const ssize_t n = ::recv(client, buffer + have, want, 0);
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    std::vector<BYTE> answer;
    if (unit.code == isotcp::kConnectRequest)
    {
        if (TakeReset(Reset::AtConnect))
        {
            Abort(client);
            return false;
        }
        char text[32];
        std::snprintf(text, sizeof(text), "%02X%02X/%02X%02X", unit.callingTsap[0], unit.callingTsap[1],
                      unit.calledTsap[0], unit.calledTsap[1]);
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
        if (TakeReset(Reset::AtRequest))
        {
            Abort(client);
            return false;
        }
        std::vector<BYTE> reply;
        {
            std::lock_guard<std::mutex> hold(m_plcLock);
            reply = m_plc->Handle(unit.data, static_cast<int>(unit.dataLength));
        }
        // Class 0x85 and code 0x04 are held as 0x8504 and split again into bytes 10 and 11; 0
        // means that no error is armed.
        const int error = m_nextError.exchange(0);
        if (error != 0 && reply.size() >= 12)
        {
            reply[10] = static_cast<BYTE>(error >> 8);
            reply[11] = static_cast<BYTE>(error & 0xFF);
        }
        answer = isotcp::Data(reply.data(), reply.size());
        std::lock_guard<std::mutex> hold(m_lock);
        m_out.push_back(reply.size());
    }
    else
        return false; // disconnect
    // Only data answers use up these two phases, so a connect confirmation is not cut short. At
    // MidAnswer a 30-byte answer stops after 15 bytes.
    const bool half = unit.code == isotcp::kData && TakeReset(Reset::MidAnswer);
    const bool after = !half && unit.code == isotcp::kData && TakeReset(Reset::AfterAnswer);
    const size_t length = half ? answer.size() / 2 : answer.size();
    size_t done = 0;
    while (done < length)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here; a SIGPIPE would by
        // default end the test process.
        const ssize_t n = ::send(client, answer.data() + done, length - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    if (half || after)
    {
        Abort(client);
        return false;
    }
    return true;
}
