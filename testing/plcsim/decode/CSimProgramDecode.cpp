// Decoding a program block's main program for the simulated controller's scan.
#include "PlcSim/CSimProgramDecode.h"

#include "CSigZelParameter.h"
#include "CSigZelServer.h"
#include "CSigZelSignature.h"
#include "PlcSim/CSimInstructionTable.h"

#include <Ifaceset/codec/CInstruction.h>
#include <com/ComPtr.h>
#include <win/CodePage.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{

using Op = CSimProgramScan::Op;

constexpr size_t kHeaderBytes = 36;
// A protection record: 0xFE 0x1E, one byte, the protected length (u16), four password bytes.
constexpr int kProtectionBytes = 9;
constexpr BYTE kFallbackKey = 0xA5;
constexpr unsigned kRegionStep = 0x1D;

int SizeBytes(LONG size)
{
    return size == OPSIZE_BYTE ? 1 : size == OPSIZE_WORD ? 2 : size == OPSIZE_DWORD ? 4 : 0;
}

// False for an operand the scan cannot reach (unknown memory).
bool Convert(const CBaseOperand* pOperand, CSimProgramScan::Operand& out)
{
    if (pOperand == nullptr)
        return false;
    const COperand operand = *pOperand;
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        out.constant = true;
        if (operand.m_Literal.m_eSize == OPSIZE_STRING)
        {
            // The characters as the download carries them (one byte each); a string in
            // memory has a length byte, so no more than 255 of them.
            const std::string& text = operand.m_Literal.m_Data.m_strText.Str();
            if (text.size() > 255)
                return false;
            out.string = true;
            out.bit = false;
            out.size = 0;
            out.text = text;
            return true;
        }
        out.bit = operand.m_Literal.m_eSize == OPSIZE_BIT;
        out.size = SizeBytes(operand.m_Literal.m_eSize);
        out.value = static_cast<LONG>(operand.m_Literal.m_Data.m_ulValue);
        if (operand.m_Literal.m_eSize == OPSIZE_WORD && operand.m_Literal.m_eType == LITERAL_SIGNED)
            out.value = static_cast<SHORT>(out.value);
        return true;
    }
    if (operand.m_nKind != OPERAND_ADDRESS)
        return false;
    const ADDRESS_STRUCT& address = operand.m_Address;
    // A program unit (a call's subroutine, an interrupt routine) is its number.
    if (address.m_eArea == AREA_SBR || address.m_eArea == AREA_INT)
    {
        out.constant = true;
        out.bit = false;
        out.size = 2;
        out.value = static_cast<LONG>(address.m_ulOffset);
        return true;
    }
    out.area = PlcSimWireArea(address.m_eArea);
    out.offset = address.m_ulOffset;
    out.bit = address.m_eSize == OPSIZE_BIT && address.m_eMode == ADDR_DIRECT;
    out.size = SizeBytes(address.m_eSize);
    if (address.m_eMode == ADDR_INDIRECT)
        out.mode = CSimProgramScan::Mode::Indirect;
    else if (address.m_eMode == ADDR_ADDRESSOF)
        out.mode = CSimProgramScan::Mode::AddressOf;
    else if (address.m_eMode != ADDR_DIRECT)
        return false;
    return out.area != 0;
}

// The key byte of a block's protected regions: the XOR of the two bytes of the CRC-16/MCRF4XX
// of its 36 header bytes, or the fallback byte when they are equal or give 0xFF (the block
// builder's default values).
BYTE RegionKey(const BYTE* header)
{
    WORD crc = 0xFFFF;
    for (size_t i = 0; i < kHeaderBytes; ++i)
    {
        crc = static_cast<WORD>(crc ^ header[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<WORD>((crc & 1) != 0 ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
    const BYTE low = static_cast<BYTE>(crc);
    const BYTE high = static_cast<BYTE>(crc >> 8);
    const BYTE key = static_cast<BYTE>(low ^ high);
    return low == high || key == 0xFF ? kFallbackKey : key;
}

// Restores a protected region in place: byte i is its complement XORed with key + i x step.
void Unscramble(BYTE* region, size_t length, BYTE key)
{
    for (size_t i = 0; i < length; ++i)
        region[i] = static_cast<BYTE>(~region[i] ^ static_cast<BYTE>(key + i * kRegionStep));
}

// The parameters of a call with parameters as its bytes give them (0xFE 0x23, the count, the
// subroutine number, then for each parameter its descriptor word and its operand): the
// direction (bits 14-15: 1 input, 2 in-out, 3 output) and the size (bits 7-8). False when
// the bytes do not read as such a call up to `end`.
struct CallParameter
{
    int direction = 0;
    int bytes = 0;
};
bool ReadCallParameters(const BYTE* code, int at, int end, std::vector<CallParameter>& out)
{
    out.clear();
    if (at + 7 > end || code[at] != 0xFE || code[at + 1] != 0x23)
        return false;
    const int count = code[at + 2];
    int position = at + 7; // the count, the number's descriptor and the number (a word)
    for (int k = 1; k < count; ++k)
    {
        if (position + 2 > end)
            return false;
        const DWORD word = (static_cast<DWORD>(code[position]) << 8) | code[position + 1];
        position += 2;
        const DWORD kind = (word >> 9) & 3;
        const DWORD subKind = (word >> 11) & 7;
        const int size = static_cast<int>((word >> 7) & 3);
        CallParameter parameter;
        parameter.direction = static_cast<int>(word >> 14);
        parameter.bytes = size == 0 ? 0 : size == 1 ? 1 : size == 2 ? 2 : 4;
        int length = 0;
        if (kind == 0 && subKind == 0)
        {
            if (position + 1 > end)
                return false;
            const BYTE b0 = code[position];
            if ((b0 & 0xF1) == 0xF1 && position + 2 <= end && (code[position + 1] & 0xC0) == 0xC0)
                length = 7;
            else
                length = b0 >= 0xF0 ? 4 : 2;
        }
        else if (kind == 1 && subKind == 3)
            length = 4; // an address (&VB)
        else if (kind == 1 && subKind <= 4)
            length = parameter.bytes;
        else if (kind == 2 && subKind == 0)
        {
            if (position + 1 > end)
                return false;
            length = code[position] < 0xF0 ? 2 : 4;
        }
        else if (kind == 2 || kind == 3)
            length = 0; // *AC and AC
        else
            return false; // a string
        position += length;
        out.push_back(parameter);
    }
    return position == end;
}

// The call signature of subroutine `number` with 16 parameters: a call with parameters decodes
// by its own descriptor bytes, the signature only has to have room for them.
bool RegisterSubroutine(CComPtr<ISigZelServer>& server, int number)
{
    CComPtr<ISigZelSignature> base;
    if (server->GetSignature(1001, -1, &base) != S_OK || !base)
        return false;
    CComPtr<ISigZelSignature> signature;
    if (ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&signature)) != S_OK ||
        base->CopyTo(signature) != S_OK)
        return false;
    const std::u16string name = ZelToUtf16("SBR" + std::to_string(number));
    if (server->AddSignature(1001, number, name.c_str(), signature) != S_OK)
        return false;
    for (int k = 1; k <= 16; ++k)
    {
        CComPtr<ISigZelParameter> parameter;
        if (ZelCreateInstance<CSigZelParameter>(ISigZelParameter::iid, reinterpret_cast<void**>(&parameter)) != S_OK)
            return false;
        parameter->SetName(u"P");
        parameter->SetVarType(eSIGZel_VAR_IN_OUT);
        parameter->SetDataTypes(0x40);
        parameter->SetDefStatusFormat(eSIGZel_LITERAL_UNSIGNED);
        parameter->SetMemoryAreas(0x3FFF);
        int index = 0;
        signature->AddParameter(parameter, &index);
    }
    return true;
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

BYTE PlcSimWireArea(DWORD area)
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
    case AREA_HC:
        return CSimProgramScan::kAreaHighSpeed;
    case AREA_AC:
        return CSimProgramScan::kAreaAccumulator;
    case AREA_L:
        return CSimProgramScan::kAreaLocal;
    default:
        return 0;
    }
}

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
    // The code as the controller runs it: a protected unit's region restored.
    std::vector<BYTE> plain(block.begin() + kHeaderBytes, block.begin() + static_cast<long>(kHeaderBytes + area1));
    const BYTE* code = plain.data();
    int position = 0;
    // The controller counts the main program's prefix (of a second-generation block: FE 24 or
    // FE 95, 01 4A 82 and the version word) and each protection record as one instruction of
    // its program, as the program numbers the instructions of a status definition: each
    // stands in the program as an instruction that does nothing.
    auto placeholder = [&program](int at)
    {
        CSimProgramScan::Instruction marker;
        marker.op = CSimProgramScan::Op::Nop;
        marker.byteOffset = static_cast<DWORD>(at);
        program.push_back(marker);
    };
    if (area1 >= 7 && code[0] == 0xFE && (code[1] == 0x24 || code[1] == 0x95))
    {
        placeholder(0);
        position = 7;
    }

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
    std::set<int> registered;
    // The whole code: the main program, then its subroutines and interrupt routines.
    while (position < static_cast<int>(area1))
    {
        if (code[position] == 0xFE && position + 1 < static_cast<int>(area1) && code[position + 1] == 0x1E)
        {
            const size_t start = static_cast<size_t>(position + kProtectionBytes);
            const size_t length =
                start <= area1 ? static_cast<size_t>((code[position + 3] << 8) | code[position + 4]) : 0;
            if (start > area1 || length > area1 - start)
            {
                error = "a protected region beyond the code";
                return program;
            }
            Unscramble(plain.data() + start, length, RegionKey(block.data()));
            placeholder(position);
            position += kProtectionBytes;
            continue;
        }
        CInstruction instruction(server);
        const int at = position;
        bool read = instruction.DisAssembleAt(code, static_cast<int>(area1), position, edges) == 0 && position > at;
        // A call with parameters (0xFE 0x23, the count, the number's descriptor and the
        // number) needs its subroutine's signature: registered at its first call.
        if (!read && at + 7 <= static_cast<int>(area1) && code[at] == 0xFE && code[at + 1] == 0x23)
        {
            const int number = (code[at + 5] << 8) | code[at + 6];
            if (registered.insert(number).second && RegisterSubroutine(server, number))
            {
                position = at;
                CInstruction retry(server);
                read = retry.DisAssembleAt(code, static_cast<int>(area1), position, edges) == 0 && position > at;
                instruction = retry;
            }
        }
        if (!read)
        {
            std::ostringstream text;
            text << "undecodable bytes at offset " << at;
            error = text.str();
            return program;
        }
        CSimProgramScan::Instruction decoded;
        decoded.id = static_cast<WORD>(instruction.GetID());
        decoded.byteOffset = static_cast<DWORD>(at);
        if (const SimInstructionEntry* entry = PlcSimInstruction(decoded.id))
        {
            decoded.op = entry->op;
            decoded.negated = entry->negated;
            decoded.width = entry->width;
            decoded.real = entry->real;
            decoded.relation = entry->relation;
            decoded.join = entry->join;
        }
        const int operands = instruction.GetNumOperands();
        const COperandList* pList = instruction.GetOperands();
        for (int k = 0; k < operands; ++k)
        {
            CSimProgramScan::Operand operand;
            // An operand the scan cannot reach makes the instruction one it refuses.
            if (pList == nullptr || !Convert(pList->GetAt(k), operand))
                decoded.op = CSimProgramScan::Op::Unknown;
            decoded.operands.push_back(operand);
        }
        // A call's parameters: their sizes and which of them come back at the return.
        std::vector<CallParameter> parameters;
        if (decoded.op == CSimProgramScan::Op::Call && decoded.operands.size() > 1)
        {
            if (ReadCallParameters(code, at, position, parameters) && parameters.size() + 1 == decoded.operands.size())
                for (size_t k = 0; k < parameters.size(); ++k)
                {
                    decoded.operands[k + 1].size = parameters[k].bytes;
                    decoded.operands[k + 1].output = parameters[k].direction >= 2;
                }
            else
                decoded.op = CSimProgramScan::Op::Unknown;
        }
        if (!decoded.operands.empty())
            decoded.first = decoded.operands[0];
        if (decoded.operands.size() > 1)
            decoded.second = decoded.operands[1];
        // MEND, RET and RETI end their routine whatever the power flow; CRET and CRETI (and a
        // conditional END) only with it.
        const std::string mnemonic =
            decoded.op == CSimProgramScan::Op::Unknown ? "" : PlcSimInstruction(decoded.id)->mnemonic;
        if (mnemonic == "MEND" || mnemonic == "RET" || mnemonic == "RETI")
            decoded.first.constant = true, decoded.first.value = 1;
        if (decoded.op != CSimProgramScan::Op::Unknown)
            decoded.status = StatusValues(server, instruction);
        program.push_back(decoded);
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
