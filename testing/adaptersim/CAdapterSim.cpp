// A serial bus adapter behind a pseudo-terminal, speaking the character link.
#include <AdapterSim/CAdapterSim.h>
#include <testing/Pty.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace
{

constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
constexpr BYTE kDle = 0x10;
constexpr BYTE kNak = 0x15;

} // namespace

CAdapterSim::CAdapterSim(int idleSeconds) : m_idleSeconds(idleSeconds)
{
    m_master = zeltest::OpenRawPtyMaster(m_slavePath);
    if (m_master < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

CAdapterSim::~CAdapterSim()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
}

void CAdapterSim::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_responder = std::move(responder);
}

void CAdapterSim::CollideNextStx(int count, const std::vector<BYTE>& message, bool spoil)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_collisionMessage = message;
    m_spoilCollisions = spoil;
    m_collisions = count;
}

void CAdapterSim::Send(const std::vector<BYTE>& message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_outgoing.push_back(message);
}

std::vector<std::vector<BYTE>> CAdapterSim::Received()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

std::vector<BYTE> CAdapterSim::Wire()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wire;
}

bool CAdapterSim::ReadByte(BYTE* octet, int timeoutMs)
{
    pollfd pfd{m_master, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0 || !(pfd.revents & POLLIN))
        return false;
    if (::read(m_master, octet, 1) != 1)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_wire.push_back(*octet);
    return true;
}

void CAdapterSim::Write(const std::vector<BYTE>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void CAdapterSim::Run()
{
    auto lastActivity = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        std::vector<BYTE> next;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_outgoing.empty())
            {
                next = m_outgoing.front();
                m_outgoing.pop_front();
            }
        }
        if (!next.empty())
        {
            for (int attempt = 0; attempt < 4 && !SendFrame(next); ++attempt)
            {
            }
            lastActivity = std::chrono::steady_clock::now();
            continue;
        }
        BYTE octet = 0;
        if (ReadByte(&octet, 10))
        {
            lastActivity = std::chrono::steady_clock::now();
            if (octet == kStx && m_garble.exchange(false))
            {
                Write({0x55, 0xAA});
            }
            else if (octet == kStx && m_collisions > 0)
            {
                --m_collisions;
                std::vector<BYTE> message;
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    message = m_collisionMessage;
                    if (m_spoilCollisions)
                        m_corrupt = true;
                }
                Write({kStx});
                SendAfterStx(message);
            }
            else if (octet == kStx)
            {
                ReceiveFrame();
            }
        }
        if (std::chrono::steady_clock::now() - lastActivity > std::chrono::seconds(m_idleSeconds))
            return;
    }
}

void CAdapterSim::ReceiveFrame()
{
    Write({kDle});
    std::vector<BYTE> message;
    BYTE check = 0;
    bool dle = false;
    BYTE octet = 0;
    for (;;)
    {
        if (!ReadByte(&octet, 1000))
            return; // the driver gave up
        check ^= octet;
        if (dle)
        {
            dle = false;
            if (octet == kEtx)
                break;
            message.push_back(octet); // a doubled DLE (or a stray one) stands for itself
            continue;
        }
        if (octet == kDle)
        {
            dle = true;
            continue;
        }
        message.push_back(octet);
    }
    if (!ReadByte(&octet, 1000))
        return;
    if (octet != check || m_refuse.exchange(false))
    {
        Write({kNak});
        return;
    }
    Write({kDle});
    std::vector<std::vector<BYTE>> answers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(message);
        if (m_responder)
            answers = m_responder(message);
        for (auto& answer : answers)
            m_outgoing.push_back(answer);
    }
}

bool CAdapterSim::SendFrame(const std::vector<BYTE>& message)
{
    Write({kStx});
    return SendAfterStx(message);
}

bool CAdapterSim::SendAfterStx(const std::vector<BYTE>& message)
{
    BYTE octet = 0;
    // The driver gives way on a collision: wait for its DLE, ignoring its own STX.
    do
    {
        if (!ReadByte(&octet, 3000))
            return false;
    } while (octet != kDle);
    std::vector<BYTE> frame;
    for (BYTE b : message)
    {
        frame.push_back(b);
        if (b == kDle)
            frame.push_back(kDle);
    }
    frame.push_back(kDle);
    frame.push_back(kEtx);
    BYTE check = 0;
    for (BYTE b : frame)
        check ^= b;
    if (m_corrupt.exchange(false))
        check ^= 0x5A;
    frame.push_back(check);
    Write(frame);
    if (!ReadByte(&octet, 3000))
        return false;
    if (octet == kDle)
    {
        ++m_delivered;
        return true;
    }
    if (octet == kNak)
        ++m_naks;
    return false;
}
