// Serial ports: a real port on a pseudo-terminal, the port map, and the fake port.
#include "serial/FakeSerialPort.h"
#include "serial/SerialPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <testing/OrdinaryUser.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

struct Pty
{
    Pty()
    {
        // Opened without the C library's termios, which clashes with the termios2 calls.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(master, 0);
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        std::snprintf(name, sizeof(name), "%s", ::ptsname(master));
        slave = ::open(name, O_RDWR | O_NOCTTY);
        // Raw, so the bytes cross unchanged.
        struct termios2 tio
        {
        };
        ::ioctl(slave, TCGETS2, &tio);
        tio.c_iflag = 0;
        tio.c_oflag = 0;
        tio.c_lflag = 0;
        ::ioctl(slave, TCSETS2, &tio);
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        ::close(slave);
    }
    int master = -1;
    int slave = -1;
    char name[128] = {};
};

TEST(SerialPort, RatesOutsideTheStandardTableAreSetExactly)
{
    Pty pty;
    auto port = serial::OpenPort(pty.name);
    ASSERT_NE(port, nullptr);
    for (DWORD rate : {9600u, 14400u, 19200u, 187500u})
    {
        ASSERT_TRUE(port->Configure({rate, serial::Parity::Even, 8, 1})) << rate;
        struct termios2 tio
        {
        };
        ASSERT_EQ(::ioctl(pty.slave, TCGETS2, &tio), 0);
        EXPECT_EQ(tio.c_ospeed, rate);
        // A pseudo-terminal keeps the rate but not the parity; real ports keep both.
    }
}

TEST(SerialPort, BytesCrossThePseudoTerminalAndDeadlinesHold)
{
    Pty pty;
    auto port = serial::OpenPort(pty.name);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->Configure({38400, serial::Parity::Even, 8, 1}));
    EXPECT_EQ(port->WaitReadable(10), serial::IoResult::TimedOut);
    const BYTE out[] = {0x10, 0x02, 0x00, 0x49, 0x4B, 0x16};
    ASSERT_EQ(port->Write(out, sizeof(out), 100), serial::IoResult::Ok);
    BYTE seen[16] = {};
    ASSERT_EQ(::read(pty.master, seen, sizeof(seen)), 6);
    EXPECT_EQ(std::vector<BYTE>(seen, seen + 6), std::vector<BYTE>(out, out + 6));
    ASSERT_EQ(::write(pty.master, "\xE5", 1), 1);
    ASSERT_EQ(port->WaitReadable(1000), serial::IoResult::Ok);
    EXPECT_EQ(port->QueuedInput(), 1);
    size_t got = 0;
    ASSERT_EQ(port->Read(seen, sizeof(seen), &got), serial::IoResult::Ok);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(seen[0], 0xE5);
    // A pseudo-terminal has no modem lines and no error counters: the port says so.
    bool dsr = false;
    EXPECT_FALSE(port->GetDsr(&dsr));
}

// The far end hangs up (the other side of the pseudo-terminal closes, as a pulled USB adapter
// looks): the port stops showing itself readable with nothing to read, and every operation says
// that the line has ended instead of giving 0 bytes for ever.
TEST(SerialPort, AHungUpLineIsClosedForEveryOperation)
{
    Pty pty;
    auto port = serial::OpenPort(pty.name);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->Configure({38400, serial::Parity::Even, 8, 1}));
    BYTE seen[16] = {};
    size_t got = 0;
    EXPECT_EQ(port->Read(seen, sizeof(seen), &got), serial::IoResult::Ok) << "an empty queue is no hang-up";
    EXPECT_EQ(got, 0u);
    ::close(pty.master);
    pty.master = -1;
    EXPECT_EQ(port->WaitReadable(5000), serial::IoResult::Closed);
    EXPECT_EQ(port->Read(seen, sizeof(seen), &got), serial::IoResult::Closed);
    EXPECT_EQ(got, 0u);
    const BYTE out[] = {0x10, 0x02, 0x00, 0x49, 0x4B, 0x16};
    EXPECT_EQ(port->Write(out, sizeof(out), 100), serial::IoResult::Closed);
}

TEST(SerialPort, AHungUpFakePortGivesWhatWasQueuedThenIsClosed)
{
    serial::FakeSerialPort port;
    port.Feed({0xE5});
    port.HangUp();
    EXPECT_EQ(port.WaitReadable(0), serial::IoResult::Ok);
    BYTE seen[4] = {};
    size_t got = 0;
    EXPECT_EQ(port.Read(seen, sizeof(seen), &got), serial::IoResult::Ok);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(port.WaitReadable(0), serial::IoResult::Closed);
    EXPECT_EQ(port.Read(seen, sizeof(seen), &got), serial::IoResult::Closed);
    EXPECT_EQ(port.Write(seen, 1, 10), serial::IoResult::Closed);
}

// The port is the link's alone while it is open, and free again for the next opener once it
// is closed, also when the other end (a peer on the line) keeps the terminal open; tried as an
// ordinary user, as root passes the exclusive mode.
TEST(SerialPort, AClosedPortIsFreeForTheNextOpenerWhileThePeerHoldsTheLine)
{
    zeltest::OrdinaryUserHome home;
    const int result =
        zeltest::RunAsOrdinaryUser(home,
                                   []
                                   {
                                       Pty pty; // the peer's ends, both held
                                       if (pty.slave < 0)
                                           return 1;
                                       int error = 0;
                                       auto first = serial::OpenPort(pty.name, &error);
                                       if (first == nullptr)
                                           return 2;
                                       if (serial::OpenPort(pty.name, &error) != nullptr || error != EBUSY)
                                           return 3;
                                       first.reset();
                                       if (serial::OpenPort(pty.name, &error) == nullptr)
                                           return 4;
                                       return 0;
                                   });
    EXPECT_EQ(result, 0);
}

TEST(SerialPort, PortNumbersMapToPaths)
{
    EXPECT_EQ(serial::PortPath(1), "/dev/ttyS0");
    ::setenv("ZEL_SERIAL_PORT_3", "/dev/ttyUSB7", 1);
    EXPECT_EQ(serial::PortPath(3), "/dev/ttyUSB7");
    serial::SetPortPath(3, "/tmp/pts");
    EXPECT_EQ(serial::PortPath(3), "/tmp/pts");
    serial::SetPortPath(3, "");
    ::unsetenv("ZEL_SERIAL_PORT_3");
    EXPECT_EQ(serial::PortPath(3), "/dev/ttyS2");
    int error = 0;
    EXPECT_EQ(serial::OpenPort("/nonexistent/tty", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

TEST(SerialPort, FakePortReportsInjectedLineErrorsOnce)
{
    serial::FakeSerialPort port;
    port.InjectLineErrors(serial::kLineParity | serial::kLineFrame);
    DWORD flags = 0;
    ASSERT_TRUE(port.TakeLineErrors(&flags));
    EXPECT_EQ(flags, static_cast<DWORD>(serial::kLineParity | serial::kLineFrame));
    ASSERT_TRUE(port.TakeLineErrors(&flags));
    EXPECT_EQ(flags, 0u);
    port.SetResponder([](serial::FakeSerialPort& p, const std::vector<BYTE>&) { p.Feed({0xE5}); });
    const BYTE poll[] = {0x10};
    EXPECT_EQ(port.Write(poll, 1, 10), serial::IoResult::Ok);
    EXPECT_EQ(port.QueuedInput(), 1);
    port.TimeOutWrites(true);
    EXPECT_EQ(port.Write(poll, 1, 10), serial::IoResult::TimedOut);
}

} // namespace
