// The simulated controller's program scan: a program block built with the instruction codec
// is decoded and run; timers count at their resolutions, counters on their edges, and a
// status read of the controller returns the values the scans left.
#include "PlcSim/CSimController.h"
#include "PlcSim/CSimProgramDecode.h"

#include "CSigZelServer.h"

#include <Ifaceset/codec/CInstruction.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using Scan = CSimProgramScan;

constexpr BYTE kI = 129;
constexpr BYTE kQ = 130;
constexpr BYTE kV = 132;

struct Step
{
    WORD id;
    std::vector<COperand> operands;
};

COperand Bit(DWORD area, DWORD byte, DWORD bit)
{
    COperand operand;
    operand.m_nKind = OPERAND_ADDRESS;
    operand.m_Address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    operand.m_Address.m_eSize = OPSIZE_BIT;
    operand.m_Address.m_ulOffset = byte * 8 + bit;
    operand.m_Address.m_eMode = ADDR_DIRECT;
    return operand;
}

COperand Element(DWORD area, DWORD number)
{
    COperand operand = Bit(area, 0, 0);
    operand.m_Address.m_eSize = OPSIZE_WORD;
    operand.m_Address.m_ulOffset = number;
    return operand;
}

COperand Word(DWORD area, DWORD byte)
{
    COperand operand = Element(area, byte);
    return operand;
}

COperand Constant(DWORD value, OPERAND_SIZE size = OPSIZE_WORD)
{
    COperand operand;
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal.m_eType = size == OPSIZE_BYTE ? LITERAL_UNSIGNED : LITERAL_SIGNED;
    operand.m_Literal.m_eSize = size;
    operand.m_Literal.m_Data.m_ulValue = value;
    return operand;
}

class SimProgramScan : public ::testing::Test
{
protected:
    SimProgramScan()
    {
        ZelCreateInstance<CSigZelServer>(ISigZelServer::iid, reinterpret_cast<void**>(&m_server));
        const std::u16string path = ZelToUtf16(PLCSIM_SIGNATURE_FILE);
        EXPECT_EQ(m_server->CreateInstructionSignatures(path.c_str()), S_OK);
    }

    // A program block as the program's block builder lays one out: the header with the code's
    // length, the main program's prefix, the instructions and the main program's end.
    std::vector<BYTE> Block(const std::vector<Step>& steps)
    {
        std::vector<BYTE> code = {0xFE, 0x24, 0x01, 0x4A, 0x82, 0x10, 0x00};
        CEdgeTable edges;
        std::vector<Step> all = steps;
        all.push_back({806, {}});
        for (const Step& step : all)
        {
            CInstruction instruction(m_server);
            instruction.SetID(step.id);
            for (const COperand& operand : step.operands)
            {
                if (operand.m_nKind == OPERAND_LITERAL)
                {
                    const CLiteralOperand literal(operand.m_Literal);
                    instruction.AddOperand(&literal);
                }
                else
                {
                    const CAddressOperand address(operand.m_Address);
                    instruction.AddOperand(&address);
                }
            }
            CByteArray bytes;
            EXPECT_EQ(instruction.Assemble(bytes, edges), 0) << "instruction " << step.id;
            code.insert(code.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
        }
        std::vector<BYTE> block(36, 0);
        block[5] = 0x08;
        block[34] = static_cast<BYTE>(code.size() >> 8);
        block[35] = static_cast<BYTE>(code.size());
        block.insert(block.end(), code.begin(), code.end());
        return block;
    }

    // The controller in RUN with the program loaded as a download leaves it. The tests count
    // the program's time themselves (ScanProgram): a status read between two scans lets none
    // of the machine's time pass, however busy the machine is.
    void Load(const std::vector<Step>& steps)
    {
        m_plc.HoldScanClock(true);
        m_plc.RunProgram(
            [](const std::vector<BYTE>& block)
            {
                std::string error;
                auto program = PlcSimDecodeProgram(block, "", &error);
                EXPECT_EQ(error, "");
                return program;
            });
        m_plc.PutBlock('8', 1, 'A', Block(steps));
        m_plc.SetOpMode(1);
        m_plc.ScanProgram(0);
    }

    void Input(int bit, bool on)
    {
        BYTE& byte = m_plc.Area(kI)[0];
        byte = static_cast<BYTE>(on ? (byte | (1 << bit)) : (byte & ~(1 << bit)));
    }

    // The timer's or counter's value and bit as a status read of the element finds them.
    std::pair<int, bool> Read(BYTE kind, int number)
    {
        const std::vector<BYTE> request = {0x32, 0x01, 0,    0, 0,    7,    0,    14,
                                           0,    0,    0x04, 1, 0x12, 0x0A, 0x10, kind,
                                           0,    1,    0,    0, kind, 0,    0,    static_cast<BYTE>(number)};
        const std::vector<BYTE> reply = m_plc.Handle(request.data(), static_cast<int>(request.size()));
        const size_t at = 12 + 2 + 4; // header, parameter, item head
        EXPECT_GE(reply.size(), at + (kind == Scan::kAreaTimer ? 5 : 3));
        EXPECT_EQ(reply[14], 0xFF);
        const std::vector<BYTE> area(reply.begin() + at, reply.end());
        return {Scan::ElementValue(area, kind, 0), Scan::ElementBit(area, kind, 0)};
    }

    CComPtr<ISigZelServer> m_server;
    CSimController m_plc;
};

TEST_F(SimProgramScan, DecodesTheMainProgram)
{
    Load({{510, {Bit(AREA_I, 0, 0)}},
          {514, {Bit(AREA_M, 1, 2)}},
          {532, {Bit(AREA_Q, 0, 0)}},
          {855, {Element(AREA_T, 37), Constant(100)}},
          {700, {Element(AREA_C, 5), Word(AREA_V, 10)}}});
    // The main program's prefix counts as the program's first instruction, as the program
    // numbers them for status; it does nothing.
    const auto program = m_plc.ScannedProgram();
    ASSERT_EQ(program.size(), 7u);
    EXPECT_EQ(program[0].op, Scan::Op::Nop);
    EXPECT_EQ(program[0].byteOffset, 0u);
    EXPECT_EQ(program[1].op, Scan::Op::Load);
    EXPECT_EQ(program[1].first.area, kI);
    EXPECT_EQ(program[1].byteOffset, 7u);
    EXPECT_EQ(program[2].op, Scan::Op::And);
    EXPECT_TRUE(program[2].negated);
    EXPECT_EQ(program[2].first.offset, 10u);
    EXPECT_EQ(program[3].first.area, kQ);
    EXPECT_EQ(program[4].op, Scan::Op::Ton);
    EXPECT_EQ(program[4].first.area, Scan::kAreaTimer);
    EXPECT_EQ(program[4].first.offset, 37u);
    EXPECT_TRUE(program[4].second.constant);
    EXPECT_EQ(program[4].second.value, 100);
    EXPECT_EQ(program[5].op, Scan::Op::Ctu);
    EXPECT_EQ(program[5].second.area, kV);
    EXPECT_EQ(program[5].second.offset, 10u);
    EXPECT_EQ(program[6].op, Scan::Op::End);
}

TEST_F(SimProgramScan, BitLogicDrivesTheOutputs)
{
    // LD I0.0 / AN I0.1 / = Q0.0 / LD I0.2 / O I0.3 / = Q0.1
    Load({{510, {Bit(AREA_I, 0, 0)}},
          {514, {Bit(AREA_I, 0, 1)}},
          {532, {Bit(AREA_Q, 0, 0)}},
          {510, {Bit(AREA_I, 0, 2)}},
          {512, {Bit(AREA_I, 0, 3)}},
          {532, {Bit(AREA_Q, 0, 1)}}});
    const struct
    {
        BYTE inputs;
        BYTE outputs;
    } cases[] = {{0x00, 0x00}, {0x01, 0x01}, {0x03, 0x00}, {0x04, 0x02}, {0x09, 0x03}};
    for (const auto& c : cases)
    {
        m_plc.Area(kI)[0] = c.inputs;
        m_plc.ScanProgram(10);
        EXPECT_EQ(m_plc.Area(kQ)[0], c.outputs) << "inputs " << int(c.inputs);
    }
}

TEST_F(SimProgramScan, TimersCountAtTheirResolutions)
{
    // T32 counts milliseconds, T33 tens, T37 hundreds: each TON gets 1,000 ticks.
    Load({{510, {Bit(AREA_I, 0, 0)}},
          {855, {Element(AREA_T, 32), Constant(1000)}},
          {855, {Element(AREA_T, 33), Constant(100)}},
          {855, {Element(AREA_T, 37), Constant(10)}}});
    Input(0, true);
    for (int i = 0; i < 20; ++i)
        m_plc.ScanProgram(45); // 900 ms in uneven steps: the rest carries over
    EXPECT_EQ(Read(Scan::kAreaTimer, 32), std::make_pair(900, false));
    EXPECT_EQ(Read(Scan::kAreaTimer, 33), std::make_pair(90, false));
    EXPECT_EQ(Read(Scan::kAreaTimer, 37), std::make_pair(9, false));
    m_plc.ScanProgram(100);
    EXPECT_EQ(Read(Scan::kAreaTimer, 32), std::make_pair(1000, true));
    EXPECT_EQ(Read(Scan::kAreaTimer, 33), std::make_pair(100, true));
    EXPECT_EQ(Read(Scan::kAreaTimer, 37), std::make_pair(10, true));
    // Counting goes on past the preset, up to the largest value.
    m_plc.ScanProgram(40000);
    EXPECT_EQ(Read(Scan::kAreaTimer, 32).first, 32767);
    // The input off: an on-delay timer drops to 0.
    Input(0, false);
    m_plc.ScanProgram(10);
    EXPECT_EQ(Read(Scan::kAreaTimer, 37), std::make_pair(0, false));
}

TEST_F(SimProgramScan, RetentiveAndOffDelayTimers)
{
    // LD I0.0 / TONR T1, 20 (10 ms) / TOF T33, 5 (10 ms) / LD I0.1 / R T1, 1
    Load({{510, {Bit(AREA_I, 0, 0)}},
          {856, {Element(AREA_T, 1), Constant(20)}},
          {857, {Element(AREA_T, 33), Constant(5)}},
          {510, {Bit(AREA_I, 0, 1)}},
          {536, {Bit(AREA_T, 0, 1), Constant(1, OPSIZE_BYTE)}}});
    Input(0, true);
    m_plc.ScanProgram(150);
    EXPECT_EQ(Read(Scan::kAreaTimer, 1), std::make_pair(15, false));
    EXPECT_EQ(Read(Scan::kAreaTimer, 33), std::make_pair(0, true)) << "TOF: on at once, no time";
    Input(0, false);
    m_plc.ScanProgram(30);
    EXPECT_EQ(Read(Scan::kAreaTimer, 1), std::make_pair(15, false)) << "TONR keeps its value";
    EXPECT_EQ(Read(Scan::kAreaTimer, 33), std::make_pair(3, true));
    m_plc.ScanProgram(30);
    EXPECT_EQ(Read(Scan::kAreaTimer, 33), std::make_pair(5, false)) << "TOF off at its preset";
    Input(0, true);
    m_plc.ScanProgram(50);
    EXPECT_EQ(Read(Scan::kAreaTimer, 1), std::make_pair(20, true));
    Input(0, false);
    Input(1, true);
    m_plc.ScanProgram(10);
    EXPECT_EQ(Read(Scan::kAreaTimer, 1), std::make_pair(0, false)) << "reset clears TONR";
}

TEST_F(SimProgramScan, CountersCountEdges)
{
    // CTU C0, 3: up I0.0, reset I0.1. CTD C1, 2: down I0.0, load I0.2. CTUD C2, 1: up I0.0,
    // down I0.3, reset I0.1.
    Load({{510, {Bit(AREA_I, 0, 0)}},
          {510, {Bit(AREA_I, 0, 1)}},
          {700, {Element(AREA_C, 0), Constant(3)}},
          {510, {Bit(AREA_I, 0, 0)}},
          {510, {Bit(AREA_I, 0, 2)}},
          {701, {Element(AREA_C, 1), Constant(2)}},
          {510, {Bit(AREA_I, 0, 0)}},
          {510, {Bit(AREA_I, 0, 3)}},
          {510, {Bit(AREA_I, 0, 1)}},
          {702, {Element(AREA_C, 2), Constant(1)}}});
    Input(2, true);
    m_plc.ScanProgram(10);
    EXPECT_EQ(Read(Scan::kAreaCounter, 1), std::make_pair(2, false)) << "CTD loads its preset";
    Input(2, false);
    for (int pulse = 0; pulse < 3; ++pulse)
    {
        Input(0, true);
        m_plc.ScanProgram(10);
        m_plc.ScanProgram(10); // a held input counts once
        Input(0, false);
        m_plc.ScanProgram(10);
    }
    EXPECT_EQ(Read(Scan::kAreaCounter, 0), std::make_pair(3, true));
    EXPECT_EQ(Read(Scan::kAreaCounter, 1), std::make_pair(0, true)) << "CTD stops at 0";
    EXPECT_EQ(Read(Scan::kAreaCounter, 2), std::make_pair(3, true));
    for (int pulse = 0; pulse < 5; ++pulse)
    {
        Input(3, true);
        m_plc.ScanProgram(10);
        Input(3, false);
        m_plc.ScanProgram(10);
    }
    EXPECT_EQ(Read(Scan::kAreaCounter, 2), std::make_pair(-2, false)) << "CTUD counts below 0";
    Input(1, true);
    m_plc.ScanProgram(10);
    EXPECT_EQ(Read(Scan::kAreaCounter, 0), std::make_pair(0, false));
    EXPECT_EQ(Read(Scan::kAreaCounter, 2), std::make_pair(0, false));
}

TEST_F(SimProgramScan, StopHoldsTheValuesAndRunRestartsOnDelayTimers)
{
    Load({{510, {Bit(AREA_I, 0, 0)}}, {855, {Element(AREA_T, 37), Constant(50)}}});
    Input(0, true);
    m_plc.ScanProgram(500);
    m_plc.SetOpMode(0);
    m_plc.ScanProgram(500);
    EXPECT_EQ(Read(Scan::kAreaTimer, 37).first, 5) << "no scan in STOP";
    m_plc.SetOpMode(1);
    m_plc.ScanProgram(100);
    EXPECT_EQ(Read(Scan::kAreaTimer, 37).first, 1);
}

// What the controller records of each statement for execution status: scanned, power flow and
// stack after it, and the values its record carries by its signature (a contact its bit, a
// timer its preset but not the timer itself); the statements after a taken END are not scanned.
TEST_F(SimProgramScan, ExecutionStatusFollowsTheScan)
{
    std::string error;
    Scan scan;
    scan.SetProgram(PlcSimDecodeProgram(Block({{510, {Bit(AREA_I, 0, 0)}},
                                               {514, {Bit(AREA_I, 0, 1)}},
                                               {532, {Bit(AREA_Q, 0, 0)}},
                                               {855, {Element(AREA_T, 37), Constant(100)}}}),
                                        "", &error));
    ASSERT_EQ(error, "");
    // Index 0 is the main program's prefix.
    const auto& program = scan.Program();
    ASSERT_EQ(program.size(), 6u);
    EXPECT_TRUE(program[0].status.empty());
    ASSERT_EQ(program[1].status.size(), 1u);
    EXPECT_EQ(program[1].status[0].operand.area, kI);
    EXPECT_EQ(program[1].status[0].bytes, 1);
    ASSERT_EQ(program[4].status.size(), 1u) << "the timer's record carries its preset only";
    EXPECT_TRUE(program[4].status[0].operand.constant);
    EXPECT_EQ(program[4].status[0].bytes, 2);
    EXPECT_TRUE(program[5].status.empty());

    std::map<BYTE, std::vector<BYTE>> areas = {{kI, std::vector<BYTE>(4, 0)},
                                               {kQ, std::vector<BYTE>(4, 0)},
                                               {Scan::kAreaTimer, std::vector<BYTE>(256 * 5, 0)}};
    // The contact, the negated contact, the coil and the timer box, which passes its input on.
    const struct
    {
        BYTE inputs;
        std::vector<BYTE> bits;
        BYTE firstValue;
    } cases[] = {
        {0x00, {0x80, 0x80, 0x80, 0x80}, 0},
        {0x01, {0xC1, 0xC1, 0xC1, 0xC1}, 1},
        {0x03, {0xC1, 0x80, 0x80, 0x80}, 1},
    };
    for (const auto& c : cases)
    {
        areas[kI][0] = c.inputs;
        scan.Scan(areas, 10);
        const std::vector<BYTE>& bits = scan.StatusBits();
        ASSERT_EQ(bits.size(), 6u);
        EXPECT_EQ(std::vector<BYTE>(bits.begin() + 1, bits.begin() + 5), c.bits) << "inputs " << int(c.inputs);
        EXPECT_NE(bits[5] & 0x80, 0) << "the main program's end is scanned";
        EXPECT_EQ(Scan::StatusValueBytes(areas, program[1].status[0]), std::vector<BYTE>({c.firstValue}));
    }
    EXPECT_EQ(Scan::StatusValueBytes(areas, program[4].status[0]), std::vector<BYTE>({0x00, 0x64}));
}

TEST(SimTimerRanges, FromTheFeatureFile)
{
    const auto ranges = PlcSimTimerRanges(PLCSIM_FEATURE_FILE, "CPU L1");
    ASSERT_FALSE(ranges.empty());
    Scan scan;
    scan.SetTimerRanges(ranges);
    const struct
    {
        int timer;
        bool retentive;
        int ms;
    } cases[] = {{0, true, 1},    {4, true, 10},    {31, true, 100}, {32, false, 1},
                 {36, false, 10}, {63, false, 100}, {64, false, 0},  {32, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(scan.Resolution(c.timer, c.retentive), c.ms) << "T" << c.timer;
    EXPECT_TRUE(PlcSimTimerRanges(PLCSIM_FEATURE_FILE, "CPU X9").empty());
    EXPECT_FALSE(PlcSimTimerRanges(PLCSIM_FEATURE_FILE, "CPU M4X").empty());
}

} // namespace

namespace
{

// A data block loaded as the active one gives V memory its bytes from V0 on, once: values the
// program writes afterwards stay until another data block comes.
TEST(SimDataBlock, TheActiveDataBlockFillsVMemory)
{
    CSimController plc;
    std::vector<BYTE> block(36, 0);
    const std::vector<BYTE> image = {5, 0, 0x03, 0xE8};
    block[34] = 0;
    block[35] = static_cast<BYTE>(image.size());
    block.insert(block.end(), image.begin(), image.end());
    plc.Area(kV)[4] = 0x99;
    plc.PutBlock('A', 1, 'P', block); // passive: not yet the controller's
    const std::vector<BYTE> read = {0x32, 0x01, 0,    0,    0, 7, 0, 14, 0,  0, 0x04, 1,
                                    0x12, 0x0A, 0x10, 0x02, 0, 6, 0, 1,  kV, 0, 0,    0};
    std::vector<BYTE> reply = plc.Handle(read.data(), static_cast<int>(read.size()));
    EXPECT_EQ(plc.Area(kV)[0], 0);
    plc.PutBlock('A', 1, 'A', block);
    reply = plc.Handle(read.data(), static_cast<int>(read.size()));
    ASSERT_GE(reply.size(), 24u);
    EXPECT_EQ(std::vector<BYTE>(reply.begin() + 18, reply.begin() + 24),
              std::vector<BYTE>({5, 0, 0x03, 0xE8, 0x99, 0}));
    plc.Area(kV)[0] = 7;
    plc.Handle(read.data(), static_cast<int>(read.size()));
    EXPECT_EQ(plc.Area(kV)[0], 7) << "the same block is not applied again";
    plc.PutBlock('A', 1, 'A', block);
    plc.Handle(read.data(), static_cast<int>(read.size()));
    EXPECT_EQ(plc.Area(kV)[0], 7) << "nor when it is loaded again unchanged";
    block[36] = 6;
    plc.PutBlock('A', 1, 'A', block);
    plc.Handle(read.data(), static_cast<int>(read.size()));
    EXPECT_EQ(plc.Area(kV)[0], 6) << "another data block gives its bytes at the next exchange";
}

} // namespace
