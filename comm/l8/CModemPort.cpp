// Terminal devices as modem ports.
#include "CModemPort.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{

// Opens a serial terminal and wraps its descriptor in a port object that owns it. The baud rate is
// translated first, and a rate outside the table yields 0, which the opener treats as refusal
// before touching the device. Reads wait in poll, so a quiet line costs at most the time-out. Once
// closed, the descriptor is -1 and reads fail.
speed_t Speed(int baud)
{
    switch (baud)
    {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

class CTerminalModemPort final : public IModemPort
{
public:
    explicit CTerminalModemPort(int fd) : m_fd(fd) {}
    ~CTerminalModemPort() override { Close(); }

    bool IsOpen() const override { return m_fd >= 0; }
    bool Write(const BYTE* data, size_t length) override
    {
        // The driver may take only part of the data: if 4 of 10 bytes go out, the next round sends
        // 6 from data + 4.
        size_t done = 0;
        while (m_fd >= 0 && done < length)
        {
            const ssize_t n = ::write(m_fd, data + done, length - done);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return done == length;
    }
    int Read(BYTE* buffer, size_t capacity, int timeoutMs) override
    {
        if (m_fd < 0)
            return -1;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready == 0)
            return 0;
        // An interrupting signal counts as a time-out, so 0 may come back before timeoutMs has
        // passed.
        if (ready < 0)
            return errno == EINTR ? 0 : -1;
        const ssize_t n = ::read(m_fd, buffer, capacity);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? 0 : -1;
        // Poll reported the descriptor ready, so zero bytes mean end of file, not silence.
        return n == 0 ? -1 : static_cast<int>(n);
    }
    void Purge() override
    {
        if (m_fd >= 0)
            ::tcflush(m_fd, TCIOFLUSH);
    }
    void Close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Forgetting the number keeps the destructor from closing a descriptor the system has
        // since reused.
        m_fd = -1;
    }
    int Handle() const override { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<IModemPort> OpenTerminalModemPort(const std::string& path, int baud)
{
    const speed_t speed = Speed(baud);
    if (speed == 0)
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // cfmakeraw leaves the stop-bit setting alone, so two stop bits from earlier use must be
    // cleared here.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<CTerminalModemPort>(fd);
}
