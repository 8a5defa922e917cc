// PdWizardNetworkTable: the networks that the module wizards generate, written as data. Each
// network is one text of statement lines, "id operand, operand; id ...", whose operands name
// the configuration's values; resolving the text against the values of one configuration
// gives the instruction lines that the wizard manager stores.
//
// Notation of one line: the instruction id, then its operands separated by commas, then
// optionally " // comment" (the line comment). A line that starts with "?name " is kept only
// when the value name is not 0. Operands:
//   SM0.1  SMB(8+2*p)  VW(S+8)  L1.c  QB(qb)  HC(h)   address (area, size letter, offset;
//                                                      a bit as byte.bit)
//   &VB(V0)  *LD11                                    address-of and indirect addresses
//   16#21:h8  240:u16  0:s16  0:s32  (n-1):u8  k:u8   literal value:kind (u8, u16, s16, s32
//                                                      unsigned/signed, h8 hexadecimal byte)
//   {AI}  {AI+8}                                      an operand given whole (an address may
//                                                      be moved by a number of bytes)
// Offsets and literal values are integer expressions of numbers (decimal or 16#hex), value
// names, + - * and parentheses.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/StatusCode.h>

#include <map>
#include <string>
#include <vector>

// A table text that does not parse, or that names a value that was not given: an internal
// fault of the generator.
inline constexpr STATUSCODE SC_DW_WIZARD_TABLE = ZelResult(0xE0000AF0);

struct PdWizardLine
{
    WORD id = 0;
    std::vector<COperand> operands;
    CString comment;
};

using PdWizardNetwork = std::vector<PdWizardLine>;

// The values of one configuration that the tables name.
class PdWizardValues
{
public:
    void Set(const std::string& name, long value) { m_Numbers[name] = value; }
    void SetOperand(const std::string& name, const COperand& operand) { m_Operands[name] = operand; }
    void SetAddress(const std::string& name, const ADDRESS_STRUCT& address);
    // Throws SC_DW_WIZARD_TABLE for a name that was not given.
    long Get(const std::string& name) const;
    const COperand& GetOperand(const std::string& name) const;

private:
    std::map<std::string, long> m_Numbers;
    std::map<std::string, COperand> m_Operands;
};

// The lines of one network text; throws SC_DW_WIZARD_TABLE on a fault of the text.
PdWizardNetwork PdResolveWizardNetwork(const char* text, const PdWizardValues& values);

// One operand of the notation.
COperand PdResolveWizardOperand(const std::string& text, const PdWizardValues& values);

// The block references that make the program refer to every byte of a configuration block:
// one block move of each piece of at most 255 bytes onto itself, from the byte address
// start for size bytes.
void PdAppendBlockReferences(PdWizardNetwork& network, const ADDRESS_STRUCT& start, int size);

// The network that never runs but refers to the whole block: the negated always-on bit,
// then the block references.
PdWizardNetwork PdBlockReferenceNetwork(const ADDRESS_STRUCT& start, int size);

// Operand helpers of the generators.
ADDRESS_STRUCT PdWizardAddress(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset,
                               ADDRESSING_MODE mode = ADDR_DIRECT);
COperand PdWizardLiteral(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value);
