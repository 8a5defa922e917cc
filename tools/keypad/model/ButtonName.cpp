// ButtonName: identifier scanner and the one-rule parser for button names.
#include "Padwright/ButtonName.h"

namespace Padwright
{

namespace
{

bool StartsIdentifier(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool ContinuesIdentifier(unsigned char c)
{
    return StartsIdentifier(c) || (c >= '0' && c <= '9');
}

} // namespace

yy_scan::yy_scan(std::size_t nBufferSize) : m_nBufferSize(nBufferSize)
{
    init();
}

void yy_scan::init()
{
    m_nLine = 1;
    m_cPrevious = '\n';
    m_nPos = 0;
    m_nStartCondition = 0;
    m_bOverflow = false;
    m_Text.clear();
}

void yy_scan::SetInput(const std::string& text)
{
    m_Input = text;
    init();
}

void yy_scan::ReportError(const std::string& message)
{
    m_Errors.push_back(m_nLine != 0 ? std::to_string(m_nLine) + ": " + message : message);
}

int yy_scan::Lex()
{
    for (;;)
    {
        m_Text.clear();
        if (m_nPos >= m_Input.size())
            return kTokenEnd;
        const auto c = static_cast<unsigned char>(m_Input[m_nPos]);
        if (c == '\n')
        {
            // No rule matches a newline: it is skipped.
            ++m_nLine;
            m_cPrevious = '\n';
            ++m_nPos;
            continue;
        }
        if (!StartsIdentifier(c))
        {
            m_Text.assign(1, static_cast<char>(c));
            m_cPrevious = static_cast<char>(c);
            ++m_nPos;
            return kTokenOther;
        }
        std::size_t nEnd = m_nPos + 1;
        while (nEnd < m_Input.size() && ContinuesIdentifier(static_cast<unsigned char>(m_Input[nEnd])))
            ++nEnd;
        if (nEnd - m_nPos > m_nBufferSize)
        {
            // A token longer than the buffer is not an identifier this scanner can hand back.
            m_bOverflow = true;
            ReportError("Token too long");
            m_nPos = nEnd;
            return kTokenOther;
        }
        m_Text = m_Input.substr(m_nPos, nEnd - m_nPos);
        m_cPrevious = m_Text.back();
        m_nPos = nEnd;
        return kTokenIdentifier;
    }
}

int ButtonNameParser::Parse(yy_scan& scanner)
{
    // name : IDENTIFIER ;  The stack never holds more than the start state and one identifier.
    if (m_nStackSize < 2)
        return 1;
    if (scanner.Lex() != kTokenIdentifier)
    {
        scanner.ReportError("Syntax error");
        return 1;
    }
    if (scanner.Lex() != kTokenEnd)
    {
        scanner.ReportError("Syntax error");
        return 1;
    }
    return scanner.Overflowed() ? 1 : 0;
}

bool IsValidButtonName(const std::string& name)
{
    yy_scan scanner(100);
    scanner.SetInput(name.substr(0, kMaxButtonNameLength) + "\n");
    ButtonNameParser parser(150);
    return parser.Parse(scanner) == 0;
}

} // namespace Padwright
