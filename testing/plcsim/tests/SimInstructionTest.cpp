// The simulated controller's instructions, family by family: each case is a program in
// statement-list form, assembled by the instruction codec into the bytes a download carries
// (the ids by the simulator's table, whose mnemonics the signature file must confirm), the
// memory before one scan and the memory expected after it.
#include "PlcSim/CSimController.h"
#include "PlcSim/CSimInstructionTable.h"
#include "PlcSim/CSimProgramDecode.h"
#include "PlcSim/CSimRack.h"

#include "CSigZelParameter.h"
#include "CSigZelServer.h"
#include "CSigZelSignature.h"

#include <Ifaceset/codec/CInstruction.h>
#include <afx/CString.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Scan = CSimProgramScan;

// A memory place of a case's text: area, offset (bits for a bit), width in bytes (0 a bit).
struct Place
{
    DWORD area = 0; // MEMORY_AREA_MASK
    DWORD offset = 0;
    int width = 0;
    ADDRESSING_MODE mode = ADDR_DIRECT;
};

// "I0.0", "SM1.1", "VB3", "VW10", "VD4", "AIW0", "AC1", "T37", "C2", "LW0", "*VD20", "&VB100".
bool ParsePlace(std::string text, Place& place)
{
    if (!text.empty() && (text[0] == '*' || text[0] == '&'))
    {
        place.mode = text[0] == '*' ? ADDR_INDIRECT : ADDR_ADDRESSOF;
        text = text.substr(1);
    }
    static const std::pair<const char*, DWORD> kAreas[] = {
        {"SM", AREA_SM}, {"AI", AREA_AI}, {"AQ", AREA_AQ}, {"AC", AREA_AC}, {"I", AREA_I}, {"Q", AREA_Q},
        {"M", AREA_M},   {"V", AREA_V},   {"S", AREA_S},   {"L", AREA_L},   {"T", AREA_T}, {"C", AREA_C}};
    for (const auto& [prefix, area] : kAreas)
    {
        const size_t n = std::strlen(prefix);
        if (text.compare(0, n, prefix) != 0 || text.size() == n)
            continue;
        std::string rest = text.substr(n);
        place.area = area;
        if (area == AREA_AC || area == AREA_T || area == AREA_C)
        {
            place.offset = static_cast<DWORD>(std::stoul(rest));
            place.width = area == AREA_AC ? 4 : 2;
            return true;
        }
        const char size = rest[0];
        if (size == 'B' || size == 'W' || size == 'D' || size == 'R')
        {
            place.width = size == 'B' ? 1 : size == 'W' ? 2 : 4;
            place.offset = static_cast<DWORD>(std::stoul(rest.substr(1)));
            return true;
        }
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        place.offset = static_cast<DWORD>(std::stoul(rest.substr(0, dot)) * 8 + std::stoul(rest.substr(dot + 1)));
        place.width = 0;
        return true;
    }
    return false;
}

OPERAND_SIZE SizeOf(int width)
{
    return width == 0 ? OPSIZE_BIT : width == 1 ? OPSIZE_BYTE : width == 2 ? OPSIZE_WORD : OPSIZE_DWORD;
}

DWORD RealBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class SimInstructions : public ::testing::Test
{
protected:
    SimInstructions()
    {
        ZelCreateInstance<CSigZelServer>(ISigZelServer::iid, reinterpret_cast<void**>(&m_server));
        const std::u16string path = ZelToUtf16(PLCSIM_SIGNATURE_FILE);
        EXPECT_EQ(m_server->CreateInstructionSignatures(path.c_str()), S_OK);
        m_server->SetMnemonic(eSIGZel_MNEMONICS_INTERNATIONAL);
        m_areas = {
            {3, std::vector<BYTE>(1024, 0)},     {4, std::vector<BYTE>(32, 0)},      {5, std::vector<BYTE>(550, 0)},
            {6, std::vector<BYTE>(64, 0)},       {7, std::vector<BYTE>(64, 0)},      {129, std::vector<BYTE>(16, 0)},
            {130, std::vector<BYTE>(16, 0)},     {131, std::vector<BYTE>(32, 0)},    {132, std::vector<BYTE>(10240, 0)},
            {30, std::vector<BYTE>(256 * 3, 0)}, {31, std::vector<BYTE>(256 * 5, 0)}};
    }

    // The signature id of a mnemonic by the simulator's table (the last entry of that name:
    // LDS 813, CALL 1001).
    // An instruction the simulator does not execute comes from the signature file.
    WORD IdOf(const std::string& mnemonic)
    {
        WORD id = 0;
        for (const SimInstructionEntry& entry : PlcSimInstructions())
            if (mnemonic == entry.mnemonic)
                id = entry.id;
        int instId = 0;
        int subId = 0;
        const std::u16string name = ZelToUtf16(mnemonic);
        if (id == 0 && m_server->GetIdsByName(&instId, &subId, name.c_str()) == S_OK)
            id = static_cast<WORD>(instId);
        return id;
    }

    // Subroutine `number`'s call signature with a parameter for each letter of `directions`
    // (I input, B in-out, O output), as the model registers a unit's parameters.
    void AddSubroutine(int number, const std::string& directions)
    {
        CComPtr<ISigZelSignature> base;
        ASSERT_EQ(m_server->GetSignature(1001, -1, &base), S_OK);
        CComPtr<ISigZelSignature> signature;
        ASSERT_EQ(ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&signature)),
                  S_OK);
        ASSERT_EQ(base->CopyTo(signature), S_OK);
        const std::u16string name = ZelToUtf16("SBR" + std::to_string(number));
        ASSERT_EQ(m_server->AddSignature(1001, number, name.c_str(), signature), S_OK);
        for (const char direction : directions)
        {
            CComPtr<ISigZelParameter> parameter;
            ASSERT_EQ(ZelCreateInstance<CSigZelParameter>(ISigZelParameter::iid, reinterpret_cast<void**>(&parameter)),
                      S_OK);
            parameter->SetName(u"P");
            parameter->SetVarType(direction == 'I'   ? eSIGZel_VAR_INPUT
                                  : direction == 'B' ? eSIGZel_VAR_IN_OUT
                                                     : eSIGZel_VAR_OUTPUT);
            parameter->SetDataTypes(0x40);
            parameter->SetDefStatusFormat(eSIGZel_LITERAL_SIGNED);
            parameter->SetMemoryAreas(0x3FFF);
            int index = 0;
            signature->AddParameter(parameter, &index);
        }
    }

    // One operand of a statement: a memory place, a program unit ("SBR0", "INT1"), or a
    // constant whose size is the parameter's (a real when it has a point).
    void AddOperand(CInstruction& instruction, WORD id, int index, const std::string& text)
    {
        Place place;
        if ((text.rfind("SBR", 0) == 0 || text.rfind("INT", 0) == 0) && text.size() > 3 && std::isdigit(text[3]))
        {
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eArea = text[0] == 'S' ? AREA_SBR : AREA_INT;
            int size = OPSIZE_WORD;
            CComPtr<ISigZelSignature> signature;
            if (id != 1001 && m_server->GetInstructionSignatureByID(id, &signature) == S_OK && signature)
                signature->GetParameterSize(index, &size);
            address.m_eSize = static_cast<OPERAND_SIZE>(size);
            address.m_ulOffset = static_cast<DWORD>(std::stoul(text.substr(3)));
            const CAddressOperand operand(address);
            instruction.AddOperand(&operand);
            return;
        }
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        {
            LITERAL_STRUCT literal;
            literal.m_eType = LITERAL_STRING;
            literal.m_eSize = OPSIZE_STRING;
            literal.m_Data.m_strText = CString(text.substr(1, text.size() - 2));
            const CLiteralOperand operand(literal);
            instruction.AddOperand(&operand);
            return;
        }
        if (ParsePlace(text, place))
        {
            ADDRESS_STRUCT address;
            address.m_eMode = place.mode;
            address.m_eArea = static_cast<MEMORY_AREA_MASK>(place.area);
            address.m_eSize = place.mode == ADDR_INDIRECT ? OPSIZE_DWORD : SizeOf(place.width);
            if (place.mode == ADDR_ADDRESSOF)
                address.m_eSize = OPSIZE_BYTE;
            address.m_ulOffset = place.offset;
            const CAddressOperand operand(address);
            instruction.AddOperand(&operand);
            return;
        }
        LITERAL_STRUCT literal;
        int size = OPSIZE_WORD;
        CComPtr<ISigZelSignature> signature;
        if (id != 1001 && m_server->GetInstructionSignatureByID(id, &signature) == S_OK && signature)
            signature->GetParameterSize(index, &size);
        if (text.find('.') != std::string::npos)
        {
            literal.m_eType = LITERAL_REAL;
            literal.m_eSize = OPSIZE_DWORD;
            literal.m_Data.m_ulValue = RealBits(std::stof(text));
        }
        else
        {
            literal.m_eType = LITERAL_SIGNED;
            literal.m_eSize = static_cast<OPERAND_SIZE>(size == OPSIZE_BIT ? OPSIZE_BYTE : size);
            literal.m_Data.m_ulValue = static_cast<DWORD>(std::stol(text, nullptr, 0));
            if (literal.m_eSize == OPSIZE_BYTE && text[0] != '-')
                literal.m_eType = LITERAL_UNSIGNED;
        }
        const CLiteralOperand operand(literal);
        instruction.AddOperand(&operand);
    }

    // A program block of these statements ("MOVW 5, VW0"); MEND follows the main program
    // unless the text has its own.
    std::vector<BYTE> Block(const std::vector<std::string>& lines)
    {
        std::vector<std::string> all = lines;
        bool mend = false;
        for (const std::string& line : lines)
            mend = mend || line == "MEND";
        if (!mend)
            all.push_back("MEND");
        std::vector<BYTE> code = {0xFE, 0x24, 0x01, 0x4A, 0x82, 0x10, 0x00};
        const std::vector<BYTE> statements = Code(all);
        code.insert(code.end(), statements.begin(), statements.end());
        return BlockOf(code);
    }

    // A program block around these code bytes.
    static std::vector<BYTE> BlockOf(const std::vector<BYTE>& code)
    {
        std::vector<BYTE> block(36, 0);
        block[5] = 0x08;
        block[34] = static_cast<BYTE>(code.size() >> 8);
        block[35] = static_cast<BYTE>(code.size());
        block.insert(block.end(), code.begin(), code.end());
        return block;
    }

    // The code bytes of these statements.
    std::vector<BYTE> Code(const std::vector<std::string>& all)
    {
        std::vector<BYTE> code;
        CEdgeTable edges;
        for (const std::string& line : all)
        {
            std::istringstream words(line);
            std::string mnemonic;
            words >> mnemonic;
            const WORD id = IdOf(mnemonic);
            EXPECT_NE(id, 0) << line;
            CInstruction instruction(m_server);
            instruction.SetID(id);
            std::string rest;
            std::getline(words >> std::ws, rest);
            std::istringstream operands(rest);
            std::string operand;
            int index = 0;
            while (std::getline(operands >> std::ws, operand, ','))
            {
                while (!operand.empty() && operand.back() == ' ')
                    operand.pop_back();
                AddOperand(instruction, id, index++, operand);
            }
            CByteArray bytes;
            EXPECT_EQ(instruction.Assemble(bytes, edges), 0) << line;
            code.insert(code.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
        }
        return code;
    }

    void Load(const std::vector<std::string>& lines)
    {
        std::string error;
        m_scan.SetProgram(PlcSimDecodeProgram(Block(lines), "", &error));
        EXPECT_EQ(error, "");
    }

    // "VW0=5", "VR4=1.5", "Q0.0=1", "AC1=7", "T37=3" (a timer's or counter's value).
    bool Parse(const std::string& assignment, Place& place, DWORD& value)
    {
        const size_t equals = assignment.find('=');
        if (equals == std::string::npos || !ParsePlace(assignment.substr(0, equals), place))
            return false;
        const std::string number = assignment.substr(equals + 1);
        if (number.find('.') != std::string::npos)
            value = RealBits(std::stof(number));
        else
            value = static_cast<DWORD>(std::stoll(number, nullptr, 0));
        if (place.width > 0 && place.width < 4)
            value &= (1u << (8 * place.width)) - 1;
        return true;
    }

    DWORD Get(const Place& place)
    {
        if (place.area == AREA_AC)
            return m_scan.Accumulator(static_cast<int>(place.offset));
        const BYTE area = PlcSimWireArea(place.area);
        std::vector<BYTE>& bytes = m_areas[area];
        if (place.area == AREA_T || place.area == AREA_C)
            return static_cast<WORD>(Scan::ElementValue(bytes, area, static_cast<int>(place.offset)));
        if (place.width == 0)
            return (bytes[place.offset >> 3] >> (place.offset & 7)) & 1u;
        DWORD value = 0;
        for (int k = 0; k < place.width; ++k)
            value = (value << 8) | bytes[place.offset + static_cast<DWORD>(k)];
        return value;
    }

    void Put(const Place& place, DWORD value)
    {
        ASSERT_NE(place.area, AREA_AC) << "the accumulators start at 0";
        const BYTE area = PlcSimWireArea(place.area);
        std::vector<BYTE>& bytes = m_areas[area];
        if (place.area == AREA_T || place.area == AREA_C)
        {
            Scan::SetElement(bytes, area, static_cast<int>(place.offset), static_cast<int>(value), false);
            return;
        }
        if (place.width == 0)
        {
            BYTE& byte = bytes[place.offset >> 3];
            const BYTE mask = static_cast<BYTE>(1 << (place.offset & 7));
            byte = static_cast<BYTE>(value ? (byte | mask) : (byte & ~mask));
            return;
        }
        for (int k = 0; k < place.width; ++k)
            bytes[place.offset + static_cast<DWORD>(k)] = static_cast<BYTE>(value >> (8 * (place.width - 1 - k)));
    }

    // `VB10="ab"` a string at VB10 (its length byte, then its characters), `VB10='ab'` the
    // characters alone; false for any other assignment.
    static bool ParseText(const std::string& assignment, Place& place, std::vector<BYTE>& bytes)
    {
        const size_t equals = assignment.find('=');
        if (equals == std::string::npos || assignment.size() < equals + 3 ||
            !ParsePlace(assignment.substr(0, equals), place))
            return false;
        const char quote = assignment[equals + 1];
        if ((quote != '"' && quote != '\'') || assignment.back() != quote)
            return false;
        const std::string text = assignment.substr(equals + 2, assignment.size() - equals - 3);
        bytes.assign(text.begin(), text.end());
        if (quote == '"')
            bytes.insert(bytes.begin(), static_cast<BYTE>(text.size()));
        return true;
    }

    void Set(const std::vector<std::string>& assignments)
    {
        for (const std::string& text : assignments)
        {
            Place place;
            std::vector<BYTE> chars;
            if (ParseText(text, place, chars))
            {
                std::vector<BYTE>& bytes = m_areas[PlcSimWireArea(place.area)];
                std::copy(chars.begin(), chars.end(), bytes.begin() + place.offset);
                continue;
            }
            DWORD value = 0;
            ASSERT_TRUE(Parse(text, place, value)) << text;
            Put(place, value);
        }
    }

    void Expect(const std::vector<std::string>& assignments, const std::string& name)
    {
        for (const std::string& text : assignments)
        {
            Place place;
            std::vector<BYTE> chars;
            if (ParseText(text, place, chars))
            {
                const std::vector<BYTE>& bytes = m_areas[PlcSimWireArea(place.area)];
                EXPECT_EQ(std::string(bytes.begin() + place.offset, bytes.begin() + place.offset + chars.size()),
                          std::string(chars.begin(), chars.end()))
                    << name << ": " << text;
                continue;
            }
            DWORD value = 0;
            ASSERT_TRUE(Parse(text, place, value)) << text;
            EXPECT_EQ(Get(place), value) << name << ": " << text;
        }
    }

    struct Case
    {
        const char* name;
        std::vector<std::string> program;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };

    // Each case on fresh memory: the program, the memory before, one scan, the memory after.
    // The scan is expected to end cleanly.
    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            for (auto& [area, bytes] : m_areas)
                std::fill(bytes.begin(), bytes.end(), 0);
            m_scan = Scan();
            Load(c.program);
            Set(c.before);
            EXPECT_TRUE(m_scan.Scan(m_areas, 10)) << c.name << ": fault " << m_scan.LastFault().code;
            Expect(c.after, c.name);
        }
    }

    CComPtr<ISigZelServer> m_server;
    std::map<BYTE, std::vector<BYTE>> m_areas;
    Scan m_scan;
};

// Every entry of the simulator's table names the instruction the signature file gives that id.
TEST_F(SimInstructions, TheTableNamesTheSignatureFilesInstructions)
{
    for (const SimInstructionEntry& entry : PlcSimInstructions())
    {
        CComBSTR name;
        ASSERT_EQ(m_server->GetSignatureName(entry.id, entry.id == 1001 ? -1 : 0, &name), S_OK) << entry.id;
        EXPECT_EQ(ZelFromUtf16(std::u16string_view(name.m_str ? name.m_str : u""), CP_ACP), entry.mnemonic)
            << "id " << entry.id;
    }
}

TEST_F(SimInstructions, BitLogicAndTheLogicStack)
{
    Run({
        {"LD A O =", {"LD I0.0", "A I0.1", "O I0.2", "= Q0.0"}, {"I0.0=1", "I0.1=1"}, {"Q0.0=1"}},
        {"LDN AN ON", {"LDN I0.0", "AN I0.1", "ON I0.2", "= Q0.0"}, {"I0.0=1", "I0.2=1"}, {"Q0.0=0"}},
        {"immediate contacts and coils",
         {"LDI I0.0", "AI I0.1", "=I Q0.1", "LDNI I0.2", "ONI I0.0", "= Q0.2"},
         {"I0.0=1", "I0.1=1", "I0.2=1"},
         {"Q0.1=1", "Q0.2=0"}},
        {"NOT", {"LD I0.0", "NOT", "= Q0.0"}, {}, {"Q0.0=1"}},
        {"ALD joins (I0.0 or I0.1) and (I0.2 or I0.3)",
         {"LD I0.0", "O I0.1", "LD I0.2", "O I0.3", "ALD", "= Q0.0"},
         {"I0.1=1", "I0.3=1"},
         {"Q0.0=1"}},
        {"OLD joins I0.0 I0.1 or I0.2 I0.3",
         {"LD I0.0", "A I0.1", "LD I0.2", "A I0.3", "OLD", "= Q0.0"},
         {"I0.2=1", "I0.3=1"},
         {"Q0.0=1"}},
        {"LPS LRD LPP share the rung's start",
         {"LD I0.0", "LPS", "A I0.1", "= Q0.0", "LRD", "A I0.2", "= Q0.1", "LPP", "AN I0.1", "= Q0.2"},
         {"I0.0=1", "I0.2=1"},
         {"Q0.0=0", "Q0.1=1", "Q0.2=1"}},
        {"LDS copies a level below", {"LD I0.0", "LD I0.1", "LDS 1", "= Q0.0"}, {"I0.0=1"}, {"Q0.0=1"}},
        {"S and R of N bits",
         {"LD I0.0", "S Q0.0, 3", "LD I0.1", "R M0.1, 2", "NOP 0"},
         {"I0.0=1", "I0.1=1", "M0.1=1", "M0.2=1", "M0.3=1"},
         {"QB0=7", "M0.1=0", "M0.2=0", "M0.3=1"}},
        {"SR: set dominates", {"LD I0.0", "LD I0.1", "SR M0.0", "= Q0.0"}, {"I0.0=1", "I0.1=1"}, {"M0.0=1", "Q0.0=1"}},
        {"SR holds", {"LD I0.0", "LD I0.1", "SR M0.0"}, {"M0.0=1"}, {"M0.0=1"}},
        {"RS: reset dominates",
         {"LD I0.0", "LD I0.1", "RS M0.0", "= Q0.0"},
         {"I0.0=1", "I0.1=1", "M0.0=1"},
         {"M0.0=0", "Q0.0=0"}},
        {"RS sets", {"LD I0.0", "LD I0.1", "RS M0.0"}, {"I0.0=1"}, {"M0.0=1"}},
        {"SI and RI", {"LD I0.0", "SI Q1.0, 2", "RI Q0.7, 1"}, {"I0.0=1", "Q0.7=1"}, {"QB1=3", "Q0.7=0"}},
        {"EU passes the first scan's rising edge",
         {"LD I0.0", "EU", "= Q0.0", "LD I0.0", "ED", "= Q0.1"},
         {"I0.0=1"},
         {"Q0.0=1", "Q0.1=0"}},
    });
}

TEST_F(SimInstructions, Compares)
{
    Run({
        {"bytes are unsigned", {"LDB> VB0, VB1", "= Q0.0"}, {"VB0=200", "VB1=100"}, {"Q0.0=1"}},
        {"words are signed",
         {"LDW< VW0, VW2", "= Q0.0", "LDW>= VW0, -5", "= Q0.1"},
         {"VW0=-5", "VW2=3"},
         {"Q0.0=1", "Q0.1=1"}},
        {"double words",
         {"LDD== VD0, 70000", "= Q0.0", "LDD<> VD0, 70000", "= Q0.1"},
         {"VD0=70000"},
         {"Q0.0=1", "Q0.1=0"}},
        {"reals", {"LDR<= VR0, 1.5", "= Q0.0", "LDR> VR0, 1.25", "= Q0.1"}, {"VR0=1.5"}, {"Q0.0=1", "Q0.1=1"}},
        {"and and or forms",
         {"LD I0.0", "AW== VW0, 3", "OB<> VB4, 0", "= Q0.0", "LD I0.0", "AD> VD8, 0", "= Q0.1"},
         {"I0.0=1", "VW0=3"},
         {"Q0.0=1", "Q0.1=0"}},
        {"a timer's value", {"LDW>= T37, 5", "= Q0.0"}, {"T37=7"}, {"Q0.0=1"}},
    });
}

// Every real compare in its LD, A and O forms against IEEE 754 single values: a NaN is
// unordered (only <> holds against it, even against itself), the infinities order at the
// ends, the denormals order by value, and -0 equals 0. The A form runs on a 1, the O form on
// a 0, so each passes the compare's own result.
TEST_F(SimInstructions, RealComparesFollowIeee754)
{
    const struct
    {
        const char* name;
        DWORD a;
        DWORD b;
        // ==, <>, <, <=, >, >=
        bool expected[6];
    } cases[] = {
        {"NaN, 1.5", 0x7FC00000, 0x3FC00000, {false, true, false, false, false, false}},
        {"1.5, NaN", 0x3FC00000, 0x7FC00000, {false, true, false, false, false, false}},
        {"NaN, NaN (the same bits)", 0x7FC00000, 0x7FC00000, {false, true, false, false, false, false}},
        {"-NaN, 0", 0xFFC00000, 0x00000000, {false, true, false, false, false, false}},
        {"a signalling NaN, +inf", 0x7F800001, 0x7F800000, {false, true, false, false, false, false}},
        {"+inf, NaN", 0x7F800000, 0x7FC00000, {false, true, false, false, false, false}},
        {"+inf, +inf", 0x7F800000, 0x7F800000, {true, false, false, true, false, true}},
        {"-inf, +inf", 0xFF800000, 0x7F800000, {false, true, true, true, false, false}},
        {"+inf, the largest finite", 0x7F800000, 0x7F7FFFFF, {false, true, false, false, true, true}},
        {"-inf, the lowest finite", 0xFF800000, 0xFF7FFFFF, {false, true, true, true, false, false}},
        {"the smallest denormal, 0", 0x00000001, 0x00000000, {false, true, false, false, true, true}},
        {"the smallest denormal, the next", 0x00000001, 0x00000002, {false, true, true, true, false, false}},
        {"a negative denormal, 0", 0x80000001, 0x00000000, {false, true, true, true, false, false}},
        {"the largest denormal, the smallest normal", 0x007FFFFF, 0x00800000, {false, true, true, true, false, false}},
        {"-0, 0", 0x80000000, 0x00000000, {true, false, false, true, false, true}},
        {"1.5, 1.25", 0x3FC00000, 0x3FA00000, {false, true, false, false, true, true}},
    };
    const char* const relations[] = {"==", "<>", "<", "<=", ">", ">="};
    for (const auto& c : cases)
        for (int r = 0; r < 6; ++r)
        {
            const std::string relation = relations[r];
            const std::string name = std::string(c.name) + ": " + relation;
            for (auto& [area, bytes] : m_areas)
                std::fill(bytes.begin(), bytes.end(), 0);
            m_scan = Scan();
            Load({"LDR" + relation + " VD0, VD4", "= Q0.0", "LD I0.0", "AR" + relation + " VD0, VD4", "= Q0.1",
                  "LD I0.1", "OR" + relation + " VD0, VD4", "= Q0.2"});
            Set({"I0.0=1", "VD0=" + std::to_string(c.a), "VD4=" + std::to_string(c.b)});
            ASSERT_TRUE(m_scan.Scan(m_areas, 10)) << name << ": fault " << m_scan.LastFault().code;
            const std::string expected = c.expected[r] ? "1" : "0";
            Expect({"Q0.0=" + expected, "Q0.1=" + expected, "Q0.2=" + expected}, name);
        }
}

TEST_F(SimInstructions, Moves)
{
    Run({
        {"MOVB MOVW MOVD MOVR",
         {"LD SM0.0", "MOVB 200, VB0", "MOVW -2, VW2", "MOVD 100000, VD4", "MOVR 2.5, VR8"},
         {},
         {"VB0=200", "VW2=-2", "VD4=100000", "VR8=2.5"}},
        {"no power flow, no move", {"LD I0.0", "MOVW 7, VW0"}, {"VW0=1"}, {"VW0=1"}},
        {"into and from accumulators",
         {"LD SM0.0", "MOVD 70000, AC1", "MOVW AC1, VW0", "MOVB 9, AC2"},
         {},
         {"AC1=70000", "VW0=4464", "AC2=9"}},
        {"through a pointer",
         {"LD SM0.0", "MOVD &VB100, AC1", "MOVW 77, *AC1", "MOVD &VB200, VD10", "MOVW *VD10, VW0"},
         {"VW200=-9"},
         {"VW100=77", "VW0=-9"}},
        {"block moves, overlapping too",
         {"LD SM0.0", "BMB VB0, VB1, 3", "BMW VW10, VW20, 2", "BMD VD30, VD40, 1"},
         {"VB0=1", "VB1=2", "VB2=3", "VW10=5", "VW12=6", "VD30=9"},
         {"VB1=1", "VB2=2", "VB3=3", "VW20=5", "VW22=6", "VD40=9"}},
        {"SWAP", {"LD SM0.0", "SWAP VW0"}, {"VW0=0x1234"}, {"VW0=0x3412"}},
        {"BIR and BIW", {"LD SM0.0", "BIR IB0, VB0", "BIW VB1, QB0"}, {"IB0=5", "VB1=6"}, {"VB0=5", "QB0=6"}},
    });
}

TEST_F(SimInstructions, ArithmeticSetsTheResultFlags)
{
    Run({
        {"+I -I *I /I",
         {"LD SM0.0", "+I 5, VW0", "-I 3, VW2", "*I -4, VW4", "/I 3, VW6"},
         {"VW0=10", "VW2=1", "VW4=6", "VW6=-7"},
         {"VW0=15", "VW2=-2", "VW4=-24", "VW6=-2", "SM1.2=1", "SM1.1=0"}},
        {"overflow: OUT stays, the ENO goes off",
         {"LD SM0.0", "+I 1, VW0", "AENO", "= Q0.0"},
         {"VW0=32767"},
         {"VW0=32767", "SM1.1=1", "Q0.0=0"}},
        {"a zero result", {"LD SM0.0", "-I 4, VW0", "AENO", "= Q0.0"}, {"VW0=4"}, {"VW0=0", "SM1.0=1", "Q0.0=1"}},
        {"a negative result", {"LD SM0.0", "-D 5, VD0"}, {"VD0=2"}, {"VD0=-3", "SM1.2=1", "SM1.0=0"}},
        {"division by zero", {"LD SM0.0", "/I 0, VW0", "AENO", "= Q0.0"}, {"VW0=9"}, {"VW0=9", "SM1.3=1", "Q0.0=0"}},
        {"an error leaves the power flow as it came",
         {"LD SM0.0", "/I 0, VW0", "= Q0.0", "LDENO", "= Q0.1"},
         {},
         {"Q0.0=1", "Q0.1=0"}},
        {"double words",
         {"LD SM0.0", "+D 100000, VD0", "*D 3, VD4", "/D -2, VD8"},
         {"VD0=1", "VD4=-70000", "VD8=9"},
         {"VD0=100001", "VD4=-210000", "VD8=-4"}},
        {"MUL widens, DIV keeps the remainder",
         {"LD SM0.0", "MUL 300, VD0", "DIV 7, VD4"},
         {"VW2=300", "VW6=30"},
         {"VD0=90000", "VW4=2", "VW6=4"}},
        {"reals",
         {"LD SM0.0", "+R 1.5, VR0", "-R 0.5, VR4", "*R 2.0, VR8", "/R 4.0, VR12", "SQRT VR16, VR20"},
         {"VR0=1.0", "VR4=1.0", "VR8=1.25", "VR12=2.0", "VR16=9.0"},
         {"VR0=2.5", "VR4=0.5", "VR8=2.5", "VR12=0.5", "VR20=3.0"}},
    });
}

TEST_F(SimInstructions, IncrementsLogicShiftsAndRotates)
{
    Run({
        {"increments",
         {"LD SM0.0", "INCW VW2", "INCD VD4", "DECW VW10", "DECD VD12", "= Q0.0"},
         {"VW2=-1", "VD4=65535", "VW10=1", "VD12=0"},
         {"VW2=0", "VD4=65536", "VW10=0", "VD12=-1", "SM1.2=1", "Q0.0=1"}},
        {"bytes wrap with the overflow flag",
         {"LD SM0.0", "INCB VB0", "DECB VB8", "AENO", "= Q0.0"},
         {"VB0=255", "VB8=0"},
         {"VB0=0", "VB8=255", "SM1.1=1", "Q0.0=0"}},
        {"INCW past the word's range",
         {"LD SM0.0", "INCW VW0", "AENO", "= Q0.0"},
         {"VW0=32767"},
         {"VW0=-32768", "SM1.1=1", "Q0.0=0"}},
        {"logic",
         {"LD SM0.0", "INVB VB0", "WANDW 0x0FF0, VW2", "WORD 0x10000, VD4", "WXORB 0xFF, VB8"},
         {"VB0=0x0F", "VW2=0x1234", "VD4=1", "VB8=0x0F"},
         {"VB0=0xF0", "VW2=0x0230", "VD4=0x10001", "VB8=0xF0", "SM1.0=0"}},
        {"a zero result of a logic operation", {"LD SM0.0", "WANDB 0xF0, VB0"}, {"VB0=0x0F"}, {"VB0=0", "SM1.0=1"}},
        {"shifts: the last bit out in SM1.1",
         {"LD SM0.0", "SHL_B VB0, 1", "SHR_W VW2, 4"},
         {"VB0=0x81", "VW2=0x1238"},
         {"VB0=0x02", "VW2=0x0123", "SM1.1=1"}},
        {"a shift by the width or more clears", {"LD SM0.0", "SHL_D VD0, 40"}, {"VD0=-1"}, {"VD0=0", "SM1.0=1"}},
        {"rotates",
         {"LD SM0.0", "ROL_B VB0, 1", "ROR_W VW2, 4", "ROL_D VD4, 36"},
         {"VB0=0x81", "VW2=0x1234", "VD4=0x10000001"},
         {"VB0=0x03", "VW2=0x4123", "VD4=0x00000011"}},
        {"SHRB shifts the data bit in",
         {"LD SM0.0", "SHRB I0.0, V0.0, 4", "SHRB I0.1, V1.0, -3"},
         {"I0.0=1", "VB0=0x0A", "VB1=0x01"},
         {"VB0=0x05", "VB1=0x00", "SM1.1=1"}},
    });
}

TEST_F(SimInstructions, Conversions)
{
    Run({
        {"integer sizes",
         {"LD SM0.0", "BTI VB0, VW2", "ITB VW4, VB6", "ITD VW8, VD10", "DTI VD14, VW18"},
         {"VB0=200", "VW4=100", "VW8=-3", "VD14=-30000"},
         {"VW2=200", "VB6=100", "VD10=-3", "VW18=-30000"}},
        {"ITB and DTI out of range",
         {"LD SM0.0", "ITB VW0, VB2", "DTI VD4, VW8", "AENO", "= Q0.0"},
         {"VW0=300", "VB2=7", "VD4=40000", "VW8=7"},
         {"VB2=7", "VW8=7", "SM1.1=1", "Q0.0=0"}},
        {"reals",
         {"LD SM0.0", "DTR VD0, VR4", "ROUND VR8, VD12", "TRUNC VR8, VD16", "ROUND VR20, VD24"},
         {"VD0=-7", "VR8=2.5", "VR20=-1.5"},
         {"VR4=-7.0", "VD12=3", "VD16=2", "VD24=-2"}},
        {"BCD", {"LD SM0.0", "BCDI VW0", "IBCD VW2"}, {"VW0=0x1234", "VW2=9876"}, {"VW0=1234", "VW2=0x9876"}},
        {"not BCD", {"LD SM0.0", "BCDI VW0", "AENO", "= Q0.0"}, {"VW0=0x12A4"}, {"VW0=0x12A4", "SM1.6=1", "Q0.0=0"}},
        {"segment, decode, encode",
         {"LD SM0.0", "SEG VB0, QB0", "DECO VB1, VW2", "ENCO VW4, VB6"},
         {"VB0=0x13", "VB1=5", "VW4=0x0100"},
         {"QB0=0x4F", "VW2=0x0020", "VB6=8"}},
    });
}

// ASCII conversions: characters from and to hex digits, numbers into fixed-width text.
TEST_F(SimInstructions, AsciiConversions)
{
    Run({
        {"ATH packs hex digits, an odd count keeps the last low nibble",
         {"LD SM0.0", "ATH VB0, VB10, 4", "ATH VB4, VB20, 3", "AENO", "= Q0.0"},
         {"VB0='3E1a'", "VB4='7F9'", "VB21=0x05", "SM1.7=1"},
         {"VB10=0x3E", "VB11=0x1A", "VB20=0x7F", "VB21=0x95", "SM1.7=0", "Q0.0=1"}},
        {"ATH of a character that is no hex digit",
         {"LD SM0.0", "ATH VB0, VB10, 2", "AENO", "= Q0.0"},
         {"VB0='1G'", "VB10=0x55"},
         {"VB10=0x55", "SM1.7=1", "Q0.0=0"}},
        {"HTA writes LEN digits", {"LD SM0.0", "HTA VB0, VB10, 3"}, {"VB0=0x3E", "VB1=0xA5"}, {"VB10='3EA'", "VB13=0"}},
        {"ITA: digits after the point, a comma, a minus sign",
         {"LD SM0.0", "ITA VW0, VB10, 0x02", "ITA VW2, VB20, 0x0B", "ITA VW4, VB30, 0"},
         {"VW0=12345", "VW2=-5"},
         {"VB10='  123.45'", "VB20='  -0,005'", "VB30='       0'"}},
        {"DTA: twelve characters",
         {"LD SM0.0", "DTA VD0, VB10, 0", "DTA VD4, VB30, 0x05"},
         {"VD0=-2147483648", "VD4=1234567"},
         {"VB10=' -2147483648'", "VB30='    12.34567'"}},
        {"RTA: width and digits, rounding, a number too wide",
         {"LD SM0.0", "RTA VR0, VB10, 0x62", "RTA VR4, VB20, 0x31", "RTA VR8, VB30, 0x30"},
         {"VR0=3.14159", "VR4=-0.5", "VR8=2.5"},
         {"VB10='  3.14'", "VB20='***'", "VB30='  3'"}},
        {"a format out of range leaves OUT",
         {"LD SM0.0", "ITA VW0, VB10, 0x12", "AENO", "= Q0.0", "LD SM0.0", "RTA VR2, VB20, 0x21", "AENO", "= Q0.1"},
         {"VW0=1", "VR2=1.0", "VB10=0x55", "VB20=0x55"},
         {"VB10=0x55", "VB20=0x55", "Q0.0=0", "Q0.1=0"}},
    });
}

// Strings: a length byte, then the characters; constants are the code's characters.
TEST_F(SimInstructions, Strings)
{
    const std::string longer(200, 'x');
    const std::string shorter(100, 'y');
    Run({
        {"STR_LEN and STR_CPY of memory and of constants",
         {"LD SM0.0", "STR_LEN VB0, VB20", "STR_CPY VB0, VB30", "STR_LEN \"abc\", VB21", "STR_CPY \"xy\", VB40"},
         {"VB0=\"hello\""},
         {"VB20=5", "VB30=\"hello\"", "VB21=3", "VB40=\"xy\""}},
        {"SSCPY copies N characters from INDX",
         {"LD SM0.0", "SSCPY VB0, 4, 3, VB20", "AENO", "= Q0.0"},
         {"VB0=\"controller\"", "SM1.1=1"},
         {"VB20=\"tro\"", "SM1.1=0", "Q0.0=1"}},
        {"SSCPY past the end or from 0 leaves OUT",
         {"LD SM0.0", "SSCPY VB0, 9, 3, VB20", "AENO", "= Q0.0", "LD SM0.0", "SSCPY VB0, 0, 1, VB30", "AENO", "= Q0.1"},
         {"VB0=\"controller\"", "VB20=\"keep\"", "VB30=\"keep\""},
         {"VB20=\"keep\"", "VB30=\"keep\"", "SM1.1=1", "Q0.0=0", "Q0.1=0"}},
        {"STR_CAT appends",
         {"LD SM0.0", "STR_CAT VB0, VB10", "STR_CAT \"!\", VB10"},
         {"VB0=\"ab\"", "VB10=\"cd\""},
         {"VB10=\"cdab!\""}},
        {"STR_CAT longer than a length byte leaves OUT",
         {"LD SM0.0", "STR_CAT VB0, VB300", "AENO", "= Q0.0"},
         {"VB0=\"" + shorter + "\"", "VB300=\"" + longer + "\""},
         {"VB300=\"" + longer + "\"", "VB501=0", "SM1.1=1", "Q0.0=0"}},
        {"STR_FIND and CHR_FIND from OUT on",
         {"LD SM0.0", "STR_FIND VB0, VB10, VB20", "STR_FIND VB0, VB10, VB21", "STR_FIND VB0, \"bc\", VB22",
          "STR_FIND VB0, VB10, VB25", "CHR_FIND VB30, \"0123456789\", VB23", "CHR_FIND VB30, \"0123456789\", VB24",
          "CHR_FIND VB30, \"#\", VB26"},
         {"VB0=\"abcabc\"", "VB10=\"ca\"", "VB20=1", "VB21=4", "VB22=3", "VB25=0", "VB30=\"x1=42\"", "VB23=1", "VB24=3",
          "VB26=1"},
         {"VB20=3", "VB21=0", "VB22=5", "VB25=0", "VB23=2", "VB24=4", "VB26=0"}},
        {"ITS DTS RTS write strings",
         {"LD SM0.0", "ITS VW0, 0x01, VB10", "DTS VD2, 0, VB30", "RTS VR6, 0x82, VB50"},
         {"VW0=-1234", "VD2=7", "VR6=-12.375"},
         {"VB10=\"  -123.4\"", "VB30=\"           7\"", "VB50=\"  -12.38\""}},
        {"STI STD STR read from INDX on",
         {"LD SM0.0", "STI VB0, VW100, 1", "STD VB20, VD102, 3", "STR VB40, VR106, 1", "STR VB60, VR110, 1", "AENO",
          "= Q0.0"},
         {"VB0=\"  -123xyz\"", "VB20=\"T=98765\"", "VB40=\"3,25\"", "VB60=\"-.5\"", "SM1.1=1"},
         {"VW100=-123", "VD102=98765", "VR106=3.25", "VR110=-0.5", "SM1.1=0", "Q0.0=1"}},
        {"STI of no number or of one out of range leaves OUT",
         {"LD SM0.0", "STI VB0, VW100, 1", "AENO", "= Q0.0", "LD SM0.0", "STI VB10, VW102, 1", "AENO", "= Q0.1",
          "LD SM0.0", "STI VB0, VW104, 9", "AENO", "= Q0.2"},
         {"VB0=\"abc\"", "VB10=\"40000\"", "VW100=7", "VW102=7", "VW104=7"},
         {"VW100=7", "VW102=7", "VW104=7", "SM1.1=1", "Q0.0=0", "Q0.1=0", "Q0.2=0"}},
    });
}

TEST_F(SimInstructions, ProgramControl)
{
    Run({
        {"JMP skips to its label",
         {"LD I0.0", "JMP 3", "LD SM0.0", "= Q0.0", "LBL 3", "LD SM0.0", "= Q0.1"},
         {"I0.0=1"},
         {"Q0.0=0", "Q0.1=1"}},
        {"JMP without power flow", {"LD I0.0", "JMP 3", "LD SM0.0", "= Q0.0", "LBL 3"}, {}, {"Q0.0=1"}},
        {"FOR runs its body from INIT to FINAL",
         {"LD SM0.0", "FOR VW0, 1, 5", "LD SM0.0", "+I VW0, VW2", "NEXT"},
         {},
         {"VW2=15", "VW0=6"}},
        {"nested FOR loops",
         {"LD SM0.0", "FOR VW0, 1, 3", "LD SM0.0", "FOR VW2, 1, 4", "LD SM0.0", "INCW VW4", "NEXT", "NEXT"},
         {},
         {"VW4=12"}},
        {"FOR without power flow or with INIT above FINAL",
         {"LD I0.0", "FOR VW0, 1, 5", "LD SM0.0", "INCW VW2", "NEXT", "LD SM0.0", "FOR VW4, 3, 2", "LD SM0.0",
          "INCW VW6", "NEXT"},
         {},
         {"VW2=0", "VW6=0"}},
        {"a conditional END", {"LD I0.0", "END", "LD SM0.0", "= Q0.0"}, {"I0.0=1"}, {"Q0.0=0"}},
        {"WDR", {"LD SM0.0", "WDR", "= Q0.0"}, {}, {"Q0.0=1"}},
    });
}

TEST_F(SimInstructions, Tables)
{
    Run({
        {"FILL", {"LD SM0.0", "FILL -1, VW10, 3"}, {}, {"VW10=-1", "VW12=-1", "VW14=-1", "VW16=0"}},
        {"FIFO takes the first entry",
         {"LD SM0.0", "FIFO VW0, VW100"},
         {"VW0=4", "VW2=3", "VW4=11", "VW6=22", "VW8=33"},
         {"VW100=11", "VW2=2", "VW4=22", "VW6=33"}},
        {"LIFO takes the last",
         {"LD SM0.0", "LIFO VW0, VW100"},
         {"VW0=4", "VW2=2", "VW4=11", "VW6=22"},
         {"VW100=22", "VW2=1", "VW4=11"}},
        {"an empty table",
         {"LD SM0.0", "FIFO VW0, VW100", "AENO", "= Q0.0"},
         {"VW0=4", "VW100=5"},
         {"VW100=5", "SM1.5=1", "Q0.0=0"}},
        // A table or block named through a pointer is the one the pointer holds: its entries are
        // stepped from there, and the pointers stay as they were.
        {"FIFO and LIFO through a pointer",
         {"LD SM0.0", "MOVD &VW0, VD40", "MOVD &VW20, VD44", "FIFO *VD40, VW100", "LIFO *VD44, VW102"},
         {"VW0=4", "VW2=3", "VW4=11", "VW6=22", "VW8=33", "VW20=4", "VW22=2", "VW24=5", "VW26=6"},
         {"VW100=11", "VW2=2", "VW4=22", "VW6=33", "VW102=6", "VW22=1", "VW24=5", "VW42=0"}},
        {"FILL and a block move through pointers",
         {"LD SM0.0", "MOVD &VW70, VD48", "MOVD &VW80, VD52", "FILL 7, *VD48, 2", "BMW *VD48, *VD52, 3"},
         {"VW74=9"},
         {"VW70=7", "VW72=7", "VW74=9", "VW80=7", "VW82=7", "VW84=9", "VW86=0"}},
    });
}

// FND's TBL is the table's count of entries in use (EC, the word after the TL word that FIFO
// and LIFO start at), the entries follow it. The search runs from INDX while INDX < EC, leaves
// INDX at the first match and sets it to EC when none matches, also when it starts at or past
// EC. The table below: TL at VW0, EC (3) at VW2, entries 11, -5, 22 at VW4 to VW8, and a word
// past the count, 22 again, at VW10.
TEST_F(SimInstructions, TableFindStartsAtTheCountOfEntries)
{
    const std::vector<std::string> table = {"VW0=6", "VW2=3", "VW4=11", "VW6=-5", "VW8=22", "VW10=22"};
    const struct
    {
        const char* name;
        std::string find; // the instruction with VW100 as INDX
        int index;        // INDX before
        int found;        // INDX after
    } cases[] = {
        {"FND= from the first entry", "FND= VW2, 22, VW100", 0, 2},
        {"FND= from the match itself", "FND= VW2, 22, VW100", 2, 2},
        {"FND<> skips the entries equal to PTN", "FND<> VW2, 11, VW100", 0, 1},
        {"FND< compares signed words", "FND< VW2, 0, VW100", 0, 1},
        {"FND> from INDX past the first match", "FND> VW2, 10, VW100", 1, 2},
        {"FND= of the word past the count finds none", "FND= VW2, 22, VW100", 3, 3},
        {"FND= of an entry before INDX finds none", "FND= VW2, 11, VW100", 1, 3},
        {"FND<> from INDX past the count", "FND<> VW2, 0, VW100", 7, 3},
        {"FND= from INDX far past the count", "FND= VW2, 22, VW100", -1, 3},
        {"FND= through a pointer to EC", "FND= *VD40, -5, VW100", 0, 1},
        {"FND> through a pointer, none", "FND> *VD40, 22, VW100", 0, 3},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> before = table;
        before.push_back("VW100=" + std::to_string(c.index));
        Run({{c.name,
              {"LD SM0.0", "MOVD &VW2, VD40", c.find},
              before,
              {"VW100=" + std::to_string(c.found), "VW2=3", "VW4=11", "VD40=" + std::to_string(0x84000002)}}});
    }
    Run({
        {"an empty table", {"LD SM0.0", "FND= VW2, 0, VW100"}, {"VW0=4", "VW100=2"}, {"VW100=0"}},
        {"the program's table at the end of V memory",
         {"LD SM0.0", "FND= VW10236, 5, VW100", "FND<> VW10236, 5, VW102"},
         {"VW10234=1", "VW10236=1", "VW10238=5"},
         {"VW100=0", "VW102=1"}},
    });
}

// ITA writes 8 characters, DTA 12; more than 5 digits after the point blanks the whole field.
TEST_F(SimInstructions, NumberTextsWithTooManyDigitsAreBlank)
{
    const struct
    {
        const char* name;
        std::string convert; // writes from VB10 on, or through VD40 (&VB10)
        std::string text;    // VB10 on after the scan
    } cases[] = {
        {"ITA with 5 digits", "ITA VW0, VB10, 5", " 0.12345"},
        {"ITA with 6 digits", "ITA VW0, VB10, 6", "        "},
        {"ITA with 7 digits and a comma", "ITA VW0, VB10, 0x0F", "        "},
        {"ITA with 6 digits through a pointer", "ITA VW0, *VD40, 6", "        "},
        {"DTA with 5 digits", "DTA VD2, VB10, 5", "    -1.00000"},
        {"DTA with 6 digits", "DTA VD2, VB10, 6", "            "},
        {"DTA with 7 digits through a pointer", "DTA VD2, *VD40, 0x0F", "            "},
    };
    for (const auto& c : cases)
    {
        const bool wide = c.convert.rfind("DTA", 0) == 0;
        const std::string next = wide ? "VB22" : "VB18";
        Run({{c.name,
              {"LD SM0.0", "MOVD &VB10, VD40", c.convert, "AENO", "= Q0.0"},
              {"VW0=12345", "VD2=-100000", "VB10='xxxxxxxxxxxxx'"},
              {"VB10='" + c.text + "'", next + "=" + std::to_string(int('x')), "Q0.0=1"}}});
    }
}

TEST_F(SimInstructions, SubroutinesWithParametersInLocalMemory)
{
    AddSubroutine(0, "IIO");
    AddSubroutine(1, "");
    AddSubroutine(2, "IO");
    AddSubroutine(3, "B");
    AddSubroutine(4, "IBO");
    Run({
        {"the bottling line's two calls with IN, IN_OUT and OUT",
         {"LD SM0.0", "MOVD &VB100, VD28", "MOVW 7, VW8", "MOVW 100, VW10", "MOVW 20, VW14", "LD SM0.0",
          "CALL SBR4, VW8, VW10, VW12", "LD SM0.0", "CALL SBR4, 5, VW14, VW16", "MEND", "SBR 4", "LD SM0.0",
          "MOVW LW2, LW4", "+I LW0, LW4", "RET"},
         {},
         {"VW8=7", "VW10=100", "VW12=107", "VW14=20", "VW16=25"}},
        {"a call without parameters",
         {"LD I0.0", "CALL SBR1", "MEND", "SBR 1", "LD SM0.0", "INCW VW0", "RET"},
         {"I0.0=1"},
         {"VW0=1"}},
        {"no power flow, no call",
         {"LD I0.0", "CALL SBR1", "MEND", "SBR 1", "LD SM0.0", "INCW VW0", "RET"},
         {},
         {"VW0=0"}},
        {"parameters in and out through L",
         {"LD SM0.0", "CALL SBR0, VW10, 7, VW20", "MEND", "SBR 0", "LD SM0.0", "MOVW LW0, LW4", "+I LW2, LW4",
          "MOVW 0, LW0", "RET"},
         {"VW10=5", "VW20=1"},
         {"VW20=12", "VW10=5"}},
        {"an in-out comes back",
         {"LD SM0.0", "CALL SBR3, VD10", "MEND", "SBR 3", "LD SM0.0", "+D 5, LD0", "RET"},
         {"VD10=70000"},
         {"VD10=70005"}},
        {"bits and words: bits from L0.0, words from the next byte",
         {"LD SM0.0", "CALL SBR2, I0.1, VW30", "MEND", "SBR 2", "LD L0.0", "MOVW 9, LW1", "RET"},
         {"I0.1=1"},
         {"VW30=9"}},
        {"CRET returns when its power flow is on",
         {"LD SM0.0", "CALL SBR1", "MEND", "SBR 1", "LD SM0.0", "MOVW 1, VW0", "LD I0.0", "CRET", "LD SM0.0",
          "MOVW 2, VW0", "RET"},
         {"I0.0=1"},
         {"VW0=1"}},
        {"the main program has local memory", {"LD I0.0", "= L60.0", "LD L60.0", "= Q0.0"}, {"I0.0=1"}, {"Q0.0=1"}},
        {"the caller's stack comes back",
         {"LD I0.0", "CALL SBR1", "= Q0.0", "MEND", "SBR 1", "LD I0.1", "RET"},
         {"I0.0=1"},
         {"Q0.0=1"}},
    });
}

TEST_F(SimInstructions, SequenceControlRelays)
{
    Run({
        {"a step runs and hands over",
         {"LSCR S0.0", "LD SM0.0", "= Q0.0", "LD I0.0", "SCRT S0.1", "SCRE", "LSCR S0.1", "LD SM0.0", "= Q0.1", "SCRE"},
         {"S0.0=1", "I0.0=1"},
         {"S0.0=0", "S0.1=1", "Q0.0=1", "Q0.1=1"}},
        {"an inactive step is skipped: its coils keep their values",
         {"LSCR S0.0", "LD SM0.0", "R Q0.0, 1", "SCRE", "LD SM0.0", "= Q0.1"},
         {"Q0.0=1"},
         {"Q0.0=1", "Q0.1=1"}},
        {"CSCRE ends the step there",
         {"LSCR S0.0", "LD I0.0", "CSCRE", "LD SM0.0", "= Q0.0", "SCRE"},
         {"S0.0=1", "I0.0=1"},
         {"Q0.0=0"}},
        {"the first scan sets the first step",
         {"LD SM0.1", "S S0.0, 1", "LSCR S0.0", "LD SM0.0", "= Q0.0", "SCRE"},
         {},
         {"S0.0=1", "Q0.0=1"}},
    });
}

// The clock bits and the first-scan bit over several scans, and the timed interrupt of
// SMB34 counting in its routine.
TEST_F(SimInstructions, SpecialMemoryAndTimedInterrupts)
{
    Load({"LD SM0.1", "MOVB 20, SMB34", "ATCH INT0, 10", "LDN I0.0", "ENI",      "LD I0.0",  "DISI",   "LD I0.1",
          "DTCH 10",  "LD SM0.0",       "= Q0.0",        "LD SM0.1", "= Q0.1",   "LD SM0.5", "= Q0.2", "LD SM0.6",
          "= Q0.3",   "MEND",           "INT 0",         "LD SM0.0", "INCW VW0", "RETI"});
    const struct
    {
        int ms;
        const char* input;
        std::vector<std::string> after;
    } scans[] = {
        {10, "I0.0=0", {"Q0.0=1", "Q0.1=1", "Q0.2=0", "Q0.3=1", "VW0=0"}},
        {10, "I0.0=0", {"Q0.1=0", "Q0.3=0", "VW0=1"}}, // 20 ms: the first interrupt
        {40, "I0.0=0", {"VW0=3"}},
        {450, "I0.0=0", {"Q0.2=1", "VW0=19"}}, // 510 ms: the second clock is on; at most 16 a scan
        {500, "I0.0=0", {"Q0.2=0", "VW0=35"}},
        {100, "I0.0=1", {"VW0=35"}}, // disabled
        {100, "I0.0=0", {"VW0=40"}}, // enabled again, no time gathered while disabled
        {40, "I0.1=1", {"VW0=40"}},  // detached
    };
    for (const auto& step : scans)
    {
        Set({step.input});
        ASSERT_TRUE(m_scan.Scan(m_areas, step.ms));
        Expect(step.after, std::to_string(step.ms) + " ms");
    }
}

// The edges of I0.0 to I0.3 are interrupt events 0 to 7 (rising 2n, falling 2n + 1): the
// routine attached to one runs once in the scan that sees its edge, whether the image or a
// force changes the input, and not for the other edge, the input staying, or another input.
TEST_F(SimInstructions, InputEdgesRaiseTheirInterruptEvents)
{
    for (const bool forced : {false, true})
        for (int event = 0; event < 8; ++event)
        {
            const std::string name = "event " + std::to_string(event) + (forced ? ", forced" : "");
            for (auto& [area, bytes] : m_areas)
                std::fill(bytes.begin(), bytes.end(), 0);
            m_scan = Scan();
            Load({"LD SM0.1", "ATCH INT0, " + std::to_string(event), "ENI", "MEND", "INT 0", "LD SM0.0", "INCW VW0",
                  "RETI"});
            const int input = event / 2;
            const int neighbour = (input + 1) % 4;
            const bool rising = event % 2 == 0;
            BYTE image = rising ? 0 : static_cast<BYTE>(1 << input);
            // The input's level, by the image or by a force that the image then contradicts.
            auto put = [&](int bit, bool on)
            {
                const BYTE mask = static_cast<BYTE>(1 << bit);
                image = static_cast<BYTE>(on ? (image | mask) : (image & ~mask));
                if (forced)
                {
                    m_scan.SetForces({{{129, 0}, {0x0F, image}}});
                    m_areas[129][0] = static_cast<BYTE>(~image & 0x0F);
                }
                else
                    m_areas[129][0] = image;
            };
            put(input, !rising);
            const struct
            {
                int bit;
                bool on;
                int count;
            } steps[] = {
                {input, !rising, 0}, // the first scan sees no edge
                {input, rising, 1},   {input, rising, 1},    {input, !rising, 1},
                {neighbour, true, 1}, {neighbour, false, 1}, {input, rising, 2},
            };
            for (const auto& step : steps)
            {
                put(step.bit, step.on);
                ASSERT_TRUE(m_scan.Scan(m_areas, 10)) << name << ": fault " << m_scan.LastFault().code;
                Expect({"VW0=" + std::to_string(step.count)}, name);
            }
        }
}

// Interrupts disabled or detached lose the edges that come meanwhile; ENI takes the next one.
TEST_F(SimInstructions, AnEdgeWhileDisabledOrDetachedIsLost)
{
    Load({"LD SM0.1", "ATCH INT0, 0", "LDN I0.1", "ENI", "LD I0.1", "DISI", "LD I0.2", "DTCH 0", "MEND", "INT 0",
          "LD SM0.0", "INCW VW0", "RETI"});
    const struct
    {
        const char* inputs;
        int count;
    } scans[] = {
        {"IB0=0", 0}, {"IB0=1", 1}, {"IB0=2", 1}, {"IB0=3", 1}, // disabled: the edge of I0.0 is lost
        {"IB0=0", 1}, {"IB0=1", 2}, {"IB0=4", 2}, {"IB0=5", 2}, // detached
    };
    for (const auto& step : scans)
    {
        Set({step.inputs});
        ASSERT_TRUE(m_scan.Scan(m_areas, 10)) << step.inputs;
        Expect({"VW0=" + std::to_string(step.count)}, step.inputs);
    }
}

// The 1 ms timers T32 and T96 raise events 21 and 22 when their current value reaches the
// preset: once per timing, again after the timer was reset and reached it anew; another
// timer, or the other event, does not.
TEST_F(SimInstructions, TheMillisecondTimersRaiseTheirEvents)
{
    const struct
    {
        const char* box;
        int event;
        int runs; // at the preset
    } cases[] = {
        {"TON T32, 50", 21, 1}, {"TON T96, 50", 22, 1}, {"TOF T32, 50", 21, 1},
        {"TON T32, 50", 22, 0}, {"TON T96, 50", 21, 0}, {"TON T33, 5", 21, 0},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.box) + ", event " + std::to_string(c.event);
        for (auto& [area, bytes] : m_areas)
            std::fill(bytes.begin(), bytes.end(), 0);
        m_scan = Scan();
        const bool offDelay = std::string(c.box).rfind("TOF", 0) == 0;
        Load({"LD SM0.1", "ATCH INT0, " + std::to_string(c.event), "ENI", offDelay ? "LDN I0.0" : "LD I0.0", c.box,
              "MEND", "INT 0", "LD SM0.0", "INCW VW0", "RETI"});
        // The on-delay timer times while I0.0 is on, the off-delay one (on LDN I0.0) over the same
        // scans, after its input went off.
        const struct
        {
            const char* input;
            int ms;
            int runs;
        } scans[] = {
            {"I0.0=0", 20, 0},      {"I0.0=1", 20, 0},      {"I0.0=1", 20, 0},          {"I0.0=1", 20, c.runs},
            {"I0.0=1", 20, c.runs}, {"I0.0=0", 20, c.runs}, {"I0.0=1", 60, 2 * c.runs},
        };
        for (const auto& step : scans)
        {
            Set({step.input});
            ASSERT_TRUE(m_scan.Scan(m_areas, step.ms)) << name;
            Expect({"VW0=" + std::to_string(step.runs)}, name + " after " + step.input);
        }
    }
}

// PID: one sample of the loop's law over its table for each execution: the output moves
// towards the setpoint, and a table outside V memory is an operand fault.
TEST_F(SimInstructions, ThePidInstructionSamplesItsLoop)
{
    Load({"LD SM0.0", "PID VB100, 0"});
    // PV 0.2, SP 0.6, gain 1.0, sample time 1 s, integral time 1 min, no derivative.
    Set({"VR100=0.2", "VR104=0.6", "VR112=1.0", "VR116=1.0", "VR120=1.0", "VR124=0.0"});
    ASSERT_TRUE(m_scan.Scan(m_areas, 10));
    // The integral sum grows by gain x ts / (ti x 60) x error; the output is gain x error + sum.
    const float error = 0.6f - 0.2f;
    const float sum = 1.0f * 1.0f / 60.0f * error;
    Place place;
    ParsePlace("VR108", place);
    float output = 0;
    const DWORD bits = Get(place);
    std::memcpy(&output, &bits, sizeof output);
    EXPECT_NEAR(output, error + sum, 1e-6);
    ParsePlace("VR128", place);
    const DWORD sumBits = Get(place);
    float kept = 0;
    std::memcpy(&kept, &sumBits, sizeof kept);
    EXPECT_NEAR(kept, sum, 1e-6);
    Expect({"VR132=0.2"}, "the previous process variable");

    Load({"LD SM0.0", "PID VB10200, 0"});
    EXPECT_FALSE(m_scan.Scan(m_areas, 10));
    EXPECT_EQ(m_scan.LastFault().code, Scan::kFaultOperand);
}

TEST_F(SimInstructions, TheRealTimeClock)
{
    BYTE clock[8] = {0x26, 0x12, 0x17, 0x10, 0x30, 0x00, 0x00, 0x05};
    Load({"LD SM0.0", "TODR VB0", "LD I0.0", "TODW VB10"});
    m_scan.SetClock(clock);
    Set({"VD10=0x27010209", "VD14=0x15300003"});
    ASSERT_TRUE(m_scan.Scan(m_areas, 10));
    Expect({"VD0=0x26121710", "VD4=0x30000005"}, "TODR");
    Set({"I0.0=1"});
    ASSERT_TRUE(m_scan.Scan(m_areas, 10));
    EXPECT_EQ(std::vector<BYTE>(clock, clock + 8), std::vector<BYTE>({0x27, 0x01, 0x02, 0x09, 0x15, 0x30, 0x00, 0x03}));
}

// What the scan refuses, and where it stops: the code of the fatal error and the instruction
// (the main program's prefix is instruction 0).
TEST_F(SimInstructions, FaultsStopTheScan)
{
    AddSubroutine(1, "");
    AddSubroutine(7, "");
    const struct
    {
        const char* name;
        std::vector<std::string> program;
        WORD code;
        DWORD instruction;
        std::vector<std::string> after;
    } cases[] = {
        {"an instruction not simulated",
         {"LD SM0.0", "MOVW 1, VW0", "XMT VB100, 0", "MOVW 2, VW2"},
         Scan::kFaultInstruction,
         3,
         {"VW0=1", "VW2=0"}},
        {"a high-speed counter instruction", {"LD SM0.0", "HSC 0"}, Scan::kFaultInstruction, 2, {}},
        {"a pointer outside V", {"LD SM0.0", "MOVD 0x84FFFFF0, VD0", "MOVW 1, *VD0"}, Scan::kFaultOperand, 3, {}},
        {"a pointer to nothing", {"LD SM0.0", "MOVD 0x77000000, VD0", "MOVW *VD0, VW4"}, Scan::kFaultOperand, 3, {}},
        {"a block move past the area's end", {"LD SM0.0", "BMW VW10236, VW0, 4"}, Scan::kFaultOperand, 2, {}},
        {"a subroutine calling itself",
         {"LD SM0.0", "CALL SBR1", "MEND", "SBR 1", "LD SM0.0", "CALL SBR1", "RET"},
         Scan::kFaultNesting,
         6,
         {}},
        {"a call of a subroutine the block lacks", {"LD SM0.0", "CALL SBR7"}, Scan::kFaultProgram, 2, {}},
        {"a jump without its label", {"LD SM0.0", "JMP 4"}, Scan::kFaultProgram, 2, {}},
        {"a scan past the watchdog",
         {"LD SM0.0", "FOR VW0, 1, 30000", "LD SM0.0", "FOR VW2, 1, 30000", "NEXT", "NEXT"},
         Scan::kFaultWatchdog,
         5,
         {}},
    };
    for (const auto& c : cases)
    {
        for (auto& [area, bytes] : m_areas)
            std::fill(bytes.begin(), bytes.end(), 0);
        m_scan = Scan();
        Load(c.program);
        EXPECT_FALSE(m_scan.Scan(m_areas, 10)) << c.name;
        EXPECT_EQ(m_scan.LastFault().code, c.code) << c.name;
        EXPECT_EQ(m_scan.LastFault().instruction, c.instruction) << c.name;
        Expect(c.after, c.name);
    }
}

// A scan that does not end stops on the watchdog's time as well as on its count of
// instructions: the jump back turns far fewer times than the count allows before the clock,
// however fast the machine, ends it.
TEST_F(SimInstructions, TheWatchdogTimeEndsAScanThatDoesNotEnd)
{
    m_scan.SetWatchdogTime(std::chrono::milliseconds(1));
    Load({"LBL 1", "LD SM0.0", "INCD VD0", "JMP 1"});
    EXPECT_FALSE(m_scan.Scan(m_areas, 10));
    EXPECT_EQ(m_scan.LastFault().code, Scan::kFaultWatchdog);
    Place turns;
    ASSERT_TRUE(ParsePlace("VD0", turns));
    EXPECT_GT(Get(turns), 0u);
    EXPECT_LT(Get(turns), static_cast<DWORD>(Scan::kWatchdogSteps / 8)) << "the count ended the scan, not the clock";
}

} // namespace

namespace
{

// The controller: a fault of its program is its fatal error, a forced input or output holds
// its value against the program and the image.
class SimControllerProgram : public SimInstructions
{
protected:
    void Download(const std::vector<std::string>& lines)
    {
        m_plc.RunProgram([](const std::vector<BYTE>& block) { return PlcSimDecodeProgram(block, "", nullptr); });
        m_plc.PutBlock('8', 1, 'A', Block(lines));
        m_plc.SetOpMode(1);
    }

    // A force (or unforce) of one item: area, type (1 bit, 2 byte), bit address and value.
    std::vector<BYTE> Force(BYTE mode, BYTE area, BYTE type, DWORD address, BYTE value)
    {
        const std::vector<BYTE> data = {mode,
                                        1,
                                        0x10,
                                        type,
                                        0,
                                        1,
                                        0,
                                        0,
                                        area,
                                        static_cast<BYTE>(address >> 16),
                                        static_cast<BYTE>(address >> 8),
                                        static_cast<BYTE>(address),
                                        value,
                                        0};
        std::vector<BYTE> request = {
            0x32, 0x07, 0,    0,    0,  1, 0,    8,    0, static_cast<BYTE>(data.size() + 4), 0x00, 0x01,
            0x12, 0x04, 0x11, 0x48, 11, 0, 0xFF, 0x09, 0, static_cast<BYTE>(data.size())};
        request.insert(request.end(), data.begin(), data.end());
        return m_plc.Handle(request.data(), static_cast<int>(request.size()));
    }

    CSimController m_plc;
};

TEST_F(SimControllerProgram, ARefusedInstructionIsTheControllersFatalError)
{
    Download({"LD SM0.0", "MOVW 1, VW0", "XMT VB100, 0", "MOVW 2, VW2"});
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.OpMode(), 0) << "the controller went to STOP";
    // The address of the error is where the refused instruction starts in the code: behind
    // the main program's prefix and the two instructions before it.
    const size_t before = Block({"LD SM0.0", "MOVW 1, VW0"}).size() - Block({}).size() + 7;
    const std::vector<BYTE>& sd = m_plc.Area(3);
    EXPECT_EQ(std::vector<BYTE>(sd.begin() + 470, sd.begin() + 478),
              std::vector<BYTE>({0, Scan::kFaultInstruction, 0, 0, 0, 0, 0, static_cast<BYTE>(before)}))
        << "SD 470: fatal error 11, SD 476: the address of the error";
    EXPECT_EQ(sd[483], 0);
    EXPECT_EQ(m_plc.Area(132)[1], 1);
    EXPECT_EQ(m_plc.Area(132)[3], 0);
    // The event log records it; going to RUN again clears the error and runs up to it again.
    const std::vector<BYTE> log = {0x32, 0x07, 0,    0,    0,    2,  0, 8,    0,    4, 0x00,
                                   0x01, 0x12, 0x04, 0x11, 0x48, 24, 0, 0x0A, 0x00, 0, 0};
    const std::vector<BYTE> reply = m_plc.Handle(log.data(), static_cast<int>(log.size()));
    ASSERT_GE(reply.size(), 4u);
    const std::vector<BYTE> last(reply.end() - 10, reply.end());
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[9], Scan::kFaultInstruction);
    m_plc.Area(132)[1] = 0;
    m_plc.SetOpMode(1);
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.Area(132)[1], 1);
    EXPECT_EQ(m_plc.OpMode(), 0);
}

// Execution status by instruction: the status definition numbers the instructions as the
// program does (the main program's first is 1 behind the prefix), and each record carries the
// statement's power flow and operand values from the last scan.
TEST_F(SimControllerProgram, AStatusDefinitionNumbersTheInstructionsAsTheProgramDoes)
{
    Download({"LD I0.0", "= Q0.0", "LDN I0.0", "= Q0.1"});
    m_plc.Area(129)[0] = 1;
    m_plc.ScanProgram(10);
    const std::vector<BYTE> define = {0x32, 0x07, 0,    0,  0, 3,    0,    8, 0, 8, 0x00, 0x01, 0x12,
                                      0x04, 0x11, 0x48, 16, 0, 0xFF, 0x09, 0, 4, 0, 1,    0,    4};
    m_plc.Handle(define.data(), static_cast<int>(define.size()));
    const std::vector<BYTE> gather = {0x32, 0x07, 0,    0,    0,    4,  0, 8, 0, 4, 0x00,
                                      0x01, 0x12, 0x04, 0x11, 0x48, 17, 0, 0, 0, 0, 0};
    const std::vector<BYTE> reply = m_plc.Handle(gather.data(), static_cast<int>(gather.size()));
    ASSERT_GE(reply.size(), 30u);
    // The records: a length byte, the two status bytes, the operand's value.
    std::vector<std::vector<BYTE>> records;
    for (size_t at = 30; at < reply.size(); at += 1 + reply[at])
        records.emplace_back(reply.begin() + static_cast<long>(at) + 1,
                             reply.begin() + static_cast<long>(std::min(reply.size(), at + 1 + reply[at])));
    ASSERT_EQ(records.size(), 4u);
    const struct
    {
        bool power;
        BYTE value;
    } expected[] = {{true, 1}, {true, 1}, {false, 1}, {false, 0}}; // LD I0.0, = Q0.0, LDN I0.0, = Q0.1
    for (size_t k = 0; k < 4; ++k)
    {
        ASSERT_EQ(records[k].size(), 3u) << k;
        EXPECT_NE(records[k][0] & 0x80, 0) << "scanned: " << k;
        EXPECT_EQ((records[k][0] & 0x40) != 0, expected[k].power) << k;
        EXPECT_EQ(records[k][2], expected[k].value) << k;
    }
}

TEST_F(SimControllerProgram, StopTakesTheControllerToStop)
{
    Download({"LD I0.0", "STOP", "LD SM0.0", "INCW VW0"});
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.OpMode(), 1);
    m_plc.Area(129)[0] = 1;
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.OpMode(), 0);
    EXPECT_EQ(m_plc.Area(132)[1], 1) << "the scan ends at STOP";
    EXPECT_EQ(m_plc.Area(3)[471], 0) << "no error";
    // A STOP in a subroutine ends the whole scan.
    AddSubroutine(1, "");
    Download({"LD SM0.0", "CALL SBR1", "LD SM0.0", "INCW VW2", "MEND", "SBR 1", "LD SM0.0", "STOP", "RET"});
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.OpMode(), 0);
    EXPECT_EQ(m_plc.Area(132)[3], 0);
}

// The controller as the simulated controller's own process sets it up, its rack's PID loop
// at VB0: a program whose words lie there (the bottling line's: the calls' words, the level
// and its root, a count, a table's pointer) keeps them from exchange to exchange.
TEST_F(SimControllerProgram, ThePeersLoopLeavesTheProgramsWordsAtItsTable)
{
    CSimRack rack(m_plc, CSimRack::Options{});
    Download({"LD SM0.1",        "MOVD &VB100, VD28", "MOVW +4, VW100", "MOVW +3, VW102",  "MOVW +11, VW104",
              "MOVW +22, VW106", "MOVW +33, VW108",   "MOVW +7, VW8",   "MOVW +100, VW10", "MOVW +20, VW14",
              "LD SM0.0",        "MOVR 5.0, VD0",     "SQRT VD0, VD4",  "MOVW VW10, VW12", "+I VW8, VW12",
              "MOVW +25, VW16",  "INCW VW18",         "INCW VW20",      "LD I1.0",         "EU",
              "FIFO *VD28, VW22"});
    for (int exchange = 0; exchange < 20; ++exchange)
        m_plc.Handle(nullptr, 0);
    const std::vector<BYTE>& v = m_plc.Area(132);
    auto dword = [&](size_t at)
    { return static_cast<DWORD>(v[at]) << 24 | static_cast<DWORD>(v[at + 1]) << 16 | v[at + 2] << 8 | v[at + 3]; };
    EXPECT_EQ(m_plc.OpMode(), 1);
    EXPECT_EQ(dword(0), 0x40A00000u) << "VD0 5.0";
    EXPECT_EQ(dword(8), 0x00070064u) << "VW8 7, VW10 100";
    EXPECT_EQ(dword(12), 0x006B0014u) << "VW12 107, VW14 20";
    EXPECT_EQ(dword(16), 0x00190014u) << "VW16 25, VW18 20 scans";
    EXPECT_EQ(dword(20), 0x00140000u) << "VW20 20 scans";
    EXPECT_EQ(dword(28), 0x84000064u) << "VD28 &VB100";
    EXPECT_EQ(dword(32), 0u) << "VD32 untouched";
    EXPECT_EQ(rack.PidLoop(0)->m_nScans, 0);
    // A bottle taken out of the table through the pointer: its first entry, two left.
    m_plc.Area(129)[1] = 0x01;
    m_plc.Handle(nullptr, 0);
    EXPECT_EQ(m_plc.OpMode(), 1) << "fatal error " << int(m_plc.Area(3)[471]);
    EXPECT_EQ(dword(20) & 0xFFFF, 11u) << "VW22";
    EXPECT_EQ(dword(100), 0x00040002u) << "VW100 4 entries at most, VW102 2 in it";
}

TEST_F(SimControllerProgram, ForcingHoldsAgainstTheProgramAndTheImage)
{
    // Q0.0 follows I0.0, Q0.1 is set, QB1 counts, V0.0 is reset.
    Download({"LD I0.0", "= Q0.0", "LD SM0.0", "S Q0.1, 1", "INCB QB1", "R V0.0, 1", "LD I0.1", "= Q0.2"});
    Force(0, 130, 1, 0, 1); // Q0.0 on
    ASSERT_EQ(m_plc.Forced(130, 0), std::vector<BYTE>({1}));
    Force(0, 130, 1, 1, 0); // Q0.1 off
    Force(0, 130, 2, 8, 0x40);
    Force(0, 132, 1, 0, 1);
    Force(0, 129, 1, 1, 1); // I0.1 on
    for (int scan = 0; scan < 3; ++scan)
    {
        m_plc.Area(129)[0] = 0; // the physical inputs: all off
        m_plc.ScanProgram(10);
        EXPECT_EQ(m_plc.Area(130)[0], 0x05) << "Q0.0 and Q0.2 on (by the forced I0.1), Q0.1 off";
        EXPECT_EQ(m_plc.Area(130)[1], 0x40);
        EXPECT_EQ(m_plc.Area(132)[0] & 1, 1);
        EXPECT_EQ(m_plc.Area(129)[0], 0x02);
    }
    // Unforced, the program writes them again.
    Force(1, 130, 1, 0, 0);
    Force(1, 130, 2, 8, 0);
    m_plc.ScanProgram(10);
    EXPECT_EQ(m_plc.Area(130)[0] & 1, 0);
    EXPECT_EQ(m_plc.Area(130)[1], 0x41);
}

} // namespace

namespace
{

// A protected subroutine: its code behind the protection record is scrambled with the key of
// the block's header (as the block builder lays it out by default); the controller restores it
// and runs it.
TEST_F(SimInstructions, AProtectedSubroutineRuns)
{
    AddSubroutine(0, "");
    std::vector<BYTE> code = {0xFE, 0x24, 0x01, 0x4A, 0x82, 0x10, 0x00};
    const std::vector<BYTE> main = Code({"LD SM0.0", "CALL SBR0", "MEND", "SBR 0"});
    const std::vector<BYTE> body = Code({"LD SM0.0", "MOVW 5, VW0", "RET"});
    code.insert(code.end(), main.begin(), main.end());
    code.insert(code.end(), {0xFE, 0x1E, 0x44, 0, static_cast<BYTE>(body.size()), 1, 2, 3, 4});
    const size_t start = code.size();
    code.insert(code.end(), body.begin(), body.end());
    std::vector<BYTE> block = BlockOf(code);
    WORD crc = 0xFFFF;
    for (size_t i = 0; i < 36; ++i)
    {
        crc = static_cast<WORD>(crc ^ block[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<WORD>((crc & 1) != 0 ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
    BYTE key = static_cast<BYTE>((crc & 0xFF) ^ (crc >> 8));
    if ((crc & 0xFF) == (crc >> 8) || key == 0xFF)
        key = 0xA5;
    for (size_t i = 0; i < body.size(); ++i)
        block[36 + start + i] = static_cast<BYTE>(~block[36 + start + i] ^ static_cast<BYTE>(key + i * 0x1D));
    std::string error;
    m_scan.SetProgram(PlcSimDecodeProgram(block, "", &error));
    ASSERT_EQ(error, "");
    ASSERT_TRUE(m_scan.Scan(m_areas, 10));
    Expect({"VW0=5"}, "the protected subroutine");
    // A protected length beyond the code is refused.
    block[36 + start - 5] = 0x7F;
    PlcSimDecodeProgram(block, "", &error);
    EXPECT_EQ(error, "a protected region beyond the code");
}

} // namespace
