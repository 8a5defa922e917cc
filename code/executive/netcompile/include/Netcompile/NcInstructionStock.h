// NcInstructionStock: the emptied instructions a compiler keeps for its next compile.
#pragma once

#include <Sysbase/code/PdInstruction.h>

#include <memory>
#include <vector>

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
        if (m_Kept.empty())
            return std::make_unique<PdInstruction>(pContainer);
        std::unique_ptr<PdInstruction> pInstruction = std::move(m_Kept.back());
        m_Kept.pop_back();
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
        if (pInstruction == nullptr || m_Kept.size() >= kMaxKept)
            return;
        try
        {
            pInstruction->Empty();
            pInstruction->SetContainer(nullptr);
            m_Kept.push_back(std::move(pInstruction));
        }
        catch (...)
        {
        }
    }

    // Keeps an instruction that another one has just taken over (TakeFrom left it empty).
    void GiveTaken(std::unique_ptr<PdInstruction> pInstruction) noexcept
    {
        if (pInstruction == nullptr || m_Kept.size() >= kMaxKept)
            return;
        try
        {
            pInstruction->SetContainer(nullptr);
            m_Kept.push_back(std::move(pInstruction));
        }
        catch (...)
        {
        }
    }

    // An empty instruction lent for a scope: it goes back to the stock at the scope's end.
    class Loan
    {
    public:
        Loan(NcInstructionStock& stock, PdObject* pContainer)
            : m_Stock(stock), m_pInstruction(stock.New(pContainer))
        {
        }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan() { m_Stock.Give(std::move(m_pInstruction)); }
        PdInstruction& operator*() const { return *m_pInstruction; }

    private:
        NcInstructionStock& m_Stock;
        std::unique_ptr<PdInstruction> m_pInstruction;
    };

private:
    // Instructions made elsewhere also come back through Give: the stock stays bounded.
    static constexpr std::size_t kMaxKept = 8192;
    std::vector<std::unique_ptr<PdInstruction>> m_Kept;
};
