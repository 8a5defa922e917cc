// HbPattern: a pattern of the module's pattern edit box, compiled as a GNU regular expression
// with the library's POSIX egrep syntax, and the three-way answer of matching a text against
// it: the whole text matches, a longer text still could, or no text beginning with this one can.
#pragma once

#include <memory>
#include <string>

// Results of MatchPattern.
inline constexpr int kHbPatternNoMatch = 1;
inline constexpr int kHbPatternPartial = 2;
inline constexpr int kHbPatternMatch = 3;

class HbPattern final
{
public:
    // Compiles the text; an empty text gives a pattern that accepts everything. The object is
    // usable even when compiling failed (IsCompiled answers false then).
    explicit HbPattern(const std::string& text);
    ~HbPattern();
    HbPattern(const HbPattern&) = delete;
    HbPattern& operator=(const HbPattern&) = delete;

    const std::string& Text() const { return m_text; }
    bool IsCompiled() const;

private:
    friend int MatchPattern(const HbPattern* pattern, const char* text, int length);
    struct Compiled;
    std::string m_text;
    std::unique_ptr<Compiled> m_full;
    // The expression of every beginning of a text the pattern matches, when it could be formed.
    std::unique_ptr<Compiled> m_prefixes;
};

// 3 when the pattern is empty or covers the whole text; 2 when it does not, but a longer text
// could still match (the matcher ran into the end of the text); 1 otherwise.
int MatchPattern(const HbPattern* pattern, const char* text, int length);

// The expression that matches exactly the beginnings of the texts the given extended regular
// expression matches; empty when the expression cannot be read.
std::string HbPrefixExpression(const std::string& expression, bool& ok);
