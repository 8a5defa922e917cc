// NcInstructionStock: the emptied instructions a compiler keeps for its next compile.
#pragma once

#include <Netcompile/NcSpares.h>
#include <Sysbase/code/PdInstruction.h>

#include <memory>

// A compiler builds every instruction of a network on its own before the instructions go
// to the output list, and a dense network has thousands of them. An instruction's operand
// list keeps its storage when it is emptied, so a compile that reuses the instructions of
// the last one allocates nothing for them.
class NcInstructionStock
{
public:
    // An empty instruction (a kept one, or a new one) in the container.
    std::unique_ptr<PdInstruction> New(PdObject* pContainer)
    {
        std::unique_ptr<PdInstruction> pInstruction = m_Kept.Take();
        if (pInstruction == nullptr)
            return std::make_unique<PdInstruction>(pContainer);
        pInstruction->SetContainer(pContainer);
        return pInstruction;
    }

    // An instruction that has taken over what the given one was (its operands move; the
    // given one is left empty).
    std::unique_ptr<PdInstruction> Take(PdInstruction& from)
    {
        std::unique_ptr<PdInstruction> pInstruction = New(nullptr);
        pInstruction->TakeFrom(from);
        return pInstruction;
    }

    // Keeps the instruction, emptied, for a later New or Take (or lets it go when the stock
    // is full or there is no memory to keep it).
    void Give(std::unique_ptr<PdInstruction> pInstruction) noexcept
    {
        m_Kept.Keep(std::move(pInstruction),
                    [](PdInstruction& instruction)
                    {
                        instruction.Empty();
                        instruction.SetContainer(nullptr);
                    });
    }

    // Keeps an instruction that another one has just taken over (TakeFrom left it empty).
    void GiveTaken(std::unique_ptr<PdInstruction> pInstruction) noexcept
    {
        m_Kept.Keep(std::move(pInstruction), [](PdInstruction& instruction) { instruction.SetContainer(nullptr); });
    }

    // An empty instruction lent for a scope: it goes back to the stock at the scope's end.
    class Loan
    {
    public:
        Loan(NcInstructionStock& stock, PdObject* pContainer) : m_Stock(stock), m_pInstruction(stock.New(pContainer)) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan()
        {
            if (m_pInstruction != nullptr)
                m_Stock.Give(std::move(m_pInstruction));
        }
        PdInstruction& operator*() const { return *m_pInstruction; }
        // The instruction kept for good (it goes into the code): nothing goes back.
        std::unique_ptr<PdInstruction> Release() { return std::move(m_pInstruction); }

    private:
        NcInstructionStock& m_Stock;
        std::unique_ptr<PdInstruction> m_pInstruction;
    };

private:
    // Instructions made elsewhere also come back through Give: the stock stays bounded.
    NcSpares<PdInstruction, 8192> m_Kept;
};
