// The serial port layer: port names and line codes, opening by number, name and handle,
// the reception gate, write completions and line-status reports, on a pseudo-terminal and
// on an in-memory port for the line errors a pseudo-terminal cannot show.
#include <seradk/CommPort.h>

#include <ktrace/KTrace.h>
#include <serial/FakeSerialPort.h>
#include <win/DebugOutput.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace
{

// The link end of the port layer as the tests see it: it notes what the port calls and reacts to
// nothing. The test thread polls it while the port's threads are calling in, so the lists are kept
// under the lock and the two numbers are atomic.
class RecordingLink final : public ICommLink
{
public:
    void ChrReceived(BYTE octet) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(octet);
    }
    void ChrSent() override { ++m_sent; }
    void ChrState(BYTE flags) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_states.push_back(flags);
    }
    // Keeps the last code and not a count, with 0 for no exception so far. A test that expects a
    // second one has to set the field back to 0 first.
    void BrcException(int code) override { m_exception = code; }

    // Hands out a copy made under the lock, so a test can compare it at leisure while the port
    // goes on appending.
    std::vector<BYTE> Received()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }
    std::vector<BYTE> States()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_states;
    }
    std::atomic<int> m_sent{0};
    std::atomic<int> m_exception{0};

private:
    std::mutex m_lock;
    std::vector<BYTE> m_received;
    std::vector<BYTE> m_states;
};

// Waits until `done` holds, at most two minutes.
template <typename Predicate> bool Eventually(Predicate done)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline: a condition that came true during the final sleep still
    // counts.
    return done();
}

// A pseudo-terminal whose slave is mapped to a port number.
class PtyPair
{
public:
    // Opens the master non-blocking so that ReadAtLeast can poll it. The slave can be opened only
    // after grantpt and unlockpt, so both come before its path is published. The checks are EXPECT
    // because a constructor cannot use the ASSERT forms, which return from the function.
    explicit PtyPair(int portNumber) : m_number(portNumber)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(m_master, 0);
        EXPECT_EQ(::grantpt(m_master), 0);
        EXPECT_EQ(::unlockpt(m_master), 0);
        m_slavePath = ::ptsname(m_master);
        // From here on CommInit with this number and an empty name reaches the slave: number 41
        // becomes \Device\Serial40, which DevicePath turns into the path set here.
        serial::SetPortPath(portNumber, m_slavePath);
    }
    ~PtyPair()
    {
        // An empty path takes the mapping back, so that a later test using the same number does
        // not get the path of a terminal that is gone.
        serial::SetPortPath(m_number, "");
        HangUp();
    }
    // The far end closes: the slave side is hung up, as a pulled USB adapter looks.
    void HangUp()
    {
        if (m_master >= 0)
            ::close(m_master);
        // Marks the master as closed. The destructor calls HangUp again after a test has done so,
        // and a second close could hit a descriptor that has since been given the same number.
        m_master = -1;
    }
    void Send(const std::vector<BYTE>& bytes)
    {
        // The whole block has to go out in one write. A failing ASSERT leaves just this helper, so
        // the calling test runs on and fails at its own checks.
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<BYTE> ReadAtLeast(size_t count)
    {
        std::vector<BYTE> got;
        Eventually(
            [&]
            {
                BYTE buffer[256];
                // With nothing to read, the non-blocking read returns -1 at once, which counts as
                // "not yet" and leads to another try after the pause in Eventually.
                ssize_t n = ::read(m_master, buffer, sizeof(buffer));
                if (n > 0)
                    got.insert(got.end(), buffer, buffer + n);
                return got.size() >= count;
            });
        // Holds everything read, which may be more than was asked for, or less if the time ran
        // out. Callers therefore compare the content and do not rely on the count.
        return got;
    }
    const std::string& SlavePath() const { return m_slavePath; }

private:
    int m_number;
    int m_master = -1;
    std::string m_slavePath;
};

// An in-memory port whose line errors can be set while the event thread reads them.
class LinePort final : public serial::ISerialPort
{
public:
    // The flags belong to the test, because the port object itself is handed over to CommPort.
    // They have to outlive the CommPort, so the test declares them before it.
    explicit LinePort(std::atomic<DWORD>* errors) : m_errors(errors) {}
    bool Configure(const serial::Settings& settings) override
    {
        m_settings = settings;
        return true;
    }
    bool GetSettings(serial::Settings* settings) override
    {
        *settings = m_settings;
        return true;
    }
    serial::IoResult Write(const BYTE*, size_t, int) override { return serial::IoResult::Ok; }
    serial::IoResult WaitReadable(int timeoutMs) override
    {
        // Sleeps for the full time-out as a silent line would. Returning at once would let a
        // caller that waits in a loop spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return serial::IoResult::TimedOut;
    }
    serial::IoResult Read(BYTE*, size_t, size_t* got) override
    {
        *got = 0;
        return serial::IoResult::Ok;
    }
    int QueuedInput() override { return 0; }
    void PurgeInput() override {}
    void PurgeOutput() override {}
    // Reads and clears the flags in one atomic step, so a flag is handed over once and one set at
    // the same moment is not lost. A test can also watch the value fall to 0 to learn that the
    // port has taken it.
    bool TakeLineErrors(DWORD* flags) override
    {
        *flags = m_errors->exchange(0);
        return true;
    }
    bool SetRts(bool) override { return true; }
    bool SetDtr(bool) override { return true; }
    bool GetDsr(bool* on) override
    {
        *on = true;
        return true;
    }

private:
    std::atomic<DWORD>* m_errors;
    serial::Settings m_settings;
};

// An in-memory port whose writes and reads end as the test says.
class FailingPort final : public serial::ISerialPort
{
public:
    // The write result is returned by Write; the read result serves both WaitReadable and Read. Ok
    // with TimedOut thus gives a quiet, working line, and Failed twice gives a port on which
    // neither direction works.
    FailingPort(serial::IoResult write, serial::IoResult read) : m_write(write), m_read(read) {}
    bool Configure(const serial::Settings&) override { return true; }
    bool GetSettings(serial::Settings*) override { return true; }
    serial::IoResult Write(const BYTE*, size_t, int) override { return m_write; }
    serial::IoResult WaitReadable(int timeoutMs) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return m_read;
    }
    serial::IoResult Read(BYTE*, size_t, size_t* got) override
    {
        *got = 0;
        return m_read;
    }
    int QueuedInput() override { return 0; }
    void PurgeInput() override {}
    void PurgeOutput() override {}
    bool TakeLineErrors(DWORD* flags) override
    {
        *flags = m_errors.exchange(0);
        return true;
    }
    bool SetRts(bool) override { return true; }
    bool SetDtr(bool) override { return true; }
    bool GetDsr(bool* on) override
    {
        *on = false;
        return true;
    }
    // Public so that a trace case can raise line errors from the test thread while the port is
    // running; TakeLineErrors fetches them with an exchange.
    std::atomic<DWORD> m_errors{0};

private:
    serial::IoResult m_write;
    serial::IoResult m_read;
};

// Every trace line of the port layer while it lives, with all levels switched on.
class TraceCapture
{
public:
    // Saves the trace level and the earlier output hook for the destructor. While the capture
    // lives, the text goes into m_text and is not passed on to the earlier hook.
    TraceCapture() : m_level(trc_level())
    {
        trc_set_level(TRC_LAYER2 | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* text)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_text += text;
            });
    }
    ~TraceCapture()
    {
        // The hook goes first, since it captures this object and must not be called once the
        // object is gone.
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    bool Has(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The colon in front and the newline behind tie the match to the end of a trace line:
        // "Status = 0x1" is not found in a line ending in "Status = 0x12". The comparison is
        // exact, upper and lower case included.
        return m_text.find(":" + line + "\n") != std::string::npos;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous;
    std::mutex m_lock;
    std::string m_text;
};

// The error, cancel and close paths of the layer each leave their line in the trace.
TEST(CommPortTrace, ErrorAndClosePathsWriteTheirLines)
{
    using Io = serial::IoResult;
    const struct
    {
        const char* name;
        bool failingPort; // the port fails its writes and reads; else it works and stays quiet
        // The second argument is a reference because the pointer is still null when the case
        // starts. The opener fills it during CommInit, and a copy would stay null.
        std::function<void(CommPort&, FailingPort*&)> run;
        std::vector<std::string> lines;
    } cases[] = {
        {"calls on a closed port",
         false,
         [](CommPort& port, FailingPort*&)
         {
             port.SendChr(0x10);
             const BYTE frame[] = {0x7E, 0x21};
             port.SendBuf(frame, sizeof(frame));
             port.CommClearRcvQ();
         },
         {"**** SendChr after CommExit ! ***", "**** SendBuf after CommExit ! ***",
          "**** CommClearRcvQ after CommExit ! ***"}},
        {"a handle that is no open descriptor",
         false,
         [](CommPort& port, FailingPort*&) { EXPECT_EQ(port.CommInit(0, -1, 0, ""), COMM_BAD_HANDLE); },
         {"ERROR on ObReferenceObjectByHandle !", "Status : 0xc0000008"}},
        {"unknown line codes and levels",
         false,
         [](CommPort& port, FailingPort*&)
         {
             // A number other than 0 takes the opener; number 0 takes the handle and with it the
             // borrower.
             ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
             // Code 10 is the first one past the known rates 0 to 9. The next call has the valid
             // rate code 3, so that it can fail only on parity 16, which is not one of 0, 8 and
             // 24.
             EXPECT_EQ(port.CommOpen(10, 8), COMM_OPEN_FAILED);
             EXPECT_EQ(port.CommOpen(3, 16), COMM_OPEN_FAILED);
             port.CommSetDTR(2);
             port.CommExit();
         },
         {"Baudrate CONV_ERROR", "SERIAL_BAUD_19200", "Parity CONV_ERROR", "STATUS_INVALID_PARAMETER!"}},
        {"a write the port refuses",
         true,
         [](CommPort& port, FailingPort*&)
         {
             ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
             ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
             // The refused write still runs through its completion, which is why the callback
             // lines are expected along with the error. The status appears there once as
             // 0xc0000001 and once as 0xC0000001, and the search tells the two apart.
             port.SendChr(0x55);
         },
         {"Start SendChr() !", "SendBuffer[0] = 0x55", "Driver returned ERROR on IRP_MJ_WRITE !", "Status = 0xc0000001",
          "Start SEND_CALLBACK! Status = 0xC0000001", "Callback completed !"}},
        {"a read the port fails",
         true,
         [](CommPort& port, FailingPort*&)
         {
             ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
             // No further call is needed: the port starts reading by itself, and that first read
             // already fails.
             ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
         },
         {"Start AsyncReadChr()", "Driver returned ERROR on IRP_MJ_READ !",
          "Start RECEIVE_CALLBACK! Status = 0xc0000001", "ERROR in AsyncReadChr !"}},
        {"line errors",
         false,
         [](CommPort& port, FailingPort*& opened)
         {
             ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
             ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
             // The gate has to be open before the errors are raised. With it closed the port would
             // fetch and drop them, and the ChrState line would not appear.
             port.CommEnable();
             // Both flags are set in one store so that a single fetch sees them together: the mask
             // 0x11 becomes one ChrState(0x14), the parity and break bits combined. With two
             // stores the second could overwrite the first or be reported separately.
             opened->m_errors = serial::kLineParity | serial::kLineBreak;
         },
         {"CommErrors = 0x00000011", "SERIAL_ERROR_PARITY", "SERIAL_ERROR_BREAK", "Calling ChrState(0x14)"}},
        {"closing a modem line",
         false,
         [](CommPort& port, FailingPort*&)
         {
             // Any valid descriptor will do. The borrower below looks only at whether the handle
             // is negative and supplies an in-memory port in its place.
             const int fd = ::open("/dev/null", O_RDWR);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(port.CommInit(0, fd, 0, ""), COMM_OK);
             ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
             port.CommExit();
         },
         {"WaitForReadThread: OK", "Cancelling CurrentReadIrp", "Cancel CurrentReadIrp: OK", "SetCommEventMask(0) OK",
          "... WaitForEventThread: OK", "DisableEventNotification == TRUE", "Return FileObject !", "Return Handle !"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        RecordingLink link;
        FailingPort* opened = nullptr;
        {
            // Declared in an inner block after the trace and the link, so the port is destroyed
            // while both still exist. Its threads call the link and write to the trace.
            CommPort port(link);
            auto open = [&]() -> std::unique_ptr<serial::ISerialPort>
            {
                auto made = c.failingPort ? std::make_unique<FailingPort>(Io::Failed, Io::Failed)
                                          : std::make_unique<FailingPort>(Io::Ok, Io::TimedOut);
                // Noted before ownership passes to the CommPort. The pointer is good only as long
                // as the CommPort keeps that port object.
                opened = made.get();
                return made;
            };
            port.SetOpener([&](const std::string&) { return open(); });
            // A null result for a negative handle is what makes CommInit(0, -1, ...) answer
            // COMM_BAD_HANDLE.
            port.SetBorrower([&](int handle) { return handle >= 0 ? open() : nullptr; });
            c.run(port, opened);
            // The lines are looked for one by one, so their order is not checked. They may come
            // from the port's threads, hence the waiting, and the CommPort is still alive, so
            // lines from its destructor do not count.
            for (const auto& line : c.lines)
                EXPECT_TRUE(Eventually([&] { return trace.Has(line); })) << line << "\n" << trace.Text();
        }
    }
}

// Port numbers start at 1 and device names at 0, so 10 gives Serial9. Number 257 gives Serial0
// just as 1 does: the number wraps at 256.
TEST(CommPortCodes, PortNumbersNameTheSerialDevices)
{
    const struct
    {
        ULONG number;
        const char* name;
    } cases[] = {
        {1, "\\Device\\Serial0"}, {10, "\\Device\\Serial9"}, {12, "\\Device\\Serial11"}, {257, "\\Device\\Serial0"}};
    for (const auto& c : cases)
        EXPECT_EQ(CommPort::SerialDeviceName(c.number), c.name) << c.number;

    serial::SetPortPath(5, "/dev/test-five");
    EXPECT_EQ(CommPort::DevicePath("\\Device\\Serial4"), "/dev/test-five");
    serial::SetPortPath(5, "");
    // A name that is not a serial device name with a number passes through unchanged, be it a
    // plain path or a name such as SerialX.
    EXPECT_EQ(CommPort::DevicePath("/dev/pts/7"), "/dev/pts/7");
    EXPECT_EQ(CommPort::DevicePath("\\Device\\SerialX"), "\\Device\\SerialX");
}

// The codes do not rise with the rate: 0 to 4 go from 2400 to 38400, 7 is 1200, and 5, 6, 8 and 9
// give 19200. Code 10 is refused, and the rate is then not compared.
TEST(CommPortCodes, BaudAndParityCodes)
{
    const struct
    {
        ULONG code;
        bool known;
        DWORD rate;
    } bauds[] = {{0, true, 2400},  {1, true, 4800},  {2, true, 9600},  {3, true, 19200},
                 {4, true, 38400}, {5, true, 19200}, {6, true, 19200}, {7, true, 1200},
                 {8, true, 19200}, {9, true, 19200}, {10, false, 0}};
    for (const auto& b : bauds)
    {
        DWORD rate = 0;
        EXPECT_EQ(CommPort::BaudRateOf(b.code, &rate), b.known) << b.code;
        if (b.known)
        {
            EXPECT_EQ(rate, b.rate) << b.code;
        }
    }
    serial::Parity parity{};
    EXPECT_TRUE(CommPort::ParityOf(0, &parity));
    EXPECT_EQ(parity, serial::Parity::None);
    EXPECT_TRUE(CommPort::ParityOf(8, &parity));
    EXPECT_EQ(parity, serial::Parity::Odd);
    EXPECT_TRUE(CommPort::ParityOf(24, &parity));
    EXPECT_EQ(parity, serial::Parity::Even);
    EXPECT_FALSE(CommPort::ParityOf(16, &parity));

    EXPECT_EQ(CommPort::LineStatusOf(serial::kLineBreak), COMM_LSR_BREAK);
    EXPECT_EQ(CommPort::LineStatusOf(serial::kLineParity), COMM_LSR_PARITY);
    EXPECT_EQ(CommPort::LineStatusOf(serial::kLineFrame), COMM_LSR_FRAMING);
    // Two different flags of the port end in the same status bit, so the link cannot tell them
    // apart.
    EXPECT_EQ(CommPort::LineStatusOf(serial::kLineOverrun | serial::kLineRxOver), COMM_LSR_OVERRUN);
}

TEST(CommPortLine, DirectLineCarriesOctetsBothWaysOnceEnabled)
{
    PtyPair pty(41);
    RecordingLink link;
    CommPort port(link);
    ASSERT_EQ(port.CommInit(41, -1, 0, ""), COMM_OK);
    EXPECT_EQ(port.DeviceName(), "\\Device\\Serial40");
    EXPECT_EQ(port.comm_is_modem(), 0);
    ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
    EXPECT_EQ(port.LineSettings().baudRate, 9600u);
    EXPECT_EQ(port.LineSettings().parity, serial::Parity::Odd);
    // A direct line watches for breaks and errors only; a modem line adds DSR and RLSD to the
    // mask.
    EXPECT_EQ(port.WaitMask(), SERIAL_EV_BREAK | SERIAL_EV_ERR);
    // The set-up of a direct line: queues and time-outs, special characters, DTR and RTS
    // on without handshake.
    EXPECT_EQ(port.InputQueueSize(), 1024u);
    EXPECT_EQ(port.OutputQueueSize(), 256u);
    EXPECT_EQ(port.Timeouts(), (SerialTimeouts{10, 0, 0, 0, 0}));
    EXPECT_EQ(port.Chars(), (SerialChars{0, 0, 0, 0, 0x11, 0x13}));
    EXPECT_EQ(port.Handflow(), (SerialHandflow{0x01, 0x40, 512, 128}));

    // Before the link enables reception, octets are read and dropped; reading goes on.
    pty.Send({0x01, 0x02});
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(link.Received().empty());
    port.CommEnable();
    pty.Send({0x02, 0x7E, 0x10, 0x03});
    ASSERT_TRUE(Eventually([&] { return link.Received().size() >= 4; }));
    // The exact comparison also shows that the gate drops octets and does not hold them back: a
    // kept 0x01, 0x02 from before CommEnable would stand at the front of the list.
    EXPECT_EQ(link.Received(), (std::vector<BYTE>{0x02, 0x7E, 0x10, 0x03}));

    // Each write ends with one transmit-done notification; a send switches them on again.
    port.TxIntDisable();
    port.SendChr(0x10);
    // The 0x00 in the middle has to reach the far end like the other octets, as the length and not
    // a terminator ends the block.
    const BYTE frame[] = {0x7E, 0x21, 0x00, 0x55, 0x7E};
    port.SendBuf(frame, sizeof(frame));
    EXPECT_EQ(pty.ReadAtLeast(6), (std::vector<BYTE>{0x10, 0x7E, 0x21, 0x00, 0x55, 0x7E}));
    // Notifications count writes and not octets: one octet from SendChr and five from SendBuf make
    // six on the line but two calls of ChrSent.
    EXPECT_TRUE(Eventually([&] { return link.m_sent == 2; }));
    EXPECT_EQ(link.m_exception, 0);

    EXPECT_EQ(port.CommExit(), 0u);
    EXPECT_FALSE(port.IsOpen());
    // Closing a port that is already closed is allowed and gives the same result.
    EXPECT_EQ(port.CommExit(), 0u);
}

TEST(CommPortLine, ExplicitNameIsUsedInsteadOfTheNumber)
{
    PtyPair pty(42);
    RecordingLink link;
    CommPort port(link);
    // The pseudo-terminal is mapped to number 42, so number 7 does not lead to it. The path given
    // as the name does, and it becomes the device name as it stands.
    ASSERT_EQ(port.CommInit(7, -1, 0, pty.SlavePath()), COMM_OK);
    EXPECT_EQ(port.DeviceName(), pty.SlavePath());
    port.CommExit();
}

TEST(CommPortLine, FailuresAndCallsOnAClosedPort)
{
    RecordingLink link;
    CommPort port(link);
    EXPECT_EQ(port.CommInit(3, -1, 0, "/nonexistent/serial-port"), COMM_NO_DEVICE);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.CommInit(0, -1, 0, ""), COMM_BAD_HANDLE);
    EXPECT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK); // no port: nothing to set up
    EXPECT_EQ(port.CommExit(), 0u);

    port.SendChr(0x10);
    EXPECT_EQ(link.m_exception, 1);
    // Cleared so that the next check proves that CommClearRcvQ raises the exception itself.
    link.m_exception = 0;
    port.CommClearRcvQ();
    EXPECT_EQ(link.m_exception, 1);

    PtyPair pty(43);
    ASSERT_EQ(port.CommInit(43, -1, 0, ""), COMM_OK);
    EXPECT_EQ(port.CommOpen(10, 8), COMM_OPEN_FAILED);
    // The second attempt uses the same opened port: a refused CommOpen does not require another
    // CommInit.
    EXPECT_EQ(port.CommOpen(2, 16), COMM_OPEN_FAILED);
    port.CommExit();
}

// The line hangs up while the link listens: the link hears of it once, as of a break, and the
// reader neither delivers anything nor reports it again until the port is closed.
// A write that the port fails is no lost line: it ends as a sent one, and only a line that
// has ended is reported like a break.
TEST(CommPortLine, AFailedWriteEndsAsSentAndOnlyAnEndedLineIsABreak)
{
    using Io = serial::IoResult;
    for (const Io write : {Io::Failed, Io::Closed})
    {
        SCOPED_TRACE(write == Io::Failed ? "failed" : "closed");
        RecordingLink link;
        CommPort port(link);
        // Reads just time out here, so anything the link hears comes from the write.
        port.SetOpener([&](const std::string&) { return std::make_unique<FailingPort>(write, Io::TimedOut); });
        ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
        ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
        port.CommEnable();
        port.SendChr(0x55);
        if (write == Io::Failed)
        {
            EXPECT_TRUE(Eventually([&] { return link.m_sent.load() == 1; }));
            EXPECT_TRUE(link.States().empty());
        }
        else
        {
            EXPECT_TRUE(Eventually([&] { return !link.States().empty(); }));
            EXPECT_EQ(link.States(), (std::vector<BYTE>{COMM_LSR_BREAK}));
            // A write on an ended line is reported as a break in place of the transmit-done
            // notification, not in addition to it.
            EXPECT_EQ(link.m_sent.load(), 0);
        }
        port.CommExit();
    }
}

TEST(CommPortLine, AHungUpLineIsReportedOnceLikeABreak)
{
    PtyPair pty(45);
    RecordingLink link;
    CommPort port(link);
    ASSERT_EQ(port.CommInit(45, -1, 0, ""), COMM_OK);
    ASSERT_EQ(port.CommOpen(2, 8), COMM_OPEN_OK);
    port.CommEnable();
    pty.HangUp();
    ASSERT_TRUE(Eventually([&] { return !link.States().empty(); })) << "the lost line was not reported";
    EXPECT_EQ(port.CommExit(), 0u);
    // Compared after CommExit, so that a repeated report made at any time while the port was open
    // would show as a second entry.
    EXPECT_EQ(link.States(), (std::vector<BYTE>{COMM_LSR_BREAK}));
    EXPECT_TRUE(link.Received().empty());
}

TEST(CommPortLine, ModemLineLeavesTheLineSettingsAndMayKeepTheHandle)
{
    PtyPair pty(44);
    // The first pass leaves the handle to its owner, the second lets the port close it. The master
    // stays open throughout, so the slave can be opened again for the second pass.
    for (BYTE keep : {1, 0})
    {
        int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B4800);
        // Raw mode is needed because the terminal would otherwise hold the single octet 0x42 back
        // until a newline came. The 4800 baud serve as a mark: CommOpen(4, 24) below names 38400
        // with even parity, so finding 4800 afterwards shows that the line was left alone.
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);

        RecordingLink link;
        CommPort port(link);
        ASSERT_EQ(port.CommInit(0, fd, keep, ""), COMM_OK);
        EXPECT_EQ(port.comm_is_modem(), 1);
        ASSERT_EQ(port.CommOpen(4, 24), COMM_OPEN_OK);
        EXPECT_EQ(port.WaitMask(), SERIAL_EV_BREAK | SERIAL_EV_ERR | SERIAL_EV_DSR | SERIAL_EV_RLSD);
        // A modem line keeps its owner's line settings: only queues and time-outs are set.
        EXPECT_EQ(port.Timeouts(), (SerialTimeouts{10, 0, 0, 0, 0}));
        EXPECT_EQ(port.Handflow(), SerialHandflow{});
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B4800));
        port.CommEnable();
        pty.Send({0x42});
        EXPECT_TRUE(Eventually([&] { return link.Received() == std::vector<BYTE>{0x42}; }));
        port.CommExit();
        // F_GETFD fails on a closed descriptor, so the left side says whether the handle is still
        // open. That must be so for keep 1, where the test closes it itself, and not for keep 0,
        // where CommExit has done it.
        EXPECT_EQ(::fcntl(fd, F_GETFD) != -1, keep == 1) << int(keep);
        if (keep)
            ::close(fd);
    }
}

TEST(CommPortLine, LineErrorsReachTheLinkOnlyWhenTheGateIsOpen)
{
    std::atomic<DWORD> errors{0};
    RecordingLink link;
    CommPort port(link);
    port.SetOpener([&](const std::string&) { return std::make_unique<LinePort>(&errors); });
    ASSERT_EQ(port.CommInit(1, -1, 0, ""), COMM_OK);
    ASSERT_EQ(port.CommOpen(3, 8), COMM_OPEN_OK);

    errors = serial::kLineBreak;
    // The value falls to 0 when the port fetches the flag, which proves that it was seen with the
    // gate closed. Without this wait the empty list could merely mean that the port had not looked
    // yet.
    ASSERT_TRUE(Eventually([&] { return errors == 0; }));
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(link.States().empty()); // read and cleared, not reported

    port.CommEnable();
    errors = serial::kLineParity;
    ASSERT_TRUE(Eventually([&] { return !link.States().empty(); }));
    errors = serial::kLineBreak;
    // The break is raised only after the parity error was reported, since a store made earlier
    // could overwrite the unread flag. The final list has two entries, so the break from before
    // CommEnable was dropped for good and not delivered late.
    ASSERT_TRUE(Eventually([&] { return link.States().size() >= 2; }));
    EXPECT_EQ(link.States(), (std::vector<BYTE>{COMM_LSR_PARITY, COMM_LSR_BREAK}));
    port.CommExit();
}

} // namespace
