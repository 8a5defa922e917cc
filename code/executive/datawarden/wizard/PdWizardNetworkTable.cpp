// PdWizardNetworkTable: resolution of the module wizards' network texts into instruction lines.
#include <Datawarden/wizard/PdWizardNetworkTable.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{

[[noreturn]] void NtbFault()
{
    THROW_STATUS(SC_DW_WIZARD_TABLE);
}

std::string NtbTrimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::vector<std::string> NtbSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (const char ch : text)
    {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (ch == separator && depth == 0)
        {
            parts.push_back(NtbTrimmed(part));
            part.clear();
            continue;
        }
        part += ch;
    }
    parts.push_back(NtbTrimmed(part));
    return parts;
}

// An integer expression of numbers, names, + - * and parentheses.
class NtbExpression
{
public:
    NtbExpression(const std::string& text, const PdWizardValues& values) : m_Text(text), m_Values(values) {}

    long NtbEvaluate()
    {
        const long value = Sum();
        SkipBlanks();
        if (m_At != m_Text.size())
            NtbFault();
        return value;
    }

private:
    void SkipBlanks()
    {
        while (m_At < m_Text.size() && m_Text[m_At] == ' ')
            ++m_At;
    }
    bool Take(char ch)
    {
        SkipBlanks();
        if (m_At < m_Text.size() && m_Text[m_At] == ch)
        {
            ++m_At;
            return true;
        }
        return false;
    }
    long Sum()
    {
        long value = Product();
        while (true)
        {
            if (Take('+'))
                value += Product();
            else if (Take('-'))
                value -= Product();
            else
                return value;
        }
    }
    long Product()
    {
        long value = Factor();
        while (Take('*'))
            value *= Factor();
        return value;
    }
    long Factor()
    {
        if (Take('('))
        {
            const long value = Sum();
            if (!Take(')'))
                NtbFault();
            return value;
        }
        if (Take('-'))
            return -Factor();
        if (Take('+'))
            return Factor();
        SkipBlanks();
        const size_t start = m_At;
        if (m_At < m_Text.size() && std::isdigit(static_cast<unsigned char>(m_Text[m_At])))
        {
            while (m_At < m_Text.size() && std::isalnum(static_cast<unsigned char>(m_Text[m_At])))
                ++m_At;
            if (m_At < m_Text.size() && m_Text[m_At] == '#')
            {
                const std::string radix = m_Text.substr(start, m_At - start);
                if (radix != "16")
                    NtbFault();
                const size_t digits = ++m_At;
                while (m_At < m_Text.size() && std::isxdigit(static_cast<unsigned char>(m_Text[m_At])))
                    ++m_At;
                if (m_At == digits)
                    NtbFault();
                return std::strtol(m_Text.substr(digits, m_At - digits).c_str(), nullptr, 16);
            }
            const std::string digits = m_Text.substr(start, m_At - start);
            char* pEnd = nullptr;
            const long value = std::strtol(digits.c_str(), &pEnd, 10);
            if (*pEnd != '\0')
                NtbFault();
            return value;
        }
        while (m_At < m_Text.size() && (std::isalnum(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '_'))
            ++m_At;
        if (m_At == start)
            NtbFault();
        return m_Values.Get(m_Text.substr(start, m_At - start));
    }

    const std::string& m_Text;
    const PdWizardValues& m_Values;
    size_t m_At = 0;
};

long NtbEvaluate(const std::string& text, const PdWizardValues& values)
{
    return NtbExpression(text, values).NtbEvaluate();
}

struct NtbArea
{
    const char* name;
    MEMORY_AREA_MASK area;
};

// Two-letter areas first, so that "SMB" is special memory and not S.
constexpr NtbArea kNtbAreas[] = {{"SM", AREA_SM}, {"HC", AREA_HC}, {"AI", AREA_AI}, {"AQ", AREA_AQ}, {"I", AREA_I},
                                 {"Q", AREA_Q},   {"V", AREA_V},   {"M", AREA_M},   {"L", AREA_L},   {"S", AREA_S}};

// A number, a name or a parenthesised expression at the front of text; the rest is left.
std::string NtbTakeTerm(std::string& rest)
{
    if (rest.empty())
        NtbFault();
    size_t end = 0;
    if (rest[0] == '(')
    {
        int depth = 0;
        for (; end < rest.size(); ++end)
        {
            depth += rest[end] == '(' ? 1 : rest[end] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (end == rest.size())
            NtbFault();
        ++end;
    }
    else
    {
        while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
            ++end;
    }
    if (end == 0)
        NtbFault();
    std::string term = rest.substr(0, end);
    rest = rest.substr(end);
    return term;
}

COperand NtbAddress(std::string text, const PdWizardValues& values)
{
    ADDRESSING_MODE mode = ADDR_DIRECT;
    if (text[0] == '&' || text[0] == '*')
    {
        mode = text[0] == '&' ? ADDR_ADDRESSOF : ADDR_INDIRECT;
        text = text.substr(1);
    }
    const NtbArea* pArea = nullptr;
    for (const NtbArea& area : kNtbAreas)
    {
        if (text.compare(0, std::strlen(area.name), area.name) == 0)
        {
            pArea = &area;
            break;
        }
    }
    if (pArea == nullptr)
        NtbFault();
    std::string rest = text.substr(std::strlen(pArea->name));
    if (pArea->area == AREA_HC)
        return COperand().SetAddress(PdWizardAddress(AREA_HC, OPSIZE_DWORD, NtbEvaluate(NtbTakeTerm(rest), values)));
    OPERAND_SIZE size = OPSIZE_BIT;
    if (!rest.empty() && (rest[0] == 'B' || rest[0] == 'W' || rest[0] == 'D'))
    {
        size = rest[0] == 'B' ? OPSIZE_BYTE : rest[0] == 'W' ? OPSIZE_WORD : OPSIZE_DWORD;
        rest = rest.substr(1);
    }
    const long offset = NtbEvaluate(NtbTakeTerm(rest), values);
    if (size != OPSIZE_BIT)
    {
        if (!rest.empty() || offset < 0)
            NtbFault();
        return COperand().SetAddress(PdWizardAddress(pArea->area, size, static_cast<DWORD>(offset), mode));
    }
    if (rest.empty() || rest[0] != '.')
        NtbFault();
    rest = rest.substr(1);
    const long bit = NtbEvaluate(NtbTakeTerm(rest), values);
    if (!rest.empty() || offset < 0 || bit < 0 || bit > 7)
        NtbFault();
    return COperand().SetAddress(PdWizardAddress(pArea->area, OPSIZE_BIT, static_cast<DWORD>(offset * 8 + bit), mode));
}

COperand NtbLiteral(const std::string& text, const PdWizardValues& values)
{
    const size_t colon = text.rfind(':');
    const std::string kind = text.substr(colon + 1);
    const DWORD value = static_cast<DWORD>(NtbEvaluate(text.substr(0, colon), values));
    if (kind == "u8")
        return PdWizardLiteral(LITERAL_UNSIGNED, OPSIZE_BYTE, value & 0xFF);
    if (kind == "h8")
        return PdWizardLiteral(LITERAL_HEX, OPSIZE_BYTE, value & 0xFF);
    if (kind == "u16")
        return PdWizardLiteral(LITERAL_UNSIGNED, OPSIZE_WORD, value & 0xFFFF);
    if (kind == "s16")
        return PdWizardLiteral(LITERAL_SIGNED, OPSIZE_WORD, value & 0xFFFF);
    if (kind == "s32")
        return PdWizardLiteral(LITERAL_SIGNED, OPSIZE_DWORD, value);
    NtbFault();
}

COperand NtbGiven(const std::string& text, const PdWizardValues& values)
{
    if (text.back() != '}')
        NtbFault();
    const std::string inner = text.substr(1, text.size() - 2);
    const size_t plus = inner.find('+');
    COperand operand = values.GetOperand(NtbTrimmed(inner.substr(0, plus)));
    if (plus == std::string::npos)
        return operand;
    if (operand.m_nKind != OPERAND_ADDRESS)
        NtbFault();
    const long bytes = NtbEvaluate(inner.substr(plus + 1), values);
    operand.m_Address.m_ulOffset += static_cast<DWORD>(operand.m_Address.m_eSize == OPSIZE_BIT ? bytes * 8 : bytes);
    return operand;
}

} // namespace

void PdWizardValues::SetAddress(const std::string& name, const ADDRESS_STRUCT& address)
{
    m_Operands[name] = COperand().SetAddress(address);
}

long PdWizardValues::Get(const std::string& name) const
{
    const auto found = m_Numbers.find(name);
    if (found == m_Numbers.end())
        NtbFault();
    return found->second;
}

const COperand& PdWizardValues::GetOperand(const std::string& name) const
{
    const auto found = m_Operands.find(name);
    if (found == m_Operands.end())
        NtbFault();
    return found->second;
}

COperand PdResolveWizardOperand(const std::string& text, const PdWizardValues& values)
{
    if (text.empty())
        NtbFault();
    if (text[0] == '{')
        return NtbGiven(text, values);
    if (text.find(':') != std::string::npos)
        return NtbLiteral(text, values);
    return NtbAddress(text, values);
}

PdWizardNetwork PdResolveWizardNetwork(const char* text, const PdWizardValues& values)
{
    PdWizardNetwork network;
    for (std::string line : NtbSplit(text, ';'))
    {
        if (line.empty())
            continue;
        if (line[0] == '?')
        {
            const size_t blank = line.find(' ');
            if (blank == std::string::npos)
                NtbFault();
            if (values.Get(line.substr(1, blank - 1)) == 0)
                continue;
            line = NtbTrimmed(line.substr(blank + 1));
        }
        PdWizardLine resolved;
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
        {
            resolved.comment = CString(NtbTrimmed(line.substr(comment + 2)).c_str());
            line = NtbTrimmed(line.substr(0, comment));
        }
        const size_t blank = line.find(' ');
        const std::string id = line.substr(0, blank);
        char* pEnd = nullptr;
        const long number = std::strtol(id.c_str(), &pEnd, 10);
        if (id.empty() || *pEnd != '\0' || number <= 0 || number > 0xFFFF)
            NtbFault();
        resolved.id = static_cast<WORD>(number);
        if (blank != std::string::npos)
        {
            for (const std::string& operand : NtbSplit(line.substr(blank + 1), ','))
                resolved.operands.push_back(PdResolveWizardOperand(operand, values));
        }
        network.push_back(std::move(resolved));
    }
    return network;
}

void PdAppendBlockReferences(PdWizardNetwork& network, const ADDRESS_STRUCT& start, int size)
{
    for (int done = 0; size - done > 0; done += 255)
    {
        ADDRESS_STRUCT piece = start;
        piece.m_eMode = ADDR_DIRECT;
        piece.m_eSize = OPSIZE_BYTE;
        piece.m_ulOffset = start.m_ulOffset + static_cast<DWORD>(done);
        PdWizardLine line;
        line.id = 784;
        line.operands.push_back(COperand().SetAddress(piece));
        line.operands.push_back(COperand().SetAddress(piece));
        line.operands.push_back(
            PdWizardLiteral(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(size - done < 255 ? size - done : 255)));
        network.push_back(std::move(line));
    }
}

PdWizardNetwork PdBlockReferenceNetwork(const ADDRESS_STRUCT& start, int size)
{
    PdWizardNetwork network;
    PdWizardLine load;
    load.id = 513;
    load.operands.push_back(COperand().SetAddress(PdWizardAddress(AREA_SM, OPSIZE_BIT, 0)));
    network.push_back(std::move(load));
    PdAppendBlockReferences(network, start, size);
    return network;
}

ADDRESS_STRUCT PdWizardAddress(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode)
{
    ADDRESS_STRUCT address;
    address.m_eMode = mode;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    return address;
}

COperand PdWizardLiteral(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    COperand operand;
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal.m_eType = type;
    operand.m_Literal.m_eSize = size;
    operand.m_Literal.m_Data.m_ulValue = value;
    operand.m_Address = ADDRESS_STRUCT();
    operand.m_Variable = VARIABLE_STRUCT();
    operand.m_dwFlags = 0;
    return operand;
}
