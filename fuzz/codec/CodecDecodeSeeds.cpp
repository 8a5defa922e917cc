// Seeds of the instruction decoder: for every instruction of the test table, the bytes the
// encoder writes for it with operands of its parameters' sizes (direct, indirect and
// literal), alone and as one whole program, in both RUN-mode edit states.
#include <Ifaceset/codec/CInstructionList.h>
#include <Ifaceset/codec/CLiteralOperand.h>

#include <fuzz/SeedWriter.h>

#include "FakeSigServer.h"

#include <string>

namespace
{

// An operand of the parameter's size: a bit of I, else V memory; every third one indirect
// through an accumulator-held pointer, every fifth a literal.
CBaseOperand* MakeOperand(int size, int n)
{
    if (size != OPSIZE_BIT && n % 5 == 4)
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_SIGNED;
        literal.m_eSize = static_cast<OPERAND_SIZE>(size);
        literal.m_Data.m_ulValue = 25;
        return new CLiteralOperand(literal);
    }
    ADDRESS_STRUCT address;
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_eMode = size != OPSIZE_BIT && n % 3 == 2 ? ADDR_INDIRECT : ADDR_DIRECT;
    address.m_eArea = size == OPSIZE_BIT ? AREA_I : AREA_V;
    address.m_ulOffset = size == OPSIZE_BIT ? 8 * static_cast<DWORD>(n) + 1 : 10 + 4 * static_cast<DWORD>(n);
    return new CAddressOperand(address);
}

std::string Program(CInstructionList& list, BYTE steer)
{
    CByteArray bytes;
    CEdgeTable edges;
    if (list.Assemble(bytes, edges) != 0)
        return std::string();
    return std::string(1, static_cast<char>(steer)) +
           std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    zeltest::FakeSigServer table;
    zeltest::fakesig::FillTable(table);
    CComPtr<ISigZelServer> server(&table);
    CInstructionList whole(server);
    for (const auto& pSig : table.Instructions())
    {
        for (int variant = 0; variant < 3; ++variant)
        {
            CInstruction instruction(server);
            instruction.SetID(static_cast<WORD>(pSig->m_Sig.id));
            int n = variant;
            for (const zeltest::FakeParam& param : pSig->m_Sig.params)
            {
                CBaseOperand* pOperand = MakeOperand(param.size, n++);
                instruction.AddOperand(pOperand);
                delete pOperand;
            }
            CInstructionList one(server);
            one.Add(instruction);
            for (BYTE steer : {0, 1})
            {
                const std::string seed = Program(one, steer);
                if (!seed.empty())
                    seeds.Add("id" + std::to_string(pSig->m_Sig.id) + "_" + std::to_string(variant) + "_" +
                                  std::to_string(steer),
                              seed);
            }
            CInstructionList probe(server);
            probe.Add(instruction);
            if (!Program(probe, 0).empty())
                whole.Add(instruction);
        }
    }
    seeds.Add("program", Program(whole, 0));
    return seeds.Finish();
}
