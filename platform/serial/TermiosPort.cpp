// A real serial port over the Linux tty layer. Settings go through the termios2 calls so
// that any rate can be set (14,400 bit/s and the like are not in the standard speed
// table); deadlines use poll; line errors come from the driver's error counters and the
// modem lines from the modem-control calls. A pseudo-terminal has neither: it answers
// false there, and the link layers carry on without them.
#include "serial/SerialPort.h"

#include "serial/PortList.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

namespace serial
{
namespace
{

std::mutex g_pathLock;
std::map<int, std::string> g_paths;

class TermiosPort final : public ISerialPort
{
public:
    TermiosPort(int fd, bool owned) : m_fd(fd), m_owned(owned) { ReadCounters(&m_counters); }
    ~TermiosPort() override
    {
        if (m_owned)
        {
            // The exclusive mode belongs to the terminal, not to this descriptor: where
            // another process still holds the terminal open (the other end of a
            // pseudo-terminal, a tool on the line), it would outlive the close and refuse
            // the next opener of this user (only root passes it).
            ::ioctl(m_fd, TIOCNXCL);
            ::close(m_fd);
        }
    }

    bool Configure(const Settings& settings) override
    {
        struct termios2 tio
        {
        };
        if (::ioctl(m_fd, TCGETS2, &tio) != 0)
            return false;
        tio.c_iflag &=
            ~static_cast<tcflag_t>(IGNBRK | BRKINT | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | PARMRK);
        tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
        tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD);
        tio.c_cflag |= CLOCAL | CREAD | BOTHER;
        switch (settings.dataBits)
        {
        case 5:
            tio.c_cflag |= CS5;
            break;
        case 6:
            tio.c_cflag |= CS6;
            break;
        case 7:
            tio.c_cflag |= CS7;
            break;
        default:
            tio.c_cflag |= CS8;
            break;
        }
        if (settings.parity != Parity::None)
        {
            tio.c_cflag |= PARENB;
            tio.c_iflag |= INPCK;
            if (settings.parity == Parity::Odd)
                tio.c_cflag |= PARODD;
        }
        if (settings.stopBits == 2)
            tio.c_cflag |= CSTOPB;
        tio.c_ispeed = settings.baudRate;
        tio.c_ospeed = settings.baudRate;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        return ::ioctl(m_fd, TCSETS2, &tio) == 0;
    }

    bool GetSettings(Settings* settings) override
    {
        struct termios2 tio
        {
        };
        if (::ioctl(m_fd, TCGETS2, &tio) != 0)
            return false;
        settings->baudRate = tio.c_ospeed;
        settings->parity = (tio.c_cflag & PARENB) == 0   ? Parity::None
                           : (tio.c_cflag & PARODD) != 0 ? Parity::Odd
                                                         : Parity::Even;
        const tcflag_t size = tio.c_cflag & CSIZE;
        settings->dataBits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
        settings->stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
        return true;
    }

    IoResult Write(const BYTE* data, size_t length, int timeoutMs) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        size_t done = 0;
        while (done < length)
        {
            const ssize_t n = ::write(m_fd, data + done, length - done);
            if (n > 0)
            {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return LineEnded(errno) ? IoResult::Closed : IoResult::Failed;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return IoResult::TimedOut;
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                return (p.revents & POLLNVAL) != 0 ? IoResult::Failed : IoResult::Closed;
        }
        return IoResult::Ok;
    }

    IoResult WaitReadable(int timeoutMs) override
    {
        pollfd p{m_fd, POLLIN, 0};
        for (;;)
        {
            const int n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
            if (n > 0)
            {
                if ((p.revents & POLLNVAL) != 0)
                    return IoResult::Failed;
                // A line that has ended shows as readable for ever (a read gives 0 bytes): what
                // the far end sent before it went is still taken, then the line is closed.
                if ((p.revents & (POLLHUP | POLLERR)) != 0)
                    return QueuedInput() > 0 ? IoResult::Ok : IoResult::Closed;
                return (p.revents & POLLIN) != 0 ? IoResult::Ok : IoResult::Failed;
            }
            if (n == 0)
                return IoResult::TimedOut;
            if (errno != EINTR)
                return IoResult::Failed;
        }
    }

    IoResult Read(BYTE* data, size_t capacity, size_t* got) override
    {
        *got = 0;
        if (capacity == 0)
            return IoResult::Ok;
        const ssize_t n = ::read(m_fd, data, capacity);
        if (n > 0)
        {
            *got = static_cast<size_t>(n);
            return IoResult::Ok;
        }
        // In raw mode without a minimum count an empty queue reads as 0 bytes, and so does a
        // line that has ended: only the hang-up tells them apart.
        if (n == 0)
            return HungUp() ? IoResult::Closed : IoResult::Ok;
        if (errno == EAGAIN || errno == EINTR)
            return IoResult::Ok;
        return LineEnded(errno) ? IoResult::Closed : IoResult::Failed;
    }

    int QueuedInput() override
    {
        int queued = 0;
        return ::ioctl(m_fd, TIOCINQ, &queued) == 0 ? queued : -1;
    }

    void PurgeInput() override { ::ioctl(m_fd, TCFLSH, TCIFLUSH); }
    void PurgeOutput() override { ::ioctl(m_fd, TCFLSH, TCOFLUSH); }

    bool TakeLineErrors(DWORD* flags) override
    {
        *flags = 0;
        serial_icounter_struct now{};
        if (!ReadCounters(&now))
            return false;
        if (now.frame != m_counters.frame)
            *flags |= kLineFrame;
        if (now.overrun != m_counters.overrun)
            *flags |= kLineOverrun;
        if (now.parity != m_counters.parity)
            *flags |= kLineParity;
        if (now.brk != m_counters.brk)
            *flags |= kLineBreak;
        if (now.buf_overrun != m_counters.buf_overrun)
            *flags |= kLineRxOver;
        m_counters = now;
        return true;
    }

    bool SetRts(bool on) override { return ModemBit(TIOCM_RTS, on); }
    bool SetDtr(bool on) override { return ModemBit(TIOCM_DTR, on); }
    bool GetDsr(bool* on) override
    {
        int bits = 0;
        if (::ioctl(m_fd, TIOCMGET, &bits) != 0)
            return false;
        *on = (bits & TIOCM_DSR) != 0;
        return true;
    }

private:
    // The errors of a terminal that was hung up or of a device that went away.
    static bool LineEnded(int error) { return error == EIO || error == ENXIO || error == ENODEV; }
    bool HungUp() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
    }
    bool ReadCounters(serial_icounter_struct* counters) { return ::ioctl(m_fd, TIOCGICOUNT, counters) == 0; }
    bool ModemBit(int bit, bool on) { return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0; }

    int m_fd;
    bool m_owned;
    serial_icounter_struct m_counters{};
};

} // namespace

std::string PortPath(int number)
{
    {
        std::lock_guard<std::mutex> hold(g_pathLock);
        auto it = g_paths.find(number);
        if (it != g_paths.end())
            return it->second;
    }
    const std::string variable = "ZEL_SERIAL_PORT_" + std::to_string(number);
    if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
        return path;
    if (std::string mapped = MappedPortPath(number); !mapped.empty())
        return mapped;
    return DeviceTree::System().devDir + "/ttyS" + std::to_string(number - 1);
}

void SetPortPath(int number, const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_pathLock);
    if (path.empty())
        g_paths.erase(number);
    else
        g_paths[number] = path;
}

std::unique_ptr<ISerialPort> OpenPort(const std::string& path, int* error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (error != nullptr)
            *error = errno;
        return nullptr;
    }
    // Not shared: a second opener of the port is refused, as the link needs it alone. The
    // terminal's exclusive mode does not hold against root, the lock on the device does (also
    // between two names of one device, such as ttyUSB0 and its by-id link).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (error != nullptr)
            *error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return nullptr;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL)
    {
        if (error != nullptr)
            *error = errno;
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TermiosPort>(fd, true);
}

std::unique_ptr<ISerialPort> BorrowPort(int fd)
{
    if (fd < 0)
        return nullptr;
    return std::make_unique<TermiosPort>(fd, false);
}

} // namespace serial
