// The program block of the largest program a controller holds: 64 units (the main program,
// 48 subroutines with parameters, 15 interrupt routines) of 20,000 instructions in all,
// assembled from the project and decoded back into a project. Target: under 50 ms each.
#include <testing/BlockSignatures.h>
#include "CBlockZel.h"
#include <testing/FakeBlockProject.h>

#include <win/TaskMem.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Times both directions of one conversion on a shared program: a project of units is assembled
// into block bytes, and those bytes are decoded into an empty project. Both benchmarks fetch the
// program through TheProgram before their loops, so building it is not timed. The constructor sets
// up the signature server, creates the builder, fills the project and assembles it once; that
// block is the input of the decoding benchmark. A failed step or an empty block there aborts the
// process.
constexpr int kUnits = 64;
constexpr int kInstructions = 20000;

FakeOperand Address(DWORD area, LONG size, DWORD offset)
{
    FakeOperand o;
    o.m_bAddress = true;
    o.m_Address.eSize = size;
    o.m_Address.dwMemoryArea = area;
    o.m_Address.dwOffset = offset;
    return o;
}

FakeInstruction Inst(LONG id, std::vector<FakeOperand> operands)
{
    FakeInstruction i;
    i.m_nId = id;
    i.m_Operands = std::move(operands);
    return i;
}

struct Program
{
    Program()
    {
        // The short-circuiting || keeps the order: the signature library is chosen before the
        // server is created, and the server exists before its instruction signatures are built.
        if (FAILED(UseBlockSignatures(ZEL_SIGNSERVER_LIBRARY)) ||
            FAILED(sig.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)) ||
            FAILED(sig->CreateInstructionSignatures(nullptr)))
            std::abort();
        IBlockZel* pBuilder = nullptr;
        IBlockZelRetrieve* pProject = nullptr;
        if (FAILED(ZelCreateInstance<CBlockZel>(IBlockZel::iid, reinterpret_cast<void**>(&pBuilder))) ||
            FAILED(ZelCreateInstance<FakeBlockProject>(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&pProject))))
            std::abort();
        // Attach takes over the reference that creation returned without adding another. The
        // downcasts hold because ZelCreateInstance was given these very classes.
        builder.Attach(static_cast<CBlockZel*>(pBuilder));
        project.Attach(static_cast<FakeBlockProject*>(pProject));
        // Rungs of four instructions; every fifth rung moves a word instead of a bit.
        const int rungsPerUnit = kInstructions / 4 / kUnits;
        // Runs on across the units instead of restarting, so the addresses derived from it
        // continue from one unit into the next.
        int rung = 0;
        for (int u = 0; u < kUnits; ++u)
        {
            FakePou pou;
            // Unit 0 has type 1000, units 1 to 48 have type 1001 with numbers 0 to 47, and units
            // 49 to 63 have type 1002 with numbers 0 to 14.
            pou.m_eType = u == 0 ? 1000 : (u <= 48 ? 1001 : 1002);
            pou.m_nNumber = u == 0 ? 0 : (u <= 48 ? u - 1 : u - 49);
            pou.m_strName = "Unit" + std::to_string(u);
            if (pou.m_eType == 1001)
                pou.m_Params = {{"In", 0, 0x4, 1}, {"Out", 2, 0x4, 1}};
            // 5,000 rungs over 64 units give 78 each and leave 8, so units 0 to 7 take one more: 8
            // * 79 + 56 * 78 = 5,000 rungs, or exactly 20,000 instructions.
            const int rungs = rungsPerUnit + (u < (kInstructions / 4) % kUnits ? 1 : 0);
            for (int r = 0; r < rungs; ++r, ++rung)
            {
                const DWORD n = static_cast<DWORD>(rung % 800);
                FakeNetwork network;
                network.m_Instructions.push_back(Inst(510, {Address(0x1, 1, n % 64)}));
                network.m_Instructions.push_back(Inst(511, {Address(0x20, 1, n)}));
                // Rung 804 gives n = 4 and moves from offset 8 to offset 2008. As n stays below
                // 800, sources end at 1598 and do not reach the destinations.
                if (rung % 5 == 4)
                    network.m_Instructions.push_back(
                        Inst(781, {Address(0x10, 4, 2 * n), Address(0x10, 4, 2 * n + 2000)}));
                else
                    network.m_Instructions.push_back(Inst(511, {Address(0x20, 1, n + 1)}));
                network.m_Instructions.push_back(Inst(532, {Address(0x2, 1, n % 64)}));
                pou.m_Networks.push_back(network);
            }
            pou.m_Networks.emplace_back();
            project->m_Pous.push_back(pou);
        }
        block = Assemble();
        if (block.empty())
            std::abort();
    }

    std::vector<BYTE> Assemble()
    {
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        // Any status but S_OK, even a succeeding one such as S_FALSE, gives an empty vector, which
        // the constructor takes as failure.
        if (builder->AssembleBlock(project.p, sig, 1, 1, 9, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr, nullptr) !=
            S_OK)
            return {};
        std::vector<BYTE> bytes(pBlock, pBlock + nBlock);
        // The block is task memory that the caller must free; the copy above and this release
        // count towards the assembly time.
        CoTaskMemFree(pBlock);
        return bytes;
    }

    CComPtr<ISigZelServer> sig;
    CComPtr<CBlockZel> builder;
    CComPtr<FakeBlockProject> project;
    std::vector<BYTE> block;
};

Program& TheProgram()
{
    static Program program;
    return program;
}

void BM_AssembleProgramBlock(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state)
    {
        std::vector<BYTE> block = program.Assemble();
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["bytes"] = static_cast<double>(program.block.size());
}
BENCHMARK(BM_AssembleProgramBlock)->Unit(benchmark::kMillisecond);

void BM_DisassembleProgramBlock(benchmark::State& state)
{
    Program& program = TheProgram();
    for (auto _ : state)
    {
        state.PauseTiming();
        IBlockZelRetrieve* pProject = nullptr;
        ZelCreateInstance<FakeBlockProject>(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&pProject));
        CComPtr<FakeBlockProject> target;
        target.Attach(static_cast<FakeBlockProject*>(pProject));
        state.ResumeTiming();
        LONG version = 0;
        BOOL ordered = FALSE;
        if (program.builder->DisassembleBlock(target.p, program.sig, program.block.data(),
                                              static_cast<LONG>(program.block.size()), nullptr, 0, 0, FALSE, &version,
                                              &ordered) != S_OK)
            state.SkipWithError("the block does not decode");
        state.PauseTiming();
        // Released by hand while the clock is stopped; left to the destructor, the project would
        // be freed after timing resumes.
        target.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DisassembleProgramBlock)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
