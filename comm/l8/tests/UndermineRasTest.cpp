// The line's framing before a call: on a pseudo-terminal standing for the modem's port, and
// on a line that is not a terminal.
#include "CUndermineRAS.h"

#include <registry/Registry.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

constexpr const char* kDebugKey = "Software\\Halvren\\Brunnel\\Common\\Debug\\Comm";

void SetDebugModem(DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDebugKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "DebugModem", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// A line that is not a terminal.
class PipePort final : public IModemPort
{
public:
    PipePort() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~PipePort() override { Close(); }
    bool IsOpen() const override { return m_fds[0] >= 0; }
    bool Write(const BYTE*, size_t) override { return true; }
    int Read(BYTE*, size_t, int) override { return 0; }
    void Purge() override {}
    void Close() override
    {
        for (int& fd : m_fds)
            if (fd >= 0)
                ::close(fd), fd = -1;
    }
    int Handle() const override { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
};

class UndermineRas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(::grantpt(m_master), 0);
        ASSERT_EQ(::unlockpt(m_master), 0);
        m_port = OpenTerminalModemPort(::ptsname(m_master), 9600);
        ASSERT_NE(m_port, nullptr);
        ZelSetDebugOutputHook([this](const char* text) { m_trace += text; });
    }
    void TearDown() override
    {
        ZelSetDebugOutputHook({});
        SetDebugModem(0);
        m_port.reset();
        ::close(m_master);
    }
    tcflag_t Flags() const
    {
        termios tio{};
        EXPECT_EQ(::tcgetattr(m_port->Handle(), &tio), 0);
        return tio.c_cflag;
    }

    int m_master = -1;
    std::unique_ptr<IModemPort> m_port;
    std::string m_trace;
};

TEST(UndermineRasFrame, ElevenBitFrameHasEvenParityTenBitNone)
{
    // From a frame that is wrong in every field, and from a clean one.
    const unsigned int starts[] = {CS7 | CSTOPB | PARENB | PARODD | CREAD | CLOCAL, CS5, 0};
    for (const unsigned int start : starts)
    {
        const unsigned int eleven = CUndermineRAS::Framed(start, TRUE);
        EXPECT_EQ(eleven & CSIZE, static_cast<unsigned int>(CS8));
        EXPECT_EQ(eleven & CSTOPB, 0u);
        EXPECT_NE(eleven & PARENB, 0u);
        EXPECT_EQ(eleven & PARODD, 0u) << "even parity";
        const unsigned int ten = CUndermineRAS::Framed(start, FALSE);
        EXPECT_EQ(ten & CSIZE, static_cast<unsigned int>(CS8));
        EXPECT_EQ(ten & (CSTOPB | PARENB | PARODD), 0u);
        // Other settings of the line stay.
        EXPECT_EQ(ten & (CREAD | CLOCAL), start & (CREAD | CLOCAL));
    }
}

TEST_F(UndermineRas, ATerminalLineTakesTheFrame)
{
    SetDebugModem(1);
    CUndermineRAS ras;
    m_trace.clear();
    ras.Apply(m_port.get(), 2, FALSE);
    EXPECT_EQ(ras.DeviceIndex(), 2);
    EXPECT_FALSE(ras.Is11Bit());
    EXPECT_EQ(Flags() & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(Flags() & (PARENB | CSTOPB), 0u);
    EXPECT_TRUE(m_trace.empty()) << m_trace;
    // A pseudo-terminal has no parity to set: the refusal is traced and the line keeps
    // the frame it had; the call goes on all the same.
    ras.Apply(m_port.get(), 2, TRUE);
    EXPECT_TRUE(ras.Is11Bit());
    if (!m_trace.empty())
    {
        EXPECT_NE(m_trace.find("(CUndermineRAS)Error in tcsetattr"), std::string::npos) << m_trace;
    }
    EXPECT_EQ(Flags() & CSIZE, static_cast<tcflag_t>(CS8));
}

TEST_F(UndermineRas, ALineThatIsNoTerminalIsLeftAsItWasAndTraced)
{
    SetDebugModem(1);
    CUndermineRAS ras;
    EXPECT_EQ(ras.DeviceClass(), "comm/datamodem/dialout");
    EXPECT_NE(m_trace.find("(CUndermineRAS) Device class used : comm/datamodem/dialout"), std::string::npos);
    PipePort pipe;
    ras.Apply(&pipe, 0, TRUE);
    EXPECT_NE(m_trace.find("(CUndermineRAS)COMMCONFIG does not contain a modem."), std::string::npos);
    // No port at all: traced, nothing else.
    m_trace.clear();
    ras.Apply(nullptr, 0, FALSE);
    EXPECT_NE(m_trace.find("(CUndermineRAS)Error in tcgetattr"), std::string::npos);
}

} // namespace
