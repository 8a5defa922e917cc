// Seeds of the block-diagram element clipboard: the streams that a copy of an AND box with a
// negated input, of a counter block with operands of every kind, and of a wire writes, plain
// and in their envelope.
#include <Datawarden/network/PdFbdElementStream.h>

#include <fuzz/SeedWriter.h>

#include <string>
#include <vector>

namespace
{

// Fills element structures by hand, lets each serialise itself and writes the result plain and
// wrapped, with a leading byte whose bit 0 tells the fuzz target which it is. The target reads a
// stream, writes it again and compares ticks, operands and rows, so the three elements differ in
// just these parts.
COperand Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = offset;
    COperand operand;
    operand.SetAddress(address);
    return operand;
}

// Yields an operand that refers to a variable by name, where Address gives an area, size and
// offset.
COperand Symbol(const char* name)
{
    VARIABLE_STRUCT variable;
    variable.m_eKind = ADDR_DIRECT;
    variable.m_strName = name;
    COperand operand;
    operand.SetVariable(variable);
    return operand;
}

void AddBoth(zelfuzz::SeedWriter& seeds, const std::string& name, const PdFbdElementStream& element)
{
    const std::vector<BYTE> stream = element.Write();
    seeds.Add(name + ".stream", std::string(1, '\0') + std::string(stream.begin(), stream.end()));
    // Wraps the very bytes of the plain seed, so both seeds of a pair carry the same element.
    const std::vector<BYTE> envelope = PdElementClipboard::Wrap(stream, 0);
    seeds.Add(name + ".envelope", std::string(1, '\1') + std::string(envelope.begin(), envelope.end()));
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);

    PdFbdElementStream andBox;
    andBox.record.instId = 51;
    andBox.record.graphic = BOX_POWER;
    PdCopyGridText(andBox.record.regions[0].text1, "IN1");
    PdCopyGridText(andBox.record.regions[0].text2, "OUT");
    andBox.powerFlowRows = 3;
    // The first of each pair is the operand's number, which the target compares after the round
    // trip along with the operand's kind.
    andBox.operands = {{0, Symbol("Start")},
                       {1, Symbol("Enable")},
                       {2, Address(AREA_I, OPSIZE_BIT, 3)},
                       {3, Address(AREA_Q, OPSIZE_BIT, 0)}};
    // Pairs of tick and side. The target aborts if an accepted stream holds a tick outside 0 to 4
    // or a side other than 0 and 2; {2, 2} is the only entry here with side 2.
    andBox.ticks = {{2, 0}, {1, 0}, {2, 0}, {2, 2}};
    AddBoth(seeds, "and3", andBox);

    PdFbdElementStream counter;
    counter.record.instId = 300;
    counter.record.graphic = BOX_POWER;
    counter.powerFlowRows = 2;
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_SIGNED;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 25;
    COperand constant;
    constant.m_nKind = OPERAND_LITERAL;
    constant.m_Literal = literal;
    // Number 3 is the literal 25; the others are bit and word addresses from four areas.
    counter.operands = {{0, Address(AREA_C, OPSIZE_WORD, 5)}, {1, Address(AREA_I, OPSIZE_BIT, 0)},
                        {2, Address(AREA_I, OPSIZE_BIT, 1)},  {3, constant},
                        {4, Address(AREA_M, OPSIZE_BIT, 2)},  {5, Address(AREA_V, OPSIZE_WORD, 100)}};
    counter.ticks = {{3, 0}, {2, 0}};
    AddBoth(seeds, "counter", counter);

    // No operands or ticks are added, which gives the reader a stream with both lists empty.
    PdFbdElementStream wire;
    wire.record.instId = 1;
    wire.record.graphic = HORIZONTAL;
    AddBoth(seeds, "wire", wire);
    return seeds.Finish();
}
