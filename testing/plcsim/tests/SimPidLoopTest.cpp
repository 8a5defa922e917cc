// The simulated controller's PID loop: the process follows the output with its lag, the loop
// brings it to the setpoint, and auto-tune runs, ends and reports as the tuning panel reads it.
#include <PlcSim/CSimPidLoop.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

constexpr DWORD kTable = 200;

class SimPidLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_plc.Area(CSimPidLoop::kAreaV).assign(1024, 0);
        m_plc.SetOpMode(1);
        m_loop.Initialise(0.6f, 0.5f, 1.0f, 0.1f, 0.0f);
    }

    // One exchange: one sample of the loop.
    void Scans(int n)
    {
        for (int i = 0; i < n; ++i)
            m_plc.Handle(nullptr, 0);
    }
    float Real(int offset)
    {
        const BYTE* p = m_plc.Area(CSimPidLoop::kAreaV).data() + kTable + offset;
        const DWORD bits = (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                           (static_cast<DWORD>(p[2]) << 8) | p[3];
        float v = 0;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    BYTE& Byte(int offset) { return m_plc.Area(CSimPidLoop::kAreaV)[kTable + offset]; }

    CSimController m_plc;
    CSimPidLoop m_loop{m_plc, kTable};
};

TEST_F(SimPidLoop, ProcessSettlesAtTheSetpointInRunAndStandsStillInStop)
{
    Scans(2); // the first sample sets the output, the second moves the process by the lag
    const float first = Real(0);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.3f);
    Scans(300);
    EXPECT_NEAR(Real(0), 0.6f, 0.01f);
    EXPECT_NEAR(Real(8), 0.6f, 0.02f);

    m_plc.SetOpMode(0);
    const int scans = m_loop.m_nScans;
    Scans(5);
    EXPECT_EQ(m_loop.m_nScans, scans);
}

TEST_F(SimPidLoop, AutoTuneRunsEndsWithRecommendationsOrAnInjectedFailure)
{
    Byte(40) = 1;
    Scans(1);
    EXPECT_EQ(Byte(41) & 1, 1);
    EXPECT_EQ(Byte(42), 0);
    Scans(m_loop.m_nTuneSamples);
    EXPECT_EQ(Byte(41) & 1, 0);
    EXPECT_EQ(Byte(42), 0x80);
    EXPECT_GT(Real(60), 0.0f);
    EXPECT_GT(Real(64), 0.0f);
    // Finished: no new test starts while the result stands.
    Scans(3);
    EXPECT_EQ(Byte(41) & 1, 0);

    // Cleared result and control bit set again: a new test, that fails as injected.
    Byte(42) = 0;
    m_loop.m_nFailCode = 3;
    Scans(m_loop.m_nTuneSamples + 1);
    EXPECT_EQ(Byte(42), 0x83);

    // Clearing the control bit during a test aborts it without a result.
    Byte(42) = 0;
    Scans(2);
    ASSERT_EQ(Byte(41) & 1, 1);
    Byte(40) = 0;
    Scans(1);
    EXPECT_EQ(Byte(41) & 1, 0);
    EXPECT_EQ(Byte(42), 0);
}

} // namespace
