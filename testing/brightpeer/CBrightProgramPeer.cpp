/*
 * Plays the far end of a programming exchange: a thread reads the pseudo-terminal, cuts the bytes
 * into messages and stores them with the line rate found at that moment. The constructor opens the
 * terminal and starts the thread last; the destructor stops the thread before it closes the
 * descriptors. The stored messages are shared with the test under a lock, and Messages() hands out
 * a copy. The chosen answer decides whether a message gets a reply, silence or a hang-up, which
 * ends the thread.
 */
#include "BrightPeer/CBrightProgramPeer.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

CBrightProgramPeer::CBrightProgramPeer(Answer answer, int idleSeconds) : m_answer(answer), m_idleSeconds(idleSeconds)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return;
    m_slavePath = ::ptsname(m_master);
    // Held open so the line stays up between the transport's opens.
    m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY);
    struct termios2 tio
    {
    };
    ::ioctl(m_slave, TCGETS2, &tio);
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    ::ioctl(m_slave, TCSETS2, &tio);
    m_thread = std::thread([this] { Run(); });
}

CBrightProgramPeer::~CBrightProgramPeer()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

std::vector<CBrightProgramPeer::Message> CBrightProgramPeer::Messages()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_messages;
}

DWORD CBrightProgramPeer::LineRate()
{
    struct termios2 tio
    {
    };
    // A failed query gives 0, which is then stored as the message's rate.
    return ::ioctl(m_master, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
}

void CBrightProgramPeer::Run()
{
    std::string pending;
    auto last = std::chrono::steady_clock::now();
    while (!m_bStop && std::chrono::steady_clock::now() - last < std::chrono::seconds(m_idleSeconds))
    {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0)
            continue;
        char chunk[256];
        const ssize_t got = ::read(m_master, chunk, sizeof(chunk));
        if (got <= 0)
            continue;
        last = std::chrono::steady_clock::now();
        pending.append(chunk, static_cast<size_t>(got));
        // One read may bring several messages or part of one. Complete ones are cut off the front,
        // and the rest waits in pending for more bytes.
        for (;;)
        {
            size_t end = std::string::npos;
            if (pending.rfind("hhh;", 0) == 0)
            {
                const size_t cmd2 = pending.find(";CMD2:");
                // Skips the 6 characters of ";CMD2:" and ends at the next semicolon:
                // "hhh;a;CMD2:b;" is one message. Earlier semicolons do not end it.
                if (cmd2 != std::string::npos)
                    end = pending.find(';', cmd2 + 6);
            }
            else
                end = pending.find('\r');
            if (end == std::string::npos)
                break;
            // The terminator stays part of the text.
            Message message{pending.substr(0, end + 1), LineRate()};
            pending.erase(0, end + 1);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_messages.push_back(message);
            }
            if (m_answer == Answer::HangUp)
            {
                ::close(m_master);
                ::close(m_slave);
                // The destructor tests for -1; a second close could hit a descriptor that
                // something else has opened since. The message was stored beforehand, so
                // Messages() still shows it.
                m_master = m_slave = -1;
                return;
            }
            const char* reply = m_answer == Answer::Accept   ? "OK\r\n"
                                : m_answer == Answer::Refuse ? "ERR\r\n"
                                                             : nullptr;
            if (reply != nullptr && ::write(m_master, reply, std::char_traits<char>::length(reply)) < 0)
                break;
        }
    }
}
