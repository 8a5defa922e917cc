// Assembling and disassembling a program of about 10,000 instructions (about 24 KB of
// instruction bytes), the size of a large controller program.
#include <Ifaceset/codec/CInstructionList.h>

#include "FakeSigServer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Measures a CInstructionList turning instructions into bytes and back, on one generated program
// that all three benchmarks share. The Program constructor fills the signature table, builds the
// list and assembles it once, and the resulting bytes feed both decoding benchmarks. Those two
// differ in their target: one decodes into the same list again and again, the other into a new
// list whose creation and destruction are left out of the time. A status of 0 means success
// throughout.
constexpr int kInstructions = 10000;

CAddressOperand Address(DWORD area, LONG size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_ulOffset = offset;
    address.m_eMode = ADDR_DIRECT;
    return CAddressOperand(address);
}

CLiteralOperand Literal(LONG type, LONG size, DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    // The value is stored through m_ulValue whatever type and size the caller names.
    literal.m_Data.m_ulValue = value;
    return CLiteralOperand(literal);
}

// The program: mostly bit logic (format A), with moves (D), far bits (B) and jumps (F);
// 10,000 instructions, 26,182 bytes.
struct Program
{
    Program()
    {
        // The table is filled before the list is built or assembled, since the server pointer set
        // next refers to this same object.
        zeltest::fakesig::FillTable(table);
        server = &table;
        CInstruction instruction(server);
        for (int i = 0; i < kInstructions; ++i)
        {
            // One instruction object serves all passes, so the ID and operands of the previous
            // pass are cleared before new ones are set.
            instruction.Empty();
            // Of every ten instructions, seven take the default branch and one each takes cases 7,
            // 8 and 9, which makes 7,000 and three times 1,000 in all.
            switch (i % 10)
            {
            case 7:
            {
                instruction.SetID(40);
                // For i = 4007 the move reads V offset 7 and writes M offset 17. Since i ends in 7
                // here, the M offset can only be 7, 17 or 27.
                const CAddressOperand in = Address(AREA_V, OPSIZE_WORD, static_cast<DWORD>(i % 4000));
                const CAddressOperand out = Address(AREA_M, OPSIZE_WORD, static_cast<DWORD>(i % 30));
                instruction.AddOperand(&in);
                instruction.AddOperand(&out);
                break;
            }
            case 8:
            {
                instruction.SetID(1);
                const CAddressOperand bit = Address(AREA_V, OPSIZE_BIT, static_cast<DWORD>(i));
                instruction.AddOperand(&bit);
                break;
            }
            case 9:
            {
                instruction.SetID(60);
                const CLiteralOperand label = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
                instruction.AddOperand(&label);
                break;
            }
            default:
            {
                instruction.SetID(static_cast<WORD>(1 + i % 3));
                const CAddressOperand bit =
                    Address(i % 2 == 0 ? AREA_I : AREA_Q, OPSIZE_BIT, static_cast<DWORD>(i % 512));
                instruction.AddOperand(&bit);
                break;
            }
            }
            list.Add(instruction);
        }
        CEdgeTable edges;
        // A failed assembly leaves the array empty, so the decoders are not handed partial output.
        if (list.Assemble(bytes, edges) != 0)
            bytes.RemoveAll();
    }

    // Declared before the smart pointer to it: members are destroyed in reverse order, so the
    // pointer lets go while the table still exists.
    zeltest::FakeSigServer table;
    CComPtr<ISigZelServer> server;
    CInstructionList list{server};
    CByteArray bytes;
};

Program& TheProgram()
{
    static Program program;
    return program;
}

void BM_Assemble(benchmark::State& state)
{
    Program& program = TheProgram();
    // Kept outside the loop so that the size of the last result can be reported afterwards.
    CByteArray bytes;
    for (auto _ : state)
    {
        CEdgeTable edges;
        if (program.list.Assemble(bytes, edges) != 0)
            state.SkipWithError("assembly failed");
        benchmark::DoNotOptimize(bytes.GetData());
    }
    state.counters["instructions"] = program.list.GetSize();
    state.counters["bytes"] = bytes.GetSize();
}
BENCHMARK(BM_Assemble)->Unit(benchmark::kMillisecond);

void BM_DisAssemble(benchmark::State& state)
{
    Program& program = TheProgram();
    // Reused by every pass, so this figure includes clearing as well as decoding.
    CInstructionList decoded(program.server);
    // Each pass also empties the previous pass's 10,000 instructions.
    for (auto _ : state)
    {
        CEdgeTable edges;
        if (decoded.DisAssemble(program.bytes, edges) != 0)
            state.SkipWithError("disassembly failed");
        benchmark::DoNotOptimize(decoded.GetSize());
    }
    state.counters["instructions"] = decoded.GetSize();
    state.counters["bytes"] = program.bytes.GetSize();
}
BENCHMARK(BM_DisAssemble)->Unit(benchmark::kMillisecond);

// Decoding alone: into a new list each time, whose destruction is not timed.
void BM_DisAssembleIntoNewList(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto decoded = std::make_unique<CInstructionList>(program.server);
        state.ResumeTiming();
        // Created and destroyed while the clock runs, unlike the list: its scope ends after timing
        // has resumed.
        CEdgeTable edges;
        if (decoded->DisAssemble(program.bytes, edges) != 0)
            state.SkipWithError("disassembly failed");
        benchmark::DoNotOptimize(decoded->GetSize());
        state.PauseTiming();
        // Destroys the decoded instructions before the clock restarts.
        decoded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DisAssembleIntoNewList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
