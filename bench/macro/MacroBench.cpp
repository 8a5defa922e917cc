// Expansion plus recognition of a program of LAD instructions (a mix of every family, timers,
// counters and contacts; 20,000 by default, the size argument): the time of one whole pass.
#include "SigServerLoader.h"
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroExpansion.h"
#include "Sysbase/code/PdMacroRecognition.h"

#include <Eventkeep/Eventkeep.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// One instruction with the mode and version its expansion needs; recognition is given the same
// mode. The instruction is owned through a unique_ptr, so a Source can be moved but not copied.
struct Source
{
    PROGRAMMING_MODE mode;
    INSTRUCTION_VERSION version;
    std::unique_ptr<PdInstruction> instruction;
};

PdAddressOperand Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return PdAddressOperand(a);
}

// The five kinds follow each other by i % 5, so a count of 20,000 gives 4,000 of each, in the same
// order on every run.
std::vector<Source> Program(int count)
{
    std::vector<Source> program;
    // The literal 100 is made once, outside the loop; the timers take it as their third operand.
    LITERAL_STRUCT l;
    l.m_eType = LITERAL_SIGNED;
    l.m_eSize = OPSIZE_WORD;
    l.m_Data.m_ulValue = 100;
    const PdLiteralOperand pt(l);
    for (int i = 0; i < count; ++i)
    {
        // Bases run from 0 to 3184 in steps of 16 and start again after 200 instructions. The
        // three words use 6 bytes from the base, so neighbouring bases do not overlap.
        const DWORD base = static_cast<DWORD>((i % 200) * 16);
        auto instruction = std::make_unique<PdInstruction>(nullptr, true);
        // Mode 0 and version 1 hold unless a case changes them: the timer sets mode 1, the contact
        // version 0.
        Source source{0, 1, nullptr};
        const PdAddressOperand vw0 = Addr(AREA_V, OPSIZE_WORD, base);
        const PdAddressOperand vw2 = Addr(AREA_V, OPSIZE_WORD, base + 2);
        const PdAddressOperand vw4 = Addr(AREA_V, OPSIZE_WORD, base + 4);
        switch (i % 5)
        {
        case 0: // family A, three operands
            instruction->SetID(345);
            // The casts give the braced list one element type, which the range loop needs to
            // deduce it. Null entries are added too, so that the operands after them keep their
            // positions: vw0 is the second operand, not the first.
            for (const CBaseOperand* p :
                 {static_cast<const CBaseOperand*>(nullptr), static_cast<const CBaseOperand*>(&vw0),
                  static_cast<const CBaseOperand*>(&vw2), static_cast<const CBaseOperand*>(nullptr),
                  static_cast<const CBaseOperand*>(&vw4)})
                instruction->AddOperand(p);
            break;
        case 1: // family E, OUT is IN2
            instruction->SetID(347);
            // The same operand stands third and fifth, which makes the output one of the inputs.
            for (const CBaseOperand* p :
                 {static_cast<const CBaseOperand*>(nullptr), static_cast<const CBaseOperand*>(&vw0),
                  static_cast<const CBaseOperand*>(&vw4), static_cast<const CBaseOperand*>(nullptr),
                  static_cast<const CBaseOperand*>(&vw4)})
                instruction->AddOperand(p);
            break;
        case 2: // IEC TON
        {
            source.mode = 1;
            // Timer numbers stay within 0 to 255: i = 257 uses timer 1.
            const PdAddressOperand timer = Addr(AREA_T, OPSIZE_WORD, static_cast<DWORD>(i % 256));
            const PdAddressOperand q = Addr(AREA_M, OPSIZE_BIT, base);
            instruction->SetID(505);
            for (const CBaseOperand* p :
                 {static_cast<const CBaseOperand*>(&timer), static_cast<const CBaseOperand*>(nullptr),
                  static_cast<const CBaseOperand*>(&pt), static_cast<const CBaseOperand*>(&q),
                  static_cast<const CBaseOperand*>(&vw2)})
                instruction->AddOperand(p);
            break;
        }
        case 3: // contact
        {
            const PdAddressOperand bit = Addr(AREA_I, OPSIZE_BIT, base);
            source.version = 0;
            instruction->SetID(20);
            instruction->AddOperand(&bit);
            break;
        }
        default: // family B
            instruction->SetID(356);
            for (const CBaseOperand* p :
                 {static_cast<const CBaseOperand*>(nullptr), static_cast<const CBaseOperand*>(&vw0),
                  static_cast<const CBaseOperand*>(nullptr), static_cast<const CBaseOperand*>(&vw2)})
                instruction->AddOperand(p);
            break;
        }
        // The operands are added first, because the local pointer is null after this move.
        source.instruction = std::move(instruction);
        program.push_back(std::move(source));
    }
    return program;
}

void BM_ExpandAndRecognise(benchmark::State& state)
{
    // Held to the end of the function, so the server outlasts every expansion and recognition
    // below.
    zeltest::ScopedSigServer server;
    if (!server.Loaded())
    {
        state.SkipWithError("signature server not found");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    // Built ahead of the timed loop, so that making the operands and instructions is not measured.
    const std::vector<Source> program = Program(size);
    for (auto _ : state)
    {
        int recognised = 0;
        PdInstructionList list;
        CWordArray errors;
        // One target and one list serve the whole pass; the target is emptied before each
        // recognition and the list after each source instruction.
        PdInstruction target(nullptr, true);
        for (const Source& source : program)
        {
            list.MacroExpansion(source.mode, PD_LANG_LAD, 0, *source.instruction, Pd_ID(), 0, 0, 0, errors,
                                source.version);
            int position = 0;
            // Only MacroRecognition moves position, so the loop ends because each call steps past
            // what it has read. An expansion that leaves the list empty skips the loop.
            while (position < list.GetSize())
            {
                target.Empty();
                int eno = 0;
                INSTRUCTION_VERSION version = 0;
                list.MacroRecognition(position, source.mode, PD_LANG_LAD, target, eno, version);
                // Counts the calls, whatever they return; one source instruction may take several.
                ++recognised;
            }
            list.Empty();
        }
        benchmark::DoNotOptimize(recognised);
    }
    // The rate is in source instructions, not in the instructions they expand to.
    state.SetItemsProcessed(state.iterations() * size);
}
BENCHMARK(BM_ExpandAndRecognise)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
