// Seeds of the element clipboard: the streams that a copy of a contact and of a box with
// operands of every kind writes, plain and in their envelope.
#include <Datawarden/network/PdElementClipboard.h>

#include <fuzz/SeedWriter.h>

#include <string>
#include <vector>

namespace
{

// Makes operands, packs them behind a grid record into an element stream and writes each stream
// twice, plain behind a zero byte and wrapped behind a one. The fuzz target tests bit 0 of that
// byte to decide whether to unwrap first.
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

std::vector<BYTE> Stream(WORD id, GRID_GRAPHIC graphic, const std::vector<COperand>& operands)
{
    GRID_MATRIX_ELEMENT record;
    record.instId = id;
    record.graphic = graphic;
    PdCopyGridText(record.regions[0].text1, "I0.0");
    PdCopyGridText(record.regions[1].text1, "Start");
    PdElementWriter writer;
    PdElementClipboard::WriteRecord(writer, record);
    // The target reads in this order: record, one byte, operand count, operands. It stops after
    // the byte if nothing follows.
    writer.Byte(0);
    writer.Word(static_cast<WORD>(operands.size()));
    // The index is written as the operand's number, so the box's literal goes out as 1.
    for (WORD i = 0; i < operands.size(); ++i)
        PdElementClipboard::WriteOperand(writer, operands[i], i);
    return writer.Data();
}

void AddBoth(zelfuzz::SeedWriter& seeds, const std::string& name, const std::vector<BYTE>& stream)
{
    // Count and character are given because a string made from the literal "\0" would be empty and
    // lose the selector.
    seeds.Add(name + ".stream", std::string(1, '\0') + std::string(stream.begin(), stream.end()));
    const std::vector<BYTE> envelope = PdElementClipboard::Wrap(stream, 0);
    seeds.Add(name + ".envelope", std::string(1, '\1') + std::string(envelope.begin(), envelope.end()));
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    AddBoth(seeds, "contact", Stream(20, CONTACT, {Address(AREA_I, OPSIZE_BIT, 0)}));
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_SIGNED;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 25;
    COperand constant;
    constant.m_nKind = OPERAND_LITERAL;
    constant.m_Literal = literal;
    // A literal between two addresses of different areas and sizes, so one stream takes the
    // operand reader through both kinds.
    AddBoth(seeds, "box",
            Stream(620, BOX_POWER, {Address(AREA_V, OPSIZE_WORD, 100), constant, Address(AREA_AC, OPSIZE_DWORD, 1)}));
    // Without a folder argument each Add returns at once and this gives 2.
    return seeds.Finish();
}
