// The intelligent-cable peer of the tests.
#include "BrightPeer/CBrightPeer.h"

#include "BrightMessages.h"
#include "TarvicFrame.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Without a terminal no thread is started, and the destructor then has nothing to join.
CBrightPeer::CBrightPeer(DWORD rate, int idleSeconds) : m_rate(rate), m_idleSeconds(idleSeconds)
{
    if (OpenLine())
        m_thread = std::thread([this] { Run(); });
}

// Used by the constructor and by ComeBack. On failure the master may be left open; CloseLine deals
// with it later.
bool CBrightPeer::OpenLine()
{
    // Neither end goes to the programs a test starts: a copy held there would keep the line
    // up when the cable hangs up.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return false;
    m_slavePath = ::ptsname(m_master);
    // The peer keeps its own slave descriptor. With no slave open at all, the master would report
    // a hang-up between two opens of the cable's user.
    m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The termios2 form carries the rate as a plain number, which lets LineRate compare it with
    // m_rate directly.
    struct termios2 tio
    {
    };
    ::ioctl(m_slave, TCGETS2, &tio);
    // With these flags at zero the terminal neither echoes nor translates nor collects lines, so
    // binary frames pass unchanged.
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    ::ioctl(m_slave, TCSETS2, &tio);
    return true;
}

// Closing the terminal's master side hangs the slave side up for every opener.
void CBrightPeer::CloseLine()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // Run may already have closed the line at a hang-up; with -1 in both, the later call from the
    // destructor or ComeBack closes nothing twice.
    m_master = m_slave = -1;
}

CBrightPeer::~CBrightPeer()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseLine();
}

// The order matters: the old thread ends before its descriptors are closed, and both flags are
// cleared before the new thread starts, or its loop would end at once. Frame counts, byte counts
// and the next connection id carry on. If no new terminal opens, m_bStop stays set and no thread
// runs.
bool CBrightPeer::ComeBack()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseLine();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_connections.clear();
    }
    if (!OpenLine())
        return false;
    m_bHungUp = false;
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

int CBrightPeer::FramesAt(DWORD rate)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Indexing the map adds a zero entry for a rate not seen yet, so this needs the lock as a
    // write does.
    return m_framesAt[rate];
}

int CBrightPeer::Connections()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_connections.size());
}

// The rate the master set on its end of the line (a pseudo-terminal shares one setting).
DWORD CBrightPeer::LineRate()
{
    struct termios2 tio
    {
    };
    return ::ioctl(m_master, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
}

// Collects bytes until they parse as a complete frame, then answers it. The idle time counts from
// the last bytes read, so polling alone does not keep the thread alive.
void CBrightPeer::Run()
{
    std::vector<BYTE> buffer;
    auto last = std::chrono::steady_clock::now();
    while (!m_bStop && m_master >= 0 && std::chrono::steady_clock::now() - last < std::chrono::seconds(m_idleSeconds))
    {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0)
        {
            // 20 ms without input ends a frame: an unfinished rest is dropped so that the next
            // frame starts at the front of the buffer.
            buffer.clear();
            continue;
        }
        BYTE chunk[1024];
        const ssize_t n = ::read(m_master, chunk, sizeof(chunk));
        if (n <= 0)
            continue;
        last = std::chrono::steady_clock::now();
        m_bytesIn += n;
        buffer.insert(buffer.end(), chunk, chunk + n);
        const tarvic::Frame frame = tarvic::Parse(buffer.data(), buffer.size(), true);
        if (frame.kind == tarvic::Kind::Incomplete)
            continue;
        // Tested ahead of the answer, so the frame that triggers the hang-up is neither answered
        // nor counted in m_framesAt. The exchange makes it happen once per request.
        if (m_bHangUp.exchange(false))
        {
            // On the peer's own thread: the line goes and the thread ends. Hung up is said
            // first: the cable may see the line gone before the close returns here.
            m_bHungUp = true;
            CloseLine();
            break;
        }
        std::vector<BYTE> answer;
        if (frame.kind == tarvic::Kind::Sd2)
        {
            const DWORD rate = LineRate();
            std::lock_guard<std::mutex> hold(m_lock);
            // Counted before the rate and the silence are looked at, so unanswered frames show up
            // in FramesAt too.
            ++m_framesAt[rate];
            // Characters at another rate are noise to the cable: no answer.
            if (rate == m_rate && !m_bSilent)
                answer = Answer(frame.pdu, frame.pduLength, frame.da, frame.sa);
        }
        buffer.clear();
        if (!answer.empty() && ::write(m_master, answer.data(), answer.size()) > 0)
            m_bytesOut += static_cast<long>(answer.size());
    }
}

// Run calls this with m_lock held, which covers the connections, the stations and the controller.
// A message starts with the connection id, high byte first, then its type. An empty result means
// that nothing is sent.
std::vector<BYTE> CBrightPeer::Answer(const BYTE* message, size_t length, BYTE da, BYTE sa)
{
    if (length < 3)
        return {};
    // Alternates from answer to answer: 0x08 first, then 0x28, then 0x08 again.
    m_fc = m_fc == 0x08 ? 0x28 : 0x08;
    // The request's source and destination change places, so the answer goes back to the sender.
    auto frame = [&](const std::vector<BYTE>& reply) { return bright::BuildCableFrame(sa, da, m_fc, reply); };
    const BYTE c1 = message[0], c2 = message[1];
    switch (message[2])
    {
    case bright::kConnect:
    {
        // The ninth connection is refused with code 3 and id 0, as no id has been given out.
        if (m_connections.size() >= 8)
            return frame({0x00, 0x00, bright::kDisconnect, 0x00, 0x03, 0x00});
        // Ids count up and are not reused after a disconnect. Id 300 goes out as 0x01, 0x2C.
        const int id = m_nextConnection++;
        m_connections[id] = static_cast<BYTE>(da & 0x7F);
        std::vector<BYTE> reply(18, 0);
        reply[0] = static_cast<BYTE>(id >> 8), reply[1] = static_cast<BYTE>(id & 0xFF), reply[2] = bright::kConnect;
        reply[3] = 240;
        return frame(reply);
    }
    case bright::kDisconnect:
        m_connections.erase((c1 << 8) | c2);
        return frame({c1, c2, bright::kDisconnect, 0x00, 0x00, 0x00});
    case bright::kKeepAlive:
        return frame({c1, c2, bright::kDisconnect, 0x00, 0x00, 0x00});
    case bright::kData:
    {
        // Six header bytes, the last of them the PDU length: a message of 30 bytes must have 24
        // there. Otherwise it gets no answer.
        if (length < 6 || length - 6 != message[5])
            return {};
        const BYTE* pdu = message + 6;
        const size_t n = message[5];
        // This id means the cable itself and is tested before the connection table, so such
        // commands work without a connection.
        if (c1 == 0x31 && c2 == 0x31)
        {
            // A command to the cable: the answer is a user-data PDU with error code 0.
            std::vector<BYTE> reply = {0x32,
                                       0x07,
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x0C,
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x01,
                                       0x12,
                                       0x08,
                                       0x12,
                                       0x88,
                                       n > 16 ? pdu[16] : BYTE(0),
                                       0,
                                       0,
                                       0,
                                       0x00,
                                       0x00};
            if (n > 16 && pdu[16] == 0x16)
            {
                reply.push_back(0x0A), reply.push_back(0), reply.push_back(0), reply.push_back(0), reply.push_back(0);
                reply.push_back(2); // 19.2 kbit/s on the network
                // One entry for each address from 0 to 126. With stations 2 and 5, entry 0 is
                // 0x30, entries 2 and 5 are 0x00 and the rest 0xFF.
                for (int address = 0; address <= 126; ++address)
                {
                    const bool station = std::find(m_stations.begin(), m_stations.end(), address) != m_stations.end();
                    reply.push_back(station ? 0x00 : address == 0 ? 0x30 : 0xFF);
                }
            }
            if (n > 22 && pdu[22] == 0xFF)
                ++m_netParams;
            return frame(bright::WrapCableMessage(0x31, 0x31, reply.data(), reply.size()));
        }
        if (m_connections.count((c1 << 8) | c2) == 0)
            return frame({c1, c2, bright::kDisconnect, 0x00, 0x03, 0x00});
        // Tested after the connection check: a request on an unknown id does not use up the
        // one-shot loss.
        if (m_bLose.exchange(false))
        {
            m_connections.clear();
            return frame({c1, c2, bright::kDisconnect, 0x00, 0x0D, 0x00});
        }
        const std::vector<BYTE> reply = m_plc->Handle(pdu, static_cast<int>(n));
        return frame(bright::WrapCableMessage(c1, c2, reply.data(), reply.size()));
    }
    default:
        return {};
    }
}
