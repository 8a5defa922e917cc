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
constexpr BYTE kFlag = 0x7E;
// kReady and kReject keep their low three bits clear for the number of the next expected frame:
// kReady with number 5 goes out as 0x8D, and masking with 0xF8 gives 0x88 back.
constexpr BYTE kReady = 0x88;
constexpr BYTE kReject = 0x98;
constexpr BYTE kConnect = 0xFC;
constexpr BYTE kAccept = 0xCE;
constexpr BYTE kDisconnect = 0xCA;
constexpr BYTE kDiscMode = 0xF8;
constexpr auto kResendAfter = std::chrono::milliseconds(800);

// The frame check sequence, bit by bit (reflected 0x8408, initial 0xFFFF).
WORD SimFcs(const std::vector<BYTE>& bytes)
{
    WORD fcs = 0xFFFF;
    for (BYTE b : bytes)
    {
        fcs ^= b;
        for (int i = 0; i < 8; ++i)
            fcs = (fcs & 1) ? static_cast<WORD>((fcs >> 1) ^ 0x8408) : static_cast<WORD>(fcs >> 1);
    }
    return fcs;
}

} // namespace

CAdapterSim::CAdapterSim(int idleSeconds) : m_idleSeconds(idleSeconds)
{
    m_master = zeltest::OpenRawPtyMaster(m_slavePath);
    if (m_master < 0)
        return;
    // The thread starts last, when the descriptor is open and the members have their initial
    // values. If the open failed there is no thread, and the destructor checks for both cases.
    m_thread = std::thread([this] { Run(); });
}

CAdapterSim::~CAdapterSim()
{
    // The thread must have ended before the descriptor is closed, since it polls and writes it
    // without a lock. The join can take as long as the read timeout the thread is waiting in.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
}

void CAdapterSim::SetResponder(Responder responder)
{
    // The responder is later called on the peer's thread with m_lock held. It must not call Send,
    // Received, Wire or another method that takes this lock, because std::mutex is not recursive;
    // it returns its answers instead.
    std::lock_guard<std::mutex> guard(m_lock);
    m_responder = std::move(responder);
}

void CAdapterSim::CollideNextStx(int count, const std::vector<BYTE>& message, bool spoil)
{
    // Run reads the count without the lock but takes the lock before it copies the message, so a
    // count seen there comes with the message and spoil flag set here.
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

// Waits up to timeoutMs for one octet and logs it in m_wire; a timeout and a failed read both give
// false. It takes m_lock itself, so callers must not hold it.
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
    // A write may take just part of the bytes, so the loop goes on from where it stopped. On an
    // error the rest is dropped, and the caller notices through a missing answer.
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Thread body for the character link. Each pass sends one queued message or else waits 10 ms for
// an octet, so stop requests, line cuts and new messages are noticed quickly while the line is
// quiet.
void CAdapterSim::Run()
{
    auto lastActivity = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        if (m_cut)
        {
            // A dead line: whatever the driver writes is lost.
            BYTE lost = 0;
            ReadByte(&lost, 10);
            // Time spent with the line cut does not count as idle, so the peer is still running
            // when the line is restored.
            lastActivity = std::chrono::steady_clock::now();
            continue;
        }
        std::vector<BYTE> next;
        {
            // The lock covers just the queue access. SendFrame below calls ReadByte, which takes
            // the same lock and would deadlock if it were still held.
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_outgoing.empty())
            {
                next = m_outgoing.front();
                m_outgoing.pop_front();
            }
        }
        if (!next.empty())
        {
            // A message gets up to four transmissions; after the fourth failure it is discarded
            // and the next one in the queue has its turn.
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
            // The exchange runs only when the octet is an STX, so other octets leave the requested
            // fault pending. Neither octet written in reply is a DLE, STX or NAK.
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
                    // The spoil request is passed on through m_corrupt, which SendAfterStx takes
                    // when it builds the block check. Unlike a queued message, the collision
                    // message is sent once, whatever the result.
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
            else if (octet == kFlag)
            {
                m_windowed = true;
                RunWindowed();
                // There is no way back to the character link: once the windowed loop ends, so does
                // the thread.
                return;
            }
        }
        if (std::chrono::steady_clock::now() - lastActivity > std::chrono::seconds(m_idleSeconds))
            return;
    }
}

// Takes one frame after its STX: grants it with a DLE, undoes the DLE doubling up to DLE ETX, and
// compares the block check. A silence of one second between octets abandons the frame without an
// answer.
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
        // The check covers the octets as they came over the line, including doubled DLEs and the
        // closing DLE ETX, so it is updated before any of them is interpreted.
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
    if (m_cutNext.exchange(false))
    {
        m_cut = true;
        return;
    }
    // A requested refusal is used up only by a frame whose check is right; a spoilt frame gets its
    // NAK anyway and leaves the request pending.
    if (octet != check || m_refuse.exchange(false))
    {
        Write({kNak});
        return;
    }
    // The message is kept before it is acknowledged: a test that sees the driver's delivery
    // finds it among the received ones, however late this thread runs after the DLE.
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(message);
    }
    Write({kDle});
    std::vector<std::vector<BYTE>> answers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_responder)
            answers = m_responder(message);
        // The answers are queued, not sent here: Run sends them on later passes, each with its own
        // STX handshake.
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
    // Each DLE in the message is doubled so that it cannot be taken for the start of DLE ETX.
    // Message 41 10 becomes 41 10 10 10 03, and the XOR of these octets gives the block check 52.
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
    // The flag is cleared as it is used, so one transmission is spoilt and a repeat by Run goes
    // out with the right check.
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
    // A NAK, a timeout and an unexpected octet all count as failure for the caller, but only the
    // NAK is counted.
    if (octet == kNak)
        ++m_naks;
    return false;
}

// ---------------------------------------------------------------------------------------
// Windowed link

void CAdapterSim::WriteWindowFrame(BYTE control, const std::vector<BYTE>& data, bool spoil)
{
    std::vector<BYTE> body{control};
    // A clear top bit marks an information frame, which carries a length octet and its complement
    // before the data: three octets give 03 FC. With a single length octet, data must not exceed
    // 255 octets.
    if ((control & 0x80) == 0)
    {
        body.push_back(static_cast<BYTE>(data.size()));
        body.push_back(static_cast<BYTE>(~data.size()));
        body.insert(body.end(), data.begin(), data.end());
    }
    WORD fcs = static_cast<WORD>(~SimFcs(body));
    if (spoil)
        fcs ^= 0x0101;
    std::vector<BYTE> frame{kFlag};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(static_cast<BYTE>(fcs & 0xFF));
    frame.push_back(static_cast<BYTE>(fcs >> 8));
    frame.push_back(kFlag);
    Write(frame);
}

// One frame of the driver (the opening flag may already have been read); false when
// nothing complete and sound arrived.
bool CAdapterSim::ReadWindowFrame(BYTE* control, std::vector<BYTE>* data)
{
    BYTE octet = 0;
    // Skips the closing flag of one frame and the opening flag of the next alike. The short wait
    // also paces RunWindowed, which returns to its queue and resend timer when nothing arrives.
    do
    {
        if (!ReadByte(&octet, 10))
            return false;
    } while (octet == kFlag);
    std::vector<BYTE> body{octet};
    *control = octet;
    data->clear();
    if ((octet & 0x80) == 0)
    {
        BYTE length = 0;
        BYTE complement = 0;
        if (!ReadByte(&length, 1000) || !ReadByte(&complement, 1000) || complement != static_cast<BYTE>(~length))
            return false;
        body.push_back(length);
        body.push_back(complement);
        // Data is read by count, so an octet equal to kFlag inside it does not end the frame and
        // needs no escaping.
        for (int i = 0; i < length; ++i)
        {
            if (!ReadByte(&octet, 1000))
                return false;
            data->push_back(octet);
            body.push_back(octet);
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        if (!ReadByte(&octet, 1000))
            return false;
        body.push_back(octet);
    }
    if (!ReadByte(&octet, 1000) || octet != kFlag)
        return false;
    // Running the check over a frame together with its inverted check sequence, low octet first,
    // leaves the constant 0xF0B8 when nothing was damaged.
    return SimFcs(body) == 0xF0B8;
}

void CAdapterSim::WindowAck(BYTE nr)
{
    // At most one frame is outstanding, so just the number after it acknowledges it; other numbers
    // are ignored. Numbers wrap at 8: with m_vs at 7, an nr of 0 confirms the frame and m_vs
    // becomes 0.
    if (m_unacked && nr == ((m_vs + 1) & 7))
    {
        m_unacked = false;
        m_vs = static_cast<BYTE>((m_vs + 1) & 7);
    }
}

void CAdapterSim::RunWindowed()
{
    auto lastActivity = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_connected && !m_unacked)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_outgoing.empty())
            {
                m_unackedMessage = m_outgoing.front();
                m_outgoing.pop_front();
                m_unacked = true;
                m_sentAt = now;
                // The control octet holds the frame's own number in bits 4 to 6 and the next
                // expected one in bits 0 to 2: m_vs 2 and m_vr 3 give 0x23. A spoilt first
                // transmission is repaired by the resend below, which uses the kept message and
                // the same number.
                WriteWindowFrame(static_cast<BYTE>((m_vs << 4) | m_vr), m_unackedMessage, m_corrupt.exchange(false));
                continue;
            }
        }
        if (m_connected && m_unacked && now - m_sentAt > kResendAfter)
        {
            ++m_retransmissions;
            m_sentAt = now;
            WriteWindowFrame(static_cast<BYTE>((m_vs << 4) | m_vr), m_unackedMessage);
            continue;
        }
        BYTE control = 0;
        std::vector<BYTE> data;
        if (!ReadWindowFrame(&control, &data))
        {
            if (now - lastActivity > std::chrono::seconds(m_idleSeconds))
                return;
            continue;
        }
        lastActivity = std::chrono::steady_clock::now();
        if ((control & 0x80) == 0)
        {
            if (!m_connected)
            {
                WriteWindowFrame(kDiscMode, {});
                continue;
            }
            // The piggybacked acknowledgement is taken before the frame can be dropped or found
            // out of order, so it counts in either case.
            WindowAck(control & 7);
            const BYTE ns = (control >> 4) & 7;
            if (m_dropNext.exchange(false))
                continue;
            if (ns != m_vr)
            {
                // Adding 7 modulo 8 steps one number back: with m_vr at 0, a frame numbered 7 is
                // the one already taken. Its acknowledgement may have been lost, so it is
                // confirmed but not recorded a second time.
                if (ns == ((m_vr + 7) & 7))
                {
                    ++m_duplicates; // a repeat of the last frame: acknowledged again
                    m_readySentAt = std::chrono::steady_clock::now();
                    WriteWindowFrame(static_cast<BYTE>(kReady | m_vr), {});
                }
                else if (!m_rejectSent)
                {
                    m_rejectSent = true; // one reject per gap
                    ++m_rejects;
                    WriteWindowFrame(static_cast<BYTE>(kReject | m_vr), {});
                }
                continue;
            }
            m_rejectSent = false;
            // Advanced before any reply, because the number sent back names the next frame
            // expected, not the one just taken.
            m_vr = static_cast<BYTE>((m_vr + 1) & 7);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_received.push_back(data);
                if (m_responder)
                {
                    for (auto& answer : m_responder(data))
                        m_outgoing.push_back(answer);
                }
                // With nothing outstanding, the next pass sends the queued answer at once, and its
                // control octet carries the new m_vr. While a frame is still outstanding the
                // answer must wait, so a separate ready frame is sent.
                if (!m_unacked && !m_outgoing.empty())
                    continue; // the answer acknowledges
            }
            m_readySentAt = std::chrono::steady_clock::now();
            WriteWindowFrame(static_cast<BYTE>(kReady | m_vr), {});
            continue;
        }
        // Inside this switch, continue goes to the next pass of the while loop; only ready and
        // reject frames reach the code after it, along with unknown controls, which are ignored.
        switch (control)
        {
        case kConnect:
            m_connected = true;
            // Both sides count from 0 after a connect. A frame still outstanding is given up,
            // while messages waiting in m_outgoing stay queued.
            m_vs = m_vr = 0;
            m_unacked = false;
            m_rejectSent = false;
            WriteWindowFrame(kAccept, {});
            continue;
        case kDisconnect:
            m_connected = false;
            WriteWindowFrame(kAccept, {});
            continue;
        case kDiscMode:
            m_connected = false;
            continue;
        default:
            break;
        }
        const BYTE code = control & 0xF8;
        if (code == kReject)
        {
            // A reject also acknowledges what came before the number it names. The outstanding
            // frame is repeated only if that number did not confirm it.
            WindowAck(control & 7);
            if (m_unacked)
            {
                ++m_retransmissions;
                m_sentAt = std::chrono::steady_clock::now();
                WriteWindowFrame(static_cast<BYTE>((m_vs << 4) | m_vr), m_unackedMessage);
            }
            continue;
        }
        if (code == kReady || code == 0xA8)
        {
            // Worked out before WindowAck, which clears m_unacked and advances m_vs and would make
            // the comparison fail.
            const bool ackedNew = m_unacked && (control & 7) == ((m_vs + 1) & 7);
            WindowAck(control & 7);
            // A ready that acknowledges nothing new is a poll, unless it answers our own
            // ready a moment ago.
            if (!ackedNew && !m_ignorePolls &&
                std::chrono::steady_clock::now() - m_readySentAt > std::chrono::milliseconds(200))
            {
                ++m_pollsAnswered;
                m_readySentAt = std::chrono::steady_clock::now();
                WriteWindowFrame(static_cast<BYTE>(kReady | m_vr), {});
            }
        }
    }
}
