// Decoding a program block's main program for the simulated controller's scan.
#include "PlcSim/CSimProgramDecode.h"

#include "CSigZelServer.h"

#include <Ifaceset/codec/CInstruction.h>
#include <com/ComPtr.h>
#include <win/CodePage.h>

#include <fstream>
#include <map>
#include <sstream>

namespace
{

using Op = CSimProgramScan::Op;

constexpr size_t kHeaderBytes = 36;

// Signature ids of the controller's own instructions.
struct Known
{
    Op op;
    bool negated;
};
const std::map<WORD, Known>& KnownIds()
{
    static const std::map<WORD, Known> ids = {
        {510, {Op::Load, false}},    {513, {Op::Load, true}},        {511, {Op::And, false}},
        {514, {Op::And, true}},      {512, {Op::Or, false}},         {515, {Op::Or, true}},
        {522, {Op::Not, false}},     {523, {Op::RisingEdge, false}}, {524, {Op::FallingEdge, false}},
        {527, {Op::AndLoad, false}}, {528, {Op::OrLoad, false}},     {529, {Op::Push, false}},
        {530, {Op::Read, false}},    {531, {Op::Pop, false}},        {532, {Op::Assign, false}},
        {534, {Op::Set, false}},     {536, {Op::Reset, false}},      {855, {Op::Ton, false}},
        {856, {Op::Tonr, false}},    {857, {Op::Tof, false}},        {700, {Op::Ctu, false}},
        {701, {Op::Ctd, false}},     {702, {Op::Ctud, false}},       {796, {Op::End, false}},
        {806, {Op::End, false}},
    };
    return ids;
}

BYTE WireArea(DWORD area)
{
    switch (area)
    {
    case AREA_I:
        return 129;
    case AREA_Q:
        return 130;
    case AREA_M:
        return 131;
    case AREA_V:
        return 132;
    case AREA_SM:
        return 5;
    case AREA_S:
        return 4;
    case AREA_AI:
        return 6;
    case AREA_AQ:
        return 7;
    case AREA_T:
        return CSimProgramScan::kAreaTimer;
    case AREA_C:
        return CSimProgramScan::kAreaCounter;
    default:
        return 0;
    }
}

// False for an operand the scan cannot reach (indirect, local or unknown memory).
bool Convert(const CBaseOperand* pOperand, CSimProgramScan::Operand& out)
{
    if (pOperand == nullptr)
        return false;
    const COperand operand = *pOperand;
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        out.constant = true;
        out.value = static_cast<LONG>(operand.m_Literal.m_Data.m_ulValue);
        if (operand.m_Literal.m_eSize == OPSIZE_WORD)
            out.value = static_cast<SHORT>(out.value);
        return true;
    }
    if (operand.m_nKind != OPERAND_ADDRESS || operand.m_Address.m_eMode != ADDR_DIRECT)
        return false;
    out.area = WireArea(operand.m_Address.m_eArea);
    out.offset = operand.m_Address.m_ulOffset;
    out.bit = operand.m_Address.m_eSize == OPSIZE_BIT;
    return out.area != 0;
}

// The values an instruction's execution-status record carries, as its signature's scheme lays
// them out: 1 every operand, 4 every operand but the first; 0 and 8 none (the other schemes
// belong to instructions the scan does not run).
std::vector<CSimProgramScan::StatusValue> StatusValues(CComPtr<ISigZelServer>& server, CInstruction& instruction)
{
    std::vector<CSimProgramScan::StatusValue> values;
    CComPtr<ISigZelSignature> signature;
    int scheme = 0;
    int parameters = 0;
    if (server->GetInstructionSignatureByID(instruction.GetID(), &signature) != S_OK || !signature ||
        signature->GetExecutionStatusScheme(&scheme) != S_OK || signature->GetParameterCount(&parameters) != S_OK)
        return values;
    if (scheme != 1 && scheme != 4)
        return values;
    const COperandList* pList = instruction.GetOperands();
    for (int i = scheme == 4 ? 1 : 0; i < parameters && i < instruction.GetNumOperands(); ++i)
    {
        int size = 0;
        if (signature->GetParameterSize(i, &size) != S_OK)
            continue;
        CSimProgramScan::StatusValue value;
        value.bytes = size == OPSIZE_BIT || size == OPSIZE_BYTE ? 1
                      : size == OPSIZE_WORD                     ? 2
                      : size == OPSIZE_DWORD                    ? 4
                                                                : 0;
        if (value.bytes == 0 || pList == nullptr || !Convert(pList->GetAt(i), value.operand))
            continue;
        values.push_back(value);
    }
    return values;
}

} // namespace

std::vector<CSimProgramScan::Instruction> PlcSimDecodeProgram(const std::vector<BYTE>& block,
                                                              const std::string& signatures, std::string* pError)
{
    std::string ignored;
    std::string& error = pError != nullptr ? *pError : ignored;
    error.clear();
    std::vector<CSimProgramScan::Instruction> program;
    if (block.size() < kHeaderBytes)
    {
        error = "no program block";
        return program;
    }
    const size_t area1 = static_cast<size_t>((block[34] << 8) | block[35]);
    if (kHeaderBytes + area1 > block.size())
    {
        error = "the program block is shorter than its code";
        return program;
    }
    const BYTE* code = block.data() + kHeaderBytes;
    int position = 0;
    // The main program's prefix of a second-generation block: FE 24 (or FE 95) 01 4A 82 and
    // the version word.
    if (area1 >= 7 && code[0] == 0xFE && (code[1] == 0x24 || code[1] == 0x95))
        position = 7;

    CComPtr<ISigZelServer> server;
    if (ZelCreateInstance<CSigZelServer>(ISigZelServer::iid, reinterpret_cast<void**>(&server)) != S_OK)
    {
        error = "no signature server";
        return program;
    }
    const std::u16string path = ZelToUtf16(signatures.empty() ? std::string(PLCSIM_SIGNATURE_FILE) : signatures);
    if (server->CreateInstructionSignatures(path.c_str()) != S_OK)
    {
        error = "the instruction signatures cannot be loaded";
        return program;
    }
    CEdgeTable edges;
    while (position < static_cast<int>(area1))
    {
        if (code[position] == 0xFE && position + 1 < static_cast<int>(area1) && code[position + 1] == 0x1E)
        {
            error = "a protected region";
            return program;
        }
        CInstruction instruction(server);
        const int at = position;
        if (instruction.DisAssembleAt(code, static_cast<int>(area1), position, edges) != 0 || position <= at)
        {
            std::ostringstream text;
            text << "undecodable bytes at offset " << at;
            error = text.str();
            return program;
        }
        CSimProgramScan::Instruction decoded;
        const auto known = KnownIds().find(instruction.GetID());
        if (known != KnownIds().end())
        {
            decoded.op = known->second.op;
            decoded.negated = known->second.negated;
        }
        const int operands = instruction.GetNumOperands();
        const COperandList* pList = instruction.GetOperands();
        if (operands > 0 && (pList == nullptr || !Convert(pList->GetAt(0), decoded.first)))
            decoded.op = Op::Unknown;
        if (operands > 1 && (pList == nullptr || !Convert(pList->GetAt(1), decoded.second)))
            decoded.op = Op::Unknown;
        if (instruction.GetID() == 806)
            decoded.first.constant = true, decoded.first.value = 1;
        if (decoded.op != Op::Unknown)
            decoded.status = StatusValues(server, instruction);
        program.push_back(decoded);
        if (decoded.op == Op::Unknown)
        {
            std::ostringstream text;
            text << "instruction " << instruction.GetID() << " is not simulated";
            error = text.str();
            return program;
        }
        if (instruction.GetID() == 806)
            return program;
    }
    return program;
}

std::vector<CSimProgramScan::TimerRange> PlcSimTimerRanges(const std::string& featureFile, const std::string& type)
{
    std::vector<CSimProgramScan::TimerRange> ranges;
    std::ifstream in(featureFile);
    std::string line;
    bool inRecord = false;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "device")
        {
            std::string name;
            std::getline(words >> std::ws, name);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
                name.pop_back();
            if (inRecord && !ranges.empty())
                break;
            inRecord = name == type;
            continue;
        }
        if (!inRecord || key != "timer")
            continue;
        std::string numbers;
        int milliseconds = 0;
        std::string kind;
        words >> numbers >> milliseconds >> kind;
        CSimProgramScan::TimerRange range;
        const size_t dash = numbers.find('-');
        range.first = std::atoi(numbers.substr(0, dash).c_str());
        range.last = dash == std::string::npos ? range.first : std::atoi(numbers.substr(dash + 1).c_str());
        range.milliseconds = milliseconds;
        range.retentive = kind == "retentive";
        ranges.push_back(range);
    }
    return ranges;
}
