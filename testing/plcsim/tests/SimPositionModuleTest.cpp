// The simulated controller's position module: it names itself in the rack, starts a command on
// the rising edge of its execute bit and reports done in its result byte, jogs while the bit is
// held, seeks its reference point and ends a command with an injected result.
#include <PlcSim/CSimPositionModule.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{

constexpr DWORD kConfig = 600;
constexpr int kQ = 2;

class SimPositionModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BYTE* c = V() + kConfig;
        std::memcpy(c, "MQ06A", 5);
        PutDword(c + 38, 40000); // reference-point fast speed
        PutDword(c + 54, 20000); // jog speed
    }

    BYTE* V() { return m_plc.Area(CSimPositionModule::kAreaV).data(); }
    BYTE* Block() { return m_plc.Area(CSimPositionModule::kAreaSM).data() + 200; }
    static void PutDword(BYTE* p, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
    }
    static LONG GetDword(const BYTE* p)
    {
        return static_cast<LONG>((static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                                 (static_cast<DWORD>(p[2]) << 8) | p[3]);
    }
    // One exchange: one scan of the module.
    void Scan() { m_plc.Handle(nullptr, 0); }
    // The command byte as the panel writes it, then one scan.
    void Command(BYTE value)
    {
        m_plc.Area(CSimPositionModule::kAreaQ)[kQ] = value;
        Scan();
    }
    // Scans until the module reports done (a bounded number of rounds).
    bool ScanUntilDone()
    {
        for (int i = 0; i < 400; ++i)
        {
            if (Block()[34] & 0x80)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Scan();
        }
        return (Block()[34] & 0x80) != 0;
    }

    CSimController m_plc;
    CSimPositionModule m_module{m_plc, 0, kQ, kConfig};
};

TEST_F(SimPositionModule, NamesItselfInTheRack)
{
    const BYTE* sm = m_plc.Area(CSimPositionModule::kAreaSM).data();
    EXPECT_EQ(sm[6 + 2], 0x25) << "intelligent discrete module in slot 1";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Block()), 13), "EMQ6 position");
    EXPECT_EQ(GetDword(Block() + 46), static_cast<LONG>(0x08000000 | kConfig));
    const BYTE* sd = m_plc.Area(CSimPositionModule::kAreaSD).data();
    EXPECT_EQ((sd[34] << 8) | sd[35], 8 * kQ) << "its output byte in the I/O table";
    EXPECT_EQ(m_module.ModuleOffset(), 200);
}

// Jog + runs while the execute bit stays set and ends (done) when it falls; the edge starts a
// command once only.
TEST_F(SimPositionModule, JogRunsWhileTheExecuteBitIsSet)
{
    Block()[34] = 0x00;
    Command(0x80 | 124);
    for (int i = 0; i < 20; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Scan();
    }
    EXPECT_GT(m_module.PositionPulses(), 0.0);
    EXPECT_GT(GetDword(Block() + 30), 0) << "a speed is reported";
    EXPECT_EQ(Block()[34] & 0x80, 0) << "not done while jogging";
    EXPECT_EQ(m_module.m_nCommands, 1);
    Command(124);
    EXPECT_EQ(Block()[34], 0x80);
    EXPECT_EQ(GetDword(Block() + 30), 0);
    EXPECT_GT(m_module.m_nJogScans, 0);
}

// Seeking the reference point travels to the switch and makes the offset the position; a
// loaded position and the zero offset take effect at once.
TEST_F(SimPositionModule, SeeksTheReferencePointAndLoadsPositions)
{
    m_module.SetPositionPulses(500);
    Block()[34] = 0x00;
    Command(0x80 | 126);
    ASSERT_TRUE(ScanUntilDone());
    EXPECT_TRUE(m_module.m_bReferenced);
    EXPECT_DOUBLE_EQ(m_module.PositionPulses(), 0.0);
    EXPECT_EQ(Block()[34], 0x80);

    Command(0);
    PutDword(V() + kConfig + 80, 1234);
    Block()[34] = 0x00;
    Command(0x80 | 121);
    EXPECT_EQ(Block()[34], 0x80);
    EXPECT_DOUBLE_EQ(m_module.PositionPulses(), 1234.0);
    Scan();
    EXPECT_EQ(GetDword(Block() + 26), 1234);
    Command(0);
    Command(0x80 | 123);
    EXPECT_DOUBLE_EQ(m_module.PositionPulses(), 0.0);
}

// An injected result ends the next command at once with it; the module's error word is its own.
TEST_F(SimPositionModule, AnInjectedResultEndsTheNextCommand)
{
    m_module.m_nNextResult = 5;
    m_module.SetModuleError(14);
    Block()[34] = 0x00;
    Command(0x80 | 127);
    EXPECT_EQ(Block()[34], 0x85);
    EXPECT_EQ((Block()[20] << 8) | Block()[21], 14);
    Command(0);
    Command(0x80 | 120);
    EXPECT_EQ(Block()[34], 0x80) << "the error cleared";
    EXPECT_EQ((Block()[20] << 8) | Block()[21], 0);
}

} // namespace
