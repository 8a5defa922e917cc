// Language switching over the bit-logic network shapes: statement lists typed as text go
// STL -> LAD -> STL, STL -> FBD -> STL and, through LAD, LAD -> FBD -> LAD. Each trip is
// compared by the lines it writes back, by the code, and by the function of the bits: a
// small logic machine of these tests runs the code before and after over every sequence of
// inputs, scan after scan, so edges and set/reset coils count with their memory.
#include "FbdPictures.h"
#include "NetcompileFixture.h"

#include <Netcompile/Netcompile.h>
#include <Netcompile/PdZelFBDCompiler.h>
#include <Sysbase/code/PdLiteralOperand.h>

#include <map>
#include <set>
#include <sstream>

namespace
{
using namespace nctest;

// ---------------------------------------------------------------------------------------
// Statement-list lines as the tests write them: "LD I0.0 / NOT / = Q0.0".

struct Mnemonic
{
    const char* text;
    WORD id;
};

constexpr Mnemonic kMnemonics[] = {
    {"LD", 510},
    {"A", 511},
    {"O", 512},
    {"LDN", 513},
    {"AN", 514},
    {"ON", 515},
    {"NOT", 522},
    {"EU", 523},
    {"ED", 524},
    {"ALD", 527},
    {"OLD", 528},
    {"LPS", 529},
    {"LRD", 530},
    {"LPP", 531},
    {"=", 532},
    {"S", 534},
    {"R", 536},
    // The instructions that stand on the rail alone or end a rung of their own.
    {"RETI", 751},
    {"STOP", 752},
    {"ENI", 753},
    {"DISI", 754},
    {"FOR", 795},
    {"END", 796},
    {"JMP", 797},
    {"LBL", 798},
    {"LSCR", 799},
    {"SCRT", 800},
    {"SCRE", 801},
    {"CRET", 803},
    {"RET", 804},
    {"CRETI", 805},
    {"MEND", 806},
    {"NEXT", 807},
    {"WDR", 808},
    {"CSCRE", 809},
    {"CEND", 811},
    // Boxes.
    {"LDW=", 588},
    {"FIFO", 846},
    {"FILL", 840},
    {"MOVB", 780},
    {"MOVW", 781},
    {"+I", 725},
    {"BTI", 670},
    {"INVW", 761},
    {"SLB", 820},
    {"ANDW", 764},
    {"SLW", 821},
};

WORD IdOf(const std::string& text)
{
    for (const Mnemonic& m : kMnemonics)
    {
        if (text == m.text)
            return m.id;
    }
    ADD_FAILURE() << "no mnemonic " << text;
    return 0;
}

std::string MnemonicOf(WORD id)
{
    for (const Mnemonic& m : kMnemonics)
    {
        if (id == m.id)
            return m.text;
    }
    return "#" + std::to_string(id);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
    {
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        if (first != std::string::npos)
            parts.push_back(part.substr(first, last - first + 1));
    }
    return parts;
}

// "I0.3" is a bit address, "4" an unsigned byte constant, "w4" an unsigned word constant, "+4"
// a signed word constant, "VW10" a word address, "VB1" a byte address.
std::unique_ptr<CBaseOperand> OperandOf(const std::string& text)
{
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == 'w' || text[0] == '+'))
    {
        LITERAL_STRUCT literal;
        literal.m_eType = text[0] == '+' ? LITERAL_SIGNED : LITERAL_UNSIGNED;
        literal.m_eSize = text[0] == 'w' || text[0] == '+' ? OPSIZE_WORD : OPSIZE_BYTE;
        literal.m_Data.m_ulValue =
            static_cast<DWORD>(std::stoul(text[0] == 'w' || text[0] == '+' ? text.substr(1) : text));
        return std::make_unique<PdLiteralOperand>(literal);
    }
    if (text.size() > 2 && text[0] == 'V' && (text[1] == 'W' || text[1] == 'B'))
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = text[1] == 'W' ? OPSIZE_WORD : OPSIZE_BYTE;
        address.m_ulOffset = static_cast<DWORD>(std::stoul(text.substr(2)));
        return std::make_unique<PdAddressOperand>(address);
    }
    // A timer or a counter by its number ("T1", "C2"): its bit.
    if (text.size() > 1 && (text[0] == 'T' || text[0] == 'C') && text.find('.') == std::string::npos)
        return std::make_unique<PdAddressOperand>(
            BitOf(text[0] == 'T' ? AREA_T : AREA_C, 0, static_cast<DWORD>(std::stoul(text.substr(1)))));
    const bool special = text.rfind("SM", 0) == 0;
    const MEMORY_AREA_MASK area = special          ? AREA_SM
                                  : text[0] == 'I' ? AREA_I
                                  : text[0] == 'Q' ? AREA_Q
                                  : text[0] == 'M' ? AREA_M
                                  : text[0] == 'S' ? AREA_S
                                                   : AREA_V;
    const size_t point = text.find('.');
    const size_t name = special ? 2 : 1;
    const DWORD byte = static_cast<DWORD>(std::stoul(text.substr(name, point - name)));
    const DWORD bit = static_cast<DWORD>(std::stoul(text.substr(point + 1)));
    return std::make_unique<PdAddressOperand>(BitOf(area, byte, bit));
}

std::string OperandText(const CBaseOperand* pOperand)
{
    if (pOperand == nullptr)
        return "?";
    const COperand record = *pOperand;
    if (record.m_nKind == OPERAND_LITERAL)
        return std::to_string(record.m_Literal.m_Data.m_ulValue);
    const ADDRESS_STRUCT& a = record.m_Address;
    if (a.m_eArea == AREA_T || a.m_eArea == AREA_C)
        return (a.m_eArea == AREA_T ? "T" : "C") + std::to_string(a.m_ulOffset);
    const char* area = a.m_eArea == AREA_I    ? "I"
                       : a.m_eArea == AREA_Q  ? "Q"
                       : a.m_eArea == AREA_M  ? "M"
                       : a.m_eArea == AREA_S  ? "S"
                       : a.m_eArea == AREA_SM ? "SM"
                                              : "V";
    return area + std::to_string(a.m_ulOffset / 8) + "." + std::to_string(a.m_ulOffset % 8);
}

// The lines of an STL network, written the tests' way; a line without instruction is "".
std::string LinesOf(const PdLineNetwork& network)
{
    std::string text;
    for (int i = 0; i < network.GetNetElementCnt(); ++i)
    {
        PdLineElement* pLine = nullptr;
        std::string line;
        if (const_cast<PdLineNetwork&>(network).GetElement(static_cast<WORD>(i), pLine) && pLine != nullptr &&
            pLine->GetInstId() != 0)
        {
            line = MnemonicOf(pLine->GetInstId());
            for (int k = 0; k < pLine->GetOperandCnt(); ++k)
                line += (k == 0 ? " " : ", ") + OperandText(pLine->GetOperand(static_cast<WORD>(k)));
        }
        text += (i == 0 ? "" : " / ") + line;
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// The logic machine: the controller's bit logic and logic stack over a memory that lasts
// from scan to scan. Edge instructions keep the value they saw, one memory per edge
// instruction in the order of the list.

struct Machine
{
    std::map<std::pair<DWORD, DWORD>, bool> memory;
    std::vector<bool> edges;

    bool operator==(const Machine& other) const { return memory == other.memory; }
};

std::string Describe(const Machine& machine)
{
    std::string text;
    for (const auto& [key, value] : machine.memory)
        text += std::to_string(key.first) + ":" + std::to_string(key.second) + "=" + (value ? "1 " : "0 ");
    return text;
}

void Scan(const PdInstructionList& list, unsigned inputs, Machine& machine)
{
    auto bit = [&](const CAddressOperand* p) -> bool
    {
        if (p->GetMemoryArea() == AREA_I)
            return ((inputs >> p->GetOffset()) & 1) != 0;
        return machine.memory[{p->GetMemoryArea(), p->GetOffset()}];
    };
    std::vector<bool> stack;
    size_t edge = 0;
    auto top = [&]() -> bool { return stack.empty() ? false : bool(stack.back()); };
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const PdInstruction& instruction = list[i];
        const CBaseOperand* pFirst = nullptr;
        const CBaseOperand* pSecond = nullptr;
        instruction.GetOperandAt(0, pFirst);
        instruction.GetOperandAt(1, pSecond);
        const CAddressOperand* p = CAddressOperand::From(pFirst);
        const WORD id = instruction.GetID();
        if ((id >= 510 && id <= 515) || id == 532 || id == 534 || id == 536)
        {
            if (p == nullptr)
            {
                ADD_FAILURE() << "instruction " << id << " without an address";
                return;
            }
        }
        switch (id)
        {
        case 510:
            stack.push_back(bit(p));
            break;
        case 513:
            stack.push_back(!bit(p));
            break;
        case 511:
            stack.back() = top() && bit(p);
            break;
        case 514:
            stack.back() = top() && !bit(p);
            break;
        case 512:
            stack.back() = top() || bit(p);
            break;
        case 515:
            stack.back() = top() || !bit(p);
            break;
        case 522:
            stack.back() = !top();
            break;
        case 523:
        case 524:
        {
            if (machine.edges.size() <= edge)
                machine.edges.resize(edge + 1, false);
            const bool now = top();
            const bool before = machine.edges[edge];
            machine.edges[edge++] = now;
            stack.back() = id == 523 ? now && !before : !now && before;
            break;
        }
        case 527:
        {
            const bool b = top();
            stack.pop_back();
            stack.back() = top() && b;
            break;
        }
        case 528:
        {
            const bool b = top();
            stack.pop_back();
            stack.back() = top() || b;
            break;
        }
        case 529:
            stack.push_back(top());
            break;
        case 530:
            stack.back() = stack[stack.size() - 2];
            break;
        case 531:
            stack.pop_back();
            break;
        case 532:
            machine.memory[{p->GetMemoryArea(), p->GetOffset()}] = top();
            break;
        case 534:
        case 536:
        {
            const COperand count = pSecond != nullptr ? static_cast<COperand>(*pSecond) : COperand();
            if (!top())
                break;
            for (DWORD k = 0; k < count.m_Literal.m_Data.m_ulValue; ++k)
                machine.memory[{p->GetMemoryArea(), p->GetOffset() + k}] = id == 534;
            break;
        }
        default:
            ADD_FAILURE() << "instruction " << id << " outside the machine";
            return;
        }
        if (stack.empty() && id != 531)
        {
            ADD_FAILURE() << "empty logic stack after instruction " << i;
            return;
        }
    }
}

int InputsOf(const PdInstructionList& list)
{
    int count = 0;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CBaseOperand* pOperand = nullptr;
        list[i].GetOperandAt(0, pOperand);
        if (const CAddressOperand* p = CAddressOperand::From(pOperand); p != nullptr && p->GetMemoryArea() == AREA_I)
            count = std::max(count, static_cast<int>(p->GetOffset()) + 1);
    }
    return count;
}

// Runs both lists side by side through every input combination in Gray-code order, twice,
// so that every input rises and falls with every other state around it; the memories must
// agree after every scan. Empty when they do.
std::string SameFunction(const PdInstructionList& before, const PdInstructionList& after)
{
    const int inputs = std::max(InputsOf(before), InputsOf(after));
    Machine a;
    Machine b;
    const unsigned combinations = 1u << inputs;
    for (unsigned n = 0; n < 2 * combinations + 1; ++n)
    {
        const unsigned step = n % combinations;
        const unsigned values = step ^ (step >> 1);
        Scan(before, values, a);
        Scan(after, values, b);
        if (!(a == b))
            return "scan " + std::to_string(n) + " inputs " + std::to_string(values) + ": " + Describe(a) + "| " +
                   Describe(b);
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// The shapes. A trip that the Parts let refuse says so; the network then stays where it is.

enum Route : unsigned
{
    ToLad = 1,
    ToFbd = 2,
};

struct Shape
{
    const char* name;
    const char* text;
    // The lines that come back through FBD when they differ from the typed ones ("" keeps
    // them; LAD keeps them all).
    const char* back;
    // The languages it can be shown in.
    unsigned routes;
};

const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = {
        {"load and assign", "LD I0.0 / = Q0.0", "", ToLad | ToFbd},
        {"negated load", "LDN I0.0 / = Q0.0", "", ToLad | ToFbd},
        // The block diagram keeps a NOT as a negated output: the list comes back as typed.
        {"NOT after the first load", "LD I0.0 / NOT / A I0.1 / = Q0.0", "", ToLad | ToFbd},
        {"NOT before the output", "LD I0.0 / NOT / = Q0.0", "", ToLad | ToFbd},
        {"NOT NOT", "LD I0.0 / NOT / NOT / = Q0.0", "", ToLad | ToFbd},
        {"NOT NOT after a series", "LD I0.0 / AN I0.1 / NOT / NOT / = Q0.0", "", ToLad | ToFbd},
        {"NOT after a negated load, then a parallel", "LDN I0.0 / NOT / O I0.1 / S Q0.0, 1", "", ToLad | ToFbd},
        {"series and parallel", "LD I0.0 / A I0.1 / O I0.2 / AN I0.3 / = Q0.0", "", ToLad | ToFbd},
        {"OR of two series", "LD I0.0 / A I0.1 / LD I0.2 / A I0.3 / OLD / = Q0.0", "", ToLad | ToFbd},
        {"AND of two parallels", "LD I0.0 / O I0.1 / LD I0.2 / O I0.3 / ALD / = Q0.0", "", ToLad | ToFbd},
        {"two outputs", "LD I0.0 / = Q0.0 / = Q0.1", "", ToLad | ToFbd},
        {"branches", "LD I0.0 / LPS / A I0.1 / = Q0.0 / LRD / AN I0.2 / = Q0.1 / LPP / A I0.3 / = Q0.2", "",
         ToLad | ToFbd},
        {"branch holding ALD", "LD I0.0 / LPS / LD I0.1 / O I0.2 / ALD / = Q0.0 / LPP / = Q0.1", "", ToLad | ToFbd},
        {"branch holding ALD after a series",
         "LD I0.0 / AN I0.3 / LPS / LD I0.1 / O I0.2 / ALD / = Q0.0 / LPP / A I0.4 / = Q0.1", "", ToLad | ToFbd},
        {"three branches holding ALD",
         "LD I0.0 / LPS / LD I0.1 / O I0.2 / ALD / = Q0.0 / LRD / LD I0.3 / ON I0.4 / ALD / = Q0.1 / LPP / = Q0.2", "",
         ToLad | ToFbd},
        {"branch holding ALD, then a contact",
         "LD I0.0 / LPS / LD I0.1 / O I0.2 / ALD / A I0.3 / = Q0.0 / LPP / AN I0.4 / = Q0.1", "", ToLad | ToFbd},
        {"branch holding ALD of a negated parallel", "LD I0.0 / LPS / LDN I0.1 / O I0.2 / ALD / = Q0.0 / LPP / = Q0.1",
         "", ToLad | ToFbd},
        {"branch after a series holding OLD", "LD I0.0 / A I0.5 / LPS / LD I0.1 / A I0.2 / OLD / = Q0.0 / LPP / = Q0.1",
         "", ToFbd},
        {"branch holding OLD at its point", "LD I0.0 / LPS / LD I0.1 / A I0.2 / OLD / = Q0.0 / LPP / = Q0.1", "",
         ToFbd},
        // The OR box of the parallel grows by the branch's input.
        {"branch holding OLD of a parallel", "LD I0.0 / LPS / LD I0.1 / O I0.2 / OLD / = Q0.0 / LPP / = Q0.1",
         "LD I0.0 / LPS / O I0.1 / O I0.2 / = Q0.0 / LPP / = Q0.1", ToFbd},
        {"branch holding OLD after a series",
         "LD I0.0 / LPS / A I0.1 / LD I0.2 / A I0.3 / OLD / = Q0.0 / LRD / LD I0.4 / O I0.5 / ALD / = Q0.1 / LPP / = "
         "Q0.2",
         "", ToFbd},
        // The second series joins the branch without the first contact: no rung holds it.
        {"branch holding OLD", "LD I0.0 / LPS / A I0.1 / LD I0.2 / A I0.3 / OLD / = Q0.0 / LPP / = Q0.1", "", ToFbd},
        {"rising edge", "LD I0.0 / EU 3 / = Q0.0", "", ToLad | ToFbd},
        {"falling edge after series", "LD I0.0 / A I0.1 / ED 4 / = Q0.0", "", ToLad | ToFbd},
        // Typed without their edge number, as a user writes them.
        {"rising edge without its number", "LD I0.0 / EU / = Q0.0", "", ToLad | ToFbd},
        {"falling edge without its number", "LD I0.0 / A I0.1 / ED / = Q0.0", "", ToLad | ToFbd},
        {"set", "LD I0.0 / S Q0.0, 1", "", ToLad | ToFbd},
        {"reset after series", "LD I0.1 / AN I0.2 / R Q0.0, 2", "", ToLad | ToFbd},
        {"set then reset of the same bit", "LD I0.0 / S Q0.0, 1 / R Q0.1, 1", "", ToLad | ToFbd},
        // Two loads that no instruction joins: two rungs are no one picture.
        {"two rungs", "LD I0.0 / S Q0.0, 1 / LD I0.1 / R Q0.0, 1", "", 0},
        {"set of three bits", "LD I0.0 / AN I0.1 / S M0.0, 3", "", ToLad | ToFbd},
        // A NOT before several outputs reaches all of them; the block diagram negates the
        // input of each.
        {"NOT before two outputs", "LDN I1.3 / A I0.7 / NOT / R Q1.0, 2 / = Q0.0",
         "LDN I1.3 / A I0.7 / LPS / NOT / R Q1.0, 2 / LPP / NOT / = Q0.0", ToLad | ToFbd},
        // An output of the block diagram ends its line: the outputs after it hang from a
        // branch point, the second NOT cancelling the first on the leaves after it.
        {"NOT between outputs", "LD I0.0 / A I0.1 / NOT / = Q0.0 / NOT / S Q0.1, 1 / = Q0.2",
         "LD I0.0 / A I0.1 / LPS / NOT / = Q0.0 / LRD / S Q0.1, 1 / LPP / = Q0.2", ToLad | ToFbd},
        // A NOT kept as a negated box output leaves the branch's OR nothing to grow by: the
        // block diagram then folds the NOT into the load it follows, as it draws a list whose
        // NOTs it cannot keep, and the OR box grows by that input.
        {"NOT folded where the kept one has no room",
         "LD I0.0 / LPS / O I0.3 / LDN I0.1 / NOT / OLD / = Q0.5 / LPP / = Q0.0",
         "LD I0.0 / LPS / O I0.3 / O I0.1 / = Q0.5 / LPP / = Q0.0", ToFbd},
        // A NOT in a block joined by ALD turns over that block only: no rung shows it. The
        // block diagram merges the AND boxes that ALD joins into one box, whose inputs come
        // back as contacts after the first; the NOT stays the negated input that the negated
        // block feeds, joined by its own ALD.
        {"NOT inside a joined block", "LD I0.4 / LD I0.1 / NOT / LD I0.5 / A I0.2 / ALD / ALD / = Q0.0",
         "LD I0.4 / LD I0.1 / NOT / ALD / A I0.5 / A I0.2 / = Q0.0", ToFbd},
    };
    return shapes;
}

class LanguageSwitchTest : public NetcompileTest
{
protected:
    // Types the lines as the editor keeps them: the parsed line and the text as typed.
    WORD Typed(const std::string& text)
    {
        const WORD network = NewNetwork(PD_LANG_STL);
        PdTxtObjMgr txt;
        const std::vector<std::string> lines = Split(text, '/');
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const std::vector<std::string> words = Split(lines[i], ' ');
            PdLineElement element;
            element.SetInstId(IdOf(words[0]));
            const WORD line = static_cast<WORD>(i);
            EXPECT_EQ(txt.StoreLine(m_Pou, network, line, element, 0), 0);
            PdString typed;
            typed = (lines[i] + "\r\n").c_str();
            EXPECT_EQ(txt.StoreLine(m_Pou, network, line, typed, 0), 0);
            const std::vector<std::string> operands =
                words.size() > 1 ? Split(lines[i].substr(words[0].size()), ',') : std::vector<std::string>();
            for (size_t k = 0; k < operands.size(); ++k)
            {
                const auto pOperand = OperandOf(operands[k]);
                EXPECT_EQ(txt.StoreOperand(m_Pou, network, line, static_cast<WORD>(k), pOperand.get(), 0), 0);
            }
        }
        return network;
    }

    LANGUAGE Language(WORD network)
    {
        LANGUAGE language = PD_LANG_NONE;
        EXPECT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
        return language;
    }

    PdLineNetwork* Lines(WORD network)
    {
        PdLineNetwork* pLines = nullptr;
        PdTxtObjMgr txt;
        return txt.GetNetwork(m_Pou, network, pLines) == 0 ? pLines : nullptr;
    }

    // The conversions as the program-unit data manager runs them.
    LONG Convert(WORD network, LANGUAGE language)
    {
        if (language == PD_LANG_LAD)
            return g_LadCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1);
        if (language == PD_LANG_FBD)
            return g_FbdCompiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1);
        return g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0);
    }

    // One conversion that the shape either allows (the network is in the new language, with
    // code of the same function) or refuses with 0xA000002F (nothing changed).
    void Step(const Shape& shape, WORD network, LANGUAGE to, bool allowed, const PdInstructionList& original)
    {
        const LANGUAGE from = Language(network);
        const PdInstructionList before = Instructions(network);
        const LONG status = Convert(network, to);
        if (!allowed)
        {
            EXPECT_EQ(status, SC_NC_BAD_STRUCTURE) << shape.text;
            EXPECT_EQ(Language(network), from);
            EXPECT_EQ(Instructions(network).Compare(before), -1);
            return;
        }
        ASSERT_EQ(status, 0) << shape.text << " to language " << to;
        ASSERT_EQ(Language(network), to);
        EXPECT_EQ(SameFunction(original, Instructions(network)), "") << shape.text << " to language " << to;
    }

    // Back in STL: the lines shown are those of the code, with no typed text left over, and
    // they compile to the code again.
    void ExpectLines(const Shape& shape, WORD network, const PdInstructionList& original, LANGUAGE via)
    {
        PdLineNetwork* pLines = Lines(network);
        ASSERT_NE(pLines, nullptr);
        EXPECT_EQ(pLines->GetCodeLines().GetSize(), 0) << "typed text left behind";
        EXPECT_EQ(pLines->GetNetLineCnt(), Instructions(network).GetSize()) << "lines beyond the code";
        EXPECT_EQ(LinesOf(*pLines), via == PD_LANG_FBD && *shape.back != 0 ? shape.back : shape.text);
        int errors = -1;
        int size = -1;
        const PdInstructionList code = Instructions(network);
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Instructions(network).Compare(code), -1);
        EXPECT_EQ(SameFunction(original, Instructions(network)), "");
    }

    PdInstructionList Compiled(WORD network)
    {
        int errors = -1;
        int size = -1;
        EXPECT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text);
        return Instructions(network);
    }
};

TEST_F(LanguageSwitchTest, EveryShapeGoesThroughLadAndFbdAndBackToTheSameLinesAndFunction)
{
    for (const Shape& shape : Shapes())
    {
        SCOPED_TRACE(shape.name);
        for (const LANGUAGE via : {PD_LANG_LAD, PD_LANG_FBD})
        {
            SCOPED_TRACE(via == PD_LANG_LAD ? "through LAD" : "through FBD");
            LOG_ClearEvents();
            const WORD network = Typed(shape.text);
            const PdInstructionList original = Compiled(network);
            ASSERT_GT(original.GetSize(), 0);
            const bool allowed = (shape.routes & (via == PD_LANG_LAD ? ToLad : ToFbd)) != 0;
            Step(shape, network, via, allowed, original);
            if (!allowed)
                continue;
            Step(shape, network, PD_LANG_STL, true, original);
            ExpectLines(shape, network, original, via);
            EXPECT_TRUE(Events().empty()) << Events()[0].text;
        }
    }
}

TEST_F(LanguageSwitchTest, LadThroughFbdGivesTheSamePictureAndFunction)
{
    for (const Shape& shape : Shapes())
    {
        if ((shape.routes & ToLad) == 0 || (shape.routes & ToFbd) == 0)
            continue;
        SCOPED_TRACE(shape.name);
        LOG_ClearEvents();
        const WORD network = Typed(shape.text);
        const PdInstructionList original = Compiled(network);
        Step(shape, network, PD_LANG_LAD, true, original);
        const std::vector<LadCell> ladder = Picture(network);
        const PdInstructionList ladderCode = Instructions(network);
        Step(shape, network, PD_LANG_FBD, true, original);
        Step(shape, network, PD_LANG_LAD, true, original);
        // Where the block diagram draws the lines in another way (branches of its own), the
        // ladder shows those lines, with the same function.
        if (*shape.back != 0)
            continue;
        EXPECT_EQ(Picture(network), ladder) << Describe(Picture(network)) << "\n" << Describe(ladder);
        EXPECT_EQ(Instructions(network).Compare(ladderCode), -1);
        EXPECT_TRUE(Events().empty()) << Events()[0].text;
    }
}

// A conversion that cannot draw a network refuses with the one user code and leaves the
// network as it was: language, lines and code.
TEST_F(LanguageSwitchTest, ARefusedConversionLeavesTheNetworkAsItWas)
{
    // Two values pushed and never popped: no picture of either editor leaves them.
    const Shape undrawable = {"unbalanced stack", "LD I0.0 / LPS / = Q0.0 / LPS / = Q0.1", "", 0};
    const WORD network = Typed(undrawable.text);
    const PdInstructionList original = Compiled(network);
    for (const LANGUAGE to : {PD_LANG_LAD, PD_LANG_FBD})
    {
        SCOPED_TRACE(to);
        Step(undrawable, network, to, false, original);
        EXPECT_EQ(Language(network), PD_LANG_STL);
    }
}

// A branch whose first leaf joins a box of its own (an OR box fed by two inputs) by ALD: the
// branch's vertical line, drawn when the branch is taken again, runs down past the rows of
// that OR box, so the box stands right of the line and the branch point reaches the joining
// box by a wire. The check of the list draws it (no code), the line's column holds only
// connectors, and the picture draws back the same after a trip through STL.
TEST_F(LanguageSwitchTest, ABoxFeedingABranchStandsBesideTheBranchLine)
{
    for (const char* text : {"LD I0.0 / LPS / LD I0.1 / O I0.2 / ALD / = Q0.0 / LPP / = Q0.1",
                             "LD I0.0 / LPS / LD I0.1 / A I0.2 / OLD / = Q0.0 / LPP / = Q0.1"})
    {
        SCOPED_TRACE(text);
        LOG_ClearEvents();
        const WORD network = Typed(text);
        const PdInstructionList original = Compiled(network);
        PdZelFBDCompiler check(original);
        EXPECT_EQ(check.ReverseCompileNetwork(m_Pou, network, 0, 1, 0, 0, 1), 0);
        ASSERT_EQ(Convert(network, PD_LANG_FBD), 0);
        ASSERT_EQ(Language(network), PD_LANG_FBD);
        EXPECT_EQ(Instructions(network).Compare(original), -1);

        const std::vector<std::string> drawn = FbdPicture(m_Pou, network);
        // The branch line: the cells with vertical links, all in one column.
        std::map<int, std::pair<int, int>> kindsByColumn; // column: connectors, other cells
        std::set<int> lineColumns;
        int top = 32;
        int bottom = -1;
        for (const std::string& line : drawn)
        {
            int row = 0, col = 0, id = 0, kind = 0, links = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d id %d kind %d links %d", &row, &col, &id, &kind, &links), 5)
                << line;
            if (links != 0)
            {
                lineColumns.insert(col);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        ASSERT_EQ(lineColumns.size(), 1u) << Joined(drawn);
        const int column = *lineColumns.begin();
        EXPECT_GE(bottom - top, 3) << "the line passes the two rows of the feeding box" << Joined(drawn);
        for (const std::string& line : drawn)
        {
            int row = 0, col = 0, id = 0, kind = 0;
            std::sscanf(line.c_str(), "%d,%d id %d kind %d", &row, &col, &id, &kind);
            const bool box = kind == BOX_POWER || kind == BOX_NO_POWER;
            if (row > top && row <= bottom)
            {
                EXPECT_FALSE(col <= column && box) << "a box left of or on the line: " << line << "\n" << Joined(drawn);
            }
        }

        ASSERT_EQ(Convert(network, PD_LANG_STL), 0);
        ASSERT_EQ(Convert(network, PD_LANG_FBD), 0);
        EXPECT_EQ(FbdPicture(m_Pou, network), drawn) << Joined(FbdPicture(m_Pou, network)) << "---\n" << Joined(drawn);
        EXPECT_TRUE(Events().empty());
    }
}

} // namespace

namespace
{

// The edge instructions carry their edge number, a byte constant, as their one operand: typed
// with it they compile (the shapes above); typed without it, as a user writes them, they compile
// too, the number being the block builder's to assign.
TEST_F(LanguageSwitchTest, AnEdgeInstructionCompilesWithOrWithoutItsEdgeNumber)
{
    for (const char* text : {"LD I0.0 / EU / = Q0.0", "LD I0.0 / ED / = Q0.0"})
    {
        SCOPED_TRACE(text);
        LOG_ClearEvents();
        const WORD network = Typed(text);
        int errors = -1;
        int size = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(Events().empty());
    }
}

} // namespace

namespace
{

// ---------------------------------------------------------------------------------------
// Generated bit-logic networks: a seeded generator writes statement lists of contacts
// (LD, LDN, A, AN, O, ON), NOT, the stack instructions (ALD, OLD, LPS, LRD, LPP) and
// outputs (=, S, R). Each goes STL -> LAD -> STL, STL -> FBD -> STL, LAD -> FBD -> LAD and
// FBD -> LAD -> FBD, and every network reached must compute what the typed one computes. A
// language that cannot show a network refuses it; that is counted, not failed.

class NetworkWriter
{
public:
    explicit NetworkWriter(unsigned seed) : m_State(seed * 0x9E3779B97F4A7C15ULL + 1) {}

    std::string Network()
    {
        m_Lines.clear();
        Expression(0);
        Tail(0);
        std::string text;
        for (size_t i = 0; i < m_Lines.size(); ++i)
            text += (i == 0 ? "" : " / ") + m_Lines[i];
        return text;
    }

private:
    unsigned Next(unsigned range)
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 7;
        m_State ^= m_State << 17;
        return static_cast<unsigned>(m_State % range);
    }
    bool Chance(unsigned percent) { return Next(100) < percent; }
    std::string Input() { return "I0." + std::to_string(Next(6)); }
    std::string Output()
    {
        const unsigned n = Next(12);
        return n < 8 ? "Q0." + std::to_string(n) : "Q1." + std::to_string(n - 8);
    }

    // Pushes one value: a load, then contacts, NOTs and nested values joined by ALD or OLD.
    void Expression(int depth)
    {
        m_Lines.push_back(std::string(Chance(30) ? "LDN " : "LD ") + Input());
        Contacts(depth, 3);
    }
    void Contacts(int depth, unsigned most)
    {
        const unsigned count = Next(most + 1);
        for (unsigned i = 0; i < count; ++i)
        {
            const unsigned kind = Next(10);
            if (kind < 6)
            {
                static const char* const kContacts[] = {"A ", "AN ", "O ", "ON "};
                m_Lines.push_back(kContacts[Next(4)] + Input());
            }
            else if (kind < 8)
                m_Lines.push_back("NOT");
            else if (depth < 2)
            {
                Expression(depth + 1);
                m_Lines.push_back(Chance(50) ? "ALD" : "OLD");
            }
        }
    }
    void Outputs()
    {
        const unsigned count = 1 + Next(3);
        for (unsigned i = 0; i < count; ++i)
        {
            if (i > 0 && Chance(25))
                m_Lines.push_back("NOT");
            const unsigned kind = Next(4);
            if (kind < 2)
                m_Lines.push_back("= " + Output());
            else
                m_Lines.push_back(std::string(kind == 2 ? "S " : "R ") + Output() + ", " + std::to_string(1 + Next(2)));
        }
    }
    // Works on the value on top and ends with at least one output: contacts, then outputs or
    // branches whose leaves do the same.
    void Tail(int depth)
    {
        Contacts(depth, 2);
        if (depth >= 2 || Chance(60))
        {
            Outputs();
            return;
        }
        const unsigned leaves = 2 + Next(2);
        for (unsigned leaf = 0; leaf < leaves; ++leaf)
        {
            m_Lines.push_back(leaf == 0 ? "LPS" : leaf + 1 == leaves ? "LPP" : "LRD");
            Tail(depth + 1);
        }
    }

    unsigned long long m_State;
    std::vector<std::string> m_Lines;
};

// A list written the tests' way.
std::string CodeOf(const PdInstructionList& list)
{
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        std::string line = MnemonicOf(list[i].GetID());
        for (WORD k = 0; k < 2; ++k)
        {
            const CBaseOperand* pOperand = nullptr;
            list[i].GetOperandAt(k, pOperand);
            if (pOperand != nullptr)
                line += (k == 0 ? " " : ", ") + OperandText(pOperand);
        }
        text += (i == 0 ? "" : " / ") + line;
    }
    return text;
}

TEST_F(LanguageSwitchTest, GeneratedNetworksComputeTheSameInEveryLanguageTheyAreShownIn)
{
    constexpr unsigned kNetworks = 300;
    struct Count
    {
        unsigned shown = 0;
        unsigned refused = 0;
    };
    std::map<std::string, Count> counts; // by the path that ends in the conversion
    NetworkWriter writer(77);
    for (unsigned n = 0; n < kNetworks; ++n)
    {
        const std::string text = writer.Network();
        SCOPED_TRACE(text);
        LOG_ClearEvents();
        const WORD typed = Typed(text);
        const PdInstructionList original = Compiled(typed);
        ASSERT_GT(original.GetSize(), 0);
        for (const std::vector<LANGUAGE>& route :
             {std::vector<LANGUAGE>{PD_LANG_LAD, PD_LANG_STL}, std::vector<LANGUAGE>{PD_LANG_FBD, PD_LANG_STL},
              std::vector<LANGUAGE>{PD_LANG_LAD, PD_LANG_FBD, PD_LANG_LAD},
              std::vector<LANGUAGE>{PD_LANG_FBD, PD_LANG_LAD, PD_LANG_FBD}})
        {
            const WORD network = Typed(text);
            Compiled(network);
            std::string path = "STL";
            for (const LANGUAGE to : route)
            {
                const char* name = to == PD_LANG_LAD ? "LAD" : to == PD_LANG_FBD ? "FBD" : "STL";
                path += std::string("->") + name;
                const std::string& step = path;
                SCOPED_TRACE(path);
                const LANGUAGE from = Language(network);
                const PdInstructionList before = Instructions(network);
                const LONG status = Convert(network, to);
                if (status == SC_NC_BAD_STRUCTURE)
                {
                    ++counts[step].refused;
                    EXPECT_EQ(Language(network), from);
                    EXPECT_EQ(Instructions(network).Compare(before), -1);
                    break;
                }
                ASSERT_EQ(status, 0);
                ASSERT_EQ(Language(network), to);
                ++counts[step].shown;
                EXPECT_EQ(SameFunction(original, Instructions(network)), "")
                    << "code: " << CodeOf(Instructions(network));
            }
        }
        EXPECT_TRUE(Events().empty()) << Events()[0].text;
        // The unit keeps only the networks of this one.
        WORD networks = 0;
        ASSERT_EQ(m_PouMgr.GetNetCnt(m_Pou, networks), 0);
        ASSERT_EQ(m_PouMgr.Delete(m_Pou, 0, networks), 0);
    }
    // Most networks are shown in each language and make the whole trip: the check reaches
    // them. (The first step of each route is counted once per route.)
    std::string report;
    for (const auto& [step, count] : counts)
        report += step + ": " + std::to_string(count.shown) + " shown, " + std::to_string(count.refused) + " refused\n";
    std::printf("%s", report.c_str());
    EXPECT_GT(counts["STL->LAD->STL"].shown, kNetworks / 2) << report;
    EXPECT_GT(counts["STL->FBD->STL"].shown, kNetworks * 3 / 4) << report;
    EXPECT_GT(counts["STL->LAD->FBD->LAD"].shown, kNetworks / 2) << report;
    EXPECT_GT(counts["STL->FBD->LAD->FBD"].shown, kNetworks / 2) << report;
    // Back to the statement list nothing is refused.
    EXPECT_EQ(counts["STL->LAD->STL"].refused + counts["STL->FBD->STL"].refused, 0u) << report;
}

} // namespace

namespace
{

// The instructions of program control, which stand on the rail alone or end a rung of their
// own: a sequence step, a label, a jump, the ends, interrupts on and off, the watchdog and a
// loop. Each network that LAD can show goes STL -> LAD -> STL and comes back to the same
// lines and code; one it cannot show (an unconditional STOP, or an instruction without a
// ladder element) is refused and stays as it was. FBD shows the boxes that stand alone, and
// the program-control boxes that logic feeds with the logic on their EN; it brings them back
// to the same lines and code, and on to the same ladder.
TEST_F(LanguageSwitchTest, ProgramControlStandsOnTheRailInLadAndComesBackToTheSameLines)
{
    struct RailShape
    {
        const char* text;
        bool ladder;
        WORD first;   // the element in row 0, column 0 of the ladder
        bool diagram; // FBD shows it
        WORD box;     // the FBD box that logic feeds on its EN (0: none)
    };
    const RailShape shapes[] = {
        {"LSCR S0.1", true, 433, true, 0},
        {"SCRE", true, 435, true, 0},
        {"LD I0.0 / SCRT S0.2", true, 20, true, 434},
        {"LBL w1", true, 432, true, 0},
        {"LD I0.0 / JMP w1", true, 20, true, 431},
        {"LD I0.0 / END", true, 20, true, 438},
        {"LD I0.0 / CRET", true, 20, true, 372},
        {"LDN I0.1 / CRET", true, 21, true, 372},
        {"LD I0.0 / STOP", true, 20, true, 367},
        {"LD I0.0 / FOR VW10, +1, +10", true, 20, true, 0},
        {"NEXT", true, 430, true, 0},
        {"ENI", true, 439, true, 0},
        {"LD SM0.1 / ENI", true, 20, true, 439},
        {"LDN I0.1 / A I0.2 / DISI", true, 21, true, 440},
        {"DISI", true, 440, true, 0},
        {"WDR", true, 441, true, 0},
        {"LD I0.0 / WDR", true, 20, true, 441},
        {"LD I0.0 / CRETI", true, 20, true, 436},
        {"LD I0.0 / O I0.3 / CEND", true, 20, true, 437},
        {"STOP", false, 0, false, 0},
        {"MEND", false, 0, false, 0},
        {"RET", false, 0, false, 0},
        {"RETI", false, 0, false, 0},
    };
    for (const RailShape& shape : shapes)
    {
        SCOPED_TRACE(shape.text);
        LOG_ClearEvents();
        const WORD network = Typed(shape.text);
        const PdInstructionList original = Compiled(network);
        ASSERT_GT(original.GetSize(), 0);
        PdLineNetwork* pTyped = Lines(network);
        ASSERT_NE(pTyped, nullptr);
        const std::string lines = LinesOf(*pTyped);

        const LONG status = Convert(network, PD_LANG_LAD);
        if (!shape.ladder)
        {
            EXPECT_EQ(status, SC_NC_BAD_STRUCTURE);
            EXPECT_EQ(Language(network), PD_LANG_STL);
            EXPECT_EQ(Instructions(network).Compare(original), -1);
            continue;
        }
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Language(network), PD_LANG_LAD);
        EXPECT_EQ(Instructions(network).Compare(original), -1) << CodeOf(Instructions(network));
        const std::vector<LadCell> ladder = Picture(network);
        ASSERT_FALSE(ladder.empty());
        EXPECT_EQ(ladder.front().row, 0);
        EXPECT_EQ(ladder.front().col, 0);
        EXPECT_EQ(ladder.front().id, shape.first) << Describe(ladder);

        ASSERT_EQ(Convert(network, PD_LANG_STL), 0);
        ASSERT_EQ(Language(network), PD_LANG_STL);
        PdLineNetwork* pBack = Lines(network);
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(LinesOf(*pBack), lines);
        int errors = -1;
        int size = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Instructions(network).Compare(original), -1);

        // Back to LAD, the same picture.
        ASSERT_EQ(Convert(network, PD_LANG_LAD), 0);
        EXPECT_EQ(Picture(network), ladder);

        // FBD shows a box that stands alone, as the network's one box; the others it refuses
        // and leaves as they were.
        const WORD viaFbd = Typed(shape.text);
        Compiled(viaFbd);
        const LONG toFbd = Convert(viaFbd, PD_LANG_FBD);
        EXPECT_EQ(Instructions(viaFbd).Compare(original), -1);
        if (shape.diagram)
        {
            ASSERT_EQ(toFbd, 0);
            EXPECT_EQ(Language(viaFbd), PD_LANG_FBD);
            const std::vector<std::string> diagram = FbdPicture(m_Pou, viaFbd);
            if (shape.box != 0)
            {
                // The box takes the logic on an EN of its own.
                bool enabled = false;
                for (const std::string& cell : diagram)
                    enabled =
                        enabled || (cell.find(" id " + std::to_string(shape.box) + " kind 1 ") != std::string::npos &&
                                    cell.find("'EN'") != std::string::npos);
                EXPECT_TRUE(enabled) << Joined(diagram);
            }
            // FBD -> LAD, the same ladder and code.
            const WORD ladFromFbd = Typed(shape.text);
            Compiled(ladFromFbd);
            ASSERT_EQ(Convert(ladFromFbd, PD_LANG_FBD), 0);
            ASSERT_EQ(Language(ladFromFbd), PD_LANG_FBD);
            ASSERT_EQ(Convert(ladFromFbd, PD_LANG_LAD), 0);
            EXPECT_EQ(Language(ladFromFbd), PD_LANG_LAD);
            EXPECT_EQ(Picture(ladFromFbd), ladder);
            EXPECT_EQ(Instructions(ladFromFbd).Compare(original), -1) << CodeOf(Instructions(ladFromFbd));
            // FBD -> STL, the same lines and code; compiled again, the same code.
            ASSERT_EQ(Convert(viaFbd, PD_LANG_STL), 0);
            PdLineNetwork* pFromFbd = Lines(viaFbd);
            ASSERT_NE(pFromFbd, nullptr);
            EXPECT_EQ(LinesOf(*pFromFbd), lines);
            EXPECT_EQ(Instructions(viaFbd).Compare(original), -1) << CodeOf(Instructions(viaFbd));
            ASSERT_EQ(Convert(viaFbd, PD_LANG_FBD), 0);
            EXPECT_EQ(FbdPicture(m_Pou, viaFbd), diagram);
            int fbdErrors = -1;
            int fbdSize = -1;
            ASSERT_EQ(g_FbdCompiler.CompileNetwork(m_Pou, viaFbd, fbdErrors, fbdSize, 1, 0), 0);
            EXPECT_EQ(fbdErrors, 0);
            EXPECT_EQ(Instructions(viaFbd).Compare(original), -1) << CodeOf(Instructions(viaFbd));
        }
        else
        {
            EXPECT_EQ(toFbd, SC_NC_BAD_STRUCTURE);
            EXPECT_EQ(Language(viaFbd), PD_LANG_STL);
        }
        EXPECT_TRUE(Events().empty()) << Events()[0].text;
    }
}

// The set and reset coils of a timer or a counter (a TONR's R, a counter's reset): LAD draws
// the coil and FBD the box with the timer or counter on its bit, and both come back to the
// same lines and code.
TEST_F(LanguageSwitchTest, SetAndResetOfATimerOrACounterAreDrawnInLadAndFbd)
{
    for (const char* text : {"LD I0.6 / R T1, 1", "LD I0.6 / S T37, 1", "LD I0.4 / R C1, 1", "LDN I0.4 / S C2, 3"})
    {
        SCOPED_TRACE(text);
        LOG_ClearEvents();
        for (const LANGUAGE language : {PD_LANG_LAD, PD_LANG_FBD})
        {
            const WORD network = Typed(text);
            const PdInstructionList original = Compiled(network);
            ASSERT_GT(original.GetSize(), 0);
            ASSERT_EQ(Convert(network, language), 0) << "to language " << language;
            ASSERT_EQ(Language(network), language);
            EXPECT_EQ(Instructions(network).Compare(original), -1) << CodeOf(Instructions(network));
            ASSERT_EQ(Convert(network, PD_LANG_STL), 0);
            PdLineNetwork* pBack = Lines(network);
            ASSERT_NE(pBack, nullptr);
            EXPECT_EQ(LinesOf(*pBack), text);
            EXPECT_EQ(Instructions(network).Compare(original), -1) << CodeOf(Instructions(network));
        }
        EXPECT_TRUE(Events().empty()) << Events()[0].text;
    }
}

} // namespace
namespace
{

// Boxes after a load, as STL writes them: a move, a maths box (a move and an addition), a
// conversion, an inversion, a shift, a compare, a table box and FILL. Each is shown in FBD and in LAD with the same
// code and comes back to the same lines; the block diagram's box keeps its unused ENO empty.
TEST_F(LanguageSwitchTest, BoxesGoThroughFbdAndLadToTheSameCodeAndLines)
{
    for (const char* text :
         {"LD I0.0 / MOVW VW0, VW4", "LD I0.0 / MOVW VW0, VW4 / +I VW2, VW4", "LD I0.1 / +I VW2, VW4",
          "LD I0.0 / BTI VB1, VW6", "LD I0.0 / MOVW VW0, VW8 / INVW VW8", "LD I0.0 / MOVB VB1, VB9 / SLB VB9, 3",
          "LDW= VW0, VW2 / = Q0.0", "LD I0.0 / FIFO VW200, VW4", "LD I0.0 / FILL +0, VW10, 4",
          "LD I0.0 / MOVW +12, VW40 / ANDW +10, VW40", "LD I0.0 / MOVW +3, VW50 / SLW VW50, 2"})
    {
        SCOPED_TRACE(text);
        for (const LANGUAGE via : {PD_LANG_FBD, PD_LANG_LAD})
        {
            SCOPED_TRACE(via == PD_LANG_LAD ? "through LAD" : "through FBD");
            LOG_ClearEvents();
            const WORD network = Typed(text);
            const PdInstructionList original = Compiled(network);
            PdLineNetwork* pTyped = Lines(network);
            ASSERT_NE(pTyped, nullptr);
            const std::string lines = LinesOf(*pTyped);
            ASSERT_EQ(Convert(network, via), 0);
            ASSERT_EQ(Language(network), via);
            EXPECT_EQ(Instructions(network).Compare(original), -1) << CodeOf(Instructions(network));
            if (via == PD_LANG_FBD)
            {
                // An operand of no size is the empty operand of a power pin, as the editor puts it.
                PdFbdObjMgr fbd;
                PdCellElementMap* pMap = nullptr;
                ASSERT_EQ(fbd.GetNetwork(m_Pou, network, pMap), 0);
                ASSERT_NE(pMap, nullptr);
                int sizeless = 0;
                pMap->ForEachCell(
                    [&](const PdCellElement& cell)
                    {
                        for (int i = 0; i < cell.GetOperands().GetSize(); ++i)
                        {
                            const CAddressOperand* p = CAddressOperand::From(cell.GetOperand(static_cast<WORD>(i)));
                            if (p != nullptr && p->GetAddress().m_eSize == OPSIZE_RESERVED)
                            {
                                ++sizeless;
                                EXPECT_TRUE(cell.GetOperand(static_cast<WORD>(i))->IsInitial())
                                    << cell.Row() << "," << cell.Col() << " operand " << i;
                            }
                        }
                    });
                // (A compare has no ENO.)
                if (std::string(text).rfind("LDW", 0) != 0)
                {
                    EXPECT_GT(sizeless, 0) << "the unused ENO";
                }
            }
            ASSERT_EQ(Convert(network, PD_LANG_STL), 0);
            PdLineNetwork* pBack = Lines(network);
            ASSERT_NE(pBack, nullptr);
            EXPECT_EQ(LinesOf(*pBack), lines);
            EXPECT_EQ(Instructions(network).Compare(original), -1);
            EXPECT_TRUE(Events().empty()) << Events()[0].text;
        }
    }
}

} // namespace

namespace
{

// A NOT shown in the block diagram compiles back to the same NOT: typed, then LAD -> FBD ->
// STL, each network ends with the code its lines compiled to, instruction for instruction, so
// that a switch alone changes nothing a download would send. The shapes whose FBD lines differ
// (a NOT before several outputs, a NOT between outputs, a NOT in a block joined by ALD) are
// drawn as the block diagram's branches and boxes draw them; their code is the one of those
// lines.
TEST_F(LanguageSwitchTest, ANotKeepsItsCodeFromLadThroughFbdToStl)
{
    int checked = 0;
    for (const Shape& shape : Shapes())
    {
        if (std::string(shape.text).find("NOT") == std::string::npos || (shape.routes & ToLad) == 0 ||
            (shape.routes & ToFbd) == 0)
            continue;
        SCOPED_TRACE(shape.name);
        LOG_ClearEvents();
        const WORD network = Typed(shape.text);
        const PdInstructionList original = Compiled(network);
        const std::string expected = *shape.back != 0 ? shape.back : CodeOf(original);
        Step(shape, network, PD_LANG_LAD, true, original);
        EXPECT_EQ(Instructions(network).Compare(original), -1) << "LAD: " << CodeOf(Instructions(network));
        Step(shape, network, PD_LANG_FBD, true, original);
        EXPECT_EQ(CodeOf(Instructions(network)), expected) << "FBD";
        Step(shape, network, PD_LANG_STL, true, original);
        EXPECT_EQ(CodeOf(Instructions(network)), expected) << "STL";
        // Compiled again in FBD the picture gives the same code once more.
        Step(shape, network, PD_LANG_FBD, true, original);
        int errors = -1;
        int size = -1;
        ASSERT_EQ(g_FbdCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(CodeOf(Instructions(network)), expected) << "compiled in FBD";
        EXPECT_TRUE(Events().empty()) << Events()[0].text;
        ++checked;
    }
    EXPECT_GE(checked, 7);
}

} // namespace

namespace
{

// Every program-control instruction that logic feeds, behind every form of logic: one contact,
// a negated one, a series, a parallel branch, after a branch joined in series, inside a
// branch of the logic stack (LPS, LRD, LPP) and after a coil on the same rung. LAD draws each
// network and FBD draws it with the logic on the instruction's EN; each comes back from either
// to the same lines and code, and FBD goes on to the same ladder.
TEST_F(LanguageSwitchTest, ProgramControlBehindEveryLogicFormIsDrawnInLadAndFbd)
{
    const char* const controls[] = {"END", "STOP", "CRET", "CRETI", "JMP w1", "SCRT S0.2",
                                    "WDR", "ENI",  "DISI", "CEND",  "CSCRE"};
    // X stands for the instruction.
    const char* const forms[] = {
        "LD I0.0 / X",
        "LDN I0.0 / X",
        "LD I0.0 / A I0.1 / X",
        "LD I0.0 / O I0.1 / X",
        "LD I0.0 / A I0.1 / AN I0.2 / X",
        "LD I0.0 / LD I0.1 / O I0.2 / ALD / X",
        "LD I0.0 / A I0.1 / LD I0.2 / A I0.3 / OLD / X",
        "LD I0.0 / LPS / A I0.1 / X / LPP / = Q0.0",
        "LD I0.0 / LPS / A I0.1 / = Q0.0 / LRD / A I0.2 / X / LPP / = Q0.1",
        "LD I0.0 / LPS / A I0.1 / = Q0.0 / LPP / A I0.2 / X",
        "LD I0.0 / = Q0.0 / X",
        "LD I0.0 / A I0.1 / = Q0.0 / A I0.2 / X",
    };
    std::string failures;
    int cases = 0;
    for (const char* control : controls)
        for (const char* form : forms)
        {
            std::string text = form;
            text.replace(text.find('X'), 1, control);
            LOG_ClearEvents();
            ++cases;
            std::string failed;
            for (const LANGUAGE language : {PD_LANG_LAD, PD_LANG_FBD})
            {
                const char* name = language == PD_LANG_LAD ? "LAD" : "FBD";
                const WORD network = Typed(text);
                const PdInstructionList original = Compiled(network);
                const std::string lines = LinesOf(*Lines(network));
                if (const LONG status = Convert(network, language); status != 0)
                {
                    failed += std::string(" ") + name + " refuses (" + std::to_string(status) + ")";
                    continue;
                }
                if (Instructions(network).Compare(original) != -1)
                    failed += std::string(" ") + name + " changes the code: " + CodeOf(Instructions(network));
                // The picture compiles to the same code.
                int pictureErrors = -1;
                int pictureSize = -1;
                const LONG compiled =
                    language == PD_LANG_LAD
                        ? g_LadCompiler.CompileNetwork(m_Pou, network, pictureErrors, pictureSize, 1, 0)
                        : g_FbdCompiler.CompileNetwork(m_Pou, network, pictureErrors, pictureSize, 1, 0);
                if (compiled != 0 || pictureErrors != 0)
                    failed += std::string(" ") + name + " picture does not compile (" + std::to_string(compiled) + ")";
                else if (Instructions(network).Compare(original) != -1)
                    failed += std::string(" ") + name + " picture compiles to " + CodeOf(Instructions(network));
                if (language == PD_LANG_FBD)
                {
                    // On to LAD: the same code.
                    const WORD viaFbd = Typed(text);
                    Compiled(viaFbd);
                    if (Convert(viaFbd, PD_LANG_FBD) != 0 || Convert(viaFbd, PD_LANG_LAD) != 0)
                        failed += " FBD->LAD refused";
                    else if (Instructions(viaFbd).Compare(original) != -1)
                        failed += " FBD->LAD changes the code: " + CodeOf(Instructions(viaFbd));
                }
                if (const LONG status = Convert(network, PD_LANG_STL); status != 0)
                {
                    failed += std::string(" ") + name + "->STL refused (" + std::to_string(status) + ")";
                    continue;
                }
                if (PdLineNetwork* pBack = Lines(network); pBack == nullptr || LinesOf(*pBack) != lines)
                    failed += std::string(" ") + name + "->STL gives " + (pBack ? LinesOf(*pBack) : "nothing");
                int errors = -1;
                int size = -1;
                if (g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0) != 0 || errors != 0 ||
                    Instructions(network).Compare(original) != -1)
                    failed += std::string(" ") + name + "->STL compiles to other code";
            }
            if (!Events().empty())
                failed += " event: " + std::string(Events()[0].text);
            if (!failed.empty())
                failures += text + ":" + failed + "\n";
        }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(cases, static_cast<int>(std::size(controls) * std::size(forms)));
}

} // namespace
