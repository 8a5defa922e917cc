// ButtonName: the scanner and parser that accept a button name only in identifier form, since
// the text display wizard turns button names into identifiers of the controller project.
#pragma once

#include <string>
#include <vector>

namespace Padwright
{

inline constexpr int kTokenEnd = 0;
inline constexpr int kTokenIdentifier = 257;
inline constexpr int kTokenOther = 258;
// The longest name the properties dialog keeps and checks.
inline constexpr std::size_t kMaxButtonNameLength = 23;

// Reads tokens from a text held in memory: identifiers (a letter, '_' or a byte from 0x80 up,
// then such characters or digits), single other characters, and the end. Newlines are skipped.
class yy_scan
{
public:
    explicit yy_scan(std::size_t nBufferSize = 100);
    virtual ~yy_scan() = default;

    void init();
    void SetInput(const std::string& text);
    // The next token; its text is in Text().
    int Lex();
    const std::string& Text() const { return m_Text; }
    int LineNumber() const { return m_nLine; }
    // The messages reported so far ("Syntax error", ...).
    const std::vector<std::string>& Errors() const { return m_Errors; }
    // Set when a token did not fit into the buffer; the input then counts as invalid.
    bool Overflowed() const { return m_bOverflow; }

    virtual void ReportError(const std::string& message);

private:
    std::size_t m_nBufferSize;
    std::string m_Input;
    std::size_t m_nPos = 0;
    std::string m_Text;
    int m_nLine = 1;
    char m_cPrevious = '\n';
    int m_nStartCondition = 0;
    bool m_bOverflow = false;
    std::vector<std::string> m_Errors;
};

class ButtonNameParser
{
public:
    explicit ButtonNameParser(std::size_t nStackSize = 150) : m_nStackSize(nStackSize) {}
    // 0 when the input is exactly one identifier, 1 otherwise.
    int Parse(yy_scan& scanner);

private:
    std::size_t m_nStackSize;
};

// The check the properties dialog makes: the name cut to 23 characters must be one identifier.
bool IsValidButtonName(const std::string& name);

} // namespace Padwright
