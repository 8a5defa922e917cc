// Plain records of one instruction signature and its parameters, as the signature file holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sigzel
{

struct SigParameter
{
    std::string name;
    int varType = 0;           // eSIGZel_VAR_TYPE
    std::uint32_t dataTypes = 0;  // DATA_TYPE_MASK, bit 31 power flow
    std::uint32_t memoryAreas = 0; // MEMORY_AREA_MASK
    int size = 64;             // OPERAND_SIZE: 1, 2, 4, 8, 16 or 32 (no size)
    int defStatusFormat = 9;   // eSIGZel_LITERAL_TYPE
    int addrRangeQual = 0;     // -8 string input, -9 string output

    bool IsPowerFlow() const { return (dataTypes & 0x80000000u) != 0; }
    bool IsPowerFlowOnly() const { return dataTypes == 0x80000000u; }
    bool IsInputSide() const { return varType == 0 || varType == 1; }
};

struct SigInstruction
{
    int id = 0;
    std::string mnemonic[2];   // [0] the maker's set, [1] international
    int instType = 0;          // eSIGZel_INST_TYPE
    int editors = 0;           // eSIGZel_EDITORS mask
    int sets = 0;              // eSIGZel_INSTRUCTION_SETS mask
    int stlVersion = -1;
    int stlAndVersion = -1;
    int stlOrVersion = -1;
    int ladVersion = -1;
    int fbdVersion = -1;
    int opcode = -1;
    int compileFormat = -1;    // eSIGZel_COMPILE_FORMAT
    int category = 0;
    int iecCategory = 0;
    int execScheme = 0;
    int expFormat = 0;
    bool setsEno = false;
    bool runModeEdgeBit = false;
    bool overloaded = false;
    bool returnsStackInfo = false;
    std::vector<SigParameter> params;
    int line = 0;              // line of the record in its file
};

// Where a box keeps its power-flow and data parameters; an index is -1 when absent.
struct SigParamProfile
{
    int topIndex = -1;
    int powerFlowIndex = -1;
    int inputIndex = -1;
    int enoIndex = -1;
    int outputIndex = -1;
    int powerFlowCount = 0;
    int inputCount = 0;
    int outputCount = 0;
};

SigParamProfile ComputeParamProfile(const SigInstruction& sig, bool generateOnCall);

} // namespace sigzel
