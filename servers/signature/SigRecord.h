// Plain records of one instruction signature and its parameters, as the signature file holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sigzel
{

struct SigParameter
{
    std::string name;
    int varType = 0;               // eSIGZel_VAR_TYPE
    std::uint32_t dataTypes = 0;   // DATA_TYPE_MASK, bit 31 power flow
    std::uint32_t memoryAreas = 0; // MEMORY_AREA_MASK
    int size = 64;                 // OPERAND_SIZE: 1, 2, 4, 8, 16 or 32 (no size)
    int defStatusFormat = 9;       // eSIGZel_LITERAL_TYPE
    int addrRangeQual = 0;         // -8 string input, -9 string output

    bool IsPowerFlow() const { return (dataTypes & 0x80000000u) != 0; }
    bool IsPowerFlowOnly() const { return dataTypes == 0x80000000u; }
    bool IsInputSide() const { return varType == 0 || varType == 1; }
};

struct SigInstruction
{
    int id = 0;
    std::string mnemonic[2]; // [0] the maker's set, [1] international
    int instType = 0;        // eSIGZel_INST_TYPE
    int editors = 0;         // eSIGZel_EDITORS mask
    int sets = 0;            // eSIGZel_INSTRUCTION_SETS mask
    int stlVersion = -1;
    int stlAndVersion = -1;
    int stlOrVersion = -1;
    int ladVersion = -1;
    int fbdVersion = -1;
    int opcode = -1;
    int compileFormat = -1; // eSIGZel_COMPILE_FORMAT
    int category = 0;
    int iecCategory = 0;
    int execScheme = 0;
    int expFormat = 0;
    bool setsEno = false;
    bool runModeEdgeBit = false;
    bool overloaded = false;
    bool returnsStackInfo = false;
    std::vector<SigParameter> params;
    int line = 0; // line of the record in its file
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
// The same from the instruction type and its parameters as paramAt(i) gives them (i below
// count), for a signature whose parameters are not held in one record.
template <class ParamAt>
SigParamProfile ComputeParamProfile(int instType, std::size_t count, ParamAt&& paramAt, bool generateOnCall)
{
    SigParamProfile prof;
    std::size_t first = 0;
    if (instType == 3 && count != 0)
    {
        prof.topIndex = 0;
        first = 1;
    }
    bool afterEno = false;
    for (std::size_t i = first; i < count; ++i)
    {
        const SigParameter& par = paramAt(i);
        const int idx = static_cast<int>(i);
        if (par.IsPowerFlow() && par.IsInputSide())
        {
            if (prof.powerFlowIndex < 0)
                prof.powerFlowIndex = idx;
            ++prof.powerFlowCount;
        }
        else if (par.IsPowerFlowOnly())
        {
            prof.enoIndex = idx;
            afterEno = true;
        }
        else if (par.varType == 0 || (par.varType == 1 && !afterEno))
        {
            if (prof.inputIndex < 0)
                prof.inputIndex = idx;
            ++prof.inputCount;
        }
        else
        {
            if (prof.outputIndex < 0)
                prof.outputIndex = idx;
            ++prof.outputCount;
        }
    }
    // A call box shows its first operand (the routine) on the enable input.
    if (generateOnCall && prof.powerFlowIndex < 0 && count != 0)
    {
        prof.powerFlowIndex = 0;
        prof.powerFlowCount = 1;
        if (prof.inputIndex == 0)
        {
            prof.inputIndex = prof.inputCount > 1 ? 1 : -1;
            --prof.inputCount;
        }
    }
    return prof;
}

} // namespace sigzel
