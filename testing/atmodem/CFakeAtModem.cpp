// A fake AT modem on a pseudo-terminal.
#include "AtModem/CFakeAtModem.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// If the terminal cannot be set up, the constructor returns before the thread starts and
// PortPath() stays empty. The thread comes last because Run uses the descriptors from its first
// pass.
CFakeAtModem::CFakeAtModem(Script script) : m_script(std::move(script))
{
    m_bPinOk = m_script.pin.empty();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return;
    m_slavePath = ::ptsname(m_master);
    // Held open so that the line does not hang up between the modem line's opens.
    m_keepSlave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Without raw mode the terminal would echo the replies back to the master, where Run would
    // take them for input, and would turn the carriage returns in the replies into line feeds.
    termios tio{};
    if (m_keepSlave >= 0 && ::tcgetattr(m_keepSlave, &tio) == 0)
    {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_keepSlave, TCSANOW, &tio);
    }
    m_thread = std::thread([this] { Run(); });
}

CFakeAtModem::~CFakeAtModem()
{
    // The thread is joined before the descriptors are closed, since Run still polls and writes the
    // master until it sees the flag.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_keepSlave >= 0)
        ::close(m_keepSlave);
    if (m_master >= 0)
        ::close(m_master);
}

std::string CFakeAtModem::CallbackNumber() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_callbackNumber;
}

std::vector<std::string> CFakeAtModem::Commands() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_commands;
}

void CFakeAtModem::Reply(const std::string& text)
{
    if (!m_script.silent) [[maybe_unused]]
        ssize_t n = ::write(m_master, text.data(), text.size());
}

void CFakeAtModem::Run()
{
    std::string line;
    int plusses = 0;
    // Stops by itself after a minute at most, whatever the test does.
    for (int idle = 0; !m_bStop && idle < 60000 / 10;)
    {
        // A wait without input counts 10 ms, and 6000 of them in a row end the loop. A readable
        // byte sets the count back to 0, so the minute runs from the last input.
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0 || (p.revents & POLLIN) == 0)
        {
            ++idle;
            continue;
        }
        idle = 0;
        char c = 0;
        if (::read(m_master, &c, 1) != 1)
            continue;
        if (m_bInCall)
        {
            // The escape to command mode.
            plusses = c == '+' ? plusses + 1 : 0;
            // The three must follow each other directly: "++a+" does not escape. What was
            // collected of a data line is dropped, or it would become the start of the next
            // command. No answer is sent for the escape.
            if (plusses == 3)
            {
                m_bInCall = false;
                line.clear();
                plusses = 0;
                continue;
            }
            if (c == '\n')
            {
                // Lines ending in "\r\n" and in "\n" reach Data alike, so a password compares
                // equal either way.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                Data(line);
                line.clear();
            }
            else if (c != '+')
                line.push_back(c);
            continue;
        }
        if (c == '\r')
        {
            // The echo goes out before the answer. Command then runs before the next byte is read,
            // so after a CONNECT that byte already counts as call data.
            if (m_script.echo)
                Reply(line + "\r");
            Command(line);
            line.clear();
        }
        else if (c != '\n')
            line.push_back(c);
    }
}

void CFakeAtModem::Command(const std::string& line)
{
    {
        // Recorded before the answer is written: a test that has read the answer finds the command
        // in Commands(). The lock ends with the block, so no write to the terminal happens under
        // it.
        std::lock_guard<std::mutex> hold(m_lock);
        m_commands.push_back(line);
    }
    if (line == "AT" || line == "ATE0" || line == "ATE1")
        Reply("\r\nOK\r\n");
    else if (line == "AT+CPIN?")
        Reply(m_bPinOk ? "\r\n+CPIN: READY\r\n\r\nOK\r\n" : "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    else if (line.rfind("AT+CPIN=", 0) == 0)
    {
        // 8 is the length of "AT+CPIN=". The forms 1234 and "1234" both give 1234. A wrong PIN
        // leaves m_bPinOk as it was.
        std::string pin = line.substr(8);
        if (pin.size() >= 2 && pin.front() == '"' && pin.back() == '"')
            pin = pin.substr(1, pin.size() - 2);
        if (pin == m_script.pin)
        {
            m_bPinOk = true;
            Reply("\r\nOK\r\n");
        }
        else
            Reply("\r\n+CME ERROR: 16\r\n"); // incorrect password
    }
    else if (line.rfind("ATD", 0) == 0)
    {
        // Everything after ATD belongs to the number: ATDT123 gives T123, which does not match a
        // busyNumber of 123.
        const std::string number = line.substr(3);
        if (!m_bPinOk)
            Reply("\r\n+CME ERROR: 11\r\n"); // SIM PIN required
        else if (number == m_script.busyNumber)
            Reply("\r\nBUSY\r\n");
        else
        {
            Reply("\r\nCONNECT 9600\r\n");
            m_bInCall = true;
            m_nPasswordAsked = 0;
            if (!m_script.password.empty())
            {
                m_bAskedPassword = true;
                ++m_nPasswordAsked;
                Reply("ENTER PASSWORD\r\n");
            }
            else if (m_script.callback)
            {
                m_bAskedCallback = true;
                Reply("SECURITY CALLBACK ENABLED  ENTER NUMBER:\r\n");
            }
        }
    }
    else if (line == "ATA")
    {
        // The exchange uses the ring up, so a second ATA without another Ring() gets NO CARRIER.
        if (m_bRinging.exchange(false))
        {
            Reply("\r\nCONNECT 9600\r\n");
            m_bInCall = true;
        }
        else
            Reply("\r\nNO CARRIER\r\n");
    }
    else if (line == "ATH" || line == "ATH0")
    {
        m_bHungUp = true;
        Reply("\r\nOK\r\n");
    }
    else
        Reply("\r\nERROR\r\n");
}

void CFakeAtModem::Ring()
{
    // Set before RING is written, so that an ATA sent at once in reply finds the flag. This runs
    // on the caller's thread.
    m_bRinging = true;
    Reply("\r\nRING\r\n");
}

void CFakeAtModem::Data(const std::string& line)
{
    if (m_bAskedCallback)
    {
        m_bAskedCallback = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_callbackNumber = line;
        }
        // The module hangs up to call the number back.
        Reply("CALLBACK OK\r\n");
        m_bInCall = false;
        return;
    }
    // With no question open, data lines are read and dropped.
    if (!m_bAskedPassword)
        return;
    m_bAskedPassword = false;
    if (line == m_script.password)
    {
        Reply("PASSWORD OK\r\n");
        if (m_script.callback)
        {
            // Its own answer: the line reads the password's answer first.
            ::usleep(200 * 1000);
            m_bAskedCallback = true;
            Reply("SECURITY CALLBACK ENABLED  ENTER NUMBER:\r\n");
        }
        return;
    }
    Reply("INCORRECT PASSWORD\r\n");
    // With passwordAttempts at 2, dialling sets the count to 1, the first wrong password raises it
    // to 2 and asks again, and the second gets no new question. The call stays connected even
    // then.
    if (m_nPasswordAsked < m_script.passwordAttempts)
    {
        ++m_nPasswordAsked;
        m_bAskedPassword = true;
        ::usleep(200 * 1000);
        Reply("ENTER PASSWORD\r\n");
    }
}
