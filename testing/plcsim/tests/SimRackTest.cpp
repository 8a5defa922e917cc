// The simulated controller's rack: the modules it names where the program reads them, the PID
// loop and the position module scanned together, a loop that waits for its table, and the
// command-line options that choose all of it.
#include <PlcSim/CSimRack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr BYTE kAreaSD = 3;
constexpr BYTE kAreaSM = 5;
constexpr BYTE kAreaQ = 130;
constexpr BYTE kAreaV = 132;

WORD Word(const std::vector<BYTE>& area, size_t at)
{
    return static_cast<WORD>((area[at] << 8) | area[at + 1]);
}

float Real(const std::vector<BYTE>& v, size_t at)
{
    const DWORD bits = (static_cast<DWORD>(v[at]) << 24) | (static_cast<DWORD>(v[at + 1]) << 16) |
                       (static_cast<DWORD>(v[at + 2]) << 8) | v[at + 3];
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The first `count` bytes of an area as hex digits, one blank between bytes.
std::string Hex(const std::vector<BYTE>& bytes, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < bytes.size(); ++i)
    {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += (i == 0 ? "" : " ") + std::string(digits);
    }
    return text;
}

std::string BlockType(CSimController& plc, int position)
{
    const char* block = reinterpret_cast<const char*>(plc.Area(kAreaSM).data() + 200 + 50 * position);
    std::string text(block, 16);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST(SimRack, TheModulesAreNamedWhereTheProgramReadsTheRack)
{
    CSimController plc;
    plc.SetUpAsCpuM4X();
    CSimRack rack(plc, CSimRack::Options{});
    const BYTE* ids = plc.Area(kAreaSM).data() + 6;
    // Positions 0 to 3 intelligent modules of 8 inputs and 8 outputs, then the master's two
    // parts, then an empty place.
    const BYTE expected[7] = {0x25, 0x25, 0x25, 0x25, 0x05, 0x1F, 0x80};
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(ids[2 * (position + 1)], expected[position]) << position;
    EXPECT_EQ(BlockType(plc, 0).substr(0, 4), "EMQ6");
    EXPECT_EQ(BlockType(plc, 1), "CPQ9-1");
    EXPECT_EQ(BlockType(plc, 2), "CPQ9-1 INTERNET");
    EXPECT_EQ(BlockType(plc, 3), "EMQ2");
    // The I/O table: each module's first input and output bit.
    const std::vector<BYTE>& sd = plc.Area(kAreaSD);
    const WORD starts[5][2] = {{24, 16}, {32, 24}, {40, 32}, {48, 40}, {56, 48}};
    for (int position = 0; position < 5; ++position)
    {
        EXPECT_EQ(Word(sd, 26 + 6 * (position + 1)), starts[position][0]) << position;
        EXPECT_EQ(Word(sd, 28 + 6 * (position + 1)), starts[position][1]) << position;
    }
    ASSERT_NE(rack.PositionModule(), nullptr);
    ASSERT_NE(rack.AsiMaster(), nullptr);
    ASSERT_NE(rack.PidLoop(0), nullptr);
    EXPECT_EQ(rack.PidLoop(1), nullptr);
}

TEST(SimRack, WithoutModulesTheControllerStandsAlone)
{
    CSimController plc;
    plc.SetUpAsCpuM4X();
    CSimRack::Options options;
    options.modules = false;
    options.pidTables.clear();
    CSimRack rack(plc, options);
    for (int slot = 1; slot < 8; ++slot)
        EXPECT_EQ(plc.Area(kAreaSM)[6 + 2 * slot], 0x80) << slot;
    EXPECT_EQ(rack.PositionModule(), nullptr);
    EXPECT_EQ(rack.PidLoop(0), nullptr);
}

// V memory that holds no loop is the program's own: a loop at its address leaves it as it is
// in RUN; once a loop is there (a sample time), the loop runs beside the position module, which
// jogs at the same time (one rack drives both through the controller's one scan).
TEST(SimRack, TheLoopWaitsForItsTableAndRunsBesideThePositionModule)
{
    CSimController plc;
    plc.SetUpAsCpuM4X();
    CSimRack::Options options;
    options.pidTables = {0};
    options.positionConfig = 600;
    CSimRack rack(plc, options);
    plc.SetOpMode(1);
    std::vector<BYTE>& v = plc.Area(kAreaV);
    v[2] = 0x03;
    v[3] = 0x09; // VW2 = 777, a word of the user's program
    for (int i = 0; i < 5; ++i)
        plc.Handle(nullptr, 0);
    EXPECT_EQ(v[2], 0x03);
    EXPECT_EQ(v[3], 0x09);
    EXPECT_EQ(rack.PidLoop(0)->m_nScans, 0);

    rack.PidLoop(0)->Initialise(0.6f, 0.5f, 1.0f, 0.1f, 0.0f);
    // Jog positive at 20000 pulses/s (the jog speed of the block at VB600 + 54).
    v[600 + 54] = 0x00;
    v[600 + 55] = 0x00;
    v[600 + 56] = 0x4E;
    v[600 + 57] = 0x20;
    plc.Area(kAreaQ)[CSimRack::kPositionOutputByte] = 0x80 | 124;
    for (int i = 0; i < 20; ++i)
    {
        plc.Handle(nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rack.PidLoop(0)->m_nScans, 20);
    EXPECT_GT(Real(v, 0), 0.0f) << "the process follows the loop's output";
    EXPECT_GT(rack.PositionModule()->PositionPulses(), 0.0) << "the axis jogs";
}

// Words of V memory at the default loop's table (VB0) decide whether a loop is there: a loop
// samples only a table that reads as one (a sample time of 0.1 s to 3200 s, a normalised
// process variable and setpoint); every other table is a program's words, left as the
// program wrote them. The first case is what the bottling line's program holds there: the
// level 5.0 and its root, the calls' words 7, 100, 107, 20 and 25, the interrupt's ticks in
// VW18 (VD16 reads as a tiny real above 0) and the table's pointer &VB100 in VD28.
TEST(SimRack, TheLoopSamplesOnlyATableThatReadsAsALoop)
{
    auto real = [](float value)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<size_t, DWORD>> dwords; // V byte offset, value
        bool loop;
    };
    const std::vector<std::pair<size_t, DWORD>> bottling = {{0, real(5.0f)},  {4, real(2.236068f)}, {8, 0x00070064},
                                                            {12, 0x006B0014}, {16, 0x00190115},     {20, 0x03170000},
                                                            {24, 0x01000000}, {28, 0x84000064}};
    auto with = [](std::vector<std::pair<size_t, DWORD>> dwords, size_t at, DWORD value)
    {
        dwords.emplace_back(at, value);
        return dwords;
    };
    const std::vector<std::pair<size_t, DWORD>> loop = {
        {0, real(0.2f)}, {4, real(0.6f)}, {12, real(0.5f)}, {16, real(1.0f)}, {20, real(0.1f)}};
    const Case cases[] = {
        {"the bottling line's words", bottling, false},
        {"a count behind a word 0 as the sample time", with(bottling, 0, real(0.5f)), false},
        {"a process variable above 1", with(loop, 0, real(5.0f)), false},
        {"a negative process variable", with(loop, 0, real(-0.5f)), false},
        {"a setpoint above 1", with(loop, 4, real(7.0f)), false},
        {"a sample time below 0.1 s", with(loop, 16, real(0.05f)), false},
        {"a sample time above 3200 s", with(loop, 16, real(5000.0f)), false},
        {"a negative sample time", with(loop, 16, real(-1.0f)), false},
        {"a sample time not a number", with(loop, 16, 0x7FC00000), false},
        {"an infinite sample time", with(loop, 16, 0x7F800000), false},
        {"a loop", loop, true},
        {"a loop sampled every 0.1 s", with(loop, 16, real(0.1f)), true},
        {"a loop sampled every 3200 s", with(loop, 16, real(3200.0f)), true},
        {"a loop at rest", with(with(loop, 0, real(0.0f)), 4, real(1.0f)), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSimController plc;
        plc.SetUpAsCpuM4X();
        CSimRack rack(plc, CSimRack::Options{});
        std::vector<BYTE>& v = plc.Area(kAreaV);
        for (const auto& [at, value] : c.dwords)
            for (size_t k = 0; k < 4; ++k)
                v[at + k] = static_cast<BYTE>(value >> (24 - 8 * k));
        const std::string before = Hex(v, 80);
        plc.SetOpMode(1);
        for (int i = 0; i < 5; ++i)
            plc.Handle(nullptr, 0);
        const std::string after = Hex(v, 80);
        EXPECT_EQ(rack.PidLoop(0)->m_nScans, c.loop ? 5 : 0);
        if (!c.loop)
            EXPECT_EQ(after, before) << "the program's words changed";
        else
            EXPECT_NE(after, before) << "the loop sampled nothing";
    }
}

TEST(SimRack, TheCommandLineChoosesTheRack)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        std::vector<DWORD> tables;
        DWORD position;
        bool modules;
    };
    const Case cases[] = {
        {{}, true, {0}, 0, true},
        {{"--pid", "VB100"}, true, {100}, 0, true},
        {{"--pid", "VB100", "--pid", "200"}, true, {100, 200}, 0, true},
        {{"--no-pid"}, true, {}, 0, true},
        {{"--position", "vb600", "--no-modules"}, true, {0}, 600, false},
        {{"--pid", "VB99999"}, false, {}, 0, true},
        {{"--pid"}, false, {}, 0, true},
        {{"--position", "MB10"}, false, {}, 0, true},
        {{"--pid", "VB1x"}, false, {}, 0, true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> storage = {"PlcSimPeer"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : storage)
            argv.push_back(s.data());
        CSimRack::Options options;
        std::string error;
        bool all = true;
        for (int i = 1; i < static_cast<int>(argv.size()) && error.empty(); ++i)
            all = CSimRack::ParseOption(static_cast<int>(argv.size()), argv.data(), i, options, error) && all;
        const std::string name = c.args.empty() ? "(none)" : c.args.front() + " ...";
        EXPECT_TRUE(all) << name;
        EXPECT_EQ(error.empty(), c.ok) << name << ": " << error;
        if (!c.ok)
            continue;
        EXPECT_EQ(options.pidTables, c.tables) << name;
        EXPECT_EQ(options.positionConfig, c.position) << name;
        EXPECT_EQ(options.modules, c.modules) << name;
    }
    int i = 1;
    char program[] = "PlcSimPeer";
    char other[] = "--timeout";
    char* argv[] = {program, other};
    CSimRack::Options options;
    std::string error;
    EXPECT_FALSE(CSimRack::ParseOption(2, argv, i, options, error)) << "not an option of the rack";
}

} // namespace
